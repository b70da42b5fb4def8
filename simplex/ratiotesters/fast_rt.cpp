#include "simplex/ratiotesters/fast_rt.h"

#include <cmath>
#include <limits>

#include "foundation/messages.h"
#include "simplex/solver.h"

namespace tarven
{

namespace
{
/// Bounds at or beyond this magnitude are infinite and never block.
constexpr double infiniteBound = infinity;
/// Steps of at most this size are not tested: nothing can block them.
constexpr double smallestStep = 1e-10;
/// A pivot below this share of the largest pivot seen is small: the second
/// pass looks for a more stable one.
constexpr double pivotRatio = 1e-5;
/// A second pass that fails although its best candidate beyond the step is
/// at least this far from its bound counts two tries instead of one.
constexpr double tryWeightThreshold = 2e-5;
} // namespace

TvnFastRT::TvnFastRT() : TvnFastRT("Fast") {}

TvnFastRT::TvnFastRT(const char* strategy)
   : TvnRatioTester(strategy, 1e-6), minStability(1e-5), epsilon(1e-10), currentDelta(delta),
     scanningCovectors(false)
{
}

TvnFastRT::TvnFastRT(const TvnFastRT& other)
   : TvnRatioTester(other), minStability(other.minStability), epsilon(other.epsilon),
     currentDelta(other.currentDelta), scanningCovectors(false)
{
}

TvnFastRT& TvnFastRT::operator=(const TvnFastRT& other)
{
   if(this != &other)
   {
      TvnRatioTester::operator=(other);
      minStability = other.minStability;
      epsilon = other.epsilon;
      currentDelta = other.currentDelta;
      scanningCovectors = false;
   }
   return *this;
}

TvnRatioTester* TvnFastRT::duplicate() const
{
   return new TvnFastRT(*this);
}

void TvnFastRT::attachSolver(TvnSolver* s)
{
   solver = s;
   if(s != nullptr)
      changeAlgorithmType(s->algorithmType);
}

void TvnFastRT::changeAlgorithmType(TvnSolver::AlgorithmType t)
{
   type = t;
   minStability = 1e-5;
   currentDelta = delta;
}

void TvnFastRT::setBoundTolerance(double d)
{
   delta = d > 1e-16 ? d : 1e-16;
   currentDelta = delta;
}

double TvnFastRT::boundTolerance() const
{
   return currentDelta;
}

// ---------------------------------------------------------------------------
// Tolerance steps
// ---------------------------------------------------------------------------

void TvnFastRT::resetTolerances()
{
   epsilon = 1e-10;
}

// After a failed attempt: accept pivots 5% smaller and relax the bounds by
// a further 3e-5, so that the next first pass reaches more candidates.
void TvnFastRT::relaxTolerances()
{
   minStability = 0.95 * minStability;
   currentDelta = currentDelta + 3.0 * 1e-5;
}

// After a successful pick: the relaxation shrinks back towards delta (faster
// while it is above 1e-4), the minimum pivot grows back towards 1e-5 (faster
// while it is below 1e-6).
void TvnFastRT::tightenTolerances()
{
   if(currentDelta >= delta + 1e-5)
   {
      currentDelta -= 1e-5;
      if(currentDelta > 1e-4)
         currentDelta -= 2e-5;
   }
   if(minStability < 1e-5)
   {
      minStability = minStability / 0.9;
      if(minStability < 1e-6)
         minStability = minStability / 0.9;
   }
}

// Pivots are judged relative to the largest one once that reaches 1000.
double TvnFastRT::minStabilityFor(double maxabs) const
{
   if(maxabs < 1000.0)
      return minStability;
   return maxabs * minStability / 1000.0;
}

// ---------------------------------------------------------------------------
// Pass helpers
// ---------------------------------------------------------------------------

void TvnFastRT::listNonzeros(DeltaVector<double>& update) const
{
   SemiSparseVector<double>& d = update.delta;
   if(d.isIndexValid())
      return;
   if(d.listCapacity() < d.dim())
   {
      // Cannot happen while the list keeps room for every position; the
      // vector's own rebuild grows it.
      d.rebuildIndex();
      return;
   }
   int* list = d.indexArray();
   int count = 0;
   for(int i = 0; i < d.dim(); ++i)
   {
      const double x = d[i];
      if(x == 0.0)
         continue;
      if(std::fabs(x) <= epsilon)
      {
         d[i] = 0.0;
         continue;
      }
      list[count++] = i;
   }
   d.setSize(count);
   d.setIndexValid(true);
}

bool TvnFastRT::isCovectorId(const VectorId& id) const
{
   return solver->representation == TvnSolver::COLUMN ? id.isRowId() : id.isColId();
}

// ---------------------------------------------------------------------------
// First pass
// ---------------------------------------------------------------------------

namespace
{

/// The division-free filter of the first pass: the ratio num / size of an
/// entry (num > 0, size > 0) can fall below best only when
/// num < fl(bar x size), bar = fl(best x filterMargin), so only such entries
/// are divided. The margin exceeds the rounding of both products (2^-53
/// each) many times over: for a normal product num >= fl(bar x size) implies
/// num > best x size exactly, hence fl(num / size) >= best. A product below
/// the smallest normal number implies the same when num >= cd >= that number,
/// so the filter is used only for such cd (`filtered`). A best at or below
/// smallestFilteredBest, or NaN, makes every entry a candidate (bar = inf),
/// and so does a product that overflows.
constexpr double filterMargin = 1.0 + 0x1p-40;
constexpr double smallestFilteredBest = 0x1p-900;

inline double filterBar(double best, bool filtered)
{
   return filtered && best > smallestFilteredBest ? best * filterMargin
                                                  : std::numeric_limits<double>::infinity();
}

/// The skip tests of the passes, one type per rule so that a loop holds
/// only the test it needs: none, or one load and a sign test while the
/// statuses cover every position (status x sign > 0 with sign = +-1 is then
/// status > 0 or status < 0).
struct SkipNothing
{
   bool operator()(int) const { return false; }
};

struct SkipPositive
{
   const int* statuses;
   bool operator()(int i) const { return statuses[i] > 0; }
};

struct SkipNegative
{
   const int* statuses;
   bool operator()(int i) const { return statuses[i] < 0; }
};

struct SkipBelowCount
{
   const int* statuses;
   int count;
   int sign;
   bool operator()(int i) const { return i < count && statuses[i] * sign > 0; }
};

/// Calls pass with the skip test of in.skip.
template <class Pass>
int withSkipTest(const TvnFastRT::PassArrays& in, Pass&& pass)
{
   switch(in.skip)
   {
   case TvnFastRT::skipPositive:
      return pass(SkipPositive{in.statuses});
   case TvnFastRT::skipNegative:
      return pass(SkipNegative{in.statuses});
   case TvnFastRT::skipBelowCount:
      return pass(SkipBelowCount{in.statuses, in.statusCount, in.sign});
   case TvnFastRT::skipNone:
      break;
   }
   return pass(SkipNothing{});
}

/// Both first passes in one loop, written for a positive step: an entry that
/// moves towards its upper bound (x > e for a positive step, x < -e for a
/// negative one) is tested as it is, one that moves towards its lower bound
/// mirrored (bound -lo, value -v), so that both become
///   s = bound - value, r = (s <= 0 ? cd : s + cd) / |x|.
/// Negation and the product with +-1 are exact, so this gives the same bits
/// as the written-out forms (for a positive step r, for a negative one -r,
/// with the largest -r winning, strictly, where here the smallest r does).
/// The direction, as often one way as the other, picks the bound array to
/// read without a branch (e >= 0: a tested x is not 0). Only the few entries
/// that pass the division-free filter above are divided, and it is applied to
/// s + cd, which is at most the numerator (equal for s > 0, and s + cd <= cd
/// for s <= 0), so that it admits every entry the filter admits. val and
/// maxabs stay in registers.
template <bool positive, class Skip>
int firstPass(double& val, double& maxabs, const TvnFastRT::PassArrays& in, int start, int incr,
              double e, double cd, Skip skipped)
{
   double best = positive ? val : -val;
   const bool filtered = cd >= std::numeric_limits<double>::min();
   double bar = filterBar(best, filtered);
   double largest = maxabs;
   int resultPos = -1; // the list position: keeps the loop from copying i
   const int* const list = in.list;
   const int count = in.size;
   const double* const delta = in.delta;
   const double* const value = in.value;
   // Indexed by whether the entry moves towards its upper bound.
   const double* const sides[2] = {in.lower, in.upper};
   for(int k = start; k < count; k += incr)
   {
      const int i = list[k];
      if(skipped(i))
         continue;
      const double x = delta[i];
      const double size = std::fabs(x);
      if(!(size > e))
         continue;
      // One max instruction: neither is NaN (size > e, largest starts at maxabs).
      largest = largest > size ? largest : size;
      const double direction = std::copysign(1.0, positive ? x : -x);
      const double bound = direction * sides[direction > 0.0][i];
      const double s = bound - direction * value[i];
      if(s + cd < bar * size)
      {
         const double r = (s <= 0.0 ? cd : s + cd) / size;
         if((r < best) & (bound < infiniteBound))
         {
            best = r;
            resultPos = k;
            bar = filterBar(best, filtered);
         }
      }
   }
   val = positive ? best : -best;
   maxabs = largest;
   return resultPos >= 0 ? list[resultPos] : -1;
}

} // namespace

TvnFastRT::PassArrays TvnFastRT::passArrays(DeltaVector<double>& update,
                                            const DenseVectorView<double>& lower,
                                            const DenseVectorView<double>& upper) const
{
   listNonzeros(update);
   const SemiSparseVector<double>& d = update.delta;
   PassArrays in;
   in.list = d.indexArray();
   in.size = d.size();
   in.delta = d.data();
   in.value = update.data();
   in.lower = lower.data();
   in.upper = upper.data();
   in.statuses = nullptr;
   in.statusCount = 0;
   in.sign = 0;
   in.skip = skipNone;
   if(type != TvnSolver::LEAVE || &update == solver->Fvec)
      return in;
   const GrowArray<int>* statuses = scanningCovectors ? solver->descriptor.coRepStatuses
                                                      : solver->descriptor.repStatuses;
   if(statuses == nullptr)
      return in;
   in.statuses = statuses->data;
   in.statusCount = statuses->size();
   in.sign = static_cast<int>(solver->representation);
   // Listed positions are below d.dim().
   if(in.statusCount < d.dim())
      in.skip = skipBelowCount;
   else if(in.sign != 0)
      in.skip = in.sign > 0 ? skipPositive : skipNegative;
   return in;
}

// Positive step: entry i with x = delta_i, value v, bounds lo / up, e the
// zero tolerance and cd the bound relaxation:
//   x >  e, up finite: r = cd / x when v >= up already, else (up - v + cd) / x
//   x < -e, lo finite: r = -cd / x when v <= lo already, else (lo - v - cd) / x
// A variable already beyond its bound therefore allows the small step
// cd / |x|, never a negative one. The smallest r below val wins (strictly).
int TvnFastRT::maxDelta(double& val, double& maxabs, DeltaVector<double>& update,
                        const DenseVectorView<double>& lower, const DenseVectorView<double>& upper,
                        int start, int incr)
{
   const PassArrays in = passArrays(update, lower, upper);
   return withSkipTest(in, [&](auto skipped) {
      return firstPass<true>(val, maxabs, in, start, incr, epsilon, currentDelta, skipped);
   });
}

// Negative step, the mirror: x > e runs towards lo, x < -e towards up:
//   x >  e, lo finite: r = -cd / x when v <= lo already, else (lo - v - cd) / x
//   x < -e, up finite: r = cd / x when v >= up already, else (up - v + cd) / x
// The largest r above val wins (strictly).
int TvnFastRT::minDelta(double& val, double& maxabs, DeltaVector<double>& update,
                        const DenseVectorView<double>& lower, const DenseVectorView<double>& upper,
                        int start, int incr)
{
   const PassArrays in = passArrays(update, lower, upper);
   return withSkipTest(in, [&](auto skipped) {
      return firstPass<false>(val, maxabs, in, start, incr, epsilon, currentDelta, skipped);
   });
}

// ---------------------------------------------------------------------------
// Second pass
// ---------------------------------------------------------------------------

namespace
{

/// Both second passes, with sel, stab and best in registers. For stab >= 0
/// (always: it starts positive and only grows), x > stab or x < -stab is
/// |x| > stab, and x's sign picks the bound, as in the written-out forms
/// (see maxSelect / minSelect), with the same operations on the same values.
template <bool positive, class Skip>
int selectPass(double& sel, double& stab, double& best, double& bestDelta, double max,
               const TvnFastRT::PassArrays& in, int start, int incr, Skip skipped)
{
   double selected = sel;
   double pivot = stab;
   double far = best;
   int nr = -1;
   int bestNr = -1;
   const int* const list = in.list;
   const int count = in.size;
   const double* const delta = in.delta;
   const double* const value = in.value;
   // Indexed by whether x's sign is the step's.
   const double* const sides[2] = {in.lower, in.upper};
   for(int k = start; k < count; k += incr)
   {
      const int i = list[k];
      if(skipped(i))
         continue;
      const double x = delta[i];
      const double size = std::fabs(x);
      if(!(size > pivot))
         continue;
      const double r = (sides[(x > 0.0) == positive][i] - value[i]) / x;
      if(positive ? r <= max : r >= max)
      {
         selected = r;
         pivot = size;
         nr = i;
      }
      else if(positive ? r > far : r < far)
      {
         far = r;
         bestNr = i;
      }
   }
   sel = selected;
   stab = pivot;
   best = far;
   if(nr < 0 && bestNr >= 0)
   {
      const double x = in.delta[bestNr];
      const double v = in.value[bestNr];
      bestDelta = (positive ? x > 0.0 : x < 0.0) ? in.upper[bestNr] - v : v - in.lower[bestNr];
   }
   return nr;
}

} // namespace

// Positive step: among entries with |x| > stab, an unrelaxed ratio
// r = (bound - v) / x within max (the first pass's step) makes the entry the
// selection and raises stab to |x|, so every later selection has a larger
// pivot. Entries beyond max keep the largest such ratio in best.
int TvnFastRT::maxSelect(double& sel, double& stab, double& best, double& bestDelta, double max,
                         DeltaVector<double>& update, const DenseVectorView<double>& lower,
                         const DenseVectorView<double>& upper, int start, int incr)
{
   const PassArrays in = passArrays(update, lower, upper);
   return withSkipTest(in, [&](auto skipped) {
      return selectPass<true>(sel, stab, best, bestDelta, max, in, start, incr, skipped);
   });
}

// Negative step, the mirror: acceptance when r >= max; best keeps the
// smallest ratio.
int TvnFastRT::minSelect(double& sel, double& stab, double& best, double& bestDelta, double max,
                         DeltaVector<double>& update, const DenseVectorView<double>& lower,
                         const DenseVectorView<double>& upper, int start, int incr)
{
   const PassArrays in = passArrays(update, lower, upper);
   return withSkipTest(in, [&](auto skipped) {
      return selectPass<false>(sel, stab, best, bestDelta, max, in, start, incr, skipped);
   });
}

// ---------------------------------------------------------------------------
// Entering algorithm: the leaving basis position
// ---------------------------------------------------------------------------

// Positive step at basis position `leave` (u = delta of Fvec, v = Fvec,
// U / L = UBbound / LBbound): a step below -cd / maxabs means the variable
// would move backwards past the bound it came from; that bound is shifted
// onto v (totalShift grows by the move) and the step becomes 0. Equal or
// crossed bounds always give the step 0 with both bounds on v.
bool TvnFastRT::maxShortLeave(double& sel, int leave, double maxabs)
{
   if(leave < 0)
      return true;
   double& upper = solver->UBbound[leave];
   double& lower = solver->LBbound[leave];
   const double v = (*solver->Fvec)[leave];
   if(upper > lower)
   {
      if(sel < -(currentDelta / maxabs))
      {
         sel = 0.0;
         if(solver->Fvec->delta[leave] < 0.0)
         {
            solver->totalShift += lower - v;
            lower = v;
         }
         else
         {
            solver->totalShift += v - upper;
            upper = v;
         }
      }
   }
   else
   {
      sel = 0.0;
      solver->totalShift += lower - v;
      lower = v;
      solver->totalShift += v - upper;
      upper = v;
   }
   return false;
}

// Negative step, the mirror: a step above cd / maxabs is backwards.
bool TvnFastRT::minShortLeave(double& sel, int leave, double maxabs)
{
   if(leave < 0)
      return true;
   double& upper = solver->UBbound[leave];
   double& lower = solver->LBbound[leave];
   const double v = (*solver->Fvec)[leave];
   if(upper > lower)
   {
      if(sel > currentDelta / maxabs)
      {
         sel = 0.0;
         if(solver->Fvec->delta[leave] > 0.0)
         {
            solver->totalShift += lower - v;
            lower = v;
         }
         else
         {
            solver->totalShift += v - upper;
            upper = v;
         }
      }
   }
   else
   {
      sel = 0.0;
      solver->totalShift += lower > v ? lower - v : v - upper;
      upper = v;
      lower = v;
   }
   return false;
}

// The entering variable moves by val; the basic variables by val x u.
// First pass for the step the relaxed bounds allow; a blocking entry with a
// pivot below 1e-5 of the largest one is replaced by the most stable entry
// that blocks within that step (second pass, minimum pivot 100 x
// minStabilityFor(maxabs), LOWSTAB on the retry of a refused candidate).
// Two failed second passes (one when its best entry beyond the step was
// still far from its bound counts double) end the pick with a refusal.
int TvnFastRT::pickLeaving(double& val, double)
{
   resetTolerances();
   const bool positive = val > smallestStep;
   if(!positive && !(val < -smallestStep))
      return -1;

   DeltaVector<double>& fvec = *solver->Fvec;
   const SemiSparseVector<double>& u = fvec.delta;
   const DenseVectorView<double>& upper = solver->UBbound;
   const DenseVectorView<double>& lower = solver->LBbound;
   const bool instable = solver->instableEnterRetry;

   int leave = -1;
   double sel = 0.0;
   int tries = 0;
   for(;;)
   {
      double m = val;
      double maxabs = 0.0;
      leave = positive ? maxDelta(m, maxabs, fvec, lower, upper)
                       : minDelta(m, maxabs, fvec, lower, upper);
      if(m == val)
         return -1; // nothing blocks: val unchanged

      const double x = u[leave];
      sel = x;
      if(x > pivotRatio * maxabs)
         sel = ((positive ? upper[leave] : lower[leave]) - fvec[leave]) / x;
      else if(x < -pivotRatio * maxabs)
         sel = ((positive ? lower[leave] : upper[leave]) - fvec[leave]) / x;
      else
      {
         double stab = instable ? LOWSTAB : 100.0 * minStabilityFor(maxabs);
         double best = positive ? -1e100 : 1e100;
         double bestDelta = 0.0;
         leave = positive ? maxSelect(sel, stab, best, bestDelta, m, fvec, lower, upper)
                          : minSelect(sel, stab, best, bestDelta, m, fvec, lower, upper);
         tries += bestDelta < tryWeightThreshold ? 1 : 2;
      }

      const bool again =
         positive ? maxShortLeave(sel, leave, maxabs) : minShortLeave(sel, leave, maxabs);
      if(!again)
         break;
      relaxTolerances();
      if(tries >= 2)
         break;
   }

   if(leave < 0)
   {
      // Something blocks, but no pivot was stable enough: a refusal. The
      // leftover of the search (a small pivot) could equal val by chance and
      // would then read as a bound flip past the blocking variable.
      val = refusedStep;
      return -1;
   }
   val = sel;
   tightenTolerances();
   return leave;
}

// ---------------------------------------------------------------------------
// Leaving algorithm: the entering vector or covector
// ---------------------------------------------------------------------------

// The exact step to the bound that candidate nr moves towards: for a
// vector, Pvec_nr is first recomputed as vector nr . CoPvec. A basic
// candidate cannot enter: its delta entry is cleared and the pick repeats.
// Exactly equal bounds give the step 0 with both bounds on the value; a step
// backwards beyond -cd / maxabs (positive step) or cd / maxabs (negative
// step) shifts the bound the candidate moves away from onto its value and
// gives the step 0.
bool TvnFastRT::reEnter(double& sel, double maxabs, const VectorId& id, int nr, bool positive)
{
   if(!id.isValid())
      return true;

   DeltaVector<double>* update;
   DenseVectorView<double>* upperVec;
   DenseVectorView<double>* lowerVec;
   if(isCovectorId(id))
   {
      update = solver->CoPvec;
      upperVec = solver->CoUbound;
      lowerVec = solver->CoLbound;
   }
   else
   {
      update = solver->Pvec;
      upperVec = solver->Ubound;
      lowerVec = solver->Lbound;
      (*update)[nr] = solver->vectorSet->vector(nr).dot(*solver->CoPvec);
   }
   if(solver->isBasicId(id))
   {
      update->delta.clearEntry(nr);
      return true;
   }

   const double x = update->delta[nr];
   const double v = (*update)[nr];
   double& upper = (*upperVec)[nr];
   double& lower = (*lowerVec)[nr];

   const bool towardsLower = positive ? x < 0.0 : x > 0.0;
   sel = ((towardsLower ? lower : upper) - v) / x;

   if(upper == lower)
   {
      sel = 0.0;
      solver->totalShift += v > upper ? v - upper : lower - v;
      lower = v;
      upper = v;
   }
   else if(positive ? sel < -(currentDelta / maxabs) : sel > currentDelta / maxabs)
   {
      sel = 0.0;
      if(towardsLower)
      {
         solver->totalShift += lower - v;
         lower = v;
      }
      else
      {
         solver->totalShift += v - upper;
         upper = v;
      }
   }
   return false;
}

bool TvnFastRT::maxReEnter(double& sel, double maxabs, const VectorId& id, int nr)
{
   return reEnter(sel, maxabs, id, nr, true);
}

bool TvnFastRT::minReEnter(double& sel, double maxabs, const VectorId& id, int nr)
{
   return reEnter(sel, maxabs, id, nr, false);
}

// The pricing values move by val x (delta of CoPvec) per covector and val x
// (delta of Pvec) per vector. The first pass scans the covectors, then the
// vectors with the step found so far, so a vector replaces a covector only
// with a strictly smaller step. A small pivot (below 1e-5 of the largest)
// calls for the second pass (minimum pivot minStabilityFor(maxabs), LOWSTAB
// on the retry of a refused position). The pick ends accepted, with nothing
// blocking (val unchanged), or refused (val := refusedStep).
VectorId TvnFastRT::pickEntering(double& val, int)
{
   resetTolerances();
   const bool positive = val > smallestStep;
   if(!positive && !(val < -smallestStep))
   {
      // Too short a step to test: reported with the step 0 unless the
      // minimum pivot has collapsed.
      if(minStability > 2.0 * epsilon)
         val = 0.0;
      return VectorId();
   }

   DeltaVector<double>& pvec = *solver->Pvec;
   DeltaVector<double>& copvec = *solver->CoPvec;
   const DenseVectorView<double>& upper = *solver->Ubound;
   const DenseVectorView<double>& lower = *solver->Lbound;
   const DenseVectorView<double>& coUpper = *solver->CoUbound;
   const DenseVectorView<double>& coLower = *solver->CoLbound;
   const bool instable = solver->instableLeaveRetry;

   VectorId id;
   double sel = 0.0;
   int tries = 0;
   bool accepted = false;
   for(;;)
   {
      double m = val;
      double maxabs = 0.0;
      scanningCovectors = true;
      int cnr = positive ? maxDelta(m, maxabs, copvec, coLower, coUpper)
                         : minDelta(m, maxabs, copvec, coLower, coUpper);
      scanningCovectors = false;
      int pnr = positive ? maxDelta(m, maxabs, pvec, lower, upper)
                         : minDelta(m, maxabs, pvec, lower, upper);

      int nr = -1;
      id.invalidate();
      if(pnr >= 0)
      {
         id = solver->vectorIdAt(pnr);
         nr = pnr;
      }
      else if(cnr >= 0)
      {
         id = solver->covectorIdAt(cnr);
         nr = cnr;
      }
      else
         return VectorId(); // nothing blocks: val unchanged

      const double x = (pnr >= 0 ? pvec.delta : copvec.delta)[nr];
      if(m != 0.0 && std::fabs(x) < pivotRatio * maxabs)
      {
         double stab = instable ? LOWSTAB : minStabilityFor(maxabs);
         double best = positive ? -1e100 : 1e100;
         double bestDelta = 0.0;
         scanningCovectors = true;
         cnr = positive ? maxSelect(sel, stab, best, bestDelta, m, copvec, coLower, coUpper)
                        : minSelect(sel, stab, best, bestDelta, m, copvec, coLower, coUpper);
         scanningCovectors = false;
         pnr = positive ? maxSelect(sel, stab, best, bestDelta, m, pvec, lower, upper)
                        : minSelect(sel, stab, best, bestDelta, m, pvec, lower, upper);
         id.invalidate();
         nr = -1;
         if(pnr >= 0)
         {
            id = solver->vectorIdAt(pnr);
            nr = pnr;
         }
         else if(cnr >= 0)
         {
            id = solver->covectorIdAt(cnr);
            nr = cnr;
         }
         tries += bestDelta < tryWeightThreshold ? 1 : 2;
      }

      const bool again =
         positive ? maxReEnter(sel, maxabs, id, nr) : minReEnter(sel, maxabs, id, nr);
      if(!again)
      {
         accepted = true;
         break;
      }
      relaxTolerances();
      if(tries >= 2)
         break;
   }

   if(!accepted)
   {
      // Something blocks, but no candidate was stable enough (or the last
      // one found was basic): a refusal, never a candidate that failed its
      // final check.
      val = refusedStep;
      return VectorId();
   }
   val = sel;
   tightenTolerances();
   return id;
}

} // namespace tarven
