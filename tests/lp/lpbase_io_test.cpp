// Loading and saving LP files (format chosen by content when reading and by
// name when writing, gzip read transparently) and the model statistics.

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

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

using lptest::QuietMessages;

// TempDir() already ends with a path separator, so the name can be appended directly.
std::string tempPath(const std::string& name)
{
   return ::testing::TempDir() + name;
}

void writePlain(const std::string& path, const std::string& text)
{
   // Binary mode keeps every byte as given. This matters because the same helper also writes
   // damaged gzip data, which newline translation would change further.
   std::ofstream out(path, std::ios::binary);
   out << text;
}

// The gzip trailer with checksum and length is written by gzclose, so the file is complete only
// once this function has returned.
void writeGzip(const std::string& path, const std::string& text)
{
   gzFile file = gzopen(path.c_str(), "wb");
   gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
   gzclose(file);
}

std::string readFile(const std::string& path)
{
   // A file that cannot be opened gives an empty string, so a caller's check for an expected
   // beginning fails instead of reading garbage.
   std::ifstream in(path);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

// One column x with objective 1.5 and one constraint 2x <= 4. The N line names the objective, so a
// loaded LP has one row, not two.
const char* const MPS_TEXT = "NAME          T\nROWS\n N  obj\n L  c\nCOLUMNS\n"
                             "    x         obj          1.5   c            2.0\nRHS\n"
                             "    RHS       c            4.0\nENDATA\n";

// The endings .txt and .dat hint at neither the format nor the compression, so the loader can
// succeed only by looking at the content.
TEST(LpFiles, GzipAndPlainFilesGiveTheSameLpWhateverTheirNames)
{
   const std::string plain = tempPath("plain_model.txt");
   const std::string packed = tempPath("packed_model.dat");
   writePlain(plain, MPS_TEXT);
   writeGzip(packed, MPS_TEXT);
   TvnLPBase<double> a;
   TvnLPBase<double> b;
   ASSERT_TRUE(a.loadFromFile(plain.c_str()));
   ASSERT_TRUE(b.loadFromFile(packed.c_str()));
   EXPECT_TRUE(lptest::sameLp(a, b));
   // Two LPs that both stayed empty would also compare equal; the row count rules that out.
   EXPECT_EQ(a.rowCount(), 1);
   std::remove(plain.c_str());
   std::remove(packed.c_str());
}

// An asterisk or the word NAME at the start leads to the MPS reader. A letter of the LP format, a
// backslash, a blank or an empty stream leads to the LP-format reader.
TEST(LpFiles, FirstCharacterChoosesTheReader)
{
   QuietMessages quiet;
   struct Case
   {
      const char* text;
      bool mps;
   };
   const Case cases[] = {
      {"* a comment\nNAME\nROWS\nCOLUMNS\nRHS\nENDATA\n", true},
      {"NAME\nROWS\nCOLUMNS\nRHS\nENDATA\n", true},
      {"max\n x\nst\n c: x <= 1\nend\n", false},
      {"\\ comment\nmax\n x\nst\n c: x <= 1\nend\n", false},
      {" max\n", false},
      {"", false},
   };
   for(const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      std::istringstream in(c.text);
      TvnLPBase<Rational> lp;
      lptest::CapturedMessages captured(4);
      // The result is not looked at, since some of the inputs are incomplete models. Only the
      // messages tell which reader ran.
      lp.parseAnyFormat(in);
      // The MPS reader reports its sections, the LP-format reader its lines
      // or its errors.
      EXPECT_EQ(captured.contains("IMPSRD"), c.mps) << captured.str();
      // Either a success or an error message of the LP-format reader counts, because the case is
      // about the choice of reader and not about the outcome.
      EXPECT_EQ(captured.contains("Finished reading") || captured.contains("ELPFRD"), !c.mps)
         << captured.str();
   }
}

// A gzip file cut short must fail, also in LP format, where a plain text
// without its end line is read as far as it goes; a complete file reads.
TEST(LpFiles, TruncatedGzipFileFailsInBothFormats)
{
   // Both texts describe the same 2000 rows over one column x. They are built side by side because
   // the MPS format needs all row names before the first column entry.
   std::string lpText = "min\n x\nst\n";
   std::string mpsText = "NAME\nROWS\n N obj\n";
   std::string columns;
   for(int k = 0; k < 2000; ++k)
   {
      const std::string row = "c" + std::to_string(k);
      lpText += " " + row + ": x >= " + std::to_string(k % 97) + "\n";
      mpsText += " G  " + row + "\n";
      // Padding the name to ten characters lines up the numbers: "c5" gets eight blanks, "c1999"
      // five. The coefficient k % 89 + 1 lies between 1 and 89 and so is never zero.
      columns += "    x         " + row + std::string(10 - row.size(), ' ')
                 + std::to_string(k % 89 + 1) + "\n";
   }
   lpText += "generals\n x\nend\n";
   mpsText += "COLUMNS\n" + columns + "RHS\nENDATA\n";
   for(const std::string& text : {lpText, mpsText})
   {
      const std::string path = tempPath("cut_model.gz");
      writeGzip(path, text);
      TvnLPBase<Rational> whole;
      // The complete file has to load first; otherwise the failure below could come from the text
      // itself and not from the cut.
      ASSERT_TRUE(whole.loadFromFile(path.c_str()));
      EXPECT_EQ(whole.rowCount(), 2000);

      std::string bytes = readFile(path);
      // Half of the compressed bytes still unpack to a valid beginning with many rows, so the
      // reader has seen real content before the data ends.
      writePlain(path, bytes.substr(0, bytes.size() / 2));
      TvnLPBase<double> lp;
      NameTable rows;
      NameTable cols;
      OwnedIndexSet ints;
      // The set starts with the index 3, so that the checks below can tell a set left as it was
      // from one that was emptied or filled by the failed load.
      ints.append(3);
      lptest::CapturedMessages captured;
      EXPECT_FALSE(lp.loadFromFile(path.c_str(), &rows, &cols, &ints));
      EXPECT_TRUE(captured.contains("ELPFIO01 File \"" + path + "\" is truncated or corrupt"))
         << captured.str();
      // Rows read before the cut must not remain: the LP and both name tables come back empty,
      // while the integer set keeps its earlier content.
      EXPECT_TRUE(lptest::isEmptyLp(lp));
      EXPECT_EQ(rows.num(), 0);
      EXPECT_EQ(cols.num(), 0);
      ASSERT_EQ(ints.size(), 1);
      EXPECT_EQ(ints.index(0), 3);
      std::remove(path.c_str());
   }
}

// The readers stop at their end line; a compressed file cut within its
// trailer, or one whose checksum fails with a long tail after the end line,
// is still refused in both formats.
TEST(LpFiles, GzipFileCutOrCorruptAfterTheEndLineFails)
{
   const std::string path = tempPath("tail_model.gz");
   const std::string lpText = "min\n obj: x\nst\n c: x >= 1\nend\n";
   for(const std::string& text : {lpText, std::string(MPS_TEXT)})
   {
      // The helper supplies the intact gzip bytes and a list of damaged forms, each a label paired
      // with its bytes.
      const lptest::DamagedGzip forms = lptest::damagedGzip(path, text);
      for(const auto& c : forms.damaged)
      {
         // The first four characters tell the formats apart in a failure report: "min" with its
         // newline, or "NAME".
         SCOPED_TRACE(text.substr(0, 4) + c.first);
         writePlain(path, c.second);
         // The LP and name tables are new for each damaged form, so nothing from an earlier load
         // can influence the checks.
         TvnLPBase<double> lp;
         NameTable rows;
         NameTable cols;
         lptest::CapturedMessages captured;
         EXPECT_FALSE(lp.loadFromFile(path.c_str(), &rows, &cols));
         EXPECT_TRUE(captured.contains("ELPFIO01 File \"" + path + "\" is truncated or corrupt"))
            << captured.str();
         EXPECT_TRUE(lptest::isEmptyLp(lp));
         EXPECT_EQ(rows.num(), 0);
      }
      // The undamaged bytes under the same path must load, which shows that the refusals above
      // came from the damage alone. Both texts have exactly one constraint.
      writePlain(path, forms.whole);
      TvnLPBase<double> lp;
      QuietMessages quiet;
      EXPECT_TRUE(lp.loadFromFile(path.c_str()));
      EXPECT_EQ(lp.rowCount(), 1);
   }
   std::remove(path.c_str());
}

TEST(LpFiles, MissingFileIsNotRead)
{
   TvnLPBase<double> lp;
   EXPECT_FALSE(lp.loadFromFile(tempPath("no_such_file.mps").c_str()));
}

// Only a name with something in front of a lower-case ".mps" ending gives MPS. Upper case, a
// further ".gz" ending and the bare name ".mps" all give the LP format.
TEST(LpFiles, SaveChoosesTheFormatByName)
{
   QuietMessages quiet;
   TvnLPBase<double> lp;
   lptest::addColumn(lp, 0.0, 4.0, 1.0);
   lptest::addRow(lp, 1.0, {{0, 1.0}}, infinity);
   struct Case
   {
      const char* name;
      bool mps;
   };
   const Case cases[] = {{"model.mps", true},  {"model.MPS", false}, {"model.lp", false},
                         {"x.mps.gz", false},  {".mps", false}};
   for(const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      // The name of four characters is given as it is (a folder in front would
      // make it longer).
      const std::string path = std::strlen(c.name) == 4 ? std::string(c.name) : tempPath(c.name);
      lp.saveToFile(path.c_str());
      const std::string text = readFile(path);
      // With a start position of 0, rfind can match only at the very beginning, so this tests for
      // a prefix. It also shows that "x.mps.gz" is written as plain text, not compressed.
      EXPECT_EQ(text.rfind("NAME          MPSDATA", 0) == 0, c.mps);
      EXPECT_EQ(text.rfind("Maximize", 0) == 0, !c.mps);
      TvnLPBase<double> copy;
      // Reading goes by content, so each file loads again whatever its name suggests.
      ASSERT_TRUE(copy.loadFromFile(path.c_str()));
      EXPECT_EQ(copy.columnCount(), 1);
      std::remove(path.c_str());
   }
   // A file that cannot be opened: nothing happens, nothing is reported.
   lp.saveToFile(tempPath("no_such_folder/model.mps").c_str());
}

// The precision is set on the stream here, and the expected texts below depend on it.
template <class R>
std::string statistics(const TvnLPBase<R>& lp)
{
   std::ostringstream out;
   out.precision(2);
   lp.printModelStatistics(out);
   return out.str();
}

// The first column has only a lower bound and the second is free. The row with both sides equal to
// 1 counts as ranged and again under lhs and rhs. Two nonzeros over two columns and one row give 1
// per column, 2 per row and a sparsity of 2 / (2 * 1) = 1.
TEST(LpFiles, ModelStatistics)
{
   TvnLPBase<double> lp;
   lptest::addColumn(lp, 0.0, infinity, 0.0);
   lptest::addColumn(lp, -infinity, infinity, 0.0);
   lptest::addRow(lp, 1.0, {{0, 2.0}, {1, -0.5}}, 1.0);
   const std::string expected = "  Columns           : 2\n"
                                "              boxed : 0\n"
                                "        lower bound : 1\n"
                                "        upper bound : 0\n"
                                "               free : 1\n"
                                "  Rows              : 1\n"
                                "             ranged : 1\n"
                                "                lhs : 1\n"
                                "                rhs : 1\n"
                                "               free : 0\n"
                                "  Nonzeros          : 2\n"
                                "         per column : 1\n"
                                "            per row : 2\n"
                                "           sparsity : 1\n"
                                "    min. abs. value : 0.5\n"
                                "    max. abs. value : 2\n";
   EXPECT_EQ(statistics(lp), expected);
   // The converted LP must print the very same text, so the output may not depend on the number
   // type.
   EXPECT_EQ(statistics(TvnLPBase<Rational>(lp)), expected);

   // Without entries there is no smallest or largest value to find: the minimum prints as 1e+100
   // and the maximum as 0.
   const std::string empty = statistics(TvnLPBase<double>());
   EXPECT_NE(empty.find("  Columns           : 0\n"), std::string::npos);
   EXPECT_NE(empty.find("    min. abs. value : 1e+100\n"), std::string::npos);
   EXPECT_NE(empty.find("    max. abs. value : 0\n"), std::string::npos);
}

} // namespace
} // namespace tarven
