// Reader of MPS texts for TvnLPBase<double> and TvnLPBase<Rational>.
//
// Sections in the only accepted order: NAME, OBJSEN (optional), OBJNAME
// (optional), ROWS, COLUMNS, RHS, RANGES (optional), BOUNDS (optional),
// ENDATA. Lines come cut into fields from MPSInput. Rows are created empty in
// ROWS, columns are appended complete in COLUMNS, and the row vectors are
// filled once at the end by a counting transposition. A failed read empties
// the LP and both name tables.

#include <cstring>
#include <istream>
#include <string>
#include <type_traits>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/hash_table.h"
#include "foundation/index_set.h"
#include "foundation/messages.h"
#include "foundation/name_table.h"
#include "foundation/rational.h"
#include "lp/lp_file_numbers.h"
#include "lp/lp_file_support.h"
#include "lp/lpbase.h"
#include "lp/mps_input.h"

namespace tarven
{
namespace
{

// The name table's own comparison rather than strcmp: the texts are names,
// short, and mostly differ in the first character (a row other than the
// objective) or are equal (the next line of the same column).
bool sameText(const char* a, const char* b)
{
   return hashKeysEqual(a, b);
}

/// Value field -> number. The double reader refuses a field that is not one
/// finite number (EMPSRD02 and a syntax error: false). The Rational reader
/// writes the field's warning `warning` on a malformed field and keeps the
/// section's last value; lastValue follows every converted value.
bool mpsReadValue(MPSInput& mps, const char* text, const char*, double& lastValue, double& value)
{
   if(!lpfile::parseNumberText(text, value))
   {
      TVN_MSG_ERROR(messageStream << "EMPSRD02 Value \"" << text << "\" in line " << mps.lineNumber()
                    << " is not a finite number" << std::endl;);
      mps.reportSyntaxError();
      return false;
   }
   lastValue = value;
   return true;
}

bool mpsReadValue(MPSInput&, const char* text, const char* warning, Rational& lastValue,
                  Rational& value)
{
   if(lpfile::parseNumberText(text, lastValue))
      value = lastValue;
   else
   {
      TVN_MSG_WARNING(messageStream << warning << " Warning: malformed rational value in MPS file\n";);
      value = lastValue;
   }
   return true;
}

/// Entries of the column being read, by row, with the position of every row's
/// entry so that a row named twice in one column is summed into one entry.
template <class R>
class ColumnEntries
{
public:
   explicit ColumnEntries(int rowCount) : position(static_cast<std::size_t>(rowCount), -1) {}

   /// Adds value to row's entry; an exact 0 adds nothing, and a sum of exactly
   /// 0 removes the entry (the last entry moves into its place).
   void add(MPSInput& mps, const char* columnName, const char* rowName, int row, const R& value)
   {
      if(lpfile::isZero(value))
         return;
      const int p = position[static_cast<std::size_t>(row)];
      if(p < 0)
      {
         position[static_cast<std::size_t>(row)] = static_cast<int>(rows.size());
         rows.push_back(row);
         values.push_back(value);
         return;
      }
      TVN_MSG_WARNING(messageStream << "WMPSRD08 Warning: line " << mps.lineNumber() << ": row \""
                      << rowName << "\" appears twice in column \"" << columnName
                      << "\", values added" << std::endl;);
      const std::size_t at = static_cast<std::size_t>(p);
      const R sum = values[at] + value;
      if(!lpfile::isZero(sum))
      {
         values[at] = sum;
         return;
      }
      position[static_cast<std::size_t>(row)] = -1;
      const std::size_t last = rows.size() - 1;
      if(at != last)
      {
         rows[at] = rows[last];
         values[at] = values[last];
         position[static_cast<std::size_t>(rows[at])] = p;
      }
      rows.pop_back();
      values.pop_back();
   }

   /// Copies the entries into the record's vector and forgets them.
   void moveInto(LPColRecord<R>& record)
   {
      OwnedSparseVector<R>& vector = record.columnVector();
      vector.clear();
      if(vector.capacity() < static_cast<int>(rows.size()))
         vector.setCapacity(static_cast<int>(rows.size()));
      for(std::size_t k = 0; k < rows.size(); ++k)
      {
         vector.append(rows[k], values[k]);
         position[static_cast<std::size_t>(rows[k])] = -1;
      }
      rows.clear();
      values.clear();
   }

private:
   std::vector<int> position;
   std::vector<int> rows;
   std::vector<R> values;
};

void mpsParseNameSection(MPSInput& mps)
{
   if(!mps.fetchLine() || mps.field(0) == nullptr || !sameText(mps.field(0), "NAME"))
   {
      mps.reportSyntaxError();
      return;
   }
   mps.setProblemName(mps.field(1) == nullptr ? "_MPS_" : mps.field(1));
   TVN_MSG_INFO2(messageStream << "IMPSRD01 Problem name   : " << mps.problemName() << std::endl;);

   if(!mps.fetchLine() || mps.field(0) == nullptr)
   {
      mps.reportSyntaxError();
      return;
   }
   if(sameText(mps.field(0), "ROWS"))
      mps.setSection(SECTION_ROWS);
   else if(std::strncmp(mps.field(0), "OBJSEN", 6) == 0)
      mps.setSection(SECTION_OBJSEN);
   else if(sameText(mps.field(0), "OBJNAME"))
      mps.setSection(SECTION_OBJNAME);
   else
      mps.reportSyntaxError();
}

void mpsParseObjsenSection(MPSInput& mps)
{
   if(!mps.fetchLine() || mps.field(1) == nullptr)
   {
      mps.reportSyntaxError();
      return;
   }
   if(sameText(mps.field(1), "MIN"))
      mps.setObjectiveSense(-1);
   else if(sameText(mps.field(1), "MAX"))
      mps.setObjectiveSense(+1);
   else
   {
      mps.reportSyntaxError();
      return;
   }
   if(!mps.fetchLine() || mps.field(0) == nullptr)
   {
      mps.reportSyntaxError();
      return;
   }
   if(sameText(mps.field(0), "ROWS"))
      mps.setSection(SECTION_ROWS);
   else if(sameText(mps.field(0), "OBJNAME"))
      mps.setSection(SECTION_OBJNAME);
   else
      mps.reportSyntaxError();
}

void mpsParseObjnameSection(MPSInput& mps)
{
   if(!mps.fetchLine() || mps.field(1) == nullptr)
   {
      mps.reportSyntaxError();
      return;
   }
   mps.setObjectiveName(mps.field(1));
   if(!mps.fetchLine() || mps.field(0) == nullptr || !sameText(mps.field(0), "ROWS"))
   {
      mps.reportSyntaxError();
      return;
   }
   mps.setSection(SECTION_ROWS);
}

template <class R>
void mpsParseRowsSection(MPSInput& mps, LPRowSetBase<R>& rows, NameTable& rowNames)
{
   const OwnedSparseVector<R> emptyRow(0);
   for(;;)
   {
      if(!mps.fetchLine())
      {
         mps.reportSyntaxError();
         return;
      }
      if(mps.field(0) != nullptr)
      {
         TVN_MSG_INFO2(messageStream << "IMPSRD02 Objective name : " << mps.objectiveName()
                       << std::endl;);
         if(!sameText(mps.field(0), "COLUMNS"))
         {
            mps.reportSyntaxError();
            return;
         }
         mps.setSection(SECTION_COLUMNS);
         return;
      }
      if(mps.field(1) == nullptr || mps.field(2) == nullptr)
      {
         mps.reportSyntaxError();
         return;
      }
      const char type = mps.field(1)[0];
      if(type == 'N')
      {
         if(*mps.objectiveName() == '\0')
            mps.setObjectiveName(mps.field(2));
         continue;
      }
      // The table adds only absent names, so one add both tests for a
      // duplicate and takes the name. A row that fails below leaves its name
      // in the table, which a failed read empties.
      const int namesBefore = rowNames.num();
      rowNames.add(mps.field(2));
      if(rowNames.num() == namesBefore)
      {
         TVN_MSG_ERROR(messageStream << "EMPSRD03 Duplicate row name \"" << mps.field(2)
                       << "\" in line " << mps.lineNumber() << std::endl;);
         mps.reportSyntaxError();
         return;
      }
      R lhs;
      R rhs;
      if(type == 'E')
      {
         lhs = R(0);
         rhs = R(0);
      }
      else if(type == 'G')
      {
         lhs = R(0);
         rhs = R(infinity);
      }
      else if(type == 'L')
      {
         lhs = R(-infinity);
         rhs = R(0);
      }
      else
      {
         TVN_MSG_ERROR(messageStream << "EMPSRD04 Unknown row type \"" << mps.field(1)
                       << "\" in line " << mps.lineNumber() << std::endl;);
         mps.reportSyntaxError();
         return;
      }
      rows.appendValues(lhs, emptyRow, rhs);
   }
}

template <class R>
void mpsParseColumnsSection(MPSInput& mps, const LPRowSetBase<R>& rows, const NameTable& rowNames,
                            LPColSetBase<R>& columns, NameTable& colNames,
                            OwnedIndexSet* integerColumns)
{
   std::string columnName;
   LPColRecord<R> record(rows.num());
   ColumnEntries<R> entries(rows.num());
   R lastValue = R(0);

   const auto appendOpenColumn = [&]() {
      if(columnName.empty())
         return;
      entries.moveInto(record);
      columns.appendRecord(record);
   };
   // One (row name, value) pair of a COLUMNS record.
   const auto readEntry = [&](const char* rowName, const char* valueText,
                              const char* warning) -> bool {
      R value;
      if(!mpsReadValue(mps, valueText, warning, lastValue, value))
         return false;
      if(sameText(rowName, mps.objectiveName()))
      {
         record.setObjective(value);
         return true;
      }
      // One lookup: number is -1 for a name that is not a row.
      const int row = rowNames.number(rowName);
      if(row >= 0)
         entries.add(mps, columnName.c_str(), rowName, row, value);
      else
         mps.warnIgnoredEntry("Column", columnName.c_str(), "row", rowName);
      return true;
   };

   for(;;)
   {
      if(!mps.fetchLine())
      {
         mps.reportSyntaxError();
         return;
      }
      if(mps.field(0) != nullptr)
      {
         if(!sameText(mps.field(0), "RHS"))
         {
            mps.reportSyntaxError();
            return;
         }
         appendOpenColumn();
         mps.setSection(SECTION_RHS);
         return;
      }
      if(mps.field(1) == nullptr || mps.field(2) == nullptr || mps.field(3) == nullptr)
      {
         mps.reportSyntaxError();
         return;
      }
      if(!sameText(columnName.c_str(), mps.field(1)))
      {
         appendOpenColumn();
         // The records of a column must follow each other: a name that comes
         // back after other columns would give a second column of that name.
         // The table adds only absent names, so one add both looks up and
         // takes the name.
         const int namesBefore = colNames.num();
         colNames.add(mps.field(1));
         if(colNames.num() == namesBefore)
         {
            TVN_MSG_ERROR(messageStream << "EMPSRD05 Column \"" << mps.field(1) << "\" in line "
                          << mps.lineNumber() << " continues a column that ended before"
                          << std::endl;);
            columnName.clear();
            mps.reportSyntaxError();
            return;
         }
         columnName = mps.field(1);
         record.setObjective(R(0));
         record.setLowerBound(R(0));
         record.setUpperBound(R(infinity));
         if(mps.isInteger())
         {
            if(integerColumns != nullptr)
               integerColumns->append(columns.num());
            record.setUpperBound(R(1));
         }
      }
      // The second row's lookup starts loading now: in a large table both
      // lookups wait for memory, and so they wait together.
      if(mps.field(5) != nullptr)
         rowNames.prefetch(mps.field(4));
      if(!readEntry(mps.field(2), mps.field(3), "WMPSRD01"))
         return;
      if(mps.field(5) != nullptr && !readEntry(mps.field(4), mps.field(5), "WMPSRD02"))
         return;
   }
}

/// Section-specific parts of the RHS and RANGES steps, which share one loop.
template <class R>
struct SideSection
{
   const char* defaultSetName;
   const char* endMessage;
   const char* warningField3;
   const char* warningField5;
   bool ranges;
};

/// Applies a RANGES value to row r: for both sides finite, a negative value
/// moves the left side down and a non-negative one the right side up; for a
/// G row the right side becomes lhs + |value|, for an L row the left side
/// becomes rhs - |value|.
template <class R>
void mpsApplyRange(LPRowSetBase<R>& rows, int r, const R& value)
{
   DenseVectorView<R>& lhs = rows.writableLeftSides();
   DenseVectorView<R>& rhs = rows.writableRightSides();
   const bool lhsFinite = lhs[r] > -infinity;
   const bool rhsFinite = rhs[r] < infinity;
   const R magnitude = value < R(0) ? R(-value) : value;
   if(lhsFinite && rhsFinite)
   {
      if(value < R(0))
         lhs[r] = lhs[r] + value;
      else
         rhs[r] = rhs[r] + value;
   }
   else if(lhsFinite)
      rhs[r] = lhs[r] + magnitude;
   else
      lhs[r] = rhs[r] - magnitude;
}

template <class R>
void mpsParseSideSection(MPSInput& mps, LPRowSetBase<R>& rows, const NameTable& rowNames,
                         const SideSection<R>& kind)
{
   std::string setName;
   std::string lastIgnored;
   R lastValue = R(0);

   const auto readEntry = [&](const char* rowName, const char* valueText,
                              const char* warning) -> bool {
      R value;
      if(std::is_same<R, double>::value && !mpsReadValue(mps, valueText, warning, lastValue, value))
         return false;
      const int r = rowNames.number(rowName);
      if(r < 0)
      {
         mps.warnIgnoredEntry(kind.ranges ? "Range" : "RHS", mps.field(1), "row", rowName);
         return true;
      }
      if(!std::is_same<R, double>::value)
         mpsReadValue(mps, valueText, warning, lastValue, value);
      if(kind.ranges)
         mpsApplyRange(rows, r, value);
      else
      {
         if(rows.rightSide(r) < infinity)
            rows.writableRightSides()[r] = value;
         if(rows.leftSide(r) > -infinity)
            rows.writableLeftSides()[r] = value;
      }
      return true;
   };

   for(;;)
   {
      if(!mps.fetchLine())
      {
         mps.reportSyntaxError();
         return;
      }
      if(mps.field(0) != nullptr)
      {
         TVN_MSG_INFO2(messageStream << kind.endMessage << setName << std::endl;);
         if(!kind.ranges && sameText(mps.field(0), "RANGES"))
            mps.setSection(SECTION_RANGES);
         else if(sameText(mps.field(0), "BOUNDS"))
            mps.setSection(SECTION_BOUNDS);
         else if(sameText(mps.field(0), "ENDATA"))
            mps.setSection(SECTION_ENDATA);
         else
            mps.reportSyntaxError();
         return;
      }
      if((mps.field(2) != nullptr && mps.field(3) == nullptr)
         || (mps.field(4) != nullptr && mps.field(5) == nullptr))
         mps.shiftInDefaultName(kind.defaultSetName, false);
      if(mps.field(1) == nullptr || mps.field(2) == nullptr || mps.field(3) == nullptr)
      {
         mps.reportSyntaxError();
         return;
      }
      if(setName.empty())
         setName = mps.field(1);
      if(setName != mps.field(1))
      {
         if(!kind.ranges && lastIgnored != mps.field(1))
         {
            lastIgnored = mps.field(1);
            TVN_MSG_INFO3(messageStream << "IMPSRD07 RHS ignored    : " << lastIgnored << std::endl;);
         }
         continue;
      }
      if(!readEntry(mps.field(2), mps.field(3), kind.warningField3))
         return;
      if(mps.field(5) != nullptr && !readEntry(mps.field(4), mps.field(5), kind.warningField5))
         return;
   }
}

template <class R>
void mpsParseRhsSection(MPSInput& mps, LPRowSetBase<R>& rows, const NameTable& rowNames)
{
   mpsParseSideSection(mps, rows, rowNames,
                       SideSection<R>{"_RHS_", "IMPSRD03 RHS name       : ", "WMPSRD03", "WMPSRD04",
                                      false});
}

template <class R>
void mpsParseRangesSection(MPSInput& mps, LPRowSetBase<R>& rows, const NameTable& rowNames)
{
   mpsParseSideSection(mps, rows, rowNames,
                       SideSection<R>{"_RNG_", "IMPSRD04 Range name     : ", "WMPSRD05", "WMPSRD06",
                                      true});
}

bool isExactFieldBoundType(const char* type)
{
   return sameText(type, "LO") || sameText(type, "UP") || sameText(type, "FX") || sameText(type, "LI")
          || sameText(type, "UI");
}

template <class R>
void mpsParseBoundsSection(MPSInput& mps, LPColSetBase<R>& columns, const NameTable& colNames,
                           OwnedIndexSet* integerColumns)
{
   std::string setName;
   R lastValue = R(0);
   for(;;)
   {
      if(!mps.fetchLine())
      {
         mps.reportSyntaxError();
         return;
      }
      if(mps.field(0) != nullptr)
      {
         TVN_MSG_INFO2(messageStream << "IMPSRD05 Bound name     : " << setName << std::endl;);
         if(!sameText(mps.field(0), "ENDATA"))
         {
            mps.reportSyntaxError();
            return;
         }
         mps.setSection(SECTION_ENDATA);
         return;
      }
      if(mps.field(1) == nullptr)
      {
         mps.reportSyntaxError();
         return;
      }
      const bool exactType = isExactFieldBoundType(mps.field(1));
      if((exactType && mps.field(3) != nullptr && mps.field(4) == nullptr)
         || (!exactType && mps.field(2) != nullptr && mps.field(3) == nullptr))
         mps.shiftInDefaultName("_BND_", true);
      if(mps.field(1) == nullptr || mps.field(2) == nullptr || mps.field(3) == nullptr)
      {
         mps.reportSyntaxError();
         return;
      }
      if(setName.empty())
         setName = mps.field(2);
      if(setName != mps.field(2))
         continue;
      const int c = colNames.number(mps.field(3));
      if(c < 0)
      {
         mps.warnIgnoredEntry("column", mps.field(3), "bound", setName.c_str());
         continue;
      }
      R value = R(0);
      if(mps.field(4) == nullptr)
         lastValue = R(0);
      else if(!mpsReadValue(mps, mps.field(4), "WMPSRD07", lastValue, value))
         return;

      DenseVectorView<R>& lower = columns.writableLowerBounds();
      DenseVectorView<R>& upper = columns.writableUpperBounds();
      const char* type = mps.field(1);
      bool integer = false;
      switch(type[0])
      {
      case 'B':
         lower[c] = R(0);
         upper[c] = R(1);
         integer = true;
         break;
      case 'F':
         if(type[1] == 'X')
         {
            lower[c] = value;
            upper[c] = value;
         }
         else
         {
            lower[c] = R(-infinity);
            upper[c] = R(infinity);
         }
         break;
      case 'P':
         upper[c] = R(infinity);
         break;
      case 'M':
         lower[c] = R(-infinity);
         break;
      case 'L':
         lower[c] = value;
         integer = type[1] == 'I';
         break;
      case 'U':
         // A negative upper bound leaves the lower bound as it is.
         upper[c] = value;
         integer = type[1] == 'I';
         break;
      default:
         TVN_MSG_ERROR(messageStream << "EMPSRD06 Unknown bound type \"" << type << "\" in line "
                       << mps.lineNumber() << std::endl;);
         mps.reportSyntaxError();
         return;
      }
      if(integer && integerColumns != nullptr)
         integerColumns->append(c);
   }
}

/// Fills the row vectors from the last n columns of the set by a counting
/// transposition: count the entries of every row, give every row vector room
/// for its count at once, then put (value, column) in column order, so every
/// row lists its entries in increasing column order.
template <class R>
void mpsBuildRowVectors(LPRowSetBase<R>& rows, const LPColSetBase<R>& columns, int n)
{
   if(n <= 0)
      return;
   const int rowCount = rows.num();
   const int firstColumn = columns.num() - n;
   std::vector<int> count(static_cast<std::size_t>(rowCount), 0);
   long long total = 0;
   for(int j = firstColumn; j < columns.num(); ++j)
   {
      const SparseVector<R>& column = columns.vector(j);
      for(int k = 0; k < column.size(); ++k)
         ++count[static_cast<std::size_t>(column.index(k))];
      total += column.size();
   }
   if(total == 0)
      return;
   if(total + rows.storeSize() > 2147483647LL)
      throw TvnMemoryException("XMPSRD01 Too many nonzeros for one LP");
   const int needed = rows.storeSize() + static_cast<int>(total);
   if(rows.storeCapacity() < needed)
      rows.setStoreCapacity(needed);

   std::vector<int> insertAt(static_cast<std::size_t>(rowCount), 0);
   for(int i = rowCount - 1; i >= 0; --i)
   {
      const int c = count[static_cast<std::size_t>(i)];
      typename SVSetBase<R>::MemberVector& row = rows.member(i);
      const int oldSize = row.size();
      if(c > 0)
      {
         rows.enlargeVector(row, oldSize + c);
         rows.member(i).setSize(oldSize + c);
      }
      insertAt[static_cast<std::size_t>(i)] = oldSize;
   }
   for(int j = firstColumn; j < columns.num(); ++j)
   {
      const SparseVector<R>& column = columns.vector(j);
      for(int k = 0; k < column.size(); ++k)
      {
         const int i = column.index(k);
         SparseVector<R>& row = rows.vector(i);
         const int at = insertAt[static_cast<std::size_t>(i)]++;
         row.index(at) = j;
         row.value(at) = column.value(k);
      }
   }
}

} // namespace

/// Reads an MPS text into this LP, replacing its contents. True on success.
/// After a syntax error (or an exception) the LP is emptied through
/// clearProblem, both name tables are emptied and the integer set is back at
/// the size it had: nothing of a failed read stays behind.
template <class R>
bool TvnLPBase<R>::parseMpsFormat(std::istream& input, NameTable* rowNames, NameTable* colNames,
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
   LPRowSetBase<R>& rows = *this;
   LPColSetBase<R>& columns = *this;

   const auto discardEverything = [&]() {
      rowTable.clear();
      columnTable.clear();
      if(integerColumns != nullptr)
         integerColumns->setSize(integerCount);
      clearProblem();
   };

   bool failed = false;
   try
   {
      rowTable.clear();
      columnTable.clear();
      rows.clearAll();
      columns.clearAll();
      senseValue = SENSE_MAXIMIZE;
      offsetValue = R(0);
      if(std::is_same<R, double>::value)
      {
         columns.setStoreCapacity(100000);
         columns.reserveColumns(10000);
      }
      else
      {
         columns.setStoreCapacity(5000);
         columns.reserveColumns(1000);
      }

      MPSInput mps(input);
      mpsParseNameSection(mps);
      if(mps.section() == SECTION_OBJSEN)
         mpsParseObjsenSection(mps);
      if(mps.section() == SECTION_OBJNAME)
         mpsParseObjnameSection(mps);
      if(mps.section() == SECTION_ROWS)
         mpsParseRowsSection(mps, rows, rowTable);
      onRowsAppended(rows.num());
      if(mps.section() == SECTION_COLUMNS)
         mpsParseColumnsSection(mps, rows, rowTable, columns, columnTable, &integers);
      if(mps.section() == SECTION_RHS)
         mpsParseRhsSection(mps, rows, rowTable);
      if(mps.section() == SECTION_RANGES)
         mpsParseRangesSection(mps, rows, rowTable);
      if(mps.section() == SECTION_BOUNDS)
         mpsParseBoundsSection(mps, columns, columnTable, &integers);

      if(mps.section() != SECTION_ENDATA)
         mps.reportSyntaxError();
      failed = mps.hasError();
      if(!failed)
      {
         setSense(mps.objectiveSense() == -1 ? SENSE_MINIMIZE : SENSE_MAXIMIZE);
         TVN_MSG_INFO2(messageStream << "IMPSRD06 Objective sense: "
                       << (mps.objectiveSense() == -1 ? "Minimize\n" : "Maximize\n"););
         mpsBuildRowVectors(rows, columns, columns.num());
         onColumnsAppended(columns.num());
         lpfile::warnIntegerColumnsRead(integers, integerCount, columns.num(), "WMPSRD09");
      }
   }
   catch(const TvnException&)
   {
      discardEverything();
      throw;
   }
   if(failed)
      discardEverything();
   return !failed;
}

template bool TvnLPBase<double>::parseMpsFormat(std::istream&, NameTable*, NameTable*,
                                                OwnedIndexSet*);
template bool TvnLPBase<Rational>::parseMpsFormat(std::istream&, NameTable*, NameTable*,
                                                  OwnedIndexSet*);

} // namespace tarven
