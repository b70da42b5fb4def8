// One simplex run of the driver on whatever LP the solver holds, with the
// limits and settings of the parameters, its retries after numerical trouble
// and its bookkeeping in the statistics.

#include "driver/tarven.h"

#include <algorithm>
#include <vector>

#include "driver/solve_statistics.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "lu/slufactor.h"
#include "scaling/equili_sc.h"

namespace tarven
{

namespace
{

/// The floor below which the simplex is never asked to work: the lowest
/// accepted value of the working tolerances of the refinement.
constexpr double floatingPointToleranceFloor = 1e-12;

/// The tolerances a run was given: the solve loop tightens its own when it
/// recovers, and every retry starts from these again.
struct RetrySettings
{
   double feastol;
   double opttol;
};

/// Loads `lp` into the solver for a retry. Loading clears every trace of the
/// failed run in the solver (vectors, shifts, pricing weights, recovery
/// state); the algorithm becomes `type`, the tolerances those of `retry`,
/// and the LU solver is loaded afresh: back at its initial Markowitz
/// threshold, without the failed factorization.
void loadForRetry(TvnSolver& solver, SLUFactor& lu, const TvnLPBase<double>& lp,
                  TvnSolver::AlgorithmType type, const RetrySettings& retry)
{
   solver.loadProblem(lp);
   solver.setAlgorithmType(type);
   solver.setFeasibilityTolerance(retry.feastol);
   solver.setOptimalityTolerance(retry.opttol);
   solver.loadLinearSolver(&lu, false);
}

/// Lowers the LU's pivot tolerance for the life of the object and restores
/// it at the end.
class LoweredPivotTolerance
{
public:
   explicit LoweredPivotTolerance(double value) : saved(epsilon_pivot)
   {
      setGlobalEpsilonPivot(value);
   }
   ~LoweredPivotTolerance()
   {
      setGlobalEpsilonPivot(saved);
   }
   LoweredPivotTolerance(const LoweredPivotTolerance&) = delete;
   LoweredPivotTolerance& operator=(const LoweredPivotTolerance&) = delete;

private:
   double saved;
};

/// The pivot tolerance under which a basis that factorizes on a copy scaled
/// by `scaler` factorizes on the LP itself with the same pivots: an entry
/// a_ij of the copy is r_i a_ij c_j, so its pivots shrink on the way back by
/// at most the largest row factor times the largest column factor (the
/// scaler reports twice the applied factors). 0 when no factor exceeds 1:
/// the LP's pivots are then no smaller than the copy's, and a singular
/// basis on the LP is no matter of scale.
double pivotToleranceForScale(const TvnScaler& scaler)
{
   const double growth = 0.25 * scaler.largestRowFactor() * scaler.largestColumnFactor();
   return growth > 1.0 ? epsilon_pivot / growth : 0.0;
}

} // namespace

/// One simplex run on the LP the solver holds. Limits are what is left of
/// the solve's own: iterlimit minus the iterations counted so far, timelimit
/// minus the solving clock (a used-up time limit gives the run 0 seconds);
/// -1 and infty remove them. Solver tolerances are kept at 1e-12 or above.
/// An exception ends the run with lastStatus ERROR. The run's iterations,
/// flips and LU timings are added to the statistics and the LU solver's
/// counters are cleared.
void Tarven::runRealSimplex(bool retryScaledCopy)
{
   const bool fromBasis = basisKnown;

   // A known basis is the start; a solve from scratch may begin from the
   // crash basis of the active starter.
   simplexSolver.loadStarter(fromBasis ? nullptr : activeStarter, false);

   if(simplexSolver.feastol() < floatingPointToleranceFloor)
      simplexSolver.setFeasibilityTolerance(floatingPointToleranceFloor);
   if(simplexSolver.opttol() < floatingPointToleranceFloor)
      simplexSolver.setOptimalityTolerance(floatingPointToleranceFloor);

   const int representationChoice = intParameterValue(REPRESENTATION);
   const int rows = simplexSolver.rowCount();
   const int columns = simplexSolver.columnCount();
   TvnSolver::Representation wanted = simplexSolver.representation;
   if(representationChoice == REPRESENTATION_COLUMN ||
      (representationChoice == REPRESENTATION_AUTO && columns > rows))
      wanted = TvnSolver::COLUMN;
   else if(representationChoice == REPRESENTATION_ROW ||
           (representationChoice == REPRESENTATION_AUTO && rows > columns))
      wanted = TvnSolver::ROW;
   if(wanted != simplexSolver.representation)
      simplexSolver.setRepresentation(wanted);

   simplexSolver.sparsityThreshold = realParameterValue(SPARSITY_THRESHOLD);

   const int hyperPricing = intParameterValue(HYPERPRICING);
   if(hyperPricing == HYPERPRICING_ALWAYS ||
      (hyperPricing == HYPERPRICING_AUTO &&
       static_cast<long long>(rows) > 10LL * simplexSolver.maxUpdates))
      simplexSolver.setHypersparsePricing(true);
   else if(hyperPricing == HYPERPRICING_OFF)
      simplexSolver.setHypersparsePricing(false);

   // The basis the run starts from is the last regular one the driver can
   // return to should the run end in a singular basis.
   const int rowCount = simplexSolver.rowCount();
   const int columnCount = simplexSolver.columnCount();
   // At least one place each: the solver takes no null array, and an LP
   // without rows or columns has empty ones.
   std::vector<VarStatus> startRows(static_cast<std::size_t>(std::max(rowCount, 1)));
   std::vector<VarStatus> startColumns(static_cast<std::size_t>(std::max(columnCount, 1)));
   const bool startKnown = simplexSolver.basisStatus >= TvnBasis::REGULAR && rowCount > 0 &&
                           simplexSolver.exportVarStatuses(startRows.data(), startColumns.data()) !=
                              TvnSolver::NO_PROBLEM;

   // The solve loop switches algorithms between its phases and tightens its
   // tolerances when it recovers: the retries start from the settings the
   // run was given.
   const TvnSolver::AlgorithmType algorithm = simplexSolver.algorithmType;
   const double runFeastol = simplexSolver.feastol();
   const double runOpttol = simplexSolver.opttol();
   TvnRatioTester* const tester = simplexSolver.ratioTester;
   TvnPricer* const userPricer = simplexSolver.pricer;
   const RetrySettings retry{runFeastol, runOpttol};
   auto prepareRetry = [this, &retry](TvnSolver::AlgorithmType type) {
      const TvnLPBase<double> lp(static_cast<const TvnLPBase<double>&>(simplexSolver));
      loadForRetry(simplexSolver, luSolver, lp, type, retry);
   };
   // A retry from the basis the run started from (the slack basis when none
   // was known), with the run's algorithm and the given ratio tester.
   auto retryFromStart = [&](TvnRatioTester* rt) {
      prepareRetry(algorithm);
      simplexSolver.loadRatioTester(rt, false);
      if(startKnown)
         simplexSolver.importVarStatuses(startRows.data(), startColumns.data());
      else
         simplexSolver.installSlackBasis();
      return solveCountingRun(true);
   };

   solveStatistics->simplexClock->startTiming();
   if(!solveCountingRun(fromBasis))
   {
      // The solve loop gave up on a singular basis (or on cycling, which
      // unstable pivots cause just as often). Up to five retries, each with
      // another remedy: the start basis with the fast ratio tester (its
      // stability test refuses the tiny pivots that led there), then the
      // slack basis with the other algorithm, then a scaled copy, then the
      // start basis with Harris' ratio tester, then the slack basis with the
      // other algorithm and Dantzig's pricer. Every answer still passes the
      // solve loop's checks of its claims.
      TVN_MSG_ERROR(messageStream << "Numerical troubles: solving again from the last regular basis "
                                     "with the fast ratio tester.\n";);
      if(!retryFromStart(&fastTester))
      {
         TVN_MSG_ERROR(messageStream << "Numerical troubles: solving again from the slack basis with "
                                        "the other algorithm.\n";);
         prepareRetry(algorithm == TvnSolver::ENTER ? TvnSolver::LEAVE : TvnSolver::ENTER);
         // The slack basis a fresh solve starts from (boxed columns on the
         // bound their cost favours), so this retry is that solve.
         simplexSolver.installSlackBasis();
         bool answered = solveCountingRun(true);
         if(!answered && retryScaledCopy)
            answered = retryOnScaledCopy(algorithm, runFeastol, runOpttol);
         // The last two retries only where the scaled copy is tried too, and
         // only where they do not repeat an earlier run.
         if(!answered && retryScaledCopy && tester != &harrisTester)
         {
            // Every retry so far took the fast tester, whose pivot choice
            // repeats itself from the same basis on the same data; Harris'
            // band picks the largest pivot among the near ties instead.
            TVN_MSG_ERROR(messageStream << "Numerical troubles: solving again from the last regular "
                                           "basis with the Harris ratio tester.\n";);
            answered = retryFromStart(&harrisTester);
         }
         if(!answered && retryScaledCopy && userPricer != &dantzigPricer)
         {
            // The weighted pricers steer every run above into the same
            // corner, where a row is violated beyond the tolerance (on sides
            // near 1e8) and the one column that could mend it has a pivot
            // below the ratio test's: a refused infeasibility claim, a phase
            // without a candidate, the same claim again. The plain largest
            // violation takes another path.
            TVN_MSG_ERROR(messageStream << "Numerical troubles: solving again from the slack basis "
                                           "with the other algorithm and Dantzig's pricer.\n";);
            prepareRetry(algorithm == TvnSolver::ENTER ? TvnSolver::LEAVE : TvnSolver::ENTER);
            simplexSolver.loadRatioTester(&fastTester, false);
            simplexSolver.loadPricer(&dantzigPricer, false);
            simplexSolver.installSlackBasis();
            solveCountingRun(true);
            // The user's pricer again for later runs.
            simplexSolver.loadPricer(userPricer, false);
         }
      }
      // The user's ratio tester again for later runs; the result of the
      // retry stays in the solver as it is.
      simplexSolver.loadRatioTester(tester, false);
   }
   solveStatistics->simplexClock->stopTiming();
   solveStatistics->luFactorSeconds += luSolver.factorTimer->elapsedSeconds();
   solveStatistics->luSolveSeconds += luSolver.solveTimer->elapsedSeconds();
   solveStatistics->luFactorizationCount += luSolver.factorizations;
   solveStatistics->luSolveCount += luSolver.solveCount;
   // The next run counts afresh.
   luSolver.factorTimer->clearTiming();
   luSolver.solveTimer->clearTiming();
   luSolver.factorizations = 0;
   luSolver.solveCount = 0;
}

/// The third retry, for data whose scale defeats the claim checks: with
/// entries from 1e-7 to 1e7 the algorithms hand unprovable claims of
/// infeasibility and unboundedness back and forth from one basis, on any
/// setting, while the equilibrium-scaled LP is decided at once. A
/// bi-equilibrium scaled copy is solved from its slack basis, then the LP
/// itself from the basis that run ended in (scaling does not change a
/// basis), so the status and its certificate still come from the LP the
/// solver was given and pass its checks there.
bool Tarven::retryOnScaledCopy(TvnSolver::AlgorithmType algorithm, double feastol, double opttol)
{
   TVN_MSG_ERROR(messageStream << "Numerical troubles: solving a scaled copy, then the LP again "
                                  "from the basis it ends in.\n";);
   const RetrySettings retry{feastol, opttol};
   const TvnLPBase<double> original(static_cast<const TvnLPBase<double>&>(simplexSolver));
   TvnLPBase<double> scaled(original);
   TvnEquiliSC scaler(true);
   scaler.scaleProblem(scaled);
   loadForRetry(simplexSolver, luSolver, scaled, algorithm, retry);
   simplexSolver.installSlackBasis();
   solveCountingRun(true);
   const bool scaledOptimal = simplexSolver.solverStatus() == TvnSolver::OPTIMAL;

   const int rows = simplexSolver.rowCount();
   const int columns = simplexSolver.columnCount();
   // At least one place each, as for the run's starting basis.
   std::vector<VarStatus> rowStatus(static_cast<std::size_t>(std::max(rows, 1)));
   std::vector<VarStatus> columnStatus(static_cast<std::size_t>(std::max(columns, 1)));
   const bool known = simplexSolver.basisStatus >= TvnBasis::REGULAR &&
                      simplexSolver.exportVarStatuses(rowStatus.data(), columnStatus.data()) !=
                         TvnSolver::NO_PROBLEM;
   // The run goes on in the algorithm the scaled run ended in.
   const TvnSolver::AlgorithmType scaledAlgorithm = simplexSolver.algorithmType;
   auto runFromScaledBasis = [&]() {
      loadForRetry(simplexSolver, luSolver, original, scaledAlgorithm, retry);
      if(known)
         simplexSolver.importVarStatuses(rowStatus.data(), columnStatus.data());
      else
         simplexSolver.installSlackBasis();
      return solveCountingRun(true);
   };
   const bool answered = runFromScaledBasis();
   if(answered || !known || !scaledOptimal || simplexSolver.solverStatus() != TvnSolver::SINGULAR)
      return answered;

   // The optimal basis of the scaled copy is singular on the LP: the LU's
   // pivot tolerance is absolute, and a column of entries near 1e-12 has
   // pivots below it on the LP while the copy, which scales them up, factors
   // the same basis soundly. Scaling back shrinks a pivot by no more than
   // the product of the largest factors, so the LP is solved from that basis
   // once more with the tolerance shrunk by as much; the run's checks judge
   // its answer on the LP as on any other.
   const double tolerance = pivotToleranceForScale(scaler);
   if(tolerance <= 0.0)
      return false;
   TVN_MSG_ERROR(messageStream << "Numerical troubles: the scaled copy's optimal basis is singular "
                                  "on the LP only by the size of its entries; solving from it with "
                                  "the pivot tolerance "
                               << tolerance << ".\n";);
   const LoweredPivotTolerance lowered(tolerance);
   return runFromScaledBasis();
}

/// One call of the simplex with what is left of the iteration and time
/// limits (-1 and infty remove them); its iterations and flips go into the
/// statistics. An exception ends the run
/// with lastStatus ERROR. Answers false when the run ended in a singular
/// basis or by a cycling, stalling or looping stop (the cases the retries of
/// runRealSimplex address), true otherwise.
bool Tarven::solveCountingRun(bool fromBasis)
{
   // Each call, retries included, gets what is left of the solve's limits.
   const int iterationLimit = intParameterValue(ITERLIMIT);
   if(iterationLimit >= 0)
   {
      const int remaining = iterationLimit - solveStatistics->iterationCount;
      simplexSolver.setIterationLimit(remaining > 0 ? remaining : 0);
   }
   else
      simplexSolver.setIterationLimit(-1);

   const double timeLimit = realParameterValue(TIMELIMIT);
   if(timeLimit < realParameterValue(INFTY))
   {
      // A limit used up before the run (during presolve or its undoing) is
      // reached: the run gets no time, not an unlimited one.
      const double remaining = timeLimit - solveStatistics->solvingClock->elapsedSeconds();
      simplexSolver.setTimeLimit(remaining > 0.0 ? remaining : 0.0);
   }
   else
      simplexSolver.setTimeLimit(infinity);

   bool regular = true;
   try
   {
      simplexSolver.solve();
      if(lastStatus == TvnSolver::ERROR)
         lastStatus = TvnSolver::UNKNOWN;
      // A stop for cycling or stalling is no answer either, nor a start
      // basis found singular (the solve returns SINGULAR without an
      // exception then): the retries address them as they do a singular
      // basis met on the way.
      regular = simplexSolver.solverStatus() != TvnSolver::ABORT_CYCLING &&
                simplexSolver.solverStatus() != TvnSolver::SINGULAR;
   }
   catch(const TvnException& failure)
   {
      TVN_MSG_ERROR(messageStream << "Caught exception <" << failure.message()
                                  << "> while solving real LP.\n";);
      lastStatus = TvnSolver::ERROR;
      const int status = simplexSolver.solverStatus();
      regular = status != TvnSolver::SINGULAR && status != TvnSolver::ABORT_CYCLING;
   }
   catch(...)
   {
      TVN_MSG_ERROR(messageStream << "Caught unknown exception while solving real LP.\n";);
      lastStatus = TvnSolver::ERROR;
   }
   const int iterations = simplexSolver.iterationCount();
   solveStatistics->iterationCount += iterations;
   solveStatistics->primalIterationCount += iterations > 0 ? simplexSolver.primalIterations : 0;
   if(fromBasis)
      solveStatistics->fromBasisIterationCount += iterations;
   solveStatistics->boundFlipCount += simplexSolver.totalFlips;
   return regular;
}


} // namespace tarven
