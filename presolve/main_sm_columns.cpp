// Column reductions: crossed bounds, empty, unconstrained, fixed and
// singleton columns, doubleton equations.

#include <cmath>

#include "foundation/exceptions.h"
#include "foundation/sorting.h"
#include "presolve/main_sm.h"
#include "presolve/presolve_support.h"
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

/// Column j's directions that no row limits: up-free when no row with a
/// finite side bounds a rise of x_j, down-free likewise for a fall.
void unlimitedDirections(const TvnLPBase<double>& lp, const SparseVector<double>& col,
                         bool& upFree, bool& downFree)
{
   upFree = true;
   downFree = true;
   for(int k = 0; k < col.size() && (upFree || downFree); ++k)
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
}

/// The other column k of doubleton row `row` that holds column j, and its
/// coefficient b.
void otherOfDoubleton(const SparseVector<double>& row, int j, int& k, double& b)
{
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
}

} // namespace

/// One sweep over the columns, last to first; each column meets the steps
/// below in this order until one finishes it:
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
   SweepCounts counts;
   for(int j = lp.columnCount() - 1; j >= 0; --j)
   {
      SweepStep step = rejectCrossedBounds(lp, j);
      if(step == SweepStep::PASSED)
         step = removeEmptyColumn(lp, j, counts);
      if(step == SweepStep::PASSED)
         step = fixUnconstrainedColumn(lp, j);
      if(step == SweepStep::PASSED)
         step = removeFreeZeroObjColumn(lp, j, counts);
      if(step == SweepStep::PASSED)
         step = removeFixedColumn(lp, j, counts);
      if(step == SweepStep::PASSED)
         step = removeZeroObjSingleton(lp, j, counts);
      if(step == SweepStep::PASSED)
         step = freeByDoubletonEquation(lp, j, counts);
      if(step == SweepStep::PASSED)
         step = removeFreeSingleton(lp, j, counts);
      if(step == SweepStep::INFEASIBLE)
         return SIMPLIFY_INFEASIBLE;
      if(step == SweepStep::RAY)
         return improvingRayResult(lp);
   }

   if(counts.rows + counts.columns > 0)
   {
      again = true;
      removedRows += counts.rows;
      removedColumns += counts.columns;
      removedNonzeros += counts.nonzeros;
      removedColBounds += counts.colBounds;
      TVN_MSG_INFO2(messageStream << "Simplifier (columns) removed " << counts.rows << " rows, "
                                  << counts.columns << " cols, " << counts.nonzeros
                                  << " non-zeros, " << counts.colBounds << " col bounds"
                                  << std::endl;);
   }
   return SIMPLIFY_OK;
}

/// Crossed bounds (by more than feastol relative) make the LP infeasible.
TvnMainSM::SweepStep TvnMainSM::rejectCrossedBounds(const TvnLPBase<double>& lp, int j) const
{
   const double lo = lp.lowerBound(j);
   const double up = lp.upperBound(j);
   if(!relativelyGreater(lo, up, feastol))
      return SweepStep::PASSED;
   TVN_MSG_INFO3(messageStream << "IMAISM29 col " << j << ": infeasible bounds on x" << j
                               << " -> lower=" << lo << " upper=" << up << std::endl;);
   return SweepStep::INFEASIBLE;
}

/// An empty column is fixed at its preferred bound and removed.
TvnMainSM::SweepStep TvnMainSM::removeEmptyColumn(TvnLPBase<double>& lp, int j,
                                                  SweepCounts& counts)
{
   if(lp.columnVector(j).size() != 0)
      return SweepStep::PASSED;
   TVN_MSG_INFO3(messageStream << "IMAISM30 col " << j << ": empty -> maxObj="
                               << lp.storedObjective(j) << " lower=" << lp.lowerBound(j)
                               << " upper=" << lp.upperBound(j););
   if(!fixEmptyColumn(lp, j))
   {
      TVN_MSG_INFO3(messageStream << " unbounded" << std::endl;);
      return SweepStep::RAY;
   }
   lp.deleteColumn(j);
   ++counts.columns;
   ++statistics[STAT_EMPTY_COLUMNS];
   return SweepStep::DONE;
}

/// A column with objective that no row limits in its improving direction
/// goes to its bound in that direction; an infinite bound there is an
/// improving ray. The column stays for the fixed-column step.
TvnMainSM::SweepStep TvnMainSM::fixUnconstrainedColumn(TvnLPBase<double>& lp, int j)
{
   const double lo = lp.lowerBound(j);
   const double up = lp.upperBound(j);
   const double c = lp.storedObjective(j);
   if(isFixedColumn(lo, up, feastol) || std::fabs(c) <= epsilon)
      return SweepStep::PASSED;
   bool upFree;
   bool downFree;
   unlimitedDirections(lp, lp.columnVector(j), upFree, downFree);
   if(c > epsilon && upFree)
   {
      TVN_MSG_INFO3(messageStream << "IMAISM32 col " << j << ": x" << j
                                  << " unconstrained above ->";);
      if(isPlusInfinite(up))
      {
         TVN_MSG_INFO3(messageStream << " unbounded" << std::endl;);
         return SweepStep::RAY;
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
         return SweepStep::RAY;
      }
      TVN_MSG_INFO3(messageStream << " fixed at lower=" << lo << std::endl;);
      recordStep(new FixBoundsPS(lp, j, lo));
      lp.setUpper(j, lo);
   }
   return SweepStep::PASSED;
}

/// A column without objective that no row limits in a direction where its
/// bound is infinite can always satisfy its rows: it goes with all of them.
TvnMainSM::SweepStep TvnMainSM::removeFreeZeroObjColumn(TvnLPBase<double>& lp, int j,
                                                        SweepCounts& counts)
{
   const double lo = lp.lowerBound(j);
   const double up = lp.upperBound(j);
   const double c = lp.storedObjective(j);
   if(isFixedColumn(lo, up, feastol) || std::fabs(c) > epsilon)
      return SweepStep::PASSED;
   const SparseVector<double>& col = lp.columnVector(j);
   bool upFree;
   bool downFree;
   unlimitedDirections(lp, col, upFree, downFree);
   const bool belowCase = downFree && isMinusInfinite(lo);
   const bool aboveCase = upFree && isPlusInfinite(up);
   if(!belowCase && !aboveCase)
      return SweepStep::PASSED;
   TVN_MSG_INFO3(messageStream << "IMAISM34 col " << j << ": x" << j << " unconstrained "
                               << (belowCase ? "below" : "above") << " with zero objective ("
                               << c << ")" << std::endl;);
   OwnedSparseVector<double> sorted(col);
   ByRowIndex byRow;
   quickSortRange(sorted.elementData(), sorted.size(), byRow);
   recordStep(new FreeZeroObjVariablePS(lp, j, belowCase, sorted));
   counts.rows += sorted.size();
   for(int k = sorted.size() - 1; k >= 0; --k)
   {
      const int i = sorted.index(k);
      counts.nonzeros += lp.rowVector(i).size();
      lp.deleteRow(i);
   }
   lp.deleteColumn(j);
   ++counts.columns;
   ++statistics[STAT_FREE_ZERO_OBJ_COLUMNS];
   return SweepStep::DONE;
}

/// A fixed column is substituted into its rows and the objective offset.
TvnMainSM::SweepStep TvnMainSM::removeFixedColumn(TvnLPBase<double>& lp, int j,
                                                  SweepCounts& counts)
{
   const double lo = lp.lowerBound(j);
   const double up = lp.upperBound(j);
   if(!isFixedColumn(lo, up, feastol))
      return SweepStep::PASSED;
   TVN_MSG_INFO3(messageStream << "IMAISM36 col " << j << ": x" << j << " fixed -> lower=" << lo
                               << " upper=" << up << std::endl;);
   const int n = lp.columnVector(j).size();
   substituteFixedColumn(lp, j, true);
   ++counts.columns;
   counts.nonzeros += n;
   lp.deleteColumn(j);
   ++statistics[STAT_FIXED_COLUMNS];
   return SweepStep::DONE;
}

/// A singleton column without objective only widens its row: the row's
/// sides absorb the column's range, and a row left free goes too.
TvnMainSM::SweepStep TvnMainSM::removeZeroObjSingleton(TvnLPBase<double>& lp, int j,
                                                       SweepCounts& counts)
{
   const SparseVector<double>& col = lp.columnVector(j);
   if(col.size() != 1 || std::fabs(lp.storedObjective(j)) > epsilon)
      return SweepStep::PASSED;
   const double a = col.value(0);
   const int r = col.index(0);
   const double lhs = lp.leftSide(r);
   const double rhs = lp.rightSide(r);
   const double lo = lp.lowerBound(j);
   const double up = lp.upperBound(j);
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
   ++counts.columns;
   ++counts.nonzeros;
   lp.deleteColumn(j);
   ++statistics[STAT_ZERO_OBJ_SINGLETON_COLUMNS];
   if(isMinusInfinite(lp.leftSide(r)) && isPlusInfinite(lp.rightSide(r)))
   {
      recordStep(new FreeConstraintPS(lp, r));
      ++counts.rows;
      counts.nonzeros += lp.rowVector(r).size();
      lp.deleteRow(r);
      ++statistics[STAT_FREE_ROWS];
   }
   return SweepStep::DONE;
}

/// A bounded singleton column (with objective) in a doubleton equation
/// a x_j + b x_k = lhs hands its bounds to x_k and becomes free, for the
/// free-singleton step; infeasible when x_k's bounds then cross.
TvnMainSM::SweepStep TvnMainSM::freeByDoubletonEquation(TvnLPBase<double>& lp, int j,
                                                        SweepCounts& counts)
{
   const SparseVector<double>& col = lp.columnVector(j);
   if(col.size() != 1)
      return SweepStep::PASSED;
   const double a = col.value(0);
   const int r = col.index(0);
   const double lhs = lp.leftSide(r);
   const double lo = lp.lowerBound(j);
   const double up = lp.upperBound(j);
   if(!relativelyEqual(lhs, lp.rightSide(r), feastol) || lp.rowVector(r).size() != 2
      || (isMinusInfinite(lo) && isPlusInfinite(up)))
      return SweepStep::PASSED;
   TVN_MSG_INFO3(messageStream << "IMAISM38 col " << j << ": singleton in row " << r
                               << " with doubleton equation ->";);
   int k;
   double b;
   otherOfDoubleton(lp.rowVector(r), j, k, b);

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
   TVN_MSG_INFO3(messageStream << " made free, bounds on x" << k << ": lower=" << loK << " ("
                               << oldLoK << ") upper=" << upK << " (" << oldUpK << ")"
                               << std::endl;);
   if(relativelyGreater(loK, upK, feastol))
   {
      TVN_MSG_INFO3(messageStream << "new bounds are infeasible" << std::endl;);
      return SweepStep::INFEASIBLE;
   }
   recordStep(new DoubletonEquationPS(lp, j, k, r, oldLoK, oldUpK));
   counts.colBounds += (!isMinusInfinite(lo) && !isPlusInfinite(up)) ? 2 : 1;
   lp.setBounds(j, -infinity, infinity);
   ++statistics[STAT_DOUBLETON_SINGLETON_COLUMNS];
   return SweepStep::PASSED;
}

/// A free singleton column (with objective) goes with its row: the row's
/// activity takes the side its dual binds, and the column's objective is
/// carried onto the row's other columns. A row free on both sides stays.
TvnMainSM::SweepStep TvnMainSM::removeFreeSingleton(TvnLPBase<double>& lp, int j,
                                                    SweepCounts& counts)
{
   const SparseVector<double>& col = lp.columnVector(j);
   if(col.size() != 1 || !isMinusInfinite(lp.lowerBound(j))
      || !isPlusInfinite(lp.upperBound(j)))
      return SweepStep::PASSED;
   const double a = col.value(0);
   const int r = col.index(0);
   const double lhs = lp.leftSide(r);
   const double rhs = lp.rightSide(r);
   double side;
   if(relativelyNotEqual(lhs, rhs, feastol))
   {
      TVN_MSG_INFO3(messageStream << "IMAISM40 col " << j
                                  << ": free singleton in inequality constraint" << std::endl;);
      if(isMinusInfinite(lhs) && isPlusInfinite(rhs))
         return SweepStep::DONE;
   }
   if(lhs == rhs)
      side = lhs;
   else
   {
      // The side the row's activity takes is the one its dual binds:
      // the dual is q = c / a, so q > 0 needs the rhs, q < 0 the lhs.
      // This holds for near-equations accepted within feastol too.
      const double q = lp.storedObjective(j) / a;
      if(q > epsilon)
      {
         if(isPlusInfinite(rhs))
         {
            TVN_MSG_INFO3(messageStream << " -> problem unbounded" << std::endl;);
            return SweepStep::RAY;
         }
         side = rhs;
      }
      else if(q < -epsilon)
      {
         if(isMinusInfinite(lhs))
         {
            TVN_MSG_INFO3(messageStream << " -> problem unbounded" << std::endl;);
            return SweepStep::RAY;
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
   ++counts.rows;
   ++counts.columns;
   counts.nonzeros += row.size();
   lp.deleteRow(r);
   lp.deleteColumn(j);
   ++statistics[STAT_FREE_SINGLETON_COLUMNS];
   return SweepStep::DONE;
}

} // namespace tarven
