/*
 * Applies single LP edits to a solver whose simplex basis is already installed and checks what
 * becomes of that basis. Most tests start from one structural basis on a small LP of 3 rows and 4
 * columns, force a basis status, edit the LP through the solver and compare the resulting status,
 * descriptor and basis identifiers with expected ones. expectConsistent then checks the basis
 * against the changed LP. A table drives the main test in both representations. The separate tests
 * below it cover positions, empty appends, a solver without a basis, default statuses, an unknown
 * status and a switch of representation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "basis/basis.h"
#include "lu/slufactor.h"
#include "simplex/solver.h"
#include "tests/simplex/basis_test_support.h"

namespace tarven
{
namespace
{

using namespace testing_support;
// Statuses for the descriptor arrays and the table of default statuses. BN is the one basic status
// among them, the other four are nonbasic.
constexpr int XF = BasisDescriptor::NONBASIC_FIXED;
constexpr int XL = BasisDescriptor::NONBASIC_ON_LOWER;
constexpr int XU = BasisDescriptor::NONBASIC_ON_UPPER;
constexpr int XZ = BasisDescriptor::NONBASIC_FREE;
constexpr int BN = BasisDescriptor::BASIC_NO_BOUNDS;

// The small LP with a structural basis: rows {XF, basic, XL}, columns
// {basic, basic, XZ, XU}. In COLUMN representation row 1 and columns 0, 1 form
// the basis matrix; in ROW representation rows 0, 2 and columns 2, 3 do.
void setUpStructuralBasis(TvnSolver& s, SLinSolver& lu)
{
   // The order matters: the LP must exist before the basis is attached to it, and the descriptor
   // is sized from the attached LP before its statuses are filled in. The solver is passed to its
   // own attachLP because it is both the LP and the basis.
   buildSmallLP(s);
   s.attachLinearSolver(&lu, false);
   s.attachLP(&s);
   BasisDescriptor d(s);
   const int rows[] = {XF, BN, XL};
   const int cols[] = {BN, BN, XZ, XU};
   for(int i = 0; i < 3; ++i)
      d.rowStatuses[i] = rows[i];
   for(int j = 0; j < 4; ++j)
      d.colStatuses[j] = cols[j];
   // Three basic entries match the 3 rows and four nonbasic ones match the 4 columns, so the same
   // descriptor gives a square matrix in either representation.
   s.installDescriptor(d);
   s.TvnBasis::factorizeBasis();
}

// Entries are pairs of column index and value. An lhs of -INF or an rhs of INF leaves that side
// open.
LPRowRecord<double> rowRecord(double lhs, double rhs, std::vector<std::pair<int, double>> entries)
{
   LPRowRecord<double> row(4);
   row.setLeftSide(lhs);
   row.setRightSide(rhs);
   for(const auto& e : entries)
      row.rowVector().append(e.first, e.second);
   return row;
}

// Entries are pairs of row index and value, and the indices must name rows the LP has at the time
// of the call.
LPColRecord<double> colRecord(double obj, double lower, double upper,
                              std::vector<std::pair<int, double>> entries)
{
   OwnedSparseVector<double> v(4);
   for(const auto& e : entries)
      v.append(e.first, e.second);
   // The constructor takes the vector between the two bounds, unlike the argument order of this
   // helper.
   return LPColRecord<double>(obj, lower, v, upper);
}

// One edit of the structural basis. The before status is written straight into the solver, so it
// need not be true of the LP; only the transition from before to after is under test.
struct ChangeCase
{
   const char* name;
   TvnSolver::Representation rep;
   TvnBasis::BasisStatus before;
   std::function<void(TvnSolver&)> change;
   TvnBasis::BasisStatus after;
   bool slackBasis; // the change discards the basis for the slack basis
};

// Marks the listed indices with -1, which requests their deletion. Entries left at 0 are kept, so
// callers start from a vector of zeros with one entry per row or column.
void keepAllBut(std::vector<int>& perm, std::initializer_list<int> removed)
{
   for(int k : removed)
      perm[k] = -1;
}

// The basis survives a deletion only if the number of basic entries still equals the number of
// rows. Deleting a basic row or a nonbasic column keeps that balance; deleting a nonbasic row or a
// basic column breaks it and gives NO_PROBLEM. From OPTIMAL, deleting a basic row or appending
// columns leaves PRIMAL, while deleting a nonbasic column or appending rows leaves DUAL. If the
// starting status lacks the half that would survive, REGULAR remains. These outcomes are the same
// in both representations.
const std::vector<ChangeCase> changeCases = {
   // COLUMN representation
   {"column_remove_basic_row", TvnSolver::COLUMN, TvnBasis::OPTIMAL,
    [](TvnSolver& s) { s.deleteRow(1); }, TvnBasis::PRIMAL, false},
   {"column_remove_nonbasic_row", TvnSolver::COLUMN, TvnBasis::OPTIMAL,
    [](TvnSolver& s) { s.deleteRow(0); }, TvnBasis::NO_PROBLEM, false},
   {"column_remove_basic_column", TvnSolver::COLUMN, TvnBasis::OPTIMAL,
    [](TvnSolver& s) { s.deleteColumn(0); }, TvnBasis::NO_PROBLEM, false},
   {"column_remove_nonbasic_column", TvnSolver::COLUMN, TvnBasis::OPTIMAL,
    [](TvnSolver& s) { s.deleteColumn(2); }, TvnBasis::DUAL, false},
   {"column_remove_rows_by_permutation", TvnSolver::COLUMN, TvnBasis::DUAL,
    [](TvnSolver& s) {
       // Row 1 is basic, so 2 rows and 2 basic columns remain and the matrix stays square. DUAL is
       // not kept by this deletion, hence REGULAR.
       std::vector<int> perm(3, 0);
       keepAllBut(perm, {1});
       s.deleteFlaggedRows(perm.data());
    },
    TvnBasis::REGULAR, false},
   {"column_remove_nonbasic_rows_by_permutation", TvnSolver::COLUMN, TvnBasis::DUAL,
    [](TvnSolver& s) {
       // Only row 2 remains, but columns 0 and 1 are both still basic: two vectors for dimension
       // 1, so the basis is lost.
       std::vector<int> perm(3, 0);
       keepAllBut(perm, {0, 1});
       s.deleteFlaggedRows(perm.data());
    },
    TvnBasis::NO_PROBLEM, false},
   {"column_remove_columns_by_permutation", TvnSolver::COLUMN, TvnBasis::PRIMAL,
    [](TvnSolver& s) {
       // Both deleted columns are nonbasic, so the three basic entries still face 3 rows.
       std::vector<int> perm(4, 0);
       keepAllBut(perm, {2, 3});
       s.deleteFlaggedColumns(perm.data());
    },
    TvnBasis::REGULAR, false},
   {"column_remove_basic_columns_by_permutation", TvnSolver::COLUMN, TvnBasis::PRIMAL,
    [](TvnSolver& s) {
       // Losing basic column 1 leaves two basic entries for 3 rows.
       std::vector<int> perm(4, 0);
       keepAllBut(perm, {1});
       s.deleteFlaggedColumns(perm.data());
    },
    TvnBasis::NO_PROBLEM, false},
   {"column_append_rows", TvnSolver::COLUMN, TvnBasis::OPTIMAL,
    [](TvnSolver& s) {
       // Both rows arrive in one call. They have to enter as basic, giving five basic entries for
       // 5 rows.
       LPRowSetBase<double> rows;
       LPRowRecord<double> a = rowRecord(-INF, 3.0, {{0, 1.0}, {3, 2.0}});
       LPRowRecord<double> b = rowRecord(0.0, 0.0, {{1, 1.0}});
       rows.appendRecord(a);
       rows.appendRecord(b);
       s.appendRows(rows);
    },
    TvnBasis::DUAL, false},
   {"column_append_columns", TvnSolver::COLUMN, TvnBasis::OPTIMAL,
    [](TvnSolver& s) {
       // New columns enter as nonbasic, so the matrix keeps dimension 3. The second one is free,
       // which covers a column without any bound to rest on.
       s.appendColumn(colRecord(1.0, 0.0, 4.0, {{0, 1.0}, {2, -1.0}}));
       s.appendColumn(colRecord(0.0, -INF, INF, {{1, 2.0}}));
    },
    TvnBasis::PRIMAL, false},
   {"column_set_entry", TvnSolver::COLUMN, TvnBasis::OPTIMAL,
    [](TvnSolver& s) { s.setEntry(0, 2, 5.0); }, TvnBasis::REGULAR, true},
   {"column_replace_row", TvnSolver::COLUMN, TvnBasis::DUAL,
    [](TvnSolver& s) { s.replaceRow(1, rowRecord(-1.0, 1.0, {{0, 1.0}, {2, 1.0}})); },
    TvnBasis::REGULAR, true},
   {"column_replace_column", TvnSolver::COLUMN, TvnBasis::PRIMAL,
    [](TvnSolver& s) { s.replaceColumn(0, colRecord(1.0, 0.0, 2.0, {{2, 3.0}})); },
    TvnBasis::REGULAR, true},

   // ROW representation
   {"row_remove_nonbasic_row", TvnSolver::ROW, TvnBasis::OPTIMAL,
    [](TvnSolver& s) { s.deleteRow(0); }, TvnBasis::NO_PROBLEM, false},
   {"row_remove_basic_row", TvnSolver::ROW, TvnBasis::OPTIMAL,
    [](TvnSolver& s) { s.deleteRow(1); }, TvnBasis::PRIMAL, false},
   {"row_remove_nonbasic_column", TvnSolver::ROW, TvnBasis::OPTIMAL,
    [](TvnSolver& s) { s.deleteColumn(2); }, TvnBasis::DUAL, false},
   {"row_remove_basic_column", TvnSolver::ROW, TvnBasis::OPTIMAL,
    [](TvnSolver& s) { s.deleteColumn(0); }, TvnBasis::NO_PROBLEM, false},
   {"row_remove_rows_by_permutation", TvnSolver::ROW, TvnBasis::INFEASIBLE,
    [](TvnSolver& s) {
       // In ROW representation the matrix holds the nonbasic entries, so dropping basic row 1
       // leaves its four vectors for 4 columns untouched.
       std::vector<int> perm(3, 0);
       keepAllBut(perm, {1});
       s.deleteFlaggedRows(perm.data());
    },
    TvnBasis::REGULAR, false},
   {"row_remove_nonbasic_columns_by_permutation", TvnSolver::ROW, TvnBasis::UNBOUNDED,
    [](TvnSolver& s) {
       // Nonbasic column 3 takes both a vector and a dimension away, leaving three vectors for 3
       // columns.
       std::vector<int> perm(4, 0);
       keepAllBut(perm, {3});
       s.deleteFlaggedColumns(perm.data());
    },
    TvnBasis::REGULAR, false},
   {"row_remove_basic_columns_by_permutation", TvnSolver::ROW, TvnBasis::PRIMAL,
    [](TvnSolver& s) {
       // Column 0 is basic and thus not among the matrix vectors: the dimension falls to 3 while
       // four vectors remain, so the basis is lost.
       std::vector<int> perm(4, 0);
       keepAllBut(perm, {0});
       s.deleteFlaggedColumns(perm.data());
    },
    TvnBasis::NO_PROBLEM, false},
   {"row_append_rows", TvnSolver::ROW, TvnBasis::OPTIMAL,
    [](TvnSolver& s) { s.appendRow(rowRecord(1.0, 6.0, {{0, 1.0}, {1, 1.0}, {3, 1.0}})); },
    TvnBasis::DUAL, false},
   {"row_append_columns", TvnSolver::ROW, TvnBasis::OPTIMAL,
    [](TvnSolver& s) { s.appendColumn(colRecord(-2.0, 1.0, 3.0, {{0, 1.0}, {1, 1.0}})); },
    TvnBasis::PRIMAL, false},
   {"row_set_entry", TvnSolver::ROW, TvnBasis::OPTIMAL,
    [](TvnSolver& s) { s.setEntry(2, 0, -1.5); }, TvnBasis::REGULAR, true},
   {"row_replace_column", TvnSolver::ROW, TvnBasis::DUAL,
    [](TvnSolver& s) { s.replaceColumn(3, colRecord(0.0, -1.0, 1.0, {{0, 2.0}, {1, 1.0}})); },
    TvnBasis::REGULAR, true},
};

class ChangeTest : public ::testing::TestWithParam<ChangeCase>
{
};

// Runs one table row: set up, force the status, edit, then compare. The consistency check before
// the edit makes sure that a later failure comes from the edit and not from the setup.
TEST_P(ChangeTest, BasisFollowsTheLPAndMatchesARecomputation)
{
   const ChangeCase& c = GetParam();
   TvnSolver s(TvnSolver::LEAVE, c.rep);
   SLUFactor lu;
   setUpStructuralBasis(s, lu);
   expectConsistent(s);
   s.basisStatus = c.before;
   // Set to OPTIMAL so that the reset to UNKNOWN after a deletion can be seen.
   s.storedStatus = TvnSolver::OPTIMAL;

   c.change(s);

   EXPECT_EQ(s.basisStatus, c.after);
   EXPECT_FALSE(s.vectorsInitialized);
   // Deletions are recognised by the word "remove" in the case name, so a new deletion case must
   // carry it or this check is skipped.
   const bool removal = std::string(c.name).find("remove") != std::string::npos;
   if(removal)
   {
      EXPECT_EQ(s.storedStatus, TvnSolver::UNKNOWN);
   }
   if(c.slackBasis)
   {
      // In a slack basis each row is basic with the status its sides call for, and each column is
      // nonbasic with its default status.
      for(int i = 0; i < s.rowCount(); ++i)
         EXPECT_EQ(s.descriptor.rowStatuses[i], s.rowBasicStatus(i));
      for(int j = 0; j < s.columnCount(); ++j)
         EXPECT_EQ(s.descriptor.colStatuses[j], defaultNonbasicColStatus(j, s));
   }
   if(c.after == TvnBasis::NO_PROBLEM)
   {
      // A broken basis stays broken until it is attached again.
      s.attachLP(&s);
      EXPECT_EQ(s.basisStatus, TvnBasis::REGULAR);
   }
   // Whatever the basis kept, it describes the changed LP and factorizes to
   // the matrix recomputed from it.
   expectConsistent(s);
}

// The case name becomes the suffix of the test name, so names must be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ChangeTest, ::testing::ValuesIn(changeCases),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) {
                            return std::string(info.param.name);
                         });

TEST(BasisChanges, RemovingABasicRowKeepsTheOtherPositions)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   SLUFactor lu;
   setUpStructuralBasis(s, lu);
   // The identifiers are taken before the deletion and must still name the same columns
   // afterwards.
   const VectorId col0(s.columnId(0));
   const VectorId col1(s.columnId(1));
   s.deleteRow(1);
   ASSERT_NE(s.basisStatus, TvnBasis::NO_PROBLEM);
   expectConsistent(s);
   ASSERT_EQ(s.basisIds.size(), 2);
   // Either order is accepted, since the test fixes which columns stay in the basis and not where
   // each one sits.
   EXPECT_TRUE((s.basisIds[0] == col0 && s.basisIds[1] == col1) ||
               (s.basisIds[0] == col1 && s.basisIds[1] == col0));
}

TEST(BasisChanges, AppendedRowsBecomeBasicAtTheLastPositions)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   SLUFactor lu;
   setUpStructuralBasis(s, lu);
   s.basisStatus = TvnBasis::OPTIMAL;
   s.appendRow(rowRecord(-INF, 3.0, {{0, 1.0}}));
   s.appendRow(rowRecord(2.0, 2.0, {{1, 1.0}}));
   EXPECT_EQ(s.basisStatus, TvnBasis::DUAL);
   ASSERT_EQ(s.basisIds.size(), 5);
   // The three old entries keep positions 0 to 2, so rows 3 and 4 land at the positions of the
   // same number.
   EXPECT_EQ(s.basisIds[3], VectorId(s.rowId(3)));
   EXPECT_EQ(s.basisIds[4], VectorId(s.rowId(4)));
   // The basic status follows the sides: (-INF, 3] has only an upper one, and [2, 2] has equal
   // ones.
   EXPECT_EQ(s.descriptor.rowStatuses[3], BasisDescriptor::BASIC_UPPER_ONLY);
   EXPECT_EQ(s.descriptor.rowStatuses[4], BasisDescriptor::BASIC_EQUAL_BOUNDS);
   EXPECT_GE(s.slackUnitVectors.size(), 5);
   expectConsistent(s);
}

TEST(BasisChanges, AppendingNothingChangesNothing)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   SLUFactor lu;
   setUpStructuralBasis(s, lu);
   s.basisStatus = TvnBasis::OPTIMAL;
   // Calls the notification hooks directly with a zero and a negative count. A real append would
   // turn OPTIMAL into DUAL or PRIMAL and change the descriptor sizes.
   s.onRowsAdded(0);
   s.onColsAdded(-1);
   EXPECT_EQ(s.basisStatus, TvnBasis::OPTIMAL);
   EXPECT_EQ(s.descriptor.rowStatuses.size(), 3);
   EXPECT_EQ(s.descriptor.colStatuses.size(), 4);
   EXPECT_TRUE(s.isFactorized);
   EXPECT_TRUE(s.vectorsLoaded);
}

TEST(BasisChanges, WithoutABasisOnlyTheLPChanges)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   // The LP is built but never attached, so the edits below must work without a descriptor or a
   // factorization to update.
   buildSmallLP(s);
   ASSERT_EQ(s.basisStatus, TvnBasis::NO_PROBLEM);
   s.deleteRow(0);
   s.setEntry(0, 0, 3.0);
   s.appendColumn(colRecord(0.0, 0.0, 1.0, {{1, 1.0}}));
   EXPECT_EQ(s.basisStatus, TvnBasis::NO_PROBLEM);
   EXPECT_EQ(s.rowCount(), 2);
   EXPECT_EQ(s.columnCount(), 5);
   // The unit vectors must cover the larger dimension, here 5 columns against 2 rows, even though
   // no basis exists.
   EXPECT_GE(s.slackUnitVectors.size(), 5);
}

TEST(BasisChanges, NewPositionsHoldNoIdentifierAndNoVector)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   buildSmallLP(s);
   s.attachLP(&s);
   ASSERT_EQ(s.basisIds.size(), 3);
   // Two rows added behind the basis' back, then the dimensions fitted.
   s.detachLP();
   // While detached, the basis is not told of these rows. Setting the LP pointer by hand then
   // avoids attachLP, which would install a fresh basis and hide what adjustDimensions does alone.
   s.appendRow(rowRecord(0.0, 1.0, {{0, 1.0}}));
   s.appendRow(rowRecord(0.0, 1.0, {{1, 1.0}}));
   s.LP = &s;
   s.adjustDimensions();
   ASSERT_EQ(s.basisIds.size(), 5);
   for(int p = 3; p < 5; ++p)
   {
      EXPECT_FALSE(s.basisIds[p].isValid()) << "position " << p;
      EXPECT_EQ(s.basisIds[p].index, -1);
      EXPECT_EQ(s.basisVectors[p], nullptr);
   }
   EXPECT_FALSE(s.vectorsLoaded);
   // The new row has sides 0 and 1, yet its status is the one without bounds: adjustDimensions
   // fills in a placeholder and does not look at the sides.
   EXPECT_EQ(s.descriptor.rowStatuses[3], BasisDescriptor::BASIC_NO_BOUNDS);
}

// With a zero objective the finite bound of smaller magnitude wins, so [-5, 3] gives upper and [0,
// 10] lower, and the tie [-10, 10] goes to upper. A nonzero objective overrides this: -1 on [-5,
// 3] gives lower and 1 on [0, 10] gives upper.
TEST(BasisChanges, DefaultNonbasicStatusOfNewColumns)
{
   const struct
   {
      double objective;
      double lower;
      double upper;
      int want;
   } cases[] = {
      {0.0, -5.0, 3.0, XU},  {0.0, 0.0, 10.0, XL},  {0.0, -10.0, 10.0, XU},
      {0.0, -INF, 3.0, XU},  {0.0, -INF, INF, XZ},  {0.0, 2.0, INF, XL},
      {0.0, 2.0, 2.0, XF},   {-1.0, -5.0, 3.0, XL}, {1.0, 0.0, 10.0, XU},
   };
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   buildLP(s, {{0.0, 1.0}}, {});
   for(const auto& c : cases)
      s.appendColumn(colRecord(c.objective, c.lower, c.upper, {{0, 1.0}}));
   // Column j is paired with cases[j], which holds only because the LP starts with no columns.
   for(int j = 0; j < s.columnCount(); ++j)
      EXPECT_EQ(defaultNonbasicColStatus(j, s), cases[j].want)
         << "bounds [" << cases[j].lower << ", " << cases[j].upper << "], objective "
         << cases[j].objective;
}

TEST(BasisChanges, UnknownStatusOnAppendIsAnInternalError)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   SLUFactor lu;
   setUpStructuralBasis(s, lu);
   const struct
   {
      bool rows;
      const char* message;
      const char* text;
   } cases[] = {{true, "ECHBAS04 Unknown basis status!\n", "XCHBAS01 This should never happen."},
                {false, "ECHBAS08 Unknown basis status!\n", "XCHBAS02 This should never happen."}};
   for(const auto& c : cases)
   {
      // The status is set anew for each case, with a value that the append handlers do not
      // recognise. The capture object lives for one pass, so the messages of the two cases do not
      // mix.
      s.basisStatus = static_cast<TvnBasis::BasisStatus>(7);
      CapturedErrors errors;
      try
      {
         if(c.rows)
            s.appendRow(rowRecord(0.0, 1.0, {{0, 1.0}}));
         else
            s.appendColumn(colRecord(0.0, 0.0, 1.0, {{0, 1.0}}));
         FAIL() << "no exception";
      }
      catch(const TvnInternalCodeException& e)
      {
         EXPECT_EQ(e.message(), c.text);
      }
      EXPECT_EQ(errors.str(), c.message);
   }
}

TEST(BasisChanges, SwitchingRepresentationReinstallsTheDescriptor)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   SLUFactor lu;
   setUpStructuralBasis(s, lu);
   // A copy is needed because the switch reinstalls the descriptor, and the row statuses must come
   // out unchanged.
   const std::vector<int> rows(s.descriptor.rowStatuses.data,
                               s.descriptor.rowStatuses.data + s.descriptor.rowStatuses.size());
   // The structural basis is square in both forms (3 basic of 7, 4 nonbasic).
   s.setRepresentation(TvnSolver::ROW);
   EXPECT_EQ(s.descriptor.repStatuses, &s.descriptor.rowStatuses);
   EXPECT_EQ(s.basisIds.size(), 4);
   EXPECT_EQ(std::vector<int>(s.descriptor.rowStatuses.data,
                              s.descriptor.rowStatuses.data + s.descriptor.rowStatuses.size()),
             rows);
   expectConsistent(s);
   // Switching back must restore dimension 3, so the round trip loses nothing of the basis.
   s.setRepresentation(TvnSolver::COLUMN);
   EXPECT_EQ(s.basisIds.size(), 3);
   expectConsistent(s);
}

} // namespace
} // namespace tarven
