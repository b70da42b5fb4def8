// The driver's floating-point solve path: presolve and scaling around one
// simplex run, the second run on the original LP, the statuses of limits and
// certificates, the choice of the exact path, the tolerance floor, the
// starter and the re-solve from a stored basis. Every optimal answer is
// checked against optimality conditions computed from the LP itself.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "driver/solve_statistics.h"
#include "driver/tarven.h"
#include "driver_test_support.h"
#include "foundation/exceptions.h"
#include "simplex/ratiotesters/default_rt.h"

namespace tarven
{
namespace
{

using namespace driver_test;

struct SolveCase
{
   const char* name;
   std::string text;
   int status;
};

const std::vector<SolveCase>& solveCases()
{
   static const std::vector<SolveCase> cases = {
      {"production", productionLp(), TvnSolver::OPTIMAL},
      {"mixed", mixedLp(), TvnSolver::OPTIMAL},
      {"transport", transportLp(), TvnSolver::OPTIMAL},
      {"allRemoved", allRemovedLp(), TvnSolver::OPTIMAL},
      {"infeasible", infeasibleLp(), TvnSolver::INFEASIBLE},
      {"unbounded", unboundedLp(), TvnSolver::UNBOUNDED},
   };
   return cases;
}

/// The optimum of a case by the plainest configuration: no presolve, no
/// scaling.
double referenceObjective(const SolveCase& c)
{
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   driver.changeIntParameter(SIMPLIFIER, SIMPLIFIER_OFF);
   driver.changeIntParameter(SCALER, SCALER_OFF);
   loadLp(driver, std::string("ref_") + c.name, c.text);
   EXPECT_EQ(driver.solveProblem(), c.status) << c.name;
   return driver.objectiveValue();
}

/// Checks the driver's answer to a solved case by its certificate.
void expectCertified(Tarven& driver, const SolveCase& c, double reference, const std::string& where)
{
   ASSERT_EQ(driver.solveStatus(), c.status) << where;
   if(c.status == TvnSolver::OPTIMAL)
   {
      EXPECT_TRUE(satisfiesOptimality(driver)) << where;
      EXPECT_NEAR(driver.objectiveValue(), reference, relTol(1e-7, reference)) << where;
      // The final run worked on the original LP, so its basis describes it.
      EXPECT_TRUE(driver.realProblemInSolver) << where;
      EXPECT_TRUE(driver.basisAvailable()) << where;
   }
   else if(c.status == TvnSolver::INFEASIBLE)
   {
      EXPECT_TRUE(provesInfeasibility(driver)) << where;
   }
   else if(c.status == TvnSolver::UNBOUNDED)
   {
      EXPECT_TRUE(isImprovingRay(driver)) << where;
   }
}

// Every case under presolve off and on and every scaler ends with its status
// and a certificate that holds on the original LP.
TEST(TarvenSolve, EveryCaseUnderEveryPresolveAndScalerSetting)
{
   for(const SolveCase& c : solveCases())
   {
      const double reference = referenceObjective(c);
      for(int simplifier = SIMPLIFIER_OFF; simplifier <= SIMPLIFIER_AUTO; ++simplifier)
      {
         for(int scaler = SCALER_OFF; scaler <= SCALER_ITERATED_GEOMETRIC; ++scaler)
         {
            Tarven driver;
            driver.changeIntParameter(VERBOSITY, 0);
            ASSERT_TRUE(driver.changeIntParameter(SIMPLIFIER, simplifier));
            ASSERT_TRUE(driver.changeIntParameter(SCALER, scaler));
            loadLp(driver, c.name, c.text);
            const std::string where = std::string(c.name) + " simplifier " +
                                      std::to_string(simplifier) + " scaler " +
                                      std::to_string(scaler);
            driver.solveProblem();
            expectCertified(driver, c, reference, where);
            EXPECT_EQ(driver.solveModeUsed, 0) << where;
         }
      }
   }
}

// Both representations and algorithms, and minimization turned into
// maximization of the negated objective, reach the same optimum.
TEST(TarvenSolve, RepresentationsAlgorithmsAndSenseAgree)
{
   const SolveCase mixed{"mixed", mixedLp(), TvnSolver::OPTIMAL};
   const double reference = referenceObjective(mixed);
   for(int representation = REPRESENTATION_AUTO; representation <= REPRESENTATION_ROW;
       ++representation)
   {
      for(int algorithm = ALGORITHM_ENTER; algorithm <= ALGORITHM_LEAVE; ++algorithm)
      {
         Tarven driver;
         driver.changeIntParameter(VERBOSITY, 0);
         driver.changeIntParameter(REPRESENTATION, representation);
         driver.changeIntParameter(ALGORITHM, algorithm);
         loadLp(driver, "mixed_rep", mixed.text);
         driver.solveProblem();
         expectCertified(driver, mixed, reference,
                         "representation " + std::to_string(representation) + " algorithm " +
                            std::to_string(algorithm));
      }
   }

   // max -cost over the same rows, set through the LP API: the optimum is
   // -reference.
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   loadLp(driver, "mixed_max", mixed.text);
   for(int j = 0; j < driver.columnCount(); ++j)
      driver.setObjective(j, -driver.objective(j));
   ASSERT_TRUE(driver.changeIntParameter(OBJSENSE, SENSE_MAXIMIZE));
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_TRUE(satisfiesOptimality(driver));
   EXPECT_NEAR(driver.objectiveValue(), -reference, relTol(1e-7, reference));
}

// Presolve proving infeasibility or dual infeasibility never ends the solve
// by itself: the original LP is solved again and the certificate comes from
// that run.
TEST(TarvenSolve, PresolveVerdictsAreResolvedOnTheOriginalLp)
{
   // Duplicate rows with crossing sides: presolve sees the contradiction.
   const char* crossing = "Minimize\n obj: x + y\nSubject To\n c1: x + y >= 5\n c2: x + y <= 3\n"
                          " c3: x - y <= 1\nEnd\n";
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   loadLp(driver, "crossing", crossing);
   ASSERT_EQ(driver.solveProblem(), TvnSolver::INFEASIBLE);
   EXPECT_TRUE(driver.realProblemInSolver);
   EXPECT_TRUE(provesInfeasibility(driver));

   // A free column with a negative cost and no rows to stop it.
   const char* dualInfeasible = "Minimize\n obj: x - y\nSubject To\n c1: x + z >= 1\n"
                                " c2: z <= 4\nBounds\n y free\nEnd\n";
   Tarven second;
   second.changeIntParameter(VERBOSITY, 0);
   loadLp(second, "dualinf", dualInfeasible);
   const int status = second.solveProblem();
   EXPECT_TRUE(status == TvnSolver::UNBOUNDED) << status;
   EXPECT_TRUE(isImprovingRay(second));
}

// An LP that presolve removes entirely is restored from the post-solve steps
// and solved again from the recovered basis in no iterations.
TEST(TarvenSolve, AllRowsRemovedByPresolve)
{
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   loadLp(driver, "allremoved", allRemovedLp());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_TRUE(satisfiesOptimality(driver));
   EXPECT_DOUBLE_EQ(driver.objectiveValue(), 3.0);
   EXPECT_EQ(driver.iterationCount(), driver.solveStatistics->fromBasisIterationCount);
   EXPECT_LE(driver.iterationCount(), 1);
}

// The second run after presolve starts from the recovered basis; a second
// solve of an unchanged LP from its optimal basis needs no iteration.
TEST(TarvenSolve, ResolveFromStoredBasisTakesFewIterations)
{
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   loadLp(driver, "transport_again", transportLp());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   const int firstIterations = driver.iterationCount();
   EXPECT_GT(firstIterations, 3);
   const double first = driver.objectiveValue();

   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_EQ(driver.iterationCount(), 0);
   EXPECT_NEAR(driver.objectiveValue(), first, relTol(1e-9, first));

   // Tighten one supply: the stored basis is the start, a few steps repair it.
   driver.setRightSide(0, driver.rightSide(0) - 4.0);
   EXPECT_TRUE(driver.basisAvailable());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_TRUE(satisfiesOptimality(driver));
   EXPECT_LE(driver.iterationCount(), 5);
   EXPECT_LT(driver.iterationCount(), firstIterations);
   EXPECT_EQ(driver.solveStatistics->fromBasisIterationCount, driver.iterationCount());
}

// Limits end with their statuses; with presolve on no basis survives a limit
// on the reduced LP, with only scaling the basis is stored.
TEST(TarvenSolve, LimitsEndWithTheirStatusesAndBasisRules)
{
   struct LimitCase
   {
      const char* name;
      int simplifier;
      int scaler;
      int iterationLimit;
      double timeLimit;
      int status;
      bool basisKept;
   };
   const LimitCase cases[] = {
      {"iterations, presolve and scaling", SIMPLIFIER_AUTO, SCALER_BI_EQUILIBRIUM, 2, 1e100,
       TvnSolver::ABORT_ITER, false},
      {"iterations, scaling only", SIMPLIFIER_OFF, SCALER_BI_EQUILIBRIUM, 2, 1e100,
       TvnSolver::ABORT_ITER, true},
      {"iterations, original LP", SIMPLIFIER_OFF, SCALER_OFF, 2, 1e100, TvnSolver::ABORT_ITER,
       true},
      {"no iterations at all", SIMPLIFIER_OFF, SCALER_OFF, 0, 1e100, TvnSolver::ABORT_ITER, true},
      // A time limit of 0 is used up before the run starts (the remainder
      // is negative): the limit is reached, it does not vanish.
      {"time used up, presolve", SIMPLIFIER_AUTO, SCALER_BI_EQUILIBRIUM, -1, 0.0,
       TvnSolver::ABORT_TIME, false},
      {"time used up, original LP", SIMPLIFIER_OFF, SCALER_OFF, -1, 0.0, TvnSolver::ABORT_TIME,
       true},
   };
   for(const LimitCase& c : cases)
   {
      Tarven driver;
      driver.changeIntParameter(VERBOSITY, 0);
      driver.changeIntParameter(SIMPLIFIER, c.simplifier);
      driver.changeIntParameter(SCALER, c.scaler);
      ASSERT_TRUE(driver.changeIntParameter(ITERLIMIT, c.iterationLimit)) << c.name;
      ASSERT_TRUE(driver.changeRealParameter(TIMELIMIT, c.timeLimit)) << c.name;
      loadLp(driver, "transport_limit", transportLp());
      EXPECT_EQ(driver.solveProblem(), c.status) << c.name;
      EXPECT_EQ(driver.basisAvailable(), c.basisKept) << c.name;
      if(c.iterationLimit >= 0)
      {
         EXPECT_LE(driver.iterationCount(), c.iterationLimit) << c.name;
      }
      EXPECT_FALSE(driver.dualAvailable() && driver.primalAvailable()) << c.name;

      // Lifting the limits again lets the same driver finish.
      ASSERT_TRUE(driver.changeIntParameter(ITERLIMIT, -1));
      ASSERT_TRUE(driver.changeRealParameter(TIMELIMIT, 1e100));
      ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL) << c.name;
      EXPECT_TRUE(satisfiesOptimality(driver)) << c.name;
   }
}

// The iteration limit holds for the whole solve: the run on the original LP
// gets what the run on the reduced LP left over.
TEST(TarvenSolve, IterationLimitCoversBothRuns)
{
   Tarven reference;
   reference.changeIntParameter(VERBOSITY, 0);
   loadLp(reference, "transport_ref", transportLp());
   ASSERT_EQ(reference.solveProblem(), TvnSolver::OPTIMAL);
   const int needed = reference.iterationCount();
   ASSERT_GT(needed, 2);

   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   driver.changeIntParameter(ITERLIMIT, needed + 5);
   driver.changeRealParameter(TIMELIMIT, 1000.0);
   loadLp(driver, "transport_exact_limit", transportLp());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_LE(driver.iterationCount(), needed + 5);
   // The last run (from the recovered basis) got what the first one left.
   const int beforeLastRun =
      driver.iterationCount() - driver.solveStatistics->fromBasisIterationCount;
   EXPECT_EQ(driver.simplexSolver.iterationLimit(), needed + 5 - beforeLastRun);
   EXPECT_GT(driver.simplexSolver.timeLimit(), 0.0);
   EXPECT_LE(driver.simplexSolver.timeLimit(), 1000.0);

   // -1 and infty remove the limits again, not only their remainders.
   driver.changeIntParameter(ITERLIMIT, -1);
   driver.changeRealParameter(TIMELIMIT, 1e100);
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_EQ(driver.simplexSolver.iterationLimit(), -1);
   EXPECT_GE(driver.simplexSolver.timeLimit(), 1e100);
}

// The upper objective limit is handed to the solver only for a minimization
// run without presolve and scaling: the run on the original LP after presolve
// starts from the recovered optimal basis, whose value already passes a limit
// below the optimum. A maximization never gets it.
TEST(TarvenSolve, ObjectiveLimitOnlyForMinimizationWithoutPreprocessing)
{
   const SolveCase transport{"transport", transportLp(), TvnSolver::OPTIMAL};
   const double optimum = referenceObjective(transport);
   struct LimitCase
   {
      bool maximize;
      double limit;
      int status;
   };
   const LimitCase cases[] = {
      {false, optimum - 100.0, TvnSolver::ABORT_VALUE},
      {false, optimum + 100.0, TvnSolver::OPTIMAL},
      {true, -optimum - 100.0, TvnSolver::OPTIMAL},
   };
   for(const LimitCase& c : cases)
   {
      Tarven driver;
      driver.changeIntParameter(VERBOSITY, 0);
      ASSERT_TRUE(driver.changeRealParameter(OBJLIMIT_UPPER, c.limit));
      loadLp(driver, "transport_objlimit", transport.text);
      if(c.maximize)
      {
         for(int j = 0; j < driver.columnCount(); ++j)
            driver.setObjective(j, -driver.objective(j));
         driver.changeIntParameter(OBJSENSE, SENSE_MAXIMIZE);
      }
      EXPECT_EQ(driver.solveProblem(), c.status) << c.limit;
      EXPECT_EQ(driver.simplexSolver.objectiveLimit(), c.maximize ? 1e100 : c.limit);
   }
}

// solvemode and the tolerances decide the path: the floating-point path
// leaves solveModeUsed 0, the exact solve 2.
TEST(TarvenSolve, ExactPathChoice)
{
   struct ModeCase
   {
      int solveMode;
      double feastol;
      double opttol;
      bool floatingPoint;
   };
   const ModeCase cases[] = {
      {SOLVEMODE_AUTO, 1e-9, 1e-6, true},   {SOLVEMODE_AUTO, 1e-6, 1e-9, true},
      {SOLVEMODE_AUTO, 1e-10, 1e-6, false}, {SOLVEMODE_AUTO, 1e-6, 1e-12, false},
      {SOLVEMODE_FLOATING_POINT, 0.0, 0.0, true}, {SOLVEMODE_FORCE_REFINEMENT, 1e-6, 1e-6, false},
   };
   for(const ModeCase& c : cases)
   {
      Tarven driver;
      driver.changeIntParameter(VERBOSITY, 0);
      driver.changeIntParameter(SOLVEMODE, c.solveMode);
      driver.changeRealParameter(FEASTOL, c.feastol);
      driver.changeRealParameter(OPTTOL, c.opttol);
      loadLp(driver, "production_mode", productionLp());
      const int status = driver.solveProblem();
      const std::string where = "solvemode " + std::to_string(c.solveMode) + " feastol " +
                                std::to_string(c.feastol) + " opttol " + std::to_string(c.opttol);
      EXPECT_EQ(status, TvnSolver::OPTIMAL) << where;
      EXPECT_NEAR(driver.objectiveValue(), 38.0, 1e-9) << where;
      EXPECT_EQ(driver.solveModeUsed, c.floatingPoint ? 0 : 2) << where;
   }
}

// An LP without rows and columns is optimal at its objective offset on both
// paths; the simplex alone would refuse it.
TEST(TarvenSolve, EmptyLpIsOptimalInBothPaths)
{
   for(const int solveMode : {SOLVEMODE_FLOATING_POINT, SOLVEMODE_FORCE_REFINEMENT})
   {
      for(const bool readRational : {false, true})
      {
         Tarven driver;
         driver.changeIntParameter(VERBOSITY, 0);
         driver.changeIntParameter(SOLVEMODE, solveMode);
         if(readRational)
            driver.changeIntParameter(READMODE, READMODE_RATIONAL);
         loadLp(driver, "empty", "Minimize\n obj: \nSubject To\nEnd\n");
         const std::string where =
            "solvemode " + std::to_string(solveMode) + (readRational ? " rational read" : "");
         EXPECT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL) << where;
         EXPECT_EQ(driver.objectiveValue(), 0.0) << where;
         EXPECT_TRUE(driver.primalAvailable()) << where;
         EXPECT_TRUE(driver.dualAvailable()) << where;
         double maxViolation = -1.0, sumViolation = -1.0;
         EXPECT_TRUE(driver.measureDualViolation(maxViolation, sumViolation)) << where;
         EXPECT_EQ(maxViolation, 0.0) << where;
      }
   }
}

// Without rows, an improving direction below the optimality tolerance
// (min -1e-6 x, x >= -1e-4) is neither optimal nor a provable ray: every
// retry runs, down to the scaled copy, and the solve ends with a status of
// its own instead of letting the solver's refusal of empty status arrays out.
TEST(TarvenSolve, LpWithoutRowsThroughEveryRetryEndsWithAStatus)
{
   for(const int pricer : {PRICER_AUTO, PRICER_DEVEX})
   {
      Tarven driver;
      driver.changeIntParameter(VERBOSITY, 0);
      driver.changeIntParameter(PRICER, pricer);
      driver.changeIntParameter(OBJSENSE, SENSE_MINIMIZE);
      driver.appendColumn(LPColRecord<double>(-1e-6, -1e-4, OwnedSparseVector<double>(1), infinity));
      int status = TvnSolver::UNKNOWN;
      ASSERT_NO_THROW(status = driver.solveProblem()) << "pricer " << pricer;
      EXPECT_NE(status, TvnSolver::OPTIMAL) << "pricer " << pricer;
      EXPECT_EQ(driver.solveStatus(), status) << "pricer " << pricer;
   }
}

// Tolerances below 1e-12 are raised for the solver (with a warning at level
// 1), the parameters keep their values.
TEST(TarvenSolve, ToleranceFloorForTheSolver)
{
   for(int verbosity : {0, 1})
   {
      Tarven driver;
      driver.changeIntParameter(VERBOSITY, verbosity);
      driver.changeIntParameter(SOLVEMODE, SOLVEMODE_FLOATING_POINT);
      driver.changeRealParameter(FEASTOL, 0.0);
      driver.changeRealParameter(OPTTOL, 1e-13);
      loadLp(driver, "production_floor", productionLp());
      MessageCapture capture;
      ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
      EXPECT_DOUBLE_EQ(driver.simplexSolver.feastol(), 1e-12);
      EXPECT_DOUBLE_EQ(driver.simplexSolver.opttol(), 1e-12);
      EXPECT_EQ(driver.realParameterValue(FEASTOL), 0.0);
      EXPECT_EQ(driver.realParameterValue(OPTTOL), 1e-13);
      const std::string text = capture.str();
      const bool warned =
         text.find("Cannot call floating-point solver with feasibility tolerance below 1e-12 - "
                   "relaxing tolerance\n") != std::string::npos &&
         text.find("Cannot call floating-point solver with optimality tolerance below 1e-12 - "
                   "relaxing tolerance\n") != std::string::npos;
      EXPECT_EQ(warned, verbosity >= 1) << text;
   }
}

// The active starter is attached when the path solves from scratch and
// detached when it starts from a known basis; every starter reaches the
// optimum.
TEST(TarvenSolve, StarterIsUsedOnlyFromScratch)
{
   const SolveCase mixed{"mixed", mixedLp(), TvnSolver::OPTIMAL};
   const double reference = referenceObjective(mixed);
   for(int starter = STARTER_NONE; starter <= STARTER_VECTOR; ++starter)
   {
      for(int simplifier = SIMPLIFIER_OFF; simplifier <= SIMPLIFIER_AUTO; ++simplifier)
      {
         Tarven driver;
         driver.changeIntParameter(VERBOSITY, 0);
         driver.changeIntParameter(SIMPLIFIER, simplifier);
         driver.changeIntParameter(SCALER, SCALER_OFF);
         ASSERT_TRUE(driver.changeIntParameter(STARTER, starter));
         loadLp(driver, "mixed_starter", mixed.text);
         // Without presolve and scaling the only run is from scratch, so the
         // starter stays attached after it.
         driver.solveProblem();
         const std::string where =
            "starter " + std::to_string(starter) + " simplifier " + std::to_string(simplifier);
         expectCertified(driver, mixed, reference, where);
         if(simplifier == SIMPLIFIER_OFF)
         {
            EXPECT_EQ(driver.simplexSolver.starter, driver.activeStarter) << where;
         }
         else
         {
            EXPECT_EQ(driver.simplexSolver.starter, nullptr) << where;
         }
         EXPECT_EQ(driver.activeStarterName(),
                   std::string(starter == STARTER_NONE ? "none"
                                                       : driver.activeStarter->strategyName()));
         // From the stored basis no crash basis may replace the start.
         driver.solveProblem();
         EXPECT_EQ(driver.simplexSolver.starter, nullptr) << where;
         EXPECT_EQ(driver.iterationCount(), 0) << where;
      }
   }
}

// The statistics of a solve are fed from the runs: iterations, from-basis
// iterations and the LU counters harvested after each run.
TEST(TarvenSolve, StatisticsAreHarvestedFromEveryRun)
{
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   loadLp(driver, "transport_stats", transportLp());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   const SolveStatistics& stats = *driver.solveStatistics;
   EXPECT_GT(stats.iterationCount, 0);
   EXPECT_LE(stats.fromBasisIterationCount, stats.iterationCount);
   EXPECT_LE(stats.primalIterationCount, stats.iterationCount);
   EXPECT_GT(stats.luFactorizationCount, 0);
   EXPECT_GT(stats.luSolveCount, 0);
   // The LU solver's own counters start afresh for the next run.
   EXPECT_EQ(driver.luSolver.factorizations, 0);
   EXPECT_EQ(driver.luSolver.solveCount, 0);

   // A second solve counts only itself.
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_EQ(driver.solveStatistics->iterationCount, 0);
}

// A failing run (no ratio tester in the solver) is an ERROR, not a status of
// the interrupted solver.
TEST(TarvenSolve, SolverExceptionBecomesError)
{
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   driver.changeIntParameter(SIMPLIFIER, SIMPLIFIER_OFF);
   driver.changeIntParameter(SCALER, SCALER_OFF);
   loadLp(driver, "production_error", productionLp());
   driver.simplexSolver.loadRatioTester(nullptr, false);
   MessageCapture capture;
   EXPECT_EQ(driver.solveProblem(), TvnSolver::ERROR);
   EXPECT_NE(capture.str().find("Caught exception <"), std::string::npos) << capture.str();
   EXPECT_NE(capture.str().find("> while solving real LP.\n"), std::string::npos);
   EXPECT_FALSE(driver.primalAvailable());
   EXPECT_FALSE(driver.basisAvailable());
}

/// The textbook ratio test that fails after a few steps, as a numerical
/// breakdown in the middle of a run would.
class FailingTester : public TvnDefaultRT
{
public:
   int pickLeaving(double& val, double enterTest) override
   {
      failSoon();
      return TvnDefaultRT::pickLeaving(val, enterTest);
   }
   VectorId pickEntering(double& val, int leavePosition) override
   {
      failSoon();
      return TvnDefaultRT::pickEntering(val, leavePosition);
   }
   int calls = 0;

private:
   void failSoon()
   {
      if(++calls > 3)
         throw TvnException("breakdown for the test");
   }
};

// A run that breaks down part-way is an ERROR with nothing captured: no
// vectors of the interrupted run, no basis, objective 0.
TEST(TarvenSolve, BreakdownInTheMiddleOfARunCapturesNothing)
{
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   driver.changeIntParameter(SIMPLIFIER, SIMPLIFIER_OFF);
   driver.changeIntParameter(SCALER, SCALER_OFF);
   loadLp(driver, "transport_breakdown", transportLp());
   FailingTester failing;
   driver.simplexSolver.loadRatioTester(&failing, false);
   MessageCapture capture;
   EXPECT_EQ(driver.solveProblem(), TvnSolver::ERROR);
   EXPECT_GT(failing.calls, 3);
   EXPECT_NE(capture.str().find("Caught exception <breakdown for the test> while solving real LP.\n"),
             std::string::npos)
      << capture.str();
   EXPECT_FALSE(driver.primalAvailable());
   EXPECT_FALSE(driver.dualAvailable());
   EXPECT_FALSE(driver.basisAvailable());
   EXPECT_EQ(driver.objectiveValue(), 0.0);
   driver.simplexSolver.loadRatioTester(&driver.fastTester, false);
}

// The summary follows every solve at verbosity 3 on the level-3 stream.
TEST(TarvenSolve, SummaryAfterSolveAtNormalVerbosity)
{
   Tarven driver;
   loadLp(driver, "production_summary", productionLp());
   MessageCapture capture;
   driver.solveProblem();
   const std::string text = capture.str();
   EXPECT_NE(text.find("Tarven status       : problem is solved [optimal]\n"), std::string::npos)
      << text;
   EXPECT_NE(text.find("Objective value     : 3.80000000e+01\n"), std::string::npos) << text;
}

} // namespace
} // namespace tarven
