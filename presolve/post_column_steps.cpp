// The steps that undo the fixing or removal of a column: fixed columns, the
// status of a fixed column, zero-objective columns free in one direction,
// zero-objective singletons, free singletons and doubleton equations.

#include <cmath>
#include <vector>

#include "foundation/compare.h"
#include "foundation/exceptions.h"
#include "presolve/post_steps.h"
#include "presolve/presolve_support.h"

namespace tarven
{

using namespace presolve_detail;

// ---------------------------------------------------------------------------
// FixVariablePS
// ---------------------------------------------------------------------------

TvnMainSM::FixVariablePS::FixVariablePS(const TvnLPBase<double>& lp, TvnSimplifier& presolver,
                                        int j, double fixedValue, bool moveIndex)
   : PostStep("FixVariable", lp.columnCount(), lp.rowCount()), col(j),
     oldLastCol(lp.columnCount() - 1), value(fixedValue), obj(minimizationObjective(lp, j)),
     lower(lp.lowerBound(j)), upper(lp.upperBound(j)), correctIndex(moveIndex),
     colVector(lp.columnVector(j))
{
   presolver.addToObjectiveOffset(lp.objective(j) * fixedValue);
}

TvnMainSM::PostStep* TvnMainSM::FixVariablePS::duplicate() const
{
   return new FixVariablePS(*this);
}

/// x_j := value, its share a x_j added back to every row activity it left,
/// r_j := obj - sum y_l a_lj over the stored column, and the status from the
/// position of value between the recorded bounds (tolerance epsilon_zero).
void TvnMainSM::FixVariablePS::restoreSolution(DenseVector<double>& x, DenseVector<double>& y,
                                               DenseVector<double>& s, DenseVector<double>& r,
                                               int colStatus[], int[]) const
{
   if(correctIndex)
      moveColumnBack(col, oldLastCol, x, r, colStatus);
   x[col] = value;
   for(int n = 0; n < colVector.size(); ++n)
      s[colVector.index(n)] += colVector.value(n) * value;
   r[col] = reducedCostWithout(obj, colVector, y, -1);

   if(relativelyEqual(lower, upper, epsilon_zero))
      colStatus[col] = FIXED;
   else if(relativelyEqual(value, lower, epsilon_zero))
      colStatus[col] = ON_LOWER;
   else if(relativelyEqual(value, upper, epsilon_zero))
      colStatus[col] = ON_UPPER;
   else
      colStatus[col] = ZERO;
}

// ---------------------------------------------------------------------------
// FixBoundsPS
// ---------------------------------------------------------------------------

TvnMainSM::FixBoundsPS::FixBoundsPS(const TvnLPBase<double>& lp, int j, double value)
   : PostStep("FixBounds", lp.columnCount(), lp.rowCount()), col(j), status(UNDEFINED)
{
   const double lower = lp.lowerBound(j);
   const double upper = lp.upperBound(j);
   if(relativelyEqual(lower, upper, POST_TOL))
      status = FIXED;
   else if(relativelyEqual(value, lower, POST_TOL))
      status = ON_LOWER;
   else if(relativelyEqual(value, upper, POST_TOL))
      status = ON_UPPER;
   else if(isMinusInfinite(lower) && isPlusInfinite(upper))
      status = ZERO;
   else
      throw TvnInternalCodeException("XMAISM14 This should never happen.");
}

TvnMainSM::PostStep* TvnMainSM::FixBoundsPS::duplicate() const
{
   return new FixBoundsPS(*this);
}

void TvnMainSM::FixBoundsPS::restoreSolution(DenseVector<double>&, DenseVector<double>&,
                                             DenseVector<double>&, DenseVector<double>&,
                                             int colStatus[], int[]) const
{
   colStatus[col] = status;
}

// ---------------------------------------------------------------------------
// FreeZeroObjVariablePS
// ---------------------------------------------------------------------------

TvnMainSM::FreeZeroObjVariablePS::FreeZeroObjVariablePS(const TvnLPBase<double>& lp, int j,
                                                        bool isBelowCase,
                                                        const SparseVector<double>& sortedColumn)
   : PostStep("FreeZeroObjVariable", lp.columnCount(), lp.rowCount()), col(j),
     oldLastCol(lp.columnCount() - 1), oldLastRow(lp.rowCount() - 1),
     bound(isBelowCase ? lp.upperBound(j) : lp.lowerBound(j)), colVector(sortedColumn),
     rowSides(sortedColumn.size()), belowCase(isBelowCase)
{
   const int n = colVector.size();
   rows.reserve(static_cast<std::size_t>(n));
   for(int k = 0; k < n; ++k)
   {
      const int i = colVector.index(k);
      const double a = colVector.value(k);
      // The side that limits x_j in the direction it is not free in.
      const bool useRhs = belowCase ? a > 0.0 : a < 0.0;
      rowSides[k] = useRhs ? lp.rightSide(i) : lp.leftSide(i);
      rows.emplace_back(lp.rowVector(i));
   }
}

TvnMainSM::PostStep* TvnMainSM::FreeZeroObjVariablePS::duplicate() const
{
   return new FreeZeroObjVariablePS(*this);
}

/// Column j (zero objective) and its rows r_0 < ... < r_{n-1} were removed,
/// the rows from the highest down, each deletion moving the then last row
/// into the hole. x_j goes to the row limit nearest to its finite direction
/// (the smallest limit with belowCase, the largest otherwise), or to `bound`
/// when that limit lies beyond it; the row that limits it becomes nonbasic
/// and x_j basic, all other rows basic. Every dual of the rows is 0 and r_j
/// is 0 (the objective of j is 0). A row whose recorded side is infinite
/// limits nothing and is skipped; with no limit and no finite bound x_j is
/// free and rests at 0 with status ZERO.
void TvnMainSM::FreeZeroObjVariablePS::restoreSolution(DenseVector<double>& x,
                                                       DenseVector<double>& y,
                                                       DenseVector<double>& s,
                                                       DenseVector<double>& r, int colStatus[],
                                                       int rowStatus[]) const
{
   const int n = colVector.size();
   moveColumnBack(col, oldLastCol, x, r, colStatus);

   // Deleting r_{n-1}, ..., r_0 moved the last rows into the holes; copying
   // hole r_k to place oldLastRow - n + 1 + k in ascending k undoes that, a
   // hole that is itself one of those places passing its value on.
   for(int k = 0; k < n; ++k)
      moveRowBack(colVector.index(k), oldLastRow - n + 1 + k, y, s, rowStatus);

   std::vector<double> activity(static_cast<std::size_t>(n));
   double extreme = belowCase ? infinity : -infinity;
   int chosen = -1;
   for(int k = 0; k < n; ++k)
   {
      const OwnedSparseVector<double>& rowCopy = rows[static_cast<std::size_t>(k)];
      activity[static_cast<std::size_t>(k)] = activityWithout(rowCopy, x, col);
      const double side = rowSides[k];
      const double a = rowCopy.valueOfIndex(col);
      if(isMinusInfinite(side) || isPlusInfinite(side) || a == 0.0)
         continue;
      const double act = activity[static_cast<std::size_t>(k)];
      const double limit = cancelledDifference(side, act, epsilon_zero) / a;
      if(belowCase ? limit < extreme : limit > extreme)
      {
         extreme = limit;
         chosen = k;
      }
   }

   const bool boundFinite = belowCase ? !isPlusInfinite(bound) : !isMinusInfinite(bound);
   if(chosen >= 0 && (belowCase ? extreme <= bound : extreme >= bound))
      x[col] = extreme;
   else
   {
      chosen = -1;
      x[col] = boundFinite ? bound : 0.0;
   }

   for(int k = 0; k < n; ++k)
   {
      const int i = colVector.index(k);
      s[i] = colVector.value(k) * x[col] + activity[static_cast<std::size_t>(k)];
      y[i] = 0.0;
   }
   r[col] = 0.0;

   for(int k = 0; k < n; ++k)
   {
      const int i = colVector.index(k);
      if(k == chosen)
      {
         colStatus[col] = BASIC;
         rowStatus[i] = (!belowCase) == (colVector.value(k) > 0.0) ? ON_LOWER : ON_UPPER;
      }
      else
         rowStatus[i] = BASIC;
   }
   if(chosen < 0)
   {
      if(boundFinite)
         colStatus[col] = belowCase ? ON_UPPER : ON_LOWER;
      else
         colStatus[col] = ZERO;
   }
}

// ---------------------------------------------------------------------------
// ZeroObjColSingletonPS
// ---------------------------------------------------------------------------

TvnMainSM::ZeroObjColSingletonPS::ZeroObjColSingletonPS(const TvnLPBase<double>& lp,
                                                        TvnSimplifier&, int j, int i)
   : PostStep("ZeroObjColSingleton", lp.columnCount(), lp.rowCount()), col(j), row(i),
     oldLastCol(lp.columnCount() - 1), lhs(lp.leftSide(i)), rhs(lp.rightSide(i)),
     lower(lp.lowerBound(j)), upper(lp.upperBound(j)), rowVector(lp.rowVector(i))
{
}

TvnMainSM::PostStep* TvnMainSM::ZeroObjColSingletonPS::duplicate() const
{
   return new ZeroObjColSingletonPS(*this);
}

/// Column j (zero objective, only entry a in row i) was removed and row i's
/// sides widened by its range. With s_i the activity of the row's other
/// entries, x_j must satisfy lhs - s_i <= a x_j <= rhs - s_i, i.e. v <= x_j <=
/// w. A nonbasic reduced row puts x_j on the bound that makes the original
/// row bind on the same side; a basic one puts x_j on a bound of its own
/// when that keeps the row feasible, else x_j becomes basic at v (or w) and
/// the row nonbasic there. Feasibility is compared in the row's units
/// (|a| times column values, relative 1e-6): a tolerance in column units
/// would let the row be violated |a| times more. r_j := -a y_i.
///
/// Throws TvnException when the activity is infinite (1e100 or more) and
/// TvnInternalCodeException XMAISM01 to XMAISM04 for states the reduction
/// excludes.
void TvnMainSM::ZeroObjColSingletonPS::restoreSolution(DenseVector<double>& x,
                                                       DenseVector<double>& y,
                                                       DenseVector<double>& s,
                                                       DenseVector<double>& r, int colStatus[],
                                                       int rowStatus[]) const
{
   moveColumnBack(col, oldLastCol, x, r, colStatus);
   const int j = col;
   const int i = row;
   const double a = rowVector.valueOfIndex(j);

   if(std::fabs(s[i]) <= epsilon_zero)
      s[i] = 0.0;
   else if(s[i] >= infinity)
      throw TvnException("Simplifier: scaling factor is too big - aborting unsimplification");

   const double lo =
      isMinusInfinite(lhs) ? -infinity : cancelledDifference(lhs, s[i], epsilon_zero);
   const double up = isPlusInfinite(rhs) ? infinity : cancelledDifference(rhs, s[i], epsilon_zero);
   // v and w: the limits of x_j from the row; an infinite side gives none.
   double v = -infinity, w = infinity;
   if(a > 0.0)
   {
      v = isMinusInfinite(lo) ? -infinity : lo / a;
      w = isPlusInfinite(up) ? infinity : up / a;
   }
   else if(a < 0.0)
   {
      v = isPlusInfinite(up) ? -infinity : up / a;
      w = isMinusInfinite(lo) ? infinity : lo / a;
   }
   // A limit whose row-unit size |a v| is within epsilon_zero is 0.
   if(std::fabs(a * v) <= epsilon_zero)
      v = 0.0;
   if(std::fabs(a * w) <= epsilon_zero)
      w = 0.0;

   const bool fixedColumn = relativelyEqual(lower, upper, epsilon_zero);
   const double absA = std::fabs(a);

   switch(rowStatus[i])
   {
   case ON_LOWER:
      if(fixedColumn)
      {
         x[j] = lower;
         colStatus[j] = FIXED;
      }
      else if(a > 0.0)
      {
         x[j] = upper;
         colStatus[j] = ON_UPPER;
      }
      else if(a < 0.0)
      {
         x[j] = lower;
         colStatus[j] = ON_LOWER;
      }
      else
         throw TvnInternalCodeException("XMAISM01 This should never happen.");
      break;
   case ON_UPPER:
      if(fixedColumn)
      {
         x[j] = lower;
         colStatus[j] = FIXED;
      }
      else if(a > 0.0)
      {
         x[j] = lower;
         colStatus[j] = ON_LOWER;
      }
      else if(a < 0.0)
      {
         x[j] = upper;
         colStatus[j] = ON_UPPER;
      }
      else
         throw TvnInternalCodeException("XMAISM02 This should never happen.");
      break;
   case FIXED:
      x[j] = lower;
      colStatus[j] = FIXED;
      break;
   case BASIC:
      if(!isMinusInfinite(lower) && relativelyGreaterEqual(absA * lower, absA * v, POST_TOL))
      {
         x[j] = lower;
         colStatus[j] = fixedColumn ? FIXED : ON_LOWER;
      }
      else if(!isPlusInfinite(upper) && relativelyLessEqual(absA * upper, absA * w, POST_TOL))
      {
         x[j] = upper;
         colStatus[j] = fixedColumn ? FIXED : ON_UPPER;
      }
      else
      {
         if(!isMinusInfinite(v))
         {
            x[j] = v;
            rowStatus[i] = a > 0.0 ? ON_LOWER : ON_UPPER;
         }
         else if(!isPlusInfinite(w))
         {
            x[j] = w;
            rowStatus[i] = a > 0.0 ? ON_UPPER : ON_LOWER;
         }
         else
            throw TvnInternalCodeException("XMAISM03 This should never happen.");
         colStatus[j] = BASIC;
      }
      break;
   default:
      throw TvnInternalCodeException("XMAISM04 This should never happen.");
   }

   s[i] += a * x[j];
   r[j] = -a * y[i];
}

// ---------------------------------------------------------------------------
// FreeColSingletonPS
// ---------------------------------------------------------------------------

TvnMainSM::FreeColSingletonPS::FreeColSingletonPS(const TvnLPBase<double>& lp,
                                                  TvnSimplifier& presolver, int j, int i,
                                                  double slackValue)
   : PostStep("FreeColSingleton", lp.columnCount(), lp.rowCount()), col(j), row(i),
     oldLastCol(lp.columnCount() - 1), oldLastRow(lp.rowCount() - 1),
     obj(minimizationObjective(lp, j)), side(slackValue), onLhs(slackValue == lp.leftSide(i)),
     eqCons(relativelyEqual(lp.leftSide(i), lp.rightSide(i), epsilon_zero)),
     rowVector(lp.rowVector(i))
{
   const double a = rowVector.valueOfIndex(j);
   if(a != 0.0)
      presolver.addToObjectiveOffset(lp.objective(j) / a * slackValue);
}

TvnMainSM::PostStep* TvnMainSM::FreeColSingletonPS::duplicate() const
{
   return new FreeColSingletonPS(*this);
}

/// Free singleton column j (entry a in row i) was removed with the row at
/// activity `side`: x_j := (side - act) / a with
/// act the activity of the row's other entries, j basic, the row nonbasic
/// on its side with dual obj / a (so that r_j = 0).
void TvnMainSM::FreeColSingletonPS::restoreSolution(DenseVector<double>& x,
                                                    DenseVector<double>& y,
                                                    DenseVector<double>& s,
                                                    DenseVector<double>& r, int colStatus[],
                                                    int rowStatus[]) const
{
   moveRowBack(row, oldLastRow, y, s, rowStatus);
   moveColumnBack(col, oldLastCol, x, r, colStatus);

   const double a = rowVector.valueOfIndex(col);
   const double act = activityWithout(rowVector, x, col);
   x[col] = cancelledDifference(side, act, epsilon_zero) / a;
   s[row] = side;
   y[row] = obj / a;
   r[col] = 0.0;
   colStatus[col] = BASIC;
   rowStatus[row] = eqCons ? FIXED : (onLhs ? ON_LOWER : ON_UPPER);
}

// ---------------------------------------------------------------------------
// DoubletonEquationPS
// ---------------------------------------------------------------------------

TvnMainSM::DoubletonEquationPS::DoubletonEquationPS(const TvnLPBase<double>& lp, int j, int k,
                                                    int i, double lowerBefore,
                                                    double upperBefore)
   : PostStep("DoubletonEquation", lp.columnCount(), lp.rowCount()), col(j), otherCol(k),
     row(i), maxSense(lp.sense() == SENSE_MAXIMIZE),
     colFixed(relativelyEqual(lp.lowerBound(j), lp.upperBound(j), epsilon_zero)),
     obj(minimizationObjective(lp, j)), otherObj(minimizationObjective(lp, k)),
     coefficient(lp.columnVector(j).size() > 0 ? lp.columnVector(j).value(0) : 0.0),
     strictLo(lowerBefore < lp.lowerBound(k)), strictUp(upperBefore > lp.upperBound(k)),
     newLower(lp.lowerBound(k)), newUpper(lp.upperBound(k)), oldLower(lowerBefore),
     oldUpper(upperBefore), colLower(lp.lowerBound(j)), colUpper(lp.upperBound(j)),
     lhs(lp.leftSide(i)), rhs(lp.rightSide(i)), otherColVector(lp.columnVector(k))
{
}

TvnMainSM::PostStep* TvnMainSM::DoubletonEquationPS::duplicate() const
{
   return new DoubletonEquationPS(*this);
}

/// Row i: a_ij x_j + a_ik x_k = b, j substituted, j's bounds moved onto k
/// (strictLo, strictUp: k's lower or upper bound came from j). A nonbasic k
/// on such a borrowed bound really means that j is on its bound: k becomes
/// basic, j nonbasic on the matching bound, and the row takes the dual
/// y_i = t / a_ik (t: k's reduced cost without row i) that zeroes r_k; then
/// r_j = obj_j - y_i a_ij.
///
/// A FIXED k (its bounds met, by j's bounds or its own) is decided by its
/// reduced cost, minimization form: r_k >= 0 binds the lower side, r_k <= 0
/// the upper; a binding borrowed side is exchanged as above, otherwise k
/// takes the status of its own bounds (FIXED only when they are equal).
void TvnMainSM::DoubletonEquationPS::restoreSolution(DenseVector<double>&,
                                                     DenseVector<double>& y,
                                                     DenseVector<double>&,
                                                     DenseVector<double>& r, int colStatus[],
                                                     int[]) const
{
   const int j = col;
   const int k = otherCol;
   const int st = colStatus[k];

   bool lowerBinds; // the borrowed side that binds: lower or upper
   if(st == ON_LOWER && strictLo)
      lowerBinds = true;
   else if(st == ON_UPPER && strictUp)
      lowerBinds = false;
   else if(st == FIXED)
   {
      const double rk = r[k];
      if(rk >= 0.0 && strictLo)
         lowerBinds = true;
      else if(rk <= 0.0 && strictUp)
         lowerBinds = false;
      else
      {
         // A binding side of k's own.
         if(relativelyEqual(oldLower, oldUpper, epsilon_zero))
            colStatus[k] = FIXED;
         else
            colStatus[k] = rk >= 0.0 ? ON_LOWER : ON_UPPER;
         return;
      }
   }
   else
      return;

   const double aik = otherColVector.valueOfIndex(row);
   if(aik == 0.0)
      return;
   const double t = reducedCostWithout(otherObj, otherColVector, y, row);
   y[row] = t / aik;
   r[k] = 0.0;
   r[j] = obj - t * coefficient / aik;

   if(colFixed)
      colStatus[j] = FIXED;
   else
   {
      // x_k = (b - a_ij x_j) / a_ik: with p > 0 the lower end of k meets the
      // upper end of j.
      const double p = aik * coefficient;
      if(lowerBinds)
         colStatus[j] = p <= 0.0 ? ON_LOWER : ON_UPPER;
      else
         colStatus[j] = p > 0.0 ? ON_LOWER : ON_UPPER;
   }
   colStatus[k] = BASIC;
}

} // namespace tarven
