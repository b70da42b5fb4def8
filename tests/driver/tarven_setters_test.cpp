// The driver's construction, copies and parameter setters: defaults and their
// side effects, range checks, strategy switching, tolerances, limits, sense
// and synchronization, applySettings and the listing of changed parameters.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "driver/parameters.h"
#include "driver/solve_statistics.h"
#include "driver/tarven.h"
#include "driver_test_support.h"
#include "foundation/alloc.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "foundation/timer.h"

using namespace tarven;

namespace
{
using driver_test::vectorOf;

/// max 3x + 2y  s.t.  x + y <= 4,  x + 3y <= 6,  0 <= x <= 3, y >= 0.
void buildSmallLp(Tarven& driver)
{
   // Rows go in first with empty vectors, so that the columns can refer to row indices 0 and 1.
   // The coefficients come from the columns alone: x brings 1 and 1, y brings 1 and 3.
   LPRowSetBase<double> rows;
   rows.appendValues(-infinity, OwnedSparseVector<double>(1), 4.0);
   rows.appendValues(-infinity, OwnedSparseVector<double>(1), 6.0);
   driver.appendRows(rows);
   driver.appendColumn(LPColRecord<double>(3.0, 0.0, vectorOf({{0, 1.0}, {1, 1.0}}), 3.0));
   driver.appendColumn(LPColRecord<double>(2.0, 0.0, vectorOf({{0, 1.0}, {1, 3.0}}), infinity));
   // A fatal assertion here leaves only this helper, not the test that called it.
   ASSERT_TRUE(driver.changeIntParameter(OBJSENSE, SENSE_MAXIMIZE));
}

/// Every test leaves the global verbosity and tolerances as a new driver sets them.
class TarvenSettersTest : public ::testing::Test
{
protected:
   // Runs after a test body even when a fatal assertion ended it early, so changed globals do not
   // leak into the next test.
   void TearDown() override
   {
      // The constructor does the work: it writes the default verbosity and tolerances into the
      // process-wide variables, and the object is destroyed at once.
      Tarven restore;
   }
};

// ---------------------------------------------------------------------------
// A new driver
// ---------------------------------------------------------------------------

TEST_F(TarvenSettersTest, NewDriverHoldsEveryDefaultWithItsSideEffects)
{
   // Both globals get values other than the defaults first. The later checks for 3 and 1e-16 then
   // prove that the constructor wrote them, not that they happened to be there.
   setGlobalVerbosity(5);
   setGlobalEpsilonZero(1e-3);
   Tarven driver;

   EXPECT_EQ(driver.lastStatus, TvnSolver::UNKNOWN);
   EXPECT_FALSE(driver.basisKnown);
   EXPECT_FALSE(driver.realSolutionKnown);
   EXPECT_FALSE(driver.rationalSolutionKnown);
   EXPECT_EQ(driver.rowCount(), 0);
   EXPECT_EQ(driver.columnCount(), 0);
   EXPECT_TRUE(driver.realProblemInSolver);
   // While the flag is true, the real LP is no object of its own: the pointer aims at the driver's
   // simplex solver, which is itself the LP.
   EXPECT_EQ(driver.realProblem, &driver.simplexSolver);
   EXPECT_EQ(driver.rationalProblem, nullptr);

   // The strategies are members of the driver and the solver only borrows them. The ownership
   // flags must therefore be false, or the solver would delete objects that live inside the
   // driver.
   EXPECT_EQ(driver.activeScaler, &driver.biEquilibriumScaler);
   EXPECT_EQ(driver.activeSimplifier, &driver.presolver);
   EXPECT_EQ(driver.activeStarter, nullptr);
   EXPECT_EQ(driver.simplexSolver.pricer, &driver.autoPricer);
   EXPECT_FALSE(driver.simplexSolver.ownsPricer);
   EXPECT_EQ(driver.simplexSolver.ratioTester, &driver.fastTester);
   EXPECT_FALSE(driver.simplexSolver.ownsRatioTester);
   EXPECT_EQ(driver.simplexSolver.linearSolver, &driver.luSolver);
   EXPECT_FALSE(driver.simplexSolver.ownsLinearSolver);

   EXPECT_EQ(verbosity, 3);
   EXPECT_EQ(epsilon_zero, 1e-16);
   EXPECT_EQ(epsilon_factorization, 1e-20);
   EXPECT_EQ(epsilon_update, 1e-16);
   EXPECT_EQ(epsilon_pivot, 1e-10);
   EXPECT_EQ(driver.luSolver.updateKind, SLUFactor::FOREST_TOMLIN_UPDATE);
   EXPECT_EQ(driver.simplexSolver.maxUpdates, 200);
   EXPECT_EQ(driver.simplexSolver.algorithmType, TvnSolver::LEAVE);
   EXPECT_EQ(driver.simplexSolver.displayFrequency, 200);
   EXPECT_EQ(driver.simplexSolver.timer->timerType(), TIMER_CPU_TIME);
   EXPECT_EQ(driver.simplexSolver.iterationLimit(), -1);
   // Compared with at least instead of equal, because a time limit at or beyond infinity means no
   // limit.
   EXPECT_GE(driver.simplexSolver.timeLimit(), infinity);
   EXPECT_EQ(driver.solveModeUsed, SOLVEMODE_AUTO);

   // The loops run over the default tables themselves, so a parameter added to a table is covered
   // without a change here.
   for(int i = 0; i < INTPARAM_COUNT; ++i)
      EXPECT_EQ(driver.intParameterValue(IntParameterIndex(i)), ParameterSettings::intDefaults[i]);
   for(int i = 0; i < REALPARAM_COUNT; ++i)
      EXPECT_EQ(driver.realParameterValue(RealParameterIndex(i)),
                ParameterSettings::realDefaults[i]);
   EXPECT_FALSE(driver.boolParameterValue(LIFTING));
}

// ---------------------------------------------------------------------------
// Range checks
// ---------------------------------------------------------------------------

struct IntCase
{
   // One table row: the setter's answer must equal accepted, and the stored value must be the new
   // one if accepted and the old one if not.
   IntParameterIndex index;
   int value;
   bool accepted;
};

TEST_F(TarvenSettersTest, IntValuesOutsideTheirRangeOrRefusedByTheSetterChangeNothing)
{
   // Most rows sit on or next to a bound. FACTOR_UPDATE_MAX refuses 0 and 1 and takes 2, the
   // limits take -1 but not -2, and OBJSENSE takes -1 but refuses the neighbouring 0.
   const IntCase cases[] = {
      {OBJSENSE, 0, false},          {OBJSENSE, -1, true},        {OBJSENSE, 2, false},
      {FACTOR_UPDATE_MAX, 0, false}, {FACTOR_UPDATE_MAX, 1, false}, {FACTOR_UPDATE_MAX, 2, true},
      {ITERLIMIT, -2, false},        {ITERLIMIT, -1, true},       {ITERLIMIT, 0, true},
      {REFLIMIT, -1, true},          {REFLIMIT, -2, false},       {STALLREFLIMIT, -1, true},
      {STALLREFLIMIT, 7, true},      {DISPLAYFREQ, 0, false},     {DISPLAYFREQ, 1, true},
      {VERBOSITY, 6, false},         {VERBOSITY, -1, false},      {REPRESENTATION, 3, false},
      {ALGORITHM, 2, false},         {SCALER, 5, false},          {STARTER, 4, false},
      {PRICER, 6, false},            {PRICER, -1, false},         {RATIOTESTER, 4, false},
      {SYNCMODE, 3, false},          {TIMER, 3, false},           {HYPERPRICING, 3, false},
      {CHECKMODE, 2, true},          {READMODE, 2, false},        {SOLVEMODE, 0, true},
   };
   for(const IntCase& c : cases)
   {
      // A fresh driver for each row, so that a value accepted in one row cannot become the
      // starting value of another.
      Tarven driver;
      const int before = driver.intParameterValue(c.index);
      // The rows share one assertion, so the parameter's name and value are added to the message
      // to tell which row failed.
      EXPECT_EQ(driver.changeIntParameter(c.index, c.value), c.accepted)
         << ParameterSettings::intNames[c.index] << " = " << c.value;
      // For example, FACTOR_UPDATE_MAX = 1 is refused and the parameter keeps its default of 200.
      EXPECT_EQ(driver.intParameterValue(c.index), c.accepted ? c.value : before)
         << ParameterSettings::intNames[c.index] << " = " << c.value;
   }
   Tarven driver;
   // Indices just past the end and just before the start of the table must be answered with false
   // as well.
   EXPECT_FALSE(driver.changeIntParameter(IntParameterIndex(INTPARAM_COUNT), 0));
   EXPECT_FALSE(driver.changeIntParameter(IntParameterIndex(-1), 0));
}

// The counterpart of IntCase for real parameters, read in the same way.
struct RealCase
{
   RealParameterIndex index;
   double value;
   bool accepted;
};

TEST_F(TarvenSettersTest, RealValuesAreCheckedAgainstTheirRangeBoundsIncluded)
{
   // NaN compares false with both bounds, so a check that only asks whether the value is too small
   // or too large would let it pass. The two NaN rows expect a refusal.
   const double nan = std::numeric_limits<double>::quiet_NaN();
   // The bounds belong to the range: INFTY takes both 1e10 and 1e100 but neither 9.99e9 nor 2e100,
   // and FPFEASTOL takes 1e-12 but not 1e-13.
   const RealCase cases[] = {
      {INFTY, 1e10, true},         {INFTY, 9.99e9, false},      {INFTY, 1e100, true},
      {INFTY, 2e100, false},       {FPFEASTOL, 1e-12, true},    {FPFEASTOL, 1e-13, false},
      {FPOPTTOL, 1.0, true},       {FEASTOL, 0.0, true},        {FEASTOL, -1e-9, false},
      {OPTTOL, 1.5, false},        {LIFTMINVAL, 0.1, true},     {LIFTMINVAL, 0.2, false},
      {LIFTMAXVAL, 9.0, false},    {MAXSCALEINCR, 1.0, true},   {TIMELIMIT, -1.0, false},
      {OBJLIMIT_LOWER, -1e100, true}, {SPARSITY_THRESHOLD, nan, false}, {FEASTOL, nan, false},
   };
   for(const RealCase& c : cases)
   {
      Tarven driver;
      const double before = driver.realParameterValue(c.index);
      EXPECT_EQ(driver.changeRealParameter(c.index, c.value), c.accepted)
         << ParameterSettings::realNames[c.index] << " = " << c.value;
      // The stored value is compared exactly, since a setter has to keep what it was given without
      // rounding. The NaN rows end in the other branch, where the old value is expected; NaN would
      // not even equal itself.
      if(c.accepted)
         EXPECT_EQ(driver.realParameterValue(c.index), c.value);
      else
         EXPECT_EQ(driver.realParameterValue(c.index), before);
   }
   Tarven driver;
   EXPECT_FALSE(driver.changeRealParameter(RealParameterIndex(REALPARAM_COUNT), 0.5));
}

TEST_F(TarvenSettersTest, OnlyTheLiftingBoolExists)
{
   Tarven driver;
   EXPECT_TRUE(driver.changeBoolParameter(LIFTING, true));
   EXPECT_TRUE(driver.boolParameterValue(LIFTING));
   // Index 1 names no bool parameter, so the call is refused although the value itself would be
   // fine.
   EXPECT_FALSE(driver.changeBoolParameter(BoolParameterIndex(1), true));
}

// ---------------------------------------------------------------------------
// Side effects
// ---------------------------------------------------------------------------

TEST_F(TarvenSettersTest, PricerAndRatioTesterValuesSwitchTheSolversStrategyWithoutOwnership)
{
   Tarven driver;
   // The position in this array is the parameter value, so the order is part of the test: value 0
   // is autoPricer and value 5 is steepPricer.
   TvnPricer* const pricers[] = {&driver.autoPricer,   &driver.dantzigPricer,
                                 &driver.parMultPricer, &driver.devexPricer,
                                 &driver.quickSteepPricer, &driver.steepPricer};
   // Same order as the pointers. Note that quickSteepPricer reports "Steep" while steepPricer
   // reports "SteepEx".
   const char* const pricerNames[] = {"Auto", "Dantzig", "ParMult", "Devex", "Steep", "SteepEx"};
   // Counting down makes each step a real change. A new driver starts with autoPricer, the value
   // 0, so counting up would begin by setting what is already set.
   for(int value = 5; value >= 0; --value)
   {
      ASSERT_TRUE(driver.changeIntParameter(PRICER, value));
      EXPECT_EQ(driver.simplexSolver.pricer, pricers[value]) << value;
      EXPECT_FALSE(driver.simplexSolver.ownsPricer);
      EXPECT_STREQ(driver.simplexSolver.pricer->strategyName(), pricerNames[value]);
   }

   // Again indexed by the parameter value. The default is fastTester at position 2, so counting up
   // from 0 also changes the tester at each step.
   TvnRatioTester* const testers[] = {&driver.textbookTester, &driver.harrisTester,
                                      &driver.fastTester, &driver.boundFlippingTester};
   for(int value = 0; value < 4; ++value)
   {
      ASSERT_TRUE(driver.changeIntParameter(RATIOTESTER, value));
      EXPECT_EQ(driver.simplexSolver.ratioTester, testers[value]) << value;
      EXPECT_FALSE(driver.simplexSolver.ownsRatioTester);
   }
}

TEST_F(TarvenSettersTest, PreprocessorAndStarterValuesAimTheActivePointers)
{
   Tarven driver;
   // Value 0 switches scaling off and is represented by a null pointer, so code that uses
   // activeScaler has to expect null.
   TvnScaler* const scalers[] = {nullptr, &driver.uniEquilibriumScaler, &driver.biEquilibriumScaler,
                                 &driver.geometricScaler, &driver.iteratedGeometricScaler};
   for(int value = 0; value < 5; ++value)
   {
      ASSERT_TRUE(driver.changeIntParameter(SCALER, value));
      EXPECT_EQ(driver.activeScaler, scalers[value]) << value;
   }
   // The two geometric scalers are told apart by their number of rounds, 1 and 8. Selecting them
   // in the loop only moves the pointer and must leave these limits alone.
   EXPECT_EQ(driver.geometricScaler.roundLimit, 1);
   EXPECT_EQ(driver.iteratedGeometricScaler.roundLimit, 8);

   TvnStarter* const starters[] = {nullptr, &driver.weightStarter, &driver.sumStarter,
                                   &driver.vectorStarter};
   // Downwards for the same reason as with the pricers: a new driver has no starter, which is
   // value 0.
   for(int value = 3; value >= 0; --value)
   {
      ASSERT_TRUE(driver.changeIntParameter(STARTER, value));
      EXPECT_EQ(driver.activeStarter, starters[value]) << value;
      // Only recorded: the solve attaches it when it starts from scratch.
      EXPECT_EQ(driver.simplexSolver.starter, nullptr);
   }

   // Off comes first because the presolver is active by default; switching back to auto then has
   // something to restore.
   ASSERT_TRUE(driver.changeIntParameter(SIMPLIFIER, SIMPLIFIER_OFF));
   EXPECT_EQ(driver.activeSimplifier, nullptr);
   ASSERT_TRUE(driver.changeIntParameter(SIMPLIFIER, SIMPLIFIER_AUTO));
   EXPECT_EQ(driver.activeSimplifier, &driver.presolver);
}

TEST_F(TarvenSettersTest, SolverAndLuSettingsFollowTheirParameters)
{
   Tarven driver;
   // LEAVE is the default, so ENTER is set first and the way back is a real change too. The update
   // kind of the LU solver below is tested in the same manner.
   ASSERT_TRUE(driver.changeIntParameter(ALGORITHM, ALGORITHM_ENTER));
   EXPECT_EQ(driver.simplexSolver.algorithmType, TvnSolver::ENTER);
   ASSERT_TRUE(driver.changeIntParameter(ALGORITHM, ALGORITHM_LEAVE));
   EXPECT_EQ(driver.simplexSolver.algorithmType, TvnSolver::LEAVE);

   ASSERT_TRUE(driver.changeIntParameter(FACTOR_UPDATE_TYPE, FACTOR_UPDATE_TYPE_ETA));
   EXPECT_EQ(driver.luSolver.updateKind, SLUFactor::ETA_UPDATE);
   ASSERT_TRUE(driver.changeIntParameter(FACTOR_UPDATE_TYPE, FACTOR_UPDATE_TYPE_FORREST_TOMLIN));
   EXPECT_EQ(driver.luSolver.updateKind, SLUFactor::FOREST_TOMLIN_UPDATE);

   // 2 is the smallest value the range check lets through, and it reaches the solver unchanged.
   ASSERT_TRUE(driver.changeIntParameter(FACTOR_UPDATE_MAX, 2));
   EXPECT_EQ(driver.simplexSolver.maxUpdates, 2);
   ASSERT_TRUE(driver.changeIntParameter(DISPLAYFREQ, 7));
   EXPECT_EQ(driver.simplexSolver.displayFrequency, 7);

   // 0 and 5 are the two ends of the accepted range. The value goes to the process-wide variable,
   // so it holds for all drivers and not just this one.
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 0));
   EXPECT_EQ(verbosity, 0);
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 5));
   EXPECT_EQ(verbosity, 5);
}

TEST_F(TarvenSettersTest, GlobalTolerancesFollowTheirParameters)
{
   Tarven driver;
   // Each value differs from its default, so a setter that only recorded the parameter without
   // writing the global would be noticed.
   ASSERT_TRUE(driver.changeRealParameter(EPSILON_ZERO, 1e-14));
   ASSERT_TRUE(driver.changeRealParameter(EPSILON_FACTORIZATION, 1e-18));
   ASSERT_TRUE(driver.changeRealParameter(EPSILON_UPDATE, 1e-15));
   ASSERT_TRUE(driver.changeRealParameter(EPSILON_PIVOT, 1e-9));
   EXPECT_EQ(epsilon_zero, 1e-14);
   EXPECT_EQ(epsilon_factorization, 1e-18);
   EXPECT_EQ(epsilon_update, 1e-15);
   EXPECT_EQ(epsilon_pivot, 1e-9);

   // A new driver sets the process-wide values back.
   Tarven second;
   // The tolerances are shared by all drivers: whichever driver was constructed or changed last
   // decides them. Creating a driver in the middle of work with another one therefore replaces the
   // tolerances of both.
   EXPECT_EQ(epsilon_zero, 1e-16);
   EXPECT_EQ(epsilon_pivot, 1e-10);
}

TEST_F(TarvenSettersTest, LimitsCanBeSetAndRemovedAgain)
{
   Tarven driver;
   // A finite limit is set first, because -1 is already the default and its removal could not be
   // seen otherwise.
   ASSERT_TRUE(driver.changeIntParameter(ITERLIMIT, 10));
   EXPECT_EQ(driver.simplexSolver.iterationLimit(), 10);
   ASSERT_TRUE(driver.changeIntParameter(ITERLIMIT, -1));
   EXPECT_EQ(driver.simplexSolver.iterationLimit(), -1);

   ASSERT_TRUE(driver.changeRealParameter(TIMELIMIT, 5.0));
   EXPECT_EQ(driver.simplexSolver.timeLimit(), 5.0);
   ASSERT_TRUE(driver.changeRealParameter(TIMELIMIT, 1e100));
   EXPECT_GE(driver.simplexSolver.timeLimit(), infinity);

   // At or above a lowered infinity is no limit either.
   ASSERT_TRUE(driver.changeRealParameter(TIMELIMIT, 5.0));
   // INFTY has to be lowered before the time limit is set: 2e10 lies above the new 1e10 and so
   // counts as no limit. The 5.0 set just before makes sure that there is a limit to remove.
   ASSERT_TRUE(driver.changeRealParameter(INFTY, 1e10));
   ASSERT_TRUE(driver.changeRealParameter(TIMELIMIT, 2e10));
   EXPECT_GE(driver.simplexSolver.timeLimit(), infinity);
}

TEST_F(TarvenSettersTest, TheTimerKindReachesTheSolverAndTheSolvingClock)
{
   struct TimerCase
   {
      // The value given to the TIMER parameter, followed by the kind of clock that must then be
      // running.
      int value;
      int kind;
   };
   // "No timing" cannot measure a limit: limits then run on wall-clock time.
   const TimerCase cases[] = {{TIMER_WALLCLOCK_TIME, TIMER_WALLCLOCK_TIME},
                              {TIMER_NO_TIMING, TIMER_WALLCLOCK_TIME},
                              {TIMER_CPU_TIME, TIMER_CPU_TIME}};
   // One driver goes through all cases. It starts on CPU time, so the wall-clock case comes first
   // and the CPU case last, which makes both of them real switches.
   Tarven driver;
   for(const TimerCase& c : cases)
   {
      ASSERT_TRUE(driver.changeIntParameter(TIMER, c.value));
      // The parameter keeps what the user asked for, even where another kind of clock runs:
      // TIMER_NO_TIMING is read back as itself while both clocks checked below use wall-clock
      // time.
      EXPECT_EQ(driver.intParameterValue(TIMER), c.value);
      EXPECT_EQ(driver.simplexSolver.timer->timerType(), c.kind) << c.value;
      EXPECT_EQ(driver.solveStatistics->solvingClock->timerType(), c.kind) << c.value;
      // The reading clock does not follow the parameter and stays on CPU time in all cases.
      EXPECT_EQ(driver.solveStatistics->readingClock->timerType(), TIMER_CPU_TIME);
   }
}

TEST_F(TarvenSettersTest, ObjectiveSenseReachesBothLpsAndInvalidatesOnlyOnChange)
{
   Tarven driver;
   buildSmallLp(driver);
   // Manual mode creates an empty rational LP, so it has to be filled by the explicit
   // synchronization that follows before its sense can be compared.
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_MANUAL));
   driver.syncRationalFromReal();
   ASSERT_EQ(driver.realProblem->sense(), SENSE_MAXIMIZE);
   ASSERT_EQ(driver.rationalProblem->sense(), SENSE_MAXIMIZE);

   // A solved state is set up by hand, without a solve. Status, known flag and valid parts are the
   // three things that a change of sense must reset together.
   driver.lastStatus = TvnSolver::OPTIMAL;
   driver.realSolutionKnown = true;
   driver.realSolution.validParts = SolutionRecord<double>::PRIMAL_VALID;

   // The same value: no side effect.
   ASSERT_TRUE(driver.changeIntParameter(OBJSENSE, SENSE_MAXIMIZE));
   EXPECT_EQ(driver.lastStatus, TvnSolver::OPTIMAL);
   EXPECT_TRUE(driver.realSolutionKnown);

   ASSERT_TRUE(driver.changeIntParameter(OBJSENSE, SENSE_MINIMIZE));
   EXPECT_EQ(driver.realProblem->sense(), SENSE_MINIMIZE);
   EXPECT_EQ(driver.rationalProblem->sense(), SENSE_MINIMIZE);
   EXPECT_EQ(driver.objective(0), 3.0); // the user's coefficient stays
   // The LP stores its objective for maximization, so minimizing 3x is held as maximizing -3x. The
   // stored coefficient changes sign with the sense while the one reported to the user does not.
   EXPECT_EQ(driver.storedObjective(0), -3.0);
   // The old optimum was for the opposite sense, so nothing of it may remain visible.
   EXPECT_EQ(driver.lastStatus, TvnSolver::UNKNOWN);
   EXPECT_FALSE(driver.realSolutionKnown);
   EXPECT_EQ(driver.realSolution.validParts, 0u);
}

// ---------------------------------------------------------------------------
// Synchronization mode
// ---------------------------------------------------------------------------

TEST_F(TarvenSettersTest, SyncModeCreatesCopiesAndDeletesTheRationalLp)
{
   Tarven driver;
   buildSmallLp(driver);

   // 0 -> 1: created as an exact copy.
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO));
   // A fatal check, since the lines below go through this pointer.
   ASSERT_NE(driver.rationalProblem, nullptr);
   EXPECT_EQ(driver.rationalProblem->rowCount(), 2);
   EXPECT_EQ(driver.rationalProblem->columnCount(), 2);
   EXPECT_EQ(driver.rationalProblem->rightSide(1), Rational(6));
   EXPECT_EQ(driver.rationalProblem->sense(), SENSE_MAXIMIZE);

   // 1 again: nothing happens, a second copy is not made.
   driver.rationalProblem->setRightSide(1, Rational(7));
   // The 7 serves as a mark: the real LP still has 6 in that row, so a repeated copy would show
   // itself by overwriting it.
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO));
   EXPECT_EQ(driver.rationalProblem->rightSide(1), Rational(7));

   // 1 -> 2 keeps the LP as it is.
   TvnLPBase<Rational>* const kept = driver.rationalProblem;
   // The pointer is kept as well, because an LP that was deleted and built again could hold equal
   // values at another address.
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_MANUAL));
   EXPECT_EQ(driver.rationalProblem, kept);
   EXPECT_EQ(driver.rationalProblem->rightSide(1), Rational(7));

   // 2 -> 1: automatic mirroring needs equal LPs, so the copy is made again.
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO));
   // The mark is gone and the right side is 6 again, which shows that the copy was taken from the
   // real LP. Edits made to the rational LP in manual mode are lost by this switch.
   EXPECT_EQ(driver.rationalProblem->rightSide(1), Rational(6));

   // 0 deletes it; 2 creates an empty one.
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_REAL_ONLY));
   EXPECT_EQ(driver.rationalProblem, nullptr);
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_MANUAL));
   ASSERT_NE(driver.rationalProblem, nullptr);
   // The real LP still has two rows, but manual mode does not copy them; that is left to an
   // explicit synchronization.
   EXPECT_EQ(driver.rationalProblem->rowCount(), 0);
}

// ---------------------------------------------------------------------------
// applySettings and the listing of changed parameters
// ---------------------------------------------------------------------------

TEST_F(TarvenSettersTest, ApplySettingsPassesEveryValueThroughItsSetter)
{
   Tarven driver;
   ParameterSettings record;
   // Writing into the arrays bypasses the setters, so nothing is checked and nothing takes effect
   // until the record is applied.
   record.intValues[PRICER] = PRICER_DEVEX;
   record.intValues[RATIOTESTER] = RATIOTESTER_HARRIS;
   record.intValues[SCALER] = SCALER_OFF;
   record.intValues[VERBOSITY] = 1;
   record.intValues[SYNCMODE] = SYNCMODE_AUTO;
   record.realValues[EPSILON_PIVOT] = 1e-8;
   record.boolValues[LIFTING] = true;

   EXPECT_TRUE(driver.applySettings(record));
   EXPECT_EQ(driver.intParameterValue(PRICER), PRICER_DEVEX);
   // The checks look past the stored values at the solver, the active pointers, the rational LP
   // and the globals. Copying the record into the driver would satisfy the parameter reads but
   // none of these.
   EXPECT_EQ(driver.simplexSolver.pricer, &driver.devexPricer);
   EXPECT_EQ(driver.simplexSolver.ratioTester, &driver.harrisTester);
   EXPECT_EQ(driver.activeScaler, nullptr);
   EXPECT_EQ(verbosity, 1);
   EXPECT_NE(driver.rationalProblem, nullptr);
   EXPECT_EQ(epsilon_pivot, 1e-8);
   EXPECT_TRUE(driver.boolParameterValue(LIFTING));

   // Applying the driver's own record changes nothing and answers true.
   EXPECT_TRUE(driver.applySettings(driver.settingsRecord()));
   // The default would be autoPricer, so finding devexPricer shows that applying the own record
   // does not fall back to defaults.
   EXPECT_EQ(driver.simplexSolver.pricer, &driver.devexPricer);
}

TEST_F(TarvenSettersTest, ApplySettingsRefusesWhatASetterRefusesAndKeepsTheRest)
{
   Tarven driver;
   ParameterSettings record;
   // Two values that setters refuse, 1 being below the smallest accepted 2 and 0 being no sense,
   // next to one good value.
   record.intValues[FACTOR_UPDATE_MAX] = 1;
   record.intValues[OBJSENSE] = 0;
   record.intValues[DISPLAYFREQ] = 50;

   // The answer false does not mean that nothing happened. The refused parameters keep their old
   // values, while the accepted display frequency of 50 is applied and stays, so a caller must
   // expect a partly applied record.
   EXPECT_FALSE(driver.applySettings(record));
   EXPECT_EQ(driver.intParameterValue(FACTOR_UPDATE_MAX), 200);
   EXPECT_EQ(driver.simplexSolver.maxUpdates, 200);
   EXPECT_EQ(driver.intParameterValue(OBJSENSE), SENSE_MAXIMIZE);
   EXPECT_EQ(driver.intParameterValue(DISPLAYFREQ), 50);
   EXPECT_EQ(driver.simplexSolver.displayFrequency, 50);
}

TEST_F(TarvenSettersTest, ApplySettingsWithInitRepeatsTheSideEffects)
{
   Tarven driver;
   // The state is changed behind the parameters' back: the pricer, the scaler pointer and the
   // global verbosity no longer match the recorded values, which are still the defaults.
   driver.simplexSolver.loadPricer(&driver.steepPricer, false);
   driver.activeScaler = nullptr;
   setGlobalVerbosity(0);

   // The record equals what the driver already holds, so setters that skip unchanged values would
   // repair nothing. With the flags set, the side effects run anyway and bring the state back in
   // line.
   EXPECT_TRUE(driver.applySettings(driver.settingsRecord(), true, true));
   EXPECT_EQ(driver.simplexSolver.pricer, &driver.autoPricer);
   EXPECT_EQ(driver.activeScaler, &driver.biEquilibriumScaler);
   EXPECT_EQ(verbosity, 3);
}

TEST_F(TarvenSettersTest, ChangedParametersAreListedOnTheCurrentLevel)
{
   std::ostringstream captured;
   // The message stream is shared by the whole process, so its target and level are remembered
   // here and put back after the listing.
   std::ostream* const saved = messageStream.streams[LEVEL_NORMAL];
   const int savedLevel = messageStream.currentLevel;
   messageStream.routeLevel(LEVEL_NORMAL, captured);
   messageStream.selectLevel(LEVEL_NORMAL);

   Tarven driver;
   driver.printChangedParameters();
   // With nothing changed there is no output at all, not even the blank line that closes a
   // listing.
   EXPECT_EQ(captured.str(), "");

   // Set in a different order from the one expected below: the pricer is set before the iteration
   // limit but listed after it. The listing goes by type, bool, int and real, and not by the time
   // of the change.
   ASSERT_TRUE(driver.changeBoolParameter(LIFTING, true));
   ASSERT_TRUE(driver.changeIntParameter(PRICER, PRICER_STEEP));
   ASSERT_TRUE(driver.changeIntParameter(ITERLIMIT, 1000));
   ASSERT_TRUE(driver.changeRealParameter(FEASTOL, 1e-9));
   driver.printChangedParameters();

   messageStream.routeLevel(LEVEL_NORMAL, *saved);
   messageStream.selectLevel(VerbosityLevel(savedLevel));
   // Named values are printed as numbers, so PRICER_STEEP appears as 5. The text 1e-09 is the
   // stream's default form of the double, and changing the stream's precision or format would
   // break this comparison.
   EXPECT_EQ(captured.str(), "bool:lifting = true\n"
                             "int:iterlimit = 1000\n"
                             "int:pricer = 5\n"
                             "real:feastol = 1e-09\n"
                             "\n");
}

// ---------------------------------------------------------------------------
// Copies
// ---------------------------------------------------------------------------

TEST_F(TarvenSettersTest, ACopyUsesItsOwnStrategiesAndLinearSolver)
{
   // Everything set here differs from the defaults, so a copy that merely constructed itself anew
   // could not pass.
   Tarven source;
   ASSERT_TRUE(source.changeIntParameter(PRICER, PRICER_DEVEX));
   ASSERT_TRUE(source.changeIntParameter(RATIOTESTER, RATIOTESTER_BOUNDFLIPPING));
   ASSERT_TRUE(source.changeIntParameter(SCALER, SCALER_GEOMETRIC));
   ASSERT_TRUE(source.changeIntParameter(STARTER, STARTER_SUM));
   ASSERT_TRUE(source.changeIntParameter(FACTOR_UPDATE_TYPE, FACTOR_UPDATE_TYPE_ETA));
   ASSERT_TRUE(source.changeIntParameter(TIMER, TIMER_WALLCLOCK_TIME));
   buildSmallLp(source);

   Tarven copy(source);
   // The expected addresses are members of the copy. Pointers copied as they are would aim into
   // the source and dangle once the source is destroyed, so a copy has to aim them at its own
   // strategies.
   EXPECT_EQ(copy.simplexSolver.pricer, &copy.devexPricer);
   EXPECT_FALSE(copy.simplexSolver.ownsPricer);
   EXPECT_EQ(copy.simplexSolver.ratioTester, &copy.boundFlippingTester);
   EXPECT_FALSE(copy.simplexSolver.ownsRatioTester);
   EXPECT_EQ(copy.simplexSolver.linearSolver, &copy.luSolver);
   EXPECT_FALSE(copy.simplexSolver.ownsLinearSolver);
   EXPECT_EQ(copy.luSolver.updateKind, SLUFactor::ETA_UPDATE);
   EXPECT_EQ(copy.activeScaler, &copy.geometricScaler);
   // Wrapping the literal in a string compares the characters; two plain character pointers would
   // be compared by address.
   EXPECT_EQ(copy.activeScaler->strategyName(), std::string("Geometric"));
   // The cast relies on the check above that the active scaler is the copy's geometricScaler. One
   // round tells it from the iterated scaler, which has 8.
   EXPECT_EQ(static_cast<TvnGeometSC*>(copy.activeScaler)->roundLimit, 1);
   EXPECT_EQ(copy.activeStarter, &copy.sumStarter);
   EXPECT_EQ(copy.activeSimplifier, &copy.presolver);
   EXPECT_EQ(copy.simplexSolver.timer->timerType(), TIMER_WALLCLOCK_TIME);
   EXPECT_EQ(copy.realProblem, &copy.simplexSolver);
   EXPECT_EQ(copy.rowCount(), 2);
   EXPECT_EQ(copy.columnCount(), 2);
   EXPECT_EQ(copy.realProblem->sense(), SENSE_MAXIMIZE);

   // A setter of the copy acts on the copy's solver alone.
   ASSERT_TRUE(copy.changeIntParameter(PRICER, PRICER_DANTZIG));
   EXPECT_EQ(copy.simplexSolver.pricer, &copy.dantzigPricer);
   EXPECT_EQ(source.simplexSolver.pricer, &source.devexPricer);
}

TEST_F(TarvenSettersTest, ACopyOfACopyOfASolvedDriverSolvesAlike)
{
   // A dense, diagonally dominant 20 x 20 system of equalities with the
   // solution x = 1: every column is basic, so the factorization fills more
   // of its stores than a reset linear solver has room for.
   Tarven source;
   ASSERT_TRUE(source.changeIntParameter(VERBOSITY, 0));
   const int size = 20;
   // Diagonal entries lie between 41 and 45, the others between 1 and 5. Over 20 columns the
   // remainders 0 to 4 occur four times each, so a row sums to 40 + 20 + 40 = 100.
   auto entry = [](int i, int j) { return (i == j ? 40.0 : 0.0) + 1.0 + (i + 2 * j) % 5; };
   LPRowSetBase<double> rows;
   for(int i = 0; i < size; ++i)
   {
      // The side is the row's sum, which is what the row yields with all variables at 1. Passing
      // it as both left and right side makes the row an equality.
      double side = 0.0;
      for(int j = 0; j < size; ++j)
         side += entry(i, j);
      rows.appendValues(side, OwnedSparseVector<double>(1), side);
   }
   source.appendRows(rows);
   for(int j = 0; j < size; ++j)
   {
      // No entry is zero, so the column needs room for all 20 of them.
      OwnedSparseVector<double> column(size);
      for(int i = 0; i < size; ++i)
         column.add(i, entry(i, j));
      // The objective coefficients repeat 1, 2, 3. With all variables at 1 the objective is 7 * 1
      // + 7 * 2 + 6 * 3 = 39.
      source.appendColumn(LPColRecord<double>(1.0 + j % 3, 0.0, column, infinity));
   }
   ASSERT_TRUE(source.changeIntParameter(OBJSENSE, SENSE_MAXIMIZE));
   ASSERT_EQ(source.solveProblem(), TvnSolver::OPTIMAL);
   const double optimum = source.objectiveValue();

   // The first copy holds a reset linear solver; copying it again copies
   // that solver (the sanitizer build checks every read).
   Tarven copy(source);
   // Constructed first and assigned afterwards, so that the assignment operator is exercised as
   // well as the copy constructor.
   Tarven second;
   second = copy;
   ASSERT_TRUE(second.changeIntParameter(VERBOSITY, 0));
   for(Tarven* driver : {&copy, &second})
   {
      ASSERT_EQ(driver->solveProblem(), TvnSolver::OPTIMAL);
      // The tolerance is relative to the optimum: for an objective of 39 it is about 4e-8.
      EXPECT_NEAR(driver->objectiveValue(), optimum, 1e-9 * std::fabs(optimum));
   }
}

TEST_F(TarvenSettersTest, ACopyOfASeparateLpGetsItsOwnSeparateLp)
{
   // Held by pointers so that the test decides when each driver is destroyed and in which order.
   auto source = std::make_unique<Tarven>();
   buildSmallLp(*source);
   ASSERT_TRUE(source->changeIntParameter(SYNCMODE, SYNCMODE_AUTO));
   // Move the LP out of the solver, as the solve does while it presolves.
   source->realProblem = new TvnLPBase<double>(source->simplexSolver);
   // The flag has to change together with the pointer. False tells the driver that the LP is a
   // separate heap object which it owns and must release.
   source->realProblemInSolver = false;
   // Only the separate LP gets the bound 8; the LP inside the solver keeps infinity. Reading 8
   // from the copy therefore proves that the separate LP was copied and not the one in the solver.
   source->realProblem->setUpper(1, 8.0);

   auto copy = std::make_unique<Tarven>(*source);
   ASSERT_FALSE(copy->realProblemInSolver);
   ASSERT_NE(copy->realProblem, source->realProblem);
   EXPECT_EQ(copy->rowCount(), 2);
   EXPECT_EQ(copy->columnCount(), 2);
   EXPECT_EQ(copy->upperBound(1), 8.0);
   EXPECT_EQ(copy->rightSide(1), 6.0);
   EXPECT_EQ(copy->objective(0), 3.0);
   EXPECT_EQ(copy->realProblem->sense(), SENSE_MAXIMIZE);
   ASSERT_NE(copy->rationalProblem, nullptr);
   // The addresses must differ because each driver deletes its own LPs; a shared pointer would be
   // deleted twice.
   EXPECT_NE(copy->rationalProblem, source->rationalProblem);
   EXPECT_EQ(copy->rationalProblem->rowCount(), 2);

   // Each is released once (the sanitizer build checks it).
   copy.reset();
   source.reset();
}

TEST_F(TarvenSettersTest, AssignmentToItselfAndOverAnotherLp)
{
   Tarven driver;
   buildSmallLp(driver);
   ASSERT_TRUE(driver.changeIntParameter(PRICER, PRICER_PARMULT));
   // An assignment that cleared the target before reading the source would lose the LP here, as
   // both are the same object. The two rows and the chosen pricer have to survive.
   Tarven& alias = driver;
   driver = alias;
   EXPECT_EQ(driver.rowCount(), 2);
   EXPECT_EQ(driver.simplexSolver.pricer, &driver.parMultPricer);

   Tarven other;
   // The target gets a separate LP while the source keeps its LP in the solver, so the assignment
   // has to release the one and aim the pointer back at the target's own solver.
   other.realProblem = new TvnLPBase<double>();
   other.realProblemInSolver = false;
   other = driver; // the separate LP of `other` is released
   EXPECT_TRUE(other.realProblemInSolver);
   EXPECT_EQ(other.realProblem, &other.simplexSolver);
   EXPECT_EQ(other.rowCount(), 2);
   EXPECT_EQ(other.simplexSolver.pricer, &other.parMultPricer);
}

TEST_F(TarvenSettersTest, SolutionRecordsAreCopiedOnlyWhenKnown)
{
   Tarven source;
   // A record with a value and its valid bit is filled in by hand, while realSolutionKnown stays
   // false.
   source.realSolution.primalValues.setDimension(2);
   source.realSolution.primalValues[0] = 1.5;
   source.realSolution.primalObjectiveValue = 7.0;
   source.realSolution.validParts = SolutionRecord<double>::PRIMAL_VALID;
   source.lastStatus = TvnSolver::OPTIMAL;

   Tarven unknown(source);
   EXPECT_FALSE(unknown.realSolutionKnown);
   // The source's valid bit was set, but the known flag decides: without it the copy starts with
   // an empty record.
   EXPECT_EQ(unknown.realSolution.validParts, 0u);

   // The flag is the only difference between this copy and the one before.
   source.realSolutionKnown = true;
   Tarven known(source);
   EXPECT_TRUE(known.realSolutionKnown);
   EXPECT_TRUE(known.realSolution.hasPrimal());
   EXPECT_EQ(known.realSolution.primalValues[0], 1.5);
   EXPECT_EQ(known.lastStatus, TvnSolver::OPTIMAL);
}

} // namespace

namespace
{

// An allocation that fails anywhere in construction or copying propagates as
// TvnMemoryException after what was built is destroyed again (the sanitizer
// build reports any leak).
TEST_F(TarvenSettersTest, AllocationFailuresDuringConstructionAndCopyPropagate)
{
   driver_test::MessageCapture capture; // the allocator's error lines
   // Counts the rounds that ended in an exception, to show that the failures really took place.
   int failures = 0;
   // Each round lets the failure strike a later allocation. Once k exceeds the number of
   // allocations that the construction makes, it completes and the loop ends, so each allocation
   // on the way has failed once.
   for(long long k = 0;; ++k)
   {
      setAllocationFailureCountdown(k);
      try
      {
         Tarven driver;
         // Switched off right after the construction, so that no later allocation, such as one
         // during destruction, can still fail.
         setAllocationFailureCountdown(-1);
         break;
      }
      catch(const TvnMemoryException&)
      {
         ++failures;
      }
      setAllocationFailureCountdown(-1);
   }
   // If the countdown had no effect, the very first round would succeed and the loop would have
   // tested nothing.
   EXPECT_GT(failures, 0);

   Tarven source;
   buildSmallLp(source);
   ASSERT_TRUE(source.changeIntParameter(SYNCMODE, SYNCMODE_AUTO));
   // With a separate real LP and a rational LP in the source, the copy also passes through the
   // allocations for both of them.
   source.realProblem = new TvnLPBase<double>(source.simplexSolver);
   source.realProblemInSolver = false;
   failures = 0;
   for(long long k = 0;; ++k)
   {
      setAllocationFailureCountdown(k);
      try
      {
         Tarven copy(source);
         setAllocationFailureCountdown(-1);
         // Checked only after the countdown is off, so the assertion itself cannot meet a failing
         // allocation.
         EXPECT_EQ(copy.rowCount(), 2);
         break;
      }
      catch(const TvnMemoryException&)
      {
         ++failures;
      }
      setAllocationFailureCountdown(-1);
   }
   EXPECT_GT(failures, 0);
}

} // namespace

namespace
{

// A limit reached once is gone again after -1 (iterations) or infinity
// (time): the next solve runs to the optimum.
TEST_F(TarvenSettersTest, RemovedLimitsNoLongerStopASolve)
{
   Tarven driver;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 0));
   // Without the presolver the whole LP reaches the simplex solver, which gives the limit of one
   // iteration something to stop.
   ASSERT_TRUE(driver.changeIntParameter(SIMPLIFIER, SIMPLIFIER_OFF));
   const std::string path =
      driver_test::writeTempFile("drva_limits_transport.lp", driver_test::transportLp());
   ASSERT_TRUE(driver.loadProblemFile(path.c_str()));

   ASSERT_TRUE(driver.changeIntParameter(ITERLIMIT, 1));
   EXPECT_EQ(driver.solveProblem(), TvnSolver::ABORT_ITER);
   ASSERT_TRUE(driver.changeIntParameter(ITERLIMIT, -1));
   // Drops the basis left by the stopped solve, so the next one has to run all its iterations
   // without a limit and does not continue from there.
   driver.clearBasis();
   EXPECT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_TRUE(driver_test::satisfiesOptimality(driver));

   // 0 is an accepted limit and is used up at once. The basis is cleared again because the last
   // solve ended optimal, and starting from its basis could leave nothing to do.
   ASSERT_TRUE(driver.changeRealParameter(TIMELIMIT, 0.0));
   driver.clearBasis();
   EXPECT_EQ(driver.solveProblem(), TvnSolver::ABORT_TIME);
   ASSERT_TRUE(driver.changeRealParameter(TIMELIMIT, 1e100));
   driver.clearBasis();
   EXPECT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
}

} // namespace
