// Value texts of the file readers: the short-decimal path must give the very
// double that strtod gives, and texts outside it must still be read (or
// refused) as before.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "lp/lp_file_numbers.h"

namespace tarven
{
namespace
{

std::uint64_t bitsOf(double v)
{
   std::uint64_t bits = 0;
   std::memcpy(&bits, &v, sizeof bits);
   return bits;
}

// Bit for bit, so that a zero keeps its sign.
void expectSameAsStrtod(const std::string& text)
{
   // A parser that reports success without storing a result would leave this value, which none of
   // the listed texts denotes.
   double value = 12345.0;
   ASSERT_TRUE(lpfile::parseNumberText(text.c_str(), value)) << text;
   EXPECT_EQ(bitsOf(value), bitsOf(std::strtod(text.c_str(), nullptr))) << text;
}

TEST(ValueTexts, ShortDecimalsAndOtherFormsReadAsStrtodReadsThem)
{
   // The forms include signed zeros, a point at either end, more digits than a 64-bit integer
   // holds, leading zeros, and exponents, among them 1e-320, which lies below the smallest normal
   // double.
   const char* const texts[] = {"0",       "-0",        "+0",          "1",
                                "-1",      "+7",        "1.",          ".5",
                                "-.5",     "0.1",       "0.3",         "1.03",
                                "-2.061",  "2.688",     "0.000001",    "123456789012345",
                                "1234567890123456", "99999999999999999999", "0.1234567890123456789012",
                                "0.00000000000000000000001", "00000123.4500", "1e5", "-1.5E-3",
                                "1e-320",  "1e308",     "3.14159265358979323846"};
   for(const char* text : texts)
      expectSameAsStrtod(text);
}

TEST(ValueTexts, RandomShortDecimalsReadAsStrtodReadsThem)
{
   std::mt19937_64 random(19);
   for(int trial = 0; trial < 200000; ++trial)
   {
      std::string text;
      if(random() % 3 == 0)
         text += random() % 2 == 0 ? '-' : '+';
      const int digits = 1 + static_cast<int>(random() % 17);
      // The position runs from 0 to digits + 1, but the loop ends before k reaches digits. With 3
      // digits, 0 gives a text like .123, 2 gives 12.3, and 3 or 4 give no point at all.
      const int point = static_cast<int>(random() % (digits + 2));
      for(int k = 0; k < digits; ++k)
      {
         if(k == point)
            text += '.';
         text += static_cast<char>('0' + random() % 10);
      }
      expectSameAsStrtod(text);
   }
}

TEST(ValueTexts, TextsThatAreNoFiniteNumberAreRefused)
{
   // strtod would take nan, inf and 0x10, and would read 12a or 1 2 up to the first character that
   // does not fit; parseNumberText must refuse them all. 1e400 is well formed but overflows a
   // double.
   const char* const texts[] = {"", "-", "+", ".", "-.", "1..2", "1.2.3", "12a", "0x10", "nan",
                                "inf", "1e400", "-1e400", "1 2", "--1", "1-"};
   for(const char* text : texts)
   {
      double value = 5.0;
      EXPECT_FALSE(lpfile::parseNumberText(text, value)) << text;
   }
}

} // namespace
} // namespace tarven
