// Limits of the exact solve and the outcome they leave, manual
// synchronization, lifting inside a solve, and the Farkas box diagnostic.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "driver/solve_statistics.h"
#include "driver/tarven.h"
#include "exact_test_support.h"

namespace tarven
{
namespace
{

using exact_test::configureExact;
using exact_test::isExactFarkasProof;
using exact_test::isExactOptimal;
using exact_test::loadLpText;
using exact_test::OutputCapture;
using RationalRecord = SolutionRecord<Rational>;

const char* fractionalLp =
   "Minimize\n obj: x + 3 y\nSubject To\n c1: 3 x + y >= 1\n c2: x + 7 y >= 1\nEnd\n";
const char* infeasibleLp =
   "Minimize\n obj: x + y\nSubject To\n c1: x + y <= 1\n c2: 0.3 x + 0.3 y >= 0.31\nEnd\n";

struct LimitCase
{
   const char* name;
   IntParameterIndex intParameter; // used when realLimit is false
   int intValue;
   bool realLimit;                 // the time limit
   int expectedStatus;
   const char* message;
   bool refined;                   // the limit came after a refined solution
};

/// The refinement ended at the precision stop: its level-1 line, and no
/// infinity or nan anywhere in the output.
void expectPrecisionStop(const std::string& text)
{
   EXPECT_NE(text.find("is too small for a correction in double precision.\n"), std::string::npos);
   EXPECT_EQ(text.find("nan"), std::string::npos);
   EXPECT_EQ(text.find(" inf"), std::string::npos);
   EXPECT_EQ(text.find("-inf"), std::string::npos);
}

// With tolerance 0 the fractional LP cannot be finished before the limits
// below, so every limit is reached before any proof. A limit reached after
// refined rounds leaves their last solution available (primal and dual,
// within the violations the rounds reached), not an empty answer.
TEST(ExactLimits, ALimitBeforeAnyProofKeepsItsKind)
{
   const LimitCase cases[] = {
      {"time", ITERLIMIT, 0, true, TvnSolver::ABORT_TIME, "Time limit reached.\n", false},
      {"iterations", ITERLIMIT, 0, false, TvnSolver::ABORT_ITER, "Iteration limit reached.\n", false},
      {"refinements", REFLIMIT, 2, false, TvnSolver::ABORT_ITER, "Refinement limit reached.\n", true},
      {"stalling refinements", STALLREFLIMIT, 1, false, TvnSolver::ABORT_ITER,
       "Stalling refinement limit reached.\n", true},
   };
   for(const LimitCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      Tarven driver;
      configureExact(driver, 0.0);
      loadLpText(driver, "fractional", fractionalLp);
      if(c.realLimit)
         ASSERT_TRUE(driver.changeRealParameter(TIMELIMIT, 0.0));
      else
         ASSERT_TRUE(driver.changeIntParameter(c.intParameter, c.intValue));
      OutputCapture capture;
      ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 3));
      EXPECT_EQ(driver.solveProblem(), c.expectedStatus);
      EXPECT_NE(capture.str().find(c.message), std::string::npos) << capture.str();
      EXPECT_EQ(driver.rationalSolutionKnown, c.refined);
      EXPECT_EQ(driver.primalAvailable(), c.refined);
      EXPECT_EQ(driver.dualAvailable(), c.refined);
      EXPECT_FALSE(driver.farkasRayAvailable());
      EXPECT_FALSE(driver.unboundedRayAvailable());
      if(c.refined)
      {
         Rational objective(0);
         EXPECT_TRUE(isExactOptimal(driver, Rational(1e-20), &objective));
         EXPECT_LE(absoluteValue(objective - Rational(3) / Rational(5)), Rational(1e-20));
         EXPECT_LE(std::fabs(driver.objectiveValue() - 0.6), 1e-15);
         DenseVector<double> x(2);
         ASSERT_TRUE(driver.fetchPrimal(x));
         EXPECT_NEAR(x[0], 0.3, 1e-15);
         EXPECT_NEAR(x[1], 0.1, 1e-15);
      }
      // The LPs are the ones read, whatever stopped the solve.
      EXPECT_TRUE(driver.compareRealAndRationalLP(true, true, true));
   }
}

// Tolerance 0 is reached when the exact optimum is made of binary
// fractions that the floating-point solves find; an optimum such as 3/10,
// 1/10 is only approached, by about 1e-16 per round, until the violation
// falls below the smallest normal double (2^-1022). Then no correction can
// be represented any more: the solve ends as at a limit, says why, and keeps
// the refined solution. No scale factor beyond the double range reaches the
// correction LPs (formerly they turned into infinities and NaNs).
TEST(ExactLimits, ToleranceZeroEndsExactOrWhenNoCorrectionCanBeRepresented)
{
   {
      Tarven driver;
      configureExact(driver, 0.0);
      loadLpText(driver, "binary", "Minimize\n obj: 2 x + 3 y\nSubject To\n c1: x + y >= 1.5\n"
                                   " c2: x - y <= 0.5\nEnd\n");
      ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
      Rational objective(1);
      EXPECT_TRUE(isExactOptimal(driver, Rational(0), &objective));
      EXPECT_EQ(objective, Rational(7) / Rational(2));
   }
   Tarven driver;
   configureExact(driver, 0.0);
   ASSERT_TRUE(driver.changeIntParameter(REFLIMIT, -1));
   loadLpText(driver, "fractional", fractionalLp);
   OutputCapture capture;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 4));
   EXPECT_EQ(driver.solveProblem(), TvnSolver::ABORT_ITER);
   expectPrecisionStop(capture.str());
   EXPECT_LT(driver.solveStatistics->refinementCount, 40);
   ASSERT_TRUE(driver.rationalSolutionKnown);
   Rational objective(0);
   EXPECT_TRUE(isExactOptimal(driver, Rational(std::ldexp(1.0, -1000)), &objective));
   EXPECT_LE(absoluteValue(objective - Rational(3) / Rational(5)), Rational(1e-290));
}

// Opttol 0 without a refinement limit on a Netlib LP: the violations shrink
// by about 1e-16 per round and the stall test never fires; the solve ends
// when the correction can no longer be represented, with its solution.
TEST(ExactLimits, RefinementWithoutLimitEndsAtTheDoubleRange)
{
   Tarven driver;
   ASSERT_TRUE(driver.changeIntParameter(SOLVEMODE, SOLVEMODE_FORCE_REFINEMENT));
   ASSERT_TRUE(driver.changeRealParameter(OPTTOL, 0.0));
   ASSERT_TRUE(driver.changeIntParameter(REFLIMIT, -1));
   const std::string path = std::string(TARVEN_SHARED_DIR) + "/netlib/afiro.mps.gz";
   OutputCapture capture;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 4));
   ASSERT_TRUE(driver.loadProblemFile(path.c_str()));
   EXPECT_EQ(driver.solveProblem(), TvnSolver::ABORT_ITER);
   expectPrecisionStop(capture.str());
   EXPECT_LT(driver.solveStatistics->refinementCount, 40);
   ASSERT_TRUE(driver.primalAvailable());
   EXPECT_NEAR(driver.objectiveValue(), -464.7531428571, 1e-8);
   EXPECT_TRUE(isExactOptimal(driver, Rational(1e-290)));
}

// A proof found in the very round in which a limit is reached stands: the
// solve is rerun with the stalling-refinement limit set to the stalling
// rounds it needed (the last correction solves need no pivot), so that the
// limit is reached by the round that finishes the proof.
TEST(ExactLimits, AProvedOutcomeIsNotOverwrittenByALimit)
{
   struct ProofCase
   {
      const char* name;
      const char* text;
      int status;
   };
   const ProofCase cases[] = {
      {"optimal", fractionalLp, TvnSolver::OPTIMAL},
      {"infeasible", infeasibleLp, TvnSolver::INFEASIBLE},
   };
   for(const ProofCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      int rounds = 0;
      {
         Tarven driver;
         configureExact(driver, 1e-50);
         loadLpText(driver, c.name, c.text);
         ASSERT_EQ(driver.solveProblem(), c.status);
         rounds = driver.solveStatistics->stallingRefinementCount;
      }
      ASSERT_GT(rounds, 0);
      Tarven driver;
      configureExact(driver, 1e-50);
      loadLpText(driver, c.name, c.text);
      ASSERT_TRUE(driver.changeIntParameter(STALLREFLIMIT, rounds));
      EXPECT_EQ(driver.solveProblem(), c.status);
      EXPECT_TRUE(driver.limitReached());
      EXPECT_TRUE(driver.rationalSolutionKnown);
      if(c.status == TvnSolver::OPTIMAL)
         EXPECT_TRUE(isExactOptimal(driver, Rational(1e-50)));
      else
         EXPECT_TRUE(isExactFarkasProof(driver));
   }
}

TEST(ExactLimits, AFirstSolutionWithinTheTolerancesNeedsNoRefinement)
{
   Tarven driver;
   configureExact(driver, 1e-9);
   loadLpText(driver, "integral", "Minimize\n obj: x + y\nSubject To\n c1: x + y >= 2\n c2: x - y = 0\nEnd\n");
   OutputCapture capture;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 3));
   EXPECT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_EQ(driver.solveStatistics->refinementCount, 0);
   EXPECT_NE(capture.str().find("Tolerances reached.\n"), std::string::npos);
   EXPECT_NE(capture.str().find("Solved to optimality.\n"), std::string::npos);
   EXPECT_EQ(driver.objectiveValueRational(), Rational(2));
}

// Under manual synchronization the two LPs may differ, even in size: the
// exact solve works on the rational LP as it is and says so, and the
// floating-point LP is the same afterwards.
TEST(ExactManualSync, SolvesTheRationalLpAsItIsAndKeepsTheFloatingPointLp)
{
   Tarven driver;
   configureExact(driver, 1e-50);
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_MANUAL));
   ASSERT_TRUE(driver.changeIntParameter(READMODE, READMODE_FLOATING_POINT));
   loadLpText(driver, "real", "Minimize\n obj: x\nSubject To\n c1: x >= 5\nEnd\n");
   ASSERT_TRUE(driver.changeIntParameter(READMODE, READMODE_RATIONAL));
   loadLpText(driver, "rational", fractionalLp);
   ASSERT_EQ(driver.rowCount(), 1);
   ASSERT_EQ(driver.rowCountRational(), 2);

   OutputCapture capture;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 3));
   EXPECT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_NE(capture.str().find("Manual synchronization: solving the rational LP as it is"),
             std::string::npos);
   Rational objective(0);
   EXPECT_TRUE(isExactOptimal(driver, Rational(1e-50), &objective));
   EXPECT_LE(absoluteValue(objective - Rational(3) / Rational(5)), Rational(1e-45));
   ASSERT_EQ(driver.rowCount(), 1);
   ASSERT_EQ(driver.columnCount(), 1);
   EXPECT_EQ(driver.leftSide(0), 5.0);
   EXPECT_EQ(driver.rowCountRational(), 2);
}

TEST(ExactLifting, LiftedSolveOfExtremeCoefficientsKeepsBothLps)
{
   const char* extremeLp = "Minimize\n obj: x + y + z\nSubject To\n c1: 1e20 x + y >= 1e20\n"
                           " c2: 1e-20 y + z >= 1/3\n c3: x + y + z <= 10\nEnd\n";
   for(bool lifting : {false, true})
   {
      SCOPED_TRACE(lifting ? "lifting" : "no lifting");
      Tarven driver;
      configureExact(driver, 1e-50);
      ASSERT_TRUE(driver.changeBoolParameter(LIFTING, lifting));
      loadLpText(driver, "extreme", extremeLp);
      const TvnLPBase<Rational> before(*driver.rationalProblem);
      ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
      EXPECT_TRUE(isExactOptimal(driver, Rational(1e-50)));
      ASSERT_EQ(driver.rationalProblem->columnCount(), before.columnCount());
      ASSERT_EQ(driver.rationalProblem->rowCount(), before.rowCount());
      for(int j = 0; j < before.columnCount(); ++j)
      {
         for(int i = 0; i < before.rowCount(); ++i)
            EXPECT_EQ(driver.rationalProblem->columnVector(j).valueOfIndex(i),
                      before.columnVector(j).valueOfIndex(i));
      }
      EXPECT_TRUE(driver.compareRealAndRationalLP(true, true, true));
   }
}

TEST(FarkasBox, VerifiesAProofAndRefusesARayWithoutContent)
{
   Tarven driver;
   configureExact(driver, 1e-50);
   loadLpText(driver, "infeasible", infeasibleLp);
   RationalRecord record;
   record.validParts = RationalRecord::FARKAS_RAY_VALID;
   record.farkasRay.setDimension(2);
   OutputCapture capture;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 3));

   // -3/10 (x + y <= 1) + (0.3 x + 0.3 y >= 0.31): 0 >= 1/100.
   record.farkasRay[0] = Rational(-3) / Rational(10);
   record.farkasRay[1] = 1;
   EXPECT_TRUE(driver.computeFarkasBox(record, false));
   EXPECT_NE(capture.str().find("Farkas infeasibility proof verified exactly. (1)\n"), std::string::npos);

   // y = 0: y^T A = 0 and beta = 0, no radius can be computed.
   record.farkasRay[0] = 0;
   record.farkasRay[1] = 0;
   EXPECT_FALSE(driver.computeFarkasBox(record, false));
   EXPECT_NE(capture.str().find("Could not compute Farkas box."), std::string::npos);
}

TEST(FarkasBox, ComputesABoxWhenFreeColumnsOpenTheRange)
{
   // x + y = 1 and x + y = 1 + 1e-30 with free x, y: the ray (1, -1) has
   // y^T A = 0 exactly and proves infeasibility; with a tiny disturbance of
   // y^T A only a box can be proved.
   Tarven driver;
   configureExact(driver, 1e-50);
   loadLpText(driver, "close", "Minimize\n obj: x\nSubject To\n c1: x + y = 1\n"
                               " c2: x + y = 1.000000000000000000000000000001\nBounds\n x free\n y free\nEnd\n");
   RationalRecord record;
   record.validParts = RationalRecord::FARKAS_RAY_VALID;
   record.farkasRay.setDimension(2);
   record.farkasRay[0] = -1;
   record.farkasRay[1] = Rational(1) + Rational(1e-40);
   OutputCapture capture;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 3));
   EXPECT_TRUE(driver.computeFarkasBox(record, false));
   EXPECT_NE(capture.str().find("Computed Farkas box: provably no feasible solutions with components less than "),
             std::string::npos)
      << capture.str();
}

TEST(ExactStatistics, StatisticsAfterARationalReadAndAFloatingPointSolve)
{
   Tarven driver;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 0));
   ASSERT_TRUE(driver.changeIntParameter(READMODE, READMODE_RATIONAL));
   ASSERT_TRUE(driver.changeIntParameter(SOLVEMODE, SOLVEMODE_FLOATING_POINT));
   loadLpText(driver, "stats", fractionalLp);
   EXPECT_EQ(driver.rationalProblem, nullptr);
   EXPECT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   std::ostringstream out;
   driver.reportStatistics(out);
   EXPECT_NE(out.str().find("Original problem"), std::string::npos);
   EXPECT_NE(out.str().find("Violation (rational)"), std::string::npos);
}

} // namespace
} // namespace tarven
