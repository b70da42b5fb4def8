/*
 * Drives timers through the idle, active and halted states and checks the seconds they report at
 * each stage. The tests reach timers either through makeTimer, whose result a small handle frees,
 * or by building UserTimer and WallclockTimer directly and setting their public fields. UserTimer
 * sums its intervals across restarts, while WallclockTimer begins again from zero. Processor time
 * is used up by a busy loop, so lower bounds are firm and upper bounds leave room for a slow
 * machine. Tests that change the error stream, the verbosity or the allocation countdown set them
 * again afterwards, because that state outlives a test.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <sstream>

#include "foundation/alloc.h"
#include "foundation/messages.h"
#include "foundation/timer.h"

using namespace tarven;

namespace
{

// Burns processor time until clock() has advanced by at least `seconds`.
/// Far below one tick; covers the last-bit rounding of tick-to-second sums.
constexpr double roundingSlack = 1e-9;

void burnProcessorTime(double seconds)
{
   const std::clock_t begin = std::clock();
   // Being volatile, the sum must really be computed; otherwise the compiler could drop the inner
   // loop.
   volatile double sink = 0.0;
   // The target is compared in ticks: at 1000000 ticks a second, 0.03 seconds means waiting for
   // 30000 ticks. The work has to be computation, since sleeping hardly advances clock().
   while(static_cast<double>(std::clock() - begin) < seconds * CLOCKS_PER_SEC)
      for(int k = 0; k < 1000; ++k)
         sink = sink + k * 0.5;
}

// Owns the result of makeTimer for one scope and returns its memory through freeArray, even when a
// failed ASSERT leaves the test early.
class TimerHandle
{
public:
   explicit TimerHandle(int type) : timer(makeTimer(type)) {}
   ~TimerHandle()
   {
      freeArray(timer);
   }
   Timer* timer;
};

TEST(MakeTimer, MakesEachKindIdleWithZeroReadings)
{
   const struct
   {
      int type;
   } cases[] = {{TIMER_NO_TIMING}, {TIMER_CPU_TIME}, {TIMER_WALLCLOCK_TIME}};

   for(const auto& c : cases)
   {
      TimerHandle handle(c.type);
      ASSERT_NE(handle.timer, nullptr) << c.type;
      EXPECT_EQ(handle.timer->timerType(), c.type);
      EXPECT_EQ(handle.timer->status, TIMER_IDLE);
      EXPECT_EQ(handle.timer->lastElapsed(), 0.0);
      EXPECT_EQ(handle.timer->elapsedSeconds(), 0.0);
      // Stopping an idle timer is allowed and must give zero, not a reading based on a start that
      // never happened.
      EXPECT_EQ(handle.timer->stopTiming(), 0.0) << "never started";
   }
}

TEST(MakeTimer, UnknownTypeWritesMessageAndGivesNull)
{
   std::ostringstream err;
   // The old stream pointer is kept because err is local: leaving the error level routed to it
   // would have later messages written to a destroyed object.
   std::ostream* saved = messageStream.streams[LEVEL_ERROR];
   messageStream.routeLevel(LEVEL_ERROR, err);
   const int savedVerbosity = verbosity;
   setGlobalVerbosity(0);

   // 3 and -1 lie on either side of the known types. Each call must add its own message, so err
   // ends up with the line twice.
   Timer* timer = makeTimer(3);
   Timer* negative = makeTimer(-1);

   messageStream.streams[LEVEL_ERROR] = saved;
   setGlobalVerbosity(savedVerbosity);

   EXPECT_EQ(timer, nullptr);
   EXPECT_EQ(negative, nullptr);
   EXPECT_EQ(err.str(), "wrong timer specified\nwrong timer specified\n");
}

TEST(MakeTimer, AllocationFailureThrows)
{
   // A countdown of 0 is expected to fail the allocation inside makeTimer. EXPECT_THROW does not
   // leave the test on failure, so the reset to -1 still runs and later tests can allocate.
   setAllocationFailureCountdown(0);
   EXPECT_THROW(makeTimer(TIMER_CPU_TIME), TvnMemoryException);
   setAllocationFailureCountdown(-1);
}

TEST(NoTimer, StaysIdleAndReadsZero)
{
   TimerHandle handle(TIMER_NO_TIMING);
   Timer& timer = *handle.timer;
   timer.startTiming();
   EXPECT_EQ(timer.status, TIMER_IDLE);
   burnProcessorTime(0.01);
   EXPECT_EQ(timer.elapsedSeconds(), 0.0);
   EXPECT_EQ(timer.stopTiming(), 0.0);
   EXPECT_EQ(timer.lastElapsed(), 0.0);
   EXPECT_EQ(timer.status, TIMER_IDLE);
}

TEST(UserTimer, IntervalsAccumulateAcrossRestarts)
{
   UserTimer timer;
   timer.startTiming();
   EXPECT_EQ(timer.status, TIMER_ACTIVE);
   burnProcessorTime(0.03);
   const double first = timer.stopTiming();
   EXPECT_EQ(timer.status, TIMER_HALTED);
   EXPECT_GE(first, 0.03);

   // Halted: readings do not move.
   burnProcessorTime(0.02);
   // Exact equality is right here: both readings convert the same unchanged tick count.
   EXPECT_EQ(timer.elapsedSeconds(), first);
   EXPECT_EQ(timer.stopTiming(), first);

   timer.startTiming();
   burnProcessorTime(0.03);
   const double total = timer.stopTiming();
   // Seconds are converted from the tick count, so the sum of two readings
   // can differ from the reading of the summed ticks in the last bit.
   EXPECT_GE(total, first + 0.03 - roundingSlack) << "the second interval adds to the first";
   EXPECT_LT(total, first + 0.03 + 0.5) << "the halted time is not counted";
}

TEST(UserTimer, ElapsedWhileRunningDoesNotStopAndNeverDecreases)
{
   UserTimer timer;
   timer.startTiming();
   burnProcessorTime(0.01);
   const double a = timer.elapsedSeconds();
   const double b = timer.elapsedSeconds();
   EXPECT_EQ(timer.status, TIMER_ACTIVE);
   EXPECT_GE(a, 0.01);
   EXPECT_GE(b, a);
   // elapsedSeconds remembers the value it returned, so lastElapsed repeats b without reading the
   // clock again.
   EXPECT_EQ(timer.lastElapsed(), b);

   // A second start only resets the remembered value.
   const std::int64_t account = timer.tickAccount;
   timer.startTiming();
   EXPECT_EQ(timer.tickAccount, account);
   EXPECT_EQ(timer.lastElapsed(), 0.0);

   const double stopped = timer.stopTiming();
   // A result of at least b shows that the second start kept the interval already running; a fresh
   // interval would have begun again near zero.
   EXPECT_GE(stopped, b);
   EXPECT_EQ(timer.lastElapsed(), 0.0) << "stopTiming leaves the remembered value";
}

TEST(UserTimer, ClearReturnsToConstructedState)
{
   UserTimer timer;
   timer.startTiming();
   burnProcessorTime(0.01);
   timer.elapsedSeconds();
   timer.stopTiming();
   timer.clearTiming();
   EXPECT_EQ(timer.status, TIMER_IDLE);
   EXPECT_EQ(timer.tickAccount, 0);
   EXPECT_EQ(timer.lastTicks, 0);
   EXPECT_EQ(timer.lastValue, 0.0);
   EXPECT_EQ(timer.elapsedSeconds(), 0.0);
}

// A tick total beyond the int range (about 50 processor minutes at a million
// ticks a second) is kept and resumed exactly.
TEST(UserTimer, TickCountsBeyondIntRangeDoNotWrap)
{
   UserTimer timer;
   // Larger than 2147483647, the top of a 32-bit int. Writing the total into the halted timer
   // stands for a run of 3000 seconds at a million ticks a second.
   const std::int64_t longRun = 3000000000LL;
   timer.tickAccount = longRun;
   timer.status = TIMER_HALTED;
   const double expected = static_cast<double>(longRun) / CLOCKS_PER_SEC;
   EXPECT_DOUBLE_EQ(timer.elapsedSeconds(), expected);

   timer.startTiming();
   burnProcessorTime(0.01);
   EXPECT_GE(timer.elapsedSeconds(), expected + 0.01 - roundingSlack);
   const double stopped = timer.stopTiming();
   EXPECT_GE(stopped, expected + 0.01 - roundingSlack);
   EXPECT_LT(stopped, expected + 1.0);
   EXPECT_GE(timer.tickAccount, longRun);
}

TEST(UserTimer, UpdateTicksReadsTheClock)
{
   UserTimer timer;
   const std::int64_t before = static_cast<std::int64_t>(std::clock());
   const std::int64_t ticks = timer.updateTicks();
   EXPECT_GE(ticks, before);
   EXPECT_EQ(timer.lastTicks, ticks);
   EXPECT_EQ(timer.elapsedSeconds(), 0.0) << "reading the clock measures nothing";
}

TEST(UserTimer, AddedTicksCountHaltedAndRunning)
{
   UserTimer timer;
   // Ticks can be added without starting the timer: three seconds' worth reads as 3.0 while it is
   // idle. The fourth second is added during a run, so the stopped total is 4.0 plus the short run
   // itself.
   timer.addTicks(3 * CLOCKS_PER_SEC);
   EXPECT_EQ(timer.elapsedSeconds(), 3.0);
   timer.startTiming();
   timer.addTicks(CLOCKS_PER_SEC);
   EXPECT_GE(timer.stopTiming(), 4.0);
   EXPECT_LT(timer.elapsedSeconds(), 5.0);
   timer.clearTiming();
   EXPECT_EQ(timer.elapsedSeconds(), 0.0);
}

TEST(WallclockTimer, ShortPhaseInWholeSeconds)
{
   WallclockTimer timer;
   timer.startTiming();
   EXPECT_EQ(timer.status, TIMER_ACTIVE);
   const double running = timer.elapsedSeconds();
   // Whole seconds are subtracted, so even a very short phase reads 1 if it crosses a second
   // boundary, for example from 7.999 to 8.001.
   EXPECT_TRUE(running == 0.0 || running == 1.0) << running;
   const double stopped = timer.stopTiming();
   EXPECT_TRUE(stopped == 0.0 || stopped == 1.0) << stopped;
   EXPECT_EQ(timer.status, TIMER_HALTED);
   // Unlike UserTimer, the wall-clock timer is expected to store its result in the remembered
   // value when it stops.
   EXPECT_EQ(timer.lastElapsed(), stopped);
   EXPECT_EQ(timer.stopTiming(), stopped) << "stopping a halted timer changes nothing";
   EXPECT_EQ(timer.elapsedSeconds(), stopped);
}

TEST(WallclockTimer, RestartDropsEarlierIntervals)
{
   WallclockTimer timer;
   timer.startTiming();
   timer.stopTiming();
   // As if the first interval had lasted 100 seconds.
   timer.seconds = 100;
   timer.lastValue = 100.0;
   EXPECT_EQ(timer.elapsedSeconds(), 100.0);

   timer.startTiming();
   EXPECT_EQ(timer.lastElapsed(), 0.0);
   const double second = timer.stopTiming();
   EXPECT_LE(second, 1.0) << "the 100 seconds before the restart are dropped";
   EXPECT_GE(second, 0.0);
}

TEST(WallclockTimer, ClearReturnsToConstructedState)
{
   WallclockTimer timer;
   timer.startTiming();
   timer.clearTiming();
   EXPECT_EQ(timer.status, TIMER_IDLE);
   EXPECT_EQ(timer.seconds, 0);
   EXPECT_EQ(timer.lastValue, 0.0);
   EXPECT_EQ(timer.stopTiming(), 0.0);
}

TEST(WallclockTimer, MeasuresCalendarSecondsNotProcessorTime)
{
   WallclockTimer timer;
   timer.startTiming();
   const std::time_t begin = std::time(nullptr);
   // The calendar must move on two seconds after begin, which takes between one and two real
   // seconds. Sleeping 20 milliseconds a round uses little processor time, so a timer based on
   // clock() would stay well below the lower bound of 1.0.
   while(std::time(nullptr) < begin + 2)
   {
      struct timespec pause = {0, 20000000};
      nanosleep(&pause, nullptr);
   }
   const double stopped = timer.stopTiming();
   EXPECT_GE(stopped, 1.0);
   EXPECT_LE(stopped, 3.0);
}

} // namespace
