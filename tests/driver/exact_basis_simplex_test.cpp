// Tests of the exact simplex steps that finish a refinement from its basis:
// directly on small LPs in equality form (the optimum and the ray checked in
// exact arithmetic against the LP), and through the exact solve on random
// LPs with nearly parallel columns, whose correction LPs claim unboundedness
// and whose refinement gave no answer before.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/tarven.h"
#include "exact_test_support.h"
#include "lp_certificates.h"
#include "tests/support/random_lp.h"
#include "tests/support/random_lp_builder.h"
#include "tests/support/temporary_files.h"

namespace tarven
{
namespace
{

using exact_test::configureExact;
using exact_test::loadLpText;
using RationalRecord = SolutionRecord<Rational>;

// min -x - 2y  s.t.  x + y + s = 4,  x + 3y + t = 6,  all >= 0: the optimum
// is x = 3, y = 1 with duals -1/2, -1/2.
const char* const kTwoRows = "Minimize\n obj: -x - 2 y\nSubject To\n c1: x + y + s = 4\n"
                             " c2: x + 3 y + t = 6\nEnd\n";

Rational fraction(int numerator, int denominator)
{
   return Rational(numerator) / Rational(denominator);
}

/// The stored basis: the given columns basic, the others at their lower
/// bound, every row (an equation) fixed.
void storeBasis(Tarven& driver, const std::vector<int>& basicColumns)
{
   const int n = driver.rationalProblem->columnCount();
   const int m = driver.rationalProblem->rowCount();
   driver.storedColStatus.resize(n);
   driver.storedRowStatus.resize(m);
   for(int j = 0; j < n; ++j)
      driver.storedColStatus[j] = ON_LOWER;
   for(const int j : basicColumns)
      driver.storedColStatus[j] = BASIC;
   for(int i = 0; i < m; ++i)
      driver.storedRowStatus[i] = FIXED;
}

// From the slack basis (feasible) and from a basis whose values break a
// bound (s = -2, so the steps start with the sum of infeasibilities) the
// steps end at the exact optimum with exact duals and zero reduced costs
// on the basic columns.
TEST(ExactBasisSimplex, ReachesTheExactOptimumFromAFeasibleAndAnInfeasibleBasis)
{
   const std::vector<std::vector<int>> starts = {{2, 3}, {0, 2}};
   for(const std::vector<int>& start : starts)
   {
      SCOPED_TRACE("start basis " + std::to_string(start[0]) + ", " + std::to_string(start[1]));
      Tarven driver;
      configureExact(driver, 0.0);
      loadLpText(driver, "two_rows", kTwoRows);
      storeBasis(driver, start);
      RationalRecord record;
      ASSERT_EQ(driver.exactSimplexFromBasis(record, 20), TvnSolver::OPTIMAL);
      ASSERT_TRUE(record.hasPrimal());
      ASSERT_TRUE(record.hasDual());
      const std::vector<Rational> x = {Rational(3), Rational(1), Rational(0), Rational(0)};
      for(int j = 0; j < 4; ++j)
         EXPECT_EQ(record.primalValues[j], x[j]) << "column " << j;
      EXPECT_EQ(record.dualValues[0], fraction(-1, 2));
      EXPECT_EQ(record.dualValues[1], fraction(-1, 2));
      EXPECT_EQ(record.reducedCosts[0], 0);
      EXPECT_EQ(record.reducedCosts[1], 0);
      EXPECT_EQ(record.reducedCosts[2], fraction(1, 2));
      EXPECT_EQ(record.reducedCosts[3], fraction(1, 2));
      EXPECT_EQ(driver.storedColStatus[0], BASIC);
      EXPECT_EQ(driver.storedColStatus[1], BASIC);
      EXPECT_EQ(record.primalObjectiveValue, Rational(-5));
   }
}

// min -x  s.t.  x - y = 1, x, y >= 0: from the basis {x} the entering y
// meets no bound; the point (1, 0) and the ray (1, 1) are exact, and the
// check of such a proof refuses a ray that leaves A r = 0.
TEST(ExactBasisSimplex, FindsAnExactRayWithAFeasiblePoint)
{
   Tarven driver;
   configureExact(driver, 0.0);
   loadLpText(driver, "ray", "Minimize\n obj: -x\nSubject To\n c1: x - y = 1\nEnd\n");
   storeBasis(driver, {0});
   RationalRecord record;
   ASSERT_EQ(driver.exactSimplexFromBasis(record, 20), TvnSolver::UNBOUNDED);
   EXPECT_EQ(record.primalValues[0], Rational(1));
   EXPECT_EQ(record.primalValues[1], Rational(0));
   EXPECT_EQ(record.unboundedRay[0], Rational(1));
   EXPECT_EQ(record.unboundedRay[1], Rational(1));
   EXPECT_TRUE(driver.exactUnboundedProofHolds(record));
   record.unboundedRay[1] = fraction(1, 2);
   EXPECT_FALSE(driver.exactUnboundedProofHolds(record));
}

// A basis of the wrong size, or a step limit that the steps need more than,
// gives no answer and leaves the record alone.
// A stored basis of the wrong size, or none at all, gives way to the slack
// basis, from which the steps still reach the optimum; without steps left
// there is no answer and the record stays empty.
TEST(ExactBasisSimplex, StartsFromTheSlackBasisWithoutAUsableBasisAndStopsAtTheStepLimit)
{
   Tarven driver;
   configureExact(driver, 0.0);
   loadLpText(driver, "two_rows", kTwoRows);
   RationalRecord record;
   storeBasis(driver, {2});
   EXPECT_EQ(driver.exactSimplexFromBasis(record, 20), TvnSolver::OPTIMAL);
   EXPECT_EQ(record.primalValues[0], 3);
   EXPECT_EQ(record.primalValues[1], 1);
   driver.storedColStatus.resize(0);
   driver.storedRowStatus.resize(0);
   RationalRecord fromSlacks;
   EXPECT_EQ(driver.exactSimplexFromBasis(fromSlacks, 20), TvnSolver::OPTIMAL);
   EXPECT_EQ(fromSlacks.dualValues[0], fraction(-1, 2));
   storeBasis(driver, {2, 3});
   RationalRecord none;
   EXPECT_EQ(driver.exactSimplexFromBasis(none, 0), TvnSolver::UNKNOWN);
   EXPECT_FALSE(none.hasPrimal());
}

// x + y = 4 with x, y in [0, 1]: infeasible. From the slack basis the sum
// of infeasibilities cannot fall below 2; its duals are a Farkas ray that
// proves infeasibility exactly, checked here against the LP itself.
TEST(ExactBasisSimplex, EndsPhaseOneOfAnInfeasibleLpWithAnExactFarkasRay)
{
   Tarven driver;
   configureExact(driver, 0.0);
   loadLpText(driver, "box_too_small",
              "Minimize\n obj: x + y\nSubject To\n c1: x + y = 4\nBounds\n x <= 1\n y <= 1\nEnd\n");
   driver.storedColStatus.resize(0);
   driver.storedRowStatus.resize(0);
   RationalRecord record;
   ASSERT_EQ(driver.exactSimplexFromBasis(record, 20), TvnSolver::INFEASIBLE);
   ASSERT_TRUE(record.hasFarkasRay());
   ASSERT_EQ(record.farkasRay.dim(), 1);
   // y (x + y) <= 2 y < 4 y needs y > 0: the ray is any positive multiple.
   EXPECT_GT(record.farkasRay[0], 0);
   EXPECT_FALSE(record.hasPrimal());
   EXPECT_TRUE(driver.farkasRayProves(record));
}

// LPs of the random certificate test on which the refinement and its tests
// ended without an answer (the floating-point solves gave up on every rung
// of the retry ladder, or the refinement stalled): the exact simplex steps
// that follow now answer, and the answer holds by its certificate, checked
// against the LP as written.
TEST(ExactBasisSimplex, AnswersWhereTheRefinementGivesNone)
{
   struct Case
   {
      int index;
      double tolerance;
   };
   const std::uint64_t seed = 20261227;
   for(const Case c : {Case{4, 1e-50}, Case{218, 1e-50}, Case{165, 1e-6}, Case{218, 1e-6}})
   {
      SCOPED_TRACE("random LP " + std::to_string(c.index) + ", tolerance " + std::to_string(c.tolerance));
      const testsupport::RandomLp lp = testsupport::makeRandomLp(seed, c.index);
      const std::string file =
         testsupport::temporaryPath("tarven_exact_last_", std::to_string(c.index) + ".mps");
      ASSERT_TRUE(testsupport::writeRandomLpMps(lp, file));
      Tarven driver;
      driver.changeIntParameter(VERBOSITY, 0);
      driver.changeIntParameter(SOLVEMODE, SOLVEMODE_FORCE_REFINEMENT);
      driver.changeRealParameter(FEASTOL, c.tolerance);
      driver.changeRealParameter(OPTTOL, c.tolerance);
      driver.changeRealParameter(TIMELIMIT, 60.0);
      ASSERT_TRUE(driver.loadProblemFile(file.c_str()));
      const int status = driver.solveProblem();
      std::remove(file.c_str());
      certificates::Verdict v;
      if(status == TvnSolver::OPTIMAL)
         v = certificates::checkExactOptimal(driver, lp, Rational(c.tolerance));
      else if(status == TvnSolver::INFEASIBLE)
         v = certificates::checkExactInfeasible(driver, lp);
      else if(status == TvnSolver::UNBOUNDED)
         v = certificates::checkExactUnbounded(driver, lp, Rational(c.tolerance));
      else
         FAIL() << "no answer, status " << status;
      EXPECT_EQ(v.failure, "") << v.detail;
      // The kind known by construction: infeasible, or feasible (a
      // feasible kind with random costs may be unbounded).
      EXPECT_EQ(status == TvnSolver::INFEASIBLE, lp.kind == testsupport::RandomLpKind::INFEASIBLE);
   }
}

// Random LPs whose columns come in nearly parallel pairs (a column and a
// multiple of it, both rounded to doubles), read as doubles and solved with
// the tolerances 1e-50: a correction LP claims unboundedness along a
// near-ray, and before the exact steps the refinement of the unboundedness
// LP stalled and the solve ended with an error. Now each ends with an
// answer that its certificate proves: optimal or, for the binary fractions
// read, exactly unbounded.
TEST(ExactBasisSimplex, RandomLpsWithNearlyParallelColumnsEndCertified)
{
   const std::uint64_t seed = 20261227;
   for(const int index : {12, 52, 148, 188})
   {
      SCOPED_TRACE("random LP " + std::to_string(index));
      const testsupport::RandomLp lp = testsupport::makeRandomLp(seed, index);
      const std::string file =
         testsupport::temporaryPath("tarven_exact_basis_", std::to_string(index) + ".mps");
      ASSERT_TRUE(testsupport::writeRandomLpMps(lp, file));
      Tarven driver;
      driver.changeIntParameter(VERBOSITY, 0);
      driver.changeIntParameter(SOLVEMODE, SOLVEMODE_FORCE_REFINEMENT);
      driver.changeRealParameter(FEASTOL, 1e-50);
      driver.changeRealParameter(OPTTOL, 1e-50);
      driver.changeRealParameter(TIMELIMIT, 60.0);
      ASSERT_TRUE(driver.loadProblemFile(file.c_str()));
      const int status = driver.solveProblem();
      std::remove(file.c_str());
      ASSERT_TRUE(status == TvnSolver::OPTIMAL || status == TvnSolver::UNBOUNDED) << "status " << status;
      const certificates::Verdict v =
         status == TvnSolver::OPTIMAL ? certificates::checkExactOptimal(driver, lp, Rational(1e-50))
                                      : certificates::checkExactUnbounded(driver, lp, Rational(1e-50));
      EXPECT_EQ(v.failure, "") << v.detail;
   }
}

} // namespace
} // namespace tarven
