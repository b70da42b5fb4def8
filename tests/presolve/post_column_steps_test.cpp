// Restores of the column steps: fixed columns and their statuses,
// zero-objective columns free in one direction, zero-objective singletons,
// free singletons and doubleton equations, each checked on small LPs against
// the optimality conditions of the original LP.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/presolve/post_test_support.h"

namespace tarven
{
namespace
{

using namespace posttest;

/// Column j (zero objective, free below when belowCase, else above) goes
/// with all its rows, the rows from the highest index down.
Reduction freeZeroObjColumn(int j, bool belowCase)
{
   return [=](TvnLPBase<double>& lp, Steps& steps) {
      OwnedSparseVector<double> sorted(lp.columnVector(j));
      std::vector<std::pair<int, double>> entries;
      for(int n = 0; n < sorted.size(); ++n)
         entries.emplace_back(sorted.index(n), sorted.value(n));
      std::sort(entries.begin(), entries.end());
      sorted.clear();
      for(const auto& e : entries)
         sorted.append(e.first, e.second);
      steps.emplace_back(new TvnMainSM::FreeZeroObjVariablePS(lp, j, belowCase, sorted));
      for(auto it = entries.rbegin(); it != entries.rend(); ++it)
         lp.deleteRow(it->first);
      lp.deleteColumn(j);
   };
}

/// Singleton column j with zero objective leaves row i, whose sides widen by
/// the column's range; a row left free goes too.
Reduction zeroObjSingleton(int j, int i)
{
   return [=](TvnLPBase<double>& lp, Steps& steps) {
      static OffsetRecorder presolver;
      const double a = lp.rowVector(i).valueOfIndex(j);
      const double lo = lp.lowerBound(j), up = lp.upperBound(j);
      const double lhs = lp.leftSide(i), rhs = lp.rightSide(i);
      double newLhs = -inf, newRhs = inf;
      if(a > 0.0)
      {
         if(finite(lhs) && finite(up))
            newLhs = lhs - a * up;
         if(finite(rhs) && finite(lo))
            newRhs = rhs - a * lo;
      }
      else
      {
         if(finite(lhs) && finite(lo))
            newLhs = lhs - a * lo;
         if(finite(rhs) && finite(up))
            newRhs = rhs - a * up;
      }
      steps.emplace_back(new TvnMainSM::ZeroObjColSingletonPS(lp, presolver, j, i));
      lp.setSides(i, newLhs, newRhs);
      lp.deleteColumn(j);
      if(!finite(newLhs) && !finite(newRhs))
      {
         steps.emplace_back(new TvnMainSM::FreeConstraintPS(lp, i));
         lp.deleteRow(i);
      }
   };
}

/// Free singleton column j goes with its row i at activity `side`; its
/// objective moves onto the row's other columns.
void removeFreeSingleton(TvnLPBase<double>& lp, int j, int i, double side, Steps& steps,
                         TvnSimplifier& presolver)
{
   steps.emplace_back(new TvnMainSM::FreeColSingletonPS(lp, presolver, j, i, side));
   const SparseVector<double>& row = lp.rowVector(i);
   const double a = row.valueOfIndex(j);
   const double cj = lp.objective(j);
   for(int n = 0; n < row.size(); ++n)
   {
      const int m = row.index(n);
      if(m != j)
         lp.setObjective(m, lp.objective(m) - cj * row.value(n) / a);
   }
   lp.deleteRow(i);
   lp.deleteColumn(j);
}

Reduction freeSingleton(int j, int i, double side)
{
   return [=](TvnLPBase<double>& lp, Steps& steps) {
      static OffsetRecorder presolver;
      removeFreeSingleton(lp, j, i, side, steps, presolver);
   };
}

/// Singleton column j in the equation row i with the other column k: j's
/// bounds move onto k, then j is free and goes with the row.
Reduction doubleton(int j, int k, int i)
{
   return [=](TvnLPBase<double>& lp, Steps& steps) {
      static OffsetRecorder presolver;
      const SparseVector<double>& row = lp.rowVector(i);
      const double a = row.valueOfIndex(j), b = row.valueOfIndex(k);
      const double b0 = lp.leftSide(i);
      const double lo = lp.lowerBound(j), up = lp.upperBound(j);
      const double fromUp = (b0 - a * up) / b, fromLo = (b0 - a * lo) / b;
      double newLower, newUpper;
      if(a * b > 0.0)
      {
         newLower = finite(up) ? fromUp : -inf;
         newUpper = finite(lo) ? fromLo : inf;
      }
      else
      {
         newLower = finite(lo) ? fromLo : -inf;
         newUpper = finite(up) ? fromUp : inf;
      }
      const double oldLower = lp.lowerBound(k), oldUpper = lp.upperBound(k);
      if(newLower > oldLower)
         lp.setLower(k, newLower);
      if(newUpper < oldUpper)
         lp.setUpper(k, newUpper);
      steps.emplace_back(new TvnMainSM::DoubletonEquationPS(lp, j, k, i, oldLower, oldUpper));
      lp.setBounds(j, -inf, inf);
      removeFreeSingleton(lp, j, i, b0, steps, presolver);
   };
}

Reduction fixedColumn(int j)
{
   return [j](TvnLPBase<double>& lp, Steps& steps) {
      static OffsetRecorder presolver;
      steps.emplace_back(new TvnMainSM::FixBoundsPS(lp, j, lp.lowerBound(j)));
      substituteFixed(lp, j, steps, presolver);
   };
}

// The doubleton LPs: 2 x0 + 4 x1 = 8 with x0 in [0, 2] (x1 then in [1, 2]),
// x1 + x2 >= 1.5, and x1's own bounds as given.
LpCase doubletonLp(OptimizationSense sense, double c0, double c1, double lower1, double upper1)
{
   return lpOf(sense, {{0, 2, c0}, {lower1, upper1, c1}, {0, 10, 1}},
               {{8, {{0, 2}, {1, 4}}, 8}, {1.5, {{1, 1}, {2, 1}}, inf}});
}

const ReductionCase columnCases[] = {
   {"FixedColumnSubstituted",
    lpOf(SENSE_MINIMIZE, {{2, 2, 3}, {0, 10, 1}, {0, 10, 1}},
         {{5, {{0, 1}, {1, 1}}, inf}, {-inf, {{0, 2}, {2, -1}}, 1}}),
    fixedColumn(0), statuses({ANY, ANY}, {FIXED, ANY, ANY})},
   {"FixedColumnMaximizing",
    lpOf(SENSE_MAXIMIZE, {{0, 10, 1}, {-3, -3, 2}, {0, 10, -1}},
         {{-inf, {{0, 1}, {1, 1}}, 4}, {-2, {{1, -1}, {2, 1}}, inf}}),
    fixedColumn(1), statuses({ANY, ANY}, {ANY, FIXED, ANY})},

   // x0 <= 4 - x1 and x0 <= 3 + x2 limit x0 from above; the smaller limit
   // (-6 at x1 = 10) lies below x0's bound 5: row 0 binds, x0 basic.
   {"FreeBelowRowLimits",
    lpOf(SENSE_MINIMIZE, {{-inf, 5, 0}, {0, 10, -1}, {0, 10, 1}},
         {{-inf, {{0, 1}, {1, 1}}, 4}, {-3, {{0, -1}, {2, 1}}, inf}, {2, {{1, 1}, {2, 1}}, inf}}),
    freeZeroObjColumn(0, true), statuses({ON_UPPER, BASIC, ANY}, {BASIC, ANY, ANY})},
   // With the bound -10 below every row limit, x0 rests on it.
   {"FreeBelowBoundWins",
    lpOf(SENSE_MINIMIZE, {{-inf, -10, 0}, {0, 10, -1}, {0, 10, 1}},
         {{-inf, {{0, 1}, {1, 1}}, 4}, {-3, {{0, -1}, {2, 1}}, inf}, {2, {{1, 1}, {2, 1}}, inf}}),
    freeZeroObjColumn(0, true), statuses({BASIC, BASIC, ANY}, {ON_UPPER, ANY, ANY})},
   {"FreeAboveRowLimits",
    lpOf(SENSE_MAXIMIZE, {{-10, inf, 0}, {0, 10, 1}, {0, 10, -1}},
         {{1, {{0, 1}, {1, 1}}, inf}, {-inf, {{0, -1}, {2, 1}}, 5}, {-inf, {{1, 1}, {2, 1}}, 12}}),
    freeZeroObjColumn(0, false), statuses({BASIC, ON_UPPER, ANY}, {BASIC, ANY, ANY})},
   {"FreeAboveBoundWins",
    lpOf(SENSE_MAXIMIZE, {{-2, inf, 0}, {0, 10, 1}, {0, 10, -1}},
         {{1, {{0, 1}, {1, 1}}, inf}, {-inf, {{0, -1}, {2, 1}}, 5}, {-inf, {{1, 1}, {2, 1}}, 12}}),
    freeZeroObjColumn(0, false), statuses({BASIC, BASIC, ANY}, {ON_LOWER, ANY, ANY})},
   // x0 lies in rows 0, 2 and 3 of five: deleting 3, 2 and 0 moves row 4
   // twice, so that it ends in place 0, while row 1 stays in place 1.
   {"FreeBelowRowsIncludeTheLastRows",
    lpOf(SENSE_MINIMIZE, {{-inf, 10, 0}, {0, 10, 1}, {0, 10, 2}, {0, 10, -1}},
         {{-inf, {{0, 1}, {1, 1}}, 8},
          {3, {{1, 1}, {2, 1}}, inf},
          {-inf, {{0, 1}, {2, -1}}, 6},
          {-20, {{0, -1}, {3, 1}}, inf},
          {-inf, {{2, 1}, {3, 1}}, 12}}),
    freeZeroObjColumn(0, true),
    statuses({ON_UPPER, ON_LOWER, BASIC, BASIC, BASIC}, {BASIC, BASIC, ON_LOWER, ON_UPPER})},
   // The only row of a free x0 is free itself: no limit and no finite bound,
   // so x0 rests at 0 (an infinite side used as a limit would put it at
   // about 1e100 / 2).
   {"FreeBelowOnlyFreeRows",
    lpOf(SENSE_MINIMIZE, {{-inf, inf, 0}, {0, 10, 1}},
         {{-inf, {{0, 2}, {1, 1}}, inf}, {1, {{1, 1}}, inf}}),
    freeZeroObjColumn(0, true), statuses({BASIC, ANY}, {ZERO, ANY})},
   {"FreeBelowFreeRowAndFiniteBound",
    lpOf(SENSE_MINIMIZE, {{-inf, 3, 0}, {0, 10, 1}},
         {{-inf, {{0, 0.5}, {1, 1}}, inf}, {-inf, {{0, 1}, {1, 1}}, 7}, {1, {{1, 1}}, inf}}),
    freeZeroObjColumn(0, true), statuses({BASIC, BASIC, ANY}, {ON_UPPER, ANY})},

   // 1 <= x0 + x1 <= 10 with x0 in [0, 4] of zero objective: x1 in [-3, 10].
   {"ZeroObjSingletonBasicRow",
    lpOf(SENSE_MINIMIZE, {{0, 4, 0}, {0, 20, 1}}, {{1, {{0, 1}, {1, 1}}, 10}}),
    zeroObjSingleton(0, 0), statuses({BASIC}, {ON_UPPER, ON_LOWER})},
   {"ZeroObjSingletonRowAtRhs",
    lpOf(SENSE_MINIMIZE, {{0, 4, 0}, {0, 20, -1}}, {{1, {{0, 1}, {1, 1}}, 10}}),
    zeroObjSingleton(0, 0), statuses({ON_UPPER}, {ON_LOWER, BASIC})},
   {"ZeroObjSingletonRowAtLhs",
    lpOf(SENSE_MINIMIZE, {{0, 4, 0}, {-10, 20, 1}}, {{1, {{0, 1}, {1, 1}}, 10}}),
    zeroObjSingleton(0, 0), statuses({ON_LOWER}, {ON_UPPER, BASIC})},
   {"ZeroObjSingletonNegativeAtLhs",
    lpOf(SENSE_MINIMIZE, {{0, 3, 0}, {0, 20, 1}}, {{1, {{0, -2}, {1, 1}}, 10}}),
    zeroObjSingleton(0, 0), statuses({ON_LOWER}, {ON_LOWER, BASIC})},
   {"ZeroObjSingletonNegativeAtRhs",
    lpOf(SENSE_MAXIMIZE, {{0, 3, 0}, {0, 20, 1}}, {{1, {{0, -2}, {1, 1}}, 10}}),
    zeroObjSingleton(0, 0), statuses({ON_UPPER}, {ON_UPPER, BASIC})},
   // 1 <= x1 + 1e6 x0 with x1 = 0.5: x0 = 5e-7 closes the row; snapping so
   // small a column value to 0 would leave the row 0.5 below its lhs.
   {"ZeroObjSingletonLargeCoefficient",
    lpOf(SENSE_MINIMIZE, {{-inf, inf, 0}, {0, 0.5, -1}, {0, 1, 1}},
         {{1, {{0, 1e6}, {1, 1}}, 10}, {0.2, {{1, 1}, {2, 1}}, inf}}),
    zeroObjSingleton(0, 0), statuses({ON_LOWER, ANY}, {BASIC, ON_UPPER, ANY})},
   // The others' activity 5e-7 is small but real: dropping it would leave
   // the restored activity 5e-7 off A x and the row off its lhs.
   {"ZeroObjSingletonSmallActivity",
    lpOf(SENSE_MINIMIZE, {{-inf, inf, 0}, {0, 5e-7, -1}, {0, 1, 1}},
         {{1e-6, {{0, 1e3}, {1, 1}}, 10}, {1e-7, {{1, 1}, {2, 1}}, inf}}),
    zeroObjSingleton(0, 0), statuses({ON_LOWER, ANY}, {BASIC, ON_UPPER, ANY})},
   // x0 >= 0 is 1e-7 short of the row's limit in column units, but 1e-3 in
   // the row's: x0 must become basic at the limit.
   {"ZeroObjSingletonComparedInRowUnits",
    lpOf(SENSE_MINIMIZE, {{0, inf, 0}, {0, 0.999, -1}, {0, 1, 1}},
         {{1, {{0, 1e4}, {1, 1}}, 10}, {0.2, {{1, 1}, {2, 1}}, inf}}),
    zeroObjSingleton(0, 0), statuses({ON_LOWER, ANY}, {BASIC, ON_UPPER, ANY})},

   // x0 free in the equation x0 + x1 + x2 = 4: x0 = 4 - x1 - x2.
   {"FreeSingletonInEquation",
    lpOf(SENSE_MINIMIZE, {{-inf, inf, 2}, {0, 10, 1}, {0, 10, 1}},
         {{4, {{0, 1}, {1, 1}, {2, 1}}, 4}, {-2, {{1, 1}, {2, -1}}, inf}}),
    freeSingleton(0, 0, 4), statuses({FIXED, ANY}, {BASIC, ANY, ANY})},
   {"FreeSingletonInequalityAtRhs",
    lpOf(SENSE_MINIMIZE, {{-inf, inf, -1}, {0, 10, -2}, {0, 10, 1}},
         {{-inf, {{0, 1}, {1, 1}}, 5}, {-2, {{1, 1}, {2, -1}}, inf}}),
    freeSingleton(0, 0, 5), statuses({ON_UPPER, ANY}, {BASIC, ANY, ANY})},
   {"FreeSingletonInequalityAtLhsMaximizing",
    lpOf(SENSE_MAXIMIZE, {{-inf, inf, -1}, {0, 10, 1}, {0, 10, 1}},
         {{3, {{0, 2}, {1, -1}}, inf}, {-inf, {{1, 1}, {2, 1}}, 12}}),
    freeSingleton(0, 0, 3), statuses({ON_LOWER, ANY}, {BASIC, ANY, ANY})},

   // x1 free takes the bounds [1, 2] from x0; the objective drives x1 onto
   // one of them, which means x0 sits on its own bound.
   {"DoubletonBorrowedUpper", doubletonLp(SENSE_MINIMIZE, 1, 0, -inf, inf), doubleton(0, 1, 0),
    statuses({FIXED, ANY}, {ON_LOWER, BASIC, ANY})},
   {"DoubletonBorrowedLower", doubletonLp(SENSE_MINIMIZE, -1, 0, -inf, inf), doubleton(0, 1, 0),
    statuses({FIXED, ANY}, {ON_UPPER, BASIC, ANY})},
   {"DoubletonBorrowedLowerMaximizing", doubletonLp(SENSE_MAXIMIZE, 1, 0, -inf, inf),
    doubleton(0, 1, 0), statuses({FIXED, ANY}, {ON_UPPER, BASIC, ANY})},
   // x1's own lower bound 1.5 is tighter than the borrowed 1: x1 rests on it.
   {"DoubletonOwnLower", doubletonLp(SENSE_MINIMIZE, -1, 0, 1.5, 10), doubleton(0, 1, 0),
    statuses({FIXED, ANY}, {BASIC, ON_LOWER, ANY})},
   // x1 in [2, 5] gets the borrowed upper bound 2 and is fixed in the
   // reduced LP; its reduced cost decides which side binds, and it must not
   // stay FIXED with bounds that differ.
   {"DoubletonFixedBorrowedUpperBinds", doubletonLp(SENSE_MINIMIZE, 1, 0, 2, 5),
    doubleton(0, 1, 0), statuses({FIXED, ANY}, {ON_LOWER, BASIC, ANY})},
   {"DoubletonFixedOwnLowerBinds", doubletonLp(SENSE_MINIMIZE, -1, 0, 2, 5), doubleton(0, 1, 0),
    statuses({FIXED, ANY}, {BASIC, ON_LOWER, ANY})},
   // x1 in [0, 1] gets the borrowed lower bound 1.
   {"DoubletonFixedBorrowedLowerBinds", doubletonLp(SENSE_MINIMIZE, -1, 0, 0, 1),
    doubleton(0, 1, 0), statuses({FIXED, ANY}, {ON_UPPER, BASIC, ANY})},
   {"DoubletonFixedOwnUpperBindsMaximizing", doubletonLp(SENSE_MAXIMIZE, -1, 0, 0, 1),
    doubleton(0, 1, 0), statuses({FIXED, ANY}, {BASIC, ON_UPPER, ANY})},
   // Both bounds of x1 are its own and equal: it stays FIXED.
   {"DoubletonFixedOwnBounds", doubletonLp(SENSE_MINIMIZE, 1, 0, 1.5, 1.5), doubleton(0, 1, 0),
    statuses({FIXED, ANY}, {BASIC, FIXED, ANY})},
   // 2 x0 - 4 x1 = -4: the product of the coefficients is negative.
   {"DoubletonNegativeProduct",
    lpOf(SENSE_MINIMIZE, {{0, 2, 1}, {-inf, inf, 1}, {0, 10, 1}},
         {{-4, {{0, 2}, {1, -4}}, -4}, {1.5, {{1, 1}, {2, 1}}, inf}}),
    doubleton(0, 1, 0), statuses({FIXED, ANY}, {ON_LOWER, BASIC, ANY})},
};

class ColumnStepTable : public ::testing::TestWithParam<ReductionCase>
{
};

TEST_P(ColumnStepTable, RestoresAnOptimalBasisOfTheOriginalLp)
{
   checkCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(ColumnSteps, ColumnStepTable, ::testing::ValuesIn(columnCases), caseName);

TEST(ColumnSteps, FixVariableAddsItsShareAndItsObjective)
{
   // Column 1 at 3 with entries 2 (row 0) and -1 (row 1), objective 5.
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, lpOf(SENSE_MINIMIZE, {{0, 1, 0}, {0, 10, 5}, {0, 1, 0}},
                               {{0, {{1, 2}}, 10}, {-5, {{1, -1}, {2, 1}}, 5}}));
   OffsetRecorder presolver;
   TvnMainSM::FixVariablePS moved(lp, presolver, 1, 3.0, true);
   TvnMainSM::FixVariablePS inPlace(lp, presolver, 1, 3.0, false);
   EXPECT_EQ(presolver.objectiveOffset(), 30.0);

   for(bool correctIndex : {true, false})
   {
      Restored v(2, 3);
      v.s[0] = 1.0;
      v.s[1] = 1.0;
      v.y[0] = 0.5;
      v.y[1] = -1.0;
      v.x[1] = 7.0; // the last column's value, moved here by the deletion
      v.r[1] = 0.25;
      v.colStatus[1] = BASIC;
      (correctIndex ? moved : inPlace)
         .restoreSolution(v.x, v.y, v.s, v.r, v.colStatus.data(), v.rowStatus.data());
      EXPECT_EQ(v.s[0], 1.0 + 6.0);
      EXPECT_EQ(v.s[1], 1.0 - 3.0);
      EXPECT_EQ(v.x[1], 3.0);
      EXPECT_EQ(v.r[1], 5.0 - 0.5 * 2.0 - (-1.0) * (-1.0));
      EXPECT_EQ(v.colStatus[1], ZERO); // 3 lies inside [0, 10]
      if(correctIndex)
      {
         EXPECT_EQ(v.x[2], 7.0);
         EXPECT_EQ(v.r[2], 0.25);
         EXPECT_EQ(v.colStatus[2], BASIC);
      }
      else
      {
         EXPECT_EQ(v.x[2], 0.0);
         EXPECT_EQ(v.colStatus[2], UNDEFINED);
      }
   }
}

struct FixBoundsCase
{
   double lower, upper, value;
   int status; ///< -1: construction throws
};

TEST(ColumnSteps, FixBoundsRecordsTheStatusOfTheFixedValue)
{
   const FixBoundsCase cases[] = {
      {0, inf, 0, ON_LOWER},  {-inf, inf, 0, ZERO},   {0, 1, 0.5, -1},       {2, 2, 2, FIXED},
      {-inf, 7, 7, ON_UPPER}, {0, 1, 1, ON_UPPER},    {-inf, 0, -3, -1},
   };
   for(const FixBoundsCase& c : cases)
   {
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, lpOf(SENSE_MINIMIZE, {{c.lower, c.upper, 0}}, {}));
      const std::string label = std::to_string(c.lower) + " " + std::to_string(c.upper) + " " +
                                std::to_string(c.value);
      if(c.status < 0)
      {
         try
         {
            TvnMainSM::FixBoundsPS step(lp, 0, c.value);
            ADD_FAILURE() << label << " did not throw";
         }
         catch(const TvnInternalCodeException& e)
         {
            EXPECT_EQ(e.message(), "XMAISM14 This should never happen.") << label;
         }
         continue;
      }
      TvnMainSM::FixBoundsPS step(lp, 0, c.value);
      Restored v(0, 1);
      step.restoreSolution(v.x, v.y, v.s, v.r, v.colStatus.data(), v.rowStatus.data());
      EXPECT_EQ(v.colStatus[0], c.status) << label;
   }
}

TEST(ColumnSteps, ZeroObjSingletonPlacesAFreeColumnOnTheRowLimit)
{
   // Row 0 <= x0 + (others) <= 10 with the others' activity 4, x0 free, the
   // widened row basic: v = -4, w = 6; x0 basic at -4, the row at its lhs.
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, lpOf(SENSE_MINIMIZE, {{-inf, inf, 0}, {0, 10, 1}},
                               {{0, {{0, 1}, {1, 1}}, 10}}));
   OffsetRecorder presolver;
   TvnMainSM::ZeroObjColSingletonPS step(lp, presolver, 0, 0);
   Restored v(1, 2);
   v.x[0] = 4.0; // x1, moved into place 0 by the deletion
   v.s[0] = 4.0;
   v.rowStatus[0] = BASIC;
   v.colStatus[0] = ON_LOWER;
   step.restoreSolution(v.x, v.y, v.s, v.r, v.colStatus.data(), v.rowStatus.data());
   EXPECT_EQ(v.x[0], -4.0);
   EXPECT_EQ(v.x[1], 4.0);
   EXPECT_EQ(v.colStatus[0], BASIC);
   EXPECT_EQ(v.colStatus[1], ON_LOWER);
   EXPECT_EQ(v.rowStatus[0], ON_LOWER);
   EXPECT_EQ(v.s[0], 0.0);
   EXPECT_EQ(v.r[0], 0.0);
}

TEST(ColumnSteps, ZeroObjSingletonRefusesStatesTheReductionExcludes)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, lpOf(SENSE_MINIMIZE, {{-inf, inf, 0}, {0, 10, 1}},
                               {{0, {{0, 1}, {1, 1}}, 10}}));
   OffsetRecorder presolver;
   TvnMainSM::ZeroObjColSingletonPS step(lp, presolver, 0, 0);
   const auto run = [&](double activity, int rowStatus) {
      Restored v(1, 2);
      v.s[0] = activity;
      v.rowStatus[0] = rowStatus;
      step.restoreSolution(v.x, v.y, v.s, v.r, v.colStatus.data(), v.rowStatus.data());
   };
   try
   {
      run(1e100, BASIC);
      ADD_FAILURE() << "an infinite activity was accepted";
   }
   catch(const TvnException& e)
   {
      EXPECT_EQ(e.message(), "Simplifier: scaling factor is too big - aborting unsimplification");
   }
   try
   {
      run(1.0, UNDEFINED);
      ADD_FAILURE() << "an undefined row status was accepted";
   }
   catch(const TvnInternalCodeException& e)
   {
      EXPECT_EQ(e.message(), "XMAISM04 This should never happen.");
   }
}

} // namespace
} // namespace tarven
