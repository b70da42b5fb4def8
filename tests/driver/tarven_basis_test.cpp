// Basis access through the driver: statuses with and without a basis,
// installing and forgetting one, the basis index list, condition estimates,
// and the three solves with the basis matrix B, checked against B itself
// (built from the LP and the index list): B (B^-1 b) = b, B times a column
// of B^-1 is a unit vector, a row of B^-1 times B is a unit row.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/parameters.h"
#include "driver/tarven.h"
#include "driver_test_support.h"

namespace tarven
{
namespace
{

using namespace driver_test;

constexpr double inf = infinity;

// Builds a sparse vector from (index, value) pairs. The capacity is one more than the number of
// pairs, so an empty list still asks for room for one entry.
OwnedSparseVector<double> entries(const std::vector<std::pair<int, double>>& list)
{
   OwnedSparseVector<double> v(static_cast<int>(list.size()) + 1);
   for(const auto& e : list)
      v.add(e.first, e.second);
   return v;
}

/// An LP with `rows` rows and `columns` columns; entry (i, j) is nonzero for
/// about two thirds of the pairs, with values that keep the bases below
/// nonsingular. Every row is a range, every column boxed.
void buildDenseLp(Tarven& driver, int rows, int columns)
{
   // The rows go in first and without entries, so that the columns added afterwards refer to rows
   // that already exist.
   LPRowSetBase<double> rowSet;
   for(int i = 0; i < rows; ++i)
      rowSet.appendValues(-10.0 - i, OwnedSparseVector<double>(1), 10.0 + i);
   driver.appendRows(rowSet);
   // The entry at row j % rows is always present and 4 larger, which gives every column a heavy
   // entry. With three rows, column 0 holds 5 and 4 in rows 0 and 1, column 1 holds 6 and 5 in
   // rows 1 and 2, and column 2 holds 4 and 7 in rows 0 and 2.
   for(int j = 0; j < columns; ++j)
   {
      std::vector<std::pair<int, double>> list;
      for(int i = 0; i < rows; ++i)
         if((i + 2 * j) % 3 != 2 || i == j % rows)
            list.emplace_back(i, 1.0 + double((3 * i + 5 * j) % 7) + (i == j % rows ? 4.0 : 0.0));
      driver.appendColumn(LPColRecord<double>(1.0 + j, -1.0, entries(list), 2.0 + j));
   }
}

/// B as a dense m x m matrix, column p for the variable at position p.
std::vector<std::vector<double>> basisMatrix(Tarven& driver)
{
   // A basis has one variable per row, so B is square and the index list has exactly as many
   // entries as the LP has rows.
   const int m = driver.rowCount();
   std::vector<int> indices(static_cast<std::size_t>(m));
   driver.fetchBasisIndices(indices.data());
   std::vector<std::vector<double>> b(static_cast<std::size_t>(m),
                                      std::vector<double>(static_cast<std::size_t>(m), 0.0));
   for(int p = 0; p < m; ++p)
   {
      // A number from 0 up names a column of the LP; a negative number k names row -1 - k, so -3
      // stands for row 2. The basic variable of a row contributes a unit column with +1 in that
      // row.
      const int k = indices[static_cast<std::size_t>(p)];
      if(k < 0)
         b[static_cast<std::size_t>(-1 - k)][static_cast<std::size_t>(p)] = 1.0;
      else
      {
         // Only the nonzeros are stored, so the entries are scattered by row index into the zeroed
         // matrix.
         const SparseVector<double>& column = driver.columnVector(k);
         for(int e = 0; e < column.size(); ++e)
            b[static_cast<std::size_t>(column.index(e))][static_cast<std::size_t>(p)] =
               column.valueAt(e);
      }
   }
   return b;
}

// Multiplies B by a vector. The entries of x follow the positions in the basis while those of the
// result follow the LP rows, so the two index ranges must not be mixed up. The length of x sets
// how many columns are read.
std::vector<double> times(const std::vector<std::vector<double>>& b, const std::vector<double>& x)
{
   std::vector<double> y(b.size(), 0.0);
   for(std::size_t i = 0; i < b.size(); ++i)
      for(std::size_t p = 0; p < x.size(); ++p)
         y[i] += b[i][p] * x[p];
   return y;
}

/// Checks the three services on every unit vector and on one general
/// right-hand side.
::testing::AssertionResult servicesInvertB(Tarven& driver, double tol = 1e-9)
{
   const int m = driver.rowCount();
   // B is built from the LP and the index list alone, not from the factorization, so an error in
   // the solves cannot hide in the matrix they are checked against.
   const auto b = basisMatrix(driver);
   const std::size_t size = static_cast<std::size_t>(m);

   // The values follow no simple pattern, so swapped positions show up: three rows give 1.5, 1.75
   // and 4.
   std::vector<double> rhs(size);
   for(std::size_t i = 0; i < size; ++i)
      rhs[i] = 1.5 - 0.75 * double(i) + double(i * i % 5);
   // One entry beyond the rows catches writes past the end.
   std::vector<double> x(size + 1, 123.0);
   if(!driver.basisInverseTimesVector(rhs.data(), x.data()))
      return ::testing::AssertionFailure() << "basisInverseTimesVector failed";
   if(x[size] != 123.0)
      return ::testing::AssertionFailure() << "basisInverseTimesVector wrote past the rows";
   // The extra guard entry has to go before the product, because times takes its column count from
   // x and would otherwise read past the end of each row of B.
   x.resize(size);
   const std::vector<double> bx = times(b, x);
   // The tolerance grows with the right-hand side here; the unit vectors below are compared with
   // the plain tolerance, since their entries are 0 or 1.
   for(std::size_t i = 0; i < size; ++i)
      if(std::fabs(bx[i] - rhs[i]) > tol * (1.0 + std::fabs(rhs[i])))
         return ::testing::AssertionFailure() << "(B x)_" << i << " = " << bx[i] << ", rhs "
                                              << rhs[i];

   for(int c = 0; c < m; ++c)
   {
      std::vector<double> column(size + 1, 123.0);
      if(!driver.basisInverseColumn(c, column.data()))
         return ::testing::AssertionFailure() << "basisInverseColumn(" << c << ") failed";
      if(column[size] != 123.0)
         return ::testing::AssertionFailure() << "basisInverseColumn wrote past the rows";
      column.resize(size);
      // Column c of the inverse solves B x = e_c, so the product must be 1 in row c and 0
      // elsewhere.
      const std::vector<double> unit = times(b, column);
      for(std::size_t i = 0; i < size; ++i)
         if(std::fabs(unit[i] - (int(i) == c ? 1.0 : 0.0)) > tol)
            return ::testing::AssertionFailure() << "B times column " << c << " of B^-1 is "
                                                 << unit[i] << " at " << i;
   }

   for(int r = 0; r < m; ++r)
   {
      std::vector<double> row(size + 1, 123.0);
      if(!driver.basisInverseRow(r, row.data()))
         return ::testing::AssertionFailure() << "basisInverseRow(" << r << ") failed";
      if(row[size] != 123.0)
         return ::testing::AssertionFailure() << "basisInverseRow wrote past the rows";
      for(std::size_t p = 0; p < size; ++p)
      {
         // Multiplying from the left pairs the entries of the inverse row with the LP rows of B.
         // The result has one value per basis position p, and it must be 1 only at p = r.
         double value = 0.0;
         for(std::size_t i = 0; i < size; ++i)
            value += row[i] * b[i][p];
         if(std::fabs(value - (int(p) == r ? 1.0 : 0.0)) > tol)
            return ::testing::AssertionFailure() << "row " << r << " of B^-1 times B is "
                                                 << value << " at " << p;
      }
   }
   return ::testing::AssertionSuccess();
}

class TarvenBasisTest : public ::testing::Test
{
protected:
   void TearDown() override
   {
      // This driver is never used, so only what its construction and destruction do matters. The
      // test framework runs this step even after a fatal assertion has ended the test.
      Tarven restore;
   }
};

// ---------------------------------------------------------------------------
// Without a basis
// ---------------------------------------------------------------------------

TEST_F(TarvenBasisTest, WithoutABasisTheSlackBasisAndTheBoundsRuleAnswer)
{
   Tarven driver;
   LPRowSetBase<double> rows;
   for(int i = 0; i < 3; ++i)
      rows.appendValues(0.0, OwnedSparseVector<double>(1), 1.0);
   driver.appendRows(rows);
   // The three columns differ only in their bounds: both finite, only the upper one finite, and
   // none finite. Each leads to a different nonbasic status below.
   driver.appendColumn(LPColRecord<double>(1.0, 0.0, entries({{0, 1.0}}), 5.0));
   driver.appendColumn(LPColRecord<double>(1.0, -inf, entries({{1, 1.0}}), 5.0));
   driver.appendColumn(LPColRecord<double>(1.0, -inf, entries({{2, 1.0}}), inf));
   driver.clearBasis();

   EXPECT_FALSE(driver.basisAvailable());
   EXPECT_EQ(driver.basisState(), TvnBasis::NO_PROBLEM);
   // The start value 7 is no valid answer for three rows, so an entry left unwritten is noticed.
   int indices[3] = {7, 7, 7};
   driver.fetchBasisIndices(indices);
   // In the slack basis row i is basic at position i and is written as -1 - i.
   EXPECT_EQ(indices[0], -1);
   EXPECT_EQ(indices[1], -2);
   EXPECT_EQ(indices[2], -3);

   EXPECT_EQ(driver.basisRowStatus(0), BASIC);
   // Without a basis the status comes from the bounds: a finite lower bound wins, then a finite
   // upper one, and a free column rests at zero.
   EXPECT_EQ(driver.basisColumnStatus(0), ON_LOWER);
   EXPECT_EQ(driver.basisColumnStatus(1), ON_UPPER);
   EXPECT_EQ(driver.basisColumnStatus(2), ZERO);
   // A number outside the LP gets the answer of the slack basis for rows and ZERO for columns.
   EXPECT_EQ(driver.basisRowStatus(-1), BASIC);
   EXPECT_EQ(driver.basisColumnStatus(3), ZERO);
   EXPECT_EQ(driver.basisColumnStatus(-1), ZERO);

   VarStatus rowStatus[3], columnStatus[3];
   driver.fetchBasis(rowStatus, columnStatus);
   EXPECT_EQ(rowStatus[2], BASIC);
   EXPECT_EQ(columnStatus[0], ON_LOWER);
   EXPECT_EQ(columnStatus[1], ON_UPPER);
   EXPECT_EQ(columnStatus[2], ZERO);

   double row[3];
   EXPECT_FALSE(driver.basisInverseRow(0, row));
   EXPECT_FALSE(driver.basisInverseColumn(0, row));
   EXPECT_FALSE(driver.basisInverseTimesVector(row, row));
}

TEST_F(TarvenBasisTest, InvalidNumbersAnswerWithoutThrowing)
{
   Tarven driver;
   buildDenseLp(driver, 3, 4);
   // As many variables are basic as there are rows. The third column is at its upper bound so that
   // one valid lookup returns something other than the default ZERO.
   const VarStatus rows[] = {BASIC, BASIC, BASIC};
   const VarStatus columns[] = {ON_LOWER, ON_LOWER, ON_UPPER, ON_LOWER};
   driver.setBasis(rows, columns);
   ASSERT_TRUE(driver.basisAvailable());
   EXPECT_EQ(driver.basisRowStatus(-1), BASIC);
   // Row 3 is the first number past the three rows, which catches a bound check that is off by
   // one.
   EXPECT_EQ(driver.basisRowStatus(3), BASIC);
   EXPECT_EQ(driver.basisColumnStatus(4), ZERO);
   EXPECT_EQ(driver.basisColumnStatus(2), ON_UPPER);
   double out[4];
   EXPECT_FALSE(driver.basisInverseRow(-1, out));
   EXPECT_FALSE(driver.basisInverseRow(3, out));
   EXPECT_FALSE(driver.basisInverseColumn(3, out));
}

// ---------------------------------------------------------------------------
// Installing, reading and forgetting
// ---------------------------------------------------------------------------

TEST_F(TarvenBasisTest, SetBasisGetsItBackInsideAndOutsideTheSolver)
{
   // One row and two columns are basic, which makes three for the three rows.
   const VarStatus rows[] = {ON_UPPER, BASIC, ON_LOWER};
   const VarStatus columns[] = {BASIC, ON_LOWER, BASIC, ON_UPPER};
   for(bool separate : {false, true})
   {
      Tarven driver;
      buildDenseLp(driver, 3, 4);
      if(separate)
      {
         // The pointer and the flag must change together: the driver now keeps its LP in an object
         // apart from the solver, and setBasis has to hold the statuses itself.
         driver.realProblem = new TvnLPBase<double>(driver.simplexSolver);
         driver.realProblemInSolver = false;
      }
      driver.setBasis(rows, columns);
      ASSERT_TRUE(driver.basisAvailable()) << separate;
      // Nothing has been solved, so the basis is merely regular; after an optimal status the same
      // call gives OPTIMAL, as the next test shows.
      EXPECT_EQ(driver.basisState(), TvnBasis::REGULAR) << separate;

      VarStatus gotRows[3], gotColumns[4];
      driver.fetchBasis(gotRows, gotColumns);
      for(int i = 0; i < 3; ++i)
      {
         EXPECT_EQ(gotRows[i], rows[i]) << separate << " row " << i;
         EXPECT_EQ(driver.basisRowStatus(i), rows[i]) << separate << " row " << i;
      }
      for(int j = 0; j < 4; ++j)
      {
         EXPECT_EQ(gotColumns[j], columns[j]) << separate << " column " << j;
         EXPECT_EQ(driver.basisColumnStatus(j), columns[j]) << separate << " column " << j;
      }
      int indices[3];
      driver.fetchBasisIndices(indices);
      // The basic rows come first and the basic columns follow in ascending order: row 1 as -2,
      // then columns 0 and 2. The order is the same wherever the LP is kept.
      EXPECT_EQ(indices[0], -2) << separate;
      EXPECT_EQ(indices[1], 0) << separate;
      EXPECT_EQ(indices[2], 2) << separate;

      driver.clearBasis();
      EXPECT_FALSE(driver.basisAvailable());
      EXPECT_EQ(driver.basisState(), TvnBasis::NO_PROBLEM);
   }
}

TEST_F(TarvenBasisTest, SetBasisDoesNotInvalidateTheSolution)
{
   Tarven driver;
   buildDenseLp(driver, 2, 2);
   // The result of a solve is imitated by setting the fields by hand, so any change afterwards can
   // only come from setBasis.
   driver.lastStatus = TvnSolver::OPTIMAL;
   driver.realSolutionKnown = true;
   const VarStatus rows[] = {BASIC, BASIC};
   const VarStatus columns[] = {ON_LOWER, ON_LOWER};
   driver.setBasis(rows, columns);
   EXPECT_EQ(driver.lastStatus, TvnSolver::OPTIMAL);
   EXPECT_TRUE(driver.realSolutionKnown);
   EXPECT_EQ(driver.basisState(), TvnBasis::OPTIMAL);
}

// ---------------------------------------------------------------------------
// Solves with the basis matrix
// ---------------------------------------------------------------------------

TEST_F(TarvenBasisTest, OneByOneBasisInColumnRepresentation)
{
   // 2x = 4 with x basic: B = (2).
   Tarven driver;
   LPRowSetBase<double> rows;
   rows.appendValues(4.0, OwnedSparseVector<double>(1), 4.0);
   driver.appendRows(rows);
   driver.appendColumn(LPColRecord<double>(1.0, 0.0, entries({{0, 2.0}}), inf));
   driver.simplexSolver.setRepresentation(TvnSolver::COLUMN);
   // Both sides of the row are 4, so as a nonbasic row it is FIXED and not at one of two different
   // sides.
   const VarStatus rowStatus[] = {FIXED};
   const VarStatus columnStatus[] = {BASIC};
   driver.setBasis(rowStatus, columnStatus);

   double row = 0.0;
   ASSERT_TRUE(driver.basisInverseRow(0, &row));
   EXPECT_DOUBLE_EQ(row, 0.5);
   double column = 0.0;
   ASSERT_TRUE(driver.basisInverseColumn(0, &column));
   EXPECT_DOUBLE_EQ(column, 0.5);
   // With B = (2) the inverse is 0.5, and the solution is 0.5 * 4 = 2. The addresses of single
   // numbers serve as arrays of length one.
   const double rhs = 4.0;
   double solution = 0.0;
   ASSERT_TRUE(driver.basisInverseTimesVector(&rhs, &solution));
   EXPECT_DOUBLE_EQ(solution, 2.0);
}

// One basis for an LP made by buildDenseLp. The two lists need one status per row and per column,
// and the BASIC entries in both together must equal the number of rows.
struct BasisCase
{
   const char* name;
   int rows;
   int columns;
   std::vector<VarStatus> rowStatus;
   std::vector<VarStatus> columnStatus;
};

// Runs each test once in the column and once in the row representation. The solver works
// differently inside, but the answers refer to the same B, so the checks are identical.
class BasisSolveTest : public ::testing::TestWithParam<TvnSolver::Representation>
{
protected:
   void TearDown() override
   {
      Tarven restore;
   }
};

TEST_P(BasisSolveTest, ServicesInvertTheBasisMatrix)
{
   // The shapes run from no basic column to only basic columns, with mixtures between them. In the
   // last case three rows and two columns are basic, which makes five for the five rows.
   const BasisCase cases[] = {
      {"slack basis", 3, 4, {BASIC, BASIC, BASIC}, {ON_LOWER, ON_UPPER, ON_LOWER, ON_LOWER}},
      {"columns only", 3, 4, {ON_UPPER, ON_LOWER, ON_LOWER}, {BASIC, ON_LOWER, BASIC, BASIC}},
      {"mixed, more columns", 4, 7, {ON_LOWER, BASIC, ON_UPPER, BASIC},
       {ON_LOWER, BASIC, ON_UPPER, ON_LOWER, BASIC, ON_LOWER, ON_UPPER}},
      {"mixed, more rows", 5, 3, {BASIC, ON_LOWER, BASIC, BASIC, ON_UPPER},
       {BASIC, BASIC, ON_LOWER}},
   };
   for(const BasisCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      Tarven driver;
      buildDenseLp(driver, c.rows, c.columns);
      // The representation is chosen before the basis is installed, so the statuses are loaded
      // into the form under test.
      driver.simplexSolver.setRepresentation(GetParam());
      driver.setBasis(c.rowStatus.data(), c.columnStatus.data());
      ASSERT_TRUE(driver.basisAvailable());
      EXPECT_TRUE(servicesInvertB(driver));
   }
}

TEST_P(BasisSolveTest, OptimalBasisOfASolvedLp)
{
   Tarven driver;
   // A full solve takes its representation from the driver's parameters, so it is set there; the
   // check after the solve confirms that the solver still has it.
   ASSERT_TRUE(driver.changeIntParameter(REPRESENTATION, GetParam() == TvnSolver::COLUMN
                                                            ? REPRESENTATION_COLUMN
                                                            : REPRESENTATION_ROW));
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 0));
   const std::string path = writeTempFile("drva_basis_transport.lp", transportLp());
   ASSERT_TRUE(driver.loadProblemFile(path.c_str()));
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   ASSERT_EQ(driver.simplexSolver.representation, GetParam());
   EXPECT_EQ(driver.basisState(), TvnBasis::OPTIMAL);
   EXPECT_TRUE(servicesInvertB(driver, 1e-8));

   // The basic variables listed are exactly those whose status is BASIC.
   const int m = driver.rowCount();
   std::vector<int> indices(static_cast<std::size_t>(m));
   driver.fetchBasisIndices(indices.data());
   // Counting the statuses and then looking up each listed index checks the list against the
   // statuses from both sides.
   int basicCount = 0;
   for(int i = 0; i < m; ++i)
      basicCount += driver.basisRowStatus(i) == BASIC ? 1 : 0;
   for(int j = 0; j < driver.columnCount(); ++j)
      basicCount += driver.basisColumnStatus(j) == BASIC ? 1 : 0;
   EXPECT_EQ(basicCount, m);
   for(int k : indices)
   {
      if(k < 0)
         EXPECT_EQ(driver.basisRowStatus(-1 - k), BASIC) << k;
      else
         EXPECT_EQ(driver.basisColumnStatus(k), BASIC) << k;
   }

   double quick = 0.0, thorough = 0.0;
   ASSERT_TRUE(driver.quickConditionEstimate(quick));
   ASSERT_TRUE(driver.thoroughConditionEstimate(thorough));
   // No condition number lies below 1, since the norms of B and its inverse multiply to at least
   // the norm of the identity. The small margin allows for rounding.
   EXPECT_GE(quick, 1.0 - 1e-9);
   EXPECT_GE(thorough, 1.0 - 1e-9);
}

// The generator names the runs Column and Row in place of the numbers 0 and 1.
INSTANTIATE_TEST_SUITE_P(Representations, BasisSolveTest,
                         ::testing::Values(TvnSolver::COLUMN, TvnSolver::ROW),
                         [](const ::testing::TestParamInfo<TvnSolver::Representation>& info) {
                            return info.param == TvnSolver::COLUMN ? std::string("Column")
                                                                   : std::string("Row");
                         });

TEST_F(TarvenBasisTest, ASeparateLpMovesIntoTheSolverWithItsBasis)
{
   Tarven driver;
   buildDenseLp(driver, 3, 4);
   driver.realProblem = new TvnLPBase<double>(driver.simplexSolver);
   driver.realProblemInSolver = false;
   const VarStatus rows[] = {ON_UPPER, BASIC, ON_LOWER};
   const VarStatus columns[] = {BASIC, ON_LOWER, BASIC, ON_UPPER};
   driver.setBasis(rows, columns);

   // The estimate needs the solver's factorization, so asking for it moves the LP into the solver.
   // The statuses must survive the move, which the loop below checks.
   double estimate = 0.0;
   ASSERT_TRUE(driver.quickConditionEstimate(estimate));
   EXPECT_TRUE(driver.realProblemInSolver);
   EXPECT_EQ(driver.realProblem, &driver.simplexSolver);
   EXPECT_TRUE(driver.basisAvailable());
   for(int j = 0; j < 4; ++j)
      EXPECT_EQ(driver.basisColumnStatus(j), columns[j]);
   EXPECT_TRUE(servicesInvertB(driver));
}

TEST_F(TarvenBasisTest, ConditionEstimatesSeeABadlyScaledBasis)
{
   // B = diag(1, 1e-4) with both columns basic: condition 1e4.
   Tarven driver;
   LPRowSetBase<double> rows;
   rows.appendValues(0.0, OwnedSparseVector<double>(1), 1.0);
   rows.appendValues(0.0, OwnedSparseVector<double>(1), 1.0);
   driver.appendRows(rows);
   driver.appendColumn(LPColRecord<double>(1.0, 0.0, entries({{0, 1.0}}), 1.0));
   driver.appendColumn(LPColRecord<double>(1.0, 0.0, entries({{1, 1e-4}}), 1.0));
   const VarStatus rowStatus[] = {ON_UPPER, ON_UPPER};
   const VarStatus columnStatus[] = {BASIC, BASIC};
   for(TvnSolver::Representation rep : {TvnSolver::COLUMN, TvnSolver::ROW})
   {
      driver.simplexSolver.setRepresentation(rep);
      driver.setBasis(rowStatus, columnStatus);
      double thorough = 0.0;
      ASSERT_TRUE(driver.thoroughConditionEstimate(thorough));
      // The estimate need not be exact; a factor of ten on either side of 1e4 is accepted in both
      // representations.
      EXPECT_GT(thorough, 1e3) << rep;
      EXPECT_LT(thorough, 1e5) << rep;
   }
}

TEST_F(TarvenBasisTest, ASingularBasisIsReportedAndAnsweredFalse)
{
   // Two equal columns cannot both be basic.
   Tarven driver;
   LPRowSetBase<double> rows;
   rows.appendValues(0.0, OwnedSparseVector<double>(1), 1.0);
   rows.appendValues(0.0, OwnedSparseVector<double>(1), 1.0);
   driver.appendRows(rows);
   driver.appendColumn(LPColRecord<double>(1.0, 0.0, entries({{0, 1.0}, {1, 2.0}}), 1.0));
   driver.appendColumn(LPColRecord<double>(1.0, 0.0, entries({{0, 1.0}, {1, 2.0}}), 1.0));
   driver.simplexSolver.setRepresentation(TvnSolver::COLUMN);
   const VarStatus rowStatus[] = {ON_UPPER, ON_UPPER};
   const VarStatus columnStatus[] = {BASIC, BASIC};
   // Installing the statuses does not test whether B can be inverted. Here B has the rows (1, 1)
   // and (2, 2), and this only shows when the first solve needs a factorization.
   driver.setBasis(rowStatus, columnStatus);
   ASSERT_TRUE(driver.basisAvailable());

   // The capture has to exist before the failing calls, or their messages would be missed.
   MessageCapture capture;
   double out[2];
   EXPECT_FALSE(driver.basisInverseRow(0, out));
   // The start and the end of the message are searched for separately because the exception's own
   // text stands between them.
   EXPECT_NE(capture.str().find("Caught exception <"), std::string::npos);
   EXPECT_NE(capture.str().find("> while computing basis inverse row.\n"), std::string::npos);
   const double rhs[] = {1.0, 1.0};
   EXPECT_FALSE(driver.basisInverseTimesVector(rhs, out));
   EXPECT_NE(capture.str().find("> while solving with basis matrix.\n"), std::string::npos);
   // Asked again, the singular factorization is not used.
   EXPECT_FALSE(driver.basisInverseColumn(1, out));
   // The failed solves do not discard the installed statuses.
   EXPECT_TRUE(driver.basisAvailable());
}

} // namespace
} // namespace tarven
