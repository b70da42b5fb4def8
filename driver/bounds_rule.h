#ifndef TARVEN_DRIVER_BOUNDS_RULE_H
#define TARVEN_DRIVER_BOUNDS_RULE_H

#include "basis/var_status.h"

namespace tarven
{

/// Status of a nonbasic column without a stored one (a new column, or one
/// past the stored statuses): on its lower bound when that is finite, else
/// on its upper bound when that is finite, else at zero. A bound counts as
/// finite when it lies strictly inside (-infty, infty).
inline VarStatus boundsRuleStatus(double lower, double upper, double infty)
{
   if(lower > -infty)
      return ON_LOWER;
   if(upper < infty)
      return ON_UPPER;
   return ZERO;
}

} // namespace tarven

#endif
