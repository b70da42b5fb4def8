#ifndef TARVEN_TESTS_LP_LP_FILE_TEST_SUPPORT_H
#define TARVEN_TESTS_LP_LP_FILE_TEST_SUPPORT_H

// Helpers of the LP file tests: reading texts, comparing LPs exactly, and the
// table of netlib sizes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <zlib.h>

#include "foundation/index_set.h"
#include "foundation/messages.h"
#include "foundation/name_table.h"
#include "foundation/rational.h"
#include "lp/lpbase.h"

namespace tarven
{
namespace lptest
{

/// Silences warnings and errors for the scope of a test.
class QuietMessages
{
public:
   explicit QuietMessages(int level = -1) : saved(verbosity)
   {
      verbosity = level;
   }
   ~QuietMessages()
   {
      verbosity = saved;
   }

private:
   int saved;
};

/// Captures the message stream's output of levels 0 and 1 for one scope.
class CapturedMessages
{
public:
   explicit CapturedMessages(int level = 1) : saved(verbosity)
   {
      verbosity = level;
      for(int l = 0; l < 6; ++l)
      {
         savedStreams[l] = messageStream.streams[l];
         messageStream.streams[l] = &text;
      }
   }
   ~CapturedMessages()
   {
      verbosity = saved;
      for(int l = 0; l < 6; ++l)
         messageStream.streams[l] = savedStreams[l];
   }
   std::string str() const
   {
      return text.str();
   }
   bool contains(const std::string& part) const
   {
      return text.str().find(part) != std::string::npos;
   }

private:
   int saved;
   std::ostream* savedStreams[6];
   std::ostringstream text;
};

template <class R>
bool readMps(TvnLPBase<R>& lp, const std::string& text, NameTable* rows = nullptr,
             NameTable* cols = nullptr, OwnedIndexSet* ints = nullptr)
{
   std::istringstream in(text);
   return lp.parseMpsFormat(in, rows, cols, ints);
}

template <class R>
bool readLp(TvnLPBase<R>& lp, const std::string& text, NameTable* rows = nullptr,
            NameTable* cols = nullptr, OwnedIndexSet* ints = nullptr)
{
   std::istringstream in(text);
   return lp.parseLpFormat(in, rows, cols, ints);
}

inline bool sameBits(double a, double b)
{
   return std::memcmp(&a, &b, sizeof(double)) == 0;
}

inline bool sameValue(double a, double b)
{
   return sameBits(a, b);
}

inline bool sameValue(const Rational& a, const Rational& b)
{
   return a == b;
}

template <class R>
std::vector<std::pair<int, R>> sortedEntries(const SparseVector<R>& v)
{
   std::vector<std::pair<int, R>> entries;
   for(int k = 0; k < v.size(); ++k)
      entries.emplace_back(v.index(k), v.value(k));
   std::sort(entries.begin(), entries.end(),
             [](const std::pair<int, R>& a, const std::pair<int, R>& b) { return a.first < b.first; });
   return entries;
}

/// Every number of both LPs the same (double: bit for bit), rows and columns
/// in the same order, and the same names in both table pairs.
template <class R>
::testing::AssertionResult sameLp(const TvnLPBase<R>& a, const TvnLPBase<R>& b,
                                  const NameTable* aRows = nullptr, const NameTable* aCols = nullptr,
                                  const NameTable* bRows = nullptr, const NameTable* bCols = nullptr)
{
   if(a.rowCount() != b.rowCount() || a.columnCount() != b.columnCount())
      return ::testing::AssertionFailure() << "sizes " << a.rowCount() << "x" << a.columnCount()
                                           << " and " << b.rowCount() << "x" << b.columnCount();
   if(a.nonzeroCount() != b.nonzeroCount())
      return ::testing::AssertionFailure() << "nonzeros " << a.nonzeroCount() << " and "
                                           << b.nonzeroCount();
   if(a.sense() != b.sense())
      return ::testing::AssertionFailure() << "sense";
   for(int i = 0; i < a.rowCount(); ++i)
   {
      if(!sameValue(a.leftSide(i), b.leftSide(i)) || !sameValue(a.rightSide(i), b.rightSide(i)))
         return ::testing::AssertionFailure() << "sides of row " << i;
      if(sortedEntries(a.rowVector(i)) != sortedEntries(b.rowVector(i)))
         return ::testing::AssertionFailure() << "entries of row " << i;
      if(aRows != nullptr && std::strcmp(aRows->name(i), bRows->name(i)) != 0)
         return ::testing::AssertionFailure() << "name of row " << i << ": " << aRows->name(i)
                                              << " and " << bRows->name(i);
   }
   for(int j = 0; j < a.columnCount(); ++j)
   {
      if(!sameValue(a.lowerBound(j), b.lowerBound(j)) || !sameValue(a.upperBound(j), b.upperBound(j)))
         return ::testing::AssertionFailure() << "bounds of column " << j;
      if(!sameValue(a.storedObjective(j), b.storedObjective(j)))
         return ::testing::AssertionFailure() << "objective of column " << j;
      const auto ea = sortedEntries(a.columnVector(j));
      const auto eb = sortedEntries(b.columnVector(j));
      if(ea.size() != eb.size())
         return ::testing::AssertionFailure() << "entry count of column " << j;
      for(std::size_t k = 0; k < ea.size(); ++k)
         if(ea[k].first != eb[k].first || !sameValue(ea[k].second, eb[k].second))
            return ::testing::AssertionFailure() << "entry " << k << " of column " << j;
      if(aCols != nullptr && std::strcmp(aCols->name(j), bCols->name(j)) != 0)
         return ::testing::AssertionFailure() << "name of column " << j << ": " << aCols->name(j)
                                              << " and " << bCols->name(j);
   }
   return ::testing::AssertionSuccess();
}

/// The LP holds nothing: no rows, no columns, sense +1, offset 0.
template <class R>
::testing::AssertionResult isEmptyLp(const TvnLPBase<R>& lp)
{
   if(lp.rowCount() != 0 || lp.columnCount() != 0 || lp.nonzeroCount() != 0)
      return ::testing::AssertionFailure() << "LP holds " << lp.rowCount() << " rows and "
                                           << lp.columnCount() << " columns";
   if(lp.sense() != SENSE_MAXIMIZE || !(lp.objectiveOffset() == R(0)))
      return ::testing::AssertionFailure() << "sense or offset not reset";
   return ::testing::AssertionSuccess();
}

struct NetlibEntry
{
   std::string name;
   int rows;
   int columns;
   int nonzeros;
};

/// The size table of the shared netlib folder (header line skipped).
inline std::vector<NetlibEntry> netlibTable()
{
   std::vector<NetlibEntry> table;
   std::ifstream in(TARVEN_SHARED_DIR "/netlib/optimal-values.tsv");
   std::string line;
   std::getline(in, line);
   while(std::getline(in, line))
   {
      std::istringstream fields(line);
      NetlibEntry entry;
      if(fields >> entry.name >> entry.rows >> entry.columns >> entry.nonzeros)
         table.push_back(entry);
   }
   return table;
}

inline std::string netlibPath(const std::string& name)
{
   return std::string(TARVEN_SHARED_DIR) + "/netlib/" + name + ".mps.gz";
}

/// The gzip form of text, made through the file at path (which holds it
/// afterwards); empty when the file cannot be written.
inline std::string gzipBytes(const std::string& path, const std::string& text)
{
   gzFile file = gzopen(path.c_str(), "wb");
   if(file == nullptr)
      return std::string();
   gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
   gzclose(file);
   std::ifstream in(path, std::ios::binary);
   std::ostringstream bytes;
   bytes << in.rdbuf();
   return bytes.str();
}

/// A compressed text whole, and damaged in two ways that a reader stopping
/// at its end line would not notice: cut within the trailer (checksum, then
/// length), and with a failing checksum after a long tail of blank lines.
struct DamagedGzip
{
   std::string whole;
   std::vector<std::pair<std::string, std::string>> damaged; ///< (what, bytes)
};

inline DamagedGzip damagedGzip(const std::string& path, const std::string& text)
{
   DamagedGzip forms;
   forms.whole = gzipBytes(path, text);
   std::string badChecksum = gzipBytes(path, text + std::string(100000, '\n'));
   if(badChecksum.size() >= 8)
      badChecksum[badChecksum.size() - 8] ^= 1;
   forms.damaged = {{"cut within the trailer", forms.whole.substr(0, forms.whole.size() - 4)},
                    {"checksum fails", badChecksum}};
   return forms;
}

} // namespace lptest
} // namespace tarven

#endif
