// MPS writer: the text it writes and, above all, that the MPS reader reads it
// back into the same LP (double bit for bit, Rational exactly, names kept).

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/index_set.h"
#include "foundation/name_table.h"
#include "foundation/rational.h"
#include "lp/lpbase.h"
#include "tests/lp/lp_build_support.h"
#include "tests/lp/lp_file_test_support.h"

namespace tarven
{
namespace
{

using lptest::addColumn;
using lptest::addRow;
using lptest::CapturedMessages;
using lptest::QuietMessages;

template <class R>
std::string mpsText(const TvnLPBase<R>& lp, const NameTable* rows = nullptr,
                    const NameTable* cols = nullptr, const OwnedIndexSet* ints = nullptr)
{
   std::ostringstream out;
   lp.emitMpsFormat(out, rows, cols, ints);
   return out.str();
}

bool hasLine(const std::string& text, const std::string& line)
{
   // The whole line has to match, blanks included, so this checks field positions that a find() in
   // the text would let through.
   std::istringstream in(text);
   std::string l;
   while(std::getline(in, l))
      if(l == line)
         return true;
   return false;
}

TEST(MpsWriter, EmptyLpGivesTheBareSections)
{
   TvnLPBase<double> lp;
   // A new LP maximizes, as MaximizationIsWrittenNegatedWithAWarning asserts, and would be written
   // negated with a warning. Tests that expect their objective unchanged therefore set the sense
   // to minimization.
   lp.setSense(SENSE_MINIMIZE);
   EXPECT_EQ(mpsText(lp), "NAME          MPSDATA\nROWS\n N  MINIMIZE\nCOLUMNS\nRHS\nBOUNDS\nENDATA\n");
}

/// An LP with every kind of row and bound, the values that a fixed-point
/// format would spoil, an integer column at the end and names beyond eight
/// characters.
template <class R>
void edgeLp(TvnLPBase<R>& lp, NameTable& rows, NameTable& cols, OwnedIndexSet& ints)
{
   lp.setSense(SENSE_MINIMIZE);
   addColumn(lp, R(0), R(infinity), R(1.2345e-12));    // x: continuous default
   addColumn(lp, R(-infinity), R(5), R(0));            // y: MI and UP
   addColumn(lp, R(-2), R(-2), R(3));                  // z: FX
   addColumn(lp, R(0), R(infinity), R(0));             // e: no entries, objective 0
   addColumn(lp, R(0), R(infinity), R(2));             // f: no entries, objective 2
   addColumn(lp, R(-infinity), R(infinity), R(1e-20)); // w: FR
   addColumn(lp, R(0), R(infinity), R(-1));            // i: integer, UP 1e100
   // Name number and column number must agree, so the names are added in the order of the columns
   // above. The same holds for the rows below.
   for(const char* name : {"x", "y", "z", "e", "f", "a_column_name_longer_than_eight", "i"})
      cols.add(name);
   addRow(lp, R(3), {{0, R(1)}, {1, R(1e-20)}}, R(7));                   // ranged
   addRow(lp, R(5), {{0, R(2)}, {2, R(-0.1)}}, R(5));                    // equality
   addRow(lp, R(0), {{1, R(1)}, {5, R(1)}}, R(infinity));                // G, lhs 0
   addRow(lp, R(-infinity), {{2, R(1)}, {6, R(1)}}, R(0));               // L, rhs 0
   addRow(lp, R(-infinity), {{0, R(4)}, {5, R(1)}}, R(infinity));        // free
   // In double 0.3 - 0.1 gives 0.19999999999999998, so a range computed from the two sides is
   // rounded, and the reader still has to get back 0.1 and 0.3 to the last bit.
   addRow(lp, R(0.1), {{0, R(1)}, {1, R(1)}, {2, R(1)}}, R(0.3));        // awkward range
   // The sides differ by 1e20 after rounding. Rebuilt from the left side, -1e20 + 1e20 gives 0 and
   // loses the 1.5; rebuilt from the right side, 1.5 - 1e20 rounds to -1e20. In double it
   // therefore matters which side the RHS record holds.
   addRow(lp, R(-1e20), {{6, R(3)}}, R(1.5));                            // range across 0
   for(const char* name : {"range", "equal", "atleast", "atmost", "free", "a_long_row_name", "wide"})
      rows.add(name);
   // Column 6 is integer with no upper bound. The reader gives a marked column without a bound
   // record the upper bound 1, so the writer has to state a huge UP value for it.
   ints.append(6);
}

template <class R>
class MpsWriterBoth : public ::testing::Test
{
};
using NumberTypes = ::testing::Types<double, Rational>;
TYPED_TEST_SUITE(MpsWriterBoth, NumberTypes);

TYPED_TEST(MpsWriterBoth, EdgeCasesReadBackUnchanged)
{
   using R = TypeParam;
   QuietMessages quiet;
   TvnLPBase<R> lp;
   NameTable rows;
   NameTable cols;
   OwnedIndexSet ints;
   edgeLp(lp, rows, cols, ints);
   const std::string text = mpsText(lp, &rows, &cols, &ints);

   TvnLPBase<R> copy;
   NameTable copyRows;
   NameTable copyCols;
   OwnedIndexSet copyInts;
   ASSERT_TRUE(lptest::readMps(copy, text, &copyRows, &copyCols, &copyInts)) << text;
   EXPECT_TRUE(lptest::sameLp(lp, copy, &rows, &cols, &copyRows, &copyCols)) << text;
   ASSERT_EQ(copyInts.size(), 1);
   EXPECT_EQ(copyInts.index(0), 6);
   // Whole names, the free row as an L row up to 1e100, both empty columns.
   EXPECT_NE(text.find("a_column_name_longer_than_eight"), std::string::npos);
   // The reader would take an N row as an objective row and not as a constraint, so the free row
   // has to be written with another type.
   EXPECT_TRUE(hasLine(text, " L  free"));
   // Column e has neither entries nor a cost. Its zero objective record is what makes it appear in
   // COLUMNS at all; without it the copy would have one column fewer.
   EXPECT_NE(text.find("MINIMIZE  0"), std::string::npos);
   EXPECT_NE(text.find("RANGES"), std::string::npos);
}

TEST(MpsWriter, DoubleValuesAreWrittenInAnExactForm)
{
   QuietMessages quiet;
   TvnLPBase<double> lp;
   NameTable rows;
   NameTable cols;
   OwnedIndexSet ints;
   edgeLp(lp, rows, cols, ints);
   const std::string text = mpsText(lp, &rows, &cols, &ints);
   EXPECT_NE(text.find("1.2345e-12"), std::string::npos);
   EXPECT_NE(text.find("1e-20"), std::string::npos);
   EXPECT_NE(text.find("1e+100"), std::string::npos);  // the integer column's UP record
   // These lines fix the columns as well as the values: type at 2, set name at 5, column name at
   // 15, value at 25. MI carries a 0 although the bound is minus infinity.
   EXPECT_TRUE(hasLine(text, " FX BOUND     z         -2"));
   EXPECT_TRUE(hasLine(text, " MI BOUND     y         0"));
   EXPECT_TRUE(hasLine(text, " UP BOUND     y         5"));
}

TYPED_TEST(MpsWriterBoth, RandomLpsRoundTripExactly)
{
   using R = TypeParam;
   QuietMessages quiet;
   for(unsigned seed = 1; seed <= 20; ++seed)
   {
      SCOPED_TRACE(seed);
      TvnLPBase<R> lp;
      NameTable rows;
      NameTable cols;
      lptest::randomLp(lp, rows, cols, seed, 15, 12);
      const std::string text = mpsText(lp, &rows, &cols);
      TvnLPBase<R> copy;
      NameTable copyRows;
      NameTable copyCols;
      ASSERT_TRUE(lptest::readMps(copy, text, &copyRows, &copyCols));
      EXPECT_TRUE(lptest::sameLp(lp, copy, &rows, &cols, &copyRows, &copyCols));
   }
}

TEST(MpsWriter, MaximizationIsWrittenNegatedWithAWarning)
{
   TvnLPBase<double> lp;
   addColumn(lp, 0.0, infinity, 3.0);
   addRow(lp, 1.0, {{0, 1.0}}, infinity);
   ASSERT_EQ(lp.sense(), SENSE_MAXIMIZE);
   CapturedMessages captured;
   const std::string text = mpsText(lp);
   EXPECT_TRUE(captured.contains("XMPSWR03 Warning: objective function inverted when writing "
                                 "maximization problem in MPS file format"));
   TvnLPBase<double> copy;
   ASSERT_TRUE(lptest::readMps(copy, text));
   EXPECT_EQ(copy.sense(), SENSE_MINIMIZE);
   EXPECT_EQ(copy.objective(0), -3.0);
   // objective() changes from 3 to -3 with the sense, but a minimization LP stores its objective
   // with the sign turned, so both LPs store 3.
   EXPECT_EQ(copy.storedObjective(0), lp.storedObjective(0));
}

TEST(MpsWriter, NamesTheFormatCannotHoldBecomeUniqueDefaultNames)
{
   TvnLPBase<double> lp;
   NameTable rows;
   NameTable cols;
   lp.setSense(SENSE_MINIMIZE);
   for(int j = 0; j < 3; ++j)
      addColumn(lp, 0.0, 1.0, 1.0);
   // Column 0 needs its default name x0, but column 1 already owns it, so it becomes x0_1. $cost
   // is replaced by x2. The row name MINIMIZE would clash with the objective row, which the writer
   // itself names so.
   cols.add("has blank");
   cols.add("x0");  // the default name of column 0 is taken
   cols.add("$cost");
   addRow(lp, 1.0, {{0, 1.0}, {1, 1.0}}, infinity);
   addRow(lp, 1.0, {{1, 1.0}, {2, 1.0}}, infinity);
   rows.add("MINIMIZE");
   rows.add("tab\there");
   CapturedMessages captured;
   const std::string text = mpsText(lp, &rows, &cols);
   EXPECT_TRUE(captured.contains("XMPSWR06"));

   TvnLPBase<double> copy;
   NameTable copyRows;
   NameTable copyCols;
   ASSERT_TRUE(lptest::readMps(copy, text, &copyRows, &copyCols)) << text;
   // The name tables are left out here because the copy has different names on purpose; they are
   // checked one by one below.
   EXPECT_TRUE(lptest::sameLp(lp, copy));
   EXPECT_STREQ(copyCols.name(0), "x0_1");
   EXPECT_STREQ(copyCols.name(1), "x0");
   EXPECT_STREQ(copyCols.name(2), "x2");
   EXPECT_STREQ(copyRows.name(0), "C0");
   EXPECT_STREQ(copyRows.name(1), "C1");
}

TEST(MpsWriter, RecordsTooLongForTheReaderAreSplit)
{
   QuietMessages quiet;
   TvnLPBase<double> lp;
   NameTable rows;
   NameTable cols;
   lp.setSense(SENSE_MINIMIZE);
   addColumn(lp, 0.0, infinity, 1.0);
   cols.add(std::string(100, 'c').c_str());
   // With names of 100 characters, a record with one pair takes about 230 characters, and a second
   // pair would add over 100 and pass the reader's limit of 255. The thirds need all their digits,
   // which makes the value fields long too.
   addRow(lp, -infinity, {{0, 1.0 / 3.0}}, 1.0);
   addRow(lp, -infinity, {{0, 2.0 / 3.0}}, 2.0);
   rows.add(std::string(100, 'r').c_str());
   rows.add(std::string(100, 's').c_str());
   const std::string text = mpsText(lp, &rows, &cols);
   std::istringstream in(text);
   std::string line;
   while(std::getline(in, line))
      EXPECT_LE(line.size(), 255u);
   TvnLPBase<double> copy;
   NameTable copyRows;
   NameTable copyCols;
   ASSERT_TRUE(lptest::readMps(copy, text, &copyRows, &copyCols));
   EXPECT_TRUE(lptest::sameLp(lp, copy, &rows, &cols, &copyRows, &copyCols));
}

TEST(MpsWriter, RationalValuesAreExactFractions)
{
   TvnLPBase<Rational> lp;
   Rational third;
   ASSERT_TRUE(third.parseText("1/3"));
   addColumn(lp, Rational(0), Rational(infinity), third);
   // -5/7 has no finite decimal form, so only a fraction can carry it through the text unchanged.
   addRow(lp, Rational(-infinity), {{0, Rational(-5) / Rational(7)}}, Rational(2));
   lp.setSense(SENSE_MINIMIZE);
   const std::string text = mpsText(lp);
   EXPECT_NE(text.find("-5/7"), std::string::npos);
   EXPECT_NE(text.find("1/3"), std::string::npos);
   TvnLPBase<Rational> copy;
   ASSERT_TRUE(lptest::readMps(copy, text));
   EXPECT_TRUE(lptest::sameLp(lp, copy));
}

} // namespace
} // namespace tarven
