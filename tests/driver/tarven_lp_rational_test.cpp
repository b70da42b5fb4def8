// Tests of the rational LP through the driver: reading files into it, its
// changes under the three synchronization modes, and the consistency check
// of the two LPs.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "driver/tarven.h"
#include "exact_test_support.h"

namespace tarven
{
namespace
{

using exact_test::configureExact;
using exact_test::loadLpText;
using exact_test::OutputCapture;
using exact_test::writeTempFile;

// Small LP texts go into a fresh driver, and the tests then read back what its floating-point LP
// and its rational LP hold. The synchronization mode decides where a rational change lands: in
// both LPs under AUTO, in the rational one alone under MANUAL, nowhere under REAL_ONLY. Parameters
// that steer a read are set before the load, and under MANUAL an explicit sync call carries
// numbers from one LP to the other. Expected rationals are quotients of integers, so they are
// exact, and numbers such as 2.1 and 1/3 have no exact double, which makes any rounding visible.
const char* tenthsLp = "Maximize\n obj: x + 2.1 y\nSubject To\n c1: x + y <= 0.7\n c2: x - y >= 1/3\nEnd\n";

// Dividing two integers gives exactly 1/10. Rational(0.1) would instead take over the value of the
// double nearest to 0.1, which is a different number.
Rational tenth()
{
   return Rational(1) / Rational(10);
}

TEST(RationalReading, EachSynchronizationModeKeepsTheLpsItPromises)
{
   const std::string path = writeTempFile("tenths.lp", tenthsLp);
   struct ModeCase
   {
      int mode;
      // True where rationalProblem must exist after the load; the rational getters are called only
      // behind this flag.
      bool rationalKept;
      // False for MANUAL: a rational read fills the rational LP and leaves the floating-point one
      // without rows.
      bool realHoldsFile;
   };
   const ModeCase cases[] = {
      {SYNCMODE_REAL_ONLY, false, true},
      {SYNCMODE_AUTO, true, true},
      {SYNCMODE_MANUAL, true, false},
   };
   for(const ModeCase& c : cases)
   {
      SCOPED_TRACE(c.mode);
      Tarven driver;
      ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 0));
      ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, c.mode));
      // Both modes have to be in place before the load, because they decide which LP receives the
      // numbers of the file.
      ASSERT_TRUE(driver.changeIntParameter(READMODE, READMODE_RATIONAL));
      ASSERT_TRUE(driver.loadProblemFile(path.c_str()));
      EXPECT_EQ(driver.intParameterValue(OBJSENSE), SENSE_MAXIMIZE);
      EXPECT_EQ(driver.rationalProblem != nullptr, c.rationalKept);
      if(c.rationalKept)
      {
         // The text "2.1" must arrive as 21/10. A detour through a double would already have
         // changed it.
         EXPECT_EQ(driver.objectiveRational(1), Rational(21) * tenth());
         EXPECT_EQ(driver.rightSideRational(0), Rational(7) / Rational(10));
         EXPECT_EQ(driver.leftSideRational(1), Rational(1) / Rational(3));
      }
      // rowCount() counts the rows of the floating-point LP, so MANUAL gives 0 here although the
      // rational LP holds two rows.
      EXPECT_EQ(driver.rowCount(), c.realHoldsFile ? 2 : 0);
      if(c.realHoldsFile)
      {
         // Rounded toward zero: the double below 2.1, not the nearest.
         EXPECT_TRUE((Rational(21) * tenth()).isBracketingDouble(driver.objective(1)));
         // The nearest double to 2.1 lies slightly above it, so rounding to nearest would fail
         // this strict comparison.
         EXPECT_LT(Rational(driver.objective(1)), Rational(21) * tenth());
         EXPECT_TRUE((Rational(1) / Rational(3)).isBracketingDouble(driver.leftSide(1)));
      }
      if(c.mode == SYNCMODE_AUTO)
      {
         // Asked only where both LPs hold the file. The comparison must accept the rounded doubles
         // as matches, since 2.1 and 1/3 cannot be equal in both LPs.
         EXPECT_TRUE(driver.compareRealAndRationalLP(true, true, false));
      }
   }
}

TEST(RationalReading, FailedReadUnderAutomaticSynchronizationEmptiesBothLps)
{
   Tarven driver;
   configureExact(driver, 1e-9);
   // A good two-row LP goes in first, so the zero counts below show that the failed read emptied
   // the driver and not that it was empty all along.
   loadLpText(driver, "good", tenthsLp);
   OutputCapture capture;
   // A file that cannot be read is reported by the return value, not by an exception.
   EXPECT_FALSE(driver.loadProblemFile(exact_test::tempPath("missing.lp").c_str()));
   EXPECT_EQ(driver.rowCountRational(), 0);
   EXPECT_EQ(driver.rowCount(), 0);
}

TEST(RationalChanges, MirroredUnderAutoIgnoredUnderRealOnlyLocalUnderManual)
{
   struct ModeCase
   {
      int mode;
      // Upper bound of x in the floating-point LP after the rational change; 5 is the bound from
      // the file and means the change did not get there.
      double expectedRealUpper;
   };
   // Under AUTO the real bound is 1/10 rounded toward zero.
   const ModeCase cases[] = {{SYNCMODE_AUTO, static_cast<double>(tenth())},
                             {SYNCMODE_MANUAL, 5.0},
                             {SYNCMODE_REAL_ONLY, 5.0}};
   for(const ModeCase& c : cases)
   {
      SCOPED_TRACE(c.mode);
      Tarven driver;
      ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 0));
      // The LP is loaded before the mode is chosen, so the three cases start alike. The switch to
      // AUTO must itself supply the rational LP, while MANUAL gets it from the sync call below.
      loadLpText(driver, "small", "Minimize\n obj: x\nSubject To\n c1: x >= 1\nBounds\n x <= 5\nEnd\n");
      ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, c.mode));
      driver.syncRationalFromReal(); // only under manual synchronization
      // Solving first gives the change a result to invalidate, or to leave alone under REAL_ONLY.
      // The new bound 1/10 contradicts x >= 1, but the LP is not solved again.
      ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
      driver.setUpperRational(0, tenth());
      EXPECT_EQ(driver.upperBound(0), c.expectedRealUpper);
      if(c.mode == SYNCMODE_REAL_ONLY)
      {
         // Nothing happened at all: the solution is still there.
         EXPECT_EQ(driver.solveStatus(), TvnSolver::OPTIMAL);
         EXPECT_TRUE(driver.primalAvailable());
         // The remaining steps read the rational LP, which this mode does not keep.
         continue;
      }
      EXPECT_EQ(driver.upperBoundRational(0), tenth());
      // Under MANUAL the floating-point LP is untouched, yet the solution is given up there too: a
      // change to the rational LP alone is enough.
      EXPECT_EQ(driver.solveStatus(), TvnSolver::UNKNOWN);

      OwnedSparseVector<Rational> row(1);
      row.add(0, Rational(1) / Rational(3));
      // The row reads 0 <= x/3 with 1e100, the LP's infinity, as its right side, so it has no
      // upper limit.
      driver.appendRowRational(LPRowRecord<Rational>(Rational(0), row, Rational(1e100)));
      EXPECT_EQ(driver.rowCountRational(), 2);
      EXPECT_EQ(driver.rowCount(), c.mode == SYNCMODE_AUTO ? 2 : 1);
      const int bad[] = {7};
      // Index 7 lies outside the two rows. The list has to be checked before anything is removed,
      // so the count stays at 2.
      EXPECT_THROW(driver.deleteRowsRational(bad, 1), TvnInterfaceException);
      EXPECT_EQ(driver.rowCountRational(), 2);
      const int first[] = {0};
      // Needs one place for each row before the removal. It receives the new number of each old
      // row, or -1 for a removed one: row 0 goes and row 1 becomes row 0.
      int perm[2];
      driver.deleteRowsRational(first, 1, perm);
      EXPECT_EQ(perm[0], -1);
      EXPECT_EQ(perm[1], 0);
      EXPECT_EQ(driver.rowCountRational(), 1);
      // One row in both modes, for different reasons: AUTO removed one of two, while MANUAL never
      // received the appended row.
      EXPECT_EQ(driver.rowCount(), 1);
      // The surviving row is the appended one, and its coefficient is still exactly 1/3.
      EXPECT_EQ(driver.rowVectorRational(0).valueOfIndex(0), Rational(1) / Rational(3));
      driver.clearProblemRational();
      EXPECT_EQ(driver.columnCountRational(), 0);
      EXPECT_EQ(driver.columnCount(), c.mode == SYNCMODE_AUTO ? 0 : 1);
   }
}

// Every rational change that names one row or column refuses a number
// outside the rational LP with an exception before either LP changes.
TEST(RationalChanges, ChangesNamingARowOrColumnOutsideTheLpAreRefused)
{
   // The values 0 and 1 convert exactly from double. Both records are captured by reference in the
   // table below, so they must outlive it.
   const LPRowRecord<Rational> row(LPRowRecord<double>(0.0, OwnedSparseVector<double>(1), 1.0));
   const LPColRecord<Rational> column(
      LPColRecord<double>(1.0, 0.0, OwnedSparseVector<double>(1), 1.0));
   struct Case
   {
      const char* name;
      std::function<void(Tarven&, int)> change;
      bool namesRow;
   };
   // setEntryRational appears twice with the other index fixed at 0, so that k is the one number
   // that can be out of range.
   const std::vector<Case> cases = {
      {"replaceRowRational", [&](Tarven& d, int k) { d.replaceRowRational(k, row); }, true},
      {"setLeftSideRational", [](Tarven& d, int k) { d.setLeftSideRational(k, tenth()); }, true},
      {"setRightSideRational", [](Tarven& d, int k) { d.setRightSideRational(k, tenth()); }, true},
      {"setSidesRational", [](Tarven& d, int k) { d.setSidesRational(k, 0, tenth()); }, true},
      {"deleteRowRational", [](Tarven& d, int k) { d.deleteRowRational(k); }, true},
      {"setEntryRational row", [](Tarven& d, int k) { d.setEntryRational(k, 0, tenth()); }, true},
      {"replaceColumnRational", [&](Tarven& d, int k) { d.replaceColumnRational(k, column); },
       false},
      {"setLowerRational", [](Tarven& d, int k) { d.setLowerRational(k, tenth()); }, false},
      {"setUpperRational", [](Tarven& d, int k) { d.setUpperRational(k, tenth()); }, false},
      {"setBoundsRational", [](Tarven& d, int k) { d.setBoundsRational(k, 0, tenth()); }, false},
      {"setObjectiveRational", [](Tarven& d, int k) { d.setObjectiveRational(k, tenth()); },
       false},
      {"deleteColumnRational", [](Tarven& d, int k) { d.deleteColumnRational(k); }, false},
      {"setEntryRational column", [](Tarven& d, int k) { d.setEntryRational(0, k, tenth()); },
       false},
   };
   // These are the two modes that keep a rational LP to check the number against.
   for(const int mode : {SYNCMODE_AUTO, SYNCMODE_MANUAL})
   {
      for(const Case& c : cases)
      {
         SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
         Tarven driver;
         ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 0));
         ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, mode));
         ASSERT_TRUE(driver.changeIntParameter(READMODE, READMODE_RATIONAL));
         loadLpText(driver, "outside",
                    "Minimize\n obj: x + 2 y\nSubject To\n c1: x + y >= 1\n c2: x - y <= 3\n"
                    "Bounds\n x <= 4\nEnd\n");
         const int size = c.namesRow ? driver.rowCountRational() : driver.columnCountRational();
         // With size 2 this tries -1, 2 and 102: just before the first, just past the last, and
         // far outside.
         for(const int k : {-1, size, size + 100})
         {
            EXPECT_THROW(c.change(driver, k), TvnInterfaceException) << k;
            ASSERT_EQ(driver.rowCountRational(), 2) << k;
            ASSERT_EQ(driver.columnCountRational(), 2) << k;
            EXPECT_EQ(driver.upperBoundRational(0), Rational(4)) << k;
            if(mode == SYNCMODE_AUTO)
            {
               // Only AUTO fills both LPs here. Under MANUAL the floating-point LP stays empty
               // after a rational read, so a comparison would find differences.
               EXPECT_TRUE(driver.compareRealAndRationalLP(true, true, true)) << k;
            }
         }
         // The last valid number must work. This may delete or overwrite, which is harmless
         // because the next case gets a new driver.
         EXPECT_NO_THROW(c.change(driver, size - 1));
      }
   }
}

// The rational readers that name one row or column (and the range readers)
// refuse a number outside the rational LP with the changes' exception and
// code. Under manual synchronization after a rational read the
// floating-point LP is empty, so the number is checked against the rational
// LP's own size.
TEST(RationalReading, ReadsNamingARowOrColumnOutsideTheLpAreRefused)
{
   struct Case
   {
      const char* name;
      std::function<Rational(const Tarven&, int)> read;
      bool namesRow;
      Rational atLast; ///< the value read at the last row or column
   };
   // Expected values come from the last row, x - y <= 3 without a left side, and the last column,
   // y >= 0 with cost 2. The stored objective is -2 because a minimization is stored with its sign
   // turned.
   const std::vector<Case> cases = {
      {"rowVectorRational",
       [](const Tarven& d, int k) { return d.rowVectorRational(k).valueOfIndex(1); }, true, -1},
      {"leftSideRational", [](const Tarven& d, int k) { return d.leftSideRational(k); }, true,
       Rational(-infinity)},
      {"rightSideRational", [](const Tarven& d, int k) { return d.rightSideRational(k); }, true,
       3},
      {"rowKindRational",
       [](const Tarven& d, int k) { return Rational(int(d.rowKindRational(k))); }, true,
       int(ROW_AT_MOST)},
      {"extractRowRational",
       [](const Tarven& d, int k) {
          // Right side and entry count are folded into one number: 3 + 2 = 5.
          LPRowRecord<Rational> row;
          d.extractRowRational(k, row);
          return row.rightSide() + row.rowVector().size();
       },
       true, 5},
      {"extractRowsRational",
       [](const Tarven& d, int k) {
          // The range k to k holds one row, which is number 0 in the result: 3 + 1 = 4.
          LPRowSetBase<Rational> rows;
          d.extractRowsRational(k, k, rows);
          return rows.rightSide(0) + rows.num();
       },
       true, 4},
      {"columnVectorRational",
       [](const Tarven& d, int k) { return d.columnVectorRational(k).valueOfIndex(1); }, false,
       -1},
      {"lowerBoundRational", [](const Tarven& d, int k) { return d.lowerBoundRational(k); },
       false, 0},
      {"upperBoundRational", [](const Tarven& d, int k) { return d.upperBoundRational(k); },
       false, Rational(infinity)},
      {"objectiveRational", [](const Tarven& d, int k) { return d.objectiveRational(k); }, false,
       2},
      {"storedObjectiveRational",
       [](const Tarven& d, int k) { return d.storedObjectiveRational(k); }, false, -2},
      {"extractColumnRational",
       [](const Tarven& d, int k) {
          // Cost 2 plus two entries gives 4.
          LPColRecord<Rational> column;
          d.extractColumnRational(k, column);
          return column.objective() + column.columnVector().size();
       },
       false, 4},
      {"extractColumnsRational",
       [](const Tarven& d, int k) {
          // Lower bound 0 plus one column gives 1.
          LPColSetBase<Rational> columns;
          d.extractColumnsRational(k, k, columns);
          return columns.lowerBound(0) + columns.num();
       },
       false, 1},
   };
   // One driver serves the whole table, since the readers take it as const.
   Tarven driver;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 0));
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_MANUAL));
   ASSERT_TRUE(driver.changeIntParameter(READMODE, READMODE_RATIONAL));
   loadLpText(driver, "reads",
              "Minimize\n obj: x + 2 y\nSubject To\n c1: x + y >= 1\n c2: x - y <= 3\n"
              "Bounds\n x <= 4\nEnd\n");
   ASSERT_EQ(driver.rowCount(), 0);
   for(const Case& c : cases)
   {
      const int size = c.namesRow ? driver.rowCountRational() : driver.columnCountRational();
      ASSERT_EQ(size, 2) << c.name;
      const std::string code = c.namesRow ? "XEXACT03 " : "XEXACT04 ";
      for(const int k : {-1, size, size + 100})
      {
         try
         {
            c.read(driver, k);
            // Reached only when nothing was thrown. The try block replaces EXPECT_THROW because
            // the message has to be examined as well.
            ADD_FAILURE() << c.name << " " << k << " was not refused";
         }
         catch(const TvnInterfaceException& e)
         {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // prefix test. The names in the table must therefore be spelled exactly as the message
            // spells them.
            EXPECT_EQ(e.message().rfind(code + c.name + ":", 0), 0u) << e.message();
         }
      }
      EXPECT_EQ(c.read(driver, size - 1), c.atLast) << c.name;
   }

   LPRowSetBase<Rational> rows;
   // Row 1 exists and row 2 does not; one end outside is enough for a refusal.
   EXPECT_THROW(driver.extractRowsRational(1, 2, rows), TvnInterfaceException);
   // A first number above the last means an empty range. It is accepted although 2 is outside the
   // LP, and yields no rows.
   driver.extractRowsRational(2, 1, rows);
   EXPECT_EQ(rows.num(), 0);
}

TEST(LpConsistency, DifferencesAreFoundAndReported)
{
   Tarven driver;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 0));
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_MANUAL));
   ASSERT_TRUE(driver.changeIntParameter(READMODE, READMODE_RATIONAL));
   loadLpText(driver, "thirds",
              "Minimize\n obj: 1/3 x + 1/3 y + 1/3 z\nSubject To\n c1: x + y + z >= 1/3\nEnd\n");
   // Under MANUAL this call is what fills the floating-point LP, with each 1/3 rounded to a
   // double.
   driver.syncRealFromRational();
   OutputCapture capture;
   EXPECT_TRUE(driver.compareRealAndRationalLP(true, true, false));
   // Rounded values count as equal, and a successful comparison writes nothing.
   EXPECT_EQ(capture.str(), "");

   // 1/3 against 0.3 differs; three objective entries give one quiet line.
   DenseVector<double> tenths(3);
   for(int j = 0; j < 3; ++j)
      tenths[j] = 0.3;
   // Changes the floating-point objective alone; without AUTO the rational one keeps its 1/3.
   driver.setObjectiveVector(tenths);
   // The last argument asks for the quiet form: one summary line in place of a line for each
   // differing entry.
   EXPECT_FALSE(driver.compareRealAndRationalLP(true, false, true));
   const std::string quiet = capture.str();
   EXPECT_NE(quiet.find("The values of the objective function vectors don't match."), std::string::npos);
   EXPECT_EQ(quiet.find("Entries number"), std::string::npos);
   EXPECT_FALSE(driver.compareRealAndRationalLP(true, false, false));
   // Entry 2 is the last of entries 0 to 2, so the detailed form goes on past the first
   // difference.
   EXPECT_NE(capture.str().find("Entries number 2 of the objective function vectors don't match."),
             std::string::npos);

   // An infinite right side on both sides is equal; a further row is a
   // row-count difference, and the matrix is then not compared.
   OwnedSparseVector<double> row(1);
   row.add(0, 2.0);
   driver.appendRow(LPRowRecord<double>(0.0, row, 1e100));
   // The capture keeps growing, so the old length is remembered and only the text after it is
   // searched.
   std::string before = capture.str();
   EXPECT_FALSE(driver.compareRealAndRationalLP(false, true, false));
   const std::string rowsText = capture.str().substr(before.size());
   EXPECT_NE(rowsText.find("The number of Rows in the Real LP does not match the one in the Rational LP."),
             std::string::npos);
   EXPECT_EQ(rowsText.find("of column number"), std::string::npos);
}

} // namespace
} // namespace tarven
