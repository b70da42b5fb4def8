// The more stable blocking breakpoint of the entering algorithm's long step:
// on random breakpoint sets, full of equal values and equal pivots, the
// choice equals that of the plain scan over every remaining breakpoint in
// the order the on-demand partial sort gives them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "foundation/sorting.h"
#include "simplex/ratiotesters/bound_flipping_rt.h"

namespace tarven
{
namespace
{

struct AscendingValue
{
   int operator()(const FlipBreakpoint& a, const FlipBreakpoint& b) const
   {
      if(a.value < b.value)
         return -1;
      if(b.value < a.value)
         return 1;
      return 0;
   }
};

int sortChunkAhead(std::vector<FlipBreakpoint>& bps, int sorted)
{
   const int count = static_cast<int>(bps.size());
   const int from = sorted + 1;
   if(from >= count - 1)
      return count - 1;
   AscendingValue order;
   return partialQuickSort(bps.data(), order, from, count, 4);
}

double distanceTo(double x, double v, double lower, double upper, double max)
{
   if(max > 0.0)
      return ((x > 0.0 ? upper : lower) - v) / x;
   return -((x < 0.0 ? upper : lower) - v) / x;
}

/// The reference: every breakpoint after `from` in sorted order, the sort
/// kept ahead four at a time, a candidate kept whenever its pivot beats the
/// largest so far.
int scanAll(std::vector<FlipBreakpoint>& bps, int from, int& sorted, double& moststable,
            double bpValue, const std::vector<double>& delta, const std::vector<double>& values,
            const std::vector<double>& lower, const std::vector<double>& upper, double max)
{
   int stableBp = -1;
   for(int k = from; k < static_cast<int>(bps.size()); ++k)
   {
      if(k > sorted)
         sorted = sortChunkAhead(bps, sorted);
      const int p = bps[k].index;
      const double xp = delta[p];
      if(std::fabs(xp) > moststable
         && bpValue >= distanceTo(xp, values[p], lower[p], upper[p], max))
      {
         stableBp = k;
         moststable = std::fabs(xp);
      }
   }
   return stableBp;
}

struct RandomSet
{
   int count;
   int valueKinds;  ///< distinct breakpoint values drawn from; 0: continuous
   int pivotKinds;  ///< distinct pivot sizes
   int distanceKinds;
   bool withNan;
   const char* what;
};

TEST(BoundFlippingChoice, EqualsTheScanOverTheSortedBreakpoints)
{
   const RandomSet sets[] = {
      {40, 0, 0, 0, false, "continuous values and pivots"},
      {60, 5, 3, 4, false, "many equal values and pivots"},
      {60, 0, 2, 3, false, "equal pivots, distinct values"},
      {60, 3, 0, 3, false, "equal values, distinct pivots"},
      {300, 8, 2, 6, false, "long lists, equal values and pivots"},
      {12, 2, 1, 2, false, "short lists, one pivot size"},
      {2, 2, 2, 2, false, "two breakpoints"},
      {50, 4, 2, 3, true, "a NaN value among equal ones"},
   };
   std::mt19937 rng(20261227);
   for(const RandomSet& set : sets)
   {
      int chosen = 0;
      for(int trial = 0; trial < 400; ++trial)
      {
         const int n = set.count;
         std::uniform_real_distribution<double> unit(0.0, 1.0);
         const auto pick = [&](int kinds, double scale) {
            if(kinds == 0)
               return scale * unit(rng);
            return scale * (1 + static_cast<int>(unit(rng) * kinds)) / kinds;
         };
         const double max = unit(rng) < 0.5 ? 1.0 : -1.0;
         std::vector<double> delta(n), values(n, 0.0), lower(n), upper(n);
         std::vector<FlipBreakpoint> bps(n);
         std::vector<int> positions(n);
         for(int p = 0; p < n; ++p)
            positions[p] = p;
         std::shuffle(positions.begin(), positions.end(), rng);
         for(int k = 0; k < n; ++k)
         {
            const int p = positions[k];
            const double pivot = pick(set.pivotKinds, 2.0);
            delta[p] = unit(rng) < 0.5 ? pivot : -pivot;
            // The exact distance to the bound the entry moves towards; some
            // lie behind the start, as for entries already past a bound.
            const double distance = pick(set.distanceKinds, 3.0) - 0.5;
            upper[p] = pivot * distance;
            lower[p] = -pivot * distance;
            double value = pick(set.valueKinds, 3.0);
            if(set.withNan && unit(rng) < 0.1)
               value = std::numeric_limits<double>::quiet_NaN();
            bps[k] = FlipBreakpoint{value, p, -1};
         }

         // The state the slope scan leaves: the smallest value first, the
         // passed breakpoints 0 .. usedBp sorted on demand. The largest
         // pivot passed is drawn below some of the remaining ones.
         int minPos = 0;
         for(int k = 1; k < n; ++k)
            if(bps[k].value < bps[minPos].value)
               minPos = k;
         std::swap(bps[0], bps[minPos]);
         const int usedBp = static_cast<int>(unit(rng) * n);
         int sorted = 0;
         for(int i = 1; i <= usedBp; ++i)
            if(i > sorted)
               sorted = sortChunkAhead(bps, sorted);
         const double moststable = unit(rng) < 0.2 ? 0.0 : 0.99 * pick(set.pivotKinds, 2.0);
         const double bpValue = bps[usedBp].value;

         std::vector<FlipBreakpoint> old = bps;
         int oldSorted = sorted;
         double oldStable = moststable;
         const int expected = scanAll(old, usedBp + 1, oldSorted, oldStable, bpValue, delta, values,
                                      lower, upper, max);

         double newStable = moststable;
         const int got = stableFlipBreakpoint(bps.data(), usedBp + 1, n, sorted, newStable, bpValue,
                                              delta.data(), values.data(), lower.data(),
                                              upper.data(), max);

         ASSERT_EQ(got < 0, expected < 0) << set.what << ", trial " << trial;
         if(expected >= 0)
         {
            ++chosen;
            EXPECT_EQ(bps[got].index, old[expected].index) << set.what << ", trial " << trial;
         }
         EXPECT_EQ(newStable, oldStable) << set.what << ", trial " << trial;
         for(int k = 0; k <= usedBp; ++k)
            ASSERT_EQ(bps[k].index, old[k].index) << "passed breakpoints keep their order";
      }
      // Every set gives both outcomes often enough to mean something.
      EXPECT_GT(chosen, 20) << set.what;
      EXPECT_LT(chosen, 400) << set.what;
   }
}

} // namespace
} // namespace tarven
