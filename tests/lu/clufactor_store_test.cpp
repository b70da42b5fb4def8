// The storage rules of the LU core: relocation, compaction and growth of the
// U stores and of the L store, on hand-laid stores.

#include <gtest/gtest.h>

#include <climits>
#include <sstream>

#include "foundation/alloc.h"
#include "foundation/messages.h"
#include "lu/clufactor.h"

using namespace tarven;

namespace
{

/// A core with n rows and columns whose stores are laid out by hand.
class Stores : public CLUFactor
{
public:
   // Start, length and capacity arrays get n + 1 entries because index n belongs to the ring
   // sentinel, which can inherit places from the first row or column. The constructor links
   // neither ring, so layRows or layColumns has to run before anything is relocated.
   Stores(int n, int rowPlaces, int columnPlaces)
   {
      dimension = n;
      allocateArray(uRowNodes, n);
      allocateArray(uRowStart, n + 1);
      allocateArray(uRowLength, n + 1);
      allocateArray(uRowCapacity, n + 1);
      allocateArray(uRowValues, rowPlaces);
      allocateArray(uRowIndices, rowPlaces);
      uRowStoreSize = rowPlaces;
      allocateArray(uColumnNodes, n);
      allocateArray(uColumnStart, n + 1);
      allocateArray(uColumnLength, n + 1);
      allocateArray(uColumnCapacity, n + 1);
      allocateArray(uColumnValues, columnPlaces);
      allocateArray(uColumnIndices, columnPlaces);
      uColumnStoreSize = columnPlaces;
      // The start array needs one entry more than there are vectors, for the end of the last one.
      // With room for 3, two vectors fit and the third append has to grow it.
      lVectorCapacity = 3;
      allocateArray(lVectorStart, lVectorCapacity);
      allocateArray(lVectorRow, lVectorCapacity);
      lVectorStart[0] = 0;
      lStoreSize = 10;
      allocateArray(lValues, lStoreSize);
      allocateArray(lIndices, lStoreSize);
      for(int i = 0; i <= n; ++i)
      {
         uRowStart[i] = uRowLength[i] = uRowCapacity[i] = 0;
         uColumnStart[i] = uColumnLength[i] = uColumnCapacity[i] = 0;
      }
   }

   ~Stores()
   {
      freeArray(uRowNodes);
      freeArray(uRowStart);
      freeArray(uRowLength);
      freeArray(uRowCapacity);
      freeArray(uRowValues);
      freeArray(uRowIndices);
      freeArray(uColumnNodes);
      freeArray(uColumnStart);
      freeArray(uColumnLength);
      freeArray(uColumnCapacity);
      freeArray(uColumnValues);
      freeArray(uColumnIndices);
      freeArray(lVectorStart);
      freeArray(lVectorRow);
      freeArray(lValues);
      freeArray(lIndices);
   }

   /// Rows in `order`, each with its length and capacity, laid out one after
   /// the other from place `first`; entry k of row r holds (column k, r + k/10).
   void layRows(const std::vector<int>& order, const std::vector<int>& lengths,
                const std::vector<int>& capacities, int first = 0)
   {
      ring::makeEmpty(uRowRing);
      uRowRing.index = dimension;
      int place = first;
      for(size_t k = 0; k < order.size(); ++k)
      {
         const int r = order[k];
         uRowStart[r] = place;
         uRowLength[r] = lengths[k];
         uRowCapacity[r] = capacities[k];
         for(int e = 0; e < lengths[k]; ++e)
         {
            uRowIndices[place + e] = e;
            uRowValues[place + e] = r + e / 10.0;
         }
         // The next row begins after the reserved places, not after the used ones. Lengths 2, 3, 1
         // with capacities 2, 4, 2 give starts 0, 2, 6 and a used total of 8.
         place += capacities[k];
         uRowNodes[r].index = r;
         // Inserting before the sentinel appends at the tail, so the ring runs in the same order
         // as the places in the store. Relocation and compaction are checked against this order.
         ring::insertBefore(&uRowRing, &uRowNodes[r]);
      }
      uRowStoreUsed = place;
   }

   // Works like layRows, but always from place 0, and the index also names its column: entry 3 of
   // column 2 is (23, 2.3). These indices are labels for recognizing moved entries and may exceed
   // the dimension.
   void layColumns(const std::vector<int>& order, const std::vector<int>& lengths,
                   const std::vector<int>& capacities)
   {
      ring::makeEmpty(uColumnRing);
      uColumnRing.index = dimension;
      int place = 0;
      for(size_t k = 0; k < order.size(); ++k)
      {
         const int c = order[k];
         uColumnStart[c] = place;
         uColumnLength[c] = lengths[k];
         uColumnCapacity[c] = capacities[k];
         for(int e = 0; e < lengths[k]; ++e)
         {
            uColumnIndices[place + e] = 10 * c + e;
            uColumnValues[place + e] = c + e / 10.0;
         }
         place += capacities[k];
         uColumnNodes[c].index = c;
         ring::insertBefore(&uColumnRing, &uColumnNodes[c]);
      }
      uColumnStoreUsed = place;
   }

   std::vector<int> rowRingOrder() const
   {
      std::vector<int> order;
      for(const StoreRingNode* node = uRowRing.next; node != &uRowRing; node = node->next)
         order.push_back(node->index);
      return order;
   }

   // Entries are read from the row's current start, so the check holds wherever the row was moved.
   // A wrong length ends the helper before any entry is read, but the calling test goes on.
   void expectRowIntact(int r, int length) const
   {
      ASSERT_EQ(uRowLength[r], length);
      for(int e = 0; e < length; ++e)
      {
         EXPECT_EQ(uRowIndices[uRowStart[r] + e], e) << "row " << r;
         EXPECT_EQ(uRowValues[uRowStart[r] + e], r + e / 10.0) << "row " << r;
      }
   }
};

TEST(UStores, RelocatingTheLastRowOnlyExtendsItsReservation)
{
   Stores s(3, 40, 10);
   s.layRows({2, 0, 1}, {2, 3, 1}, {2, 4, 2});
   // Row 1 is last and starts at 6, so it can widen in place: its start stays and the used total
   // becomes 6 + 7 = 13.
   s.relocateRow(1, 7);
   EXPECT_EQ(s.uRowStart[1], 6);
   EXPECT_EQ(s.uRowCapacity[1], 7);
   EXPECT_EQ(s.uRowStoreUsed, 13);
   EXPECT_EQ(s.rowRingOrder(), (std::vector<int>{2, 0, 1}));
   s.expectRowIntact(1, 1);
}

TEST(UStores, RelocatingAnotherRowMovesItBehindTheLast)
{
   struct Case
   {
      int moved;
      int heir; // the row (or sentinel) that takes over the old places
      std::vector<int> order;
   };
   // The used total is 8, so the moved row restarts there and use ends at 8 + 9 = 17. Row 0 leaves
   // its 4 places to row 2, its predecessor in the ring; row 2 is first, so its 2 places go to the
   // sentinel, index 3.
   for(const Case& c : {Case{0, 2, {2, 1, 0}}, Case{2, 3, {0, 1, 2}}})
   {
      Stores s(3, 40, 10);
      s.layRows({2, 0, 1}, {2, 3, 1}, {2, 4, 2});
      const int heirCapacity = s.uRowCapacity[c.heir];
      const int movedCapacity = s.uRowCapacity[c.moved];
      const int length = s.uRowLength[c.moved];
      s.relocateRow(c.moved, 9);
      EXPECT_EQ(s.uRowStart[c.moved], 8);
      EXPECT_EQ(s.uRowCapacity[c.moved], 9);
      EXPECT_EQ(s.uRowStoreUsed, 17);
      EXPECT_EQ(s.uRowCapacity[c.heir], heirCapacity + movedCapacity);
      EXPECT_EQ(s.rowRingOrder(), c.order);
      s.expectRowIntact(c.moved, length);
   }
}

TEST(UStores, ShortStoreIsCompactedBeforeItGrows)
{
   // Gaps of 10 places behind every row; the store has no free room at the
   // end, but compaction frees enough (used 6, 6 x 5 + 4 = 34 <= 40).
   Stores s(3, 40, 10);
   // The reservations fill the store: 12 + 14 + 14 = 40. Compaction puts rows 2, 0 and 1 at 0, 2
   // and 5, and row 0 then moves to 6, behind row 1.
   s.layRows({2, 0, 1}, {2, 3, 1}, {12, 14, 14});
   s.relocateRow(0, 4);
   EXPECT_EQ(s.uRowStoreSize, 40) << "no growth after a sufficient compaction";
   EXPECT_EQ(s.rowRingOrder(), (std::vector<int>{2, 1, 0}));
   EXPECT_EQ(s.uRowStart[2], 0);
   EXPECT_EQ(s.uRowCapacity[2], 2 + 3) << "row 2, before row 0 in the ring, inherits its places";
   EXPECT_EQ(s.uRowStart[1], 5);
   EXPECT_EQ(s.uRowCapacity[1], 1);
   EXPECT_EQ(s.uRowStart[0], 6);
   EXPECT_EQ(s.uRowStoreUsed, 10);
   for(int r = 0; r < 3; ++r)
      s.expectRowIntact(r, s.uRowLength[r]);

   // A store still too small after compaction grows to places + 2 x used.
   Stores t(3, 12, 10);
   t.layRows({2, 0, 1}, {2, 3, 1}, {4, 4, 4});
   t.relocateRow(2, 5);
   // Compaction leaves 6 places used, so 6 + 5 = 11 would fit into the 12 there are, yet the store
   // still grows to 17. The condition for growing therefore asks for more than the bare need.
   EXPECT_EQ(t.uRowStoreSize, 5 + 2 * 6);
   EXPECT_EQ(t.uRowStart[2], 6);
   EXPECT_EQ(t.uRowStoreUsed, 11);
   EXPECT_EQ(t.uRowCapacity[3], 2) << "the first row's places go to the sentinel";
   EXPECT_EQ(t.rowRingOrder(), (std::vector<int>{0, 1, 2}));
   for(int r = 0; r < 3; ++r)
      t.expectRowIntact(r, t.uRowLength[r]);
}

TEST(UStores, ColumnStoreWithValuesGrowsByItsFactor)
{
   Stores s(3, 10, 12);
   s.layColumns({0, 1, 2}, {3, 2, 4}, {4, 4, 4});
   s.relocateColumnWithValues(0, 6);
   // Compacted: used 9; 9 x 5 + 6 = 51 > 12, so the size is trunc(51).
   EXPECT_EQ(s.uColumnStoreSize, 51);
   // Column 0 was first, so its 3 compacted places go to the sentinel and its entries move to the
   // end of use, 9.
   EXPECT_EQ(s.uColumnStart[0], 9);
   EXPECT_EQ(s.uColumnStart[1], 3);
   EXPECT_EQ(s.uColumnStart[2], 5);
   EXPECT_EQ(s.uColumnCapacity[3], 3);
   for(int c = 0; c < 3; ++c)
      for(int e = 0; e < s.uColumnLength[c]; ++e)
      {
         EXPECT_EQ(s.uColumnIndices[s.uColumnStart[c] + e], 10 * c + e);
         EXPECT_EQ(s.uColumnValues[s.uColumnStart[c] + e], c + e / 10.0);
      }

   // The same layout and request through relocateColumn give 24 places instead of 51.
   Stores t(3, 10, 12);
   t.layColumns({0, 1, 2}, {3, 2, 4}, {4, 4, 4});
   t.relocateColumn(0, 6);
   EXPECT_EQ(t.uColumnStoreSize, 6 + 2 * 9) << "during the elimination: places + 2 x used";
}

TEST(UStores, CompactionKeepsRingOrderAndCutsEveryReservation)
{
   Stores s(4, 60, 10);
   s.layRows({3, 1, 0, 2}, {1, 0, 4, 2}, {5, 3, 9, 7}, 0);
   // A nonzero sentinel capacity is planted here to show that compaction clears it as well. The
   // rows end at starts 0, 1, 1 and 5: row 1 is empty and shares its start with row 0.
   s.uRowCapacity[4] = 6;
   s.compactRows();
   EXPECT_EQ(s.rowRingOrder(), (std::vector<int>{3, 1, 0, 2}));
   int place = 0;
   for(int r : {3, 1, 0, 2})
   {
      EXPECT_EQ(s.uRowStart[r], place);
      EXPECT_EQ(s.uRowCapacity[r], s.uRowLength[r]);
      s.expectRowIntact(r, s.uRowLength[r]);
      place += s.uRowLength[r];
   }
   EXPECT_EQ(s.uRowStoreUsed, 7);
   EXPECT_EQ(s.uRowCapacity[4], 0);
}

TEST(LStore, AppendGrowsVectorArraysByOneHundredAndTheStoreByAFifth)
{
   Stores s(2, 10, 10);
   EXPECT_EQ(s.appendLVector(4, 1), 0);
   EXPECT_EQ(s.lVectorCapacity, 3);
   // lVectorCount + 1 = 2 < 3: no growth; the next one reaches the capacity.
   EXPECT_EQ(s.appendLVector(0, 0), 4) << "an empty vector";
   EXPECT_EQ(s.lVectorStart[2], 4);
   EXPECT_EQ(s.lVectorCapacity, 3);
   // The empty vector took no places, so this one starts at 4 too. It needs 4 + 8 = 12 places of
   // 10, and the store grows to 2 + 12 = 14.
   EXPECT_EQ(s.appendLVector(8, 1), 4);
   EXPECT_EQ(s.lVectorCapacity, 103);
   EXPECT_EQ(s.lStoreSize, static_cast<int>(0.2 * 10 + 12));
   EXPECT_EQ(s.lVectorCount, 3);
   EXPECT_EQ(s.lVectorRow[2], 1);
   EXPECT_EQ(s.lVectorStart[3], 12);
}

TEST(LStore, SizesBeyondTheIndexRangeAreRefused)
{
   std::ostringstream err;
   // The message stream is shared while err is local to this test, so the old target has to be put
   // back before err goes out of scope. The checks are all EXPECTs, which do not leave the test
   // early.
   std::ostream* saved = messageStream.streams[LEVEL_ERROR];
   messageStream.routeLevel(LEVEL_ERROR, err);
   EXPECT_EQ(storeSizeFor(3e10, 100), INT_MAX) << "a wish beyond the range is cut";
   EXPECT_EQ(storeSizeFor(50.0, 80), 80) << "never below the need";
   // The cast comes before the addition because INT_MAX + 1 would overflow in int.
   EXPECT_THROW(storeSizeFor(5e9, static_cast<std::int64_t>(INT_MAX) + 1), TvnMemoryException);
   EXPECT_NE(err.str().find("ECLUFA01"), std::string::npos);
   messageStream.streams[LEVEL_ERROR] = saved;
}

} // namespace
