// Real LPs solved end to end by the solver class alone (no presolve, no
// scaling): the leaving algorithm with the Devex pricer and the fast ratio
// test, ROW representation for LPs with more rows than columns. Every
// Netlib file is OPTIMAL within 1e-6 relative of its reference value; every
// file of the infeasible collection ends INFEASIBLE.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/simplex/solve_test_support.h"

namespace tarven
{
namespace
{

struct NetlibFile
{
   std::string name;
   int rows;
   int columns;
   double optimum;
};

std::vector<NetlibFile> netlibFiles()
{
   std::vector<NetlibFile> files;
   std::ifstream in(TARVEN_SHARED_DIR "/netlib/optimal-values.tsv");
   std::string line;
   std::getline(in, line); // header
   while(std::getline(in, line))
   {
      std::istringstream fields(line);
      NetlibFile f;
      int nonzeros = 0;
      if(fields >> f.name >> f.rows >> f.columns >> nonzeros >> f.optimum)
         files.push_back(f);
   }
   return files;
}

std::vector<std::string> infeasibleFiles()
{
   std::vector<std::string> names;
   if(DIR* dir = opendir(TARVEN_SHARED_DIR "/infeasible"))
   {
      while(dirent* entry = readdir(dir))
      {
         const std::string name = entry->d_name;
         const std::string suffix = ".mps.gz";
         if(name.size() > suffix.size()
            && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name.substr(0, name.size() - suffix.size()));
      }
      closedir(dir);
   }
   std::sort(names.begin(), names.end());
   return names;
}

/// The default setup of the real-LP runs for an LP of this shape.
solvetest::SolveSetup setupFor(int rows, int columns)
{
   return {TvnSolver::LEAVE, rows > columns ? TvnSolver::ROW : TvnSolver::COLUMN,
           solvetest::PricerKind::DEVEX, solvetest::TesterKind::FAST};
}

class NetlibSolve : public ::testing::TestWithParam<NetlibFile>
{
};

TEST_P(NetlibSolve, OptimalAtTheReferenceValue)
{
   const NetlibFile& f = GetParam();
   const std::string path = std::string(TARVEN_SHARED_DIR "/netlib/") + f.name + ".mps.gz";
   TvnLPBase<double> lp;
   ASSERT_TRUE(lp.loadFromFile(path.c_str())) << path;
   ASSERT_EQ(lp.rowCount(), f.rows);
   ASSERT_EQ(lp.columnCount(), f.columns);

   solvetest::SolverRig rig(setupFor(lp.rowCount(), lp.columnCount()));
   rig.solver.loadProblem(lp);
   const auto start = std::chrono::steady_clock::now();
   const solvetest::SolveResult r = solvetest::solveAndFetch(rig.solver);
   const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   RecordProperty("iterations", r.iterations);
   RecordProperty("seconds", std::to_string(seconds));

   ASSERT_EQ(r.status, TvnSolver::OPTIMAL) << f.name << " after " << r.iterations << " iterations";
   const double objective = r.objective + lp.objectiveOffset();
   const double relative =
      std::fabs(objective - f.optimum) / std::fmax(1.0, std::fabs(f.optimum));
   EXPECT_LE(relative, 1e-6) << f.name << ": " << objective << " against " << f.optimum;
}

INSTANTIATE_TEST_SUITE_P(Files, NetlibSolve, ::testing::ValuesIn(netlibFiles()),
                         [](const ::testing::TestParamInfo<NetlibFile>& info) {
                            std::string name = info.param.name;
                            for(char& ch : name)
                               if(!std::isalnum(static_cast<unsigned char>(ch)))
                                  ch = '_';
                            return name;
                         });

class InfeasibleSolve : public ::testing::TestWithParam<std::string>
{
};

TEST_P(InfeasibleSolve, EndsInfeasible)
{
   const std::string path = std::string(TARVEN_SHARED_DIR "/infeasible/") + GetParam() + ".mps.gz";
   TvnLPBase<double> lp;
   ASSERT_TRUE(lp.loadFromFile(path.c_str())) << path;
   solvetest::SolverRig rig(setupFor(lp.rowCount(), lp.columnCount()));
   rig.solver.loadProblem(lp);
   EXPECT_EQ(rig.solver.solve(), TvnSolver::INFEASIBLE) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Files, InfeasibleSolve, ::testing::ValuesIn(infeasibleFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                            return info.param;
                         });

} // namespace
} // namespace tarven
