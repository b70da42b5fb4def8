#ifndef TARVEN_TESTS_SIMPLEX_STRATEGY_TEST_SUPPORT_H
#define TARVEN_TESTS_SIMPLEX_STRATEGY_TEST_SUPPORT_H

// Fixtures of the pricer and ratio tester tests: a solver with initialized
// working vectors whose test values, deltas and bounds the tests then set by
// hand, and a capture of the full-verbosity messages.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/messages.h"
#include "tests/simplex/solver_test_support.h"

namespace tarven
{
namespace testing_support
{

/// A solver of the given form over a random LP with `rows` rows and `cols`
/// columns, initialized on its slack basis, with every test value 0, every
/// delta empty and no list pricing.
inline void prepareHandSetSolver(TvnSolver& s, int rows, int cols, unsigned seed = 3)
{
   TvnLPBase<double> lp;
   buildRandomLP(lp, rows, cols, seed);
   loadWithLU(s, lp);
   s.initialize();
   s.Fvec->delta.clear();
   s.CoPvec->delta.clear();
   s.Pvec->delta.clear();
   s.theCoTest.clear();
   s.theTest.clear();
   s.leaveListPricing = false;
   s.coTestListPricing = false;
   s.testListPricing = false;
   s.hypersparseLeave = false;
   s.hypersparseEnter = false;
   for(int i = 0; i < s.coTestViolationFlags.size(); ++i)
      s.coTestViolationFlags[i] = 0;
   for(int i = 0; i < s.testViolationFlags.size(); ++i)
      s.testViolationFlags[i] = 0;
   s.coTestViolations.clear();
   s.testViolations.clear();
   s.coTestUpdateList.clear();
   s.testUpdateList.clear();
}

/// Routes the full-verbosity messages into a string while it lives, at the
/// given verbosity.
class FullMessageCapture
{
public:
   explicit FullMessageCapture(int level = 5)
      : saved(messageStream.streams[LEVEL_FULL]), savedVerbosity(verbosity)
   {
      messageStream.routeLevel(LEVEL_FULL, out);
      setGlobalVerbosity(level);
   }
   ~FullMessageCapture()
   {
      messageStream.streams[LEVEL_FULL] = saved;
      setGlobalVerbosity(savedVerbosity);
   }
   std::string text() const
   {
      return out.str();
   }

private:
   std::ostringstream out;
   std::ostream* saved;
   int savedVerbosity;
};

/// Lists `indices` in the violation list with flag 1 each.
inline void listViolations(OwnedIndexSet& list, GrowArray<int>& flags,
                           const std::vector<int>& indices)
{
   list.clear();
   for(int i : indices)
   {
      list.append(i);
      flags[i] = 1;
   }
}

inline std::vector<int> listed(const IndexSet& list)
{
   std::vector<int> out;
   for(int k = 0; k < list.size(); ++k)
      out.push_back(list.index(k));
   return out;
}

} // namespace testing_support
} // namespace tarven

#endif
