/*
 * Checks a set whose items are reached by number, from 0 to count - 1, or by a key that names a
 * slot. Removing an item may renumber others, while their slots and keys stay put. A slot's info
 * holds the item's number while in use and a negative free-list link otherwise, and
 * checkInvariants verifies that these views agree. Single cases fix the exact slot order, then a
 * random run compares the set with a simple model, and the last test makes allocations fail.
 */
#include "foundation/keyed_set.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <vector>

#include "foundation/alloc.h"
#include "foundation/messages.h"

using namespace tarven;

namespace
{

/// Free-list slots from the head, in list order; fails the test when the list
/// does not end with ~capacity within slotsInUse steps.
std::vector<int> freeSlots(KeyedSet<int>& set)
{
   // Links are stored as the complement of a slot. With capacity 8 and only slot 0 free, the head
   // is ~0 = -1 and the info of slot 0 is ~8 = -9, the end mark.
   std::vector<int> slots;
   int link = set.freeHead();
   while(link != ~set.capacity())
   {
      const int slot = ~link;
      EXPECT_GE(slot, 0);
      EXPECT_LT(slot, set.slotsInUse());
      // The expectations above only record a failure and go on, so this test has to stop the walk
      // itself, before a bad slot is read or a loop runs forever. ASSERT macros cannot be used
      // here because the function returns a value.
      if(slot < 0 || slot >= set.slotsInUse() || static_cast<int>(slots.size()) > set.slotsInUse())
      {
         ADD_FAILURE() << "free list leaves the handed-out slots or loops";
         break;
      }
      slots.push_back(slot);
      link = set.slots()[slot].info;
   }
   return slots;
}

/// Every structural invariant: numbers and keys agree, every handed-out slot
/// is either in use or on the free list exactly once, the list ends with ~capacity.
void checkInvariants(KeyedSet<int>& set)
{
   ASSERT_LE(set.count(), set.slotsInUse());
   ASSERT_LE(set.slotsInUse(), set.capacity());
   // Collects the slots of items first and of the free list second. A failed insert means a slot
   // was met twice, and the final size shows whether a handed-out slot was lost.
   std::set<int> seen;
   for(int n = 0; n < set.count(); ++n)
   {
      const int slot = set.key(n).index;
      ASSERT_GE(slot, 0);
      ASSERT_LT(slot, set.slotsInUse());
      EXPECT_EQ(set.slots()[slot].info, n);
      EXPECT_EQ(set.number(set.key(n)), n);
      EXPECT_TRUE(seen.insert(slot).second);
   }
   for(int slot : freeSlots(set))
   {
      // Numbers start at 0, so a negative info is what tells a free slot from a used one.
      EXPECT_LT(set.slots()[slot].info, 0);
      EXPECT_TRUE(seen.insert(slot).second) << "slot " << slot << " in use and free";
   }
   EXPECT_EQ(static_cast<int>(seen.size()), set.slotsInUse());
}

// The key goes in with index -1 and createItem fills in the slot, leaving the info alone. The set
// must have a free slot before the call.
ItemKey addItem(KeyedSet<int>& set, int value, int info = 0)
{
   ItemKey k(info, -1);
   *set.createItem(k) = value;
   return k;
}

} // namespace

TEST(KeyedSet, ConstructionCapacities)
{
   struct Case
   {
      int max;
      int capacity;
   };
   for(const Case& c : {Case{0, 8}, Case{-3, 8}, Case{1, 1}, Case{5, 5}})
   {
      KeyedSet<int> set(c.max);
      EXPECT_EQ(set.capacity(), c.capacity);
      // The end mark depends on the capacity, so even an empty free list has to change when the
      // capacity does.
      EXPECT_EQ(set.freeHead(), ~c.capacity);
      EXPECT_EQ(set.count(), 0);
      EXPECT_EQ(set.slotsInUse(), 0);
   }
   KeyedSet<int> set(0);
   EXPECT_EQ(set.freeHead(), -9);
}

TEST(KeyedSet, CreateKeepsCallerInfoAndHandsOutSlotsInOrder)
{
   KeyedSet<int> set(4);
   ItemKey row = addItem(set, 10, -1);
   ItemKey col = addItem(set, 20, 1);
   // Created without a key, the item gets info 0, as the comparison with ItemKey(0, 2) shows.
   set.createItem();
   EXPECT_EQ(row, ItemKey(-1, 0));
   EXPECT_EQ(col, ItemKey(1, 1));
   EXPECT_EQ(set.key(2), ItemKey(0, 2));
   EXPECT_EQ(set.item(row), 10);
   EXPECT_EQ(set.item(1), 20);
   checkInvariants(set);
}

TEST(KeyedSet, RemoveNumberRenumbersAndTrims)
{
   {
      // The top slot is given back at once.
      KeyedSet<int> set(8);
      for(int v = 0; v < 3; ++v)
         addItem(set, v);
      // Slot 2 is the highest handed out, so slotsInUse drops from 3 to 2 and the free list is
      // empty again.
      set.removeNumber(2);
      EXPECT_EQ(set.slotsInUse(), 2);
      EXPECT_EQ(set.freeHead(), ~8);
      checkInvariants(set);
   }
   {
      // The last item takes the removed number; the freed slot is reused first.
      KeyedSet<int> set(8);
      ItemKey k[3];
      for(int v = 0; v < 3; ++v)
         k[v] = addItem(set, v);
      set.removeNumber(0);
      EXPECT_EQ(set.count(), 2);
      EXPECT_EQ(set.number(k[2]), 0);
      EXPECT_EQ(set.item(0), 2);
      // The old key now leads to a slot that holds a free-list link, so the result is negative but
      // need not be -1; here it is ~8 = -9.
      EXPECT_LT(set.number(k[0]), 0);
      // Slot 2 is still in use, so slot 0 cannot be trimmed and waits on the free list.
      EXPECT_EQ(set.slotsInUse(), 3);
      EXPECT_EQ(freeSlots(set), std::vector<int>({0}));
      ItemKey again = addItem(set, 7);
      EXPECT_EQ(again.index, 0);
      // Slot and number are independent: the reused slot 0 carries the new highest number, 2.
      EXPECT_EQ(set.number(again), 2);
      checkInvariants(set);
   }
   {
      // Removing number 1 twice takes the item that moved there.
      KeyedSet<int> set(8);
      for(int v = 0; v < 3; ++v)
         addItem(set, v);
      set.removeNumber(1);
      EXPECT_EQ(set.item(1), 2);
      set.removeNumber(1);
      EXPECT_EQ(set.count(), 1);
      EXPECT_EQ(set.item(0), 0);
      // Slots 2 then 1 were freed; both are at the top and trimmed in turn.
      EXPECT_EQ(set.slotsInUse(), 1);
      checkInvariants(set);
   }
}

TEST(KeyedSet, TrimStopsAtASlotThatIsNotAtTheFront)
{
   KeyedSet<int> set(8);
   for(int v = 0; v < 4; ++v)
      addItem(set, v);
   set.removeNumber(2); // slot 2 free; slot 3's item takes number 2
   set.removeNumber(1); // slot 1 free; slot 3's item takes number 1
   EXPECT_EQ(freeSlots(set), std::vector<int>({1, 2}));
   set.removeNumber(1); // slot 3: at the front and at the top: trimmed
   // Slot 2 is now at the top but slot 1 is in front of it: both stay.
   EXPECT_EQ(set.slotsInUse(), 3);
   // Trimming looks only at the front of the list, so a free top slot further back stays counted
   // in slotsInUse.
   EXPECT_EQ(freeSlots(set), std::vector<int>({1, 2}));
   checkInvariants(set);
}

TEST(KeyedSet, RemoveNumberOutOfRangeChangesNothing)
{
   KeyedSet<int> set(8);
   for(int v = 0; v < 3; ++v)
      addItem(set, v);
   // 3 is the first number past the end, the closest invalid one.
   for(int n : {-1, 3, 100})
   {
      set.removeNumber(n);
      EXPECT_EQ(set.count(), 3);
      EXPECT_EQ(set.slotsInUse(), 3);
      EXPECT_EQ(set.freeHead(), ~8);
   }
}

TEST(KeyedSet, RemoveByPermutation)
{
   KeyedSet<int> set(8);
   for(int v = 0; v < 4; ++v)
      addItem(set, 100 + v);
   // A negative entry removes the item and any other value keeps it. On return, kept entries hold
   // the new numbers, which follow the old order, unlike removeNumber, which moves the last item
   // into the gap.
   int perm[] = {-1, 0, -1, 0};
   set.remove(perm);
   EXPECT_EQ(set.count(), 2);
   EXPECT_EQ(std::vector<int>(perm, perm + 4), std::vector<int>({-1, 0, -1, 1}));
   EXPECT_EQ(set.key(0).index, 1);
   EXPECT_EQ(set.key(1).index, 3);
   // Number 3 is no longer valid; its key place must have been reset.
   EXPECT_EQ(set.key(3).index, -1);
   // Slot 0 is freed first and slot 2 goes in front of it. Slot 3 is still in use, so nothing is
   // trimmed.
   EXPECT_EQ(freeSlots(set), std::vector<int>({2, 0}));
   EXPECT_EQ(set.slotsInUse(), 4);
   EXPECT_EQ(set.item(0), 101);
   EXPECT_EQ(set.item(1), 103);
   checkInvariants(set);

   // 5 and 9 only mean "keep"; they are overwritten with 0 and 1.
   int keep[] = {5, 9};
   set.remove(keep);
   EXPECT_EQ(std::vector<int>(keep, keep + 2), std::vector<int>({0, 1}));
   EXPECT_EQ(set.count(), 2);

   KeyedSet<int> empty(4);
   int none[] = {-1};
   empty.remove(none);
   EXPECT_EQ(none[0], -1);
   EXPECT_EQ(empty.count(), 0);
}

TEST(KeyedSet, NumberOfKeys)
{
   KeyedSet<int> set(8);
   ItemKey k[3];
   for(int v = 0; v < 3; ++v)
      k[v] = addItem(set, v);
   set.removeNumber(1);
   EXPECT_LT(set.number(k[1]), 0);
   // Slots 0 to 2 were handed out, so 3 and 7 lie within the capacity but were not yet used. The
   // other probes are negative or far beyond the capacity.
   EXPECT_EQ(set.number(ItemKey(0, 3)), -1);
   EXPECT_EQ(set.number(ItemKey(0, 7)), -1);
   EXPECT_EQ(set.number(ItemKey(0, -1)), -1);
   EXPECT_EQ(set.number(ItemKey(0, -100)), -1);
   EXPECT_EQ(set.number(ItemKey(0, 1000000)), -1);
}

TEST(KeyedSet, SetCapacityKeepsContentsAndReportsTheShift)
{
   KeyedSet<int> set(8);
   ItemKey k[5];
   for(int v = 0; v < 5; ++v)
      k[v] = addItem(set, 10 * v);
   set.removeNumber(1); // slot 1 free, slot 4's item takes number 1
   // The address is saved as an integer because the old pointer may no longer be valid after the
   // resize. The reported shift is in bytes.
   const std::intptr_t before = reinterpret_cast<std::intptr_t>(set.slots());
   const std::int64_t shift = set.setCapacity(1);
   EXPECT_EQ(set.capacity(), set.slotsInUse());
   EXPECT_EQ(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(set.slots()) - before), shift);
   checkInvariants(set);

   for(int target : {1000, 100000})
   {
      const std::intptr_t old = reinterpret_cast<std::intptr_t>(set.slots());
      const std::int64_t moved = set.setCapacity(target);
      EXPECT_EQ(set.capacity(), target);
      EXPECT_EQ(static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(set.slots()) - old), moved);
      checkInvariants(set);
      // Keys handed out before the move still find their items, as they hold slot indices and not
      // addresses.
      EXPECT_EQ(set.item(k[0]), 0);
      EXPECT_EQ(set.item(k[3]), 30);
      EXPECT_EQ(set.item(k[2]), 20);
   }
   EXPECT_EQ(set.setCapacity(set.capacity()), 0);
}

TEST(KeyedSet, SetCapacityNeverGoesBelowSlotsInUse)
{
   KeyedSet<int> set(8);
   for(int v = 0; v < 5; ++v)
      addItem(set, v);
   // Slot 0 becomes free while slot 4 stays in use, so five slots are still needed for four items.
   set.removeNumber(0);
   set.setCapacity(1);
   EXPECT_EQ(set.capacity(), 5);
   EXPECT_EQ(freeSlots(set), std::vector<int>({0}));
   // The end mark sits in the last free slot and must follow the capacity, from ~8 = -9 to ~5 =
   // -6.
   EXPECT_EQ(set.slots()[0].info, ~5);
   checkInvariants(set);
}

TEST(KeyedSet, AssignmentCopiesSlotsKeysAndFreeList)
{
   KeyedSet<int> source(6);
   for(int v = 0; v < 6; ++v)
      addItem(source, v);
   // Frees slot 1, then slot 3, so the free list is {3, 1} with four items left in six handed-out
   // slots.
   source.removeNumber(1);
   source.removeNumber(3);

   struct Case
   {
      int targetCapacity;
      int expectedCapacity;
   };
   // A roomy target keeps its capacity of 20, so its end mark must differ from the source's ~6; a
   // target of 2 has to grow.
   for(const Case& c : {Case{20, 20}, Case{2, 6}})
   {
      KeyedSet<int> target(c.targetCapacity);
      addItem(target, 99);
      target = source;
      EXPECT_EQ(target.capacity(), c.expectedCapacity);
      EXPECT_EQ(target.count(), source.count());
      EXPECT_EQ(target.slotsInUse(), source.slotsInUse());
      for(int n = 0; n < source.count(); ++n)
      {
         EXPECT_EQ(target.key(n), source.key(n));
         EXPECT_EQ(target.item(n), source.item(n));
      }
      EXPECT_EQ(freeSlots(target), freeSlots(source));
      checkInvariants(target);
      // Both hand out the same slots afterwards.
      EXPECT_EQ(addItem(target, 1).index, addItem(source, 1).index);
      // The item just added took slot 3 and the last number. Removing it brings back the free list
      // {3, 1} for the next case.
      source.removeNumber(source.count() - 1);
   }

   KeyedSet<int> copy(source);
   EXPECT_EQ(freeSlots(copy), freeSlots(source));
   checkInvariants(copy);
   copy = copy;
   checkInvariants(copy);
}

TEST(KeyedSet, RandomOperationsAgreeWithAReferenceModel)
{
   // The fixed seed makes a failure repeatable, and taking remainders avoids the standard
   // distributions, whose results differ between libraries.
   std::mt19937 rng(12345);
   KeyedSet<int> set(0);
   std::vector<int> values; // values in number order
   std::vector<ItemKey> keys;
   int nextValue = 0;
   for(int step = 0; step < 4000; ++step)
   {
      const int action = static_cast<int>(rng() % 10);
      if(action < 5)
      {
         // The caller guarantees a free slot.
         if(set.freeHead() == ~set.capacity() && set.slotsInUse() == set.capacity())
            set.setCapacity(set.capacity() + 1 + static_cast<int>(rng() % 4));
         // The info runs through -1, 0 and 1, so the key comparison below also notices a lost or
         // altered info.
         keys.push_back(addItem(set, nextValue, step % 3 - 1));
         values.push_back(nextValue++);
      }
      else if(action < 8)
      {
         if(values.empty())
            continue;
         const int n = static_cast<int>(rng() % values.size());
         set.removeNumber(n);
         // The model follows the same rule as the set: the last item takes the removed number.
         values[n] = values.back();
         keys[n] = keys.back();
         values.pop_back();
         keys.pop_back();
      }
      else if(action < 9)
      {
         const int count = set.count();
         // At least one entry, so that data() points to a real element even when the set is empty.
         std::vector<int> perm(count > 0 ? count : 1);
         std::vector<int> keptValues;
         std::vector<ItemKey> keptKeys;
         for(int n = 0; n < count; ++n)
         {
            perm[n] = (rng() % 4 == 0) ? -1 : 0;
            if(perm[n] >= 0)
            {
               keptValues.push_back(values[n]);
               keptKeys.push_back(keys[n]);
            }
         }
         // remove() overwrites perm, so the requests are kept to check the answers against.
         std::vector<int> oldPerm = perm;
         set.remove(perm.data());
         int next = 0;
         for(int n = 0; n < count; ++n)
         {
            if(oldPerm[n] < 0)
               EXPECT_LT(perm[n], 0);
            else
               EXPECT_EQ(perm[n], next++);
         }
         values = keptValues;
         keys = keptKeys;
      }
      else
      {
         // Leaves 0 to 4 spare slots, so later additions meet both full sets and sets with room.
         set.setCapacity(set.slotsInUse() + static_cast<int>(rng() % 5));
      }

      ASSERT_EQ(set.count(), static_cast<int>(values.size()));
      for(std::size_t n = 0; n < values.size(); ++n)
      {
         ASSERT_EQ(set.item(static_cast<int>(n)), values[n]);
         ASSERT_EQ(set.item(keys[n]), values[n]);
         ASSERT_EQ(set.number(keys[n]), static_cast<int>(n));
         ASSERT_EQ(set.key(static_cast<int>(n)), keys[n]);
      }
      if(step % 50 == 0)
         checkInvariants(set);
   }
   checkInvariants(set);
}

TEST(KeyedSet, MemoryFailuresLeaveNothingBehind)
{
   // The verbosity is global, so the old value is kept and put back at the end.
   const int oldVerbosity = verbosity;
   setGlobalVerbosity(-1);
   // The key array is the second allocation of the constructor.
   setAllocationFailureCountdown(1);
   // No destructor runs for an object whose constructor throws, so the constructor itself must
   // release the first array.
   EXPECT_THROW(KeyedSet<int> set(16), TvnMemoryException);
   setAllocationFailureCountdown(-1);

   KeyedSet<int> set(4);
   for(int v = 0; v < 4; ++v)
      addItem(set, v);
   setAllocationFailureCountdown(0);
   EXPECT_THROW(set.setCapacity(100), TvnMemoryException);
   // Countdown 1 lets one allocation succeed and fails the second, so a resize that is half done
   // must also leave the set unchanged.
   setAllocationFailureCountdown(1);
   EXPECT_THROW(set.setCapacity(200), TvnMemoryException);
   setAllocationFailureCountdown(-1);
   EXPECT_EQ(set.capacity(), 4);
   checkInvariants(set);
   for(int n = 0; n < 4; ++n)
      EXPECT_EQ(set.item(n), n);
   setGlobalVerbosity(oldVerbosity);
}
