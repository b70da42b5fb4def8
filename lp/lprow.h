#ifndef TARVEN_LP_LPROW_H
#define TARVEN_LP_LPROW_H

#include "foundation/messages.h"
#include "foundation/sparse_vector.h"

namespace tarven
{

/// Classification of a row by its sides, tested in this order: rhs >= 1e100
/// gives ROW_AT_LEAST (so does a row with no finite side), lhs <= -1e100
/// ROW_AT_MOST, lhs == rhs ROW_EQUALITY, otherwise ROW_RANGED.
enum RowKind
{
   ROW_AT_MOST = 0,
   ROW_EQUALITY = 1,
   ROW_AT_LEAST = 2,
   ROW_RANGED = 3
};

/// One row handed into or out of an LP: lhs <= rowVector * x <= rhs, the
/// vector holding (value, column number) pairs. Sides at or beyond 1e100 in
/// absolute value are infinite. Defaults: lhs 0, rhs 1e100, no entries.
template <class R>
class LPRowRecord
{
public:
   /// An empty row (0 <= row) whose vector has room for n entries (2 when n < 1).
   explicit LPRowRecord(int n = 0) : lhsValue(0), rhsValue(infinity), entries(n < 1 ? 2 : n) {}

   LPRowRecord(const R& lhs, const SparseVector<R>& rowVector, const R& rhs)
      : lhsValue(lhs), rhsValue(rhs), entries(rowVector)
   {
   }

   /// From a record of the other number type (exact toward Rational, by the
   /// Rational conversion toward double).
   template <class S>
   explicit LPRowRecord(const LPRowRecord<S>& other)
      : lhsValue(static_cast<R>(other.leftSide())), rhsValue(static_cast<R>(other.rightSide())),
        entries(other.rowVector())
   {
   }

   R leftSide() const
   {
      return lhsValue;
   }
   R rightSide() const
   {
      return rhsValue;
   }
   const OwnedSparseVector<R>& rowVector() const
   {
      return entries;
   }
   OwnedSparseVector<R>& rowVector()
   {
      return entries;
   }

   void setLeftSide(const R& lhs)
   {
      lhsValue = lhs;
   }
   void setRightSide(const R& rhs)
   {
      rhsValue = rhs;
   }
   void setRowVector(const SparseVector<R>& rowVector)
   {
      entries = rowVector;
   }

private:
   // The plain names leftSide, rightSide and rowVector belong to the accessors.
   R lhsValue;
   R rhsValue;
   OwnedSparseVector<R> entries;
};

} // namespace tarven

#endif
