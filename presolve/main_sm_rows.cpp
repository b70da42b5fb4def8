// Row reductions: activity bounds, implied column bounds, redundant sides,
// infeasible, free, empty, singleton and forcing rows.

#include <cmath>
#include <iomanip>

#include "presolve/main_sm.h"
#include "presolve/main_sm_support.h"
#include "presolve/post_steps.h"

namespace tarven
{

using namespace presolve_detail;

namespace
{

/// The smallest and largest activity of a row over the column bounds: the
/// finite parts (lhsBnd, rhsBnd) and the numbers of infinite terms.
struct ActivityBounds
{
   double lhsBnd = 0.0;
   int lhsCnt = 0;
   double rhsBnd = 0.0;
   int rhsCnt = 0;
};

ActivityBounds activityBounds(const TvnLPBase<double>& lp, const SparseVector<double>& row)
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

} // namespace

/// One sweep over the rows, last to first. For row i with activity bounds
/// [lhsBnd, rhsBnd] (finite parts, plus counts of infinite terms):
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
   int rowsRemoved = 0;
   int nonzerosRemoved = 0;
   int colBoundsRemoved = 0;
   int rowBoundsRemoved = 0;
   int colBoundsKept = 0;
   int rowBoundsKept = 0;

   for(int i = lp.rowCount() - 1; i >= 0; --i)
   {
      const SparseVector<double>& row = lp.rowVector(i);
      double lhs = lp.leftSide(i);
      double rhs = lp.rightSide(i);
      ActivityBounds b = activityBounds(lp, row);

      // Redundant column bounds.
      if(!(b.lhsCnt > 1 && b.rhsCnt > 1))
      {
         for(int k = 0; k < row.size(); ++k)
         {
            const double a = row.value(k);
            if(a == 0.0)
               continue;
            const int j = row.index(k);
            const double lo = lp.lowerBound(j);
            const double up = lp.upperBound(j);
            bool fromLhs = false; // the bound found from the lhs is redundant
            bool fromRhs = false;

            // |lhs / rhsBnd| > epsilon_zero, written without the division by 0.
            // From the lhs: a x_j >= lhs - (largest activity of the other terms).
            if(!isMinusInfinite(lhs) && b.rhsCnt <= 1
               && std::fabs(relativeDifference(lhs, b.rhsBnd)) > feastol
               && std::fabs(lhs) > epsilon_zero * std::fabs(b.rhsBnd)
               && (a > 0.0 ? !isMinusInfinite(lo) : !isPlusInfinite(up)))
            {
               double w = cancelledDifference(lhs, b.rhsBnd, epsilon) / a;
               const double ownLargest = a > 0.0 ? up : lo; // x_j's term in rhsBnd
               if(b.rhsCnt == 0)
                  w += ownLargest;
               else if(a > 0.0 ? !isPlusInfinite(up) : !isMinusInfinite(lo))
                  w = a > 0.0 ? -infinity : infinity;
               w = snapToZero(w, epsilon);
               if(a > 0.0)
               {
                  if(relativeDifference(w, lo) > -feastol)
                  {
                     fromLhs = true;
                     TVN_MSG_INFO3(messageStream << "IMAISM13 row " << i
                                                 << ": redundant lower bound on x" << j
                                                 << " -> lower=" << w << " (" << lo << ")"
                                                 << std::endl;);
                  }
               }
               else if(relativelyLessEqual(w, up, feastol))
               {
                  fromLhs = true;
                  TVN_MSG_INFO3(messageStream << "IMAISM15 row " << i
                                              << ": redundant upper bound on x" << j
                                              << " -> upper=" << w << " (" << up << ")"
                                              << std::endl;);
               }
            }

            // From the rhs: a x_j <= rhs - (smallest activity of the other terms).
            if(!isPlusInfinite(rhs) && b.lhsCnt <= 1
               && std::fabs(relativeDifference(rhs, b.lhsBnd)) > feastol
               && std::fabs(rhs) > epsilon_zero * std::fabs(b.lhsBnd)
               && (a > 0.0 ? !isPlusInfinite(up) : !isMinusInfinite(lo)))
            {
               double w = cancelledDifference(rhs, b.lhsBnd, epsilon) / a;
               const double ownSmallest = a > 0.0 ? lo : up; // x_j's term in lhsBnd
               if(b.lhsCnt == 0)
                  w += ownSmallest;
               else if(a > 0.0 ? !isMinusInfinite(lo) : !isPlusInfinite(up))
                  w = a > 0.0 ? infinity : -infinity;
               w = snapToZero(w, epsilon);
               if(a > 0.0)
               {
                  if(relativeDifference(w, up) <= feastol)
                  {
                     fromRhs = true;
                     TVN_MSG_INFO3(messageStream << "IMAISM14 row " << i
                                                 << ": redundant upper bound on x" << j
                                                 << " -> upper=" << w << " (" << up << ")"
                                                 << std::endl;);
                  }
               }
               else if(relativelyGreaterEqual(w, lo, epsilon_zero))
               {
                  fromRhs = true;
                  TVN_MSG_INFO3(messageStream << "IMAISM16 row " << i
                                              << ": redundant lower bound on x" << j
                                              << " -> lower=" << w << " (" << lo << ")"
                                              << std::endl;);
               }
            }

            // Drop the bound from the lhs (lo for a > 0, up for a < 0), then the
            // one from the rhs (up for a > 0, lo for a < 0).
            bool stop = false;
            if(fromLhs)
            {
               const double other = a > 0.0 ? lp.upperBound(j) : lp.lowerBound(j);
               const bool otherInfinite = a > 0.0 ? isPlusInfinite(other) : isMinusInfinite(other);
               if(otherInfinite || fromRhs || !keepBounds)
               {
                  if(a > 0.0)
                  {
                     const double oldLo = lp.lowerBound(j);
                     lp.setLower(j, -infinity);
                     ++b.lhsCnt;
                     b.lhsBnd -= a * oldLo;
                  }
                  else
                  {
                     const double oldUp = lp.upperBound(j);
                     lp.setUpper(j, infinity);
                     ++b.lhsCnt;
                     b.lhsBnd -= a * oldUp;
                  }
                  ++colBoundsRemoved;
               }
               else
               {
                  ++colBoundsKept;
                  stop = true;
               }
            }
            if(fromRhs && !stop)
            {
               const double other = a > 0.0 ? lp.lowerBound(j) : lp.upperBound(j);
               const bool otherInfinite = a > 0.0 ? isMinusInfinite(other) : isPlusInfinite(other);
               if(otherInfinite || fromLhs || !keepBounds)
               {
                  if(a > 0.0)
                  {
                     const double oldUp = lp.upperBound(j);
                     lp.setUpper(j, infinity);
                     ++b.rhsCnt;
                     b.rhsBnd -= a * oldUp;
                  }
                  else
                  {
                     const double oldLo = lp.lowerBound(j);
                     lp.setLower(j, -infinity);
                     ++b.rhsCnt;
                     b.rhsBnd -= a * oldLo;
                  }
                  ++colBoundsRemoved;
               }
               else
                  ++colBoundsKept;
            }
         }
      }

      // Redundant sides.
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
            ++rowBoundsRemoved;
         }
         else
         {
            ++rowBoundsKept;
            lookAtRhs = false;
         }
      }
      if(rhsRedundant && lookAtRhs)
      {
         if(isMinusInfinite(lhs) || lhsRedundant || !keepBounds)
         {
            rhs = infinity;
            lp.setRightSide(i, rhs);
            ++rowBoundsRemoved;
         }
         else
            ++rowBoundsKept;
      }

      // Infeasibility.
      if(relativeDifference(rhs, lhs) <= -feastol
         || (b.rhsCnt == 0 && relativeDifference(b.rhsBnd, lhs) <= -feastol)
         || (b.lhsCnt == 0 && relativeDifference(b.lhsBnd, rhs) > feastol))
      {
         TVN_MSG_INFO3(messageStream << std::setprecision(20) << "IMAISM19 row " << i
                                     << ": infeasible -> lhs=" << lhs << " rhs=" << rhs
                                     << " lhsBnd=" << b.lhsBnd << " rhsBnd=" << b.rhsBnd
                                     << std::endl;);
         return SIMPLIFY_INFEASIBLE;
      }

      const int length = row.size();
      if(isMinusInfinite(lhs) && isPlusInfinite(rhs))
      {
         TVN_MSG_INFO3(messageStream << "IMAISM20 row " << i << ": unconstrained -> removed"
                                     << std::endl;);
         recordStep(new FreeConstraintPS(lp, i));
         ++rowsRemoved;
         nonzerosRemoved += length;
         lp.deleteRow(i);
         ++statistics[1];
      }
      else if(length == 0)
      {
         TVN_MSG_INFO3(messageStream << "IMAISM21 row " << i << ": empty ->";);
         if(!removeEmptyRow(lp, i, lhs, rhs))
            return SIMPLIFY_INFEASIBLE;
         ++rowsRemoved;
      }
      else if(length == 1)
      {
         // A refusal (a zero coefficient with a violated side) leaves the row for later passes.
         convertRowSingleton(lp, row, i);
      }
      else
      {
         const bool forceOnLhs = b.rhsCnt == 0 && relativelyEqual(b.rhsBnd, lhs, feastol);
         const bool forceOnRhs =
            !forceOnLhs && b.lhsCnt == 0 && relativelyEqual(b.lhsBnd, rhs, feastol);
         if(forceOnLhs || forceOnRhs)
         {
            if(forceOnLhs)
               TVN_MSG_INFO3(messageStream << "IMAISM24 row " << i
                                           << ": forcing constraint fix on lhs ->"
                                           << " lhs=" << lhs << " rhsBnd=" << b.rhsBnd
                                           << std::endl;);
            else
               TVN_MSG_INFO3(messageStream << "IMAISM26 row " << i
                                           << ": forcing constraint fix on rhs ->"
                                           << " rhs=" << rhs << " lhsBnd=" << b.lhsBnd
                                           << std::endl;);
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
            ++rowsRemoved;
            nonzerosRemoved += length;
            lp.deleteRow(i);
            ++statistics[3];
         }
      }
   }

   if(colBoundsRemoved + rowBoundsRemoved + rowsRemoved > 0)
   {
      again = true;
      removedRows += rowsRemoved;
      removedNonzeros += nonzerosRemoved;
      removedRowBounds += rowBoundsRemoved;
      removedColBounds += colBoundsRemoved;
      keptColBounds += colBoundsKept;
      keptRowBounds += rowBoundsKept;
      TVN_MSG_INFO2(messageStream << "Simplifier (rows) removed " << rowsRemoved << " rows, "
                                  << nonzerosRemoved << " non-zeros, " << colBoundsRemoved
                                  << " col bounds, " << rowBoundsRemoved << " row bounds; kept "
                                  << colBoundsKept << " column bounds, " << rowBoundsKept
                                  << " row bounds" << std::endl;);
   }
   return SIMPLIFY_OK;
}

} // namespace tarven
