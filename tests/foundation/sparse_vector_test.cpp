/*
 * Checks sparse vectors, stored as lists of index-value pairs, in a form that works on the
 * caller's storage and in one that owns its block, for double and Rational. The tests build small
 * inputs through two helpers, apply an operation and compare size, capacity, storage order and
 * values. Storage order matters throughout: removal, printing and the rounding of dot products all
 * depend on it. The allocation failure tests change global settings, so they run in a fixture that
 * puts these back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/rational.h"
#include "foundation/sparse_vector.h"

using namespace tarven;

// Every member compiles for both number types.
template class tarven::SparseVector<double>;
template class tarven::OwnedSparseVector<double>;
template class tarven::SparseVector<Rational>;
template class tarven::OwnedSparseVector<Rational>;

namespace
{

struct Entry
{
   int index;
   double value;
};

// Reserves one slot per entry, so a non-empty result is exactly full and the next append has to
// allocate; the failed-growth test relies on that. Entries keep the given order, and explicit
// zeros are stored too.
OwnedSparseVector<double> makeSparse(const std::vector<Entry>& entries)
{
   OwnedSparseVector<double> v(static_cast<int>(entries.size()));
   for(const Entry& e : entries)
      v.append(e.index, e.value);
   return v;
}

DenseVector<double> makeDense(const std::vector<double>& entries)
{
   DenseVector<double> v(static_cast<int>(entries.size()));
   for(int i = 0; i < v.dim(); ++i)
      v[i] = entries[i];
   return v;
}

// Verbosity and the failure countdown are global and would outlive a test. TearDown also runs
// after a failed assertion, so later tests start from the usual settings either way.
class QuietAllocation : public ::testing::Test
{
protected:
   int savedVerbosity = 0;
   void SetUp() override
   {
      // Must come before the next call, or TearDown would restore -1.
      savedVerbosity = verbosity;
      setGlobalVerbosity(-1);
   }
   void TearDown() override
   {
      setAllocationFailureCountdown(-1);
      setGlobalVerbosity(savedVerbosity);
   }
};

TEST(Nonzero, DefaultIsZeroAtIndexZero)
{
   Nonzero<double> d;
   Nonzero<Rational> r;
   EXPECT_EQ(d.value, 0.0);
   EXPECT_EQ(d.index, 0);
   EXPECT_EQ(r.value, 0);
   EXPECT_EQ(r.index, 0);
}

TEST(OwnedSparseVector, CapacityRules)
{
   struct Case
   {
      int n, capacity;
   };
   // A positive request is taken as it is; zero and negative ones give 2 slots.
   const Case cases[] = {{8, 8}, {0, 2}, {-5, 2}, {1, 1}, {3, 3}};
   for(const Case& c : cases)
   {
      EXPECT_EQ(OwnedSparseVector<double>(c.n).capacity(), c.capacity) << c.n;
      EXPECT_EQ(OwnedSparseVector<Rational>(c.n).capacity(), c.capacity) << c.n;
   }
   EXPECT_EQ(OwnedSparseVector<double>().capacity(), 8);

   // Appending to a full vector grows it by exactly one slot.
   OwnedSparseVector<double> v(2);
   OwnedSparseVector<Rational> r(2);
   // Appends 0 and 1 fill the two slots; appends 2 and 3 each find the vector full, so the
   // capacity goes 2, 3, 4.
   for(int k = 0; k < 4; ++k)
   {
      v.append(k, k + 0.5);
      r.append(k, Rational(k));
   }
   EXPECT_EQ(v.capacity(), 4);
   EXPECT_EQ(r.capacity(), 4);
   EXPECT_EQ(v.size(), 4);
   for(int k = 0; k < 4; ++k)
   {
      EXPECT_EQ(v.index(k), k);
      EXPECT_EQ(v.value(k), k + 0.5);
      EXPECT_EQ(r.value(k), k);
   }

   // A copy of an empty vector has capacity 0 and grows to 1.
   OwnedSparseVector<double> empty(5);
   // The copy is sized by the stored count, 0 here, and not by the 5 slots of its source; the
   // minimum of 2 slots does not apply to copies.
   OwnedSparseVector<double> copy(empty);
   OwnedSparseVector<Rational> rcopy(empty);
   EXPECT_EQ(copy.capacity(), 0);
   EXPECT_EQ(rcopy.capacity(), 0);
   copy.append(3, 1.0);
   rcopy.append(3, Rational(1));
   EXPECT_EQ(copy.capacity(), 1);
   EXPECT_EQ(rcopy.capacity(), 1);
   EXPECT_EQ(rcopy.valueOfIndex(3), 1);
}

TEST(OwnedSparseVector, AssignmentAndSetCapacity)
{
   OwnedSparseVector<double> source = makeSparse({{4, 1.0}, {1, -2.0}, {7, 3.0}});
   OwnedSparseVector<double> target(1);
   target.append(0, 9.0);
   // One slot is too few for three entries, so the target grows to the source's size and its old
   // entry is replaced. A target with enough room, like the one with 10 slots below, keeps its
   // capacity.
   target = source;
   EXPECT_EQ(target.capacity(), 3);
   EXPECT_EQ(target.size(), 3);
   EXPECT_EQ(target.index(2), 7);
   OwnedSparseVector<double> roomy(10);
   roomy = source;
   EXPECT_EQ(roomy.capacity(), 10);
   roomy = roomy;
   EXPECT_EQ(roomy.size(), 3);

   // setCapacity never drops stored elements.
   roomy.setCapacity(1);
   EXPECT_EQ(roomy.capacity(), 3);
   EXPECT_EQ(roomy.value(1), -2.0);

   OwnedSparseVector<Rational> exact(source);
   // A request above the size is granted as given; the later request for 0 stops at the 3 stored
   // elements.
   exact.setCapacity(6);
   EXPECT_EQ(exact.capacity(), 6);
   EXPECT_EQ(exact.value(0), 1);
   EXPECT_EQ(exact.index(1), 1);
   exact.setCapacity(0);
   EXPECT_EQ(exact.capacity(), 3);

   OwnedSparseVector<double> back(exact);
   EXPECT_EQ(back.capacity(), 3);
   EXPECT_EQ(back.value(2), 3.0);
   OwnedSparseVector<Rational> reassigned(1);
   reassigned = source;
   EXPECT_EQ(reassigned.capacity(), 3);
   EXPECT_EQ(reassigned.value(1), -2);

   // A view keeps its storage; assignment copies into it.
   Nonzero<double> storage[4];
   SparseVector<double> view(4, storage);
   view = source;
   EXPECT_EQ(view.size(), 3);
   EXPECT_EQ(storage[1].index, 1);
   // Removal fills the gap with the last element instead of shifting: indices 4, 1, 7 become 7, 1.
   // Positions are therefore not stable across a removal.
   view.remove(0);
   EXPECT_EQ(view.size(), 2);
   EXPECT_EQ(view.index(0), 7);
   EXPECT_EQ(view.index(1), 1);
}

TEST(SparseVector, QueriesOverStoredValues)
{
   struct Case
   {
      std::vector<Entry> entries;
      double maxAbs, minAbs;
   };
   // The minimum never exceeds 1e100: that is the result for an empty vector and also for a lone
   // 2e100. A stored zero counts as a value, so the fourth case has minimum 0.
   const Case cases[] = {{{}, 0.0, 1e100},
                         {{{0, -3.0}, {5, 2.0}}, 3.0, 2.0},
                         {{{2, 2e100}}, 2e100, 1e100},
                         {{{1, 0.0}, {2, -7.0}}, 7.0, 0.0},
                         {{{0, 1}, {1, -2}, {2, 3}, {3, -4}, {4, 5}, {5, 0.5}}, 5.0, 0.5}};
   for(const Case& c : cases)
   {
      OwnedSparseVector<double> v = makeSparse(c.entries);
      OwnedSparseVector<Rational> r(v);
      EXPECT_EQ(v.maxAbsValue(), c.maxAbs);
      EXPECT_EQ(v.minAbsValue(), c.minAbs);
      EXPECT_EQ(r.maxAbsValue(), c.maxAbs);
      EXPECT_EQ(r.minAbsValue(), c.minAbs);
   }

   OwnedSparseVector<Rational> r(makeSparse({{3, 0.25}, {8, -1.0}}));
   EXPECT_EQ(r.valueOfIndex(8), -1);
   EXPECT_EQ(r.valueOfIndex(3), 0.25);
   EXPECT_EQ(r.valueOfIndex(4), 0);
   // A view without storage must answer a lookup with 0, just as for an index that is not stored.
   SparseVector<Rational> noStorage;
   EXPECT_EQ(noStorage.valueOfIndex(0), 0);
}

TEST(SparseVector, DenseToSparseStoresDescending)
{
   const double nan = std::numeric_limits<double>::quiet_NaN();
   DenseVector<double> x = makeDense({0, 5, 0, -1});
   OwnedSparseVector<double> v(4);
   // Zeros are skipped and the highest index is stored first, so {0, 5, 0, -1} becomes (3, -1),
   // (1, 5).
   v = x;
   ASSERT_EQ(v.size(), 2);
   EXPECT_EQ(v.index(0), 3);
   EXPECT_EQ(v.value(0), -1.0);
   EXPECT_EQ(v.index(1), 1);
   EXPECT_EQ(v.value(1), 5.0);

   // NaN compares unequal to zero and is kept, while -0.0 equals zero and is dropped.
   DenseVector<double> withNan = makeDense({nan, 0, -0.0});
   v = withNan;
   ASSERT_EQ(v.size(), 1);
   EXPECT_EQ(v.index(0), 0);
   EXPECT_TRUE(std::isnan(v.value(0)));
}

TEST(SparseVector, DenseAssignmentFromSparse)
{
   OwnedSparseVector<double> v = makeSparse({{9, 2.0}, {3, -1.0}});
   DenseVector<double> d(2);
   d[0] = 5;
   // The dimension becomes the largest stored index plus one, 9 + 1 = 10, although index 9 is not
   // the last entry stored.
   d = v;
   EXPECT_EQ(d.dim(), 10);
   for(int i = 0; i < 10; ++i)
      EXPECT_EQ(d[i], i == 9 ? 2.0 : (i == 3 ? -1.0 : 0.0)) << i;

   OwnedSparseVector<double> empty;
   d = empty;
   EXPECT_EQ(d.dim(), 0);

   // Through a view the dimension stays and other entries become 0.
   double raw[12];
   for(double& e : raw)
      e = 7;
   DenseVectorView<double> view(12, raw);
   view = v;
   EXPECT_EQ(view.dim(), 12);
   EXPECT_EQ(raw[9], 2.0);
   EXPECT_EQ(raw[11], 0.0);
}

TEST(SparseVector, DenseUpdatesWithSparseOperand)
{
   OwnedSparseVector<double> v = makeSparse({{1, 2.0}, {4, -3.0}});
   DenseVector<double> d = makeDense({1, 1, 1, 1, 1});
   // Touches only the stored indices: 1 + 0.5 * 2 = 2 and 1 + 0.5 * -3 = -0.5.
   d.addScaled(0.5, v);
   EXPECT_EQ(d[1], 2.0);
   EXPECT_EQ(d[4], -0.5);
   EXPECT_EQ(d[0], 1.0);
   // Scatter overwrites instead of adding, so position 4 goes from -0.5 to -3, and positions not
   // stored keep their value.
   d.scatter(v);
   EXPECT_EQ(d[1], 2.0);
   EXPECT_EQ(d[4], -3.0);
   EXPECT_EQ(d[2], 1.0);

   OwnedSparseVector<Rational> rv(v);
   DenseVector<Rational> r(d);
   r -= rv;
   EXPECT_EQ(r[1], 0);
   EXPECT_EQ(r[4], 0);
   // Both entries are 0 before this, so they become 2/3 and -1; the dot product is then 2/3 * 2 +
   // -1 * -3 = 4/3 + 3.
   r.addScaled(Rational(1) / Rational(3), rv);
   EXPECT_EQ(r[1], Rational(2) / Rational(3));
   EXPECT_EQ(r.dot(rv), Rational(4) / Rational(3) + Rational(3));
}

TEST(SparseVector, ProductOrders)
{
   // Elements (1 at 0), (1e16 at 1), (-1e16 at 2) against ones: the sparse
   // side sums in storage order (0), the dense side from the last element
   // back (1).
   OwnedSparseVector<double> v = makeSparse({{0, 1.0}, {1, 1e16}, {2, -1e16}});
   DenseVector<double> ones = makeDense({1, 1, 1});
   // Doubles near 1e16 are 2 apart, so 1 + 1e16 rounds to 1e16 and the 1 is lost. From the other
   // end the large terms cancel first and the 1 survives. Reversing either loop changes these
   // results.
   EXPECT_EQ(v.dot(ones), 0.0);
   EXPECT_EQ(ones.dot(v), 1.0);
   OwnedSparseVector<double> empty;
   EXPECT_EQ(empty.dot(ones), 0.0);
   EXPECT_EQ(ones.dot(empty), 0.0);
}

TEST(SparseVector, ScaledCopies)
{
   OwnedSparseVector<Rational> v(makeSparse({{2, 3.0}, {5, 0.0}, {1, -1.0}}));
   const Rational half = Rational(1) / Rational(2);
   OwnedSparseVector<Rational> left = v * half;
   OwnedSparseVector<Rational> right = half * v;
   for(const OwnedSparseVector<Rational>* p : {&left, &right})
   {
      ASSERT_EQ(p->size(), 3);
      EXPECT_EQ(p->capacity(), 3);
      EXPECT_EQ(p->index(0), 2);
      EXPECT_EQ(p->value(0), Rational(3) / Rational(2));
      EXPECT_EQ(p->index(1), 5);
      EXPECT_EQ(p->value(1), 0);
      EXPECT_EQ(p->value(2), -half);
   }
   OwnedSparseVector<Rational> none(3);
   // The result has the 2 slots of a request for 0, not the 3 of its source.
   OwnedSparseVector<Rational> scaledNone = none * half;
   EXPECT_EQ(scaledNone.size(), 0);
   EXPECT_EQ(scaledNone.capacity(), 2);
}

TEST(SparseVector, Printing)
{
   struct Case
   {
      std::vector<Entry> entries;
      const char* text;
   };
   // The first entry carries its own sign; later ones turn it into the separator. The line break
   // follows the fourth entry by position, not by index, and appears even when nothing comes after
   // it.
   const Case cases[] = {{{}, ""},
                         {{{3, 1.5}, {7, -2.0}}, "1.5 x3 - 2 x7"},
                         {{{0, 3.0}, {5, -2.0}}, "3 x0 - 2 x5"},
                         {{{0, -1.0}, {1, 2.0}}, "-1 x0 + 2 x1"},
                         {{{0, 1.0}, {1, 2.0}, {2, -3.0}, {3, 4.0}}, "1 x0 + 2 x1 - 3 x2 + 4 x3\n\t"},
                         {{{0, 1.0}, {1, 1.0}, {2, 1.0}, {3, 1.0}, {9, -1.0}},
                          "1 x0 + 1 x1 + 1 x2 + 1 x3\n\t - 1 x9"}};
   for(const Case& c : cases)
   {
      std::ostringstream out;
      out << makeSparse(c.entries);
      EXPECT_EQ(out.str(), c.text);
   }
}

TEST(UnitVector, CopiesKeepTheirOwnElement)
{
   UnitVector source(4);
   EXPECT_EQ(source.size(), 1);
   EXPECT_EQ(source.capacity(), 1);
   EXPECT_EQ(source.index(0), 4);
   EXPECT_EQ(source.value(0), 1.0);

   UnitVector copy(source);
   UnitVector assigned;
   assigned = source;
   // Changing the source after copying exposes a copy that still refers to the source's element.
   source.value(0) = 5.0;
   source.index(0) = 9;
   for(const UnitVector* u : {&copy, &assigned})
   {
      EXPECT_EQ(u->index(0), 4);
      EXPECT_EQ(u->value(0), 1.0);
      EXPECT_NE(u->elementData(), source.elementData());
   }
   // Growing the std::vector relocates its elements, so each unit vector must refer to its own
   // element at the new address.
   std::vector<UnitVector> slacks;
   for(int i = 0; i < 20; ++i)
      slacks.push_back(UnitVector(i));
   for(int i = 0; i < 20; ++i)
      EXPECT_EQ(slacks[i].index(0), i);
}

TEST_F(QuietAllocation, FailedGrowthKeepsContents)
{
   OwnedSparseVector<double> v = makeSparse({{1, 1.0}, {2, 2.0}});
   // Makes the next allocation fail; the vector is full, so the append needs one.
   setAllocationFailureCountdown(0);
   EXPECT_THROW(v.append(3, 3.0), TvnMemoryException);
   EXPECT_EQ(v.size(), 2);
   EXPECT_EQ(v.capacity(), 2);
   EXPECT_EQ(v.value(1), 2.0);

   OwnedSparseVector<Rational> r(v);
   // Set again because constructing r needed an allocation that had to succeed.
   setAllocationFailureCountdown(0);
   EXPECT_THROW(r.append(3, Rational(3)), TvnMemoryException);
   EXPECT_EQ(r.size(), 2);
   EXPECT_EQ(r.capacity(), 2);
   EXPECT_EQ(r.value(1), 2);
}

} // namespace

// As for dense vectors: a conversion that throws part-way frees the block
// (the sanitizer build's leak check fails the test otherwise).
TEST(OwnedSparseVector, ConversionOfANonFiniteValueThrowsAndFreesItsBlock)
{
   for(const double bad : {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()})
   {
      OwnedSparseVector<double> source(4);
      source.append(0, 1.0);
      // The bad value sits between two finite ones, so one element is already converted when the
      // exception is thrown.
      source.append(3, bad);
      source.append(5, 2.0);
      EXPECT_THROW(OwnedSparseVector<Rational> converted(source), TvnInterfaceException) << bad;
   }
}
