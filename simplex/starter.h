#ifndef TARVEN_SIMPLEX_STARTER_H
#define TARVEN_SIMPLEX_STARTER_H

#include "simplex/solver.h"
#include "simplex/strategy_memory.h"

namespace tarven
{

/// The starter: builds a crash basis for the solver's LP and loads it with
/// the solver's loadBasisDescriptor. The solve loop calls it, when one is
/// attached, before it initializes stale vectors. A starter keeps its work
/// arrays between calls and is never attached to a solver.
class TvnStarter : public StrategyMemory
{
public:
   const char* name; ///< never freed

   explicit TvnStarter(const char* strategy) : name(strategy) {}
   TvnStarter(const TvnStarter& other) = default;
   TvnStarter& operator=(const TvnStarter& other) = default;

   // Virtual operations, in slot order.

   virtual ~TvnStarter()
   {
      name = nullptr;
   }
   /// A heap copy of the same class, owned by the caller.
   virtual TvnStarter* duplicate() const = 0;
   virtual const char* strategyName() const
   {
      return name;
   }
   virtual void buildCrashBasis(TvnSolver& solver) = 0;
   virtual bool checkConsistency() const
   {
      return true;
   }
};

} // namespace tarven

#endif
