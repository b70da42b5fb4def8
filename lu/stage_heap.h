#ifndef TARVEN_LU_STAGE_HEAP_H
#define TARVEN_LU_STAGE_HEAP_H

#include <cstdint>
#include <vector>

namespace tarven
{

/// Binary heaps of stages kept in an int array: the children of place i sit at
/// 2i+1 and 2i+2, and bit-set queues that hand out the same stages in the same
/// order. The sparse solves visit the stages reached by a right-hand side in
/// stage order through them; a stage never enters a heap twice.

/// Inserts `stage` into the max-heap heap[0 .. size-1]; size grows by one.
inline void pushStageMax(int* heap, int& size, int stage)
{
   int place = size++;
   while(place > 0)
   {
      const int parent = (place - 1) / 2;
      if(heap[parent] >= stage)
         break;
      heap[place] = heap[parent];
      place = parent;
   }
   heap[place] = stage;
}

/// Inserts `stage` into the min-heap heap[0 .. size-1]; size grows by one.
inline void pushStageMin(int* heap, int& size, int stage)
{
   int place = size++;
   while(place > 0)
   {
      const int parent = (place - 1) / 2;
      if(heap[parent] <= stage)
         break;
      heap[place] = heap[parent];
      place = parent;
   }
   heap[place] = stage;
}

/// Removes and returns the largest stage (size >= 1): the last element moves
/// to the root and sinks along the larger child.
inline int popStageMax(int* heap, int& size)
{
   const int root = heap[0];
   --size;
   if(size > 0)
   {
      const int last = heap[size];
      int place = 0;
      for(;;)
      {
         int child = 2 * place + 1;
         if(child >= size)
            break;
         if(child + 1 < size && heap[child + 1] > heap[child])
            ++child;
         if(heap[child] <= last)
            break;
         heap[place] = heap[child];
         place = child;
      }
      heap[place] = last;
   }
   return root;
}

/// Removes and returns the smallest stage (size >= 1): the last element moves
/// to the root and sinks along the smaller child.
inline int popStageMin(int* heap, int& size)
{
   const int root = heap[0];
   --size;
   if(size > 0)
   {
      const int last = heap[size];
      int place = 0;
      for(;;)
      {
         int child = 2 * place + 1;
         if(child >= size)
            break;
         if(child + 1 < size && heap[child + 1] < heap[child])
            ++child;
         if(heap[child] >= last)
            break;
         heap[place] = heap[child];
         place = child;
      }
      heap[place] = last;
   }
   return root;
}

/// The stages still to visit of a sparse solve as a bit set, handed out
/// largest first: the order of the max-heap, for less work. The kernels
/// reach only earlier stages from the current one, so the search for the
/// next stage moves down through the words once over the whole solve; a
/// stage added above the current one is still found, through `top`. Like
/// the heap it holds a stage at most once.
class StageQueue
{
public:
   /// An empty queue on `bits`, which must be all 0 (and are left so once
   /// the queue is empty again or cleared).
   explicit StageQueue(std::uint64_t* bits) : words(bits), count(0), top(-1) {}

   int size() const { return count; }
   /// The largest stage queued (size() > 0).
   int largest() const { return top; }

   void push(int stage)
   {
      mark(stage);
      ++count;
      if(stage > top)
         top = stage;
   }

   /// Removes the largest stage; the next one, if any, becomes largest().
   void popLargest()
   {
      words[top >> 6] &= ~(std::uint64_t(1) << (top & 63));
      --count;
      top = count > 0 ? highestFrom(top) : -1;
   }

   /// Clears every queued stage (all lie at or below largest()).
   void clear()
   {
      if(count > 0)
      {
         for(int w = top >> 6; w >= 0; --w)
            words[w] = 0;
      }
      count = 0;
   }

private:
   void mark(int stage) { words[stage >> 6] |= std::uint64_t(1) << (stage & 63); }

   /// The largest marked stage at or below `from` (one exists).
   int highestFrom(int from) const
   {
      int w = from >> 6;
      std::uint64_t word = words[w] & (~std::uint64_t(0) >> (63 - (from & 63)));
      while(word == 0)
         word = words[--w];
      return (w << 6) + 63 - __builtin_clzll(word);
   }

   std::uint64_t* words;
   int count;
   int top;
};

/// StageQueue's counterpart for the transposed solves, which reach only
/// later stages from the current one: stages are handed out smallest first,
/// the search for the next one moving up through the words once over the
/// whole solve. A stage is held at most once.
class RisingStageQueue
{
public:
   /// An empty queue on `bits`, which must be all 0 (and are left so once
   /// the queue is empty again or cleared).
   explicit RisingStageQueue(std::uint64_t* bits) : words(bits), count(0), bottom(none) {}

   int size() const { return count; }
   /// The smallest stage queued (size() > 0).
   int smallest() const { return bottom; }

   void push(int stage)
   {
      words[stage >> 6] |= std::uint64_t(1) << (stage & 63);
      ++count;
      if(stage < bottom)
         bottom = stage;
   }

   /// Removes the smallest stage; the next one, if any, becomes smallest().
   void popSmallest()
   {
      words[bottom >> 6] &= ~(std::uint64_t(1) << (bottom & 63));
      --count;
      bottom = count > 0 ? lowestFrom(bottom) : none;
   }

   /// Clears every queued stage (all lie at or above smallest(), below
   /// `dimension`).
   void clear(int dimension)
   {
      if(count > 0)
      {
         const int lastWord = (dimension - 1) >> 6;
         for(int w = bottom >> 6; w <= lastWord; ++w)
            words[w] = 0;
      }
      count = 0;
      bottom = none;
   }

private:
   static constexpr int none = 0x7fffffff;

   /// The smallest marked stage at or above `from` (one exists).
   int lowestFrom(int from) const
   {
      int w = from >> 6;
      std::uint64_t word = words[w] & (~std::uint64_t(0) << (from & 63));
      while(word == 0)
         word = words[++w];
      return (w << 6) + __builtin_ctzll(word);
   }

   std::uint64_t* words;
   int count;
   int bottom;
};

/// `bits` sized for stages 0 .. dimension - 1 (kept all 0 by the users).
inline std::uint64_t* stageBitsFor(std::vector<std::uint64_t>& bits, int dimension)
{
   const std::size_t words = static_cast<std::size_t>(dimension) / 64 + 1;
   if(bits.size() < words)
      bits.assign(words, 0);
   return bits.data();
}

} // namespace tarven

#endif
