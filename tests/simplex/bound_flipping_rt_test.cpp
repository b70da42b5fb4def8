// The bound-flipping ratio test: its breakpoints, the slope that decides how
// many are passed, the flips of the passed ones (statuses, bounds, the
// right-hand side change and its registration as an extra solve), the flip
// potential, the fallbacks to the fast test, the dropped basic candidates of
// the leaving algorithm, the relaxations; and whole solves of small and real
// LPs in every form, with flips where long steps apply.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "simplex/ratiotesters/bound_flipping_rt.h"
#include "tests/simplex/ratio_solve_support.h"
#include "tests/simplex/strategy_test_support.h"

namespace tarven
{
namespace
{

using namespace testing_support;

constexpr double D = 1e-6; // the tester's bound tolerance

/// The entering algorithm in ROW representation over 2 rows and 12 columns:
/// columns 0 to 9 in [0, 2], column 10 in [0, 4], column 11 in [-1, inf).
/// On the slack basis position p holds column p; every column is set to its
/// lower bound. `rep` COLUMN gives the same LP in the other form.
struct LeaveFixture
{
   TvnSolver s;
   TvnBoundFlippingRT tester;

   explicit LeaveFixture(TvnSolver::Representation rep = TvnSolver::ROW,
                         TvnRatioTester* other = nullptr)
      : s(TvnSolver::ENTER, rep)
   {
      TvnLPBase<double> lp;
      std::vector<ColSpec> cols;
      for(int j = 0; j < 12; ++j)
      {
         const double lower = j == 11 ? -1.0 : 0.0;
         const double upper = j == 10 ? 4.0 : (j == 11 ? INF : 2.0);
         cols.push_back({1.0, lower, upper, {{0, 1.0}, {1, 0.5 + j}}});
      }
      buildLP(lp, {{-INF, 10.0}, {1.0, INF}}, cols);
      loadWithLU(s, lp);
      s.initialize();
      s.Fvec->delta.clear();
      for(int j = 0; j < 12; ++j)
         s.descriptor.colStatuses[j] = BasisDescriptor::NONBASIC_ON_LOWER;
      s.totalShift = 0.0;
      s.enterSteps = 0;
      s.stepFlips = 0;
      s.instableEnterRetry = false;
      s.instableEnterTest = 0.0;
      tester.attachSolver(&s);
      if(other != nullptr)
         other->attachSolver(&s);
   }

   /// Fvec's delta holds exactly `entries`, in this list order.
   void setEntries(const std::vector<Entry>& entries)
   {
      setBasicEntries(s, entries);
   }
};

/// The leaving algorithm in COLUMN representation over 3 rows (row 0 up to
/// 10, row 1 in [1, 3], row 2 in [0, 5]) and 6 columns (0 to 4 in [0, 2],
/// column 5 in [0, inf)). Rows 0 stays basic; row 1 is nonbasic at its
/// lower side, row 2 at its upper one; every column at its lower bound.
struct EnterFixture
{
   TvnSolver s;
   TvnBoundFlippingRT tester;

   explicit EnterFixture(TvnSolver::Representation rep = TvnSolver::COLUMN,
                         TvnRatioTester* other = nullptr)
      : s(TvnSolver::LEAVE, rep)
   {
      TvnLPBase<double> lp;
      std::vector<ColSpec> cols;
      for(int j = 0; j < 6; ++j)
         cols.push_back({1.0, 0.0, j == 5 ? INF : 2.0,
                         {{0, 1.0 + j}, {1, 2.0 - 0.25 * j}, {2, j % 2 == 0 ? 1.0 : -1.0}}});
      buildLP(lp, {{-INF, 10.0}, {1.0, 3.0}, {0.0, 5.0}}, cols);
      loadWithLU(s, lp);
      s.initialize();
      s.Pvec->delta.clear();
      s.CoPvec->delta.clear();
      if(rep == TvnSolver::COLUMN)
      {
         s.descriptor.rowStatuses[1] = BasisDescriptor::NONBASIC_ON_LOWER;
         s.descriptor.rowStatuses[2] = BasisDescriptor::NONBASIC_ON_UPPER;
         for(int j = 0; j < 6; ++j)
            s.descriptor.colStatuses[j] = BasisDescriptor::NONBASIC_ON_LOWER;
      }
      s.totalShift = 0.0;
      s.leaveSteps = 0;
      s.stepFlips = 0;
      s.instableLeaveRetry = false;
      s.instableLeaveTest = 0.0;
      tester.attachSolver(&s);
      if(other != nullptr)
         other->attachSolver(&s);
   }

   /// The pricing deltas hold exactly the given entries. Covectors (rows)
   /// get their values and bounds as given; a vector (column) gets its exact
   /// pricing value (column . CoPvec), which the tester recomputes, with its
   /// bounds moved along so that the distances of the entry stay.
   void setEntries(const std::vector<Entry>& vectors, const std::vector<Entry>& covectors)
   {
      setRecomputedPricingEntries(s, vectors, covectors);
   }
};

/// Basis positions 0 to 3 with pivot 1 at their value 0, blocked at 1, 2,
/// 3 and 4 (relaxed by cd): the columns [0, 2] each cost 2 of the slope.
std::vector<Entry> fourUnitBreakpoints()
{
   return {{0, 1.0, 0.0, -INF, 1.0}, {1, 1.0, 0.0, -INF, 2.0}, {2, 1.0, 0.0, -INF, 3.0},
           {3, 1.0, 0.0, -INF, 4.0}};
}

// ---------------------------------------------------------------------------
// Construction and copies
// ---------------------------------------------------------------------------

TEST(BoundFlippingSettings, ConstructionAndCopiesStartTheLongStepMembersFresh)
{
   TvnBoundFlippingRT fresh;
   EXPECT_STREQ(fresh.strategyName(), "Bound Flipping");
   EXPECT_EQ(fresh.delta, D);
   EXPECT_FALSE(fresh.scanningCovectors);
   EXPECT_TRUE(fresh.enableBoundFlips);
   EXPECT_EQ(fresh.flipPotential, 1.0);
   EXPECT_EQ(fresh.relaxCount, 0);
   EXPECT_EQ(fresh.breakpoints.size(), 10);
   EXPECT_EQ(fresh.flipRhsUpdate.dim(), 0);
   EXPECT_EQ(fresh.flipSolution.dim(), 0);
   EXPECT_EQ(fresh.attachedSolver(), nullptr);

   LeaveFixture f;
   f.tester.minStability = 3e-6;
   f.tester.currentDelta = 5e-5;
   f.tester.flipPotential = 0.2;
   f.tester.relaxCount = 2;
   f.tester.scanningCovectors = true;
   f.tester.breakpoints.resize(40);
   TvnRatioTester* copy = f.tester.duplicate();
   auto* bf = dynamic_cast<TvnBoundFlippingRT*>(copy);
   ASSERT_NE(bf, nullptr);
   EXPECT_EQ(bf->attachedSolver(), &f.s);
   EXPECT_STREQ(bf->strategyName(), "Bound Flipping");
   EXPECT_EQ(bf->minStability, 3e-6);
   EXPECT_EQ(bf->boundTolerance(), 5e-5);
   EXPECT_EQ(bf->type, TvnSolver::ENTER);
   EXPECT_FALSE(bf->scanningCovectors);
   EXPECT_EQ(bf->flipPotential, 1.0);
   EXPECT_EQ(bf->relaxCount, 0);
   EXPECT_EQ(bf->breakpoints.size(), 10);
   delete copy;
}

// ---------------------------------------------------------------------------
// Breakpoints
// ---------------------------------------------------------------------------

TEST(BoundFlippingBreakpoints, DistancesToTheRelaxedBoundsAndTheMinimum)
{
   struct Case
   {
      const char* what;
      bool positive;
      double x, v, lo, up;
      bool stored;
      double distance;
   };
   const double cd = 1e-6;
   const std::vector<Case> cases = {
      {"up to the upper bound", true, 2.0, 1.0, -INF, 5.0, true, (4.0 + cd) / 2.0},
      {"down to the lower bound", true, -4.0, 1.0, -3.0, INF, true, (-4.0 - cd) / -4.0},
      {"on the upper bound already", true, 2.0, 5.0, -INF, 5.0, true, cd / 2.0},
      {"beyond the lower bound already", true, -2.0, -4.0, -3.0, INF, true, cd / 2.0},
      {"no bound in its direction", true, 2.0, 0.0, -1.0, INF, false, 0.0},
      {"a zero entry", true, 1e-11, 0.0, -1.0, 1.0, false, 0.0},
      {"negative step: down to the lower bound", false, 2.0, 1.0, -3.0, INF, true,
       (cd + 4.0) / 2.0},
      {"negative step: up to the upper bound", false, -4.0, 1.0, -INF, 5.0, true,
       (4.0 + cd) / 4.0},
      {"negative step: below the lower bound already", false, 2.0, -4.0, -3.0, INF, true,
       cd / 2.0},
      {"negative step: on the upper bound already", false, -2.0, 5.0, -INF, 5.0, true, cd / 2.0},
      {"negative step: no bound in its direction", false, 2.0, 0.0, -INF, 1.0, false, 0.0},
   };
   for(const Case& c : cases)
   {
      TvnBoundFlippingRT tester;
      tester.resetTolerances();
      // a breakpoint already there, with the distance 0.75
      tester.breakpoints[0] = FlipBreakpoint{0.75, 9, COPVEC};
      int count = 1;
      int minPos = 0;
      const int list[] = {3};
      double x[4] = {0, 0, 0, c.x}, v[4] = {0, 0, 0, c.v}, lo[4] = {0, 0, 0, c.lo},
             up[4] = {0, 0, 0, c.up};
      if(c.positive)
         tester.collectBreakpointsMax(count, minPos, list, 1, x, v, up, lo, PVEC);
      else
         tester.collectBreakpointsMin(count, minPos, list, 1, x, v, up, lo, PVEC);
      if(!c.stored)
      {
         EXPECT_EQ(count, 1) << c.what;
         EXPECT_EQ(minPos, 0) << c.what;
         continue;
      }
      ASSERT_EQ(count, 2) << c.what;
      EXPECT_DOUBLE_EQ(tester.breakpoints[1].value, c.distance) << c.what;
      EXPECT_EQ(tester.breakpoints[1].index, 3) << c.what;
      EXPECT_EQ(tester.breakpoints[1].origin, PVEC) << c.what;
      EXPECT_EQ(minPos, c.distance < 0.75 ? 1 : 0) << c.what;
   }
}

TEST(BoundFlippingBreakpoints, TheArrayDoublesWhenFull)
{
   TvnBoundFlippingRT tester;
   tester.resetTolerances();
   std::vector<int> list;
   std::vector<double> x, v, lo, up;
   for(int i = 0; i < 25; ++i)
   {
      list.push_back(i);
      x.push_back(1.0);
      v.push_back(0.0);
      lo.push_back(-INF);
      up.push_back(30.0 - i); // the last one is the nearest
   }
   int count = 0;
   int minPos = -1;
   tester.collectBreakpointsMax(count, minPos, list.data(), 25, x.data(), v.data(), up.data(),
                                lo.data(), FVEC);
   EXPECT_EQ(count, 25);
   EXPECT_EQ(tester.breakpoints.size(), 40);
   EXPECT_EQ(minPos, 24);
   for(int k = 0; k < 25; ++k)
   {
      EXPECT_EQ(tester.breakpoints[k].index, k);
      EXPECT_DOUBLE_EQ(tester.breakpoints[k].value, 30.0 - k + D);
   }
}

// ---------------------------------------------------------------------------
// pickLeaving: the entering algorithm in ROW representation
// ---------------------------------------------------------------------------

TEST(BoundFlippingPickLeaving, PassedBreakpointsAreFlippedAndTheirChangeRegistered)
{
   LeaveFixture f;
   f.setEntries(fourUnitBreakpoints());
   const double rhs0 = (*f.s.CoPvecRhs)[0], rhs1 = (*f.s.CoPvecRhs)[1],
                rhs2 = (*f.s.CoPvecRhs)[2];
   double val = 10.0;
   // slope 5: the first two breakpoints cost 2 each, the third blocks
   EXPECT_EQ(f.tester.pickLeaving(val, -5.0), 2);
   EXPECT_DOUBLE_EQ(val, 3.0);
   EXPECT_EQ(f.s.stepFlips, 2);
   EXPECT_DOUBLE_EQ(f.tester.flipPotential, 1.0 - 0.05);

   for(int p : {0, 1})
   {
      EXPECT_EQ(f.s.descriptor.colStatuses[p], BasisDescriptor::NONBASIC_ON_UPPER) << p;
      EXPECT_EQ(f.s.LBbound[p], -(p + 1.0)) << p;
      EXPECT_EQ(f.s.UBbound[p], INF) << p;
      EXPECT_EQ(f.tester.flipRhsUpdate[p], -2.0) << p; // lower - upper of [0, 2]
   }
   EXPECT_EQ(f.s.descriptor.colStatuses[2], BasisDescriptor::NONBASIC_ON_LOWER);
   EXPECT_EQ(f.s.descriptor.colStatuses[3], BasisDescriptor::NONBASIC_ON_LOWER);
   EXPECT_EQ(f.tester.flipRhsUpdate.size(), 2);
   EXPECT_EQ(f.tester.flipRhsUpdate.dim(), f.s.covectorCount());
   EXPECT_DOUBLE_EQ((*f.s.CoPvecRhs)[0], rhs0 + 2.0);
   EXPECT_DOUBLE_EQ((*f.s.CoPvecRhs)[1], rhs1 + 2.0);
   EXPECT_EQ((*f.s.CoPvecRhs)[2], rhs2);

   EXPECT_EQ(f.s.extraCoSolveResult2, &f.tester.flipSolution);
   EXPECT_EQ(f.s.extraCoSolveRhs2, &f.tester.flipRhsUpdate);
   EXPECT_EQ(f.s.extraSolveResult2, nullptr);
   EXPECT_EQ(f.tester.flipSolution.dim(), f.s.covectorCount());
   EXPECT_EQ(f.tester.flipSolution.maxAbsValue(), 0.0);
}

TEST(BoundFlippingPickLeaving, TheSlopeDecidesWhereTheStepStops)
{
   struct Case
   {
      const char* what;
      std::vector<Entry> entries;
      double val;
      double enterTest;
      int expected;
      double expectedVal;
      int flips;
      double potential; // after the pick, from 1.0
   };
   // Position 10 (bounds 0 and 4) with pivot 2 costs 8 of the slope.
   const std::vector<Entry> boxOfFour = {{10, 2.0, 0.0, -INF, 1.0}, {1, 3.0, 0.0, -INF, 9.0}};
   const std::vector<Case> cases = {
      {"the slope runs out at the first breakpoint: no flip", fourUnitBreakpoints(), 10.0, -1.0,
       0, 1.0, 0, 0.9},
      {"pivot 2 and bounds 0 and 4 cost 8: slope 7.999 stops there", boxOfFour, 10.0, -7.999,
       10, 0.5, 0, 0.9},
      {"slope 8.001 passes it and flips it", boxOfFour, 10.0, -8.001, 1, 3.0, 1, 0.95},
      {"negative step: the mirror", {{0, -1.0, 0.0, -INF, 1.0}, {1, -1.0, 0.0, -INF, 2.0},
                                     {2, -1.0, 0.0, -INF, 3.0}}, -10.0, -5.0, 2, -3.0, 2, 0.95},
      // positions 0 and 1 sit on their bounds (breakpoints 0.8 cd and cd) and
      // use up the slope; position 2 blocks stably at 0.75 cd
      {"a last passed breakpoint not above the bound tolerance: no flips",
       {{0, 1.25, 0.0, -INF, 0.0}, {1, 1.0, 0.0, -INF, 0.0}, {2, 2.0, 0.0, -INF, 1.5e-6}}, 10.0,
       -3.0, 2, 7.5e-7, 0, 0.9},
      {"the slope of a retried candidate", fourUnitBreakpoints(), 10.0, 0.0, 2, 3.0, 2, 0.95},
   };
   for(const Case& c : cases)
   {
      LeaveFixture f;
      f.s.instableEnterTest = -5.0; // read only when the test value is 0
      f.setEntries(c.entries);
      double val = c.val;
      EXPECT_EQ(f.tester.pickLeaving(val, c.enterTest), c.expected) << c.what;
      EXPECT_DOUBLE_EQ(val, c.expectedVal) << c.what;
      EXPECT_EQ(f.s.stepFlips, c.flips) << c.what;
      EXPECT_DOUBLE_EQ(f.tester.flipPotential, c.potential) << c.what;
      if(c.flips == 0)
      {
         EXPECT_EQ(f.s.extraCoSolveResult2, nullptr) << c.what;
      }
   }
}

TEST(BoundFlippingPickLeaving, ALaterStablePivotWithinTheLastValueBlocks)
{
   LeaveFixture f;
   // Position 0 (pivot 1e-3) uses up the slope at 1.001; position 1 (pivot
   // 1) reaches its exact bound at 1.0005, within that value, and blocks.
   f.setEntries({{0, 1e-3, 0.0, -INF, 1e-3}, {1, 1.0, 0.0, -INF, 1.0005}});
   double val = 10.0;
   EXPECT_EQ(f.tester.pickLeaving(val, -1e-3), 1);
   EXPECT_DOUBLE_EQ(val, 1.0005);
   EXPECT_EQ(f.s.stepFlips, 0);
}

// For a negative step the exact distance of a later breakpoint runs towards
// the bound it moves to in that direction. Measured towards the other bound,
// an entry sitting on that other bound would look as near as 0, be taken as
// the stable blocker and carry the step past the unflipped breakpoints.
TEST(BoundFlippingPickLeaving, NegativeStepsMeasureLaterBreakpointsInTheirDirection)
{
   LeaveFixture f;
   // Position 0 moves up and blocks at distance 1 with a small pivot;
   // position 1 moves down from its upper bound 0 towards -5 (distance 5).
   f.setEntries({{0, -1e-3, 0.0, -INF, 1e-3}, {1, 1.0, 0.0, -5.0, 0.0}});
   double val = -10.0;
   EXPECT_EQ(f.tester.pickLeaving(val, -1e-3), 0);
   EXPECT_DOUBLE_EQ(val, -1.0);
}

TEST(BoundFlippingPickLeaving, TheFlipPotential)
{
   struct Case
   {
      const char* what;
      int steps;
      double potential;
      int flips;       // -1: the fast test decided
      double expected; // the potential afterwards
   };
   const std::vector<Case> cases = {
      {"ten flips restore it", 1, 0.3, 10, 1.0},
      {"fewer flips use 0.05", 1, 0.3, 2, 0.25},
      {"used up: the fast test", 1, 0.0, -1, 0.0},
      {"every 100 steps it is restored", 200, 0.0, 2, 0.95},
   };
   for(const Case& c : cases)
   {
      LeaveFixture f;
      f.s.enterSteps = c.steps;
      f.tester.flipPotential = c.potential;
      std::vector<Entry> entries;
      double slope = 5.0;
      if(c.flips == 10)
      {
         // positions 0 to 9 cost 2 each, position 10 (bounds 0 and 4) blocks
         for(int p = 0; p <= 10; ++p)
            entries.push_back({p, 1.0, 0.0, -INF, p + 1.0});
         slope = 21.0;
      }
      else
         entries = fourUnitBreakpoints();
      f.setEntries(entries);
      double val = 10.0;
      const int leave = f.tester.pickLeaving(val, -slope);
      if(c.flips < 0)
      {
         // the fast test: the first blocker with its exact step
         EXPECT_EQ(leave, 0) << c.what;
         EXPECT_DOUBLE_EQ(val, 1.0) << c.what;
         EXPECT_EQ(f.s.stepFlips, 0) << c.what;
      }
      else
      {
         EXPECT_EQ(leave, c.flips) << c.what;
         EXPECT_EQ(f.s.stepFlips, c.flips) << c.what;
      }
      EXPECT_DOUBLE_EQ(f.tester.flipPotential, c.expected) << c.what;
   }
}

TEST(BoundFlippingPickLeaving, FallsBackToTheFastTestAndReturnsValWithoutBreakpoints)
{
   // every breakpoint passed with the slope still positive: the potential
   // loses 0.5 and the fast test takes the first blocker
   {
      LeaveFixture f;
      f.setEntries(fourUnitBreakpoints());
      double val = 10.0;
      EXPECT_EQ(f.tester.pickLeaving(val, -100.0), 0);
      EXPECT_DOUBLE_EQ(val, 1.0);
      EXPECT_DOUBLE_EQ(f.tester.flipPotential, 0.5);
      EXPECT_EQ(f.s.stepFlips, 0);
   }
   // no breakpoint: -1 with val restored
   {
      LeaveFixture f;
      f.setEntries({{0, 1.0, 0.0, -INF, INF}, {1, -1.0, 0.0, -INF, INF}});
      double val = 10.0;
      EXPECT_EQ(f.tester.pickLeaving(val, -5.0), -1);
      EXPECT_EQ(val, 10.0);
   }
   // COLUMN representation: exactly the fast test
   {
      TvnFastRT fast;
      LeaveFixture f(TvnSolver::COLUMN, &fast);
      const std::vector<Entry> entries = {{0, 1.0, 0.0, -INF, 1.0}, {1, 1.0, 0.0, -INF, 0.5}};
      f.setEntries(entries);
      double fastVal = 10.0;
      const int fastLeave = fast.pickLeaving(fastVal, -5.0);
      f.setEntries(entries);
      double val = 10.0;
      EXPECT_EQ(f.tester.pickLeaving(val, -5.0), fastLeave);
      EXPECT_EQ(fastLeave, 1);
      EXPECT_EQ(val, fastVal);
      EXPECT_EQ(f.tester.flipPotential, 1.0);
   }
}

// ---------------------------------------------------------------------------
// pickEntering: the leaving algorithm in COLUMN representation
// ---------------------------------------------------------------------------

TEST(BoundFlippingPickEntering, PassedColumnsAndRowsAreFlippedAndTheChangeRegistered)
{
   EnterFixture f;
   // column 0 at distance 1, row 1 at 2, column 1 at 3, column 2 at 4; each
   // costs 2 of the slope 5 (bounds [0, 2], sides [1, 3])
   f.setEntries({{0, 1.0, 0.0, -INF, 1.0}, {1, 1.0, 0.0, -INF, 3.0}, {2, 1.0, 0.0, -INF, 4.0}},
                {{1, 1.0, 0.0, -INF, 2.0}});
   f.s.theCoTest[0] = -5.0;
   const double lower0 = (*f.s.Lbound)[0];
   std::vector<double> frhs;
   for(int i = 0; i < 3; ++i)
      frhs.push_back((*f.s.Frhs)[i]);

   double val = 10.0;
   expectId(f.tester.pickEntering(val, 0), f.s.vectorIdAt(1), "column 1");
   EXPECT_NEAR(val, 3.0, 1e-12);
   EXPECT_EQ(f.s.stepFlips, 2);

   // column 0: lower to upper, its pricing bounds closed from above
   EXPECT_EQ(f.s.descriptor.colStatuses[0], BasisDescriptor::NONBASIC_ON_UPPER);
   EXPECT_EQ((*f.s.Ubound)[0], lower0);
   EXPECT_EQ((*f.s.Lbound)[0], -INF);
   // row 1: lower side to upper side
   EXPECT_EQ(f.s.descriptor.rowStatuses[1], BasisDescriptor::NONBASIC_ON_UPPER);
   EXPECT_EQ((*f.s.CoLbound)[1], -2.0);
   EXPECT_EQ((*f.s.CoUbound)[1], INF);
   EXPECT_EQ(f.s.descriptor.colStatuses[1], BasisDescriptor::NONBASIC_ON_LOWER);

   // flipRhsUpdate = 2 x column 0, and row 1 minus its range 2
   const SparseVector<double>& a0 = f.s.vectorSet->vector(0);
   std::vector<double> expected(3, 0.0);
   for(int k = 0; k < a0.size(); ++k)
      expected[a0.index(k)] += 2.0 * a0.value(k);
   expected[1] -= 2.0;
   for(int i = 0; i < 3; ++i)
   {
      EXPECT_DOUBLE_EQ(f.tester.flipRhsUpdate[i], expected[i]) << i;
      EXPECT_DOUBLE_EQ((*f.s.Frhs)[i], frhs[i] - expected[i]) << i;
   }
   EXPECT_EQ(f.s.extraSolveResult2, &f.tester.flipSolution);
   EXPECT_EQ(f.s.extraSolveRhs2, &f.tester.flipRhsUpdate);
   EXPECT_EQ(f.s.extraCoSolveResult2, nullptr);
}

TEST(BoundFlippingPickEntering, BasicBreakpointsAreDroppedWithTheirDeltaEntries)
{
   EnterFixture f;
   // row 0 is basic and nearest; column 0 then uses up the slope
   f.setEntries({{0, 1.0, 0.0, -INF, 1.0}, {3, 1.0, 0.0, -INF, 6.0}},
                {{0, 1.0, 0.0, -INF, 0.5}});
   f.s.theCoTest[0] = -1.0;
   double val = 10.0;
   expectId(f.tester.pickEntering(val, 0), f.s.vectorIdAt(0), "column 0");
   EXPECT_NEAR(val, 1.0, 1e-12);
   EXPECT_EQ(f.s.CoPvec->delta[0], 0.0);
   EXPECT_EQ(f.s.CoPvec->delta.size(), 0);
   // the only breakpoint before the chosen one was dropped: nothing flipped
   EXPECT_EQ(f.s.stepFlips, 0);
   EXPECT_EQ(f.s.extraSolveResult2, nullptr);
   EXPECT_TRUE(f.s.isBasicId(f.s.covectorIdAt(0)));
}

TEST(BoundFlippingPickEntering, NoStablePivotIsRefusedAfterTwoRelaxations)
{
   EnterFixture f;
   f.setEntries({{0, 1e-6, 0.0, -INF, 1e-6}}, {});
   f.s.theCoTest[0] = -1e-7;
   double val = 10.0;
   EXPECT_FALSE(f.tester.pickEntering(val, 0).isValid());
   EXPECT_EQ(val, 0.0);
   EXPECT_EQ(f.tester.relaxCount, 2);
   EXPECT_DOUBLE_EQ(f.tester.boundTolerance(), D + 6e-5);
   EXPECT_DOUBLE_EQ(f.tester.minStability, 1e-5 * 0.95 * 0.95);
   EXPECT_EQ(f.s.stepFlips, 0);
}

TEST(BoundFlippingPickEntering, FallbacksAndTheEmptyCase)
{
   // no breakpoint: the invalid id with val restored
   {
      EnterFixture f;
      f.setEntries({{0, 1.0, 0.0, -INF, INF}}, {});
      f.s.theCoTest[0] = -1.0;
      double val = 10.0;
      EXPECT_FALSE(f.tester.pickEntering(val, 0).isValid());
      EXPECT_EQ(val, 10.0);
   }
   // ROW representation: exactly the fast test
   {
      TvnFastRT fast;
      EnterFixture f(TvnSolver::ROW, &fast);
      const int vectors = f.s.vectorCount();
      ASSERT_GE(vectors, 3);
      // rows are the vectors; slack basis: columns basic, rows nonbasic
      const std::vector<Entry> entries = {{0, 1.0, 0.0, -INF, 2.0}, {2, 2.0, 0.0, -INF, 1.0}};
      f.setEntries(entries, {});
      double fastVal = 10.0;
      const VectorId fastId = fast.pickEntering(fastVal, 0);
      f.setEntries(entries, {});
      double val = 10.0;
      const VectorId id = f.tester.pickEntering(val, 0);
      ASSERT_TRUE(fastId.isValid());
      expectId(id, fastId, "the fast test's choice");
      EXPECT_EQ(val, fastVal);
   }
}

// ---------------------------------------------------------------------------
// Flips of variables that sit at no bound
// ---------------------------------------------------------------------------

TEST(BoundFlippingFlips, AVariableAtNoBoundIsReportedAndSkipped)
{
   struct Case
   {
      const char* what;
      bool leaving; // the leaving-algorithm fixture (PVEC, COPVEC) or the entering one (FVEC)
      int origin;
      int index;
      const char* prefix;
   };
   const std::vector<Case> cases = {
      {"a column", true, PVEC, 3, "PVEC unexpected status: "},
      {"a row", true, COPVEC, 0, "COPVEC unexpected status: "},
      {"a basis position holding a column", false, FVEC, 4, "FVEC unexpected status: "},
   };
   for(const Case& c : cases)
   {
      for(int level : {0, 1})
      {
         std::ostringstream out;
         std::ostream* saved = messageStream.streams[LEVEL_WARNING];
         const int savedVerbosity = verbosity;
         messageStream.routeLevel(LEVEL_WARNING, out);
         setGlobalVerbosity(level);

         std::unique_ptr<EnterFixture> ef;
         std::unique_ptr<LeaveFixture> lf;
         TvnSolver* s;
         TvnBoundFlippingRT* tester;
         if(c.leaving)
         {
            ef.reset(new EnterFixture());
            s = &ef->s;
            tester = &ef->tester;
         }
         else
         {
            lf.reset(new LeaveFixture());
            s = &lf->s;
            tester = &lf->tester;
         }
         // the first breakpoint sits at no bound (row 0 is basic), the second
         // is a column at its lower bound
         if(c.origin == PVEC)
            s->descriptor.colStatuses[c.index] = BasisDescriptor::NONBASIC_FREE;
         if(c.origin == FVEC)
            s->descriptor.colStatuses[c.index] = BasisDescriptor::NONBASIC_FIXED;
         tester->breakpoints[0] = FlipBreakpoint{0.5, c.index, c.origin};
         tester->breakpoints[1] = FlipBreakpoint{0.75, 1, c.leaving ? PVEC : FVEC};
         int usedBp = 2;
         tester->flipAndUpdate(usedBp);

         messageStream.streams[LEVEL_WARNING] = saved;
         setGlobalVerbosity(savedVerbosity);

         EXPECT_EQ(usedBp, 1) << c.what;
         EXPECT_EQ(s->descriptor.colStatuses[1], BasisDescriptor::NONBASIC_ON_UPPER) << c.what;
         if(level == 0)
         {
            EXPECT_EQ(out.str(), "") << c.what;
            continue;
         }
         // the expected line, from the same values and the status printer
         const int status = c.origin == COPVEC ? s->descriptor.rowStatuses[c.index]
                                               : s->descriptor.colStatuses[c.index];
         const DeltaVector<double>& vec =
            c.origin == PVEC ? *s->Pvec : (c.origin == COPVEC ? *s->CoPvec : *s->Fvec);
         const double lower =
            c.origin == COPVEC ? s->leftSide(c.index) : s->lowerBound(c.index);
         const double upper =
            c.origin == COPVEC ? s->rightSide(c.index) : s->upperBound(c.index);
         std::ostringstream expected;
         expected << c.prefix << static_cast<BasisDescriptor::VectorStatus>(status)
                  << " index: " << c.index << " val: " << vec[c.index]
                  << " upd: " << vec.delta[c.index] << " lower: " << lower
                  << " upper: " << upper << " bp.val: " << 0.5 << "\n";
         EXPECT_EQ(out.str(), expected.str()) << c.what;
      }
   }
}

// ---------------------------------------------------------------------------
// Whole solves
// ---------------------------------------------------------------------------

class BoundFlippingSolve : public ::testing::TestWithParam<ratiosolve::Form>
{
};

TEST_P(BoundFlippingSolve, SmallLpsReachTheirKnownResults)
{
   ratiosolve::expectSmallCasesSolved(GetParam(), [] { return new TvnBoundFlippingRT(); });
}

TEST_P(BoundFlippingSolve, SmallRealLpsReachTheReferenceObjective)
{
   ratiosolve::expectSmallRealLpsOptimal(GetParam(), [] { return new TvnBoundFlippingRT(); });
}

INSTANTIATE_TEST_SUITE_P(Forms, BoundFlippingSolve, ::testing::ValuesIn(ratiosolve::allForms()),
                         [](const ::testing::TestParamInfo<ratiosolve::Form>& info) {
                            return ratiosolve::formName(info.param);
                         });

// The two forms where long steps apply, on LPs with boxed variables: the
// optimum is reached with flips along the way.
TEST(BoundFlippingLongSteps, FlipsHappenAndTheOptimumIsReached)
{
   for(const auto& form : {std::make_pair(TvnSolver::LEAVE, TvnSolver::COLUMN),
                           std::make_pair(TvnSolver::ENTER, TvnSolver::ROW)})
   {
      int flips = 0;
      for(const char* name : {"recipe", "boeing1", "grow7"})
      {
         ratiosolve::TesterRig rig(form.first, form.second, true, new TvnBoundFlippingRT());
         const std::string what = std::string(name) + (form.second == TvnSolver::ROW ? " ROW" : " COLUMN");
         ratiosolve::expectRealLpOptimal(rig, name, what);
         flips += rig.solver.totalFlips;
      }
      EXPECT_GT(flips, 0) << (form.second == TvnSolver::ROW ? "ROW" : "COLUMN");
   }
}

} // namespace
} // namespace tarven
