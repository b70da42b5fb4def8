// Solves LP files with the simplex solver alone (no presolve, no scaling)
// for chosen strategies, to try every pricer, ratio tester, algorithm and
// representation on real files. One tab-separated line per file and
// combination: file, pricer, ratio tester, algorithm, representation,
// status, iterations, seconds, objective (12 significant digits; 0 unless
// OPTIMAL). A run that throws prints the status ERROR and the message on
// stderr.
//
//   bench_strategy_sweep [-p P] [-r R] [-a A] [-R REP] [-t SECONDS] <lpfile>...
//     P    pricer: 0 auto, 1 Dantzig, 2 partial multiple, 3 Devex,
//          4 quick steepest, 5 steepest, or "all" (default 0)
//     R    ratio tester: 0 textbook, 1 Harris, 2 fast, 3 bound flipping,
//          or "all" (default 2)
//     A    algorithm: enter, leave or all (default leave)
//     REP  representation: 0 auto (ROW when the LP has more rows than
//          columns), 1 column, 2 row, or all (column and row; default 0)
//     SECONDS  time limit of each solve (default none)
//   -v N   message verbosity (default 0, errors only; 5 shows every step)
//
// bench/strategy_sweep.sh runs all 96 combinations over the shared files.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "lp/lpbase.h"
#include "lu/slufactor.h"
#include "simplex/pricers/auto.h"
#include "simplex/pricers/dantzig.h"
#include "simplex/pricers/devex.h"
#include "simplex/pricers/parmult.h"
#include "simplex/pricers/steep.h"
#include "simplex/ratiotesters/bound_flipping_rt.h"
#include "simplex/ratiotesters/default_rt.h"
#include "simplex/ratiotesters/fast_rt.h"
#include "simplex/ratiotesters/harris_rt.h"
#include "simplex/solver.h"

using namespace tarven;

namespace
{

const char* const pricerNames[] = {"auto", "dantzig", "parmult", "devex", "quicksteep", "steep"};
const char* const testerNames[] = {"textbook", "harris", "fast", "boundflip"};
const char* const representationNames[] = {"auto", "column", "row"};

std::unique_ptr<TvnPricer> makePricer(int kind)
{
   switch(kind)
   {
   case 1:
      return std::unique_ptr<TvnPricer>(new TvnDantzigPR());
   case 2:
      return std::unique_ptr<TvnPricer>(new TvnParMultPR());
   case 3:
      return std::unique_ptr<TvnPricer>(new TvnDevexPR());
   case 4:
      return std::unique_ptr<TvnPricer>(new TvnSteepPR());
   case 5:
      return std::unique_ptr<TvnPricer>(new TvnSteepExPR());
   default:
      return std::unique_ptr<TvnPricer>(new TvnAutoPR());
   }
}

std::unique_ptr<TvnRatioTester> makeTester(int kind)
{
   switch(kind)
   {
   case 0:
      return std::unique_ptr<TvnRatioTester>(new TvnDefaultRT());
   case 1:
      return std::unique_ptr<TvnRatioTester>(new TvnHarrisRT());
   case 3:
      return std::unique_ptr<TvnRatioTester>(new TvnBoundFlippingRT());
   default:
      return std::unique_ptr<TvnRatioTester>(new TvnFastRT());
   }
}

std::string baseName(const std::string& path)
{
   const std::size_t slash = path.find_last_of('/');
   return slash == std::string::npos ? path : path.substr(slash + 1);
}

/// "all" gives every value from 0 to count - 1, a number that one value.
std::vector<int> choices(const char* text, int count)
{
   std::vector<int> values;
   if(std::strcmp(text, "all") == 0)
   {
      for(int k = 0; k < count; ++k)
         values.push_back(k);
      return values;
   }
   const int v = std::atoi(text);
   if(v < 0 || v >= count)
   {
      std::fprintf(stderr, "value %s out of range 0..%d\n", text, count - 1);
      std::exit(2);
   }
   values.push_back(v);
   return values;
}

std::vector<TvnSolver::AlgorithmType> algorithmChoices(const char* text)
{
   if(std::strcmp(text, "enter") == 0)
      return {TvnSolver::ENTER};
   if(std::strcmp(text, "leave") == 0)
      return {TvnSolver::LEAVE};
   if(std::strcmp(text, "all") == 0)
      return {TvnSolver::ENTER, TvnSolver::LEAVE};
   std::fprintf(stderr, "algorithm must be enter, leave or all\n");
   std::exit(2);
}

} // namespace

int main(int argc, char** argv)
{
   const char* pricerArg = "0";
   const char* testerArg = "2";
   const char* algorithmArg = "leave";
   const char* representationArg = "0";
   double timeLimit = -1.0;
   int verbosity = LEVEL_ERROR;
   std::vector<std::string> files;
   for(int a = 1; a < argc; ++a)
   {
      const std::string arg = argv[a];
      if((arg == "-p" || arg == "-r" || arg == "-a" || arg == "-R" || arg == "-t"
          || arg == "-v") && a + 1 < argc)
      {
         const char* value = argv[++a];
         if(arg == "-p")
            pricerArg = value;
         else if(arg == "-r")
            testerArg = value;
         else if(arg == "-a")
            algorithmArg = value;
         else if(arg == "-R")
            representationArg = value;
         else if(arg == "-v")
            verbosity = std::atoi(value);
         else
            timeLimit = std::atof(value);
      }
      else
         files.push_back(arg);
   }
   if(files.empty())
   {
      std::fprintf(stderr,
                   "usage: %s [-p P|all] [-r R|all] [-a enter|leave|all] [-R REP|all] "
                   "[-t seconds] <lpfile>...\n",
                   argv[0]);
      return 2;
   }
   const std::vector<int> pricers = choices(pricerArg, 6);
   const std::vector<int> testers = choices(testerArg, 4);
   const std::vector<TvnSolver::AlgorithmType> algorithms = algorithmChoices(algorithmArg);
   // "all" means the two representations themselves; auto picks one of them.
   const std::vector<int> representations = std::strcmp(representationArg, "all") == 0
                                               ? std::vector<int>{1, 2}
                                               : choices(representationArg, 3);
   setGlobalVerbosity(verbosity);
   int failures = 0;

   for(const std::string& path : files)
   {
      TvnLPBase<double> lp;
      if(!lp.loadFromFile(path.c_str()))
      {
         std::fprintf(stderr, "cannot read %s\n", path.c_str());
         ++failures;
         continue;
      }
      for(int p : pricers)
         for(int r : testers)
            for(TvnSolver::AlgorithmType algorithm : algorithms)
               for(int rep : representations)
               {
                  const TvnSolver::Representation form =
                     rep == 1   ? TvnSolver::COLUMN
                     : rep == 2 ? TvnSolver::ROW
                                : (lp.rowCount() > lp.columnCount() ? TvnSolver::ROW
                                                                    : TvnSolver::COLUMN);
                  std::string statusName = "ERROR";
                  int iterations = 0;
                  double objective = 0.0;
                  const auto start = std::chrono::steady_clock::now();
                  try
                  {
                     SLUFactor lu;
                     std::unique_ptr<TvnPricer> pricer = makePricer(p);
                     std::unique_ptr<TvnRatioTester> tester = makeTester(r);
                     TvnSolver solver(algorithm, form, 1);
                     solver.loadLinearSolver(&lu, false);
                     solver.loadPricer(pricer.get(), false);
                     solver.loadRatioTester(tester.get(), false);
                     solver.loadProblem(lp);
                     if(timeLimit >= 0.0)
                        solver.setTimeLimit(timeLimit);
                     const TvnSolver::SolverStatus status = solver.solve();
                     iterations = solver.iterationCount();
                     if(status == TvnSolver::OPTIMAL)
                        objective = solver.value() + lp.objectiveOffset();
                     std::ostringstream text;
                     text << status;
                     statusName = text.str();
                  }
                  catch(const TvnException& e)
                  {
                     std::fprintf(stderr, "%s %s %s %s %s: %s\n", baseName(path).c_str(),
                                  pricerNames[p], testerNames[r],
                                  algorithm == TvnSolver::ENTER ? "enter" : "leave",
                                  representationNames[rep], e.message().c_str());
                     ++failures;
                  }
                  const double seconds =
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
                        .count();
                  std::printf("%s\t%s\t%s\t%s\t%s\t%s\t%d\t%.3f\t%.12g\n",
                              baseName(path).c_str(), pricerNames[p], testerNames[r],
                              algorithm == TvnSolver::ENTER ? "enter" : "leave",
                              representationNames[rep], statusName.c_str(), iterations,
                              seconds, objective);
                  std::fflush(stdout);
               }
   }
   return failures == 0 ? 0 : 1;
}
