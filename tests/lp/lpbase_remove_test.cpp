// The LP class: removing rows and columns in every form, and the activities.

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/alloc.h"
#include "foundation/exceptions.h"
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
using Calls = std::vector<std::string>;

// Joins the first n entries with single blanks and none at the end, so that expected permutations
// can be written as short strings; n = 0 gives an empty string.
std::string permText(const int* perm, int n)
{
   std::string text;
   for(int i = 0; i < n; ++i)
      text += (i > 0 ? " " : "") + std::to_string(perm[i]);
   return text;
}

/// An LP that writes down every erase call (with the perm it receives).
template <class R>
class RecordingLP : public TvnLPBase<R>
{
public:
   // Filled in call order. Tests compare the whole list, so an additional or missing erase call is
   // noticed as well as a wrong one.
   Calls calls;

   void eraseRow(int i) override
   {
      calls.push_back("eraseRow " + std::to_string(i));
      TvnLPBase<R>::eraseRow(i);
   }
   // The text must be made before the base method runs, because that method overwrites the flags
   // with the new numbers and lowers the row count that sets the length of the text.
   void eraseFlaggedRows(int perm[]) override
   {
      calls.push_back("eraseFlaggedRows " + permText(perm, this->rowCount()));
      TvnLPBase<R>::eraseFlaggedRows(perm);
   }
   void eraseColumn(int j) override
   {
      calls.push_back("eraseColumn " + std::to_string(j));
      TvnLPBase<R>::eraseColumn(j);
   }
   // As for the rows, the flags are noted before the base method replaces them and before the
   // column count shrinks.
   void eraseFlaggedColumns(int perm[]) override
   {
      calls.push_back("eraseFlaggedColumns " + permText(perm, this->columnCount()));
      TvnLPBase<R>::eraseFlaggedColumns(perm);
   }
};

// The fixture holds no state. It exists so that each typed test runs once with double and once
// with Rational, which the tests reach as TypeParam.
template <class R>
class LPRemoveTest : public ::testing::Test
{
};
using NumberTypes = ::testing::Types<double, Rational>;
TYPED_TEST_SUITE(LPRemoveTest, NumberTypes);

/// Five rows over four columns: row i has (i mod 4: 1 + i) and (3: 10 + i),
/// sides (-i, i); column j has bounds (-j, j) and objective j.
template <class R>
void buildFive(TvnLPBase<R>& lp)
{
   // The columns come first and without entries; all entries arrive with the rows. Column 0 gets
   // the bounds (0, 0) and column 3 gets (-3, 3).
   for(int j = 0; j < 4; ++j)
      lp.appendColumn(LPColRecord<R>(R(j), R(-j), sparse<R>({}), R(j)));
   for(int i = 0; i < 5; ++i)
   {
      // For row 3 both positions would be column 3, so it gets the single entry 13. Row 4 wraps
      // round to column 0 and gets (0: 5) and (3: 14).
      const Pairs entries = (i % 4 == 3) ? Pairs{{3, 10.0 + i}} : Pairs{{i % 4, 1.0 + i}, {3, 10.0 + i}};
      lp.appendRow(LPRowRecord<R>(R(-i), sparse<R>(entries), R(i)));
   }
}

// The small matrix is [2 3 0; 0 4 -1; 5 0 6]. Removing a single row does not keep the order: the
// last row takes the free number, which saves renumbering all the rows behind it.
TYPED_TEST(LPRemoveTest, DeleteSingleRowsMovesTheLastRowIntoTheHole)
{
   using R = TypeParam;
   RecordingLP<R> lp;
   buildSmall(lp, SENSE_MAXIMIZE);
   const RowId formerRow2 = lp.rowId(2);
   const auto before = entriesByRows(lp);

   // The last row goes: no entry is renumbered.
   TvnLPBase<R> copy(lp);
   // The copy has the plain base type, so this removal is not recorded and the call list of lp is
   // still empty for the check below.
   copy.deleteRow(2);
   ASSERT_TRUE(isConsistent(copy));
   EXPECT_EQ(copy.rowCount(), 2);
   // Column 0 held 2 in row 0 and 5 in row 2; only the 2 is left. Column 1 had no entry in row 2
   // and stays as it was.
   EXPECT_EQ(pairsOf(copy.columnVector(0)), (Pairs{{0, 2.0}}));
   EXPECT_EQ(pairsOf(copy.columnVector(1)), pairsOf(lp.columnVector(1)));

   // Row 2 becomes row 0 and brings along its sides (2, infinity), its entries 5 and 6 and its id.
   // Row 1 keeps its number.
   lp.deleteRow(0);
   EXPECT_EQ(lp.calls, (Calls{"eraseRow 0"}));
   ASSERT_TRUE(isConsistent(lp));
   ASSERT_EQ(lp.rowCount(), 2);
   EXPECT_EQ(lp.leftSide(0), R(2));
   EXPECT_EQ(lp.rightSide(0), R(infinity));
   EXPECT_EQ(lp.rowNumber(formerRow2), 0);
   EXPECT_EQ(lp.columnVector(0).valueOfIndex(0), R(5));
   // Column 2 held -1 in row 1 and 6 in row 2. The 6 now has index 0, so the column side must have
   // been renumbered as well as the row side.
   EXPECT_EQ(lp.columnVector(2).valueOfIndex(0), R(6));
   EXPECT_EQ(lp.columnVector(2).valueOfIndex(1), R(-1));
   // The removed row had the two entries 2 and 3, so four of six remain.
   EXPECT_EQ(lp.nonzeroCount(), static_cast<int>(before.size()) - 2);
}

// On entry a negative flag means remove and any other value means keep. On return each kept row
// has its new number and each removed one still has -1.
TYPED_TEST(LPRemoveTest, DeleteFlaggedRowsKeepsOrderAndReturnsTheNewNumbers)
{
   using R = TypeParam;
   RecordingLP<R> lp;
   buildFive(lp);
   int perm[5] = {0, -1, 0, -1, 0};
   lp.deleteFlaggedRows(perm);
   EXPECT_EQ(permText(perm, 5), "0 -1 1 -1 2");
   // The recorded text shows the flags as the erase method received them, before they were turned
   // into the new numbers.
   EXPECT_EQ(lp.calls, (Calls{"eraseFlaggedRows 0 -1 0 -1 0"}));
   ASSERT_TRUE(isConsistent(lp));
   ASSERT_EQ(lp.rowCount(), 3);
   // Old number of each kept row by its new number; rows 0, 2 and 4 close up in their former
   // order.
   const int old[3] = {0, 2, 4};
   for(int i = 0; i < 3; ++i)
   {
      EXPECT_EQ(lp.leftSide(i), R(-old[i]));
      // Column 3 has an entry in every row, with value 10 plus the old row number, so it shows
      // from both the row and the column side which row ended up where.
      EXPECT_EQ(lp.rowVector(i).valueOfIndex(3), R(10 + old[i]));
      EXPECT_EQ(lp.columnVector(3).valueOfIndex(i), R(10 + old[i]));
   }
   EXPECT_EQ(lp.columnVector(1).size(), 0);  // only removed row 1 was there
   // Column 0 had entries in rows 0 and 4. Row 4 is now row 2, so its value 5 appears under index
   // 2.
   EXPECT_EQ(pairsOf(lp.columnVector(0)), (Pairs{{0, 1.0}, {2, 5.0}}));
}

// Lists, ids and ranges all end in one eraseFlaggedRows call. The array passed to it holds the
// row's own number where the row stays and -1 where it goes.
TYPED_TEST(LPRemoveTest, ListsIdsAndRangesBuildThePermutation)
{
   using R = TypeParam;
   struct Case
   {
      const char* name;
      int kind;  // 0 list, 1 ids, 2 range, 3 range without perm, 4 list without perm
      std::vector<int> rows;
      int start;
      int end;
      std::string call;
      std::string perm;
      int remaining;
   };
   // Ranges include both ends, so 1 to 3 removes three rows, and a range whose end lies before its
   // start removes none. In a list, repeats count once and numbers outside the LP are skipped: {4,
   // 4, -1, 77} removes only row 4.
   const Case cases[] = {
      {"empty list", 0, {}, 0, 0, "eraseFlaggedRows 0 1 2 3 4", "0 1 2 3 4", 5},
      {"empty list, no perm", 4, {}, 0, 0, "eraseFlaggedRows 0 1 2 3 4", "", 5},
      {"list", 0, {3, 0}, 0, 0, "eraseFlaggedRows -1 1 2 -1 4", "-1 0 1 -1 2", 3},
      {"list with repeats and strays", 0, {4, 4, -1, 77}, 0, 0, "eraseFlaggedRows 0 1 2 3 -1",
       "0 1 2 3 -1", 4},
      {"ids", 1, {1, 2}, 0, 0, "eraseFlaggedRows 0 -1 -1 3 4", "0 -1 -1 1 2", 3},
      {"range", 2, {}, 1, 3, "eraseFlaggedRows 0 -1 -1 -1 4", "0 -1 -1 -1 1", 2},
      {"reversed range", 2, {}, 2, 1, "eraseFlaggedRows 0 1 2 3 4", "0 1 2 3 4", 5},
      {"range, no perm", 3, {}, 1, 3, "eraseFlaggedRows 0 -1 -1 -1 4", "", 2},
      {"reversed range, no perm", 3, {}, 2, 1, "eraseFlaggedRows 0 1 2 3 4", "", 5},
   };
   for(const Case& c : cases)
   {
      RecordingLP<R> lp;
      buildFive(lp);
      std::vector<int> numbers = c.rows;
      std::vector<RowId> ids;
      // Ids belong to one particular LP and exist only after it is built, so the table stores row
      // numbers and they are translated here.
      if(c.kind == 1)
      {
         for(int i : c.rows)
            ids.push_back(lp.rowId(i));
      }
      // The value 7 is no valid result for five rows, so an entry the method failed to write would
      // show up in the comparison.
      int perm[5] = {7, 7, 7, 7, 7};
      switch(c.kind)
      {
      case 0:
         lp.deleteRows(numbers.data(), static_cast<int>(numbers.size()), perm);
         break;
      case 1:
         lp.deleteRowsById(ids.data(), static_cast<int>(ids.size()), perm);
         break;
      case 2:
         lp.deleteRowRange(c.start, c.end, perm);
         break;
      case 3:
         lp.deleteRowRange(c.start, c.end);
         break;
      default:
         lp.deleteRows(numbers.data(), static_cast<int>(numbers.size()));
         break;
      }
      // Exactly one erase call is expected even when nothing is to be removed, as with the empty
      // list or the reversed range.
      EXPECT_EQ(lp.calls, (Calls{c.call})) << c.name;
      // An empty text marks the forms called without a perm; their array still holds the sevens
      // and is not compared.
      if(!c.perm.empty())
      {
         EXPECT_EQ(permText(perm, 5), c.perm) << c.name;
      }
      EXPECT_EQ(lp.rowCount(), c.remaining) << c.name;
      EXPECT_TRUE(isConsistent(lp)) << c.name;
   }
}

TYPED_TEST(LPRemoveTest, ColumnsAreRemovedInEveryFormToo)
{
   using R = TypeParam;
   {
      RecordingLP<R> lp;
      buildFive(lp);
      const ColId formerLast = lp.columnId(3);
      // Column 3 moves into the place of column 1 and brings its objective 3, its bounds (-3, 3)
      // and its entries, among them the 14 of row 4.
      lp.deleteColumnById(lp.columnId(1));
      EXPECT_EQ(lp.calls, (Calls{"eraseColumn 1"}));
      ASSERT_TRUE(isConsistent(lp));
      EXPECT_EQ(lp.columnNumber(formerLast), 1);
      EXPECT_EQ(lp.storedObjective(1), R(3));
      EXPECT_EQ(lp.lowerBound(1), R(-3));
      EXPECT_EQ(lp.rowVector(4).valueOfIndex(1), R(14));
      EXPECT_EQ(lp.rowVector(1).size(), 1);  // lost its entry in column 1
   }
   {
      RecordingLP<R> lp;
      buildFive(lp);
      // The numbers are deliberately not in ascending order. Columns 1 and 3 stay and become 0 and
      // 1, whatever the order of the list.
      int numbers[2] = {2, 0};
      // Needs no starting values, since deleteColumns fills the whole array itself.
      int perm[4];
      lp.deleteColumns(numbers, 2, perm);
      EXPECT_EQ(permText(perm, 4), "-1 0 -1 1");
      ASSERT_TRUE(isConsistent(lp));
      EXPECT_EQ(lp.columnCount(), 2);
      EXPECT_EQ(lp.upperBound(1), R(3));
      // The id is taken after the first removal, so it names the former column 1. What remains is
      // the former column 3 with objective 3.
      ColId ids[1] = {lp.columnId(0)};
      lp.deleteColumnsById(ids, 1);
      EXPECT_EQ(lp.columnCount(), 1);
      EXPECT_EQ(lp.objective(0), R(3));
   }
   {
      RecordingLP<R> lp;
      buildFive(lp);
      // Removing all columns leaves the five rows in place, each with an empty vector.
      lp.deleteColumnRange(0, lp.columnCount() - 1);
      EXPECT_EQ(lp.calls, (Calls{"eraseFlaggedColumns -1 -1 -1 -1"}));
      EXPECT_EQ(lp.columnCount(), 0);
      EXPECT_EQ(lp.rowCount(), 5);
      for(int i = 0; i < 5; ++i)
         EXPECT_EQ(lp.rowVector(i).size(), 0);
      EXPECT_TRUE(isConsistent(lp));
   }
}

TYPED_TEST(LPRemoveTest, NumbersAndIdsThatNameNothingRemoveNothing)
{
   using R = TypeParam;
   RecordingLP<R> lp;
   buildFive(lp);
   const RowId row0 = lp.rowId(0);
   const ColId col0 = lp.columnId(0);
   lp.deleteRowById(row0);
   lp.deleteColumnById(col0);
   // Four rows and three columns are left; the two valid removals are dropped from the record so
   // that only the calls below are judged.
   lp.calls.clear();

   lp.deleteRowById(row0);  // names a removed row
   lp.deleteColumnById(col0);
   // Numbers just outside the range on both sides: -1 and the row count itself, which is one past
   // the last row.
   lp.deleteRow(-1);
   lp.deleteRow(lp.rowCount());
   lp.deleteColumn(99);
   lp.deleteRowsById(&row0, 1);
   // The single forms return without an erase call when nothing matches. The list form still makes
   // its one call, with every row marked as kept.
   EXPECT_EQ(lp.calls, (Calls{"eraseFlaggedRows 0 1 2 3"}));
   EXPECT_EQ(lp.rowCount(), 4);
   EXPECT_EQ(lp.columnCount(), 3);
   EXPECT_TRUE(isConsistent(lp));
}

TYPED_TEST(LPRemoveTest, AFailedTemporaryArrayRemovesNothing)
{
   using R = TypeParam;
   RecordingLP<R> lp;
   buildFive(lp);
   const auto before = entriesByRows(lp);
   int numbers[2] = {1, 3};
   // A countdown of 0 makes the next allocation fail. No perm is passed to the calls below, so
   // they need a temporary array of their own, and that is where the failure strikes.
   setAllocationFailureCountdown(0);
   EXPECT_THROW(lp.deleteRows(numbers, 2), TvnMemoryException);
   setAllocationFailureCountdown(0);
   EXPECT_THROW(lp.deleteColumnRange(0, 1), TvnMemoryException);
   // Failing must be switched off again here, or it would reach beyond the two calls under test.
   setAllocationFailureCountdown(-1);
   // The empty record shows that the exception came before any erase call, so the LP cannot have
   // been changed halfway.
   EXPECT_TRUE(lp.calls.empty());
   EXPECT_EQ(lp.rowCount(), 5);
   EXPECT_EQ(lp.columnCount(), 4);
   EXPECT_EQ(entriesByRows(lp), before);
}

/// Reference: a map of entries renumbered as the removals say.
TYPED_TEST(LPRemoveTest, RandomRemovalsAgreeWithAReferenceModel)
{
   using R = TypeParam;
   // The fixed seed repeats the same removals on each run, so a failure can be reproduced.
   std::mt19937 generator(77u);
   std::uniform_int_distribution<int> value(-9, 9);
   // Yields 0, 1 or 2, and only 0 counts as a hit: about a third of the positions get an entry,
   // and later about a third of the rows and columns are removed.
   std::uniform_int_distribution<int> coin(0, 2);
   TvnLPBase<R> lp;
   // Entries by their original row and column numbers. The map is not changed after the matrix is
   // built; removals are followed through the origin lists instead.
   std::map<std::pair<int, int>, double> model;
   const int m = 30;
   const int n = 20;
   // The objective j and, further down, the left side i act as labels: they tell for any later
   // position which column or row it was at the start.
   for(int j = 0; j < n; ++j)
      lp.appendColumn(LPColRecord<R>(R(j), R(0), sparse<R>({}), R(1)));
   for(int i = 0; i < m; ++i)
   {
      Pairs entries;
      for(int j = 0; j < n; ++j)
      {
         if(coin(generator) == 0)
         {
            // Adding 0.5 to an integer can never give zero, so no entry of the model vanishes, and
            // such halves are exact in both number types.
            entries.emplace_back(j, value(generator) + 0.5);
            model[{i, j}] = entries.back().second;
         }
      }
      lp.appendRow(LPRowRecord<R>(R(i), sparse<R>(entries), R(i + 1)));
   }
   // rowOrigin[i] is the original number of the row now at position i, and columnOrigin does the
   // same for columns. Both must be updated exactly as the LP renumbers.
   std::vector<int> rowOrigin(m);
   std::vector<int> columnOrigin(n);
   for(int i = 0; i < m; ++i)
      rowOrigin[i] = i;
   for(int j = 0; j < n; ++j)
      columnOrigin[j] = j;

   // Even rounds remove one row and one column, odd rounds remove flagged sets, so each kind also
   // works on the state the other left behind.
   for(int round = 0; round < 6; ++round)
   {
      if(round % 2 == 0)
      {
         // Single removals: the last one moves into the hole.
         const int i = static_cast<int>(generator() % lp.rowCount());
         lp.deleteRow(i);
         // If i is the last row, it is copied onto itself and then dropped, so this case needs no
         // separate treatment.
         rowOrigin[i] = rowOrigin.back();
         rowOrigin.pop_back();
         const int j = static_cast<int>(generator() % lp.columnCount());
         lp.deleteColumn(j);
         columnOrigin[j] = columnOrigin.back();
         columnOrigin.pop_back();
      }
      else
      {
         std::vector<int> rowPerm(lp.rowCount());
         std::vector<int> keptRows;
         for(int i = 0; i < lp.rowCount(); ++i)
         {
            // The survivors are collected while the flags are set, because deleteFlaggedRows
            // replaces the flags with new numbers. Their order is kept, as the flagged removal
            // promises.
            rowPerm[i] = coin(generator) == 0 ? -1 : 0;
            if(rowPerm[i] >= 0)
               keptRows.push_back(rowOrigin[i]);
         }
         lp.deleteFlaggedRows(rowPerm.data());
         rowOrigin = keptRows;
         std::vector<int> columnPerm(lp.columnCount());
         std::vector<int> keptColumns;
         for(int j = 0; j < lp.columnCount(); ++j)
         {
            columnPerm[j] = coin(generator) == 0 ? -1 : 0;
            if(columnPerm[j] >= 0)
               keptColumns.push_back(columnOrigin[j]);
         }
         lp.deleteFlaggedColumns(columnPerm.data());
         columnOrigin = keptColumns;
      }
      // These checks stop the test on failure, since the loops below use the LP's counts to index
      // the origin lists.
      ASSERT_TRUE(isConsistent(lp)) << "round " << round;
      ASSERT_EQ(lp.rowCount(), static_cast<int>(rowOrigin.size()));
      ASSERT_EQ(lp.columnCount(), static_cast<int>(columnOrigin.size()));

      // The original entries moved to their present positions; entries whose row or column is gone
      // are simply not looked up.
      std::map<std::pair<int, int>, double> expected;
      for(int i = 0; i < lp.rowCount(); ++i)
      {
         EXPECT_EQ(lp.leftSide(i), R(rowOrigin[i]));
         for(int j = 0; j < lp.columnCount(); ++j)
         {
            auto found = model.find({rowOrigin[i], columnOrigin[j]});
            if(found != model.end())
               expected[{i, j}] = found->second;
         }
      }
      for(int j = 0; j < lp.columnCount(); ++j)
         EXPECT_EQ(lp.objective(j), R(columnOrigin[j]));
      std::map<std::pair<int, int>, double> actual;
      // Converting to double loses nothing, as all values are halves of small integers, so the
      // maps can be compared exactly.
      for(const auto& entry : entriesByRows(lp))
         actual[entry.first] = static_cast<double>(entry.second);
      EXPECT_EQ(actual, expected) << "round " << round;
   }
}

TYPED_TEST(LPRemoveTest, ActivitiesAreTheMatrixProducts)
{
   using R = TypeParam;
   TvnLPBase<R> lp;
   buildSmall(lp, SENSE_MINIMIZE);
   // A = [2 3 0; 0 4 -1; 5 0 6]
   struct Case
   {
      std::vector<double> x;
      std::vector<double> ax;
   };
   // For x = (1, 2, 3) the rows give 2 + 6 = 8, 8 - 3 = 5 and 5 + 18 = 23. All values are exact in
   // double, so equality can be tested directly.
   const Case rowCases[] = {{{1, 0, 0}, {2, 0, 5}}, {{1, 2, 3}, {8, 5, 23}}, {{0, 0, 0}, {0, 0, 0}},
                            {{-1, 0.5, 2}, {-0.5, 0, 7}}};
   for(const Case& c : rowCases)
   {
      // The result starts with the wrong dimension 7, to show that the method sets it to the
      // number of rows.
      DenseVector<R> activity(7);
      lp.computeRowActivity(dense<R>(c.x), activity);
      ASSERT_EQ(activity.dim(), 3);
      for(int i = 0; i < 3; ++i)
         EXPECT_EQ(activity[i], R(c.ax[i]));
   }
   // Here x holds one multiplier per row: (1, 2, 3) gives 2 + 15 = 17, 3 + 8 = 11 and -2 + 18 =
   // 16.
   const Case columnCases[] = {{{1, 0, 0}, {2, 3, 0}}, {{1, 2, 3}, {17, 11, 16}}};
   for(const Case& c : columnCases)
   {
      DenseVector<R> activity;
      lp.computeColumnActivity(dense<R>(c.x), activity);
      ASSERT_EQ(activity.dim(), 3);
      for(int j = 0; j < 3; ++j)
         EXPECT_EQ(activity[j], R(c.ax[j]));
   }
}

TYPED_TEST(LPRemoveTest, ActivitiesRefuseVectorsOfTheWrongDimension)
{
   using R = TypeParam;
   TvnLPBase<R> lp;
   buildSmall(lp, SENSE_MAXIMIZE);
   // With a square matrix, mixing up rows and columns would go unnoticed. Now 3 is wrong for the
   // row activity and 4 is wrong for the column activity.
   lp.appendColumn(LPColRecord<R>());  // 3 rows, 4 columns
   // The two nines let the checks after each exception see that the result vector kept its
   // dimension and content.
   DenseVector<R> activity = dense<R>({9, 9});

   for(int wrong : {3, 5, 0})
   {
      try
      {
         lp.computeRowActivity(DenseVector<R>(wrong), activity);
         // Reached only if the call did not throw; without it a missing check of the dimension
         // would pass silently.
         ADD_FAILURE() << "no exception for dimension " << wrong;
      }
      catch(const TvnInternalCodeException& e)
      {
         EXPECT_EQ(e.message(), "XTVNLP01 Primal vector for computing row activity has wrong dimension");
      }
      EXPECT_EQ(activity.dim(), 2);
      EXPECT_EQ(activity[0], R(9));
   }
   for(int wrong : {4, 2})
   {
      try
      {
         lp.computeColumnActivity(DenseVector<R>(wrong), activity);
         ADD_FAILURE() << "no exception for dimension " << wrong;
      }
      catch(const TvnInternalCodeException& e)
      {
         EXPECT_EQ(e.message(), "XTVNLP02 Dual vector for computing activity has wrong dimension");
      }
      EXPECT_EQ(activity.dim(), 2);
   }

   // No rows is a valid case: the input has the right dimension 1, and the result shrinks from 2
   // to 0.
   TvnLPBase<R> noRows;
   noRows.appendColumn(LPColRecord<R>());
   noRows.computeRowActivity(dense<R>({3}), activity);
   EXPECT_EQ(activity.dim(), 0);
}

TEST(LPActivity, RationalColumnActivityIsExact)
{
   // Entries k/(k+1) against a dual of 1/(i+2): compare with sums built
   // independently from a dense copy.
   TvnLPBase<Rational> lp;
   const int m = 6;
   const int n = 5;
   std::vector<std::vector<Rational>> a(m, std::vector<Rational>(n));
   for(int i = 0; i < m; ++i)
   {
      LPRowRecord<Rational> row;
      for(int j = 0; j < n; ++j)
      {
         // Leaves gaps in the pattern, for example at (0, 0) and (1, 1), where the dense copy
         // keeps its starting value.
         if((i + 2 * j) % 3 == 0)
            continue;
         a[i][j] = Rational(i + j + 1) / Rational(i + j + 2);
         row.rowVector().append(j, a[i][j]);
      }
      lp.appendRow(row);
   }
   // A row creates only the columns its entries need, so this brings the LP up to n columns if the
   // last ones got no entry.
   while(lp.columnCount() < n)
      lp.appendColumn(LPColRecord<Rational>());
   DenseVector<Rational> dual(m);
   for(int i = 0; i < m; ++i)
      dual[i] = Rational(1) / Rational(i + 2);
   DenseVector<Rational> activity;
   lp.computeColumnActivity(dual, activity);
   ASSERT_EQ(activity.dim(), n);
   // The sums run over the dense copy, independent of the sparse storage, and are compared with
   // exact equality, which rational arithmetic allows.
   for(int j = 0; j < n; ++j)
   {
      Rational sum(0);
      for(int i = 0; i < m; ++i)
         sum += dual[i] * a[i][j];
      EXPECT_EQ(activity[j], sum) << "column " << j;
   }
   // y^T (A x) = (y^T A) x exactly.
   DenseVector<Rational> x(n);
   for(int j = 0; j < n; ++j)
      x[j] = Rational(j - 2) / Rational(3);
   DenseVector<Rational> ax;
   lp.computeRowActivity(x, ax);
   // Ties the two activity methods to each other: with rounding the two products could differ,
   // with rationals they must be identical.
   EXPECT_EQ(dual.dot(ax), activity.dot(x));
}

} // namespace
} // namespace tarven
