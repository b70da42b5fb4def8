// The LP class: construction, copying, clearing and the read-only queries.

#include "lp/lpbase.h"

#include "foundation/rational.h"

namespace tarven
{

template <class R>
TvnLPBase<R>::TvnLPBase()
   : LPRowSetBase<R>(-1, -1), LPColSetBase<R>(-1, -1), senseValue(SENSE_MAXIMIZE), offsetValue(0)
{
   // This is the state that clearProblem restores; the two must stay in agreement.
   LPRowSetBase<R>::clearAll();
   LPColSetBase<R>::clearAll();
}

template <class R>
TvnLPBase<R>::TvnLPBase(const TvnLPBase& other)
   : LPRowSetBase<R>(static_cast<const LPRowSetBase<R>&>(other)),
     LPColSetBase<R>(static_cast<const LPColSetBase<R>&>(other)), senseValue(other.senseValue),
     offsetValue(other.offsetValue)
{
}

template <class R>
TvnLPBase<R>& TvnLPBase<R>::operator=(const TvnLPBase& other)
{
   if(this != &other)
   {
      LPRowSetBase<R>::operator=(static_cast<const LPRowSetBase<R>&>(other));
      LPColSetBase<R>::operator=(static_cast<const LPColSetBase<R>&>(other));
      senseValue = other.senseValue;
      offsetValue = other.offsetValue;
   }
   return *this;
}

template <class R>
TvnLPBase<R>::~TvnLPBase()
{
}

// Both sets are emptied together because each holds its own copy of the matrix; clearing one alone
// would leave entries whose counterparts are gone.
template <class R>
void TvnLPBase<R>::clearProblem()
{
   LPRowSetBase<R>::clearAll();
   LPColSetBase<R>::clearAll();
   senseValue = SENSE_MAXIMIZE;
   offsetValue = 0;
}

template <class R>
void TvnLPBase<R>::onRowsAppended(int)
{
}

template <class R>
void TvnLPBase<R>::onColumnsAppended(int)
{
}

// Only the column copy is counted. Adding the row copy as well would count every entry twice.
template <class R>
int TvnLPBase<R>::nonzeroCount() const
{
   int count = 0;
   for(int j = 0; j < columnCount(); ++j)
      count += columnVector(j).size();
   return count;
}

template <class R>
void TvnLPBase<R>::extractObjective(DenseVector<R>& out) const
{
   // The cast selects assignment from a view, so out must already have one place per column.
   out = static_cast<const DenseVectorView<R>&>(storedObjectiveVector());
   // Negating again undoes the stored sign: a user's 3 is stored as -3 when minimizing and comes
   // out as 3.
   if(senseValue == SENSE_MINIMIZE)
   {
      for(int j = 0; j < out.dim(); ++j)
         out[j] = -out[j];
   }
}

template <class R>
void TvnLPBase<R>::extractRow(int i, LPRowRecord<R>& out) const
{
   out.setLeftSide(leftSide(i));
   out.setRightSide(rightSide(i));
   out.setRowVector(rowVector(i));
}

// As out is emptied before the first row is read, it must not be this LP's own row set.
template <class R>
void TvnLPBase<R>::extractRows(int start, int end, LPRowSetBase<R>& out) const
{
   out.clearAll();
   for(int i = start; i <= end; ++i)
      out.appendValues(leftSide(i), rowVector(i), rightSide(i));
}

template <class R>
void TvnLPBase<R>::extractColumn(int j, LPColRecord<R>& out) const
{
   out.setUpperBound(upperBound(j));
   out.setLowerBound(lowerBound(j));
   out.setObjective(objective(j));
   out.setColumnVector(columnVector(j));
}

// The objective goes out in the user's sense, so the result can be handed to appendColumns, which
// applies the sense itself. As in extractRows, out must not be the LP's own set.
template <class R>
void TvnLPBase<R>::extractColumns(int start, int end, LPColSetBase<R>& out) const
{
   out.clearAll();
   for(int j = start; j <= end; ++j)
      out.appendValues(objective(j), lowerBound(j), columnVector(j), upperBound(j));
}

template <class R>
R TvnLPBase<R>::largestAbsEntry() const
{
   R largest(0);
   for(int j = 0; j < columnCount(); ++j)
   {
      const R candidate = columnVector(j).maxAbsValue();
      if(candidate > largest)
         largest = candidate;
   }
   return largest;
}

template <class R>
R TvnLPBase<R>::smallestAbsEntry() const
{
   // The start value is returned as it stands when no column offers a smaller one.
   R smallest(infinity);
   for(int j = 0; j < columnCount(); ++j)
   {
      const R candidate = columnVector(j).minAbsValue();
      if(candidate < smallest)
         smallest = candidate;
   }
   return smallest;
}

template class TvnLPBase<double>;
template class TvnLPBase<Rational>;

} // namespace tarven
