// The driver's LP access and change API: forwarding to the LP, the repair of
// the stored basis statuses while the LP is kept separate, the removal maps,
// the mirror of every change into the rational LP under automatic
// synchronization, and the invalidation of the solution.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "driver/parameters.h"
#include "driver/tarven.h"
#include "driver_test_support.h"
#include "foundation/exceptions.h"

using namespace tarven;

namespace
{
using driver_test::vectorOf;

// Small LPs with known numbers are built in a driver, changed by one call, and compared with
// results worked out by hand. buildLp fills the LP; separateWithBasis then takes it out of the
// solver, where the driver has to repair its stored statuses itself; markSolved plants a solution
// for a change to wipe out. Tests of the mirror switch to AUTO before building, so that building
// is mirrored too, and numbersOf takes snapshots of both LPs around a refused change. Table cases
// that change the LP get a driver of their own, so that no case inherits the damage of another.
struct RowSpec
{
   double lhs;
   double rhs;
};

// Minus or plus inf stands for a missing bound, and two equal values describe a fixed column.
struct ColumnSpec
{
   double lower;
   double upper;
};

/// An LP with the given sides and bounds; every column has the entries 1 in
/// every row (so row i has one entry per column) and objective j + 1.
void buildLp(Tarven& driver, const std::vector<RowSpec>& rows,
             const std::vector<ColumnSpec>& columns)
{
   // The rows go in first and without entries. The columns then bring the entries, and their row
   // indices need rows that already exist.
   LPRowSetBase<double> rowSet;
   for(const RowSpec& r : rows)
      rowSet.appendValues(r.lhs, OwnedSparseVector<double>(1), r.rhs);
   driver.appendRows(rowSet);
   for(std::size_t j = 0; j < columns.size(); ++j)
   {
      OwnedSparseVector<double> column(static_cast<int>(rows.size()) + 1);
      // The entry in row i and column j is 1 + i + j. With two rows and three columns the values
      // run from 1 to 4, and the last one, in row 1 and column 2, is 4.
      for(std::size_t i = 0; i < rows.size(); ++i)
         column.add(static_cast<int>(i), 1.0 + double(i + j));
      driver.appendColumn(
         LPColRecord<double>(double(j + 1), columns[j].lower, column, columns[j].upper));
   }
}

/// Moves the LP out of the solver (as the solve does while it presolves) and
/// installs the given stored basis.
void separateWithBasis(Tarven& driver, const std::vector<VarStatus>& rows,
                       const std::vector<VarStatus>& columns)
{
   // The copy is taken from the solver's current LP, so buildLp must have run before. Pointer and
   // flag belong together: the flag tells the driver whether the basis lives in the solver or in
   // its own stored statuses.
   driver.realProblem = new TvnLPBase<double>(driver.simplexSolver);
   driver.realProblemInSolver = false;
   // Plain pointers carry no length, so the vectors must have one status for each row and each
   // column of the LP.
   driver.setBasis(rows.data(), columns.data());
   ASSERT_TRUE(driver.basisKnown);
}

// Copying into a std::vector lets a test compare the whole list at once, including its length.
std::vector<VarStatus> storedRows(const Tarven& driver)
{
   std::vector<VarStatus> s;
   for(int i = 0; i < driver.storedRowStatus.size(); ++i)
      s.push_back(driver.storedRowStatus[i]);
   return s;
}

std::vector<VarStatus> storedColumns(const Tarven& driver)
{
   std::vector<VarStatus> s;
   for(int j = 0; j < driver.storedColStatus.size(); ++j)
      s.push_back(driver.storedColStatus[j]);
   return s;
}

/// Pretends a solve left a solution behind.
void markSolved(Tarven& driver)
{
   // A change has to reset all three together: the status, the flag that a solution is known, and
   // the bits that say which parts of it are valid. No solution values are filled in, since the
   // tests look only at this state.
   driver.lastStatus = TvnSolver::OPTIMAL;
   driver.realSolutionKnown = true;
   driver.realSolution.validParts = SolutionRecord<double>::PRIMAL_VALID
                                    | SolutionRecord<double>::DUAL_VALID;
}

class TarvenLpTest : public ::testing::Test
{
protected:
   void TearDown() override
   {
      // The object is not used further, so its construction and destruction are the whole effect
      // of this step after each test.
      Tarven restore;
   }
};

// The library's infinity is the finite double 1e100, not the IEEE infinity. The tests of
// non-finite values depend on this difference.
constexpr double inf = infinity;

// ---------------------------------------------------------------------------
// Removal maps
// ---------------------------------------------------------------------------

TEST_F(TarvenLpTest, IndexListsBecomeRemovalMapsAndBadIndicesAreRefused)
{
   struct Case
   {
      // Row or column numbers to remove, in any order and possibly repeated.
      std::vector<int> list;
      int size;
      bool accepted;
      std::vector<int> perm;
   };
   // A map holds -1 for a removed index and the index itself for a kept one; it does not renumber
   // yet. For {1, 3} out of 5 that gives 0, -1, 2, -1, 4. A repeated index counts once, and an
   // empty list keeps everything.
   const Case cases[] = {
      {{1, 3}, 5, true, {0, -1, 2, -1, 4}},
      {{}, 3, true, {0, 1, 2}},
      {{0, 0}, 2, true, {-1, 1}},
      {{5}, 5, false, {7, 7, 7, 7, 7}},
      {{1, -1}, 5, false, {7, 7, 7, 7, 7}},
   };
   for(const Case& c : cases)
   {
      // The value 7 cannot occur in a map of at most five indices, so any place that was written
      // shows.
      std::vector<int> perm(static_cast<std::size_t>(c.size), 7);
      EXPECT_EQ(Tarven::indexListToPermutation(c.list.data(), int(c.list.size()), perm.data(),
                                               c.size),
                c.accepted);
      // For the list {1, -1} the first index is good, yet place 1 must still hold 7: the list is
      // checked as a whole before the map is written.
      EXPECT_EQ(perm, c.perm);
   }

   std::vector<int> perm(5, 7);
   // Both ends belong to the range, so 1 to 2 marks two places.
   Tarven::rangeToPermutation(1, 2, perm.data(), 5);
   EXPECT_EQ(perm, (std::vector<int>{0, -1, -1, 3, 4}));
   // An end past the last index is cut off at the size instead of being refused. The map still has
   // -1 in places 1 and 2 from the call before, and these must be overwritten with 1 and 2.
   Tarven::rangeToPermutation(3, 9, perm.data(), 5);
   EXPECT_EQ(perm, (std::vector<int>{0, 1, 2, -1, -1}));
}

// Every change that names one row or column refuses a number outside the LP
// with an exception before anything changes, in both LPs.
TEST_F(TarvenLpTest, ChangesNamingARowOrColumnOutsideTheLpAreRefused)
{
   // Row and column are captured by reference in the table below and have to stay alive as long as
   // it does.
   const LPRowRecord<double> row(0.0, vectorOf({{0, 1.0}}), 1.0);
   const LPColRecord<double> column(1.0, 0.0, vectorOf({{0, 1.0}}), 1.0);
   struct Case
   {
      const char* name;
      std::function<void(Tarven&, int)> change;
      // Chooses the limit for k: the number of rows or the number of columns.
      bool namesRow;
   };
   // setEntry is listed once for its row and once for its column, with the other index at 0, so
   // that a refusal can only come from k.
   const std::vector<Case> cases = {
      {"replaceRow", [&](Tarven& d, int k) { d.replaceRow(k, row); }, true},
      {"setLeftSide", [](Tarven& d, int k) { d.setLeftSide(k, 0.5); }, true},
      {"setRightSide", [](Tarven& d, int k) { d.setRightSide(k, 0.5); }, true},
      {"setSides", [](Tarven& d, int k) { d.setSides(k, 0.5, 0.75); }, true},
      {"deleteRow", [](Tarven& d, int k) { d.deleteRow(k); }, true},
      {"setEntry row", [](Tarven& d, int k) { d.setEntry(k, 0, 9.0); }, true},
      {"replaceColumn", [&](Tarven& d, int k) { d.replaceColumn(k, column); }, false},
      {"setLower", [](Tarven& d, int k) { d.setLower(k, 0.5); }, false},
      {"setUpper", [](Tarven& d, int k) { d.setUpper(k, 0.5); }, false},
      {"setBounds", [](Tarven& d, int k) { d.setBounds(k, 0.5, 0.75); }, false},
      {"setObjective", [](Tarven& d, int k) { d.setObjective(k, 9.0); }, false},
      {"deleteColumn", [](Tarven& d, int k) { d.deleteColumn(k); }, false},
      {"setEntry column", [](Tarven& d, int k) { d.setEntry(0, k, 9.0); }, false},
   };
   for(const Case& c : cases)
   {
      Tarven driver;
      // Set before building, so that the rows and columns reach the rational LP as well.
      ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO));
      // Two rows and three columns: the sizes differ, so a row number checked against the column
      // count would let 2 through and fail the test.
      buildLp(driver, {{1.0, 4.0}, {2.0, 6.0}}, {{0.0, 3.0}, {0.0, inf}, {-1.0, 1.0}});
      const int size = c.namesRow ? driver.rowCount() : driver.columnCount();
      for(const int k : {-1, size, size + 100})
      {
         EXPECT_THROW(c.change(driver, k), TvnInterfaceException) << c.name << " " << k;
         // A wrong count ends the test at once, because the checks below read row 1 and column 2.
         ASSERT_EQ(driver.rowCount(), 2) << c.name << " " << k;
         ASSERT_EQ(driver.columnCount(), 3) << c.name << " " << k;
         EXPECT_EQ(driver.rowCountRational(), 2) << c.name << " " << k;
         EXPECT_EQ(driver.columnCountRational(), 3) << c.name << " " << k;
         EXPECT_TRUE(driver.compareRealAndRationalLP(true, true, true)) << c.name << " " << k;
         // Last row and last column are sampled: left side 2, upper bound 1, and objective 3,
         // which is j + 1 for j = 2.
         EXPECT_EQ(driver.leftSide(1), 2.0) << c.name;
         EXPECT_EQ(driver.upperBound(2), 1.0) << c.name;
         EXPECT_EQ(driver.objective(2), 3.0) << c.name;
      }
      // The last row and column are still taken.
      EXPECT_NO_THROW(c.change(driver, size - 1)) << c.name;
   }
}

// The readers that name one row or column (and the range readers) refuse a
// number outside the LP with the changes' exception and code, and read the
// last row or column as before.
TEST_F(TarvenLpTest, ReadsNamingARowOrColumnOutsideTheLpAreRefused)
{
   struct Case
   {
      const char* name;
      // Reduces what a reader returns to one double, so that readers of different kinds share a
      // table.
      std::function<double(const Tarven&, int)> read;
      bool namesRow;
      double atLast; ///< the value read at the last row or column
   };
   // Expected values belong to row 1, with sides 2 and 6, and to column 2, with bounds -1 and 1
   // and cost 3. The entry where they meet is 1 + 1 + 2 = 4. The stored objective is -3, because a
   // minimization is stored with its sign turned.
   const std::vector<Case> cases = {
      {"rowVector", [](const Tarven& d, int k) { return d.rowVector(k).valueOfIndex(2); }, true,
       4.0},
      {"leftSide", [](const Tarven& d, int k) { return d.leftSide(k); }, true, 2.0},
      {"rightSide", [](const Tarven& d, int k) { return d.rightSide(k); }, true, 6.0},
      {"rowKind", [](const Tarven& d, int k) { return double(d.rowKind(k)); }, true,
       double(ROW_RANGED)},
      {"extractRow",
       [](const Tarven& d, int k) {
          // Right side 6 plus three entries gives 9, so one number covers both the side and the
          // vector.
          LPRowRecord<double> row;
          d.extractRow(k, row);
          return row.rightSide() + row.rowVector().size();
       },
       true, 9.0},
      {"extractRows",
       [](const Tarven& d, int k) {
          // The range k to k holds one row, numbered 0 in the result: 2 + 1 = 3.
          LPRowSetBase<double> rows;
          d.extractRows(k, k, rows);
          return rows.leftSide(0) + rows.num();
       },
       true, 3.0},
      {"columnVector", [](const Tarven& d, int k) { return d.columnVector(k).valueOfIndex(1); },
       false, 4.0},
      {"lowerBound", [](const Tarven& d, int k) { return d.lowerBound(k); }, false, -1.0},
      {"upperBound", [](const Tarven& d, int k) { return d.upperBound(k); }, false, 1.0},
      {"objective", [](const Tarven& d, int k) { return d.objective(k); }, false, 3.0},
      {"storedObjective", [](const Tarven& d, int k) { return d.storedObjective(k); }, false,
       -3.0},
      {"extractColumn",
       [](const Tarven& d, int k) {
          // Lower bound -1 plus two entries gives 1.
          LPColRecord<double> column;
          d.extractColumn(k, column);
          return column.lowerBound() + column.columnVector().size();
       },
       false, 1.0},
      {"extractColumns",
       [](const Tarven& d, int k) {
          // Upper bound 1 plus one column gives 2.
          LPColSetBase<double> columns;
          d.extractColumns(k, k, columns);
          return columns.upperBound(0) + columns.num();
       },
       false, 2.0},
   };
   Tarven driver;
   // The sense decides the sign of the stored objective, on which one case of the table depends.
   ASSERT_TRUE(driver.changeIntParameter(OBJSENSE, SENSE_MINIMIZE));
   buildLp(driver, {{1.0, 4.0}, {2.0, 6.0}}, {{0.0, 3.0}, {0.0, inf}, {-1.0, 1.0}});
   for(const Case& c : cases)
   {
      const int size = c.namesRow ? driver.rowCount() : driver.columnCount();
      // Row readers and column readers have separate codes, and the message must start with the
      // right one followed by the name of the method.
      const std::string code = c.namesRow ? "XDRIVE04 " : "XDRIVE05 ";
      for(const int k : {-1, size, size + 100})
      {
         try
         {
            c.read(driver, k);
            ADD_FAILURE() << c.name << " " << k << " was not refused";
         }
         catch(const TvnInterfaceException& e)
         {
            // A reverse search that starts at position 0 can match only there, which makes this a
            // test of the prefix.
            EXPECT_EQ(e.message().rfind(code + c.name + ":", 0), 0u) << e.message();
         }
      }
      EXPECT_EQ(c.read(driver, size - 1), c.atLast) << c.name;
   }

   // A range reaching past the LP is refused; an empty one reads nothing.
   LPRowSetBase<double> rows;
   // The start is inside and row 2 is one past the end. The whole range is refused instead of
   // being cut off.
   EXPECT_THROW(driver.extractRows(0, 2, rows), TvnInterfaceException);
   LPColSetBase<double> columns;
   EXPECT_THROW(driver.extractColumns(-1, 1, columns), TvnInterfaceException);
   // The first number is above the last, so the range is empty, and it is accepted although
   // neither end names a row.
   driver.extractRows(5, -1, rows);
   EXPECT_EQ(rows.num(), 0);
   // Both ends are included: 0 to 2 copies three columns.
   driver.extractColumns(0, 2, columns);
   EXPECT_EQ(columns.num(), 3);
}

TEST_F(TarvenLpTest, RemovalByListOrRangeTakesTheRowsAndColumnsNamed)
{
   Tarven driver;
   buildLp(driver, {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, {{0, 1}, {0, 2}, {0, 3}});

   // The list is deliberately unsorted; the result must not depend on its order.
   const int rowList[] = {2, 0};
   std::vector<int> perm(4);
   driver.deleteRows(rowList, 2, perm.data());
   // This map gives new positions: rows 1 and 3 survive and become rows 0 and 1.
   EXPECT_EQ(perm, (std::vector<int>{-1, 0, -1, 1}));
   ASSERT_EQ(driver.rowCount(), 2);
   // The right sides were built as 1 to 4, so they tell which rows are left and in what order.
   EXPECT_EQ(driver.rightSide(0), 2.0);
   EXPECT_EQ(driver.rightSide(1), 4.0);

   // Removes columns 0 and 1, both ends included. The upper bound 3 identifies the survivor as the
   // old column 2.
   driver.deleteColumnRange(0, 1);
   ASSERT_EQ(driver.columnCount(), 1);
   EXPECT_EQ(driver.upperBound(0), 3.0);

   // An index outside the LP is refused before anything changes.
   const int bad[] = {0, 2};
   // Index 0 is valid and 2 is not. Row 0 must still be there afterwards, so the list is checked
   // before the first removal.
   EXPECT_THROW(driver.deleteRows(bad, 2), TvnInterfaceException);
   EXPECT_EQ(driver.rowCount(), 2);
   const int badColumn[] = {-1};
   EXPECT_THROW(driver.deleteColumns(badColumn, 1), TvnInterfaceException);
   EXPECT_EQ(driver.columnCount(), 1);
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

TEST_F(TarvenLpTest, ReadersForwardToTheLp)
{
   Tarven driver;
   // The four pairs of sides give one row of each kind: equal sides, right side only, left side
   // only, and two different finite sides.
   buildLp(driver, {{1, 1}, {-inf, 4}, {2, inf}, {-3, 3}}, {{0, 5}, {-inf, inf}});
   // Setting the sense after the columns were added turns the stored objective as well, while
   // objective() keeps showing the user's 2.
   ASSERT_TRUE(driver.changeIntParameter(OBJSENSE, SENSE_MINIMIZE));

   EXPECT_EQ(driver.rowCount(), 4);
   EXPECT_EQ(driver.columnCount(), 2);
   // Four rows times two columns. The values 1 + i + j run from 1 in the first corner to 1 + 3 + 1
   // = 5 in the last.
   EXPECT_EQ(driver.nonzeroCount(), 8);
   EXPECT_EQ(driver.smallestAbsEntry(), 1.0);
   EXPECT_EQ(driver.largestAbsEntry(), 5.0);
   EXPECT_EQ(driver.rowKind(0), ROW_EQUALITY);
   EXPECT_EQ(driver.rowKind(1), ROW_AT_MOST);
   EXPECT_EQ(driver.rowKind(2), ROW_AT_LEAST);
   EXPECT_EQ(driver.rowKind(3), ROW_RANGED);
   EXPECT_EQ(driver.objective(1), 2.0);
   EXPECT_EQ(driver.storedObjective(1), -2.0);
   EXPECT_EQ(driver.storedObjectiveVector()[0], -1.0);
   EXPECT_EQ(driver.leftSide(3), -3.0);
   EXPECT_EQ(driver.rightSideVector()[1], 4.0);
   EXPECT_EQ(driver.lowerBoundVector()[1], -inf);
   EXPECT_EQ(driver.upperBound(0), 5.0);
   EXPECT_EQ(driver.rowVector(2).size(), 2);
   EXPECT_EQ(driver.columnVector(1).valueOfIndex(3), 5.0);

   DenseVector<double> objective(2);
   // Returns the objective with the user's sign, 1 and 2, and not in its stored form.
   driver.extractObjective(objective);
   EXPECT_EQ(objective[0], 1.0);
   EXPECT_EQ(objective[1], 2.0);
   LPColRecord<double> column;
   driver.extractColumn(1, column);
   EXPECT_EQ(column.objective(), 2.0);
   EXPECT_EQ(column.lowerBound(), -inf);
   LPRowRecord<double> row;
   driver.extractRow(3, row);
   EXPECT_EQ(row.leftSide(), -3.0);
   EXPECT_EQ(row.rowVector().size(), 2);
   LPRowSetBase<double> rows;
   driver.extractRows(1, 2, rows);
   EXPECT_EQ(rows.num(), 2);
   LPColSetBase<double> columns;
   driver.extractColumns(0, 1, columns);
   EXPECT_EQ(columns.num(), 2);
}

// ---------------------------------------------------------------------------
// Status repair while the LP is separate
// ---------------------------------------------------------------------------

struct SideCase
{
   const char* what;
   // Sides of row 1 before the change; its status must fit them.
   RowSpec before;
   VarStatus status;
   int operation; // 0 setLeftSide, 1 setRightSide, 2 setSides, 3 the vector forms
   // Sides afterwards. Operations 0 and 1 pass on just one of the two, so the other must repeat
   // its value from before, because both are checked.
   RowSpec after;
   VarStatus expected;
};

TEST_F(TarvenLpTest, SideChangesRepairTheStoredRowStatus)
{
   // A row resting on a side that disappears moves to the other side if that is finite and becomes
   // ZERO if none is left. A side that merely moves keeps its status, and so does a basic row. A
   // fixed row whose sides come apart prefers the left side: 3, 3 widened to 1, 5 gives ON_LOWER.
   const SideCase cases[] = {
      {"left side off, right finite", {0, 5}, ON_LOWER, 0, {-inf, 5}, ON_UPPER},
      {"left side off, right infinite", {0, inf}, ON_LOWER, 0, {-inf, inf}, ZERO},
      {"left side off, basic row", {0, 5}, BASIC, 0, {-inf, 5}, BASIC},
      {"left side moved, still finite", {0, 5}, ON_LOWER, 0, {1, 5}, ON_LOWER},
      {"right side off, left finite", {0, 5}, ON_UPPER, 1, {0, inf}, ON_LOWER},
      {"right side off, left infinite", {-inf, 5}, ON_UPPER, 1, {-inf, inf}, ZERO},
      {"both off from lower", {0, 5}, ON_LOWER, 2, {-inf, inf}, ZERO},
      {"both off from upper", {0, 5}, ON_UPPER, 2, {-inf, inf}, ZERO},
      {"lower off, upper kept", {0, 5}, ON_LOWER, 2, {-inf, 7}, ON_UPPER},
      {"upper off, lower kept", {0, 5}, ON_UPPER, 2, {-2, inf}, ON_LOWER},
      // A fixed row whose sides come apart rests on a finite side.
      {"fixed row widened", {3, 3}, FIXED, 2, {1, 5}, ON_LOWER},
      {"fixed row, left side off", {3, 3}, FIXED, 2, {-inf, 5}, ON_UPPER},
      {"fixed row freed", {3, 3}, FIXED, 2, {-inf, inf}, ZERO},
      {"fixed row stays fixed", {3, 3}, FIXED, 2, {4, 4}, FIXED},
      {"fixed row, right side moved", {3, 3}, FIXED, 1, {3, 6}, ON_LOWER},
      {"fixed row, left side moved", {3, 3}, FIXED, 0, {-inf, 3}, ON_UPPER},
      {"vector forms, lower off", {0, 5}, ON_LOWER, 3, {-inf, 5}, ON_UPPER},
      {"vector forms, fixed widened", {3, 3}, FIXED, 3, {2, 3}, ON_LOWER},
   };
   for(const SideCase& c : cases)
   {
      Tarven driver;
      // Row 1 is the one under test; row 0 keeps the basis valid.
      buildLp(driver, {{-inf, 10}, c.before}, {{0, 4}});
      // Two rows need two basic variables. Row 0 is one; the other is row 1 if the case makes it
      // basic, and the column otherwise.
      separateWithBasis(driver, {BASIC, c.status}, {c.status == BASIC ? ON_LOWER : BASIC});
      switch(c.operation)
      {
      case 0:
         driver.setLeftSide(1, c.after.lhs);
         break;
      case 1:
         driver.setRightSide(1, c.after.rhs);
         break;
      case 2:
         driver.setSides(1, c.after.lhs, c.after.rhs);
         break;
      default:
      {
         // The vector form sets both rows at once, so row 0 is given its old sides again and its
         // status must not move.
         DenseVector<double> lhs(2), rhs(2);
         lhs[0] = -inf;
         rhs[0] = 10;
         lhs[1] = c.after.lhs;
         rhs[1] = c.after.rhs;
         driver.setSideVectors(lhs, rhs);
         break;
      }
      }
      EXPECT_EQ(driver.leftSide(1), c.after.lhs) << c.what;
      EXPECT_EQ(driver.rightSide(1), c.after.rhs) << c.what;
      EXPECT_TRUE(driver.basisKnown) << c.what;
      EXPECT_EQ(driver.storedRowStatus[1], c.expected) << c.what;
      // The neighbouring row must come through each repair unchanged.
      EXPECT_EQ(driver.storedRowStatus[0], BASIC) << c.what;
   }
}

struct BoundCase
{
   const char* what;
   // Bounds of column 1 before the change; column 0 stays between 0 and 1.
   ColumnSpec before;
   VarStatus status;
   int operation; // 0 setLower, 1 setUpper, 2 setBounds, 3 setLowerVector, 4 setUpperVector, 5 setBoundVectors
   // For the operations that set one kind of bound, the other bound must repeat its value from
   // before.
   ColumnSpec after;
   VarStatus expected;
};

TEST_F(TarvenLpTest, BoundChangesRepairTheStoredColumnStatus)
{
   // Columns follow the rule of the rows: leave a bound that is gone for the finite one, or become
   // ZERO without any. The exception is FIXED, which a column keeps even when both bounds are
   // taken away, while a row in that position turns to ZERO.
   const BoundCase cases[] = {
      {"lower off, upper finite", {0, 3}, ON_LOWER, 0, {-inf, 3}, ON_UPPER},
      {"lower off, upper infinite", {0, inf}, ON_LOWER, 0, {-inf, inf}, ZERO},
      {"upper off, lower finite", {0, 3}, ON_UPPER, 1, {0, inf}, ON_LOWER},
      {"upper off, lower infinite", {-inf, 3}, ON_UPPER, 1, {-inf, inf}, ZERO},
      {"both off", {0, 3}, ON_UPPER, 2, {-inf, inf}, ZERO},
      {"both moved", {0, 3}, ON_LOWER, 2, {1, 2}, ON_LOWER},
      {"fixed column kept", {2, 2}, FIXED, 2, {-inf, inf}, FIXED},
      {"lower vector", {0, 3}, ON_LOWER, 3, {-inf, 3}, ON_UPPER},
      {"upper vector", {0, 3}, ON_UPPER, 4, {0, inf}, ON_LOWER},
      {"bound vectors", {0, 3}, ON_LOWER, 5, {-inf, inf}, ZERO},
   };
   for(const BoundCase& c : cases)
   {
      Tarven driver;
      buildLp(driver, {{-inf, 10}}, {{0, 1}, c.before});
      // One row needs one basic variable, and column 0 fills that place, so column 1 can take any
      // nonbasic status.
      separateWithBasis(driver, {ON_UPPER}, {BASIC, c.status});
      // Filled for each case but used only by the vector forms. Column 0 gets its present bounds
      // again, so that just column 1 changes.
      DenseVector<double> lower(2), upper(2);
      lower[0] = 0;
      upper[0] = 1;
      lower[1] = c.after.lower;
      upper[1] = c.after.upper;
      switch(c.operation)
      {
      case 0:
         driver.setLower(1, c.after.lower);
         break;
      case 1:
         driver.setUpper(1, c.after.upper);
         break;
      case 2:
         driver.setBounds(1, c.after.lower, c.after.upper);
         break;
      case 3:
         driver.setLowerVector(lower);
         break;
      case 4:
         driver.setUpperVector(upper);
         break;
      default:
         driver.setBoundVectors(lower, upper);
         break;
      }
      EXPECT_EQ(driver.lowerBound(1), c.after.lower) << c.what;
      EXPECT_EQ(driver.upperBound(1), c.after.upper) << c.what;
      EXPECT_TRUE(driver.basisKnown) << c.what;
      EXPECT_EQ(driver.storedColStatus[1], c.expected) << c.what;
      EXPECT_EQ(driver.storedColStatus[0], BASIC) << c.what;
   }
}

TEST_F(TarvenLpTest, AppendedRowsAreBasicAndAppendedColumnsFollowTheirBounds)
{
   Tarven driver;
   buildLp(driver, {{0, 5}}, {{0, 1}});
   separateWithBasis(driver, {BASIC}, {ON_LOWER});

   // Only the upper bound is finite, so the new column has to rest there.
   driver.appendColumn(LPColRecord<double>(1.0, -inf, vectorOf({{0, 2.0}}), 3.0));
   // Without any finite bound the column is free and gets ZERO.
   driver.appendColumn(LPColRecord<double>(1.0, -inf, vectorOf({{0, 1.0}}), inf));
   LPColSetBase<double> more;
   // The arguments are objective, lower bound, entries and upper bound; with 2 as the only finite
   // bound the column is ON_LOWER.
   more.appendValues(0.0, 2.0, vectorOf({{0, 1.0}}), inf);
   driver.appendColumns(more);
   // The row has an entry in column 1, which exists only since the calls above, so the columns
   // must be appended before the rows.
   driver.appendRow(LPRowRecord<double>(-inf, vectorOf({{0, 1.0}, {1, 1.0}}), 9.0));
   LPRowSetBase<double> rows;
   rows.appendValues(1.0, vectorOf({{2, 1.0}}), 2.0);
   driver.appendRows(rows);

   EXPECT_TRUE(driver.basisKnown);
   EXPECT_EQ(storedColumns(driver), (std::vector<VarStatus>{ON_LOWER, ON_UPPER, ZERO, ON_LOWER}));
   // Each new row needs one more basic variable, and making the row itself basic keeps the count
   // right: three rows, three basic.
   EXPECT_EQ(storedRows(driver), (std::vector<VarStatus>{BASIC, BASIC, BASIC}));
   EXPECT_EQ(driver.rowCount(), 3);
   EXPECT_EQ(driver.columnCount(), 4);
}

TEST_F(TarvenLpTest, RemovalsMoveOrDropTheStoredBasis)
{
   // deleteRow: a basic row gives its place to the last row's status.
   {
      Tarven driver;
      buildLp(driver, {{0, 1}, {0, 2}, {0, 3}}, {{0, 1}, {0, 1}});
      // Three basic variables for three rows: row 0 and both columns.
      separateWithBasis(driver, {BASIC, ON_LOWER, ON_UPPER}, {BASIC, BASIC});
      driver.deleteRow(0);
      EXPECT_TRUE(driver.basisKnown);
      // The last row moves into the gap at 0 and brings its status along; the row in the middle
      // stays where it is. The right side 3 confirms that the sides moved the same way.
      EXPECT_EQ(storedRows(driver), (std::vector<VarStatus>{ON_UPPER, ON_LOWER}));
      EXPECT_EQ(driver.rightSide(0), 3.0);
      // A nonbasic row takes a basic variable with it: the basis is dropped.
      driver.deleteRow(1);
      // Both columns are still basic but only one row is left, so the statuses no longer form a
      // basis.
      EXPECT_FALSE(driver.basisKnown);
   }
   // deleteRows {0} on (BASIC, ON_LOWER, BASIC).
   {
      Tarven driver;
      buildLp(driver, {{0, 1}, {0, 2}, {0, 3}}, {{0, 1}});
      separateWithBasis(driver, {BASIC, ON_LOWER, BASIC}, {BASIC});
      const int list[] = {0};
      std::vector<int> perm(3);
      driver.deleteRows(list, 1, perm.data());
      EXPECT_TRUE(driver.basisKnown);
      // Removal by a list closes the gap and keeps the order, unlike the single removal above,
      // which moves the last row into the gap.
      EXPECT_EQ(storedRows(driver), (std::vector<VarStatus>{ON_LOWER, BASIC}));
      EXPECT_EQ(perm, (std::vector<int>{-1, 0, 1}));
   }
   // deleteRowRange over a nonbasic row drops the basis.
   {
      Tarven driver;
      buildLp(driver, {{0, 1}, {0, 2}, {0, 3}}, {{0, 1}});
      separateWithBasis(driver, {BASIC, ON_LOWER, BASIC}, {BASIC});
      // Rows 1 and 2 are removed, one nonbasic and one basic. The nonbasic one is enough to lose
      // the basis: row 0 and the column would be two basic variables for one row.
      driver.deleteRowRange(1, 2);
      EXPECT_FALSE(driver.basisKnown);
      EXPECT_EQ(driver.rowCount(), 1);
   }
   // deleteColumn: a nonbasic column gives its place to the last column's
   // status; a basic one drops the basis.
   {
      Tarven driver;
      buildLp(driver, {{0, 1}}, {{0, 1}, {0, 1}, {0, 1}});
      separateWithBasis(driver, {ON_LOWER}, {ON_UPPER, ON_LOWER, BASIC});
      driver.deleteColumn(0);
      EXPECT_TRUE(driver.basisKnown);
      // Column 2, the basic one, has moved into place 0, so the next removal of column 0 hits the
      // basic column and leaves the row without a basic variable.
      EXPECT_EQ(storedColumns(driver), (std::vector<VarStatus>{BASIC, ON_LOWER}));
      driver.deleteColumn(0);
      EXPECT_FALSE(driver.basisKnown);
   }
   // Flagged columns: nonbasic ones go, the rest move up.
   {
      Tarven driver;
      buildLp(driver, {{0, 1}}, {{0, 1}, {0, 1}, {0, 1}, {0, 1}});
      separateWithBasis(driver, {ON_LOWER}, {ON_UPPER, BASIC, ON_LOWER, ZERO});
      const int list[] = {0, 2};
      driver.deleteColumns(list, 2);
      EXPECT_TRUE(driver.basisKnown);
      // Columns 1 and 3 survive in their old order, so the result is their statuses BASIC and
      // ZERO.
      EXPECT_EQ(storedColumns(driver), (std::vector<VarStatus>{BASIC, ZERO}));
      const int basic[] = {0};
      driver.deleteColumns(basic, 1);
      EXPECT_FALSE(driver.basisKnown);
   }
}

TEST_F(TarvenLpTest, ReplacementsAndEntriesDropTheBasisOnlyWhenTheyTouchIt)
{
   // The basis matrix is made of the entries where a nonbasic row meets a basic column. A change
   // inside it drops the basis, and a change elsewhere keeps it. That is why setEntry(1, 1) loses
   // it and setEntry(0, 1) and setEntry(1, 0) do not.
   struct Case
   {
      const char* what;
      int operation; // 0 replaceRow(1), 1 replaceRow(0), 2 replaceColumn(1), 3 replaceColumn(0), 4 setEntry(1, 1), 5 setEntry(0, 1), 6 setEntry(1, 0)
      bool kept;
   };
   // Row 0 basic, row 1 on its lower side; column 0 on its lower bound, column 1 basic.
   const Case cases[] = {
      {"replace nonbasic row", 0, false}, {"replace basic row", 1, true},
      {"replace basic column", 2, false}, {"replace nonbasic column", 3, true},
      {"entry in nonbasic row, basic column", 4, false},
      {"entry in basic row, basic column", 5, true},
      {"entry in nonbasic row, nonbasic column", 6, true},
   };
   for(const Case& c : cases)
   {
      Tarven driver;
      buildLp(driver, {{-inf, 10}, {1, 8}}, {{0, 4}, {0, 4}});
      // Row 0 and column 1 are the two basic variables that two rows need.
      separateWithBasis(driver, {BASIC, ON_LOWER}, {ON_LOWER, BASIC});
      switch(c.operation)
      {
      case 0:
         driver.replaceRow(1, LPRowRecord<double>(0.0, vectorOf({{0, 2.0}}), 5.0));
         break;
      case 1:
         driver.replaceRow(0, LPRowRecord<double>(0.0, vectorOf({{0, 2.0}}), 5.0));
         break;
      case 2:
         driver.replaceColumn(1, LPColRecord<double>(1.0, 0.0, vectorOf({{0, 1.0}}), 2.0));
         break;
      case 3:
         driver.replaceColumn(0, LPColRecord<double>(1.0, -inf, vectorOf({{0, 1.0}}), 2.0));
         break;
      case 4:
         driver.setEntry(1, 1, 7.0);
         break;
      case 5:
         driver.setEntry(0, 1, 7.0);
         break;
      default:
         driver.setEntry(1, 0, 7.0);
         break;
      }
      EXPECT_EQ(driver.basisKnown, c.kept) << c.what;
   }

   // The replaced nonbasic column follows the two-sided rule with its new bounds.
   Tarven driver;
   buildLp(driver, {{-inf, 10}, {1, 8}}, {{0, 4}, {0, 4}});
   separateWithBasis(driver, {BASIC, ON_LOWER}, {ON_LOWER, BASIC});
   driver.replaceColumn(0, LPColRecord<double>(1.0, -inf, vectorOf({{0, 1.0}}), 2.0));
   // The column rested on its lower bound 0. The replacement has only the upper bound 2, so the
   // status has to change sides although the basis is kept.
   EXPECT_EQ(driver.storedColStatus[0], ON_UPPER);
}

TEST_F(TarvenLpTest, InsideTheSolverTheBasisFollowsTheSolversBasis)
{
   Tarven driver;
   buildLp(driver, {{-inf, 10}, {1, 8}}, {{0, 4}, {0, 4}});
   EXPECT_TRUE(driver.realProblemInSolver);
   // With both rows basic and both columns on a bound, the count of two basic variables for two
   // rows is right.
   const VarStatus rows[] = {BASIC, BASIC};
   const VarStatus columns[] = {ON_LOWER, ON_LOWER};
   driver.setBasis(rows, columns);
   ASSERT_TRUE(driver.basisKnown);

   driver.setUpper(0, 6.0);
   EXPECT_TRUE(driver.basisKnown);
   driver.appendRow(LPRowRecord<double>(-inf, vectorOf({{0, 1.0}}), 3.0));
   EXPECT_TRUE(driver.basisKnown);
   // Read through the accessor and not from the stored statuses, since the basis lives in the
   // solver here.
   EXPECT_EQ(driver.basisRowStatus(2), BASIC);

   driver.clearBasis();
   driver.setLower(1, 1.0);
   // After clearBasis the expected value is taken from the solver: the driver must claim a basis
   // exactly when the solver has one.
   EXPECT_EQ(driver.basisKnown,
             driver.simplexSolver.basisStatus != TvnBasis::NO_PROBLEM);

   // Clearing the LP takes the basis with it, even while the LP stays in the solver.
   driver.clearProblem();
   EXPECT_FALSE(driver.basisKnown);
   EXPECT_EQ(driver.rowCount(), 0);
}

// ---------------------------------------------------------------------------
// Invalidation and synchronization
// ---------------------------------------------------------------------------

TEST_F(TarvenLpTest, EveryChangeInvalidatesTheSolution)
{
   // Cases 0 to 10 and the default make twelve. A new case needs this number raised, or it will
   // not run.
   const int operations = 12;
   for(int op = 0; op < operations; ++op)
   {
      Tarven driver;
      buildLp(driver, {{-inf, 10}, {1, 8}}, {{0, 4}, {0, 4}});
      // Must come after buildLp, because appending rows and columns is itself a change that would
      // wipe the planted solution.
      markSolved(driver);
      // Used by case 5 alone: a negative value marks column 1 for removal, and column 0 stays.
      int perm[2] = {0, -1};
      switch(op)
      {
      case 0: driver.setObjective(0, 5.0); break;
      case 1: driver.setLower(0, 1.0); break;
      case 2: driver.setRightSide(0, 3.0); break;
      case 3: driver.setEntry(0, 0, 2.0); break;
      case 4: driver.deleteRow(1); break;
      case 5: driver.deleteFlaggedColumns(perm); break;
      case 6: driver.appendRow(LPRowRecord<double>(0.0, vectorOf({{0, 1.0}}), 1.0)); break;
      case 7: driver.clearProblem(); break;
      case 8: driver.setSides(1, 0.0, 2.0); break;
      case 9: driver.replaceColumn(1, LPColRecord<double>()); break;
      case 10:
      {
         DenseVector<double> objective(2);
         driver.setObjectiveVector(objective);
         break;
      }
      default: driver.setBounds(1, 0.0, 1.0); break;
      }
      // These are the three things markSolved set; each must be back in its state without a
      // solution.
      EXPECT_EQ(driver.lastStatus, TvnSolver::UNKNOWN) << op;
      EXPECT_FALSE(driver.realSolutionKnown) << op;
      EXPECT_EQ(driver.realSolution.validParts, 0u) << op;
   }
}

TEST_F(TarvenLpTest, AutomaticSynchronizationMirrorsEveryChangeExactly)
{
   Tarven driver;
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO));
   buildLp(driver, {{-inf, 10}, {1, 8}, {0, 3}}, {{0, 4}, {0, 4}, {-1, 1}});
   // The reference is kept across all the changes below, even the final clearing, so the driver
   // must go on using the same rational LP object.
   TvnLPBase<Rational>& exact = *driver.rationalProblem;
   ASSERT_EQ(exact.rowCount(), 3);
   ASSERT_EQ(exact.columnCount(), 3);

   // The nearest double to 0.1, not one tenth.
   driver.setLower(0, 0.1);
   // Going from double to rational loses nothing: the rational bound is the exact value of the
   // double, which is not 1/10.
   EXPECT_EQ(exact.lowerBound(0), Rational(0.1));
   EXPECT_NE(exact.lowerBound(0), Rational(1) / Rational(10));

   driver.setUpper(1, 2.5);
   driver.setBounds(2, -2.0, 2.0);
   driver.setLeftSide(1, 0.5);
   driver.setRightSide(0, 12.0);
   driver.setSides(2, -1.0, 1.0);
   driver.setObjective(1, -3.0);
   driver.setEntry(0, 2, 0.25);
   DenseVector<double> upper(3);
   upper[0] = 7.0;
   upper[1] = 6.0;
   upper[2] = 5.0;
   driver.setUpperVector(upper);
   // This becomes row 3, and the column appended next has its entry there, so the order of the two
   // calls matters.
   driver.appendRow(LPRowRecord<double>(-inf, vectorOf({{0, 1.5}, {2, -1.0}}), 4.0));
   driver.appendColumn(LPColRecord<double>(2.0, 0.0, vectorOf({{3, 1.0}}), inf));
   const int rowList[] = {1};
   // Removals may move other rows and columns into the gaps. Both LPs have to do this in the same
   // way, or the comparison by index below fails.
   driver.deleteRows(rowList, 1);
   driver.deleteColumn(0);
   // A change of the sense is mirrored too, although it comes through a parameter and not through
   // an LP call.
   ASSERT_TRUE(driver.changeIntParameter(OBJSENSE, SENSE_MINIMIZE));

   // The rational LP equals the floating-point LP entry for entry.
   ASSERT_EQ(exact.rowCount(), driver.rowCount());
   ASSERT_EQ(exact.columnCount(), driver.columnCount());
   EXPECT_EQ(exact.sense(), SENSE_MINIMIZE);
   for(int i = 0; i < driver.rowCount(); ++i)
   {
      EXPECT_EQ(exact.leftSide(i), Rational(driver.leftSide(i))) << i;
      EXPECT_EQ(exact.rightSide(i), Rational(driver.rightSide(i))) << i;
   }
   for(int j = 0; j < driver.columnCount(); ++j)
   {
      EXPECT_EQ(exact.lowerBound(j), Rational(driver.lowerBound(j))) << j;
      EXPECT_EQ(exact.upperBound(j), Rational(driver.upperBound(j))) << j;
      EXPECT_EQ(exact.objective(j), Rational(driver.objective(j))) << j;
      // Asks for each row and not just for stored entries, so an entry that exists in only one of
      // the LPs is noticed.
      for(int i = 0; i < driver.rowCount(); ++i)
         EXPECT_EQ(exact.columnVector(j).valueOfIndex(i),
                   Rational(driver.columnVector(j).valueOfIndex(i)))
            << i << ", " << j;
   }

   driver.clearProblem();
   EXPECT_EQ(exact.rowCount(), 0);
   EXPECT_EQ(exact.columnCount(), 0);
   // Clearing removes rows and columns but not the sense, in either LP.
   EXPECT_EQ(exact.sense(), SENSE_MINIMIZE);
   EXPECT_EQ(driver.realProblem->sense(), SENSE_MINIMIZE);
}

/// Every side, bound, objective coefficient and entry of the floating-point
/// LP and of the rational LP, in one list each.
struct BothLps
{
   std::vector<double> real;
   std::vector<Rational> exact;
};

// Needs a rational LP, so callers must be under AUTO. The loops use the floating-point sizes for
// both LPs, so the sizes must agree before the call. Values are listed in a fixed order, which
// makes two snapshots comparable place by place.
BothLps numbersOf(const Tarven& driver)
{
   BothLps numbers;
   const TvnLPBase<Rational>& exact = *driver.rationalProblem;
   for(int i = 0; i < driver.rowCount(); ++i)
   {
      numbers.real.insert(numbers.real.end(), {driver.leftSide(i), driver.rightSide(i)});
      numbers.exact.insert(numbers.exact.end(), {exact.leftSide(i), exact.rightSide(i)});
   }
   for(int j = 0; j < driver.columnCount(); ++j)
   {
      numbers.real.insert(numbers.real.end(),
                          {driver.lowerBound(j), driver.upperBound(j), driver.objective(j)});
      numbers.exact.insert(numbers.exact.end(),
                           {exact.lowerBound(j), exact.upperBound(j), exact.objective(j)});
      for(int i = 0; i < driver.rowCount(); ++i)
      {
         numbers.real.push_back(driver.columnVector(j).valueOfIndex(i));
         numbers.exact.push_back(exact.columnVector(j).valueOfIndex(i));
      }
   }
   return numbers;
}

// A single value without a rational value (NaN, an IEEE infinity) is refused
// under automatic synchronization before either LP changes; the conversion
// used to throw after the floating-point LP had taken it. The LP's own
// infinity, 1e100, is an ordinary value and still reaches both LPs.
TEST_F(TarvenLpTest, NonFiniteValuesAreRefusedUnderAutomaticSynchronization)
{
   struct Case
   {
      const char* name;
      std::function<void(Tarven&, double)> change;
      double legal; ///< a value the call takes, infinite where that means "no bound"
   };
   // Each legal value differs from what buildLp puts there, for instance 0.25 against the entry 4,
   // because the test later expects it to change the LP. The names are compared with the error
   // message, so calls that try different arguments of one method share its name.
   const std::vector<Case> cases = {
      {"setLeftSide", [](Tarven& d, double v) { d.setLeftSide(1, v); }, -inf},
      {"setRightSide", [](Tarven& d, double v) { d.setRightSide(0, v); }, inf},
      {"setSides", [](Tarven& d, double v) { d.setSides(1, v, 5.0); }, -inf},
      {"setSides", [](Tarven& d, double v) { d.setSides(1, 0.0, v); }, inf},
      {"setLower", [](Tarven& d, double v) { d.setLower(2, v); }, -inf},
      {"setUpper", [](Tarven& d, double v) { d.setUpper(0, v); }, inf},
      {"setBounds", [](Tarven& d, double v) { d.setBounds(2, v, 2.0); }, -inf},
      {"setBounds", [](Tarven& d, double v) { d.setBounds(2, -2.0, v); }, inf},
      {"setObjective", [](Tarven& d, double v) { d.setObjective(1, v); }, -7.5},
      {"setEntry", [](Tarven& d, double v) { d.setEntry(1, 2, v); }, 0.25},
   };
   const double nan = std::numeric_limits<double>::quiet_NaN();
   // This is the IEEE infinity, which has no rational value, in contrast to inf.
   const double huge = std::numeric_limits<double>::infinity();
   for(const Case& c : cases)
   {
      Tarven driver;
      ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO));
      buildLp(driver, {{1.0, 4.0}, {2.0, 6.0}}, {{0.0, 3.0}, {0.0, inf}, {-1.0, 1.0}});
      const BothLps before = numbersOf(driver);
      // The same driver takes the three bad values in turn, which works because each refusal must
      // leave it as it was.
      for(const double v : {nan, huge, -huge})
      {
         try
         {
            c.change(driver, v);
            ADD_FAILURE() << c.name << " " << v << " was not refused";
         }
         catch(const TvnInterfaceException& e)
         {
            EXPECT_EQ(e.message().rfind(std::string("XDRIVE06 ") + c.name + ":", 0), 0u)
               << e.message();
         }
         const BothLps after = numbersOf(driver);
         // A NaN that had slipped in would also be caught here, since a NaN is not equal even to
         // itself.
         EXPECT_EQ(after.real, before.real) << c.name << " " << v;
         EXPECT_EQ(after.exact, before.exact) << c.name << " " << v;
      }
      EXPECT_NO_THROW(c.change(driver, c.legal)) << c.name;
      // Shows that the legal value really arrived, so the refusals above are not the result of a
      // call that does nothing.
      EXPECT_NE(numbersOf(driver).real, before.real) << c.name;
      EXPECT_TRUE(driver.compareRealAndRationalLP(true, true, true)) << c.name;
   }

   // Without a rational LP to reach the floating-point LP takes the value as before.
   Tarven driver;
   buildLp(driver, {{1.0, 4.0}}, {{0.0, 3.0}});
   // The default mode keeps no rational LP, so no conversion is needed and nothing stands in the
   // way of the value.
   driver.setUpper(0, huge);
   EXPECT_EQ(driver.upperBound(0), huge);
}

// The vector and record changes refuse a NaN or an IEEE infinity anywhere in
// them likewise, with both LPs as they were.
TEST_F(TarvenLpTest, NonFiniteVectorsAndRecordsLeaveBothLpsAsTheyWere)
{
   /// Three entries, the last one `v`.
   const auto dense = [](double v) {
      // The bad value comes last, so a change that took over the entries one by one would already
      // have written two good ones before it failed.
      DenseVector<double> values(3);
      values[0] = 0.5;
      values[1] = 1.5;
      values[2] = v;
      return values;
   };
   const auto finite = dense(2.5);
   struct Case
   {
      const char* name;
      std::function<void(Tarven&, double)> change;
   };
   // The bad value sits in a side, an entry, a bound or an objective coefficient, depending on the
   // case, so each kind of number in a record is checked.
   const std::vector<Case> cases = {
      {"appendRow",
       [](Tarven& d, double v) { d.appendRow(LPRowRecord<double>(0.0, vectorOf({{0, 1.0}}), v)); }},
      {"appendRows",
       [](Tarven& d, double v) {
          LPRowSetBase<double> rows;
          // A good row comes before the bad one; it must not be left behind in either LP when the
          // second is refused.
          rows.appendValues(0.0, vectorOf({{0, 1.0}}), 1.0);
          rows.appendValues(0.0, vectorOf({{1, v}}), 1.0);
          d.appendRows(rows);
       }},
      {"appendColumn",
       [](Tarven& d, double v) {
          d.appendColumn(LPColRecord<double>(1.0, 0.0, vectorOf({{0, 1.0}}), v));
       }},
      {"appendColumns",
       [](Tarven& d, double v) {
          LPColSetBase<double> columns;
          // The first argument is the objective coefficient, so this case tests the cost of a
          // column inside a set.
          columns.appendValues(v, 0.0, vectorOf({{0, 1.0}}), 1.0);
          d.appendColumns(columns);
       }},
      {"replaceRow",
       [](Tarven& d, double v) {
          d.replaceRow(0, LPRowRecord<double>(0.0, vectorOf({{0, 1.0}, {2, v}}), 1.0));
       }},
      {"replaceColumn",
       [](Tarven& d, double v) {
          d.replaceColumn(1, LPColRecord<double>(1.0, v, vectorOf({{0, 1.0}}), 1.0));
       }},
      {"setLeftSideVector", [&](Tarven& d, double v) { d.setLeftSideVector(dense(v)); }},
      {"setRightSideVector", [&](Tarven& d, double v) { d.setRightSideVector(dense(v)); }},
      {"setSideVectors", [&](Tarven& d, double v) { d.setSideVectors(finite, dense(v)); }},
      {"setLowerVector", [&](Tarven& d, double v) { d.setLowerVector(dense(v)); }},
      {"setUpperVector", [&](Tarven& d, double v) { d.setUpperVector(dense(v)); }},
      {"setBoundVectors", [&](Tarven& d, double v) { d.setBoundVectors(finite, dense(v)); }},
      {"setObjectiveVector", [&](Tarven& d, double v) { d.setObjectiveVector(dense(v)); }},
   };
   for(const Case& c : cases)
   {
      Tarven driver;
      ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO));
      // Three rows and three columns, so that the vectors of length three fit the sides as well as
      // the bounds and the objective.
      buildLp(driver, {{1.0, 4.0}, {2.0, 6.0}, {0.0, 9.0}},
              {{0.0, 3.0}, {0.0, inf}, {-1.0, 1.0}});
      const BothLps before = numbersOf(driver);
      for(const double v : {std::numeric_limits<double>::quiet_NaN(),
                            -std::numeric_limits<double>::infinity()})
      {
         try
         {
            c.change(driver, v);
            ADD_FAILURE() << c.name << " " << v << " was not refused";
         }
         catch(const TvnInterfaceException& e)
         {
            EXPECT_EQ(e.message().rfind(std::string("XDRIVE06 ") + c.name + ":", 0), 0u)
               << e.message();
         }
         // The sizes come first because numbersOf reads the rational LP with the floating-point
         // sizes and would go past its end if only one LP had grown.
         const bool sizesKept = driver.rowCount() == 3 && driver.columnCount() == 3
                                && driver.rowCountRational() == 3
                                && driver.columnCountRational() == 3;
         EXPECT_TRUE(sizesKept) << c.name << " " << v;
         // Gives up on the second value, since the driver no longer has the LP that the snapshot
         // describes.
         if(!sizesKept)
            break;
         const BothLps after = numbersOf(driver);
         EXPECT_EQ(after.real, before.real) << c.name << " " << v;
         EXPECT_EQ(after.exact, before.exact) << c.name << " " << v;
      }
      // The value 2.5 is finite, and that is all that counts: replaceColumn takes it as a lower
      // bound above the upper bound 1 without objecting.
      EXPECT_NO_THROW(c.change(driver, 2.5)) << c.name;
      EXPECT_TRUE(driver.compareRealAndRationalLP(true, true, true)) << c.name;
   }
}

TEST_F(TarvenLpTest, OtherModesDoNotMirror)
{
   Tarven driver;
   buildLp(driver, {{-inf, 10}}, {{0, 4}});
   driver.setUpper(0, 3.0);
   // In the default mode no rational LP is created at all.
   EXPECT_EQ(driver.rationalProblem, nullptr);

   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_MANUAL));
   // Takes over the present state, with upper bound 3 and one row. The two changes after it must
   // not reach the rational LP.
   driver.syncRationalFromReal();
   driver.setUpper(0, 2.0);
   driver.appendRow(LPRowRecord<double>(0.0, vectorOf({{0, 1.0}}), 1.0));
   EXPECT_EQ(driver.rationalProblem->upperBound(0), Rational(3));
   EXPECT_EQ(driver.rationalProblem->rowCount(), 1);
}

TEST_F(TarvenLpTest, ClearingKeepsTheParametersSense)
{
   Tarven driver;
   buildLp(driver, {{-inf, 10}}, {{0, 4}});
   ASSERT_TRUE(driver.changeIntParameter(OBJSENSE, SENSE_MINIMIZE));
   // The sense was set by a parameter, and emptying the LP must not put it back to its default.
   driver.clearProblem();
   EXPECT_EQ(driver.realProblem->sense(), SENSE_MINIMIZE);
   driver.appendColumn(LPColRecord<double>(2.0, 0.0, OwnedSparseVector<double>(1), 1.0));
   // A column added after the clearing is still stored as a minimization: cost 2 becomes -2.
   EXPECT_EQ(driver.storedObjective(0), -2.0);
}

} // namespace
