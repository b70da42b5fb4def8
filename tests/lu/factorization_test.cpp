// The Markowitz factorization through the linear solver: structure of small
// cases, singular matrices after the threshold ladder, the ladder itself, and
// the object staying usable after singular results and memory failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <sstream>

#include "foundation/alloc.h"
#include "foundation/messages.h"
#include "lu/slufactor.h"
#include "tests/support/captured_messages.h"
#include "lu_test_support.h"

using namespace tarven;
using namespace lutest;

namespace
{

// Factorizes small hand-made and random matrices with SLUFactor and checks pivot order, stored
// factors, solutions, the threshold ladder and recovery after failures. A test fills a TestMatrix
// with (row, column, value) entries, wraps it in a ColumnSet, hands the column data to
// factorizeMatrix and, once the result is FACTOR_OK, solves through expectSolves. Messages are
// read from the fixture's streams out and err. The verbosity and the allocation countdown are
// global, and the countdown must be back at -1 before code that is meant to succeed.
int occurrences(const std::string& text, const std::string& word)
{
   int count = 0;
   for(size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
      ++count;
   return count;
}

class Factorization : public testsupport::CapturedMessagesTest
{
protected:
   /// Solves with a factorized lu and checks the residual of B x = b.
   static void expectSolves(SLUFactor& lu, const TestMatrix& m)
   {
      const std::vector<double> b = randomVector(m.n, m.n, 77);
      DenseVector<double> x(m.n), rhs(m.n);
      for(int i = 0; i < m.n; ++i)
         rhs[i] = b[i];
      // The residual is measured against b, not rhs, so the check does not depend on what the
      // solve leaves in rhs. Callers assert FACTOR_OK first, since there is nothing to solve with
      // otherwise.
      lu.solveDense(x, rhs);
      std::vector<double> xv(m.n);
      for(int i = 0; i < m.n; ++i)
         xv[i] = x[i];
      EXPECT_LT(residual(m, xv, b), 1e-12) << m.name;
   }
};

TEST_F(Factorization, DimensionOneIsPivotedWhileLoading)
{
   TestMatrix m(1);
   m.add(0, 0, 4.0);
   ColumnSet columns(m);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), 1), SLinSolver::FACTOR_OK);
   EXPECT_EQ(lu.factorNonzeros, 1);
   // The largest factor entry stays 0 because nothing is eliminated, yet stability() has to give 1
   // and not a quotient with that 0. The count rings below stay null for the same reason: the sole
   // pivot is taken before any search by counts.
   EXPECT_EQ(lu.factorMaxAbs, 0.0);
   EXPECT_EQ(lu.matrixMaxAbs, 4.0);
   EXPECT_EQ(lu.lVectorCount, 0);
   EXPECT_EQ(lu.inversePivots[0], 0.25);
   EXPECT_EQ(lu.stability(), 1.0);
   EXPECT_EQ(lu.work.rowCountRings, nullptr);
   EXPECT_EQ(lu.memory(), 1);
}

TEST_F(Factorization, EmptyMatrixIsPerfectlyStable)
{
   SLUFactor lu;
   // With dimension 0 there is no column to read, so a null column pointer is accepted. The call
   // still counts as one factorization.
   ASSERT_EQ(lu.factorizeMatrix(nullptr, 0), SLinSolver::FACTOR_OK);
   EXPECT_EQ(lu.dimension(), 0);
   EXPECT_EQ(lu.stability(), 1.0) << "0 / 0 must not come out";
   EXPECT_EQ(lu.memory(), 0);
   EXPECT_EQ(lu.factorizationCount(), 1);
}

TEST_F(Factorization, PermutationMatrixNeedsNoEliminationAtAll)
{
   const TestMatrix m = permutationMatrix(25, 4);
   ColumnSet columns(m);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
   // Each column holds one element and pivots as it is loaded, so the stages follow the column
   // order. No L vector arises, and the n pivots are the whole factor.
   for(int s = 0; s < m.n; ++s)
      EXPECT_EQ(lu.columnAtStage[s], s);
   EXPECT_EQ(lu.lVectorCount, 0);
   EXPECT_EQ(lu.factorNonzeros, m.n);
   EXPECT_EQ(lu.factorizationCount(), 1);
   expectSolves(lu, m);
}

// Columns that store several elements of which only one survives the drop
// tolerance pivot while loading, in column order, like stored singletons; the
// dropped elements reach neither store, and a column whose second element
// survives waits for the set-up pass.
TEST_F(Factorization, ColumnsWithOneKeptElementPivotWhileLoading)
{
   TestMatrix m(4, "one kept element among several");
   m.add(0, 0, 1e-20);
   m.add(2, 0, -5.0);
   m.add(3, 0, -1e-21);
   m.add(1, 1, 2.0);
   m.add(0, 2, 1.0);
   m.add(1, 2, 1e-20);
   m.add(3, 2, 4.0);
   m.add(0, 3, 3.0);
   m.add(3, 3, 1e-21);
   ColumnSet columns(m);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
   // Column 0 keeps row 2, column 1 keeps row 1 and column 3 keeps row 0, which fills stages 0 to
   // 2. Column 2 keeps rows 0 and 3, so it waits; once row 0 is pivoted, row 3 is left for stage
   // 3.
   const int rowAt[4] = {2, 1, 0, 3};
   const int columnAt[4] = {0, 1, 3, 2};
   for(int s = 0; s < m.n; ++s)
   {
      EXPECT_EQ(lu.rowAtStage[s], rowAt[s]) << "stage " << s;
      EXPECT_EQ(lu.columnAtStage[s], columnAt[s]) << "stage " << s;
   }
   // Inverse pivots are stored by row, not by stage: row 2 holds the pivot -5 of stage 0, and row
   // 0 the pivot 3 of stage 2.
   EXPECT_EQ(lu.inversePivots[2], 1.0 / -5.0);
   EXPECT_EQ(lu.inversePivots[0], 1.0 / 3.0);
   EXPECT_EQ(lu.inversePivots[3], 0.25);
   EXPECT_EQ(lu.matrixMaxAbs, 5.0);
   EXPECT_EQ(lu.factorNonzeros, m.n + 1) << "u(0, 2) = 1 is the one entry off the diagonal";
   EXPECT_EQ(lu.lVectorCount, 0);
   expectSolves(lu, m);
}

// A full upper triangle under random row and column labels, each column
// stored in random order: the set-up column singleton pass pivots all of it,
// stage s taking the original row and column s, while every pivoted row has
// to be found at a random place in the long active parts of its columns.
TEST_F(Factorization, DenseColumnsCascadeThroughColumnSingletons)
{
   for(const unsigned seed : {3u, 17u})
   {
      const int n = 150;
      const TestMatrix upper = triangularMatrix(n, false, n - 1);
      std::mt19937 rng(seed);
      std::vector<int> rowLabel(n), columnLabel(n);
      for(int i = 0; i < n; ++i)
         rowLabel[i] = columnLabel[i] = i;
      std::shuffle(rowLabel.begin(), rowLabel.end(), rng);
      std::shuffle(columnLabel.begin(), columnLabel.end(), rng);
      TestMatrix m(n, "permuted full upper triangle, seed " + std::to_string(seed));
      // Column j of the triangle holds rows up to j, so pivoting column 0 turns column 1 into a
      // singleton, and so on. The labels rename rows and columns without disturbing this chain,
      // which is why stage s must show rowLabel[s] and columnLabel[s].
      for(int j = 0; j < n; ++j)
      {
         std::vector<std::pair<int, double>> column = upper.columns[j];
         std::shuffle(column.begin(), column.end(), rng);
         for(const auto& e : column)
            m.add(rowLabel[e.first], columnLabel[j], e.second);
      }
      ColumnSet columns(m);
      SLUFactor lu;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), n), SLinSolver::FACTOR_OK) << m.name;
      for(int s = 0; s < n; ++s)
      {
         EXPECT_EQ(lu.rowAtStage[s], rowLabel[s]) << m.name << " stage " << s;
         EXPECT_EQ(lu.columnAtStage[s], columnLabel[s]) << m.name << " stage " << s;
      }
      // Column singletons have no other active row to eliminate, so there are no L vectors and no
      // fill: the factor has as many entries as the matrix.
      EXPECT_EQ(lu.lVectorCount, 0) << m.name;
      EXPECT_EQ(lu.factorNonzeros, m.nonzeros()) << m.name;
      expectSolves(lu, m);
   }
}

TEST_F(Factorization, FullTwoByTwoTakesRowOneAtItsLastQualifyingEntry)
{
   TestMatrix m(2);
   m.add(0, 0, 2.0);
   m.add(1, 0, 1.0);
   m.add(0, 1, 1.0);
   m.add(1, 1, 3.0);
   ColumnSet columns(m);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), 2), SLinSolver::FACTOR_OK);
   // All counts are 2, so counts alone do not choose. Row 1 holds (1, 3) and pivots on the 3 in
   // column 1; row 0 has 1 in that column, which gives the single multiplier 1 / 3, stored with
   // row index 0.
   EXPECT_EQ(lu.rowAtStage[0], 1);
   EXPECT_EQ(lu.columnAtStage[0], 1);
   EXPECT_EQ(lu.rowAtStage[1], 0);
   EXPECT_EQ(lu.columnAtStage[1], 0);
   ASSERT_EQ(lu.lFactorVectors, 1);
   EXPECT_EQ(lu.lVectorStart[1] - lu.lVectorStart[0], 1);
   EXPECT_EQ(lu.lIndices[0], 0);
   EXPECT_DOUBLE_EQ(lu.lValues[0], 1.0 / 3.0);
   expectSolves(lu, m);
}

TEST_F(Factorization, RowSingletonsOpenOneLVectorEach)
{
   // Row 0 holds only column 0, whose other row is 1; no column is a singleton.
   TestMatrix m(3);
   m.add(0, 0, 1.0);
   m.add(1, 0, 1.0);
   m.add(1, 1, 1.0);
   m.add(2, 1, 2.0);
   m.add(1, 2, 3.0);
   m.add(2, 2, 1.0);
   ColumnSet columns(m);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), 3), SLinSolver::FACTOR_OK);
   EXPECT_EQ(lu.rowAtStage[0], 0);
   // The pivot in row 0 eliminates row 1 from column 0 and opens the first vector. Rows 1 and 2
   // then form a full 2 x 2 block in columns 1 and 2, whose elimination opens the second.
   EXPECT_EQ(lu.lFactorVectors, 2);
   EXPECT_EQ(lu.lVectorRow[0], 0);
   expectSolves(lu, m);
}

TEST_F(Factorization, ThresholdDecidesBetweenCountAndSize)
{
   TestMatrix m(2);
   m.add(0, 0, 1.0);
   m.add(1, 0, 1.0);
   m.add(0, 1, 1.0);
   m.add(1, 1, 0.5);
   ColumnSet columns(m);
   struct Case
   {
      double threshold;
      int pivotColumnOfRowOne;
   };
   // Row 1 holds (1, 0.5). At 0.01 the entry 0.5 passes 0.01 x 1 and column 1 is taken; at 0.99999
   // it fails and column 0 is left.
   for(const Case& c : {Case{0.01, 1}, Case{0.99999, 0}})
   {
      SLUFactor lu;
      lu.initialThreshold = c.threshold;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), 2), SLinSolver::FACTOR_OK);
      EXPECT_EQ(lu.rowAtStage[0], 1) << c.threshold;
      EXPECT_EQ(lu.columnAtStage[0], c.pivotColumnOfRowOne) << c.threshold;
      expectSolves(lu, m);
   }
}

TEST_F(Factorization, UnstableResultClimbsOneRungAndIsRight)
{
   // With threshold 0.01 the entry 0.015 of row 1 pivots first (1.5 x its
   // row maximum 1 x 0.01) and the elimination leaves a U entry near 65:
   // stability 2/65 < 0.04, so the matrix is factorized again at 0.1, where
   // 0.015 no longer qualifies.
   TestMatrix m(3);
   const double rows[3][3] = {{1, 2, 1}, {1, 1, 0.015}, {2, 1, 1}};
   for(int i = 0; i < 3; ++i)
      for(int j = 0; j < 3; ++j)
         m.add(i, j, rows[i][j]);
   ColumnSet columns(m);
   SLUFactor lu;
   // The ladder message is written at verbosity 5 but not at 4, so the level must be raised before
   // factorizing.
   setGlobalVerbosity(5);
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), 3), SLinSolver::FACTOR_OK);
   EXPECT_EQ(lu.factorizationCount(), 2);
   EXPECT_DOUBLE_EQ(lu.markowitzThreshold, 0.1);
   // Climbing a rung also halves the stability limit, here from 0.04 to 0.02. The count of 2
   // includes the rejected first attempt.
   EXPECT_DOUBLE_EQ(lu.stabilityLimit, 0.02);
   EXPECT_EQ(occurrences(out.str(), "ISLUFA01 refactorizing with increased Markowitz threshold: 0.1"), 1);
   EXPECT_GT(lu.stability(), 0.5);
   expectSolves(lu, m);
}

TEST_F(Factorization, ThresholdLadderAndRelaxation)
{
   std::vector<double> ladder{0.01};
   for(int k = 0; k < 8; ++k)
      ladder.push_back(nextMarkowitzThreshold(ladder.back()));
   // From 0.1 on, each step goes halfway to 1: (0.1 + 1) / 2 = 0.55, then 0.775, 0.8875 and
   // 0.94375. The next step goes to the top, 0.99999, which is its own successor.
   const double expected[] = {0.01, 0.1, 0.55, 0.775, 0.8875, 0.94375, 0.99999, 0.99999, 0.99999};
   for(int k = 0; k < 9; ++k)
      EXPECT_NEAR(ladder[k], expected[k], 1e-12) << k;

   const TestMatrix m = identityMatrix(5);
   ColumnSet columns(m);
   struct Case
   {
      double before;
      double after;
   };
   // A comfortably stable factorization relaxes to the largest rung below the
   // current threshold, never below the initial one; a threshold above the
   // ladder's top comes back to the top instead of looping for ever.
   for(const Case& c : {Case{0.55, 0.1}, Case{0.01, 0.01}, Case{0.99999, 0.94375}, Case{1.0, 0.99999},
                        Case{7.0, 0.99999}})
   {
      // Two runs are needed: the first fixes the dimension, and the second, at the same dimension,
      // may relax the threshold written in between. The stability limit doubles from 0.04 to 0.08
      // even where the threshold is already at its lowest, as in the 0.01 case.
      SLUFactor lu;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), 5), SLinSolver::FACTOR_OK);
      EXPECT_DOUBLE_EQ(lu.stabilityLimit, 0.04) << "a new dimension never relaxes";
      lu.markowitzThreshold = c.before;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), 5), SLinSolver::FACTOR_OK);
      EXPECT_NEAR(lu.markowitzThreshold, c.after, 1e-12) << c.before;
      EXPECT_DOUBLE_EQ(lu.stabilityLimit, 0.08) << c.before;
   }
}

struct SingularCase
{
   std::string name;
   TestMatrix matrix;
   // When true, each attempt must also report an almost zero pivot; when false, the warning is not
   // checked.
   bool tinyPivotWarning;
};

std::vector<SingularCase> singularTable()
{
   std::vector<SingularCase> table;
   const double nan = std::numeric_limits<double>::quiet_NaN();
   const double inf = std::numeric_limits<double>::infinity();
   {
      TestMatrix m(3);
      m.add(0, 0, 1.0);
      m.add(1, 2, 1.0);
      m.add(2, 2, 1.0);
      table.push_back({"empty column", m, false});
   }
   {
      TestMatrix m(3);
      m.add(0, 0, 1.0);
      // Both entries of column 1 fall to the drop tolerance, 1e-20 itself included, so the column
      // is empty in effect although it stores two elements.
      m.add(1, 1, 1e-20);
      m.add(2, 1, -1e-21);
      m.add(2, 2, 1.0);
      table.push_back({"entries at most 1e-20", m, false});
   }
   {
      TestMatrix m(3);
      // Columns 0 and 1 have their single entry in row 1. Whichever pivots there leaves the other
      // without a row.
      m.add(1, 0, 1.0);
      m.add(1, 1, 2.0);
      m.add(0, 2, 1.0);
      m.add(2, 2, 1.0);
      table.push_back({"two singleton columns in one row", m, false});
   }
   {
      TestMatrix m(3);
      for(int j = 0; j < 2; ++j)
      {
         m.add(0, j, 1.0);
         m.add(1, j, 2.0);
         m.add(2, j, 3.0);
      }
      m.add(0, 2, 1.0);
      m.add(2, 2, 1.0);
      table.push_back({"duplicate columns", m, false});
   }
   {
      TestMatrix m(2);
      m.add(0, 0, 1.0);
      // 1e-12 is large enough to be kept but below the pivot limit of 1e-10, so it is refused as a
      // pivot and draws the warning.
      m.add(1, 1, 1e-12);
      table.push_back({"pivot 1e-12", m, true});
   }
   {
      TestMatrix m(3);
      // The third row is the sum of the first two: 1 + 4 = 5, 2 + 5 = 7, 3 + 6 = 9.
      const double rows[3][3] = {{1, 2, 3}, {4, 5, 6}, {5, 7, 9}};
      for(int i = 0; i < 3; ++i)
         for(int j = 0; j < 3; ++j)
            m.add(i, j, rows[i][j]);
      table.push_back({"dependent rows", m, false});
   }
   {
      TestMatrix m(3);
      m.add(0, 0, 1.0);
      // Ordered comparisons with NaN are false, so a size test does not necessarily catch it. The
      // factorization must still end as singular.
      m.add(1, 0, nan);
      m.add(1, 1, 1.0);
      m.add(2, 2, 1.0);
      table.push_back({"NaN", m, false});
   }
   {
      TestMatrix m(3);
      m.add(0, 0, 1.0);
      m.add(1, 1, inf);
      m.add(2, 1, 1.0);
      m.add(2, 2, 1.0);
      table.push_back({"infinity", m, false});
   }
   {
      // Finite entries whose elimination overflows to infinity and NaN.
      TestMatrix m(3);
      // Subtracting the first row from the second gives -1e308 - 1e308 in column 1, beyond the
      // double range of about 1.8e308, hence an infinity; infinities of the same sign then cancel
      // to NaN.
      const double big = 1e308;
      const double rows[3][3] = {{big, big, big}, {big, -big, big}, {big, big, -big}};
      for(int i = 0; i < 3; ++i)
         for(int j = 0; j < 3; ++j)
            m.add(i, j, rows[i][j]);
      table.push_back({"overflow during elimination", m, false});
   }
   {
      TestMatrix m = randomSparseMatrix(60, 4, 8);
      m.columns[5] = m.columns[3];
      for(const auto& e : m.columns[4])
         m.columns[5].push_back(e);
      // Merge entries of equal rows so that the column has distinct indices.
      std::vector<std::pair<int, double>> merged;
      for(const auto& e : m.columns[5])
      {
         bool found = false;
         for(auto& f : merged)
            if(f.first == e.first)
            {
               f.second += e.second;
               found = true;
            }
         if(!found)
            merged.push_back(e);
      }
      // Without the merge, a row present in both columns 3 and 4 would appear twice, and the
      // repeated index alone would give FACTOR_SINGULAR, hiding the linear dependence meant here.
      m.columns[5] = merged;
      table.push_back({"a column that is the sum of two others", m, false});
   }
   return table;
}

TEST_F(Factorization, SingularMatricesClimbTheWholeLadder)
{
   for(const SingularCase& c : singularTable())
   {
      SCOPED_TRACE(c.name);
      // Messages are counted per case, so both streams start empty. The solver is new for each
      // case too, which starts the threshold at 0.01 and the count at 0.
      err.str("");
      out.str("");
      setGlobalVerbosity(5);
      ColumnSet columns(c.matrix);
      SLUFactor lu;
      EXPECT_EQ(lu.factorizeMatrix(columns.data(), c.matrix.n), SLinSolver::FACTOR_SINGULAR);
      EXPECT_EQ(lu.factorizationCount(), 7) << "0.01, 0.1, 0.55, 0.775, 0.8875, 0.94375, 0.99999";
      EXPECT_EQ(occurrences(out.str(), "ISLUFA01 refactorizing with increased Markowitz threshold: "), 6);
      EXPECT_NEAR(lu.markowitzThreshold, 0.99999, 1e-12);
      // Seven attempts mean six climbs, each halving the limit: 0.04 / 2^6 = 0.000625.
      EXPECT_NEAR(lu.stabilityLimit, 0.04 / 64.0, 1e-15);
      EXPECT_EQ(lu.stability(), 0.0);
      if(c.tinyPivotWarning)
      {
         EXPECT_EQ(occurrences(err.str(),
                               "LU pivot element is almost zero (< 1e-10) - Basis is numerically singular\n"),
                   7);
      }

      // The object stays usable: a regular matrix of the same dimension.
      const TestMatrix good = randomSparseMatrix(c.matrix.n, 3, 99);
      ColumnSet goodColumns(good);
      ASSERT_EQ(lu.factorizeMatrix(goodColumns.data(), good.n), SLinSolver::FACTOR_OK);
      expectSolves(lu, good);
   }
}

TEST_F(Factorization, LadderMessagesOnlyAtFullVerbosity)
{
   const SingularCase c = singularTable()[0];
   ColumnSet columns(c.matrix);
   setGlobalVerbosity(4);
   SLUFactor lu;
   EXPECT_EQ(lu.factorizeMatrix(columns.data(), c.matrix.n), SLinSolver::FACTOR_SINGULAR);
   EXPECT_EQ(out.str().find("ISLUFA01"), std::string::npos);
}

TEST_F(Factorization, BadColumnIndicesAreReportedNotFollowed)
{
   TestMatrix m(2);
   m.add(0, 0, 1.0);
   // Row index 5 does not exist in a matrix of dimension 2. The message names the column and the
   // offending index.
   m.add(5, 1, 1.0);
   ColumnSet columns(m);
   SLUFactor lu;
   EXPECT_EQ(lu.factorizeMatrix(columns.data(), 2), SLinSolver::FACTOR_SINGULAR);
   EXPECT_NE(err.str().find("ECLUFA02 column 1 of the matrix has a row index outside the matrix: 5"),
             std::string::npos);
   TestMatrix twice(2);
   twice.add(0, 0, 1.0);
   twice.add(1, 1, 1.0);
   twice.add(1, 1, 2.0);
   ColumnSet twiceColumns(twice);
   EXPECT_EQ(lu.factorizeMatrix(twiceColumns.data(), 2), SLinSolver::FACTOR_SINGULAR);
   // The stream still holds the first message, so this looks for words that the earlier one does
   // not contain.
   EXPECT_NE(err.str().find("a repeated row index: 1"), std::string::npos);
}

// Repeated factorizations of different matrices of one dimension start each
// from a clean state (rings, counters, sentinels), also after singular ones.
TEST_F(Factorization, EveryFactorizationStartsClean)
{
   SLUFactor lu;
   // Entry 5 is the case with dependent rows. It is picked by position and factorized below with a
   // literal dimension of 3, so reordering the table must keep a 3 x 3 case here.
   const SingularCase singular = singularTable()[5];
   ColumnSet singularColumns(singular.matrix);
   for(unsigned seed = 1; seed <= 6; ++seed)
   {
      const TestMatrix m = randomSparseMatrix(150, 5, seed);
      ColumnSet columns(m);
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK) << seed;
      expectSolves(lu, m);
   }
   // The dimension drops from 150 to 3, and singular and regular matrices alternate, so leftovers
   // of a larger or an abandoned factorization would show.
   for(int round = 0; round < 2; ++round)
   {
      EXPECT_EQ(lu.factorizeMatrix(singularColumns.data(), 3), SLinSolver::FACTOR_SINGULAR);
      const TestMatrix m = blockTriangularMatrix(1, 3);
      ColumnSet columns(m);
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), 3), SLinSolver::FACTOR_OK);
      expectSolves(lu, m);
   }
}

// A memory failure at any allocation of a factorization throws; the object
// keeps its timers and factorizes the next time as if new.
TEST_F(Factorization, MemoryFailureLeavesTheObjectUsable)
{
   const TestMatrix m = randomSparseMatrix(120, 6, 5);
   ColumnSet columns(m);
   bool completed = false;
   // The countdown is the number of allocations that succeed before one fails. Raising it by one
   // per round makes the allocations fail in turn, until a factorization gets through; the limit
   // of 200 keeps the loop finite.
   for(int successes = 0; successes < 200 && !completed; ++successes)
   {
      SLUFactor lu;
      const TestMatrix small = randomSparseMatrix(10, 2, 1);
      ColumnSet smallColumns(small);
      // The object already holds a factorization of dimension 10 when the failure strikes, so it
      // is hit while replacing live arrays and not just while filling new ones.
      ASSERT_EQ(lu.factorizeMatrix(smallColumns.data(), small.n), SLinSolver::FACTOR_OK);
      setAllocationFailureCountdown(successes);
      try
      {
         lu.factorizeMatrix(columns.data(), m.n);
         completed = true;
      }
      catch(const TvnMemoryException&)
      {
      }
      // Failures are switched off whether or not the attempt threw, because an unspent countdown
      // would strike in the factorizations below.
      setAllocationFailureCountdown(-1);
      EXPECT_NE(lu.solveTimer, nullptr);
      EXPECT_NE(lu.factorTimer, nullptr);
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK) << successes;
      expectSolves(lu, m);
      ASSERT_EQ(lu.factorizeMatrix(smallColumns.data(), small.n), SLinSolver::FACTOR_OK);
      expectSolves(lu, small);
   }
   EXPECT_TRUE(completed);
}

TEST_F(Factorization, MemoryFailureOfResetAndCopy)
{
   const TestMatrix m = randomSparseMatrix(40, 3, 6);
   ColumnSet columns(m);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
   // A countdown of 0 makes the very next allocation fail. The reset then leaves a cleared object
   // of dimension 0 that can be factorized again.
   setAllocationFailureCountdown(0);
   EXPECT_THROW(lu.resetFactorization(), TvnMemoryException);
   setAllocationFailureCountdown(-1);
   EXPECT_EQ(lu.factorStatus(), SLinSolver::FACTOR_CLEARED);
   EXPECT_EQ(lu.dimension(), 0);
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
   expectSolves(lu, m);

   for(int successes = 0; successes < 40; ++successes)
   {
      setAllocationFailureCountdown(successes);
      try
      {
         SLUFactor copy(lu);
         // The countdown is disarmed as soon as the copy exists, since solving may allocate too.
         // The source lu has to stay intact through the failed copies, as it is assigned from
         // below.
         setAllocationFailureCountdown(-1);
         expectSolves(copy, m);
         break;
      }
      catch(const TvnMemoryException&)
      {
         setAllocationFailureCountdown(-1);
      }
   }
   SLUFactor target;
   // Here the assignment breaks off after three successful allocations, and the half-assigned
   // target must still accept a new factorization.
   setAllocationFailureCountdown(3);
   EXPECT_THROW(target = lu, TvnMemoryException);
   setAllocationFailureCountdown(-1);
   ASSERT_EQ(target.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
   expectSolves(target, m);
}

} // namespace
