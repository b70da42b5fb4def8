/*
 * Pins down the size, capacity and failure rules of three array templates. GrowArray is tested
 * with plain numbers, while ClassArray and ExactArray mostly hold Tracked elements, whose live
 * count and self pointer reveal missed destructors and byte-wise moves. The tests fill an array
 * with recognizable values, change its size or capacity, then compare contents, block address and
 * live count. Failures come from an armed allocation countdown or from a copy budget, and the
 * array must afterwards be as it was before the call.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "foundation/alloc.h"
#include "foundation/arrays.h"
#include "foundation/messages.h"
#include "foundation/sparse_vector.h"

using namespace tarven;

namespace
{

// Silences the error messages of injected allocation failures.
class QuietAllocation : public ::testing::Test
{
protected:
   // Verbosity found at the start of the test. TearDown puts it back, since the setting is global
   // and outlives the fixture.
   int savedVerbosity = 0;
   void SetUp() override
   {
      savedVerbosity = verbosity;
      setGlobalVerbosity(-1);
   }
   void TearDown() override
   {
      // A countdown that was armed but not used up would otherwise fail an allocation in some
      // later test.
      setAllocationFailureCountdown(-1);
      setGlobalVerbosity(savedVerbosity);
   }
};

// Class element that records how many of it are alive and refuses byte
// copies implicitly (it points at itself).
struct Tracked
{
   // Raised by both constructors and lowered by the destructor; assignment leaves it alone. Being
   // static it carries over between tests, so those that check it set it to 0 first.
   static int alive;
   static int copyBudget; // copies allowed before one throws; -1 unlimited
   int value;
   // Address at which the element was constructed. An element moved by copying its bytes would
   // still point at its former slot, which intact() detects.
   Tracked* self;

   Tracked() : value(-7), self(this)
   {
      ++alive;
   }
   Tracked(const Tracked& o) : value(o.value), self(this)
   {
      // Throws before the count is raised: no destructor runs for an object whose constructor
      // threw, so counting it would leave alive one too high.
      if(copyBudget == 0)
         throw TvnMemoryException("copy refused");
      if(copyBudget > 0)
         --copyBudget;
      ++alive;
   }
   Tracked& operator=(const Tracked& o)
   {
      // Only the value is taken over. Copying self as well would make the target point at the
      // source and fail intact().
      value = o.value;
      return *this;
   }
   ~Tracked()
   {
      --alive;
   }
   bool intact() const
   {
      return self == this;
   }
};
int Tracked::alive = 0;
int Tracked::copyBudget = -1;

// Element i holds the value i, so a lost or shifted element shows up as a wrong number.
GrowArray<int> countingArray(int n)
{
   GrowArray<int> a(n);
   for(int i = 0; i < n; ++i)
      a[i] = i;
   return a;
}

} // namespace

TEST(GrowArray, ConstructionSizesAndCapacities)
{
   struct Case
   {
      int n, size, capacity;
   };
   // A size of zero or below gives an empty array that still owns one slot.
   const Case cases[] = {{0, 0, 1}, {-4, 0, 1}, {1, 1, 1}, {10, 10, 10}};
   for(const Case& c : cases)
   {
      GrowArray<double> a(c.n);
      EXPECT_EQ(a.size(), c.size) << c.n;
      EXPECT_EQ(a.capacity(), c.capacity) << c.n;
      EXPECT_DOUBLE_EQ(a.growthFactor, 1.2);
   }
}

TEST(GrowArray, ResizeRules)
{
   struct Case
   {
      int initial, n, size, capacity;
   };
   // Past the capacity the block grows to int(n * 1.2); below it only the size changes.
   const Case cases[] = {{10, 11, 11, 13}, {10, 4, 4, 10}, {10, -3, 0, 10}, {10, 10, 10, 10},
                         {0, 1, 1, 1}, {0, 2, 2, 2}, {0, 100, 100, 120}};
   // For example, 10 to 11 gives int(13.2) = 13, and 0 to 2 gives int(2.4) = 2. From 0 to 1
   // nothing grows, because an empty array already has capacity 1.
   for(const Case& c : cases)
   {
      GrowArray<int> a = countingArray(c.initial);
      a.resize(c.n);
      EXPECT_EQ(a.size(), c.size) << c.initial << " -> " << c.n;
      EXPECT_EQ(a.capacity(), c.capacity) << c.initial << " -> " << c.n;
      // After a shrink only the elements that remain can be compared, and after growth only those
      // that existed before.
      const int kept = c.initial < c.size ? c.initial : c.size;
      for(int i = 0; i < kept; ++i)
         ASSERT_EQ(a[i], i);
   }
}

TEST(GrowArray, SetCapacityReportsTheShiftAndKeepsContents)
{
   GrowArray<int> a = countingArray(5);
   int* before = a.data;

   // Same capacity: no move, but a given size still applies.
   EXPECT_EQ(a.setCapacity(5, 3), 0);
   EXPECT_EQ(a.data, before);
   EXPECT_EQ(a.size(), 3);

   // Capacity raised to the size.
   a.setCapacity(2, 4);
   EXPECT_EQ(a.capacity(), 4);
   EXPECT_EQ(a.size(), 4);

   int* old = a.data;
   const std::int64_t shift = a.setCapacity(100000);
   EXPECT_EQ(a.capacity(), 100000);
   EXPECT_EQ(a.size(), 4);
   // The shift counts bytes, not elements, hence the casts to char pointers.
   EXPECT_EQ(reinterpret_cast<char*>(old) + shift, reinterpret_cast<char*>(a.data));
   for(int i = 0; i < 4; ++i)
      EXPECT_EQ(a[i], i);

   // A pointer into the old block, rebased by the shift, points at the same element.
   int* third = a.data + 2;
   const std::int64_t back = a.setCapacity(4);
   third = reinterpret_cast<int*>(reinterpret_cast<char*>(third) + back);
   EXPECT_EQ(third, a.data + 2);
   EXPECT_EQ(*third, 2);
}

TEST(GrowArray, SetCapacityOnEmptyArray)
{
   for(int request : {0, -5})
   {
      GrowArray<int> a;
      // Raising the capacity to 7 first makes the following request a real shrink, which stops at
      // one slot even for 0 or -5.
      a.setCapacity(7);
      a.setCapacity(request);
      EXPECT_EQ(a.capacity(), 1) << request;
      EXPECT_EQ(a.size(), 0);
   }
}

TEST_F(QuietAllocation, EmptyArrayGetsFreshBlockNotReallocation)
{
   // An empty array allocates (one call); one with elements reallocates (one call).
   // The injected failure makes the operation throw and leave the array alone.
   GrowArray<int> empty;
   int* before = empty.data;
   setAllocationFailureCountdown(0);
   EXPECT_THROW(empty.setCapacity(50), TvnMemoryException);
   EXPECT_EQ(empty.data, before);
   EXPECT_EQ(empty.capacity(), 1);

   GrowArray<int> full = countingArray(3);
   // The first failure used up the countdown, so it has to be armed again.
   setAllocationFailureCountdown(0);
   EXPECT_THROW(full.setCapacity(50, 10), TvnMemoryException);
   // The call also asked for size 10. Seeing 3 here shows that the size is not changed before the
   // allocation has succeeded.
   EXPECT_EQ(full.size(), 3);
   EXPECT_EQ(full.capacity(), 3);
   EXPECT_EQ(full[2], 2);

   EXPECT_THROW(full.resize(2000000000), TvnMemoryException); // int(n * 1.2) exceeds int
   EXPECT_EQ(full.size(), 3);
}

TEST(GrowArray, InsertAndAppend)
{
   GrowArray<int> a = countingArray(5);
   // Opens a gap of three slots at index 2 and shifts the tail 2 3 4 up to index 5. The new size 8
   // exceeds the capacity 5, so the block grows as well.
   a.insert(2, 3); // 0 1 ? ? ? 2 3 4
   EXPECT_EQ(a.size(), 8);
   EXPECT_EQ(a.capacity(), 9); // int(8 * 1.2)
   // The value -1 marks opened slots, whose contents are unspecified and therefore not compared.
   const int expected[] = {0, 1, -1, -1, -1, 2, 3, 4};
   for(int i = 0; i < 8; ++i)
   {
      if(expected[i] >= 0)
      {
         EXPECT_EQ(a[i], expected[i]) << i;
      }
   }

   GrowArray<int> b = countingArray(3);
   // Shrinking keeps capacity 3, which leaves room for the insertion without a new block.
   b.resize(2);
   b.insert(2, 1); // at the end: nothing moves, only the size grows
   EXPECT_EQ(b.size(), 3);
   EXPECT_EQ(b.capacity(), 3);
   EXPECT_EQ(b[1], 1);

   GrowArray<int> c;
   c.append(4);
   EXPECT_EQ(c.capacity(), 1);
   c.append(5); // full array of capacity 1: int(2 * 1.2) = 2
   EXPECT_EQ(c.capacity(), 2);
   // The argument refers to a slot of the block that is about to be replaced, so append must
   // secure the value before it grows. The capacity becomes int(3 * 1.2) = 3.
   c.append(c[0]); // element of its own block, which moves now
   EXPECT_EQ(c.capacity(), 3);
   EXPECT_EQ(c[0], 4);
   EXPECT_EQ(c[1], 5);
   EXPECT_EQ(c[2], 4);

   std::vector<int> reference;
   GrowArray<int> d;
   for(int i = 0; i < 1000; ++i)
   {
      d.append(i * 3);
      reference.push_back(i * 3);
   }
   ASSERT_EQ(d.size(), 1000);
   for(int i = 0; i < 1000; ++i)
      ASSERT_EQ(d[i], reference[i]);
}

TEST(GrowArray, CopyAndAssignment)
{
   GrowArray<int> a = countingArray(6);
   // A factor other than 1.2, and a capacity of 6 above the size of 4, make visible what copy
   // construction takes over and assignment does not.
   a.growthFactor = 2.0;
   a.resize(4);
   GrowArray<int> copy(a);
   EXPECT_EQ(copy.size(), 4);
   EXPECT_EQ(copy.capacity(), 6);
   EXPECT_DOUBLE_EQ(copy.growthFactor, 2.0);
   EXPECT_NE(copy.data, a.data);
   EXPECT_EQ(copy[3], 3);

   GrowArray<int> target(2);
   target = a; // the target keeps its own growth factor
   EXPECT_EQ(target.size(), 4);
   EXPECT_EQ(target.capacity(), 4); // int(4 * 1.2)
   EXPECT_DOUBLE_EQ(target.growthFactor, 1.2);
   for(int i = 0; i < 4; ++i)
      EXPECT_EQ(target[i], i);

   // Self-assignment must not resize or overwrite the array it is reading from.
   target = target;
   EXPECT_EQ(target.size(), 4);
   EXPECT_EQ(target[2], 2);
}

TEST(ClassArray, EverySlotIsConstructedAndDestroyed)
{
   Tracked::alive = 0;
   {
      // The first argument is a capacity: the size starts at 0, yet four elements are already
      // constructed.
      ClassArray<Tracked> a(4, 1.2);
      EXPECT_EQ(a.size(), 0);
      EXPECT_EQ(a.capacity(), 4);
      EXPECT_EQ(Tracked::alive, 4);
      a.resize(6); // capacity int(6 * 1.2) = 7
      EXPECT_EQ(a.capacity(), 7);
      // The live count follows the capacity, not the size, so the seventh slot beyond the size
      // holds a constructed element too.
      EXPECT_EQ(Tracked::alive, 7);
      for(int i = 0; i < a.capacity(); ++i)
         EXPECT_TRUE(a[i].intact());
   }
   EXPECT_EQ(Tracked::alive, 0);

   ClassArray<Tracked> tiny(0, 1.2);
   EXPECT_EQ(tiny.capacity(), 1);
}

TEST(ClassArray, SetCapacityCopiesKeptElementsIntoFreshBlock)
{
   Tracked::alive = 0;
   {
      ClassArray<Tracked> a(3, 1.2);
      a.resize(3);
      for(int i = 0; i < 3; ++i)
         a[i].value = 10 + i;

      Tracked* old = a.data;
      EXPECT_EQ(a.setCapacity(3, 1), 0); // same capacity: only the size
      EXPECT_EQ(a.size(), 1);
      // Shrinking the size neither destroyed nor reset the slots, so element 1 still holds 11 when
      // it is checked below.
      a.resize(3);

      // Two elements are copied into the new block and the other six slots are
      // default-constructed, which makes eight live ones after the old block's three are
      // destroyed.
      const std::int64_t shift = a.setCapacity(8, 2);
      EXPECT_NE(shift, 0);
      EXPECT_EQ(reinterpret_cast<char*>(old) + shift, reinterpret_cast<char*>(a.data));
      EXPECT_EQ(a.size(), 2);
      EXPECT_EQ(a.capacity(), 8);
      EXPECT_EQ(a[0].value, 10);
      EXPECT_EQ(a[1].value, 11);
      EXPECT_EQ(a[2].value, -7); // not kept: default-constructed
      for(int i = 0; i < 8; ++i)
         EXPECT_TRUE(a[i].intact());
      EXPECT_EQ(Tracked::alive, 8);

      a.setCapacity(-2); // raised to the size
      EXPECT_EQ(a.capacity(), 2);
      EXPECT_EQ(Tracked::alive, 2);
   }
   EXPECT_EQ(Tracked::alive, 0);
}

TEST(ClassArray, InsertMovesFromTheTop)
{
   ClassArray<Tracked> a(2, 1.2);
   a.resize(4);
   for(int i = 0; i < 4; ++i)
      a[i].value = i;
   // A count of zero or below must leave the array untouched.
   for(int n : {0, -1})
   {
      a.insert(1, n);
      EXPECT_EQ(a.size(), 4);
   }
   // The tail has to be moved starting with the last element: going upward, 1 would be written
   // over 3 before 3 had been moved. Slots 1 and 2 are not reset and still show 1 and 2.
   a.insert(1, 2); // 0 (1) (2) 1 2 3: the opened slots keep what they held
   ASSERT_EQ(a.size(), 6);
   const int expected[] = {0, 1, 2, 1, 2, 3};
   for(int i = 0; i < 6; ++i)
      EXPECT_EQ(a[i].value, expected[i]) << i;

   ClassArray<Tracked> b(1, 1.2);
   b.append(Tracked());
   b[0].value = 5;
   // The array is full, so this append replaces the block that its own argument lives in.
   b.append(b[0]);
   EXPECT_EQ(b.size(), 2);
   EXPECT_EQ(b[1].value, 5);
}

TEST_F(QuietAllocation, ClassArrayFailureLeavesArrayIntact)
{
   Tracked::alive = 0;
   {
      ClassArray<Tracked> a(3, 1.2);
      a.resize(3);
      for(int i = 0; i < 3; ++i)
         a[i].value = i;
      Tracked* block = a.data;

      // First failure point: the new block cannot be obtained at all, so no element has been
      // copied yet.
      setAllocationFailureCountdown(0);
      EXPECT_THROW(a.setCapacity(10), TvnMemoryException);
      EXPECT_EQ(a.data, block);

      // Second failure point: the block exists and one element is in it when the next copy throws.
      // That copy and the block must be undone while the old three elements stay alive.
      Tracked::copyBudget = 1; // the second copy-construction throws
      EXPECT_THROW(a.setCapacity(10), TvnMemoryException);
      // The budget is static, so it is lifted at once to keep later copies from throwing.
      Tracked::copyBudget = -1;
      EXPECT_EQ(a.data, block);
      EXPECT_EQ(a.capacity(), 3);
      EXPECT_EQ(a.size(), 3);
      EXPECT_EQ(a[2].value, 2);
      EXPECT_EQ(Tracked::alive, 3); // the half-built block was torn down
   }
   EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(QuietAllocation, ClassArrayReallocationKeepsElementsAndDefaultsNewSlots)
{
   // Slots get garbage first, so that a default-constructed slot is visible.
   ClassArray<Nonzero<double>> a(4, 1.2);
   a.resize(3);
   // Fills slot 3 too, although the size is 3, to show that reallocation carries over the whole
   // old capacity. By contrast, setCapacity keeps only the elements below the size.
   for(int i = 0; i < 4; ++i)
      a[i] = Nonzero<double>(i + 0.5, 10 + i);

   EXPECT_EQ(a.reallocateCapacity(4), 0); // same capacity: nothing happens
   const Nonzero<double>* old = a.data;
   const std::int64_t shift = a.reallocateCapacity(200000); // beyond any small-block arena
   EXPECT_EQ(reinterpret_cast<const char*>(old) + shift, reinterpret_cast<const char*>(a.data));
   EXPECT_EQ(a.capacity(), 200000);
   EXPECT_EQ(a.size(), 3);
   for(int i = 0; i < 4; ++i)
   {
      // Slot 3 lay inside the old capacity and keeps its element as well.
      EXPECT_EQ(a[i].value, i + 0.5);
      EXPECT_EQ(a[i].index, 10 + i);
   }
   // Samples the first two new slots, one further in and the very last one.
   for(int i : {4, 5, 1000, 199999})
   {
      EXPECT_EQ(a[i].value, 0.0);
      EXPECT_EQ(a[i].index, 0);
   }

   a.reallocateCapacity(-1); // raised to the size
   EXPECT_EQ(a.capacity(), 3);
   EXPECT_EQ(a[2].index, 12);

   const Nonzero<double>* block = a.data;
   setAllocationFailureCountdown(0);
   EXPECT_THROW(a.reallocateCapacity(5000), TvnMemoryException);
   EXPECT_EQ(a.data, block);
   EXPECT_EQ(a.capacity(), 3);
   EXPECT_EQ(a.size(), 3);
   EXPECT_EQ(a[1].value, 1.5);
}

TEST(ClassArray, CopyAndAssignment)
{
   ClassArray<Tracked> a(5, 1.2);
   a.resize(3);
   for(int i = 0; i < 3; ++i)
      a[i].value = 20 + i;

   // Copy construction takes over the capacity 5, while the assignment below derives its capacity
   // from the size 3.
   ClassArray<Tracked> copy(a);
   EXPECT_EQ(copy.size(), 3);
   EXPECT_EQ(copy.capacity(), 5);
   EXPECT_EQ(copy[2].value, 22);
   EXPECT_TRUE(copy[2].intact());

   ClassArray<Tracked> target(1, 1.2);
   target = a;
   EXPECT_EQ(target.size(), 3);
   EXPECT_EQ(target.capacity(), 3); // int(3 * 1.2)
   for(int i = 0; i < 3; ++i)
   {
      EXPECT_EQ(target[i].value, 20 + i);
      EXPECT_TRUE(target[i].intact());
   }
}

TEST(ExactArray, InsertRemoveAndResize)
{
   Tracked::alive = 0;
   {
      // With no elements there is no block at all, unlike the other two arrays, which keep at
      // least one slot.
      ExactArray<Tracked> a(0);
      EXPECT_EQ(a.data, nullptr);
      ExactArray<Tracked> negative(-3);
      EXPECT_EQ(negative.size(), 0);
      EXPECT_EQ(negative.data, nullptr);

      a.insert(0, 3);
      for(int i = 0; i < 3; ++i)
         a[i].value = i;
      // Opened slots are default-constructed here, so they read -7 instead of keeping old values
      // as in ClassArray.
      a.insert(1, 2); // 0 d d 1 2
      ASSERT_EQ(a.size(), 5);
      const int afterInsert[] = {0, -7, -7, 1, 2};
      for(int i = 0; i < 5; ++i)
      {
         EXPECT_EQ(a[i].value, afterInsert[i]) << i;
         EXPECT_TRUE(a[i].intact());
      }
      EXPECT_EQ(Tracked::alive, 5);

      a.remove(1, 2); // 0 1 2
      ASSERT_EQ(a.size(), 3);
      EXPECT_EQ(a[1].value, 1);
      a.remove(3, 1); // i >= size: nothing
      a.remove(0, 0);
      EXPECT_EQ(a.size(), 3);
      // Only elements 1 and 2 exist from index 1 on, so a count of 100 removes two.
      a.remove(1, 100); // clipped at the end
      ASSERT_EQ(a.size(), 1);
      EXPECT_EQ(a[0].value, 0);
      EXPECT_EQ(Tracked::alive, 1);

      a.resize(4);
      EXPECT_EQ(a.size(), 4);
      EXPECT_EQ(a[3].value, -7);
      a.resize(2);
      EXPECT_EQ(a.size(), 2);
      a.remove(0, 2);
      EXPECT_EQ(a.size(), 0);
      EXPECT_EQ(a.data, nullptr);
      EXPECT_EQ(Tracked::alive, 0);
      // Refills the emptied array so that the destructor, too, has an element to release after the
      // block was null.
      a.insert(0, 1);
   }
   EXPECT_EQ(Tracked::alive, 0);
}

TEST(ExactArray, CopyAndAssignmentMatchSizes)
{
   ExactArray<Tracked> longer(4), shorter(2), empty(0);
   for(int i = 0; i < 4; ++i)
      longer[i].value = 30 + i;
   shorter[0].value = 1;
   shorter[1].value = 2;

   ExactArray<Tracked> copy(longer);
   ASSERT_EQ(copy.size(), 4);
   EXPECT_EQ(copy[3].value, 33);
   EXPECT_NE(copy.data, longer.data);
   ExactArray<Tracked> emptyCopy(empty);
   EXPECT_EQ(emptyCopy.data, nullptr);

   // Starting with three elements, the target has to shrink to 2, then grow to 4, then give up its
   // block.
   ExactArray<Tracked> target(3);
   target = shorter; // trailing element removed
   ASSERT_EQ(target.size(), 2);
   EXPECT_EQ(target[1].value, 2);
   target = longer; // default elements appended, then assigned
   ASSERT_EQ(target.size(), 4);
   for(int i = 0; i < 4; ++i)
      EXPECT_EQ(target[i].value, 30 + i);
   target = empty;
   EXPECT_EQ(target.size(), 0);
   EXPECT_EQ(target.data, nullptr);
   target = target;
}

TEST_F(QuietAllocation, ExactArrayFailureKeepsBlock)
{
   ExactArray<Tracked> a(2);
   a[1].value = 9;
   Tracked* block = a.data;
   setAllocationFailureCountdown(0);
   EXPECT_THROW(a.insert(1, 5), TvnMemoryException);
   EXPECT_EQ(a.data, block);
   EXPECT_EQ(a.size(), 2);
   // Removal moves the remaining elements to a smaller block, so it allocates and can fail just
   // like insertion.
   setAllocationFailureCountdown(0);
   EXPECT_THROW(a.remove(0, 1), TvnMemoryException);
   EXPECT_EQ(a.size(), 2);
   EXPECT_EQ(a[1].value, 9);
}
