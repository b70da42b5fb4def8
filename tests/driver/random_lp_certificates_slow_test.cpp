// Random sparse LPs with hard numbers (entries 1e-7 to 1e7, duplicated rows
// and columns, free and fixed columns), whose outcome is known by
// construction, solved through the driver in the floating-point path (the
// defaults) and in the exact path (solve mode 2, with the tolerances 1e-50
// and with the default tolerances). Every
// answer is checked by its certificate, computed here from the generated
// data and not from the solver's own bookkeeping:
//
// - optimal: primal feasibility, dual feasibility (signs of the duals and of
//   c - A^T y against the finite sides and bounds) and the duality gap;
// - infeasible: the Farkas ray y proves that y^T A x over the bounds cannot
//   reach y^T s over the sides (either sign of y);
// - unbounded: a feasible point and a ray in the recession cone with an
//   improving objective.
//
// The floating-point path is checked in double with tolerances relative to
// the data; the exact path in rational arithmetic: a Farkas proof must hold
// exactly (or, as the exact solve allows, for every point in the box of
// radius 1e30), a point and a ray within the tolerance that the solve was
// asked for, the gap within what these violations allow. A run must end
// with an answer: no cycling, error or limit. The only limit set is a time
// limit of 30 s per solve, above every run that ends with an answer (at most
// about 25 s under load), so that an endless run becomes a failure instead
// of a hang.
//
// The cases the construction proves (a witness point for every feasible LP,
// multipliers for every infeasible one, a ray for every unbounded one) also
// fix the status: the exact path must give it; the floating-point path, and
// an optimal answer of the exact path with the default tolerances, may
// disagree only where the answer's certificate holds within its tolerances.
//
// Set TARVEN_RANDOM_LP_FAILURES to a folder to have the LP of every failing
// case written there as <case>_<path>.mps.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "driver/tarven.h"
#include "lp_certificates.h"
#include "tests/support/random_lp.h"
#include "tests/support/random_lp_builder.h"
#include "tests/support/temporary_files.h"

namespace tarven
{
namespace
{

using certificates::fails;
using certificates::num;
using certificates::Verdict;
using testsupport::RandomLp;
using testsupport::RandomLpKind;

constexpr std::uint64_t kSeed = 20261227;
constexpr int kCaseCount = 320;
constexpr int kChunkCount = 16;
constexpr double kSafetyTimeLimit = 30.0;

/// The floating-point path with the defaults; the exact path with the
/// tolerances 1e-50 and with the default tolerances 1e-6 (an exact solve
/// still: every claim of infeasibility or unboundedness is tested exactly).
enum class Path
{
   FLOATING_POINT,
   EXACT,
   EXACT_DEFAULT_TOLERANCES
};

const char* pathName(Path path)
{
   switch(path)
   {
   case Path::FLOATING_POINT:
      return "floating-point";
   case Path::EXACT:
      return "exact";
   case Path::EXACT_DEFAULT_TOLERANCES:
      return "exact-1e-6";
   }
   return "?";
}

bool isExact(Path path)
{
   return path != Path::FLOATING_POINT;
}

/// Cases that fail on today's code for faults outside this test, by path.
/// Each stays in the run: a listed case that fails is reported but does not
/// fail the test, a listed case that passes is reported so that it can leave
/// the list.
///
/// Floating-point path: none.
const std::set<int> kKnownFloatingPointFailures = {};
/// Exact path with the tolerances 1e-50 (LP read as doubles): none. The
/// slowest cases, 36, 208 and 278, take 15 to 20 s each, alone or among
/// the other exact chunks; 278 ends unbounded only after its
/// feasibility test gives up on every rung of the retry ladder (some 7 s)
/// and some 400 exact simplex pivots from the slack basis.
const std::set<int> kKnownExactFailures = {};

/// Exact path with the default tolerances: none.
const std::set<int> kKnownExactDefaultToleranceFailures = {};

bool isKnownFailure(int index, Path path)
{
   const std::set<int>& known = path == Path::FLOATING_POINT ? kKnownFloatingPointFailures
                                : path == Path::EXACT        ? kKnownExactFailures
                                                             : kKnownExactDefaultToleranceFailures;
   return known.count(index) > 0;
}

std::string statusName(int status)
{
   switch(status)
   {
   case TvnSolver::ERROR:
      return "error";
   case TvnSolver::ABORT_CYCLING:
      return "cycling";
   case TvnSolver::ABORT_TIME:
      return "time limit";
   case TvnSolver::ABORT_ITER:
      return "iteration limit";
   case TvnSolver::ABORT_VALUE:
      return "objective limit";
   case TvnSolver::SINGULAR:
      return "singular";
   case TvnSolver::UNKNOWN:
      return "unknown";
   case TvnSolver::OPTIMAL:
      return "optimal";
   case TvnSolver::UNBOUNDED:
      return "unbounded";
   case TvnSolver::INFEASIBLE:
      return "infeasible";
   case Tarven::INFEASIBLE_OR_UNBOUNDED:
      return "infeasible or unbounded";
   default:
      return "status " + std::to_string(status);
   }
}

// ---------------------------------------------------------------------------
// One case
// ---------------------------------------------------------------------------

bool contradicts(RandomLpKind kind, int status)
{
   switch(kind)
   {
   case RandomLpKind::OPTIMAL_BY_DUALS:
   case RandomLpKind::FEASIBLE:
      return status == TvnSolver::INFEASIBLE;
   case RandomLpKind::INFEASIBLE:
      return status != TvnSolver::INFEASIBLE;
   case RandomLpKind::UNBOUNDED:
      return status != TvnSolver::UNBOUNDED;
   }
   return true;
}

Verdict solveAndCheck(const RandomLp& lp, const std::string& file, Path path, int& status)
{
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   driver.changeRealParameter(TIMELIMIT, kSafetyTimeLimit);
   const double tolerance = path == Path::EXACT ? 1e-50 : 1e-6;
   if(isExact(path))
   {
      driver.changeIntParameter(SOLVEMODE, SOLVEMODE_FORCE_REFINEMENT);
      driver.changeRealParameter(FEASTOL, tolerance);
      driver.changeRealParameter(OPTTOL, tolerance);
   }
   if(!driver.loadProblemFile(file.c_str()))
      return fails("no answer", "the file was not read");
   if(driver.rowCount() != lp.rowCount() || driver.columnCount() != lp.columnCount() ||
      driver.nonzeroCount() != lp.nonzeroCount())
      return fails("no answer", "the file was read with other dimensions");
   status = driver.solveProblem();
   if(status != TvnSolver::OPTIMAL && status != TvnSolver::INFEASIBLE && status != TvnSolver::UNBOUNDED)
      return fails("no answer", "ended " + statusName(status));
   Verdict v;
   if(isExact(path))
      v = status == TvnSolver::OPTIMAL      ? certificates::checkExactOptimal(driver, lp, Rational(tolerance))
          : status == TvnSolver::INFEASIBLE ? certificates::checkExactInfeasible(driver, lp)
                                            : certificates::checkExactUnbounded(driver, lp, Rational(tolerance));
   else
      v = status == TvnSolver::OPTIMAL      ? certificates::checkFpOptimal(driver, lp)
          : status == TvnSolver::INFEASIBLE ? certificates::checkFpInfeasible(driver, lp)
                                            : certificates::checkFpUnbounded(driver, lp);
   if(contradicts(lp.kind, status))
   {
      const std::string expected = std::string("the LP is proved ") + testsupport::kindName(lp.kind);
      // An optimal answer holds only to the tolerances asked for; every
      // claim of infeasibility or unboundedness of the exact solve is exact.
      const bool toleranceLevel = path == Path::FLOATING_POINT ||
                                  (path == Path::EXACT_DEFAULT_TOLERANCES && status == TvnSolver::OPTIMAL);
      if(!v.failure.empty() || !toleranceLevel)
         return fails("wrong status", "ended " + statusName(status) + ", " + expected +
                                         (v.failure.empty() ? "" : "; " + v.detail));
      v.note = "ended " + statusName(status) + " within its tolerances, " + expected;
   }
   return v;
}

void PrintTo(Path path, std::ostream* out)
{
   *out << pathName(path);
}

class RandomLpCertificates : public ::testing::TestWithParam<std::tuple<Path, int>>
{
};

TEST_P(RandomLpCertificates, EveryAnswerHoldsByItsCertificate)
{
   const Path path = std::get<0>(GetParam());
   const int chunk = std::get<1>(GetParam());
   const char* dumpFolder = std::getenv("TARVEN_RANDOM_LP_FAILURES");
   std::ostringstream notes;
   std::map<std::string, int> tally;
   for(int index = chunk; index < kCaseCount; index += kChunkCount)
   {
      const RandomLp lp = testsupport::makeRandomLp(kSeed, index);
      const std::string construction = testsupport::constructionFault(lp);
      ASSERT_EQ(construction, "") << "case " << index << ": the generator's own proof fails";
      const std::string file =
         testsupport::temporaryPath("tarven_rlp_", std::to_string(index) + "_" + pathName(path) + ".mps");
      ASSERT_TRUE(testsupport::writeRandomLpMps(lp, file));
      int status = TvnSolver::UNKNOWN;
      const auto start = std::chrono::steady_clock::now();
      const Verdict v = solveAndCheck(lp, file, path, status);
      const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::remove(file.c_str());
      const std::string what = "case " + std::to_string(index) + " (" + testsupport::kindName(lp.kind) + ", " +
                               lp.recipe + ", " + std::to_string(lp.rowCount()) + "x" +
                               std::to_string(lp.columnCount()) + "), " + pathName(path) + " path: ";
      const bool known = isKnownFailure(index, path);
      ++tally[statusName(status) + (v.failure.empty() ? " and certified" : ", " + v.failure)];
      if(!v.note.empty())
         notes << what << v.note << "\n";
      if(seconds > 5.0)
         notes << what << "took " << num(seconds) << " s\n";
      if(v.failure.empty())
      {
         if(known)
            notes << what << "listed as failing but passes; take it off the list\n";
         continue;
      }
      if(dumpFolder != nullptr)
         testsupport::writeRandomLpMps(lp, std::string(dumpFolder) + "/" + std::to_string(index) + "_" +
                                               (path == Path::FLOATING_POINT ? "fp" : pathName(path)) + ".mps");
      if(known)
         notes << what << "known failure: " << v.failure << ": " << v.detail << "\n";
      else
         ADD_FAILURE() << what << v.failure << ": " << v.detail;
   }
   notes << pathName(path) << " path, chunk " << chunk << ":";
   for(const auto& entry : tally)
      notes << " " << entry.second << " " << entry.first << ";";
   std::cout << notes.str() << "\n";
}

INSTANTIATE_TEST_SUITE_P(Chunks, RandomLpCertificates,
                         ::testing::Combine(::testing::Values(Path::FLOATING_POINT, Path::EXACT,
                                                              Path::EXACT_DEFAULT_TOLERANCES),
                                            ::testing::Range(0, kChunkCount)),
                         [](const ::testing::TestParamInfo<std::tuple<Path, int>>& info) {
                            const Path path = std::get<0>(info.param);
                            return std::string(path == Path::FLOATING_POINT ? "FloatingPoint"
                                               : path == Path::EXACT        ? "Exact"
                                                                            : "ExactDefaultTolerances") +
                                   std::to_string(std::get<1>(info.param));
                         });

} // namespace
} // namespace tarven
