// LP-format writer for TvnLPBase<double> and TvnLPBase<Rational>.
//
// Reading the text back gives the same LP except that a ranged row becomes
// two rows (suffixes _1 and _2) and names the format cannot hold become
// default names. The work is linear in the size of the LP: each row's entries
// are sorted by column once, never looked up column by column.

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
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

/// Longest output line the Rational writer aims at.
constexpr long long MAX_LINE_WRITE_LEN = 65536;

bool lpIsNameStart(char c)
{
   if((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
      return true;
   return c != '\0' && std::strchr("!\"#$%&()/,;?@_'`{}|~", c) != nullptr;
}

/// A column name reads back as itself when it starts with a name-start
/// character and holds none of the characters that end a name (+ - . < > =
/// blank), no colon (a label), no backslash (a comment) and no control
/// character.
bool lpColumnNameFits(const char* name)
{
   if(!lpIsNameStart(name[0]))
      return false;
   for(const char* p = name; *p != '\0'; ++p)
   {
      const unsigned char c = static_cast<unsigned char>(*p);
      if(c <= ' ' || c == 127 || std::strchr("+-.<>=:\\", *p) != nullptr)
         return false;
   }
   return true;
}

/// A row name is written as a label: any text without blanks, colons,
/// backslashes and control characters.
bool lpRowNameFits(const char* name)
{
   if(name[0] == '\0')
      return false;
   for(const char* p = name; *p != '\0'; ++p)
   {
      const unsigned char c = static_cast<unsigned char>(*p);
      if(c <= ' ' || c == 127 || *p == ':' || *p == '\\')
         return false;
   }
   return true;
}

long long streamPosition(std::ostream& out)
{
   return static_cast<long long>(out.tellp());
}

/// Writes terms, sides and bounds of one LP; R is the number type.
template <class R>
class LpTextWriter
{
public:
   LpTextWriter(std::ostream& stream, const std::vector<std::string>& columnNames)
      : out(stream), colName(columnNames)
   {
   }

   /// Terms of (column, value) pairs in ascending column order: the first
   /// with its own sign, the others as " + " value or " - " |value|, each
   /// value followed by a blank and the column name; a line break "\n\t"
   /// before every 6th, 11th, ... term (the Rational writer also breaks
   /// before a term that would make the line too long).
   void lpEmitTerms(const std::vector<std::pair<int, R>>& entries)
   {
      constexpr bool exact = !std::is_same<R, double>::value;
      long long reference = exact ? streamPosition(out) : 0;
      int sinceBreak = 0;
      for(std::size_t k = 0; k < entries.size(); ++k)
      {
         const R& value = entries[k].second;
         const std::string& name = colName[static_cast<std::size_t>(entries[k].first)];
         std::string text;
         if(k == 0)
            text = lpfile::formatNumber(value);
         else if(value < R(0))
            text = lpfile::formatNumber(R(-value));
         else
            text = lpfile::formatNumber(value);
         if(k > 0)
         {
            bool lineBreak = sinceBreak == 5;
            if(exact && reference >= 0
               && static_cast<long long>(text.size()) + (streamPosition(out) - reference) + 100
                     > MAX_LINE_WRITE_LEN)
               lineBreak = true;
            if(lineBreak)
            {
               out << "\n\t";
               if(exact && reference >= 0)
               {
                  if(streamPosition(out) - reference > MAX_LINE_WRITE_LEN)
                     TVN_MSG_WARNING(messageStream << "XLPSWR01 Warning: MAX_LINE_WRITE_LEN possibly "
                                                      "exceeded when writing LP file\n";);
                  reference = streamPosition(out);
               }
               sinceBreak = 0;
            }
            out << (value < R(0) ? " - " : " + ");
         }
         out << text << ' ' << name;
         ++sinceBreak;
      }
   }

   /// One constraint line: the terms, the side of (l, r) and a line end.
   void lpEmitRow(const std::vector<std::pair<int, R>>& entries, const R& lhs, const R& rhs)
   {
      constexpr bool exact = !std::is_same<R, double>::value;
      const long long reference = exact ? streamPosition(out) : 0;
      lpEmitTerms(entries);
      const char* comparison;
      std::string value;
      if(lhs == rhs)
      {
         comparison = " = ";
         value = lpfile::formatNumber(rhs);
      }
      else if(lpfile::toDouble(lhs) > -infinity)
      {
         comparison = " >= ";
         value = lpfile::formatNumber(lhs);
      }
      else
      {
         comparison = " <= ";
         value = lpfile::formatNumber(rhs);
      }
      long long sideReference = reference;
      if(exact && reference >= 0
         && static_cast<long long>(value.size()) + (streamPosition(out) - reference) + 100
               > MAX_LINE_WRITE_LEN)
      {
         out << "\n\t";
         if(streamPosition(out) - reference > MAX_LINE_WRITE_LEN)
            TVN_MSG_WARNING(messageStream << "XLPSWR02 Warning: MAX_LINE_WRITE_LEN possibly exceeded "
                                             "when writing LP file\n";);
         sideReference = streamPosition(out);
      }
      out << comparison << value << "\n";
      if(exact && sideReference >= 0 && streamPosition(out) - sideReference > MAX_LINE_WRITE_LEN)
         TVN_MSG_WARNING(messageStream << "XLPSWR03 Warning: MAX_LINE_WRITE_LEN possibly exceeded "
                                          "when writing LP file\n";);
   }

private:
   std::ostream& out;
   const std::vector<std::string>& colName;
};

/// Sense line and objective line "obj"; a column without entries is listed
/// with its coefficient even when that is 0, so that reading creates it.
template <class R>
void lpEmitObjective(std::ostream& out, const TvnLPBase<R>& lp, LpTextWriter<R>& writer)
{
   const int columns = lp.columnCount();
   std::vector<std::pair<int, R>> entries;
   out << (lp.sense() == SENSE_MINIMIZE ? "Minimize\n" : "Maximize\n");
   out << "  obj: ";
   for(int j = 0; j < columns; ++j)
   {
      const R c = lp.objective(j);
      if(!lpfile::isZero(c) || lp.columnVector(j).size() == 0)
         entries.emplace_back(j, c);
   }
   writer.lpEmitTerms(entries);
   out << "\n";
}

/// "Subject To" and one line per row (two per ranged row).
template <class R>
void lpEmitConstraints(std::ostream& out, const TvnLPBase<R>& lp, const NameTable* rowNames,
                       LpTextWriter<R>& writer)
{
   const int rows = lp.rowCount();
   std::vector<std::pair<int, R>> entries;
   out << "Subject To\n";
   int running = 0;
   for(int i = 0; i < rows; ++i)
   {
      const SparseVector<R>& vector = lp.rowVector(i);
      entries.clear();
      for(int k = 0; k < vector.size(); ++k)
         if(!lpfile::isZero(vector.value(k)))
            entries.emplace_back(vector.index(k), vector.value(k));
      std::sort(entries.begin(), entries.end(),
                [](const std::pair<int, R>& a, const std::pair<int, R>& b) { return a.first < b.first; });

      const R lhs = lp.leftSide(i);
      const R rhs = lp.rightSide(i);
      const bool ranged = lpfile::toDouble(lhs) > -infinity && lpfile::toDouble(rhs) < infinity
                          && !(lhs == rhs);
      bool replaced;
      const std::string name =
         lpfile::writerName(rowNames, lp.rowId(i), "C", running + 1, lpRowNameFits, replaced);
      if(replaced)
         TVN_MSG_WARNING(messageStream << "XLPSWR05 Warning: row name \"" << rowNames->name(lp.rowId(i))
                         << "\" cannot be written in LP format, written as \"" << name << "\""
                         << std::endl;);
      if(ranged)
      {
         // An unnamed ranged row takes two running numbers: C<c+1>_1, C<c+2>_2.
         bool unused;
         const std::string second =
            lpfile::writerName(rowNames, lp.rowId(i), "C", running + 2, lpRowNameFits, unused);
         out << " " << name << "_1 : ";
         writer.lpEmitRow(entries, lhs, R(infinity));
         out << " " << second << "_2 : ";
         writer.lpEmitRow(entries, R(-infinity), rhs);
         running += 2;
      }
      else
      {
         out << " " << name << " : ";
         writer.lpEmitRow(entries, lhs, rhs);
         running += 1;
      }
   }
}

/// "Bounds" and a line for every column off the default bounds [0, infinity).
template <class R>
void lpEmitBounds(std::ostream& out, const TvnLPBase<R>& lp, const std::vector<std::string>& colName)
{
   const int columns = lp.columnCount();
   constexpr bool exact = !std::is_same<R, double>::value;
   out << "Bounds\n";
   long long reference = exact ? streamPosition(out) : 0;
   for(int j = 0; j < columns; ++j)
   {
      const std::string& name = colName[static_cast<std::size_t>(j)];
      const R lower = lp.lowerBound(j);
      const R upper = lp.upperBound(j);
      const bool lowerFinite = lpfile::toDouble(lower) > -infinity;
      const bool upperFinite = lpfile::toDouble(upper) < infinity;
      if(lower == upper)
         out << "  " << name << " = " << lpfile::formatNumber(upper) << "\n";
      else if(lowerFinite && upperFinite && !lpfile::isZero(lower))
         out << "  " << lpfile::formatNumber(lower) << " <= " << name << " <= "
             << lpfile::formatNumber(upper) << "\n";
      else if(lowerFinite && upperFinite)
         out << "  " << name << " <= " << lpfile::formatNumber(upper) << "\n";
      else if(lowerFinite && !lpfile::isZero(lower))
         out << "  " << lpfile::formatNumber(lower) << " <= " << name << "\n";
      else if(lowerFinite)
      {
      }
      else if(upperFinite)
         out << "   -Inf <= " << name << " <= " << lpfile::formatNumber(upper) << "\n";
      else
         out << "  " << name << " free\n";
      if(exact && reference >= 0)
      {
         if(streamPosition(out) - reference > MAX_LINE_WRITE_LEN)
            TVN_MSG_WARNING(messageStream << "XLPSWR04 Warning: MAX_LINE_WRITE_LEN exceeded when "
                                             "writing LP file\n";);
         reference = streamPosition(out);
      }
   }
}

/// "Generals" and the integer columns, each once, in ascending order; nothing
/// without integer columns.
template <class R>
void lpEmitGenerals(std::ostream& out, const TvnLPBase<R>& lp, const std::vector<std::string>& colName,
                    const OwnedIndexSet* integerColumns)
{
   const int columns = lp.columnCount();
   if(integerColumns != nullptr && integerColumns->size() > 0)
   {
      std::vector<char> isInteger(static_cast<std::size_t>(columns), 0);
      for(int k = 0; k < integerColumns->size(); ++k)
      {
         const int j = integerColumns->index(k);
         if(j >= 0 && j < columns)
            isInteger[static_cast<std::size_t>(j)] = 1;
      }
      out << "Generals\n";
      for(int j = 0; j < columns; ++j)
         if(isInteger[static_cast<std::size_t>(j)] != 0)
            out << "  " << colName[static_cast<std::size_t>(j)] << "\n";
   }
}

} // namespace

/// Writes this LP in LP format: sense line, objective "obj" in the user's
/// sense, "Subject To" with one line per row (two per ranged row: an
/// at-least row name_1 and an at-most row name_2), "Bounds" with a line for
/// every column off the default bounds [0, infinity), "Generals" for the
/// integer columns, "End". Numbers: double in the shortest form that reads
/// back as the same double, Rational exactly. A column without entries and
/// with objective 0 is listed in the objective with coefficient 0, so that it
/// is created again on reading.
template <class R>
void TvnLPBase<R>::emitLpFormat(std::ostream& out, const NameTable* rowNames,
                                const NameTable* colNames, const OwnedIndexSet* integerColumns) const
{
   const int columns = columnCount();

   std::vector<std::string> colName(static_cast<std::size_t>(columns));
   for(int j = 0; j < columns; ++j)
   {
      bool replaced;
      colName[static_cast<std::size_t>(j)] =
         lpfile::writerName(colNames, columnId(j), "x", j, lpColumnNameFits, replaced);
      if(replaced)
         TVN_MSG_WARNING(messageStream << "XLPSWR05 Warning: column name \""
                         << colNames->name(columnId(j))
                         << "\" cannot be written in LP format, written as \""
                         << colName[static_cast<std::size_t>(j)] << "\"" << std::endl;);
   }
   LpTextWriter<R> writer(out, colName);

   lpEmitObjective(out, *this, writer);
   lpEmitConstraints(out, *this, rowNames, writer);
   lpEmitBounds(out, *this, colName);
   lpEmitGenerals(out, *this, colName, integerColumns);
   out << "End" << std::endl;
}

template void TvnLPBase<double>::emitLpFormat(std::ostream&, const NameTable*, const NameTable*,
                                              const OwnedIndexSet*) const;
template void TvnLPBase<Rational>::emitLpFormat(std::ostream&, const NameTable*, const NameTable*,
                                                const OwnedIndexSet*) const;

} // namespace tarven
