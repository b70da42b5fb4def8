#include "simplex/pricers/dantzig.h"

#include "simplex/solver.h"

namespace tarven
{

namespace
{
/// The most negative entry of `test` below `best` (which starts at -t) among
/// the numbers listed in `violations`, walked from the last entry to the
/// first; an entry that is no longer below -t leaves the list (the last entry
/// takes its place, so nothing is visited twice) with flag 0. Strictly
/// smaller values win. Returns the number or -1.
int walkViolations(const DenseVector<double>& test, OwnedIndexSet& violations,
                   GrowArray<int>& flags, double t)
{
   int chosen = -1;
   double best = -t;
   for(int k = violations.size() - 1; k >= 0; --k)
   {
      const int i = violations.index(k);
      const double v = test[i];
      if(v < -t)
      {
         if(v < best)
         {
            best = v;
            chosen = i;
         }
      }
      else
      {
         violations.remove(k, k);
         flags[i] = 0;
      }
   }
   return chosen;
}

/// The most negative of test[0 .. count-1] below -t, scanned from the top
/// number down with strict comparison: equal values keep the higher number.
/// Returns the number or -1.
int scanAll(const DenseVector<double>& test, int count, double t)
{
   int chosen = -1;
   double best = -t;
   for(int i = count - 1; i >= 0; --i)
   {
      const double v = test[i];
      if(v < -t && v < best)
      {
         best = v;
         chosen = i;
      }
   }
   return chosen;
}
} // namespace

int TvnDantzigPR::pickLeaving()
{
   const double t = tolerance();
   if(solver->leaveListPricing)
      return walkViolations(solver->theCoTest, solver->coTestViolations,
                            solver->coTestViolationFlags, t);
   return scanAll(solver->theCoTest, solver->covectorCount(), t);
}

VectorId TvnDantzigPR::pickEntering()
{
   const double t = tolerance();

   const int covector =
      solver->coTestListPricing
         ? walkViolations(solver->theCoTest, solver->coTestViolations,
                          solver->coTestViolationFlags, t)
         : scanAll(solver->theCoTest, solver->covectorCount(), t);
   const int vector =
      solver->testListPricing
         ? walkViolations(solver->theTest, solver->testViolations, solver->testViolationFlags, t)
         : scanAll(solver->theTest, solver->vectorCount(), t);

   // A violated vector is preferred to any covector, however violated.
   if(vector >= 0)
      return solver->vectorIdAt(vector);
   if(covector >= 0)
      return solver->covectorIdAt(covector);
   return VectorId();
}

TvnPricer* TvnDantzigPR::duplicate() const
{
   return new TvnDantzigPR(*this);
}

} // namespace tarven
