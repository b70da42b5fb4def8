/*
 * Checks the timing and counting record of a solve: its text report, its two resets, and its
 * copying. The tests never wait for real time; setReading writes a reading straight into a clock,
 * the counters are set by hand, and report turns the result into a string that is searched for
 * exact lines. Reading time counts toward the total but not toward solving time, which is why
 * resetForSolve leaves the reading clock alone and resetAll clears it. The shares, percentages and
 * frequencies are quotients, so their zero denominators are tested separately.
 */
#include "driver/solve_statistics.h"

#include <ctime>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

using namespace tarven;

namespace
{
/// Gives a halted processor-time clock a reading of `seconds`.
void setReading(Timer* clock, double seconds)
{
   // The internal fields used below belong to UserTimer, so a clock of another kind gives a null
   // pointer here. The assertion then leaves only this helper; the calling test goes on with its
   // clock unchanged.
   auto* user = dynamic_cast<UserTimer*>(clock);
   ASSERT_NE(user, nullptr);
   user->status = TIMER_HALTED;
   // The account is kept in ticks of the processor clock, so a reading of 2.0 is stored as 2 *
   // CLOCKS_PER_SEC. The cast drops any fraction of a tick.
   user->tickAccount = static_cast<std::int64_t>(seconds * CLOCKS_PER_SEC);
}

std::string report(SolveStatistics& statistics)
{
   std::ostringstream out;
   statistics.writeReport(out);
   return out.str();
}

bool contains(const std::string& text, const std::string& part)
{
   return text.find(part) != std::string::npos;
}

// A division of zero by zero would print as nan and any other division by zero as inf, so
// searching the text finds both.
void expectFinite(const std::string& text)
{
   EXPECT_FALSE(contains(text, "nan")) << text;
   EXPECT_FALSE(contains(text, "inf")) << text;
}
} // namespace

TEST(SolveStatistics, ReportBeforeAnySolveIsTheExactZeroReport)
{
   SolveStatistics statistics(TIMER_CPU_TIME);
   // The whole text is compared, so a change to a label, to the spacing or to the order of lines
   // fails here. With nothing measured, the percentages are left out and both frequencies show a
   // dash.
   const std::string expected = "Total time          : 0.00\n"
                                "  Reading           : 0.00\n"
                                "  Solving           : 0.00\n"
                                "  Preprocessing     : 0.00\n"
                                "  Simplex           : 0.00\n"
                                "  Synchronization   : 0.00\n"
                                "  Transformation    : 0.00\n"
                                "  Rational          : 0.00\n"
                                "  Other             : 0.00\n"
                                "Refinements         : 0\n"
                                "  Stalling          : 0\n"
                                "  Pivoting          : 0\n"
                                "  Feasibility       : 0\n"
                                "  Unboundedness     : 0\n"
                                "Iterations          : 0\n"
                                "  From scratch      : 0\n"
                                "  From basis        : 0\n"
                                "  Primal            : 0\n"
                                "  Dual              : 0\n"
                                "  Bound flips       : 0\n"
                                "LU factorizations   : 0\n"
                                "  Factor. frequency : -\n"
                                "  Factor. time      : 0.00\n"
                                "LU solves           : 0\n"
                                "  Solve frequency   : -\n"
                                "  Solve time        : 0.00\n";
   EXPECT_EQ(report(statistics), expected);
}

TEST(SolveStatistics, SharesAndPercentagesFollowTheClocksAndCounts)
{
   SolveStatistics statistics(TIMER_CPU_TIME);
   setReading(statistics.readingClock, 1.0);
   setReading(statistics.solvingClock, 4.0);
   setReading(statistics.preprocessingClock, 1.0);
   setReading(statistics.simplexClock, 2.0);
   statistics.iterationCount = 200;
   statistics.fromBasisIterationCount = 50;
   statistics.primalIterationCount = 20;
   statistics.boundFlipCount = 7;
   statistics.luFactorizationCount = 4;
   statistics.luSolveCount = 500;
   statistics.luFactorSeconds = 0.25;
   const std::string text = report(statistics);
   // Reading and solving add up to the total: 1 + 4 = 5.
   EXPECT_TRUE(contains(text, "Total time          : 5.00\n")) << text;
   EXPECT_TRUE(contains(text, "  Preprocessing     : 1.00 (25.00% of solving time)\n")) << text;
   EXPECT_TRUE(contains(text, "  Simplex           : 2.00 (50.00% of solving time)\n")) << text;
   EXPECT_TRUE(contains(text, "  Rational          : 0.00 (0.00% of solving time)\n")) << text;
   // Other is the solving time that no listed phase accounts for: 4 - 1 - 2 = 1, a quarter of 4.
   EXPECT_TRUE(contains(text, "  Other             : 1.00 (25.00% of solving time)\n")) << text;
   // Only the iterations from a basis are counted directly; those from scratch are the rest, 200 -
   // 50 = 150. The dual count follows in the same way from the primal one, 200 - 20 = 180.
   EXPECT_TRUE(contains(text, "  From scratch      : 150 (75.00%)\n")) << text;
   EXPECT_TRUE(contains(text, "  From basis        : 50 (25.00%)\n")) << text;
   EXPECT_TRUE(contains(text, "  Primal            : 20 (10.00%)\n")) << text;
   EXPECT_TRUE(contains(text, "  Dual              : 180 (90.00%)\n")) << text;
   EXPECT_TRUE(contains(text, "  Bound flips       : 7\n")) << text;
   // 200 iterations over 4 factorizations give 50, and below, 500 solves over 200 iterations give
   // 2.5. The two quotients have the iteration count on opposite sides.
   EXPECT_TRUE(contains(text, "  Factor. frequency : 50.00 iterations per factorization\n")) << text;
   EXPECT_TRUE(contains(text, "  Factor. time      : 0.25\n")) << text;
   EXPECT_TRUE(contains(text, "  Solve frequency   : 2.50 solves per iteration\n")) << text;
}

TEST(SolveStatistics, ZeroTimeOrZeroIterationsDivideByNothing)
{
   // LU work without iterations and without solving time: no shares, no
   // percentages, no frequency from a zero denominator.
   SolveStatistics statistics(TIMER_CPU_TIME);
   statistics.luFactorizationCount = 1;
   statistics.luSolveCount = 3;
   const std::string text = report(statistics);
   expectFinite(text);
   EXPECT_FALSE(contains(text, "%")) << text;
   // Here the iterations are the numerator, so 0 / 1 is a proper 0.00. The solve frequency would
   // be 3 / 0 and shows a dash instead.
   EXPECT_TRUE(contains(text, "  Factor. frequency : 0.00 iterations per factorization\n")) << text;
   EXPECT_TRUE(contains(text, "  Solve frequency   : -\n")) << text;

   // Clocks that measure nothing report 0 everywhere.
   SolveStatistics untimed(TIMER_NO_TIMING);
   untimed.iterationCount = 10;
   untimed.luFactorizationCount = 2;
   untimed.luSolveCount = 20;
   const std::string untimedText = report(untimed);
   expectFinite(untimedText);
   EXPECT_FALSE(contains(untimedText, "solving time")) << untimedText;
   // Iteration shares depend on the counters alone, so they appear even when no clock runs.
   EXPECT_TRUE(contains(untimedText, "  From scratch      : 10 (100.00%)\n")) << untimedText;
}

TEST(SolveStatistics, ResetForSolveKeepsTheReadingClockAndResetAllClearsIt)
{
   SolveStatistics statistics(TIMER_CPU_TIME);
   setReading(statistics.readingClock, 3.0);
   setReading(statistics.solvingClock, 2.0);
   statistics.iterationCount = 9;
   statistics.luSolveSeconds = 1.5;
   statistics.pivotingRefinementCount = 4;
   // Between solves of one problem the file is not read again, so its reading time has to survive
   // while every other value set above returns to zero.
   statistics.resetForSolve();
   EXPECT_DOUBLE_EQ(statistics.readingClock->elapsedSeconds(), 3.0);
   EXPECT_EQ(statistics.solvingClock->elapsedSeconds(), 0.0);
   EXPECT_EQ(statistics.iterationCount, 0);
   EXPECT_EQ(statistics.luSolveSeconds, 0.0);
   EXPECT_EQ(statistics.pivotingRefinementCount, 0);
   statistics.resetAll();
   EXPECT_EQ(statistics.readingClock->elapsedSeconds(), 0.0);
}

TEST(SolveStatistics, AssignmentTakesOverCountsAndReadingsButKeepsItsClocks)
{
   SolveStatistics source(TIMER_CPU_TIME);
   setReading(source.simplexClock, 2.0);
   source.iterationCount = 42;
   source.unboundednessRefinementCount = 3;
   source.luFactorSeconds = 0.5;
   SolveStatistics target(TIMER_CPU_TIME);
   // Kept to show that assignment copies the reading into the target's own clock and does not
   // replace the pointer.
   Timer* const ownClock = target.simplexClock;
   target = source;
   EXPECT_EQ(target.simplexClock, ownClock);
   EXPECT_DOUBLE_EQ(target.simplexClock->elapsedSeconds(), 2.0);
   EXPECT_EQ(target.iterationCount, 42);
   EXPECT_EQ(target.unboundednessRefinementCount, 3);
   EXPECT_EQ(target.luFactorSeconds, 0.5);

   const SolveStatistics copy(source);
   // A copy gets clocks of its own; with a shared one, timing one record would change the other.
   EXPECT_NE(copy.simplexClock, source.simplexClock);
   EXPECT_EQ(copy.iterationCount, 42);

   // Clocks of another kind keep their own (zero) readings.
   SolveStatistics wall(TIMER_WALLCLOCK_TIME);
   // The source holds 2.0 seconds of processor time on this clock. That reading is not carried
   // over to a wall clock, but the counters are.
   wall = source;
   EXPECT_EQ(wall.simplexClock->timerType(), TIMER_WALLCLOCK_TIME);
   EXPECT_EQ(wall.simplexClock->elapsedSeconds(), 0.0);
   EXPECT_EQ(wall.iterationCount, 42);
}

TEST(SolveStatistics, ClocksAreOfTheRequestedKind)
{
   for(int type : {TIMER_NO_TIMING, TIMER_CPU_TIME, TIMER_WALLCLOCK_TIME})
   {
      SolveStatistics statistics(type);
      // All seven clocks are listed by hand, so a clock added to the class is checked only once it
      // is added here too.
      for(Timer* clock : {statistics.readingClock, statistics.solvingClock, statistics.preprocessingClock,
                          statistics.simplexClock, statistics.synchronizationClock,
                          statistics.transformationClock, statistics.rationalClock})
      {
         ASSERT_NE(clock, nullptr);
         EXPECT_EQ(clock->timerType(), type);
      }
   }
}
