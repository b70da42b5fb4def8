#ifndef TARVEN_TESTS_DRIVER_DRIVER_TEST_SUPPORT_H
#define TARVEN_TESTS_DRIVER_DRIVER_TEST_SUPPORT_H

// Helpers of the driver tests: small LPs in LP-format text, writing them to
// temporary files, capturing the message stream, and checks of the driver's
// answers that are computed from the LP alone (optimality conditions, Farkas
// proofs, unbounded rays), independent of the solver's own bookkeeping.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "driver/tarven.h"
#include "foundation/messages.h"
#include "tests/support/temporary_files.h"

namespace tarven
{
namespace driver_test
{

/// A path in the test's temporary folder, unique to this process: ctest runs
/// the tests of one file side by side, each in its own process.
inline std::string tempPath(const std::string& name)
{
   return testsupport::temporaryPath("tarven_drvb_", name);
}

/// A sparse vector with the given (index, value) entries.
inline OwnedSparseVector<double> vectorOf(std::initializer_list<std::pair<int, double>> entries)
{
   OwnedSparseVector<double> v(static_cast<int>(entries.size()) + 1);
   for(const auto& e : entries)
      v.add(e.first, e.second);
   return v;
}

/// Writes `text` to a temporary file and returns its path.
inline std::string writeTempFile(const std::string& name, const std::string& text)
{
   const std::string path = tempPath(name);
   std::ofstream out(path);
   out << text;
   return path;
}

inline std::string readFile(const std::string& path)
{
   std::ifstream in(path);
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool fileExists(const std::string& path)
{
   std::ifstream in(path);
   return in.good();
}

/// Loads an LP-format text into the driver (through a temporary file).
inline void loadLp(Tarven& driver, const std::string& name, const std::string& text)
{
   const std::string path = writeTempFile(name + ".lp", text);
   ASSERT_TRUE(driver.loadProblemFile(path.c_str())) << name;
}

/// Sends every level of the message stream into one string while alive.
class MessageCapture
{
public:
   MessageCapture()
   {
      for(int level = LEVEL_ERROR; level <= LEVEL_FULL; ++level)
      {
         saved[level] = messageStream.streams[level];
         messageStream.routeLevel(static_cast<VerbosityLevel>(level), text);
      }
   }
   ~MessageCapture()
   {
      for(int level = LEVEL_ERROR; level <= LEVEL_FULL; ++level)
         messageStream.routeLevel(static_cast<VerbosityLevel>(level), *saved[level]);
   }
   MessageCapture(const MessageCapture&) = delete;
   MessageCapture& operator=(const MessageCapture&) = delete;

   std::string str() const
   {
      return text.str();
   }

private:
   std::ostringstream text;
   std::ostream* saved[LEVEL_FULL + 1];
};

// ---------------------------------------------------------------------------
// The LP as plain arrays, read through the driver's LP queries
// ---------------------------------------------------------------------------

struct PlainLp
{
   int rows = 0;
   int columns = 0;
   bool maximize = false;
   std::vector<double> objective; ///< user's sense
   std::vector<double> lower, upper, lhs, rhs;
   std::vector<std::vector<std::pair<int, double>>> columnEntries; ///< (row, value)
};

inline PlainLp plainLp(const Tarven& driver)
{
   PlainLp lp;
   lp.rows = driver.rowCount();
   lp.columns = driver.columnCount();
   lp.maximize = driver.intParameterValue(OBJSENSE) == SENSE_MAXIMIZE;
   for(int j = 0; j < lp.columns; ++j)
   {
      lp.objective.push_back(driver.objective(j));
      lp.lower.push_back(driver.lowerBound(j));
      lp.upper.push_back(driver.upperBound(j));
      const SparseVector<double>& column = driver.columnVector(j);
      std::vector<std::pair<int, double>> entries;
      for(int k = 0; k < column.size(); ++k)
         entries.emplace_back(column.index(k), column.value(k));
      lp.columnEntries.push_back(entries);
   }
   for(int i = 0; i < lp.rows; ++i)
   {
      lp.lhs.push_back(driver.leftSide(i));
      lp.rhs.push_back(driver.rightSide(i));
   }
   return lp;
}

inline std::vector<double> rowActivities(const PlainLp& lp, const std::vector<double>& x)
{
   std::vector<double> ax(static_cast<std::size_t>(lp.rows), 0.0);
   for(int j = 0; j < lp.columns; ++j)
      for(const auto& e : lp.columnEntries[static_cast<std::size_t>(j)])
         ax[static_cast<std::size_t>(e.first)] += e.second * x[static_cast<std::size_t>(j)];
   return ax;
}

inline std::vector<double> toStd(const DenseVector<double>& v)
{
   return std::vector<double>(v.data(), v.data() + v.dim());
}

inline bool isInf(double v)
{
   return std::fabs(v) >= 1e100;
}

/// A tolerance relative to the size of the numbers compared.
inline double relTol(double tol, double a, double b = 0.0)
{
   return tol * std::max({1.0, std::fabs(a), std::fabs(b)});
}

/// Checks the optimality conditions of the driver's primal and dual vectors
/// against the LP: primal feasibility, reduced costs d = c - A^T y, dual
/// signs with complementary slackness (for a minimization a positive d_j or
/// y_i holds the column or row at its lower side, a negative one at its
/// upper side; a maximization swaps the sides), and c^T x equal to the
/// reported objective value.
inline ::testing::AssertionResult satisfiesOptimality(Tarven& driver, double tol = 1e-6)
{
   const PlainLp lp = plainLp(driver);
   DenseVector<double> xv(lp.columns), yv(lp.rows), dv(lp.columns);
   if(!driver.fetchPrimal(xv) || !driver.fetchDual(yv) || !driver.fetchReducedCosts(dv))
      return ::testing::AssertionFailure() << "primal or dual vectors not available";
   const std::vector<double> x = toStd(xv), y = toStd(yv), d = toStd(dv);
   const std::vector<double> ax = rowActivities(lp, x);
   const double dir = lp.maximize ? -1.0 : 1.0;

   double objective = 0.0;
   for(int j = 0; j < lp.columns; ++j)
   {
      const std::size_t k = static_cast<std::size_t>(j);
      objective += lp.objective[k] * x[k];
      if(!isInf(lp.lower[k]) && x[k] < lp.lower[k] - relTol(tol, lp.lower[k]))
         return ::testing::AssertionFailure() << "column " << j << " below its lower bound";
      if(!isInf(lp.upper[k]) && x[k] > lp.upper[k] + relTol(tol, lp.upper[k]))
         return ::testing::AssertionFailure() << "column " << j << " above its upper bound";
      double aty = 0.0;
      for(const auto& e : lp.columnEntries[k])
         aty += e.second * y[static_cast<std::size_t>(e.first)];
      if(std::fabs(d[k] - (lp.objective[k] - aty)) > relTol(tol, lp.objective[k], aty))
         return ::testing::AssertionFailure()
                << "reduced cost of column " << j << " is " << d[k] << ", c - A^T y gives "
                << lp.objective[k] - aty;
      const double signedD = dir * d[k];
      if(signedD > tol && std::fabs(x[k] - lp.lower[k]) > relTol(tol, lp.lower[k]))
         return ::testing::AssertionFailure() << "column " << j << " has reduced cost " << d[k]
                                              << " away from its lower bound";
      if(signedD < -tol && std::fabs(x[k] - lp.upper[k]) > relTol(tol, lp.upper[k]))
         return ::testing::AssertionFailure() << "column " << j << " has reduced cost " << d[k]
                                              << " away from its upper bound";
   }
   for(int i = 0; i < lp.rows; ++i)
   {
      const std::size_t k = static_cast<std::size_t>(i);
      if(!isInf(lp.lhs[k]) && ax[k] < lp.lhs[k] - relTol(tol, lp.lhs[k]))
         return ::testing::AssertionFailure() << "row " << i << " below its left side";
      if(!isInf(lp.rhs[k]) && ax[k] > lp.rhs[k] + relTol(tol, lp.rhs[k]))
         return ::testing::AssertionFailure() << "row " << i << " above its right side";
      const double signedY = dir * y[k];
      if(signedY > tol && std::fabs(ax[k] - lp.lhs[k]) > relTol(tol, lp.lhs[k]))
         return ::testing::AssertionFailure() << "row " << i << " has dual " << y[k]
                                              << " away from its left side";
      if(signedY < -tol && std::fabs(ax[k] - lp.rhs[k]) > relTol(tol, lp.rhs[k]))
         return ::testing::AssertionFailure() << "row " << i << " has dual " << y[k]
                                              << " away from its right side";
   }
   const double reported = driver.objectiveValue();
   if(std::fabs(objective - reported) > relTol(tol, objective))
      return ::testing::AssertionFailure() << "c^T x = " << objective << ", reported " << reported;
   return ::testing::AssertionSuccess();
}

/// The range [low, high] of sum_k a_k v_k over v_k in [lo_k, hi_k]; entries
/// with |a_k| <= tiny count as zero (round-off on infinite bounds).
inline void linearRange(const std::vector<double>& a, const std::vector<double>& lo,
                        const std::vector<double>& hi, double& low, double& high)
{
   const double tiny = 1e-9;
   low = 0.0;
   high = 0.0;
   for(std::size_t k = 0; k < a.size(); ++k)
   {
      if(std::fabs(a[k]) <= tiny)
         continue;
      const double atLow = a[k] > 0 ? lo[k] : hi[k];
      const double atHigh = a[k] > 0 ? hi[k] : lo[k];
      low = isInf(atLow) ? -1e300 : low + a[k] * atLow;
      high = isInf(atHigh) ? 1e300 : high + a[k] * atHigh;
      if(low <= -1e299)
         low = -1e300;
      if(high >= 1e299)
         high = 1e300;
   }
}

/// A Farkas proof: with z = A^T y, the values z^T x over the column bounds
/// and y^T s over the row sides s in [lhs, rhs] cannot meet (y or -y, the
/// sign convention is not at stake).
inline ::testing::AssertionResult provesInfeasibility(Tarven& driver)
{
   const PlainLp lp = plainLp(driver);
   DenseVector<double> yv(lp.rows);
   if(!driver.fetchFarkasRay(yv))
      return ::testing::AssertionFailure() << "no Farkas ray";
   const std::vector<double> y = toStd(yv);
   std::vector<double> z(static_cast<std::size_t>(lp.columns), 0.0);
   for(int j = 0; j < lp.columns; ++j)
      for(const auto& e : lp.columnEntries[static_cast<std::size_t>(j)])
         z[static_cast<std::size_t>(j)] += e.second * y[static_cast<std::size_t>(e.first)];
   double zLow, zHigh, sLow, sHigh;
   linearRange(z, lp.lower, lp.upper, zLow, zHigh);
   linearRange(y, lp.lhs, lp.rhs, sLow, sHigh);
   const double gap = 1e-7 * std::max(1.0, std::fabs(sLow) < 1e299 ? std::fabs(sLow) : 1.0);
   if(zHigh < sLow - gap || zLow > sHigh + gap)
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << "y^T A x in [" << zLow << ", " << zHigh
                                        << "], y^T s in [" << sLow << ", " << sHigh << "]";
}

/// An unbounded ray r: every bound and side stays satisfied along r (a
/// moving column or row activity has no bound in its direction) and the
/// objective improves strictly.
inline ::testing::AssertionResult isImprovingRay(Tarven& driver, double tol = 1e-7)
{
   const PlainLp lp = plainLp(driver);
   DenseVector<double> rv(lp.columns);
   if(!driver.fetchUnboundedRay(rv))
      return ::testing::AssertionFailure() << "no unbounded ray";
   const std::vector<double> r = toStd(rv);
   const std::vector<double> ar = rowActivities(lp, r);
   double gain = 0.0;
   for(int j = 0; j < lp.columns; ++j)
   {
      const std::size_t k = static_cast<std::size_t>(j);
      gain += lp.objective[k] * r[k];
      if((r[k] > tol && !isInf(lp.upper[k])) || (r[k] < -tol && !isInf(lp.lower[k])))
         return ::testing::AssertionFailure() << "ray leaves the bounds of column " << j;
   }
   for(int i = 0; i < lp.rows; ++i)
   {
      const std::size_t k = static_cast<std::size_t>(i);
      if((ar[k] > tol && !isInf(lp.rhs[k])) || (ar[k] < -tol && !isInf(lp.lhs[k])))
         return ::testing::AssertionFailure() << "ray leaves the sides of row " << i;
   }
   if((lp.maximize && gain <= tol) || (!lp.maximize && gain >= -tol))
      return ::testing::AssertionFailure() << "ray does not improve the objective: " << gain;
   return ::testing::AssertionSuccess();
}

// ---------------------------------------------------------------------------
// Small LPs
// ---------------------------------------------------------------------------

/// Maximum 38 at chairs 6, tables 4.
inline const char* productionLp()
{
   return "Maximize\n"
          " profit: 3 chairs + 5 tables\n"
          "Subject To\n"
          " wood:   chairs + 2 tables <= 14\n"
          " labour: 3 chairs - tables >= 0\n"
          " sales:  chairs - tables <= 2\n"
          "Bounds\n"
          " 0 <= chairs <= 10\n"
          " tables >= 0\n"
          "End\n";
}

/// A minimization (in MPS, for its ranged row c4: -4 <= ... <= 6) with an
/// equality, both one-sided rows, bounded, free and lower-bounded columns,
/// and entries of very different magnitudes so that the scalers have work
/// to do. Its optimum is found by the solve without presolve and scaling and
/// checked by the optimality conditions.
inline const char* mixedLp()
{
   return "NAME mixed\n"
          "ROWS\n"
          " N cost\n E c1\n G c2\n L c3\n L c4\n L c5\n G c6\n"
          "COLUMNS\n"
          " x1 cost 2 c1 1\n x1 c2 1000 c4 1\n"
          " x2 cost 3 c1 1\n x2 c3 0.001 c4 -1\n x2 c5 -1\n"
          " x3 cost -1 c1 1\n x3 c2 -2000 c5 3\n"
          " x4 cost 0.5 c1 1\n x4 c3 0.003 c4 2\n x4 c6 1\n"
          " x5 cost 4 c1 1\n x5 c2 500 c4 -1\n x5 c6 1\n"
          " x6 cost -2 c1 1\n x6 c3 -0.002 c5 1\n"
          "RHS\n"
          " rhs c1 20 c2 -8000\n rhs c3 0.01 c4 6\n rhs c5 25 c6 2\n"
          "RANGES\n"
          " rng c4 10\n"
          "BOUNDS\n"
          " UP bnd x1 8\n LO bnd x2 -5\n UP bnd x2 10\n UP bnd x3 6\n FR bnd x4\n"
          " LO bnd x5 1\n UP bnd x5 9\n UP bnd x6 7\n"
          "ENDATA\n";
}

/// Rows whose bounds cannot be met: x + y >= 3 with x, y in [0, 1].
inline const char* infeasibleLp()
{
   return "Minimize\n"
          " obj: x + y + z\n"
          "Subject To\n"
          " c1: x + y - z >= 3\n"
          " c2: z + x <= 0.5\n"
          " c3: x - y + 2 z >= -4\n"
          "Bounds\n"
          " x <= 1\n"
          " y <= 1\n"
          " z <= 1\n"
          "End\n";
}

/// max x + y with x - y <= 1: unbounded along x = y.
inline const char* unboundedLp()
{
   return "Maximize\n"
          " obj: x + y\n"
          "Subject To\n"
          " c1: x - y <= 1\n"
          " c2: x - 2 y <= 4\n"
          " c3: x + y >= 1\n"
          "End\n";
}

/// Singleton rows and bounds only: presolve removes every row and column;
/// minimum 3 at x = 1, y = 2.
inline const char* allRemovedLp()
{
   return "Minimize\n"
          " obj: x + y\n"
          "Subject To\n"
          " c1: x >= 1\n"
          " c2: 2 y >= 4\n"
          "Bounds\n"
          " y <= 5\n"
          "End\n";
}

/// A larger feasible LP (a transport-like structure, 12 rows and 20
/// columns) that needs a fair number of iterations from scratch.
inline std::string transportLp()
{
   std::ostringstream text;
   const int supplies = 4;
   const int demands = 5;
   text << "Minimize\n obj:";
   for(int s = 0; s < supplies; ++s)
      for(int d = 0; d < demands; ++d)
         text << " + " << (3 + (7 * s + 5 * d) % 11) << " t" << s << "_" << d;
   text << "\nSubject To\n";
   for(int s = 0; s < supplies; ++s)
   {
      text << " supply" << s << ":";
      for(int d = 0; d < demands; ++d)
         text << " + t" << s << "_" << d;
      text << " <= " << (30 + 5 * s) << "\n";
   }
   for(int d = 0; d < demands; ++d)
   {
      text << " demand" << d << ":";
      for(int s = 0; s < supplies; ++s)
         text << " + t" << s << "_" << d;
      text << " >= " << (18 + 3 * d) << "\n";
   }
   text << " mix1: t0_0 + t1_1 + t2_2 + t3_3 - t0_4 <= 20\n";
   text << " mix2: t1_0 - t2_1 + t3_2 >= 1\n";
   text << " mix3: t0_1 + t0_2 + t1_3 + t2_4 >= 9\n";
   text << "End\n";
   return text.str();
}

} // namespace driver_test
} // namespace tarven

#endif
