// The LP class: appending rows and columns and changing the LP in place.
//
// Every entry a(i,j) stands once in row i as (a(i,j), j) and once in column j
// as (a(i,j), i); each operation here changes both copies. Entries to be
// changed or removed are searched from the end of their vector, where the
// latest ones stand, and a removed entry is replaced by the vector's last one.

#include "foundation/arrays.h"
#include "foundation/rational.h"
#include "lp/lpbase.h"

namespace tarven
{

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

template <class R>
void TvnLPBase<R>::appendEntry(SVSetBase<R>& set, int n, int index, const R& value)
{
   // The reference is to the member's record in the set, so it is still good for the add after the
   // vector has been enlarged. The value is read only after that enlargement, which may move
   // entries, so it must not refer to an entry of this set; setEntry makes a copy for this reason.
   typename SVSetBase<R>::MemberVector& member = set.member(n);
   if(member.size() == member.capacity())
      set.enlargeVector(member, member.size() + 1);
   member.add(index, value);
}

// The search can stop at the first hit because an index occurs at most once in a vector. Removing
// index 7 from indices 4, 7, 2, 9 leaves 4, 9, 2, so callers must not rely on the order of
// entries. An absent index changes nothing.
template <class R>
void TvnLPBase<R>::removeEntryOfIndex(SVSetBase<R>& set, int n, int index)
{
   SparseVector<R>& vector = set.vector(n);
   for(int k = vector.size() - 1; k >= 0; --k)
   {
      if(vector.index(k) == index)
      {
         vector.remove(k);
         return;
      }
   }
}

// With 3 columns and j = 5, columns 3, 4 and 5 are created; with j below the column count nothing
// happens. The columns go straight into the column set and no hook is called here, so the caller
// must report them through onColumnsAppended. An objective of 0 is the same in either sense and
// needs no sign change.
template <class R>
void TvnLPBase<R>::appendDefaultColumnsUpTo(int j)
{
   const SparseVector<R> empty;
   while(columnCount() <= j)
      LPColSetBase<R>::appendValues(R(0), R(0), empty, R(infinity));
}

// As with the columns, the caller has to report the new rows, here through onRowsAppended.
template <class R>
void TvnLPBase<R>::appendDefaultRowsUpTo(int i)
{
   const SparseVector<R> empty;
   while(rowCount() <= i)
      LPRowSetBase<R>::appendValues(R(0), empty, R(infinity));
}

// ---------------------------------------------------------------------------
// Appending
// ---------------------------------------------------------------------------

template <class R>
void TvnLPBase<R>::appendRowGetId(RowId& id, const LPRowRecord<R>& row)
{
   // The append comes first because the row's id exists only afterwards; the new row is then the
   // last one.
   appendRow(row);
   id = rowId(rowCount() - 1);
}

/// Row n := row; each entry (a, j) also goes to the end of column j, which is
/// created first (bounds [0, 1e100], objective 0) when j >= column count.
template <class R>
void TvnLPBase<R>::appendRow(const LPRowRecord<R>& row)
{
   // Both counts are taken before anything is appended: n becomes the new row's number, and the
   // old column count later tells how many default columns were created.
   const int n = rowCount();
   const int firstNewColumn = columnCount();
   // The row set takes over the row's own copy of the entries, so the loop below has only the
   // column copies to add.
   LPRowSetBase<R>::appendRecord(row);

   const SparseVector<R>& entries = row.rowVector();
   for(int k = entries.size() - 1; k >= 0; --k)
   {
      const int j = entries.index(k);
      // With 3 columns, an entry for column 5 also creates the empty columns 3 and 4, since column
      // numbers have no gaps.
      if(j >= columnCount())
         appendDefaultColumnsUpTo(j);
      appendEntry(columnSet(), j, n, entries.value(k));
   }

   // The hooks run last, when both copies of the matrix agree, so an override finds a complete LP.
   // The column hook is called even when no column was created, with n = 0.
   onRowsAppended(1);
   onColumnsAppended(columnCount() - firstNewColumn);
}

template <class R>
void TvnLPBase<R>::appendRowsGetIds(RowId ids[], const LPRowSetBase<R>& rows)
{
   // The old row count is saved because the appended rows are numbered from it onwards. The
   // caller's array needs room for rows.num() ids.
   const int first = rowCount();
   appendRows(rows);
   for(int k = 0; k < rows.num(); ++k)
      ids[k] = rowId(first + k);
}

/// Rows r0.. := rows. Count first, enlarge every touched column once to its
/// final size, then fill the reserved places: the new entries of a column
/// follow its old ones in decreasing order of their row numbers.
template <class R>
void TvnLPBase<R>::appendRows(const LPRowSetBase<R>& rows)
{
   const int firstNewRow = rowCount();
   const int firstNewColumn = columnCount();
   // count[j] is first the number of new entries for column j, and in the filling loop the number
   // still to be placed. It has to keep one element per column, also when columns are created on
   // the way.
   GrowArray<int> count(firstNewColumn);
   for(int j = 0; j < firstNewColumn; ++j)
      count[j] = 0;

   LPRowSetBase<R>::appendSet(rows);

   for(int k = rows.num() - 1; k >= 0; --k)
   {
      const SparseVector<R>& entries = rows.vector(k);
      for(int e = entries.size() - 1; e >= 0; --e)
      {
         const int j = entries.index(e);
         // Suppose there are 3 columns and an entry names column 5: count grows from 3 to 6
         // elements, places 3 to 5 are set to 0, and columns 3 to 5 are appended. Without this
         // step the increment below would fall outside the array.
         if(j >= columnCount())
         {
            const int oldSize = count.size();
            count.resize(j + 1);
            for(int c = oldSize; c <= j; ++c)
               count[c] = 0;
            appendDefaultColumnsUpTo(j);
         }
         ++count[j];
      }
   }

   // All growth happens here, so no column vector has to be enlarged while it is being filled.
   // Columns without new entries are left alone.
   LPColSetBase<R>& columns = columnSet();
   for(int j = 0; j < columnCount(); ++j)
   {
      if(count[j] > 0)
      {
         typename SVSetBase<R>::MemberVector& column = columns.member(j);
         const int newSize = column.size() + count[j];
         // The room must exist before the size is raised. From here until the filling loop has
         // finished, the places past the old size hold no valid entries and must not be read.
         columns.enlargeVector(column, newSize);
         column.setSize(newSize);
      }
   }

   // The LP's own copies of the new rows are read here, and k is already the row's final number in
   // the LP.
   for(int k = rowCount() - 1; k >= firstNewRow; --k)
   {
      const SparseVector<R>& entries = LPRowSetBase<R>::vector(k);
      for(int e = entries.size() - 1; e >= 0; --e)
      {
         const int j = entries.index(e);
         SparseVector<R>& column = columns.vector(j);
         // The reserved places are filled from front to back as the count falls. A column with 2
         // old entries and 3 new ones has size 5, so the places are 5 - 3 = 2, then 3, then 4; new
         // rows 10, 11 and 12 land there as 12, 11, 10. Every count ends at 0.
         const int place = column.size() - count[j];
         --count[j];
         column.value(place) = entries.value(e);
         column.index(place) = k;
      }
   }

   // Reported only now because the column vectors were incomplete until the loop above ended.
   // Default columns created during counting are included in the second number.
   onRowsAppended(rowCount() - firstNewRow);
   onColumnsAppended(columnCount() - firstNewColumn);
}

template <class R>
void TvnLPBase<R>::appendColumnGetId(ColId& id, const LPColRecord<R>& column)
{
   // The id is read after the append, when the new column is the last one.
   appendColumn(column);
   id = columnId(columnCount() - 1);
}

/// Column n := column with stored objective c * sense; each entry (a, i) also
/// goes to the end of row i, which is created first (sides [0, 1e100]) when
/// i >= row count.
template <class R>
void TvnLPBase<R>::appendColumn(const LPColRecord<R>& column)
{
   // Saved before the append: n is the new column's number, and the old row count shows afterwards
   // how many default rows were created.
   const int n = columnCount();
   const int firstNewRow = rowCount();
   LPColSetBase<R>::appendRecord(column);
   // The record carries the user's coefficient, so the stored one is written over with the sense
   // applied: when minimizing, a coefficient of 4 is stored as -4.
   LPColSetBase<R>::objectiveValues[n] = senseApplied(column.objective());

   const SparseVector<R>& entries = column.columnVector();
   for(int k = entries.size() - 1; k >= 0; --k)
   {
      const int i = entries.index(k);
      // Here rows are created on demand, up to and including row i, so that appendEntry finds an
      // existing member vector.
      if(i >= rowCount())
         appendDefaultRowsUpTo(i);
      appendEntry(rowSet(), i, n, entries.value(k));
   }

   // Columns are reported before rows, the reverse of appendRow: the kind that was asked for comes
   // first, then the rows created as a side effect, possibly 0.
   onColumnsAppended(1);
   onRowsAppended(rowCount() - firstNewRow);
}

template <class R>
void TvnLPBase<R>::appendColumnsGetIds(ColId ids[], const LPColSetBase<R>& columns)
{
   // The new columns are numbered from the old column count on; ids needs room for columns.num()
   // elements.
   const int first = columnCount();
   appendColumns(columns);
   for(int k = 0; k < columns.num(); ++k)
      ids[k] = columnId(first + k);
}

/// The mirror of appendRows: the new entries of a row follow its old ones in
/// increasing order of their column numbers.
template <class R>
void TvnLPBase<R>::appendColumns(const LPColSetBase<R>& columns)
{
   const int firstNewColumn = columnCount();
   const int firstNewRow = rowCount();
   // One counter per row, used as in appendRows: first the new entries found, then those still to
   // be placed.
   GrowArray<int> count(firstNewRow);
   for(int i = 0; i < firstNewRow; ++i)
      count[i] = 0;

   // From here until the filling loop, the new columns' objective values are still in the user's
   // sense.
   LPColSetBase<R>::appendSet(columns);

   for(int k = columns.num() - 1; k >= 0; --k)
   {
      const SparseVector<R>& entries = columns.vector(k);
      for(int e = entries.size() - 1; e >= 0; --e)
      {
         const int i = entries.index(e);
         // The counters and the rows grow together, with the new counters set to 0, so count[i] is
         // valid for each row that exists.
         if(i >= rowCount())
         {
            const int oldSize = count.size();
            count.resize(i + 1);
            for(int r = oldSize; r <= i; ++r)
               count[r] = 0;
            appendDefaultRowsUpTo(i);
         }
         ++count[i];
      }
   }

   // Each touched row is enlarged once to its final size; its new places stay without valid
   // entries until the next loop writes them.
   LPRowSetBase<R>& rows = rowSet();
   for(int i = 0; i < rowCount(); ++i)
   {
      if(count[i] > 0)
      {
         typename SVSetBase<R>::MemberVector& row = rows.member(i);
         const int newSize = row.size() + count[i];
         rows.enlargeVector(row, newSize);
         row.setSize(newSize);
      }
   }

   DenseVector<R>& stored = LPColSetBase<R>::objectiveValues;
   for(int k = firstNewColumn; k < columnCount(); ++k)
   {
      // The sense is applied exactly once to each new column. The loop starts at firstNewColumn
      // because the older coefficients are already in stored form and would be given the wrong
      // sign when minimizing.
      stored[k] = senseApplied(stored[k]);
      const SparseVector<R>& entries = LPColSetBase<R>::vector(k);
      for(int e = entries.size() - 1; e >= 0; --e)
      {
         const int i = entries.index(e);
         SparseVector<R>& row = rows.vector(i);
         // A row with 2 old entries and 3 new ones from columns 6, 7 and 8 gets them at places 2,
         // 3 and 4 in that order, because k runs upwards here.
         const int place = row.size() - count[i];
         --count[i];
         row.value(place) = entries.value(e);
         row.index(place) = k;
      }
   }

   // Both copies of the matrix are complete at this point, which the hooks may rely on.
   onColumnsAppended(columnCount() - firstNewColumn);
   onRowsAppended(rowCount() - firstNewRow);
}

// ---------------------------------------------------------------------------
// Objective, bounds and sides
// ---------------------------------------------------------------------------

template <class R>
void TvnLPBase<R>::setObjectiveById(const ColId& id, const R& value)
{
   // The id must name an existing column: the number found is used as an index without a check.
   // The same holds for the other operations that take an id. Each of them forwards to the virtual
   // version by number, so a subclass that overrides that one sees these changes too.
   setObjective(columnNumber(id), value);
}

template <class R>
void TvnLPBase<R>::setObjective(int j, const R& value)
{
   LPColSetBase<R>::objectiveValues[j] = senseApplied(value);
}

/// stored := objective (user's sense; no copy when it is the LP's own
/// vector), then stored *= sense.
template <class R>
void TvnLPBase<R>::setObjectiveVector(const DenseVectorView<R>& objective)
{
   // Writing through the view replaces values but not the dimension, so the argument needs one
   // value per column. The values are taken as the user's even when they are the LP's own stored
   // vector: when minimizing, passing that vector in flips all its signs.
   DenseVectorView<R>& stored = LPColSetBase<R>::writableStoredObjective();
   stored = objective;
   if(senseValue == SENSE_MINIMIZE)
   {
      for(int j = 0; j < stored.dim(); ++j)
         stored[j] = -stored[j];
   }
}

template <class R>
void TvnLPBase<R>::setLowerById(const ColId& id, const R& value)
{
   setLower(columnNumber(id), value);
}

template <class R>
void TvnLPBase<R>::setLower(int j, const R& value)
{
   // The new bound is not compared with the upper one; keeping the two consistent is left to the
   // caller.
   LPColSetBase<R>::lowerBounds[j] = value;
}

template <class R>
void TvnLPBase<R>::setLowerVector(const DenseVectorView<R>& lower)
{
   // The values are assigned in one go without calling setLower for each column, so a subclass
   // that tracks bounds has to override this operation as well. The same applies to the other
   // vector setters for bounds and sides.
   LPColSetBase<R>::writableLowerBounds() = lower;
}

template <class R>
void TvnLPBase<R>::setUpperById(const ColId& id, const R& value)
{
   setUpper(columnNumber(id), value);
}

template <class R>
void TvnLPBase<R>::setUpper(int j, const R& value)
{
   LPColSetBase<R>::upperBounds[j] = value;
}

template <class R>
void TvnLPBase<R>::setUpperVector(const DenseVectorView<R>& upper)
{
   LPColSetBase<R>::writableUpperBounds() = upper;
}

template <class R>
void TvnLPBase<R>::setBoundsById(const ColId& id, const R& lower, const R& upper)
{
   setBounds(columnNumber(id), lower, upper);
}

template <class R>
void TvnLPBase<R>::setBounds(int j, const R& lower, const R& upper)
{
   // Between the two calls the bounds may cross: going from [0, 1] to [5, 8], an override of
   // setLower sees lower 5 with upper 1. It must not take the pair as final.
   setLower(j, lower);
   setUpper(j, upper);
}

template <class R>
void TvnLPBase<R>::setBoundVectors(const DenseVectorView<R>& lower, const DenseVectorView<R>& upper)
{
   // Each half goes through its own virtual operation, so overriding those two is enough to notice
   // this one.
   setLowerVector(lower);
   setUpperVector(upper);
}

template <class R>
void TvnLPBase<R>::setLeftSideById(const RowId& id, const R& value)
{
   setLeftSide(rowNumber(id), value);
}

template <class R>
void TvnLPBase<R>::setLeftSide(int i, const R& value)
{
   // Sides are stored as given; unlike the objective, they do not depend on the sense.
   LPRowSetBase<R>::leftSides[i] = value;
}

template <class R>
void TvnLPBase<R>::setLeftSideVector(const DenseVectorView<R>& lhs)
{
   LPRowSetBase<R>::writableLeftSides() = lhs;
}

template <class R>
void TvnLPBase<R>::setRightSideById(const RowId& id, const R& value)
{
   setRightSide(rowNumber(id), value);
}

template <class R>
void TvnLPBase<R>::setRightSide(int i, const R& value)
{
   LPRowSetBase<R>::rightSides[i] = value;
}

template <class R>
void TvnLPBase<R>::setRightSideVector(const DenseVectorView<R>& rhs)
{
   LPRowSetBase<R>::writableRightSides() = rhs;
}

template <class R>
void TvnLPBase<R>::setSidesById(const RowId& id, const R& lhs, const R& rhs)
{
   setSides(rowNumber(id), lhs, rhs);
}

template <class R>
void TvnLPBase<R>::setSides(int i, const R& lhs, const R& rhs)
{
   // Left before right, so an override of setLeftSide still finds the old right side.
   setLeftSide(i, lhs);
   setRightSide(i, rhs);
}

template <class R>
void TvnLPBase<R>::setSideVectors(const DenseVectorView<R>& lhs, const DenseVectorView<R>& rhs)
{
   setLeftSideVector(lhs);
   setRightSideVector(rhs);
}

// ---------------------------------------------------------------------------
// Whole rows and columns, single entries
// ---------------------------------------------------------------------------

template <class R>
void TvnLPBase<R>::replaceRowById(const RowId& id, const LPRowRecord<R>& row)
{
   replaceRow(rowNumber(id), row);
}

/// Row i's entries leave their columns, its sides are set through
/// setLeftSide and setRightSide, then the new entries go to the end of row i
/// and of their columns (which must exist).
template <class R>
void TvnLPBase<R>::replaceRow(int i, const LPRowRecord<R>& row)
{
   // The old indices tell which columns hold a copy, so these copies must be removed before the
   // row is emptied. Emptying first would leave entries in the columns that no row knows of.
   SparseVector<R>& oldEntries = LPRowSetBase<R>::vector(i);
   for(int k = oldEntries.size() - 1; k >= 0; --k)
      removeEntryOfIndex(columnSet(), oldEntries.index(k), i);
   oldEntries.setSize(0);

   // Going through the virtual setters lets a subclass see the new sides. At this moment the row
   // has no entries in either copy.
   setLeftSide(i, row.leftSide());
   setRightSide(i, row.rightSide());

   const SparseVector<R>& entries = row.rowVector();
   // Each entry goes into both copies with the same value. The loop runs backwards, so a record
   // with indices 0, 3 puts 3, 0 into the row. Equal indices are not merged, so the record may
   // name a column only once. No hook is called, since the numbers of rows and columns stay the
   // same.
   for(int k = entries.size() - 1; k >= 0; --k)
   {
      appendEntry(rowSet(), i, entries.index(k), entries.value(k));
      appendEntry(columnSet(), entries.index(k), i, entries.value(k));
   }
}

template <class R>
void TvnLPBase<R>::replaceColumnById(const ColId& id, const LPColRecord<R>& column)
{
   replaceColumn(columnNumber(id), column);
}

/// The mirror of replaceRow; the bounds and objective go through setUpper,
/// setLower and setObjective, in this order.
template <class R>
void TvnLPBase<R>::replaceColumn(int j, const LPColRecord<R>& column)
{
   // The column's own indices lead to the rows that hold the other copies, so they are needed
   // until the loop has finished.
   SparseVector<R>& oldEntries = LPColSetBase<R>::vector(j);
   for(int k = oldEntries.size() - 1; k >= 0; --k)
      removeEntryOfIndex(rowSet(), oldEntries.index(k), j);
   oldEntries.setSize(0);

   // An override of setUpper finds the old lower bound still in place; setBounds works the other
   // way round. setObjective takes the user's coefficient and applies the sense.
   setUpper(j, column.upperBound());
   setLower(j, column.lowerBound());
   setObjective(j, column.objective());

   // The rows named by the record must exist already: unlike appendColumn, nothing is created
   // here.
   const SparseVector<R>& entries = column.columnVector();
   for(int k = entries.size() - 1; k >= 0; --k)
   {
      appendEntry(columnSet(), j, entries.index(k), entries.value(k));
      appendEntry(rowSet(), entries.index(k), j, entries.value(k));
   }
}

template <class R>
void TvnLPBase<R>::setEntryById(const RowId& rowId, const ColId& colId, const R& value)
{
   setEntry(rowNumber(rowId), columnNumber(colId), value);
}

/// a(i,j) := value in both copies; a value equal to 0 (no tolerance) removes
/// the entry, a nonzero value for an absent entry appends it.
template <class R>
void TvnLPBase<R>::setEntry(int i, int j, const R& value)
{
   // The value may be one of the LP's own entries, which growth can move.
   const R newValue(value);
   // Only the row is searched to decide the case: as both copies hold the same entries, place = -1
   // means that the column has no entry for row i either.
   SparseVector<R>& row = LPRowSetBase<R>::vector(i);
   int place = row.size() - 1;
   while(place >= 0 && row.index(place) != j)
      --place;

   if(newValue != 0)
   {
      if(place >= 0)
      {
         // Overwriting keeps the sizes and the order of both vectors; the column is searched
         // because the entry's place there has nothing to do with its place in the row.
         row.value(place) = newValue;
         SparseVector<R>& column = LPColSetBase<R>::vector(j);
         for(int k = column.size() - 1; k >= 0; --k)
         {
            if(column.index(k) == i)
            {
               column.value(k) = newValue;
               break;
            }
         }
      }
      else
      {
         // Both calls may enlarge a vector, so they use the local copy of the value.
         appendEntry(rowSet(), i, j, newValue);
         appendEntry(columnSet(), j, i, newValue);
      }
   }
   else if(place >= 0)
   {
      // An entry set to 0 leaves both vectors, so nonzeroCount falls by one. Setting an absent
      // entry to 0 reaches neither branch and changes nothing.
      row.remove(place);
      removeEntryOfIndex(columnSet(), j, i);
   }
}

/// A change of sense negates every stored coefficient, so the stored
/// objective stays the one to be maximized.
template <class R>
void TvnLPBase<R>::setSense(OptimizationSense newSense)
{
   // The user's coefficients survive the change: with 4 stored as 4 when maximizing, switching to
   // minimize stores -4, and objective(j) still returns 4. Setting the current sense again must
   // not negate, or the stored signs would no longer match the sense.
   if(newSense != senseValue)
   {
      DenseVector<R>& stored = LPColSetBase<R>::objectiveValues;
      for(int j = 0; j < stored.dim(); ++j)
         stored[j] = -stored[j];
   }
   senseValue = newSense;
}

template <class R>
void TvnLPBase<R>::setObjectiveOffset(const R& value)
{
   // The offset is kept as given, without the sense applied, which is why setSense leaves it
   // alone.
   offsetValue = value;
}

// The members defined here, for both number types (the class itself is
// instantiated once, with the construction and queries).
#define TARVEN_LPBASE_CHANGE_MEMBERS(R)                                                            \
   template void TvnLPBase<R>::appendEntry(SVSetBase<R>&, int, int, const R&);                    \
   template void TvnLPBase<R>::removeEntryOfIndex(SVSetBase<R>&, int, int);                       \
   template void TvnLPBase<R>::appendDefaultColumnsUpTo(int);                                     \
   template void TvnLPBase<R>::appendDefaultRowsUpTo(int);                                        \
   template void TvnLPBase<R>::appendRowGetId(RowId&, const LPRowRecord<R>&);                     \
   template void TvnLPBase<R>::appendRow(const LPRowRecord<R>&);                                  \
   template void TvnLPBase<R>::appendRowsGetIds(RowId[], const LPRowSetBase<R>&);                 \
   template void TvnLPBase<R>::appendRows(const LPRowSetBase<R>&);                                \
   template void TvnLPBase<R>::appendColumnGetId(ColId&, const LPColRecord<R>&);                  \
   template void TvnLPBase<R>::appendColumn(const LPColRecord<R>&);                               \
   template void TvnLPBase<R>::appendColumnsGetIds(ColId[], const LPColSetBase<R>&);              \
   template void TvnLPBase<R>::appendColumns(const LPColSetBase<R>&);                             \
   template void TvnLPBase<R>::setObjectiveById(const ColId&, const R&);                          \
   template void TvnLPBase<R>::setObjective(int, const R&);                                       \
   template void TvnLPBase<R>::setObjectiveVector(const DenseVectorView<R>&);                     \
   template void TvnLPBase<R>::setLowerById(const ColId&, const R&);                              \
   template void TvnLPBase<R>::setLower(int, const R&);                                           \
   template void TvnLPBase<R>::setLowerVector(const DenseVectorView<R>&);                         \
   template void TvnLPBase<R>::setUpperById(const ColId&, const R&);                              \
   template void TvnLPBase<R>::setUpper(int, const R&);                                           \
   template void TvnLPBase<R>::setUpperVector(const DenseVectorView<R>&);                         \
   template void TvnLPBase<R>::setBoundsById(const ColId&, const R&, const R&);                   \
   template void TvnLPBase<R>::setBounds(int, const R&, const R&);                                \
   template void TvnLPBase<R>::setBoundVectors(const DenseVectorView<R>&, const DenseVectorView<R>&); \
   template void TvnLPBase<R>::setLeftSideById(const RowId&, const R&);                           \
   template void TvnLPBase<R>::setLeftSide(int, const R&);                                        \
   template void TvnLPBase<R>::setLeftSideVector(const DenseVectorView<R>&);                      \
   template void TvnLPBase<R>::setRightSideById(const RowId&, const R&);                          \
   template void TvnLPBase<R>::setRightSide(int, const R&);                                       \
   template void TvnLPBase<R>::setRightSideVector(const DenseVectorView<R>&);                     \
   template void TvnLPBase<R>::setSidesById(const RowId&, const R&, const R&);                    \
   template void TvnLPBase<R>::setSides(int, const R&, const R&);                                 \
   template void TvnLPBase<R>::setSideVectors(const DenseVectorView<R>&, const DenseVectorView<R>&); \
   template void TvnLPBase<R>::replaceRowById(const RowId&, const LPRowRecord<R>&);               \
   template void TvnLPBase<R>::replaceRow(int, const LPRowRecord<R>&);                            \
   template void TvnLPBase<R>::replaceColumnById(const ColId&, const LPColRecord<R>&);            \
   template void TvnLPBase<R>::replaceColumn(int, const LPColRecord<R>&);                         \
   template void TvnLPBase<R>::setEntryById(const RowId&, const ColId&, const R&);                \
   template void TvnLPBase<R>::setEntry(int, int, const R&);                                      \
   template void TvnLPBase<R>::setSense(OptimizationSense);                                       \
   template void TvnLPBase<R>::setObjectiveOffset(const R&);

// A member template defined in this file needs its own line in the macro, because its body is not
// visible where the class is instantiated; without that line, uses from other files would not
// link.
TARVEN_LPBASE_CHANGE_MEMBERS(double)
TARVEN_LPBASE_CHANGE_MEMBERS(Rational)
#undef TARVEN_LPBASE_CHANGE_MEMBERS

} // namespace tarven
