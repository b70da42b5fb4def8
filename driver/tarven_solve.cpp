// The driver's solve: the choice between the floating-point path and the
// exact solve, and the whole floating-point path as passes: a pass on a
// presolved and scaled working copy (PreprocessedSolve: presolve, scaling,
// one simplex run, unscaling, undoing the presolve), the pass on the original
// LP from the recovered basis, and the capture of the results. The simplex
// run itself, with its retries, is in tarven_run.cpp.

#include "driver/tarven.h"

#include <string>

#include "driver/preprocessed_solve.h"
#include "driver/solve_statistics.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "lp/lp_finite_check.h"
#include "lu/slufactor.h"

namespace tarven
{

namespace
{

/// The basis statuses the solver's status table calls "known".
bool solverBasisKnown(const TvnSolver& solver)
{
   return solver.basisStatus != TvnBasis::NO_PROBLEM;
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

   // A value at the infinity where a number is needed (an LP built through
   // the changes; the readers refuse such files) has no answer to compute.
   std::string fault = describeValueBeyondInfinity(*realProblem);
   if(fault.empty() && rationalProblem != nullptr)
      fault = describeValueBeyondInfinity(*rationalProblem);
   const bool empty = realProblem->rowCount() == 0 && realProblem->columnCount() == 0 &&
                      (rationalProblem == nullptr ||
                       (rationalProblem->rowCount() == 0 && rationalProblem->columnCount() == 0));
   if(!fault.empty())
   {
      TVN_MSG_ERROR(messageStream << "EDRIVE01 The LP is not solved: " << fault
                                  << " Only finite values make sense there." << std::endl;);
      lastStatus = TvnSolver::ERROR;
   }
   else if(empty)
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
   // The passes: the first with presolve and scaling, unless a known basis is
   // solved from directly without them; after a pass on a working copy, one
   // on the original LP (from the restored basis, or from scratch for a
   // certificate). That pass holds the original LP and asks for no other.
   bool usePreprocessing = !basisKnown;
   while(presolveScaleAndRun(usePreprocessing))
      usePreprocessing = false;
   captureRealSolution();
   solveStatistics->solvingClock->stopTiming();
}

/// One pass of the floating-point path. With usePreprocessing the active
/// simplifier and scaler work on a copy of the LP in the solver (the original
/// is kept apart); without, the original LP is loaded into the solver with
/// the stored basis. Then one simplex run on whatever the solver holds, and
/// assessRealResult decides what follows; the answer is true when a pass
/// without preprocessing is to follow. Presolve gets the parameters
/// epsilon_zero, feastol and opttol.
bool Tarven::presolveScaleAndRun(bool usePreprocessing)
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

   PreprocessedSolveSettings settings(activeSimplifier, activeScaler,
                                      realParameterValue(EPSILON_ZERO),
                                      realParameterValue(FEASTOL), realParameterValue(OPTTOL));
   settings.takeObjectiveOffset = true;
   settings.refreshAfterScaling = true;
   // Copying the LP apart counts as preprocessing, scaling does not.
   settings.presolveClock = solveStatistics->preprocessingClock;
   PreprocessedSolve pass(simplexSolver, settings);
   const bool preprocessing = pass.preprocessed();

   if(!realProblemInSolver)
   {
      // An original that the solver now holds for good comes over by an
      // exchange: a copy would be dropped right after.
      if(preprocessing)
         simplexSolver.loadProblem(*realProblem);
      else
         simplexSolver.takeProblem(*realProblem);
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

   const SimplifyResult result = pass.solve([this]() {
      // The status of this pass comes from this run alone; runRealSimplex
      // marks a run that ended in an exception with ERROR.
      lastStatus = TvnSolver::UNKNOWN;
      runRealSimplex();
      return lastStatus == TvnSolver::ERROR ? int(TvnSolver::ERROR)
                                            : int(simplexSolver.solverStatus());
   });

   return assessRealResult(result, pass);
}

/// Sets lastStatus from the presolve result or the run, and decides: an
/// optimum of a working copy is carried back to the original LP and solved
/// again from the recovered basis; certificates of a working copy are
/// recomputed on the original LP from scratch; limits stand (only a
/// scaling-only copy keeps its basis, scaling does not change one). True
/// when the original LP is to be solved in another pass.
bool Tarven::assessRealResult(SimplifyResult result, const PreprocessedSolve& pass)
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
         restoreOriginalBasis(pass);
         return true;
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
         return true;
      }
      break;

   case TvnSolver::SINGULAR:
      if(!held)
      {
         simplexSolver.setObjectiveOffset(0.0);
         return true;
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
   return false;
}

/// After an optimal solve of a working copy: the basis of the original LP
/// into the stored statuses, for the pass on the original LP that follows.
/// A failure while undoing the presolve is reported, and that pass then
/// solves the original LP from scratch.
void Tarven::restoreOriginalBasis(const PreprocessedSolve& pass)
{
   try
   {
      pass.restore(storedRowStatus, storedColStatus);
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
