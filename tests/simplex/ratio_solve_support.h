#ifndef TARVEN_TESTS_SIMPLEX_RATIO_SOLVE_SUPPORT_H
#define TARVEN_TESTS_SIMPLEX_RATIO_SOLVE_SUPPORT_H

// Whole solves with a given ratio tester: a rig that owns the LU solver, a
// pricer and the tester; small LPs with boxed columns and ranged rows, where
// long steps and bound shifts matter; and the small real LPs with their
// reference objective values.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "tests/simplex/solve_test_support.h"

namespace tarven
{
namespace ratiosolve
{

/// Owns everything a solve needs; the solver borrows the strategies and is
/// declared last, so that it goes first.
struct TesterRig
{
   SLUFactor lu;
   std::unique_ptr<TvnPricer> pricer;
   std::unique_ptr<TvnRatioTester> tester;
   TvnSolver solver;

   TesterRig(TvnSolver::AlgorithmType algorithm, TvnSolver::Representation rep, bool devex,
             TvnRatioTester* ownedTester)
      : tester(ownedTester), solver(algorithm, rep, 1)
   {
      if(devex)
         pricer.reset(new TvnDevexPR());
      else
         pricer.reset(new TvnDantzigPR());
      solver.loadLinearSolver(&lu, false);
      solver.loadPricer(pricer.get(), false);
      solver.loadRatioTester(tester.get(), false);
   }
};

/// One form of the solver.
struct Form
{
   TvnSolver::AlgorithmType algorithm;
   TvnSolver::Representation representation;
   bool devex;
};

inline std::string formName(const Form& f)
{
   std::string name = f.algorithm == TvnSolver::ENTER ? "ENTER" : "LEAVE";
   name += f.representation == TvnSolver::COLUMN ? "_COLUMN" : "_ROW";
   name += f.devex ? "_Devex" : "_Dantzig";
   return name;
}

inline std::vector<Form> allForms()
{
   std::vector<Form> forms;
   for(auto a : {TvnSolver::ENTER, TvnSolver::LEAVE})
      for(auto r : {TvnSolver::COLUMN, TvnSolver::ROW})
         for(bool devex : {false, true})
            forms.push_back({a, r, devex});
   return forms;
}

constexpr double inf = infinity;

/// Small LPs with known optima (or statuses); boxed columns and ranged rows
/// give the long-step test breakpoints to pass.
inline const std::vector<solvetest::LpCase>& smallCases()
{
   static const std::vector<solvetest::LpCase> cases = {
      // max 3x + 5y: x <= 4, 2y <= 12, 3x + 2y <= 18 -> (2, 6)
      {"textbook_max", SENSE_MAXIMIZE, {{0, inf, 3}, {0, inf, 5}},
       {{-inf, {{0, 1}}, 4}, {-inf, {{1, 2}}, 12}, {-inf, {{0, 3}, {1, 2}}, 18}},
       TvnSolver::OPTIMAL, 36},
      // min 2x + 3y: x + y >= 4, x + 3y >= 6 -> (3, 1)
      {"covering_min", SENSE_MINIMIZE, {{0, inf, 2}, {0, inf, 3}},
       {{4, {{0, 1}, {1, 1}}, inf}, {6, {{0, 1}, {1, 3}}, inf}}, TvnSolver::OPTIMAL, 9},
      // Beale's cycling example: -5/4
      {"beale_cycling", SENSE_MINIMIZE,
       {{0, inf, -0.75}, {0, inf, 20}, {0, inf, -0.5}, {0, inf, 6}},
       {{-inf, {{0, 0.25}, {1, -8}, {2, -1}, {3, 9}}, 0},
        {-inf, {{0, 0.5}, {1, -12}, {2, -0.5}, {3, 3}}, 0},
        {-inf, {{2, 1}}, 1}},
       TvnSolver::OPTIMAL, -1.25},
      // a knapsack relaxation over boxes: max sum v_j x_j, sum w_j x_j <= 10,
      // 0 <= x_j <= 1; by ratio v/w: x0 = x1 = x2 = x3 = 1 (w 6), x4 = 1 (w 8),
      // x5 = 2/3 -> 10 + 9 + 8 + 7 + 10 + 6 x 2/3 = 48
      {"knapsack_boxes", SENSE_MAXIMIZE,
       {{0, 1, 10}, {0, 1, 9}, {0, 1, 8}, {0, 1, 7}, {0, 1, 10}, {0, 1, 6}, {0, 1, 1}},
       {{-inf, {{0, 1}, {1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 3}, {6, 5}}, 10}},
       TvnSolver::OPTIMAL, 48},
      // boxes that all flip to their upper bounds, one binding row
      {"boxed_binding", SENSE_MAXIMIZE, {{0, 1, 2}, {0, 2, 3}, {0, 5, 1}},
       {{-inf, {{0, 1}, {1, 1}, {2, 1}}, 4}}, TvnSolver::OPTIMAL, 9},
      // covering with boxes: min sum c_j x_j, sum x_j >= 7, x_j in [0, 2]:
      // the four cheapest 1, 2, 3 (x 2 each) and 4 (x 1) -> 2 + 4 + 6 + 4 = 16
      {"covering_boxes", SENSE_MINIMIZE,
       {{0, 2, 1}, {0, 2, 2}, {0, 2, 3}, {0, 2, 4}, {0, 2, 5}, {0, 2, 6}},
       {{7, {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}, inf}}, TvnSolver::OPTIMAL, 16},
      // ranged rows over boxed and free columns:
      // min -x - 2y + z: 1 <= x + y <= 3, -1 <= y - z <= 1, x in [0, 2], y in [-1, 2], z free
      // -> y = 2, z = 1 (y - z <= 1), x = 1: -1 - 4 + 1 = -4
      {"ranged_free", SENSE_MINIMIZE, {{0, 2, -1}, {-1, 2, -2}, {-inf, inf, 1}},
       {{1, {{0, 1}, {1, 1}}, 3}, {-1, {{1, 1}, {2, -1}}, 1}}, TvnSolver::OPTIMAL, -4},
      // negative boxes and a fixed column
      {"negative_boxes", SENSE_MAXIMIZE, {{-3, -1, -1}, {-5, 2, -1}, {1, 1, 3}},
       {{-4, {{0, 1}, {1, 1}}, inf}, {-inf, {{0, 1}, {1, -1}, {2, 1}}, 4}}, TvnSolver::OPTIMAL,
       7},
      // a small transportation problem with equality demands
      {"transport", SENSE_MINIMIZE,
       {{0, inf, 4}, {0, inf, 6}, {0, inf, 9}, {0, inf, 5}, {0, inf, 3}, {0, inf, 8}},
       {{-inf, {{0, 1}, {1, 1}, {2, 1}}, 30},
        {-inf, {{3, 1}, {4, 1}, {5, 1}}, 40},
        {20, {{0, 1}, {3, 1}}, 20},
        {25, {{1, 1}, {4, 1}}, 25},
        {15, {{2, 1}, {5, 1}}, 15}},
       TvnSolver::OPTIMAL, 275},
      // unbounded: max x + y, x - y <= 1
      {"unbounded", SENSE_MAXIMIZE, {{0, inf, 1}, {0, inf, 1}},
       {{-inf, {{0, 1}, {1, -1}}, 1}}, TvnSolver::UNBOUNDED, 0},
      // infeasible by the boxes: x + y >= 5 with x, y in [0, 2]
      {"infeasible_boxes", SENSE_MINIMIZE, {{0, 2, 1}, {0, 2, 1}},
       {{5, {{0, 1}, {1, 1}}, inf}}, TvnSolver::INFEASIBLE, 0},
   };
   return cases;
}

/// Solves `lp` with the rig and checks the status and, for an optimum, the
/// optimality conditions of the fetched vectors and the known objective.
inline void expectSolvedAsExpected(TesterRig& rig, const TvnLPBase<double>& lp,
                                   const solvetest::LpCase& c, const std::string& what)
{
   rig.solver.loadProblem(lp);
   solvetest::SolveResult r;
   try
   {
      r = solvetest::solveAndFetch(rig.solver);
   }
   catch(const TvnException& failure)
   {
      FAIL() << what << ": " << failure.message();
   }
   ASSERT_EQ(r.status, c.expected) << what;
   const double tol = 1e-7;
   if(c.expected == TvnSolver::OPTIMAL)
      EXPECT_TRUE(solvetest::satisfiesOptimality(lp, r, tol, &c.optimum)) << what;
   else if(c.expected == TvnSolver::UNBOUNDED)
      EXPECT_TRUE(solvetest::provesUnbounded(lp, r.ray, tol)) << what;
   else
      EXPECT_TRUE(solvetest::provesInfeasible(lp, r.farkas, tol)) << what;
}

/// The reference objective of a real LP from optimal-values.tsv; NaN when
/// it is not listed.
inline double referenceOptimum(const std::string& name)
{
   double optimum = 0.0;
   return solvetest::netlibOptimum(name, optimum) ? optimum : std::nan("");
}

/// Loads the real LP `name`, solves it with the rig and checks OPTIMAL and
/// the objective against the reference value, relative 1e-6.
inline void expectRealLpOptimal(TesterRig& rig, const std::string& name, const std::string& what)
{
   const double optimum = referenceOptimum(name);
   ASSERT_FALSE(std::isnan(optimum)) << name << " has no reference value";
   const std::string path = solvetest::netlibPath(name);
   TvnLPBase<double> lp;
   ASSERT_TRUE(lp.loadFromFile(path.c_str())) << path;
   rig.solver.loadProblem(lp);
   solvetest::SolveResult r;
   try
   {
      r = solvetest::solveAndFetch(rig.solver);
   }
   catch(const TvnException& failure)
   {
      FAIL() << what << ": " << failure.message();
   }
   ASSERT_EQ(r.status, TvnSolver::OPTIMAL) << what << " after " << r.iterations << " iterations";
   const double objective = r.objective + lp.objectiveOffset();
   const double relative = std::fabs(objective - optimum) / std::fmax(1.0, std::fabs(optimum));
   EXPECT_LE(relative, 1e-6) << what << ": " << objective << " against " << optimum;
}

/// Every small case solved in a rig of `form` with a fresh tester from
/// makeTester() (owned by the rig), checked as expectSolvedAsExpected does.
template <class MakeTester>
void expectSmallCasesSolved(const Form& form, MakeTester makeTester)
{
   for(const solvetest::LpCase& c : smallCases())
   {
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, c);
      TesterRig rig(form.algorithm, form.representation, form.devex, makeTester());
      expectSolvedAsExpected(rig, lp, c, c.name);
   }
}

/// The small real LPs solved in a rig of `form` with a fresh tester from
/// makeTester(), each to its reference objective.
template <class MakeTester>
void expectSmallRealLpsOptimal(const Form& form, MakeTester makeTester)
{
   for(const char* name : {"afiro", "sc50a", "sc50b", "adlittle", "blend", "share2b", "kb2"})
   {
      TesterRig rig(form.algorithm, form.representation, form.devex, makeTester());
      expectRealLpOptimal(rig, name, name);
   }
}

} // namespace ratiosolve
} // namespace tarven

#endif
