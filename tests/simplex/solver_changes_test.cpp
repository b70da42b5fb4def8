// Reactions of the solver to LP changes: descriptor entries after bound and
// side changes, which changes invalidate the vectors, status rules after
// removals, and every structural change in both representations followed by
// a comparison with a solver built from scratch.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "tests/simplex/solver_test_support.h"

namespace tarven
{
namespace
{

using namespace testing_support;
using VS = BasisDescriptor::VectorStatus;
// The bound setters are expected to read this magnitude as no bound at all: a column with bounds 0
// and INFTY counts as having a lower bound only, and one with -INFTY and INFTY as free.
constexpr double INFTY = 1e100;

/// A solver with one row and one column whose bounds and statuses the cases set.
struct TinySolver
{
   TvnSolver s{TvnSolver::LEAVE, TvnSolver::COLUMN};

   // The single column has objective 1 and coefficient 1 in the single row, so either one can be
   // tested alone. The descriptor has to be built after the LP is in the solver, because its size
   // comes from there. Loading it gives the solver a basis, and status entries react to bound
   // changes only while there is one.
   TinySolver(double lower, double upper, double lhs, double rhs)
   {
      buildLP(s, {{lhs, rhs}}, {{1.0, lower, upper, {{0, 1.0}}}});
      s.loadLinearSolver(new SLUFactor(), true);
      BasisDescriptor d(s);
      s.loadBasisDescriptor(d);
   }
};

// LOWER and UPPER act on column 0, LHS and RHS on row 0. This split also decides which descriptor
// array a case reads and writes.
enum Change
{
   LOWER,
   UPPER,
   LHS,
   RHS
};

// One range and one status before the change, a single new value, and the status that must result.
// The range not named by the change is filled in by the test as 0 to 1 and plays no part in the
// expectation.
struct AdjustCase
{
   const char* what;
   Change change;
   double lower, upper; // column bounds, or the row's lhs and rhs
   int status;          // before
   double newValue;
   int expected;
};

class StatusAdjustment : public ::testing::TestWithParam<AdjustCase>
{
};

TEST_P(StatusAdjustment, FollowsTheNewBound)
{
   const AdjustCase c = GetParam();
   const bool row = c.change == LHS || c.change == RHS;
   TinySolver t(row ? 0.0 : c.lower, row ? 1.0 : c.upper, row ? c.lower : 0.0,
                row ? c.upper : 1.0);
   TvnSolver& s = t.s;
   // A reference, not a copy: the same variable first plants the starting status and later shows
   // what the setter made of it. The row and column counts do not change in between, so it still
   // names entry 0 when it is checked.
   int& status = row ? s.descriptor.rowStatuses[0] : s.descriptor.colStatuses[0];
   // Written past the solver's interface, so that a case can start on a status that loading the
   // basis would not have picked for these bounds.
   status = c.status;
   switch(c.change)
   {
   case LOWER:
      s.setLower(0, c.newValue);
      break;
   case UPPER:
      s.setUpper(0, c.newValue);
      break;
   case LHS:
      s.setLeftSide(0, c.newValue);
      break;
   case RHS:
      s.setRightSide(0, c.newValue);
      break;
   }
   EXPECT_EQ(status, c.expected) << c.what;
}

// A nonbasic entry keeps its place while the bound it sits on exists, and otherwise goes to the
// remaining bound or becomes free. With bounds 0 and 5, losing the lower one moves the status to
// the upper. For a fixed column at 3 whose lower bound drops to 1, the value 3 is now only the
// upper bound, so it ends on upper. Basic entries never turn nonbasic here; their status is
// derived again from the new bounds, as when 0 to infinity becomes 0 to 4 and lower-only becomes
// boxed.
INSTANTIATE_TEST_SUITE_P(
   Table, StatusAdjustment,
   ::testing::Values(
      AdjustCase{"lower to -inf, upper inf", LOWER, 0, INFTY, BasisDescriptor::NONBASIC_ON_LOWER,
                 -INFTY, BasisDescriptor::NONBASIC_FREE},
      AdjustCase{"lower to -inf, upper finite", LOWER, 0, 5, BasisDescriptor::NONBASIC_ON_LOWER,
                 -INFTY, BasisDescriptor::NONBASIC_ON_UPPER},
      AdjustCase{"lower onto upper", LOWER, 0, 5, BasisDescriptor::NONBASIC_ON_LOWER, 5,
                 BasisDescriptor::NONBASIC_FIXED},
      AdjustCase{"lower moves, stays", LOWER, 0, 5, BasisDescriptor::NONBASIC_ON_LOWER, 1,
                 BasisDescriptor::NONBASIC_ON_LOWER},
      AdjustCase{"fixed, lower moves away", LOWER, 3, 3, BasisDescriptor::NONBASIC_FIXED, 1,
                 BasisDescriptor::NONBASIC_ON_UPPER},
      AdjustCase{"fixed, upper to 5", UPPER, 3, 3, BasisDescriptor::NONBASIC_FIXED, 5,
                 BasisDescriptor::NONBASIC_ON_LOWER},
      AdjustCase{"on upper, lower onto it", LOWER, 0, 5, BasisDescriptor::NONBASIC_ON_UPPER, 5,
                 BasisDescriptor::NONBASIC_FIXED},
      AdjustCase{"on upper, upper to inf, lower finite", UPPER, 0, 5,
                 BasisDescriptor::NONBASIC_ON_UPPER, INFTY, BasisDescriptor::NONBASIC_ON_LOWER},
      AdjustCase{"on upper, upper to inf, lower -inf", UPPER, -INFTY, 5,
                 BasisDescriptor::NONBASIC_ON_UPPER, INFTY, BasisDescriptor::NONBASIC_FREE},
      AdjustCase{"on upper, upper onto lower", UPPER, 0, 5, BasisDescriptor::NONBASIC_ON_UPPER, 0,
                 BasisDescriptor::NONBASIC_FIXED},
      AdjustCase{"on lower, upper onto lower", UPPER, 2, 5, BasisDescriptor::NONBASIC_ON_LOWER, 2,
                 BasisDescriptor::NONBASIC_FIXED},
      AdjustCase{"free, lower finite", LOWER, -INFTY, INFTY, BasisDescriptor::NONBASIC_FREE, 0,
                 BasisDescriptor::NONBASIC_ON_LOWER},
      AdjustCase{"free, upper finite", UPPER, -INFTY, INFTY, BasisDescriptor::NONBASIC_FREE, 0,
                 BasisDescriptor::NONBASIC_ON_UPPER},
      AdjustCase{"basic, bounds imply boxed", UPPER, 0, INFTY, BasisDescriptor::BASIC_LOWER_ONLY,
                 4, BasisDescriptor::BASIC_BOXED},
      AdjustCase{"basic, bounds imply none", LOWER, 0, INFTY, BasisDescriptor::BASIC_LOWER_ONLY,
                 -INFTY, BasisDescriptor::BASIC_NO_BOUNDS},
      AdjustCase{"row on lower, lhs to -inf", LHS, 1, 4, BasisDescriptor::NONBASIC_ON_LOWER,
                 -INFTY, BasisDescriptor::NONBASIC_ON_UPPER},
      AdjustCase{"row fixed, rhs away", RHS, 2, 2, BasisDescriptor::NONBASIC_FIXED, 3,
                 BasisDescriptor::NONBASIC_ON_LOWER},
      AdjustCase{"row on upper, rhs to inf", RHS, 1, 4, BasisDescriptor::NONBASIC_ON_UPPER, INFTY,
                 BasisDescriptor::NONBASIC_ON_LOWER},
      AdjustCase{"row free, lhs finite", LHS, -INFTY, INFTY, BasisDescriptor::NONBASIC_FREE, 1,
                 BasisDescriptor::NONBASIC_ON_LOWER},
      AdjustCase{"row basic, rhs equal to lhs", RHS, 1, 4, BasisDescriptor::BASIC_BOXED, 1,
                 BasisDescriptor::BASIC_EQUAL_BOUNDS}));

TEST(StatusAdjustment, ImpossibleStatusesAreInternalErrors)
{
   const struct
   {
      Change change;
      const char* text;
   } cases[] = {{LOWER, "XCHANG01 This should never happen."},
                {UPPER, "XCHANG02 This should never happen."},
                {LHS, "XCHANG03 This should never happen."},
                {RHS, "XCHANG04 This should never happen."}};
   for(const auto& c : cases)
   {
      // A fresh solver for each case, since the planted statuses and the exception would otherwise
      // carry over. The new values 1 and 4 differ from the current 0 and 5 on purpose: setting a
      // bound to its present value does nothing, and the status would never be looked at.
      TinySolver t(0, 5, 0, 5);
      TvnSolver& s = t.s;
      s.descriptor.rowStatuses[0] = 0;
      s.descriptor.colStatuses[0] = -3;
      try
      {
         if(c.change == LOWER)
            s.setLower(0, 1.0);
         else if(c.change == UPPER)
            s.setUpper(0, 4.0);
         else if(c.change == LHS)
            s.setLeftSide(0, 1.0);
         else
            s.setRightSide(0, 4.0);
         // Records the failure without leaving the function, so the remaining setters are still
         // tried.
         ADD_FAILURE() << "no exception for " << c.text;
      }
      catch(const TvnInternalCodeException& e)
      {
         EXPECT_EQ(e.message(), c.text);
      }
   }
}

TEST(ChangeInvalidation, WhichChangesMakeTheVectorsStale)
{
   TinySolver t(0, 5, 1, 4);
   TvnSolver& s = t.s;
   s.initialize();
   ASSERT_TRUE(s.vectorsInitialized);

   s.setLower(0, 0.0); // the current value: nothing at all happens
   EXPECT_TRUE(s.vectorsInitialized);
   s.setUpper(0, 5.0);
   EXPECT_TRUE(s.vectorsInitialized);
   s.setLeftSide(0, 1.0); // sides are always stored and always invalidate
   EXPECT_FALSE(s.vectorsInitialized);

   // The changes run in order on one solver and add up. The right-hand side is set to the 4 it
   // already has and must still invalidate, unlike a column bound that is set to its current
   // value.
   const std::vector<std::pair<const char*, std::function<void(TvnSolver&)>>> changes = {
      {"upper", [](TvnSolver& x) { x.setUpper(0, 6.0); }},
      {"rhs", [](TvnSolver& x) { x.setRightSide(0, 4.0); }},
      {"sides", [](TvnSolver& x) { x.setSides(0, 0.5, 4.5); }},
      {"objective", [](TvnSolver& x) { x.setObjective(0, 2.0); }},
      {"sense", [](TvnSolver& x) { x.setSense(SENSE_MINIMIZE); }},
      {"entry", [](TvnSolver& x) { x.setEntry(0, 0, 2.0); }},
   };
   for(const auto& c : changes)
   {
      // The previous change has cleared the flag, so it must be raised again; otherwise the check
      // after the next change would pass without that change having done anything.
      s.initialize();
      ASSERT_TRUE(s.vectorsInitialized) << c.first;
      c.second(s);
      EXPECT_FALSE(s.vectorsInitialized) << c.first;
   }
}

TEST(ChangeInvalidation, WithoutBasisBoundChangesOnlyChangeTheLP)
{
   TinySolver t(0, 5, 1, 4);
   TvnSolver& s = t.s;
   s.discardBasis();
   s.vectorsInitialized = true; // stands for vectors that must be left alone
   // Losing both bounds would turn a nonbasic column free if a basis existed, so an unchanged
   // entry shows that the status adjustment was skipped and not just that it had nothing to do.
   const int before = s.descriptor.colStatuses[0];
   s.setLower(0, -INFTY);
   s.setUpper(0, INFTY);
   s.setSides(0, -INFTY, INFTY);
   EXPECT_EQ(s.lowerBound(0), -INFTY);
   EXPECT_EQ(s.upperBound(0), INFTY);
   EXPECT_EQ(s.leftSide(0), -INFTY);
   EXPECT_EQ(s.descriptor.colStatuses[0], before);
   EXPECT_TRUE(s.vectorsInitialized);
   s.setObjective(0, 3.0); // the objective always invalidates
   EXPECT_FALSE(s.vectorsInitialized);
}

TEST(ObjectiveChange, StoredTimesTheSense)
{
   TinySolver t(0, 5, 1, 4);
   TvnSolver& s = t.s;
   s.setObjective(0, 2.0);
   EXPECT_EQ(s.storedObjective(0), 2.0);
   // Changing the sense must rewrite the coefficients already stored, here from 2 to -2, while
   // later objective values are multiplied as they come in. The getter undoes the factor, so the
   // caller reads back 3 although -3 is stored.
   s.setSense(SENSE_MINIMIZE);
   EXPECT_EQ(s.storedObjective(0), -2.0);
   s.setObjective(0, 3.0);
   EXPECT_EQ(s.storedObjective(0), -3.0);
   EXPECT_EQ(s.objective(0), 3.0);
}

struct RemovalCase
{
   bool rows;
   TvnBasis::BasisStatus before;
   TvnBasis::BasisStatus after;
};

// Dropping a row loosens the primal and dropping a column loosens the dual, so a claim about the
// loosened side survives and one about the other side falls back to REGULAR. OPTIMAL claims both
// and keeps one half: PRIMAL after a row is removed, DUAL after a column is.
TEST(RemovalStatus, DualClaimsFallWithRowsPrimalWithColumns)
{
   const RemovalCase cases[] = {
      {true, TvnBasis::DUAL, TvnBasis::REGULAR},      {true, TvnBasis::INFEASIBLE, TvnBasis::REGULAR},
      {true, TvnBasis::OPTIMAL, TvnBasis::PRIMAL},    {true, TvnBasis::PRIMAL, TvnBasis::PRIMAL},
      {true, TvnBasis::UNBOUNDED, TvnBasis::UNBOUNDED},
      {false, TvnBasis::PRIMAL, TvnBasis::REGULAR},   {false, TvnBasis::UNBOUNDED, TvnBasis::REGULAR},
      {false, TvnBasis::OPTIMAL, TvnBasis::DUAL},     {false, TvnBasis::DUAL, TvnBasis::DUAL},
      {false, TvnBasis::INFEASIBLE, TvnBasis::INFEASIBLE},
   };
   for(const RemovalCase& c : cases)
   {
      TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
      TvnLPBase<double> lp;
      buildRandomLP(lp, 6, 8, 31);
      loadWithLU(s, lp);
      // Both states are planted after loading, so that they are what the deletion finds. The
      // solver status starts as OPTIMAL to make its reset to UNKNOWN visible.
      s.basisStatus = c.before;
      s.storedStatus = TvnSolver::OPTIMAL;
      if(c.rows)
         s.deleteRow(2);
      else
         s.deleteColumn(5);
      EXPECT_EQ(s.basisStatus, c.after) << (c.rows ? "rows from " : "columns from ") << c.before;
      EXPECT_EQ(s.storedStatus, TvnSolver::UNKNOWN);
   }
}

// ---------------------------------------------------------------------------
// Structural changes in both representations, each checked against a
// solver built from scratch.
// ---------------------------------------------------------------------------

struct StructuralCase
{
   const char* what;
   std::function<void(TvnSolver&)> change;
   bool slackAfter = false; ///< a replaced row, column or entry gives the slack basis
};

/// A basis with structural columns in it: rows 0..2 nonbasic, columns 0..2 basic.
void loadMixedBasis(TvnSolver& s)
{
   // As many columns become basic as rows become nonbasic, which keeps the basis square. With 10
   // rows and 12 columns that makes 7 basic rows and 3 basic columns, so dimension 10 in column
   // form, and 3 rows and 9 columns, so dimension 12, in row form. The LP needs at least three
   // rows and three columns.
   BasisDescriptor d(s);
   for(int i = 0; i < s.rowCount(); ++i)
      d.rowStatuses[i] = i < 3 ? BasisDescriptor::NONBASIC_ON_UPPER : BasisDescriptor::BASIC_NO_BOUNDS;
   for(int j = 0; j < s.columnCount(); ++j)
      d.colStatuses[j] = j < 3 ? BasisDescriptor::BASIC_NO_BOUNDS : BasisDescriptor::NONBASIC_ON_LOWER;
   s.loadBasisDescriptor(d);
}

class StructuralChange
   : public ::testing::TestWithParam<std::tuple<TvnSolver::Representation, int>>
{
};

const std::vector<StructuralCase>& structuralCases()
{
   // The indices rely on the 10 by 12 LP and the mixed basis the test loads: rows and columns 0 to
   // 2 have the opposite role to the rest. Row 5 is therefore basic and row 1 nonbasic, column 1
   // basic and column 9 nonbasic.
   static const std::vector<StructuralCase> cases = {
      {"remove a basic row", [](TvnSolver& s) { s.deleteRow(5); }},
      {"remove a nonbasic row", [](TvnSolver& s) { s.deleteRow(1); }},
      {"remove a basic column", [](TvnSolver& s) { s.deleteColumn(1); }},
      {"remove a nonbasic column", [](TvnSolver& s) { s.deleteColumn(9); }},
      {"remove rows by permutation",
       [](TvnSolver& s) {
          std::vector<int> perm(s.rowCount(), 0);
          // An entry of -1 flags a row for removal and 0 keeps it. The flagged rows mix both
          // kinds, row 0 nonbasic and rows 4 and 7 basic.
          perm[0] = -1;
          perm[4] = -1;
          perm[7] = -1;
          s.deleteFlaggedRows(perm.data());
       }},
      {"remove columns by permutation",
       [](TvnSolver& s) {
          std::vector<int> perm(s.columnCount(), 0);
          perm[2] = -1;
          perm[6] = -1;
          s.deleteFlaggedColumns(perm.data());
       }},
      {"append rows",
       [](TvnSolver& s) {
          for(int k = 0; k < 5; ++k)
          {
             OwnedSparseVector<double> v(3);
             v.append(k, 1.0);
             v.append(k + 4, -2.0);
             s.appendRow(LPRowRecord<double>(-1.0, v, 3.0 + k));
          }
       }},
      {"append columns",
       [](TvnSolver& s) {
          for(int k = 0; k < 4; ++k)
          {
             OwnedSparseVector<double> v(2);
             v.append(k, 0.5);
             v.append(k + 3, 1.5);
             s.appendColumn(LPColRecord<double>(1.0, 0.0, v, 9.0));
          }
       }},
      {"append a row that creates columns",
       [](TvnSolver& s) {
          OwnedSparseVector<double> v(2);
          v.append(1, 1.0);
          // With 12 columns present this names column 24, so the LP has to grow by columns as well
          // as by one row, and the column statuses and unit vectors must follow although no column
          // was appended directly.
          v.append(s.columnCount() + 12, 1.0);
          s.appendRow(LPRowRecord<double>(0.0, v, 1.0));
       }},
      {"replace a row",
       [](TvnSolver& s) {
          OwnedSparseVector<double> v(2);
          v.append(0, 3.0);
          v.append(2, 1.0);
          s.replaceRow(4, LPRowRecord<double>(-2.0, v, 2.0));
       },
       true},
      {"replace a column",
       [](TvnSolver& s) {
          OwnedSparseVector<double> v(2);
          v.append(1, 2.0);
          v.append(6, -1.0);
          s.replaceColumn(0, LPColRecord<double>(1.0, -1.0, v, 1.0));
       },
       true},
      {"set an entry", [](TvnSolver& s) { s.setEntry(3, 1, 4.5); }, true},
      {"change bounds and sides",
       [](TvnSolver& s) {
          // Three different reactions at once: column 4 sits on the lower bound it loses, nonbasic
          // row 1 becomes an equality, and basic column 0 has only its basic status to adjust.
          s.setBounds(4, -INFTY, 2.0);
          s.setSides(1, 3.0, 3.0);
          s.setLower(0, -INFTY);
       }},
   };
   return cases;
}

TEST_P(StructuralChange, VectorsAgreeWithASolverBuiltFromScratch)
{
   const TvnSolver::Representation rep = std::get<0>(GetParam());
   const StructuralCase& c = structuralCases()[std::get<1>(GetParam())];
   SCOPED_TRACE(c.what);
   for(TvnSolver::AlgorithmType type : {TvnSolver::ENTER, TvnSolver::LEAVE})
   {
      TvnSolver s(type, rep);
      TvnLPBase<double> lp;
      buildRandomLP(lp, 10, 12, 37);
      // A dense diagonal keeps the mixed basis regular after every change.
      for(int k = 0; k < 10; ++k)
         lp.setEntry(k, k, 8.0 + k);
      loadWithLU(s, lp);
      loadMixedBasis(s);
      // The vectors must be valid before the change, or the check that the change invalidates them
      // would prove nothing.
      s.initialize();
      ASSERT_TRUE(s.vectorsInitialized);

      c.change(s);
      EXPECT_FALSE(s.vectorsInitialized);
      if(c.slackAfter)
      {
         // In the slack basis every row is basic and every column nonbasic, which the descriptor
         // shows by sign: positive for the rows, negative for the columns.
         for(int i = 0; i < s.rowCount(); ++i)
            EXPECT_GT(s.descriptor.rowStatuses[i], 0) << "row " << i;
         for(int j = 0; j < s.columnCount(); ++j)
            EXPECT_LT(s.descriptor.colStatuses[j], 0) << "column " << j;
      }
      const int rows = s.rowCount();
      const int cols = s.columnCount();
      // Row slacks and column slacks draw on one block of unit vectors, so it must cover the
      // longer dimension. It may be larger, since a removal need not shrink it.
      EXPECT_GE(s.slackUnitVectors.size(), rows > cols ? rows : cols);
      EXPECT_EQ(s.descriptor.rowStatuses.size(), rows);
      EXPECT_EQ(s.descriptor.colStatuses.size(), cols);
      expectAgreesWithFreshSolver(s);
   }
}

// The range must match the number of entries in the case list, now 13. A case added without
// raising it would not run, and a range beyond the list would index past its end.
INSTANTIATE_TEST_SUITE_P(
   BothRepresentations, StructuralChange,
   ::testing::Combine(::testing::Values(TvnSolver::COLUMN, TvnSolver::ROW),
                      ::testing::Range(0, 13)));

TEST(AppendStatus, AppendsTakeBackTheClaimsTheNewPartsDoNotSupport)
{
   // Appended rows may break primal feasibility, appended columns dual
   // feasibility; an optimal basis keeps the other claim.
   for(bool rows : {true, false})
   {
      TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
      TvnLPBase<double> lp;
      buildRandomLP(lp, 6, 8, 41);
      loadWithLU(s, lp);
      // OPTIMAL claims both kinds of feasibility, so the outcome shows which half each append
      // takes back. This mirrors removal: a new row leaves DUAL where a deleted one leaves PRIMAL.
      s.basisStatus = TvnBasis::OPTIMAL;
      OwnedSparseVector<double> v(2);
      v.append(0, 1.0);
      if(rows)
         s.appendRow(LPRowRecord<double>(0.0, v, 1.0));
      else
         s.appendColumn(LPColRecord<double>(1.0, 0.0, v, 1.0));
      EXPECT_EQ(s.basisStatus, rows ? TvnBasis::DUAL : TvnBasis::PRIMAL);
      expectConsistent(s);
   }
}

TEST(AppendVectors, UnitVectorsAreResizedBeforeTheBasisReloads)
{
   for(TvnSolver::Representation rep : {TvnSolver::COLUMN, TvnSolver::ROW})
   {
      TvnSolver s(TvnSolver::LEAVE, rep);
      TvnLPBase<double> lp;
      buildRandomLP(lp, 4, 4, 43);
      loadWithLU(s, lp);
      s.initialize();
      // Many single appends of rows and columns: the unit vector block moves
      // every time. Appends of the vector kind keep the basis dimension and
      // its loaded vectors, which must then point into the new block.
      for(int k = 0; k < 20; ++k)
      {
         OwnedSparseVector<double> v(1);
         v.append(k % 4, 1.0);
         if(k % 2 == 0)
            s.appendColumn(LPColRecord<double>(0.0, 0.0, v, 1.0));
         else
            s.appendRow(LPRowRecord<double>(-INFTY, OwnedSparseVector<double>(1), 5.0));
         // Pointers are compared only while the basis has its vectors loaded; an append that
         // leaves them unloaded gives nothing to compare until they are set up again.
         if(!s.vectorsLoaded)
            continue;
         for(int p = 0; p < s.covectorCount(); ++p)
         {
            ASSERT_TRUE(s.basisIds[p].isValid());
            // Compares addresses, not contents: a pointer left over from the old block fails here
            // even if the memory behind it still looks right.
            ASSERT_EQ(s.basisVectors[p], &s.vectorOf(s.basisIds[p])) << "position " << p;
         }
      }
      // The 20 appends alternate, so 10 columns and 10 rows join the initial 4 of each, and both
      // dimensions end at 14.
      EXPECT_EQ(s.slackUnitVectors.size(), 14);
      expectAgreesWithFreshSolver(s);
   }
}

} // namespace
} // namespace tarven
