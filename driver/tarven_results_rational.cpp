// The driver's queries of the last solve in rational arithmetic: the exact
// objective value and solution vectors (the floating-point results converted
// exactly where the solve was not exact), and the violation measures of the
// solution on the rational LP. The twin of tarven_results.cpp.

#include "driver/tarven.h"

#include "driver/solve_statistics.h"

namespace tarven
{

namespace
{

using RationalRecord = SolutionRecord<Rational>;

/// Adds a violation v to the running maximum and sum when v > 0.
void countViolation(const Rational& v, Rational& maxViolation, Rational& sumViolation)
{
   if(v > 0)
   {
      sumViolation += v;
      if(v > maxViolation)
         maxViolation = v;
   }
}

/// The sign rule of the dual conditions, as for the floating-point
/// measures: for a minimization, -d unless the status allows only movement
/// down (ON_UPPER, FIXED) and d unless it allows only movement up
/// (ON_LOWER, FIXED); a maximization swaps the signs.
void countDualSignViolation(VarStatus s, const Rational& d, int sense, Rational& maxViolation,
                            Rational& sumViolation)
{
   const Rational signedValue = sense == SENSE_MINIMIZE ? Rational(-d) : d;
   if(s != ON_UPPER && s != FIXED)
      countViolation(signedValue, maxViolation, sumViolation);
   if(s != ON_LOWER && s != FIXED)
      countViolation(-signedValue, maxViolation, sumViolation);
}

bool copyPart(const DenseVector<Rational>& part, DenseVector<Rational>& target, int needed)
{
   const int n = part.dim() < needed ? part.dim() : needed;
   for(int k = 0; k < n; ++k)
      target[k] = part[k];
   return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Exact results
// ---------------------------------------------------------------------------

void Tarven::ensureRationalSolution()
{
   if(realSolutionKnown && !rationalSolutionKnown)
   {
      rationalSolution.assignConverted(realSolution);
      rationalSolutionKnown = true;
   }
}

/// As objectiveValue: the infinite objective of the sense for UNBOUNDED and
/// INFEASIBLE, else the primal, then the dual objective, else 0.
Rational Tarven::objectiveValueRational()
{
   const double infty = realParameterValue(INFTY);
   const double sense = static_cast<double>(intParameterValue(OBJSENSE));
   if(lastStatus == TvnSolver::UNBOUNDED)
      return Rational(sense * infty);
   if(lastStatus == TvnSolver::INFEASIBLE)
      return Rational(-sense * infty);
   if(primalAvailable())
   {
      ensureRationalSolution();
      return rationalSolution.primalObjectiveValue;
   }
   if(dualAvailable())
   {
      ensureRationalSolution();
      return rationalSolution.dualObjectiveValue;
   }
   return Rational(0);
}

// The rational fetches size the parts by the rational LP; without one
// (SYNCMODE_REAL_ONLY before any rational work) they deliver nothing.

/// The frame of every rational fetch: nothing without a rational LP, without
/// the answer (`available`) or into a vector shorter than the LP's rows
/// (`overRows`) or columns; else the rational solution is made and part()
/// gives its part, nullptr where the solution holds none (then there is
/// nothing to copy and the fetch still succeeds).
template <class Part>
bool Tarven::fetchRationalPart(bool available, bool overRows, DenseVector<Rational>& target, Part part)
{
   if(rationalProblem == nullptr)
      return false;
   const int needed = overRows ? rationalProblem->rowCount() : rationalProblem->columnCount();
   if(!available || target.dim() < needed)
      return false;
   ensureRationalSolution();
   const DenseVector<Rational>* source = part();
   return source == nullptr || copyPart(*source, target, needed);
}

bool Tarven::fetchPrimalRational(DenseVector<Rational>& x)
{
   return fetchRationalPart(primalAvailable(), false, x, [this] {
      return rationalSolution.hasPrimal() ? &rationalSolution.primalValues : nullptr;
   });
}

bool Tarven::fetchSlacksRational(DenseVector<Rational>& s)
{
   return fetchRationalPart(primalAvailable(), true, s, [this] {
      return rationalSolution.hasPrimal() ? &rationalSolution.slackValues : nullptr;
   });
}

bool Tarven::fetchUnboundedRayRational(DenseVector<Rational>& ray)
{
   return fetchRationalPart(unboundedRayAvailable(), false, ray, [this] {
      return rationalSolution.hasUnboundedRay() ? &rationalSolution.unboundedRay : nullptr;
   });
}

bool Tarven::fetchDualRational(DenseVector<Rational>& y)
{
   return fetchRationalPart(dualAvailable(), true, y, [this] {
      return rationalSolution.hasDual() ? &rationalSolution.dualValues : nullptr;
   });
}

bool Tarven::fetchReducedCostsRational(DenseVector<Rational>& d)
{
   return fetchRationalPart(dualAvailable(), false, d, [this] {
      return rationalSolution.hasDual() ? &rationalSolution.reducedCosts : nullptr;
   });
}

bool Tarven::fetchFarkasRayRational(DenseVector<Rational>& farkas)
{
   return fetchRationalPart(farkasRayAvailable(), true, farkas, [this] {
      return rationalSolution.hasFarkasRay() ? &rationalSolution.farkasRay : nullptr;
   });
}

// ---------------------------------------------------------------------------
// Exact violation measures. Under SYNCMODE_REAL_ONLY the rational LP is made
// an exact copy of the floating-point LP first, so that the measure refers
// to the LP the user holds.
// ---------------------------------------------------------------------------

/// max and sum over the columns (last to first) of l_j - x_j and x_j - u_j
/// where positive, in exact arithmetic on the rational LP.
bool Tarven::measureBoundViolationRational(Rational& maxViolation, Rational& sumViolation)
{
   if(!primalAvailable())
      return false;
   if(intParameterValue(SYNCMODE) == SYNCMODE_REAL_ONLY)
      rebuildRationalLP(false);
   ensureRationalSolution();
   const TvnLPBase<Rational>& lp = *rationalProblem;
   const DenseVector<Rational>& x = rationalSolution.primalValues;
   if(x.dim() < lp.columnCount())
      return false;
   maxViolation = 0;
   sumViolation = 0;
   for(int j = lp.columnCount() - 1; j >= 0; --j)
   {
      countViolation(lp.lowerBoundVector()[j] - x[j], maxViolation, sumViolation);
      countViolation(x[j] - lp.upperBoundVector()[j], maxViolation, sumViolation);
   }
   return true;
}

/// The row activities A x are computed afresh and exactly; max and sum of
/// lhs_i - (Ax)_i and (Ax)_i - rhs_i where positive.
bool Tarven::measureRowViolationRational(Rational& maxViolation, Rational& sumViolation)
{
   if(!primalAvailable())
      return false;
   if(intParameterValue(SYNCMODE) == SYNCMODE_REAL_ONLY)
      rebuildRationalLP(false);
   ensureRationalSolution();
   const TvnLPBase<Rational>& lp = *rationalProblem;
   if(rationalSolution.primalValues.dim() != lp.columnCount())
      return false;
   DenseVector<Rational> activity(lp.rowCount());
   lp.computeRowActivity(rationalSolution.primalValues, activity);
   maxViolation = 0;
   sumViolation = 0;
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      countViolation(lp.leftSideVector()[i] - activity[i], maxViolation, sumViolation);
      countViolation(activity[i] - lp.rightSideVector()[i], maxViolation, sumViolation);
   }
   return true;
}

/// The sign conditions of the exact reduced costs under the statuses of the
/// known basis, over the columns that both the floating-point LP and the
/// record have.
bool Tarven::measureReducedCostViolationRational(Rational& maxViolation, Rational& sumViolation)
{
   if(!dualAvailable() || !basisKnown)
      return false;
   if(intParameterValue(SYNCMODE) == SYNCMODE_REAL_ONLY)
      rebuildRationalLP(false);
   ensureRationalSolution();
   const DenseVector<Rational>& d = rationalSolution.reducedCosts;
   const int columns = realProblem->columnCount() < d.dim() ? realProblem->columnCount() : d.dim();
   const int sense = intParameterValue(OBJSENSE);
   maxViolation = 0;
   sumViolation = 0;
   for(int j = 0; j < columns; ++j)
      countDualSignViolation(basisColumnStatus(j), d[j], sense, maxViolation, sumViolation);
   return true;
}

/// The same sign conditions for the exact dual values of the rows.
bool Tarven::measureDualViolationRational(Rational& maxViolation, Rational& sumViolation)
{
   if(!dualAvailable() || !basisKnown)
      return false;
   if(intParameterValue(SYNCMODE) == SYNCMODE_REAL_ONLY)
      rebuildRationalLP(false);
   ensureRationalSolution();
   const DenseVector<Rational>& y = rationalSolution.dualValues;
   const int rows = realProblem->rowCount() < y.dim() ? realProblem->rowCount() : y.dim();
   const int sense = intParameterValue(OBJSENSE);
   maxViolation = 0;
   sumViolation = 0;
   for(int i = 0; i < rows; ++i)
      countDualSignViolation(basisRowStatus(i), y[i], sense, maxViolation, sumViolation);
   return true;
}

} // namespace tarven
