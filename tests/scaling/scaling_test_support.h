#ifndef TARVEN_TESTS_SCALING_SCALING_TEST_SUPPORT_H
#define TARVEN_TESTS_SCALING_SCALING_TEST_SUPPORT_H

// Independent checks of a scaled LP against its original: every number of
// the scaled LP is the original one times an integral power of two given by
// the scaler's factors (rounded down to powers of two here, by frexp, not by
// the scaler's own code), and dividing it back restores the original bits.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "lp/lpbase.h"
#include "scaling/scaler.h"

namespace tarven
{
namespace scaletest
{

/// k with 2^k the power of two just below (or at) the positive factor f,
/// computed from the definition: f = m 2^e, 0.5 <= m < 1, applied 2^(e-1).
inline int exponentOf(double f)
{
   int e = 0;
   const double m = std::frexp(f, &e);
   EXPECT_GE(m, 0.5);
   return e - 1;
}

/// True when a and b have the same sign and mantissa (so b = a 2^k).
inline bool samePowerOfTwoClass(double a, double b)
{
   if(a == 0.0 || b == 0.0)
      return a == b;
   int ea = 0, eb = 0;
   return std::frexp(a, &ea) == std::frexp(b, &eb);
}

/// One number of the scaled LP: scaled = ldexp(original, k) bit for bit and
/// ldexp(scaled, -k) = original bit for bit; an infinite value must stay.
inline void expectScaledBy(std::ostringstream& failure, const char* what, int i, double original,
                           double scaled, int k, bool infinite)
{
   if(infinite)
   {
      if(scaled != original)
         failure << " " << what << " " << i << ": infinite " << original << " became " << scaled
                 << ";";
      return;
   }
   if(!(std::fabs(scaled) < infinity))
      failure << " " << what << " " << i << ": finite " << original << " became infinite "
              << scaled << ";";
   if(scaled != std::ldexp(original, k) || !samePowerOfTwoClass(original, scaled))
      failure << " " << what << " " << i << ": " << scaled << " is not " << original << " * 2^"
              << k << ";";
   if(std::ldexp(scaled, -k) != original)
      failure << " " << what << " " << i << ": unscaling " << scaled << " gives "
              << std::ldexp(scaled, -k) << " not " << original << ";";
}

/// Compares every matrix entry (both copies, same positions and indices),
/// side, bound and stored objective coefficient of `scaled` with `original`
/// under the scaler's factors. Also checks that the factors are finite and
/// positive and sized to the LP.
inline ::testing::AssertionResult scaledConsistently(const TvnLPBase<double>& original,
                                                     const TvnLPBase<double>& scaled,
                                                     const TvnScaler& scaler)
{
   std::ostringstream failure;
   const int m = original.rowCount(), n = original.columnCount();
   if(scaled.rowCount() != m || scaled.columnCount() != n || scaler.rowFactors.size() != m
      || scaler.columnFactors.size() != n)
      return ::testing::AssertionFailure() << "dimensions differ";
   for(int i = 0; i < m; ++i)
      if(!(scaler.rowFactors[i] > 0.0 && scaler.rowFactors[i] < HUGE_VAL))
         failure << " row factor " << i << " = " << scaler.rowFactors[i] << ";";
   for(int j = 0; j < n; ++j)
      if(!(scaler.columnFactors[j] > 0.0 && scaler.columnFactors[j] < HUGE_VAL))
         failure << " column factor " << j << " = " << scaler.columnFactors[j] << ";";
   if(!failure.str().empty())
      return ::testing::AssertionFailure() << failure.str();

   for(int i = 0; i < m; ++i)
   {
      const int r = exponentOf(scaler.rowFactors[i]);
      const SparseVector<double>& a = original.rowVector(i);
      const SparseVector<double>& b = scaled.rowVector(i);
      if(a.size() != b.size())
         failure << " row " << i << " changed its size;";
      for(int p = 0; p < a.size() && p < b.size(); ++p)
      {
         if(a.index(p) != b.index(p))
            failure << " row " << i << " changed an index;";
         expectScaledBy(failure, "row entry", i, a.value(p), b.value(p),
                        r + exponentOf(scaler.columnFactors[a.index(p)]), false);
      }
      expectScaledBy(failure, "lhs", i, original.leftSide(i), scaled.leftSide(i), r,
                     original.leftSide(i) <= -infinity);
      expectScaledBy(failure, "rhs", i, original.rightSide(i), scaled.rightSide(i), r,
                     original.rightSide(i) >= infinity);
   }
   for(int j = 0; j < n; ++j)
   {
      const int c = exponentOf(scaler.columnFactors[j]);
      const SparseVector<double>& a = original.columnVector(j);
      const SparseVector<double>& b = scaled.columnVector(j);
      if(a.size() != b.size())
         failure << " column " << j << " changed its size;";
      for(int p = 0; p < a.size() && p < b.size(); ++p)
      {
         if(a.index(p) != b.index(p))
            failure << " column " << j << " changed an index;";
         expectScaledBy(failure, "column entry", j, a.value(p), b.value(p),
                        exponentOf(scaler.rowFactors[a.index(p)]) + c, false);
      }
      expectScaledBy(failure, "objective", j, original.storedObjective(j),
                     scaled.storedObjective(j), c, false);
      expectScaledBy(failure, "lower", j, original.lowerBound(j), scaled.lowerBound(j), -c,
                     original.lowerBound(j) <= -infinity);
      expectScaledBy(failure, "upper", j, original.upperBound(j), scaled.upperBound(j), -c,
                     original.upperBound(j) >= infinity);
   }
   if(scaled.sense() != original.sense() || scaled.objectiveOffset() != original.objectiveOffset())
      failure << " sense or offset changed;";
   if(failure.str().empty())
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << failure.str();
}

/// True when the two LPs hold the same numbers bit for bit.
inline bool identicalLps(const TvnLPBase<double>& a, const TvnLPBase<double>& b)
{
   if(a.rowCount() != b.rowCount() || a.columnCount() != b.columnCount())
      return false;
   for(int i = 0; i < a.rowCount(); ++i)
   {
      if(a.leftSide(i) != b.leftSide(i) || a.rightSide(i) != b.rightSide(i))
         return false;
      const SparseVector<double>& u = a.rowVector(i);
      const SparseVector<double>& v = b.rowVector(i);
      if(u.size() != v.size())
         return false;
      for(int p = 0; p < u.size(); ++p)
         if(u.index(p) != v.index(p) || u.value(p) != v.value(p))
            return false;
   }
   for(int j = 0; j < a.columnCount(); ++j)
   {
      if(a.lowerBound(j) != b.lowerBound(j) || a.upperBound(j) != b.upperBound(j)
         || a.storedObjective(j) != b.storedObjective(j))
         return false;
      const SparseVector<double>& u = a.columnVector(j);
      const SparseVector<double>& v = b.columnVector(j);
      if(u.size() != v.size())
         return false;
      for(int p = 0; p < u.size(); ++p)
         if(u.index(p) != v.index(p) || u.value(p) != v.value(p))
            return false;
   }
   return true;
}

} // namespace scaletest
} // namespace tarven

#endif
