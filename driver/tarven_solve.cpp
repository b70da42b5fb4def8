// The driver's solve: the choice between the floating-point path and the
// exact solve, and the whole floating-point path (presolve, scaling, one
// simplex run, unscaling, undoing the presolve, a second run on the original
// LP from the recovered basis, and the capture of the results).

#include "driver/tarven.h"

#include <vector>

#include "driver/solve_statistics.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "lu/slufactor.h"

namespace tarven
{

namespace
{

/// The floor below which the simplex is never asked to work: the lowest
/// accepted value of the working tolerances of the refinement.
constexpr double floatingPointToleranceFloor = 1e-12;

/// The basis statuses the solver's status table calls "known".
bool solverBasisKnown(const TvnSolver& solver)
{
   return solver.basisStatus != TvnBasis::NO_PROBLEM;
}

/// Drops the factorization and the working vectors after the LP was changed
/// in place behind the solver's back (the scaler writes the stores directly),
/// so that the next solve factorizes the scaled matrix afresh.
void forgetFactorization(TvnSolver& solver)
{
   solver.invalidateVectors();
   const BasisDescriptor current(solver.descriptor);
   solver.loadBasisDescriptor(current);
}

/// The optimum of an LP without rows and columns: empty primal and dual
/// vectors, both objective values at the offset.
template <class R>
void setEmptyOptimum(SolutionRecord<R>& record, const R& offset)
{
   record.invalidate();
   record.primalValues.setDimension(0);
   record.slackValues.setDimension(0);
   record.dualValues.setDimension(0);
   record.reducedCosts.setDimension(0);
   record.primalObjectiveValue = offset;
   record.dualObjectiveValue = offset;
   record.validParts = SolutionRecord<R>::PRIMAL_VALID | SolutionRecord<R>::DUAL_VALID;
}

} // namespace

// ---------------------------------------------------------------------------
// The decision
// ---------------------------------------------------------------------------

int Tarven::solveProblem()
{
   solveStatistics->resetForSolve();
   invalidateSolution();

   const int mode = intParameterValue(SOLVEMODE);
   const double feastol = realParameterValue(FEASTOL);
   const double opttol = realParameterValue(OPTTOL);
   // Both tolerances at least 1e-9, up to the zero tolerance.
   const bool floatingPoint =
      mode == SOLVEMODE_FLOATING_POINT ||
      (mode == SOLVEMODE_AUTO && feastol - 1e-9 > -epsilon_zero && opttol - 1e-9 > -epsilon_zero);

   const bool empty = realProblem->rowCount() == 0 && realProblem->columnCount() == 0 &&
                      (rationalProblem == nullptr ||
                       (rationalProblem->rowCount() == 0 && rationalProblem->columnCount() == 0));
   if(empty)
      solveEmptyProblem(floatingPoint);
   else if(floatingPoint)
   {
      const double feasFloor = ParameterSettings::realLowerBounds[FPFEASTOL];
      const double optFloor = ParameterSettings::realLowerBounds[FPOPTTOL];
      double solverFeastol = feastol;
      if(solverFeastol < feasFloor)
      {
         solverFeastol = feasFloor;
         TVN_MSG_WARNING(messageStream << "Cannot call floating-point solver with feasibility "
                                          "tolerance below "
                                       << feasFloor << " - relaxing tolerance\n";);
      }
      simplexSolver.setFeasibilityTolerance(solverFeastol);
      double solverOpttol = opttol;
      if(solverOpttol < optFloor)
      {
         solverOpttol = optFloor;
         TVN_MSG_WARNING(messageStream << "Cannot call floating-point solver with optimality "
                                          "tolerance below "
                                       << optFloor << " - relaxing tolerance\n";);
      }
      simplexSolver.setOptimalityTolerance(solverOpttol);
      solveInFloatingPoint();
   }
   else
      solveExactPath();

   if(verbosity >= LEVEL_NORMAL)
   {
      std::ostream& out = *messageStream.streams[LEVEL_NORMAL];
      out << "\n";
      reportSummary(out);
      out << "\n";
   }
   return lastStatus;
}

/// An LP without rows and columns has one point, the empty one, and it is
/// optimal at the objective offset. The simplex refuses an LP without rows
/// and columns, so both paths answer it here: empty primal and dual vectors,
/// the empty basis.
void Tarven::solveEmptyProblem(bool floatingPoint)
{
   solveModeUsed = floatingPoint ? 0 : 2;
   lastStatus = TvnSolver::OPTIMAL;
   setEmptyOptimum(realSolution, realProblem->objectiveOffset());
   realSolutionKnown = true;
   if(!floatingPoint && rationalProblem != nullptr)
   {
      setEmptyOptimum(rationalSolution, rationalProblem->objectiveOffset());
      rationalSolutionKnown = true;
   }
   storedRowStatus.resize(0);
   storedColStatus.resize(0);
   basisKnown = true;
}

// The exact solve by iterative refinement.
void Tarven::solveExactPath()
{
   solveExactly();
}

// ---------------------------------------------------------------------------
// The floating-point path
// ---------------------------------------------------------------------------

void Tarven::solveInFloatingPoint()
{
   solveStatistics->solvingClock->startTiming();
   solveModeUsed = 0;
   // A known basis is solved from directly, without presolve and scaling.
   presolveScaleAndRun(!basisKnown);
   captureRealSolution();
   solveStatistics->solvingClock->stopTiming();
}

/// One pass of the floating-point path. With usePreprocessing the active
/// simplifier and scaler work on a copy of the LP in the solver (the original
/// is kept apart); without, the original LP is loaded into the solver with
/// the stored basis. Then one simplex run on whatever the solver holds, and
/// assessRealResult decides what follows (possibly a second pass without
/// preprocessing). Presolve gets the parameters epsilon_zero, feastol and
/// opttol.
void Tarven::presolveScaleAndRun(bool usePreprocessing)
{
   solveStatistics->preprocessingClock->startTiming();

   if(usePreprocessing)
   {
      attachPreprocessors();
      simplexSolver.setObjectiveLimit(realParameterValue(INFTY));
   }
   else
   {
      detachPreprocessors();
      // The objective limit holds only for a minimization on the original LP,
      // where the dual simplex bounds the optimum from below.
      simplexSolver.setObjectiveLimit(intParameterValue(OBJSENSE) == SENSE_MINIMIZE
                                         ? realParameterValue(OBJLIMIT_UPPER)
                                         : realParameterValue(INFTY));
   }

   const bool preprocessing = activeSimplifier != nullptr || activeScaler != nullptr;

   if(!realProblemInSolver)
   {
      simplexSolver.loadProblem(*realProblem);
      if(basisKnown)
         simplexSolver.importVarStatuses(storedRowStatus.data, storedColStatus.data);
      if(!preprocessing)
      {
         delete realProblem;
         realProblem = &simplexSolver;
         realProblemInSolver = true;
      }
   }
   else if(preprocessing)
   {
      // The solver's LP becomes the working copy; the original is kept apart.
      realProblem = new TvnLPBase<double>(static_cast<const TvnLPBase<double>&>(simplexSolver));
      realProblemInSolver = false;
   }

   SimplifyResult result = SIMPLIFY_OK;
   if(activeSimplifier != nullptr)
   {
      result = activeSimplifier->simplify(simplexSolver, realParameterValue(EPSILON_ZERO),
                                          realParameterValue(FEASTOL), realParameterValue(OPTTOL),
                                          false);
      simplexSolver.setObjectiveOffset(activeSimplifier->objectiveOffset());
   }

   solveStatistics->preprocessingClock->stopTiming();

   if(result == SIMPLIFY_OK)
   {
      if(activeScaler != nullptr)
      {
         activeScaler->scaleProblem(simplexSolver);
         forgetFactorization(simplexSolver);
      }
      // The status of this pass comes from this run alone; runRealSimplex
      // marks a run that ended in an exception with ERROR.
      lastStatus = TvnSolver::UNKNOWN;
      runRealSimplex();
   }

   assessRealResult(result);
}

/// Sets lastStatus from the presolve result or the run, and decides: an
/// optimum of a working copy is carried back to the original LP and solved
/// again from the recovered basis; certificates of a working copy are
/// recomputed on the original LP from scratch; limits stand (only a
/// scaling-only copy keeps its basis, scaling does not change one).
void Tarven::assessRealResult(SimplifyResult result)
{
   switch(result)
   {
   case SIMPLIFY_INFEASIBLE:
      lastStatus = TvnSolver::INFEASIBLE;
      break;
   case SIMPLIFY_DUAL_INFEASIBLE:
      lastStatus = INFEASIBLE_OR_UNBOUNDED;
      break;
   case SIMPLIFY_UNBOUNDED:
      lastStatus = TvnSolver::UNBOUNDED;
      break;
   case SIMPLIFY_ALL_REMOVED:
      lastStatus = TvnSolver::OPTIMAL;
      break;
   case SIMPLIFY_OK:
   default:
      // A run that ended in an exception stays ERROR: the solver's own
      // status then still describes the interrupted run.
      if(lastStatus != TvnSolver::ERROR)
         lastStatus = simplexSolver.solverStatus();
      break;
   }

   const bool held = realProblemInSolver;
   const bool known = solverBasisKnown(simplexSolver);

   switch(lastStatus)
   {
   case TvnSolver::OPTIMAL:
      if(held)
         basisKnown = true;
      else
      {
         TVN_MSG_INFO1(messageStream << " --- transforming basis into original space" << std::endl;);
         simplexSolver.setObjectiveOffset(0.0);
         restoreAndResolve(result);
      }
      break;

   case TvnSolver::UNBOUNDED:
   case TvnSolver::INFEASIBLE:
   case INFEASIBLE_OR_UNBOUNDED:
   case TvnSolver::ABORT_CYCLING:
      if(held)
         basisKnown = known;
      else
      {
         // The certificate must come from the original LP: solve it again
         // from scratch, without presolve and scaling.
         simplexSolver.setObjectiveOffset(0.0);
         presolveScaleAndRun(false);
      }
      break;

   case TvnSolver::SINGULAR:
      if(!held)
      {
         simplexSolver.setObjectiveOffset(0.0);
         presolveScaleAndRun(false);
      }
      break;

   case TvnSolver::ABORT_TIME:
   case TvnSolver::ABORT_ITER:
   case TvnSolver::ABORT_VALUE:
   case TvnSolver::REGULAR:
   case TvnSolver::RUNNING:
      if(held)
         basisKnown = known;
      else if(activeSimplifier == nullptr && known)
      {
         // Only scaling was applied, which leaves a basis as it is.
         storedRowStatus.resize(realProblem->rowCount());
         storedColStatus.resize(realProblem->columnCount());
         simplexSolver.exportVarStatuses(storedRowStatus.data, storedColStatus.data);
         basisKnown = true;
      }
      else
         basisKnown = false;
      break;

   default:
      basisKnown = false;
      break;
   }
}

/// After an optimal solve of a working copy: unscales the solver's primal,
/// slack, dual and reduced-cost vectors (x_j c_j, s_i / r_i, y_i r_i,
/// d_j / c_j), replays the post-solve steps to get a basis of the original
/// LP (or takes the solver's basis as it is when only scaling was applied),
/// and solves the original LP from it. A failure while undoing the presolve
/// is reported and the original LP is solved from scratch instead.
void Tarven::restoreAndResolve(SimplifyResult result)
{
   if(activeSimplifier != nullptr)
   {
      const bool allRemoved = result == SIMPLIFY_ALL_REMOVED;
      const int reducedRows = allRemoved ? 0 : simplexSolver.rowCount();
      const int reducedColumns = allRemoved ? 0 : simplexSolver.columnCount();
      DenseVector<double> primal(reducedColumns);
      DenseVector<double> reducedCosts(reducedColumns);
      DenseVector<double> slacks(reducedRows);
      DenseVector<double> dual(reducedRows);

      const int originalRows = realProblem->rowCount();
      const int originalColumns = realProblem->columnCount();
      storedRowStatus.resize(originalRows);
      storedColStatus.resize(originalColumns);
      // The presolver passes statuses as plain ints.
      std::vector<int> rowStatus(static_cast<std::size_t>(originalRows), BASIC);
      std::vector<int> colStatus(static_cast<std::size_t>(originalColumns), ON_LOWER);

      try
      {
         if(!allRemoved)
         {
            simplexSolver.fetchPrimal(primal);
            simplexSolver.fetchSlacks(slacks);
            simplexSolver.fetchDual(dual);
            simplexSolver.fetchReducedCosts(reducedCosts);
            if(activeScaler != nullptr)
            {
               activeScaler->primalToOriginal(primal);
               activeScaler->slacksToOriginal(slacks);
               activeScaler->dualsToOriginal(dual);
               activeScaler->reducedCostsToOriginal(reducedCosts);
            }
            simplexSolver.exportVarStatuses(storedRowStatus.data, storedColStatus.data);
            for(int i = 0; i < reducedRows; ++i)
               rowStatus[static_cast<std::size_t>(i)] = storedRowStatus[i];
            for(int j = 0; j < reducedColumns; ++j)
               colStatus[static_cast<std::size_t>(j)] = storedColStatus[j];
         }
         activeSimplifier->undoSimplification(primal, dual, slacks, reducedCosts, rowStatus.data(),
                                              colStatus.data());
         activeSimplifier->copyRestoredBasis(rowStatus.data(), colStatus.data());
         for(int i = 0; i < originalRows; ++i)
            storedRowStatus[i] = static_cast<VarStatus>(rowStatus[static_cast<std::size_t>(i)]);
         for(int j = 0; j < originalColumns; ++j)
            storedColStatus[j] = static_cast<VarStatus>(colStatus[static_cast<std::size_t>(j)]);
         basisKnown = true;
      }
      catch(const TvnException& failure)
      {
         TVN_MSG_ERROR(messageStream << "Caught exception <" << failure.message()
                                     << "> during unsimplification. Resolving without "
                                        "simplifier and scaler.\n";);
         basisKnown = false;
      }
      catch(...)
      {
         TVN_MSG_ERROR(messageStream << "Caught unknown exception during unsimplification. "
                                        "Resolving without simplifier and scaler.\n";);
         basisKnown = false;
      }
   }
   else if(activeScaler != nullptr)
   {
      // Scaling does not change a basis.
      storedRowStatus.resize(realProblem->rowCount());
      storedColStatus.resize(realProblem->columnCount());
      simplexSolver.exportVarStatuses(storedRowStatus.data, storedColStatus.data);
      basisKnown = true;
   }

   presolveScaleAndRun(false);
}

/// One simplex run on the LP the solver holds. Limits are what is left of
/// the solve's own: iterlimit minus the iterations counted so far, timelimit
/// minus the solving clock (a used-up time limit gives the run 0 seconds);
/// -1 and infty remove them. Solver tolerances are kept at 1e-12 or above.
/// An exception ends the run with lastStatus ERROR. The run's iterations,
/// flips and LU timings are added to the statistics and the LU solver's
/// counters are cleared.
void Tarven::runRealSimplex()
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
      (hyperPricing == HYPERPRICING_AUTO && rows > 10 * simplexSolver.maxUpdates))
      simplexSolver.setHypersparsePricing(true);
   else if(hyperPricing == HYPERPRICING_OFF)
      simplexSolver.setHypersparsePricing(false);

   // The basis the run starts from is the last regular one the driver can
   // return to should the run end in a singular basis.
   const int rowCount = simplexSolver.rowCount();
   const int columnCount = simplexSolver.columnCount();
   std::vector<VarStatus> startRows(static_cast<std::size_t>(rowCount));
   std::vector<VarStatus> startColumns(static_cast<std::size_t>(columnCount));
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
   // Every retry also loads the LU solver afresh: back at its initial
   // Markowitz threshold, without the failed factorization.
   auto prepareRetry = [this, runFeastol, runOpttol](TvnSolver::AlgorithmType type) {
      // Loading the LP again clears every trace of the failed run in the
      // solver (vectors, shifts, pricing weights, recovery state).
      const TvnLPBase<double> lp(static_cast<const TvnLPBase<double>&>(simplexSolver));
      simplexSolver.loadProblem(lp);
      simplexSolver.setAlgorithmType(type);
      simplexSolver.setFeasibilityTolerance(runFeastol);
      simplexSolver.setOptimalityTolerance(runOpttol);
      simplexSolver.loadLinearSolver(&luSolver, false);
   };

   solveStatistics->simplexClock->startTiming();
   if(!solveCountingRun(fromBasis))
   {
      // The solve loop gave up on a singular basis (or on cycling, which
      // unstable pivots cause just as often). Two retries, each with
      // another remedy: the start basis with the fast ratio tester (its
      // stability test refuses the tiny pivots that led there), then the
      // slack basis with the other algorithm.
      TVN_MSG_ERROR(messageStream << "Numerical troubles: solving again from the last regular basis "
                                     "with the fast ratio tester.\n";);
      prepareRetry(algorithm);
      simplexSolver.loadRatioTester(&fastTester, false);
      if(startKnown)
         simplexSolver.importVarStatuses(startRows.data(), startColumns.data());
      else
         simplexSolver.installSlackBasis();
      if(!solveCountingRun(true))
      {
         TVN_MSG_ERROR(messageStream << "Numerical troubles: solving again from the slack basis with "
                                        "the other algorithm.\n";);
         prepareRetry(algorithm == TvnSolver::ENTER ? TvnSolver::LEAVE : TvnSolver::ENTER);
         // The slack basis a fresh solve starts from (boxed columns on the
         // bound their cost favours), so this retry is that solve.
         simplexSolver.installSlackBasis();
         solveCountingRun(true);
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
      // A stop for cycling or stalling is no answer either: the retries
      // address it as they do a singular basis.
      regular = simplexSolver.solverStatus() != TvnSolver::ABORT_CYCLING;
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

/// Copies into realSolution the parts the final run allows, each only when
/// the solver held the original LP: primal values and slacks (optimal, or a
/// primal feasible basis without bound shifts above 10 epsilon_zero), the
/// unbounded ray, duals and reduced costs (optimal, or a dual feasible basis
/// without shifts), the Farkas ray.
void Tarven::captureRealSolution()
{
   // A run that ended in an exception leaves vectors of an interrupted
   // solve: none of them is captured.
   const bool held = realProblemInSolver && lastStatus != TvnSolver::ERROR;
   const double tolerance = 10.0 * realParameterValue(EPSILON_ZERO);
   const TvnBasis::BasisStatus basisStatus = simplexSolver.basisStatus;
   const bool unshifted = simplexSolver.shift() < tolerance;
   const int rows = simplexSolver.rowCount();
   const int columns = simplexSolver.columnCount();

   const bool primalValid =
      held && (lastStatus == TvnSolver::OPTIMAL ||
               ((basisStatus == TvnBasis::PRIMAL || basisStatus == TvnBasis::UNBOUNDED) && unshifted));
   if(primalValid)
   {
      realSolution.validParts |= SolutionRecord<double>::PRIMAL_VALID;
      realSolution.primalValues.setDimension(columns);
      realSolution.slackValues.setDimension(rows);
      simplexSolver.fetchPrimal(realSolution.primalValues);
      simplexSolver.fetchSlacks(realSolution.slackValues);
      realSolution.primalObjectiveValue = simplexSolver.objValue();
   }
   else
      realSolution.validParts &= ~static_cast<unsigned int>(SolutionRecord<double>::PRIMAL_VALID);

   if(held && lastStatus == TvnSolver::UNBOUNDED)
   {
      realSolution.validParts |= SolutionRecord<double>::UNBOUNDED_RAY_VALID;
      realSolution.unboundedRay.setDimension(columns);
      simplexSolver.fetchPrimalRay(realSolution.unboundedRay);
   }
   else
      realSolution.validParts &=
         ~static_cast<unsigned int>(SolutionRecord<double>::UNBOUNDED_RAY_VALID);

   const bool dualValid =
      held && (lastStatus == TvnSolver::OPTIMAL ||
               ((basisStatus == TvnBasis::DUAL || basisStatus == TvnBasis::INFEASIBLE) && unshifted));
   if(dualValid)
   {
      realSolution.validParts |= SolutionRecord<double>::DUAL_VALID;
      realSolution.dualValues.setDimension(rows);
      realSolution.reducedCosts.setDimension(columns);
      simplexSolver.fetchDual(realSolution.dualValues);
      simplexSolver.fetchReducedCosts(realSolution.reducedCosts);
      realSolution.dualObjectiveValue =
         primalValid ? realSolution.primalObjectiveValue : simplexSolver.objValue();
   }
   else
      realSolution.validParts &= ~static_cast<unsigned int>(SolutionRecord<double>::DUAL_VALID);

   if(held && lastStatus == TvnSolver::INFEASIBLE)
   {
      realSolution.validParts |= SolutionRecord<double>::FARKAS_RAY_VALID;
      realSolution.farkasRay.setDimension(rows);
      simplexSolver.fetchDualFarkas(realSolution.farkasRay);
   }
   else
      realSolution.validParts &= ~static_cast<unsigned int>(SolutionRecord<double>::FARKAS_RAY_VALID);

   realSolutionKnown = true;
}

void Tarven::loadRealLPIntoSolver()
{
   if(realProblemInSolver)
      return;
   simplexSolver.loadProblem(*realProblem);
   delete realProblem;
   realProblem = &simplexSolver;
   realProblemInSolver = true;
   if(basisKnown)
   {
      simplexSolver.importVarStatuses(storedRowStatus.data, storedColStatus.data);
      basisKnown = solverBasisKnown(simplexSolver);
   }
}

} // namespace tarven
