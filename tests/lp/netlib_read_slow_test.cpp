// Every netlib and infeasible LP read gzip-compressed into both number types
// with the sizes of the reference table, and written back: MPS round trips
// give the same LP exactly, LP-format round trips an equivalent one.

#include <gtest/gtest.h>

#include <dirent.h>

#include <map>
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

using lptest::netlibPath;
using lptest::netlibTable;
using lptest::QuietMessages;

// Returns the paths in the order readdir gives them, which is unspecified. A folder that cannot be
// opened gives an empty list and no error, so the caller has to check the count.
std::vector<std::string> infeasibleFiles()
{
   std::vector<std::string> files;
   const std::string folder = std::string(TARVEN_SHARED_DIR) + "/infeasible";
   if(DIR* dir = opendir(folder.c_str()))
   {
      while(dirent* entry = readdir(dir))
      {
         const std::string name = entry->d_name;
         // The length test comes first because size() - 7 would wrap around for a shorter name
         // such as "." or "..", which readdir also lists.
         if(name.size() > 7 && name.compare(name.size() - 7, 7, ".mps.gz") == 0)
            files.push_back(folder + "/" + name);
      }
      closedir(dir);
   }
   return files;
}

template <class R>
void checkNetlibSizes()
{
   QuietMessages quiet;
   const std::vector<lptest::NetlibEntry> table = netlibTable();
   // An empty or shortened table would let the loop pass with little or nothing checked, so its
   // size is fixed first.
   ASSERT_EQ(table.size(), 68u);
   for(const lptest::NetlibEntry& entry : table)
   {
      SCOPED_TRACE(entry.name);
      TvnLPBase<R> lp;
      NameTable rows;
      NameTable cols;
      ASSERT_TRUE(lp.loadFromFile(netlibPath(entry.name).c_str(), &rows, &cols));
      EXPECT_EQ(lp.rowCount(), entry.rows);
      EXPECT_EQ(lp.columnCount(), entry.columns);
      EXPECT_EQ(lp.nonzeroCount(), entry.nonzeros);
      // The tables must hold one name per row and column, which the round trips below rely on when
      // they go from names to numbers.
      EXPECT_EQ(rows.num(), entry.rows);
      EXPECT_EQ(cols.num(), entry.columns);
      EXPECT_EQ(lp.sense(), SENSE_MINIMIZE);
   }
}

TEST(NetlibRead, DoubleSizesMatchTheTable)
{
   checkNetlibSizes<double>();
}

TEST(NetlibRead, RationalSizesMatchTheTable)
{
   checkNetlibSizes<Rational>();
}

TEST(NetlibRead, InfeasibleFilesReadInBothNumberTypes)
{
   QuietMessages quiet;
   const std::vector<std::string> files = infeasibleFiles();
   ASSERT_EQ(files.size(), 20u);
   for(const std::string& file : files)
   {
      SCOPED_TRACE(file);
      TvnLPBase<double> real;
      TvnLPBase<Rational> exact;
      ASSERT_TRUE(real.loadFromFile(file.c_str()));
      ASSERT_TRUE(exact.loadFromFile(file.c_str()));
      EXPECT_GT(real.rowCount(), 0);
      // There is no table of sizes for these files, so the two number types are checked against
      // each other.
      EXPECT_EQ(real.rowCount(), exact.rowCount());
      EXPECT_EQ(real.nonzeroCount(), exact.nonzeroCount());
   }
}

/// The double read and the Rational read of one file agree: every Rational
/// value converts to the double the double reader produced.
TEST(NetlibRead, RationalValuesRoundToTheDoubleValues)
{
   QuietMessages quiet;
   for(const char* name : {"afiro", "boeing1", "forplan", "pilot87"})
   {
      SCOPED_TRACE(name);
      TvnLPBase<double> real;
      TvnLPBase<Rational> exact;
      ASSERT_TRUE(real.loadFromFile(netlibPath(name).c_str()));
      ASSERT_TRUE(exact.loadFromFile(netlibPath(name).c_str()));
      ASSERT_EQ(real.columnCount(), exact.columnCount());
      for(int j = 0; j < real.columnCount(); ++j)
      {
         // isNearestDouble is used instead of equality because a decimal such as 0.1 is exact in
         // Rational but rounded in double.
         ASSERT_TRUE(exact.lowerBound(j).isNearestDouble(real.lowerBound(j)));
         ASSERT_TRUE(exact.upperBound(j).isNearestDouble(real.upperBound(j)));
         ASSERT_TRUE(exact.storedObjective(j).isNearestDouble(real.storedObjective(j)));
         const SparseVector<double>& a = real.columnVector(j);
         const SparseVector<Rational>& b = exact.columnVector(j);
         // Entry counts are compared first: the loop below takes its length from a and reads b at
         // the same positions.
         ASSERT_EQ(a.size(), b.size());
         for(int k = 0; k < a.size(); ++k)
         {
            ASSERT_EQ(a.index(k), b.index(k));
            ASSERT_TRUE(b.value(k).isNearestDouble(a.value(k)));
         }
      }
   }
}

template <class R>
void checkMpsRoundTrips()
{
   QuietMessages quiet;
   for(const lptest::NetlibEntry& entry : netlibTable())
   {
      SCOPED_TRACE(entry.name);
      TvnLPBase<R> original;
      NameTable rows;
      NameTable cols;
      ASSERT_TRUE(original.loadFromFile(netlibPath(entry.name).c_str(), &rows, &cols));
      std::ostringstream text;
      original.emitMpsFormat(text, &rows, &cols);

      // The copy is read with its own name tables, so the comparison also covers the names that
      // went through the text.
      TvnLPBase<R> copy;
      NameTable copyRows;
      NameTable copyCols;
      ASSERT_TRUE(lptest::readMps(copy, text.str(), &copyRows, &copyCols));
      EXPECT_TRUE(lptest::sameLp(original, copy, &rows, &cols, &copyRows, &copyCols));
   }
}

TEST(NetlibRoundTrip, MpsDoubleIsBitIdentical)
{
   checkMpsRoundTrips<double>();
}

TEST(NetlibRoundTrip, MpsRationalIsExact)
{
   checkMpsRoundTrips<Rational>();
}

/// Name lookup of the LP-format copy: a name the format holds is kept, any
/// other becomes the default name (x<j> for columns, C<running number> for
/// rows, the running number counting written constraint lines).
std::map<std::string, int> namesToNumbers(const NameTable& table)
{
   std::map<std::string, int> numbers;
   for(int n = 0; n < table.num(); ++n)
      numbers[table.name(n)] = n;
   return numbers;
}

int lookUp(const std::map<std::string, int>& numbers, const std::string& name,
           const std::string& fallback)
{
   // The own name comes first, the default name second. -1 tells the caller that neither is in the
   // copy, so the result must be checked before it is used as an index.
   auto it = numbers.find(name);
   if(it == numbers.end())
      it = numbers.find(fallback);
   return it == numbers.end() ? -1 : it->second;
}

template <class R>
void checkLpFormatRoundTrips()
{
   QuietMessages quiet;
   for(const lptest::NetlibEntry& entry : netlibTable())
   {
      SCOPED_TRACE(entry.name);
      TvnLPBase<R> original;
      NameTable rows;
      NameTable cols;
      ASSERT_TRUE(original.loadFromFile(netlibPath(entry.name).c_str(), &rows, &cols));
      std::ostringstream text;
      original.emitLpFormat(text, &rows, &cols);

      TvnLPBase<R> copy;
      NameTable copyRows;
      NameTable copyCols;
      ASSERT_TRUE(lptest::readLp(copy, text.str(), &copyRows, &copyCols));
      ASSERT_EQ(copy.columnCount(), original.columnCount());
      ASSERT_EQ(copyRows.num(), copy.rowCount());
      ASSERT_EQ(copyCols.num(), copy.columnCount());

      const std::map<std::string, int> columnNumbers = namesToNumbers(copyCols);
      // Maps column numbers of the original to those of the copy, which may number its columns in
      // a different order. It must be complete before the rows are compared, as their entries are
      // translated through it.
      std::vector<int> columnOf(static_cast<std::size_t>(original.columnCount()));
      for(int j = 0; j < original.columnCount(); ++j)
      {
         const int c = lookUp(columnNumbers, cols.name(j), "x" + std::to_string(j));
         ASSERT_GE(c, 0) << cols.name(j);
         columnOf[static_cast<std::size_t>(j)] = c;
         ASSERT_TRUE(lptest::sameValue(original.objective(j), copy.objective(c)));
         ASSERT_TRUE(lptest::sameValue(original.lowerBound(j), copy.lowerBound(c)));
         ASSERT_TRUE(lptest::sameValue(original.upperBound(j), copy.upperBound(c)));
      }

      const std::map<std::string, int> rowNumbers = namesToNumbers(copyRows);
      // Counts the constraint lines written for the rows before row i, because the default row
      // names follow the lines and not the row numbers.
      int running = 0;
      int expectedRows = 0;
      for(int i = 0; i < original.rowCount(); ++i)
      {
         const R lhs = original.leftSide(i);
         const R rhs = original.rightSide(i);
         // A row is ranged when both sides are finite and differ. An equality or a free row is not
         // ranged and stays a single line.
         const bool ranged = double(lhs) > -infinity && double(rhs) < infinity && !(lhs == rhs);
         std::vector<std::pair<int, R>> expected;
         for(const auto& e : lptest::sortedEntries(original.rowVector(i)))
            expected.emplace_back(columnOf[static_cast<std::size_t>(e.first)], e.second);
         // sortedEntries orders by the original's column numbers, and the translation can upset
         // that: columns 0 and 1 may become 5 and 2. Sorting again makes the list comparable with
         // the entries of the copy.
         std::sort(expected.begin(), expected.end(),
                   [](const std::pair<int, R>& a, const std::pair<int, R>& b) {
                      return a.first < b.first;
                   });
         const std::string name = rows.name(i);
         std::vector<std::pair<std::string, std::pair<R, R>>> halves;
         if(ranged)
         {
            // A ranged row is expected as two rows with the same entries. A row r from 2 to 8
            // becomes r_1 from 2 to infinity and r_2 from minus infinity to 8.
            halves.push_back({name + "_1", {lhs, R(infinity)}});
            halves.push_back({name + "_2", {R(-infinity), rhs}});
         }
         else
            halves.push_back({name, {lhs, rhs}});
         for(std::size_t h = 0; h < halves.size(); ++h)
         {
            // With running at 4, a ranged row without a usable name is looked up as C5_1 and C6_2,
            // and a plain row as C5.
            const std::string fallback = "C" + std::to_string(running + 1 + static_cast<int>(h))
                                         + (ranged ? (h == 0 ? "_1" : "_2") : "");
            const int r = lookUp(rowNumbers, halves[h].first, fallback);
            ASSERT_GE(r, 0) << halves[h].first;
            ASSERT_TRUE(lptest::sameValue(copy.leftSide(r), halves[h].second.first));
            ASSERT_TRUE(lptest::sameValue(copy.rightSide(r), halves[h].second.second));
            ASSERT_TRUE(lptest::sortedEntries(copy.rowVector(r)) == expected) << halves[h].first;
         }
         // Advance only after both halves are looked up, since the fallback above adds h itself.
         running += static_cast<int>(halves.size());
         expectedRows += static_cast<int>(halves.size());
      }
      // The expected rows were found by name; the count shows that the copy has no further ones.
      EXPECT_EQ(copy.rowCount(), expectedRows);
   }
}

TEST(NetlibRoundTrip, LpFormatDoubleIsEquivalent)
{
   checkLpFormatRoundTrips<double>();
}

TEST(NetlibRoundTrip, LpFormatRationalIsEquivalent)
{
   checkLpFormatRoundTrips<Rational>();
}

} // namespace
} // namespace tarven
