/*
 * Keeps the timing and counting record of the driver's solves and prints it as a text report. The
 * constructor makes the clocks through small helpers that also undo a half-finished construction,
 * and the same release helper serves the destructor. Copying moves readings and counters between
 * records while each record keeps its own clock objects. The resets work at two levels, one for a
 * new LP file and one for a new solve, and the constructor relies on the second to give the
 * counters their first values. The report reads the clocks once and derives remainders, shares and
 * frequencies from those readings and the counters.
 */
#include "driver/solve_statistics.h"

#include <ios>

#include "foundation/alloc.h"

namespace tarven
{

namespace
{
Timer* makeClock(int timerType)
{
   // An unknown type would leave a null clock that every reader would have to
   // test; processor time is the driver's documented choice anyway.
   Timer* clock = makeTimer(timerType);
   if(clock == nullptr)
      clock = makeTimer(TIMER_CPU_TIME);
   return clock;
}

void releaseClock(Timer*& clock)
{
   if(clock != nullptr)
   {
      // The destructor is called by hand and the storage is then given back through freeArray, in
      // that order. A plain delete in place of the second step would destroy the object twice.
      clock->~Timer();
      freeArray(clock);
   }
}

/// All clocks, in the reverse order of their making; the ones not made yet
/// are null and skipped.
void releaseClocks(SolveStatistics& statistics)
{
   releaseClock(statistics.rationalClock);
   releaseClock(statistics.transformationClock);
   releaseClock(statistics.synchronizationClock);
   releaseClock(statistics.simplexClock);
   releaseClock(statistics.preprocessingClock);
   releaseClock(statistics.solvingClock);
   releaseClock(statistics.readingClock);
}

/// target takes over source's reading when both are of the same kind.
void copyReading(Timer* target, const Timer* source)
{
   // Equal timer types are what lets the casts of source below be dereferenced without a null
   // test.
   if(target == nullptr || source == nullptr || target->timerType() != source->timerType())
      return;
   // The concrete class is recovered first so that the assignment covers the derived clock's own
   // data. A clock that is neither of the two classes is left as it is.
   if(auto* user = dynamic_cast<UserTimer*>(target))
      *user = *dynamic_cast<const UserTimer*>(source);
   else if(auto* wall = dynamic_cast<WallclockTimer*>(target))
      *wall = *dynamic_cast<const WallclockTimer*>(source);
}

/// " (<100 part/whole>% of solving time)" only for a positive whole.
void writeShare(std::ostream& stream, double part, double whole)
{
   // With part 1.5 and whole 6.0 this adds " (25.00% of solving time)"; the two decimals come from
   // the stream state that writeReport sets. No line end is written, so the caller must start the
   // next line itself.
   if(whole > 0.0)
      stream << " (" << 100.0 * part / whole << "% of solving time)";
}

/// " (<100 count/total>%)" only when there were iterations.
void writePercentage(std::ostream& stream, int count, int total)
{
   // Converting before the multiplication matters: 100 * count in int would overflow from about
   // 21.5 million iterations on.
   if(total > 0)
      stream << " (" << 100.0 * static_cast<double>(count) / static_cast<double>(total) << "%)";
}
} // namespace

// All pointers start as null because the catch block hands every one of them to releaseClocks,
// including those not yet made.
SolveStatistics::SolveStatistics(int timerType)
    : readingClock(nullptr), solvingClock(nullptr), preprocessingClock(nullptr), simplexClock(nullptr),
      synchronizationClock(nullptr), transformationClock(nullptr), rationalClock(nullptr)
{
   try
   {
      readingClock = makeClock(timerType);
      solvingClock = makeClock(timerType);
      preprocessingClock = makeClock(timerType);
      simplexClock = makeClock(timerType);
      synchronizationClock = makeClock(timerType);
      transformationClock = makeClock(timerType);
      rationalClock = makeClock(timerType);
   }
   catch(...)
   {
      // The destructor does not run for an object whose constructor throws, so the clocks made so
      // far have to be released here.
      releaseClocks(*this);
      throw;
   }
   readingClock->clearTiming();
   // The LU seconds and the counters are missing from the initializer list; this call gives them
   // their first values.
   resetForSolve();
}

// Delegation finishes a complete object first, so the assignment finds live clocks to copy into,
// and the destructor would run if it threw. The type of the other's reading clock is used for all
// seven.
SolveStatistics::SolveStatistics(const SolveStatistics& other) : SolveStatistics(other.readingClock->timerType())
{
   *this = other;
}

SolveStatistics::~SolveStatistics()
{
   releaseClocks(*this);
}

// Clock objects are never exchanged, so pointers to this record's clocks stay valid. The driver's
// assignment sets the timer type before it calls this, so that the solving clock's reading can be
// taken over. A new counter must be added here as well as in resetForSolve.
SolveStatistics& SolveStatistics::operator=(const SolveStatistics& other)
{
   if(this == &other)
      return *this;
   copyReading(readingClock, other.readingClock);
   copyReading(solvingClock, other.solvingClock);
   copyReading(preprocessingClock, other.preprocessingClock);
   copyReading(simplexClock, other.simplexClock);
   copyReading(synchronizationClock, other.synchronizationClock);
   copyReading(transformationClock, other.transformationClock);
   copyReading(rationalClock, other.rationalClock);
   luSolveSeconds = other.luSolveSeconds;
   luFactorSeconds = other.luFactorSeconds;
   iterationCount = other.iterationCount;
   primalIterationCount = other.primalIterationCount;
   fromBasisIterationCount = other.fromBasisIterationCount;
   boundFlipCount = other.boundFlipCount;
   luFactorizationCount = other.luFactorizationCount;
   luSolveCount = other.luSolveCount;
   refinementCount = other.refinementCount;
   stallingRefinementCount = other.stallingRefinementCount;
   pivotingRefinementCount = other.pivotingRefinementCount;
   feasibilityRefinementCount = other.feasibilityRefinementCount;
   unboundednessRefinementCount = other.unboundednessRefinementCount;
   return *this;
}

void SolveStatistics::resetAll()
{
   readingClock->clearTiming();
   resetForSolve();
}

// The reading clock is left out so that the time spent reading the LP still appears in the report
// after the solve.
void SolveStatistics::resetForSolve()
{
   solvingClock->clearTiming();
   preprocessingClock->clearTiming();
   simplexClock->clearTiming();
   synchronizationClock->clearTiming();
   transformationClock->clearTiming();
   rationalClock->clearTiming();
   luSolveSeconds = 0.0;
   luFactorSeconds = 0.0;
   iterationCount = 0;
   primalIterationCount = 0;
   fromBasisIterationCount = 0;
   boundFlipCount = 0;
   luFactorizationCount = 0;
   luSolveCount = 0;
   refinementCount = 0;
   stallingRefinementCount = 0;
   pivotingRefinementCount = 0;
   feasibilityRefinementCount = 0;
   unboundednessRefinementCount = 0;
}

// Shares and percentages are left out when their denominator is not positive;
// both frequencies print "-" when their denominator is 0, so a solve of 0
// iterations or 0 seconds never writes "nan" or "inf".
std::ostream& SolveStatistics::writeReport(std::ostream& stream)
{
   // One reading per clock keeps the printed seconds, the shares and the remainder consistent with
   // each other.
   const double reading = readingClock->elapsedSeconds();
   const double solving = solvingClock->elapsedSeconds();
   const double preprocessing = preprocessingClock->elapsedSeconds();
   const double simplex = simplexClock->elapsedSeconds();
   const double synchronization = synchronizationClock->elapsedSeconds();
   const double transformation = transformationClock->elapsedSeconds();
   const double rational = rationalClock->elapsedSeconds();
   // What the five part clocks do not account for: solving 10 with parts 0.5, 0.5, 1, 6 and 1
   // leaves 1, a share of 10.00%. Reading time is not part of solving and is not subtracted.
   const double other = solving - synchronization - transformation - preprocessing - simplex - rational;

   // The mask clears a scientific setting the stream may carry; precision 2 then means two
   // decimals for every double below.
   stream.setf(std::ios::fixed, std::ios::floatfield);
   stream.precision(2);

   stream << "Total time          : " << reading + solving << "\n";
   stream << "  Reading           : " << reading << "\n";
   stream << "  Solving           : " << solving << "\n";
   stream << "  Preprocessing     : " << preprocessing;
   writeShare(stream, preprocessing, solving);
   stream << "\n  Simplex           : " << simplex;
   writeShare(stream, simplex, solving);
   stream << "\n  Synchronization   : " << synchronization;
   writeShare(stream, synchronization, solving);
   stream << "\n  Transformation    : " << transformation;
   writeShare(stream, transformation, solving);
   stream << "\n  Rational          : " << rational;
   writeShare(stream, rational, solving);
   stream << "\n  Other             : " << other;
   writeShare(stream, other, solving);

   stream << "\nRefinements         : " << refinementCount << "\n"
          << "  Stalling          : " << stallingRefinementCount << "\n"
          << "  Pivoting          : " << pivotingRefinementCount << "\n"
          << "  Feasibility       : " << feasibilityRefinementCount << "\n"
          << "  Unboundedness     : " << unboundednessRefinementCount << "\n";

   // Two independent splits of the same total: 100 iterations with 30 from a basis and 25 primal
   // give 70 from scratch and 75 dual.
   const int fromScratch = iterationCount - fromBasisIterationCount;
   const int dual = iterationCount - primalIterationCount;
   stream << "Iterations          : " << iterationCount << "\n"
          << "  From scratch      : " << fromScratch;
   writePercentage(stream, fromScratch, iterationCount);
   stream << "\n  From basis        : " << fromBasisIterationCount;
   writePercentage(stream, fromBasisIterationCount, iterationCount);
   stream << "\n  Primal            : " << primalIterationCount;
   writePercentage(stream, primalIterationCount, iterationCount);
   stream << "\n  Dual              : " << dual;
   writePercentage(stream, dual, iterationCount);
   stream << "\n  Bound flips       : " << boundFlipCount;

   stream << "\nLU factorizations   : " << luFactorizationCount << "\n"
          << "  Factor. frequency : ";
   // The casts keep the fraction: 250 iterations over 4 factorizations print 62.50, not 62.
   // Factorizations without iterations print 0.00.
   if(luFactorizationCount == 0)
      stream << "-\n";
   else
      stream << static_cast<double>(iterationCount) / static_cast<double>(luFactorizationCount)
             << " iterations per factorization\n";
   // The LU seconds are plain totals that do not enter the remainder or the shares above.
   stream << "  Factor. time      : " << luFactorSeconds << "\n";

   // This rate has iterations as its denominator, the reverse of the factorization rate: 500
   // solves in 250 iterations print 2.00.
   stream << "LU solves           : " << luSolveCount << "\n"
          << "  Solve frequency   : ";
   // LU solves without iterations (a solve that ends at its first
   // factorization) have no meaningful per-iteration rate.
   if(luSolveCount == 0 || iterationCount == 0)
      stream << "-\n";
   else
      stream << static_cast<double>(luSolveCount) / static_cast<double>(iterationCount)
             << " solves per iteration\n";
   stream << "  Solve time        : " << luSolveSeconds << "\n";
   return stream;
}

} // namespace tarven
