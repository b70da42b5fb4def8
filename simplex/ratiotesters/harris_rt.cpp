#include "simplex/ratiotesters/harris_rt.h"

#include <cmath>

#include "foundation/messages.h"
#include "simplex/solver.h"

namespace tarven
{

namespace
{
/// Bounds at or beyond this magnitude are infinite and never block.
constexpr double infiniteBound = infinity;
/// The smallest pivot that the final check of pickEntering accepts for a
/// candidate at (or just inside) its bound without shifting that bound;
/// halved with each such shift, so the repetitions end.
constexpr double initialMinStab = 1e-4;
/// Delta entries below this share of the largest |delta entry| are
/// rounding noise of entries that are 0 in exact arithmetic (observed:
/// 1e-15 against 26, 7e-8 against 1.4e9, 3e-10 against 2e7). Such an entry
/// at its bound has the exact ratio 0; in pickLeaving, met first in the scan,
/// it keeps every later candidate with a real pivot out, and in pickEntering
/// it wins whenever the real candidates drop out; the basis then turns
/// singular. Both passes of both tests treat these entries as not moving
/// (they stay in the delta).
constexpr double noisePivotShare = 1e-9;

/// The largest |entry| over the listed entries of d.
double largestListed(const SemiSparseVector<double>& d)
{
   double largest = 0.0;
   const double* x = d.data();
   for(int k = d.size() - 1; k >= 0; --k)
      largest = std::fmax(largest, std::fabs(x[d.index(k)]));
   return largest;
}
/// The second pass of a negative entering step keeps pivots down to this
/// share of the zero tolerance.
constexpr double negativeEnterThresholdShare = 1e-3;

/// A bound placed `g` beyond the value v (upper := v - g): nudged by one
/// unit in the last place when rounding left it further away than g, so
/// that the next pass sees a violation of at most g and takes the entry as
/// a candidate instead of shifting it again without effect.
double upperBeyond(double v, double g)
{
   double bound = v - g;
   if(bound - v < -g)
      bound = std::nextafter(bound, infiniteBound);
   return bound;
}

/// The mirror for a lower bound (lower := v + g).
double lowerBeyond(double v, double g)
{
   double bound = v + g;
   if(bound - v > g)
      bound = std::nextafter(bound, -infiniteBound);
   return bound;
}

/// Second pass of pickEntering over one pricing vector (Pvec or CoPvec):
/// delta d, values v, bounds lo / up, scanned from the last listed index to
/// the first. Entries with |x| <= threshold leave the delta, entries with
/// threshold < |x| <= noise are skipped. For a positive
/// step (positive true) an entry moving up (x > threshold) whose value lies
/// above its upper bound by more than g gets upper := v - g, one moving down
/// whose value lies below its lower bound by more than g gets lower := v + g;
/// for a negative step the bound goes onto the value itself. Shifts add
/// their move to totalShift and give no candidate. Any other entry is a
/// candidate with the exact ratio r = (bound - v) / x, accepted when it is
/// within the first pass's step m (r <= m, resp. r >= m) and its pivot
/// reaches stab (|x| >= stab for a positive step, |x| > stab for a negative
/// one); acceptance sets sel := r and stab := |x|. Returns the index of the
/// last accepted entry, -1 when none.
int secondEnterPass(SemiSparseVector<double>& d, double* v, double* lo, double* up, double g,
                    double m, bool positive, double threshold, double noise, double& totalShift,
                    double& sel, double& stab)
{
   int chosen = -1;
   const double* x = d.data();
   for(int k = d.size() - 1; k >= 0; --k)
   {
      const int i = d.index(k);
      const double xi = x[i];
      if(std::fabs(xi) > threshold && std::fabs(xi) <= noise)
         continue; // rounding noise: neither blocks nor leaves the delta
      double t;
      if(positive ? xi > threshold : xi < -threshold)
      {
         // moving up
         t = up[i] - v[i];
         if(t < -g)
         {
            const double bound = positive ? upperBeyond(v[i], g) : v[i];
            totalShift += bound - up[i];
            up[i] = bound;
            continue;
         }
      }
      else if(positive ? xi < -threshold : xi > threshold)
      {
         // moving down
         t = lo[i] - v[i];
         if(t > g)
         {
            const double bound = positive ? lowerBeyond(v[i], g) : v[i];
            totalShift += lo[i] - bound;
            lo[i] = bound;
            continue;
         }
      }
      else
      {
         d.clearPosition(k);
         continue;
      }

      const double r = t / xi;
      const double pivot = std::fabs(xi);
      const bool accepted =
         positive ? (r <= m && pivot >= stab) : (r >= m && pivot > stab);
      if(accepted)
      {
         sel = r;
         stab = pivot;
         chosen = i;
      }
   }
   return chosen;
}
} // namespace

TvnRatioTester* TvnHarrisRT::duplicate() const
{
   return new TvnHarrisRT(*this);
}

// q is the truncating quotient of the two ints, converted afterwards: the
// tolerance drops in whole steps, to 0 and then below, as the degenerate
// steps pile up.
double TvnHarrisRT::degenerateEps() const
{
   // A limit of 0 or below counts as no limit (and never divides by 0).
   const int limit = solver->degenerateStepLimit;
   const int q = limit > 0 ? solver->degenerateStepCount / limit : 0;
   const double larger = solver->enterTolerance > solver->leaveTolerance ? solver->enterTolerance
                                                                         : solver->leaveTolerance;
   return (1.0 - static_cast<double>(q)) * larger;
}

void TvnHarrisRT::maxDelta(double& val, int count, const int* indices, const double* update,
                           const double* values, const double* lower, const double* upper,
                           double epsilon) const
{
   const double d = delta;
   for(int k = count - 1; k >= 0; --k)
   {
      const int i = indices[k];
      const double x = update[i];
      if(x > epsilon)
      {
         if(upper[i] < infiniteBound)
         {
            const double r = (upper[i] - values[i] + d) / x;
            if(r < val)
               val = r;
         }
      }
      else if(x < -epsilon)
      {
         if(lower[i] > -infiniteBound)
         {
            const double r = (lower[i] - values[i] - d) / x;
            if(r < val)
               val = r;
         }
      }
   }
}

void TvnHarrisRT::minDelta(double& val, int count, const int* indices, const double* update,
                           const double* values, const double* lower, const double* upper,
                           double epsilon) const
{
   const double d = delta;
   for(int k = count - 1; k >= 0; --k)
   {
      const int i = indices[k];
      const double x = update[i];
      if(x > epsilon)
      {
         if(lower[i] > -infiniteBound)
         {
            const double r = (lower[i] - values[i] - d) / x;
            if(r > val)
               val = r;
         }
      }
      else if(x < -epsilon)
      {
         if(upper[i] < infiniteBound)
         {
            const double r = (upper[i] - values[i] + d) / x;
            if(r > val)
               val = r;
         }
      }
   }
}

// Entering algorithm: u = delta of Fvec, v = Fvec, U / L = UBbound / LBbound
// per basis position; the basic variables move by val x u.
// First pass: m = the step the bounds relaxed by delta allow. Second pass,
// from the last listed position to the first: a variable that already
// violates the bound it moves towards by more than g = degenerateEps() gets
// that bound shifted onto its value (no candidate); otherwise its exact
// ratio r = (bound - v) / x is a candidate, accepted when r <= m, r > sel -
// eps and its pivot |x| is strictly larger than that of every earlier
// acceptance (mirrored for a negative step). After a shift the whole test
// runs again with the val of the call. Entries with eps < |x| <= 1e-9 times
// the largest |x| are rounding noise: they count as not moving in both
// passes but stay in the delta. Returns the chosen position with val := its
// ratio; -1 with val unchanged when nothing blocks or |val| <= eps; -1 with
// val := -/+1e100 when no entry qualifies as a candidate (a refusal).
int TvnHarrisRT::pickLeaving(double& val, double)
{
   const double eps = solver->epsilon();
   const bool positive = val > eps;
   if(!positive && !(val < -eps))
      return -1;

   SemiSparseVector<double>& u = solver->Fvec->delta;
   for(;;)
   {
      const double oldShift = solver->shift();
      u.rebuildIndex();
      const double g = degenerateEps();
      const double* v = solver->Fvec->data();
      double* upper = solver->UBbound.data();
      double* lower = solver->LBbound.data();
      double* x = u.data();

      const double moving = std::fmax(eps, noisePivotShare * largestListed(u));

      double m = val;
      if(positive)
         maxDelta(m, u.size(), u.indexArray(), x, v, lower, upper, moving);
      else
         minDelta(m, u.size(), u.indexArray(), x, v, lower, upper, moving);
      if(m == val)
         return -1;

      double sel = positive ? -infiniteBound : infiniteBound;
      double stab = 0.0;
      int leave = -1;
      for(int k = u.size() - 1; k >= 0; --k)
      {
         const int i = u.index(k);
         const double xi = x[i];
         if(std::fabs(xi) > eps && std::fabs(xi) <= moving)
            continue; // noise: neither blocks nor leaves the delta
         double t;
         if(positive ? xi > eps : xi < -eps)
         {
            // moving up
            t = upper[i] - v[i];
            if(t < -g)
            {
               solver->totalShift += v[i] - upper[i];
               upper[i] = v[i];
               continue;
            }
         }
         else if(positive ? xi < -eps : xi > eps)
         {
            // moving down
            t = lower[i] - v[i];
            if(t > g)
            {
               solver->totalShift += lower[i] - v[i];
               lower[i] = v[i];
               continue;
            }
         }
         else
         {
            // does not move: out of the delta (the last listed, already
            // scanned, takes this position)
            u.clearPosition(k);
            continue;
         }

         const double pivot = std::fabs(xi);
         const double r = t / xi;
         const bool accepted = positive ? (r <= m && r > sel - eps && pivot > stab)
                                        : (r >= m && r < sel + eps && pivot > stab);
         if(accepted)
         {
            sel = r;
            leave = i;
            stab = pivot;
         }
      }

      if(solver->shift() != oldShift)
         continue;
      val = sel;
      return leave;
   }
}

// Leaving algorithm: the pricing values move by val x p (p = delta of Pvec,
// one entry per vector, bounds Ubound / Lbound) and val x c (c = delta of
// CoPvec, one entry per covector, bounds CoUbound / CoLbound).
// First pass over both for the relaxed step m; second pass over Pvec, then
// CoPvec (stab carries over, so a covector replaces the chosen vector when
// its pivot is at least as large, or strictly larger for a negative step).
// A chosen covector enters unless it is basic. A chosen vector has its
// pricing value recomputed exactly from the LP (Pvec_j = vector j . CoPvec);
// a small pivot (below minStab) at its bound shifts that bound onto the
// value and retests, a ratio that now lies beyond m retests. Every
// repetition follows a shift, the removal of a basic candidate, or a
// recomputed value, so the loop ends. Entries of rounding noise (|x| at most
// 1e-9 of the largest |x| of both deltas) count as not moving.
VectorId TvnHarrisRT::pickEntering(double& val, int)
{
   const double eps = solver->epsilon();
   const bool positive = val > eps;
   if(!positive && !(val < -eps))
   {
      val = 0.0;
      return VectorId();
   }

   const double d = delta;
   const double threshold = positive ? eps : eps * negativeEnterThresholdShare;
   double minStab = initialMinStab;
   SemiSparseVector<double>& p = solver->Pvec->delta;
   SemiSparseVector<double>& c = solver->CoPvec->delta;
   p.rebuildIndex();
   c.rebuildIndex();

   for(;;)
   {
      const double oldShift = solver->shift();
      const double g = degenerateEps();
      double* pv = solver->Pvec->data();
      double* cv = solver->CoPvec->data();
      double* upper = solver->Ubound->data();
      double* lower = solver->Lbound->data();
      double* coUpper = solver->CoUbound->data();
      double* coLower = solver->CoLbound->data();

      const double noise = noisePivotShare * std::fmax(largestListed(p), largestListed(c));
      const double moving = std::fmax(eps, noise);

      double m = val;
      if(positive)
      {
         maxDelta(m, p.size(), p.indexArray(), p.data(), pv, lower, upper, moving);
         maxDelta(m, c.size(), c.indexArray(), c.data(), cv, coLower, coUpper, moving);
      }
      else
      {
         minDelta(m, p.size(), p.indexArray(), p.data(), pv, lower, upper, moving);
         minDelta(m, c.size(), c.indexArray(), c.data(), cv, coLower, coUpper, moving);
      }
      if(m == val)
         return VectorId();

      double sel = positive ? -infiniteBound : infiniteBound;
      double stab = 0.0;
      const int pnr = secondEnterPass(p, pv, lower, upper, g, m, positive, threshold, noise,
                                      solver->totalShift, sel, stab);
      const int cnr = secondEnterPass(c, cv, coLower, coUpper, g, m, positive, threshold, noise,
                                      solver->totalShift, sel, stab);

      if(solver->shift() != oldShift)
         continue;

      if(cnr >= 0)
      {
         const VectorId id = solver->covectorIdAt(cnr);
         if(solver->isBasicId(id))
         {
            c.clearEntry(cnr);
            continue;
         }
         val = sel;
         return id;
      }

      if(pnr < 0)
      {
         val = 0.0;
         return VectorId();
      }

      // The value may have drifted from its definition through the
      // updates: recomputed from the LP before the final step.
      pv[pnr] = solver->vectorSet->vector(pnr).dot(*solver->CoPvec);

      const VectorId id = solver->vectorIdAt(pnr);
      if(solver->isBasicId(id))
      {
         p.setEntry(pnr, 0.0);
         continue;
      }

      const double x = p[pnr];
      double t;
      if(positive ? x > 0.0 : x <= 0.0)
      {
         // moving up: a small pivot at (or just inside) the upper bound
         t = upper[pnr] - pv[pnr];
         if(std::fabs(x) < minStab && t < d)
         {
            minStab /= 2.0;
            solver->totalShift += pv[pnr] - upper[pnr];
            upper[pnr] = pv[pnr];
            continue;
         }
      }
      else
      {
         // moving down
         t = lower[pnr] - pv[pnr];
         if(std::fabs(x) < minStab && -t < d)
         {
            minStab /= 2.0;
            solver->totalShift += lower[pnr] - pv[pnr];
            lower[pnr] = pv[pnr];
            continue;
         }
      }

      const double r = t / x;
      if(positive ? r > m : r < m)
         continue;
      val = r;
      return id;
   }
}

} // namespace tarven
