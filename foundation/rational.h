#ifndef TARVEN_FOUNDATION_RATIONAL_H
#define TARVEN_FOUNDATION_RATIONAL_H

#include <gmp.h>

#include <ostream>
#include <string>

#include "foundation/linked_list.h"

namespace tarven
{

/// Storage of one rational value. While the block sits in the pool its
/// number keeps its digit storage, so reusing it costs no allocation.
struct RationalBlock
{
   mpq_t value;            ///< canonical: no common factor, positive denominator
   RationalBlock* previous; ///< pool neighbour (only while pooled)
   RationalBlock* next;     ///< pool neighbour (only while pooled)

   RationalBlock() : previous(nullptr), next(nullptr)
   {
      mpq_init(value);
   }
   ~RationalBlock()
   {
      mpq_clear(value);
   }
   RationalBlock(const RationalBlock&) = delete;
   RationalBlock& operator=(const RationalBlock&) = delete;
};

/// While set, constructors take blocks from the pool and destructors return
/// them. Cleared at program exit, after the pool has been emptied, so that
/// values destroyed later still free their blocks.
extern bool rationalPoolEnabled;

/// Released blocks, used as a stack (append at the end, take the last). The
/// list object itself is never destroyed, so it stays usable by values of
/// static storage duration in any order of destruction.
extern LinkedList<RationalBlock>& rationalBlockPool;

/// Exact rational number. A double operand is converted exactly (it is a
/// binary fraction). Non-finite doubles have no rational value: converting
/// one throws TvnInterfaceException, and comparisons with them are decided
/// by order (infinity) or are false (NaN). Division by zero throws
/// TvnInterfaceException instead of aborting the process.
class Rational
{
public:
   RationalBlock* block; ///< owned, never null

   Rational();
   Rational(const Rational& other);
   Rational(double x);
   Rational(long double x);
   Rational(int x);
   Rational(const mpq_t q);
   ~Rational();

   Rational& operator=(const Rational& other);
   /// Exchanges the blocks: the source keeps a valid (unspecified) value.
   Rational& operator=(Rational&& other) noexcept;
   Rational& operator=(double x);
   Rational& operator=(long double x);
   Rational& operator=(int x);
   Rational& operator=(const mpq_t q);

   static void enableBlockPool();
   /// Empties the pool, freeing every block, and switches pooling off.
   static void disableBlockPool();
   /// Empties the pool, freeing every block; pooling stays as it is.
   static void releaseBlockPool();
   /// Precision of the number type: the largest int (it is exact).
   static int precision();

   /// The value as a library number, for code that calls the library itself.
   mpq_srcptr mpq() const
   {
      return block->value;
   }
   mpq_ptr mpq()
   {
      return block->value;
   }

   /// Truncation toward zero: the double nearest the value on the side of 0.
   operator double() const;
   /// The same double, widened. Explicit, so that mixed expressions do not
   /// find two equally good conversions.
   explicit operator long double() const;

   Rational operator+(const Rational& b) const;
   Rational operator-(const Rational& b) const;
   Rational operator*(const Rational& b) const;
   Rational operator/(const Rational& b) const;
   Rational operator+(double b) const;
   Rational operator-(double b) const;
   Rational operator*(double b) const;
   Rational operator/(double b) const;
   Rational operator+(int b) const;
   Rational operator-(int b) const;
   Rational operator*(int b) const;
   Rational operator/(int b) const;

   /// In-place forms: change this value and return a copy of the result.
   Rational operator+=(const Rational& b);
   Rational operator-=(const Rational& b);
   Rational operator*=(const Rational& b);
   Rational operator/=(const Rational& b);
   Rational operator+=(double b);
   Rational operator-=(double b);
   Rational operator*=(double b);
   Rational operator/=(double b);
   Rational operator+=(int b);
   Rational operator-=(int b);
   Rational operator*=(int b);
   Rational operator/=(int b);

   Rational operator-() const;

   /// x is one of the two doubles enclosing the value (x == value when the
   /// value is a double). False for NaN.
   bool isBracketingDouble(double x) const;
   /// x is the enclosing double nearer the value, the upper one on a tie
   /// (x == value when the value is a double). False for NaN.
   bool isNearestDouble(double x) const;

   /// Reads a decimal ("-1.25", "+.5", "12e-3") or fraction ("3/6") text.
   /// On success stores the value and returns true; on failure keeps the old
   /// value and returns false.
   bool parseText(const char* text);

private:
   struct NoValue
   {
   };
   /// Takes a block whose value the caller overwrites at once.
   explicit Rational(NoValue);
   static RationalBlock* obtainBlock();
};

Rational operator+(double a, const Rational& b);
Rational operator-(double a, const Rational& b);
Rational operator*(double a, const Rational& b);
Rational operator/(double a, const Rational& b);
Rational operator+(int a, const Rational& b);
Rational operator-(int a, const Rational& b);
Rational operator*(int a, const Rational& b);
Rational operator/(int a, const Rational& b);

bool operator==(const Rational& a, const Rational& b);
bool operator!=(const Rational& a, const Rational& b);
bool operator<(const Rational& a, const Rational& b);
bool operator<=(const Rational& a, const Rational& b);
bool operator>(const Rational& a, const Rational& b);
bool operator>=(const Rational& a, const Rational& b);

bool operator==(const Rational& a, double b);
bool operator!=(const Rational& a, double b);
bool operator<(const Rational& a, double b);
bool operator<=(const Rational& a, double b);
bool operator>(const Rational& a, double b);
bool operator>=(const Rational& a, double b);
bool operator==(double a, const Rational& b);
bool operator!=(double a, const Rational& b);
bool operator<(double a, const Rational& b);
bool operator<=(double a, const Rational& b);
bool operator>(double a, const Rational& b);
bool operator>=(double a, const Rational& b);

bool operator==(const Rational& a, int b);
bool operator!=(const Rational& a, int b);
bool operator<(const Rational& a, int b);
bool operator<=(const Rational& a, int b);
bool operator>(const Rational& a, int b);
bool operator>=(const Rational& a, int b);
bool operator==(int a, const Rational& b);
bool operator!=(int a, const Rational& b);
bool operator<(int a, const Rational& b);
bool operator<=(int a, const Rational& b);
bool operator>(int a, const Rational& b);
bool operator>=(int a, const Rational& b);

Rational absoluteValue(const Rational& a);
/// -1, 0 or 1 by the sign of the value.
int signOf(const Rational& a);

/// The parse of Rational::parseText written into target; on failure the
/// target's value is unspecified (but valid) and false is returned.
bool parseRationalText(const char* text, Rational& target);

/// numerator "/" denominator in base 10, the numerator alone when the
/// denominator is 1 ("-3/4", "5", "0").
std::ostream& operator<<(std::ostream& os, const Rational& a);

/// The text operator<< writes; with asDouble the value converted to double
/// and written with precision 20 in default notation (1/10 gives
/// 0.10000000000000000555).
std::string formatRational(const Rational& a, bool asDouble);

} // namespace tarven

#endif
