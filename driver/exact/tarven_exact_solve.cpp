// The top level of the exact solve: preparing the two LPs, the outcome loop
// that tests every claim of unboundedness or infeasibility exactly, and the
// final status.

#include <algorithm>
#include <climits>
#include <memory>

#include "driver/tarven.h"

#include "driver/exact/extended_bounds.h"
#include "driver/solve_statistics.h"
#include "foundation/messages.h"

namespace tarven
{

namespace
{

const char* limitText(Tarven::ExactLimit limit)
{
   switch(limit)
   {
   case Tarven::LIMIT_TIME:
      return "Time limit reached.\n";
   case Tarven::LIMIT_ITERATIONS:
      return "Iteration limit reached.\n";
   case Tarven::LIMIT_REFINEMENTS:
      return "Refinement limit reached.\n";
   case Tarven::LIMIT_STALLING_REFINEMENTS:
      return "Stalling refinement limit reached.\n";
   default:
      return "";
   }
}

bool isLimitStatus(int status)
{
   return status == TvnSolver::ABORT_TIME || status == TvnSolver::ABORT_ITER;
}

/// x is exactly feasible for the LP in equality form and y, with d = c -
/// A^T y in the record, exactly dual feasible and complementary to it: a
/// column with d_j > 0 sits on its finite lower bound, one with d_j < 0 on
/// its finite upper bound. Every row must be an equation.
bool exactOptimumHolds(const TvnLPBase<Rational>& rlp, const SolutionRecord<Rational>& solution,
                       double infty)
{
   const int m = rlp.rowCount();
   const int n = rlp.columnCount();
   if(!solution.hasPrimal() || !solution.hasDual() || solution.primalValues.dim() != n ||
      solution.dualValues.dim() != m || solution.reducedCosts.dim() != n)
      return false;
   DenseVector<Rational> activity(m);
   rlp.computeRowActivity(solution.primalValues, activity);
   for(int i = 0; i < m; ++i)
   {
      if(rlp.leftSideVector()[i] != rlp.rightSideVector()[i] ||
         activity[i] != rlp.rightSideVector()[i])
         return false;
   }
   DenseVector<Rational> reduced(n);
   rlp.computeColumnActivity(solution.dualValues, reduced);
   const ExtendedBounds bounds(rlp, infty);
   for(int j = 0; j < n; ++j)
   {
      const Rational& x = solution.primalValues[j];
      const Rational& lower = bounds.lower(j);
      const Rational& upper = bounds.upper(j);
      const bool lowerFinite = bounds.finiteLower(j);
      const bool upperFinite = bounds.finiteUpper(j);
      if((lowerFinite && x < lower) || (upperFinite && x > upper))
         return false;
      // The stored objective is -c.
      const Rational d = -(rlp.storedObjectiveVector()[j] + reduced[j]);
      if(d != solution.reducedCosts[j])
         return false;
      if(d > 0 && !(lowerFinite && x == lower))
         return false;
      if(d < 0 && !(upperFinite && x == upper))
         return false;
   }
   return true;
}

bool isProvedOutcome(int status)
{
   return status == TvnSolver::OPTIMAL || status == TvnSolver::UNBOUNDED ||
          status == TvnSolver::INFEASIBLE;
}

} // namespace

/// The exact path of solveProblem, by `syncmode`.
///
/// SYNCMODE_REAL_ONLY: the rational LP becomes an exact copy of the
/// floating-point LP first. SYNCMODE_AUTO: the two LPs are equal already.
/// SYNCMODE_MANUAL: the two LPs may differ, even in size; the exact solve
/// works on the rational LP as it is, so the solver is given the rational
/// LP (rounded) for the solve and the floating-point LP is put back
/// afterwards. The basis the solve leaves is kept only when it fits the
/// floating-point LP.
void Tarven::solveExactly()
{
   const int syncMode = intParameterValue(SYNCMODE);
   if(syncMode == SYNCMODE_AUTO)
   {
      solveWithRefinement();
      return;
   }
   if(syncMode != SYNCMODE_MANUAL)
   {
      rebuildRationalLP(true);
      solveWithRefinement();
      return;
   }

   TVN_MSG_INFO1(messageStream << "Manual synchronization: solving the rational LP as it is; the "
                                  "floating-point LP is restored afterwards.\n";);
   ensureRationalLP();
   loadRealLPIntoSolver();
   const TvnLPBase<double> savedReal(static_cast<const TvnLPBase<double>&>(simplexSolver));
   const bool sameShape = savedReal.rowCount() == rationalProblem->rowCount() &&
                          savedReal.columnCount() == rationalProblem->columnCount();
   if(basisKnown && sameShape)
   {
      storedRowStatus.resize(simplexSolver.rowCount());
      storedColStatus.resize(simplexSolver.columnCount());
      simplexSolver.exportVarStatuses(storedRowStatus.data, storedColStatus.data);
   }
   const bool basisBefore = basisKnown && sameShape;
   {
      const TvnLPBase<double> rounded(*rationalProblem);
      simplexSolver.loadProblem(rounded);
   }
   basisKnown = false;
   if(basisBefore)
   {
      simplexSolver.importVarStatuses(storedRowStatus.data, storedColStatus.data);
      basisKnown = simplexSolver.basisStatus != TvnBasis::NO_PROBLEM;
   }

   solveWithRefinement();

   simplexSolver.loadProblem(savedReal);
   if(basisKnown && storedRowStatus.size() == savedReal.rowCount() &&
      storedColStatus.size() == savedReal.columnCount())
   {
      const bool dualKnown = rationalSolutionKnown && rationalSolution.hasDual();
      const bool maximizing = intParameterValue(OBJSENSE) == SENSE_MAXIMIZE;
      for(int i = 0; i < savedReal.rowCount(); ++i)
      {
         if(storedRowStatus[i] != FIXED || savedReal.leftSide(i) == savedReal.rightSide(i))
            continue;
         storedRowStatus[i] = ON_LOWER;
         if(dualKnown && i < rationalSolution.dualValues.dim())
         {
            const Rational& y = rationalSolution.dualValues[i];
            if((maximizing && y > 0) || (!maximizing && y < 0))
               storedRowStatus[i] = ON_UPPER;
         }
      }
      simplexSolver.importVarStatuses(storedRowStatus.data, storedColStatus.data);
      basisKnown = simplexSolver.basisStatus != TvnBasis::NO_PROBLEM;
   }
   else
      basisKnown = false;
}

/// Solves the rational LP exactly: equality form, optional lifting, then
/// refinement until an outcome is proved. A floating-point claim of
/// unboundedness is confirmed by an exact ray and a feasibility test, a
/// claim of infeasibility by an exact Farkas ray (the solver's own ray when
/// it proves infeasibility exactly, else the ray of the feasibility test);
/// a refuted claim is not accepted again. A proved outcome stands even when
/// a limit is reached at the same time; otherwise a reached limit gives
/// ABORT_TIME for the time limit and ABORT_ITER for the iteration,
/// refinement and stalling limits and for a refinement whose corrections
/// left the double range. After a limit the last refined primal and dual
/// solution stays available.
void Tarven::solveWithRefinement()
{
   SolveStatistics& statistics = *solveStatistics;
   statistics.solvingClock->startTiming();
   statistics.preprocessingClock->startTiming();
   solveModeUsed = 2;
   refinementPrecisionExhausted = false;
   exactReachedStatus.clear();

   if(!realProblemInSolver)
   {
      simplexSolver.loadProblem(*realProblem);
      delete realProblem;
      realProblem = &simplexSolver;
      realProblemInSolver = true;
   }
   else if(basisKnown)
   {
      storedRowStatus.resize(simplexSolver.rowCount());
      storedColStatus.resize(simplexSolver.columnCount());
      simplexSolver.exportVarStatuses(storedRowStatus.data, storedColStatus.data);
   }

   const double infty = realParameterValue(INFTY);
   if(realParameterValue(OBJLIMIT_LOWER) > -infty || realParameterValue(OBJLIMIT_UPPER) < infty)
      TVN_MSG_INFO2(messageStream << "Deactivating objective limit.\n";);
   simplexSolver.setObjectiveLimit(infty);

   transformToEqualityForm();
   statistics.preprocessingClock->stopTiming();
   const bool lifting = boolParameterValue(LIFTING);
   if(lifting)
      liftCoefficients();

   int status = lastStatus;
   // Exact steps on the LP that stopped short go on before the LP is
   // refined again: its refinement stalled once and would stall again.
   auto resumeExactSteps = [this](int& outcome) {
      if(!exactStepsPending())
         return false;
      const int exact = solveByExactSteps();
      if(exact == TvnSolver::UNKNOWN)
         return false;
      outcome = exact;
      return true;
   };
   bool unboundednessRejected = false;
   bool feasibilityProved = false;
   bool infeasibilityRetested = false;
   refiningAuxiliaryLP = false;
   for(;;)
   {
      bool primalFeasible, dualFeasible, infeasible, unbounded, stopped, error;
      exactUnboundedProof = false;
      refineSolution(rationalSolution, !unboundednessRejected, !feasibilityProved, 0, primalFeasible,
                     dualFeasible, infeasible, unbounded, stopped, error);
      if(error)
      {
         status = TvnSolver::ERROR;
         break;
      }
      if(stopped)
      {
         status = TvnSolver::ABORT_TIME;
         break;
      }
      if(unbounded && exactUnboundedProof)
      {
         // Exact simplex steps in the refinement found the point and the
         // ray and checked both exactly; they are proofs as they stand.
         TVN_MSG_INFO1(messageStream << "Primal feasible and unbounded.\n";);
         status = TvnSolver::UNBOUNDED;
         break;
      }
      if(unbounded && !unboundednessRejected)
      {
         // Steps that stopped short on this LP go on before the tests: an
         // outcome they reach carries its own exact proof, and the auxiliary
         // LP of the unboundedness test, built on the same columns, stalls
         // on the same near-rays and would need exact steps of its own.
         if(resumeExactSteps(status))
            break;
         SolutionRecord<Rational> rayRecord;
         bool hasRay = false;
         bool testError = false;
         testUnboundedness(rayRecord, hasRay, testError);
         if(testError)
         {
            TVN_MSG_INFO1(messageStream << "Error while testing for unboundedness.\n";);
            status = TvnSolver::ERROR;
            break;
         }
         if(hasRay)
            TVN_MSG_INFO1(messageStream << "Dual infeasible.  Primal unbounded ray available.\n";);
         else
            TVN_MSG_INFO1(messageStream << "Dual feasible.  Rejecting primal unboundedness.\n";);

         bool isInfeasible = false;
         testFeasibility(rationalSolution, isInfeasible, testError, hasRay);
         if(hasRay)
         {
            rationalSolution.unboundedRay = rayRecord.unboundedRay;
            rationalSolution.validParts |= SolutionRecord<Rational>::UNBOUNDED_RAY_VALID;
         }
         if(testError)
         {
            TVN_MSG_INFO1(messageStream << "Error while testing for feasibility.\n";);
            status = TvnSolver::ERROR;
            break;
         }
         if(isInfeasible)
         {
            TVN_MSG_INFO1(messageStream << "Primal infeasible.  Dual Farkas ray available.\n";);
            status = TvnSolver::INFEASIBLE;
            break;
         }
         if(hasRay)
         {
            TVN_MSG_INFO1(messageStream << "Primal feasible and unbounded.\n";);
            status = TvnSolver::UNBOUNDED;
            break;
         }
         TVN_MSG_INFO1(messageStream << "Primal feasible and bounded.\n";);
         unboundednessRejected = true;
         if(limitReached())
            break;
         if(resumeExactSteps(status))
            break;
         continue;
      }
      if(infeasible && !feasibilityProved)
      {
         if(solverFarkasRayProves(rationalSolution))
         {
            TVN_MSG_INFO1(messageStream << "Primal infeasible.  Dual Farkas ray available.\n";);
            status = TvnSolver::INFEASIBLE;
            break;
         }
         // The basis of the claim, for an exact proof should the feasibility
         // test fail.
         const bool claimBasisKnown = basisKnown;
         const GrowArray<VarStatus> claimRowStatus(storedRowStatus);
         const GrowArray<VarStatus> claimColStatus(storedColStatus);
         bool isInfeasible = false;
         bool testError = false;
         testFeasibility(rationalSolution, isInfeasible, testError);
         if(testError && claimBasisKnown &&
            exactFarkasFromBasis(rationalSolution, claimRowStatus, claimColStatus))
         {
            TVN_MSG_INFO1(messageStream << "Primal infeasible.  Dual Farkas ray available.\n";);
            status = TvnSolver::INFEASIBLE;
            break;
         }
         if(testError)
         {
            TVN_MSG_INFO1(messageStream << "Error while testing for infeasibility.\n";);
            status = TvnSolver::ERROR;
            break;
         }
         feasibilityProved = !isInfeasible;
         if(isInfeasible)
         {
            TVN_MSG_INFO1(messageStream << "Primal infeasible.  Dual Farkas ray available.\n";);
            status = TvnSolver::INFEASIBLE;
            break;
         }
         TVN_MSG_INFO1(messageStream << "Primal feasible.  Optimizing again.\n";);
         if(limitReached())
            break;
         if(resumeExactSteps(status))
            break;
         continue;
      }
      if(infeasible && feasibilityProved && !infeasibilityRetested && !limitReached())
      {
         // The feasibility test accepts a tau within feastol of 1, so an LP
         // that misses feasibility by less than the tolerance passes it, and
         // its claim comes back. With the tolerances smaller by 1e20 the test
         // decides such an LP exactly; INFEASIBLE still needs the verified
         // Farkas ray of the test (or of the claim).
         infeasibilityRetested = true;
         bool isInfeasible = solverFarkasRayProves(rationalSolution);
         bool testError = false;
         if(!isInfeasible)
         {
            TVN_MSG_INFO1(messageStream << "Infeasibility claimed again; testing for feasibility with "
                                           "tolerances scaled by 1e-20.\n";);
            // The re-test gets a budget of simplex iterations, so that it
            // cannot run on where the run without it ended.
            const double feastol = realParameterValue(FEASTOL);
            const double opttol = realParameterValue(OPTTOL);
            const int iterationLimit = intParameterValue(ITERLIMIT);
            const long long budget = std::max(10000LL, 10LL * statistics.iterationCount);
            const long long retestLimit = std::min<long long>(
               INT_MAX, static_cast<long long>(statistics.iterationCount) + budget);
            if(iterationLimit < 0 || retestLimit < iterationLimit)
               changeIntParameter(ITERLIMIT, static_cast<int>(retestLimit), true);
            changeRealParameter(FEASTOL, feastol * 1e-20, true);
            changeRealParameter(OPTTOL, opttol * 1e-20, true);
            testFeasibility(rationalSolution, isInfeasible, testError);
            changeRealParameter(FEASTOL, feastol, true);
            changeRealParameter(OPTTOL, opttol, true);
            changeIntParameter(ITERLIMIT, iterationLimit, true);
         }
         if(isInfeasible && !testError)
         {
            TVN_MSG_INFO1(messageStream << "Primal infeasible.  Dual Farkas ray available.\n";);
            status = TvnSolver::INFEASIBLE;
            break;
         }
      }
      if(primalFeasible && dualFeasible)
      {
         TVN_MSG_INFO1(messageStream << "Solved to optimality.\n";);
         status = TvnSolver::OPTIMAL;
      }
      else
      {
         TVN_MSG_INFO1(messageStream << "Terminating without success.\n";);
         status = TvnSolver::ERROR;
      }
      break;
   }

   if(status == TvnSolver::ERROR && reachedLimit() == LIMIT_NONE && !refinementPrecisionExhausted)
   {
      const int exact = solveByExactSteps();
      if(exact != TvnSolver::UNKNOWN)
         status = exact;
   }

   if(!isProvedOutcome(status))
   {
      const ExactLimit limit = reachedLimit();
      if(limit != LIMIT_NONE)
      {
         TVN_MSG_INFO1(messageStream << limitText(limit););
         status = limit == LIMIT_TIME ? int(TvnSolver::ABORT_TIME) : int(TvnSolver::ABORT_ITER);
      }
      else if(refinementPrecisionExhausted)
         status = TvnSolver::ABORT_ITER;
   }
   lastStatus = status;
   if(isProvedOutcome(status))
      rationalSolutionKnown = true;
   else if(isLimitStatus(status) && rationalSolution.hasPrimal() && rationalSolution.hasDual())
   {
      // The last refined solution stays available with its violations;
      // rays that no test confirmed are not handed out.
      rationalSolution.validParts &= SolutionRecord<Rational>::PRIMAL_VALID |
                                     SolutionRecord<Rational>::DUAL_VALID;
      rationalSolutionKnown = true;
   }

   if(lifting)
      projectLiftedSolution(rationalSolution);
   undoEqualityForm(rationalSolution);

   if(basisKnown)
      basisKnown = importStoredBasis();
   statistics.solvingClock->stopTiming();
}

bool Tarven::exactStepsPending() const
{
   const size_t size =
      static_cast<size_t>(rationalProblem->rowCount()) + static_cast<size_t>(rationalProblem->columnCount());
   return std::any_of(exactReachedStatus.begin(), exactReachedStatus.end(),
                      [size](const std::vector<VarStatus>& statuses) { return statuses.size() == size; });
}

/// Exact primal simplex steps on the LP in equality form, from the basis
/// the last steps reached, else the stored basis, else the slack basis,
/// with a step limit of a few times rows plus columns and twice the work
/// budget of the steps inside the refinement. An outcome is answered only
/// with its exact proof checked here: OPTIMAL with an exactly feasible,
/// complementary primal and dual solution, UNBOUNDED with an exactly
/// feasible point and ray, INFEASIBLE with a Farkas ray that proves it.
/// UNKNOWN otherwise (also for LPs beyond 1000 rows, whose exact
/// factorizations take too long), the record left alone.
int Tarven::solveByExactSteps()
{
   constexpr long effortBudget = 800000000;
   const TvnLPBase<Rational>& rlp = *rationalProblem;
   const int m = rlp.rowCount();
   const int n = rlp.columnCount();
   if(m == 0 || m > largestExactStepRows || limitReached())
      return TvnSolver::UNKNOWN;
   TVN_MSG_INFO1(messageStream << "Exact simplex steps on the LP.\n";);
   SolveStatistics& statistics = *solveStatistics;
   statistics.rationalClock->startTiming();
   if(storedRowStatus.size() != m || storedColStatus.size() != n)
   {
      basisKnown = false;
      storedRowStatus.resize(m);
      storedColStatus.resize(n);
      for(int i = 0; i < m; ++i)
         storedRowStatus[i] = UNDEFINED;
      for(int j = 0; j < n; ++j)
         storedColStatus[j] = UNDEFINED;
   }
   const GrowArray<VarStatus> rowsBefore(storedRowStatus);
   const GrowArray<VarStatus> columnsBefore(storedColStatus);
   SolutionRecord<Rational> candidate;
   const int stepLimit = 5 * (m + n);
   int outcome = exactSimplexFromBasis(candidate, stepLimit, effortBudget);
   statistics.rationalClock->stopTiming();
   const double infty = realParameterValue(INFTY);
   if(outcome == TvnSolver::OPTIMAL && exactOptimumHolds(rlp, candidate, infty))
   {
      TVN_MSG_INFO1(messageStream << "Solved to optimality.\n";);
      basisKnown = true;
   }
   else if(outcome == TvnSolver::UNBOUNDED && exactUnboundedProofHolds(candidate))
      TVN_MSG_INFO1(messageStream << "Primal feasible and unbounded.\n";);
   else if(outcome == TvnSolver::INFEASIBLE && farkasRayProves(candidate))
      TVN_MSG_INFO1(messageStream << "Primal infeasible.  Dual Farkas ray available.\n";);
   else
   {
      storedRowStatus = rowsBefore;
      storedColStatus = columnsBefore;
      TVN_MSG_INFO1(messageStream << "The exact simplex steps proved nothing.\n";);
      return TvnSolver::UNKNOWN;
   }
   rationalSolution = candidate;
   return outcome;
}

} // namespace tarven
