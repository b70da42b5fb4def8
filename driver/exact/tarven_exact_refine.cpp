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

/// The working data of one refineSolution call: its settings, the flags it
/// hands back, the correction LP in exact arithmetic, the scale factors and
/// the stall count, which carry over from round to round.
struct Tarven::Refinement
{
   Refinement(SolutionRecord<Rational>& record, int rowCount, int columnCount)
      : solution(record), rows(rowCount), cols(columnCount), primalReal(columnCount),
        dualReal(rowCount), modLower(columnCount), modUpper(columnCount), modSide(rowCount),
        modObjective(columnCount)
   {
   }

   /// Scale factor max(1, min(1/violation, scaleIncrease * previous)), the
   /// increase being maxscaleincr unless a failed correction lowered it, and
   /// never above the largest factor the double range allows.
   Rational nextScale(const Rational& violation, const Rational& previous) const
   {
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
   }

   SolutionRecord<Rational>& solution;
   const int rows;
   const int cols;
   bool acceptUnbounded = false;
   bool acceptInfeasible = false;
   int remainingRounds = 0;
   double infty = 0.0;
   double feastol = 0.0;
   double opttol = 0.0;
   Rational scaleIncrease;
   Rational scaleLimit;

   /// The feasibility found by the last round's measure.
   bool primalFeasible = false;
   bool dualFeasible = false;
   /// The last floating-point solve: its status, primal and dual values.
   int result = TvnSolver::UNKNOWN;
   DenseVector<double> primalReal, dualReal;
   /// How the loop ended short of the tolerances; at most one is set.
   bool infeasible = false;
   bool unbounded = false;
   bool stopped = false;
   bool error = false;

   /// The correction LP: l - x, u - x, b - A x and d, scaled as it is solved.
   DenseVector<Rational> modLower, modUpper, modSide, modObjective;

   /// The violations of the round; primalViolation is the larger of the first two.
   Rational boundViolation, sideViolation, dualViolation, primalViolation;
   Rational primalScale = Rational(1);
   Rational dualScale = Rational(1);
   Rational previousPrimalScale = Rational(1);
   Rational previousDualScale = Rational(1);
   double bestViolationSum = 0.0;
   int stallCount = 0;
   /// Whether exact simplex steps were tried in this loop (once at most).
   bool exactTried = false;
};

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
///
/// The steps are the members below: the first solve, then per round the
/// measure of the violations, the stop tests, the scale factors, the solve
/// of the correction LP and the correction of the solution.
void Tarven::refineSolution(SolutionRecord<Rational>& solution, bool acceptUnbounded,
                            bool acceptInfeasible, int minRounds, bool& primalFeasible,
                            bool& dualFeasible, bool& infeasible, bool& unbounded, bool& stopped,
                            bool& error)
{
   primalFeasible = dualFeasible = infeasible = unbounded = stopped = error = false;
   const TvnLPBase<Rational>& rlp = *rationalProblem;

   solveStatistics->rationalClock->startTiming();
   simplexSolver.setFeasibilityTolerance(realParameterValue(FPFEASTOL));
   simplexSolver.setOptimalityTolerance(realParameterValue(FPOPTTOL));

   Refinement r(solution, rlp.rowCount(), rlp.columnCount());
   r.acceptUnbounded = acceptUnbounded;
   r.acceptInfeasible = acceptInfeasible;
   r.remainingRounds = minRounds;
   r.infty = realParameterValue(INFTY);
   r.feastol = realParameterValue(FEASTOL);
   r.opttol = realParameterValue(OPTTOL);
   r.scaleIncrease = Rational(realParameterValue(MAXSCALEINCR));
   r.scaleLimit = largestScaleFactor();
   r.bestViolationSum = r.infty;

   if(solveFirstRefinementLP(r))
   {
      for(;;)
      {
         --r.remainingRounds;
         measureRefinementViolations(r);
         if(refinementStops(r))
         {
            // Stalling (the only error of the stop tests).
            if(r.error && finishRefinementExactly(r))
               continue;
            break;
         }
         ++solveStatistics->refinementCount;
         chooseRefinementScales(r);
         solveCorrectionLP(r);
         if(r.result != TvnSolver::OPTIMAL)
         {
            if(finishRefinementExactly(r))
               continue;
            recordRefinementOutcome(r, true);
            break;
         }
         applyCorrection(r);
      }
   }

   primalFeasible = r.primalFeasible;
   dualFeasible = r.dualFeasible;
   infeasible = r.infeasible;
   unbounded = r.unbounded;
   stopped = r.stopped;
   error = r.error;
}

/// The first floating-point solve, of the LP itself and from the stored
/// basis when it fits. An optimal solve gives the record its values (true);
/// any other outcome ends the refinement (false).
bool Tarven::solveFirstRefinementLP(Refinement& r)
{
   TVN_MSG_INFO1(messageStream << "Initial floating-point solve . . .\n";);
   if(basisKnown)
      basisKnown = importStoredBasis();

   solveStatistics->rationalClock->stopTiming();
   r.result = solveRealWithFallbacks(r.acceptUnbounded, r.acceptInfeasible, r.primalReal,
                                     r.dualReal, storedRowStatus, storedColStatus);
   if(r.result != TvnSolver::OPTIMAL)
   {
      recordRefinementOutcome(r, basisKnown);
      return false;
   }

   TVN_MSG_INFO1(messageStream << "Floating-point optimal.\n";);
   solveStatistics->rationalClock->startTiming();
   SolutionRecord<Rational>& solution = r.solution;
   solution.primalValues.setDimension(r.cols);
   solution.dualValues.setDimension(r.rows);
   for(int j = 0; j < r.cols; ++j)
      solution.primalValues[j] = r.primalReal[j];
   for(int i = 0; i < r.rows; ++i)
      solution.dualValues[i] = r.dualReal[i];
   basisKnown = true;
   preferSlacksInBasis();
   alignRowDuals(storedRowStatus, solution.dualValues);
   recomputeRefinedSolution(solution);
   solution.validParts |= RationalRecord::PRIMAL_VALID | RationalRecord::DUAL_VALID;
   return true;
}

/// The flag of a floating-point outcome other than OPTIMAL. INFEASIBLE
/// leaves the solve's Farkas ray in the record when `rayFromBasis` (a basis
/// stood behind it), and otherwise takes any ray out of the record.
void Tarven::recordRefinementOutcome(Refinement& r, bool rayFromBasis)
{
   switch(r.result)
   {
   case TvnSolver::UNBOUNDED:
      TVN_MSG_INFO1(messageStream << "Floating-point unbounded.\n";);
      r.unbounded = true;
      break;
   case TvnSolver::INFEASIBLE:
      TVN_MSG_INFO1(messageStream << "Floating-point infeasible.\n";);
      if(rayFromBasis)
         storeFarkasRay(r.dualReal, r.rows, r.solution);
      else
         r.solution.validParts &= ~static_cast<unsigned int>(RationalRecord::FARKAS_RAY_VALID);
      r.infeasible = true;
      break;
   case TvnSolver::ABORT_TIME:
   case TvnSolver::ABORT_ITER:
      r.stopped = true;
      break;
   default:
      r.error = true;
      break;
   }
}

/// The violations of the current solution, measured exactly, and the data
/// of the correction LP before scaling.
void Tarven::measureRefinementViolations(Refinement& r)
{
   const TvnLPBase<Rational>& rlp = *rationalProblem;
   const SolutionRecord<Rational>& solution = r.solution;
   const double infty = r.infty;

   r.boundViolation = 0;
   for(int j = r.cols - 1; j >= 0; --j)
   {
      const Rational& lower = rlp.lowerBoundVector()[j];
      const Rational& upper = rlp.upperBoundVector()[j];
      if(static_cast<double>(lower) > -infty)
      {
         r.modLower[j] = lower - solution.primalValues[j];
         if(r.modLower[j] > r.boundViolation)
            r.boundViolation = r.modLower[j];
      }
      else
         r.modLower[j] = lower;
      if(static_cast<double>(upper) < infty)
      {
         r.modUpper[j] = upper - solution.primalValues[j];
         if(r.modUpper[j] < -r.boundViolation)
            r.boundViolation = -r.modUpper[j];
      }
      else
         r.modUpper[j] = upper;
   }

   r.sideViolation = 0;
   for(int i = r.rows - 1; i >= 0; --i)
   {
      r.modSide[i] = rlp.rightSideVector()[i] - solution.slackValues[i];
      const Rational magnitude = absoluteValue(r.modSide[i]);
      if(magnitude > r.sideViolation)
         r.sideViolation = magnitude;
   }

   // d = c - A^T y is kept in the record's reduced costs.
   r.dualViolation = 0;
   for(int j = r.cols - 1; j >= 0; --j)
   {
      r.modObjective[j] = solution.reducedCosts[j];
      const VarStatus status = storedColStatus[j];
      if(status != ON_UPPER && status != FIXED && r.modObjective[j] < -r.dualViolation)
         r.dualViolation = -r.modObjective[j];
      if(status != ON_LOWER && status != FIXED && r.modObjective[j] > r.dualViolation)
         r.dualViolation = r.modObjective[j];
   }
   r.primalViolation = r.boundViolation > r.sideViolation ? r.boundViolation : r.sideViolation;

   writeApproximate("Max. bound violation = ", r.boundViolation);
   writeApproximate("Max. row violation = ", r.sideViolation);
   writeApproximate("Max. dual violation = ", r.dualViolation);
}

/// The stop tests of a round, in order: the tolerances (once minRounds extra
/// rounds are done), a limit, 15 rounds without a significant decrease of
/// the violation sum, and a violation too small for a correction in double
/// precision. True when the loop ends here.
bool Tarven::refinementStops(Refinement& r)
{
   Timer& clock = *solveStatistics->rationalClock;
   r.primalFeasible = r.boundViolation <= r.feastol && r.sideViolation <= r.feastol;
   r.dualFeasible = r.dualViolation <= r.opttol;
   if(r.primalFeasible && r.dualFeasible)
   {
      if(r.remainingRounds < 0)
      {
         TVN_MSG_INFO1(messageStream << "Tolerances reached.\n";);
         clock.stopTiming();
         return true;
      }
      TVN_MSG_INFO1(messageStream
                    << "Tolerances reached but minRounds forcing additional refinement rounds.\n";);
   }

   if(limitReached())
   {
      r.stopped = true;
      clock.stopTiming();
      return true;
   }

   const Rational violationSum = r.boundViolation + r.sideViolation + r.dualViolation;
   const double violationSumReal = static_cast<double>(violationSum);
   if(violationSumReal > 0.9 * r.bestViolationSum)
   {
      TVN_MSG_INFO2(messageStream << "Refinement failed to reduce violation significantly.\n";);
      ++r.stallCount;
   }
   if(r.bestViolationSum > violationSumReal)
      r.bestViolationSum = violationSumReal;
   if(r.stallCount >= 15)
   {
      TVN_MSG_INFO1(messageStream
                    << "Giving up after 15 refinements without significantly increased precision.\n";);
      r.error = true;
      clock.stopTiming();
      return true;
   }

   // A violation that still matters but lies below the reciprocal of the
   // largest scale factor cannot be corrected in double precision any
   // more: the loop ends with the solution it has, as at a limit.
   const bool primalTooSmall = !r.primalFeasible && r.primalViolation * r.scaleLimit < 1;
   const bool dualTooSmall = !r.dualFeasible && r.dualViolation * r.scaleLimit < 1;
   if(primalTooSmall || dualTooSmall)
   {
      TVN_MSG_WARNING(messageStream
                      << "Refinement stopped: the " << (primalTooSmall ? "primal" : "dual")
                      << " violation "
                      << formatRational(primalTooSmall ? r.primalViolation : r.dualViolation, true)
                      << " is too small for a correction in double precision.\n";);
      refinementPrecisionExhausted = true;
      r.stopped = true;
      clock.stopTiming();
      return true;
   }
   return false;
}

/// The scale factors of the round's correction LP, from its violations and
/// the previous factors.
void Tarven::chooseRefinementScales(Refinement& r)
{
   r.previousPrimalScale = r.primalScale;
   r.previousDualScale = r.dualScale;
   r.primalScale = r.nextScale(r.primalViolation, r.previousPrimalScale);
   writeScale("Scaling primal by ", r.primalScale);
   r.dualScale = r.nextScale(r.dualViolation, r.dualScale);
   writeScale("Scaling dual by ", r.dualScale);
}

/// The correction LP scaled by the given factors (on top of the scaling it
/// has), rounded toward zero into the solver. Infinite bounds stay as they
/// are: scaled they could leave the double range.
void Tarven::loadCorrectionLP(Refinement& r, const Rational& primalFactor,
                              const Rational& dualFactor)
{
   const double infty = r.infty;
   DenseVector<double> lowerReal(r.cols), upperReal(r.cols), sideReal(r.rows),
      objectiveReal(r.cols);
   for(int j = 0; j < r.cols; ++j)
   {
      if(static_cast<double>(r.modLower[j]) > -infty)
         r.modLower[j] *= primalFactor;
      if(static_cast<double>(r.modUpper[j]) < infty)
         r.modUpper[j] *= primalFactor;
      r.modObjective[j] *= dualFactor;
      lowerReal[j] = toCorrectionValue(r.modLower[j], infty);
      upperReal[j] = toCorrectionValue(r.modUpper[j], infty);
      objectiveReal[j] = toCorrectionValue(r.modObjective[j], infty);
   }
   for(int i = 0; i < r.rows; ++i)
   {
      r.modSide[i] *= primalFactor;
      sideReal[i] = toCorrectionValue(r.modSide[i], infty);
   }
   simplexSolver.setBoundVectors(lowerReal, upperReal);
   simplexSolver.setSideVectors(sideReal, sideReal);
   simplexSolver.setObjectiveVector(objectiveReal);
}

/// The floating-point solve of the correction LP from the stored basis.
/// When every remedy of the floating-point solve fails, the correction is
/// retried with the growth of the scale factors lowered to its square root
/// (1e12 -> 1e6 -> 1e3 by default), for this round and the rest of the loop:
/// a large jump of the factors gives a correction LP of large values that
/// can defeat the double-precision simplex.
void Tarven::solveCorrectionLP(Refinement& r)
{
   SolveStatistics& statistics = *solveStatistics;
   Rational appliedPrimal(1), appliedDual(1);
   for(int attempt = 0;; ++attempt)
   {
      const Rational primalFactor = r.primalScale / appliedPrimal;
      const Rational dualFactor = r.dualScale / appliedDual;
      appliedPrimal = r.primalScale;
      appliedDual = r.dualScale;
      loadCorrectionLP(r, primalFactor, dualFactor);

      TVN_MSG_INFO1(messageStream << "Refined floating-point solve . . .\n";);
      importStoredBasis();

      statistics.rationalClock->stopTiming();
      r.result = solveRealWithFallbacks(r.acceptUnbounded, r.acceptInfeasible, r.primalReal,
                                        r.dualReal, storedRowStatus, storedColStatus);
      if(simplexSolver.iterationCount() == 0)
         ++statistics.stallingRefinementCount;
      else
         statistics.pivotingRefinementCount = statistics.refinementCount;

      // A claim the caller does not accept is a failure like any other:
      // the correction LP is feasible and bounded whenever the LP is.
      const int result = r.result;
      const bool accepted = result == TvnSolver::OPTIMAL ||
                            (result == TvnSolver::UNBOUNDED && r.acceptUnbounded) ||
                            (result == TvnSolver::INFEASIBLE && r.acceptInfeasible) ||
                            result == TvnSolver::ABORT_TIME || result == TvnSolver::ABORT_ITER;
      const bool failed = !accepted;
      if(!failed || attempt >= 2 || r.scaleIncrease <= 2 || limitReached())
         break;
      statistics.rationalClock->startTiming();
      // The square root (at least 2), so that the factors still grow.
      const double lowered = std::sqrt(static_cast<double>(r.scaleIncrease));
      r.scaleIncrease = Rational(lowered > 2.0 ? lowered : 2.0);
      r.primalScale = r.nextScale(r.primalViolation, r.previousPrimalScale);
      r.dualScale = r.nextScale(r.dualViolation, r.previousDualScale);
      writeScale("Retrying the correction with primal scale ", r.primalScale);
      writeScale("Retrying the correction with dual scale ", r.dualScale);
      // The stored statuses still hold the basis of the last good solve.
      basisKnown = true;
   }
}

/// When the floating-point corrections cannot go on (a correction LP
/// claimed unbounded or failed with every remedy, or the loop stalled),
/// exact simplex steps from the last stored basis may still reach the
/// exact optimum: the LPs whose corrections see near-rays of nearly
/// parallel columns have their optimum on a basis that is singular in
/// double precision. True when they did: the record then holds the exact
/// optimum and the loop goes on (its next measure finds no violation). An
/// exact ray with an exactly feasible point ends the loop as unbounded,
/// with exactUnboundedProof set (an exact proof stands even where an
/// earlier test, within its tolerances, rejected unboundedness; the
/// auxiliary LPs of the tests are bounded and never end so). Tried once per
/// loop; false when it was tried, after a limit, for an accepted claim
/// that its exact test decides first (see below), and when the steps prove
/// nothing.
bool Tarven::finishRefinementExactly(Refinement& r)
{
   if(r.exactTried || r.stopped || !basisKnown || r.rows > largestExactStepRows || limitReached())
      return false;
   // An accepted claim of infeasibility goes to its exact test. So does an
   // accepted claim of unboundedness while the tolerances lie within reach
   // of double precision: the test then decides it quickly. Below them its
   // own refinement stalls on the same near-rays, and the steps come first.
   const int result = r.result;
   const bool stalled = r.error;
   const bool tight = r.feastol < 1e-9 || r.opttol < 1e-9;
   if(!stalled && (result == TvnSolver::ABORT_TIME || result == TvnSolver::ABORT_ITER ||
                   (result == TvnSolver::INFEASIBLE && r.acceptInfeasible) ||
                   (result == TvnSolver::UNBOUNDED && r.acceptUnbounded && !tight)))
      return false;
   r.exactTried = true;
   solveStatistics->rationalClock->startTiming();
   TVN_MSG_INFO1(messageStream << "Trying exact simplex steps from the refined basis.\n";);
   SolutionRecord<Rational> candidate(r.solution);
   const int steps = 5 * (r.rows + r.cols);
   const int exact = exactSimplexFromBasis(candidate, steps);
   solveStatistics->rationalClock->stopTiming();
   if(exact == TvnSolver::OPTIMAL)
   {
      r.solution = candidate;
      r.error = false;
      r.result = TvnSolver::OPTIMAL;
      solveStatistics->rationalClock->startTiming();
      return true;
   }
   if(exact == TvnSolver::UNBOUNDED && !refiningAuxiliaryLP && exactUnboundedProofHolds(candidate))
   {
      r.solution = candidate;
      r.error = false;
      r.result = TvnSolver::UNBOUNDED;
      exactUnboundedProof = true;
      if(stalled)
      {
         r.unbounded = true;
         TVN_MSG_INFO1(messageStream << "Floating-point unbounded.\n";);
      }
   }
   return false;
}

/// After an optimal correction solve: x += dx / primalScale with the
/// nonbasic columns put exactly on their bounds, y += dy / dualScale, basic
/// rows at dual 0, and s, d and the objective values recomputed.
void Tarven::applyCorrection(Refinement& r)
{
   const TvnLPBase<Rational>& rlp = *rationalProblem;
   SolutionRecord<Rational>& solution = r.solution;
   TVN_MSG_INFO1(messageStream << "Floating-point optimal.\n";);
   solveStatistics->rationalClock->startTiming();
   // The solve exported its final basis; a failed attempt before it
   // may have cleared the flag, and without it every later
   // correction would be solved from scratch.
   basisKnown = true;
   preferSlacksInBasis();
   int adjusted = 0;
   for(int j = r.cols - 1; j >= 0; --j)
   {
      Rational& x = solution.primalValues[j];
      if(r.primalReal[j] != 0)
         x += Rational(r.primalReal[j]) / r.primalScale;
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
   for(int i = r.rows - 1; i >= 0; --i)
   {
      if(r.dualReal[i] != 0)
         solution.dualValues[i] += Rational(r.dualReal[i]) / r.dualScale;
   }
   alignRowDuals(storedRowStatus, solution.dualValues);
   recomputeRefinedSolution(solution);
   if(adjusted > 0)
      TVN_MSG_INFO2(messageStream << "Adjusted " << adjusted << " nonbasic variables to bounds.\n";);
}

} // namespace tarven
