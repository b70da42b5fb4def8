/*
 * Timing works by offset: a start subtracts the clock reading from a counter and a stop adds the
 * new one, leaving the difference. The status tells which form the counter has, so it must change
 * together with it. makeTimer selects the class and hands it out through the common base.
 */
#include "foundation/timer.h"

#include <ctime>
#include <new>

#include "foundation/alloc.h"
#include "foundation/messages.h"

namespace tarven
{

namespace
{
std::int64_t readClock()
{
   return static_cast<std::int64_t>(std::clock());
}

std::int64_t readCalendarSeconds()
{
   return static_cast<std::int64_t>(std::time(nullptr));
}

template <class T>
Timer* constructTimer()
{
   T* storage = nullptr;
   allocateArray(storage, 1);
   // The constructor must run in the fresh storage before any virtual call can work.
   return new(storage) T();
}
} // namespace

double UserTimer::ticksToSeconds(std::int64_t ticks)
{
   return static_cast<double>(ticks) * 1000.0 / static_cast<double>(CLOCKS_PER_SEC) / 1000.0;
}

void UserTimer::clearTiming()
{
   status = TIMER_IDLE;
   tickAccount = 0;
   lastTicks = 0;
   lastValue = 0.0;
}

void UserTimer::startTiming()
{
   if(status != TIMER_ACTIVE)
   {
      const std::int64_t now = readClock();
      status = TIMER_ACTIVE;
      // Subtracting keeps earlier intervals: with 500 ticks measured, a start at 2000 gives -1500
      // and a stop at 2300 gives 800.
      tickAccount -= now;
      lastTicks = now;
   }
   lastValue = 0.0;
}

double UserTimer::stopTiming()
{
   if(status == TIMER_ACTIVE)
   {
      const std::int64_t now = readClock();
      status = TIMER_HALTED;
      tickAccount += now;
      lastTicks = now;
   }
   return ticksToSeconds(tickAccount);
}

double UserTimer::elapsedSeconds()
{
   if(status == TIMER_ACTIVE)
   {
      const std::int64_t now = readClock();
      lastTicks = now;
      // The sum is not stored, so the later stop adds its reading just once.
      lastValue = ticksToSeconds(tickAccount + now);
   }
   else
      lastValue = ticksToSeconds(tickAccount);
   return lastValue;
}

std::int64_t UserTimer::updateTicks()
{
   lastTicks = readClock();
   return lastTicks;
}

void WallclockTimer::clearTiming()
{
   status = TIMER_IDLE;
   seconds = 0;
   lastValue = 0.0;
}

void WallclockTimer::startTiming()
{
   if(status != TIMER_ACTIVE)
   {
      // Assignment drops the earlier total: a start at 1000 and a stop at 1007 give 7.
      seconds = -readCalendarSeconds();
      status = TIMER_ACTIVE;
   }
   lastValue = 0.0;
}

double WallclockTimer::stopTiming()
{
   if(status == TIMER_ACTIVE)
   {
      seconds += readCalendarSeconds();
      status = TIMER_HALTED;
      lastValue = static_cast<double>(seconds);
   }
   // When not running, this repeats the remembered value, 0 after clearTiming.
   return lastValue;
}

double WallclockTimer::elapsedSeconds()
{
   if(status == TIMER_ACTIVE)
      lastValue = static_cast<double>(seconds + readCalendarSeconds());
   return lastValue;
}

Timer* makeTimer(int type)
{
   switch(type)
   {
   case TIMER_NO_TIMING:
      return constructTimer<NoTimer>();
   case TIMER_CPU_TIME:
      return constructTimer<UserTimer>();
   case TIMER_WALLCLOCK_TIME:
      return constructTimer<WallclockTimer>();
   default:
      TVN_MSG_ERROR(messageStream << "wrong timer specified" << std::endl;);
      return nullptr;
   }
}

} // namespace tarven
