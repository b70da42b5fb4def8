/*
 * Checks six tolerance-based comparisons of doubles against one another. Each pair of numbers goes
 * through judge, which collects the six answers in a Verdicts, and the tests compare these with a
 * table, with the NaN rule or with the logical relations between them. The table covers chosen
 * boundary cases, and the random test looks for contradictions near the tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "foundation/compare.h"

using namespace tarven;

namespace
{

// Answers of the six comparisons for one pair. Table rows and judge fill it by position, so
// reordering the fields would silently change the meaning of both.
struct Verdicts
{
   bool equal, notEqual, less, lessEqual, greater, greaterEqual;
};

Verdicts judge(double a, double b, double eps)
{
   return {relativelyEqual(a, b, eps),   relativelyNotEqual(a, b, eps),
           relativelyLess(a, b, eps),    relativelyLessEqual(a, b, eps),
           relativelyGreater(a, b, eps), relativelyGreaterEqual(a, b, eps)};
}

TEST(RelativeComparisons, TableOfCases)
{
   // The difference is divided by the larger magnitude, but by no less than 1. For 1e6 against 1e6
   // + 2 this gives about -2e-6, beyond the tolerance 1e-6. At exactly -eps both equal and less
   // hold, so the two do not exclude each other.
   const struct
   {
      double a, b, eps;
      Verdicts expected;
      const char* why;
   } cases[] = {
      {1e6, 1e6 + 0.5, 1e-6, {true, false, false, true, false, true}, "scaled by 1e6: |rel| < 5e-7"},
      {0.5, 0.5000015, 1e-6, {false, true, true, true, false, false}, "below 1: absolute, 1.5e-6"},
      {1e6, 1e6 + 2.0, 1e-6, {false, true, true, true, false, false}, "scaled, rel about -2e-6"},
      {1e6 + 2.0, 1e6, 1e-6, {false, true, false, false, true, true}, "scaled, rel about 2e-6"},
      {-1e6, -1e6 - 0.5, 1e-6, {true, false, false, true, false, true}, "negative, scaled by |b|"},
      // rel = 0 = -eps: the boundary of relativelyLess is inclusive.
      {3.0, 3.0, 0.0, {true, false, true, true, false, false}, "eps 0: exact equality"},
      {3.0, 3.0, 1e-9, {true, false, false, true, false, true}, "equal numbers, eps above 0"},
      {3.0, std::nextafter(3.0, 4.0), 0.0, {false, true, true, true, false, false}, "eps 0, one ulp below"},
      {std::nextafter(3.0, 4.0), 3.0, 0.0, {false, true, false, false, true, true}, "eps 0, one ulp above"},
      {0.0, 1e-6, 1e-6, {true, false, true, true, false, false}, "rel = -eps exactly: less holds"},
      {1e-6, 0.0, 1e-6, {true, false, false, true, false, true}, "rel = +eps exactly: greater fails"},
      {1e100, 1e100, 1e-9, {true, false, false, true, false, true}, "the LP's infinity is a number"},
      {1e100, -1e100, 1e-9, {false, true, false, false, true, true}, "opposite infinities"},
      {0.0, -0.0, 1e-12, {true, false, false, true, false, true}, "signed zeros"},
   };

   for(const auto& c : cases)
   {
      const Verdicts v = judge(c.a, c.b, c.eps);
      EXPECT_EQ(v.equal, c.expected.equal) << c.why;
      EXPECT_EQ(v.notEqual, c.expected.notEqual) << c.why;
      EXPECT_EQ(v.less, c.expected.less) << c.why;
      EXPECT_EQ(v.lessEqual, c.expected.lessEqual) << c.why;
      EXPECT_EQ(v.greater, c.expected.greater) << c.why;
      EXPECT_EQ(v.greaterEqual, c.expected.greaterEqual) << c.why;
   }
}

TEST(RelativeComparisons, NaNMakesAllFalse)
{
   const double nan = std::numeric_limits<double>::quiet_NaN();
   // NaN appears on either side and on both. As notEqual must be false too, it cannot simply be
   // the negation of equal.
   const double pairs[][2] = {{nan, 1.0}, {1.0, nan}, {nan, nan}, {nan, 1e100}};
   for(const auto& p : pairs)
   {
      const Verdicts v = judge(p[0], p[1], 1e-6);
      EXPECT_FALSE(v.equal || v.notEqual || v.less || v.lessEqual || v.greater || v.greaterEqual);
   }
}

// less == !greaterEqual and greater == !lessEqual, equal == !notEqual, on
// random pairs that cluster around the tolerance boundaries.
TEST(RelativeComparisons, ComplementsHoldOnRandomPairs)
{
   // The fixed seed repeats the same pairs on each run, so a failure can be reproduced.
   std::mt19937 generator(20240611);
   std::uniform_real_distribution<double> magnitude(-8.0, 8.0);
   std::uniform_int_distribution<int> offsetSteps(-3, 3);
   const double eps = 1e-6;

   for(int trial = 0; trial < 20000; ++trial)
   {
      // Magnitudes run from 1e-8 to 1e8, which covers both absolute and scaled comparison, with
      // alternating signs.
      const double a = std::pow(10.0, magnitude(generator)) * (trial % 2 == 0 ? 1.0 : -1.0);
      const double scale = std::fabs(a) > 1.0 ? std::fabs(a) : 1.0;
      // Moves b in steps of half a tolerance: one step stays inside, two land on the boundary up
      // to rounding, and three lie outside.
      const double b = a + offsetSteps(generator) * 0.5 * eps * scale;
      const Verdicts v = judge(a, b, eps);
      ASSERT_EQ(v.less, !v.greaterEqual) << a << " " << b;
      ASSERT_EQ(v.greater, !v.lessEqual) << a << " " << b;
      ASSERT_EQ(v.equal, !v.notEqual) << a << " " << b;
      ASSERT_EQ(v.equal, relativelyEqual(b, a, eps)) << a << " " << b;
      // The same cannot be demanded of greaterEqual, which is false at the lower boundary although
      // equal holds there.
      if(v.equal)
      {
         ASSERT_TRUE(v.lessEqual) << a << " " << b;
      }
      if(v.greater)
      {
         ASSERT_TRUE(v.notEqual) << a << " " << b;
      }
   }
}

} // namespace
