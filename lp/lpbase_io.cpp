// Loading and saving LP files, and the model statistics, for both number types.

#include <cstring>
#include <fstream>
#include <istream>
#include <limits>
#include <ostream>
#include <string>

#include "foundation/index_set.h"
#include "foundation/messages.h"
#include "foundation/name_table.h"
#include "foundation/rational.h"
#include "lp/gzstream.h"
#include "lp/lp_file_numbers.h"
#include "lp/lp_finite_check.h"
#include "lp/lpbase.h"

namespace tarven
{

namespace
{

/// Leaves the LP as after a failed read: the LP and the name tables empty,
/// the integer set at the size it had before the read.
template <class R>
void discardRead(TvnLPBase<R>& lp, NameTable* rowNames, NameTable* colNames,
                 OwnedIndexSet* integerColumns, int integerCount)
{
   if(rowNames != nullptr)
      rowNames->clear();
   if(colNames != nullptr)
      colNames->clear();
   if(integerColumns != nullptr)
      integerColumns->setSize(integerCount);
   lp.clearProblem();
}

/// Reads on from where a reader stopped to the end of the stream and
/// discards what it finds. The readers stop at their end line, so without
/// this zlib may never check the trailer of a compressed file: a file cut
/// within its trailer, or one whose data fail the checksum with text enough
/// after the end line, would pass for a whole one.
void drainToEnd(std::istream& in)
{
   in.clear();
   in.ignore(std::numeric_limits<std::streamsize>::max());
}

} // namespace

/// Opens the file through the gzip input stream (plain files pass through
/// unchanged, whatever the name) and reads it with parseAnyFormat. False when
/// the file cannot be opened, else the reader's result, except that a read
/// that met corrupt or truncated compressed data, also after the end line,
/// fails (ELPFIO01) and, like a failed read, leaves the LP and the name
/// tables empty and the integer set at its former size: the LP-format reader
/// takes an early end for a text without its end line.
template <class R>
bool TvnLPBase<R>::loadFromFile(const char* fileName, NameTable* rowNames, NameTable* colNames,
                                OwnedIndexSet* integerColumns)
{
   igzstream file(fileName);
   if(!file.good())
      return false;
   const int integerCount = integerColumns == nullptr ? 0 : integerColumns->size();
   const bool result = parseAnyFormat(file, rowNames, colNames, integerColumns);
   if(result)
      drainToEnd(file);
   if(!file.hasReadError())
      return result;
   TVN_MSG_ERROR(messageStream << "ELPFIO01 File \"" << fileName
                 << "\" is truncated or corrupt" << std::endl;);
   if(result)
      discardRead(*this, rowNames, colNames, integerColumns, integerCount);
   return false;
}

/// The first character chooses the reader: "*" or "N" the MPS reader, any
/// other character and an empty stream the LP-format reader. The character is
/// put back, so the reader sees the whole text.
///
/// An LP read with a value at the infinity where only a finite one has a
/// meaning (describeValueBeyondInfinity) is refused: ELPFIO02 with the row or
/// column, and the LP, the name tables and the integer set are left as after
/// a failed read.
template <class R>
bool TvnLPBase<R>::parseAnyFormat(std::istream& in, NameTable* rowNames, NameTable* colNames,
                                  OwnedIndexSet* integerColumns)
{
   const int integerCount = integerColumns == nullptr ? 0 : integerColumns->size();
   const int first = in.peek();
   bool result = false;
   if(first == '*' || first == 'N')
      result = parseMpsFormat(in, rowNames, colNames, integerColumns);
   else
      // peek at the end of the input sets eofbit only; the LP reader then
      // meets the end at its first line.
      result = parseLpFormat(in, rowNames, colNames, integerColumns);
   if(!result)
      return false;
   const std::string fault = describeValueBeyondInfinity(*this, rowNames, colNames);
   if(fault.empty())
      return true;
   TVN_MSG_ERROR(messageStream << "ELPFIO02 " << fault << " Only finite values make sense there."
                               << std::endl;);
   discardRead(*this, rowNames, colNames, integerColumns, integerCount);
   return false;
}

/// Writes MPS when the name is longer than 4 characters and ends in ".mps",
/// else LP format; never compressed. A file that cannot be opened swallows
/// the output without a message.
template <class R>
void TvnLPBase<R>::saveToFile(const char* fileName, const NameTable* rowNames,
                              const NameTable* colNames, const OwnedIndexSet* integerColumns) const
{
   std::ofstream file(fileName, std::ios::out | std::ios::trunc);
   const std::size_t length = std::strlen(fileName);
   if(length > 4 && std::strcmp(fileName + length - 4, ".mps") == 0)
      emitMpsFormat(file, rowNames, colNames, integerColumns);
   else
      emitLpFormat(file, rowNames, colNames, integerColumns);
}

/// 16 lines of counts and ratios: columns (boxed, lower, upper, free), rows
/// (ranged, lhs, rhs, free), nonzeros, nonzeros per column, per row,
/// sparsity nonzeros / columns / rows, and the smallest and largest absolute
/// entries. A side or bound is finite strictly inside (-1e100, 1e100). The
/// ratios print 0 when their divisor is 0.
template <class R>
void TvnLPBase<R>::printModelStatistics(std::ostream& os) const
{
   int boxed = 0;
   int lowerOnly = 0;
   int upperOnly = 0;
   int freeColumns = 0;
   for(int j = 0; j < columnCount(); ++j)
   {
      const bool lower = lowerBound(j) > -infinity;
      const bool upper = upperBound(j) < infinity;
      if(lower && upper)
         ++boxed;
      if(lower)
         ++lowerOnly;
      if(upper)
         ++upperOnly;
      if(!lower && !upper)
         ++freeColumns;
   }
   int ranged = 0;
   int withLhs = 0;
   int withRhs = 0;
   int freeRows = 0;
   for(int i = 0; i < rowCount(); ++i)
   {
      const bool lhs = leftSide(i) > -infinity;
      const bool rhs = rightSide(i) < infinity;
      if(lhs && rhs)
         ++ranged;
      if(lhs)
         ++withLhs;
      if(rhs)
         ++withRhs;
      if(!lhs && !rhs)
         ++freeRows;
   }
   const int nonzeros = nonzeroCount();
   const int columns = columnCount();
   const int rows = rowCount();
   const double perColumn = columns > 0 ? double(nonzeros) / double(columns) : 0.0;
   const double perRow = rows > 0 ? double(nonzeros) / double(rows) : 0.0;
   const double sparsity =
      columns > 0 && rows > 0 ? double(nonzeros) / double(columns) / double(rows) : 0.0;

   os << "  Columns           : " << columns << "\n"
      << "              boxed : " << boxed << "\n"
      << "        lower bound : " << lowerOnly << "\n"
      << "        upper bound : " << upperOnly << "\n"
      << "               free : " << freeColumns << "\n"
      << "  Rows              : " << rows << "\n"
      << "             ranged : " << ranged << "\n"
      << "                lhs : " << withLhs << "\n"
      << "                rhs : " << withRhs << "\n"
      << "               free : " << freeRows << "\n"
      << "  Nonzeros          : " << nonzeros << "\n"
      << "         per column : " << perColumn << "\n"
      << "            per row : " << perRow << "\n"
      << "           sparsity : " << sparsity << "\n"
      << "    min. abs. value : " << lpfile::toDouble(smallestAbsEntry()) << "\n"
      << "    max. abs. value : " << lpfile::toDouble(largestAbsEntry()) << "\n";
}

template bool TvnLPBase<double>::loadFromFile(const char*, NameTable*, NameTable*, OwnedIndexSet*);
template bool TvnLPBase<Rational>::loadFromFile(const char*, NameTable*, NameTable*, OwnedIndexSet*);
template bool TvnLPBase<double>::parseAnyFormat(std::istream&, NameTable*, NameTable*,
                                                OwnedIndexSet*);
template bool TvnLPBase<Rational>::parseAnyFormat(std::istream&, NameTable*, NameTable*,
                                                  OwnedIndexSet*);
template void TvnLPBase<double>::saveToFile(const char*, const NameTable*, const NameTable*,
                                            const OwnedIndexSet*) const;
template void TvnLPBase<Rational>::saveToFile(const char*, const NameTable*, const NameTable*,
                                              const OwnedIndexSet*) const;
template void TvnLPBase<double>::printModelStatistics(std::ostream&) const;
template void TvnLPBase<Rational>::printModelStatistics(std::ostream&) const;

} // namespace tarven
