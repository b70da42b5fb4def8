// Every strategy choice ends soundly on real files (solver class alone, no
// presolve, no scaling): all 96 combinations of pricer, ratio tester,
// algorithm and representation on a few small Netlib and infeasible files
// end with the right status; and the combinations that once gave a wrong
// status on a larger file now give a status that holds (OPTIMAL with the
// reference value, INFEASIBLE with a Farkas proof) or stop without a claim;
// runs that once ended in a singular basis or in endless refusals of one
// candidate now reach their result.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "simplex/pricers/auto.h"
#include "simplex/pricers/parmult.h"
#include "simplex/pricers/steep.h"
#include "simplex/ratiotesters/bound_flipping_rt.h"
#include "simplex/ratiotesters/harris_rt.h"
#include "tests/simplex/solve_test_support.h"

namespace tarven
{
namespace
{

const char* const pricerNames[] = {"Auto", "Dantzig", "ParMult", "Devex", "Steep", "SteepEx"};
const char* const testerNames[] = {"Textbook", "Harris", "Fast", "BoundFlipping"};

TvnPricer* makePricer(int kind)
{
   switch(kind)
   {
   case 1:
      return new TvnDantzigPR();
   case 2:
      return new TvnParMultPR();
   case 3:
      return new TvnDevexPR();
   case 4:
      return new TvnSteepPR();
   case 5:
      return new TvnSteepExPR();
   default:
      return new TvnAutoPR();
   }
}

TvnRatioTester* makeTester(int kind)
{
   switch(kind)
   {
   case 0:
      return new TvnDefaultRT();
   case 1:
      return new TvnHarrisRT();
   case 3:
      return new TvnBoundFlippingRT();
   default:
      return new TvnFastRT();
   }
}

struct Combination
{
   int pricer;
   int tester;
   TvnSolver::AlgorithmType algorithm;
   TvnSolver::Representation representation;
};

std::string combinationName(const Combination& c)
{
   return std::string(pricerNames[c.pricer]) + "_" + testerNames[c.tester]
          + (c.algorithm == TvnSolver::ENTER ? "_ENTER" : "_LEAVE")
          + (c.representation == TvnSolver::COLUMN ? "_COLUMN" : "_ROW");
}

/// What one solve ended with; `error` holds the text of an exception.
struct Outcome
{
   TvnSolver::SolverStatus status = TvnSolver::UNKNOWN;
   double objective = 0.0;
   bool farkasProves = false;
   std::string error;
};

Outcome solveWith(const TvnLPBase<double>& lp, const Combination& c)
{
   Outcome out;
   SLUFactor lu;
   std::unique_ptr<TvnPricer> pricer(makePricer(c.pricer));
   std::unique_ptr<TvnRatioTester> tester(makeTester(c.tester));
   TvnSolver solver(c.algorithm, c.representation, 1);
   solver.loadLinearSolver(&lu, false);
   solver.loadPricer(pricer.get(), false);
   solver.loadRatioTester(tester.get(), false);
   solver.loadProblem(lp);
   solver.setTimeLimit(60.0);
   try
   {
      out.status = solver.solve();
   }
   catch(const TvnException& e)
   {
      out.error = e.message();
      return out;
   }
   if(out.status == TvnSolver::OPTIMAL)
      out.objective = solver.value() + lp.objectiveOffset();
   if(out.status == TvnSolver::INFEASIBLE && solver.hasDualFarkas())
   {
      DenseVector<double> farkas(lp.rowCount());
      solver.fetchDualFarkas(farkas);
      out.farkasProves = solvetest::provesInfeasible(lp, farkas, 1e-9);
   }
   return out;
}

bool loadFile(TvnLPBase<double>& lp, const std::string& path)
{
   return lp.loadFromFile(path.c_str());
}

bool nearOptimum(double value, double optimum)
{
   return std::fabs(value - optimum) <= 1e-6 * (1.0 + std::fabs(optimum));
}

// All 96 combinations on small files: OPTIMAL with the reference value, or
// INFEASIBLE with a Farkas proof.
TEST(StrategyCombinations, EveryCombinationEndsRightOnSmallFiles)
{
   const std::vector<std::string> feasible = {"afiro", "sc50b", "adlittle", "kb2"};
   const std::vector<std::string> infeasible = {"itest6", "box1", "galenet"};
   std::vector<Combination> all;
   for(int p = 0; p < 6; ++p)
      for(int r = 0; r < 4; ++r)
         for(auto a : {TvnSolver::ENTER, TvnSolver::LEAVE})
            for(auto rep : {TvnSolver::COLUMN, TvnSolver::ROW})
               all.push_back({p, r, a, rep});

   for(const std::string& name : feasible)
   {
      TvnLPBase<double> lp;
      ASSERT_TRUE(loadFile(lp, solvetest::netlibPath(name)));
      double optimum = 0.0;
      ASSERT_TRUE(solvetest::netlibOptimum(name, optimum));
      for(const Combination& c : all)
      {
         const Outcome out = solveWith(lp, c);
         EXPECT_EQ(out.status, TvnSolver::OPTIMAL)
            << name << " " << combinationName(c) << " " << out.error;
         if(out.status == TvnSolver::OPTIMAL)
         {
            EXPECT_TRUE(nearOptimum(out.objective, optimum))
               << name << " " << combinationName(c) << ": " << out.objective;
         }
      }
   }
   for(const std::string& name : infeasible)
   {
      TvnLPBase<double> lp;
      ASSERT_TRUE(loadFile(lp, TARVEN_SHARED_DIR "/infeasible/" + name + ".mps.gz"));
      for(const Combination& c : all)
      {
         const Outcome out = solveWith(lp, c);
         EXPECT_EQ(out.status, TvnSolver::INFEASIBLE)
            << name << " " << combinationName(c) << " " << out.error;
         if(out.status == TvnSolver::INFEASIBLE)
         {
            EXPECT_TRUE(out.farkasProves) << name << " " << combinationName(c);
         }
      }
   }
}

struct FaultCase
{
   const char* file;   ///< under the shared folder
   bool feasible;
   Combination combination;
};

// Combinations that once ended with a wrong status: pang (infeasible) was
// declared OPTIMAL from drifted values with the textbook ratio test, greenbea
// (feasible) INFEASIBLE from a Farkas vector that proves nothing. Neither
// may come back; a stop without a claim (an abort or the singular-basis
// exception, which the caller retries) is allowed.
TEST(StrategyCombinations, OnceWrongStatusesHold)
{
   const std::vector<FaultCase> cases = {
      {"/infeasible/pang.mps.gz", false, {1, 0, TvnSolver::ENTER, TvnSolver::COLUMN}},
      {"/infeasible/pang.mps.gz", false, {2, 0, TvnSolver::ENTER, TvnSolver::COLUMN}},
      {"/netlib/greenbea.mps.gz", true, {2, 0, TvnSolver::LEAVE, TvnSolver::ROW}},
   };
   for(const FaultCase& f : cases)
   {
      TvnLPBase<double> lp;
      ASSERT_TRUE(loadFile(lp, std::string(TARVEN_SHARED_DIR) + f.file));
      const Outcome out = solveWith(lp, f.combination);
      const std::string where = std::string(f.file) + " " + combinationName(f.combination);
      if(f.feasible)
      {
         EXPECT_NE(out.status, TvnSolver::INFEASIBLE) << where;
         EXPECT_NE(out.status, TvnSolver::UNBOUNDED) << where;
         if(out.status == TvnSolver::OPTIMAL)
         {
            double optimum = 0.0;
            ASSERT_TRUE(solvetest::netlibOptimum("greenbea", optimum));
            EXPECT_TRUE(nearOptimum(out.objective, optimum)) << where << ": " << out.objective;
         }
      }
      else
      {
         EXPECT_NE(out.status, TvnSolver::OPTIMAL) << where;
         EXPECT_NE(out.status, TvnSolver::UNBOUNDED) << where;
         if(out.status == TvnSolver::INFEASIBLE)
         {
            EXPECT_TRUE(out.farkasProves) << where;
         }
      }
   }
}

/// The representation the automatic choice takes: ROW for more rows than
/// columns.
TvnSolver::Representation automaticRepresentation(const TvnLPBase<double>& lp)
{
   return lp.rowCount() > lp.columnCount() ? TvnSolver::ROW : TvnSolver::COLUMN;
}

struct RecoveryCase
{
   const char* file; ///< under the shared folder
   const char* netlibName; ///< null for an infeasible file
   int pricer;
   int tester;
   TvnSolver::AlgorithmType algorithm;
};

// The textbook ratio test takes tiny pivots (and Harris on pilotnov); the
// basis turned singular, and the recovery (the phase's first basis
// reloaded, a tighter tolerance) walked into the same singular basis again,
// so the exception left the solve. The retry now refuses pivots that are
// small against their column: these runs end with the right status. (On
// pilotnov the optimum's rows are met only to 3.5e-5 absolute, which the
// optimality check must measure against the size of the row's terms.)
TEST(StrategyCombinations, SingularBasisRecoveryReachesTheResult)
{
   const std::vector<RecoveryCase> cases = {
      {"/infeasible/qual.mps.gz", nullptr, 0, 0, TvnSolver::LEAVE},
      {"/infeasible/bgetam.mps.gz", nullptr, 0, 0, TvnSolver::ENTER},
      {"/infeasible/refinery.mps.gz", nullptr, 3, 0, TvnSolver::ENTER},
      {"/infeasible/vol1.mps.gz", nullptr, 3, 0, TvnSolver::LEAVE},
      {"/netlib/pilotnov.mps.gz", "pilotnov", 0, 0, TvnSolver::LEAVE},
      {"/netlib/pilotnov.mps.gz", "pilotnov", 0, 1, TvnSolver::ENTER},
      {"/netlib/maros.mps.gz", "maros", 1, 0, TvnSolver::LEAVE},
   };
   for(const RecoveryCase& r : cases)
   {
      TvnLPBase<double> lp;
      ASSERT_TRUE(loadFile(lp, std::string(TARVEN_SHARED_DIR) + r.file));
      const Combination c{r.pricer, r.tester, r.algorithm, automaticRepresentation(lp)};
      const Outcome out = solveWith(lp, c);
      const std::string where = std::string(r.file) + " " + combinationName(c);
      if(r.netlibName == nullptr)
      {
         EXPECT_EQ(out.status, TvnSolver::INFEASIBLE) << where << " " << out.error;
         EXPECT_TRUE(out.farkasProves) << where;
      }
      else
      {
         double optimum = 0.0;
         ASSERT_TRUE(solvetest::netlibOptimum(r.netlibName, optimum));
         EXPECT_EQ(out.status, TvnSolver::OPTIMAL) << where << " " << out.error;
         EXPECT_TRUE(nearOptimum(out.objective, optimum)) << where << ": " << out.objective;
      }
   }
}

// fit2d in ROW with the Harris ratio test: a candidate that the tester
// refused as unstable was refused again on its retry, got its test value
// back, was picked at once and refused again, until the cycling abort after
// 204 iterations. It now rests until the tests are rebuilt, and the run
// reaches the optimum.
TEST(StrategyCombinations, UnstableCandidateRefusedOnItsRetryRests)
{
   TvnLPBase<double> lp;
   ASSERT_TRUE(loadFile(lp, solvetest::netlibPath("fit2d")));
   double optimum = 0.0;
   ASSERT_TRUE(solvetest::netlibOptimum("fit2d", optimum));
   const Combination c{3, 1, TvnSolver::ENTER, TvnSolver::ROW};
   const Outcome out = solveWith(lp, c);
   ASSERT_EQ(out.status, TvnSolver::OPTIMAL) << combinationName(c) << " " << out.error;
   EXPECT_TRUE(nearOptimum(out.objective, optimum)) << out.objective;
}

} // namespace
} // namespace tarven
