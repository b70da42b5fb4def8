#ifndef TARVEN_LP_LPCOL_H
#define TARVEN_LP_LPCOL_H

#include "foundation/messages.h"
#include "foundation/sparse_vector.h"

namespace tarven
{

/// One column handed into or out of an LP: lower <= x_j <= upper, its
/// objective coefficient as the user states it (the LP's sense not applied)
/// and its vector of (value, row number) pairs. Bounds at or beyond 1e100 in
/// absolute value are infinite. Defaults: bounds [0, 1e100], objective 0, no
/// entries.
template <class R>
class LPColRecord
{
public:
   /// A default column whose vector has room for n entries (2 when n < 1).
   explicit LPColRecord(int n = 0)
      : upperValue(infinity), lowerValue(0), objectiveValue(0), entries(n < 1 ? 2 : n)
   {
   }

   LPColRecord(const R& objective, const R& lower, const SparseVector<R>& columnVector,
               const R& upper)
      : upperValue(upper), lowerValue(lower), objectiveValue(objective), entries(columnVector)
   {
   }

   /// From a record of the other number type (exact toward Rational, by the
   /// Rational conversion toward double).
   template <class S>
   explicit LPColRecord(const LPColRecord<S>& other)
      : upperValue(static_cast<R>(other.upperBound())), lowerValue(static_cast<R>(other.lowerBound())),
        objectiveValue(static_cast<R>(other.objective())), entries(other.columnVector())
   {
   }

   R upperBound() const
   {
      return upperValue;
   }
   R lowerBound() const
   {
      return lowerValue;
   }
   R objective() const
   {
      return objectiveValue;
   }
   const OwnedSparseVector<R>& columnVector() const
   {
      return entries;
   }
   OwnedSparseVector<R>& columnVector()
   {
      return entries;
   }

   void setUpperBound(const R& upper)
   {
      upperValue = upper;
   }
   void setLowerBound(const R& lower)
   {
      lowerValue = lower;
   }
   void setObjective(const R& objective)
   {
      objectiveValue = objective;
   }
   void setColumnVector(const SparseVector<R>& columnVector)
   {
      entries = columnVector;
   }

private:
   // The plain names upperBound, lowerBound, objective and columnVector belong
   // to the accessors.
   R upperValue;
   R lowerValue;
   R objectiveValue;
   OwnedSparseVector<R> entries;
};

} // namespace tarven

#endif
