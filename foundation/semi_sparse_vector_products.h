#ifndef TARVEN_FOUNDATION_SEMI_SPARSE_VECTOR_PRODUCTS_H
#define TARVEN_FOUNDATION_SEMI_SPARSE_VECTOR_PRODUCTS_H

// The products of a semi-sparse vector with a set of sparse vectors: the
// kernels behind assignProduct and the listing products of the pivot row.
// Part of semi_sparse_vector.h, which includes this file at its end.

#include "foundation/semi_sparse_vector.h"

namespace tarven
{

/// assignProduct(A, x): this := sum_{j listed in x} x_j A_j.
/// One listed position: the singleton kernel. Otherwise the sparse kernel
/// when dimension x 0.5 x A.num() >= (A's store size) x (x's list count), all
/// in double (expected result density at most one half), else the dense
/// kernel, which leaves the list invalid.
template <class R>
void SemiSparseVector<R>::assignProduct(const SVSetBase<R>& A, const SemiSparseVector& x)
{
   clear();
   const int listed = x.indexList.size();
   if(listed == 1)
   {
      assignProductSingleton(A, x);
      return;
   }
   const double expectedRoom = static_cast<double>(dimension) * 0.5 * static_cast<double>(A.num());
   const double work = static_cast<double>(A.storeSize()) * static_cast<double>(listed);
   if(expectedRoom >= work)
      accumulateProductSparse(A, x);
   else
      accumulateProductDense(A, x);
}

/// j the only listed position of x, v = x_j. When |v| > epsilon and A_j has
/// elements: this_index := v value for every element of A_j in its storage
/// order, listed in that order; a product that is exactly 0 is not listed
/// (it would be listed again by a later addition). Otherwise this is
/// cleared.
template <class R>
void SemiSparseVector<R>::assignProductSingleton(const SVSetBase<R>& A, const SemiSparseVector& x)
{
   const int j = x.indexList.index(0);
   const R& v = x.values[j];
   const SparseVector<R>& column = A.vector(j);
   if(isZero(v) || column.size() == 0)
   {
      clear();
      return;
   }
   reserveList(column.size());
   assignScaledColumn(v, column);
   indexValid = true;
}

/// this_index += x_j value for every listed j of x in list order and every
/// element of A_j in storage order, with no tolerance test; the list is
/// invalid afterwards, unless nothing was added (then this is cleared).
template <class R>
void SemiSparseVector<R>::accumulateProductDense(const SVSetBase<R>& A, const SemiSparseVector& x)
{
   bool added = false;
   const int* list = x.indexList.indexArray();
   for(int k = 0; k < x.indexList.size(); ++k)
   {
      const int j = list[k];
      const R& xj = x.values[j];
      const SparseVector<R>& column = A.vector(j);
      for(int n = 0; n < column.size(); ++n)
         values[column.index(n)] += xj * column.value(n);
      if(column.size() > 0)
         added = true;
   }
   if(added)
      indexValid = false;
   else
      clear();
}

/// Sparse accumulation on a vector that was just cleared.
/// First listed j (v = x_j): skipped when |v| <= epsilon or A_j is empty;
/// else this_index := v value, listed when the product is not 0.
/// Every further listed j with |x_j| > epsilon: new = e + x_j value with
/// e = this_index; an exact 0 becomes the sentinel 1e-100 (a cancelled
/// entry stays listed once); an index is listed when e was unlisted.
/// Final pass: entries with |x| <= epsilon are set to 0 and unlisted.
template <class R>
void SemiSparseVector<R>::accumulateProductSparse(const SVSetBase<R>& A, const SemiSparseVector& x)
{
   const int listed = x.indexList.size();
   if(listed == 0)
   {
      clear();
      return;
   }
   const int* list = x.indexList.indexArray();

   {
      const int j = list[0];
      const R& v = x.values[j];
      const SparseVector<R>& column = A.vector(j);
      if(!isZero(v))
         assignScaledColumn(v, column);
   }

   for(int k = 1; k < listed; ++k)
   {
      A.prefetchAhead(list, k, listed, 1);
      const int j = list[k];
      vector_detail::FactorOf<R> xj = x.values[j];
      if(isZero(xj))
         continue;
      const SparseVector<R>& column = A.vector(j);
      for(int n = 0; n < column.size(); ++n)
      {
         const int i = column.index(n);
         R& e = values[i];
         const bool wasListed = e != 0 && listedNonzero(i, e);
         const R sum = e + xj * column.value(n);
         if(sum == 0)
            e = cancellationSentinel;
         else
            e = sum;
         if(!wasListed)
            listPosition(i);
      }
   }

   compactList();
   indexValid = true;
}

template <class R>
void SemiSparseVector<R>::assignProduct(const DenseVectorView<R>& x, const SVSetBase<R>& A)
{
   clear();
   reserveList(dimension);
   for(int i = dimension - 1; i >= 0; --i)
   {
      const R t = A.vector(i).dot(x);
      if(!isZero(t))
      {
         values[i] = t;
         indexList.addIndex(i);
      }
   }
   indexValid = true;
}

/// indexSourceAndAssignProduct(A, x):
/// x's list valid: assignProduct(A, x). x of dimension 0: this cleared and
/// x's list emptied. Otherwise (this zero on entry, added to): for
/// i = 0 .. x.dim-1 with x_i != 0, |x_i| <= epsilon (this vector's
/// tolerance) sets x_i := 0; else i is listed in x and this += x_i A_i,
/// over A_i's elements from the last to the first. This vector's list is
/// invalid afterwards; x's list is valid on return in every case.
template <class R>
void SemiSparseVector<R>::indexSourceAndAssignProduct(const SVSetBase<R>& A, SemiSparseVector& x)
{
   if(x.indexValid)
   {
      assignProduct(A, x);
      return;
   }
   if(x.dimension == 0)
   {
      clear();
      x.indexList.clear();
      x.indexValid = true;
      return;
   }

   listSourceAndAdd(x, [&](int i, const R& xi) {
      const SparseVector<R>& column = A.vector(i);
      for(int n = column.size() - 1; n >= 0; --n)
         values[column.index(n)] += xi * column.value(n);
   });
   indexValid = false;
}

/// indexSourceAndAssignProductListed(A, x): with an invalid list of x the
/// product runs as in indexSourceAndAssignProduct (same order, same
/// arithmetic), and this vector's list comes out as rebuildIndex makes it,
/// every place the product does not reach being 0 on entry and after. How
/// the reached places are found depends on how many there are:
/// - few (up to dimension / 64, the cost of a scan of the marks): each place
///   that turns from 0 to nonzero is recorded, and the record is sorted and
///   freed of repeats (a place that cancels to 0 and is reached again);
/// - more, with at most about `dimension` products still to add (the
///   sources left times the mean member size): every place is marked in
///   reachedMarks, and the marks are read in increasing order;
/// - more products than that: nothing is recorded any more, and the whole
///   vector is scanned (the marks would cost about as much as the scan).
template <class R>
void SemiSparseVector<R>::indexSourceAndAssignProductListed(const SVSetBase<R>& A,
                                                           SemiSparseVector& x)
{
   if(x.indexValid || x.dimension == 0)
   {
      indexSourceAndAssignProduct(A, x);
      rebuildIndex();
      return;
   }

   x.reserveList(x.dimension);
   const int sources = x.listAboveFrom(epsilon);
   const int* sourceList = x.indexList.indexArray();
   const R* xValues = x.values;
   R* v = values;
   const int recordLimit = dimension / 64;
   reserveList(dimension);
   int* reached = indexList.indexArray();
   int reachedCount = 0;
   enum class Mode { record, mark, scan };
   Mode mode = Mode::record;
   unsigned char* marks = nullptr;
   for(int k = 0; k < sources; ++k)
   {
      A.prefetchAhead(sourceList, k, sources, 1);
      const int i = sourceList[k];
      vector_detail::FactorOf<R> xi = xValues[i];
      const SparseVector<R>& column = A.vector(i);
      const int size = column.size();
      if(mode == Mode::record && size > recordLimit - reachedCount)
      {
         const double meanSize =
            static_cast<double>(A.storeSize()) / static_cast<double>(std::max(A.num(), 1));
         const double products = static_cast<double>(sources - k) * meanSize;
         if(products > dimension)
            mode = Mode::scan;
         else
         {
            const std::size_t bytes = (static_cast<std::size_t>(dimension) + 7) / 8 * 8;
            if(reachedMarks.size() < bytes)
               reachedMarks.resize(bytes, 0);
            marks = reachedMarks.data();
            for(int r = 0; r < reachedCount; ++r)
               marks[reached[r]] = 1;
            mode = Mode::mark;
         }
      }
      if(mode == Mode::record)
      {
         // The place is written every time and counted only when it was 0:
         // no branch that mispredicts on every first touch.
         for(int n = size - 1; n >= 0; --n)
         {
            const int place = column.index(n);
            R& e = v[place];
            reached[reachedCount] = place;
            reachedCount += e == 0;
            e += xi * column.value(n);
         }
      }
      else if(mode == Mode::mark)
      {
         for(int n = size - 1; n >= 0; --n)
         {
            const int place = column.index(n);
            marks[place] = 1;
            v[place] += xi * column.value(n);
         }
      }
      else
      {
         for(int n = size - 1; n >= 0; --n)
            v[column.index(n)] += xi * column.value(n);
      }
   }

   indexValid = false;
   if(mode == Mode::scan)
   {
      listAboveFrom(epsilon);
      return;
   }
   if(mode == Mode::mark)
   {
      listMarkedPlaces();
      return;
   }
   std::sort(reached, reached + reachedCount);
   int listed = 0;
   for(int k = 0; k < reachedCount; ++k)
   {
      const int place = reached[k];
      if(k > 0 && place == reached[k - 1])
         continue;
      R& e = v[place];
      if(e == 0)
         continue;
      if(isZero(e))
         e = 0;
      else
         reached[listed++] = place;
   }
   indexList.setSize(listed);
   indexValid = true;
}

/// The list := the marked places with |x| > epsilon in increasing order; a
/// marked place at or below epsilon (NaN included) := 0 unless it is a
/// signed zero; the marks are cleared and the list is valid. The marks are
/// read a word of eight places at a time, most words of a sparse product
/// being empty.
template <class R>
void SemiSparseVector<R>::listMarkedPlaces()
{
   unsigned char* marks = reachedMarks.data();
   int* list = indexList.indexArray();
   R* v = values;
   int listed = 0;
   for(int base = 0; base < dimension; base += 8)
   {
      std::uint64_t word;
      std::memcpy(&word, marks + base, sizeof word);
      if(word == 0)
         continue;
      std::memset(marks + base, 0, sizeof word);
      if constexpr(__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
         word = __builtin_bswap64(word);
      // Each mark is the byte 1, so the lowest set bit is the lowest
      // marked place of the word.
      for(; word != 0; word &= word - 1)
      {
         const int place = base + __builtin_ctzll(word) / 8;
         // Written back unconditionally: a branch on the small remainders
         // mispredicts where they are frequent.
         R& e = v[place];
         const bool keep = !isZero(e);
         list[listed] = place;
         listed += keep;
         e = keep || e == 0 ? e : R(0);
      }
   }
   indexList.setSize(listed);
   indexValid = true;
}

} // namespace tarven

#endif
