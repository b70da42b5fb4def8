// The textbook and the fast ratio test on hand-set deltas, values and
// bounds: the blocking entry and the step, ties in list order, relaxed and
// infinite bounds, basic candidates, the fast test's adaptive tolerances, its
// second pass, its bound shifts, and its refusals, which never read as
// "nothing blocks".

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "simplex/ratiotesters/default_rt.h"
#include "simplex/ratiotesters/fast_rt.h"
#include "tests/simplex/strategy_test_support.h"

namespace tarven
{
namespace
{

using namespace testing_support;

constexpr int ROWS = 4;
constexpr int COLS = 6;
constexpr double D = 1e-6; // the testers' bound tolerance

/// Covector i (a row in COLUMN) made nonbasic, so that it may enter.
void makeCovectorNonbasic(TvnSolver& s, int i)
{
   ASSERT_EQ(s.representation, TvnSolver::COLUMN);
   s.descriptor.rowStatuses[i] = BasisDescriptor::NONBASIC_ON_LOWER;
}

// ---------------------------------------------------------------------------
// Textbook ratio test
// ---------------------------------------------------------------------------

struct LeaveCase
{
   const char* what;
   std::vector<Entry> entries;
   double val;
   int expected;
   double expectedVal;
};

TEST(TextbookPickLeaving, TheFirstEntryToItsRelaxedBoundLeavesAtItsExactBound)
{
   const std::vector<LeaveCase> cases = {
      {"empty delta", {}, 5.0, -1, 5.0},
      {"the smallest relaxed ratio; step to the unrelaxed bound",
       {{0, 1.0, 0.0, -INF, 4.0}, {2, -2.0, 1.0, -1.0, INF}}, 10.0, 2, 1.0},
      {"equal ratios: the first listed wins",
       {{1, 1.0, 0.0, -INF, 2.0}, {3, 1.0, 1.0, -INF, 3.0}}, 10.0, 1, 2.0},
      {"equal ratios in the other list order",
       {{3, 1.0, 1.0, -INF, 3.0}, {1, 1.0, 0.0, -INF, 2.0}}, 10.0, 3, 2.0},
      {"already beyond the bound it moves to: step 0",
       {{0, 1.0, 5.0, 0.0, 4.0}, {1, 1.0, 0.0, 0.0, 4.0}}, 10.0, 0, 0.0},
      {"sitting on the bound it moves to: step 0", {{2, -3.0, -1.0, -1.0, 2.0}}, 10.0, 2, 0.0},
      {"infinite bounds never block", {{0, 1.0, 0.0, -INF, INF}, {1, -1.0, 0.0, -INF, 3.0}},
       10.0, -1, 10.0},
      {"a step shorter than every ratio", {{0, 1.0, 0.0, 0.0, 4.0}}, 0.5, -1, 0.5},
      {"negative step: the largest ratio",
       {{0, 1.0, 0.0, -3.0, INF}, {1, -1.0, 0.0, -INF, 2.0}}, -10.0, 1, -2.0},
      {"negative step: beyond the lower bound gives 0", {{1, 2.0, -1.0, 0.0, 5.0}}, -10.0, 1,
       0.0},
   };
   for(const LeaveCase& c : cases)
   {
      TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
      prepareHandSetSolver(s, ROWS, COLS);
      TvnDefaultRT tester;
      tester.attachSolver(&s);
      setBasicEntries(s, c.entries);
      double val = c.val;
      EXPECT_EQ(tester.pickLeaving(val, -1.0), c.expected) << c.what;
      EXPECT_DOUBLE_EQ(val, c.expectedVal) << c.what;
   }
}

TEST(TextbookPickLeaving, AnInvalidIndexListIsRebuiltFirst)
{
   TvnSolver s(TvnSolver::ENTER, TvnSolver::ROW);
   prepareHandSetSolver(s, ROWS, COLS);
   TvnDefaultRT tester;
   tester.attachSolver(&s);
   SemiSparseVector<double>& u = s.Fvec->delta;
   u[4] = 2.0;
   (*s.Fvec)[4] = 1.0;
   s.UBbound[4] = 3.0;
   u.setIndexValid(false);
   double val = 100.0;
   EXPECT_EQ(tester.pickLeaving(val, -1.0), 4);
   EXPECT_DOUBLE_EQ(val, 1.0);
   EXPECT_TRUE(u.isIndexValid());
}

TEST(TextbookPickEntering, VectorsWinTiesAndBasicCandidatesAreDropped)
{
   struct Case
   {
      const char* what;
      std::vector<Entry> vectors;
      std::vector<Entry> covectors;
      double val;
      int vector;   // expected vector, or -1
      int covector; // expected covector, or -1
      double expectedVal;
   };
   // Row 1 is made nonbasic; row 0 stays basic (slack basis); column 5 is made basic.
   const std::vector<Case> cases = {
      {"empty deltas", {}, {}, INF, -1, -1, INF},
      {"equal ratios: the vector", {{2, 1.0, 0.0, -INF, 3.0}}, {{1, 1.0, 0.0, -INF, 3.0}}, INF,
       2, -1, 3.0},
      {"a strictly better covector", {{2, 1.0, 0.0, -INF, 3.0}}, {{1, 1.0, 0.0, -INF, 2.0}}, INF,
       -1, 1, 2.0},
      {"a basic covector is dropped", {{2, 1.0, 0.0, -INF, 3.0}}, {{0, 1.0, 0.0, -INF, 1.0}},
       INF, 2, -1, 3.0},
      {"a basic vector is dropped", {{5, 1.0, 0.0, -INF, 0.5}, {3, -1.0, 4.0, 2.0, INF}}, {}, INF,
       3, -1, 2.0},
      {"only basic candidates", {{5, 1.0, 0.0, -INF, 0.5}}, {{0, 1.0, 0.0, -INF, 1.0}}, INF, -1,
       -1, INF},
      {"negative step", {{2, -1.0, 0.0, -INF, 2.0}, {4, 1.0, 1.0, -3.0, INF}}, {}, -INF, 2, -1,
       -2.0},
      {"no clamp to 0 beyond a bound", {{2, 1.0, 5.0, -INF, 3.0}}, {}, INF, 2, -1, -2.0},
   };
   for(const Case& c : cases)
   {
      TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
      prepareHandSetSolver(s, ROWS, COLS);
      makeCovectorNonbasic(s, 1);
      s.descriptor.colStatuses[5] = BasisDescriptor::BASIC_LOWER_ONLY;
      TvnDefaultRT tester;
      tester.attachSolver(&s);
      setPricingEntries(s, c.vectors, c.covectors);
      double val = c.val;
      const VectorId id = tester.pickEntering(val, 0);
      if(c.vector >= 0)
         expectId(id, s.vectorIdAt(c.vector), c.what);
      else if(c.covector >= 0)
         expectId(id, s.covectorIdAt(c.covector), c.what);
      else
         EXPECT_FALSE(id.isValid()) << c.what;
      EXPECT_DOUBLE_EQ(val, c.expectedVal) << c.what;
   }
}

TEST(TextbookPickEntering, DroppedBasicEntriesLeaveTheDelta)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   prepareHandSetSolver(s, ROWS, COLS);
   TvnDefaultRT tester;
   tester.attachSolver(&s);
   // Rows 0 and 2 are basic and block first; column 4 enters.
   setPricingEntries(s, {{4, 2.0, 0.0, -INF, 6.0}},
                     {{0, 1.0, 0.0, -INF, 1.0}, {2, -1.0, 0.0, -1.5, INF}});
   double val = INF;
   expectId(tester.pickEntering(val, 1), s.vectorIdAt(4), "column 4");
   EXPECT_DOUBLE_EQ(val, 3.0);
   EXPECT_EQ(s.CoPvec->delta.size(), 0);
   EXPECT_EQ(s.CoPvec->delta[0], 0.0);
   EXPECT_EQ(s.CoPvec->delta[2], 0.0);
}

TEST(TextbookRatioTester, DuplicateCopiesTheSettings)
{
   TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
   prepareHandSetSolver(s, ROWS, COLS);
   TvnDefaultRT tester;
   EXPECT_STREQ(tester.strategyName(), "Default");
   EXPECT_EQ(tester.boundTolerance(), D);
   tester.attachSolver(&s);
   tester.setBoundTolerance(0.0);
   EXPECT_EQ(tester.boundTolerance(), 1e-16);
   tester.setBoundTolerance(2e-7);
   TvnRatioTester* copy = tester.duplicate();
   EXPECT_NE(dynamic_cast<TvnDefaultRT*>(copy), nullptr);
   EXPECT_EQ(copy->attachedSolver(), &s);
   EXPECT_EQ(copy->boundTolerance(), 2e-7);
   EXPECT_STREQ(copy->strategyName(), "Default");
   delete copy;
}

// ---------------------------------------------------------------------------
// Fast ratio test: tolerances
// ---------------------------------------------------------------------------

TEST(FastTolerances, AttachResetsAndRelaxationWidens)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   prepareHandSetSolver(s, ROWS, COLS);
   TvnFastRT tester;
   EXPECT_STREQ(tester.strategyName(), "Fast");
   EXPECT_FALSE(tester.scanningCovectors);
   tester.attachSolver(&s);
   EXPECT_EQ(tester.type, TvnSolver::LEAVE);
   EXPECT_EQ(tester.minStability, 1e-5);
   EXPECT_EQ(tester.currentDelta, tester.delta);
   EXPECT_EQ(tester.boundTolerance(), tester.currentDelta);

   tester.relaxTolerances();
   tester.relaxTolerances();
   EXPECT_DOUBLE_EQ(tester.boundTolerance(), D + 6e-5);
   EXPECT_DOUBLE_EQ(tester.minStability, 1e-5 * 0.95 * 0.95);
   EXPECT_EQ(tester.delta, D);

   tester.changeAlgorithmType(TvnSolver::ENTER);
   EXPECT_EQ(tester.type, TvnSolver::ENTER);
   EXPECT_EQ(tester.minStability, 1e-5);
   EXPECT_EQ(tester.boundTolerance(), D);

   for(double d : {0.0, -1.0, 1e-17})
   {
      tester.setBoundTolerance(d);
      EXPECT_EQ(tester.delta, 1e-16) << d;
      EXPECT_EQ(tester.boundTolerance(), 1e-16) << d;
   }
   tester.relaxTolerances();
   tester.setBoundTolerance(3e-6);
   EXPECT_EQ(tester.boundTolerance(), 3e-6);
}

TEST(FastTolerances, TighteningStepsBackTowardsTheStartValues)
{
   struct Case
   {
      double currentDelta;
      double minStability;
      double expectedDelta;
      double expectedStability;
   };
   const std::vector<Case> cases = {
      {1.5e-4, 1e-5, 1.5e-4 - 1e-5 - 2e-5, 1e-5},
      {5e-5, 1e-5, 5e-5 - 1e-5, 1e-5},
      {D + 1e-5 - 1e-9, 1e-5, D + 1e-5 - 1e-9, 1e-5},
      {D, 9e-6, D, 9e-6 / 0.9},
      {D, 5e-7, D, 5e-7 / 0.9 / 0.9},
      {D, 2e-5, D, 2e-5},
   };
   for(const Case& c : cases)
   {
      TvnFastRT tester;
      tester.currentDelta = c.currentDelta;
      tester.minStability = c.minStability;
      tester.tightenTolerances();
      EXPECT_DOUBLE_EQ(tester.currentDelta, c.expectedDelta) << c.currentDelta;
      EXPECT_DOUBLE_EQ(tester.minStability, c.expectedStability) << c.minStability;
   }
   TvnFastRT tester;
   EXPECT_EQ(tester.minStabilityFor(999.0), tester.minStability);
   EXPECT_DOUBLE_EQ(tester.minStabilityFor(5000.0), 5.0 * tester.minStability);
}

// ---------------------------------------------------------------------------
// Fast ratio test: first pass
// ---------------------------------------------------------------------------

/// The first pass written out for one direction (see maxDelta / minDelta):
/// the step, the largest |delta| and the entry it returns.
struct FirstPassResult
{
   double val;
   double maxabs;
   int entry;
};

FirstPassResult referenceFirstPass(bool positive, double val, double maxabs,
                                   const SemiSparseVector<double>& d, const DenseVectorView<double>& v,
                                   const DenseVectorView<double>& lower,
                                   const DenseVectorView<double>& upper,
                                   const std::vector<bool>& skipped, int start, int incr, double e,
                                   double cd)
{
   int result = -1;
   for(int k = start; k < d.size(); k += incr)
   {
      const int i = d.index(k);
      if(skipped[i])
         continue;
      const double x = d[i];
      double r;
      if(x > e)
      {
         maxabs = std::max(maxabs, x);
         const bool toUpper = positive;
         if(toUpper ? !(upper[i] < INF) : !(lower[i] > -INF))
            continue;
         const double t = (toUpper ? upper[i] : lower[i]) - v[i];
         if(toUpper)
            r = t <= 0.0 ? cd / x : (t + cd) / x;
         else
            r = t >= 0.0 ? -cd / x : (t - cd) / x;
      }
      else if(x < -e)
      {
         maxabs = std::max(maxabs, -x);
         const bool toUpper = !positive;
         if(toUpper ? !(upper[i] < INF) : !(lower[i] > -INF))
            continue;
         const double t = (toUpper ? upper[i] : lower[i]) - v[i];
         if(toUpper)
            r = t <= 0.0 ? cd / x : (t + cd) / x;
         else
            r = t >= 0.0 ? -cd / x : (t - cd) / x;
      }
      else
         continue;
      if(positive ? r < val : r > val)
      {
         val = r;
         result = i;
      }
   }
   return {val, maxabs, result};
}

bool sameBits(double a, double b)
{
   return std::memcmp(&a, &b, sizeof a) == 0;
}

/// The second pass written out for one direction (see maxSelect /
/// minSelect): the entry it returns and the values it leaves.
struct SelectResult
{
   int entry;
   double sel;
   double stab;
   double best;
   double bestDelta;
};

SelectResult referenceSelect(bool positive, SelectResult in, double max,
                             const SemiSparseVector<double>& d, const DenseVectorView<double>& v,
                             const DenseVectorView<double>& lower,
                             const DenseVectorView<double>& upper,
                             const std::vector<bool>& skipped, int start, int incr)
{
   int nr = -1;
   int bestNr = -1;
   for(int k = start; k < d.size(); k += incr)
   {
      const int i = d.index(k);
      if(skipped[i])
         continue;
      const double x = d[i];
      double r;
      if(x > in.stab)
         r = ((positive ? upper[i] : lower[i]) - v[i]) / x;
      else if(x < -in.stab)
         r = ((positive ? lower[i] : upper[i]) - v[i]) / x;
      else
         continue;
      if(positive ? r <= max : r >= max)
      {
         in.sel = r;
         in.stab = std::fabs(x);
         nr = i;
      }
      else if(positive ? r > in.best : r < in.best)
      {
         in.best = r;
         bestNr = i;
      }
   }
   if(nr < 0 && bestNr >= 0)
   {
      const bool towardsUpper = positive ? d[bestNr] > 0.0 : d[bestNr] < 0.0;
      in.bestDelta = towardsUpper ? upper[bestNr] - v[bestNr] : v[bestNr] - lower[bestNr];
   }
   in.entry = nr;
   return in;
}

/// A vector the passes run over, in a solver set up for it.
struct PassScene
{
   const char* what;
   TvnSolver::AlgorithmType type;
   TvnSolver::Representation representation;
   enum Target
   {
      covectors,
      vectors,
      basisPositions
   } target;
   bool shortStatuses; ///< the statuses end before the vector does
};

struct PassTarget
{
   DeltaVector<double>* update;
   DenseVectorView<double>* lower;
   DenseVectorView<double>* upper;
   GrowArray<int>* statuses; ///< those the leaving algorithm skips by; null: none
};

PassTarget passTarget(TvnSolver& s, const PassScene& scene)
{
   const bool skips = scene.type == TvnSolver::LEAVE;
   switch(scene.target)
   {
   case PassScene::covectors:
      return {s.CoPvec, s.CoLbound, s.CoUbound, skips ? s.descriptor.coRepStatuses : nullptr};
   case PassScene::vectors:
      return {s.Pvec, s.Lbound, s.Ubound, skips ? s.descriptor.repStatuses : nullptr};
   case PassScene::basisPositions:
      break;
   }
   return {s.Fvec, &s.LBbound, &s.UBbound, nullptr};
}

/// Random deltas, values and bounds for the pass tests, round by round:
/// deltas of both signs around the zero tolerance and an ulp apart, values
/// inside, on and beyond their bounds, infinite bounds (every sixth round
/// only those), and every third status basic in the even rounds, nonbasic
/// in the odd ones. Returns which entries the leaving algorithm skips.
std::vector<bool> fillRandomEntries(TvnSolver& s, const PassTarget& target, int round,
                                    std::mt19937& rng)
{
   std::uniform_real_distribution<double> unit(0.0, 1.0);
   // With ratios an ulp apart (1 and 1 + 2^-52 on entries at their bound).
   const double deltas[] = {1e-11, 1e-10, 2e-10, 1e-3, 0.5, 1.0, 1.0 + 0x1p-52, 3.0, 1e4};
   DeltaVector<double>& update = *target.update;
   const int dim = update.dim();
   // Statuses of both signs: which of them mark basic entries depends on
   // the representation.
   const int statusCount = target.statuses != nullptr ? target.statuses->size() : 0;
   for(int i = 0; i < statusCount; i += 3)
      (*target.statuses)[i] = (round + i / 3) % 2 == 0 ? BasisDescriptor::NONBASIC_ON_LOWER
                                                       : BasisDescriptor::BASIC_BOXED;
   DenseVectorView<double>& lower = *target.lower;
   DenseVectorView<double>& upper = *target.upper;
   update.delta.clear();
   for(int i = 0; i < dim; ++i)
   {
      if(unit(rng) < 0.3)
         continue;
      const double x = (unit(rng) < 0.5 ? -1.0 : 1.0) * deltas[rng() % 9];
      const bool free = round % 6 == 0;
      const double lo = free || unit(rng) < 0.2 ? -INF : -1.0 + unit(rng);
      const double up = free || unit(rng) < 0.2 ? INF : lo + 2.0 * unit(rng) * (rng() % 2);
      const double where = unit(rng);
      const double value = where < 0.2   ? lo
                           : where < 0.4 ? up
                           : where < 0.5 ? lo - 1e-7
                           : where < 0.6 ? up + 1e-7
                                         : 0.5 * (lo + up);
      update.delta.setEntry(i, x);
      update[i] = std::fabs(value) < INF ? value : 0.0;
      lower[i] = lo;
      upper[i] = up;
   }
   std::vector<bool> skipped(dim);
   for(int i = 0; i < statusCount; ++i)
      skipped[i] = (*target.statuses)[i] * s.representation > 0;
   return skipped;
}

const PassScene passScenes[] = {
   {"leaving, column, covectors", TvnSolver::LEAVE, TvnSolver::COLUMN, PassScene::covectors, false},
   {"leaving, column, vectors", TvnSolver::LEAVE, TvnSolver::COLUMN, PassScene::vectors, false},
   {"leaving, row, covectors", TvnSolver::LEAVE, TvnSolver::ROW, PassScene::covectors, false},
   {"leaving, row, vectors", TvnSolver::LEAVE, TvnSolver::ROW, PassScene::vectors, false},
   {"leaving, column, covectors, short statuses", TvnSolver::LEAVE, TvnSolver::COLUMN,
    PassScene::covectors, true},
   {"leaving, row, vectors, short statuses", TvnSolver::LEAVE, TvnSolver::ROW,
    PassScene::vectors, true},
   {"leaving, basis positions", TvnSolver::LEAVE, TvnSolver::COLUMN, PassScene::basisPositions,
    false},
   {"entering, column, vectors", TvnSolver::ENTER, TvnSolver::COLUMN, PassScene::vectors, false},
};

/// Runs check(round, positive, target, skipped, start, incr) on random
/// entries of every scene, with a stride every fourth round.
template <class Check>
void forEveryPassScene(TvnFastRT& tester, Check check)
{
   constexpr int rows = 40;
   constexpr int cols = 30;
   for(const PassScene& scene : passScenes)
   {
      SCOPED_TRACE(scene.what);
      TvnSolver s{scene.type, scene.representation};
      prepareHandSetSolver(s, rows, cols);
      tester.attachSolver(&s);
      tester.scanningCovectors = scene.target == PassScene::covectors;
      const PassTarget target = passTarget(s, scene);
      if(scene.shortStatuses)
         target.statuses->resize(target.update->dim() - 7);
      std::mt19937 rng(23);
      for(int round = 0; round < 200; ++round)
      {
         const std::vector<bool> skipped = fillRandomEntries(s, target, round, rng);
         tester.currentDelta = round % 3 == 0 ? 1e-6 : 3e-5;
         const int start = round % 4 == 3 ? 1 : 0;
         const int incr = round % 4 == 3 ? 2 : 1;
         for(bool positive : {true, false})
            check(round, positive, target, skipped, start, incr);
      }
      tester.scanningCovectors = false;
   }
}

// The first passes give bit for bit what the written-out forms give, in both
// directions, on covectors, vectors and basis positions of both
// representations (the leaving algorithm skipping basic ones, also with
// statuses that end early) and with a stride: deltas of both signs around the
// zero tolerance, values inside, on and beyond their bounds, infinite bounds,
// and ties.
TEST(FastFirstPass, BothDirectionsMatchTheWrittenOutForms)
{
   TvnFastRT tester;
   forEveryPassScene(tester, [&](int round, bool positive, const PassTarget& target,
                                 const std::vector<bool>& skipped, int start, int incr) {
      DeltaVector<double>& update = *target.update;
      // Steps that block nothing, every entry, or only some.
      const double size = round % 5 == 0 ? INF : round % 5 == 1 ? 1e-9 : 2.0;
      const double val0 = (positive ? 1.0 : -1.0) * size;
      const double maxabs0 = round % 7 == 0 ? 5.0 : 0.0;
      const FirstPassResult expected =
         referenceFirstPass(positive, val0, maxabs0, update.delta, update, *target.lower,
                            *target.upper, skipped, start, incr, tester.epsilon,
                            tester.currentDelta);
      double val = val0;
      double maxabs = maxabs0;
      const int entry =
         positive ? tester.maxDelta(val, maxabs, update, *target.lower, *target.upper, start, incr)
                  : tester.minDelta(val, maxabs, update, *target.lower, *target.upper, start, incr);
      const std::string what =
         "round " + std::to_string(round) + (positive ? ", positive" : ", negative");
      EXPECT_EQ(entry, expected.entry) << what;
      EXPECT_TRUE(sameBits(val, expected.val)) << what << ": " << val << " against "
                                               << expected.val;
      EXPECT_EQ(maxabs, expected.maxabs) << what;
   });
}

// The second passes likewise, from minimum pivots below, between and above
// the deltas and with steps that admit none, some or every entry: the entry,
// the selected step, the raised minimum pivot, the best ratio beyond the step
// and its bound distance, bit for bit.
TEST(FastSecondPass, BothDirectionsMatchTheWrittenOutForms)
{
   TvnFastRT tester;
   forEveryPassScene(tester, [&](int round, bool positive, const PassTarget& target,
                                 const std::vector<bool>& skipped, int start, int incr) {
      DeltaVector<double>& update = *target.update;
      const double stabs[] = {TvnFastRT::LOWSTAB, 1e-5, 0.7, 2.0};
      const double steps[] = {0.0, 1e-9, 0.4, 2.0, INF};
      const double sign = positive ? 1.0 : -1.0;
      const SelectResult start0 = {-1, round % 2 == 0 ? 0.0 : 7.0, stabs[round % 4],
                                   sign * (round % 3 == 0 ? -1e100 : 0.25), -3.0};
      const double max = sign * steps[round % 5];
      const SelectResult expected =
         referenceSelect(positive, start0, max, update.delta, update, *target.lower,
                         *target.upper, skipped, start, incr);
      SelectResult got = start0;
      got.entry = positive ? tester.maxSelect(got.sel, got.stab, got.best, got.bestDelta, max,
                                              update, *target.lower, *target.upper, start, incr)
                           : tester.minSelect(got.sel, got.stab, got.best, got.bestDelta, max,
                                              update, *target.lower, *target.upper, start, incr);
      const std::string what =
         "round " + std::to_string(round) + (positive ? ", positive" : ", negative");
      EXPECT_EQ(got.entry, expected.entry) << what;
      EXPECT_TRUE(sameBits(got.sel, expected.sel)) << what;
      EXPECT_TRUE(sameBits(got.stab, expected.stab)) << what;
      EXPECT_TRUE(sameBits(got.best, expected.best)) << what;
      EXPECT_TRUE(sameBits(got.bestDelta, expected.bestDelta)) << what;
   });
}

// ---------------------------------------------------------------------------
// Fast ratio test: pickLeaving
// ---------------------------------------------------------------------------

struct FastLeaveFixture
{
   TvnSolver s{TvnSolver::ENTER, TvnSolver::COLUMN};
   TvnFastRT tester;
   FastLeaveFixture()
   {
      prepareHandSetSolver(s, ROWS, COLS);
      tester.attachSolver(&s);
      s.totalShift = 0.0;
   }
};

TEST(FastPickLeaving, AcceptedStepsShiftBoundsThatWouldBeCrossedBackwards)
{
   struct Case
   {
      const char* what;
      std::vector<Entry> entries;
      double val;
      int expected;
      double expectedVal;
      double shift;          // expected growth of totalShift
      double lower, upper;   // expected bounds of the chosen position afterwards
   };
   const std::vector<Case> cases = {
      {"a stable pivot: the exact step", {{0, 1.0, 0.0, -INF, 2.0}, {2, 1.0, 0.0, -INF, 3.0}},
       10.0, 0, 2.0, 0.0, -INF, 2.0},
      {"beyond the upper bound and moving up: step 0, bound onto the value",
       {{1, 1.0, 5.0, 0.0, 4.0}}, 10.0, 1, 0.0, 1.0, 0.0, 5.0},
      {"negative step below the lower bound and moving down",
       {{3, 2.0, -1.0, 0.0, 4.0}}, -10.0, 3, 0.0, 1.0, -1.0, 4.0},
      {"equal bounds: step 0, both onto the value", {{2, 1.0, 0.5, 1.0, 1.0}}, 10.0, 2, 0.0, 0.0,
       0.5, 0.5},
      {"crossed bounds: step 0, both onto the value", {{2, 1.0, 0.5, 2.0, 1.0}}, 10.0, 2, 0.0,
       1.0, 0.5, 0.5},
      {"negative step, crossed bounds", {{0, -1.0, 0.5, 2.0, 1.0}}, -10.0, 0, 0.0, 1.5, 0.5,
       0.5},
   };
   for(const Case& c : cases)
   {
      FastLeaveFixture f;
      setBasicEntries(f.s, c.entries);
      double val = c.val;
      const int leave = f.tester.pickLeaving(val, -1.0);
      ASSERT_EQ(leave, c.expected) << c.what;
      EXPECT_DOUBLE_EQ(val, c.expectedVal) << c.what;
      EXPECT_DOUBLE_EQ(f.s.totalShift, c.shift) << c.what;
      EXPECT_EQ(f.s.LBbound[leave], c.lower) << c.what;
      EXPECT_EQ(f.s.UBbound[leave], c.upper) << c.what;
   }
}

TEST(FastPickLeaving, NothingBlocksOrTooShortAStepLeavesValUnchanged)
{
   for(double val : {10.0, -10.0, 1e-11, -1e-11, 0.0})
   {
      FastLeaveFixture f;
      // The infinite bounds never block; position 2 blocks only a step above 1e-10.
      setBasicEntries(f.s, {{0, 1.0, 0.0, -INF, INF}, {1, -1.0, 0.0, -INF, INF},
                            {2, 1.0, 0.0, -1e-9, 1e-12}});
      if(val > 1.0 || val < -1.0)
         setBasicEntries(f.s, {{0, 1.0, 0.0, -INF, INF}, {1, -1.0, 0.0, -INF, INF}});
      double step = val;
      EXPECT_EQ(f.tester.pickLeaving(step, -1.0), -1) << val;
      EXPECT_EQ(step, val) << val;
   }
}

TEST(FastPickLeaving, ASmallPivotGivesWayToAStableOneWithinTheStep)
{
   FastLeaveFixture f;
   // Position 0 only raises the largest pivot to 1000. Position 1 blocks
   // first with a pivot of 1e-3 (below 1e-5 x 1000); position 3, pivot 1,
   // reaches its unrelaxed bound within that step and is taken instead.
   setBasicEntries(f.s, {{0, 1000.0, 0.0, -INF, INF},
                         {1, 1e-3, 0.0, -INF, 5e-4},
                         {3, 1.0, 0.0, -INF, 0.5009995}});
   double val = 10.0;
   EXPECT_EQ(f.tester.pickLeaving(val, -1.0), 3);
   EXPECT_DOUBLE_EQ(val, 0.5009995);
   EXPECT_EQ(f.s.totalShift, 0.0);
}

// The refusal of a candidate: a blocking entry exists, its pivot is tiny
// against the largest one and no entry is stable enough. Cases where the
// left-over of the search equals the caller's step matter most: read as an
// unchanged step they would flip the entering variable to its other bound,
// past the blocking variable.
TEST(FastPickLeaving, ARefusalIsNeverReadAsNothingBlocking)
{
   struct Case
   {
      const char* what;
      std::vector<Entry> entries;
      double val;
   };
   const std::vector<Case> cases = {
      {"pivot equal to the step",
       {{0, 1e7, 0.0, -INF, INF}, {2, 2.0, 0.0, -INF, 1.0}}, 2.0},
      {"pivot unlike the step", {{0, 1e7, 0.0, -INF, INF}, {2, 2.0, 0.0, -INF, 1.0}}, 3.0},
      {"negative step, pivot equal to the step",
       {{1, 1e7, 0.0, -INF, INF}, {3, -2.0, 0.0, -INF, 1.0}}, -2.0},
      {"negative step, blocking lower bound",
       {{1, -1e7, 0.0, -INF, INF}, {3, 2.0, 0.0, -1.0, INF}}, -3.0},
   };
   for(const Case& c : cases)
   {
      FastLeaveFixture f;
      setBasicEntries(f.s, c.entries);
      double val = c.val;
      EXPECT_EQ(f.tester.pickLeaving(val, -1.0), -1) << c.what;
      EXPECT_NE(val, c.val) << c.what << ": a refusal must change the step";
      EXPECT_EQ(val, TvnFastRT::refusedStep) << c.what;
      EXPECT_EQ(f.s.totalShift, 0.0) << c.what;
      // The failed attempts relaxed the tolerances.
      EXPECT_LT(f.tester.minStability, 1e-5) << c.what;
      EXPECT_GT(f.tester.boundTolerance(), D) << c.what;

      // The retry of the refused candidate accepts pivots down to 1e-10.
      f.s.instableEnterRetry = true;
      val = c.val;
      const int leave = f.tester.pickLeaving(val, -1.0);
      EXPECT_EQ(leave, c.entries[1].i) << c.what;
      const Entry& e = c.entries[1];
      const double bound = (e.x > 0.0) == (c.val > 0.0) ? e.up : e.lo;
      EXPECT_DOUBLE_EQ(val, (bound - e.v) / e.x) << c.what;
   }
}

// ---------------------------------------------------------------------------
// Fast ratio test: pickEntering
// ---------------------------------------------------------------------------

struct FastEnterFixture
{
   TvnSolver s{TvnSolver::LEAVE, TvnSolver::COLUMN};
   TvnFastRT tester;
   FastEnterFixture()
   {
      prepareHandSetSolver(s, ROWS, COLS);
      tester.attachSolver(&s);
      s.totalShift = 0.0;
      // CoPvec 0, so the recomputed Pvec values are 0 as well.
      for(int i = 0; i < s.CoPvec->dim(); ++i)
         (*s.CoPvec)[i] = 0.0;
   }
};

TEST(FastPickEntering, BasicCandidatesNeverEnter)
{
   // Row 0 is basic in the slack basis and would block first.
   const std::vector<Entry> vectors = {{2, 1.0, 0.0, -INF, 3.0}};
   const std::vector<Entry> covectors = {{0, 1.0, 0.0, -INF, 0.5}};
   {
      FastEnterFixture f;
      setPricingEntries(f.s, vectors, covectors);
      double val = INF;
      expectId(f.tester.pickEntering(val, 1), f.s.vectorIdAt(2), "leaving filter");
      EXPECT_DOUBLE_EQ(val, 3.0);
      EXPECT_NE(f.s.CoPvec->delta[0], 0.0) << "the filter skips, it does not clear";
   }
   {
      // Set up for the entering algorithm the passes do not filter; the final
      // check finds row 0 basic, clears its entry and picks again.
      FastEnterFixture f;
      f.tester.changeAlgorithmType(TvnSolver::ENTER);
      setPricingEntries(f.s, vectors, covectors);
      double val = INF;
      expectId(f.tester.pickEntering(val, 1), f.s.vectorIdAt(2), "final check");
      EXPECT_DOUBLE_EQ(val, 3.0);
      EXPECT_EQ(f.s.CoPvec->delta[0], 0.0);
      EXPECT_EQ(f.s.CoPvec->delta.size(), 0);
   }
}

TEST(FastPickEntering, CovectorsAreScannedFirstAndVectorsNeedAStrictlySmallerStep)
{
   struct Case
   {
      const char* what;
      double vectorUpper;
      bool expectVector;
   };
   for(const Case& c : std::vector<Case>{{"equal steps: the covector", 2.0, false},
                                         {"a smaller vector step", 1.5, true}})
   {
      FastEnterFixture f;
      makeCovectorNonbasic(f.s, 1);
      setPricingEntries(f.s, {{4, 1.0, 0.0, -INF, c.vectorUpper}}, {{1, 1.0, 0.0, -INF, 2.0}});
      double val = INF;
      const VectorId id = f.tester.pickEntering(val, 0);
      expectId(id, c.expectVector ? f.s.vectorIdAt(4) : f.s.covectorIdAt(1), c.what);
      EXPECT_DOUBLE_EQ(val, c.expectVector ? c.vectorUpper : 2.0) << c.what;
   }
}

TEST(FastPickEntering, FixedAndCrossedBackBoundsGiveStepZeroWithAShift)
{
   struct Case
   {
      const char* what;
      Entry vector;
      double val;
      double shift;
      double lower, upper;
   };
   // Every Pvec value is recomputed to 0 from CoPvec.
   const std::vector<Case> cases = {
      {"exactly equal bounds", {2, 1.0, 0.0, 0.5, 0.5}, INF, 0.5, 0.0, 0.0},
      {"already above the upper bound and moving up", {2, 1.0, 0.0, -INF, -1.0}, INF, 1.0,
       -INF, 0.0},
      {"negative step, below the lower bound and moving down", {3, 1.0, 0.0, 2.0, INF}, -INF,
       2.0, 0.0, INF},
   };
   for(const Case& c : cases)
   {
      FastEnterFixture f;
      setPricingEntries(f.s, {c.vector}, {});
      double val = c.val;
      expectId(f.tester.pickEntering(val, 0), f.s.vectorIdAt(c.vector.i), c.what);
      EXPECT_EQ(val, 0.0) << c.what;
      EXPECT_DOUBLE_EQ(f.s.totalShift, c.shift) << c.what;
      EXPECT_EQ((*f.s.Lbound)[c.vector.i], c.lower) << c.what;
      EXPECT_EQ((*f.s.Ubound)[c.vector.i], c.upper) << c.what;
   }
}

TEST(FastPickEntering, RefusalNothingBlockingAndTinySteps)
{
   {
      // Vector 1 blocks with pivot 2 beside a largest pivot of 1e9: below
      // every second-pass threshold, so the pick refuses.
      FastEnterFixture f;
      setPricingEntries(f.s, {{0, 1e9, 0.0, -INF, INF}, {1, 2.0, 0.0, -INF, 1.0}}, {});
      double val = INF;
      EXPECT_FALSE(f.tester.pickEntering(val, 0).isValid());
      EXPECT_EQ(val, TvnFastRT::refusedStep);
      // The retry takes it.
      f.s.instableLeaveRetry = true;
      val = INF;
      expectId(f.tester.pickEntering(val, 0), f.s.vectorIdAt(1), "retry");
      EXPECT_DOUBLE_EQ(val, 0.5);
   }
   {
      FastEnterFixture f;
      setPricingEntries(f.s, {{0, 1.0, 0.0, -INF, INF}}, {});
      double val = -INF;
      EXPECT_FALSE(f.tester.pickEntering(val, 0).isValid());
      EXPECT_EQ(val, -INF) << "nothing blocks: unchanged";
   }
   {
      FastEnterFixture f;
      setPricingEntries(f.s, {{0, 1.0, 0.0, -INF, 1e-12}}, {});
      double val = 1e-11;
      EXPECT_FALSE(f.tester.pickEntering(val, 0).isValid());
      EXPECT_EQ(val, 0.0) << "a step of at most 1e-10 is not tested";
   }
}

TEST(FastPickEntering, AnInvalidListIsRebuiltDroppingTinyEntries)
{
   FastEnterFixture f;
   SemiSparseVector<double>& p = f.s.Pvec->delta;
   p[1] = 1e-11;
   (*f.s.Ubound)[1] = 0.0; // would block at once if it counted
   p[3] = 1.0;
   (*f.s.Ubound)[3] = 2.0;
   (*f.s.Lbound)[3] = -INF;
   p.setIndexValid(false);
   double val = INF;
   expectId(f.tester.pickEntering(val, 0), f.s.vectorIdAt(3), "vector 3");
   EXPECT_DOUBLE_EQ(val, 2.0);
   EXPECT_TRUE(p.isIndexValid());
   EXPECT_EQ(p.size(), 1);
   EXPECT_EQ(p[1], 0.0);
}

TEST(FastRatioTester, DuplicateCopiesTheAdaptiveState)
{
   FastEnterFixture f;
   f.tester.relaxTolerances();
   f.tester.scanningCovectors = true;
   TvnRatioTester* copy = f.tester.duplicate();
   TvnFastRT* fast = dynamic_cast<TvnFastRT*>(copy);
   ASSERT_NE(fast, nullptr);
   EXPECT_EQ(fast->attachedSolver(), &f.s);
   EXPECT_STREQ(fast->strategyName(), "Fast");
   EXPECT_EQ(fast->type, TvnSolver::LEAVE);
   EXPECT_EQ(fast->delta, f.tester.delta);
   EXPECT_EQ(fast->minStability, f.tester.minStability);
   EXPECT_EQ(fast->currentDelta, f.tester.currentDelta);
   EXPECT_EQ(fast->epsilon, f.tester.epsilon);
   EXPECT_FALSE(fast->scanningCovectors);
   delete copy;
}

} // namespace
} // namespace tarven
