/*
 * Checks a doubly linked list whose links live in the elements themselves. The list's first and
 * last pointers decide where a walk ends, so elements may carry stale outer links, and the tests
 * plant such links on purpose. Walks in both directions are compared with expected values, and a
 * count of living items shows when a list destroys its elements.
 */
#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "foundation/alloc.h"
#include "foundation/linked_list.h"

using namespace tarven;

namespace
{

struct Item
{
   // Constructions minus destructions; the ownership tests read it, so it has to be reset before
   // counting starts.
   static int alive;
   int value;
   Item* previous = nullptr;
   Item* next = nullptr;
   explicit Item(int v = 0) : value(v)
   {
      ++alive;
   }
   ~Item()
   {
      --alive;
   }
};
int Item::alive = 0;

// Gets raw memory from allocateArray and runs the constructor in place, so a list that owns the
// item can destroy and free it. The caller owns it until then.
Item* makeItem(int v)
{
   Item* p = nullptr;
   allocateArray(p, 1);
   new(p) Item(v);
   return p;
}

std::vector<int> forward(const LinkedList<Item>& list)
{
   std::vector<int> values;
   // Steps with list.next(), not e->next, because only the list knows that its last element ends
   // the walk.
   for(Item* e = list.first; e != nullptr; e = list.next(e))
      values.push_back(e->value);
   return values;
}

std::vector<int> backward(const LinkedList<Item>& list)
{
   std::vector<int> values;
   for(Item* e = list.last; e != nullptr; e = list.previous(e))
      values.push_back(e->value);
   return values;
}

} // namespace

TEST(LinkedList, WalksAreDelimitedByTheEnds)
{
   Item a(1), b(2), c(3), stray(99);
   LinkedList<Item> list;
   EXPECT_TRUE(list.isEmpty());
   list.append(&a);
   EXPECT_EQ(list.first, &a);
   EXPECT_EQ(list.last, &a);
   list.append(&b);
   list.append(&c);
   c.next = &stray; // the last element's next link is never read
   a.previous = &stray;
   EXPECT_EQ(forward(list), (std::vector<int>{1, 2, 3}));
   EXPECT_EQ(backward(list), (std::vector<int>{3, 2, 1}));
   EXPECT_EQ(list.next(&c), nullptr);
   EXPECT_EQ(list.previous(&a), nullptr);
}

TEST(LinkedList, RemoveFromEveryPosition)
{
   struct Case
   {
      int removed;
      std::vector<int> rest;
   };
   const Case cases[] = {{0, {2, 3, 4}}, {1, {1, 3, 4}}, {2, {1, 2, 4}}, {3, {1, 2, 3}}};
   for(const Case& c : cases)
   {
      Item items[4] = {Item(1), Item(2), Item(3), Item(4)};
      LinkedList<Item> list;
      for(Item& item : items)
         list.append(&item);
      Item* removed = &items[c.removed];
      // Saved before the removal, to compare with the links afterwards.
      Item* const keptPrevious = removed->previous;
      Item* const keptNext = removed->next;
      list.remove(removed);
      EXPECT_EQ(forward(list), c.rest) << c.removed;
      // The backward walk checks the previous links, which a forward walk would not notice if they
      // were wrong.
      std::vector<int> reversed(c.rest.rbegin(), c.rest.rend());
      EXPECT_EQ(backward(list), reversed) << c.removed;
      EXPECT_EQ(removed->previous, keptPrevious); // own links stay as they were
      EXPECT_EQ(removed->next, keptNext);
   }

   // Removing the last makes its predecessor last without touching its next link.
   Item x(1), y(2);
   LinkedList<Item> list;
   list.append(&x);
   list.append(&y);
   list.remove(&y);
   EXPECT_EQ(list.last, &x);
   // x still points to the removed y, yet the walk stops at x because x is now last.
   EXPECT_EQ(x.next, &y);
   EXPECT_EQ(forward(list), (std::vector<int>{1}));

   list.remove(&x);
   EXPECT_EQ(list.first, nullptr);
   EXPECT_EQ(list.last, nullptr);
   list.append(&y); // usable again as a stack
   EXPECT_EQ(list.first, &y);
}

TEST(LinkedList, StackUseAndOwnership)
{
   Item::alive = 0;
   {
      // true makes the list the owner, so its destructor destroys and frees what it still holds.
      LinkedList<Item> pool(true);
      for(int i = 0; i < 5; ++i)
         pool.append(makeItem(i));
      // Taken from the end: the block released last comes back first.
      Item* top = pool.last;
      // After remove() the list no longer owns the item; appending it again hands it back, so all
      // five are freed at the end.
      pool.remove(top);
      EXPECT_EQ(top->value, 4);
      pool.append(top);
      EXPECT_EQ(pool.last, top);
      EXPECT_EQ(Item::alive, 5);
   } // the owning list frees all its elements
   EXPECT_EQ(Item::alive, 0);

   Item a(1), b(2);
   {
      LinkedList<Item> borrowed(false);
      borrowed.append(&a);
      borrowed.append(&b);
      // Empties the list without destroying anything, so a and b can be appended again.
      borrowed.clear(false);
      EXPECT_TRUE(borrowed.isEmpty());
      EXPECT_EQ(borrowed.last, nullptr);
      borrowed.append(&a);
   } // not owning: the stack items survive
   EXPECT_EQ(Item::alive, 2);

   LinkedList<Item> owner(false);
   owner.append(makeItem(7));
   owner.append(makeItem(8));
   // The argument decides here, not the flag given to the constructor: both items are freed
   // although the list does not own them, and only a and b remain alive.
   owner.clear(true);
   EXPECT_EQ(Item::alive, 2);
   EXPECT_TRUE(owner.isEmpty());
}
