// The Dantzig and Devex pricers on hand-set test values: tolerances (a value
// of exactly -t is not violated), ties, the two sides of entering pricing,
// violation lists and their flags, Devex scores and weights, short lists,
// refinement and the weight updates.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "simplex/pricers/dantzig.h"
#include "simplex/pricers/devex.h"
#include "tests/simplex/strategy_test_support.h"

namespace tarven
{
namespace
{

using namespace testing_support;

// Checks which index or id a pricer picks when the solver's violation values, lists and flags are
// written by hand rather than computed by iterations. A test prepares a solver, attaches a pricer,
// sets the tolerance and then fills theCoTest (covector side) or theTest (vector side). The pricer
// reads that state through its attached solver, so values can change between two picks without
// attaching again. The violation flags tie the lists together: 0 is unlisted, 1 is on the
// violation list, 2 is also on a Devex short list. Devex also carries weights and lastWeight from
// a pick into the next weight update, so those tests depend on call order.
constexpr int ROWS = 4;
// In COLUMN the 4 rows give the covectors and the 6 columns the vectors. ROW swaps the two counts,
// which limits the indices a test may use in both forms.
constexpr int COLS = 6;

// A size mismatch ends only this helper, not the calling test, which then goes on with the old
// values. Sizes therefore have to match the dimension the solver has in its representation.
void setValues(DenseVector<double>& v, const std::vector<double>& values)
{
   ASSERT_EQ(v.dim(), static_cast<int>(values.size()));
   for(int i = 0; i < v.dim(); ++i)
      v[i] = values[i];
}

// For comparisons where only membership counts, since removing entries may change the order of a
// violation list. Works on a copy, so the caller's list keeps its order.
std::vector<int> sorted(std::vector<int> v)
{
   std::sort(v.begin(), v.end());
   return v;
}

// ---------------------------------------------------------------------------
// Dantzig
// ---------------------------------------------------------------------------

struct LeaveCase
{
   const char* what;
   std::vector<double> coTest; // one per basis position (4 in COLUMN)
   double tolerance;
   // Position to leave, or -1 when nothing lies strictly below minus the tolerance.
   int expected;
};

TEST(DantzigLeaving, DenseScanTakesTheMostNegativeValueBelowMinusT)
{
   // The comparison is strict: with t = 1e-6 the value -1e-6 is no candidate. With t = 1.0, the
   // values -0.5, -0.9 and -0.2 drop out and only -1.5 at position 3 remains. In the tie of -3.0
   // the later position 2 beats 0, the opposite of the Devex tie rule tested further down.
   const std::vector<LeaveCase> cases = {
      {"nothing below -t, -t itself not violated", {0.0, -1e-6, 0.5, -1e-7}, 1e-6, -1},
      {"equal most negative values: the higher position", {-3.0, -1.0, -3.0, 0.0}, 1e-6, 2},
      {"the most negative wins", {-1e-5, -2.0, -5.0, -4.9}, 1e-6, 2},
      {"a large tolerance hides small violations", {-0.5, -0.9, -0.2, -1.5}, 1.0, 3},
      {"all above", {1.0, 2.0, 3.0, 4.0}, 0.0, -1},
   };
   for(const LeaveCase& c : cases)
   {
      // A fresh solver and pricer per case keep values, flags and tolerance from leaking into the
      // next one.
      TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
      prepareHandSetSolver(s, ROWS, COLS);
      TvnDantzigPR pricer;
      pricer.attachSolver(&s);
      pricer.setTolerance(c.tolerance);
      setValues(s.theCoTest, c.coTest);
      EXPECT_EQ(pricer.pickLeaving(), c.expected) << c.what;
   }
}

TEST(DantzigLeaving, ListWalkReadsOnlyListedPositionsAndDropsStaleOnes)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   prepareHandSetSolver(s, ROWS, COLS);
   TvnDantzigPR pricer;
   pricer.attachSolver(&s);
   pricer.setTolerance(1e-6);
   // Switches pickLeaving from the dense scan to the walk over coTestViolations, which is why the
   // -10.0 at position 3 goes unseen.
   s.leaveListPricing = true;
   // Position 3 is the most violated but not listed; 1 and (exactly -t) 0 are stale.
   setValues(s.theCoTest, {-1e-6, 0.5, -3.0, -10.0});
   // List and flags are set together, because the pricer has to keep them in step: an entry it
   // drops must also get flag 0.
   listViolations(s.coTestViolations, s.coTestViolationFlags, {0, 1, 2});

   EXPECT_EQ(pricer.pickLeaving(), 2);
   EXPECT_EQ(listed(s.coTestViolations), std::vector<int>({2}));
   EXPECT_EQ(s.coTestViolationFlags[0], 0);
   EXPECT_EQ(s.coTestViolationFlags[1], 0);
   EXPECT_EQ(s.coTestViolationFlags[2], 1);

   // Once nothing listed is violated the list empties and nothing is returned.
   s.theCoTest[2] = 0.0;
   // Position 3 still holds -10.0, so the result -1 also shows that an emptied list does not fall
   // back to a dense scan.
   EXPECT_EQ(pricer.pickLeaving(), -1);
   EXPECT_EQ(s.coTestViolations.size(), 0);
}

struct EnterCase
{
   const char* what;
   int covector;        // -1: no covector violated
   double coValue;
   int vector;          // -1: no vector violated
   double value;
   bool expectVector;
   // Tested first; when it is true, expectVector is not read.
   bool expectNone;
};

// Runs in both representations because the same covector index names a row in COLUMN and a column
// in ROW.
class DantzigEnteringForms : public ::testing::TestWithParam<TvnSolver::Representation>
{
};

TEST_P(DantzigEnteringForms, AViolatedVectorWinsOverAnyCovector)
{
   // The first case shows that the two sides are not compared by size: -1 on the vector side beats
   // -100 on the covector side. Indices stay at 3 or below so that they exist on both sides in
   // either representation.
   const std::vector<EnterCase> cases = {
      {"vector -1 against covector -100", 1, -100.0, 2, -1.0, true, false},
      {"only a covector", 3, -0.5, -1, 0.0, false, false},
      {"only a vector", -1, 0.0, 0, -0.25, true, false},
      {"nothing violated", -1, 0.0, -1, 0.0, false, true},
   };
   for(const EnterCase& c : cases)
   {
      TvnSolver s(TvnSolver::ENTER, GetParam());
      prepareHandSetSolver(s, ROWS, COLS);
      TvnDantzigPR pricer;
      pricer.attachSolver(&s);
      pricer.setTolerance(1e-6);
      if(c.covector >= 0)
         s.theCoTest[c.covector] = c.coValue;
      if(c.vector >= 0)
         s.theTest[c.vector] = c.value;
      // A weaker violation beside each candidate must not win.
      if(c.covector >= 0)
         s.theCoTest[c.covector == 2 ? 0 : 2] = c.coValue * 0.5;
      // The decoy is half as strong but still far beyond the tolerance, so it is a real candidate.
      // In the first case it is -0.5 at vector 3, beside -50 at covector 2. The index switches to
      // 1 if the main candidate already sits at 3.
      if(c.vector >= 0)
         s.theTest[c.vector == 3 ? 1 : 3] = c.value * 0.5;
      const VectorId id = pricer.pickEntering();
      if(c.expectNone)
      {
         EXPECT_FALSE(id.isValid()) << c.what;
         continue;
      }
      const VectorId expected =
         c.expectVector ? s.vectorIdAt(c.vector) : s.covectorIdAt(c.covector);
      // An id is compared by info as well as index, since a row and a column can share the same
      // index.
      EXPECT_EQ(id.info, expected.info) << c.what;
      EXPECT_EQ(id.index, expected.index) << c.what;
      // The covector of COLUMN is a row, that of ROW a column.
      if(!c.expectVector)
      {
         EXPECT_EQ(id.isRowId(), GetParam() == TvnSolver::COLUMN) << c.what;
      }
   }
}

INSTANTIATE_TEST_SUITE_P(BothRepresentations, DantzigEnteringForms,
                         ::testing::Values(TvnSolver::COLUMN, TvnSolver::ROW));

TEST(DantzigEntering, ListPricingWalksBothSidesAndDropsStaleEntries)
{
   TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
   prepareHandSetSolver(s, ROWS, COLS);
   TvnDantzigPR pricer;
   pricer.attachSolver(&s);
   pricer.setTolerance(1e-6);
   // The two sides have separate switches; with both on, neither side is scanned densely.
   s.coTestListPricing = true;
   s.testListPricing = true;
   setValues(s.theCoTest, {-4.0, 1.0, -2.0, 0.0});
   setValues(s.theTest, {0.0, -1.0, 3.0, -2.0, -9.0, 0.0});
   listViolations(s.coTestViolations, s.coTestViolationFlags, {0, 1, 2});
   listViolations(s.testViolations, s.testViolationFlags, {1, 2, 3, 5});

   // Vector 4 (-9) is not listed: vector 3 wins.
   const VectorId id = pricer.pickEntering();
   EXPECT_EQ(id.index, s.vectorIdAt(3).index);
   EXPECT_TRUE(id.isColId());
   // The covector list has lost its stale entry 1 although a vector won, so the first pick walks
   // both lists before deciding.
   EXPECT_EQ(sorted(listed(s.coTestViolations)), std::vector<int>({0, 2}));
   EXPECT_EQ(sorted(listed(s.testViolations)), std::vector<int>({1, 3}));
   EXPECT_EQ(s.coTestViolationFlags[1], 0);
   EXPECT_EQ(s.testViolationFlags[2], 0);
   EXPECT_EQ(s.testViolationFlags[5], 0);

   // Without vector violations the covector list decides.
   s.theTest[1] = 0.0;
   // With 1 and 3 at zero, the next pick empties the vector list. Vector 4 stays unseen at -9, and
   // covector 0 with -4 beats covector 2 with -2.
   s.theTest[3] = 0.0;
   const VectorId co = pricer.pickEntering();
   EXPECT_TRUE(co.isRowId());
   EXPECT_EQ(co.index, s.covectorIdAt(0).index);
   EXPECT_EQ(s.testViolations.size(), 0);
}

TEST(DantzigEntering, AnLPWithoutColumnsHasNoVectorCandidates)
{
   TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
   TvnLPBase<double> lp;
   // Three rows and no columns: in COLUMN the vector side is empty, while the covector side still
   // has entries to price.
   buildLP(lp, {{-INF, 1.0}, {0.0, 2.0}, {1.0, 1.0}}, {});
   loadWithLU(s, lp);
   s.initialize();
   ASSERT_EQ(s.vectorCount(), 0);
   TvnDantzigPR pricer;
   pricer.attachSolver(&s);
   pricer.setTolerance(1e-6);
   // Removes whatever initialize computed, so that the first pick starts with no violation on
   // either side.
   s.theCoTest.clear();
   EXPECT_FALSE(pricer.pickEntering().isValid());
   s.theCoTest[1] = -1.0;
   const VectorId id = pricer.pickEntering();
   EXPECT_TRUE(id.isRowId());
   EXPECT_EQ(id.index, s.covectorIdAt(1).index);
}

TEST(DantzigPricer, DuplicateStaysAttachedWithItsTolerance)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   prepareHandSetSolver(s, ROWS, COLS);
   TvnDantzigPR pricer;
   EXPECT_EQ(pricer.attachedSolver(), nullptr);
   EXPECT_EQ(pricer.tolerance(), 0.0);
   EXPECT_STREQ(pricer.strategyName(), "Dantzig");
   pricer.attachSolver(&s);
   pricer.setTolerance(0.25);
   // The copy belongs to the caller, which deletes it below, while the solver stays shared between
   // both pricers.
   TvnPricer* copy = pricer.duplicate();
   EXPECT_EQ(copy->attachedSolver(), &s);
   EXPECT_EQ(copy->tolerance(), 0.25);
   EXPECT_STREQ(copy->strategyName(), "Dantzig");
   // The comparator's candidates pointer is working state of a pick and must not be carried over
   // to the copy.
   EXPECT_EQ(copy->comparator.candidates, nullptr);
   setValues(s.theCoTest, {0.0, -1.0, 0.0, 0.0});
   // The copy prices the shared solver with its own tolerance: -1.0 lies below -0.25.
   EXPECT_EQ(copy->pickLeaving(), 1);
   delete copy;
}

// ---------------------------------------------------------------------------
// Devex
// ---------------------------------------------------------------------------

/// A Devex pricer attached to `s` for its algorithm, with tolerance t.
void startDevex(TvnDevexPR& pricer, TvnSolver& s, double t)
{
   // The pricer has to know its solver before the phase starts, because the weight vectors take
   // their dimensions from it. Starting the phase also resets weights and permits a refinement, so
   // tests set their own weights or the refined flag after this call.
   pricer.attachSolver(&s);
   pricer.changeAlgorithmType(s.algorithmType);
   pricer.setTolerance(t);
}

TEST(DevexLeaving, ScoresAreSquaredViolationOverWeight)
{
   struct Case
   {
      const char* what;
      std::vector<double> coTest;
      std::vector<double> coWeights;
      int expected;
   };
   // A score is the squared violation divided by the weight, for example (-1)^2 / 0.1 = 10 against
   // (-3)^2 / 1 = 9. In the tie case positions 0, 1 and 2 all score 4 and the first one is kept.
   const std::vector<Case> cases = {
      // scores 9, 4, 10, 4: a mild violation with a small weight wins
      {"weight decides", {-3.0, -4.0, -1.0, -2.0}, {1.0, 4.0, 0.1, 1.0}, 2},
      {"equal scores keep the lower number", {-2.0, -4.0, -2.0, 0.0}, {1.0, 4.0, 1.0, 1.0}, 0},
      {"nothing below -t", {-1e-6, 0.0, 2.0, 1e-9}, {1.0, 1.0, 1.0, 1.0}, -1},
   };
   for(const Case& c : cases)
   {
      TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
      prepareHandSetSolver(s, ROWS, COLS);
      TvnDevexPR pricer;
      startDevex(pricer, s, 1e-6);
      // Without this the third case would retry with t / 2 = 5e-7, and position 0 at -1e-6 would
      // count as violated instead of giving -1.
      pricer.refined = true; // no refinement here
      setValues(s.theCoTest, c.coTest);
      setValues(pricer.coWeights, c.coWeights);
      const int chosen = pricer.pickLeaving();
      EXPECT_EQ(chosen, c.expected) << c.what;
      if(chosen >= 0)
      {
         // The pick records the weight of its choice in lastWeight, which a later updateAfterEnter
         // uses as a factor.
         EXPECT_EQ(pricer.lastWeight, c.coWeights[chosen]) << c.what;
      }
   }
}

TEST(DevexLeaving, RefinementHalvesTheToleranceOncePerPhase)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   prepareHandSetSolver(s, ROWS, COLS);
   TvnDevexPR pricer;
   startDevex(pricer, s, 1e-3);
   // Neither value is below -1e-3. The retry uses 5e-4, which -6e-4 passes and -4e-4 does not.
   setValues(s.theCoTest, {0.0, -6e-4, 0.0, -4e-4});
   {
      FullMessageCapture capture;
      EXPECT_EQ(pricer.pickLeaving(), 1);
      EXPECT_EQ(capture.text(), "WDEVEX02 trying refinement step..\n");
      EXPECT_TRUE(pricer.refined);
   }
   {
      FullMessageCapture capture;
      // Same values, but the refinement is used up and the full tolerance applies again. The
      // halved tolerance thus serves the retry alone and does not replace the pricer's own.
      EXPECT_EQ(pricer.pickLeaving(), -1);
      EXPECT_EQ(capture.text(), "");
   }
   // A new phase allows a new refinement; below verbosity 5 it is silent.
   pricer.changeAlgorithmType(TvnSolver::LEAVE);
   // The retry still happens at this verbosity, as the returned position 1 shows; only its message
   // is missing.
   FullMessageCapture capture(4);
   EXPECT_EQ(pricer.pickLeaving(), 1);
   EXPECT_EQ(capture.text(), "");
}

TEST(DevexEntering, ACovectorWinsUnlessTheVectorScoresOver125Percent)
{
   struct Case
   {
      const char* what;
      double coScore; // 0: no covector violated
      double score;   // 0: no vector violated
      bool expectCovector;
   };
   // The covector wins if its score is strictly greater than 0.8 times the vector's. With a vector
   // score of 10 the limit is 8: 9 passes, while 7 and exactly 8 leave the choice to the vector.
   const std::vector<Case> cases = {
      {"9 against 10", 9.0, 10.0, true},
      {"7 against 10", 7.0, 10.0, false},
      {"8 against 10 is not above 0.8 x 10", 8.0, 10.0, false},
      {"only a covector", 1.0, 0.0, true},
      {"only a vector", 0.0, 1.0, false},
   };
   for(const Case& c : cases)
   {
      TvnSolver s(TvnSolver::ENTER, TvnSolver::ROW);
      prepareHandSetSolver(s, ROWS, COLS);
      TvnDevexPR pricer;
      startDevex(pricer, s, 1e-6);
      // value -w with weight w scores w
      const int co = 4;
      const int vec = 1;
      if(c.coScore > 0.0)
      {
         s.theCoTest[co] = -c.coScore;
         pricer.coWeights[co] = c.coScore;
      }
      if(c.score > 0.0)
      {
         s.theTest[vec] = -c.score;
         pricer.weights[vec] = c.score;
      }
      const VectorId id = pricer.pickEntering();
      ASSERT_TRUE(id.isValid()) << c.what;
      const VectorId expected = c.expectCovector ? s.covectorIdAt(co) : s.vectorIdAt(vec);
      EXPECT_EQ(id.info, expected.info) << c.what;
      EXPECT_EQ(id.index, expected.index) << c.what;
      EXPECT_EQ(pricer.lastWeight, c.expectCovector ? c.coScore : c.score) << c.what;
   }
}

TEST(DevexEntering, AfterRefinementListsAreIgnoredUntilTheNextPhase)
{
   TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
   prepareHandSetSolver(s, ROWS, COLS);
   TvnDevexPR pricer;
   startDevex(pricer, s, 1e-3);
   s.testListPricing = true;
   s.theTest[0] = 1.0;
   s.theTest[3] = -6e-4; // violated only for t / 2, and not listed
   listViolations(s.testViolations, s.testViolationFlags, {0});

   FullMessageCapture capture;
   // The list walk drops vector 0 and finds nothing, and the covector side is empty too. The
   // refinement then scans densely with 5e-4 and finds vector 3.
   const VectorId first = pricer.pickEntering();
   EXPECT_EQ(first.index, s.vectorIdAt(3).index);
   EXPECT_EQ(capture.text(), "WDEVEX02 trying refinement step..\n");
   EXPECT_EQ(s.testViolations.size(), 0); // the walk before the refinement dropped 0

   // Vector 5 is not listed either, yet the dense scans of the refined phase find it.
   s.theTest[3] = 0.0;
   s.theTest[5] = -2.0;
   EXPECT_EQ(pricer.pickEntering().index, s.vectorIdAt(5).index);

   // A new phase walks the (empty) list again and refines once more with t / 2.
   pricer.changeAlgorithmType(TvnSolver::ENTER);
   // Too small for t = 1e-3 but beyond t / 2, so this pick can succeed only through a new
   // refinement.
   s.theTest[5] = -7e-4;
   EXPECT_EQ(pricer.pickEntering().index, s.vectorIdAt(5).index);
   s.theTest[5] = -2.0;
   EXPECT_EQ(pricer.pickEntering().index, s.vectorIdAt(5).index);
}

/// A leaving solver with hypersparse list pricing and an attached Devex pricer.
struct ShortListSetup
{
   TvnSolver s{TvnSolver::LEAVE, TvnSolver::COLUMN};
   // Declared after the solver so that it is destroyed first, while the solver it points to still
   // exists.
   TvnDevexPR pricer;
   ShortListSetup()
   {
      prepareHandSetSolver(s, 6, 8);
      s.leaveListPricing = true;
      s.hypersparseLeave = true;
      startDevex(pricer, s, 1e-6);
      // Has to follow startDevex, since starting a phase would make refinement available again.
      pricer.refined = true;
   }
};

TEST(DevexShortList, RebuildHoldsAllButTheWeakestCandidate)
{
   {
      ShortListSetup f;
      f.s.theCoTest[4] = -1.0;
      listViolations(f.s.coTestViolations, f.s.coTestViolationFlags, {4});
      EXPECT_EQ(f.pricer.pickLeaving(), 4);
      // A lone candidate is also the weakest, yet it goes onto the short list, so the list is not
      // left empty when something is violated.
      EXPECT_EQ(listed(f.pricer.coTestShortList), std::vector<int>({4}));
      EXPECT_EQ(f.s.coTestViolationFlags[4], 2);
   }
   {
      ShortListSetup f;
      f.s.theCoTest[0] = -2.0; // score 4
      f.s.theCoTest[2] = -5.0; // score 25
      f.s.theCoTest[3] = -3.0; // score 9
      listViolations(f.s.coTestViolations, f.s.coTestViolationFlags, {0, 2, 3});
      EXPECT_EQ(f.pricer.pickLeaving(), 2);
      // Compared without sorting: score 25 comes before score 9. Position 0 with score 4 is left
      // out but keeps flag 1, so it remains on the violation list for later.
      EXPECT_EQ(listed(f.pricer.coTestShortList), std::vector<int>({2, 3}));
      EXPECT_EQ(f.s.coTestViolationFlags[2], 2);
      EXPECT_EQ(f.s.coTestViolationFlags[3], 2);
      EXPECT_EQ(f.s.coTestViolationFlags[0], 1);
      EXPECT_EQ(f.pricer.lastWeight, 1.0);
   }
}

TEST(DevexShortList, StaleEntriesStayInTheLeavingListButLeaveTheEnteringOne)
{
   ShortListSetup f;
   f.s.theCoTest[1] = -1.0;
   f.s.theCoTest[5] = 0.5;
   listViolations(f.s.coTestViolations, f.s.coTestViolationFlags, {1, 5});
   EXPECT_EQ(f.pricer.pickLeaving(), 1);
   EXPECT_EQ(sorted(listed(f.s.coTestViolations)), std::vector<int>({1, 5}));
   // Flag 1 means that the stale position still counts as listed. Code that adds violations must
   // not take a flagged position for a violated one.
   EXPECT_EQ(f.s.coTestViolationFlags[5], 1);

   TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
   prepareHandSetSolver(s, 6, 8);
   s.coTestListPricing = true;
   s.hypersparseEnter = true;
   TvnDevexPR pricer;
   startDevex(pricer, s, 1e-6);
   s.theCoTest[1] = -1.0;
   s.theCoTest[5] = 0.5;
   listViolations(s.coTestViolations, s.coTestViolationFlags, {1, 5});
   const VectorId id = pricer.pickEntering();
   EXPECT_EQ(id.index, s.covectorIdAt(1).index);
   // On the entering side the same stale entry 5 is removed and its flag cleared, unlike in the
   // leaving walk above.
   EXPECT_EQ(listed(s.coTestViolations), std::vector<int>({1}));
   EXPECT_EQ(s.coTestViolationFlags[5], 0);
   EXPECT_EQ(s.coTestViolationFlags[1], 2);
}

TEST(DevexShortList, UpdatesFromTheLastStepUntilTheNextFactorization)
{
   ShortListSetup f;
   TvnSolver& s = f.s;
   s.theCoTest[0] = -2.0; // 4
   s.theCoTest[2] = -5.0; // 25
   s.theCoTest[3] = -3.0; // 9
   s.theCoTest[4] = -1.0; // 1
   listViolations(s.coTestViolations, s.coTestViolationFlags, {0, 2, 3, 4});
   ASSERT_EQ(f.pricer.pickLeaving(), 2);
   // Position 4, the weakest with score 1, stays off the short list. This is the starting state
   // for the update step below.
   ASSERT_EQ(sorted(listed(f.pricer.coTestShortList)), std::vector<int>({0, 2, 3}));

   // One update later: 2 is no longer violated, 3 stays (m = 9), position 1
   // (flag 1) scores 16 > 9 and joins; 4 (flag 1) scores 1 <= 9 and stays
   // out; position 5 would win but has flag 0.
   s.updateCount = 1;
   s.theCoTest[0] = 0.0;
   s.theCoTest[2] = 0.0;
   s.theCoTest[1] = -4.0;
   s.theCoTest[5] = -100.0;
   // A position newly violated since the last pick needs three things to be found: an entry in the
   // violation list, flag 1, and an entry in the update list. Position 5 gets only the last, so
   // its score of 10000 is ignored.
   s.coTestViolations.append(1);
   s.coTestViolationFlags[1] = 1;
   s.coTestUpdateList.clear();
   for(int i : {1, 4, 5})
      s.coTestUpdateList.append(i);
   // The pick goes over the old short list first and then over the update list. Entries 0 and 2
   // fall out, 3 sets the score to beat, and 1 enters with 16.
   EXPECT_EQ(f.pricer.pickLeaving(), 1);
   EXPECT_EQ(sorted(listed(f.pricer.coTestShortList)), std::vector<int>({1, 3}));
   EXPECT_EQ(s.coTestViolationFlags[0], 0);
   EXPECT_EQ(s.coTestViolationFlags[2], 0);
   EXPECT_EQ(s.coTestViolationFlags[1], 2);
   EXPECT_EQ(s.coTestViolationFlags[4], 1);

   // Right after a factorization the short list is rebuilt from the
   // violation list, however long it is: position 4 now scores best.
   s.updateCount = 0;
   // With no update recorded for position 4, its new value can be seen only by walking the
   // violation list again. Its score of 2500 then beats 16 and 9.
   s.coTestUpdateList.clear();
   s.theCoTest[4] = -50.0;
   listViolations(s.coTestViolations, s.coTestViolationFlags, {1, 3, 4});
   EXPECT_EQ(f.pricer.pickLeaving(), 4);
}

TEST(DevexShortList, EnteringUpdateDropsStaleUpdatesAndKeepsUnlistedSidesDense)
{
   TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
   prepareHandSetSolver(s, 6, 8);
   s.hypersparseEnter = true;
   s.testListPricing = true; // the covector side has no list: dense scans
   TvnDevexPR pricer;
   startDevex(pricer, s, 1e-6);
   // Replaces the entering start value 2.0 so that vector scores are plain squares. The covector
   // weights stay at 2.0, which is why the violation -2.0 below scores 4 / 2 = 2.
   for(int i = 0; i < pricer.weights.dim(); ++i)
      pricer.weights[i] = 1.0;
   s.theTest[1] = -3.0; // 9
   s.theTest[4] = -5.0; // 25
   s.theTest[6] = -2.0; // 4
   listViolations(s.testViolations, s.testViolationFlags, {1, 4, 6});
   ASSERT_EQ(pricer.pickEntering().index, s.vectorIdAt(4).index);
   ASSERT_EQ(sorted(listed(pricer.testShortList)), std::vector<int>({1, 4}));

   // One update later: vector 6 (flag 1) is no longer violated and leaves
   // the lists' flags; vector 7 (flag 1) scores 36 > 9 and wins; the
   // covector side, scanned densely, finds covector 2 with 4 / 2 = 2 < 0.8 x 36.
   s.updateCount = 1;
   s.theTest[4] = 0.0;
   s.theTest[6] = 0.0;
   s.theTest[7] = -6.0;
   s.testViolations.append(7);
   s.testViolationFlags[7] = 1;
   for(int i : {6, 7})
      s.testUpdateList.append(i);
   s.theCoTest[2] = -2.0;
   const VectorId id = pricer.pickEntering();
   EXPECT_EQ(id.index, s.vectorIdAt(7).index);
   EXPECT_TRUE(id.isColId());
   EXPECT_EQ(s.testViolationFlags[6], 0);
   // Vector 4 was on the short list and loses its flag there; vector 6 above lost its flag through
   // the update list.
   EXPECT_EQ(s.testViolationFlags[4], 0);
   EXPECT_EQ(s.testViolationFlags[7], 2);
   EXPECT_EQ(sorted(listed(pricer.testShortList)), std::vector<int>({1, 7}));
   EXPECT_EQ(pricer.lastWeight, 1.0);

   // A strong covector violation wins through the dense covector scan.
   s.theCoTest[3] = -100.0;
   // Covector 3 scores 10000 / 2 = 5000, far above 0.8 x 36 = 28.8, and lastWeight becomes its
   // weight 2.0.
   EXPECT_EQ(pricer.pickEntering().index, s.covectorIdAt(3).index);
   EXPECT_EQ(pricer.lastWeight, 2.0);
}

TEST(DevexWeights, LeavingUpdateFollowsTheExchangedRow)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   prepareHandSetSolver(s, ROWS, COLS);
   TvnDevexPR pricer;
   startDevex(pricer, s, 1e-6);
   for(int i = 0; i < ROWS; ++i)
      ASSERT_EQ(pricer.coWeights[i], 1.0);

   // alpha (delta of Fvec) = (2, 0.5, -1, 0), pivot at r = 1; |rho|^2 = 5:
   // g = 5 / 0.25 = 20.
   s.Fvec->delta.setEntry(0, 2.0);
   s.Fvec->delta.setEntry(1, 0.5);
   s.Fvec->delta.setEntry(2, -1.0);
   // These two entries make up rho: 1^2 + (-2)^2 = 5.
   s.CoPvec->delta.setEntry(0, 1.0);
   s.CoPvec->delta.setEntry(3, -2.0);

   // A default-constructed id is invalid. The update must return before touching any weight, so
   // the real update below still starts from 1.0.
   VectorId invalid;
   pricer.updateAfterLeave(1, invalid);
   for(int i = 0; i < ROWS; ++i)
      EXPECT_EQ(pricer.coWeights[i], 1.0) << "an invalid id changes nothing";

   VectorId left = s.covectorIdAt(1);
   pricer.updateAfterLeave(1, left);
   // Outside the pivot a weight grows by alpha^2 times g: 1 + 4 x 20 = 81 here and 1 + 1 x 20 = 21
   // at position 2. The pivot's own weight is replaced by g, and position 3 with alpha = 0 keeps
   // its value.
   EXPECT_DOUBLE_EQ(pricer.coWeights[0], 1.0 + 4.0 * 20.0);
   EXPECT_DOUBLE_EQ(pricer.coWeights[1], 20.0);
   EXPECT_DOUBLE_EQ(pricer.coWeights[2], 1.0 + 1.0 * 20.0);
   EXPECT_DOUBLE_EQ(pricer.coWeights[3], 1.0);
}

TEST(DevexWeights, EnteringUpdateGrowsWeightsAndResetsOnExplosion)
{
   TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
   prepareHandSetSolver(s, ROWS, COLS);
   TvnDevexPR pricer;
   startDevex(pricer, s, 1e-6);

   // pivot 0.5 at position 2, lastWeight 3: f = 4 x 3 = 12.
   pricer.lastWeight = 3.0;
   s.Fvec->delta.setEntry(2, 0.5);
   s.CoPvec->delta.setEntry(1, 0.5);
   s.Pvec->delta.setEntry(4, -1.0);
   VectorId id = s.vectorIdAt(4);
   // The position selects the pivot entry of Fvec's delta, so -1 and ROWS, one past the last
   // position, must both be turned away before it is read.
   pricer.updateAfterEnter(id, -1);
   EXPECT_EQ(pricer.coWeights[1], 2.0) << "position -1 changes nothing";
   pricer.updateAfterEnter(id, ROWS);
   EXPECT_EQ(pricer.coWeights[1], 2.0) << "a position beyond the basis changes nothing";

   pricer.updateAfterEnter(id, 2);
   // Covector weights grow from CoPvec's delta and vector weights from Pvec's: 2 + 0.25 x 12 = 5
   // and 2 + 1 x 12 = 14. Entries without a delta keep 2.0.
   EXPECT_DOUBLE_EQ(pricer.coWeights[1], 2.0 + 0.25 * 12.0);
   EXPECT_DOUBLE_EQ(pricer.weights[4], 2.0 + 1.0 * 12.0);
   EXPECT_EQ(pricer.weights[0], 2.0);

   // A covector weight beyond 1e6: every weight starts again at 2.0, and the
   // vector weights of this step are not grown.
   s.CoPvec->delta.setEntry(1, 1000.0);
   // Squared and scaled by 12, the covector delta of 1000 passes the 1e6 limit. The equally large
   // vector delta would show up in weights[4] if the update went on after the reset.
   s.Pvec->delta.setEntry(4, 1000.0);
   pricer.updateAfterEnter(id, 2);
   for(int i = 0; i < pricer.coWeights.dim(); ++i)
      EXPECT_EQ(pricer.coWeights[i], 2.0) << "covector " << i;
   for(int i = 0; i < pricer.weights.dim(); ++i)
      EXPECT_EQ(pricer.weights[i], 2.0) << "vector " << i;
}

TEST(DevexWeights, StartValuesFollowTheAlgorithm)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::ROW);
   prepareHandSetSolver(s, ROWS, COLS);
   TvnDevexPR pricer;
   startDevex(pricer, s, 1e-6);
   ASSERT_EQ(pricer.weights.dim(), s.vectorCount());
   ASSERT_EQ(pricer.coWeights.dim(), s.covectorCount());

   // Weights added while leaving start at 1.0, old ones keep their values.
   pricer.weights.setDimension(2);
   // A value no reset produces, so a kept weight can be told from a restarted one in the checks
   // below.
   pricer.weights[0] = 7.0;
   // The argument is the number of vectors added, not the new total. Shrinking the weights to 2
   // first imitates the state before the addition.
   pricer.vectorsAdded(s.vectorCount() - 2);
   ASSERT_EQ(pricer.weights.dim(), s.vectorCount());
   EXPECT_EQ(pricer.weights[0], 7.0);
   for(int i = 2; i < pricer.weights.dim(); ++i)
      EXPECT_EQ(pricer.weights[i], 1.0);

   // A leaving phase resets only the covector weights.
   pricer.coWeights[0] = 9.0;
   pricer.changeAlgorithmType(TvnSolver::LEAVE);
   EXPECT_EQ(pricer.coWeights[0], 1.0);
   EXPECT_EQ(pricer.weights[0], 7.0);

   // While entering, new weights start at 2.0, and an entering phase resets all.
   s.algorithmType = TvnSolver::ENTER;
   pricer.coWeights.setDimension(1);
   pricer.covectorsAdded(s.covectorCount() - 1);
   // The kept entry still has the 1.0 of the preceding leaving reset, beside new entries at 2.0.
   EXPECT_EQ(pricer.coWeights[0], 1.0);
   EXPECT_EQ(pricer.coWeights[s.covectorCount() - 1], 2.0);
   pricer.changeAlgorithmType(TvnSolver::ENTER);
   EXPECT_EQ(pricer.weights[0], 2.0);
   EXPECT_EQ(pricer.coWeights[0], 2.0);
}

TEST(DevexPricer, DuplicateCopiesWeightsButStartsWithoutShortLists)
{
   ShortListSetup f;
   f.s.theCoTest[1] = -1.0;
   f.s.theCoTest[2] = -2.0;
   listViolations(f.s.coTestViolations, f.s.coTestViolationFlags, {1, 2});
   ASSERT_EQ(f.pricer.pickLeaving(), 2);
   // Makes sure the source has a short list, so that the empty one of the copy means it was not
   // copied.
   ASSERT_GT(f.pricer.coTestShortList.size(), 0);
   f.pricer.coWeights[3] = 5.0;
   // Differs from the 1.0 the pick left behind, so the copy's value must come from the source and
   // not from a fresh start.
   f.pricer.lastWeight = 4.0;

   TvnPricer* copy = f.pricer.duplicate();
   // duplicate returns the base type, while weights and short lists can be reached only through
   // the Devex type.
   TvnDevexPR* devex = dynamic_cast<TvnDevexPR*>(copy);
   ASSERT_NE(devex, nullptr);
   EXPECT_STREQ(devex->strategyName(), "Devex");
   EXPECT_EQ(devex->attachedSolver(), &f.s);
   EXPECT_EQ(devex->tolerance(), 1e-6);
   EXPECT_EQ(devex->lastWeight, 4.0);
   EXPECT_EQ(devex->coWeights[3], 5.0);
   EXPECT_EQ(devex->coTestShortList.size(), 0);
   EXPECT_EQ(devex->coTestCandidates.size(), 0);
   // A pointer taken over from the source would refer to the source's candidates and not to the
   // copy's own empty ones.
   EXPECT_EQ(devex->comparator.candidates, nullptr);
   delete copy;
}

} // namespace
} // namespace tarven
