#ifndef TARVEN_FOUNDATION_ALLOC_H
#define TARVEN_FOUNDATION_ALLOC_H

#include <cstdint>
#include <cstdlib>
#include <new>

#include "foundation/exceptions.h"
#include "foundation/messages.h"

namespace tarven
{

namespace alloc_detail
{
/// Test hook: when >= 0, counts down on each allocation or reallocation and
/// makes the one that finds it at 0 fail as if the allocator had returned null.
/// Linux overcommits, so a huge request cannot be relied on to fail.
extern long long failureCountdown;

inline bool injectedFailure()
{
   if(failureCountdown < 0)
      return false;
   if(failureCountdown == 0)
   {
      failureCountdown = -1;
      return true;
   }
   --failureCountdown;
   return false;
}
} // namespace alloc_detail

/// Makes the allocation that comes after `successes` successful ones fail
/// (-1 switches the injection off). For tests of out-of-memory paths.
inline void setAllocationFailureCountdown(long long successes)
{
   alloc_detail::failureCountdown = successes;
}

/// p := new uninitialised block of n elements (one when n is 0); on failure p
/// is null, an EMALLC01 message is written and TvnMemoryException thrown.
template <class T>
inline void allocateArray(T*& p, int n)
{
   std::uint32_t count = static_cast<std::uint32_t>(n);
   if(count == 0)
      count = 1;
   const std::uint64_t bytes = static_cast<std::uint64_t>(count) * sizeof(T);

   try
   {
      p = alloc_detail::injectedFailure() ? nullptr : static_cast<T*>(std::malloc(bytes));
   }
   catch(const std::bad_alloc&)
   {
      p = nullptr;
      throw TvnMemoryException("Error allocating memory");
   }

   if(p == nullptr)
   {
      TVN_MSG_ERROR(messageStream << "EMALLC01 malloc: Out of memory - cannot allocate "
                    << static_cast<unsigned long long>(bytes) << " bytes" << std::endl;);
      throw TvnMemoryException("XMALLC01 malloc: Could not allocate enough memory");
   }
}

/// Resizes p's block to n elements (one when n is 0), keeping the contents up
/// to the smaller size; on failure p and its block are unchanged.
template <class T>
inline void reallocateArray(T*& p, int n)
{
   std::uint32_t count = static_cast<std::uint32_t>(n);
   if(count == 0)
      count = 1;
   const std::uint64_t bytes = static_cast<std::uint64_t>(count) * sizeof(T);
   T* result;

   try
   {
      result = alloc_detail::injectedFailure() ? nullptr
               : static_cast<T*>(std::realloc(static_cast<void*>(p), bytes));
   }
   catch(const std::bad_alloc&)
   {
      throw TvnMemoryException("Error reallocating memory");
   }

   if(result == nullptr)
   {
      TVN_MSG_ERROR(messageStream << "EMALLC02 realloc: Out of memory - cannot allocate "
                    << static_cast<unsigned long long>(bytes) << " bytes" << std::endl;);
      throw TvnMemoryException("XMALLC02 realloc: Could not allocate enough memory");
   }
   p = result;
}

/// Frees p's block and nulls p; a null p is left alone.
template <class T>
inline void freeArray(T*& p)
{
   if(p != nullptr)
   {
      std::free(static_cast<void*>(p));
      p = nullptr;
   }
}

} // namespace tarven

#endif
