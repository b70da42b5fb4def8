// The post-step interface: names, recorded dimensions, the basis-size check
// and copies that outlive their originals.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/presolve/post_test_support.h"

namespace tarven
{
namespace
{

using namespace posttest;

/// Two rows, four columns: row 0 = x0 + x1 in [1, 4], row 1 = x0 - 2 x3 in
/// [-inf, 2]; column 2 empty.
void buildSmallLp(TvnLPBase<double>& lp)
{
   // The shapes suit the steps built below: x1 is free with objective 0 and its single entry is in
   // row 0, x2 is fixed at 0 and has no entry at all, and row 0 has exactly two entries.
   solvetest::buildLp(lp, lpOf(SENSE_MAXIMIZE, {{0, 2, 1}, {-inf, inf, 0}, {0, 0, 3}, {1, 5, -1}},
                               {{1, {{0, 1}, {1, 1}}, 4}, {-inf, {{0, 1}, {3, -2}}, 2}}));
}

/// One step of every kind, built from the small LP.
Steps everyKind(const TvnLPBase<double>& lp, TvnSimplifier& presolver)
{
   // One entry per nonzero of row 0, which holds x0 and x1. The forcing step refuses arrays
   // shorter than its row.
   GrowArray<bool> fixedHere(2);
   GrowArray<double> lowers(2), uppers(2);
   for(int k = 0; k < 2; ++k)
   {
      fixedHere[k] = true;
      lowers[k] = 0.0;
      uppers[k] = 2.0;
   }
   OwnedSparseVector<double> column1(lp.columnVector(1));
   GrowArray<int> rows(2), perm(2);
   rows[0] = 0;
   rows[1] = 1;
   perm[0] = 0;
   perm[1] = -1;
   GrowArray<double> scale(2);
   scale[0] = 1.0;
   scale[1] = 1.0;
   GrowArray<bool> eqFlags(2);
   eqFlags[0] = false;
   eqFlags[1] = false;

   // The order is part of the contract: the tests find a step by its position, from 0 for
   // FreeConstraint to 11 for DuplicateCols, so a new kind belongs at the end. The LP is const and
   // never reduced between steps, so they all record 2 rows and 4 columns. They are independent
   // samples, not a sequence to replay.
   Steps steps;
   steps.emplace_back(new TvnMainSM::FreeConstraintPS(lp, 1));
   steps.emplace_back(new TvnMainSM::EmptyConstraintPS(lp, 1));
   // Described as row 0 tightening the upper bound of x0 from 2 to 1 while its lower bound stays
   // 0.
   steps.emplace_back(new TvnMainSM::RowSingletonPS(lp, 0, 0, false, true, 0, 1, 0, 2));
   steps.emplace_back(new TvnMainSM::ForceConstraintPS(lp, 0, true, fixedHere, lowers, uppers));
   steps.emplace_back(new TvnMainSM::FixVariablePS(lp, presolver, 2, 0.0, true));
   steps.emplace_back(new TvnMainSM::FixBoundsPS(lp, 2, 0.0));
   steps.emplace_back(new TvnMainSM::FreeZeroObjVariablePS(lp, 1, true, column1));
   steps.emplace_back(new TvnMainSM::ZeroObjColSingletonPS(lp, presolver, 1, 0));
   // The last argument is the row activity that enters the objective offset; with x1's objective 0
   // it adds nothing here.
   steps.emplace_back(new TvnMainSM::FreeColSingletonPS(lp, presolver, 1, 0, 1.0));
   steps.emplace_back(new TvnMainSM::DoubletonEquationPS(lp, 1, 0, 0, 0.0, 2.0));
   steps.emplace_back(new TvnMainSM::DuplicateRowsPS(lp, 0, -1, 1, rows, scale, perm, eqFlags,
                                                     true, false, true));
   steps.emplace_back(new TvnMainSM::DuplicateColsPS(lp, 1, 0, 1.0, GrowArray<int>(0), false,
                                                     false));
   return steps;
}

TEST(PostSteps, EveryStepNamesItselfAndRecordsTheDimensions)
{
   TvnLPBase<double> lp;
   buildSmallLp(lp);
   OffsetRecorder presolver;
   const Steps steps = everyKind(lp, presolver);
   // Must list the names in the order in which everyKind appends the steps.
   const std::vector<std::string> names = {
      "FreeConstraint",      "EmptyConstraint",     "RowSingleton",     "ForceConstraint",
      "FixVariable",         "FixBounds",           "FreeZeroObjVariable", "ZeroObjColSingleton",
      "FreeColSingleton",    "DoubletonEquation",   "DuplicateRows",    "DuplicateCols"};
   // Fatal on purpose: the loop indexes names by the step's position and would read past its end
   // if there were more steps than names.
   ASSERT_EQ(steps.size(), names.size());
   for(std::size_t k = 0; k < steps.size(); ++k)
   {
      EXPECT_EQ(std::string(steps[k]->stepName()), names[k]);
      EXPECT_EQ(steps[k]->rowCount(), 2);
      EXPECT_EQ(steps[k]->columnCount(), 4);
      // duplicate() returns an owning raw pointer, so the copy is wrapped at once.
      std::unique_ptr<PostStep> copy(steps[k]->duplicate());
      EXPECT_EQ(std::string(copy->stepName()), names[k]);
      EXPECT_EQ(copy->rowCount(), 2);
      EXPECT_EQ(copy->columnCount(), 4);
   }
}

TEST(PostSteps, ObjectiveOffsetOfFixedAndFreeSingletonColumns)
{
   // The user's objective of a maximizing LP: fixing x3 at 5 adds -1 * 5;
   // the free singleton x1 of row 0 (coefficient 1) at activity 1 adds 0.
   TvnLPBase<double> lp;
   buildSmallLp(lp);
   // One recorder serves both steps, so the second expectation includes the offset of the first.
   OffsetRecorder presolver;
   TvnMainSM::FixVariablePS fix(lp, presolver, 3, 5.0, true);
   EXPECT_EQ(presolver.objectiveOffset(), -5.0);
   // With its original objective 0, x1 would leave the offset unchanged and the check would prove
   // nothing. With 4 it adds 4 * 1.5 = 6, which takes the offset from -5 to 1.
   lp.setObjective(1, 4.0);
   TvnMainSM::FreeColSingletonPS free(lp, presolver, 1, 0, 1.5);
   EXPECT_EQ(presolver.objectiveOffset(), -5.0 + 4.0 * 1.5);
}

TEST(PostSteps, BasisSizeMatchesCountsBasicEntriesWithinTheStepsDimensions)
{
   TvnLPBase<double> lp;
   buildSmallLp(lp);
   const TvnMainSM::FreeConstraintPS step(lp, 0); // 2 rows, 4 columns

   // Builds the status arrays; below, the first argument holds the rows and the second the
   // columns.
   const auto arrays = [](std::vector<int> values) {
      GrowArray<int> a(static_cast<int>(values.size()));
      for(std::size_t k = 0; k < values.size(); ++k)
         a[static_cast<int>(k)] = values[k];
      return a;
   };
   // One basic row and one basic column make 2, the number of rows.
   EXPECT_TRUE(step.basisSizeMatches(arrays({BASIC, ON_LOWER}),
                                     arrays({ON_UPPER, BASIC, FIXED, ZERO})));
   // Which side the basic entries come from does not matter: no row and two columns also make 2.
   EXPECT_TRUE(step.basisSizeMatches(arrays({ON_LOWER, ON_UPPER}),
                                     arrays({BASIC, BASIC, FIXED, ZERO})));
   // Two rows and one column make 3, one too many.
   EXPECT_FALSE(step.basisSizeMatches(arrays({BASIC, BASIC}),
                                      arrays({ON_UPPER, BASIC, FIXED, ZERO})));
   // One row and no column make 1, one too few.
   EXPECT_FALSE(step.basisSizeMatches(arrays({BASIC, ON_LOWER}),
                                      arrays({ON_UPPER, ON_LOWER, FIXED, ZERO})));
   // Entries past the step's dimensions do not count.
   EXPECT_TRUE(step.basisSizeMatches(arrays({BASIC, ON_LOWER, BASIC}),
                                     arrays({ON_UPPER, BASIC, FIXED, ZERO, BASIC})));
   // Arrays shorter than the step's dimensions never match.
   EXPECT_FALSE(step.basisSizeMatches(arrays({BASIC, BASIC}), arrays({ON_LOWER})));
   // The count alone would fit, 1 + 1 = 2; the row array that is one entry short is what must be
   // refused.
   EXPECT_FALSE(step.basisSizeMatches(arrays({BASIC}), arrays({BASIC, ON_LOWER, ZERO, FIXED})));
}

TEST(PostSteps, DuplicatesRestoreAsTheirOriginalsAfterTheOriginalsAreGone)
{
   // Each step restores the same input twice: once itself, once through a
   // duplicate made before the step was destroyed.
   TvnLPBase<double> lp;
   buildSmallLp(lp);
   OffsetRecorder presolver;
   Steps originals = everyKind(lp, presolver);
   Steps copies;
   for(const auto& step : originals)
      copies.emplace_back(step->duplicate());

   // Gives step k a fresh start. The numbers are arbitrary and solve no LP, so only equality of
   // the two restores is checked, not optimality. Positions 9, 10 and 11 are DoubletonEquation,
   // DuplicateRows and DuplicateCols, which get statuses of their own.
   const auto input = [](std::size_t k) {
      Restored v(2, 4);
      for(int j = 0; j < 4; ++j)
      {
         v.x[j] = 0.5 * j + 0.25;
         v.r[j] = j % 2 == 0 ? 0.5 : -0.5;
      }
      v.y[0] = 0.75;
      v.s[0] = 1.5;
      // Statuses that lead every step into one of its restoring branches.
      v.colStatus = {k == 9 ? ON_UPPER : FIXED, k == 11 ? BASIC : FIXED, FIXED, FIXED};
      v.rowStatus = {k == 10 ? ON_UPPER : BASIC, BASIC};
      return v;
   };
   std::vector<Restored> expected;
   for(std::size_t k = 0; k < originals.size(); ++k)
   {
      // restoreSolution overwrites its arguments, so no step may see the result of another.
      Restored v = input(k);
      originals[k]->restoreSolution(v.x, v.y, v.s, v.r, v.colStatus.data(), v.rowStatus.data());
      expected.push_back(v);
   }
   // Must come before the copies restore: a copy that still pointed into its original would
   // otherwise go unnoticed.
   originals.clear();
   for(std::size_t k = 0; k < copies.size(); ++k)
   {
      Restored v = input(k);
      copies[k]->restoreSolution(v.x, v.y, v.s, v.r, v.colStatus.data(), v.rowStatus.data());
      // Compared exactly, without a tolerance, since a copy repeats the same arithmetic on the
      // same input.
      EXPECT_TRUE(sameRestore(v, expected[k])) << copies[k]->stepName();
   }
}

TEST(PostSteps, PerEntryArraysShorterThanTheRowOrClassAreRefused)
{
   TvnLPBase<double> lp;
   buildSmallLp(lp);
   GrowArray<bool> oneFlag(1), twoFlags(2);
   GrowArray<double> oneBound(1), twoBounds(2);
   oneFlag[0] = twoFlags[0] = twoFlags[1] = true;
   oneBound[0] = twoBounds[0] = twoBounds[1] = 0.0;
   // Row 0 has two entries; here only the flags are too short.
   EXPECT_THROW(TvnMainSM::ForceConstraintPS(lp, 0, true, oneFlag, twoBounds, twoBounds),
                TvnInterfaceException);
   // Here only the lower bounds are too short, so each array's length has to be checked
   // separately.
   EXPECT_THROW(TvnMainSM::ForceConstraintPS(lp, 0, true, twoFlags, oneBound, twoBounds),
                TvnInterfaceException);

   GrowArray<int> rows(2);
   rows[0] = 0;
   rows[1] = 1;
   GrowArray<double> scale(2);
   scale[0] = 1.0;
   scale[1] = 2.0;
   // The class lists two rows, and so does scale, but there is a single flag.
   EXPECT_THROW(TvnMainSM::DuplicateRowsPS(lp, 0, -1, 1, rows, scale, GrowArray<int>(0), oneFlag,
                                           false, false, true),
                TvnInterfaceException);
}

} // namespace
} // namespace tarven
