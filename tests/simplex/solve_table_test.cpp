// End-to-end solves of small LPs over every algorithm, representation,
// pricer and ratio tester: optimal results checked by their optimality
// conditions, unbounded ones by their ray, infeasible ones by their Farkas
// proof; and the limits of a solve.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/messages.h"
#include "tests/simplex/solve_test_support.h"

namespace tarven
{
namespace
{

using solvetest::LpCase;
using solvetest::SolveSetup;
using solvetest::SolverRig;
using solvetest::SolveResult;

constexpr double inf = infinity;

const std::vector<LpCase>& lpCases()
{
   static const std::vector<LpCase> cases = {
      // max 3x + 5y: x <= 4, 2y <= 12, 3x + 2y <= 18 -> (2, 6)
      {"textbook_max", SENSE_MAXIMIZE, {{0, inf, 3}, {0, inf, 5}},
       {{-inf, {{0, 1}}, 4}, {-inf, {{1, 2}}, 12}, {-inf, {{0, 3}, {1, 2}}, 18}},
       TvnSolver::OPTIMAL, 36},
      // min 2x + 3y: x + y >= 4, x + 3y >= 6 -> (3, 1)
      {"covering_min", SENSE_MINIMIZE, {{0, inf, 2}, {0, inf, 3}},
       {{4, {{0, 1}, {1, 1}}, inf}, {6, {{0, 1}, {1, 3}}, inf}}, TvnSolver::OPTIMAL, 9},
      // Beale's example, which cycles under the textbook rules; -5/4 at (1, 0, 1, 0)
      {"beale_cycling", SENSE_MINIMIZE,
       {{0, inf, -0.75}, {0, inf, 20}, {0, inf, -0.5}, {0, inf, 6}},
       {{-inf, {{0, 0.25}, {1, -8}, {2, -1}, {3, 9}}, 0},
        {-inf, {{0, 0.5}, {1, -12}, {2, -0.5}, {3, 3}}, 0},
        {-inf, {{2, 1}}, 1}},
       TvnSolver::OPTIMAL, -1.25},
      // free columns: min x: x - y >= 1, x + y >= 3 -> (2, 1)
      {"free_columns", SENSE_MINIMIZE, {{-inf, inf, 1}, {-inf, inf, 0}},
       {{1, {{0, 1}, {1, -1}}, inf}, {3, {{0, 1}, {1, 1}}, inf}}, TvnSolver::OPTIMAL, 2},
      // a free row next to binding ones
      {"free_row", SENSE_MAXIMIZE, {{0, inf, 3}, {0, inf, 5}},
       {{-inf, {{0, 7}, {1, 1}}, inf}, {-inf, {{0, 1}}, 4}, {-inf, {{1, 2}}, 12},
        {-inf, {{0, 3}, {1, 2}}, 18}},
       TvnSolver::OPTIMAL, 36},
      // ranged and equality rows: min -x - y: 1 <= x + 2y <= 4, x - y = 1 -> (2, 1)
      {"ranged_equality", SENSE_MINIMIZE, {{0, inf, -1}, {0, inf, -1}},
       {{1, {{0, 1}, {1, 2}}, 4}, {1, {{0, 1}, {1, -1}}, 1}}, TvnSolver::OPTIMAL, -3},
      // boxed variables that reach their upper bounds by flips: max x + y
      {"boxed_flips", SENSE_MAXIMIZE, {{0, 2, 1}, {0, 3, 1}}, {{-inf, {{0, 1}, {1, 1}}, 10}},
       TvnSolver::OPTIMAL, 5},
      // boxed variables with a binding row: max 2x + 3y + z, x + y + z <= 4 -> (1, 2, 1)
      {"boxed_binding", SENSE_MAXIMIZE, {{0, 1, 2}, {0, 2, 3}, {0, 5, 1}},
       {{-inf, {{0, 1}, {1, 1}, {2, 1}}, 4}}, TvnSolver::OPTIMAL, 9},
      // a fixed column: min x + 2y + z, x + y >= 3, x <= 2, z = 2 -> (2, 1, 2)
      {"fixed_column", SENSE_MINIMIZE, {{0, 2, 1}, {0, inf, 2}, {2, 2, 1}},
       {{3, {{0, 1}, {1, 1}}, inf}, {-inf, {{1, 1}, {2, 1}}, 10}}, TvnSolver::OPTIMAL, 6},
      // one-sided bounds: min -x + y, x <= 5, y >= -2, x + y >= 1 -> (5, -2)
      {"one_sided_bounds", SENSE_MINIMIZE, {{-inf, 5, -1}, {-2, inf, 1}},
       {{1, {{0, 1}, {1, 1}}, inf}}, TvnSolver::OPTIMAL, -7},
      // negative boxes: max -x - y, x in [-3, -1], y in [-5, 2], x + y >= -4, x - y <= 3
      {"negative_boxes", SENSE_MAXIMIZE, {{-3, -1, -1}, {-5, 2, -1}},
       {{-4, {{0, 1}, {1, 1}}, inf}, {-inf, {{0, 1}, {1, -1}}, 3}}, TvnSolver::OPTIMAL, 4},
      // a small transportation problem with equality demands
      {"transport", SENSE_MINIMIZE,
       {{0, inf, 4}, {0, inf, 6}, {0, inf, 9}, {0, inf, 5}, {0, inf, 3}, {0, inf, 8}},
       {{-inf, {{0, 1}, {1, 1}, {2, 1}}, 30},
        {-inf, {{3, 1}, {4, 1}, {5, 1}}, 40},
        {20, {{0, 1}, {3, 1}}, 20},
        {25, {{1, 1}, {4, 1}}, 25},
        {15, {{2, 1}, {5, 1}}, 15}},
       TvnSolver::OPTIMAL, 80 + 75 + 120 + 0},
      // unbounded: max x + y, x - y <= 1
      {"unbounded", SENSE_MAXIMIZE, {{0, inf, 1}, {0, inf, 1}},
       {{-inf, {{0, 1}, {1, -1}}, 1}}, TvnSolver::UNBOUNDED, 0},
      // unbounded along a free column: min x - y, y free, x + y >= 1, x <= 4
      {"unbounded_free", SENSE_MINIMIZE, {{0, 4, 1}, {-inf, inf, -1}},
       {{1, {{0, 1}, {1, 1}}, inf}}, TvnSolver::UNBOUNDED, 0},
      // infeasible rows: x + y <= 1 and x + y >= 3
      {"infeasible_rows", SENSE_MINIMIZE, {{0, inf, 1}, {0, inf, 1}},
       {{-inf, {{0, 1}, {1, 1}}, 1}, {3, {{0, 1}, {1, 1}}, inf}}, TvnSolver::INFEASIBLE, 0},
      // infeasible by the bounds: x >= 2, y >= 0, x + y <= 1
      {"infeasible_bounds", SENSE_MAXIMIZE, {{2, 5, 1}, {0, 1, 1}},
       {{-inf, {{0, 1}, {1, 1}}, 1}}, TvnSolver::INFEASIBLE, 0},
      // no rows: min x - y on the box [1, 3] x [0, 4]
      {"no_rows", SENSE_MINIMIZE, {{1, 3, 1}, {0, 4, -1}}, {}, TvnSolver::OPTIMAL, -3},
      // no columns: two empty rows whose sides admit activity 0
      {"no_columns", SENSE_MAXIMIZE, {}, {{0, {}, 1}, {-inf, {}, 2}}, TvnSolver::OPTIMAL, 0},
   };
   return cases;
}

struct TableParam
{
   SolveSetup setup;
   const LpCase* lp;
};

std::vector<TableParam> tableParams()
{
   std::vector<TableParam> params;
   for(const LpCase& lp : lpCases())
      for(const SolveSetup& setup : solvetest::allSetups())
         params.push_back({setup, &lp});
   return params;
}

class SolveTable : public ::testing::TestWithParam<TableParam>
{
};

TEST_P(SolveTable, ResultCertifiedByTheFetchedVectors)
{
   const TableParam& param = GetParam();
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, *param.lp);
   SolverRig rig(param.setup);
   rig.solver.loadProblem(lp);

   const SolveResult r = solvetest::solveAndFetch(rig.solver);
   ASSERT_EQ(r.status, param.lp->expected) << "status " << r.status;
   ASSERT_EQ(rig.solver.solverStatus(), param.lp->expected);

   const double tol = 1e-7;
   switch(param.lp->expected)
   {
   case TvnSolver::OPTIMAL:
      EXPECT_TRUE(solvetest::satisfiesOptimality(lp, r, tol, &param.lp->optimum));
      EXPECT_EQ(rig.solver.basisStatus, TvnBasis::OPTIMAL);
      break;
   case TvnSolver::UNBOUNDED:
      EXPECT_TRUE(solvetest::provesUnbounded(lp, r.ray, tol));
      break;
   case TvnSolver::INFEASIBLE:
      EXPECT_TRUE(solvetest::provesInfeasible(lp, r.farkas, tol));
      break;
   default:
      FAIL() << "unexpected expectation";
   }
}

INSTANTIATE_TEST_SUITE_P(SmallLps, SolveTable, ::testing::ValuesIn(tableParams()),
                         [](const ::testing::TestParamInfo<TableParam>& info) {
                            return std::string(info.param.lp->name) + "_"
                                   + solvetest::setupName(info.param.setup);
                         });

// ---------------------------------------------------------------------------
// Limits, per setup
// ---------------------------------------------------------------------------

class SolveLimits : public ::testing::TestWithParam<SolveSetup>
{
protected:
   /// The LP of the named case, loaded into a new rig.
   std::unique_ptr<SolverRig> rigWith(const char* caseName, TvnLPBase<double>& lp)
   {
      for(const LpCase& c : lpCases())
         if(std::string(c.name) == caseName)
            solvetest::buildLp(lp, c);
      auto rig = std::make_unique<SolverRig>(GetParam());
      rig->solver.loadProblem(lp);
      return rig;
   }
};

TEST_P(SolveLimits, IterationLimitZeroStopsBeforeTheFirstStep)
{
   TvnLPBase<double> lp;
   auto rig = rigWith("covering_min", lp);
   rig->solver.setIterationLimit(0);
   EXPECT_EQ(rig->solver.solve(), TvnSolver::ABORT_ITER);
   EXPECT_EQ(rig->solver.iterationCount(), 0);
}

TEST_P(SolveLimits, IterationLimitStopsAfterThatManyExchanges)
{
   TvnLPBase<double> lp;
   auto rig = rigWith("transport", lp);
   rig->solver.setIterationLimit(2);
   EXPECT_EQ(rig->solver.solve(), TvnSolver::ABORT_ITER);
   EXPECT_EQ(rig->solver.iterationCount(), 2);
}

TEST_P(SolveLimits, TimeLimitZeroStopsAtTheFirstTest)
{
   TvnLPBase<double> lp;
   auto rig = rigWith("covering_min", lp);
   rig->solver.setTimeLimit(0.0);
   EXPECT_EQ(rig->solver.solve(), TvnSolver::ABORT_TIME);
   EXPECT_EQ(rig->solver.iterationCount(), 0);
}

TEST_P(SolveLimits, NegativeLimitsMeanNone)
{
   TvnLPBase<double> lp;
   auto rig = rigWith("transport", lp);
   rig->solver.setTimeLimit(-1.0);
   rig->solver.setIterationLimit(-7);
   EXPECT_EQ(rig->solver.timeLimit(), infinity);
   EXPECT_EQ(rig->solver.iterationLimit(), -1);
   const SolveResult r = solvetest::solveAndFetch(rig->solver);
   ASSERT_EQ(r.status, TvnSolver::OPTIMAL);
   const double optimum = 275;
   EXPECT_TRUE(solvetest::satisfiesOptimality(lp, r, 1e-7, &optimum));
}

// The objective limit ends the dual flavour (ENTER with ROW, LEAVE with
// COLUMN) once its value, a bound on the optimum, passes the limit; the
// primal flavour ignores it.
TEST_P(SolveLimits, ObjectiveLimitStopsOnlyTheDualFlavour)
{
   const SolveSetup setup = GetParam();
   if(solvetest::isDualFlavour(setup))
   {
      // min with a dual feasible slack basis: values rise from 0 to 9.
      TvnLPBase<double> lp;
      auto rig = rigWith("covering_min", lp);
      rig->solver.setObjectiveLimit(5.0);
      EXPECT_EQ(rig->solver.solve(), TvnSolver::ABORT_VALUE);
      EXPECT_GE(rig->solver.value(), 5.0 - 1e-9);

      TvnLPBase<double> lp2;
      auto rig2 = rigWith("covering_min", lp2);
      rig2->solver.setObjectiveLimit(20.0);
      EXPECT_EQ(rig2->solver.solve(), TvnSolver::OPTIMAL);
      EXPECT_NEAR(rig2->solver.value(), 9.0, 1e-9);
   }
   else
   {
      // max with a primal feasible slack basis: values rise from 0 to 36.
      TvnLPBase<double> lp;
      auto rig = rigWith("textbook_max", lp);
      rig->solver.setObjectiveLimit(10.0);
      EXPECT_EQ(rig->solver.solve(), TvnSolver::OPTIMAL);
      EXPECT_NEAR(rig->solver.value(), 36.0, 1e-9);
   }
}

// A second solve starts from the optimal basis of the first: no exchange.
TEST_P(SolveLimits, ResolveOfAnOptimalBasisTakesNoStep)
{
   TvnLPBase<double> lp;
   auto rig = rigWith("transport", lp);
   ASSERT_EQ(rig->solver.solve(), TvnSolver::OPTIMAL);
   ASSERT_EQ(rig->solver.solve(), TvnSolver::OPTIMAL);
   EXPECT_EQ(rig->solver.iterationCount(), 0);
   EXPECT_NEAR(rig->solver.value(), 275.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(AllSetups, SolveLimits, ::testing::ValuesIn(solvetest::allSetups()),
                         [](const ::testing::TestParamInfo<SolveSetup>& info) {
                            return solvetest::setupName(info.param);
                         });

} // namespace
} // namespace tarven
