// Primal simplex steps in rational arithmetic from the basis of the
// refinement, for the LPs that floating-point corrections cannot finish:
// nearly parallel columns (a column and a multiple of it, both rounded to
// doubles) give directions along which A d vanishes to the rounding error
// and the objective falls by about as little. The correction LPs see an
// unbounded ray there, and the exact optimum lies on a basis holding both
// columns, singular in double precision. Exact pivots cross it.

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "driver/exact/exact_basis_factor.h"
#include "driver/exact/extended_bounds.h"
#include "driver/tarven.h"

#include "foundation/messages.h"

namespace tarven
{

namespace
{

using exact_steps::Entries;
using exact_steps::ExactBasisFactor;
using exact_steps::Integer;
using exact_steps::limbsOf;
using exact_steps::ScaledVector;

/// mantissa x 2^exponent, an exponent far outside the range of doubles
/// giving an infinity of the mantissa's sign or 0 (ldexp takes an int).
double timesPowerOfTwo(double mantissa, long exponent)
{
   if(exponent > 4000)
      return mantissa > 0 ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
   if(exponent < -4000)
      return 0.0;
   return std::ldexp(mantissa, static_cast<int>(exponent));
}

/// a / b in double precision (infinite for b = 0), from the leading bits
/// of the four integers: numbers of thousands of bits do not fit a double
/// themselves, their quotient mostly does.
double approximateQuotient(const Rational& a, const Rational& b)
{
   if(b == 0)
      return std::numeric_limits<double>::infinity();
   if(a == 0)
      return 0.0;
   signed long exponents[4];
   const double mantissas[4] = {mpz_get_d_2exp(&exponents[0], mpq_numref(a.mpq())),
                                mpz_get_d_2exp(&exponents[1], mpq_denref(b.mpq())),
                                mpz_get_d_2exp(&exponents[2], mpq_denref(a.mpq())),
                                mpz_get_d_2exp(&exponents[3], mpq_numref(b.mpq()))};
   return timesPowerOfTwo(mantissas[0] * mantissas[1] / (mantissas[2] * mantissas[3]),
                          exponents[0] + exponents[1] - exponents[2] - exponents[3]);
}

/// a / b for integers a >= 0 and b > 0, likewise.
double approximateIntegerQuotient(mpz_srcptr a, mpz_srcptr b)
{
   signed long exponents[2];
   const double mantissa = mpz_get_d_2exp(&exponents[0], a) / mpz_get_d_2exp(&exponents[1], b);
   return timesPowerOfTwo(mantissa, exponents[0] - exponents[1]);
}

/// The most work the steps may take, in word operations of the exact
/// solves (the words of the factors times those of the dual values, summed
/// over the steps, in units of EFFORT_UNIT; about ten seconds today): past
/// it the steps give up, so that a hopeless search leaves the exact solve
/// the time for its other remedies.
constexpr long EFFORT_BUDGET = 400000000;
/// The word pairs of one unit of effort: the fraction-free factors and
/// solves (no gcds, no denominators) pass about four pairs in the time the
/// rational ones, for which the budgets were set, took for one.
constexpr long EFFORT_UNIT = 4;

} // namespace

/// Primal simplex in exact arithmetic on A x - r = 0, l <= x <= u,
/// b <= r <= b (column n + i is -e_i, the activity of row i), min c.x,
/// started from the basis where earlier steps on an LP of this size
/// stopped short, else from the stored basis, else (and when that one is
/// singular or has the wrong size) from the slack basis. While some basic
/// value lies outside its bounds, the costs are those of the sum of
/// infeasibilities (phase 1), the ratio test stopping at the first
/// breakpoint; then c. Dantzig pricing (chosen in double precision and
/// confirmed exactly), Bland's rule after a run of degenerate steps. Every
/// step refactorizes the basis exactly, fraction-free (exact_basis_factor.h),
/// and solves for x_B, y and the entering column afresh; all three come as
/// integers over one denominator, and only the values the step keeps or
/// compares exactly are reduced.
///
/// OPTIMAL: the record holds the exact optimum (primal, dual, s = A x,
/// d = c - A^T y) and the stored statuses its basis. UNBOUNDED: the record
/// holds an exactly feasible point and an exact ray (A r = 0, in the
/// recession cone, c.r < 0). INFEASIBLE: the sum of infeasibilities
/// cannot fall, and the record holds only its duals, an exact Farkas ray.
/// Anything else (a basis too large to factorize, the step limit or the
/// work budget, a limit of the exact solve) answers UNKNOWN and leaves the
/// record alone; the basis reached is kept for the next steps.
int Tarven::exactSimplexFromBasis(SolutionRecord<Rational>& solution, int stepLimit,
                                  long effortBudget)
{
   const TvnLPBase<Rational>& rlp = *rationalProblem;
   const int m = rlp.rowCount();
   const int n = rlp.columnCount();
   if(m == 0)
      return TvnSolver::UNKNOWN;
   if(effortBudget <= 0)
      effortBudget = EFFORT_BUDGET;
   const ExtendedBounds bounds(rlp, realParameterValue(INFTY));
   const Rational zero(0);
   auto cost = [&](int j) -> Rational {
      return j < n ? Rational(-rlp.storedObjectiveVector()[j]) : zero;
   };
   auto columnOf = [&](int j) {
      Entries entries;
      if(j >= n)
      {
         entries.emplace_back(j - n, Rational(-1));
         return entries;
      }
      const SparseVector<Rational>& column = rlp.columnVector(j);
      for(int k = 0; k < column.size(); ++k)
      {
         if(column.value(k) != 0)
            entries.emplace_back(column.index(k), column.value(k));
      }
      return entries;
   };
   auto dotColumn = [&](const std::vector<Rational>& y, int j) {
      if(j >= n)
         return Rational(-y[j - n]);
      Rational sum(0);
      const SparseVector<Rational>& column = rlp.columnVector(j);
      for(int k = 0; k < column.size(); ++k)
      {
         if(y[column.index(k)] != 0)
            sum += y[column.index(k)] * column.value(k);
      }
      return sum;
   };

   // The start: the basis the last steps on this LP reached, else the
   // stored one, else (or when the one chosen is singular) the slack
   // basis. A nonbasic status that names an infinite bound becomes the
   // finite one, or the value 0 of a free column.
   std::vector<VarStatus> status(n + m);
   std::vector<int> basis;
   auto settle = [&](int j, VarStatus wanted) {
      if(wanted == BASIC)
         return BASIC;
      if(bounds.fixed(j))
         return FIXED;
      const bool lowerFinite = bounds.finiteLower(j);
      const bool upperFinite = bounds.finiteUpper(j);
      if(wanted == ON_UPPER && upperFinite)
         return ON_UPPER;
      if(lowerFinite)
         return ON_LOWER;
      return upperFinite ? ON_UPPER : ZERO;
   };
   auto startFrom = [&](const std::vector<VarStatus>& wanted) {
      basis.clear();
      for(int j = 0; j < n + m; ++j)
      {
         status[j] = settle(j, wanted[j]);
         if(status[j] == BASIC)
            basis.push_back(j);
      }
      return static_cast<int>(basis.size()) == m;
   };
   std::vector<VarStatus> slackStart(n + m, ON_LOWER);
   for(int i = 0; i < m; ++i)
      slackStart[n + i] = BASIC;
   bool fromSlacks = true;
   const auto reached = std::find_if(
      exactReachedStatus.begin(), exactReachedStatus.end(),
      [&](const std::vector<VarStatus>& statuses) { return statuses.size() == status.size(); });
   if(reached != exactReachedStatus.end())
   {
      fromSlacks = !startFrom(*reached);
      exactReachedStatus.erase(reached);
   }
   else if(storedRowStatus.size() == m && storedColStatus.size() == n)
   {
      std::vector<VarStatus> stored(n + m);
      for(int j = 0; j < n; ++j)
         stored[j] = storedColStatus[j];
      for(int i = 0; i < m; ++i)
         stored[n + i] = storedRowStatus[i];
      fromSlacks = !startFrom(stored);
   }
   if(fromSlacks)
      startFrom(slackStart);
   // Where the steps stopped short, for a later call on the same LP.
   auto keepReached = [&]() {
      exactReachedStatus.push_back(status);
      return TvnSolver::UNKNOWN;
   };
   auto nonbasicValue = [&](int j) -> const Rational& {
      switch(status[j])
      {
      case ON_LOWER:
      case FIXED:
         return bounds.lower(j);
      case ON_UPPER:
         return bounds.upper(j);
      default:
         return zero;
      }
   };

   // A ratio of the ratio test as the fraction P / Q of two nonnegative
   // integers, in the unit of alpha's denominator over x_B's: compared by
   // cross products, with no gcd of the long numbers.
   struct Candidate
   {
      int position = 0;
      VarStatus status = ON_LOWER;
      Integer distance; ///< P: |bound - x_k| times x_B's and the bound's denominators
      Integer rate;     ///< Q: |alpha_k| times alpha's and the bound's denominators
      double approximate = 0.0;
   };
   const double infinity = std::numeric_limits<double>::infinity();
   std::vector<Candidate> candidates;
   ExactBasisFactor factor;
   std::vector<Entries> columns;
   std::vector<Rational> rightSide;
   ScaledVector basic, y, alpha;
   // The columns and costs in double precision, for the pricing.
   std::vector<std::vector<std::pair<int, double>>> columnsApproximate(n);
   std::vector<double> costApproximate(n + m, 0.0), yApproximate(m, 0.0);
   for(int j = 0; j < n; ++j)
   {
      for(const auto& entry : columnOf(j))
         columnsApproximate[j].emplace_back(entry.first, static_cast<double>(entry.second));
      costApproximate[j] = static_cast<double>(cost(j));
   }
   // The sign of numerator - bound * denominator: where a scaled value lies
   // against a bound.
   auto against = [&](const Rational& numerator, const Rational& denominator, const Rational& bound) {
      if(bound == 0)
         return signOf(numerator);
      const Rational difference = numerator - bound * denominator;
      return signOf(difference);
   };
   int degenerateRun = 0;
   long effort = 0;
   bool basisChanged = true;
   for(int step = 0; step <= stepLimit; ++step)
   {
      if(limitReached())
         return keepReached();
      // A bound flip keeps the basis and its factors.
      if(basisChanged)
      {
         columns.clear();
         for(const int j : basis)
            columns.push_back(columnOf(j));
         if(!factor.factorize(m, columns, [this]() { return limitReached(); }))
         {
            if(step > 0 || fromSlacks || limitReached())
               return TvnSolver::UNKNOWN;
            fromSlacks = true;
            startFrom(slackStart);
            --step;
            continue;
         }
      }

      // x_B = B^-1 (-N x_N), solved afresh in every step: an update of the
      // previous values would reduce each of them, the gcds the solve avoids.
      rightSide.assign(m, Rational(0));
      for(int j = 0; j < n + m; ++j)
      {
         if(status[j] == BASIC || nonbasicValue(j) == 0)
            continue;
         const Rational& value = nonbasicValue(j);
         for(const auto& entry : columnOf(j))
            rightSide[entry.first] -= entry.second * value;
      }
      factor.solve(rightSide, basic);

      // Phase 1 costs of the infeasible basic values, else the objective.
      std::vector<int> infeasibility(m, 0);
      bool phaseOne = false;
      for(int k = 0; k < m; ++k)
      {
         const int j = basis[k];
         if(bounds.finiteLower(j) && against(basic.numerators[k], basic.denominator, bounds.lower(j)) < 0)
            infeasibility[k] = -1;
         else if(bounds.finiteUpper(j) && against(basic.numerators[k], basic.denominator, bounds.upper(j)) > 0)
            infeasibility[k] = 1;
         phaseOne = phaseOne || infeasibility[k] != 0;
      }
      rightSide.assign(m, Rational(0));
      for(int k = 0; k < m; ++k)
         rightSide[k] = phaseOne ? Rational(infeasibility[k]) : cost(basis[k]);
      factor.solveTranspose(rightSide, y);
      long widest = 1;
      for(int i = 0; i < m; ++i)
         widest = std::max(widest, limbsOf(y.numerators[i]));
      effort += factor.limbs() * widest / EFFORT_UNIT;
      if(effort > effortBudget)
         return keepReached();

      // Pricing: the largest reduced cost that improves, or with Bland's
      // rule the first one. Dantzig's choice is made in double precision
      // and confirmed exactly; only when no approximate choice holds are
      // all reduced costs computed exactly. y is scaled by its positive
      // denominator, and so are the reduced costs compared here.
      const bool bland = degenerateRun >= 10;
      int entering = -1;
      int direction = 0;
      auto scaledReducedCost = [&](int j) {
         const Rational product = dotColumn(y.numerators, j);
         return phaseOne || cost(j) == 0 ? Rational(-product) : Rational(cost(j) * y.denominator - product);
      };
      auto improvingDirection = [&](int j) {
         const int sign = signOf(scaledReducedCost(j));
         if(sign < 0 && status[j] != ON_UPPER)
            return 1;
         if(sign > 0 && status[j] != ON_LOWER)
            return -1;
         return 0;
      };
      if(!bland)
      {
         for(int i = 0; i < m; ++i)
            yApproximate[i] = approximateQuotient(y.numerators[i], y.denominator);
         int choice = -1;
         double largest = 0.0;
         for(int j = 0; j < n + m; ++j)
         {
            if(status[j] == BASIC || status[j] == FIXED)
               continue;
            double d = phaseOne ? 0.0 : costApproximate[j];
            if(j >= n)
               d += yApproximate[j - n];
            else
            {
               for(const auto& entry : columnsApproximate[j])
                  d -= yApproximate[entry.first] * entry.second;
            }
            if(!std::isfinite(d) || !((d < 0.0 && status[j] != ON_UPPER) ||
                                      (d > 0.0 && status[j] != ON_LOWER)))
               continue;
            if(std::fabs(d) > largest)
            {
               largest = std::fabs(d);
               choice = j;
            }
         }
         if(choice >= 0)
         {
            direction = improvingDirection(choice);
            if(direction != 0)
               entering = choice;
         }
      }
      if(entering < 0)
      {
         Rational best(0);
         for(int j = 0; j < n + m; ++j)
         {
            if(status[j] == BASIC || status[j] == FIXED)
               continue;
            const Rational d = scaledReducedCost(j);
            const int sign = signOf(d);
            if(sign == 0)
               continue;
            const bool up = sign < 0 && status[j] != ON_UPPER;
            const bool down = sign > 0 && status[j] != ON_LOWER;
            if(!up && !down)
               continue;
            const Rational size = absoluteValue(d);
            if(entering < 0 || (!bland && size > best))
            {
               entering = j;
               direction = up ? 1 : -1;
               best = size;
               if(bland)
                  break;
            }
         }
      }

      if(entering < 0)
      {
         if(phaseOne)
         {
            // No step lowers the sum of infeasibilities: with g = y^T [A, -I]
            // (g_j = c_j - d_j) every point of the bounds has g.z at most
            // -(the sum) < 0, while A x - s = 0 gives g.z = 0. So y is an
            // exact Farkas ray of the rows.
            solution.farkasRay.setDimension(m);
            for(int i = 0; i < m; ++i)
               solution.farkasRay[i] = y.value(i);
            solution.validParts = SolutionRecord<Rational>::FARKAS_RAY_VALID;
            TVN_MSG_INFO1(messageStream << "Exact Farkas ray from the sum of infeasibilities after "
                                        << step << " exact pivots.\n";);
            return TvnSolver::INFEASIBLE;
         }
         std::vector<Rational> x(n + m);
         for(int j = 0; j < n + m; ++j)
            x[j] = status[j] == BASIC ? zero : nonbasicValue(j);
         for(int k = 0; k < m; ++k)
            x[basis[k]] = basic.value(k);
         solution.primalValues.setDimension(n);
         for(int j = 0; j < n; ++j)
            solution.primalValues[j] = x[j];
         solution.dualValues.setDimension(m);
         for(int i = 0; i < m; ++i)
            solution.dualValues[i] = y.value(i);
         for(int j = 0; j < n; ++j)
            storedColStatus[j] = status[j];
         for(int i = 0; i < m; ++i)
            storedRowStatus[i] = status[n + i] == BASIC ? BASIC : FIXED;
         recomputeRefinedSolution(solution);
         solution.validParts |= SolutionRecord<Rational>::PRIMAL_VALID |
                                SolutionRecord<Rational>::DUAL_VALID;
         TVN_MSG_INFO1(messageStream << "Exact optimum from the refined basis after " << step
                                     << " exact pivots.\n";);
         return TvnSolver::OPTIMAL;
      }
      if(step == stepLimit)
         return keepReached();

      // x_B moves by -direction * alpha per unit step of the entering value.
      rightSide.assign(m, Rational(0));
      for(const auto& entry : columnOf(entering))
         rightSide[entry.first] = entry.second;
      factor.solve(rightSide, alpha);

      int leaving = -1; // basis position; -1 with a finite step: bound flip
      VarStatus leavingStatus = ON_LOWER;
      bool bounded = false;
      // The step, as a ratio P / Q in the candidates' unit; a bound flip
      // moves the entering value across its range u - l.
      Integer stepDistance, stepRate;
      double smallest = infinity;
      if(bounds.finiteLower(entering) && bounds.finiteUpper(entering))
      {
         bounded = true;
         const Rational range = bounds.upper(entering) - bounds.lower(entering);
         smallest = static_cast<double>(range);
         mpz_mul(stepDistance.get(), mpq_numref(range.mpq()), mpq_numref(basic.denominator.mpq()));
         mpz_mul(stepRate.get(), mpq_denref(range.mpq()), mpq_numref(alpha.denominator.mpq()));
      }
      // The candidates with their distances to the bound they move to;
      // their ratios are compared in double first, and exactly among those
      // that come near the smallest. With both vectors over their common
      // denominators, the ratio of position k is distance_k / |alpha_k|
      // times alpha's denominator over x_B's.
      candidates.clear();
      const double commonFactor = approximateQuotient(alpha.denominator, basic.denominator);
      for(int k = 0; k < m; ++k)
      {
         const Rational& rate = alpha.numerators[k];
         if(rate == 0)
            continue;
         const int j = basis[k];
         const bool rises = (signOf(rate) < 0) == (direction > 0);
         const Rational* target = nullptr;
         VarStatus targetStatus = ON_LOWER;
         if(infeasibility[k] < 0)
         {
            if(rises)
               target = &bounds.lower(j);
         }
         else if(infeasibility[k] > 0)
         {
            if(!rises)
            {
               target = &bounds.upper(j);
               targetStatus = ON_UPPER;
            }
         }
         else if(rises && bounds.finiteUpper(j))
         {
            target = &bounds.upper(j);
            targetStatus = ON_UPPER;
         }
         else if(!rises && bounds.finiteLower(j))
            target = &bounds.lower(j);
         if(target == nullptr)
            continue;
         Candidate candidate;
         candidate.position = k;
         candidate.status = bounds.fixed(j) ? FIXED : targetStatus;
         // |t - X_k / D| = |t_num D - t_den X_k| / (t_den D), and
         // |alpha_k| = |N_k| / d: the ratio is |t_num D - t_den X_k| /
         // (t_den |N_k|) times d / D.
         mpz_srcptr value = mpq_numref(basic.numerators[k].mpq());
         mpz_ptr distance = candidate.distance.get();
         if(*target == 0)
         {
            mpz_abs(distance, value);
            mpz_abs(candidate.rate.get(), mpq_numref(rate.mpq()));
         }
         else
         {
            mpz_mul(distance, mpq_numref(target->mpq()), mpq_numref(basic.denominator.mpq()));
            mpz_submul(distance, mpq_denref(target->mpq()), value);
            mpz_abs(distance, distance);
            mpz_mul(candidate.rate.get(), mpq_denref(target->mpq()), mpq_numref(rate.mpq()));
            mpz_abs(candidate.rate.get(), candidate.rate.get());
         }
         candidate.approximate =
            candidate.distance.isZero()
               ? 0.0
               : approximateIntegerQuotient(distance, candidate.rate.get()) * commonFactor;
         candidate.approximate = std::fabs(candidate.approximate);
         if(!(candidate.approximate > 1e-290 && candidate.approximate < 1e290) &&
            !candidate.distance.isZero())
            candidate.approximate = -1.0; // outside the reliable range: compared exactly
         else if(candidate.approximate < smallest)
            smallest = candidate.approximate;
         candidates.push_back(std::move(candidate));
      }
      const double threshold = smallest * (1.0 + 1e-9);
      Integer left, right;
      // The sign of P_a / Q_a - P_b / Q_b.
      auto compareRatios = [&](const Integer& pa, const Integer& qa, const Integer& pb, const Integer& qb) {
         if(pa.isZero() || pb.isZero())
            return (pa.isZero() ? 0 : 1) - (pb.isZero() ? 0 : 1);
         mpz_mul(left.get(), pa.get(), qb.get());
         mpz_mul(right.get(), pb.get(), qa.get());
         return mpz_cmp(left.get(), right.get());
      };
      for(Candidate& candidate : candidates)
      {
         if(candidate.approximate > threshold)
            continue;
         const int k = candidate.position;
         const int order = bounded ? compareRatios(candidate.distance, candidate.rate, stepDistance, stepRate) : -1;
         const bool better =
            order < 0 ||
            (order == 0 && leaving >= 0 &&
             (bland ? basis[k] < basis[leaving]
                    : mpz_cmpabs(mpq_numref(alpha.numerators[k].mpq()),
                                 mpq_numref(alpha.numerators[leaving].mpq())) > 0));
         if(better)
         {
            bounded = true;
            stepDistance = candidate.distance;
            stepRate = candidate.rate;
            leaving = k;
            leavingStatus = candidate.status;
         }
      }

      if(!bounded)
      {
         if(phaseOne)
            return TvnSolver::UNKNOWN;
         std::vector<Rational> point(n + m), ray(n + m, Rational(0));
         for(int j = 0; j < n + m; ++j)
            point[j] = status[j] == BASIC ? zero : nonbasicValue(j);
         for(int k = 0; k < m; ++k)
         {
            point[basis[k]] = basic.value(k);
            const Rational rate = alpha.value(k);
            ray[basis[k]] = direction > 0 ? Rational(-rate) : rate;
         }
         ray[entering] = Rational(direction);
         solution.primalValues.setDimension(n);
         solution.unboundedRay.setDimension(n);
         for(int j = 0; j < n; ++j)
         {
            solution.primalValues[j] = point[j];
            solution.unboundedRay[j] = ray[j];
         }
         rlp.computeRowActivity(solution.primalValues, solution.slackValues);
         solution.validParts = SolutionRecord<Rational>::PRIMAL_VALID |
                               SolutionRecord<Rational>::UNBOUNDED_RAY_VALID;
         TVN_MSG_INFO1(messageStream << "Exact unbounded ray from the refined basis after " << step
                                     << " exact pivots.\n";);
         return TvnSolver::UNBOUNDED;
      }

      // The values themselves follow from the new basis in the next step.
      degenerateRun = stepDistance.isZero() ? degenerateRun + 1 : 0;
      basisChanged = leaving >= 0;
      if(leaving < 0)
         status[entering] = status[entering] == ON_UPPER ? ON_LOWER : ON_UPPER;
      else
      {
         status[basis[leaving]] = leavingStatus;
         status[entering] = BASIC;
         basis[leaving] = entering;
      }
   }
   return keepReached();
}

bool Tarven::exactUnboundedProofHolds(const SolutionRecord<Rational>& solution) const
{
   const TvnLPBase<Rational>& rlp = *rationalProblem;
   const int m = rlp.rowCount();
   const int n = rlp.columnCount();
   if(!solution.hasPrimal() || (solution.validParts & SolutionRecord<Rational>::UNBOUNDED_RAY_VALID) == 0 ||
      solution.primalValues.dim() != n || solution.unboundedRay.dim() != n)
      return false;
   const ExtendedBounds bounds(rlp, realParameterValue(INFTY));
   const DenseVector<Rational>& x = solution.primalValues;
   const DenseVector<Rational>& ray = solution.unboundedRay;
   Rational slope(0);
   for(int j = 0; j < n; ++j)
   {
      if(bounds.finiteLower(j) && (x[j] < bounds.lower(j) || ray[j] < 0))
         return false;
      if(bounds.finiteUpper(j) && (x[j] > bounds.upper(j) || ray[j] > 0))
         return false;
      if(ray[j] != 0)
         slope -= rlp.storedObjectiveVector()[j] * ray[j];
   }
   if(slope >= 0)
      return false;
   DenseVector<Rational> activity(m), direction(m);
   rlp.computeRowActivity(x, activity);
   rlp.computeRowActivity(ray, direction);
   for(int i = 0; i < m; ++i)
   {
      if(activity[i] < rlp.leftSideVector()[i] || activity[i] > rlp.rightSideVector()[i] ||
         direction[i] != 0)
         return false;
   }
   return true;
}

} // namespace tarven
