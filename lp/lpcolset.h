#ifndef TARVEN_LP_LPCOLSET_H
#define TARVEN_LP_LPCOLSET_H

#include <type_traits>

#include "foundation/dense_vector.h"
#include "foundation/keyed_set.h"
#include "foundation/sparse_vector.h"
#include "foundation/svset.h"
#include "lp/lpset_support.h"
#include "lp/lpcol.h"

namespace tarven
{

/// The columns of an LP: a set of sparse column vectors (member j is column
/// j, with (value, row number) entries) extended by the lower bound, upper
/// bound and objective coefficient of every column. The set stores the
/// objective it is given (the LP stores c_j times its sense). Invariant after
/// every operation: the three extension vectors have dimension num().
template <class R>
class LPColSetBase : public SVSetBase<R>
{
   template <class S>
   friend class LPColSetBase;

public:
   /// (max, memMax) <= 0 give the sparse-vector set's defaults (room for 8
   /// columns and 8 x max nonzeros); key growth 1.1, store growth 1.2.
   explicit LPColSetBase(int max = -1, int memMax = -1)
      : SVSetBase<R>(max, memMax, 1.1, 1.2), lowerBounds(0), upperBounds(0), objectiveValues(0)
   {
   }

   LPColSetBase(const LPColSetBase& other)
      : SVSetBase<R>(other), lowerBounds(other.lowerBounds), upperBounds(other.upperBounds),
        objectiveValues(other.objectiveValues)
   {
      lpset_support::restoreEmptyMembers(*this, other.num());
   }

   /// From a set of the other number type, value by value.
   template <class S, class = std::enable_if_t<!std::is_same<S, R>::value>>
   explicit LPColSetBase(const LPColSetBase<S>& other)
      : SVSetBase<R>(static_cast<const SVSetBase<S>&>(other)), lowerBounds(other.lowerBounds),
        upperBounds(other.upperBounds), objectiveValues(other.objectiveValues)
   {
      lpset_support::restoreEmptyMembers(*this, other.num());
   }

   /// Exchanges columns, bounds and objective with `other`, nothing copied.
   void swapContents(LPColSetBase& other) noexcept
   {
      SVSetBase<R>::swapContents(other);
      lowerBounds.swapContents(other.lowerBounds);
      upperBounds.swapContents(other.upperBounds);
      objectiveValues.swapContents(other.objectiveValues);
   }

   LPColSetBase& operator=(const LPColSetBase& other)
   {
      if(this != &other)
      {
         SVSetBase<R>::operator=(other);
         lpset_support::restoreEmptyMembers(*this, other.num());
         lowerBounds = other.lowerBounds;
         upperBounds = other.upperBounds;
         objectiveValues = other.objectiveValues;
      }
      return *this;
   }

   /// From the other number type: exact toward Rational, by the Rational
   /// conversion toward double.
   template <class S, class = std::enable_if_t<!std::is_same<S, R>::value>>
   LPColSetBase& operator=(const LPColSetBase<S>& other)
   {
      SVSetBase<R>::clear(other.storeSize());
      if(other.num() > 0)
         SVSetBase<R>::add(static_cast<const SVSetBase<S>&>(other));
      lowerBounds = other.lowerBounds;
      upperBounds = other.upperBounds;
      objectiveValues = other.objectiveValues;
      return *this;
   }

   // Queries (j a column number, no checks).

   R lowerBound(int j) const
   {
      return lowerBounds[j];
   }
   R upperBound(int j) const
   {
      return upperBounds[j];
   }
   /// The objective coefficient as stored.
   R storedObjective(int j) const
   {
      return objectiveValues[j];
   }
   const DenseVector<R>& lowerBoundVector() const
   {
      return lowerBounds;
   }
   const DenseVector<R>& upperBoundVector() const
   {
      return upperBounds;
   }
   const DenseVector<R>& storedObjectiveVector() const
   {
      return objectiveValues;
   }
   /// The vectors for in-place changes of values (never of the dimension).
   DenseVectorView<R>& writableLowerBounds()
   {
      return lowerBounds;
   }
   DenseVectorView<R>& writableUpperBounds()
   {
      return upperBounds;
   }
   DenseVectorView<R>& writableStoredObjective()
   {
      return objectiveValues;
   }

   // Appending: the new columns get the numbers num(), num()+1, ...

   /// All columns of `columns`, in number order, with bounds and objective.
   void appendSet(const LPColSetBase& columns)
   {
      const int first = this->num();
      SVSetBase<R>::add(static_cast<const SVSetBase<R>&>(columns));
      fitDimensions();
      for(int k = 0; k < columns.num(); ++k)
      {
         lowerBounds[first + k] = columns.lowerBounds[k];
         upperBounds[first + k] = columns.upperBounds[k];
         objectiveValues[first + k] = columns.objectiveValues[k];
      }
   }

   /// One column: vector, lower bound, upper bound, objective as in the record.
   void appendRecord(const LPColRecord<R>& column)
   {
      appendValues(column.objective(), column.lowerBound(), column.columnVector(),
                   column.upperBound());
   }

   void appendValues(const R& objective, const R& lower, const SparseVector<R>& columnVector,
                     const R& upper)
   {
      ItemKey key;
      appendValuesGetKey(key, objective, lower, columnVector, upper);
   }

   /// As appendValues; `key` receives the new column's key.
   void appendValuesGetKey(ItemKey& key, const R& objective, const R& lower,
                           const SparseVector<R>& columnVector, const R& upper)
   {
      SVSetBase<R>::add(key, columnVector);
      fitDimensions();
      const int j = this->num() - 1;
      lowerBounds[j] = lower;
      upperBounds[j] = upper;
      objectiveValues[j] = objective;
   }

   // Removing.

   /// Removes column j; the last column takes number j with its bounds and objective.
   void eraseAt(int j)
   {
      SVSetBase<R>::remove(j);
      const int n = this->num();
      lowerBounds[j] = lowerBounds[n];
      upperBounds[j] = upperBounds[n];
      objectiveValues[j] = objectiveValues[n];
      lowerBounds.setDimension(n);
      upperBounds.setDimension(n);
      objectiveValues.setDimension(n);
   }

   /// Removes every column j with perm[j] < 0 (perm has num() entries); the
   /// kept columns keep their order, perm[j] receives each one's new number.
   void eraseFlagged(int perm[])
   {
      const int oldCount = this->num();
      SVSetBase<R>::remove(perm);
      lpset_support::compactFlagged(perm, oldCount, lowerBounds, upperBounds, objectiveValues);
      lowerBounds.setDimension(this->num());
      upperBounds.setDimension(this->num());
      objectiveValues.setDimension(this->num());
   }

   /// No columns; the store keeps up to 10000 nonzeros of capacity, the
   /// extension vectors all their memory.
   void clearAll()
   {
      SVSetBase<R>::clear();
      lowerBounds.setDimension(0);
      upperBounds.setDimension(0);
      objectiveValues.setDimension(0);
   }

   /// Room for n columns without further growth: the key table gets
   /// max(n, slots in use) places and each extension vector exactly that
   /// capacity, its dimension unchanged.
   void reserveColumns(int n)
   {
      SVSetBase<R>::setVectorCapacity(n);
      const int capacity = SVSetBase<R>::vectorCapacity();
      lowerBounds.setCapacity(capacity);
      upperBounds.setCapacity(capacity);
      objectiveValues.setCapacity(capacity);
   }

protected:
   DenseVector<R> lowerBounds;      ///< lower bound of column j at j
   DenseVector<R> upperBounds;      ///< upper bound of column j at j
   DenseVector<R> objectiveValues;  ///< objective coefficient of column j as stored

   /// Extension vectors grown (with headroom) to num() when they fall short.
   void fitDimensions()
   {
      if(lowerBounds.dim() < this->num())
      {
         lowerBounds.setDimension(this->num());
         upperBounds.setDimension(this->num());
         objectiveValues.setDimension(this->num());
      }
   }
};

} // namespace tarven

#endif
