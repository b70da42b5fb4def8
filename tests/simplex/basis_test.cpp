/*
 * Tests the basis of the simplex solver: which vectors form its matrix, when that matrix is
 * factorized again, and whether solves agree with it. The first part installs or checks
 * descriptors. The second uses a scripted linear solver that reports values set by the test and
 * counts its calls, so the rules for refactorizing can be triggered one at a time. The last part
 * runs real LU factorizations on random exchanges and known matrices. The solver has its own
 * factorizeBasis on top of the one in its base class, so tests write s.TvnBasis::factorizeBasis()
 * to reach the base version.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "basis/basis.h"
#include "lu/slufactor.h"
#include "simplex/solver.h"
#include "tests/simplex/basis_test_support.h"

namespace tarven
{
namespace
{

using namespace testing_support;
using VS = BasisDescriptor::VectorStatus;

// The nonbasic statuses tell at which bound a row or column rests.
constexpr VS XF = BasisDescriptor::NONBASIC_FIXED;
constexpr VS XL = BasisDescriptor::NONBASIC_ON_LOWER;
constexpr VS XU = BasisDescriptor::NONBASIC_ON_UPPER;
constexpr VS XZ = BasisDescriptor::NONBASIC_FREE;
// The basic statuses tell which bounds a basic row or column has: BE for [1, 1], BL for [2, inf),
// BU for (-inf, 8], BB for [0, 10] and BN for a free one. A basic vector therefore has just one
// status that fits its bounds.
constexpr VS BE = BasisDescriptor::BASIC_EQUAL_BOUNDS;
constexpr VS BL = BasisDescriptor::BASIC_LOWER_ONLY;
constexpr VS BU = BasisDescriptor::BASIC_UPPER_ONLY;
constexpr VS BB = BasisDescriptor::BASIC_BOXED;
constexpr VS BN = BasisDescriptor::BASIC_NO_BOUNDS;

// Only fills a descriptor sized for the LP and does not install it. Lists longer than the LP's
// dimensions would write past the arrays, since the sizes are not compared.
BasisDescriptor makeDescriptor(const TvnSolver& s, const std::vector<int>& rows,
                               const std::vector<int>& cols)
{
   BasisDescriptor d(s);
   for(int i = 0; i < static_cast<int>(rows.size()); ++i)
      d.rowStatuses[i] = rows[i];
   for(int j = 0; j < static_cast<int>(cols.size()); ++j)
      d.colStatuses[j] = cols[j];
   return d;
}

std::vector<int> statuses(const GrowArray<int>& a)
{
   return std::vector<int>(a.data, a.data + a.size());
}

// ---------------------------------------------------------------------------
// Descriptors in both representations: normalization, fallback, factorization
// ---------------------------------------------------------------------------

struct DescriptorCase
{
   const char* name;
   TvnSolver::Representation rep;
   std::vector<int> rows;
   std::vector<int> cols;
   // True if the number of vectors in the matrix does not match its dimension, so that the slack
   // basis is expected instead.
   bool fallsBack;
   std::vector<int> wantRows; // after installation (ignored on fallback)
   std::vector<int> wantCols;
};

// The small LP: rows [1,1], (-inf,8], [2,inf); columns [0,10] c=1,
// [0,inf) c=-1, free c=0, [-5,3] c=2.
const std::vector<DescriptorCase> descriptorCases = {
   {"column basis, basic statuses normalized", TvnSolver::COLUMN, {XF, BN, XL}, {BN, BN, XZ, XU},
    false, {XF, BU, XL}, {BB, BL, XZ, XU}},
   {"column basis, fixed statuses moved to a bound", TvnSolver::COLUMN, {BE, XF, XF},
    {XF, BN, BN, XF}, false, {BE, XU, XL}, {XU, BL, BN, XU}},
   {"column basis, one basic row too many", TvnSolver::COLUMN, {BE, BU, BL}, {BB, XL, XZ, XU}, true,
    {}, {}},
   {"column basis, one basic too few", TvnSolver::COLUMN, {XF, XU, BL}, {XU, XL, XZ, XU}, true, {},
    {}},
   {"row basis, nonbasic rows and columns form the matrix", TvnSolver::ROW, {XF, BN, XL},
    {BN, BN, XZ, XU}, false, {XF, BU, XL}, {BB, BL, XZ, XU}},
   {"row basis, wrong count", TvnSolver::ROW, {BE, BU, BL}, {XL, XL, BN, XU}, true, {}, {}},
};

class DescriptorTest : public ::testing::TestWithParam<DescriptorCase>
{
};

TEST_P(DescriptorTest, InstallsNormalizesOrFallsBackToSlackBasis)
{
   const DescriptorCase& c = GetParam();
   TvnSolver s(TvnSolver::LEAVE, c.rep);
   buildSmallLP(s);
   SLUFactor lu;
   s.attachLinearSolver(&lu, false);
   s.attachLP(&s);

   s.installDescriptor(makeDescriptor(s, c.rows, c.cols));
   // Installation collects the vectors of the matrix but leaves the factorization to the first
   // use, and it clears the record of the last exchange.
   EXPECT_TRUE(s.vectorsLoaded);
   EXPECT_FALSE(s.isFactorized);
   EXPECT_EQ(s.lastPosition, -1);
   EXPECT_EQ(s.exchangeCount, 0);

   if(c.fallsBack)
   {
      EXPECT_EQ(s.basisStatus, TvnBasis::REGULAR);
      // The fallback is compared with statuses derived from the bounds, row by row and column by
      // column, because the table gives no expected lists for it.
      for(int i = 0; i < s.rowCount(); ++i)
         EXPECT_EQ(s.descriptor.rowStatuses[i], s.rowBasicStatus(i)) << "row " << i;
      for(int j = 0; j < s.columnCount(); ++j)
         EXPECT_EQ(s.descriptor.colStatuses[j], defaultNonbasicColStatus(j, s)) << "column " << j;
   }
   else
   {
      EXPECT_EQ(statuses(s.descriptor.rowStatuses), c.wantRows);
      EXPECT_EQ(statuses(s.descriptor.colStatuses), c.wantCols);
   }
   // Every position holds the vector of its identifier, and the factorization
   // reproduces B, also after a fallback.
   expectConsistent(s);
   // Whatever was passed in, the descriptor that is finally installed has to pass the basis' own
   // check.
   EXPECT_TRUE(s.checkDescriptor(s.descriptor));
}

INSTANTIATE_TEST_SUITE_P(Cases, DescriptorTest, ::testing::ValuesIn(descriptorCases),
                         [](const ::testing::TestParamInfo<DescriptorCase>& info) {
                            std::string n = info.param.name;
                            // GoogleTest accepts only letters, digits and underscores in test
                            // names, so blanks and commas are replaced. The names have to stay
                            // distinct after that. The cast matters because isalnum is undefined
                            // for negative char values.
                            for(char& ch : n)
                               if(!std::isalnum(static_cast<unsigned char>(ch)))
                                  ch = '_';
                            return n;
                         });

// A fixed status cannot stand on a column with the bounds [0, 10], so the installation picks one
// of them. When maximizing, a positive objective favours the upper bound and a negative one the
// lower; zero goes to the upper.
TEST(BasisDescriptorInstall, FixedColumnWithTwoBoundsFollowsTheObjective)
{
   const struct
   {
      double objective;
      int want;
   } cases[] = {{-1.0, XL}, {0.0, XU}, {1.0, XU}};
   for(const auto& c : cases)
   {
      TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
      buildLP(s, {{0.0, 4.0}}, {{c.objective, 0.0, 10.0, {{0, 1.0}}}});
      // No linear solver is attached here: installing a descriptor works without one, since
      // nothing is factorized.
      s.attachLP(&s);
      s.installDescriptor(makeDescriptor(s, {BB}, {XF}));
      // The LP stores the objective times the sense (maximize: unchanged).
      EXPECT_EQ(s.descriptor.colStatuses[0], c.want) << "objective " << c.objective;
   }
}

// The three cases with a nonbasic row at a bound it does not have still count three basic vectors,
// so it is the bound alone that gets them rejected. For example, row 1 is (-inf, 8] and can be
// neither fixed nor at its lower side.
TEST(BasisCheckDescriptor, AcceptsOnlyBasesTheBoundsAllow)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   buildSmallLP(s);
   s.attachLP(&s);
   const struct
   {
      const char* name;
      std::vector<int> rows;
      std::vector<int> cols;
      bool valid;
   } cases[] = {
      {"slack basis", {BE, BU, BL}, {XL, XL, XZ, XU}, true},
      {"structural basis", {XF, BU, XL}, {BB, BL, XZ, XU}, true},
      {"fixed on a range row", {BE, XF, BL}, {BB, XL, XZ, XU}, false},
      {"upper on an infinite upper", {BE, BU, XU}, {BB, XL, XZ, XU}, false},
      {"lower on an infinite lower", {BE, XL, BL}, {BB, XL, XZ, XU}, false},
      {"basic status not the bounds'", {BE, BU, BL}, {XL, XL, XZ, BN}, false},
      {"too many nonbasic", {XF, BU, BL}, {XL, XL, XZ, XU}, false},
      {"too few entries", {BE, BU}, {XL, XL, XZ, XU}, false},
   };
   for(const auto& c : cases)
   {
      BasisDescriptor d(s);
      // The descriptor starts with the LP's size, so it is resized to the case; otherwise the list
      // with only two rows would not be seen as too short.
      d.setDimensions(static_cast<int>(c.rows.size()), static_cast<int>(c.cols.size()));
      for(int i = 0; i < static_cast<int>(c.rows.size()); ++i)
         d.rowStatuses[i] = c.rows[i];
      for(int j = 0; j < static_cast<int>(c.cols.size()); ++j)
         d.colStatuses[j] = c.cols[j];
      EXPECT_EQ(s.checkDescriptor(d), c.valid) << c.name;
   }
}

// ---------------------------------------------------------------------------
// Factorization control with a scripted linear solver
// ---------------------------------------------------------------------------

class ScriptedBasis : public ::testing::Test
{
protected:
   TvnSolver s{TvnSolver::LEAVE, TvnSolver::COLUMN};
   // Reports the memory, stability and status that a test sets and counts factorizations, updates
   // and solves. It is borrowed, so the fixture keeps ownership.
   ScriptedSolver lu;

   void SetUp() override
   {
      buildSmallLP(s);
      s.attachLinearSolver(&lu, false);
      s.attachLP(&s); // slack basis: positions 0..2 hold the rows' unit vectors
   }

   /// Exchanges column j into position p (the descriptor is left alone: these
   /// tests look at the factorization control only).
   void exchange(int p, int j)
   {
      const ColId id = s.columnId(j);
      s.exchangeVector(p, id, &s.vectorOf(id), nullptr);
   }
};

// The limit is the stability of the new factorization times factors that depend on its size. From
// 1.0 it goes over 1e-3 and 1e-5 to 1e-6; from 0.05 it stops at 5e-7 without the last factor; 1e-7
// stays as it is. The expected products keep the order of the multiplications, because the
// comparison is exact and floating-point results depend on that order.
TEST_F(ScriptedBasis, MinimalStabilityFollowsTheFactorization)
{
   const struct
   {
      double stability;
      double want;
   } cases[] = {
      {1.0, 1.0 * 0.001 * 0.01 * 0.1},
      {0.5, 0.5 * 0.001 * 0.01 * 0.1},
      {0.05, 0.05 * 0.001 * 0.01},
      {2e-5, 2e-5 * 0.01},
      {1e-4, 1e-4 * 0.01 * 0.1},
      {1e-7, 1e-7},
   };
   for(const auto& c : cases)
   {
      lu.stabilityValue = c.stability;
      s.TvnBasis::factorizeBasis();
      EXPECT_EQ(s.minStab, c.want) << "stability " << c.stability;
      EXPECT_TRUE(s.isFactorized);
      EXPECT_EQ(s.updateCount, 0);
   }
}

TEST_F(ScriptedBasis, FillAndNonzeroLimitsAreSetFromTheFactorization)
{
   lu.memoryValue = 12;
   s.TvnBasis::factorizeBasis();
   // The slack basis consists of three unit vectors, hence 3 nonzeros. The fill limit is 12 * 5 /
   // 3 = 20 per nonzero, and the nonzero limit of 30 is ten times the current count.
   EXPECT_EQ(s.nzCount, 3);
   EXPECT_EQ(s.memoryAtFactorization, 12);
   EXPECT_DOUBLE_EQ(s.lastFill, 12.0 * 5.0 / 3.0);
   EXPECT_EQ(s.lastNzCount, 30);
}

struct TriggerCase
{
   const char* name;
   int maxUpdates;
   double nonzeroFactor;
   int memoryAfter;      // memory reported after the first factorization
   // Reported by the scripted solver once it has done an update; a value below minStab asks for a
   // new factorization.
   double stabilityAfterUpdate;
   SLinSolver::FactorStatus statusAfterUpdate;
   int exchanges;
   int wantFactorizations; // after the first
   // Updates done by the linear solver. An exchange that refactorizes at once, on the update, fill
   // or nonzero limit, does not count here.
   int wantReplaces;
};

class TriggerTest : public ScriptedBasis, public ::testing::WithParamInterface<TriggerCase>
{
};

TEST_P(TriggerTest, RefactorizesOnTheFirstTriggerThatHolds)
{
   const TriggerCase& c = GetParam();
   s.maxUpdates = c.maxUpdates;
   s.nonzeroFactor = c.nonzeroFactor;
   // The first factorization reports memory 3, which fixes the fill limit at 5 per nonzero. The
   // case's own value is set only afterwards, so it counts as growth.
   lu.memoryValue = 3;
   s.TvnBasis::factorizeBasis();
   lu.memoryValue = c.memoryAfter;
   lu.stabilityAfterUpdate = c.stabilityAfterUpdate;
   lu.statusAfterUpdate = c.statusAfterUpdate;
   // The counter already includes the first factorization, so the check below uses the difference.
   const int before = lu.factorizations;

   // Exchange the same slot back and forth between two columns; the basis
   // stays regular and the nonzero count changes with each vector.
   for(int k = 0; k < c.exchanges; ++k)
      exchange(0, k % 2 == 0 ? 2 : 0);

   EXPECT_EQ(lu.factorizations - before, c.wantFactorizations);
   EXPECT_EQ(lu.replaces, c.wantReplaces);
   EXPECT_EQ(s.exchangeCount, c.exchanges);
   // The basis' own total has to agree with the calls that reached the linear solver.
   EXPECT_EQ(s.totalUpdates, c.wantReplaces);
}

// Each row moves one quantity over its limit and keeps the others away from theirs: 180 updates,
// nonzero factor 10, memory 3 and stability 1.0 are the quiet values. With the limit 3, two
// exchanges are updates and the third refactorizes.
const std::vector<TriggerCase> triggerCases = {
   // 179 updates, the 180th exchange refactorizes (updateCount reaches 180 first).
   {"update limit", 180, 10.0, 3, 1.0, SLinSolver::FACTOR_OK, 180, 1, 179},
   {"small update limit", 3, 10.0, 3, 1.0, SLinSolver::FACTOR_OK, 3, 1, 2},
   // memory 100 > lastFill (3 * 5 / 3 = 5) * nzCount 4: fill triggers, no update.
   {"fill growth", 180, 10.0, 100, 1.0, SLinSolver::FACTOR_OK, 1, 1, 0},
   // nonzeroFactor 1: lastNzCount 3, the exchange raises nzCount to 4.
   {"nonzero growth", 180, 1.0, 3, 1.0, SLinSolver::FACTOR_OK, 1, 1, 0},
   // The update's stability 1e-9 is below minStab (1e-6): refactorize after it.
   {"stability loss", 180, 10.0, 3, 1e-9, SLinSolver::FACTOR_OK, 1, 1, 1},
   {"update leaves no factorization", 180, 10.0, 3, 1.0, SLinSolver::FACTOR_SINGULAR, 1, 1, 1},
   {"no trigger", 180, 10.0, 3, 1.0, SLinSolver::FACTOR_OK, 5, 0, 5},
};

INSTANTIATE_TEST_SUITE_P(Cases, TriggerTest, ::testing::ValuesIn(triggerCases),
                         [](const ::testing::TestParamInfo<TriggerCase>& info) {
                            std::string n = info.param.name;
                            for(char& ch : n)
                               if(!std::isalnum(static_cast<unsigned char>(ch)))
                                  ch = '_';
                            return n;
                         });

// With no factorization to update, the entering vector is put in place first and the whole matrix
// is then factorized once, so the linear solver sees no update.
TEST_F(ScriptedBasis, ExchangeOnAnUnfactorizedBasisFactorizesWithoutTriggers)
{
   ASSERT_FALSE(s.isFactorized);
   s.nonzeroFactor = 0.0; // would trigger at once if it were tested
   exchange(1, 2);
   EXPECT_EQ(lu.factorizations, 1);
   EXPECT_EQ(lu.replaces, 0);
   EXPECT_TRUE(s.isFactorized);
   EXPECT_EQ(s.lastLeftId, VectorId(s.rowId(1)));
   EXPECT_EQ(s.basisIds[1], VectorId(s.columnId(2)));
}

// With position -1 or an empty identifier no vector changes place. Only the record of the last
// exchange is written, with the given identifier as both the entering and the leaving one;
// counters, nonzero count and positions stay.
TEST_F(ScriptedBasis, InvalidIdOrPositionOnlyRecordsTheExchange)
{
   s.TvnBasis::factorizeBasis();
   // A copy of the identifiers, so the comparison does not look at the same storage twice.
   const std::vector<VectorId> ids(s.basisIds.data, s.basisIds.data + s.basisIds.size());
   const int nz = s.nzCount;
   const struct
   {
      int position;
      VectorId id;
   } cases[] = {{-1, VectorId(s.columnId(2))}, {1, VectorId()}};
   for(const auto& c : cases)
   {
      s.exchangeVector(c.position, c.id, &s.vectorOf(s.columnId(2)), nullptr);
      EXPECT_EQ(s.lastPosition, c.position);
      EXPECT_EQ(s.lastEnteredId, c.id);
      EXPECT_EQ(s.lastLeftId, c.id);
      EXPECT_EQ(s.exchangeCount, 0);
      EXPECT_EQ(s.updateCount, 0);
      EXPECT_EQ(s.nzCount, nz);
      EXPECT_EQ(std::vector<VectorId>(s.basisIds.data, s.basisIds.data + s.basisIds.size()), ids);
   }
   EXPECT_EQ(lu.replaces, 0);
}

TEST_F(ScriptedBasis, FailedUpdateRefactorizesWithoutApplyingTheUpdateTwice)
{
   s.TvnBasis::factorizeBasis();
   lu.replaceFailures = 1;
   exchange(0, 2);
   // The refactorization already holds the entering vector: no second update.
   EXPECT_EQ(lu.factorizations, 2);
   // The one failed call is counted by the scripted solver, but totalUpdates stays 0 because it
   // includes successful updates only.
   EXPECT_EQ(lu.replaces, 1);
   EXPECT_EQ(s.totalUpdates, 0);
   EXPECT_EQ(s.basisIds[0], VectorId(s.columnId(2)));
   EXPECT_TRUE(s.isFactorized);
}

TEST_F(ScriptedBasis, FailedRefactorizationAfterAFailedUpdateInvalidatesTheFactorization)
{
   s.TvnBasis::factorizeBasis();
   // Both ways are blocked: the update fails once, and the factorization that should replace it
   // reports a singular matrix.
   lu.replaceFailures = 1;
   lu.statusAfterFactorization = SLinSolver::FACTOR_SINGULAR;
   try
   {
      exchange(0, 2);
      FAIL() << "no exception";
   }
   catch(const TvnStatusException&)
   {
      FAIL() << "the retry's exception must come as the base class";
   }
   catch(const TvnException& e)
   {
      // rfind with start 0 can match only at the beginning, so this tests for a prefix and leaves
      // the rest of the message open.
      EXPECT_EQ(e.message().rfind("Basis is singular", 0), 0u) << e.message();
   }
   // The old factors no longer belong to the changed basis, so the flag has to be cleared, or
   // later solves would use them.
   EXPECT_FALSE(s.isFactorized);
}

TEST_F(ScriptedBasis, SingularFactorizationReachesTheSolverAndRecovers)
{
   lu.statusAfterFactorization = SLinSolver::FACTOR_SINGULAR;
   try
   {
      // The solver's own version is called here. It passes the error on with the tolerances in the
      // message and also records the singular state in its own status, not only in that of the
      // basis.
      s.factorizeBasis();
      FAIL() << "no exception";
   }
   catch(const TvnStatusException& e)
   {
      EXPECT_EQ(e.message(), "Basis is singular (numerical troubles, feastol = 1e-06, opttol = 1e-06)");
   }
   EXPECT_EQ(s.basisStatus, TvnBasis::SINGULAR);
   EXPECT_EQ(s.storedStatus, TvnSolver::SINGULAR);
   // The flag says that a factorization was attempted for the current vectors, not that it
   // succeeded; basisStatus carries the result.
   EXPECT_TRUE(s.isFactorized);

   lu.statusAfterFactorization = SLinSolver::FACTOR_OK;
   // A later factorization that succeeds lifts the singular mark again, without a new
   // installation.
   s.TvnBasis::factorizeBasis();
   EXPECT_EQ(s.basisStatus, TvnBasis::REGULAR);
}

TEST_F(ScriptedBasis, SolveWrapperOnUnfactorizedSingularBasisThrows)
{
   lu.statusAfterFactorization = SLinSolver::FACTOR_SINGULAR;
   DenseVector<double> x(3);
   DenseVector<double> b(3);
   // The wrapper factorizes first when the basis is not factorized yet. The exception comes from
   // that step, so the solve itself is not reached, as the zero count of solves shows.
   EXPECT_THROW(s.solveTransposedDense(x, b), TvnStatusException);
   EXPECT_EQ(s.basisStatus, TvnBasis::SINGULAR);
   // The wrapper factorizes with the basis' own body: the solver's status stays.
   EXPECT_EQ(s.storedStatus, TvnSolver::UNKNOWN);
   EXPECT_EQ(lu.solves, 0);
}

TEST_F(ScriptedBasis, UnknownFactorStatusIsAnInternalError)
{
   // A cleared state is no valid outcome right after factorizing, so it takes the branch for
   // unknown values, which prints a message and throws.
   lu.statusAfterFactorization = SLinSolver::FACTOR_CLEARED;
   CapturedErrors errors;
   try
   {
      s.TvnBasis::factorizeBasis();
      FAIL() << "no exception";
   }
   catch(const TvnInternalCodeException& e)
   {
      EXPECT_EQ(e.message(), "XBASIS01 This should never happen.");
   }
   EXPECT_EQ(errors.str(), "EBASIS08 error: unknown status of factorization.\n");
}

// Without a usable basis the answer is 0.0, and it is given before any factorization or solve; the
// unchanged counters show this.
TEST_F(ScriptedBasis, ConditionEstimateOfAnInvalidBasisLeavesTheSolverAlone)
{
   for(TvnBasis::BasisStatus status : {TvnBasis::NO_PROBLEM, TvnBasis::SINGULAR})
   {
      s.basisStatus = status;
      const int factorizations = lu.factorizations;
      EXPECT_EQ(s.estimateCondition(20, 1e-6), 0.0);
      EXPECT_EQ(lu.factorizations, factorizations);
      EXPECT_EQ(lu.solves, 0);
   }
}

TEST(BasisLinearSolver, AttachingDeletesOnlyAnOwnedSolver)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   ScriptedSolver borrowed;
   s.attachLinearSolver(&borrowed, false);
   // Attaching resets the linear solver once, so factors from an earlier use are not carried over.
   EXPECT_EQ(borrowed.resets, 1);
   s.attachLinearSolver(new ScriptedSolver, true);
   // Attaching the solver already in use must not delete it first, or the pointer just passed in
   // would dangle.
   s.attachLinearSolver(s.linearSolver, true); // the same one: kept
   ASSERT_NE(s.linearSolver, nullptr);
   EXPECT_TRUE(s.ownsLinearSolver);
   s.attachLinearSolver(&borrowed, false); // deletes the owned one (sanitizer: no leak)
   EXPECT_EQ(s.linearSolver, &borrowed);
   EXPECT_FALSE(s.ownsLinearSolver);
}

// ---------------------------------------------------------------------------
// Real factorizations: solves, products, updates and the condition estimate
// ---------------------------------------------------------------------------

/// Exchanges random vectors into the basis, each at the position of the
/// largest entry of B^-1 v (at least 0.5, so the basis stays regular), and
/// keeps the descriptor in step.
int exchangeRandomly(TvnSolver& s, std::mt19937& gen, int steps)
{
   int done = 0;
   // The dimension of the matrix is the number of covectors: rows in column representation,
   // columns in row representation.
   const int dim = s.covectorCount();
   const int vectors = s.vectorCount();
   // Both kinds enter: LP vectors and slacks (unit vectors).
   std::uniform_int_distribution<int> pick(0, vectors + dim - 1);
   for(int step = 0; step < steps; ++step)
   {
      // Numbers below vectors stand for the LP vectors, the rest for the slacks. With 45 vectors
      // and 30 covectors, 45 is the first slack.
      const int k = pick(gen);
      const VectorId id = k < vectors ? s.vectorIdAt(k) : s.covectorIdAt(k - vectors);
      // A vector already in the matrix would make it singular if it entered again. Such steps are
      // skipped, so the returned count can be smaller than steps.
      if(s.isBasicId(id))
         continue;
      SparseVector<double>& v = s.vectorOf(id);
      SemiSparseVector<double> x(dim, 1e-16);
      // Entry x[p] is the factor by which the determinant changes when v replaces the vector at
      // position p. With at least 0.5 the determinant can at most halve in one exchange.
      s.solveForUpdate(x, v);
      int leave = -1;
      double best = 0.0;
      for(int p = 0; p < dim; ++p)
      {
         // The strict comparison leaves the position at -1 for a zero vector and takes the first
         // position among equal entries.
         if(std::fabs(x[p]) > best)
         {
            best = std::fabs(x[p]);
            leave = p;
         }
      }
      if(leave < 0 || best < 0.5)
         continue;
      // Statuses: the entering vector joins the matrix, the leaving one leaves.
      const VectorId out = s.basisIds[leave];
      // A positive value means column representation, where the matrix holds the basic vectors; in
      // row representation it holds the nonbasic ones. The two statuses only keep this membership
      // right and do not follow the actual bounds.
      const int rep = s.representation;
      const int in = rep > 0 ? BasisDescriptor::BASIC_NO_BOUNDS : BasisDescriptor::NONBASIC_FREE;
      const int gone = rep > 0 ? BasisDescriptor::NONBASIC_FREE : BasisDescriptor::BASIC_NO_BOUNDS;
      // Returns a reference, so the assignments below write into the descriptor. A negative info
      // marks a row, any other value a column.
      auto statusOf = [&](const VectorId& vid) -> int& {
         return vid.info < 0 ? s.descriptor.rowStatuses[s.rowNumber(RowId(vid))]
                             : s.descriptor.colStatuses[s.columnNumber(ColId(vid))];
      };
      statusOf(id) = in;
      statusOf(out) = gone;
      // The leaving identifier was read above, because this call overwrites it at that position.
      s.exchangeVector(leave, id, &v, nullptr);
      EXPECT_EQ(s.lastLeftId, out);
      ++done;
   }
   return done;
}

struct RandomCase
{
   TvnSolver::Representation rep;
   // The update method of the LU factorization, so that both methods are tested in both
   // representations.
   int updateKind;
   unsigned seed;
};

class RandomBasisTest : public ::testing::TestWithParam<RandomCase>
{
};

TEST_P(RandomBasisTest, UpdatesAgreeWithTheMatrixRecomputedFromTheLP)
{
   const RandomCase& c = GetParam();
   TvnSolver s(TvnSolver::LEAVE, c.rep);
   buildRandomLP(s, 30, 45, c.seed);
   SLUFactor lu;
   lu.updateKind = c.updateKind;
   s.attachLinearSolver(&lu, false);
   s.attachLP(&s);
   // A low limit, so that rounds mix updated and new factorizations.
   s.maxUpdates = 25;

   // Seeded from the case, so a failing sequence of exchanges can be repeated.
   std::mt19937 gen(c.seed);
   int exchanges = 0;
   for(int round = 0; round < 6; ++round)
   {
      exchanges += exchangeRandomly(s, gen, 40);
      // B (B^-1 b) = b with the updated factorization, before the check refactorizes.
      const int dim = s.covectorCount();
      DenseVector<double> b(dim);
      DenseVector<double> x(dim);
      std::uniform_real_distribution<double> value(-1.0, 1.0);
      for(int i = 0; i < dim; ++i)
         b[i] = value(gen);
      // Called on the LU solver directly, so the result depends on the factors as the updates left
      // them.
      lu.solveDense(x, b);
      // Rounding errors grow with the size of the solution, so the tolerance does too, but it does
      // not drop below 1e-10 for small solutions.
      const double scale = std::fmax(1.0, x.maxAbsValue());
      // The product overwrites its argument, so it works on a copy of the solution.
      DenseVector<double> bx(x);
      s.basisTimesVector(bx);
      for(int i = 0; i < dim; ++i)
         EXPECT_NEAR(bx[i], b[i], 1e-10 * scale) << "round " << round << " entry " << i;

      // x^T B = b^T with the transposed solve.
      DenseVector<double> y(dim);
      lu.solveTransposedDense(y, b);
      const double scaleT = std::fmax(1.0, y.maxAbsValue());
      DenseVector<double> yB(y);
      s.vectorTimesBasis(yB);
      for(int i = 0; i < dim; ++i)
         EXPECT_NEAR(yB[i], b[i], 1e-10 * scaleT) << "round " << round << " entry " << i;

      // The seed differs from round to round, so the check does not repeat the same numbers.
      expectConsistent(s, c.seed + round);
   }
   // Enough exchanges to pass the update limit several times.
   EXPECT_GE(exchanges, 40);
   EXPECT_GT(lu.factorizationCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, RandomBasisTest,
                         ::testing::Values(RandomCase{TvnSolver::COLUMN, SLUFactor::FOREST_TOMLIN_UPDATE, 11},
                                           RandomCase{TvnSolver::COLUMN, SLUFactor::ETA_UPDATE, 12},
                                           RandomCase{TvnSolver::ROW, SLUFactor::FOREST_TOMLIN_UPDATE, 13},
                                           RandomCase{TvnSolver::ROW, SLUFactor::ETA_UPDATE, 14}));

// For a diagonal matrix the condition is the largest entry divided by the smallest: 4.0 / 0.5 = 8
// in the last case.
TEST(BasisCondition, EstimatesTheConditionOfKnownMatrices)
{
   const struct
   {
      const char* name;
      std::vector<double> diagonal;
      double want;
   } cases[] = {
      {"identity", {1.0, 1.0, 1.0}, 1.0},
      {"diagonal 1..100", {1.0, 10.0, 100.0}, 100.0},
      {"diagonal with a small entry", {0.5, 2.0, 4.0}, 8.0},
   };
   for(const auto& c : cases)
   {
      TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
      std::vector<ColSpec> cols;
      for(int j = 0; j < 3; ++j)
         cols.push_back({0.0, 0.0, INF, {{j, c.diagonal[j]}}});
      buildLP(s, {{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}}, cols);
      SLUFactor lu;
      s.attachLinearSolver(&lu, false);
      s.attachLP(&s);
      // Fixing the three rows and making all columns basic turns the diagonal itself into the
      // basis matrix. The rows are [0, 0], so the fixed status fits their bounds.
      s.installDescriptor(makeDescriptor(s, {XF, XF, XF}, {BL, BL, BL}));
      ASSERT_FALSE(s.isFactorized);
      // No factorization yet: the estimate factorizes first.
      EXPECT_NEAR(s.estimateCondition(1000, 1e-9), c.want, 1e-6 * c.want) << c.name;
      EXPECT_TRUE(s.isFactorized);
   }
}

TEST(BasisCondition, EmptyBasisAnswersZero)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   // An LP without rows gives a column basis of dimension 0; the estimate has to return before it
   // divides or solves anything.
   buildLP(s, {}, {{1.0, 0.0, 1.0, {}}});
   SLUFactor lu;
   s.attachLinearSolver(&lu, false);
   s.attachLP(&s);
   ASSERT_EQ(s.covectorCount(), 0);
   EXPECT_EQ(s.estimateCondition(20, 1e-6), 0.0);
}

TEST(BasisCopy, CopyOwnsADuplicateOfTheLinearSolver)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   buildSmallLP(s);
   SLUFactor lu;
   s.attachLinearSolver(&lu, false);
   s.attachLP(&s);
   s.TvnBasis::factorizeBasis();
   // A recognizable value that shows the exchange counter is carried over, while the update
   // counter starts at 0 in the copy.
   s.exchangeCount = 7;

   // The reference to the base class makes the copy take the basis part of the solver only.
   const TvnBasis& original = s;
   TvnBasis copy(original);
   EXPECT_NE(copy.linearSolver, s.linearSolver);
   EXPECT_TRUE(copy.ownsLinearSolver);
   EXPECT_EQ(copy.exchangeCount, 7);
   EXPECT_EQ(copy.updateCount, 0);
   // This pointer refers into the descriptor itself. It has to point at the copy's own arrays, or
   // the copy would read and change the statuses of the source.
   EXPECT_EQ(copy.descriptor.repStatuses, &copy.descriptor.colStatuses);
   EXPECT_EQ(statuses(copy.descriptor.rowStatuses), statuses(s.descriptor.rowStatuses));
   // The copy's own timer, of the source's kind.
   ASSERT_NE(copy.timer, nullptr);
   EXPECT_NE(copy.timer, original.timer);
   EXPECT_EQ(copy.timer->timerType(), original.timerType);
}

} // namespace
} // namespace tarven
