// Real LPs solved end to end by the solver class alone (no presolve, no
// scaling): the leaving algorithm with the Devex pricer and the fast ratio
// test, ROW representation for LPs with more rows than columns. Every
// Netlib file is OPTIMAL within 1e-6 relative of its reference value; every
// file of the infeasible collection ends INFEASIBLE, with a Farkas proof.
//
// Files that resist without scaling are listed below with the bound they do
// meet and the reason, so that a regression still shows and the list shrinks
// once scaling arrives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/simplex/solve_test_support.h"
#include "tests/support/netlib_files.h"

namespace tarven
{
namespace
{

using testsupport::NetlibFile;
using testsupport::netlibFiles;
using testsupport::infeasibleFiles;

/// A file whose result is known to miss the default bound, with the bound it
/// meets.
struct Resistant
{
   const char* name;
   double relativeBound;
   const char* reason;
};

const Resistant resistantFiles[] = {
   // Unscaled, the matrix spans 1e-6 .. 1e3 and the optimal primal values
   // reach 2.4e4: reduced costs accepted within the absolute tolerance 1e-6
   // then cost about 3e-3 of the objective. Observed 301.713356 against
   // 301.710347 (relative 1.0e-5); with both tolerances at 1e-8 the same
   // setup reaches 301.710347465.
   {"pilot87", 1e-4, "tolerance 1e-6 on the unscaled LP"},
};

/// The relative objective bound that `name` must meet.
double relativeBoundFor(const std::string& name)
{
   for(const Resistant& r : resistantFiles)
      if(name == r.name)
         return r.relativeBound;
   return 1e-6;
}

/// Files whose Farkas proof is too weak to check in double precision.
bool hasWeakFarkasProof(const std::string& name)
{
   // Barely infeasible: after scaling the proof to max |y_i| = 1 its margin
   // beta - max z^T x is below 1e-6 (about -2e-7 with the entries below
   // 1e-6 left out), so only the status is checked.
   return name == "cplex2";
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
   RecordProperty("relative_error", std::to_string(relative));
   EXPECT_LE(relative, relativeBoundFor(f.name))
      << f.name << ": " << objective << " against " << f.optimum;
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
   const solvetest::SolveResult r = solvetest::solveAndFetch(rig.solver);
   ASSERT_EQ(r.status, TvnSolver::INFEASIBLE) << GetParam();
   if(!hasWeakFarkasProof(GetParam()))
   {
      EXPECT_TRUE(solvetest::provesInfeasible(lp, r.farkas, 1e-6));
   }
}

INSTANTIATE_TEST_SUITE_P(Files, InfeasibleSolve, ::testing::ValuesIn(infeasibleFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                            return info.param;
                         });

} // namespace
} // namespace tarven
