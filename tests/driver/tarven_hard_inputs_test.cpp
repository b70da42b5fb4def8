// Hard numerical inputs for the floating-point path: badly scaled small LPs
// whose claims the solver cannot prove on the data as given, values at the
// infinity where only finite ones make sense, and non-finite values met
// during a solve. Each ends with the right status and its certificate, or
// with a clear refusal; none without an answer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/tarven.h"
#include "driver_test_support.h"

namespace tarven
{
namespace
{

using namespace driver_test;

std::string reproPath(const char* name)
{
   return std::string(TARVEN_SHARED_DIR) + "/repro/" + name;
}

struct Setting
{
   const char* name;
   int simplifier;
   int scaler;
   int algorithm;      ///< -1: the default
   int representation; ///< -1: the default
};

const Setting settings[] = {
   {"defaults", SIMPLIFIER_AUTO, SCALER_BI_EQUILIBRIUM, -1, -1},
   {"no presolve", SIMPLIFIER_OFF, SCALER_BI_EQUILIBRIUM, -1, -1},
   {"no presolve, no scaling", SIMPLIFIER_OFF, SCALER_OFF, -1, -1},
   {"entering", SIMPLIFIER_AUTO, SCALER_BI_EQUILIBRIUM, ALGORITHM_ENTER, -1},
   {"leaving", SIMPLIFIER_AUTO, SCALER_BI_EQUILIBRIUM, ALGORITHM_LEAVE, -1},
   {"column", SIMPLIFIER_AUTO, SCALER_BI_EQUILIBRIUM, -1, REPRESENTATION_COLUMN},
   {"row", SIMPLIFIER_AUTO, SCALER_BI_EQUILIBRIUM, -1, REPRESENTATION_ROW},
   {"plain entering", SIMPLIFIER_OFF, SCALER_OFF, ALGORITHM_ENTER, -1},
   {"plain leaving row", SIMPLIFIER_OFF, SCALER_OFF, ALGORITHM_LEAVE, REPRESENTATION_ROW},
   {"plain entering column", SIMPLIFIER_OFF, SCALER_OFF, ALGORITHM_ENTER, REPRESENTATION_COLUMN},
};

// Coefficients from 1e-7 to 2.3e6 and solutions near 1e14 to 1e20: on the
// unscaled data the two algorithms hand each other claims of infeasibility
// and unboundedness that no certificate backs, from the same basis, until
// the solve gives up. The driver's last retry solves a scaled copy and then
// the LP itself from that basis; the answer comes with a certificate that
// holds on the LP as read.
TEST(BadlyScaledLps, EndWithTheirStatusAndCertificateUnderEverySetting)
{
   struct FileCase
   {
      const char* file;
      int status;
   };
   const FileCase files[] = {
      {"noanswer_unbounded.mps", TvnSolver::UNBOUNDED},
      {"noanswer_infeasible.mps", TvnSolver::INFEASIBLE},
   };
   for(const FileCase& f : files)
   {
      for(const Setting& s : settings)
      {
         const std::string where = std::string(f.file) + ", " + s.name;
         Tarven driver;
         driver.changeIntParameter(VERBOSITY, 0);
         ASSERT_TRUE(driver.changeIntParameter(SIMPLIFIER, s.simplifier));
         ASSERT_TRUE(driver.changeIntParameter(SCALER, s.scaler));
         if(s.algorithm >= 0)
         {
            ASSERT_TRUE(driver.changeIntParameter(ALGORITHM, s.algorithm));
         }
         if(s.representation >= 0)
         {
            ASSERT_TRUE(driver.changeIntParameter(REPRESENTATION, s.representation));
         }
         ASSERT_TRUE(driver.loadProblemFile(reproPath(f.file).c_str())) << where;
         int status = TvnSolver::UNKNOWN;
         {
            // The retries report their numerical troubles at the error level.
            const MessageCapture quiet;
            status = driver.solveProblem();
         }
         EXPECT_EQ(status, f.status) << where;
         EXPECT_EQ(driver.solveModeUsed, 0) << where;
         if(f.status == TvnSolver::INFEASIBLE)
         {
            EXPECT_TRUE(provesInfeasibility(driver)) << where;
         }
         else
         {
            EXPECT_TRUE(isImprovingRay(driver)) << where;
         }
      }
   }
}

// The readers refuse a file with a value at the infinity where a number is
// needed; an LP built through the changes meets the same check when it is
// solved: ERROR with EDRIVE01 naming the row or column, no simplex run.
// Before, -1e308 in the objective ran without end and 1e200 ended with an
// unspecified error after a million iterations.
TEST(ValuesAtTheInfinity, AreRefusedWhenAnLpBuiltByChangesIsSolved)
{
   struct ChangeCase
   {
      const char* name;
      void (*change)(Tarven&);
      const char* named;
   };
   const ChangeCase cases[] = {
      {"objective", [](Tarven& d) { d.setObjective(0, -1e308); }, "column 0"},
      {"entry", [](Tarven& d) { d.setEntry(1, 1, 1e200); }, "column 1 in row 1"},
      {"equality", [](Tarven& d) { d.setSides(0, 1e100, 1e100); }, "row 0"},
      {"lower bound", [](Tarven& d) { d.setBounds(1, 1e100, 1e100); }, "column 1"},
   };
   for(const ChangeCase& c : cases)
   {
      Tarven driver;
      driver.changeIntParameter(VERBOSITY, 0);
      loadLp(driver, c.name, productionLp());
      c.change(driver);
      std::string messages;
      int status = TvnSolver::UNKNOWN;
      {
         const MessageCapture capture;
         status = driver.solveProblem();
         messages = capture.str();
      }
      EXPECT_EQ(status, TvnSolver::ERROR) << c.name;
      EXPECT_NE(messages.find("EDRIVE01 The LP is not solved: "), std::string::npos)
         << c.name << "\n" << messages;
      EXPECT_NE(messages.find(c.named), std::string::npos) << c.name << "\n" << messages;
      EXPECT_EQ(driver.iterationCount(), 0) << c.name;
   }
}

} // namespace
} // namespace tarven
