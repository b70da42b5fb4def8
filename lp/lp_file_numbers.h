#ifndef TARVEN_LP_LP_FILE_NUMBERS_H
#define TARVEN_LP_LP_FILE_NUMBERS_H

// Number conversion and name checks shared by the MPS and LP-format readers
// and writers, for both number types.

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ostream>
#include <string>

#include "foundation/messages.h"
#include "foundation/rational.h"

namespace tarven
{
namespace lpfile
{

/// Value text -> double: the whole text must be one decimal number whose value
/// is finite (no "nan", no "inf", no overflow such as 1e400). Values of 1e100
/// and more in absolute value are kept: they mean infinity to every user.
inline bool parseNumberText(const char* text, double& value)
{
   if(text == nullptr || *text == '\0')
      return false;
   // Hexadecimal floats and the words nan/inf are accepted by strtod but are
   // no numbers of the file formats.
   for(const char* p = text; *p != '\0'; ++p)
   {
      const char c = *p;
      if(!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'))
         return false;
   }
   char* end = nullptr;
   errno = 0;
   const double parsed = std::strtod(text, &end);
   if(end == text || *end != '\0')
      return false;
   if(!std::isfinite(parsed))
      return false;
   // ERANGE also flags underflow to a subnormal or zero, which is a value.
   if(errno == ERANGE && std::fabs(parsed) > 1.0)
      return false;
   value = parsed;
   return true;
}

/// Value text -> Rational by Rational::parseText, exactly; refused as well when
/// the value lies beyond the largest double, so that both number types accept
/// the same texts and the exact LP always converts to a floating-point one.
inline bool parseNumberText(const char* text, Rational& value)
{
   if(text == nullptr || *text == '\0')
      return false;
   Rational parsed;
   if(!parsed.parseText(text))
      return false;
   if(parsed > DBL_MAX || parsed < -DBL_MAX)
      return false;
   value = parsed;
   return true;
}

/// The shortest decimal text that reads back as exactly the same double.
inline std::string formatNumber(double value)
{
   char buffer[64];
   const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
   return std::string(buffer, result.ptr);
}

/// The exact text of a Rational: numerator, or numerator/denominator.
inline std::string formatNumber(const Rational& value)
{
   return formatRational(value, false);
}

inline bool isZero(double value)
{
   return value == 0.0;
}

inline bool isZero(const Rational& value)
{
   return value == 0;
}

/// Double value of a side or bound for the tests against +-1e100; the
/// Rational conversion rounds toward zero.
inline double toDouble(double value)
{
   return value;
}

inline double toDouble(const Rational& value)
{
   return double(value);
}

} // namespace lpfile
} // namespace tarven

#endif
