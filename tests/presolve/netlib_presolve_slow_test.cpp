// Real LPs through the whole floating-point path: presolve, scale, solve the
// reduced scaled LP with the solver class (automatic pricer, fast ratio
// test), unscale, undo. The restored solution is checked on the original LP
// itself: (a) primal feasibility, dual feasibility and complementary
// slackness within 1e-5 relative (presolve accepts slack up to the
// feasibility tolerance 1e-6, and unscaling scales the solver's tolerance);
// (b) the restored basis has one BASIC per row, its statuses fit the
// restored values, and it factorizes; (c) a solve of the original LP from
// that basis ends OPTIMAL at the reference value (1e-6 relative). The
// default scaler (bi-equilibrium) runs on every file; the other scalers,
// presolve alone and scaling alone on the files with at most 1000 rows.
// Every infeasible file ends INFEASIBLE, from presolve or from the solve.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "scaling/equili_sc.h"
#include "scaling/geomet_sc.h"
#include "tests/presolve/presolve_test_support.h"
#include "tests/support/netlib_files.h"

namespace tarven
{
namespace
{

using testsupport::NetlibFile;
using testsupport::netlibFiles;
using testsupport::infeasibleFiles;

enum class Variant
{
   PRESOLVE_BI_EQUILIBRIUM, ///< the default path
   PRESOLVE_UNI_EQUILIBRIUM,
   PRESOLVE_GEOMETRIC,
   PRESOLVE_ITERATED_GEOMETRIC,
   PRESOLVE_ONLY,
   SCALING_ONLY
};

const char* variantName(Variant v)
{
   switch(v)
   {
   case Variant::PRESOLVE_BI_EQUILIBRIUM:
      return "BiEquilibrium";
   case Variant::PRESOLVE_UNI_EQUILIBRIUM:
      return "UniEquilibrium";
   case Variant::PRESOLVE_GEOMETRIC:
      return "Geometric";
   case Variant::PRESOLVE_ITERATED_GEOMETRIC:
      return "IteratedGeometric";
   case Variant::PRESOLVE_ONLY:
      return "PresolveOnly";
   case Variant::SCALING_ONLY:
      return "ScalingOnly";
   }
   return "?";
}

std::unique_ptr<TvnScaler> makeScaler(Variant v)
{
   switch(v)
   {
   case Variant::PRESOLVE_BI_EQUILIBRIUM:
   case Variant::SCALING_ONLY:
      return std::unique_ptr<TvnScaler>(new TvnEquiliSC(true));
   case Variant::PRESOLVE_UNI_EQUILIBRIUM:
      return std::unique_ptr<TvnScaler>(new TvnEquiliSC(false));
   case Variant::PRESOLVE_GEOMETRIC:
      return std::unique_ptr<TvnScaler>(new TvnGeometSC(1, 0.85, 1000.0));
   case Variant::PRESOLVE_ITERATED_GEOMETRIC:
      return std::unique_ptr<TvnScaler>(new TvnGeometSC(8, 0.85, 1000.0));
   case Variant::PRESOLVE_ONLY:
      break;
   }
   return nullptr;
}

struct PathRun
{
   NetlibFile file;
   Variant variant;
};

void PrintTo(const PathRun& run, std::ostream* out)
{
   *out << run.file.name << " " << variantName(run.variant);
}

std::vector<PathRun> runs()
{
   std::vector<PathRun> list;
   for(const NetlibFile& f : netlibFiles())
   {
      list.push_back({f, Variant::PRESOLVE_BI_EQUILIBRIUM});
      if(f.rows > 1000)
         continue;
      for(Variant v : {Variant::PRESOLVE_UNI_EQUILIBRIUM, Variant::PRESOLVE_GEOMETRIC,
                       Variant::PRESOLVE_ITERATED_GEOMETRIC, Variant::PRESOLVE_ONLY,
                       Variant::SCALING_ONLY})
         list.push_back({f, v});
   }
   return list;
}

/// A file that misses one of the default bounds on one path, with the
/// bound it meets, measured, and the reason.
struct Resistant
{
   const char* name;
   bool biEquilibriumOnly; ///< only the paths scaled by bi-equilibrium
   double optimalityBound; ///< for (a); 1e-5 by default
   double objectiveBound;  ///< for (c); 1e-6 by default
};

const Resistant resistantFiles[] = {
   // (a): column 259 (cost 6.66) gets the factor 2^-9 from bi-equilibrium
   // scaling. The solver accepts a scaled reduced cost of -1.8e-7 (within
   // its tolerance 1e-6); unscaled it is -9.2e-5, 1.4e-5 relative to the
   // cost. The same happens with scaling alone, not with presolve alone or
   // the other scalers; the restored basis is optimal after 1 iteration.
   {"boeing1", true, 2e-5, 1e-6},
   // (c): pilot87 ends 4.2e-6 above the reference (301.711606 against
   // 301.710347). The reduced scaled LP is solved to 6.1e-6 (its unscaled
   // reduced costs violate by up to 4.6e-6); the solve of the unscaled
   // original LP from the restored basis stops after 22 iterations, since
   // its reduced costs are then within the absolute tolerance 1e-6 while the
   // primal values reach 2.4e4. With both tolerances at 1e-7 the same path
   // ends 2.4e-7 off. Scaling alone ends 1.2e-6 off.
   {"pilot87", true, 1e-5, 1e-5},
};

const Resistant* resistantFor(const std::string& name, Variant v)
{
   const bool bi = v == Variant::PRESOLVE_BI_EQUILIBRIUM || v == Variant::SCALING_ONLY;
   for(const Resistant& r : resistantFiles)
      if(name == r.name && (bi || !r.biEquilibriumOnly))
         return &r;
   return nullptr;
}

class NetlibPresolve : public ::testing::TestWithParam<PathRun>
{
};

TEST_P(NetlibPresolve, RestoredSolutionAndBasisAreOptimalForTheOriginal)
{
   const PathRun& run = GetParam();
   const NetlibFile& f = run.file;
   const std::string path = std::string(TARVEN_SHARED_DIR "/netlib/") + f.name + ".mps.gz";
   TvnLPBase<double> original;
   ASSERT_TRUE(original.loadFromFile(path.c_str())) << path;

   TvnMainSM presolver;
   std::unique_ptr<TvnScaler> scaler = makeScaler(run.variant);
   const bool presolve = run.variant != Variant::SCALING_ONLY;
   const presolvetest::PipelineResult r =
      presolvetest::runPipeline(original, presolver, presolve, scaler.get());
   ASSERT_TRUE(r.presolveResult == SIMPLIFY_OK || r.presolveResult == SIMPLIFY_ALL_REMOVED)
      << f.name << ": presolve result " << r.presolveResult;
   ASSERT_EQ(r.reducedStatus, TvnSolver::OPTIMAL) << f.name << " reduced LP after "
                                                  << r.reducedIterations << " iterations";
   ASSERT_TRUE(r.restoredSolution);

   const Resistant* resistant = resistantFor(f.name, run.variant);
   const double optimalityBound = resistant != nullptr ? resistant->optimalityBound : 1e-5;
   const double objectiveBound = resistant != nullptr ? resistant->objectiveBound : 1e-6;
   const double scale = std::fmax(1.0, std::fabs(f.optimum));
   // The reduced LP's value plus the offsets is the original objective.
   EXPECT_LE(std::fabs(r.restored.objective - f.optimum) / scale, 1e-5)
      << r.restored.objective << " against " << f.optimum;

   // (a)
   EXPECT_TRUE(
      presolvetest::optimalForOriginal(original, r.restored.x, r.restored.y, optimalityBound));
   // (b)
   EXPECT_TRUE(presolvetest::statusesFitValues(original, r.restored.x, r.rowStatus, r.colStatus,
                                               1e-5));
   // (c)
   const presolvetest::WarmSolve warm =
      presolvetest::solveFromBasis(original, r.rowStatus, r.colStatus);
   EXPECT_FALSE(warm.singular);
   ASSERT_EQ(warm.status, TvnSolver::OPTIMAL) << f.name;
   const double relative = std::fabs(warm.objective - f.optimum) / scale;
   EXPECT_LE(relative, objectiveBound) << f.name << ": " << warm.objective << " against " << f.optimum;
   EXPECT_LE(warm.iterations, std::max(50, original.rowCount() / 20))
      << "the restored basis should be close to optimal";

   RecordProperty("reduced_iterations", r.reducedIterations);
   RecordProperty("warm_iterations", warm.iterations);
   RecordProperty("relative_error", std::to_string(relative));
   std::cout << "[presolve-netlib] " << f.name << " " << variantName(run.variant) << " rows "
             << original.rowCount() << "->" << r.reducedRows << " cols " << original.columnCount()
             << "->" << r.reducedColumns << " reduced_iterations " << r.reducedIterations
             << " warm_iterations " << warm.iterations << " relative_error " << relative
             << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Files, NetlibPresolve, ::testing::ValuesIn(runs()),
                         [](const ::testing::TestParamInfo<PathRun>& info) {
                            std::string name = info.param.file.name;
                            for(char& ch : name)
                               if(!std::isalnum(static_cast<unsigned char>(ch)))
                                  ch = '_';
                            return name + "_" + variantName(info.param.variant);
                         });

class InfeasiblePresolve : public ::testing::TestWithParam<std::string>
{
};

TEST_P(InfeasiblePresolve, EndsInfeasible)
{
   const std::string path = std::string(TARVEN_SHARED_DIR "/infeasible/") + GetParam() + ".mps.gz";
   TvnLPBase<double> original;
   ASSERT_TRUE(original.loadFromFile(path.c_str())) << path;
   TvnMainSM presolver;
   TvnEquiliSC scaler(true);
   const presolvetest::PipelineResult r =
      presolvetest::runPipeline(original, presolver, true, &scaler);
   std::cout << "[presolve-infeasible] " << GetParam() << " presolve " << r.presolveResult
             << " solve " << r.reducedStatus << std::endl;
   if(r.presolveResult == SIMPLIFY_INFEASIBLE)
      return;
   // Anything else presolve says leaves the decision to the solve.
   ASSERT_NE(r.presolveResult, SIMPLIFY_UNBOUNDED) << GetParam();
   if(r.presolveResult == SIMPLIFY_DUAL_INFEASIBLE)
   {
      presolvetest::DefaultRig rig(original.rowCount(), original.columnCount());
      rig.solver.loadProblem(original);
      EXPECT_EQ(rig.solver.solve(), TvnSolver::INFEASIBLE) << GetParam();
      return;
   }
   EXPECT_EQ(r.reducedStatus, TvnSolver::INFEASIBLE) << GetParam();
}

INSTANTIATE_TEST_SUITE_P(Files, InfeasiblePresolve, ::testing::ValuesIn(infeasibleFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                            std::string name = info.param;
                            for(char& ch : name)
                               if(!std::isalnum(static_cast<unsigned char>(ch)))
                                  ch = '_';
                            return name;
                         });

} // namespace
} // namespace tarven
