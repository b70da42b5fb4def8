// The steepest-edge pricers: start weights and the exact weights along whole
// solves against squared norms computed from a dense inverse of the basis
// matrix; the update column and extra solve each selection leaves; scores,
// preference multipliers, refinement, the weight floors; representation and
// dimension changes; copies; and full solves of small LPs and Netlib files.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "simplex/ratiotesters/bound_flipping_rt.h"
#include "tests/simplex/pricer_solve_support.h"
#include "tests/simplex/strategy_test_support.h"

namespace tarven
{
namespace
{

using namespace testing_support;
using pricertest::Kind;
using pricertest::Matrix;

constexpr int ROWS = 4;
constexpr int COLS = 6;

/// A rig of the Dantzig pricer on afiro, stopped after `iterations`
/// exchanges so that its basis holds structural vectors.
std::unique_ptr<solvetest::SolverRig> partlySolvedAfiro(TvnSolver::Representation rep,
                                                        int iterations)
{
   auto rig = std::make_unique<solvetest::SolverRig>(solvetest::SolveSetup{
      TvnSolver::LEAVE, rep, solvetest::PricerKind::DANTZIG, solvetest::TesterKind::TEXTBOOK});
   TvnLPBase<double> lp;
   EXPECT_TRUE(lp.loadFromFile(TARVEN_SHARED_DIR "/netlib/afiro.mps.gz"));
   rig->solver.loadProblem(lp);
   rig->solver.setIterationLimit(iterations);
   EXPECT_EQ(rig->solver.solve(), TvnSolver::ABORT_ITER);
   if(!rig->solver.vectorsInitialized)
      rig->solver.initialize();
   return rig;
}

bool isVectorKind(const TvnSolver& s, const VectorId& id)
{
   return id.info * static_cast<int>(s.representation) > 0;
}

int structuralPositions(const TvnSolver& s)
{
   int n = 0;
   for(int p = 0; p < s.covectorCount(); ++p)
      n += isVectorKind(s, s.basisIds[p]) ? 1 : 0;
   return n;
}

double relativeError(double got, double expected)
{
   return std::fabs(got - expected) / std::fmax(1.0, std::fabs(expected));
}

// ---------------------------------------------------------------------------
// Start weights
// ---------------------------------------------------------------------------

struct StartCase
{
   SteepWeightStart start;
   TvnSolver::AlgorithmType type;
};

class SteepStartWeights : public ::testing::TestWithParam<TvnSolver::Representation>
{
};

// The start weights of every kind and phase on a basis with structural
// vectors: simple ones are constants, computed ones the exact squared edge
// lengths (rows of B^-1 when leaving; 1 + |a_j|^2, the length on the slack
// basis, when entering), announced at normal verbosity.
TEST_P(SteepStartWeights, MatchTheirDefinition)
{
   const std::vector<StartCase> cases = {
      {SIMPLE_WEIGHTS, TvnSolver::ENTER},
      {SIMPLE_WEIGHTS, TvnSolver::LEAVE},
      {COMPUTED_WEIGHTS, TvnSolver::ENTER},
      {COMPUTED_WEIGHTS, TvnSolver::LEAVE},
   };
   auto rig = partlySolvedAfiro(GetParam(), 6);
   TvnSolver& s = rig->solver;
   ASSERT_GT(structuralPositions(s), 0);
   const Matrix inverse = pricertest::denseBasisInverse(s);

   for(const StartCase& c : cases)
   {
      const std::string what = std::string(c.start == SIMPLE_WEIGHTS ? "simple " : "computed ")
                               + (c.type == TvnSolver::ENTER ? "enter" : "leave");
      TvnSteepPR pricer("Steep", c.start);
      pricer.attachSolver(&s);
      pricertest::LevelCapture capture(LEVEL_NORMAL, 3);
      pricer.changeAlgorithmType(c.type);
      const bool announced =
         capture.text().find(" --- initializing steepest edge multipliers\n") != std::string::npos;
      EXPECT_EQ(announced, c.start == COMPUTED_WEIGHTS) << what;

      ASSERT_EQ(pricer.coWeights.dim(), s.covectorCount()) << what;
      for(int i = 0; i < s.covectorCount(); ++i)
      {
         double expected = 1.0;
         if(c.type == TvnSolver::ENTER && c.start == SIMPLE_WEIGHTS)
            expected = 2.0;
         if(c.type == TvnSolver::LEAVE && c.start == COMPUTED_WEIGHTS)
            expected = pricertest::squaredLength(inverse[i]);
         EXPECT_LE(relativeError(pricer.coWeights[i], expected), 1e-9) << what << " position " << i;
      }
      if(c.type == TvnSolver::ENTER)
      {
         ASSERT_EQ(pricer.weights.dim(), s.vectorCount()) << what;
         for(int j = 0; j < s.vectorCount(); ++j)
         {
            const double expected =
               c.start == SIMPLE_WEIGHTS
                  ? 1.0
                  : 1.0 + pricertest::squaredLength(pricertest::denseVector(s, j));
            EXPECT_LE(relativeError(pricer.weights[j], expected), 1e-12) << what << " vector " << j;
         }
      }
   }
}

INSTANTIATE_TEST_SUITE_P(BothRepresentations, SteepStartWeights,
                         ::testing::Values(TvnSolver::COLUMN, TvnSolver::ROW));

// ---------------------------------------------------------------------------
// The update column and the registered extra solve
// ---------------------------------------------------------------------------

class SteepSelectionSolves : public ::testing::TestWithParam<TvnSolver::Representation>
{
};

// Leaving: rho = row r of B^-1 lands in the delta of CoPvec, a copy in
// workVector, and B workResult = workVector is registered for the step.
TEST_P(SteepSelectionSolves, LeavingLeavesRowOfTheInverseAndRegistersItsSolve)
{
   auto rig = partlySolvedAfiro(GetParam(), 6);
   TvnSolver& s = rig->solver;
   const Matrix inverse = pricertest::denseBasisInverse(s);
   TvnSteepExPR pricer;
   pricer.attachSolver(&s);
   pricer.changeAlgorithmType(TvnSolver::LEAVE);
   pricer.setTolerance(1e-6);

   // Pick a position that holds a structural vector, so that its row of the
   // inverse is not a unit row.
   int r = -1;
   for(int p = s.covectorCount() - 1; p >= 0 && r < 0; --p)
      if(isVectorKind(s, s.basisIds[p]))
         r = p;
   ASSERT_GE(r, 0);
   s.resetStepDeltas();
   s.theCoTest.clear();
   s.leaveListPricing = false;
   s.hypersparseLeave = false;
   s.theCoTest[r] = -1.0;

   ASSERT_EQ(pricer.pickLeaving(), r);
   const SemiSparseVector<double>& rho = s.CoPvec->delta;
   for(int k = 0; k < s.covectorCount(); ++k)
   {
      EXPECT_NEAR(rho[k], inverse[r][k], 1e-9) << "entry " << k;
      EXPECT_EQ(pricer.workVector[k], rho[k]) << "entry " << k;
   }
   EXPECT_EQ(s.extraSolveResult1, &pricer.workResult);
   EXPECT_EQ(s.extraSolveRhs1, &pricer.workVector);
   EXPECT_EQ(s.extraCoSolveResult1, nullptr);
   s.resetStepDeltas();
}

// Entering: alpha = B^-1 a_q in the delta of Fvec, gamma = 1 + |alpha|^2,
// and workResult^T B = alpha^T registered for the step's transposed solve.
TEST_P(SteepSelectionSolves, EnteringLeavesSolvedColumnAndRegistersItsSolve)
{
   auto rig = partlySolvedAfiro(GetParam(), 6);
   TvnSolver& s = rig->solver;
   const Matrix inverse = pricertest::denseBasisInverse(s);
   TvnSteepPR pricer("Steep", SIMPLE_WEIGHTS);
   pricer.attachSolver(&s);
   pricer.changeAlgorithmType(TvnSolver::ENTER);
   pricer.setTolerance(1e-6);

   int q = -1;
   for(int j = 0; j < s.vectorCount() && q < 0; ++j)
      if(!s.isBasicId(s.vectorIdAt(j)) && s.vectorSet->vector(j).size() >= 2)
         q = j;
   ASSERT_GE(q, 0);
   s.resetStepDeltas();
   s.theCoTest.clear();
   s.theTest.clear();
   s.coTestListPricing = false;
   s.testListPricing = false;
   s.hypersparseEnter = false;
   s.theTest[q] = -1.0;

   const VectorId id = pricer.pickEntering();
   ASSERT_TRUE(id.isValid());
   EXPECT_EQ(id.info, s.vectorIdAt(q).info);
   EXPECT_EQ(id.index, s.vectorIdAt(q).index);
   const std::vector<double> alpha = pricertest::times(inverse, pricertest::denseVector(s, q));
   for(int k = 0; k < s.covectorCount(); ++k)
   {
      EXPECT_NEAR(s.Fvec->delta[k], alpha[k], 1e-9) << "entry " << k;
      EXPECT_EQ(pricer.workVector[k], s.Fvec->delta[k]) << "entry " << k;
   }
   EXPECT_NEAR(pricer.enteringWeight, 1.0 + pricertest::squaredLength(alpha), 1e-9);
   EXPECT_EQ(s.extraCoSolveResult1, &pricer.workResult);
   EXPECT_EQ(s.extraCoSolveRhs1, &pricer.workVector);
   EXPECT_EQ(s.extraSolveResult1, nullptr);

   // A detached pricer leaves no registration behind.
   pricer.detachSolver();
   EXPECT_EQ(s.extraCoSolveResult1, nullptr);
   EXPECT_EQ(s.extraCoSolveRhs1, nullptr);
   s.resetStepDeltas();
}

INSTANTIATE_TEST_SUITE_P(BothRepresentations, SteepSelectionSolves,
                         ::testing::Values(TvnSolver::COLUMN, TvnSolver::ROW));

// ---------------------------------------------------------------------------
// Exact weights along whole solves
// ---------------------------------------------------------------------------

/// A steepest-edge pricer that, after every phase start and every weight
/// update, compares its weights with the squared edge lengths of the current
/// basis computed densely:
///   leaving:  coWeights[i] = |row i of B^-1|^2,
///   entering: weights[j] = 1 + |B^-1 a_j|^2 for nonbasic vectors j.
/// Entries the floors or the overflow replacement touched, and in the
/// entering algorithm entries that ever were basic (their recurrence starts
/// from the weight they had when they entered), are no longer exact and are
/// left out.
class CheckedSteepPR : public TvnSteepPR
{
public:
   int checked = 0;
   double worst = 0.0;
   std::vector<char> inexact;

   explicit CheckedSteepPR(SteepWeightStart start) : TvnSteepPR("Checked", start) {}

   void changeAlgorithmType(TvnSolver::AlgorithmType type) override
   {
      TvnSteepPR::changeAlgorithmType(type);
      bool slackBasis = true;
      for(int p = 0; p < solver->covectorCount(); ++p)
         slackBasis = slackBasis && !isVectorKind(*solver, solver->basisIds[p]);
      if(type == TvnSolver::LEAVE)
         inexact.assign(solver->covectorCount(), weightStart == SIMPLE_WEIGHTS && !slackBasis);
      else
         inexact.assign(solver->vectorCount(), weightStart == SIMPLE_WEIGHTS || !slackBasis);
      check(type);
   }

   void updateAfterLeave(int position, VectorId& leftId) override
   {
      TvnSteepPR::updateAfterLeave(position, leftId);
      if(position < 0 || !leftId.isValid())
         return;
      const double lower = 1.0 / solver->iterationCount() + 0.1;
      for(int i = 0; i < coWeights.dim(); ++i)
         if(coWeights[i] == lower || coWeights[i] == 1.0 / tolerance())
            inexact[i] = 1;
      inexact[position] = 0; // g = |rho|^2 / alpha_r^2 is computed afresh
      check(TvnSolver::LEAVE);
   }

   void updateAfterEnter(VectorId& enteredId, int position) override
   {
      TvnSteepPR::updateAfterEnter(enteredId, position);
      if(position < 0)
         return;
      const double lower = 1.0 / solver->iterationCount() + 2.0;
      for(int j = 0; j < weights.dim(); ++j)
         if(weights[j] == lower || weights[j] == 1.0 / solver->epsilon()
            || solver->isBasicId(solver->vectorIdAt(j)))
            inexact[j] = 1;
      check(TvnSolver::ENTER);
   }

private:
   void check(TvnSolver::AlgorithmType type)
   {
      const Matrix inverse = pricertest::denseBasisInverse(*solver);
      if(type == TvnSolver::LEAVE)
      {
         for(int i = 0; i < coWeights.dim(); ++i)
         {
            if(inexact[i])
               continue;
            record(coWeights[i], pricertest::squaredLength(inverse[i]));
         }
         return;
      }
      for(int j = 0; j < weights.dim(); ++j)
      {
         if(inexact[j] || solver->isBasicId(solver->vectorIdAt(j)))
            continue;
         const std::vector<double> column =
            pricertest::times(inverse, pricertest::denseVector(*solver, j));
         record(weights[j], 1.0 + pricertest::squaredLength(column));
      }
   }

   void record(double got, double expected)
   {
      ++checked;
      worst = std::max(worst, relativeError(got, expected));
   }
};

struct ExactCase
{
   const char* file;
   TvnSolver::AlgorithmType algorithm;
   TvnSolver::Representation representation;
   SteepWeightStart start;
   bool boundFlips = false; ///< the bound-flipping ratio test registers solves too
};

class SteepExactWeights : public ::testing::TestWithParam<ExactCase>
{
};

TEST_P(SteepExactWeights, FollowTheBasisInverseThroughTheSolve)
{
   const ExactCase& c = GetParam();
   const pricertest::Setup setup{c.algorithm, c.representation, Kind::STEEP_EX,
                                 solvetest::TesterKind::TEXTBOOK};
   auto* pricer = new CheckedSteepPR(c.start);
   pricertest::Rig rig(setup, pricer,
                       c.boundFlips ? new TvnBoundFlippingRT() : static_cast<TvnRatioTester*>(nullptr));
   pricertest::expectNetlibOptimal(c.file, rig);
   if(c.boundFlips)
   {
      EXPECT_GT(rig.solver.totalFlips, 0);
   }
   RecordProperty("compared_weights", pricer->checked);
   std::ostringstream worst;
   worst << std::scientific << pricer->worst;
   RecordProperty("worst_relative_error", worst.str());
   EXPECT_GT(pricer->checked, 0);
   EXPECT_LE(pricer->worst, 1e-6) << "over " << pricer->checked << " compared weights";
}

/// CheckedSteepPR whose every second leaving pick takes back its extra
/// solve, as when the solver retries a position set aside as unstable
/// without a pick: the update must then solve tau itself.
class UnsolvedTauSteepPR : public CheckedSteepPR
{
public:
   int picks = 0;
   explicit UnsolvedTauSteepPR(SteepWeightStart start) : CheckedSteepPR(start) {}

   int pickLeaving() override
   {
      const int r = CheckedSteepPR::pickLeaving();
      if(r >= 0 && ++picks % 2 == 0)
      {
         solver->extraSolveResult1 = nullptr;
         solver->extraSolveRhs1 = nullptr;
         tauPosition = -1;
         workResult.clear();
      }
      return r;
   }
};

TEST(SteepExactWeights, StepsWithoutTheirTauSolveItFromTheNewBasis)
{
   for(const TvnSolver::Representation representation : {TvnSolver::COLUMN, TvnSolver::ROW})
   {
      const pricertest::Setup setup{TvnSolver::LEAVE, representation, Kind::STEEP_EX,
                                    solvetest::TesterKind::TEXTBOOK};
      auto* pricer = new UnsolvedTauSteepPR(COMPUTED_WEIGHTS);
      pricertest::Rig rig(setup, pricer, nullptr);
      pricertest::expectNetlibOptimal("afiro", rig);
      EXPECT_GT(pricer->picks, 4) << "checked " << pricer->checked << " iterations " << rig.solver.iterationCount();
      EXPECT_GT(pricer->checked, 0);
      EXPECT_LE(pricer->worst, 1e-6) << "over " << pricer->checked << " compared weights";
   }
}

INSTANTIATE_TEST_SUITE_P(
   Files, SteepExactWeights,
   ::testing::Values(ExactCase{"afiro", TvnSolver::LEAVE, TvnSolver::COLUMN, COMPUTED_WEIGHTS},
                     ExactCase{"afiro", TvnSolver::LEAVE, TvnSolver::ROW, COMPUTED_WEIGHTS},
                     ExactCase{"afiro", TvnSolver::LEAVE, TvnSolver::COLUMN, SIMPLE_WEIGHTS},
                     ExactCase{"afiro", TvnSolver::ENTER, TvnSolver::COLUMN, COMPUTED_WEIGHTS},
                     ExactCase{"afiro", TvnSolver::ENTER, TvnSolver::ROW, COMPUTED_WEIGHTS},
                     ExactCase{"sc50a", TvnSolver::LEAVE, TvnSolver::COLUMN, COMPUTED_WEIGHTS},
                     ExactCase{"sc50a", TvnSolver::ENTER, TvnSolver::COLUMN, COMPUTED_WEIGHTS},
                     ExactCase{"fit1d", TvnSolver::LEAVE, TvnSolver::COLUMN, COMPUTED_WEIGHTS, true},
                     ExactCase{"fit1d", TvnSolver::ENTER, TvnSolver::COLUMN, COMPUTED_WEIGHTS, true}),
   [](const ::testing::TestParamInfo<ExactCase>& info) {
      const ExactCase& c = info.param;
      return std::string(c.file) + (c.algorithm == TvnSolver::ENTER ? "_ENTER" : "_LEAVE")
             + (c.representation == TvnSolver::COLUMN ? "_COLUMN" : "_ROW")
             + (c.start == SIMPLE_WEIGHTS ? "_simple" : "_computed")
             + (c.boundFlips ? "_flips" : "");
   });

// ---------------------------------------------------------------------------
// Scores and their order
// ---------------------------------------------------------------------------

void setValues(DenseVector<double>& v, const std::vector<double>& values)
{
   ASSERT_EQ(v.dim(), static_cast<int>(values.size()));
   for(int i = 0; i < v.dim(); ++i)
      v[i] = values[i];
}

/// A hand-set solver with an attached pricer that started a phase of `type`.
struct HandSet
{
   TvnSolver solver;
   TvnSteepPR pricer;

   HandSet(TvnSolver::AlgorithmType type, TvnSolver::Representation rep,
           SteepWeightStart start = SIMPLE_WEIGHTS)
      : solver(type, rep), pricer("Steep", start)
   {
      prepareHandSetSolver(solver, ROWS, COLS);
      pricer.attachSolver(&solver);
      pricer.changeAlgorithmType(type);
      pricer.setTolerance(1e-6);
      // Some set-ups compute solves into the deltas; the tests set them.
      solver.Fvec->delta.clear();
      solver.CoPvec->delta.clear();
      solver.Pvec->delta.clear();
   }
};

struct LeaveScoreCase
{
   const char* what;
   std::vector<double> coTest;
   std::vector<double> coWeights;
   double tolerance;
   int expected;
};

// Leaving score v^2 / max(w, t): a weight below the tolerance divides by the
// tolerance instead.
TEST(SteepLeaving, ScoreDividesByTheWeightButAtLeastTheTolerance)
{
   const std::vector<LeaveScoreCase> cases = {
      {"tiny weight capped by t = 0.01: 1 / 0.01 beats 2.25 / 1", {-1.0, 0.0, -1.5, 0.0},
       {1e-9, 1.0, 1.0, 1.0}, 1e-2, 0},
      {"t = 1 caps harder: 1 / 1 loses to 2.25 / 1", {-1.0, 0.0, -1.5, 0.0},
       {1e-9, 1.0, 1.0, 1.0}, 1.0, 2},
      {"heavy weight loses: 16 / 100 against 1 / 1", {-4.0, -1.0, 0.0, 0.0},
       {100.0, 1.0, 1.0, 1.0}, 1e-6, 1},
      {"nothing violated, -t itself is not", {-1e-6, 0.0, 3.0, -1e-7}, {1.0, 1.0, 1.0, 1.0},
       1e-6, -1},
   };
   for(const LeaveScoreCase& c : cases)
   {
      HandSet h(TvnSolver::LEAVE, TvnSolver::COLUMN);
      h.pricer.setTolerance(c.tolerance);
      h.pricer.refined = true; // no refinement step here
      setValues(h.solver.theCoTest, c.coTest);
      setValues(h.pricer.coWeights, c.coWeights);
      EXPECT_EQ(h.pricer.pickLeaving(), c.expected) << c.what;
      h.solver.resetStepDeltas();
   }
}

class SteepTies : public ::testing::TestWithParam<TvnSolver::Representation>
{
};

// Equal scores are ordered by the preference multipliers: entering, lower
// vector numbers and higher covector numbers first; leaving, by the
// multiplier of the variable at each position (lower covector numbers first,
// so on the slack basis lower positions), whatever the scan order.
TEST_P(SteepTies, PreferencesOrderEqualScores)
{
   {
      HandSet h(TvnSolver::ENTER, GetParam());
      h.solver.theTest[1] = -2.0;
      h.solver.theTest[h.solver.vectorCount() - 1] = -2.0;
      const VectorId id = h.pricer.pickEntering();
      EXPECT_EQ(id.info, h.solver.vectorIdAt(1).info);
      EXPECT_EQ(id.index, h.solver.vectorIdAt(1).index);
      h.solver.resetStepDeltas();
   }
   {
      HandSet h(TvnSolver::ENTER, GetParam());
      const int last = h.solver.covectorCount() - 1;
      h.solver.theCoTest[0] = -2.0;
      h.solver.theCoTest[last] = -2.0;
      const VectorId id = h.pricer.pickEntering();
      EXPECT_EQ(id.info, h.solver.covectorIdAt(last).info);
      EXPECT_EQ(id.index, h.solver.covectorIdAt(last).index);
      h.solver.resetStepDeltas();
   }
   {
      HandSet h(TvnSolver::LEAVE, GetParam());
      const int last = h.solver.covectorCount() - 1;
      h.solver.theCoTest[0] = -2.0;
      h.solver.theCoTest[last] = -2.0;
      const int lower = numberOf(h.solver, h.solver.basisIds[0]).second
                              < numberOf(h.solver, h.solver.basisIds[last]).second
                           ? 0
                           : last;
      EXPECT_EQ(h.pricer.pickLeaving(), lower);
      h.solver.resetStepDeltas();
   }
   // Every multiplier stays within 1e-8 of 1.
   HandSet h(TvnSolver::ENTER, GetParam());
   for(int i = 0; i < h.pricer.preferences.size(); ++i)
      EXPECT_NEAR(h.pricer.preferences[i], 1.0, 1e-8);
   for(int i = 0; i < h.pricer.coPreferences.size(); ++i)
      EXPECT_NEAR(h.pricer.coPreferences[i], 1.0, 1e-8);
}

INSTANTIATE_TEST_SUITE_P(BothRepresentations, SteepTies,
                         ::testing::Values(TvnSolver::COLUMN, TvnSolver::ROW));

// The covector candidate wins unless the best vector scores more than 1.25
// times as much (simple start: covector weights 2, vector weights 1).
TEST(SteepEntering, CovectorWinsAboveFourFifthsOfTheVectorScore)
{
   struct Case
   {
      double coScore;
      double score;
      bool covectorWins;
   };
   for(const Case& c : {Case{9.0, 10.0, true}, Case{7.0, 10.0, false}, Case{1.0, 0.0, true}})
   {
      HandSet h(TvnSolver::ENTER, TvnSolver::COLUMN);
      h.solver.theCoTest[2] = -std::sqrt(2.0 * c.coScore);
      if(c.score > 0.0)
         h.solver.theTest[3] = -std::sqrt(c.score);
      const VectorId id = h.pricer.pickEntering();
      const VectorId expected =
         c.covectorWins ? h.solver.covectorIdAt(2) : h.solver.vectorIdAt(3);
      EXPECT_EQ(id.info, expected.info) << c.coScore << " against " << c.score;
      EXPECT_EQ(id.index, expected.index) << c.coScore << " against " << c.score;
      h.solver.resetStepDeltas();
   }
}

// One refinement step per phase, with half the tolerance and its message at
// full verbosity; a later empty selection of the phase returns nothing.
TEST(SteepRefinement, OncePerPhaseInBothAlgorithms)
{
   {
      HandSet h(TvnSolver::LEAVE, TvnSolver::COLUMN);
      h.solver.theCoTest[1] = -0.7e-6; // between -t and -t/2
      FullMessageCapture capture;
      EXPECT_EQ(h.pricer.pickLeaving(), 1);
      EXPECT_NE(capture.text().find("WSTEEP03 trying refinement step..\n"), std::string::npos);
      h.solver.resetStepDeltas();
      EXPECT_EQ(h.pricer.pickLeaving(), -1);
      // A new phase allows a new refinement.
      h.pricer.changeAlgorithmType(TvnSolver::LEAVE);
      EXPECT_EQ(h.pricer.pickLeaving(), 1);
      h.solver.resetStepDeltas();
   }
   {
      HandSet h(TvnSolver::ENTER, TvnSolver::ROW);
      h.solver.theTest[2] = -0.7e-6;
      FullMessageCapture capture;
      const VectorId id = h.pricer.pickEntering();
      EXPECT_EQ(id.index, h.solver.vectorIdAt(2).index);
      EXPECT_NE(capture.text().find("WSTEEP05 trying refinement step..\n"), std::string::npos);
      EXPECT_TRUE(h.pricer.refined);
      h.solver.resetStepDeltas();
      h.solver.theTest[2] = 0.0;
      EXPECT_FALSE(h.pricer.pickEntering().isValid());
   }
}

// After a refinement, list pricing is ignored until the next phase: an
// unlisted violation is found by the dense scan.
TEST(SteepRefinement, EnteringScansDenselyAfterRefinement)
{
   HandSet h(TvnSolver::ENTER, TvnSolver::COLUMN);
   h.solver.testListPricing = true;
   h.solver.coTestListPricing = true;
   h.pricer.refined = true;
   h.solver.theTest[5] = -3.0; // not listed
   const VectorId id = h.pricer.pickEntering();
   EXPECT_EQ(id.index, h.solver.vectorIdAt(5).index);
   h.solver.resetStepDeltas();
}

// Short lists work with the steepest-edge scores: a rebuild over three
// listed violations keeps the two best, the best is returned; in the
// leaving algorithm a stale listed position stays in the violation list.
TEST(SteepShortList, RebuildKeepsTheBestAndLeavesStaleLeavingEntriesListed)
{
   HandSet h(TvnSolver::LEAVE, TvnSolver::COLUMN);
   h.solver.leaveListPricing = true;
   h.solver.hypersparseLeave = true;
   h.pricer.changeAlgorithmType(TvnSolver::LEAVE);
   h.solver.Fvec->delta.clear();
   h.solver.CoPvec->delta.clear();
   setValues(h.solver.theCoTest, {-1.0, -3.0, 0.5, -2.0});
   setValues(h.pricer.coWeights, {1.0, 4.0, 1.0, 1.0}); // scores 1, 2.25, -, 4
   listViolations(h.solver.coTestViolations, h.solver.coTestViolationFlags, {0, 1, 2, 3});

   EXPECT_EQ(h.pricer.pickLeaving(), 3);
   std::vector<int> shortList = listed(h.pricer.coTestShortList);
   std::sort(shortList.begin(), shortList.end());
   EXPECT_EQ(shortList, std::vector<int>({1, 3}));
   EXPECT_EQ(h.solver.coTestViolationFlags[3], 2);
   EXPECT_EQ(h.solver.coTestViolationFlags[1], 2);
   EXPECT_EQ(h.solver.coTestViolationFlags[0], 1);
   EXPECT_EQ(h.solver.coTestViolations.size(), 4); // position 2 stays listed
   h.solver.resetStepDeltas();
}

// ---------------------------------------------------------------------------
// Weight updates: the recurrences with their floors and overflow values
// ---------------------------------------------------------------------------

void setDelta(SemiSparseVector<double>& delta, const std::vector<std::pair<int, double>>& entries)
{
   delta.clear();
   for(const auto& e : entries)
      delta.setEntry(e.first, e.second);
}

TEST(SteepUpdates, LeavingRecurrenceWithFloorAndOverflow)
{
   HandSet h(TvnSolver::LEAVE, TvnSolver::COLUMN);
   TvnSolver& s = h.solver;
   TvnSteepPR& p = h.pricer;
   s.exchangeCount = 10; // floor 1/10 + 0.1 = 0.2
   p.setTolerance(1e-3);
   setValues(p.coWeights, {3.0, 1.0, 5.0, 1e101});
   const int r = 1;
   const double ar = 2.0;
   // alpha at positions 0, 1 (the pivot), 2, 3; rho with |rho|^2 = 8.
   setDelta(s.Fvec->delta, {{0, 1.0}, {1, ar}, {2, 4.0}, {3, 1.0}});
   setDelta(s.CoPvec->delta, {{0, 2.0}, {3, 2.0}});
   setValues(p.workResult, {0.5, 0.0, 11.0, 0.0});
   p.tauPosition = r; // as the pick of r registers it
   const double g = 8.0 / (ar * ar); // 2

   VectorId left = s.covectorIdAt(3);
   p.updateAfterLeave(r, left);
   EXPECT_DOUBLE_EQ(p.coWeights[0], 3.0 + (1.0 * g - (2.0 / ar) * 0.5) * 1.0); // 4.5
   EXPECT_DOUBLE_EQ(p.coWeights[1], g);
   EXPECT_DOUBLE_EQ(p.coWeights[2], 0.2); // 5 + (8 - 11) 4 = -7 is floored
   EXPECT_DOUBLE_EQ(p.coWeights[3], 1.0 / 1e-3); // overflow
   // The position records the multiplier of the variable that left.
   EXPECT_EQ(p.positionPreferences[r], p.coPreferences[3]);

   // An invalid id changes nothing.
   const std::vector<double> before = entriesOf(p.coWeights);
   p.tauPosition = r;
   VectorId none;
   p.updateAfterLeave(r, none);
   EXPECT_EQ(entriesOf(p.coWeights), before);
   s.resetStepDeltas();
}

TEST(SteepUpdates, EnteringRecurrenceWithFloorAndOverflow)
{
   HandSet h(TvnSolver::ENTER, TvnSolver::COLUMN);
   TvnSolver& s = h.solver;
   TvnSteepPR& p = h.pricer;
   s.exchangeCount = 10; // floor 2 + 1/10 = 2.1
   const int r = 2;
   const double ar = 0.5; // c = 2
   setDelta(s.Fvec->delta, {{0, 1.0}, {r, ar}});
   p.enteringWeight = 3.0;
   setValues(p.workResult, {1.0, -1.0, 0.25, 2.0});
   setValues(p.coWeights, {10.0, 2.0, 1e101, 4.0});
   for(int j = 0; j < p.weights.dim(); ++j)
      p.weights[j] = 5.0;
   // covector deltas at 0 (e = 2: 10 + 2 (6 - 2) = 18) and 1 (e = 0.1:
   // 2 + 0.1 (0.3 + 2) = 2.23) and 2 (overflow), 3 (e = 1: 4 + (3 - 4) = 3)
   setDelta(s.CoPvec->delta, {{0, 1.0}, {1, 0.05}, {2, 0.1}, {3, 0.5}});
   // vector deltas at 0 and 4
   setDelta(s.Pvec->delta, {{0, 1.0}, {4, 0.01}});

   const std::vector<double> dense0 = pricertest::denseVector(s, 0);
   const std::vector<double> dense4 = pricertest::denseVector(s, 4);
   double d0 = 0.0, d4 = 0.0;
   for(int k = 0; k < s.covectorCount(); ++k)
   {
      d0 += dense0[k] * p.workResult[k];
      d4 += dense4[k] * p.workResult[k];
   }
   const auto bounded = [&](double w) { return w < 2.1 ? 2.1 : (w > 1e100 ? 1.0 / s.epsilon() : w); };
   const double expected0 = bounded(5.0 + (2.0 * 3.0 - 2.0 * d0) * 2.0);
   const double expected4 = bounded(5.0 + (0.02 * 3.0 - 2.0 * d4) * 0.02);

   VectorId entered = s.vectorIdAt(1);
   p.updateAfterEnter(entered, r);
   EXPECT_DOUBLE_EQ(p.coWeights[0], 18.0);
   EXPECT_DOUBLE_EQ(p.coWeights[1], 2.23);
   EXPECT_DOUBLE_EQ(p.coWeights[2], 1.0 / s.epsilon());
   EXPECT_DOUBLE_EQ(p.coWeights[3], 3.0);
   EXPECT_DOUBLE_EQ(p.weights[0], expected0);
   EXPECT_DOUBLE_EQ(p.weights[4], expected4);
   EXPECT_DOUBLE_EQ(p.weights[1], 5.0);

   // A weight driven below the floor stores the floor.
   setDelta(s.CoPvec->delta, {{1, 1.0}});
   setValues(p.workResult, {0.0, 100.0, 0.0, 0.0});
   p.updateAfterEnter(entered, r);
   EXPECT_DOUBLE_EQ(p.coWeights[1], 2.1);

   // Positions outside the basis change nothing.
   const std::vector<double> before = entriesOf(p.coWeights);
   p.updateAfterEnter(entered, -1);
   p.updateAfterEnter(entered, s.covectorCount());
   EXPECT_EQ(entriesOf(p.coWeights), before);
   s.resetStepDeltas();
}

// ---------------------------------------------------------------------------
// Phases, representation and dimension changes
// ---------------------------------------------------------------------------

TEST(SteepPhases, SecondStartOfTheSameTypeKeepsMultipliersButResetsWeights)
{
   HandSet h(TvnSolver::ENTER, TvnSolver::COLUMN);
   h.pricer.coPreferences[0] = 5.0; // marks the multipliers
   h.pricer.weights[0] = 7.0;
   h.pricer.coWeights[0] = 7.0;
   h.pricer.refined = true;
   h.pricer.changeAlgorithmType(TvnSolver::ENTER);
   EXPECT_EQ(h.pricer.coPreferences[0], 5.0);
   EXPECT_EQ(h.pricer.weights[0], 1.0);
   EXPECT_EQ(h.pricer.coWeights[0], 2.0);
   EXPECT_FALSE(h.pricer.refined);
   // Another type sets them up again.
   h.pricer.changeAlgorithmType(TvnSolver::LEAVE);
   EXPECT_EQ(h.pricer.coPreferences[0], 1.0);
   h.solver.resetStepDeltas();
}

TEST(SteepPhases, RepresentationChangeExchangesWeightsOnlyWhenTheCountsDiffer)
{
   struct Case
   {
      int rows;
      int cols;
      bool exchange;
   };
   for(const Case& c : {Case{ROWS, COLS, true}, Case{5, 5, false}})
   {
      TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
      prepareHandSetSolver(s, c.rows, c.cols);
      TvnSteepPR pricer("Steep", SIMPLE_WEIGHTS);
      s.loadPricer(&pricer, false);
      pricer.changeAlgorithmType(TvnSolver::ENTER);
      for(int j = 0; j < pricer.weights.dim(); ++j)
         pricer.weights[j] = 10.0 + j;
      for(int i = 0; i < pricer.coWeights.dim(); ++i)
         pricer.coWeights[i] = 100.0 + i;
      const std::vector<double> w = entriesOf(pricer.weights);
      const std::vector<double> cw = entriesOf(pricer.coWeights);
      s.setRepresentation(TvnSolver::ROW);
      EXPECT_EQ(entriesOf(pricer.weights), c.exchange ? cw : w) << c.rows << "x" << c.cols;
      EXPECT_EQ(entriesOf(pricer.coWeights), c.exchange ? w : cw) << c.rows << "x" << c.cols;
      EXPECT_EQ(pricer.workResult.dim(), s.covectorCount());
      s.loadPricer(nullptr, false);
   }
}

LPColRecord<double> smallColumn(int row)
{
   OwnedSparseVector<double> v(1);
   v.append(row, 1.0);
   return LPColRecord<double>(1.0, 0.0, v, 4.0);
}

TEST(SteepDimensions, RemovedVectorsMoveOrCompactTheirWeights)
{
   // Removing the last vector only shrinks.
   {
      HandSet h(TvnSolver::ENTER, TvnSolver::COLUMN);
      for(int j = 0; j < COLS; ++j)
         h.pricer.weights[j] = 10.0 + j;
      h.solver.deleteColumn(COLS - 1);
      h.pricer.vectorRemoved(COLS - 1);
      EXPECT_EQ(entriesOf(h.pricer.weights), std::vector<double>({10, 11, 12, 13, 14}));
      EXPECT_EQ(h.pricer.preferenceType, 0);
   }
   // Another one takes the last weight, as the LP moves its last column.
   {
      HandSet h(TvnSolver::ENTER, TvnSolver::COLUMN);
      for(int j = 0; j < COLS; ++j)
         h.pricer.weights[j] = 10.0 + j;
      h.solver.deleteColumn(1);
      h.pricer.vectorRemoved(1);
      EXPECT_EQ(entriesOf(h.pricer.weights), std::vector<double>({10, 15, 12, 13, 14}));
   }
   // A permutation compacts while entering and only shrinks while leaving.
   for(auto type : {TvnSolver::ENTER, TvnSolver::LEAVE})
   {
      HandSet h(type, TvnSolver::COLUMN);
      h.pricer.weights.setDimension(COLS);
      for(int j = 0; j < COLS; ++j)
         h.pricer.weights[j] = 10.0 + j;
      int perm[COLS] = {0, -1, 0, 0, -1, 0};
      h.solver.deleteFlaggedColumns(perm);
      ASSERT_EQ(h.solver.vectorCount(), 4);
      h.pricer.vectorsRemovedByPermutation(perm);
      EXPECT_EQ(entriesOf(h.pricer.weights), type == TvnSolver::ENTER
                                                ? std::vector<double>({10, 12, 13, 15})
                                                : std::vector<double>({10, 11, 12, 13}));
   }
   // Covector weights compact in both algorithms.
   for(auto type : {TvnSolver::ENTER, TvnSolver::LEAVE})
   {
      HandSet h(type, TvnSolver::ROW);
      for(int i = 0; i < COLS; ++i)
         h.pricer.coWeights[i] = 20.0 + i;
      int perm[COLS] = {0, 0, -1, 0, 0, -1};
      h.solver.deleteFlaggedColumns(perm);
      ASSERT_EQ(h.solver.covectorCount(), 4);
      h.pricer.covectorsRemovedByPermutation(perm);
      EXPECT_EQ(entriesOf(h.pricer.coWeights), std::vector<double>({20, 21, 23, 24}));
   }
}

TEST(SteepDimensions, AddedVectorsAndCovectorsGetTheirStartWeights)
{
   HandSet h(TvnSolver::ENTER, TvnSolver::COLUMN);
   for(int j = 0; j < COLS; ++j)
      h.pricer.weights[j] = 10.0;
   h.solver.appendColumn(smallColumn(0));
   h.solver.appendColumn(smallColumn(1));
   h.pricer.vectorsAdded(2);
   EXPECT_EQ(entriesOf(h.pricer.weights), std::vector<double>({10, 10, 10, 10, 10, 10, 2, 2}));
   EXPECT_EQ(h.pricer.preferences.size(), COLS + 2);
   EXPECT_EQ(h.pricer.preferenceType, static_cast<int>(TvnSolver::ENTER));

   LPRowRecord<double> row;
   row.setLeftSide(-INF);
   row.setRightSide(3.0);
   h.solver.appendRow(row);
   h.pricer.covectorsAdded(1);
   ASSERT_EQ(h.pricer.coWeights.dim(), ROWS + 1);
   EXPECT_EQ(h.pricer.coWeights[ROWS], 1.0);
   EXPECT_EQ(h.pricer.coWeights[0], 2.0);
   EXPECT_EQ(h.pricer.workResult.dim(), ROWS + 1);
   EXPECT_EQ(h.pricer.coPreferences.size(), ROWS + 1);
   EXPECT_EQ(h.pricer.positionPreferences.size(), ROWS + 1);
}

// ---------------------------------------------------------------------------
// Copies
// ---------------------------------------------------------------------------

TEST(SteepCopies, DuplicateKeepsClassWeightsAndSolverButNoShortLists)
{
   HandSet h(TvnSolver::ENTER, TvnSolver::COLUMN, COMPUTED_WEIGHTS);
   TvnSteepExPR ex;
   ex.attachSolver(&h.solver);
   ex.changeAlgorithmType(TvnSolver::ENTER);
   ex.setTolerance(1e-7);
   ex.testShortList.append(3);
   ex.refined = true;
   ex.weights[2] = 42.0;

   std::unique_ptr<TvnPricer> copy(ex.duplicate());
   auto* steepCopy = dynamic_cast<TvnSteepExPR*>(copy.get());
   ASSERT_NE(steepCopy, nullptr);
   EXPECT_STREQ(copy->strategyName(), "SteepEx");
   EXPECT_EQ(copy->attachedSolver(), &h.solver);
   EXPECT_EQ(copy->tolerance(), 1e-7);
   EXPECT_EQ(steepCopy->weights[2], 42.0);
   EXPECT_EQ(steepCopy->weightStart, COMPUTED_WEIGHTS);
   EXPECT_EQ(steepCopy->testShortList.size(), 0);
   EXPECT_FALSE(steepCopy->refined);
   EXPECT_EQ(steepCopy->comparator.candidates, nullptr);

   std::unique_ptr<TvnPricer> simple(h.pricer.duplicate());
   EXPECT_STREQ(simple->strategyName(), "Steep");
   EXPECT_EQ(dynamic_cast<TvnSteepExPR*>(simple.get()), nullptr);

   TvnSteepPR assigned("Other", SIMPLE_WEIGHTS);
   assigned.testShortList.append(1);
   assigned = ex;
   EXPECT_STREQ(assigned.strategyName(), "SteepEx");
   EXPECT_EQ(assigned.weights[2], 42.0);
   EXPECT_EQ(assigned.weightStart, COMPUTED_WEIGHTS);
   EXPECT_EQ(assigned.testShortList.size(), 1); // short lists are not assigned

   TvnSteepPR fresh;
   EXPECT_EQ(fresh.attachedSolver(), nullptr);
   EXPECT_EQ(fresh.tolerance(), 0.0);
   EXPECT_STREQ(fresh.strategyName(), "Steep");
}

// ---------------------------------------------------------------------------
// Full solves
// ---------------------------------------------------------------------------

class SteepSmallSolves : public ::testing::TestWithParam<pricertest::SmallSolveParam>
{
};

TEST_P(SteepSmallSolves, ResultCertifiedByTheFetchedVectors)
{
   pricertest::expectSmallSolve(GetParam());
}

INSTANTIATE_TEST_SUITE_P(SmallLps, SteepSmallSolves,
                         ::testing::ValuesIn(pricertest::smallSolveParams({Kind::STEEP, Kind::STEEP_EX})),
                         pricertest::smallSolveName);

class SteepNetlib : public ::testing::TestWithParam<pricertest::NetlibParam>
{
};

TEST_P(SteepNetlib, OptimalAtTheReferenceValue)
{
   pricertest::Rig rig(GetParam().setup);
   pricertest::expectNetlibOptimal(GetParam().file, rig);
}

INSTANTIATE_TEST_SUITE_P(Files, SteepNetlib, ::testing::ValuesIn(pricertest::netlibParams({Kind::STEEP, Kind::STEEP_EX})),
                         pricertest::netlibName);

// With the bound-flipping ratio test both strategies register extra solves
// in the same step (three right-hand sides in one pass).
struct FlipParam
{
   pricertest::Setup setup;
   const char* file; // a Netlib file, or null for the small LPs
};

std::vector<FlipParam> flipParams()
{
   std::vector<FlipParam> params;
   for(const pricertest::Setup& s : pricertest::setupsFor({Kind::STEEP, Kind::STEEP_EX}))
      if(s.tester == solvetest::TesterKind::FAST)
         for(const char* file : {static_cast<const char*>(nullptr), "grow7", "fit1d", "boeing1"})
            params.push_back({s, file});
   return params;
}

class SteepWithBoundFlips : public ::testing::TestWithParam<FlipParam>
{
};

TEST_P(SteepWithBoundFlips, SolvesLikeWithoutThem)
{
   const FlipParam& param = GetParam();
   if(param.file != nullptr)
   {
      pricertest::Rig rig(param.setup, nullptr, new TvnBoundFlippingRT());
      pricertest::expectNetlibOptimal(param.file, rig);
      RecordProperty("bound_flips", rig.solver.totalFlips);
      EXPECT_GT(rig.solver.totalFlips, 0); // the steps with three solves were taken
      return;
   }
   for(const solvetest::LpCase& c : pricertest::smallLps())
   {
      SCOPED_TRACE(c.name);
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, c);
      pricertest::Rig rig(param.setup, nullptr, new TvnBoundFlippingRT());
      rig.solver.loadProblem(lp);
      pricertest::expectCaseResult(rig, lp, c);
   }
}

INSTANTIATE_TEST_SUITE_P(Files, SteepWithBoundFlips, ::testing::ValuesIn(flipParams()),
                         [](const ::testing::TestParamInfo<FlipParam>& info) {
                            return std::string(info.param.file != nullptr ? info.param.file
                                                                          : "small")
                                   + "_" + pricertest::setupName(info.param.setup);
                         });

} // namespace
} // namespace tarven
