#ifndef TARVEN_FOUNDATION_DENSE_VECTOR_H
#define TARVEN_FOUNDATION_DENSE_VECTOR_H

#include <climits>
#include <cmath>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/alloc.h"

namespace tarven
{

template <class R>
class SparseVector;
template <class R>
class SemiSparseVector;
template <class R>
class DenseVector;

namespace vector_detail
{
/// Number types whose blocks may be copied and moved byte by byte (double);
/// the others (Rational) live as constructed objects in their blocks.
template <class R>
constexpr bool isPlain()
{
   return std::is_trivially_copyable<R>::value;
}

/// A factor read once and used for many products: a copy for double, so
/// that the stores of the products need not reload it (they could alias it
/// as far as the compiler knows); a reference for Rational, whose copy costs.
template <class R>
using FactorOf = std::conditional_t<isPlain<R>(), const R, const R&>;

/// |x| for both number types; the double form is fabs so that -0.0 gives 0.0.
template <class R>
inline R absoluteOf(const R& x)
{
   if constexpr(std::is_floating_point<R>::value)
      return std::fabs(x);
   else
      return x < 0 ? R(-x) : x;
}

/// Constructs slots first .. last-1 of a raw block as copies of `model`; when
/// one construction throws, the ones made so far are destroyed again.
template <class T>
inline void constructRange(T* block, int first, int last, const T& model)
{
   int k = first;
   try
   {
      for(; k < last; ++k)
         new(&block[k]) T(model);
   }
   catch(...)
   {
      while(k > first)
         block[--k].~T();
      throw;
   }
}

/// Destroys slots 0 .. count-1, the last one first.
template <class T>
inline void destroyRange(T* block, int count)
{
   for(int k = count - 1; k >= 0; --k)
      block[k].~T();
}

/// int(0.2 x capacity + n), computed in double and kept within the int range.
inline int grownCapacity(int capacity, int n)
{
   const double wanted = 0.2 * static_cast<double>(capacity) + static_cast<double>(n);
   return wanted >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(wanted);
}
} // namespace vector_detail

/// A dense vector over values it does not own: `dimension` entries at
/// `values`. Every element-wise operation runs over this vector's own
/// dimension; operands must hold at least that many entries (not checked).
template <class R>
class DenseVectorView
{
protected:
   int dimension;
   R* values;

public:
   DenseVectorView() : dimension(0), values(nullptr) {}
   DenseVectorView(int n, R* entries) : dimension(n), values(entries) {}
   /// A second view of the same values (no copy of the entries).
   DenseVectorView(const DenseVectorView&) = default;

   int dim() const
   {
      return dimension;
   }
   R* data()
   {
      return values;
   }
   const R* data() const
   {
      return values;
   }
   R& operator[](int i)
   {
      return values[i];
   }
   const R& operator[](int i) const
   {
      return values[i];
   }
   /// Every entry := 0.
   void clear()
   {
      for(int i = 0; i < dimension; ++i)
         values[i] = 0;
   }

   /// entry i := source entry i for i < dimension; the dimension stays.
   DenseVectorView& operator=(const DenseVectorView& source)
   {
      if(this != &source)
      {
         if constexpr(vector_detail::isPlain<R>())
         {
            if(dimension > 0)
               std::memmove(static_cast<void*>(values), source.values,
                            static_cast<std::size_t>(dimension) * sizeof(R));
         }
         else
         {
            for(int i = 0; i < dimension; ++i)
               values[i] = source.values[i];
         }
      }
      return *this;
   }

   /// entry i := source entry i converted to R (double to Rational exactly,
   /// Rational to double by its conversion), for i < dimension.
   template <class S>
   DenseVectorView& operator=(const DenseVectorView<S>& source)
   {
      for(int i = 0; i < dimension; ++i)
         values[i] = static_cast<R>(source[i]);
      return *this;
   }

   /// Every entry := 0, then entry index := value for each stored element of
   /// v in storage order; the dimension stays.
   DenseVectorView& operator=(const SparseVector<R>& v);

   DenseVectorView& operator+=(const DenseVectorView& v)
   {
      for(int i = 0; i < dimension; ++i)
         values[i] += v.values[i];
      return *this;
   }
   DenseVectorView& operator-=(const DenseVectorView& v)
   {
      for(int i = 0; i < dimension; ++i)
         values[i] -= v.values[i];
      return *this;
   }
   DenseVectorView& operator*=(const R& factor)
   {
      for(int i = 0; i < dimension; ++i)
         values[i] *= factor;
      return *this;
   }
   /// Multiplies by an int factor, converted to double first (-1 negates).
   /// Only a true int selects this form: a double factor for a Rational
   /// vector must not be truncated to an int on the way.
   template <class I, typename std::enable_if<std::is_same<I, int>::value, int>::type = 0>
   DenseVectorView& operator*=(I factor)
   {
      const double f = static_cast<double>(factor);
      for(int i = 0; i < dimension; ++i)
         values[i] *= f;
      return *this;
   }
   DenseVectorView& operator/=(const R& divisor)
   {
      for(int i = 0; i < dimension; ++i)
         values[i] /= divisor;
      return *this;
   }

   /// sum_{i < dimension} x_i v_i, accumulated left to right from 0 in index
   /// order (no pairwise summation: the last bits are part of the contract).
   R dot(const DenseVectorView& v) const
   {
      R sum(0);
      for(int i = 0; i < dimension; ++i)
         sum += values[i] * v.values[i];
      return sum;
   }

   /// sum of x_index * value over the stored elements of v, from the last
   /// element to the first, starting from 0.
   R dot(const SparseVector<R>& v) const;

   /// max_i |x_i| scanned in index order, replaced only on a strict increase
   /// (a NaN entry is skipped); 0 for dimension 0.
   R maxAbsValue() const
   {
      R best(0);
      for(int i = 0; i < dimension; ++i)
      {
         const R a = vector_detail::absoluteOf(values[i]);
         if(a > best)
            best = a;
      }
      return best;
   }

   /// A new vector of the same dimension holding -x (capacity the dimension,
   /// 4 when it is 0).
   DenseVector<R> operator-() const;

   /// x_index += a * value for each stored element of v, from the last stored
   /// element to the first (product first, then the addition).
   DenseVectorView& addScaled(const R& a, const SparseVector<R>& v);
   /// x_index -= value for each stored element of v, from the last to the first.
   DenseVectorView& operator-=(const SparseVector<R>& v);
   /// x_index := value for each stored element of v, from the last to the
   /// first; other entries unchanged.
   DenseVectorView& scatter(const SparseVector<R>& v);

   /// Semi-sparse operands: with a valid index list only v's listed
   /// positions are touched, otherwise every position below this dimension.
   /// scatter: x_i := v_i (list order; dense copy when the list is invalid).
   DenseVectorView& scatter(const SemiSparseVector<R>& v);
   /// x_i -= v_i, from the last listed position to the first (or from
   /// dimension-1 down to 0).
   DenseVectorView& operator-=(const SemiSparseVector<R>& v);
   /// x_i += a * v_i, from the last listed position to the first (or from
   /// dimension-1 down to 0).
   DenseVectorView& addScaled(const R& a, const SemiSparseVector<R>& v);
};

/// A dense vector that owns its block: `memCapacity` slots at `memory`, of
/// which the first `dimension` are the entries. For Rational every slot holds
/// a constructed number for the life of the block; for double the slots
/// beyond the dimension hold no defined value.
template <class R>
class DenseVector : public DenseVectorView<R>
{
protected:
   using DenseVectorView<R>::dimension;
   using DenseVectorView<R>::values;

   int memCapacity;
   R* memory;

   /// A block of `slots` slots (one at least), every slot constructed as 0
   /// for Rational, set to 0.0 for double when `zeroPlain` is set.
   static R* makeBlock(int slots, bool zeroPlain)
   {
      R* block = nullptr;
      allocateArray(block, slots);
      if constexpr(vector_detail::isPlain<R>())
      {
         if(zeroPlain)
         {
            for(int i = 0; i < slots; ++i)
               block[i] = 0;
         }
      }
      else
      {
         try
         {
            vector_detail::constructRange(block, 0, slots, R());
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
         if(memory != nullptr)
            vector_detail::destroyRange(memory, memCapacity);
      }
      freeArray(memory);
      values = nullptr;
   }

   /// Sets up a block of `slots` slots and dimension n (slots >= n).
   /// The entries of a freshly set-up vector converted from the source's; a
   /// conversion that throws (a non-finite double toward Rational) frees the
   /// block first, since a constructor that throws runs no destructor.
   template <class S>
   void convertFrom(const DenseVectorView<S>& source)
   {
      try
      {
         for(int i = 0; i < dimension; ++i)
            memory[i] = static_cast<R>(source[i]);
      }
      catch(...)
      {
         releaseBlock();
         throw;
      }
   }

   void setup(int n, int slots, bool zeroPlain)
   {
      memory = makeBlock(slots, zeroPlain);
      memCapacity = slots;
      dimension = n;
      values = memory;
   }

public:
   /// Dimension n (negative counts as 0), capacity n or 4 when n <= 0; every
   /// entry starts at 0, so no caller can read an unset value.
   explicit DenseVector(int n = 0)
   {
      const int dimensionWanted = n > 0 ? n : 0;
      setup(dimensionWanted, n > 0 ? n : 4, true);
   }

   /// Same dimension and capacity as the source; entries copied.
   DenseVector(const DenseVector& source) : DenseVectorView<R>()
   {
      setup(source.dimension, source.memCapacity, false);
      if constexpr(vector_detail::isPlain<R>())
      {
         if(dimension > 0)
            std::memcpy(static_cast<void*>(memory), source.memory,
                        static_cast<std::size_t>(dimension) * sizeof(R));
      }
      else
      {
         for(int i = 0; i < dimension; ++i)
            memory[i] = source.memory[i];
      }
   }

   /// Takes the source's block; the source is left empty (dimension and
   /// capacity 0, no block).
   DenseVector(DenseVector&& source) noexcept : DenseVectorView<R>(source.dimension, source.memory)
   {
      memCapacity = source.memCapacity;
      memory = source.memory;
      source.memory = nullptr;
      source.values = nullptr;
      source.memCapacity = 0;
      source.dimension = 0;
   }

   /// From the other number type: the source's dimension and capacity,
   /// every slot 0, then the entries converted.
   template <class S>
   explicit DenseVector(const DenseVector<S>& source) : DenseVectorView<R>()
   {
      setup(source.dim(), source.capacity(), true);
      convertFrom(source);
   }

   /// From a view: the view's dimension as dimension and capacity, entries
   /// converted to R.
   template <class S>
   explicit DenseVector(const DenseVectorView<S>& source) : DenseVectorView<R>()
   {
      setup(source.dim(), source.dim(), true);
      convertFrom(source);
   }

   /// Exchanges dimension and block with `other`: no entry is copied.
   void swapContents(DenseVector& other) noexcept
   {
      std::swap(dimension, other.dimension);
      std::swap(values, other.values);
      std::swap(memCapacity, other.memCapacity);
      std::swap(memory, other.memory);
   }

   ~DenseVector()
   {
      releaseBlock();
   }

   int capacity() const
   {
      return memCapacity;
   }

   /// Capacity := n (at least the dimension), dimension unchanged. Double
   /// reallocates (entries below the dimension survive); Rational builds a
   /// new block, copies the entries, fills the rest with 0 and destroys the
   /// old block. On failure the vector is unchanged.
   void setCapacity(int n)
   {
      if(n < dimension)
         n = dimension;
      if constexpr(vector_detail::isPlain<R>())
      {
         reallocateArray(memory, n);
      }
      else
      {
         R* block = nullptr;
         allocateArray(block, n);
         int made = 0;
         try
         {
            for(; made < dimension; ++made)
               new(&block[made]) R(memory[made]);
            vector_detail::constructRange(block, dimension, n, R());
         }
         catch(...)
         {
            vector_detail::destroyRange(block, made);
            freeArray(block);
            throw;
         }
         vector_detail::destroyRange(memory, memCapacity);
         freeArray(memory);
         memory = block;
      }
      memCapacity = n;
      values = memory;
   }

   /// Dimension := n. A capacity below n grows to int(0.2 x capacity + n);
   /// newly exposed entries are set to exactly 0; shrinking keeps the block
   /// and leaves the entries behind the new dimension alone.
   void setDimension(int n)
   {
      if(n < 0)
         n = 0;
      if(memCapacity < n)
      {
         const int grown = vector_detail::grownCapacity(memCapacity, n);
         if constexpr(vector_detail::isPlain<R>())
         {
            reallocateArray(memory, grown);
            memCapacity = grown;
            values = memory;
         }
         else
            setCapacity(grown);
      }
      for(int i = dimension; i < n; ++i)
         memory[i] = 0;
      dimension = n;
   }

   /// Takes the source's dimension (when it differs) and entries.
   DenseVector& operator=(const DenseVector& source)
   {
      if(this != &source)
      {
         if(dimension != source.dimension)
            setDimension(source.dimension);
         DenseVectorView<R>::operator=(source);
      }
      return *this;
   }

   /// From the other number type: the source's dimension, entries converted.
   template <class S>
   DenseVector& operator=(const DenseVector<S>& source)
   {
      if(dimension != source.dim())
         setDimension(source.dim());
      DenseVectorView<R>::operator=(source);
      return *this;
   }

   /// Views keep the element-wise assignment of DenseVectorView.
   DenseVector& operator=(const DenseVectorView<R>& source)
   {
      DenseVectorView<R>::operator=(source);
      return *this;
   }

   /// Dimension := largest stored index + 1 (0 for an empty v) when that
   /// differs, every entry 0, then the stored values at their indices.
   DenseVector& operator=(const SparseVector<R>& v);
};

template <class R>
DenseVector<R> DenseVectorView<R>::operator-() const
{
   DenseVector<R> result(dimension);
   for(int i = 0; i < dimension; ++i)
      result[i] = -values[i];
   return result;
}

} // namespace tarven

#endif
