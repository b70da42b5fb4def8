// Transposed solves x^T B = b^T of the LU core, the parts of the right solve
// in reverse order: with Forrest-Tomlin the U part on the column-indexed b
// into the row-indexed x, then the row etas from the last to the first; with
// the eta method the eta vectors on b from the last to the first, then the U
// part; in both cases the L part (through the row-wise copy of L) last.

#include <cmath>

#include "lu/clufactor.h"
#include "lu/stage_heap.h"
#include "lu/u_stage_kernels.h"

namespace tarven
{

// ---------------------------------------------------------------- U part

/// x := U^-T b, stages 0 .. n-1: x_r = b_c / pivot_r, then b -= x_r U_r
/// (row r of U). x is written only where the value is not 0: pass x all 0.
void CLUFactor::transposedSolveU(double* x, double* b)
{
   for(int s = 0; s < dimension; ++s)
   {
      const int c = columnAtStage[s];
      double v = b[c];
      b[c] = 0.0;
      if(v != 0.0)
      {
         const int r = rowAtStage[s];
         v *= inversePivots[r];
         x[r] = v;
         const int begin = uRowStart[r];
         const int end = begin + uRowLength[r];
         for(int e = begin; e < end; ++e)
            b[uRowIndices[e]] -= v * uRowValues[e];
      }
   }
}

void CLUFactor::transposedSolveUTwo(double* x, double* b, double* y, double* b2)
{
   for(int s = 0; s < dimension; ++s)
   {
      const int c = columnAtStage[s];
      double v = b[c];
      double v2 = b2[c];
      b[c] = 0.0;
      b2[c] = 0.0;
      if(v != 0.0 || v2 != 0.0)
      {
         const int r = rowAtStage[s];
         v *= inversePivots[r];
         v2 *= inversePivots[r];
         if(v != 0.0)
            x[r] = v;
         if(v2 != 0.0)
            y[r] = v2;
         const int begin = uRowStart[r];
         const int end = begin + uRowLength[r];
         for(int e = begin; e < end; ++e)
         {
            b[uRowIndices[e]] -= v * uRowValues[e];
            b2[uRowIndices[e]] -= v2 * uRowValues[e];
         }
      }
   }
}

namespace
{
/// Stage s of the listed transposed U solve: with c its column, when
/// |b_c| > eps (tested before the scaling by the pivot) x_r := b_c / pivot_r
/// and b -= x_r U_r (row r of U), a place that was 0 taking the product only
/// when |x_r u| > eps (then reported through newPlace(j)), an exact
/// cancellation kept nonzero. b_c := 0. Returns whether x_r was written.
template <class NewPlace>
inline bool transposedUStage(const CLUFactor& lu, int s, double eps, double* x, double* b,
                             NewPlace newPlace)
{
   const int c = lu.columnAtStage[s];
   double v = b[c];
   b[c] = 0.0;
   if(!(std::fabs(v) > eps))
      return false;
   const int r = lu.rowAtStage[s];
   v *= lu.inversePivots[r];
   x[r] = v;
   const int begin = lu.uRowStart[r];
   const int end = begin + lu.uRowLength[r];
   for(int e = begin; e < end; ++e)
   {
      const int j = lu.uRowIndices[e];
      const double product = v * lu.uRowValues[e];
      if(b[j] != 0.0)
         b[j] = subtractKeepingNonzero(b[j], product);
      else if(std::fabs(product) > eps)
      {
         b[j] = -product;
         newPlace(j);
      }
   }
   return true;
}

/// The queue gives way to the dense finish once it holds more than this
/// share of the stages still ahead: a queued stage costs a look-up of its
/// stage and a bit set and cleared, a dense one a load and a test of b, so
/// past about half the remaining stages the walk in order is cheaper.
constexpr double transposedDenseShare = 0.5;
/// A right-hand side listing more than this share of all n places starts
/// with the dense finish at stage 0.
constexpr double transposedDenseStart = 0.2;
/// Stages ahead of the dense walk whose row data are fetched early: the rows
/// of U lie anywhere in the store, and a stage's row is found only through
/// two further loads (row and start), which would otherwise stall the walk.
constexpr int prefetchAhead = 16;

/// The sparse form of transposedSolveU: the listed columns' stages are
/// queued and visited in increasing order through transposedUStage, new
/// places queued. Once the queue holds more than transposedDenseShare of the
/// stages after the current one, the stages from the queue's smallest to
/// n - 1 run in order (the dense finish); a b listing more than
/// transposedDenseStart of all n places starts so at stage 0. Every place the
/// queue holds or would receive is nonzero in b and every other place of
/// those stages 0, so the result, its list order and b are exactly those of
/// a heap-driven walk whatever the switch. bList is only read. Returns the
/// count of rows listed in xList (none when xList is null).
int heapTransposedU(CLUFactor& lu, double eps, double* x, int* xList, double* b,
                    const int* bList, int bCount)
{
   const int n = lu.dimension;
   int count = 0;
   int denseFrom = 0;
   if(bCount <= transposedDenseStart * n)
   {
      RisingStageQueue queue(stageBitsFor(lu.stageBits, n));
      for(int k = 0; k < bCount; ++k)
      {
         const int c = bList[k];
         if(b[c] != 0.0)
            queue.push(lu.stageOfColumn[c]);
      }
      auto push = [&](int j) { queue.push(lu.stageOfColumn[j]); };
      for(;;)
      {
         if(queue.size() == 0)
            return count;
         const int s = queue.smallest();
         queue.popSmallest();
         if(!transposedUStage(lu, s, eps, x, b, push))
            continue;
         if(xList != nullptr)
            xList[count++] = lu.rowAtStage[s];
         if(queue.size() > transposedDenseShare * (n - 1 - s))
            break;
      }
      denseFrom = queue.smallest();
      queue.clear(n);
   }
   const auto ignore = [](int) {};
   for(int t = denseFrom; t < n; ++t)
   {
      // Two steps of look-ahead: the row's start and length (and b at the
      // stage's column) first, the row's entries once b shows the stage
      // will probably give a result.
      if(t + 2 * prefetchAhead < n)
      {
         const int far = lu.rowAtStage[t + 2 * prefetchAhead];
         __builtin_prefetch(lu.uRowStart + far);
         __builtin_prefetch(lu.uRowLength + far);
         __builtin_prefetch(lu.inversePivots + far);
         __builtin_prefetch(b + lu.columnAtStage[t + 2 * prefetchAhead]);
      }
      if(t + prefetchAhead < n && b[lu.columnAtStage[t + prefetchAhead]] != 0.0)
      {
         const int start = lu.uRowStart[lu.rowAtStage[t + prefetchAhead]];
         __builtin_prefetch(lu.uRowIndices + start);
         __builtin_prefetch(lu.uRowValues + start);
      }
      if(b[lu.columnAtStage[t]] != 0.0 && transposedUStage(lu, t, eps, x, b, ignore) &&
         xList != nullptr)
         xList[count++] = lu.rowAtStage[t];
   }
   return count;
}
} // namespace

int CLUFactor::heapTransposedSolveU(double eps, double* x, int* xList, double* b, int* bList,
                                    int bCount)
{
   return heapTransposedU(*this, eps, x, xList, b, bList, bCount);
}

void CLUFactor::heapTransposedSolveUNoList(double eps, double* x, double* b, int* bList,
                                           int bCount)
{
   heapTransposedU(*this, eps, x, nullptr, b, bList, bCount);
}

// ---------------------------------------------------------------- update part

/// Row etas transposed, from the last to the first: with v = x_t,
/// x_H -= v m_H for each entry.
void CLUFactor::transposedRowEtas(double* x)
{
   for(int k = lVectorCount - 1; k >= lFactorVectors; --k)
   {
      const double v = x[lVectorRow[k]];
      if(v != 0.0)
      {
         for(int e = lVectorStart[k]; e < lVectorStart[k + 1]; ++e)
            x[lIndices[e]] -= v * lValues[e];
      }
   }
}

void CLUFactor::transposedRowEtasTwo(double* x, double* y)
{
   for(int k = lVectorCount - 1; k >= lFactorVectors; --k)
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

/// transposedRowEtas on a listed x: new places with |v m| > eps are listed,
/// exact cancellations kept nonzero. Returns the count.
int CLUFactor::sparseTransposedRowEtas(double eps, double* x, int* xList, int count)
{
   for(int k = lVectorCount - 1; k >= lFactorVectors; --k)
   {
      const double v = x[lVectorRow[k]];
      if(v == 0.0)
         continue;
      for(int e = lVectorStart[k]; e < lVectorStart[k + 1]; ++e)
      {
         const int i = lIndices[e];
         const double product = v * lValues[e];
         if(x[i] != 0.0)
            x[i] = subtractKeepingNonzero(x[i], product);
         else if(std::fabs(product) > eps)
         {
            x[i] = -product;
            xList[count++] = i;
         }
      }
   }
   return count;
}

/// Eta vectors transposed, from the last to the first: b_p -= sum e_i b_i.
void CLUFactor::transposedEtaColumns(double* b)
{
   for(int k = lVectorCount - 1; k >= lFactorVectors; --k)
   {
      double sum = 0.0;
      for(int e = lVectorStart[k]; e < lVectorStart[k + 1]; ++e)
         sum += b[lIndices[e]] * lValues[e];
      b[lVectorRow[k]] -= sum;
   }
}

void CLUFactor::transposedEtaColumnsTwo(double* b, double* b2)
{
   for(int k = lVectorCount - 1; k >= lFactorVectors; --k)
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

/// transposedEtaColumns on a listed b. Returns the count.
int CLUFactor::sparseTransposedEtaColumns(double eps, double* b, int* bList, int count)
{
   for(int k = lVectorCount - 1; k >= lFactorVectors; --k)
   {
      double sum = 0.0;
      for(int e = lVectorStart[k]; e < lVectorStart[k + 1]; ++e)
         sum += b[lIndices[e]] * lValues[e];
      const int t = lVectorRow[k];
      if(b[t] != 0.0)
         b[t] = subtractKeepingNonzero(b[t], sum);
      else if(std::fabs(sum) > eps)
      {
         bList[count++] = t;
         b[t] = -sum;
      }
   }
   return count;
}

// ---------------------------------------------------------------- L part

/// x := L^-T x through the row-wise copy, rows in decreasing factorization
/// stage: with v = x_r, x_p -= v m for each (p, m) of row r. Only the rows
/// with entries are visited: the factorization pivots most rows without an
/// L vector, and their empty rows change nothing.
void CLUFactor::transposedSolveL(double* x)
{
   for(const int r : lRowsWithEntries)
   {
      const double v = x[r];
      if(v != 0.0)
      {
         for(int e = lRowStart[r]; e < lRowStart[r + 1]; ++e)
            x[lRowIndices[e]] -= v * lRowValues[e];
      }
   }
}

void CLUFactor::transposedSolveLTwo(double* x, double* y)
{
   for(const int r : lRowsWithEntries)
   {
      const double v = x[r];
      const double v2 = y[r];
      if(v != 0.0 || v2 != 0.0)
      {
         for(int e = lRowStart[r]; e < lRowStart[r + 1]; ++e)
         {
            x[lRowIndices[e]] -= v * lRowValues[e];
            y[lRowIndices[e]] -= v2 * lRowValues[e];
         }
      }
   }
}

/// transposedSolveL keeping and listing only |x_r| > eps. Returns the count.
int CLUFactor::transposedSolveLFiltered(double* x, int* xList, double eps)
{
   int count = 0;
   for(int i = dimension - 1; i >= 0; --i)
   {
      const int r = lRowOrder[i];
      const double v = x[r];
      if(std::fabs(v) <= eps)
      {
         x[r] = 0.0;
         continue;
      }
      xList[count++] = r;
      for(int e = lRowStart[r]; e < lRowStart[r + 1]; ++e)
         x[lRowIndices[e]] -= v * lRowValues[e];
   }
   return count;
}

/// The sparse form of transposedSolveL on a listed x: the rows' stages (of
/// the factorization) queued largest first, the results written from the
/// back of xList and moved to its front at the end. Rows with |x_r| <= eps
/// are set to 0. Returns the count.
int CLUFactor::heapTransposedSolveL(double eps, double* x, int* xList, int count)
{
   StageQueue queue(stageBitsFor(stageBits, dimension));
   for(int k = 0; k < count; ++k)
   {
      const int r = xList[k];
      if(x[r] != 0.0)
         queue.push(lRowStage[r]);
   }
   int out = dimension;
   while(queue.size() > 0)
   {
      const int s = queue.largest();
      queue.popLargest();
      const int r = lRowOrder[s];
      const double v = x[r];
      if(!(std::fabs(v) > eps))
      {
         x[r] = 0.0;
         continue;
      }
      xList[--out] = r;
      for(int e = lRowStart[r]; e < lRowStart[r + 1]; ++e)
      {
         const int p = lRowIndices[e];
         const double product = v * lRowValues[e];
         if(x[p] != 0.0)
            x[p] = subtractKeepingNonzero(x[p], product);
         else if(std::fabs(product) > eps)
         {
            x[p] = -product;
            queue.push(lRowStage[p]);
         }
      }
   }
   const int results = dimension - out;
   for(int k = 0; k < results; ++k)
      xList[k] = xList[out + k];
   return results;
}

// ---------------------------------------------------------------- entry points

/// x^T B = b^T, dense (x all 0 on entry); b is consumed.
void CLUFactor::solveTransposedDense(double* x, double* b)
{
   if(updateKind == forestTomlinUpdateKind)
   {
      transposedSolveU(x, b);
      transposedRowEtas(x);
   }
   else
   {
      transposedEtaColumns(b);
      transposedSolveU(x, b);
   }
   transposedSolveL(x);
}

namespace
{
/// The U and update parts of a listed transposed solve; returns x's count.
int transposedUpToL(CLUFactor& lu, double eps, double* x, int* xList, double* b, int* bList,
                    int bCount)
{
   if(lu.updateKind == CLUFactor::forestTomlinUpdateKind)
   {
      const int count = lu.heapTransposedSolveU(eps, x, xList, b, bList, bCount);
      return lu.sparseTransposedRowEtas(eps, x, xList, count);
   }
   const int count = lu.sparseTransposedEtaColumns(eps, b, bList, bCount);
   return lu.heapTransposedSolveU(eps, x, xList, b, bList, count);
}

/// A further vector of the two- and three-vector transposed solves, without
/// a list; its L part is left to the caller.
void transposedFurtherUpToL(CLUFactor& lu, double eps, double* y, double* b2, int* b2List,
                            int b2Count)
{
   if(lu.updateKind == CLUFactor::forestTomlinUpdateKind)
   {
      lu.heapTransposedSolveUNoList(eps, y, b2, b2List, b2Count);
      lu.transposedRowEtas(y);
   }
   else
   {
      const int count = lu.sparseTransposedEtaColumns(eps, b2, b2List, b2Count);
      lu.heapTransposedSolveUNoList(eps, y, b2, b2List, count);
   }
}
} // namespace

/// x^T B = b^T for a listed b (x all 0 on entry). The L part runs on the heap
/// while the count plus the factorization's L vectors stays within 0.1 n;
/// beyond that it is dense and 0 is returned (x then has no valid list).
/// Otherwise the list holds exactly the rows with |x_r| > eps.
int CLUFactor::solveTransposedSparse(double eps, double* x, int* xList, double* b, int* bList,
                                     int bCount)
{
   const int count = transposedUpToL(*this, eps, x, xList, b, bList, bCount);
   if(count + lFactorVectors > 0.1 * dimension)
   {
      transposedSolveL(x);
      return 0;
   }
   return heapTransposedSolveL(eps, x, xList, count);
}

/// solveTransposedSparse for x (always with the heap L part), and the dense
/// y^T B = b2^T.
int CLUFactor::solveTransposedTwo(double eps, double* x, int* xList, double* b, int* bList,
                                  int bCount, double* y, double* b2, int* b2List, int b2Count)
{
   const int count = transposedUpToL(*this, eps, x, xList, b, bList, bCount);
   transposedFurtherUpToL(*this, eps, y, b2, b2List, b2Count);
   const int xCount = heapTransposedSolveL(eps, x, xList, count);
   transposedSolveL(y);
   return xCount;
}

int CLUFactor::solveTransposedThree(double eps, double* x, int* xList, double* b, int* bList,
                                    int bCount, double* y, double* b2, int* b2List,
                                    int b2Count, double* z, double* b3, int* b3List,
                                    int b3Count)
{
   const int count = transposedUpToL(*this, eps, x, xList, b, bList, bCount);
   transposedFurtherUpToL(*this, eps, y, b2, b2List, b2Count);
   transposedFurtherUpToL(*this, eps, z, b3, b3List, b3Count);
   const int xCount = heapTransposedSolveL(eps, x, xList, count);
   transposedSolveLTwo(y, z);
   return xCount;
}

int CLUFactor::solveTransposedDenseFiltered(double* x, double* b, int* xList, double eps)
{
   if(updateKind == forestTomlinUpdateKind)
   {
      transposedSolveU(x, b);
      transposedRowEtas(x);
   }
   else
   {
      transposedEtaColumns(b);
      transposedSolveU(x, b);
   }
   return transposedSolveLFiltered(x, xList, eps);
}

int CLUFactor::solveTransposedDenseTwo(double* x, double* b, double* y, double* b2)
{
   if(updateKind == forestTomlinUpdateKind)
   {
      transposedSolveUTwo(x, b, y, b2);
      transposedRowEtasTwo(x, y);
   }
   else
   {
      transposedEtaColumnsTwo(b, b2);
      transposedSolveUTwo(x, b, y, b2);
   }
   transposedSolveLTwo(x, y);
   return 0;
}

void CLUFactor::solveTransposedSparseNoList(double eps, double* x, double* b, int* bList,
                                            int bCount)
{
   transposedFurtherUpToL(*this, eps, x, b, bList, bCount);
   transposedSolveL(x);
}

} // namespace tarven
