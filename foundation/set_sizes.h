#ifndef TARVEN_FOUNDATION_SET_SIZES_H
#define TARVEN_FOUNDATION_SET_SIZES_H

#include <climits>
#include <cstdint>

#include "foundation/exceptions.h"

namespace tarven
{

/// Capacities of the keyed sets, the name table and the sets of sparse
/// vectors are ints. Sizes derived from them (growth products, sums of
/// counts, bytes of text) are computed in 64 bits or in double and narrowed
/// here: a size beyond the int range cannot be held, so it is refused with
/// the memory exception instead of wrapping around to a small or negative
/// count that would later be overrun.
inline int narrowSize(std::int64_t size)
{
   if(size > INT_MAX || size < INT_MIN)
      throw TvnMemoryException("Error allocating memory: requested size exceeds the int range");
   return static_cast<int>(size);
}

/// int(size) truncated toward zero, for growth products such as
/// capacity * factor + 9 computed in double; refused beyond the int range
/// (a plain conversion would be undefined there).
inline int narrowGrowth(double size)
{
   if(!(size < 2147483648.0 && size > -2147483649.0))
      throw TvnMemoryException("Error allocating memory: requested size exceeds the int range");
   return static_cast<int>(size);
}

/// The byte distance from `oldBlock` to `newBlock`, as reported by the
/// setCapacity operations of blocks that may move.
inline std::int64_t blockShift(const void* newBlock, const void* oldBlock)
{
   return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(newBlock)
                                    - reinterpret_cast<std::intptr_t>(oldBlock));
}

/// Moves pointer p by `shift` bytes, so that it keeps its offset in a block
/// that moved by that distance.
template <class T>
inline T* shiftPointer(T* p, std::int64_t shift)
{
   return reinterpret_cast<T*>(reinterpret_cast<std::intptr_t>(p) + static_cast<std::intptr_t>(shift));
}

} // namespace tarven

#endif
