// The LU factorization of the core: its phases, loading the columns, the
// set-up singleton passes, and the row-wise L and column-wise U copies the
// solves and updates need. The Markowitz elimination of the rest is in
// clufactor_eliminate.cpp.

#include <cmath>

#include "foundation/alloc.h"
#include "foundation/arrays.h"
#include "foundation/messages.h"
#include "lu/clufactor.h"

namespace tarven
{

namespace
{
constexpr int statusOk = SLinSolver::FACTOR_OK;
constexpr int statusSingular = SLinSolver::FACTOR_SINGULAR;

} // namespace

/// Everything computeFactors relies on is set here, so that a retry after a
/// singular or interrupted attempt starts from the same state as the first:
/// status, empty store rings with index n, the six sentinels, L counters,
/// work arrays, permutations. The U column values are rebuilt at the end.
void CLUFactor::prepareFactorization()
{
   const int n = dimension;
   status = statusOk;
   ring::makeEmpty(uRowRing);
   uRowRing.index = n;
   ring::makeEmpty(uColumnRing);
   uColumnRing.index = n;
   uRowStart[n] = 0;
   uRowLength[n] = 0;
   uRowCapacity[n] = 0;
   uColumnStart[n] = 0;
   uColumnLength[n] = 0;
   uColumnCapacity[n] = 0;
   lVectorStart[0] = 0;
   lFactorVectors = 0;
   lVectorCount = 0;
   work.releaseCountRings();
   work.resize(n);
   freeArray(uColumnValues);
   clearPermutations();
}

/// LU factorization of the n x n matrix with columns[j] as column j:
/// entries with |a| <= dropTolerance are left out; a pivot must satisfy
/// |a| > threshold x max |row| (threshold < 1). The outcome is `status`
/// (FACTOR_OK or FACTOR_SINGULAR); exhausted memory throws and leaves status
/// FACTOR_CLEARED.
void CLUFactor::computeFactors(const SparseVector<double>* const* columns, double threshold,
                               double dropTolerance)
{
   if(factorTimer != nullptr)
      factorTimer->startTiming();
   try
   {
      prepareFactorization();
      loadColumns(columns, dropTolerance);
      if(status == statusOk)
         pivotSetupColumnSingletons();
      if(status == statusOk)
         pivotSetupRowSingletons();
      if(status == statusOk && work.pivotCount < dimension)
      {
         buildCountRings();
         eliminateActive(dropTolerance, threshold);
         releaseCountRings();
      }
      lFactorVectors = lVectorCount;
      if(status == statusOk)
      {
         buildRowwiseL();
         factorNonzeros = buildColumnValues();
      }
   }
   catch(const TvnException&)
   {
      work.releaseCountRings();
      status = SLinSolver::FACTOR_CLEARED;
      lFactorVectors = 0;
      lVectorCount = 0;
      if(factorTimer != nullptr)
         factorTimer->stopTiming();
      ++factorizations;
      throw;
   }
   if(factorTimer != nullptr)
      factorTimer->stopTiming();
   ++factorizations;
}

namespace
{
/// Columns ahead of the passes of loadColumns whose vector object and then
/// elements are fetched early: each column lives elsewhere in the caller's
/// store, and the passes would otherwise wait for two loads per column.
constexpr int columnPrefetchAhead = 8;

inline void prefetchColumn(const SparseVector<double>* const* columns, int j, int n)
{
   if(j + 2 * columnPrefetchAhead < n)
      __builtin_prefetch(columns[j + 2 * columnPrefetchAhead]);
   if(j + columnPrefetchAhead < n)
      __builtin_prefetch(columns[j + columnPrefetchAhead]->elementData());
}

/// The warning and status of a pivot that recordPivot rejects; out of line,
/// so that the common case stays small enough to be inlined.
[[gnu::noinline, gnu::cold]] void rejectPivot(CLUFactor& lu, double value)
{
   if(std::fabs(value) < epsilon_pivot)
   {
      TVN_MSG_WARNING(messageStream << "LU pivot element is almost zero (< " << epsilon_pivot
                      << ") - Basis is numerically singular" << std::endl;);
   }
   lu.status = statusSingular;
}

/// recordPivot, inline for the set-up passes, which pivot up to one column
/// in every stage.
inline void storePivot(CLUFactor& lu, int stage, int column, int row, double value)
{
   lu.rowAtStage[stage] = row;
   lu.columnAtStage[stage] = column;
   lu.stageOfRow[row] = stage;
   lu.stageOfColumn[column] = stage;
   lu.inversePivots[row] = 1.0 / value;
   if(std::fabs(value) < epsilon_pivot || !std::isfinite(value))
      rejectPivot(lu, value);
}
} // namespace

/// Copies the columns into the U stores (rows with values, columns with row
/// indices only) and pivots every column with exactly one kept element at
/// once. A column without stored or kept elements, a non-finite entry, or a
/// singleton in a row that already has a stage makes the matrix singular.
void CLUFactor::loadColumns(const SparseVector<double>* const* columns, double tol)
{
   const int n = dimension;
   int* seen = work.workFlags;
   for(int r = 0; r < n; ++r)
   {
      uRowLength[r] = 0;
      uRowCapacity[r] = 0;
      seen[r] = -1;
   }

   // First pass: row capacities, the total T of the non-singleton columns, per
   // column its kept element when it has exactly one (keptRow, keptValue), and
   // the elements of the columns with several, copied for the second pass.
   // A NaN would fail every tolerance test and vanish unnoticed; infinities
   // would poison the elimination; both make the matrix singular here.
   int* keptRow = work.keptRow;
   double* keptValue = work.keptValue;
   int* loadedStart = work.loadedStart;
   std::int64_t total = 0;
   int loaded = 0;
   for(int j = 0; j < n; ++j)
   {
      prefetchColumn(columns, j, n);
      const SparseVector<double>& column = *columns[j];
      const int size = column.size();
      loadedStart[j] = loaded;
      if(size == 0)
      {
         status = statusSingular;
         return;
      }
      const int counted = size > 1 ? 1 : 0;
      if(counted != 0)
      {
         work.reserveLoaded(static_cast<std::int64_t>(loaded) + size);
         int* rows = work.loadedRows + loaded;
         double* values = work.loadedValues + loaded;
         for(int k = 0; k < size; ++k)
         {
            rows[k] = column.index(k);
            values[k] = column.value(k);
         }
         loaded += size;
      }
      int kept = 0;
      int firstKept = -1;
      for(int k = 0; k < size; ++k)
      {
         const int r = column.index(k);
         if(r < 0 || r >= n || seen[r] == j)
         {
            TVN_MSG_ERROR(messageStream << "ECLUFA02 column " << j << " of the matrix has "
                          << (r < 0 || r >= n ? "a row index outside the matrix: "
                                              : "a repeated row index: ")
                          << r << std::endl;);
            status = statusSingular;
            return;
         }
         seen[r] = j;
         const double a = column.value(k);
         if(!std::isfinite(a))
         {
            status = statusSingular;
            return;
         }
         uRowCapacity[r] += counted;
         if(std::fabs(a) > tol)
         {
            if(kept == 0)
               firstKept = k;
            ++kept;
         }
      }
      if(counted != 0)
         total += size;
      if(kept == 1)
      {
         keptRow[j] = column.index(firstKept);
         keptValue[j] = column.value(firstKept);
      }
      else
         keptRow[j] = kept == 0 ? -1 : -2;
   }
   loadedStart[n] = loaded;

   // Store sizes, grown only.
   const int rowWanted = storeSizeFor(std::trunc(static_cast<double>(total) * rowStoreFactor), total);
   if(uRowStoreSize < rowWanted)
   {
      reallocateArray(uRowValues, rowWanted);
      reallocateArray(uRowIndices, rowWanted);
      uRowStoreSize = rowWanted;
   }
   const int columnWanted =
      storeSizeFor(std::trunc(static_cast<double>(total) * columnStoreFactor), total);
   if(uColumnStoreSize < columnWanted)
   {
      reallocateArray(uColumnIndices, columnWanted);
      uColumnStoreSize = columnWanted;
   }
   const std::int64_t lNeed =
      static_cast<std::int64_t>(std::trunc(static_cast<double>(total) * lStoreFactor));
   if(static_cast<std::int64_t>(lStoreSize) < lNeed)
   {
      const int lWanted = storeSizeFor(0.2 * lStoreSize + static_cast<double>(lNeed), lNeed);
      reallocateArray(lValues, lWanted);
      reallocateArray(lIndices, lWanted);
      lStoreSize = lWanted;
   }

   // Row layout and store rings in index order.
   ring::makeEmpty(uRowRing);
   uRowRing.index = n;
   ring::makeEmpty(uColumnRing);
   uColumnRing.index = n;
   int place = 0;
   for(int r = 0; r < n; ++r)
   {
      uRowStart[r] = place;
      place += uRowCapacity[r];
      uRowNodes[r].index = r;
      ring::insertBefore(&uRowRing, &uRowNodes[r]);
      uColumnNodes[r].index = r;
      ring::insertBefore(&uColumnRing, &uColumnNodes[r]);
   }
   uRowStart[n] = 0;
   uRowCapacity[n] = 0;
   uRowLength[n] = 0;
   uRowStoreUsed = place;

   work.pivotCount = 0;
   matrixMaxAbs = 0.0;

   // Second pass: the kept elements into both stores; singleton columns pivot.
   int stored = 0;
   for(int j = 0; j < n; ++j)
   {
      uColumnStart[j] = stored;
      const int keptAt = keptRow[j];
      if(keptAt == -1)
      {
         status = statusSingular;
         return;
      }
      if(keptAt >= 0)
      {
         const int r = keptAt;
         const double a = keptValue[j];
         if(stageOfRow[r] >= 0)
         {
            status = statusSingular;
            return;
         }
         if(std::fabs(a) > matrixMaxAbs)
            matrixMaxAbs = std::fabs(a);
         storePivot(*this, work.pivotCount, j, r, a);
         ++work.pivotCount;
         uColumnLength[j] = 0;
         uColumnCapacity[j] = 0;
         work.activeInColumn[j] = 0;
         continue;
      }
      const int begin = loadedStart[j];
      const int end = loadedStart[j + 1];
      const int* loadedRows = work.loadedRows;
      const double* loadedValues = work.loadedValues;
      int appended = 0;
      for(int k = begin; k < end; ++k)
      {
         const double a = loadedValues[k];
         if(std::fabs(a) > tol)
         {
            const int r = loadedRows[k];
            uColumnIndices[stored++] = r;
            const int rowPlace = uRowStart[r] + uRowLength[r]++;
            uRowValues[rowPlace] = a;
            uRowIndices[rowPlace] = j;
            if(std::fabs(a) > matrixMaxAbs)
               matrixMaxAbs = std::fabs(a);
            ++appended;
         }
      }
      uColumnLength[j] = appended;
      uColumnCapacity[j] = appended;
      work.activeInColumn[j] = appended;
   }
   uColumnStoreUsed = stored;
}

/// Stage `stage` pivots `row` against `column` with the given value; a pivot
/// below epsilon_pivot (or not finite) makes the matrix singular, but the pass
/// in progress runs on.
void CLUFactor::recordPivot(int stage, int column, int row, double value)
{
   storePivot(*this, stage, column, row, value);
}

/// Set-up column singleton pass: every pivoted row leaves the active part of
/// its columns; a column left with one active row pivots it at the next stage.
/// Each U entry is stored twice (row store, column store); `rowToColumn` and
/// `columnToRow` link the two places of every entry, so that a pivoted row is
/// found in a column's active part, and a column in a row, in constant time.
/// A plain search finds the same place (an index occurs once per row and per
/// column), but a dense column met by many pivoted rows would cost its length
/// for each of them. The links follow loadColumns' layout: row entries were
/// appended in column order.
void CLUFactor::pivotSetupColumnSingletons()
{
   const int n = dimension;
   int* active = work.activeInColumn;
   GrowArray<int> rowToColumn(uRowStoreUsed > 0 ? uRowStoreUsed : 1);
   GrowArray<int> columnToRow(uColumnStoreUsed > 0 ? uColumnStoreUsed : 1);
   {
      GrowArray<int> cursor(n > 0 ? n : 1);
      for(int r = 0; r < n; ++r)
         cursor[r] = uRowStart[r];
      for(int j = 0; j < n; ++j)
      {
         const int begin = uColumnStart[j];
         const int end = begin + uColumnLength[j];
         for(int q = begin; q < end; ++q)
         {
            const int k = cursor[uColumnIndices[q]]++;
            rowToColumn[k] = q;
            columnToRow[q] = k;
         }
      }
   }

   for(int i = 0; i < work.pivotCount; ++i)
   {
      const int r = rowAtStage[i];
      const int rowBegin = uRowStart[r];
      const int rowEnd = rowBegin + uRowLength[r];
      for(int k = rowBegin; k < rowEnd; ++k)
      {
         const int a = uRowIndices[k];
         const int columnBegin = uColumnStart[a];
         const int columnEnd = columnBegin + uColumnLength[a];
         const int first = columnEnd - active[a];
         // r among the active entries of column a, swapped to the first
         // active place.
         const int p = rowToColumn[k];
         if(p < first || p >= columnEnd)
         {
            status = statusSingular;
            return;
         }
         const int movedRowPlace = columnToRow[first];
         uColumnIndices[p] = uColumnIndices[first];
         columnToRow[p] = movedRowPlace;
         rowToColumn[movedRowPlace] = p;
         uColumnIndices[first] = r;
         columnToRow[first] = k;
         rowToColumn[k] = first;
         const int left = --active[a];
         if(left == 0)
         {
            status = statusSingular;
            return;
         }
         if(left == 1)
         {
            const int e = uColumnIndices[columnEnd - 1];
            --uColumnLength[a];
            if(stageOfRow[e] >= 0)
            {
               status = statusSingular;
               return;
            }
            // a's entry leaves row e; the row's last entry takes its place.
            const int eBegin = uRowStart[e];
            const int eLast = eBegin + uRowLength[e] - 1;
            const int q = columnToRow[columnEnd - 1];
            if(q < eBegin || q > eLast)
            {
               status = statusSingular;
               return;
            }
            const double value = uRowValues[q];
            uRowValues[q] = uRowValues[eLast];
            uRowIndices[q] = uRowIndices[eLast];
            const int movedColumnPlace = rowToColumn[eLast];
            rowToColumn[q] = movedColumnPlace;
            columnToRow[movedColumnPlace] = q;
            --uRowLength[e];
            storePivot(*this, work.pivotCount, a, e, value);
            ++work.pivotCount;
         }
      }
   }
}

/// Set-up row singleton pass: rows of length 1 pivot in index order; each
/// opens an L vector (also an empty one) with the multipliers of the other
/// active rows of its column, which lose that entry and may become singletons.
void CLUFactor::pivotSetupRowSingletons()
{
   const int n = dimension;
   int* pending = work.workFlags;
   int* active = work.activeInColumn;
   const int firstStage = work.pivotCount;
   for(int j = 0; j < n; ++j)
   {
      if(stageOfRow[j] < 0 && uRowLength[j] == 1)
         pending[work.pivotCount++] = j;
   }

   for(int i = firstStage; i < work.pivotCount; ++i)
   {
      const int a = pending[i];
      const int rowPlace = uRowStart[a];
      const int b = uRowIndices[rowPlace];
      const double x = uRowValues[rowPlace];
      if(stageOfColumn[b] >= 0 || active[b] < 1)
      {
         status = statusSingular;
         return;
      }
      storePivot(*this, i, b, a, x);
      uRowLength[a] = 0;
      const int count = active[b];
      int lPlace = appendLVector(count - 1, a);
      const int newLength = uColumnLength[b] - count;
      uColumnLength[b] = newLength;
      const int partBegin = uColumnStart[b] + newLength;
      for(int p = partBegin; p < partBegin + count; ++p)
      {
         const int q = uColumnIndices[p];
         if(q == a)
            continue;
         const int qBegin = uRowStart[q];
         const int qLast = qBegin + uRowLength[q] - 1;
         int e = qLast;
         while(e >= qBegin && uRowIndices[e] != b)
            --e;
         if(e < qBegin)
         {
            status = statusSingular;
            return;
         }
         lValues[lPlace] = uRowValues[e] / x;
         lIndices[lPlace] = q;
         ++lPlace;
         uRowValues[e] = uRowValues[qLast];
         uRowIndices[e] = uRowIndices[qLast];
         const int left = --uRowLength[q];
         if(left == 1)
            pending[work.pivotCount++] = q;
         else if(left == 0)
         {
            status = statusSingular;
            return;
         }
      }
   }
}

/// Row-wise copy of the factorization's L vectors: row i lists (row of the
/// vector, multiplier) for every L vector with an entry in row i, in vector
/// order; with copies of the stage arrays taken now.
void CLUFactor::buildRowwiseL()
{
   const int n = dimension;
   const int entries = lVectorStart[lFactorVectors];
   freeArray(lRowValues);
   freeArray(lRowIndices);
   freeArray(lRowStart);
   freeArray(lRowOrder);
   freeArray(lRowStage);
   freeArray(lVectorOfRow);
   freeArray(lHeap);
   allocateArray(lRowValues, entries);
   allocateArray(lRowIndices, entries);
   allocateArray(lRowStart, n + 1);
   allocateArray(lRowOrder, n);
   allocateArray(lRowStage, n);
   allocateArray(lVectorOfRow, n);
   allocateArray(lHeap, 3 * lFactorVectors + 3);
   for(int i = 0; i < n; ++i)
   {
      lRowOrder[i] = rowAtStage[i];
      lRowStage[i] = stageOfRow[i];
      lVectorOfRow[i] = -1;
   }
   for(int k = 0; k < lFactorVectors; ++k)
      lVectorOfRow[lVectorRow[k]] = k;
   for(int i = 0; i <= n; ++i)
      lRowStart[i] = 0;
   for(int k = 0; k < entries; ++k)
      ++lRowStart[lIndices[k] + 1];
   int running = 0;
   for(int r = 0; r < n; ++r)
   {
      const int count = lRowStart[r + 1];
      lRowStart[r + 1] = running;
      running += count;
   }
   for(int k = 0; k < lFactorVectors; ++k)
   {
      const int row = lVectorRow[k];
      for(int e = lVectorStart[k]; e < lVectorStart[k + 1]; ++e)
      {
         const int place = lRowStart[lIndices[e] + 1]++;
         lRowIndices[place] = row;
         lRowValues[place] = lValues[e];
      }
   }
   lRowStart[0] = 0;
   lRowsWithEntries.clear();
   for(int i = n - 1; i >= 0; --i)
   {
      const int r = lRowOrder[i];
      if(lRowStart[r + 1] > lRowStart[r])
         lRowsWithEntries.push_back(r);
   }
}

/// U by columns with values, each column in increasing row order; sets
/// factorMaxAbs to the largest off-diagonal |u| and returns n + nnz(U).
int CLUFactor::buildColumnValues()
{
   const int n = dimension;
   freeArray(uColumnValues);
   allocateArray(uColumnValues, uColumnStoreSize);
   for(int j = 0; j < n; ++j)
      uColumnLength[j] = 0;
   factorMaxAbs = 0.0;
   int entries = 0;
   for(int i = 0; i < n; ++i)
   {
      const int begin = uRowStart[i];
      const int end = begin + uRowLength[i];
      for(int k = begin; k < end; ++k)
      {
         const int j = uRowIndices[k];
         const double v = uRowValues[k];
         const int place = uColumnStart[j] + uColumnLength[j]++;
         uColumnIndices[place] = i;
         uColumnValues[place] = v;
         if(std::fabs(v) > factorMaxAbs)
            factorMaxAbs = std::fabs(v);
      }
      entries += uRowLength[i];
   }
   return n + entries;
}

} // namespace tarven
