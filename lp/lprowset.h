#ifndef TARVEN_LP_LPROWSET_H
#define TARVEN_LP_LPROWSET_H

#include <type_traits>

#include "foundation/dense_vector.h"
#include "foundation/keyed_set.h"
#include "foundation/messages.h"
#include "foundation/sparse_vector.h"
#include "foundation/svset.h"
#include "lp/lpset_support.h"
#include "lp/lprow.h"

namespace tarven
{

/// The rows of an LP: a set of sparse row vectors (member i is row i, with
/// (value, column number) entries) extended by the left-hand and right-hand
/// side of every row. Invariant after every operation: both side vectors have
/// dimension num().
template <class R>
class LPRowSetBase : public SVSetBase<R>
{
   template <class S>
   friend class LPRowSetBase;

public:
   /// (max, memMax) <= 0 give the sparse-vector set's defaults (room for 8
   /// rows and 8 x max nonzeros); key growth 1.1, store growth 1.2.
   explicit LPRowSetBase(int max = -1, int memMax = -1)
      : SVSetBase<R>(max, memMax, 1.1, 1.2), leftSides(0), rightSides(0)
   {
   }

   LPRowSetBase(const LPRowSetBase& other)
      : SVSetBase<R>(other), leftSides(other.leftSides), rightSides(other.rightSides)
   {
      lpset_support::restoreEmptyMembers(*this, other.num());
   }

   /// From a set of the other number type, value by value.
   template <class S, class = std::enable_if_t<!std::is_same<S, R>::value>>
   explicit LPRowSetBase(const LPRowSetBase<S>& other)
      : SVSetBase<R>(static_cast<const SVSetBase<S>&>(other)), leftSides(other.leftSides),
        rightSides(other.rightSides)
   {
      lpset_support::restoreEmptyMembers(*this, other.num());
   }

   /// Exchanges rows and sides with `other`, nothing copied.
   void swapContents(LPRowSetBase& other) noexcept
   {
      SVSetBase<R>::swapContents(other);
      leftSides.swapContents(other.leftSides);
      rightSides.swapContents(other.rightSides);
   }

   LPRowSetBase& operator=(const LPRowSetBase& other)
   {
      if(this != &other)
      {
         SVSetBase<R>::operator=(other);
         lpset_support::restoreEmptyMembers(*this, other.num());
         leftSides = other.leftSides;
         rightSides = other.rightSides;
      }
      return *this;
   }

   /// From the other number type: exact toward Rational, by the Rational
   /// conversion toward double.
   template <class S, class = std::enable_if_t<!std::is_same<S, R>::value>>
   LPRowSetBase& operator=(const LPRowSetBase<S>& other)
   {
      SVSetBase<R>::clear(other.storeSize());
      if(other.num() > 0)
         SVSetBase<R>::add(static_cast<const SVSetBase<S>&>(other));
      leftSides = other.leftSides;
      rightSides = other.rightSides;
      return *this;
   }

   // Queries (i a row number, no checks).

   R leftSide(int i) const
   {
      return leftSides[i];
   }
   R rightSide(int i) const
   {
      return rightSides[i];
   }
   const DenseVector<R>& leftSideVector() const
   {
      return leftSides;
   }
   const DenseVector<R>& rightSideVector() const
   {
      return rightSides;
   }
   /// The sides for in-place changes of values (never of the dimension).
   DenseVectorView<R>& writableLeftSides()
   {
      return leftSides;
   }
   DenseVectorView<R>& writableRightSides()
   {
      return rightSides;
   }

   /// rhs >= 1e100: ROW_AT_LEAST (a free row too); lhs <= -1e100: ROW_AT_MOST;
   /// lhs == rhs: ROW_EQUALITY; else ROW_RANGED. Exact for Rational.
   RowKind rowKind(int i) const
   {
      if(rightSides[i] >= infinity)
         return ROW_AT_LEAST;
      if(leftSides[i] <= -infinity)
         return ROW_AT_MOST;
      if(leftSides[i] == rightSides[i])
         return ROW_EQUALITY;
      return ROW_RANGED;
   }

   // Appending: the new rows get the numbers num(), num()+1, ...

   /// All rows of `rows`, in number order, with their sides.
   void appendSet(const LPRowSetBase& rows)
   {
      const int first = this->num();
      SVSetBase<R>::add(static_cast<const SVSetBase<R>&>(rows));
      fitDimensions();
      for(int k = 0; k < rows.num(); ++k)
      {
         leftSides[first + k] = rows.leftSides[k];
         rightSides[first + k] = rows.rightSides[k];
      }
   }

   void appendRecord(const LPRowRecord<R>& row)
   {
      appendValues(row.leftSide(), row.rowVector(), row.rightSide());
   }

   void appendValues(const R& lhs, const SparseVector<R>& rowVector, const R& rhs)
   {
      ItemKey key;
      SVSetBase<R>::add(key, rowVector);
      fitDimensions();
      leftSides[this->num() - 1] = lhs;
      rightSides[this->num() - 1] = rhs;
   }

   // Removing.

   /// Removes row i; the last row takes number i with its sides.
   void eraseAt(int i)
   {
      SVSetBase<R>::remove(i);
      const int n = this->num();
      leftSides[i] = leftSides[n];
      rightSides[i] = rightSides[n];
      leftSides.setDimension(n);
      rightSides.setDimension(n);
   }

   /// Removes every row i with perm[i] < 0 (perm has num() entries); the kept
   /// rows keep their order, perm[i] receives each one's new number.
   void eraseFlagged(int perm[])
   {
      const int oldCount = this->num();
      SVSetBase<R>::remove(perm);
      lpset_support::compactFlagged(perm, oldCount, leftSides, rightSides);
      leftSides.setDimension(this->num());
      rightSides.setDimension(this->num());
   }

   /// No rows; the store keeps up to 10000 nonzeros of capacity, the side
   /// vectors all their memory.
   void clearAll()
   {
      SVSetBase<R>::clear();
      leftSides.setDimension(0);
      rightSides.setDimension(0);
   }

protected:
   DenseVector<R> leftSides;   ///< lhs of row i at i; -1e100 or less: none
   DenseVector<R> rightSides;  ///< rhs of row i at i; 1e100 or more: none

   /// Side vectors grown (with headroom) to num() when they fall short.
   void fitDimensions()
   {
      if(leftSides.dim() < this->num())
      {
         leftSides.setDimension(this->num());
         rightSides.setDimension(this->num());
      }
   }
};

} // namespace tarven

#endif
