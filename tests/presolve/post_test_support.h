#ifndef TARVEN_TESTS_PRESOLVE_POST_TEST_SUPPORT_H
#define TARVEN_TESTS_PRESOLVE_POST_TEST_SUPPORT_H

// Post-solve steps tested on small LPs: a case builds the original LP,
// records its steps from a copy and reduces that copy as the presolver's
// reduction would; the reduced LP is solved by the solver class; the steps
// restore a solution of the original LP, which is checked against the
// optimality conditions computed from the original LP alone, and finally
// loaded as a starting basis of the original LP, which must then be optimal
// without a single iteration.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "presolve/main_sm.h"
#include "presolve/post_steps.h"
#include "tests/simplex/solve_test_support.h"

namespace tarven
{
namespace posttest
{

using PostStep = TvnMainSM::PostStep;
using Steps = std::vector<std::unique_ptr<PostStep>>;
using solvetest::ColumnData;
using solvetest::LpCase;
using solvetest::RowData;

/// A presolver stand-in for the step constructors that add to the
/// objective offset; it only collects that offset.
class OffsetRecorder : public TvnSimplifier
{
public:
   OffsetRecorder() : TvnSimplifier("OffsetRecorder", TIMER_NO_TIMING) {}
   TvnSimplifier* duplicate() const override
   {
      return new OffsetRecorder(*this);
   }
   SimplifyResult simplify(TvnLPBase<double>&, double, double, double, bool) override
   {
      return SIMPLIFY_OK;
   }
   SimplifyResult simplify(TvnLPBase<double>&, double, double) override
   {
      return SIMPLIFY_OK;
   }
   SimplifyResult simplifyResult() const override
   {
      return SIMPLIFY_OK;
   }
   const DenseVector<double>& restoredPrimal() const override
   {
      return empty;
   }
   const DenseVector<double>& restoredDual() const override
   {
      return empty;
   }
   const DenseVector<double>& restoredSlacks() const override
   {
      return empty;
   }
   const DenseVector<double>& restoredReducedCosts() const override
   {
      return empty;
   }
   int restoredRowStatus(int) const override
   {
      return UNDEFINED;
   }
   int restoredColStatus(int) const override
   {
      return UNDEFINED;
   }
   void copyRestoredBasis(int[], int[]) const override {}

private:
   DenseVector<double> empty;
};

/// The six vectors a restore works on, in minimization form.
struct Restored
{
   DenseVector<double> x, y, s, r;
   std::vector<int> colStatus, rowStatus;

   Restored(int rows, int cols)
      : x(cols), y(rows), s(rows), r(cols), colStatus(static_cast<std::size_t>(cols), UNDEFINED),
        rowStatus(static_cast<std::size_t>(rows), UNDEFINED)
   {
   }
};

/// Calls restoreSolution of the steps from the last to the first.
inline void replay(const Steps& steps, Restored& v)
{
   for(auto it = steps.rbegin(); it != steps.rend(); ++it)
      (*it)->restoreSolution(v.x, v.y, v.s, v.r, v.colStatus.data(), v.rowStatus.data());
}

/// The solver set-up every case uses.
inline solvetest::SolveSetup defaultSetup()
{
   return {TvnSolver::LEAVE, TvnSolver::COLUMN, solvetest::PricerKind::DEVEX,
           solvetest::TesterKind::FAST};
}

/// Solves `reduced` (at least one row and one column) to optimality and
/// returns its solution padded to the original dimensions, duals and reduced
/// costs in minimization form.
inline Restored solveReduced(const TvnLPBase<double>& reduced, int rows, int cols)
{
   Restored v(rows, cols);
   solvetest::SolverRig rig(defaultSetup());
   rig.solver.loadProblem(reduced);
   solvetest::SolveResult result = solvetest::solveAndFetch(rig.solver);
   EXPECT_EQ(result.status, TvnSolver::OPTIMAL) << "the reduced LP must solve";
   const double sigma = reduced.sense() == SENSE_MAXIMIZE ? -1.0 : 1.0;
   std::vector<TvnSolver::VarStatus> rowSt(static_cast<std::size_t>(reduced.rowCount()));
   std::vector<TvnSolver::VarStatus> colSt(static_cast<std::size_t>(reduced.columnCount()));
   rig.solver.exportVarStatuses(rowSt.data(), colSt.data());
   for(int j = 0; j < reduced.columnCount(); ++j)
   {
      v.x[j] = result.x[j];
      v.r[j] = sigma * result.d[j];
      v.colStatus[static_cast<std::size_t>(j)] = colSt[static_cast<std::size_t>(j)];
   }
   for(int i = 0; i < reduced.rowCount(); ++i)
   {
      v.s[i] = result.s[i];
      v.y[i] = sigma * result.y[i];
      v.rowStatus[static_cast<std::size_t>(i)] = rowSt[static_cast<std::size_t>(i)];
   }
   return v;
}

inline bool finite(double v)
{
   return std::fabs(v) < infinity;
}

/// The optimality conditions of a restored solution and basis, computed from
/// the original LP in minimization form (c = -stored objective):
/// - lower <= x <= upper, lhs <= A x <= rhs, s = A x;
/// - r = c - A^T y;
/// - column statuses: BASIC with r = 0; ON_LOWER at a finite lower bound with
///   r >= 0; ON_UPPER at a finite upper bound with r <= 0; FIXED with equal
///   bounds at their value; ZERO free at 0 with r = 0;
/// - row statuses: BASIC with y = 0; ON_LOWER at a finite lhs with y >= 0;
///   ON_UPPER at a finite rhs with y <= 0 (an equation takes either sign);
///   FIXED with equal sides;
/// - exactly as many BASIC entries as rows.
/// Tolerance tol relative to the size of the numbers.
inline ::testing::AssertionResult isOptimalBasisOf(const TvnLPBase<double>& lp, const Restored& v,
                                                   double tol = 1e-9)
{
   std::ostringstream failure;
   const auto near = [tol](double a, double b) {
      return std::fabs(a - b) <= tol * (1.0 + std::fmax(std::fabs(a), std::fabs(b)));
   };
   const int m = lp.rowCount();
   const int n = lp.columnCount();
   int basic = 0;

   const std::vector<double> activity = solvetest::rowActivities(lp, v.x);
   const std::vector<double> aty = solvetest::columnActivities(lp, v.y);
   for(int j = 0; j < n; ++j)
   {
      const double l = lp.lowerBound(j), u = lp.upperBound(j), x = v.x[j], r = v.r[j];
      if(finite(l) && x < l - tol * (1.0 + std::fabs(l)))
         failure << " x" << j << "=" << x << " below lower " << l << ";";
      if(finite(u) && x > u + tol * (1.0 + std::fabs(u)))
         failure << " x" << j << "=" << x << " above upper " << u << ";";
      const double c = -lp.storedObjective(j);
      if(!near(c - aty[j], r))
         failure << " r" << j << "=" << r << " but c - A^T y = " << c - aty[j] << ";";
      const int st = v.colStatus[static_cast<std::size_t>(j)];
      switch(st)
      {
      case BASIC:
         ++basic;
         if(!near(r, 0.0))
            failure << " basic x" << j << " has r=" << r << ";";
         break;
      case ON_LOWER:
         if(!finite(l) || !near(x, l) || r < -tol)
            failure << " x" << j << " ON_LOWER: x=" << x << " lower=" << l << " r=" << r << ";";
         break;
      case ON_UPPER:
         if(!finite(u) || !near(x, u) || r > tol)
            failure << " x" << j << " ON_UPPER: x=" << x << " upper=" << u << " r=" << r << ";";
         break;
      case FIXED:
         if(l != u || !near(x, l))
            failure << " x" << j << " FIXED: x=" << x << " bounds [" << l << ", " << u << "];";
         break;
      case ZERO:
         if(finite(l) || finite(u) || !near(x, 0.0) || !near(r, 0.0))
            failure << " x" << j << " ZERO: x=" << x << " bounds [" << l << ", " << u
                    << "] r=" << r << ";";
         break;
      default:
         failure << " x" << j << " has status " << st << ";";
      }
   }
   for(int i = 0; i < m; ++i)
   {
      const double lhs = lp.leftSide(i), rhs = lp.rightSide(i), a = activity[i], y = v.y[i];
      if(finite(lhs) && a < lhs - tol * (1.0 + std::fabs(lhs)))
         failure << " row " << i << " activity " << a << " below lhs " << lhs << ";";
      if(finite(rhs) && a > rhs + tol * (1.0 + std::fabs(rhs)))
         failure << " row " << i << " activity " << a << " above rhs " << rhs << ";";
      if(!near(a, v.s[i]))
         failure << " s" << i << "=" << v.s[i] << " but A x = " << a << ";";
      const bool equation = lhs == rhs;
      const int st = v.rowStatus[static_cast<std::size_t>(i)];
      switch(st)
      {
      case BASIC:
         ++basic;
         if(!near(y, 0.0))
            failure << " basic row " << i << " has y=" << y << ";";
         break;
      case ON_LOWER:
         if(!finite(lhs) || !near(a, lhs) || (!equation && y < -tol))
            failure << " row " << i << " ON_LOWER: activity " << a << " lhs " << lhs << " y=" << y
                    << ";";
         break;
      case ON_UPPER:
         if(!finite(rhs) || !near(a, rhs) || (!equation && y > tol))
            failure << " row " << i << " ON_UPPER: activity " << a << " rhs " << rhs << " y=" << y
                    << ";";
         break;
      case FIXED:
         if(!equation || !near(a, lhs))
            failure << " row " << i << " FIXED: activity " << a << " sides [" << lhs << ", "
                    << rhs << "];";
         break;
      default:
         failure << " row " << i << " has status " << st << ";";
      }
   }
   if(basic != m)
      failure << " " << basic << " basic entries for " << m << " rows;";
   if(failure.str().empty())
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << failure.str();
}

/// Loads the original LP with the restored statuses as its basis and solves:
/// an optimal basis factorizes and ends OPTIMAL at once, at the optimum of a
/// solve from scratch.
inline ::testing::AssertionResult reoptimizesAtOnce(const TvnLPBase<double>& lp, const Restored& v)
{
   solvetest::SolverRig scratch(defaultSetup());
   scratch.solver.loadProblem(lp);
   const TvnSolver::SolverStatus scratchStatus = scratch.solver.solve();
   const double optimum = scratch.solver.value();

   solvetest::SolverRig rig(defaultSetup());
   rig.solver.loadProblem(lp);
   std::vector<TvnSolver::VarStatus> rowSt, colSt;
   for(int st : v.rowStatus)
      rowSt.push_back(static_cast<TvnSolver::VarStatus>(st));
   for(int st : v.colStatus)
      colSt.push_back(static_cast<TvnSolver::VarStatus>(st));
   rig.solver.importVarStatuses(rowSt.data(), colSt.data());
   const TvnSolver::SolverStatus status = rig.solver.solve();
   const int iterations = rig.solver.iterationCount();
   const double value = rig.solver.value();
   if(scratchStatus != TvnSolver::OPTIMAL || status != TvnSolver::OPTIMAL || iterations != 0 ||
      std::fabs(value - optimum) > 1e-9 * (1.0 + std::fabs(optimum)))
      return ::testing::AssertionFailure()
             << "status " << status << " after " << iterations << " iterations, value " << value
             << " against the optimum " << optimum;
   return ::testing::AssertionSuccess();
}

/// Records the steps of one reduction on `lp` and applies the reduction.
using Reduction = std::function<void(TvnLPBase<double>& lp, Steps& steps)>;

/// One case: an original LP, the reduction applied to it and, optionally,
/// checks of particular restored values and statuses.
struct ReductionCase
{
   const char* name;
   LpCase lp;
   Reduction reduce;
   std::function<void(const Restored&)> expect;
};

/// Builds the case, reduces, solves the reduced LP and restores; with
/// `viaDuplicates` the restore runs on duplicates of the steps made after the
/// originals are destroyed.
inline Restored runCase(const ReductionCase& c, TvnLPBase<double>& original, bool viaDuplicates)
{
   solvetest::buildLp(original, c.lp);
   TvnLPBase<double> reduced(original);
   Steps steps;
   c.reduce(reduced, steps);
   Restored v = solveReduced(reduced, original.rowCount(), original.columnCount());
   if(viaDuplicates)
   {
      Steps copies;
      for(const auto& step : steps)
         copies.emplace_back(step->duplicate());
      steps.clear();
      replay(copies, v);
   }
   else
      replay(steps, v);
   return v;
}

/// True when both restores hold the same values and statuses.
inline ::testing::AssertionResult sameRestore(const Restored& a, const Restored& b)
{
   std::ostringstream failure;
   for(int j = 0; j < a.x.dim(); ++j)
   {
      if(a.x[j] != b.x[j] || a.r[j] != b.r[j] || a.colStatus[static_cast<std::size_t>(j)] !=
                                                   b.colStatus[static_cast<std::size_t>(j)])
         failure << " column " << j << " differs;";
   }
   for(int i = 0; i < a.y.dim(); ++i)
   {
      if(a.y[i] != b.y[i] || a.s[i] != b.s[i] || a.rowStatus[static_cast<std::size_t>(i)] !=
                                                   b.rowStatus[static_cast<std::size_t>(i)])
         failure << " row " << i << " differs;";
   }
   if(failure.str().empty())
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << failure.str();
}

/// Moves the contribution of column j fixed at its lower bound into the row
/// sides, as the presolver's substitution does, after recording its steps.
inline void substituteFixed(TvnLPBase<double>& lp, int j, Steps& steps, TvnSimplifier& presolver)
{
   const double v = lp.lowerBound(j);
   const SparseVector<double>& column = lp.columnVector(j);
   for(int n = 0; n < column.size(); ++n)
   {
      const int i = column.index(n);
      const double a = column.value(n);
      if(finite(lp.rightSide(i)))
         lp.setRightSide(i, lp.rightSide(i) - a * v);
      if(finite(lp.leftSide(i)))
         lp.setLeftSide(i, lp.leftSide(i) - a * v);
   }
   steps.emplace_back(new TvnMainSM::FixVariablePS(lp, presolver, j, v, true));
   lp.deleteColumn(j);
}

/// The whole check of one case: the restore gives an optimal basis of the
/// original LP, the solver confirms it without iterating, the case's own
/// expectations hold, and duplicates of the steps made before the originals
/// are destroyed restore exactly the same.
inline void checkCase(const ReductionCase& c)
{
   TvnLPBase<double> original, second;
   const Restored direct = runCase(c, original, false);
   EXPECT_TRUE(isOptimalBasisOf(original, direct));
   EXPECT_TRUE(reoptimizesAtOnce(original, direct));
   if(c.expect)
      c.expect(direct);
   const Restored copied = runCase(c, second, true);
   EXPECT_TRUE(sameRestore(direct, copied));
}

/// An LP case of the solve tables, built from columns and rows.
inline LpCase lpOf(OptimizationSense sense, std::vector<ColumnData> columns,
                   std::vector<RowData> rows)
{
   return LpCase{"", sense, std::move(columns), std::move(rows), TvnSolver::OPTIMAL, 0.0};
}

constexpr double inf = infinity;

/// A status that an expectation leaves open.
constexpr int ANY = -1;

/// Expects the restored statuses given, entry by entry (ANY matches all).
inline std::function<void(const Restored&)> statuses(std::vector<int> rows, std::vector<int> cols)
{
   return [rows, cols](const Restored& v) {
      ASSERT_EQ(rows.size(), v.rowStatus.size());
      ASSERT_EQ(cols.size(), v.colStatus.size());
      for(std::size_t i = 0; i < rows.size(); ++i)
      {
         if(rows[i] != ANY)
         {
            EXPECT_EQ(v.rowStatus[i], rows[i]) << "row " << i;
         }
      }
      for(std::size_t j = 0; j < cols.size(); ++j)
      {
         if(cols[j] != ANY)
         {
            EXPECT_EQ(v.colStatus[j], cols[j]) << "column " << j;
         }
      }
   };
}

/// Cases print as their names.
inline void PrintTo(const ReductionCase& c, std::ostream* os)
{
   *os << c.name;
}

inline std::string caseName(const ::testing::TestParamInfo<ReductionCase>& info)
{
   return info.param.name;
}

} // namespace posttest
} // namespace tarven

#endif
