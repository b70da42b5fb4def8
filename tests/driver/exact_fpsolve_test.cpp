// Tests of the floating-point solves inside the refinement: one solve with
// presolve and scaling on an exact copy that is put back, and the ladder of
// remedies with its stop test.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/solve_statistics.h"
#include "driver/tarven.h"
#include "exact_test_support.h"

namespace tarven
{
namespace
{

using exact_test::configureExact;
using exact_test::loadLpText;
using exact_test::OutputCapture;

// Drives the floating-point solves of the refinement directly, on LPs already loaded into the
// driver, and inspects what they leave behind. The first two tests bring the LP to equality form
// and record solver state before the call, then compare it afterwards, so both the returned status
// and the restored state are checked. The last sets a limit that is reached before any solve
// starts. The LP below serves the first and last tests: its optimum is x = 3/10, y = 1/10, z =
// 1/2, where c1 and c2 hold with equality and c4 has slack.
const char* smallLp = "Minimize\n obj: x + 3 y + z\nSubject To\n c1: 3 x + y >= 1\n c2: x + 7 y >= 1\n"
                      " c3: z = 0.5\n c4: x + y + z <= 4\nEnd\n";

TEST(RefinementSolve, PresolvedAndScaledSolveHandsBackTheOriginalLpsVectors)
{
   Tarven driver;
   configureExact(driver, 1e-9);
   loadLpText(driver, "small", smallLp);
   ASSERT_TRUE(driver.changeIntParameter(SIMPLIFIER, SIMPLIFIER_AUTO));
   ASSERT_TRUE(driver.changeIntParameter(SCALER, SCALER_BI_EQUILIBRIUM));
   driver.transformToEqualityForm();
   // The copy is taken after the transformation, because the returned vectors and statuses must
   // have the dimensions of that form, not of a presolved LP.
   const TvnLPBase<double> before(static_cast<const TvnLPBase<double>&>(driver.simplexSolver));
   DenseVector<double> primal(before.columnCount()), dual(before.rowCount());
   driver.basisKnown = false;
   const int status = driver.solveRealForRefinement(true, primal, dual, driver.storedRowStatus,
                                                    driver.storedColStatus);
   ASSERT_EQ(status, TvnSolver::OPTIMAL);
   // Dimensions are checked with fatal assertions first, since the entries are indexed below.
   ASSERT_EQ(primal.dim(), before.columnCount());
   ASSERT_EQ(dual.dim(), before.rowCount());
   EXPECT_EQ(driver.storedRowStatus.size(), before.rowCount());
   EXPECT_EQ(driver.storedColStatus.size(), before.columnCount());
   // c1 and c2 are tight: 3 * 0.3 + 0.1 = 1 and 0.3 + 7 * 0.1 = 1, while c3 alone fixes z.
   EXPECT_NEAR(primal[0], 0.3, 1e-9);
   EXPECT_NEAR(primal[1], 0.1, 1e-9);
   EXPECT_NEAR(primal[2], 0.5, 1e-9);
   // The solver holds the LP it had: unreduced and unscaled.
   const TvnLPBase<double>& after = driver.simplexSolver;
   ASSERT_EQ(after.rowCount(), before.rowCount());
   ASSERT_EQ(after.columnCount(), before.columnCount());
   // Bounds and coefficients are compared for exact equality, so even a rounding error left by
   // undoing the scaling would fail.
   for(int j = 0; j < before.columnCount(); ++j)
   {
      EXPECT_EQ(after.lowerBound(j), before.lowerBound(j));
      EXPECT_EQ(after.upperBound(j), before.upperBound(j));
      for(int i = 0; i < before.rowCount(); ++i)
         EXPECT_EQ(after.columnVector(j).valueOfIndex(i), before.columnVector(j).valueOfIndex(i));
   }
}

// The LP really is unbounded: x = t + 1, y = t satisfies c1 for every t >= 0 while the objective
// -x falls without end. No remedy can therefore produce another answer, and the ladder runs to its
// last rung.
TEST(RefinementSolve, RefusedUnboundednessWalksTheWholeLadder)
{
   Tarven driver;
   configureExact(driver, 1e-9);
   loadLpText(driver, "unbounded", "Minimize\n obj: - x\nSubject To\n c1: x - y <= 1\nEnd\n");
   driver.transformToEqualityForm();
   // These pointers are kept to check at the end that the very same pricer and ratio tester
   // objects are installed again, not merely equivalent ones.
   TvnPricer* const pricer = driver.simplexSolver.pricer;
   TvnRatioTester* const tester = driver.simplexSolver.ratioTester;
   DenseVector<double> primal(driver.simplexSolver.columnCount()), dual(driver.simplexSolver.rowCount());
   OutputCapture capture;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 3));
   const int status = driver.solveRealWithFallbacks(false, true, primal, dual, driver.storedRowStatus,
                                                    driver.storedColStatus);
   EXPECT_EQ(status, TvnSolver::UNBOUNDED);
   const std::string text = capture.str();
   const char* rungs[] = {"Numerical troubles during floating-point solve.", "Increasing Markowitz threshold.",
                          "Solving from scratch.", "Switching scaling.", "Switching simplification.",
                          "Relaxing tolerances.", "Tightening tolerances.", "Switching ratio test.",
                          "Switching pricer.", "Giving up."};
   // Each search starts at the previous match, so the messages must appear in this order. A
   // missing message leaves the position unchanged, and the later ones are still checked.
   std::size_t from = 0;
   for(const char* rung : rungs)
   {
      const std::size_t at = text.find(rung, from);
      EXPECT_NE(at, std::string::npos) << rung;
      if(at != std::string::npos)
         from = at;
   }
   // What the ladder changed goes back; the Markowitz threshold stays.
   EXPECT_EQ(driver.intParameterValue(SIMPLIFIER), SIMPLIFIER_AUTO);
   EXPECT_EQ(driver.intParameterValue(SCALER), SCALER_BI_EQUILIBRIUM);
   EXPECT_EQ(driver.simplexSolver.pricer, pricer);
   EXPECT_EQ(driver.simplexSolver.ratioTester, tester);
   // The rungs that relax and tighten tolerances must leave the solver at the configured value.
   EXPECT_EQ(driver.simplexSolver.feastol(), driver.realParameterValue(FPFEASTOL));
   EXPECT_EQ(driver.luSolver.markowitzThreshold, 0.9);
}

TEST(RefinementSolve, LimitBeforeTheFirstSolveGivesUnknown)
{
   Tarven driver;
   configureExact(driver, 1e-9);
   loadLpText(driver, "small", smallLp);
   // With a limit of 0, zero refinements already count as reaching it.
   ASSERT_TRUE(driver.changeIntParameter(REFLIMIT, 0));
   EXPECT_TRUE(driver.limitReached());
   EXPECT_EQ(driver.reachedLimit(), Tarven::LIMIT_REFINEMENTS);
   DenseVector<double> primal(driver.simplexSolver.columnCount()), dual(driver.simplexSolver.rowCount());
   EXPECT_EQ(driver.solveRealWithFallbacks(true, true, primal, dual, driver.storedRowStatus,
                                           driver.storedColStatus),
             TvnSolver::UNKNOWN);
   // No simplex iteration was counted, so UNKNOWN came from the limit and not from a solve that
   // failed.
   EXPECT_EQ(driver.solveStatistics->iterationCount, 0);
}

} // namespace
} // namespace tarven
