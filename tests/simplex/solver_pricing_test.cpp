// Pricing vector, its per-step delta, the test values and the violation
// lists with their dense/sparse switch.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "tests/simplex/solver_vectors_support.h"

namespace tarven
{
namespace
{

using namespace vectors_support;
using Solver = TvnSolver;

/// Pvec must equal CoPvec^T A (COLUMN: one value per column) or A CoPvec
/// (ROW: one value per row), computed by the LP itself.
TEST(SolverPricingVector, RebuildMatchesTheLpProducts)
{
   const TvnLPBase<double> lp = randomLP(12, 17, 7u);
   for(Solver::Representation rep : {Solver::COLUMN, Solver::ROW})
   {
      auto s = makeSolver(lp, Solver::ENTER, rep);
      std::mt19937 gen(11u);
      std::uniform_real_distribution<double> value(-3.0, 3.0);
      for(int i = 0; i < s->covectorCount(); ++i)
         (*s->CoPvec)[i] = value(gen);
      s->rebuildPvec();

      DenseVector<double> expected(0);
      if(rep == Solver::COLUMN)
         lp.computeColumnActivity(*s->CoPvec, expected);
      else
         lp.computeRowActivity(*s->CoPvec, expected);
      ASSERT_EQ(expected.dim(), s->vectorCount());
      for(int i = 0; i < s->vectorCount(); ++i)
         EXPECT_NEAR((*s->Pvec)[i], expected[i], 1e-12) << rep << " vector " << i;

      // one entry at a time
      const double before = (*s->Pvec)[3];
      (*s->Pvec)[3] = 99.0;
      EXPECT_NEAR(s->rebuildPvecAt(3), before, 1e-15);
      EXPECT_EQ((*s->Pvec)[3], before);
   }
}

struct DeltaKernelCase
{
   const char* name;
   Solver::Representation rep;
   int nonzeros;   // listed nonzeros of CoPvec's delta
   bool listValid; // whether that delta's index list is valid
};

class SolverPricingDelta : public ::testing::TestWithParam<DeltaKernelCase>
{
};

// The delta of Pvec from the delta of CoPvec by each of the three kernels:
// the result equals the LP's dense product, and its index list is valid and
// holds exactly the entries above the zero tolerance.
TEST_P(SolverPricingDelta, DeltaMatchesTheDenseProductWithAValidList)
{
   const DeltaKernelCase& k = GetParam();
   const TvnLPBase<double> lp = randomLP(20, 30, 3u);
   auto s = makeSolver(lp, Solver::ENTER, k.rep);
   SemiSparseVector<double>& d = s->CoPvec->delta;
   const int n = d.dim();
   ASSERT_LE(k.nonzeros, n);

   std::mt19937 gen(5u);
   std::uniform_real_distribution<double> value(0.5, 2.0);
   std::vector<int> positions(static_cast<size_t>(n));
   for(int i = 0; i < n; ++i)
      positions[static_cast<size_t>(i)] = i;
   std::shuffle(positions.begin(), positions.end(), gen);
   d.clear();
   for(int t = 0; t < k.nonzeros; ++t)
   {
      const int i = positions[static_cast<size_t>(t)];
      if(k.listValid)
         d.setEntry(i, value(gen));
      else
         d[i] = value(gen);
   }
   if(!k.listValid)
      d.setIndexValid(false);

   s->computePvecDelta();

   DenseVector<double> dense(n);
   for(int i = 0; i < n; ++i)
      dense[i] = d[i];
   DenseVector<double> expected(0);
   if(k.rep == Solver::COLUMN)
      lp.computeColumnActivity(dense, expected);
   else
      lp.computeRowActivity(dense, expected);

   const SemiSparseVector<double>& result = s->Pvec->delta;
   ASSERT_TRUE(result.isIndexValid());
   std::vector<bool> listed(static_cast<size_t>(result.dim()), false);
   for(int t = 0; t < result.size(); ++t)
   {
      const int i = result.index(t);
      EXPECT_FALSE(listed[static_cast<size_t>(i)]) << "listed twice: " << i;
      listed[static_cast<size_t>(i)] = true;
   }
   for(int i = 0; i < result.dim(); ++i)
   {
      EXPECT_NEAR(result[i], expected[i], 1e-12) << "entry " << i;
      if(std::fabs(result[i]) > s->epsilon())
      {
         EXPECT_TRUE(listed[static_cast<size_t>(i)]) << "unlisted nonzero " << i;
      }
   }
   // the source's list is valid afterwards as well
   EXPECT_TRUE(d.isIndexValid());
}

INSTANTIATE_TEST_SUITE_P(
   Kernels, SolverPricingDelta,
   ::testing::Values(DeltaKernelCase{"column_unlisted", Solver::COLUMN, 6, false},
                     DeltaKernelCase{"column_sparse", Solver::COLUMN, 4, true},
                     DeltaKernelCase{"column_single", Solver::COLUMN, 1, true},
                     DeltaKernelCase{"column_dense", Solver::COLUMN, 20, true},
                     DeltaKernelCase{"row_sparse", Solver::ROW, 5, true},
                     DeltaKernelCase{"row_dense", Solver::ROW, 30, true},
                     DeltaKernelCase{"row_unlisted", Solver::ROW, 30, false}),
   [](const ::testing::TestParamInfo<DeltaKernelCase>& info) { return info.param.name; });

TEST(SolverPricingVector, PartialPricingUpdatesOnlyCoPvec)
{
   for(Solver::PricingMode mode : {Solver::PRICE_ALL, Solver::PRICE_PARTIAL})
   {
      auto s = makeSolver(smallLP(), Solver::ENTER, Solver::COLUMN);
      s->pricingMode = mode;
      s->CoPvec->delta.clear();
      s->CoPvec->delta.setEntry(1, 2.0);
      s->CoPvec->step = 0.5;
      s->Pvec->delta.clear();
      s->Pvec->delta.setEntry(2, 4.0);
      s->Pvec->step = 0.25;
      s->applyPricingUpdates();
      EXPECT_EQ((*s->CoPvec)[1], 1.0);
      EXPECT_EQ((*s->Pvec)[2], mode == Solver::PRICE_ALL ? 1.0 : 0.0);
   }
}

struct TestValueCase
{
   Solver::Representation rep;
   bool covector;
   int index;
   int status;
   double value; // Pvec[index] (vector) or CoPvec[index] (covector)
   double expected;
};

// The test value formulas. LP: rows [1, 3], (-inf, 8], [2, inf); column 0
// in [0, 10] with user objective 2 in a minimizing LP (stored -2).
TEST(SolverTestValues, FormulasPerStatus)
{
   const TvnLPBase<double> lp = makeLP({{1.0, 3.0}, {-INF, 8.0}, {2.0, INF}},
                                       {{2.0, 0.0, 10.0, {{0, 1.0}}},
                                        {0.0, 4.0, INF, {{1, 1.0}}},
                                        {0.0, -INF, 6.0, {{2, 1.0}}}},
                                       SENSE_MINIMIZE);
   const TestValueCase cases[] = {
      // vectors in ROW form: rows against their sides
      {Solver::ROW, false, 0, BasisDescriptor::BASIC_BOXED, 0.5, -0.5},
      {Solver::ROW, false, 0, BasisDescriptor::BASIC_BOXED, 2.5, 0.5},
      {Solver::ROW, false, 0, BasisDescriptor::BASIC_EQUAL_BOUNDS, 3.5, -0.5},
      {Solver::ROW, false, 2, BasisDescriptor::BASIC_LOWER_ONLY, 1.0, -1.0},
      {Solver::ROW, false, 1, BasisDescriptor::BASIC_UPPER_ONLY, 9.0, -1.0},
      {Solver::ROW, false, 1, BasisDescriptor::BASIC_NO_BOUNDS, 9.0, 0.0},
      // vectors in COLUMN form: reduced costs against the stored objective -2
      {Solver::COLUMN, false, 0, BasisDescriptor::NONBASIC_ON_LOWER, 0.5, 2.5},
      {Solver::COLUMN, false, 0, BasisDescriptor::NONBASIC_ON_UPPER, 0.5, -2.5},
      {Solver::COLUMN, false, 0, BasisDescriptor::NONBASIC_FREE, -3.0, -1.0},
      {Solver::COLUMN, false, 0, BasisDescriptor::NONBASIC_FIXED, 0.5, 0.0},
      // covectors in ROW form: columns against their bounds
      {Solver::ROW, true, 0, BasisDescriptor::BASIC_BOXED, -1.0, -1.0},
      {Solver::ROW, true, 0, BasisDescriptor::BASIC_BOXED, 9.0, 1.0},
      {Solver::ROW, true, 0, BasisDescriptor::BASIC_EQUAL_BOUNDS, 12.0, -2.0},
      {Solver::ROW, true, 1, BasisDescriptor::BASIC_LOWER_ONLY, 3.0, -1.0},
      {Solver::ROW, true, 2, BasisDescriptor::BASIC_UPPER_ONLY, 7.0, -1.0},
      // covectors in COLUMN form: the row duals
      {Solver::COLUMN, true, 1, BasisDescriptor::NONBASIC_ON_LOWER, 0.75, -0.75},
      {Solver::COLUMN, true, 1, BasisDescriptor::NONBASIC_ON_UPPER, -0.75, -0.75},
      {Solver::COLUMN, true, 1, BasisDescriptor::NONBASIC_FREE, -0.75, 0.0},
      {Solver::COLUMN, true, 1, BasisDescriptor::NONBASIC_FIXED, -0.75, 0.0},
   };
   for(const TestValueCase& k : cases)
   {
      auto s = makeSolver(lp, Solver::ENTER, k.rep);
      const auto status = static_cast<BasisDescriptor::VectorStatus>(k.status);
      if(k.covector)
      {
         (*s->CoPvec)[k.index] = k.value;
         EXPECT_EQ(s->coTestValueOf(k.index, status), k.expected)
            << k.rep << " covector " << k.index << " status " << k.status;
      }
      else
      {
         (*s->Pvec)[k.index] = k.value;
         EXPECT_EQ(s->testValueOf(k.index, status), k.expected)
            << k.rep << " vector " << k.index << " status " << k.status;
      }
   }
}

// 10 columns at their lower bound 0 with objective 0 and one basic row:
// Pvec[j] = -1 makes column j violated (test value -1), +1 leaves it alone.
class SolverViolationLists : public ::testing::Test
{
protected:
   std::unique_ptr<TvnSolver> s;

   void SetUp() override
   {
      std::vector<ColSpec> cols;
      for(int j = 0; j < 10; ++j)
         cols.push_back({0.0, 0.0, 1.0, {{0, 1.0}}});
      s = makeSolver(makeLP({{-INF, 5.0}}, cols), Solver::ENTER, Solver::COLUMN);
      for(int j = 0; j < 10; ++j)
         s->descriptor.colStatuses[j] = BasisDescriptor::NONBASIC_ON_LOWER;
   }

   /// Makes the first `count` columns violated, the rest not.
   void violate(int count)
   {
      for(int j = 0; j < 10; ++j)
         (*s->Pvec)[j] = j < count ? -1.0 : 1.0;
   }

   std::vector<int> listed() const
   {
      std::vector<int> out;
      for(int k = 0; k < s->testViolations.size(); ++k)
         out.push_back(s->testViolations.index(k));
      return out;
   }
};

TEST_F(SolverViolationLists, SixOfTenTurnListPricingOn)
{
   violate(6);
   CapturedMessages messages(4);
   s->rebuildTest();
   EXPECT_TRUE(s->testListPricing);
   EXPECT_EQ(s->denseRoundsTest, 0);
   EXPECT_EQ(listed(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
   for(int j = 0; j < 10; ++j)
   {
      EXPECT_EQ(s->testViolationFlags[j], j < 6 ? 1 : 0) << j;
      EXPECT_EQ(s->theTest[j], j < 6 ? -1.0 : 1.0) << j;
   }
   EXPECT_EQ(messages.str(), " --- using sparse pricing, sparsity: 0.6000\n");
}

TEST_F(SolverViolationLists, HypersparseWordingWhenItsFlagIsOn)
{
   s->hypersparseEnter = true;
   violate(1);
   CapturedMessages messages(4);
   s->rebuildTest();
   EXPECT_EQ(messages.str(), " --- using hypersparse pricing, sparsity: 0.1000\n");
}

// The 7th violation switches to dense at once; the switching rebuild and
// the next four sit out (the counter drops by one per rebuild that lists
// nothing), then counting resumes.
TEST_F(SolverViolationLists, SeventhViolationSwitchesToDenseForFiveRebuilds)
{
   violate(7);
   {
      CapturedMessages messages(4);
      s->rebuildTest();
      EXPECT_EQ(messages.str(), " --- using dense pricing\n");
   }
   EXPECT_FALSE(s->testListPricing);
   EXPECT_EQ(s->denseRoundsTest, 4);

   violate(2);
   for(int round = 3; round >= 0; --round)
   {
      CapturedMessages messages(4);
      s->rebuildTest();
      EXPECT_EQ(messages.str(), "");
      EXPECT_FALSE(s->testListPricing);
      EXPECT_EQ(s->denseRoundsTest, round);
      EXPECT_TRUE(listed().empty());
      EXPECT_EQ(s->theTest[0], -1.0); // the values are still rebuilt
   }
   s->rebuildTest();
   EXPECT_TRUE(s->testListPricing);
   EXPECT_EQ(listed(), (std::vector<int>{0, 1}));
}

TEST_F(SolverViolationLists, NoViolationLeavesTheListOffAndCounting)
{
   violate(0);
   // exactly minus the tolerance is not violated
   (*s->Pvec)[4] = -s->leavetol();
   CapturedMessages messages(4);
   s->rebuildTest();
   EXPECT_FALSE(s->testListPricing);
   EXPECT_EQ(s->denseRoundsTest, 0);
   EXPECT_TRUE(listed().empty());
   EXPECT_EQ(messages.str(), "");
   (*s->Pvec)[4] = -2.0 * s->leavetol();
   s->rebuildTest();
   EXPECT_EQ(listed(), (std::vector<int>{4}));
}

// Basic positions get test value 0 and flag 0; the covector rebuild runs
// from the last covector to the first.
TEST(SolverCoTestLists, CoTestListsRunBackwardAndSkipBasicCovectors)
{
   std::vector<RowSpec> rows(5, RowSpec{-INF, 1.0});
   std::vector<ColSpec> cols;
   for(int i = 0; i < 5; ++i)
      cols.push_back({0.0, 0.0, 1.0, {{i, 1.0}}});
   auto s = makeSolver(makeLP(rows, cols), Solver::ENTER, Solver::COLUMN);
   // rows 0, 2, 4 nonbasic at their rhs with dual -1 (violated), 1 and 3 basic
   for(int i = 0; i < 5; ++i)
   {
      s->descriptor.rowStatuses[i] =
         i % 2 == 0 ? BasisDescriptor::NONBASIC_ON_UPPER : BasisDescriptor::BASIC_UPPER_ONLY;
      (*s->CoPvec)[i] = -1.0;
      s->coTestViolationFlags[i] = 1;
   }
   s->rebuildCoTest();
   ASSERT_EQ(s->coTestViolations.size(), 3);
   EXPECT_EQ(s->coTestViolations.index(0), 4);
   EXPECT_EQ(s->coTestViolations.index(1), 2);
   EXPECT_EQ(s->coTestViolations.index(2), 0);
   for(int i = 0; i < 5; ++i)
   {
      EXPECT_EQ(s->theCoTest[i], i % 2 == 0 ? -1.0 : 0.0) << i;
      EXPECT_EQ(s->coTestViolationFlags[i], i % 2 == 0 ? 1 : 0) << i;
   }
   EXPECT_TRUE(s->coTestListPricing);
}

// After an entering step only the delta's positions are recomputed. A
// position a pricer holds (flag 2) that is violated again is not listed a
// second time but goes on the update list; a listed position that recovers
// keeps its place with flag 0; a basic position gets 0.
TEST_F(SolverViolationLists, AdjustmentKeepsTheListsAndFillsTheUpdateList)
{
   violate(3);
   s->rebuildTest();
   ASSERT_TRUE(s->testListPricing);
   s->hypersparseEnter = true;
   s->testViolationFlags[1] = 2;
   s->descriptor.colStatuses[5] = BasisDescriptor::BASIC_BOXED;
   (*s->Pvec)[0] = 1.0;  // recovers
   (*s->Pvec)[1] = -2.0; // still violated, held by the pricer
   (*s->Pvec)[7] = -3.0; // newly violated
   (*s->Pvec)[9] = -4.0; // violated but not in the delta: untouched
   SemiSparseVector<double>& d = s->Pvec->delta;
   d.clear();
   for(int a : {0, 1, 5, 7})
      d.setEntry(a, 0.5);
   s->testUpdateList.append(8); // stale entry from an earlier step
   s->adjustTest();

   EXPECT_EQ(listed(), (std::vector<int>{0, 1, 2, 7}));
   EXPECT_EQ(s->testViolationFlags[0], 0);
   EXPECT_EQ(s->testViolationFlags[1], 2);
   EXPECT_EQ(s->testViolationFlags[5], 0);
   EXPECT_EQ(s->testViolationFlags[7], 1);
   EXPECT_EQ(s->theTest[0], 1.0);
   EXPECT_EQ(s->theTest[5], 0.0);
   EXPECT_EQ(s->theTest[7], -3.0);
   EXPECT_EQ(s->theTest[9], 1.0);
   ASSERT_EQ(s->testUpdateList.size(), 2);
   EXPECT_EQ(s->testUpdateList.index(0), 7); // last listed delta position first
   EXPECT_EQ(s->testUpdateList.index(1), 1);
}

// Leaving algorithm: feasibility tests of the basis positions, with the
// list on entertol; after a step the delta's positions and, with bound
// flips, the positions the flips moved are recomputed (the latter not on
// the update list).
TEST(SolverLeaveTests, FeasibilityTestsAndTheirAdjustment)
{
   std::vector<RowSpec> rows(6, RowSpec{0.0, 1.0});
   std::vector<ColSpec> cols;
   for(int i = 0; i < 6; ++i)
      cols.push_back({0.0, 0.0, 1.0, {{i, 1.0}}});
   auto s = makeSolver(makeLP(rows, cols), Solver::LEAVE, Solver::COLUMN);
   for(int p = 0; p < 6; ++p)
   {
      s->UBbound[p] = 1.0;
      s->LBbound[p] = 0.0;
      (*s->Fvec)[p] = 0.5;
   }
   (*s->Fvec)[1] = 1.25; // above by 0.25
   (*s->Fvec)[4] = -0.5; // below by 0.5
   s->rebuildLeaveTest();
   EXPECT_EQ(s->theCoTest[0], 0.5);
   EXPECT_EQ(s->theCoTest[1], -0.25);
   EXPECT_EQ(s->theCoTest[4], -0.5);
   ASSERT_EQ(s->coTestViolations.size(), 2);
   EXPECT_EQ(s->coTestViolations.index(0), 1);
   EXPECT_EQ(s->coTestViolations.index(1), 4);
   EXPECT_TRUE(s->leaveListPricing);

   s->hypersparseLeave = true;
   (*s->Fvec)[2] = 3.0;
   (*s->Fvec)[4] = -1.0;
   (*s->Fvec)[5] = -2.0;
   SemiSparseVector<double>& d = s->Fvec->delta;
   d.clear();
   d.setEntry(2, 1.0);
   d.setEntry(4, 1.0);
   DenseVector<double> flips(6);
   flips.clear();
   flips[5] = 1.0;
   s->stepFlips = 1;
   s->extraSolveResult2 = &flips;
   s->adjustLeaveTest();

   EXPECT_EQ(s->theCoTest[2], -2.0);
   EXPECT_EQ(s->theCoTest[4], -1.0);
   EXPECT_EQ(s->theCoTest[5], -2.0);
   ASSERT_EQ(s->coTestViolations.size(), 4);
   EXPECT_EQ(s->coTestViolations.index(2), 2);
   EXPECT_EQ(s->coTestViolations.index(3), 5);
   ASSERT_EQ(s->coTestUpdateList.size(), 2);
   EXPECT_EQ(s->coTestUpdateList.index(0), 4);
   EXPECT_EQ(s->coTestUpdateList.index(1), 2);
}

} // namespace
} // namespace tarven
