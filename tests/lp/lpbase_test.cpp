// The LP class: construction, the sense convention, queries, ids, copies
// and conversion between the number types.

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/rational.h"
#include "lp/lpbase.h"
#include "tests/lp/lp_test_support.h"

namespace tarven
{
namespace
{

using lptest::buildSmall;
using lptest::dense;
using lptest::entriesByRows;
using lptest::isConsistent;
using lptest::pairsOf;
using lptest::sparse;

// An empty fixture whose parameter selects the number type; every typed test below runs for double
// and for Rational.
template <class R>
class LPBaseTest : public ::testing::Test
{
};
using NumberTypes = ::testing::Types<double, Rational>;
TYPED_TEST_SUITE(LPBaseTest, NumberTypes);

// With no entries the largest absolute value is 0 and the smallest is infinity, the neutral values
// of a maximum and a minimum.
template <class R>
void expectEmpty(const TvnLPBase<R>& lp)
{
   EXPECT_EQ(lp.rowCount(), 0);
   EXPECT_EQ(lp.columnCount(), 0);
   EXPECT_EQ(lp.nonzeroCount(), 0);
   EXPECT_EQ(lp.sense(), SENSE_MAXIMIZE);
   EXPECT_EQ(lp.objectiveOffset(), R(0));
   EXPECT_EQ(lp.largestAbsEntry(), R(0));
   EXPECT_EQ(lp.smallestAbsEntry(), R(infinity));
   EXPECT_TRUE(isConsistent(lp));
}

TYPED_TEST(LPBaseTest, NewAndClearedLPsAreEmptyAndMaximize)
{
   using R = TypeParam;
   TvnLPBase<R> lp;
   expectEmpty(lp);

   // The sense and the offset are set to something other than their defaults, so the check after
   // clearProblem shows that these are reset too and not only the matrix.
   buildSmall(lp, SENSE_MINIMIZE);
   lp.setObjectiveOffset(R(7));
   ASSERT_EQ(lp.rowCount(), 3);
   lp.clearProblem();
   expectEmpty(lp);
}

TYPED_TEST(LPBaseTest, QueriesOfASmallLP)
{
   using R = TypeParam;
   TvnLPBase<R> lp;
   buildSmall(lp, SENSE_MAXIMIZE);
   ASSERT_TRUE(isConsistent(lp));
   EXPECT_EQ(lp.rowCount(), 3);
   EXPECT_EQ(lp.columnCount(), 3);
   EXPECT_EQ(lp.nonzeroCount(), 6);
   EXPECT_EQ(lp.leftSide(0), R(1));
   EXPECT_EQ(lp.rightSide(1), R(5));
   EXPECT_EQ(lp.lowerBound(1), R(-1));
   EXPECT_EQ(lp.upperBound(0), R(4));
   // The kind follows from which sides are finite: both for row 0, only the right side 5 for row
   // 1, only the left side 2 for row 2.
   EXPECT_EQ(lp.rowKind(0), ROW_RANGED);
   EXPECT_EQ(lp.rowKind(1), ROW_AT_MOST);
   EXPECT_EQ(lp.rowKind(2), ROW_AT_LEAST);
   EXPECT_EQ(lp.largestAbsEntry(), R(6));
   EXPECT_EQ(lp.smallestAbsEntry(), R(1));  // |-1|

   // Only stored entries appear; the three zero positions of the 3 by 3 matrix must be absent.
   const std::map<std::pair<int, int>, R> expected = {
      {{0, 0}, R(2)}, {{0, 1}, R(3)}, {{1, 1}, R(4)}, {{1, 2}, R(-1)}, {{2, 0}, R(5)}, {{2, 2}, R(6)}};
   EXPECT_EQ(entriesByRows(lp), expected);

   LPRowRecord<R> row;
   lp.extractRow(1, row);
   EXPECT_EQ(row.leftSide(), R(-infinity));
   EXPECT_EQ(row.rightSide(), R(5));
   EXPECT_EQ(pairsOf(row.rowVector()), pairsOf(lp.rowVector(1)));

   LPRowSetBase<R> rows;
   // A row placed in the set beforehand shows that extractRows replaces the content. The range
   // from 3 to 2 is empty and leaves the set empty.
   rows.appendValues(R(9), sparse<R>({{0, 1.0}}), R(9));
   lp.extractRows(3, 2, rows);
   EXPECT_EQ(rows.num(), 0);
   // Both ends belong to the range, so rows 1 and 2 become entries 0 and 1 of the set.
   lp.extractRows(1, 2, rows);
   ASSERT_EQ(rows.num(), 2);
   EXPECT_EQ(rows.leftSide(1), R(2));
   EXPECT_EQ(rows.rightSide(1), R(infinity));
   EXPECT_EQ(pairsOf(rows.vector(0)), pairsOf(lp.rowVector(1)));
}

// Inside, the LP always maximizes: under SENSE_MINIMIZE the objective is stored with its sign
// turned, so a user value of 3 is kept as -3. Everything that hands the objective out turns it
// back.
TYPED_TEST(LPBaseTest, StoredObjectiveIsTheUserObjectiveTimesTheSense)
{
   using R = TypeParam;
   struct Case
   {
      OptimizationSense sense;
      double user;
      double stored;
   };
   const Case cases[] = {
      {SENSE_MINIMIZE, 3, -3}, {SENSE_MINIMIZE, -0.5, 0.5}, {SENSE_MAXIMIZE, 3, 3}, {SENSE_MAXIMIZE, -2, -2}};
   for(const Case& c : cases)
   {
      TvnLPBase<R> lp;
      // The sense is set before the column is added, so that appendColumn itself has to do the
      // conversion.
      lp.setSense(c.sense);
      lp.appendColumn(LPColRecord<R>(R(c.user), R(0), sparse<R>({}), R(1)));
      EXPECT_EQ(lp.storedObjective(0), R(c.stored));
      EXPECT_EQ(lp.storedObjectiveVector()[0], R(c.stored));
      EXPECT_EQ(lp.objective(0), R(c.user));

      LPColRecord<R> column;
      lp.extractColumn(0, column);
      EXPECT_EQ(column.objective(), R(c.user));
      LPColSetBase<R> columns;
      lp.extractColumns(0, 0, columns);
      // Despite the accessor's name, the extracted column set holds the user's value, not the
      // negated one.
      EXPECT_EQ(columns.storedObjective(0), R(c.user));
      DenseVector<R> objective(1);
      lp.extractObjective(objective);
      EXPECT_EQ(objective[0], R(c.user));

      // setObjective takes the user's value as well: under SENSE_MINIMIZE, 30 is stored as -30.
      lp.setObjective(0, R(c.user * 10));
      EXPECT_EQ(lp.storedObjective(0), R(c.stored * 10));
      EXPECT_EQ(lp.objective(0), R(c.user * 10));
   }
}

// A change of sense turns the stored signs so that the user's objective stays the same. Setting
// the current sense again must not turn them, or minimizing would silently become maximizing.
TYPED_TEST(LPBaseTest, ChangingTheSenseNegatesTheStoredObjectiveOnce)
{
   using R = TypeParam;
   TvnLPBase<R> lp;
   lp.setSense(SENSE_MINIMIZE);
   lp.appendColumn(LPColRecord<R>(R(3), R(0), sparse<R>({}), R(1)));
   lp.appendColumn(LPColRecord<R>(R(-1), R(0), sparse<R>({}), R(1)));
   EXPECT_EQ(lp.storedObjective(0), R(-3));

   lp.setSense(SENSE_MINIMIZE);  // the current sense again: nothing changes
   EXPECT_EQ(lp.storedObjective(0), R(-3));

   // The stored values go from -3 and 1 to 3 and -1, which under SENSE_MAXIMIZE equal the user's
   // values.
   lp.setSense(SENSE_MAXIMIZE);
   EXPECT_EQ(lp.sense(), SENSE_MAXIMIZE);
   EXPECT_EQ(lp.storedObjective(0), R(3));
   EXPECT_EQ(lp.storedObjective(1), R(-1));
   EXPECT_EQ(lp.objective(0), R(3));

   lp.setSense(SENSE_MINIMIZE);
   EXPECT_EQ(lp.storedObjective(1), R(1));
   EXPECT_EQ(lp.objective(1), R(-1));
}

TYPED_TEST(LPBaseTest, IdsFollowTheirRowsAndColumns)
{
   using R = TypeParam;
   TvnLPBase<R> lp;
   buildSmall(lp, SENSE_MAXIMIZE);
   const RowId row0 = lp.rowId(0);
   const RowId row2 = lp.rowId(2);
   const ColId col1 = lp.columnId(1);
   // The info field tells the two kinds of id apart: -1 for rows and 1 for columns. An id with
   // info 0 belongs to neither and has no index.
   EXPECT_EQ(row0.info, -1);
   EXPECT_EQ(col1.info, 1);
   EXPECT_EQ(lp.indexOf(row2), 2);
   EXPECT_EQ(lp.indexOf(col1), 1);
   EXPECT_EQ(lp.indexOf(VectorId()), -1);  // info 0, index -1
   // A row id whose key index lies far outside the LP gives -1 instead of an access beyond the
   // stored rows.
   EXPECT_EQ(lp.rowNumber(RowId(ItemKey(-1, 1000))), -1);

   // Row 2 moves to number 0 and its id follows it, whereas the id of the removed row yields a
   // negative number. The column ids are not affected.
   lp.deleteRow(0);
   EXPECT_EQ(lp.rowNumber(row2), 0);
   EXPECT_LT(lp.rowNumber(row0), 0);
   EXPECT_EQ(lp.columnNumber(col1), 1);
   EXPECT_TRUE(isConsistent(lp));
}

TYPED_TEST(LPBaseTest, CopiesAreDeepAndExact)
{
   using R = TypeParam;
   TvnLPBase<R> lp;
   buildSmall(lp, SENSE_MINIMIZE);
   lp.setObjectiveOffset(R(2.5));

   TvnLPBase<R> copy(lp);
   ASSERT_TRUE(isConsistent(copy));
   EXPECT_EQ(entriesByRows(copy), entriesByRows(lp));
   EXPECT_EQ(copy.sense(), SENSE_MINIMIZE);
   EXPECT_EQ(copy.objectiveOffset(), R(2.5));
   for(int j = 0; j < 3; ++j)
   {
      EXPECT_EQ(copy.storedObjective(j), lp.storedObjective(j));
      EXPECT_EQ(copy.lowerBound(j), lp.lowerBound(j));
      EXPECT_EQ(copy.upperBound(j), lp.upperBound(j));
      // Ids are copied along with the data, so an id taken from the original finds the same column
      // in the copy.
      EXPECT_EQ(copy.columnNumber(lp.columnId(j)), j);
   }
   // Changing a value and the number of rows in the copy must leave the original untouched, which
   // would fail if they shared storage.
   copy.setEntry(0, 0, R(99));
   copy.deleteRow(1);
   EXPECT_EQ(lp.rowCount(), 3);
   EXPECT_EQ(lp.rowVector(0).valueAt(0), R(2));

   TvnLPBase<R> assigned;
   // An entry at index 5 gives the target six columns; three columns after the assignment show
   // that the old content is gone.
   assigned.appendRow(LPRowRecord<R>(R(0), sparse<R>({{5, 1.0}}), R(1)));
   assigned = lp;
   // Assigning an LP to itself must keep its content, so clearing the target before reading the
   // source is not allowed.
   assigned = static_cast<const TvnLPBase<R>&>(assigned);
   ASSERT_TRUE(isConsistent(assigned));
   EXPECT_EQ(entriesByRows(assigned), entriesByRows(lp));
   EXPECT_EQ(assigned.sense(), SENSE_MINIMIZE);
   EXPECT_EQ(assigned.objectiveOffset(), R(2.5));
   EXPECT_EQ(assigned.columnCount(), 3);
}

// An exchange leaves each LP as the other was (ids, holes, sides, bounds,
// sense, offset), and both stay fully usable: the members' blocks went along
// with the stores, so growing, shrinking and deleting work on either.
TYPED_TEST(LPBaseTest, SwapExchangesWholeLPsAndBothStayUsable)
{
   using R = TypeParam;
   TvnLPBase<R> first;
   buildSmall(first, SENSE_MINIMIZE);
   first.setObjectiveOffset(R(2.5));
   // A hole in the store and a changed entry, so the layout is not a fresh one.
   first.deleteRow(1);
   // Position (0, 2) was zero before, so this adds an entry to an existing row and column.
   first.setEntry(0, 2, R(7));
   TvnLPBase<R> second;
   // The entry at index 4 makes second grow to five columns, so the two LPs differ in shape as
   // well as in values.
   second.appendRow(LPRowRecord<R>(R(-1), sparse<R>({{4, 3.0}, {1, -2.0}}), R(6)));
   second.setObjectiveOffset(R(-1));

   // Separate copies made before the exchange serve as the reference for what each LP must hold
   // afterwards.
   const TvnLPBase<R> firstBefore(first);
   const TvnLPBase<R> secondBefore(second);
   const RowId firstRow = first.rowId(1);
   const ColId secondColumn = second.columnId(4);

   first.swapContents(second);
   // After the exchange first is compared with the old second, and second with the old first.
   for(const auto& check : {std::make_pair(&first, &secondBefore), std::make_pair(&second, &firstBefore)})
   {
      const TvnLPBase<R>& lp = *check.first;
      const TvnLPBase<R>& expected = *check.second;
      ASSERT_TRUE(isConsistent(lp));
      EXPECT_EQ(entriesByRows(lp), entriesByRows(expected));
      EXPECT_EQ(lp.sense(), expected.sense());
      EXPECT_EQ(lp.objectiveOffset(), expected.objectiveOffset());
      ASSERT_EQ(lp.rowCount(), expected.rowCount());
      ASSERT_EQ(lp.columnCount(), expected.columnCount());
      for(int i = 0; i < lp.rowCount(); ++i)
      {
         EXPECT_EQ(lp.leftSide(i), expected.leftSide(i));
         EXPECT_EQ(lp.rightSide(i), expected.rightSide(i));
         EXPECT_EQ(pairsOf(lp.rowVector(i)), pairsOf(expected.rowVector(i)));
      }
      for(int j = 0; j < lp.columnCount(); ++j)
      {
         EXPECT_EQ(lp.storedObjective(j), expected.storedObjective(j));
         EXPECT_EQ(lp.lowerBound(j), expected.lowerBound(j));
         EXPECT_EQ(lp.upperBound(j), expected.upperBound(j));
         EXPECT_EQ(pairsOf(lp.columnVector(j)), pairsOf(expected.columnVector(j)));
      }
   }
   // An id goes with the content and not with the object: one taken from first is now found in
   // second, and the other way round.
   EXPECT_EQ(second.rowNumber(firstRow), 1);
   EXPECT_EQ(first.columnNumber(secondColumn), 4);

   // Both keep working after the exchange.
   second.appendRow(LPRowRecord<R>(R(0), sparse<R>({{0, 1.0}, {1, 1.0}, {2, 1.0}}), R(9)));
   second.setEntry(0, 1, R(-4));
   // The deleted column holds an entry of the row just appended, so old and new entries are
   // removed together.
   second.deleteColumn(0);
   first.appendRow(LPRowRecord<R>(R(1), sparse<R>({{0, 5.0}}), R(2)));
   // The row appended last takes number 0, hence the value 5 below.
   first.deleteRow(0);
   EXPECT_TRUE(isConsistent(first));
   EXPECT_TRUE(isConsistent(second));
   EXPECT_EQ(first.rowCount(), 1);
   EXPECT_EQ(first.rowVector(0).valueAt(0), R(5));
   EXPECT_EQ(second.rowCount(), firstBefore.rowCount() + 1);
   EXPECT_EQ(second.columnCount(), firstBefore.columnCount() - 1);
}

TEST(LPBaseConversion, DoubleToRationalIsExactAndKeepsTheSense)
{
   TvnLPBase<double> lp;
   buildSmall(lp, SENSE_MINIMIZE);
   // 0.1 has no exact binary form. The rational must equal the stored double and not the fraction
   // 1/10, which the two checks below tell apart.
   lp.setEntry(1, 1, 0.1);
   lp.setObjectiveOffset(1.0 / 3.0);

   const TvnLPBase<Rational> exact(lp);
   ASSERT_TRUE(isConsistent(exact));
   EXPECT_EQ(exact.sense(), SENSE_MINIMIZE);
   EXPECT_EQ(exact.objectiveOffset(), Rational(1.0 / 3.0));
   EXPECT_EQ(exact.rowVector(1).valueOfIndex(1), Rational(0.1));
   EXPECT_NE(exact.rowVector(1).valueOfIndex(1), Rational(1) / Rational(10));
   for(int j = 0; j < 3; ++j)
   {
      EXPECT_EQ(exact.storedObjective(j), Rational(lp.storedObjective(j)));
      EXPECT_EQ(exact.objective(j), Rational(lp.objective(j)));
   }
   EXPECT_EQ(exact.leftSide(1), Rational(-infinity));

   // And back: the same doubles, bit for bit.
   TvnLPBase<double> back;
   // This uses the converting assignment, whereas the way to Rational used the converting
   // constructor.
   back = exact;
   ASSERT_TRUE(isConsistent(back));
   EXPECT_EQ(entriesByRows(back), entriesByRows(lp));
   EXPECT_EQ(back.objectiveOffset(), 1.0 / 3.0);
   EXPECT_EQ(back.sense(), SENSE_MINIMIZE);
   for(int j = 0; j < 3; ++j)
      EXPECT_EQ(back.storedObjective(j), lp.storedObjective(j));
}

TEST(LPBaseConversion, RationalToDoubleUsesTheRationalConversion)
{
   TvnLPBase<Rational> exact;
   const Rational third = Rational(1) / Rational(3);
   LPRowRecord<Rational> row;
   // Only the left side is set; the entry at index 0 makes appendRow create the column it needs.
   row.setLeftSide(-third);
   row.rowVector().append(0, third);
   exact.appendRow(row);

   const TvnLPBase<double> lp(exact);
   // One third must be rounded. The row copy, the column copy and the side each have to match the
   // same rounded value, so the two views of the matrix cannot disagree.
   EXPECT_EQ(lp.rowVector(0).value(0), static_cast<double>(third));
   EXPECT_EQ(lp.columnVector(0).value(0), static_cast<double>(third));
   EXPECT_EQ(lp.leftSide(0), static_cast<double>(-third));
   EXPECT_EQ(lp.sense(), SENSE_MAXIMIZE);

   // The target starts with three rows, three columns and the other sense, so anything that
   // survived the assignment would be seen.
   TvnLPBase<Rational> target;
   buildSmall(target, SENSE_MINIMIZE);
   target = lp;  // replaces the whole content
   EXPECT_EQ(target.rowCount(), 1);
   EXPECT_EQ(target.columnCount(), 1);
   EXPECT_EQ(target.sense(), SENSE_MAXIMIZE);
   EXPECT_TRUE(isConsistent(target));
}

} // namespace
} // namespace tarven
