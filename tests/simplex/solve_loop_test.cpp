// The solve loop around the steps: the checks before a solve, the progress
// display, the end-of-solve summary, a singular starting basis, a broken
// refactorization, the recovery from a singular basis inside the loop, the
// starter, and solving an LP taken over by exchange.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "simplex/starter.h"
#include "tests/simplex/solve_test_support.h"

namespace tarven
{
namespace
{

using solvetest::LpCase;
using solvetest::SolveSetup;
using solvetest::SolverRig;

constexpr double inf = infinity;

const LpCase textbookMax = {"textbook_max", SENSE_MAXIMIZE, {{0, inf, 3}, {0, inf, 5}},
                            {{-inf, {{0, 1}}, 4}, {-inf, {{1, 2}}, 12},
                             {-inf, {{0, 3}, {1, 2}}, 18}},
                            TvnSolver::OPTIMAL, 36};

const LpCase transport = {"transport", SENSE_MINIMIZE,
                          {{0, inf, 4}, {0, inf, 6}, {0, inf, 9}, {0, inf, 5}, {0, inf, 3},
                           {0, inf, 8}},
                          {{-inf, {{0, 1}, {1, 1}, {2, 1}}, 30},
                           {-inf, {{3, 1}, {4, 1}, {5, 1}}, 40},
                           {20, {{0, 1}, {3, 1}}, 20},
                           {25, {{1, 1}, {4, 1}}, 25},
                           {15, {{2, 1}, {5, 1}}, 15}},
                          TvnSolver::OPTIMAL, 275};

const SolveSetup primalSetup = {TvnSolver::ENTER, TvnSolver::COLUMN, solvetest::PricerKind::DANTZIG,
                           solvetest::TesterKind::TEXTBOOK};
const SolveSetup dualSetup = {TvnSolver::LEAVE, TvnSolver::COLUMN, solvetest::PricerKind::DEVEX,
                         solvetest::TesterKind::FAST};

/// Sets the verbosity and sends the messages of one level into a text, those
/// of every other level into a sink (so that no format set on one stream
/// reaches the other); restores both afterwards.
class CapturedMessages
{
public:
   CapturedMessages(int level, int captured) : savedVerbosity(verbosity)
   {
      for(int l = 0; l <= LEVEL_FULL; ++l)
      {
         saved[l] = messageStream.streams[l];
         messageStream.routeLevel(static_cast<VerbosityLevel>(l), l == captured ? text : sink);
      }
      setGlobalVerbosity(level);
   }
   ~CapturedMessages()
   {
      for(int l = 0; l <= LEVEL_FULL; ++l)
         messageStream.streams[l] = saved[l];
      setGlobalVerbosity(savedVerbosity);
   }
   std::vector<std::string> lines() const
   {
      std::vector<std::string> result;
      std::istringstream in(text.str());
      std::string line;
      while(std::getline(in, line))
         result.push_back(line);
      return result;
   }
   std::string all() const
   {
      return text.str();
   }

private:
   int savedVerbosity;
   std::ostream* saved[LEVEL_FULL + 1];
   std::ostringstream text;
   std::ostringstream sink;
};

/// True for digits only (at least one).
bool allDigits(const std::string& text)
{
   if(text.empty())
      return false;
   for(char c : text)
      if(c < '0' || c > '9')
         return false;
   return true;
}

/// `text` is d.<digits>e<sign><two digits> with exactly `decimals` digits.
bool isScientific(std::string text, size_t decimals)
{
   if(!text.empty() && text[0] == '-')
      text = text.substr(1);
   const size_t e = text.find('e');
   if(e == std::string::npos || e != 2 + decimals || text[1] != '.')
      return false;
   const std::string exponent = text.substr(e + 1);
   return allDigits(text.substr(0, 1)) && allDigits(text.substr(2, decimals))
          && exponent.size() == 3 && (exponent[0] == '+' || exponent[0] == '-')
          && allDigits(exponent.substr(1));
}

/// `field` is `text` right-aligned in `width` places.
bool rightAligned(const std::string& field, size_t width, std::string& text)
{
   if(field.size() != width)
      return false;
   const size_t first = field.find_first_not_of(' ');
   if(first == std::string::npos)
      return false;
   text = field.substr(first);
   return true;
}

/// One progress line: "  L  |" or "  E  |", the time in seven places with
/// one decimal, " |", iterations in eight places, " | ", factorizations in
/// five places, " | ", the shift with two decimals, " | ", the value with
/// eight decimals.
bool isProgressLine(const std::string& line)
{
   if(line.size() < 40 || (line.compare(0, 6, "  E  |") != 0 && line.compare(0, 6, "  L  |") != 0))
      return false;
   std::string time, iterations, factorizations;
   if(!rightAligned(line.substr(6, 7), 7, time) || line.compare(13, 2, " |") != 0
      || !rightAligned(line.substr(15, 8), 8, iterations) || line.compare(23, 3, " | ") != 0
      || !rightAligned(line.substr(26, 5), 5, factorizations) || line.compare(31, 3, " | ") != 0)
      return false;
   const size_t dot = time.find('.');
   if(dot == std::string::npos || dot + 2 != time.size() || !allDigits(time.substr(0, dot))
      || !allDigits(time.substr(dot + 1)) || !allDigits(iterations) || !allDigits(factorizations))
      return false;
   const size_t bar = line.find(" | ", 34);
   if(bar == std::string::npos)
      return false;
   return isScientific(line.substr(34, bar - 34), 2) && isScientific(line.substr(bar + 3), 8);
}

// ---------------------------------------------------------------------------
// Checks before the solve
// ---------------------------------------------------------------------------

struct MissingPartCase
{
   bool lp, lu, pricer, tester;
   const char* text;
   TvnSolver::SolverStatus stored;
};

class MissingParts : public ::testing::TestWithParam<MissingPartCase>
{
};

TEST_P(MissingParts, RefusedInOrderWithTheirStatus)
{
   const MissingPartCase& c = GetParam();
   SLUFactor lu;
   TvnDantzigPR pricer;
   TvnDefaultRT tester;
   TvnSolver solver(TvnSolver::LEAVE, TvnSolver::COLUMN, 1);
   if(c.lp)
   {
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, textbookMax);
      solver.loadProblem(lp);
   }
   if(c.lu)
      solver.loadLinearSolver(&lu, false);
   if(c.pricer)
      solver.loadPricer(&pricer, false);
   if(c.tester)
      solver.loadRatioTester(&tester, false);

   try
   {
      solver.solve();
      FAIL() << "no exception";
   }
   catch(const TvnStatusException& failure)
   {
      EXPECT_EQ(failure.message(), c.text);
   }
   EXPECT_EQ(solver.storedStatus, c.stored);
   EXPECT_FALSE(solver.vectorsInitialized);
}

INSTANTIATE_TEST_SUITE_P(
   Solve, MissingParts,
   ::testing::Values(
      MissingPartCase{false, true, true, true, "XSOLVE01 No Problem loaded", TvnSolver::NO_PROBLEM},
      MissingPartCase{true, false, true, true, "XSOLVE02 No Solver loaded", TvnSolver::NO_SOLVER},
      MissingPartCase{true, false, false, false, "XSOLVE02 No Solver loaded",
                      TvnSolver::NO_SOLVER},
      MissingPartCase{true, true, false, true, "XSOLVE03 No Pricer loaded", TvnSolver::NO_PRICER},
      MissingPartCase{true, true, false, false, "XSOLVE03 No Pricer loaded",
                      TvnSolver::NO_PRICER},
      MissingPartCase{true, true, true, false, "XSOLVE04 No RatioTester loaded",
                      TvnSolver::NO_RATIOTESTER}));

// An LP taken over by exchange solves exactly like a loaded copy, also in a
// solver that held and solved another LP before; the source is left empty.
TEST(SolveLoad, TakenLPSolvesLikeALoadedCopyAndLeavesTheSourceEmpty)
{
   for(const SolveSetup& setup : {primalSetup, dualSetup})
   {
      SCOPED_TRACE(solvetest::setupName(setup));
      for(const LpCase* lpCase : {&textbookMax, &transport})
      {
         SCOPED_TRACE(lpCase->name);
         TvnLPBase<double> lp;
         solvetest::buildLp(lp, *lpCase);

         SolverRig loaded(setup);
         loaded.solver.loadProblem(lp);
         const solvetest::SolveResult expected = solvetest::solveAndFetch(loaded.solver);
         ASSERT_EQ(expected.status, lpCase->expected);

         SolverRig taking(setup);
         TvnLPBase<double> earlier;
         solvetest::buildLp(earlier, lpCase == &transport ? textbookMax : transport);
         taking.solver.loadProblem(earlier);
         taking.solver.solve();
         TvnLPBase<double> source(lp);
         taking.solver.takeProblem(source);
         EXPECT_EQ(source.rowCount(), 0);
         EXPECT_EQ(source.columnCount(), 0);
         EXPECT_EQ(source.nonzeroCount(), 0);
         const solvetest::SolveResult result = solvetest::solveAndFetch(taking.solver);
         EXPECT_EQ(result.status, expected.status);
         EXPECT_EQ(result.objective, expected.objective);
         EXPECT_EQ(result.iterations, expected.iterations);
         ASSERT_EQ(result.x.dim(), expected.x.dim());
         for(int j = 0; j < result.x.dim(); ++j)
            EXPECT_EQ(result.x[j], expected.x[j]);
      }
   }
}

TEST(SolveChecks, NoProblemReportsErrorThroughSolverStatus)
{
   SLUFactor lu;
   TvnDantzigPR pricer;
   TvnDefaultRT tester;
   TvnSolver solver(TvnSolver::LEAVE, TvnSolver::COLUMN, 1);
   solver.loadLinearSolver(&lu, false);
   solver.loadPricer(&pricer, false);
   solver.loadRatioTester(&tester, false);
   EXPECT_THROW(solver.solve(), TvnStatusException);
   EXPECT_EQ(solver.solverStatus(), TvnSolver::ERROR);
}

// ---------------------------------------------------------------------------
// Progress display and summary
// ---------------------------------------------------------------------------

TEST(SolveDisplay, HeaderAndProgressLinesHaveTheirFormat)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, textbookMax);
   lp.setObjectiveOffset(100.0);
   SolverRig rig(primalSetup);
   rig.solver.loadProblem(lp);
   rig.solver.displayFrequency = 1;

   std::vector<std::string> lines;
   {
      CapturedMessages capture(LEVEL_NORMAL, LEVEL_NORMAL);
      ASSERT_EQ(rig.solver.solve(), TvnSolver::OPTIMAL);
      lines = capture.lines();
   }
   ASSERT_GE(lines.size(), 3u);
   EXPECT_EQ(lines[0], "type |   time |   iters | facts |  shift   |    value");
   for(size_t k = 1; k < lines.size(); ++k)
      EXPECT_TRUE(isProgressLine(lines[k])) << "line " << k << ": " << lines[k];
   EXPECT_FALSE(isProgressLine(lines[1].substr(1)));
   // Iteration 0 before any step, the time right-aligned in seven places,
   // the value with the objective offset.
   EXPECT_EQ(lines[1].substr(0, 26), "  E  |    0.0 |       0 | ");
   EXPECT_NE(lines[1].find(" | 1.00000000e+02"), std::string::npos) << lines[1];
   EXPECT_NE(lines.back().find(" | 1.36000000e+02"), std::string::npos) << lines.back();
   EXPECT_EQ(static_cast<int>(lines.size()), 2 + rig.solver.iterationCount());
}

TEST(SolveDisplay, QuietBelowNormalAndWithoutDisplayFrequency)
{
   for(int frequency : {200, 0, -3})
   {
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, textbookMax);
      SolverRig rig(primalSetup);
      rig.solver.loadProblem(lp);
      rig.solver.displayFrequency = frequency;
      CapturedMessages capture(frequency == 200 ? LEVEL_DEBUG : LEVEL_NORMAL, LEVEL_NORMAL);
      EXPECT_EQ(rig.solver.solve(), TvnSolver::OPTIMAL);
      EXPECT_EQ(capture.all(), "") << "frequency " << frequency;
   }
}

TEST(SolveDisplay, SummaryAtFullVerbosityEndsWithTheObjective)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, textbookMax);
   SolverRig rig(dualSetup);
   rig.solver.loadProblem(lp);
   std::vector<std::string> lines;
   {
      CapturedMessages capture(LEVEL_FULL, LEVEL_FULL);
      ASSERT_EQ(rig.solver.solve(), TvnSolver::OPTIMAL);
      lines = capture.lines();
   }
   std::string summary;
   for(const std::string& line : lines)
      if(line.rfind("Finished solving (", 0) == 0)
         summary = line;
   std::ostringstream expected;
   expected << "Finished solving (status=OPTIMAL, iters=" << rig.solver.iterationCount()
            << ", leave=" << rig.solver.leaveSteps << ", enter=" << rig.solver.enterSteps
            << ", flips=" << rig.solver.totalFlips << ", objValue=36)";
   EXPECT_EQ(summary, expected.str());
}

// ---------------------------------------------------------------------------
// Singular bases
// ---------------------------------------------------------------------------

// Columns 0 and 1 are parallel; both basic with the rows nonbasic gives a
// singular basis matrix.
const LpCase parallelColumns = {"parallel", SENSE_MAXIMIZE, {{0, inf, 1}, {0, inf, 1}},
                                {{-inf, {{0, 1}, {1, 2}}, 4}, {-inf, {{0, 2}, {1, 4}}, 8}},
                                TvnSolver::OPTIMAL, 4};

TEST(SolveSingular, SingularStartingBasisEndsWithStatusSingularAndItsMessage)
{
   for(const SolveSetup& setup : {primalSetup, dualSetup})
   {
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, parallelColumns);
      SolverRig rig(setup);
      rig.solver.loadProblem(lp);
      BasisDescriptor d(rig.solver);
      d.colStatuses[0] = BasisDescriptor::BASIC_LOWER_ONLY;
      d.colStatuses[1] = BasisDescriptor::BASIC_LOWER_ONLY;
      d.rowStatuses[0] = BasisDescriptor::NONBASIC_ON_UPPER;
      d.rowStatuses[1] = BasisDescriptor::NONBASIC_ON_UPPER;
      rig.solver.loadBasisDescriptor(d);

      CapturedMessages capture(LEVEL_WARNING, LEVEL_WARNING);
      TvnSolver::SolverStatus status = TvnSolver::UNKNOWN;
      EXPECT_NO_THROW(status = rig.solver.solve());
      EXPECT_EQ(status, TvnSolver::SINGULAR);
      EXPECT_EQ(rig.solver.solverStatus(), TvnSolver::SINGULAR);
      EXPECT_FALSE(rig.solver.vectorsInitialized);
      EXPECT_NE(capture.all().find("XINIT01 Singular basis in initialization detected."),
                std::string::npos)
         << capture.all();
   }
}

/// Finds candidates with the Dantzig rule until `breakAfter` calls, then
/// drops the basis status to NO_PROBLEM and reports no candidate, so that the
/// refactorization for the missing candidate leaves a negative status.
class BreakingPricer : public TvnDantzigPR
{
public:
   int calls = 0;
   int breakAfter = 1;

   VectorId pickEntering() override
   {
      if(++calls > breakAfter)
      {
         solver->basisStatus = TvnBasis::NO_PROBLEM;
         return VectorId();
      }
      return TvnDantzigPR::pickEntering();
   }
};

TEST(SolveSingular, BrokenRefactorizationForAMissingCandidateEndsSingularNotRunning)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, textbookMax);
   SLUFactor lu;
   BreakingPricer pricer;
   TvnDefaultRT tester;
   TvnSolver solver(TvnSolver::ENTER, TvnSolver::COLUMN, 1);
   solver.loadLinearSolver(&lu, false);
   solver.loadPricer(&pricer, false);
   solver.loadRatioTester(&tester, false);
   solver.loadProblem(lp);

   CapturedMessages capture(LEVEL_ERROR, LEVEL_ERROR);
   TvnSolver::SolverStatus status = TvnSolver::UNKNOWN;
   EXPECT_NO_THROW(status = solver.solve());
   EXPECT_EQ(solver.iterationCount(), 1);
   EXPECT_EQ(status, TvnSolver::SINGULAR);
   EXPECT_EQ(solver.storedStatus, TvnSolver::SINGULAR);
   EXPECT_NE(capture.all().find("Something wrong with factorization, Basis status: NO_PROBLEM"),
             std::string::npos)
      << capture.all();
}

/// An LU solver that reports chosen factorizations (by their number, from 1)
/// as singular after computing them.
class FailingLU : public SLUFactor
{
public:
   std::vector<int> failing;
   int calls = 0;

   FactorStatus factorizeMatrix(const SparseVector<double>* const* matrix, int dim) override
   {
      const FactorStatus status = SLUFactor::factorizeMatrix(matrix, dim);
      ++calls;
      for(int k : failing)
         if(k == calls)
            return FACTOR_SINGULAR;
      return status;
   }
};

struct RecoveryCase
{
   SolveSetup setup;
   std::vector<int> failing; ///< factorization numbers reported singular
   bool recovers;
   const char* textStart;    ///< of the exception when it does not recover
};

class SolveRecovery : public ::testing::TestWithParam<RecoveryCase>
{
};

// Every exchange refactorizes (maxUpdates 1), so factorization 2 happens
// inside the loop. One singular basis is recovered: the basis of the phase
// start is reloaded, the iteration count kept, the tolerance tightened for
// the rest of the solve and restored at its end. A second one, or a
// failure of the reload itself, ends the solve with a plain TvnException and
// status SINGULAR, the tolerances again restored.
TEST_P(SolveRecovery, OneSingularBasisIsRecoveredPerSolve)
{
   const RecoveryCase& c = GetParam();
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, transport);
   FailingLU lu;
   lu.failing = c.failing;
   TvnDevexPR pricer;
   TvnDefaultRT tester;
   TvnSolver solver(c.setup.algorithm, c.setup.representation, 1);
   solver.loadLinearSolver(&lu, false);
   solver.loadPricer(&pricer, false);
   solver.loadRatioTester(&tester, false);
   solver.loadProblem(lp);
   solver.maxUpdates = 1;

   if(c.recovers)
   {
      solvetest::SolveResult r;
      CapturedMessages capture(LEVEL_HIGH, LEVEL_HIGH);
      ASSERT_NO_THROW(r = solvetest::solveAndFetch(solver));
      ASSERT_EQ(r.status, TvnSolver::OPTIMAL);
      EXPECT_TRUE(solvetest::satisfiesOptimality(lp, r, 1e-7, &transport.optimum));
      const std::string said = capture.all();
      const std::string announce = " --- basis singular: reloading basis and solving with "
                                   "tighter ratio test tolerance ";
      const size_t at = said.find(announce);
      ASSERT_NE(at, std::string::npos) << said;
      EXPECT_NEAR(std::stod(said.substr(at + announce.size())), 1e-8, 1e-20);
      // The exchange before the failure is counted.
      EXPECT_GE(r.iterations, 2);
   }
   else
   {
      try
      {
         solver.solve();
         FAIL() << "no exception";
      }
      catch(const TvnException& failure)
      {
         EXPECT_TRUE(typeid(failure) == typeid(TvnException));
         EXPECT_EQ(failure.message().rfind(c.textStart, 0), 0u) << failure.message();
      }
      EXPECT_EQ(solver.storedStatus, TvnSolver::SINGULAR);
   }
   EXPECT_NEAR(solver.entertol(), 1e-6, 1e-18);
   EXPECT_NEAR(solver.leavetol(), 1e-6, 1e-18);
}

INSTANTIATE_TEST_SUITE_P(
   Singular, SolveRecovery,
   ::testing::Values(RecoveryCase{primalSetup, {2}, true, ""},
                     RecoveryCase{dualSetup, {2}, true, ""},
                     RecoveryCase{{TvnSolver::LEAVE, TvnSolver::ROW,
                                   solvetest::PricerKind::DANTZIG, solvetest::TesterKind::FAST},
                                  {2},
                                  true,
                                  ""},
                     RecoveryCase{primalSetup, {2, 4}, false,
                                  "Basis is singular (numerical troubles, feastol = "},
                     RecoveryCase{dualSetup, {2, 3}, false,
                                  "XINIT01 Singular basis in initialization detected."}));

// ---------------------------------------------------------------------------
// Starter and warm starts
// ---------------------------------------------------------------------------

/// Loads the slack basis and counts its calls.
class CountingSlackStarter : public TvnStarter
{
public:
   int calls = 0;
   CountingSlackStarter() : TvnStarter("CountingSlack") {}
   TvnStarter* duplicate() const override
   {
      return new CountingSlackStarter(*this);
   }
   void buildCrashBasis(TvnSolver& solver) override
   {
      ++calls;
      BasisDescriptor d(solver);
      for(int i = 0; i < solver.rowCount(); ++i)
         d.rowStatuses[i] = solver.rowBasicStatus(i);
      for(int j = 0; j < solver.columnCount(); ++j)
         d.colStatuses[j] = BasisDescriptor::NONBASIC_ON_LOWER;
      solver.loadBasisDescriptor(d);
   }
};

TEST(SolveStarter, RunsOnlyWhenTheVectorsAreStale)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, transport);
   SolverRig rig(dualSetup);
   CountingSlackStarter starter;
   rig.solver.loadStarter(&starter, false);
   rig.solver.loadProblem(lp);

   ASSERT_EQ(rig.solver.solve(), TvnSolver::OPTIMAL);
   EXPECT_EQ(starter.calls, 1);
   EXPECT_GT(rig.solver.iterationCount(), 0);

   // Initialized vectors: neither the starter nor a step.
   ASSERT_EQ(rig.solver.solve(), TvnSolver::OPTIMAL);
   EXPECT_EQ(starter.calls, 1);
   EXPECT_EQ(rig.solver.iterationCount(), 0);

   // Stale vectors: the starter puts the slack basis back, so the solve
   // has to step again.
   rig.solver.invalidateVectors();
   ASSERT_EQ(rig.solver.solve(), TvnSolver::OPTIMAL);
   EXPECT_EQ(starter.calls, 2);
   EXPECT_GT(rig.solver.iterationCount(), 0);
}

// The algorithm in which a solve ends is kept for the next one; counters and
// the summary fields are set by every solve.
TEST(SolveCounters, PrimalIterationsFollowTheRepresentation)
{
   for(const SolveSetup& setup : solvetest::allSetups())
   {
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, transport);
      SolverRig rig(setup);
      rig.solver.loadProblem(lp);
      ASSERT_EQ(rig.solver.solve(), TvnSolver::OPTIMAL) << solvetest::setupName(setup);
      const int expected = setup.representation == TvnSolver::COLUMN ? rig.solver.enterSteps
                                                                       : rig.solver.leaveSteps;
      EXPECT_EQ(rig.solver.primalIterations, expected) << solvetest::setupName(setup);
   }
}

// Coefficients of -1e308 turn the objective value into an infinity after the
// first steps; without a stop the loop went on for millions of iterations
// with the value -inf. The periodic recomputation finds the value (or the
// basis solution) non-finite and ends the solve with ERROR and ESOLVE29,
// long before the iteration limit that keeps the old behaviour finite here.
TEST(SolveNonFinite, AnInfiniteObjectiveValueStopsTheSolve)
{
   const LpCase overflow = {"overflow", SENSE_MINIMIZE, {{0, inf, -1e308}, {0, inf, 1}, {0, inf, -1e308}},
                            {{1e99, {{0, 1}, {1, 1}, {2, 1}}, 1e99},
                             {-inf, {{0, 1}, {1, -1}}, 5},
                             {-inf, {{2, 1}, {1, -1}}, 3}},
                            TvnSolver::ERROR, 0};
   const int limit = 200000;
   for(const SolveSetup& setup : {primalSetup, dualSetup})
   {
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, overflow);
      SolverRig rig(setup);
      rig.solver.loadProblem(lp);
      rig.solver.setIterationLimit(limit);
      CapturedMessages capture(LEVEL_ERROR, LEVEL_ERROR);
      const TvnSolver::SolverStatus status = rig.solver.solve();
      const std::string where = solvetest::setupName(setup);
      if(status == TvnSolver::ERROR)
      {
         EXPECT_NE(capture.all().find("ESOLVE29 "), std::string::npos) << where << capture.all();
      }
      else
      {
         // A solve that stops before the recomputation must not claim an answer.
         EXPECT_NE(status, TvnSolver::OPTIMAL) << where << ": value " << rig.solver.value();
         EXPECT_NE(status, TvnSolver::ABORT_ITER) << where;
      }
      EXPECT_LT(rig.solver.iterationCount(), limit / 10) << where;
   }
}

} // namespace
} // namespace tarven
