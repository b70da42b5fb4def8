#ifndef TARVEN_TESTS_SUPPORT_RANDOM_LP_H
#define TARVEN_TESTS_SUPPORT_RANDOM_LP_H

// Random LPs whose outcome is known by construction (random_lp_builder.h
// builds them): the LP as plain arrays with the proof of its outcome, the
// exact check of that proof, and the MPS text of the LP.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iomanip>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "foundation/rational.h"

namespace tarven
{
namespace testsupport
{

/// What the construction proves about the LP.
enum class RandomLpKind
{
   OPTIMAL_BY_DUALS, ///< feasible; costs built from duals complementary to x0 (bounded in all likelihood)
   FEASIBLE,         ///< feasible; random costs (optimal or unbounded)
   INFEASIBLE,       ///< proved by `farkas`
   UNBOUNDED         ///< feasible and proved unbounded by `ray`
};

inline const char* kindName(RandomLpKind kind)
{
   switch(kind)
   {
   case RandomLpKind::OPTIMAL_BY_DUALS:
      return "optimal-by-duals";
   case RandomLpKind::FEASIBLE:
      return "feasible";
   case RandomLpKind::INFEASIBLE:
      return "infeasible";
   case RandomLpKind::UNBOUNDED:
      return "unbounded";
   }
   return "?";
}

constexpr double kRandomLpInfinity = 1e100;

struct RandomLp
{
   RandomLpKind kind = RandomLpKind::FEASIBLE;
   std::string recipe; ///< how the outcome was built, for failure messages
   bool maximize = false;
   std::vector<double> objective; ///< user's sense
   std::vector<double> lower, upper, lhs, rhs; ///< +-kRandomLpInfinity when infinite
   /// Rows with two finite sides: the range a file gives with lhs, rhs being
   /// lhs + range in double precision (0 for the other rows).
   std::vector<double> range;
   std::vector<std::vector<std::pair<int, double>>> columns; ///< (row, value), rows ascending
   std::vector<Rational> witness;  ///< x0: feasible for every kind but INFEASIBLE's added rows
   std::vector<Rational> farkas;   ///< INFEASIBLE: multipliers y with y^T A x bounded away from y^T s
   std::vector<Rational> ray;      ///< UNBOUNDED: A ray in the recession cone, c ray improving

   int rowCount() const
   {
      return static_cast<int>(lhs.size());
   }
   int columnCount() const
   {
      return static_cast<int>(lower.size());
   }
   int nonzeroCount() const
   {
      int count = 0;
      for(const auto& column : columns)
         count += static_cast<int>(column.size());
      return count;
   }
};

inline bool isInfinite(double v)
{
   return std::fabs(v) >= kRandomLpInfinity;
}

/// A small portable generator (splitmix64): the same LPs on every platform,
/// which the standard distributions do not promise.
class RandomSource
{
public:
   explicit RandomSource(std::uint64_t seed) : state(seed)
   {
   }
   std::uint64_t next()
   {
      std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
      return z ^ (z >> 31);
   }
   /// Uniform in [0, 1).
   double uniform()
   {
      return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0);
   }
   /// Uniform in [low, high).
   double uniform(double low, double high)
   {
      return low + (high - low) * uniform();
   }
   /// Uniform integer in [low, high].
   int integer(int low, int high)
   {
      return low + static_cast<int>(next() % static_cast<std::uint64_t>(high - low + 1));
   }
   bool chance(double p)
   {
      return uniform() < p;
   }
   double sign()
   {
      return chance(0.5) ? 1.0 : -1.0;
   }
   /// 10^e with e uniform in [lowExp, highExp].
   double logUniform(double lowExp, double highExp)
   {
      return std::pow(10.0, uniform(lowExp, highExp));
   }

private:
   std::uint64_t state;
};

/// The doubles next to an exact value: down <= value <= up, equal when the
/// value is a double.
inline double roundedDown(const Rational& v)
{
   const double d = static_cast<double>(v); // toward zero
   return Rational(d) <= v ? d : std::nextafter(d, -std::numeric_limits<double>::infinity());
}

inline double roundedUp(const Rational& v)
{
   const double d = static_cast<double>(v);
   return Rational(d) >= v ? d : std::nextafter(d, std::numeric_limits<double>::infinity());
}

/// Exact row activities A x.
inline std::vector<Rational> exactActivities(const RandomLp& lp, const std::vector<Rational>& x)
{
   std::vector<Rational> ax(static_cast<std::size_t>(lp.rowCount()), Rational(0));
   for(int j = 0; j < lp.columnCount(); ++j)
      for(const auto& e : lp.columns[static_cast<std::size_t>(j)])
         ax[static_cast<std::size_t>(e.first)] += Rational(e.second) * x[static_cast<std::size_t>(j)];
   return ax;
}

/// Exact A^T y.
inline std::vector<Rational> exactColumnActivities(const RandomLp& lp, const std::vector<Rational>& y)
{
   std::vector<Rational> aty(static_cast<std::size_t>(lp.columnCount()), Rational(0));
   for(int j = 0; j < lp.columnCount(); ++j)
      for(const auto& e : lp.columns[static_cast<std::size_t>(j)])
         aty[static_cast<std::size_t>(j)] += Rational(e.second) * y[static_cast<std::size_t>(e.first)];
   return aty;
}

/// Checks in exact arithmetic what the construction claims: the witness
/// satisfies every bound and row (an infeasible LP's added rows excepted),
/// the Farkas multipliers of an infeasible LP prove it (y^T A x over the
/// bounds cannot reach y^T s over the sides), the ray of an unbounded LP is
/// a recession direction with c^T ray improving. Empty when all hold.
inline std::string constructionFault(const RandomLp& lp)
{
   const int n = lp.columnCount();
   const int m = lp.rowCount();
   for(int j = 0; j < n; ++j)
   {
      const std::size_t k = static_cast<std::size_t>(j);
      if(!isInfinite(lp.lower[k]) && lp.witness[k] < Rational(lp.lower[k]))
         return "witness below the lower bound of column " + std::to_string(j);
      if(!isInfinite(lp.upper[k]) && lp.witness[k] > Rational(lp.upper[k]))
         return "witness above the upper bound of column " + std::to_string(j);
   }
   const std::vector<Rational> ax = exactActivities(lp, lp.witness);
   for(int i = 0; i < m; ++i)
   {
      const std::size_t k = static_cast<std::size_t>(i);
      if(lp.kind == RandomLpKind::INFEASIBLE && lp.farkas[k] != 0 && i >= m - 2)
         continue;
      if(!isInfinite(lp.lhs[k]) && ax[k] < Rational(lp.lhs[k]))
         return "witness below the left side of row " + std::to_string(i);
      if(!isInfinite(lp.rhs[k]) && ax[k] > Rational(lp.rhs[k]))
         return "witness above the right side of row " + std::to_string(i);
   }
   if(lp.kind == RandomLpKind::INFEASIBLE)
   {
      const std::vector<Rational> z = exactColumnActivities(lp, lp.farkas);
      Rational zMax(0), sMin(0);
      for(int j = 0; j < n; ++j)
      {
         const std::size_t k = static_cast<std::size_t>(j);
         if(z[k] == 0)
            continue;
         const double bound = z[k] > 0 ? lp.upper[k] : lp.lower[k];
         if(isInfinite(bound))
            return "Farkas multipliers need an infinite bound of column " + std::to_string(j);
         zMax += z[k] * Rational(bound);
      }
      for(int i = 0; i < m; ++i)
      {
         const std::size_t k = static_cast<std::size_t>(i);
         if(lp.farkas[k] == 0)
            continue;
         const double side = lp.farkas[k] > 0 ? lp.lhs[k] : lp.rhs[k];
         if(isInfinite(side))
            return "Farkas multipliers need an infinite side of row " + std::to_string(i);
         sMin += lp.farkas[k] * Rational(side);
      }
      if(!(zMax < sMin))
         return "Farkas multipliers prove nothing";
   }
   if(lp.kind == RandomLpKind::UNBOUNDED)
   {
      Rational gain(0);
      for(int j = 0; j < n; ++j)
      {
         const std::size_t k = static_cast<std::size_t>(j);
         gain += Rational(lp.objective[k]) * lp.ray[k];
         if((lp.ray[k] > 0 && !isInfinite(lp.upper[k])) || (lp.ray[k] < 0 && !isInfinite(lp.lower[k])))
            return "ray leaves the bounds of column " + std::to_string(j);
      }
      const std::vector<Rational> ar = exactActivities(lp, lp.ray);
      for(int i = 0; i < m; ++i)
      {
         const std::size_t k = static_cast<std::size_t>(i);
         if((ar[k] > 0 && !isInfinite(lp.rhs[k])) || (ar[k] < 0 && !isInfinite(lp.lhs[k])))
            return "ray leaves the sides of row " + std::to_string(i);
      }
      if(lp.maximize ? !(gain > 0) : !(gain < 0))
         return "ray does not improve the objective";
   }
   return "";
}

/// Writes the LP in MPS format with every number at 17 significant digits,
/// so that a double reader gets the same doubles back. Rows R<i>, columns
/// C<j>; a ranged row is a G row with its range.
inline bool writeRandomLpMps(const RandomLp& lp, const std::string& path)
{
   std::ofstream out(path);
   if(!out)
      return false;
   out << std::setprecision(17);
   out << "NAME          RANDOMLP\n";
   out << "OBJSENSE\n    " << (lp.maximize ? "MAX" : "MIN") << "\n";
   out << "ROWS\n N  obj\n";
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const double l = lp.lhs[static_cast<std::size_t>(i)];
      const double r = lp.rhs[static_cast<std::size_t>(i)];
      const char* type = isInfinite(l) ? (isInfinite(r) ? "N" : "L") : (isInfinite(r) || l != r ? "G" : "E");
      out << " " << type << "  R" << i << "\n";
   }
   out << "COLUMNS\n";
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const std::size_t k = static_cast<std::size_t>(j);
      if(lp.objective[k] != 0.0)
         out << "    C" << j << "  obj  " << lp.objective[k] << "\n";
      for(const auto& e : lp.columns[k])
         out << "    C" << j << "  R" << e.first << "  " << e.second << "\n";
      if(lp.objective[k] == 0.0 && lp.columns[k].empty())
         out << "    C" << j << "  obj  0\n";
   }
   out << "RHS\n";
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const double l = lp.lhs[static_cast<std::size_t>(i)];
      const double r = lp.rhs[static_cast<std::size_t>(i)];
      const double side = isInfinite(l) ? r : l;
      if(!isInfinite(side) && side != 0.0)
         out << "    RHS  R" << i << "  " << side << "\n";
   }
   out << "RANGES\n";
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const double l = lp.lhs[static_cast<std::size_t>(i)];
      const double r = lp.rhs[static_cast<std::size_t>(i)];
      if(!isInfinite(l) && !isInfinite(r) && l != r)
         out << "    RNG  R" << i << "  " << lp.range[static_cast<std::size_t>(i)] << "\n";
   }
   out << "BOUNDS\n";
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const double l = lp.lower[static_cast<std::size_t>(j)];
      const double u = lp.upper[static_cast<std::size_t>(j)];
      if(isInfinite(l) && isInfinite(u))
         out << " FR BND  C" << j << "\n";
      else if(l == u)
         out << " FX BND  C" << j << "  " << l << "\n";
      else
      {
         if(isInfinite(l))
            out << " MI BND  C" << j << "\n";
         else if(l != 0.0)
            out << " LO BND  C" << j << "  " << l << "\n";
         if(!isInfinite(u))
            out << " UP BND  C" << j << "  " << u << "\n";
      }
   }
   out << "ENDATA\n";
   return static_cast<bool>(out);
}

} // namespace testsupport
} // namespace tarven

#endif
