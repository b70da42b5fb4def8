// Identifiers of rows and columns.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "basis/vector_id.h"
#include "foundation/arrays.h"

namespace tarven
{
namespace
{

// Checks that the sign of an identifier's info decides whether it names a row, a column or
// nothing, that converting between row and column ids rewrites info but carries the index over,
// and that ids survive being appended to a growing array. The tests build their ids from
// ItemKey(info, index) pairs.
TEST(VectorId, KindFollowsTheSignOfInfo)
{
   struct Case
   {
      int info;
      VectorId::Kind kind;
      bool valid;
      const char* printed;
   };
   const Case cases[] = {
      {-1, VectorId::ROW_VECTOR, true, "row 5 (-1)"},
      {-7, VectorId::ROW_VECTOR, true, "row 5 (-7)"},
      {0, VectorId::INVALID_VECTOR, false, "Invalid 5 (0)"},
      {1, VectorId::COL_VECTOR, true, "col 5 (1)"},
      {3, VectorId::COL_VECTOR, true, "col 5 (3)"},
   };
   for(const Case& c : cases)
   {
      // The index is 5 throughout, so a change of kind can come only from info. The cases -7 and 3
      // show that its size does not matter to the kind, though it is still printed.
      const VectorId id(ItemKey(c.info, 5));
      EXPECT_EQ(id.kind(), c.kind) << c.info;
      EXPECT_EQ(id.isValid(), c.valid) << c.info;
      EXPECT_EQ(id.isRowId(), c.kind == VectorId::ROW_VECTOR);
      EXPECT_EQ(id.isColId(), c.kind == VectorId::COL_VECTOR);
      std::ostringstream out;
      out << id;
      EXPECT_EQ(out.str(), c.printed);
   }
}

TEST(VectorId, RowAndColumnIdsFixTheirInfoAndKeepTheIndex)
{
   const ColId column(ItemKey(0, 5));
   EXPECT_EQ(column.info, 1);
   EXPECT_EQ(column.index, 5);
   const RowId row(column);
   EXPECT_EQ(row.info, -1);
   EXPECT_EQ(row.index, 5);
   const ColId back(row);
   EXPECT_EQ(back.info, 1);
   EXPECT_EQ(back.index, 5);
   const RowId fromKey(ItemKey(1, 9));
   EXPECT_EQ(fromKey.info, -1);
   EXPECT_EQ(fromKey.index, 9);

   VectorId none;
   EXPECT_EQ(none.info, 0);
   EXPECT_EQ(none.index, -1);
   EXPECT_FALSE(none.isValid());
   VectorId some = row;
   EXPECT_TRUE(some == row);
   some.invalidate();
   EXPECT_FALSE(some.isValid());
   EXPECT_EQ(some.index, -1);
   // An identifier with info 0 is invalid whatever its index.
   EXPECT_FALSE(VectorId(ItemKey(0, 12)).isValid());
}

TEST(VectorId, IdentifiersLiveInGrowArrays)
{
   GrowArray<VectorId> ids;
   // Even k give row ids and odd k column ids, so place 38 must hold a row and 39 a column.
   for(int k = 0; k < 40; ++k)
      ids.append(k % 2 == 0 ? VectorId(RowId(ItemKey(0, k))) : VectorId(ColId(ItemKey(0, k))));
   ASSERT_EQ(ids.size(), 40);
   EXPECT_TRUE(ids[38].isRowId());
   EXPECT_EQ(ids[39].index, 39);
   EXPECT_TRUE(ids[39].isColId());
}

} // namespace
} // namespace tarven
