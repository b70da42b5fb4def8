// Restores of the row steps: free, empty, singleton and forcing rows, each
// checked on small LPs against the optimality conditions of the original LP.

#include <gtest/gtest.h>

#include "tests/presolve/post_test_support.h"

namespace tarven
{
namespace
{

using namespace posttest;

/// The singleton row i (one entry a in column j) becomes bounds of x_j: a
/// bound is tightened whenever the row's is tighter, then the row goes.
void convertSingleton(TvnLPBase<double>& lp, int i, Steps& steps)
{
   const SparseVector<double>& row = lp.rowVector(i);
   const int j = row.index(0);
   const double a = row.value(0);
   const double lhs = lp.leftSide(i), rhs = lp.rightSide(i);
   double lower = -inf, upper = inf;
   if(a > 0.0)
   {
      if(finite(lhs))
         lower = lhs / a;
      if(finite(rhs))
         upper = rhs / a;
   }
   else
   {
      if(finite(rhs))
         lower = rhs / a;
      if(finite(lhs))
         upper = lhs / a;
   }
   const double oldLower = lp.lowerBound(j), oldUpper = lp.upperBound(j);
   const bool upperTightened = upper < oldUpper;
   if(upperTightened)
      lp.setUpper(j, upper);
   const bool lowerTightened = lower > oldLower;
   if(lowerTightened)
      lp.setLower(j, lower);
   steps.emplace_back(new TvnMainSM::RowSingletonPS(lp, i, j, lowerTightened, upperTightened,
                                                    lp.lowerBound(j), lp.upperBound(j), oldLower,
                                                    oldUpper));
   lp.deleteRow(i);
}

/// Row i forces its columns: the lhs forces when the row's largest activity
/// equals it (each column goes where the row is largest), else the rhs.
void forceRow(TvnLPBase<double>& lp, int i, bool lhsForces, Steps& steps)
{
   const SparseVector<double>& row = lp.rowVector(i);
   GrowArray<bool> fixedHere(row.size());
   GrowArray<double> lowers(row.size()), uppers(row.size());
   for(int k = 0; k < row.size(); ++k)
   {
      const int j = row.index(k);
      const double lo = lp.lowerBound(j), up = lp.upperBound(j);
      fixedHere[k] = lo != up;
      lowers[k] = lo;
      uppers[k] = up;
      const bool toUpper = (row.value(k) > 0.0) == lhsForces;
      if(toUpper)
         lp.setLower(j, up);
      else
         lp.setUpper(j, lo);
   }
   steps.emplace_back(new TvnMainSM::ForceConstraintPS(lp, i, lhsForces, fixedHere, lowers, uppers));
   lp.deleteRow(i);
}

Reduction freeRow(int i)
{
   return [i](TvnLPBase<double>& lp, Steps& steps) {
      steps.emplace_back(new TvnMainSM::FreeConstraintPS(lp, i));
      lp.deleteRow(i);
   };
}

Reduction emptyRow(int i)
{
   return [i](TvnLPBase<double>& lp, Steps& steps) {
      steps.emplace_back(new TvnMainSM::EmptyConstraintPS(lp, i));
      lp.deleteRow(i);
   };
}

Reduction singletonRow(int i)
{
   return [i](TvnLPBase<double>& lp, Steps& steps) { convertSingleton(lp, i, steps); };
}

Reduction forcingRow(int i, bool lhsForces, bool substitute)
{
   return [=](TvnLPBase<double>& lp, Steps& steps) {
      forceRow(lp, i, lhsForces, steps);
      if(substitute)
      {
         // The fixed columns follow into substitution, the highest index first.
         static OffsetRecorder presolver;
         for(int j = lp.columnCount() - 1; j >= 0; --j)
         {
            if(lp.lowerBound(j) == lp.upperBound(j))
               substituteFixed(lp, j, steps, presolver);
         }
      }
   };
}

// Two columns in [0, 10] and the rows given: the singleton cases.
LpCase singletonLp(OptimizationSense sense, double c0, double c1, RowData singleton)
{
   return lpOf(sense, {{0, 10, c0}, {0, 10, c1}},
               {singleton, {1, {{0, 1}, {1, 1}}, inf}, {-inf, {{0, 1}, {1, -1}}, 50}});
}

const ReductionCase rowCases[] = {
   {"FreeRowBeforeOthers",
    lpOf(SENSE_MINIMIZE, {{0, 10, 1}, {0, 10, 2}},
         {{-inf, {{0, 1}, {1, -1}}, inf}, {3, {{0, 1}, {1, 1}}, inf}, {-inf, {{0, 1}, {1, -1}}, 1}}),
    freeRow(0), statuses({BASIC, ANY, ANY}, {BASIC, BASIC})},
   {"EmptyRowInTheMiddle",
    lpOf(SENSE_MAXIMIZE, {{0, 10, 1}, {0, 10, 1}},
         {{-inf, {{0, 1}, {1, 2}}, 8}, {-1, {}, 2}, {-inf, {{0, 3}, {1, 1}}, 9}}),
    emptyRow(1), nullptr},

   // The column ends on the bound that only the row imposed: the row binds.
   {"SingletonLowerFromRow", singletonLp(SENSE_MINIMIZE, 1, 1, {4, {{0, 2}}, inf}),
    singletonRow(0), statuses({ON_LOWER, BASIC, BASIC}, {BASIC, ON_LOWER})},
   // The row is looser than the column's own bound: it stays basic.
   {"SingletonLooseRow", singletonLp(SENSE_MINIMIZE, -1, 1, {-inf, {{0, 2}}, 40}),
    singletonRow(0), statuses({BASIC, BASIC, BASIC}, {ON_UPPER, ON_LOWER})},
   // -2 x0 >= -6 bounds x0 above by 3: the row binds at its lhs.
   {"SingletonNegativeCoefficient", singletonLp(SENSE_MAXIMIZE, 1, -1, {-6, {{0, -2}}, inf}),
    singletonRow(0), statuses({ON_LOWER, BASIC, BASIC}, {BASIC, ON_LOWER})},
   // 2 x0 = 6 fixes x0 inside its own bounds.
   {"SingletonEquationFixesInside", singletonLp(SENSE_MINIMIZE, 1, 1, {6, {{0, 2}}, 6}),
    singletonRow(0), nullptr},
   // x0 = 0 fixes x0 on its own lower bound; the reduced cost's sign decides.
   {"SingletonEquationOnOwnLower", singletonLp(SENSE_MINIMIZE, 1, 1, {0, {{0, 1}}, 0}),
    singletonRow(0), statuses({BASIC, ON_LOWER, BASIC}, {ON_LOWER, BASIC})},
   {"SingletonEquationOnOwnLowerWrongSign", singletonLp(SENSE_MINIMIZE, -1, 1, {0, {{0, 1}}, 0}),
    singletonRow(0), nullptr},
   // x0 >= 10 meets the column's own upper bound 10.
   {"SingletonMeetsOwnUpperRowBinds", singletonLp(SENSE_MINIMIZE, 1, 1, {10, {{0, 1}}, inf}),
    singletonRow(0), nullptr},
   {"SingletonMeetsOwnUpperColumnBinds", singletonLp(SENSE_MINIMIZE, -1, 1, {10, {{0, 1}}, inf}),
    singletonRow(0), statuses({BASIC, BASIC, BASIC}, {ON_UPPER, ON_LOWER})},
   // The row tightens x0's upper bound 10 by a relative 5e-7 only: x0 still
   // sits on the row's bound, not on its own (which would put the row 0.05
   // above its rhs).
   {"SingletonTinyTightening", singletonLp(SENSE_MINIMIZE, -1, 1, {-inf, {{0, 1e4}}, 99999.95}),
    singletonRow(0), statuses({ON_UPPER, BASIC, BASIC}, {BASIC, ON_LOWER})},
   {"SingletonRangedRowAtUpper", singletonLp(SENSE_MAXIMIZE, 1, 0, {2, {{0, 4}}, 20}),
    singletonRow(0), statuses({ON_UPPER, BASIC, BASIC}, {BASIC, ON_LOWER})},

   // x0 - x1 >= 10 with x0 in [0, 4], x1 in [-6, 0] fixes x0 at 4, x1 at -6;
   // x0's reduced cost is wrong for its upper bound, so the row binds.
   {"ForcingLhsOneWrongSign",
    lpOf(SENSE_MINIMIZE, {{0, 4, 1}, {-6, 0, 1}, {0, 10, 1}},
         {{10, {{0, 1}, {1, -1}}, inf}, {-5, {{1, 1}, {2, 1}}, inf}, {-inf, {{0, 1}, {2, 1}}, 20}}),
    forcingRow(0, true, false), statuses({ON_LOWER, ANY, ANY}, {BASIC, ON_LOWER, ANY})},
   {"ForcingLhsThenSubstitution",
    lpOf(SENSE_MINIMIZE, {{0, 4, 1}, {-6, 0, 1}, {0, 10, 1}},
         {{10, {{0, 1}, {1, -1}}, inf}, {-5, {{1, 1}, {2, 1}}, inf}, {-inf, {{0, 1}, {2, 1}}, 20}}),
    forcingRow(0, true, true), statuses({ON_LOWER, ANY, ANY}, {BASIC, ON_LOWER, ANY})},
   // All reduced costs fit their bounds: the row stays basic with dual 0.
   {"ForcingNoWrongSign",
    lpOf(SENSE_MINIMIZE, {{0, 4, -1}, {-6, 0, 1}, {0, 10, 1}},
         {{10, {{0, 1}, {1, -1}}, inf}, {-5, {{1, 1}, {2, 1}}, inf}, {-inf, {{0, 1}, {2, 1}}, 20}}),
    forcingRow(0, true, true), statuses({BASIC, ANY, ANY}, {ON_UPPER, ON_LOWER, ANY})},
   // x0 + 2 x1 <= 0 over [0, 5]^2 fixes both at 0; both reduced costs are
   // wrong, and only the larger ratio |r / a| (x0's) makes the other right.
   {"ForcingRhsLargestRatio",
    lpOf(SENSE_MINIMIZE, {{0, 5, -1}, {0, 5, -1}, {0, 10, 1}},
         {{-inf, {{0, 1}, {1, 2}}, 0}, {1, {{0, 1}, {2, 1}}, inf}}),
    forcingRow(0, false, true), statuses({ON_UPPER, ANY}, {BASIC, ON_LOWER, ANY})},
   {"ForcingRhsLargestRatioMaximizing",
    lpOf(SENSE_MAXIMIZE, {{0, 5, 1}, {0, 5, 1}, {0, 10, -1}},
         {{-inf, {{0, 1}, {1, 2}}, 0}, {1, {{0, 1}, {2, 1}}, inf}}),
    forcingRow(0, false, false), statuses({ON_UPPER, ANY}, {BASIC, ON_LOWER, ANY})},
};

class RowStepTable : public ::testing::TestWithParam<ReductionCase>
{
};

TEST_P(RowStepTable, RestoresAnOptimalBasisOfTheOriginalLp)
{
   checkCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(RowSteps, RowStepTable, ::testing::ValuesIn(rowCases), caseName);

TEST(RowSteps, EmptyRowRestoresZeroActivityAndMovesTheLastRowBack)
{
   // Built from its numbers, as the reductions do: row 1 of rows 0 .. 3.
   TvnMainSM::EmptyConstraintPS step(1, 3, 2);
   EXPECT_EQ(step.rowCount(), 4);
   EXPECT_EQ(step.columnCount(), 2);
   Restored v(4, 2);
   v.s[1] = 7.0;
   v.y[1] = -2.0;
   v.rowStatus[1] = ON_UPPER;
   step.restoreSolution(v.x, v.y, v.s, v.r, v.colStatus.data(), v.rowStatus.data());
   EXPECT_EQ(v.s[3], 7.0);
   EXPECT_EQ(v.y[3], -2.0);
   EXPECT_EQ(v.rowStatus[3], ON_UPPER);
   EXPECT_EQ(v.s[1], 0.0);
   EXPECT_EQ(v.y[1], 0.0);
   EXPECT_EQ(v.rowStatus[1], BASIC);
}

TEST(RowSteps, FreeRowActivityComesFromTheRestoredPrimal)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, lpOf(SENSE_MINIMIZE, {{0, 10, 0}, {0, 10, 0}},
                               {{-inf, {{0, 2}, {1, -3}}, inf}}));
   TvnMainSM::FreeConstraintPS step(lp, 0);
   Restored v(1, 2);
   v.x[0] = 4.0;
   v.x[1] = 1.5;
   v.y[0] = 9.0;
   step.restoreSolution(v.x, v.y, v.s, v.r, v.colStatus.data(), v.rowStatus.data());
   EXPECT_EQ(v.s[0], 2.0 * 4.0 - 3.0 * 1.5);
   EXPECT_EQ(v.y[0], 0.0);
   EXPECT_EQ(v.rowStatus[0], BASIC);
}

TEST(RowSteps, ForcingRowCopyOutlivesItsOriginal)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, lpOf(SENSE_MINIMIZE, {{0, 4, 1}, {-6, 0, 1}},
                               {{10, {{0, 1}, {1, -1}}, inf}}));
   Steps steps;
   forceRow(lp, 0, true, steps);
   std::unique_ptr<PostStep> copy(steps[0]->duplicate());
   EXPECT_STREQ(copy->stepName(), "ForceConstraint");
   steps.clear();
   // x0 at 4 with r = 1 (wrong for its upper bound), x1 at -6 with r = 1.
   Restored v(1, 2);
   v.x[0] = 4.0;
   v.x[1] = -6.0;
   v.r[0] = 1.0;
   v.r[1] = 1.0;
   v.colStatus = {FIXED, FIXED};
   copy->restoreSolution(v.x, v.y, v.s, v.r, v.colStatus.data(), v.rowStatus.data());
   EXPECT_EQ(v.colStatus, (std::vector<int>{BASIC, ON_LOWER}));
   EXPECT_EQ(v.rowStatus[0], ON_LOWER);
   EXPECT_EQ(v.s[0], 10.0);
   EXPECT_EQ(v.y[0], 1.0);
   EXPECT_EQ(v.r[0], 0.0);
   EXPECT_EQ(v.r[1], 2.0);
}

} // namespace
} // namespace tarven
