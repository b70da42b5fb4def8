#ifndef TARVEN_TESTS_SIMPLEX_STRATEGY_TEST_SUPPORT_H
#define TARVEN_TESTS_SIMPLEX_STRATEGY_TEST_SUPPORT_H

// Fixtures of the pricer and ratio tester tests: a solver with initialized
// working vectors whose test values, deltas and bounds the tests then set by
// hand (entry by entry with the setters below), and a capture of the
// full-verbosity messages.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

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

/// One moving entry of a hand-set step: its number, delta entry, value and
/// bounds.
struct Entry
{
   int i;
   double x;
   double v;
   double lo;
   double up;
};

/// Fvec's delta holds exactly `entries`, listed in the given order, with
/// their values in Fvec and their bounds in LBbound / UBbound.
inline void setBasicEntries(TvnSolver& s, const std::vector<Entry>& entries)
{
   s.Fvec->delta.clear();
   for(const Entry& e : entries)
   {
      s.Fvec->delta.setEntry(e.i, e.x);
      (*s.Fvec)[e.i] = e.v;
      s.LBbound[e.i] = e.lo;
      s.UBbound[e.i] = e.up;
   }
}

/// Covector entries into CoPvec's delta and values, with CoLbound / CoUbound.
inline void setCovectorEntries(TvnSolver& s, const std::vector<Entry>& covectors)
{
   for(const Entry& e : covectors)
   {
      s.CoPvec->delta.setEntry(e.i, e.x);
      (*s.CoPvec)[e.i] = e.v;
      (*s.CoLbound)[e.i] = e.lo;
      (*s.CoUbound)[e.i] = e.up;
   }
}

/// The pricing deltas hold exactly the given entries, with their values and
/// bounds as given: `vectors` into Pvec with Lbound / Ubound, `covectors`
/// into CoPvec with CoLbound / CoUbound.
inline void setPricingEntries(TvnSolver& s, const std::vector<Entry>& vectors,
                              const std::vector<Entry>& covectors)
{
   s.Pvec->delta.clear();
   s.CoPvec->delta.clear();
   for(const Entry& e : vectors)
   {
      s.Pvec->delta.setEntry(e.i, e.x);
      (*s.Pvec)[e.i] = e.v;
      (*s.Lbound)[e.i] = e.lo;
      (*s.Ubound)[e.i] = e.up;
   }
   setCovectorEntries(s, covectors);
}

/// Finite bounds moved by `offset`, infinite ones kept.
inline double movedBound(double bound, double offset)
{
   return bound >= INF || bound <= -INF ? bound : bound + offset;
}

/// The pricing deltas hold exactly the given entries, for testers that
/// recompute a vector's pricing value from the LP (vector . CoPvec).
/// Covectors get their values and bounds as given; each vector gets that
/// exact value and its bounds are moved along, keeping the distances v - lo
/// and up - v of the entry.
inline void setRecomputedPricingEntries(TvnSolver& s, const std::vector<Entry>& vectors,
                                        const std::vector<Entry>& covectors)
{
   s.Pvec->delta.clear();
   s.CoPvec->delta.clear();
   setCovectorEntries(s, covectors);
   for(const Entry& e : vectors)
   {
      const double actual = s.vectorSet->vector(e.i).dot(*s.CoPvec);
      s.Pvec->delta.setEntry(e.i, e.x);
      (*s.Pvec)[e.i] = actual;
      (*s.Lbound)[e.i] = movedBound(e.lo, actual - e.v);
      (*s.Ubound)[e.i] = movedBound(e.up, actual - e.v);
   }
}

inline void expectId(const VectorId& id, const VectorId& expected, const std::string& what)
{
   EXPECT_EQ(id.info, expected.info) << what;
   EXPECT_EQ(id.index, expected.index) << what;
}

} // namespace testing_support
} // namespace tarven

#endif
