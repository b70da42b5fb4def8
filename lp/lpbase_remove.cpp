// The LP class: removing rows and columns, and the activities A x and y^T A.
//
// Removal protocol: operations that remove several rows take perm with one
// place per row; on entry perm[i] < 0 flags row i, on return perm[i] is the
// new number of every kept row (kept rows keep their order) and stays
// negative for every removed row. Removing a single row moves the last row
// into its place. Columns alike. Every removal ends in one of the four erase
// operations, reached through virtual dispatch.
//
// Numbers outside 0 .. count-1 (the negative number of an id that names
// nothing among them) are ignored by the delete forms: they remove nothing.

#include "foundation/alloc.h"
#include "foundation/exceptions.h"
#include "foundation/rational.h"
#include "lp/lpbase.h"

namespace tarven
{

namespace
{

/// Calls `work(temporary)` with a temporary int array of max(n, 1) places,
/// released afterwards also when `work` throws.
template <class Work>
void withTemporaryPerm(int n, Work work)
{
   int* temporary = nullptr;
   allocateArray(temporary, n > 1 ? n : 1);
   try
   {
      work(temporary);
   }
   catch(...)
   {
      freeArray(temporary);
      throw;
   }
   freeArray(temporary);
}

/// perm := the identity over `count` places, then -1 at every number
/// numberOf(k), k = n-1 down to 0, that lies in 0 .. count-1.
template <class NumberOf>
void flagNumbers(int perm[], int count, int n, NumberOf numberOf)
{
   for(int i = 0; i < count; ++i)
      perm[i] = i;
   for(int k = n - 1; k >= 0; --k)
   {
      const int i = numberOf(k);
      if(i >= 0 && i < count)
         perm[i] = -1;
   }
}

/// perm := -1 for the numbers start..end among 0 .. count-1, the identity
/// elsewhere.
void flagRange(int perm[], int count, int start, int end)
{
   for(int i = 0; i < count; ++i)
      perm[i] = (i >= start && i <= end) ? -1 : i;
}

/// Calls `work(numbers, n)` with a temporary array of the numbers start..end
/// clipped to 0 .. count-1 (n of them, possibly none).
template <class Work>
void withNumberRange(int count, int start, int end, Work work)
{
   const int first = start > 0 ? start : 0;
   const int last = end < count - 1 ? end : count - 1;
   const int n = last >= first ? last - first + 1 : 0;
   withTemporaryPerm(n, [&](int* numbers) {
      for(int k = 0; k < n; ++k)
         numbers[k] = first + k;
      work(numbers, n);
   });
}

/// Removes the entries whose index is flagged negative in perm and renumbers
/// the others by perm, in every vector of `set`. Each vector is walked from
/// its end, so the entry moved into a hole has been renumbered already.
template <class R>
void renumberEntries(SVSetBase<R>& set, const int perm[])
{
   for(int n = 0; n < set.num(); ++n)
   {
      SparseVector<R>& vector = set.vector(n);
      for(int k = vector.size() - 1; k >= 0; --k)
      {
         const int newIndex = perm[vector.index(k)];
         if(newIndex < 0)
            vector.remove(k);
         else
            vector.index(k) = newIndex;
      }
   }
}

/// In vector n of `set`, the entry with index `from` (searched from the end)
/// gets index `to`.
template <class R>
void changeEntryIndex(SVSetBase<R>& set, int n, int from, int to)
{
   SparseVector<R>& vector = set.vector(n);
   for(int k = vector.size() - 1; k >= 0; --k)
   {
      if(vector.index(k) == from)
      {
         vector.index(k) = to;
         return;
      }
   }
}

} // namespace

// ---------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------

template <class R>
void TvnLPBase<R>::deleteRowById(const RowId& id)
{
   deleteRow(rowNumber(id));
}

template <class R>
void TvnLPBase<R>::deleteRow(int i)
{
   if(i < 0 || i >= rowCount())
      return;
   eraseRow(i);
}

template <class R>
void TvnLPBase<R>::deleteRows(int numbers[], int n, int perm[])
{
   if(perm == nullptr)
   {
      withTemporaryPerm(rowCount(), [&](int* temporary) { deleteRows(numbers, n, temporary); });
      return;
   }
   flagNumbers(perm, rowCount(), n, [&](int k) { return numbers[k]; });
   deleteFlaggedRows(perm);
}

template <class R>
void TvnLPBase<R>::deleteRowsById(const RowId ids[], int n, int perm[])
{
   if(perm == nullptr)
   {
      withTemporaryPerm(rowCount(), [&](int* temporary) { deleteRowsById(ids, n, temporary); });
      return;
   }
   flagNumbers(perm, rowCount(), n, [&](int k) { return rowNumber(ids[k]); });
   deleteFlaggedRows(perm);
}

template <class R>
void TvnLPBase<R>::deleteFlaggedRows(int perm[])
{
   eraseFlaggedRows(perm);
}

template <class R>
void TvnLPBase<R>::deleteRowRange(int start, int end, int perm[])
{
   if(perm != nullptr)
   {
      flagRange(perm, rowCount(), start, end);
      deleteFlaggedRows(perm);
      return;
   }
   withNumberRange(rowCount(), start, end,
                   [&](int* numbers, int n) { deleteRows(numbers, n, nullptr); });
}

/// Row i leaves its columns; the entries of the last row n-1 are renamed to
/// row i in their columns; then the row set moves row n-1 into place i.
template <class R>
void TvnLPBase<R>::eraseRow(int i)
{
   const int n = rowCount();
   if(i < 0 || i >= n)
      return;
   const SparseVector<R>& row = LPRowSetBase<R>::vector(i);
   for(int k = row.size() - 1; k >= 0; --k)
      removeEntryOfIndex(columnSet(), row.index(k), i);

   if(i != n - 1)
   {
      const SparseVector<R>& lastRow = LPRowSetBase<R>::vector(n - 1);
      for(int k = lastRow.size() - 1; k >= 0; --k)
         changeEntryIndex(columnSet(), lastRow.index(k), n - 1, i);
   }

   LPRowSetBase<R>::eraseAt(i);
}

template <class R>
void TvnLPBase<R>::eraseFlaggedRows(int perm[])
{
   LPRowSetBase<R>::eraseFlagged(perm);
   renumberEntries(columnSet(), perm);
}

// ---------------------------------------------------------------------------
// Columns
// ---------------------------------------------------------------------------

template <class R>
void TvnLPBase<R>::deleteColumnById(const ColId& id)
{
   deleteColumn(columnNumber(id));
}

template <class R>
void TvnLPBase<R>::deleteColumn(int j)
{
   if(j < 0 || j >= columnCount())
      return;
   eraseColumn(j);
}

template <class R>
void TvnLPBase<R>::deleteColumns(int numbers[], int n, int perm[])
{
   if(perm == nullptr)
   {
      withTemporaryPerm(columnCount(), [&](int* temporary) { deleteColumns(numbers, n, temporary); });
      return;
   }
   flagNumbers(perm, columnCount(), n, [&](int k) { return numbers[k]; });
   deleteFlaggedColumns(perm);
}

template <class R>
void TvnLPBase<R>::deleteColumnsById(const ColId ids[], int n, int perm[])
{
   if(perm == nullptr)
   {
      withTemporaryPerm(columnCount(),
                        [&](int* temporary) { deleteColumnsById(ids, n, temporary); });
      return;
   }
   flagNumbers(perm, columnCount(), n, [&](int k) { return columnNumber(ids[k]); });
   deleteFlaggedColumns(perm);
}

template <class R>
void TvnLPBase<R>::deleteFlaggedColumns(int perm[])
{
   eraseFlaggedColumns(perm);
}

template <class R>
void TvnLPBase<R>::deleteColumnRange(int start, int end, int perm[])
{
   if(perm != nullptr)
   {
      flagRange(perm, columnCount(), start, end);
      deleteFlaggedColumns(perm);
      return;
   }
   withNumberRange(columnCount(), start, end,
                   [&](int* numbers, int n) { deleteColumns(numbers, n, nullptr); });
}

/// Column j leaves its rows; the entries of the last column n-1 are renamed
/// to column j in their rows; then the column set moves column n-1 into
/// place j with its bounds and objective.
template <class R>
void TvnLPBase<R>::eraseColumn(int j)
{
   const int n = columnCount();
   if(j < 0 || j >= n)
      return;
   const SparseVector<R>& column = LPColSetBase<R>::vector(j);
   for(int k = column.size() - 1; k >= 0; --k)
      removeEntryOfIndex(rowSet(), column.index(k), j);

   if(j != n - 1)
   {
      const SparseVector<R>& lastColumn = LPColSetBase<R>::vector(n - 1);
      for(int k = lastColumn.size() - 1; k >= 0; --k)
         changeEntryIndex(rowSet(), lastColumn.index(k), n - 1, j);
   }

   LPColSetBase<R>::eraseAt(j);
}

template <class R>
void TvnLPBase<R>::eraseFlaggedColumns(int perm[])
{
   LPColSetBase<R>::eraseFlagged(perm);
   renumberEntries(rowSet(), perm);
}

// ---------------------------------------------------------------------------
// Activities
// ---------------------------------------------------------------------------

/// activity := A primal, with primal indexed by columns and activity by rows:
/// activity[i] = sum over j of primal[j] * a(i,j), the terms of each entry
/// added in increasing order of j (column by column; zeros of primal not
/// skipped). Throws TvnInternalCodeException (XTVNLP01) when primal's
/// dimension is not the column count; activity is then untouched.
template <class R>
void TvnLPBase<R>::computeRowActivity(const DenseVectorView<R>& primal, DenseVector<R>& activity) const
{
   if(primal.dim() != columnCount())
      throw TvnInternalCodeException(
         "XTVNLP01 Primal vector for computing row activity has wrong dimension");
   activity.setDimension(rowCount());
   activity.clear();
   for(int j = 0; j < columnCount(); ++j)
      activity.addScaled(primal[j], columnVector(j));
}

/// activity := dual^T A, with dual indexed by rows and activity by columns:
/// activity[j] = sum over i of dual[i] * a(i,j), the terms added in
/// increasing order of i (row by row). Throws TvnInternalCodeException
/// (XTVNLP02) when dual's dimension is not the row count; activity is then
/// untouched.
template <class R>
void TvnLPBase<R>::computeColumnActivity(const DenseVectorView<R>& dual, DenseVector<R>& activity) const
{
   if(dual.dim() != rowCount())
      throw TvnInternalCodeException("XTVNLP02 Dual vector for computing activity has wrong dimension");
   activity.setDimension(columnCount());
   activity.clear();
   for(int i = 0; i < rowCount(); ++i)
      activity.addScaled(dual[i], rowVector(i));
}

// The members defined here, for both number types (the class itself is
// instantiated once, with the construction and queries).
#define TARVEN_LPBASE_REMOVE_MEMBERS(R)                                                            \
   template void TvnLPBase<R>::deleteRowById(const RowId&);                                       \
   template void TvnLPBase<R>::deleteRow(int);                                                    \
   template void TvnLPBase<R>::deleteRows(int[], int, int[]);                                     \
   template void TvnLPBase<R>::deleteRowsById(const RowId[], int, int[]);                         \
   template void TvnLPBase<R>::deleteFlaggedRows(int[]);                                          \
   template void TvnLPBase<R>::deleteRowRange(int, int, int[]);                                   \
   template void TvnLPBase<R>::eraseRow(int);                                                     \
   template void TvnLPBase<R>::eraseFlaggedRows(int[]);                                           \
   template void TvnLPBase<R>::deleteColumnById(const ColId&);                                    \
   template void TvnLPBase<R>::deleteColumn(int);                                                 \
   template void TvnLPBase<R>::deleteColumns(int[], int, int[]);                                  \
   template void TvnLPBase<R>::deleteColumnsById(const ColId[], int, int[]);                      \
   template void TvnLPBase<R>::deleteFlaggedColumns(int[]);                                       \
   template void TvnLPBase<R>::deleteColumnRange(int, int, int[]);                                \
   template void TvnLPBase<R>::eraseColumn(int);                                                  \
   template void TvnLPBase<R>::eraseFlaggedColumns(int[]);                                        \
   template void TvnLPBase<R>::computeRowActivity(const DenseVectorView<R>&, DenseVector<R>&) const; \
   template void TvnLPBase<R>::computeColumnActivity(const DenseVectorView<R>&, DenseVector<R>&) const;

TARVEN_LPBASE_REMOVE_MEMBERS(double)
TARVEN_LPBASE_REMOVE_MEMBERS(Rational)
#undef TARVEN_LPBASE_REMOVE_MEMBERS

} // namespace tarven
