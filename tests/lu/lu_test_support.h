#ifndef TARVEN_TESTS_LU_TEST_SUPPORT_H
#define TARVEN_TESTS_LU_TEST_SUPPORT_H

// Matrices, generators and an independent dense reference for the LU tests.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/sparse_vector.h"
#include "lu/slufactor.h"

namespace lutest
{

using tarven::OwnedSparseVector;
using tarven::SparseVector;

/// A square matrix by columns: column j lists (row, value).
struct TestMatrix
{
   std::string name;
   int n = 0;
   std::vector<std::vector<std::pair<int, double>>> columns;

   explicit TestMatrix(int dim = 0, std::string label = "") : name(std::move(label)), n(dim), columns(dim) {}

   void add(int row, int column, double value)
   {
      columns[column].push_back({row, value});
   }

   long long nonzeros() const
   {
      long long count = 0;
      for(const auto& column : columns)
         count += static_cast<long long>(column.size());
      return count;
   }

   /// Dense copy, row-major.
   std::vector<double> dense() const
   {
      std::vector<double> a(static_cast<size_t>(n) * n, 0.0);
      for(int j = 0; j < n; ++j)
         for(const auto& e : columns[j])
            a[static_cast<size_t>(e.first) * n + j] += e.second;
      return a;
   }
};

/// The columns of a TestMatrix as sparse vectors, with the pointer array the
/// linear solver takes.
class ColumnSet
{
public:
   explicit ColumnSet(const TestMatrix& m)
   {
      columns.reserve(m.columns.size());
      for(const auto& column : m.columns)
      {
         OwnedSparseVector<double> v(static_cast<int>(column.size()) + 1);
         for(const auto& e : column)
            v.append(e.first, e.second);
         columns.push_back(std::move(v));
      }
      for(auto& v : columns)
         pointers.push_back(&v);
   }

   const SparseVector<double>* const* data() const
   {
      return pointers.data();
   }

   std::vector<OwnedSparseVector<double>> columns;
   std::vector<const SparseVector<double>*> pointers;
};

/// y = B x (x by columns, y by rows).
inline std::vector<double> multiply(const TestMatrix& m, const std::vector<double>& x)
{
   std::vector<double> y(m.n, 0.0);
   for(int j = 0; j < m.n; ++j)
      for(const auto& e : m.columns[j])
         y[e.first] += e.second * x[j];
   return y;
}

/// y = B^T x (x by rows, y by columns).
inline std::vector<double> multiplyTransposed(const TestMatrix& m, const std::vector<double>& x)
{
   std::vector<double> y(m.n, 0.0);
   for(int j = 0; j < m.n; ++j)
      for(const auto& e : m.columns[j])
         y[j] += e.second * x[e.first];
   return y;
}

inline double normInf(const std::vector<double>& v)
{
   double best = 0.0;
   for(double a : v)
      best = std::max(best, std::fabs(a));
   return best;
}

/// ||B||_inf (largest row sum).
inline double matrixNormInf(const TestMatrix& m)
{
   std::vector<double> rows(m.n, 0.0);
   for(int j = 0; j < m.n; ++j)
      for(const auto& e : m.columns[j])
         rows[e.first] += std::fabs(e.second);
   return normInf(rows);
}

/// ||B x - b|| / (||B|| ||x|| + ||b||), infinity norms; 0 for an empty system.
inline double residual(const TestMatrix& m, const std::vector<double>& x, const std::vector<double>& b)
{
   const std::vector<double> bx = multiply(m, x);
   double worst = 0.0;
   for(int i = 0; i < m.n; ++i)
      worst = std::max(worst, std::fabs(bx[i] - b[i]));
   const double scale = matrixNormInf(m) * normInf(x) + normInf(b);
   return scale > 0.0 ? worst / scale : worst;
}

/// ||x^T B - b^T|| / (||B|| ||x|| + ||b||).
inline double residualTransposed(const TestMatrix& m, const std::vector<double>& x,
                                 const std::vector<double>& b)
{
   const std::vector<double> xb = multiplyTransposed(m, x);
   double worst = 0.0;
   for(int i = 0; i < m.n; ++i)
      worst = std::max(worst, std::fabs(xb[i] - b[i]));
   const double scale = matrixNormInf(m) * normInf(x) + normInf(b);
   return scale > 0.0 ? worst / scale : worst;
}

/// Solves B x = b densely with partial pivoting: the independent reference.
inline std::vector<double> denseSolve(const TestMatrix& m, std::vector<double> b, bool transposed = false)
{
   const int n = m.n;
   std::vector<double> a = m.dense();
   if(transposed)
   {
      for(int i = 0; i < n; ++i)
         for(int j = i + 1; j < n; ++j)
            std::swap(a[static_cast<size_t>(i) * n + j], a[static_cast<size_t>(j) * n + i]);
   }
   for(int k = 0; k < n; ++k)
   {
      int p = k;
      for(int i = k + 1; i < n; ++i)
         if(std::fabs(a[static_cast<size_t>(i) * n + k]) > std::fabs(a[static_cast<size_t>(p) * n + k]))
            p = i;
      if(p != k)
      {
         for(int j = 0; j < n; ++j)
            std::swap(a[static_cast<size_t>(k) * n + j], a[static_cast<size_t>(p) * n + j]);
         std::swap(b[k], b[p]);
      }
      const double pivot = a[static_cast<size_t>(k) * n + k];
      for(int i = k + 1; i < n; ++i)
      {
         const double f = a[static_cast<size_t>(i) * n + k] / pivot;
         if(f == 0.0)
            continue;
         for(int j = k; j < n; ++j)
            a[static_cast<size_t>(i) * n + j] -= f * a[static_cast<size_t>(k) * n + j];
         b[i] -= f * b[k];
      }
   }
   std::vector<double> x(n, 0.0);
   for(int k = n - 1; k >= 0; --k)
   {
      double s = b[k];
      for(int j = k + 1; j < n; ++j)
         s -= a[static_cast<size_t>(k) * n + j] * x[j];
      x[k] = s / a[static_cast<size_t>(k) * n + k];
   }
   return x;
}

// ------------------------------------------------------------------ generators

inline TestMatrix identityMatrix(int n)
{
   TestMatrix m(n, "identity " + std::to_string(n));
   for(int j = 0; j < n; ++j)
      m.add(j, j, 1.0);
   return m;
}

/// Column j holds 2 + j/n at row perm[j] (a scaled permutation).
inline TestMatrix permutationMatrix(int n, unsigned seed)
{
   std::vector<int> perm(n);
   for(int i = 0; i < n; ++i)
      perm[i] = i;
   std::mt19937 rng(seed);
   std::shuffle(perm.begin(), perm.end(), rng);
   TestMatrix m(n, "permutation " + std::to_string(n));
   for(int j = 0; j < n; ++j)
      m.add(perm[j], j, 2.0 + static_cast<double>(j) / n);
   return m;
}

/// Lower (or upper) triangular with a dominant diagonal and `band` entries
/// below (above) it per column.
inline TestMatrix triangularMatrix(int n, bool lower, int band)
{
   TestMatrix m(n, std::string(lower ? "lower" : "upper") + " triangular " + std::to_string(n));
   for(int j = 0; j < n; ++j)
   {
      m.add(j, j, 4.0 + (j % 3));
      for(int k = 1; k <= band; ++k)
      {
         const int i = lower ? j + k : j - k;
         if(i >= 0 && i < n)
            m.add(i, j, 1.0 / (k + 1.0) * ((i + j) % 2 ? 1.0 : -1.0));
      }
   }
   return m;
}

/// Arrow: full first row and column, dominant diagonal.
inline TestMatrix arrowMatrix(int n)
{
   TestMatrix m(n, "arrow " + std::to_string(n));
   for(int j = 0; j < n; ++j)
   {
      m.add(j, j, j == 0 ? 2.0 * n : 3.0);
      if(j > 0)
      {
         m.add(0, j, 1.0);
         m.add(j, 0, 1.0 + 0.5 * (j % 2));
      }
   }
   return m;
}

/// Block lower triangular: dense diagonal blocks (dominant), coupling
/// entries below the blocks.
inline TestMatrix blockTriangularMatrix(int blocks, int size)
{
   const int n = blocks * size;
   TestMatrix m(n, "block triangular " + std::to_string(n));
   for(int b = 0; b < blocks; ++b)
   {
      for(int j = b * size; j < (b + 1) * size; ++j)
      {
         for(int i = b * size; i < (b + 1) * size; ++i)
            m.add(i, j, i == j ? 3.0 * size : 1.0 + 0.1 * ((i * 7 + j) % 5));
         if(b + 1 < blocks)
            m.add((b + 1) * size + (j % size), j, -1.5);
      }
   }
   return m;
}

/// Well-conditioned random sparse matrix: column j has a dominant entry at
/// row rowOf[j] (a random permutation) and up to `extra` random entries whose
/// absolute sum is at most half of it, so that B^T is strictly diagonally
/// dominant after the permutation.
inline TestMatrix randomSparseMatrix(int n, int extra, unsigned seed, double slackShare = 0.0)
{
   std::mt19937 rng(seed);
   std::vector<int> rowOf(n);
   for(int i = 0; i < n; ++i)
      rowOf[i] = i;
   std::shuffle(rowOf.begin(), rowOf.end(), rng);
   std::uniform_real_distribution<double> unit(0.0, 1.0);
   std::uniform_int_distribution<int> anyRow(0, n > 0 ? n - 1 : 0);
   TestMatrix m(n, "random sparse " + std::to_string(n) + " seed " + std::to_string(seed));
   for(int j = 0; j < n; ++j)
   {
      const double diagonal = (unit(rng) < 0.5 ? -1.0 : 1.0) * (1.0 + unit(rng));
      m.add(rowOf[j], j, diagonal);
      if(unit(rng) < slackShare)
         continue;
      std::vector<int> used{rowOf[j]};
      const int count = n > 1 ? std::uniform_int_distribution<int>(1, extra)(rng) : 0;
      for(int k = 0; k < count; ++k)
      {
         const int i = anyRow(rng);
         if(std::find(used.begin(), used.end(), i) != used.end())
            continue;
         used.push_back(i);
         m.add(i, j, (unit(rng) - 0.5) * std::fabs(diagonal) / count);
      }
   }
   return m;
}

/// A new column for position j of a matrix from randomSparseMatrix that keeps
/// its dominance: the dominant entry at row `row`, random entries elsewhere.
inline std::vector<std::pair<int, double>> dominantColumn(int n, int row, int extra, std::mt19937& rng)
{
   std::uniform_real_distribution<double> unit(0.0, 1.0);
   std::uniform_int_distribution<int> anyRow(0, n - 1);
   std::vector<std::pair<int, double>> column;
   const double diagonal = (unit(rng) < 0.5 ? -1.0 : 1.0) * (1.0 + unit(rng));
   column.push_back({row, diagonal});
   const int count = std::uniform_int_distribution<int>(0, extra)(rng);
   for(int k = 0; k < count; ++k)
   {
      const int i = anyRow(rng);
      bool seen = false;
      for(const auto& e : column)
         seen = seen || e.first == i;
      if(seen)
         continue;
      column.push_back({i, (unit(rng) - 0.5) * std::fabs(diagonal) / std::max(count, 1)});
   }
   return column;
}

inline OwnedSparseVector<double> toSparse(const std::vector<std::pair<int, double>>& column)
{
   OwnedSparseVector<double> v(static_cast<int>(column.size()) + 1);
   for(const auto& e : column)
      v.append(e.first, e.second);
   return v;
}

/// A random right-hand side with `count` nonzeros (count >= n: dense).
inline std::vector<double> randomVector(int n, int count, unsigned seed)
{
   std::mt19937 rng(seed);
   std::uniform_real_distribution<double> unit(-1.0, 1.0);
   std::vector<double> b(n, 0.0);
   if(count >= n)
   {
      for(int i = 0; i < n; ++i)
         b[i] = unit(rng);
      return b;
   }
   std::uniform_int_distribution<int> anyIndex(0, n - 1);
   for(int k = 0; k < count; ++k)
      b[anyIndex(rng)] = unit(rng) + (unit(rng) < 0 ? -1.5 : 1.5);
   return b;
}

inline OwnedSparseVector<double> sparseOf(const std::vector<double>& b)
{
   OwnedSparseVector<double> v(static_cast<int>(b.size()) + 1);
   for(int i = 0; i < static_cast<int>(b.size()); ++i)
      if(b[i] != 0.0)
         v.append(i, b[i]);
   return v;
}

} // namespace lutest

#endif
