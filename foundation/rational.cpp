#include "foundation/rational.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <sstream>
#include <utility>

#include "foundation/alloc.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"

namespace tarven
{

namespace
{
// The pool list lives in a union whose destructor does nothing: it is
// constant-initialised (before any dynamic initialisation in any file) and
// never destroyed, so values of static storage duration may construct and
// destroy in whatever order the program's exit takes.
union PoolStorage
{
   LinkedList<RationalBlock> list;
   constexpr PoolStorage() : list(true) {}
   ~PoolStorage() {}
};
PoolStorage poolStorage;

// At exit the pool is emptied and pooling switched off; values destroyed
// after this point free their blocks directly instead of pooling them.
struct PoolShutdown
{
   ~PoolShutdown()
   {
      Rational::disableBlockPool();
   }
};
PoolShutdown poolShutdown;

/// Powers of ten beyond this are refused by the text parser: 10^100000 has
/// about 41 kilobytes of digits, far beyond any number written in an LP
/// file, while an exponent such as 1e2000000000 would ask for gigabytes.
constexpr std::int64_t MAX_DECIMAL_EXPONENT = 100000;

void requireFinite(double x)
{
   if(!std::isfinite(x))
      throw TvnInterfaceException("XRATNL01 Cannot convert a non-finite double to a rational number");
}

void requireNonzeroDivisor(mpq_srcptr divisor)
{
   if(mpq_sgn(divisor) == 0)
      throw TvnInterfaceException("XRATNL02 Division of a rational number by zero");
}

/// The start of a text for messages, so that a long field stays readable.
std::string textExcerpt(const char* text)
{
   const std::size_t limit = 40;
   std::string excerpt(text, strnlen(text, limit + 1));
   if(excerpt.size() > limit)
   {
      excerpt.resize(limit);
      excerpt += "...";
   }
   return excerpt;
}

/// Exact comparison of a with a double: -1, 0, 1; false when b is NaN.
/// An infinite b lies beyond every rational value.
bool compareWithDouble(const Rational& a, double b, int& result)
{
   if(std::isnan(b))
      return false;
   if(std::isinf(b))
   {
      result = b > 0 ? -1 : 1;
      return true;
   }
   const Rational exact(b);
   const int c = mpq_cmp(a.mpq(), exact.mpq());
   result = (c > 0) - (c < 0);
   return true;
}

bool isDecimalDigit(char c)
{
   return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

/// Shape check of a decimal text: [+-] digits [. digits] with a digit
/// somewhere in the mantissa, and at least one digit after an exponent
/// letter (with its optional sign). What follows is not examined.
bool hasDecimalShape(const char* text)
{
   const char* p = text;
   if(*p == '+' || *p == '-')
      ++p;
   bool digits = false;
   while(isDecimalDigit(*p))
   {
      ++p;
      digits = true;
   }
   if(*p == '.')
   {
      ++p;
      while(isDecimalDigit(*p))
      {
         ++p;
         digits = true;
      }
   }
   if(!digits)
      return false;
   if(*p == 'e' || *p == 'E')
   {
      ++p;
      if(*p == '+' || *p == '-')
         ++p;
      if(!isDecimalDigit(*p))
         return false;
   }
   return true;
}

/// The integer an exponent text starts with (optional sign, digits, up to
/// the first non-digit). The magnitude saturates far beyond any accepted
/// exponent, so that no overflow can occur.
std::int64_t leadingExponent(const char* p)
{
   bool negative = false;
   if(*p == '+' || *p == '-')
   {
      negative = (*p == '-');
      ++p;
   }
   const std::int64_t saturation = std::int64_t(1) << 40;
   std::int64_t magnitude = 0;
   for(; isDecimalDigit(*p); ++p)
   {
      if(magnitude < saturation)
         magnitude = magnitude * 10 + (*p - '0');
   }
   return negative ? -magnitude : magnitude;
}

/// Fraction text: an integer or integer/integer with an optional "-", after
/// one optional leading "+". A zero denominator has no value and is refused.
bool parseFraction(const char* text, mpq_ptr target)
{
   if(*text == '+')
      ++text;
   if(mpq_set_str(target, text, 10) != 0)
   {
      mpq_set_ui(target, 0, 1);
      return false;
   }
   if(mpz_sgn(mpq_denref(target)) == 0)
   {
      mpq_set_ui(target, 0, 1);
      TVN_MSG_WARNING(messageStream << "WRATNL01 Warning: zero denominator in rational text \""
                      << textExcerpt(text) << "\"" << std::endl;);
      return false;
   }
   mpq_canonicalize(target);
   return true;
}

/// Decimal text: mantissa digits with the point removed (k digits after it)
/// times 10^(exponent - k), computed exactly. Exponents whose magnitude
/// exceeds MAX_DECIMAL_EXPONENT are refused.
bool parseDecimal(const char* text, mpq_ptr target)
{
   if(!hasDecimalShape(text))
      return false;

   const char* p = text;
   if(*p == '+')
      ++p;
   std::string mantissa;
   while(isDecimalDigit(*p) || *p == '+' || *p == '-')
      mantissa += *p++;
   std::int64_t fractionDigits = 0;
   if(*p == '.')
   {
      ++p;
      while(isDecimalDigit(*p))
      {
         mantissa += *p++;
         ++fractionDigits;
      }
   }

   mpz_ptr numerator = mpq_numref(target);
   if(mpz_set_str(numerator, mantissa.c_str(), 10) != 0)
   {
      mpq_set_ui(target, 0, 1);
      return false;
   }

   std::int64_t exponent = -fractionDigits;
   if(*p == 'e' || *p == 'E')
      exponent += leadingExponent(p + 1);
   if(exponent > MAX_DECIMAL_EXPONENT || exponent < -MAX_DECIMAL_EXPONENT)
   {
      mpq_set_ui(target, 0, 1);
      TVN_MSG_WARNING(messageStream << "WRATNL02 Warning: decimal exponent out of range in rational text \""
                      << textExcerpt(text) << "\"" << std::endl;);
      return false;
   }

   mpz_ptr denominator = mpq_denref(target);
   if(exponent >= 0)
   {
      mpz_t power;
      mpz_init(power);
      mpz_ui_pow_ui(power, 10, static_cast<unsigned long>(exponent));
      mpz_mul(numerator, numerator, power);
      mpz_clear(power);
      mpz_set_ui(denominator, 1);
   }
   else
      mpz_ui_pow_ui(denominator, 10, static_cast<unsigned long>(-exponent));
   mpq_canonicalize(target);
   return true;
}

} // namespace

bool rationalPoolEnabled = true;
LinkedList<RationalBlock>& rationalBlockPool = poolStorage.list;

RationalBlock* Rational::obtainBlock()
{
   if(rationalPoolEnabled && rationalBlockPool.last != nullptr)
   {
      RationalBlock* taken = rationalBlockPool.last;
      rationalBlockPool.remove(taken);
      return taken;
   }
   RationalBlock* fresh = nullptr;
   allocateArray(fresh, 1);
   new(fresh) RationalBlock();
   return fresh;
}

Rational::Rational(NoValue) : block(obtainBlock()) {}

Rational::Rational() : block(obtainBlock())
{
   mpq_set_ui(block->value, 0, 1);
}

Rational::Rational(const Rational& other) : block(obtainBlock())
{
   mpq_set(block->value, other.block->value);
}

Rational::Rational(double x) : block((requireFinite(x), obtainBlock()))
{
   mpq_set_d(block->value, x);
}

Rational::Rational(long double x) : Rational(static_cast<double>(x)) {}

Rational::Rational(int x) : block(obtainBlock())
{
   mpq_set_si(block->value, x, 1);
}

Rational::Rational(const mpq_t q) : block(obtainBlock())
{
   mpq_set(block->value, q);
}

Rational::~Rational()
{
   if(rationalPoolEnabled)
      rationalBlockPool.append(block);
   else
   {
      block->~RationalBlock();
      freeArray(block);
   }
}

Rational& Rational::operator=(const Rational& other)
{
   mpq_set(block->value, other.block->value);
   return *this;
}

Rational& Rational::operator=(Rational&& other) noexcept
{
   std::swap(block, other.block);
   return *this;
}

Rational& Rational::operator=(double x)
{
   requireFinite(x);
   mpq_set_d(block->value, x);
   return *this;
}

Rational& Rational::operator=(long double x)
{
   return *this = static_cast<double>(x);
}

Rational& Rational::operator=(int x)
{
   mpq_set_si(block->value, x, 1);
   return *this;
}

Rational& Rational::operator=(const mpq_t q)
{
   mpq_set(block->value, q);
   return *this;
}

void Rational::enableBlockPool()
{
   rationalPoolEnabled = true;
}

void Rational::disableBlockPool()
{
   releaseBlockPool();
   rationalPoolEnabled = false;
}

void Rational::releaseBlockPool()
{
   rationalBlockPool.clear(true);
}

int Rational::precision()
{
   return INT_MAX;
}

Rational::operator double() const
{
   return mpq_get_d(block->value);
}

Rational::operator long double() const
{
   return static_cast<long double>(mpq_get_d(block->value));
}

Rational Rational::operator+(const Rational& b) const
{
   Rational result{NoValue()};
   mpq_add(result.block->value, block->value, b.block->value);
   return result;
}

Rational Rational::operator-(const Rational& b) const
{
   Rational result{NoValue()};
   mpq_sub(result.block->value, block->value, b.block->value);
   return result;
}

Rational Rational::operator*(const Rational& b) const
{
   Rational result{NoValue()};
   mpq_mul(result.block->value, block->value, b.block->value);
   return result;
}

Rational Rational::operator/(const Rational& b) const
{
   requireNonzeroDivisor(b.block->value);
   Rational result{NoValue()};
   mpq_div(result.block->value, block->value, b.block->value);
   return result;
}

Rational Rational::operator+(double b) const
{
   return *this + Rational(b);
}
Rational Rational::operator-(double b) const
{
   return *this - Rational(b);
}
Rational Rational::operator*(double b) const
{
   return *this * Rational(b);
}
Rational Rational::operator/(double b) const
{
   return *this / Rational(b);
}
Rational Rational::operator+(int b) const
{
   return *this + Rational(b);
}
Rational Rational::operator-(int b) const
{
   return *this - Rational(b);
}
Rational Rational::operator*(int b) const
{
   return *this * Rational(b);
}
Rational Rational::operator/(int b) const
{
   return *this / Rational(b);
}

Rational Rational::operator+=(const Rational& b)
{
   mpq_add(block->value, block->value, b.block->value);
   return *this;
}

Rational Rational::operator-=(const Rational& b)
{
   mpq_sub(block->value, block->value, b.block->value);
   return *this;
}

Rational Rational::operator*=(const Rational& b)
{
   mpq_mul(block->value, block->value, b.block->value);
   return *this;
}

Rational Rational::operator/=(const Rational& b)
{
   requireNonzeroDivisor(b.block->value);
   mpq_div(block->value, block->value, b.block->value);
   return *this;
}

Rational Rational::operator+=(double b)
{
   return *this += Rational(b);
}
Rational Rational::operator-=(double b)
{
   return *this -= Rational(b);
}
Rational Rational::operator*=(double b)
{
   return *this *= Rational(b);
}
Rational Rational::operator/=(double b)
{
   return *this /= Rational(b);
}
Rational Rational::operator+=(int b)
{
   return *this += Rational(b);
}
Rational Rational::operator-=(int b)
{
   return *this -= Rational(b);
}
Rational Rational::operator*=(int b)
{
   return *this *= Rational(b);
}
Rational Rational::operator/=(int b)
{
   return *this /= Rational(b);
}

Rational Rational::operator-() const
{
   Rational result{NoValue()};
   mpq_neg(result.block->value, block->value);
   return result;
}

namespace
{
/// The doubles enclosing v: d is v truncated toward zero (clamped to the
/// largest finite double should the conversion overflow); when v = d both
/// are d and true is returned, else the neighbour of d away from zero
/// completes the pair. The neighbour is taken toward +-infinity, not toward
/// +-1e100, so that values beyond 1e100 get their true upper (lower) double.
bool enclosingDoubles(const Rational& v, double& lower, double& upper)
{
   double d = static_cast<double>(v);
   if(std::isinf(d))
      d = std::copysign(DBL_MAX, d);
   const Rational exact(d);
   const int c = mpq_cmp(v.mpq(), exact.mpq());
   if(c == 0)
   {
      lower = upper = d;
      return true;
   }
   if(c > 0)
   {
      lower = d;
      upper = std::nextafter(d, HUGE_VAL);
   }
   else
   {
      upper = d;
      lower = std::nextafter(d, -HUGE_VAL);
   }
   return false;
}
} // namespace

bool Rational::isBracketingDouble(double x) const
{
   double lower, upper;
   if(enclosingDoubles(*this, lower, upper))
      return x == lower;
   return x == lower || x == upper;
}

bool Rational::isNearestDouble(double x) const
{
   double lower, upper;
   if(enclosingDoubles(*this, lower, upper))
      return x == lower;
   // An infinite neighbour (beyond the largest double) is never the nearer one.
   if(std::isinf(upper))
      return x == lower;
   if(std::isinf(lower))
      return x == upper;
   const Rational belowDistance = *this - Rational(lower);
   const Rational aboveDistance = Rational(upper) - *this;
   return belowDistance < aboveDistance ? x == lower : x == upper;
}

namespace
{
/// The enclosing double nearer the value, the upper one on a tie: the
/// printed double form shows the double that best represents the value.
double nearestDouble(const Rational& v)
{
   double lower, upper;
   if(enclosingDoubles(v, lower, upper) || v.isNearestDouble(lower))
      return lower;
   return upper;
}
} // namespace

bool parseRationalText(const char* text, Rational& target)
{
   const bool fractionForm = std::strchr(text, '/') != nullptr || std::strpbrk(text, ".eE") == nullptr;
   return fractionForm ? parseFraction(text, target.mpq()) : parseDecimal(text, target.mpq());
}

bool Rational::parseText(const char* text)
{
   Rational parsed;
   if(!parseRationalText(text, parsed))
      return false;
   std::swap(block, parsed.block);
   return true;
}

Rational operator+(double a, const Rational& b)
{
   return Rational(a) + b;
}
Rational operator-(double a, const Rational& b)
{
   return Rational(a) - b;
}
Rational operator*(double a, const Rational& b)
{
   return Rational(a) * b;
}
Rational operator/(double a, const Rational& b)
{
   return Rational(a) / b;
}
Rational operator+(int a, const Rational& b)
{
   return Rational(a) + b;
}
Rational operator-(int a, const Rational& b)
{
   return Rational(a) - b;
}
Rational operator*(int a, const Rational& b)
{
   return Rational(a) * b;
}
Rational operator/(int a, const Rational& b)
{
   return Rational(a) / b;
}

bool operator==(const Rational& a, const Rational& b)
{
   return mpq_equal(a.mpq(), b.mpq()) != 0;
}
bool operator!=(const Rational& a, const Rational& b)
{
   return !(a == b);
}
bool operator<(const Rational& a, const Rational& b)
{
   return mpq_cmp(a.mpq(), b.mpq()) < 0;
}
bool operator<=(const Rational& a, const Rational& b)
{
   return mpq_cmp(a.mpq(), b.mpq()) <= 0;
}
bool operator>(const Rational& a, const Rational& b)
{
   return mpq_cmp(a.mpq(), b.mpq()) > 0;
}
bool operator>=(const Rational& a, const Rational& b)
{
   return mpq_cmp(a.mpq(), b.mpq()) >= 0;
}

// Comparisons with a double: c is the sign of a - b; every one but != is
// false against NaN.
bool operator==(const Rational& a, double b)
{
   int c;
   return compareWithDouble(a, b, c) && c == 0;
}
bool operator!=(const Rational& a, double b)
{
   return !(a == b);
}
bool operator<(const Rational& a, double b)
{
   int c;
   return compareWithDouble(a, b, c) && c < 0;
}
bool operator<=(const Rational& a, double b)
{
   int c;
   return compareWithDouble(a, b, c) && c <= 0;
}
bool operator>(const Rational& a, double b)
{
   int c;
   return compareWithDouble(a, b, c) && c > 0;
}
bool operator>=(const Rational& a, double b)
{
   int c;
   return compareWithDouble(a, b, c) && c >= 0;
}
bool operator==(double a, const Rational& b)
{
   return b == a;
}
bool operator!=(double a, const Rational& b)
{
   return b != a;
}
bool operator<(double a, const Rational& b)
{
   return b > a;
}
bool operator<=(double a, const Rational& b)
{
   return b >= a;
}
bool operator>(double a, const Rational& b)
{
   return b < a;
}
bool operator>=(double a, const Rational& b)
{
   return b <= a;
}

bool operator==(const Rational& a, int b)
{
   return mpq_cmp_si(a.mpq(), b, 1) == 0;
}
bool operator!=(const Rational& a, int b)
{
   return mpq_cmp_si(a.mpq(), b, 1) != 0;
}
bool operator<(const Rational& a, int b)
{
   return mpq_cmp_si(a.mpq(), b, 1) < 0;
}
bool operator<=(const Rational& a, int b)
{
   return mpq_cmp_si(a.mpq(), b, 1) <= 0;
}
bool operator>(const Rational& a, int b)
{
   return mpq_cmp_si(a.mpq(), b, 1) > 0;
}
bool operator>=(const Rational& a, int b)
{
   return mpq_cmp_si(a.mpq(), b, 1) >= 0;
}
bool operator==(int a, const Rational& b)
{
   return b == a;
}
bool operator!=(int a, const Rational& b)
{
   return b != a;
}
bool operator<(int a, const Rational& b)
{
   return b > a;
}
bool operator<=(int a, const Rational& b)
{
   return b >= a;
}
bool operator>(int a, const Rational& b)
{
   return b < a;
}
bool operator>=(int a, const Rational& b)
{
   return b <= a;
}

Rational absoluteValue(const Rational& a)
{
   Rational result(a);
   mpq_abs(result.mpq(), result.mpq());
   return result;
}

int signOf(const Rational& a)
{
   return mpq_sgn(a.mpq());
}

std::ostream& operator<<(std::ostream& os, const Rational& a)
{
   return os << formatRational(a, false);
}

std::string formatRational(const Rational& a, bool asDouble)
{
   if(asDouble)
   {
      std::ostringstream text;
      text.precision(20);
      text << nearestDouble(a);
      return text.str();
   }
   // Digits of both parts, a sign, the slash and the terminating zero.
   const std::size_t room = mpz_sizeinbase(mpq_numref(a.mpq()), 10)
                            + mpz_sizeinbase(mpq_denref(a.mpq()), 10) + 3;
   std::string text(room, '\0');
   mpq_get_str(&text[0], 10, a.mpq());
   text.resize(std::strlen(text.c_str()));
   return text;
}

} // namespace tarven
