#ifndef TARVEN_TESTS_SIMPLEX_PRICER_SOLVE_SUPPORT_H
#define TARVEN_TESTS_SIMPLEX_PRICER_SOLVE_SUPPORT_H

// End-to-end solves with the steepest-edge, partial multiple and automatic
// pricers: a rig that owns the LU solver, one of these pricers and a ratio
// tester; a small table of LPs with known results; the Netlib reference
// values; and dense linear algebra on the basis matrix, recomputed from the
// LP alone, as independent truth for the weights.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "simplex/pricers/auto.h"
#include "simplex/pricers/parmult.h"
#include "simplex/pricers/steep.h"
#include "tests/simplex/solve_test_support.h"
#include "tests/simplex/solver_test_support.h"

namespace tarven
{
namespace pricertest
{

enum class Kind
{
   STEEP,
   STEEP_EX,
   PARMULT,
   AUTO
};

inline const char* kindName(Kind kind)
{
   switch(kind)
   {
   case Kind::STEEP:
      return "Steep";
   case Kind::STEEP_EX:
      return "SteepEx";
   case Kind::PARMULT:
      return "ParMult";
   default:
      return "Auto";
   }
}

inline TvnPricer* makePricer(Kind kind)
{
   switch(kind)
   {
   case Kind::STEEP:
      return new TvnSteepPR("Steep", SIMPLE_WEIGHTS);
   case Kind::STEEP_EX:
      return new TvnSteepExPR();
   case Kind::PARMULT:
      return new TvnParMultPR();
   default:
      return new TvnAutoPR();
   }
}

/// Algorithm, representation, pricer and ratio tester of one solve.
struct Setup
{
   TvnSolver::AlgorithmType algorithm;
   TvnSolver::Representation representation;
   Kind pricer;
   solvetest::TesterKind tester;
};

inline std::string setupName(const Setup& s)
{
   std::string name = s.algorithm == TvnSolver::ENTER ? "ENTER" : "LEAVE";
   name += s.representation == TvnSolver::COLUMN ? "_COLUMN_" : "_ROW_";
   name += kindName(s.pricer);
   name += s.tester == solvetest::TesterKind::TEXTBOOK ? "_Textbook" : "_Fast";
   return name;
}

/// Every algorithm, representation and ratio tester with the given pricers.
inline std::vector<Setup> setupsFor(const std::vector<Kind>& kinds)
{
   std::vector<Setup> setups;
   for(auto algorithm : {TvnSolver::ENTER, TvnSolver::LEAVE})
      for(auto rep : {TvnSolver::COLUMN, TvnSolver::ROW})
         for(Kind kind : kinds)
            for(auto tester : {solvetest::TesterKind::TEXTBOOK, solvetest::TesterKind::FAST})
               setups.push_back({algorithm, rep, kind, tester});
   return setups;
}

/// Owns what a solve needs; the solver, declared last, goes first.
struct Rig
{
   SLUFactor lu;
   std::unique_ptr<TvnPricer> pricer;
   std::unique_ptr<TvnRatioTester> tester;
   TvnSolver solver;

   /// The rig of `setup`; a given pricer or tester (owned by the rig from
   /// then on) replaces the one the setup names.
   Rig(const Setup& setup, TvnPricer* ownPricer = nullptr, TvnRatioTester* ownTester = nullptr)
      : pricer(ownPricer != nullptr ? ownPricer : makePricer(setup.pricer)),
        tester(ownTester != nullptr ? ownTester
               : setup.tester == solvetest::TesterKind::TEXTBOOK
                  ? static_cast<TvnRatioTester*>(new TvnDefaultRT())
                  : static_cast<TvnRatioTester*>(new TvnFastRT())),
        solver(setup.algorithm, setup.representation, 1)
   {
      solver.loadLinearSolver(&lu, false);
      solver.loadPricer(pricer.get(), false);
      solver.loadRatioTester(tester.get(), false);
   }
};

// ---------------------------------------------------------------------------
// Small LPs with known results
// ---------------------------------------------------------------------------

inline const std::vector<solvetest::LpCase>& smallLps()
{
   constexpr double inf = infinity;
   static const std::vector<solvetest::LpCase> cases = {
      // max 3x + 5y: x <= 4, 2y <= 12, 3x + 2y <= 18 -> (2, 6)
      {"textbook_max", SENSE_MAXIMIZE, {{0, inf, 3}, {0, inf, 5}},
       {{-inf, {{0, 1}}, 4}, {-inf, {{1, 2}}, 12}, {-inf, {{0, 3}, {1, 2}}, 18}},
       TvnSolver::OPTIMAL, 36},
      // Beale's cycling example: -5/4 at (1, 0, 1, 0)
      {"beale_cycling", SENSE_MINIMIZE,
       {{0, inf, -0.75}, {0, inf, 20}, {0, inf, -0.5}, {0, inf, 6}},
       {{-inf, {{0, 0.25}, {1, -8}, {2, -1}, {3, 9}}, 0},
        {-inf, {{0, 0.5}, {1, -12}, {2, -0.5}, {3, 3}}, 0},
        {-inf, {{2, 1}}, 1}},
       TvnSolver::OPTIMAL, -1.25},
      // ranged and equality rows, free columns: min -x - y + 0 z
      {"ranged_free", SENSE_MINIMIZE, {{0, inf, -1}, {0, inf, -1}, {-inf, inf, 0}},
       {{1, {{0, 1}, {1, 2}}, 4}, {1, {{0, 1}, {1, -1}}, 1}, {0, {{0, 1}, {2, -1}}, 0}},
       TvnSolver::OPTIMAL, -3},
      // boxed columns and a binding row: max 2x + 3y + z, x + y + z <= 4
      {"boxed_binding", SENSE_MAXIMIZE, {{0, 1, 2}, {0, 2, 3}, {0, 5, 1}},
       {{-inf, {{0, 1}, {1, 1}, {2, 1}}, 4}}, TvnSolver::OPTIMAL, 9},
      // a transportation problem with equality demands
      {"transport", SENSE_MINIMIZE,
       {{0, inf, 4}, {0, inf, 6}, {0, inf, 9}, {0, inf, 5}, {0, inf, 3}, {0, inf, 8}},
       {{-inf, {{0, 1}, {1, 1}, {2, 1}}, 30},
        {-inf, {{3, 1}, {4, 1}, {5, 1}}, 40},
        {20, {{0, 1}, {3, 1}}, 20},
        {25, {{1, 1}, {4, 1}}, 25},
        {15, {{2, 1}, {5, 1}}, 15}},
       TvnSolver::OPTIMAL, 275},
      // unbounded: max x + y, x - y <= 1
      {"unbounded", SENSE_MAXIMIZE, {{0, inf, 1}, {0, inf, 1}},
       {{-inf, {{0, 1}, {1, -1}}, 1}}, TvnSolver::UNBOUNDED, 0},
      // infeasible rows: x + y <= 1 and x + y >= 3
      {"infeasible", SENSE_MINIMIZE, {{0, inf, 1}, {0, inf, 1}},
       {{-inf, {{0, 1}, {1, 1}}, 1}, {3, {{0, 1}, {1, 1}}, inf}}, TvnSolver::INFEASIBLE, 0},
   };
   return cases;
}

/// Solves `lp` in `rig` and checks the result against the case: optimality
/// conditions and optimum, a primal ray or a Farkas proof.
inline void expectCaseResult(Rig& rig, const TvnLPBase<double>& lp, const solvetest::LpCase& c)
{
   const solvetest::SolveResult r = solvetest::solveAndFetch(rig.solver);
   ASSERT_EQ(r.status, c.expected) << "status " << r.status;
   const double tol = 1e-7;
   switch(c.expected)
   {
   case TvnSolver::OPTIMAL:
      EXPECT_TRUE(solvetest::satisfiesOptimality(lp, r, tol, &c.optimum));
      break;
   case TvnSolver::UNBOUNDED:
      EXPECT_TRUE(solvetest::provesUnbounded(lp, r.ray, tol));
      break;
   case TvnSolver::INFEASIBLE:
      EXPECT_TRUE(solvetest::provesInfeasible(lp, r.farkas, tol));
      break;
   default:
      FAIL() << "unexpected expectation";
   }
}

/// One small solve of a parameterized suite: a setup and a case of smallLps().
struct SmallSolveParam
{
   Setup setup;
   const solvetest::LpCase* lp;
};

/// Every case of smallLps() in every setup of the given pricers.
inline std::vector<SmallSolveParam> smallSolveParams(const std::vector<Kind>& kinds)
{
   std::vector<SmallSolveParam> params;
   for(const solvetest::LpCase& lp : smallLps())
      for(const Setup& s : setupsFor(kinds))
         params.push_back({s, &lp});
   return params;
}

inline std::string smallSolveName(const ::testing::TestParamInfo<SmallSolveParam>& info)
{
   return std::string(info.param.lp->name) + "_" + setupName(info.param.setup);
}

/// Solves the case of `param` in a rig of its setup and checks the result
/// as expectCaseResult does.
inline void expectSmallSolve(const SmallSolveParam& param)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, *param.lp);
   Rig rig(param.setup);
   rig.solver.loadProblem(lp);
   expectCaseResult(rig, lp, *param.lp);
}

// ---------------------------------------------------------------------------
// Netlib
// ---------------------------------------------------------------------------

using solvetest::netlibOptimum;

/// Solves the Netlib file `name` in a rig of `setup` and expects OPTIMAL
/// within 1e-6 relative of the reference value.
inline void expectNetlibOptimal(const std::string& name, Rig& rig)
{
   double optimum = 0.0;
   ASSERT_TRUE(netlibOptimum(name, optimum)) << name;
   const std::string path = solvetest::netlibPath(name);
   TvnLPBase<double> lp;
   ASSERT_TRUE(lp.loadFromFile(path.c_str())) << path;
   rig.solver.loadProblem(lp);
   const TvnSolver::SolverStatus status = rig.solver.solve();
   ASSERT_EQ(status, TvnSolver::OPTIMAL) << name << " after " << rig.solver.iterationCount()
                                         << " iterations";
   const double objective = rig.solver.value() + lp.objectiveOffset();
   EXPECT_LE(std::fabs(objective - optimum) / std::fmax(1.0, std::fabs(optimum)), 1e-6)
      << name << ": " << objective << " against " << optimum;
}

/// One Netlib solve of a parameterized suite.
struct NetlibParam
{
   const char* file;
   Setup setup;
};

/// The small Netlib files in every setup of the given pricers with the fast
/// ratio tester.
inline std::vector<NetlibParam> netlibParams(const std::vector<Kind>& kinds)
{
   std::vector<NetlibParam> params;
   for(const char* file : {"afiro", "sc50a", "adlittle", "blend", "share2b"})
      for(const Setup& s : setupsFor(kinds))
         if(s.tester == solvetest::TesterKind::FAST)
            params.push_back({file, s});
   return params;
}

inline std::string netlibName(const ::testing::TestParamInfo<NetlibParam>& info)
{
   return std::string(info.param.file) + "_" + setupName(info.param.setup);
}

// ---------------------------------------------------------------------------
// Dense truth
// ---------------------------------------------------------------------------

using Matrix = std::vector<std::vector<double>>;

/// The inverse of the basis matrix of `s` (rows of B^-1 as rows), by
/// Gauss-Jordan elimination with partial pivoting on B recomputed from the
/// LP. Fails the test on a singular matrix.
inline Matrix denseBasisInverse(const TvnSolver& s)
{
   const int n = s.covectorCount();
   const Matrix columns = testing_support::denseBasis(s); // columns[p] = column p of B
   Matrix a(n, std::vector<double>(2 * n, 0.0));
   for(int i = 0; i < n; ++i)
   {
      for(int p = 0; p < n; ++p)
         a[i][p] = columns[p][i];
      a[i][n + i] = 1.0;
   }
   for(int c = 0; c < n; ++c)
   {
      int pivot = c;
      for(int i = c + 1; i < n; ++i)
         if(std::fabs(a[i][c]) > std::fabs(a[pivot][c]))
            pivot = i;
      EXPECT_GT(std::fabs(a[pivot][c]), 1e-12) << "singular basis matrix";
      std::swap(a[c], a[pivot]);
      const double d = a[c][c];
      for(double& x : a[c])
         x /= d;
      for(int i = 0; i < n; ++i)
      {
         if(i == c || a[i][c] == 0.0)
            continue;
         const double f = a[i][c];
         for(int k = 0; k < 2 * n; ++k)
            a[i][k] -= f * a[c][k];
      }
   }
   Matrix inverse(n, std::vector<double>(n));
   for(int i = 0; i < n; ++i)
      for(int k = 0; k < n; ++k)
         inverse[i][k] = a[i][n + k];
   return inverse;
}

/// M v for a dense v.
inline std::vector<double> times(const Matrix& m, const std::vector<double>& v)
{
   std::vector<double> out(m.size(), 0.0);
   for(std::size_t i = 0; i < m.size(); ++i)
      for(std::size_t k = 0; k < v.size(); ++k)
         out[i] += m[i][k] * v[k];
   return out;
}

inline double squaredLength(const std::vector<double>& v)
{
   double sum = 0.0;
   for(double x : v)
      sum += x * x;
   return sum;
}

/// Vector i of the solver's vector set, dense over the covectors.
inline std::vector<double> denseVector(const TvnSolver& s, int i)
{
   std::vector<double> out(s.covectorCount(), 0.0);
   const SparseVector<double>& v = s.vectorSet->vector(i);
   for(int k = 0; k < v.size(); ++k)
      out[v.index(k)] += v.value(k);
   return out;
}

/// Routes the messages of one level into a string while it lives, at the
/// given verbosity.
class LevelCapture
{
public:
   LevelCapture(VerbosityLevel level, int verbosityWanted)
      : level(level), saved(messageStream.streams[level]), savedVerbosity(verbosity)
   {
      messageStream.routeLevel(level, out);
      setGlobalVerbosity(verbosityWanted);
   }
   ~LevelCapture()
   {
      messageStream.streams[level] = saved;
      setGlobalVerbosity(savedVerbosity);
   }
   std::string text() const
   {
      return out.str();
   }

private:
   VerbosityLevel level;
   std::ostringstream out;
   std::ostream* saved;
   int savedVerbosity;
};

} // namespace pricertest
} // namespace tarven

#endif
