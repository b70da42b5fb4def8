// Column reductions: crossed bounds, empty, unconstrained, fixed and
// singleton columns, doubleton equations.

#include <cmath>

#include "foundation/exceptions.h"
#include "foundation/sorting.h"
#include "presolve/main_sm.h"
#include "presolve/main_sm_support.h"
#include "presolve/post_steps.h"

namespace tarven
{

using namespace presolve_detail;

namespace
{

struct ByRowIndex
{
   int operator()(const Nonzero<double>& a, const Nonzero<double>& b) const
   {
      return a.index - b.index;
   }
};

/// Column j counts as fixed when its bounds are within feastol of each
/// other in absolute terms (the solver's tolerance is absolute too), or
/// cross by less than the relative infeasibility test lets pass: it is then
/// substituted at its lower bound.
bool isFixedColumn(double lo, double up, double feastol)
{
   return up - lo <= feastol;
}

} // namespace

/// One sweep over the columns, last to first:
/// - crossed bounds (feastol relative) prove infeasibility;
/// - empty columns are fixed at their preferred bound;
/// - a column with objective that no row limits in its improving direction
///   is fixed at that bound (or yields an improving ray);
/// - a column without objective that no row limits in one infinite direction
///   is removed with all its rows;
/// - fixed columns (|up - lo| <= feastol) are substituted;
/// - singleton columns without objective widen their row's sides; a
///   singleton column in a doubleton equation hands its bounds to the other
///   column and becomes free; a free singleton column is removed with its row
///   and its objective carried onto the row's other columns.
/// Returns OK, INFEASIBLE, or the answer to an improving ray.
SimplifyResult TvnMainSM::reduceColumns(TvnLPBase<double>& lp, bool& again)
{
   int rowsRemoved = 0;
   int colsRemoved = 0;
   int nonzerosRemoved = 0;
   int colBoundsRemoved = 0;

   for(int j = lp.columnCount() - 1; j >= 0; --j)
   {
      double lo = lp.lowerBound(j);
      double up = lp.upperBound(j);
      const double c = lp.storedObjective(j);
      const SparseVector<double>& col = lp.columnVector(j);
      const int n = col.size();

      if(relativelyGreater(lo, up, feastol))
      {
         TVN_MSG_INFO3(messageStream << "IMAISM29 col " << j << ": infeasible bounds on x" << j
                                     << " -> lower=" << lo << " upper=" << up << std::endl;);
         return SIMPLIFY_INFEASIBLE;
      }

      if(n == 0)
      {
         TVN_MSG_INFO3(messageStream << "IMAISM30 col " << j << ": empty -> maxObj=" << c
                                     << " lower=" << lo << " upper=" << up;);
         if(!fixEmptyColumn(lp, j))
         {
            TVN_MSG_INFO3(messageStream << " unbounded" << std::endl;);
            return improvingRayResult(lp);
         }
         lp.deleteColumn(j);
         ++colsRemoved;
         ++statistics[4];
         continue;
      }

      if(!isFixedColumn(lo, up, feastol))
      {
         bool upFree = true;
         bool downFree = true;
         for(int k = 0; k < n && (upFree || downFree); ++k)
         {
            const double a = col.value(k);
            const int i = col.index(k);
            const bool hasRhs = !isPlusInfinite(lp.rightSide(i));
            const bool hasLhs = !isMinusInfinite(lp.leftSide(i));
            if(a > 0.0)
            {
               upFree = upFree && !hasRhs;
               downFree = downFree && !hasLhs;
            }
            else if(a < 0.0)
            {
               upFree = upFree && !hasLhs;
               downFree = downFree && !hasRhs;
            }
         }

         if(c > epsilon && upFree)
         {
            TVN_MSG_INFO3(messageStream << "IMAISM32 col " << j << ": x" << j
                                        << " unconstrained above ->";);
            if(isPlusInfinite(up))
            {
               TVN_MSG_INFO3(messageStream << " unbounded" << std::endl;);
               return improvingRayResult(lp);
            }
            TVN_MSG_INFO3(messageStream << " fixed at upper=" << up << std::endl;);
            recordStep(new FixBoundsPS(lp, j, up));
            lp.setLower(j, up);
         }
         else if(c < -epsilon && downFree)
         {
            TVN_MSG_INFO3(messageStream << "IMAISM33 col " << j << ": x" << j
                                        << " unconstrained below ->";);
            if(isMinusInfinite(lo))
            {
               TVN_MSG_INFO3(messageStream << " unbounded" << std::endl;);
               return improvingRayResult(lp);
            }
            TVN_MSG_INFO3(messageStream << " fixed at lower=" << lo << std::endl;);
            recordStep(new FixBoundsPS(lp, j, lo));
            lp.setUpper(j, lo);
         }
         else if(std::fabs(c) <= epsilon)
         {
            const bool belowCase = downFree && isMinusInfinite(lo);
            const bool aboveCase = upFree && isPlusInfinite(up);
            if(belowCase || aboveCase)
            {
               TVN_MSG_INFO3(messageStream << "IMAISM34 col " << j << ": x" << j
                                           << " unconstrained "
                                           << (belowCase ? "below" : "above")
                                           << " with zero objective (" << c << ")"
                                           << std::endl;);
               OwnedSparseVector<double> sorted(col);
               ByRowIndex byRow;
               quickSortRange(sorted.elementData(), sorted.size(), byRow);
               recordStep(new FreeZeroObjVariablePS(lp, j, belowCase, sorted));
               rowsRemoved += sorted.size();
               for(int k = sorted.size() - 1; k >= 0; --k)
               {
                  const int i = sorted.index(k);
                  nonzerosRemoved += lp.rowVector(i).size();
                  lp.deleteRow(i);
               }
               lp.deleteColumn(j);
               ++colsRemoved;
               ++statistics[6];
               continue;
            }
         }
      }

      lo = lp.lowerBound(j);
      up = lp.upperBound(j);
      if(isFixedColumn(lo, up, feastol))
      {
         TVN_MSG_INFO3(messageStream << "IMAISM36 col " << j << ": x" << j << " fixed -> lower="
                                     << lo << " upper=" << up << std::endl;);
         substituteFixedColumn(lp, j, true);
         ++colsRemoved;
         nonzerosRemoved += n;
         lp.deleteColumn(j);
         ++statistics[5];
         continue;
      }

      if(n != 1)
         continue;

      const double a = col.value(0);
      const int r = col.index(0);
      const double lhs = lp.leftSide(r);
      const double rhs = lp.rightSide(r);

      if(std::fabs(c) <= epsilon)
      {
         TVN_MSG_INFO3(messageStream << "IMAISM37 col " << j << ": singleton in row " << r
                                     << " with zero objective";);
         double newLhs = -infinity;
         double newRhs = infinity;
         if(a > epsilon)
         {
            if(!isMinusInfinite(lhs) && !isPlusInfinite(up))
               newLhs = lhs - a * up;
            if(!isPlusInfinite(rhs) && !isMinusInfinite(lo))
               newRhs = rhs - a * lo;
         }
         else if(a < -epsilon)
         {
            if(!isMinusInfinite(lhs) && !isMinusInfinite(lo))
               newLhs = lhs - a * lo;
            if(!isPlusInfinite(rhs) && !isPlusInfinite(up))
               newRhs = rhs - a * up;
         }
         else
         {
            newLhs = lhs;
            newRhs = rhs;
         }
         newLhs = snapToZero(newLhs, epsilon);
         newRhs = snapToZero(newRhs, epsilon);
         TVN_MSG_INFO3(messageStream << " removed -> lhs=" << newLhs << " (" << lhs << ") rhs="
                                     << newRhs << " (" << rhs << ")" << std::endl;);
         recordStep(new ZeroObjColSingletonPS(lp, *this, j, r));
         lp.setSides(r, newLhs, newRhs);
         ++colsRemoved;
         ++nonzerosRemoved;
         lp.deleteColumn(j);
         ++statistics[7];
         if(isMinusInfinite(lp.leftSide(r)) && isPlusInfinite(lp.rightSide(r)))
         {
            recordStep(new FreeConstraintPS(lp, r));
            ++rowsRemoved;
            nonzerosRemoved += lp.rowVector(r).size();
            lp.deleteRow(r);
            ++statistics[1];
         }
         continue;
      }

      if(relativelyEqual(lhs, rhs, feastol) && lp.rowVector(r).size() == 2
         && (!isMinusInfinite(lo) || !isPlusInfinite(up)))
      {
         TVN_MSG_INFO3(messageStream << "IMAISM38 col " << j << ": singleton in row " << r
                                     << " with doubleton equation ->";);
         const SparseVector<double>& row = lp.rowVector(r);
         int k;
         double b;
         if(row.index(0) == j)
         {
            k = row.index(1);
            b = row.value(1);
         }
         else if(row.index(1) == j)
         {
            k = row.index(0);
            b = row.value(0);
         }
         else
            throw TvnInternalCodeException("XMAISM11 This should never happen.");

         // a x_j + b x_k = lhs: x_k = (lhs - a x_j) / b at each bound of x_j.
         const double fromUp = cancelledDifference(lhs, a * up, epsilon) / b;
         const double fromLo = cancelledDifference(lhs, a * lo, epsilon) / b;
         double newLower;
         double newUpper;
         // Same signs: x_k falls as x_j rises. The signs decide, never a.b
         // against epsilon (two valid entries may have a tiny product).
         if((a > 0.0) == (b > 0.0))
         {
            newLower = isPlusInfinite(up) ? -infinity : fromUp;
            newUpper = isMinusInfinite(lo) ? infinity : fromLo;
         }
         else
         {
            newLower = isMinusInfinite(lo) ? -infinity : fromLo;
            newUpper = isPlusInfinite(up) ? infinity : fromUp;
         }

         const double oldLoK = lp.lowerBound(k);
         const double oldUpK = lp.upperBound(k);
         if(relativelyGreater(newLower, oldLoK, epsilon))
            lp.setLower(k, newLower);
         if(relativelyLess(newUpper, oldUpK, epsilon))
            lp.setUpper(k, newUpper);
         const double loK = lp.lowerBound(k);
         const double upK = lp.upperBound(k);
         TVN_MSG_INFO3(messageStream << " made free, bounds on x" << k << ": lower=" << loK
                                     << " (" << oldLoK << ") upper=" << upK << " (" << oldUpK
                                     << ")" << std::endl;);
         if(relativelyGreater(loK, upK, feastol))
         {
            TVN_MSG_INFO3(messageStream << "new bounds are infeasible" << std::endl;);
            return SIMPLIFY_INFEASIBLE;
         }
         recordStep(new DoubletonEquationPS(lp, j, k, r, oldLoK, oldUpK));
         colBoundsRemoved += (!isMinusInfinite(lo) && !isPlusInfinite(up)) ? 2 : 1;
         lp.setBounds(j, -infinity, infinity);
         ++statistics[8];
         lo = -infinity;
         up = infinity;
      }

      if(isMinusInfinite(lo) && isPlusInfinite(up))
      {
         double side;
         if(relativelyNotEqual(lhs, rhs, feastol))
         {
            TVN_MSG_INFO3(messageStream << "IMAISM40 col " << j
                                        << ": free singleton in inequality constraint"
                                        << std::endl;);
            if(isMinusInfinite(lhs) && isPlusInfinite(rhs))
               continue;
         }
         if(lhs == rhs)
            side = lhs;
         else
         {
            // The side the row's activity takes is the one its dual binds:
            // the dual is q = c / a, so q > 0 needs the rhs, q < 0 the lhs.
            // This holds for near-equations accepted within feastol too.
            const double q = c / a;
            if(q > epsilon)
            {
               if(isPlusInfinite(rhs))
               {
                  TVN_MSG_INFO3(messageStream << " -> problem unbounded" << std::endl;);
                  return improvingRayResult(lp);
               }
               side = rhs;
            }
            else if(q < -epsilon)
            {
               if(isMinusInfinite(lhs))
               {
                  TVN_MSG_INFO3(messageStream << " -> problem unbounded" << std::endl;);
                  return improvingRayResult(lp);
               }
               side = lhs;
            }
            else if(!isMinusInfinite(lhs))
               side = lhs;
            else if(!isPlusInfinite(rhs))
               side = rhs;
            else
               throw TvnInternalCodeException("XMAISM13 This should never happen.");
         }

         recordStep(new FreeColSingletonPS(lp, *this, j, r, side));
         TVN_MSG_INFO3(messageStream << "IMAISM41 col " << j << ": free singleton removed"
                                     << std::endl;);
         const double cj = lp.objective(j);
         const SparseVector<double>& row = lp.rowVector(r);
         for(int k = 0; k < row.size(); ++k)
         {
            const int m = row.index(k);
            if(m != j)
               lp.setObjective(m, lp.objective(m) - cj * row.value(k) / a);
         }
         ++rowsRemoved;
         ++colsRemoved;
         nonzerosRemoved += row.size();
         lp.deleteRow(r);
         lp.deleteColumn(j);
         ++statistics[9];
      }
   }

   if(rowsRemoved + colsRemoved > 0)
   {
      again = true;
      removedRows += rowsRemoved;
      removedColumns += colsRemoved;
      removedNonzeros += nonzerosRemoved;
      removedColBounds += colBoundsRemoved;
      TVN_MSG_INFO2(messageStream << "Simplifier (columns) removed " << rowsRemoved << " rows, "
                                  << colsRemoved << " cols, " << nonzerosRemoved
                                  << " non-zeros, " << colBoundsRemoved << " col bounds"
                                  << std::endl;);
   }
   return SIMPLIFY_OK;
}

} // namespace tarven
