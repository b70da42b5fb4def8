// Shared reductions: extreme values, empty rows and columns, singleton rows
// and the substitution of fixed columns.

#include <cmath>

#include "foundation/exceptions.h"
#include "presolve/main_sm.h"
#include "presolve/presolve_support.h"
#include "presolve/post_steps.h"

namespace tarven
{

using namespace presolve_detail;

namespace
{

/// Snaps a side or bound: nonzero values within eps of 0 become 0, values in
/// (-1e100, -2e99) and (2e99, 1e100) become infinite (2e99 = infinity / 5).
/// Returns true when the value changed.
bool trimValue(double& v, double eps)
{
   if(v != 0.0 && std::fabs(v) <= eps)
      v = 0.0;
   else if(v > -infinity && v < -infinity / 5.0)
      v = -infinity;
   else if(v > infinity / 5.0 && v < infinity)
      v = infinity;
   else
      return false;
   return true;
}

} // namespace

/// Snaps tiny and huge sides, bounds and objective coefficients, removes rows
/// with both sides infinite and drops matrix entries a of non-fixed columns
/// with |a| <= epsilon or |a| max(|lo|, |up|, 1) <= max(epsilon, 0.01 feastol):
/// such an entry moves its row's activity by less than a hundredth of the
/// feasibility tolerance over the column's whole range. Each dropped entry
/// is remembered by original row and column, so that the undo can compute
/// the row activities with it.
void TvnMainSM::trimExtremeValues(TvnLPBase<double>& lp)
{
   int rowsRemoved = 0;
   int nonzerosRemoved = 0;
   int colBounds = 0;
   int rowBounds = 0;
   int objectives = 0;

   // originalRow[i]: the number of row i before this pass deleted free rows.
   GrowArray<int> originalRow(lp.rowCount());
   for(int i = 0; i < lp.rowCount(); ++i)
      originalRow[i] = i;

   for(int i = lp.rowCount() - 1; i >= 0; --i)
   {
      double lhs = lp.leftSide(i);
      double rhs = lp.rightSide(i);
      if(trimValue(lhs, epsilon))
      {
         lp.setLeftSide(i, lhs);
         ++rowBounds;
      }
      if(trimValue(rhs, epsilon))
      {
         lp.setRightSide(i, rhs);
         ++rowBounds;
      }
      if(isMinusInfinite(lhs) && isPlusInfinite(rhs))
      {
         recordStep(new FreeConstraintPS(lp, i));
         const int last = lp.rowCount() - 1;
         lp.deleteRow(i);
         originalRow[i] = originalRow[last];
         ++rowsRemoved;
         ++statistics[STAT_FREE_ROWS];
      }
   }

   const double entryLimit = std::max(epsilon, 0.01 * feastol);
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const double lo = lp.lowerBound(j);
      const double up = lp.upperBound(j);
      double newLo = lo;
      double newUp = up;
      if(trimValue(newLo, epsilon))
      {
         lp.setLower(j, newLo);
         ++colBounds;
      }
      if(trimValue(newUp, epsilon))
      {
         lp.setUpper(j, newUp);
         ++colBounds;
      }

      // A fixed column keeps all its entries: its contribution is moved into
      // the sides exactly when it is substituted.
      if(std::fabs(lo - up) > epsilon_zero)
      {
         const double absBnd = std::max(std::max(std::fabs(lo), std::fabs(up)), 1.0);
         const SparseVector<double>& col = lp.columnVector(j);
         int k = 0;
         while(k < col.size())
         {
            const double a = col.value(k);
            const double absA = std::fabs(a);
            if(absA <= epsilon || absA * absBnd <= entryLimit)
            {
               const int i = col.index(k);
               trimmedRows.append(originalRow[i]);
               trimmedCols.append(j);
               trimmedValues.append(a);
               // The column's last entry moves into place k and is looked at next.
               lp.setEntry(i, j, 0.0);
               ++nonzerosRemoved;
               TVN_MSG_INFO3(messageStream << "IMAISM04 aij=" << absA << " removed, absBnd="
                                           << absBnd << std::endl;);
               continue;
            }
            if(absA > infinity / 5.0)
               TVN_MSG_WARNING(messageStream << "WMAISM05 Warning! Big value " << absA
                                             << std::endl;);
            ++k;
         }
      }

      double c = lp.objective(j);
      if(trimValue(c, epsilon))
      {
         lp.setObjective(j, c);
         ++objectives;
      }
   }

   if(rowsRemoved + nonzerosRemoved + colBounds + rowBounds + objectives > 0)
   {
      removedRows += rowsRemoved;
      removedNonzeros += nonzerosRemoved;
      removedRowBounds += rowBounds;
      removedColBounds += colBounds;
      TVN_MSG_INFO2(messageStream << "Simplifier (extremes) removed " << rowsRemoved << " rows, "
                                  << nonzerosRemoved << " non-zeros, " << colBounds
                                  << " col bounds, " << rowBounds << " row bounds, "
                                  << objectives << " objective coefficients" << std::endl;);
   }
}

/// Fixes empty column j at the bound its objective prefers (lo, else up,
/// else 0 without objective) and records its steps; false when the
/// preferred bound is infinite.
bool TvnMainSM::fixEmptyColumn(TvnLPBase<double>& lp, int j)
{
   const double c = lp.storedObjective(j);
   const double lo = lp.lowerBound(j);
   const double up = lp.upperBound(j);
   double v;
   if(c > epsilon)
   {
      if(isPlusInfinite(up))
         return false;
      v = up;
   }
   else if(c < -epsilon)
   {
      if(isMinusInfinite(lo))
         return false;
      v = lo;
   }
   else
      v = !isMinusInfinite(lo) ? lo : (!isPlusInfinite(up) ? up : 0.0);

   TVN_MSG_INFO3(messageStream << " removed" << std::endl;);
   recordStep(new FixBoundsPS(lp, j, v));
   recordStep(new FixVariablePS(lp, *this, j, v, true));
   return true;
}

bool TvnMainSM::removeEmptyRow(TvnLPBase<double>& lp, int i, double lhs, double rhs)
{
   if(rhs < -feastol || lhs > feastol)
   {
      TVN_MSG_INFO3(messageStream << " infeasible lhs=" << lhs << " rhs=" << rhs << std::endl;);
      return false;
   }
   TVN_MSG_INFO3(messageStream << " removed" << std::endl;);
   recordStep(new EmptyConstraintPS(lp, i));
   lp.deleteRow(i);
   ++statistics[STAT_EMPTY_ROWS];
   return true;
}

/// Removes rows and columns without entries. An empty row is infeasible
/// when 0 violates a side by more than feastol; an empty column is fixed at
/// its preferred bound. Returns OK, INFEASIBLE, or the answer to an
/// improving ray (improvingRayResult) for an empty column whose objective
/// improves towards an infinite bound.
SimplifyResult TvnMainSM::eliminateEmptyRowsAndColumns(TvnLPBase<double>& lp)
{
   int rowsRemoved = 0;
   int colsRemoved = 0;

   for(int i = lp.rowCount() - 1; i >= 0; --i)
   {
      if(lp.rowVector(i).size() != 0)
         continue;
      TVN_MSG_INFO3(messageStream << "IMAISM07 row " << i << ": empty ->";);
      if(!removeEmptyRow(lp, i, lp.leftSide(i), lp.rightSide(i)))
         return SIMPLIFY_INFEASIBLE;
      ++rowsRemoved;
   }

   for(int j = lp.columnCount() - 1; j >= 0; --j)
   {
      if(lp.columnVector(j).size() != 0)
         continue;
      TVN_MSG_INFO3(messageStream << "IMAISM08 col " << j << ": empty -> maxObj="
                                  << lp.storedObjective(j) << " lower=" << lp.lowerBound(j)
                                  << " upper=" << lp.upperBound(j););
      if(!fixEmptyColumn(lp, j))
      {
         TVN_MSG_INFO3(messageStream << " unbounded" << std::endl;);
         return improvingRayResult(lp);
      }
      lp.deleteColumn(j);
      ++colsRemoved;
      ++statistics[STAT_EMPTY_COLUMNS];
   }

   if(rowsRemoved + colsRemoved > 0)
   {
      removedRows += rowsRemoved;
      removedColumns += colsRemoved;
      TVN_MSG_INFO2(messageStream << "Simplifier (empty rows/colums) removed " << rowsRemoved
                                  << " rows, " << colsRemoved << " cols" << std::endl;);
   }
   return SIMPLIFY_OK;
}

/// Turns row i, whose only entry is a in column j, into bounds of x_j and
/// removes the row. A bound of the row replaces the column's bound only
/// when it is tighter in the row's own units: |a| (old - new) beyond
/// feastol max(|side|, 1), the tolerance by which the row's side is
/// satisfied. Otherwise the column's bound already keeps the row's side
/// within that tolerance. A coefficient within epsilon of 0 makes the row
/// empty; it is infeasible (and nothing changes) when 0 violates a side.
SimplifyResult TvnMainSM::convertRowSingleton(TvnLPBase<double>& lp,
                                              const SparseVector<double>& row, int& i)
{
   const double a = row.value(0);
   const int j = row.index(0);
   const double lo = lp.lowerBound(j);
   const double up = lp.upperBound(j);
   const double lhs = lp.leftSide(i);
   const double rhs = lp.rightSide(i);

   TVN_MSG_INFO3(messageStream << "IMAISM22 row " << i << ": singleton -> val=" << a
                               << " lhs=" << lhs << " rhs=" << rhs;);

   double lower = -infinity;
   double upper = infinity;
   // The side each new bound comes from, for the tolerance in row units.
   double lowerSide = 0.0;
   double upperSide = 0.0;
   if(a > epsilon)
   {
      if(!isMinusInfinite(lhs))
      {
         lower = lhs / a;
         lowerSide = lhs;
      }
      if(!isPlusInfinite(rhs))
      {
         upper = rhs / a;
         upperSide = rhs;
      }
   }
   else if(a < -epsilon)
   {
      if(!isPlusInfinite(rhs))
      {
         lower = rhs / a;
         lowerSide = rhs;
      }
      if(!isMinusInfinite(lhs))
      {
         upper = lhs / a;
         upperSide = lhs;
      }
   }
   else if(rhs < -feastol || lhs > feastol)
   {
      TVN_MSG_INFO3(messageStream << " infeasible" << std::endl;);
      return SIMPLIFY_INFEASIBLE;
   }

   lower = snapToZero(lower, epsilon);
   upper = snapToZero(upper, epsilon);
   TVN_MSG_INFO3(messageStream << " removed, lower=" << lower << " (" << lo << ") upper=" << upper
                               << " (" << up << ")" << std::endl;);

   const double absA = std::fabs(a);
   bool upperTightened = false;
   bool lowerTightened = false;
   if(!isPlusInfinite(upper)
      && (isPlusInfinite(up)
          || absA * (up - upper) > feastol * std::max(std::fabs(upperSide), 1.0)))
   {
      lp.setUpper(j, upper);
      upperTightened = true;
   }
   if(!isMinusInfinite(lower)
      && (isMinusInfinite(lo)
          || absA * (lower - lo) > feastol * std::max(std::fabs(lowerSide), 1.0)))
   {
      lp.setLower(j, lower);
      lowerTightened = true;
   }

   recordStep(new RowSingletonPS(lp, i, j, lowerTightened, upperTightened, lp.lowerBound(j),
                                 lp.upperBound(j), lo, up));
   lp.deleteRow(i);
   ++removedRows;
   ++removedNonzeros;
   ++statistics[STAT_SINGLETON_ROWS];
   return SIMPLIFY_OK;
}

/// Moves the contribution a_ij v of column j, fixed at v = its lower bound,
/// into the finite sides of its rows (each new side computed with
/// cancelledDifference, so a side that cancels to within epsilon becomes 0)
/// and records the column's FixVariablePS, which adds c_j v to the
/// objective offset. The column stays in the LP; the caller deletes it.
void TvnMainSM::substituteFixedColumn(TvnLPBase<double>& lp, int j, bool correctIndex)
{
   const double v = lp.lowerBound(j);
   TVN_MSG_INFO3(messageStream << "IMAISM66 fix variable x" << j << ": lower=" << v
                               << " upper=" << lp.upperBound(j) << std::endl;);

   if(std::fabs(v) > epsilon)
   {
      const SparseVector<double>& col = lp.columnVector(j);
      for(int k = 0; k < col.size(); ++k)
      {
         const int i = col.index(k);
         const double a = col.value(k);
         const double rhs = lp.rightSide(i);
         const double lhs = lp.leftSide(i);
         if(!isPlusInfinite(rhs))
         {
            const double newRhs = cancelledDifference(rhs, a * v, epsilon);
            TVN_MSG_INFO3(messageStream << "IMAISM67 row " << i << ": rhs=" << newRhs << " ("
                                        << rhs << ") aij=" << a << std::endl;);
            lp.setRightSide(i, newRhs);
         }
         if(!isMinusInfinite(lhs))
         {
            const double newLhs = cancelledDifference(lhs, a * v, epsilon);
            TVN_MSG_INFO3(messageStream << "IMAISM68 row " << i << ": lhs=" << newLhs << " ("
                                        << lhs << ") aij=" << a << std::endl;);
            lp.setLeftSide(i, newLhs);
         }
      }
   }
   recordStep(new FixVariablePS(lp, *this, j, v, correctIndex));
}

} // namespace tarven
