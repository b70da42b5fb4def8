// Cycles of steps that only a limit would end. A step that finds nothing to
// exchange refactorizes instead of claiming when two or more updates have
// passed since the last factorization; when it fails so again on a basis on
// which it failed before, the exchanges between went round. Exchanges that
// take each other back at one position go nowhere either. Either way the
// step ends the solve ABORT_CYCLING. Each test fails on code that goes on
// without end.

#include <gtest/gtest.h>

#include <vector>

#include "lu/slufactor.h"
#include "simplex/pricer.h"
#include "simplex/ratiotester.h"
#include "simplex/ratiotesters/default_rt.h"
#include "simplex/solver.h"
#include "tests/simplex/solve_test_support.h"

namespace tarven
{
namespace
{

using solvetest::buildLp;
using solvetest::LpCase;

constexpr double INF = 1e100;

/// Picks the basis positions of its script in turn, over and over; never an
/// entering id.
class ScriptedPricer : public TvnPricer
{
public:
   std::vector<int> script;
   std::size_t next = 0;

   explicit ScriptedPricer(std::vector<int> positions)
      : TvnPricer("scripted"), script(std::move(positions))
   {
   }
   int pickLeaving() override
   {
      const int p = script[next];
      next = (next + 1) % script.size();
      return p;
   }
   VectorId pickEntering() override
   {
      return VectorId();
   }
   TvnPricer* duplicate() const override
   {
      return new ScriptedPricer(*this);
   }
};

/// The leaving steps of a cycle: at `swapPosition` the column of the pair
/// (x0, x1) that is not basic enters with a zero (degenerate) step; at
/// `failPosition` nothing enters and the step is left as it is (no refusal).
class CycleTester : public TvnRatioTester
{
public:
   int swapPosition;
   int failPosition;

   CycleTester(int swap, int fail)
      : TvnRatioTester("cycle", 1e-9), swapPosition(swap), failPosition(fail)
   {
   }
   int pickLeaving(double& /*val*/, double /*enterTest*/) override
   {
      return -1;
   }
   VectorId pickEntering(double& val, int leavePosition) override
   {
      if(leavePosition != swapPosition)
         return VectorId();
      val = 0.0;
      const VectorId x0 = solver->columnId(0);
      for(int p = 0; p < solver->basisIds.size(); ++p)
         if(solver->basisIds[p] == x0)
            return solver->columnId(1);
      return x0;
   }
   TvnRatioTester* duplicate() const override
   {
      return new CycleTester(*this);
   }
};

/// min 0 over x0, x1 in [0, 5] with x0 + x1 <= 10, x0 + 2 x1 <= 20 and
/// x0 - x1 >= -30; the slack basis is dual feasible.
LpCase cycleLp()
{
   return {"cycle",
           SENSE_MINIMIZE,
           {{0.0, 5.0, 0.0}, {0.0, 5.0, 0.0}},
           {{-INF, {{0, 1.0}, {1, 1.0}}, 10.0},
            {-INF, {{0, 1.0}, {1, 2.0}}, 20.0},
            {-30.0, {{0, 1.0}, {1, -1.0}}, INF}},
           TvnSolver::UNKNOWN,
           0.0};
}

struct RepeatCase
{
   const char* name;
   std::vector<int> script; ///< positions picked in turn (rows 0..2 start at 0..2)
};

class LeaveRepeats : public ::testing::TestWithParam<RepeatCase>
{
};

// The dual simplex swaps x0 and x1 at position 0 with zero steps, and at
// position 2 nothing enters. Without a watch both scripts run until a limit
// (the stall test sees a constant value only after 10000 exchanges, and
// switching algorithms does not end the swaps). With it the solve ends
// ABORT_CYCLING soon:
// - position 2 failing after every two swaps fails on the same basis again
//   and again (the tenth repeat ends it, some twenty exchanges in);
// - swaps alone take each other back (the hundredth in a row ends it).
TEST_P(LeaveRepeats, ACycleOfStepsEndsTheSolve)
{
   const RepeatCase& c = GetParam();
   TvnLPBase<double> lp;
   buildLp(lp, cycleLp());
   SLUFactor lu;
   ScriptedPricer pricer(c.script);
   CycleTester tester(0, 2);
   TvnSolver solver(TvnSolver::LEAVE, TvnSolver::COLUMN, 0);
   solver.loadProblem(lp);
   solver.loadLinearSolver(&lu, false);
   solver.loadPricer(&pricer, false);
   solver.loadRatioTester(&tester, false);
   solver.setIterationLimit(50000);

   EXPECT_EQ(solver.solve(), TvnSolver::ABORT_CYCLING);
   EXPECT_LE(solver.iterationCount(), StepCycleWatch::reversalLimit + 10);
}

INSTANTIATE_TEST_SUITE_P(
   Scripts, LeaveRepeats,
   ::testing::Values(RepeatCase{"FailureAfterEveryTwoSwaps", {0, 0, 2}},
                     RepeatCase{"SwapsOnly", {0}}),
   [](const ::testing::TestParamInfo<RepeatCase>& info) { return std::string(info.param.name); });

/// max x0 + x1, x0 - x1 <= 1, x >= 0: unbounded along (1, 1); with x0 in
/// the basis nothing blocks x1.
LpCase unboundedLp()
{
   return {"unbounded",
           SENSE_MAXIMIZE,
           {{0.0, INF, 1.0}, {0.0, INF, 1.0}},
           {{-INF, {{0, 1.0}, {1, -1.0}}, 1.0}},
           TvnSolver::UNKNOWN,
           0.0};
}

// The entering step's counterpart: x1 finds nothing that blocks it, on the
// same basis each time, with two updates since the factorization (set here,
// as after two exchanges that came back to this basis). The first failure
// and its first nine repeats refactorize; the tenth repeat ends the solve:
// stored status ABORT_CYCLING, which terminate() reports. A claim right
// after a factorization is still made.
TEST(EnterRepeats, TheSameFailureAfterEachRefactorizationEndsTheSolve)
{
   TvnLPBase<double> lp;
   buildLp(lp, unboundedLp());
   SLUFactor lu;
   ScriptedPricer pricer({-1});
   TvnDefaultRT tester;
   TvnSolver solver(TvnSolver::ENTER, TvnSolver::COLUMN, 0);
   solver.loadProblem(lp);
   solver.loadLinearSolver(&lu, false);
   solver.loadPricer(&pricer, false);
   solver.loadRatioTester(&tester, false);
   solver.initialize();
   VectorId x0 = solver.columnId(0);
   ASSERT_TRUE(solver.enter(x0));
   solver.resetStepDeltas();
   solver.storedStatus = TvnSolver::RUNNING;

   VectorId x1 = solver.columnId(1);
   for(int failure = 0; failure <= StepCycleWatch::repeatLimit; ++failure)
   {
      solver.updateCount = 2;
      ASSERT_TRUE(solver.enter(x1));
      solver.resetStepDeltas();
      EXPECT_NE(solver.basisStatus, TvnBasis::UNBOUNDED);
      if(failure < StepCycleWatch::repeatLimit)
      {
         EXPECT_EQ(solver.storedStatus, TvnSolver::RUNNING) << "failure " << failure;
         EXPECT_EQ(solver.updateCount, 0) << "failure " << failure;
         EXPECT_FALSE(solver.terminate());
      }
   }
   EXPECT_EQ(solver.storedStatus, TvnSolver::ABORT_CYCLING);
   EXPECT_TRUE(solver.terminate());
   EXPECT_EQ(solver.storedStatus, TvnSolver::ABORT_CYCLING);

   // Right after a factorization the step claims, and the claim starts the
   // watch afresh.
   solver.storedStatus = TvnSolver::RUNNING;
   solver.factorizeBasis();
   EXPECT_FALSE(solver.enter(x1));
   EXPECT_EQ(solver.basisStatus, TvnBasis::UNBOUNDED);
   EXPECT_EQ(solver.cycleWatch.repeats, 0);
}

} // namespace
} // namespace tarven
