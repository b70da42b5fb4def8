// The preprocessed solve on its own: what it hands back after presolve and
// scaling is a solution and a basis of the LP before them. The basis is
// checked by solving the original LP from it (an optimal basis needs no
// step), the vectors against that solve.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/preprocessed_solve.h"
#include "driver/tarven.h"
#include "driver_test_support.h"
#include "foundation/exceptions.h"

namespace tarven
{
namespace
{

using namespace driver_test;

struct LpCase
{
   const char* name;
   std::string text;
};

const std::vector<LpCase>& lpCases()
{
   static const std::vector<LpCase> cases = {
      {"production", productionLp()},
      {"mixed", mixedLp()},
      {"transport", transportLp()},
      {"allRemoved", allRemovedLp()},
   };
   return cases;
}

enum Preprocessing
{
   PRESOLVE_ONLY,
   SCALING_ONLY,
   PRESOLVE_AND_EQUILIBRIUM,
   PRESOLVE_AND_GEOMETRIC
};

PreprocessedSolveSettings settingsFor(Tarven& driver, Preprocessing kind)
{
   TvnSimplifier* const simplifier = kind == SCALING_ONLY ? nullptr : &driver.presolver;
   TvnScaler* scaler = nullptr;
   if(kind == SCALING_ONLY || kind == PRESOLVE_AND_EQUILIBRIUM)
      scaler = &driver.biEquilibriumScaler;
   else if(kind == PRESOLVE_AND_GEOMETRIC)
      scaler = &driver.iteratedGeometricScaler;
   PreprocessedSolveSettings settings(simplifier, scaler, 1e-16, 1e-6, 1e-6);
   settings.takeObjectiveOffset = true;
   settings.refreshAfterScaling = true;
   return settings;
}

int runSolver(TvnSolver& solver)
{
   solver.solve();
   return solver.solverStatus();
}

// Every case under each kind of preprocessing: the basis handed back fits
// the original LP and is optimal for it, and the vectors handed back are
// that optimum's.
TEST(PreprocessedSolve, RestoredBasisIsOptimalForTheOriginalLp)
{
   for(const LpCase& c : lpCases())
   {
      for(Preprocessing kind : {PRESOLVE_ONLY, SCALING_ONLY, PRESOLVE_AND_EQUILIBRIUM,
                                PRESOLVE_AND_GEOMETRIC})
      {
         const std::string where = std::string(c.name) + " kind " + std::to_string(kind);
         Tarven driver;
         driver.changeIntParameter(VERBOSITY, 0);
         loadLp(driver, c.name, c.text);
         TvnSolver& solver = driver.simplexSolver;
         const TvnLPBase<double> original(static_cast<const TvnLPBase<double>&>(solver));

         // The reference: the original LP solved from scratch.
         ASSERT_EQ(runSolver(solver), TvnSolver::OPTIMAL) << where;
         const double optimum = solver.objValue();
         solver.loadProblem(original);

         PreprocessedSolve pass(solver, settingsFor(driver, kind));
         EXPECT_TRUE(pass.preprocessed()) << where;
         const SimplifyResult result = pass.solve([&solver]() { return runSolver(solver); });
         ASSERT_TRUE(result == SIMPLIFY_OK || result == SIMPLIFY_ALL_REMOVED) << where;
         if(result == SIMPLIFY_OK)
         {
            ASSERT_EQ(pass.runStatus(), TvnSolver::OPTIMAL) << where;
            // With the presolve's offset the working LP reports the original objective.
            EXPECT_NEAR(solver.objValue(), optimum, relTol(1e-9, optimum)) << where;
         }
         else
            EXPECT_EQ(pass.runStatus(), TvnSolver::UNKNOWN) << where;

         GrowArray<VarStatus> rowStatus;
         GrowArray<VarStatus> colStatus;
         DenseVector<double> primal(original.columnCount());
         DenseVector<double> dual(original.rowCount());
         pass.restore(rowStatus, colStatus, &primal, &dual);
         ASSERT_EQ(rowStatus.size(), original.rowCount()) << where;
         ASSERT_EQ(colStatus.size(), original.columnCount()) << where;
         ASSERT_EQ(primal.dim(), original.columnCount()) << where;
         ASSERT_EQ(dual.dim(), original.rowCount()) << where;

         solver.loadProblem(original);
         solver.importVarStatuses(rowStatus.data, colStatus.data);
         ASSERT_EQ(runSolver(solver), TvnSolver::OPTIMAL) << where;
         EXPECT_EQ(solver.iterationCount(), 0) << where;
         EXPECT_NEAR(solver.objValue(), optimum, relTol(1e-9, optimum)) << where;
         DenseVector<double> x(original.columnCount());
         DenseVector<double> y(original.rowCount());
         solver.fetchPrimal(x);
         solver.fetchDual(y);
         for(int j = 0; j < original.columnCount(); ++j)
            EXPECT_NEAR(primal[j], x[j], relTol(1e-7, x[j])) << where << " column " << j;
         for(int i = 0; i < original.rowCount(); ++i)
            EXPECT_NEAR(dual[i], y[i], relTol(1e-7, y[i])) << where << " row " << i;
      }
   }
}

// A presolve verdict ends the solve without a run.
TEST(PreprocessedSolve, PresolveVerdictSkipsTheRun)
{
   struct VerdictCase
   {
      const char* name;
      const char* text;
      SimplifyResult verdict;
   };
   const VerdictCase cases[] = {
      {"crossing_singletons", "Minimize\n obj: x + 2 y\nSubject To\n c1: x >= 3\n c2: x <= 1\n"
                              " c3: x + y <= 8\nEnd\n",
       SIMPLIFY_INFEASIBLE},
      {"free_improving_column", "Minimize\n obj: x - y\nSubject To\n c1: x + z >= 1\n"
                                "Bounds\n y free\nEnd\n",
       SIMPLIFY_UNBOUNDED},
   };
   for(const VerdictCase& c : cases)
   {
      Tarven driver;
      driver.changeIntParameter(VERBOSITY, 0);
      loadLp(driver, c.name, c.text);
      PreprocessedSolve pass(driver.simplexSolver, settingsFor(driver, PRESOLVE_AND_EQUILIBRIUM));
      bool ran = false;
      const SimplifyResult result = pass.solve([&ran]() {
         ran = true;
         return int(TvnSolver::OPTIMAL);
      });
      EXPECT_EQ(result, c.verdict) << c.name;
      EXPECT_FALSE(ran) << c.name;
      EXPECT_EQ(pass.runStatus(), TvnSolver::UNKNOWN) << c.name;
   }
}

/// A presolver whose undo fails, as on a restored activity beyond 1e100.
class FailingUndoPresolver : public TvnMainSM
{
public:
   FailingUndoPresolver() : TvnMainSM(TIMER_NO_TIMING)
   {
   }
   void undoSimplification(const DenseVector<double>&, const DenseVector<double>&,
                           const DenseVector<double>&, const DenseVector<double>&, const int[],
                           const int[]) override
   {
      throw TvnException("undo failed");
   }
};

// A failing undo passes its exception on; the status arrays then hold the
// working LP's basis, and the solver is left as the run left it.
TEST(PreprocessedSolve, FailingUndoPassesItsExceptionOn)
{
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   loadLp(driver, "transport_fail", transportLp());
   FailingUndoPresolver presolver;
   PreprocessedSolveSettings settings = settingsFor(driver, PRESOLVE_AND_EQUILIBRIUM);
   settings.simplifier = &presolver;
   TvnSolver& solver = driver.simplexSolver;
   PreprocessedSolve pass(solver, settings);
   ASSERT_EQ(pass.solve([&solver]() { return runSolver(solver); }), SIMPLIFY_OK);
   ASSERT_EQ(pass.runStatus(), TvnSolver::OPTIMAL);

   GrowArray<VarStatus> rowStatus;
   GrowArray<VarStatus> colStatus;
   EXPECT_THROW(pass.restore(rowStatus, colStatus), TvnException);
   ASSERT_EQ(rowStatus.size(), solver.rowCount());
   ASSERT_EQ(colStatus.size(), solver.columnCount());
   for(int i = 0; i < solver.rowCount(); ++i)
      EXPECT_EQ(rowStatus[i], solver.rowVarStatus(i)) << i;
   for(int j = 0; j < solver.columnCount(); ++j)
      EXPECT_EQ(colStatus[j], solver.colVarStatus(j)) << j;
   EXPECT_EQ(solver.solverStatus(), TvnSolver::OPTIMAL);
}

} // namespace
} // namespace tarven
