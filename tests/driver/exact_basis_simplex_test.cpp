// Tests of the exact simplex steps that finish a refinement from its basis:
// directly on small LPs in equality form (the optimum and the ray checked in
// exact arithmetic against the LP), and through the exact solve on random
// LPs with nearly parallel columns, whose correction LPs claim unboundedness
// and whose refinement gave no answer before.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "driver/exact/exact_basis_factor.h"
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
      Tarven driver;
      const int status = certificates::solveExactly(driver, lp, "exact_last_" + std::to_string(c.index),
                                                    c.tolerance, 60.0);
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
      Tarven driver;
      const int status =
         certificates::solveExactly(driver, lp, "exact_basis_" + std::to_string(index), 1e-50, 60.0);
      ASSERT_TRUE(status == TvnSolver::OPTIMAL || status == TvnSolver::UNBOUNDED) << "status " << status;
      const certificates::Verdict v =
         status == TvnSolver::OPTIMAL ? certificates::checkExactOptimal(driver, lp, Rational(1e-50))
                                      : certificates::checkExactUnbounded(driver, lp, Rational(1e-50));
      EXPECT_EQ(v.failure, "") << v.detail;
   }
}

// ---------------------------------------------------------------------------
// The fraction-free factorization against exact products
// ---------------------------------------------------------------------------

using exact_steps::Entries;
using exact_steps::ExactBasisFactor;
using exact_steps::ScaledVector;
using Dense = std::vector<std::vector<Rational>>;

/// Rank of a dense matrix by plain rational elimination, independent of the
/// factorization under test.
int rankOf(Dense a)
{
   const int m = static_cast<int>(a.size());
   int rank = 0;
   for(int col = 0; col < m && rank < m; ++col)
   {
      int pivot = rank;
      while(pivot < m && a[pivot][col] == 0)
         ++pivot;
      if(pivot == m)
         continue;
      std::swap(a[pivot], a[rank]);
      for(int i = rank + 1; i < m; ++i)
      {
         if(a[i][col] == 0)
            continue;
         const Rational f = a[i][col] / a[rank][col];
         for(int j = col; j < m; ++j)
            a[i][j] -= f * a[rank][j];
      }
      ++rank;
   }
   return rank;
}

/// A random entry: a double across 1e-7 .. 1e7 (a binary fraction), a small
/// fraction, or an integer, either sign.
Rational randomEntry(std::mt19937_64& random)
{
   const int kind = static_cast<int>(random() % 3);
   const double sign = random() % 2 == 0 ? 1.0 : -1.0;
   if(kind == 0)
   {
      std::uniform_real_distribution<double> exponent(-7.0, 7.0);
      std::uniform_real_distribution<double> mantissa(1.0, 10.0);
      return Rational(sign * mantissa(random) * std::pow(10.0, exponent(random)));
   }
   if(kind == 1)
      return Rational(static_cast<int>(sign) * static_cast<int>(1 + random() % 97)) /
             Rational(static_cast<int>(1 + random() % 60));
   return Rational(static_cast<int>(sign) * static_cast<int>(1 + random() % 9));
}

/// Columns of a sparse m x m matrix: a few random entries per column, and
/// with `slacks` some columns -e_i as in a simplex basis. `dependent`
/// makes the last column a combination of two others (singular).
std::vector<Entries> randomColumns(std::mt19937_64& random, int m, bool dependent, Dense& dense)
{
   dense.assign(m, std::vector<Rational>(m, Rational(0)));
   // One entry of each column on a random permutation: mostly regular.
   std::vector<int> permutation(m);
   for(int k = 0; k < m; ++k)
      permutation[k] = k;
   std::shuffle(permutation.begin(), permutation.end(), random);
   for(int k = 0; k < m; ++k)
   {
      if(random() % 4 == 0)
      {
         dense[permutation[k]][k] = Rational(-1);
         continue;
      }
      dense[permutation[k]][k] = randomEntry(random);
      const int count = static_cast<int>(random() % 4);
      for(int e = 0; e < count; ++e)
         dense[random() % m][k] = randomEntry(random);
   }
   if(dependent && m >= 3)
   {
      const Rational f = randomEntry(random);
      for(int i = 0; i < m; ++i)
         dense[i][m - 1] = dense[i][0] - f * dense[i][1];
   }
   std::vector<Entries> columns(m);
   for(int k = 0; k < m; ++k)
   {
      for(int i = 0; i < m; ++i)
      {
         if(dense[i][k] != 0)
            columns[k].emplace_back(i, dense[i][k]);
      }
   }
   return columns;
}

// On random sparse matrices with entries of very different sizes (binary
// fractions of 1e-7 .. 1e7, small fractions, slack columns): the
// factorization succeeds exactly when the matrix has full rank (found by an
// independent elimination), and then B x = b and B^T y = c hold exactly,
// the solutions reduced from their integers over a positive denominator.
TEST(ExactBasisFactor, SolvesExactlyAndDetectsSingularMatrices)
{
   std::mt19937_64 random(20261227);
   int solved = 0;
   int singular = 0;
   for(int trial = 0; trial < 120; ++trial)
   {
      const int m = 1 + static_cast<int>(random() % 30);
      const bool dependent = trial % 5 == 4;
      SCOPED_TRACE("trial " + std::to_string(trial) + ", m = " + std::to_string(m));
      Dense dense;
      const std::vector<Entries> columns = randomColumns(random, m, dependent, dense);
      const bool fullRank = rankOf(dense) == m;
      ExactBasisFactor factor;
      const bool factored = factor.factorize(m, columns, []() { return false; });
      ASSERT_EQ(factored, fullRank);
      if(!factored)
      {
         ++singular;
         continue;
      }
      ++solved;
      std::vector<Rational> b(m, Rational(0)), c(m, Rational(0));
      for(int i = 0; i < m; ++i)
      {
         if(random() % 3 != 0)
            b[i] = randomEntry(random);
         if(random() % 3 != 0)
            c[i] = randomEntry(random);
      }
      ScaledVector x, y;
      factor.solve(b, x);
      factor.solveTranspose(c, y);
      ASSERT_GT(x.denominator, 0);
      ASSERT_GT(y.denominator, 0);
      for(int i = 0; i < m; ++i)
      {
         Rational row(0), column(0);
         for(int k = 0; k < m; ++k)
         {
            EXPECT_EQ(mpz_cmp_ui(mpq_denref(x.numerators[k].mpq()), 1), 0) << "x numerator " << k;
            EXPECT_EQ(mpz_cmp_ui(mpq_denref(y.numerators[k].mpq()), 1), 0) << "y numerator " << k;
            row += dense[i][k] * x.value(k);
            column += dense[k][i] * y.value(k);
         }
         EXPECT_EQ(row, b[i]) << "row " << i << " of B x";
         EXPECT_EQ(column, c[i]) << "column " << i << " of B^T y";
      }
   }
   // Both outcomes were met, the singular ones also by chance.
   EXPECT_GT(solved, 60);
   EXPECT_GT(singular, 20);
}

// A zero row, a repeated column and a scaled copy of a column make B
// singular; the identity and the slack basis factor at once, and solving
// with them returns the right side itself.
TEST(ExactBasisFactor, RefusesSingularBasesAndSolvesTheSlackBasis)
{
   const Rational half = Rational(1) / Rational(2);
   const std::vector<std::vector<Entries>> singularCases = {
      {{{0, Rational(1)}}, {{0, Rational(2)}}},
      {{{0, half}, {1, Rational(3)}}, {{0, Rational(1)}, {1, Rational(6)}}},
      {{{0, Rational(1)}, {1, Rational(1)}}, {{0, Rational(1)}, {1, Rational(1)}}, {{2, Rational(1)}}},
   };
   for(const std::vector<Entries>& columns : singularCases)
   {
      ExactBasisFactor factor;
      EXPECT_FALSE(factor.factorize(static_cast<int>(columns.size()), columns, []() { return false; }));
   }
   ExactBasisFactor slack;
   const std::vector<Entries> slacks = {{{1, Rational(-1)}}, {{0, Rational(-1)}}};
   ASSERT_TRUE(slack.factorize(2, slacks, []() { return false; }));
   ScaledVector x, y;
   slack.solve({Rational(3), half}, x);
   slack.solveTranspose({Rational(3), half}, y);
   EXPECT_EQ(x.value(0), -half);
   EXPECT_EQ(x.value(1), Rational(-3));
   EXPECT_EQ(y.value(0), -half);
   EXPECT_EQ(y.value(1), Rational(-3));
   ExactBasisFactor stopped;
   int asked = 0;
   std::vector<Entries> identity(40);
   for(int k = 0; k < 40; ++k)
      identity[k].emplace_back(k, Rational(1));
   EXPECT_FALSE(stopped.factorize(40, identity, [&asked]() { return ++asked > 0; }));
}

/// The solves of `factor` equal those of a fresh factorization of the same
/// columns, integer for integer, and hold exactly.
void expectSameSolves(const ExactBasisFactor& factor, const std::vector<Entries>& columns, int m,
                      std::mt19937_64& random)
{
   ExactBasisFactor fresh;
   ASSERT_TRUE(fresh.factorize(m, columns, []() { return false; }));
   std::vector<Rational> b(m, Rational(0)), c(m, Rational(0));
   for(int i = 0; i < m; ++i)
   {
      if(random() % 2 == 0)
         b[i] = randomEntry(random);
      if(random() % 2 == 0)
         c[i] = randomEntry(random);
   }
   ScaledVector x, y, xFresh, yFresh;
   factor.solve(b, x);
   factor.solveTranspose(c, y);
   fresh.solve(b, xFresh);
   fresh.solveTranspose(c, yFresh);
   EXPECT_EQ(factor.limbs(), fresh.limbs());
   EXPECT_EQ(x.denominator, xFresh.denominator);
   EXPECT_EQ(y.denominator, yFresh.denominator);
   std::vector<Rational> row(m, Rational(0));
   Rational column;
   for(int k = 0; k < m; ++k)
   {
      EXPECT_EQ(x.numerators[k], xFresh.numerators[k]) << "x numerator " << k;
      EXPECT_EQ(y.numerators[k], yFresh.numerators[k]) << "y numerator " << k;
      column = 0;
      for(const auto& entry : columns[k])
      {
         row[entry.first] += entry.second * x.value(k);
         column += entry.second * y.value(entry.first);
      }
      EXPECT_EQ(column, c[k]) << "position " << k << " of B^T y";
   }
   for(int i = 0; i < m; ++i)
      EXPECT_EQ(row[i], b[i]) << "row " << i << " of B x";
}

// One factorization object through a long run of column exchanges, as the
// exact simplex steps use it: most exchanges swap sparse columns around a
// dense kernel (whose elimination the object then takes from an earlier
// factorization), some replace kernel columns, some return to an earlier
// basis, some make the basis singular. After every exchange the solves are
// the very integers of a fresh factorization, and B x = b and B^T y = c hold
// exactly.
TEST(ExactBasisFactor, ExchangesAroundAKeptKernelSolveAsAFreshFactorization)
{
   std::mt19937_64 random(20261228);
   for(int run = 0; run < 6; ++run)
   {
      const int m = 10 + static_cast<int>(random() % 25);
      const int kernelSize = 4 + static_cast<int>(random() % 5);
      SCOPED_TRACE("run " + std::to_string(run) + ", m = " + std::to_string(m));
      // Kernel columns: several entries in the first rows, and one on the
      // diagonal below them. The others: one entry on the diagonal, with a
      // second one now and then.
      auto kernelColumn = [&](int k) {
         Entries entries;
         for(int i = 0; i < kernelSize; ++i)
         {
            if(i == k % kernelSize || random() % 3 != 0)
               entries.emplace_back(i, randomEntry(random));
         }
         return entries;
      };
      auto sparseColumn = [&](int k) {
         Entries entries;
         entries.emplace_back(k, random() % 3 == 0 ? Rational(-1) : randomEntry(random));
         if(random() % 3 == 0)
         {
            const int other = static_cast<int>(random() % m);
            if(other != k)
               entries.emplace_back(other, randomEntry(random));
         }
         std::sort(entries.begin(), entries.end(),
                   [](const std::pair<int, Rational>& a, const std::pair<int, Rational>& b) {
                      return a.first < b.first;
                   });
         return entries;
      };
      std::vector<Entries> columns(m);
      for(int k = 0; k < m; ++k)
         columns[k] = k < kernelSize ? kernelColumn(k) : sparseColumn(k);
      std::vector<std::vector<Entries>> visited;
      ExactBasisFactor factor;
      int factored = 0;
      for(int exchange = 0; exchange < 40; ++exchange)
      {
         SCOPED_TRACE("exchange " + std::to_string(exchange));
         const int kind = static_cast<int>(random() % 10);
         if(kind == 0 && !visited.empty())
            columns = visited[random() % visited.size()];
         else
         {
            const int k = kind == 1 ? static_cast<int>(random() % kernelSize)
                                    : kernelSize + static_cast<int>(random() % (m - kernelSize));
            columns[k] = k < kernelSize ? kernelColumn(k) : sparseColumn(k);
         }
         ExactBasisFactor fresh;
         const bool regular = fresh.factorize(m, columns, []() { return false; });
         ASSERT_EQ(factor.factorize(m, columns, []() { return false; }), regular);
         if(!regular)
            continue;
         ++factored;
         visited.push_back(columns);
         expectSameSolves(factor, columns, m, random);
      }
      EXPECT_GT(factored, 10);
      EXPECT_GT(factor.reusedKernels(), 0);
   }
}

} // namespace
} // namespace tarven
