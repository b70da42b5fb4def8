// Bound shifting at initialization, perturbation during degenerate steps,
// and their removal: reproducible amounts, fixed pairs moved onto the value,
// strict and inclusive comparisons, and the recount of totalShift.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/simplex/solver_vectors_support.h"

namespace tarven
{
namespace
{

using namespace vectors_support;
using Solver = TvnSolver;

/// The amounts the fixed generator draws for tolerance tol: seed
/// floor((mid - lo) / (hi - lo) x 2^31), state := state x 1103515245 + 12345
/// mod 2^32, amount := lo + ((state >> 16) & 0x7fff) / 32768 x (hi - lo).
std::vector<double> generatorAmounts(double tol, int count)
{
   const double lo = 10.0 * tol;
   const double hi = 100.0 * tol;
   const double mid = (lo <= 0.5 && 0.5 <= hi) ? 0.5 : (lo + hi) / 2.0;
   std::uint32_t state =
      static_cast<std::uint32_t>(static_cast<std::int64_t>((mid - lo) / (hi - lo) * 2147483648.0));
   std::vector<double> out;
   for(int k = 0; k < count; ++k)
   {
      state = state * 1103515245u + 12345u;
      out.push_back(lo + static_cast<double>((state >> 16) & 0x7fffu) / 32768.0 * (hi - lo));
   }
   return out;
}

/// n rows [0, 1], each with its own column; the slack basis puts the rows
/// at the n positions.
TvnLPBase<double> unitLP(int n)
{
   std::vector<RowSpec> rows(static_cast<size_t>(n), RowSpec{0.0, 1.0});
   std::vector<ColSpec> cols;
   for(int i = 0; i < n; ++i)
      cols.push_back({0.0, 0.0, 1.0, {{i, 1.0}}});
   return makeLP(rows, cols);
}

/// The slack basis of unitLP(2) with both columns at their lower bound.
const std::vector<int> slackRows = {BasisDescriptor::BASIC_NO_BOUNDS,
                                    BasisDescriptor::BASIC_NO_BOUNDS};
const std::vector<int> lowerCols = {BasisDescriptor::NONBASIC_ON_LOWER,
                                    BasisDescriptor::NONBASIC_ON_LOWER};

TEST(SolverShiftAmounts, DefaultToleranceStartsHalfwayAndRepeats)
{
   const std::vector<double> amounts = generatorAmounts(1e-6, 3);
   // seed 2^30, first draw r = 16384: exactly halfway between 1e-5 and 1e-4
   const double lo = 10.0 * 1e-6;
   const double hi = 100.0 * 1e-6;
   EXPECT_EQ(amounts[0], lo + 0.5 * (hi - lo));
   for(double a : amounts)
   {
      EXPECT_GE(a, lo);
      EXPECT_LT(a, hi);
   }

   auto s = makeSolver(unitLP(4), Solver::ENTER, Solver::COLUMN);
   auto shiftOnce = [&]() {
      for(int p = 0; p < 4; ++p)
      {
         s->UBbound[p] = 1.0;
         s->LBbound[p] = 0.0;
      }
      (*s->Fvec)[0] = 3.0;  // above
      (*s->Fvec)[1] = -1.0; // below
      (*s->Fvec)[2] = 0.5;  // inside
      (*s->Fvec)[3] = 2.0;  // above
      s->totalShift = 0.0;
      s->shiftViolatedFvecBounds();
   };
   shiftOnce();
   // positions run from the last to the first
   EXPECT_EQ(s->UBbound[3], 2.0 + amounts[0]);
   EXPECT_EQ(s->LBbound[1], -1.0 - amounts[1]);
   EXPECT_EQ(s->UBbound[0], 3.0 + amounts[2]);
   EXPECT_EQ(s->UBbound[2], 1.0);
   EXPECT_EQ(s->LBbound[2], 0.0);
   EXPECT_NEAR(s->totalShift, (1.0 + amounts[0]) + (1.0 + amounts[1]) + (2.0 + amounts[2]),
               1e-14);
   const DenseVector<double> upper(s->UBbound);
   const DenseVector<double> lower(s->LBbound);
   const double total = s->totalShift;

   // every call starts from the seed
   shiftOnce();
   for(int p = 0; p < 4; ++p)
   {
      EXPECT_EQ(s->UBbound[p], upper[p]);
      EXPECT_EQ(s->LBbound[p], lower[p]);
   }
   EXPECT_EQ(s->totalShift, total);
}

// A fixed pair is moved onto the value without drawing: the next shifted
// position still gets the first amount.
TEST(SolverShiftAmounts, FixedPairMovesOntoTheValueWithoutADraw)
{
   const std::vector<double> amounts = generatorAmounts(1e-6, 1);
   auto s = makeSolver(unitLP(3), Solver::ENTER, Solver::COLUMN);
   s->UBbound[2] = 0.5;
   s->LBbound[2] = 0.5;
   (*s->Fvec)[2] = -2.0;
   s->UBbound[1] = 4.0;
   s->LBbound[1] = 4.0;
   (*s->Fvec)[1] = 4.0 + 1e-7; // within the allowance: untouched
   s->UBbound[0] = 1.0;
   s->LBbound[0] = 0.0;
   (*s->Fvec)[0] = 5.0;
   s->totalShift = 0.0;
   s->shiftViolatedFvecBounds();
   EXPECT_EQ(s->UBbound[2], -2.0);
   EXPECT_EQ(s->LBbound[2], -2.0);
   EXPECT_EQ(s->UBbound[1], 4.0);
   EXPECT_EQ(s->UBbound[0], 5.0 + amounts[0]);
   EXPECT_NEAR(s->totalShift, 2.5 + 4.0 + amounts[0], 1e-14);
}

// A value exactly at the bound plus the allowance (tolerance - epsilon) is
// left alone by the entering shift and shifted by the leaving one; the same
// below the lower bound.
TEST(SolverShiftAmounts, EnteringComparesStrictlyLeavingInclusively)
{
   auto enter = makeSolver(unitLP(2), Solver::ENTER, Solver::COLUMN);
   const double allow = enter->entertol() - enter->epsilon();
   enter->UBbound[1] = 0.0;
   enter->LBbound[1] = -1.0;
   (*enter->Fvec)[1] = allow;
   enter->UBbound[0] = 1.0;
   enter->LBbound[0] = 0.0;
   (*enter->Fvec)[0] = -allow;
   enter->totalShift = 0.0;
   enter->shiftViolatedFvecBounds();
   EXPECT_EQ(enter->UBbound[1], 0.0);
   EXPECT_EQ(enter->LBbound[0], 0.0);
   EXPECT_EQ(enter->totalShift, 0.0);

   // ROW form: the rows are vectors, nonbasic in this form under the slack
   // basis, with Pvec against the row stores [lhs, rhs] = [0, 1].
   const std::vector<double> amounts = generatorAmounts(1e-6, 2);
   auto leave = makeSolver(unitLP(2), Solver::LEAVE, Solver::ROW);
   leave->copyPrimalBounds();
   (*leave->Pvec)[1] = 1.0 + allow;
   (*leave->Pvec)[0] = -allow;
   leave->totalShift = 0.0;
   leave->shiftViolatedPricingBounds();
   EXPECT_EQ((*leave->Ubound)[1], 1.0 + allow + amounts[0]);
   EXPECT_EQ((*leave->Lbound)[0], -allow - amounts[1]);
   EXPECT_GT(leave->totalShift, 0.0);
}

// The leaving shift leaves entries basic in the current form alone (their
// values are not tested): COLUMN form, basic rows and columns keep their
// stores even when their values lie outside.
TEST(SolverShiftAmounts, LeavingShiftSkipsBasicEntries)
{
   auto s = makeSolver(unitLP(2), Solver::LEAVE, Solver::COLUMN, slackRows, lowerCols);
   s->setDualBoundsFromStatuses();
   const DenseVector<double> rowUpper(s->rowUpperStorage);
   const DenseVector<double> rowLower(s->rowLowerStorage);
   // slack basis: both rows basic, both columns at their lower bound with
   // dual bounds [c, inf) = [0, inf)
   (*s->CoPvec)[0] = 5.0;
   (*s->CoPvec)[1] = -5.0;
   (*s->Pvec)[0] = -3.0;
   (*s->Pvec)[1] = 2.0;
   s->totalShift = 0.0;
   s->shiftViolatedPricingBounds();
   EXPECT_EQ(s->rowUpperStorage[0], rowUpper[0]);
   EXPECT_EQ(s->rowLowerStorage[1], rowLower[1]);
   EXPECT_LT(s->colLowerStorage[0], -3.0);
   EXPECT_EQ(s->colLowerStorage[1], 0.0);
   EXPECT_NEAR(s->totalShift, -s->colLowerStorage[0], 1e-15);
}

// Entering perturbation: over the delta's nonzeros, the bound the value runs
// into is moved beyond it when the value sits within eps of it. Positions
// whose row is boxed by its own sides, fixed pairs and values away from the
// bound are left alone.
TEST(SolverPerturbation, EnteringMovesTheBlockingBoundsOnly)
{
   const std::vector<double> amounts = generatorAmounts(1e-6, 2);
   // rows 0..2 at most 1 (not boxed), row 3 boxed [0, 1]
   const TvnLPBase<double> lp = makeLP(
      {{-INF, 1.0}, {-INF, 1.0}, {-INF, 1.0}, {0.0, 1.0}},
      {{0.0, 0.0, 1.0, {{0, 1.0}}}, {0.0, 0.0, 1.0, {{1, 1.0}}}, {0.0, 0.0, 1.0, {{2, 1.0}}},
       {0.0, 0.0, 1.0, {{3, 1.0}}}});
   for(bool up : {true, false})
   {
      auto s = makeSolver(lp, Solver::ENTER, Solver::COLUMN);
      for(int p = 0; p < 4; ++p)
      {
         s->UBbound[p] = 1.0;
         s->LBbound[p] = 0.0;
         (*s->Fvec)[p] = 1.0; // at the upper bound
      }
      s->UBbound[2] = 1.0;
      s->LBbound[2] = 1.0; // fixed
      (*s->Fvec)[1] = 0.0; // at the lower bound
      SemiSparseVector<double>& d = s->Fvec->delta;
      d.clear();
      // moving "up" position 0 runs into its upper bound, position 1 into its lower
      const double sign = up ? 1.0 : -1.0;
      d.setEntry(0, sign * 1.0);
      d.setEntry(1, sign * -1.0);
      d.setEntry(2, sign * 1.0);
      d.setEntry(3, sign * 1.0);
      d.setIndexValid(false); // the perturbation builds the list itself
      s->totalShift = 0.25;
      if(up)
         s->perturbEnterBoundsUp();
      else
         s->perturbEnterBoundsDown();
      // listed order 0, 1, 2, 3, visited from the last: 3 boxed, 2 fixed, 1, 0
      EXPECT_EQ(s->UBbound[3], 1.0) << up;
      EXPECT_EQ(s->UBbound[2], 1.0) << up;
      EXPECT_EQ(s->LBbound[1], 0.0 - amounts[0]) << up;
      EXPECT_EQ(s->UBbound[0], 1.0 + amounts[1]) << up;
      EXPECT_NEAR(s->totalShift, 0.25 + amounts[0] + amounts[1], 1e-15) << up;
   }
}

// Leaving perturbation: Pvec's and then CoPvec's stores, a fresh generator
// for each, only entries nonbasic in the current form; returns totalShift.
TEST(SolverPerturbation, LeavingMovesNonbasicStoresAndReturnsTheTotal)
{
   const std::vector<double> amounts = generatorAmounts(1e-6, 1);
   auto s = makeSolver(unitLP(2), Solver::LEAVE, Solver::COLUMN, slackRows, lowerCols);
   s->setDualBoundsFromStatuses();
   // columns (vectors) at their lower bound: dual bounds [0, inf)
   (*s->Pvec)[0] = 0.0;
   (*s->Pvec)[1] = 0.0;
   s->Pvec->delta.clear();
   s->Pvec->delta.setEntry(0, -1.0);
   s->Pvec->delta.setEntry(1, -1.0);
   // rows (covectors) basic: never moved
   s->rowLowerStorage[0] = 0.0;
   (*s->CoPvec)[0] = 0.0;
   s->CoPvec->delta.clear();
   s->CoPvec->delta.setEntry(0, -1.0);
   s->totalShift = 0.0;
   const double total = s->perturbLeaveBoundsUp();
   // moving up with a negative delta runs into the lower bound
   EXPECT_EQ(s->colLowerStorage[1], -amounts[0]);
   EXPECT_LT(s->colLowerStorage[0], 0.0);
   EXPECT_NE(s->colLowerStorage[0], -amounts[0]); // the second draw of the same generator
   EXPECT_EQ(s->rowLowerStorage[0], 0.0);
   EXPECT_EQ(total, s->totalShift);
   EXPECT_NEAR(total, -s->colLowerStorage[0] - s->colLowerStorage[1], 1e-15);
}

TEST(SolverRemoveShifts, StaleVectorsOnlyPrintTheMessage)
{
   auto s = makeSolver(unitLP(2), Solver::ENTER, Solver::COLUMN, {}, {}, false);
   s->totalShift = 3.0;
   CapturedMessages messages(5);
   s->removeShifts();
   EXPECT_EQ(s->totalShift, 3.0);
   EXPECT_NE(messages.str().find("DSHIFT07 = unshifting ...\n"), std::string::npos);
}

// Per phase: the bounds are set up as at initialization, values outside
// get shifted, then the values return inside and removeShifts restores
// every bound exactly with totalShift 0. A value left outside keeps its
// bound shifted and counted.
struct RemoveCase
{
   const char* name;
   Solver::AlgorithmType type;
   Solver::Representation rep;
};

class SolverRemoveShiftsByPhase : public ::testing::TestWithParam<RemoveCase>
{
};

// COLUMN basis: rows 0 fixed, 1 at rhs, 2 basic; columns 0, 2 basic, 1 at
// lower, 3 at upper. ROW basis: rows 0 fixed, 1 at rhs in the basis matrix,
// row 2 outside it; column slacks 0 (at lower) and 3 (at upper).
const std::vector<int> columnRows = {BasisDescriptor::NONBASIC_FIXED,
                                     BasisDescriptor::NONBASIC_ON_UPPER,
                                     BasisDescriptor::BASIC_NO_BOUNDS};
const std::vector<int> columnCols = {BasisDescriptor::BASIC_NO_BOUNDS,
                                     BasisDescriptor::NONBASIC_ON_LOWER,
                                     BasisDescriptor::BASIC_NO_BOUNDS,
                                     BasisDescriptor::NONBASIC_ON_UPPER};
const std::vector<int> rowCols = {BasisDescriptor::NONBASIC_ON_LOWER,
                                  BasisDescriptor::BASIC_NO_BOUNDS,
                                  BasisDescriptor::BASIC_NO_BOUNDS,
                                  BasisDescriptor::NONBASIC_ON_UPPER};

/// All bound vectors the phase may move, in one list.
std::vector<double> boundSnapshot(const TvnSolver& s)
{
   std::vector<double> out;
   for(const DenseVector<double>* v : {&s.UBbound, &s.LBbound, &s.rowUpperStorage,
                                       &s.rowLowerStorage, &s.colUpperStorage, &s.colLowerStorage})
   {
      for(int i = 0; i < v->dim(); ++i)
         out.push_back((*v)[i]);
   }
   return out;
}

TEST_P(SolverRemoveShiftsByPhase, ValuesBackInsideRestoreEveryBound)
{
   const RemoveCase& k = GetParam();
   const bool row = k.rep == Solver::ROW;
   auto s = makeSolver(smallLP(), k.type, k.rep, columnRows, row ? rowCols : columnCols);
   if(k.type == Solver::ENTER)
   {
      s->copyPrimalBounds();
      s->prepareEnterBasisBounds();
   }
   else if(row)
   {
      s->copyPrimalBounds();
      s->prepareLeaveBasisBounds();
   }
   else
   {
      s->setDualBoundsFromStatuses();
      s->prepareLeaveBasisBounds();
   }
   const std::vector<double> original = boundSnapshot(*s);

   // values outside, chosen per phase; `inside` puts each back
   std::vector<std::pair<DenseVectorView<double>*, std::pair<int, double>>> outside;
   std::vector<std::pair<DenseVectorView<double>*, std::pair<int, double>>> inside;
   if(k.type == Solver::ENTER)
   {
      // positions: row 2 in (-inf, -2], column 0 in [0, 10], column 2 free
      outside = {{s->Fvec, {0, 5.0}}, {s->Fvec, {1, 11.0}}};
      inside = {{s->Fvec, {0, -3.0}}, {s->Fvec, {1, 4.0}}};
   }
   else if(row)
   {
      // row 2 (Pvec) in [2, inf); columns (CoPvec) 1 in [0, inf), 2 free
      outside = {{s->Pvec, {2, 1.0}}, {s->CoPvec, {1, -1.0}}};
      inside = {{s->Pvec, {2, 3.0}}, {s->CoPvec, {1, 1.0}}};
   }
   else
   {
      // row 1 dual (CoPvec) in [0, inf); column 1 (Pvec) in [c, inf) = [-1, inf),
      // column 3 in (-inf, c] = (-inf, 2]
      outside = {{s->CoPvec, {1, -1.0}}, {s->Pvec, {1, -5.0}}, {s->Pvec, {3, 7.0}}};
      inside = {{s->CoPvec, {1, 1.0}}, {s->Pvec, {1, 0.0}}, {s->Pvec, {3, 0.0}}};
   }
   for(auto& o : outside)
      (*o.first)[o.second.first] = o.second.second;
   s->totalShift = 0.0;
   if(k.type == Solver::ENTER)
      s->shiftViolatedFvecBounds();
   else
      s->shiftViolatedPricingBounds();
   ASSERT_GT(s->totalShift, 0.0);
   ASSERT_NE(boundSnapshot(*s), original);

   // the first value stays outside: its bound stays moved and counted
   for(size_t t = 1; t < inside.size(); ++t)
      (*inside[t].first)[inside[t].second.first] = inside[t].second.second;
   const std::vector<double> shifted = boundSnapshot(*s);
   s->removeShifts();
   const std::vector<double> partly = boundSnapshot(*s);
   double moved = 0.0;
   int changed = 0;
   for(size_t t = 0; t < partly.size(); ++t)
   {
      if(partly[t] != original[t])
      {
         ++changed;
         EXPECT_EQ(partly[t], shifted[t]) << "entry " << t;
         moved += std::fabs(partly[t] - original[t]);
      }
   }
   EXPECT_EQ(changed, 1);
   EXPECT_NEAR(s->totalShift, moved, 1e-15);

   (*inside[0].first)[inside[0].second.first] = inside[0].second.second;
   s->removeShifts();
   EXPECT_EQ(boundSnapshot(*s), original);
   EXPECT_EQ(s->totalShift, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
   Phases, SolverRemoveShiftsByPhase,
   ::testing::Values(RemoveCase{"enter_column", Solver::ENTER, Solver::COLUMN},
                     RemoveCase{"leave_column", Solver::LEAVE, Solver::COLUMN},
                     RemoveCase{"leave_row", Solver::LEAVE, Solver::ROW}),
   [](const ::testing::TestParamInfo<RemoveCase>& info) { return info.param.name; });

// ENTER with ROW form: removal counts what stays moved. A lower bound moved
// on a position with differing bounds counts as well as an upper one; an
// unshifted set-up counts 0.
TEST(SolverRemoveShifts, RowEnterCountsEveryBoundLeftMoved)
{
   const std::vector<int> rowRows = {BasisDescriptor::NONBASIC_FIXED,
                                     BasisDescriptor::NONBASIC_ON_UPPER,
                                     BasisDescriptor::BASIC_NO_BOUNDS};
   const std::vector<int> cols = {BasisDescriptor::NONBASIC_ON_LOWER,
                                  BasisDescriptor::BASIC_NO_BOUNDS,
                                  BasisDescriptor::NONBASIC_FREE,
                                  BasisDescriptor::BASIC_NO_BOUNDS};
   auto s = makeSolver(smallLP(), Solver::ENTER, Solver::ROW, rowRows, cols);
   s->setDualBoundsFromBoundTypes();
   s->prepareEnterBasisBounds();
   // positions: row 0 (-inf, inf), row 1 [0, inf), column 0 (-inf, 0], column 2 [0, 0]
   s->totalShift = 5.0;
   s->removeShifts();
   EXPECT_EQ(s->totalShift, 0.0);

   (*s->Fvec)[1] = -1.0; // below row 1's lower bound 0
   s->totalShift = 0.0;
   s->shiftViolatedFvecBounds();
   const double lowered = -s->LBbound[1];
   ASSERT_GT(lowered, 1.0);
   (*s->Fvec)[1] = 0.5;
   s->removeShifts();
   EXPECT_NEAR(s->totalShift, lowered, 1e-15);
}

} // namespace
} // namespace tarven
