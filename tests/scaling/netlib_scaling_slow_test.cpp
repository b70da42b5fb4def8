// The scalers on real LPs. Every shared Netlib file, scaled by each of the
// four scalers, keeps every entry, side, bound and objective coefficient
// equal to the original times a power of two, and unscaling restores the
// original bits. A selection of small files is also solved scaled: the back
// conversions must give vectors that satisfy the optimality conditions of
// the unscaled LP (computed from that LP, not from the solver) and reach
// the reference objective.

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "scaling/equili_sc.h"
#include "scaling/geomet_sc.h"
#include "tests/scaling/scaling_test_support.h"
#include "tests/simplex/solve_test_support.h"
#include "tests/support/netlib_files.h"

namespace tarven
{
namespace
{

using testsupport::NetlibFile;
using testsupport::netlibFiles;

/// Small files of different character (badly scaled ones among them) that
/// are solved after scaling.
std::vector<NetlibFile> solvedFiles()
{
   const char* names[] = {"afiro", "sc50a", "adlittle", "blend", "kb2", "share2b", "recipe",
                          "lotfi", "scagr7", "boeing1", "vtpbase", "stocfor1"};
   std::vector<NetlibFile> chosen;
   for(const NetlibFile& f : netlibFiles())
      for(const char* name : names)
         if(f.name == name)
            chosen.push_back(f);
   return chosen;
}

std::string testName(const ::testing::TestParamInfo<NetlibFile>& info)
{
   std::string name = info.param.name;
   for(char& ch : name)
      if(!std::isalnum(static_cast<unsigned char>(ch)))
         ch = '_';
   return name;
}

/// The four scalers as the driver builds them.
std::vector<std::unique_ptr<TvnScaler>> allScalers()
{
   std::vector<std::unique_ptr<TvnScaler>> scalers;
   scalers.emplace_back(new TvnEquiliSC(false));
   scalers.emplace_back(new TvnEquiliSC(true));
   scalers.emplace_back(new TvnGeometSC(1, 0.85, 1000));
   scalers.emplace_back(new TvnGeometSC(8, 0.85, 1000));
   return scalers;
}

const char* scalerLabel(int k)
{
   static const char* labels[] = {"uni-Equilibrium", "bi-Equilibrium", "Geometric(1)",
                                  "Geometric(8)"};
   return labels[k];
}

class QuietTest : public ::testing::TestWithParam<NetlibFile>
{
protected:
   int savedVerbosity = 0;
   void SetUp() override
   {
      savedVerbosity = verbosity;
      setGlobalVerbosity(0);
   }
   void TearDown() override
   {
      setGlobalVerbosity(savedVerbosity);
   }
};

class NetlibScaling : public QuietTest
{
};

TEST_P(NetlibScaling, EveryNumberMovesByAPowerOfTwoAndBack)
{
   const NetlibFile& f = GetParam();
   TvnLPBase<double> original;
   ASSERT_TRUE(original.loadFromFile(solvetest::netlibPath(f.name).c_str())) << f.name;
   std::vector<std::unique_ptr<TvnScaler>> scalers = allScalers();
   for(size_t k = 0; k < scalers.size(); ++k)
   {
      TvnLPBase<double> scaled(original);
      scalers[k]->scaleProblem(scaled);
      EXPECT_TRUE(scaletest::scaledConsistently(original, scaled, *scalers[k]))
         << f.name << " " << scalerLabel(static_cast<int>(k));
   }
}

INSTANTIATE_TEST_SUITE_P(Files, NetlibScaling, ::testing::ValuesIn(netlibFiles()), testName);

class NetlibScaledSolve : public QuietTest
{
};

TEST_P(NetlibScaledSolve, ConvertedSolutionIsOptimalForTheUnscaledLp)
{
   const NetlibFile& f = GetParam();
   TvnLPBase<double> original;
   ASSERT_TRUE(original.loadFromFile(solvetest::netlibPath(f.name).c_str())) << f.name;
   // The reference values include the objective offset; the checks compare
   // c^T x without it.
   const double optimum = f.optimum - original.objectiveOffset();

   std::vector<std::unique_ptr<TvnScaler>> scalers = allScalers();
   for(size_t k = 0; k < scalers.size(); ++k)
   {
      const std::string label = f.name + " " + scalerLabel(static_cast<int>(k));
      TvnLPBase<double> scaled(original);
      scalers[k]->scaleProblem(scaled);

      solvetest::SolverRig rig({TvnSolver::LEAVE,
                                f.rows > f.columns ? TvnSolver::ROW : TvnSolver::COLUMN,
                                solvetest::PricerKind::DEVEX, solvetest::TesterKind::FAST});
      rig.solver.loadProblem(scaled);
      solvetest::SolveResult r = solvetest::solveAndFetch(rig.solver);
      ASSERT_EQ(r.status, TvnSolver::OPTIMAL) << label;

      scalers[k]->primalToOriginal(r.x);
      scalers[k]->slacksToOriginal(r.s);
      scalers[k]->dualsToOriginal(r.y);
      scalers[k]->reducedCostsToOriginal(r.d);

      // Ten times the solver's tolerance 1e-6, relative to the size of the
      // terms: the solver's tolerances hold in the scaled LP's units, which
      // unscaling changes by the factors.
      EXPECT_TRUE(scaletest::optimalInOriginalUnits(original, r.x, r.s, r.y, r.d, 1e-5, nullptr))
         << label;
      const double relative = std::fabs(r.objective - optimum) / std::fmax(1.0, std::fabs(optimum));
      EXPECT_LE(relative, 1e-6) << label << ": " << r.objective << " against " << optimum;
   }
}

INSTANTIATE_TEST_SUITE_P(Files, NetlibScaledSolve, ::testing::ValuesIn(solvedFiles()), testName);

} // namespace
} // namespace tarven
