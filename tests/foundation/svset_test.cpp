#include "foundation/svset.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/rational.h"

using namespace tarven;

namespace
{

typedef std::vector<std::pair<int, double>> Entries;

template <class R>
void fill(SparseVector<R>& v, const Entries& entries)
{
   for(const auto& e : entries)
      v.add(e.first, R(e.second));
}

template <class R>
Entries entriesOf(const SparseVector<R>& v)
{
   Entries out;
   for(int i = 0; i < v.size(); ++i)
      out.emplace_back(v.index(i), static_cast<double>(v.value(i)));
   return out;
}

template <class R>
ItemKey addEntries(SVSetBase<R>& set, const Entries& entries)
{
   OwnedSparseVector<R> v(static_cast<int>(entries.size()));
   fill<R>(v, entries);
   ItemKey k;
   set.add(k, v);
   return k;
}

Entries sequence(int n, int base)
{
   Entries out;
   for(int i = 0; i < n; ++i)
      out.emplace_back(i, base + i + 0.5);
   return out;
}

/// The store layout: blocks follow each other in list order without gaps
/// (a hole only before the first), the last one ends at the store size,
/// every member is listed once, and the estimate stays within its bounds.
template <class R>
void checkStructure(const SVSetBase<R>& set)
{
   const auto& list = set.storeOrder();
   std::set<const SparseVector<R>*> listed;
   std::int64_t sizes = 0;
   int end = -1;
   for(const auto* m = list.first; m != nullptr; m = list.next(m))
   {
      ASSERT_TRUE(listed.insert(m).second) << "member listed twice";
      ASSERT_LE(m->size(), m->capacity());
      const int offset = set.offsetOf(*m);
      if(end < 0)
      {
         EXPECT_GE(offset, 0);
      }
      else
      {
         EXPECT_EQ(offset, end) << "gap or overlap between blocks";
      }
      end = offset + m->capacity();
      sizes += m->size();
      ASSERT_LE(static_cast<std::int64_t>(listed.size()), set.num());
   }
   EXPECT_EQ(static_cast<int>(listed.size()), set.num());
   if(set.num() > 0)
   {
      EXPECT_EQ(end, set.storeSize());
   }
   for(int n = 0; n < set.num(); ++n)
   {
      EXPECT_TRUE(listed.count(&set.member(n)) == 1) << "member " << n << " not listed";
      EXPECT_EQ(set.number(set.key(n)), n);
   }
   EXPECT_LE(set.storeSize(), set.storeCapacity());
   // Only an estimate: a removal of the last block recounts while that block
   // is still listed, so it may even fall below 0 until the next change.
   EXPECT_LE(set.vacantEntriesEstimate(), set.storeSize());
}

template <class R>
void checkContents(const SVSetBase<R>& set, const std::vector<Entries>& expected)
{
   ASSERT_EQ(set.num(), static_cast<int>(expected.size()));
   for(int n = 0; n < set.num(); ++n)
      EXPECT_EQ(entriesOf(set.vector(n)), expected[n]) << "member " << n;
}

template <class R>
std::vector<int> listOrderByNumber(const SVSetBase<R>& set)
{
   std::vector<int> order;
   const auto& list = set.storeOrder();
   for(const auto* m = list.first; m != nullptr; m = list.next(m))
   {
      for(int n = 0; n < set.num(); ++n)
         if(&set.member(n) == m)
            order.push_back(n);
   }
   return order;
}

} // namespace

TEST(SVSet, ConstructionCapacities)
{
   struct Case
   {
      int max;
      int memMax;
      int keys;
      int store;
   };
   for(const Case& c : {Case{0, 0, 8, 64}, Case{5, 0, 5, 40}, Case{3, 7, 3, 7}, Case{-2, -1, 8, 64}})
   {
      SVSetBase<double> set(c.max, c.memMax, 1.1, 1.2);
      EXPECT_EQ(set.vectorCapacity(), c.keys);
      EXPECT_EQ(set.storeCapacity(), c.store);
      EXPECT_EQ(set.storeSize(), 0);
      EXPECT_EQ(set.num(), 0);
   }
}

TEST(SVSet, FirstEmptyVectorGetsOneEntry)
{
   SVSetBase<double> set(0, 0, 1.1, 1.2);
   auto* first = set.createVector(0);
   EXPECT_EQ(first->capacity(), 1);
   EXPECT_EQ(set.storeSize(), 1);
   auto* second = set.createVector(0);
   EXPECT_EQ(second->capacity(), 0);
   auto* third = set.createVector(-4);
   EXPECT_EQ(third->capacity(), 0);
   EXPECT_EQ(set.storeSize(), 1);
   EXPECT_EQ(set.key(1).info, 0);
   checkStructure(set);
}

TEST(SVSet, KeyTableGrowthKeepsLinks)
{
   SVSetBase<double> set(0, 0, 1.1, 1.2);
   std::vector<Entries> expected;
   for(int i = 0; i < 9; ++i)
   {
      expected.push_back(sequence(i % 3 + 1, 10 * i));
      addEntries(set, expected.back());
      if(i == 7)
      {
         EXPECT_EQ(set.vectorCapacity(), 8);
      }
   }
   EXPECT_EQ(set.vectorCapacity(), 17);
   checkStructure(set);
   checkContents(set, expected);

   // Large enough that the item array must move.
   for(int capacity : {100000, 20, 400000})
   {
      set.setVectorCapacity(capacity);
      EXPECT_EQ(set.vectorCapacity(), capacity < 9 ? 9 : capacity);
      checkStructure(set);
      checkContents(set, expected);
      set.enlargeVector(set.member(0), 7); // walks and relinks the moved list
      checkStructure(set);
      checkContents(set, expected);
   }
}

TEST(SVSet, EnlargingTheLastMemberGrowsInPlace)
{
   SVSetBase<double> set(0, 0, 1.1, 1.2);
   addEntries(set, sequence(4, 0));
   addEntries(set, sequence(3, 100));
   const Nonzero<double>* before = set.vector(1).elementData();
   const int storeBefore = set.storeSize();
   set.enlargeVector(set.member(1), 10);
   EXPECT_EQ(set.vector(1).elementData(), before);
   EXPECT_EQ(set.vector(1).capacity(), 10);
   EXPECT_EQ(set.storeSize(), storeBefore + 7);
   EXPECT_EQ(entriesOf(set.vector(1)), sequence(3, 100));
   checkStructure(set);

   set.enlargeVector(set.member(1), 5); // already large enough
   EXPECT_EQ(set.vector(1).capacity(), 10);
}

TEST(SVSet, EnlargingAnInnerMemberMovesIt)
{
   SVSetBase<double> set(0, 0, 1.1, 1.2);
   std::vector<Entries> expected = {sequence(2, 0), sequence(3, 10), sequence(4, 20)};
   for(const auto& e : expected)
      addEntries(set, e);

   set.enlargeVector(set.member(1), 6);
   EXPECT_EQ(listOrderByNumber(set), std::vector<int>({0, 2, 1}));
   EXPECT_EQ(set.vector(0).capacity(), 2 + 3);
   EXPECT_EQ(set.vector(1).capacity(), 6);
   EXPECT_EQ(set.storeSize(), 9 + 6);
   checkStructure(set);
   checkContents(set, expected);

   // The first member leaves a hole at the front.
   set.enlargeVector(set.member(0), 8);
   EXPECT_EQ(listOrderByNumber(set), std::vector<int>({2, 1, 0}));
   EXPECT_EQ(set.offsetOf(set.vector(2)), 5);
   checkStructure(set);
   checkContents(set, expected);

   // The room gained is usable.
   set.vector(0).add(50, 1.25);
   expected[0].emplace_back(50, 1.25);
   checkContents(set, expected);
}

TEST(SVSet, PackOrEnlargeDecision)
{
   // Capacity 100, store size 95 with a full last member, a front hole of the
   // given size counted as vacant, a request for 10 more entries.
   struct Case
   {
      int vacant;
      bool packed;
      int capacity;
   };
   for(const Case& c : {Case{30, true, 100}, Case{15, false, 120}, Case{20, true, 100}, Case{19, false, 120}})
   {
      SVSetBase<double> set(8, 100, 1.1, 1.2);
      addEntries(set, sequence(c.vacant, 0));
      const Entries last = sequence(95 - c.vacant, 1000);
      addEntries(set, last);
      set.remove(0);
      ASSERT_EQ(set.storeSize(), 95);
      ASSERT_EQ(set.vacantEntriesEstimate(), c.vacant);
      set.ensureStoreSpace(10, true);
      EXPECT_EQ(set.storeCapacity(), c.capacity) << "vacant " << c.vacant;
      EXPECT_EQ(set.offsetOf(set.vector(0)) == 0, c.packed);
      EXPECT_EQ(set.storeSize(), c.packed ? 95 - c.vacant : 95);
      if(c.packed)
      {
         EXPECT_EQ(set.vacantEntriesEstimate(), 0);
      }
      EXPECT_EQ(entriesOf(set.vector(0)), last);
      checkStructure(set);
   }
}

TEST(SVSet, ShorteningTheLastMemberComesFirst)
{
   SVSetBase<double> set(8, 20, 1.1, 1.2);
   addEntries(set, sequence(5, 0));
   auto* m = set.createVector(15);
   m->add(3, 2.0);
   ASSERT_EQ(set.storeSize(), 20);
   set.ensureStoreSpace(10, true);
   EXPECT_EQ(set.vector(1).capacity(), 1);
   EXPECT_EQ(set.storeSize(), 6);
   EXPECT_EQ(set.storeCapacity(), 20);
   checkStructure(set);
}

TEST(SVSet, EnlargingTheLastMemberAfterAPackingStaysInsideTheStore)
{
   // The last member m has spare room that was counted as vacant when its
   // successor went; a packing inside the enlargement cuts m to its size, so
   // m then needs more room than was asked for before the packing.
   SVSetBase<double> set(8, 100, 1.1, 1.2);
   addEntries(set, sequence(25, 0));   // A: removed, leaves the front hole
   addEntries(set, sequence(10, 100)); // m
   addEntries(set, sequence(20, 200)); // X: removed, m absorbs its block
   addEntries(set, sequence(45, 300)); // Y: removed as the last member
   ASSERT_EQ(set.storeSize(), 100);
   set.remove(2); // X: inner, m absorbs its block; Y takes number 2
   set.remove(2); // Y: the last block
   set.remove(0); // A: the first block
   ASSERT_EQ(set.num(), 1);
   ASSERT_EQ(set.vector(0).capacity(), 30);
   ASSERT_EQ(set.storeSize(), 55);

   set.enlargeVector(set.member(0), 110);
   EXPECT_EQ(set.vector(0).capacity(), 110);
   EXPECT_LE(set.storeSize(), set.storeCapacity());
   checkStructure(set);
   Entries expected = sequence(10, 100);
   for(int i = 10; i < 110; ++i)
   {
      set.vector(0).add(i, i * 2.0);
      expected.emplace_back(i, i * 2.0);
   }
   checkContents(set, {expected});
}

TEST(SVSet, VacantEntryEstimateRecounts)
{
   SVSetBase<double> set(0, 0, 1.1, 1.2);
   addEntries(set, sequence(4, 0));
   addEntries(set, sequence(6, 10));
   set.remove(0); // hole of 4 at the front: estimate 4, one change
   ASSERT_EQ(set.vacantEntriesEstimate(), 4);
   ASSERT_EQ(set.updatesSinceLastRecount(), 1);

   // Out of range in either direction: recounted to the exact value at once.
   set.updateVacantEntries(-10);
   EXPECT_EQ(set.vacantEntriesEstimate(), 4);
   EXPECT_EQ(set.updatesSinceLastRecount(), 0);
   set.updateVacantEntries(7);
   EXPECT_EQ(set.vacantEntriesEstimate(), 4);

   // In range: kept until the millionth change, which recounts.
   set.updateVacantEntries(-3);
   EXPECT_EQ(set.vacantEntriesEstimate(), 1);
   while(set.updatesSinceLastRecount() < 999999)
      set.updateVacantEntries(0);
   EXPECT_EQ(set.vacantEntriesEstimate(), 1);
   set.updateVacantEntries(0);
   EXPECT_EQ(set.vacantEntriesEstimate(), 4);
   EXPECT_EQ(set.updatesSinceLastRecount(), 0);
}

TEST(SVSet, ClearTrimsLargeStores)
{
   struct Case
   {
      int capacity;
      int minNewSize;
      int after;
   };
   for(const Case& c : {Case{50000, 0, 10000}, Case{10000, 0, 10000}, Case{11000, 1000, 11000},
                        Case{11001, 1000, 1000}, Case{64, 0, 64}, Case{14000, 5000, 14000}, Case{30000, 5000, 5000}})
   {
      SVSetBase<double> set(8, c.capacity, 1.1, 1.2);
      addEntries(set, sequence(5, 0));
      set.clear(c.minNewSize);
      EXPECT_EQ(set.storeCapacity(), c.after) << c.capacity << " " << c.minNewSize;
      EXPECT_EQ(set.storeSize(), 0);
      EXPECT_EQ(set.num(), 0);
      EXPECT_EQ(set.vectorCapacity(), 8);
      EXPECT_EQ(set.vectorSlotsInUse(), 0);
      addEntries(set, sequence(3, 7));
      checkContents(set, {sequence(3, 7)});
      checkStructure(set);
   }
}

TEST(SVSet, RemovalAndStoreSize)
{
   SVSetBase<double> set(0, 0, 1.1, 1.2);
   std::vector<Entries> expected = {sequence(2, 0), sequence(3, 10), sequence(4, 20), sequence(1, 30)};
   for(const auto& e : expected)
      addEntries(set, e);
   ASSERT_EQ(set.storeSize(), 10);

   set.remove(3); // the last of the list
   EXPECT_EQ(set.storeSize(), 9);
   set.remove(0); // the first: a hole of 2
   EXPECT_EQ(set.storeSize(), 9);
   EXPECT_EQ(set.offsetOf(set.storeOrder().first[0]), 2);
   // Number 0 now holds the former number 2.
   checkContents(set, {sequence(4, 20), sequence(3, 10)});
   checkStructure(set);

   // Removing the list's last member each time empties the store, hole included
   // only when it is packed or cleared.
   while(set.num() > 0)
   {
      const auto* last = set.storeOrder().last;
      int n = 0;
      while(&set.member(n) != last)
         ++n;
      set.remove(n);
      checkStructure(set);
   }
   EXPECT_EQ(set.storeSize(), 2);
   set.packStore();
   EXPECT_EQ(set.storeSize(), 0);

   SVSetBase<double> lastOnly(0, 0, 1.1, 1.2);
   for(const auto& e : expected)
      addEntries(lastOnly, e);
   for(int n = 3; n >= 0; --n)
      lastOnly.remove(n);
   EXPECT_EQ(lastOnly.storeSize(), 0);
}

TEST(SVSet, RemoveByPermutationKeepsOrderAndKeys)
{
   SVSetBase<double> set(0, 0, 1.1, 1.2);
   std::vector<Entries> all;
   std::vector<ItemKey> keys;
   for(int i = 0; i < 7; ++i)
   {
      all.push_back(sequence(i + 1, 100 * i));
      keys.push_back(addEntries(set, all.back()));
   }
   set.enlargeVector(set.member(2), 20); // list order no longer number order
   int perm[] = {-1, 0, 0, -1, 0, -1, 0};
   set.remove(perm);
   EXPECT_EQ(std::vector<int>(perm, perm + 7), std::vector<int>({-1, 0, 1, -1, 2, -1, 3}));
   checkContents(set, {all[1], all[2], all[4], all[6]});
   EXPECT_EQ(set.number(keys[4]), 2);
   EXPECT_EQ(entriesOf(set.vector(keys[6])), all[6]);
   EXPECT_LT(set.number(keys[0]), 0);
   checkStructure(set);
}

TEST(SVSet, AddingAMemberOfTheSameSet)
{
   // The source is a view into the store, which moves while the copy is made.
   SVSetBase<double> set(2, 4, 1.1, 1.2);
   addEntries(set, sequence(4, 0));
   for(int i = 0; i < 6; ++i)
   {
      ItemKey k;
      set.add(k, set.vector(0));
      EXPECT_EQ(set.number(k), i + 1);
   }
   std::vector<Entries> expected(7, sequence(4, 0));
   checkContents(set, expected);
   checkStructure(set);

   set.add(set);
   expected.resize(14, sequence(4, 0));
   checkContents(set, expected);
   checkStructure(set);
}

TEST(SVSet, StoreCapacityMovesRebaseElements)
{
   SVSetBase<double> set(0, 0, 1.1, 1.2);
   std::vector<Entries> expected = {sequence(5, 0), sequence(6, 10)};
   for(const auto& e : expected)
      addEntries(set, e);
   set.remove(0);
   expected.erase(expected.begin());
   set.setStoreCapacity(100000);
   EXPECT_EQ(set.storeCapacity(), 100000);
   EXPECT_EQ(set.vacantEntriesEstimate(), 5);
   checkContents(set, expected);
   checkStructure(set);
   set.setStoreCapacity(1);
   EXPECT_EQ(set.storeCapacity(), set.storeSize());
   checkContents(set, expected);
   checkStructure(set);
}

TEST(SVSet, CopyReproducesHolesAndListOrder)
{
   SVSetBase<double> source(0, 0, 1.1, 1.2);
   std::vector<Entries> expected;
   for(int i = 0; i < 6; ++i)
   {
      expected.push_back(sequence(i + 2, 10 * i));
      addEntries(source, expected.back());
   }
   source.enlargeVector(source.member(0), 12); // hole at the front
   source.enlargeVector(source.member(3), 9);
   source.remove(4);
   expected[4] = expected.back();
   expected.pop_back();

   auto compare = [&](const SVSetBase<double>& copy) {
      checkStructure(copy);
      checkContents(copy, expected);
      EXPECT_EQ(copy.storeSize(), source.storeSize());
      EXPECT_EQ(listOrderByNumber(copy), listOrderByNumber(source));
      for(int n = 0; n < source.num(); ++n)
      {
         EXPECT_EQ(copy.offsetOf(copy.vector(n)), source.offsetOf(source.vector(n)));
         EXPECT_EQ(copy.vector(n).capacity(), source.vector(n).capacity());
         EXPECT_EQ(copy.key(n), source.key(n));
      }
      EXPECT_EQ(copy.vacantEntriesEstimate(), 0);
   };

   SVSetBase<double> copy(source);
   compare(copy);

   SVSetBase<double> target(2, 3, 1.1, 1.2);
   addEntries(target, sequence(3, 99));
   target = source;
   compare(target);
   target = target;
   compare(target);

   // The copy is independent and keeps working.
   copy.vector(0).add(77, 7.0);
   EXPECT_EQ(source.vector(0).size(), expected[0].size());
   addEntries(copy, sequence(30, 5));
   checkStructure(copy);

   SVSetBase<double> empty(0, 0, 1.1, 1.2);
   target = empty;
   EXPECT_EQ(target.num(), 0);
   EXPECT_EQ(target.storeSize(), 0);
}

TEST(SVSet, RationalSetsAndConversions)
{
   SVSetBase<double> doubles(0, 0, 1.1, 1.2);
   std::vector<Entries> expected = {{{3, 0.1}, {0, -2.5}}, {}, {{7, 1e-30}}};
   for(const auto& e : expected)
      addEntries(doubles, e);
   doubles.enlargeVector(doubles.member(0), 5); // list order and holes differ from number order

   SVSetBase<Rational> exact(doubles);
   checkStructure(exact);
   checkContents(exact, expected);
   EXPECT_TRUE(exact.vector(0).value(0) == 0.1) << "double to Rational is exact";
   EXPECT_EQ(listOrderByNumber(exact), std::vector<int>({0, 1, 2}));

   // Exact arithmetic in the store survives growth, moves and packing.
   const Rational third = Rational(1) / Rational(3);
   exact.enlargeVector(exact.member(1), 40);
   exact.vector(1).add(4, third);
   exact.enlargeVector(exact.member(0), 60);
   exact.packStore();
   checkStructure(exact);
   EXPECT_TRUE(exact.vector(1).value(0) == third);
   EXPECT_TRUE(exact.vector(1).value(0) * Rational(3) == Rational(1));

   SVSetBase<Rational> copy(exact);
   EXPECT_TRUE(copy.vector(1).value(0) == third);
   copy = exact;
   checkStructure(copy);

   SVSetBase<double> back(exact);
   expected[1] = {{4, static_cast<double>(third)}};
   checkContents(back, expected);

   doubles.add(exact);
   EXPECT_EQ(doubles.num(), 6);
   exact.add(doubles);
   EXPECT_EQ(exact.num(), 9);
   checkStructure(exact);
   EXPECT_EQ(entriesOf(exact.vector(8)), entriesOf(doubles.vector(5)));
}

template <class R>
class SVSetRandom : public ::testing::Test
{
};
typedef ::testing::Types<double, Rational> NumberTypes;
TYPED_TEST_SUITE(SVSetRandom, NumberTypes);

TYPED_TEST(SVSetRandom, OperationsAgreeWithAReferenceModel)
{
   typedef TypeParam R;
   std::mt19937 rng(777);
   SVSetBase<R> set(2, 5, 1.1, 1.2);
   std::vector<Entries> model;
   std::vector<ItemKey> keys;
   int nextValue = 0;
   const int steps = std::is_same<R, double>::value ? 3000 : 800;
   for(int step = 0; step < steps; ++step)
   {
      const int action = static_cast<int>(rng() % 12);
      if(action < 4)
      {
         Entries e = sequence(static_cast<int>(rng() % 6), nextValue);
         nextValue += 10;
         keys.push_back(addEntries(set, e));
         model.push_back(e);
      }
      else if(action < 7 && !model.empty())
      {
         // Grow a member and fill part of its new room.
         const int n = static_cast<int>(rng() % model.size());
         auto& m = set.member(n);
         const int extra = 1 + static_cast<int>(rng() % 8);
         set.enlargeVector(m, m.capacity() + extra);
         auto& grown = set.member(n);
         const int fillCount = static_cast<int>(rng() % (extra + 1));
         for(int i = 0; i < fillCount && grown.size() < grown.capacity(); ++i)
         {
            const int index = 1000 + static_cast<int>(model[n].size());
            grown.add(index, R(index * 0.25));
            model[n].emplace_back(index, index * 0.25);
         }
      }
      else if(action < 9 && !model.empty())
      {
         const int n = static_cast<int>(rng() % model.size());
         set.remove(n);
         model[n] = model.back();
         keys[n] = keys.back();
         model.pop_back();
         keys.pop_back();
      }
      else if(action < 10 && !model.empty())
      {
         std::vector<int> perm(model.size());
         std::vector<Entries> keptModel;
         std::vector<ItemKey> keptKeys;
         for(std::size_t n = 0; n < model.size(); ++n)
         {
            perm[n] = (rng() % 4 == 0) ? -1 : 0;
            if(perm[n] >= 0)
            {
               keptModel.push_back(model[n]);
               keptKeys.push_back(keys[n]);
            }
         }
         set.remove(perm.data());
         model = keptModel;
         keys = keptKeys;
      }
      else if(action < 11)
      {
         set.setVectorCapacity(set.vectorSlotsInUse() + static_cast<int>(rng() % 40));
      }
      else
      {
         if(rng() % 2)
            set.packStore();
         else
            set.setStoreCapacity(set.storeSize() + static_cast<int>(rng() % 50));
      }

      ASSERT_EQ(set.num(), static_cast<int>(model.size()));
      for(std::size_t n = 0; n < model.size(); ++n)
         ASSERT_EQ(set.number(keys[n]), static_cast<int>(n));
      if(step % 20 == 0)
      {
         checkStructure(set);
         checkContents(set, model);
         SVSetBase<R> copy(set);
         checkStructure(copy);
         checkContents(copy, model);
      }
   }
   checkStructure(set);
   checkContents(set, model);
}

namespace
{

/// One step of a growth scenario: add a member of `count` entries, remove
/// member `count`, or enlarge member `count` by `extra` entries.
struct GrowthStep
{
   enum Kind
   {
      ADD,
      REMOVE,
      ENLARGE
   } kind;
   int count;
   int extra;
};

/// The layout that the set shows: capacities, size, estimate, and every
/// member's offset, capacity and size in store-list order.
template <class R>
std::vector<std::int64_t> visibleLayout(const SVSetBase<R>& set)
{
   std::vector<std::int64_t> out = {set.storeCapacity(), set.storeSize(), set.vacantEntriesEstimate(),
                                    set.updatesSinceLastRecount(), set.vectorCapacity()};
   const auto& list = set.storeOrder();
   for(const auto* m = list.first; m != nullptr; m = list.next(m))
   {
      out.push_back(set.offsetOf(*m));
      out.push_back(m->capacity());
      out.push_back(m->size());
   }
   return out;
}

template <class R>
void applyGrowthStep(SVSetBase<R>& set, std::vector<Entries>& model, const GrowthStep& step, int& nextValue)
{
   if(step.kind == GrowthStep::ADD)
   {
      const Entries e = sequence(step.count, nextValue);
      nextValue += 1000;
      addEntries(set, e);
      model.push_back(e);
   }
   else if(step.kind == GrowthStep::REMOVE)
   {
      set.remove(step.count);
      model[static_cast<std::size_t>(step.count)] = model.back();
      model.pop_back();
   }
   else
   {
      auto& m = set.member(step.count);
      set.enlargeVector(m, m.capacity() + step.extra);
   }
}

} // namespace

TEST(SVSet, StoreGrowthLayoutIsTheSameForPlainAndExactNonzeros)
{
   // Double stores grow by reallocation, exact ones by copying into a fresh
   // block; both must show the same capacities, estimate and offsets after
   // every step, and hold what the model holds.
   typedef GrowthStep S;
   const std::vector<std::vector<GrowthStep>> scenarios = {
      // appends only: repeated growth by the factor, then by the request
      {{S::ADD, 3, 0}, {S::ADD, 4, 0}, {S::ADD, 2, 0}, {S::ADD, 30, 0}, {S::ADD, 1, 0}, {S::ADD, 200, 0}},
      // removals leave vacancy that a later growth packs instead
      {{S::ADD, 6, 0}, {S::ADD, 6, 0}, {S::ADD, 6, 0}, {S::REMOVE, 0, 0}, {S::REMOVE, 0, 0},
       {S::ADD, 9, 0}, {S::ADD, 9, 0}, {S::ADD, 40, 0}},
      // enlarging the last member in place and an inner one by moving
      {{S::ADD, 2, 0}, {S::ADD, 2, 0}, {S::ENLARGE, 1, 7}, {S::ENLARGE, 0, 15}, {S::ADD, 0, 0},
       {S::ENLARGE, 2, 50}, {S::REMOVE, 1, 0}, {S::ADD, 25, 0}},
      // a removal leaves the estimate updated but no packing, and the
      // store then outgrows the small-block arena (where a reallocation
      // may keep the block in place)
      {{S::ADD, 6, 0}, {S::ADD, 6, 0}, {S::REMOVE, 0, 0}, {S::ADD, 200, 0}, {S::ADD, 20000, 0},
       {S::REMOVE, 0, 0}, {S::ADD, 30000, 0}, {S::ADD, 5, 0}, {S::REMOVE, 1, 0}, {S::ADD, 60000, 0}},
      // empty members and a store that starts at one entry
      {{S::ADD, 0, 0}, {S::ADD, 0, 0}, {S::ADD, 1, 0}, {S::ENLARGE, 0, 3}, {S::ADD, 64, 0},
       {S::REMOVE, 2, 0}, {S::ENLARGE, 1, 100}},
   };
   for(std::size_t c = 0; c < scenarios.size(); ++c)
   {
      SCOPED_TRACE("scenario " + std::to_string(c));
      SVSetBase<double> plain(1, 1, 1.1, 1.2);
      SVSetBase<Rational> exact(1, 1, 1.1, 1.2);
      std::vector<Entries> plainModel;
      std::vector<Entries> exactModel;
      int plainValue = 0;
      int exactValue = 0;
      for(std::size_t s = 0; s < scenarios[c].size(); ++s)
      {
         SCOPED_TRACE("step " + std::to_string(s));
         applyGrowthStep(plain, plainModel, scenarios[c][s], plainValue);
         applyGrowthStep(exact, exactModel, scenarios[c][s], exactValue);
         EXPECT_EQ(visibleLayout(plain), visibleLayout(exact));
         checkStructure(plain);
         checkContents(plain, plainModel);
         checkContents(exact, exactModel);
      }
   }
}

TEST(SVSet, SizesBeyondTheIntRangeAreRefused)
{
   // 8 * max store entries does not fit an int: refused before anything is allocated.
   EXPECT_THROW(SVSetBase<double>(300000000, 0, 1.1, 1.2), TvnMemoryException);

   // A request whose sum with the store size passes the int range must not
   // wrap around into "there is room".
   SVSetBase<double> set(0, 0, 1.1, 1.2);
   addEntries(set, sequence(5, 0));
   EXPECT_THROW(set.ensureStoreSpace(INT_MAX, true), TvnMemoryException);
   EXPECT_EQ(set.storeCapacity(), 64);
   checkContents(set, {sequence(5, 0)});
   checkStructure(set);
}

TEST(SetSizes, NarrowingChecksTheIntRange)
{
   EXPECT_EQ(narrowSize(INT_MAX), INT_MAX);
   EXPECT_EQ(narrowSize(-5), -5);
   EXPECT_THROW(narrowSize(static_cast<std::int64_t>(INT_MAX) + 1), TvnMemoryException);
   EXPECT_THROW(narrowSize(8 * static_cast<std::int64_t>(300000000)), TvnMemoryException);
   EXPECT_EQ(narrowGrowth(2147483647.9), INT_MAX);
   EXPECT_EQ(narrowGrowth(8 * 1.1 + 9), 17);
   EXPECT_EQ(narrowGrowth(100 * 1.2), 120);
   EXPECT_THROW(narrowGrowth(2147483648.0), TvnMemoryException);
   EXPECT_THROW(narrowGrowth(1e300), TvnMemoryException);
   EXPECT_THROW(narrowGrowth(std::nan("")), TvnMemoryException);
}
