// The driver's files: LP files written and read back, basis files written by
// the solver or from the stored statuses (their records), basis files read
// back to solve in no iterations, state snapshots, and every writer refusing
// a file it cannot write completely.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/solve_statistics.h"
#include "driver/tarven.h"
#include "driver_test_support.h"
#include "foundation/name_table.h"

namespace tarven
{
namespace
{

using namespace driver_test;

Tarven& quiet(Tarven& driver)
{
   driver.changeIntParameter(VERBOSITY, 0);
   return driver;
}

/// Solves the transport LP with scaling only and an iteration limit, so the
/// driver keeps the original LP apart from the solver with a stored basis.
void separateWithStoredBasis(Tarven& driver)
{
   quiet(driver);
   driver.changeIntParameter(SIMPLIFIER, SIMPLIFIER_OFF);
   driver.changeIntParameter(ITERLIMIT, 2);
   loadLp(driver, "transport_separate", transportLp());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::ABORT_ITER);
   ASSERT_FALSE(driver.realProblemInSolver);
   ASSERT_TRUE(driver.basisAvailable());
   driver.changeIntParameter(ITERLIMIT, -1);
}

TEST(TarvenFiles, ProblemFilesRoundTrip)
{
   for(const char* suffix : {".mps", ".lp"})
   {
      Tarven driver;
      quiet(driver);
      loadLp(driver, "mixed_save", mixedLp());
      ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
      const double optimum = driver.objectiveValue();
      const std::string path = tempPath(std::string("saved") + suffix);
      ASSERT_TRUE(driver.saveProblemFile(path.c_str()));

      Tarven again;
      quiet(again);
      ASSERT_TRUE(again.loadProblemFile(path.c_str())) << readFile(path);
      // The LP format writes a ranged row as two rows.
      EXPECT_EQ(again.columnCount(), driver.columnCount());
      EXPECT_GE(again.rowCount(), driver.rowCount());
      ASSERT_EQ(again.solveProblem(), TvnSolver::OPTIMAL);
      EXPECT_NEAR(again.objectiveValue(), optimum, relTol(1e-9, optimum)) << suffix;
   }
}

// Every writer answers false for a file it cannot write: a missing folder, a
// folder in place of the file, a device that refuses the data. Nothing is
// left behind.
TEST(TarvenFiles, WritersRefuseFilesTheyCannotWrite)
{
   const std::string missingFolder = tempPath("no_such_folder/out");
   const std::string folder = ::testing::TempDir();
   std::vector<std::string> targets = {missingFolder + ".lp", missingFolder + ".mps", folder};
   if(fileExists("/dev/full"))
      targets.push_back("/dev/full");

   Tarven inSolver;
   quiet(inSolver);
   inSolver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO);
   loadLp(inSolver, "production_refuse", productionLp());
   ASSERT_EQ(inSolver.solveProblem(), TvnSolver::OPTIMAL);
   ASSERT_TRUE(inSolver.realProblemInSolver);

   Tarven separate;
   separateWithStoredBasis(separate);

   for(const std::string& target : targets)
   {
      EXPECT_FALSE(inSolver.saveProblemFile(target.c_str())) << target;
      EXPECT_FALSE(inSolver.saveProblemFileRational(target.c_str())) << target;
      EXPECT_FALSE(inSolver.saveBasisFile(target.c_str())) << target;
      EXPECT_FALSE(separate.saveBasisFile(target.c_str())) << target;
      EXPECT_FALSE(separate.saveProblemFile(target.c_str())) << target;
   }
   EXPECT_FALSE(fileExists(missingFolder + ".lp"));
   EXPECT_FALSE(inSolver.saveProblemFile(nullptr));
   EXPECT_FALSE(inSolver.saveBasisFile(nullptr));

   // Under real-only synchronization no rational LP exists: false, no file.
   Tarven realOnly;
   quiet(realOnly);
   loadLp(realOnly, "production_realonly", productionLp());
   const std::string rationalPath = tempPath("rational_refused.lp");
   std::remove(rationalPath.c_str());
   EXPECT_FALSE(realOnly.saveProblemFileRational(rationalPath.c_str()));
   EXPECT_FALSE(fileExists(rationalPath));
   // With a rational LP it is written.
   const std::string writtenPath = tempPath("rational_written.lp");
   EXPECT_TRUE(inSolver.saveProblemFileRational(writtenPath.c_str()));
   EXPECT_NE(readFile(writtenPath).find("3 x0 + 5 x1"), std::string::npos) << readFile(writtenPath);
}

// A row whose left side exceeds its right side makes the LP infeasible. MPS
// holds two sides only as a range, which would read back with the sides
// swapped and the LP feasible: both writers refuse that file and leave none.
// The LP format writes the two sides as two rows and keeps the LP infeasible.
TEST(TarvenFiles, RowWithCrossedSidesIsNeverWrittenFeasible)
{
   struct Case
   {
      const char* suffix;
      bool written;
   };
   for(const Case& c : {Case{".mps", false}, Case{".lp", true}})
   {
      Tarven driver;
      quiet(driver);
      driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO);
      driver.appendColumn(LPColRecord<double>(1.0, 0.0, OwnedSparseVector<double>(1), 10.0));
      driver.appendRow(LPRowRecord<double>(2.0, vectorOf({{0, 1.0}}), 1.0));
      ASSERT_EQ(driver.solveProblem(), TvnSolver::INFEASIBLE) << c.suffix;
      for(bool rational : {false, true})
      {
         const std::string path =
            tempPath(std::string(rational ? "crossed_rational" : "crossed") + c.suffix);
         std::remove(path.c_str());
         const bool saved = rational ? driver.saveProblemFileRational(path.c_str())
                                     : driver.saveProblemFile(path.c_str());
         EXPECT_EQ(saved, c.written) << path;
         EXPECT_EQ(fileExists(path), c.written) << path;
         if(!c.written)
            continue;
         Tarven again;
         quiet(again);
         ASSERT_TRUE(again.loadProblemFile(path.c_str())) << readFile(path);
         EXPECT_EQ(again.solveProblem(), TvnSolver::INFEASIBLE) << readFile(path);
      }
   }
   // A snapshot writes its LP as MPS, so it leaves that file out for such an LP.
   Tarven driver;
   quiet(driver);
   driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO);
   driver.appendColumn(LPColRecord<double>(1.0, 0.0, OwnedSparseVector<double>(1), 10.0));
   driver.appendRow(LPRowRecord<double>(2.0, vectorOf({{0, 1.0}}), 1.0));
   for(bool rational : {false, true})
   {
      const std::string stem = rational ? "crossed_snapshot_rational" : "crossed_snapshot";
      const std::string base = tempPath(stem);
      for(const char* suffix : {".set", ".mps", ".bas"})
         std::remove(tempPath(stem + suffix).c_str());
      if(rational)
         driver.saveSnapshotRational(base.c_str());
      else
         driver.saveSnapshot(base.c_str());
      EXPECT_TRUE(fileExists(base + ".set")) << stem;
      EXPECT_FALSE(fileExists(base + ".mps")) << stem;
   }
}

/// Limits the size of files this process writes while alive (writes past the
/// limit fail instead of raising SIGXFSZ), so that a write stops part-way.
class FileSizeLimit
{
public:
   explicit FileSizeLimit(rlim_t bytes)
   {
      getrlimit(RLIMIT_FSIZE, &saved);
      previousHandler = std::signal(SIGXFSZ, SIG_IGN);
      rlimit limited = saved;
      limited.rlim_cur = bytes;
      active = setrlimit(RLIMIT_FSIZE, &limited) == 0;
   }
   ~FileSizeLimit()
   {
      setrlimit(RLIMIT_FSIZE, &saved);
      std::signal(SIGXFSZ, previousHandler);
   }
   FileSizeLimit(const FileSizeLimit&) = delete;
   FileSizeLimit& operator=(const FileSizeLimit&) = delete;
   bool active = false;

private:
   rlimit saved;
   void (*previousHandler)(int);
};

// A write that stops part-way (here: past the file size limit) answers false
// and leaves no half-written file.
TEST(TarvenFiles, WriteStoppedPartWayLeavesNoFile)
{
   Tarven driver;
   quiet(driver);
   loadLp(driver, "transport_partial", transportLp());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   const std::string lpPath = tempPath("partial.lp");
   const std::string basisPath = tempPath("partial.bas");
   std::remove(lpPath.c_str());
   std::remove(basisPath.c_str());
   bool limited = false;
   bool lpWritten = true;
   bool basisWritten = true;
   {
      FileSizeLimit limit(64);
      limited = limit.active;
      lpWritten = driver.saveProblemFile(lpPath.c_str());
      basisWritten = driver.saveBasisFile(basisPath.c_str());
   }
   if(!limited)
      GTEST_SKIP() << "the file size limit cannot be set here";
   EXPECT_FALSE(lpWritten);
   EXPECT_FALSE(basisWritten);
   EXPECT_FALSE(fileExists(lpPath));
   EXPECT_FALSE(fileExists(basisPath));
   // Without the limit both are written whole.
   EXPECT_TRUE(driver.saveProblemFile(lpPath.c_str()));
   EXPECT_TRUE(driver.saveBasisFile(basisPath.c_str()));
   EXPECT_GT(readFile(lpPath).size(), 64u);
   EXPECT_EQ(readFile(basisPath).substr(readFile(basisPath).size() - 7), "ENDATA\n");
}

// While the solver holds the LP the solver writes the basis; the file read
// back into a fresh driver makes the solve start optimal.
TEST(TarvenFiles, BasisFileFromSolverReadsBackOptimal)
{
   NameTable rowNames, colNames;
   const std::string lpPath = writeTempFile("transport_names.lp", transportLp());
   Tarven driver;
   quiet(driver);
   ASSERT_TRUE(driver.loadProblemFile(lpPath.c_str(), &rowNames, &colNames));
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   ASSERT_GT(driver.iterationCount(), 0);
   const double optimum = driver.objectiveValue();
   const std::string basisPath = tempPath("transport.bas");
   ASSERT_TRUE(driver.saveBasisFile(basisPath.c_str(), &rowNames, &colNames));
   std::ostringstream expected;
   driver.simplexSolver.writeBasisStream(expected, &rowNames, &colNames);
   EXPECT_EQ(readFile(basisPath), expected.str());

   Tarven fresh;
   quiet(fresh);
   NameTable freshRows, freshCols;
   ASSERT_TRUE(fresh.loadProblemFile(lpPath.c_str(), &freshRows, &freshCols));
   ASSERT_TRUE(fresh.loadBasisFile(basisPath.c_str(), &freshRows, &freshCols));
   EXPECT_TRUE(fresh.basisAvailable());
   ASSERT_EQ(fresh.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_EQ(fresh.iterationCount(), 0);
   EXPECT_NEAR(fresh.objectiveValue(), optimum, relTol(1e-9, optimum));
   EXPECT_FALSE(fresh.loadBasisFile(tempPath("no_such.bas").c_str(), &freshRows, &freshCols));
   EXPECT_FALSE(fresh.basisAvailable());
}

// From the stored statuses: a basic column pairs with the next nonbasic row
// (XU when that row is at its upper side), a column at its upper bound gives
// UL, names default to x<j> and C<i>; without a basis only NAME and ENDATA.
TEST(TarvenFiles, BasisFileFromStoredStatuses)
{
   Tarven driver;
   separateWithStoredBasis(driver);
   const int rows = driver.rowCount();
   const int columns = driver.columnCount();
   ASSERT_GE(columns, 13);
   ASSERT_GE(rows, 3);

   struct RecordCase
   {
      const char* name;
      std::vector<std::pair<int, VarStatus>> rowStatus; ///< others BASIC
      std::vector<std::pair<int, VarStatus>> colStatus; ///< others ON_LOWER
      std::string records;
   };
   const RecordCase cases[] = {
      {"basic column pairs with the first nonbasic row",
       {{2, ON_UPPER}},
       {{0, BASIC}, {12, ON_UPPER}},
       " XU x0             C2\n UL x12     \n"},
      {"lower side gives XL, fixed and zero columns give no record",
       {{1, ON_LOWER}, {4, FIXED}},
       {{3, BASIC}, {5, FIXED}, {6, ZERO}, {7, BASIC}},
       " XL x3             C1\n XL x7             C4\n"},
      {"a basic column without a nonbasic row left gets no record", {}, {{0, BASIC}}, ""},
   };
   for(const RecordCase& c : cases)
   {
      std::vector<VarStatus> rowStatus(static_cast<std::size_t>(rows), BASIC);
      std::vector<VarStatus> colStatus(static_cast<std::size_t>(columns), ON_LOWER);
      for(const auto& s : c.rowStatus)
         rowStatus[static_cast<std::size_t>(s.first)] = s.second;
      for(const auto& s : c.colStatus)
         colStatus[static_cast<std::size_t>(s.first)] = s.second;
      driver.setBasis(rowStatus.data(), colStatus.data());
      ASSERT_FALSE(driver.realProblemInSolver);
      const std::string path = tempPath("stored.bas");
      ASSERT_TRUE(driver.saveBasisFile(path.c_str())) << c.name;
      EXPECT_EQ(readFile(path), "NAME  " + path + "\n" + c.records + "ENDATA\n") << c.name;
   }

   // Names from the tables when they hold the number.
   NameTable rowNames, colNames;
   for(int i = 0; i < 3; ++i)
      rowNames.add(("row" + std::to_string(i)).c_str());
   colNames.add("a_column_name_longer_than_eight");
   std::vector<VarStatus> rowStatus(static_cast<std::size_t>(rows), BASIC);
   std::vector<VarStatus> colStatus(static_cast<std::size_t>(columns), ON_LOWER);
   rowStatus[2] = ON_LOWER;
   colStatus[0] = BASIC;
   colStatus[1] = ON_UPPER;
   driver.setBasis(rowStatus.data(), colStatus.data());
   const std::string named = tempPath("named.bas");
   ASSERT_TRUE(driver.saveBasisFile(named.c_str(), &rowNames, &colNames));
   EXPECT_EQ(readFile(named), "NAME  " + named +
                                 "\n XL a_column_name_longer_than_eight       row2\n UL x1      \n"
                                 "ENDATA\n");

   // With presolve on, a limit leaves no basis: the file is empty of records.
   Tarven noBasis;
   quiet(noBasis);
   noBasis.changeIntParameter(ITERLIMIT, 1);
   loadLp(noBasis, "transport_nobasis", transportLp());
   ASSERT_EQ(noBasis.solveProblem(), TvnSolver::ABORT_ITER);
   ASSERT_FALSE(noBasis.realProblemInSolver);
   ASSERT_FALSE(noBasis.basisAvailable());
   const std::string empty = tempPath("empty.bas");
   ASSERT_TRUE(noBasis.saveBasisFile(empty.c_str()));
   EXPECT_EQ(readFile(empty), "NAME  " + empty + "\nENDATA\n");
}

// Reading a basis file into a driver whose LP is kept apart moves the LP
// into the solver first; the basis then starts the solve.
TEST(TarvenFiles, LoadBasisFileMovesSeparateLpIntoSolver)
{
   Tarven solved;
   quiet(solved);
   loadLp(solved, "transport_for_basis", transportLp());
   ASSERT_EQ(solved.solveProblem(), TvnSolver::OPTIMAL);
   const std::string basisPath = tempPath("transport_unnamed.bas");
   ASSERT_TRUE(solved.saveBasisFile(basisPath.c_str()));

   Tarven driver;
   quiet(driver);
   driver.changeIntParameter(ITERLIMIT, 1);
   loadLp(driver, "transport_for_basis", transportLp());
   ASSERT_EQ(driver.solveProblem(), TvnSolver::ABORT_ITER);
   ASSERT_FALSE(driver.realProblemInSolver);
   ASSERT_TRUE(driver.loadBasisFile(basisPath.c_str()));
   EXPECT_TRUE(driver.realProblemInSolver);
   EXPECT_EQ(driver.realProblem, static_cast<TvnLPBase<double>*>(&driver.simplexSolver));
   driver.changeIntParameter(ITERLIMIT, -1);
   ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
   EXPECT_EQ(driver.iterationCount(), 0);
   EXPECT_NEAR(driver.objectiveValue(), solved.objectiveValue(), 1e-9);
}

// A snapshot is a settings file, an MPS file and a basis file under one stem;
// the three read back give the same LP, parameters and basis.
TEST(TarvenFiles, SnapshotReadsBack)
{
   for(bool separate : {false, true})
   {
      Tarven driver;
      if(separate)
         separateWithStoredBasis(driver);
      else
      {
         quiet(driver);
         loadLp(driver, "transport_snapshot", transportLp());
         ASSERT_EQ(driver.solveProblem(), TvnSolver::OPTIMAL);
      }
      driver.changeIntParameter(DISPLAYFREQ, 77);
      const std::string stem = separate ? "snapshot_separate" : "snapshot_solved";
      const std::string base = tempPath(stem);
      for(const char* suffix : {".set", ".mps", ".bas"})
         tempPath(stem + suffix); // removed with the other temporary files
      driver.saveSnapshot(base.c_str());
      ASSERT_TRUE(fileExists(base + ".set"));
      ASSERT_TRUE(fileExists(base + ".mps"));
      ASSERT_TRUE(fileExists(base + ".bas"));
      // In MPS format, as the name says.
      EXPECT_NE(readFile(base + ".mps").find("\nROWS\n"), std::string::npos) << readFile(base + ".mps");

      Tarven again;
      quiet(again);
      ASSERT_TRUE(again.readSettingsFile((base + ".set").c_str()));
      EXPECT_EQ(again.intParameterValue(DISPLAYFREQ), 77);
      quiet(again);
      ASSERT_TRUE(again.loadProblemFile((base + ".mps").c_str()));
      EXPECT_EQ(again.rowCount(), driver.rowCount());
      EXPECT_EQ(again.columnCount(), driver.columnCount());
      ASSERT_TRUE(again.loadBasisFile((base + ".bas").c_str()));
      ASSERT_EQ(again.solveProblem(), TvnSolver::OPTIMAL);
      EXPECT_TRUE(satisfiesOptimality(again));
      if(!separate)
      {
         EXPECT_EQ(again.iterationCount(), 0);
      }
   }

   // Under real-only synchronization the rational snapshot writes no LP.
   Tarven realOnly;
   quiet(realOnly);
   loadLp(realOnly, "production_snapshot", productionLp());
   const std::string base = tempPath("snapshot_rational");
   for(const char* suffix : {".set", ".mps", ".bas"})
      tempPath(std::string("snapshot_rational") + suffix);
   std::remove((base + ".mps").c_str());
   realOnly.saveSnapshotRational(base.c_str());
   EXPECT_TRUE(fileExists(base + ".set"));
   EXPECT_FALSE(fileExists(base + ".mps"));
   EXPECT_TRUE(fileExists(base + ".bas"));
}

} // namespace
} // namespace tarven
