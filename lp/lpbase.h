#ifndef TARVEN_LP_LPBASE_H
#define TARVEN_LP_LPBASE_H

#include <iosfwd>
#include <type_traits>
#include <utility>

#include "basis/vector_id.h"
#include "foundation/dense_vector.h"
#include "foundation/sparse_vector.h"
#include "lp/lpcol.h"
#include "lp/lpcolset.h"
#include "lp/lprow.h"
#include "lp/lprowset.h"

namespace tarven
{

class NameTable;
class OwnedIndexSet;

/// The sense of the objective. The LP stores every objective coefficient
/// multiplied by the sense, so the stored objective is always maximized.
enum OptimizationSense
{
   SENSE_MINIMIZE = -1,
   SENSE_MAXIMIZE = 1
};

/// A linear program over R (double or Rational):
///
///    optimize  c^T x + objectiveOffset   (sense: minimize or maximize)
///    subject to lhs <= A x <= rhs,  lower <= x <= upper,
///
/// with sides and bounds at or beyond 1e100 in absolute value infinite. The
/// matrix is held twice: row i's vector holds (a(i,j), j), column j's vector
/// (a(i,j), i), every entry exactly once in each, same value. The column set
/// stores c_j * sense (see `storedObjective`).
///
/// Rows and columns are addressed by number (0 .. count-1; numbers change on
/// removal) or by RowId/ColId (the key of the row's or column's slot, stable
/// while it exists). Operations check no numbers or ids unless stated.
///
/// Every compound operation reaches its parts through virtual dispatch and
/// every append and removal ends in a virtual operation, so that a subclass
/// (the simplex solver) sees every change of the LP.
template <class R>
class TvnLPBase : protected LPRowSetBase<R>, protected LPColSetBase<R>
{
   template <class S>
   friend class TvnLPBase;

public:
   // ---------------------------------------------------------------------
   // Construction, assignment
   // ---------------------------------------------------------------------

   /// An empty LP: no rows or columns, sense +1 (maximize), offset 0.
   TvnLPBase();
   TvnLPBase(const TvnLPBase& other);
   /// From an LP of the other number type: every number converted (exactly
   /// toward Rational, by the Rational conversion toward double); the stored
   /// objective is converted as stored, so the sense carries over unchanged.
   template <class S, class = std::enable_if_t<!std::is_same<S, R>::value>>
   explicit TvnLPBase(const TvnLPBase<S>& other)
      : LPRowSetBase<R>(static_cast<const LPRowSetBase<S>&>(other)),
        LPColSetBase<R>(static_cast<const LPColSetBase<S>&>(other)),
        senseValue(other.senseValue == SENSE_MINIMIZE ? SENSE_MINIMIZE : SENSE_MAXIMIZE),
        offsetValue(static_cast<R>(other.offsetValue))
   {
   }

   /// Row set, column set, sense and offset, in that order.
   TvnLPBase& operator=(const TvnLPBase& other);

   /// Exchanges the whole LP with `other` (rows, columns, sense, offset):
   /// each ends up as the other was, member for member, without a copy.
   void swapContents(TvnLPBase& other)
   {
      LPRowSetBase<R>::swapContents(other);
      LPColSetBase<R>::swapContents(other);
      std::swap(senseValue, other.senseValue);
      std::swap(offsetValue, other.offsetValue);
   }
   template <class S, class = std::enable_if_t<!std::is_same<S, R>::value>>
   TvnLPBase& operator=(const TvnLPBase<S>& other)
   {
      LPRowSetBase<R>::operator=(static_cast<const LPRowSetBase<S>&>(other));
      LPColSetBase<R>::operator=(static_cast<const LPColSetBase<S>&>(other));
      senseValue = other.senseValue == SENSE_MINIMIZE ? SENSE_MINIMIZE : SENSE_MAXIMIZE;
      offsetValue = static_cast<R>(other.offsetValue);
      return *this;
   }

   // ---------------------------------------------------------------------
   // Virtual operations, in this order (a subclass relies on it)
   // ---------------------------------------------------------------------

   virtual void appendRowGetId(RowId& id, const LPRowRecord<R>& row);
   virtual void appendRow(const LPRowRecord<R>& row);
   virtual void appendRowsGetIds(RowId ids[], const LPRowSetBase<R>& rows);
   virtual void appendRows(const LPRowSetBase<R>& rows);
   virtual void appendColumnGetId(ColId& id, const LPColRecord<R>& column);
   virtual void appendColumn(const LPColRecord<R>& column);
   virtual void appendColumnsGetIds(ColId ids[], const LPColSetBase<R>& columns);
   virtual void appendColumns(const LPColSetBase<R>& columns);

   virtual void deleteRowById(const RowId& id);
   virtual void deleteRow(int i);
   virtual void deleteRows(int numbers[], int n, int perm[] = nullptr);
   virtual void deleteRowsById(const RowId ids[], int n, int perm[] = nullptr);
   virtual void deleteFlaggedRows(int perm[]);
   virtual void deleteRowRange(int start, int end, int perm[] = nullptr);
   virtual void deleteColumnById(const ColId& id);
   virtual void deleteColumn(int j);
   virtual void deleteColumns(int numbers[], int n, int perm[] = nullptr);
   virtual void deleteColumnsById(const ColId ids[], int n, int perm[] = nullptr);
   virtual void deleteFlaggedColumns(int perm[]);
   virtual void deleteColumnRange(int start, int end, int perm[] = nullptr);

   /// Both sets emptied, sense +1, offset 0.
   virtual void clearProblem();

   // Readers and writers (defined with the file formats).
   virtual bool parseLpFormat(std::istream& in, NameTable* rowNames = nullptr,
                              NameTable* colNames = nullptr,
                              OwnedIndexSet* integerColumns = nullptr);
   virtual bool parseMpsFormat(std::istream& in, NameTable* rowNames = nullptr,
                               NameTable* colNames = nullptr,
                               OwnedIndexSet* integerColumns = nullptr);
   virtual bool parseAnyFormat(std::istream& in, NameTable* rowNames = nullptr,
                               NameTable* colNames = nullptr,
                               OwnedIndexSet* integerColumns = nullptr);
   virtual bool loadFromFile(const char* fileName, NameTable* rowNames = nullptr,
                             NameTable* colNames = nullptr,
                             OwnedIndexSet* integerColumns = nullptr);
   virtual void emitLpFormat(std::ostream& out, const NameTable* rowNames = nullptr,
                             const NameTable* colNames = nullptr,
                             const OwnedIndexSet* integerColumns = nullptr) const;
   virtual void emitMpsFormat(std::ostream& out, const NameTable* rowNames = nullptr,
                              const NameTable* colNames = nullptr,
                              const OwnedIndexSet* integerColumns = nullptr) const;
   virtual void saveToFile(const char* fileName, const NameTable* rowNames = nullptr,
                           const NameTable* colNames = nullptr,
                           const OwnedIndexSet* integerColumns = nullptr) const;

   virtual void setObjectiveById(const ColId& id, const R& value);
   /// Column j's objective coefficient in the user's sense: stored as -c
   /// when minimizing, c when maximizing.
   virtual void setObjective(int j, const R& value);
   virtual void setObjectiveVector(const DenseVectorView<R>& objective);
   virtual void setLowerById(const ColId& id, const R& value);
   virtual void setLower(int j, const R& value);
   virtual void setLowerVector(const DenseVectorView<R>& lower);
   virtual void setUpperById(const ColId& id, const R& value);
   virtual void setUpper(int j, const R& value);
   virtual void setUpperVector(const DenseVectorView<R>& upper);
   virtual void setBoundsById(const ColId& id, const R& lower, const R& upper);
   virtual void setBounds(int j, const R& lower, const R& upper);
   virtual void setBoundVectors(const DenseVectorView<R>& lower, const DenseVectorView<R>& upper);
   virtual void setLeftSideById(const RowId& id, const R& value);
   virtual void setLeftSide(int i, const R& value);
   virtual void setLeftSideVector(const DenseVectorView<R>& lhs);
   virtual void setRightSideById(const RowId& id, const R& value);
   virtual void setRightSide(int i, const R& value);
   virtual void setRightSideVector(const DenseVectorView<R>& rhs);
   virtual void setSidesById(const RowId& id, const R& lhs, const R& rhs);
   virtual void setSides(int i, const R& lhs, const R& rhs);
   virtual void setSideVectors(const DenseVectorView<R>& lhs, const DenseVectorView<R>& rhs);
   virtual void replaceRowById(const RowId& id, const LPRowRecord<R>& row);
   virtual void replaceRow(int i, const LPRowRecord<R>& row);
   virtual void replaceColumnById(const ColId& id, const LPColRecord<R>& column);
   virtual void replaceColumn(int j, const LPColRecord<R>& column);
   virtual void setEntryById(const RowId& rowId, const ColId& colId, const R& value);
   virtual void setEntry(int i, int j, const R& value);
   virtual void setSense(OptimizationSense newSense);
   virtual void setObjectiveOffset(const R& value);

   virtual void computeRowActivity(const DenseVectorView<R>& primal, DenseVector<R>& activity) const;
   virtual void computeColumnActivity(const DenseVectorView<R>& dual, DenseVector<R>& activity) const;

   /// Removes row i; the last row takes number i (its id stays valid).
   virtual void eraseRow(int i);
   /// Removes every row i with perm[i] < 0; kept rows keep their order and
   /// perm[i] receives each kept row's new number.
   virtual void eraseFlaggedRows(int perm[]);
   virtual void eraseColumn(int j);
   virtual void eraseFlaggedColumns(int perm[]);

protected:
   /// Called after every append with the number of rows (columns) it added,
   /// which are the last ones; n may be 0. Nothing happens here.
   virtual void onRowsAppended(int n);
   virtual void onColumnsAppended(int n);

public:
   virtual ~TvnLPBase();

   // ---------------------------------------------------------------------
   // Read-only queries (Rational values are returned as copies)
   // ---------------------------------------------------------------------

   int rowCount() const
   {
      return LPRowSetBase<R>::num();
   }
   int columnCount() const
   {
      return LPColSetBase<R>::num();
   }
   /// The sum of the sizes of all column vectors.
   int nonzeroCount() const;

   const SparseVector<R>& rowVector(int i) const
   {
      return LPRowSetBase<R>::vector(i);
   }
   const SparseVector<R>& columnVector(int j) const
   {
      return LPColSetBase<R>::vector(j);
   }
   const DenseVector<R>& leftSideVector() const
   {
      return LPRowSetBase<R>::leftSideVector();
   }
   const DenseVector<R>& rightSideVector() const
   {
      return LPRowSetBase<R>::rightSideVector();
   }
   const DenseVector<R>& lowerBoundVector() const
   {
      return LPColSetBase<R>::lowerBoundVector();
   }
   const DenseVector<R>& upperBoundVector() const
   {
      return LPColSetBase<R>::upperBoundVector();
   }
   /// The stored objective: c_j * sense, the form to be maximized.
   const DenseVector<R>& storedObjectiveVector() const
   {
      return LPColSetBase<R>::storedObjectiveVector();
   }

   R leftSide(int i) const
   {
      return LPRowSetBase<R>::leftSide(i);
   }
   R rightSide(int i) const
   {
      return LPRowSetBase<R>::rightSide(i);
   }
   R lowerBound(int j) const
   {
      return LPColSetBase<R>::lowerBound(j);
   }
   R upperBound(int j) const
   {
      return LPColSetBase<R>::upperBound(j);
   }
   /// Column j's coefficient in the user's sense.
   R objective(int j) const
   {
      return senseValue == SENSE_MINIMIZE ? R(-LPColSetBase<R>::storedObjective(j))
                                          : LPColSetBase<R>::storedObjective(j);
   }
   /// Column j's stored coefficient, c_j * sense.
   R storedObjective(int j) const
   {
      return LPColSetBase<R>::storedObjective(j);
   }
   RowKind rowKind(int i) const
   {
      return LPRowSetBase<R>::rowKind(i);
   }

   OptimizationSense sense() const
   {
      return static_cast<OptimizationSense>(senseValue);
   }
   R objectiveOffset() const
   {
      return offsetValue;
   }

   /// out := the user's objective; out's dimension must be the column count.
   void extractObjective(DenseVector<R>& out) const;
   /// out := copies of row i's sides and vector.
   void extractRow(int i, LPRowRecord<R>& out) const;
   /// out := rows start..end (inclusive, increasing); empty when end < start.
   void extractRows(int start, int end, LPRowSetBase<R>& out) const;
   /// out := copies of column j's bounds, user objective and vector.
   void extractColumn(int j, LPColRecord<R>& out) const;
   /// out := columns start..end (inclusive, increasing), objective in the
   /// user's sense; empty when end < start.
   void extractColumns(int start, int end, LPColSetBase<R>& out) const;

   /// max |a(i,j)| over all entries; 0 without entries.
   R largestAbsEntry() const;
   /// min |a(i,j)| over all entries; 1e100 without entries.
   R smallestAbsEntry() const;

   RowId rowId(int i) const
   {
      return RowId(LPRowSetBase<R>::key(i));
   }
   ColId columnId(int j) const
   {
      return ColId(LPColSetBase<R>::key(j));
   }
   /// The current number of the row that id names: -1 for a slot outside
   /// the table, negative for a removed row.
   int rowNumber(const RowId& id) const
   {
      return LPRowSetBase<R>::number(id);
   }
   int columnNumber(const ColId& id) const
   {
      return LPColSetBase<R>::number(id);
   }
   /// columnNumber for info > 0, else rowNumber (an invalid id is looked up as a row).
   int indexOf(const VectorId& id) const
   {
      return id.info > 0 ? columnNumber(ColId(id)) : rowNumber(RowId(id));
   }

   /// The 16 lines of size statistics (defined with the file formats).
   void printModelStatistics(std::ostream& out) const;

   // ---------------------------------------------------------------------
   // The sets themselves, and in-place access to the numbers
   // ---------------------------------------------------------------------
   // The scalers and the simplex solver rewrite values in place. Through
   // these accessors a caller may change values (both copies of a matrix
   // entry alike) but never indices, sizes or dimensions: those belong to
   // the operations above, which keep the two copies of the matrix in step.

   const LPRowSetBase<R>& rowSet() const
   {
      return *this;
   }
   const LPColSetBase<R>& columnSet() const
   {
      return *this;
   }
   LPRowSetBase<R>& rowSet()
   {
      return *this;
   }
   LPColSetBase<R>& columnSet()
   {
      return *this;
   }
   SparseVector<R>& writableRowVector(int i)
   {
      return LPRowSetBase<R>::vector(i);
   }
   SparseVector<R>& writableColumnVector(int j)
   {
      return LPColSetBase<R>::vector(j);
   }
   DenseVectorView<R>& writableLeftSides()
   {
      return LPRowSetBase<R>::writableLeftSides();
   }
   DenseVectorView<R>& writableRightSides()
   {
      return LPRowSetBase<R>::writableRightSides();
   }
   DenseVectorView<R>& writableLowerBounds()
   {
      return LPColSetBase<R>::writableLowerBounds();
   }
   DenseVectorView<R>& writableUpperBounds()
   {
      return LPColSetBase<R>::writableUpperBounds();
   }
   DenseVectorView<R>& writableStoredObjective()
   {
      return LPColSetBase<R>::writableStoredObjective();
   }

private:
   int senseValue;  ///< an OptimizationSense: -1 or +1
   R offsetValue;   ///< constant term of the objective

   /// c * sense: the stored form of a user coefficient, and back.
   R senseApplied(const R& c) const
   {
      return senseValue == SENSE_MINIMIZE ? R(-c) : c;
   }
   /// Appends empty default columns (bounds [0, 1e100], objective 0) until
   /// column j exists; the same for rows (sides [0, 1e100]).
   void appendDefaultColumnsUpTo(int j);
   void appendDefaultRowsUpTo(int i);
   /// Puts (value, index) at the end of member vector n of `set`, enlarging
   /// it by one place when it is full.
   static void appendEntry(SVSetBase<R>& set, int n, int index, const R& value);
   /// Removes the entry with index `index` from member vector n of `set`,
   /// searching from its end; the vector's last entry moves into the hole.
   static void removeEntryOfIndex(SVSetBase<R>& set, int n, int index);
};

} // namespace tarven

#endif
