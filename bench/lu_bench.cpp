// Benchmarks of the LU linear solver on generated basis-like matrices:
// factorization, each solve kind and both update kinds, for n = 1,000,
// 10,000 and 100,000 with fixed seeds. Counters: fill = (factor nonzeros +
// L entries) / matrix nonzeros; nnz = nonzeros of the result of a solve.
//
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
// for medians. The hyper-sparse solves (Hyper*) must cost about the same at
// n = 100,000 as at n = 10,000: their work follows the nonzeros they touch.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "foundation/sparse_vector.h"
#include "lu/slufactor.h"

using namespace tarven;

namespace
{

using Column = std::vector<std::pair<int, double>>;

enum Shape
{
   SLACK_HEAVY = 0,      // 80 % unit (slack) columns, the rest 1-4 off-diagonals
   BLOCK_TRIANGULAR = 1, // dense 4 x 4 diagonal blocks, coupling to the next block
   RANDOM_SPARSE = 2     // every column: dominant entry plus 1-3 random ones within a
                         // window of 60 rows of a random row order (fully random rows
                         // would make any LU fill in quadratically)
};

const char* shapeName(int shape)
{
   return shape == SLACK_HEAVY ? "slack-heavy" : shape == BLOCK_TRIANGULAR ? "block-triangular" : "random";
}

/// A basis-like matrix whose column j has a dominant entry at row rowOf[j],
/// so that every generated matrix is regular and well-conditioned.
struct Problem
{
   int n = 0;
   std::vector<Column> columns;
   std::vector<int> rowOf;
   std::vector<OwnedSparseVector<double>> vectors;
   std::vector<const SparseVector<double>*> pointers;
   long long nonzeros = 0;

   void finish()
   {
      vectors.clear();
      pointers.clear();
      nonzeros = 0;
      vectors.reserve(columns.size());
      for(const Column& c : columns)
      {
         OwnedSparseVector<double> v(static_cast<int>(c.size()) + 1);
         for(const auto& e : c)
            v.append(e.first, e.second);
         nonzeros += static_cast<long long>(c.size());
         vectors.push_back(std::move(v));
      }
      for(auto& v : vectors)
         pointers.push_back(&v);
   }
};

Column dominantColumn(int n, int row, int extra, std::mt19937& rng, int near = -1)
{
   std::uniform_real_distribution<double> unit(0.0, 1.0);
   Column c;
   const double d = (unit(rng) < 0.5 ? -1.0 : 1.0) * (1.0 + unit(rng));
   c.push_back({row, d});
   for(int k = 0; k < extra; ++k)
   {
      // Off-diagonal rows near `near` keep the reach of a column local, as in
      // bases of staircase LPs; random rows otherwise.
      const int i = near >= 0 ? (near + 1 + static_cast<int>(unit(rng) * 50)) % n
                              : static_cast<int>(unit(rng) * n);
      bool seen = false;
      for(const auto& e : c)
         seen = seen || e.first == i;
      if(!seen)
         c.push_back({i, (unit(rng) - 0.5) * std::fabs(d) / std::max(extra, 1)});
   }
   return c;
}

std::unique_ptr<Problem> makeProblem(int shape, int n)
{
   auto p = std::make_unique<Problem>();
   p->n = n;
   p->columns.resize(n);
   p->rowOf.resize(n);
   std::mt19937 rng(1234 + n + 17 * shape);
   std::uniform_real_distribution<double> unit(0.0, 1.0);
   std::vector<int> perm(n);
   for(int i = 0; i < n; ++i)
      perm[i] = i;
   if(shape != BLOCK_TRIANGULAR)
      std::shuffle(perm.begin(), perm.end(), rng);
   for(int j = 0; j < n; ++j)
   {
      const int row = perm[j];
      p->rowOf[j] = row;
      if(shape == SLACK_HEAVY)
      {
         if(unit(rng) < 0.8)
            p->columns[j] = {{row, 1.0}};
         else
            p->columns[j] = dominantColumn(n, row, 1 + static_cast<int>(unit(rng) * 4), rng, row);
      }
      else if(shape == RANDOM_SPARSE)
      {
         Column c = {{row, (unit(rng) < 0.5 ? -1.0 : 1.0) * (1.0 + unit(rng))}};
         const int extra = 1 + static_cast<int>(unit(rng) * 3);
         for(int k = 0; k < extra; ++k)
         {
            const int offset = static_cast<int>(unit(rng) * 61) - 30;
            const int i = perm[((j + offset) % n + n) % n];
            bool seen = false;
            for(const auto& e : c)
               seen = seen || e.first == i;
            if(!seen)
               c.push_back({i, (unit(rng) - 0.5) * std::fabs(c[0].second) / extra});
         }
         p->columns[j] = c;
      }
      else
      {
         const int block = j / 4;
         Column c;
         for(int i = 4 * block; i < std::min(n, 4 * block + 4); ++i)
            c.push_back({i, i == j ? 8.0 : 1.0 + 0.1 * ((i + j) % 3)});
         if(4 * block + 4 + (j % 4) < n)
            c.push_back({4 * block + 4 + (j % 4), -1.5});
         p->columns[j] = c;
      }
   }
   p->finish();
   return p;
}

Problem& problem(int shape, int n)
{
   static std::map<std::pair<int, int>, std::unique_ptr<Problem>> cache;
   auto& slot = cache[{shape, n}];
   if(!slot)
      slot = makeProblem(shape, n);
   return *slot;
}

double fillOf(const SLUFactor& lu, const Problem& p)
{
   return static_cast<double>(lu.memory()) / static_cast<double>(p.nonzeros);
}

void factorize(benchmark::State& state)
{
   const int shape = static_cast<int>(state.range(0));
   const int n = static_cast<int>(state.range(1));
   Problem& p = problem(shape, n);
   SLUFactor lu;
   for(auto _ : state)
   {
      if(lu.factorizeMatrix(p.pointers.data(), n) != SLinSolver::FACTOR_OK)
         state.SkipWithError("singular");
   }
   state.counters["fill"] = fillOf(lu, p);
   state.SetLabel(shapeName(shape));
}

/// A right-hand side b = B x for an x with `count` random nonzeros: the
/// solution of B y = b is that x, so the result has `count` nonzeros.
OwnedSparseVector<double> rhsWithSolutionOf(const Problem& p, int count, unsigned seed)
{
   std::mt19937 rng(seed);
   std::vector<double> b(p.n, 0.0);
   for(int k = 0; k < count; ++k)
   {
      const int j = static_cast<int>(rng() % static_cast<unsigned>(p.n));
      const double v = 1.0 + (rng() % 7);
      for(const auto& e : p.columns[j])
         b[e.first] += v * e.second;
   }
   OwnedSparseVector<double> out(p.n + 1);
   for(int i = 0; i < p.n; ++i)
      if(b[i] != 0.0)
         out.append(i, b[i]);
   return out;
}

void solveDenseRhs(benchmark::State& state)
{
   const int shape = static_cast<int>(state.range(0));
   const int n = static_cast<int>(state.range(1));
   Problem& p = problem(shape, n);
   SLUFactor lu;
   lu.factorizeMatrix(p.pointers.data(), n);
   DenseVector<double> x(n), b(n);
   for(int i = 0; i < n; ++i)
      b[i] = 1.0 + (i % 5);
   for(auto _ : state)
   {
      lu.solveDense(x, b);
      benchmark::DoNotOptimize(x.data());
   }
   state.SetLabel(shapeName(shape));
}

void solveTransposedDenseRhs(benchmark::State& state)
{
   const int shape = static_cast<int>(state.range(0));
   const int n = static_cast<int>(state.range(1));
   Problem& p = problem(shape, n);
   SLUFactor lu;
   lu.factorizeMatrix(p.pointers.data(), n);
   DenseVector<double> x(n), b(n);
   for(int i = 0; i < n; ++i)
      b[i] = 1.0 + (i % 5);
   for(auto _ : state)
   {
      lu.solveTransposedDense(x, b);
      benchmark::DoNotOptimize(x.data());
   }
   state.SetLabel(shapeName(shape));
}

/// Hyper-sparse right solve: b = B x for an x with about 100 nonzeros.
void hyperSolveForUpdate(benchmark::State& state)
{
   const int shape = static_cast<int>(state.range(0));
   const int n = static_cast<int>(state.range(1));
   Problem& p = problem(shape, n);
   SLUFactor lu;
   lu.factorizeMatrix(p.pointers.data(), n);
   const OwnedSparseVector<double> b = rhsWithSolutionOf(p, 100, 7);
   SemiSparseVector<double> x(n, 1e-16);
   for(auto _ : state)
   {
      lu.solveForUpdate(x, b);
      benchmark::DoNotOptimize(x.data());
   }
   state.counters["nnz"] = x.size();
   state.SetLabel(shapeName(shape));
}

/// Hyper-sparse transposed solve: b = B^T y for a y with 100 nonzero rows.
void hyperSolveTransposed(benchmark::State& state)
{
   const int shape = static_cast<int>(state.range(0));
   const int n = static_cast<int>(state.range(1));
   Problem& p = problem(shape, n);
   SLUFactor lu;
   lu.factorizeMatrix(p.pointers.data(), n);
   std::mt19937 rng(11);
   std::vector<double> y(n, 0.0);
   for(int k = 0; k < 100; ++k)
      y[rng() % static_cast<unsigned>(n)] = 1.0 + (rng() % 5);
   OwnedSparseVector<double> b(n + 1);
   for(int j = 0; j < n; ++j)
   {
      double s = 0.0;
      for(const auto& e : p.columns[j])
         s += y[e.first] * e.second;
      if(s != 0.0)
         b.append(j, s);
   }
   SemiSparseVector<double> x(n, 1e-16);
   for(auto _ : state)
   {
      lu.solveTransposedSparse(x, b);
      benchmark::DoNotOptimize(x.data());
   }
   state.counters["nnz"] = x.isIndexValid() ? x.size() : -1;
   state.SetLabel(shapeName(shape));
}

/// A column for position j that keeps the shape's locality and the
/// dominance of the matrix: off-diagonal rows near the dominant one in the
/// matrix's own row order.
Column replacementColumn(const Problem& p, int shape, int j, std::mt19937& rng)
{
   std::uniform_real_distribution<double> unit(0.0, 1.0);
   const double d = (unit(rng) < 0.5 ? -1.0 : 1.0) * (1.0 + unit(rng));
   Column c = {{p.rowOf[j], d}};
   const int extra = 1 + static_cast<int>(unit(rng) * 3);
   for(int k = 0; k < extra; ++k)
   {
      int i;
      if(shape == RANDOM_SPARSE)
         i = p.rowOf[((j + static_cast<int>(unit(rng) * 61) - 30) % p.n + p.n) % p.n];
      else
         i = (p.rowOf[j] + 1 + static_cast<int>(unit(rng) * 50)) % p.n;
      bool seen = false;
      for(const auto& e : c)
         seen = seen || e.first == i;
      if(!seen)
         c.push_back({i, (unit(rng) - 0.5) * std::fabs(d) / extra});
   }
   return c;
}

/// Exchanges in cycles of 100, as a basis makes them between two
/// factorizations: each cycle factorizes the original matrix (timed too),
/// then replaces 100 random columns, each by a for-update solve of the
/// entering column and the update.
void exchange(benchmark::State& state, int kind)
{
   const int shape = static_cast<int>(state.range(0));
   const int n = static_cast<int>(state.range(1));
   const Problem& original = problem(shape, n);
   std::vector<OwnedSparseVector<double>> columns;
   for(const auto& v : original.vectors)
      columns.push_back(v);
   std::vector<const SparseVector<double>*> pointers;
   for(auto& v : columns)
      pointers.push_back(&v);
   SLUFactor lu;
   lu.updateKind = kind;
   std::mt19937 rng(99);
   SemiSparseVector<double> x(n, 1e-16);
   int since = 100;
   long long nonzeros = original.nonzeros;
   double fill = 0.0;
   for(auto _ : state)
   {
      if(since == 100)
      {
         for(int j = 0; j < n; ++j)
            if(pointers[j] != &original.vectors[j])
            {
               columns[j] = original.vectors[j];
               pointers[j] = &columns[j];
            }
         nonzeros = original.nonzeros;
         lu.factorizeMatrix(pointers.data(), n);
         since = 0;
      }
      const int j = static_cast<int>(rng() % static_cast<unsigned>(n));
      const Column c = replacementColumn(original, shape, j, rng);
      OwnedSparseVector<double> a(static_cast<int>(c.size()) + 1);
      for(const auto& e : c)
         a.append(e.first, e.second);
      lu.solveForUpdate(x, a);
      if(lu.replaceColumn(j, a) != SLinSolver::FACTOR_OK)
         state.SkipWithError("update failed");
      nonzeros += a.size() - columns[j].size();
      columns[j] = a;
      ++since;
      fill = static_cast<double>(lu.memory()) / static_cast<double>(nonzeros);
   }
   state.counters["fill"] = fill;
   state.SetLabel(shapeName(shape));
}

void forestTomlinExchange(benchmark::State& state)
{
   exchange(state, SLUFactor::FOREST_TOMLIN_UPDATE);
}

void etaExchange(benchmark::State& state)
{
   exchange(state, SLUFactor::ETA_UPDATE);
}

void sizes(benchmark::internal::Benchmark* b)
{
   for(int shape : {SLACK_HEAVY, BLOCK_TRIANGULAR, RANDOM_SPARSE})
      for(int n : {1000, 10000, 100000})
         b->Args({shape, n});
   b->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(factorize)->Apply(sizes);
BENCHMARK(solveDenseRhs)->Apply(sizes);
BENCHMARK(solveTransposedDenseRhs)->Apply(sizes);
BENCHMARK(hyperSolveForUpdate)->Apply(sizes);
BENCHMARK(hyperSolveTransposed)->Apply(sizes);
// Three cycles of 100 exchanges, each with its factorization.
BENCHMARK(forestTomlinExchange)->Apply(sizes)->Iterations(300);
BENCHMARK(etaExchange)->Apply(sizes)->Iterations(300);

BENCHMARK_MAIN();
