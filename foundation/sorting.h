#ifndef TARVEN_FOUNDATION_SORTING_H
#define TARVEN_FOUNDATION_SORTING_H

namespace tarven
{

// In-place sorting by a comparator object: compare(a, b) < 0 when a belongs
// before b, 0 when they tie, > 0 when a belongs after b. "a < b" below means
// compare(a, b) < 0. None of the sorts is stable; none allocates.

namespace sorting_detail
{

template <class T>
inline void swapKeys(T& a, T& b)
{
   T t = a;
   a = b;
   b = t;
}

/// Splits keys[start .. last] (last - start >= 1) around a copy p of the
/// middle element keys[(start + last) / 2] into a left part start .. j and a
/// right part i .. last; elements between them tie with p and are in their
/// final place. With `type` the elements tying with p go to the left part,
/// otherwise to the right part. Both parts are strictly smaller than the range.
template <class T, class Compare>
inline void partitionRange(T* keys, Compare& compare, int start, int last, bool type, int& left,
                           int& right)
{
   const int middle = start + (last - start) / 2;
   const T pivot = keys[middle];
   int i = start;
   int j = last;

   for(;;)
   {
      if(type)
      {
         while(i < last && compare(keys[i], pivot) < 0)
            ++i;
         while(j > start && !(compare(keys[j], pivot) < 0))
            --j;
      }
      else
      {
         while(i < last && !(compare(pivot, keys[i]) < 0))
            ++i;
         while(j > start && compare(pivot, keys[j]) < 0)
            --j;
      }

      if(i >= j)
         break;

      swapKeys(keys[i], keys[j]);
      ++i;
      --j;
   }

   // The swaps with the middle element happen only when the loop swapped
   // nothing, so keys[middle] still holds the pivot; they keep both parts
   // smaller than the range.
   if(type)
   {
      while(i < last && !(compare(pivot, keys[i]) < 0))
         ++i;
      if(i == start)
      {
         swapKeys(keys[start], keys[middle]);
         i = start + 1;
      }
   }
   else
   {
      while(j > start && !(compare(keys[j], pivot) < 0))
         --j;
      if(j == last)
      {
         swapKeys(keys[last], keys[middle]);
         j = last - 1;
      }
   }

   left = j;
   right = i;
}

} // namespace sorting_detail

/// Shell sort of keys[start .. last] (last inclusive) with the gaps 19, 5, 1;
/// nothing when last <= start. A gap larger than the range is skipped.
template <class T, class Compare>
void shellSortRange(T* keys, int last, Compare& compare, int start = 0)
{
   static const int gaps[] = {1, 5, 19};

   for(int g = 2; g >= 0; --g)
   {
      const int h = gaps[g];
      for(int i = start + h; i <= last; ++i)
      {
         const T t = keys[i];
         int j = i;
         while(j >= start + h && compare(t, keys[j - h]) < 0)
         {
            keys[j] = keys[j - h];
            j -= h;
         }
         keys[j] = t;
      }
   }
}

/// Sorts keys[start .. end-1] (end exclusive). Ranges of up to 25 elements go
/// to the shell sort; longer ones are partitioned, the smaller part sorted by
/// recursion (depth at most log2 of the length) and the larger one by the loop.
/// `type` chooses where elements tying with the pivot go and flips from level
/// to level, so long runs of equal keys still split evenly.
template <class T, class Compare>
void quickSortRange(T* keys, int end, Compare& compare, int start = 0, bool type = true)
{
   if(start + 1 >= end)
      return;

   int last = end - 1;

   // 24 = the largest last - start handed to the shell sort: 25 elements.
   while(last - start > 24)
   {
      int j;
      int i;
      sorting_detail::partitionRange(keys, compare, start, last, type, j, i);
      type = !type;

      if(last - i < j - start)
      {
         if(i < last)
            quickSortRange(keys, last + 1, compare, i, type);
         last = j;
      }
      else
      {
         if(j > start)
            quickSortRange(keys, j + 1, compare, start, type);
         start = i;
      }
   }

   if(last - start > 0)
      shellSortRange(keys, last, compare, start);
}

/// Brings the first `size` elements of keys[start2 .. end-1] (start2 raised to
/// start) into their final order and returns r, the last position known to
/// hold its final element: keys[start2] .. keys[r] are, in order, the elements
/// that come first, and r - start2 + 1 >= min(size, end - start2). A range of
/// no element gives 0, of one element 1. Elements before start2 are untouched;
/// elements that cannot belong to the prefix are never sorted. `end2` is not
/// used.
template <class T, class Compare>
int partialQuickSort(T* keys, Compare& compare, int start, int end, int size, int start2 = 0,
                     int end2 = 0, bool type = true)
{
   (void)end2;

   if(end < start + 1)
      return 0;
   if(end == start + 1)
      return 1;

   for(;;)
   {
      if(start2 < start)
         start2 = start;

      const int last = end - 1;

      // Counts are combined in long long: size may be as large as an int holds.
      if(static_cast<long long>(size) + start2 >= last)
      {
         quickSortRange(keys, end, compare, start2, type);
         return last;
      }

      int j;
      int i;
      sorting_detail::partitionRange(keys, compare, start2, last, type, j, i);
      type = !type;

      if(static_cast<long long>(j) - start2 >= 2LL * size)
      {
         // The wanted prefix lies inside the left part.
         end = j + 1;
      }
      else
      {
         quickSortRange(keys, j + 1, compare, start2, type);
         if(i - start2 >= size)
            return i - 1;
         size -= i - start2;
         start2 = i;
      }

      if(end < start + 1)
         return 0;
      if(end == start + 1)
         return 1;
   }
}

} // namespace tarven

#endif
