// MPS reader: section walk, record rules, and a table of malformed inputs that
// must each end in the reader's message, false and an empty LP.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/alloc.h"
#include "foundation/index_set.h"
#include "foundation/name_table.h"
#include "foundation/rational.h"
#include "lp/lpbase.h"
#include "tests/lp/lp_file_test_support.h"

namespace tarven
{
namespace
{

using lptest::CapturedMessages;
using lptest::QuietMessages;
using lptest::readMps;

// COST is the N row and becomes the objective, so LIM1, LIM2 and MYEQN get row numbers 0, 1 and 2.
// The malformed-input, gzip and memory-failure tests reuse this text as a well-formed model, so a
// change here reaches them as well as the numbers checked in the first test.
const char* const SMALL_MODEL = "NAME          SMALL\n"
                                "ROWS\n"
                                " N  COST\n"
                                " L  LIM1\n"
                                " G  LIM2\n"
                                " E  MYEQN\n"
                                "COLUMNS\n"
                                "    X1        COST         1.0   LIM1         1.0\n"
                                "    X1        LIM2         1.0\n"
                                "    X2        COST         2.0   LIM1         1.0\n"
                                "    X2        MYEQN       -1.0\n"
                                "    X3        COST        -1.0   MYEQN        1.0\n"
                                "RHS\n"
                                "    RHS       LIM1         4.0   LIM2         1.0\n"
                                "    RHS       MYEQN        7.0\n"
                                "BOUNDS\n"
                                " UP BND       X1           4.0\n"
                                " MI BND       X2\n"
                                " FX BND       X3           2.5\n"
                                "ENDATA\n";

/// One record in the fixed columns: type in 2-3, name in 5-12, first pair
/// at 15 and 25, second pair at 40 and 50.
std::string rec(const char* type, const char* name, const char* name1 = nullptr,
                const char* value1 = nullptr, const char* name2 = nullptr,
                const char* value2 = nullptr)
{
   // The widths in the format are minimum widths: a name longer than eight characters is written
   // whole and pushes the later fields to the right, which BoundTypesTable uses to leave the fixed
   // columns. snprintf cuts a record at 127 characters, so longer lines must be built by hand.
   char line[128];
   std::snprintf(line, sizeof(line), " %-2s %-8s  %-8s  %-12s   %-8s  %s", type, name,
                 name1 == nullptr ? "" : name1, value1 == nullptr ? "" : value1,
                 name2 == nullptr ? "" : name2, value2 == nullptr ? "" : value2);
   std::string text(line);
   // Absent trailing fields would leave only padding, so it is stripped: rec("MI", "BND", "x")
   // ends right after the x. The leading blanks stay, since they mark the line as a data record
   // rather than a section header.
   while(!text.empty() && text.back() == ' ')
      text.pop_back();
   return text + "\n";
}

template <class R>
class MpsReader : public ::testing::Test
{
};
using NumberTypes = ::testing::Types<double, Rational>;
TYPED_TEST_SUITE(MpsReader, NumberTypes);

TYPED_TEST(MpsReader, SmallModelBuildsRowsColumnsSidesAndBounds)
{
   using R = TypeParam;
   QuietMessages quiet;
   TvnLPBase<R> lp;
   NameTable rows;
   NameTable cols;
   ASSERT_TRUE(readMps(lp, SMALL_MODEL, &rows, &cols));
   ASSERT_EQ(lp.rowCount(), 3);
   ASSERT_EQ(lp.columnCount(), 3);
   EXPECT_EQ(lp.nonzeroCount(), 5);
   EXPECT_EQ(lp.sense(), SENSE_MINIMIZE);
   EXPECT_STREQ(rows.name(0), "LIM1");
   EXPECT_STREQ(rows.name(2), "MYEQN");
   EXPECT_STREQ(cols.name(1), "X2");

   // An L row has only a right side and a G row only a left side; the E row MYEQN gets its 7 on
   // both sides.
   EXPECT_TRUE(lp.leftSide(0) == R(-infinity));
   EXPECT_TRUE(lp.rightSide(0) == R(4));
   EXPECT_TRUE(lp.leftSide(1) == R(1));
   EXPECT_TRUE(lp.rightSide(1) == R(infinity));
   EXPECT_TRUE(lp.leftSide(2) == R(7));
   EXPECT_TRUE(lp.rightSide(2) == R(7));

   EXPECT_TRUE(lp.objective(0) == R(1));
   EXPECT_TRUE(lp.objective(1) == R(2));
   EXPECT_TRUE(lp.objective(2) == R(-1));
   // The stored objective has the opposite sign in a minimization LP: X2 costs 2 and is stored as
   // -2, while objective() gives back the value of the file.
   EXPECT_TRUE(lp.storedObjective(1) == R(-2));
   EXPECT_TRUE(lp.lowerBound(0) == R(0));
   EXPECT_TRUE(lp.upperBound(0) == R(4));
   EXPECT_TRUE(lp.lowerBound(1) == R(-infinity));
   EXPECT_TRUE(lp.upperBound(1) == R(infinity));
   EXPECT_TRUE(lp.lowerBound(2) == R(2.5));
   EXPECT_TRUE(lp.upperBound(2) == R(2.5));

   // Row vectors are built from the columns, in increasing column order.
   const SparseVector<R>& lim1 = lp.rowVector(0);
   ASSERT_EQ(lim1.size(), 2);
   EXPECT_EQ(lim1.index(0), 0);
   EXPECT_EQ(lim1.index(1), 1);
   const SparseVector<R>& eqn = lp.rowVector(2);
   ASSERT_EQ(eqn.size(), 2);
   EXPECT_TRUE(eqn.value(0) == R(-1));
   EXPECT_TRUE(eqn.value(1) == R(1));
}

TYPED_TEST(MpsReader, SmallestTextGivesAnEmptyMinimizationLp)
{
   TvnLPBase<TypeParam> lp;
   // BOUNDS and RANGES may be missing, and so may the N row and all records. RHS may not be: the
   // malformed table has a case without it that must fail.
   ASSERT_TRUE(readMps(lp, "NAME\nROWS\nCOLUMNS\nRHS\nENDATA\n"));
   EXPECT_EQ(lp.rowCount(), 0);
   EXPECT_EQ(lp.columnCount(), 0);
   EXPECT_EQ(lp.sense(), SENSE_MINIMIZE);
}

std::string rangesModel(const char* type, const char* range)
{
   // The model has a single row of the given type with right-hand side 5, so a caller can work out
   // both expected sides from 5 and the range alone.
   return std::string("NAME R\nROWS\n N obj\n ") + type + " r1\nCOLUMNS\n" + rec("", "x", "r1", "1")
          + "RHS\n" + rec("", "RHS", "r1", "5") + "RANGES\n" + rec("", "RNG", "r1", range)
          + "ENDATA\n";
}

TYPED_TEST(MpsReader, RangesFollowTheRowType)
{
   using R = TypeParam;
   struct Case
   {
      const char* type;
      const char* range;
      double lhs;
      double rhs;
   };
   // With right-hand side 5, the sign of the range counts only for E: -3 gives 5 - 3 = 2 up to 5,
   // and 3 gives 5 up to 8. For G the size of the range is added to 5 and for L it is taken off,
   // so -3 and 3 give the same row.
   const Case cases[] = {
      {"E", "-3", 2, 5}, {"E", "3", 5, 8}, {"E", "0", 5, 5}, {"G", "3", 5, 8},
      {"G", "-3", 5, 8}, {"L", "3", 2, 5}, {"L", "-3", 2, 5},
   };
   for(const Case& c : cases)
   {
      SCOPED_TRACE(std::string(c.type) + " " + c.range);
      TvnLPBase<R> lp;
      ASSERT_TRUE(readMps(lp, rangesModel(c.type, c.range)));
      EXPECT_TRUE(lp.leftSide(0) == R(c.lhs));
      EXPECT_TRUE(lp.rightSide(0) == R(c.rhs));
   }
}

TYPED_TEST(MpsReader, BoundTypesTable)
{
   using R = TypeParam;
   struct Case
   {
      std::string record;
      double lower;
      double upper;
      bool integer;
   };
   // x starts with the default bounds 0 and infinity. UP 7 leaves the 0 below and LO -2 leaves
   // infinity above, while BV sets 0 and 1 whatever value follows, here 9. BV, LI and UI also make
   // the column integer.
   const Case cases[] = {
      {rec("UP", "BND", "x", "7"), 0, 7, false},
      {rec("UP", "BND", "x", "-4"), 0, -4, false},  // a negative UP leaves the lower bound
      {rec("MI", "BND", "x"), -infinity, infinity, false},
      {rec("PL", "BND", "x"), 0, infinity, false},
      {rec("LO", "BND", "x", "-2"), -2, infinity, false},
      {rec("FX", "BND", "x", "3"), 3, 3, false},
      {rec("FR", "BND", "x"), -infinity, infinity, false},
      {rec("BV", "BND", "x", "9"), 0, 1, true},
      {rec("LI", "BND", "x", "2"), 2, infinity, true},
      {rec("UI", "BND", "x", "6"), 0, 6, true},
      // Free layout (the name reaches into the separator columns): the set
      // name may be left out.
      {" UP xxxxxxxxxx 4\n", 0, 4, false},
      {" FR xxxxxxxxxx\n", -infinity, infinity, false},
   };
   for(const Case& c : cases)
   {
      SCOPED_TRACE(c.record);

      // The two free-layout records start the column name at index 4, where the others have the
      // set name BND. The column must be declared under the name that the record uses, or the
      // bound would be ignored with a warning and the defaults would be compared.
      const std::string column = c.record[4] == 'x' && c.record[5] == 'x' ? "xxxxxxxxxx" : "x";
      const std::string text = "NAME\nROWS\n N obj\n L r\nCOLUMNS\n"
                               + rec("", column.c_str(), "r", "1") + "RHS\nBOUNDS\n" + c.record
                               + "ENDATA\n";
      TvnLPBase<R> lp;
      OwnedIndexSet ints;
      ASSERT_TRUE(readMps(lp, text, nullptr, nullptr, &ints));
      EXPECT_TRUE(lp.lowerBound(0) == R(c.lower));
      EXPECT_TRUE(lp.upperBound(0) == R(c.upper));
      EXPECT_EQ(ints.size(), c.integer ? 1 : 0);
   }
}

TYPED_TEST(MpsReader, IntegerMarkersGiveLpColumnNumbersAndUnitUpperBounds)
{
   using R = TypeParam;
   // b and c stand between INTORG and INTEND, a and d outside. Only c gets a bound record, which
   // separates the default upper bound of a marked column from an explicit one.
   const std::string text = "NAME\nROWS\n N obj\n L r\nCOLUMNS\n" + rec("", "a", "r", "1")
                            + "    MARK0001  'MARKER'                 'INTORG'\n"
                            + rec("", "b", "r", "1") + rec("", "c", "r", "1")
                            + "    MARK0001  'MARKER'                 'INTEND'\n"
                            + rec("", "d", "r", "1") + "RHS\nBOUNDS\n" + rec("UP", "BND", "c", "7")
                            + "ENDATA\n";
   TvnLPBase<R> lp;
   OwnedIndexSet ints;
   ints.append(40);  // the set is not emptied by the reader
   ASSERT_TRUE(readMps(lp, text, nullptr, nullptr, &ints));
   ASSERT_EQ(ints.size(), 3);
   EXPECT_EQ(ints.index(0), 40);
   EXPECT_EQ(ints.index(1), 1);
   EXPECT_EQ(ints.index(2), 2);
   EXPECT_TRUE(lp.upperBound(0) == R(infinity));
   // A marked column without a bound record gets upper bound 1 instead of infinity; for c the UP
   // record replaces that 1 by 7.
   EXPECT_TRUE(lp.upperBound(1) == R(1));
   EXPECT_TRUE(lp.upperBound(2) == R(7));
   EXPECT_TRUE(lp.upperBound(3) == R(infinity));
}

TYPED_TEST(MpsReader, ObjectiveSenseAndObjectiveName)
{
   using R = TypeParam;
   // There are two N rows, and OBJNAME picks the later one. x has 5 in first and 3 in second, so
   // the objective value tells which row was taken.
   const std::string text = "NAME\nOBJSENSE\n    MAX\nOBJNAME\n    second\nROWS\n N first\n"
                            " N second\n L r\nCOLUMNS\n" + rec("", "x", "first", "5", "second", "3")
                            + rec("", "x", "r", "1") + "RHS\nENDATA\n";
   TvnLPBase<R> lp;
   NameTable rows;
   CapturedMessages captured;
   ASSERT_TRUE(readMps(lp, text, &rows));
   EXPECT_EQ(lp.sense(), SENSE_MAXIMIZE);
   EXPECT_TRUE(lp.objective(0) == R(3));
   EXPECT_EQ(rows.num(), 1);
   EXPECT_TRUE(captured.contains("\"first\" ignored"));
}

TYPED_TEST(MpsReader, SameRowTwiceInAColumnIsSummedIntoOneEntry)
{
   using R = TypeParam;
   // In r the entries 2 and 3 add up to 5. In s the 1 and -1 cancel, which must remove the entry
   // rather than store a zero.
   const std::string text = "NAME\nROWS\n N obj\n L r\n L s\nCOLUMNS\n"
                            + rec("", "x", "r", "2", "s", "1") + rec("", "x", "r", "3")
                            + rec("", "x", "s", "-1") + "RHS\nENDATA\n";
   TvnLPBase<R> lp;
   CapturedMessages captured;
   ASSERT_TRUE(readMps(lp, text));
   EXPECT_TRUE(captured.contains("WMPSRD08"));
   ASSERT_EQ(lp.columnVector(0).size(), 1);  // s summed to 0 and removed
   EXPECT_EQ(lp.columnVector(0).index(0), 0);
   EXPECT_TRUE(lp.columnVector(0).value(0) == R(5));
   EXPECT_EQ(lp.rowVector(0).size(), 1);
   EXPECT_EQ(lp.rowVector(1).size(), 0);
   EXPECT_EQ(lp.nonzeroCount(), 1);
}

TYPED_TEST(MpsReader, FixedLayoutNamesWithBlanksAndCrLfLineEnds)
{
   using R = TypeParam;
   // A rec() line ends in a newline, so size() - 1 is its position and the carriage return lands
   // just before it. line is the lambda's own copy, and the result is returned by value.
   const auto crlf = [](std::string line) { return line.insert(line.size() - 1, "\r"); };
   const std::string text = "NAME          FIXED\r\nROWS\r\n N  COST\r\n L  MY ROW\r\nCOLUMNS\r\n"
                            + crlf(rec("", "COL 1", "COST", "1.0", "MY ROW", "2.0")) + "RHS\r\n"
                            + crlf(rec("", "RHS", "MY ROW", "4.0")) + "ENDATA\r\n";
   TvnLPBase<R> lp;
   NameTable rows;
   NameTable cols;
   ASSERT_TRUE(readMps(lp, text, &rows, &cols));
   // The blanks inside the names can be read only because the fields sit in their fixed columns.
   // The name tables hold them as underscores, and the later records must still find the same row.
   EXPECT_STREQ(rows.name(0), "MY_ROW");
   EXPECT_STREQ(cols.name(0), "COL_1");
   EXPECT_TRUE(lp.rightSide(0) == R(4));
   EXPECT_TRUE(lp.rowVector(0).value(0) == R(2));
}

TYPED_TEST(MpsReader, SecondRhsSetAndUnknownNamesAreIgnoredWithWarnings)
{
   using R = TypeParam;
   // RHS1 is the first set and so the one in use. The 9 from RHS2 must not replace the 4, and the
   // 3 that RHS1 gives for the objective row must not become an offset.
   const std::string text = "NAME\nROWS\n N obj\n L r\nCOLUMNS\n"
                            + rec("", "x", "r", "1", "nowhere", "2") + "RHS\n"
                            + rec("", "RHS1", "r", "4") + rec("", "RHS2", "r", "9")
                            + rec("", "RHS1", "obj", "3") + "BOUNDS\n" + rec("UP", "BND", "y", "3")
                            + "ENDATA\n";
   TvnLPBase<R> lp;
   CapturedMessages captured;
   ASSERT_TRUE(readMps(lp, text));
   EXPECT_TRUE(lp.rightSide(0) == R(4));
   EXPECT_TRUE(lp.objectiveOffset() == R(0));
   EXPECT_TRUE(captured.contains("Column \"x\" for row \"nowhere\" ignored"));
   EXPECT_TRUE(captured.contains("RHS \"RHS1\" for row \"obj\" ignored"));
   EXPECT_TRUE(captured.contains("column \"y\" for bound \"BND\" ignored"));
}

TEST(MpsReaderRational, FractionsAreExactAndMalformedValuesWarn)
{
   const std::string text = "NAME\nROWS\n N obj\n L r\n L s\nCOLUMNS\n"
                            + rec("", "x", "r", "1/3", "s", "2") + rec("", "y", "r", "1,5", "s", "3/0")
                            + "RHS\n" + rec("", "RHS", "r", "2/7") + "ENDATA\n";
   TvnLPBase<Rational> lp;
   CapturedMessages captured;
   ASSERT_TRUE(readMps(lp, text));
   EXPECT_TRUE(captured.contains("WMPSRD01 Warning: malformed rational value in MPS file"));
   EXPECT_TRUE(captured.contains("WMPSRD02 Warning: malformed rational value in MPS file"));
   // 1/3 and 2/7 have no exact double, so the expected values are parsed from text instead of
   // being built from a division of doubles.
   Rational third;
   ASSERT_TRUE(third.parseText("1/3"));
   EXPECT_TRUE(lp.columnVector(0).value(0) == third);
   // A malformed value keeps the section's last value: 2, then 2 again.
   EXPECT_TRUE(lp.columnVector(1).value(0) == Rational(2));
   EXPECT_TRUE(lp.columnVector(1).value(1) == Rational(2));
   Rational twoSevenths;
   ASSERT_TRUE(twoSevenths.parseText("2/7"));
   EXPECT_TRUE(lp.rightSide(0) == twoSevenths);
}

/// One malformed text of the table.
struct MalformedCase
{
   const char* what;
   std::string text;
   const char* message;      // expected in the output (null: the syntax error only)
   bool rationalReadsIt;      // the Rational reader warns and reads on instead
};

// The default tail makes the text complete, so a case that only changes columns fails for its
// columns alone. Cases about the later sections pass their own tail.
std::string modelWith(const std::string& columns, const std::string& tail = "RHS\nENDATA\n")
{
   return "NAME\nROWS\n N obj\n L r\n G s\nCOLUMNS\n" + columns + tail;
}

std::vector<MalformedCase> malformedCases()
{
   const std::string x = rec("", "x", "r", "1");
   return {
      {"empty text", "", nullptr, false},
      {"missing ENDATA", modelWith(x, "RHS\n"), nullptr, false},
      {"missing RHS", modelWith(x, "BOUNDS\n" + rec("UP", "BND", "x", "1") + "ENDATA\n"), nullptr,
       false},
      {"blank line", modelWith(x + "\n"), nullptr, false},
      {"line over 255 characters", modelWith(x + "    y         r              1" + std::string(260, ' ') + "\n"),
       nullptr, false},
      {"duplicate row", "NAME\nROWS\n N obj\n L r\n G r\nCOLUMNS\nRHS\nENDATA\n", "EMPSRD03",
       false},
      {"unknown row type", "NAME\nROWS\n N obj\n Q r\nCOLUMNS\nRHS\nENDATA\n", "EMPSRD04", false},
      {"unknown bound type", modelWith(x, "RHS\nBOUNDS\n" + rec("SC", "BND", "x", "1") + "ENDATA\n"),
       "EMPSRD06", false},
      {"non-numeric value", modelWith(rec("", "x", "r", "12abc")), "EMPSRD02", true},
      {"nan value", modelWith(rec("", "x", "r", "2", "s", "nan")), "EMPSRD02", true},
      {"inf value", modelWith(rec("", "x", "r", "inf1")), "EMPSRD02", true},
      {"overflowing value", modelWith(rec("", "x", "r", "1e400")), "EMPSRD02", true},
      {"nan right-hand side", modelWith(x, "RHS\n" + rec("", "RHS", "r", "1", "s", "nan") + "ENDATA\n"),
       "EMPSRD02", true},
      {"inf bound", modelWith(x, "RHS\nBOUNDS\n" + rec("UP", "BND", "x", "1e999") + "ENDATA\n"),
       "EMPSRD02", true},
      {"repeated column name", modelWith(x + rec("", "y", "r", "1") + rec("", "x", "s", "1")),
       "EMPSRD05", false},
      {"data line after NAME", "NAME\n x\nROWS\nCOLUMNS\nRHS\nENDATA\n", nullptr, false},
      {"OBJSENSE word", "NAME\nOBJSENSE\n    MAXIMIZE\nROWS\nCOLUMNS\nRHS\nENDATA\n", nullptr, false},
      {"record without value", modelWith(rec("", "x", "r")), nullptr, false},
      {"zero byte in a value", modelWith(x + " x s 2" + std::string(1, '\0') + "5\n"),
       "EMPSIN02 line 8 holds a zero byte", false},
      {"zero byte starts a line", modelWith(x + std::string(1, '\0') + "\n"), "EMPSIN02", false},
   };
}

TYPED_TEST(MpsReader, MalformedInputsFailCleanly)
{
   using R = TypeParam;
   // True for Rational, whose reader answers a malformed number with a warning and goes on;
   // structural errors stop both readers.
   constexpr bool exact = !std::is_same<R, double>::value;
   for(const MalformedCase& c : malformedCases())
   {
      SCOPED_TRACE(c.what);
      // An LP and tables that already hold something: a failed read leaves
      // nothing of it and nothing of the text behind.
      TvnLPBase<R> lp;
      NameTable rows;
      NameTable cols;
      OwnedIndexSet ints;
      // The reader appends to this set and does not clear it, so after a failed read the 7 must be
      // there and nothing else.
      ints.append(7);
      ASSERT_TRUE(readMps(lp, SMALL_MODEL, &rows, &cols));
      CapturedMessages captured;
      const bool result = readMps(lp, c.text, &rows, &cols, &ints);
      if(exact && c.rationalReadsIt)
      {
         EXPECT_TRUE(result);
         EXPECT_TRUE(captured.contains("malformed rational value in MPS file"));
         // The read succeeded, so the LP is filled and the emptiness checks below do not apply.
         continue;
      }
      EXPECT_FALSE(result);
      EXPECT_TRUE(captured.contains("Syntax error in line ")) << captured.str();
      if(c.message != nullptr)
      {
         EXPECT_TRUE(captured.contains(c.message)) << captured.str();
      }
      EXPECT_TRUE(lptest::isEmptyLp(lp));
      EXPECT_EQ(rows.num(), 0);
      EXPECT_EQ(cols.num(), 0);
      ASSERT_EQ(ints.size(), 1);
      EXPECT_EQ(ints.index(0), 7);
   }
}

TYPED_TEST(MpsReader, TruncatedGzipFileFailsCleanly)
{
   using R = TypeParam;
   const std::string full = std::string(SMALL_MODEL);
   const std::string path = ::testing::TempDir() + "truncated_model.mps.gz";
   {
      gzFile file = gzopen(path.c_str(), "wb");
      ASSERT_NE(file, nullptr);
      ASSERT_EQ(gzwrite(file, full.data(), static_cast<unsigned>(full.size())),
                static_cast<int>(full.size()));
      gzclose(file);
   }
   // Keep the first half of the compressed bytes.
   std::FILE* in = std::fopen(path.c_str(), "rb");
   ASSERT_NE(in, nullptr);
   // The text is shorter than 4096 bytes even uncompressed, so one fread takes in the whole
   // compressed file and n is its full length.
   std::vector<char> bytes(4096);
   const std::size_t n = std::fread(bytes.data(), 1, bytes.size(), in);
   std::fclose(in);
   std::FILE* out = std::fopen(path.c_str(), "wb");
   ASSERT_NE(out, nullptr);
   // Half of the stream keeps the gzip header but loses the trailer, so the file opens as gzip and
   // the data ends early. The reader must report this as a syntax error, not accept the lines it
   // got.
   std::fwrite(bytes.data(), 1, n / 2, out);
   std::fclose(out);

   TvnLPBase<R> lp;
   NameTable rows;
   CapturedMessages captured;
   EXPECT_FALSE(lp.loadFromFile(path.c_str(), &rows));
   EXPECT_TRUE(captured.contains("Syntax error in line "));
   EXPECT_TRUE(lptest::isEmptyLp(lp));
   EXPECT_EQ(rows.num(), 0);
   std::remove(path.c_str());
}

} // namespace
} // namespace tarven

namespace tarven
{
namespace
{

/// An allocation that fails anywhere in a read ends it with the memory
/// exception and leaves an empty LP and empty name tables behind.
template <class R, class Read>
void checkMemoryFailures(Read read)
{
   QuietMessages quiet;
   int failures = 0;
   // A larger countdown is meant to let the read get further before it fails. Steps of 3 sample
   // the failure points, and every round starts with a fresh LP and fresh tables.
   for(int countdown = 0; countdown < 400; countdown += 3)
   {
      TvnLPBase<R> lp;
      NameTable rows;
      NameTable cols;
      bool threw = false;
      setAllocationFailureCountdown(countdown);
      try
      {
         read(lp, rows, cols);
      }
      catch(const TvnMemoryException&)
      {
         threw = true;
      }
      // Set back on both paths and before the checks, so that a countdown still pending after a
      // successful read cannot run out in later code.
      setAllocationFailureCountdown(-1);
      // A read that ended without the exception got through before its countdown ran out, so
      // larger ones would show nothing new.
      if(!threw)
         break;
      ++failures;
      EXPECT_TRUE(lptest::isEmptyLp(lp)) << countdown;
      EXPECT_EQ(rows.num(), 0);
      EXPECT_EQ(cols.num(), 0);
   }
   // If no allocation ever failed, the loop would leave in its first round without one check; this
   // keeps the test from passing that way.
   EXPECT_GT(failures, 0);
}

TYPED_TEST(MpsReader, MemoryFailureLeavesNothingBehind)
{
   checkMemoryFailures<TypeParam>([](TvnLPBase<TypeParam>& lp, NameTable& rows, NameTable& cols) {
      readMps(lp, SMALL_MODEL, &rows, &cols);
   });
   // The LP-format reader must keep the same promise, here with a text that has an objective, two
   // constraints and a bound.
   checkMemoryFailures<TypeParam>([](TvnLPBase<TypeParam>& lp, NameTable& rows, NameTable& cols) {
      lptest::readLp(lp, "max\n x + y\nst\n c1: x + y <= 4\n c2: x - y >= 1\nbounds\n x <= 3\nend\n",
                     &rows, &cols);
   });
}

} // namespace
} // namespace tarven
