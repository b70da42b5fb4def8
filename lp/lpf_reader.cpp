// Reader of the LP file format for TvnLPBase<double> and TvnLPBase<Rational>.
//
// The text is read one line at a time into fixed buffers of 8192 characters
// (getline with a limit, so an over-long line is detected, never overrun).
// Columns and rows are collected locally and handed to the LP in two bulk
// appends at the end; a failed read leaves the LP empty.

#include <cctype>
#include <cstring>
#include <istream>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "foundation/exceptions.h"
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

enum LpSection
{
   LP_START = 0,
   LP_OBJECTIVE = 1,
   LP_CONSTRAINTS = 2,
   LP_BOUNDS = 3,
   LP_INTEGERS = 4,
   LP_BINARIES = 5
};

/// Line buffer: 8191 characters and the terminating zero.
constexpr int LP_BUFFER_SIZE = 8192;

bool lpIsBlank(char c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool lpIsDigit(char c)
{
   return c >= '0' && c <= '9';
}

bool lpIsNumberChar(const char* p)
{
   return *p == '+' || *p == '-' || *p == '.' || lpIsDigit(*p);
}

/// A letter or one of the 20 special characters that may start a name.
bool lpIsNameChar(const char* p)
{
   const char c = *p;
   if(c == '\0')
      return false;
   if((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
      return true;
   return std::strchr("!\"#$%&()/,;?@_'`{}|~", c) != nullptr;
}

bool lpIsComparisonChar(const char* p)
{
   return *p == '<' || *p == '=' || *p == '>';
}

char lpLower(char c)
{
   return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool lpIsSignedInfinity(const char* p)
{
   return (p[0] == '+' || p[0] == '-') && lpLower(p[1]) == 'i' && lpLower(p[2]) == 'n'
          && lpLower(p[3]) == 'f';
}

bool lpIsFreeWord(const char* p)
{
   return lpLower(p[0]) == 'f' && lpLower(p[1]) == 'r' && lpLower(p[2]) == 'e'
          && lpLower(p[3]) == 'e';
}

/// Characters that end a name (a tab does not).
bool lpIsNameEnd(char c)
{
   return c == '\0' || c == '+' || c == '-' || c == '.' || c == '<' || c == '>' || c == '='
          || c == ' ';
}

/// Matches a keyword pattern case-insensitively at pos: plain characters must
/// be present, a bracketed group is taken greedily as far as the text agrees
/// (no backtracking). The match must be followed by the end of the line, a
/// blank or a comparison character. On success pos moves past the match.
bool lpMatchKeyword(const char*& pos, const char* pattern)
{
   const char* text = pos;
   const char* k = pattern;
   while(*k != '\0')
   {
      if(*k == '[')
      {
         ++k;
         while(*k != ']' && *k != '\0' && *text != '\0' && lpLower(*text) == *k)
         {
            ++k;
            ++text;
         }
         while(*k != ']' && *k != '\0')
            ++k;
         if(*k == ']')
            ++k;
      }
      else
      {
         if(*text == '\0' || lpLower(*text) != *k)
            return false;
         ++k;
         ++text;
      }
   }
   if(*text == '\0' || lpIsBlank(*text) || lpIsComparisonChar(text))
   {
      pos = text;
      return true;
   }
   return false;
}

/// Label before the first colon of the line: the last space-separated word
/// before it. Returns true when a name was found (stored in label when given);
/// pos moves past the colon whenever there is one.
bool lpScanRowLabel(const char*& pos, std::string* label)
{
   const char* colon = std::strchr(pos, ':');
   if(colon == nullptr)
      return false;
   const char* end = colon;
   while(end > pos && end[-1] == ' ')
      --end;
   if(end == pos)
   {
      pos = colon + 1;
      return false;
   }
   const char* begin = end;
   while(begin > pos && begin[-1] != ' ')
      --begin;
   if(label != nullptr)
      label->assign(begin, static_cast<std::size_t>(end - begin));
   pos = colon + 1;
   return true;
}

/// Comparison at pos: '<' (at most), '>' (at least) or '='; a second '<' or
/// '>' replaces the first, a second '=' is skipped; then one blank.
/// +1e100 or -1e100 by the sign at pos; pos moves past the sign and past
/// "inf[inity]" when it matches.
double lpScanInfinity(const char*& pos)
{
   const double value = (*pos == '-') ? -infinity : infinity;
   ++pos;
   lpMatchKeyword(pos, "inf[inity]");
   return value;
}

char lpScanComparison(const char*& pos)
{
   char result = *pos == '<' ? '<' : (*pos == '>' ? '>' : '=');
   ++pos;
   if(*pos == '<' || *pos == '>')
   {
      result = *pos;
      ++pos;
   }
   else if(*pos == '=')
      ++pos;
   if(lpIsBlank(*pos))
      ++pos;
   return result;
}

/// Copies the text from `from` into out: leading blanks skipped, every blank
/// not directly followed by a name-start character dropped, and each run of
/// adjacent signs collapsed into one sign (minus for an odd number of minuses).
/// out has room for the whole line, which is never longer than the result.
void lpNormalise(const char* from, char* out)
{
   while(lpIsBlank(*from))
      ++from;
   int length = 0;
   for(const char* p = from; *p != '\0'; ++p)
   {
      const char c = *p;
      if(lpIsBlank(c))
      {
         if(lpIsNameChar(p + 1))
            out[length++] = c;
         continue;
      }
      if((c == '+' || c == '-') && length > 0 && (out[length - 1] == '+' || out[length - 1] == '-'))
      {
         out[length - 1] = (out[length - 1] == c) ? '+' : '-';
         continue;
      }
      out[length++] = c;
   }
   out[length] = '\0';
}

double lpAbs(double value)
{
   return value < 0.0 ? -value : value;
}

/// The pending-coefficient test: a coefficient still pending when a number
/// starts must be +1 or -1 (a lone sign); the double test allows epsilon_zero
/// around them, the Rational test is exact. The factor is -1 for a pending -1.
bool lpPendingFactor(double pending, double& factor)
{
   factor = 1.0;
   if(lpAbs(lpAbs(pending) - 1.0) > epsilon_zero)
      return false;
   if(lpAbs(pending + 1.0) <= epsilon_zero)
      factor = pending;
   return true;
}

bool lpPendingFactor(const Rational& pending, Rational& factor)
{
   factor = 1;
   if(pending != 1 && pending != -1)
      return false;
   if(pending == -1)
      factor = pending;
   return true;
}

/// Scanned number text -> value. Double: the decimal conversion; a value that
/// is not finite is refused (false: a syntax error). Rational: exact; a text the
/// conversion refuses gives WLPFRD04 and the value 1.
bool lpConvertNumber(const std::string& text, int, double& value)
{
   return lpfile::parseNumberText(text.c_str(), value);
}

bool lpConvertNumber(const std::string& text, int lineNumber, Rational& value)
{
   if(!lpfile::parseNumberText(text.c_str(), value))
   {
      TVN_MSG_WARNING(messageStream << "WLPFRD04 Warning: In line " << lineNumber
                      << ": malformed rational value in LP file\n";);
      value = 1;
   }
   return true;
}

/// Reads one LP-format text into collected columns and rows (state of one call).
template <class R>
class LpFormatReader
{
public:
   enum Outcome
   {
      READ_FINISHED,
      READ_LINE_TOO_LONG,
      READ_SYNTAX_ERROR
   };

   LpFormatReader(TvnLPBase<R>& targetLp, std::istream& input, NameTable& rowTable,
                  NameTable& columnTable, OwnedIndexSet* integerSet)
      : lp(targetLp), in(input), rowNames(rowTable), colNames(columnTable),
        integerColumns(integerSet)
   {
   }

   Outcome run();

   /// Number of lines read so far.
   int lines() const
   {
      return lineNumber;
   }

   /// The columns read, as a set ready for TvnLPBase::appendColumns.
   void collectColumns(LPColSetBase<R>& out) const;

   const LPRowSetBase<R>& collectedRows() const
   {
      return rows;
   }

private:
   enum Step
   {
      STEP_CONTINUE,
      STEP_NEXT_LINE,
      STEP_ERROR
   };

   TvnLPBase<R>& lp;
   std::istream& in;
   NameTable& rowNames;
   NameTable& colNames;
   OwnedIndexSet* integerColumns;

   int section = LP_START;
   int lineNumber = 0;
   R pendingValue = R(1);
   bool coefficientPending = true;
   /// The pending coefficient was written in the text (not the reset value 1).
   bool pendingWasScanned = false;
   /// The line of the pending objective number when it had digits (a
   /// constant if no name follows it), else 0.
   int pendingNumberLine = 0;
   char pendingComparison = 0;
   bool hasLabel = false;
   std::string label;

   // Columns by number: bounds and objective as the user gives them.
   std::vector<R> lowerBounds;
   std::vector<R> upperBounds;
   std::vector<R> objective;

   // Terms of the objective or of the current constraint, and for every
   // column its position in the term list (-1 when absent), which keeps the
   // summing of repeated terms linear in the size of the text.
   std::vector<int> termColumns;
   std::vector<R> termValues;
   std::vector<int> termPosition;

   LPRowSetBase<R> rows;
   /// For every name that needed a replacement, the first suffix still to try.
   std::unordered_map<std::string, int> nextSuffix;

   char line[LP_BUFFER_SIZE];
   char work[LP_BUFFER_SIZE];

   bool constraintOpen() const
   {
      return !termColumns.empty() || pendingComparison != 0 || hasLabel || pendingWasScanned;
   }

   void resetPending()
   {
      pendingValue = R(1);
      coefficientPending = true;
      pendingWasScanned = false;
   }

   void clearTerms()
   {
      for(int column : termColumns)
         termPosition[static_cast<std::size_t>(column)] = -1;
      termColumns.clear();
      termValues.clear();
   }

   void dropOpenConstraint()
   {
      if(section == LP_CONSTRAINTS && constraintOpen())
         TVN_MSG_WARNING(messageStream << "WLPFRD05 Warning: incomplete constraint dropped in line "
                         << lineNumber << std::endl;);
      clearTerms();
      pendingComparison = 0;
      hasLabel = false;
      label.clear();
   }

   void addTerm(int column, const R& value);
   bool lpScanNumber(const char*& pos, R& value, bool& hasDigits);
   int lpScanColumnName(const char*& pos, bool createColumn);
   void labelStep(const char*& pos);
   void storeObjective();
   void completeConstraint(const R& rhs);

   Step objectiveToken(const char*& pos);
   Step constraintToken(const char*& pos);
   Step boundsToken(const char*& pos);
   Step integerToken(const char*& pos);
   bool scanBoundValue(const char*& pos, R& value);
   bool keywordStep(const char*& pos, bool& finished, bool& syntaxError);
};

/// Adds value to the term of column in the term list, or appends a new term.
/// A zero value adds nothing; a repeated column is summed (WLPFRD10) and a
/// sum of exactly 0 removes the term, the last term moving into its place.
template <class R>
void LpFormatReader<R>::addTerm(int column, const R& value)
{
   if(lpfile::isZero(value))
      return;
   const int position = termPosition[static_cast<std::size_t>(column)];
   if(position < 0)
   {
      termPosition[static_cast<std::size_t>(column)] = static_cast<int>(termColumns.size());
      termColumns.push_back(column);
      termValues.push_back(value);
      return;
   }
   TVN_MSG_WARNING(messageStream << "WLPFRD10 Duplicate index " << colNames.name(column)
                   << " in line " << lineNumber << std::endl;);
   const std::size_t p = static_cast<std::size_t>(position);
   const R sum = termValues[p] + value;
   if(!lpfile::isZero(sum))
   {
      termValues[p] = sum;
      return;
   }
   termPosition[static_cast<std::size_t>(column)] = -1;
   const std::size_t last = termColumns.size() - 1;
   if(p != last)
   {
      termColumns[p] = termColumns[last];
      termValues[p] = termValues[last];
      termPosition[static_cast<std::size_t>(termColumns[p])] = position;
   }
   termColumns.pop_back();
   termValues.pop_back();
}

/// Number or lone sign at pos: optional sign, digits, optionally a point and
/// digits, optionally an exponent; the Rational reader also takes a fraction
/// p/q. Without any mantissa digit the value is -1 after a minus, else +1
/// (hasDigits false). An exponent letter without digits is consumed with
/// WLPFRD01. pos moves past the text and one blank. False: a value that the
/// double reader cannot represent (a syntax error).
template <class R>
bool LpFormatReader<R>::lpScanNumber(const char*& pos, R& value, bool& hasDigits)
{
   constexpr bool exact = !std::is_same<R, double>::value;
   const char* start = pos;
   const char* p = pos;
   if(*p == '+' || *p == '-')
      ++p;
   hasDigits = false;
   bool pointOrExponent = false;
   while(lpIsDigit(*p))
   {
      ++p;
      hasDigits = true;
   }
   if(*p == '.')
   {
      pointOrExponent = true;
      ++p;
      while(lpIsDigit(*p))
      {
         ++p;
         hasDigits = true;
      }
   }
   const char* textEnd = p;
   bool emptyExponent = false;
   if(*p == 'e' || *p == 'E')
   {
      const char* q = p + 1;
      if(*q == '+' || *q == '-')
         ++q;
      if(lpIsDigit(*q))
      {
         pointOrExponent = true;
         while(lpIsDigit(*q))
            ++q;
         textEnd = q;
      }
      else
         emptyExponent = true;
      p = q;
   }
   if(exact && !emptyExponent && *p == '/')
   {
      const char* q = p + 1;
      bool denominatorDigits = false;
      while(lpIsDigit(*q))
      {
         ++q;
         denominatorDigits = true;
      }
      if(pointOrExponent || !denominatorDigits || *q == '+' || *q == '-' || *q == '.' || *q == 'e'
         || *q == 'E')
         TVN_MSG_WARNING(messageStream << "WLPFRD03 Warning: In line " << lineNumber
                         << ": malformed rational value in LP file\n";);
      p = q;
      textEnd = q;
   }
   if(emptyExponent)
   {
      if(exact)
         TVN_MSG_WARNING(messageStream << "WLPFRD01 Warning: In line " << lineNumber
                         << ": found empty exponent in LP file - check for forbidden variable names"
                            " with initial 'e' or 'E'\n";);
      else
         TVN_MSG_WARNING(messageStream << "WLPFRD01 Warning: found empty exponent in LP file - check"
                                          " for forbidden variable names with initial 'e' or 'E'\n";);
   }
   pos = p;
   if(lpIsBlank(*pos))
      ++pos;
   if(!hasDigits)
   {
      value = (*start == '-') ? R(-1) : R(1);
      return true;
   }
   return lpConvertNumber(std::string(start, static_cast<std::size_t>(textEnd - start)), lineNumber,
                          value);
}

/// Name at pos up to the first + - . < > = space or the end of the line; its
/// column number, a new column when createColumn is set and the name is new,
/// else -1 with WLPFRD02. pos moves past the name and one blank.
template <class R>
int LpFormatReader<R>::lpScanColumnName(const char*& pos, bool createColumn)
{
   const char* begin = pos;
   while(!lpIsNameEnd(*pos))
      ++pos;
   const std::string name(begin, static_cast<std::size_t>(pos - begin));
   if(lpIsBlank(*pos))
      ++pos;
   if(colNames.has(name.c_str()))
      return colNames.number(name.c_str());
   if(!createColumn)
   {
      TVN_MSG_WARNING(messageStream << "WLPFRD02 Unknown variable \"" << name << "\" ";);
      return -1;
   }
   const int column = colNames.num();
   colNames.add(name.c_str());
   lowerBounds.push_back(R(0));
   upperBounds.push_back(R(infinity));
   objective.push_back(R(0));
   termPosition.push_back(-1);
   return column;
}

/// A constraint label: the first one of a constraint is kept until the
/// constraint is complete; a second label on a later line of the same
/// constraint is reported and ignored, so that each row gets one name.
template <class R>
void LpFormatReader<R>::labelStep(const char*& pos)
{
   std::string found;
   if(!lpScanRowLabel(pos, &found))
      return;
   if(hasLabel)
   {
      TVN_MSG_WARNING(messageStream << "WLPFRD06 Warning: second label \"" << found << "\" in line "
                      << lineNumber << " ignored, the constraint keeps the name \"" << label << "\""
                      << std::endl;);
      return;
   }
   hasLabel = true;
   label = found;
}

template <class R>
void LpFormatReader<R>::storeObjective()
{
   for(std::size_t k = 0; k < termColumns.size(); ++k)
      objective[static_cast<std::size_t>(termColumns[k])] = termValues[k];
   clearTerms();
   // The LP keeps no objective constant: a number without a name is dropped.
   if(coefficientPending && pendingWasScanned && pendingNumberLine > 0 && !lpfile::isZero(pendingValue))
      TVN_MSG_WARNING(messageStream << "WLPFRD13 Warning: In line " << pendingNumberLine
                      << ": objective constant " << pendingValue << " ignored" << std::endl;);
}

/// Appends the current constraint with right-hand side rhs and gives it its
/// name: the label, or "C" and the 1-based row number. A name that the table
/// already holds (a repeated label, or a default name taken by a label) is
/// replaced by a free one with a warning: every row has exactly one name.
template <class R>
void LpFormatReader<R>::completeConstraint(const R& rhs)
{
   R lhsValue = rhs;
   R rhsValue = rhs;
   if(pendingComparison == '<')
      lhsValue = R(-infinity);
   else if(pendingComparison == '>')
      rhsValue = R(infinity);

   LPRowRecord<R> record(static_cast<int>(termColumns.size()));
   record.setLeftSide(lhsValue);
   record.setRightSide(rhsValue);
   for(std::size_t k = 0; k < termColumns.size(); ++k)
      record.rowVector().append(termColumns[k], termValues[k]);
   rows.appendRecord(record);

   const int rowNumber = rows.num();
   const std::string defaultName = "C" + std::to_string(rowNumber);
   std::string name = hasLabel ? label : defaultName;
   if(rowNames.has(name.c_str()))
   {
      // Names only ever join the table while reading, so the suffixes below
      // the one last given for this name are still taken: starting there keeps
      // a long run of repeated labels linear instead of quadratic.
      int& suffix = nextSuffix.emplace(name, 1).first->second;
      std::string replacement = defaultName;
      for(int k = suffix; rowNames.has(replacement.c_str()) || replacement == name; ++k)
      {
         replacement = name + "_" + std::to_string(k);
         suffix = k + 1;
      }
      TVN_MSG_WARNING(messageStream << "WLPFRD07 Warning: row name \"" << name << "\" in line "
                      << lineNumber << " already used, row " << rowNumber << " named \""
                      << replacement << "\"" << std::endl;);
      name = replacement;
   }
   rowNames.add(name.c_str());

   clearTerms();
   pendingComparison = 0;
   hasLabel = false;
   label.clear();
   resetPending();
}

template <class R>
typename LpFormatReader<R>::Step LpFormatReader<R>::objectiveToken(const char*& pos)
{
   if(lpIsNumberChar(pos))
   {
      R factor;
      if(coefficientPending && !lpPendingFactor(pendingValue, factor))
         return STEP_ERROR;
      if(!coefficientPending)
         factor = R(1);
      R value;
      bool hasDigits;
      if(!lpScanNumber(pos, value, hasDigits))
         return STEP_ERROR;
      pendingValue = value * factor;
      coefficientPending = true;
      pendingWasScanned = true;
      pendingNumberLine = hasDigits ? lineNumber : 0;
   }
   if(*pos == '\0')
      return STEP_NEXT_LINE;
   if(!coefficientPending || !lpIsNameChar(pos))
      return STEP_ERROR;
   const R coefficient = pendingValue;
   coefficientPending = false;
   pendingWasScanned = false;
   const int column = lpScanColumnName(pos, true);
   addTerm(column, coefficient);
   return STEP_CONTINUE;
}

template <class R>
typename LpFormatReader<R>::Step LpFormatReader<R>::constraintToken(const char*& pos)
{
   if(lpIsNumberChar(pos))
   {
      R factor = R(1);
      if(coefficientPending && !lpPendingFactor(pendingValue, factor))
         return STEP_ERROR;
      R value;
      bool hasDigits;
      if(!lpScanNumber(pos, value, hasDigits))
         return STEP_ERROR;
      value = value * factor;
      if(pendingComparison != 0)
      {
         // The right-hand side: a number (a lone sign, as in ">= +inf", is
         // none), and nothing may follow it (a variable on the right side).
         if(!hasDigits || *pos != '\0')
            return STEP_ERROR;
         completeConstraint(value);
         return STEP_NEXT_LINE;
      }
      pendingValue = value;
      coefficientPending = true;
      pendingWasScanned = true;
   }
   if(*pos == '\0')
      return STEP_NEXT_LINE;
   if(coefficientPending)
   {
      if(lpIsNameChar(pos))
      {
         const R coefficient = pendingValue;
         coefficientPending = false;
         pendingWasScanned = false;
         const int column = lpScanColumnName(pos, true);
         addTerm(column, coefficient);
         return STEP_CONTINUE;
      }
      // Only an empty constraint may reach its comparison with a pending
      // coefficient, and only the reset value: a constant on the left side
      // ("x + 1 <= 3") is refused.
      if(pendingWasScanned || pendingValue != R(1) || !lpIsComparisonChar(pos))
         return STEP_ERROR;
   }
   coefficientPending = false;
   pendingWasScanned = false;
   if(lpIsComparisonChar(pos))
   {
      if(pendingComparison != 0)
         return STEP_ERROR;
      pendingComparison = lpScanComparison(pos);
   }
   return STEP_CONTINUE;
}

/// A bound value: a signed infinity (+-1e100, the word inf[inity] optional)
/// or a number. False on a number the reader refuses.
template <class R>
bool LpFormatReader<R>::scanBoundValue(const char*& pos, R& value)
{
   if(lpIsSignedInfinity(pos))
   {
      value = R(lpScanInfinity(pos));
      return true;
   }
   bool hasDigits;
   return lpScanNumber(pos, value, hasDigits);
}

template <class R>
typename LpFormatReader<R>::Step LpFormatReader<R>::boundsToken(const char*& pos)
{
   bool leading = false;
   char leadingComparison = 0;
   R leadingValue;
   if(lpIsNumberChar(pos))
   {
      if(!scanBoundValue(pos, leadingValue))
         return STEP_ERROR;
      if(!lpIsComparisonChar(pos))
         return STEP_ERROR;
      leadingComparison = lpScanComparison(pos);
      leading = true;
   }
   if(!lpIsNameChar(pos))
      return STEP_ERROR;
   const int column = lpScanColumnName(pos, false);
   if(column < 0)
   {
      TVN_MSG_WARNING(messageStream << "WLPFRD11 in Bounds section line " << lineNumber << " ignored"
                      << std::endl;);
      return STEP_NEXT_LINE;
   }
   const std::size_t j = static_cast<std::size_t>(column);
   if(leading)
   {
      if(leadingComparison == '<')
         lowerBounds[j] = leadingValue;
      else if(leadingComparison == '>')
         upperBounds[j] = leadingValue;
      else
      {
         lowerBounds[j] = leadingValue;
         upperBounds[j] = leadingValue;
      }
   }
   if(lpIsFreeWord(pos))
   {
      lowerBounds[j] = R(-infinity);
      upperBounds[j] = R(infinity);
      pos += 4;
      return STEP_CONTINUE;
   }
   if(lpIsComparisonChar(pos))
   {
      const char comparison = lpScanComparison(pos);
      if(!lpIsNumberChar(pos))
         return STEP_ERROR;
      R value;
      if(!scanBoundValue(pos, value))
         return STEP_ERROR;
      if(comparison == '<')
         upperBounds[j] = value;
      else if(comparison == '>')
         lowerBounds[j] = value;
      else
      {
         lowerBounds[j] = value;
         upperBounds[j] = value;
      }
      return STEP_CONTINUE;
   }
   return leading ? STEP_CONTINUE : STEP_ERROR;
}

template <class R>
typename LpFormatReader<R>::Step LpFormatReader<R>::integerToken(const char*& pos)
{
   const int column = lpScanColumnName(pos, false);
   if(column < 0)
   {
      TVN_MSG_WARNING(messageStream << "WLPFRD12 in Binary/General section line " << lineNumber
                      << " ignored" << std::endl;);
      return STEP_CONTINUE;
   }
   const std::size_t j = static_cast<std::size_t>(column);
   if(section == LP_BINARIES)
   {
      if(lowerBounds[j] < R(0))
         lowerBounds[j] = R(0);
      if(upperBounds[j] > R(1))
         upperBounds[j] = R(1);
   }
   if(integerColumns != nullptr)
      integerColumns->append(column);
   return STEP_CONTINUE;
}

bool lpMatchConstraintsHeader(const char*& pos)
{
   return lpMatchKeyword(pos, "s[ubject][   ]t[o]") || lpMatchKeyword(pos, "s[uch][    ]t[hat]")
          || lpMatchKeyword(pos, "s[.][    ]t[.]");
}

/// True when a Bounds, General, Binary or End keyword starts the line; pos
/// stays where it is.
bool lpStartsLaterSection(const char* pos)
{
   return lpMatchKeyword(pos, "bound[s]") || lpMatchKeyword(pos, "bin[ary]")
          || lpMatchKeyword(pos, "bin[aries]") || lpMatchKeyword(pos, "gen[erals]")
          || lpMatchKeyword(pos, "int[egers]") || lpMatchKeyword(pos, "end");
}

/// Keywords of the sections from the constraints on, in table order. Returns
/// true when the label step follows. finished: an end line; syntaxError: a
/// constraints header in a later section while a coefficient is pending.
template <class R>
bool LpFormatReader<R>::keywordStep(const char*& pos, bool& finished, bool& syntaxError)
{
   if(section == LP_CONSTRAINTS && lpMatchConstraintsHeader(pos))
   {
      resetPending();
      return true;
   }
   if(lpMatchKeyword(pos, "lazy con[straints]"))
      return section == LP_CONSTRAINTS;
   if(lpMatchKeyword(pos, "bound[s]"))
   {
      dropOpenConstraint();
      section = LP_BOUNDS;
      return false;
   }
   if(lpMatchKeyword(pos, "bin[ary]") || lpMatchKeyword(pos, "bin[aries]"))
   {
      dropOpenConstraint();
      section = LP_BINARIES;
      return false;
   }
   if(lpMatchKeyword(pos, "gen[erals]") || lpMatchKeyword(pos, "int[egers]"))
   {
      dropOpenConstraint();
      section = LP_INTEGERS;
      return false;
   }
   if(lpMatchKeyword(pos, "end"))
   {
      dropOpenConstraint();
      finished = true;
      return false;
   }
   if(section != LP_CONSTRAINTS && lpMatchConstraintsHeader(pos))
   {
      if(coefficientPending)
         syntaxError = true;
      else
         resetPending();
      return false;
   }
   return section == LP_CONSTRAINTS;
}

template <class R>
typename LpFormatReader<R>::Outcome LpFormatReader<R>::run()
{
   for(;;)
   {
      in.getline(line, LP_BUFFER_SIZE);
      if(in.fail() || in.bad())
      {
         // The count of characters taken, not strlen: a zero byte inside an
         // over-long line must not turn it into a quiet end of the text.
         if(in.gcount() == LP_BUFFER_SIZE - 1)
         {
            TVN_MSG_ERROR(messageStream << "ELPFRD06 Line exceeds " << LP_BUFFER_SIZE - 2
                          << " characters" << std::endl;);
            return READ_LINE_TOO_LONG;
         }
         TVN_MSG_ERROR(messageStream << "ELPFRD07 No 'End' marker found" << std::endl;);
         // An LP without constraints still has its objective.
         if(section == LP_OBJECTIVE)
            storeObjective();
         dropOpenConstraint();
         return READ_FINISHED;
      }
      ++lineNumber;
      // A zero byte before the comment would silently cut the line short.
      const std::streamsize stored = in.gcount() - (in.eof() ? 0 : 1);
      const std::size_t textLength = std::strlen(line);
      if(static_cast<std::streamsize>(textLength) < stored
         && std::memchr(line, '\\', textLength) == nullptr)
      {
         TVN_MSG_ERROR(messageStream << "ELPFRD16 Line " << lineNumber << " holds a zero byte"
                       << std::endl;);
         return READ_SYNTAX_ERROR;
      }
      if(char* backslash = std::strchr(line, '\\'))
         *backslash = '\0';
      const char* pos = line;

      switch(section)
      {
      case LP_START:
         if(lpMatchKeyword(pos, "max[imize]"))
         {
            lp.setSense(SENSE_MAXIMIZE);
            section = LP_OBJECTIVE;
            lpScanRowLabel(pos, nullptr);
         }
         else if(lpMatchKeyword(pos, "min[imize]"))
         {
            lp.setSense(SENSE_MINIMIZE);
            section = LP_OBJECTIVE;
            lpScanRowLabel(pos, nullptr);
         }
         break;
      case LP_OBJECTIVE:
         if(lpMatchConstraintsHeader(pos) || lpMatchKeyword(pos, "lazy con[straints]"))
         {
            storeObjective();
            resetPending();
            section = LP_CONSTRAINTS;
            labelStep(pos);
            break;
         }
         if(!lpStartsLaterSection(pos))
         {
            lpScanRowLabel(pos, nullptr);
            break;
         }
         // A Bounds, General, Binary or End line also closes the objective
         // (an LP without constraints); the keyword is then read as it is
         // after the constraints.
         storeObjective();
         resetPending();
         section = LP_CONSTRAINTS;
         [[fallthrough]];
      default:
      {
         bool finished = false;
         bool syntaxError = false;
         const bool labelFollows = keywordStep(pos, finished, syntaxError);
         if(finished)
            return READ_FINISHED;
         if(syntaxError)
            return READ_SYNTAX_ERROR;
         if(labelFollows)
            labelStep(pos);
         break;
      }
      }

      lpNormalise(pos, work);
      pos = work;
      while(*pos != '\0')
      {
         const char* tokenStart = pos;
         Step step = STEP_CONTINUE;
         switch(section)
         {
         case LP_START:
            TVN_MSG_ERROR(messageStream << "ELPFRD13 This seems to be no LP format file" << std::endl;);
            return READ_SYNTAX_ERROR;
         case LP_OBJECTIVE:
            step = objectiveToken(pos);
            break;
         case LP_CONSTRAINTS:
            step = constraintToken(pos);
            break;
         case LP_BOUNDS:
            step = boundsToken(pos);
            break;
         case LP_INTEGERS:
         case LP_BINARIES:
            step = integerToken(pos);
            break;
         default:
            throw TvnInternalCodeException("XLPFRD01 This should never happen.");
         }
         if(step == STEP_ERROR)
            return READ_SYNTAX_ERROR;
         if(step == STEP_NEXT_LINE)
            break;
         if(pos == tokenStart)
            return READ_SYNTAX_ERROR;
      }
   }
}

template <class R>
void LpFormatReader<R>::collectColumns(LPColSetBase<R>& out) const
{
   LPColRecord<R> record(0);
   for(std::size_t j = 0; j < objective.size(); ++j)
   {
      record.setLowerBound(lowerBounds[j]);
      record.setUpperBound(upperBounds[j]);
      record.setObjective(objective[j]);
      out.appendRecord(record);
   }
}

} // namespace

/// Reads an LP-format text into this LP (see the reader above). True when the
/// text was read to its end line or to its end; false after a syntax error or
/// an over-long line, with the LP emptied through clearProblem, both name
/// tables emptied and the integer set back at its former size.
template <class R>
bool TvnLPBase<R>::parseLpFormat(std::istream& in, NameTable* rowNames, NameTable* colNames,
                                 OwnedIndexSet* integerColumns)
{
   lpfile::ReaderNameTables tables(rowNames, colNames);
   NameTable& rowTable = tables.rowTable();
   NameTable& columnTable = tables.columnTable();
   const int integerCount = integerColumns == nullptr ? 0 : integerColumns->size();
   // The integer columns are gathered also when the caller wants none, for
   // the notice that they are read as continuous.
   OwnedIndexSet localIntegers;
   OwnedIndexSet& integers = integerColumns != nullptr ? *integerColumns : localIntegers;

   bool result = false;
   try
   {
      rowTable.clear();
      columnTable.clear();
      LPRowSetBase<R>::clearAll();
      LPColSetBase<R>::clearAll();
      senseValue = SENSE_MAXIMIZE;
      offsetValue = R(0);

      LpFormatReader<R> reader(*this, in, rowTable, columnTable, &integers);
      const typename LpFormatReader<R>::Outcome outcome = reader.run();
      if(outcome == LpFormatReader<R>::READ_FINISHED)
      {
         LPColSetBase<R> columns;
         reader.collectColumns(columns);
         appendColumns(columns);
         appendRows(reader.collectedRows());
         lpfile::warnIntegerColumnsRead(integers, integerCount, columns.num(), "WLPFRD14");
         TVN_MSG_INFO2(messageStream << "Finished reading " << reader.lines() << " lines"
                       << std::endl;);
         result = true;
      }
      else
         TVN_MSG_ERROR(messageStream << "ELPFRD15 Syntax error in line " << reader.lines()
                       << std::endl;);
   }
   catch(const TvnException&)
   {
      rowTable.clear();
      columnTable.clear();
      if(integerColumns != nullptr)
         integerColumns->setSize(integerCount);
      clearProblem();
      throw;
   }
   if(!result)
   {
      rowTable.clear();
      columnTable.clear();
      if(integerColumns != nullptr)
         integerColumns->setSize(integerCount);
      clearProblem();
   }
   return result;
}

template bool TvnLPBase<double>::parseLpFormat(std::istream&, NameTable*, NameTable*,
                                               OwnedIndexSet*);
template bool TvnLPBase<Rational>::parseLpFormat(std::istream&, NameTable*, NameTable*,
                                                 OwnedIndexSet*);

} // namespace tarven
