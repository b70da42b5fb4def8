/*
 * Runs the built program as a user would and pins down its exact output texts, exit codes and
 * written files. Each test but one puts its input into scratch files, starts the program through
 * runTarven, and compares the captured standard output, standard error and exit code; the status
 * table test calls the driver directly in this process. The fixture keeps the list of scratch
 * paths and deletes them after each test, so a path should come from writeFile or path before the
 * program uses it. gtest must be included ahead of program_runner.h, which uses ::testing::TempDir
 * without including gtest itself.
 */
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gmp.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include "driver/tarven.h"
#include "tests/app/program_runner.h"
#include "tests/support/captured_messages.h"

using namespace tarven;
using testsupport::ProgramRun;
using testsupport::runTarven;
using testsupport::scratchPath;

namespace
{
// The label with its padding, up to the blank before the text. Tests also look for its absence, to
// show that a run stopped before it reported any solve.
const char* const STATUS = "Tarven status       : ";

/// maximize 3 chairs + 5 tables; optimum chairs = 14/3... shifted by the
/// bounds: the vertex chairs = 6, tables = 4 gives 38.
const char* const PRODUCTION_LP = "\\ two products, three resources\n"
                                  "Maximize\n"
                                  " profit: 3 chairs + 5 tables\n"
                                  "Subject To\n"
                                  " wood:   chairs + 2 tables <= 14\n"
                                  " labour: 3 chairs - tables >= 0\n"
                                  " sales:  chairs - tables <= 2\n"
                                  "Bounds\n"
                                  " 0 <= chairs <= 10\n"
                                  " tables >= 0\n"
                                  "End\n";

// The two rows bound the same sum x + y from below by 5 and from above by 3, so no point satisfies
// both.
const char* const INFEASIBLE_LP = "Minimize\n obj: x + y\nSubject To\n low: x + y >= 5\n high: x + y <= 3\nEnd\n";

// Raising x and y together keeps x - y at 0, within the limit of 1, while the objective grows
// without end.
const char* const UNBOUNDED_LP = "Maximize\n obj: x + y\nSubject To\n c1: x - y <= 1\nEnd\n";

// Owns the scratch files of one test. gtest builds a fresh fixture for each test, so the list
// starts empty every time.
class ProgramTest : public ::testing::Test
{
protected:
   // Paths to delete in TearDown, whether the test or the program creates the file.
   std::vector<std::string> files;

   // gtest calls this also after a failed ASSERT has left the test body early, so such tests leave
   // no registered files behind.
   void TearDown() override
   {
      // The result of remove is ignored, because a registered path may never have been created, as
      // with a settings file the program refuses to write.
      for(const std::string& f : files)
         std::remove(f.c_str());
   }
   std::string writeFile(const std::string& stem, const std::string& text)
   {
      // Registered before writing, so that a partly written file is deleted too.
      files.push_back(scratchPath(stem));
      // Binary mode and the std::string length keep the bytes as they are, zero bytes included;
      // the cut gzip file depends on this. The stream is closed when the function returns, so the
      // program finds the whole text on disk.
      std::ofstream file(files.back(), std::ios::binary);
      file << text;
      return files.back();
   }
   // Reserves and registers a name without creating the file; the program is expected to write it,
   // or the test checks that it did not.
   std::string path(const std::string& stem)
   {
      files.push_back(scratchPath(stem));
      return files.back();
   }
};

// Starts from NAN, which numberAfter leaves alone when the label is missing. A comparison with NAN
// is false, so EXPECT_NEAR then fails instead of passing by chance.
double objectiveOf(const ProgramRun& run)
{
   double value = NAN;
   testsupport::numberAfter(run.out, "Objective value     : ", value);
   return value;
}

// A missing label leaves -1, which fails both the check for more than 0 iterations and the check
// for exactly 0.
int iterationsOf(const ProgramRun& run)
{
   double value = -1;
   testsupport::numberAfter(run.out, "Iterations          : ", value);
   return static_cast<int>(value);
}
} // namespace

TEST_F(ProgramTest, VersionLineNamesTheLinkedMultiplePrecisionLibrary)
{
   // Saving settings gives the program something to do without an LP file; with no arguments at
   // all it would exit with 1.
   const ProgramRun run = runTarven({"--saveset=" + path("v.set")});
   EXPECT_EQ(run.exitCode, 0);
   // gmp_version is the version string of the GMP library this test is linked with, so the test
   // and the program must use the same one.
   const std::string expected = std::string("Tarven version 2.0.1 [mode: optimized] [precision: 8 byte] [rational: GMP ") +
                                gmp_version + "] [githash: unknown]\n";
   // rfind with position 0 can match only at the very start, so this tests that the output begins
   // with the version line.
   EXPECT_EQ(run.out.rfind(expected, 0), 0u) << run.out;
}

TEST_F(ProgramTest, SolvesAnLPAndPrintsSummaryListingsAndCheck)
{
   const std::string lp = writeFile("production.lp", PRODUCTION_LP);
   const ProgramRun run = runTarven({"-x", "-y", "-c", lp});
   ASSERT_EQ(run.exitCode, 0) << run.err;
   EXPECT_TRUE(run.outHas("Reading (real) LP file <" + lp + "> . . .\n")) << run.out;
   // Two coefficients in each of the three rows make 6 nonzeros; the entries under Bounds do not
   // count as rows.
   EXPECT_TRUE(run.outHas("LP has 3 rows 2 columns and 6 nonzeros.\n\n")) << run.out;
   EXPECT_TRUE(run.outHas(std::string(STATUS) + "problem is solved [optimal]\n")) << run.out;
   EXPECT_TRUE(run.outHas("Solving time (sec)  : ")) << run.out;
   EXPECT_NEAR(objectiveOf(run), 38.0, 1e-9);
   EXPECT_TRUE(run.outHas("\nPrimal solution (name, value):\n")) << run.out;
   EXPECT_TRUE(run.outHas("chairs\t      6.000000000\n")) << run.out;
   EXPECT_TRUE(run.outHas("tables\t      4.000000000\n")) << run.out;
   EXPECT_TRUE(run.outHas("All other variables are zero (within 1.0e-16).\n")) << run.out;
   EXPECT_TRUE(run.outHas("\nDual multipliers (name, value):\n")) << run.out;
   // Duals of the two tight rows: y_wood + y_sales = 3 and 2 y_wood - y_sales = 5.
   EXPECT_TRUE(run.outHas("wood\t      2.666666667\n")) << run.out;
   // Adding the two equations gives 3 y_wood = 8, so y_wood = 8/3 and y_sales = 3 - 8/3 = 1/3.
   EXPECT_TRUE(run.outHas("sales\t      0.333333333\n")) << run.out;
   // At the vertex this row has 3 * 6 - 4 = 14, above its bound 0. It is slack, its dual is zero,
   // and the listing leaves it out. The tab in the search text limits the match to a listing
   // entry.
   EXPECT_FALSE(run.outHas("labour\t")) << run.out;
   EXPECT_TRUE(run.outHas("All other dual values are zero (within 1.0e-16).\n")) << run.out;
   EXPECT_TRUE(run.outHas("Primal solution feasible in original problem (max. violation = ")) << run.out;
   EXPECT_TRUE(run.outHas("Dual solution feasible in original problem (max. violation = ")) << run.out;
   EXPECT_EQ(run.err, "");
}

// The exit code tells only that the run finished; infeasible, unbounded and limited solves also
// give 0, and the status text tells them apart.
TEST_F(ProgramTest, StatusTextsOfFinishedAndLimitedSolvesExitWithZero)
{
   struct Case
   {
      std::vector<std::string> arguments;
      std::string status;
   };
   const std::string afiro = testsupport::netlibPath("afiro");
   const std::string big = testsupport::netlibPath("25fv47");
   // The limits are picked to be hit: one iteration is too few for afiro, and a time limit of 0
   // stops the larger problem. With -i-1 the same afiro runs to optimality, so a negative count
   // sets no limit there.
   const Case cases[] = {
      {{writeFile("infeasible.lp", INFEASIBLE_LP)}, "problem is solved [infeasible]"},
      {{"-s0", writeFile("infeasible2.lp", INFEASIBLE_LP)}, "problem is solved [infeasible]"},
      {{"-s0", writeFile("unbounded.lp", UNBOUNDED_LP)}, "problem is solved [unbounded]"},
      {{"-s0", "-i1", afiro}, "solving aborted [iteration limit reached]"},
      {{"-s0", "-t0", big}, "solving aborted [time limit reached]"},
      {{"-i-1", afiro}, "problem is solved [optimal]"},
   };
   for(const Case& c : cases)
   {
      SCOPED_TRACE(c.arguments.back());
      const ProgramRun run = runTarven(c.arguments);
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_TRUE(run.outHas(STATUS + c.status + "\n")) << run.out;
   }
}

// Calls reportStatusLine with plain integers, so that no LP has to be found that ends in each
// status. The values -1, 0 and 99 share the text "unknown".
TEST_F(ProgramTest, EveryStatusHasItsText)
{
   struct Case
   {
      int status;
      const char* text;
   };
   const Case cases[] = {
      {1, "problem is solved [optimal]"},
      {2, "problem is solved [unbounded]"},
      {3, "problem is solved [infeasible]"},
      {4, "problem is solved [infeasible or unbounded]"},
      {-13, "error [unspecified]"},
      {-12, "error [no ratiotester loaded]"},
      {-11, "error [no pricer loaded]"},
      {-10, "error [no linear solver loaded]"},
      {-9, "error [not initialized]"},
      {-8, "solving aborted [cycling]"},
      {-7, "solving aborted [time limit reached]"},
      {-6, "solving aborted [iteration limit reached]"},
      {-5, "solving aborted [objective limit reached]"},
      {-4, "basis is singular"},
      {-3, "no problem loaded"},
      {-2, "basis is regular"},
      {-1, "unknown"},
      {0, "unknown"},
      {99, "unknown"},
   };
   Tarven driver;
   for(const Case& c : cases)
   {
      std::ostringstream out;
      driver.reportStatusLine(out, c.status);
      // Compares the whole output, so extra text or a second line end would fail as well.
      EXPECT_EQ(out.str(), std::string(STATUS) + c.text + "\n") << c.status;
   }
}

TEST_F(ProgramTest, UsageErrorsExitWithOne)
{
   struct Case
   {
      std::vector<std::string> arguments;
      std::string errorStart;
   };
   // The test never creates lp.mps. These runs must end with the usage text, so the options have
   // to be judged before the LP file is opened. An unreadable settings file counts as an invalid
   // option, and -v0 does not silence the error.
   const Case cases[] = {
      {{}, "missing input file\n\nusage: "},
      {{"-x"}, "missing input file\n\nusage: "},
      {{"-x5", "lp.mps"}, "invalid option \"-x5\"\n\nusage: "},
      {{"-s2", "lp.mps"}, "invalid option \"-s2\"\n\nusage: "},
      {{"-t", "lp.mps"}, "invalid option \"-t\"\n\nusage: "},
      {{"-v0", "--int:pricer=7", "lp.mps"}, "invalid option \"--int:pricer=7\"\n\nusage: "},
      {{"--loadset=/nonexistent/x.set", "lp.mps"}, "invalid option \"--loadset=/nonexistent/x.set\"\n\nusage: "},
   };
   for(const Case& c : cases)
   {
      // front() on an empty vector is undefined, and the first case has no arguments.
      SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.front());
      const ProgramRun run = runTarven(c.arguments);
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_NE(run.err.find(c.errorStart), std::string::npos) << run.err;
      // What stands between "usage: " and this text is left open.
      EXPECT_NE(run.err.find("[options] <lpfile>\n"), std::string::npos);
      EXPECT_FALSE(run.outHas(STATUS));
   }
}

TEST_F(ProgramTest, ManualSynchronizationIsRefusedBeforeAnyFileIsWritten)
{
   const std::string settings = path("manual.set");
   const ProgramRun run = runTarven({"--int:syncmode=2", "--saveset=" + settings, "lp.mps"});
   EXPECT_EQ(run.exitCode, 1);
   EXPECT_TRUE(run.errHas("Error: manual synchronization is invalid on command line.  Change parameter "
                          "int:syncmode.\n"))
      << run.err;
   // The stream is good only if the file could be opened, so this shows that --saveset had not yet
   // been carried out when the run was refused.
   EXPECT_FALSE(std::ifstream(settings).good());
}

TEST_F(ProgramTest, BadFilesGiveTheReadErrorAndExitWithOne)
{
   std::string afiroGzip = testsupport::slurp(testsupport::netlibPath("afiro"));
   // slurp returns an empty string for a file it cannot open. Without this guard, half of nothing
   // would be written and the truncated case would test an empty file.
   ASSERT_GT(afiroGzip.size(), 100u);
   // The first half keeps the start of the gzip stream but loses its end, so the reader has to
   // notice data that stops early.
   const std::string truncated = writeFile("truncated.mps.gz", afiroGzip.substr(0, afiroGzip.size() / 2));
   const std::string malformed = writeFile("malformed.mps", "NAME bad\nROWS\n N obj\n L c1\nCOLUMNS\n"
                                                             "    x  c1  notanumber\nRHS\nENDATA\n");
   // Only a name; nothing creates the file, so it is not registered for deletion.
   const std::string missing = scratchPath("does_not_exist.mps");
   for(const std::string& file : {missing, malformed, truncated})
   {
      SCOPED_TRACE(file);
      const ProgramRun run = runTarven({file});
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_TRUE(run.errHas("Error while reading file <" + file + ">.\n")) << run.err;
      EXPECT_FALSE(run.outHas(STATUS)) << run.out;
   }

   // A basis file that does not fit the LP.
   const std::string lp = writeFile("basis_lp.lp", PRODUCTION_LP);
   const std::string badBasis = writeFile("bad.bas", "NAME\n XU nosuch other\n garbage line\nENDATA\n");
   // A basis that does not parse and one that does not exist give the same message and exit code.
   for(const std::string& basis : {badBasis, missing})
   {
      const ProgramRun run = runTarven({"--readbas=" + basis, lp});
      EXPECT_EQ(run.exitCode, 1);
      EXPECT_TRUE(run.errHas("Error while reading file <" + basis + ">.\n")) << run.err;
   }
}

TEST_F(ProgramTest, WrittenBasisRestartsTheSolveWithoutIterations)
{
   const std::string basis = path("afiro.bas");
   const std::string afiro = testsupport::netlibPath("afiro");
   const ProgramRun first = runTarven({"--writebas=" + basis, afiro});
   ASSERT_EQ(first.exitCode, 0) << first.err;
   EXPECT_TRUE(first.outHas("Written basis information to file <" + basis + ">.\n\n")) << first.out;
   // Shows that the solve from scratch needs work, which gives the zero iterations of the second
   // run their meaning.
   EXPECT_GT(iterationsOf(first), 0);
   const ProgramRun second = runTarven({"--readbas=" + basis, afiro});
   ASSERT_EQ(second.exitCode, 0) << second.err;
   EXPECT_TRUE(second.outHas("Reading basis file <" + basis + "> . . . ")) << second.out;
   EXPECT_TRUE(second.outHas(std::string(STATUS) + "problem is solved [optimal]\n"));
   EXPECT_EQ(iterationsOf(second), 0) << second.out;
   // The tolerance is relative, 1e-6 of the objective's size, or about 0.00046.
   EXPECT_NEAR(objectiveOf(second), -464.753142857, 1e-6 * 464.75);

   // A basis file that cannot be written ends the run with 1.
   const ProgramRun unwritable = runTarven({"--writebas=/nonexistent/dir/afiro.bas", afiro});
   EXPECT_EQ(unwritable.exitCode, 1);
   EXPECT_TRUE(unwritable.errHas("Error while writing file </nonexistent/dir/afiro.bas>.\n\n")) << unwritable.err;
}

TEST_F(ProgramTest, SettingsFilesFromTheCommandLine)
{
   // --saveset without an LP writes the file, a line end, and exits with 0.
   const std::string all = path("all.set");
   const std::string changed = path("changed.set");
   // -p3 and -f1e-7 are short forms of int:pricer and real:feastol, as the echoed lines show.
   const ProgramRun save = runTarven({"-p3", "-f1e-7", "--saveset=" + all, "--diffset=" + changed});
   ASSERT_EQ(save.exitCode, 0) << save.err;
   EXPECT_TRUE(save.outHas("int:pricer = 3\nreal:feastol = 1e-07\n\n")) << save.out;
   EXPECT_TRUE(save.outHas("Saving parameters to settings file <" + all + "> . . .\n")) << save.out;
   EXPECT_TRUE(save.outHas("Saving modified parameters to settings file <" + changed + "> . . .\n\n")) << save.out;
   const std::string changedText = testsupport::slurp(changed);
   EXPECT_NE(changedText.find("int:pricer = 3\n"), std::string::npos);
   EXPECT_NE(changedText.find("real:feastol = 1e-07\n"), std::string::npos);
   // --diffset leaves out parameters that still have their default, while --saveset writes them as
   // well.
   EXPECT_EQ(changedText.find("int:verbosity"), std::string::npos);
   EXPECT_NE(testsupport::slurp(all).find("int:verbosity = 3\n"), std::string::npos);

   // Loading the whole file and saving the changes again gives the same changes.
   const std::string again = path("again.set");
   const ProgramRun load = runTarven({"--loadset=" + all, "--diffset=" + again});
   ASSERT_EQ(load.exitCode, 0) << load.err;
   EXPECT_EQ(testsupport::slurp(again), changedText);

   // Writing into a folder that does not exist reports the error and goes on.
   const ProgramRun unwritable = runTarven({"--saveset=/nonexistent/dir/x.set"});
   // Unlike an unwritable basis file, which ends the run with 1, this leaves the exit code at 0.
   EXPECT_EQ(unwritable.exitCode, 0);
   EXPECT_TRUE(unwritable.errHas("Error writing parameters to file </nonexistent/dir/x.set>\n")) << unwritable.err;
}

TEST_F(ProgramTest, StatisticsAreWrittenWhateverTheVerbosity)
{
   const std::string lp = writeFile("stats.lp", PRODUCTION_LP);
   // -v0 drops the heading and the solving time, but the status line and the figures asked for
   // with -q still appear.
   const ProgramRun quiet = runTarven({"-v0", "-q", lp});
   ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
   EXPECT_FALSE(quiet.outHas("Statistics\n==========\n\n")) << quiet.out;
   EXPECT_FALSE(quiet.outHas("Solving time (sec)  : ")) << quiet.out;
   EXPECT_TRUE(quiet.outHas("Tarven status       : problem is solved [optimal]\n")) << quiet.out;
   // The version line comes before -v takes effect.
   EXPECT_EQ(quiet.out.rfind("Tarven version ", 0), 0u);
   EXPECT_TRUE(quiet.outHas("Iterations          : ")) << quiet.out;
   EXPECT_TRUE(quiet.outHas("LU factorizations   : ")) << quiet.out;
   EXPECT_FALSE(quiet.outHas("nan"));
   EXPECT_FALSE(quiet.outHas("inf ")); // "infeasible" is a legitimate word

   const ProgramRun normal = runTarven({"-q", lp});
   EXPECT_TRUE(normal.outHas("Statistics\n==========\n\n")) << normal.out;
}

TEST_F(ProgramTest, NoPrimalSolutionIsReportedWithoutALineEnd)
{
   const std::string lp = writeFile("noprimal.lp", INFEASIBLE_LP);
   const ProgramRun run = runTarven({"-x", lp});
   ASSERT_EQ(run.exitCode, 0) << run.err;
   EXPECT_TRUE(run.outHas("problem is solved [infeasible]")) << run.out;
   const std::string text = "No primal solution available.";
   // Guards the subtraction below: sizes are unsigned, so a shorter output would wrap around and
   // make substr throw.
   ASSERT_GE(run.out.size(), text.size());
   EXPECT_EQ(run.out.substr(run.out.size() - text.size()), text) << run.out;
}

TEST_F(ProgramTest, CheckCountsAViolationEqualToTheToleranceAsFeasible)
{
   // With tolerance 0 an exactly satisfied solution (integral vertex) has
   // violation 0 = tolerance, which is feasible.
   const std::string lp = writeFile("exact.lp", "Minimize\n obj: x + y\nSubject To\n c: x + y >= 2\nEnd\n");
   const ProgramRun run = runTarven({"--solvemode=0", "-f0", "-o0", "-c", lp});
   ASSERT_EQ(run.exitCode, 0) << run.err;
   EXPECT_TRUE(run.outHas("Primal solution feasible in original problem (max. violation = ")) << run.out;
   EXPECT_TRUE(run.outHas("Dual solution feasible in original problem (max. violation = ")) << run.out;
}

TEST_F(ProgramTest, RationalReadSolveAndCheck)
{
   const std::string lp = writeFile("rational.lp", PRODUCTION_LP);
   struct Case
   {
      std::vector<std::string> arguments;
      // Start of the line that names the arithmetic the LP was read in; the path is appended in
      // the loop.
      std::string reading;
   };
   const Case cases[] = {
      // Rational read with the automatic solve mode: the rational LP is kept
      // in step and the check runs exactly.
      {{"--readmode=1", "-c", lp}, "Reading (rational) LP file <"},
      // Iterative refinement on a floating-point read, checked exactly.
      {{"--solvemode=2", "--int:checkmode=2", "-c", lp}, "Reading (real) LP file <"},
      // An exact vertex from the floating-point solve against tolerance 0:
      // a violation equal to the tolerance is feasible.
      {{"--solvemode=0", "-f0", "-o0", "--int:checkmode=2", "-c", lp}, "Reading (real) LP file <"},
   };
   for(const Case& c : cases)
   {
      SCOPED_TRACE(c.arguments.front());
      const ProgramRun run = runTarven(c.arguments);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_TRUE(run.outHas(c.reading + lp + "> . . .\n")) << run.out;
      EXPECT_TRUE(run.outHas(std::string(STATUS) + "problem is solved [optimal]\n")) << run.out;
      EXPECT_NEAR(objectiveOf(run), 38.0, 1e-9);
      // The exact check prints the exact maximum violation, 0 for this vertex.
      EXPECT_TRUE(run.outHas("Primal solution feasible in original problem (max. violation = 0).\n")) << run.out;
      // The duals 8/3 and 1/3 have no exact binary form, so the amount of the violation is left
      // open here, unlike the primal one.
      EXPECT_TRUE(run.outHas("Dual solution feasible in original problem (max. violation = ")) << run.out;
   }
}
