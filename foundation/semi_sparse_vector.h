#ifndef TARVEN_FOUNDATION_SEMI_SPARSE_VECTOR_H
#define TARVEN_FOUNDATION_SEMI_SPARSE_VECTOR_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "foundation/dense_vector.h"
#include "foundation/index_set.h"
#include "foundation/list_places_above.h"
#include "foundation/sparse_vector.h"

namespace tarven
{

/// The products with a set of sparse vectors need its full definition:
/// include "foundation/svset.h" where they are called.
template <class R>
class SVSetBase;

/// Value written in place of an entry that an accumulation cancels to
/// exactly 0: the entry stays nonzero, so its place in the index list stays
/// valid and it is not listed a second time; the next tolerance filter
/// (|x| <= epsilon) removes it.
constexpr double cancellationSentinel = 1e-100;

/// Dense values with the list of the positions holding nonzeros.
///
/// While `indexValid` is set the listed positions are distinct, every entry
/// with |x| > `epsilon` is listed, and an unlisted entry is 0 or a small
/// value (|x| <= `epsilon`) written by setEntry. Listed entries may hold
/// small values; the operations here never leave a listed entry at exactly
/// 0. When `indexValid` is clear only the dense values count.
///
/// The list array is allocated, grown and freed by this class; `indexList`
/// only borrows it. Its capacity covers every position of the dimension.
template <class R>
class SemiSparseVector : public DenseVector<R>
{
protected:
   using DenseVector<R>::dimension;
   using DenseVector<R>::values;
   using DenseVector<R>::memCapacity;

   IndexSet indexList;
   bool indexValid;
   R epsilon;
   /// Scratch of the listing product: one byte per place (rounded up to
   /// whole words), 1 where the product reached the place. All 0 between
   /// calls; never copied.
   std::vector<unsigned char> reachedMarks;

   bool isZero(const R& x) const
   {
      return !(vector_detail::absoluteOf(x) > epsilon);
   }

   /// Gives the list array room for n positions (one at least), keeping the
   /// listed ones; nothing happens when it has that room already.
   void reserveList(int n)
   {
      if(n < 1)
         n = 1;
      if(indexList.indexArray() != nullptr && indexList.capacity() >= n)
         return;
      setListCapacity(n);
   }

   /// The source scan of the products that index x on the way (x's list
   /// invalid): for i = 0 .. x.dim-1 with x_i != 0, |x_i| <= epsilon (this
   /// vector's tolerance) sets x_i := 0; else i is listed in x. Then
   /// add(i, x_i) runs for the listed i in increasing order. x's list is
   /// valid afterwards.
   template <class Add>
   void listSourceAndAdd(SemiSparseVector& x, Add add)
   {
      x.reserveList(x.dimension);
      const int count = x.listAboveFrom(epsilon);
      const int* xList = x.indexList.indexArray();
      for(int k = 0; k < count; ++k)
         add(xList[k], x.values[xList[k]]);
   }

   /// The list := the entries with |x| > eps in increasing order; the other
   /// nonzero ones (NaN included) := 0, a signed zero is left alone; the
   /// list is valid. The list array must have room for every position.
   /// Returns the count.
   int listAboveFrom(R eps)
   {
      int* list = indexList.indexArray();
      int count = 0;
      if constexpr(std::is_same_v<R, double>)
         count = listPlacesAbove(values, dimension, eps, list);
      else
      {
         for(int i = 0; i < dimension; ++i)
         {
            R& e = values[i];
            if(e == 0)
               continue;
            if(vector_detail::absoluteOf(e) > eps)
               list[count++] = i;
            else
               e = 0;
         }
      }
      indexList.setSize(count);
      indexValid = true;
      return count;
   }

   /// List array := exactly max(n, listed count, 1) slots.
   void setListCapacity(int n)
   {
      if(n < indexList.size())
         n = indexList.size();
      if(n < 1)
         n = 1;
      int* array = indexList.indexArray();
      if(array == nullptr)
         allocateArray(array, n);
      else
         reallocateArray(array, n);
      indexList.attachArray(array, n, indexList.size());
   }

   /// Appends position i to the list. A full list grows first, so a caller
   /// that breaks the rules can make a duplicate but never write past the
   /// array.
   void listPosition(int i)
   {
      if(indexList.size() >= indexList.capacity())
      {
         const long long grown = 2LL * indexList.capacity() + 1;
         setListCapacity(grown > INT_MAX ? INT_MAX : static_cast<int>(grown));
      }
      indexList.addIndex(i);
   }

   /// Removes list position k; the last listed position takes its place.
   void unlistPosition(int k)
   {
      indexList.remove(k, k);
   }

   /// Whether i is listed, for an entry e = x_i that is nonzero. Entries
   /// above epsilon (and NaN) are listed by the invariant; a small one may
   /// be a listed remainder or an unlisted value from setEntry, so the list
   /// is searched (rare).
   bool listedNonzero(int i, const R& e) const
   {
      if(!isZero(e))
         return true;
      return indexList.positionOf(i) >= 0;
   }

   /// Drops listed entries with |x| <= epsilon (set to 0), keeping the order
   /// of the others.
   void compactList()
   {
      int* list = indexList.indexArray();
      const int count = indexList.size();
      int kept = 0;
      for(int k = 0; k < count; ++k)
      {
         const int i = list[k];
         if(isZero(values[i]))
            values[i] = 0;
         else
            list[kept++] = i;
      }
      indexList.setSize(kept);
   }

   void releaseList()
   {
      int* array = indexList.indexArray();
      indexList.attachArray(nullptr, 0, 0);
      freeArray(array);
   }

   /// this := x_j A_j for the single listed j of x (see assignProduct).
   void assignProductSingleton(const SVSetBase<R>& A, const SemiSparseVector& x);
   void accumulateProductDense(const SVSetBase<R>& A, const SemiSparseVector& x);
   void accumulateProductSparse(const SVSetBase<R>& A, const SemiSparseVector& x);
   /// this_i := v a_i for the elements of the column, in storage order;
   /// a place is listed when its product is not 0.
   void assignScaledColumn(const R& v, const SparseVector<R>& column)
   {
      for(int n = 0; n < column.size(); ++n)
      {
         const int i = column.index(n);
         const R product = v * column.value(n);
         values[i] = product;
         if(product != 0)
            listPosition(i);
      }
   }
   void listMarkedPlaces();

public:
   /// Dimension n with every entry 0 (capacity n, 4 when n <= 0), an empty
   /// valid list with room for max(n, 1) positions, zero tolerance eps.
   SemiSparseVector(int n, const R& eps)
      : DenseVector<R>(n), indexList(), indexValid(true), epsilon(eps), reachedMarks()
   {
      for(int i = 0; i < dimension; ++i)
         values[i] = 0;
      setListCapacity(n);
   }

   /// Same dimension, capacity, entries, list, validity and tolerance.
   SemiSparseVector(const SemiSparseVector& source)
      : DenseVector<R>(source), indexList(), indexValid(source.indexValid), epsilon(source.epsilon),
        reachedMarks()
   {
      int room = source.dimension;
      if(room < source.indexList.size())
         room = source.indexList.size();
      setListCapacity(room);
      indexList.append(source.indexList.size(), source.indexList.indexArray());
   }

   ~SemiSparseVector()
   {
      releaseList();
   }

   /// Copies dimension, tolerance and values; see the definition.
   SemiSparseVector& operator=(const SemiSparseVector& source);

   // Access to the list.
   /// Number of listed positions.
   int size() const
   {
      return indexList.size();
   }
   /// The k-th listed position.
   int index(int k) const
   {
      return indexList.index(k);
   }
   /// A copy of the value at the k-th listed position.
   R valueAt(int k) const
   {
      return values[indexList.index(k)];
   }
   int* indexArray()
   {
      return indexList.indexArray();
   }
   const int* indexArray() const
   {
      return indexList.indexArray();
   }
   int listCapacity() const
   {
      return indexList.capacity();
   }
   const IndexSet& indices() const
   {
      return indexList;
   }
   /// For kernels that fill the list array directly: count := n.
   void setSize(int n)
   {
      indexList.setSize(n);
   }
   bool isIndexValid() const
   {
      return indexValid;
   }
   /// Declares the list valid (a kernel filled it) or invalid (the dense
   /// values were written directly).
   void setIndexValid(bool valid)
   {
      indexValid = valid;
   }
   const R& getEpsilon() const
   {
      return epsilon;
   }
   void setEpsilon(const R& eps)
   {
      epsilon = eps;
   }

   /// Valid list: the listed entries := 0; invalid: every entry := 0. Then
   /// the list is empty and valid.
   void clear()
   {
      if(indexValid)
      {
         const int* list = indexList.indexArray();
         for(int k = indexList.size() - 1; k >= 0; --k)
            values[list[k]] = 0;
      }
      else
      {
         for(int i = 0; i < dimension; ++i)
            values[i] = 0;
      }
      indexList.clear();
      indexValid = true;
   }

   /// Entry i := x. With a valid list an unlisted i is listed when
   /// |x| > epsilon, and a listed i is unlisted when x is exactly 0 (the last
   /// listed position takes its place); a small x on an unlisted i is stored
   /// unlisted.
   void setEntry(int i, const R& x)
   {
      if(indexValid)
      {
         const R& old = values[i];
         int position = -1;
         bool listed;
         if(!isZero(old))
            listed = true; // above epsilon: listed by the invariant
         else
         {
            position = indexList.positionOf(i);
            listed = position >= 0;
         }
         if(!listed)
         {
            if(!isZero(x))
               listPosition(i);
         }
         else if(x == 0)
         {
            if(position < 0)
               position = indexList.positionOf(i);
            unlistPosition(position);
         }
      }
      values[i] = x;
   }

   /// Entry i := 0, unlisting i when the list is valid.
   void clearEntry(int i)
   {
      if(indexValid)
      {
         const int position = indexList.positionOf(i);
         if(position >= 0)
            unlistPosition(position);
      }
      values[i] = 0;
   }

   /// The entry at list position k := 0; the last listed position takes k.
   void clearPosition(int k)
   {
      values[indexList.index(k)] = 0;
      unlistPosition(k);
   }

   /// Invalid list only: scans the entries in index order, sets those with
   /// 0 < |x| <= epsilon to 0, lists the larger ones, marks the list valid.
   void rebuildIndex()
   {
      if(indexValid)
         return;
      reserveList(dimension);
      listAboveFrom(epsilon);
   }

   /// sum of x_i^2: over the listed entries in list order from 0 when the
   /// list is valid, else the dense dot product with itself.
   R squaredLength() const
   {
      if(!indexValid)
         return this->dot(*this);
      R sum(0);
      const int* list = indexList.indexArray();
      for(int k = 0; k < indexList.size(); ++k)
      {
         const R& x = values[list[k]];
         sum += x * x;
      }
      return sum;
   }

   /// Dimension := n (negative counts as 0): listed positions >= n leave the
   /// list (scanned from the last entry to the first, the last one taking a
   /// removed one's place), the values are re-dimensioned (new entries 0),
   /// and the list array gets room for the dense capacity + 1 positions.
   void setDimension(int n)
   {
      if(n < 0)
         n = 0;
      int* list = indexList.indexArray();
      for(int k = indexList.size() - 1; k >= 0; --k)
      {
         if(list[k] >= n)
            unlistPosition(k);
      }
      DenseVector<R>::setDimension(n);
      const int room = memCapacity < INT_MAX ? memCapacity + 1 : INT_MAX;
      setListCapacity(room);
   }

   using DenseVectorView<R>::addScaled;
   /// this += a v for a sparse v (definition below).
   SemiSparseVector& addScaled(const R& a, const SparseVector<R>& v);

   /// this := v, for a vector that is zero on entry (callers clear it): the
   /// elements with |value| > epsilon are written and listed in storage
   /// order, the others set to 0; the list is valid.
   void assignNonzeros(const SparseVector<R>& v)
   {
      indexList.clear();
      reserveList(v.size());
      for(int n = 0; n < v.size(); ++n)
      {
         const int i = v.index(n);
         if(isZero(v.value(n)))
            values[i] = 0;
         else
         {
            values[i] = v.value(n);
            listPosition(i);
         }
      }
      indexValid = true;
   }

   /// As operator=, but an invalid source gets its list built on the way
   /// (its small entries set to 0).
   SemiSparseVector& indexSourceAndAssign(SemiSparseVector& source);

   /// this := sum over x's listed j of x_j A_j (A_j the member vector
   /// numbered j); x's list must be valid. Kernel choice by the expected
   /// density of the result (see the definition).
   void assignProduct(const SVSetBase<R>& A, const SemiSparseVector& x);

   /// this_i := A_i . x for i < dimension, listed when |A_i . x| > epsilon
   /// (the list comes out in descending order); A has >= dimension members.
   void assignProduct(const DenseVectorView<R>& x, const SVSetBase<R>& A);

   /// The product A x for an x whose list may be invalid: x's list is built
   /// on the way. This vector must be zero on entry when x's list is
   /// invalid; its own list is invalid afterwards in that case.
   void indexSourceAndAssignProduct(const SVSetBase<R>& A, SemiSparseVector& x);

   /// indexSourceAndAssignProduct(A, x), then rebuildIndex(): the same values
   /// and both lists in the same order, without the scan of this vector's
   /// dimension when the product reaches few places. This vector must be zero
   /// on entry when x's list is invalid.
   void indexSourceAndAssignProductListed(const SVSetBase<R>& A, SemiSparseVector& x);
};

template <class R>
SemiSparseVector<R>& SemiSparseVector<R>::operator=(const SemiSparseVector& source)
{
   if(this == &source)
      return *this;

   clear();
   epsilon = source.epsilon;
   int room = source.indexList.capacity();
   if(room < source.dimension)
      room = source.dimension;
   setListCapacity(room);
   DenseVector<R>::setDimension(source.dimension);

   if(source.indexValid)
   {
      const int count = source.indexList.size();
      const int* list = source.indexList.indexArray();
      indexList.append(count, list);
      for(int k = count - 1; k >= 0; --k)
         values[list[k]] = source.values[list[k]];
   }
   else
   {
      for(int i = 0; i < source.dimension; ++i)
      {
         if(!isZero(source.values[i]))
         {
            values[i] = source.values[i];
            indexList.addIndex(i);
         }
      }
   }
   indexValid = true;
   return *this;
}

template <class R>
SemiSparseVector<R>& SemiSparseVector<R>::indexSourceAndAssign(SemiSparseVector& source)
{
   if(this == &source)
      return *this;
   if(source.indexValid)
      return operator=(source);

   clear();
   epsilon = source.epsilon;
   int room = source.indexList.capacity();
   if(room < source.dimension)
      room = source.dimension;
   setListCapacity(room);
   DenseVector<R>::setDimension(source.dimension);
   source.reserveList(source.dimension);

   int* mine = indexList.indexArray();
   int* theirs = source.indexList.indexArray();
   int count = 0;
   for(int i = 0; i < source.dimension; ++i)
   {
      if(source.values[i] != 0)
      {
         if(isZero(source.values[i]))
            source.values[i] = 0;
         else
         {
            values[i] = source.values[i];
            mine[count] = i;
            theirs[count] = i;
            ++count;
         }
      }
   }
   indexList.setSize(count);
   source.indexList.setSize(count);
   source.indexValid = true;
   indexValid = true;
   return *this;
}

/// this += a v, v sparse.
/// Invalid list: the dense update x_index += a value, from the last stored
/// element to the first; the list stays invalid.
/// Valid list, from the last stored element to the first, e = x_index:
/// - e listed (nonzero): s = a value + e; x := s when |s| > epsilon, else
///   the sentinel 1e-100 and a clean-up pass is due;
/// - e unlisted (0, or a small value from setEntry): p = a value + e; when
///   |p| > epsilon x := p and the index is listed, otherwise x := p stays
///   unlisted (for e = 0 nothing is written).
/// The clean-up sets entries with |x| <= epsilon to 0 and unlists them,
/// keeping the order of the rest.
template <class R>
SemiSparseVector<R>& SemiSparseVector<R>::addScaled(const R& a, const SparseVector<R>& v)
{
   if(!indexValid)
   {
      DenseVectorView<R>::addScaled(a, v);
      return *this;
   }

   bool cleanUp = false;
   for(int n = v.size() - 1; n >= 0; --n)
   {
      const int i = v.index(n);
      R& e = values[i];
      if(e != 0 && listedNonzero(i, e))
      {
         const R s = a * v.value(n) + e;
         if(isZero(s))
         {
            e = cancellationSentinel;
            cleanUp = true;
         }
         else
            e = s;
      }
      else if(e == 0)
      {
         const R p = a * v.value(n);
         if(!isZero(p))
         {
            e = p;
            listPosition(i);
         }
      }
      else
      {
         const R p = a * v.value(n) + e;
         e = p;
         if(!isZero(p))
            listPosition(i);
      }
   }
   if(cleanUp)
      compactList();
   return *this;
}

// Operations of dense vectors with a semi-sparse operand.

template <class R>
DenseVectorView<R>& DenseVectorView<R>::scatter(const SemiSparseVector<R>& v)
{
   if(v.isIndexValid())
   {
      for(int k = 0; k < v.size(); ++k)
      {
         const int i = v.index(k);
         values[i] = v[i];
      }
   }
   else if(static_cast<const DenseVectorView<R>*>(&v) != this)
   {
      for(int i = 0; i < dimension; ++i)
         values[i] = v[i];
   }
   return *this;
}

template <class R>
DenseVectorView<R>& DenseVectorView<R>::operator-=(const SemiSparseVector<R>& v)
{
   if(v.isIndexValid())
   {
      for(int k = v.size() - 1; k >= 0; --k)
      {
         const int i = v.index(k);
         values[i] -= v[i];
      }
   }
   else
   {
      for(int i = dimension - 1; i >= 0; --i)
         values[i] -= v[i];
   }
   return *this;
}

template <class R>
DenseVectorView<R>& DenseVectorView<R>::addScaled(const R& a, const SemiSparseVector<R>& v)
{
   if(v.isIndexValid())
   {
      for(int k = v.size() - 1; k >= 0; --k)
      {
         const int i = v.index(k);
         values[i] += a * v[i];
      }
   }
   else
   {
      for(int i = dimension - 1; i >= 0; --i)
         values[i] += a * v[i];
   }
   return *this;
}

} // namespace tarven

#include "foundation/semi_sparse_vector_products.h"

#endif
