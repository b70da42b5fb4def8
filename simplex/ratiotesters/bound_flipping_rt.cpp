#include "simplex/ratiotesters/bound_flipping_rt.h"

#include <cmath>
#include <utility>

#include "foundation/messages.h"
#include "foundation/sorting.h"
#include "simplex/solver.h"

namespace tarven
{

namespace
{
/// Bounds at or beyond this magnitude are infinite and never block.
constexpr double infiniteBound = infinity;
/// Long-step picks per phase after which the flip potential is restored.
constexpr int potentialPeriod = 100;
/// A pick with at least this many flips restores the flip potential.
constexpr int manyFlips = 10;
/// What a pick costs of the flip potential: with some flips, without flips,
/// and when every breakpoint was passed with the slope still positive.
constexpr double costWithFlips = 0.05;
constexpr double costWithoutFlips = 0.1;
constexpr double costAllPassed = 0.5;
/// Relaxations of the tolerances before a long-step pick gives up.
constexpr int maxRelaxations = 2;
/// The sort places this many further breakpoints at a time.
constexpr int sortChunk = 4;

/// Ascending breakpoint values.
struct BreakpointOrder
{
   int operator()(const FlipBreakpoint& a, const FlipBreakpoint& b) const
   {
      if(a.value < b.value)
         return -1;
      if(b.value < a.value)
         return 1;
      return 0;
   }
};

/// The exact distance, along the step of sign max, from v to the bound that
/// an entry with delta x moves towards: (upper - v) / x or (lower - v) / x
/// for a positive step; for a negative step the entry moves the other way,
/// so x < 0 heads for upper and x > 0 for lower, and the distance is that
/// ratio negated. Compared with breakpoint values, which are distances too.
double boundDistance(double x, double v, double lower, double upper, double max)
{
   if(max > 0.0)
      return ((x > 0.0 ? upper : lower) - v) / x;
   return -((x < 0.0 ? upper : lower) - v) / x;
}

/// Brings breakpoints[sorted + 1 ..] into order far enough that the next
/// one is final and returns the new last sorted position: partialQuickSort
/// places at least sortChunk more; zero or one remaining breakpoint is in
/// place already.
int sortAhead(FlipBreakpoint* breakpoints, int sorted, int count)
{
   const int from = sorted + 1;
   if(from >= count - 1)
      return count - 1;
   BreakpointOrder order;
   return partialQuickSort(breakpoints, order, from, count, sortChunk);
}

/// The bookkeeping of a successful long-step pick that passed usedBp
/// breakpoints: the relaxations end and the tolerances tighten; a pick past
/// breakpoints beyond the bound tolerance flips them (usedBp flips, recorded
/// in the solver's stepFlips) and pays costWithFlips of the flip potential,
/// or restores it after manyFlips or more; any other pick flips nothing and
/// pays costWithoutFlips.
void acceptPick(TvnBoundFlippingRT& tester, TvnSolver& s, int usedBp)
{
   tester.relaxCount = 0;
   tester.tightenTolerances();
   if(usedBp > 0 && std::fabs(tester.breakpoints[usedBp].value) > tester.currentDelta)
   {
      tester.flipAndUpdate(usedBp);
      s.stepFlips = usedBp;
      if(usedBp >= manyFlips)
         tester.flipPotential = 1.0;
      else
         tester.flipPotential -= costWithFlips;
   }
   else
   {
      s.stepFlips = 0;
      tester.flipPotential -= costWithoutFlips;
   }
}
} // namespace

TvnBoundFlippingRT::TvnBoundFlippingRT()
   : TvnFastRT("Bound Flipping"), enableBoundFlips(true), flipPotential(1.0), relaxCount(0),
     breakpoints(10), flipRhsUpdate(0, epsilon_zero), flipSolution(0)
{
}

TvnBoundFlippingRT::TvnBoundFlippingRT(const TvnBoundFlippingRT& other)
   : TvnFastRT(other), enableBoundFlips(true), flipPotential(1.0), relaxCount(0),
     breakpoints(10), flipRhsUpdate(0, epsilon_zero), flipSolution(0)
{
}

TvnBoundFlippingRT& TvnBoundFlippingRT::operator=(const TvnBoundFlippingRT& other)
{
   if(this != &other)
   {
      TvnFastRT::operator=(other);
      enableBoundFlips = true;
      flipPotential = 1.0;
      relaxCount = 0;
   }
   return *this;
}

// The breakpoint array and both vectors free themselves; the base clears
// solver and name.
TvnBoundFlippingRT::~TvnBoundFlippingRT() {}

TvnRatioTester* TvnBoundFlippingRT::duplicate() const
{
   return new TvnBoundFlippingRT(*this);
}

// ---------------------------------------------------------------------------
// Breakpoints
// ---------------------------------------------------------------------------

// A variable already on or beyond its bound gives the small distance
// cd / |x| (never a negative one), so that it still blocks early.
void TvnBoundFlippingRT::collectBreakpointsMax(int& count, int& minPos, const int* list,
                                               int listed, const double* delta,
                                               const double* values, const double* upper,
                                               const double* lower, BreakpointOrigin origin)
{
   const double e = epsilon;
   const double cd = currentDelta;
   double curMin = (count > 0 && minPos >= 0) ? breakpoints[minPos].value : infiniteBound;
   for(int k = 0; k < listed; ++k)
   {
      const int i = list[k];
      const double x = delta[i];
      const double v = values[i];
      double r;
      if(x > e && upper[i] < infiniteBound)
      {
         const double t = upper[i] - v;
         r = t <= 0.0 ? cd / x : (t + cd) / x;
      }
      else if(x < -e && lower[i] > -infiniteBound)
      {
         const double t = lower[i] - v;
         r = t >= 0.0 ? -cd / x : (t - cd) / x;
      }
      else
         continue;

      breakpoints[count] = FlipBreakpoint{r, i, origin};
      // minPos must name a stored breakpoint whenever one exists, also
      // when every distance is huge.
      if(r < curMin || minPos < 0)
      {
         minPos = count;
         curMin = r;
      }
      ++count;
      if(count >= breakpoints.size())
         breakpoints.resize(2 * breakpoints.size());
   }
}

void TvnBoundFlippingRT::collectBreakpointsMin(int& count, int& minPos, const int* list,
                                               int listed, const double* delta,
                                               const double* values, const double* upper,
                                               const double* lower, BreakpointOrigin origin)
{
   const double e = epsilon;
   const double cd = currentDelta;
   double curMin = (count > 0 && minPos >= 0) ? breakpoints[minPos].value : infiniteBound;
   for(int k = 0; k < listed; ++k)
   {
      const int i = list[k];
      const double x = delta[i];
      const double v = values[i];
      double r;
      if(x > e && lower[i] > -infiniteBound)
      {
         const double t = lower[i] - v;
         r = t >= 0.0 ? cd / x : (cd - t) / x;
      }
      else if(x < -e && upper[i] < infiniteBound)
      {
         const double t = upper[i] - v;
         r = t <= 0.0 ? -(cd / x) : -((t + cd) / x);
      }
      else
         continue;

      breakpoints[count] = FlipBreakpoint{r, i, origin};
      if(r < curMin || minPos < 0)
      {
         minPos = count;
         curMin = r;
      }
      ++count;
      if(count >= breakpoints.size())
         breakpoints.resize(2 * breakpoints.size());
   }
}


TvnBoundFlippingRT::OriginData TvnBoundFlippingRT::originData(int origin)
{
   switch(origin)
   {
   case FVEC:
      return {solver->Fvec->delta.data(), solver->Fvec->data(), solver->LBbound.data(),
              solver->UBbound.data()};
   case PVEC:
      return {solver->Pvec->delta.data(), solver->Pvec->data(), solver->Lbound->data(),
              solver->Ubound->data()};
   default:
      return {solver->CoPvec->delta.data(), solver->CoPvec->data(), solver->CoLbound->data(),
              solver->CoUbound->data()};
   }
}

bool TvnBoundFlippingRT::dropIfBasic(FlipBreakpoint& bp)
{
   const VectorId id =
      bp.origin == PVEC ? solver->vectorIdAt(bp.index) : solver->covectorIdAt(bp.index);
   if(!solver->isBasicId(id))
      return false;
   if(bp.origin == PVEC)
      solver->Pvec->delta.clearEntry(bp.index);
   else
      solver->CoPvec->delta.clearEntry(bp.index);
   bp.index = -1;
   return true;
}

// The scan in ascending order keeps a candidate whenever its pivot beats
// the largest so far, so it ends on the first candidate, in that order, of
// the largest pivot: which pivot that is does not depend on the order, and
// one pass over the unsorted breakpoints finds it. Its first place is
// clear without sorting when one candidate of that pivot has a smaller
// value than every other; only equal values (or a NaN, which the order does
// not place) need the sorted scan, which then stops at that pivot. The
// breakpoints after the chosen one are left unsorted: nothing reads them.
int stableFlipBreakpoint(FlipBreakpoint* breakpoints, int from, int count, int& sorted,
                         double& moststable, double bpValue, const double* delta,
                         const double* values, const double* lower, const double* upper,
                         double max)
{
   double best = moststable;
   int first = -1;
   bool tiedValue = false;
   // A NaN anywhere, also among the breakpoints already passed, may have
   // left the sorted part out of order.
   bool unordered = false;
   for(int k = 0; k < from; ++k)
      if(std::isnan(breakpoints[k].value))
         unordered = true;
   for(int k = from; k < count; ++k)
   {
      const FlipBreakpoint& bp = breakpoints[k];
      if(std::isnan(bp.value))
         unordered = true;
      const int p = bp.index;
      const double pivot = std::fabs(delta[p]);
      if(!(pivot > moststable && pivot >= best)
         || !(bpValue >= boundDistance(delta[p], values[p], lower[p], upper[p], max)))
         continue;
      if(pivot > best)
      {
         best = pivot;
         first = k;
         tiedValue = false;
      }
      else if(bp.value < breakpoints[first].value)
      {
         first = k;
         tiedValue = false;
      }
      else if(bp.value == breakpoints[first].value)
         tiedValue = true;
   }
   if(first < 0)
      return -1;
   if(!tiedValue && !unordered)
   {
      moststable = best;
      return first;
   }

   int stableBp = -1;
   for(int k = from; k < count && moststable < best; ++k)
   {
      if(k > sorted)
         sorted = sortAhead(breakpoints, sorted, count);
      const int p = breakpoints[k].index;
      const double xp = delta[p];
      if(std::fabs(xp) > moststable
         && bpValue >= boundDistance(xp, values[p], lower[p], upper[p], max))
      {
         stableBp = k;
         moststable = std::fabs(xp);
      }
   }
   return stableBp;
}

// ---------------------------------------------------------------------------
// The blocking breakpoint
// ---------------------------------------------------------------------------

// val := (B - v) / x, x = delta[index], B the bound the entry moves towards.
// A ratio of the wrong sign beyond degeneps comes from a variable that
// already lies past that bound: the step becomes 0 and B moves onto v. Equal
// bounds always give 0, both moved onto v.
bool TvnBoundFlippingRT::getLeaveData(double& val, int& leave, int index, double stab,
                                      double degeneps, const double* delta,
                                      const double* values, double* lower, double* upper,
                                      double max)
{
   const double x = delta[index];
   if(stab > std::fabs(x))
      return false;
   leave = index;

   const bool towardsUpper = x * max > 0.0;
   double& bound = towardsUpper ? upper[index] : lower[index];
   const double v = values[index];
   val = (bound - v) / x;

   if(upper[index] != lower[index])
   {
      if((max > 0.0 && val < -degeneps) || (max < 0.0 && val > degeneps))
      {
         val = 0.0;
         solver->totalShift += towardsUpper ? v - bound : bound - v;
         bound = v;
      }
   }
   else
   {
      val = 0.0;
      solver->totalShift += v > upper[index] ? v - upper[index] : lower[index] - v;
      upper[index] = v;
      lower[index] = v;
   }
   return true;
}

bool TvnBoundFlippingRT::getEnterData(double& val, VectorId& enterId, int index, double stab,
                                      double degeneps, const double* delta, double* values,
                                      double* lower, double* upper, bool covector, double max)
{
   if(!covector)
      values[index] = solver->vectorSet->vector(index).dot(*solver->CoPvec);
   const double x = delta[index];
   if(stab > std::fabs(x))
      return false;
   enterId = covector ? solver->covectorIdAt(index) : solver->vectorIdAt(index);

   const bool towardsUpper = x * max > 0.0;
   double& bound = towardsUpper ? upper[index] : lower[index];
   const double v = values[index];
   val = (bound - v) / x;

   if(upper[index] != lower[index])
   {
      if((max > 0.0 && val < -degeneps) || (max < 0.0 && val > degeneps))
      {
         val = 0.0;
         solver->totalShift += towardsUpper ? v - bound : bound - v;
         bound = v;
      }
   }
   else
   {
      val = 0.0;
      solver->totalShift += v > upper[index] ? v - upper[index] : lower[index] - v;
      upper[index] = v;
      lower[index] = v;
   }
   return true;
}

// ---------------------------------------------------------------------------
// Flips
// ---------------------------------------------------------------------------

// Flipping a nonbasic variable from one bound to the other moves the bound
// that blocked it in the pricing (or Fvec) bounds onto the other side and
// opens the first to infinity, as its new status implies. The amounts form
// the right-hand side change:
//   PVEC (column j):      flipRhsUpdate += (new bound - old bound) a_j
//   COPVEC (row i):       flipRhsUpdate_i -= (new side - old side)
//   FVEC (position p):    flipRhsUpdate_p  = (old bound - new bound)
// and the right-hand side then loses flipRhsUpdate. A variable that sits at
// no bound cannot be flipped: it is reported and skipped.
void TvnBoundFlippingRT::flipAndUpdate(int& usedBp)
{
   TvnSolver& s = *solver;
   const int dim = s.covectorCount();
   flipRhsUpdate.clear();
   flipRhsUpdate.setDimension(dim);
   flipSolution.setDimension(dim);
   flipSolution.clear();

   int skipped = 0;
   for(int k = 0; k < usedBp; ++k)
   {
      const FlipBreakpoint& bp = breakpoints[k];
      const int p = bp.index;
      if(p < 0)
      {
         ++skipped;
         continue;
      }

      if(bp.origin == PVEC)
      {
         int& status = (*s.descriptor.repStatuses)[p];
         const VectorId id = s.vectorIdAt(p);
         const int j = s.indexOf(id);
         const double lower = id.isColId() ? s.lowerBound(j) : s.leftSide(j);
         const double upper = id.isColId() ? s.upperBound(j) : s.rightSide(j);
         double amount = 0.0;
         if(status == BasisDescriptor::NONBASIC_ON_LOWER)
         {
            status = BasisDescriptor::NONBASIC_ON_UPPER;
            amount = upper - lower;
            (*s.Ubound)[p] = (*s.Lbound)[p];
            (*s.Lbound)[p] = -infiniteBound;
         }
         else if(status == BasisDescriptor::NONBASIC_ON_UPPER)
         {
            status = BasisDescriptor::NONBASIC_ON_LOWER;
            amount = lower - upper;
            (*s.Lbound)[p] = (*s.Ubound)[p];
            (*s.Ubound)[p] = infiniteBound;
         }
         else
         {
            ++skipped;
            TVN_MSG_WARNING(messageStream
                               << "PVEC unexpected status: "
                               << static_cast<BasisDescriptor::VectorStatus>(status)
                               << " index: " << p << " val: " << (*s.Pvec)[p]
                               << " upd: " << s.Pvec->delta[p] << " lower: " << lower
                               << " upper: " << upper << " bp.val: " << bp.value << std::endl;);
         }
         flipRhsUpdate.addScaled(amount, s.vectorSet->vector(p));
      }
      else if(bp.origin == COPVEC)
      {
         int& status = (*s.descriptor.coRepStatuses)[p];
         const VectorId id = s.covectorIdAt(p);
         const int i = s.indexOf(id);
         const double lhs = id.isRowId() ? s.leftSide(i) : s.lowerBound(i);
         const double rhs = id.isRowId() ? s.rightSide(i) : s.upperBound(i);
         double amount = 0.0;
         if(status == BasisDescriptor::NONBASIC_ON_LOWER)
         {
            status = BasisDescriptor::NONBASIC_ON_UPPER;
            amount = rhs - lhs;
            (*s.CoLbound)[p] = -(*s.CoUbound)[p];
            (*s.CoUbound)[p] = infiniteBound;
         }
         else if(status == BasisDescriptor::NONBASIC_ON_UPPER)
         {
            status = BasisDescriptor::NONBASIC_ON_LOWER;
            amount = lhs - rhs;
            (*s.CoUbound)[p] = -(*s.CoLbound)[p];
            (*s.CoLbound)[p] = -infiniteBound;
         }
         else
         {
            ++skipped;
            TVN_MSG_WARNING(messageStream
                               << "COPVEC unexpected status: "
                               << static_cast<BasisDescriptor::VectorStatus>(status)
                               << " index: " << p << " val: " << (*s.CoPvec)[p]
                               << " upd: " << s.CoPvec->delta[p] << " lower: " << lhs
                               << " upper: " << rhs << " bp.val: " << bp.value << std::endl;);
         }
         flipRhsUpdate.setEntry(p, flipRhsUpdate[p] - amount);
      }
      else
      {
         // position p of the basis holds row or column basisIds[p]
         const VectorId& id = s.basisIds[p];
         const bool isRow = id.isRowId();
         const int n = s.indexOf(id);
         int& status = isRow ? s.descriptor.rowStatuses[n] : s.descriptor.colStatuses[n];
         const double lower = isRow ? s.leftSide(n) : s.lowerBound(n);
         const double upper = isRow ? s.rightSide(n) : s.upperBound(n);
         double amount = 0.0;
         if(status == BasisDescriptor::NONBASIC_ON_LOWER)
         {
            status = BasisDescriptor::NONBASIC_ON_UPPER;
            amount = lower - upper;
            s.LBbound[p] = -s.UBbound[p];
            s.UBbound[p] = infiniteBound;
         }
         else if(status == BasisDescriptor::NONBASIC_ON_UPPER)
         {
            status = BasisDescriptor::NONBASIC_ON_LOWER;
            amount = upper - lower;
            s.UBbound[p] = -s.LBbound[p];
            s.LBbound[p] = -infiniteBound;
         }
         else
         {
            ++skipped;
            TVN_MSG_WARNING(messageStream
                               << (isRow ? "unexpected basis status: " : "FVEC unexpected status: ")
                               << static_cast<BasisDescriptor::VectorStatus>(status)
                               << " index: " << p << " val: " << (*s.Fvec)[p]
                               << " upd: " << s.Fvec->delta[p] << " lower: " << lower
                               << " upper: " << upper << " bp.val: " << bp.value << std::endl;);
         }
         flipRhsUpdate.setEntry(p, amount);
      }
   }

   usedBp -= skipped;
   if(usedBp <= 0)
      return;
   if(s.representation == TvnSolver::ROW)
   {
      *s.CoPvecRhs -= flipRhsUpdate;
      s.extraCoSolveResult2 = &flipSolution;
      s.extraCoSolveRhs2 = &flipRhsUpdate;
   }
   else
   {
      *s.Frhs -= flipRhsUpdate;
      s.extraSolveResult2 = &flipSolution;
      s.extraSolveRhs2 = &flipRhsUpdate;
   }
}

// ---------------------------------------------------------------------------
// Entering algorithm (ROW): the leaving basis position
// ---------------------------------------------------------------------------

// The basic variables move by val x u (u = delta of Fvec, bounds UBbound /
// LBbound per basis position). Each entry that reaches a bound gives a
// breakpoint; |enterTest| is the slope of the objective along the step.
// Passing breakpoint p (a nonbasic variable of the primal held at position
// p, with bounds l <= u) lowers the slope by |u_p| (u - l). The breakpoints
// are passed in ascending order while the slope stays positive; the last
// one passed, or a later one with a larger pivot whose exact bound lies
// within its value, blocks the step, and the ones before the blocking
// breakpoint are flipped. Falls back to the fast test in COLUMN, while the
// flip potential is used up, and when every breakpoint was passed.
int TvnBoundFlippingRT::pickLeaving(double& val, double enterTest)
{
   TvnSolver& s = *solver;
   if(s.enterSteps % potentialPeriod == 0)
      flipPotential = 1.0;
   if(!enableBoundFlips || s.representation == TvnSolver::COLUMN || flipPotential <= 0.0)
      return TvnFastRT::pickLeaving(val, enterTest);

   resetTolerances();
   const double max = val;
   val = 0.0;
   int count = 0;
   int minPos = -1;

   SemiSparseVector<double>& u = s.Fvec->delta;
   u.rebuildIndex();
   const double* x = u.data();
   const double* fvec = s.Fvec->data();
   double* upper = s.UBbound.data();
   double* lower = s.LBbound.data();
   if(max > 0.0)
      collectBreakpointsMax(count, minPos, u.indexArray(), u.size(), x, fvec, upper, lower, FVEC);
   else
      collectBreakpointsMin(count, minPos, u.indexArray(), u.size(), x, fvec, upper, lower, FVEC);

   if(count == 0)
   {
      val = max;
      return -1;
   }

   std::swap(breakpoints[0], breakpoints[minPos]);
   int sorted = 0;

   double slope = std::fabs(enterTest);
   if(slope == 0.0)
      slope = std::fabs(s.instableEnterTest);
   if(!(slope > 0.0))
   {
      // No slope to spend: no breakpoint can be passed, and the fast test
      // takes the plain step.
      val = max;
      return TvnFastRT::pickLeaving(val, enterTest);
   }

   double moststable = 0.0;
   int i = 0;
   while(i < count && slope > 0.0)
   {
      if(i > sorted)
         sorted = sortAhead(breakpoints.data, sorted, count);
      const int p = breakpoints[i].index;
      const double pivot = std::fabs(x[p]);
      const VectorId& id = s.basisIds[p];
      const int n = s.indexOf(id);
      const double lo = id.isRowId() ? s.leftSide(n) : s.lowerBound(n);
      const double up = id.isRowId() ? s.rightSide(n) : s.upperBound(n);
      slope -= pivot * up - pivot * lo;
      if(pivot > moststable)
         moststable = pivot;
      ++i;
   }
   int usedBp = i - 1;

   if(slope > delta && usedBp >= count - 1)
   {
      flipPotential -= costAllPassed;
      val = max;
      return TvnFastRT::pickLeaving(val, enterTest);
   }

   // A later breakpoint with a larger pivot whose exact bound is reached
   // within the value of the last one passed blocks more stably.
   const int stableBp = stableFlipBreakpoint(breakpoints.data, usedBp + 1, count, sorted,
                                             moststable, breakpoints[usedBp].value, x, fvec,
                                             lower, upper, max);

   const double degeneps = currentDelta / moststable;
   const double stab = s.instableEnterRetry ? LOWSTAB : minStabilityFor(moststable);

   int leave = -1;
   bool found = false;
   if(stableBp >= 0)
   {
      found = moststable > stab
              && getLeaveData(val, leave, breakpoints[stableBp].index, moststable, degeneps, x,
                              fvec, lower, upper, max);
   }
   else
   {
      int k = usedBp;
      for(; k >= 0; --k)
      {
         if(breakpoints[k].index < 0)
            continue;
         if(getLeaveData(val, leave, breakpoints[k].index, moststable, degeneps, x, fvec, lower,
                         upper, max))
         {
            found = true;
            break;
         }
      }
      usedBp = found ? k : 0;
   }

   if(found)
   {
      acceptPick(*this, s, usedBp);
      return leave;
   }

   // No stable pivot: a refusal after two relaxations (val stays 0), else
   // one more try with relaxed tolerances.
   if(relaxCount >= maxRelaxations)
      return -1;
   relaxTolerances();
   ++relaxCount;
   val = max;
   return pickLeaving(val, enterTest);
}

// ---------------------------------------------------------------------------
// Leaving algorithm (COLUMN): the entering vector or covector
// ---------------------------------------------------------------------------

// The pricing values move by val x (delta of Pvec) per column and val x
// (delta of CoPvec) per row; each that reaches a bound gives a breakpoint.
// |theCoTest[leavePosition]| is the slope; passing the breakpoint of a
// nonbasic column or row with bounds (sides) l <= u lowers it by |x| (u - l).
// Basic columns and rows cannot enter: their breakpoints are dropped and
// their delta entries cleared. Otherwise as pickLeaving, with the
// recomputed Pvec value of every vector that is considered as blocking.
VectorId TvnBoundFlippingRT::pickEntering(double& val, int leavePosition)
{
   TvnSolver& s = *solver;
   if(s.leaveSteps % potentialPeriod == 0)
      flipPotential = 1.0;
   if(!enableBoundFlips || s.representation == TvnSolver::ROW || flipPotential <= 0.0)
      return TvnFastRT::pickEntering(val, leavePosition);

   resetTolerances();
   const double max = val;
   val = 0.0;
   int count = 0;
   int minPos = -1;
   VectorId enterId;

   SemiSparseVector<double>& pDelta = s.Pvec->delta;
   SemiSparseVector<double>& cDelta = s.CoPvec->delta;
   pDelta.rebuildIndex();
   cDelta.rebuildIndex();
   if(max > 0.0)
   {
      collectBreakpointsMax(count, minPos, pDelta.indexArray(), pDelta.size(), pDelta.data(),
                            s.Pvec->data(), s.Ubound->data(), s.Lbound->data(), PVEC);
      collectBreakpointsMax(count, minPos, cDelta.indexArray(), cDelta.size(), cDelta.data(),
                            s.CoPvec->data(), s.CoUbound->data(), s.CoLbound->data(), COPVEC);
   }
   else
   {
      collectBreakpointsMin(count, minPos, pDelta.indexArray(), pDelta.size(), pDelta.data(),
                            s.Pvec->data(), s.Ubound->data(), s.Lbound->data(), PVEC);
      collectBreakpointsMin(count, minPos, cDelta.indexArray(), cDelta.size(), cDelta.data(),
                            s.CoPvec->data(), s.CoUbound->data(), s.CoLbound->data(), COPVEC);
   }

   if(count == 0)
   {
      val = max;
      return enterId;
   }

   std::swap(breakpoints[0], breakpoints[minPos]);
   int sorted = 0;

   double slope = std::fabs(s.theCoTest[leavePosition]);
   if(slope == 0.0)
      slope = std::fabs(s.instableLeaveTest);
   if(!(slope > 0.0))
   {
      val = max;
      return TvnFastRT::pickEntering(val, leavePosition);
   }

   double moststable = 0.0;
   int i = 0;
   while(i < count && slope > 0.0)
   {
      if(i > sorted)
         sorted = sortAhead(breakpoints.data, sorted, count);
      FlipBreakpoint& bp = breakpoints[i];
      ++i;
      if(dropIfBasic(bp))
         continue;
      const OriginData data = originData(bp.origin);
      const double pivot = std::fabs(data.delta[bp.index]);
      // COLUMN representation: vectors are columns, covectors rows
      const double lo = bp.origin == PVEC ? s.lowerBound(bp.index) : s.leftSide(bp.index);
      const double up = bp.origin == PVEC ? s.upperBound(bp.index) : s.rightSide(bp.index);
      slope -= pivot * up - pivot * lo;
      if(pivot > moststable)
         moststable = pivot;
   }
   int usedBp = i - 1;

   if(slope > delta && usedBp >= count - 1)
   {
      flipPotential -= costAllPassed;
      val = max;
      return TvnFastRT::pickEntering(val, leavePosition);
   }
   if(moststable == 0.0)
   {
      // Every breakpoint passed was basic and dropped: none can block, and
      // the fast test takes the plain step over what is left.
      val = max;
      return TvnFastRT::pickEntering(val, leavePosition);
   }

   int stableBp = -1;
   const double bpValue = breakpoints[usedBp].value;
   for(int k = usedBp + 1; k < count; ++k)
   {
      if(k > sorted)
         sorted = sortAhead(breakpoints.data, sorted, count);
      FlipBreakpoint& bp = breakpoints[k];
      if(dropIfBasic(bp))
         continue;
      const OriginData data = originData(bp.origin);
      const int p = bp.index;
      const double xp = data.delta[p];
      double ratio = 0.0;
      if(std::fabs(xp) > moststable)
      {
         if(bp.origin == PVEC)
            data.values[p] = s.vectorSet->vector(p).dot(*s.CoPvec);
         ratio = boundDistance(xp, data.values[p], data.lower[p], data.upper[p], max);
         if(bpValue >= ratio)
         {
            stableBp = k;
            moststable = std::fabs(xp);
         }
      }
      if(ratio > bpValue + delta)
         break;
   }

   const double degeneps = currentDelta / moststable;
   const double stab = s.instableLeaveRetry ? LOWSTAB : minStabilityFor(moststable);

   bool found = false;
   if(stableBp >= 0)
   {
      const FlipBreakpoint& bp = breakpoints[stableBp];
      const OriginData data = originData(bp.origin);
      found = moststable > stab
              && getEnterData(val, enterId, bp.index, stab, degeneps, data.delta, data.values,
                              data.lower, data.upper, bp.origin == COPVEC, max);
   }
   else
   {
      int k = usedBp;
      for(; k >= 0; --k)
      {
         const FlipBreakpoint& bp = breakpoints[k];
         if(bp.index < 0)
            continue;
         const OriginData data = originData(bp.origin);
         if(getEnterData(val, enterId, bp.index, stab, degeneps, data.delta, data.values,
                         data.lower, data.upper, bp.origin == COPVEC, max))
         {
            found = true;
            break;
         }
      }
      usedBp = found ? k : 0;
   }

   if(found)
   {
      acceptPick(*this, s, usedBp);
      return enterId;
   }

   if(relaxCount >= maxRelaxations)
      return VectorId();
   relaxTolerances();
   ++relaxCount;
   val = max;
   return pickEntering(val, leavePosition);
}

} // namespace tarven
