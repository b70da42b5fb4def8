// Updates of the LU core after column `position` of B was replaced: the
// Forrest-Tomlin update rewrites U's column, restores the triangular order by
// a cyclic permutation of stages and records the elimination of the spike
// row as a row eta; the eta update appends the eta vector of the exchange.
// Both vectors go into the L store behind the factorization's L vectors.

#include <cmath>
#include <cstring>

#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "lu/clufactor.h"
#include "lu/stage_heap.h"

namespace tarven
{

namespace
{
constexpr int statusOk = SLinSolver::FACTOR_OK;
constexpr int statusSingular = SLinSolver::FACTOR_SINGULAR;

/// The largest place p in (begin, last] with indices[p] == wanted, or begin
/// when there is none: the search from the end of a column list. Blocks of
/// eight places are tested at once (the compiler turns the test into a few
/// vector compares); a column of U may hold tens of thousands of entries.
inline int searchFromEnd(const int* indices, int begin, int last, int wanted)
{
   constexpr int block = 8;
   int p = last;
   while(p - block >= begin)
   {
      const int* places = indices + p - (block - 1);
      int hit = 0;
      for(int k = 0; k < block; ++k)
         hit |= places[k] == wanted;
      if(hit != 0)
         break;
      p -= block;
   }
   while(p > begin && indices[p] != wanted)
      --p;
   return p;
}
} // namespace

/// Forrest-Tomlin update. `values` (row-indexed, n entries) holds L^-1 a for
/// the new column a, with the row etas so far applied; `list` its `count`
/// nonzero rows (count 0: every row is scanned). Entries with
/// |a_i| <= epsilon_update are dropped. On return `values` is all 0 and the
/// list may be destroyed (it serves as heap storage). A matrix that becomes
/// singular sets FACTOR_SINGULAR and throws TvnStatusException (XFORE01 to
/// XFORE03); the caller must then clear its vector in full.
void CLUFactor::forestTomlinUpdate(int position, double* values, int count, int* list)
{
   const int n = dimension;
   const int c0 = position;
   const double dropTolerance = epsilon_update;
   double h = factorMaxAbs;
   int last = -1;
   bool nonFinite = false;

   // 1. The old column leaves the row store.
   {
      const int begin = uColumnStart[c0];
      const int length = uColumnLength[c0];
      for(int e = begin + length - 1; e >= begin; --e)
      {
         const int w = uColumnIndices[e];
         const int rowBegin = uRowStart[w];
         const int rowLast = rowBegin + --uRowLength[w];
         int p = rowBegin;
         while(p < rowLast && uRowIndices[p] != c0)
            ++p;
         uRowIndices[p] = uRowIndices[rowLast];
         uRowValues[p] = uRowValues[rowLast];
      }
      factorNonzeros -= length;
   }

   // 2./3. The new column enters both stores.
   int appended = 0;
   auto appendEntry = [&](int v, double a) {
      const int columnPlace = uColumnStart[c0] + appended;
      uColumnIndices[columnPlace] = v;
      uColumnValues[columnPlace] = a;
      ++appended;
      if(uRowLength[v] >= uRowCapacity[v])
         relocateRow(v, uRowLength[v] + 1);
      const int rowPlace = uRowStart[v] + uRowLength[v]++;
      uRowIndices[rowPlace] = c0;
      uRowValues[rowPlace] = a;
      if(stageOfRow[v] > last)
         last = stageOfRow[v];
      if(std::fabs(a) > h)
         h = std::fabs(a);
   };
   uColumnLength[c0] = 0;
   if(count > 0)
   {
      if(uColumnCapacity[c0] < count)
         relocateColumnWithValues(c0, count);
      for(int k = 0; k < count; ++k)
      {
         const int v = list[k];
         const double a = values[v];
         values[v] = 0.0;
         if(!std::isfinite(a))
            nonFinite = true;
         else if(std::fabs(a) > dropTolerance)
            appendEntry(v, a);
      }
   }
   else
   {
      for(int v = 0; v < n; ++v)
      {
         const double a = values[v];
         if(a == 0.0)
            continue;
         values[v] = 0.0;
         if(!std::isfinite(a))
         {
            nonFinite = true;
            continue;
         }
         if(!(std::fabs(a) > dropTolerance))
            continue;
         if(appended >= uColumnCapacity[c0])
         {
            uColumnLength[c0] = appended;
            relocateColumnWithValues(c0, appended + n - v);
         }
         appendEntry(v, a);
      }
   }
   // 4.
   uColumnLength[c0] = appended;
   factorNonzeros += appended;
   if(count <= 0 && uColumnStart[c0] + uColumnCapacity[c0] == uColumnStoreUsed)
   {
      uColumnCapacity[c0] = appended;
      uColumnStoreUsed = uColumnStart[c0] + appended;
   }

   // 5./6. A NaN or infinite entry cannot be factorized either.
   const int t = stageOfColumn[c0];
   if(last < t || nonFinite)
   {
      status = statusSingular;
      throw TvnStatusException("XFORE03 The loaded matrix is singular");
   }

   // 7. The last entry lies on the column's own stage: only the pivot changes.
   if(last == t)
   {
      const int r = rowAtStage[t];
      const int rowLast = uRowStart[r] + --uRowLength[r];
      inversePivots[r] = 1.0 / uRowValues[rowLast];
      const int columnBegin = uColumnStart[c0];
      const int columnLast = columnBegin + --uColumnLength[c0];
      const int e = searchFromEnd(uColumnIndices, columnBegin, columnLast, r);
      uColumnIndices[e] = uColumnIndices[columnLast];
      uColumnValues[e] = uColumnValues[columnLast];
      --factorNonzeros;
      factorMaxAbs = h;
      status = statusOk;
      return;
   }

   // 8. The spike: stages t+1 .. last move one down, stage t goes to last.
   // The two stage lists move as blocks; the inverse maps follow in a
   // second pass (the arrays are distinct, which the compiler cannot see).
   const int spikeRow = rowAtStage[t];
   const std::size_t moved = static_cast<std::size_t>(last - t) * sizeof(int);
   std::memmove(rowAtStage + t, rowAtStage + t + 1, moved);
   std::memmove(columnAtStage + t, columnAtStage + t + 1, moved);
   for(int s = t; s < last; ++s)
   {
      stageOfRow[rowAtStage[s]] = s;
      stageOfColumn[columnAtStage[s]] = s;
   }
   rowAtStage[last] = spikeRow;
   columnAtStage[last] = c0;
   stageOfRow[spikeRow] = last;
   stageOfColumn[c0] = last;
   const int B = spikeRow;
   factorNonzeros -= uRowLength[B];

   // 9. Row B is scattered into values (now indexed by columns) and
   // eliminated against the rows of stages t .. last-1. A short row in a large
   // range (0.001 x (n - t) > its length) follows only the stages it reaches,
   // through a min-heap; otherwise every stage of the range is scanned.
   const bool sparsePath = 0.001 * (n - t) > uRowLength[B];
   int* heap = (count > 0 && list != nullptr) ? list : work.workFlags;
   int size = 0;
   {
      const int rowBegin = uRowStart[B];
      const int rowEnd = rowBegin + uRowLength[B];
      for(int e = rowBegin; e < rowEnd; ++e)
      {
         const int j = uRowIndices[e];
         values[j] = uRowValues[e];
         if(sparsePath)
            pushStageMin(heap, size, stageOfColumn[j]);
         const int columnBegin = uColumnStart[j];
         const int columnLast = columnBegin + --uColumnLength[j];
         const int p = searchFromEnd(uColumnIndices, columnBegin, columnLast, B);
         uColumnIndices[p] = uColumnIndices[columnLast];
         uColumnValues[p] = uColumnValues[columnLast];
      }
   }
   const int etaStart = appendLVector(last - t, B);
   int etaPlace = etaStart;
   bool reachedLast = false;
   if(sparsePath)
   {
      while(size > 0)
      {
         const int s = popStageMin(heap, size);
         if(s >= last)
         {
            // Stage `last` is reached, or can no longer be: every stage left
            // lies beyond it, and eliminating against those rows would be
            // wrong (and overrun the row eta's places).
            reachedLast = s == last;
            if(!reachedLast)
               pushStageMin(heap, size, s);
            break;
         }
         const int column = columnAtStage[s];
         const int H = rowAtStage[s];
         const double m = inversePivots[H] * values[column];
         lIndices[etaPlace] = H;
         lValues[etaPlace] = m;
         ++etaPlace;
         values[column] = 0.0;
         if(std::fabs(m) > h)
            h = std::fabs(m);
         const int rowBegin = uRowStart[H];
         const int rowEnd = rowBegin + uRowLength[H];
         for(int e = rowBegin; e < rowEnd; ++e)
         {
            const int j = uRowIndices[e];
            if(values[j] == 0.0)
               pushStageMin(heap, size, stageOfColumn[j]);
            const double result = values[j] - m * uRowValues[e];
            values[j] = result != 0.0 ? result : cancellationValue;
         }
      }
   }
   else
   {
      for(int s = t; s < last; ++s)
      {
         const int column = columnAtStage[s];
         if(values[column] == 0.0)
            continue;
         const int H = rowAtStage[s];
         const double m = inversePivots[H] * values[column];
         lIndices[etaPlace] = H;
         lValues[etaPlace] = m;
         ++etaPlace;
         values[column] = 0.0;
         if(std::fabs(m) > h)
            h = std::fabs(m);
         const int rowBegin = uRowStart[H];
         const int rowEnd = rowBegin + uRowLength[H];
         for(int e = rowBegin; e < rowEnd; ++e)
            values[uRowIndices[e]] -= m * uRowValues[e];
      }
   }

   // 10. Close the row eta; an empty one is removed again.
   if(etaPlace == etaStart)
      --lVectorCount;
   else
      lVectorStart[lVectorCount] = etaPlace;

   // 11. The new diagonal and the new row B of U.
   const double d = values[c0];
   if(sparsePath && !reachedLast)
   {
      status = statusSingular;
      throw TvnStatusException("XFORE01 The loaded matrix is singular");
   }
   if(!sparsePath && d == 0.0)
   {
      status = statusSingular;
      throw TvnStatusException("XFORE02 The loaded matrix is singular");
   }
   inversePivots[B] = 1.0 / d;
   values[c0] = 0.0;

   int remaining = 0;
   if(sparsePath)
      remaining = size;
   else
   {
      for(int s = last + 1; s < n; ++s)
      {
         if(values[columnAtStage[s]] != 0.0)
            ++remaining;
      }
   }
   if(uRowCapacity[B] < remaining)
   {
      uRowLength[B] = 0;
      relocateRow(B, remaining);
   }
   factorNonzeros += remaining;
   uRowLength[B] = 0;
   auto moveToRowB = [&](int column) {
      const double value = values[column];
      values[column] = 0.0;
      const int rowPlace = uRowStart[B] + uRowLength[B]++;
      uRowIndices[rowPlace] = column;
      uRowValues[rowPlace] = value;
      if(uColumnLength[column] >= uColumnCapacity[column])
         relocateColumnWithValues(column, uColumnLength[column] + 1);
      const int columnPlace = uColumnStart[column] + uColumnLength[column]++;
      uColumnIndices[columnPlace] = B;
      uColumnValues[columnPlace] = value;
      if(std::fabs(value) > h)
         h = std::fabs(value);
   };
   if(sparsePath)
   {
      for(int k = 0; k < size; ++k)
         moveToRowB(columnAtStage[heap[k]]);
   }
   else
   {
      for(int s = last + 1; s < n; ++s)
      {
         if(values[columnAtStage[s]] != 0.0)
            moveToRowB(columnAtStage[s]);
      }
   }

   // 12.
   factorMaxAbs = h;
   status = statusOk;
}

/// Appends the eta vector of an exchange at position p with v = B^-1 a given
/// by `values` (position-indexed) and its `count` listed places (count 0:
/// every nonzero position): entries (i, v_i / v_p) for i != p and
/// (p, 1 - 1/v_p), walked from the end of the list. Only the entries that
/// stand before p in the list raise factorMaxAbs. The divisor v_p must be
/// usable: |v_p| <= epsilon_pivot, a non-finite v_p, or a list without p set
/// FACTOR_SINGULAR and leave the factorization and the values untouched.
/// With `clearValues` the places taken are set to 0 there.
void CLUFactor::storeEtaVector(int p, const double* values, const int* list, int count,
                               double* clearValues)
{
   int pivotPlace = -1;
   if(count > 0)
   {
      for(int k = count - 1; k >= 0; --k)
      {
         if(list[k] == p)
         {
            pivotPlace = k;
            break;
         }
      }
      if(pivotPlace < 0)
      {
         status = statusSingular;
         return;
      }
   }
   const double pivot = values[p];
   if(!(std::fabs(pivot) > epsilon_pivot) || !std::isfinite(pivot))
   {
      status = statusSingular;
      return;
   }
   const double a = 1.0 / pivot;

   auto store = [&](int& place, int i, bool raisesMax) {
      const double entry = a * values[i];
      lIndices[place] = i;
      lValues[place] = entry;
      ++place;
      if(raisesMax && std::fabs(entry) > factorMaxAbs)
         factorMaxAbs = std::fabs(entry);
      if(clearValues != nullptr)
         clearValues[i] = 0.0;
   };

   if(count > 0)
   {
      int place = appendLVector(count, p);
      for(int k = count - 1; k > pivotPlace; --k)
         store(place, list[k], false);
      lIndices[place] = p;
      lValues[place] = 1.0 - a;
      ++place;
      for(int k = pivotPlace - 1; k >= 0; --k)
         store(place, list[k], true);
   }
   else
   {
      const int n = dimension;
      int nonzeros = 0;
      for(int i = 0; i < n; ++i)
      {
         if(values[i] != 0.0)
            ++nonzeros;
      }
      int place = appendLVector(nonzeros, p);
      for(int i = n - 1; i > p; --i)
      {
         if(values[i] != 0.0)
            store(place, i, false);
      }
      lIndices[place] = p;
      lValues[place] = 1.0 - a;
      ++place;
      for(int i = p - 1; i >= 0; --i)
      {
         if(values[i] != 0.0)
            store(place, i, true);
      }
   }
   if(clearValues != nullptr)
      clearValues[p] = 0.0;
   status = statusOk;
}

void CLUFactor::etaUpdate(int position, double* values, int* list, int count)
{
   storeEtaVector(position, values, list, count, values);
}

void CLUFactor::etaUpdateKeepVector(int position, const double* values, const int* list,
                                    int count)
{
   storeEtaVector(position, values, list, count, nullptr);
}

} // namespace tarven
