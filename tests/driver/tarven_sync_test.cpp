// Whole-LP synchronization between the floating-point and the rational LP
// under the three modes, and loading LP files into the floating-point LP.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "driver/parameters.h"
#include "driver/solve_statistics.h"
#include "driver/tarven.h"
#include "driver_test_support.h"

namespace tarven
{
namespace
{

using namespace driver_test;

// Builds a sparse vector from index and value pairs, added in list order. The capacity asked for
// is one more than the number of pairs, so an empty list still asks for room for one entry.
OwnedSparseVector<double> entries(std::initializer_list<std::pair<int, double>> list)
{
   OwnedSparseVector<double> v(static_cast<int>(list.size()) + 1);
   for(const auto& e : list)
      v.add(e.first, e.second);
   return v;
}

/// min x + 2y  s.t.  1 <= x + y <= 4,  x - y >= -2,  x in [0, 3], y >= 0.
void buildLp(Tarven& driver)
{
   // The rows go in first with empty vectors and only their sides. The coefficients arrive with
   // the columns, whose entries name rows 0 and 1, so those rows must already exist. For y the
   // entries {0, 1} and {1, -1} give the + y of the first row and the - y of the second.
   LPRowSetBase<double> rows;
   rows.appendValues(1.0, OwnedSparseVector<double>(1), 4.0);
   rows.appendValues(-2.0, OwnedSparseVector<double>(1), infinity);
   driver.appendRows(rows);
   driver.appendColumn(LPColRecord<double>(1.0, 0.0, entries({{0, 1.0}, {1, 1.0}}), 3.0));
   driver.appendColumn(LPColRecord<double>(2.0, 0.0, entries({{0, 1.0}, {1, -1.0}}), infinity));
   // A failing ASSERT leaves only this helper, not the test that called it, so the caller carries
   // on after the failure is recorded.
   ASSERT_TRUE(driver.changeIntParameter(OBJSENSE, SENSE_MINIMIZE));
}

/// The two LPs are equal, every rational number the exact double.
::testing::AssertionResult lpsEqual(const Tarven& driver)
{
   // Both pointers are dereferenced without a check, so a caller must be in a mode that keeps a
   // rational LP. Dimensions are compared before anything else because the loops below index both
   // LPs by the counts of the floating-point one.
   const TvnLPBase<double>& real = *driver.realProblem;
   const TvnLPBase<Rational>& exact = *driver.rationalProblem;
   if(real.rowCount() != exact.rowCount() || real.columnCount() != exact.columnCount())
      return ::testing::AssertionFailure() << "dimensions differ";
   if(real.sense() != exact.sense())
      return ::testing::AssertionFailure() << "senses differ";
   // No tolerance is used: each double is converted to a rational and must match exactly. A side
   // of 0.1 has to equal Rational(0.1), the binary value, and not 1/10.
   for(int i = 0; i < real.rowCount(); ++i)
      if(exact.leftSide(i) != Rational(real.leftSide(i))
         || exact.rightSide(i) != Rational(real.rightSide(i)))
         return ::testing::AssertionFailure() << "sides of row " << i << " differ";
   for(int j = 0; j < real.columnCount(); ++j)
   {
      // The objective is compared in its stored form, after the senses have been found equal.
      if(exact.lowerBound(j) != Rational(real.lowerBound(j))
         || exact.upperBound(j) != Rational(real.upperBound(j))
         || exact.storedObjective(j) != Rational(real.storedObjective(j)))
         return ::testing::AssertionFailure() << "column " << j << " differs";
      if(exact.columnVector(j).size() != real.columnVector(j).size())
         return ::testing::AssertionFailure() << "column vector " << j << " differs";
      // Entries are looked up by row index, so two column vectors that hold the same entries in a
      // different order still count as equal.
      for(int i = 0; i < real.rowCount(); ++i)
         if(exact.columnVector(j).valueOfIndex(i) != Rational(real.columnVector(j).valueOfIndex(i)))
            return ::testing::AssertionFailure() << "entry " << i << ", " << j << " differs";
   }
   return ::testing::AssertionSuccess();
}

class TarvenSyncTest : public ::testing::Test
{
protected:
   // Runs after each test, when the drivers local to the test body are already destroyed.
   // Constructing and destroying one more driver is the whole effect.
   void TearDown() override
   {
      Tarven restore;
   }
};

// Under the other two modes both synchronization calls must do nothing. For the automatic mode the
// test makes the LPs differ on purpose, since a copy between equal LPs would go unnoticed.
TEST_F(TarvenSyncTest, ExplicitSynchronizationActsOnlyUnderManualMode)
{
   for(int mode : {SYNCMODE_REAL_ONLY, SYNCMODE_AUTO})
   {
      Tarven driver;
      buildLp(driver);
      // The LP is built before the mode changes, so under automatic mode the switch itself fills
      // the rational LP. Without that, column 0 would not be there for the direct change below.
      ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, mode));
      if(mode == SYNCMODE_AUTO)
         driver.rationalProblem->setUpper(0, Rational(9));
      const VarStatus rows[] = {BASIC, BASIC};
      const VarStatus columns[] = {ON_LOWER, ON_LOWER};
      driver.setBasis(rows, columns);
      // The flag is recorded after setBasis and compared later, because a real copy from the
      // rational LP would clear it.
      const bool basis = driver.basisKnown;

      // With upper bounds 3 (floating-point) and 9 (rational), a copy in the first call would turn
      // the 9 into 3, and one in the second would turn the 3 into 9. Both values must survive.
      driver.syncRationalFromReal();
      driver.syncRealFromRational();
      EXPECT_EQ(driver.upperBound(0), 3.0) << mode;
      EXPECT_EQ(driver.basisKnown, basis) << mode;
      if(mode == SYNCMODE_AUTO)
         EXPECT_EQ(driver.rationalProblem->upperBound(0), Rational(9));
      else
         EXPECT_EQ(driver.rationalProblem, nullptr);
   }
}

TEST_F(TarvenSyncTest, ManualCopyIntoTheRationalLpIsExact)
{
   Tarven driver;
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_MANUAL));
   buildLp(driver);
   // 0.1 has no finite binary form, so its double differs slightly from 1/10. Such a bound tells
   // an exact copy from one that goes through a rounded decimal.
   driver.setUpper(0, 0.1);
   EXPECT_EQ(driver.rationalProblem->columnCount(), 0); // not mirrored

   driver.syncRationalFromReal();
   EXPECT_TRUE(lpsEqual(driver));
   EXPECT_EQ(driver.rationalProblem->upperBound(0), Rational(0.1));
   EXPECT_EQ(driver.rationalProblem->sense(), SENSE_MINIMIZE);
}

TEST_F(TarvenSyncTest, ManualCopyIntoTheRealLpForgetsTheBasisButKeepsTheSolution)
{
   Tarven driver;
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_MANUAL));
   buildLp(driver);
   // Fills the rational LP, which manual mode has left empty, so that the next two lines have a
   // column and a row to change.
   driver.syncRationalFromReal();
   // 1/3 has no exact double, so the copy back has to round; the test expects the same result as a
   // direct cast. The left side -5 is representable and must arrive unchanged.
   driver.rationalProblem->setUpper(0, Rational(1) / Rational(3));
   driver.rationalProblem->setLeftSide(1, Rational(-5));

   const VarStatus rows[] = {BASIC, BASIC};
   const VarStatus columns[] = {ON_LOWER, ON_LOWER};
   driver.setBasis(rows, columns);
   ASSERT_TRUE(driver.basisKnown);
   // The status and the solution flags are set by hand, without a solve, so the test can tell what
   // the copy clears from what it leaves alone.
   driver.lastStatus = TvnSolver::OPTIMAL;
   driver.realSolutionKnown = true;
   driver.realSolution.validParts = SolutionRecord<double>::PRIMAL_VALID;

   driver.syncRealFromRational();
   EXPECT_FALSE(driver.basisKnown);
   EXPECT_EQ(driver.lastStatus, TvnSolver::OPTIMAL);
   EXPECT_TRUE(driver.realSolutionKnown);
   EXPECT_TRUE(driver.realSolution.hasPrimal());
   EXPECT_EQ(driver.upperBound(0), static_cast<double>(Rational(1) / Rational(3)));
   EXPECT_EQ(driver.leftSide(1), -5.0);
   EXPECT_EQ(driver.rowCount(), 2);
   EXPECT_EQ(driver.columnCount(), 2);
   EXPECT_EQ(driver.realProblem->sense(), SENSE_MINIMIZE);
   EXPECT_TRUE(driver.realProblemInSolver);
}

TEST_F(TarvenSyncTest, ManualCopyIntoASeparateRealLpReplacesIt)
{
   Tarven driver;
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_MANUAL));
   buildLp(driver);
   driver.syncRationalFromReal();
   driver.rationalProblem->setObjective(1, Rational(7));
   // Puts the floating-point LP in an object of its own, outside the solver. The flag on the next
   // line has to change with the pointer, as it records where the LP lives. The test never deletes
   // the object, so it is left to the driver. It starts with objective 2 for column 1, so a 7 can
   // only come from the copy.
   driver.realProblem = new TvnLPBase<double>(driver.simplexSolver);
   driver.realProblemInSolver = false;

   driver.syncRealFromRational();
   EXPECT_FALSE(driver.realProblemInSolver);
   EXPECT_EQ(driver.objective(1), 7.0);
   EXPECT_TRUE(lpsEqual(driver));
}

TEST_F(TarvenSyncTest, SwitchingToAutomaticModeCopiesTheRealLp)
{
   Tarven driver;
   buildLp(driver);
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO));
   EXPECT_TRUE(lpsEqual(driver));
   // From here on no synchronization is called: the changed side and the deleted row must reach
   // the rational LP through the edits themselves.
   driver.setRightSide(0, 6.5);
   driver.deleteRow(1);
   EXPECT_TRUE(lpsEqual(driver));
}

// A number without a rational value in the floating-point LP (taken where no
// rational LP mirrors it) stops a whole-LP copy before the rational LP
// changes: it is neither created where the mode keeps none nor half-copied.
TEST_F(TarvenSyncTest, ACopyOfANonFiniteNumberLeavesTheRationalLpAsItWas)
{
   // This is the IEEE infinity, not the LP constant `infinity` that buildLp uses for open sides
   // and that copies without trouble.
   for(const double bad : {std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()})
   {
      Tarven realOnly;
      buildLp(realOnly);
      realOnly.setUpper(1, bad);
      EXPECT_THROW(realOnly.changeIntParameter(SYNCMODE, SYNCMODE_AUTO), TvnInterfaceException);
      // The switch has to fail as a whole: the old mode stays in force and no rational LP is left
      // behind.
      EXPECT_EQ(realOnly.intParameterValue(SYNCMODE), SYNCMODE_REAL_ONLY);
      EXPECT_EQ(realOnly.rationalProblem, nullptr);

      Tarven manual;
      ASSERT_TRUE(manual.changeIntParameter(SYNCMODE, SYNCMODE_MANUAL));
      buildLp(manual);
      manual.syncRationalFromReal();
      manual.setLeftSide(0, -3.0); // the rows are copied before the columns
      manual.setObjective(0, bad);
      EXPECT_THROW(manual.syncRationalFromReal(), TvnInterfaceException);
      ASSERT_NE(manual.rationalProblem, nullptr);
      EXPECT_EQ(manual.rationalProblem->rowCount(), 2);
      // The left side went from 1 to -3 before the failing copy. Finding 1 here shows that the bad
      // objective stopped the copy before any row was written.
      EXPECT_EQ(manual.rationalProblem->leftSide(0), Rational(1));
      EXPECT_EQ(manual.rationalProblem->objective(0), Rational(1));
   }
}

// ---------------------------------------------------------------------------
// Loading LP files
// ---------------------------------------------------------------------------

TEST_F(TarvenSyncTest, LoadingSetsTheSenseFromTheFileAndDropsTheOffset)
{
   struct Case
   {
      const char* name;
      const char* text;
      int sense;
   };
   const Case cases[] = {
      {"max", "Maximize\n obj: x + y\nSubject To\n c: x + y <= 2\nEnd\n", SENSE_MAXIMIZE},
      {"min", "Minimize\n obj: x - y\nSubject To\n c: x + y <= 2\nEnd\n", SENSE_MINIMIZE},
   };
   for(const Case& c : cases)
   {
      Tarven driver;
      // Starts from the opposite sense, so the load must really change it. The negation works
      // because the two sense constants are each other's negatives.
      ASSERT_TRUE(driver.changeIntParameter(OBJSENSE, -c.sense));
      // A nonzero offset beforehand makes the 0 checked below the result of the load and not a
      // leftover default.
      driver.realProblem->setObjectiveOffset(5.0);
      const std::string path = writeTempFile(std::string("drva_sense_") + c.name + ".lp", c.text);
      ASSERT_TRUE(driver.loadProblemFileReal(path.c_str()));
      EXPECT_EQ(driver.intParameterValue(OBJSENSE), c.sense) << c.name;
      EXPECT_EQ(driver.realProblem->sense(), c.sense) << c.name;
      EXPECT_EQ(driver.realProblem->objectiveOffset(), 0.0) << c.name;
      EXPECT_EQ(driver.rowCount(), 1);
      EXPECT_EQ(driver.columnCount(), 2);
   }
}

TEST_F(TarvenSyncTest, LoadingForgetsBasisAndSolutionAndResetsTheStatistics)
{
   Tarven driver;
   buildLp(driver);
   const VarStatus rows[] = {BASIC, BASIC};
   const VarStatus columns[] = {ON_LOWER, ON_LOWER};
   driver.setBasis(rows, columns);
   // Stale state set by hand, with 17 as an arbitrary marker; the load must clear all of it.
   driver.lastStatus = TvnSolver::OPTIMAL;
   driver.realSolutionKnown = true;
   driver.solveStatistics->iterationCount = 17;

   const std::string path = writeTempFile("drva_production.lp", productionLp());
   ASSERT_TRUE(driver.loadProblemFileReal(path.c_str()));
   EXPECT_FALSE(driver.basisKnown);
   EXPECT_EQ(driver.lastStatus, TvnSolver::UNKNOWN);
   EXPECT_FALSE(driver.realSolutionKnown);
   EXPECT_EQ(driver.solveStatistics->iterationCount, 0);
   // The LP from buildLp has two rows, so three rows show that the file replaced it and was not
   // added to it.
   EXPECT_EQ(driver.rowCount(), 3);
   EXPECT_EQ(driver.columnCount(), 2);
   EXPECT_EQ(driver.rationalProblem, nullptr);

   // The LP read solves to its known optimum.
   EXPECT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_NEAR(driver.objectiveValue(), 38.0, 1e-9);
}

TEST_F(TarvenSyncTest, LoadingUnderAutomaticModeFillsBothLps)
{
   Tarven driver;
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO));
   // The mode is already automatic when the file is read, so the load alone must fill both LPs,
   // without an explicit synchronization.
   const std::string path = writeTempFile("drva_mixed.lp", mixedLp());
   ASSERT_TRUE(driver.loadProblemFileReal(path.c_str()));
   ASSERT_NE(driver.rationalProblem, nullptr);
   EXPECT_EQ(driver.rowCount(), 6);
   EXPECT_TRUE(lpsEqual(driver));
   EXPECT_EQ(driver.rationalProblem->sense(), SENSE_MINIMIZE);
}

TEST_F(TarvenSyncTest, AFailedReadLeavesEmptyLps)
{
   for(int mode : {SYNCMODE_REAL_ONLY, SYNCMODE_AUTO})
   {
      Tarven driver;
      ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, mode));
      // A nonempty LP is in place before the reads, so the zero dimensions below show that a
      // failed read discards the old LP too.
      buildLp(driver);
      const std::string path = writeTempFile("drva_broken.lp",
                                             "Minimize\n obj: x + \nSubject To\n c: x <= <= 2\nEnd\n");
      // Collects the messages of the failing reads for the rest of this pass.
      MessageCapture capture;
      EXPECT_FALSE(driver.loadProblemFileReal(path.c_str())) << mode;
      EXPECT_FALSE(driver.loadProblemFileReal("/nonexistent/drva_missing.lp")) << mode;
      EXPECT_EQ(driver.rowCount(), 0) << mode;
      EXPECT_EQ(driver.columnCount(), 0) << mode;
      EXPECT_FALSE(driver.basisKnown);
      if(mode == SYNCMODE_AUTO)
      {
         // Under automatic mode the rational LP object must still exist after the failure, but
         // empty like the floating-point one.
         EXPECT_EQ(driver.rationalProblem->rowCount(), 0);
         EXPECT_EQ(driver.rationalProblem->columnCount(), 0);
      }
   }
}

} // namespace
} // namespace tarven
