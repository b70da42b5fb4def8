#ifndef TARVEN_SIMPLEX_STRATEGY_MEMORY_H
#define TARVEN_SIMPLEX_STRATEGY_MEMORY_H

#include <cstddef>

#include "foundation/alloc.h"

namespace tarven
{

/// Memory of the strategy objects (pricers, ratio testers, starters): taken
/// from the checked allocation helpers, so that a failed `new` of a strategy
/// (or of its duplicate) reports and throws TvnMemoryException like every
/// other allocation, and `delete` through the abstract base gives it back.
struct StrategyMemory
{
   static void* operator new(std::size_t bytes)
   {
      char* block = nullptr;
      allocateArray(block, static_cast<int>(bytes));
      return block;
   }
   static void operator delete(void* block) noexcept
   {
      char* bytes = static_cast<char*>(block);
      freeArray(bytes);
   }
};

} // namespace tarven

#endif
