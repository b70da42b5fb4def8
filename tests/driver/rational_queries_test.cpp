// The driver's rational queries when there is no rational LP (synchronization
// mode 0 keeps only the floating-point LP): before any LP is loaded and after
// a floating-point solve, every query answers or throws a clear exception;
// none reads through the missing LP.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driver/tarven.h"
#include "driver_test_support.h"
#include "foundation/exceptions.h"

namespace tarven
{
namespace
{

using namespace driver_test;

// Expected results of a query. The first two stand for a bool answer and the third for an
// exception, so a table entry can name all three in one value.
enum Outcome
{
   ANSWERS_FALSE,
   ANSWERS_TRUE,
   THROWS
};

// A table entry: one query with its expected outcome in two driver states. Two expectations are
// needed because some queries change: the measures answer false before loading and true after a
// solve.
struct QueryCase
{
   // Name shown in a failure trace; it plays no part in choosing the call.
   const char* what;
   /// The query's answer, or for the readers whether the answer is the one
   /// of an empty LP.
   std::function<bool(Tarven&)> query;
   // Expected on a fresh driver that has no LP at all.
   Outcome beforeLoad;
   // Expected on a driver that holds and has solved a floating-point LP while its rational LP is
   // still null.
   Outcome afterSolve;
};

// Runs one rational fetch through a member pointer, so the six fetches share the same check. The
// check is a non-fatal EXPECT, so the answer still reaches the caller and is compared there too.
bool fetchInto(Tarven& driver, bool (Tarven::*fetch)(DenseVector<Rational>&))
{
   // Eight entries leave room to spare: the LP solved here has three rows and two columns. Only
   // entry 0 carries the marker 7, so a change to another entry would go unnoticed.
   DenseVector<Rational> values(8);
   values[0] = Rational(7);
   const bool answer = (driver.*fetch)(values);
   // A refused fetch leaves the vector alone.
   EXPECT_TRUE(answer || values[0] == Rational(7));
   return answer;
}

// Runs one violation measure through a member pointer. On a refusal both outputs must still hold
// their start value: a measure that cleared them to 0 and then returned false would fail here.
bool measure(Tarven& driver, bool (Tarven::*measureOf)(Rational&, Rational&))
{
   // A violation is never negative, so -1 cannot be mistaken for a measured result.
   Rational maxViolation(-1), sumViolation(-1);
   const bool answer = (driver.*measureOf)(maxViolation, sumViolation);
   EXPECT_TRUE(answer || (maxViolation == Rational(-1) && sumViolation == Rational(-1)));
   return answer;
}

// The order of entries does not matter, since the loop below gives each its own drivers. With no
// entries to look at, the smallest absolute value is expected to be 1e100 and the largest 0. For
// the readers marked THROWS the returned bool is irrelevant: reaching the return at all already
// fails the check.
const QueryCase QUERY_CASES[] = {
   {"fetchPrimalRational", [](Tarven& d) { return fetchInto(d, &Tarven::fetchPrimalRational); },
    ANSWERS_FALSE, ANSWERS_FALSE},
   {"fetchSlacksRational", [](Tarven& d) { return fetchInto(d, &Tarven::fetchSlacksRational); },
    ANSWERS_FALSE, ANSWERS_FALSE},
   {"fetchUnboundedRayRational",
    [](Tarven& d) { return fetchInto(d, &Tarven::fetchUnboundedRayRational); }, ANSWERS_FALSE,
    ANSWERS_FALSE},
   {"fetchDualRational", [](Tarven& d) { return fetchInto(d, &Tarven::fetchDualRational); },
    ANSWERS_FALSE, ANSWERS_FALSE},
   {"fetchReducedCostsRational",
    [](Tarven& d) { return fetchInto(d, &Tarven::fetchReducedCostsRational); }, ANSWERS_FALSE,
    ANSWERS_FALSE},
   {"fetchFarkasRayRational", [](Tarven& d) { return fetchInto(d, &Tarven::fetchFarkasRayRational); },
    ANSWERS_FALSE, ANSWERS_FALSE},
   // The measures build the rational LP from the floating-point one first.
   {"measureBoundViolationRational",
    [](Tarven& d) { return measure(d, &Tarven::measureBoundViolationRational); }, ANSWERS_FALSE,
    ANSWERS_TRUE},
   {"measureRowViolationRational",
    [](Tarven& d) { return measure(d, &Tarven::measureRowViolationRational); }, ANSWERS_FALSE,
    ANSWERS_TRUE},
   {"measureReducedCostViolationRational",
    [](Tarven& d) { return measure(d, &Tarven::measureReducedCostViolationRational); },
    ANSWERS_FALSE, ANSWERS_TRUE},
   {"measureDualViolationRational",
    [](Tarven& d) { return measure(d, &Tarven::measureDualViolationRational); }, ANSWERS_FALSE,
    ANSWERS_TRUE},
   {"objectiveValueRational",
    [](Tarven& d) { return d.objectiveValueRational() == Rational(d.objectiveValue()); },
    ANSWERS_TRUE, ANSWERS_TRUE},
   {"compareRealAndRationalLP", [](Tarven& d) { return d.compareRealAndRationalLP(true, true, true); },
    ANSWERS_FALSE, ANSWERS_FALSE},
   {"saveProblemFileRational",
    [](Tarven& d) { return d.saveProblemFileRational(tempPath("no_rational.lp").c_str()); },
    ANSWERS_FALSE, ANSWERS_FALSE},
   // Counts and extremes answer as for an empty LP.
   {"rowCountRational", [](Tarven& d) { return d.rowCountRational() == 0; }, ANSWERS_TRUE,
    ANSWERS_TRUE},
   {"columnCountRational", [](Tarven& d) { return d.columnCountRational() == 0; }, ANSWERS_TRUE,
    ANSWERS_TRUE},
   {"nonzeroCountRational", [](Tarven& d) { return d.nonzeroCountRational() == 0; }, ANSWERS_TRUE,
    ANSWERS_TRUE},
   {"smallestAbsEntryRational",
    [](Tarven& d) { return d.smallestAbsEntryRational() == Rational(1e100); }, ANSWERS_TRUE,
    ANSWERS_TRUE},
   {"largestAbsEntryRational", [](Tarven& d) { return d.largestAbsEntryRational() == Rational(0); },
    ANSWERS_TRUE, ANSWERS_TRUE},
   // The readers of LP data have nothing to refer to.
   {"extractRowRational",
    [](Tarven& d) {
       LPRowRecord<Rational> row;
       d.extractRowRational(0, row);
       return true;
    },
    THROWS, THROWS},
   {"extractRowsRational",
    [](Tarven& d) {
       LPRowSetBase<Rational> rows;
       d.extractRowsRational(0, 0, rows);
       return true;
    },
    THROWS, THROWS},
   {"rowVectorRational", [](Tarven& d) { (void)d.rowVectorRational(0); return true; }, THROWS,
    THROWS},
   {"rightSideVectorRational", [](Tarven& d) { (void)d.rightSideVectorRational(); return true; },
    THROWS, THROWS},
   {"rightSideRational", [](Tarven& d) { return d.rightSideRational(0) == Rational(0); }, THROWS,
    THROWS},
   {"leftSideVectorRational", [](Tarven& d) { (void)d.leftSideVectorRational(); return true; },
    THROWS, THROWS},
   {"leftSideRational", [](Tarven& d) { return d.leftSideRational(0) == Rational(0); }, THROWS,
    THROWS},
   {"rowKindRational", [](Tarven& d) { return d.rowKindRational(0) == ROW_EQUALITY; }, THROWS,
    THROWS},
   {"extractColumnRational",
    [](Tarven& d) {
       LPColRecord<Rational> column;
       d.extractColumnRational(0, column);
       return true;
    },
    THROWS, THROWS},
   {"extractColumnsRational",
    [](Tarven& d) {
       LPColSetBase<Rational> columns;
       d.extractColumnsRational(0, 0, columns);
       return true;
    },
    THROWS, THROWS},
   {"columnVectorRational", [](Tarven& d) { (void)d.columnVectorRational(0); return true; }, THROWS,
    THROWS},
   {"upperBoundVectorRational", [](Tarven& d) { (void)d.upperBoundVectorRational(); return true; },
    THROWS, THROWS},
   {"upperBoundRational", [](Tarven& d) { return d.upperBoundRational(0) == Rational(0); }, THROWS,
    THROWS},
   {"lowerBoundVectorRational", [](Tarven& d) { (void)d.lowerBoundVectorRational(); return true; },
    THROWS, THROWS},
   {"lowerBoundRational", [](Tarven& d) { return d.lowerBoundRational(0) == Rational(0); }, THROWS,
    THROWS},
   {"extractObjectiveRational",
    [](Tarven& d) {
       // Sized for the two columns of the solved LP, so a wrong vector length is not what makes
       // the call throw.
       DenseVector<Rational> objective(2);
       d.extractObjectiveRational(objective);
       return true;
    },
    THROWS, THROWS},
   {"objectiveRational", [](Tarven& d) { return d.objectiveRational(0) == Rational(0); }, THROWS,
    THROWS},
   {"storedObjectiveVectorRational",
    [](Tarven& d) { (void)d.storedObjectiveVectorRational(); return true; }, THROWS, THROWS},
   {"storedObjectiveRational", [](Tarven& d) { return d.storedObjectiveRational(0) == Rational(0); },
    THROWS, THROWS},
};

// Runs the query once and compares it with the expected outcome. An exception where an answer was
// expected is not caught here; it leaves the function and the test framework reports it as a
// failure.
void expectOutcome(Tarven& driver, const QueryCase& c, Outcome expected)
{
   // Must come first: the comparison at the end turns anything but ANSWERS_TRUE into false, so
   // THROWS would be treated there as an expected answer of false.
   if(expected == THROWS)
   {
      // Passes only for this exception type; another type, or a normal return, is a failure.
      EXPECT_THROW(c.query(driver), TvnInterfaceException);
      return;
   }
   EXPECT_EQ(c.query(driver), expected == ANSWERS_TRUE);
}

/// Each case on its own driver: a measure builds the rational LP, which
/// would change the answers of the queries after it.
TEST(RationalQueriesWithoutRationalLp, EveryQueryIsSafeBeforeLoadingAndAfterAFloatingPointSolve)
{
   MessageCapture capture;
   for(const QueryCase& c : QUERY_CASES)
   {
      // Adds the query's name to failures inside this pass; without it they would all point at the
      // same shared lines.
      SCOPED_TRACE(c.what);
      {
         // The inner block destroys this driver before the second one is created, so nothing from
         // the unloaded state carries over to the solved one.
         Tarven driver;
         ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 0));
         // Precondition of the case: with a rational LP present, the expectations in the table
         // would not apply.
         ASSERT_EQ(driver.rationalProblem, nullptr);
         expectOutcome(driver, c, c.beforeLoad);
      }
      Tarven driver;
      ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 0));
      loadLp(driver, "production_real_only", productionLp());
      ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
      // The mode is never set here, so this pins that the default keeps only the floating-point
      // LP. Should that default change, the test stops here instead of failing in many queries.
      ASSERT_EQ(driver.intParameterValue(SYNCMODE), SYNCMODE_REAL_ONLY);
      ASSERT_EQ(driver.rationalProblem, nullptr);
      // A primal and a dual solution exist, so a fetch that answers false does so for want of the
      // rational LP, not for want of a solution.
      ASSERT_TRUE(driver.primalAvailable());
      ASSERT_TRUE(driver.dualAvailable());
      expectOutcome(driver, c, c.afterSolve);
   }
   // Checked once after the loop, which covers both refused saves: returning false is not enough,
   // no file may be left behind either.
   EXPECT_FALSE(fileExists(tempPath("no_rational.lp")));
}

TEST(RationalQueriesWithoutRationalLp, ComparisonSaysThatThereIsNoRationalLp)
{
   Tarven driver;
   MessageCapture capture;
   // The table passes true for all three flags; here all are false, and the comparison is refused
   // just the same.
   EXPECT_FALSE(driver.compareRealAndRationalLP(false, false, false));
   EXPECT_NE(capture.str().find("There is no Rational LP to compare with the Real LP."),
             std::string::npos);
}

/// Once a measure has built the rational LP from the floating-point one, the
/// rational fetches deliver the exact values of the floating-point solution.
TEST(RationalQueriesWithoutRationalLp, FetchesWorkOnceAMeasureBuiltTheRationalLp)
{
   Tarven driver;
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, 0));
   loadLp(driver, "production_measured", productionLp());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   // No -1 markers as in the helper above, because this call has to succeed and overwrite both.
   Rational maxViolation, sumViolation;
   // This call is the step under test: it creates the rational LP that the fetch below depends on.
   // Without it fetchPrimalRational answers false, as the table shows.
   ASSERT_TRUE(driver.measureBoundViolationRational(maxViolation, sumViolation));
   ASSERT_NE(driver.rationalProblem, nullptr);
   DenseVector<double> x(2);
   DenseVector<Rational> exact(2);
   ASSERT_TRUE(driver.fetchPrimal(x));
   ASSERT_TRUE(driver.fetchPrimalRational(exact));
   // Compared with ==, without a tolerance, so even a tiny rounding between the two fetches would
   // fail.
   EXPECT_EQ(exact[0], Rational(x[0]));
   EXPECT_EQ(exact[1], Rational(x[1]));
   // Three rows now, where the same query counted 0 after a solve without the measure.
   EXPECT_EQ(driver.rowCountRational(), 3);
}

} // namespace
} // namespace tarven
