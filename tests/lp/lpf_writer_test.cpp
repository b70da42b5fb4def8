// LP-format writer: the text it writes, and that the LP-format reader reads it
// back into an equivalent LP (ranged rows as two rows, names the format
// cannot hold as default names).

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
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

// Null names make the writer use default names, x0, x1 and so on for columns and C1, C2 and so on
// for rows. A null integer set leaves out the Generals section.
template <class R>
std::string lpText(const TvnLPBase<R>& lp, const NameTable* rows = nullptr,
                   const NameTable* cols = nullptr, const OwnedIndexSet* ints = nullptr)
{
   std::ostringstream out;
   lp.emitLpFormat(out, rows, cols, ints);
   return out.str();
}

TEST(LpFormatWriter, EmptyLp)
{
   TvnLPBase<double> lp;
   // The section headers are written even when nothing follows them, and "obj: " keeps its
   // trailing blank. A new LP maximizes.
   EXPECT_EQ(lpText(lp), "Maximize\n  obj: \nSubject To\nBounds\nEnd\n");
}

TEST(LpFormatWriter, ObjectiveIsWrittenInTheUsersSense)
{
   TvnLPBase<double> lp;
   lp.setSense(SENSE_MINIMIZE);
   // The helper takes lower bound, upper bound and objective; addRow takes left side, entries and
   // right side.
   addColumn(lp, 0.0, infinity, 3.0);
   addColumn(lp, 0.0, infinity, -2.0);
   addRow(lp, 1.0, {{0, 1.0}, {1, 1.0}}, infinity);
   // Signs and values appear as they were set, not negated for the minimization. A negative
   // coefficient after the first term becomes " - 2 x1", not "+ -2 x1".
   EXPECT_EQ(lpText(lp), "Minimize\n  obj: 3 x0 - 2 x1\nSubject To\n C1 : 1 x0 + 1 x1 >= 1\n"
                         "Bounds\nEnd\n");
}

TEST(LpFormatWriter, RowKindsDefaultNamesAndLineBreaks)
{
   TvnLPBase<double> lp;
   std::vector<std::pair<int, double>> twelve;
   // Twelve entries with the coefficients 1 to 12 are enough for two line breaks, since the
   // expected text starts a new line after each five terms.
   for(int j = 0; j < 12; ++j)
   {
      addColumn(lp, 0.0, infinity, 0.0);
      twelve.emplace_back(j, double(j + 1));
   }
   addRow(lp, -infinity, {{0, 1.0}}, 4.0);
   addRow(lp, 1.0, {{1, 1.0}}, 5.0);  // ranged: C2_1 and C3_2
   addRow(lp, 2.0, twelve, 2.0);
   // A row without finite sides still gets a line, with infinity written as the number 1e+100.
   // Default names count written rows: the ranged second row uses up 2 and 3, so the third row of
   // the LP is C4.
   addRow(lp, -infinity, {{2, 0.5}}, infinity);
   const std::string expected =
      "Maximize\n  obj: \nSubject To\n"
      " C1 : 1 x0 <= 4\n"
      " C2_1 : 1 x1 >= 1\n"
      " C3_2 : 1 x1 <= 5\n"
      " C4 : 1 x0 + 2 x1 + 3 x2 + 4 x3 + 5 x4\n\t + 6 x5 + 7 x6 + 8 x7 + 9 x8 + 10 x9\n"
      "\t + 11 x10 + 12 x11 = 2\n"
      " C5 : 0.5 x2 <= 1e+100\n"
      "Bounds\nEnd\n";
   EXPECT_EQ(lpText(lp), expected);
}

TEST(LpFormatWriter, BoundLinesAndGenerals)
{
   TvnLPBase<double> lp;
   NameTable cols;
   // One column for each form of bound line, a to g. Column a has the default bounds 0 and
   // infinity and gets no line, which the expected text checks by going straight from "Bounds" to
   // b. A lower bound of 0 is left out as well, hence "d <= 4".
   const double bounds[][2] = {{0, infinity}, {3, 3},       {2, 4},        {0, 4},
                               {2, infinity}, {-infinity, 5}, {-infinity, infinity}};
   for(const auto& b : bounds)
      addColumn(lp, b[0], b[1], 1.0);
   for(const char* name : {"a", "b", "c", "d", "e", "f", "g"})
      cols.add(name);
   OwnedIndexSet ints;
   // Out of order and with 3 repeated, yet Generals must list b and d once each, in column order.
   ints.append(3);
   ints.append(1);
   ints.append(3);
   ints.append(40);  // no such column
   const std::string text = lpText(lp, nullptr, &cols, &ints);
   const std::string expected = "Bounds\n  b = 3\n  2 <= c <= 4\n  d <= 4\n  2 <= e\n"
                                "   -Inf <= f <= 5\n  g free\nGenerals\n  b\n  d\nEnd\n";
   EXPECT_NE(text.find(expected), std::string::npos) << text;

   // An empty set behaves like a null one: no section header.
   OwnedIndexSet none;
   EXPECT_EQ(lpText(lp, nullptr, &cols, &none).find("Generals"), std::string::npos);
}

TEST(LpFormatWriter, NumbersDoubleShortestExactRationalFractions)
{
   TvnLPBase<double> real;
   addColumn(real, 0.0, infinity, 1.0 / 3.0);
   // Sixteen digits are the shortest decimal that reads back as the same double.
   EXPECT_NE(lpText(real).find("0.3333333333333333 x0"), std::string::npos);

   TvnLPBase<Rational> exact;
   Rational third;
   ASSERT_TRUE(third.parseText("1/3"));
   addColumn(exact, Rational(0), Rational(infinity), third);
   addRow(exact, Rational(-infinity), {{0, Rational(-2) / Rational(3)}}, Rational(1e100));
   const std::string text = lpText(exact);
   EXPECT_NE(text.find("obj: 1/3 x0"), std::string::npos);
   // Only the start of the large right side is compared, so its full digits do not matter here.
   EXPECT_NE(text.find(" C1 : -2/3 x0 <= 1"), std::string::npos);
}

TEST(LpFormatWriter, NamesTheFormatCannotHoldBecomeDefaultNames)
{
   TvnLPBase<double> lp;
   NameTable rows;
   NameTable cols;
   for(int j = 0; j < 4; ++j)
      addColumn(lp, 0.0, 10.0, 1.0);
   // "1abc" and "a.b" must be replaced. The default name of column 1 is held by column 2, whose
   // own name is valid, so column 1 has to step aside to x1_1 while column 2 keeps x1.
   for(const char* name : {"1abc", "a.b", "x1", "ok"})  // x1 takes column 1's default name
      cols.add(name);
   addRow(lp, 1.0, {{0, 1.0}, {1, 1.0}, {2, 1.0}, {3, 1.0}}, infinity);
   addRow(lp, 1.0, {{0, 1.0}}, infinity);
   rows.add("has:colon");
   rows.add("fine");
   CapturedMessages captured;
   const std::string text = lpText(lp, &rows, &cols);
   EXPECT_TRUE(captured.contains("XLPSWR05"));

   TvnLPBase<double> copy;
   NameTable copyRows;
   NameTable copyCols;
   // The names are checked through the reader, which also proves that the replacements can be
   // read.
   ASSERT_TRUE(lptest::readLp(copy, text, &copyRows, &copyCols)) << text;
   EXPECT_TRUE(lptest::sameLp(lp, copy)) << text;
   EXPECT_STREQ(copyCols.name(0), "x0");
   EXPECT_STREQ(copyCols.name(1), "x1_1");
   EXPECT_STREQ(copyCols.name(2), "x1");
   EXPECT_STREQ(copyCols.name(3), "ok");
   EXPECT_STREQ(copyRows.name(0), "C1");
   EXPECT_STREQ(copyRows.name(1), "fine");
}

TEST(LpFormatWriter, ColumnWithoutEntriesAndObjectiveIsKept)
{
   TvnLPBase<double> lp;
   // Column x0 has no entry and no objective, only bounds. The reader ignores bounds of names it
   // has not met, so the writer must mention x0 before the Bounds section or the column would be
   // lost.
   addColumn(lp, 1.0, 2.0, 0.0);
   addColumn(lp, 0.0, infinity, 1.0);
   addRow(lp, 1.0, {{1, 1.0}}, infinity);
   TvnLPBase<double> copy;
   ASSERT_TRUE(lptest::readLp(copy, lpText(lp)));
   EXPECT_TRUE(lptest::sameLp(lp, copy));
}

/// Random LPs without ranged rows read back identically (same column order,
/// since every column occurs in the objective or in the first rows in order,
/// which the comparison below does not rely on: it maps names).
template <class R>
void checkRandomRoundTrips()
{
   QuietMessages quiet;
   // Fixed seeds make a failure repeatable, and the trace names the seed.
   for(unsigned seed = 1; seed <= 20; ++seed)
   {
      SCOPED_TRACE(seed);
      TvnLPBase<R> lp;
      NameTable rows;
      NameTable cols;
      lptest::randomLp(lp, rows, cols, seed, 12, 10);
      const std::string text = lpText(lp, &rows, &cols);
      TvnLPBase<R> copy;
      NameTable copyRows;
      NameTable copyCols;
      ASSERT_TRUE(lptest::readLp(copy, text, &copyRows, &copyCols)) << text;
      ASSERT_EQ(copy.columnCount(), lp.columnCount());
      // Maps each column of the original to its index in the copy, found by name; the row
      // comparison below relies on it.
      std::vector<int> columnOf(static_cast<std::size_t>(lp.columnCount()));
      for(int j = 0; j < lp.columnCount(); ++j)
      {
         const int c = copyCols.number(cols.name(j));
         // A lost name gives a negative number, which must not be used as an index.
         ASSERT_GE(c, 0);
         columnOf[static_cast<std::size_t>(j)] = c;
         EXPECT_TRUE(lptest::sameValue(lp.objective(j), copy.objective(c)));
         EXPECT_TRUE(lptest::sameValue(lp.lowerBound(j), copy.lowerBound(c)));
         EXPECT_TRUE(lptest::sameValue(lp.upperBound(j), copy.upperBound(c)));
      }
      for(int i = 0; i < lp.rowCount(); ++i)
      {
         const R lhs = lp.leftSide(i);
         const R rhs = lp.rightSide(i);
         // Ranged means two finite, different sides. Equal sides are an equation and stay one row.
         const bool ranged = double(lhs) > -infinity && double(rhs) < infinity && !(lhs == rhs);
         std::vector<std::string> names;
         if(ranged)
            names = {std::string(rows.name(i)) + "_1", std::string(rows.name(i)) + "_2"};
         else
            names = {rows.name(i)};
         for(std::size_t h = 0; h < names.size(); ++h)
         {
            const int r = copyRows.number(names[h].c_str());
            ASSERT_GE(r, 0) << names[h];
            // The first half keeps the left side and the second the right side: a row r with sides
            // 1 and 5 is expected back as r_1 with 1..inf and r_2 with -inf..5. Both halves carry
            // the full set of entries.
            const R expectedLhs = ranged && h == 1 ? R(-infinity) : lhs;
            const R expectedRhs = ranged && h == 0 ? R(infinity) : rhs;
            EXPECT_TRUE(lptest::sameValue(copy.leftSide(r), expectedLhs));
            EXPECT_TRUE(lptest::sameValue(copy.rightSide(r), expectedRhs));
            auto expected = lptest::sortedEntries(lp.rowVector(i));
            for(auto& e : expected)
               e.first = columnOf[static_cast<std::size_t>(e.first)];
            // Mapping can change the order of the indices, so the entries are sorted again before
            // the comparison.
            std::sort(expected.begin(), expected.end(),
                      [](const std::pair<int, R>& a, const std::pair<int, R>& b) {
                         return a.first < b.first;
                      });
            // Compared exactly, without tolerance, for double as well: the written digits must
            // give back the same value.
            EXPECT_TRUE(lptest::sortedEntries(copy.rowVector(r)) == expected);
         }
      }
   }
}

TEST(LpFormatWriter, RandomDoubleLpsRoundTrip)
{
   checkRandomRoundTrips<double>();
}

TEST(LpFormatWriter, RandomRationalLpsRoundTrip)
{
   checkRandomRoundTrips<Rational>();
}

/// Writing is linear in the size of the LP: 4000 rows of 5 entries over 40000
/// columns write in well under a second (a lookup of every column for every
/// row would take 160 million steps).
TEST(LpFormatWriter, LargeSparseLpWritesQuickly)
{
   TvnLPBase<double> lp;
   const int columns = 40000;
   for(int j = 0; j < columns; ++j)
      addColumn(lp, 0.0, infinity, 1.0);
   for(int i = 0; i < 4000; ++i)
   {
      std::vector<std::pair<int, double>> entries;
      // The steps 0, 7919, 15838, 23757 and 31676 stay below 40000, so the five columns of a row
      // are distinct even after the wrap-around.
      for(int k = 0; k < 5; ++k)
         entries.emplace_back((i * 7 + k * 7919) % columns, 1.0);
      addRow(lp, 1.0, entries, infinity);
   }
   // The clock starts after the LP is built, so only the writing is timed.
   const auto start = std::chrono::steady_clock::now();
   const std::string text = lpText(lp);
   const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   EXPECT_LT(seconds, 2.0);
   // Guards against a fast but empty result; the 40000 objective terms alone exceed this size.
   EXPECT_GT(text.size(), 100000u);
}

} // namespace
} // namespace tarven
