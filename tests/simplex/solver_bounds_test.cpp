// Bound stores, basis-position bounds and the right-hand sides of Fvec and
// CoPvec, checked against values read off the LP and against the linear
// systems they are meant to set up (residuals through the factorized basis).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "tests/simplex/solver_vectors_support.h"

namespace tarven
{
namespace
{

using namespace vectors_support;
using Solver = TvnSolver;

// COLUMN basis of smallLP: row 0 fixed at its sides, row 1 at its rhs, row 2
// basic; columns 0 and 2 basic, column 1 at its lower bound 0, column 3 at
// its upper bound 3. Positions: row 2, column 0, column 2.
const std::vector<int> columnRowStatuses = {BasisDescriptor::NONBASIC_FIXED,
                                            BasisDescriptor::NONBASIC_ON_UPPER,
                                            BasisDescriptor::BASIC_NO_BOUNDS};
const std::vector<int> columnColStatuses = {
   BasisDescriptor::BASIC_NO_BOUNDS, BasisDescriptor::NONBASIC_ON_LOWER,
   BasisDescriptor::BASIC_NO_BOUNDS, BasisDescriptor::NONBASIC_ON_UPPER};

// ROW basis of smallLP: rows 0 (fixed) and 1 (at rhs) and the slacks of
// column 0 (at lower) and column 2 (free) in the basis matrix.
const std::vector<int> rowRowStatuses = {BasisDescriptor::NONBASIC_FIXED,
                                         BasisDescriptor::NONBASIC_ON_UPPER,
                                         BasisDescriptor::BASIC_NO_BOUNDS};
const std::vector<int> rowColStatuses = {
   BasisDescriptor::NONBASIC_ON_LOWER, BasisDescriptor::BASIC_NO_BOUNDS,
   BasisDescriptor::NONBASIC_FREE, BasisDescriptor::BASIC_NO_BOUNDS};

void expectVector(const DenseVectorView<double>& v, const std::vector<double>& expected,
                  const char* what)
{
   ASSERT_EQ(v.dim(), static_cast<int>(expected.size())) << what;
   for(int i = 0; i < v.dim(); ++i)
      EXPECT_EQ(v[i], expected[static_cast<size_t>(i)]) << what << " entry " << i;
}

TEST(SolverBoundStores, PrimalBoundsNegateRowSidesOnlyInColumnForm)
{
   auto column = makeSolver(smallLP(), Solver::ENTER, Solver::COLUMN);
   column->copyPrimalBounds();
   expectVector(column->rowUpperStorage, {-1.0, INF, -2.0}, "COLUMN row upper");
   expectVector(column->rowLowerStorage, {-1.0, -8.0, -INF}, "COLUMN row lower");
   expectVector(column->colUpperStorage, {10.0, INF, INF, 3.0}, "COLUMN col upper");
   expectVector(column->colLowerStorage, {0.0, 0.0, -INF, -5.0}, "COLUMN col lower");

   auto row = makeSolver(smallLP(), Solver::LEAVE, Solver::ROW);
   row->copyPrimalBounds();
   expectVector(row->rowUpperStorage, {1.0, 8.0, INF}, "ROW row upper");
   expectVector(row->rowLowerStorage, {1.0, -INF, 2.0}, "ROW row lower");
   expectVector(row->colUpperStorage, {10.0, INF, INF, 3.0}, "ROW col upper");
   expectVector(row->colLowerStorage, {0.0, 0.0, -INF, -5.0}, "ROW col lower");
}

// Dual bounds from the statuses, every status for one row and one column.
// The LP minimizes, so column 0's stored objective is -1.
TEST(SolverBoundStores, DualBoundsFromStatusesFollowTheStatusTable)
{
   const double c = -1.0;
   struct Case
   {
      int status;
      double colUpper, colLower, rowUpper, rowLower;
   };
   const Case cases[] = {
      {BasisDescriptor::NONBASIC_FIXED, INF, -INF, INF, -INF},
      {BasisDescriptor::BASIC_EQUAL_BOUNDS, INF, -INF, INF, -INF},
      {BasisDescriptor::NONBASIC_ON_LOWER, INF, c, 0.0, -INF},
      {BasisDescriptor::BASIC_LOWER_ONLY, INF, c, 0.0, -INF},
      {BasisDescriptor::NONBASIC_ON_UPPER, c, -INF, INF, 0.0},
      {BasisDescriptor::BASIC_UPPER_ONLY, c, -INF, INF, 0.0},
      {BasisDescriptor::NONBASIC_FREE, c, c, 0.0, 0.0},
      {BasisDescriptor::BASIC_BOXED, c, c, 0.0, 0.0},
      {BasisDescriptor::BASIC_NO_BOUNDS, c, c, 0.0, 0.0},
   };
   auto s = makeSolver(smallLP(SENSE_MINIMIZE), Solver::LEAVE, Solver::COLUMN);
   ASSERT_EQ(s->storedObjective(0), c);
   for(const Case& k : cases)
   {
      s->descriptor.colStatuses[0] = k.status;
      s->descriptor.rowStatuses[0] = k.status;
      s->setDualBoundsFromStatuses();
      EXPECT_EQ(s->colUpperStorage[0], k.colUpper) << "status " << k.status;
      EXPECT_EQ(s->colLowerStorage[0], k.colLower) << "status " << k.status;
      EXPECT_EQ(s->rowUpperStorage[0], k.rowUpper) << "status " << k.status;
      EXPECT_EQ(s->rowLowerStorage[0], k.rowLower) << "status " << k.status;
   }
}

// Dual bounds from the bound types ignore the statuses and the objective.
TEST(SolverBoundStores, DualBoundsFromBoundTypesIgnoreStatusesAndObjective)
{
   auto s = makeSolver(smallLP(), Solver::ENTER, Solver::ROW, rowRowStatuses, rowColStatuses);
   s->setDualBoundsFromBoundTypes();
   // rows: equality, at most, at least
   expectVector(s->rowUpperStorage, {INF, INF, 0.0}, "row upper");
   expectVector(s->rowLowerStorage, {-INF, 0.0, -INF}, "row lower");
   // columns: boxed, lower only, free, boxed
   expectVector(s->colUpperStorage, {0.0, 0.0, 0.0, 0.0}, "col upper");
   expectVector(s->colLowerStorage, {0.0, -INF, 0.0, 0.0}, "col lower");
}

struct PositionBoundsCase
{
   const char* name;
   Solver::AlgorithmType type;
   Solver::Representation rep;
   std::vector<double> upper;
   std::vector<double> lower;
};

class SolverPositionBounds : public ::testing::TestWithParam<PositionBoundsCase>
{
};

// UBbound/LBbound per basis position, in both algorithms and forms. In the
// entering cases some store entries are moved first, to show which of them
// the positions read.
TEST_P(SolverPositionBounds, BoundsOfEachPositionFollowItsStatus)
{
   const PositionBoundsCase& k = GetParam();
   const bool row = k.rep == Solver::ROW;
   auto s = makeSolver(smallLP(), k.type, k.rep, row ? rowRowStatuses : columnRowStatuses,
                       row ? rowColStatuses : columnColStatuses);
   if(k.type == Solver::ENTER)
   {
      if(row)
         s->setDualBoundsFromBoundTypes();
      else
         s->copyPrimalBounds();
      s->colUpperStorage[0] = 0.25;
      s->rowLowerStorage[1] = -0.5;
      s->rowUpperStorage[2] = -1.5;
      s->prepareEnterBasisBounds();
   }
   else
   {
      // The leaving positions read the LP, not the stores.
      s->rowUpperStorage.clear();
      s->colUpperStorage.clear();
      s->prepareLeaveBasisBounds();
   }
   expectVector(s->UBbound, k.upper, "UBbound");
   expectVector(s->LBbound, k.lower, "LBbound");
}

INSTANTIATE_TEST_SUITE_P(
   Phases, SolverPositionBounds,
   ::testing::Values(
      // positions: row 0 fixed, row 1 at upper, column 0 at lower, column 2 free
      PositionBoundsCase{"leave_row", Solver::LEAVE, Solver::ROW, {INF, INF, 0.0, 0.0},
                         {-INF, 0.0, -INF, 0.0}},
      PositionBoundsCase{"enter_row", Solver::ENTER, Solver::ROW, {INF, INF, 0.25, 0.0},
                         {-INF, -0.5, -INF, 0.0}},
      // positions: row 2 basic, column 0 basic, column 2 basic
      PositionBoundsCase{"leave_column", Solver::LEAVE, Solver::COLUMN, {-2.0, 10.0, INF},
                         {-INF, 0.0, -INF}},
      PositionBoundsCase{"enter_column", Solver::ENTER, Solver::COLUMN, {-1.5, 0.25, INF},
                         {-INF, 0.0, -INF}}),
   [](const ::testing::TestParamInfo<PositionBoundsCase>& info) { return info.param.name; });

// Primal right-hand side in COLUMN form. Fvec = B^-1 Frhs must complete the
// nonbasic values (columns at their bounds, rows at their sides) to a
// solution of A x + s = 0, s the row variables in [-rhs, -lhs]. The entering
// set-up, built from the bound stores, gives the same Frhs.
TEST(SolverRightHandSides, ColumnFrhsCompletesTheNonbasicValuesToASolution)
{
   const TvnLPBase<double> lp = smallLP();
   auto s = makeSolver(lp, Solver::LEAVE, Solver::COLUMN, columnRowStatuses, columnColStatuses);
   s->rebuildFrhs();
   // column 1 sits at lower bound 0 and contributes nothing to row 2
   const DenseVector<double> leaveRhs(*s->Frhs);
   factorize(*s);
   solveFvec(*s);

   DenseVector<double> x(lp.columnCount());
   DenseVector<double> slack(lp.rowCount());
   x[1] = 0.0;
   x[3] = 3.0;
   slack[0] = -1.0; // fixed row at its rhs
   slack[1] = -8.0; // row at its rhs
   for(int p = 0; p < s->covectorCount(); ++p)
   {
      const VectorId& id = s->basisIds[p];
      if(id.isRowId())
         slack[s->rowNumber(RowId(id))] = (*s->Fvec)[p];
      else
         x[s->columnNumber(ColId(id))] = (*s->Fvec)[p];
   }
   DenseVector<double> activity(0);
   lp.computeRowActivity(x, activity);
   for(int i = 0; i < lp.rowCount(); ++i)
      EXPECT_NEAR(activity[i] + slack[i], 0.0, 1e-12) << "row " << i;

   s->setAlgorithmType(Solver::ENTER);
   s->copyPrimalBounds();
   s->rebuildFrhs();
   for(int i = 0; i < s->covectorCount(); ++i)
      EXPECT_EQ((*s->Frhs)[i], leaveRhs[i]) << "position " << i;
}

TEST(SolverRightHandSides, ColumnFrhsTakesNothingFromFreeRowsAndTheRhsOfFixedRows)
{
   const TvnLPBase<double> lp =
      makeLP({{-INF, INF}, {4.0, 4.0}},
             {{1.0, 0.0, 1.0, {{0, 1.0}, {1, 1.0}}}, {0.0, 0.0, 1.0, {{0, 1.0}}}});
   // Both rows nonbasic (row 0 free at 0, row 1 fixed), both columns basic.
   auto s = makeSolver(lp, Solver::LEAVE, Solver::COLUMN,
                       {BasisDescriptor::NONBASIC_FREE, BasisDescriptor::NONBASIC_FIXED},
                       {BasisDescriptor::BASIC_NO_BOUNDS, BasisDescriptor::BASIC_NO_BOUNDS});
   ASSERT_EQ(s->covectorCount(), 2);
   s->rebuildFrhs();
   EXPECT_EQ((*s->Frhs)[0], 0.0);
   EXPECT_EQ((*s->Frhs)[1], 4.0);
}

// In ROW form with the leaving algorithm Frhs is the stored objective
// (objective times sense).
TEST(SolverRightHandSides, RowLeaveFrhsIsTheStoredObjective)
{
   auto s = makeSolver(smallLP(SENSE_MINIMIZE), Solver::LEAVE, Solver::ROW, rowRowStatuses,
                       rowColStatuses);
   s->Frhs->clear();
   s->rebuildFrhs();
   expectVector(*s->Frhs, {-1.0, 1.0, -0.5, -2.0}, "Frhs");
}

// ROW form, entering: the stored objective minus the nonbasic vectors (rows)
// and covectors (column slacks) at their dual bounds, which are 0 until the
// stores move. A boxed column whose two store entries differ is warned
// about and takes the second one.
TEST(SolverRightHandSides, RowEnterFrhsSubtractsMovedDualBounds)
{
   auto s = makeSolver(smallLP(), Solver::ENTER, Solver::ROW, rowRowStatuses, rowColStatuses);
   s->setDualBoundsFromBoundTypes();
   s->rebuildFrhs();
   expectVector(*s->Frhs, {1.0, -1.0, 0.5, 2.0}, "unshifted Frhs");

   // row 2 (at least, nonbasic in this form) reads its first store: 0.5 x row 2
   s->rowUpperStorage[2] = 0.5;
   // column 1 (lower only) reads the first column store
   s->colUpperStorage[1] = 0.25;
   // column 3 (boxed) reads the second one and warns: the entries differ
   s->colLowerStorage[3] = -2.0;
   CapturedMessages messages(1);
   s->rebuildFrhs();
   expectVector(*s->Frhs, {1.0, -1.0 - 1.5 - 0.25, 0.5 - 0.5, 2.0 - 1.0 + 2.0}, "shifted Frhs");
   EXPECT_NE(messages.str().find("WSVECS04 Frhs2[3]: x -2 0 shouldn't be\n"), std::string::npos)
      << messages.str();
   EXPECT_EQ(messages.linesWith("WSVECS04"), 1);
}

struct InconsistentCase
{
   const char* name;
   Solver::AlgorithmType type;
   Solver::Representation rep;
   bool row;       // the broken entry is a row (else a column)
   int index;
   int status;
   const char* errorLine;
   const char* exceptionText;
};

class SolverInconsistentBasis : public ::testing::TestWithParam<InconsistentCase>
{
};

// A status that the phase cannot have (an inconsistent descriptor) is
// reported at error level and thrown as an internal error.
TEST_P(SolverInconsistentBasis, StatusOutsideThePhaseTableThrows)
{
   const InconsistentCase& k = GetParam();
   const bool rowForm = k.rep == Solver::ROW;
   auto s = makeSolver(smallLP(), k.type, k.rep, rowForm ? rowRowStatuses : columnRowStatuses,
                       rowForm ? rowColStatuses : columnColStatuses);
   if(k.type == Solver::ENTER)
   {
      if(rowForm)
         s->setDualBoundsFromBoundTypes();
      else
         s->copyPrimalBounds();
   }
   if(k.row)
      s->descriptor.rowStatuses[k.index] = k.status;
   else
      s->descriptor.colStatuses[k.index] = k.status;

   CapturedMessages messages(1);
   try
   {
      s->rebuildFrhs();
      FAIL() << "no exception";
   }
   catch(const TvnInternalCodeException& e)
   {
      EXPECT_EQ(e.message(), k.exceptionText);
   }
   EXPECT_EQ(messages.str(), std::string(k.errorLine) + " ERROR: inconsistent basis must not happen!\n");
}

INSTANTIATE_TEST_SUITE_P(
   Phases, SolverInconsistentBasis,
   ::testing::Values(
      InconsistentCase{"leave_column_row", Solver::LEAVE, Solver::COLUMN, true, 0, -3, "ESVECS01",
                       "XSVECS01 This should never happen."},
      InconsistentCase{"leave_column_column", Solver::LEAVE, Solver::COLUMN, false, 1, -3,
                       "ESVECS02", "XSVECS02 This should never happen."},
      InconsistentCase{"enter_column_vector", Solver::ENTER, Solver::COLUMN, false, 1, -3,
                       "ESVECS03", "XSVECS04 This should never happen."},
      InconsistentCase{"enter_column_covector", Solver::ENTER, Solver::COLUMN, true, 0, -5,
                       "ESVECS05", "XSVECS05 This should never happen."},
      InconsistentCase{"enter_row_vector", Solver::ENTER, Solver::ROW, true, 2, 3, "ESVECS03",
                       "XSVECS04 This should never happen."}),
   [](const ::testing::TestParamInfo<InconsistentCase>& info) { return info.param.name; });

// CoPvec^T B = CoPvecRhs^T in COLUMN form gives the duals y of the basis:
// y . a_j equals the stored objective of every basic column and y is 0 on
// every basic row, in both algorithms.
TEST(SolverRightHandSides, ColumnCoPvecRhsMakesBasicReducedCostsZero)
{
   for(Solver::AlgorithmType type : {Solver::ENTER, Solver::LEAVE})
   {
      const TvnLPBase<double> lp = smallLP(SENSE_MINIMIZE);
      auto s = makeSolver(lp, type, Solver::COLUMN, columnRowStatuses, columnColStatuses);
      if(type == Solver::ENTER)
      {
         s->copyPrimalBounds();
         s->rebuildCoPvecRhsEnter();
      }
      else
      {
         s->setDualBoundsFromStatuses();
         s->rebuildCoPvecRhsLeave();
      }
      factorize(*s);
      solveCoPvec(*s);
      s->rebuildPvec();
      for(int p = 0; p < s->covectorCount(); ++p)
      {
         const VectorId& id = s->basisIds[p];
         if(id.isRowId())
            EXPECT_NEAR((*s->CoPvec)[s->rowNumber(RowId(id))], 0.0, 1e-12) << type;
         else
         {
            const int j = s->columnNumber(ColId(id));
            EXPECT_NEAR((*s->Pvec)[j], lp.storedObjective(j), 1e-12) << type << " column " << j;
         }
      }
   }
}

// In ROW form CoPvec is the primal point: CoPvec^T B = CoPvecRhs^T puts the
// nonbasic columns at their bounds and makes the rows in the basis matrix
// tight at the side they sit at, in both algorithms.
TEST(SolverRightHandSides, RowCoPvecRhsPutsThePrimalPointOnItsBounds)
{
   // rows 0 (fixed) and 1 (at rhs 8), column 0 at lower 0, column 3 at upper 3
   const std::vector<int> colStatuses = {
      BasisDescriptor::NONBASIC_ON_LOWER, BasisDescriptor::BASIC_NO_BOUNDS,
      BasisDescriptor::BASIC_NO_BOUNDS, BasisDescriptor::NONBASIC_ON_UPPER};
   for(Solver::AlgorithmType type : {Solver::ENTER, Solver::LEAVE})
   {
      const TvnLPBase<double> lp = smallLP();
      auto s = makeSolver(lp, type, Solver::ROW, rowRowStatuses, colStatuses);
      if(type == Solver::ENTER)
      {
         s->setDualBoundsFromBoundTypes();
         s->rebuildCoPvecRhsEnter();
      }
      else
      {
         s->copyPrimalBounds();
         s->rebuildCoPvecRhsLeave();
      }
      factorize(*s);
      solveCoPvec(*s);
      const DenseVector<double> x(*s->CoPvec);
      ASSERT_EQ(x.dim(), lp.columnCount());
      EXPECT_NEAR(x[0], 0.0, 1e-12) << type;
      EXPECT_NEAR(x[3], 3.0, 1e-12) << type;
      DenseVector<double> activity(0);
      lp.computeRowActivity(x, activity);
      EXPECT_NEAR(activity[0], 1.0, 1e-12) << type;
      EXPECT_NEAR(activity[1], 8.0, 1e-12) << type;
   }
}

// The self-test prints at level 4 only, three violations and then the
// suppression line; the leaving test counts its two passes separately.
TEST(SolverBoundSelfTest, ReportsThreeViolationsThenSuppresses)
{
   const TvnLPBase<double> lp = makeLP({{0, 1}, {0, 1}, {0, 1}, {0, 1}},
                                       {{0.0, 0.0, 1.0, {{0, 1.0}}}, {0.0, 0.0, 1.0, {{1, 1.0}}},
                                        {0.0, 0.0, 1.0, {{2, 1.0}}}, {0.0, 0.0, 1.0, {{3, 1.0}}}});
   auto s = makeSolver(lp, Solver::ENTER, Solver::COLUMN);
   for(int p = 0; p < 4; ++p)
   {
      s->UBbound[p] = 1.0;
      s->LBbound[p] = 0.0;
   }
   (*s->Fvec)[0] = 2.0;  // above
   (*s->Fvec)[1] = -1.0; // below
   (*s->Fvec)[2] = 5.0;  // above
   (*s->Fvec)[3] = 5.0;  // above, suppressed
   {
      CapturedMessages quiet(3);
      s->warnBoundViolations();
      EXPECT_EQ(quiet.str(), "");
   }
   {
      CapturedMessages loud(4);
      s->warnBoundViolations();
      EXPECT_EQ(loud.linesWith("WBOUND01 Invalid upper enter bound "), 2);
      EXPECT_EQ(loud.linesWith("WBOUND02 Invalid lower enter bound 1 viol_max: "), 1);
      EXPECT_EQ(loud.linesWith("WBOUND10 suppressing further warnings of type WBOUND{01,02} "
                               "in this round"),
                1);
      EXPECT_EQ(loud.linesWith("WBOUND01 Invalid upper enter bound 3 "), 0);
      EXPECT_NE(loud.str().find(" Fvec: 2 UBbound: 1\n"), std::string::npos) << loud.str();
   }

   auto leave = makeSolver(lp, Solver::LEAVE, Solver::COLUMN);
   leave->copyPrimalBounds();
   // covectors (rows): [-1, 0]; one violation below
   (*leave->CoPvec)[2] = -3.0;
   // vectors (columns): [0, 1]; four violations above, the last suppressed
   for(int j = 0; j < 4; ++j)
      (*leave->Pvec)[j] = 4.0;
   CapturedMessages loud(4);
   leave->warnBoundViolations();
   EXPECT_EQ(loud.linesWith("WBOUND04 Invalid lower cobound 2 "), 1);
   EXPECT_EQ(loud.linesWith("WBOUND11"), 0);
   EXPECT_EQ(loud.linesWith("WBOUND05 Invalid upper bound "), 3);
   EXPECT_EQ(loud.linesWith("WBOUND12 suppressing further warnings of type WBOUND{05,06} in "
                            "this round"),
             1);
}

} // namespace
} // namespace tarven
