// Hard numerical inputs through the program: badly scaled LPs end with their
// status under every setting, values at the infinity where a number is needed
// are refused at reading with the row or column named and exit code 1, and
// int parameters near INT_MAX run without overflow (the sanitizer build
// aborts on one).

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/program_runner.h"

using namespace tarven;
using testsupport::ProgramRun;
using testsupport::runTarven;
using testsupport::scratchPath;

namespace
{

const char* const STATUS = "Tarven status       : ";

std::string repro(const std::string& name)
{
   return std::string(TARVEN_SHARED_DIR) + "/repro/" + name;
}

std::string writeFile(const std::string& stem, const std::string& text)
{
   const std::string path = scratchPath(stem);
   std::ofstream(path) << text;
   return path;
}

TEST(ProgramHardInputs, BadlyScaledLpsEndWithTheirStatusUnderEverySetting)
{
   const std::vector<std::vector<std::string>> settings = {
      {},
      {"-s0"},
      {"-s0", "-g0"},
      {"--int:algorithm=0"},
      {"--int:algorithm=1"},
      {"--int:representation=1"},
      {"--int:representation=2"},
      {"-s0", "-g0", "--int:algorithm=0", "--int:representation=1"},
      {"-s0", "-g0", "--int:algorithm=1", "--int:representation=2"},
      {"--solvemode=0", "-r1"},
   };
   const std::pair<const char*, const char*> files[] = {
      {"noanswer_unbounded.mps", "problem is solved [unbounded]"},
      {"noanswer_infeasible.mps", "problem is solved [infeasible]"},
   };
   for(const auto& file : files)
   {
      for(std::vector<std::string> arguments : settings)
      {
         std::string where = file.first;
         for(const std::string& a : arguments)
            where += " " + a;
         arguments.push_back(repro(file.first));
         const ProgramRun run = runTarven(arguments);
         EXPECT_EQ(run.exitCode, 0) << where;
         EXPECT_TRUE(run.outHas(std::string(STATUS) + file.second + "\n")) << where << "\n" << run.out;
      }
   }
}

// Objective and matrix coefficients at or beyond 1e100, an
// equality at infinity and a bound that leaves no finite value: refused at
// reading in both formats and number types, with the row or column named.
TEST(ProgramHardInputs, ValuesAtTheInfinityWhereANumberIsNeededAreRefused)
{
   struct RefusedCase
   {
      std::string path;
      const char* named;
   };
   const std::string mpsHead = "NAME bad\nROWS\n N obj\n E c1\n L c2\nCOLUMNS\n";
   const RefusedCase cases[] = {
      {repro("huge_obj_1e200.lp"), "objective coefficient -1e+200 of column 'x'"},
      {repro("hang_tiny.lp"), "objective coefficient -1e+308 of column 'x'"},
      {writeFile("coefficient.mps", mpsHead + "    x  obj  1  c1  1\n    y  c1  1  c2  -1e300\n"
                                              "RHS\n    rhs  c1  4  c2  5\nENDATA\n"),
       "coefficient -1e+300 of column 'y' in row 'c2'"},
      {writeFile("equality.mps", mpsHead + "    x  obj  1  c1  1\n    y  c1  1  c2  1\n"
                                           "RHS\n    rhs  c1  1e100  c2  5\nENDATA\n"),
       "sides [1e+100, 1e+100] of row 'c1'"},
      {writeFile("equality.lp", "Minimize\n obj: x + y\nSubject To\n c1: x + y = -1e100\nEnd\n"),
       "sides [-1e+100, -1e+100] of row 'c1'"},
      {writeFile("bound.lp", "Minimize\n obj: x + y\nSubject To\n c1: x + y >= 1\nBounds\n"
                             " y >= 1e100\nEnd\n"),
       "bounds [1e+100, 1e+100] of column 'y'"},
   };
   for(const RefusedCase& c : cases)
   {
      for(const char* readmode : {"--readmode=0", "--readmode=1"})
      {
         const std::string where = c.path + " " + readmode;
         const ProgramRun run = runTarven({readmode, c.path});
         EXPECT_EQ(run.exitCode, 1) << where;
         EXPECT_TRUE(run.errHas("ELPFIO02 The ")) << where << "\n" << run.err;
         EXPECT_TRUE(run.errHas(c.named)) << where << "\n" << run.err;
         EXPECT_TRUE(run.errHas("Error while reading file <" + c.path + ">.\n")) << where;
         EXPECT_FALSE(run.outHas(STATUS)) << where;
      }
   }
}

// factor_update_max 214748365 (10 times it passes INT_MAX) and displayfreq
// near INT_MAX (30 times it passes INT_MAX) are inside their ranges.
TEST(ProgramHardInputs, IntParametersNearIntMaxSolve)
{
   const std::string afiro = std::string(TARVEN_SHARED_DIR) + "/netlib/afiro.mps.gz";
   for(const char* settings : {"big_update_max.set", "big_displayfreq.set"})
   {
      const ProgramRun run = runTarven({"--loadset=" + repro(settings), afiro});
      EXPECT_EQ(run.exitCode, 0) << settings << "\n" << run.err;
      EXPECT_TRUE(run.outHas(std::string(STATUS) + "problem is solved [optimal]\n"))
         << settings << "\n" << run.out;
   }
}

} // namespace
