#ifndef TARVEN_TESTS_DRIVER_EXACT_TEST_SUPPORT_H
#define TARVEN_TESTS_DRIVER_EXACT_TEST_SUPPORT_H

// Checks of the exact solve's answers computed in exact arithmetic from the
// rational LP alone, independent of the solve: primal feasibility, dual
// feasibility and the duality gap of an optimal pair, Farkas proofs of
// infeasibility and unbounded rays.

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "driver/tarven.h"
#include "foundation/messages.h"
#include "tests/support/temporary_files.h"
#include "foundation/rational.h"

namespace tarven
{
namespace exact_test
{

/// A temporary file of this test process (parallel test runs write files
/// of the same names).
inline std::string tempPath(const std::string& name)
{
   return testsupport::temporaryPath("tarven_exact_", name);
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

/// Ranges of z.x over the bounds and of y.(Ax) over the row sides, with
/// every infinite bound and side replaced by the value a point in the box
/// |x_j| <= radius can give it (radius 0: infinite ends stay open).
struct FarkasRanges
{
   Rational boundMin, boundMax, sideMin, sideMax;
   bool boundMinFinite = true, boundMaxFinite = true, sideMinFinite = true, sideMaxFinite = true;

   bool disjoint() const
   {
      return (boundMaxFinite && sideMinFinite && boundMax < sideMin) ||
             (boundMinFinite && sideMaxFinite && boundMin > sideMax);
   }
};

inline FarkasRanges farkasRanges(const TvnLPBase<Rational>& lp, const DenseVector<Rational>& y,
                                 const Rational& radius)
{
   const bool boxed = radius > 0;
   FarkasRanges r;
   DenseVector<Rational> z(lp.columnCount());
   lp.computeColumnActivity(y, z);
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      if(z[j] == 0)
         continue;
      Rational l = lp.lowerBoundVector()[j];
      Rational u = lp.upperBoundVector()[j];
      const bool lFinite = finiteDown(l) || boxed;
      const bool uFinite = finiteUp(u) || boxed;
      if(!finiteDown(l))
         l = -radius;
      if(!finiteUp(u))
         u = radius;
      const bool lowFinite = z[j] > 0 ? lFinite : uFinite;
      const bool highFinite = z[j] > 0 ? uFinite : lFinite;
      if(lowFinite)
         r.boundMin += z[j] * (z[j] > 0 ? l : u);
      else
         r.boundMinFinite = false;
      if(highFinite)
         r.boundMax += z[j] * (z[j] > 0 ? u : l);
      else
         r.boundMaxFinite = false;
   }
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      if(y[i] == 0)
         continue;
      // In the box, |(Ax)_i| <= radius * sum |a_ij|.
      Rational reach(0);
      const SparseVector<Rational>& row = lp.rowVector(i);
      for(int n = 0; n < row.size(); ++n)
         reach += absoluteValue(row.value(n));
      reach *= radius;
      Rational lhs = lp.leftSideVector()[i];
      Rational rhs = lp.rightSideVector()[i];
      const bool lFinite = finiteDown(lhs) || boxed;
      const bool rFinite = finiteUp(rhs) || boxed;
      if(!finiteDown(lhs))
         lhs = -reach;
      if(!finiteUp(rhs))
         rhs = reach;
      const bool lowFinite = y[i] > 0 ? lFinite : rFinite;
      const bool highFinite = y[i] > 0 ? rFinite : lFinite;
      if(lowFinite)
         r.sideMin += y[i] * (y[i] > 0 ? lhs : rhs);
      else
         r.sideMinFinite = false;
      if(highFinite)
         r.sideMax += y[i] * (y[i] > 0 ? rhs : lhs);
      else
         r.sideMaxFinite = false;
   }
   return r;
}

/// The driver's rational Farkas ray y proves the rational LP infeasible:
/// the range of (y^T A) x over the column bounds and the range the row sides
/// give to y^T (A x) do not meet (exact interval arithmetic; an infinite end
/// of a range counts as open). Where tiny entries of y on infinite sides or
/// of y^T A on infinite bounds open a range, the weaker statement is
/// checked: no feasible point lies in the box of radius 1e30. `kind`
/// receives "exact" or "box 1e30".
inline ::testing::AssertionResult isExactFarkasProof(Tarven& driver, std::string* kind = nullptr)
{
   const TvnLPBase<Rational>& lp = *driver.rationalProblem;
   DenseVector<Rational> y(lp.rowCount());
   if(!driver.fetchFarkasRayRational(y))
      return ::testing::AssertionFailure() << "no rational Farkas ray";
   const FarkasRanges exact = farkasRanges(lp, y, Rational(0));
   if(exact.disjoint())
   {
      if(kind != nullptr)
         *kind = "exact";
      return ::testing::AssertionSuccess();
   }
   const FarkasRanges box = farkasRanges(lp, y, Rational(1e30));
   if(box.disjoint())
   {
      if(kind != nullptr)
         *kind = "box 1e30";
      return ::testing::AssertionSuccess();
   }
   return ::testing::AssertionFailure() << "the bound range [" << formatRational(box.boundMin, true)
                                        << ", " << formatRational(box.boundMax, true)
                                        << "] meets the side range [" << formatRational(box.sideMin, true)
                                        << ", " << formatRational(box.sideMax, true) << "] in the box";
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
