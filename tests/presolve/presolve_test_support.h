#ifndef TARVEN_TESTS_PRESOLVE_PRESOLVE_TEST_SUPPORT_H
#define TARVEN_TESTS_PRESOLVE_PRESOLVE_TEST_SUPPORT_H

// The whole floating-point path around the presolver: presolve, scale,
// solve the reduced LP with the solver class, unscale, undo; and checks of
// the restored solution and basis computed from the original LP alone.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "basis/var_status.h"
#include "lu/slufactor.h"
#include "presolve/main_sm.h"
#include "scaling/scaler.h"
#include "simplex/pricers/auto.h"
#include "simplex/ratiotesters/fast_rt.h"
#include "simplex/solver.h"
#include "tests/simplex/solve_test_support.h"

namespace tarven
{
namespace presolvetest
{

/// The solver with its default strategies: automatic pricer, fast ratio
/// test, leaving algorithm; ROW representation for LPs with more rows than
/// columns. The solver is declared last so that it goes first.
struct DefaultRig
{
   SLUFactor lu;
   TvnAutoPR pricer;
   TvnFastRT tester;
   TvnSolver solver;

   DefaultRig(int rows, int columns)
      : solver(TvnSolver::LEAVE, rows > columns ? TvnSolver::ROW : TvnSolver::COLUMN, 1)
   {
      solver.loadLinearSolver(&lu, false);
      solver.loadPricer(&pricer, false);
      solver.loadRatioTester(&tester, false);
   }
};

/// What the presolve-scale-solve-unscale-undo path gives.
struct PipelineResult
{
   SimplifyResult presolveResult = SIMPLIFY_OK;
   TvnSolver::SolverStatus reducedStatus = TvnSolver::UNKNOWN;
   int reducedIterations = 0;
   int reducedRows = 0, reducedColumns = 0, reducedNonzeros = 0;
   double presolveSeconds = 0.0, solveSeconds = 0.0;
   /// Restored vectors (original dimensions); objective: the reduced LP's
   /// value plus its offset, which includes the presolve offset.
   solvetest::SolveResult restored;
   std::vector<int> rowStatus, colStatus;
   bool restoredSolution = false;
};

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
   return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// Runs the path on a copy of `original`. With presolve false the presolver
/// is skipped; with scaler null the LP is not scaled. The restored vectors
/// are filled only when the reduced LP was solved to optimality (or every
/// row and column was removed).
inline PipelineResult runPipeline(const TvnLPBase<double>& original, TvnMainSM& presolver,
                                  bool presolve, TvnScaler* scaler, double tolerance = 1e-6)
{
   PipelineResult out;
   TvnLPBase<double> lp(original);
   if(presolve)
   {
      const auto start = std::chrono::steady_clock::now();
      out.presolveResult = presolver.simplify(lp, epsilon_zero, tolerance, tolerance, false);
      out.presolveSeconds = secondsSince(start);
      if(out.presolveResult != SIMPLIFY_OK && out.presolveResult != SIMPLIFY_ALL_REMOVED)
         return out;
      // The presolve offset comes on top of the LP's own constant.
      lp.setObjectiveOffset(lp.objectiveOffset() + presolver.objectiveOffset());
   }
   out.reducedRows = lp.rowCount();
   out.reducedColumns = lp.columnCount();
   out.reducedNonzeros = lp.nonzeroCount();

   const int m = lp.rowCount();
   const int n = lp.columnCount();
   DenseVector<double> x(n), s(m), y(m), d(n);
   std::vector<int> rows(static_cast<std::size_t>(m) + 1, BASIC);
   std::vector<int> cols(static_cast<std::size_t>(n) + 1, BASIC);
   double value = lp.objectiveOffset();

   if(m + n > 0)
   {
      if(scaler != nullptr)
         scaler->scaleProblem(lp);
      DefaultRig rig(m, n);
      rig.solver.setBothTolerances(tolerance);
      rig.solver.loadProblem(lp);
      const auto start = std::chrono::steady_clock::now();
      out.reducedStatus = rig.solver.solve();
      out.solveSeconds = secondsSince(start);
      out.reducedIterations = rig.solver.iterationCount();
      if(out.reducedStatus != TvnSolver::OPTIMAL)
         return out;
      value += rig.solver.value();
      rig.solver.fetchPrimal(x);
      rig.solver.fetchSlacks(s);
      rig.solver.fetchDual(y);
      rig.solver.fetchReducedCosts(d);
      for(int i = 0; i < m; ++i)
         rows[static_cast<std::size_t>(i)] = rig.solver.rowVarStatus(i);
      for(int j = 0; j < n; ++j)
         cols[static_cast<std::size_t>(j)] = rig.solver.colVarStatus(j);
      if(scaler != nullptr)
      {
         scaler->primalToOriginal(x);
         scaler->slacksToOriginal(s);
         scaler->dualsToOriginal(y);
         scaler->reducedCostsToOriginal(d);
      }
   }
   else
      out.reducedStatus = TvnSolver::OPTIMAL;

   out.restored.status = TvnSolver::OPTIMAL;
   out.restored.objective = value;
   if(presolve)
   {
      presolver.undoSimplification(x, y, s, d, rows.data(), cols.data());
      out.restored.x = presolver.restoredPrimal();
      out.restored.s = presolver.restoredSlacks();
      out.restored.y = presolver.restoredDual();
      out.restored.d = presolver.restoredReducedCosts();
      out.rowStatus.assign(static_cast<std::size_t>(original.rowCount()), 0);
      out.colStatus.assign(static_cast<std::size_t>(original.columnCount()), 0);
      presolver.copyRestoredBasis(out.rowStatus.data(), out.colStatus.data());
   }
   else
   {
      out.restored.x = x;
      out.restored.s = s;
      out.restored.y = y;
      out.restored.d = d;
      out.rowStatus.assign(rows.begin(), rows.begin() + m);
      out.colStatus.assign(cols.begin(), cols.begin() + n);
   }
   out.restoredSolution = true;
   return out;
}

inline bool isFiniteValue(double v)
{
   return std::fabs(v) < infinity;
}

/// Optimality of (x, y) for `lp`, computed from the LP alone, with every
/// test relative: primal feasibility of bounds and rows against
/// tol max(1, |bound or side|); the reduced costs d = c - A^T y (computed
/// here) may be of the wrong sign only at the bound that makes them right,
/// against tol max(1, |c_j|); a row dual may be nonzero only at the side
/// its sign needs, against tol max(1, max |y|). "At a bound" means within
/// tol max(1, |bound|).
inline ::testing::AssertionResult optimalForOriginal(const TvnLPBase<double>& lp,
                                                     const DenseVectorView<double>& x,
                                                     const DenseVectorView<double>& y, double tol)
{
   std::ostringstream failure;
   int reported = 0;
   auto report = [&](const std::string& text) {
      if(reported++ < 8)
         failure << text;
   };
   const auto scale1 = [](double v) { return std::fmax(1.0, std::fabs(v)); };
   const double sigma = lp.sense() == SENSE_MINIMIZE ? 1.0 : -1.0;
   if(x.dim() != lp.columnCount() || y.dim() != lp.rowCount())
      return ::testing::AssertionFailure() << "dimensions " << x.dim() << "/" << y.dim();

   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const double l = lp.lowerBound(j), u = lp.upperBound(j), v = x[j];
      if(isFiniteValue(l) && v < l - tol * scale1(l))
         report(" x" + std::to_string(j) + " below lower;");
      if(isFiniteValue(u) && v > u + tol * scale1(u))
         report(" x" + std::to_string(j) + " above upper;");
   }
   const std::vector<double> activity = solvetest::rowActivities(lp, x);
   double largestDual = 1.0;
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      largestDual = std::fmax(largestDual, std::fabs(y[i]));
      const double a = activity[static_cast<std::size_t>(i)];
      const double lhs = lp.leftSide(i), rhs = lp.rightSide(i);
      if(isFiniteValue(lhs) && a < lhs - tol * scale1(lhs))
      {
         std::ostringstream t;
         t << " row " << i << " activity " << a << " below lhs " << lhs << ";";
         report(t.str());
      }
      if(isFiniteValue(rhs) && a > rhs + tol * scale1(rhs))
      {
         std::ostringstream t;
         t << " row " << i << " activity " << a << " above rhs " << rhs << ";";
         report(t.str());
      }
   }
   const std::vector<double> aty = solvetest::columnActivities(lp, y);
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const double c = lp.objective(j);
      const double dj = sigma * (c - aty[static_cast<std::size_t>(j)]); // minimization form
      const double l = lp.lowerBound(j), u = lp.upperBound(j), v = x[j];
      const bool atLower = isFiniteValue(l) && std::fabs(v - l) <= tol * scale1(l);
      const bool atUpper = isFiniteValue(u) && std::fabs(v - u) <= tol * scale1(u);
      const double limit = tol * scale1(c);
      if((dj > limit && !atLower) || (dj < -limit && !atUpper))
      {
         std::ostringstream t;
         t << " d" << j << "=" << dj << " with x" << j << "=" << v << " in [" << l << ", " << u
           << "];";
         report(t.str());
      }
   }
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const double yi = sigma * y[i];
      const double a = activity[static_cast<std::size_t>(i)];
      const double lhs = lp.leftSide(i), rhs = lp.rightSide(i);
      const bool atLhs = isFiniteValue(lhs) && std::fabs(a - lhs) <= tol * scale1(lhs);
      const bool atRhs = isFiniteValue(rhs) && std::fabs(a - rhs) <= tol * scale1(rhs);
      const double limit = tol * largestDual;
      if((yi > limit && !atLhs) || (yi < -limit && !atRhs))
      {
         std::ostringstream t;
         t << " y" << i << "=" << y[i] << " with activity " << a << " in [" << lhs << ", "
           << rhs << "];";
         report(t.str());
      }
   }
   if(reported == 0)
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << reported << " violations:" << failure.str();
}

/// The restored statuses describe a basis of `lp`: one BASIC per row, and
/// every nonbasic status matches the restored value (ON_LOWER at a finite
/// lower bound, ON_UPPER at a finite upper one, FIXED only with equal
/// bounds or sides, ZERO only free and at 0), within tol relative.
inline ::testing::AssertionResult statusesFitValues(const TvnLPBase<double>& lp,
                                                    const DenseVectorView<double>& x,
                                                    const std::vector<int>& rowStatus,
                                                    const std::vector<int>& colStatus, double tol)
{
   std::ostringstream failure;
   int basic = 0;
   const auto near = [tol](double a, double b) {
      return std::fabs(a - b) <= tol * std::fmax(1.0, std::fmax(std::fabs(a), std::fabs(b)));
   };
   auto check = [&](const char* kind, int k, int status, double value, double lo, double up) {
      switch(status)
      {
      case BASIC:
         ++basic;
         return;
      case ON_LOWER:
         if(isFiniteValue(lo) && near(value, lo))
            return;
         break;
      case ON_UPPER:
         if(isFiniteValue(up) && near(value, up))
            return;
         break;
      case FIXED:
         if(isFiniteValue(lo) && near(lo, up) && near(value, lo))
            return;
         break;
      case ZERO:
         if(!isFiniteValue(lo) && !isFiniteValue(up) && near(value, 0.0))
            return;
         break;
      default:
         break;
      }
      failure << " " << kind << k << " status " << status << " value " << value << " in [" << lo
              << ", " << up << "];";
   };
   for(int j = 0; j < lp.columnCount(); ++j)
      check("col", j, colStatus[static_cast<std::size_t>(j)], x[j], lp.lowerBound(j),
            lp.upperBound(j));
   const std::vector<double> activity = solvetest::rowActivities(lp, x);
   for(int i = 0; i < lp.rowCount(); ++i)
      check("row", i, rowStatus[static_cast<std::size_t>(i)], activity[static_cast<std::size_t>(i)],
            lp.leftSide(i), lp.rightSide(i));
   if(basic != lp.rowCount())
      failure << " " << basic << " BASIC entries for " << lp.rowCount() << " rows;";
   if(failure.str().empty())
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << failure.str();
}

/// A solve of `lp` started from the given statuses.
struct WarmSolve
{
   TvnSolver::SolverStatus status = TvnSolver::UNKNOWN;
   int iterations = 0;
   double objective = 0.0;
   bool singular = false;
};

inline WarmSolve solveFromBasis(const TvnLPBase<double>& lp, const std::vector<int>& rowStatus,
                                const std::vector<int>& colStatus, double tolerance = 1e-6)
{
   WarmSolve out;
   DefaultRig rig(lp.rowCount(), lp.columnCount());
   rig.solver.setBothTolerances(tolerance);
   rig.solver.loadProblem(lp);
   std::vector<VarStatus> rows(rowStatus.size()), cols(colStatus.size());
   for(std::size_t i = 0; i < rows.size(); ++i)
      rows[i] = static_cast<VarStatus>(rowStatus[i]);
   for(std::size_t j = 0; j < cols.size(); ++j)
      cols[j] = static_cast<VarStatus>(colStatus[j]);
   rig.solver.importVarStatuses(rows.data(), cols.data());
   try
   {
      rig.solver.TvnBasis::factorizeBasis();
      out.singular = rig.solver.basisStatus == TvnBasis::SINGULAR;
   }
   catch(const TvnException&)
   {
      out.singular = true;
   }
   out.status = rig.solver.solve();
   out.iterations = rig.solver.iterationCount();
   out.objective = rig.solver.value() + lp.objectiveOffset();
   return out;
}

} // namespace presolvetest
} // namespace tarven

#endif
