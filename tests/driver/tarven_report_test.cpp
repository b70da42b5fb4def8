// The driver's printed reports: every status text, the version line, the
// summary and its stream formats, the statistics and solution-quality
// reports (no nan or inf for empty solves), the LU statistics text and the
// names of the active strategies.

#include <gtest/gtest.h>

#include <gmp.h>

#include <cstdlib>
#include <vector>
#include <sstream>
#include <string>

#include "driver/solve_statistics.h"
#include "driver/tarven.h"
#include "driver_test_support.h"

namespace tarven
{
namespace
{

using namespace driver_test;

// Breaks a report into lines for the tests that check it by position. `getline` drops each
// newline, and a final newline adds no empty entry, so "a\nb\n" gives two lines and an empty text
// gives none. The line counts asserted below rely on this.
std::vector<std::string> splitLines(const std::string& text)
{
   std::vector<std::string> lines;
   std::istringstream in(text);
   std::string line;
   while(std::getline(in, line))
      lines.push_back(line);
   return lines;
}

/// The text after `prefix` when `line` starts with it, else "?".
std::string after(const std::string& line, const std::string& prefix)
{
   // Searching backwards from position 0 can match only at the start, which makes this a prefix
   // test. The "?" returned on a mismatch fails the format checks of the callers, so a wrong label
   // shows up as a test failure.
   return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : "?";
}

/// A number in fixed notation with exactly two decimals.
bool isFixedTwo(const std::string& text)
{
   const std::size_t dot = text.find('.');
   // The size test fixes the number of decimals: in "12.34" the dot is at 2 and the size is 5. A
   // dot in first place is refused, and so is a sign, since only digits and dots may occur.
   return dot != std::string::npos && dot > 0 && text.size() == dot + 3 &&
          text.find_first_not_of("0123456789.") == std::string::npos;
}

/// A complete double text ("1e-07", "0", "2.5").
bool isNumber(const std::string& text)
{
   // On an empty text `strtod` converts nothing and leaves `end` on the terminator, so the last
   // test would accept it as a number.
   if(text.empty())
      return false;
   char* end = nullptr;
   std::strtod(text.c_str(), &end);
   // Conversion must have consumed the whole text: "2.5x" stops at the x, and "?" stops at its
   // first character.
   return *end == '\0';
}

TEST(TarvenReport, EveryStatusText)
{
   const std::pair<int, const char*> cases[] = {
      {TvnSolver::OPTIMAL, "problem is solved [optimal]"},
      {TvnSolver::UNBOUNDED, "problem is solved [unbounded]"},
      {TvnSolver::INFEASIBLE, "problem is solved [infeasible]"},
      {Tarven::INFEASIBLE_OR_UNBOUNDED, "problem is solved [infeasible or unbounded]"},
      {TvnSolver::ERROR, "error [unspecified]"},
      {TvnSolver::NO_RATIOTESTER, "error [no ratiotester loaded]"},
      {TvnSolver::NO_PRICER, "error [no pricer loaded]"},
      {TvnSolver::NO_SOLVER, "error [no linear solver loaded]"},
      {TvnSolver::NOT_INIT, "error [not initialized]"},
      {TvnSolver::ABORT_CYCLING, "solving aborted [cycling]"},
      {TvnSolver::ABORT_TIME, "solving aborted [time limit reached]"},
      {TvnSolver::ABORT_ITER, "solving aborted [iteration limit reached]"},
      {TvnSolver::ABORT_VALUE, "solving aborted [objective limit reached]"},
      {TvnSolver::SINGULAR, "basis is singular"},
      {TvnSolver::NO_PROBLEM, "no problem loaded"},
      {TvnSolver::REGULAR, "basis is regular"},
      {TvnSolver::RUNNING, "unknown"},
      {TvnSolver::UNKNOWN, "unknown"},
      {99, "unknown"},
      {-14, "unknown"},
   };
   Tarven driver;
   // One driver serves every case, as the code to describe is passed in and no solve is needed.
   for(const auto& c : cases)
   {
      std::ostringstream out;
      // Comparing addresses shows that the caller's own stream is returned, so further output can
      // be chained to it.
      EXPECT_EQ(&driver.reportStatusLine(out, c.first), &out);
      EXPECT_EQ(out.str(), std::string("Tarven status       : ") + c.second + "\n") << c.first;
   }
}

// The version line names the multiple-precision library linked, by the
// version text that library reports.
TEST(TarvenReport, VersionLine)
{
   Tarven driver;
   MessageCapture capture;
   driver.showVersionLine();
   EXPECT_EQ(capture.str(), std::string("Tarven version 2.0.1 [mode: optimized] [precision: 8 byte]"
                                        " [rational: GMP ") +
                               gmp_version + "] [githash: unknown]\n");
   EXPECT_STREQ(buildRevisionHash(), "unknown");

   // It is written at level 3: nothing at verbosity 2.
   driver.changeIntParameter(VERBOSITY, 2);
   MessageCapture silent;
   driver.showVersionLine();
   EXPECT_EQ(silent.str(), "");
}

TEST(TarvenReport, SummaryLinesAndFormats)
{
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   loadLp(driver, "production_report", productionLp());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   std::ostringstream out;
   driver.reportSummary(out);
   const std::vector<std::string> lines = splitLines(out.str());
   // This must be an ASSERT: the checks below index `lines` up to 3 and would read past the end of
   // a shorter report.
   ASSERT_EQ(lines.size(), 4u) << out.str();
   EXPECT_EQ(lines[0], "Tarven status       : problem is solved [optimal]");
   // The time differs from run to run, so only its format can be checked.
   EXPECT_TRUE(isFixedTwo(after(lines[1], "Solving time (sec)  : "))) << lines[1];
   EXPECT_EQ(lines[2], "Iterations          : " + std::to_string(driver.iterationCount()));
   EXPECT_EQ(lines[3], "Objective value     : 3.80000000e+01");
   // The stream is left in fixed notation with precision 8.
   out.str("");
   // `str("")` empties the text but keeps the format flags and the precision. With a stream's
   // default format this would print "1.5".
   out << 1.5;
   EXPECT_EQ(out.str(), "1.50000000");
}

// A plain search for the lowercase letters, also inside words: the status text "infeasible"
// contains "inf" and would match. It therefore suits only reports with other status texts, such as
// the unknown and optimal ones checked below.
bool hasNanOrInf(const std::string& text)
{
   return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

// Before any solve, and after a solve of no iterations, the report shows
// counts and times without any division by zero.
TEST(TarvenReport, StatisticsWithoutIterationsOrTime)
{
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   loadLp(driver, "production_stats", productionLp());
   std::ostringstream before;
   driver.reportStatistics(before);
   const std::string text = before.str();
   EXPECT_FALSE(hasNanOrInf(text)) << text;
   EXPECT_EQ(text.rfind("Tarven status       : unknown\nOriginal problem    : \n", 0), 0u) << text;
   EXPECT_NE(text.find("Objective sense     : maximize\n"), std::string::npos);
   // No solve yet: no solution, no violations.
   EXPECT_NE(text.find("Solution            : \n  Objective value   : -\n"), std::string::npos);
   EXPECT_NE(text.find("  Max/sum bound     : - / -\n"), std::string::npos) << text;
   EXPECT_NE(text.find("  Max/sum dual      : - / -\n"), std::string::npos);

   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   // The second solve starts where the first one ended, at an optimal basis, and so needs no
   // iterations. That gives a solved LP whose iteration count is zero, the case in which an
   // average per iteration would divide by zero.
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   ASSERT_EQ(driver.iterationCount(), 0);
   // From here on this stream hides the helper function `after` within the test.
   std::ostringstream after;
   driver.reportStatistics(after);
   EXPECT_FALSE(hasNanOrInf(after.str())) << after.str();
   EXPECT_NE(after.str().find("Solution (real)     : \n  Value             : 3.80000000e+01\n"),
             std::string::npos)
      << after.str();
   EXPECT_FALSE(hasNanOrInf(driver.statisticsText()));

   std::ostringstream timing, direct;
   driver.reportTimingStatistics(timing);
   driver.solveStatistics->writeReport(direct);
   EXPECT_EQ(timing.str(), direct.str());
}

// The violation lines carry both numbers in full precision, from the
// floating-point measures or, with checkmode 2, from the exact ones.
TEST(TarvenReport, SolutionQualityLines)
{
   // Each check mode gets a fresh driver and its own solve. The automatic mode is expected to
   // report the floating-point measures here, like the first one.
   for(int checkMode : {CHECKMODE_FLOATING_POINT, CHECKMODE_AUTO, CHECKMODE_RATIONAL})
   {
      Tarven driver;
      driver.changeIntParameter(VERBOSITY, 0);
      driver.changeIntParameter(CHECKMODE, checkMode);
      loadLp(driver, "mixed_quality", mixedLp());
      ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
      std::ostringstream out;
      driver.reportSolutionQuality(out);
      const std::vector<std::string> lines = splitLines(out.str());
      ASSERT_EQ(lines.size(), 7u) << out.str();
      EXPECT_EQ(lines[0], "Solution (real)     : ");
      EXPECT_TRUE(isNumber(after(lines[1], "  Value             : "))) << lines[1];
      EXPECT_EQ(lines[2], checkMode == CHECKMODE_RATIONAL ? "Violation (rational): "
                                                          : "Violations (real)   : ");
      const char* labels[] = {"  Max/sum bound     : ", "  Max/sum row       : ",
                              "  Max/sum redcost   : ", "  Max/sum dual      : "};
      for(int k = 0; k < 4; ++k)
      {
         const std::string pair = after(lines[static_cast<std::size_t>(3 + k)], labels[k]);
         const std::size_t slash = pair.find(" / ");
         ASSERT_NE(slash, std::string::npos) << lines[static_cast<std::size_t>(3 + k)];
         EXPECT_TRUE(isNumber(pair.substr(0, slash))) << pair;
         // The separator is three characters long: in "0 / 1e-07" it starts at 1 and the second
         // number at 4.
         EXPECT_TRUE(isNumber(pair.substr(slash + 3))) << pair;
      }

      double maxViolation, sumViolation;
      ASSERT_TRUE(driver.measureRowViolation(maxViolation, sumViolation));
      // In rational mode the printed numbers come from the exact measures, so their digits need
      // not equal those of the double measures taken here.
      if(checkMode != CHECKMODE_RATIONAL)
      {
         std::ostringstream expected;
         // The texts are compared digit by digit, so this stream needs the precision the report
         // prints with.
         expected.precision(20);
         expected << "  Max/sum row       : " << maxViolation << " / " << sumViolation << "\n";
         EXPECT_NE(out.str().find(expected.str()), std::string::npos) << out.str();
      }
   }
}

TEST(TarvenReport, StatisticsTextLayout)
{
   Tarven driver;
   driver.changeIntParameter(VERBOSITY, 0);
   loadLp(driver, "transport_text", transportLp());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   const std::vector<std::string> lines = splitLines(driver.statisticsText());
   // Two labels are identical, so the lines are checked by position and not searched for by label.
   const char* labels[] = {"Factorizations     : ", "  Time spent       : ",
                           "Solves             : ", "  Time spent       : ",
                           "Solution time      : ", "Iterations         : "};
   ASSERT_EQ(lines.size(), 6u);
   for(int k = 0; k < 6; ++k)
   {
      const std::string& line = lines[static_cast<std::size_t>(k)];
      // A wrong label turns the field into "?", whose size of 1 fails the width check.
      const std::string field = after(line, labels[k]);
      // Every number is right-aligned in ten places.
      ASSERT_EQ(field.size(), 10u) << line;
      // Strips the padding: in "      0.01" the first character that is no blank is at 6, which
      // leaves "0.01".
      const std::string number = field.substr(field.find_first_not_of(' '));
      if(k == 1 || k == 3 || k == 4)
         EXPECT_TRUE(isFixedTwo(number)) << line;
      else
         EXPECT_EQ(number.find_first_not_of("0123456789"), std::string::npos) << line;
   }
   // `stoi` skips leading blanks, so the padded field can be converted as it is.
   EXPECT_EQ(std::stoi(after(lines[5], labels[5])), driver.iterationCount());
}

TEST(TarvenReport, ActiveStrategyNames)
{
   Tarven driver;
   // The strategies of a new driver, before any parameter is changed. Where the expected name is
   // taken from the driver's own strategy object, the check is about which object is active and
   // not about the wording of its name.
   EXPECT_STREQ(driver.activeSimplifierName(), driver.presolver.strategyName());
   EXPECT_STREQ(driver.activeScalerName(), driver.biEquilibriumScaler.strategyName());
   EXPECT_STREQ(driver.activeStarterName(), "none");
   EXPECT_STREQ(driver.activePricerName(), driver.autoPricer.strategyName());
   EXPECT_STREQ(driver.activeRatioTesterName(), "Fast");

   // No LP is loaded and nothing is solved, so the new names must be visible as soon as the
   // parameters are changed. A scaler or simplifier that is switched off reports "none".
   driver.changeIntParameter(SCALER, SCALER_OFF);
   driver.changeIntParameter(SIMPLIFIER, SIMPLIFIER_OFF);
   driver.changeIntParameter(STARTER, STARTER_SUM);
   driver.changeIntParameter(PRICER, PRICER_DANTZIG);
   driver.changeIntParameter(RATIOTESTER, RATIOTESTER_HARRIS);
   EXPECT_STREQ(driver.activeScalerName(), "none");
   EXPECT_STREQ(driver.activeSimplifierName(), "none");
   EXPECT_STREQ(driver.activeStarterName(), "Sum");
   EXPECT_STREQ(driver.activePricerName(), "Dantzig");
   EXPECT_STREQ(driver.activeRatioTesterName(), "Harris");
}

} // namespace
} // namespace tarven
