// Tests of the exact certificates of unboundedness and infeasibility on their
// auxiliary LPs (the value of tau decides, and the LP is the same afterwards),
// and of the exact checks of Farkas rays.

#include <gtest/gtest.h>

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

/// One column x in [0, upper] and the equation x = upper + delta, in both LPs.
void buildNearlyFeasible(Tarven& driver, const Rational& upper, const Rational& delta)
{
   driver.appendColumnRational(
      LPColRecord<Rational>(Rational(0), Rational(0), OwnedSparseVector<Rational>(1), upper));
   OwnedSparseVector<Rational> row(1);
   row.add(0, Rational(1));
   driver.appendRowRational(LPRowRecord<Rational>(upper + delta, row, upper + delta));
}

// An LP infeasible by less than feastol is feasible within the tolerance:
// the feasibility LP's tau = upper/(upper + delta) lies in [1 - feastol, 1),
// and the test must not call it infeasible (its "Farkas ray" would prove
// nothing). With a large upper bound tau lies as close to 1 while the point
// x/tau misses the bound by delta, beyond the tolerance: that LP is
// infeasible, and the test must not hand out the point.
TEST(FeasibilityTest, TauJustBelowOneWithinTheToleranceCountsAsFeasible)
{
   struct TauCase
   {
      const char* upper;
      const char* delta;
      bool infeasible;
   };
   const TauCase cases[] = {{"1", "0.0001", false}, {"1", "0.01", true}, {"10000", "0.01", true}};
   for(const TauCase& c : cases)
   {
      SCOPED_TRACE(std::string(c.upper) + " + " + c.delta);
      Tarven driver;
      configureExact(driver, 1e-3);
      Rational upper(0), delta(0);
      ASSERT_TRUE(parseRationalText(c.upper, upper));
      ASSERT_TRUE(parseRationalText(c.delta, delta));
      buildNearlyFeasible(driver, upper, delta);
      const TvnLPBase<Rational> before(*driver.rationalProblem);
      driver.transformToEqualityForm();
      bool infeasible = !c.infeasible;
      bool error = true;
      driver.testFeasibility(driver.rationalSolution, infeasible, error, true);
      EXPECT_FALSE(error);
      EXPECT_EQ(infeasible, c.infeasible);
      EXPECT_EQ(driver.rationalSolution.hasFarkasRay(), c.infeasible);
      EXPECT_EQ(driver.rationalSolution.hasPrimal(), !c.infeasible);
      if(!c.infeasible)
      {
         EXPECT_LE(absoluteValue(driver.rationalSolution.primalValues[0] - (upper + delta)),
                   Rational(1e-3));
      }
      // The auxiliary column is gone and the bounds and sides are back.
      ASSERT_EQ(driver.rationalProblem->columnCount(), 1);
      EXPECT_EQ(driver.rationalProblem->upperBound(0), upper);
      EXPECT_EQ(driver.rationalProblem->rightSide(0), before.rightSide(0));
      EXPECT_EQ(driver.simplexSolver.columnCount(), 1);
   }
}

TEST(UnboundednessTest, FreeColumnWithNegativeCostHasTheRayOfUnitDescent)
{
   Tarven driver;
   configureExact(driver, 1e-50);
   loadLpText(driver, "ray", "Minimize\n obj: -3 x + y\nSubject To\n c1: y >= 1/7\nBounds\n x free\nEnd\n");
   driver.transformToEqualityForm();
   RationalRecord ray;
   bool hasRay = false;
   bool error = true;
   driver.testUnboundedness(ray, hasRay, error);
   EXPECT_FALSE(error);
   ASSERT_TRUE(hasRay);
   EXPECT_EQ(ray.validParts, static_cast<unsigned int>(RationalRecord::UNBOUNDED_RAY_VALID));
   // c.r = -1: r_x = 1/3.
   EXPECT_LE(absoluteValue(ray.unboundedRay[0] - Rational(1) / Rational(3)), Rational(1e-50));
   EXPECT_EQ(driver.rationalProblem->rowCount(), 1);
   EXPECT_EQ(driver.rationalProblem->objective(0), Rational(-3));

   // The whole solve: ray confirmed, LP feasible.
   Tarven solver;
   configureExact(solver, 1e-50);
   loadLpText(solver, "ray", "Minimize\n obj: -3 x + y\nSubject To\n c1: y >= 1/7\nBounds\n x free\nEnd\n");
   OutputCapture capture;
   ASSERT_TRUE(solver.changeIntParameter(VERBOSITY, 3));
   EXPECT_EQ(solver.solveProblem(), TvnSolver::UNBOUNDED);
   EXPECT_NE(capture.str().find("Dual infeasible.  Primal unbounded ray available.\n"), std::string::npos);
   EXPECT_NE(capture.str().find("Primal feasible and unbounded.\n"), std::string::npos);
   EXPECT_TRUE(exact_test::isExactUnboundedRay(solver, Rational(1e-50)));
}

TEST(UnboundednessTest, BoundedLpHasNoRayAndLosesTheRecord)
{
   Tarven driver;
   configureExact(driver, 1e-50);
   loadLpText(driver, "bounded", "Minimize\n obj: -3 x\nSubject To\n c1: x <= 1/7\nEnd\n");
   driver.transformToEqualityForm();
   RationalRecord ray;
   bool hasRay = true;
   bool error = true;
   driver.testUnboundedness(ray, hasRay, error);
   EXPECT_FALSE(error);
   EXPECT_FALSE(hasRay);
   EXPECT_EQ(ray.validParts, 0u);
   EXPECT_FALSE(driver.basisKnown);
}

// A floating-point Farkas ray often carries tiny entries whose sign needs a
// row's infinite side: -1e-60 on x >= -5 asks for the row's right side,
// which is infinite. The ray proves infeasibility only after such entries
// are set to 0; the check below is the interval test of the test support,
// on the LP in equality form, independent of the driver's own check.
TEST(FarkasCheck, EntriesThatNeedAnInfiniteSideAreDroppedAndTheProofHolds)
{
   Tarven driver;
   configureExact(driver, 1e-50);
   loadLpText(driver, "farkas",
              "Minimize\n obj: x + y\nSubject To\n c1: x + y <= 1\n c2: x + y >= 2\n"
              " c3: x >= -5\nEnd\n");
   driver.transformToEqualityForm();
   RationalRecord& record = driver.rationalSolution;
   record.validParts = RationalRecord::FARKAS_RAY_VALID;
   record.farkasRay.setDimension(3);
   record.farkasRay[0] = -1;
   record.farkasRay[1] = 1;
   record.farkasRay[2] = -Rational(1e-60);
   const TvnLPBase<Rational>& lp = *driver.rationalProblem;
   EXPECT_FALSE(exact_test::farkasRanges(lp, record.farkasRay, Rational(0)).disjoint());

   driver.dropFarkasEntriesOnInfiniteSides(record);
   EXPECT_EQ(record.farkasRay[0], Rational(-1));
   EXPECT_EQ(record.farkasRay[1], Rational(1));
   EXPECT_EQ(record.farkasRay[2], Rational(0));
   EXPECT_TRUE(exact_test::farkasRanges(lp, record.farkasRay, Rational(0)).disjoint());
   EXPECT_TRUE(driver.farkasRayProves(record));

   // A ray with the wrong sign on c1 proves nothing, before or after.
   record.farkasRay[0] = 1;
   driver.dropFarkasEntriesOnInfiniteSides(record);
   EXPECT_FALSE(driver.farkasRayProves(record));
}

// Two equality rows that agree in double precision: 2^60 + 1 rounds to
// 2^60, and so does the right side 2^60 - 1, so the floating-point LP sees
// c2 = 2^60 c1. Exactly, 2^60 c1 - c2 gives -y = 1, no point with y >= 0;
// every proof has entries near 2^60 that cancel exactly. From the slack
// basis the exact dual simplex steps find it (checked here by the interval
// test of the test support); with the right side 2^60 the LP is feasible
// (x = 0, y = 1) and the record stays as it was.
TEST(FarkasCheck, ExactPivotsFromABasisProveNearlyDependentRowsInfeasible)
{
   const std::string infeasible =
      "Minimize\n obj: x + y\nSubject To\n c1: x + y = 1\n"
      " c2: 1152921504606846976 x + 1152921504606846977 y = 1152921504606846975\nEnd\n";
   const std::string feasible =
      "Minimize\n obj: x + y\nSubject To\n c1: x + y = 1\n"
      " c2: 1152921504606846976 x + 1152921504606846977 y = 1152921504606846977\nEnd\n";
   for(const bool isInfeasible : {true, false})
   {
      Tarven driver;
      configureExact(driver, 1e-50);
      loadLpText(driver, "nearlydependent", isInfeasible ? infeasible : feasible);
      driver.transformToEqualityForm();
      GrowArray<VarStatus> rowStatus(2), colStatus(2);
      rowStatus[0] = rowStatus[1] = BASIC;
      colStatus[0] = colStatus[1] = ON_LOWER;
      RationalRecord& record = driver.rationalSolution;
      record.validParts = 0;
      EXPECT_EQ(driver.exactFarkasFromBasis(record, rowStatus, colStatus), isInfeasible);
      if(isInfeasible)
      {
         ASSERT_EQ(record.validParts, static_cast<unsigned int>(RationalRecord::FARKAS_RAY_VALID));
         EXPECT_TRUE(
            exact_test::farkasRanges(*driver.rationalProblem, record.farkasRay, Rational(0)).disjoint());
      }
      else
         EXPECT_EQ(record.validParts, 0u);
   }
}

// Manual synchronization lets the LPs drift apart; switching to automatic
// synchronization makes them equal first.
TEST(ExactManualSync, SwitchingToAutomaticMakesTheLpsEqual)
{
   Tarven driver;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 0));
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_MANUAL));
   loadLpText(driver, "real", "Minimize\n obj: x\nSubject To\n c1: x >= 5\nEnd\n");
   ASSERT_TRUE(driver.changeIntParameter(READMODE, READMODE_RATIONAL));
   loadLpText(driver, "rational", "Minimize\n obj: x + y\nSubject To\n c1: x + y >= 1/3\n c2: x <= 2\nEnd\n");
   ASSERT_NE(driver.rowCountRational(), driver.rowCount());
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO));
   EXPECT_TRUE(driver.compareRealAndRationalLP(true, true, false));
   EXPECT_EQ(driver.rowCountRational(), driver.rowCount());
}

} // namespace
} // namespace tarven
