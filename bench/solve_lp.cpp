// Solves each LP file given on the command line with the simplex solver alone
// (no presolve, no scaling): leaving algorithm, Devex pricer, fast ratio test,
// ROW representation when the LP has more rows than columns, else COLUMN.
// One tab-separated line per file: name, status, iterations, seconds,
// objective (12 significant digits). Exit code 1 when a file cannot be read.

#include <chrono>
#include <cstdio>
#include <sstream>
#include <string>

#include "foundation/messages.h"
#include "lp/lpbase.h"
#include "lu/slufactor.h"
#include "simplex/pricers/devex.h"
#include "simplex/ratiotesters/fast_rt.h"
#include "simplex/solver.h"

using namespace tarven;

namespace
{

std::string baseName(const std::string& path)
{
   const std::size_t slash = path.find_last_of('/');
   return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv)
{
   if(argc < 2)
   {
      std::fprintf(stderr, "usage: %s <lpfile> [<lpfile> ...]\n", argv[0]);
      return 1;
   }
   setGlobalVerbosity(LEVEL_WARNING);
   int failures = 0;

   for(int a = 1; a < argc; ++a)
   {
      const std::string path = argv[a];
      try
      {
         TvnLPBase<double> lp;
         if(!lp.loadFromFile(path.c_str()))
         {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            ++failures;
            continue;
         }

         SLUFactor lu;
         TvnDevexPR pricer;
         TvnFastRT tester;
         TvnSolver solver(TvnSolver::LEAVE,
                          lp.rowCount() > lp.columnCount() ? TvnSolver::ROW : TvnSolver::COLUMN, 1);
         solver.loadLinearSolver(&lu, false);
         solver.loadPricer(&pricer, false);
         solver.loadRatioTester(&tester, false);
         solver.loadProblem(lp);

         const auto start = std::chrono::steady_clock::now();
         const TvnSolver::SolverStatus status = solver.solve();
         const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
         const double objective = status == TvnSolver::OPTIMAL
                                  ? solver.value() + lp.objectiveOffset() : 0.0;

         std::string statusName;
         {
            std::ostringstream text;
            text << status;
            statusName = text.str();
         }
         std::printf("%s\t%s\t%d\t%.4f\t%.12g\n", baseName(path).c_str(), statusName.c_str(),
                     solver.iterationCount(), seconds, objective);
         std::fflush(stdout);
      }
      catch(const TvnException& e)
      {
         std::printf("%s\tERROR\t0\t0\t0\n", baseName(path).c_str());
         std::fprintf(stderr, "%s: %s\n", path.c_str(), e.message().c_str());
         ++failures;
      }
   }
   return failures == 0 ? 0 : 1;
}
