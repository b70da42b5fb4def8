// LP-format reader: a table of texts and the LP each one must give, written
// in a compact form (sense, columns with bounds and objective, rows with
// sides and entries, integer columns), and the failures that leave an empty LP.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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
using lptest::readLp;

// Gives a bound, side or coefficient the short form the expected strings use. Values at or beyond
// plus or minus infinity collapse to "inf" and "-inf", so the bounds 0 and infinity of a default
// column come out as "[0,inf]".
template <class R>
std::string number(const R& value)
{
   const double v = double(value);
   if(v >= infinity)
      return "inf";
   if(v <= -infinity)
      return "-inf";
   std::ostringstream text;
   // The stream keeps its default of six significant digits, so 0.5 prints as 0.5 and 23 as 23.
   // Numbers in the table should fit in six digits: two doubles that differ only further on would
   // render alike, and a wrong read would pass.
   text << value;
   return text.str();
}

/// "max|min; name[lower,upper]=objective ...; row: lhs..rhs = coef*name ...; int: j ...".
/// Objectives of 0 are left out.
template <class R>
std::string render(const TvnLPBase<R>& lp, const NameTable& rows, const NameTable& cols,
                   const OwnedIndexSet& ints)
{
   std::ostringstream out;
   out << (lp.sense() == SENSE_MAXIMIZE ? "max" : "min") << ";";
   // Columns are printed in index order, which pins the numbering the reader gave them: first
   // appearance in the text. With "x + 0 z" as objective and "0 y + x" in the row, z is column 1
   // and y is column 2.
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      out << " " << cols.name(j) << "[" << number(lp.lowerBound(j)) << ","
          << number(lp.upperBound(j)) << "]";
      if(!(lp.objective(j) == R(0)))
         out << "=" << number(lp.objective(j));
   }
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      out << "; " << rows.name(i) << ": " << number(lp.leftSide(i)) << ".."
          << number(lp.rightSide(i)) << " =";
      // Each entry pairs a column index with its coefficient. Taking them in sorted order makes
      // the string independent of how the row stores them: "2 x + 3 y - 5 x" renders as "-3*x
      // 3*y". A row whose terms all cancel ends at the "=".
      for(const auto& entry : lptest::sortedEntries(lp.rowVector(i)))
         out << " " << number(entry.second) << "*" << cols.name(entry.first);
   }
   // Without integer columns the whole part is missing, so an expected string with no "; int:"
   // also demands that the set stayed empty.
   if(ints.size() > 0)
   {
      out << "; int:";
      // Indices are printed as stored, not as names and without removing repeats. Generals "x"
      // followed by binaries "y z y" therefore give "int: 0 1 2 1".
      for(int k = 0; k < ints.size(); ++k)
         out << " " << ints.index(k);
   }
   return out.str();
}

struct LpCase
{
   // Shown in the trace of a failing case. The Rational test also finds its one exception by this
   // text, so renaming "overflowing bound" here means renaming it there.
   const char* what;
   // A plain C string ends at its first zero byte, so texts that contain one cannot be listed
   // here; LineLengthLimit builds those as std::string.
   const char* text;
   const char* expected;  // render() of the LP, or null when the read must fail
};

// Both CaseTable tests run over this table, so a new entry has to hold for double and for
// Rational. Expected strings must match render() to the character. A row without a label is named
// C and its row number counted from 1: in "my row: x >= 1" followed by "x <= 3", the first row
// becomes "row" and the second "C2". A taken default name gives way to a suffixed one, as "C2_1"
// shows. With no sense line and no text at all, the sense is max.
const LpCase LP_CASES[] = {
   // Sense lines.
   {"maximize", "Maximize\n obj: 2 x + 3 y\nSubject To\n c1: x + y <= 4\nEnd\n",
    "max; x[0,inf]=2 y[0,inf]=3; c1: -inf..4 = 1*x 1*y"},
   {"min keyword", "min\n obj: x\nst\n c: x >= 1\nend\n", "min; x[0,inf]=1; c: 1..inf = 1*x"},
   {"MAXIM prefix", "MAXIM\n x\ns.t.\n c: x <= 1\nEND\n", "max; x[0,inf]=1; c: -inf..1 = 1*x"},
   {"sense and objective on one line", "minimize obj: 3 x\nsubject to\n c: x = 2\nend\n",
    "min; x[0,inf]=3; c: 2..2 = 1*x"},
   {"colon after sense keyword", "max: 3 x\nst\n c: x <= 1\nend\n", nullptr},
   {"keyword after a blank", " max\n x\nst\n c: x <= 1\nend\n", nullptr},
   // Every constraints header.
   {"subject to", "max\n x\nsubject to\n c: x <= 1\nend\n", "max; x[0,inf]=1; c: -inf..1 = 1*x"},
   {"subject  to three blanks", "max\n x\nSubject   To\n c: x <= 1\nend\n",
    "max; x[0,inf]=1; c: -inf..1 = 1*x"},
   {"subjectto", "max\n x\nSUBJECTTO\n c: x <= 1\nend\n", "max; x[0,inf]=1; c: -inf..1 = 1*x"},
   {"such that", "max\n x\nsuch that\n c: x <= 1\nend\n", "max; x[0,inf]=1; c: -inf..1 = 1*x"},
   {"s.t.", "max\n x\ns.t.\n c: x <= 1\nend\n", "max; x[0,inf]=1; c: -inf..1 = 1*x"},
   {"s. t.", "max\n x\ns. t.\n c: x <= 1\nend\n", "max; x[0,inf]=1; c: -inf..1 = 1*x"},
   {"st", "max\n x\nST\n c: x <= 1\nend\n", "max; x[0,inf]=1; c: -inf..1 = 1*x"},
   {"lazy constraints", "max\n x\nlazy constraints\n c: x <= 1\nend\n",
    "max; x[0,inf]=1; c: -inf..1 = 1*x"},
   {"constraint on the header line", "max\n x\nst c: x <= 1\nend\n",
    "max; x[0,inf]=1; c: -inf..1 = 1*x"},
   // Signs, blanks and numbers.
   {"double minus", "max\n x\nst\n c1: x - - y >= 0\nend\n",
    "max; x[0,inf]=1 y[0,inf]; c1: 0..inf = 1*x 1*y"},
   {"blank inside a number", "max\n x\nst\n c1: 2 3 x >= 0\nend\n",
    "max; x[0,inf]=1; c1: 0..inf = 23*x"},
   {"sign between numbers", "max\n x\nst\n c1: 2-3 x >= 0\nend\n", nullptr},
   {"sign at line end", "max\n x\nst\n c1: x -\n 3 y >= 0\nend\n",
    "max; x[0,inf]=1 y[0,inf]; c1: 0..inf = 1*x -3*y"},
   {"number at line end, number next line", "max\n x\nst\n c1: x + 2\n 3 y >= 0\nend\n", nullptr},
   {"exponents and names with e", "max\n 3 e1 + 3e1 x\nst\n c: e1 + x <= 1\nend\n",
    "max; e1[0,inf]=3 x[0,inf]=30; c: -inf..1 = 1*e1 1*x"},
   {"empty exponent", "max\n 2ex\nst\n c: x <= 1\nend\n", "max; x[0,inf]=2; c: -inf..1 = 1*x"},
   {"decimal and negative right side", "max\n .5 x\nst\n c: x >= - 5\nend\n",
    "max; x[0,inf]=0.5; c: -5..inf = 1*x"},
   {"comparison spellings", "max\n x\nst\n a: x =< 1\n b: x => 2\n c: x == 3\n d: x < 4\nend\n",
    "max; x[0,inf]=1; a: -inf..1 = 1*x; b: 2..inf = 1*x; c: 3..3 = 1*x; d: -inf..4 = 1*x"},
   {"empty constraint", "max\n x\nst\n c1: >= 2\n c2: x <= 1\nend\n",
    "max; x[0,inf]=1; c1: 2..inf =; c2: -inf..1 = 1*x"},
   {"repeated term summed", "max\n x\nst\n c1: 2 x + 3 y - 5 x >= 1\nend\n",
    "max; x[0,inf]=1 y[0,inf]; c1: 1..inf = -3*x 3*y"},
   {"repeated term cancels", "max\n x\nst\n c1: 2 x + 3 x - 5 x >= 1\nend\n",
    "max; x[0,inf]=1; c1: 1..inf ="},
   {"repeated objective term summed", "max\n obj: 2 x + 3 x + y\nst\n c: x + y <= 1\nend\n",
    "max; x[0,inf]=5 y[0,inf]=1; c: -inf..1 = 1*x 1*y"},
   {"zero coefficient creates the column", "max\n x + 0 z\nst\n c: 0 y + x <= 1\nend\n",
    "max; x[0,inf]=1 z[0,inf] y[0,inf]; c: -inf..1 = 1*x"},
   // Faults mended: these are refused, not misread.
   {"constant on the left side", "max\n x\nst\n c1: x + 1 <= 3\nend\n", nullptr},
   {"constant 2 on the left side", "max\n x\nst\n c1: x + 2 <= 3\nend\n", nullptr},
   {"variable on the right side", "max\n x\nst\n c1: x + y <= 4 z\nend\n", nullptr},
   {"infinite right side", "max\n x\nst\n c1: x >= +inf\nend\n", nullptr},
   {"ranged constraint", "max\n x\nst\n c1: 1 <= x <= 3\nend\n", nullptr},
   {"two comparisons", "max\n x\nst\n c1: x <= >= 3\nend\n", nullptr},
   // Row names: one name per row.
   {"label is the last word before the colon", "max\n x\nst\n my row: x >= 1\n x <= 3\nend\n",
    "max; x[0,inf]=1; row: 1..inf = 1*x; C2: -inf..3 = 1*x"},
   {"multi-line constraint with its label on the second line",
    "max\n x\nst\n x +\n c1: y\n >= 1\nend\n", "max; x[0,inf]=1 y[0,inf]; c1: 1..inf = 1*x 1*y"},
   {"two labelled lines make one constraint with the first label",
    "max\n x\nst\n a: x +\n b: y >= 1\nend\n", "max; x[0,inf]=1 y[0,inf]; a: 1..inf = 1*x 1*y"},
   {"duplicate label", "max\n x\nst\n c: x >= 1\n c: x <= 3\nend\n",
    "max; x[0,inf]=1; c: 1..inf = 1*x; C2: -inf..3 = 1*x"},
   {"default name taken by a label", "max\n x\nst\n x >= 1\n C1: x <= 3\nend\n",
    "max; x[0,inf]=1; C1: 1..inf = 1*x; C2: -inf..3 = 1*x"},
   {"label that is a later default name", "max\n x\nst\n C2: x >= 1\n x <= 3\nend\n",
    "max; x[0,inf]=1; C2: 1..inf = 1*x; C2_1: -inf..3 = 1*x"},
   {"repeated label where the default names are taken",
    "max\n x\nst\n C5: x >= 1\n C6: x >= 2\n C7: x >= 3\n d: x >= 4\n d: x >= 5\n d_2: x >= 6\n"
    " d: x >= 7\n d: x >= 8\nend\n",
    "max; x[0,inf]=1; C5: 1..inf = 1*x; C6: 2..inf = 1*x; C7: 3..inf = 1*x; d: 4..inf = 1*x;"
    " d_1: 5..inf = 1*x; d_2: 6..inf = 1*x; d_3: 7..inf = 1*x; C8: 8..inf = 1*x"},
   {"open constraint dropped with its label", "max\n x\nst\n c1: x >= 1\n c2: x + y\nbounds\n x <= 4\nend\n",
    "max; x[0,4]=1 y[0,inf]; c1: 1..inf = 1*x"},
   // Bounds.
   {"bound forms", "max\n a + b + c + d + e + f\nst\n r: a + b + c + d + e + f <= 9\nbounds\n"
                   " a <= 4 b >= 1\n -inf <= c <= 5\n d >= -infinity\n e free\n 2 <= f\nend\n",
    "max; a[0,4]=1 b[1,inf]=1 c[-inf,5]=1 d[-inf,inf]=1 e[-inf,inf]=1 f[2,inf]=1;"
    " r: -inf..9 = 1*a 1*b 1*c 1*d 1*e 1*f"},
   {"equal bound and signed infinities", "max\n x + y\nst\n r: x + y <= 9\nbounds\n x = 3\n"
                                         " -5 <= y <= +Inf\nend\n",
    "max; x[3,3]=1 y[-5,inf]=1; r: -inf..9 = 1*x 1*y"},
   {"unknown variable in bounds", "max\n x\nst\n r: x <= 9\nbounds\n q <= 5 x <= 2\n x >= 1\nend\n",
    "max; x[1,inf]=1; r: -inf..9 = 1*x"},
   {"expression after free", "max\n x + y\nst\n r: x + y <= 9\nbounds\n x free y <= 3\nend\n",
    nullptr},
   {"infinity without sign", "max\n x\nst\n r: x <= 9\nbounds\n x <= inf\nend\n", nullptr},
   {"bare name in bounds", "max\n x\nst\n r: x <= 9\nbounds\n x\nend\n", nullptr},
   {"overflowing bound", "max\n x\nst\n r: x <= 9\nbounds\n x <= 1e400\nend\n", nullptr},
   // Generals and binaries.
   {"generals and binaries",
    "max\n x + y + z\nst\n r: x + y + z <= 9\nbounds\n -5 <= y <= 8\n 0.5 <= z <= 0.7\n"
    "generals\n x q\nbinaries\n y z y\nend\n",
    "max; x[0,inf]=1 y[0,1]=1 z[0.5,0.7]=1; r: -inf..9 = 1*x 1*y 1*z; int: 0 1 2 1"},
   {"integers keyword", "max\n x\nst\n r: x <= 9\nintegers\n x\nend\n",
    "max; x[0,inf]=1; r: -inf..9 = 1*x; int: 0"},
   {"constraints header after bounds", "max\n x\nst\n r: x <= 9\nbounds\n x <= 4\nst\nend\n", nullptr},
   // Comments, line ends and the end line.
   {"comments", "\\ a comment line\nmax \\ the sense\n x \\ the objective\nst\n r: x <= 9 \\ done\nend\n",
    "max; x[0,inf]=1; r: -inf..9 = 1*x"},
   {"carriage returns", "max\r\n obj: x\r\nst\r\n r: x <= 9\r\nend\r\n",
    "max; x[0,inf]=1; r: -inf..9 = 1*x"},
   {"missing end line", "max\n x\nst\n r: x <= 9\n", "max; x[0,inf]=1; r: -inf..9 = 1*x"},
   {"text after the end line is not read", "max\n x\nst\n r: x <= 9\nend\ngarbage <<\n",
    "max; x[0,inf]=1; r: -inf..9 = 1*x"},
   {"empty input", "", "max;"},
   // Without constraints the objective ends at the next section or at the
   // end of the text; keywords count at the start of a line only.
   {"no constraints header", "max\n obj: x + y\n", "max; x[0,inf]=1 y[0,inf]=1"},
   {"objective closed by the end line", "min\n obj: x + 10\nend\n", "min; x[0,inf]=1"},
   {"objective closed by bounds", "max\n obj: 2 x + y\nbounds\n x <= 4\nend\n",
    "max; x[0,4]=2 y[0,inf]=1"},
   {"objective closed by generals", "max\n obj: x\ngeneral\n x\nend\n", "max; x[0,inf]=1; int: 0"},
   {"objective closed by integers", "max\n obj: x\ninteger\n x\n", "max; x[0,inf]=1; int: 0"},
   {"objective closed by binaries", "min\n obj: x - y\nbinaries\n y\nend\n",
    "min; x[0,inf]=1 y[0,1]=-1; int: 1"},
   {"keyword inside the objective", "max\n obj: x +\n end\nend\n", "max; x[0,inf]=1 end[0,inf]=1"},
   {"no constraints, then a constraints header", "max\n x\nbounds\n x <= 4\nst\nend\n", nullptr},
   {"no sense line", "x + y\n", nullptr},
};

// Reads each text into fresh objects, so no case can lean on what an earlier one left, then
// compares the rendered LP with the expected string, or checks for emptiness when the read has to
// fail.
TEST(LpFormatReader, CaseTable)
{
   QuietMessages quiet;
   for(const LpCase& c : LP_CASES)
   {
      SCOPED_TRACE(c.what);
      TvnLPBase<double> lp;
      NameTable rows;
      NameTable cols;
      OwnedIndexSet ints;
      const bool result = readLp(lp, c.text, &rows, &cols, &ints);
      // A refused text must leave nothing behind: no rows or columns in the LP, no names and no
      // integer indices, even if the fault comes late in the text.
      if(c.expected == nullptr)
      {
         // If the text was wrongly accepted, the rendered LP is printed to show how it was
         // understood.
         EXPECT_FALSE(result) << render(lp, rows, cols, ints);
         EXPECT_TRUE(lptest::isEmptyLp(lp));
         EXPECT_EQ(rows.num(), 0);
         EXPECT_EQ(cols.num(), 0);
         EXPECT_EQ(ints.size(), 0);
         // The comparison below would build on a null string, so a failure case has to stop here.
         continue;
      }
      // An assertion leaves the whole test, so after one wrongly refused text the later cases do
      // not run. The comparisons below only record a failure and let the loop go on.
      ASSERT_TRUE(result);
      EXPECT_EQ(render(lp, rows, cols, ints), c.expected);
      // Both name tables must stay in step with the LP: one name per row and per column, also for
      // rows without a label and for columns that occur only with coefficient 0.
      EXPECT_EQ(rows.num(), lp.rowCount());
      EXPECT_EQ(cols.num(), lp.columnCount());
   }
}

/// The Rational reader reads the same table to the same LP (all its numbers
/// are exact decimal fractions that print alike).
TEST(LpFormatReader, RationalReaderAgreesOnTheCaseTable)
{
   QuietMessages quiet;
   for(const LpCase& c : LP_CASES)
   {
      SCOPED_TRACE(c.what);
      TvnLPBase<Rational> lp;
      NameTable rows;
      NameTable cols;
      OwnedIndexSet ints;
      const bool result = readLp(lp, c.text, &rows, &cols, &ints);
      // The one case where the two readers part: 1e400 is too large for a double, so the double
      // reader refuses the text, while here the read succeeds. The text is wrapped in a
      // std::string to compare characters rather than pointers.
      if(std::string(c.what) == "overflowing bound")
      {
         // The Rational reader refuses the number with a warning and takes 1.
         ASSERT_TRUE(result);
         // Column 0 is x, the only column, and its upper bound is the replacement value.
         EXPECT_TRUE(lp.upperBound(0) == Rational(1));
         continue;
      }
      if(c.expected == nullptr)
      {
         EXPECT_FALSE(result);
         EXPECT_TRUE(lptest::isEmptyLp(lp));
         continue;
      }
      ASSERT_TRUE(result);
      // The LP is converted to double before rendering, so that the decimal strings of the table
      // apply unchanged, such as "0.5" for the coefficient ".5".
      TvnLPBase<double> real(lp);
      EXPECT_EQ(render(real, rows, cols, ints), c.expected);
   }
}

TEST(LpFormatReader, MessagesOfRenamesDuplicatesAndUnknownNames)
{
   TvnLPBase<double> lp;
   CapturedMessages captured;
   ASSERT_TRUE(readLp(lp, "max\n x\nst\n c: x + x >= 1\n c: x <= 3\nbounds\n q <= 1\n"
                          "generals\n q\nend\n"));
   EXPECT_TRUE(captured.contains("WLPFRD10 Duplicate index x in line 4"));
   // Belongs to the second label c, which is taken by the row before it. Only the code is checked
   // here, not the wording.
   EXPECT_TRUE(captured.contains("WLPFRD07"));
   // One search string spans both codes, so it also fixes that the name and the section with its
   // line are reported together, in this order.
   EXPECT_TRUE(captured.contains("WLPFRD02 Unknown variable \"q\" WLPFRD11 in Bounds section line 7 ignored"));
   EXPECT_TRUE(captured.contains("WLPFRD12 in Binary/General section line 9 ignored"));
}

TEST(LpFormatReader, ErrorsNameTheLine)
{
   struct Case
   {
      const char* text;
      const char* message;
   };
   // Each text sets off one error: no sense keyword at the start, a constant on the left side of a
   // constraint, and a text that stops without an end line.
   const Case cases[] = {
      {"x + y\n", "ELPFRD13 This seems to be no LP format file"},
      {"max\n x\nst\n c: x + 2 <= 3\nend\n", "ELPFRD15 Syntax error in line 4"},
      {"max\n x\n", "ELPFRD07 No 'End' marker found"},
   };
   for(const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      TvnLPBase<double> lp;
      CapturedMessages captured;
      // The result is left unchecked because the cases differ in it. The first two texts are
      // refused, but an objective that runs to the end of the text is accepted, as the case table
      // shows, and is reported only through the message.
      readLp(lp, c.text);
      EXPECT_TRUE(captured.contains(c.message)) << captured.str();
   }
}

/// The end line closes an objective without constraints: no column "End",
/// the objective kept and its constant reported, no missing-end error.
TEST(LpFormatReader, EndLineClosesAnObjectiveWithoutConstraints)
{
   TvnLPBase<double> lp;
   NameTable cols;
   CapturedMessages captured;
   // The row names are passed as null, which the reader accepts; only the column names are needed
   // below.
   ASSERT_TRUE(readLp(lp, "Minimize\n obj: x + 10\nEnd\n", nullptr, &cols));
   // Asserted rather than expected, because the lines below access column 0.
   ASSERT_EQ(lp.columnCount(), 1);
   EXPECT_EQ(lp.rowCount(), 0);
   EXPECT_STREQ(cols.name(0), "x");
   // The constant 10 must not leak into the coefficient of x, which has no number of its own and
   // so counts as 1.
   EXPECT_EQ(lp.objective(0), 1.0);
   EXPECT_EQ(lp.sense(), SENSE_MINIMIZE);
   EXPECT_TRUE(captured.contains("WLPFRD13 Warning: In line 2: objective constant 10 ignored"))
      << captured.str();
   EXPECT_FALSE(captured.contains("ELPFRD07")) << captured.str();
}

TEST(LpFormatReader, LineLengthLimit)
{
   QuietMessages quiet;
   // 8191 characters are read whole; 8192 are too many, and the read leaves
   // nothing behind.
   const std::string head = "max\n x\nst\n c1: x >= 1\n";
   // The text is 11 characters long, so 8180 blanks bring the line to exactly 8191. The line end
   // is added outside this string and is not part of the count.
   std::string fits = " c2: x <= 2";
   fits += std::string(8191 - fits.size(), ' ');
   TvnLPBase<double> lp;
   NameTable rows;
   ASSERT_TRUE(readLp(lp, head + fits + "\nend\n", &rows));
   EXPECT_EQ(lp.rowCount(), 2);

   CapturedMessages captured;
   // One more blank makes 8192. The LP and the row names still hold the two rows of the read
   // before, so the checks below also show that a failed read clears old content.
   EXPECT_FALSE(readLp(lp, head + fits + " \nend\n", &rows));
   EXPECT_TRUE(captured.contains("ELPFRD06 Line exceeds 8190 characters"));
   EXPECT_TRUE(captured.contains("ELPFRD15 Syntax error in line 4"));
   EXPECT_TRUE(lptest::isEmptyLp(lp));
   EXPECT_EQ(rows.num(), 0);

   // Zero bytes: an over-long line stays over-long, and a line cut short by
   // one is refused rather than read in part. In a comment it is harmless.
   const std::string zero(1, '\0');
   // The text is a std::string so that it can carry zero bytes. In the first case the zero byte
   // stands right after "x": measured only up to there, the line would look short, although more
   // than 9000 characters follow.
   const struct
   {
      std::string text;
      bool read;
      const char* message;
   } zeroCases[] = {
      {head + " c2: x" + zero + std::string(9000, 'y') + " <= 3\n c3: x >= 5\nend\n", false,
       "ELPFRD06 Line exceeds 8190 characters"},
      {head + " c2: x <= 2" + zero + " + y\nend\n", false, "ELPFRD16 Line 5 holds a zero byte"},
      {head + zero + "\nend\n", false, "ELPFRD16 Line 5 holds a zero byte"},
      {head + " c2: x <= 2 \\ note" + zero + "\nend\n", true, ""},
   };
   for(const auto& c : zeroCases)
   {
      SCOPED_TRACE(c.message);
      TvnLPBase<double> zlp;
      NameTable zrows;
      CapturedMessages zcaptured;
      EXPECT_EQ(readLp(zlp, c.text, &zrows), c.read);
      EXPECT_TRUE(zcaptured.contains(c.message)) << zcaptured.str();
      // A successful read holds c1 from the head and c2; a refused one holds no rows, not even the
      // complete c1.
      EXPECT_EQ(zlp.rowCount(), c.read ? 2 : 0);
   }
}

// Thousands of rows that repeat one label while every default name is taken
// by a label: each row gets the next free suffix, found in constant time
// (a search from suffix 1 for every row made this quadratic: minutes).
TEST(LpFormatReader, LongRunOfRepeatedLabelsIsRenamedInOrder)
{
   QuietMessages quiet;
   const int n = 20000;
   std::string text = "max\n x\nst\n";
   // The labels C20001 to C40000 are exactly the default names of rows 20001 to 40000, the rows
   // that the second loop adds. None of those can therefore fall back to its default name, which
   // forces the suffix search for each repeat.
   for(int k = 0; k < n; ++k)
      text += " C" + std::to_string(n + 1 + k) + ": x >= 1\n";
   for(int k = 0; k < n; ++k)
      text += " d: x >= 1\n";
   text += "end\n";
   TvnLPBase<double> lp;
   NameTable rows;
   ASSERT_TRUE(readLp(lp, text, &rows));
   ASSERT_EQ(lp.rowCount(), 2 * n);
   // Row indices start at 0, so row n is the first one labelled d and keeps the plain label.
   // Suffixes start at the second, and the last of the 20000 gets d_19999.
   EXPECT_STREQ(rows.name(n), "d");
   EXPECT_STREQ(rows.name(n + 1), "d_1");
   EXPECT_STREQ(rows.name(2 * n - 1), ("d_" + std::to_string(n - 1)).c_str());
}

TEST(LpFormatReader, RationalFractionsAndMalformedNumbers)
{
   TvnLPBase<Rational> lp;
   CapturedMessages captured;
   // The terms x, y, z and w cover a true fraction, a decimal, a decimal inside a fraction and a
   // zero denominator. Malformed numbers cause warnings here, not a failed read.
   ASSERT_TRUE(readLp(lp, "min\n 1/3 x + 0.5 y + 1.5/2 z + 3/0 w\nst\n c: 1/7 x >= 1/3\nend\n"));
   Rational third;
   // Thirds and sevenths have no exact double, so the expected values are parsed from text; going
   // through 1.0 / 3.0 would give a different Rational. 0.5 is exact in binary and can come from a
   // double.
   ASSERT_TRUE(third.parseText("1/3"));
   Rational seventh;
   ASSERT_TRUE(seventh.parseText("1/7"));
   EXPECT_TRUE(lp.objective(0) == third);
   EXPECT_TRUE(lp.objective(1) == Rational(0.5));
   EXPECT_TRUE(lp.rowVector(0).value(0) == seventh);
   EXPECT_TRUE(lp.leftSide(0) == third);
   EXPECT_TRUE(captured.contains("WLPFRD03 Warning: In line 2: malformed rational value in LP file"));
   // 1.5/2 is no fraction and 3/0 has no value: both are refused and the
   // coefficient becomes 1.
   EXPECT_TRUE(lp.objective(2) == Rational(1));
   EXPECT_TRUE(captured.contains("WLPFRD04 Warning: In line 2: malformed rational value in LP file"));
   EXPECT_TRUE(lp.objective(3) == Rational(1));
}

TEST(LpFormatReader, FailedReadEmptiesAFilledLpAndRestoresTheIntegerSet)
{
   QuietMessages quiet;
   TvnLPBase<double> lp;
   NameTable rows;
   NameTable cols;
   OwnedIndexSet ints;
   ASSERT_TRUE(readLp(lp, "min\n x\nst\n c: x >= 1\ngenerals\n x\nend\n", &rows, &cols, &ints));
   ASSERT_EQ(ints.size(), 1);
   // The fault, a bare name under bounds, comes after the generals section, so x and y have
   // already been read as integer columns when the read fails. This checks that late changes are
   // undone too.
   EXPECT_FALSE(readLp(lp, "max\n x + y\nst\n c: x >= 1\ngenerals\n x y\nbounds\n x\nend\n", &rows,
                       &cols, &ints));
   EXPECT_TRUE(lptest::isEmptyLp(lp));
   EXPECT_EQ(rows.num(), 0);
   EXPECT_EQ(cols.num(), 0);
   // Unlike the LP and the names, the integer set is not emptied: it returns to the one index it
   // had before the call.
   EXPECT_EQ(ints.size(), 1);
}

} // namespace
} // namespace tarven
