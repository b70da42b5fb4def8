// Final statuses that their certificates back, in every algorithm and
// representation and with several pricers and ratio testers: crossed
// bounds and crossed row sides end INFEASIBLE (with a Farkas proof only
// where the rows can express the cause), an infeasible LP that has an
// unbounded direction ends INFEASIBLE with a proof, a feasible unbounded LP
// UNBOUNDED with a feasible point and a ray; and a fixed-seed sweep of
// random small LPs on which all four pairs of algorithm and representation
// agree and every answer passes its certificate check.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "lu/slufactor.h"
#include "simplex/pricers/dantzig.h"
#include "simplex/pricers/devex.h"
#include "simplex/pricers/steep.h"
#include "simplex/ratiotesters/bound_flipping_rt.h"
#include "simplex/ratiotesters/fast_rt.h"
#include "tests/simplex/solve_test_support.h"

namespace tarven
{
namespace
{

using solvetest::LpCase;
using solvetest::SolveResult;

constexpr double inf = infinity;

enum class Pricer
{
   DANTZIG,
   DEVEX,
   STEEP
};

enum class Tester
{
   FAST,
   BOUND_FLIPPING
};

struct RunSetup
{
   TvnSolver::AlgorithmType algorithm;
   TvnSolver::Representation representation;
   Pricer pricer;
   Tester tester;
};

std::string setupName(const RunSetup& s)
{
   std::string name = s.algorithm == TvnSolver::ENTER ? "ENTER" : "LEAVE";
   name += s.representation == TvnSolver::COLUMN ? "_COLUMN" : "_ROW";
   name += s.pricer == Pricer::DANTZIG ? "_Dantzig" : s.pricer == Pricer::DEVEX ? "_Devex"
                                                                                 : "_Steep";
   name += s.tester == Tester::FAST ? "_Fast" : "_BoundFlipping";
   return name;
}

std::vector<RunSetup> setups()
{
   std::vector<RunSetup> all;
   for(auto algorithm : {TvnSolver::ENTER, TvnSolver::LEAVE})
      for(auto rep : {TvnSolver::COLUMN, TvnSolver::ROW})
         for(auto pricer : {Pricer::DANTZIG, Pricer::DEVEX, Pricer::STEEP})
            for(auto tester : {Tester::FAST, Tester::BOUND_FLIPPING})
               all.push_back({algorithm, rep, pricer, tester});
   return all;
}

/// The solver with its strategies; the solver is declared last so that it
/// goes first.
struct Rig
{
   SLUFactor lu;
   std::unique_ptr<TvnPricer> pricer;
   std::unique_ptr<TvnRatioTester> tester;
   TvnSolver solver;

   explicit Rig(const RunSetup& s)
      : pricer(s.pricer == Pricer::DANTZIG ? static_cast<TvnPricer*>(new TvnDantzigPR())
               : s.pricer == Pricer::DEVEX ? static_cast<TvnPricer*>(new TvnDevexPR())
                                           : static_cast<TvnPricer*>(new TvnSteepExPR())),
        tester(s.tester == Tester::FAST ? static_cast<TvnRatioTester*>(new TvnFastRT())
                                        : static_cast<TvnRatioTester*>(new TvnBoundFlippingRT())),
        solver(s.algorithm, s.representation, 1)
   {
      solver.loadLinearSolver(&lu, false);
      solver.loadPricer(pricer.get(), false);
      solver.loadRatioTester(tester.get(), false);
   }
};

double largestEntry(const DenseVectorView<double>& v)
{
   double largest = 0.0;
   for(int i = 0; i < v.dim(); ++i)
      largest = std::fmax(largest, std::fabs(v[i]));
   return largest;
}

/// The fetched primal point lies within the bounds and sides.
::testing::AssertionResult primalFeasible(const TvnLPBase<double>& lp, const SolveResult& r,
                                          double tol)
{
   std::ostringstream failure;
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const double v = r.x[j];
      if(v < lp.lowerBound(j) - tol * (1.0 + std::fabs(lp.lowerBound(j))))
         failure << " x" << j << "=" << v << " below " << lp.lowerBound(j) << ";";
      if(v > lp.upperBound(j) + tol * (1.0 + std::fabs(lp.upperBound(j))))
         failure << " x" << j << "=" << v << " above " << lp.upperBound(j) << ";";
   }
   const std::vector<double> a = solvetest::rowActivities(lp, r.x);
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      if(a[i] < lp.leftSide(i) - tol * (1.0 + std::fabs(lp.leftSide(i))))
         failure << " row " << i << "=" << a[i] << " below " << lp.leftSide(i) << ";";
      if(a[i] > lp.rightSide(i) + tol * (1.0 + std::fabs(lp.rightSide(i))))
         failure << " row " << i << "=" << a[i] << " above " << lp.rightSide(i) << ";";
   }
   if(failure.str().empty())
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << failure.str();
}

/// Some column's lower bound lies above its upper bound.
bool hasCrossedColumn(const TvnLPBase<double>& lp)
{
   for(int j = 0; j < lp.columnCount(); ++j)
      if(lp.lowerBound(j) > lp.upperBound(j))
         return true;
   return false;
}

/// Checks a result by its certificate. OPTIMAL: the optimality conditions
/// (and the known optimum when given). UNBOUNDED: a feasible point and a ray.
/// INFEASIBLE: a Farkas proof whenever the solver offers one, none where a
/// column's bounds cross (no statement about rows can say that), and the
/// zero vector when none is offered; `proofRequired` demands one.
::testing::AssertionResult certified(TvnSolver& solver, const TvnLPBase<double>& lp,
                                     const SolveResult& r, const double* optimum,
                                     bool proofRequired)
{
   const double tol = 1e-7;
   switch(r.status)
   {
   case TvnSolver::OPTIMAL:
      return solvetest::satisfiesOptimality(lp, r, tol, optimum);
   case TvnSolver::UNBOUNDED:
   {
      if(!solver.hasPrimalRay())
         return ::testing::AssertionFailure() << "UNBOUNDED without a ray";
      const ::testing::AssertionResult point = primalFeasible(lp, r, tol);
      if(!point)
         return ::testing::AssertionFailure() << "UNBOUNDED from an infeasible point:"
                                              << point.message();
      return solvetest::provesUnbounded(lp, r.ray, tol);
   }
   case TvnSolver::INFEASIBLE:
      if(!solver.hasDualFarkas())
      {
         if(proofRequired)
            return ::testing::AssertionFailure() << "INFEASIBLE without the Farkas proof";
         if(largestEntry(r.farkas) != 0.0)
            return ::testing::AssertionFailure() << "no proof offered, but a nonzero vector";
         return ::testing::AssertionSuccess();
      }
      if(hasCrossedColumn(lp))
         return ::testing::AssertionFailure()
                << "a Farkas vector offered for crossed column bounds";
      return solvetest::provesInfeasible(lp, r.farkas, tol);
   default:
      return ::testing::AssertionFailure() << "status " << r.status;
   }
}

// ---------------------------------------------------------------------------
// The table
// ---------------------------------------------------------------------------

struct SoundCase
{
   LpCase lp;
   bool proofRequired; ///< INFEASIBLE cases whose rows can express the cause
};

const std::vector<SoundCase>& soundCases()
{
   static const std::vector<SoundCase> cases = {
      // 5 <= x <= 3, min x, c1: x >= 0
      {{"crossed_column_min", SENSE_MINIMIZE, {{5, 3, 1}}, {{0, {{0, 1}}, inf}},
        TvnSolver::INFEASIBLE, 0},
       false},
      // the same, maximized: the other bound is the attractive one
      {{"crossed_column_max", SENSE_MAXIMIZE, {{5, 3, 1}}, {{0, {{0, 1}}, inf}},
        TvnSolver::INFEASIBLE, 0},
       false},
      // the default lower bound 0 with a negative upper bound: [0, -3]
      {{"crossed_default_lower", SENSE_MINIMIZE, {{0, -3, 1}, {0, inf, 1}},
        {{1, {{0, 1}, {1, 1}}, inf}}, TvnSolver::INFEASIBLE, 0},
       false},
      // one side finite: lower +inf, and upper -inf
      {{"crossed_infinite_lower", SENSE_MINIMIZE, {{inf, 3, 1}, {0, inf, 1}},
        {{-inf, {{0, 1}, {1, 1}}, 10}}, TvnSolver::INFEASIBLE, 0},
       false},
      {{"crossed_infinite_upper", SENSE_MAXIMIZE, {{5, -inf, 1}, {0, inf, 1}},
        {{-inf, {{0, 1}, {1, 1}}, 10}}, TvnSolver::INFEASIBLE, 0},
       false},
      // a crossed column that the optimum would make basic: min -x - y,
      // x + y <= 4, x in [3, 1] (every other column fine)
      {{"crossed_column_basic", SENSE_MINIMIZE, {{3, 1, -1}, {0, inf, -1}, {0, 2, 1}},
        {{-inf, {{0, 1}, {1, 1}}, 4}, {-inf, {{0, 2}, {2, 1}}, 8}}, TvnSolver::INFEASIBLE, 0},
       false},
      // crossed column next to an unbounded direction
      {{"crossed_column_unbounded", SENSE_MAXIMIZE, {{2, 1, 0}, {0, inf, 1}},
        {{-inf, {{0, 1}}, 5}}, TvnSolver::INFEASIBLE, 0},
       false},
      // a ranged row with crossed sides: 3 <= x + y <= 1
      {{"crossed_row", SENSE_MINIMIZE, {{0, inf, 1}, {0, inf, 1}},
        {{3, {{0, 1}, {1, 1}}, 1}}, TvnSolver::INFEASIBLE, 0},
       false},
      // crossed sides the row proves alone: 3 <= x + y <= 1 with x, y in [0, 1]
      {{"crossed_row_provable", SENSE_MAXIMIZE, {{0, 1, 1}, {0, 1, 1}},
        {{3, {{0, 1}, {1, 1}}, 1}}, TvnSolver::INFEASIBLE, 0},
       true},
      // an empty row 0 <= row <= -1 next to a column x >= 0 with cost -1
      {{"empty_crossed_row", SENSE_MINIMIZE, {{0, inf, -1}}, {{0, {}, -1}, {-inf, {{0, 1}}, inf}},
        TvnSolver::INFEASIBLE, 0},
       true},
      // an empty row 1 <= row <= 2 next to an unbounded column
      {{"empty_infeasible_row", SENSE_MINIMIZE, {{0, inf, -1}},
        {{1, {}, 2}, {-inf, {{0, 1}}, inf}}, TvnSolver::INFEASIBLE, 0},
       true},
      // r0: y >= 1 with y fixed at 0, x free, min x, r1: x <= 0, r2: x + y <= 5
      {{"infeasible_with_ray", SENSE_MINIMIZE, {{-inf, inf, 1}, {0, 0, 0}},
        {{1, {{1, 1}}, inf}, {-inf, {{0, 1}}, 0}, {-inf, {{0, 1}, {1, 1}}, 5}},
        TvnSolver::INFEASIBLE, 0},
       true},
      // infeasible rows with a ray: x + y <= 1, x + y >= 3, max z free of rows
      {{"infeasible_rows_with_ray", SENSE_MAXIMIZE, {{0, inf, 1}, {0, inf, 1}, {0, inf, 1}},
        {{-inf, {{0, 1}, {1, 1}}, 1}, {3, {{0, 1}, {1, 1}}, inf}, {-4, {{2, 1}, {0, -1}}, inf}},
        TvnSolver::INFEASIBLE, 0},
       true},
      // infeasible without a ray: x + y <= 1, x + y >= 3, x, y boxed
      {{"infeasible_boxed", SENSE_MINIMIZE, {{0, 4, 1}, {0, 4, -1}},
        {{-inf, {{0, 1}, {1, 1}}, 1}, {3, {{0, 1}, {1, 1}}, inf}}, TvnSolver::INFEASIBLE, 0},
       true},
      // infeasible equality against fixed columns: x + y = 3, x = 1, y = 1
      {{"infeasible_fixed", SENSE_MINIMIZE, {{1, 1, 1}, {1, 1, 2}}, {{3, {{0, 1}, {1, 1}}, 3}},
        TvnSolver::INFEASIBLE, 0},
       true},
      // feasible and unbounded: max x + y, x - y <= 1
      {{"unbounded", SENSE_MAXIMIZE, {{0, inf, 1}, {0, inf, 1}}, {{-inf, {{0, 1}, {1, -1}}, 1}},
        TvnSolver::UNBOUNDED, 0},
       false},
      // unbounded along a column against its copy scaled by 1/32: the ray
      // (1, -32) gains 4e-6 per unit of x, beyond the optimality tolerance,
      // but only 1.25e-7 once scaled to a largest entry of 1. min x + c y
      // with c = (1 + 4e-6) / 32, x >= 0, y free, x + y / 32 >= 1
      {{"unbounded_scaled_copy", SENSE_MINIMIZE, {{0, inf, 1}, {-inf, inf, (1 + 4e-6) / 32}},
        {{1, {{0, 1}, {1, 1.0 / 32}}, inf}}, TvnSolver::UNBOUNDED, 0},
       false},
      // feasible, unbounded along a free column, a fixed column and a
      // starting point that violates a row: min x - y, x + y >= 1, z = 2
      {{"unbounded_free_fixed", SENSE_MINIMIZE, {{0, 4, 1}, {-inf, inf, -1}, {2, 2, 1}},
        {{1, {{0, 1}, {1, 1}}, inf}, {3, {{0, 1}, {2, 1}}, inf}}, TvnSolver::UNBOUNDED, 0},
       false},
      // free and fixed columns, optimal: min x + y, x free, y = 1, x + y >= 3
      {{"free_fixed_optimal", SENSE_MINIMIZE, {{-inf, inf, 1}, {1, 1, 1}},
        {{3, {{0, 1}, {1, 1}}, inf}}, TvnSolver::OPTIMAL, 3},
       false},
      // bounds equal within the tolerance are not crossed: x in [1, 1 - 1e-9]
      {{"nearly_crossed_optimal", SENSE_MINIMIZE, {{1, 1 - 1e-9, 1}, {0, inf, 1}},
        {{2, {{0, 1}, {1, 1}}, inf}}, TvnSolver::OPTIMAL, 2},
       false},
   };
   return cases;
}

struct Param
{
   RunSetup setup;
   const SoundCase* lpCase;
};

std::vector<Param> params()
{
   std::vector<Param> all;
   for(const SoundCase& c : soundCases())
      for(const RunSetup& s : setups())
         all.push_back({s, &c});
   return all;
}

class SoundStatus : public ::testing::TestWithParam<Param>
{
};

TEST_P(SoundStatus, StatusBackedByItsCertificate)
{
   const Param& p = GetParam();
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, p.lpCase->lp);
   Rig rig(p.setup);
   rig.solver.loadProblem(lp);
   const SolveResult r = solvetest::solveAndFetch(rig.solver);
   ASSERT_EQ(r.status, p.lpCase->lp.expected) << "status " << r.status;
   EXPECT_TRUE(certified(rig.solver, lp, r, &p.lpCase->lp.optimum, p.lpCase->proofRequired));
}

INSTANTIATE_TEST_SUITE_P(SmallLps, SoundStatus, ::testing::ValuesIn(params()),
                         [](const ::testing::TestParamInfo<Param>& info) {
                            return std::string(info.param.lpCase->lp.name) + "_"
                                   + setupName(info.param.setup);
                         });

// A crossed bound given through a file: MPS "UP" with a negative value keeps
// the default lower bound 0, and the LP format's bounds section; both
// INFEASIBLE in every pair, without a proof.
TEST(SoundStatusFiles, CrossedBoundsReadFromFilesEndInfeasible)
{
   const char* const mps = "NAME crossed\n"
                           "ROWS\n"
                           " N obj\n"
                           " G c1\n"
                           "COLUMNS\n"
                           "    x obj 1 c1 1\n"
                           "RHS\n"
                           "    rhs c1 -10\n"
                           "BOUNDS\n"
                           " UP BND x -3\n"
                           "ENDATA\n";
   const char* const lpText =
      "Minimize\n obj: x + y\nSubject To\n r: x + y >= 1\nBounds\n 5 <= x <= 3\nEnd\n";
   for(const char* text : {mps, lpText})
      for(const RunSetup& s : setups())
      {
         if(s.pricer != Pricer::DEVEX || s.tester != Tester::FAST)
            continue;
         TvnLPBase<double> lp;
         std::istringstream in(text);
         ASSERT_TRUE(lp.parseAnyFormat(in));
         if(text == mps)
         {
            ASSERT_EQ(lp.lowerBound(0), 0.0);
            ASSERT_EQ(lp.upperBound(0), -3.0);
         }
         Rig rig(s);
         rig.solver.loadProblem(lp);
         const SolveResult r = solvetest::solveAndFetch(rig.solver);
         ASSERT_EQ(r.status, TvnSolver::INFEASIBLE) << setupName(s);
         EXPECT_FALSE(rig.solver.hasDualFarkas()) << setupName(s);
         EXPECT_TRUE(certified(rig.solver, lp, r, nullptr, false)) << setupName(s);
      }
}

// Sides crossed through the API after an optimal solve: INFEASIBLE from the
// warm basis; then bounds mended after a crossed-bound solve: the earlier
// claim's vectors are gone and the LP solves to its optimum.
TEST(SoundStatusFiles, CrossedSidesThroughTheApiEndInfeasible)
{
   for(const RunSetup& s : setups())
   {
      if(s.pricer != Pricer::STEEP || s.tester != Tester::BOUND_FLIPPING)
         continue;
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, soundCases()[soundCases().size() - 2].lp); // free_fixed_optimal
      Rig rig(s);
      rig.solver.loadProblem(lp);
      ASSERT_EQ(rig.solver.solve(), TvnSolver::OPTIMAL) << setupName(s);
      rig.solver.setSides(0, 3.0, 1.0);
      lp.setSides(0, 3.0, 1.0);
      const SolveResult r = solvetest::solveAndFetch(rig.solver);
      ASSERT_EQ(r.status, TvnSolver::INFEASIBLE) << setupName(s);
      EXPECT_TRUE(certified(rig.solver, lp, r, nullptr, false)) << setupName(s);
   }
}

TEST(SoundStatusFiles, MendedBoundsSolveAgain)
{
   for(const RunSetup& s : setups())
   {
      if(s.pricer != Pricer::DEVEX || s.tester != Tester::FAST)
         continue;
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, soundCases()[0].lp); // 5 <= x <= 3
      Rig rig(s);
      rig.solver.loadProblem(lp);
      ASSERT_EQ(rig.solver.solve(), TvnSolver::INFEASIBLE) << setupName(s);
      rig.solver.setUpper(0, 7.0);
      lp.setUpper(0, 7.0);
      const SolveResult r = solvetest::solveAndFetch(rig.solver);
      ASSERT_EQ(r.status, TvnSolver::OPTIMAL) << setupName(s);
      const double optimum = 5.0;
      EXPECT_TRUE(solvetest::satisfiesOptimality(lp, r, 1e-7, &optimum)) << setupName(s);
   }
}

// A coefficient below the ratio test's reach against a large bound: min x1,
// x0 + 1e-12 x1 >= 1.00001, x0 in [0, 1], x1 in [0, 1e8], feasible at
// x1 = 1e7. The row is no Farkas proof: its gap, 1e-5, counts without the
// 1e-12 of x1, whose bound 1e8 makes it 1e-4. The leaving algorithm
// claimed infeasibility from it and the check took the claim. The solver
// alone may give up on this LP (its one optimal basis has the pivot 1e-12,
// below the LU's tolerance; the driver's retries solve it), but it never
// calls it infeasible, and an optimum it finds is certified.
TEST(SoundStatusSmallEntries, ATinyCoefficientAgainstALargeBoundIsNoFarkasProof)
{
   const LpCase lpCase = {"small_entry_large_bound", SENSE_MINIMIZE, {{0, 1, 0}, {0, 1e8, 1}},
                          {{1.00001, {{0, 1}, {1, 1e-12}}, inf}}, TvnSolver::OPTIMAL, 1e7};
   for(const RunSetup& s : setups())
   {
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, lpCase);
      Rig rig(s);
      rig.solver.loadProblem(lp);
      SolveResult r;
      try
      {
         r = solvetest::solveAndFetch(rig.solver);
      }
      catch(const TvnException&)
      {
         continue; // a singular basis: no answer, and no wrong one
      }
      EXPECT_NE(r.status, TvnSolver::INFEASIBLE) << setupName(s);
      EXPECT_NE(r.status, TvnSolver::UNBOUNDED) << setupName(s);
      if(r.status == TvnSolver::OPTIMAL)
      {
         EXPECT_TRUE(certified(rig.solver, lp, r, &lpCase.optimum, false)) << setupName(s);
      }
   }
}

// ---------------------------------------------------------------------------
// Random small LPs
// ---------------------------------------------------------------------------

/// A small linear congruential generator, so that the LPs do not depend on
/// the standard library's engines.
struct Lcg
{
   std::uint64_t state;
   explicit Lcg(std::uint64_t seed) : state(seed) {}
   std::uint32_t next()
   {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<std::uint32_t>(state >> 33);
   }
   int below(int n)
   {
      return static_cast<int>(next() % static_cast<std::uint32_t>(n));
   }
   /// An integer in [lo, hi].
   int between(int lo, int hi)
   {
      return lo + below(hi - lo + 1);
   }
};

/// 0 to 10 rows, 1 to 10 columns, entries in -5..5 (about 40% dense), small
/// integer bounds and sides so that every result is decided well away from
/// the tolerances; about one column and one row in 40 crossed.
LpCase randomLp(Lcg& g, std::vector<std::vector<std::pair<int, double>>>& storage)
{
   LpCase c{"random", g.below(2) == 0 ? SENSE_MINIMIZE : SENSE_MAXIMIZE, {}, {},
            TvnSolver::UNKNOWN, 0};
   const int n = g.between(1, 10);
   const int m = g.between(0, 10);
   for(int j = 0; j < n; ++j)
   {
      const double a = g.between(-5, 5);
      const double b = a + g.between(0, 6);
      const double obj = g.between(-4, 4);
      switch(g.below(40) == 0 ? 11 : g.below(11))
      {
      case 0:
      case 1:
         c.columns.push_back({0, inf, obj});
         break;
      case 2:
         c.columns.push_back({-inf, inf, obj});
         break;
      case 3:
         c.columns.push_back({a, a, obj});
         break;
      case 4:
      case 5:
      case 6:
      case 7:
         c.columns.push_back({a, b, obj});
         break;
      case 8:
         c.columns.push_back({-inf, b, obj});
         break;
      case 9:
         c.columns.push_back({a, inf, obj});
         break;
      case 10:
         c.columns.push_back({0, b < 0 ? 0 : b, obj});
         break;
      default:
         // crossed: [0, negative] as a file's lone negative upper bound gives, or [b + 1, a]
         if(g.below(2) == 0)
            c.columns.push_back({0, a - 1 < 0 ? a - 1 : -1.0, obj});
         else
            c.columns.push_back({b + 1, a, obj});
         break;
      }
   }
   // A point within the (uncrossed) bounds; most rows hold it, so that
   // feasible LPs are common, the others get random sides.
   std::vector<double> point(n, 0.0);
   for(int j = 0; j < n; ++j)
   {
      const solvetest::ColumnData& col = c.columns[j];
      if(col.lower > col.upper)
         continue;
      point[j] = col.lower > -inf ? col.lower : col.upper < inf ? col.upper : 0.0;
      if(col.lower > -inf && col.upper < inf)
         point[j] += g.between(0, static_cast<int>(col.upper - col.lower));
   }
   storage.assign(m, {});
   for(int i = 0; i < m; ++i)
   {
      double activity = 0.0;
      if(g.below(8) != 0) // some rows stay empty
         for(int j = 0; j < n; ++j)
            if(g.below(5) < 2)
            {
               const int v = g.between(-5, 5);
               if(v != 0)
               {
                  storage[i].push_back({j, static_cast<double>(v)});
                  activity += v * point[j];
               }
            }
      double a = activity - g.between(0, 4);
      double b = activity + g.between(0, 4);
      if(g.below(5) == 0)
      {
         a = g.between(-8, 8);
         b = a + g.between(0, 8);
      }
      switch(g.below(40) == 0 ? 12 : g.below(12))
      {
      case 0:
      case 1:
      case 2:
         c.rows.push_back({-inf, storage[i], b});
         break;
      case 3:
      case 4:
      case 5:
         c.rows.push_back({a, storage[i], inf});
         break;
      case 6:
      case 7:
         c.rows.push_back({a, storage[i], a});
         break;
      case 8:
      case 9:
      case 11:
         c.rows.push_back({a, storage[i], b});
         break;
      case 10:
         c.rows.push_back({-inf, storage[i], inf});
         break;
      default:
         c.rows.push_back({b + 1, storage[i], a}); // crossed sides
         break;
      }
   }
   return c;
}

// A few hundred random small LPs with crossed bounds and sides among the
// others: all four pairs of algorithm and representation agree on the
// status and the optimum, and each answer passes its certificate check.
TEST(SoundStatusRandom, AllPairsAgreeAndEveryAnswerIsCertified)
{
   Lcg g(20261227);
   const Pricer pricers[] = {Pricer::DANTZIG, Pricer::DEVEX, Pricer::STEEP};
   const Tester testers[] = {Tester::FAST, Tester::BOUND_FLIPPING};
   int statusCount[4] = {0, 0, 0, 0};
   for(int k = 0; k < 400; ++k)
   {
      std::vector<std::vector<std::pair<int, double>>> storage;
      const LpCase c = randomLp(g, storage);
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, c);
      // The strategies rotate over the LPs; every pair sees each of them.
      const Pricer pricer = pricers[k % 3];
      const Tester tester = testers[(k / 3) % 2];

      TvnSolver::SolverStatus first = TvnSolver::UNKNOWN;
      double firstValue = 0.0;
      bool haveFirst = false;
      for(auto algorithm : {TvnSolver::ENTER, TvnSolver::LEAVE})
         for(auto rep : {TvnSolver::COLUMN, TvnSolver::ROW})
         {
            const RunSetup s{algorithm, rep, pricer, tester};
            Rig rig(s);
            rig.solver.loadProblem(lp);
            SolveResult r;
            try
            {
               r = solvetest::solveAndFetch(rig.solver);
            }
            catch(const TvnException& e)
            {
               ADD_FAILURE() << "LP " << k << " " << setupName(s) << ": " << e.message();
               continue;
            }
            const bool proofRequired = false;
            EXPECT_TRUE(certified(rig.solver, lp, r, nullptr, proofRequired))
               << "LP " << k << " " << setupName(s) << " status " << r.status;
            if(!haveFirst)
            {
               first = r.status;
               firstValue = r.objective;
               haveFirst = true;
               if(r.status >= 0 && r.status <= 3)
                  ++statusCount[r.status];
               continue;
            }
            EXPECT_EQ(r.status, first) << "LP " << k << " " << setupName(s);
            if(r.status == TvnSolver::OPTIMAL && first == TvnSolver::OPTIMAL)
            {
               EXPECT_NEAR(r.objective, firstValue,
                           1e-9 * (1.0 + std::fmax(std::fabs(r.objective), std::fabs(firstValue))))
                  << "LP " << k << " " << setupName(s);
            }
         }
   }
   // The sweep covers every final status (the generator is fixed, so this
   // only guards against a generator that stopped producing one of them).
   EXPECT_GT(statusCount[TvnSolver::OPTIMAL], 40) << "optimal " << statusCount[1];
   EXPECT_GT(statusCount[TvnSolver::UNBOUNDED], 20) << "unbounded " << statusCount[2];
   EXPECT_GT(statusCount[TvnSolver::INFEASIBLE], 40) << "infeasible " << statusCount[3];
}

} // namespace
} // namespace tarven
