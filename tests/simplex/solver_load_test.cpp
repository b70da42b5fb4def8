// Loading, switching and settings of the solver: limits, tolerances, the
// strategy load rules, the VarStatus conversions and basis round trips,
// loading problems and bases, and reading an LP into the solver.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "tests/simplex/solver_test_support.h"

namespace tarven
{
namespace
{

using namespace testing_support;
using VS = BasisDescriptor::VectorStatus;

/// Routes the full-detail level into a string and raises the verbosity to it
/// for one scope.
class CapturedFull
{
public:
   // The old stream pointer and verbosity are read in the initializer list, before the body
   // replaces both. The text stream is declared last but is already constructed when the body
   // hands it to routeLevel.
   CapturedFull() : saved(messageStream.streams[LEVEL_FULL]), savedVerbosity(verbosity)
   {
      messageStream.routeLevel(LEVEL_FULL, text);
      setGlobalVerbosity(LEVEL_FULL);
   }
   // The body runs before the members are destroyed, so the level no longer points at text when
   // text goes away. The saved pointer is dereferenced here, so a stream must have been routed to
   // this level before and must still exist.
   ~CapturedFull()
   {
      messageStream.routeLevel(LEVEL_FULL, *saved);
      setGlobalVerbosity(savedVerbosity);
   }
   std::string str() const
   {
      return text.str();
   }

private:
   // Borrowed, not owned: the stream that had the level before this object.
   std::ostream* saved;
   int savedVerbosity;
   std::ostringstream text;
};

TEST(SolverLimits, NegativeValuesMeanNoLimit)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::ROW);
   // Any negative time is stored as 1e100, the solver's infinity, and not as the number given.
   s.setTimeLimit(-5);
   EXPECT_EQ(s.timeLimit(), 1e100);
   s.setTimeLimit(12.5);
   EXPECT_EQ(s.timeLimit(), 12.5);
   // Unlike the time limit, the iteration limit has -1 as its "none" value: -3 is stored as -1.
   // Zero below is a real limit and stays 0.
   s.setIterationLimit(-3);
   EXPECT_EQ(s.iterationLimit(), -1);
   s.setIterationLimit(0);
   EXPECT_EQ(s.iterationLimit(), 0);
   // An objective limit may be negative in its own right, so -1e100 is kept as it is and not
   // replaced.
   s.setObjectiveLimit(-1e100);
   EXPECT_EQ(s.objectiveLimit(), -1e100);
}

TEST(SolverTolerances, FeasibilityAndOptimalityFollowTheRepresentation)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   // In COLUMN the feasibility tolerance is the entering one, so only entertol moves and leavetol
   // keeps its default of 1e-6.
   s.setFeasibilityTolerance(1e-9);
   EXPECT_EQ(s.entertol(), 1e-9);
   EXPECT_EQ(s.leavetol(), 1e-6);
   // The switch leaves the two stored numbers where they are and changes only which name reads
   // which: the 1e-9 set as feasibility tolerance is now read as opttol, and the untouched 1e-6 as
   // feastol.
   s.setRepresentation(TvnSolver::ROW);
   EXPECT_EQ(s.feastol(), 1e-6);
   EXPECT_EQ(s.opttol(), 1e-9);
   // In ROW the feasibility tolerance is the leaving one.
   s.setFeasibilityTolerance(1e-4);
   EXPECT_EQ(s.leavetol(), 1e-4);
   s.setOptimalityTolerance(1e-3);
   EXPECT_EQ(s.entertol(), 1e-3);
   s.setBothTolerances(2e-6);
   EXPECT_EQ(s.entertol(), 2e-6);
   EXPECT_EQ(s.leavetol(), 2e-6);
}

TEST(SolverTolerances, NonPositiveValuesAreRefusedAndChangeNothing)
{
   const struct
   {
      // Picks the call in the loop: 0 sets the feasibility tolerance, 1 the optimality tolerance,
      // and 2 both at once.
      int setter;
      double value;
      const char* text;
   } cases[] = {
      {0, 0.0, "XSOLVE30 Cannot set feastol less than or equal to zero."},
      {0, -1e-6, "XSOLVE30 Cannot set feastol less than or equal to zero."},
      {1, 0.0, "XSOLVE31 Cannot set opttol less than or equal to zero."},
      {2, -2.0, "XSOLVE32 Cannot set delta less than or equal to zero."},
   };
   for(const auto& c : cases)
   {
      // A fresh solver for each case, so the checks after the catch compare with the defaults and
      // cannot be met or spoiled by an earlier case.
      TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
      try
      {
         if(c.setter == 0)
            s.setFeasibilityTolerance(c.value);
         else if(c.setter == 1)
            s.setOptimalityTolerance(c.value);
         else
            s.setBothTolerances(c.value);
         // Reached only if the setter returned. The failure is recorded without leaving the loop,
         // so the remaining cases still run.
         ADD_FAILURE() << "no exception for " << c.text;
      }
      catch(const TvnInterfaceException& e)
      {
         EXPECT_EQ(e.message(), c.text);
      }
      EXPECT_EQ(s.entertol(), 1e-6);
      EXPECT_EQ(s.leavetol(), 1e-6);
   }
}

TEST(SolverSwitching, AlgorithmSwitchPrintsOnlyOnAChange)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   // The flag is set by hand, so no LP has to be loaded; whether it survives a call shows if that
   // call dropped the vectors.
   s.vectorsInitialized = true; // stands for valid vectors
   {
      CapturedFull out;
      s.setAlgorithmType(TvnSolver::LEAVE);
      EXPECT_EQ(out.str(), "");
   }
   EXPECT_TRUE(s.vectorsInitialized);
   {
      CapturedFull out;
      s.setAlgorithmType(TvnSolver::ENTER);
      EXPECT_EQ(out.str(), "Switching to entering algorithm\n");
   }
   // A real change of algorithm makes the vectors stale, while the repeated LEAVE above left the
   // flag alone.
   EXPECT_FALSE(s.vectorsInitialized);
   EXPECT_EQ(s.algorithmType, TvnSolver::ENTER);
   {
      CapturedFull out;
      s.setAlgorithmType(TvnSolver::LEAVE);
      EXPECT_EQ(out.str(), "Switching to leaving algorithm\n");
   }
}

TEST(SolverSwitching, RepresentationSwitchTellsTheAttachedPricerOnly)
{
   StrategyLog log;
   CountingPricer pricer(&log);
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   s.loadPricer(&pricer, false); // detached: vectors not initialized
   s.setRepresentation(TvnSolver::ROW);
   // The solver already holds the pricer here, but the pricer has no solver attached, so the
   // change to ROW is not passed on to it.
   EXPECT_EQ(log.representationChanges, 0);

   // Attaching directly, without initialize(), puts the pricer in the state in which it must hear
   // of changes. The solver is still in ROW at this point.
   pricer.attachSolver(&s);
   s.vectorsInitialized = true;
   s.setRepresentation(TvnSolver::ROW); // unchanged: nothing happens
   EXPECT_TRUE(s.vectorsInitialized);
   EXPECT_EQ(log.representationChanges, 0);
   s.setRepresentation(TvnSolver::COLUMN);
   EXPECT_FALSE(s.vectorsInitialized);
   EXPECT_EQ(log.representationChanges, 1);
   EXPECT_EQ(log.lastRepresentation, TvnSolver::COLUMN);
}

TEST(SolverSwitching, TimerTypeKeepsOrReplacesTheTimer)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   Timer* before = s.timer;
   // Asking for the type already in use must keep the same timer object, which the pointer
   // comparison shows.
   s.setTimerType(1);
   EXPECT_EQ(s.timer, before);
   // The solver is at type 1 on entry, so the order 2, 0, 1 makes each pass a real change. The old
   // pointer is not compared any more, since a replaced timer need not exist.
   for(int type : {2, 0, 1})
   {
      s.setTimerType(type);
      ASSERT_NE(s.timer, nullptr);
      EXPECT_EQ(s.timer->timerType(), type);
      EXPECT_EQ(s.timerType, type);
   }
}

TEST(SolverSwitching, HypersparsePricingSizesTheUpdateLists)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   TvnLPBase<double> lp;
   buildRandomLP(lp, 20, 30, 5);
   loadWithLU(s, lp);
   s.setHypersparsePricing(true);
   EXPECT_TRUE(s.hypersparseEnter);
   EXPECT_TRUE(s.hypersparseLeave);
   // The LP has 20 rows and 30 columns. In COLUMN the covectors are the rows and the vectors the
   // columns, so the two lists need room for 20 and 30 entries.
   EXPECT_EQ(s.coTestUpdateList.capacity(), 20);
   EXPECT_EQ(s.testUpdateList.capacity(), 30);
   s.setHypersparsePricing(false);
   EXPECT_FALSE(s.hypersparseEnter);
   EXPECT_FALSE(s.hypersparseLeave);
}

// ---------------------------------------------------------------------------
// Strategy loading
// ---------------------------------------------------------------------------

class LoadedSolver : public ::testing::Test
{
protected:
   TvnLPBase<double> lp;
   TvnSolver s{TvnSolver::LEAVE, TvnSolver::COLUMN};
   // Declared before the pricer and the ratio tester because both are built with its address. They
   // share this one log, so its counts are sums over the two.
   StrategyLog log;
   CountingPricer first{&log};
   CountingRatioTester tester{&log};

   // Leaves the solver with an LP and a basis but with vectors not yet initialized. Tests that
   // need attached strategies load them and then call initialize() themselves.
   void SetUp() override
   {
      buildSmallLP(lp);
      loadWithLU(s, lp);
   }
};

TEST_F(LoadedSolver, PricerLoadedIntoStaleSolverIsDetachedAndAttachedByInitialize)
{
   s.loadPricer(&first, false);
   s.loadRatioTester(&tester, false);
   EXPECT_EQ(log.attaches, 0);
   // The two loads give two detaches although neither strategy had a solver: loading into a stale
   // solver clears the link in any case, and initialize() sets it later.
   EXPECT_EQ(log.detaches, 2);
   EXPECT_EQ(first.attachedSolver(), nullptr);
   s.initialize();
   ASSERT_TRUE(s.vectorsInitialized);
   EXPECT_EQ(first.attachedSolver(), &s);
   EXPECT_EQ(tester.attachedSolver(), &s);
   EXPECT_EQ(log.attaches, 2);
   // The ratio tester got the leaving tolerance.
   EXPECT_EQ(tester.boundTolerance(), s.leavetol());
}

TEST_F(LoadedSolver, LoadingTheAttachedPricerAgainChangesNothing)
{
   s.loadPricer(&first, false);
   s.loadRatioTester(&tester, false);
   s.initialize();
   // A copy, not a reference, so the counts from before the second load stay fixed while log goes
   // on counting.
   const StrategyLog before = log;
   s.loadPricer(&first, false);
   s.loadRatioTester(&tester, false);
   EXPECT_EQ(log.attaches, before.attaches);
   EXPECT_EQ(log.detaches, before.detaches);
   EXPECT_EQ(s.pricer, &first);
   EXPECT_EQ(first.attachedSolver(), &s);
   EXPECT_TRUE(s.vectorsInitialized);
}

TEST_F(LoadedSolver, NewPricerInInitializedSolverIsAttachedAtOnceAndTheOldOneDetached)
{
   s.loadPricer(&first, false);
   s.loadRatioTester(&tester, false);
   s.initialize();
   // A log of its own keeps the attach count of the new pricer apart from those of the fixture's
   // strategies.
   StrategyLog secondLog;
   CountingPricer second(&secondLog);
   // Set away from PRICE_ALL so that the reset done by loading a pricer can be seen below.
   s.pricingMode = TvnSolver::PRICE_PARTIAL;
   s.loadPricer(&second, false);
   EXPECT_EQ(secondLog.attaches, 1);
   EXPECT_EQ(second.attachedSolver(), &s);
   EXPECT_EQ(first.attachedSolver(), nullptr);
   EXPECT_EQ(s.pricingMode, TvnSolver::PRICE_ALL);
   EXPECT_TRUE(s.vectorsInitialized);

   CountingRatioTester tester2(&secondLog);
   s.loadRatioTester(&tester2, false);
   EXPECT_EQ(tester2.attachedSolver(), &s);
   EXPECT_EQ(tester.attachedSolver(), nullptr);
}

TEST_F(LoadedSolver, InitializeTwiceRebuildsButAttachesOnce)
{
   s.loadPricer(&first, false);
   s.loadRatioTester(&tester, false);
   s.initialize();
   s.initialize();
   // Two is one attach for the pricer and one for the ratio tester, both from the first call. The
   // second call finds them attached and adds none, yet the vectors must still match the basis
   // afterwards.
   EXPECT_EQ(log.attaches, 2);
   expectVectorsMatchBasis(s);
}

TEST_F(LoadedSolver, LoadProblemResetsCountersDetachesAndAttachesAFreshBasis)
{
   s.loadPricer(&first, false);
   s.loadRatioTester(&tester, false);
   s.initialize();
   // These four values are made different from their reset state, since a load that forgot one of
   // them would otherwise go unnoticed.
   s.accumulatedSolveTime = 3.0;
   s.timeCheckCalls = 7;
   s.timeCheckSkip = 2;
   s.storedStatus = TvnSolver::OPTIMAL;

   TvnLPBase<double> other;
   buildRandomLP(other, 6, 9, 3);
   s.loadProblem(other);
   EXPECT_FALSE(s.vectorsInitialized);
   EXPECT_EQ(s.basisStatus, TvnBasis::REGULAR);
   EXPECT_EQ(s.storedStatus, TvnSolver::UNKNOWN);
   EXPECT_EQ(s.accumulatedSolveTime, 0.0);
   EXPECT_EQ(s.timeCheckCalls, 0);
   EXPECT_EQ(s.timeCheckSkip, 0);
   EXPECT_EQ(first.attachedSolver(), nullptr);
   EXPECT_EQ(tester.attachedSolver(), nullptr);
   EXPECT_EQ(s.rowCount(), 6);
   EXPECT_EQ(s.columnCount(), 9);
   // The new LP is 6 by 9, and the unit vectors number 9, the larger dimension, not just one for
   // each row.
   EXPECT_EQ(s.slackUnitVectors.size(), 9);
   expectAgreesWithFreshSolver(s);

   // Loading the solver's own LP part keeps the LP.
   s.loadProblem(static_cast<const TvnLPBase<double>&>(s));
   // Source and target are the same object here. A load that cleared the solver before copying
   // would read an already emptied LP and end with 0 rows.
   EXPECT_EQ(s.rowCount(), 6);
   EXPECT_EQ(s.columnCount(), 9);
   EXPECT_EQ(s.basisStatus, TvnBasis::REGULAR);
}

// Taking an LP over by exchange is a load in every respect but the copy: the
// source ends up with the solver's emptied LP.
TEST_F(LoadedSolver, TakeProblemLoadsLikeLoadProblemAndLeavesTheSourceEmpty)
{
   s.loadPricer(&first, false);
   s.loadRatioTester(&tester, false);
   s.initialize();
   s.accumulatedSolveTime = 3.0;
   s.timeCheckCalls = 7;
   s.timeCheckSkip = 2;
   s.storedStatus = TvnSolver::OPTIMAL;

   TvnLPBase<double> other;
   buildRandomLP(other, 6, 9, 3);
   // The reference copy must be made before the exchange, because afterwards other holds nothing
   // to compare with.
   const TvnLPBase<double> expected(other);
   s.takeProblem(other);
   EXPECT_EQ(other.rowCount(), 0);
   EXPECT_EQ(other.columnCount(), 0);
   EXPECT_EQ(other.nonzeroCount(), 0);
   EXPECT_FALSE(s.vectorsInitialized);
   EXPECT_EQ(s.basisStatus, TvnBasis::REGULAR);
   EXPECT_EQ(s.storedStatus, TvnSolver::UNKNOWN);
   EXPECT_EQ(s.accumulatedSolveTime, 0.0);
   EXPECT_EQ(s.timeCheckCalls, 0);
   EXPECT_EQ(s.timeCheckSkip, 0);
   EXPECT_EQ(first.attachedSolver(), nullptr);
   EXPECT_EQ(tester.attachedSolver(), nullptr);
   // These two stop the test on a mismatch, because the loops below index rows 0 to 5 and columns
   // 0 to 8 without further checks.
   ASSERT_EQ(s.rowCount(), 6);
   ASSERT_EQ(s.columnCount(), 9);
   for(int i = 0; i < 6; ++i)
   {
      EXPECT_EQ(s.leftSide(i), expected.leftSide(i));
      EXPECT_EQ(s.rightSide(i), expected.rightSide(i));
   }
   for(int j = 0; j < 9; ++j)
   {
      EXPECT_EQ(s.storedObjective(j), expected.storedObjective(j));
      const SparseVector<double>& column = s.columnVector(j);
      ASSERT_EQ(column.size(), expected.columnVector(j).size());
      // Entries are compared by their place k in the column, so the order of the nonzeros has to
      // survive as well, not only the set of index and value pairs.
      for(int k = 0; k < column.size(); ++k)
      {
         EXPECT_EQ(column.index(k), expected.columnVector(j).index(k));
         EXPECT_EQ(column.value(k), expected.columnVector(j).value(k));
      }
   }
   EXPECT_EQ(s.slackUnitVectors.size(), 9);
   expectAgreesWithFreshSolver(s);

   // Taking the solver's own LP part keeps the LP.
   s.takeProblem(s);
   // Exchanging an LP with itself and then emptying the source would lose everything, so this case
   // has to leave the 6 by 9 LP in place.
   EXPECT_EQ(s.rowCount(), 6);
   EXPECT_EQ(s.columnCount(), 9);
}

TEST_F(LoadedSolver, DiscardBasisKeepsTheLPAndDetachesTheStrategies)
{
   s.loadPricer(&first, false);
   s.loadRatioTester(&tester, false);
   s.initialize();
   s.storedStatus = TvnSolver::OPTIMAL;
   s.discardBasis();
   EXPECT_FALSE(s.vectorsInitialized);
   EXPECT_EQ(s.basisStatus, TvnBasis::NO_PROBLEM);
   // The solver is itself an LP, and the basis still refers to it after the discard; that is why a
   // plain initialize() is enough to build a basis again.
   EXPECT_EQ(s.LP, &s);
   // Discarding the basis keeps the stored status, unlike loading a problem, which sets it to
   // UNKNOWN.
   EXPECT_EQ(s.storedStatus, TvnSolver::OPTIMAL);
   EXPECT_EQ(s.rowCount(), 3);
   EXPECT_EQ(first.attachedSolver(), nullptr);
   EXPECT_EQ(tester.attachedSolver(), nullptr);
   // The next initialization attaches the basis again.
   s.initialize();
   EXPECT_TRUE(s.vectorsInitialized);
   expectVectorsMatchBasis(s);
}

TEST(SolverReading, ParseAnyFormatReadsIntoTheSolverAndDropsTheBasis)
{
   // Two columns and two constraints: c1 is x + y <= 4 and c2 is x >= 1. The N row is the
   // objective and does not count as a row, hence the 2 by 2 size expected below. Without a BOUNDS
   // section both columns are in [0, inf).
   const char* mps = "NAME          TINY\n"
                     "ROWS\n"
                     " N  obj\n"
                     " L  c1\n"
                     " G  c2\n"
                     "COLUMNS\n"
                     "    x         obj       1.0          c1        1.0\n"
                     "    x         c2        1.0\n"
                     "    y         obj       2.0          c1        1.0\n"
                     "RHS\n"
                     "    rhs       c1        4.0          c2        1.0\n"
                     "ENDATA\n";
   StrategyLog log;
   CountingPricer pricer(&log);
   CountingRatioTester tester(&log);
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   TvnLPBase<double> lp;
   buildSmallLP(lp);
   // A different LP with 3 rows is loaded and initialized first, so that reading has a basis,
   // vectors and attached strategies to drop.
   loadWithLU(s, lp);
   s.loadPricer(&pricer, false);
   s.loadRatioTester(&tester, false);
   s.initialize();
   ASSERT_TRUE(s.vectorsInitialized);

   std::istringstream in(mps);
   ASSERT_TRUE(s.parseAnyFormat(in));
   EXPECT_EQ(s.rowCount(), 2);
   EXPECT_EQ(s.columnCount(), 2);
   EXPECT_EQ(s.LP, &s);
   EXPECT_EQ(s.basisStatus, TvnBasis::NO_PROBLEM);
   EXPECT_FALSE(s.vectorsInitialized);
   EXPECT_EQ(pricer.attachedSolver(), nullptr);
   s.initialize();
   EXPECT_TRUE(s.vectorsInitialized);
   expectVectorsMatchBasis(s);

   // X is not a row type of the format, so the read fails. The vectors were valid again just
   // before, which shows that a failed read drops them too.
   std::istringstream bad("NAME bad\nROWS\n X  what\nENDATA\n");
   EXPECT_FALSE(s.parseAnyFormat(bad));
   EXPECT_FALSE(s.vectorsInitialized);
}

// ---------------------------------------------------------------------------
// VarStatus conversions
// ---------------------------------------------------------------------------

/// One row per case (the row's sides) and the column bounds and objective.
struct ConversionCase
{
   const char* what;
   // True tests the row conversion on row 0, false the column conversion on column 0; the other
   // one of the two gets the harmless range [0, 1].
   bool row;
   double lower;   // lhs for a row
   double upper;   // rhs for a row
   // Matters for a FIXED column whose bounds differ, where the sign of the objective helps to
   // choose the bound; the row cases leave it at 0.
   double objective;
   TvnSolver::VarStatus given;
   VS expected;
};

class VarStatusConversion : public ::testing::TestWithParam<ConversionCase>
{
};

TEST_P(VarStatusConversion, GivesTheStatusTheBoundsAllow)
{
   const ConversionCase c = GetParam();
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   // Row 0 and column 0 carry the case; one entry joins them.
   buildLP(s, {{c.row ? c.lower : 0.0, c.row ? c.upper : 1.0}},
           {{c.objective, c.row ? 0.0 : c.lower, c.row ? 1.0 : c.upper, {{0, 1.0}}}});
   // Guards the input of the case: a minimizing LP stores the objective negated, and a 3 stored as
   // -3 would test another branch than the table says.
   ASSERT_EQ(s.storedObjective(0), c.objective);
   const VS got = c.row ? s.rowVectorStatusFromVarStatus(0, c.given)
                        : s.colVectorStatusFromVarStatus(0, c.given);
   EXPECT_EQ(got, c.expected) << c.what;
}

constexpr double INFTY = 1e100;

// The rules behind the table: equal bounds give NONBASIC_FIXED, an infinite bound gives way to the
// finite other one, and two infinite ones give NONBASIC_FREE. FIXED with different bounds differs
// by kind: a row [1, 3] stays fixed, while a column [0, 4] goes to its upper bound with objective
// 3 and to its lower with 0. With no finite upper bound, objective 3 also ends at the lower.
INSTANTIATE_TEST_SUITE_P(
   Table, VarStatusConversion,
   ::testing::Values(
      ConversionCase{"zero row, only rhs", true, -INFTY, 5.0, 0, ZERO,
                     BasisDescriptor::NONBASIC_ON_UPPER},
      ConversionCase{"zero row, equal sides", true, 2.0, 2.0, 0, ZERO,
                     BasisDescriptor::NONBASIC_FIXED},
      ConversionCase{"zero row, only lhs", true, 1.0, INFTY, 0, ZERO,
                     BasisDescriptor::NONBASIC_ON_LOWER},
      ConversionCase{"zero row, free", true, -INFTY, INFTY, 0, ZERO,
                     BasisDescriptor::NONBASIC_FREE},
      ConversionCase{"upper row, ranged", true, 1.0, 3.0, 0, ON_UPPER,
                     BasisDescriptor::NONBASIC_ON_UPPER},
      ConversionCase{"upper row, equal sides", true, 3.0, 3.0, 0, ON_UPPER,
                     BasisDescriptor::NONBASIC_FIXED},
      ConversionCase{"lower row, equal sides", true, 3.0, 3.0, 0, ON_LOWER,
                     BasisDescriptor::NONBASIC_FIXED},
      ConversionCase{"upper row onto infinite rhs takes the lhs", true, 1.0, INFTY, 0,
                     ON_UPPER, BasisDescriptor::NONBASIC_ON_LOWER},
      ConversionCase{"lower row onto infinite lhs takes the rhs", true, -INFTY, 4.0, 0,
                     ON_LOWER, BasisDescriptor::NONBASIC_ON_UPPER},
      ConversionCase{"upper row, free", true, -INFTY, INFTY, 0, ON_UPPER,
                     BasisDescriptor::NONBASIC_FREE},
      ConversionCase{"fixed row", true, 1.0, 3.0, 0, FIXED,
                     BasisDescriptor::NONBASIC_FIXED},
      ConversionCase{"basic row, ranged", true, 1.0, 3.0, 0, BASIC,
                     BasisDescriptor::BASIC_BOXED},
      ConversionCase{"basic row, only rhs", true, -INFTY, 3.0, 0, BASIC,
                     BasisDescriptor::BASIC_UPPER_ONLY},
      ConversionCase{"fixed column, positive objective", false, 0.0, 4.0, 3.0, FIXED,
                     BasisDescriptor::NONBASIC_ON_UPPER},
      ConversionCase{"fixed column, zero objective", false, 0.0, 4.0, 0.0, FIXED,
                     BasisDescriptor::NONBASIC_ON_LOWER},
      ConversionCase{"fixed column, equal bounds", false, 2.0, 2.0, 3.0, FIXED,
                     BasisDescriptor::NONBASIC_FIXED},
      ConversionCase{"fixed column, positive objective, no upper", false, 0.0, INFTY, 3.0,
                     FIXED, BasisDescriptor::NONBASIC_ON_LOWER},
      ConversionCase{"upper column onto infinite upper takes the lower", false, 0.0, INFTY, 0,
                     ON_UPPER, BasisDescriptor::NONBASIC_ON_LOWER},
      ConversionCase{"lower column onto infinite lower takes the upper", false, -INFTY, 7.0, 0,
                     ON_LOWER, BasisDescriptor::NONBASIC_ON_UPPER},
      ConversionCase{"lower column, free", false, -INFTY, INFTY, 0, ON_LOWER,
                     BasisDescriptor::NONBASIC_FREE},
      ConversionCase{"zero column, boxed", false, -1.0, 1.0, 0, ZERO,
                     BasisDescriptor::NONBASIC_ON_LOWER},
      ConversionCase{"basic column, lower only", false, 0.0, INFTY, 0, BASIC,
                     BasisDescriptor::BASIC_LOWER_ONLY}));

TEST(VarStatusExport, EveryBasicStatusIsBasicAndUnknownValuesThrow)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   const struct
   {
      VS status;
      TvnSolver::VarStatus var;
   } cases[] = {{BasisDescriptor::BASIC_BOXED, BASIC},
                {BasisDescriptor::BASIC_EQUAL_BOUNDS, BASIC},
                {BasisDescriptor::BASIC_NO_BOUNDS, BASIC},
                {BasisDescriptor::NONBASIC_FIXED, FIXED},
                {BasisDescriptor::NONBASIC_ON_LOWER, ON_LOWER},
                {BasisDescriptor::NONBASIC_ON_UPPER, ON_UPPER},
                {BasisDescriptor::NONBASIC_FREE, ZERO}};
   for(const auto& c : cases)
      EXPECT_EQ(s.varStatusFromVectorStatus(c.status), c.var) << c.status;

   // One capture spans all three failing calls, so each search below looks through the text
   // collected so far.
   CapturedErrors errors;
   try
   {
      s.varStatusFromVectorStatus(static_cast<VS>(-3));
      ADD_FAILURE() << "no exception";
   }
   catch(const TvnInternalCodeException& e)
   {
      EXPECT_EQ(e.message(), "XSOLVE22 This should never happen.");
   }
   // The search stops at the opening bracket, so the number printed for the bad status is left
   // open here, whereas the two later messages are checked with theirs.
   EXPECT_NE(errors.str().find("ESOLVE26 ERROR: unknown basis status ("), std::string::npos);

   // The two conversions below look at the bounds of row 0 and column 0, so the solver needs an LP
   // by now. It is built straight into the solver, with no basis loaded.
   buildSmallLP(s);
   try
   {
      s.rowVectorStatusFromVarStatus(0, static_cast<TvnSolver::VarStatus>(9));
      ADD_FAILURE() << "no exception";
   }
   catch(const TvnInternalCodeException& e)
   {
      EXPECT_EQ(e.message(), "XSOLVE23 This should never happen.");
   }
   EXPECT_NE(errors.str().find("ESOLVE27 ERROR: unknown VarStatus (9)"), std::string::npos);
   try
   {
      // UNDEFINED is a proper enumerator, not a cast number, and is still refused. The 5 in the
      // message below ties the test to its numeric value.
      s.colVectorStatusFromVarStatus(0, UNDEFINED);
      ADD_FAILURE() << "no exception";
   }
   catch(const TvnInternalCodeException& e)
   {
      EXPECT_EQ(e.message(), "XSOLVE24 This should never happen.");
   }
   EXPECT_NE(errors.str().find("ESOLVE28 ERROR: unknown VarStatus (5)"), std::string::npos);
}

class VarStatusRoundTrip : public ::testing::TestWithParam<TvnSolver::Representation>
{
};

TEST_P(VarStatusRoundTrip, ImportedBasisComesBackAndIsFactorizable)
{
   TvnSolver s(TvnSolver::LEAVE, GetParam());
   TvnLPBase<double> lp;
   buildSmallLP(lp); // rows [1,1], [-inf,8], [2,inf]; columns [0,10], [0,inf], free, [-5,3]
   loadWithLU(s, lp);
   s.storedStatus = TvnSolver::OPTIMAL;

   // Three basic entries for three rows: columns 0 and 2, row 1.
   const std::vector<TvnSolver::VarStatus> rows = {FIXED, BASIC,
                                                   ON_LOWER};
   const std::vector<TvnSolver::VarStatus> cols = {BASIC, ON_LOWER,
                                                   BASIC, ON_UPPER};
   // The statuses are picked to survive the trip unchanged. Row 0 is [1, 1], so FIXED comes back
   // as FIXED, whereas ON_UPPER there would also have come back as FIXED. Column 3 is [-5, 3] and
   // can sit on its upper bound 3.
   s.importVarStatuses(rows.data(), cols.data());
   EXPECT_EQ(s.basisStatus, TvnBasis::REGULAR);
   EXPECT_EQ(s.storedStatus, TvnSolver::UNKNOWN);
   EXPECT_FALSE(s.vectorsInitialized);

   // Prefilled with a status that the import would refuse, so an entry the export skipped shows up
   // in the comparison.
   std::vector<TvnSolver::VarStatus> rowsBack(3, UNDEFINED);
   std::vector<TvnSolver::VarStatus> colsBack(4, UNDEFINED);
   s.exportVarStatuses(rowsBack.data(), colsBack.data());
   EXPECT_EQ(rowsBack, rows);
   EXPECT_EQ(colsBack, cols);
   expectConsistent(s);

   // An unknown status leaves the basis as it was.
   std::vector<TvnSolver::VarStatus> badCols = cols;
   // The bad value is in the last column, after every other entry has proved convertible. An
   // import that wrote each status as it went would leave a half changed basis here.
   badCols[3] = static_cast<TvnSolver::VarStatus>(7);
   {
      CapturedErrors errors;
      EXPECT_THROW(s.importVarStatuses(rows.data(), badCols.data()), TvnInternalCodeException);
   }
   s.exportVarStatuses(rowsBack.data(), colsBack.data());
   EXPECT_EQ(colsBack, cols);
   // A missing array is a mistake of the caller and raises the interface exception, not the
   // internal one that an unknown status gives.
   EXPECT_THROW(s.importVarStatuses(nullptr, cols.data()), TvnInterfaceException);
}

INSTANTIATE_TEST_SUITE_P(BothRepresentations, VarStatusRoundTrip,
                         ::testing::Values(TvnSolver::COLUMN, TvnSolver::ROW));

TEST(VarStatusCheck, AcceptsOnlyBasesTheBoundsAllowWithOneBasicPerRow)
{
   using V = TvnSolver::VarStatus;
   // Builds an array of exactly the vector's length. The length is itself under test, as the cases
   // with 2 row entries and 5 column entries must be refused.
   auto arrayOf = [](const std::vector<V>& v) {
      GrowArray<V> a(static_cast<int>(v.size()));
      for(int i = 0; i < static_cast<int>(v.size()); ++i)
         a[i] = v[i];
      return a;
   };
   const V B = BASIC, U = ON_UPPER, L = ON_LOWER,
           X = FIXED, Z = ZERO, N = UNDEFINED;
   // Apart from the two count cases, each case has exactly three basic entries, so a refusal can
   // come only from the fault it names. For example {B, X, B} with {B, L, Z, U} has three, and
   // fails because row 1 is [-inf, 8] and cannot be fixed.
   const struct
   {
      const char* what;
      std::vector<V> rows;
      std::vector<V> cols;
      bool ok;
   } cases[] = {
      {"slack basis", {B, B, B}, {L, L, Z, U}, true},
      {"mixed basis", {X, B, L}, {B, L, B, U}, true},
      // In ROW representation the covectors are the 4 columns; the count
      // still has to match the 3 rows.
      {"four basic entries", {B, B, B}, {B, L, Z, U}, false},
      {"two basic entries", {B, B, Z}, {L, L, Z, U}, false},
      {"undefined entry", {B, B, B}, {L, N, Z, U}, false},
      {"fixed row with different sides", {B, X, B}, {B, L, Z, U}, false},
      {"upper on infinite rhs", {B, B, U}, {B, L, Z, U}, false},
      {"lower on infinite lhs", {B, L, B}, {B, L, Z, U}, false},
      {"upper on infinite column bound", {B, B, B}, {L, U, Z, U}, false},
      {"lower on free column", {B, B, B}, {L, L, L, U}, false},
      {"fixed column with different bounds", {B, B, B}, {X, L, Z, U}, false},
      {"short row array", {B, B}, {B, L, Z, U}, false},
      {"long column array", {B, B, B}, {L, L, Z, U, L}, false},
      {"zero anywhere", {Z, B, B}, {B, Z, Z, Z}, true},
   };
   // Both representations must give the same answers, since the check is about the LP's rows and
   // bounds and not about how the basis is stored.
   for(TvnSolver::Representation rep : {TvnSolver::COLUMN, TvnSolver::ROW})
   {
      TvnSolver s(TvnSolver::LEAVE, rep);
      buildSmallLP(s);
      for(const auto& c : cases)
         EXPECT_EQ(s.checkVarStatuses(arrayOf(c.rows), arrayOf(c.cols)), c.ok)
            << c.what << (rep == TvnSolver::ROW ? " (ROW)" : " (COLUMN)");
   }
}

} // namespace
} // namespace tarven
