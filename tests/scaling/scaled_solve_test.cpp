// Scaled LPs solved by the solver class: small LPs in disguise (rows and
// columns of well-known LPs multiplied by large and small factors) are
// scaled by each scaler, the scaled copy is solved, and the four back
// conversions must turn its optimal vectors into ones that satisfy the
// optimality conditions of the unscaled LP, computed from that LP alone. A
// primal ray and a Farkas proof of the scaled LP, converted like primal
// values and like dual values, must prove the unscaled LP unbounded or
// infeasible.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "scaling/equili_sc.h"
#include "scaling/geomet_sc.h"
#include "tests/scaling/scaling_test_support.h"
#include "tests/simplex/solve_test_support.h"

namespace tarven
{
namespace
{

using solvetest::LpCase;
using solvetest::SolveResult;
using solvetest::SolverRig;
using solvetest::SolveSetup;

constexpr double inf = infinity;

const std::vector<LpCase>& lpCases()
{
   static const std::vector<LpCase> cases = {
      // max 3x + 5y: x <= 4, 2y <= 12, 3x + 2y <= 18 with x = 1e3 X, y = Y / 100
      // and the rows times 1e-4, 1e5, 1: optimum 36 at X = 2e-3, Y = 600.
      {"textbook_max", SENSE_MAXIMIZE, {{0, inf, 3e3}, {0, inf, 0.05}},
       {{-inf, {{0, 0.1}}, 4e-4}, {-inf, {{1, 2e3}}, 1.2e6}, {-inf, {{0, 3e3}, {1, 0.02}}, 18}},
       TvnSolver::OPTIMAL, 36},
      // min -x - y: 1 <= x + 2y <= 4, x - y = 1 with x = 1e4 X, y = 1e-3 Y and
      // the rows times 1e-2 and 1e3: optimum -3 at X = 2e-4, Y = 1e3.
      {"ranged_equality", SENSE_MINIMIZE, {{0, inf, -1e4}, {0, inf, -1e-3}},
       {{1e-2, {{0, 1e2}, {1, 2e-5}}, 4e-2}, {1e3, {{0, 1e7}, {1, -1.0}}, 1e3}},
       TvnSolver::OPTIMAL, -3},
      // max 2x + 3y + z, x + y + z <= 4, boxes [0,1], [0,2], [0,5] with
      // x = 1e-3 X, y = 1e2 Y and the row times 1e3, and a row that never
      // binds (1e-4 X + 10 Z <= 1e3): optimum 9 at (1e3, 0.02, 1).
      {"boxed_binding", SENSE_MAXIMIZE, {{0, 1e3, 2e-3}, {0, 0.02, 300}, {0, 5, 1}},
       {{-inf, {{0, 1.0}, {1, 1e5}, {2, 1e3}}, 4e3}, {-inf, {{0, 1e-4}, {2, 10.0}}, 1e3}},
       TvnSolver::OPTIMAL, 9},
      // min 2x + 3y: x + y >= 4, x + 3y >= 6 with x = 1e5 X, the first row
      // times 1e-3, and a free column w = 1e3 y: optimum 9 at (3e-5, 1, 1e3).
      {"covering_free", SENSE_MINIMIZE, {{0, inf, 2e5}, {0, inf, 3}, {-inf, inf, 0}},
       {{4e-3, {{0, 1e2}, {1, 1e-3}}, inf}, {6, {{0, 1e5}, {1, 3}}, inf},
        {0, {{2, 1.0}, {1, -1e3}}, 0}},
       TvnSolver::OPTIMAL, 9},
      // min -1e3 x - y: 1e-2 x - 1e2 y <= 1, 1e3 x + 1e-2 y >= -5: unbounded
      // along (1e4, 1).
      {"unbounded", SENSE_MINIMIZE, {{0, inf, -1e3}, {0, inf, -1}},
       {{-inf, {{0, 1e-2}, {1, -1e2}}, 1}, {-5, {{0, 1e3}, {1, 1e-2}}, inf}},
       TvnSolver::UNBOUNDED, 0},
      // 1e3 x + 1e-2 y <= 1e3 and x + 1e-5 y >= 3 with x, y >= 0: infeasible.
      {"infeasible", SENSE_MINIMIZE, {{0, inf, 1}, {0, inf, 1}},
       {{-inf, {{0, 1e3}, {1, 1e-2}}, 1e3}, {3, {{0, 1.0}, {1, 1e-5}}, inf}},
       TvnSolver::INFEASIBLE, 0},
   };
   return cases;
}

enum class ScalerKind
{
   UNI_EQUILIBRIUM,
   BI_EQUILIBRIUM,
   GEOMETRIC,
   ITERATED_GEOMETRIC
};

/// The four scalers as the driver builds them.
std::unique_ptr<TvnScaler> makeScaler(ScalerKind kind)
{
   switch(kind)
   {
   case ScalerKind::UNI_EQUILIBRIUM:
      return std::unique_ptr<TvnScaler>(new TvnEquiliSC(false));
   case ScalerKind::BI_EQUILIBRIUM:
      return std::unique_ptr<TvnScaler>(new TvnEquiliSC(true));
   case ScalerKind::GEOMETRIC:
      return std::unique_ptr<TvnScaler>(new TvnGeometSC(1, 0.85, 1000));
   case ScalerKind::ITERATED_GEOMETRIC:
      break;
   }
   return std::unique_ptr<TvnScaler>(new TvnGeometSC(8, 0.85, 1000));
}

const char* scalerKindName(ScalerKind kind)
{
   switch(kind)
   {
   case ScalerKind::UNI_EQUILIBRIUM:
      return "Uni";
   case ScalerKind::BI_EQUILIBRIUM:
      return "Bi";
   case ScalerKind::GEOMETRIC:
      return "Geometric";
   case ScalerKind::ITERATED_GEOMETRIC:
      break;
   }
   return "IteratedGeometric";
}

struct ScaledSolveCase
{
   LpCase lp;
   ScalerKind scaler;
   SolveSetup setup;
};

std::vector<ScaledSolveCase> scaledSolveCases()
{
   const std::vector<SolveSetup> setups = {
      {TvnSolver::ENTER, TvnSolver::COLUMN, solvetest::PricerKind::DEVEX, solvetest::TesterKind::FAST},
      {TvnSolver::LEAVE, TvnSolver::COLUMN, solvetest::PricerKind::DEVEX, solvetest::TesterKind::FAST},
      {TvnSolver::ENTER, TvnSolver::ROW, solvetest::PricerKind::DANTZIG,
       solvetest::TesterKind::TEXTBOOK},
      {TvnSolver::LEAVE, TvnSolver::ROW, solvetest::PricerKind::DEVEX, solvetest::TesterKind::FAST},
   };
   std::vector<ScaledSolveCase> cases;
   for(const LpCase& lp : lpCases())
      for(ScalerKind kind : {ScalerKind::UNI_EQUILIBRIUM, ScalerKind::BI_EQUILIBRIUM,
                             ScalerKind::GEOMETRIC, ScalerKind::ITERATED_GEOMETRIC})
         for(const SolveSetup& setup : setups)
            cases.push_back({lp, kind, setup});
   return cases;
}

class ScaledSolve : public ::testing::TestWithParam<ScaledSolveCase>
{
protected:
   int savedVerbosity = 0;
   void SetUp() override
   {
      savedVerbosity = verbosity;
      setGlobalVerbosity(0);
   }
   void TearDown() override
   {
      setGlobalVerbosity(savedVerbosity);
   }
};

TEST_P(ScaledSolve, BackConversionsGiveAnAnswerOfTheUnscaledLp)
{
   const ScaledSolveCase& c = GetParam();
   TvnLPBase<double> original;
   solvetest::buildLp(original, c.lp);
   TvnLPBase<double> scaled(original);
   std::unique_ptr<TvnScaler> scaler = makeScaler(c.scaler);
   scaler->scaleProblem(scaled);
   ASSERT_TRUE(scaletest::scaledConsistently(original, scaled, *scaler));
   // Every case is scaled badly enough for every scaler to act.
   ASSERT_FALSE(scaletest::identicalLps(original, scaled));

   SolverRig rig(c.setup);
   rig.solver.loadProblem(scaled);
   SolveResult r = solvetest::solveAndFetch(rig.solver);
   ASSERT_EQ(r.status, c.lp.expected);

   scaler->primalToOriginal(r.x);
   scaler->slacksToOriginal(r.s);
   scaler->dualsToOriginal(r.y);
   scaler->reducedCostsToOriginal(r.d);
   scaler->primalToOriginal(r.ray);
   scaler->dualsToOriginal(r.farkas);

   const double tol = 1e-6;
   switch(c.lp.expected)
   {
   case TvnSolver::OPTIMAL:
      EXPECT_TRUE(solvetest::satisfiesOptimality(original, r, tol, &c.lp.optimum));
      break;
   case TvnSolver::UNBOUNDED:
      EXPECT_TRUE(solvetest::provesUnbounded(original, r.ray, tol));
      break;
   case TvnSolver::INFEASIBLE:
      EXPECT_TRUE(solvetest::provesInfeasible(original, r.farkas, tol));
      break;
   default:
      FAIL() << "unexpected status in the table";
   }
}

INSTANTIATE_TEST_SUITE_P(Table, ScaledSolve, ::testing::ValuesIn(scaledSolveCases()),
                         [](const ::testing::TestParamInfo<ScaledSolveCase>& info) {
                            return std::string(info.param.lp.name) + "_"
                                   + scalerKindName(info.param.scaler) + "_"
                                   + solvetest::setupName(info.param.setup);
                         });

} // namespace
} // namespace tarven
