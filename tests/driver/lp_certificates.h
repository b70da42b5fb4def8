#ifndef TARVEN_TESTS_DRIVER_LP_CERTIFICATES_H
#define TARVEN_TESTS_DRIVER_LP_CERTIFICATES_H

// Checks of a driver's answer by its certificate, computed from the LP data
// of a testsupport::RandomLp and not from the solver's own bookkeeping:
// optimality by primal and dual feasibility and the duality gap,
// infeasibility by the Farkas ray, unboundedness by a point and a ray; in
// double precision with tolerances relative to the data (the floating-point
// path) and in rational arithmetic (the exact path).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "driver/tarven.h"
#include "tests/support/random_lp.h"
#include "tests/support/random_lp_builder.h"
#include "tests/support/temporary_files.h"

namespace tarven
{
namespace certificates
{

using testsupport::isInfinite;
using testsupport::RandomLp;

struct Verdict
{
   std::string failure; ///< "no answer", "wrong status" or "certificate"
   std::string detail;
   std::string note;    ///< what holds but deserves a mention
};

inline Verdict fails(const std::string& failure, const std::string& detail)
{
   Verdict v;
   v.failure = failure;
   v.detail = detail;
   return v;
}

// ---------------------------------------------------------------------------
// Certificates in double precision, with tolerances relative to the data
// ---------------------------------------------------------------------------

constexpr double kFpTolerance = 1e-6;
/// Relative size below which a sum counts as cancelled to zero.
constexpr double kCancellation = 1e-9;

inline std::string num(double v)
{
   std::ostringstream out;
   out << std::setprecision(6) << v;
   return out.str();
}

inline double scaled(double tol, double a, double b = 0.0, double c = 0.0)
{
   return tol * std::max({1.0, std::fabs(a), std::fabs(b), std::fabs(c)});
}

/// Primal feasibility of x: bounds, and rows relative to the size of their terms.
inline std::string primalFault(const RandomLp& lp, const std::vector<double>& x)
{
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const std::size_t k = static_cast<std::size_t>(j);
      if(!isInfinite(lp.lower[k]) && lp.lower[k] - x[k] > scaled(kFpTolerance, lp.lower[k]))
         return "column " + std::to_string(j) + " below its lower bound by " + num(lp.lower[k] - x[k]);
      if(!isInfinite(lp.upper[k]) && x[k] - lp.upper[k] > scaled(kFpTolerance, lp.upper[k]))
         return "column " + std::to_string(j) + " above its upper bound by " + num(x[k] - lp.upper[k]);
   }
   std::vector<double> ax(static_cast<std::size_t>(lp.rowCount()), 0.0), size(ax);
   for(int j = 0; j < lp.columnCount(); ++j)
      for(const auto& e : lp.columns[static_cast<std::size_t>(j)])
      {
         ax[static_cast<std::size_t>(e.first)] += e.second * x[static_cast<std::size_t>(j)];
         size[static_cast<std::size_t>(e.first)] += std::fabs(e.second * x[static_cast<std::size_t>(j)]);
      }
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const std::size_t k = static_cast<std::size_t>(i);
      if(!isInfinite(lp.lhs[k]) && lp.lhs[k] - ax[k] > scaled(kFpTolerance, lp.lhs[k], size[k]))
         return "row " + std::to_string(i) + " below its left side by " + num(lp.lhs[k] - ax[k]);
      if(!isInfinite(lp.rhs[k]) && ax[k] - lp.rhs[k] > scaled(kFpTolerance, lp.rhs[k], size[k]))
         return "row " + std::to_string(i) + " above its right side by " + num(ax[k] - lp.rhs[k]);
   }
   return "";
}

inline double objectiveOf(const RandomLp& lp, const std::vector<double>& x, double* size = nullptr)
{
   double value = 0.0, terms = 0.0;
   for(std::size_t j = 0; j < x.size(); ++j)
   {
      value += lp.objective[j] * x[j];
      terms += std::fabs(lp.objective[j] * x[j]);
   }
   if(size != nullptr)
      *size = terms;
   return value;
}

inline std::vector<double> fetched(bool ok, const DenseVector<double>& v)
{
   if(!ok)
      return {};
   return std::vector<double>(v.data(), v.data() + v.dim());
}

/// Optimality in double: x primal feasible; with the minimization-form
/// duals yh = sense y and dh = sense (c - A^T y), no wrong-signed part on an
/// infinite side or bound beyond the tolerance (relative to the largest
/// dual for rows, to the sizes of c_j and of the terms of (A^T y)_j for
/// columns); and the gap between c x and the dual bound small against the
/// sizes of its terms.
inline Verdict checkFpOptimal(Tarven& driver, const RandomLp& lp)
{
   const int n = lp.columnCount(), m = lp.rowCount();
   DenseVector<double> xv(n), yv(m);
   const std::vector<double> x = fetched(driver.fetchPrimal(xv), xv);
   const std::vector<double> y = fetched(driver.fetchDual(yv), yv);
   if(x.empty() || y.empty())
      return fails("certificate", "optimal without a primal or dual vector");
   const std::string primal = primalFault(lp, x);
   if(!primal.empty())
      return fails("certificate", "optimal point infeasible: " + primal);

   const double sense = lp.maximize ? -1.0 : 1.0;
   double objectiveSize = 0.0;
   const double cx = objectiveOf(lp, x, &objectiveSize);
   std::vector<double> ax(static_cast<std::size_t>(m), 0.0), aty(static_cast<std::size_t>(n), 0.0),
      atySize(static_cast<std::size_t>(n), 0.0);
   double yMax = 0.0;
   for(double v : y)
      yMax = std::max(yMax, std::fabs(v));
   for(int j = 0; j < n; ++j)
      for(const auto& e : lp.columns[static_cast<std::size_t>(j)])
      {
         const std::size_t i = static_cast<std::size_t>(e.first);
         ax[i] += e.second * x[static_cast<std::size_t>(j)];
         aty[static_cast<std::size_t>(j)] += e.second * y[i];
         atySize[static_cast<std::size_t>(j)] += std::fabs(e.second * y[i]);
      }
   // Dual bound of min (sense c) x: sum yh_i side_i + sum dh_j bound_j, a
   // wrong-signed part on an infinite side or bound counted at the point.
   double dualBound = 0.0, dualSize = 0.0;
   for(int i = 0; i < m; ++i)
   {
      const std::size_t k = static_cast<std::size_t>(i);
      const double yh = sense * y[k];
      if(yh == 0.0)
         continue;
      const double side = yh > 0 ? lp.lhs[k] : lp.rhs[k];
      if(isInfinite(side))
      {
         if(std::fabs(yh) > scaled(kFpTolerance, yMax))
            return fails("certificate", "dual of row " + std::to_string(i) + " is " + num(y[k]) +
                                           ", of the sign of an infinite side (largest dual " + num(yMax) + ")");
         dualBound += yh * ax[k];
      }
      else
         dualBound += yh * side;
      dualSize += std::fabs(yh * (isInfinite(side) ? ax[k] : side));
   }
   for(int j = 0; j < n; ++j)
   {
      const std::size_t k = static_cast<std::size_t>(j);
      const double dh = sense * (lp.objective[k] - aty[k]);
      if(dh == 0.0)
         continue;
      const double bound = dh > 0 ? lp.lower[k] : lp.upper[k];
      if(isInfinite(bound))
      {
         if(std::fabs(dh) > scaled(kFpTolerance, lp.objective[k], atySize[k]))
            return fails("certificate", "reduced cost of column " + std::to_string(j) + " is " + num(sense * dh) +
                                           ", of the sign of an infinite bound (c_j " + num(lp.objective[k]) +
                                           ", terms of A^T y " + num(atySize[k]) + ")");
         dualBound += dh * x[k];
      }
      else
         dualBound += dh * bound;
      dualSize += std::fabs(dh * (isInfinite(bound) ? x[k] : bound));
   }
   const double scale = std::max({1.0, objectiveSize, dualSize});
   const double gap = sense * cx - dualBound;
   if(std::fabs(gap) > kFpTolerance * scale)
      return fails("certificate", "duality gap " + num(gap) + " against " + num(scale));
   const double reported = driver.objectiveValue();
   if(std::fabs(reported - cx) > kFpTolerance * scale)
      return fails("certificate", "objective value " + num(reported) + ", c x is " + num(cx));
   return Verdict();
}

/// Farkas proof in double for one sign of y: max of z x over the bounds
/// (z = A^T y, cancelled entries dropped where they meet an infinite bound)
/// stays below min of y s over the sides, by more than round-off.
inline bool fpFarkasHolds(const RandomLp& lp, const std::vector<double>& y, std::string& why)
{
   const int n = lp.columnCount(), m = lp.rowCount();
   double yMax = 0.0;
   for(double v : y)
      yMax = std::max(yMax, std::fabs(v));
   if(yMax == 0.0)
   {
      why = "zero ray";
      return false;
   }
   double sMin = 0.0, size = 0.0;
   for(int i = 0; i < m; ++i)
   {
      const std::size_t k = static_cast<std::size_t>(i);
      if(std::fabs(y[k]) <= kCancellation * yMax)
         continue;
      const double side = y[k] > 0 ? lp.lhs[k] : lp.rhs[k];
      if(isInfinite(side))
      {
         why = "row " + std::to_string(i) + " needs an infinite side (y " + num(y[k]) + " of " + num(yMax) + ")";
         return false;
      }
      sMin += y[k] * side;
      size += std::fabs(y[k] * side);
   }
   double zMax = 0.0;
   for(int j = 0; j < n; ++j)
   {
      const std::size_t k = static_cast<std::size_t>(j);
      // Round-off on z_j: its terms, or the largest multiplier times the
      // column's largest entry.
      double z = 0.0, zSize = 0.0;
      for(const auto& e : lp.columns[k])
      {
         z += e.second * y[static_cast<std::size_t>(e.first)];
         zSize = std::max(zSize, std::fabs(e.second) * yMax);
      }
      if(z == 0.0)
         continue;
      const double bound = z > 0 ? lp.upper[k] : lp.lower[k];
      if(isInfinite(bound))
      {
         if(std::fabs(z) <= kCancellation * zSize)
            continue;
         why = "column " + std::to_string(j) + " needs an infinite bound (z " + num(z) + " of " + num(zSize) + ")";
         return false;
      }
      zMax += z * bound;
      size += std::fabs(z * bound);
   }
   if(sMin - zMax > 1e-12 * std::max(1.0, size))
      return true;
   why = "max y^T A x " + num(zMax) + " reaches min y^T s " + num(sMin);
   return false;
}

inline Verdict checkFpInfeasible(Tarven& driver, const RandomLp& lp)
{
   DenseVector<double> yv(lp.rowCount());
   std::vector<double> y = fetched(driver.fetchFarkasRay(yv), yv);
   if(y.empty())
      return fails("certificate", "infeasible without a Farkas ray");
   std::string plus, minus;
   if(fpFarkasHolds(lp, y, plus))
      return Verdict();
   for(double& v : y)
      v = -v;
   if(fpFarkasHolds(lp, y, minus))
      return Verdict();
   return fails("certificate", "Farkas ray proves nothing: " + plus + "; negated: " + minus);
}

inline Verdict checkFpUnbounded(Tarven& driver, const RandomLp& lp)
{
   const int n = lp.columnCount(), m = lp.rowCount();
   DenseVector<double> rv(n), xv(n);
   std::vector<double> r = fetched(driver.fetchUnboundedRay(rv), rv);
   if(r.empty())
      return fails("certificate", "unbounded without a ray");
   double rMax = 0.0;
   for(double v : r)
      rMax = std::max(rMax, std::fabs(v));
   if(rMax == 0.0)
      return fails("certificate", "zero ray");
   for(double& v : r)
      v /= rMax;
   for(int j = 0; j < n; ++j)
   {
      const std::size_t k = static_cast<std::size_t>(j);
      if((r[k] > kFpTolerance && !isInfinite(lp.upper[k])) || (r[k] < -kFpTolerance && !isInfinite(lp.lower[k])))
         return fails("certificate", "ray leaves the bounds of column " + std::to_string(j));
   }
   // With the ray scaled to largest entry 1, a row moves by at most its
   // largest coefficient per unit.
   std::vector<double> ar(static_cast<std::size_t>(m), 0.0), size(ar);
   for(int j = 0; j < n; ++j)
      for(const auto& e : lp.columns[static_cast<std::size_t>(j)])
      {
         ar[static_cast<std::size_t>(e.first)] += e.second * r[static_cast<std::size_t>(j)];
         size[static_cast<std::size_t>(e.first)] = std::max(size[static_cast<std::size_t>(e.first)], std::fabs(e.second));
      }
   for(int i = 0; i < m; ++i)
   {
      const std::size_t k = static_cast<std::size_t>(i);
      const double tol = kFpTolerance * size[k];
      if((ar[k] > tol && !isInfinite(lp.rhs[k])) || (ar[k] < -tol && !isInfinite(lp.lhs[k])))
         return fails("certificate", "ray leaves the sides of row " + std::to_string(i) + " by " +
                                        num(ar[k]) + " of " + num(size[k]));
   }
   double gainSize = 0.0;
   const double gain = (lp.maximize ? -1.0 : 1.0) * objectiveOf(lp, r, &gainSize);
   if(!(gain < -kCancellation * gainSize))
      return fails("certificate", "ray does not improve the objective: " + num(gain) + " of " +
                                     num(gainSize));
   Verdict v;
   const std::vector<double> x = fetched(driver.fetchPrimal(xv), xv);
   if(x.empty())
      v.note = "unbounded without a primal point";
   else
   {
      const std::string primal = primalFault(lp, x);
      if(!primal.empty())
         return fails("certificate", "unbounded point infeasible: " + primal);
   }
   return v;
}

// ---------------------------------------------------------------------------
// Certificates in exact arithmetic
// ---------------------------------------------------------------------------


/// Writes lp to a temporary MPS file named after `tag`, solves it through
/// `driver` in the exact path (solve mode 2, feasibility and optimality
/// tolerance `tolerance`, time limit `seconds`, quiet) and removes the file.
/// Returns the status, or TvnSolver::ERROR when the file cannot be written or
/// read.
inline int solveExactly(Tarven& driver, const RandomLp& lp, const std::string& tag, double tolerance,
                        double seconds)
{
   const std::string file = testsupport::temporaryPath("tarven_" + tag + "_", ".mps");
   if(!testsupport::writeRandomLpMps(lp, file))
      return TvnSolver::ERROR;
   driver.changeIntParameter(VERBOSITY, 0);
   driver.changeIntParameter(SOLVEMODE, SOLVEMODE_FORCE_REFINEMENT);
   driver.changeRealParameter(FEASTOL, tolerance);
   driver.changeRealParameter(OPTTOL, tolerance);
   driver.changeRealParameter(TIMELIMIT, seconds);
   const bool loaded = driver.loadProblemFile(file.c_str());
   std::remove(file.c_str());
   return loaded ? driver.solveProblem() : TvnSolver::ERROR;
}

inline std::vector<Rational> fetchedRational(bool ok, const DenseVector<Rational>& v)
{
   if(!ok)
      return {};
   std::vector<Rational> out;
   for(int k = 0; k < v.dim(); ++k)
      out.push_back(v[k]);
   return out;
}

/// Bounds within tol, rows within 2 tol (the equality form's slack adds one
/// more tolerance).
inline std::string exactPrimalFault(const RandomLp& lp, const std::vector<Rational>& x, const Rational& tol)
{
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const std::size_t k = static_cast<std::size_t>(j);
      if(!isInfinite(lp.lower[k]) && Rational(lp.lower[k]) - x[k] > tol)
         return "column " + std::to_string(j) + " below its lower bound by " +
                formatRational(Rational(lp.lower[k]) - x[k], true);
      if(!isInfinite(lp.upper[k]) && x[k] - Rational(lp.upper[k]) > tol)
         return "column " + std::to_string(j) + " above its upper bound by " +
                formatRational(x[k] - Rational(lp.upper[k]), true);
   }
   const std::vector<Rational> ax = testsupport::exactActivities(lp, x);
   const Rational rowTol = tol * 2;
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const std::size_t k = static_cast<std::size_t>(i);
      if(!isInfinite(lp.lhs[k]) && Rational(lp.lhs[k]) - ax[k] > rowTol)
         return "row " + std::to_string(i) + " below its left side by " +
                formatRational(Rational(lp.lhs[k]) - ax[k], true);
      if(!isInfinite(lp.rhs[k]) && ax[k] - Rational(lp.rhs[k]) > rowTol)
         return "row " + std::to_string(i) + " above its right side by " +
                formatRational(ax[k] - Rational(lp.rhs[k]), true);
   }
   return "";
}

/// Exact optimality to the tolerance T = tol of the solve: x feasible as above;
/// the minimization-form duals yh = sense y, dh = sense (c - A^T y) of the
/// wrong sign on an infinite side or bound at most T; and the gap c x -
/// (sum yh_i side_i + sum dh_j bound_j), which equals sum yh_i (A_i x -
/// side_i) + sum dh_j (x_j - bound_j), at most 2 T times the sum of the
/// distances and multipliers in these terms: each term is a multiplier at
/// most T times its distance, or a distance at most 2 T times its multiplier.
inline Verdict checkExactOptimal(Tarven& driver, const RandomLp& lp, const Rational& tol)
{
   const int n = lp.columnCount(), m = lp.rowCount();
   DenseVector<Rational> xv(n), yv(m);
   const std::vector<Rational> x = fetchedRational(driver.fetchPrimalRational(xv), xv);
   const std::vector<Rational> y = fetchedRational(driver.fetchDualRational(yv), yv);
   if(x.empty() || y.empty())
      return fails("certificate", "optimal without a rational primal or dual vector");
   const std::string primal = exactPrimalFault(lp, x, tol);
   if(!primal.empty())
      return fails("certificate", "optimal point infeasible: " + primal);
   const int sense = lp.maximize ? -1 : 1;
   const std::vector<Rational> ax = testsupport::exactActivities(lp, x);
   const std::vector<Rational> aty = testsupport::exactColumnActivities(lp, y);
   Rational cx(0), dualBound(0), allowance(0);
   for(int j = 0; j < n; ++j)
      cx += Rational(lp.objective[static_cast<std::size_t>(j)]) * x[static_cast<std::size_t>(j)];
   for(int i = 0; i < m; ++i)
   {
      const std::size_t k = static_cast<std::size_t>(i);
      const Rational yh = y[k] * sense;
      if(yh == 0)
         continue;
      const double side = yh > 0 ? lp.lhs[k] : lp.rhs[k];
      if(isInfinite(side))
      {
         if(absoluteValue(yh) > tol)
            return fails("certificate", "dual of row " + std::to_string(i) + " is " + formatRational(y[k], true) +
                                           ", of the sign of an infinite side");
         dualBound += yh * ax[k];
      }
      else
      {
         dualBound += yh * Rational(side);
         allowance += absoluteValue(yh) + absoluteValue(ax[k] - Rational(side));
      }
   }
   for(int j = 0; j < n; ++j)
   {
      const std::size_t k = static_cast<std::size_t>(j);
      const Rational dh = (Rational(lp.objective[k]) - aty[k]) * sense;
      if(dh == 0)
         continue;
      const double bound = dh > 0 ? lp.lower[k] : lp.upper[k];
      if(isInfinite(bound))
      {
         if(absoluteValue(dh) > tol)
            return fails("certificate", "reduced cost of column " + std::to_string(j) + " is " +
                                           formatRational(dh * sense, true) + ", of the sign of an infinite bound");
         dualBound += dh * x[k];
      }
      else
      {
         dualBound += dh * Rational(bound);
         allowance += absoluteValue(dh) + absoluteValue(x[k] - Rational(bound));
      }
   }
   const Rational gap = absoluteValue(cx * sense - dualBound);
   const Rational limit = tol * 2 * (allowance + 1);
   if(gap > limit)
      return fails("certificate", "duality gap " + formatRational(gap, true) + " above " + formatRational(limit, true));
   const Rational reported = driver.objectiveValueRational();
   if(absoluteValue(reported - cx) > tol * (absoluteValue(cx) + 1))
      return fails("certificate", "objective value " + formatRational(reported, true) + ", c x is " +
                                     formatRational(cx, true));
   return Verdict();
}

/// The ranges of z x over the bounds and of y s over the sides (z = A^T y),
/// with infinite bounds and sides replaced by what the box |x_j| <= radius
/// allows (radius 0: they leave their end of the range open). The proof
/// holds when the ranges are disjoint.
inline bool exactFarkasHolds(const RandomLp& lp, const std::vector<Rational>& y, const Rational& radius)
{
   const bool boxed = radius > 0;
   const std::vector<Rational> z = testsupport::exactColumnActivities(lp, y);
   Rational zMin(0), zMax(0), sMin(0), sMax(0);
   bool zMinOpen = false, zMaxOpen = false, sMinOpen = false, sMaxOpen = false;
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const std::size_t k = static_cast<std::size_t>(j);
      if(z[k] == 0)
         continue;
      const bool lowInfinite = isInfinite(lp.lower[k]) && !boxed;
      const bool upInfinite = isInfinite(lp.upper[k]) && !boxed;
      const Rational low = isInfinite(lp.lower[k]) ? -radius : Rational(lp.lower[k]);
      const Rational up = isInfinite(lp.upper[k]) ? radius : Rational(lp.upper[k]);
      if(z[k] > 0)
      {
         zMinOpen = zMinOpen || lowInfinite;
         zMaxOpen = zMaxOpen || upInfinite;
         if(!lowInfinite)
            zMin += z[k] * low;
         if(!upInfinite)
            zMax += z[k] * up;
      }
      else
      {
         zMinOpen = zMinOpen || upInfinite;
         zMaxOpen = zMaxOpen || lowInfinite;
         if(!upInfinite)
            zMin += z[k] * up;
         if(!lowInfinite)
            zMax += z[k] * low;
      }
   }
   std::vector<Rational> reach(static_cast<std::size_t>(lp.rowCount()), Rational(0));
   if(boxed)
      for(const auto& column : lp.columns)
         for(const auto& e : column)
            reach[static_cast<std::size_t>(e.first)] += Rational(std::fabs(e.second)) * radius;
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const std::size_t k = static_cast<std::size_t>(i);
      if(y[k] == 0)
         continue;
      const bool lowInfinite = isInfinite(lp.lhs[k]) && !boxed;
      const bool upInfinite = isInfinite(lp.rhs[k]) && !boxed;
      const Rational low = isInfinite(lp.lhs[k]) ? -reach[k] : Rational(lp.lhs[k]);
      const Rational up = isInfinite(lp.rhs[k]) ? reach[k] : Rational(lp.rhs[k]);
      if(y[k] > 0)
      {
         sMinOpen = sMinOpen || lowInfinite;
         sMaxOpen = sMaxOpen || upInfinite;
         if(!lowInfinite)
            sMin += y[k] * low;
         if(!upInfinite)
            sMax += y[k] * up;
      }
      else
      {
         sMinOpen = sMinOpen || upInfinite;
         sMaxOpen = sMaxOpen || lowInfinite;
         if(!upInfinite)
            sMin += y[k] * up;
         if(!lowInfinite)
            sMax += y[k] * low;
      }
   }
   return (!zMaxOpen && !sMinOpen && zMax < sMin) || (!zMinOpen && !sMaxOpen && zMin > sMax);
}

/// Why a rational Farkas ray is no exact proof: the entries of y and of
/// A^T y whose sign, for the orientation with the larger margin, needs an
/// infinite side or bound (count and largest size).
inline std::string exactFarkasGaps(const RandomLp& lp, const std::vector<Rational>& y)
{
   const std::vector<Rational> z = testsupport::exactColumnActivities(lp, y);
   std::ostringstream out;
   for(int orientation = 1; orientation >= -1; orientation -= 2)
   {
      // orientation 1: z x <= zMax must stay below y s >= sMin.
      int rows = 0, columns = 0;
      Rational rowMax(0), columnMax(0);
      for(int i = 0; i < lp.rowCount(); ++i)
      {
         const Rational v = y[static_cast<std::size_t>(i)] * orientation;
         const double side = v > 0 ? lp.lhs[static_cast<std::size_t>(i)] : lp.rhs[static_cast<std::size_t>(i)];
         if(v != 0 && isInfinite(side))
         {
            ++rows;
            if(absoluteValue(v) > rowMax)
               rowMax = absoluteValue(v);
         }
      }
      for(int j = 0; j < lp.columnCount(); ++j)
      {
         const Rational v = z[static_cast<std::size_t>(j)] * orientation;
         const double bound = v > 0 ? lp.upper[static_cast<std::size_t>(j)] : lp.lower[static_cast<std::size_t>(j)];
         if(v != 0 && isInfinite(bound))
         {
            ++columns;
            if(absoluteValue(v) > columnMax)
               columnMax = absoluteValue(v);
         }
      }
      out << (orientation > 0 ? "y" : "-y") << ": " << rows << " rows need an infinite side (largest "
          << formatRational(rowMax, true) << "), " << columns << " columns an infinite bound (largest "
          << formatRational(columnMax, true) << ")" << (orientation > 0 ? "; " : "");
   }
   return out.str();
}

inline Verdict checkExactInfeasible(Tarven& driver, const RandomLp& lp)
{
   DenseVector<Rational> yv(lp.rowCount());
   const std::vector<Rational> y = fetchedRational(driver.fetchFarkasRayRational(yv), yv);
   if(y.empty())
      return fails("certificate", "infeasible without a rational Farkas ray");
   if(exactFarkasHolds(lp, y, Rational(0)))
      return Verdict();
   if(exactFarkasHolds(lp, y, Rational(1e30)))
   {
      Verdict v;
      v.note = "Farkas proof holds in the box of radius 1e30 only: " + exactFarkasGaps(lp, y);
      return v;
   }
   return fails("certificate",
                "rational Farkas ray proves nothing, not even in the box of radius 1e30: " + exactFarkasGaps(lp, y));
}

inline Verdict checkExactUnbounded(Tarven& driver, const RandomLp& lp, const Rational& tol)
{
   const int n = lp.columnCount(), m = lp.rowCount();
   DenseVector<Rational> rv(n), xv(n);
   const std::vector<Rational> r = fetchedRational(driver.fetchUnboundedRayRational(rv), rv);
   const std::vector<Rational> x = fetchedRational(driver.fetchPrimalRational(xv), xv);
   if(r.empty())
      return fails("certificate", "unbounded without a rational ray");
   if(x.empty())
      return fails("certificate", "unbounded without a rational primal point");
   const std::string primal = exactPrimalFault(lp, x, tol);
   if(!primal.empty())
      return fails("certificate", "unbounded point infeasible: " + primal);
   Rational gain(0);
   for(int j = 0; j < n; ++j)
   {
      const std::size_t k = static_cast<std::size_t>(j);
      gain += Rational(lp.objective[k]) * r[k];
      if((r[k] > tol && !isInfinite(lp.upper[k])) || (r[k] < -tol && !isInfinite(lp.lower[k])))
         return fails("certificate", "ray leaves the bounds of column " + std::to_string(j) + ": " +
                                        formatRational(r[k], true));
   }
   const std::vector<Rational> ar = testsupport::exactActivities(lp, r);
   const Rational rowTol = tol * 2;
   for(int i = 0; i < m; ++i)
   {
      const std::size_t k = static_cast<std::size_t>(i);
      if((ar[k] > rowTol && !isInfinite(lp.rhs[k])) || (ar[k] < -rowTol && !isInfinite(lp.lhs[k])))
         return fails("certificate", "ray leaves the sides of row " + std::to_string(i) + ": " +
                                        formatRational(ar[k], true));
   }
   if(lp.maximize ? !(gain > 0) : !(gain < 0))
      return fails("certificate", "ray does not improve the objective: " + formatRational(gain, true));
   return Verdict();
}

} // namespace certificates
} // namespace tarven

#endif
