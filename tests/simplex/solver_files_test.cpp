// The solver's basis file and state dump: the settings lines (strategy
// numbers by name, strategies without one), the three files under one stem
// and what reads back from them, and files that cannot be opened.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/simplex/solve_test_support.h"

namespace tarven
{
namespace
{

using solvetest::LpCase;

constexpr double inf = infinity;

const LpCase textbookMax = {"textbook_max", SENSE_MAXIMIZE, {{0, inf, 3}, {0, inf, 5}},
                            {{-inf, {{0, 1}}, 4}, {-inf, {{1, 2}}, 12},
                             {-inf, {{0, 3}, {1, 2}}, 18}},
                            TvnSolver::OPTIMAL, 36};

/// A pricer that only carries a name.
class NamedPricer : public TvnPricer
{
public:
   explicit NamedPricer(const char* name) : TvnPricer(name) {}
   int pickLeaving() override
   {
      return -1;
   }
   VectorId pickEntering() override
   {
      return VectorId();
   }
   TvnPricer* duplicate() const override
   {
      return new NamedPricer(*this);
   }
};

/// A ratio tester that only carries a name.
class NamedTester : public TvnRatioTester
{
public:
   explicit NamedTester(const char* name) : TvnRatioTester(name, 1e-6) {}
   int pickLeaving(double&, double) override
   {
      return -1;
   }
   VectorId pickEntering(double&, int) override
   {
      return VectorId();
   }
   TvnRatioTester* duplicate() const override
   {
      return new NamedTester(*this);
   }
};

/// A scratch directory for one test, removed with its files afterwards.
class ScratchDir
{
public:
   ScratchDir()
   {
      char pattern[] = "/tmp/tarven_files_XXXXXX";
      const char* made = mkdtemp(pattern);
      path = made != nullptr ? made : "";
   }
   ~ScratchDir()
   {
      for(const char* ext : {".set", ".mps", ".bas"})
         std::remove((path + "/run1" + ext).c_str());
      std::remove((path + "/basis.bas").c_str());
      rmdir(path.c_str());
   }
   std::string path;
};

std::vector<std::string> linesOf(const std::string& fileName)
{
   std::vector<std::string> lines;
   std::ifstream in(fileName);
   std::string line;
   while(std::getline(in, line))
      lines.push_back(line);
   return lines;
}

bool fileExists(const std::string& fileName)
{
   std::ifstream in(fileName);
   return in.good();
}

struct DumpCase
{
   const char* pricerName;
   const char* testerName;
   const char* pricerLine;
   const char* testerLine;
};

class StateDump : public ::testing::TestWithParam<DumpCase>
{
};

// The settings file line by line; a strategy whose name has no settings
// number gets a comment line, never a key without a value.
TEST_P(StateDump, SettingsFileNamesTheStrategiesByNumber)
{
   const DumpCase& c = GetParam();
   ScratchDir dir;
   ASSERT_FALSE(dir.path.empty());
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, textbookMax);
   SLUFactor lu;
   NamedPricer pricer(c.pricerName);
   NamedTester tester(c.testerName);
   TvnSolver solver(TvnSolver::LEAVE, TvnSolver::ROW, 1);
   solver.loadLinearSolver(&lu, false);
   solver.loadPricer(&pricer, false);
   solver.loadRatioTester(&tester, false);
   solver.loadProblem(lp);
   solver.setFeasibilityTolerance(1e-9);
   solver.maxUpdates = 120;

   const std::string stem = dir.path + "/run1";
   ASSERT_TRUE(solver.saveStateFiles(stem.c_str(), nullptr, nullptr));
   const std::vector<std::string> expected = {
      "# Tarven version 2.0.1.0",
      "",
      "# run Tarven as follows:",
      "# bin/tarven --loadset=tvncheck.set --readbas=tvncheck.bas tvncheck.mps",
      "",
      "int:factor_update_max = 120",
      c.pricerLine,
      c.testerLine,
      "real:feastol = 1e-09",
      "real:opttol = 1e-06",
      "real:epsilon_zero = 1e-16",
      "real:infty = 1e+100",
   };
   EXPECT_EQ(linesOf(stem + ".set"), expected);
   EXPECT_TRUE(fileExists(stem + ".mps"));
   EXPECT_TRUE(fileExists(stem + ".bas"));
}

INSTANTIATE_TEST_SUITE_P(
   Strategies, StateDump,
   ::testing::Values(
      DumpCase{"SteepEx", "Bound Flipping", "int:pricer = 5", "int:ratiotester = 3"},
      DumpCase{"Auto", "Default", "int:pricer = 0", "int:ratiotester = 0"},
      DumpCase{"Dantzig", "Harris", "int:pricer = 1", "int:ratiotester = 1"},
      DumpCase{"ParMult", "Fast", "int:pricer = 2", "int:ratiotester = 2"},
      DumpCase{"Devex", "Fast", "int:pricer = 3", "int:ratiotester = 2"},
      DumpCase{"Steep", "Fast", "int:pricer = 4", "int:ratiotester = 2"},
      DumpCase{"steep", "Bound flipping",
               "# int:pricer not written: the pricer in use has no settings value",
               "# int:ratiotester not written: the ratio tester in use has no settings value"}));

// The dump's LP and basis read back into a fresh solver: same dimensions,
// same statuses, and the solve from that basis needs no step.
TEST(StateDumpFiles, LpAndBasisReadBack)
{
   ScratchDir dir;
   ASSERT_FALSE(dir.path.empty());
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, textbookMax);
   const solvetest::SolveSetup setup = {TvnSolver::LEAVE, TvnSolver::COLUMN,
                                   solvetest::PricerKind::DEVEX, solvetest::TesterKind::FAST};
   solvetest::SolverRig rig(setup);
   rig.solver.loadProblem(lp);
   ASSERT_EQ(rig.solver.solve(), TvnSolver::OPTIMAL);
   const std::string stem = dir.path + "/run1";
   ASSERT_TRUE(rig.solver.saveStateFiles(stem.c_str(), nullptr, nullptr));

   solvetest::SolverRig again(setup);
   ASSERT_TRUE(again.solver.loadFromFile((stem + ".mps").c_str()));
   ASSERT_EQ(again.solver.rowCount(), 3);
   ASSERT_EQ(again.solver.columnCount(), 2);
   ASSERT_TRUE(again.solver.loadBasisFile((stem + ".bas").c_str(), nullptr, nullptr));
   for(int i = 0; i < 3; ++i)
      EXPECT_EQ(again.solver.descriptor.rowStatuses[i], rig.solver.descriptor.rowStatuses[i]);
   for(int j = 0; j < 2; ++j)
      EXPECT_EQ(again.solver.descriptor.colStatuses[j], rig.solver.descriptor.colStatuses[j]);
   ASSERT_EQ(again.solver.solve(), TvnSolver::OPTIMAL);
   EXPECT_EQ(again.solver.iterationCount(), 0);
   // The MPS file states the objective for minimizing: a maximized LP comes
   // back negated.
   const double expected = again.solver.sense() == SENSE_MAXIMIZE ? 36.0 : -36.0;
   EXPECT_NEAR(again.solver.value(), expected, 1e-9);
}

TEST(StateDumpFiles, UnopenableFilesGiveFalse)
{
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, textbookMax);
   solvetest::SolverRig rig({TvnSolver::LEAVE, TvnSolver::COLUMN, solvetest::PricerKind::DANTZIG,
                             solvetest::TesterKind::TEXTBOOK});
   rig.solver.loadProblem(lp);
   EXPECT_FALSE(rig.solver.saveStateFiles("/nonexistent-dir/run1", nullptr, nullptr));
   EXPECT_FALSE(fileExists("/nonexistent-dir/run1.set"));
   EXPECT_FALSE(rig.solver.saveBasisFile("/nonexistent-dir/b.bas", nullptr, nullptr));

   // A missing basis file changes nothing.
   BasisDescriptor before(rig.solver.descriptor);
   const TvnBasis::BasisStatus status = rig.solver.basisStatus;
   EXPECT_FALSE(rig.solver.loadBasisFile("/nonexistent-dir/b.bas", nullptr, nullptr));
   EXPECT_EQ(rig.solver.basisStatus, status);
   for(int i = 0; i < 3; ++i)
      EXPECT_EQ(rig.solver.descriptor.rowStatuses[i], before.rowStatuses[i]);
}

} // namespace
} // namespace tarven
