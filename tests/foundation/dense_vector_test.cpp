/*
 * Tests the dense vector and its non-owning view for both double and Rational entries. Many cases
 * run the same steps on both number types, because the capacity rules are shared while conversion
 * and rounding differ. Views are laid over raw arrays or over a vector to separate what depends on
 * the dimension from what depends on the capacity. The last tests make growth, construction or
 * conversion fail part-way and rely on a leak check for what the expectations cannot see.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "foundation/dense_vector.h"
#include "foundation/exceptions.h"
#include "foundation/rational.h"
#include "foundation/sparse_vector.h"

using namespace tarven;

// Every member compiles for both number types.
template class tarven::DenseVectorView<double>;
template class tarven::DenseVector<double>;
template class tarven::DenseVectorView<Rational>;
template class tarven::DenseVector<Rational>;

namespace
{

// Silences the allocation messages and switches the failure hook off again.
class QuietAllocation : public ::testing::Test
{
protected:
   // Verbosity to return to after the test, because SetUp changes a global setting.
   int savedVerbosity = 0;
   void SetUp() override
   {
      savedVerbosity = verbosity;
      setGlobalVerbosity(-1);
   }
   void TearDown() override
   {
      // Turns off a failure that was armed but did not fire, so that it cannot hit a later test.
      setAllocationFailureCountdown(-1);
      setGlobalVerbosity(savedVerbosity);
   }
};

// Builds a vector whose dimension is the number of entries. The capacity is the same number,
// except that an empty list yields capacity 4.
DenseVector<double> makeVector(const std::vector<double>& entries)
{
   DenseVector<double> v(static_cast<int>(entries.size()));
   for(int i = 0; i < v.dim(); ++i)
      v[i] = entries[i];
   return v;
}

TEST(DenseVector, ConstructionSizes)
{
   struct Case
   {
      int n, dimension, capacity;
   };
   // A dimension of zero or below gives an empty vector with room for four entries, while a
   // positive one is allocated exactly.
   const Case cases[] = {{0, 0, 4}, {-3, 0, 4}, {1, 1, 1}, {7, 7, 7}};
   for(const Case& c : cases)
   {
      DenseVector<double> d(c.n);
      DenseVector<Rational> r(c.n);
      EXPECT_EQ(d.dim(), c.dimension) << c.n;
      EXPECT_EQ(d.capacity(), c.capacity) << c.n;
      EXPECT_EQ(r.dim(), c.dimension) << c.n;
      EXPECT_EQ(r.capacity(), c.capacity) << c.n;
      for(int i = 0; i < r.dim(); ++i)
      {
         EXPECT_EQ(r[i], 0);
         EXPECT_EQ(d[i], 0.0);
      }
   }
}

TEST(DenseVector, SetDimensionGrowthRule)
{
   struct Case
   {
      int capacity, newDimension, expectedCapacity;
   };
   // int(0.2 x capacity + n) in double, only when the capacity is short.
   const Case cases[] = {{100, 101, 121}, {4, 10, 10}, {4, 5, 5}, {4, 3, 4},
                         {10, 10, 10}, {7, 12, 13}};
   // For example, 100 to 101 gives int(20 + 101) = 121, 4 to 10 gives int(10.8) = 10, and 7 to 12
   // gives int(13.4) = 13. From 4 to 3 the block stays as it is.
   for(const Case& c : cases)
   {
      DenseVector<double> d(c.capacity);
      for(int i = 0; i < d.dim(); ++i)
         d[i] = i + 1.0;
      d.setDimension(c.newDimension);
      EXPECT_EQ(d.capacity(), c.expectedCapacity) << c.capacity << " -> " << c.newDimension;
      EXPECT_EQ(d.dim(), c.newDimension);
      // Entries beyond the old dimension must read as zero, whether or not the block was replaced.
      for(int i = 0; i < d.dim(); ++i)
         EXPECT_EQ(d[i], i < c.capacity ? i + 1.0 : 0.0) << i;

      DenseVector<Rational> r(c.capacity);
      for(int i = 0; i < r.dim(); ++i)
         r[i] = Rational(i + 1);
      r.setDimension(c.newDimension);
      EXPECT_EQ(r.capacity(), c.expectedCapacity);
      for(int i = 0; i < r.dim(); ++i)
         EXPECT_EQ(r[i], i < c.capacity ? Rational(i + 1) : Rational(0)) << i;
   }
}

TEST(DenseVector, EmptyVectorGrowsInsideItsBlock)
{
   DenseVector<double> d(0);
   // The address is kept to show that three entries fit into the initial block of four and nothing
   // is reallocated.
   const double* block = d.data();
   d.setDimension(3);
   EXPECT_EQ(d.data(), block);
   EXPECT_EQ(d.capacity(), 4);
   for(int i = 0; i < 3; ++i)
      EXPECT_EQ(d[i], 0.0);
}

TEST(DenseVector, ShrinkThenRegrowExposesZeros)
{
   DenseVector<double> d = makeVector({1, 2, 3, 4, 5});
   DenseVector<Rational> r(d);
   d.setDimension(2);
   r.setDimension(2);
   EXPECT_EQ(d.capacity(), 5);
   // The block still has room for all five entries, so no new memory hides the old 3, 4 and 5:
   // they must be cleared explicitly.
   d.setDimension(5);
   r.setDimension(5);
   EXPECT_EQ(d.capacity(), 5);
   EXPECT_EQ(r.capacity(), 5);
   const double expected[] = {1, 2, 0, 0, 0};
   for(int i = 0; i < 5; ++i)
   {
      EXPECT_EQ(d[i], expected[i]) << i;
      EXPECT_EQ(r[i], expected[i]) << i;
   }
}

TEST(DenseVector, CopiesKeepCapacityViewsGiveTheirDimension)
{
   // Dimension 3 inside capacity 50 tells apart a copy that takes over the capacity from one sized
   // by the dimension.
   DenseVector<double> d(50);
   d.setDimension(3);
   d[0] = 1;
   d[1] = -2;
   d[2] = 3;
   DenseVector<double> copy(d);
   EXPECT_EQ(copy.dim(), 3);
   EXPECT_EQ(copy.capacity(), 50);
   DenseVector<Rational> converted(d);
   EXPECT_EQ(converted.capacity(), 50);

   double raw[3] = {4, 5, 6};
   // A view knows only its dimension, so vectors built from it get capacity 3.
   DenseVectorView<double> view(3, raw);
   DenseVector<double> fromView(view);
   DenseVector<Rational> rationalFromView(view);
   EXPECT_EQ(fromView.capacity(), 3);
   EXPECT_EQ(rationalFromView.capacity(), 3);
   for(int i = 0; i < 3; ++i)
   {
      EXPECT_EQ(copy[i], d[i]);
      EXPECT_EQ(converted[i], d[i]);
      EXPECT_EQ(fromView[i], raw[i]);
      EXPECT_EQ(rationalFromView[i], raw[i]);
   }
   // The copy has its own block.
   copy[0] = 99;
   EXPECT_EQ(d[0], 1.0);
}

TEST(DenseVector, ConversionIsExactTowardRationalAndTruncatesBack)
{
   DenseVector<double> d = makeVector({0.1, -0.75});
   DenseVector<Rational> r(d);
   EXPECT_EQ(r[0], 0.1);
   // The double 0.1 is not one tenth but a nearby binary fraction, and the conversion keeps that
   // fraction exactly.
   EXPECT_NE(r[0], Rational(1) / Rational(10));
   EXPECT_EQ(r[1], Rational(-3) / Rational(4));

   DenseVector<Rational> third(2);
   third[0] = Rational(1) / Rational(3);
   third[1] = Rational(-1) / Rational(3);
   DenseVector<double> back(third);
   // Toward zero: the double below 1/3 and the double above -1/3.
   EXPECT_LT(Rational(back[0]), third[0]);
   // The next double already lies above 1/3, so the result is the closest double on the side of
   // zero and not just some smaller one.
   EXPECT_GT(Rational(std::nextafter(back[0], 1.0)), third[0]);
   EXPECT_GT(Rational(back[1]), third[1]);
   EXPECT_LT(Rational(std::nextafter(back[1], -1.0)), third[1]);

   // Assignment across the number types takes the source's dimension.
   DenseVector<double> target(7);
   target = third;
   EXPECT_EQ(target.dim(), 2);
   EXPECT_EQ(target[0], static_cast<double>(third[0]));
   DenseVector<Rational> rationalTarget(1);
   rationalTarget = d;
   EXPECT_EQ(rationalTarget.dim(), 2);
   EXPECT_EQ(rationalTarget[0], 0.1);
}

TEST(DenseVector, AssignmentResizesViewAssignmentDoesNot)
{
   DenseVector<double> source = makeVector({1, 2, 3});
   DenseVector<double> target(10);
   target = source;
   EXPECT_EQ(target.dim(), 3);
   EXPECT_EQ(target.capacity(), 10);
   EXPECT_EQ(target[2], 3.0);
   target = target;
   EXPECT_EQ(target[1], 2.0);

   double a[4] = {1, 2, 3, 4};
   double b[4] = {9, 9, 9, 9};
   // The view covers two of the four entries of b. Assigning a longer view copies only those two
   // and must not write to b[2].
   DenseVectorView<double> small(2, b);
   small = DenseVectorView<double>(4, a);
   EXPECT_EQ(small.dim(), 2);
   EXPECT_EQ(b[0], 1.0);
   EXPECT_EQ(b[1], 2.0);
   EXPECT_EQ(b[2], 9.0);

   DenseVectorView<double> self(4, a);
   self = self;
   for(int i = 0; i < 4; ++i)
      EXPECT_EQ(a[i], i + 1.0);
}

TEST(DenseVector, DotSumsLeftToRight)
{
   // Left to right: (1 + 1e16) rounds to 1e16, minus 1e16 gives 0; any other
   // order would see the 1.
   DenseVector<double> x = makeVector({1, 1e16, -1e16});
   DenseVector<double> ones = makeVector({1, 1, 1});
   EXPECT_EQ(x.dot(ones), 0.0);
   DenseVector<double> empty(0);
   EXPECT_EQ(empty.dot(empty), 0.0);

   // Rational sums do not round, so the 1 that doubles lose survives here.
   DenseVector<Rational> rx(x);
   DenseVector<Rational> rones(ones);
   EXPECT_EQ(rx.dot(rones), 1);
}

TEST(DenseVector, MaxAbsValue)
{
   const double nan = std::numeric_limits<double>::quiet_NaN();
   struct Case
   {
      std::vector<double> entries;
      double expected;
   };
   // A NaN entry does not count, so {nan, -4, 1} gives 4. In the longest case the largest entry
   // comes last, so stopping early would return 8.
   const Case cases[] = {{{}, 0.0}, {{-3, 2}, 3.0}, {{0, -0.0}, 0.0}, {{nan, -4, 1}, 4.0},
                         {{1, 2, 3, 4, -5, 6, 7, -8, 9}, 9.0}};
   for(const Case& c : cases)
   {
      DenseVector<double> v = makeVector(c.entries);
      EXPECT_EQ(v.maxAbsValue(), c.expected);
   }
   DenseVector<Rational> r(makeVector({-3, 2}));
   EXPECT_EQ(r.maxAbsValue(), 3);
}

TEST(DenseVector, NegationAndScalarOperations)
{
   DenseVector<double> empty(0);
   // Even an empty result gets the initial room for four entries.
   DenseVector<double> negEmpty = -empty;
   EXPECT_EQ(negEmpty.dim(), 0);
   EXPECT_EQ(negEmpty.capacity(), 4);

   DenseVector<double> d(20);
   d.setDimension(3);
   d[0] = 1;
   d[1] = -2;
   d[2] = 0.5;
   DenseVector<double> neg = -d;
   // The result is sized by the dimension 3, not by the operand's capacity 20.
   EXPECT_EQ(neg.capacity(), 3);
   EXPECT_EQ(neg[1], 2.0);

   // Starting from (1, -2, 1/2), the factor -1 gives (-1, 2, -1/2), halving gives (-1/2, 1, -1/4),
   // the factor 4 gives (-2, 4, -1), and adding the original gives (-1, 2, -1/2).
   DenseVector<Rational> r(d);
   r *= -1;
   EXPECT_EQ(r[0], -1);
   r /= Rational(2);
   EXPECT_EQ(r[1], 1);
   r *= Rational(4);
   EXPECT_EQ(r[2], -1);
   r += DenseVector<Rational>(d);
   EXPECT_EQ(r[0], -1);
   EXPECT_EQ(r[1], 2);
   EXPECT_EQ(r[2], Rational(-1) / Rational(2));
   // A double factor is exact, not truncated to an int.
   r *= 0.5;
   EXPECT_EQ(r[1], 1);
   EXPECT_EQ(r[2], Rational(-1) / Rational(4));
   DenseVector<double> twice = makeVector({1.5});
   twice *= 2;
   EXPECT_EQ(twice[0], 3.0);

   // Subtracting the negated vector doubles each entry.
   d -= neg;
   EXPECT_EQ(d[0], 2.0);
   EXPECT_EQ(d[1], -4.0);
   d.clear();
   EXPECT_EQ(d.maxAbsValue(), 0.0);
}

TEST_F(QuietAllocation, FailedGrowthKeepsTheVector)
{
   DenseVector<double> d = makeVector({1, 2, 3});
   DenseVector<Rational> r(d);
   const double* block = d.data();

   // Growing from 3 to 100 needs a new block, and this makes that request fail. Dimension,
   // capacity, address and contents must then be unchanged.
   setAllocationFailureCountdown(0);
   EXPECT_THROW(d.setDimension(100), TvnMemoryException);
   EXPECT_EQ(d.dim(), 3);
   EXPECT_EQ(d.capacity(), 3);
   EXPECT_EQ(d.data(), block);
   EXPECT_EQ(d[2], 3.0);

   setAllocationFailureCountdown(0);
   EXPECT_THROW(r.setDimension(100), TvnMemoryException);
   EXPECT_EQ(r.dim(), 3);
   EXPECT_EQ(r.capacity(), 3);
   EXPECT_EQ(r[2], 3);

   // A Rational block that fails half way through its constructions is
   // released whole (the sanitizer run checks for leaks).
   Rational::releaseBlockPool();
   // Five allocations succeed and the sixth throws, so the failure comes after some memory has
   // already been taken.
   setAllocationFailureCountdown(5);
   EXPECT_THROW(DenseVector<Rational>(1000), TvnMemoryException);
}

} // namespace

// A conversion that throws part-way must free what the constructor took:
// no destructor runs for it, and the sanitizer build's leak check fails
// the test otherwise.
TEST(DenseVector, ConversionOfANonFiniteEntryThrowsAndFreesItsBlock)
{
   for(const double bad : {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()})
   {
      // The bad entry stands third, so two entries have been converted by the time it throws and
      // must be released along with the block.
      DenseVector<double> d = makeVector({1.0, 2.0, bad, 4.0});
      // The object needs a name: written as a statement, DenseVector<Rational>(d) would declare a
      // new variable d instead of converting the vector.
      EXPECT_THROW(DenseVector<Rational> fromVector(d), TvnInterfaceException) << bad;
      // Referring to the same vector as a view selects the constructor for views, which needs its
      // own cleanup check.
      const DenseVectorView<double>& view = d;
      EXPECT_THROW(DenseVector<Rational> fromView(view), TvnInterfaceException) << bad;
   }
}
