#ifndef TARVEN_SIMPLEX_SOLVE_PROGRESS_H
#define TARVEN_SIMPLEX_SOLVE_PROGRESS_H

#include <cmath>

#include "foundation/dense_vector.h"

namespace tarven
{

/// Every entry of `v` is a number of double range (no infinity, no nan). A
/// solve whose vectors lose this has no answer left to find.
inline bool allFinite(const DenseVector<double>& v)
{
   for(int k = 0; k < v.dim(); ++k)
      if(!std::isfinite(v[k]))
         return false;
   return true;
}

/// The progress of one phase as its periodic stall check sees it: the
/// objective value and total shift at the last check and the range of the
/// values at all checks so far. A check makes no progress when the value and
/// the shift are both unchanged (within the zero tolerance), or when the
/// shift has not decreased and the value stays inside the range of the
/// earlier checks, so that it oscillates instead of improving; `idleLimit`
/// such checks in a row mean the phase stalls. A value that keeps improving
/// leaves the range at every check, and a shrinking shift is progress too.
class ProgressWatch
{
public:
   ProgressWatch(double value, double shift, int idleLimit)
      : lastValue(value), lastShift(shift), lowest(value), highest(value), limit(idleLimit)
   {
   }

   /// One check with the present value and shift; true when the phase stalls.
   /// Otherwise the watch moves on to the present.
   bool stalls(double value, double shift, double eps)
   {
      const double slack = 1e-9 * (1.0 + std::fabs(value));
      const bool unchanged = std::fabs(value - lastValue) <= eps
                             && std::fabs(shift - lastShift) <= eps;
      const bool idle = shift >= lastShift - eps && value >= lowest - slack
                        && value <= highest + slack;
      idleChecks = idle ? idleChecks + 1 : 0;
      if(unchanged || idleChecks >= limit)
         return true;
      lastValue = value;
      lastShift = shift;
      lowest = std::fmin(lowest, value);
      highest = std::fmax(highest, value);
      return false;
   }

private:
   double lastValue;
   double lastShift;
   double lowest;
   double highest;
   int limit;
   int idleChecks = 0;
};

} // namespace tarven

#endif
