/*
 * Prints a status as its enumerator's spelling, adding no line end.
 */
#include "basis/var_status.h"

#include <ostream>

namespace tarven
{

std::ostream& operator<<(std::ostream& out, VarStatus status)
{
   switch(status)
   {
   case ON_UPPER:
      return out << "ON_UPPER";
   case ON_LOWER:
      return out << "ON_LOWER";
   case FIXED:
      return out << "FIXED";
   case ZERO:
      return out << "ZERO";
   case BASIC:
      return out << "BASIC";
   case UNDEFINED:
      return out << "UNDEFINED";
   }
   // Reached only by values outside the enumerators, such as 6 cast to VarStatus.
   return out << "?invalid?";
}

} // namespace tarven
