// Row reductions: activity bounds, implied column bounds, redundant sides,
// infeasible, free, empty, singleton and forcing rows.

#include <cmath>
#include <iomanip>

#include "presolve/main_sm.h"
#include "presolve/presolve_support.h"
#include "presolve/post_steps.h"

namespace tarven
{

using namespace presolve_detail;

/// The smallest and largest activity of a row over the column bounds: the
/// finite parts (lhsBnd, rhsBnd) and the numbers of infinite terms.
struct TvnMainSM::ActivityBounds
{
   double lhsBnd = 0.0;
   int lhsCnt = 0;
   double rhsBnd = 0.0;
   int rhsCnt = 0;
};

TvnMainSM::ActivityBounds TvnMainSM::activityBounds(const TvnLPBase<double>& lp,
                                                    const SparseVector<double>& row)
{
   ActivityBounds b;
   for(int k = 0; k < row.size(); ++k)
   {
      const double a = row.value(k);
      const int j = row.index(k);
      const double lo = lp.lowerBound(j);
      const double up = lp.upperBound(j);
      if(a > 0.0)
      {
         if(isMinusInfinite(lo))
            ++b.lhsCnt;
         else
            b.lhsBnd += a * lo;
         if(isPlusInfinite(up))
            ++b.rhsCnt;
         else
            b.rhsBnd += a * up;
      }
      else if(a < 0.0)
      {
         if(isMinusInfinite(lo))
            ++b.rhsCnt;
         else
            b.rhsBnd += a * lo;
         if(isPlusInfinite(up))
            ++b.lhsCnt;
         else
            b.lhsBnd += a * up;
      }
   }
   return b;
}

/// One sweep over the rows, last to first. For row i with activity bounds
/// [lhsBnd, rhsBnd] (finite parts, plus counts of infinite terms), in this
/// order:
/// - a column bound is dropped when the row and the other columns imply it
///   (within feastol relative);
/// - a side is dropped when the activity bounds imply it;
/// - crossed sides or activity bounds beyond a side (feastol relative)
///   prove the LP infeasible;
/// - free and empty rows are removed, singleton rows become column bounds,
///   and a forcing row (its extreme activity equals the opposite side)
///   fixes all its columns at the bounds that give that activity.
/// Returns OK or INFEASIBLE; sets again when a bound, side or row went.
SimplifyResult TvnMainSM::reduceRows(TvnLPBase<double>& lp, bool& again)
{
   SweepCounts counts;
   for(int i = lp.rowCount() - 1; i >= 0; --i)
   {
      const SparseVector<double>& row = lp.rowVector(i);
      double lhs = lp.leftSide(i);
      double rhs = lp.rightSide(i);
      ActivityBounds b = activityBounds(lp, row);

      if(!(b.lhsCnt > 1 && b.rhsCnt > 1))
         dropImpliedColumnBounds(lp, i, lhs, rhs, b, counts);
      dropRedundantSides(lp, i, lhs, rhs, b, counts);
      if(rowIsInfeasible(i, lhs, rhs, b))
         return SIMPLIFY_INFEASIBLE;

      const int length = row.size();
      if(isMinusInfinite(lhs) && isPlusInfinite(rhs))
         removeFreeRow(lp, i, counts);
      else if(length == 0)
      {
         TVN_MSG_INFO3(messageStream << "IMAISM21 row " << i << ": empty ->";);
         if(!removeEmptyRow(lp, i, lhs, rhs))
            return SIMPLIFY_INFEASIBLE;
         ++counts.rows;
      }
      else if(length == 1)
      {
         // A refusal (a zero coefficient with a violated side) leaves the row for later passes.
         convertRowSingleton(lp, row, i);
      }
      else
         removeForcingRow(lp, i, lhs, rhs, b, counts);
   }

   if(counts.colBounds + counts.rowBounds + counts.rows > 0)
   {
      again = true;
      removedRows += counts.rows;
      removedNonzeros += counts.nonzeros;
      removedRowBounds += counts.rowBounds;
      removedColBounds += counts.colBounds;
      keptColBounds += counts.colBoundsKept;
      keptRowBounds += counts.rowBoundsKept;
      TVN_MSG_INFO2(messageStream << "Simplifier (rows) removed " << counts.rows << " rows, "
                                  << counts.nonzeros << " non-zeros, " << counts.colBounds
                                  << " col bounds, " << counts.rowBounds << " row bounds; kept "
                                  << counts.colBoundsKept << " column bounds, "
                                  << counts.rowBoundsKept << " row bounds" << std::endl;);
   }
   return SIMPLIFY_OK;
}

/// Drops the column bounds of row i's columns that the row and the other
/// columns' bounds imply, keeping b current: per nonzero, the bound found
/// from the lhs (lo for a > 0, up for a < 0) and then the one from the rhs
/// (up for a > 0, lo for a < 0). With keepBounds a column keeps one of its
/// two finite bounds; the kept ones are counted.
void TvnMainSM::dropImpliedColumnBounds(TvnLPBase<double>& lp, int i, double lhs, double rhs,
                                        ActivityBounds& b, SweepCounts& counts)
{
   const SparseVector<double>& row = lp.rowVector(i);
   for(int k = 0; k < row.size(); ++k)
   {
      const double a = row.value(k);
      if(a == 0.0)
         continue;
      const int j = row.index(k);
      const bool fromLhs = lhsImpliesBound(lp, i, j, a, lhs, b);
      const bool fromRhs = rhsImpliesBound(lp, i, j, a, rhs, b);

      bool stop = false;
      if(fromLhs)
      {
         const double other = a > 0.0 ? lp.upperBound(j) : lp.lowerBound(j);
         const bool otherInfinite = a > 0.0 ? isPlusInfinite(other) : isMinusInfinite(other);
         if(otherInfinite || fromRhs || !keepBounds)
         {
            const double old = a > 0.0 ? lp.lowerBound(j) : lp.upperBound(j);
            if(a > 0.0)
               lp.setLower(j, -infinity);
            else
               lp.setUpper(j, infinity);
            ++b.lhsCnt;
            b.lhsBnd -= a * old;
            ++counts.colBounds;
         }
         else
         {
            ++counts.colBoundsKept;
            stop = true;
         }
      }
      if(fromRhs && !stop)
      {
         const double other = a > 0.0 ? lp.lowerBound(j) : lp.upperBound(j);
         const bool otherInfinite = a > 0.0 ? isMinusInfinite(other) : isPlusInfinite(other);
         if(otherInfinite || fromLhs || !keepBounds)
         {
            const double old = a > 0.0 ? lp.upperBound(j) : lp.lowerBound(j);
            if(a > 0.0)
               lp.setUpper(j, infinity);
            else
               lp.setLower(j, -infinity);
            ++b.rhsCnt;
            b.rhsBnd -= a * old;
            ++counts.colBounds;
         }
         else
            ++counts.colBoundsKept;
      }
   }
}

/// From the lhs: a x_j >= lhs - (largest activity of the other terms). True
/// when the bound this gives x_j (lower for a > 0, upper for a < 0) makes
/// its own bound on that side redundant.
bool TvnMainSM::lhsImpliesBound(const TvnLPBase<double>& lp, int i, int j, double a, double lhs,
                                const ActivityBounds& b) const
{
   const double lo = lp.lowerBound(j);
   const double up = lp.upperBound(j);
   // |lhs / rhsBnd| > epsilon_zero, written without the division by 0.
   if(isMinusInfinite(lhs) || b.rhsCnt > 1
      || !(std::fabs(relativeDifference(lhs, b.rhsBnd)) > feastol)
      || !(std::fabs(lhs) > epsilon_zero * std::fabs(b.rhsBnd))
      || !(a > 0.0 ? !isMinusInfinite(lo) : !isPlusInfinite(up)))
      return false;
   double w = cancelledDifference(lhs, b.rhsBnd, epsilon) / a;
   const double ownLargest = a > 0.0 ? up : lo; // x_j's term in rhsBnd
   if(b.rhsCnt == 0)
      w += ownLargest;
   else if(a > 0.0 ? !isPlusInfinite(up) : !isMinusInfinite(lo))
      w = a > 0.0 ? -infinity : infinity;
   w = snapToZero(w, epsilon);
   if(a > 0.0)
   {
      if(!(relativeDifference(w, lo) > -feastol))
         return false;
      TVN_MSG_INFO3(messageStream << "IMAISM13 row " << i << ": redundant lower bound on x" << j
                                  << " -> lower=" << w << " (" << lo << ")" << std::endl;);
      return true;
   }
   if(!relativelyLessEqual(w, up, feastol))
      return false;
   TVN_MSG_INFO3(messageStream << "IMAISM15 row " << i << ": redundant upper bound on x" << j
                               << " -> upper=" << w << " (" << up << ")" << std::endl;);
   return true;
}

/// From the rhs: a x_j <= rhs - (smallest activity of the other terms). True
/// when the bound this gives x_j (upper for a > 0, lower for a < 0) makes
/// its own bound on that side redundant.
bool TvnMainSM::rhsImpliesBound(const TvnLPBase<double>& lp, int i, int j, double a, double rhs,
                                const ActivityBounds& b) const
{
   const double lo = lp.lowerBound(j);
   const double up = lp.upperBound(j);
   if(isPlusInfinite(rhs) || b.lhsCnt > 1
      || !(std::fabs(relativeDifference(rhs, b.lhsBnd)) > feastol)
      || !(std::fabs(rhs) > epsilon_zero * std::fabs(b.lhsBnd))
      || !(a > 0.0 ? !isPlusInfinite(up) : !isMinusInfinite(lo)))
      return false;
   double w = cancelledDifference(rhs, b.lhsBnd, epsilon) / a;
   const double ownSmallest = a > 0.0 ? lo : up; // x_j's term in lhsBnd
   if(b.lhsCnt == 0)
      w += ownSmallest;
   else if(a > 0.0 ? !isMinusInfinite(lo) : !isPlusInfinite(up))
      w = a > 0.0 ? infinity : -infinity;
   w = snapToZero(w, epsilon);
   if(a > 0.0)
   {
      if(!(relativeDifference(w, up) <= feastol))
         return false;
      TVN_MSG_INFO3(messageStream << "IMAISM14 row " << i << ": redundant upper bound on x" << j
                                  << " -> upper=" << w << " (" << up << ")" << std::endl;);
      return true;
   }
   if(!relativelyGreaterEqual(w, lo, epsilon_zero))
      return false;
   TVN_MSG_INFO3(messageStream << "IMAISM16 row " << i << ": redundant lower bound on x" << j
                               << " -> lower=" << w << " (" << lo << ")" << std::endl;);
   return true;
}

/// Drops the sides of row i that its activity bounds imply (the lhs first);
/// with keepBounds a ranged row keeps one of them. lhs and rhs follow.
void TvnMainSM::dropRedundantSides(TvnLPBase<double>& lp, int i, double& lhs, double& rhs,
                                   const ActivityBounds& b, SweepCounts& counts)
{
   const bool lhsRedundant = !isMinusInfinite(lhs) && b.lhsCnt == 0
                             && relativeDifference(b.lhsBnd, lhs) > -feastol;
   if(lhsRedundant)
      TVN_MSG_INFO3(messageStream << "IMAISM17 row " << i << ": redundant lhs -> lhsBnd="
                                  << b.lhsBnd << " lhs=" << lhs << std::endl;);
   const bool rhsRedundant = !isPlusInfinite(rhs) && b.rhsCnt == 0
                             && relativeDifference(b.rhsBnd, rhs) <= feastol;
   if(rhsRedundant)
      TVN_MSG_INFO3(messageStream << "IMAISM18 row " << i << ": redundant rhs -> rhsBnd="
                                  << b.rhsBnd << " rhs=" << rhs << std::endl;);
   bool lookAtRhs = true;
   if(lhsRedundant)
   {
      if(isPlusInfinite(rhs) || rhsRedundant || !keepBounds)
      {
         lhs = -infinity;
         lp.setLeftSide(i, lhs);
         ++counts.rowBounds;
      }
      else
      {
         ++counts.rowBoundsKept;
         lookAtRhs = false;
      }
   }
   if(rhsRedundant && lookAtRhs)
   {
      if(isMinusInfinite(lhs) || lhsRedundant || !keepBounds)
      {
         rhs = infinity;
         lp.setRightSide(i, rhs);
         ++counts.rowBounds;
      }
      else
         ++counts.rowBoundsKept;
   }
}

/// Crossed sides, or activity bounds beyond a side (feastol relative).
bool TvnMainSM::rowIsInfeasible(int i, double lhs, double rhs, const ActivityBounds& b) const
{
   if(relativeDifference(rhs, lhs) <= -feastol
      || (b.rhsCnt == 0 && relativeDifference(b.rhsBnd, lhs) <= -feastol)
      || (b.lhsCnt == 0 && relativeDifference(b.lhsBnd, rhs) > feastol))
   {
      TVN_MSG_INFO3(messageStream << std::setprecision(20) << "IMAISM19 row " << i
                                  << ": infeasible -> lhs=" << lhs << " rhs=" << rhs
                                  << " lhsBnd=" << b.lhsBnd << " rhsBnd=" << b.rhsBnd
                                  << std::endl;);
      return true;
   }
   return false;
}

/// A row without finite sides constrains nothing and goes.
void TvnMainSM::removeFreeRow(TvnLPBase<double>& lp, int i, SweepCounts& counts)
{
   TVN_MSG_INFO3(messageStream << "IMAISM20 row " << i << ": unconstrained -> removed"
                               << std::endl;);
   recordStep(new FreeConstraintPS(lp, i));
   ++counts.rows;
   counts.nonzeros += lp.rowVector(i).size();
   lp.deleteRow(i);
   ++statistics[STAT_FREE_ROWS];
}

/// A forcing row (its largest activity equals the lhs, or its smallest the
/// rhs) fixes every column at the bound that gives that activity and goes;
/// any other row stays.
void TvnMainSM::removeForcingRow(TvnLPBase<double>& lp, int i, double lhs, double rhs,
                                 const ActivityBounds& b, SweepCounts& counts)
{
   const bool forceOnLhs = b.rhsCnt == 0 && relativelyEqual(b.rhsBnd, lhs, feastol);
   const bool forceOnRhs = !forceOnLhs && b.lhsCnt == 0 && relativelyEqual(b.lhsBnd, rhs, feastol);
   if(!forceOnLhs && !forceOnRhs)
      return;
   if(forceOnLhs)
      TVN_MSG_INFO3(messageStream << "IMAISM24 row " << i << ": forcing constraint fix on lhs ->"
                                  << " lhs=" << lhs << " rhsBnd=" << b.rhsBnd << std::endl;);
   else
      TVN_MSG_INFO3(messageStream << "IMAISM26 row " << i << ": forcing constraint fix on rhs ->"
                                  << " rhs=" << rhs << " lhsBnd=" << b.lhsBnd << std::endl;);
   const SparseVector<double>& row = lp.rowVector(i);
   const int length = row.size();
   GrowArray<bool> fixedHere(length);
   GrowArray<double> oldLowers(length);
   GrowArray<double> oldUppers(length);
   for(int k = 0; k < length; ++k)
   {
      const double a = row.value(k);
      const int j = row.index(k);
      const double lo = lp.lowerBound(j);
      const double up = lp.upperBound(j);
      fixedHere[k] = !relativelyEqual(up, lo, epsilon);
      oldLowers[k] = lo;
      oldUppers[k] = up;
      // The activity is at its largest (lhs forces) or smallest (rhs forces).
      if((a > 0.0) == forceOnLhs)
         lp.setLower(j, up);
      else
         lp.setUpper(j, lo);
   }
   recordStep(new ForceConstraintPS(lp, i, forceOnLhs, fixedHere, oldLowers, oldUppers));
   ++counts.rows;
   counts.nonzeros += length;
   lp.deleteRow(i);
   ++statistics[STAT_FORCING_ROWS];
}

} // namespace tarven
