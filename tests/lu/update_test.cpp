// Forrest-Tomlin and eta updates: long runs of random column replacements
// against fresh factorizations of the same matrix, the special paths of the
// Forrest-Tomlin update (own stage, empty row eta, sparse elimination at
// n >= 1000, the three singular exits) and the guarded eta update.

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "foundation/messages.h"
#include "lu/slufactor.h"
#include "lu_test_support.h"

using namespace tarven;
using namespace lutest;

namespace
{

std::vector<double> valuesOf(const DenseVectorView<double>& v, int n)
{
   std::vector<double> out(n);
   for(int i = 0; i < n; ++i)
      out[i] = v[i];
   return out;
}

/// Largest |a_i - b_i| / (1 + ||b||).
double relativeGap(const std::vector<double>& a, const std::vector<double>& b)
{
   double worst = 0.0;
   for(size_t i = 0; i < a.size(); ++i)
      worst = std::max(worst, std::fabs(a[i] - b[i]));
   return worst / (1.0 + normInf(b));
}

/// Solutions of B x = b and x^T B = b^T by every non-update solve form.
struct Solutions
{
   std::vector<double> dense, sparse, transposedDense, transposedSparse;
};

Solutions solveAll(SLUFactor& lu, int n, const std::vector<double>& b, const std::vector<double>& bSparse)
{
   Solutions s;
   DenseVector<double> x(n), rhs(n);
   for(int i = 0; i < n; ++i)
      rhs[i] = b[i];
   lu.solveDense(x, rhs);
   s.dense = valuesOf(x, n);
   DenseVector<double> xt(n);
   lu.solveTransposedDense(xt, rhs);
   s.transposedDense = valuesOf(xt, n);
   const OwnedSparseVector<double> sparse = sparseOf(bSparse);
   SemiSparseVector<double> xs(n, 1e-16);
   lu.solveSparse(xs, sparse);
   s.sparse = valuesOf(xs, n);
   SemiSparseVector<double> xts(n, 1e-16);
   lu.solveTransposedSparse(xts, sparse);
   s.transposedSparse = valuesOf(xts, n);
   return s;
}

/// A matrix from randomSparseMatrix with the row of each column's dominant
/// entry, whose columns are replaced one at a time.
class Replacements
{
public:
   Replacements(int n, int extra, unsigned seed, double slackShare = 0.0)
      : matrix(randomSparseMatrix(n, extra, seed, slackShare)), dominantRow(n), rng(seed + 1000)
   {
      for(int j = 0; j < n; ++j)
         for(const auto& e : matrix.columns[j])
            if(std::fabs(e.second) >= 1.0)
               dominantRow[j] = e.first;
   }

   /// A new column for position p that keeps the matrix dominant.
   std::vector<std::pair<int, double>> nextColumn(int p, int extra)
   {
      return dominantColumn(matrix.n, dominantRow[p], extra, rng);
   }

   /// Max gap between the solutions of `lu` and of a fresh factorization.
   double gapToFresh(SLUFactor& lu, unsigned seed)
   {
      ColumnSet columns(matrix);
      SLUFactor fresh;
      fresh.updateKind = lu.updateKind;
      EXPECT_EQ(fresh.factorizeMatrix(columns.data(), matrix.n), SLinSolver::FACTOR_OK);
      const std::vector<double> b = randomVector(matrix.n, matrix.n, seed);
      const std::vector<double> bSparse = randomVector(matrix.n, 2, seed + 1);
      const Solutions updated = solveAll(lu, matrix.n, b, bSparse);
      const Solutions reference = solveAll(fresh, matrix.n, b, bSparse);
      double gap = 0.0;
      gap = std::max(gap, relativeGap(updated.dense, reference.dense));
      gap = std::max(gap, relativeGap(updated.sparse, reference.sparse));
      gap = std::max(gap, relativeGap(updated.transposedDense, reference.transposedDense));
      gap = std::max(gap, relativeGap(updated.transposedSparse, reference.transposedSparse));
      // Updated factors carry the rounding of every update since the last
      // factorization: the residual bound of a fresh one does not apply.
      EXPECT_LT(residual(matrix, updated.dense, b), 1e-10);
      EXPECT_LT(residualTransposed(matrix, updated.transposedDense, b), 1e-10);
      return gap;
   }

   TestMatrix matrix;
   std::vector<int> dominantRow;
   std::mt19937 rng;
};

/// How the update gets its vector.
enum class Feed
{
   KeptOne,   ///< solveForUpdate of the column, then replaceColumn
   KeptTwo,   ///< solveTwoForUpdate
   KeptThree, ///< solveThreeForUpdate
   Column,    ///< replaceColumn from the column alone
   GivenEta   ///< replaceColumn with B^-1 column passed as eta vector
};

/// Exchanges column p of the scenario's matrix for `column` in `lu`.
void exchange(SLUFactor& lu, Replacements& r, int p, const std::vector<std::pair<int, double>>& column,
              Feed feed)
{
   const int n = r.matrix.n;
   const OwnedSparseVector<double> a = toSparse(column);
   SemiSparseVector<double> x(n, 1e-16);
   DenseVector<double> y(n), z(n);
   SemiSparseVector<double> rhs2(n, 1e-16), rhs3(n, 1e-16);
   rhs2.setEntry(0, 1.0);
   rhs3.setEntry(n - 1, -2.0);
   SLinSolver::FactorStatus result = SLinSolver::FACTOR_OK;
   switch(feed)
   {
   case Feed::KeptOne:
      lu.solveForUpdate(x, a);
      result = lu.replaceColumn(p, a);
      break;
   case Feed::KeptTwo:
      lu.solveTwoForUpdate(x, y, a, rhs2, false);
      result = lu.replaceColumn(p, a);
      break;
   case Feed::KeptThree:
      lu.solveThreeForUpdate(x, y, z, a, rhs2, rhs3, true);
      result = lu.replaceColumn(p, a);
      break;
   case Feed::Column:
      result = lu.replaceColumn(p, a);
      break;
   case Feed::GivenEta:
      lu.solveSparse(x, a);
      x.rebuildIndex();
      result = lu.replaceColumn(p, a, &x);
      break;
   }
   EXPECT_EQ(result, SLinSolver::FACTOR_OK);
   EXPECT_FALSE(lu.vectorKept);
   r.matrix.columns[p] = column;
}

class RandomReplacements : public ::testing::TestWithParam<int>
{
};

// 300 replacements per update kind, all ways of feeding the update mixed,
// with a refactorization every 100 exchanges as the basis would make it.
TEST_P(RandomReplacements, StayWithinTenToTheMinusTenOfAFreshFactorization)
{
   const int kind = GetParam();
   Replacements r(120, 5, 40 + kind);
   ColumnSet columns(r.matrix);
   SLUFactor lu;
   lu.updateKind = kind;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), r.matrix.n), SLinSolver::FACTOR_OK);
   const Feed feeds[] = {Feed::KeptOne, Feed::Column, Feed::KeptTwo, Feed::GivenEta, Feed::KeptThree};
   std::uniform_int_distribution<int> anyPosition(0, r.matrix.n - 1);
   double previousStability = lu.stability();
   int sinceFactorization = 0;
   double worstGap = 0.0;
   for(int k = 0; k < 300; ++k)
   {
      const int p = anyPosition(r.rng);
      const auto column = r.nextColumn(p, 8);
      exchange(lu, r, p, column, feeds[k % 5]);
      ++sinceFactorization;
      ASSERT_EQ(lu.factorStatus(), SLinSolver::FACTOR_OK) << "exchange " << k;
      EXPECT_LE(lu.stability(), previousStability) << "the stability only falls between factorizations";
      previousStability = lu.stability();
      const int added = lu.lVectorCount - lu.lFactorVectors;
      if(kind == SLUFactor::ETA_UPDATE)
         EXPECT_EQ(added, sinceFactorization);
      else
         EXPECT_LE(added, sinceFactorization);
      worstGap = std::max(worstGap, r.gapToFresh(lu, 500 + k));
      if(sinceFactorization == 100)
      {
         ColumnSet current(r.matrix);
         ASSERT_EQ(lu.factorizeMatrix(current.data(), r.matrix.n), SLinSolver::FACTOR_OK);
         EXPECT_EQ(lu.lVectorCount, lu.lFactorVectors);
         previousStability = lu.stability();
         sinceFactorization = 0;
      }
   }
   EXPECT_LT(worstGap, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(BothUpdateKinds, RandomReplacements,
                         ::testing::Values(static_cast<int>(SLUFactor::ETA_UPDATE),
                                           static_cast<int>(SLUFactor::FOREST_TOMLIN_UPDATE)));

// A slack-heavy matrix of dimension 2000: most spikes are short rows in a
// long stage range, so the Forrest-Tomlin elimination runs on the heap.
TEST(ForrestTomlin, LongRunOnALargeSlackHeavyMatrix)
{
   Replacements r(2000, 3, 77, 0.7);
   ColumnSet columns(r.matrix);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), r.matrix.n), SLinSolver::FACTOR_OK);
   std::uniform_int_distribution<int> anyPosition(0, r.matrix.n - 1);
   double worstGap = 0.0;
   for(int k = 0; k < 300; ++k)
   {
      const int p = anyPosition(r.rng);
      exchange(lu, r, p, r.nextColumn(p, 4), k % 2 ? Feed::KeptOne : Feed::Column);
      if(k % 30 == 29)
         worstGap = std::max(worstGap, r.gapToFresh(lu, 900 + k));
   }
   EXPECT_LT(worstGap, 1e-10);
}

/// Whether every entry of U's row store stands, with the same value, in the
/// column store and both hold the same number of entries.
::testing::AssertionResult storesAgree(const CLUFactor& lu)
{
   long rowEntries = 0, columnEntries = 0;
   for(int r = 0; r < lu.dimension; ++r)
   {
      for(int e = lu.uRowStart[r]; e < lu.uRowStart[r] + lu.uRowLength[r]; ++e)
      {
         const int j = lu.uRowIndices[e];
         int matches = 0;
         for(int q = lu.uColumnStart[j]; q < lu.uColumnStart[j] + lu.uColumnLength[j]; ++q)
            if(lu.uColumnIndices[q] == r && lu.uColumnValues[q] == lu.uRowValues[e])
               ++matches;
         if(matches != 1)
            return ::testing::AssertionFailure()
                   << "entry (" << r << ", " << j << ") stands " << matches << " times in column " << j;
         ++rowEntries;
      }
      columnEntries += lu.uColumnLength[r];
   }
   if(rowEntries != columnEntries)
      return ::testing::AssertionFailure()
             << rowEntries << " entries by rows, " << columnEntries << " by columns";
   return ::testing::AssertionSuccess();
}

// The arrow's full first column becomes a column of U that holds every other
// row, pivoted last: each exchange removes the spike row from it, found by a
// search through hundreds of places, at every depth of the column. The two
// stores must agree after each exchange and the solves match a fresh
// factorization.
TEST(ForrestTomlin, SpikeRowsLeaveALongColumnOfU)
{
   const int n = 300;
   TestMatrix m = arrowMatrix(n);
   ColumnSet columns(m);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), n), SLinSolver::FACTOR_OK);
   int longest = 0;
   for(int j = 0; j < n; ++j)
      longest = std::max(longest, lu.uColumnLength[j]);
   ASSERT_GT(longest, n / 2);
   std::mt19937 rng(5);
   for(int k = 0; k < 60; ++k)
   {
      const int p = 1 + static_cast<int>(rng() % (n - 1));
      const auto column = dominantColumn(n, p, 3, rng);
      ASSERT_EQ(lu.replaceColumn(p, toSparse(column)), SLinSolver::FACTOR_OK) << "exchange " << k;
      m.columns[p] = column;
      ASSERT_TRUE(storesAgree(lu)) << "exchange " << k;
   }
   ColumnSet updatedColumns(m);
   SLUFactor fresh;
   ASSERT_EQ(fresh.factorizeMatrix(updatedColumns.data(), n), SLinSolver::FACTOR_OK);
   const std::vector<double> b = randomVector(n, n, 9);
   const Solutions updated = solveAll(lu, n, b, randomVector(n, 2, 10));
   const Solutions reference = solveAll(fresh, n, b, randomVector(n, 2, 10));
   EXPECT_LT(relativeGap(updated.dense, reference.dense), 1e-10);
   EXPECT_LT(relativeGap(updated.transposedDense, reference.transposedDense), 1e-10);
   EXPECT_LT(residual(m, updated.dense, b), 1e-10);
}

/// Identity of dimension n with column 4 = e4 + 0.5 e0: row 0 keeps one U
/// entry, in column 4, which is pivoted last.
TestMatrix identityWithCoupling(int n)
{
   TestMatrix m = identityMatrix(n);
   m.columns[4].push_back({0, 0.5});
   return m;
}

struct FtCase
{
   std::string name;
   int n;
   std::vector<std::pair<int, double>> newColumn; // replaces column 0
   int addedVectors;                              // row etas added
   int etaEntries;                                // entries of the row eta
};

// With n = 4000, t = 0: 0.001 x 4000 = 4 exceeds row B's length, so the
// elimination runs on the heap; with n = 100 it scans the range.
TEST(ForrestTomlin, SpikesOnBothEliminationPaths)
{
   const std::vector<FtCase> cases = {
      {"own stage, no elimination", 4000, {{0, 2.0}}, 0, 0},
      {"spike without elimination (empty row eta)", 10000, {{0, 1.0}, {5000, 1.0}}, 0, 0},
      {"sparse path, one multiplier", 4000, {{0, 1.0}, {4, 1.0}}, 1, 1},
      {"dense path, one multiplier", 100, {{0, 1.0}, {4, 1.0}}, 1, 1},
      {"sparse path, no entry in row B", 4000, {{4, 3.0}}, 1, 1},
   };
   for(const FtCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      Replacements r(1, 0, 1);
      r.matrix = identityWithCoupling(c.n);
      ColumnSet columns(r.matrix);
      SLUFactor lu;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), c.n), SLinSolver::FACTOR_OK);
      const int before = lu.lVectorCount;
      exchange(lu, r, 0, c.newColumn, Feed::KeptOne);
      EXPECT_EQ(lu.lVectorCount - before, c.addedVectors);
      if(c.addedVectors == 1)
      {
         EXPECT_EQ(lu.lVectorStart[lu.lVectorCount] - lu.lVectorStart[before], c.etaEntries);
      }
      EXPECT_LT(r.gapToFresh(lu, 3), 1e-12);
      // The same exchange computed from the column alone.
      SLUFactor again;
      r.matrix = identityWithCoupling(c.n);
      ColumnSet columns2(r.matrix);
      ASSERT_EQ(again.factorizeMatrix(columns2.data(), c.n), SLinSolver::FACTOR_OK);
      exchange(again, r, 0, c.newColumn, Feed::Column);
      EXPECT_LT(r.gapToFresh(again, 4), 1e-12);
   }
}

struct SingularFtCase
{
   std::string name;
   int n;
   std::vector<std::pair<int, double>> newColumn;
   const char* message;
};

TEST(ForrestTomlin, SingularExchangesThrowAndLeaveTheSolverUsable)
{
   const std::vector<SingularFtCase> cases = {
      {"every entry at most epsilon_update", 100, {{0, 1e-17}, {7, -1e-17}}, "XFORE03 The loaded matrix is singular"},
      {"sparse path never reaches the last stage", 4000, {{5, 1.0}}, "XFORE01 The loaded matrix is singular"},
      {"dense path meets a zero diagonal", 100, {{5, 1.0}}, "XFORE02 The loaded matrix is singular"},
   };
   for(const SingularFtCase& c : cases)
   {
      for(Feed feed : {Feed::KeptOne, Feed::Column})
      {
         SCOPED_TRACE(c.name);
         const TestMatrix m = identityWithCoupling(c.n);
         ColumnSet columns(m);
         SLUFactor lu;
         ASSERT_EQ(lu.factorizeMatrix(columns.data(), c.n), SLinSolver::FACTOR_OK);
         const OwnedSparseVector<double> a = toSparse(c.newColumn);
         if(feed == Feed::KeptOne)
         {
            SemiSparseVector<double> x(c.n, 1e-16);
            lu.solveForUpdate(x, a);
         }
         std::string text;
         try
         {
            lu.replaceColumn(0, a);
         }
         catch(const TvnStatusException& e)
         {
            text = e.message();
         }
         EXPECT_EQ(text, c.message);
         EXPECT_EQ(lu.factorStatus(), SLinSolver::FACTOR_SINGULAR);
         EXPECT_EQ(lu.stability(), 0.0);
         for(int i = 0; i < c.n; ++i)
            ASSERT_EQ(lu.forestVector[i], 0.0) << "the kept vector is cleared in full";
         EXPECT_EQ(lu.forestVector.size(), 0);
         // Nothing is updated on a factorization that is not valid.
         EXPECT_EQ(lu.replaceColumn(0, a), SLinSolver::FACTOR_SINGULAR);
         // The basis refactorizes: the solver works as before.
         Replacements r(1, 0, 1);
         r.matrix = m;
         ASSERT_EQ(lu.factorizeMatrix(columns.data(), c.n), SLinSolver::FACTOR_OK);
         exchange(lu, r, 0, {{0, 1.0}, {4, 1.0}}, feed);
         EXPECT_LT(r.gapToFresh(lu, 8), 1e-12);
      }
   }
}

// An eta vector handed to a Forrest-Tomlin factorization must not end up in
// the row-eta store; the update is computed from the column instead.
TEST(ForrestTomlin, GivenEtaVectorIsNotStoredAsARowEta)
{
   Replacements r(60, 4, 12);
   ColumnSet columns(r.matrix);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), r.matrix.n), SLinSolver::FACTOR_OK);
   for(int k = 0; k < 10; ++k)
   {
      const int p = (7 * k + 3) % r.matrix.n;
      exchange(lu, r, p, r.nextColumn(p, 5), Feed::GivenEta);
      EXPECT_LT(r.gapToFresh(lu, 20 + k), 1e-10);
   }
   EXPECT_EQ(lu.CLUFactor::updateKind, SLUFactor::FOREST_TOMLIN_UPDATE);
}

class EtaUpdate : public ::testing::Test
{
protected:
   void SetUp() override
   {
      m = randomSparseMatrix(30, 3, 4);
      ColumnSet columns(m);
      lu.updateKind = SLUFactor::ETA_UPDATE;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
   }
   TestMatrix m;
   SLUFactor lu;
};

TEST_F(EtaUpdate, CountOneStoresTheSingleDiagonalEntry)
{
   std::vector<double> v(m.n, 0.0);
   v[3] = 4.0;
   int list[1] = {3};
   const int before = lu.lVectorCount;
   lu.etaUpdate(3, v.data(), list, 1);
   ASSERT_EQ(lu.lVectorCount, before + 1);
   const int start = lu.lVectorStart[before];
   EXPECT_EQ(lu.lVectorStart[before + 1] - start, 1);
   EXPECT_EQ(lu.lIndices[start], 3);
   EXPECT_DOUBLE_EQ(lu.lValues[start], 1.0 - 0.25);
   EXPECT_EQ(v[3], 0.0);
   EXPECT_EQ(lu.status, SLinSolver::FACTOR_OK);
}

TEST_F(EtaUpdate, OnlyEntriesBeforeThePivotInTheListRaiseTheMaximum)
{
   std::vector<double> v(m.n, 0.0);
   v[1] = 50.0;
   v[2] = 2.0;
   v[5] = 80.0;
   int list[3] = {1, 2, 5}; // walked from 5 backwards: 5 before p = 2, 1 after
   lu.factorMaxAbs = 1.0;
   lu.etaUpdateKeepVector(2, v.data(), list, 3);
   EXPECT_DOUBLE_EQ(lu.factorMaxAbs, 25.0) << "|50 / 2| counts, |80 / 2| does not";
   EXPECT_EQ(v[5], 80.0) << "the kept vector is not changed";
}

struct RefusedEta
{
   std::string name;
   double pivot;
   bool listHasPivot;
};

// A pivot that is zero, tiny, not finite or missing from the list gives
// FACTOR_SINGULAR and leaves the factorization as it was.
TEST_F(EtaUpdate, UnusablePivotIsRefused)
{
   const std::vector<RefusedEta> cases = {{"zero pivot", 0.0, true},
                                          {"pivot 1e-12", 1e-12, true},
                                          {"NaN pivot", std::numeric_limits<double>::quiet_NaN(), true},
                                          {"pivot not listed", 2.0, false}};
   for(const RefusedEta& c : cases)
   {
      SCOPED_TRACE(c.name);
      std::vector<double> v(m.n, 0.0);
      v[4] = c.pivot;
      v[9] = 1.0;
      std::vector<int> list = {9};
      if(c.listHasPivot)
         list.push_back(4);
      const int before = lu.lVectorCount;
      lu.etaUpdate(4, v.data(), list.data(), static_cast<int>(list.size()));
      EXPECT_EQ(lu.status, SLinSolver::FACTOR_SINGULAR);
      EXPECT_EQ(lu.lVectorCount, before);
      lu.status = SLinSolver::FACTOR_OK;
   }
}

// Through the solver: a column that makes the matrix singular (a copy of
// another column) gives FACTOR_SINGULAR, not an infinite multiplier.
TEST_F(EtaUpdate, SingularExchangeReportsSingular)
{
   for(Feed feed : {Feed::KeptOne, Feed::Column, Feed::GivenEta})
   {
      ColumnSet columns(m);
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
      const OwnedSparseVector<double> copyOfFive = toSparse(m.columns[5]);
      SemiSparseVector<double> x(m.n, 1e-16);
      SLinSolver::FactorStatus result;
      if(feed == Feed::KeptOne)
      {
         lu.solveForUpdate(x, copyOfFive);
         result = lu.replaceColumn(2, copyOfFive);
      }
      else if(feed == Feed::Column)
         result = lu.replaceColumn(2, copyOfFive);
      else
      {
         lu.solveSparse(x, copyOfFive);
         x.rebuildIndex();
         result = lu.replaceColumn(2, copyOfFive, &x);
      }
      EXPECT_EQ(result, SLinSolver::FACTOR_SINGULAR);
      for(int i = 0; i < m.n; ++i)
         ASSERT_EQ(lu.etaVector[i], 0.0);
      EXPECT_EQ(lu.stability(), 0.0);
   }
   // Refactorized, the solver works again.
   Replacements r(1, 0, 1);
   r.matrix = m;
   ColumnSet columns(m);
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
   r.dominantRow.resize(m.n);
   exchange(lu, r, 2, m.columns[2], Feed::KeptOne);
   EXPECT_LT(r.gapToFresh(lu, 2), 1e-12);
}

// After refactorizing the matrix that already holds the new column, a second
// update with the same column is an exchange of a column for itself: the
// result equals a fresh factorization.
TEST(Updates, RepeatingAnExchangeAfterRefactorizationIsHarmless)
{
   for(int kind : {0, 1})
   {
      Replacements r(50, 4, 30 + kind);
      ColumnSet columns(r.matrix);
      SLUFactor lu;
      lu.updateKind = kind;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), r.matrix.n), SLinSolver::FACTOR_OK);
      const auto column = r.nextColumn(7, 4);
      r.matrix.columns[7] = column;
      ColumnSet updated(r.matrix);
      ASSERT_EQ(lu.factorizeMatrix(updated.data(), r.matrix.n), SLinSolver::FACTOR_OK);
      EXPECT_EQ(lu.replaceColumn(7, toSparse(column)), SLinSolver::FACTOR_OK);
      EXPECT_LT(r.gapToFresh(lu, 5), 1e-12);
   }
}

} // namespace
