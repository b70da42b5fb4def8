// The exact solve of an LP on which the exact simplex steps of the
// refinement stopped short (their work budget ran out) and the refinement
// then claimed unboundedness: the steps go on on the LP itself before the
// unboundedness and feasibility tests, whose auxiliary LPs stall on the same
// near-rays. The answer carries the exact proof of the steps, checked here
// against the LP as written.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/solve_statistics.h"
#include "driver/tarven.h"
#include "lp_certificates.h"
#include "tests/support/random_lp.h"
#include "tests/support/random_lp_builder.h"
#include "tests/support/temporary_files.h"

namespace tarven
{
namespace
{

// Case 208 of the random certificate LPs (222 x 346, optimal, with numbers
// that need bases of about ten thousand bits): read as doubles and solved
// with the tolerances 1e-50, its refinement stalls on near-rays, the exact
// steps stop at their budget, and the last correction LP claims
// unboundedness. The steps resumed on the LP reach the exact optimum, so
// neither auxiliary LP is refined at all; before, the unboundedness LP went
// through thousands of exact pivots of its own first.
TEST(ExactStepsFirst, ResumedStepsAnswerBeforeTheTestsOfAnUnboundedClaim)
{
   const std::uint64_t seed = 20261227;
   const int index = 208;
   const testsupport::RandomLp lp = testsupport::makeRandomLp(seed, index);
   ASSERT_EQ(lp.kind, testsupport::RandomLpKind::OPTIMAL_BY_DUALS);
   Tarven driver;
   const int status =
      certificates::solveExactly(driver, lp, "exact_first_" + std::to_string(index), 1e-50, 120.0);
   ASSERT_EQ(status, TvnSolver::OPTIMAL);
   const certificates::Verdict v = certificates::checkExactOptimal(driver, lp, Rational(1e-50));
   EXPECT_EQ(v.failure, "") << v.detail;
   EXPECT_EQ(driver.solveStatistics->unboundednessRefinementCount, 0);
   EXPECT_EQ(driver.solveStatistics->feasibilityRefinementCount, 0);
}

} // namespace
} // namespace tarven
