/*
 * Exercises index sets through lookup, removal, growth, copying, assignment, borrowed arrays and
 * failed allocations. Tests build a set with makeSet, change it and read it back with listOf, so
 * contents are compared as plain vectors. Beside the contents they fix the capacity and the
 * ownership of the array, because a plain IndexSet may work on an array that belongs to its
 * caller. The failure test arms an allocation countdown that lives outside the sets, so it has to
 * be switched off before normal allocations can go on.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/alloc.h"
#include "foundation/index_set.h"

using namespace tarven;

namespace
{

// Goes through size() and index(), so order and duplicates are kept and spare capacity stays
// invisible.
std::vector<int> listOf(const IndexSet& set)
{
   std::vector<int> result;
   for(int n = 0; n < set.size(); ++n)
      result.push_back(set.index(n));
   return result;
}

// Sizes the set to the list, so a non-empty result starts full: its next append has to allocate.
// An empty list still gets capacity 1.
OwnedIndexSet makeSet(const std::vector<int>& indices)
{
   OwnedIndexSet set(static_cast<int>(indices.size()));
   set.append(static_cast<int>(indices.size()), indices.data());
   return set;
}

TEST(IndexSet, EmptyConstruction)
{
   IndexSet set;
   EXPECT_EQ(set.size(), 0);
   EXPECT_EQ(set.capacity(), 0);
   EXPECT_EQ(set.indexArray(), nullptr);
   EXPECT_FALSE(set.ownsIndexArray());
   // -1 serves both as the maximum of an empty set and as "not found".
   EXPECT_EQ(set.maxIndex(), -1);
   EXPECT_EQ(set.positionOf(0), -1);
}

TEST(IndexSet, LookupsTable)
{
   const struct
   {
      std::vector<int> list;
      int probe;
      int position;
      int maxIndex;
   } cases[] = {
      {{}, 3, -1, -1},
      {{4, 9, 4, 2}, 4, 0, 9},  // first of two equal indices
      {{4, 9, 4, 2}, 2, 3, 9},
      {{4, 9, 4, 2}, 5, -1, 9},
      {{-3, -7}, -7, 1, -1},     // negative indices never come out of maxIndex
      {{0}, 0, 0, 0},
   };

   for(const auto& c : cases)
   {
      // The set is const, so this also requires both lookups to be callable on a const set.
      const OwnedIndexSet set = makeSet(c.list);
      EXPECT_EQ(set.positionOf(c.probe), c.position);
      EXPECT_EQ(set.maxIndex(), c.maxIndex);
   }
}

TEST(IndexSet, RemoveFillsTheHoleFromTheEnd)
{
   const std::vector<int> tenToNineteen = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19};
   const struct
   {
      int first, last;
      std::vector<int> expected;
   } cases[] = {
      {2, 3, {10, 11, 18, 19, 14, 15, 16, 17}},
      {0, 9, {}},                                   // the whole list: nothing moves
      {7, 9, {10, 11, 12, 13, 14, 15, 16}},         // a tail: nothing moves
      {1, 5, {10, 16, 17, 18, 19}},                 // fewer behind than removed
      {0, 0, {19, 11, 12, 13, 14, 15, 16, 17, 18}}, // the last takes the place
      {4, 4, {10, 11, 12, 13, 19, 15, 16, 17, 18}},
   };

   for(const auto& c : cases)
   {
      OwnedIndexSet set = makeSet(tenToNineteen);
      // Both bounds are positions and inclusive. Removing 2..3 takes out 12 and 13, and the last
      // two indices, 18 and 19, fill the hole in their own order. Removing 1..5 leaves only four
      // indices behind the hole, so 16 to 19 all move down to positions 1 to 4.
      set.remove(c.first, c.last);
      EXPECT_EQ(listOf(set), c.expected) << c.first << ".." << c.last;
      // Removal shortens the list but never gives memory back, even when the list becomes empty.
      EXPECT_EQ(set.capacity(), 10);
   }
}

TEST(OwnedIndexSet, CapacityRules)
{
   const struct
   {
      int constructed;
      int capacity;
   } cases[] = {{0, 1}, {-4, 1}, {1, 1}, {6, 6}};
   for(const auto& c : cases)
   {
      // Requests below 1 are raised to 1, so an OwnedIndexSet starts with room for an index.
      OwnedIndexSet set(c.constructed);
      EXPECT_EQ(set.capacity(), c.capacity) << c.constructed;
      EXPECT_EQ(set.size(), 0);
   }

   OwnedIndexSet five = makeSet({5, 6, 7, 8, 9});
   five.setCapacity(0);
   EXPECT_EQ(five.capacity(), 5) << "never below the size";
   EXPECT_EQ(listOf(five), (std::vector<int>{5, 6, 7, 8, 9}));
   five.setCapacity(50);
   EXPECT_EQ(five.capacity(), 50);
   EXPECT_EQ(listOf(five), (std::vector<int>{5, 6, 7, 8, 9}));
   five.setCapacity(3);
   EXPECT_EQ(five.capacity(), 5);
   EXPECT_EQ(listOf(five), (std::vector<int>{5, 6, 7, 8, 9}));

   // With no indices to protect, the floor is 1 rather than the size 0.
   OwnedIndexSet empty(8);
   empty.setCapacity(-2);
   EXPECT_EQ(empty.capacity(), 1);
}

TEST(OwnedIndexSet, AppendGrowsAFullSetByOneSlot)
{
   OwnedIndexSet set(3);
   set.append(1);
   set.append(2);
   set.append(3);
   EXPECT_EQ(set.capacity(), 3);
   set.append(4);
   EXPECT_EQ(set.capacity(), 4);
   EXPECT_EQ(listOf(set), (std::vector<int>{1, 2, 3, 4}));

   // Many appends from the smallest set keep every index.
   OwnedIndexSet grown(0);
   // Capacity starts at 1. The first append fills that slot and each of the other 999 adds one,
   // which gives exactly 1000; growth by doubling would end at 1024.
   for(int i = 0; i < 1000; ++i)
      grown.append(3 * i);
   ASSERT_EQ(grown.size(), 1000);
   EXPECT_EQ(grown.capacity(), 1000);
   for(int i = 0; i < 1000; ++i)
      ASSERT_EQ(grown.index(i), 3 * i);
}

TEST(IndexSet, CopiesNeverShareArrays)
{
   OwnedIndexSet source = makeSet({4, 8, 15});
   // Size 3 and capacity 9 differ on purpose: they show which of the two each kind of copy takes
   // over.
   source.setCapacity(9);

   IndexSet plainCopy(source);
   EXPECT_EQ(plainCopy.capacity(), 9) << "the plain copy takes the source's capacity";
   EXPECT_TRUE(plainCopy.ownsIndexArray());
   EXPECT_NE(plainCopy.indexArray(), source.indexArray());
   EXPECT_EQ(listOf(plainCopy), listOf(source));

   OwnedIndexSet ownedCopy(source);
   EXPECT_EQ(ownedCopy.capacity(), 3) << "the owned copy is sized to the source's size";
   EXPECT_NE(ownedCopy.indexArray(), source.indexArray());
   EXPECT_EQ(listOf(ownedCopy), listOf(source));

   OwnedIndexSet fromPlain(plainCopy);
   EXPECT_EQ(listOf(fromPlain), listOf(source));

   // Writing to the source after copying shows that neither copy reads its array.
   source.index(0) = 99;
   EXPECT_EQ(plainCopy.index(0), 4);
   EXPECT_EQ(ownedCopy.index(0), 4);

   const OwnedIndexSet emptySource(0);
   const IndexSet emptyCopy(emptySource);
   EXPECT_EQ(emptyCopy.size(), 0);
   EXPECT_EQ(emptyCopy.capacity(), 1);
}

TEST(IndexSet, AssignmentIntoBorrowedArrays)
{
   const OwnedIndexSet seven = makeSet({1, 2, 3, 4, 5, 6, 7});

   // Too small a borrowed array is dropped, not freed (the sanitizer would
   // report a free of this stack array), and replaced by an owned one.
   int borrowed[4] = {-1, -1, -1, -1};
   IndexSet target;
   target.attachArray(borrowed, 4);
   target = seven;
   EXPECT_NE(target.indexArray(), borrowed);
   EXPECT_TRUE(target.ownsIndexArray());
   EXPECT_EQ(target.capacity(), 7);
   EXPECT_EQ(listOf(target), listOf(seven));
   EXPECT_EQ(borrowed[0], -1) << "the dropped array is left alone";

   // A large enough borrowed array is reused and keeps its capacity.
   int roomy[12];
   IndexSet reuse;
   reuse.attachArray(roomy, 12);
   reuse = seven;
   EXPECT_EQ(reuse.indexArray(), roomy);
   EXPECT_FALSE(reuse.ownsIndexArray());
   EXPECT_EQ(reuse.capacity(), 12);
   EXPECT_EQ(listOf(reuse), listOf(seven));
   // Reads the caller's array directly, which proves that the assignment wrote into it.
   EXPECT_EQ(roomy[6], 7);

   // A set without an array gets one of exactly the source's size.
   IndexSet bare;
   bare = seven;
   EXPECT_EQ(bare.capacity(), 7);
   EXPECT_TRUE(bare.ownsIndexArray());
   EXPECT_EQ(listOf(bare), listOf(seven));
}

TEST(IndexSet, AttachKeepsTheCallersListAndFreesAnOwnedArray)
{
   IndexSet set;
   // The set had no array, so the assignment gives it one of its own. attachArray below has to
   // release that array; the expectations cannot see this, but a leak checker can.
   set = makeSet({3, 1});
   ASSERT_TRUE(set.ownsIndexArray());

   int* external = nullptr;
   allocateArray(external, 6);
   external[0] = 5;
   external[1] = 0;
   set.attachArray(external, 6, 2);
   EXPECT_FALSE(set.ownsIndexArray());
   EXPECT_EQ(listOf(set), (std::vector<int>{5, 0}));
   set.addIndex(8);
   // The appended indices come from the very array the set works on. Three of six places are used
   // and two are added, so nothing has to be reallocated, and the places read (0 and 1) do not
   // overlap those written (3 and 4).
   set.append(2, external);
   EXPECT_EQ(listOf(set), (std::vector<int>{5, 0, 8, 5, 0}));
   set.setSize(0);
   EXPECT_EQ(set.size(), 0);
   freeArray(external); // the caller's to free; the set's destructor leaves it
}

TEST(IndexSet, SelfAssignmentChangesNothing)
{
   OwnedIndexSet owned = makeSet({2, 4, 6});
   const int* array = owned.indexArray();
   // Going through a reference avoids the warning some compilers give for a plain self-assignment.
   OwnedIndexSet& alias = owned;
   owned = alias;
   EXPECT_EQ(owned.indexArray(), array);
   EXPECT_EQ(listOf(owned), (std::vector<int>{2, 4, 6}));

   IndexSet plain(owned);
   IndexSet& plainAlias = plain;
   const int* plainArray = plain.indexArray();
   plain = plainAlias;
   EXPECT_EQ(plain.indexArray(), plainArray);
   EXPECT_EQ(listOf(plain), (std::vector<int>{2, 4, 6}));
}

TEST(OwnedIndexSet, AssignmentResizesToTheSource)
{
   OwnedIndexSet target = makeSet({9, 9, 9, 9, 9, 9, 9, 9});
   const OwnedIndexSet two = makeSet({1, 2});
   // The capacity is set while the target still has its old size: the request for 2 is raised to
   // 8. Afterwards the size is 2, so the next assignment can shrink the capacity to 5, and the
   // empty source then leaves it at 5.
   target = two;
   EXPECT_EQ(target.capacity(), 8) << "setCapacity never goes below the former size";
   EXPECT_EQ(listOf(target), (std::vector<int>{1, 2}));

   const OwnedIndexSet five = makeSet({5, 4, 3, 2, 1});
   target = five;
   EXPECT_EQ(target.capacity(), 5);
   EXPECT_EQ(listOf(target), (std::vector<int>{5, 4, 3, 2, 1}));

   const OwnedIndexSet none(4);
   target = none;
   EXPECT_EQ(target.capacity(), 5);
   EXPECT_EQ(target.size(), 0);
}

// A failed allocation leaves the set as it was.
TEST(IndexSet, MemoryFailureKeepsThePreviousState)
{
   OwnedIndexSet set = makeSet({1, 2, 3});
   const int* array = set.indexArray();

   // Countdown 0 makes the next allocation fail. The set is full at capacity 3, so append cannot
   // avoid allocating.
   setAllocationFailureCountdown(0);
   EXPECT_THROW(set.append(4), TvnMemoryException);
   EXPECT_EQ(set.indexArray(), array);
   EXPECT_EQ(set.capacity(), 3);
   EXPECT_EQ(listOf(set), (std::vector<int>{1, 2, 3}));

   int borrowed[2] = {0, 0};
   IndexSet small;
   small.attachArray(borrowed, 2, 1);
   // Armed again for the assignment: three indices do not fit into two borrowed places, so a new
   // array is needed.
   setAllocationFailureCountdown(0);
   EXPECT_THROW(small = set, TvnMemoryException);
   EXPECT_EQ(small.indexArray(), borrowed);
   EXPECT_EQ(small.capacity(), 2);
   EXPECT_EQ(small.size(), 1);
   // -1 switches the failures off; without it the append below could not grow the set.
   setAllocationFailureCountdown(-1);

   set.append(4);
   EXPECT_EQ(listOf(set), (std::vector<int>{1, 2, 3, 4}));
}

} // namespace
