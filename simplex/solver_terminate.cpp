#include <cmath>
#include <iomanip>

#include "foundation/messages.h"
#include "lu/slinsolver.h"
#include "simplex/pricer.h"
#include "simplex/solve_progress.h"
#include "simplex/solver.h"
#include "simplex/solver_statuses.h"

namespace tarven
{

namespace
{

/// The basis is still being worked on (no claim, no failure).
bool isWorkingStatus(TvnBasis::BasisStatus status)
{
   return status == TvnBasis::REGULAR || status == TvnBasis::DUAL
          || status == TvnBasis::PRIMAL;
}

/// The progress display: the header every 30 lines, one line every
/// displayFrequency iterations: algorithm, seconds of this solve, iterations,
/// factorizations, shift and objective value (with the LP's offset). The
/// formats stay set on the stream.
void writeProgress(TvnSolver& solver, int iterations)
{
   // In long long: 30 times a frequency near INT_MAX does not fit an int.
   if(iterations % (30LL * solver.displayFrequency) == 0)
      messageStream << "type |   time |   iters | facts |  shift   |    value\n";
   if(iterations % solver.displayFrequency != 0)
      return;
   messageStream << (solver.algorithmType == TvnSolver::LEAVE ? "  L  |" : "  E  |")
                 << std::fixed << std::setprecision(1) << std::setw(7)
                 << solver.timer->elapsedSeconds() << " |" << std::setw(8) << iterations << " | "
                 << std::setw(5) << solver.linearSolver->factorizationCount() << " | "
                 << std::scientific << std::setprecision(2) << solver.shift() << " | "
                 << std::setprecision(8) << solver.value() + solver.objectiveOffset()
                 << std::endl;
}

} // namespace

// After every step: the progress line, the periodic recomputation of the
// vectors from scratch (against drift of the updates) and the stop tests.
// True means stop; the stored status then tells why (UNKNOWN: the basis
// status carries the result).
bool TvnSolver::terminate()
{
   const int iterations = iterationCount();

   // A display frequency below 1 shows no progress lines (and divides nothing).
   if(verbosity >= LEVEL_NORMAL && displayFrequency > 0)
   {
      TVN_MSG_INFO1(writeProgress(*this, iterations););
   }

   // A step that found the solve going round a cycle has ended it; a new
   // solve (no exchange yet) watches afresh.
   if(storedStatus == ABORT_CYCLING)
      return true;
   if(iterations == 0)
      cycleWatch.clear();

   const int period = covectorCount() > 1000 ? covectorCount() : 1000;
   if(iterations > 10 && iterations % period == 0)
   {
      if(algorithmType == ENTER)
         rebuildCoPvecRhsEnter();
      else
         rebuildCoPvecRhsLeave();
      rebuildFrhs();
      if(updateCount >= 2)
      {
         TVN_MSG_INFO3(messageStream << " --- terminate triggers refactorization" << std::endl;);
         factorizeBasis();
      }
      solveTransposedDense(*CoPvec, *CoPvecRhs);
      if(!isFactorized)
         TvnBasis::factorizeBasis();
      linearSolver->solveDense(*Fvec, *Frhs);
      if(pricingMode == PRICE_ALL)
      {
         rebuildPvec();
         if(algorithmType == ENTER)
            rebuildTest();
      }
      if(shift() > 0.0)
         removeShifts();
      // Values beyond the double range make every later step an infinity or
      // a nan, and the loop would run on without an answer.
      const double objective = value();
      if(!std::isfinite(objective) || !allFinite(*Fvec) || !allFinite(*CoPvec))
      {
         TVN_MSG_ERROR(messageStream << "ESOLVE29 The objective value (" << objective
                                     << ") or the basis solution is no longer finite after "
                                     << iterations << " iterations: the LP's values exceed "
                                     << "the double range. Solving stopped." << std::endl;);
         storedStatus = ERROR;
         return true;
      }
   }

   if(!isWorkingStatus(basisStatus))
   {
      storedStatus = UNKNOWN;
      return true;
   }

   if(checkTimeLimit(false))
   {
      TVN_MSG_INFO2(messageStream << " --- timelimit (" << timeLimitSeconds << ") reached"
                                  << std::endl;);
      storedStatus = ABORT_TIME;
      return true;
   }

   // The objective limit stops the dual simplex (whose value bounds the
   // optimum) once it is dual feasible and passed the limit.
   if(objectiveLimitValue < infinity && static_cast<int>(algorithmType) * representation > 0
      && shift() < epsilon() && opttol() >= maxInfeas() + shift())
   {
      const double s = static_cast<double>(sense());
      if(s * objectiveLimitValue >= s * value())
      {
         TVN_MSG_INFO2(messageStream << " --- objective value limit (" << objectiveLimitValue
                                     << ") reached" << std::endl;);
         storedStatus = ABORT_VALUE;
         return true;
      }
   }

   return false;
}

// The time-limit test. The timer is read on every call for the first 200
// calls; afterwards 32 calls are skipped at a time while 1% of the remaining
// time still holds at least 32 average steps.
bool TvnSolver::checkTimeLimit(bool force)
{
   ++timeCheckCalls;
   if(timeLimitSeconds < 0.0 || timeLimitSeconds >= infinity)
      return false;
   if(!force && timeCheckCalls >= 200 && timeCheckSkip > 0)
   {
      --timeCheckSkip;
      return false;
   }
   const double t = timer->elapsedSeconds();
   if(t >= timeLimitSeconds)
      return true;
   const double averageStep = (t + accumulatedSolveTime) / timeCheckCalls + 1e-6;
   timeCheckSkip = (timeLimitSeconds - t) * 0.01 / averageStep >= 32.0 ? 32 : 0;
   return false;
}

void TvnSolver::resetTimeCheck()
{
   timeCheckSkip = 0;
   timeCheckCalls = 0;
   accumulatedSolveTime = 0.0;
}

// Accepts the end of a phase when the largest reduced-cost violation is
// below opttol() and the largest bound and constraint violations below
// feastol(). Otherwise proposes a pricer tolerance ten times smaller.
bool TvnSolver::checkPrecision(double& newPricerTolerance)
{
   double maxRedCost = 0.0, sumRedCost = 0.0;
   double maxBounds = 0.0, sumBounds = 0.0;
   double maxConst = 0.0, sumConst = 0.0;
   reducedCostViolation(maxRedCost, sumRedCost);
   boundViolation(maxBounds, sumBounds);
   constraintViolation(maxConst, sumConst);

   if(maxRedCost < opttol() && maxBounds < feastol() && maxConst < feastol())
      return true;

   newPricerTolerance = pricer->tolerance() / 10.0;
   TVN_MSG_INFO3(messageStream << "Precision not reached: Pricer tolerance = "
                               << pricer->tolerance() << " new tolerance = " << newPricerTolerance
                               << std::endl;
                 messageStream << " maxViolRedCost= " << maxRedCost
                               << " maxViolBounds= " << maxBounds << " maxViolConst= " << maxConst
                               << std::endl;
                 messageStream << " sumViolRedCost= " << sumRedCost
                               << " sumViolBounds= " << sumBounds << " sumViolConst= " << sumConst
                               << std::endl;);
   return false;
}

namespace
{

/// Euclidean norm of a dense vector.
double euclideanNorm(const DenseVectorView<double>& v)
{
   double sum = 0.0;
   for(int i = 0; i < v.dim(); ++i)
      sum += v[i] * v[i];
   return std::sqrt(sum);
}

} // namespace

// Self-test of the working vectors, changing no member:
//   ||CoPvec^T B - CoPvecRhs^T||_2 <= leavetol() and ||B Fvec - Frhs||_2 <= entertol(),
// where a failed test also reports the residual of a fresh solve (and for
// CoPvec of one refinement step on top of it); in ENTER no basic entry of
// theCoTest or theTest may lie below -leavetol().
void TvnSolver::testVecs()
{
   const int dim = covectorCount();

   DenseVector<double> residual(*CoPvec);
   vectorTimesBasis(residual);
   residual -= *CoPvecRhs;
   double error = euclideanNorm(residual);
   if(error > leavetol())
   {
      TVN_MSG_INFO3(messageStream << "ISOLVE93 " << iterationCount() << ":\tcoP error = \t"
                                  << error << std::endl;);
      DenseVector<double> fresh(dim);
      solveTransposedDense(fresh, *CoPvecRhs);
      residual = fresh;
      vectorTimesBasis(residual);
      residual -= *CoPvecRhs;
      TVN_MSG_INFO3(messageStream << "ISOLVE94\t\t" << euclideanNorm(residual) << std::endl;);
      // One refinement step: fresh += B^-T (CoPvecRhs - fresh^T B).
      residual *= -1.0;
      DenseVector<double> correction(dim);
      solveTransposedDense(correction, residual);
      fresh += correction;
      residual = fresh;
      vectorTimesBasis(residual);
      residual -= *CoPvecRhs;
      TVN_MSG_INFO3(messageStream << "ISOLVE95\t\t" << euclideanNorm(residual) << std::endl;);
   }

   residual = *Fvec;
   basisTimesVector(residual);
   residual -= *Frhs;
   error = euclideanNorm(residual);
   if(error > entertol())
   {
      TVN_MSG_INFO3(messageStream << "ISOLVE96 " << iterationCount() << ":\t  F error = \t"
                                  << error << std::endl;);
      DenseVector<double> fresh(dim);
      if(!isFactorized)
         TvnBasis::factorizeBasis();
      linearSolver->solveDense(fresh, *Frhs);
      residual = fresh;
      basisTimesVector(residual);
      residual -= *Frhs;
      TVN_MSG_INFO3(messageStream << "ISOLVE97\t\t" << euclideanNorm(residual) << std::endl;);
   }

   if(algorithmType != ENTER)
      return;
   for(int i = 0; i < dim; ++i)
   {
      if(theCoTest[i] < -leavetol()
         && solver_statuses::basicInForm(*this, solver_statuses::covectorStatus(*this, i)))
      {
         TVN_MSG_ERROR(messageStream << "ESOLVE98 testVecs: theCoTest: this shalt not be!"
                                     << std::endl
                                     << "  i=" << i << ", theCoTest[i]=" << theCoTest[i]
                                     << ", leavetol()=" << leavetol() << std::endl;);
      }
   }
   for(int i = 0; i < vectorCount(); ++i)
   {
      if(theTest[i] < -leavetol()
         && solver_statuses::basicInForm(*this, solver_statuses::vectorStatus(*this, i)))
      {
         TVN_MSG_ERROR(messageStream << "ESOLVE99 testVecs: theTest: this shalt not be!"
                                     << std::endl
                                     << "  i=" << i << ", theTest[i]=" << theTest[i]
                                     << ", leavetol()=" << leavetol() << std::endl;);
      }
   }
}

} // namespace tarven
