// The driver's result queries: availability, the objective rule, the fetch
// rule, the violation measures (on hand-made records with known answers and
// on solved LPs against the LP's own conditions), the conversion of a
// rational record, and the driver used as a library from end to end.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/solve_statistics.h"
#include "driver/tarven.h"
#include "driver_test_support.h"
#include "foundation/sparse_vector.h"

namespace tarven
{
namespace
{

using namespace driver_test;
using RealRecord = SolutionRecord<double>;

Tarven& quiet(Tarven& driver)
{
   driver.changeIntParameter(VERBOSITY, 0);
   return driver;
}

TEST(TarvenResults, NothingBeforeASolve)
{
   Tarven driver;
   quiet(driver);
   loadLp(driver, "production_nothing", productionLp());
   EXPECT_EQ(driver.solveStatus(), TvnSolver::UNKNOWN);
   EXPECT_FALSE(driver.primalAvailable());
   EXPECT_FALSE(driver.dualAvailable());
   EXPECT_FALSE(driver.unboundedRayAvailable());
   EXPECT_FALSE(driver.farkasRayAvailable());
   EXPECT_EQ(driver.objectiveValue(), 0.0);
   DenseVector<double> columns(2), rows(3);
   EXPECT_FALSE(driver.fetchPrimal(columns));
   EXPECT_FALSE(driver.fetchSlacks(rows));
   EXPECT_FALSE(driver.fetchDual(rows));
   EXPECT_FALSE(driver.fetchReducedCosts(columns));
   EXPECT_FALSE(driver.fetchUnboundedRay(columns));
   EXPECT_FALSE(driver.fetchFarkasRay(rows));
   double maxViolation = -1.0, sumViolation = -1.0;
   EXPECT_FALSE(driver.measureBoundViolation(maxViolation, sumViolation));
   EXPECT_FALSE(driver.measureRowViolation(maxViolation, sumViolation));
   EXPECT_FALSE(driver.measureReducedCostViolation(maxViolation, sumViolation));
   EXPECT_FALSE(driver.measureDualViolation(maxViolation, sumViolation));
   EXPECT_EQ(maxViolation, -1.0);
   EXPECT_EQ(sumViolation, -1.0);
   EXPECT_EQ(driver.iterationCount(), 0);
}

// A vector with too few entries is refused and left alone; a longer one gets
// the values in its leading entries.
TEST(TarvenResults, FetchNeedsRoomForTheWholePart)
{
   Tarven driver;
   quiet(driver);
   loadLp(driver, "production_fetch", productionLp());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);

   DenseVector<double> shortVector(1);
   shortVector[0] = 7.5;
   EXPECT_FALSE(driver.fetchPrimal(shortVector));
   EXPECT_EQ(shortVector[0], 7.5);
   DenseVector<double> shortRows(2);
   EXPECT_FALSE(driver.fetchDual(shortRows));

   DenseVector<double> longVector(5);
   longVector[4] = -3.0;
   ASSERT_TRUE(driver.fetchPrimal(longVector));
   EXPECT_NEAR(longVector[0], 6.0, 1e-9);
   EXPECT_NEAR(longVector[1], 4.0, 1e-9);
   EXPECT_EQ(longVector[4], -3.0);
   DenseVector<double> slacks(3);
   ASSERT_TRUE(driver.fetchSlacks(slacks));
   EXPECT_NEAR(slacks[0], 14.0, 1e-9);
   EXPECT_NEAR(slacks[1], 14.0, 1e-9);
   EXPECT_NEAR(slacks[2], 2.0, 1e-9);
}

// UNBOUNDED and INFEASIBLE answer the infinite objective of their sense,
// whatever vectors are valid.
TEST(TarvenResults, ObjectiveRuleForCertificates)
{
   struct ObjectiveCase
   {
      const char* name;
      std::string text;
      bool flipSense;
      int status;
      double objective;
   };
   // The unbounded LP is a maximization; flipped, min -(x + y) is unbounded
   // too. The infeasible one is a minimization.
   const ObjectiveCase cases[] = {
      {"unbounded max", unboundedLp(), false, TvnSolver::UNBOUNDED, 1e100},
      {"unbounded min", unboundedLp(), true, TvnSolver::UNBOUNDED, -1e100},
      {"infeasible min", infeasibleLp(), false, TvnSolver::INFEASIBLE, 1e100},
      {"infeasible max", infeasibleLp(), true, TvnSolver::INFEASIBLE, -1e100},
   };
   for(const ObjectiveCase& c : cases)
   {
      Tarven driver;
      quiet(driver);
      loadLp(driver, "objective_rule", c.text);
      if(c.flipSense)
      {
         for(int j = 0; j < driver.columnCount(); ++j)
            driver.setObjective(j, -driver.objective(j));
         driver.changeIntParameter(OBJSENSE, -driver.intParameterValue(OBJSENSE));
      }
      ASSERT_EQ(driver.solveProblem(), c.status) << c.name;
      EXPECT_EQ(driver.objectiveValue(), c.objective) << c.name;
   }

   // A smaller infty answers that value.
   Tarven driver;
   quiet(driver);
   driver.changeRealParameter(INFTY, 1e30);
   loadLp(driver, "objective_infty", unboundedLp());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::UNBOUNDED);
   EXPECT_EQ(driver.objectiveValue(), 1e30);
}

/// The LP of one column and one row (x with entry 1) whose column or row has
/// a status that `status` can take: boxed for ON_LOWER, ON_UPPER and BASIC,
/// fixed for FIXED, free for ZERO. The other one is boxed.
void buildOneByOne(Tarven& driver, VarStatus status, bool statusOnRow)
{
   const double low = status == FIXED ? 2.0 : (status == ZERO ? -1e100 : 0.0);
   const double high = status == FIXED ? 2.0 : (status == ZERO ? 1e100 : 4.0);
   LPColRecord<double> column;
   column.setObjective(1.0);
   column.setLowerBound(statusOnRow ? 0.0 : low);
   column.setUpperBound(statusOnRow ? 4.0 : high);
   driver.appendColumn(column);
   OwnedSparseVector<double> entry(1);
   entry.append(0, 1.0);
   driver.appendRow(LPRowRecord<double>(statusOnRow ? low : 1.0, entry, statusOnRow ? high : 3.0));
}

// The dual sign rule on a record with known values: for a minimization a
// column at its lower bound violates by -d, at its upper bound by d, a basic
// or free one by |d|, a fixed one never; a maximization swaps the signs. Rows
// follow the same rule with their dual values.
TEST(TarvenResults, ReducedCostAndDualMeasuresFollowTheStatuses)
{
   struct SignCase
   {
      int sense;
      VarStatus status;
      double value;
      double expected;
   };
   const SignCase cases[] = {
      {SENSE_MINIMIZE, ON_LOWER, -0.5, 0.5}, {SENSE_MINIMIZE, ON_LOWER, 0.5, 0.0},
      {SENSE_MINIMIZE, ON_UPPER, 0.5, 0.5},  {SENSE_MINIMIZE, ON_UPPER, -0.5, 0.0},
      {SENSE_MINIMIZE, BASIC, 0.5, 0.5},     {SENSE_MINIMIZE, BASIC, -0.5, 0.5},
      {SENSE_MINIMIZE, FIXED, 0.5, 0.0},     {SENSE_MINIMIZE, ZERO, -0.25, 0.25},
      {SENSE_MAXIMIZE, ON_LOWER, 0.5, 0.5},  {SENSE_MAXIMIZE, ON_LOWER, -0.5, 0.0},
      {SENSE_MAXIMIZE, ON_UPPER, -0.5, 0.5}, {SENSE_MAXIMIZE, ON_UPPER, 0.5, 0.0},
   };
   for(const SignCase& c : cases)
   {
      for(bool onRow : {false, true})
      {
         const std::string where = std::string(onRow ? "row" : "column") + " sense " +
                                   std::to_string(c.sense) + " status " +
                                   std::to_string(c.status) + " value " + std::to_string(c.value);
         Tarven driver;
         quiet(driver);
         driver.changeIntParameter(OBJSENSE, c.sense);
         buildOneByOne(driver, c.status, onRow);
         // One basic entry: the other one of the pair.
         const VarStatus other = c.status == BASIC ? ON_LOWER : BASIC;
         const VarStatus rows[1] = {onRow ? c.status : other};
         const VarStatus columns[1] = {onRow ? other : c.status};
         driver.setBasis(rows, columns);
         ASSERT_TRUE(driver.basisAvailable()) << where;
         ASSERT_EQ(onRow ? driver.basisRowStatus(0) : driver.basisColumnStatus(0), c.status)
            << where;

         driver.realSolution.validParts = RealRecord::DUAL_VALID;
         driver.realSolution.reducedCosts.setDimension(1);
         driver.realSolution.reducedCosts[0] = onRow ? 0.0 : c.value;
         driver.realSolution.dualValues.setDimension(1);
         driver.realSolution.dualValues[0] = onRow ? c.value : 0.0;
         driver.realSolutionKnown = true;

         double maxViolation = -1.0, sumViolation = -1.0;
         ASSERT_TRUE(onRow ? driver.measureDualViolation(maxViolation, sumViolation)
                           : driver.measureReducedCostViolation(maxViolation, sumViolation))
            << where;
         EXPECT_EQ(maxViolation, c.expected) << where;
         EXPECT_EQ(sumViolation, c.expected) << where;
         // Without a primal part the primal measures are not available.
         EXPECT_FALSE(driver.measureBoundViolation(maxViolation, sumViolation)) << where;

         // Without a basis the dual measures refuse, dual values or not.
         driver.clearBasis();
         EXPECT_FALSE(driver.measureReducedCostViolation(maxViolation, sumViolation)) << where;
         EXPECT_FALSE(driver.measureDualViolation(maxViolation, sumViolation)) << where;
      }
   }
}

// Bound and row measures on a primal record with known violations: the row
// activities are computed afresh from x, not taken from the record.
TEST(TarvenResults, BoundAndRowMeasuresOnAKnownPoint)
{
   Tarven driver;
   quiet(driver);
   loadLp(driver, "two_columns",
          "Minimize\n obj: x + y\nSubject To\n c1: x + y >= 2\n c2: x - y <= 1\n"
          "Bounds\n x <= 3\n y <= 1\nEnd\n");
   driver.realSolution.validParts = RealRecord::PRIMAL_VALID;
   driver.realSolution.primalValues.setDimension(2);
   driver.realSolution.primalValues[0] = 3.5; // 0.5 above its upper bound
   driver.realSolution.primalValues[1] = -0.25; // 0.25 below its lower bound
   driver.realSolution.slackValues.setDimension(2);
   driver.realSolution.slackValues[0] = 100.0; // ignored by the measure
   driver.realSolution.slackValues[1] = 100.0;
   driver.realSolutionKnown = true;

   double maxViolation, sumViolation;
   ASSERT_TRUE(driver.measureBoundViolation(maxViolation, sumViolation));
   EXPECT_EQ(maxViolation, 0.5);
   EXPECT_EQ(sumViolation, 0.75);
   // x + y = 3.25 >= 2 holds; x - y = 3.75 exceeds 1 by 2.75.
   ASSERT_TRUE(driver.measureRowViolation(maxViolation, sumViolation));
   EXPECT_EQ(maxViolation, 2.75);
   EXPECT_EQ(sumViolation, 2.75);
}

// After a rational record is known, the double queries convert it once and
// keep the conversion.
TEST(TarvenResults, RationalRecordIsConvertedOnDemand)
{
   Tarven driver;
   quiet(driver);
   loadLp(driver, "production_rational", productionLp());
   driver.rationalSolution.validParts = RealRecord::PRIMAL_VALID;
   driver.rationalSolution.primalValues.setDimension(2);
   driver.rationalSolution.primalValues[0] = Rational(6);
   driver.rationalSolution.primalValues[1] = Rational(1) / Rational(3);
   driver.rationalSolution.slackValues.setDimension(3);
   for(int i = 0; i < 3; ++i)
      driver.rationalSolution.slackValues[i] = Rational(i);
   driver.rationalSolution.primalObjectiveValue = Rational(77) / Rational(4);
   driver.rationalSolutionKnown = true;
   driver.realSolutionKnown = false;

   EXPECT_TRUE(driver.primalAvailable());
   EXPECT_EQ(driver.objectiveValue(), 19.25);
   EXPECT_TRUE(driver.realSolutionKnown);
   DenseVector<double> x(2);
   ASSERT_TRUE(driver.fetchPrimal(x));
   EXPECT_EQ(x[0], 6.0);
   EXPECT_NEAR(x[1], 1.0 / 3.0, 1e-15);
   // The converted record is kept: a change of the rational one is not seen.
   driver.rationalSolution.primalValues[0] = Rational(1);
   ASSERT_TRUE(driver.fetchPrimal(x));
   EXPECT_EQ(x[0], 6.0);
}

// Measures on solved LPs agree with the conditions computed from the LP:
// an optimal solution violates nothing beyond the tolerances.
TEST(TarvenResults, MeasuresOfOptimalSolvesAreWithinTolerance)
{
   const std::string texts[] = {productionLp(), mixedLp(), transportLp()};
   for(const std::string& text : texts)
   {
      Tarven driver;
      quiet(driver);
      loadLp(driver, "measure", text);
      ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
      ASSERT_TRUE(satisfiesOptimality(driver));
      double maxViolation, sumViolation;
      ASSERT_TRUE(driver.measureBoundViolation(maxViolation, sumViolation));
      EXPECT_LE(maxViolation, 1e-6);
      ASSERT_TRUE(driver.measureRowViolation(maxViolation, sumViolation));
      EXPECT_LE(maxViolation, 1e-6);
      ASSERT_TRUE(driver.measureReducedCostViolation(maxViolation, sumViolation));
      EXPECT_LE(maxViolation, 1e-6);
      ASSERT_TRUE(driver.measureDualViolation(maxViolation, sumViolation));
      EXPECT_LE(maxViolation, 1e-6);
      EXPECT_GE(sumViolation, maxViolation);
   }
}

// ---------------------------------------------------------------------------
// The driver as a library
// ---------------------------------------------------------------------------

OwnedSparseVector<double> sparse(std::initializer_list<std::pair<int, double>> entries)
{
   OwnedSparseVector<double> v(static_cast<int>(entries.size()) + 1);
   for(const auto& e : entries)
      v.append(e.first, e.second);
   return v;
}

// An LP built, changed and cut down through the API, solved, queried in every
// form, then solved again from its stored basis after a bound change.
TEST(TarvenResults, DriverAsALibrary)
{
   Tarven driver;
   quiet(driver);
   ASSERT_TRUE(driver.changeIntParameter(OBJSENSE, SENSE_MAXIMIZE));

   // Four columns first (no rows yet), then five rows over them.
   for(int j = 0; j < 4; ++j)
   {
      LPColRecord<double> column;
      column.setObjective(1.0 + j);
      column.setLowerBound(0.0);
      column.setUpperBound(10.0);
      driver.appendColumn(column);
   }
   driver.appendRow(LPRowRecord<double>(-1e100, sparse({{0, 1}, {1, 1}, {2, 1}, {3, 1}}), 12.0));
   driver.appendRow(LPRowRecord<double>(-1e100, sparse({{0, 2}, {1, 1}, {3, 3}}), 20.0));
   driver.appendRow(LPRowRecord<double>(1.0, sparse({{1, 1}, {2, -1}}), 1e100));
   driver.appendRow(LPRowRecord<double>(-1e100, sparse({{2, 1}, {3, 1}}), 100.0)); // removed below
   driver.appendRow(LPRowRecord<double>(-5.0, sparse({{0, 1}, {3, -1}}), 5.0));
   // A column with entries in existing rows, removed again below.
   driver.appendColumn(LPColRecord<double>(50.0, 0.0, sparse({{0, 1}, {1, 1}}), 1.0));
   ASSERT_EQ(driver.rowCount(), 5);
   ASSERT_EQ(driver.columnCount(), 5);

   // Changes: an objective, a bound, a side, an entry.
   driver.setObjective(2, 2.5);
   driver.setUpper(3, 3.0);
   driver.setRightSide(1, 18.0);
   driver.setEntry(2, 0, 0.5);
   EXPECT_EQ(driver.objective(2), 2.5);
   EXPECT_EQ(driver.upperBound(3), 3.0);

   // Removals: row 3 and the last column.
   driver.deleteRow(3);
   driver.deleteColumn(4);
   ASSERT_EQ(driver.rowCount(), 4);
   ASSERT_EQ(driver.columnCount(), 4);

   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_TRUE(satisfiesOptimality(driver));
   const double first = driver.objectiveValue();

   DenseVector<double> x(4), slacks(4), y(4), d(4);
   ASSERT_TRUE(driver.fetchPrimal(x));
   ASSERT_TRUE(driver.fetchSlacks(slacks));
   ASSERT_TRUE(driver.fetchDual(y));
   ASSERT_TRUE(driver.fetchReducedCosts(d));
   // The slacks are the row activities of x; strong duality holds.
   const PlainLp lp = plainLp(driver);
   const std::vector<double> ax = rowActivities(lp, toStd(x));
   double dualObjective = 0.0;
   for(int i = 0; i < 4; ++i)
   {
      EXPECT_NEAR(slacks[i], ax[static_cast<std::size_t>(i)], 1e-9);
      const double side = driver.basisRowStatus(i) == ON_LOWER ? lp.lhs[static_cast<std::size_t>(i)]
                                                               : lp.rhs[static_cast<std::size_t>(i)];
      if(driver.basisRowStatus(i) != BASIC)
         dualObjective += y[i] * side;
   }
   for(int j = 0; j < 4; ++j)
   {
      const VarStatus s = driver.basisColumnStatus(j);
      if(s == ON_UPPER)
         dualObjective += d[j] * lp.upper[static_cast<std::size_t>(j)];
      else if(s == ON_LOWER || s == FIXED)
         dualObjective += d[j] * lp.lower[static_cast<std::size_t>(j)];
   }
   EXPECT_NEAR(dualObjective, first, relTol(1e-9, first));

   // The basis: as many basic entries as rows, and the index list agrees.
   std::vector<VarStatus> rowStatus(4), colStatus(4);
   driver.fetchBasis(rowStatus.data(), colStatus.data());
   int basic = 0;
   for(int i = 0; i < 4; ++i)
      basic += rowStatus[static_cast<std::size_t>(i)] == BASIC;
   for(int j = 0; j < 4; ++j)
      basic += colStatus[static_cast<std::size_t>(j)] == BASIC;
   EXPECT_EQ(basic, 4);
   std::vector<int> indices(4);
   driver.fetchBasisIndices(indices.data());
   for(int k : indices)
   {
      const VarStatus s = k >= 0 ? colStatus[static_cast<std::size_t>(k)]
                                 : rowStatus[static_cast<std::size_t>(-1 - k)];
      EXPECT_EQ(s, BASIC) << k;
   }
   EXPECT_EQ(driver.basisState(), TvnBasis::OPTIMAL);

   double maxViolation, sumViolation;
   ASSERT_TRUE(driver.measureBoundViolation(maxViolation, sumViolation));
   EXPECT_LE(maxViolation, 1e-9);
   ASSERT_TRUE(driver.measureRowViolation(maxViolation, sumViolation));
   EXPECT_LE(maxViolation, 1e-9);
   ASSERT_TRUE(driver.measureReducedCostViolation(maxViolation, sumViolation));
   EXPECT_LE(maxViolation, 1e-9);
   ASSERT_TRUE(driver.measureDualViolation(maxViolation, sumViolation));
   EXPECT_LE(maxViolation, 1e-9);

   // A bound change: the stored basis is kept and a handful of steps repair it.
   int active = 0;
   for(int j = 1; j < 4; ++j)
      if(x[j] > x[active])
         active = j;
   driver.setUpper(active, x[active] / 2.0);
   EXPECT_FALSE(driver.primalAvailable());
   EXPECT_TRUE(driver.basisAvailable());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_TRUE(satisfiesOptimality(driver));
   EXPECT_LE(driver.iterationCount(), 4);
   EXPECT_EQ(driver.solveStatistics->fromBasisIterationCount, driver.iterationCount());
   EXPECT_LE(driver.objectiveValue(), first + relTol(1e-9, first));
}

} // namespace
} // namespace tarven
