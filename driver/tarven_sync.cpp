// Whole-LP copies between the floating-point and the rational LP, and the
// loading of an LP file into the floating-point LP.

#include "driver/parameters.h"
#include "driver/solve_statistics.h"
#include "driver/tarven.h"
#include "foundation/timer.h"

namespace tarven
{

namespace
{
/// Runs a clock for the lifetime of the object (also when an exception
/// leaves the scope), or does nothing when the clock is null.
class ClockRun
{
public:
   explicit ClockRun(Timer* clock) : runningClock(clock)
   {
      if(runningClock != nullptr)
         runningClock->startTiming();
   }
   ~ClockRun()
   {
      if(runningClock != nullptr)
         runningClock->stopTiming();
   }
   ClockRun(const ClockRun&) = delete;
   ClockRun& operator=(const ClockRun&) = delete;

private:
   Timer* runningClock;
};
} // namespace

void Tarven::syncRealFromRational()
{
   if(intParameterValue(SYNCMODE) != SYNCMODE_MANUAL || rationalProblem == nullptr)
      return;
   rebuildRealLP(true);
}

void Tarven::syncRationalFromReal()
{
   if(intParameterValue(SYNCMODE) != SYNCMODE_MANUAL)
      return;
   rebuildRationalLP(true);
}

// The floating-point LP := the rational LP rounded (Rational's conversion to
// double). Inside the solver the LP is replaced through loadProblem, so the
// solver's vectors and basis follow it; the old basis no longer fits.
void Tarven::rebuildRealLP(bool timed)
{
   if(rationalProblem == nullptr)
      return;
   ClockRun run(timed ? solveStatistics->synchronizationClock : nullptr);

   if(realProblemInSolver)
   {
      const TvnLPBase<double> converted(*rationalProblem);
      simplexSolver.loadProblem(converted);
   }
   else
      *realProblem = *rationalProblem;
   basisKnown = false;
}

// The rational LP := the floating-point LP, every number converted exactly.
void Tarven::rebuildRationalLP(bool timed)
{
   ClockRun run(timed ? solveStatistics->synchronizationClock : nullptr);
   ensureRationalLP();
   *rationalProblem = *realProblem;
}

bool Tarven::loadProblemFileReal(const char* fileName, NameTable* rowNames, NameTable* colNames,
                                 OwnedIndexSet* integerColumns)
{
   solveStatistics->resetAll();
   invalidateSolution();
   basisKnown = false;

   bool success = false;
   {
      ClockRun run(solveStatistics->readingClock);
      success = realProblem->loadFromFile(fileName, rowNames, colNames, integerColumns);
      // The parameter follows the file's sense (its setter gives the
      // rational LP the same sense); the constant term is not kept.
      changeIntParameter(OBJSENSE,
                         realProblem->sense() == SENSE_MAXIMIZE ? SENSE_MAXIMIZE : SENSE_MINIMIZE,
                         true, true);
      realProblem->setObjectiveOffset(0.0);
   }

   if(!success)
      clearProblem();
   else if(intParameterValue(SYNCMODE) == SYNCMODE_AUTO)
      rebuildRationalLP(true);

   return success;
}

} // namespace tarven
