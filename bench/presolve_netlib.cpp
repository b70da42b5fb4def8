// bench_presolve_netlib [name...]: for every netlib file (or the named ones)
// prints the LP's size before and after presolve, the presolve seconds, and
// the iterations and solve seconds of two runs of the solver (leaving
// algorithm, automatic pricer, fast ratio test):
//   plain: the original LP, no presolve, no scaling;
//   path:  presolve, bi-equilibrium scaling, solve of the reduced scaled LP,
//          unscale, undo, and the solve of the original LP from the restored
//          basis (iterations and seconds of both solves added).
// Then the totals and the geometric mean of the solve-time ratio path/plain
// (each time at least 1e-4 s, so that instant solves do not dominate).

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "basis/var_status.h"
#include "foundation/messages.h"
#include "lu/slufactor.h"
#include "presolve/main_sm.h"
#include "scaling/equili_sc.h"
#include "simplex/pricers/auto.h"
#include "simplex/ratiotesters/fast_rt.h"
#include "simplex/solver.h"

using namespace tarven;

namespace
{

// Bundles one solver with the linear solver, pricer and ratio tester it runs on, so that each
// solve here starts from fresh objects. The solver receives the addresses of its sibling members,
// so they must live as long as it does. Declaring it last ensures this: members are destroyed in
// reverse order, so the solver goes first.
struct Rig
{
   SLUFactor lu;
   TvnAutoPR pricer;
   TvnFastRT tester;
   TvnSolver solver;

   // The shape of the LP picks the representation: 100 rows and 40 columns give ROW, while 40 rows
   // and 100 columns, or equal counts, give COLUMN.
   Rig(int rows, int columns)
      : solver(TvnSolver::LEAVE, rows > columns ? TvnSolver::ROW : TvnSolver::COLUMN, 1)
   {
      solver.loadLinearSolver(&lu, false);
      solver.loadPricer(&pricer, false);
      solver.loadRatioTester(&tester, false);
   }
};

// Uses the steady clock, which a change of the system time cannot move, so a measured span is
// never negative.
double secondsSince(std::chrono::steady_clock::time_point start)
{
   return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Outcome
{
   TvnSolver::SolverStatus status = TvnSolver::UNKNOWN;
   int iterations = 0;
   double seconds = 0.0;
   double objective = 0.0;
};

// The clock starts after loadProblem, so only solve() is timed. solveWithPresolve times its solves
// the same way, which keeps the two sides of the ratio comparable.
Outcome solvePlain(const TvnLPBase<double>& lp)
{
   Outcome out;
   Rig rig(lp.rowCount(), lp.columnCount());
   rig.solver.loadProblem(lp);
   const auto start = std::chrono::steady_clock::now();
   out.status = rig.solver.solve();
   out.seconds = secondsSince(start);
   out.iterations = rig.solver.iterationCount();
   out.objective = rig.solver.value() + lp.objectiveOffset();
   return out;
}

// The sizes are those of the reduced LP. After an early return `solve` describes only what ran
// until then: status UNKNOWN with zero iterations and seconds when presolve ended the run.
struct PathOutcome
{
   Outcome solve;
   SimplifyResult presolveResult = SIMPLIFY_OK;
   double presolveSeconds = 0.0;
   int rows = 0, columns = 0, nonzeros = 0;
};

PathOutcome solveWithPresolve(const TvnLPBase<double>& original)
{
   PathOutcome out;
   // Presolve and scaling both change the LP in place, so they work on a copy. The caller's LP
   // must stay intact for the final solve.
   TvnLPBase<double> lp(original);
   TvnMainSM presolver;
   auto start = std::chrono::steady_clock::now();
   out.presolveResult = presolver.simplify(lp, epsilon_zero, 1e-6, 1e-6, false);
   out.presolveSeconds = secondsSince(start);
   out.rows = lp.rowCount();
   out.columns = lp.columnCount();
   out.nonzeros = lp.nonzeroCount();
   // SIMPLIFY_ALL_REMOVED goes on as well: there is nothing left to solve then, but the undo and
   // the solve of the original LP still have to run.
   if(out.presolveResult != SIMPLIFY_OK && out.presolveResult != SIMPLIFY_ALL_REMOVED)
      return out;
   lp.setObjectiveOffset(lp.objectiveOffset() + presolver.objectiveOffset());

   const int m = lp.rowCount();
   const int n = lp.columnCount();
   DenseVector<double> x(n), s(m), y(m), d(n);
   // The extra element keeps the vectors non-empty when the reduced LP has no rows or no columns,
   // so data() points to real storage for the undo.
   std::vector<int> rowStatus(static_cast<std::size_t>(m) + 1, BASIC);
   std::vector<int> colStatus(static_cast<std::size_t>(n) + 1, BASIC);
   // With no rows and no columns left the first solve is skipped, and the empty vectors go
   // straight to the undo. The test is on the sizes, not on the presolve result.
   if(m + n > 0)
   {
      // Scaling has to precede loadProblem for the solver to work on the scaled numbers. The same
      // scaler object is needed again below to convert the solution back.
      TvnEquiliSC scaler(true);
      scaler.scaleProblem(lp);
      Rig rig(m, n);
      rig.solver.loadProblem(lp);
      start = std::chrono::steady_clock::now();
      out.solve.status = rig.solver.solve();
      out.solve.seconds = secondsSince(start);
      out.solve.iterations = rig.solver.iterationCount();
      // Without an optimal solution there is nothing to undo, so the status, iterations and
      // seconds of this first solve are reported alone.
      if(out.solve.status != TvnSolver::OPTIMAL)
         return out;
      rig.solver.fetchPrimal(x);
      rig.solver.fetchSlacks(s);
      rig.solver.fetchDual(y);
      rig.solver.fetchReducedCosts(d);
      for(int i = 0; i < m; ++i)
         rowStatus[static_cast<std::size_t>(i)] = rig.solver.rowVarStatus(i);
      for(int j = 0; j < n; ++j)
         colStatus[static_cast<std::size_t>(j)] = rig.solver.colVarStatus(j);
      // The fetched vectors belong to the scaled LP, whereas the presolver reduced the unscaled
      // one, so they are converted before the undo. The basis statuses are taken over as they are.
      scaler.primalToOriginal(x);
      scaler.slacksToOriginal(s);
      scaler.dualsToOriginal(y);
      scaler.reducedCostsToOriginal(d);
   }
   // The duals come before the slacks here, unlike in the fetches above. Both have length m and
   // the same type, so the compiler would not notice a swap.
   presolver.undoSimplification(x, y, s, d, rowStatus.data(), colStatus.data());

   // From here on the sizes are those of the original LP, since the undo has brought back the
   // removed rows and columns.
   std::vector<VarStatus> rows(static_cast<std::size_t>(original.rowCount()));
   std::vector<VarStatus> cols(static_cast<std::size_t>(original.columnCount()));
   for(int i = 0; i < original.rowCount(); ++i)
      rows[static_cast<std::size_t>(i)] = static_cast<VarStatus>(presolver.restoredRowStatus(i));
   for(int j = 0; j < original.columnCount(); ++j)
      cols[static_cast<std::size_t>(j)] = static_cast<VarStatus>(presolver.restoredColStatus(j));
   Rig rig(original.rowCount(), original.columnCount());
   rig.solver.loadProblem(original);
   // The statuses are indexed by the rows and columns of the original LP, so that LP is loaded
   // first and the basis imported before solve().
   rig.solver.importVarStatuses(rows.data(), cols.data());
   start = std::chrono::steady_clock::now();
   out.solve.status = rig.solver.solve();
   // Adds to the first solve: 0.020 s and then 0.001 s give 0.021 s. Presolve, scaling and undo
   // are not in this sum, and the status is overwritten by that of this last solve.
   out.solve.seconds += secondsSince(start);
   out.solve.iterations += rig.solver.iterationCount();
   out.solve.objective = rig.solver.value() + original.objectiveOffset();
   return out;
}

// Takes the first whitespace-separated field of each line after the header and skips blank lines.
// If the file cannot be opened the reads fail at once and the list is empty, which main reports.
std::vector<std::string> netlibNames()
{
   std::vector<std::string> names;
   std::ifstream in(TARVEN_SHARED_DIR "/netlib/optimal-values.tsv");
   std::string line;
   std::getline(in, line); // header
   while(std::getline(in, line))
   {
      std::istringstream fields(line);
      std::string name;
      if(fields >> name)
         names.push_back(name);
   }
   return names;
}

} // namespace

int main(int argc, char** argv)
{
   setGlobalVerbosity(LEVEL_ERROR);
   std::vector<std::string> names;
   for(int k = 1; k < argc; ++k)
      names.push_back(argv[k]);
   if(names.empty())
      names = netlibNames();
   if(names.empty())
   {
      std::cerr << "no netlib files found under " TARVEN_SHARED_DIR "/netlib" << std::endl;
      return 1;
   }

   std::printf("%-10s %6s %6s %7s | %6s %6s %7s | %8s | %7s %8s | %7s %8s | %s\n", "file", "rows",
               "cols", "nonz", "rows'", "cols'", "nonz'", "pre s", "iters", "solve s", "iters'",
               "solve' s", "status");
   long totalPlainIterations = 0, totalPathIterations = 0;
   double totalPlainSeconds = 0.0, totalPathSeconds = 0.0, totalPresolveSeconds = 0.0;
   double logRatioSum = 0.0;
   int ratioCount = 0;
   for(const std::string& name : names)
   {
      // Names are given without folder or suffix: "afiro" becomes "/netlib/afiro.mps.gz" under the
      // shared folder.
      const std::string path = std::string(TARVEN_SHARED_DIR "/netlib/") + name + ".mps.gz";
      TvnLPBase<double> lp;
      if(!lp.loadFromFile(path.c_str()))
      {
         std::printf("%-10s cannot be read\n", name.c_str());
         continue;
      }
      const Outcome plain = solvePlain(lp);
      const PathOutcome withPresolve = solveWithPresolve(lp);
      std::printf("%-10s %6d %6d %7d | %6d %6d %7d | %8.3f | %7d %8.3f | %7d %8.3f | %d/%d\n",
                  name.c_str(), lp.rowCount(), lp.columnCount(), lp.nonzeroCount(),
                  withPresolve.rows, withPresolve.columns, withPresolve.nonzeros,
                  withPresolve.presolveSeconds, plain.iterations, plain.seconds,
                  withPresolve.solve.iterations, withPresolve.solve.seconds,
                  static_cast<int>(plain.status), static_cast<int>(withPresolve.solve.status));
      // Shows each row as soon as it is done, even when the output goes to a pipe or a file.
      std::fflush(stdout);
      totalPlainIterations += plain.iterations;
      totalPathIterations += withPresolve.solve.iterations;
      totalPlainSeconds += plain.seconds;
      totalPathSeconds += withPresolve.solve.seconds;
      totalPresolveSeconds += withPresolve.presolveSeconds;
      // Summing logarithms makes opposite ratios cancel: 0.5 and 2 average to exp(0) = 1, where an
      // arithmetic mean would give 1.25. With the floor, 0.00002 s against 0.00005 s counts as 1,
      // not 0.4.
      logRatioSum += std::log(std::max(withPresolve.solve.seconds, 1e-4)
                              / std::max(plain.seconds, 1e-4));
      ++ratioCount;
   }
   std::printf("total: presolve %.3f s; plain %ld iterations %.3f s; presolve+scaling %ld "
               "iterations %.3f s\n",
               totalPresolveSeconds, totalPlainIterations, totalPlainSeconds, totalPathIterations,
               totalPathSeconds);
   // Unreadable files are not counted, so the count can be zero, and the division must then be
   // skipped.
   if(ratioCount > 0)
      std::printf("geometric mean of the solve-time ratio (presolve+scaling / plain): %.3f over %d "
                  "files\n",
                  std::exp(logRatioSum / ratioCount), ratioCount);
   return 0;
}
