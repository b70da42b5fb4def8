// Tests of the exact result queries: the fetches, the objective value and the
// violation measures after exact solves, and the conversion of the rational
// record for the floating-point queries.

#include <gtest/gtest.h>

#include "driver/tarven.h"
#include "exact_test_support.h"

namespace tarven
{
namespace
{

using exact_test::configureExact;
using exact_test::loadLpText;

const char* tenthsLp = "Maximize\n obj: x + 2.1 y\nSubject To\n c1: x + y <= 0.7\n c2: x - y >= 1/3\nEnd\n";

TEST(ExactQueries, FetchesAndMeasuresAfterAnExactSolve)
{
   Tarven driver;
   configureExact(driver, 1e-50);
   loadLpText(driver, "tenths", tenthsLp);
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);

   DenseVector<Rational> tooShort(1);
   EXPECT_FALSE(driver.fetchPrimalRational(tooShort));
   DenseVector<Rational> x(2), slacks(2), y(2), d(2);
   ASSERT_TRUE(driver.fetchPrimalRational(x));
   ASSERT_TRUE(driver.fetchSlacksRational(slacks));
   ASSERT_TRUE(driver.fetchDualRational(y));
   ASSERT_TRUE(driver.fetchReducedCostsRational(d));
   EXPECT_FALSE(driver.fetchFarkasRayRational(y));
   // x + y = 0.7 and x - y = 1/3 at the optimum: x = 31/60, y = 11/60.
   EXPECT_LE(absoluteValue(x[0] - Rational(31) / Rational(60)), Rational(1e-45));
   EXPECT_LE(absoluteValue(x[1] - Rational(11) / Rational(60)), Rational(1e-45));
   EXPECT_LE(absoluteValue(driver.objectiveValueRational() - Rational(541) / Rational(600)),
             Rational(1e-45));

   Rational maxViolation(1), sumViolation(1);
   ASSERT_TRUE(driver.measureBoundViolationRational(maxViolation, sumViolation));
   EXPECT_LE(maxViolation, Rational(1e-50));
   ASSERT_TRUE(driver.measureRowViolationRational(maxViolation, sumViolation));
   EXPECT_LE(maxViolation, Rational(1e-50));
   // A maximization: the dual check uses the maximization's sign rule.
   ASSERT_TRUE(driver.measureReducedCostViolationRational(maxViolation, sumViolation));
   EXPECT_LE(maxViolation, Rational(1e-50));
   ASSERT_TRUE(driver.measureDualViolationRational(maxViolation, sumViolation));
   EXPECT_LE(maxViolation, Rational(1e-50));
   EXPECT_LE(sumViolation, Rational(1e-50));

   // The double queries convert the rational record once.
   EXPECT_FALSE(driver.realSolutionKnown);
   DenseVector<double> xReal(2);
   ASSERT_TRUE(driver.fetchPrimal(xReal));
   EXPECT_TRUE(driver.realSolutionKnown);
   EXPECT_NEAR(xReal[0], 31.0 / 60.0, 1e-15);
}

TEST(ExactQueries, InfiniteObjectiveForUnboundedAndInfeasibleOutcomes)
{
   Tarven driver;
   configureExact(driver, 1e-50);
   loadLpText(driver, "unbounded", "Maximize\n obj: x\nSubject To\n c1: x - y <= 1/7\nEnd\n");
   ASSERT_EQ(driver.solveProblem(), TvnSolver::UNBOUNDED);
   EXPECT_EQ(driver.objectiveValueRational(), Rational(1e100));
   loadLpText(driver, "infeasible", "Maximize\n obj: x\nSubject To\n c1: x <= -1/7\nEnd\n");
   ASSERT_EQ(driver.solveProblem(), TvnSolver::INFEASIBLE);
   EXPECT_EQ(driver.objectiveValueRational(), Rational(-1e100));
}

} // namespace
} // namespace tarven
