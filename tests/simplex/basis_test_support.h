#ifndef TARVEN_TESTS_SIMPLEX_BASIS_TEST_SUPPORT_H
#define TARVEN_TESTS_SIMPLEX_BASIS_TEST_SUPPORT_H

// Shared fixtures of the tests of the basis inside its solver (the basis is a
// base class of the solver, so these tests live with the solver's): small LPs
// built through the LP interface, a scripted linear solver whose stability,
// memory and failures the test sets, and a consistency check of basis, vectors
// and factorization against a dense basis matrix recomputed from the LP alone.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "basis/basis.h"
#include "foundation/messages.h"
#include "lu/slinsolver.h"
#include "simplex/solver.h"

namespace tarven
{
namespace testing_support
{

constexpr double INF = 1e100;

struct RowSpec
{
   double lhs;
   double rhs;
};

struct ColSpec
{
   double objective;
   double lower;
   double upper;
   std::vector<std::pair<int, double>> entries; // (row, value)
};

/// Appends the rows (empty) and then the columns with their entries.
inline void buildLP(TvnLPBase<double>& lp, const std::vector<RowSpec>& rows,
                    const std::vector<ColSpec>& cols)
{
   for(const RowSpec& r : rows)
   {
      LPRowRecord<double> row;
      row.setLeftSide(r.lhs);
      row.setRightSide(r.rhs);
      lp.appendRow(row);
   }
   for(const ColSpec& c : cols)
   {
      OwnedSparseVector<double> vec(static_cast<int>(c.entries.size()) + 1);
      for(const auto& e : c.entries)
         vec.append(e.first, e.second);
      lp.appendColumn(LPColRecord<double>(c.objective, c.lower, vec, c.upper));
   }
}

/// 3 rows, 4 columns, every column with entries in two or three rows.
inline void buildSmallLP(TvnLPBase<double>& lp)
{
   buildLP(lp, {{1.0, 1.0}, {-INF, 8.0}, {2.0, INF}},
           {{1.0, 0.0, 10.0, {{0, 2.0}, {1, 1.0}}},
            {-1.0, 0.0, INF, {{0, 1.0}, {2, 3.0}}},
            {0.0, -INF, INF, {{1, 4.0}, {2, 1.0}}},
            {2.0, -5.0, 3.0, {{0, 1.0}, {1, -1.0}, {2, 2.0}}}});
}

/// m rows, n columns, each column with 1 to 4 random entries; row ranges and
/// column bounds mixed. A fixed seed keeps it reproducible.
inline void buildRandomLP(TvnLPBase<double>& lp, int m, int n, unsigned seed)
{
   std::mt19937 gen(seed);
   std::uniform_real_distribution<double> value(-5.0, 5.0);
   std::uniform_int_distribution<int> row(0, m - 1);
   std::uniform_int_distribution<int> count(1, 4);
   std::vector<RowSpec> rows;
   for(int i = 0; i < m; ++i)
   {
      switch(i % 4)
      {
      case 0:
         rows.push_back({-INF, 10.0});
         break;
      case 1:
         rows.push_back({1.0, INF});
         break;
      case 2:
         rows.push_back({-2.0, 3.0});
         break;
      default:
         rows.push_back({4.0, 4.0});
         break;
      }
   }
   std::vector<ColSpec> cols;
   for(int j = 0; j < n; ++j)
   {
      ColSpec c{value(gen), 0.0, (j % 3 == 0) ? INF : 7.0, {}};
      std::set<int> used;
      const int k = count(gen);
      for(int t = 0; t < k; ++t)
      {
         const int i = row(gen);
         if(used.insert(i).second)
            c.entries.push_back({i, value(gen)});
      }
      cols.push_back(c);
   }
   buildLP(lp, rows, cols);
}

/// A linear solver whose answers the test scripts: the status and stability
/// after each factorization, the memory it reports, and failures of
/// replaceColumn. It counts what the basis asks of it.
class ScriptedSolver : public SLinSolver
{
public:
   FactorStatus statusAfterFactorization = FACTOR_OK;
   FactorStatus statusAfterUpdate = FACTOR_OK;
   double stabilityValue = 1.0;
   double stabilityAfterUpdate = 1.0;
   int memoryValue = 0;
   int replaceFailures = 0; ///< the next replaceColumn calls that throw
   FactorStatus status = FACTOR_CLEARED;
   int dim = 0;
   int factorizations = 0;
   int replaces = 0;
   int resets = 0;
   int solves = 0;

   const char* solverName() const override
   {
      return "scripted";
   }
   FactorStatus factorStatus() const override
   {
      return status;
   }
   void resetFactorization() override
   {
      ++resets;
      status = FACTOR_CLEARED;
      dim = 0;
   }
   int memory() const override
   {
      return memoryValue;
   }
   int dimension() const override
   {
      return dim;
   }
   FactorStatus factorizeMatrix(const SparseVector<double>* const* matrix, int n) override
   {
      for(int p = 0; p < n; ++p)
         EXPECT_NE(matrix[p], nullptr) << "position " << p << " has no vector";
      ++factorizations;
      dim = n;
      status = statusAfterFactorization;
      currentStability = stabilityValue;
      return status;
   }
   double stability() const override
   {
      return status == FACTOR_OK ? currentStability : 0.0;
   }
   std::string statisticsText() const override
   {
      return "";
   }
   FactorStatus replaceColumn(int, const SparseVector<double>&,
                              const SemiSparseVector<double>*) override
   {
      ++replaces;
      if(replaceFailures > 0)
      {
         --replaceFailures;
         throw TvnStatusException("scripted update failure");
      }
      status = statusAfterUpdate;
      currentStability = stabilityAfterUpdate;
      return status;
   }
   bool checkConsistency() const override
   {
      return true;
   }
   int factorizationCount() const override
   {
      return factorizations;
   }
   void solveSparse(SemiSparseVector<double>&, const SparseVector<double>&) override
   {
      ++solves;
   }
   void solveDense(DenseVectorView<double>&, const DenseVectorView<double>&) override
   {
      ++solves;
   }
   void solveForUpdate(SemiSparseVector<double>&, const SparseVector<double>&) override
   {
      ++solves;
   }
   void solveTwoForUpdate(SemiSparseVector<double>&, DenseVectorView<double>&,
                          const SparseVector<double>&, SemiSparseVector<double>&, bool) override
   {
      ++solves;
   }
   void solveThreeForUpdate(SemiSparseVector<double>&, DenseVectorView<double>&,
                            DenseVectorView<double>&, const SparseVector<double>&,
                            SemiSparseVector<double>&, SemiSparseVector<double>&, bool) override
   {
      ++solves;
   }
   void solveTransposedThree(SemiSparseVector<double>&, DenseVectorView<double>&,
                             DenseVectorView<double>&, const SparseVector<double>&,
                             SemiSparseVector<double>&, SemiSparseVector<double>&) override
   {
      ++solves;
   }
   void solveTransposedTwo(SemiSparseVector<double>&, DenseVectorView<double>&,
                           const SparseVector<double>&, SemiSparseVector<double>&) override
   {
      ++solves;
   }
   void solveTransposedSparse(SemiSparseVector<double>&, const SparseVector<double>&) override
   {
      ++solves;
   }
   void solveTransposedDense(DenseVectorView<double>&, const DenseVectorView<double>&) override
   {
      ++solves;
   }
   SLinSolver* duplicate() const override
   {
      return new ScriptedSolver(*this);
   }

private:
   double currentStability = 0.0;
};

/// Routes the error level of the message stream into a string for one scope.
class CapturedErrors
{
public:
   CapturedErrors() : saved(messageStream.streams[LEVEL_ERROR])
   {
      messageStream.routeLevel(LEVEL_ERROR, text);
   }
   ~CapturedErrors()
   {
      messageStream.routeLevel(LEVEL_ERROR, *saved);
   }
   std::string str() const
   {
      return text.str();
   }

private:
   std::ostream* saved;
   std::ostringstream text;
};

/// Number of the row or column that the identifier names, and whether it is a row.
inline std::pair<bool, int> numberOf(const TvnSolver& s, const VectorId& id)
{
   if(id.info < 0)
      return {true, s.rowNumber(RowId(id))};
   return {false, s.columnNumber(ColId(id))};
}

/// Column p of the basis matrix, dense, from the LP alone: the LP vector of an
/// identifier of the representation's own kind, else the unit vector of its number.
inline std::vector<double> denseBasisColumn(const TvnSolver& s, const VectorId& id)
{
   const int dim = s.covectorCount();
   std::vector<double> column(dim, 0.0);
   const auto which = numberOf(s, id);
   const bool ownKind = which.first == (s.representation == TvnSolver::ROW);
   if(ownKind)
   {
      const SparseVector<double>& v = which.first ? s.rowVector(which.second)
                                                  : s.columnVector(which.second);
      for(int k = 0; k < v.size(); ++k)
         column[v.index(k)] += v.value(k);
   }
   else
      column[which.second] = 1.0;
   return column;
}

/// Checks the basis of `s` against its LP: descriptor dimensions, the set of
/// identifiers at the positions (exactly the rows and columns in the basis
/// matrix, each once), the loaded vectors and nzCount, and, after a
/// factorization, B (B^-1 b) = b for random b with B recomputed densely from
/// the LP.
inline void expectConsistent(TvnSolver& s, unsigned seed = 7)
{
   const int rows = s.rowCount();
   const int cols = s.columnCount();
   const int dim = s.covectorCount();
   const int rep = s.representation;
   ASSERT_EQ(s.descriptor.rowStatuses.size(), rows);
   ASSERT_EQ(s.descriptor.colStatuses.size(), cols);
   ASSERT_EQ(s.basisIds.size(), dim);
   ASSERT_EQ(s.basisVectors.size(), dim);
   ASSERT_GE(s.slackUnitVectors.size(), rows > cols ? rows : cols);

   s.TvnBasis::factorizeBasis();
   ASSERT_TRUE(s.vectorsLoaded);
   ASSERT_TRUE(s.isFactorized);

   std::set<std::pair<bool, int>> expected;
   for(int i = 0; i < rows; ++i)
      if(s.descriptor.rowStatuses[i] * rep > 0)
         expected.insert({true, i});
   for(int j = 0; j < cols; ++j)
      if(s.descriptor.colStatuses[j] * rep > 0)
         expected.insert({false, j});
   ASSERT_EQ(static_cast<int>(expected.size()), dim);

   std::set<std::pair<bool, int>> found;
   int nonzeros = 0;
   for(int p = 0; p < dim; ++p)
   {
      const VectorId& id = s.basisIds[p];
      ASSERT_TRUE(id.isValid()) << "position " << p;
      const auto which = numberOf(s, id);
      ASSERT_GE(which.second, 0) << "position " << p << " names a removed row or column";
      EXPECT_TRUE(found.insert(which).second) << "position " << p << " repeats an identifier";
      ASSERT_EQ(s.basisVectors[p], &s.vectorOf(id)) << "position " << p << " has a stale vector";
      nonzeros += s.basisVectors[p]->size();
   }
   EXPECT_EQ(found, expected);
   EXPECT_EQ(s.nzCount, nonzeros);

   std::vector<std::vector<double>> B;
   for(int p = 0; p < dim; ++p)
      B.push_back(denseBasisColumn(s, s.basisIds[p]));

   std::mt19937 gen(seed);
   std::uniform_real_distribution<double> value(-1.0, 1.0);
   for(int trial = 0; trial < 3; ++trial)
   {
      DenseVector<double> b(dim);
      DenseVector<double> x(dim);
      for(int i = 0; i < dim; ++i)
         b[i] = value(gen);
      s.linearSolver->solveDense(x, b);
      double scale = 1.0;
      for(int p = 0; p < dim; ++p)
         scale = std::fmax(scale, std::fabs(x[p]));
      for(int i = 0; i < dim; ++i)
      {
         double sum = 0.0;
         for(int p = 0; p < dim; ++p)
            sum += B[p][i] * x[p];
         EXPECT_NEAR(sum, b[i], 1e-10 * scale) << "row " << i << " of B (B^-1 b)";
      }
   }
}

} // namespace testing_support
} // namespace tarven

#endif
