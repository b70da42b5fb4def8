#ifndef TARVEN_FOUNDATION_ARRAYS_H
#define TARVEN_FOUNDATION_ARRAYS_H

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/alloc.h"
#include "foundation/exceptions.h"

namespace tarven
{

namespace arrays_detail
{
/// int(count * factor), truncated toward zero as every growth rule of the
/// arrays asks (int(11 * 1.2) = 13). The product is formed in double, so it
/// cannot wrap; a result beyond the int range cannot be held in a capacity
/// and is refused with the memory exception.
inline int grownCapacity(std::int64_t count, double factor)
{
   const double product = static_cast<double>(count) * factor;
   if(!(product < 2147483648.0 && product > -2147483649.0))
      throw TvnMemoryException("XARRAY01 requested capacity exceeds the int range");
   return static_cast<int>(product);
}

/// A sum of counts, computed in 64 bits and refused beyond the int range.
inline int checkedCount(std::int64_t count)
{
   if(count > INT_MAX || count < INT_MIN)
      throw TvnMemoryException("XARRAY02 requested size exceeds the int range");
   return static_cast<int>(count);
}

/// The address of a block as an integer, taken before the block is released.
inline std::intptr_t blockAddress(const void* block)
{
   return reinterpret_cast<std::intptr_t>(block);
}

/// The byte distance from the old block address to newBlock (0 when it stayed).
inline std::int64_t byteShift(const void* newBlock, std::intptr_t oldAddress)
{
   return static_cast<std::int64_t>(blockAddress(newBlock) - oldAddress);
}

/// Destroys slots [0, n) of block from the last to the first.
template <class T>
inline void destroyBackward(T* block, int n)
{
   while(n > 0)
   {
      --n;
      block[n].~T();
   }
}
} // namespace arrays_detail

/// Array of plain elements that are moved and copied byte by byte; grows by
/// `growthFactor` when an operation needs more room. Spare slots and newly
/// exposed slots hold undefined contents. The block is never shrunk except
/// by an explicit setCapacity.
template <class T>
class GrowArray
{
public:
   int usedSize;        ///< number of elements in use, >= 0
   int slotCapacity;    ///< number of slots in the block, >= 1
   T* data;             ///< the owned block
   double growthFactor; ///< 1.2 in every array of the system

   explicit GrowArray(int n = 0)
      : usedSize(n > 0 ? n : 0), slotCapacity(n > 1 ? n : 1), data(nullptr), growthFactor(1.2)
   {
      allocateArray(data, slotCapacity);
   }

   GrowArray(const GrowArray& other)
      : usedSize(other.usedSize), slotCapacity(other.slotCapacity), data(nullptr),
        growthFactor(other.growthFactor)
   {
      allocateArray(data, slotCapacity);
      copyElements(data, other.data, usedSize);
   }

   ~GrowArray()
   {
      freeArray(data);
   }

   GrowArray& operator=(const GrowArray& other)
   {
      if(this != &other)
      {
         resize(other.usedSize);
         copyElements(data, other.data, usedSize);
      }
      return *this;
   }

   int size() const
   {
      return usedSize;
   }
   int capacity() const
   {
      return slotCapacity;
   }
   T& operator[](int i)
   {
      return data[i];
   }
   const T& operator[](int i) const
   {
      return data[i];
   }

   /// size := max(n, 0); past the capacity the block grows to int(n * growthFactor).
   void resize(int n)
   {
      if(n > slotCapacity)
         setCapacity(arrays_detail::grownCapacity(n, growthFactor), n);
      else
         usedSize = n > 0 ? n : 0;
   }

   /// Sets the size (when newSize >= 0) and the capacity, which is raised to
   /// the size and to at least 1. A block with elements is reallocated (its
   /// contents kept); an empty one is replaced by a fresh block. Returns the
   /// new block address minus the old one in bytes (0 when it stayed). On an
   /// allocation failure the array keeps its block, size and capacity.
   std::int64_t setCapacity(int newCapacity, int newSize = -1)
   {
      const int targetSize = newSize >= 0 ? newSize : usedSize;
      if(newCapacity < newSize)
         newCapacity = newSize;
      if(newCapacity <= 0)
         newCapacity = 1;
      if(newCapacity == slotCapacity)
      {
         usedSize = targetSize;
         return 0;
      }

      const std::intptr_t oldAddress = arrays_detail::blockAddress(data);
      T* newBlock = data;
      if(targetSize > 0)
         reallocateArray(newBlock, newCapacity);
      else
      {
         newBlock = nullptr;
         allocateArray(newBlock, newCapacity);
         freeArray(data);
      }
      data = newBlock;
      slotCapacity = newCapacity;
      usedSize = targetSize;
      return arrays_detail::byteShift(newBlock, oldAddress);
   }

   /// Opens n slots at position i (0 <= i <= size, n >= 0): elements i ..
   /// size-1 move up by n in one block move; the opened slots are undefined.
   void insert(int i, int n)
   {
      const int oldSize = usedSize;
      const int newSize = arrays_detail::checkedCount(static_cast<std::int64_t>(oldSize) + n);
      if(newSize > slotCapacity)
         setCapacity(arrays_detail::grownCapacity(newSize, growthFactor), newSize);
      else
         usedSize = newSize > 0 ? newSize : 0;

      if(i < oldSize && n > 0)
         std::memmove(static_cast<void*>(data + i + n), static_cast<const void*>(data + i),
                      static_cast<std::size_t>(oldSize - i) * sizeof(T));
   }

   void append(const T& x)
   {
      // x may live inside this block, which insert can move.
      const T copy = x;
      insert(usedSize, 1);
      data[usedSize - 1] = copy;
   }

private:
   static void copyElements(T* target, const T* source, int n)
   {
      if(n > 0)
         std::memcpy(static_cast<void*>(target), static_cast<const void*>(source),
                     static_cast<std::size_t>(n) * sizeof(T));
   }
};

/// Array of class-type elements: every one of the `slotCapacity` slots holds a
/// constructed element at all times, so the block moves by copy-construction
/// into a fresh block and never by byte copies.
template <class T>
class ClassArray
{
public:
   int usedSize;        ///< number of elements in use, >= 0
   int slotCapacity;    ///< number of constructed slots, >= 1
   T* data;             ///< the owned block
   double growthFactor; ///< 1.2 in every array of the system

   explicit ClassArray(int capacity = 1, double factor = 1.2)
      : usedSize(0), slotCapacity(capacity > 1 ? capacity : 1), data(nullptr), growthFactor(factor)
   {
      data = makeBlock(slotCapacity, nullptr, 0);
   }

   ClassArray(const ClassArray& other)
      : usedSize(other.usedSize), slotCapacity(other.slotCapacity), data(nullptr),
        growthFactor(other.growthFactor)
   {
      data = makeBlock(slotCapacity, other.data, usedSize);
   }

   /// Exchanges the blocks and counts with `other`: no element is copied.
   void swapContents(ClassArray& other) noexcept
   {
      std::swap(usedSize, other.usedSize);
      std::swap(slotCapacity, other.slotCapacity);
      std::swap(data, other.data);
      std::swap(growthFactor, other.growthFactor);
   }

   ~ClassArray()
   {
      arrays_detail::destroyBackward(data, slotCapacity);
      freeArray(data);
   }

   ClassArray& operator=(const ClassArray& other)
   {
      if(this != &other)
      {
         resize(other.usedSize);
         for(int i = 0; i < usedSize; ++i)
            data[i] = other.data[i];
      }
      return *this;
   }

   int size() const
   {
      return usedSize;
   }
   int capacity() const
   {
      return slotCapacity;
   }
   T& operator[](int i)
   {
      return data[i];
   }
   const T& operator[](int i) const
   {
      return data[i];
   }

   /// size := max(n, 0); past the capacity the block grows to int(n * growthFactor).
   void resize(int n)
   {
      if(n > slotCapacity)
         setCapacity(arrays_detail::grownCapacity(n, growthFactor), n);
      else
         usedSize = n > 0 ? n : 0;
   }

   /// Sets the size (the current one when newSize < 0) and the capacity,
   /// raised to the size and to at least 1. A changed capacity always gives a
   /// fresh block: the kept elements are copy-constructed, the rest default-
   /// constructed, then every old slot is destroyed. Returns the byte shift of
   /// the block. On failure (memory, or a throwing element copy) the array is
   /// left as it was.
   std::int64_t setCapacity(int newCapacity, int newSize = -1)
   {
      if(newSize < 0)
         newSize = usedSize;
      if(newCapacity <= 0)
         newCapacity = 1;
      if(newCapacity < newSize)
         newCapacity = newSize;
      if(newCapacity == slotCapacity)
      {
         usedSize = newSize;
         return 0;
      }

      const int kept = usedSize < newSize ? usedSize : newSize;
      T* newBlock = makeBlock(newCapacity, data, kept);
      const std::intptr_t oldAddress = arrays_detail::blockAddress(data);
      arrays_detail::destroyBackward(data, slotCapacity);
      freeArray(data);
      data = newBlock;
      slotCapacity = newCapacity;
      usedSize = newSize;
      return arrays_detail::byteShift(newBlock, oldAddress);
   }

   /// Like setCapacity(newCapacity) with the size kept, for elements that may
   /// be moved byte by byte (trivially copyable and destructible): the block
   /// is reallocated, so the allocator may extend it in place or remap its
   /// pages instead of copying and touching a fresh block; the slots from the
   /// old capacity on are default-constructed. Returns the byte shift of the
   /// block, 0 when it stayed. On failure the array is left as it was.
   std::int64_t reallocateCapacity(int newCapacity)
   {
      static_assert(std::is_trivially_copyable<T>::value && std::is_trivially_destructible<T>::value,
                    "reallocateCapacity moves elements byte by byte");
      if(newCapacity <= 0)
         newCapacity = 1;
      if(newCapacity < usedSize)
         newCapacity = usedSize;
      if(newCapacity == slotCapacity)
         return 0;
      const std::intptr_t oldAddress = arrays_detail::blockAddress(data);
      T* block = data;
      reallocateArray(block, newCapacity);
      for(int i = slotCapacity; i < newCapacity; ++i)
         new(block + i) T();
      data = block;
      slotCapacity = newCapacity;
      return arrays_detail::byteShift(block, oldAddress);
   }

   /// Opens n slots at position i: elements from the old end down to i are
   /// assigned n places higher, from the top; the opened slots keep whatever
   /// they held.
   void insert(int i, int n)
   {
      if(n <= 0)
         return;
      const int oldSize = usedSize;
      resize(arrays_detail::checkedCount(static_cast<std::int64_t>(oldSize) + n));
      for(int j = oldSize - 1; j >= i; --j)
         data[j + n] = data[j];
   }

   void append(const T& x)
   {
      // x may live inside this block, which insert can move.
      const T copy = x;
      insert(usedSize, 1);
      data[usedSize - 1] = copy;
   }

private:
   /// A block of n constructed slots: the first `copied` copy-constructed
   /// from source, the rest default-constructed. Nothing leaks on failure.
   static T* makeBlock(int n, const T* source, int copied)
   {
      T* block = nullptr;
      allocateArray(block, n);
      int built = 0;
      try
      {
         for(; built < copied; ++built)
            new(block + built) T(source[built]);
         for(; built < n; ++built)
            new(block + built) T();
      }
      catch(...)
      {
         arrays_detail::destroyBackward(block, built);
         freeArray(block);
         throw;
      }
      return block;
   }
};

/// Array of class-type elements whose block holds exactly its elements; it is
/// replaced on every change of size, and there is no block when it is empty.
template <class T>
class ExactArray
{
public:
   int usedSize; ///< number of elements
   T* data;      ///< owned block of exactly usedSize elements; null when empty

   explicit ExactArray(int n = 0) : usedSize(n > 0 ? n : 0), data(nullptr)
   {
      if(usedSize > 0)
         data = makeBlock(usedSize, nullptr, 0, 0, nullptr, 0);
   }

   ExactArray(const ExactArray& other) : usedSize(other.usedSize > 0 ? other.usedSize : 0), data(nullptr)
   {
      if(usedSize > 0)
         data = makeBlock(usedSize, other.data, usedSize, 0, nullptr, 0);
   }

   ~ExactArray()
   {
      arrays_detail::destroyBackward(data, usedSize);
      usedSize = 0;
      freeArray(data);
   }

   ExactArray& operator=(const ExactArray& other)
   {
      if(this != &other)
      {
         resize(other.usedSize);
         for(int i = 0; i < usedSize; ++i)
            data[i] = other.data[i];
      }
      return *this;
   }

   int size() const
   {
      return usedSize;
   }
   T& operator[](int i)
   {
      return data[i];
   }
   const T& operator[](int i) const
   {
      return data[i];
   }

   /// Inserts n default elements before position i (i <= size) into a new block.
   void insert(int i, int n)
   {
      if(n <= 0)
         return;
      const int newSize = arrays_detail::checkedCount(static_cast<std::int64_t>(usedSize) + n);
      T* block = makeBlock(newSize, data, i, n, data + i, usedSize - i);
      replaceBlock(block, newSize);
   }

   /// Removes the elements i .. i+n-1, clipped at the end; no block remains
   /// when every element goes.
   void remove(int i, int n)
   {
      if(n <= 0 || i >= usedSize)
         return;
      const int removed = n < usedSize - i ? n : usedSize - i;
      const int newSize = usedSize - removed;
      T* block = nullptr;
      if(newSize > 0)
         block = makeBlock(newSize, data, i, 0, data + i + removed, usedSize - i - removed);
      replaceBlock(block, newSize);
   }

   void resize(int n)
   {
      if(n < usedSize)
         remove(n, usedSize - n);
      else if(n > usedSize)
         insert(usedSize, n - usedSize);
   }

private:
   /// A block of `front` elements copied from `head`, then `gap` default
   /// elements, then `back` elements copied from `tail`; every slot is
   /// default-constructed and then assigned. Nothing leaks on failure.
   static T* makeBlock(int n, const T* head, int front, int gap, const T* tail, int back)
   {
      T* block = nullptr;
      allocateArray(block, n);
      int built = 0;
      try
      {
         for(; built < n; ++built)
            new(block + built) T();
         for(int j = 0; j < front; ++j)
            block[j] = head[j];
         for(int j = 0; j < back; ++j)
            block[front + gap + j] = tail[j];
      }
      catch(...)
      {
         arrays_detail::destroyBackward(block, built);
         freeArray(block);
         throw;
      }
      return block;
   }

   void replaceBlock(T* block, int newSize)
   {
      arrays_detail::destroyBackward(data, usedSize);
      freeArray(data);
      data = block;
      usedSize = newSize;
   }
};

} // namespace tarven

#endif
