// Data and stores of the LU core: construction, the L store, and the
// relocation and compaction rules of the U row and column stores.

#include <climits>

#include "foundation/alloc.h"
#include "foundation/messages.h"
#include "lu/clufactor.h"

namespace tarven
{

int storeSizeFor(double wanted, std::int64_t needed)
{
   if(needed > static_cast<std::int64_t>(INT_MAX))
   {
      TVN_MSG_ERROR(messageStream << "ECLUFA01 LU store of " << needed
                    << " places exceeds the index range" << std::endl;);
      throw TvnMemoryException("XCLUFA01 LU store exceeds the index range");
   }
   if(!(wanted < static_cast<double>(INT_MAX)))
      return INT_MAX;
   const std::int64_t size = static_cast<std::int64_t>(wanted);
   return static_cast<int>(size < needed ? needed : size);
}

FactorWork::FactorWork()
   : workFlags(nullptr), rowMaxAbs(nullptr), activeInColumn(nullptr), pivotCount(0),
     keptRow(nullptr), keptValue(nullptr), loadedStart(nullptr), loadedRows(nullptr),
     loadedValues(nullptr), loadedCapacity(0), columnNodes(nullptr), columnCountRings(nullptr),
     rowNodes(nullptr), rowCountRings(nullptr)
{
   candidates.next = nullptr;
   candidates.prev = nullptr;
   candidates.index = -1;
   candidates.position = -1;
   candidates.cost = -1;
}

FactorWork::~FactorWork()
{
   freeArray(workFlags);
   freeArray(rowMaxAbs);
   freeArray(activeInColumn);
   freeArray(keptRow);
   freeArray(keptValue);
   freeArray(loadedStart);
   freeArray(loadedRows);
   freeArray(loadedValues);
   releaseCountRings();
}

void FactorWork::resize(int n)
{
   reallocateArray(rowMaxAbs, n);
   reallocateArray(activeInColumn, n);
   reallocateArray(workFlags, n);
   reallocateArray(keptRow, n);
   reallocateArray(keptValue, n);
   reallocateArray(loadedStart, n + 1);
   pivotCount = 0;
}

void FactorWork::reserveLoaded(std::int64_t count)
{
   if(count <= loadedCapacity)
      return;
   const int capacity = storeSizeFor(2.0 * static_cast<double>(count), count);
   // A failed second growth leaves the first array only larger than counted.
   reallocateArray(loadedRows, capacity);
   reallocateArray(loadedValues, capacity);
   loadedCapacity = capacity;
}

void FactorWork::releaseCountRings()
{
   freeArray(columnNodes);
   freeArray(columnCountRings);
   freeArray(rowNodes);
   freeArray(rowCountRings);
}

CLUFactor::CLUFactor()
   : status(SLinSolver::FACTOR_CLEARED), dimension(0), factorNonzeros(0), matrixMaxAbs(1.0), factorMaxAbs(1.0),
     rowStoreFactor(5.0), columnStoreFactor(5.0), lStoreFactor(1.0), rowAtStage(nullptr),
     stageOfRow(nullptr), columnAtStage(nullptr), stageOfColumn(nullptr), lStoreSize(0),
     lValues(nullptr), lIndices(nullptr), lVectorCapacity(0), lFactorVectors(0), lVectorCount(0),
     lVectorStart(nullptr), lVectorRow(nullptr), updateKind(1), lRowValues(nullptr),
     lRowIndices(nullptr), lRowStart(nullptr), lRowOrder(nullptr), lRowStage(nullptr),
     lVectorOfRow(nullptr), lHeap(nullptr),
     inversePivots(nullptr), uRowNodes(nullptr), uRowStoreSize(0), uRowStoreUsed(0),
     uRowValues(nullptr), uRowIndices(nullptr), uRowStart(nullptr), uRowLength(nullptr),
     uRowCapacity(nullptr), uColumnNodes(nullptr), uColumnStoreSize(0), uColumnStoreUsed(0),
     uColumnIndices(nullptr), uColumnValues(nullptr), uColumnStart(nullptr),
     uColumnLength(nullptr), uColumnCapacity(nullptr), workValues(nullptr), factorTimer(nullptr),
     factorizations(0)
{
   ring::makeEmpty(uRowRing);
   uRowRing.index = 0;
   ring::makeEmpty(uColumnRing);
   uColumnRing.index = 0;
}

CLUFactor::~CLUFactor() {}

/// Opens L vector number lVectorCount for `length` entries belonging to `row`
/// and returns its first place; the per-vector arrays grow by 100 vectors, the
/// store to 0.2 x size + need.
int CLUFactor::appendLVector(int length, int row)
{
   if(lVectorCount + 1 >= lVectorCapacity)
   {
      const int newCapacity = storeSizeFor(static_cast<double>(lVectorCapacity) + 100.0,
                                           static_cast<std::int64_t>(lVectorCapacity) + 100);
      reallocateArray(lVectorStart, newCapacity);
      reallocateArray(lVectorRow, newCapacity);
      lVectorCapacity = newCapacity;
   }
   const int start = lVectorStart[lVectorCount];
   const std::int64_t end = static_cast<std::int64_t>(start) + length;
   if(static_cast<std::int64_t>(lStoreSize) < end)
   {
      const int newSize = storeSizeFor(0.2 * lStoreSize + static_cast<double>(end), end);
      reallocateArray(lValues, newSize);
      reallocateArray(lIndices, newSize);
      lStoreSize = newSize;
   }
   lVectorRow[lVectorCount] = row;
   ++lVectorCount;
   lVectorStart[lVectorCount] = static_cast<int>(end);
   return start;
}

void CLUFactor::growLStore(int n)
{
   if(lStoreSize < n)
   {
      const int newSize = storeSizeFor(0.2 * lStoreSize + n, n);
      reallocateArray(lValues, newSize);
      reallocateArray(lIndices, newSize);
      lStoreSize = newSize;
   }
}

void CLUFactor::reserveRowStore(int n)
{
   if(uRowStoreSize < n)
   {
      reallocateArray(uRowValues, n);
      reallocateArray(uRowIndices, n);
      uRowStoreSize = n;
   }
}

// The value array of the column store, where it exists, always has the size of
// the index array, so that an update can never write past it.
void CLUFactor::reserveColumnStore(int n)
{
   if(uColumnStoreSize < n)
   {
      reallocateArray(uColumnIndices, n);
      if(uColumnValues != nullptr)
         reallocateArray(uColumnValues, n);
      uColumnStoreSize = n;
   }
}

void CLUFactor::reserveColumnStoreWithValues(int n)
{
   if(uColumnStoreSize < n)
   {
      reallocateArray(uColumnIndices, n);
      reallocateArray(uColumnValues, n);
      uColumnStoreSize = n;
   }
}

void CLUFactor::clearPermutations()
{
   for(int i = 0; i < dimension; ++i)
   {
      rowAtStage[i] = -1;
      stageOfRow[i] = -1;
      columnAtStage[i] = -1;
      stageOfColumn[i] = -1;
   }
}

/// Closes the gaps of a store: walking its ring, every row (column) is moved
/// down to the running place P and its reservation cut to its length; the
/// sentinel's reservation becomes 0 and the used part ends at P.
void CLUFactor::compactStore(bool rows, bool withValues)
{
   StoreRingNode& head = rows ? uRowRing : uColumnRing;
   int* start = rows ? uRowStart : uColumnStart;
   int* length = rows ? uRowLength : uColumnLength;
   int* capacity = rows ? uRowCapacity : uColumnCapacity;
   int* indices = rows ? uRowIndices : uColumnIndices;
   double* values = rows ? uRowValues : (withValues ? uColumnValues : nullptr);

   int place = 0;
   for(StoreRingNode* node = head.next; node != &head; node = node->next)
   {
      const int item = node->index;
      const int from = start[item];
      const int count = length[item];
      if(from != place)
      {
         for(int k = 0; k < count; ++k)
            indices[place + k] = indices[from + k];
         if(values != nullptr)
         {
            for(int k = 0; k < count; ++k)
               values[place + k] = values[from + k];
         }
         start[item] = place;
      }
      capacity[item] = count;
      place += count;
   }
   capacity[dimension] = 0;
   if(rows)
      uRowStoreUsed = place;
   else
      uColumnStoreUsed = place;
}

void CLUFactor::compactRows()
{
   compactStore(true, true);
}

void CLUFactor::compactColumns()
{
   compactStore(false, false);
}

void CLUFactor::compactColumnsWithValues()
{
   compactStore(false, true);
}

/// Gives a row (column) room for `places` entries. The last one of its store
/// only extends its reservation; any other moves behind the last one and
/// hands its old places to its predecessor in the ring (the sentinel entry n
/// when it was the first). A store short of room is compacted first and grows
/// when it is still smaller than used x factor + places: to places + 2 x used,
/// or for the column store with values to trunc(used x factor + places).
void CLUFactor::relocateInStore(bool rows, bool withValues, int item, int places)
{
   StoreRingNode& head = rows ? uRowRing : uColumnRing;
   StoreRingNode* node = rows ? &uRowNodes[item] : &uColumnNodes[item];
   int* start = rows ? uRowStart : uColumnStart;
   int* length = rows ? uRowLength : uColumnLength;
   int* capacity = rows ? uRowCapacity : uColumnCapacity;
   int& storeSize = rows ? uRowStoreSize : uColumnStoreSize;
   int& used = rows ? uRowStoreUsed : uColumnStoreUsed;
   const double factor = rows ? rowStoreFactor : columnStoreFactor;

   auto makeRoom = [&]() {
      compactStore(rows, withValues);
      const double threshold = static_cast<double>(used) * factor + places;
      if(static_cast<double>(storeSize) < threshold)
      {
         const std::int64_t needed = static_cast<std::int64_t>(used) + places;
         double wanted;
         if(rows || !withValues)
            wanted = static_cast<double>(places) + 2.0 * static_cast<double>(used);
         else
            wanted = threshold;
         const int newSize = storeSizeFor(wanted, needed);
         if(newSize > storeSize)
         {
            if(rows)
            {
               reallocateArray(uRowIndices, newSize);
               reallocateArray(uRowValues, newSize);
            }
            else
            {
               reallocateArray(uColumnIndices, newSize);
               if(uColumnValues != nullptr || withValues)
                  reallocateArray(uColumnValues, newSize);
            }
            storeSize = newSize;
         }
      }
   };

   if(node->next == &head)
   {
      std::int64_t need = static_cast<std::int64_t>(places) - capacity[item];
      if(static_cast<std::int64_t>(storeSize) - used < need)
      {
         makeRoom();
         need = static_cast<std::int64_t>(places) - capacity[item];
      }
      used += static_cast<int>(need);
      capacity[item] = places;
      return;
   }

   if(storeSize - used < places)
      makeRoom();

   int* indices = rows ? uRowIndices : uColumnIndices;
   double* values = rows ? uRowValues : (withValues ? uColumnValues : nullptr);
   const int newStart = used;
   used += places;
   const int before = node->prev == &head ? dimension : node->prev->index;
   capacity[before] += capacity[item];
   capacity[item] = places;
   ring::unlink(node);
   ring::insertBefore(&head, node);

   const int from = start[item];
   const int count = length[item];
   for(int k = 0; k < count; ++k)
      indices[newStart + k] = indices[from + k];
   if(values != nullptr)
   {
      for(int k = 0; k < count; ++k)
         values[newStart + k] = values[from + k];
   }
   start[item] = newStart;
}

void CLUFactor::relocateRow(int row, int places)
{
   relocateInStore(true, true, row, places);
}

void CLUFactor::relocateColumn(int column, int places)
{
   relocateInStore(false, false, column, places);
}

void CLUFactor::relocateColumnWithValues(int column, int places)
{
   relocateInStore(false, true, column, places);
}

/// Debug dump at level 0 whatever the verbosity: diagonal and U by rows, then
/// for each column the first L vector whose row is pivoted in it.
void CLUFactor::printFactors() const
{
   const int savedLevel = messageStream.currentLevel;
   messageStream.currentLevel = LEVEL_ERROR;
   const int n = dimension;
   for(int i = 0; i < n; ++i)
   {
      if(stageOfRow[i] >= 0)
         messageStream << "DCLUFA01 diag[" << i << "]: [" << columnAtStage[stageOfRow[i]]
                       << "] = " << inversePivots[i] << std::endl;
      for(int k = uRowStart[i]; k < uRowStart[i] + uRowLength[i]; ++k)
         messageStream << "DCLUFA02   u[" << i << "]: [" << uRowIndices[k] << "] = "
                       << uRowValues[k] << std::endl;
   }
   for(int i = 0; i < n; ++i)
   {
      for(int k = 0; k < lVectorCount; ++k)
      {
         const int row = lVectorRow[k];
         if(row < 0 || row >= n || stageOfRow[row] < 0 || columnAtStage[stageOfRow[row]] != i)
            continue;
         messageStream << "DCLUFA03 l[" << i << "]" << std::endl;
         for(int place = lVectorStart[k]; place < lVectorStart[k + 1]; ++place)
            messageStream << "DCLUFA04   l[" << (place - lVectorStart[k]) << "]:  ["
                          << lIndices[place] << "] = " << lValues[place] << std::endl;
         break;
      }
   }
   messageStream.currentLevel = savedLevel;
}

} // namespace tarven
