// The geometric scaler: its factors, the rounds and their stop rules, the
// decision to leave the LP unscaled, and its messages.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "scaling/geomet_sc.h"
#include "tests/scaling/scaling_test_support.h"
#include "tests/simplex/solve_test_support.h"
#include "tests/support/captured_messages.h"

namespace tarven
{
namespace
{

using solvetest::buildLp;

const double inf = infinity;

/// A badly scaled 2x2 LP: rows (1e3, 1e-3) and (1, 1e4).
void badlyScaledLp(TvnLPBase<double>& lp)
{
   buildLp(lp, {"bad", SENSE_MINIMIZE, {{0, 100, 1}, {-5, 5, -1}},
                {{-inf, {{0, 1e3}, {1, 1e-3}}, 10.0}, {-1.0, {{0, 1.0}, {1, 1e4}}, 1.0}},
                TvnSolver::OPTIMAL, 0.0});
}

class GeometTest : public testsupport::CapturedMessagesTest
{
};

TEST_F(GeometTest, SettingsAndName)
{
   TvnGeometSC s(8, 0.85, 1000);
   EXPECT_STREQ(s.strategyName(), "Geometric");
   EXPECT_EQ(s.roundLimit, 8);
   EXPECT_EQ(s.requiredImprovement, 0.85);
   EXPECT_EQ(s.acceptableRatio, 1000);
   EXPECT_FALSE(s.columnsFirst);
   EXPECT_TRUE(s.bothSides);
}

TEST_F(GeometTest, FactorIsTheReciprocalGeometricMeanOfTheExtremes)
{
   // A column with entries 4 and 1/4 (rows unscaled): 4 * 1/4 = 1, factor 1.
   TvnLPBase<double> lp;
   buildLp(lp, {"g", SENSE_MINIMIZE, {{0, 1, 0}, {0, 1, 0}},
                {{-inf, {{0, 4.0}, {1, 2.0}}, 1.0}, {-inf, {{0, 0.25}, {1, 8.0}}, 1.0}},
                TvnSolver::OPTIMAL, 0.0});
   TvnGeometSC s(1, 0.85, 1000);
   s.resetFactors(lp);
   EXPECT_EQ(s.deriveSideFactors(lp.columnSet(), s.rowFactors, s.columnFactors), 16.0);
   EXPECT_EQ(s.columnFactors[0], 1.0);
   EXPECT_EQ(s.columnFactors[1], 0.25);
   EXPECT_EQ(s.factorDivisor(2.0, 8.0), 4.0);
}

TEST_F(GeometTest, SmallSpreadIsLeftUnscaled)
{
   // Every entry between 1 and 500: the first spread 500 is below 1000.
   setGlobalVerbosity(4);
   TvnLPBase<double> original;
   buildLp(original, {"s", SENSE_MINIMIZE, {{0, 3, 1}, {0, 3, 1}},
                      {{-inf, {{0, 1.0}, {1, 500.0}}, 1.0}, {-inf, {{0, 500.0}, {1, 1.0}}, 1.0}},
                      TvnSolver::OPTIMAL, 0.0});
   TvnLPBase<double> lp(original);
   TvnGeometSC s(8, 0.85, 1000);
   s.scaleProblem(lp);
   EXPECT_TRUE(scaletest::identicalLps(original, lp));
   for(int j = 0; j < 2; ++j)
      EXPECT_EQ(s.columnFactors[j], 1.0);
   for(int i = 0; i < 2; ++i)
      EXPECT_EQ(s.rowFactors[i], 1.0);
   EXPECT_EQ(out.str(), "Geometric scaling LP\n"
                        "LP scaling statistics: min= 1 max= 500 col-ratio= 500 row-ratio= 500\n"
                        "No scaling done.\n");
}

TEST_F(GeometTest, NoRoundsMeansNoScaling)
{
   setGlobalVerbosity(0);
   TvnLPBase<double> original;
   badlyScaledLp(original);
   TvnLPBase<double> lp(original);
   TvnGeometSC s(0, 0.85, 1000);
   s.scaleProblem(lp);
   EXPECT_TRUE(scaletest::identicalLps(original, lp));
   EXPECT_EQ(s.rowFactors[0], 1.0);
}

TEST_F(GeometTest, BadlyScaledLpIsScaledAndItsSpreadShrinks)
{
   setGlobalVerbosity(5);
   // a_ij = u_i v_j w_ij with u = (1e4, 1, 1e-3), v = (1, 1e3, 1e-2) and
   // w_ij between 1 and 3: spreads up to 3e5 that scaling can take down to
   // the spread of w times the rounding to powers of two.
   const double u[3] = {1e4, 1.0, 1e-3}, v[3] = {1.0, 1e3, 1e-2};
   const double w[3][3] = {{1, 2, 1}, {3, 1, 2}, {1, 1, 3}};
   solvetest::LpCase lpCase{"uvw", SENSE_MINIMIZE, {{0, 1, 1}, {0, 1, 1}, {0, 1, 1}}, {},
                            TvnSolver::OPTIMAL, 0.0};
   for(int i = 0; i < 3; ++i)
   {
      solvetest::RowData row{-inf, {}, 1.0};
      for(int j = 0; j < 3; ++j)
         row.entries.push_back({j, u[i] * v[j] * w[i][j]});
      lpCase.rows.push_back(row);
   }
   TvnLPBase<double> original;
   buildLp(original, lpCase);
   TvnLPBase<double> lp(original);
   TvnGeometSC s(8, 0.85, 1000);
   s.scaleProblem(lp);
   EXPECT_TRUE(scaletest::scaledConsistently(original, lp, s));
   EXPECT_GT(s.worstRowRatio(original), 1e5);
   EXPECT_GT(s.worstColumnRatio(original), 1e5);
   EXPECT_LE(s.worstRowRatio(lp), 3.0 * 16);
   EXPECT_LE(s.worstColumnRatio(lp), 3.0 * 16);

   // The messages in their order, the round lines at level 5.
   const std::string text = out.str();
   std::vector<std::string> lines;
   std::istringstream in(text);
   for(std::string line; std::getline(in, line);)
      lines.push_back(line);
   ASSERT_GE(lines.size(), 6u);
   EXPECT_EQ(lines[0], "Geometric scaling LP");
   EXPECT_EQ(lines[1], "LP scaling statistics: min= 3e-05 max= 2e+07 col-ratio= 2e+07 "
                       "row-ratio= 200000");
   EXPECT_EQ(lines[2].rfind("Geometric scaling round 0 col-ratio= ", 0), 0u) << lines[2];
   const size_t n = lines.size();
   EXPECT_EQ(lines[n - 3].rfind("Row scaling min= ", 0), 0u) << lines[n - 3];
   EXPECT_EQ(lines[n - 2].rfind("IGEOSC06 Col scaling min= ", 0), 0u) << lines[n - 2];
   EXPECT_EQ(lines[n - 1].rfind("LP scaling statistics: min= ", 0), 0u) << lines[n - 1];
   for(size_t k = 2; k < n - 3; ++k)
      EXPECT_EQ(lines[k].rfind("Geometric scaling round " + std::to_string(k - 2) + " col-ratio= ", 0),
                0u)
         << lines[k];
}

/// The geometric scaler with scripted spreads: every pass still computes
/// its real factors but reports the next value of the script, so that the
/// round logic can be driven through its cases.
class ScriptedGeometSC : public TvnGeometSC
{
public:
   std::vector<double> script;
   size_t calls = 0;
   std::vector<const SVSetBase<double>*> sides;

   ScriptedGeometSC(int rounds, std::vector<double> spreads)
      : TvnGeometSC(rounds, 0.85, 1000), script(std::move(spreads))
   {
   }
   double deriveSideFactors(const SVSetBase<double>& vectors, const GrowArray<double>& other,
                            GrowArray<double>& factors) override
   {
      TvnGeometSC::deriveSideFactors(vectors, other, factors);
      sides.push_back(&vectors);
      return script.at(calls++);
   }
};

struct RoundCase
{
   const char* name;
   int rounds;
   std::vector<double> spreads; ///< first, second of round 0, then of round 1, ...
   size_t passes;               ///< expected passes (two per round)
   bool applied;
};

class GeometRounds : public ::testing::TestWithParam<RoundCase>
{
};

TEST_P(GeometRounds, RoundsStopAndApplyAsTheSpreadsSay)
{
   const RoundCase& c = GetParam();
   const int savedVerbosity = verbosity;
   setGlobalVerbosity(0);
   TvnLPBase<double> original;
   badlyScaledLp(original); // column ratio 1e7 > row ratio 1e6: rows first
   TvnLPBase<double> lp(original);
   ScriptedGeometSC s(c.rounds, c.spreads);
   s.scaleProblem(lp);
   setGlobalVerbosity(savedVerbosity);

   EXPECT_EQ(s.calls, c.passes);
   for(size_t k = 0; k < s.sides.size(); ++k)
      EXPECT_EQ(s.sides[k], k % 2 == 0 ? static_cast<const SVSetBase<double>*>(&lp.rowSet())
                                       : static_cast<const SVSetBase<double>*>(&lp.columnSet()))
         << k;
   if(c.applied)
   {
      EXPECT_FALSE(scaletest::identicalLps(original, lp));
      EXPECT_TRUE(scaletest::scaledConsistently(original, lp, s));
   }
   else
   {
      EXPECT_TRUE(scaletest::identicalLps(original, lp));
      for(int j = 0; j < s.columnFactors.size(); ++j)
         EXPECT_EQ(s.columnFactors[j], 1.0);
      for(int i = 0; i < s.rowFactors.size(); ++i)
         EXPECT_EQ(s.rowFactors[i], 1.0);
   }
}

std::vector<RoundCase> roundCases()
{
   std::vector<double> improving;
   for(int i = 0; i < 8; ++i)
   {
      improving.push_back(1e8 / std::pow(10.0, i));
      improving.push_back(1e8 / std::pow(10.0, i + 1));
   }
   return {
      {"OneRoundGoodImprovement", 1, {1e6, 1e5}, 2, true},
      {"OneRoundTooLittleImprovement", 1, {2000, 1900}, 2, false},
      {"OneRoundAcceptableAlready", 1, {500, 1}, 2, false},
      {"NoRounds", 0, {}, 0, false},
      {"EightRoundsStopAtThird", 8, {1e6, 1e5, 1e5, 1e4, 1e4, 9e3}, 6, true},
      {"EightRoundsFinalTestAgainstRoundZero", 8, {2000, 1000, 1000, 1900}, 4, false},
      {"EightRoundsAllImproving", 8, improving, 16, true},
      {"EightRoundsAcceptableAlready", 8, {999, 5}, 2, false},
   };
}

INSTANTIATE_TEST_SUITE_P(Cases, GeometRounds, ::testing::ValuesIn(roundCases()),
                         [](const ::testing::TestParamInfo<RoundCase>& info) {
                            return std::string(info.param.name);
                         });

} // namespace
} // namespace tarven
