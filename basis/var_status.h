#ifndef TARVEN_BASIS_VAR_STATUS_H
#define TARVEN_BASIS_VAR_STATUS_H

#include <ostream>

namespace tarven
{

/// The status of one row or column by which bases pass between the solver,
/// the presolver and the driver, independent of the solver's representation.
enum VarStatus : int
{
   ON_UPPER = 0,
   ON_LOWER = 1,
   FIXED = 2,
   ZERO = 3,
   BASIC = 4,
   UNDEFINED = 5
};

/// "ON_UPPER" .. "UNDEFINED"; any other value "?invalid?".
std::ostream& operator<<(std::ostream& out, VarStatus status);

} // namespace tarven

#endif
