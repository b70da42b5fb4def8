// End-to-end tests of the exact solve on small LPs with fractional data:
// optimal, infeasible and unbounded outcomes checked in exact arithmetic.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "driver/tarven.h"
#include "exact_test_support.h"

namespace tarven
{
namespace
{

using exact_test::configureExact;
using exact_test::isExactFarkasProof;
using exact_test::isExactOptimal;
using exact_test::isExactUnboundedRay;
using exact_test::loadLpText;

Rational fraction(int numerator, int denominator)
{
   return Rational(numerator) / Rational(denominator);
}

struct OptimalCase
{
   const char* name;
   const char* text;
   Rational objective;
};

class ExactOptimal : public ::testing::TestWithParam<int>
{
};

// Optimal values that no double holds; each LP's optimum is checked against
// its known value and against the optimality conditions computed here.
std::vector<OptimalCase> optimalCases()
{
   return {
      {"tenths", "Minimize\n obj: x + 3 y\nSubject To\n c1: 3 x + y >= 1\n c2: x + 7 y >= 1\nEnd\n",
       fraction(3, 5)},
      {"decimals",
       "Minimize\n obj: 0.1 x + 0.7 y\nSubject To\n c1: 0.3 x + 0.1 y >= 0.1\n"
       " c2: 0.1 x + 0.7 y >= 0.1\nEnd\n",
       fraction(1, 10)},
      {"thirds", "Maximize\n obj: x + y\nSubject To\n c1: 3 x + y <= 1\n c2: x + 3 y <= 1\nEnd\n",
       fraction(1, 2)},
      {"sevenths",
       "Maximize\n obj: 22 x + y\nSubject To\n c1: 7 x + y <= 1\n c2: 7 x - y >= 0\nBounds\n"
       " y <= 1/3\nEnd\n",
       fraction(22, 7)},
   };
}

TEST(ExactSolve, FractionalOptimaAreReachedToTheTolerance)
{
   const Rational tol(1e-50);
   for(const OptimalCase& c : optimalCases())
   {
      SCOPED_TRACE(c.name);
      Tarven driver;
      configureExact(driver, 1e-50);
      loadLpText(driver, c.name, c.text);
      ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
      Rational objective(0);
      EXPECT_TRUE(isExactOptimal(driver, tol, &objective));
      EXPECT_LE(absoluteValue(objective - c.objective), Rational(1e-45))
         << formatRational(objective, false) << " vs " << formatRational(c.objective, false);
      EXPECT_TRUE(driver.rationalSolutionKnown);
      EXPECT_EQ(driver.solveModeUsed, 2);
   }
}

// Ranged and free rows get slack columns in the equality form; the answer is
// checked on the LP as read, with its ranges.
TEST(ExactSolve, RangedAndFreeRowsKeepTheirSidesAfterTheSolve)
{
   const char* mps = "NAME          RANGED\n"
                     "ROWS\n"
                     " N  obj\n"
                     " G  c1\n"
                     " L  c2\n"
                     " E  c3\n"
                     " N  free\n"
                     "COLUMNS\n"
                     "    x         obj       -1.0         c1        1.0\n"
                     "    x         c2        1.0          c3        1.0\n"
                     "    x         free      0.7\n"
                     "    y         obj       -2.0         c1        -1.0\n"
                     "    y         c2        1.0          c3        4.0\n"
                     "    z         obj       0.3          c1        1.0\n"
                     "    z         c2        1.0\n"
                     "RHS\n"
                     "    rhs       c1        -0.3         c2        1.1\n"
                     "    rhs       c3        1.0\n"
                     "RANGES\n"
                     "    rng       c1        1.0\n"
                     "BOUNDS\n"
                     " LO bnd       z         -1.0\n"
                     " UP bnd       z         1.0\n"
                     "ENDATA\n";
   Tarven driver;
   configureExact(driver, 1e-50);
   const std::string path = exact_test::writeTempFile("ranged.mps", mps);
   ASSERT_TRUE(driver.loadProblemFile(path.c_str()));
   TvnLPBase<Rational> before(*driver.rationalProblem);
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_TRUE(isExactOptimal(driver, Rational(1e-50)));
   // The LP is the one read: same sides, same number of columns.
   ASSERT_EQ(driver.rationalProblem->columnCount(), before.columnCount());
   for(int i = 0; i < before.rowCount(); ++i)
   {
      EXPECT_EQ(driver.rationalProblem->leftSide(i), before.leftSide(i));
      EXPECT_EQ(driver.rationalProblem->rightSide(i), before.rightSide(i));
   }
   EXPECT_TRUE(driver.compareRealAndRationalLP(true, true, true));
}

// Infeasible LPs end INFEASIBLE with an exact Farkas proof and no point. The
// second is infeasible by less than the tolerance, relative to a large side:
// the feasibility test's tau = 1e4 / (1e4 + 1e-3) lies within feastol of 1
// and passes for feasible, the next solve claims infeasibility again, and the
// answer must still be INFEASIBLE with a proof, never no answer.
TEST(ExactSolve, InfeasibleLpsGiveAnExactFarkasProof)
{
   struct Case
   {
      const char* name;
      double tolerance;
      const char* text;
   };
   const Case cases[] = {
       {"infeasible", 1e-50,
        "Minimize\n obj: x + y\nSubject To\n c1: x + y <= 1\n c2: 0.3 x + 0.3 y >= 0.31\nEnd\n"},
       {"barely_infeasible", 1e-6,
        "Minimize\n obj: x + y\nSubject To\n c1: x + y = 10000.001\nBounds\n x <= 5000\n y <= 5000\nEnd\n"},
   };
   for(const Case& c : cases)
   {
      Tarven driver;
      configureExact(driver, c.tolerance);
      loadLpText(driver, c.name, c.text);
      EXPECT_EQ(driver.solveProblem(), TvnSolver::INFEASIBLE) << c.name;
      EXPECT_TRUE(isExactFarkasProof(driver)) << c.name;
      EXPECT_FALSE(driver.primalAvailable()) << c.name;
   }
}

TEST(ExactSolve, UnboundedLpGivesAnExactRayAndAFeasiblePoint)
{
   Tarven driver;
   configureExact(driver, 1e-50);
   loadLpText(driver, "unbounded",
              "Minimize\n obj: - x - 2 y\nSubject To\n c1: x - y <= 0.3\n c2: x + y >= 1/3\nEnd\n");
   EXPECT_EQ(driver.solveProblem(), TvnSolver::UNBOUNDED);
   EXPECT_TRUE(isExactUnboundedRay(driver, Rational(1e-50)));
}

// x + y = 0.3, x = 0.1, y = 0.2 is feasible in decimals but not in the
// binary fractions of the doubles: double(0.1) + double(0.2) exceeds
// double(0.3) by about 5.6e-17. Read as doubles the exact answer is
// INFEASIBLE, with the ray (1, -1, -1) checked here; read exactly, OPTIMAL.
TEST(ExactSolve, DecimalDataReadAsDoublesIsTheLpOfItsBinaryFractions)
{
   const char* text = "Minimize\n obj: x + y\nSubject To\n c1: x + y = 0.3\n c2: x = 0.1\n"
                      " c3: y = 0.2\nEnd\n";
   {
      Tarven driver;
      configureExact(driver, 1e-50);
      ASSERT_TRUE(driver.changeIntParameter(READMODE, READMODE_FLOATING_POINT));
      loadLpText(driver, "binary", text);
      ASSERT_EQ(driver.solveProblem(), TvnSolver::INFEASIBLE);
      std::string kind;
      EXPECT_TRUE(isExactFarkasProof(driver, &kind));
      EXPECT_EQ(kind, "exact");
   }
   Tarven driver;
   configureExact(driver, 1e-50);
   loadLpText(driver, "decimal", text);
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_EQ(driver.objectiveValueRational(), fraction(3, 10));
}

// A zero optimum of a maximization (the exact solve minimizes the negated
// objective and negates the value back) has no sign: 0, never -0.
TEST(ExactSolve, AZeroObjectiveHasNoSign)
{
   for(const char* sense : {"Maximize", "Minimize"})
   {
      SCOPED_TRACE(sense);
      Tarven driver;
      configureExact(driver, 1e-50);
      loadLpText(driver, "zero", std::string(sense) +
                                    "\n obj: - x + 0 y\nSubject To\n c1: x + y >= 0\n c2: x <= 0\nEnd\n");
      ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
      EXPECT_EQ(driver.objectiveValueRational(), Rational(0));
      EXPECT_EQ(driver.objectiveValue(), 0.0);
      EXPECT_FALSE(std::signbit(driver.objectiveValue()));
   }
}

// LPs whose feasible points lie far out (0.001 x >= 8e7 needs x >= 8e10):
// the feasibility LP solved within opttol 1e-6 gives tau = 0 through a dual
// violation of about 1e-11, and its ray proves nothing. The exact check of
// the ray sends the test round again with smaller tolerances, so that
// unbounded LPs are called unbounded and infeasible ones infeasible, each
// with the certificate checked here: with the default tolerances, as the
// program reads and solves them (--solvemode=2), and with 1e-50.
TEST(ExactSolve, ClaimsOnLpsWithLargeSidesComeWithTheirCertificates)
{
   struct ClaimCase
   {
      const char* file;
      int status;
   };
   const ClaimCase cases[] = {
      {"exact_infeasible_tiny.lp", TvnSolver::UNBOUNDED},
      {"exact_wrong_infeasible.mps", TvnSolver::UNBOUNDED},
      {"noanswer_unbounded.mps", TvnSolver::UNBOUNDED},
      {"noanswer_infeasible.mps", TvnSolver::INFEASIBLE},
   };
   for(const ClaimCase& c : cases)
   {
      for(double tolerance : {1e-6, 1e-50})
      {
         SCOPED_TRACE(std::string(c.file) + (tolerance > 1e-9 ? " default tolerances" : " 1e-50"));
         const std::string path = std::string(TARVEN_SHARED_DIR) + "/repro/" + c.file;
         Tarven driver;
         configureExact(driver, tolerance);
         ASSERT_TRUE(driver.changeIntParameter(READMODE, READMODE_FLOATING_POINT));
         ASSERT_TRUE(driver.loadProblemFile(path.c_str()));
         ASSERT_EQ(driver.solveProblem(), c.status);
         if(c.status == TvnSolver::UNBOUNDED)
            EXPECT_TRUE(isExactUnboundedRay(driver, Rational(tolerance)));
         else
            EXPECT_TRUE(isExactFarkasProof(driver));
      }
   }
}

} // namespace
} // namespace tarven
