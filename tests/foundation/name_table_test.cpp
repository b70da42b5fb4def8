#include "foundation/name_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace tarven;

namespace
{

int hashOf(const char* s)
{
   return nameHash(&s);
}

/// Every name is found by its text with its own key and number, the hash
/// table holds exactly the names, and the names agree with `expected`
/// (names in number order).
void checkTable(const NameTable& table, const std::vector<std::string>& expected)
{
   ASSERT_EQ(table.num(), static_cast<int>(expected.size()));
   EXPECT_EQ(table.hash().usedCount(), table.num());
   for(int n = 0; n < table.num(); ++n)
   {
      ASSERT_EQ(std::string(table.name(n)), expected[n]) << "number " << n;
      const ItemKey k = table.key(n);
      EXPECT_TRUE(table.has(expected[n].c_str()));
      EXPECT_TRUE(table.has(k));
      EXPECT_EQ(table.number(expected[n].c_str()), n);
      EXPECT_EQ(table.number(k), n);
      EXPECT_EQ(table.key(expected[n].c_str()), k);
      EXPECT_EQ(std::string(table.name(k)), expected[n]);
   }
}

std::string indexedName(const char* prefix, int i)
{
   return prefix + std::to_string(i);
}

} // namespace

TEST(NameHash, Values)
{
   struct Case
   {
      const char* text;
      int hash;
   };
   const Case cases[] = {
      {"abc", 210326},
      {"", 0},
      {"0", 0},
      {"a", 49},
      // A byte above 127 is a negative signed character: (0 - 1 - 48) mod 2^32, mod 0x0FFFFFFF.
      {"\xff", 268435422},
   };
   for(const Case& c : cases)
      EXPECT_EQ(hashOf(c.text), c.hash) << c.text;

   // Long names stay below 2^28 whatever wrap-around happens on the way.
   const std::string longName(5000, 'z');
   const int h = hashOf(longName.c_str());
   EXPECT_GE(h, 0);
   EXPECT_LT(h, 1 << 28);

   // The formula step by step, on random texts of every byte value but 0.
   std::mt19937 rng(65);
   for(int trial = 0; trial < 2000; ++trial)
   {
      std::string text(1 + rng() % 40, ' ');
      for(char& ch : text)
         ch = static_cast<char>(1 + rng() % 255);
      std::uint32_t expected = 0;
      for(const char ch : text)
      {
         expected = expected * 65u + static_cast<std::uint32_t>(static_cast<signed char>(ch) - 48);
         expected %= 0x0FFFFFFFu;
      }
      EXPECT_EQ(hashOf(text.c_str()), static_cast<int>(expected)) << "trial " << trial;
   }
}

TEST(HashTable, ProbeSteps)
{
   struct Case
   {
      int size;
      int step;
   };
   for(const Case& c : {Case{10000, 3003}, Case{20008, 15015}, Case{100, 21}, Case{8, 3}, Case{7, 6},
                        Case{2, 1}, Case{1, 1}, Case{0, 1}, Case{40024, 15015}})
      EXPECT_EQ((HashTable<const char*, ItemKey>::probeStepFor(c.size)), c.step) << c.size;
}

TEST(NameTable, DefaultConstruction)
{
   NameTable table;
   EXPECT_EQ(table.capacity(), 10000);
   EXPECT_EQ(table.textCapacity(), 80001);
   EXPECT_EQ(table.textUsed(), 0);
   // Two hash slots per name slot keep the table at most half full.
   EXPECT_EQ(table.hash().size(), 20000);
   EXPECT_EQ(table.hash().probeStep(), 3003);
   EXPECT_EQ(table.num(), 0);

   NameTable small(0, 0, 2.0, 2.0);
   EXPECT_EQ(small.capacity(), 8);
   EXPECT_EQ(small.textCapacity(), 65);
   EXPECT_EQ(small.hash().size(), 16);
   EXPECT_EQ(small.hash().probeStep(), 15);

   NameTable explicitText(5, 17, 2.0, 2.0);
   EXPECT_EQ(explicitText.textCapacity(), 17);
}

TEST(NameTable, DuplicatesEmptyNamesAndCase)
{
   NameTable table;
   ItemKey first(-1, -1);
   table.add(first, "x1");
   EXPECT_EQ(first, ItemKey(-1, 0));
   ItemKey second(7, 42);
   table.add(second, "x1");
   EXPECT_EQ(second, ItemKey(7, 42)) << "a duplicate add must not write the key";
   EXPECT_EQ(table.num(), 1);

   table.add("");
   table.add("X1");
   checkTable(table, {"x1", "", "X1"});
   EXPECT_EQ(table.key(1).info, 0);
   EXPECT_EQ(table.number("x2"), -1);
   EXPECT_FALSE(table.has("x2"));
   EXPECT_EQ(table.key("x2").index, -1);
   EXPECT_EQ(table.textUsed(), 3 + 1 + 3);
}

TEST(NameTable, NameCapacityGrowthRebuildsTheHash)
{
   NameTable table;
   std::vector<std::string> expected;
   for(int i = 0; i < 10000; ++i)
   {
      expected.push_back(indexedName("r", i));
      table.add(expected.back().c_str());
   }
   EXPECT_EQ(table.capacity(), 10000);
   expected.push_back("r10000");
   table.add("r10000");
   EXPECT_EQ(table.capacity(), 20008);
   EXPECT_EQ(table.hash().size(), 40016);
   EXPECT_EQ(table.hash().probeStep(), 15015);
   checkTable(table, expected);

   for(int i = 10001; i <= 20008; ++i)
   {
      expected.push_back(indexedName("r", i));
      table.add(expected.back().c_str());
   }
   EXPECT_EQ(table.capacity(), 40024);
   checkTable(table, expected);
}

TEST(NameTable, RemovedSlotsDoNotCountAsRoomForGrowth)
{
   // Growth is judged by the slots handed out: a table whose slots are all
   // handed out grows even when some of them are free, then reuses the free one.
   NameTable table(4, -1, 2.0, 2.0);
   for(const char* s : {"a", "b", "c", "d"})
      table.add(s);
   table.remove("b");
   table.remove("b"); // absent now: nothing
   EXPECT_EQ(table.slotsInUse(), 4);
   ItemKey k(1, -1);
   table.add(k, "e");
   EXPECT_EQ(table.capacity(), 16);
   EXPECT_EQ(table.hash().size(), 32);
   EXPECT_EQ(k.index, 1);
   checkTable(table, {"a", "d", "c", "e"});
}

TEST(NameTable, LongNameGrowsTheTextBlock)
{
   NameTable table;
   const std::string longName(80001, 'n');
   table.add(longName.c_str());
   EXPECT_EQ(table.textCapacity(), 160002 + 80001 + 9);
   EXPECT_EQ(table.textUsed(), 80002);
   table.add("after");
   checkTable(table, {longName, "after"});
}

TEST(NameTable, RemovalPassesReleasedSlotsAndReusesThem)
{
   // Table size 16: "a" (49), "q" (65) and "a0" (3185) share the home slot 1.
   NameTable table(8, -1, 2.0, 2.0);
   ASSERT_EQ(table.hash().size(), 16);
   ASSERT_EQ(hashOf("a") % 16, 1);
   ASSERT_EQ(hashOf("q") % 16, 1);
   ASSERT_EQ(hashOf("a0") % 16, 1);
   table.add("a");
   table.add("q");
   const int slotOfA = table.hash().find("a");
   table.remove("a");
   EXPECT_FALSE(table.has("a"));
   EXPECT_TRUE(table.has("q"));
   EXPECT_EQ(table.number("q"), 0);
   table.add("a0");
   EXPECT_EQ(table.hash().find("a0"), slotOfA);
   checkTable(table, {"q", "a0"});
}

TEST(NameTable, PackingKeepsNamesThatAlreadyLieInPlace)
{
   // The removed name is the last one: the others lie packed already, and the
   // packing only takes back the text behind them.
   NameTable table(8, 19, 2.0, 2.0);
   for(const char* s : {"aaaa", "bbbb", "cccc"})
      table.add(s);
   const char* const first = table.name(0);
   table.remove("cccc");
   table.add("dddd");
   EXPECT_EQ(table.textCapacity(), 19);
   EXPECT_EQ(table.textUsed(), 15);
   EXPECT_EQ(table.name(0), first);
   EXPECT_FALSE(table.has("cccc"));
   checkTable(table, {"aaaa", "bbbb", "dddd"});

   // Without a removal there is nothing to take back: the block grows.
   table.add("eeee");
   EXPECT_EQ(table.textCapacity(), 2 * 19 + 4 + 9);
   checkTable(table, {"aaaa", "bbbb", "dddd", "eeee"});
}

TEST(NameTable, TextIsPackedOnlyWhenAnAddNeedsRoom)
{
   NameTable table(8, 19, 2.0, 2.0);
   for(const char* s : {"aaaa", "bbbb", "cccc"})
      table.add(s);
   EXPECT_EQ(table.textUsed(), 15);
   table.remove("aaaa");
   table.remove("cccc");
   EXPECT_EQ(table.textUsed(), 15);
   // 4 + 15 >= 19: packing leaves "bbbb" alone (5 bytes), then room is found.
   table.add("dddd");
   EXPECT_EQ(table.textCapacity(), 19);
   EXPECT_EQ(table.textUsed(), 10);
   checkTable(table, {"bbbb", "dddd"});

   // A removed name's own text, still in the block, can be added again.
   const char* old = table.name(0);
   table.remove("bbbb");
   table.add("eeeeeeee");
   table.add(old); // would be packed away under us without a copy
   checkTable(table, {"dddd", "eeeeeeee", "bbbb"});
}

TEST(NameTable, RemoveFormsRenumberAsDocumented)
{
   {
      NameTable table;
      for(const char* s : {"n0", "n1", "n2"})
         table.add(s);
      const int nums[] = {0, 0};
      table.remove(nums, 2);
      checkTable(table, {"n1"});
   }
   {
      NameTable table;
      for(const char* s : {"n0", "n1", "n2", "n3", "n4"})
         table.add(s);
      const int nums[] = {-1, 9, 3};
      table.remove(nums, 3);
      checkTable(table, {"n0", "n1", "n2", "n4"});
   }
   {
      NameTable table;
      for(const char* s : {"n0", "n1", "n2", "n3", "n4"})
         table.add(s);
      const ItemKey k1 = table.key(1);
      table.remove(k1);
      checkTable(table, {"n0", "n4", "n2", "n3"});
      // A key of a removed name, and keys never handed out, are skipped.
      const ItemKey keys[] = {k1, ItemKey(0, -3), ItemKey(0, 1000), table.key(0)};
      table.remove(keys, 4);
      checkTable(table, {"n3", "n4", "n2"});
   }
   {
      NameTable table;
      for(const char* s : {"p0", "p1", "p2", "p3", "p4", "p5"})
         table.add(s);
      int perm[] = {0, -1, 0, -1, -1, 0};
      table.remove(perm);
      EXPECT_EQ(std::vector<int>(perm, perm + 6), std::vector<int>({0, -1, 1, -1, -1, 2}));
      checkTable(table, {"p0", "p2", "p5"});
      EXPECT_FALSE(table.has("p1"));
      EXPECT_FALSE(table.has("p4"));
      table.add("p1");
      checkTable(table, {"p0", "p2", "p5", "p1"});
   }
}

TEST(NameTable, HasKeyIsFalseOutsideTheHandedOutSlots)
{
   NameTable table(8, -1, 2.0, 2.0);
   for(const char* s : {"a", "b", "c"})
      table.add(s);
   const ItemKey removed = table.key(1);
   table.remove(removed);
   EXPECT_TRUE(table.has(table.key(0)));
   EXPECT_FALSE(table.has(removed));
   for(int index : {-1, -2, -1000000, 3, 7, 8, 9, 1 << 30})
   {
      EXPECT_FALSE(table.has(ItemKey(0, index))) << index;
      EXPECT_EQ(table.number(ItemKey(0, index)), -1) << index;
   }
   // A key that was removed and is beyond the slots in use after trimming.
   const ItemKey top = table.key(1);
   table.remove(top);
   EXPECT_FALSE(table.has(top));
}

TEST(NameTable, ClearKeepsCapacities)
{
   NameTable table;
   for(int i = 0; i < 500; ++i)
      table.add(indexedName("c", i).c_str());
   table.clear();
   EXPECT_EQ(table.num(), 0);
   EXPECT_EQ(table.textUsed(), 0);
   EXPECT_FALSE(table.has("c0"));
   std::vector<std::string> expected;
   for(int i = 0; i < 10000; ++i)
   {
      expected.push_back(indexedName("k", i));
      table.add(expected.back().c_str());
   }
   EXPECT_EQ(table.capacity(), 10000);
   EXPECT_EQ(table.textCapacity(), 80001);
   EXPECT_EQ(table.hash().size(), 20000);
   checkTable(table, expected);
}

TEST(NameTable, AddingOtherTables)
{
   NameTable a;
   NameTable b;
   for(const char* s : {"x", "y"})
      a.add(s);
   for(const char* s : {"y", "z", "w"})
      b.add(s);
   ItemKey keys[3] = {ItemKey(5, 50), ItemKey(1, -1), ItemKey(-1, -1)};
   a.add(keys, b);
   EXPECT_EQ(keys[0], ItemKey(5, 50)) << "the key of a present name stays untouched";
   EXPECT_EQ(keys[1], ItemKey(1, 2));
   EXPECT_EQ(keys[2], ItemKey(-1, 3));
   checkTable(a, {"x", "y", "z", "w"});
   EXPECT_EQ(a.key(3).info, -1);

   NameTable c;
   c.add("w");
   c.add(a);
   checkTable(c, {"w", "x", "y", "z"});
}

TEST(NameTable, CapacityAndTextCapacityChangesKeepLookups)
{
   NameTable table(8, -1, 2.0, 2.0);
   std::vector<std::string> expected;
   for(int i = 0; i < 6; ++i)
   {
      expected.push_back(indexedName("v", i));
      table.add(expected.back().c_str());
   }
   table.setCapacity(100);
   EXPECT_EQ(table.capacity(), 100);
   EXPECT_EQ(table.hash().size(), 200);
   EXPECT_EQ(table.hash().probeStep(), 21);
   checkTable(table, expected);
   table.setCapacity(2);
   EXPECT_EQ(table.capacity(), 6);
   checkTable(table, expected);
   table.setTextCapacity(100000);
   EXPECT_EQ(table.textCapacity(), 100000);
   checkTable(table, expected);
   table.setTextCapacity(1);
   EXPECT_EQ(table.textCapacity(), table.textUsed());
   checkTable(table, expected);
   table.add("more");
   expected.push_back("more");
   checkTable(table, expected);
}

TEST(NameTable, Printing)
{
   NameTable table;
   ItemKey k(-1, -1);
   table.add(k, "row1");
   table.add("c2");
   std::ostringstream out;
   out << table;
   EXPECT_EQ(out.str(), "0 -1.0= row1\n1 0.1= c2\n");
}

TEST(NameTable, RandomOperationsAgreeWithAReferenceModel)
{
   std::mt19937 rng(2024);
   NameTable table(0, 0, 1.5, 1.3); // small capacities: growth, packing and rehashes happen often
   std::vector<std::string> expected;
   for(int step = 0; step < 3000; ++step)
   {
      const int action = static_cast<int>(rng() % 10);
      const std::string candidate = indexedName(rng() % 2 ? "a" : "Bb", static_cast<int>(rng() % 400));
      if(action < 6)
      {
         const bool present = table.has(candidate.c_str());
         table.add(candidate.c_str());
         if(!present)
            expected.push_back(candidate);
      }
      else if(action < 8)
      {
         const int n = table.number(candidate.c_str());
         table.remove(candidate.c_str());
         if(n >= 0)
         {
            expected[n] = expected.back();
            expected.pop_back();
         }
      }
      else if(action < 9 && !expected.empty())
      {
         std::vector<int> perm(expected.size());
         std::vector<std::string> kept;
         for(std::size_t n = 0; n < expected.size(); ++n)
         {
            perm[n] = (rng() % 5 == 0) ? -1 : 0;
            if(perm[n] >= 0)
               kept.push_back(expected[n]);
         }
         table.remove(perm.data());
         expected = kept;
      }
      else if(!expected.empty())
      {
         const int n = static_cast<int>(rng() % expected.size());
         table.remove(table.key(n));
         expected[n] = expected.back();
         expected.pop_back();
      }
      if(step % 25 == 0)
         checkTable(table, expected);
   }
   checkTable(table, expected);
}

TEST(NameTable, GrowthAndChurnKeepNumbersLookupsAndALowLoad)
{
   // Many adds, then rounds that remove a share of the names and add new
   // ones: the numbers follow the documented renumbering, every name is
   // found, and the hash table stays at most half used, with used and
   // released slots together at most three quarters of it.
   struct Case
   {
      int capacity;
      int memMax;
      double keyGrowth;
      double textGrowth;
      const char* prefix;
      int names;
      int rounds;
      int removePercent;
   };
   const Case cases[] = {
      {10000, -1, 2.0, 2.0, "C", 45000, 2, 10},   // the readers' tables, past three growths
      {8, 0, 2.0, 2.0, "x", 3000, 8, 40},        // from the smallest table
      {100, 5000, 1.2, 1.5, "row_", 2000, 12, 50}, // slow growth, text packed often
      {50, -1, 2.0, 2.0, "", 1000, 30, 90},      // bare numbers, nine in ten replaced each round
   };
   std::mt19937 rng(19);
   for(const Case& c : cases)
   {
      NameTable table(c.capacity, c.memMax, c.keyGrowth, c.textGrowth);
      std::vector<std::string> expected;
      int next = 0;
      const auto loadIsLow = [&]() {
         const auto& hash = table.hash();
         return 2 * hash.usedCount() <= hash.size()
                && hash.usedCount() + hash.releasedCount() <= 0.75 * hash.size();
      };
      const auto addNew = [&]() {
         expected.push_back(c.prefix + std::to_string(next++));
         table.add(expected.back().c_str());
         ASSERT_TRUE(loadIsLow()) << c.prefix << " after " << expected.size() << " names";
      };
      for(int i = 0; i < c.names; ++i)
         addNew();
      checkTable(table, expected);
      for(int round = 0; round < c.rounds; ++round)
      {
         const int removals = static_cast<int>(expected.size()) * c.removePercent / 100;
         for(int r = 0; r < removals; ++r)
         {
            const int n = static_cast<int>(rng() % expected.size());
            if(r % 2 == 0)
               table.remove(expected[n].c_str());
            else
               table.remove(table.key(n));
            expected[n] = expected.back();
            expected.pop_back();
         }
         for(int r = 0; r < removals; ++r)
            addNew();
         checkTable(table, expected);
         for(int gone = next - 1; gone >= 0 && gone > next - 50; --gone)
         {
            const std::string name = c.prefix + std::to_string(gone);
            const bool kept = std::find(expected.begin(), expected.end(), name) != expected.end();
            EXPECT_EQ(table.has(name.c_str()), kept) << name;
         }
      }
   }
}
