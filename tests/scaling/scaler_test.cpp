// The scaler interface: factor rounding and reporting, in-place scaling of
// every number of the LP (both matrix copies), the back conversions, the
// side ratios, the per-side factor derivation and its guards, the limit that
// keeps finite sides and bounds finite, copies and the text output.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <vector>

#include "foundation/messages.h"
#include "scaling/equili_sc.h"
#include "scaling/geomet_sc.h"
#include "scaling/scaler.h"
#include "tests/scaling/scaling_test_support.h"
#include "tests/support/captured_messages.h"
#include "tests/simplex/solve_test_support.h"

namespace tarven
{
namespace
{

using solvetest::buildLp;
using solvetest::LpCase;

const double inf = infinity;

/// A scaler whose factors are given: shows applyFactors and the back
/// conversions without any factor computation in the way.
class FixedScaler : public TvnScaler
{
public:
   std::vector<double> rows;
   std::vector<double> columns;

   FixedScaler(std::vector<double> r, std::vector<double> c)
      : TvnScaler("fixed", false, true), rows(std::move(r)), columns(std::move(c))
   {
   }
   TvnScaler* duplicate() const override
   {
      return new FixedScaler(*this);
   }
   void scaleProblem(TvnLPBase<double>& lp) override
   {
      resetFactors(lp);
      for(int i = 0; i < rowFactors.size(); ++i)
         rowFactors[i] = rows[i];
      for(int j = 0; j < columnFactors.size(); ++j)
         columnFactors[j] = columns[j];
      applyFactors(lp);
   }
};

/// Two rows, three columns, infinite sides and bounds mixed with finite ones.
///   row 0:  -inf <= 1 x0 + 6 x1          <= 12
///   row 1:    -3 <=        2 x1 - 0.5 x2 <= inf
///   x0 in [-inf, 8], x1 in [1, 5], x2 in [0, inf]; objective 3, -1, 7
LpCase smallCase(OptimizationSense sense)
{
   return {"small",
           sense,
           {{-inf, 8.0, 3.0}, {1.0, 5.0, -1.0}, {0.0, inf, 7.0}},
           {{-inf, {{0, 1.0}, {1, 6.0}}, 12.0}, {-3.0, {{1, 2.0}, {2, -0.5}}, inf}},
           TvnSolver::OPTIMAL,
           0.0};
}

TEST(ScalerFactors, AppliedFactorIsThePowerOfTwoAtOrBelowTheStoredFactor)
{
   EXPECT_EQ(TvnScaler::appliedExponent(0.3), -2);  // 0.3 = 0.6 * 2^-1: applied 0.25
   EXPECT_EQ(TvnScaler::appliedExponent(1.0), 0);   // 1.0 = 0.5 * 2^1: applied 1
   EXPECT_EQ(TvnScaler::appliedExponent(1.0 / 6), -3);
   EXPECT_EQ(TvnScaler::appliedExponent(4.0), 2);
   EXPECT_EQ(TvnScaler::appliedExponent(7.99), 2);
}

TEST(ScalerFactors, ReportedFactorsAreTwiceTheAppliedOnes)
{
   FixedScaler s({0.3}, {1.0, 6.0});
   s.rowFactors.resize(1);
   s.rowFactors[0] = 0.3;
   s.columnFactors.resize(2);
   s.columnFactors[0] = 1.0;
   s.columnFactors[1] = 6.0;
   EXPECT_EQ(s.smallestRowFactor(), 0.5);
   EXPECT_EQ(s.largestRowFactor(), 0.5);
   EXPECT_EQ(s.smallestColumnFactor(), 2.0);
   EXPECT_EQ(s.largestColumnFactor(), 8.0);

   // Empty arrays report the values of 1e100 and of 0 by the same rule.
   FixedScaler empty({}, {});
   int e = 0;
   std::frexp(1e100, &e);
   EXPECT_EQ(empty.smallestColumnFactor(), std::ldexp(1.0, e));
   EXPECT_EQ(empty.largestRowFactor(), 1.0);
}

TEST(ScalerFactors, ResetSizesBothArraysToTheLpWithFactorOne)
{
   TvnLPBase<double> lp;
   buildLp(lp, smallCase(SENSE_MINIMIZE));
   FixedScaler s({}, {});
   s.rowFactors.resize(7);
   s.rowFactors[5] = 3.0;
   s.resetFactors(lp);
   ASSERT_EQ(s.rowFactors.size(), 2);
   ASSERT_EQ(s.columnFactors.size(), 3);
   for(int i = 0; i < 2; ++i)
      EXPECT_EQ(s.rowFactors[i], 1.0);
   for(int j = 0; j < 3; ++j)
      EXPECT_EQ(s.columnFactors[j], 1.0);

   // After a reset every back conversion leaves vectors unchanged.
   DenseVector<double> x(3), y(2);
   x[0] = 1.5, x[1] = -3.25, x[2] = 1e-300;
   y[0] = 7.0, y[1] = -0.1;
   const DenseVector<double> x0(x), y0(y);
   s.primalToOriginal(x);
   s.reducedCostsToOriginal(x);
   s.dualsToOriginal(y);
   s.slacksToOriginal(y);
   for(int j = 0; j < 3; ++j)
      EXPECT_EQ(x[j], x0[j]);
   for(int i = 0; i < 2; ++i)
      EXPECT_EQ(y[i], y0[i]);
}

class ScalerApply : public ::testing::TestWithParam<OptimizationSense>
{
};

TEST_P(ScalerApply, EveryNumberIsScaledByItsAppliedFactors)
{
   TvnLPBase<double> original;
   buildLp(original, smallCase(GetParam()));
   TvnLPBase<double> lp(original);
   // Applied: rows 2 and 1/4, columns 4, 1, 1/16.
   FixedScaler s({3.0, 0.3}, {5.0, 1.0, 0.1});
   s.scaleProblem(lp);

   EXPECT_TRUE(scaletest::scaledConsistently(original, lp, s));
   // A few values by hand: a_01 = 6 * 2 * 1, a_12 = -0.5 / 4 / 16.
   EXPECT_EQ(lp.rowVector(0).value(1), 12.0);
   EXPECT_EQ(lp.columnVector(1).value(0), 12.0);
   EXPECT_EQ(lp.rowVector(1).value(1), -0.5 / 64);
   EXPECT_EQ(lp.columnVector(2).value(0), -0.5 / 64);
   EXPECT_EQ(lp.rightSide(0), 24.0);
   EXPECT_EQ(lp.leftSide(0), -inf);
   EXPECT_EQ(lp.leftSide(1), -0.75);
   EXPECT_EQ(lp.rightSide(1), inf);
   EXPECT_EQ(lp.upperBound(0), 2.0); // finite bound 8 with column factor 4
   EXPECT_EQ(lp.lowerBound(0), -inf);
   EXPECT_EQ(lp.upperBound(2), inf);
   EXPECT_EQ(lp.objective(0), 12.0); // in the user's sense, whatever the sense
   EXPECT_EQ(lp.objective(2), 7.0 / 16);
   EXPECT_EQ(lp.sense(), GetParam());
}

TEST_P(ScalerApply, BackConversionsRestoreTheOriginalBits)
{
   // The bounds are primal quantities, the sides row activities and the
   // objective a reduced-cost quantity: converting the scaled ones back gives
   // the original numbers exactly.
   TvnLPBase<double> original;
   buildLp(original, smallCase(GetParam()));
   TvnLPBase<double> lp(original);
   FixedScaler s({3.0, 0.3}, {5.0, 1.0, 0.1});
   s.scaleProblem(lp);

   DenseVector<double> lower(lp.lowerBoundVector()), upper(lp.upperBoundVector());
   DenseVector<double> objective(lp.storedObjectiveVector());
   DenseVector<double> lhs(lp.leftSideVector()), rhs(lp.rightSideVector());
   s.primalToOriginal(upper);
   s.reducedCostsToOriginal(objective);
   s.slacksToOriginal(lhs);
   s.slacksToOriginal(rhs);
   for(int j = 0; j < 3; ++j)
   {
      if(original.upperBound(j) < inf)
      {
         EXPECT_EQ(upper[j], original.upperBound(j)) << j;
      }
      EXPECT_EQ(objective[j], original.storedObjective(j)) << j;
   }
   for(int i = 0; i < 2; ++i)
   {
      if(original.leftSide(i) > -inf)
      {
         EXPECT_EQ(lhs[i], original.leftSide(i)) << i;
      }
      if(original.rightSide(i) < inf)
      {
         EXPECT_EQ(rhs[i], original.rightSide(i)) << i;
      }
   }

   // Duals go the other way round from slacks, reduced costs from primals.
   DenseVector<double> y(2), d(3);
   y[0] = 1.0, y[1] = 1.0;
   d[0] = 1.0, d[1] = 1.0, d[2] = 1.0;
   s.dualsToOriginal(y);
   s.reducedCostsToOriginal(d);
   EXPECT_EQ(y[0], 2.0);
   EXPECT_EQ(y[1], 0.25);
   EXPECT_EQ(d[0], 0.25);
   EXPECT_EQ(d[2], 16.0);

   // A vector shorter than the factor arrays is converted over its own dimension.
   DenseVector<double> shortX(1);
   shortX[0] = 3.0;
   s.primalToOriginal(shortX);
   EXPECT_EQ(shortX.dim(), 1);
   EXPECT_EQ(shortX[0], 12.0);
}

INSTANTIATE_TEST_SUITE_P(Senses, ScalerApply, ::testing::Values(SENSE_MINIMIZE, SENSE_MAXIMIZE),
                         [](const ::testing::TestParamInfo<OptimizationSense>& info) {
                            return std::string(info.param == SENSE_MINIMIZE ? "Minimize"
                                                                            : "Maximize");
                         });

TEST(ScalerRatios, LargestOverSmallestAbsoluteEntryPerSide)
{
   // Column 0: 2 and -8 (ratio 4); column 1: 6 and 1 (ratio 6); column 2: one entry.
   TvnLPBase<double> lp;
   buildLp(lp, {"r",
                SENSE_MINIMIZE,
                {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}},
                {{-inf, {{0, 2.0}, {1, 6.0}}, 1.0}, {-inf, {{0, -8.0}, {1, 1.0}, {2, 5.0}}, 1.0}},
                TvnSolver::OPTIMAL,
                0.0});
   FixedScaler s({}, {});
   EXPECT_EQ(s.worstColumnRatio(lp), 6.0);
   EXPECT_EQ(s.worstRowRatio(lp), 8.0); // row 1: 8 / 1; column 3 is empty and counts 0

   TvnLPBase<double> single;
   buildLp(single, {"c", SENSE_MINIMIZE, {{0, 1, 0}}, {{-inf, {{0, 2.0}}, 1.0}, {-inf, {{0, -8.0}}, 1.0}},
                    TvnSolver::OPTIMAL, 0.0});
   EXPECT_EQ(s.worstColumnRatio(single), 4.0);
   EXPECT_EQ(s.worstRowRatio(single), 1.0);

   TvnLPBase<double> empty;
   EXPECT_EQ(s.worstColumnRatio(empty), 0.0);
   EXPECT_EQ(s.worstRowRatio(empty), 0.0);
}

/// An LP whose row 0 carries an explicitly stored zero next to 4 (written
/// straight into the matrix storage, as a file reader may leave one).
void lpWithStoredZero(TvnLPBase<double>& lp)
{
   buildLp(lp, {"z", SENSE_MINIMIZE, {{0, 1, 1}, {0, 1, 1}},
                {{-inf, {{0, 4.0}, {1, 1.0}}, 1.0}, {-inf, {{1, 3.0}}, 1.0}}, TvnSolver::OPTIMAL,
                0.0});
   SparseVector<double>& row = lp.writableRowVector(0);
   SparseVector<double>& column = lp.writableColumnVector(1);
   for(int p = 0; p < row.size(); ++p)
      if(row.index(p) == 1)
         row.value(p) = 0.0;
   for(int p = 0; p < column.size(); ++p)
      if(column.index(p) == 0)
         column.value(p) = 0.0;
}

TEST(ScalerRatios, StoredZerosAreNoEntries)
{
   TvnLPBase<double> lp;
   lpWithStoredZero(lp);
   FixedScaler s({}, {});
   EXPECT_EQ(s.worstRowRatio(lp), 1.0);
   EXPECT_EQ(s.worstColumnRatio(lp), 1.0);
}

class ScalerDerive : public testsupport::CapturedMessagesTest
{
protected:
   double savedEpsilon = 0.0;
   void SetUp() override
   {
      CapturedMessagesTest::SetUp();
      savedEpsilon = epsilon_zero;
   }
   void TearDown() override
   {
      setGlobalEpsilonZero(savedEpsilon);
      CapturedMessagesTest::TearDown();
   }
};

TEST_F(ScalerDerive, SpreadIsMeasuredUnderTheOtherSidesUnroundedFactors)
{
   // Rows: (3, 12) and (1e-20, 2e-20): with column factors (1, 0.5) row 0
   // has products 3 and 6 (spread 2); row 1 only products below epsilon_zero.
   TvnLPBase<double> lp;
   buildLp(lp, {"d", SENSE_MINIMIZE, {{0, 1, 0}, {0, 1, 0}},
                {{-inf, {{0, 3.0}, {1, 12.0}}, 1.0}, {-inf, {{0, 1e-20}, {1, 2e-20}}, 1.0}},
                TvnSolver::OPTIMAL, 0.0});
   TvnGeometSC geometric(1, 0.85, 1000);
   TvnEquiliSC equilibrium(true);
   for(TvnScaler* s : {static_cast<TvnScaler*>(&geometric), static_cast<TvnScaler*>(&equilibrium)})
   {
      s->resetFactors(lp);
      s->columnFactors[1] = 0.5;
      const double spread = s->deriveSideFactors(lp.rowSet(), s->columnFactors, s->rowFactors);
      EXPECT_EQ(spread, 2.0) << s->strategyName();
      EXPECT_EQ(s->rowFactors[1], 1.0 / s->factorDivisor(1.0, 1.0)) << s->strategyName();
      EXPECT_EQ(s->rowFactors[1], 1.0);
      EXPECT_EQ(s->columnFactors[1], 0.5); // the other side is only read
   }
   EXPECT_EQ(geometric.rowFactors[0], 1.0 / std::sqrt(18.0));
   EXPECT_EQ(equilibrium.rowFactors[0], 1.0 / 6.0);
}

TEST_F(ScalerDerive, StoredZeroNeverGivesAFactorOfZeroOrInfinity)
{
   // Whatever epsilon_zero is (even 0 or below), a stored zero is ignored: a
   // geometric factor from minAbs 0 would be 1 / 0.
   for(double eps : {1e-16, 0.0, -1.0})
   {
      setGlobalEpsilonZero(eps);
      TvnLPBase<double> lp;
      lpWithStoredZero(lp);
      TvnLPBase<double> original(lp);
      TvnGeometSC s(1, 0.85, 1000);
      s.resetFactors(lp);
      EXPECT_EQ(s.deriveSideFactors(lp.rowSet(), s.columnFactors, s.rowFactors), 1.0) << eps;
      EXPECT_EQ(s.deriveSideFactors(lp.columnSet(), s.rowFactors, s.columnFactors), 1.0) << eps;
      s.applyFactors(lp);
      EXPECT_TRUE(scaletest::scaledConsistently(original, lp, s)) << eps;
      EXPECT_EQ(s.rowFactors[0], 0.25) << eps; // from the entry 4 alone
   }
}

TEST_F(ScalerDerive, OverflowingProductStillGivesAFinitePositiveFactor)
{
   // sqrt(1e200 * 1e250) overflows in the product; the factor is 1e-225.
   TvnLPBase<double> lp;
   buildLp(lp, {"o", SENSE_MINIMIZE, {{0, inf, 0}, {0, inf, 0}},
                {{-inf, {{0, 1e200}, {1, 1e250}}, inf}}, TvnSolver::OPTIMAL, 0.0});
   TvnGeometSC s(1, 0.85, 1000);
   s.resetFactors(lp);
   s.deriveSideFactors(lp.rowSet(), s.columnFactors, s.rowFactors);
   EXPECT_GT(s.rowFactors[0], 0.0);
   EXPECT_NEAR(s.rowFactors[0] * 1e225, 1.0, 1e-12);
}

TEST(ScalerLimit, FiniteSidesAndBoundsNeverBecomeInfinite)
{
   // Columns first (column ratios 1, row ratio 1e6): column 0 holds 1e6, so
   // its factor is 2^-20, and its bounds +-1e97 divided by 2^-20 would reach
   // 1.05e103. The factor is limited to the nearest power of two that keeps
   // them below 1e100: 2^-9 (1e97 * 512 = 5.12e99; 1024 would pass 1e100).
   TvnLPBase<double> original;
   buildLp(original, {"c", SENSE_MINIMIZE, {{-1e97, 1e97, 1.0}, {0, inf, 1.0}},
                      {{-inf, {{0, 1e6}, {1, 1.0}}, 1.0}}, TvnSolver::OPTIMAL, 0.0});
   TvnLPBase<double> lp(original);
   TvnEquiliSC s(false);
   s.scaleProblem(lp);
   EXPECT_TRUE(scaletest::scaledConsistently(original, lp, s));
   EXPECT_EQ(s.columnFactors[0], std::ldexp(1.0, -9));
   EXPECT_EQ(s.columnFactors[1], 1.0);
   EXPECT_EQ(lp.upperBound(0), 1e97 * 512);
   EXPECT_EQ(lp.lowerBound(0), -1e97 * 512);

   // Rows first (row ratios 1, column ratio 1e6): row 0 holds 1e-6, factor
   // 2^19; its rhs 1e97 allows 2^9, its lhs -1e98 only 2^6.
   TvnLPBase<double> rowOriginal;
   buildLp(rowOriginal, {"r", SENSE_MINIMIZE, {{0, inf, 1.0}},
                         {{-1e98, {{0, 1e-6}}, 1e97}, {-inf, {{0, 1.0}}, 1.0}},
                         TvnSolver::OPTIMAL, 0.0});
   TvnLPBase<double> rowLp(rowOriginal);
   TvnEquiliSC r(false);
   r.scaleProblem(rowLp);
   EXPECT_TRUE(scaletest::scaledConsistently(rowOriginal, rowLp, r));
   EXPECT_EQ(r.rowFactors[0], 64.0);
   EXPECT_EQ(rowLp.leftSide(0), -1e98 * 64);
   EXPECT_EQ(rowLp.rightSide(0), 1e97 * 64);
   EXPECT_EQ(rowLp.rowVector(0).value(0), 1e-6 * 64);
}

TEST(ScalerCopies, CopyAssignAndDuplicateCarryNameFactorsAndFlags)
{
   TvnLPBase<double> lp;
   buildLp(lp, smallCase(SENSE_MINIMIZE));
   TvnEquiliSC bi(true);
   bi.scaleProblem(lp);
   bi.setColumnsFirst(true);

   std::unique_ptr<TvnScaler> copy(bi.duplicate());
   ASSERT_NE(dynamic_cast<TvnEquiliSC*>(copy.get()), nullptr);
   EXPECT_STREQ(copy->strategyName(), "bi-Equilibrium");
   EXPECT_TRUE(copy->columnsFirst);
   EXPECT_TRUE(copy->bothSides);
   ASSERT_EQ(copy->rowFactors.size(), 2);
   ASSERT_EQ(copy->columnFactors.size(), 3);
   for(int i = 0; i < 2; ++i)
      EXPECT_EQ(copy->rowFactors[i], bi.rowFactors[i]);
   for(int j = 0; j < 3; ++j)
      EXPECT_EQ(copy->columnFactors[j], bi.columnFactors[j]);

   TvnEquiliSC uni(false);
   uni = bi;
   EXPECT_STREQ(uni.strategyName(), "bi-Equilibrium");
   EXPECT_TRUE(uni.bothSides);
   EXPECT_EQ(uni.columnFactors.size(), 3);
   uni = uni;
   EXPECT_EQ(uni.columnFactors.size(), 3);
   uni.setBothSides(false);
   EXPECT_FALSE(uni.bothSides);
   EXPECT_TRUE(uni.checkConsistency());

   TvnGeometSC eight(8, 0.5, 10.0);
   std::unique_ptr<TvnScaler> g(eight.duplicate());
   const TvnGeometSC* gd = dynamic_cast<const TvnGeometSC*>(g.get());
   ASSERT_NE(gd, nullptr);
   EXPECT_EQ(gd->roundLimit, 8);
   EXPECT_EQ(gd->requiredImprovement, 0.5);
   EXPECT_EQ(gd->acceptableRatio, 10.0);
   EXPECT_STREQ(gd->strategyName(), "Geometric");
   TvnGeometSC one(1, 0.85, 1000);
   one = eight;
   EXPECT_EQ(one.roundLimit, 8);
   EXPECT_EQ(one.requiredImprovement, 0.5);
   EXPECT_EQ(one.acceptableRatio, 10.0);
}

TEST(ScalerText, NameAndBothFactorLists)
{
   TvnEquiliSC s(false);
   s.columnFactors.resize(2);
   s.columnFactors[0] = 0.5;
   s.columnFactors[1] = 2;
   s.rowFactors.resize(1);
   s.rowFactors[0] = 1;
   std::ostringstream out;
   out << s;
   EXPECT_EQ(out.str(), "uni-Equilibrium scaler:\ncolscale = [ 0.5 2 ]\nrowscale = [ 1 ]\n");
}

TEST(ScalerMemory, FailedAllocationOfADuplicateThrowsTheMemoryException)
{
   TvnEquiliSC s(true);
   setAllocationFailureCountdown(0);
   TvnScaler* copy = nullptr;
   std::ostringstream err;
   std::ostream* saved = messageStream.streams[LEVEL_ERROR];
   messageStream.routeLevel(LEVEL_ERROR, err);
   EXPECT_THROW(copy = s.duplicate(), TvnMemoryException);
   messageStream.streams[LEVEL_ERROR] = saved;
   setAllocationFailureCountdown(-1);
   EXPECT_EQ(copy, nullptr);
   EXPECT_NE(err.str().find("EMALLC01"), std::string::npos);
}

} // namespace
} // namespace tarven
