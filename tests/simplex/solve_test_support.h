#ifndef TARVEN_TESTS_SIMPLEX_SOLVE_TEST_SUPPORT_H
#define TARVEN_TESTS_SIMPLEX_SOLVE_TEST_SUPPORT_H

// End-to-end solves of the solver class: a rig that owns the LU solver, a
// pricer and a ratio tester of a chosen kind; LPs written as small tables;
// and independent checks of what a solve returns (optimality conditions,
// primal rays, Farkas proofs) computed from the LP and the fetched vectors
// alone; the shared Netlib files with their reference optimal values.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "lu/slufactor.h"
#include "simplex/pricers/dantzig.h"
#include "simplex/pricers/devex.h"
#include "simplex/ratiotesters/default_rt.h"
#include "simplex/ratiotesters/fast_rt.h"
#include "simplex/solver.h"

namespace tarven
{
namespace solvetest
{

enum class PricerKind
{
   DANTZIG,
   DEVEX
};

enum class TesterKind
{
   TEXTBOOK,
   FAST
};

/// One way of running the solver: algorithm, representation and strategies.
struct SolveSetup
{
   TvnSolver::AlgorithmType algorithm;
   TvnSolver::Representation representation;
   PricerKind pricer;
   TesterKind tester;
};

/// A name usable in a test name: e.g. "LEAVE_ROW_Devex_Fast".
inline std::string setupName(const SolveSetup& setup)
{
   std::string name = setup.algorithm == TvnSolver::ENTER ? "ENTER" : "LEAVE";
   name += setup.representation == TvnSolver::COLUMN ? "_COLUMN" : "_ROW";
   name += setup.pricer == PricerKind::DANTZIG ? "_Dantzig" : "_Devex";
   name += setup.tester == TesterKind::TEXTBOOK ? "_Textbook" : "_Fast";
   return name;
}

/// All sixteen setups.
inline std::vector<SolveSetup> allSetups()
{
   std::vector<SolveSetup> setups;
   for(auto algorithm : {TvnSolver::ENTER, TvnSolver::LEAVE})
      for(auto rep : {TvnSolver::COLUMN, TvnSolver::ROW})
         for(auto pricer : {PricerKind::DANTZIG, PricerKind::DEVEX})
            for(auto tester : {TesterKind::TEXTBOOK, TesterKind::FAST})
               setups.push_back({algorithm, rep, pricer, tester});
   return setups;
}

/// The primal flavour (ENTER with COLUMN, LEAVE with ROW) or the dual one.
inline bool isDualFlavour(const SolveSetup& setup)
{
   return static_cast<int>(setup.algorithm) * static_cast<int>(setup.representation) > 0;
}

/// Owns everything a solve needs; the solver borrows the strategies. The
/// solver is declared last so that it goes first.
struct SolverRig
{
   SLUFactor lu;
   std::unique_ptr<TvnPricer> pricer;
   std::unique_ptr<TvnRatioTester> tester;
   TvnSolver solver;

   explicit SolverRig(const SolveSetup& setup)
      : pricer(setup.pricer == PricerKind::DANTZIG ? static_cast<TvnPricer*>(new TvnDantzigPR())
                                                   : static_cast<TvnPricer*>(new TvnDevexPR())),
        tester(setup.tester == TesterKind::TEXTBOOK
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
// LPs as tables
// ---------------------------------------------------------------------------

struct ColumnData
{
   double lower;
   double upper;
   double objective; ///< in the user's sense
};

struct RowData
{
   double lhs;
   std::vector<std::pair<int, double>> entries;
   double rhs;
};

/// A small LP with its expected result.
struct LpCase
{
   const char* name;
   OptimizationSense sense;
   std::vector<ColumnData> columns;
   std::vector<RowData> rows;
   TvnSolver::SolverStatus expected;
   double optimum; ///< meaningful for OPTIMAL only
};

inline void buildLp(TvnLPBase<double>& lp, const LpCase& lpCase)
{
   lp.clearProblem();
   lp.setSense(lpCase.sense);
   for(const ColumnData& c : lpCase.columns)
   {
      LPColRecord<double> column;
      column.setLowerBound(c.lower);
      column.setUpperBound(c.upper);
      column.setObjective(c.objective);
      lp.appendColumn(column);
   }
   for(const RowData& r : lpCase.rows)
   {
      LPRowRecord<double> row(static_cast<int>(r.entries.size()));
      row.setLeftSide(r.lhs);
      row.setRightSide(r.rhs);
      for(const auto& e : r.entries)
         row.rowVector().append(e.first, e.second);
      lp.appendRow(row);
   }
}

// ---------------------------------------------------------------------------
// What a solve returns
// ---------------------------------------------------------------------------

struct SolveResult
{
   TvnSolver::SolverStatus status = TvnSolver::UNKNOWN;
   double objective = 0.0;
   int iterations = 0;
   DenseVector<double> x, s, y, d, ray, farkas;
};

/// Solves and fetches every vector that the status makes meaningful.
inline SolveResult solveAndFetch(TvnSolver& solver)
{
   SolveResult result;
   result.status = solver.solve();
   result.iterations = solver.iterationCount();
   const int m = solver.rowCount();
   const int n = solver.columnCount();
   result.x.setDimension(n);
   result.s.setDimension(m);
   result.y.setDimension(m);
   result.d.setDimension(n);
   result.ray.setDimension(n);
   result.farkas.setDimension(m);
   if(!solver.vectorsInitialized)
      return result;
   result.objective = solver.value();
   solver.fetchPrimal(result.x);
   solver.fetchSlacks(result.s);
   solver.fetchDual(result.y);
   solver.fetchReducedCosts(result.d);
   solver.fetchPrimalRay(result.ray);
   solver.fetchDualFarkas(result.farkas);
   return result;
}

/// activity := A x from the LP's rows.
inline std::vector<double> rowActivities(const TvnLPBase<double>& lp, const DenseVectorView<double>& x)
{
   std::vector<double> activity(lp.rowCount(), 0.0);
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const SparseVector<double>& row = lp.rowVector(i);
      for(int k = 0; k < row.size(); ++k)
         activity[i] += row.value(k) * x[row.index(k)];
   }
   return activity;
}

/// z := A^T y from the LP's columns.
inline std::vector<double> columnActivities(const TvnLPBase<double>& lp,
                                            const DenseVectorView<double>& y)
{
   std::vector<double> z(lp.columnCount(), 0.0);
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const SparseVector<double>& column = lp.columnVector(j);
      for(int k = 0; k < column.size(); ++k)
         z[j] += column.value(k) * y[column.index(k)];
   }
   return z;
}

inline bool isFinite(double v)
{
   return std::fabs(v) < infinity;
}

/// The optimality conditions of the fetched vectors, in the user's sense:
/// x within its bounds and A x within the sides (s = A x), d = c - A^T y, and
/// with sigma = +1 for minimizing, -1 for maximizing: sigma d_j > 0 only at
/// the lower bound, sigma d_j < 0 only at the upper bound, sigma y_i > 0 only
/// at lhs, sigma y_i < 0 only at rhs (dual feasibility together with
/// complementary slackness); finally c^T x equals value() and, when given,
/// the known optimum. Tolerances relative to the size of the numbers.
inline ::testing::AssertionResult satisfiesOptimality(const TvnLPBase<double>& lp,
                                                      const SolveResult& r, double tol,
                                                      const double* optimum = nullptr)
{
   std::ostringstream failure;
   const auto near = [tol](double a, double b) {
      return std::fabs(a - b) <= tol * (1.0 + std::fmax(std::fabs(a), std::fabs(b)));
   };
   const double sigma = lp.sense() == SENSE_MINIMIZE ? 1.0 : -1.0;

   double cx = 0.0;
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const double l = lp.lowerBound(j), u = lp.upperBound(j), v = r.x[j];
      cx += lp.objective(j) * v;
      if(isFinite(l) && v < l - tol * (1.0 + std::fabs(l)))
         failure << " x" << j << "=" << v << " below lower " << l << ";";
      if(isFinite(u) && v > u + tol * (1.0 + std::fabs(u)))
         failure << " x" << j << "=" << v << " above upper " << u << ";";
   }
   const std::vector<double> activity = rowActivities(lp, r.x);
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const double a = activity[i], lhs = lp.leftSide(i), rhs = lp.rightSide(i);
      if(isFinite(lhs) && a < lhs - tol * (1.0 + std::fabs(lhs)))
         failure << " row " << i << " activity " << a << " below lhs " << lhs << ";";
      if(isFinite(rhs) && a > rhs + tol * (1.0 + std::fabs(rhs)))
         failure << " row " << i << " activity " << a << " above rhs " << rhs << ";";
      if(!near(a, r.s[i]))
         failure << " slack " << i << "=" << r.s[i] << " but activity " << a << ";";
   }

   const std::vector<double> aty = columnActivities(lp, r.y);
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const double reduced = lp.objective(j) - aty[j];
      if(!near(reduced, r.d[j]))
         failure << " d" << j << "=" << r.d[j] << " but c - A^T y = " << reduced << ";";
      const double v = r.x[j], l = lp.lowerBound(j), u = lp.upperBound(j);
      const double scaledD = sigma * r.d[j];
      if(scaledD > tol && !(isFinite(l) && near(v, l)))
         failure << " d" << j << "=" << r.d[j] << " while x" << j << "=" << v
                 << " is not at its lower bound;";
      if(scaledD < -tol && !(isFinite(u) && near(v, u)))
         failure << " d" << j << "=" << r.d[j] << " while x" << j << "=" << v
                 << " is not at its upper bound;";
   }
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const double scaledY = sigma * r.y[i];
      const double a = activity[i], lhs = lp.leftSide(i), rhs = lp.rightSide(i);
      if(scaledY > tol && !(isFinite(lhs) && near(a, lhs)))
         failure << " y" << i << "=" << r.y[i] << " while row " << i << " (" << a
                 << ") is not at its lhs;";
      if(scaledY < -tol && !(isFinite(rhs) && near(a, rhs)))
         failure << " y" << i << "=" << r.y[i] << " while row " << i << " (" << a
                 << ") is not at its rhs;";
   }

   if(!near(cx, r.objective))
      failure << " c^T x = " << cx << " but value() = " << r.objective << ";";
   if(optimum != nullptr && !near(cx, *optimum))
      failure << " c^T x = " << cx << " but the optimum is " << *optimum << ";";

   if(failure.str().empty())
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << failure.str();
}

/// A primal ray proves unboundedness when it is a nonzero direction of the
/// recession cone (r_j >= 0 at a finite lower bound, <= 0 at a finite upper
/// one, (A r)_i >= 0 at a finite lhs, <= 0 at a finite rhs) along which the
/// objective improves (sense x c^T r > 0). Checked after scaling r to
/// max |r_j| = 1.
inline ::testing::AssertionResult provesUnbounded(const TvnLPBase<double>& lp,
                                                  const DenseVectorView<double>& ray, double tol)
{
   double largest = 0.0;
   for(int j = 0; j < ray.dim(); ++j)
      largest = std::fmax(largest, std::fabs(ray[j]));
   if(largest <= 1e-12)
      return ::testing::AssertionFailure() << "the ray is zero";
   DenseVector<double> r(ray.dim());
   for(int j = 0; j < ray.dim(); ++j)
      r[j] = ray[j] / largest;

   std::ostringstream failure;
   double improvement = 0.0;
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      improvement += lp.objective(j) * r[j];
      if(isFinite(lp.lowerBound(j)) && r[j] < -tol)
         failure << " r" << j << "=" << r[j] << " leaves the lower bound;";
      if(isFinite(lp.upperBound(j)) && r[j] > tol)
         failure << " r" << j << "=" << r[j] << " leaves the upper bound;";
   }
   const std::vector<double> ar = rowActivities(lp, r);
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      if(isFinite(lp.leftSide(i)) && ar[i] < -tol)
         failure << " (A r)_" << i << "=" << ar[i] << " leaves lhs;";
      if(isFinite(lp.rightSide(i)) && ar[i] > tol)
         failure << " (A r)_" << i << "=" << ar[i] << " leaves rhs;";
   }
   if(static_cast<double>(lp.sense()) * improvement <= tol)
      failure << " c^T r = " << improvement << " does not improve the objective;";
   if(failure.str().empty())
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << failure.str();
}

/// A dual Farkas vector y proves infeasibility when, with z = A^T y,
///   B = max over the bounds of z^T x  <  beta = min over the sides of y^T s,
/// i.e. B = sum z_j (u_j if z_j > 0, else l_j) and beta = sum y_i (lhs_i if
/// y_i > 0, else rhs_i), every bound and side used being finite (the sign
/// convention of the exact solve's Farkas check). Checked after scaling y to
/// max |y_i| = 1; entries of y and z at most tol in size need no finite
/// side or bound and are left out of the sums.
inline ::testing::AssertionResult provesInfeasible(const TvnLPBase<double>& lp,
                                                   const DenseVectorView<double>& farkas,
                                                   double tol)
{
   double largest = 0.0;
   for(int i = 0; i < farkas.dim(); ++i)
      largest = std::fmax(largest, std::fabs(farkas[i]));
   if(largest <= 1e-12)
      return ::testing::AssertionFailure() << "the Farkas vector is zero";

   DenseVector<double> y(farkas.dim());
   for(int i = 0; i < farkas.dim(); ++i)
      y[i] = farkas[i] / largest;
   std::ostringstream failure;
   double beta = 0.0;
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      if(std::fabs(y[i]) <= tol)
         continue;
      const double side = y[i] > 0.0 ? lp.leftSide(i) : lp.rightSide(i);
      if(!isFinite(side))
         failure << " y" << i << "=" << y[i] << " needs an infinite side;";
      else
         beta += y[i] * side;
   }
   const std::vector<double> z = columnActivities(lp, y);
   double bound = 0.0;
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      if(std::fabs(z[j]) <= tol)
         continue;
      const double b = z[j] > 0.0 ? lp.upperBound(j) : lp.lowerBound(j);
      if(!isFinite(b))
         failure << " z" << j << "=" << z[j] << " needs an infinite bound;";
      else
         bound += z[j] * b;
   }
   if(bound >= beta - tol)
      failure << " max z^T x = " << bound << " is not below beta = " << beta << ";";
   if(failure.str().empty())
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << failure.str();
}

/// The path of the shared Netlib file `name`.
inline std::string netlibPath(const std::string& name)
{
   return std::string(TARVEN_SHARED_DIR "/netlib/") + name + ".mps.gz";
}

/// The reference optimum of a Netlib file from optimal-values.tsv; false
/// when the file is not listed.
inline bool netlibOptimum(const std::string& name, double& optimum)
{
   std::ifstream in(TARVEN_SHARED_DIR "/netlib/optimal-values.tsv");
   std::string line;
   std::getline(in, line); // header
   while(std::getline(in, line))
   {
      std::istringstream fields(line);
      std::string file;
      int rows = 0, columns = 0, nonzeros = 0;
      double value = 0.0;
      if(fields >> file >> rows >> columns >> nonzeros >> value && file == name)
      {
         optimum = value;
         return true;
      }
   }
   return false;
}

} // namespace solvetest
} // namespace tarven

#endif
