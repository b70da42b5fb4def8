#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "foundation/list_places_above.h"

using namespace tarven;

namespace
{

/// The plain one-place-at-a-time form of the scan.
int referenceList(std::vector<double>& v, double eps, std::vector<int>& list)
{
   list.clear();
   for(int i = 0; i < static_cast<int>(v.size()); ++i)
   {
      if(std::fabs(v[i]) > eps)
         list.push_back(i);
      else if(v[i] != 0.0)
         v[i] = 0.0;
   }
   return static_cast<int>(list.size());
}

bool sameBits(double a, double b)
{
   return std::memcmp(&a, &b, sizeof a) == 0;
}

/// A random vector of dimension n where a place is nonzero with the given
/// chance; nonzeros mix ordinary values with the cases at the tolerance:
/// exactly eps, just above and below it, signed zeros, NaN and infinities.
std::vector<double> randomVector(std::mt19937& rng, int n, double density, double eps)
{
   std::uniform_real_distribution<double> unit(0.0, 1.0);
   const double special[] = {eps,
                             -eps,
                             std::nextafter(eps, 1.0),
                             -std::nextafter(eps, 1.0),
                             eps / 2,
                             -0.0,
                             std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::denorm_min()};
   std::vector<double> v(n, 0.0);
   for(double& e : v)
   {
      if(unit(rng) >= density)
         continue;
      const double pick = unit(rng);
      if(pick < 0.2)
         e = special[static_cast<int>(unit(rng) * 10) % 10];
      else
         e = (unit(rng) - 0.5) * std::pow(10.0, 8 * unit(rng) - 12);
   }
   return v;
}

} // namespace

// The blocked scan lists the same places in the same order and clears the
// same entries as the plain scan, for dimensions around the block size and
// densities from empty to full, including NaN, signed zeros, infinities and
// values at the tolerance.
TEST(ListPlacesAbove, MatchesThePlainScan)
{
   std::mt19937 rng(20261227);
   const int dimensions[] = {0, 1, 3, 63, 64, 65, 127, 128, 129, 200, 1000};
   const double densities[] = {0.0, 0.02, 0.3, 0.8, 1.0};
   const double tolerances[] = {0.0, 1e-9};
   for(const int n : dimensions)
   {
      for(const double density : densities)
      {
         for(const double eps : tolerances)
         {
            for(int round = 0; round < 4; ++round)
            {
               std::vector<double> expected = randomVector(rng, n, density, eps);
               std::vector<double> actual = expected;
               std::vector<int> expectedList;
               const int expectedCount = referenceList(expected, eps, expectedList);
               std::vector<int> list(n + 1, -1);
               const int count = listPlacesAbove(actual.data(), n, eps, list.data());
               ASSERT_EQ(count, expectedCount) << "n " << n << ", density " << density;
               for(int k = 0; k < count; ++k)
                  ASSERT_EQ(list[k], expectedList[k]) << "n " << n << ", list place " << k;
               for(int i = 0; i < n; ++i)
                  ASSERT_TRUE(sameBits(actual[i], expected[i]))
                     << "n " << n << ", density " << density << ", place " << i << ": "
                     << actual[i] << " against " << expected[i];
            }
         }
      }
   }
}
