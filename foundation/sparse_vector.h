#ifndef TARVEN_FOUNDATION_SPARSE_VECTOR_H
#define TARVEN_FOUNDATION_SPARSE_VECTOR_H

#include <ostream>

#include "foundation/dense_vector.h"

namespace tarven
{

/// One stored element of a sparse vector: `value` at position `index`.
template <class R>
class Nonzero
{
public:
   R value;
   int index;

   Nonzero() : value(0), index(0) {}
   Nonzero(const R& v, int i) : value(v), index(i) {}
   /// From the other number type: the value converted, the index copied.
   template <class S>
   explicit Nonzero(const Nonzero<S>& other) : value(static_cast<R>(other.value)), index(other.index)
   {
   }
};

/// A sparse vector over element storage it does not own: `sizeCount`
/// elements (value, index) at `elements`, room for `capacityCount`. Indices
/// are distinct; zero values may be stored; the storage order is kept by
/// every operation that does not say otherwise. Nothing checks positions or
/// capacities: callers keep them within the vector.
template <class R>
class SparseVector
{
protected:
   Nonzero<R>* elements;
   int capacityCount;
   int sizeCount;

public:
   SparseVector() : elements(nullptr), capacityCount(0), sizeCount(0) {}
   /// An empty vector over `storage`, which has room for n elements.
   SparseVector(int n, Nonzero<R>* storage) : elements(storage), capacityCount(n), sizeCount(0) {}
   /// A second view of the same storage (no copy of the elements).
   SparseVector(const SparseVector&) = default;

   int size() const
   {
      return sizeCount;
   }
   int capacity() const
   {
      return capacityCount;
   }
   int& index(int n)
   {
      return elements[n].index;
   }
   int index(int n) const
   {
      return elements[n].index;
   }
   R& value(int n)
   {
      return elements[n].value;
   }
   const R& value(int n) const
   {
      return elements[n].value;
   }
   /// A copy of the value at position n.
   R valueAt(int n) const
   {
      return elements[n].value;
   }
   Nonzero<R>& element(int n)
   {
      return elements[n];
   }
   const Nonzero<R>& element(int n) const
   {
      return elements[n];
   }
   Nonzero<R>* elementData()
   {
      return elements;
   }
   const Nonzero<R>* elementData() const
   {
      return elements;
   }

   /// Points the vector at other storage with room for n elements; the size
   /// is kept (the owner of the storage moves or sizes it).
   void setStorage(Nonzero<R>* storage, int n)
   {
      elements = storage;
      capacityCount = n;
   }
   /// Size := n (n <= capacity, not checked).
   void setSize(int n)
   {
      sizeCount = n;
   }
   void clear()
   {
      sizeCount = 0;
   }
   /// Stores (v, i) behind the last element; the capacity must have room.
   void add(int i, const R& v)
   {
      elements[sizeCount].value = v;
      elements[sizeCount].index = i;
      ++sizeCount;
   }
   /// Removes position n: the last stored element takes its place.
   void remove(int n)
   {
      --sizeCount;
      if(n != sizeCount)
         elements[n] = elements[sizeCount];
   }

   /// Value of the element with index i, searched from the last stored
   /// element to the first; 0 when i is not stored.
   R valueOfIndex(int i) const
   {
      if(elements != nullptr)
      {
         for(int n = sizeCount - 1; n >= 0; --n)
         {
            if(elements[n].index == i)
               return elements[n].value;
         }
      }
      return R(0);
   }

   /// max |value| over the stored elements, from the last to the first,
   /// replaced only on a strict increase; 0 when empty.
   R maxAbsValue() const
   {
      R best(0);
      for(int n = sizeCount - 1; n >= 0; --n)
      {
         const R a = vector_detail::absoluteOf(elements[n].value);
         if(a > best)
            best = a;
      }
      return best;
   }

   /// min |value| over the stored elements, from the last to the first,
   /// starting from 1e100 (the infinity of the system) and replaced only on
   /// a strict decrease; 1e100 when empty.
   R minAbsValue() const
   {
      R best(infinity);
      for(int n = sizeCount - 1; n >= 0; --n)
      {
         const R a = vector_detail::absoluteOf(elements[n].value);
         if(a < best)
            best = a;
      }
      return best;
   }

   /// sum of value * x_index over the stored elements in storage order,
   /// accumulated one product at a time from 0.
   R dot(const DenseVectorView<R>& x) const
   {
      R sum(0);
      for(int n = 0; n < sizeCount; ++n)
         sum += elements[n].value * x[elements[n].index];
      return sum;
   }

   /// Copies the source's elements in order (the capacity must hold them).
   SparseVector& operator=(const SparseVector& source)
   {
      if(this != &source)
      {
         for(int n = 0; n < source.sizeCount; ++n)
            elements[n] = source.elements[n];
         sizeCount = source.sizeCount;
      }
      return *this;
   }

   /// From the other number type: values converted (double to Rational
   /// exactly), indices copied, order kept.
   template <class S>
   SparseVector& operator=(const SparseVector<S>& source)
   {
      const int count = source.size();
      for(int n = 0; n < count; ++n)
      {
         elements[n].value = static_cast<R>(source.value(n));
         elements[n].index = source.index(n);
      }
      sizeCount = count;
      return *this;
   }

   /// The entries of x that are not equal to 0 (a NaN counts as nonzero),
   /// stored from the highest index down: the result is in descending index
   /// order. The capacity must hold them.
   SparseVector& operator=(const DenseVectorView<R>& x)
   {
      int count = 0;
      for(int i = x.dim() - 1; i >= 0; --i)
      {
         if(x[i] != 0)
         {
            elements[count].value = x[i];
            elements[count].index = i;
            ++count;
         }
      }
      sizeCount = count;
      return *this;
   }
};

/// A sparse vector that owns its element block (`elements` is the block).
/// For Rational every slot of the block holds a constructed element.
template <class R>
class OwnedSparseVector : public SparseVector<R>
{
protected:
   using SparseVector<R>::elements;
   using SparseVector<R>::capacityCount;
   using SparseVector<R>::sizeCount;

   /// A block of n slots (one at least), each a default element for Rational.
   static Nonzero<R>* makeBlock(int n)
   {
      Nonzero<R>* block = nullptr;
      allocateArray(block, n);
      if constexpr(!vector_detail::isPlain<R>())
      {
         try
         {
            vector_detail::constructRange(block, 0, n, Nonzero<R>());
         }
         catch(...)
         {
            freeArray(block);
            throw;
         }
      }
      return block;
   }

   void releaseBlock()
   {
      if constexpr(!vector_detail::isPlain<R>())
      {
         if(elements != nullptr)
            vector_detail::destroyRange(elements, capacityCount);
      }
      freeArray(elements);
   }

   void setup(int n)
   {
      elements = makeBlock(n);
      capacityCount = n;
      sizeCount = 0;
   }

public:
   /// Empty with capacity n, or 2 when n < 1.
   explicit OwnedSparseVector(int n = 8)
   {
      setup(n < 1 ? 2 : n);
   }

   /// Capacity and size the source's size; the elements copied in order.
   OwnedSparseVector(const SparseVector<R>& source) : SparseVector<R>()
   {
      setup(source.size());
      SparseVector<R>::operator=(source);
   }
   OwnedSparseVector(const OwnedSparseVector& source) : SparseVector<R>()
   {
      setup(source.size());
      SparseVector<R>::operator=(source);
   }
   /// Takes the source's block; the source is left empty without a block.
   OwnedSparseVector(OwnedSparseVector&& source) noexcept : SparseVector<R>(source)
   {
      source.elements = nullptr;
      source.capacityCount = 0;
      source.sizeCount = 0;
   }
   /// From the other number type: capacity the source's size, values
   /// converted, indices copied.
   /// A conversion that throws (a non-finite double toward Rational) frees
   /// the block: a constructor that throws runs no destructor.
   template <class S>
   explicit OwnedSparseVector(const SparseVector<S>& source) : SparseVector<R>()
   {
      setup(source.size());
      try
      {
         SparseVector<R>::operator=(source);
      }
      catch(...)
      {
         releaseBlock();
         throw;
      }
   }

   ~OwnedSparseVector()
   {
      releaseBlock();
   }

   /// Raises the capacity to exactly the source's size when short, then
   /// copies the elements.
   OwnedSparseVector& operator=(const SparseVector<R>& source)
   {
      if(static_cast<const SparseVector<R>*>(this) != &source)
      {
         sizeCount = 0;
         if(capacityCount < source.size())
            setCapacity(source.size());
         SparseVector<R>::operator=(source);
      }
      return *this;
   }
   OwnedSparseVector& operator=(const OwnedSparseVector& source)
   {
      return operator=(static_cast<const SparseVector<R>&>(source));
   }
   /// From the other number type, with the capacity raised as above.
   template <class S>
   OwnedSparseVector& operator=(const SparseVector<S>& source)
   {
      sizeCount = 0;
      if(capacityCount < source.size())
         setCapacity(source.size());
      SparseVector<R>::operator=(source);
      return *this;
   }

   /// The nonzeros of x in descending index order (as for SparseVector); an
   /// owned vector first raises its capacity to their number when short.
   OwnedSparseVector& operator=(const DenseVectorView<R>& x)
   {
      int count = 0;
      for(int i = 0; i < x.dim(); ++i)
      {
         if(x[i] != 0)
            ++count;
      }
      sizeCount = 0;
      if(capacityCount < count)
         setCapacity(count);
      SparseVector<R>::operator=(x);
      return *this;
   }

   /// Stores (value, index) at the end; a full vector grows by exactly one
   /// slot first (reserve with setCapacity before appending many).
   void append(int index, const R& value)
   {
      if(sizeCount == capacityCount)
         setCapacity(sizeCount + 1);
      elements[sizeCount].value = value;
      elements[sizeCount].index = index;
      ++sizeCount;
   }

   /// Capacity := max(n, size), the stored elements kept in order. Double
   /// reallocates in every case; Rational does nothing for an unchanged
   /// capacity, else moves the elements into a new block. On failure the
   /// vector keeps its storage and contents.
   void setCapacity(int n)
   {
      if(n < sizeCount)
         n = sizeCount;
      if constexpr(vector_detail::isPlain<R>())
      {
         reallocateArray(elements, n);
      }
      else
      {
         if(n == capacityCount)
            return;
         Nonzero<R>* block = nullptr;
         allocateArray(block, n);
         int made = 0;
         try
         {
            for(; made < sizeCount; ++made)
               new(&block[made]) Nonzero<R>(elements[made]);
            vector_detail::constructRange(block, sizeCount, n, Nonzero<R>());
         }
         catch(...)
         {
            vector_detail::destroyRange(block, made);
            freeArray(block);
            throw;
         }
         releaseBlock();
         elements = block;
      }
      capacityCount = n;
   }
};

/// A double sparse vector with the single element 1.0 at one index, stored
/// inside the object itself: a copy points at its own element, never at the
/// source's.
class UnitVector : public SparseVector<double>
{
   Nonzero<double> element;

public:
   explicit UnitVector(int i = 0) : SparseVector<double>(1, &element), element(1.0, i)
   {
      sizeCount = 1;
   }
   UnitVector(const UnitVector& source) : SparseVector<double>(1, &element), element(source.element)
   {
      sizeCount = 1;
   }
   UnitVector& operator=(const UnitVector& source)
   {
      if(this != &source)
      {
         element = source.element;
         elements = &element;
         capacityCount = 1;
         sizeCount = 1;
      }
      return *this;
   }
};

/// v * x: a new vector of capacity v's size (2 when empty) with every stored
/// element of v, in storage order, scaled by x; zero products are kept.
template <class R>
OwnedSparseVector<R> operator*(const SparseVector<R>& v, const R& x)
{
   OwnedSparseVector<R> result(v.size());
   for(int n = 0; n < v.size(); ++n)
      result.append(v.index(n), v.value(n) * x);
   return result;
}

template <class R>
OwnedSparseVector<R> operator*(const R& x, const SparseVector<R>& v)
{
   OwnedSparseVector<R> result(v.size());
   for(int n = 0; n < v.size(); ++n)
      result.append(v.index(n), x * v.value(n));
   return result;
}

/// Prints the terms in storage order as "3 x0 - 2 x5": the first value with
/// its own sign, later ones as " - |value|" or " + value", each followed by
/// " x" and its index; "\n\t" after every fourth term. The stream's current
/// number format applies.
template <class R>
std::ostream& operator<<(std::ostream& out, const SparseVector<R>& v)
{
   for(int n = 0; n < v.size(); ++n)
   {
      if(n == 0)
         out << v.value(n);
      else if(v.value(n) < 0)
         out << " - " << vector_detail::absoluteOf(v.value(n));
      else
         out << " + " << v.value(n);
      out << " x" << v.index(n);
      if((n + 1) % 4 == 0)
         out << "\n\t";
   }
   return out;
}

// Operations of dense vectors with a sparse operand.

template <class R>
DenseVectorView<R>& DenseVectorView<R>::operator=(const SparseVector<R>& v)
{
   clear();
   for(int n = 0; n < v.size(); ++n)
      values[v.index(n)] = v.value(n);
   return *this;
}

template <class R>
R DenseVectorView<R>::dot(const SparseVector<R>& v) const
{
   R sum(0);
   for(int n = v.size() - 1; n >= 0; --n)
      sum += values[v.index(n)] * v.value(n);
   return sum;
}

template <class R>
DenseVectorView<R>& DenseVectorView<R>::addScaled(const R& a, const SparseVector<R>& v)
{
   for(int n = v.size() - 1; n >= 0; --n)
   {
      const R product = a * v.value(n);
      values[v.index(n)] += product;
   }
   return *this;
}

template <class R>
DenseVectorView<R>& DenseVectorView<R>::operator-=(const SparseVector<R>& v)
{
   for(int n = v.size() - 1; n >= 0; --n)
      values[v.index(n)] -= v.value(n);
   return *this;
}

template <class R>
DenseVectorView<R>& DenseVectorView<R>::scatter(const SparseVector<R>& v)
{
   for(int n = v.size() - 1; n >= 0; --n)
      values[v.index(n)] = v.value(n);
   return *this;
}

template <class R>
DenseVector<R>& DenseVector<R>::operator=(const SparseVector<R>& v)
{
   int top = -1;
   for(int n = 0; n < v.size(); ++n)
   {
      if(v.index(n) > top)
         top = v.index(n);
   }
   if(top + 1 != dimension)
      setDimension(top + 1);
   DenseVectorView<R>::operator=(v);
   return *this;
}

} // namespace tarven

#endif
