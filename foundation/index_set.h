#ifndef TARVEN_FOUNDATION_INDEX_SET_H
#define TARVEN_FOUNDATION_INDEX_SET_H

#include "foundation/alloc.h"

namespace tarven
{

/// A list of int indices in an int array, in insertion order (removals fill
/// their hole from the end). Duplicates are not prevented. The array is
/// either owned (allocated by the set, `ownsArray` set) or borrowed from an
/// enclosing object that allocates and frees it; a borrowed array is never
/// freed by the set. Positions, counts and room are the caller's business:
/// nothing here checks them.
class IndexSet
{
public:
   IndexSet() : listed(0), slots(0), indices(nullptr), ownsArray(false) {}

   /// A copy with the source's capacity in a new owned array.
   IndexSet(const IndexSet& source) : listed(0), slots(0), indices(nullptr), ownsArray(false)
   {
      allocateArray(indices, source.slots < 1 ? 1 : source.slots);
      slots = source.slots;
      ownsArray = true;
      for(int n = 0; n < source.listed; ++n)
         indices[n] = source.indices[n];
      listed = source.listed;
   }

   ~IndexSet()
   {
      if(ownsArray)
         freeArray(indices);
   }

   int size() const
   {
      return listed;
   }
   int capacity() const
   {
      return slots;
   }
   /// The index at position n.
   int index(int n) const
   {
      return indices[n];
   }
   int& index(int n)
   {
      return indices[n];
   }
   /// The raw array, for kernels that fill the list directly.
   int* indexArray()
   {
      return indices;
   }
   const int* indexArray() const
   {
      return indices;
   }
   bool ownsIndexArray() const
   {
      return ownsArray;
   }

   /// The largest listed index, -1 for an empty set (negative indices never
   /// come out: the scan starts from -1).
   int maxIndex() const
   {
      int largest = -1;
      for(int n = 0; n < listed; ++n)
         if(indices[n] > largest)
            largest = indices[n];
      return largest;
   }

   /// The first position holding i, -1 when i is not listed.
   int positionOf(int i) const
   {
      for(int n = 0; n < listed; ++n)
         if(indices[n] == i)
            return n;
      return -1;
   }

   /// Appends idx[0 .. n-1]; the caller guarantees 0 <= n and room for n more.
   void append(int n, const int* idx)
   {
      for(int k = 0; k < n; ++k)
         indices[listed + k] = idx[k];
      listed += n;
   }

   /// Appends one index; the caller guarantees room for it.
   void addIndex(int i)
   {
      indices[listed++] = i;
   }

   /// Removes positions first .. last (first <= last < size); the last
   /// indices of the list move into the hole, so the order is not kept.
   void remove(int first, int last)
   {
      const int removed = last - first + 1;
      const int behind = listed - (last + 1);
      const int moved = removed < behind ? removed : behind;
      for(int k = 0; k < moved; ++k)
         indices[first + k] = indices[listed - moved + k];
      listed -= removed;
   }

   /// Sets the number of listed indices (0 empties the set); the caller
   /// guarantees 0 <= n <= capacity and that positions below n hold indices.
   void setSize(int n)
   {
      listed = n;
   }
   void clear()
   {
      listed = 0;
   }

   /// Makes the set list the first `count` entries of `array`, which has
   /// `arraySlots` slots and stays the caller's to free. An owned former array
   /// is freed (unless it is `array` itself).
   void attachArray(int* array, int arraySlots, int count = 0)
   {
      if(ownsArray && indices != array)
         freeArray(indices);
      indices = array;
      slots = arraySlots;
      listed = count;
      ownsArray = false;
   }

   /// Copies the source's indices into this set's array. An array too small
   /// for them is replaced by a new owned one of exactly the source's size (at
   /// least one slot); the new array is obtained before the old one is
   /// released, so a memory failure leaves the set as it was.
   IndexSet& operator=(const IndexSet& source)
   {
      if(this == &source)
         return *this;

      if(indices == nullptr || slots < source.listed)
      {
         const int wanted = source.listed < 1 ? 1 : source.listed;
         int* fresh = nullptr;
         allocateArray(fresh, wanted);
         if(ownsArray)
            freeArray(indices);
         indices = fresh;
         slots = wanted;
         ownsArray = true;
      }

      listed = 0;
      for(int n = 0; n < source.listed; ++n)
         indices[listed++] = source.indices[n];
      return *this;
   }

protected:
   int listed;     ///< number of listed indices
   int slots;      ///< number of slots of the array
   int* indices;   ///< positions 0 .. listed-1 hold the indices
   bool ownsArray; ///< the set frees the array
};

/// An index set that always owns its array and can grow it.
class OwnedIndexSet : public IndexSet
{
public:
   /// Empty, with room for max(n, 1) indices.
   explicit OwnedIndexSet(int n = 1)
   {
      const int wanted = n < 1 ? 1 : n;
      allocateArray(indices, wanted);
      slots = wanted;
      ownsArray = true;
   }

   OwnedIndexSet(const IndexSet& source)
   {
      initializeFrom(source);
   }

   OwnedIndexSet(const OwnedIndexSet& source) : IndexSet()
   {
      initializeFrom(source);
   }

   ~OwnedIndexSet()
   {
      freeArray(indices);
      ownsArray = false;
   }

   /// Reallocates the array to max(n, size, 1) slots, keeping the indices
   /// (also when the capacity stays or shrinks). On failure nothing changes.
   void setCapacity(int n)
   {
      int wanted = n;
      if(wanted < listed)
         wanted = listed;
      if(wanted < 1)
         wanted = 1;
      reallocateArray(indices, wanted);
      slots = wanted;
   }

   using IndexSet::append;

   /// Appends i, growing a full array by one slot.
   void append(int i)
   {
      if(listed >= slots)
         setCapacity(listed + 1);
      indices[listed++] = i;
   }

   OwnedIndexSet& operator=(const OwnedIndexSet& source)
   {
      return assignFrom(source);
   }

   OwnedIndexSet& operator=(const IndexSet& source)
   {
      return assignFrom(source);
   }

private:
   // An owned set never borrows.
   using IndexSet::attachArray;

   void initializeFrom(const IndexSet& source)
   {
      const int wanted = source.size() < 1 ? 1 : source.size();
      allocateArray(indices, wanted);
      slots = wanted;
      ownsArray = true;
      IndexSet::operator=(source);
   }

   OwnedIndexSet& assignFrom(const IndexSet& source)
   {
      if(this != &source)
      {
         setCapacity(source.size());
         IndexSet::operator=(source);
      }
      return *this;
   }
};

} // namespace tarven

#endif
