/*
 * Checks an exact fraction type over GMP numbers against results written out as text, so that
 * lowest terms and the place of the sign are tested together with the value. Most tests walk a
 * table of cases, build operands with a parsing helper and compare the printed form. Tests that
 * provoke warnings or errors run in a fixture that captures those messages and restores the global
 * message state afterwards. The block pool is global as well, so its test first brings it to a
 * known state and goes through its steps in a fixed order.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>

#include "foundation/alloc.h"
#include "foundation/messages.h"
#include "foundation/rational.h"

using namespace tarven;

namespace
{

// Values of static storage duration: they are destroyed at exit, after the
// pool has been emptied or before, and must never touch a freed block.
Rational staticHalf(0.5);

Rational fromText(const char* text)
{
   // A failed parse is reported but does not stop the caller, because the fatal ASSERT macros
   // cannot be used in a function that returns a value.
   Rational r;
   EXPECT_TRUE(r.parseText(text)) << text;
   return r;
}

std::string str(const Rational& r)
{
   // The flag false selects the fraction form, such as "3/4"; true gives decimal digits.
   return formatRational(r, false);
}

// Routes the warning and error levels into a string for the fixture's life.
class RationalMessages : public ::testing::Test
{
protected:
   std::ostringstream err;
   std::ostream* saved[6];
   int savedVerbosity = 0;
   void SetUp() override
   {
      // The whole array is saved although SetUp reroutes two levels, so TearDown can restore it
      // without knowing which ones changed.
      for(int i = 0; i < 6; ++i)
         saved[i] = messageStream.streams[i];
      messageStream.routeLevel(LEVEL_ERROR, err);
      messageStream.routeLevel(LEVEL_WARNING, err);
      savedVerbosity = verbosity;
      setGlobalVerbosity(1);
   }
   void TearDown() override
   {
      for(int i = 0; i < 6; ++i)
         messageStream.streams[i] = saved[i];
      setGlobalVerbosity(savedVerbosity);
      // Disarms the simulated allocation failure even when a test ends early; otherwise the next
      // test would inherit it.
      setAllocationFailureCountdown(-1);
   }
};

// The gap between 1.0 and the next larger double, 2^-52.
const double ulpOfOne = std::ldexp(1.0, -52);

// 1 + fraction * ulp, exactly.
Rational onePlusUlps(int numerator, int denominator)
{
   // The product is already a Rational, so the division is exact and not an int division: (3, 4)
   // gives 1 + 3 * 2^-54, which lies between two neighbouring doubles.
   return Rational(1) + Rational(ulpOfOne) * numerator / denominator;
}

} // namespace

TEST(Rational, ArithmeticIsExact)
{
   struct Case
   {
      const char *a, *b, *sum, *difference, *product, *quotient;
   };
   // With n the 30-digit number, the last row is n + 1/n = (n^2 + 1)/n, and likewise n^2 - 1 for
   // the difference and n^2 for the quotient. A single lost digit would show in the text.
   const Case cases[] = {
      {"1/3", "1/6", "1/2", "1/6", "1/18", "2"},
      {"-3/4", "5", "17/4", "-23/4", "-15/4", "-3/20"},
      {"0", "7/9", "7/9", "-7/9", "0", "0"},
      {"123456789012345678901234567890", "1/123456789012345678901234567890",
       "15241578753238836750495351562536198787501905199875019052101/123456789012345678901234567890",
       "15241578753238836750495351562536198787501905199875019052099/123456789012345678901234567890",
       "1", "15241578753238836750495351562536198787501905199875019052100"},
   };
   for(const Case& c : cases)
   {
      const Rational a = fromText(c.a), b = fromText(c.b);
      EXPECT_EQ(str(a + b), c.sum) << c.a << " + " << c.b;
      EXPECT_EQ(str(a - b), c.difference) << c.a << " - " << c.b;
      EXPECT_EQ(str(a * b), c.product) << c.a << " * " << c.b;
      EXPECT_EQ(str(a / b), c.quotient) << c.a << " / " << c.b;

      // In-place forms agree and return a copy, not a reference.
      Rational x = a;
      Rational returned = (x += b);
      EXPECT_EQ(str(x), c.sum);
      returned += 1;
      EXPECT_EQ(str(x), c.sum);
      x = a;
      x -= b;
      EXPECT_EQ(str(x), c.difference);
      x = a;
      x *= b;
      EXPECT_EQ(str(x), c.product);
      x = a;
      x /= b;
      EXPECT_EQ(str(x), c.quotient);
   }

   const Rational q = fromText("-5/7");
   EXPECT_EQ(str(-q), "5/7");
   EXPECT_EQ(str(absoluteValue(q)), "5/7");
   EXPECT_EQ(str(q), "-5/7"); // operands unchanged
   EXPECT_EQ(signOf(q), -1);
   EXPECT_EQ(signOf(Rational()), 0);
   EXPECT_EQ(signOf(-q), 1);
   EXPECT_EQ(Rational::precision(), INT_MAX);
}

TEST(Rational, DoubleOperandsAreConvertedExactly)
{
   // Built from integers, because the literal 0.1 is a slightly different number.
   const Rational tenth = Rational(1) / 10;
   const Rational fromDouble(0.1);
   EXPECT_TRUE(fromDouble == 0.1);
   EXPECT_FALSE(fromDouble == tenth);
   // The denominator is 2^55: a finite double is an integer times a power of two, so its exact
   // fraction has such a denominator.
   EXPECT_EQ(str(fromDouble), "3602879701896397/36028797018963968");

   // r op d and d op r with d converted exactly.
   EXPECT_EQ(str(tenth + 0.5), "3/5");
   EXPECT_EQ(str(0.5 - tenth), "2/5");
   EXPECT_EQ(str(tenth * 0.25), "1/40");
   EXPECT_EQ(str(0.25 / tenth), "5/2");
   // The double 0.1 exceeds one tenth by 2/(10 * 2^55) = 1/(5 * 2^55), which is the fraction
   // expected here.
   EXPECT_EQ(str(tenth - 0.1), "-1/180143985094819840");
   EXPECT_EQ(str(3 - tenth), "29/10");
   EXPECT_EQ(str(tenth * 3), "3/10");
   EXPECT_EQ(str(2 / tenth), "20");
   Rational x = tenth;
   x += 0.1;
   EXPECT_EQ(x, tenth + Rational(0.1));
   x = 0.75;
   EXPECT_EQ(str(x), "3/4");
   x = 3;
   EXPECT_EQ(str(x), "3");
   x = static_cast<long double>(0.5);
   EXPECT_EQ(str(x), "1/2");
   EXPECT_EQ(str(Rational(-7)), "-7");
   // INT_MIN has no positive int counterpart, so a conversion that negated it as an int would
   // overflow.
   EXPECT_EQ(str(Rational(INT_MIN)), "-2147483648");
   const Rational tiny(std::ldexp(1.0, -1074)); // the smallest subnormal, exactly 2^-1074
   // 2^1074 is beyond the range of double, so the factor is split: -1074 + 1023 + 51 = 0.
   EXPECT_TRUE(tiny * Rational(std::ldexp(1.0, 1023)) * Rational(std::ldexp(1.0, 51)) == 1);

   mpq_t q;
   mpq_init(q);
   mpq_set_si(q, -6, 4);
   // mpq_set_si stores -6/4 as given, and GMP arithmetic expects reduced operands; this makes it
   // -3/2.
   mpq_canonicalize(q);
   Rational fromLibrary(q);
   EXPECT_EQ(str(fromLibrary), "-3/2");
   x = q;
   EXPECT_EQ(str(x), "-3/2");
   mpq_clear(q);
}

TEST(Rational, ComparisonsWithDoublesAreExact)
{
   struct Case
   {
      const char* value;
      double x;
      int sign; // sign of value - x
   };
   const double inf = std::numeric_limits<double>::infinity();
   // The infinities appear here as operands of comparisons although a Rational cannot be built
   // from them, so comparing must not go through that conversion.
   const Case cases[] = {
      {"1/10", 0.1, -1}, // the double 0.1 is slightly above one tenth
      {"1/2", 0.5, 0},
      {"-1/3", -0.3333333333333333, -1},
      {"1/3", 0.3333333333333333, 1},
      {"10000000000000000000000000000000000000000000000000001", 1e52, 1},
      {"0", -0.0, 0},
      {"-5", -inf, 1},
      {"5", inf, -1},
   };
   for(const Case& c : cases)
   {
      const Rational v = fromText(c.value);
      const double x = c.x;
      EXPECT_EQ(v == x, c.sign == 0) << c.value;
      EXPECT_EQ(v != x, c.sign != 0) << c.value;
      EXPECT_EQ(v < x, c.sign < 0) << c.value;
      EXPECT_EQ(v <= x, c.sign <= 0) << c.value;
      EXPECT_EQ(v > x, c.sign > 0) << c.value;
      EXPECT_EQ(v >= x, c.sign >= 0) << c.value;
      // With the double on the left the order relations turn round: x < v holds when value - x is
      // positive.
      EXPECT_EQ(x == v, c.sign == 0) << c.value;
      EXPECT_EQ(x != v, c.sign != 0) << c.value;
      EXPECT_EQ(x < v, c.sign > 0) << c.value;
      EXPECT_EQ(x <= v, c.sign >= 0) << c.value;
      EXPECT_EQ(x > v, c.sign < 0) << c.value;
      EXPECT_EQ(x >= v, c.sign <= 0) << c.value;
   }

   // NaN is unordered: != is true and the other relations tested are false. Deriving one <= nan
   // from the negation of one > nan would therefore give the wrong answer.
   const double nan = std::numeric_limits<double>::quiet_NaN();
   const Rational one(1);
   EXPECT_FALSE(one == nan);
   EXPECT_TRUE(one != nan);
   EXPECT_FALSE(one < nan);
   EXPECT_FALSE(one <= nan);
   EXPECT_FALSE(nan > one);
   EXPECT_FALSE(nan >= one);

   // Rational against Rational and against int.
   const Rational a = fromText("2/3"), b = fromText("3/4");
   EXPECT_TRUE(a < b && a <= b && b > a && b >= a && a != b && !(a == b));
   EXPECT_TRUE(a == fromText("4/6"));
   EXPECT_TRUE(a < 1 && 0 < a && a != 0 && fromText("6/3") == 2 && 2 >= fromText("6/3"));
}

TEST(Rational, ConversionToDoubleTruncatesTowardZero)
{
   const Rational third = Rational(1) / 3;
   const double d = third;
   EXPECT_LT(Rational(d), third);
   // Together with the line above, this pins d as the largest double below one third.
   EXPECT_GT(Rational(std::nextafter(d, 1.0)), third);
   const double negative = -third;
   EXPECT_EQ(negative, -d);
   // Truncation moves a negative value up, toward zero; rounding down would give a double below
   // -1/3.
   EXPECT_GT(Rational(negative), -third);

   // 1 + 3/4 ulp rounds to 1 + ulp but truncates to 1.
   EXPECT_EQ(static_cast<double>(onePlusUlps(3, 4)), 1.0);
   EXPECT_EQ(static_cast<double>(-onePlusUlps(3, 4)), -1.0);
   // An 80-bit long double could hold 1 + 3 * 2^-54, so the expected 1.0L shows that this
   // conversion stops at double precision too.
   EXPECT_EQ(static_cast<long double>(onePlusUlps(3, 4)), 1.0L);
}

TEST(Rational, DoublesThatBracketAValue)
{
   const double up = 1.0 + ulpOfOne;
   const double up2 = 1.0 + 2 * ulpOfOne;
   const double nan = std::numeric_limits<double>::quiet_NaN();
   struct Case
   {
      const char* name;
      Rational value;
      double x;
      // A bracketing double equals the value or is one of its two neighbours; the nearest is the
      // closer of these. A row with nearest set has bracketing set as well.
      bool bracketing, nearest;
   };
   const Rational third = Rational(1) / 3;
   const double thirdDown = third;
   // Neighbouring doubles near 1e150 are vastly more than 1 apart, so 1e150 stays the nearest and
   // the next double up is merely the upper bracket.
   const Rational big = Rational(1e150) + 1; // beyond 1e100
   // No finite double lies above this value, so DBL_MAX has to serve as its lower bracket and its
   // nearest double.
   const Rational huge = Rational(DBL_MAX) * 2;
   // A tie goes to the upper double, unlike the usual round-to-even: 1 + 1/2 ulp picks 1 + ulp and
   // not 1.0, and the negative value picks -1.0.
   const Case cases[] = {
      {"exact double", Rational(0.5), 0.5, true, true},
      {"exact double, neighbour", Rational(0.5), std::nextafter(0.5, 1.0), false, false},
      {"3/4 ulp, lower", onePlusUlps(3, 4), 1.0, true, false},
      {"3/4 ulp, upper", onePlusUlps(3, 4), up, true, true},
      {"3/4 ulp, beyond", onePlusUlps(3, 4), up2, false, false},
      {"1/4 ulp, lower", onePlusUlps(1, 4), 1.0, true, true},
      {"1/4 ulp, upper", onePlusUlps(1, 4), up, true, false},
      {"halfway, lower", onePlusUlps(1, 2), 1.0, true, false},
      {"halfway, upper wins the tie", onePlusUlps(1, 2), up, true, true},
      {"negative halfway, upper wins", -onePlusUlps(1, 2), -1.0, true, true},
      {"negative halfway, lower", -onePlusUlps(1, 2), -up, true, false},
      {"one third, truncated", third, thirdDown, true, true},
      {"one third, above", third, std::nextafter(thirdDown, 1.0), true, false},
      {"NaN", third, nan, false, false},
      {"NaN on a double", Rational(2.0), nan, false, false},
      {"above 1e100, upper", big, std::nextafter(1e150, HUGE_VAL), true, false},
      {"above 1e100, lower", big, 1e150, true, true},
      {"above 1e100, not below", big, std::nextafter(1e150, 0.0), false, false},
      {"beyond the largest double", huge, DBL_MAX, true, true},
      {"zero", Rational(), 0.0, true, true},
   };
   for(const Case& c : cases)
   {
      EXPECT_EQ(c.value.isBracketingDouble(c.x), c.bracketing) << c.name;
      EXPECT_EQ(c.value.isNearestDouble(c.x), c.nearest) << c.name;
   }
}

TEST(Rational, ParsesDecimalAndFractionText)
{
   struct Case
   {
      const char *text, *value;
   };
   // Leading zeros do not mean octal, a denominator may carry its own sign, and text after a
   // complete decimal number is ignored. An exponent shifts the decimal point: 12e-3 is 12/1000 =
   // 3/250.
   const Case cases[] = {
      {"-1.25", "-5/4"}, {"+.5", "1/2"},     {"5.", "5"},       {"12e-3", "3/250"},
      {"1.5E+2", "150"}, {"3/6", "1/2"},     {"7", "7"},        {"1.5x", "3/2"},
      {"+3/4", "3/4"},   {"-0", "0"},        {"0.000", "0"},    {"-.5", "-1/2"},
      {"1e5", "100000"}, {"2.5e-1", "1/4"},  {"0010", "10"},    {"-12/-16", "3/4"},
      {"1.5e3junk", "1500"},                 {"123456789012345678901234567890/10", "12345678901234567890123456789"},
   };
   for(const Case& c : cases)
   {
      // No row expects 99, so a parse that reports success without storing a value is caught.
      Rational r(99);
      EXPECT_TRUE(r.parseText(c.text)) << c.text;
      EXPECT_EQ(str(r), c.value) << c.text;
      Rational direct;
      EXPECT_TRUE(parseRationalText(c.text, direct)) << c.text;
      EXPECT_EQ(str(direct), c.value) << c.text;
   }

   // Long texts are read in full: no fixed buffer limits them.
   const std::string bigInteger = "1" + std::string(20000, '0');
   Rational r;
   ASSERT_TRUE(r.parseText(bigInteger.c_str()));
   EXPECT_EQ(str(r), bigInteger);
   const std::string longDecimal = "0." + std::string(15000, '0') + "1";
   ASSERT_TRUE(r.parseText(longDecimal.c_str()));
   // 15000 zeros and then a 1 after the point make 10^-15001.
   EXPECT_EQ(str(r), "1" + std::string("/1") + std::string(15001, '0'));
   ASSERT_TRUE(r.parseText("1e100000"));
   // The largest exponent accepted in these tests, giving a 1 and 100000 zeros; 1e100001 is
   // refused in the next test.
   EXPECT_EQ(str(r).size(), 100001u);
   ASSERT_TRUE(r.parseText("0.5e100000"));
   EXPECT_EQ(str(r), "5" + std::string(99999, '0'));
}

TEST_F(RationalMessages, RefusedTextKeepsTheOldValue)
{
   struct Case
   {
      const char* text;
      const char* message; // expected warning code, or empty
   };
   // Malformed text is refused silently, a zero denominator warns with WRATNL01 and an exponent
   // out of range with WRATNL02. The 26-digit exponent does not fit a 64-bit integer, so it must
   // be recognised without wrapping round to a small one.
   const Case cases[] = {
      {"1.5e", ""},         {".", ""},           {"", ""},          {"abc", ""},
      {"e5", ""},           {"-", ""},           {"1.5e+", ""},     {"2/3e1", ""},
      {"1.5/2", ""},        {"1/2/3", ""},       {"1-2.5", ""},     {"--1.5", ""},
      {"3/0", "WRATNL01"},  {"0/0", "WRATNL01"}, {"-3/000", "WRATNL01"},
      {"1e2000000000", "WRATNL02"},               {"1e-2000000000", "WRATNL02"},
      {"1e99999999999999999999999999", "WRATNL02"}, {"1e100001", "WRATNL02"},
   };
   for(const Case& c : cases)
   {
      // Emptied for each row, so that a message found below belongs to this text.
      err.str("");
      Rational r = fromText("-22/7");
      EXPECT_FALSE(r.parseText(c.text)) << c.text;
      EXPECT_EQ(str(r), "-22/7") << c.text;

      Rational direct = fromText("5");
      EXPECT_FALSE(parseRationalText(c.text, direct)) << c.text;
      // Unspecified but a valid number: usable in arithmetic.
      EXPECT_NO_THROW((void)str(direct * 2 + direct)) << c.text;
      // GMP requires a positive denominator; a zero left behind by "0/0" would break later
      // arithmetic.
      EXPECT_EQ(mpz_sgn(mpq_denref(direct.mpq())), 1) << c.text;

      if(c.message[0] != '\0')
         EXPECT_NE(err.str().find(c.message), std::string::npos) << c.text << ": " << err.str();
      else
         EXPECT_EQ(err.str(), "") << c.text;
   }

   // Long refused texts are shortened in the message.
   const std::string longText = std::string(500, '7') + "/0";
   err.str("");
   Rational r;
   EXPECT_FALSE(r.parseText(longText.c_str()));
   EXPECT_LT(err.str().size(), 200u);
}

TEST(Rational, Printing)
{
   struct Case
   {
      Rational value;
      const char* text;
   };
   // A denominator of 1 is left out, and zero has no sign even when it comes from -0.0 or from -1
   // * 0.
   const Case cases[] = {
      {Rational(-3) / 4, "-3/4"},
      {Rational(5), "5"},
      {Rational(), "0"},
      {Rational(4) / 2, "2"},
      {Rational(-0.0), "0"},
      {Rational(-1) * Rational(0), "0"},
      {Rational(-1) / Rational(3) * 3, "-1"},
   };
   for(const Case& c : cases)
   {
      std::ostringstream os;
      os << c.value;
      EXPECT_EQ(os.str(), c.text);
      EXPECT_EQ(formatRational(c.value, false), c.text);
   }
   // The digits are those of the nearest double, which for 1/10 lies above the value. The
   // truncating conversion to double would pick the one below and print 0.0999...
   EXPECT_EQ(formatRational(Rational(1) / 10, true), "0.10000000000000000555");
   EXPECT_EQ(formatRational(Rational(5), true), "5");
   EXPECT_EQ(formatRational(Rational(-1) / 3, true), "-0.33333333333333331483");
}

TEST_F(RationalMessages, NonFiniteDoublesAndZeroDivisorsAreRefused)
{
   const double inf = std::numeric_limits<double>::infinity();
   const double nan = std::numeric_limits<double>::quiet_NaN();
   EXPECT_THROW(Rational r(inf), TvnInterfaceException);
   EXPECT_THROW(Rational r(nan), TvnInterfaceException);
   Rational x(3);
   EXPECT_THROW(x = -inf, TvnInterfaceException);
   // The refused assignment must leave the old value in place.
   EXPECT_EQ(x, 3);
   EXPECT_THROW((void)(x + nan), TvnInterfaceException);

   EXPECT_THROW((void)(x / Rational(0)), TvnInterfaceException);
   EXPECT_THROW((void)(x / 0.0), TvnInterfaceException);
   EXPECT_THROW((void)(x / 0), TvnInterfaceException);
   EXPECT_THROW((void)(1.0 / Rational()), TvnInterfaceException);
   EXPECT_THROW(x /= Rational(0), TvnInterfaceException);
   EXPECT_EQ(x, 3);
}

TEST_F(RationalMessages, BlockPoolReusesTheLastReleasedBlock)
{
   Rational::enableBlockPool();
   // Drops blocks that earlier tests left in the pool, so the pointer checks below start from an
   // enabled but empty pool.
   Rational::releaseBlockPool();
   EXPECT_TRUE(rationalBlockPool.isEmpty());
   EXPECT_TRUE(rationalPoolEnabled);

   RationalBlock* firstBlock;
   RationalBlock* secondBlock;
   {
      Rational a(7), b(0.125);
      // The addresses are kept for comparison and never dereferenced, since the values that owned
      // the blocks are gone by then.
      firstBlock = a.block;
      secondBlock = b.block;
   } // b goes first, then a: a's block is on top
   EXPECT_EQ(rationalBlockPool.last, firstBlock);
   {
      Rational reused; // a pooled block that held 7 still reads 0
      EXPECT_EQ(reused.block, firstBlock);
      EXPECT_EQ(str(reused), "0");
      Rational next(0.25);
      EXPECT_EQ(next.block, secondBlock);
      EXPECT_EQ(str(next), "1/4");
      EXPECT_TRUE(rationalBlockPool.isEmpty());

      // Move assignment swaps blocks; both sides stay valid.
      Rational moved = fromText("1/9");
      RationalBlock* movedBlock = moved.block;
      next = std::move(moved);
      // A swap hands over the block itself, so the pointer is the same and no digits are copied.
      EXPECT_EQ(next.block, movedBlock);
      EXPECT_EQ(str(next), "1/9");
      moved = 2;
      EXPECT_EQ(str(moved), "2");
   }

   // Without the pool, destroyed values free their blocks at once.
   Rational::disableBlockPool();
   EXPECT_FALSE(rationalPoolEnabled);
   // The three values of the scope above have just returned their blocks, so an empty pool here
   // shows that disabling it also frees what it holds.
   EXPECT_TRUE(rationalBlockPool.isEmpty());
   {
      Rational a(1), b(2);
      EXPECT_EQ(str(a + b), "3");
   }
   EXPECT_TRUE(rationalBlockPool.isEmpty());
   Rational::enableBlockPool();
   {
      Rational a(1);
   }
   EXPECT_FALSE(rationalBlockPool.isEmpty());
   // Empties the pool without disabling it. The allocation failure check below depends on this: a
   // pooled block would let the constructor succeed without asking the allocator.
   Rational::releaseBlockPool();
   EXPECT_TRUE(rationalPoolEnabled);
   EXPECT_TRUE(rationalBlockPool.isEmpty());

   // A value that needs a new block fails as the allocator does.
   setAllocationFailureCountdown(0);
   EXPECT_THROW(Rational failed(1.5), TvnMemoryException);
   // Disarmed before the remaining lines, which need working allocations again.
   setAllocationFailureCountdown(-1);
   EXPECT_NE(err.str().find("EMALLC01"), std::string::npos);

   // This value was built before the tests began and must survive the pool being emptied, disabled
   // and enabled again.
   EXPECT_EQ(str(staticHalf), "1/2");
   // Built while the pool is enabled and destroyed at exit, before staticHalf, because statics go
   // in the reverse order of their construction.
   static Rational localStatic(0.75);
   EXPECT_EQ(str(localStatic * staticHalf), "3/8");
}
