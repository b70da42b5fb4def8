#ifndef TARVEN_LU_STAGE_HEAP_H
#define TARVEN_LU_STAGE_HEAP_H

namespace tarven
{

/// Binary heaps of stages kept in an int array: the children of place i sit at
/// 2i+1 and 2i+2. The sparse solves visit the stages reached by a right-hand
/// side in stage order through them; a stage never enters a heap twice.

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

} // namespace tarven

#endif
