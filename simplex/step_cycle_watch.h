#ifndef TARVEN_SIMPLEX_STEP_CYCLE_WATCH_H
#define TARVEN_SIMPLEX_STEP_CYCLE_WATCH_H

#include <cstdint>

#include "basis/vector_id.h"

namespace tarven
{

/// Watches the leaving and entering steps for a cycle that only a limit
/// would end. Two kinds are seen:
/// - a step that finds nothing to exchange refactorizes instead of a claim
///   (its vectors are too old to prove one); when a step fails so again on
///   a basis on which it failed before, the exchanges since have gone round
///   and refactorizing does not help;
/// - a leaving step that takes back the exchange before it at the same
///   position (the variable that just left enters again), over and over.
struct StepCycleWatch
{
   /// Failed steps remembered, each by a fingerprint of the basis, the
   /// position and the variable.
   static constexpr int failureMemory = 16;
   /// Failures in a row that repeat a remembered one, ending the solve.
   static constexpr int repeatLimit = 10;
   /// Exchanges in a row that each take back the one before, ending the
   /// solve (well above the runs of a few dozen that end in a singular basis
   /// of their own).
   static constexpr int reversalLimit = 100;

   std::uint64_t failures[failureMemory] = {};
   int failureCount = 0; ///< remembered failures, at most failureMemory
   int nextFailure = 0;  ///< slot of the next new failure
   int repeats = 0;
   int exchangePosition = -1; ///< basis position of the last exchange of a leaving step
   VectorId leftId;           ///< the variable that left there
   int reversals = 0;

   /// Records a failed step by its `fingerprint`; true when it is the
   /// repeatLimit-th failure in a row that repeats a remembered one. A
   /// failed step also ends a run of exchanges that take each other back.
   bool failsAgain(std::uint64_t fingerprint)
   {
      reversals = 0;
      bool again = false;
      for(int k = 0; k < failureCount && !again; ++k)
         again = failures[k] == fingerprint;
      if(again)
         ++repeats;
      else
      {
         repeats = 0;
         failures[nextFailure] = fingerprint;
         nextFailure = (nextFailure + 1) % failureMemory;
         if(failureCount < failureMemory)
            ++failureCount;
      }
      return repeats >= repeatLimit;
   }

   /// Records the exchange of `entering` for `leaving` at `position`; true
   /// when it is the reversalLimit-th exchange in a row, with no failed step
   /// between, that takes back the one before.
   bool reverses(int position, const VectorId& entering, const VectorId& leaving)
   {
      const bool back = position == exchangePosition && entering == leftId;
      reversals = back ? reversals + 1 : 0;
      exchangePosition = position;
      leftId = leaving;
      return reversals >= reversalLimit;
   }

   /// A claim was made, or a new solve starts: nothing is repeated.
   void clear()
   {
      *this = StepCycleWatch();
   }
};

} // namespace tarven

#endif
