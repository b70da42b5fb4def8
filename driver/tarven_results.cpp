// The driver's queries of the last solve in floating point: status,
// availability of each part, objective value, solution vectors and the
// violation measures of the final check.

#include "driver/tarven.h"

#include "driver/solve_statistics.h"

namespace tarven
{

namespace
{

using RealRecord = SolutionRecord<double>;

/// Adds a violation v to the running maximum and sum when v > 0.
void countViolation(double v, double& maxViolation, double& sumViolation)
{
   if(v > 0.0)
   {
      sumViolation += v;
      if(v > maxViolation)
         maxViolation = v;
   }
}

/// The sign rule of the dual conditions. For a minimization a value d of a
/// row or column with status s is a violation by -d unless s allows only
/// movement down (ON_UPPER, FIXED), and by d unless s allows only movement up
/// (ON_LOWER, FIXED); a maximization swaps the two signs. A basic or free
/// entry therefore counts |d|.
void countDualSignViolation(VarStatus s, double d, int sense, double& maxViolation,
                            double& sumViolation)
{
   const double sign = sense == SENSE_MINIMIZE ? -1.0 : 1.0;
   if(s != ON_UPPER && s != FIXED)
      countViolation(sign * d, maxViolation, sumViolation);
   if(s != ON_LOWER && s != FIXED)
      countViolation(-sign * d, maxViolation, sumViolation);
}

/// Copies `part` into the leading entries of `target` when it fits `needed`.
bool copyPart(const DenseVector<double>& part, DenseVector<double>& target, int needed)
{
   const int n = part.dim() < needed ? part.dim() : needed;
   for(int k = 0; k < n; ++k)
      target[k] = part[k];
   return true;
}

} // namespace

void Tarven::ensureRealSolution()
{
   if(rationalSolutionKnown && !realSolutionKnown)
   {
      realSolution.assignConverted(rationalSolution);
      realSolutionKnown = true;
   }
}

int Tarven::solveStatus() const
{
   return lastStatus;
}

bool Tarven::primalAvailable() const
{
   return (realSolutionKnown && realSolution.isValid(RealRecord::PRIMAL_VALID)) ||
          (rationalSolutionKnown && rationalSolution.isValid(RealRecord::PRIMAL_VALID));
}

bool Tarven::unboundedRayAvailable() const
{
   return (realSolutionKnown && realSolution.isValid(RealRecord::UNBOUNDED_RAY_VALID)) ||
          (rationalSolutionKnown && rationalSolution.isValid(RealRecord::UNBOUNDED_RAY_VALID));
}

bool Tarven::dualAvailable() const
{
   return (realSolutionKnown && realSolution.isValid(RealRecord::DUAL_VALID)) ||
          (rationalSolutionKnown && rationalSolution.isValid(RealRecord::DUAL_VALID));
}

bool Tarven::farkasRayAvailable() const
{
   return (realSolutionKnown && realSolution.isValid(RealRecord::FARKAS_RAY_VALID)) ||
          (rationalSolutionKnown && rationalSolution.isValid(RealRecord::FARKAS_RAY_VALID));
}

// UNBOUNDED and INFEASIBLE give the infinite objective of their sense (+infty
// for an unbounded maximization, -infty for an infeasible one), whatever
// vectors exist; otherwise the primal, then the dual objective; else 0.
double Tarven::objectiveValue()
{
   const double infty = realParameterValue(INFTY);
   const double sense = static_cast<double>(intParameterValue(OBJSENSE));
   if(lastStatus == TvnSolver::UNBOUNDED)
      return sense * infty;
   if(lastStatus == TvnSolver::INFEASIBLE)
      return -sense * infty;
   if(primalAvailable())
   {
      ensureRealSolution();
      return realSolution.primalObjectiveValue;
   }
   if(dualAvailable())
   {
      ensureRealSolution();
      return realSolution.dualObjectiveValue;
   }
   return 0.0;
}

bool Tarven::fetchPrimal(DenseVector<double>& x)
{
   const int needed = realProblem->columnCount();
   if(!primalAvailable() || x.dim() < needed)
      return false;
   ensureRealSolution();
   return !realSolution.hasPrimal() || copyPart(realSolution.primalValues, x, needed);
}

bool Tarven::fetchSlacks(DenseVector<double>& s)
{
   const int needed = realProblem->rowCount();
   if(!primalAvailable() || s.dim() < needed)
      return false;
   ensureRealSolution();
   return !realSolution.hasPrimal() || copyPart(realSolution.slackValues, s, needed);
}

bool Tarven::fetchUnboundedRay(DenseVector<double>& ray)
{
   const int needed = realProblem->columnCount();
   if(!unboundedRayAvailable() || ray.dim() < needed)
      return false;
   ensureRealSolution();
   return !realSolution.hasUnboundedRay() || copyPart(realSolution.unboundedRay, ray, needed);
}

bool Tarven::fetchDual(DenseVector<double>& y)
{
   const int needed = realProblem->rowCount();
   if(!dualAvailable() || y.dim() < needed)
      return false;
   ensureRealSolution();
   return !realSolution.hasDual() || copyPart(realSolution.dualValues, y, needed);
}

bool Tarven::fetchReducedCosts(DenseVector<double>& d)
{
   const int needed = realProblem->columnCount();
   if(!dualAvailable() || d.dim() < needed)
      return false;
   ensureRealSolution();
   return !realSolution.hasDual() || copyPart(realSolution.reducedCosts, d, needed);
}

bool Tarven::fetchFarkasRay(DenseVector<double>& farkas)
{
   const int needed = realProblem->rowCount();
   if(!farkasRayAvailable() || farkas.dim() < needed)
      return false;
   ensureRealSolution();
   return !realSolution.hasFarkasRay() || copyPart(realSolution.farkasRay, farkas, needed);
}

// Bound violation: max and sum over the columns j (last to first) of
// lower_j - x_j and x_j - upper_j where positive.
bool Tarven::measureBoundViolation(double& maxViolation, double& sumViolation)
{
   if(!primalAvailable())
      return false;
   ensureRealSolution();
   const DenseVector<double>& x = realSolution.primalValues;
   const TvnLPBase<double>& lp = *realProblem;
   if(x.dim() < lp.columnCount())
      return false;
   maxViolation = 0.0;
   sumViolation = 0.0;
   for(int j = lp.columnCount() - 1; j >= 0; --j)
   {
      countViolation(lp.lowerBound(j) - x[j], maxViolation, sumViolation);
      countViolation(x[j] - lp.upperBound(j), maxViolation, sumViolation);
   }
   return true;
}

// Row violation: the activities A x are computed afresh from the primal
// values; max and sum over the rows of lhs_i - (Ax)_i and (Ax)_i - rhs_i
// where positive.
bool Tarven::measureRowViolation(double& maxViolation, double& sumViolation)
{
   if(!primalAvailable())
      return false;
   ensureRealSolution();
   const TvnLPBase<double>& lp = *realProblem;
   DenseVector<double> activity(lp.rowCount());
   lp.computeRowActivity(realSolution.primalValues, activity);
   maxViolation = 0.0;
   sumViolation = 0.0;
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      countViolation(lp.leftSide(i) - activity[i], maxViolation, sumViolation);
      countViolation(activity[i] - lp.rightSide(i), maxViolation, sumViolation);
   }
   return true;
}

// Reduced-cost violation: the sign conditions of the reduced costs under the
// statuses of the known basis (see countDualSignViolation).
bool Tarven::measureReducedCostViolation(double& maxViolation, double& sumViolation)
{
   if(!dualAvailable() || !basisKnown)
      return false;
   ensureRealSolution();
   const DenseVector<double>& d = realSolution.reducedCosts;
   const int columns = realProblem->columnCount();
   if(d.dim() < columns)
      return false;
   const int sense = intParameterValue(OBJSENSE);
   maxViolation = 0.0;
   sumViolation = 0.0;
   for(int j = 0; j < columns; ++j)
      countDualSignViolation(basisColumnStatus(j), d[j], sense, maxViolation, sumViolation);
   return true;
}

// Dual violation: the same sign conditions for the dual values of the rows.
bool Tarven::measureDualViolation(double& maxViolation, double& sumViolation)
{
   if(!dualAvailable() || !basisKnown)
      return false;
   ensureRealSolution();
   const DenseVector<double>& y = realSolution.dualValues;
   const int rows = realProblem->rowCount();
   if(y.dim() < rows)
      return false;
   const int sense = intParameterValue(OBJSENSE);
   maxViolation = 0.0;
   sumViolation = 0.0;
   for(int i = 0; i < rows; ++i)
      countDualSignViolation(basisRowStatus(i), y[i], sense, maxViolation, sumViolation);
   return true;
}

int Tarven::iterationCount() const
{
   return solveStatistics->iterationCount;
}

double Tarven::solvingTime() const
{
   return solveStatistics->solvingClock->elapsedSeconds();
}

} // namespace tarven
