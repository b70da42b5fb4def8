// The steps that undo the merging of parallel rows and of parallel columns.

#include <cmath>

#include "foundation/compare.h"
#include "foundation/exceptions.h"
#include "presolve/post_steps.h"
#include "presolve/presolve_support.h"

namespace tarven
{

using namespace presolve_detail;

// ---------------------------------------------------------------------------
// DuplicateRowsPS
// ---------------------------------------------------------------------------

TvnMainSM::DuplicateRowsPS::DuplicateRowsPS(const TvnLPBase<double>& lp, int f, int lhsSourceRow,
                                            int rhsSourceRow, const GrowArray<int>& classRows,
                                            const GrowArray<double>& scale,
                                            const GrowArray<int>& permutation,
                                            const GrowArray<bool>& equationFlags,
                                            bool isLastClass, bool mergedIsEquality,
                                            bool isFirstClass)
   : PostStep("DuplicateRows", lp.columnCount(), lp.rowCount()), row(f),
     maxLhsRow(lhsSourceRow), minRhsRow(rhsSourceRow), maxSense(lp.sense() == SENSE_MAXIMIZE),
     isFirst(isFirstClass), isLast(isLastClass), isEquality(mergedIsEquality),
     colCount(lp.columnCount()), scales(classRows.size()), rowIndices(classRows), perm(permutation),
     eqFlags(equationFlags)
{
   if(eqFlags.size() < classRows.size())
      throw TvnInterfaceException("Simplifier: a duplicate-row step needs one equation flag per "
                                  "class row");
   for(int n = 0; n < classRows.size(); ++n)
   {
      const int k = classRows[n];
      scales.add(k, scale[f] / scale[k]);
   }
}

TvnMainSM::PostStep* TvnMainSM::DuplicateRowsPS::duplicate() const
{
   return new DuplicateRowsPS(*this);
}

/// Row f = K_k times row k for every row k of the class; f carried the
/// intersection of their scaled sides: its lhs from maxLhsRow (-1: its own),
/// its rhs from minRhsRow. The last step of a pass first expands the row
/// vectors by the pass's deletion permutation (perm[i] <= i, so going
/// downwards reads no overwritten place). Activities: s_k = s_f / K_k.
///
/// At most one row of the class stays nonbasic: the one whose side binds.
/// For f on its lhs (rhs) that is the lhs (rhs) source; for f FIXED the
/// dual's sign decides, minimization form: y_f > 0 binds the lhs, y_f < 0
/// the rhs (y_f = 0 counts as lhs). The binding row k takes the dual
/// y_k = K_k y_f and the status of its own side met (K_k < 0 exchanges lhs
/// and rhs); f then becomes basic with dual 0. When the binding side is f's
/// own, f keeps its dual; a FIXED f whose own sides differ takes the status
/// of the binding side instead. A basic f makes the whole class basic.
void TvnMainSM::DuplicateRowsPS::restoreSolution(DenseVector<double>&, DenseVector<double>& y,
                                                 DenseVector<double>& s, DenseVector<double>&,
                                                 int[], int rowStatus[]) const
{
   if(isLast)
   {
      for(int i = perm.size() - 1; i >= 0; --i)
      {
         const int p = perm[i];
         if(p >= 0)
         {
            s[i] = s[p];
            y[i] = y[p];
            rowStatus[i] = rowStatus[p];
         }
      }
   }

   const int f = row;
   for(int n = 0; n < scales.size(); ++n)
   {
      const int k = scales.index(n);
      if(k != f)
         s[k] = s[f] / scales.value(n);
   }

   const int statusF = rowStatus[f];
   if(statusF == BASIC)
   {
      for(int n = 0; n < scales.size(); ++n)
      {
         y[scales.index(n)] = 0.0;
         rowStatus[scales.index(n)] = BASIC;
      }
      return;
   }

   // The row whose side binds (-1: none but f), and which side of f it is.
   int binding = -1;
   bool lhsBinds = true;
   if(statusF == ON_LOWER)
      binding = maxLhsRow;
   else if(statusF == ON_UPPER)
   {
      binding = minRhsRow;
      lhsBinds = false;
   }
   else if(statusF == FIXED)
   {
      lhsBinds = y[f] >= 0.0;
      binding = lhsBinds ? maxLhsRow : minRhsRow;
      if(binding < 0 && !eqFlags[0])
         rowStatus[f] = lhsBinds ? ON_LOWER : ON_UPPER;
   }

   bool moved = false;
   for(int n = 0; n < scales.size(); ++n)
   {
      const int k = scales.index(n);
      if(k == f)
         continue;
      if(k == binding && !moved)
      {
         const double K = scales.value(n);
         const double P = K * scales.value(0);
         y[k] = y[f] * K;
         if(statusF == FIXED && eqFlags[n])
            rowStatus[k] = FIXED;
         else if(lhsBinds)
            rowStatus[k] = P > 0.0 ? ON_LOWER : ON_UPPER;
         else
            rowStatus[k] = P > 0.0 ? ON_UPPER : ON_LOWER;
         moved = true;
      }
      else
      {
         y[k] = 0.0;
         rowStatus[k] = BASIC;
      }
   }
   if(moved)
   {
      y[f] = 0.0;
      rowStatus[f] = BASIC;
   }
}

// ---------------------------------------------------------------------------
// DuplicateColsPS
// ---------------------------------------------------------------------------

TvnMainSM::DuplicateColsPS::DuplicateColsPS(const TvnLPBase<double>& lp, int L, int M, double N,
                                            const GrowArray<int>& permutation, bool opens,
                                            bool closes)
   : PostStep("DuplicateCols", lp.columnCount(), lp.rowCount()), col(L), keptCol(M),
     lowerL(lp.lowerBound(L)), upperL(lp.upperBound(L)), lowerM(lp.lowerBound(M)),
     upperM(lp.upperBound(M)), scale(N), opening(opens), closing(closes), perm(permutation)
{
}

TvnMainSM::PostStep* TvnMainSM::DuplicateColsPS::duplicate() const
{
   return new DuplicateColsPS(*this);
}

namespace
{

/// The status of a nonbasic part of a free merged column: FIXED, ON_LOWER or
/// ON_UPPER when a bound is 0 (|.| <= epsilon_zero), ZERO when the bounds
/// contain 0; otherwise the part cannot rest at 0 and `code` is thrown.
int freeColumnStatus(double lo, double up, const char* code)
{
   const bool lowerZero = std::fabs(lo) <= epsilon_zero;
   const bool upperZero = std::fabs(up) <= epsilon_zero;
   if(lowerZero && upperZero)
      return FIXED;
   if(lowerZero)
      return ON_LOWER;
   if(upperZero)
      return ON_UPPER;
   if(relativelyLessEqual(lo, 0.0, epsilon_zero) && relativelyGreaterEqual(up, 0.0, epsilon_zero))
      return ZERO;
   throw TvnInternalCodeException(code);
}

} // namespace

/// Column L = N column M was merged into M, whose value then stood for
/// x_M + N x_L within the merged bounds. A nonbasic merged column puts both
/// parts on the matching bounds; a basic one puts L on a bound (or M on one
/// and L basic) so that the sum keeps its value, trying the splits in a
/// fixed order and comparing relatively with epsilon_zero. r_L = N r_M in
/// every case, since column L and its objective are N times M's. The closing
/// record of a pass expands the column vectors by the deletion permutation.
void TvnMainSM::DuplicateColsPS::restoreSolution(DenseVector<double>& x, DenseVector<double>&,
                                                 DenseVector<double>&, DenseVector<double>& r,
                                                 int colStatus[], int[]) const
{
   if(opening)
      return;
   if(closing)
   {
      for(int i = perm.size() - 1; i >= 0; --i)
      {
         const int p = perm[i];
         if(p >= 0)
         {
            x[i] = x[p];
            r[i] = r[p];
            colStatus[i] = colStatus[p];
         }
      }
      return;
   }

   const int L = col;
   const int M = keptCol;
   const double N = scale;
   const bool fixedL = relativelyEqual(lowerL, upperL, epsilon_zero);
   const bool fixedM = relativelyEqual(lowerM, upperM, epsilon_zero);

   const auto lAtUpper = [&]() {
      x[L] = upperL;
      colStatus[L] = fixedL ? FIXED : ON_UPPER;
   };
   const auto lAtLower = [&]() {
      x[L] = lowerL;
      colStatus[L] = fixedL ? FIXED : ON_LOWER;
   };

   switch(colStatus[M])
   {
   case ON_UPPER:
      x[M] = upperM;
      if(N > 0.0)
         lAtUpper();
      else
         lAtLower();
      break;
   case ON_LOWER:
      x[M] = lowerM;
      if(N > 0.0)
         lAtLower();
      else
         lAtUpper();
      break;
   case FIXED:
      x[L] = lowerL;
      colStatus[L] = FIXED;
      break;
   case ZERO:
      colStatus[M] = freeColumnStatus(lowerM, upperM, "XMAISM05 This should never happen.");
      colStatus[L] = freeColumnStatus(lowerL, upperL, "XMAISM06 This should never happen.");
      x[L] = 0.0;
      break;
   case BASIC:
   {
      const double xk = x[M];
      const double e = std::fmax(std::fmax(std::fabs(xk), std::fabs(lowerM)), 1.0);
      double hLo = xk / e - lowerM / e;
      if(std::fabs(hLo) <= epsilon_zero)
         hLo = 0.0;
      const double d = std::fmax(std::fmax(std::fabs(xk), std::fabs(upperM)), 1.0);
      double hUp = xk / d - upperM / d;
      if(std::fabs(hUp) <= epsilon_zero)
         hUp = 0.0;

      const auto splitLUpper = [&]() {
         lAtUpper();
         x[M] -= x[L] * N;
      };
      const auto splitLLower = [&]() {
         lAtLower();
         x[M] -= x[L] * N;
      };
      const auto splitMUpper = [&]() {
         colStatus[M] = fixedM ? FIXED : ON_UPPER;
         x[M] = upperM;
         colStatus[L] = BASIC;
         x[L] = hUp * d / N;
      };
      const auto splitMLower = [&]() {
         colStatus[M] = fixedM ? FIXED : ON_LOWER;
         x[M] = lowerM;
         colStatus[L] = BASIC;
         x[L] = hLo * e / N;
      };
      const auto ge = [](double a, double b) {
         return relativelyGreaterEqual(a, b, epsilon_zero);
      };
      const bool finLowerL = !isMinusInfinite(lowerL);
      const bool finUpperL = !isPlusInfinite(upperL);
      const bool finLowerM = !isMinusInfinite(lowerM);
      const bool finUpperM = !isPlusInfinite(upperM);

      if(!finLowerL && !finUpperL && !finLowerM && !finUpperM)
      {
         colStatus[L] = ZERO;
         x[L] = 0.0;
      }
      else if(N > 0.0)
      {
         if(ge(xk, upperL * N + upperM))
            splitLUpper();
         else if(ge(xk, upperL * N + lowerM) && finUpperL)
            splitLUpper();
         else if(ge(xk, lowerL * N + upperM) && finUpperM)
            splitMUpper();
         else if(ge(xk, lowerL * N + lowerM) && finLowerL)
            splitLLower();
         else if(ge(xk, lowerL * N + lowerM) && finLowerM)
            splitMLower();
         else if(relativelyLess(xk, lowerL * N + lowerM, epsilon_zero))
            splitLLower();
         else
            throw TvnInternalCodeException("XMAISM08 This should never happen.");
      }
      else
      {
         if(ge(xk, lowerL * N + upperM))
            splitLLower();
         else if(ge(xk, lowerL * N + lowerM) && finLowerL)
            splitLLower();
         else if(ge(xk, upperL * N + upperM) && finUpperM)
            splitMUpper();
         else if(ge(xk, upperL * N + lowerM) && finUpperL)
            splitLUpper();
         else if(ge(xk, upperL * N + lowerM) && finLowerM)
            splitMLower();
         else if(relativelyLess(xk, upperL * N + lowerM, epsilon_zero))
            splitLUpper();
         else
            throw TvnInternalCodeException("XMAISM09 This should never happen.");
      }
      break;
   }
   default:
      break;
   }

   r[L] = r[M] * N;
}

} // namespace tarven
