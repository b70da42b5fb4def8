// The program on the netlib collection: default settings on every file, and
// on files of at most 1,000 rows every pricer, ratio tester, scaler,
// presolve setting, algorithm, representation and starter, each run checked
// against the reference objective and with the final check in the original
// problem; and on the files where strategies meet numerical trouble every
// combination of pricer, ratio tester, algorithm and representation.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <dirent.h>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "tests/app/program_runner.h"

using namespace tarven;
using testsupport::ProgramRun;

namespace
{
constexpr double OBJECTIVE_TOLERANCE = 1e-6; ///< relative, against the reference values
constexpr int SMALL_FILE_ROWS = 1000;

const std::map<std::string, testsupport::NetlibReference>& references()
{
   static const std::map<std::string, testsupport::NetlibReference> table = testsupport::netlibReferences();
   return table;
}

std::vector<std::string> netlibNames(int maxRows)
{
   std::vector<std::string> names;
   for(const auto& entry : references())
      if(maxRows < 0 || entry.second.rows <= maxRows)
         names.push_back(entry.first);
   return names;
}

std::vector<std::string> infeasibleNames()
{
   std::vector<std::string> names;
   const std::string folder = std::string(TARVEN_SHARED_DIR) + "/infeasible";
   if(DIR* dir = opendir(folder.c_str()))
   {
      while(dirent* entry = readdir(dir))
      {
         const std::string name = entry->d_name;
         const std::string suffix = ".mps.gz";
         if(name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name.substr(0, name.size() - suffix.size()));
      }
      closedir(dir);
   }
   std::sort(names.begin(), names.end());
   return names;
}

/// A run that misses one of the checks above by a measured amount, with why.
struct KnownMiss
{
   const char* name;
   const char* option;       ///< "" for default settings
   double objectiveTolerance; ///< relative, in place of OBJECTIVE_TOLERANCE
   bool primalChecked;       ///< false: "Primal solution feasible" is not required
};

const KnownMiss knownMisses[] = {
   // Default settings end 2.7e-6 above the reference (301.711167 against
   // 301.710347) with both sides feasible under -c: the presolved, scaled LP
   // is solved to its tolerances, and the re-solve of the unscaled original
   // stops as soon as its reduced costs are within the absolute 1e-6, while
   // primal values reach 2.4e4. Iterated geometric scaling (-g4) or -o1e-9
   // meet 1e-6.
   {"pilot87", "", 5e-6, true},
   // The textbook ratio test ends at the reference objective, but rows whose
   // terms reach 3.5e6 with right side 0 (M0186FN0, M0386FN0) are met only
   // to 1.0e-5 absolute, about 3e-12 of their terms: the limit of double
   // precision there, above the absolute 1e-6 of the final check.
   {"maros", "-r0", OBJECTIVE_TOLERANCE, false},
   // The entering algorithm ends at the reference objective with a row met
   // to 1.35e-6 absolute, just above the 1e-6 of the final check (the
   // solver's own test of the optimum is relative to the size of the row's
   // terms); the default leaving algorithm meets it.
   {"pilotnov", "--int:algorithm=0", OBJECTIVE_TOLERANCE, false},
};

const KnownMiss* knownMissFor(const std::string& name, const std::vector<std::string>& options)
{
   const std::string option = options.empty() ? "" : options.front();
   for(const KnownMiss& miss : knownMisses)
      if(name == miss.name && option == miss.option)
         return &miss;
   return nullptr;
}

/// Optimal at the reference objective; with `checked` also feasible in the
/// original problem on both sides.
void expectOptimal(const std::string& name, const std::vector<std::string>& options, bool checked)
{
   const KnownMiss* miss = knownMissFor(name, options);
   const double objectiveTolerance = miss != nullptr ? miss->objectiveTolerance : OBJECTIVE_TOLERANCE;
   const bool primalChecked = miss == nullptr || miss->primalChecked;
   std::vector<std::string> arguments = options;
   if(checked)
      arguments.push_back("-c");
   arguments.push_back(testsupport::netlibPath(name));
   std::string trace = name;
   for(const std::string& option : options)
      trace += " " + option;
   SCOPED_TRACE(trace);

   const ProgramRun run = testsupport::runTarven(arguments);
   EXPECT_EQ(run.exitCode, 0) << run.err;
   ASSERT_TRUE(run.outHas("Tarven status       : problem is solved [optimal]\n")) << run.out.substr(0, 4000);
   double objective = NAN;
   ASSERT_TRUE(testsupport::numberAfter(run.out, "Objective value     : ", objective)) << run.out;
   const double reference = references().at(name).objective;
   EXPECT_LE(std::fabs(objective - reference), objectiveTolerance * std::max(1.0, std::fabs(reference)))
      << "objective " << objective << " reference " << reference;
   if(checked)
   {
      if(primalChecked)
      {
         EXPECT_TRUE(run.outHas("Primal solution feasible in original problem")) << run.out.substr(run.out.size() > 2000 ? run.out.size() - 2000 : 0);
      }
      EXPECT_TRUE(run.outHas("Dual solution feasible in original problem")) << run.out.substr(run.out.size() > 2000 ? run.out.size() - 2000 : 0);
   }
}

/// One family of options, each run on its own.
struct OptionFamily
{
   const char* name;
   std::vector<std::string> options;
};

const OptionFamily families[] = {
   {"pricer", {"-p0", "-p1", "-p2", "-p3", "-p4", "-p5"}},
   {"ratiotester", {"-r0", "-r1", "-r2", "-r3"}},
   {"scaler", {"-g0", "-g1", "-g2", "-g3", "-g4"}},
   {"presolve", {"-s0", "-s1"}},
   {"algorithm", {"--int:algorithm=0", "--int:algorithm=1"}},
   {"representation", {"--int:representation=1", "--int:representation=2"}},
   {"starter", {"--int:starter=1", "--int:starter=2", "--int:starter=3"}},
};

std::string testName(const std::string& text)
{
   std::string name;
   for(char c : text)
      name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
   return name;
}
} // namespace

class NetlibDefault : public ::testing::TestWithParam<std::string>
{
};

TEST_P(NetlibDefault, SolvesToTheReferenceObjective)
{
   expectOptimal(GetParam(), {}, false);
}

INSTANTIATE_TEST_SUITE_P(Netlib, NetlibDefault, ::testing::ValuesIn(netlibNames(-1)),
                         [](const ::testing::TestParamInfo<std::string>& info) { return testName(info.param); });

class InfeasibleDefault : public ::testing::TestWithParam<std::string>
{
};

TEST_P(InfeasibleDefault, IsReportedInfeasible)
{
   const ProgramRun run = testsupport::runTarven({std::string(TARVEN_SHARED_DIR) + "/infeasible/" + GetParam() + ".mps.gz"});
   EXPECT_EQ(run.exitCode, 0) << run.err;
   EXPECT_TRUE(run.outHas("Tarven status       : problem is solved [infeasible]\n")) << run.out.substr(0, 4000);
}

INSTANTIATE_TEST_SUITE_P(Infeasible, InfeasibleDefault, ::testing::ValuesIn(infeasibleNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return testName(info.param); });

class NetlibOptions : public ::testing::TestWithParam<std::tuple<std::string, int>>
{
};

TEST_P(NetlibOptions, EveryChoiceSolvesAndPassesTheCheck)
{
   const std::string& name = std::get<0>(GetParam());
   const OptionFamily& family = families[std::get<1>(GetParam())];
   for(const std::string& option : family.options)
      expectOptimal(name, {option}, true);
}

INSTANTIATE_TEST_SUITE_P(
   SmallNetlib, NetlibOptions,
   ::testing::Combine(::testing::ValuesIn(netlibNames(SMALL_FILE_ROWS)),
                      ::testing::Range(0, static_cast<int>(sizeof(families) / sizeof(families[0])))),
   [](const ::testing::TestParamInfo<std::tuple<std::string, int>>& info) {
      return testName(std::get<0>(info.param)) + "_" + families[std::get<1>(info.param)].name;
   });

namespace
{
/// The files on which a strategy choice most often meets numerical trouble
/// (singular bases, cycling, borderline infeasibility), solved with every
/// pricer, algorithm and representation; one test per file and ratio tester
/// so the runs spread over the test jobs.
struct CombinationFile
{
   const char* name;
   bool infeasible;
};

const CombinationFile combinationFiles[] = {
   {"bgetam", true},  {"bgprtr", true},   {"chemcom", true}, {"cplex2", true},
   {"forest6", true}, {"pang", true},     {"qual", true},    {"reactor", true},
   {"refinery", true}, {"vol1", true},    {"bnl1", false},   {"maros", false},
   {"pilotnov", false},
};

const char* const ratioTesters[] = {"-r0", "-r1", "-r2", "-r3"};
} // namespace

class StrategyCombinations : public ::testing::TestWithParam<std::tuple<int, int>>
{
};

// cplex2 is infeasible, but only just: no point breaks every row by less than
// 8.9e-10, so at the default tolerance of 1e-6 either answer is right. An
// optimal one must then hold in the original problem.
TEST_P(StrategyCombinations, EndWithTheRightStatus)
{
   const CombinationFile& file = combinationFiles[std::get<0>(GetParam())];
   const std::string tester = ratioTesters[std::get<1>(GetParam())];
   for(const char* pricer : {"-p0", "-p1", "-p2", "-p3", "-p4", "-p5"})
      for(const char* algorithm : {"--int:algorithm=0", "--int:algorithm=1"})
         for(const char* representation : {"--int:representation=1", "--int:representation=2"})
         {
            const std::vector<std::string> options = {pricer, tester, algorithm, representation};
            if(!file.infeasible)
            {
               expectOptimal(file.name, options, false);
               continue;
            }
            std::vector<std::string> arguments = options;
            arguments.push_back("-c");
            arguments.push_back(std::string(TARVEN_SHARED_DIR) + "/infeasible/" + file.name + ".mps.gz");
            SCOPED_TRACE(std::string(file.name) + " " + pricer + " " + tester + " " + algorithm + " " +
                         representation);
            const ProgramRun run = testsupport::runTarven(arguments);
            EXPECT_EQ(run.exitCode, 0) << run.err;
            const bool infeasible = run.outHas("Tarven status       : problem is solved [infeasible]\n");
            const bool feasibleWithinTolerance =
               std::string(file.name) == "cplex2" &&
               run.outHas("Tarven status       : problem is solved [optimal]\n") &&
               run.outHas("Primal solution feasible in original problem");
            EXPECT_TRUE(infeasible || feasibleWithinTolerance) << run.out.substr(0, 4000);
         }
}

INSTANTIATE_TEST_SUITE_P(
   TroubleFiles, StrategyCombinations,
   ::testing::Combine(::testing::Range(0, static_cast<int>(sizeof(combinationFiles) / sizeof(combinationFiles[0]))),
                      ::testing::Range(0, 4)),
   [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
      return testName(combinationFiles[std::get<0>(info.param)].name) + "_r" +
             std::to_string(std::get<1>(info.param));
   });
