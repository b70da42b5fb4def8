#ifndef TARVEN_FOUNDATION_TIMER_H
#define TARVEN_FOUNDATION_TIMER_H

#include <cstdint>

namespace tarven
{

/// The kinds of time a timer measures (the values of the parameter "timer").
enum TimerType
{
   TIMER_NO_TIMING = 0,     ///< NoTimer
   TIMER_CPU_TIME = 1,      ///< UserTimer: processor time
   TIMER_WALLCLOCK_TIME = 2 ///< WallclockTimer: calendar time in whole seconds
};

enum TimerState
{
   TIMER_IDLE = 0,   ///< after construction or clearTiming
   TIMER_HALTED = 1, ///< after stopTiming of a running timer
   TIMER_ACTIVE = 2  ///< after startTiming
};

/// A stopwatch. Timers are made by makeTimer and used through this class.
/// startTiming on a running timer and stopTiming on a timer that is not
/// running change no counters.
class Timer
{
public:
   int status; ///< a TimerState

   Timer() : status(TIMER_IDLE) {}
   virtual ~Timer() {}

   /// Back to the state after construction.
   virtual void clearTiming() = 0;
   /// Begins or resumes measuring.
   virtual void startTiming() = 0;
   /// Stops measuring and returns seconds.
   virtual double stopTiming() = 0;
   /// The TimerType of the class.
   virtual int timerType() const = 0;
   /// Seconds measured so far, also while running; remembered as the last value.
   virtual double elapsedSeconds() = 0;
   /// The remembered last value.
   virtual double lastElapsed() const = 0;
};

/// Measures nothing: every reading is 0 and the state stays TIMER_IDLE.
class NoTimer : public Timer
{
public:
   void clearTiming() override {}
   void startTiming() override {}
   double stopTiming() override
   {
      return 0.0;
   }
   int timerType() const override
   {
      return TIMER_NO_TIMING;
   }
   double elapsedSeconds() override
   {
      return 0.0;
   }
   double lastElapsed() const override
   {
      return 0.0;
   }
};

/// Processor time from clock(). Intervals accumulate: a halted timer that is
/// started again keeps counting on from its total. The tick counts are 64-bit
/// because clock() may tick a million times a second, where an int count would
/// wrap after about 36 processor minutes.
class UserTimer : public Timer
{
public:
   /// While halted the measured total; while running the total minus the tick
   /// reading at the (re)start.
   std::int64_t tickAccount;
   /// The most recent reading of clock().
   std::int64_t lastTicks;
   /// The value remembered by elapsedSeconds.
   double lastValue;

   UserTimer() : tickAccount(0), lastTicks(0), lastValue(0.0) {}

   void clearTiming() override;
   void startTiming() override;
   double stopTiming() override;
   int timerType() const override
   {
      return TIMER_CPU_TIME;
   }
   double elapsedSeconds() override;
   double lastElapsed() const override
   {
      return lastValue;
   }

   /// lastTicks := clock(), returned.
   std::int64_t updateTicks();

   /// Adds `ticks` measured elsewhere to the total, halted or running. Lets a
   /// caller that times very short intervals with a cheaper clock keep its
   /// total in this timer.
   void addTicks(std::int64_t ticks)
   {
      tickAccount += ticks;
   }

   /// seconds = ticks * 1000 / (ticks per second) / 1000, in double.
   static double ticksToSeconds(std::int64_t ticks);
};

/// Calendar time in whole seconds from time(). A start after a stop begins a
/// new measurement: earlier intervals are dropped. The count is 64-bit, since
/// minus the calendar time no longer fits an int from 2038 on.
class WallclockTimer : public Timer
{
public:
   /// While halted the measured seconds; while running minus the calendar
   /// time of the start.
   std::int64_t seconds;
   /// The value of the last stopTiming or elapsedSeconds.
   double lastValue;

   WallclockTimer() : seconds(0), lastValue(0.0) {}

   void clearTiming() override;
   void startTiming() override;
   double stopTiming() override;
   int timerType() const override
   {
      return TIMER_WALLCLOCK_TIME;
   }
   double elapsedSeconds() override;
   double lastElapsed() const override
   {
      return lastValue;
   }
};

/// A new timer of the given TimerType in storage from allocateArray; the
/// caller owns it and releases it with freeArray (no destructor work is
/// needed). Any other type writes "wrong timer specified" at error level and
/// returns null. Throws TvnMemoryException when no storage is left.
Timer* makeTimer(int type);

} // namespace tarven

#endif
