// MPS writer for TvnLPBase<double> and TvnLPBase<Rational>.
//
// The text always states a minimization problem (a maximization objective is
// written negated, with a warning) and reads back with the MPS reader into
// the same LP: names are written whole, double values in the shortest form
// that converts back to the same double, Rational values exactly.

#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/index_set.h"
#include "foundation/messages.h"
#include "foundation/name_table.h"
#include "foundation/rational.h"
#include "lp/lp_file_numbers.h"
#include "lp/lp_file_support.h"
#include "lp/lpbase.h"

namespace tarven
{
namespace
{

/// Longest line the MPS line reader takes (characters before the line end).
constexpr std::size_t MPS_READ_LINE_LIMIT = 255;
/// Names longer than this are replaced, so that a record with two names and
/// a value always stays within the reader's line limit.
constexpr std::size_t MPS_NAME_LIMIT = 100;
/// Name of the objective row in every written text.
const char* const MPS_OBJECTIVE_NAME = "MINIMIZE";

/// Whether a row or column name can stand in an MPS record and read back as
/// itself: not empty, not too long, no blank or control character (fields
/// are separated by blanks), no leading "$" (a comment), not a marker word.
bool mpsNameFits(const char* name, bool isRow)
{
   const std::size_t length = std::strlen(name);
   if(length == 0 || length > MPS_NAME_LIMIT || name[0] == '$')
      return false;
   for(std::size_t k = 0; k < length; ++k)
   {
      const unsigned char c = static_cast<unsigned char>(name[k]);
      if(c <= ' ' || c == 127)
         return false;
   }
   if(std::strcmp(name, "'MARKER'") == 0)
      return false;
   // A row of this name would take the objective row's entries on reading.
   if(isRow && std::strcmp(name, MPS_OBJECTIVE_NAME) == 0)
      return false;
   return true;
}

void padTo(std::string& line, const std::string& text, std::size_t width)
{
   line += text;
   if(text.size() < width)
      line.append(width - text.size(), ' ');
}

/// Writes MPS records. A record is laid out in the fixed columns whenever its
/// names and values fit them (type in 2-3, name in 5-12, names in 15-22 and
/// 40-47, values from 25 and 50); a longer item pushes the rest of the line
/// to the right, which the line reader recognises as the free layout.
template <class R>
class MpsRecordWriter
{
public:
   explicit MpsRecordWriter(std::ostream& stream) : out(stream) {}

   /// One record with up to two (name, value) pairs; a record too long for
   /// the reader is split into two records of one pair each.
   void mpsEmitRecord(const char* type, const std::string& name, const std::string* name1,
               const std::string& value1, const std::string* name2 = nullptr,
               const std::string& value2 = std::string())
   {
      std::string line = build(type, name, name1, value1, name2, value2);
      if(name2 != nullptr && line.size() > MPS_READ_LINE_LIMIT)
      {
         emit(build(type, name, name1, value1, nullptr, std::string()));
         emit(build(type, name, name2, value2, nullptr, std::string()));
         return;
      }
      emit(line);
   }

   void pairRecord(const char* type, const std::string& name, const std::string& name1,
                   const R& value1)
   {
      mpsEmitRecord(type, name, &name1, lpfile::formatNumber(value1));
   }

private:
   std::ostream& out;
   bool warnedLong = false;

   static std::string build(const char* type, const std::string& name, const std::string* name1,
                            const std::string& value1, const std::string* name2,
                            const std::string& value2)
   {
      std::string line = " ";
      padTo(line, type == nullptr ? std::string() : std::string(type), 2);
      line += ' ';
      if(name1 == nullptr)
      {
         line += name;
         return line;
      }
      padTo(line, name, 8);
      line += "  ";
      padTo(line, *name1, 8);
      line += "  ";
      if(name2 == nullptr)
      {
         line += value1;
         return line;
      }
      padTo(line, value1, 12);
      line += "   ";
      padTo(line, *name2, 8);
      line += "  ";
      line += value2;
      return line;
   }

   void emit(const std::string& line)
   {
      out << line << '\n';
      if(line.size() > MPS_READ_LINE_LIMIT && !warnedLong)
      {
         warnedLong = true;
         TVN_MSG_WARNING(messageStream << "XMPSWR05 Warning: record longer than "
                         << MPS_READ_LINE_LIMIT
                         << " characters written to MPS file; it cannot be read back" << std::endl;);
      }
      if(!std::is_same<R, double>::value && line.size() + 1 > 65536)
         TVN_MSG_WARNING(messageStream
                         << "XMPSWR04 Warning: MAX_LINE_WRITE_LEN exceeded when writing MPS file\n";);
   }
};

bool isMinusInfinity(double value)
{
   return value <= -infinity;
}

bool isPlusInfinity(double value)
{
   return value >= infinity;
}

/// RHS value v and RANGES value r of a ranged row lhs < rhs such that the
/// reader's rule (E row: sides [v, v + r] for r >= 0, [v + r, v] for r < 0)
/// gives back exactly lhs and rhs. Double: rhs - lhs is rounded, so nearby
/// values of r and both forms are tried; Rational: always exact.
void mpsRangeFor(double lhs, double rhs, double& v, double& r)
{
   const double difference = rhs - lhs;
   double candidate = difference;
   for(int step = 0; step < 8; ++step)
   {
      if(candidate >= 0.0 && lhs + candidate == rhs)
      {
         v = lhs;
         r = candidate;
         return;
      }
      candidate = std::nextafter(candidate, step % 2 == 0 ? infinity : -infinity);
   }
   candidate = -difference;
   for(int step = 0; step < 8; ++step)
   {
      if(candidate < 0.0 && rhs + candidate == lhs)
      {
         v = rhs;
         r = candidate;
         return;
      }
      candidate = std::nextafter(candidate, step % 2 == 0 ? -infinity : infinity);
   }
   v = lhs;
   r = difference;
}

void mpsRangeFor(const Rational& lhs, const Rational& rhs, Rational& v, Rational& r)
{
   v = lhs;
   r = rhs - lhs;
}

} // namespace

/// Writes this LP as an MPS text: NAME, ROWS (rows in order, then the
/// objective row N MINIMIZE), COLUMNS (continuous columns, then the integer
/// columns between markers), RHS, RANGES when a row has two different finite
/// sides, BOUNDS, ENDATA. Infinity tests use +-1e100 (Rational: on the value
/// converted to double). A row with no finite side is written as an L row
/// with right side 1e100, which reads back as the same free row.
template <class R>
void TvnLPBase<R>::emitMpsFormat(std::ostream& out, const NameTable* rowNames,
                                 const NameTable* colNames, const OwnedIndexSet* integerColumns) const
{
   const int rows = rowCount();
   const int columns = columnCount();

   std::vector<std::string> rowName(static_cast<std::size_t>(rows));
   std::vector<std::string> colName(static_cast<std::size_t>(columns));
   for(int i = 0; i < rows; ++i)
   {
      bool replaced;
      rowName[static_cast<std::size_t>(i)] = lpfile::writerName(
         rowNames, rowId(i), "C", i, [](const char* name) { return mpsNameFits(name, true); },
         replaced);
      if(replaced)
         TVN_MSG_WARNING(messageStream << "XMPSWR06 Warning: row name \"" << rowNames->name(rowId(i))
                         << "\" cannot be written in MPS format, written as \""
                         << rowName[static_cast<std::size_t>(i)] << "\"" << std::endl;);
   }
   for(int j = 0; j < columns; ++j)
   {
      bool replaced;
      colName[static_cast<std::size_t>(j)] = lpfile::writerName(
         colNames, columnId(j), "x", j, [](const char* name) { return mpsNameFits(name, false); },
         replaced);
      if(replaced)
         TVN_MSG_WARNING(messageStream << "XMPSWR06 Warning: column name \""
                         << colNames->name(columnId(j))
                         << "\" cannot be written in MPS format, written as \""
                         << colName[static_cast<std::size_t>(j)] << "\"" << std::endl;);
   }

   std::vector<char> isInteger(static_cast<std::size_t>(columns), 0);
   const bool haveIntegers = integerColumns != nullptr && integerColumns->size() > 0;
   if(haveIntegers)
      for(int k = 0; k < integerColumns->size(); ++k)
      {
         const int j = integerColumns->index(k);
         if(j >= 0 && j < columns)
            isInteger[static_cast<std::size_t>(j)] = 1;
      }

   MpsRecordWriter<R> writer(out);
   const std::string objectiveName(MPS_OBJECTIVE_NAME);

   out << "NAME          MPSDATA\n";
   out << "ROWS\n";
   bool rangedRowExists = false;
   for(int i = 0; i < rows; ++i)
   {
      const R lhs = leftSide(i);
      const R rhs = rightSide(i);
      const bool lhsFinite = !isMinusInfinity(lpfile::toDouble(lhs));
      const bool rhsFinite = !isPlusInfinity(lpfile::toDouble(rhs));
      const char* type = "L";
      if(lhs == rhs)
         type = "E";
      else if(lhsFinite && rhsFinite)
      {
         type = "E";
         rangedRowExists = true;
      }
      else if(lhsFinite)
         type = "G";
      writer.mpsEmitRecord(type, rowName[static_cast<std::size_t>(i)], nullptr, std::string());
   }
   writer.mpsEmitRecord("N", objectiveName, nullptr, std::string());

   out << "COLUMNS\n";
   const int passes = haveIntegers ? 2 : 1;
   for(int pass = 0; pass < passes; ++pass)
   {
      if(pass == 1)
         out << "    MARK0001  'MARKER'                 'INTORG'\n";
      for(int j = 0; j < columns; ++j)
      {
         if(haveIntegers && (isInteger[static_cast<std::size_t>(j)] != 0) != (pass == 1))
            continue;
         const std::string& name = colName[static_cast<std::size_t>(j)];
         const SparseVector<R>& column = columnVector(j);
         int k = 0;
         for(; k + 1 < column.size(); k += 2)
            writer.mpsEmitRecord(nullptr, name,
                                 &rowName[static_cast<std::size_t>(column.index(k))],
                                 lpfile::formatNumber(column.value(k)),
                                 &rowName[static_cast<std::size_t>(column.index(k + 1))],
                                 lpfile::formatNumber(column.value(k + 1)));
         if(k < column.size())
            writer.pairRecord(nullptr, name, rowName[static_cast<std::size_t>(column.index(k))],
                              column.value(k));
         const R c = storedObjective(j);
         // A column without entries is written with its objective entry even
         // when that is 0: the reader creates columns only from records.
         if(!lpfile::isZero(c) || column.size() == 0)
            writer.pairRecord(nullptr, name, objectiveName, R(-c));
      }
      if(pass == 1)
         out << "    MARK0001  'MARKER'                 'INTEND'\n";
   }

   out << "RHS\n";
   {
      const std::string setName("RHS");
      int pendingRow = -1;
      R pendingValue;
      for(int i = 0; i < rows; ++i)
      {
         const R lhs = leftSide(i);
         const R rhs = rightSide(i);
         const bool lhsFinite = !isMinusInfinity(lpfile::toDouble(lhs));
         const bool rhsFinite = !isPlusInfinity(lpfile::toDouble(rhs));
         R v;
         if(lhsFinite && rhsFinite && !(lhs == rhs))
         {
            R range;
            mpsRangeFor(lhs, rhs, v, range);
         }
         else if(lhsFinite)
            v = lhs;
         else if(rhsFinite)
            v = rhs;
         else
            v = R(infinity);
         if(lpfile::isZero(v))
            continue;
         if(pendingRow < 0)
         {
            pendingRow = i;
            pendingValue = v;
            continue;
         }
         writer.mpsEmitRecord(nullptr, setName, &rowName[static_cast<std::size_t>(pendingRow)],
                              lpfile::formatNumber(pendingValue),
                              &rowName[static_cast<std::size_t>(i)], lpfile::formatNumber(v));
         pendingRow = -1;
      }
      if(pendingRow >= 0)
         writer.pairRecord(nullptr, setName, rowName[static_cast<std::size_t>(pendingRow)],
                           pendingValue);
   }

   if(rangedRowExists)
   {
      out << "RANGES\n";
      const std::string setName("RANGE");
      for(int i = 0; i < rows; ++i)
      {
         const R lhs = leftSide(i);
         const R rhs = rightSide(i);
         if(isMinusInfinity(lpfile::toDouble(lhs)) || isPlusInfinity(lpfile::toDouble(rhs)))
            continue;
         R v;
         R range = R(0);
         if(!(lhs == rhs))
            mpsRangeFor(lhs, rhs, v, range);
         writer.pairRecord(nullptr, setName, rowName[static_cast<std::size_t>(i)], range);
      }
   }

   out << "BOUNDS\n";
   {
      const std::string setName("BOUND");
      for(int j = 0; j < columns; ++j)
      {
         const std::string& name = colName[static_cast<std::size_t>(j)];
         const R lower = lowerBound(j);
         const R upper = upperBound(j);
         const bool lowerFinite = !isMinusInfinity(lpfile::toDouble(lower));
         const bool upperFinite = !isPlusInfinity(lpfile::toDouble(upper));
         if(lower == upper)
         {
            writer.pairRecord("FX", setName, name, lower);
            continue;
         }
         if(!lowerFinite && !upperFinite)
         {
            writer.pairRecord("FR", setName, name, R(0));
            continue;
         }
         if(!lpfile::isZero(lower))
         {
            if(lowerFinite)
               writer.pairRecord("LO", setName, name, lower);
            else
               writer.pairRecord("MI", setName, name, R(0));
         }
         // The reader gives integer columns the upper bound 1 by default.
         if((haveIntegers && isInteger[static_cast<std::size_t>(j)] != 0) || upperFinite)
            writer.pairRecord("UP", setName, name, upper);
      }
   }
   out << "ENDATA" << std::endl;

   if(sense() == SENSE_MAXIMIZE)
      TVN_MSG_WARNING(messageStream << "XMPSWR03 Warning: objective function inverted when writing "
                                       "maximization problem in MPS file format\n";);
}

template void TvnLPBase<double>::emitMpsFormat(std::ostream&, const NameTable*, const NameTable*,
                                               const OwnedIndexSet*) const;
template void TvnLPBase<Rational>::emitMpsFormat(std::ostream&, const NameTable*, const NameTable*,
                                                 const OwnedIndexSet*) const;

} // namespace tarven
