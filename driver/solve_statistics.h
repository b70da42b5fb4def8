#ifndef TARVEN_DRIVER_SOLVE_STATISTICS_H
#define TARVEN_DRIVER_SOLVE_STATISTICS_H

#include <ostream>

#include "foundation/timer.h"

namespace tarven
{

/// Clocks and counters of the driver's solves. The seven clocks are made with
/// the timer type given to the constructor and owned by the record.
class SolveStatistics
{
public:
   Timer* readingClock;         ///< reading of LP, settings and basis files
   Timer* solvingClock;         ///< the whole of each solve; the clock of the time limit
   Timer* preprocessingClock;   ///< copying the LP for presolve and scaling, and presolve
   Timer* simplexClock;         ///< the simplex runs
   Timer* synchronizationClock; ///< copying between the floating-point and the rational LP
   Timer* transformationClock;  ///< problem transformations of the rational solve
   Timer* rationalClock;        ///< exact rational arithmetic of the rational solve
   double luSolveSeconds;       ///< seconds spent in LU solves
   double luFactorSeconds;      ///< seconds spent in LU factorizations
   int iterationCount;          ///< simplex iterations
   int primalIterationCount;    ///< iterations of the primal algorithm
   int fromBasisIterationCount; ///< iterations of runs that started from a given basis
   int boundFlipCount;          ///< bound flips of the bound-flipping ratio test
   int luFactorizationCount;    ///< LU factorizations
   int luSolveCount;            ///< LU solves
   int refinementCount;         ///< refinement rounds of the rational solve
   int stallingRefinementCount; ///< refinement rounds without pivots
   int pivotingRefinementCount; ///< refinement count of the last round whose solve pivoted
   int feasibilityRefinementCount;    ///< refinement rounds of the feasibility test
   int unboundednessRefinementCount;  ///< refinement rounds of the unboundedness test

   /// Makes the seven clocks of the given TimerType (an unknown type falls
   /// back to processor time so that no clock is ever null), clears the
   /// reading clock and resets everything else.
   explicit SolveStatistics(int timerType);
   /// Its own clocks of the same type as the other's, then takes over the
   /// other's readings and counters.
   SolveStatistics(const SolveStatistics& other);
   ~SolveStatistics();

   /// Takes over the counters, the LU seconds and the clock readings of the
   /// other record; each record keeps its own clock objects (a clock whose
   /// type differs from the source's keeps its own reading).
   SolveStatistics& operator=(const SolveStatistics& other);

   /// Clears the reading clock, then resetForSolve. Called when an LP file is read.
   void resetAll();
   /// Clears the six clocks other than the reading clock, both LU second
   /// totals and every counter. Called at the start of each solve.
   void resetForSolve();

   /// The timing and counting report (fixed notation, precision 2, left set).
   /// Shares and percentages are written only for a positive solving time and
   /// a positive iteration count, so no division by zero reaches the text.
   std::ostream& writeReport(std::ostream& stream);
};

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

} // namespace tarven

#endif
