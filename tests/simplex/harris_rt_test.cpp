// The Harris ratio test: its two passes on hand-set deltas, values and
// bounds (the largest pivot within the relaxed step, the sequential
// acceptance, shifts of violated bounds and the repeated test, the exact
// recomputation and the small-pivot rule of pickEntering), its degenerate
// tolerance, and whole solves of small and real LPs in every form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simplex/ratiotesters/harris_rt.h"
#include "tests/simplex/ratio_solve_support.h"
#include "tests/simplex/strategy_test_support.h"

namespace tarven
{
namespace
{

using namespace testing_support;

// Both fixtures size their solver with these, so the tables below stay within them: positions 0 to
// 3 in the leaving tests, columns 0 to 5 and rows 0 to 3 in the entering ones. A smaller size
// would put entries such as column 5 or row 3 out of range.
constexpr int ROWS = 4;
constexpr int COLS = 6;
constexpr double D = 1e-6; // the tester's bound tolerance and the solver's tolerances

// Solver and tester for the pickLeaving tests, also reused by the settings tests. The solver is
// declared before the tester, so it is built first and destroyed last, and the pointer the tester
// holds stays valid for the tester's whole life.
struct LeaveFixture
{
   TvnSolver s{TvnSolver::ENTER, TvnSolver::COLUMN};
   TvnHarrisRT tester;
   LeaveFixture()
   {
      prepareHandSetSolver(s, ROWS, COLS);
      tester.attachSolver(&s);
      // The tests compare totalShift with the shift of a single call, so it has to start at 0. A
      // zero step count keeps the degenerate tolerance at its full value D, which the expected
      // shifts and unshifted small violations rely on.
      s.totalShift = 0.0;
      s.degenerateStepCount = 0;
   }
};

/// Rows 0, 2, 3 basic (slack basis), row 1 nonbasic; column 5 basic.
struct EnterFixture
{
   TvnSolver s{TvnSolver::LEAVE, TvnSolver::COLUMN};
   TvnHarrisRT tester;
   EnterFixture()
   {
      prepareHandSetSolver(s, ROWS, COLS);
      // Row 1 leaves the basis and column 5 enters it, so the basis still has 4 members. That
      // gives the tests a row that may enter (1) and a column that may not (5); the other columns
      // stay candidates, and rows 0, 2 and 3 do not.
      s.descriptor.rowStatuses[1] = BasisDescriptor::NONBASIC_ON_LOWER;
      s.descriptor.colStatuses[5] = BasisDescriptor::BASIC_LOWER_ONLY;
      tester.attachSolver(&s);
      s.totalShift = 0.0;
      s.degenerateStepCount = 0;
   }
};

// ---------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------

TEST(HarrisSettings, NameToleranceAndDuplicate)
{
   LeaveFixture f;
   EXPECT_STREQ(f.tester.strategyName(), "Harris");
   EXPECT_EQ(f.tester.boundTolerance(), D);
   // A negative tolerance is not stored: it reads back as the floor 1e-16.
   f.tester.setBoundTolerance(-1.0);
   EXPECT_EQ(f.tester.boundTolerance(), 1e-16);
   f.tester.setBoundTolerance(3e-7);
   // The copy must carry the attached solver and the changed tolerance, not the default. The
   // caller owns it and deletes it through the base pointer.
   TvnRatioTester* copy = f.tester.duplicate();
   ASSERT_NE(dynamic_cast<TvnHarrisRT*>(copy), nullptr);
   EXPECT_EQ(copy->attachedSolver(), &f.s);
   EXPECT_EQ(copy->boundTolerance(), 3e-7);
   EXPECT_STREQ(copy->strategyName(), "Harris");
   delete copy;
}

// The expected value is the larger of the enter and leave tolerances times (1 - count / limit),
// with integer division. For 350 / 100 the quotient is 3, which gives -2 * D; for 7 / 3 it is 2,
// which gives -1e-6. Counts below the limit change nothing, as 99 / 100 shows.
TEST(HarrisSettings, DegenerateToleranceDropsInWholeStepsOfTheLimit)
{
   struct Case
   {
      int count;
      int limit;
      double enterTol;
      double leaveTol;
      double expected;
   };
   const std::vector<Case> cases = {
      {0, 100, D, D, D},        {99, 100, D, D, D},     {100, 100, D, D, 0.0},
      {199, 100, D, D, 0.0},    {200, 100, D, D, -D},   {350, 100, D, D, -2 * D},
      {5, 100, 1e-7, 1e-5, 1e-5}, {5, 100, 1e-5, 1e-9, 1e-5}, {7, 3, 1e-6, 1e-6, -1e-6},
      {500, 0, D, D, D}, // a limit of 0 never divides
   };
   for(const Case& c : cases)
   {
      // A new fixture per case keeps the counts and tolerances of one case out of the next.
      LeaveFixture f;
      f.s.degenerateStepCount = c.count;
      f.s.degenerateStepLimit = c.limit;
      f.s.enterTolerance = c.enterTol;
      f.s.leaveTolerance = c.leaveTol;
      EXPECT_DOUBLE_EQ(f.tester.degenerateEps(), c.expected) << c.count << " / " << c.limit;
   }
}

TEST(HarrisSettings, FirstPassesOnlyTightenTheStepAgainstRelaxedBounds)
{
   // No solver is attached: the first passes work from their arguments and the tester's own
   // tolerance, which must therefore already be D by default.
   TvnHarrisRT tester;
   // index:            0     1     2     3
   const double x[] = {2.0, -1.0, 1e-20, 4.0};
   const double v[] = {1.0, 0.0, 0.0, 0.0};
   const double lo[] = {-INF, -3.0, -1.0, 0.0};
   const double up[] = {5.0, INF, 1.0, INF};
   const int list[] = {0, 1, 2, 3};
   double val = 100.0;
   tester.maxDelta(val, 4, list, x, v, lo, up, 1e-16);
   // index 0: (5 - 1 + D) / 2; index 1: (-3 - 0 - D) / -1; 2 does not move; 3 unbounded up
   EXPECT_DOUBLE_EQ(val, (4.0 + D) / 2.0);
   // Starting at 1.0, the tightest relaxed ratio of about 2.0000005 lies further out, so the value
   // must come back unchanged.
   val = 1.0;
   tester.maxDelta(val, 4, list, x, v, lo, up, 1e-16);
   EXPECT_EQ(val, 1.0);

   val = -100.0;
   tester.minDelta(val, 4, list, x, v, lo, up, 1e-16);
   // index 0 has no lower bound; index 3: (0 - 0 - D) / 4 is the largest
   EXPECT_DOUBLE_EQ(val, -D / 4.0);
   // The step is already closer to 0 than the tightest relaxed ratio, -2.5e-7, so the pass must
   // not widen it.
   val = -1e-9;
   tester.minDelta(val, 4, list, x, v, lo, up, 1e-16);
   EXPECT_EQ(val, -1e-9);
}

// ---------------------------------------------------------------------------
// pickLeaving
// ---------------------------------------------------------------------------

TEST(HarrisPickLeaving, TheLargestPivotWithinTheRelaxedStepInScanOrder)
{
   struct Case
   {
      const char* what;
      std::vector<Entry> entries; // listed in this order, scanned from the last
      double val;
      int expected;
      double expectedVal;
   };
   // An entry lists position, delta, value, lower and upper bound. In the first larger-pivot case
   // the relaxed ratios are 1.000001 and (10.000005 + D) / 10 = 1.0000006, so the relaxed step is
   // 1.0000006. The exact ratio 1.0000005 of position 1 fits under it, and its pivot 10 beats 1.
   // Position 0 then passes its bound by 5e-7, which is less than D.
   const std::vector<Case> cases = {
      {"empty delta", {}, 5.0, -1, 5.0},
      {"infinite bounds never block", {{0, 1.0, 0.0, -INF, INF}, {1, -1.0, 0.0, -INF, INF}},
       10.0, -1, 10.0},
      {"a step not above eps", {{0, 1.0, 0.0, -INF, 0.0}}, 1e-17, -1, 1e-17},
      {"a step beyond every ratio", {{0, 1.0, 0.0, -INF, 4.0}}, 0.5, -1, 0.5},
      {"the larger pivot wins within the relaxed step",
       {{0, 1.0, 0.0, -INF, 1.0}, {1, 10.0, 0.0, -INF, 10.000005}}, 10.0, 1, 1.0000005},
      {"a later larger pivot with an equal ratio replaces the selection",
       {{0, 5.0, 0.0, -INF, 5.0}, {3, 1.0, 0.0, -INF, 1.0}}, 10.0, 0, 1.0},
      {"a later larger pivot with a smaller ratio does not",
       {{0, 2.0, 0.0, -INF, 1.9999995}, {3, 1.0, 0.0, -INF, 1.0}}, 10.0, 3, 1.0},
      {"a larger pivot beyond the relaxed step does not",
       {{0, 5.0, 0.0, -INF, 10.0}, {3, 1.0, 0.0, -INF, 1.0}}, 10.0, 3, 1.0},
      {"negative step: the mirror", {{0, 1.0, 0.0, -3.0, INF}, {1, -1.0, 0.0, -INF, 2.0}},
       -10.0, 1, -2.0},
      {"within g beyond the bound: a slightly backward step, no shift",
       {{0, 1.0, 0.0, -INF, 2.0}, {2, 1.0, 4.0000005, 0.0, 4.0}}, 10.0, 2, -5e-7},
   };
   for(const Case& c : cases)
   {
      LeaveFixture f;
      // The order of the entries is part of the case. With position 3 listed last, it is selected
      // first, and position 0 can only take over with a larger pivot and a ratio that is not
      // smaller: 1.0 against 1.0 replaces it, 0.99999975 against 1.0 does not.
      setBasicEntries(f.s, c.entries);
      double val = c.val;
      EXPECT_EQ(f.tester.pickLeaving(val, -1.0), c.expected) << c.what;
      EXPECT_NEAR(val, c.expectedVal, 1e-12) << c.what;
      // No bound may move here, even for the value 4.0000005 above its bound 4: the violation of
      // 5e-7 is below the degenerate tolerance D, so it is answered by the backward step -5e-7
      // instead.
      EXPECT_EQ(f.s.totalShift, 0.0) << c.what;
   }
}

TEST(HarrisPickLeaving, BoundsViolatedBeyondTheDegenerateToleranceAreShiftedAndTheTestRepeated)
{
   struct Case
   {
      const char* what;
      std::vector<Entry> entries;
      double val;
      int expected;
      double expectedVal;
      double shift;
      int shifted; // the position whose bound moved onto its value
      double lower, upper;
   };
   // In the first case the value 5 lies 1 above its bound 4, far more than D. The upper bound
   // becomes 5, totalShift grows by 1, and the repeated test finds the ratio (5 - 5) / 1 = 0,
   // which wins over the ratio 2 of position 0. The other cases do the same for the remaining
   // signs of step and delta.
   const std::vector<Case> cases = {
      {"above its upper bound, moving up", {{2, 1.0, 5.0, 0.0, 4.0}, {0, 1.0, 0.0, -INF, 2.0}},
       10.0, 2, 0.0, 1.0, 2, 0.0, 5.0},
      {"below its lower bound, moving down", {{0, 1.0, 0.0, -INF, 2.0}, {1, -2.0, -3.0, -1.0, 4.0}},
       10.0, 1, 0.0, 2.0, 1, -3.0, 4.0},
      {"negative step, below its lower bound", {{3, 2.0, -1.0, 0.0, 4.0}}, -10.0, 3, 0.0, 1.0,
       3, -1.0, 4.0},
      {"negative step, above its upper bound", {{3, -1.0, 7.0, 0.0, 4.0}, {1, 1.0, 0.0, -5.0, 1.0}},
       -10.0, 3, 0.0, 3.0, 3, 0.0, 7.0},
   };
   for(const Case& c : cases)
   {
      LeaveFixture f;
      setBasicEntries(f.s, c.entries);
      double val = c.val;
      EXPECT_EQ(f.tester.pickLeaving(val, -1.0), c.expected) << c.what;
      EXPECT_NEAR(val, c.expectedVal, 1e-12) << c.what;
      EXPECT_DOUBLE_EQ(f.s.totalShift, c.shift) << c.what;
      // Both bounds are checked, so that moving the violated one must leave the opposite one as it
      // was. The comparison is exact because the bound is set onto the value itself.
      EXPECT_EQ(f.s.LBbound[c.shifted], c.lower) << c.what;
      EXPECT_EQ(f.s.UBbound[c.shifted], c.upper) << c.what;
   }
}

TEST(HarrisPickLeaving, EntriesThatDoNotMoveLeaveTheDelta)
{
   LeaveFixture f;
   // With its original delta of 1.0, position 3 would block first, at ratio 1. Overwriting the
   // value alone leaves its index in the list, so pickLeaving has to remove it: afterwards the
   // list holds just position 0 and the stored value is an exact 0.
   setBasicEntries(f.s, {{0, 1.0, 0.0, -INF, 2.0}, {3, 1.0, 0.0, -INF, 1.0}});
   // still listed, but below the zero tolerance
   f.s.Fvec->delta[3] = 1e-17;
   double val = 10.0;
   EXPECT_EQ(f.tester.pickLeaving(val, -1.0), 0);
   EXPECT_DOUBLE_EQ(val, 2.0);
   EXPECT_EQ(f.s.Fvec->delta.size(), 1);
   EXPECT_EQ(f.s.Fvec->delta.index(0), 0);
   EXPECT_EQ(f.s.Fvec->delta[3], 0.0);
}

// Rounding noise of an entry that is 0 in exact arithmetic must not block:
// at its bound its exact ratio is 0 and, met first, it would keep every
// real candidate out; beyond its bound its relaxed ratio would be huge.
TEST(HarrisPickLeaving, PivotsOfRoundingNoiseNeverBlock)
{
   struct Case
   {
      const char* what;
      std::vector<Entry> entries;
      int expected;
      double expectedVal;
   };
   // In the first case the real ratio is (4 - 4.0000004) / 2 = -2e-7, smaller than the 0 of the
   // noise, so a noise entry selected first could not be replaced. In the last case the cut is
   // relative to the largest entry, although that one has no finite bound: 0.05 against 1e8 is
   // ignored, 1.0 against 1e8 still blocks. Unlike a delta of 1e-17, a noise entry of 1e-15 stays
   // in the delta.
   const std::vector<Case> cases = {
      {"noise at its bound, scanned first",
       {{0, 2.0, 4.0000004, 0.0, 4.0}, {1, 1e-15, 3.0, 0.0, 3.0}}, 0, -2e-7},
      {"noise far beyond its bound",
       {{0, 2.0, 4.0000004, 0.0, 4.0}, {1, 1e-15, 3.5, 0.0, 3.0}}, 0, -2e-7},
      {"small against the largest entry",
       {{0, 1e8, 0.0, -INF, INF}, {1, 0.05, 0.0, -INF, 0.05}, {2, 1.0, 0.0, -INF, 3.0}}, 2, 3.0},
   };
   for(const Case& c : cases)
   {
      LeaveFixture f;
      setBasicEntries(f.s, c.entries);
      double val = 10.0;
      EXPECT_EQ(f.tester.pickLeaving(val, -1.0), c.expected) << c.what;
      EXPECT_NEAR(val, c.expectedVal, 1e-12) << c.what;
      EXPECT_EQ(f.s.totalShift, 0.0) << c.what;
      // the noise still moves with the step
      EXPECT_NE(f.s.Fvec->delta[1], 0.0) << c.what;
   }
}

// ---------------------------------------------------------------------------
// pickEntering
// ---------------------------------------------------------------------------

TEST(HarrisPickEntering, TheLargestPivotWithinTheRelaxedStep)
{
   struct Case
   {
      const char* what;
      std::vector<Entry> vectors;   // columns
      std::vector<Entry> covectors; // rows
      double val;
      int vector;   // expected column, or -1
      int covector; // expected row, or -1
      double expectedVal;
   };
   // When the step is not above eps, val becomes 0, whereas pickLeaving leaves it as it was. Equal
   // pivots are decided by the sign of the step: with a positive step the row replaces the column,
   // with a negative step the column stays. In the two dropped cases the basic candidate has the
   // ratio 0.5 and would block first if it were still considered.
   const std::vector<Case> cases = {
      {"a step not above eps: val 0", {{2, 1.0, 0.0, -INF, 0.5}}, {}, 1e-17, -1, -1, 0.0},
      {"nothing blocks: val unchanged", {{2, 1.0, 0.0, -INF, INF}}, {{1, -1.0, 0.0, -INF, 3.0}},
       10.0, -1, -1, 10.0},
      {"the larger pivot within the relaxed step",
       {{2, 1.0, 0.0, -INF, 1.0}, {3, 4.0, 0.0, -INF, 4.000002}}, {}, 10.0, 3, -1, 1.0000005},
      {"positive step: a covector with an equal pivot replaces the vector",
       {{2, 2.0, 0.0, -INF, 2.0}}, {{1, 2.0, 0.0, -INF, 2.0}}, 10.0, -1, 1, 1.0},
      {"negative step: the vector keeps an equal pivot",
       {{2, -2.0, 0.0, -INF, 2.0}}, {{1, -2.0, 0.0, -INF, 2.0}}, -10.0, 2, -1, -1.0},
      {"negative step: a covector with a larger pivot",
       {{2, -2.0, 0.0, -INF, 2.0}}, {{1, 3.0, 0.0, -3.0, INF}}, -10.0, -1, 1, -1.0},
      {"a basic covector is dropped", {{2, 1.0, 0.0, -INF, 3.0}}, {{0, 1.0, 0.0, -INF, 0.5}},
       10.0, 2, -1, 3.0},
      {"a basic vector is dropped", {{5, 1.0, 0.0, -INF, 0.5}, {3, 1.0, 0.0, -INF, 2.0}}, {},
       10.0, 3, -1, 2.0},
   };
   for(const Case& c : cases)
   {
      EnterFixture f;
      setRecomputedPricingEntries(f.s, c.vectors, c.covectors);
      double val = c.val;
      const VectorId id = f.tester.pickEntering(val, 0);
      // At most one of the two expectations is set per case; with both at -1 the returned id must
      // be invalid.
      if(c.vector >= 0)
         expectId(id, f.s.vectorIdAt(c.vector), c.what);
      else if(c.covector >= 0)
         expectId(id, f.s.covectorIdAt(c.covector), c.what);
      else
         EXPECT_FALSE(id.isValid()) << c.what;
      EXPECT_NEAR(val, c.expectedVal, 1e-9) << c.what;
      EXPECT_EQ(f.s.totalShift, 0.0) << c.what;
   }
}

TEST(HarrisPickEntering, DroppedBasicCandidatesLeaveTheirDeltas)
{
   EnterFixture f;
   // Both basic candidates have smaller ratios (0.5 and 0.25) than column 3, so they would decide
   // the step if they stayed. Their values must also be zeroed and their indices removed, leaving
   // column 3 as the one listed entry.
   setRecomputedPricingEntries(f.s, {{5, 1.0, 0.0, -INF, 0.5}, {3, 1.0, 0.0, -INF, 4.0}},
                     {{0, 1.0, 0.0, -INF, 0.25}});
   double val = 10.0;
   expectId(f.tester.pickEntering(val, 0), f.s.vectorIdAt(3), "column 3");
   EXPECT_NEAR(val, 4.0, 1e-9);
   EXPECT_EQ(f.s.CoPvec->delta[0], 0.0);
   EXPECT_EQ(f.s.CoPvec->delta.size(), 0);
   EXPECT_EQ(f.s.Pvec->delta[5], 0.0);
   ASSERT_EQ(f.s.Pvec->delta.size(), 1);
   EXPECT_EQ(f.s.Pvec->delta.index(0), 3);
}

TEST(HarrisPickEntering, ShiftsAndTheFinalCheckOfTheChosenVector)
{
   struct Case
   {
      const char* what;
      Entry vector; // column 2
      double val;
      int degenerateCount;
      bool entered;
      double expectedVal;
      double shift;
      double lower, upper; // bounds of column 2 afterwards, relative to its value
   };
   // With a positive step the violated bound goes only to within D of the value: a violation of 1
   // gives the shift 1 - D and the step -D. With a negative step it goes fully onto the value,
   // giving shift 1 and step 0. A pivot of 1e-5 with 5e-7 of room would allow a step of 0.05; the
   // bound is instead tightened onto the value, so totalShift falls by 5e-7 and the step is 0. In
   // the last case the value already sits on its bound, so the shift changes nothing.
   const std::vector<Case> cases = {
      {"positive step, above the upper bound: the bound goes to the value minus g",
       {2, 1.0, 1.0, -INF, 0.0}, 10.0, 0, true, -D, 1.0 - D, -INF, -D},
      {"negative step, the same violation: the bound goes onto the value",
       {2, -1.0, 1.0, -INF, 0.0}, -10.0, 0, true, 0.0, 1.0, -INF, 0.0},
      {"positive step, below the lower bound: the bound goes to the value plus g",
       {2, -1.0, -1.0, 0.0, INF}, 10.0, 0, true, -D, 1.0 - D, D, INF},
      {"a small pivot just inside its bound: the bound moves onto the value",
       {2, 1e-5, 0.0, -INF, 5e-7}, 10.0, 0, true, 0.0, -5e-7, -INF, 0.0},
      {"negative step, a small pivot just inside its lower bound",
       {2, 1e-5, 0.0, -5e-7, INF}, -10.0, 0, true, 0.0, -5e-7, 0.0, INF},
      {"a shift that moves nothing: no candidate, val 0",
       {2, -1.0, 0.0, -INF, 0.0}, -10.0, 200, false, 0.0, 0.0, -INF, 0.0},
   };
   for(const Case& c : cases)
   {
      EnterFixture f;
      // The count has to be in place before pickEntering runs, since the degenerate tolerance is
      // derived from it.
      f.s.degenerateStepCount = c.degenerateCount;
      setRecomputedPricingEntries(f.s, {c.vector}, {});
      double val = c.val;
      const VectorId id = f.tester.pickEntering(val, 0);
      if(c.entered)
         expectId(id, f.s.vectorIdAt(2), c.what);
      else
         EXPECT_FALSE(id.isValid()) << c.what;
      EXPECT_NEAR(val, c.expectedVal, 1e-12) << c.what;
      EXPECT_NEAR(f.s.totalShift, c.shift, 1e-12) << c.what;
      // The pricing value is read after the call and subtracted from both bounds, so the table can
      // give them relative to the value, whatever its absolute size. Infinite bounds are expected
      // to remain INF.
      const double pv = (*f.s.Pvec)[2];
      EXPECT_NEAR(movedBound((*f.s.Lbound)[2], -pv), c.lower, 1e-12) << c.what;
      EXPECT_NEAR(movedBound((*f.s.Ubound)[2], -pv), c.upper, 1e-12) << c.what;
   }
}

// Rounding noise at its bound has the exact ratio 0. Taken as the only
// blocker it would enter with a pivot of 1e-15; counted as not moving, the
// step is unblocked, as it is in exact arithmetic.
TEST(HarrisPickEntering, PivotsOfRoundingNoiseNeverEnter)
{
   struct Case
   {
      const char* what;
      std::vector<Entry> vectors;
      std::vector<Entry> covectors;
      double val;
      int vector; // expected column, or -1
      double expectedVal;
   };
   // The steps start at plus or minus INF, so nothing but a real blocker can make them finite. In
   // the first case the sole finite bound belongs to the noise column, so val must remain INF and
   // no id is returned.
   const std::vector<Case> cases = {
      {"a noise column at its bound beside an unbounded one",
       {{3, 1e-15, 0.0, -INF, 0.0}, {2, 1.0, 0.0, -INF, INF}}, {}, INF, -1, INF},
      {"a noise row at its bound beside a blocking column",
       {{2, 1.0, 0.0, -INF, 3.0}}, {{1, -1e-15, 0.0, 0.0, INF}}, INF, 2, 3.0},
      {"negative step, noise column at its bound",
       {{3, 1e-15, 0.0, 0.0, INF}, {2, 1.0, 0.0, -2.0, INF}}, {}, -INF, 2, -2.0},
   };
   for(const Case& c : cases)
   {
      EnterFixture f;
      setRecomputedPricingEntries(f.s, c.vectors, c.covectors);
      double val = c.val;
      const VectorId id = f.tester.pickEntering(val, 0);
      if(c.vector >= 0)
         expectId(id, f.s.vectorIdAt(c.vector), c.what);
      else
         EXPECT_FALSE(id.isValid()) << c.what;
      EXPECT_NEAR(val, c.expectedVal, 1e-9) << c.what;
      EXPECT_EQ(f.s.totalShift, 0.0) << c.what;
   }
}

TEST(HarrisPickEntering, ADriftedPricingValueIsRecomputedAndRetested)
{
   EnterFixture f;
   setRecomputedPricingEntries(f.s, {{2, 1.0, 0.0, -INF, 1.0}}, {});
   // The exact value has to be saved before the drift is added. The upper bound lies 1.0 above it,
   // so the drifted value leaves room for only 0.5. Once the value is recomputed, the repeated
   // test must give the step 1.0, and the stored value must equal the saved one exactly.
   const double exact = (*f.s.Pvec)[2];
   (*f.s.Pvec)[2] = exact + 0.5; // drifted: seems to block at 0.5
   double val = 10.0;
   expectId(f.tester.pickEntering(val, 0), f.s.vectorIdAt(2), "column 2");
   EXPECT_EQ((*f.s.Pvec)[2], exact);
   EXPECT_NEAR(val, 1.0, 1e-12);
}

// ---------------------------------------------------------------------------
// Whole solves
// ---------------------------------------------------------------------------

class HarrisSolve : public ::testing::TestWithParam<ratiosolve::Form>
{
};

TEST_P(HarrisSolve, SmallLpsReachTheirKnownResults)
{
   // A factory is passed rather than one tester, so the helper gets a new tester, with no state
   // from an earlier solve, whenever it calls it.
   ratiosolve::expectSmallCasesSolved(GetParam(), [] { return new TvnHarrisRT(); });
}

TEST_P(HarrisSolve, SmallRealLpsReachTheReferenceObjective)
{
   ratiosolve::expectSmallRealLpsOptimal(GetParam(), [] { return new TvnHarrisRT(); });
}

// Both solve tests run once per form. GoogleTest needs the generated names to be unique and made
// of letters, digits and underscores, so formName must keep to that for every form in the list.
INSTANTIATE_TEST_SUITE_P(Forms, HarrisSolve, ::testing::ValuesIn(ratiosolve::allForms()),
                         [](const ::testing::TestParamInfo<ratiosolve::Form>& info) {
                            return ratiosolve::formName(info.param);
                         });

} // namespace
} // namespace tarven
