// The equilibrium scaler: which side goes first, the uni and bi forms, the
// factors of the second pass under the first pass's unrounded factors, and
// its messages.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "foundation/messages.h"
#include "scaling/equili_sc.h"
#include "tests/scaling/scaling_test_support.h"
#include "tests/simplex/solve_test_support.h"
#include "tests/support/captured_messages.h"

namespace tarven
{
namespace
{

using solvetest::buildLp;

const double inf = infinity;

/// rows (1, 1000) and (2, 3000): column ratios 2 and 1.5, row ratios 1000
/// and 1500, so the columns go first.
void columnsFirstLp(TvnLPBase<double>& lp)
{
   buildLp(lp, {"c", SENSE_MINIMIZE, {{0, 4, 1}, {-2, inf, -1}},
                {{-inf, {{0, 1.0}, {1, 1000.0}}, 7.0}, {1.0, {{0, 2.0}, {1, 3000.0}}, inf}},
                TvnSolver::OPTIMAL, 0.0});
}

/// diag(6, 5): every ratio 1, so the rows go first.
void diagonalLp(TvnLPBase<double>& lp)
{
   buildLp(lp, {"d", SENSE_MAXIMIZE, {{0, 1, 1}, {0, 1, 1}},
                {{-inf, {{0, 6.0}}, 1.0}, {-inf, {{1, 5.0}}, 1.0}}, TvnSolver::OPTIMAL, 0.0});
}

class EquiliTest : public testsupport::CapturedMessagesTest
{
};

TEST_F(EquiliTest, NamesOfTheTwoForms)
{
   EXPECT_STREQ(TvnEquiliSC(true).strategyName(), "bi-Equilibrium");
   EXPECT_STREQ(TvnEquiliSC(false).strategyName(), "uni-Equilibrium");
   EXPECT_STREQ(TvnEquiliSC::nameFor(true), "bi-Equilibrium");
   EXPECT_STREQ(TvnEquiliSC::nameFor(false), "uni-Equilibrium");
   EXPECT_FALSE(TvnEquiliSC(true).columnsFirst);
   EXPECT_TRUE(TvnEquiliSC(true).bothSides);
   EXPECT_FALSE(TvnEquiliSC(false).bothSides);
}

TEST_F(EquiliTest, UniFormScalesOnlyTheSideWithTheSmallerWorstRatio)
{
   setGlobalVerbosity(0);
   TvnLPBase<double> original;
   columnsFirstLp(original);
   TvnLPBase<double> lp(original);
   TvnEquiliSC s(false);
   s.scaleProblem(lp);
   EXPECT_TRUE(scaletest::scaledConsistently(original, lp, s));
   EXPECT_EQ(s.columnFactors[0], 1.0 / 2.0);
   EXPECT_EQ(s.columnFactors[1], 1.0 / 3000.0);
   EXPECT_EQ(s.rowFactors[0], 1.0);
   EXPECT_EQ(s.rowFactors[1], 1.0);

   // Equal ratios: the rows go first and, in the uni form, alone. Row 0's
   // largest entry 6 has the factor 1/6 = (2/3) 2^-2, applied as 1/8.
   TvnLPBase<double> diagonal;
   diagonalLp(diagonal);
   TvnEquiliSC t(false);
   t.scaleProblem(diagonal);
   EXPECT_EQ(t.rowFactors[0], 1.0 / 6.0);
   EXPECT_EQ(t.rowFactors[1], 1.0 / 5.0);
   EXPECT_EQ(t.columnFactors[0], 1.0);
   EXPECT_EQ(t.columnFactors[1], 1.0);
   EXPECT_EQ(diagonal.rowVector(0).value(0), 0.75);
   EXPECT_EQ(diagonal.columnVector(0).value(0), 0.75);
}

TEST_F(EquiliTest, BiFormScalesTheSecondSideUnderTheFirstSidesUnroundedFactors)
{
   setGlobalVerbosity(0);
   // Rows first (row ratios 3 and 5 against column ratios 20 and 12).
   TvnLPBase<double> original;
   buildLp(original, {"b", SENSE_MINIMIZE, {{0, 10, 1}, {0, 10, 2}, {0, inf, 0}},
                      {{1.0, {{0, 3.0}, {1, 1.0}}, 2.0}, {-inf, {{0, 60.0}, {1, -12.0}}, 5.0}},
                      TvnSolver::OPTIMAL, 0.0});
   TvnLPBase<double> lp(original);
   TvnEquiliSC s(true);
   s.scaleProblem(lp);
   EXPECT_TRUE(scaletest::scaledConsistently(original, lp, s));

   const double r0 = 1.0 / 3.0, r1 = 1.0 / 60.0;
   EXPECT_EQ(s.rowFactors[0], r0);
   EXPECT_EQ(s.rowFactors[1], r1);
   EXPECT_EQ(s.columnFactors[0], 1.0 / std::fmax(std::fabs(3.0 * r0), std::fabs(60.0 * r1)));
   EXPECT_EQ(s.columnFactors[1], 1.0 / std::fmax(std::fabs(1.0 * r0), std::fabs(-12.0 * r1)));
   EXPECT_EQ(s.columnFactors[2], 1.0); // an empty column keeps factor 1

   // With every factor rounded down, each column's largest entry lies in (1/4, 1].
   for(int j = 0; j < 2; ++j)
   {
      const double largest = lp.columnVector(j).maxAbsValue();
      EXPECT_GT(largest, 0.25) << j;
      EXPECT_LE(largest, 1.0) << j;
   }
}

TEST_F(EquiliTest, NormalVerbosityPrintsOnlyTheHeadline)
{
   setGlobalVerbosity(3);
   TvnLPBase<double> lp;
   diagonalLp(lp);
   TvnEquiliSC(true).scaleProblem(lp);
   EXPECT_EQ(out.str(), "Equilibrium scaling LP\n");
   EXPECT_EQ(err.str(), "");
}

TEST_F(EquiliTest, FullVerbosityPrintsStatisticsAndFactorRanges)
{
   setGlobalVerbosity(5);
   TvnLPBase<double> lp;
   diagonalLp(lp);
   TvnEquiliSC(false).scaleProblem(lp);
   // Row factors 1/6 and 1/5 are reported as 2^-2, column factors 1 as 2;
   // the scaled entries are 6/8 and 5/8.
   EXPECT_EQ(out.str(),
             "Equilibrium scaling LP\n"
             "LP scaling statistics: min= 5 max= 6 col-ratio= 1 row-ratio= 1\n"
             "Row scaling min= 0.25 max= 0.25\n"
             "\tCol scaling min= 2 max= 2\n"
             "LP scaling statistics: min= 0.625 max= 0.75 col-ratio= 1 row-ratio= 1\n");
}

TEST_F(EquiliTest, EmptyLpIsLeftAlone)
{
   setGlobalVerbosity(0);
   TvnLPBase<double> lp;
   TvnEquiliSC s(true);
   s.scaleProblem(lp);
   EXPECT_EQ(s.rowFactors.size(), 0);
   EXPECT_EQ(s.columnFactors.size(), 0);
}

} // namespace
} // namespace tarven
