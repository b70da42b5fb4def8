// The LP class: appending rows and columns, and changes in place.

#include <cstdint>
#include <map>
#include <random>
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

using Pairs = std::vector<std::pair<int, double>>;

/// An LP that writes down every call of the operations a subclass overrides,
/// then lets the LP do the work.
template <class R>
class RecordingLP : public TvnLPBase<R>
{
public:
   // Operation names with their indices, in call order; values are not recorded. Each setter or
   // replace override writes its entry before it calls the base class, so calls made from inside
   // the base operation come after the entry of the outer one. Tests clear the list after their
   // setup.
   std::vector<std::string> calls;

   void setLower(int j, const R& v) override
   {
      calls.push_back("setLower " + std::to_string(j));
      TvnLPBase<R>::setLower(j, v);
   }
   void setUpper(int j, const R& v) override
   {
      calls.push_back("setUpper " + std::to_string(j));
      TvnLPBase<R>::setUpper(j, v);
   }
   void setObjective(int j, const R& v) override
   {
      calls.push_back("setObjective " + std::to_string(j));
      TvnLPBase<R>::setObjective(j, v);
   }
   void setLowerVector(const DenseVectorView<R>& v) override
   {
      calls.push_back("setLowerVector");
      TvnLPBase<R>::setLowerVector(v);
   }
   void setUpperVector(const DenseVectorView<R>& v) override
   {
      calls.push_back("setUpperVector");
      TvnLPBase<R>::setUpperVector(v);
   }
   void setLeftSide(int i, const R& v) override
   {
      calls.push_back("setLeftSide " + std::to_string(i));
      TvnLPBase<R>::setLeftSide(i, v);
   }
   void setRightSide(int i, const R& v) override
   {
      calls.push_back("setRightSide " + std::to_string(i));
      TvnLPBase<R>::setRightSide(i, v);
   }
   void setLeftSideVector(const DenseVectorView<R>& v) override
   {
      calls.push_back("setLeftSideVector");
      TvnLPBase<R>::setLeftSideVector(v);
   }
   void setRightSideVector(const DenseVectorView<R>& v) override
   {
      calls.push_back("setRightSideVector");
      TvnLPBase<R>::setRightSideVector(v);
   }
   void setEntry(int i, int j, const R& v) override
   {
      calls.push_back("setEntry " + std::to_string(i) + " " + std::to_string(j));
      TvnLPBase<R>::setEntry(i, j, v);
   }
   // The base operation sets the sides through the virtual setters, so setLeftSide and
   // setRightSide entries follow this one in the list.
   void replaceRow(int i, const LPRowRecord<R>& row) override
   {
      calls.push_back("replaceRow " + std::to_string(i));
      TvnLPBase<R>::replaceRow(i, row);
   }
   // As with replaceRow, the base operation comes back through virtual setters, here for the upper
   // bound, lower bound and objective.
   void replaceColumn(int j, const LPColRecord<R>& column) override
   {
      calls.push_back("replaceColumn " + std::to_string(j));
      TvnLPBase<R>::replaceColumn(j, column);
   }

protected:
   // Hook that the LP calls after appending, with the number of new rows. It only records the
   // count, which may be 0 when an appended column needs no new row.
   void onRowsAppended(int n) override
   {
      calls.push_back("onRowsAppended " + std::to_string(n));
   }
   void onColumnsAppended(int n) override
   {
      calls.push_back("onColumnsAppended " + std::to_string(n));
   }
};

using Calls = std::vector<std::string>;

// Holds no state of its own. The typed suite runs each test body once with double and once with
// Rational, so expected values are written as R(...) and must be exact in both.
template <class R>
class LPChangeTest : public ::testing::Test
{
};
using NumberTypes = ::testing::Types<double, Rational>;
TYPED_TEST_SUITE(LPChangeTest, NumberTypes);

TYPED_TEST(LPChangeTest, AppendRowCreatesMissingColumnsAndReportsThem)
{
   using R = TypeParam;
   RecordingLP<R> lp;
   lp.appendColumn(LPColRecord<R>(R(1), R(-1), sparse<R>({}), R(1)));
   lp.appendColumn(LPColRecord<R>(R(2), R(-2), sparse<R>({}), R(2)));
   lp.calls.clear();

   // The LP has columns 0 and 1, and the row names column 4, so columns 2, 3 and 4 must be
   // created: 5 - 2 = 3 in the column report. The row report comes first, although the missing
   // columns belong to the same append.
   lp.appendRow(LPRowRecord<R>(R(1), sparse<R>({{1, 7.0}, {4, 9.0}}), R(3)));
   EXPECT_EQ(lp.calls, (Calls{"onRowsAppended 1", "onColumnsAppended 3"}));
   ASSERT_EQ(lp.columnCount(), 5);
   ASSERT_TRUE(isConsistent(lp));
   // Columns created on the way get bounds 0 and infinity and a zero objective.
   for(int j = 2; j <= 4; ++j)
   {
      EXPECT_EQ(lp.lowerBound(j), R(0));
      EXPECT_EQ(lp.upperBound(j), R(infinity));
      EXPECT_EQ(lp.objective(j), R(0));
   }
   // Columns 2 and 3 only fill the gap below index 4, so they exist without entries.
   EXPECT_EQ(lp.columnVector(2).size(), 0);
   EXPECT_EQ(lp.columnVector(3).size(), 0);
   EXPECT_EQ(pairsOf(lp.columnVector(4)), (Pairs{{0, 9.0}}));
   EXPECT_EQ(pairsOf(lp.columnVector(1)), (Pairs{{0, 7.0}}));
   EXPECT_EQ(lp.upperBound(1), R(2));

   lp.calls.clear();
   RowId id;
   // A default row record has no entries and the sides 0 and infinity. The column hook is still
   // called, with 0, so a subclass sees both hooks on each append.
   lp.appendRowGetId(id, LPRowRecord<R>());
   EXPECT_EQ(lp.calls, (Calls{"onRowsAppended 1", "onColumnsAppended 0"}));
   EXPECT_EQ(lp.rowNumber(id), 1);
   EXPECT_EQ(lp.leftSide(1), R(0));
   EXPECT_EQ(lp.rightSide(1), R(infinity));
}

TYPED_TEST(LPChangeTest, AppendColumnCreatesMissingRowsAndAppliesTheSense)
{
   using R = TypeParam;
   RecordingLP<R> lp;
   lp.setSense(SENSE_MINIMIZE);
   // Rows get the sides [-i, i], so a later look at row 4 shows whether creating further rows left
   // the old sides alone.
   for(int i = 0; i < 5; ++i)
      lp.appendRow(LPRowRecord<R>(R(-i), sparse<R>({}), R(i)));
   lp.calls.clear();

   ColId id;
   // With 5 rows present, row index 7 calls for rows 5, 6 and 7, hence the report of 3. The
   // largest index counts, not the last one, as the entries are given with 7 before 1.
   lp.appendColumnGetId(id, LPColRecord<R>(R(3), R(1), sparse<R>({{7, 2.0}, {1, -1.0}}), R(4)));
   EXPECT_EQ(lp.calls, (Calls{"onColumnsAppended 1", "onRowsAppended 3"}));
   EXPECT_EQ(lp.columnNumber(id), 0);
   ASSERT_EQ(lp.rowCount(), 8);
   ASSERT_TRUE(isConsistent(lp));
   for(int i = 5; i < 8; ++i)
   {
      EXPECT_EQ(lp.leftSide(i), R(0));
      EXPECT_EQ(lp.rightSide(i), R(infinity));
   }
   EXPECT_EQ(pairsOf(lp.rowVector(7)), (Pairs{{0, 2.0}}));
   EXPECT_EQ(lp.rowVector(6).size(), 0);
   // Under minimization the stored objective is the user's coefficient with its sign turned: 3 is
   // stored as -3, and objective() turns it back to 3.
   EXPECT_EQ(lp.storedObjective(0), R(-3));
   EXPECT_EQ(lp.objective(0), R(3));
   EXPECT_EQ(lp.leftSide(4), R(-4));
}

TYPED_TEST(LPChangeTest, AppendRowsPutsNewColumnEntriesInDecreasingRowOrder)
{
   using R = TypeParam;
   RecordingLP<R> lp;
   lp.appendRow(LPRowRecord<R>(R(0), sparse<R>({{0, 1.0}}), R(1)));
   lp.calls.clear();

   // The two new rows become rows 1 and 2. Both have an entry in column 0, which already holds one
   // from row 0, so the order in which the bulk append fills a column shows there.
   LPRowSetBase<R> rows;
   rows.appendValues(R(1), sparse<R>({{0, 2.0}, {2, 5.0}}), R(2));
   rows.appendValues(R(3), sparse<R>({{0, 3.0}}), R(4));
   RowId ids[2];
   lp.appendRowsGetIds(ids, rows);

   EXPECT_EQ(lp.calls, (Calls{"onRowsAppended 2", "onColumnsAppended 2"}));
   ASSERT_TRUE(isConsistent(lp));
   // The old entry of row 0 stays in front, then the new ones follow from the last row to the
   // first: row 2 with 3, row 1 with 2. pairsOf keeps storage order, so another filling order
   // fails here even if the matrix is the same.
   EXPECT_EQ(pairsOf(lp.columnVector(0)), (Pairs{{0, 1.0}, {2, 3.0}, {1, 2.0}}));
   EXPECT_EQ(pairsOf(lp.columnVector(2)), (Pairs{{1, 5.0}}));
   EXPECT_EQ(lp.columnVector(1).size(), 0);
   EXPECT_EQ(lp.rowNumber(ids[0]), 1);
   EXPECT_EQ(lp.rowNumber(ids[1]), 2);
   EXPECT_EQ(lp.leftSide(2), R(3));
   EXPECT_EQ(lp.rightSide(1), R(2));
}

TYPED_TEST(LPChangeTest, AppendColumnsPutsNewRowEntriesInIncreasingColumnOrder)
{
   using R = TypeParam;
   RecordingLP<R> lp;
   lp.setSense(SENSE_MINIMIZE);
   lp.appendColumn(LPColRecord<R>(R(1), R(0), sparse<R>({{0, 1.0}}), R(1)));
   lp.calls.clear();

   // The mirror case of the bulk row append: columns 1 and 2 both reach row 0, and index 3 with
   // one row present calls for rows 1 to 3.
   LPColSetBase<R> columns;
   columns.appendValues(R(5), R(-1), sparse<R>({{0, 2.0}, {3, 4.0}}), R(1));
   columns.appendValues(R(-6), R(-2), sparse<R>({{0, 3.0}}), R(2));
   ColId ids[2];
   lp.appendColumnsGetIds(ids, columns);

   EXPECT_EQ(lp.calls, (Calls{"onColumnsAppended 2", "onRowsAppended 3"}));
   ASSERT_TRUE(isConsistent(lp));
   // Row entries are appended from the first new column to the last, the opposite of what a bulk
   // row append does to columns.
   EXPECT_EQ(pairsOf(lp.rowVector(0)), (Pairs{{0, 1.0}, {1, 2.0}, {2, 3.0}}));
   EXPECT_EQ(pairsOf(lp.rowVector(3)), (Pairs{{1, 4.0}}));
   EXPECT_EQ(lp.storedObjective(1), R(-5));
   EXPECT_EQ(lp.storedObjective(2), R(6));
   EXPECT_EQ(lp.objective(2), R(-6));
   EXPECT_EQ(lp.lowerBound(2), R(-2));
   EXPECT_EQ(lp.columnNumber(ids[1]), 2);
}

/// A fixed-seed random sparse matrix, row by row, with distinct columns per row.
std::vector<Pairs> randomRows(int rows, int columns, std::uint32_t seed)
{
   // The generator is seeded by the caller, so both number types work on the same matrix.
   std::mt19937 generator(seed);
   std::uniform_int_distribution<int> count(0, 5);
   std::uniform_int_distribution<int> column(0, columns - 1);
   std::uniform_int_distribution<int> value(-9, 9);
   std::vector<Pairs> result(rows);
   for(Pairs& row : result)
   {
      std::map<int, double> entries;
      const int n = count(generator);
      // A column drawn twice overwrites its map entry and does not raise the size, so the loop
      // goes on until n distinct columns are found. n can be 5, so the caller must allow at least
      // 5 columns or the loop may not end. The added 0.25 keeps values away from zero, as in -9 +
      // 0.25 = -8.75, and is exact in binary.
      while(static_cast<int>(entries.size()) < n)
         entries[column(generator)] = value(generator) + 0.25;
      // Not in index order, as rows arrive from files.
      for(auto it = entries.rbegin(); it != entries.rend(); ++it)
         row.emplace_back(it->first, it->second);
   }
   return result;
}

TYPED_TEST(LPChangeTest, BulkAppendsBuildTheSameMatrixAsSingleAppends)
{
   using R = TypeParam;
   const std::vector<Pairs> matrix = randomRows(40, 25, 20240601u);

   // Rows: one at a time into one LP, in two bulks into another.
   TvnLPBase<R> single;
   TvnLPBase<R> bulk;
   LPRowSetBase<R> firstHalf;
   LPRowSetBase<R> secondHalf;
   for(int i = 0; i < 40; ++i)
   {
      // Rows 0 to 16 go into the first bulk and 17 to 39 into the second, so the second append
      // meets an LP that already has rows and columns.
      single.appendRow(LPRowRecord<R>(R(-i), sparse<R>(matrix[i]), R(i)));
      (i < 17 ? firstHalf : secondHalf).appendValues(R(-i), sparse<R>(matrix[i]), R(i));
   }
   bulk.appendRows(firstHalf);
   bulk.appendRows(secondHalf);
   ASSERT_TRUE(isConsistent(single));
   ASSERT_TRUE(isConsistent(bulk));
   EXPECT_EQ(entriesByRows(bulk), entriesByRows(single));
   EXPECT_EQ(bulk.columnCount(), single.columnCount());

   // Columns: the transposed matrix, column by column and in one bulk.
   TvnLPBase<R> columnsSingle;
   TvnLPBase<R> columnsBulk;
   LPColSetBase<R> all;
   for(int j = 0; j < 40; ++j)
   {
      // The same lists are used again, now as columns: what was a column index in row j is a row
      // index in column j. The result is the transposed matrix.
      columnsSingle.appendColumn(LPColRecord<R>(R(j), R(0), sparse<R>(matrix[j]), R(1)));
      all.appendValues(R(j), R(0), sparse<R>(matrix[j]), R(1));
   }
   columnsBulk.appendColumns(all);
   ASSERT_TRUE(isConsistent(columnsBulk));
   EXPECT_EQ(entriesByRows(columnsBulk), entriesByRows(columnsSingle));
   for(int i = 0; i < single.rowCount(); ++i)
   {
      for(int k = 0; k < single.rowVector(i).size(); ++k)
      {
         const int j = single.rowVector(i).index(k);
         // Entry (i, j) of the row-built LP must be found at (j, i) here. The lookup goes by
         // index, not by position, since the two builds may store entries in different orders.
         EXPECT_EQ(columnsBulk.rowVector(j).valueOfIndex(i), single.rowVector(i).value(k));
      }
   }
}

TYPED_TEST(LPChangeTest, SetEntryAddsChangesAndRemovesInBothCopies)
{
   using R = TypeParam;
   TvnLPBase<R> lp;
   buildSmall(lp, SENSE_MAXIMIZE);
   // Row 0: (0: 2) (1: 3); column 0: (0: 2) (2: 5).

   lp.setEntry(1, 0, R(0));  // absent and zero: nothing
   EXPECT_EQ(pairsOf(lp.rowVector(1)), (Pairs{{1, 4.0}, {2, -1.0}}));
   EXPECT_EQ(lp.nonzeroCount(), 6);

   lp.setEntry(1, 0, R(2));  // absent: appended to both
   EXPECT_EQ(pairsOf(lp.rowVector(1)), (Pairs{{1, 4.0}, {2, -1.0}, {0, 2.0}}));
   EXPECT_EQ(pairsOf(lp.columnVector(0)), (Pairs{{0, 2.0}, {2, 5.0}, {1, 2.0}}));

   lp.setEntry(0, 1, R(-8));  // present: changed in both
   EXPECT_EQ(lp.rowVector(0).valueAt(1), R(-8));
   EXPECT_EQ(pairsOf(lp.columnVector(1)), (Pairs{{0, -8.0}, {1, 4.0}}));

   lp.setEntry(0, 0, R(0));  // present and zero: removed, last entries fill in
   // Column 0 was (0: 2) (2: 5) (1: 2). Removing its first entry moves the last one into the gap,
   // which gives (1: 2) (2: 5). Code that walks a vector while removing entries cannot rely on
   // their order.
   EXPECT_EQ(pairsOf(lp.rowVector(0)), (Pairs{{1, -8.0}}));
   EXPECT_EQ(pairsOf(lp.columnVector(0)), (Pairs{{1, 2.0}, {2, 5.0}}));
   // One entry was added at (1, 0) and one removed at (0, 0), so the count is 6 again.
   EXPECT_EQ(lp.nonzeroCount(), 6);
   EXPECT_TRUE(isConsistent(lp));

   // A value taken from the LP itself stays valid while vectors grow.
   for(int i = 0; i < 3; ++i)
      lp.setEntry(i, 1, lp.rowVector(2).value(0));
   EXPECT_TRUE(isConsistent(lp));
   // Row 2 had no entry in column 1, so the last pass of the loop made that row grow while its own
   // first value, 5, was the argument.
   EXPECT_EQ(lp.rowVector(2).valueOfIndex(1), R(5));
}

TYPED_TEST(LPChangeTest, CompoundSettersDispatchToTheSingleSetters)
{
   using R = TypeParam;
   RecordingLP<R> lp;
   buildSmall(lp, SENSE_MINIMIZE);
   lp.calls.clear();

   // Each compound or by-id call must reach the virtual setters with the index already resolved,
   // so that a subclass overriding just those setters sees the change.
   lp.setBounds(1, R(-5), R(5));
   lp.setSides(2, R(1), R(2));
   lp.setBoundVectors(dense<R>({0, 0, 0}), dense<R>({1, 2, 3}));
   lp.setSideVectors(dense<R>({-1, -2, -3}), dense<R>({1, 2, 3}));
   lp.setBoundsById(lp.columnId(0), R(0), R(1));
   lp.setSidesById(lp.rowId(0), R(0), R(1));
   lp.setObjectiveById(lp.columnId(2), R(4));
   lp.setLowerById(lp.columnId(2), R(-3));
   lp.setUpperById(lp.columnId(2), R(3));
   lp.setLeftSideById(lp.rowId(1), R(-7));
   lp.setRightSideById(lp.rowId(1), R(7));
   lp.setEntryById(lp.rowId(2), lp.columnId(1), R(1));
   lp.replaceRowById(lp.rowId(1), LPRowRecord<R>());
   lp.replaceColumnById(lp.columnId(0), LPColRecord<R>());

   // The order is part of the check. setBounds sets the lower bound before the upper, while
   // replaceColumn sets the upper bound first, then the lower, then the objective. The entries
   // after replaceRow 1 and replaceColumn 0 are calls made from inside those two operations.
   const Calls expected = {
      "setLower 1", "setUpper 1", "setLeftSide 2", "setRightSide 2", "setLowerVector",
      "setUpperVector", "setLeftSideVector", "setRightSideVector", "setLower 0", "setUpper 0",
      "setLeftSide 0", "setRightSide 0", "setObjective 2", "setLower 2", "setUpper 2",
      "setLeftSide 1", "setRightSide 1", "setEntry 2 1", "replaceRow 1", "setLeftSide 1",
      "setRightSide 1", "replaceColumn 0", "setUpper 0", "setLower 0", "setObjective 0"};
   EXPECT_EQ(lp.calls, expected);
   EXPECT_TRUE(isConsistent(lp));
   EXPECT_EQ(lp.objective(2), R(4));
   EXPECT_EQ(lp.storedObjective(2), R(-4));
   EXPECT_EQ(lp.lowerBound(2), R(-3));
   EXPECT_EQ(lp.rightSide(1), R(infinity));  // from the default record
   EXPECT_EQ(lp.upperBound(0), R(infinity));
}

TYPED_TEST(LPChangeTest, ReplaceRowAndColumnSwapTheirEntries)
{
   using R = TypeParam;
   TvnLPBase<R> lp;
   buildSmall(lp, SENSE_MINIMIZE);

   lp.replaceRow(0, LPRowRecord<R>(R(-3), sparse<R>({{2, 7.0}, {1, 1.5}}), R(3)));
   ASSERT_TRUE(isConsistent(lp));
   // The new entries are given as column 2, then 1, but are stored as 1, then 2. The old entry in
   // column 0 is gone from the row, and the checks below look for the same in the column copy.
   EXPECT_EQ(pairsOf(lp.rowVector(0)), (Pairs{{1, 1.5}, {2, 7.0}}));
   EXPECT_EQ(lp.columnVector(0).valueOfIndex(0), R(0));
   EXPECT_EQ(pairsOf(lp.columnVector(0)), (Pairs{{2, 5.0}}));
   EXPECT_EQ(lp.columnVector(2).valueOfIndex(0), R(7));
   EXPECT_EQ(lp.leftSide(0), R(-3));
   EXPECT_EQ(lp.rightSide(0), R(3));

   // A row without entries leaves row and columns without row 1.
   lp.replaceRow(1, LPRowRecord<R>(R(-1), sparse<R>({}), R(1)));
   EXPECT_EQ(lp.rowVector(1).size(), 0);
   // Walks the stored indices instead of looking up values, since a leftover entry with value zero
   // would pass a lookup by index.
   for(int j = 0; j < 3; ++j)
   {
      for(int k = 0; k < lp.columnVector(j).size(); ++k)
         EXPECT_NE(lp.columnVector(j).index(k), 1);
   }
   EXPECT_EQ(lp.leftSide(1), R(-1));

   // Column 2 held 7 in row 0 and 6 in row 2. Both must leave their rows, and the new 4 must enter
   // row 1, which was empty.
   lp.replaceColumn(2, LPColRecord<R>(R(9), R(-2), sparse<R>({{1, 4.0}}), R(2)));
   ASSERT_TRUE(isConsistent(lp));
   EXPECT_EQ(pairsOf(lp.columnVector(2)), (Pairs{{1, 4.0}}));
   EXPECT_EQ(pairsOf(lp.rowVector(0)), (Pairs{{1, 1.5}}));
   EXPECT_EQ(pairsOf(lp.rowVector(1)), (Pairs{{2, 4.0}}));
   EXPECT_EQ(lp.objective(2), R(9));
   EXPECT_EQ(lp.storedObjective(2), R(-9));
   EXPECT_EQ(lp.lowerBound(2), R(-2));
   EXPECT_EQ(lp.upperBound(2), R(2));
   // What remains is 1.5 at (0, 1), 4 at (1, 2) and 5 at (2, 0).
   EXPECT_EQ(lp.nonzeroCount(), 3);
}

TYPED_TEST(LPChangeTest, VectorSettersCopyOverTheLPDimension)
{
   using R = TypeParam;
   TvnLPBase<R> lp;
   buildSmall(lp, SENSE_MINIMIZE);

   // The LP has 3 columns, so the first three values are copied; the 99 is ignored and the bound
   // vector keeps its dimension.
   lp.setLowerVector(dense<R>({-1, -2, -3, 99}));  // longer than needed
   EXPECT_EQ(lp.lowerBound(2), R(-3));
   EXPECT_EQ(lp.lowerBoundVector().dim(), 3);
   // Source and target are the same vector here, and the bounds must come through unchanged.
   lp.setUpperVector(lp.upperBoundVector());       // its own vector
   EXPECT_EQ(lp.upperBound(0), R(4));
   lp.setLeftSideVector(dense<R>({5, 6, 7}));
   lp.setRightSideVector(dense<R>({8, 9, 10}));
   EXPECT_EQ(lp.leftSide(1), R(6));
   EXPECT_EQ(lp.rightSide(2), R(10));

   // User coefficients 1, -2, 3 are stored as -1, 2, -3 because the LP minimizes.
   lp.setObjectiveVector(dense<R>({1, -2, 3}));
   EXPECT_EQ(lp.storedObjective(0), R(-1));
   EXPECT_EQ(lp.storedObjective(1), R(2));
   EXPECT_EQ(lp.objective(2), R(3));
   // The stored vector handed in as user coefficients is negated once more.
   lp.setObjectiveVector(lp.storedObjectiveVector());
   // The stored -1, 2, -3 were both source and target of that call and became 1, -2, 3, so the
   // setter has to cope with reading from the vector it writes.
   EXPECT_EQ(lp.storedObjective(0), R(1));
   EXPECT_EQ(lp.storedObjective(1), R(-2));

   lp.setObjectiveOffset(R(-4.5));
   // The offset reads back with the sign it was given, even though the LP minimizes.
   EXPECT_EQ(lp.objectiveOffset(), R(-4.5));
}

} // namespace
} // namespace tarven
