// The stall test of a phase: a run whose value and shift stay stalls at the
// next check; one whose shift stays while its value only oscillates stalls
// after a few checks (before, such a run never ended); one that improves its
// value or reduces its shift never stalls.

#include <gtest/gtest.h>

#include <vector>

#include "simplex/solve_progress.h"

namespace tarven
{
namespace
{

constexpr double eps = 1e-16;
constexpr int idleLimit = 3;

/// The check (1-based) at which the watch first reports a stall for the
/// given values and shifts (the first entry is the state at the phase
/// start); 0 when it never does.
int firstStall(const std::vector<double>& values, const std::vector<double>& shifts)
{
   ProgressWatch watch(values[0], shifts[0], idleLimit);
   for(std::size_t k = 1; k < values.size(); ++k)
      if(watch.stalls(values[k], shifts[k], eps))
         return static_cast<int>(k);
   return 0;
}

TEST(ProgressWatch, UnchangedValueAndShiftStallAtOnce)
{
   EXPECT_EQ(firstStall({5.0, 5.0}, {2.0, 2.0}), 1);
}

// The endless run: the total shift stays at 2.3e5 while the value swings
// back and forth inside a band; the exact test alone never fires.
TEST(ProgressWatch, OscillatingValueWithAStayingShiftStalls)
{
   const std::vector<double> values = {-100.0, -97.0, -103.0, -99.5, -101.0, -98.0, -102.5, -100.2};
   const std::vector<double> shifts(values.size(), 2.3e5);
   const int at = firstStall(values, shifts);
   EXPECT_GT(at, 0) << "the oscillating run never stalls";
   EXPECT_LE(at, 2 + idleLimit + 1);
}

TEST(ProgressWatch, ImprovingValueOrShrinkingShiftNeverStalls)
{
   std::vector<double> rising, falling, oscillating, constant, shrinking;
   for(int k = 0; k < 40; ++k)
   {
      rising.push_back(1.0 + 0.5 * k);
      falling.push_back(-1.0 - 1e-3 * k);
      oscillating.push_back(k % 2 == 0 ? 1.0 : 2.0);
      constant.push_back(7.0);
      shrinking.push_back(100.0 / (k + 1));
   }
   const std::vector<double> staying(40, 3.0);
   EXPECT_EQ(firstStall(rising, staying), 0);
   EXPECT_EQ(firstStall(falling, staying), 0);
   // an oscillating value while the shift keeps shrinking is progress too
   EXPECT_EQ(firstStall(oscillating, shrinking), 0);
   EXPECT_EQ(firstStall(constant, shrinking), 0);
}

// Progress in between restarts the count of idle checks.
TEST(ProgressWatch, ProgressRestartsTheIdleCount)
{
   // band [0, 10] set by the first checks; idle, idle, new record, idle, idle
   const std::vector<double> values = {0.0, 10.0, 5.0, 6.0, 11.0, 7.0, 8.0};
   const std::vector<double> shifts(values.size(), 1.0);
   EXPECT_EQ(firstStall(values, shifts), 0);
   std::vector<double> longer = values;
   longer.push_back(9.0);
   EXPECT_EQ(firstStall(longer, std::vector<double>(longer.size(), 1.0)), 7);
}

} // namespace
} // namespace tarven
