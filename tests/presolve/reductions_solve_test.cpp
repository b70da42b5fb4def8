// Small LPs that each trigger one kind of reduction (and what it implies),
// presolved, solved, and restored; the restored solution and basis are
// checked against the original LP and against a solve without presolve, in
// the LP's own sense and with the sense and objective turned around.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/presolve/presolve_test_support.h"

namespace tarven
{
namespace
{

using solvetest::ColumnData;
using solvetest::RowData;

constexpr double inf = infinity;

struct ReductionCase
{
   const char* name;
   int statistic; ///< the statistic the case is about; -1 for none
   std::vector<ColumnData> columns;
   std::vector<RowData> rows;
};

/// Each LP is a minimization; the test also runs it as the maximization of
/// the negated objective, which has the same solutions.
const std::vector<ReductionCase> reductionCases = {
   // The row pass drops the redundant rhs of row 0; the column pass fixes
   // x0 and x1 at their upper bounds, which leaves row 0 empty for the
   // duplicate passes.
   {"EmptyRow", 0,
    {{0, 10, -1}, {0, 10, -1}, {0, 10, 1}, {0, 10, 2}},
    {{1, {{0, 1}, {1, 1}}, 30}, {2, {{2, 1}, {3, 1}}, inf}, {-inf, {{2, 1}, {3, -1}}, 4}}},
   {"FreeRow", 1,
    {{0, 10, 1}, {0, 10, 2}, {0, 10, -1}},
    {{2, {{0, 1}, {1, 1}}, inf}, {-inf, {{0, 3}, {2, 1}}, inf}, {-inf, {{0, 1}, {1, -1}, {2, 1}}, 4},
     {-3, {{1, 1}, {2, 2}}, 12}}},
   {"SingletonRow", 2,
    {{0, 10, 1}, {0, 10, 2}, {0, 10, -1}},
    {{4, {{0, 2}}, inf}, {3, {{0, 1}, {1, 1}, {2, 1}}, 15}, {-inf, {{0, 1}, {1, -1}, {2, 2}}, 9},
     {-inf, {{1, 1}, {2, 3}}, 20}}},
   // x0 - x1 >= 10 with x0 <= 4 and x1 >= -6 forces both to their bounds.
   {"ForcingRow", 3,
    {{0, 4, 1}, {-6, 0, 1}, {0, 10, 2}, {0, 10, 1}},
    {{10, {{0, 1}, {1, -1}}, inf}, {-5, {{0, 1}, {1, 1}, {2, 1}, {3, -1}}, 6},
     {1, {{2, 1}, {3, 2}}, 8}}},
   {"EmptyColumn", 4,
    {{2, 5, 1}, {0, 10, 1}, {0, 10, 2}},
    {{3, {{1, 1}, {2, 1}}, 9}, {-inf, {{1, 1}, {2, -1}}, 2}}},
   {"FixedColumn", 5,
    {{3, 3, 2}, {0, 10, 1}, {0, 10, -1}},
    {{4, {{0, 1}, {1, 1}, {2, 1}}, 12}, {-inf, {{0, 2}, {1, -1}, {2, 1}}, 10},
     {0, {{0, -1}, {1, 2}, {2, 1}}, 20}}},
   // x2 has no objective and only <= rows with positive entries: free below.
   {"FreeColumnZeroObjective", 6,
    {{0, 10, 1}, {0, 10, -1}, {-inf, 5, 0}},
    {{1, {{0, 1}, {1, 1}}, 15}, {-inf, {{0, 1}, {2, 1}}, 4}, {-inf, {{1, 1}, {2, 2}}, 6}}},
   // x2 in [0, 4] without objective only in 1 <= x1 + x2 <= 10.
   {"SingletonColumnZeroObjective", 7,
    {{0, 10, 1}, {0, 10, -1}, {0, 4, 0}},
    {{1, {{1, 1}, {2, 1}}, 10}, {2, {{0, 1}, {1, 1}}, 12}, {-inf, {{0, 1}, {1, -2}}, 3}}},
   // 2 x0 + 4 x1 = 8 with x0 in [0, 2] (objective 3) and x1 free.
   {"DoubletonEquation", 8,
    {{0, 2, 3}, {-inf, inf, 1}, {0, 10, 1}},
    {{8, {{0, 2}, {1, 4}}, 8}, {-inf, {{1, 1}, {2, -1}}, 1}, {1, {{1, 1}, {2, 1}}, 12}}},
   // x2 free with objective 1, only in x0 + x1 - x2 <= 3.
   {"FreeSingletonColumn", 9,
    {{0, 10, -1}, {0, 10, -2}, {-inf, inf, 1}},
    {{-inf, {{0, 1}, {1, 1}, {2, -1}}, 3}, {-inf, {{0, 1}, {1, 2}}, 14},
     {-5, {{0, 1}, {1, -1}}, 5}}},
   // x0 (cost 3) is beaten by the singleton columns x1, x2 (cost 1) in both
   // of its >= rows: its dual activity is at least -2 > -3.
   {"DominatedColumn", 10,
    {{0, 10, 3}, {0, inf, 1}, {0, inf, 1}},
    {{2, {{0, 1}, {1, 1}}, inf}, {1, {{0, 1}, {2, 1}}, inf}}},
   {"WeaklyDominatedColumn", 11,
    {{0, 10, 2}, {0, inf, 1}, {0, inf, 1}},
    {{2, {{0, 1}, {1, 1}}, inf}, {1, {{0, 1}, {2, 1}}, inf}}},
   // Row 1 is twice row 0.
   {"DuplicateRows", 12,
    {{0, 10, 1}, {0, 10, 3}, {0, 10, -1}},
    {{1, {{0, 1}, {1, 2}}, inf}, {-inf, {{0, 2}, {1, 4}}, 10}, {-inf, {{0, 1}, {1, 1}, {2, 1}}, 8},
     {-2, {{0, 1}, {2, -1}}, 6}}},
   // Columns 2 and 3 are equal; moving from x3 to x2 gains, and x3 has no
   // lower bound, so x2 goes to its upper bound.
   {"DuplicateColumnsFixed", 13,
    {{0, 10, 1}, {0, 10, 1}, {0, 3, -2}, {-inf, 5, -1}},
    {{-inf, {{0, 1}, {2, 1}, {3, 1}}, 6}, {-4, {{1, 1}, {2, 1}, {3, 1}}, inf},
     {-inf, {{0, 1}, {1, 1}}, 12}}},
   // Column 3 is twice column 2 with twice its objective: merged.
   {"DuplicateColumnsSubstituted", 14,
    {{0, 10, 1}, {0, 10, 2}, {0, 1, -1}, {0, 3, -2}},
    {{-inf, {{0, 1}, {2, 1}, {3, 2}}, 6}, {1, {{1, 1}, {2, 1}, {3, 2}}, 9},
     {-inf, {{0, 1}, {1, -1}}, 5}}},
   // Singleton row and column removal leave nothing.
   {"AllRemoved", -1,
    {{0, 10, 1}, {0, 10, 2}},
    {{4, {{0, 2}}, inf}, {3, {{1, 3}}, 27}}},
};

void PrintTo(const ReductionCase& c, std::ostream* out)
{
   *out << c.name;
}

solvetest::LpCase asLpCase(const ReductionCase& c, bool maximize)
{
   solvetest::LpCase lpCase{c.name, SENSE_MINIMIZE, c.columns, c.rows, TvnSolver::OPTIMAL, 0.0};
   if(maximize)
   {
      lpCase.sense = SENSE_MAXIMIZE;
      for(ColumnData& col : lpCase.columns)
         col.objective = -col.objective;
   }
   return lpCase;
}

class ReductionSolve : public ::testing::TestWithParam<std::tuple<ReductionCase, bool>>
{
};

TEST_P(ReductionSolve, RestoresAnOptimalSolutionAndBasisOfTheOriginal)
{
   const ReductionCase& c = std::get<0>(GetParam());
   const bool maximize = std::get<1>(GetParam());
   TvnLPBase<double> original;
   solvetest::buildLp(original, asLpCase(c, maximize));

   TvnMainSM unused;
   const presolvetest::PipelineResult plain = presolvetest::runPipeline(original, unused, false,
                                                                        nullptr);
   ASSERT_EQ(plain.reducedStatus, TvnSolver::OPTIMAL);
   const double optimum = plain.restored.objective;

   TvnMainSM presolver;
   const presolvetest::PipelineResult r = presolvetest::runPipeline(original, presolver, true,
                                                                    nullptr);
   if(c.statistic >= 0)
   {
      EXPECT_GT(presolver.statistics[c.statistic], 0) << "the case does not reach its reduction";
      EXPECT_TRUE(r.presolveResult == SIMPLIFY_OK || r.presolveResult == SIMPLIFY_ALL_REMOVED)
         << r.presolveResult;
   }
   else
      EXPECT_EQ(r.presolveResult, SIMPLIFY_ALL_REMOVED);
   ASSERT_TRUE(r.restoredSolution) << "reduced solve " << r.reducedStatus;
   EXPECT_TRUE(presolver.solutionRestored());
   EXPECT_EQ(presolver.postSteps.size(), 0);

   // Same objective, from the reduced LP's value and the offsets alone.
   EXPECT_NEAR(r.restored.objective, optimum, 1e-9 * (1.0 + std::fabs(optimum)));
   EXPECT_TRUE(solvetest::satisfiesOptimality(original, r.restored, 1e-9, &optimum));
   EXPECT_TRUE(presolvetest::optimalForOriginal(original, r.restored.x, r.restored.y, 1e-9));
   EXPECT_TRUE(presolvetest::statusesFitValues(original, r.restored.x, r.rowStatus, r.colStatus,
                                               1e-9));

   // The restored basis is optimal for the original LP as it stands.
   const presolvetest::WarmSolve warm =
      presolvetest::solveFromBasis(original, r.rowStatus, r.colStatus);
   EXPECT_FALSE(warm.singular);
   EXPECT_EQ(warm.status, TvnSolver::OPTIMAL);
   EXPECT_EQ(warm.iterations, 0);
   EXPECT_NEAR(warm.objective, optimum, 1e-9 * (1.0 + std::fabs(optimum)));
}

INSTANTIATE_TEST_SUITE_P(Cases, ReductionSolve,
                         ::testing::Combine(::testing::ValuesIn(reductionCases),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<ReductionCase, bool>>& info) {
                            return std::string(std::get<0>(info.param).name)
                                   + (std::get<1>(info.param) ? "_Max" : "_Min");
                         });

TEST(ReductionStatistics, TheBasisCheckSeesASingularBasis)
{
   // Columns 0 and 1 are equal: both basic makes the basis matrix singular.
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, {"singular", SENSE_MINIMIZE, {{0, 10, 1}, {0, 10, 2}, {0, 10, 1}},
                           {{1, {{0, 1}, {1, 1}, {2, 1}}, 20}, {0, {{0, 2}, {1, 2}, {2, -1}}, 30}},
                           TvnSolver::OPTIMAL, 0.0});
   const presolvetest::WarmSolve warm =
      presolvetest::solveFromBasis(lp, {ON_LOWER, ON_LOWER}, {BASIC, BASIC, ON_LOWER});
   EXPECT_TRUE(warm.singular);
}

TEST(ReductionStatistics, TheTableReachesEveryKind)
{
   std::vector<int> seen(TvnMainSM::STATISTICS_COUNT, 0);
   for(const ReductionCase& c : reductionCases)
   {
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, asLpCase(c, false));
      TvnMainSM presolver;
      presolver.simplify(lp, epsilon_zero, 1e-6, 1e-6, false);
      for(int k = 0; k < TvnMainSM::STATISTICS_COUNT; ++k)
         seen[static_cast<std::size_t>(k)] += presolver.statistics[k];
   }
   for(int k = 0; k < TvnMainSM::STATISTICS_COUNT; ++k)
      EXPECT_GT(seen[static_cast<std::size_t>(k)], 0) << "statistic " << k;
}

/// LPs that presolve decides alone; nothing is restored for them.
struct DecidedCase
{
   const char* name;
   SimplifyResult expected;
   TvnSolver::SolverStatus truth; ///< what a solve without presolve says
   std::vector<ColumnData> columns;
   std::vector<RowData> rows;
};

const std::vector<DecidedCase> decidedCases = {
   {"InfeasibleRow", SIMPLIFY_INFEASIBLE, TvnSolver::INFEASIBLE, {{0, 2, 1}, {0, 2, 1}}, {{5, {{0, 1}, {1, 1}}, inf}}},
   {"CrossedBounds", SIMPLIFY_INFEASIBLE, TvnSolver::INFEASIBLE, {{3, 2.99, 1}, {0, 1, 1}},
    {{0, {{0, 1}, {1, 1}}, 10}}},
   {"ViolatedEmptyRow", SIMPLIFY_INFEASIBLE, TvnSolver::INFEASIBLE, {{0, 1, 1}}, {{1, {}, 2}, {0, {{0, 1}}, 1}}},
   {"DuplicateRowsCross", SIMPLIFY_INFEASIBLE, TvnSolver::INFEASIBLE, {{0, 10, 1}, {0, 10, 1}, {0, 10, 1}},
    {{3, {{0, 1}, {1, 1}}, inf}, {-2, {{0, -1}, {1, -1}}, inf}, {-inf, {{0, 1}, {2, 1}}, 7},
     {-inf, {{1, 1}, {2, 1}}, 7}}},
   // x0 improves without bound and no row holds it, but rows 1 and 2
   // contradict each other, which the column pass cannot see: it must not
   // claim unboundedness.
   {"ImprovingRayWithRows", SIMPLIFY_DUAL_INFEASIBLE, TvnSolver::INFEASIBLE, {{0, inf, -1}, {0, 10, 1}, {0, 10, 1}},
    {{-inf, {{0, -1}, {1, 1}}, 5}, {3, {{1, 1}, {2, 1}}, inf}, {-inf, {{1, 1}, {2, 1}}, 2}}},
   {"DominatedWithoutBound", SIMPLIFY_DUAL_INFEASIBLE, TvnSolver::UNBOUNDED, {{-inf, 10, 3}, {0, inf, 1}, {0, inf, 1}},
    {{2, {{0, 1}, {1, 1}}, inf}, {1, {{0, 1}, {2, 1}}, inf}}},
   // Nothing but a column that improves without bound: feasible and unbounded.
   {"UnboundedEmptyColumn", SIMPLIFY_UNBOUNDED, TvnSolver::UNBOUNDED, {{0, inf, -1}, {1, 2, 1}}, {}},
};

void PrintTo(const DecidedCase& c, std::ostream* out)
{
   *out << c.name;
}

class DecidedByPresolve : public ::testing::TestWithParam<DecidedCase>
{
};

TEST_P(DecidedByPresolve, ReportsTheStatus)
{
   const DecidedCase& c = GetParam();
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, {c.name, SENSE_MINIMIZE, c.columns, c.rows, TvnSolver::OPTIMAL, 0.0});
   TvnMainSM presolver;
   EXPECT_EQ(presolver.simplify(lp, epsilon_zero, 1e-6, 1e-6, false), c.expected);
   EXPECT_EQ(presolver.simplifyResult(), c.expected);
   EXPECT_FALSE(presolver.solutionRestored());

   TvnLPBase<double> original;
   solvetest::buildLp(original, {c.name, SENSE_MINIMIZE, c.columns, c.rows, TvnSolver::OPTIMAL, 0.0});
   presolvetest::DefaultRig rig(original.rowCount(), original.columnCount());
   rig.solver.loadProblem(original);
   EXPECT_EQ(rig.solver.solve(), c.truth);
}

INSTANTIATE_TEST_SUITE_P(Cases, DecidedByPresolve, ::testing::ValuesIn(decidedCases),
                         [](const ::testing::TestParamInfo<DecidedCase>& info) {
                            return std::string(info.param.name);
                         });

} // namespace
} // namespace tarven
