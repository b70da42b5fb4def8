#ifndef TARVEN_TESTS_DRIVER_EXACT_TEST_SUPPORT_H
#define TARVEN_TESTS_DRIVER_EXACT_TEST_SUPPORT_H

// Checks of the exact solve's answers computed in exact arithmetic from the
// rational LP alone, independent of the solve: primal feasibility, dual
// feasibility and the duality gap of an optimal pair, Farkas proofs of
// infeasibility and unbounded rays.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "driver/tarven.h"
#include "foundation/messages.h"
#include "foundation/rational.h"

namespace tarven
{
namespace exact_test
{

inline std::string tempPath(const std::string& name)
{
   return ::testing::TempDir() + "tarven_exact_" + name;
}

inline std::string writeTempFile(const std::string& name, const std::string& text)
{
   const std::string path = tempPath(name);
   std::ofstream out(path);
   out << text;
   return path;
}

/// A driver set up for the exact path: rational reading, forced refinement,
/// the given tolerances, quiet.
inline void configureExact(Tarven& driver, double tolerance, int verbosityLevel = 0)
{
   ASSERT_TRUE(driver.changeIntParameter(VERBOSITY, verbosityLevel));
   ASSERT_TRUE(driver.changeIntParameter(READMODE, READMODE_RATIONAL));
   ASSERT_TRUE(driver.changeIntParameter(SOLVEMODE, SOLVEMODE_FORCE_REFINEMENT));
   ASSERT_TRUE(driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO));
   ASSERT_TRUE(driver.changeRealParameter(FEASTOL, tolerance));
   ASSERT_TRUE(driver.changeRealParameter(OPTTOL, tolerance));
}

/// Reads an LP-format text exactly into the driver.
inline void loadLpText(Tarven& driver, const std::string& name, const std::string& text)
{
   const std::string path = writeTempFile(name + ".lp", text);
   ASSERT_TRUE(driver.loadProblemFile(path.c_str())) << name;
}

inline bool finiteUp(const Rational& v)
{
   return v < 1e100;
}

inline bool finiteDown(const Rational& v)
{
   return v > -1e100;
}

inline Rational magnitude(const Rational& v)
{
   return absoluteValue(v);
}

/// The rational primal and dual vectors of the driver form an optimal pair
/// of the rational LP within `tol`: no bound or side is violated by more
/// than tol; d = c - A^T y (recomputed here) and y violate no sign condition
/// by more than tol (in the user's sense of the objective); and the primal
/// objective c.x and the dual objective agree within the bound that these
/// violations allow. `objective` receives c.x.
inline ::testing::AssertionResult isExactOptimal(Tarven& driver, const Rational& tol,
                                                 Rational* objective = nullptr)
{
   const TvnLPBase<Rational>& lp = *driver.rationalProblem;
   const int m = lp.rowCount();
   const int n = lp.columnCount();
   DenseVector<Rational> x(n), y(m);
   if(!driver.fetchPrimalRational(x))
      return ::testing::AssertionFailure() << "no rational primal";
   if(!driver.fetchDualRational(y))
      return ::testing::AssertionFailure() << "no rational dual";

   // Minimization form: the user's objective times the sense factor.
   const int senseFactor = lp.sense() == SENSE_MAXIMIZE ? -1 : 1;
   DenseVector<Rational> c(n);
   lp.extractObjective(c);
   DenseVector<Rational> activity(m);
   lp.computeRowActivity(x, activity);
   DenseVector<Rational> aty(n);
   lp.computeColumnActivity(y, aty);

   Rational primalObjective(0);
   Rational slack(0); // sum of |x| and |y| weights for the gap bound
   for(int j = 0; j < n; ++j)
   {
      primalObjective += c[j] * x[j];
      const Rational& l = lp.lowerBoundVector()[j];
      const Rational& u = lp.upperBoundVector()[j];
      if(finiteDown(l) && l - x[j] > tol)
         return ::testing::AssertionFailure() << "column " << j << " below its lower bound by "
                                              << formatRational(l - x[j], true);
      if(finiteUp(u) && x[j] - u > tol)
         return ::testing::AssertionFailure() << "column " << j << " above its upper bound by "
                                              << formatRational(x[j] - u, true);
   }
   for(int i = 0; i < m; ++i)
   {
      const Rational& lhs = lp.leftSideVector()[i];
      const Rational& rhs = lp.rightSideVector()[i];
      if(finiteDown(lhs) && lhs - activity[i] > tol)
         return ::testing::AssertionFailure() << "row " << i << " below its left side by "
                                              << formatRational(lhs - activity[i], true);
      if(finiteUp(rhs) && activity[i] - rhs > tol)
         return ::testing::AssertionFailure() << "row " << i << " above its right side by "
                                              << formatRational(activity[i] - rhs, true);
   }

   // Dual objective of the minimization form min (senseFactor c).x: the
   // driver's multipliers belong to the user's sense, so this form has the
   // multipliers senseFactor y and the reduced costs senseFactor (c - A^T y).
   Rational dualObjective(0);
   Rational gapAllowance(0);
   for(int i = 0; i < m; ++i)
   {
      const Rational yi = senseFactor * y[i];
      const Rational& lhs = lp.leftSideVector()[i];
      const Rational& rhs = lp.rightSideVector()[i];
      if(yi > 0)
      {
         if(!finiteDown(lhs))
         {
            if(yi > tol)
               return ::testing::AssertionFailure() << "row " << i << " dual sign violated";
            dualObjective += yi * activity[i];
         }
         else
            dualObjective += yi * lhs;
      }
      else if(yi < 0)
      {
         if(!finiteUp(rhs))
         {
            if(-yi > tol)
               return ::testing::AssertionFailure() << "row " << i << " dual sign violated";
            dualObjective += yi * activity[i];
         }
         else
            dualObjective += yi * rhs;
      }
      gapAllowance += magnitude(yi);
   }
   for(int j = 0; j < n; ++j)
   {
      const Rational dj = senseFactor * c[j] - senseFactor * aty[j];
      const Rational& l = lp.lowerBoundVector()[j];
      const Rational& u = lp.upperBoundVector()[j];
      if(dj > 0)
      {
         if(!finiteDown(l))
         {
            if(dj > tol)
               return ::testing::AssertionFailure() << "column " << j << " reduced cost "
                                                    << formatRational(dj, true) << " without lower bound";
            dualObjective += dj * x[j];
         }
         else
            dualObjective += dj * l;
      }
      else if(dj < 0)
      {
         if(!finiteUp(u))
         {
            if(-dj > tol)
               return ::testing::AssertionFailure() << "column " << j << " reduced cost "
                                                    << formatRational(dj, true) << " without upper bound";
            dualObjective += dj * x[j];
         }
         else
            dualObjective += dj * u;
      }
      slack += magnitude(x[j]);
      if(finiteDown(l))
         slack += magnitude(l);
      if(finiteUp(u))
         slack += magnitude(u);
   }
   // c.x - dual objective = sum y_i ((Ax)_i - side_i) + sum d_j (x_j - bound_j):
   // every term is a violation times a multiplier, or a reduced cost of a
   // nonzero distance from the bound (at most tol for an optimal pair up to
   // complementary slackness).
   const Rational gap = absoluteValue(senseFactor * primalObjective - dualObjective);
   const Rational bound = tol * (Rational(1) + gapAllowance + slack);
   if(gap > bound)
      return ::testing::AssertionFailure() << "duality gap " << formatRational(gap, true)
                                           << " above " << formatRational(bound, true);
   if(objective != nullptr)
      *objective = primalObjective;
   return ::testing::AssertionSuccess();
}

/// The driver's rational Farkas ray y proves the rational LP infeasible:
/// the range of (y^T A) x over the column bounds and the range the row sides
/// give to y^T (A x) do not meet (exact interval arithmetic; an infinite end
/// of a range counts as open).
inline ::testing::AssertionResult isExactFarkasProof(Tarven& driver)
{
   const TvnLPBase<Rational>& lp = *driver.rationalProblem;
   const int m = lp.rowCount();
   const int n = lp.columnCount();
   DenseVector<Rational> y(m);
   if(!driver.fetchFarkasRayRational(y))
      return ::testing::AssertionFailure() << "no rational Farkas ray";
   DenseVector<Rational> z(n);
   lp.computeColumnActivity(y, z);

   // [boundMin, boundMax] of z.x over the bounds.
   Rational boundMin(0), boundMax(0);
   bool minFinite = true, maxFinite = true;
   for(int j = 0; j < n; ++j)
   {
      if(z[j] == 0)
         continue;
      const Rational& l = lp.lowerBoundVector()[j];
      const Rational& u = lp.upperBoundVector()[j];
      const Rational& low = z[j] > 0 ? l : u;
      const Rational& high = z[j] > 0 ? u : l;
      if(z[j] > 0 ? finiteDown(low) : finiteUp(low))
         boundMin += z[j] * low;
      else
         minFinite = false;
      if(z[j] > 0 ? finiteUp(high) : finiteDown(high))
         boundMax += z[j] * high;
      else
         maxFinite = false;
   }
   // [sideMin, sideMax] of y.(Ax) over the row sides.
   Rational sideMin(0), sideMax(0);
   bool sideMinFinite = true, sideMaxFinite = true;
   for(int i = 0; i < m; ++i)
   {
      if(y[i] == 0)
         continue;
      const Rational& lhs = lp.leftSideVector()[i];
      const Rational& rhs = lp.rightSideVector()[i];
      const Rational& low = y[i] > 0 ? lhs : rhs;
      const Rational& high = y[i] > 0 ? rhs : lhs;
      if(y[i] > 0 ? finiteDown(low) : finiteUp(low))
         sideMin += y[i] * low;
      else
         sideMinFinite = false;
      if(y[i] > 0 ? finiteUp(high) : finiteDown(high))
         sideMax += y[i] * high;
      else
         sideMaxFinite = false;
   }
   if(maxFinite && sideMinFinite && boundMax < sideMin)
      return ::testing::AssertionSuccess();
   if(minFinite && sideMaxFinite && boundMin > sideMax)
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << "the bound range [" << formatRational(boundMin, true) << ", "
                                        << formatRational(boundMax, true) << "] meets the side range ["
                                        << formatRational(sideMin, true) << ", "
                                        << formatRational(sideMax, true) << "]";
}

/// The driver's rational unbounded ray r is a recession direction of the
/// rational LP within `tol` with a strictly improving objective, and the
/// rational primal point is feasible within `tol`.
inline ::testing::AssertionResult isExactUnboundedRay(Tarven& driver, const Rational& tol)
{
   const TvnLPBase<Rational>& lp = *driver.rationalProblem;
   const int m = lp.rowCount();
   const int n = lp.columnCount();
   DenseVector<Rational> r(n), x(n);
   if(!driver.fetchUnboundedRayRational(r))
      return ::testing::AssertionFailure() << "no rational ray";
   if(!driver.fetchPrimalRational(x))
      return ::testing::AssertionFailure() << "no rational primal point";
   DenseVector<Rational> ar(m), ax(m);
   lp.computeRowActivity(r, ar);
   lp.computeRowActivity(x, ax);
   Rational objective(0);
   for(int j = 0; j < n; ++j)
   {
      objective += lp.objective(j) * r[j];
      const Rational& l = lp.lowerBoundVector()[j];
      const Rational& u = lp.upperBoundVector()[j];
      if((finiteDown(l) && r[j] < -tol) || (finiteUp(u) && r[j] > tol))
         return ::testing::AssertionFailure() << "ray leaves the bounds of column " << j;
      if((finiteDown(l) && l - x[j] > tol) || (finiteUp(u) && x[j] - u > tol))
         return ::testing::AssertionFailure() << "point violates the bounds of column " << j;
   }
   for(int i = 0; i < m; ++i)
   {
      const Rational& lhs = lp.leftSideVector()[i];
      const Rational& rhs = lp.rightSideVector()[i];
      if((finiteDown(lhs) && ar[i] < -tol) || (finiteUp(rhs) && ar[i] > tol))
         return ::testing::AssertionFailure() << "ray leaves the sides of row " << i;
      if((finiteDown(lhs) && lhs - ax[i] > tol) || (finiteUp(rhs) && ax[i] - rhs > tol))
         return ::testing::AssertionFailure() << "point violates the sides of row " << i;
   }
   const bool improving = lp.sense() == SENSE_MAXIMIZE ? objective > 0 : objective < 0;
   if(!improving)
      return ::testing::AssertionFailure() << "ray does not improve the objective: "
                                           << formatRational(objective, true);
   return ::testing::AssertionSuccess();
}

/// Captures the level-3 (and level 0/1) output of the message stream.
class OutputCapture
{
public:
   OutputCapture()
   {
      for(int level = LEVEL_ERROR; level <= LEVEL_FULL; ++level)
      {
         saved[level] = messageStream.streams[level];
         messageStream.routeLevel(static_cast<VerbosityLevel>(level), text);
      }
   }
   ~OutputCapture()
   {
      for(int level = LEVEL_ERROR; level <= LEVEL_FULL; ++level)
         messageStream.routeLevel(static_cast<VerbosityLevel>(level), *saved[level]);
   }
   std::string str() const
   {
      return text.str();
   }

private:
   std::ostringstream text;
   std::ostream* saved[LEVEL_FULL + 1];
};

} // namespace exact_test
} // namespace tarven

#endif
