// The presolver class and its passes one at a time on small LPs: the
// counters, the recorded steps, the bounds and sides each pass leaves, and
// the results that end a run.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "presolve/post_steps.h"
#include "tests/presolve/presolve_test_support.h"
#include "tests/support/captured_messages.h"

namespace tarven
{
namespace
{

using solvetest::ColumnData;
using solvetest::RowData;

constexpr double inf = infinity;

TvnLPBase<double> makeLp(const std::vector<ColumnData>& columns, const std::vector<RowData>& rows,
                         OptimizationSense sense = SENSE_MINIMIZE)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, {"lp", sense, columns, rows, TvnSolver::OPTIMAL, 0.0});
   return lp;
}

/// A presolver with tolerances set, for running single passes.
TvnMainSM presolverWith(double eps = 1e-16, double feastol = 1e-6, double opttol = 1e-6)
{
   TvnMainSM sm;
   sm.setTolerances(eps, feastol, opttol);
   return sm;
}

std::vector<std::string> stepNames(const TvnMainSM& sm)
{
   std::vector<std::string> names;
   for(int k = 0; k < sm.postSteps.size(); ++k)
      names.push_back(sm.postSteps[k]->stepName());
   return names;
}

// ---------------------------------------------------------------------------
// The class
// ---------------------------------------------------------------------------

TEST(MainSMClass, NewPresolverIsEmpty)
{
   TvnMainSM sm;
   EXPECT_STREQ(sm.strategyName(), "MainSM");
   EXPECT_EQ(sm.postSteps.size(), 0);
   EXPECT_EQ(sm.objectiveOffset(), 0.0);
   EXPECT_EQ(sm.restoredPrimal().dim(), 0);
   EXPECT_EQ(sm.restoredDual().dim(), 0);
   EXPECT_EQ(sm.restoredSlacks().dim(), 0);
   EXPECT_EQ(sm.restoredReducedCosts().dim(), 0);
   EXPECT_EQ(sm.statistics.size(), TvnMainSM::STATISTICS_COUNT);
   EXPECT_FALSE(sm.solutionRestored());
   EXPECT_GE(sm.timeSpent(), 0.0);
}

TEST(MainSMClass, NegativeTolerancesAreRefusedInOrder)
{
   struct Case
   {
      double eps, feastol, opttol;
      const char* code;
   };
   for(const Case& c : {Case{-1e-9, -1.0, -1.0, "XMAISM30"}, Case{0.0, -1e-6, -1.0, "XMAISM31"},
                        Case{0.0, 1e-6, -1e-6, "XMAISM32"}})
   {
      TvnLPBase<double> lp = makeLp({{0, 1, 1}}, {{0, {{0, 1}}, 1}});
      TvnMainSM sm;
      try
      {
         sm.simplify(lp, c.eps, c.feastol, c.opttol, false);
         ADD_FAILURE() << "no exception for " << c.code;
      }
      catch(const TvnInterfaceException& e)
      {
         EXPECT_EQ(e.message().substr(0, 8), c.code);
      }
   }
}

TEST(MainSMClass, AnLpWithoutRowsAndColumnsIsAllRemoved)
{
   TvnLPBase<double> lp;
   TvnMainSM sm;
   EXPECT_EQ(sm.simplify(lp, 1e-16, 1e-6), SIMPLIFY_ALL_REMOVED);
   DenseVector<double> none(0);
   sm.undoSimplification(none, none, none, none, nullptr, nullptr);
   EXPECT_TRUE(sm.solutionRestored());
}

/// An LP that keeps a few steps on the stack after simplify: a fixed column
/// and a singleton row around a core that stays.
TvnLPBase<double> lpWithSteps()
{
   return makeLp({{0, 10, 1}, {0, 10, 2}, {3, 3, 1}, {0, 10, -1}},
                 {{2, {{0, 1}, {1, 1}, {2, 1}}, 20}, {-inf, {{0, 1}, {1, -1}, {3, 1}}, 7},
                  {1, {{1, 1}, {3, 2}, {2, 1}}, 15}, {4, {{0, 2}}, inf}});
}

TEST(MainSMClass, CopiesDuplicateEveryStepInOrderAndSelfAssignmentKeepsThem)
{
   TvnLPBase<double> lp = lpWithSteps();
   TvnMainSM sm;
   ASSERT_EQ(sm.simplify(lp, 1e-16, 1e-6), SIMPLIFY_OK);
   ASSERT_GT(sm.postSteps.size(), 1);
   const std::vector<std::string> names = stepNames(sm);

   TvnMainSM copy(sm);
   EXPECT_EQ(stepNames(copy), names);
   for(int k = 0; k < sm.postSteps.size(); ++k)
      EXPECT_NE(copy.postSteps[k], sm.postSteps[k]);
   EXPECT_NE(copy.timer, sm.timer);
   EXPECT_EQ(copy.timerType, sm.timerType);
   EXPECT_EQ(copy.objectiveOffset(), sm.objectiveOffset());

   TvnMainSM assigned;
   TvnLPBase<double> other = lpWithSteps();
   assigned.simplify(other, 1e-16, 1e-6);
   assigned = sm;
   EXPECT_EQ(stepNames(assigned), names);

   TvnMainSM& self = sm;
   sm = self;
   EXPECT_EQ(stepNames(sm), names);

   std::unique_ptr<TvnSimplifier> dup(sm.duplicate());
   EXPECT_EQ(stepNames(static_cast<TvnMainSM&>(*dup)), names);
}

TEST(MainSMClass, ASecondSimplifyStartsFromScratch)
{
   TvnLPBase<double> lp = lpWithSteps();
   TvnMainSM sm;
   sm.simplify(lp, 1e-16, 1e-6);
   ASSERT_NE(sm.objectiveOffset(), 0.0);
   TvnLPBase<double> plain = makeLp({{0, 10, 1}, {0, 10, 1}},
                                    {{1, {{0, 1}, {1, 1}}, inf}, {-inf, {{0, 1}, {1, -1}}, 3}});
   EXPECT_EQ(sm.simplify(plain, 1e-16, 1e-6), SIMPLIFY_OK);
   EXPECT_EQ(sm.objectiveOffset(), 0.0);
   EXPECT_EQ(sm.postSteps.size(), 0);
   EXPECT_EQ(sm.removedRows + sm.removedColumns + sm.removedNonzeros, 0);
   for(int k = 0; k < TvnMainSM::STATISTICS_COUNT; ++k)
      EXPECT_EQ(sm.statistics[k], 0);
   EXPECT_EQ(sm.restoredPrimal().dim(), 2);
   EXPECT_EQ(sm.restoredDual().dim(), 2);
}

// ---------------------------------------------------------------------------
// Extreme values, empty rows and columns, singleton rows, fixed columns
// ---------------------------------------------------------------------------

TEST(TrimExtremeValues, SnapsSidesBoundsAndObjectives)
{
   TvnLPBase<double> lp =
      makeLp({{-5e99, 2e99 * 1.1, 1e-20}, {-2e99, -1e101, 3}, {0, 1, 1}},
             {{1e-20, {{0, 1}, {1, 1}, {2, 1}}, 5}, {0, {{0, 1}, {2, 1}}, 3e99}});
   TvnMainSM sm = presolverWith();
   sm.trimExtremeValues(lp);
   EXPECT_EQ(lp.leftSide(0), 0.0);
   EXPECT_EQ(lp.leftSide(1), 0.0);
   EXPECT_EQ(lp.rightSide(1), infinity);
   EXPECT_EQ(lp.lowerBound(0), -infinity);
   EXPECT_EQ(lp.upperBound(0), infinity);
   EXPECT_EQ(lp.lowerBound(1), -2e99); // not beyond infinity / 5
   EXPECT_EQ(lp.upperBound(1), -1e101); // already infinite: left alone
   EXPECT_EQ(lp.objective(0), 0.0);
   EXPECT_EQ(sm.removedRowBounds, 2); // 1e-20 and 3e99; the lhs 0 is not counted
   EXPECT_EQ(sm.removedColBounds, 2);
   EXPECT_EQ(sm.removedRows, 0);
}

TEST(TrimExtremeValues, RemovesFreeRowsAndTinyEntriesOfNonFixedColumns)
{
   TvnLPBase<double> lp =
      makeLp({{0, 1, 1}, {1, 1, 1}, {0, 10, 1}},
             {{1, {{0, 1e-9}, {1, 1e-9}, {2, 1}}, 5}, {-inf, {{2, 1}}, inf}});
   TvnMainSM sm = presolverWith(1e-16, 1e-6);
   sm.trimExtremeValues(lp);
   ASSERT_EQ(lp.rowCount(), 1);
   EXPECT_EQ(sm.statistics[1], 1);
   EXPECT_EQ(sm.postSteps.size(), 1);
   // 1e-9 over [0, 1] moves the row by at most 1e-9 <= 0.01 feastol: dropped;
   // the fixed column keeps its entry.
   EXPECT_EQ(lp.columnVector(0).size(), 0);
   EXPECT_EQ(lp.columnVector(1).size(), 1);
   EXPECT_EQ(lp.rowVector(0).size(), 2);
   EXPECT_EQ(lp.rowVector(0).valueOfIndex(0), 0.0);
   EXPECT_EQ(sm.removedNonzeros, 1);
   ASSERT_EQ(sm.trimmedValues.size(), 1);
   EXPECT_EQ(sm.trimmedRows[0], 0);
   EXPECT_EQ(sm.trimmedCols[0], 0);
}

TEST(TrimExtremeValues, RestoredActivitiesUseTheDroppedEntries)
{
   // x1 ends at its upper bound 1; the entry 1e-9 of row 0 is dropped, and
   // row 0 ends at 2 + 1e-9 in the original LP.
   TvnLPBase<double> original =
      makeLp({{0, 10, 1}, {0.5, 1, -1}, {0, 10, 1}},
             {{2, {{0, 1}, {1, 1e-9}, {2, 1}}, 20}, {1, {{1, 1}, {2, 1}, {0, -1}}, 30}});
   TvnMainSM sm;
   const presolvetest::PipelineResult r = presolvetest::runPipeline(original, sm, true, nullptr);
   ASSERT_TRUE(r.restoredSolution);
   const std::vector<double> activity = solvetest::rowActivities(original, r.restored.x);
   for(int i = 0; i < original.rowCount(); ++i)
      EXPECT_NEAR(r.restored.s[i], activity[static_cast<std::size_t>(i)], 1e-15) << "row " << i;
   const std::vector<double> aty = solvetest::columnActivities(original, r.restored.y);
   for(int j = 0; j < original.columnCount(); ++j)
      EXPECT_NEAR(r.restored.d[j], original.objective(j) - aty[static_cast<std::size_t>(j)], 1e-15);
}

TEST(EliminateEmpty, FixesEmptyColumnsAtTheirPreferredBound)
{
   struct Case
   {
      double lo, up, cost; // minimize
      double value;
   };
   for(const Case& c : {Case{-inf, inf, 0, 0}, Case{-inf, 7, 0, 7}, Case{2, 9, 0, 2},
                        Case{2, 9, 1, 2}, Case{2, 9, -1, 9}})
   {
      TvnLPBase<double> lp = makeLp({{c.lo, c.up, c.cost}, {0, 1, 1}}, {{0, {{1, 1}}, 1}});
      TvnMainSM sm = presolverWith();
      ASSERT_EQ(sm.eliminateEmptyRowsAndColumns(lp), SIMPLIFY_OK);
      EXPECT_EQ(lp.columnCount(), 1);
      EXPECT_EQ(stepNames(sm), (std::vector<std::string>{"FixBounds", "FixVariable"}));
      EXPECT_DOUBLE_EQ(sm.objectiveOffset(), c.cost * c.value);
      EXPECT_EQ(sm.statistics[4], 1);
   }
}

TEST(EliminateEmpty, EmptyRowsAndImprovingEmptyColumns)
{
   TvnLPBase<double> violated = makeLp({{0, 1, 1}}, {{1e-3, {}, 2}, {0, {{0, 1}}, 1}});
   TvnMainSM sm = presolverWith();
   EXPECT_EQ(sm.eliminateEmptyRowsAndColumns(violated), SIMPLIFY_INFEASIBLE);

   TvnLPBase<double> feasible = makeLp({{0, 1, 1}}, {{-1, {}, 1e-7}, {0, {{0, 1}}, 1}});
   TvnMainSM other = presolverWith();
   EXPECT_EQ(other.eliminateEmptyRowsAndColumns(feasible), SIMPLIFY_OK);
   EXPECT_EQ(feasible.rowCount(), 1);
   EXPECT_EQ(other.statistics[0], 1);

   // An empty column improving towards an infinite bound is an improving
   // ray; only without rows is the LP known to be feasible.
   TvnLPBase<double> withRow = makeLp({{0, inf, -1}, {0, 1, 1}}, {{0, {{1, 1}}, 1}});
   TvnMainSM third = presolverWith();
   EXPECT_EQ(third.eliminateEmptyRowsAndColumns(withRow), SIMPLIFY_DUAL_INFEASIBLE);
   TvnLPBase<double> alone = makeLp({{0, inf, -1}}, {});
   TvnMainSM fourth = presolverWith();
   EXPECT_EQ(fourth.eliminateEmptyRowsAndColumns(alone), SIMPLIFY_UNBOUNDED);
}

TEST(ConvertRowSingleton, TightensBoundsInTheRowsOwnUnits)
{
   struct Case
   {
      const char* name;
      double a, lhs, rhs;
      double lower, upper; // bounds of the column afterwards, from [0, 10]
   };
   const Case cases[] = {
      {"RaisesLower", 2, 4, inf, 2, 10},
      {"LooseRowChangesNothing", 2, -inf, 40, 0, 10},
      {"NegativeCoefficient", -2, -4, 6, 0, 2}, // lower -3 is below 0
      // 1e-4 x <= 1e-3 - 5e-7 holds within 5e-7 <= feastol at x = 10: the
      // column's bound keeps the row, so it stays.
      {"WithinToleranceInRowUnits", 1e-4, -inf, 1e-3 - 5e-7, 0, 10},
      {"TinyCoefficientSidesContainZero", 1e-20, -1, 1, 0, 10},
   };
   for(const Case& c : cases)
   {
      TvnLPBase<double> lp = makeLp({{0, 10, 1}, {0, 1, 1}},
                                    {{c.lhs, {{0, c.a}}, c.rhs}, {0, {{1, 1}}, 1}});
      TvnMainSM sm = presolverWith();
      int i = 0;
      ASSERT_EQ(sm.convertRowSingleton(lp, lp.rowVector(0), i), SIMPLIFY_OK) << c.name;
      EXPECT_EQ(lp.rowCount(), 1) << c.name;
      EXPECT_DOUBLE_EQ(lp.lowerBound(0), c.lower) << c.name;
      EXPECT_DOUBLE_EQ(lp.upperBound(0), c.upper) << c.name;
      EXPECT_EQ(stepNames(sm), std::vector<std::string>{"RowSingleton"}) << c.name;
      EXPECT_EQ(sm.statistics[2], 1);
   }
   TvnLPBase<double> lp = makeLp({{0, 10, 1}}, {{1, {{0, 1e-20}}, 2}});
   TvnMainSM sm = presolverWith();
   int i = 0;
   EXPECT_EQ(sm.convertRowSingleton(lp, lp.rowVector(0), i), SIMPLIFY_INFEASIBLE);
   EXPECT_EQ(lp.rowCount(), 1);
   EXPECT_EQ(sm.postSteps.size(), 0);
}

TEST(SubstituteFixedColumn, MovesTheContributionIntoTheSides)
{
   TvnLPBase<double> lp = makeLp({{3, 3, 2}, {0, 10, 1}},
                                 {{1, {{0, 2}, {1, 1}}, 10}, {-inf, {{0, -1}, {1, 1}}, 4}});
   TvnMainSM sm = presolverWith();
   sm.substituteFixedColumn(lp, 0, true);
   EXPECT_DOUBLE_EQ(lp.leftSide(0), -5);
   EXPECT_DOUBLE_EQ(lp.rightSide(0), 4);
   EXPECT_EQ(lp.leftSide(1), -infinity);
   EXPECT_DOUBLE_EQ(lp.rightSide(1), 7);
   EXPECT_DOUBLE_EQ(sm.objectiveOffset(), 6);
   EXPECT_EQ(lp.columnCount(), 2); // the caller deletes it

   TvnLPBase<double> atZero = makeLp({{0, 0, 2}, {0, 10, 1}}, {{1, {{0, 2}, {1, 1}}, 10}});
   TvnMainSM other = presolverWith();
   other.substituteFixedColumn(atZero, 0, true);
   EXPECT_EQ(atZero.leftSide(0), 1);
   EXPECT_EQ(atZero.rightSide(0), 10);
}

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

TEST(ReduceRows, RedundantSidesFreeRowsAndInfeasibility)
{
   TvnMainSM sm = presolverWith();
   bool again = false;
   TvnLPBase<double> loose = makeLp({{0, 10, 1}, {0, 10, 1}},
                                    {{1, {{0, 1}, {1, 1}}, inf}, {-inf, {{0, 1}, {1, 1}}, 30}});
   ASSERT_EQ(sm.reduceRows(loose, again), SIMPLIFY_OK);
   EXPECT_TRUE(again);
   ASSERT_EQ(loose.rowCount(), 1); // the second row lost its rhs and went as a free row
   EXPECT_EQ(loose.leftSide(0), 1);
   EXPECT_EQ(sm.statistics[1], 1);
   EXPECT_EQ(loose.lowerBound(0), 0); // implied lower bound -9 is below 0
   EXPECT_EQ(loose.upperBound(0), 10);

   TvnMainSM other = presolverWith();
   TvnLPBase<double> infeasible = makeLp({{0, 2, 1}, {0, 2, 1}},
                                         {{5, {{0, 1}, {1, 1}}, inf}});
   EXPECT_EQ(other.reduceRows(infeasible, again), SIMPLIFY_INFEASIBLE);
}

TEST(ReduceRows, ForcingRowFixesItsColumnsAtTheForcingBounds)
{
   TvnLPBase<double> lp = makeLp({{0, 4, 1}, {-6, 0, 1}, {0, 5, 1}},
                                 {{10, {{0, 1}, {1, -1}}, inf}, {0, {{0, 1}, {1, 1}, {2, 1}}, 9}});
   TvnMainSM sm = presolverWith();
   bool again = false;
   ASSERT_EQ(sm.reduceRows(lp, again), SIMPLIFY_OK);
   EXPECT_EQ(sm.statistics[3], 1);
   EXPECT_EQ(lp.lowerBound(0), 4);
   EXPECT_EQ(lp.upperBound(0), 4);
   EXPECT_EQ(lp.lowerBound(1), -6);
   EXPECT_EQ(lp.upperBound(1), -6);
   EXPECT_EQ(lp.rowCount(), 1);
}

TEST(ReduceRows, KeepBoundsKeepsRedundantBoundsAndCountsThem)
{
   // x0 + x1 <= 5 with x0 >= 1 and x1 in [0, 2] implies x0 <= 5, so x0's
   // upper bound 8 is redundant; its lower bound 1 is not. The second row
   // goes (so that the pass adds its counts).
   for(bool keep : {false, true})
   {
      TvnLPBase<double> lp = makeLp({{1, 8, 1}, {0, 2, 1}},
                                    {{-inf, {{0, 1}, {1, 1}}, 5}, {-inf, {{0, 1}, {1, 1}}, 100}});
      TvnMainSM sm = presolverWith();
      sm.keepBounds = keep;
      bool again = false;
      sm.reduceRows(lp, again);
      EXPECT_EQ(lp.upperBound(0), keep ? 8 : infinity) << keep;
      EXPECT_EQ(sm.keptColBounds, keep ? 1 : 0) << keep;
   }
}

TEST(ReduceRows, SingletonRowsAloneDoNotAskForAnotherSweep)
{
   // A free column: the row implies no redundant bound and has no redundant
   // side, so the row only becomes a bound.
   TvnLPBase<double> lp = makeLp({{-inf, inf, 1}}, {{4, {{0, 2}}, inf}});
   TvnMainSM sm = presolverWith();
   bool again = false;
   ASSERT_EQ(sm.reduceRows(lp, again), SIMPLIFY_OK);
   EXPECT_FALSE(again);
   EXPECT_EQ(lp.rowCount(), 0);
   EXPECT_EQ(lp.lowerBound(0), 2);
}

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

TEST(ReduceColumns, FixedMeansWithinFeastolAbsolutely)
{
   struct Case
   {
      double lo, up;
      SimplifyResult result;
      bool substituted;
   };
   const Case cases[] = {
      {3, 2.99, SIMPLIFY_INFEASIBLE, false},
      {3, 3 - 1e-9, SIMPLIFY_OK, true},
      {3, 3 + 5e-7, SIMPLIFY_OK, true},
      // Relatively within 1e-6, but the values differ by 0.5.
      {1e6, 1e6 + 0.5, SIMPLIFY_OK, false},
   };
   for(const Case& c : cases)
   {
      TvnLPBase<double> lp = makeLp({{c.lo, c.up, 1}, {0, 10, 1}},
                                    {{0, {{0, 1}, {1, 1}}, 3e6}, {-inf, {{0, 1}, {1, -1}}, 2e6}});
      TvnMainSM sm = presolverWith();
      bool again = false;
      EXPECT_EQ(sm.reduceColumns(lp, again), c.result) << c.lo << " " << c.up;
      if(c.result == SIMPLIFY_OK)
      {
         EXPECT_EQ(sm.statistics[5], c.substituted ? 1 : 0) << c.lo << " " << c.up;
      }
   }
}

TEST(ReduceColumns, UnconstrainedColumns)
{
   // maxObj > 0, positive entries only in rows without rhs: fixed at its
   // upper bound and substituted; with an infinite upper bound an improving ray.
   TvnLPBase<double> lp = makeLp({{0, 4, -1}, {0, 10, 1}},
                                 {{1, {{0, 1}, {1, 1}}, inf}, {-2, {{0, 2}, {1, -1}}, inf}});
   TvnMainSM sm = presolverWith();
   bool again = false;
   ASSERT_EQ(sm.reduceColumns(lp, again), SIMPLIFY_OK);
   EXPECT_EQ(sm.statistics[5], 1);
   EXPECT_EQ(stepNames(sm)[0], "FixBounds");
   TvnLPBase<double> ray = makeLp({{0, inf, -1}, {0, 10, 1}},
                                  {{1, {{0, 1}, {1, 1}}, inf}, {-2, {{0, 2}, {1, -1}}, inf}});
   TvnMainSM other = presolverWith();
   EXPECT_EQ(other.reduceColumns(ray, again), SIMPLIFY_DUAL_INFEASIBLE);

   // Zero objective, unbounded below and only positive entries in rows
   // without lhs: the column and both of its rows go.
   TvnLPBase<double> below = makeLp({{-inf, 5, 0}, {0, 10, 1}, {0, 10, 1}},
                                    {{-inf, {{0, 1}, {1, 1}}, 4}, {1, {{1, 1}, {2, 1}}, 9},
                                     {-inf, {{0, 2}, {2, 1}}, 6}});
   TvnMainSM third = presolverWith();
   ASSERT_EQ(third.reduceColumns(below, again), SIMPLIFY_OK);
   EXPECT_EQ(third.statistics[6], 1);
   EXPECT_EQ(below.rowCount(), 1);
   EXPECT_EQ(below.leftSide(0), 1);
}

TEST(ReduceColumns, SingletonColumnWithoutObjectiveWidensItsRow)
{
   TvnLPBase<double> lp = makeLp({{0, 10, 1}, {0, 4, 0}},
                                 {{1, {{0, 1}, {1, 1}}, 10}, {0, {{0, 1}}, 20}, {-inf, {{0, -1}}, 0}});
   TvnMainSM sm = presolverWith();
   bool again = false;
   ASSERT_EQ(sm.reduceColumns(lp, again), SIMPLIFY_OK);
   EXPECT_EQ(sm.statistics[7], 1);
   ASSERT_EQ(lp.columnCount(), 1);
   EXPECT_DOUBLE_EQ(lp.leftSide(0), -3);
   EXPECT_DOUBLE_EQ(lp.rightSide(0), 10);
}

TEST(ReduceColumns, DoubletonEquationMovesTheBoundsAndRemovesTheColumn)
{
   struct Case
   {
      double a, b, rhs;
      double lowerK, upperK;
   };
   // 2 xj + 4 xk = 8 with xj in [0, 2]: xk in [1, 2]. The product of the
   // two coefficients of the second case is below 1e-16.
   for(const Case& c : {Case{2, 4, 8, 1, 2}, Case{1e-9, 2e-9, 4e-9, 1, 2},
                        Case{2, -4, 0, 0, 1}})
   {
      TvnLPBase<double> lp = makeLp({{0, 2, 3}, {-inf, inf, 1}, {0, 10, 1}},
                                    {{c.rhs, {{0, c.a}, {1, c.b}}, c.rhs},
                                     {-inf, {{1, 1}, {2, -1}}, 1},
                                     {1, {{1, 1}, {2, 1}}, 12}});
      TvnMainSM sm = presolverWith();
      bool again = false;
      ASSERT_EQ(sm.reduceColumns(lp, again), SIMPLIFY_OK) << c.a;
      EXPECT_EQ(sm.statistics[8], 1) << c.a;
      EXPECT_EQ(sm.statistics[9], 1) << c.a;
      ASSERT_EQ(lp.columnCount(), 2);
      ASSERT_EQ(lp.rowCount(), 2);
      // Column 0 went; the last column (2) moved into its place.
      EXPECT_NEAR(lp.lowerBound(1), c.lowerK, 1e-12) << c.a;
      EXPECT_NEAR(lp.upperBound(1), c.upperK, 1e-12) << c.a;
   }
}

TEST(ReduceColumns, FreeSingletonColumns)
{
   // x1 free with positive maxObj and a positive entry in a row without rhs:
   // an improving ray.
   TvnLPBase<double> ray = makeLp({{0, 10, 1}, {-inf, inf, -1}},
                                  {{1, {{0, 1}, {1, 1}}, inf}, {0, {{0, 1}}, 5}});
   TvnMainSM sm = presolverWith();
   bool again = false;
   EXPECT_EQ(sm.reduceColumns(ray, again), SIMPLIFY_DUAL_INFEASIBLE);

   // A near-equation (sides 5 and 5 + 1e-7): the side is chosen by the sign
   // of the dual c / a, here the rhs.
   TvnLPBase<double> near = makeLp({{0, 10, 1}, {-inf, inf, 1}, {0, 10, 1}},
                                   {{5, {{0, 1}, {1, -1}, {2, 1}}, 5 + 1e-7},
                                    {1, {{0, 1}, {2, 1}}, 8}});
   TvnMainSM other = presolverWith();
   ASSERT_EQ(other.reduceColumns(near, again), SIMPLIFY_OK);
   EXPECT_EQ(other.statistics[9], 1);
   // c_j / a times the side: 1 / -1 * (5 + 1e-7).
   EXPECT_DOUBLE_EQ(other.objectiveOffset(), -(5 + 1e-7));
   // The objective moved onto x0 and x2: c - c_j e / a = 1 + 1.
   EXPECT_DOUBLE_EQ(near.objective(0), 2);
}

// ---------------------------------------------------------------------------
// Duals
// ---------------------------------------------------------------------------

TEST(ReduceByDuals, DominatedColumns)
{
   struct Case
   {
      const char* name;
      double maxObj, lower;
      SimplifyResult result;
      int dominated;
   };
   // Entries 1 in two rows with only a rhs: dual activity in [0, 1e100].
   for(const Case& c : {Case{"NotDominated", 3, 0, SIMPLIFY_OK, 0},
                        Case{"TowardsLower", -2, 0, SIMPLIFY_OK, 1},
                        Case{"TowardsInfiniteLower", -2, -inf, SIMPLIFY_DUAL_INFEASIBLE, 0}})
   {
      TvnLPBase<double> lp = makeLp({{c.lower, 10, -c.maxObj}, {0, 10, 1}, {0, 10, 1}},
                                    {{-inf, {{0, 1}, {1, 1}}, 5}, {-inf, {{0, 1}, {2, 1}}, 6}});
      TvnMainSM sm = presolverWith();
      bool again = false;
      EXPECT_EQ(sm.reduceByDuals(lp, again), c.result) << c.name;
      EXPECT_EQ(sm.statistics[10], c.dominated) << c.name;
      if(c.dominated > 0)
      {
         EXPECT_EQ(sm.statistics[5], 1) << c.name;
         EXPECT_EQ(lp.columnCount(), 2) << c.name;
      }
   }
}

TEST(ReduceByDuals, DualBoundsFollowARowMovedIntoADeletedFreeRow)
{
   // Row 0 is free and goes first; row 2 (only a lhs: dual in [-1e100, 0])
   // moves into its place and must keep its dual bounds. Column 0 has maxObj
   // 1 above its dual activity range [-1e100, 0]: dominated, fixed at 3.
   TvnLPBase<double> lp =
      makeLp({{0, 3, -1}, {0, 10, 1}, {0, 10, 1}},
             {{-inf, {{1, 1}, {2, 1}}, inf}, {1, {{0, 1}, {1, 1}}, inf}, {2, {{0, 1}, {2, 1}}, inf}});
   TvnMainSM sm = presolverWith();
   bool again = false;
   ASSERT_EQ(sm.reduceByDuals(lp, again), SIMPLIFY_OK);
   EXPECT_EQ(sm.statistics[1], 1);
   EXPECT_EQ(sm.statistics[10], 1);
   EXPECT_DOUBLE_EQ(sm.objectiveOffset(), -3);
   EXPECT_EQ(lp.rowCount(), 2);
   EXPECT_EQ(lp.columnCount(), 2);
}

TEST(ReduceByDuals, EmptyDualRangeIsDualInfeasible)
{
   // Singleton columns pin the duals of rows 0 and 1 to [2, 1] each (a
   // singleton with an infinite upper bound and maxObj 2 gives y >= 2, one
   // with an infinite lower bound and maxObj 1 gives y <= 1): column 0's
   // dual activity range [4, 2] is empty.
   TvnLPBase<double> lp =
      makeLp({{0, 10, 0}, {0, inf, -2}, {-inf, 0, -1}, {0, inf, -2}, {-inf, 0, -1}},
             {{1, {{0, 1}, {1, 1}, {2, 1}}, 8}, {0, {{0, 1}, {3, 1}, {4, 1}}, 9}});
   TvnMainSM sm = presolverWith();
   bool again = false;
   EXPECT_EQ(sm.reduceByDuals(lp, again), SIMPLIFY_DUAL_INFEASIBLE);
}

// ---------------------------------------------------------------------------
// Duplicates
// ---------------------------------------------------------------------------

TEST(DuplicateRows, MergesScaledSides)
{
   TvnLPBase<double> lp = makeLp({{0, 10, 1}, {0, 10, 3}, {0, 10, 1}},
                                 {{1, {{0, 1}, {1, 2}}, inf}, {-inf, {{0, 2}, {1, 4}}, 10},
                                  {0, {{0, 1}, {1, 1}, {2, 1}}, 8}});
   TvnMainSM sm = presolverWith();
   bool again = false;
   ASSERT_EQ(sm.mergeDuplicateRows(lp, again), SIMPLIFY_OK);
   EXPECT_TRUE(again);
   ASSERT_EQ(lp.rowCount(), 2);
   EXPECT_EQ(lp.leftSide(0), 1);
   EXPECT_EQ(lp.rightSide(0), 5);
   EXPECT_EQ(sm.statistics[12], 1);
   EXPECT_EQ(stepNames(sm), std::vector<std::string>{"DuplicateRows"});

   TvnLPBase<double> crossing = makeLp({{0, 10, 1}, {0, 10, 1}},
                                       {{3, {{0, 1}, {1, 1}}, inf}, {-2, {{0, -1}, {1, -1}}, inf}});
   TvnMainSM other = presolverWith();
   EXPECT_EQ(other.mergeDuplicateRows(crossing, again), SIMPLIFY_INFEASIBLE);
}

TEST(DuplicateRows, ValuesAreComparedWithTheFirstOfTheirClass)
{
   // Scaled values 1, 1 + 0.6e-9 and 1 + 1.2e-9 in column 1, epsilon 1e-9:
   // neighbours are within epsilon, but the third is 1.2e-9 from the first.
   TvnLPBase<double> lp = makeLp({{0, 10, 1}, {0, 10, 1}, {0, 10, 1}},
                                 {{1, {{0, 1}, {1, 1}}, inf}, {1, {{0, 1}, {1, 1 + 0.6e-9}}, inf},
                                  {1, {{0, 1}, {1, 1 + 1.2e-9}}, inf}, {0, {{2, 1}, {0, 1}}, 9}});
   TvnMainSM sm = presolverWith(1e-9);
   bool again = false;
   ASSERT_EQ(sm.mergeDuplicateRows(lp, again), SIMPLIFY_OK);
   EXPECT_EQ(sm.statistics[12], 1);
   EXPECT_EQ(lp.rowCount(), 3);

   // Relative 1e-12 apart: duplicates; 1e-6 apart: not.
   for(double gap : {1e-12, 1e-6})
   {
      TvnLPBase<double> pair = makeLp({{0, 10, 1}, {0, 10, 1}},
                                      {{1, {{0, 1}, {1, 2}}, inf}, {1, {{0, 1}, {1, 2 * (1 + gap)}}, inf}});
      TvnMainSM other = presolverWith(1e-9);
      other.mergeDuplicateRows(pair, again);
      EXPECT_EQ(other.statistics[12], gap < 1e-9 ? 1 : 0) << gap;
   }
}

TEST(DuplicateColumns, MergeFixOrLeave)
{
   struct Case
   {
      const char* name;
      ColumnData L, M; // column 0 (L) is twice column 1 (M) in the rows below
      SimplifyResult result;
      int fixed, substituted;
      int steps;
   };
   const Case cases[] = {
      // Proportional objectives, bounds containing 0: merged.
      {"Merged", {0, 1, 2}, {0, 3, 1}, SIMPLIFY_OK, 0, 1, 3},
      // Proportional, but M's bounds [1, 3] miss 0: left alone, opening and
      // closing records only.
      {"ZeroNotContained", {0, 5, 2}, {1, 3, 1}, SIMPLIFY_OK, 0, 0, 2},
      // maxObj_L - 2 maxObj_M = -1 - 2 (-1) = 1 > 0 and M unbounded below:
      // L goes to its upper bound.
      {"FixedAtUpper", {0, 4, 1}, {-inf, 3, 1}, SIMPLIFY_OK, 1, 0, 4},
      {"ImprovingRay", {0, inf, 1}, {-inf, 3, 1}, SIMPLIFY_DUAL_INFEASIBLE, 0, 0, 1},
   };
   for(const Case& c : cases)
   {
      TvnLPBase<double> lp = makeLp({c.L, c.M, {0, 10, 1}},
                                    {{1, {{0, 2}, {1, 1}, {2, 1}}, 20}, {-inf, {{0, 4}, {1, 2}}, 30}});
      TvnMainSM sm = presolverWith();
      bool again = false;
      EXPECT_EQ(sm.mergeDuplicateColumns(lp, again), c.result) << c.name;
      EXPECT_EQ(sm.statistics[13], c.fixed) << c.name;
      EXPECT_EQ(sm.statistics[14], c.substituted) << c.name;
      EXPECT_EQ(sm.postSteps.size(), c.steps) << c.name;
   }

   TvnLPBase<double> distinct = makeLp({{0, 1, 1}, {0, 1, 1}},
                                       {{1, {{0, 2}, {1, 1}}, 20}, {-inf, {{0, 1}, {1, 2}}, 30}});
   TvnMainSM sm = presolverWith();
   bool again = false;
   EXPECT_EQ(sm.mergeDuplicateColumns(distinct, again), SIMPLIFY_OK);
   EXPECT_EQ(sm.postSteps.size(), 0);
}

// ---------------------------------------------------------------------------
// Undo
// ---------------------------------------------------------------------------

TEST(Undo, SmallValuesBecomeZeroAndAThrowingStepLeavesNoStepBehind)
{
   TvnLPBase<double> lp = makeLp({{0, 10, 1}, {0, 4, 0}},
                                 {{1, {{0, 1}, {1, 1}}, 10}, {0, {{0, 2}}, 20}, {-inf, {{0, -1}}, 0}});
   TvnMainSM sm = presolverWith();
   bool again = false;
   ASSERT_EQ(sm.reduceColumns(lp, again), SIMPLIFY_OK);
   ASSERT_EQ(stepNames(sm), std::vector<std::string>{"ZeroObjColSingleton"});
   sm.primal.setDimension(2);
   sm.redCosts.setDimension(2);
   sm.slacks.setDimension(3);
   sm.dual.setDimension(3);
   sm.colStatus.resize(2);
   sm.rowStatus.resize(3);

   TvnMainSM copy(sm);
   DenseVector<double> x(1), r(1), y(3), s(3);
   x[0] = 1e-17;
   y[1] = -1e-17;
   s[0] = infinity; // an activity the step cannot place
   const int rows[] = {BASIC, BASIC, BASIC};
   const int cols[] = {BASIC};
   EXPECT_THROW(sm.undoSimplification(x, y, s, r, rows, cols), TvnException);
   EXPECT_EQ(sm.postSteps.size(), 0);

   s[0] = 5;
   copy.undoSimplification(x, y, s, r, rows, cols);
   EXPECT_EQ(copy.restoredPrimal()[0], 0.0);
   EXPECT_EQ(copy.restoredDual()[1], 0.0);
   EXPECT_TRUE(copy.solutionRestored());
}

// ---------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------

class MainSMMessages : public testsupport::CapturedMessagesTest
{
};

TEST_F(MainSMMessages, SummaryAtNormalLevelsPerItemTextsAtFull)
{
   setGlobalVerbosity(LEVEL_NORMAL);
   {
      TvnLPBase<double> lp = lpWithSteps();
      TvnMainSM sm;
      sm.simplify(lp, 1e-16, 1e-6);
   }
   EXPECT_NE(out.str().find("Simplifier removed "), std::string::npos);
   EXPECT_NE(out.str().find("Reduced LP has "), std::string::npos);
   EXPECT_EQ(out.str().find("IMAISM"), std::string::npos);
   EXPECT_EQ(out.str().find("Simplifier performed:"), std::string::npos);

   out.str("");
   setGlobalVerbosity(LEVEL_FULL);
   {
      TvnLPBase<double> lp = lpWithSteps();
      TvnMainSM sm;
      sm.simplify(lp, 1e-16, 1e-6, 1e-6, false);
   }
   const std::string text = out.str();
   EXPECT_NE(text.find("IMAISM22 row 3: singleton -> val=2 lhs=4"), std::string::npos) << text;
   EXPECT_NE(text.find("LP has "), std::string::npos);
   EXPECT_NE(text.find("\nSimplifier performed:\n"), std::string::npos);
   EXPECT_NE(text.find(" singleton rows\n"), std::string::npos);
   EXPECT_EQ(text.find("Simplifier kept "), std::string::npos);

   out.str("");
   {
      TvnLPBase<double> lp = lpWithSteps();
      TvnMainSM sm;
      sm.simplify(lp, 1e-16, 1e-6, 1e-6, true);
   }
   EXPECT_NE(out.str().find("Simplifier kept "), std::string::npos);
}

} // namespace
} // namespace tarven
