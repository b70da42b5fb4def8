/*
 * Checks how a simplex basis is written as text and read back, through streams, plain files and
 * gzip files, and how the basis matrix is dumped. The tests install chosen row and column
 * statuses, run the writer or the reader, and compare exact text or the resulting statuses.
 * Installing and reading replace a basic status by the one the bounds imply, so expected values
 * can differ from what was put in. Refused input has to leave the basis as it was, which is why
 * several tests take a snapshot first.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "basis/basis.h"
#include "foundation/name_table.h"
#include "lu/slufactor.h"
#include "simplex/solver.h"
#include "tests/lp/lp_file_test_support.h"
#include "tests/simplex/basis_test_support.h"

namespace tarven
{
namespace
{

using namespace testing_support;

// Kept as int, because the descriptor arrays hold int and whole vectors of statuses are compared.
constexpr int XF = BasisDescriptor::NONBASIC_FIXED;
constexpr int XL = BasisDescriptor::NONBASIC_ON_LOWER;
constexpr int XU = BasisDescriptor::NONBASIC_ON_UPPER;
constexpr int XZ = BasisDescriptor::NONBASIC_FREE;
// Used below for a basic vector whatever its bounds are. Installation turns it into the matching
// basic status, for example BASIC_UPPER_ONLY for a row (-inf, 8].
constexpr int BN = BasisDescriptor::BASIC_NO_BOUNDS;

// Returns a copy, so a snapshot taken before an operation keeps the old values when the descriptor
// changes afterwards.
std::vector<int> statuses(const GrowArray<int>& a)
{
   return std::vector<int>(a.data, a.data + a.size());
}

/// A record in the written layout: keyword, column name in a field of width
/// 8, seven blanks, row name. (A short line such as " XU x1 C1" would be read
/// in the fixed layout, which joins the two names into one field.)
std::string rec(const char* keyword, const std::string& col, const std::string& row)
{
   std::string line = std::string(" ") + keyword + " " + col;
   // The condition guards an unsigned subtraction, which would wrap around for a name longer than
   // 8 characters.
   if(col.size() < 8)
      line += std::string(8 - col.size(), ' ');
   return line + std::string(7, ' ') + row + "\n";
}

/// A fresh temporary directory for one test.
std::string makeTempDir()
{
   // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and not
   // a pointer to a literal.
   char pattern[] = "/tmp/tarven_basis_XXXXXX";
   const char* dir = mkdtemp(pattern);
   return dir != nullptr ? std::string(dir) : std::string("/tmp");
}

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// ends only this helper; the calling test goes on.
void writeGzip(const std::string& path, const std::string& text)
{
   gzFile f = gzopen(path.c_str(), "wb");
   ASSERT_NE(f, nullptr);
   ASSERT_EQ(gzwrite(f, text.data(), static_cast<unsigned>(text.size())), static_cast<int>(text.size()));
   gzclose(f);
}

/// Rows R0.. and columns c0.. (names of more than one character) or the
/// given names, stored under the LP's keys.
void fillNames(const TvnSolver& s, NameTable& rows, NameTable& cols,
               const std::vector<std::string>& rowNames, const std::vector<std::string>& colNames)
{
   // The names are taken by index without a size check, so the caller has to pass at least
   // rowCount() row names and columnCount() column names.
   for(int i = 0; i < s.rowCount(); ++i)
   {
      ItemKey key = s.rowId(i);
      rows.add(key, rowNames[i].c_str());
   }
   for(int j = 0; j < s.columnCount(); ++j)
   {
      ItemKey key = s.columnId(j);
      cols.add(key, colNames[j].c_str());
   }
}

class BasisFileTest : public ::testing::Test
{
protected:
   // The solver is also the LP it works on, hence attachLP(&s) in SetUp.
   TvnSolver s{TvnSolver::LEAVE, TvnSolver::COLUMN};
   // Borrowed by the solver: attachLinearSolver gets false for ownership, so the solver does not
   // delete this member.
   SLUFactor lu;

   void SetUp() override
   {
      buildSmallLP(s);
      s.attachLinearSolver(&lu, false);
      s.attachLP(&s);
   }

   // Puts the statuses into a new descriptor and installs it. The small LP has three rows and four
   // columns, so its column basis needs three basic vectors in total; with any other count the
   // installation falls back to the slack basis.
   void install(const std::vector<int>& rows, const std::vector<int>& cols)
   {
      BasisDescriptor d(s);
      for(int i = 0; i < static_cast<int>(rows.size()); ++i)
         d.rowStatuses[i] = rows[i];
      for(int j = 0; j < static_cast<int>(cols.size()); ++j)
         d.colStatuses[j] = cols[j];
      s.installDescriptor(d);
   }

   // Without name tables the default names apply: x0, x1 and so on for columns, C0, C1 and so on
   // for rows.
   bool read(const std::string& text, const NameTable* rows = nullptr,
             const NameTable* cols = nullptr)
   {
      std::istringstream in(text);
      return s.readBasisStream(in, rows, cols);
   }

   std::string write(const NameTable* rows = nullptr, const NameTable* cols = nullptr)
   {
      std::ostringstream out;
      s.writeBasisStream(out, rows, cols);
      return out.str();
   }
};

TEST_F(BasisFileTest, WritesTheRecordLayout)
{
   // Basic columns 0 and 1 pair with the nonbasic rows 0 (fixed) and 2 (lower);
   // column 3 is nonbasic at its upper bound, column 2 free (not written).
   install({XF, BN, XL}, {BN, BN, XZ, XU});
   // The name x0 is filled up to width 8 with 6 blanks and followed by 7 more, which makes 13.
   const std::string pad13(13, ' ');
   EXPECT_EQ(write(), "NAME  tarven.bas\n"
                      " XL x0" + pad13 + "C0\n"
                      " XL x1" + pad13 + "C2\n"
                      " UL x3\n"
                      "ENDATA\n");

   // A one-character name is followed by 14 blanks, an eight-character name
   // by exactly seven, a longer one is written whole; rows at their upper
   // side pair as XU.
   NameTable rows, cols;
   fillNames(s, rows, cols, {"FIX", "CAP", "UPPERMOST"}, {"a", "ABCDEFGH", "free", "LONGERNAME"});
   // Row 2 is [2, inf), so its fixed status moves to the lower side on installation and the record
   // reads XL. Basic columns are paired with nonbasic rows in index order: the first with row 0,
   // the second with row 2.
   install({XU, BN, XF}, {BN, BN, XZ, XU});
   EXPECT_EQ(write(&rows, &cols), "NAME  tarven.bas\n"
                                  " XU a" + std::string(14, ' ') + "FIX\n"
                                  " XL ABCDEFGH" + std::string(7, ' ') + "UPPERMOST\n"
                                  " UL LONGERNAME\n"
                                  "ENDATA\n");
}

TEST_F(BasisFileTest, NoProblemBasisWritesHeaderAndEnd)
{
   s.detachLP();
   EXPECT_EQ(write(), "NAME  tarven.bas\nENDATA\n");
}

TEST_F(BasisFileTest, WriterStopsAtTheLastRowOfAnUnbalancedDescriptor)
{
   // All four columns basic but only one nonbasic row: a descriptor that no
   // installation produces. The writer pairs what it can and never reads
   // past the rows.
   for(int j = 0; j < 4; ++j)
      s.descriptor.colStatuses[j] = BN;
   // The arrays are changed directly, since installDescriptor would replace such a set by the
   // slack basis. Rows 0 and 1 are passed over, x0 takes row 2, and the three other basic columns
   // find no row and get no record.
   s.descriptor.rowStatuses[0] = BN;
   s.descriptor.rowStatuses[1] = BN;
   s.descriptor.rowStatuses[2] = XL;
   EXPECT_EQ(write(), "NAME  tarven.bas\n XL x0" + std::string(13, ' ') + "C2\nENDATA\n");
}

struct RoundTripCase
{
   // Becomes part of the test name, where GoogleTest accepts only letters, digits and underscores.
   const char* name;
   TvnSolver::Representation rep;
   // True passes the name tables to both the writer and the reader; false leaves both with the
   // default names.
   bool names;
   std::vector<int> rows;
   std::vector<int> cols;
   std::vector<int> wantRows; // what comes back
};

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase>
{
};

TEST_P(RoundTripTest, ReadingBackGivesTheSameBasis)
{
   const RoundTripCase& c = GetParam();
   TvnSolver s(TvnSolver::LEAVE, c.rep);
   SLUFactor lu;
   // A fourth row that is free, so that a free nonbasic row can be tested.
   buildLP(s, {{1.0, 1.0}, {-INF, 8.0}, {2.0, INF}, {-INF, INF}},
           {{1.0, 0.0, 10.0, {{0, 2.0}, {1, 1.0}, {3, 1.0}}},
            {-1.0, 0.0, INF, {{0, 1.0}, {2, 3.0}}},
            {0.0, -INF, INF, {{1, 4.0}, {2, 1.0}, {3, 1.0}}},
            {2.0, -5.0, 3.0, {{0, 1.0}, {1, -1.0}, {2, 2.0}}}});
   s.attachLinearSolver(&lu, false);
   s.attachLP(&s);
   BasisDescriptor d(s);
   for(int i = 0; i < 4; ++i)
      d.rowStatuses[i] = c.rows[i];
   for(int j = 0; j < 4; ++j)
      d.colStatuses[j] = c.cols[j];
   s.installDescriptor(d);
   // Taken after installation, when BN has become the status the bounds imply. The columns must
   // come back exactly like this, while the rows have their own expected list because a free
   // nonbasic row changes on the way.
   const std::vector<int> wantCols = statuses(s.descriptor.colStatuses);

   NameTable rowNames, colNames;
   fillNames(s, rowNames, colNames, {"EQ", "LE", "GE", "FREE"}, {"x", "y", "z", "w"});
   const NameTable* rn = c.names ? &rowNames : nullptr;
   const NameTable* cn = c.names ? &colNames : nullptr;

   std::ostringstream out;
   s.writeBasisStream(out, rn, cn);

   // The reset and the OPTIMAL mark make sure that the comparisons below see the work of the
   // reader and not what the installation left behind.
   s.installSlackBasis();
   s.basisStatus = TvnBasis::OPTIMAL;
   std::istringstream in(out.str());
   ASSERT_TRUE(s.readBasisStream(in, rn, cn)) << out.str();
   EXPECT_EQ(s.basisStatus, TvnBasis::REGULAR);
   EXPECT_EQ(statuses(s.descriptor.rowStatuses), c.wantRows) << out.str();
   EXPECT_EQ(statuses(s.descriptor.colStatuses), wantCols) << out.str();
   expectConsistent(s);
}

// With four rows and four columns, four basic vectors leave four nonbasic ones, so the same
// statuses fit a column basis and a row basis. In the first case rows 1 and 3 and columns 0 and 1
// are basic.
const std::vector<RoundTripCase> roundTripCases = {
   {"default_names", TvnSolver::COLUMN, false, {XF, BN, XL, BN}, {BN, BN, XZ, XU},
    {XF, BasisDescriptor::BASIC_UPPER_ONLY, XL, BN}},
   {"name_tables", TvnSolver::COLUMN, true, {XF, XU, BN, BN}, {BN, XL, BN, XU},
    {XF, XU, BasisDescriptor::BASIC_LOWER_ONLY, BN}},
   // A free nonbasic row is written as XL and comes back at its lower side.
   {"free_row_comes_back_at_lower", TvnSolver::COLUMN, true, {BN, BN, BN, XZ}, {BN, XL, XZ, XU},
    {BasisDescriptor::BASIC_EQUAL_BOUNDS, BasisDescriptor::BASIC_UPPER_ONLY,
     BasisDescriptor::BASIC_LOWER_ONLY, XL}},
   {"row_representation", TvnSolver::ROW, true, {XF, BN, XL, BN}, {BN, BN, XZ, XU},
    {XF, BasisDescriptor::BASIC_UPPER_ONLY, XL, BN}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RoundTripTest, ::testing::ValuesIn(roundTripCases),
                         [](const ::testing::TestParamInfo<RoundTripCase>& info) {
                            return std::string(info.param.name);
                         });

// Records change the slack basis defaults: XL and XU make the column basic and the row nonbasic,
// UL and LL put a nonbasic column at its upper or lower bound. For x0 and C0 under XL, column 0
// with bounds [0, 10] becomes BASIC_BOXED, and row 0 with bounds [1, 1] becomes fixed instead of
// lower.
TEST_F(BasisFileTest, ReadsRecordsOfEveryKind)
{
   const struct
   {
      const char* name;
      std::string text;
      std::vector<int> rows;
      std::vector<int> cols;
   } cases[] = {
      {"header and end only: slack basis", "NAME  whatever\nENDATA\n",
       {BasisDescriptor::BASIC_EQUAL_BOUNDS, BasisDescriptor::BASIC_UPPER_ONLY,
        BasisDescriptor::BASIC_LOWER_ONLY},
       {XL, XL, XZ, XL}},
      {"XL on an equality row fixes it", "NAME\n" + rec("XL", "x0", "C0") + "ENDATA\n",
       {XF, BasisDescriptor::BASIC_UPPER_ONLY, BasisDescriptor::BASIC_LOWER_ONLY},
       {BasisDescriptor::BASIC_BOXED, XL, XZ, XL}},
      {"XU, UL and LL records", "NAME\n" + rec("XU", "x1", "C1") + " UL x0\n LL x3\n* a comment\nENDATA\n",
       {BasisDescriptor::BASIC_EQUAL_BOUNDS, XU, BasisDescriptor::BASIC_LOWER_ONLY},
       {XU, BasisDescriptor::BASIC_LOWER_ONLY, XZ, XL}},
      {"later records overwrite earlier ones", "NAME\n UL x3\n LL x3\n" + rec("XU", "x1", "C1") + rec("XL", "x1", "C1") + "ENDATA\n",
       {BasisDescriptor::BASIC_EQUAL_BOUNDS, XL, BasisDescriptor::BASIC_LOWER_ONLY},
       {XL, BasisDescriptor::BASIC_LOWER_ONLY, XZ, XL}},
   };
   for(const auto& c : cases)
   {
      // Gives each case the same starting point, so a result cannot stem from the records of the
      // case before.
      s.installSlackBasis();
      ASSERT_TRUE(read(c.text)) << c.name;
      EXPECT_EQ(s.basisStatus, TvnBasis::REGULAR) << c.name;
      EXPECT_EQ(statuses(s.descriptor.rowStatuses), c.rows) << c.name;
      EXPECT_EQ(statuses(s.descriptor.colStatuses), c.cols) << c.name;
   }
}

TEST_F(BasisFileTest, SyntaxErrorsNameTheLineAndLeaveTheBasisAlone)
{
   NameTable rows, cols;
   fillNames(s, rows, cols, {"R0", "R1", "R2"}, {"c0", "c1", "c2", "c3"});
   // Names that the tables map to numbers beyond the LP.
   rows.add("GHOST");
   cols.add("phantom");
   cols.add("spectre");

   // In the unknown keyword case a valid record comes first, so a change applied while still
   // reading would show up in the statuses compared below.
   const struct
   {
      const char* name;
      std::string text;
      int line;
   } cases[] = {
      {"first line not NAME", rec("XU", "c0", "R0") + "ENDATA\n", 1},
      {"empty input", "", 1},
      {"unknown column", "NAME\n" + rec("XU", "nosuch", "R0") + "ENDATA\n", 2},
      {"unknown row", "NAME\n" + rec("XU", "c0", "nosuch") + "ENDATA\n", 2},
      {"row missing", "NAME\n XL c0\nENDATA\n", 2},
      {"column missing", "NAME\n UL\nENDATA\n", 2},
      {"unknown keyword", "NAME\n" + rec("XU", "c0", "R0") + rec("XX", "c1", "R1") + "ENDATA\n", 3},
      {"unknown two-field keyword", "NAME\n BS c1\nENDATA\n", 2},
      {"missing ENDATA", "NAME\n" + rec("XU", "c0", "R0"), 3},
      {"blank line before ENDATA", "NAME\n\nENDATA\n", 2},
      {"other section header", "NAME\nROWS\nENDATA\n", 2},
      {"row name beyond the LP", "NAME\n" + rec("XU", "c0", "GHOST") + "ENDATA\n", 2},
      {"column name beyond the LP", "NAME\n UL phantom\nENDATA\n", 2},
      {"basic column name beyond the LP", "NAME\n*\n" + rec("XL", "spectre", "R2") + "ENDATA\n", 3},
   };

   // A basis other than the slack basis, marked OPTIMAL, so that a reader which reset anything
   // before refusing the text would be noticed.
   install({XF, BN, XL}, {BN, BN, XZ, XU});
   s.basisStatus = TvnBasis::OPTIMAL;
   const std::vector<int> rowsBefore = statuses(s.descriptor.rowStatuses);
   const std::vector<int> colsBefore = statuses(s.descriptor.colStatuses);
   for(const auto& c : cases)
   {
      // Created anew for each case, so the captured text holds the messages of one read, and
      // exactly one line is expected.
      CapturedErrors errors;
      EXPECT_FALSE(read(c.text, &rows, &cols)) << c.name;
      EXPECT_EQ(errors.str(), "Syntax error in line " + std::to_string(c.line) + "\n") << c.name;
      EXPECT_EQ(s.basisStatus, TvnBasis::OPTIMAL) << c.name;
      EXPECT_EQ(statuses(s.descriptor.rowStatuses), rowsBefore) << c.name;
      EXPECT_EQ(statuses(s.descriptor.colStatuses), colsBefore) << c.name;
   }
}

TEST_F(BasisFileTest, UnbalancedFileFallsBackToAFreshlyLoadedSlackBasis)
{
   // The same row in two XU records: two basic columns for one nonbasic row.
   install({XF, BN, XL}, {BN, BN, XZ, XU});
   // Loads and factorizes the first basis, so the positions hold structural columns that the
   // fallback has to replace.
   s.TvnBasis::factorizeBasis();
   // Columns 0 and 2 become basic while only row 1 leaves, so with rows 0 and 2 there are four
   // basic vectors for three positions. The read still returns true, because the text itself is
   // well formed.
   ASSERT_TRUE(read("NAME\n" + rec("XU", "x0", "C1") + rec("XU", "x2", "C1") + "ENDATA\n"));
   EXPECT_EQ(s.basisStatus, TvnBasis::REGULAR);
   for(int i = 0; i < s.rowCount(); ++i)
      EXPECT_EQ(s.descriptor.rowStatuses[i], s.rowBasicStatus(i));
   for(int j = 0; j < s.columnCount(); ++j)
      EXPECT_EQ(s.descriptor.colStatuses[j], defaultNonbasicColStatus(j, s));
   // No position keeps a column of the rejected basis.
   for(int p = 0; p < s.basisIds.size(); ++p)
   {
      EXPECT_EQ(s.basisIds[p], VectorId(s.rowId(p)));
      // The vector pointer has to belong to the identifier at the same position; a stale one would
      // pair a slack identifier with an old column.
      EXPECT_EQ(s.basisVectors[p], &s.vectorOf(s.basisIds[p]));
   }
   expectConsistent(s);
}

TEST_F(BasisFileTest, SolverReadsGzipFilesAndReportsUnopenableOnes)
{
   const std::string dir = makeTempDir();
   const std::string gz = dir + "/start.bas.gz";
   // The records name x1 before x0, unlike the writer's index order. The result does not depend on
   // this, since a record only makes one column basic and one row nonbasic.
   writeGzip(gz, "NAME  tarven.bas\n" + rec("XL", "x1", "C2") + rec("XU", "x0", "C1") + "ENDATA\n");
   ASSERT_TRUE(s.loadBasisFile(gz.c_str(), nullptr, nullptr));
   EXPECT_EQ(statuses(s.descriptor.rowStatuses),
             (std::vector<int>{BasisDescriptor::BASIC_EQUAL_BOUNDS, XU, XL}));
   EXPECT_EQ(s.descriptor.colStatuses[0], BasisDescriptor::BASIC_BOXED);
   EXPECT_EQ(s.descriptor.colStatuses[1], BasisDescriptor::BASIC_LOWER_ONLY);
   expectConsistent(s);

   const std::vector<int> before = statuses(s.descriptor.rowStatuses);
   EXPECT_FALSE(s.loadBasisFile((dir + "/missing.bas").c_str(), nullptr, nullptr));
   EXPECT_EQ(statuses(s.descriptor.rowStatuses), before);

   // Save, then load the plain file back.
   const std::string plain = dir + "/saved.bas";
   // Rows 1 and 2 are nonbasic here, at their upper and lower side, so the slack basis installed
   // in between differs and the load has something to restore.
   ASSERT_TRUE(s.saveBasisFile(plain.c_str(), nullptr, nullptr));
   s.installSlackBasis();
   ASSERT_TRUE(s.loadBasisFile(plain.c_str(), nullptr, nullptr));
   EXPECT_EQ(statuses(s.descriptor.rowStatuses), before);
   EXPECT_FALSE(s.saveBasisFile((dir + "/no/such/dir/x.bas").c_str(), nullptr, nullptr));

   std::remove(gz.c_str());
   std::remove(plain.c_str());
   rmdir(dir.c_str());
}

// The reader stops at ENDATA; a compressed file cut within its trailer, or
// one whose checksum fails with a long tail after ENDATA, is still refused
// and leaves the basis as it was.
TEST_F(BasisFileTest, SolverRefusesACompressedFileCutOrCorruptAfterEndata)
{
   const std::string dir = makeTempDir();
   const std::string gz = dir + "/start.bas.gz";
   const std::string text =
      "NAME  tarven.bas\n" + rec("XL", "x1", "C2") + rec("XU", "x0", "C1") + "ENDATA\n";
   const lptest::DamagedGzip forms = lptest::damagedGzip(gz, text);
   for(const auto& c : forms.damaged)
   {
      SCOPED_TRACE(c.first);
      // The temporary stream is destroyed at the end of the statement, which flushes and closes
      // the file before loadBasisFile opens it.
      std::ofstream(gz, std::ios::binary) << c.second;
      s.installSlackBasis();
      const std::vector<int> before = statuses(s.descriptor.rowStatuses);
      EXPECT_FALSE(s.loadBasisFile(gz.c_str(), nullptr, nullptr));
      EXPECT_EQ(statuses(s.descriptor.rowStatuses), before);
   }
   // The undamaged bytes load, which shows that the refusals above come from the damage and not
   // from the records.
   std::ofstream(gz, std::ios::binary) << forms.whole;
   EXPECT_TRUE(s.loadBasisFile(gz.c_str(), nullptr, nullptr));

   std::remove(gz.c_str());
   rmdir(dir.c_str());
}

TEST_F(BasisFileTest, MatrixMarketDumpListsEveryNonzero)
{
   install({XF, BN, XL}, {BN, BN, XZ, XU});
   const std::string dir = makeTempDir();
   char previous[4096];
   ASSERT_NE(getcwd(previous, sizeof(previous)), nullptr);
   // The dump goes to a path relative to the working directory, so the test moves the whole
   // process into its own directory and has to restore the previous one at the end.
   ASSERT_EQ(chdir(dir.c_str()), 0);

   // Without the folder "basis" nothing is written and nothing breaks.
   ::testing::internal::CaptureStdout();
   s.writeMatrixMarket(1);
   ::testing::internal::GetCapturedStdout();
   std::ifstream none("basis/basis1.mtx");
   EXPECT_FALSE(none.good());

   ASSERT_EQ(mkdir("basis", 0700), 0);
   ::testing::internal::CaptureStdout();
   s.writeMatrixMarket(2);
   EXPECT_EQ(::testing::internal::GetCapturedStdout(),
             "printing basis matrix to file basis/basis2.mtx\n");
   // In an entry line the first number is the basis position and the second the row, both counted
   // from 1. Position 2 holds column 0, with 2 in row 0 and 1 in row 1, which gives the lines "2
   // 1" and "2 2". The slack has one nonzero and the two columns have two each, hence 5 in the
   // size line.
   std::ifstream in("basis/basis2.mtx");
   std::stringstream text;
   text << in.rdbuf();
   // Positions: row 1 (slack), column 0 (rows 0, 1), column 1 (rows 0, 2).
   EXPECT_EQ(text.str(), "%%MatrixMarket matrix coordinate real general\n"
                         "3 3 5\n"
                         "1 2 1.0000000000000\n"
                         "2 1 2.0000000000000\n"
                         "2 2 1.0000000000000\n"
                         "3 1 1.0000000000000\n"
                         "3 3 3.0000000000000\n");

   // rmdir removes only an empty directory, so the file goes first, then the folder, then the
   // temporary directory.
   std::remove("basis/basis2.mtx");
   rmdir("basis");
   ASSERT_EQ(chdir(previous), 0);
   rmdir(dir.c_str());
}

} // namespace
} // namespace tarven
