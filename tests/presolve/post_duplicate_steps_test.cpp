// Restores of merged parallel rows and columns, checked on small LPs against
// the optimality conditions of the original LP, and the splits of a merged
// column on the values worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "foundation/compare.h"
#include "tests/presolve/post_test_support.h"

namespace tarven
{
namespace
{

using namespace posttest;

/// An item's scale: its nonzero in the lowest-numbered line.
double firstEntry(const SparseVector<double>& v)
{
   int best = -1;
   double value = 0.0;
   for(int n = 0; n < v.size(); ++n)
   {
      if(best < 0 || v.index(n) < best)
      {
         best = v.index(n);
         value = v.value(n);
      }
   }
   return value;
}

/// Merges each class of parallel rows (ascending row numbers) into its first
/// row as the duplicate-row pass does: the first row takes the intersection
/// of the scaled sides, the others go at once at the end, and the step of the
/// last class carries the deletion's permutation.
Reduction mergeRows(std::vector<std::vector<int>> classes)
{
   return [classes](TvnLPBase<double>& lp, Steps& steps) {
      const int m = lp.rowCount();
      GrowArray<double> scale(m);
      for(int i = 0; i < m; ++i)
         scale[i] = firstEntry(lp.rowVector(i));
      GrowArray<int> perm(m);
      for(int i = 0; i < m; ++i)
         perm[i] = 0;
      for(const auto& c : classes)
         for(std::size_t n = 1; n < c.size(); ++n)
            perm[c[n]] = -1;
      int next = 0;
      for(int i = 0; i < m; ++i)
      {
         if(perm[i] >= 0)
            perm[i] = next++;
      }
      DenseVector<double> lhs(lp.leftSideVector()), rhs(lp.rightSideVector());

      for(std::size_t ci = 0; ci < classes.size(); ++ci)
      {
         const std::vector<int>& c = classes[ci];
         const int f = c[0];
         GrowArray<int> rows(0);
         GrowArray<bool> eqFlags(0);
         for(int k : c)
         {
            rows.append(k);
            eqFlags.append(relativelyEqual(lp.leftSide(k), lp.rightSide(k), 1e-6));
         }
         double H = lp.leftSide(f), h = lp.rightSide(f);
         int maxLhsRow = -1, minRhsRow = -1;
         for(std::size_t n = 1; n < c.size(); ++n)
         {
            const int k = c[n];
            const double K = scale[f] / scale[k];
            const double lk = lp.leftSide(k), rk = lp.rightSide(k);
            double d, e;
            if(K > 0.0)
            {
               d = finite(lk) ? lk * K : -inf;
               e = finite(rk) ? rk * K : inf;
            }
            else
            {
               d = finite(rk) ? rk * K : -inf;
               e = finite(lk) ? lk * K : inf;
            }
            if(d > H)
            {
               H = d;
               maxLhsRow = k;
            }
            if(e < h)
            {
               h = e;
               minRhsRow = k;
            }
         }
         const double I = std::fmax(lp.leftSide(f), H), J = std::fmin(lp.rightSide(f), h);
         const bool last = ci + 1 == classes.size();
         steps.emplace_back(new TvnMainSM::DuplicateRowsPS(
            lp, f, maxLhsRow, minRhsRow, rows, scale, last ? perm : GrowArray<int>(0), eqFlags,
            last, relativelyEqual(I, J, epsilon_zero), ci == 0));
         lhs[f] = I;
         rhs[f] = std::fmax(I, J);
      }
      lp.setSideVectors(lhs, rhs);
      GrowArray<int> flags(perm);
      lp.deleteFlaggedRows(flags.data);
   };
}

/// Merges the parallel column L into M (column L = N column M, objectives in
/// the same ratio) as the duplicate-column pass does, with its opening, pair
/// and closing records.
Reduction mergeColumns(int L, int M)
{
   return [=](TvnLPBase<double>& lp, Steps& steps) {
      const double N = firstEntry(lp.columnVector(L)) / firstEntry(lp.columnVector(M));
      const GrowArray<int> none(0);
      steps.emplace_back(new TvnMainSM::DuplicateColsPS(lp, 0, 0, 1.0, none, true, false));
      steps.emplace_back(new TvnMainSM::DuplicateColsPS(lp, L, M, N, none, false, false));
      const double loL = lp.lowerBound(L), upL = lp.upperBound(L);
      const double loM = lp.lowerBound(M), upM = lp.upperBound(M);
      if(N > 0.0)
         lp.setBounds(M, finite(loM) && finite(loL) ? loM + N * loL : -inf,
                      finite(upM) && finite(upL) ? upM + N * upL : inf);
      else
         lp.setBounds(M, finite(loM) && finite(upL) ? loM + N * upL : -inf,
                      finite(upM) && finite(loL) ? upM + N * loL : inf);
      GrowArray<int> perm(lp.columnCount());
      for(int j = 0; j < lp.columnCount(); ++j)
         perm[j] = j == L ? -1 : 0;
      lp.deleteFlaggedColumns(perm.data);
      steps.emplace_back(new TvnMainSM::DuplicateColsPS(lp, 0, 0, 1.0, perm, false, true));
   };
}

// x + 2y >= 1 (row 0) and 2x + 4y <= 10 (row 1) merge into 1 <= x + 2y <= 5.
LpCase parallelPair(OptimizationSense sense, double cx, double cy)
{
   return lpOf(sense, {{0, 10, cx}, {0, 10, cy}},
               {{1, {{0, 1}, {1, 2}}, inf}, {-inf, {{0, 2}, {1, 4}}, 10}, {-inf, {{0, 1}, {1, -1}}, 3}});
}

// 1 <= x + y <= 3 (row 0) and 2x + 2y <= 2 (row 1) merge into x + y = 1.
LpCase mergedEquation(OptimizationSense sense, double cx, double cy)
{
   return lpOf(sense, {{0, 10, cx}, {0, 10, cy}},
               {{1, {{0, 1}, {1, 1}}, 3}, {-inf, {{0, 2}, {1, 2}}, 2}, {-inf, {{0, 1}, {1, -1}}, 0.5}});
}

// 0 <= x + y <= 5, 2x + 2y >= 2 and 3x + 3y <= 3: the lhs comes from row 1,
// the rhs from row 2.
LpCase threeParallelRows(OptimizationSense sense, double cx, double cy)
{
   return lpOf(sense, {{0, 10, cx}, {0, 10, cy}},
               {{0, {{0, 1}, {1, 1}}, 5}, {2, {{0, 2}, {1, 2}}, inf}, {-inf, {{0, 3}, {1, 3}}, 3}});
}

// Column 0 = 0.5 column 1 (bounds [0, 3] and [0, 1]), merged into column 1.
LpCase parallelColumns(double rhs0, double c0)
{
   return lpOf(SENSE_MINIMIZE, {{0, 3, c0}, {0, 1, 2 * c0}, {0, 10, 1}},
               {{-inf, {{0, 1}, {1, 2}, {2, 1}}, rhs0}, {-inf, {{0, 3}, {1, 6}, {2, -1}}, 20}});
}

const ReductionCase duplicateCases[] = {
   {"RowsRhsFromSecondBinds", parallelPair(SENSE_MAXIMIZE, 1, 1), mergeRows({{0, 1}}),
    statuses({BASIC, ON_UPPER, ANY}, {ANY, ANY})},
   {"RowsOwnLhsBinds", parallelPair(SENSE_MINIMIZE, 1, 1), mergeRows({{0, 1}}),
    statuses({ON_LOWER, BASIC, ANY}, {ANY, ANY})},
   // -2x - 2y <= -2 is x + y >= 1 scaled by -2: its rhs gives the merged lhs.
   {"RowsNegativeScaleFlipsTheSide",
    lpOf(SENSE_MINIMIZE, {{0, 10, 1}, {0, 10, 1}},
         {{-inf, {{0, 1}, {1, 1}}, 4}, {-inf, {{0, -2}, {1, -2}}, -2}}),
    mergeRows({{0, 1}}), statuses({BASIC, ON_UPPER}, {ANY, ANY})},
   // The merged row is an equation; the dual's sign says which side binds.
   // Row 0's own lhs binds: the ranged row 0 stays nonbasic on its lhs.
   {"RowsFixedKeptRangedRow", mergedEquation(SENSE_MINIMIZE, 1, 2), mergeRows({{0, 1}}),
    statuses({ON_LOWER, BASIC, ANY}, {ANY, ANY})},
   {"RowsFixedRhsSourceBinds", mergedEquation(SENSE_MAXIMIZE, 1, 2), mergeRows({{0, 1}}),
    statuses({BASIC, ON_UPPER, ANY}, {ANY, ANY})},
   {"RowsFixedLhsSourceOfThree", threeParallelRows(SENSE_MINIMIZE, 1, 2), mergeRows({{0, 1, 2}}),
    statuses({BASIC, ON_LOWER, BASIC}, {ANY, ANY})},
   {"RowsFixedRhsSourceOfThree", threeParallelRows(SENSE_MAXIMIZE, 1, 2), mergeRows({{0, 1, 2}}),
    statuses({BASIC, BASIC, ON_UPPER}, {ANY, ANY})},
   // An equation that gives both merged sides is restored FIXED.
   {"RowsFixedEquationSource",
    lpOf(SENSE_MAXIMIZE, {{0, 10, 1}, {0, 10, 2}},
         {{0, {{0, 1}, {1, 1}}, 5}, {2, {{0, 2}, {1, 2}}, 2}, {-inf, {{0, 1}, {1, -1}}, 0.5}}),
    mergeRows({{0, 1}}), statuses({BASIC, FIXED, ANY}, {ANY, ANY})},
   // -x - y >= -1 gives the merged rhs through its lhs.
   {"RowsFixedNegativeScale",
    lpOf(SENSE_MAXIMIZE, {{0, 10, 1}, {0, 10, 2}},
         {{1, {{0, 1}, {1, 1}}, 3}, {-1, {{0, -1}, {1, -1}}, inf}, {-inf, {{0, 1}, {1, -1}}, 0.5}}),
    mergeRows({{0, 1}}), statuses({BASIC, ON_LOWER, ANY}, {ANY, ANY})},
   // Two classes, {0, 2} and {1, 3}, with row 4 after them: the last step
   // moves the kept rows back before the classes are restored.
   {"RowsTwoClassesAndAPermutation",
    lpOf(SENSE_MAXIMIZE, {{0, 10, 1}, {0, 10, 1}},
         {{1, {{0, 1}, {1, 1}}, inf},
          {-inf, {{0, 1}, {1, -1}}, 2},
          {-inf, {{0, 2}, {1, 2}}, 8},
          {-6, {{0, 2}, {1, -2}}, inf},
          {-inf, {{0, 1}, {1, 3}}, 12}}),
    mergeRows({{0, 2}, {1, 3}}), nullptr},

   // Merged column x1 + 0.5 x0 in [0, 2.5].
   {"ColumnsMergedBasicHigh", parallelColumns(4, -1), mergeColumns(0, 1),
    statuses({ANY, ANY}, {ANY, ANY, ON_LOWER})},
   {"ColumnsMergedAtUpper", parallelColumns(6, -1), mergeColumns(0, 1),
    statuses({BASIC, BASIC}, {ON_UPPER, ON_UPPER, ANY})},
   {"ColumnsMergedBasicLow", parallelColumns(1, -1), mergeColumns(0, 1), nullptr},
   {"ColumnsMergedAtLower", parallelColumns(4, 1), mergeColumns(0, 1),
    statuses({BASIC, BASIC}, {ON_LOWER, ON_LOWER, ANY})},
   // Column 1 = -1 column 0: the merged x0 - x1 lies in [-1, 3].
   {"ColumnsNegativeScale",
    lpOf(SENSE_MINIMIZE, {{0, 3, 1}, {0, 1, -1}, {0, 10, 2}},
         {{0.5, {{0, 1}, {1, -1}, {2, 1}}, inf}, {-inf, {{0, 2}, {1, -2}, {2, -1}}, 5}}),
    mergeColumns(1, 0), statuses({ANY, ANY}, {BASIC, ON_LOWER, ANY})},
   {"ColumnsNegativeScaleAtUpper",
    lpOf(SENSE_MAXIMIZE, {{0, 3, 1}, {0, 1, -1}, {0, 10, -2}},
         {{0.5, {{0, 1}, {1, -1}, {2, 1}}, inf}, {-inf, {{0, 2}, {1, -2}, {2, -1}}, 10}}),
    mergeColumns(1, 0), statuses({ANY, ANY}, {ON_UPPER, ON_LOWER, ANY})},
   // Two free parallel columns: the removed one rests at 0.
   {"ColumnsFreeMergedBasic",
    lpOf(SENSE_MINIMIZE, {{-inf, inf, 1}, {-inf, inf, 1}, {0, 10, 0.5}},
         {{1, {{0, 1}, {1, 1}, {2, 1}}, inf}, {-inf, {{0, 1}, {1, 1}, {2, -1}}, 3}}),
    mergeColumns(0, 1), statuses({ANY, ANY}, {ZERO, BASIC, ANY})},
};

class DuplicateStepTable : public ::testing::TestWithParam<ReductionCase>
{
};

TEST_P(DuplicateStepTable, RestoresAnOptimalBasisOfTheOriginalLp)
{
   checkCase(GetParam());
}

INSTANTIATE_TEST_SUITE_P(DuplicateSteps, DuplicateStepTable, ::testing::ValuesIn(duplicateCases),
                         caseName);

/// Columns L = 0 with bounds [0, 1] and M = 1 with [0, 3], N = 2: the merged
/// column lies in [0, 5].
struct SplitCase
{
   int status;     ///< of the merged column
   double value;   ///< of the merged column
   double xL, xM;  ///< expected split
   int stL, stM;   ///< expected statuses
};

TEST(DuplicateSteps, MergedColumnSplitsByItsStatusAndValue)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, lpOf(SENSE_MINIMIZE, {{0, 1, 2}, {0, 3, 1}}, {}));
   const TvnMainSM::DuplicateColsPS step(lp, 0, 1, 2.0, GrowArray<int>(0), false, false);
   const SplitCase cases[] = {
      {ON_UPPER, 5, 1, 3, ON_UPPER, ON_UPPER},
      {ON_LOWER, 0, 0, 0, ON_LOWER, ON_LOWER},
      {BASIC, 4, 1, 2, ON_UPPER, BASIC},
      {BASIC, 1, 0, 1, ON_LOWER, BASIC},
      {FIXED, 0, 0, 0, FIXED, FIXED},
   };
   for(const SplitCase& c : cases)
   {
      Restored v(0, 2);
      v.x[1] = c.value;
      v.r[1] = -0.75;
      v.colStatus[1] = c.status;
      step.restoreSolution(v.x, v.y, v.s, v.r, v.colStatus.data(), v.rowStatus.data());
      EXPECT_EQ(v.x[0], c.xL) << "merged " << c.value;
      EXPECT_EQ(v.x[1], c.xM) << "merged " << c.value;
      EXPECT_EQ(v.colStatus[0], c.stL) << "merged " << c.value;
      EXPECT_EQ(v.colStatus[1], c.stM) << "merged " << c.value;
      EXPECT_EQ(v.r[0], -1.5);
   }
}

TEST(DuplicateSteps, NonbasicFreeMergedColumnNeedsZeroInBothParts)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, lpOf(SENSE_MINIMIZE, {{1, 4, 2}, {-inf, inf, 1}, {-inf, inf, 1},
                                                {2, inf, 2}},
                               {}));
   const auto run = [](const PostStep& step, int M) {
      Restored v(0, 4);
      v.colStatus[static_cast<std::size_t>(M)] = ZERO;
      step.restoreSolution(v.x, v.y, v.s, v.r, v.colStatus.data(), v.rowStatus.data());
      return v;
   };
   // Two free parts rest at 0 with status ZERO.
   const Restored free = run(TvnMainSM::DuplicateColsPS(lp, 2, 1, 1.0, GrowArray<int>(0), false,
                                                        false),
                             1);
   EXPECT_EQ(free.colStatus[1], ZERO);
   EXPECT_EQ(free.colStatus[2], ZERO);
   EXPECT_EQ(free.x[2], 0.0);
   try
   {
      run(TvnMainSM::DuplicateColsPS(lp, 0, 1, 2.0, GrowArray<int>(0), false, false), 1);
      ADD_FAILURE() << "L in [1, 4] cannot rest at 0";
   }
   catch(const TvnInternalCodeException& e)
   {
      EXPECT_EQ(e.message(), "XMAISM06 This should never happen.");
   }
   try
   {
      run(TvnMainSM::DuplicateColsPS(lp, 1, 3, 1.0, GrowArray<int>(0), false, false), 3);
      ADD_FAILURE() << "M in [2, inf] cannot rest at 0";
   }
   catch(const TvnInternalCodeException& e)
   {
      EXPECT_EQ(e.message(), "XMAISM05 This should never happen.");
   }
}

TEST(DuplicateSteps, PassWithoutMergedPairsOnlyMovesColumnsBack)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, lpOf(SENSE_MINIMIZE, {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}}, {}));
   GrowArray<int> perm(3);
   perm[0] = 0;
   perm[1] = -1;
   perm[2] = 1;
   Steps steps;
   steps.emplace_back(new TvnMainSM::DuplicateColsPS(lp, 0, 0, 1.0, GrowArray<int>(0), true, false));
   steps.emplace_back(new TvnMainSM::DuplicateColsPS(lp, 0, 0, 1.0, perm, false, true));
   Restored v(0, 3);
   v.x[0] = 0.25;
   v.x[1] = 0.5;
   v.r[1] = -2.0;
   v.colStatus = {ON_LOWER, BASIC, UNDEFINED};
   replay(steps, v);
   EXPECT_EQ(v.x[0], 0.25);
   EXPECT_EQ(v.x[2], 0.5);
   EXPECT_EQ(v.r[2], -2.0);
   EXPECT_EQ(v.colStatus[0], ON_LOWER);
   EXPECT_EQ(v.colStatus[2], BASIC);
}

} // namespace
} // namespace tarven
