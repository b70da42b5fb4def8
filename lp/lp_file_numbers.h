#ifndef TARVEN_LP_LP_FILE_NUMBERS_H
#define TARVEN_LP_LP_FILE_NUMBERS_H

// Number conversion and name checks shared by the MPS and LP-format readers
// and writers, for both number types.

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>

#include "foundation/messages.h"
#include "foundation/rational.h"

namespace tarven
{
namespace lpfile
{

/// The common short form of a value text: an optional sign, then digits with
/// at most one point, at most 15 significant digits and at most 22 after the
/// point. Its value is m / 10^k with m and 10^k both exact doubles, and one
/// division of exact operands is rounded correctly, so the result is the one
/// strtod gives. False, with value untouched, for any other text.
inline bool parseShortDecimal(const char* text, double& value)
{
   static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
   const char* p = text;
   const bool negative = *p == '-';
   if(*p == '-' || *p == '+')
      ++p;
   std::uint64_t mantissa = 0;
   int significant = 0;
   int afterPoint = 0;
   bool point = false;
   bool digit = false;
   for(;; ++p)
   {
      const char c = *p;
      if(c >= '0' && c <= '9')
      {
         digit = true;
         if(point)
            ++afterPoint;
         if(mantissa == 0 && c == '0')
            continue;
         if(++significant > 15)
            return false;
         mantissa = 10 * mantissa + static_cast<std::uint64_t>(c - '0');
      }
      else if(c == '.' && !point)
         point = true;
      else if(c == '\0')
         break;
      else
         return false;
   }
   if(!digit || afterPoint > 22)
      return false;
   double magnitude = static_cast<double>(mantissa);
   if(afterPoint > 0)
      magnitude /= powersOfTen[afterPoint];
   value = negative ? -magnitude : magnitude;
   return true;
}

/// Value text -> double: the whole text must be one decimal number whose value
/// is finite (no "nan", no "inf", no overflow such as 1e400). Values of 1e100
/// and more in absolute value are kept: they mean infinity to every user.
inline bool parseNumberText(const char* text, double& value)
{
   if(text == nullptr || *text == '\0')
      return false;
   if(parseShortDecimal(text, value))
      return true;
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
