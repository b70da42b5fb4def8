#ifndef TARVEN_PRESOLVE_MAIN_SM_SUPPORT_H
#define TARVEN_PRESOLVE_MAIN_SM_SUPPORT_H

// Small helpers shared by the presolver's passes; internal to presolve/.

#include <algorithm>
#include <cmath>

#include "foundation/compare.h"
#include "foundation/messages.h"

namespace tarven
{
namespace presolve_detail
{

/// Sides and bounds at or beyond 1e100 in absolute value are infinite; the
/// passes write infinite values as exactly -1e100 and 1e100.
inline bool isMinusInfinite(double v)
{
   return v <= -infinity;
}
inline bool isPlusInfinite(double v)
{
   return v >= infinity;
}

/// max(|a|, |b|, 1)
inline double scaleOf(double a, double b)
{
   const double larger = std::max(std::fabs(a), std::fabs(b));
   return larger > 1.0 ? larger : 1.0;
}

/// side - term computed as (side / s - term / s) * s with s = max(|side|,
/// |term|, 1), the difference snapped to exactly 0 when it is within eps of
/// 0 relative to s: removes the cancellation noise of nearly equal values.
inline double cancelledDifference(double side, double term, double eps)
{
   const double s = scaleOf(side, term);
   const double d = side / s - term / s;
   return std::fabs(d) <= eps ? 0.0 : d * s;
}

/// v, or 0 when |v| <= eps.
inline double snapToZero(double v, double eps)
{
   return std::fabs(v) <= eps ? 0.0 : v;
}

} // namespace presolve_detail
} // namespace tarven

#endif
