// The Markowitz elimination of the LU core: the count rings of the active
// rows and columns, the singleton passes of the elimination loop, the search
// for candidate pivots with the threshold test, and the elimination of the
// active rows by a pivot row.

#include <cmath>

#include "foundation/alloc.h"
#include "lu/clufactor.h"

namespace tarven
{

namespace
{
constexpr int statusSingular = SLinSolver::FACTOR_SINGULAR;

/// max |value| over `count` values.
inline double maxAbsOf(const double* values, int count)
{
   double best = 0.0;
   for(int k = 0; k < count; ++k)
   {
      const double a = std::fabs(values[k]);
      if(a > best)
         best = a;
   }
   return best;
}
} // namespace

/// Puts every active row into the ring of its length and every active column
/// into the ring of its active count (front insertion in index order, so each
/// ring starts with its highest index).
void CLUFactor::buildCountRings()
{
   const int n = dimension;
   work.releaseCountRings();
   allocateArray(work.columnNodes, n + 1);
   allocateArray(work.columnCountRings, n + 1);
   allocateArray(work.rowNodes, n + 1);
   allocateArray(work.rowCountRings, n + 1);
   for(int k = 0; k <= n; ++k)
   {
      ring::makeEmpty(work.rowCountRings[k]);
      work.rowCountRings[k].index = -1;
      work.rowCountRings[k].position = -1;
      work.rowCountRings[k].cost = -1;
      ring::makeEmpty(work.columnCountRings[k]);
      work.columnCountRings[k].index = -1;
   }
   const int activeCount = n - work.pivotCount;
   for(int j = 0; j < n; ++j)
   {
      if(stageOfRow[j] < 0)
      {
         const int k = uRowLength[j];
         if(k <= 0 || k > activeCount)
         {
            status = statusSingular;
            return;
         }
         PivotRowNode* node = &work.rowNodes[j];
         node->index = j;
         node->position = -1;
         node->cost = -1;
         ring::insertFront(work.rowCountRings[k], node);
         work.rowMaxAbs[j] = -1.0;
      }
      if(stageOfColumn[j] < 0)
      {
         const int k = work.activeInColumn[j];
         if(k <= 0 || k > activeCount)
         {
            status = statusSingular;
            return;
         }
         ColumnCountNode* node = &work.columnNodes[j];
         node->index = j;
         ring::insertFront(work.columnCountRings[k], node);
         work.workFlags[j] = 0;
      }
   }
}

void CLUFactor::releaseCountRings()
{
   work.releaseCountRings();
}

/// The elimination loop: row singletons, else column singletons, else up to
/// four Markowitz candidates are pivoted per iteration, until one active row
/// is left, which pivots last. An empty row or column, a search without any
/// candidate (only non-finite values allow that) or a tiny pivot ends it with
/// FACTOR_SINGULAR at the end of the iteration.
void CLUFactor::eliminateActive(double tol, double threshold)
{
   if(status == statusSingular)
      return;
   const int n = dimension;
   PivotRowNode& candidates = work.candidates;
   candidates.index = -1;
   candidates.position = -1;
   candidates.cost = -1;
   ring::makeEmpty(candidates);

   while(work.pivotCount < n - 1)
   {
      if(!ring::isEmpty(work.rowCountRings[1]))
         pivotRowSingletons();
      else if(!ring::isEmpty(work.columnCountRings[1]))
         pivotColumnSingletons();
      else
      {
         ring::makeEmpty(candidates);
         const int found = searchMarkowitzCandidates(threshold);
         if(found <= 0 || status == statusSingular)
         {
            status = statusSingular;
            return;
         }
         // Eliminating a candidate moves every row it changes out of the list,
         // so the front of the list is always the next candidate to pivot.
         while(!ring::isEmpty(candidates))
         {
            PivotRowNode* node = candidates.next;
            ring::unlink(node);
            ring::selfLink(node);
            eliminateCandidate(node->index, node->position, tol);
         }
      }
      if(!ring::isEmpty(work.rowCountRings[0]) || !ring::isEmpty(work.columnCountRings[0]))
      {
         status = statusSingular;
         return;
      }
      if(status == statusSingular)
         return;
   }

   if(work.pivotCount < n)
   {
      // The last active row has one entry, in the last active column.
      if(ring::isEmpty(work.rowCountRings[1]))
      {
         status = statusSingular;
         return;
      }
      const int r = work.rowCountRings[1].next->index;
      const int place = uRowStart[r];
      const int c = uRowIndices[place];
      if(stageOfColumn[c] >= 0)
      {
         status = statusSingular;
         return;
      }
      uRowLength[r] = 0;
      --uColumnLength[c];
      recordPivot(work.pivotCount, c, r, uRowValues[place]);
      ++work.pivotCount;
   }
}

/// Row singleton pass of the elimination; walks ring 1 backwards, so rows
/// that become singletons on the way (inserted at its front) are reached too.
void CLUFactor::pivotRowSingletons()
{
   PivotRowNode& head = work.rowCountRings[1];
   int* active = work.activeInColumn;
   for(PivotRowNode* node = head.prev; node != &head; node = node->prev)
   {
      const int r = node->index;
      const int rowPlace = uRowStart[r];
      const int c = uRowIndices[rowPlace];
      const double x = uRowValues[rowPlace];
      recordPivot(work.pivotCount, c, r, x);
      ++work.pivotCount;
      uRowLength[r] = 0;
      ring::unlink(&work.columnNodes[c]);
      ring::selfLink(&work.columnNodes[c]);
      const int k = active[c];
      if(k < 2)
      {
         uColumnLength[c] -= k;
         continue;
      }
      int lPlace = appendLVector(k - 1, r);
      const int newLength = uColumnLength[c] - k;
      uColumnLength[c] = newLength;
      const int partBegin = uColumnStart[c] + newLength;
      for(int p = partBegin; p < partBegin + k; ++p)
      {
         const int q = uColumnIndices[p];
         if(q == r)
            continue;
         const int qBegin = uRowStart[q];
         const int qLast = qBegin + uRowLength[q] - 1;
         int e = qLast;
         while(e > qBegin && uRowIndices[e] != c)
            --e;
         lValues[lPlace] = uRowValues[e] / x;
         lIndices[lPlace] = q;
         ++lPlace;
         uRowValues[e] = uRowValues[qLast];
         uRowIndices[e] = uRowIndices[qLast];
         const int left = --uRowLength[q];
         ring::unlink(&work.rowNodes[q]);
         ring::insertFront(work.rowCountRings[left], &work.rowNodes[q]);
         work.rowMaxAbs[q] = -1.0;
      }
   }
   ring::makeEmpty(head);
}

/// Column singleton pass of the elimination: the only active row of a column
/// pivots; its other entries stay as its U row and leave the active parts of
/// their columns. No L vector is made.
void CLUFactor::pivotColumnSingletons()
{
   ColumnCountNode& head = work.columnCountRings[1];
   int* active = work.activeInColumn;
   for(ColumnCountNode* node = head.prev; node != &head; node = node->prev)
   {
      const int c = node->index;
      const int newLength = --uColumnLength[c];
      const int r = uColumnIndices[uColumnStart[c] + newLength];
      ring::unlink(&work.rowNodes[r]);
      ring::selfLink(&work.rowNodes[r]);
      const int rowBegin = uRowStart[r];
      const int rowLast = rowBegin + uRowLength[r] - 1;
      --uRowLength[r];
      for(int p = rowLast; p >= rowBegin; --p)
      {
         const int j = uRowIndices[p];
         if(j == c)
         {
            recordPivot(work.pivotCount, c, r, uRowValues[p]);
            ++work.pivotCount;
            uRowIndices[p] = uRowIndices[rowLast];
            uRowValues[p] = uRowValues[rowLast];
            continue;
         }
         // Release: r leaves the active part of column j.
         const int columnEnd = uColumnStart[j] + uColumnLength[j];
         const int first = columnEnd - active[j];
         int q = first;
         while(q < columnEnd - 1 && uColumnIndices[q] != r)
            ++q;
         uColumnIndices[q] = uColumnIndices[first];
         uColumnIndices[first] = r;
         const int left = --active[j];
         ring::unlink(&work.columnNodes[j]);
         ring::insertFront(work.columnCountRings[left], &work.columnNodes[j]);
      }
   }
   ring::makeEmpty(head);
}

/// Markowitz search: takes rows and columns from the count rings, sparsest
/// first, and lists up to min(4, active - 1) candidate pivots (row, place)
/// ascending by cost (row count - 1) x (column count - 1). An entry qualifies
/// when |a| > threshold x max |a| of its row. Returns the number found; a row
/// without any qualifying entry (possible only with non-finite values) sets
/// FACTOR_SINGULAR. The count never passes the number of active rows, the
/// largest count any ring can hold.
int CLUFactor::searchMarkowitzCandidates(double threshold)
{
   const int n = dimension;
   const int activeCount = n - work.pivotCount;
   const int limit = activeCount - 1 < 4 ? activeCount - 1 : 4;
   int* active = work.activeInColumn;
   double* rowMax = work.rowMaxAbs;
   PivotRowNode& candidates = work.candidates;
   int found = 0;
   int k = 2;

   while(found < limit)
   {
      if(k > activeCount)
         break;
      int r = -1;
      int c = -1;
      int place = -1;
      int best = n + 1;
      if(!ring::isEmpty(work.rowCountRings[k]))
      {
         r = work.rowCountRings[k].next->index;
         const int rowBegin = uRowStart[r];
         const int rowLength = uRowLength[r];
         if(rowMax[r] < 0.0)
            rowMax[r] = maxAbsOf(uRowValues + rowBegin, rowLength);
         const double bound = rowMax[r] * threshold;
         for(int p = rowBegin + rowLength - 1; p >= rowBegin; --p)
         {
            const int j = uRowIndices[p];
            if(active[j] < best && std::fabs(uRowValues[p]) > bound)
            {
               best = active[j];
               c = j;
               place = p;
               if(best <= k)
                  break;
            }
         }
         if(c < 0)
         {
            status = statusSingular;
            return found;
         }
      }
      else if(!ring::isEmpty(work.columnCountRings[k]))
      {
         c = work.columnCountRings[k].next->index;
         const int columnBegin = uColumnStart[c];
         const int columnEnd = columnBegin + uColumnLength[c];
         const int first = columnEnd - active[c];
         for(int p = columnEnd - 1; p >= first; --p)
         {
            const int q = uColumnIndices[p];
            if(uRowLength[q] >= best)
               continue;
            const int qBegin = uRowStart[q];
            int e = qBegin + uRowLength[q] - 1;
            while(e > qBegin && uRowIndices[e] != c)
               --e;
            if(!(rowMax[q] > 0.0))
               rowMax[q] = maxAbsOf(uRowValues + qBegin, uRowLength[q]);
            if(std::fabs(uRowValues[e]) > rowMax[q] * threshold)
            {
               best = uRowLength[q];
               r = q;
               place = e;
               if(best <= k + 1)
                  break;
            }
         }
      }
      else
      {
         ++k;
         continue;
      }

      ring::unlink(&work.columnNodes[c]);
      ring::selfLink(&work.columnNodes[c]);
      if(r < 0)
         continue;

      PivotRowNode* node = &work.rowNodes[r];
      node->position = place - uRowStart[r];
      node->cost = static_cast<std::int64_t>(best - 1) * static_cast<std::int64_t>(k - 1);
      PivotRowNode* stop = candidates.next;
      while(stop != &candidates && stop != node && stop->cost < node->cost)
         stop = stop->next;
      if(stop != node && stop->prev != node)
      {
         ring::unlink(node);
         ring::insertBefore(stop, node);
      }
      ++found;
   }
   return found;
}

/// Pivots row r at its entry `position` (column c, value p): the rest of row
/// r is scattered into workValues and flagged in workFlags, every other
/// active row of c is eliminated by it, and c's multipliers form one L vector.
void CLUFactor::eliminateCandidate(int r, int position, double tol)
{
   int* active = work.activeInColumn;
   int* flags = work.workFlags;
   const int rowBegin = uRowStart[r];
   const int rowLength = --uRowLength[r];
   const int pivotPlace = rowBegin + position;
   const int c = uRowIndices[pivotPlace];
   const double p = uRowValues[pivotPlace];
   ring::unlink(&work.columnNodes[c]);
   ring::selfLink(&work.columnNodes[c]);
   uRowIndices[pivotPlace] = uRowIndices[rowBegin + rowLength];
   uRowValues[pivotPlace] = uRowValues[rowBegin + rowLength];

   recordPivot(work.pivotCount, c, r, p);
   ++work.pivotCount;

   const int others = active[c] - 1;
   int lPlace = 0;
   if(others > 0)
      lPlace = appendLVector(others, r);

   for(int e = rowBegin; e < rowBegin + rowLength; ++e)
   {
      const int j = uRowIndices[e];
      flags[j] = 1;
      workValues[j] = uRowValues[e];
      ring::unlink(&work.columnNodes[j]);
      ring::selfLink(&work.columnNodes[j]);
      const int columnEnd = uColumnStart[j] + uColumnLength[j];
      const int first = columnEnd - active[j];
      int q = first;
      while(q < columnEnd - 1 && uColumnIndices[q] != r)
         ++q;
      uColumnIndices[q] = uColumnIndices[first];
      uColumnIndices[first] = r;
      --active[j];
   }

   // The column store may be compacted by a fill-in, so c's list is addressed
   // by offset from its start, read anew for every row.
   const int columnLength = uColumnLength[c];
   for(int offset = columnLength - active[c]; offset < columnLength; ++offset)
   {
      const int q = uColumnIndices[uColumnStart[c] + offset];
      if(q == r)
         continue;
      lPlace = eliminateRowByPivot(q, lPlace, r, c, p, tol);
   }
   uColumnLength[c] -= active[c];

   const int begin = uRowStart[r];
   for(int e = begin; e < begin + uRowLength[r]; ++e)
   {
      const int j = uRowIndices[e];
      workValues[j] = 0.0;
      flags[j] = 0;
      ring::insertFront(work.columnCountRings[active[j]], &work.columnNodes[j]);
   }
}

/// Row q -= m x pivot row r with m = q_c / p, written to L at `place`: the
/// entries q shares with r are updated (and dropped at |v| <= tol), the other
/// entries of r enter q as fill-in when |m x r_j| > tol. Returns place + 1.
int CLUFactor::eliminateRowByPivot(int q, int place, int r, int c, double pivot, double tol)
{
   int* active = work.activeInColumn;
   int* flags = work.workFlags;
   const int qBegin = uRowStart[q];
   int qLength = --uRowLength[q];
   int e = qBegin + qLength;
   while(e > qBegin && uRowIndices[e] != c)
      --e;
   const double m = uRowValues[e] / pivot;
   lValues[place] = m;
   lIndices[place] = q;
   uRowIndices[e] = uRowIndices[qBegin + qLength];
   uRowValues[e] = uRowValues[qBegin + qLength];

   int fill = uRowLength[r];
   for(e = qBegin + qLength - 1; e >= qBegin; --e)
   {
      const int j = uRowIndices[e];
      if(flags[j] != 1)
         continue;
      flags[j] = 0;
      --fill;
      const double v = uRowValues[e] - m * workValues[j];
      if(std::fabs(v) <= tol)
      {
         qLength = --uRowLength[q];
         uRowIndices[e] = uRowIndices[qBegin + qLength];
         uRowValues[e] = uRowValues[qBegin + qLength];
         --active[j];
         const int columnBegin = uColumnStart[j];
         const int columnLast = columnBegin + --uColumnLength[j];
         int s = columnLast;
         while(s > columnBegin && uColumnIndices[s] != q)
            --s;
         uColumnIndices[s] = uColumnIndices[columnLast];
      }
      else
         uRowValues[e] = v;
   }

   if(uRowCapacity[q] < uRowLength[q] + fill)
      relocateRow(q, uRowLength[q] + fill);

   const int rowBegin = uRowStart[r];
   const int rowEnd = rowBegin + uRowLength[r];
   for(int k = rowBegin; k < rowEnd; ++k)
   {
      const int j = uRowIndices[k];
      if(flags[j] == 1)
      {
         const double f = m * workValues[j];
         if(std::fabs(f) > tol)
         {
            const int target = uRowStart[q] + uRowLength[q]++;
            uRowIndices[target] = j;
            uRowValues[target] = -f;
            if(uColumnLength[j] >= uColumnCapacity[j])
               relocateColumn(j, uColumnLength[j] + 1);
            uColumnIndices[uColumnStart[j] + uColumnLength[j]++] = q;
            ++active[j];
         }
      }
      else
         flags[j] = 1;
   }

   ring::unlink(&work.rowNodes[q]);
   ring::insertFront(work.rowCountRings[uRowLength[q]], &work.rowNodes[q]);
   work.rowMaxAbs[q] = -1.0;
   return place + 1;
}

} // namespace tarven
