/*
 * Runs the in-place range sorts on generated keys and judges them by a copy of the same keys
 * sorted with std::sort. The sorts see the data only through a comparator object whose result is
 * read by its sign: negative places the first argument earlier. quickSortRange and
 * partialQuickSort take an exclusive end, while shellSortRange takes the index of the last
 * element. partialQuickSort settles just a leading part and returns the last settled place, so its
 * tests check the order up to that place and only the contents behind it. Generators are seeded
 * with fixed values, so a failure repeats.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

#include "foundation/sorting.h"
#include "simplex/price_records.h"

using namespace tarven;

namespace
{

// Ascending ints; counts comparisons and can record the compared pairs.
struct IntAscending
{
   // Wide enough for a quadratic run: 200000 keys would need about 20 billion comparisons, beyond
   // a 32-bit int.
   long long comparisons = 0;
   // The list belongs to the test and must outlive the sort. Being a pointer, it also receives the
   // pairs when the comparator is copied.
   std::vector<std::pair<int, int>>* trace = nullptr;

   int operator()(int a, int b)
   {
      ++comparisons;
      if(trace != nullptr)
         trace->emplace_back(a, b);
      // Yields just the sign; a - b could overflow for ints far apart.
      return a < b ? -1 : (a > b ? 1 : 0);
   }
};

// Larger values come first: a value of 0.9 against 0.2 gives 0.2 - 0.9 = -0.7, so the 0.9 is
// placed earlier. The index takes no part in the order.
struct CandidateDescending
{
   double operator()(const PriceCandidate& a, const PriceCandidate& b) const
   {
      return b.value - a.value;
   }
};

// Equal values compare as 0 whatever the other fields hold, so the order among ties is open and
// the tests compare values only.
struct BreakpointAscending
{
   double operator()(const FlipBreakpoint& a, const FlipBreakpoint& b) const
   {
      return a.value - b.value;
   }
};

// Unscoped, so the failure messages print a pattern as its number, counted from 0 for RANDOM.
enum Pattern
{
   RANDOM,
   ASCENDING,
   DESCENDING,
   ALL_EQUAL,
   ALTERNATING,
   FEW_DISTINCT,
   ORGAN_PIPE
};

// The same pattern, n and seed give the same keys on each call. The seed matters only for RANDOM
// and FEW_DISTINCT; n = 0 gives an empty vector.
std::vector<int> makeKeys(Pattern pattern, int n, unsigned seed)
{
   std::mt19937 generator(seed);
   std::vector<int> keys(n);
   for(int k = 0; k < n; ++k)
   {
      switch(pattern)
      {
      case RANDOM:
         keys[k] = static_cast<int>(generator() % 1000003);
         break;
      case ASCENDING:
         keys[k] = k;
         break;
      case DESCENDING:
         keys[k] = n - k;
         break;
      case ALL_EQUAL:
         keys[k] = 7;
         break;
      case ALTERNATING:
         keys[k] = k % 2 == 0 ? 3 : -3;
         break;
      case FEW_DISTINCT:
         keys[k] = static_cast<int>(generator() % 4);
         break;
      case ORGAN_PIPE:
         // Rises, then falls: n = 6 gives 0 1 2 3 2 1.
         keys[k] = k < n / 2 ? k : n - k;
         break;
      }
   }
   return keys;
}

TEST(QuickSortRange, SortsEveryPatternAndSizeWithBothPartitionRules)
{
   const Pattern patterns[] = {RANDOM, ASCENDING, DESCENDING, ALL_EQUAL, ALTERNATING, FEW_DISTINCT, ORGAN_PIPE};
   // 25 and 26 lie on either side of the length at which partitioning starts; 0 and 1 leave
   // nothing to order.
   const int sizes[] = {0, 1, 2, 3, 24, 25, 26, 27, 51, 100, 1000, 4099};

   for(Pattern pattern : patterns)
      for(int n : sizes)
         for(bool type : {true, false})
         {
            // The seed depends on n but not on type, so both partition rules get identical keys.
            std::vector<int> keys = makeKeys(pattern, n, 17u + static_cast<unsigned>(n));
            std::vector<int> expected = keys;
            std::sort(expected.begin(), expected.end());
            IntAscending compare;
            quickSortRange(keys.data(), n, compare, 0, type);
            ASSERT_EQ(keys, expected) << "pattern " << pattern << " n " << n << " type " << type;
         }
}

TEST(QuickSortRange, SortsOnlyTheGivenRange)
{
   const struct
   {
      // end is exclusive: {3, 3} is empty and {299, 300} holds one element. {5, 31} holds 26, just
      // enough to be partitioned away from the start of the array.
      int start, end;
   } ranges[] = {{3, 3}, {3, 4}, {5, 31}, {10, 290}, {0, 300}, {299, 300}};

   for(const auto& r : ranges)
   {
      std::vector<int> keys = makeKeys(RANDOM, 300, 5u);
      const std::vector<int> original = keys;
      IntAscending compare;
      quickSortRange(keys.data(), r.end, compare, r.start);

      std::vector<int> expected = original;
      std::sort(expected.begin() + r.start, expected.begin() + r.end);
      // Compares the whole vector, so an element moved outside the range fails too.
      EXPECT_EQ(keys, expected) << r.start << ".." << r.end;
   }
}

// Up to 25 elements the quicksort hands the range straight to the shell sort
// (the very same comparisons); from 26 on it partitions first.
TEST(QuickSortRange, ShellSortsUpTo25ElementsAndPartitionsFrom26)
{
   for(int n : {2, 10, 25, 26})
   {
      const std::vector<int> original = makeKeys(RANDOM, n, 99u);
      std::vector<std::pair<int, int>> quickTrace;
      std::vector<std::pair<int, int>> shellTrace;

      std::vector<int> a = original;
      IntAscending quickCompare;
      quickCompare.trace = &quickTrace;
      quickSortRange(a.data(), n, quickCompare);

      std::vector<int> b = original;
      IntAscending shellCompare;
      shellCompare.trace = &shellTrace;
      // n - 1 because the last index is inclusive here, whereas quickSortRange took n.
      shellSortRange(b.data(), n - 1, shellCompare);

      EXPECT_EQ(a, b);
      if(n <= 25)
      {
         EXPECT_EQ(quickTrace, shellTrace) << n;
      }
      else
      {
         EXPECT_NE(quickTrace, shellTrace) << n;
      }
   }
}

// Long runs of equal keys and two alternating values do not degrade the
// partitioning: the comparisons stay within a small multiple of n log2 n.
TEST(QuickSortRange, EqualAndAlternatingKeysStayNLogN)
{
   const int n = 200000;
   for(Pattern pattern : {ALL_EQUAL, ALTERNATING, FEW_DISTINCT, ASCENDING, DESCENDING})
   {
      std::vector<int> keys = makeKeys(pattern, n, 3u);
      std::vector<int> expected = keys;
      std::sort(expected.begin(), expected.end());
      IntAscending compare;
      quickSortRange(keys.data(), n, compare);
      EXPECT_EQ(keys, expected) << pattern;
      // log2(200000) is about 17.6 and is cut to 17, so the limit is 8 x 200000 x 17 = 27.2
      // million comparisons.
      EXPECT_LT(compare.comparisons, 8LL * n * static_cast<long long>(std::log2(n))) << pattern;
   }
}

TEST(ShellSortRange, EdgeRanges)
{
   const struct
   {
      // last is inclusive. {5, 3, 2} is an empty range and {5, 2, 2} a single element; neither may
      // call the comparator.
      int n, start, last;
   } cases[] = {{5, 3, 2}, {5, 2, 2}, {10, 0, 9}, {20, 0, 19}, {40, 7, 33}, {40, 0, 39}};

   for(const auto& c : cases)
   {
      // Exactly sized, so that the sanitizer sees any access outside the range.
      std::vector<int> keys = makeKeys(DESCENDING, c.n, 1u);
      std::vector<int> expected = keys;
      if(c.last > c.start)
         std::sort(expected.begin() + c.start, expected.begin() + c.last + 1);
      IntAscending compare;
      shellSortRange(keys.data(), c.last, compare, c.start);
      EXPECT_EQ(keys, expected) << c.start << ".." << c.last;
      if(c.last <= c.start)
      {
         EXPECT_EQ(compare.comparisons, 0);
      }
   }
}

TEST(PartialQuickSort, SmallRangesAndWholeSorts)
{
   const struct
   {
      // result is the last sorted place, as in 4 for five sorted elements. Ranges of no or one
      // element are the exception: they give 0 or 1 wherever they start, so {6, 5, 4, 1} returns 1
      // although its element is at place 5.
      int n, start, size, result;
   } cases[] = {
      {0, 0, 4, 0},  // empty
      {6, 6, 4, 0},  // empty range at the end
      {1, 0, 4, 1},  // one element
      {6, 5, 4, 1},  // one element behind others
      {5, 0, 10, 4}, // fewer elements than wanted: all sorted
      {5, 0, 4, 4},  // size + start2 >= last: all sorted
      {2, 0, 1, 1},
   };

   for(const auto& c : cases)
   {
      std::vector<int> keys = makeKeys(DESCENDING, c.n, 1u);
      std::vector<int> expected = keys;
      std::sort(expected.begin() + c.start, expected.end());
      IntAscending compare;
      const int r = partialQuickSort(keys.data(), compare, c.start, c.n, c.size);
      EXPECT_EQ(r, c.result) << c.n << " " << c.start << " " << c.size;
      EXPECT_EQ(keys, expected);
   }
}

TEST(PartialQuickSort, BestFourOf200Candidates)
{
   std::mt19937 generator(42u);
   std::uniform_real_distribution<double> score(0.0, 1.0);
   std::vector<PriceCandidate> candidates(200);
   for(int k = 0; k < 200; ++k)
      candidates[k] = {k, score(generator)};
   // Taken before the sort, because partialQuickSort reorders the candidates themselves.
   std::vector<double> best;
   for(const PriceCandidate& c : candidates)
      best.push_back(c.value);
   std::sort(best.rbegin(), best.rend());

   CandidateDescending compare;
   const int r = partialQuickSort(candidates.data(), compare, 0, 200, 4);
   // Four wanted elements fill places 0 to 3. Partitioning may settle more, so r has a lower bound
   // rather than an exact value, and the check below runs up to r.
   ASSERT_GE(r, 3);
   ASSERT_LT(r, 200);
   for(int k = 0; k <= r; ++k)
      EXPECT_EQ(candidates[k].value, best[k]) << k;

   // The remaining values are all there, in some order, and no index is lost.
   std::vector<double> rest;
   std::vector<int> seen(200, 0);
   for(int k = 0; k < 200; ++k)
   {
      ++seen[candidates[k].index];
      if(k > r)
         rest.push_back(candidates[k].value);
   }
   std::sort(rest.rbegin(), rest.rend());
   EXPECT_EQ(rest, std::vector<double>(best.begin() + r + 1, best.end()));
   // Two hundred indices each seen exactly once: none was overwritten or duplicated by a swap.
   EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 200);
}

// For every size, range and offset the places start2 .. r hold the first
// elements of the sorted range, r covers at least the wanted count, and
// nothing before start2 or outside the range moves.
TEST(PartialQuickSort, PrefixIsFinalForAnySizeAndRange)
{
   std::mt19937 generator(7u);
   const Pattern patterns[] = {RANDOM, FEW_DISTINCT, ALL_EQUAL, ALTERNATING, DESCENDING};

   for(int trial = 0; trial < 3000; ++trial)
   {
      const int n = 2 + static_cast<int>(generator() % 400);
      const int start = static_cast<int>(generator() % 3 == 0 ? generator() % (n - 1) : 0);
      // Between start + 2 and n, so the range has at least two elements. With n = 10 and start = 8
      // the remainder is 0 and end is 10.
      const int end = start + 2 + static_cast<int>(generator() % (n - start - 1));
      // May be 0 while start is larger; sorting then begins at start, which is why from takes the
      // maximum of the two.
      const int start2 = generator() % 2 == 0 ? 0 : start + static_cast<int>(generator() % (end - start));
      // Reaches up to three more than the range holds, to cover requests that cannot be met in
      // full.
      const int size = 1 + static_cast<int>(generator() % (end - start + 3));
      const bool type = generator() % 4 != 0;
      const Pattern pattern = patterns[trial % 5];

      std::vector<int> keys = makeKeys(pattern, n, static_cast<unsigned>(trial));
      const std::vector<int> original = keys;
      const int from = std::max(start2, start);
      std::vector<int> sorted(original.begin() + from, original.begin() + end);
      std::sort(sorted.begin(), sorted.end());

      IntAscending compare;
      const int r = partialQuickSort(keys.data(), compare, start, end, size, start2, 0, type);

      // A request for 6 out of 4 remaining elements only has to settle those 4.
      ASSERT_GE(r - from + 1, std::min(size, end - from)) << trial;
      ASSERT_LT(r, end) << trial;
      for(int k = from; k <= r; ++k)
         ASSERT_EQ(keys[k], sorted[k - from]) << "trial " << trial << " place " << k;
      for(int k = 0; k < n; ++k)
      {
         if(k < from || k >= end)
         {
            ASSERT_EQ(keys[k], original[k]) << "trial " << trial << " place " << k;
         }
      }
      std::vector<int> range(keys.begin() + from, keys.begin() + end);
      std::sort(range.begin(), range.end());
      ASSERT_EQ(range, sorted) << "the range is a permutation, trial " << trial;
   }
}

// The bound-flipping ratio test consumes breakpoints in ascending order and
// sorts the next chunk of four only when the scan passes the sorted place.
TEST(PartialQuickSort, BreakpointsConsumedInChunksOfFour)
{
   for(int count : {1, 2, 5, 10, 37, 500})
   {
      std::mt19937 generator(static_cast<unsigned>(count));
      std::uniform_real_distribution<double> step(0.0, 10.0);
      std::vector<FlipBreakpoint> breakpoints(count);
      std::vector<double> expected(count);
      for(int k = 0; k < count; ++k)
      {
         // Every third value repeated, as ties are common among breakpoints.
         const double value = k % 3 == 2 ? breakpoints[k - 1].value : step(generator);
         breakpoints[k] = {value, k, k % 3 - 1};
         expected[k] = value;
      }
      std::sort(expected.begin(), expected.end());

      BreakpointAscending compare;
      // -1 means nothing is sorted yet, so the first pass sorts from place 0.
      int sorted = -1;
      int calls = 0;
      for(int i = 0; i < count; ++i)
      {
         if(i > sorted)
         {
            // Starts behind the settled places, which are therefore not moved again. If a single
            // element is left the call may return 1, less than i; that does no harm, as i is then
            // the last place.
            sorted = partialQuickSort(breakpoints.data(), compare, sorted + 1, count, 4);
            ++calls;
         }
         ASSERT_EQ(breakpoints[i].value, expected[i]) << "count " << count << " place " << i;
      }
      // A call settles at least four places or all that remain. For 37 breakpoints that takes at
      // most 10 calls, within the limit of 37 / 4 + 2 = 11.
      EXPECT_LE(calls, count / 4 + 2) << count;
   }
}

} // namespace
