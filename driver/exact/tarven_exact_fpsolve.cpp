// Floating-point solves inside the exact solve: one solve of the solver's LP
// (a pass of PreprocessedSolve, optionally presolved and scaled, with an
// exact copy of the LP that is put back), the ladder of remedies that
// retries a failed solve, and the stop test.

#include <memory>

#include "driver/tarven.h"

#include "driver/preprocessed_solve.h"
#include "driver/solve_statistics.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"

namespace tarven
{

/// The first limit of the exact solve that is reached, tested in the order
/// time, iterations, refinements, stalling refinements; LIMIT_NONE when none.
Tarven::ExactLimit Tarven::reachedLimit() const
{
   const double infty = realParameterValue(INFTY);
   const double timeLimit = realParameterValue(TIMELIMIT);
   if(timeLimit < infty && solveStatistics->solvingClock->elapsedSeconds() >= timeLimit)
      return LIMIT_TIME;
   const int iterationLimit = intParameterValue(ITERLIMIT);
   if(iterationLimit >= 0 && solveStatistics->iterationCount >= iterationLimit)
      return LIMIT_ITERATIONS;
   const int refinementLimit = intParameterValue(REFLIMIT);
   if(refinementLimit >= 0 && solveStatistics->refinementCount >= refinementLimit)
      return LIMIT_REFINEMENTS;
   const int stallLimit = intParameterValue(STALLREFLIMIT);
   if(stallLimit >= 0 && solveStatistics->stallingRefinementCount >= stallLimit)
      return LIMIT_STALLING_REFINEMENTS;
   return LIMIT_NONE;
}

bool Tarven::limitReached() const
{
   return reachedLimit() != LIMIT_NONE;
}

/// One floating-point solve of the LP the solver holds.
///
/// Without a usable basis (or fromScratch) the presolver and scaler named by
/// the parameters run around the solve, on the solver's LP in place; an
/// exact copy of that LP is kept and loaded back afterwards, so the solver
/// ends with the LP it had. On OPTIMAL the primal and dual vectors and the
/// final basis are handed back in terms of the unreduced, unscaled LP; on
/// INFEASIBLE without presolve the Farkas ray goes into `dual`. Statuses
/// that say nothing about the basis (errors, NO_PROBLEM, ...) clear
/// basisKnown. Exceptions of the solve are caught and give ERROR.
int Tarven::solveRealForRefinement(bool fromScratch, DenseVector<double>& primal,
                                   DenseVector<double>& dual, GrowArray<VarStatus>& rowStatus,
                                   GrowArray<VarStatus>& colStatus)
{
   if(fromScratch || !basisKnown)
      attachPreprocessors();
   else
      detachPreprocessors();

   std::unique_ptr<TvnLPBase<Rational>> savedLP;
   solveStatistics->synchronizationClock->startTiming();
   if(activeSimplifier != nullptr || activeScaler != nullptr)
      savedLP.reset(new TvnLPBase<Rational>(static_cast<const TvnLPBase<double>&>(simplexSolver)));
   solveStatistics->synchronizationClock->stopTiming();

   int status = TvnSolver::UNKNOWN;
   try
   {
      const PreprocessedSolveSettings settings(activeSimplifier, activeScaler,
                                               realParameterValue(EPSILON_ZERO),
                                               realParameterValue(FPFEASTOL),
                                               realParameterValue(FPOPTTOL));
      PreprocessedSolve pass(simplexSolver, settings);
      const SimplifyResult result = pass.solve([this]() {
         TVN_MSG_INFO1(messageStream << std::endl;);
         const int savedStatus = lastStatus;
         lastStatus = TvnSolver::UNKNOWN;
         runRealSimplex(false);
         // runRealSimplex reports a caught exception through lastStatus.
         const int runStatus = lastStatus == TvnSolver::ERROR ? int(TvnSolver::ERROR)
                                                              : int(simplexSolver.solverStatus());
         lastStatus = savedStatus;
         TVN_MSG_INFO1(messageStream << std::endl;);
         return runStatus;
      });

      bool handBack = true;
      switch(result)
      {
      case SIMPLIFY_OK:
         status = pass.runStatus();
         break;
      case SIMPLIFY_ALL_REMOVED:
         status = TvnSolver::OPTIMAL;
         break;
      case SIMPLIFY_INFEASIBLE:
         status = TvnSolver::INFEASIBLE;
         handBack = false;
         break;
      case SIMPLIFY_DUAL_INFEASIBLE:
         status = INFEASIBLE_OR_UNBOUNDED;
         handBack = false;
         break;
      case SIMPLIFY_UNBOUNDED:
         status = TvnSolver::UNBOUNDED;
         handBack = false;
         break;
      default:
         status = TvnSolver::UNKNOWN;
         handBack = false;
         break;
      }

      if(handBack)
      {
         switch(status)
         {
         case TvnSolver::OPTIMAL:
            pass.restore(rowStatus, colStatus, &primal, &dual);
            break;
         case TvnSolver::INFEASIBLE:
            if(activeSimplifier == nullptr)
            {
               simplexSolver.fetchDualFarkas(dual);
               if(activeScaler != nullptr)
                  activeScaler->dualsToOriginal(dual);
               rowStatus.resize(simplexSolver.rowCount());
               colStatus.resize(simplexSolver.columnCount());
               simplexSolver.exportVarStatuses(rowStatus.data, colStatus.data);
            }
            break;
         case TvnSolver::UNBOUNDED:
         case TvnSolver::ABORT_CYCLING:
         case TvnSolver::ABORT_TIME:
         case TvnSolver::ABORT_ITER:
         case TvnSolver::ABORT_VALUE:
         case TvnSolver::REGULAR:
         case TvnSolver::RUNNING:
            break;
         default:
            basisKnown = false;
            break;
         }
      }
   }
   catch(const TvnException&)
   {
      TVN_MSG_INFO1(messageStream << "Exception thrown during floating-point solve.\n";);
      status = TvnSolver::ERROR;
   }

   if(savedLP)
   {
      const TvnLPBase<double> restored(*savedLP);
      simplexSolver.loadProblem(restored);
      savedLP.reset();
   }
   return status;
}

/// Solves until the result is acceptable (OPTIMAL, or INFEASIBLE /
/// UNBOUNDED when the caller accepts them) or a limit is reached, walking a
/// fixed ladder of remedies between failures; returns the status of the
/// last solve (UNKNOWN when a limit stopped it before the first).
///
/// The solver's tolerances go back to fpfeastol and fpopttol on leaving,
/// and the four parameters the ladder touches to their values at entry. A
/// ratio tester or pricer that the ladder switched is replaced again by the
/// one the solver had at entry, so that the solver keeps working with the
/// strategies its parameters name. The algorithm type and the raised
/// Markowitz threshold stay.
int Tarven::solveRealWithFallbacks(bool acceptUnbounded, bool acceptInfeasible,
                                   DenseVector<double>& primal, DenseVector<double>& dual,
                                   GrowArray<VarStatus>& rowStatus, GrowArray<VarStatus>& colStatus)
{
   const int savedRatioTester = intParameterValue(RATIOTESTER);
   const int savedPricer = intParameterValue(PRICER);
   const int savedSimplifier = intParameterValue(SIMPLIFIER);
   const int savedScaler = intParameterValue(SCALER);
   TvnPricer* const entryPricer = simplexSolver.pricer;
   TvnRatioTester* const entryRatioTester = simplexSolver.ratioTester;
   changeIntParameter(SIMPLIFIER, SIMPLIFIER_OFF, false, false);

   bool fromScratch = false;
   bool troublesReported = false;
   bool thresholdRaised = false;
   bool solvedFromScratch = false;
   bool scalingSwitched = false;
   bool simplificationSwitched = false;
   bool relaxedToEnd = false;
   bool tightenedToEnd = false;
   bool ratioTestSwitched = false;
   bool pricerSwitched = false;
   int result = TvnSolver::UNKNOWN;

   auto say = [](const char* text) { TVN_MSG_INFO1(messageStream << text << std::endl;); };
   auto flippedAlgorithm = [this]() {
      return simplexSolver.algorithmType == TvnSolver::LEAVE ? TvnSolver::ENTER : TvnSolver::LEAVE;
   };

   for(;;)
   {
      if(limitReached())
         break;
      result = solveRealForRefinement(fromScratch, primal, dual, rowStatus, colStatus);
      if(result == TvnSolver::OPTIMAL || (result == TvnSolver::UNBOUNDED && acceptUnbounded) ||
         (result == TvnSolver::INFEASIBLE && acceptInfeasible))
         break;

      if(!troublesReported)
      {
         say("Numerical troubles during floating-point solve.");
         troublesReported = true;
      }
      if(!thresholdRaised)
      {
         say("Increasing Markowitz threshold.");
         luSolver.markowitzThreshold = 0.9;
         luSolver.initialThreshold = 0.9;
         thresholdRaised = true;
         try
         {
            simplexSolver.factorizeBasis();
            continue;
         }
         catch(const TvnException&)
         {
            // go on to the next remedy at once
         }
      }
      if(!solvedFromScratch)
      {
         say("Solving from scratch.");
         fromScratch = true;
         simplexSolver.discardBasis();
         solvedFromScratch = true;
         continue;
      }
      changeIntParameter(RATIOTESTER, savedRatioTester, false, false);
      changeIntParameter(PRICER, savedPricer, false, false);
      if(!scalingSwitched)
      {
         say("Switching scaling.");
         changeIntParameter(SCALER, savedScaler == SCALER_OFF ? SCALER_BI_EQUILIBRIUM : SCALER_OFF,
                            false, false);
         fromScratch = true;
         simplexSolver.discardBasis();
         solvedFromScratch = true;
         scalingSwitched = true;
         continue;
      }
      if(!simplificationSwitched)
      {
         say("Switching simplification.");
         changeIntParameter(SIMPLIFIER, savedSimplifier == SIMPLIFIER_OFF ? SIMPLIFIER_AUTO : SIMPLIFIER_OFF,
                            false, false);
         fromScratch = true;
         simplexSolver.discardBasis();
         solvedFromScratch = true;
         simplificationSwitched = true;
         continue;
      }
      changeIntParameter(SIMPLIFIER, SIMPLIFIER_OFF, false, false);
      if(!relaxedToEnd)
      {
         say("Relaxing tolerances.");
         simplexSolver.setAlgorithmType(simplexSolver.representation == TvnSolver::COLUMN
                                           ? TvnSolver::ENTER
                                           : TvnSolver::LEAVE);
         const double relaxed = simplexSolver.feastol() * 1000 < 1e-3 ? simplexSolver.feastol() * 1000 : 1e-3;
         simplexSolver.setBothTolerances(relaxed);
         relaxedToEnd = simplexSolver.feastol() >= 1e-3;
         solvedFromScratch = false;
         continue;
      }
      if(!tightenedToEnd && result != TvnSolver::INFEASIBLE)
      {
         say("Tightening tolerances.");
         simplexSolver.setAlgorithmType(simplexSolver.representation == TvnSolver::COLUMN
                                           ? TvnSolver::LEAVE
                                           : TvnSolver::ENTER);
         const double tightened = simplexSolver.feastol() * 0.001 > 1e-9 ? simplexSolver.feastol() * 0.001 : 1e-9;
         simplexSolver.setBothTolerances(tightened);
         tightenedToEnd = simplexSolver.feastol() <= 1e-9;
         solvedFromScratch = false;
         continue;
      }
      if(!ratioTestSwitched)
      {
         say("Switching ratio test.");
         simplexSolver.setAlgorithmType(flippedAlgorithm());
         if(simplexSolver.ratioTester == &textbookTester)
            simplexSolver.loadRatioTester(&fastTester, false);
         else
            simplexSolver.loadRatioTester(&textbookTester, false);
         ratioTestSwitched = true;
         solvedFromScratch = false;
         continue;
      }
      if(!pricerSwitched)
      {
         say("Switching pricer.");
         simplexSolver.setAlgorithmType(flippedAlgorithm());
         if(simplexSolver.pricer == &devexPricer)
            simplexSolver.loadPricer(&steepPricer, false);
         else
            simplexSolver.loadPricer(&devexPricer, false);
         pricerSwitched = true;
         solvedFromScratch = false;
         continue;
      }
      say("Giving up.");
      break;
   }

   simplexSolver.setFeasibilityTolerance(realParameterValue(FPFEASTOL));
   simplexSolver.setOptimalityTolerance(realParameterValue(FPOPTTOL));
   changeIntParameter(RATIOTESTER, savedRatioTester, false, false);
   changeIntParameter(PRICER, savedPricer, false, false);
   changeIntParameter(SIMPLIFIER, savedSimplifier, false, false);
   changeIntParameter(SCALER, savedScaler, false, false);
   if(simplexSolver.ratioTester != entryRatioTester)
      simplexSolver.loadRatioTester(entryRatioTester, false);
   if(simplexSolver.pricer != entryPricer)
      simplexSolver.loadPricer(entryPricer, false);
   return result;
}

} // namespace tarven
