// Single rows and columns, and the row and column sets of an LP.

#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/rational.h"
#include "lp/lpcol.h"
#include "lp/lpcolset.h"
#include "lp/lprow.h"
#include "lp/lprowset.h"
#include "tests/lp/lp_test_support.h"

namespace tarven
{
namespace
{

using lptest::pairsOf;
using lptest::sparse;

// The fixture holds no state. The typed suite runs each TYPED_TEST body once with R = double and
// once with R = Rational, so expected values are wrapped in R(...) to compare in the number type
// under test.
template <class R>
class LPSetTest : public ::testing::Test
{
};
using NumberTypes = ::testing::Types<double, Rational>;
TYPED_TEST_SUITE(LPSetTest, NumberTypes);

TYPED_TEST(LPSetTest, DefaultRecordsAndTheirAppend)
{
   using R = TypeParam;
   // A default row reads 0 <= (nothing) <= infinity. Its vector already has room for 2 nonzeros,
   // though its size is 0.
   const LPRowRecord<R> row;
   EXPECT_EQ(row.leftSide(), R(0));
   EXPECT_EQ(row.rightSide(), R(infinity));
   EXPECT_EQ(row.rowVector().size(), 0);
   EXPECT_EQ(row.rowVector().capacity(), 2);

   // The constructor argument only sets how many nonzeros the column has room for; bounds and
   // objective keep their defaults.
   const LPColRecord<R> column(5);
   EXPECT_EQ(column.lowerBound(), R(0));
   EXPECT_EQ(column.upperBound(), R(infinity));
   EXPECT_EQ(column.objective(), R(0));
   EXPECT_EQ(column.columnVector().capacity(), 5);

   LPRowSetBase<R> rows;
   rows.appendRecord(row);
   ASSERT_EQ(rows.num(), 1);
   EXPECT_EQ(rows.leftSide(0), R(0));
   EXPECT_EQ(rows.rightSide(0), R(infinity));
   EXPECT_EQ(rows.vector(0).size(), 0);

   LPColSetBase<R> columns;
   columns.appendRecord(column);
   ASSERT_EQ(columns.num(), 1);
   EXPECT_EQ(columns.lowerBound(0), R(0));
   EXPECT_EQ(columns.upperBound(0), R(infinity));
   EXPECT_EQ(columns.storedObjective(0), R(0));
}

// Builds rows whose contents reveal their original number: row i has sides i and 100 + i and
// nonzeros in columns i and i + 1. Row 2, for example, is 2 <= 12 x2 + 22 x3 <= 102. Tests that
// move or copy rows can therefore tell which row ended up where.
template <class R>
LPRowSetBase<R> fiveRows()
{
   LPRowSetBase<R> rows;
   for(int i = 0; i < 5; ++i)
      rows.appendValues(R(i), sparse<R>({{i, 10.0 + i}, {i + 1, 20.0 + i}}), R(100 + i));
   return rows;
}

TYPED_TEST(LPSetTest, EraseAtMovesTheLastRowIntoTheHole)
{
   using R = TypeParam;
   LPRowSetBase<R> rows;
   for(int i = 0; i < 3; ++i)
      rows.appendValues(R(i), sparse<R>({{i, 1.0 + i}}), R(10 + i));
   // Keys are taken before the erase because they must keep naming the same row while its number
   // changes.
   const ItemKey keyOfRow2 = rows.key(2);
   const ItemKey keyOfRow1 = rows.key(1);

   // Rows 0, 1, 2 become 2, 1: the last row fills the hole, and row 1 stays where it was. The
   // sides, the nonzeros and the key lookup must all follow the same move.
   rows.eraseAt(0);
   ASSERT_EQ(rows.num(), 2);
   EXPECT_EQ(rows.leftSide(0), R(2));
   EXPECT_EQ(rows.rightSide(0), R(12));
   EXPECT_EQ(pairsOf(rows.vector(0)), (std::vector<std::pair<int, double>>{{2, 3.0}}));
   EXPECT_EQ(rows.leftSide(1), R(1));
   EXPECT_EQ(pairsOf(rows.vector(1)), (std::vector<std::pair<int, double>>{{1, 2.0}}));
   EXPECT_EQ(rows.number(keyOfRow2), 0);
   EXPECT_EQ(rows.number(keyOfRow1), 1);
   EXPECT_EQ(rows.leftSideVector().dim(), 2);
   EXPECT_EQ(rows.rightSideVector().dim(), 2);

   // Erasing the last member moves nothing.
   rows.eraseAt(1);
   ASSERT_EQ(rows.num(), 1);
   EXPECT_EQ(rows.leftSide(0), R(2));
   EXPECT_EQ(rows.number(keyOfRow2), 0);
}

TYPED_TEST(LPSetTest, EraseFlaggedKeepsOrderAndRenumbers)
{
   using R = TypeParam;
   LPRowSetBase<R> rows = fiveRows<R>();
   // The array is both input and output. A negative entry marks a row to erase; on return each
   // survivor's entry is its new number and the erased ones are still -1.
   int perm[5] = {0, -1, 0, -1, 0};
   rows.eraseFlagged(perm);
   EXPECT_EQ(std::vector<int>(perm, perm + 5), (std::vector<int>{0, -1, 1, -1, 2}));
   ASSERT_EQ(rows.num(), 3);
   // Maps new numbers back to old ones. Survivors close ranks in their old order here, whereas
   // eraseAt would have pulled the last row forward.
   const int oldNumber[3] = {0, 2, 4};
   for(int i = 0; i < 3; ++i)
   {
      const int old = oldNumber[i];
      EXPECT_EQ(rows.leftSide(i), R(old));
      EXPECT_EQ(rows.rightSide(i), R(100 + old));
      EXPECT_EQ(pairsOf(rows.vector(i)),
                (std::vector<std::pair<int, double>>{{old, 10.0 + old}, {old + 1, 20.0 + old}}));
   }
   EXPECT_EQ(rows.leftSideVector().dim(), 3);
}

TYPED_TEST(LPSetTest, ColumnSetKeepsBoundsAndObjectiveWithTheirColumns)
{
   using R = TypeParam;
   // Column j gets objective j, lower bound -j, upper bound 10 * j and a single 1 in row j. The
   // arguments come in the order objective, lower, vector, upper, so a mix-up between the three
   // side vectors shows as a wrong value.
   LPColSetBase<R> columns;
   for(int j = 0; j < 4; ++j)
      columns.appendValues(R(j), R(-j), sparse<R>({{j, 1.0}}), R(10 * j));
   columns.eraseAt(1);  // column 3 becomes column 1
   ASSERT_EQ(columns.num(), 3);
   EXPECT_EQ(columns.storedObjective(1), R(3));
   EXPECT_EQ(columns.lowerBound(1), R(-3));
   EXPECT_EQ(columns.upperBound(1), R(30));
   EXPECT_EQ(columns.vector(1).index(0), 3);

   // After the eraseAt the order is old columns 0, 3, 2. Flagging the first leaves 3 and 2 as
   // columns 0 and 1, hence the objectives 3 and 2 below.
   int perm[3] = {-1, 0, 0};
   columns.eraseFlagged(perm);
   EXPECT_EQ(std::vector<int>(perm, perm + 3), (std::vector<int>{-1, 0, 1}));
   ASSERT_EQ(columns.num(), 2);
   EXPECT_EQ(columns.storedObjective(0), R(3));
   EXPECT_EQ(columns.storedObjective(1), R(2));
   EXPECT_EQ(columns.upperBoundVector().dim(), 2);
   EXPECT_EQ(columns.storedObjectiveVector().dim(), 2);

   ItemKey key;
   // The key is filled in by the call. An empty column still takes a number of its own, here 2,
   // right after the two survivors.
   columns.appendValuesGetKey(key, R(7), R(1), sparse<R>({}), R(2));
   EXPECT_EQ(columns.number(key), 2);
   EXPECT_EQ(columns.storedObjective(2), R(7));
}

TYPED_TEST(LPSetTest, AppendSetTakesEveryMemberInOrder)
{
   using R = TypeParam;
   LPRowSetBase<R> rows;
   rows.appendValues(R(-1), sparse<R>({{0, 1.0}}), R(1));
   const LPRowSetBase<R> more = fiveRows<R>();
   // The set already holds one row, so row k of the appended set lands at number 1 + k and the
   // existing row keeps number 0.
   rows.appendSet(more);
   ASSERT_EQ(rows.num(), 6);
   for(int k = 0; k < 5; ++k)
   {
      EXPECT_EQ(rows.leftSide(1 + k), R(k));
      EXPECT_EQ(rows.rightSide(1 + k), R(100 + k));
      EXPECT_EQ(pairsOf(rows.vector(1 + k)), pairsOf(more.vector(k)));
   }
   EXPECT_EQ(rows.leftSide(0), R(-1));
   EXPECT_EQ(rows.rightSideVector().dim(), 6);
}

TEST(LPRowSet, ClearAllKeepsAtMostTenThousandNonzerosOfStore)
{
   struct Case
   {
      int storeCapacity;
      int expectedAfterClear;
   };
   // A store of 50000 is above the limit and shrinks to 10000; one of 64 is below it and must stay
   // as it is, neither shrunk nor raised to the limit.
   for(const Case& c : {Case{50000, 10000}, Case{64, 64}})
   {
      LPRowSetBase<double> rows(8, c.storeCapacity);
      ASSERT_EQ(rows.storeCapacity(), c.storeCapacity);
      // Five rows of two nonzeros need 10 places, which fit in both capacities, so the clearing
      // alone accounts for the final capacity.
      for(int i = 0; i < 5; ++i)
         rows.appendValues(1.0, sparse<double>({{0, 1.0}, {1, 2.0}}), 2.0);
      rows.clearAll();
      EXPECT_EQ(rows.storeCapacity(), c.expectedAfterClear);
      EXPECT_EQ(rows.storeSize(), 0);
      EXPECT_EQ(rows.num(), 0);
      EXPECT_EQ(rows.leftSideVector().dim(), 0);
      EXPECT_EQ(rows.rightSideVector().dim(), 0);
   }
}

TYPED_TEST(LPSetTest, RowKindFollowsTheSides)
{
   using R = TypeParam;
   struct Case
   {
      double lhs;
      double rhs;
      RowKind kind;
   };
   // Sides at or beyond the infinity count as infinite, so -2e100 acts like -infinity and 3e100
   // like infinity. A row with both sides infinite is reported as ROW_AT_LEAST.
   const Case cases[] = {
      {-infinity, infinity, ROW_AT_LEAST}, {-infinity, 5, ROW_AT_MOST}, {3, 3, ROW_EQUALITY},
      {1, 2, ROW_RANGED},                  {1, infinity, ROW_AT_LEAST}, {-2e100, 7, ROW_AT_MOST},
      {1, 3e100, ROW_AT_LEAST},
   };
   LPRowSetBase<R> rows;
   for(const Case& c : cases)
      rows.appendValues(R(c.lhs), sparse<R>({}), R(c.rhs));
   // Rows were appended in the order of the table, so row number and case index agree.
   for(int i = 0; i < rows.num(); ++i)
      EXPECT_EQ(rows.rowKind(i), cases[i].kind) << "sides " << cases[i].lhs << ", " << cases[i].rhs;
}

TEST(LPRowSet, RationalRowKindComparesExactlyWithTheInfinity)
{
   // A Rational just below 1e100 is a finite side.
   LPRowSetBase<Rational> rows;
   // In double arithmetic 1e100 - 1 rounds back to 1e100, and the row would count as ROW_AT_LEAST.
   // The subtraction is done in Rational to keep the difference.
   rows.appendValues(Rational(1), sparse<Rational>({}), Rational(1e100) - Rational(1));
   EXPECT_EQ(rows.rowKind(0), ROW_RANGED);
}

TEST(LPRowSet, ConversionToRationalIsExactAndBackIsTheSame)
{
   LPRowSetBase<double> rows;
   // 0.1 and 1/3 have no exact binary form, so they show whether the conversion takes the double's
   // own value or a rounded fraction. The entries are given with column 3 before column 0, and the
   // index check below expects that order to be kept.
   rows.appendValues(0.1, sparse<double>({{3, 1.0 / 3.0}, {0, -2.5}}), 1e-20);
   rows.appendValues(-infinity, sparse<double>({}), 7.0);

   LPRowSetBase<Rational> exact(rows);
   ASSERT_EQ(exact.num(), 2);
   EXPECT_EQ(exact.leftSide(0), Rational(0.1));
   EXPECT_NE(exact.leftSide(0), Rational(1) / Rational(10));
   EXPECT_EQ(exact.vector(0).value(0), Rational(1.0 / 3.0));
   EXPECT_EQ(exact.vector(0).index(0), 3);
   EXPECT_EQ(exact.rightSide(1), Rational(7));

   // Every Rational here came from a double, so converting back must restore it bit for bit,
   // including the tiny 1e-20 and the infinite side.
   LPRowSetBase<double> back;
   back = exact;
   ASSERT_EQ(back.num(), 2);
   EXPECT_EQ(back.leftSide(0), 0.1);
   EXPECT_EQ(back.rightSide(0), 1e-20);
   EXPECT_EQ(back.leftSide(1), -infinity);
   EXPECT_EQ(pairsOf(back.vector(0)), pairsOf(rows.vector(0)));

   // An empty source gives an empty set with empty extension vectors.
   LPRowSetBase<double> none;
   // The target still holds two rows at this point; the assignment must remove them and shorten
   // both side vectors too.
   exact = none;
   EXPECT_EQ(exact.num(), 0);
   EXPECT_EQ(exact.leftSideVector().dim(), 0);
   EXPECT_EQ(exact.rightSideVector().dim(), 0);
}

TEST(LPColSet, ConversionAndCopyKeepEveryColumn)
{
   LPColSetBase<double> columns;
   columns.appendValues(0.1, -1.0, sparse<double>({{2, 0.7}}), 3.0);
   columns.appendValues(-4.0, -infinity, sparse<double>({}), infinity);

   const LPColSetBase<Rational> exact(columns);
   ASSERT_EQ(exact.num(), 2);
   EXPECT_EQ(exact.storedObjective(0), Rational(0.1));
   EXPECT_EQ(exact.lowerBound(1), Rational(-infinity));
   EXPECT_EQ(exact.vector(0).value(0), Rational(0.7));

   LPColSetBase<double> copy(columns);
   EXPECT_EQ(copy.num(), 2);
   EXPECT_EQ(copy.upperBound(0), 3.0);
   // A key issued by the source finds the same column in the copy.
   EXPECT_EQ(copy.number(columns.key(1)), 1);
   copy.eraseAt(0);
   EXPECT_EQ(columns.num(), 2);  // the copy owns its own data
   EXPECT_EQ(columns.storedObjective(0), 0.1);

   LPColSetBase<double> assigned;
   assigned = columns;
   // Assigning a set to itself must leave both columns in place.
   assigned = assigned;
   EXPECT_EQ(assigned.num(), 2);
   EXPECT_EQ(pairsOf(assigned.vector(0)), pairsOf(columns.vector(0)));
}

TEST(LPColSet, ReserveColumnsSizesKeysAndExtensionsAlike)
{
   LPColSetBase<double> columns;
   columns.appendValues(1.0, 0.0, sparse<double>({{0, 1.0}}), 2.0);
   // One call must resize the keys and all three side vectors together. Only capacity grows: the
   // dimension stays 1 and the stored values survive the reallocation.
   columns.reserveColumns(10000);
   EXPECT_EQ(columns.vectorCapacity(), 10000);
   EXPECT_EQ(columns.lowerBoundVector().capacity(), 10000);
   EXPECT_EQ(columns.upperBoundVector().capacity(), 10000);
   EXPECT_EQ(columns.storedObjectiveVector().capacity(), 10000);
   EXPECT_EQ(columns.lowerBoundVector().dim(), 1);
   EXPECT_EQ(columns.storedObjective(0), 1.0);
   EXPECT_EQ(columns.upperBound(0), 2.0);

   // Never below the slots in use.
   columns.reserveColumns(0);
   EXPECT_EQ(columns.vectorCapacity(), 1);
   EXPECT_EQ(columns.num(), 1);
   EXPECT_EQ(columns.lowerBound(0), 0.0);
}

TYPED_TEST(LPSetTest, EmptyMembersOfAPackedStoreSurviveCopies)
{
   // Empty members whose store was packed to size 0: a copy must still have
   // one member per entry of the side vectors.
   using R = TypeParam;
   LPRowSetBase<R> rows;
   for(int i = 0; i < 3; ++i)
      rows.appendValues(R(i), sparse<R>({}), R(10 + i));
   rows.packStore();
   ASSERT_EQ(rows.storeSize(), 0);
   ASSERT_EQ(rows.num(), 3);

   const LPRowSetBase<R> copy(rows);
   EXPECT_EQ(copy.num(), 3);
   EXPECT_EQ(copy.leftSideVector().dim(), 3);
   EXPECT_EQ(copy.rightSide(2), R(12));

   LPRowSetBase<R> assigned;
   assigned = rows;
   EXPECT_EQ(assigned.num(), 3);

   using S = std::conditional_t<std::is_same<R, double>::value, Rational, double>;
   // S is whichever number type R is not, so the two runs cover double to Rational and Rational to
   // double, by construction here and by assignment below.
   const LPRowSetBase<S> converted(rows);
   EXPECT_EQ(converted.num(), 3);
   EXPECT_EQ(converted.leftSideVector().dim(), 3);
   LPRowSetBase<S> assignedAcross;
   assignedAcross = rows;
   EXPECT_EQ(assignedAcross.num(), 3);
}

} // namespace
} // namespace tarven
