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

} // namespace tarven

#endif
