#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "foundation/delta_vector.h"
#include "foundation/rational.h"
#include "foundation/semi_sparse_vector.h"
#include "foundation/svset.h"

using namespace tarven;

// Every member compiles for both number types.
template class tarven::SemiSparseVector<double>;
template class tarven::SemiSparseVector<Rational>;
template class tarven::DeltaVector<double>;

namespace
{

std::vector<int> listOf(const SemiSparseVector<double>& v)
{
   return std::vector<int>(v.indexArray(), v.indexArray() + v.size());
}

/// The list rules of a valid vector: distinct positions inside the
/// dimension and the list room, every entry above epsilon listed, no listed
/// entry at exactly 0.
::testing::AssertionResult listIsSound(const SemiSparseVector<double>& v)
{
   if(!v.isIndexValid())
      return ::testing::AssertionSuccess();
   if(v.size() > v.listCapacity())
      return ::testing::AssertionFailure() << "list longer than its array";
   std::set<int> seen;
   for(int k = 0; k < v.size(); ++k)
   {
      const int i = v.index(k);
      if(i < 0 || i >= v.dim())
         return ::testing::AssertionFailure() << "position " << i << " outside the dimension";
      if(!seen.insert(i).second)
         return ::testing::AssertionFailure() << "position " << i << " listed twice";
      if(v[i] == 0)
         return ::testing::AssertionFailure() << "listed position " << i << " holds 0";
   }
   for(int i = 0; i < v.dim(); ++i)
   {
      if(std::fabs(v[i]) > v.getEpsilon() && seen.count(i) == 0)
         return ::testing::AssertionFailure() << "entry " << i << " = " << v[i] << " not listed";
   }
   return ::testing::AssertionSuccess();
}

TEST(SemiSparseVector, ConstructionAndCopy)
{
   struct Case
   {
      int n, capacity, listCapacity;
   };
   const Case cases[] = {{0, 4, 1}, {-2, 4, 1}, {1, 1, 1}, {9, 9, 9}};
   for(const Case& c : cases)
   {
      SemiSparseVector<double> v(c.n, 1e-16);
      EXPECT_EQ(v.capacity(), c.capacity);
      EXPECT_EQ(v.listCapacity(), c.listCapacity);
      EXPECT_TRUE(v.isIndexValid());
      EXPECT_EQ(v.size(), 0);
      for(int i = 0; i < v.dim(); ++i)
         EXPECT_EQ(v[i], 0.0);
   }

   SemiSparseVector<double> v(6, 1e-10);
   v.setEntry(4, 2.0);
   v.setEntry(1, -3.0);
   SemiSparseVector<double> copy(v);
   EXPECT_EQ(copy.dim(), 6);
   EXPECT_EQ(copy.getEpsilon(), 1e-10);
   EXPECT_EQ(listOf(copy), (std::vector<int>{4, 1}));
   EXPECT_EQ(copy[1], -3.0);
   copy.setEntry(0, 1.0);
   EXPECT_EQ(v.size(), 2);
}

TEST(SemiSparseVector, ClearTouchesOnlyListedPositionsWhenValid)
{
   SemiSparseVector<double> v(10, 1e-10);
   v.setEntry(3, 1.0);
   v.setEntry(7, 2.0);
   v.setEntry(5, 1e-12); // small: stored, not listed
   EXPECT_EQ(listOf(v), (std::vector<int>{3, 7}));
   EXPECT_EQ(v[5], 1e-12);
   v.clear();
   EXPECT_EQ(v[3], 0.0);
   EXPECT_EQ(v[7], 0.0);
   EXPECT_EQ(v[5], 1e-12);
   EXPECT_EQ(v.size(), 0);

   for(int i = 0; i < 10; ++i)
      v[i] = i + 1.0;
   v.setIndexValid(false);
   v.clear();
   for(int i = 0; i < 10; ++i)
      EXPECT_EQ(v[i], 0.0);
   EXPECT_TRUE(v.isIndexValid());
   EXPECT_EQ(v.size(), 0);
}

TEST(SemiSparseVector, SetEntryAndClearEntryKeepTheList)
{
   SemiSparseVector<double> v(8, 1e-10);
   v.setEntry(1, 1.0);
   v.setEntry(4, 2.0);
   v.setEntry(6, 3.0);
   v.setEntry(1, 0.0);
   EXPECT_EQ(listOf(v), (std::vector<int>{6, 4}));
   EXPECT_EQ(v[1], 0.0);

   // A listed entry set to a small nonzero value stays listed.
   v.setEntry(4, 1e-12);
   EXPECT_EQ(listOf(v), (std::vector<int>{6, 4}));
   // Re-setting a listed entry never lists it twice.
   v.setEntry(6, 5.0);
   v.setEntry(4, 7.0);
   EXPECT_EQ(listOf(v), (std::vector<int>{6, 4}));

   // A small unlisted value that grows is listed once.
   v.setEntry(2, 1e-12);
   EXPECT_EQ(v.size(), 2);
   v.setEntry(2, 1.0);
   EXPECT_EQ(listOf(v), (std::vector<int>{6, 4, 2}));
   EXPECT_TRUE(listIsSound(v));

   v.clearEntry(6);
   EXPECT_EQ(listOf(v), (std::vector<int>{2, 4}));
   EXPECT_EQ(v[6], 0.0);
   v.clearEntry(6);
   EXPECT_EQ(v.size(), 2);

   // An invalid list is left alone; only the value changes.
   v.setIndexValid(false);
   v.setEntry(0, 9.0);
   v.clearEntry(2);
   EXPECT_EQ(v.size(), 2);
   EXPECT_EQ(v[0], 9.0);
   EXPECT_EQ(v[2], 0.0);
}

TEST(SemiSparseVector, RebuildIndexDropsSmallValues)
{
   SemiSparseVector<double> v(3, 1e-16);
   v[1] = 1e-20;
   v[2] = 5;
   v.setIndexValid(false);
   v.rebuildIndex();
   EXPECT_EQ(listOf(v), (std::vector<int>{2}));
   EXPECT_EQ(v[1], 0.0);
   EXPECT_TRUE(v.isIndexValid());

   // A valid vector is not rescanned.
   v[0] = 4;
   v.rebuildIndex();
   EXPECT_EQ(listOf(v), (std::vector<int>{2}));
}

TEST(SemiSparseVector, AddScaledSparse)
{
   OwnedSparseVector<double> a(4);
   a.append(2, 1.0);
   a.append(5, 2.0);
   a.append(0, 1e-13);

   SemiSparseVector<double> v(6, 1e-10);
   v.setEntry(2, -0.5);
   v.addScaled(0.5, a);
   // Entry 2 cancels exactly: 0 and unlisted. Entry 0 would be 5e-14,
   // below epsilon: neither written nor listed. Entry 5 is new.
   EXPECT_EQ(v[2], 0.0);
   EXPECT_EQ(v[0], 0.0);
   EXPECT_EQ(v[5], 1.0);
   EXPECT_EQ(listOf(v), (std::vector<int>{5}));
   EXPECT_TRUE(listIsSound(v));

   // An entry pushed below epsilon leaves the list too.
   OwnedSparseVector<double> b(1);
   b.append(5, -1.0 + 1e-12);
   v.addScaled(1.0, b);
   EXPECT_EQ(v[5], 0.0);
   EXPECT_EQ(v.size(), 0);

   // A small unlisted value from setEntry that a large addition grows is
   // listed (it would otherwise escape clear(), scatter and squaredLength).
   v.setEntry(3, 1e-12);
   OwnedSparseVector<double> c(1);
   c.append(3, 2.0);
   v.addScaled(1.0, c);
   EXPECT_EQ(listOf(v), (std::vector<int>{3}));
   EXPECT_TRUE(listIsSound(v));

   // An invalid list gets the dense update and stays invalid.
   SemiSparseVector<double> w(6, 1e-10);
   w.setIndexValid(false);
   w.addScaled(2.0, a);
   EXPECT_FALSE(w.isIndexValid());
   EXPECT_EQ(w[5], 4.0);
   EXPECT_EQ(w[0], 2e-13);
}

TEST(SemiSparseVector, AssignmentCopiesListOrFiltersDense)
{
   SemiSparseVector<double> source(5, 1e-10);
   source.setEntry(3, 2.0);
   source.setEntry(0, -1.0);
   SemiSparseVector<double> target(2, 0.5);
   target.setEntry(1, 7.0);
   target = source;
   EXPECT_EQ(target.dim(), 5);
   EXPECT_EQ(target.getEpsilon(), 1e-10);
   EXPECT_EQ(listOf(target), (std::vector<int>{3, 0}));
   EXPECT_EQ(target[1], 0.0);
   EXPECT_EQ(target[3], 2.0);
   target = target;
   EXPECT_EQ(target.size(), 2);

   // Invalid source: only entries above epsilon are copied and listed.
   source[1] = 1e-12;
   source[4] = 3.0;
   source.setIndexValid(false);
   SemiSparseVector<double> filtered(1, 1.0);
   filtered = source;
   EXPECT_EQ(listOf(filtered), (std::vector<int>{0, 3, 4}));
   EXPECT_EQ(filtered[1], 0.0);
   EXPECT_TRUE(listIsSound(filtered));
   EXPECT_EQ(source[1], 1e-12); // the source is not changed

   // indexSourceAndAssign also builds the source's list on the way.
   SemiSparseVector<double> indexed(1, 1.0);
   indexed.indexSourceAndAssign(source);
   EXPECT_EQ(listOf(indexed), (std::vector<int>{0, 3, 4}));
   EXPECT_TRUE(source.isIndexValid());
   EXPECT_EQ(listOf(source), (std::vector<int>{0, 3, 4}));
   EXPECT_EQ(source[1], 0.0);
   EXPECT_TRUE(listIsSound(source));
}

TEST(SemiSparseVector, AssignNonzerosAndSquaredLength)
{
   OwnedSparseVector<double> b(4);
   b.append(4, 3.0);
   b.append(1, 1e-20);
   b.append(2, -4.0);
   SemiSparseVector<double> v(6, 1e-16);
   v.assignNonzeros(b);
   EXPECT_EQ(listOf(v), (std::vector<int>{4, 2}));
   EXPECT_EQ(v[1], 0.0);
   EXPECT_EQ(v.squaredLength(), 25.0);
   v.setIndexValid(false);
   EXPECT_EQ(v.squaredLength(), 25.0);
}

TEST(SemiSparseVector, DenseOperationsWithSemiSparseOperand)
{
   SemiSparseVector<double> v(5, 1e-16);
   v.setEntry(1, 2.0);
   v.setEntry(3, -1.0);
   v[4] = 100; // unlisted on purpose: a valid list restricts the operations
   double raw[5] = {1, 1, 1, 1, 1};
   DenseVectorView<double> x(5, raw);

   x.addScaled(3.0, v);
   EXPECT_EQ(raw[1], 7.0);
   EXPECT_EQ(raw[3], -2.0);
   EXPECT_EQ(raw[4], 1.0);
   x -= v;
   EXPECT_EQ(raw[1], 5.0);
   EXPECT_EQ(raw[4], 1.0);
   x.scatter(v);
   EXPECT_EQ(raw[1], 2.0);
   EXPECT_EQ(raw[0], 1.0);
   EXPECT_EQ(raw[4], 1.0);

   v.setIndexValid(false);
   x.addScaled(1.0, v);
   EXPECT_EQ(raw[4], 101.0);
   x -= v;
   EXPECT_EQ(raw[4], 1.0);
   x.scatter(v);
   EXPECT_EQ(raw[4], 100.0);
   EXPECT_EQ(raw[0], 0.0);
   v.scatter(v); // onto itself: nothing
   EXPECT_EQ(v[4], 100.0);
}

TEST(SemiSparseVector, RandomOperationsKeepTheListSound)
{
   // Mixed setEntry / clearEntry / addScaled / clear against plain dense
   // arithmetic. The vector may drop values up to epsilon (1e-12 ones here)
   // where the model keeps them; the list must stay exact and never outgrow
   // its array.
   std::mt19937 rng(12345);
   std::uniform_int_distribution<int> position(0, 29);
   std::uniform_int_distribution<int> choice(0, 9);
   std::uniform_int_distribution<int> small(-3, 3);
   SemiSparseVector<double> v(30, 1e-10);
   std::vector<double> model(30, 0.0);
   for(int step = 0; step < 4000; ++step)
   {
      const int op = choice(rng);
      if(op < 4)
      {
         const int i = position(rng);
         const int kind = small(rng);
         const double x = kind == 0 ? 0.0 : (kind == 1 ? 1e-12 : kind * 0.5);
         v.setEntry(i, x);
         model[i] = x;
      }
      else if(op < 5)
      {
         const int i = position(rng);
         v.clearEntry(i);
         model[i] = 0;
      }
      else if(op < 9)
      {
         // Values in halves: additions are exact and cancel exactly.
         OwnedSparseVector<double> a(5);
         std::set<int> used;
         for(int n = 0; n < 5; ++n)
         {
            const int i = position(rng);
            if(used.insert(i).second)
               a.append(i, small(rng) * 0.5);
         }
         v.addScaled(1.0, a);
         for(int n = 0; n < a.size(); ++n)
            model[a.index(n)] += a.value(n);
      }
      else
      {
         v.clear();
         for(double& m : model)
         {
            if(std::fabs(m) > 1e-10)
               m = 0;
         }
      }
      ASSERT_TRUE(listIsSound(v)) << "step " << step;
      for(int i = 0; i < 30; ++i)
         ASSERT_NEAR(v[i], model[i], 1e-9) << "step " << step << " entry " << i;
   }
}

TEST(SemiSparseVector, RationalSubsetIsExact)
{
   const Rational eps = Rational(1) / Rational(1000);
   SemiSparseVector<Rational> v(6, eps);
   EXPECT_EQ(v.listCapacity(), 6);
   v.setEntry(2, eps); // exactly epsilon counts as zero: stored, not listed
   EXPECT_EQ(v.size(), 0);
   EXPECT_EQ(v[2], eps);
   v.setEntry(4, eps + Rational(1) / Rational(1000000));
   v.setEntry(1, Rational(-3));
   EXPECT_EQ(v.size(), 2);
   EXPECT_EQ(v.valueAt(0), eps + Rational(1) / Rational(1000000));
   EXPECT_EQ(v.valueAt(1), -3);
   v.clearPosition(0);
   EXPECT_EQ(v.size(), 1);
   EXPECT_EQ(v.index(0), 1);
   EXPECT_EQ(v[4], 0);
   v.setEntry(1, Rational(0));
   EXPECT_EQ(v.size(), 0);

   v[0] = Rational(1) / Rational(3);
   v[5] = Rational(1) / Rational(2000);
   v.setIndexValid(false);
   v.rebuildIndex();
   ASSERT_EQ(v.size(), 1);
   EXPECT_EQ(v.index(0), 0);
   EXPECT_EQ(v[2], 0);
   EXPECT_EQ(v[5], 0);
   v.clear();
   EXPECT_EQ(v[0], 0);
   EXPECT_EQ(v.squaredLength(), 0);
}

TEST(DeltaVector, UpdateAndDimension)
{
   DeltaVector<double> d(0, 1e-16);
   d.setDimension(6);
   EXPECT_EQ(d.dim(), 6);
   EXPECT_EQ(d.delta.dim(), 6);
   EXPECT_GE(d.delta.listCapacity(), d.delta.capacity() + 1);
   for(int i = 0; i < 6; ++i)
      EXPECT_EQ(d[i], 0.0);
   d[0] = 1.0;
   d.delta.setEntry(0, 2.0);
   d.delta.setEntry(5, -1.0);
   d.delta.setEntry(3, 4.0);
   d.step = 0.5;
   d.update();
   EXPECT_EQ(d[0], 2.0);
   EXPECT_EQ(d[3], 2.0);
   EXPECT_EQ(d[5], -0.5);

   DeltaVector<double> copy(d);
   DeltaVector<double> assigned(2, 1.0);
   assigned = d;
   for(const DeltaVector<double>* p : {&copy, &assigned})
   {
      EXPECT_EQ(p->dim(), 6);
      EXPECT_EQ(p->step, 0.5);
      EXPECT_EQ(p->delta.size(), 3);
      EXPECT_EQ((*p)[5], -0.5);
      EXPECT_EQ(p->delta[3], 4.0);
   }

   // Shrinking drops the listed delta positions at or beyond the new
   // dimension and keeps the others.
   d.setDimension(4);
   EXPECT_EQ(d.dim(), 4);
   std::vector<int> kept = listOf(d.delta);
   EXPECT_EQ(std::set<int>(kept.begin(), kept.end()), (std::set<int>{0, 3}));
   d.setDimension(200);
   EXPECT_GE(d.delta.listCapacity(), 201);
   EXPECT_EQ(d.delta[5], 0.0);
   EXPECT_TRUE(listIsSound(d.delta));
}

} // namespace

namespace
{

struct Term
{
   int index;
   double value;
};

/// A column-wise set: member j holds the terms of columns[j].
SVSetBase<double> makeSet(const std::vector<std::vector<Term>>& columns)
{
   SVSetBase<double> set(static_cast<int>(columns.size()), 0, 1.1, 1.2);
   for(const std::vector<Term>& column : columns)
   {
      OwnedSparseVector<double> v(static_cast<int>(column.size()));
      for(const Term& t : column)
         v.append(t.index, t.value);
      set.add(v);
   }
   return set;
}

/// x with the listed positions (in that order) and values.
void listInto(SemiSparseVector<double>& x, const std::vector<Term>& entries)
{
   x.clear();
   for(const Term& t : entries)
      x.setEntry(t.index, t.value);
}

/// sum over x's listed j of x_j A_j, in the kernels' order of additions.
std::vector<double> referenceProduct(const SVSetBase<double>& A, const SemiSparseVector<double>& x,
                                     int dimension)
{
   std::vector<double> result(dimension, 0.0);
   for(int k = 0; k < x.size(); ++k)
   {
      const int j = x.index(k);
      const SparseVector<double>& column = A.vector(j);
      for(int n = 0; n < column.size(); ++n)
         result[column.index(n)] += x[j] * column.value(n);
   }
   return result;
}

/// count members of `perMember` nonzeros each, in rows spread over `rows`.
std::vector<std::vector<Term>> evenColumns(int count, int perMember, int rows)
{
   std::vector<std::vector<Term>> columns(count);
   for(int j = 0; j < count; ++j)
      for(int n = 0; n < perMember; ++n)
         columns[j].push_back({(j * 7 + n * 13) % rows, 1.0 + n + j});
   return columns;
}

TEST(SemiSparseProduct, SingletonWithEmptyMemberGivesEmptyVector)
{
   SVSetBase<double> A = makeSet({{{1, 2.0}}, {}, {{0, 1.0}}});
   SemiSparseVector<double> x(3, 1e-16);
   listInto(x, {{1, 5.0}});
   SemiSparseVector<double> y(4, 1e-16);
   y.setEntry(2, 3.0);
   y.assignProduct(A, x);
   EXPECT_TRUE(y.isIndexValid());
   EXPECT_EQ(y.size(), 0);
   EXPECT_EQ(y[2], 0.0);

   listInto(x, {{0, 3.0}});
   y.assignProduct(A, x);
   EXPECT_EQ(listOf(y), (std::vector<int>{1}));
   EXPECT_EQ(y[1], 6.0);
}

TEST(SemiSparseProduct, DensityTestChoosesTheKernel)
{
   // dimension x 0.5 x members >= store size x listed picks the sparse
   // kernel (valid list); beyond it the dense one (invalid list).
   struct Case
   {
      int members, perMember, listed;
      bool sparse;
   };
   const Case cases[] = {
      {20, 4, 12, true},   // 100 x 0.5 x 20 = 1000 >= 80 x 12 = 960
      {20, 4, 13, false},  // 1040 > 1000
      {20, 5, 10, true},   // 1000 >= 1000: the boundary is sparse
      {20, 5, 11, false},  // 1100
      {20, 5, 2, true},
   };
   for(const Case& c : cases)
   {
      SVSetBase<double> A = makeSet(evenColumns(c.members, c.perMember, 100));
      ASSERT_EQ(A.storeSize(), c.members * c.perMember);
      SemiSparseVector<double> x(c.members, 1e-16);
      std::vector<Term> entries;
      for(int k = 0; k < c.listed; ++k)
         entries.push_back({(k * 3) % c.members, 0.5 + k});
      listInto(x, entries);
      ASSERT_EQ(x.size(), c.listed);

      SemiSparseVector<double> y(100, 1e-16);
      y.assignProduct(A, x);
      EXPECT_EQ(y.isIndexValid(), c.sparse) << c.perMember << " " << c.listed;
      const std::vector<double> expected = referenceProduct(A, x, 100);
      for(int i = 0; i < 100; ++i)
         EXPECT_EQ(y[i], expected[i]) << i;
      y.rebuildIndex();
      EXPECT_TRUE(listIsSound(y));
   }
}

TEST(SemiSparseProduct, SparseKernelDropsCancelledEntries)
{
   // Members 0 and 2 cancel exactly at row 4; member 1 underflows nothing.
   SVSetBase<double> A = makeSet({{{4, 1.0}, {1, 2.0}}, {{3, 1.0}}, {{4, -0.5}, {6, 1.0}}});
   SemiSparseVector<double> x(3, 1e-16);
   listInto(x, {{0, 1.0}, {1, 2.0}, {2, 2.0}});
   SemiSparseVector<double> y(40, 1e-16);
   y.assignProduct(A, x);
   ASSERT_TRUE(y.isIndexValid());
   EXPECT_EQ(y[4], 0.0);
   EXPECT_EQ(listOf(y), (std::vector<int>{1, 3, 6}));
   EXPECT_TRUE(listIsSound(y));

   // A tolerance above the partial sums filters them in the final pass.
   SemiSparseVector<double> coarse(40, 2.5);
   coarse.assignProduct(A, x);
   EXPECT_EQ(listOf(coarse), (std::vector<int>{}));
   EXPECT_EQ(coarse[3], 0.0);
}

TEST(SemiSparseProduct, ZeroProductsAreNeverListedTwice)
{
   // Member 0 stores an explicit 0 at row 2. The single-position product
   // must not list row 2, or the addition below would list it again: the
   // squared length would count it twice and the list could overrun.
   SVSetBase<double> A = makeSet({{{2, 0.0}, {0, 1.0}}, {{2, 1.0}}});
   SemiSparseVector<double> x(2, 1e-16);
   listInto(x, {{0, 3.0}});
   SemiSparseVector<double> y(3, 1e-16);
   y.assignProduct(A, x);
   EXPECT_EQ(listOf(y), (std::vector<int>{0}));
   EXPECT_TRUE(listIsSound(y));

   OwnedSparseVector<double> b(1);
   b.append(2, 4.0);
   y.addScaled(1.0, b);
   EXPECT_EQ(listOf(y), (std::vector<int>{0, 2}));
   EXPECT_EQ(y.squaredLength(), 9.0 + 16.0);

   // The same in the sparse kernel: a first member whose product at a row is
   // exactly 0 and a second member that adds to that row.
   // (Dimension 20: 20 x 0.5 x 2 >= 3 x 2 selects that kernel.)
   listInto(x, {{0, 3.0}, {1, 2.0}});
   SemiSparseVector<double> z(20, 1e-16);
   z.assignProduct(A, x);
   ASSERT_TRUE(z.isIndexValid());
   EXPECT_TRUE(listIsSound(z));
   EXPECT_EQ(z.squaredLength(), 9.0 + 4.0);
   for(int round = 0; round < 5; ++round)
      z.addScaled(1.0, b);
   EXPECT_TRUE(listIsSound(z));
   EXPECT_EQ(z[2], 22.0);
   EXPECT_EQ(z.squaredLength(), 9.0 + 22.0 * 22.0);
}

TEST(SemiSparseProduct, RandomProductsMatchReference)
{
   std::mt19937 rng(2024);
   std::uniform_real_distribution<double> value(-2.0, 2.0);
   std::uniform_int_distribution<int> coin(0, 9);
   const int rows = 60, members = 45;
   for(int round = 0; round < 30; ++round)
   {
      std::vector<std::vector<Term>> columns(members);
      for(int j = 0; j < members; ++j)
         for(int i = 0; i < rows; ++i)
            if(coin(rng) == 0)
               columns[j].push_back({i, coin(rng) == 0 ? 0.0 : value(rng)});
      SVSetBase<double> A = makeSet(columns);
      SemiSparseVector<double> x(members, 1e-16);
      std::vector<Term> entries;
      const int listed = 1 + round % 12;
      for(int k = 0; k < listed; ++k)
         entries.push_back({static_cast<int>(rng() % members), value(rng)});
      listInto(x, entries);

      SemiSparseVector<double> y(rows, 1e-16);
      y.setEntry(3, 1.0); // cleared by the product
      y.assignProduct(A, x);
      const std::vector<double> expected = referenceProduct(A, x, rows);
      for(int i = 0; i < rows; ++i)
         ASSERT_NEAR(y[i], expected[i], 1e-12) << "round " << round << " row " << i;
      if(!y.isIndexValid())
         y.rebuildIndex();
      ASSERT_TRUE(listIsSound(y)) << "round " << round;

      // The same product from an x whose list is invalid builds x's list.
      SemiSparseVector<double> xDense(x);
      xDense.setIndexValid(false);
      xDense[0] += 1e-20; // below tolerance: set to 0 on the way
      const double keep0 = x[0];
      SemiSparseVector<double> z(rows, 1e-16);
      z.indexSourceAndAssignProduct(A, xDense);
      EXPECT_TRUE(xDense.isIndexValid());
      std::vector<int> built = listOf(xDense);
      std::vector<int> original = listOf(x);
      EXPECT_EQ(std::set<int>(built.begin(), built.end()), std::set<int>(original.begin(), original.end()));
      EXPECT_EQ(xDense[0], keep0 == 0 ? 0.0 : xDense[0]);
      for(int i = 0; i < rows; ++i)
         ASSERT_NEAR(z[i], expected[i], 1e-12) << "round " << round << " row " << i;
      z.rebuildIndex();
      ASSERT_TRUE(listIsSound(z));
   }
}

TEST(SemiSparseProduct, DenseTimesSetListsDescending)
{
   // Rows of a row-wise set dotted with x.
   SVSetBase<double> A = makeSet({{{0, 1.0}, {2, 1.0}}, {{1, 1.0}}, {{0, 1.0}, {2, -1.0}}, {{1, 1e-20}}});
   DenseVector<double> x(3);
   x[0] = 2.0;
   x[1] = 5.0;
   x[2] = 2.0;
   SemiSparseVector<double> y(4, 1e-16);
   y.setEntry(3, 9.0);
   y.assignProduct(x, A);
   EXPECT_TRUE(y.isIndexValid());
   EXPECT_EQ(listOf(y), (std::vector<int>{1, 0}));
   EXPECT_EQ(y[0], 4.0);
   EXPECT_EQ(y[1], 5.0);
   EXPECT_EQ(y[2], 0.0);
   EXPECT_EQ(y[3], 0.0);
}

TEST(SemiSparseProduct, IndexSourceEdgeCases)
{
   SVSetBase<double> A = makeSet({{{0, 1.0}}, {{1, 2.0}}});
   // A valid x takes the ordinary product.
   SemiSparseVector<double> x(2, 1e-16);
   listInto(x, {{1, 1.5}, {0, 1.0}});
   SemiSparseVector<double> y(2, 1e-16);
   y.indexSourceAndAssignProduct(A, x);
   EXPECT_EQ(y[1], 3.0);
   EXPECT_EQ(y[0], 1.0);

   // An x of dimension 0 gives an empty result and an empty valid list.
   SemiSparseVector<double> empty(0, 1e-16);
   empty.setIndexValid(false);
   y.indexSourceAndAssignProduct(A, empty);
   EXPECT_TRUE(y.isIndexValid());
   EXPECT_EQ(y.size(), 0);
   EXPECT_EQ(y[1], 0.0);
   EXPECT_TRUE(empty.isIndexValid());
   EXPECT_EQ(empty.size(), 0);
}

} // namespace

namespace
{

// The listing product gives what the product from an unlisted x followed by
// rebuildIndex gives: the same bits and both lists in the same order. The
// table spans products that reach a few places (the sorted record), more
// (the marks, read a word at a time, also for dimensions that are not whole
// words) and most places with many products (the scan), with entries of x
// and sums at or below epsilon, and members that cancel exactly so that a
// place is reached again after returning to 0. One target is reused through
// every round of a case, so marks left behind by a product would show in the
// next one.
TEST(SemiSparseProduct, ListingProductMatchesProductThenRebuild)
{
   struct Case
   {
      int rows, members, perMember, listed;
      double epsilon;
   };
   const Case cases[] = {
      {400, 60, 3, 2, 1e-16},    // a few places: the sorted record
      {4000, 60, 3, 20, 1e-16},  // the record, then the marks
      {400, 60, 3, 5, 1e-16},    // the marks
      {1001, 60, 8, 40, 1e-16},  // the marks, the last word partly used
      {400, 60, 8, 40, 1e-16},
      {150, 60, 8, 60, 1e-16},   // more products than places: the scan
      {400, 60, 2, 12, 0.3},     // sums at the tolerance dropped
      {16, 10, 2, 3, 1e-16},
      {13, 10, 2, 3, 1e-16},
      {1, 3, 1, 2, 1e-16},
   };
   std::mt19937 rng(77);
   std::uniform_real_distribution<double> value(-2.0, 2.0);
   for(const Case& c : cases)
   {
      SemiSparseVector<double> reused(c.rows, c.epsilon);
      for(int round = 0; round < 20; ++round)
      {
         std::vector<std::vector<Term>> columns(c.members);
         for(int j = 0; j < c.members; ++j)
         {
            std::set<int> used;
            for(int n = 0; n < c.perMember; ++n)
            {
               const int i = static_cast<int>(rng() % c.rows);
               if(used.insert(i).second)
                  columns[j].push_back({i, value(rng)});
            }
         }
         // Members 1 and 2 cancel at their shared first place, and member 3
         // reaches it again afterwards.
         if(c.members > 3)
         {
            columns[1] = {{columns[0][0].index, 1.0}};
            columns[2] = {{columns[0][0].index, -0.5}};
            columns[3] = {{columns[0][0].index, 0.25}};
         }
         SVSetBase<double> A = makeSet(columns);
         SemiSparseVector<double> x(c.members, 1e-16);
         for(int k = 0; k < c.listed; ++k)
            x[static_cast<int>(rng() % c.members)] = value(rng);
         if(c.members > 3 && round % 2 == 0)
         {
            x[1] = 1.0;
            x[2] = 2.0;
            x[3] = 1.0;
         }
         x[0] = round % 3 == 0 ? 1e-20 : x[0]; // at most epsilon: set to 0 on the way
         x.setIndexValid(false);
         SemiSparseVector<double> xPlain(x);
         xPlain.setIndexValid(false);
         for(int j = 0; j < c.members; ++j)
            xPlain[j] = x[j];

         SemiSparseVector<double> plain(c.rows, c.epsilon);
         plain.indexSourceAndAssignProduct(A, xPlain);
         plain.rebuildIndex();
         SemiSparseVector<double> xReused(x);
         xReused.setIndexValid(false);
         for(int j = 0; j < c.members; ++j)
            xReused[j] = x[j];
         SemiSparseVector<double> listing(c.rows, c.epsilon);
         listing.indexSourceAndAssignProductListed(A, x);
         reused.clear();
         reused.indexSourceAndAssignProductListed(A, xReused);

         const std::string what = std::to_string(c.rows) + " rows, " + std::to_string(c.listed) +
                                  " listed, round " + std::to_string(round);
         ASSERT_TRUE(listing.isIndexValid()) << what;
         ASSERT_TRUE(x.isIndexValid()) << what;
         EXPECT_EQ(listOf(listing), listOf(plain)) << what;
         EXPECT_EQ(listOf(x), listOf(xPlain)) << what;
         EXPECT_TRUE(listIsSound(listing)) << what;
         EXPECT_EQ(listOf(reused), listOf(plain)) << what;
         for(int i = 0; i < c.rows; ++i)
         {
            ASSERT_EQ(listing[i], plain[i]) << what << ", row " << i;
            ASSERT_EQ(reused[i], plain[i]) << what << ", row " << i;
         }
         for(int j = 0; j < c.members; ++j)
            ASSERT_EQ(x[j], xPlain[j]) << what << ", member " << j;
      }
   }
}

// The products that list x on the way leave x as rebuildIndex with the
// product's tolerance leaves it: the same list in the same order, small
// entries and NaN cleared, signed zeros kept. The table runs from an empty x
// to a full one, so that the scan's two ends of the list array meet at the
// last position, and to every entry small.
TEST(SemiSparseProduct, SourceScanListsXAsRebuildIndexDoes)
{
   struct Case
   {
      double share;      // share of entries set
      double smallShare; // share of the set ones at or below the tolerance
   };
   const Case cases[] = {{0.0, 0.0}, {0.05, 0.5}, {0.5, 0.1}, {0.5, 0.0},
                         {1.0, 0.0}, {1.0, 0.5}, {1.0, 1.0}};
   constexpr int members = 37;
   constexpr double tolerance = 1e-9;
   SVSetBase<double> A = makeSet(evenColumns(members, 3, 11));
   std::mt19937 rng(19);
   std::uniform_real_distribution<double> unit(0.0, 1.0);
   for(const Case& c : cases)
   {
      for(int round = 0; round < 10; ++round)
      {
         SemiSparseVector<double> x(members, 1e-16);
         for(int j = 0; j < members; ++j)
         {
            if(unit(rng) >= c.share)
               continue;
            const double sign = unit(rng) < 0.5 ? -1.0 : 1.0;
            x[j] = sign * (unit(rng) < c.smallShare ? tolerance * unit(rng) : 0.5 + unit(rng));
         }
         if(round == 1)
         {
            x[3] = -0.0;
            x[5] = std::nan("");
            x[members - 1] = -tolerance;
         }
         x.setIndexValid(false);
         SemiSparseVector<double> expected(x);
         expected.setIndexValid(false);
         for(int j = 0; j < members; ++j)
            expected[j] = x[j];
         expected.setEpsilon(tolerance);
         expected.rebuildIndex();

         for(int listing = 0; listing < 2; ++listing)
         {
            SemiSparseVector<double> source(x);
            source.setIndexValid(false);
            for(int j = 0; j < members; ++j)
               source[j] = x[j];
            SemiSparseVector<double> product(11, tolerance);
            if(listing == 1)
               product.indexSourceAndAssignProductListed(A, source);
            else
               product.indexSourceAndAssignProduct(A, source);
            const std::string what = "share " + std::to_string(c.share) + ", small " +
                                     std::to_string(c.smallShare) + ", round " +
                                     std::to_string(round) + ", listing " +
                                     std::to_string(listing);
            ASSERT_TRUE(source.isIndexValid()) << what;
            EXPECT_EQ(listOf(source), listOf(expected)) << what;
            for(int j = 0; j < members; ++j)
            {
               ASSERT_EQ(source[j], expected[j]) << what << ", member " << j;
               ASSERT_EQ(std::signbit(source[j]), std::signbit(expected[j]))
                  << what << ", member " << j;
            }
         }
      }
   }
}

// rebuildIndex lists the entries above epsilon in increasing order, sets the
// other nonzero ones (NaN included) to 0 and leaves a signed zero alone.
TEST(SemiSparseVector, RebuildIndexKeepsSignedZerosAndClearsNaN)
{
   SemiSparseVector<double> v(7, 1e-10);
   v[0] = -0.0;
   v[1] = 3.0;
   v[2] = std::nan("");
   v[3] = -1e-10;
   v[4] = -2.0;
   v[6] = 1e-9;
   v.setIndexValid(false);
   v.rebuildIndex();
   EXPECT_EQ(listOf(v), (std::vector<int>{1, 4, 6}));
   EXPECT_TRUE(std::signbit(v[0]));
   EXPECT_EQ(v[0], 0.0);
   EXPECT_EQ(v[2], 0.0);
   EXPECT_FALSE(std::isnan(v[2]));
   EXPECT_EQ(v[3], 0.0);
   EXPECT_EQ(v[4], -2.0);
   EXPECT_EQ(v[6], 1e-9);
}

} // namespace
