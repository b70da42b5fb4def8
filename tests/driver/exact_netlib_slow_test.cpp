// Exact solves of a few Netlib LPs and infeasible LPs, read exactly from the
// shared files: the reference objective is matched and the answer passes the
// exact optimality check (or the exact Farkas check) on the rational LP.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "driver/tarven.h"
#include "exact_test_support.h"
#include "tests/support/netlib_files.h"

namespace tarven
{
namespace
{

double referenceObjective(const std::string& name)
{
   for(const testsupport::NetlibFile& f : testsupport::netlibFiles())
      if(f.name == name)
         return f.optimum;
   ADD_FAILURE() << "no reference value for " << name;
   return 0.0;
}

class ExactNetlib : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ExactNetlib, OptimumMatchesTheReferenceAndPassesTheExactCheck)
{
   const std::string name = GetParam();
   const std::string path = std::string(TARVEN_SHARED_DIR) + "/netlib/" + name + ".mps.gz";
   Tarven driver;
   exact_test::configureExact(driver, 1e-50);
   ASSERT_TRUE(driver.loadProblemFile(path.c_str()));
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   Rational objective(0);
   EXPECT_TRUE(exact_test::isExactOptimal(driver, Rational(1e-50), &objective));
   const double reference = referenceObjective(name);
   EXPECT_NEAR(static_cast<double>(objective), reference, 1e-9 * std::max(1.0, std::fabs(reference)));
   Rational maxViolation(1), sumViolation(1);
   ASSERT_TRUE(driver.measureRowViolationRational(maxViolation, sumViolation));
   EXPECT_LE(maxViolation, Rational(1e-50));
   ASSERT_TRUE(driver.measureReducedCostViolationRational(maxViolation, sumViolation));
   EXPECT_LE(maxViolation, Rational(1e-50));
   // The statuses of the final basis fit the exact duals of the rows.
   ASSERT_TRUE(driver.measureDualViolationRational(maxViolation, sumViolation));
   EXPECT_LE(maxViolation, Rational(1e-50));
}

INSTANTIATE_TEST_SUITE_P(Files, ExactNetlib,
                         ::testing::Values("afiro", "sc50a", "adlittle", "blend", "kb2", "recipe",
                                           "share2b", "boeing1", "scagr7", "stocfor1", "scsd6",
                                           "etamacro"));

class ExactInfeasible : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ExactInfeasible, EndsWithAnExactFarkasProof)
{
   const std::string path = std::string(TARVEN_SHARED_DIR) + "/infeasible/" + GetParam() + ".mps.gz";
   Tarven driver;
   exact_test::configureExact(driver, 1e-50);
   ASSERT_TRUE(driver.loadProblemFile(path.c_str()));
   ASSERT_EQ(driver.solveProblem(), TvnSolver::INFEASIBLE);
   std::string kind;
   EXPECT_TRUE(exact_test::isExactFarkasProof(driver, &kind));
   RecordProperty("farkas_proof", kind);
   std::cout << GetParam() << ": Farkas proof " << kind << "\n";
}

INSTANTIATE_TEST_SUITE_P(Files, ExactInfeasible,
                         ::testing::Values("itest2", "itest6", "woodinfe", "galenet", "bgprtr",
                                           "forest6", "klein1", "qual", "refinery", "bgetam", "cplex2"));

// The same exact solves on the LPs read in double precision: the rational
// LP holds the binary fractions of the doubles, a different LP from the
// decimal one for data such as 0.1. Infeasible LPs keep their exact proof.
// Three Netlib LPs are infeasible read that way: in sierra, ten of the
// equality rows are exact combinations of others (integral coefficients)
// whose decimal right sides agree but whose binary ones do not; pilotnov
// likewise loses its feasible points. Their proofs come from the
// floating-point solver's Farkas ray, checked exactly. In scorpion the
// equality rows have rank 250 in decimal and 274 in binary; the binary LP
// misses feasibility by about 3e-16 (the least sum of violations), and its
// proof, with entries from 1e-17 to 1e18, comes from exact pivots on the
// solver's basis.
class ExactInfeasibleReadAsDoubles : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ExactInfeasibleReadAsDoubles, EndsWithAnExactFarkasProof)
{
   const std::string name = GetParam();
   const bool netlib = name == "sierra" || name == "pilotnov" || name == "scorpion";
   const std::string path = std::string(TARVEN_SHARED_DIR) + (netlib ? "/netlib/" : "/infeasible/") +
                            name + ".mps.gz";
   Tarven driver;
   exact_test::configureExact(driver, 1e-50);
   ASSERT_TRUE(driver.changeIntParameter(READMODE, READMODE_FLOATING_POINT));
   ASSERT_TRUE(driver.loadProblemFile(path.c_str()));
   ASSERT_EQ(driver.solveProblem(), TvnSolver::INFEASIBLE);
   std::string kind;
   EXPECT_TRUE(exact_test::isExactFarkasProof(driver, &kind));
   std::cout << GetParam() << " (read as doubles): Farkas proof " << kind << "\n";
}

INSTANTIATE_TEST_SUITE_P(Files, ExactInfeasibleReadAsDoubles,
                         ::testing::Values("bgetam", "cplex2", "itest6", "klein1", "qual", "chemcom",
                                           "sierra", "pilotnov", "scorpion"));

class ExactNetlibReadAsDoubles : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ExactNetlibReadAsDoubles, OptimumMatchesTheReferenceAndPassesTheExactCheck)
{
   const std::string name = GetParam();
   const std::string path = std::string(TARVEN_SHARED_DIR) + "/netlib/" + name + ".mps.gz";
   Tarven driver;
   exact_test::configureExact(driver, 1e-50);
   ASSERT_TRUE(driver.changeIntParameter(READMODE, READMODE_FLOATING_POINT));
   ASSERT_TRUE(driver.loadProblemFile(path.c_str()));
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   Rational objective(0);
   EXPECT_TRUE(exact_test::isExactOptimal(driver, Rational(1e-50), &objective));
   const double reference = referenceObjective(name);
   EXPECT_NEAR(static_cast<double>(objective), reference, 1e-9 * std::max(1.0, std::fabs(reference)));
}

INSTANTIATE_TEST_SUITE_P(Files, ExactNetlibReadAsDoubles,
                         ::testing::Values("afiro", "sc205", "share1b", "degen2", "grow7", "bnl1"));

} // namespace
} // namespace tarven
