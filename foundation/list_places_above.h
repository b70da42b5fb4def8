#ifndef TARVEN_FOUNDATION_LIST_PLACES_ABOVE_H
#define TARVEN_FOUNDATION_LIST_PLACES_ABOVE_H

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tarven
{

/// The scan behind every rebuilt index list: list[0 .. count-1] := the
/// places i < n with |v_i| > eps in increasing order; every other nonzero
/// v_i (NaN included) := 0, a signed zero is left alone. list needs room for
/// n places. Returns the count.
///
/// The vectors scanned are rows of the inverse and products with them:
/// anywhere from a few to most places nonzero, so a branch per place
/// mispredicts about as often as a place is nonzero. Blocks of 64 places
/// are instead turned into two bit masks (kept, to clear) two places per
/// compare, and only the set bits are visited.
inline int listPlacesAbove(double* v, int n, double eps, int* list)
{
   int count = 0;
   int base = 0;
#if defined(__SSE2__)
   const __m128d magnitude = _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffffLL));
   const __m128d bar = _mm_set1_pd(eps);
   const __m128d zero = _mm_setzero_pd();
   for(; base + 64 <= n; base += 64)
   {
      std::uint64_t keep = 0;
      std::uint64_t nonzero = 0;
      for(int k = 0; k < 64; k += 4)
      {
         const __m128d e0 = _mm_loadu_pd(v + base + k);
         const __m128d e1 = _mm_loadu_pd(v + base + k + 2);
         // Ordered compare: NaN is not kept; unordered "not equal": NaN
         // counts as nonzero and is cleared, as in the scalar form below.
         const unsigned k0 = _mm_movemask_pd(_mm_cmpgt_pd(_mm_and_pd(e0, magnitude), bar));
         const unsigned k1 = _mm_movemask_pd(_mm_cmpgt_pd(_mm_and_pd(e1, magnitude), bar));
         const unsigned z0 = _mm_movemask_pd(_mm_cmpneq_pd(e0, zero));
         const unsigned z1 = _mm_movemask_pd(_mm_cmpneq_pd(e1, zero));
         keep |= static_cast<std::uint64_t>(k0 | k1 << 2) << k;
         nonzero |= static_cast<std::uint64_t>(z0 | z1 << 2) << k;
      }
      for(std::uint64_t bits = keep; bits != 0; bits &= bits - 1)
         list[count++] = base + __builtin_ctzll(bits);
      for(std::uint64_t bits = nonzero & ~keep; bits != 0; bits &= bits - 1)
         v[base + __builtin_ctzll(bits)] = 0.0;
   }
#endif
   for(; base < n; ++base)
   {
      const double e = v[base];
      if(std::fabs(e) > eps)
         list[count++] = base;
      else if(e != 0.0)
         v[base] = 0.0;
   }
   return count;
}

} // namespace tarven

#endif
