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

// A feasible (and unbounded) LP with two equality rows that are nearly
// multiples of each other, sides near 1e2 and coefficients up to 5e6. A
// Farkas vector that cancels the two rows leaves a gap of 1.5e-9 from
// rounding alone (2e-11 of the terms summed); the solver took that for a
// proof and answered INFEASIBLE, with every setting that solves unscaled.
// A proof now needs a gap above the feasibility tolerance relative to the
// terms, so the solve goes on to the ray.
TEST(NearlyParallelEqualities, AreNotTakenForAnInfeasibilityProof)
{
   const std::string path = writeTempFile("near_parallel.mps",
      "NAME          REDUCED\n"
      "OBJSENSE\n"
      "    MIN\n"
      "ROWS\n"
      " N  obj\n"
      " E  R9\n"
      " E  R10\n"
      " L  R11\n"
      " L  R15\n"
      " E  R37\n"
      " L  R43\n"
      " L  R53\n"
      " E  R62\n"
      " L  R63\n"
      " E  R65\n"
      " L  R68\n"
      " L  R90\n"
      " L  R95\n"
      " E  R97\n"
      "COLUMNS\n"
      "    C4  obj  -0.00015987137912462917\n"
      "    C4  R9  4176.156502431385\n"
      "    C4  R43  9590.9273225706529\n"
      "    C4  R62  4.8592446044220302e-05\n"
      "    C4  R97  1044.0391256078462\n"
      "    C23  obj  -8317131.905766746\n"
      "    C23  R11  3612887.4524048921\n"
      "    C25  obj  -10.436936925329505\n"
      "    C25  R68  -34.136347842148012\n"
      "    C25  R90  973.79098986273982\n"
      "    C25  R95  -0.0058718439141064397\n"
      "    C53  obj  0.00023426141636628223\n"
      "    C53  R15  -143768.87583467833\n"
      "    C64  obj  2.0379582098736697e-07\n"
      "    C64  R15  7710.7329103030379\n"
      "    C68  obj  4.5029701253819141\n"
      "    C68  R62  -1.3394979144391905\n"
      "    C68  R90  0.004785658536676481\n"
      "    C74  obj  26.99779498915089\n"
      "    C74  R10  -40.105255043950486\n"
      "    C74  R15  -745734.56858405878\n"
      "    C92  obj  -0.030641189598672965\n"
      "    C92  R37  -0.24108227491741502\n"
      "    C92  R95  -168147.56616067278\n"
      "    C99  obj  -14741371.366834911\n"
      "    C99  R15  0.029518563675750523\n"
      "    C99  R62  4396465.3511346849\n"
      "    C100  obj  -42.136750148092126\n"
      "    C100  R10  62.59411859953488\n"
      "    C100  R63  6.8150125700062775e-05\n"
      "    C105  obj  1042.8643828078136\n"
      "    C105  R9  5191465.6745018605\n"
      "    C105  R11  -453.01092803324701\n"
      "    C105  R53  0.00060198339085905882\n"
      "    C105  R97  1297866.4186254651\n"
      "    C118  obj  6.9086279139242152e-08\n"
      "    C118  R53  -107.10130127903565\n"
      "    C118  R68  749.33963658048992\n"
      "    C122  obj  108793.34999179609\n"
      "    C122  R43  -35858.274656297304\n"
      "    C122  R63  -2.3091353220879015e-05\n"
      "    C132  obj  -8984.2493859252427\n"
      "    C132  R65  -0.096214190887698725\n"
      "    C132  R95  -0.040564267588542501\n"
      "    C144  obj  55.142333631362462\n"
      "    C144  R37  438.9941503585647\n"
      "    C144  R43  -44509.173780619698\n"
      "    C159  obj  0.20450795392115906\n"
      "RHS\n"
      "    RHS  R9  -164.60339336815784\n"
      "    RHS  R10  -1707.8620918387157\n"
      "    RHS  R11  3501874908.9233618\n"
      "    RHS  R15  -30315284.722442932\n"
      "    RHS  R37  105.97623231803087\n"
      "    RHS  R43  23143563.938280996\n"
      "    RHS  R53  -77925.818363899554\n"
      "    RHS  R62  -75351757.080894738\n"
      "    RHS  R63  -0.041375492074075412\n"
      "    RHS  R65  -69568.860931438234\n"
      "    RHS  R68  564812.52582756057\n"
      "    RHS  R90  -253721.80366625564\n"
      "    RHS  R95  -18776530.542270284\n"
      "    RHS  R97  -41.15084834203946\n"
      "RANGES\n"
      "BOUNDS\n"
      " LO BND  C4  0.14006052099428981\n"
      " LO BND  C23  -17.909601837001016\n"
      " FR BND  C25\n"
      " UP BND  C53  176.4006149822645\n"
      " LO BND  C64  -417.56682862758009\n"
      " FR BND  C68\n"
      " LO BND  C74  -0.020061980883872711\n"
      " UP BND  C74  2.8693493309565143\n"
      " LO BND  C92  0.011188375318781635\n"
      " UP BND  C99  150.21449980931834\n"
      " MI BND  C100\n"
      " UP BND  C100  -25.637991707329949\n"
      " FR BND  C105\n"
      " UP BND  C118  761.11256185760101\n"
      " FR BND  C122\n"
      " FR BND  C144\n"
      " FR BND  C159\n"
      "ENDATA\n");
   for(const Setting& s : settings)
   {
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
      ASSERT_TRUE(driver.loadProblemFile(path.c_str())) << s.name;
      int status = TvnSolver::UNKNOWN;
      {
         const MessageCapture quiet;
         status = driver.solveProblem();
      }
      EXPECT_EQ(status, TvnSolver::UNBOUNDED) << s.name;
      EXPECT_TRUE(isImprovingRay(driver)) << s.name;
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
