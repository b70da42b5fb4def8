// Tests of the transformations around the exact solve: equality form and its
// undo (with the maximization flip and the stored basis), lifting of extreme
// coefficients and its projection, which must give back the LP entry for entry.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/tarven.h"
#include "exact_test_support.h"

namespace tarven
{
namespace
{

using exact_test::configureExact;
using exact_test::loadLpText;
using exact_test::OutputCapture;
using RationalRecord = SolutionRecord<Rational>;

/// Both LPs hold `expected` (the rational LP exactly, the solver's LP as its
/// rounding), entry for entry, with the same sense.
::testing::AssertionResult holdsLp(Tarven& driver, const TvnLPBase<Rational>& expected)
{
   // The driver keeps the LP twice, once in rationals and once as the solver's doubles. A
   // transformation has to change and restore both, so each check below reads the two copies side
   // by side.
   const TvnLPBase<Rational>& rlp = *driver.rationalProblem;
   const TvnLPBase<double>& real = driver.simplexSolver;
   // Dimensions come first because the loops below index both copies with the row and column
   // counts of `expected`.
   if(rlp.rowCount() != expected.rowCount() || rlp.columnCount() != expected.columnCount() ||
      real.rowCount() != expected.rowCount() || real.columnCount() != expected.columnCount())
      return ::testing::AssertionFailure() << "dimensions differ";
   if(rlp.sense() != expected.sense() || real.sense() != expected.sense())
      return ::testing::AssertionFailure() << "sense differs";
   for(int j = 0; j < expected.columnCount(); ++j)
   {
      if(rlp.lowerBound(j) != expected.lowerBound(j) || rlp.upperBound(j) != expected.upperBound(j) ||
         rlp.objective(j) != expected.objective(j))
         return ::testing::AssertionFailure() << "rational column " << j << " differs";
      // The comparison is exact, without a tolerance: the double must be the very value that
      // converting the rational gives, so a side of -1/3 has to come back as the same rounding.
      if(real.lowerBound(j) != static_cast<double>(expected.lowerBound(j)) ||
         real.upperBound(j) != static_cast<double>(expected.upperBound(j)) ||
         real.objective(j) != static_cast<double>(expected.objective(j)))
         return ::testing::AssertionFailure() << "floating-point column " << j << " differs";
      // The entry count is compared as well as the values, since a lookup by row index alone would
      // not show an extra zero left stored in a column.
      if(rlp.columnVector(j).size() != expected.columnVector(j).size() ||
         real.columnVector(j).size() != expected.columnVector(j).size())
         return ::testing::AssertionFailure() << "column " << j << " has another entry count";
      // Every row index is looked up, not just the stored entries, so the order of entries within
      // a column does not matter.
      for(int i = 0; i < expected.rowCount(); ++i)
      {
         const Rational entry = expected.columnVector(j).valueOfIndex(i);
         if(rlp.columnVector(j).valueOfIndex(i) != entry)
            return ::testing::AssertionFailure() << "rational entry (" << i << ", " << j << ") differs";
         if(real.columnVector(j).valueOfIndex(i) != static_cast<double>(entry))
            return ::testing::AssertionFailure() << "floating-point entry (" << i << ", " << j << ") differs";
      }
   }
   for(int i = 0; i < expected.rowCount(); ++i)
   {
      if(rlp.leftSide(i) != expected.leftSide(i) || rlp.rightSide(i) != expected.rightSide(i))
         return ::testing::AssertionFailure() << "rational row " << i << " differs";
      if(real.leftSide(i) != static_cast<double>(expected.leftSide(i)) ||
         real.rightSide(i) != static_cast<double>(expected.rightSide(i)))
         return ::testing::AssertionFailure() << "floating-point row " << i << " differs";
   }
   return ::testing::AssertionSuccess();
}

// One row of each kind: an equation, a row with only a left side and a row with only a right side.
// The side -1/3 has no exact double, so a detour through floating point would show up.
const char* mixedRows = "Minimize\n obj: x + 2 y\nSubject To\n e: x + y = 1\n g: x - y >= -1/3\n"
                        " l: 3 x + y <= 5\nEnd\n";

// Follows one LP and one stored basis through the transformation and back. Changing one row status
// in between shows which statuses the undo overwrites.
TEST(EqualityForm, SlackColumnsPerUnequalRowAndTheirStatuses)
{
   Tarven driver;
   configureExact(driver, 1e-9);
   loadLpText(driver, "mixed", mixedRows);
   // The transformation works on the driver's own LP in place, so the reference must be a copy
   // taken before it.
   const TvnLPBase<Rational> before(*driver.rationalProblem);

   // A stored basis: row g at its left side, row l at its right side.
   driver.basisKnown = true;
   driver.storedRowStatus.resize(3);
   driver.storedColStatus.resize(2);
   driver.storedRowStatus[0] = FIXED;
   driver.storedRowStatus[1] = ON_LOWER;
   driver.storedRowStatus[2] = ON_UPPER;
   driver.storedColStatus[0] = BASIC;
   driver.storedColStatus[1] = BASIC;

   OutputCapture capture;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 3));
   driver.transformToEqualityForm();
   EXPECT_NE(capture.str().find("Added 2 slack columns to transform rows to equality form.\n"),
             std::string::npos);

   const TvnLPBase<Rational>& rlp = *driver.rationalProblem;
   // Two original columns plus one slack for each of the rows g and l; the slacks follow in row
   // order, g at index 2 and l at index 3.
   ASSERT_EQ(rlp.columnCount(), 4);
   ASSERT_EQ(driver.simplexSolver.columnCount(), 4);
   for(int i = 0; i < 3; ++i)
      EXPECT_EQ(rlp.leftSide(i), rlp.rightSide(i));
   // Slack of row g: bounds [-inf, 1/3]; of row l: [-5, inf].
   EXPECT_EQ(rlp.upperBound(2), Rational(1) / Rational(3));
   // Row g has no right side, so its slack has no lower bound. The inequality accepts any value at
   // or beyond -1e100 as infinite.
   EXPECT_LE(rlp.lowerBound(2), Rational(-1e100));
   EXPECT_EQ(rlp.lowerBound(3), Rational(-5));
   EXPECT_GE(rlp.upperBound(3), Rational(1e100));
   // Row at its left side: slack at its upper bound, and the other way round.
   ASSERT_EQ(driver.storedColStatus.size(), 4);
   // The negation swaps the statuses too: with row g at -1/3 the slack is 1/3, its upper bound.
   // Both rows are now equations, hence FIXED below.
   EXPECT_EQ(driver.storedColStatus[2], ON_UPPER);
   EXPECT_EQ(driver.storedColStatus[3], ON_LOWER);
   EXPECT_EQ(driver.storedRowStatus[1], FIXED);
   EXPECT_EQ(driver.storedRowStatus[2], FIXED);

   // The undo gives the statuses back to rows that are still FIXED only.
   driver.storedRowStatus[2] = BASIC;
   // No part of the record is filled in, because this test looks only at the LP and the stored
   // basis after the undo.
   RationalRecord solution;
   driver.undoEqualityForm(solution);
   EXPECT_TRUE(holdsLp(driver, before));
   ASSERT_EQ(driver.storedColStatus.size(), 2);
   // Row g was still FIXED, so it takes its status from its slack, with ON_UPPER turned back into
   // ON_LOWER. Row l was made BASIC above and has to keep that.
   EXPECT_EQ(driver.storedRowStatus[1], ON_LOWER);
   EXPECT_EQ(driver.storedRowStatus[2], BASIC);
}

// The case with nothing to add: the column count stays at 2, and the undo must still leave the LP
// as it was. The side 0.1 has no exact double, so the two copies differ in value here.
TEST(EqualityForm, EquationsOnlyGetNoSlackAndNoMessage)
{
   Tarven driver;
   configureExact(driver, 1e-9);
   loadLpText(driver, "equations", "Minimize\n obj: x + y\nSubject To\n e1: x + y = 1\n e2: x - y = 0.1\nEnd\n");
   const TvnLPBase<Rational> before(*driver.rationalProblem);
   OutputCapture capture;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 3));
   driver.transformToEqualityForm();
   EXPECT_EQ(driver.rationalProblem->columnCount(), 2);
   EXPECT_EQ(capture.str().find("Added"), std::string::npos);
   RationalRecord solution;
   driver.undoEqualityForm(solution);
   EXPECT_TRUE(holdsLp(driver, before));
}

// The row has no entries and the LP no columns of its own, so the slack becomes column 0. Negating
// and swapping the sides -1e100 and 1e100 gives the same two values again.
TEST(EqualityForm, FreeRowGetsAFreeSlack)
{
   Tarven driver;
   configureExact(driver, 1e-9);
   driver.appendRowRational(LPRowRecord<Rational>(Rational(-1e100), OwnedSparseVector<Rational>(2),
                                                  Rational(1e100)));
   driver.transformToEqualityForm();
   ASSERT_EQ(driver.rationalProblem->columnCount(), 1);
   EXPECT_EQ(driver.rationalProblem->lowerBound(0), Rational(-1e100));
   EXPECT_EQ(driver.rationalProblem->upperBound(0), Rational(1e100));
}

// The undo of a maximization turns the minimization's solution into one of
// the user's LP: objective values, dual values and reduced costs change
// sign, the Farkas ray does not.
TEST(EqualityForm, MaximizationUndoFlipsObjectiveDualsAndReducedCosts)
{
   Tarven driver;
   configureExact(driver, 1e-9);
   loadLpText(driver, "max", "Maximize\n obj: 3 x + 5 y\nSubject To\n c: x + 2 y <= 14\nEnd\n");
   const TvnLPBase<Rational> before(*driver.rationalProblem);
   driver.transformToEqualityForm();
   // The maximization is stored as a minimization with negated objective: 3 becomes -3 in the
   // rational LP and 5 becomes -5 in the solver's copy.
   EXPECT_EQ(driver.rationalProblem->sense(), SENSE_MINIMIZE);
   EXPECT_EQ(driver.rationalProblem->objective(0), Rational(-3));
   EXPECT_EQ(driver.simplexSolver.objective(1), -5.0);

   // The record is filled by hand and no solve runs, so the values checked afterwards depend on
   // the undo alone. It has the sizes of the transformed LP: three columns, counting the slack,
   // and one row.
   RationalRecord solution;
   solution.validParts = RationalRecord::PRIMAL_VALID | RationalRecord::DUAL_VALID |
                         RationalRecord::FARKAS_RAY_VALID;
   solution.primalValues.setDimension(3);
   solution.slackValues.setDimension(1);
   solution.dualValues.setDimension(1);
   solution.reducedCosts.setDimension(3);
   solution.farkasRay.setDimension(1);
   for(int j = 0; j < 3; ++j)
   {
      solution.primalValues[j] = j == 0 ? 14 : 0;
      // The values 1, 2 and 3 differ, so the checks below would notice if the undo cut off the
      // wrong entry or mixed up the order.
      solution.reducedCosts[j] = j + 1;
   }
   solution.slackValues[0] = 0;
   solution.dualValues[0] = -3;
   solution.farkasRay[0] = 7;
   solution.primalObjectiveValue = -42;
   solution.dualObjectiveValue = -42;
   driver.undoEqualityForm(solution);

   EXPECT_TRUE(holdsLp(driver, before));
   EXPECT_EQ(solution.primalObjectiveValue, Rational(42));
   EXPECT_EQ(solution.dualObjectiveValue, Rational(42));
   EXPECT_EQ(solution.dualValues[0], Rational(3));
   // The third reduced cost belongs to the slack column and goes away with it; the two that remain
   // change sign.
   ASSERT_EQ(solution.reducedCosts.dim(), 2);
   EXPECT_EQ(solution.reducedCosts[0], Rational(-1));
   EXPECT_EQ(solution.reducedCosts[1], Rational(-2));
   // A Farkas ray argues from rows and bounds alone, without the objective, so flipping the sense
   // leaves it as it is.
   EXPECT_EQ(solution.farkasRay[0], Rational(7));
   // Row activity without the slack: 14 - (slack value 0).
   EXPECT_EQ(solution.slackValues[0], Rational(0));
}

// The entry is kept as text so that it reaches the LP as the exact decimal, not as the nearest
// double.
struct LiftCase
{
   const char* name;
   const char* entry; // exact decimal text
   int addedColumns;  // lifting columns (= lifting rows) for the entry
};

TEST(Lifting, ThresholdsAndChains)
{
   // Each lifting step changes the entry by a factor of 1024 until it is within the thresholds.
   // For 1e-20, five steps give about 1.1e-5, still too small, and the sixth gives about 0.0115,
   // hence 6 columns.
   const LiftCase cases[] = {
      {"at the upper threshold", "1024", 0},
      {"just above", "1025", 1},
      {"chain of two", "1073741824", 2}, // 2^30 -> 2^20 -> 2^10
      // The double of the default threshold lies above the decimal.
      {"the decimal of the lower threshold", "0.000976562", 1},
      {"tiny", "1e-20", 6},
   };
   for(const LiftCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      // Lifting changes the driver's LP, so each case starts from a fresh driver.
      Tarven driver;
      configureExact(driver, 1e-9);
      OwnedSparseVector<Rational> row(2);
      Rational entry(0);
      ASSERT_TRUE(parseRationalText(c.entry, entry));
      row.add(0, entry);
      row.add(1, Rational(1));
      // The row reads entry * x + y = 1. Its second coefficient 1 lies within the thresholds, so
      // any added column is due to the tested entry.
      driver.appendRowRational(LPRowRecord<Rational>(Rational(1), row, Rational(1)));
      const TvnLPBase<Rational> before(*driver.rationalProblem);
      driver.liftCoefficients();
      EXPECT_EQ(driver.rationalProblem->columnCount() - 2, c.addedColumns);
      EXPECT_EQ(driver.rationalProblem->rowCount() - 1, c.addedColumns);
      EXPECT_EQ(driver.simplexSolver.columnCount(), driver.rationalProblem->columnCount());
      // Every entry of the lifted LP lies within the thresholds.
      for(int j = 0; j < driver.rationalProblem->columnCount(); ++j)
      {
         // The scan includes the added columns and rows, so the coefficients that link a chain
         // together must respect the thresholds too.
         const SparseVector<Rational>& column = driver.rationalProblem->columnVector(j);
         for(int n = 0; n < column.size(); ++n)
         {
            EXPECT_LE(absoluteValue(column.value(n)), Rational(1024));
            // This bound is built from a double, like the threshold, and so lies just above the
            // decimal of the fourth case. That entry would fail here if it were left unlifted.
            EXPECT_GE(absoluteValue(column.value(n)), Rational(0.000976562));
         }
      }
      RationalRecord solution;
      driver.projectLiftedSolution(solution);
      EXPECT_TRUE(holdsLp(driver, before));
   }
}

TEST(Lifting, OneLiftingColumnForSeveralLargeEntriesOfAColumn)
{
   Tarven driver;
   configureExact(driver, 1e-9);
   for(int i = 0; i < 3; ++i)
   {
      OwnedSparseVector<Rational> row(2);
      // The entries 2000, 2001 and 2002 all exceed 1024, and one division by 1024 brings each
      // below 2. One step is therefore enough, and the three can share one lifting column and its
      // row.
      row.add(0, Rational(2000 + i));
      row.add(1, Rational(1));
      driver.appendRowRational(LPRowRecord<Rational>(Rational(0), row, Rational(5)));
   }
   const TvnLPBase<Rational> before(*driver.rationalProblem);
   OutputCapture capture;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 3));
   driver.liftCoefficients();
   EXPECT_EQ(driver.rationalProblem->columnCount(), 3);
   EXPECT_EQ(driver.rationalProblem->rowCount(), 4);
   EXPECT_NE(capture.str().find("Added 1 columns and 1 rows to reduce large matrix coefficients\n."),
             std::string::npos);
   // The moved entries are a/F in the lifting column: 2000/1024 and so on.
   EXPECT_EQ(driver.rationalProblem->columnVector(2).valueOfIndex(0), Rational(2000) / Rational(1024));
   RationalRecord solution;
   driver.projectLiftedSolution(solution);
   EXPECT_TRUE(holdsLp(driver, before));
}

// Builds a lifted solution whose primal part can be carried back while its dual part and its basis
// cannot, and checks that the projection keeps the first and drops the others.
TEST(Lifting, ProjectionDropsDualAndBasisWithWarnings)
{
   Tarven driver;
   configureExact(driver, 1e-9);
   OwnedSparseVector<Rational> row(2);
   row.add(0, Rational(5000));
   row.add(1, Rational(1));
   driver.appendRowRational(LPRowRecord<Rational>(Rational(1), row, Rational(1)));
   driver.basisKnown = true;
   driver.storedRowStatus.resize(1);
   driver.storedColStatus.resize(2);
   driver.storedRowStatus[0] = FIXED;
   driver.storedColStatus[0] = BASIC;
   driver.storedColStatus[1] = ON_LOWER;
   driver.liftCoefficients();
   // Lifting must extend the stored statuses along with the LP; this also makes sure that index 2
   // exists before it is written.
   ASSERT_EQ(driver.storedColStatus.size(), 3);
   driver.storedColStatus[2] = ON_LOWER; // a nonbasic lifting column

   RationalRecord solution;
   solution.validParts = RationalRecord::DUAL_VALID | RationalRecord::PRIMAL_VALID;
   solution.primalValues.setDimension(3);
   solution.slackValues.setDimension(2);
   solution.dualValues.setDimension(2);
   solution.reducedCosts.setDimension(3);
   // The point satisfies the lifted LP: with x = 1/5000 the lifting column is 1024 x = 1024/5000,
   // and the original row gives 5000/1024 * 1024/5000 + 0 = 1.
   solution.primalValues[0] = Rational(1) / Rational(5000);
   solution.primalValues[1] = 0;
   solution.primalValues[2] = Rational(1024) / Rational(5000);
   solution.reducedCosts[2] = Rational(1e-6); // times 1024 above opttol
   // Capturing starts after the lifting, so the text searched below holds no output from that
   // step.
   OutputCapture capture;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 3));
   driver.projectLiftedSolution(solution);
   const std::string text = capture.str();
   EXPECT_NE(text.find("Warning: lost dual solution during project phase.\n"), std::string::npos);
   EXPECT_NE(text.find("Warning: lost basis during project phase because of nonbasic lifting column.\n"),
             std::string::npos);
   // The dual was marked valid above, so the projection itself must have withdrawn it.
   EXPECT_FALSE(solution.hasDual());
   EXPECT_FALSE(driver.basisKnown);
   // The primal is cut back and its activity is that of the restored row.
   ASSERT_EQ(solution.primalValues.dim(), 2);
   // The test assigns no slack value, so this 1 has to come from the projection: 5000 * 1/5000 +
   // 0.
   EXPECT_EQ(solution.slackValues[0], Rational(1));
}

} // namespace
} // namespace tarven
