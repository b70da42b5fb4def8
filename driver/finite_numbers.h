#ifndef TARVEN_DRIVER_FINITE_NUMBERS_H
#define TARVEN_DRIVER_FINITE_NUMBERS_H

// Whether numbers bound for the rational LP have a rational value: none is
// NaN or an IEEE infinity (no bound is +-1e100, a finite double). Checked
// before a change or copy reaches either LP, since the conversion throws
// only part-way.

#include <cmath>

#include "foundation/dense_vector.h"
#include "foundation/sparse_vector.h"
#include "lp/lpbase.h"
#include "lp/lpcol.h"
#include "lp/lpcolset.h"
#include "lp/lprow.h"
#include "lp/lprowset.h"

namespace tarven
{

inline bool allFinite(double value)
{
   return std::isfinite(value);
}

inline bool allFinite(const DenseVectorView<double>& values)
{
   for(int k = 0; k < values.dim(); ++k)
   {
      if(!std::isfinite(values[k]))
         return false;
   }
   return true;
}

inline bool allFinite(const SparseVector<double>& entries)
{
   for(int k = 0; k < entries.size(); ++k)
   {
      if(!std::isfinite(entries.value(k)))
         return false;
   }
   return true;
}

inline bool allFinite(const LPRowRecord<double>& row)
{
   return allFinite(row.leftSide()) && allFinite(row.rightSide()) && allFinite(row.rowVector());
}

inline bool allFinite(const LPColRecord<double>& column)
{
   return allFinite(column.objective()) && allFinite(column.lowerBound())
          && allFinite(column.upperBound()) && allFinite(column.columnVector());
}

inline bool allFinite(const LPRowSetBase<double>& rows)
{
   for(int i = 0; i < rows.num(); ++i)
   {
      if(!allFinite(rows.vector(i)))
         return false;
   }
   return allFinite(rows.leftSideVector()) && allFinite(rows.rightSideVector());
}

/// The column data without the entries (of a column set or a whole LP,
/// which holds its entries by rows too).
template <class Columns>
inline bool allColumnDataFinite(const Columns& columns)
{
   return allFinite(columns.storedObjectiveVector()) && allFinite(columns.lowerBoundVector())
          && allFinite(columns.upperBoundVector());
}

inline bool allFinite(const LPColSetBase<double>& columns)
{
   for(int j = 0; j < columns.num(); ++j)
   {
      if(!allFinite(columns.vector(j)))
         return false;
   }
   return allColumnDataFinite(columns);
}

/// A whole LP: the entries once, by rows.
inline bool allFinite(const TvnLPBase<double>& lp)
{
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      if(!allFinite(lp.rowVector(i)))
         return false;
   }
   return allFinite(lp.objectiveOffset()) && allFinite(lp.leftSideVector())
          && allFinite(lp.rightSideVector()) && allColumnDataFinite(lp);
}

} // namespace tarven

#endif
