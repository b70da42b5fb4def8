// The post-step base and the steps that undo the removal of a row: free,
// empty, singleton and forcing rows.

#include <cmath>

#include "foundation/compare.h"
#include "presolve/post_steps.h"
#include "presolve/presolve_support.h"

namespace tarven
{

using namespace presolve_detail;

// ---------------------------------------------------------------------------
// PostStep
// ---------------------------------------------------------------------------

TvnMainSM::PostStep::PostStep(const char* stepName, int cols, int rows)
   : name(stepName), nCols(cols), nRows(rows)
{
}

TvnMainSM::PostStep::~PostStep()
{
   name = nullptr;
}

const char* TvnMainSM::PostStep::stepName() const
{
   return name;
}

bool TvnMainSM::PostStep::basisSizeMatches(GrowArray<int> rowStatuses,
                                           GrowArray<int> colStatuses) const
{
   if(rowStatuses.size() < nRows || colStatuses.size() < nCols)
      return false;
   int basic = 0;
   for(int i = 0; i < nRows; ++i)
      basic += rowStatuses[i] == BASIC ? 1 : 0;
   for(int j = 0; j < nCols; ++j)
      basic += colStatuses[j] == BASIC ? 1 : 0;
   return basic == nRows;
}

// ---------------------------------------------------------------------------
// FreeConstraintPS
// ---------------------------------------------------------------------------

TvnMainSM::FreeConstraintPS::FreeConstraintPS(const TvnLPBase<double>& lp, int i)
   : PostStep("FreeConstraint", lp.columnCount(), lp.rowCount()), row(i),
     oldLastRow(lp.rowCount() - 1), rowVector(lp.rowVector(i))
{
}

TvnMainSM::PostStep* TvnMainSM::FreeConstraintPS::duplicate() const
{
   return new FreeConstraintPS(*this);
}

/// A free row binds nothing: basic with dual 0, its activity recomputed from
/// the restored primal values of its stored entries.
void TvnMainSM::FreeConstraintPS::restoreSolution(DenseVector<double>& x, DenseVector<double>& y,
                                                  DenseVector<double>& s, DenseVector<double>&,
                                                  int[], int rowStatus[]) const
{
   moveRowBack(row, oldLastRow, y, s, rowStatus);
   s[row] = activityWithout(rowVector, x, -1);
   y[row] = 0.0;
   rowStatus[row] = BASIC;
}

// ---------------------------------------------------------------------------
// EmptyConstraintPS
// ---------------------------------------------------------------------------

TvnMainSM::EmptyConstraintPS::EmptyConstraintPS(const TvnLPBase<double>& lp, int i)
   : PostStep("EmptyConstraint", lp.columnCount(), lp.rowCount()), row(i),
     oldLastRow(lp.rowCount() - 1)
{
}

TvnMainSM::EmptyConstraintPS::EmptyConstraintPS(int i, int lastRow, int cols)
   : PostStep("EmptyConstraint", cols, lastRow + 1), row(i), oldLastRow(lastRow)
{
}

TvnMainSM::PostStep* TvnMainSM::EmptyConstraintPS::duplicate() const
{
   return new EmptyConstraintPS(*this);
}

void TvnMainSM::EmptyConstraintPS::restoreSolution(DenseVector<double>&, DenseVector<double>& y,
                                                   DenseVector<double>& s, DenseVector<double>&,
                                                   int[], int rowStatus[]) const
{
   moveRowBack(row, oldLastRow, y, s, rowStatus);
   s[row] = 0.0;
   y[row] = 0.0;
   rowStatus[row] = BASIC;
}

// ---------------------------------------------------------------------------
// RowSingletonPS
// ---------------------------------------------------------------------------

TvnMainSM::RowSingletonPS::RowSingletonPS(const TvnLPBase<double>& lp, int i, int j,
                                          bool lowerWasTightened, bool upperWasTightened,
                                          double lowerNow, double upperNow, double lowerBefore,
                                          double upperBefore)
   : PostStep("RowSingleton", lp.columnCount(), lp.rowCount()), row(i),
     oldLastRow(lp.rowCount() - 1), col(j), lhs(lp.leftSide(i)), rhs(lp.rightSide(i)),
     lowerTightened(lowerWasTightened), upperTightened(upperWasTightened),
     maxSense(lp.sense() == SENSE_MAXIMIZE), obj(minimizationObjective(lp, j)),
     colVector(lp.columnVector(j)), newLower(lowerNow), newUpper(upperNow),
     oldLower(lowerBefore), oldUpper(upperBefore)
{
}

TvnMainSM::PostStep* TvnMainSM::RowSingletonPS::duplicate() const
{
   return new RowSingletonPS(*this);
}

/// Row i (lhs <= a x_j <= rhs) was turned into bounds of x_j. The restored
/// row is basic with dual 0 unless x_j ends on a bound that only the row
/// imposed: then the row becomes nonbasic on that side, x_j basic, and the
/// row takes the dual y_i = red / a that zeroes x_j's reduced cost, red being
/// x_j's reduced cost without row i (from the stored column copy).
///
/// Whether a nonbasic x_j sits on its own bound or on the row's is the
/// decision the reduction made: a bound the row tightened is the row's. The
/// FIXED case compares positions with the relative tolerance 1e-6 and
/// reduced costs with the absolute 1e-6.
void TvnMainSM::RowSingletonPS::restoreSolution(DenseVector<double>& x, DenseVector<double>& y,
                                                DenseVector<double>& s, DenseVector<double>& r,
                                                int colStatus[], int rowStatus[]) const
{
   moveRowBack(row, oldLastRow, y, s, rowStatus);

   const int j = col;
   const double a = colVector.valueOfIndex(row);
   s[row] = a * x[j];
   const double red = reducedCostWithout(obj, colVector, y, row);

   const auto rowBasic = [&]() {
      rowStatus[row] = BASIC;
      y[row] = 0.0;
   };
   // Row i binds on `status`'s side; x_j takes over its basis place.
   const auto rowNonbasic = [&](int status) {
      rowStatus[row] = status;
      colStatus[j] = BASIC;
      y[row] = red / a;
      r[j] = 0.0;
   };
   // The side a x_j matches (lhs when both do, as for an equation).
   const auto sideOfActivity = [&]() {
      return relativelyEqual(lhs, a * x[j], POST_TOL) ? ON_LOWER : ON_UPPER;
   };

   if(a == 0.0)
   {
      // The row held no usable entry, so it bounded nothing.
      rowBasic();
      return;
   }

   // The bounds that row i put on x_j; an infinite side gives none.
   double lo, up;
   if(a > 0.0)
   {
      lo = isMinusInfinite(lhs) ? -infinity : lhs / a;
      up = isPlusInfinite(rhs) ? infinity : rhs / a;
   }
   else
   {
      lo = isPlusInfinite(rhs) ? -infinity : rhs / a;
      up = isMinusInfinite(lhs) ? infinity : lhs / a;
   }
   // The row side that gives x_j's lower and upper bound.
   const int lowerSide = a > 0.0 ? ON_LOWER : ON_UPPER;
   const int upperSide = a > 0.0 ? ON_UPPER : ON_LOWER;

   switch(colStatus[j])
   {
   case BASIC:
      rowBasic();
      r[j] = 0.0;
      break;
   case ZERO:
      rowBasic();
      r[j] = red;
      break;
   case ON_UPPER:
      if(upperTightened)
         rowNonbasic(upperSide);
      else
      {
         rowBasic();
         r[j] = red;
      }
      break;
   case ON_LOWER:
      if(lowerTightened)
         rowNonbasic(lowerSide);
      else
      {
         rowBasic();
         r[j] = red;
      }
      break;
   case FIXED:
      if(oldLower >= lo && up >= oldUpper)
         rowBasic(); // the row's bounds contain the column's own
      else if(relativelyEqual(lo, up, POST_TOL))
      {
         // The row fixes x_j.
         if(relativelyEqual(oldLower, oldUpper, POST_TOL))
            rowBasic();
         else
         {
            const bool atLower = relativelyEqual(oldLower, x[j], POST_TOL);
            const bool atUpper = relativelyEqual(oldUpper, x[j], POST_TOL);
            if((atLower && r[j] <= -POST_TOL) || (atUpper && r[j] >= POST_TOL) ||
               (!atLower && !atUpper))
               rowNonbasic(sideOfActivity());
            else
            {
               colStatus[j] = atLower ? ON_LOWER : ON_UPPER;
               rowBasic();
               r[j] = red;
            }
         }
      }
      else if(relativelyEqual(lo, oldUpper, POST_TOL))
      {
         // The row's lower bound meets the column's own upper one.
         if(r[j] >= POST_TOL)
            rowNonbasic(sideOfActivity());
         else
         {
            colStatus[j] = ON_UPPER;
            rowBasic();
            r[j] = red;
         }
      }
      else if(relativelyEqual(up, oldLower, POST_TOL))
      {
         if(r[j] <= -POST_TOL)
            rowNonbasic(sideOfActivity());
         else
         {
            colStatus[j] = ON_LOWER;
            rowBasic();
            r[j] = red;
         }
      }
      else
         rowBasic();
      break;
   default:
      break;
   }
}

// ---------------------------------------------------------------------------
// ForceConstraintPS
// ---------------------------------------------------------------------------

TvnMainSM::ForceConstraintPS::ForceConstraintPS(const TvnLPBase<double>& lp, int i,
                                                bool lhsIsForcing,
                                                const GrowArray<bool>& fixedFlags,
                                                const GrowArray<double>& lowersBefore,
                                                const GrowArray<double>& uppersBefore)
   : PostStep("ForceConstraint", lp.columnCount(), lp.rowCount()), row(i),
     oldLastRow(lp.rowCount() - 1),
     forcingSide(lhsIsForcing ? lp.leftSide(i) : lp.rightSide(i)), rowVector(lp.rowVector(i)),
     costs(lp.rowVector(i).size()), fixedHere(fixedFlags), lhsForces(lhsIsForcing),
     maxSense(lp.sense() == SENSE_MAXIMIZE), oldLowers(lowersBefore), oldUppers(uppersBefore),
     lhs(lp.leftSide(i)), rhs(lp.rightSide(i))
{
   const int n = rowVector.size();
   if(fixedHere.size() < n || oldLowers.size() < n || oldUppers.size() < n)
      throw TvnInterfaceException("Simplifier: a forcing-row step needs one flag and two bounds "
                                  "per row entry");
   columns.reserve(static_cast<std::size_t>(n));
   for(int k = 0; k < n; ++k)
   {
      const int j = rowVector.index(k);
      costs[k] = minimizationObjective(lp, j);
      columns.emplace_back(lp.columnVector(j));
   }
}

TvnMainSM::PostStep* TvnMainSM::ForceConstraintPS::duplicate() const
{
   return new ForceConstraintPS(*this);
}

/// The forcing row fixed its columns on the old bounds where the row's
/// activity is extreme; each column so fixed gets back ON_LOWER or ON_UPPER
/// by its position. A column whose reduced cost has the wrong sign for its
/// bound (r < -1e-6 at the lower, r > 1e-6 at the upper bound, minimization
/// form) shows that the row binds: the one with the largest |r_j / a_j|
/// becomes basic, the row nonbasic on its forcing side, and the row's dual
/// y_i = r_c / a_c moves every reduced cost of the row by -y_i a_k, which
/// turns every wrong sign right since the ratio was the largest.
void TvnMainSM::ForceConstraintPS::restoreSolution(DenseVector<double>& x, DenseVector<double>& y,
                                                   DenseVector<double>& s,
                                                   DenseVector<double>& r, int colStatus[],
                                                   int rowStatus[]) const
{
   moveRowBack(row, oldLastRow, y, s, rowStatus);
   s[row] = forcingSide;

   double best = -1.0;
   int chosen = -1; // entry of rowVector
   for(int k = 0; k < rowVector.size(); ++k)
   {
      const int j = rowVector.index(k);
      const double a = rowVector.value(k);
      if(colStatus[j] != FIXED || !fixedHere[k])
         continue;
      const bool atLower = relativelyEqual(oldLowers[k], x[j], POST_TOL);
      const bool atUpper = relativelyEqual(oldUppers[k], x[j], POST_TOL);
      colStatus[j] = atLower ? ON_LOWER : ON_UPPER;
      if(a == 0.0)
         continue;
      const double q = std::fabs(r[j] / a);
      if(q > best && ((atLower && r[j] < -POST_TOL) || (atUpper && r[j] > POST_TOL)))
      {
         best = q;
         chosen = k;
      }
   }

   if(chosen < 0)
   {
      rowStatus[row] = BASIC;
      y[row] = 0.0;
      return;
   }

   const int c = rowVector.index(chosen);
   const double ap = rowVector.value(chosen);
   colStatus[c] = BASIC;
   rowStatus[row] = relativelyEqual(forcingSide, lhs, POST_TOL) ? ON_LOWER : ON_UPPER;
   const double t = r[c] / ap;
   r[c] = 0.0;
   for(int k = 0; k < rowVector.size(); ++k)
   {
      if(k != chosen)
         r[rowVector.index(k)] -= t * rowVector.value(k);
   }
   y[row] = reducedCostWithout(costs[chosen], columns[static_cast<std::size_t>(chosen)], y, row) /
            ap;
}

} // namespace tarven
