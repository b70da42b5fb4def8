// The partial multiple pricer (partitions, pool refresh, free room, wanted
// candidates, the dense scans of the leaving algorithm and of full pricing)
// and the automatic pricer (forwarding, the switch to steepest edge at its
// iteration count and back at a new solve, copies); both in full solves of
// small LPs and Netlib files.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/simplex/pricer_solve_support.h"
#include "tests/simplex/strategy_test_support.h"

namespace tarven
{
namespace
{

using namespace testing_support;
using pricertest::Kind;

constexpr double inf = infinity;

/// `rows` rows x + y <= 1 style (each column in one or two rows) and `cols`
/// columns with bounds [0, inf) and objective `objective` (user's sense,
/// minimizing), loaded into `s` with an LU solver and initialized on the
/// slack basis. With objective 0 no vector is violated there.
void prepareSolver(TvnSolver& s, int rows, int cols, double objective = 0.0)
{
   solvetest::LpCase c{"pool", SENSE_MINIMIZE, {}, {}, TvnSolver::OPTIMAL, 0};
   for(int j = 0; j < cols; ++j)
      c.columns.push_back({0.0, inf, objective * (j % 3 == 0 ? 2.0 : 1.0)});
   for(int i = 0; i < rows; ++i)
   {
      solvetest::RowData row{-inf, {}, 1.0};
      for(int j = 0; j < cols; ++j)
         if(j % rows == i || (j + 1) % rows == i)
            row.entries.push_back({j, 1.0});
      c.rows.push_back(row);
   }
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, c);
   loadWithLU(s, lp);
   s.initialize();
}

int countOf(const TvnParMultPR& p, const VectorId& id)
{
   int n = 0;
   for(int i = 0; i < p.usedCandidates; ++i)
      n += p.candidates[i].id.info == id.info && p.candidates[i].id.index == id.index ? 1 : 0;
   return n;
}

// ---------------------------------------------------------------------------
// Partial multiple pricer
// ---------------------------------------------------------------------------

TEST(ParMultAttach, PartitionsFollowTheDimensionsAndThePoolIsSized)
{
   struct Case
   {
      int rows;
      int cols;
      int partitions;
   };
   for(const Case& c : {Case{10, 20, 2}, Case{8, 8, 1}, Case{17, 0, 2}, Case{40, 62, 7}})
   {
      TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
      prepareSolver(s, c.rows, c.cols);
      TvnParMultPR pricer;
      EXPECT_EQ(pricer.partitionCount, 0);
      pricer.attachSolver(&s);
      EXPECT_EQ(pricer.partitionCount, c.partitions) << c.rows << " rows, " << c.cols << " cols";
      EXPECT_EQ(pricer.candidates.size(), 170);
      EXPECT_EQ(pricer.candidates.capacity(), 204);
   }
}

TEST(ParMultPhases, EnteringSwitchesToPartialPricingAndLeavingBack)
{
   TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
   prepareSolver(s, 10, 20);
   TvnParMultPR pricer;
   pricer.attachSolver(&s);
   pricer.usedCandidates = 5;
   pricer.currentPartition = 1;
   pricer.changeAlgorithmType(TvnSolver::ENTER);
   EXPECT_EQ(s.pricingMode, TvnSolver::PRICE_PARTIAL);
   EXPECT_EQ(pricer.usedCandidates, 0);
   EXPECT_EQ(pricer.currentPartition, 0);
   EXPECT_EQ(pricer.wantedCandidates, 8);

   pricer.usedCandidates = 5;
   pricer.currentPartition = 1;
   pricer.changeAlgorithmType(TvnSolver::LEAVE);
   EXPECT_EQ(s.pricingMode, TvnSolver::PRICE_ALL);
   EXPECT_EQ(pricer.usedCandidates, 5); // leaving phases do not use the pool
   EXPECT_EQ(pricer.currentPartition, 0);
   EXPECT_EQ(pricer.wantedCandidates, 8);
}

/// A solver of 10 rows and 20 columns (two partitions) in the entering
/// algorithm with a partial multiple pricer that started its phase; no
/// vector is violated, the covector tests are set by each test.
struct PoolFixture
{
   TvnSolver solver;
   TvnParMultPR pricer;

   explicit PoolFixture(TvnSolver::Representation rep = TvnSolver::COLUMN)
      : solver(TvnSolver::ENTER, rep)
   {
      prepareSolver(solver, 10, 20);
      pricer.attachSolver(&solver);
      pricer.changeAlgorithmType(TvnSolver::ENTER);
      pricer.setTolerance(1e-6);
      solver.theCoTest.clear();
   }

   void pool(const VectorId& id, double value)
   {
      pricer.candidates[pricer.usedCandidates].id = id;
      pricer.candidates[pricer.usedCandidates].value = value;
      ++pricer.usedCandidates;
   }
};

TEST(ParMultEntering, NothingViolatedPricesEveryPartitionOnceAndReturnsNone)
{
   for(int start : {0, 1})
   {
      PoolFixture f(TvnSolver::ROW);
      f.pricer.currentPartition = start;
      f.solver.theCoTest[3] = -1e-6; // exactly -t: not violated
      EXPECT_FALSE(f.pricer.pickEntering().isValid());
      EXPECT_EQ(f.pricer.currentPartition, start);
      EXPECT_EQ(f.pricer.usedCandidates, 0);
      EXPECT_EQ(f.pricer.wantedCandidates, 8);
   }
}

TEST(ParMultEntering, RefreshEmptiesAPoolOfSatisfiedEntriesBeforePricing)
{
   PoolFixture f;
   for(int k = 0; k < 5; ++k)
      f.pool(f.solver.covectorIdAt(k), -3.0); // stale values; the tests are 0 now
   f.pool(f.solver.vectorIdAt(7), -2.0);       // its recomputed test is 0
   f.solver.theCoTest[8] = -0.5;              // in partition 1

   expectId(f.pricer.pickEntering(), f.solver.covectorIdAt(8), "the only violation");
   EXPECT_EQ(f.pricer.usedCandidates, 1);
   EXPECT_EQ(f.pricer.currentPartition, 0); // one candidate: both partitions priced
   EXPECT_EQ(f.pricer.wantedCandidates, 2);
}

TEST(ParMultEntering, AFullPoolDropsItsLeastViolatedEntriesToKeepRoom)
{
   PoolFixture f;
   for(int k = 0; k < 10; ++k)
      f.solver.theCoTest[k] = -(10.0 - k); // covector 9 is the least violated
   for(int i = 0; i < 160; ++i)
      f.pool(f.solver.covectorIdAt(i % 10), 0.0);
   ASSERT_EQ(countOf(f.pricer, f.solver.covectorIdAt(9)), 16);

   // 170 - 160 = 10 free places: 7 entries of covector 9 go. Then partition
   // 1 (covectors 8, 6, 4, 2, 0) adds 5, enough to stop.
   expectId(f.pricer.pickEntering(), f.solver.covectorIdAt(0), "the most violated");
   EXPECT_EQ(countOf(f.pricer, f.solver.covectorIdAt(9)), 9);
   EXPECT_EQ(f.pricer.usedCandidates, 158);
   EXPECT_EQ(f.pricer.currentPartition, 1);
   EXPECT_EQ(f.pricer.wantedCandidates, 17);
}

TEST(ParMultEntering, WantedCandidatesFollowThePoolAndPicksStayPooledWhileViolated)
{
   PoolFixture f;
   for(int k = 0; k < 5; ++k)
      f.solver.theCoTest[k] = -(k + 1.0);
   // Partition 1 yields covectors 4, 2, 0: three are fewer than eight, so
   // partition 0 (covectors 3, 1) follows and pricing is back at its start.
   expectId(f.pricer.pickEntering(), f.solver.covectorIdAt(4), "most violated of five");
   EXPECT_EQ(f.pricer.usedCandidates, 5);
   EXPECT_EQ(f.pricer.currentPartition, 0);
   EXPECT_EQ(f.pricer.wantedCandidates, 6);

   // The returned covector stays pooled until the refresh finds it satisfied.
   EXPECT_EQ(countOf(f.pricer, f.solver.covectorIdAt(4)), 1);
   f.solver.theCoTest[4] = 0.0;
   expectId(f.pricer.pickEntering(), f.solver.covectorIdAt(3), "next most violated");
   EXPECT_EQ(countOf(f.pricer, f.solver.covectorIdAt(4)), 0);

   // A pick from 40 candidates wants the most: 17.
   PoolFixture g;
   for(int k = 0; k < 5; ++k)
      g.solver.theCoTest[k] = -(k + 1.0);
   for(int i = 0; i < 37; ++i)
      g.pool(g.solver.covectorIdAt(i % 5), 0.0);
   g.pricer.pickEntering(); // partition 1 adds covectors 4, 2, 0
   EXPECT_EQ(g.pricer.usedCandidates, 40);
   EXPECT_EQ(g.pricer.wantedCandidates, 17);
}

TEST(ParMultEntering, VectorCandidatesGetFreshPricingAndTestValues)
{
   {
      // 3 rows and 6 columns: one partition, so every pick prices all. The
      // columns with negative costs are the violated vectors.
      TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
      prepareSolver(s, 3, 6, -1.0);
      TvnParMultPR pricer;
      pricer.attachSolver(&s);
      pricer.changeAlgorithmType(TvnSolver::ENTER);
      pricer.setTolerance(1e-6);
      ASSERT_EQ(pricer.partitionCount, 1);

      // The solver's own full rebuild gives the values to compare with.
      DenseVector<double> test(s.theTest);
      DenseVector<double> coTest(s.theCoTest);
      s.theTest.clear(); // stale: the pricer computes what it reads
      const VectorId id = pricer.pickEntering();
      ASSERT_TRUE(id.isValid());

      // In pool order (vectors, then covectors, each from the top number
      // down) the first of the smallest values.
      double best = -1e-6;
      VectorId expected;
      for(int i = s.vectorCount() - 1; i >= 0; --i)
      {
         EXPECT_DOUBLE_EQ(s.theTest[i], test[i]) << "vector " << i;
         if(test[i] < best)
         {
            best = test[i];
            expected = s.vectorIdAt(i);
         }
      }
      for(int i = s.covectorCount() - 1; i >= 0; --i)
         if(coTest[i] < best)
         {
            best = coTest[i];
            expected = s.covectorIdAt(i);
         }
      ASSERT_LT(best, -1e-6);
      expectId(id, expected, "the first most violated in pool order");
      EXPECT_TRUE(id.isColId());
   }
}

TEST(ParMultEntering, FullPricingScanBeforeTheFirstEnteringPhase)
{
   struct Case
   {
      const char* what;
      std::vector<std::pair<int, double>> coTest;
      std::vector<std::pair<int, double>> test;
      bool covector;
      int expected; // -1: none
   };
   const std::vector<Case> cases = {
      {"equal values keep the covector", {{2, -4.0}}, {{5, -4.0}}, true, 2},
      {"a strictly smaller vector wins", {{2, -4.0}}, {{5, -4.5}}, false, 5},
      {"within a side the higher number", {{1, -3.0}, {7, -3.0}}, {}, true, 7},
      {"vectors alone, higher number", {}, {{3, -2.0}, {11, -2.0}}, false, 11},
      {"exactly -t is not violated", {{0, -1e-6}}, {{0, -1e-7}}, false, -1},
   };
   for(const Case& c : cases)
   {
      TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
      prepareSolver(s, 10, 20);
      TvnParMultPR pricer;
      pricer.attachSolver(&s);
      pricer.setTolerance(1e-6);
      ASSERT_EQ(s.pricingMode, TvnSolver::PRICE_ALL);
      s.theCoTest.clear();
      s.theTest.clear();
      for(const auto& e : c.coTest)
         s.theCoTest[e.first] = e.second;
      for(const auto& e : c.test)
         s.theTest[e.first] = e.second;
      const VectorId id = pricer.pickEntering();
      if(c.expected < 0)
      {
         EXPECT_FALSE(id.isValid()) << c.what;
         continue;
      }
      expectId(id, c.covector ? s.covectorIdAt(c.expected) : s.vectorIdAt(c.expected), c.what);
   }
}

TEST(ParMultLeaving, DenseScanKeepsTheHigherOfEqualPositionsAndIgnoresLists)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   prepareSolver(s, 10, 20);
   TvnParMultPR pricer;
   pricer.attachSolver(&s);
   pricer.changeAlgorithmType(TvnSolver::LEAVE);
   pricer.setTolerance(1e-6);
   s.leaveListPricing = true; // with an empty list: not read
   s.coTestViolations.clear();
   s.theCoTest.clear();
   s.theCoTest[2] = -5.0;
   s.theCoTest[6] = -5.0;
   s.theCoTest[4] = -1.0;
   EXPECT_EQ(pricer.pickLeaving(), 6);
   s.theCoTest[2] = -5.5;
   EXPECT_EQ(pricer.pickLeaving(), 2);
   s.theCoTest.clear();
   s.theCoTest[1] = -1e-6;
   EXPECT_EQ(pricer.pickLeaving(), -1);
}

TEST(ParMultCopies, PoolAndCountersAreCopied)
{
   PoolFixture f;
   f.pool(f.solver.covectorIdAt(3), -2.0);
   f.pool(f.solver.vectorIdAt(1), -1.0);
   f.pricer.currentPartition = 1;
   std::unique_ptr<TvnPricer> copy(f.pricer.duplicate());
   auto* p = dynamic_cast<TvnParMultPR*>(copy.get());
   ASSERT_NE(p, nullptr);
   EXPECT_STREQ(p->strategyName(), "ParMult");
   EXPECT_EQ(p->attachedSolver(), &f.solver);
   EXPECT_EQ(p->tolerance(), 1e-6);
   EXPECT_EQ(p->partitionCount, 2);
   EXPECT_EQ(p->usedCandidates, 2);
   EXPECT_EQ(p->wantedCandidates, 8);
   EXPECT_EQ(p->currentPartition, 1);
   EXPECT_EQ(p->candidates.size(), 170);
   EXPECT_EQ(p->candidates[1].value, -1.0);
   EXPECT_EQ(p->candidates[0].id.index, f.solver.covectorIdAt(3).index);

   TvnParMultPR assigned;
   assigned = f.pricer;
   EXPECT_EQ(assigned.usedCandidates, 2);
   EXPECT_EQ(assigned.candidates[0].value, -2.0);
}

// ---------------------------------------------------------------------------
// Automatic pricer
// ---------------------------------------------------------------------------

TEST(AutoPricer, ConstructedWithDevexActiveAndForwardsSettings)
{
   TvnAutoPR pricer;
   EXPECT_STREQ(pricer.strategyName(), "Auto");
   EXPECT_EQ(pricer.activePricer, &pricer.devex);
   EXPECT_EQ(pricer.steepFromIteration, 10000);
   EXPECT_STREQ(pricer.steep.strategyName(), "Steep");
   EXPECT_EQ(pricer.steep.weightStart, SIMPLE_WEIGHTS);
   EXPECT_EQ(pricer.attachedSolver(), nullptr);

   TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
   prepareSolver(s, 4, 6);
   pricer.attachSolver(&s);
   EXPECT_EQ(pricer.attachedSolver(), &s);
   EXPECT_EQ(pricer.devex.attachedSolver(), &s);
   EXPECT_EQ(pricer.steep.attachedSolver(), &s);
   // The active pricer started a phase of the solver's algorithm.
   ASSERT_EQ(pricer.devex.weights.dim(), s.vectorCount());
   EXPECT_EQ(pricer.devex.weights[0], 2.0);
   EXPECT_EQ(pricer.steep.coWeights.dim(), 0);

   pricer.setTolerance(1e-5);
   EXPECT_EQ(pricer.tolerance(), 1e-5);
   EXPECT_EQ(pricer.devex.tolerance(), 1e-5);
   EXPECT_EQ(pricer.steep.tolerance(), 1e-5);

   pricer.detachSolver();
   EXPECT_EQ(pricer.attachedSolver(), nullptr);
   EXPECT_EQ(pricer.devex.attachedSolver(), nullptr);
   EXPECT_EQ(pricer.steep.attachedSolver(), nullptr);
}

TEST(AutoPricer, SwitchesToSteepestEdgeAtItsIterationAndBackAtANewSolve)
{
   for(auto type : {TvnSolver::ENTER, TvnSolver::LEAVE})
   {
      TvnSolver s(type, TvnSolver::COLUMN);
      prepareSolver(s, 4, 6);
      TvnAutoPR pricer;
      pricer.attachSolver(&s);
      pricer.setTolerance(1e-6);
      const auto pick = [&]() {
         if(type == TvnSolver::ENTER)
            pricer.pickEntering();
         else
            pricer.pickLeaving();
         s.resetStepDeltas();
      };

      s.exchangeCount = 9999;
      {
         pricertest::LevelCapture capture(LEVEL_NORMAL, 3);
         pick();
         EXPECT_EQ(pricer.activePricer, &pricer.devex);
         EXPECT_EQ(capture.text(), "");
      }
      s.exchangeCount = 10000;
      {
         pricertest::LevelCapture capture(LEVEL_NORMAL, 3);
         pick();
         EXPECT_EQ(pricer.activePricer, &pricer.steep);
         EXPECT_EQ(capture.text(), " --- active pricer: Steep\n");
      }
      // The steepest-edge pricer started its phase before its first pick.
      ASSERT_EQ(pricer.steep.coWeights.dim(), s.covectorCount());
      EXPECT_EQ(pricer.steep.coWeights[0], type == TvnSolver::ENTER ? 2.0 : 1.0);
      EXPECT_EQ(pricer.steep.preferenceType, static_cast<int>(type));

      s.exchangeCount = 12000;
      pick();
      EXPECT_EQ(pricer.activePricer, &pricer.steep);

      // A new solve counts from 0 again.
      s.exchangeCount = 0;
      {
         pricertest::LevelCapture capture(LEVEL_NORMAL, 2);
         pick();
         EXPECT_EQ(pricer.activePricer, &pricer.devex);
         EXPECT_EQ(capture.text(), ""); // below normal verbosity nothing is written
      }
   }
}

TEST(AutoPricer, CopiesAimAtTheirOwnInnerPricerOfTheActiveKind)
{
   TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
   prepareSolver(s, 4, 6);
   TvnAutoPR pricer;
   pricer.attachSolver(&s);
   pricer.steepFromIteration = 7;
   pricer.activePricer = &pricer.steep;

   std::unique_ptr<TvnPricer> copy(pricer.duplicate());
   auto* a = dynamic_cast<TvnAutoPR*>(copy.get());
   ASSERT_NE(a, nullptr);
   EXPECT_EQ(a->activePricer, &a->steep);
   EXPECT_EQ(a->steepFromIteration, 7);
   EXPECT_EQ(a->attachedSolver(), &s);
   EXPECT_EQ(a->devex.attachedSolver(), &s);

   TvnAutoPR assigned;
   assigned = pricer;
   EXPECT_EQ(assigned.activePricer, &assigned.steep);
   pricer.activePricer = &pricer.devex;
   assigned = pricer;
   EXPECT_EQ(assigned.activePricer, &assigned.devex);
}

// A switch in the middle of a solve: the solve still ends optimal, the
// switch is reported, and the next solve starts with Devex again.
class AutoSwitchSolve : public ::testing::TestWithParam<TvnSolver::AlgorithmType>
{
};

TEST_P(AutoSwitchSolve, OptimalAcrossTheSwitch)
{
   for(const char* file : {"afiro", "sc50a", "adlittle"})
   {
      auto* pricer = new TvnAutoPR();
      pricer->steepFromIteration = 5;
      pricertest::Rig rig({GetParam(), TvnSolver::COLUMN, Kind::AUTO,
                           solvetest::TesterKind::FAST},
                          pricer);
      std::string text;
      {
         pricertest::LevelCapture capture(LEVEL_NORMAL, 3);
         pricertest::expectNetlibOptimal(file, rig);
         text = capture.text();
      }
      EXPECT_GT(rig.solver.iterationCount(), 5) << file;
      EXPECT_NE(text.find(" --- active pricer: Steep\n"), std::string::npos) << file;
      EXPECT_EQ(pricer->activePricer, &pricer->steep) << file;

      EXPECT_EQ(rig.solver.solve(), TvnSolver::OPTIMAL) << file;
      EXPECT_EQ(pricer->activePricer, &pricer->devex) << file;
   }
}

INSTANTIATE_TEST_SUITE_P(BothAlgorithms, AutoSwitchSolve,
                         ::testing::Values(TvnSolver::ENTER, TvnSolver::LEAVE));

// ---------------------------------------------------------------------------
// Full solves
// ---------------------------------------------------------------------------

class ParMultAutoSmallSolves : public ::testing::TestWithParam<pricertest::SmallSolveParam>
{
};

TEST_P(ParMultAutoSmallSolves, ResultCertifiedByTheFetchedVectors)
{
   pricertest::expectSmallSolve(GetParam());
}

INSTANTIATE_TEST_SUITE_P(SmallLps, ParMultAutoSmallSolves,
                         ::testing::ValuesIn(pricertest::smallSolveParams({Kind::PARMULT, Kind::AUTO})),
                         pricertest::smallSolveName);

class ParMultAutoNetlib : public ::testing::TestWithParam<pricertest::NetlibParam>
{
};

TEST_P(ParMultAutoNetlib, OptimalAtTheReferenceValue)
{
   pricertest::Rig rig(GetParam().setup);
   pricertest::expectNetlibOptimal(GetParam().file, rig);
}

INSTANTIATE_TEST_SUITE_P(Files, ParMultAutoNetlib, ::testing::ValuesIn(pricertest::netlibParams({Kind::PARMULT, Kind::AUTO})),
                         pricertest::netlibName);

} // namespace
} // namespace tarven
