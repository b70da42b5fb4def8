#ifndef TARVEN_LU_U_STAGE_KERNELS_H
#define TARVEN_LU_U_STAGE_KERNELS_H

// The stage steps of the right U solves, shared by their kernels.

#include <cmath>

#include "lu/clufactor.h"

namespace tarven
{

/// b_i - product, with an exact 0 replaced by the cancellation value so that
/// a listed place stays nonzero.
inline double subtractKeepingNonzero(double bi, double product)
{
   const double result = bi - product;
   return result != 0.0 ? result : CLUFactor::cancellationValue;
}

/// One stage of the heap kernels: x_c = b_r / pivot_r when |.| > eps, then
/// b -= x_c U_c with new places handed to push(row) when |x_c u| > eps.
/// Returns whether the stage gave a result.
template <typename Push>
inline bool heapStage(const CLUFactor& lu, int s, double* x, double* b, double eps, Push push)
{
   const int r = lu.rowAtStage[s];
   const double v = lu.inversePivots[r] * b[r];
   b[r] = 0.0;
   if(!(std::fabs(v) > eps))
      return false;
   const int c = lu.columnAtStage[s];
   x[c] = v;
   const int begin = lu.uColumnStart[c];
   const int end = begin + lu.uColumnLength[c];
   for(int e = begin; e < end; ++e)
   {
      const int i = lu.uColumnIndices[e];
      const double product = v * lu.uColumnValues[e];
      if(b[i] != 0.0)
         b[i] = subtractKeepingNonzero(b[i], product);
      else if(std::fabs(product) > eps)
      {
         b[i] = -product;
         push(i);
      }
   }
   return true;
}

/// Dense finish of the heap kernels: stages from `top` down to `bottom` in
/// order. A stage whose b_r is 0 gives nothing (its x_c is not above eps
/// and b_r stays 0), so it is passed over on one load.
inline int denseStagesDown(const CLUFactor& lu, int top, int bottom, double* x, int* xList,
                           int count, double* b, double eps)
{
   for(int t = top; t >= bottom; --t)
   {
      const int r = lu.rowAtStage[t];
      if(b[r] == 0.0)
         continue;
      const double v = lu.inversePivots[r] * b[r];
      b[r] = 0.0;
      if(std::fabs(v) > eps)
      {
         const int c = lu.columnAtStage[t];
         x[c] = v;
         if(xList != nullptr)
            xList[count++] = c;
         const int begin = lu.uColumnStart[c];
         const int end = begin + lu.uColumnLength[c];
         for(int e = begin; e < end; ++e)
            b[lu.uColumnIndices[e]] -= v * lu.uColumnValues[e];
      }
   }
   return count;
}

/// The pivot step of a dense finish at row r (column c) for a b_r = br that
/// may be 0: v := b_r / pivot and b_r := 0 when it is not; x_c := v and
/// true when |v| > eps.
inline bool densePivot(const CLUFactor& lu, int r, int c, double br, double* b, double eps,
                       double* x, double& v)
{
   if(br == 0.0)
      return false;
   v = lu.inversePivots[r] * br;
   b[r] = 0.0;
   if(!(std::fabs(v) > eps))
      return false;
   x[c] = v;
   return true;
}

/// denseStagesDown on two right-hand sides at once, from `top` down to stage
/// 0: x listed, y not. Each vector goes through the steps it would take
/// alone, in the same order; a stage where both give a result reads its
/// column of U once for both.
inline int denseStagesDownTwo(const CLUFactor& lu, int top, double* x, int* xList, int count,
                              double* b, double eps, double* y, double* b2, double eps2)
{
   for(int t = top; t >= 0; --t)
   {
      const int r = lu.rowAtStage[t];
      const double br = b[r];
      const double br2 = b2[r];
      if(br == 0.0 && br2 == 0.0)
         continue;
      const int c = lu.columnAtStage[t];
      double v = 0.0;
      double v2 = 0.0;
      const bool keep = densePivot(lu, r, c, br, b, eps, x, v);
      const bool keep2 = densePivot(lu, r, c, br2, b2, eps2, y, v2);
      if(keep)
         xList[count++] = c;
      if(!keep && !keep2)
         continue;
      const int begin = lu.uColumnStart[c];
      const int end = begin + lu.uColumnLength[c];
      if(keep && keep2)
      {
         for(int e = begin; e < end; ++e)
         {
            const int i = lu.uColumnIndices[e];
            const double u = lu.uColumnValues[e];
            b[i] -= v * u;
            b2[i] -= v2 * u;
         }
      }
      else
      {
         double* target = keep ? b : b2;
         const double value = keep ? v : v2;
         for(int e = begin; e < end; ++e)
            target[lu.uColumnIndices[e]] -= value * lu.uColumnValues[e];
      }
   }
   return count;
}

} // namespace tarven

#endif
