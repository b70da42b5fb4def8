// Exact checks of Farkas rays: the proof of infeasibility y^T A x <= ... <
// y^T b over the bounds, the box around the origin without feasible points,
// and the clean-up of rays that come from floating-point solves. All work on
// the LP in equality form (min c.x, A x = b, l <= x <= u).

#include <algorithm>
#include <cmath>
#include <vector>

#include "driver/tarven.h"

#include "foundation/messages.h"

namespace tarven
{

namespace
{

using RationalRecord = SolutionRecord<Rational>;

enum class FarkasOutcome
{
   VERIFIED,
   VERIFIED_AFTER_REMOVAL,
   BOX,
   TOO_WEAK_1,
   TOO_WEAK_2,
   TOO_WEAK_3,
   VANISHES
};

/// The simplest fraction p/q with q <= 2^20 within 2^-40 (relative) of v,
/// from the continued fraction of v; v itself when there is none. A
/// floating-point Farkas ray whose exact form has small denominators (a
/// combination of rows with entries such as 1 and -1/2) becomes that form.
Rational simpleFractionNear(double v)
{
   const double limit = 1048576.0;
   const double tolerance = std::ldexp(std::fabs(v) > 1.0 ? std::fabs(v) : 1.0, -40);
   double h0 = 0.0, h1 = 1.0, k0 = 1.0, k1 = 0.0;
   double rest = v;
   for(int step = 0; step < 64; ++step)
   {
      const double a = std::floor(rest);
      const double h = a * h1 + h0;
      const double k = a * k1 + k0;
      if(k > limit || std::fabs(h) > 9007199254740992.0)
         break;
      h0 = h1;
      h1 = h;
      k0 = k1;
      k1 = k;
      if(std::fabs(v - h / k) <= tolerance)
         return Rational(h) / Rational(k);
      const double fraction = rest - a;
      if(fraction == 0.0)
         break;
      rest = 1.0 / fraction;
   }
   return Rational(v);
}

/// Checks a Farkas ray y exactly. With z = y^T A and beta the least value
/// the sides allow for y^T A x, infeasibility is proved when the largest
/// value of z.x over the bounds stays below beta (VERIFIED). Otherwise it
/// looks for a radius S such that no feasible point has all components
/// below S in absolute value, moving the columns whose bounds decide the sum
/// out of it one by one (BOX, S in `radius`). The accessors give the bounds
/// and sides to check against; `cols` columns count.
template <class Lower, class Upper, class Left, class Right>
FarkasOutcome examineFarkasRay(const TvnLPBase<Rational>& rlp, const DenseVector<Rational>& y,
                               int cols, double infty, Lower lowerOf, Upper upperOf, Left leftOf,
                               Right rightOf, Rational& radius)
{
   const int rows = rlp.rowCount();
   auto lowerFinite = [&](int j) { return static_cast<double>(lowerOf(j)) > -infty; };
   auto upperFinite = [&](int j) { return static_cast<double>(upperOf(j)) < infty; };

   // z = y^T A over the counted columns, exact zeros dropped.
   std::vector<Rational> dense(cols > 0 ? cols : 1, Rational(0));
   Rational beta(0);
   for(int i = 0; i < rows && i < y.dim(); ++i)
   {
      if(y[i] == 0)
         continue;
      const SparseVector<Rational>& row = rlp.rowVector(i);
      for(int n = 0; n < row.size(); ++n)
      {
         if(row.index(n) < cols)
            dense[row.index(n)] += y[i] * row.value(n);
      }
      beta += y[i] * (y[i] > 0 ? leftOf(i) : rightOf(i));
   }
   std::vector<std::pair<int, Rational>> z;
   for(int j = 0; j < cols; ++j)
   {
      if(dense[j] != 0)
         z.emplace_back(j, dense[j]);
   }

   Rational maxActivity(0);
   bool boundsFinite = true;
   for(const auto& entry : z)
   {
      const int j = entry.first;
      if(entry.second > 0)
      {
         boundsFinite = boundsFinite && upperFinite(j);
         maxActivity += entry.second * upperOf(j);
      }
      else
      {
         boundsFinite = boundsFinite && lowerFinite(j);
         maxActivity += entry.second * lowerOf(j);
      }
   }
   if(boundsFinite && maxActivity < beta)
      return FarkasOutcome::VERIFIED;

   if(beta < 0)
   {
      for(int j = 0; j < cols; ++j)
      {
         const Rational bound = lowerOf(j) > 0 ? lowerOf(j) : upperOf(j);
         if(lowerOf(j) > 0 || upperOf(j) < 0)
         {
            bool found = false;
            for(auto& entry : z)
            {
               if(entry.first == j)
               {
                  entry.second -= beta / bound;
                  found = true;
                  break;
               }
            }
            if(!found)
               z.emplace_back(j, -(beta / bound));
            beta = 0;
            break;
         }
      }
   }
   if(beta < 0)
      return FarkasOutcome::TOO_WEAK_1;

   Rational weight(0);
   for(const auto& entry : z)
      weight += absoluteValue(entry.second);
   // y^T A = 0 and beta = 0: the ray says nothing, and S = beta / H has no
   // value.
   if(weight == 0)
      return FarkasOutcome::VANISHES;
   radius = beta / weight;

   bool changed = true;
   while(changed)
   {
      changed = false;
      std::size_t n = 0;
      while(n < z.size())
      {
         const int j = z[n].first;
         const Rational value = z[n].second;
         bool removed = false;
         if(value < 0 && lowerFinite(j) && lowerOf(j) > -radius)
         {
            beta -= value * lowerOf(j);
            weight += value;
            removed = true;
         }
         else if(value > 0 && upperFinite(j) && upperOf(j) < radius)
         {
            beta -= value * upperOf(j);
            weight -= value;
            removed = true;
         }
         else if(value == 0)
         {
            z[n] = z.back();
            z.pop_back();
            continue;
         }
         if(!removed)
         {
            ++n;
            continue;
         }
         z[n] = z.back();
         z.pop_back();
         if(weight == 0 && beta == 0)
            return FarkasOutcome::TOO_WEAK_2;
         if(weight == 0)
            return FarkasOutcome::VERIFIED_AFTER_REMOVAL;
         radius = beta / weight;
         changed = true;
      }
   }
   return radius > 0 ? FarkasOutcome::BOX : FarkasOutcome::TOO_WEAK_3;
}

} // namespace

/// The exact check of the record's Farkas ray (see examineFarkasRay), with
/// its messages. Answers true when the proof was verified or a box
/// computed. With usesFeasibilityLP the bounds and sides are those saved by
/// the feasibility test and tau is left out.
bool Tarven::computeFarkasBox(const SolutionRecord<Rational>& solution, bool usesFeasibilityLP)
{
   const TvnLPBase<Rational>& rlp = *rationalProblem;
   Rational radius(0);
   const int cols = usesFeasibilityLP ? rlp.columnCount() - 1 : rlp.columnCount();
   const FarkasOutcome outcome = examineFarkasRay(
      rlp, solution.farkasRay, cols, realParameterValue(INFTY),
      [&](int j) -> const Rational& {
         return usesFeasibilityLP ? feasibilityTestLower[j] : rlp.lowerBoundVector()[j];
      },
      [&](int j) -> const Rational& {
         return usesFeasibilityLP ? feasibilityTestUpper[j] : rlp.upperBoundVector()[j];
      },
      [&](int i) -> const Rational& {
         return usesFeasibilityLP ? feasibilityTestRightSides[i] : rlp.leftSideVector()[i];
      },
      [&](int i) -> const Rational& {
         return usesFeasibilityLP ? feasibilityTestRightSides[i] : rlp.rightSideVector()[i];
      },
      radius);
   switch(outcome)
   {
   case FarkasOutcome::VERIFIED:
      TVN_MSG_INFO1(messageStream << "Farkas infeasibility proof verified exactly. (1)\n";);
      return true;
   case FarkasOutcome::VERIFIED_AFTER_REMOVAL:
      TVN_MSG_INFO1(messageStream << "Farkas infeasibility proof verified exactly. (2)\n";);
      return true;
   case FarkasOutcome::BOX:
      TVN_MSG_INFO1({
         const std::streamsize precision = messageStream.stream().precision(20);
         messageStream << "Computed Farkas box: provably no feasible solutions with components "
                          "less than "
                       << static_cast<double>(radius) << " in absolute value.\n";
         messageStream.stream().precision(precision);
      });
      return true;
   case FarkasOutcome::TOO_WEAK_1:
      TVN_MSG_INFO1(messageStream << "Approximate Farkas proof to weak.  Could not compute Farkas box. (1)\n";);
      return false;
   case FarkasOutcome::TOO_WEAK_2:
      TVN_MSG_INFO1(messageStream << "Approximate Farkas proof to weak.  Could not compute Farkas box. (2)\n";);
      return false;
   case FarkasOutcome::VANISHES:
      TVN_MSG_INFO1(messageStream << "Farkas ray vanishes on the matrix and the sides.  Could not "
                                     "compute Farkas box.\n";);
      return false;
   default:
      TVN_MSG_INFO1(messageStream << "Approximate Farkas proof to weak.  Could not compute Farkas box. (3)\n";);
      return false;
   }
}

/// The Farkas ray of the record proves the LP in equality form infeasible:
/// exactly, or for every point whose structural components lie within 1e30
/// in absolute value. For the box, an infinite bound of a structural column
/// becomes +-1e30 and one of a slack column +-1e30 times the sum of the
/// absolute entries of its row, the most its row activity can reach there;
/// the proof holds when the largest value of (y^T A) x over these bounds
/// stays below y^T b.
bool Tarven::farkasRayProves(const SolutionRecord<Rational>& solution)
{
   const TvnLPBase<Rational>& rlp = *rationalProblem;
   const double infty = realParameterValue(INFTY);
   Rational radius(0);
   const FarkasOutcome outcome = examineFarkasRay(
      rlp, solution.farkasRay, rlp.columnCount(), infty,
      [&](int j) -> const Rational& { return rlp.lowerBoundVector()[j]; },
      [&](int j) -> const Rational& { return rlp.upperBoundVector()[j]; },
      [&](int i) -> const Rational& { return rlp.leftSideVector()[i]; },
      [&](int i) -> const Rational& { return rlp.rightSideVector()[i]; }, radius);
   if(outcome == FarkasOutcome::VERIFIED || outcome == FarkasOutcome::VERIFIED_AFTER_REMOVAL)
   {
      TVN_MSG_INFO1(messageStream << "Farkas infeasibility proof verified exactly.\n";);
      return true;
   }

   const Rational boxRadius(1e30);
   const int cols = rlp.columnCount();
   std::vector<Rational> reach(cols, boxRadius);
   for(int k = 0; k < slackColumns.num(); ++k)
   {
      const int column = firstSlackColumn + k;
      if(column >= cols)
         continue;
      const SparseVector<Rational>& row = rlp.rowVector(slackColumns.vector(k).index(0));
      Rational sum(0);
      for(int n = 0; n < row.size(); ++n)
      {
         if(row.index(n) != column)
            sum += absoluteValue(row.value(n));
      }
      reach[column] = sum * boxRadius;
   }
   DenseVector<Rational> z(cols);
   rlp.computeColumnActivity(solution.farkasRay, z);
   Rational beta(0);
   const DenseVector<Rational>& y = solution.farkasRay;
   for(int i = 0; i < rlp.rowCount() && i < y.dim(); ++i)
   {
      if(y[i] != 0)
         beta += y[i] * (y[i] > 0 ? rlp.leftSideVector()[i] : rlp.rightSideVector()[i]);
   }
   Rational maxActivity(0);
   for(int j = 0; j < cols; ++j)
   {
      if(z[j] == 0)
         continue;
      const Rational& bound = z[j] > 0 ? rlp.upperBoundVector()[j] : rlp.lowerBoundVector()[j];
      const bool finite = z[j] > 0 ? static_cast<double>(bound) < infty
                                   : static_cast<double>(bound) > -infty;
      if(finite)
         maxActivity += z[j] * bound;
      else
         maxActivity += absoluteValue(z[j]) * reach[j];
   }
   if(maxActivity < beta)
   {
      TVN_MSG_INFO1(messageStream << "Farkas infeasibility proof verified for all points with "
                                     "components less than 1e30 in absolute value.\n";);
      return true;
   }
   return false;
}

/// The Farkas ray that the floating-point solver handed to the record, as
/// it is and with its entries replaced by simple fractions near them (after
/// scaling its largest entry to 1), checked exactly; the first form that
/// proves the LP in equality form infeasible becomes the record's ray. A
/// ray that proves infeasibility is a proof whatever its origin; on LPs
/// whose infeasibility rests on exactly dependent rows with inconsistent
/// sides (often the case for decimal data read as doubles) it is the only
/// proof in reach, since the feasibility LP is as degenerate as the LP.
bool Tarven::solverFarkasRayProves(SolutionRecord<Rational>& solution)
{
   if(!solution.hasFarkasRay())
      return false;
   RationalRecord candidate;
   candidate.validParts = RationalRecord::FARKAS_RAY_VALID;
   candidate.farkasRay = solution.farkasRay;
   dropFarkasEntriesOnInfiniteSides(candidate);
   bool proved = farkasRayProves(candidate);
   if(!proved)
   {
      const DenseVector<Rational>& y = solution.farkasRay;
      double largest = 0.0;
      for(int i = 0; i < y.dim(); ++i)
         largest = std::max(largest, std::fabs(static_cast<double>(y[i])));
      if(largest > 0.0 && std::isfinite(largest))
      {
         for(int i = 0; i < y.dim(); ++i)
            candidate.farkasRay[i] = simpleFractionNear(static_cast<double>(y[i]) / largest);
         dropFarkasEntriesOnInfiniteSides(candidate);
         proved = farkasRayProves(candidate);
      }
   }
   if(proved)
   {
      solution.farkasRay = candidate.farkasRay;
      solution.validParts = RationalRecord::FARKAS_RAY_VALID;
   }
   return proved;
}

/// In the equality form the slack column of row i has the single entry 1,
/// so its entry of y^T A is y_i, and the proof needs the slack's upper bound
/// for y_i > 0 and its lower bound for y_i < 0. A floating-point ray often
/// carries tiny entries of the wrong sign on rows whose needed side is
/// infinite; such an entry only spoils the proof, so it is set to 0.
void Tarven::dropFarkasEntriesOnInfiniteSides(SolutionRecord<Rational>& solution)
{
   const TvnLPBase<Rational>& rlp = *rationalProblem;
   const double infty = realParameterValue(INFTY);
   DenseVector<Rational>& y = solution.farkasRay;
   int dropped = 0;
   for(int k = 0; k < slackColumns.num(); ++k)
   {
      const int column = firstSlackColumn + k;
      const int row = slackColumns.vector(k).index(0);
      if(column >= rlp.columnCount() || row >= y.dim() || y[row] == 0)
         continue;
      const bool needsUpper = y[row] > 0;
      const double bound = static_cast<double>(needsUpper ? rlp.upperBoundVector()[column]
                                                          : rlp.lowerBoundVector()[column]);
      if((needsUpper && bound >= infty) || (!needsUpper && bound <= -infty))
      {
         y[row] = 0;
         ++dropped;
      }
   }
   if(dropped > 0)
      TVN_MSG_INFO2(messageStream << "Dropped " << dropped
                                  << " Farkas ray entries of rows without the side they need.\n";);
}

} // namespace tarven
