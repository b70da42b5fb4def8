// Status and solution queries of the solver: how stored and basis statuses
// combine, the refusals of stale vectors, the objective value in every
// form, and the fetches and setters against vectors known by hand.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "tests/simplex/solve_test_support.h"

namespace tarven
{
namespace
{

using solvetest::LpCase;
using solvetest::SolveSetup;
using solvetest::SolverRig;

constexpr double inf = infinity;

const LpCase coveringMin = {"covering_min", SENSE_MINIMIZE, {{0, inf, 2}, {0, inf, 3}},
                            {{4, {{0, 1}, {1, 1}}, inf}, {6, {{0, 1}, {1, 3}}, inf}},
                            TvnSolver::OPTIMAL, 9};

/// min 2x + 3y + z with z free; ranged and equality rows; boxed column x.
const LpCase mixedKinds = {"mixed", SENSE_MINIMIZE, {{1, 4, 2}, {0, inf, 3}, {-inf, inf, 1}},
                           {{2, {{0, 1}, {1, 1}}, 8}, {1, {{1, 1}, {2, 1}}, 1}},
                           TvnSolver::OPTIMAL, 0};

struct StatusCase
{
   int stored;
   TvnBasis::BasisStatus basis;
   TvnSolver::SolverStatus reported;
};

TEST(SolverStatusQuery, StoredStatusAndBasisStatusCombine)
{
   const std::vector<StatusCase> cases = {
      {TvnSolver::ERROR - 1, TvnBasis::OPTIMAL, TvnSolver::ERROR},
      {TvnSolver::UNBOUNDED, TvnBasis::UNBOUNDED, TvnSolver::ERROR},
      {TvnSolver::INFEASIBLE, TvnBasis::INFEASIBLE, TvnSolver::ERROR},
      {TvnSolver::NO_PROBLEM, TvnBasis::REGULAR, TvnSolver::ERROR},
      {TvnSolver::OPTIMAL, TvnBasis::REGULAR, TvnSolver::OPTIMAL},
      {TvnSolver::ABORT_TIME, TvnBasis::PRIMAL, TvnSolver::ABORT_TIME},
      {TvnSolver::SINGULAR, TvnBasis::REGULAR, TvnSolver::SINGULAR},
      {TvnSolver::RUNNING, TvnBasis::DUAL, TvnSolver::RUNNING},
      {TvnSolver::ERROR, TvnBasis::OPTIMAL, TvnSolver::ERROR},
      {TvnSolver::UNKNOWN, TvnBasis::NO_PROBLEM, TvnSolver::NO_PROBLEM},
      {TvnSolver::UNKNOWN, TvnBasis::SINGULAR, TvnSolver::SINGULAR},
      {TvnSolver::UNKNOWN, TvnBasis::REGULAR, TvnSolver::UNKNOWN},
      {TvnSolver::UNKNOWN, TvnBasis::DUAL, TvnSolver::UNKNOWN},
      {TvnSolver::UNKNOWN, TvnBasis::PRIMAL, TvnSolver::UNKNOWN},
      {TvnSolver::UNKNOWN, TvnBasis::OPTIMAL, TvnSolver::OPTIMAL},
      {TvnSolver::UNKNOWN, TvnBasis::UNBOUNDED, TvnSolver::UNBOUNDED},
      {TvnSolver::UNKNOWN, TvnBasis::INFEASIBLE, TvnSolver::INFEASIBLE},
      {TvnSolver::UNKNOWN, static_cast<TvnBasis::BasisStatus>(7), TvnSolver::ERROR},
   };
   TvnSolver solver(TvnSolver::LEAVE, TvnSolver::COLUMN, 1);
   for(const StatusCase& c : cases)
   {
      solver.storedStatus = static_cast<TvnSolver::SolverStatus>(c.stored);
      solver.basisStatus = c.basis;
      EXPECT_EQ(solver.solverStatus(), c.reported)
         << "stored " << c.stored << ", basis " << static_cast<int>(c.basis);
   }
}

TEST(SolverValue, StaleVectorsGiveInfinity)
{
   TvnSolver solver(TvnSolver::LEAVE, TvnSolver::COLUMN, 1);
   EXPECT_EQ(solver.value(), infinity);
   EXPECT_EQ(solver.objValue(), infinity);
}

// The refusals of stale vectors; fetchPrimal and fetchDual accept them
// silently (leaving the target as it is) while the solver reports NO_PROBLEM.
TEST(SolverFetches, StaleVectorsAreRefused)
{
   TvnSolver solver(TvnSolver::LEAVE, TvnSolver::COLUMN, 1);
   DenseVector<double> v(3);
   v[1] = 7.0;
   ASSERT_EQ(solver.solverStatus(), TvnSolver::NO_PROBLEM);
   EXPECT_EQ(solver.fetchPrimal(v), TvnSolver::NO_PROBLEM);
   EXPECT_EQ(solver.fetchDual(v), TvnSolver::NO_PROBLEM);
   EXPECT_EQ(v[1], 7.0);

   const auto expectRefusal = [](const std::function<void()>& call, const char* text) {
      try
      {
         call();
         ADD_FAILURE() << "no exception for " << text;
      }
      catch(const TvnStatusException& failure)
      {
         EXPECT_EQ(failure.message(), text);
      }
   };
   // Regardless of NO_PROBLEM:
   expectRefusal([&] { solver.fetchSlacks(v); }, "XSOLVE11 No Problem loaded");
   expectRefusal([&] { solver.fetchReducedCosts(v); }, "XSOLVE09 No Problem loaded");
   expectRefusal([&] { solver.fetchPrimalRay(v); }, "XSOLVE10 No Problem loaded");
   expectRefusal([&] { solver.fetchDualFarkas(v); }, "XSOLVE10 No Problem loaded");
   expectRefusal([&] { solver.storePrimal(v); }, "XSOLVE20 Not Initialized");
   expectRefusal([&] { solver.storeDual(v); }, "XSOLVE21 Not Initialized");
   expectRefusal([&] { solver.storeReducedCosts(v); }, "XSOLVE22 Not Initialized");
   expectRefusal([&] { solver.storeSlacks(v); }, "XSOLVE23 Not Initialized");

   // With an LP loaded the status is no longer NO_PROBLEM.
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, coveringMin);
   SLUFactor lu;
   solver.loadLinearSolver(&lu, false);
   solver.loadProblem(lp);
   expectRefusal([&] { solver.fetchPrimal(v); }, "XSOLVE06 Not Initialized");
   expectRefusal([&] { solver.fetchDual(v); }, "XSOLVE08 No Problem loaded");
}

// The fetches write by row and column number: a target with fewer entries
// than the LP needs is refused instead of written past its end.
TEST(SolverFetches, ShortTargetsAreRefused)
{
   for(const SolveSetup& setup : solvetest::allSetups())
   {
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, coveringMin);
      SolverRig rig(setup);
      rig.solver.loadProblem(lp);
      ASSERT_EQ(rig.solver.solve(), TvnSolver::OPTIMAL);
      DenseVector<double> shortOne(1);
      EXPECT_THROW(rig.solver.fetchPrimal(shortOne), TvnInterfaceException);
      EXPECT_THROW(rig.solver.fetchSlacks(shortOne), TvnInterfaceException);
      EXPECT_THROW(rig.solver.fetchDual(shortOne), TvnInterfaceException);
      EXPECT_THROW(rig.solver.fetchReducedCosts(shortOne), TvnInterfaceException);
      EXPECT_THROW(rig.solver.fetchPrimalRay(shortOne), TvnInterfaceException);
      EXPECT_THROW(rig.solver.fetchDualFarkas(shortOne), TvnInterfaceException);
      // Longer targets keep their extra entries.
      DenseVector<double> longOne(5);
      longOne[4] = 11.0;
      rig.solver.fetchPrimal(longOne);
      EXPECT_EQ(longOne[4], 11.0) << solvetest::setupName(setup);
   }
}

// In the slack basis every column is nonbasic: a free one sits at 0, the
// others at the bound their status names; the rows are basic and their
// slacks the negated Fvec entries (COLUMN form).
TEST(SolverFetches, SlackBasisValuesByStatus)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, mixedKinds);
   SolverRig rig({TvnSolver::ENTER, TvnSolver::COLUMN, solvetest::PricerKind::DANTZIG,
                  solvetest::TesterKind::TEXTBOOK});
   rig.solver.loadProblem(lp);
   rig.solver.initialize();
   ASSERT_EQ(rig.solver.descriptor.colStatuses[2], BasisDescriptor::NONBASIC_FREE);

   DenseVector<double> x(3), s(2);
   rig.solver.fetchPrimal(x);
   const int status0 = rig.solver.descriptor.colStatuses[0];
   ASSERT_TRUE(status0 == BasisDescriptor::NONBASIC_ON_LOWER
               || status0 == BasisDescriptor::NONBASIC_ON_UPPER);
   EXPECT_EQ(x[0], status0 == BasisDescriptor::NONBASIC_ON_LOWER ? 1.0 : 4.0);
   EXPECT_EQ(x[1], 0.0);
   EXPECT_EQ(x[2], 0.0);

   for(int p = 0; p < rig.solver.covectorCount(); ++p)
      if(rig.solver.basisIds[p].isRowId())
         (*rig.solver.Fvec)[p] = 3.0 + p;
   rig.solver.fetchSlacks(s);
   for(int p = 0; p < rig.solver.covectorCount(); ++p)
   {
      const VectorId& id = rig.solver.basisIds[p];
      ASSERT_TRUE(id.isRowId());
      EXPECT_EQ(s[rig.solver.rowNumber(RowId(id))], -(3.0 + p));
   }
}

// Signs in the user's sense: minimizing negates the working duals in
// COLUMN form, maximizing keeps them; the fetched reduced costs always
// satisfy d = c - A^T y.
TEST(SolverFetches, DualSignsFollowTheSense)
{
   for(OptimizationSense sense : {SENSE_MINIMIZE, SENSE_MAXIMIZE})
   {
      LpCase variant = coveringMin;
      if(sense == SENSE_MAXIMIZE)
      {
         // max -2x - 3y is the same problem.
         variant.sense = SENSE_MAXIMIZE;
         for(auto& c : variant.columns)
            c.objective = -c.objective;
      }
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, variant);
      SolverRig rig({TvnSolver::LEAVE, TvnSolver::COLUMN, solvetest::PricerKind::DEVEX,
                     solvetest::TesterKind::FAST});
      rig.solver.loadProblem(lp);
      const solvetest::SolveResult r = solvetest::solveAndFetch(rig.solver);
      ASSERT_EQ(r.status, TvnSolver::OPTIMAL);
      for(int i = 0; i < lp.rowCount(); ++i)
         EXPECT_EQ(r.y[i], static_cast<double>(sense) * (*rig.solver.CoPvec)[i]);
      EXPECT_TRUE(solvetest::satisfiesOptimality(lp, r, 1e-9));
      // min 2x + 3y: both rows bind at (3, 1) with duals 1.5 and 0.5.
      EXPECT_NEAR(r.y[0], sense == SENSE_MINIMIZE ? 1.5 : -1.5, 1e-12);
      EXPECT_NEAR(r.y[1], sense == SENSE_MINIMIZE ? 0.5 : -0.5, 1e-12);
      EXPECT_NEAR(r.objective, sense == SENSE_MINIMIZE ? 9.0 : -9.0, 1e-12);
   }
}

// Without a claim the ray and the Farkas vector are zero.
TEST(SolverFetches, RayAndFarkasVectorAreZeroWithoutAClaim)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, coveringMin);
   SolverRig rig({TvnSolver::LEAVE, TvnSolver::ROW, solvetest::PricerKind::DANTZIG,
                  solvetest::TesterKind::TEXTBOOK});
   rig.solver.loadProblem(lp);
   ASSERT_EQ(rig.solver.solve(), TvnSolver::OPTIMAL);
   DenseVector<double> r(2), f(2);
   r[0] = f[1] = 5.0;
   rig.solver.fetchPrimalRay(r);
   rig.solver.fetchDualFarkas(f);
   EXPECT_EQ(r.maxAbsValue(), 0.0);
   EXPECT_EQ(f.maxAbsValue(), 0.0);
}

// The setters are the inverse of the fetches on the entries they own, in
// both representations, and fetchSolution gathers all four fetches.
TEST(SolverSetters, StoreThenFetchGivesTheValuesBack)
{
   for(TvnSolver::Representation rep : {TvnSolver::COLUMN, TvnSolver::ROW})
   {
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, coveringMin);
      SolverRig rig({TvnSolver::LEAVE, rep, solvetest::PricerKind::DANTZIG,
                     solvetest::TesterKind::TEXTBOOK});
      rig.solver.loadProblem(lp);
      ASSERT_EQ(rig.solver.solve(), TvnSolver::OPTIMAL);

      DenseVector<double> x(2), s(2), y(2), d(2);
      double objective = 0.0;
      ASSERT_EQ(rig.solver.fetchSolution(&objective, &x, &s, &y, &d), TvnSolver::OPTIMAL);
      EXPECT_NEAR(objective, 9.0, 1e-12);

      DenseVector<double> x2(x), s2(s), y2(y), d2(d);
      for(int k = 0; k < 2; ++k)
      {
         x2[k] += 0.25;
         s2[k] += 0.5;
         y2[k] -= 0.75;
         d2[k] += 1.25;
      }
      rig.solver.storePrimal(x2);
      rig.solver.storeSlacks(s2);
      rig.solver.storeDual(y2);
      rig.solver.storeReducedCosts(d2);

      DenseVector<double> x3(2), s3(2), y3(2), d3(2);
      rig.solver.fetchSolution(nullptr, &x3, &s3, &y3, &d3);
      // Entries held by the basis come back changed; the others are fixed
      // by their status (primal, slacks) or by the other vectors.
      for(int p = 0; p < rig.solver.covectorCount(); ++p)
      {
         const VectorId& id = rig.solver.basisIds[p];
         const int n = id.isColId() ? rig.solver.columnNumber(ColId(id))
                                    : rig.solver.rowNumber(RowId(id));
         if(rep == TvnSolver::COLUMN)
         {
            if(id.isColId())
               EXPECT_NEAR(x3[n], x2[n], 1e-12);
            else
               EXPECT_NEAR(s3[n], s2[n], 1e-12);
         }
         else
         {
            if(id.isRowId())
               EXPECT_NEAR(y3[n], y2[n], 1e-12);
            else
               EXPECT_NEAR(d3[n], d2[n], 1e-12);
         }
      }
      for(int k = 0; k < 2; ++k)
      {
         if(rep == TvnSolver::ROW)
         {
            EXPECT_NEAR(x3[k], x2[k], 1e-12);
            EXPECT_NEAR(s3[k], s2[k], 1e-12);
         }
         else
         {
            EXPECT_NEAR(y3[k], y2[k], 1e-12);
            EXPECT_NEAR(d3[k], d2[k], 1e-12);
         }
      }
   }
}

} // namespace
} // namespace tarven
