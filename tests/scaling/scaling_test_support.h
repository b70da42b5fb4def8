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

/// The optimality conditions of vectors x, s = A x, y and d of an LP in the
/// user's sense, each measured against the size of the terms it is made of,
/// so that the measure does not depend on how the rows and columns are
/// scaled (the solver's tolerances hold in the scaled LP's units):
/// - primal: bounds within tol (1 + |bound|); row i within tol s_i with
///   s_i = max(1, |side|, max_j |a_ij x_j|); s matching A x within tol s_i;
/// - d_j = c_j - (A^T y)_j within tol t_j with t_j = max(1, |c_j|, max_i |a_ij y_i|);
/// - dual feasibility, with sigma = +1 minimizing and -1 maximizing:
///   sigma d_j < -tol t_j only at an upper bound, sigma d_j > tol t_j only at
///   a lower bound; sigma y_i > tol only at lhs, sigma y_i < -tol only at rhs,
///   y_i measured as y_i max_j |a_ij| / max(1, max_j |c_j| over row i);
/// - complementary slackness as scale-free products: |d_j| times the
///   distance of x_j from the bound d_j's sign binds, and |y_i| times the
///   distance of A_i x from its side, each at most tol max(1, |c^T x|);
/// - c^T x equal to `optimum` within tol relative when one is given.
inline ::testing::AssertionResult optimalInOriginalUnits(const TvnLPBase<double>& lp,
                                                         const DenseVectorView<double>& x,
                                                         const DenseVectorView<double>& s,
                                                         const DenseVectorView<double>& y,
                                                         const DenseVectorView<double>& d,
                                                         double tol, const double* optimum)
{
   std::ostringstream failure;
   const int m = lp.rowCount(), n = lp.columnCount();
   const double sigma = lp.sense() == SENSE_MINIMIZE ? 1.0 : -1.0;
   const auto finite = [](double v) { return std::fabs(v) < infinity; };

   double cx = 0.0;
   for(int j = 0; j < n; ++j)
      cx += lp.objective(j) * x[j];
   const double gapScale = std::fmax(1.0, std::fabs(cx));

   for(int j = 0; j < n; ++j)
   {
      const double l = lp.lowerBound(j), u = lp.upperBound(j);
      if(finite(l) && x[j] < l - tol * (1.0 + std::fabs(l)))
         failure << " x" << j << "=" << x[j] << " below lower " << l << ";";
      if(finite(u) && x[j] > u + tol * (1.0 + std::fabs(u)))
         failure << " x" << j << "=" << x[j] << " above upper " << u << ";";
   }
   for(int i = 0; i < m; ++i)
   {
      const SparseVector<double>& row = lp.rowVector(i);
      double activity = 0.0, termScale = 1.0, columnMax = 0.0, costMax = 1.0;
      for(int p = 0; p < row.size(); ++p)
      {
         const int j = row.index(p);
         activity += row.value(p) * x[j];
         termScale = std::fmax(termScale, std::fabs(row.value(p) * x[j]));
         columnMax = std::fmax(columnMax, std::fabs(row.value(p)));
         costMax = std::fmax(costMax, std::fabs(lp.objective(j)));
      }
      const double lhs = lp.leftSide(i), rhs = lp.rightSide(i);
      const double rowScale = std::fmax(termScale, std::fmax(finite(lhs) ? std::fabs(lhs) : 0.0,
                                                             finite(rhs) ? std::fabs(rhs) : 0.0));
      if(finite(lhs) && activity < lhs - tol * rowScale)
         failure << " row " << i << " activity " << activity << " below lhs " << lhs << ";";
      if(finite(rhs) && activity > rhs + tol * rowScale)
         failure << " row " << i << " activity " << activity << " above rhs " << rhs << ";";
      if(std::fabs(activity - s[i]) > tol * rowScale)
         failure << " slack " << i << "=" << s[i] << " but activity " << activity << ";";

      const double yScaled = sigma * y[i] * columnMax / costMax;
      if(yScaled > tol && !finite(lhs))
         failure << " y" << i << "=" << y[i] << " needs a finite lhs;";
      if(yScaled < -tol && !finite(rhs))
         failure << " y" << i << "=" << y[i] << " needs a finite rhs;";
      const double side = sigma * y[i] > 0.0 ? lhs : rhs;
      if(finite(side) && std::fabs(y[i] * (activity - side)) > tol * gapScale)
         failure << " y" << i << "=" << y[i] << " with row " << i << " at " << activity
                 << " off its side " << side << ";";
   }
   for(int j = 0; j < n; ++j)
   {
      const SparseVector<double>& column = lp.columnVector(j);
      double aty = 0.0, termScale = std::fmax(1.0, std::fabs(lp.objective(j)));
      for(int p = 0; p < column.size(); ++p)
      {
         aty += column.value(p) * y[column.index(p)];
         termScale = std::fmax(termScale, std::fabs(column.value(p) * y[column.index(p)]));
      }
      const double reduced = lp.objective(j) - aty;
      if(std::fabs(reduced - d[j]) > tol * termScale)
         failure << " d" << j << "=" << d[j] << " but c - A^T y = " << reduced << ";";
      const double l = lp.lowerBound(j), u = lp.upperBound(j);
      if(sigma * d[j] > tol * termScale && !finite(l))
         failure << " d" << j << "=" << d[j] << " needs a finite lower bound;";
      if(sigma * d[j] < -tol * termScale && !finite(u))
         failure << " d" << j << "=" << d[j] << " needs a finite upper bound;";
      const double bound = sigma * d[j] > 0.0 ? l : u;
      if(finite(bound) && std::fabs(d[j] * (x[j] - bound)) > tol * gapScale)
         failure << " d" << j << "=" << d[j] << " with x" << j << "=" << x[j]
                 << " off its bound " << bound << ";";
   }
   if(optimum != nullptr
      && std::fabs(cx - *optimum) > tol * std::fmax(1.0, std::fabs(*optimum)))
      failure << " c^T x = " << cx << " but the optimum is " << *optimum << ";";
   if(failure.str().empty())
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << failure.str();
}

} // namespace scaletest
} // namespace tarven

#endif
