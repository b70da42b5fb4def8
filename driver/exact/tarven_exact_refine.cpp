// The refinement loop of the exact solve: floating-point solves of scaled
// correction LPs whose results are accumulated in exact arithmetic.

#include <cmath>

#include "driver/tarven.h"

#include "driver/solve_statistics.h"
#include "foundation/messages.h"

namespace tarven
{

namespace
{

using RationalRecord = SolutionRecord<Rational>;

void writeApproximate(const char* label, const Rational& value)
{
   TVN_MSG_INFO1(messageStream << label << formatRational(value, true) << "\n";);
}

/// y_i := 0 for every row whose stored status is BASIC. The rows are
/// equations, so their dual values are free in the refinement, and a value
/// left from an earlier basis would never be corrected (a basic row has dual
/// 0 in every correction solve). Setting it to the basic value lets the next
/// correction repair the reduced costs it affects, so the final duals fit
/// the final basis.
void alignRowDuals(const GrowArray<VarStatus>& rowStatus, DenseVector<Rational>& dual)
{
   const int rows = rowStatus.size() < dual.dim() ? rowStatus.size() : dual.dim();
   for(int i = 0; i < rows; ++i)
   {
      if(rowStatus[i] == BASIC && dual[i] != 0)
         dual[i] = 0;
   }
}

/// The floating-point dual values of an infeasible solve become the
/// record's Farkas ray, one entry for each of the `rows` rows.
void storeFarkasRay(const DenseVector<double>& dualReal, int rows, RationalRecord& solution)
{
   solution.farkasRay.setDimension(rows);
   for(int i = 0; i < rows; ++i)
      solution.farkasRay[i] = dualReal[i];
   solution.validParts |= RationalRecord::FARKAS_RAY_VALID;
}

void writeScale(const char* label, const Rational& value)
{
   TVN_MSG_INFO2(messageStream << label << formatRational(value, true) << ".\n";);
}

/// v in double precision, rounded toward zero and held inside [-limit,
/// limit]: a scaled reduced cost or bound distance far beyond the range of
/// the correction LP keeps its sign but never becomes an infinity.
double toCorrectionValue(const Rational& v, double limit)
{
   const double value = static_cast<double>(v);
   if(value > limit)
      return limit;
   if(value < -limit)
      return -limit;
   return value;
}

/// The largest scale factor of a correction LP, 2^1022, the reciprocal of
/// the smallest normal double: a violation below 2^-1022 no longer has a
/// normal double value, and the factor that would scale it to 1 lies
/// beyond what the double range represents reliably. Scaled data that is
/// not a violation (distances to far bounds, reduced costs of the right
/// sign) may still exceed the double range; it is held at the infinity.
Rational largestScaleFactor()
{
   return Rational(std::ldexp(1.0, 1022));
}

} // namespace

/// Row i with slack column s_i: in the equality form a_i.x + s_i = 0 the
/// row's logical and s_i have the same basis column (the unit vector of
/// row i), so a basis may hold either. With the logical basic and s_i
/// nonbasic, the dual value y_i is free in the refinement, and a y_i left
/// from an earlier basis would survive to the user's LP next to a row that
/// the basis calls basic. With s_i basic instead (the same basis matrix),
/// the dual check of s_i drives y_i to the basic value 0.
void Tarven::preferSlacksInBasis()
{
   if(!basisKnown)
      return;
   for(int k = 0; k < slackColumns.num(); ++k)
   {
      const int column = firstSlackColumn + k;
      const int row = slackColumns.vector(k).index(0);
      if(column >= storedColStatus.size() || row >= storedRowStatus.size())
         continue;
      if(storedRowStatus[row] == BASIC && storedColStatus[column] != BASIC)
      {
         storedRowStatus[row] = FIXED;
         storedColStatus[column] = BASIC;
      }
   }
}

/// Hands the stored statuses to the solver when they fit its LP; true when
/// the solver then holds a basis.
bool Tarven::importStoredBasis()
{
   if(storedRowStatus.size() != simplexSolver.rowCount() ||
      storedColStatus.size() != simplexSolver.columnCount())
      return false;
   simplexSolver.importVarStatuses(storedRowStatus.data, storedColStatus.data);
   return simplexSolver.basisStatus != TvnBasis::NO_PROBLEM;
}

/// x, s := the primal values and A x; y, d := the dual values and c - A^T y;
/// both objective values := c.x. The LP is the equality form: a
/// minimization whose stored objective is -c.
void Tarven::recomputeRefinedSolution(SolutionRecord<Rational>& solution)
{
   const TvnLPBase<Rational>& rlp = *rationalProblem;
   rlp.computeRowActivity(solution.primalValues, solution.slackValues);
   Rational objective(0);
   const DenseVector<Rational>& stored = rlp.storedObjectiveVector();
   for(int j = 0; j < rlp.columnCount(); ++j)
   {
      if(stored[j] != 0 && solution.primalValues[j] != 0)
         objective -= stored[j] * solution.primalValues[j];
   }
   solution.primalObjectiveValue = objective;
   rlp.computeColumnActivity(solution.dualValues, solution.reducedCosts);
   for(int j = 0; j < rlp.columnCount(); ++j)
   {
      solution.reducedCosts[j] += stored[j];
      solution.reducedCosts[j] = -solution.reducedCosts[j];
   }
   solution.dualObjectiveValue = objective;
}

/// Iterative refinement of an optimal solution of the rational LP in
/// equality form (min c.x, A x = b, l <= x <= u).
///
/// After one floating-point solve every round measures, exactly, the bound
/// violation max(l - x, x - u) over finite bounds, the side violation
/// max |b - A x| and the dual violation of d = c - A^T y against the stored
/// column statuses; it stops when the first two are at most feastol and the
/// third at most opttol (after minRounds extra rounds). Otherwise the
/// correction LP
///    min (dualScale d).dx  s.t.  A dx = primalScale (b - A x),
///        primalScale (l - x) <= dx <= primalScale (u - x)
/// is solved in double precision, with each scale max(1, min(1/violation,
/// maxscaleincr * previous scale)), and x += dx / primalScale, y += dy /
/// dualScale; nonbasic columns are then put exactly on their bounds. After
/// each solve the stored basis prefers slack columns to row logicals and
/// basic rows get dual value 0, so that the final duals fit the final basis;
/// a correction LP that no remedy solves is retried with a slower growth of
/// the scale factors.
///
/// Flags on return: primalFeasible and dualFeasible from the last round
/// measured; at most one of infeasible (a floating-point INFEASIBLE; its
/// Farkas ray is in the record when a basis stood behind it), unbounded,
/// stopped (a limit) and error (a failed solve or 15 stalling rounds).
void Tarven::refineSolution(SolutionRecord<Rational>& solution, bool acceptUnbounded,
                            bool acceptInfeasible, int minRounds, bool& primalFeasible,
                            bool& dualFeasible, bool& infeasible, bool& unbounded, bool& stopped,
                            bool& error)
{
   primalFeasible = dualFeasible = infeasible = unbounded = stopped = error = false;
   SolveStatistics& statistics = *solveStatistics;
   TvnLPBase<Rational>& rlp = *rationalProblem;

   statistics.rationalClock->startTiming();
   simplexSolver.setFeasibilityTolerance(realParameterValue(FPFEASTOL));
   simplexSolver.setOptimalityTolerance(realParameterValue(FPOPTTOL));

   const int rows = rlp.rowCount();
   const int cols = rlp.columnCount();
   const double infty = realParameterValue(INFTY);
   const double feastol = realParameterValue(FEASTOL);
   const double opttol = realParameterValue(OPTTOL);
   Rational scaleIncrease(realParameterValue(MAXSCALEINCR));
   const Rational scaleLimit = largestScaleFactor();

   DenseVector<Rational> modLower(cols), modUpper(cols), modSide(rows), modObjective(cols);
   DenseVector<double> primalReal(cols), dualReal(rows);
   Rational primalScale(1), dualScale(1);
   double bestViolationSum = infty;
   int stallCount = 0;
   int remainingRounds = minRounds;

   TVN_MSG_INFO1(messageStream << "Initial floating-point solve . . .\n";);
   if(basisKnown)
      basisKnown = importStoredBasis();

   statistics.rationalClock->stopTiming();
   int result = solveRealWithFallbacks(acceptUnbounded, acceptInfeasible, primalReal, dualReal,
                                       storedRowStatus, storedColStatus);
   switch(result)
   {
   case TvnSolver::OPTIMAL:
      TVN_MSG_INFO1(messageStream << "Floating-point optimal.\n";);
      statistics.rationalClock->startTiming();
      solution.primalValues.setDimension(cols);
      solution.dualValues.setDimension(rows);
      for(int j = 0; j < cols; ++j)
         solution.primalValues[j] = primalReal[j];
      for(int i = 0; i < rows; ++i)
         solution.dualValues[i] = dualReal[i];
      basisKnown = true;
      preferSlacksInBasis();
      alignRowDuals(storedRowStatus, solution.dualValues);
      recomputeRefinedSolution(solution);
      solution.validParts |= RationalRecord::PRIMAL_VALID | RationalRecord::DUAL_VALID;
      break;
   case TvnSolver::UNBOUNDED:
      TVN_MSG_INFO1(messageStream << "Floating-point unbounded.\n";);
      unbounded = true;
      return;
   case TvnSolver::INFEASIBLE:
      TVN_MSG_INFO1(messageStream << "Floating-point infeasible.\n";);
      if(basisKnown)
         storeFarkasRay(dualReal, rows, solution);
      else
         solution.validParts &= ~static_cast<unsigned int>(RationalRecord::FARKAS_RAY_VALID);
      infeasible = true;
      return;
   case TvnSolver::ABORT_TIME:
   case TvnSolver::ABORT_ITER:
      stopped = true;
      return;
   default:
      error = true;
      return;
   }

   for(;;)
   {
      --remainingRounds;

      // Violations of the current solution, and the data of the correction LP.
      Rational boundViolation(0);
      for(int j = cols - 1; j >= 0; --j)
      {
         const Rational& lower = rlp.lowerBoundVector()[j];
         const Rational& upper = rlp.upperBoundVector()[j];
         if(static_cast<double>(lower) > -infty)
         {
            modLower[j] = lower - solution.primalValues[j];
            if(modLower[j] > boundViolation)
               boundViolation = modLower[j];
         }
         else
            modLower[j] = lower;
         if(static_cast<double>(upper) < infty)
         {
            modUpper[j] = upper - solution.primalValues[j];
            if(modUpper[j] < -boundViolation)
               boundViolation = -modUpper[j];
         }
         else
            modUpper[j] = upper;
      }

      Rational sideViolation(0);
      for(int i = rows - 1; i >= 0; --i)
      {
         modSide[i] = rlp.rightSideVector()[i] - solution.slackValues[i];
         const Rational magnitude = absoluteValue(modSide[i]);
         if(magnitude > sideViolation)
            sideViolation = magnitude;
      }

      // d = c - A^T y is kept in the record's reduced costs.
      Rational dualViolation(0);
      for(int j = cols - 1; j >= 0; --j)
      {
         modObjective[j] = solution.reducedCosts[j];
         const VarStatus status = storedColStatus[j];
         if(status != ON_UPPER && status != FIXED && modObjective[j] < -dualViolation)
            dualViolation = -modObjective[j];
         if(status != ON_LOWER && status != FIXED && modObjective[j] > dualViolation)
            dualViolation = modObjective[j];
      }

      writeApproximate("Max. bound violation = ", boundViolation);
      writeApproximate("Max. row violation = ", sideViolation);
      writeApproximate("Max. dual violation = ", dualViolation);

      primalFeasible = boundViolation <= feastol && sideViolation <= feastol;
      dualFeasible = dualViolation <= opttol;
      if(primalFeasible && dualFeasible)
      {
         if(remainingRounds < 0)
         {
            TVN_MSG_INFO1(messageStream << "Tolerances reached.\n";);
            statistics.rationalClock->stopTiming();
            return;
         }
         TVN_MSG_INFO1(messageStream
                       << "Tolerances reached but minRounds forcing additional refinement rounds.\n";);
      }

      if(limitReached())
      {
         stopped = true;
         statistics.rationalClock->stopTiming();
         return;
      }

      const Rational violationSum = boundViolation + sideViolation + dualViolation;
      const double violationSumReal = static_cast<double>(violationSum);
      if(violationSumReal > 0.9 * bestViolationSum)
      {
         TVN_MSG_INFO2(messageStream << "Refinement failed to reduce violation significantly.\n";);
         ++stallCount;
      }
      if(bestViolationSum > violationSumReal)
         bestViolationSum = violationSumReal;
      if(stallCount >= 15)
      {
         TVN_MSG_INFO1(messageStream
                       << "Giving up after 15 refinements without significantly increased precision.\n";);
         error = true;
         statistics.rationalClock->stopTiming();
         return;
      }

      // A violation that still matters but lies below the reciprocal of the
      // largest scale factor cannot be corrected in double precision any
      // more: the loop ends with the solution it has, as at a limit.
      const Rational& primalViolation = boundViolation > sideViolation ? boundViolation : sideViolation;
      const bool primalTooSmall = !primalFeasible && primalViolation * scaleLimit < 1;
      const bool dualTooSmall = !dualFeasible && dualViolation * scaleLimit < 1;
      if(primalTooSmall || dualTooSmall)
      {
         TVN_MSG_WARNING(messageStream
                         << "Refinement stopped: the " << (primalTooSmall ? "primal" : "dual")
                         << " violation "
                         << formatRational(primalTooSmall ? primalViolation : dualViolation, true)
                         << " is too small for a correction in double precision.\n";);
         refinementPrecisionExhausted = true;
         stopped = true;
         statistics.rationalClock->stopTiming();
         return;
      }

      ++statistics.refinementCount;

      // Scale factors max(1, min(1/violation, increase * previous)), the
      // increase being maxscaleincr unless a failed correction lowered it,
      // and never above the largest factor the double range allows.
      auto nextScale = [&scaleIncrease, &scaleLimit](const Rational& violation,
                                                     const Rational& previous) {
         Rational cap = previous * scaleIncrease;
         if(cap > scaleLimit)
            cap = scaleLimit;
         Rational scale = cap;
         if(violation > 0)
         {
            scale = Rational(1) / violation;
            if(scale > cap)
               scale = cap;
         }
         if(scale < 1)
            scale = 1;
         return scale;
      };
      const Rational previousPrimalScale = primalScale;
      const Rational previousDualScale = dualScale;
      primalScale = nextScale(primalViolation, previousPrimalScale);
      writeScale("Scaling primal by ", primalScale);
      dualScale = nextScale(dualViolation, dualScale);
      writeScale("Scaling dual by ", dualScale);

      // The correction LP, rounded toward zero into the solver. Infinite
      // bounds stay as they are: scaled they could leave the double range.
      // When every remedy of the floating-point solve fails, the correction
      // is retried with the growth of the scale factors lowered to its square
      // root (1e12 -> 1e6 -> 1e3 by default), for this round and the rest of
      // the loop: a large jump of the factors gives a correction LP of large
      // values that can defeat the double-precision simplex.
      Rational appliedPrimal(1), appliedDual(1);
      for(int attempt = 0;; ++attempt)
      {
         const Rational primalFactor = primalScale / appliedPrimal;
         const Rational dualFactor = dualScale / appliedDual;
         appliedPrimal = primalScale;
         appliedDual = dualScale;
         DenseVector<double> lowerReal(cols), upperReal(cols), sideReal(rows), objectiveReal(cols);
         for(int j = 0; j < cols; ++j)
         {
            if(static_cast<double>(modLower[j]) > -infty)
               modLower[j] *= primalFactor;
            if(static_cast<double>(modUpper[j]) < infty)
               modUpper[j] *= primalFactor;
            modObjective[j] *= dualFactor;
            lowerReal[j] = toCorrectionValue(modLower[j], infty);
            upperReal[j] = toCorrectionValue(modUpper[j], infty);
            objectiveReal[j] = toCorrectionValue(modObjective[j], infty);
         }
         for(int i = 0; i < rows; ++i)
         {
            modSide[i] *= primalFactor;
            sideReal[i] = toCorrectionValue(modSide[i], infty);
         }
         simplexSolver.setBoundVectors(lowerReal, upperReal);
         simplexSolver.setSideVectors(sideReal, sideReal);
         simplexSolver.setObjectiveVector(objectiveReal);

         TVN_MSG_INFO1(messageStream << "Refined floating-point solve . . .\n";);
         importStoredBasis();

         statistics.rationalClock->stopTiming();
         result = solveRealWithFallbacks(acceptUnbounded, acceptInfeasible, primalReal, dualReal,
                                         storedRowStatus, storedColStatus);
         if(simplexSolver.iterationCount() == 0)
            ++statistics.stallingRefinementCount;
         else
            statistics.pivotingRefinementCount = statistics.refinementCount;

         // A claim the caller does not accept is a failure like any other:
         // the correction LP is feasible and bounded whenever the LP is.
         const bool accepted = result == TvnSolver::OPTIMAL ||
                               (result == TvnSolver::UNBOUNDED && acceptUnbounded) ||
                               (result == TvnSolver::INFEASIBLE && acceptInfeasible) ||
                               result == TvnSolver::ABORT_TIME || result == TvnSolver::ABORT_ITER;
         const bool failed = !accepted;
         if(!failed || attempt >= 2 || scaleIncrease <= 2 || limitReached())
            break;
         statistics.rationalClock->startTiming();
         // The square root (at least 2), so that the factors still grow.
         const double lowered = std::sqrt(static_cast<double>(scaleIncrease));
         scaleIncrease = Rational(lowered > 2.0 ? lowered : 2.0);
         primalScale = nextScale(primalViolation, previousPrimalScale);
         dualScale = nextScale(dualViolation, previousDualScale);
         writeScale("Retrying the correction with primal scale ", primalScale);
         writeScale("Retrying the correction with dual scale ", dualScale);
         // The stored statuses still hold the basis of the last good solve.
         basisKnown = true;
      }

      switch(result)
      {
      case TvnSolver::OPTIMAL:
      {
         TVN_MSG_INFO1(messageStream << "Floating-point optimal.\n";);
         statistics.rationalClock->startTiming();
         // The solve exported its final basis; a failed attempt before it
         // may have cleared the flag, and without it every later
         // correction would be solved from scratch.
         basisKnown = true;
         preferSlacksInBasis();
         int adjusted = 0;
         for(int j = cols - 1; j >= 0; --j)
         {
            Rational& x = solution.primalValues[j];
            if(primalReal[j] != 0)
               x += Rational(primalReal[j]) / primalScale;
            const Rational* target = nullptr;
            switch(storedColStatus[j])
            {
            case ON_LOWER:
            case FIXED:
               target = &rlp.lowerBoundVector()[j];
               break;
            case ON_UPPER:
               target = &rlp.upperBoundVector()[j];
               break;
            default:
               break;
            }
            if(target != nullptr && x != *target)
            {
               x = *target;
               ++adjusted;
            }
            else if(storedColStatus[j] == ZERO && x != 0)
            {
               x = 0;
               ++adjusted;
            }
         }
         for(int i = rows - 1; i >= 0; --i)
         {
            if(dualReal[i] != 0)
               solution.dualValues[i] += Rational(dualReal[i]) / dualScale;
         }
         alignRowDuals(storedRowStatus, solution.dualValues);
         recomputeRefinedSolution(solution);
         if(adjusted > 0)
            TVN_MSG_INFO2(messageStream << "Adjusted " << adjusted << " nonbasic variables to bounds.\n";);
         break;
      }
      case TvnSolver::UNBOUNDED:
         TVN_MSG_INFO1(messageStream << "Floating-point unbounded.\n";);
         unbounded = true;
         return;
      case TvnSolver::INFEASIBLE:
         TVN_MSG_INFO1(messageStream << "Floating-point infeasible.\n";);
         storeFarkasRay(dualReal, rows, solution);
         infeasible = true;
         return;
      case TvnSolver::ABORT_TIME:
      case TvnSolver::ABORT_ITER:
         stopped = true;
         return;
      default:
         error = true;
         return;
      }
   }
}

} // namespace tarven
