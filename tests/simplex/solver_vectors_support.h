#ifndef TARVEN_TESTS_SIMPLEX_SOLVER_VECTORS_SUPPORT_H
#define TARVEN_TESTS_SIMPLEX_SOLVER_VECTORS_SUPPORT_H

// Fixtures of the solver's vector tests: small LPs loaded into a solver, a
// chosen basis installed, the working vectors dimensioned, and helpers that
// solve with the factorized basis and capture the message stream.

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/messages.h"
#include "lu/slufactor.h"
#include "simplex/solver.h"

namespace tarven
{
namespace vectors_support
{

constexpr double INF = 1e100;
using VS = BasisDescriptor::VectorStatus;

struct RowSpec
{
   double lhs;
   double rhs;
};

struct ColSpec
{
   double objective; // in the user's sense
   double lower;
   double upper;
   std::vector<std::pair<int, double>> entries; // (row, value)
};

inline TvnLPBase<double> makeLP(const std::vector<RowSpec>& rows, const std::vector<ColSpec>& cols,
                                OptimizationSense sense = SENSE_MAXIMIZE)
{
   TvnLPBase<double> lp;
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
   lp.setSense(sense);
   return lp;
}

/// 3 rows (an equality, an at-most and an at-least row), 4 columns: boxed
/// [0, 10], lower-bounded [0, inf), free, boxed [-5, 3].
inline TvnLPBase<double> smallLP(OptimizationSense sense = SENSE_MAXIMIZE)
{
   return makeLP({{1.0, 1.0}, {-INF, 8.0}, {2.0, INF}},
                 {{1.0, 0.0, 10.0, {{0, 2.0}, {1, 1.0}}},
                  {-1.0, 0.0, INF, {{0, 1.0}, {2, 3.0}}},
                  {0.5, -INF, INF, {{1, 4.0}, {2, 1.0}}},
                  {2.0, -5.0, 3.0, {{0, 1.0}, {1, -1.0}, {2, 2.0}}}},
                 sense);
}

/// m rows, n columns, each column with 1 to 4 random entries; fixed seed.
inline TvnLPBase<double> randomLP(int m, int n, unsigned seed)
{
   std::mt19937 gen(seed);
   std::uniform_real_distribution<double> value(-5.0, 5.0);
   std::uniform_int_distribution<int> row(0, m - 1);
   std::uniform_int_distribution<int> count(1, 4);
   std::vector<RowSpec> rows;
   for(int i = 0; i < m; ++i)
      rows.push_back({-2.0, 3.0});
   std::vector<ColSpec> cols;
   for(int j = 0; j < n; ++j)
   {
      ColSpec c{value(gen), 0.0, 7.0, {}};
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
   return makeLP(rows, cols);
}

/// A solver holding `lp` in the given algorithm and representation, with a
/// linear solver, the given statuses installed (empty: the slack basis that
/// loading makes) and every working vector dimensioned. The vectors are
/// marked stale again afterwards unless `initialized` is set.
inline std::unique_ptr<TvnSolver> makeSolver(const TvnLPBase<double>& lp,
                                             TvnSolver::AlgorithmType type,
                                             TvnSolver::Representation rep,
                                             const std::vector<int>& rowStatuses = {},
                                             const std::vector<int>& colStatuses = {},
                                             bool initialized = true)
{
   auto s = std::make_unique<TvnSolver>(type, rep);
   s->loadProblem(lp);
   s->loadLinearSolver(new SLUFactor(), true);
   if(!rowStatuses.empty() || !colStatuses.empty())
   {
      BasisDescriptor d(s->descriptor);
      for(size_t i = 0; i < rowStatuses.size(); ++i)
         d.rowStatuses[static_cast<int>(i)] = rowStatuses[i];
      for(size_t j = 0; j < colStatuses.size(); ++j)
         d.colStatuses[static_cast<int>(j)] = colStatuses[j];
      s->loadBasisDescriptor(d);
   }
   s->vectorsInitialized = true;
   s->resizeVectors();
   s->testViolationFlags.resize(s->vectorCount());
   s->coTestViolationFlags.resize(s->covectorCount());
   for(int i = 0; i < s->vectorCount(); ++i)
      s->testViolationFlags[i] = 0;
   for(int i = 0; i < s->covectorCount(); ++i)
      s->coTestViolationFlags[i] = 0;
   s->vectorsInitialized = initialized;
   return s;
}

/// Factorizes the basis with the basis' own routine (the solver's override
/// would initialize the whole solver).
inline void factorize(TvnSolver& s)
{
   s.TvnBasis::factorizeBasis();
   ASSERT_EQ(s.linearSolver->factorStatus(), SLinSolver::FACTOR_OK);
}

/// Fvec := B^-1 Frhs.
inline void solveFvec(TvnSolver& s)
{
   s.linearSolver->solveDense(*s.Fvec, *s.Frhs);
}

/// CoPvec^T B = CoPvecRhs^T.
inline void solveCoPvec(TvnSolver& s)
{
   s.linearSolver->solveTransposedDense(*s.CoPvec, *s.CoPvecRhs);
}

/// Captures everything written at the given levels while alive.
class CapturedMessages
{
public:
   explicit CapturedMessages(int verbosityLevel, std::vector<int> levels = {0, 1, 2, 3, 4, 5})
      : savedVerbosity(verbosity), capturedLevels(std::move(levels))
   {
      setGlobalVerbosity(verbosityLevel);
      for(int l : capturedLevels)
         messageStream.routeLevel(static_cast<VerbosityLevel>(l), text);
   }
   ~CapturedMessages()
   {
      for(int l : capturedLevels)
         messageStream.routeLevel(static_cast<VerbosityLevel>(l), l <= 1 ? std::cerr : std::cout);
      setGlobalVerbosity(savedVerbosity);
   }
   std::string str() const
   {
      return text.str();
   }
   /// The number of lines that contain `piece`.
   int linesWith(const std::string& piece) const
   {
      std::istringstream in(text.str());
      std::string line;
      int n = 0;
      while(std::getline(in, line))
      {
         if(line.find(piece) != std::string::npos)
            ++n;
      }
      return n;
   }

private:
   int savedVerbosity;
   std::vector<int> capturedLevels;
   std::ostringstream text;
};

} // namespace vectors_support
} // namespace tarven

#endif
