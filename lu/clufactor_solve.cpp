// Right solves B x = b of the LU core: the L part (factorization L vectors
// and, for Forrest-Tomlin, the row etas) on the row-indexed b, the U part
// from b into the column-indexed x, and for the eta method the eta vectors on
// x. The dense kernels run over every stage; the sparse ones keep lists of
// nonzero places and visit the stages through a max-heap.

#include <cmath>

#include "lu/clufactor.h"
#include "lu/stage_heap.h"
#include "lu/u_stage_kernels.h"

namespace tarven
{

namespace
{
/// Keeps only the listed places with |x_i| > eps (others set to 0), in order;
/// returns the new count.
inline int dropSmallListed(double* x, int* list, int count, double eps)
{
   int kept = 0;
   for(int k = 0; k < count; ++k)
   {
      const int i = list[k];
      if(std::fabs(x[i]) > eps)
         list[kept++] = i;
      else
         x[i] = 0.0;
   }
   return kept;
}
} // namespace

// ---------------------------------------------------------------- L part

/// b := L^-1 b (then, Forrest-Tomlin, the row etas: b_t -= sum m_H b_H),
/// dense, vectors in order.
void CLUFactor::forwardSolveL(double* b)
{
   for(int k = 0; k < lFactorVectors; ++k)
   {
      const double v = b[lVectorRow[k]];
      if(v != 0.0)
      {
         for(int e = lVectorStart[k]; e < lVectorStart[k + 1]; ++e)
            b[lIndices[e]] -= v * lValues[e];
      }
   }
   if(updateKind == forestTomlinUpdateKind)
   {
      for(int k = lFactorVectors; k < lVectorCount; ++k)
      {
         double sum = 0.0;
         for(int e = lVectorStart[k]; e < lVectorStart[k + 1]; ++e)
            sum += b[lIndices[e]] * lValues[e];
         b[lVectorRow[k]] -= sum;
      }
   }
}

/// forwardSolveL on two right-hand sides in one pass over L.
void CLUFactor::forwardSolveLTwo(double* b, double* b2)
{
   for(int k = 0; k < lFactorVectors; ++k)
   {
      const int row = lVectorRow[k];
      const double v = b[row];
      const double v2 = b2[row];
      if(v != 0.0 || v2 != 0.0)
      {
         for(int e = lVectorStart[k]; e < lVectorStart[k + 1]; ++e)
         {
            const int i = lIndices[e];
            b[i] -= v * lValues[e];
            b2[i] -= v2 * lValues[e];
         }
      }
   }
   if(updateKind == forestTomlinUpdateKind)
   {
      for(int k = lFactorVectors; k < lVectorCount; ++k)
      {
         double sum = 0.0;
         double sum2 = 0.0;
         for(int e = lVectorStart[k]; e < lVectorStart[k + 1]; ++e)
         {
            sum += b[lIndices[e]] * lValues[e];
            sum2 += b2[lIndices[e]] * lValues[e];
         }
         b[lVectorRow[k]] -= sum;
         b2[lVectorRow[k]] -= sum2;
      }
   }
}

namespace
{
/// One right-hand side of a sparse L pass: values, list, count, tolerance.
struct SparseRhs
{
   double* b;
   int* list;
   int count;
   double eps;
};

/// Applies factorization L vector k to every right-hand side whose value at
/// the vector's row exceeds its eps; places that were 0 are listed (and, with
/// a heap, their own L vectors pushed); exact cancellations become the
/// cancellation value.
inline void applyLVector(const CLUFactor& lu, int k, SparseRhs* rhs, int vectors, int* heap,
                         int* size)
{
   const int row = lu.lVectorRow[k];
   const int begin = lu.lVectorStart[k];
   const int end = lu.lVectorStart[k + 1];
   for(int w = 0; w < vectors; ++w)
   {
      double* b = rhs[w].b;
      const double v = b[row];
      if(!(std::fabs(v) > rhs[w].eps))
         continue;
      int count = rhs[w].count;
      int* list = rhs[w].list;
      for(int e = begin; e < end; ++e)
      {
         const int i = lu.lIndices[e];
         const double old = b[i];
         if(old == 0.0)
         {
            list[count++] = i;
            if(heap != nullptr && lu.lVectorOfRow[i] >= 0)
               pushStageMin(heap, *size, lu.lVectorOfRow[i]);
         }
         b[i] = subtractKeepingNonzero(old, v * lu.lValues[e]);
      }
      rhs[w].count = count;
   }
}

/// The sparse L part on up to three right-hand sides in one pass over the
/// factor: the factorization L vectors in order, then each row eta, whose row
/// is listed and kept nonzero whatever its sum.
/// A few listed places among many L vectors go through a min-heap of the
/// vectors they reach (each row has at most one vector, and a vector only
/// reaches rows of later vectors), so the vectors are applied in the same
/// order as by the plain loop, which takes over once the heap holds more
/// than 0.2 x the vectors left.
void sparseForwardLMany(const CLUFactor& lu, SparseRhs* rhs, int vectors)
{
   const int factorVectors = lu.lFactorVectors;
   int listed = 0;
   for(int w = 0; w < vectors; ++w)
      listed += rhs[w].count;
   int next = 0;
   if(lu.lVectorOfRow != nullptr && lu.lHeap != nullptr &&
      8.0 * listed < static_cast<double>(factorVectors))
   {
      int* heap = lu.lHeap;
      int size = 0;
      for(int w = 0; w < vectors; ++w)
      {
         for(int k = 0; k < rhs[w].count; ++k)
         {
            const int vector = lu.lVectorOfRow[rhs[w].list[k]];
            if(vector >= 0)
               pushStageMin(heap, size, vector);
         }
      }
      next = factorVectors;
      int last = -1;
      while(size > 0)
      {
         const int k = popStageMin(heap, size);
         if(k == last)
            continue; // reached by more than one right-hand side
         last = k;
         applyLVector(lu, k, rhs, vectors, heap, &size);
         if(size > 0.2 * (factorVectors - k))
         {
            next = k + 1;
            break;
         }
      }
   }
   for(int k = next; k < factorVectors; ++k)
      applyLVector(lu, k, rhs, vectors, nullptr, nullptr);
   if(lu.updateKind == CLUFactor::forestTomlinUpdateKind)
   {
      for(int k = lu.lFactorVectors; k < lu.lVectorCount; ++k)
      {
         const int row = lu.lVectorRow[k];
         const int begin = lu.lVectorStart[k];
         const int end = lu.lVectorStart[k + 1];
         for(int w = 0; w < vectors; ++w)
         {
            double* b = rhs[w].b;
            double sum = 0.0;
            for(int e = begin; e < end; ++e)
               sum += b[lu.lIndices[e]] * lu.lValues[e];
            if(b[row] == 0.0)
               rhs[w].list[rhs[w].count++] = row;
            b[row] = subtractKeepingNonzero(b[row], sum);
         }
      }
   }
}
} // namespace

int CLUFactor::sparseForwardL(double* b, int* bList, int bCount, double eps)
{
   SparseRhs rhs[1] = {{b, bList, bCount, eps}};
   sparseForwardLMany(*this, rhs, 1);
   return rhs[0].count;
}

int CLUFactor::sparseForwardLTwo(double* b, int* bList, int bCount, double eps, double* b2,
                                 int* b2List, int* b2Count, double eps2)
{
   SparseRhs rhs[2] = {{b, bList, bCount, eps}, {b2, b2List, *b2Count, eps2}};
   sparseForwardLMany(*this, rhs, 2);
   *b2Count = rhs[1].count;
   return rhs[0].count;
}

int CLUFactor::sparseForwardLThree(double* b, int* bList, int bCount, double eps, double* b2,
                                   int* b2List, int* b2Count, double eps2, double* b3,
                                   int* b3List, int* b3Count, double eps3)
{
   SparseRhs rhs[3] = {
      {b, bList, bCount, eps}, {b2, b2List, *b2Count, eps2}, {b3, b3List, *b3Count, eps3}};
   sparseForwardLMany(*this, rhs, 3);
   *b2Count = rhs[1].count;
   *b3Count = rhs[2].count;
   return rhs[0].count;
}

/// Filter between the L and the U part: listed rows with |b_i| <= eps are set
/// to 0; the stages of the others form a max-heap built in place in bList
/// (it never overtakes the entries still to be read). With a forest vector
/// the kept rows and values are copied there: L^-1 b after the filter.
int CLUFactor::filterToHeap(double eps, double* b, int* bList, int bCount, double* forest,
                            int* forestCount, int* forestList)
{
   int size = 0;
   int kept = 0;
   for(int k = 0; k < bCount; ++k)
   {
      const int i = bList[k];
      if(std::fabs(b[i]) <= eps)
      {
         b[i] = 0.0;
         continue;
      }
      pushStageMax(bList, size, stageOfRow[i]);
      if(forest != nullptr)
      {
         forestList[kept++] = i;
         forest[i] = b[i];
      }
   }
   if(forest != nullptr)
      *forestCount = kept;
   return size;
}

/// Heap of a further right-hand side. Above 0.2 n listed places the heap is
/// made to hold n - 1 at the root with the count as size, which sends the U
/// kernel straight to its dense finish from stage n - 1: at that density
/// the heap costs more than it saves.
int CLUFactor::prepareHeap(double eps, double* b, int* bList, int bCount)
{
   if(bCount > 0.2 * dimension)
   {
      bList[0] = dimension - 1;
      return bCount;
   }
   int size = 0;
   for(int k = 0; k < bCount; ++k)
   {
      const int i = bList[k];
      if(b[i] < -eps || b[i] > eps)
         pushStageMax(bList, size, stageOfRow[i]);
      else
         b[i] = 0.0;
   }
   return size;
}

// ---------------------------------------------------------------- U part

/// x := U^-1 b, stages n-1 .. 0: x_c = b_r / pivot_r, then b -= x_c U_c.
/// Every entry of x is written; b is left 0.
void CLUFactor::backSolveU(double* x, double* b)
{
   for(int s = dimension - 1; s >= 0; --s)
   {
      const int r = rowAtStage[s];
      const int c = columnAtStage[s];
      const double v = inversePivots[r] * b[r];
      b[r] = 0.0;
      x[c] = v;
      if(v != 0.0)
      {
         const int begin = uColumnStart[c];
         const int end = begin + uColumnLength[c];
         for(int e = begin; e < end; ++e)
            b[uColumnIndices[e]] -= v * uColumnValues[e];
      }
   }
}

void CLUFactor::backSolveUTwo(double* x, double* b, double* y, double* b2)
{
   for(int s = dimension - 1; s >= 0; --s)
   {
      const int r = rowAtStage[s];
      const int c = columnAtStage[s];
      const double v = inversePivots[r] * b[r];
      const double v2 = inversePivots[r] * b2[r];
      b[r] = 0.0;
      b2[r] = 0.0;
      x[c] = v;
      y[c] = v2;
      if(v != 0.0 || v2 != 0.0)
      {
         const int begin = uColumnStart[c];
         const int end = begin + uColumnLength[c];
         for(int e = begin; e < end; ++e)
         {
            b[uColumnIndices[e]] -= v * uColumnValues[e];
            b2[uColumnIndices[e]] -= v2 * uColumnValues[e];
         }
      }
   }
}

/// backSolveU writing and listing only the results with |x_c| > eps (x must
/// be 0 elsewhere on entry); b is left 0 so that it can serve again as work
/// space. Returns the count.
int CLUFactor::backSolveUFiltered(double* x, int* xList, double eps, double* b)
{
   int count = 0;
   for(int s = dimension - 1; s >= 0; --s)
   {
      const int r = rowAtStage[s];
      const double v = inversePivots[r] * b[r];
      b[r] = 0.0;
      if(std::fabs(v) > eps)
      {
         const int c = columnAtStage[s];
         x[c] = v;
         xList[count++] = c;
         const int begin = uColumnStart[c];
         const int end = begin + uColumnLength[c];
         for(int e = begin; e < end; ++e)
            b[uColumnIndices[e]] -= v * uColumnValues[e];
      }
   }
   return count;
}

/// backSolveUFiltered for x, backSolveU for y, in one pass.
int CLUFactor::backSolveUTwoFiltered(double* x, int* xList, double eps, double* b, double* y,
                                     double* b2)
{
   int count = 0;
   for(int s = dimension - 1; s >= 0; --s)
   {
      const int r = rowAtStage[s];
      const int c = columnAtStage[s];
      const double v = inversePivots[r] * b[r];
      const double v2 = inversePivots[r] * b2[r];
      b[r] = 0.0;
      b2[r] = 0.0;
      y[c] = v2;
      const bool keep = std::fabs(v) > eps;
      if(keep)
      {
         x[c] = v;
         xList[count++] = c;
      }
      if(keep || v2 != 0.0)
      {
         const int begin = uColumnStart[c];
         const int end = begin + uColumnLength[c];
         for(int e = begin; e < end; ++e)
         {
            const int i = uColumnIndices[e];
            if(keep)
               b[i] -= v * uColumnValues[e];
            b2[i] -= v2 * uColumnValues[e];
         }
      }
   }
   return count;
}


/// x := U^-1 b over the stages reachable from the heap of stages, largest
/// first; results with |x_c| > eps are written and listed. Once the queue
/// holds more than 0.2 x the current stage, the rest is dense: the reachable
/// part is then a large share of what is left. Returns the count.
int CLUFactor::heapBackSolveU(double* x, int* xList, double* b, int* heap, int size, double eps)
{
   int denseTop = -1;
   const int count = heapBackSolveUWalk(x, xList, b, heap, size, eps, &denseTop);
   if(denseTop < 0)
      return count;
   return denseStagesDown(*this, denseTop, 0, x, xList, count, b, eps);
}

/// The walk of heapBackSolveU without its dense finish: *denseTop is the
/// stage the finish starts at (every stage above it is done), -1 when the
/// walk reached the end by itself. Returns the count listed so far.
///
/// The new places of a stage wait in the heap array (a list array with room
/// for n places, free once the queue holds its stages) and are queued only
/// when the queue goes on: a long column of U that tips the queue over its
/// share would otherwise cost a stage look-up and a bit for each of its
/// thousands of places, all cleared at once. The dense finish then starts at
/// the stage below the current one rather than at the largest queued: every
/// nonzero place of b below the current stage is queued or waiting, so the
/// stages in between hold 0 and give nothing.
int CLUFactor::heapBackSolveUWalk(double* x, int* xList, double* b, int* heap, int size,
                                  double eps, int* denseTop)
{
   *denseTop = -1;
   StageQueue queue(stageBitsFor(stageBits, dimension));
   for(int k = 0; k < size; ++k)
      queue.push(heap[k]);
   int* waiting = heap;
   int waitingCount = 0;
   auto wait = [&](int i) { waiting[waitingCount++] = i; };
   int count = 0;
   while(queue.size() > 0)
   {
      const int s = queue.largest();
      queue.popLargest();
      waitingCount = 0;
      if(heapStage(*this, s, x, b, eps, wait))
      {
         xList[count++] = columnAtStage[s];
         if(queue.size() + waitingCount > 0.2 * s)
         {
            queue.clear();
            *denseTop = s - 1;
            return count;
         }
      }
      for(int k = 0; k < waitingCount; ++k)
         queue.push(stageOfRow[waiting[k]]);
   }
   return count;
}

/// heapBackSolveU on two vectors in one walk down the stages: the larger of
/// the two next stages is processed (both when equal); a vector whose heap
/// grows past 0.2 x its stage goes on through every stage below.
int CLUFactor::heapBackSolveUTwo(double* x, int* xList, double* b, int* heap, int size,
                                 double eps, double* y, int* yList, double* b2, int* heap2,
                                 int size2, double eps2, int* yCount)
{
   struct Walk
   {
      double* x;
      int* list;
      double* b;
      int* heap;
      int size;
      double eps;
      int count;
      bool dense;
      int denseNext; // next stage of the dense finish
   };
   Walk walks[2] = {{x, xList, b, heap, size, eps, 0, false, -1},
                    {y, yList, b2, heap2, size2, eps2, 0, false, -1}};
   auto nextStage = [](const Walk& w) {
      if(w.dense)
         return w.denseNext;
      return w.size > 0 ? w.heap[0] : -1;
   };
   for(;;)
   {
      const int s0 = nextStage(walks[0]);
      const int s1 = nextStage(walks[1]);
      const int s = s0 > s1 ? s0 : s1;
      if(s < 0)
         break;
      for(Walk& w : walks)
      {
         if(nextStage(w) != s)
            continue;
         if(w.dense)
         {
            w.count = denseStagesDown(*this, s, s, w.x, w.list, w.count, w.b, w.eps);
            w.denseNext = s - 1;
            continue;
         }
         popStageMax(w.heap, w.size);
         auto push = [&](int i) { pushStageMax(w.heap, w.size, stageOfRow[i]); };
         if(heapStage(*this, s, w.x, w.b, w.eps, push))
         {
            w.list[w.count++] = columnAtStage[s];
            if(w.size > 0.2 * s)
            {
               w.dense = true;
               w.denseNext = w.heap[0];
            }
         }
      }
   }
   *yCount = walks[1].count;
   return walks[0].count;
}

// ---------------------------------------------------------------- eta part

/// x := E^-1 x for the eta vectors of the eta method, in order: with
/// v = x_p, x_i -= v e_i for each entry.
void CLUFactor::applyEtaColumns(double* x)
{
   for(int k = lFactorVectors; k < lVectorCount; ++k)
   {
      const double v = x[lVectorRow[k]];
      if(v != 0.0)
      {
         for(int e = lVectorStart[k]; e < lVectorStart[k + 1]; ++e)
            x[lIndices[e]] -= v * lValues[e];
      }
   }
}

void CLUFactor::applyEtaColumnsTwo(double* x, double* y)
{
   for(int k = lFactorVectors; k < lVectorCount; ++k)
   {
      const double v = x[lVectorRow[k]];
      const double v2 = y[lVectorRow[k]];
      if(v != 0.0 || v2 != 0.0)
      {
         for(int e = lVectorStart[k]; e < lVectorStart[k + 1]; ++e)
         {
            x[lIndices[e]] -= v * lValues[e];
            y[lIndices[e]] -= v2 * lValues[e];
         }
      }
   }
}

void CLUFactor::applyEtaColumnsDense(double* x, double /*eps*/)
{
   applyEtaColumns(x);
}

/// applyEtaColumns on a listed x: a vector applies only when |x_p| > eps;
/// new places are listed, exact cancellations kept nonzero. Returns the count.
int CLUFactor::sparseEtaColumns(double* x, int* xList, int count, double eps)
{
   for(int k = lFactorVectors; k < lVectorCount; ++k)
   {
      const double v = x[lVectorRow[k]];
      if(!(std::fabs(v) > eps))
         continue;
      for(int e = lVectorStart[k]; e < lVectorStart[k + 1]; ++e)
      {
         const int i = lIndices[e];
         if(x[i] == 0.0)
            xList[count++] = i;
         x[i] = subtractKeepingNonzero(x[i], v * lValues[e]);
      }
   }
   return count;
}

// ---------------------------------------------------------------- entry points

/// x := B^-1 b, dense; b is consumed (left 0).
void CLUFactor::solveDense(double* x, double* b)
{
   forwardSolveL(b);
   backSolveU(x, b);
   if(updateKind == etaUpdateKind)
      applyEtaColumns(x);
}

/// x := B^-1 b for a listed b (x all 0 on entry); optionally keeps L^-1 b
/// (after the tolerance filter) as the forest vector of the next
/// Forrest-Tomlin update. Returns the count of x's list, which holds exactly
/// the places with |x_c| > eps.
int CLUFactor::solveSparseForUpdate(double eps, double* x, int* xList, double* b, int* bList,
                                    int bCount, double* forest, int* forestCount,
                                    int* forestList)
{
   const int count = sparseForwardL(b, bList, bCount, eps);
   const int size = filterToHeap(eps, b, bList, count, forest, forestCount, forestList);
   int xCount = heapBackSolveU(x, xList, b, bList, size, eps);
   if(updateKind == etaUpdateKind && lVectorCount > lFactorVectors)
   {
      xCount = sparseEtaColumns(x, xList, xCount, eps);
      xCount = dropSmallListed(x, xList, xCount, eps);
   }
   return xCount;
}

/// solveSparseForUpdate for x, and y := B^-1 b2 (dense y, all 0 on entry).
int CLUFactor::solveTwoForUpdate(double eps, double* x, int* xList, double* b, int* bList,
                                 int bCount, double* y, double eps2, double* b2, int* b2List,
                                 int b2Count, double* forest, int* forestCount, int* forestList,
                                 bool yWhereXListed)
{
   int count2 = b2Count;
   const int count = sparseForwardLTwo(b, bList, bCount, eps, b2, b2List, &count2, eps2);
   const int size = filterToHeap(eps, b, bList, count, forest, forestCount, forestList);
   const int size2 = prepareHeap(eps2, b2, b2List, count2);
   int xCount = heapBackSolveUPair(x, xList, b, bList, size, eps, y, b2, b2List, size2, eps2,
                                   yWhereXListed);
   if(updateKind == etaUpdateKind && lVectorCount > lFactorVectors)
   {
      xCount = sparseEtaColumns(x, xList, xCount, eps);
      xCount = dropSmallListed(x, xList, xCount, eps);
      applyEtaColumnsDense(y, eps2);
   }
   return xCount;
}

/// solveTwoForUpdate, and z := B^-1 b3 like y.
int CLUFactor::solveThreeForUpdate(double eps, double* x, int* xList, double* b, int* bList,
                                   int bCount, double* y, double eps2, double* b2, int* b2List,
                                   int b2Count, double* z, double eps3, double* b3, int* b3List,
                                   int b3Count, double* forest, int* forestCount,
                                   int* forestList, bool yWhereXListed)
{
   int count2 = b2Count;
   int count3 = b3Count;
   const int count = sparseForwardLThree(b, bList, bCount, eps, b2, b2List, &count2, eps2, b3,
                                         b3List, &count3, eps3);
   const int size = filterToHeap(eps, b, bList, count, forest, forestCount, forestList);
   const int size2 = prepareHeap(eps2, b2, b2List, count2);
   const int size3 = prepareHeap(eps3, b3, b3List, count3);
   int xCount = heapBackSolveUPair(x, xList, b, bList, size, eps, y, b2, b2List, size2, eps2,
                                   yWhereXListed);
   heapBackSolveUNoList(z, b3, b3List, size3, eps3);
   if(updateKind == etaUpdateKind && lVectorCount > lFactorVectors)
   {
      xCount = sparseEtaColumns(x, xList, xCount, eps);
      xCount = dropSmallListed(x, xList, xCount, eps);
      applyEtaColumnsDense(y, eps2);
      applyEtaColumnsDense(z, eps3);
   }
   return xCount;
}

/// Dense solve that can keep a copy of L^-1 b with its nonzero list; with
/// Forrest-Tomlin the result is filtered and listed (x all 0 on entry),
/// else dense with count 0.
int CLUFactor::solveDenseWithCopy(double* x, int* xList, double eps, double* b, double* copy,
                                  int* copyCount, int* copyList)
{
   forwardSolveL(b);
   if(copy != nullptr)
   {
      int count = 0;
      for(int i = 0; i < dimension; ++i)
      {
         copy[i] = b[i];
         if(b[i] != 0.0)
            copyList[count++] = i;
      }
      *copyCount = count;
   }
   if(updateKind == forestTomlinUpdateKind)
      return backSolveUFiltered(x, xList, eps, b);
   backSolveU(x, b);
   applyEtaColumns(x);
   return 0;
}

int CLUFactor::solveDenseTwoWithCopy(double* x, int* xList, double eps, double* b, double* y,
                                     double* b2, double* copy, int* copyCount, int* copyList)
{
   forwardSolveLTwo(b, b2);
   if(copy != nullptr)
   {
      int count = 0;
      for(int i = 0; i < dimension; ++i)
      {
         copy[i] = b[i];
         if(b[i] != 0.0)
            copyList[count++] = i;
      }
      *copyCount = count;
   }
   if(updateKind == forestTomlinUpdateKind)
      return backSolveUTwoFiltered(x, xList, eps, b, y, b2);
   backSolveUTwo(x, b, y, b2);
   applyEtaColumnsTwo(x, y);
   return 0;
}

void CLUFactor::solveDenseTwo(double* x, double* b, double* y, double* b2)
{
   forwardSolveLTwo(b, b2);
   backSolveUTwo(x, b, y, b2);
   if(updateKind == etaUpdateKind)
      applyEtaColumnsTwo(x, y);
}

/// x := B^-1 b for a listed b without a result list (x all 0 on entry).
void CLUFactor::solveSparseNoList(double* x, double eps, double* b, int* bList, int bCount)
{
   const int count = sparseForwardL(b, bList, bCount, eps);
   const int size = prepareHeap(eps, b, bList, count);
   heapBackSolveUNoList(x, b, bList, size, eps);
   if(updateKind == etaUpdateKind)
      applyEtaColumnsDense(x, eps);
}

} // namespace tarven
