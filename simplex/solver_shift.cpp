// Bound shifting and perturbation.
//
// Values that start outside their bounds get the bound moved a small random
// distance beyond them (shifting, at initialization); bounds that block the
// current direction after many degenerate steps are moved likewise
// (perturbation). totalShift sums every move in force; removeShifts puts the
// bounds back where the current values allow and recounts it.
//
// The moved bounds: UBbound/LBbound (basis positions) in the entering
// algorithm, the bound stores of Pvec and CoPvec in the leaving one.

#include <cmath>
#include <cstdint>
#include <iostream>

#include "foundation/messages.h"
#include "simplex/solver.h"
#include "simplex/solver_statuses.h"

namespace tarven
{

using namespace solver_statuses;

namespace
{

using VS = BasisDescriptor::VectorStatus;

/// Random move sizes in [lo, hi) = [10 tol, 100 tol) from a linear
/// congruential generator. Every routine seeds a new one, so each call draws
/// the same sequence and runs are reproducible; the state advances only when
/// an amount is drawn.
class ShiftAmounts
{
public:
   explicit ShiftAmounts(double tol) : lo(10.0 * tol), hi(100.0 * tol), state(0)
   {
      // The seed places mid in [lo, hi] on a 2^31 scale: 0.5 when the range
      // holds it, else the range's middle (seed 2^30).
      const double mid = (lo <= 0.5 && 0.5 <= hi) ? 0.5 : (lo + hi) / 2.0;
      const double range = hi - lo;
      // A degenerate range (tolerance 0 or not finite) would make the
      // conversion below undefined; seed 0 then.
      if(range > 0.0 && std::isfinite(range))
      {
         const double scaled = (mid - lo) / range * 32768.0 * 65536.0;
         const std::int64_t whole = static_cast<std::int64_t>(scaled);
         state = static_cast<std::uint32_t>(static_cast<std::uint64_t>(whole));
      }
   }

   /// The next amount: state := state x 1103515245 + 12345 (mod 2^32),
   /// r := bits 16..30 of the state, amount := lo + r / 32768 x (hi - lo).
   double next()
   {
      state = state * 1103515245u + 12345u;
      const std::uint32_t r = (state >> 16) & 0x7fffu;
      return lo + static_cast<double>(r) / 32768.0 * (hi - lo);
   }

private:
   double lo;
   double hi;
   std::uint32_t state;
};

/// Shifting of one value x against [lower, upper] at initialization: a value
/// above the upper bound by more than the allowance (or, with `inclusive`,
/// by the allowance exactly) moves the upper bound to x + amount, one below
/// the lower bound the lower bound to x - amount. A fixed pair (lower =
/// upper) is moved onto x, both bounds, without a random amount. Returns
/// the size of the move.
double shiftOne(double x, double& upper, double& lower, double allow, bool inclusive,
                ShiftAmounts& amounts)
{
   const bool aboveUpper = inclusive ? x >= upper + allow : x > upper + allow;
   if(aboveUpper)
   {
      const double old = upper;
      if(upper == lower)
      {
         upper = x;
         lower = x;
         return x - old;
      }
      upper = x + amounts.next();
      return upper - old;
   }
   const bool belowLower = inclusive ? x <= lower - allow : x < lower - allow;
   if(belowLower)
   {
      const double old = lower;
      if(upper == lower)
      {
         upper = x;
         lower = x;
         return old - x;
      }
      lower = x - amounts.next();
      return old - lower;
   }
   return 0.0;
}

} // namespace

// ENTER: for every basis position (last to first) whose Fvec value lies
// outside [LBbound, UBbound] by more than entertol - epsilon, the violated
// bound is moved beyond the value; totalShift grows by each move.
void TvnSolver::shiftViolatedFvecBounds()
{
   ShiftAmounts amounts(entertol());
   const double allow = entertol() - epsilon();
   const DeltaVector<double>& values = *Fvec;
   for(int i = covectorCount() - 1; i >= 0; --i)
      totalShift += shiftOne(values[i], UBbound[i], LBbound[i], allow, false, amounts);
}

// LEAVE: the same for CoPvec against its stores over the covectors and then
// for Pvec against its stores over the vectors, skipping those basic in the
// current form (their values are not tested), with allowance leavetol -
// epsilon; the comparisons include equality. One generator serves both passes.
void TvnSolver::shiftViolatedPricingBounds()
{
   ShiftAmounts amounts(leavetol());
   const double allow = leavetol() - epsilon();

   const DeltaVector<double>& coValues = *CoPvec;
   DenseVector<double>& coUpper = *CoUbound;
   DenseVector<double>& coLower = *CoLbound;
   for(int i = covectorCount() - 1; i >= 0; --i)
   {
      if(basicInForm(*this, covectorStatus(*this, i)))
         continue;
      totalShift += shiftOne(coValues[i], coUpper[i], coLower[i], allow, true, amounts);
   }

   const DeltaVector<double>& values = *Pvec;
   DenseVector<double>& upper = *Ubound;
   DenseVector<double>& lower = *Lbound;
   for(int i = vectorCount() - 1; i >= 0; --i)
   {
      if(basicInForm(*this, vectorStatus(*this, i)))
         continue;
      totalShift += shiftOne(values[i], upper[i], lower[i], allow, true, amounts);
   }
}

namespace
{

/// The perturbation of one vector with delta d: over d's listed positions g
/// (from the last listed minus `start` down, by `stride`), a position that
/// `skip` does not exclude and whose bounds differ gets the bound its value
/// runs into moved a random amount beyond the value, when the value lies
/// within eps of it. Moving "up" the value runs into the upper bound where
/// d[g] > eps and into the lower one where d[g] < -eps; "down" the reverse.
/// Returns the sum of the moves.
template <class Skip>
double perturbPositions(const DeltaVector<double>& update, DenseVector<double>& lower,
                        DenseVector<double>& upper, double eps, double tol, int start,
                        int stride, bool up, Skip skip)
{
   ShiftAmounts amounts(tol);
   const SemiSparseVector<double>& d = update.delta;
   if(stride < 1)
      stride = 1;
   double moved = 0.0;
   for(int k = d.size() - 1 - start; k >= 0; k -= stride)
   {
      const int g = d.index(k);
      const double x = update[g];
      const double dg = d[g];
      const bool intoUpper = up ? dg > eps : dg < -eps;
      const bool intoLower = up ? dg < -eps : dg > eps;
      // skip only reads, and costs look-ups of its own: it is asked last,
      // for the few positions that would move.
      if(intoUpper)
      {
         if(upper[g] != lower[g] && x >= upper[g] - eps && !skip(g))
         {
            const double old = upper[g];
            upper[g] = x + amounts.next();
            moved += upper[g] - old;
         }
      }
      else if(intoLower)
      {
         if(upper[g] != lower[g] && x <= lower[g] + eps && !skip(g))
         {
            const double old = lower[g];
            lower[g] = x - amounts.next();
            moved += old - lower[g];
         }
      }
   }
   return moved;
}

/// The entering perturbation leaves positions alone whose row or column is
/// boxed by its own bounds.
struct SkipBoxedPosition
{
   const TvnSolver& solver;
   bool operator()(int g) const
   {
      const VectorId& id = solver.basisIds[g];
      const VS implied = id.isRowId() ? solver.rowBasicStatus(RowId(id))
                                      : solver.colBasicStatus(ColId(id));
      return implied == BasisDescriptor::BASIC_BOXED;
   }
};

/// The leaving perturbation moves only entries nonbasic in the current form.
struct SkipUnlessNonbasic
{
   const GrowArray<int>& statuses;
   int representation;
   bool operator()(int g) const
   {
      return !(statuses[g] * representation < 0);
   }
};

} // namespace

void TvnSolver::perturbBoundsDown(const DeltaVector<double>& update, DenseVector<double>& lower,
                                  DenseVector<double>& upper, double eps, double tol, int start,
                                  int stride)
{
   totalShift += perturbPositions(update, lower, upper, eps, tol, start, stride, false,
                                  SkipBoxedPosition{*this});
}

void TvnSolver::perturbBoundsUp(const DeltaVector<double>& update, DenseVector<double>& lower,
                                DenseVector<double>& upper, double eps, double tol, int start,
                                int stride)
{
   totalShift += perturbPositions(update, lower, upper, eps, tol, start, stride, true,
                                  SkipBoxedPosition{*this});
}

double TvnSolver::perturbStatusBoundsDown(const DeltaVector<double>& update,
                                          DenseVector<double>& lower, DenseVector<double>& upper,
                                          double eps, double tol, const GrowArray<int>& statuses,
                                          int start, int stride)
{
   return perturbPositions(update, lower, upper, eps, tol, start, stride, false,
                           SkipUnlessNonbasic{statuses, static_cast<int>(representation)});
}

double TvnSolver::perturbStatusBoundsUp(const DeltaVector<double>& update,
                                        DenseVector<double>& lower, DenseVector<double>& upper,
                                        double eps, double tol, const GrowArray<int>& statuses,
                                        int start, int stride)
{
   return perturbPositions(update, lower, upper, eps, tol, start, stride, true,
                           SkipUnlessNonbasic{statuses, static_cast<int>(representation)});
}

// ENTER, step with a non-positive direction: perturbs UBbound/LBbound at
// the nonzeros of Fvec's delta (tolerance entertol).
void TvnSolver::perturbEnterBoundsDown()
{
   if(!Fvec->delta.isIndexValid())
      Fvec->delta.rebuildIndex();
   perturbBoundsDown(*Fvec, LBbound, UBbound, epsilon(), entertol(), 0, 1);
}

// ENTER, step with a positive direction.
void TvnSolver::perturbEnterBoundsUp()
{
   if(!Fvec->delta.isIndexValid())
      Fvec->delta.rebuildIndex();
   perturbBoundsUp(*Fvec, LBbound, UBbound, epsilon(), entertol(), 0, 1);
}

namespace
{

using StatusPerturbation = double (TvnSolver::*)(const DeltaVector<double>&, DenseVector<double>&,
                                                 DenseVector<double>&, double, double,
                                                 const GrowArray<int>&, int, int);

/// LEAVE: `perturb` (the up or the down form) over the stores of Pvec and
/// then of CoPvec at the nonzeros of their deltas (tolerance leavetol, a fresh
/// generator for each); returns the new totalShift.
double perturbLeaveStores(TvnSolver& s, StatusPerturbation perturb)
{
   if(!s.Pvec->delta.isIndexValid())
      s.Pvec->delta.rebuildIndex();
   if(!s.CoPvec->delta.isIndexValid())
      s.CoPvec->delta.rebuildIndex();
   const bool column = s.representation == TvnSolver::COLUMN;
   const GrowArray<int>& vectorStatuses =
      column ? s.descriptor.colStatuses : s.descriptor.rowStatuses;
   const GrowArray<int>& covectorStatuses =
      column ? s.descriptor.rowStatuses : s.descriptor.colStatuses;
   s.totalShift += (s.*perturb)(*s.Pvec, *s.Lbound, *s.Ubound, s.epsilon(), s.leavetol(),
                                vectorStatuses, 0, 1);
   s.totalShift += (s.*perturb)(*s.CoPvec, *s.CoLbound, *s.CoUbound, s.epsilon(), s.leavetol(),
                                covectorStatuses, 0, 1);
   return s.totalShift;
}

} // namespace

// LEAVE, step with a non-positive maximum: perturbs the stores of Pvec and
// then of CoPvec at the nonzeros of their deltas.
double TvnSolver::perturbLeaveBoundsDown()
{
   return perturbLeaveStores(*this, &TvnSolver::perturbStatusBoundsDown);
}

// LEAVE, step with a positive maximum.
double TvnSolver::perturbLeaveBoundsUp()
{
   return perturbLeaveStores(*this, &TvnSolver::perturbStatusBoundsUp);
}

namespace
{

/// Reset-or-count of a bound pair (U, L) with unshifted values (u0, l0) and
/// current value x: a bound that x no longer needs (x within tol of the
/// unshifted bound's feasible side) goes back, otherwise its shift is
/// counted. With `resetPartner` and u0 = l0 each reset also resets the other
/// bound.
void resetOrCount(double& U, double& L, double u0, double l0, double x, double tol,
                  bool resetPartner, double& shift)
{
   const bool fixed = resetPartner && u0 == l0;
   if(u0 + tol > x)
   {
      U = u0;
      if(fixed)
         L = l0;
   }
   else
      shift += U - u0;
   if(x > l0 - tol)
   {
      L = l0;
      if(fixed)
         U = u0;
   }
   else
      shift += l0 - L;
}

/// Counts the shift of a pair that stays as it is.
void countShift(double U, double L, double u0, double l0, double& shift)
{
   if(U > u0)
      shift += U - u0;
   if(l0 > L)
      shift += l0 - L;
}

/// Counts the larger-side shift of a pair that stays: the upper one when
/// there is one, else the lower one.
void countEitherShift(double U, double L, double u0, double l0, double& shift)
{
   if(U > u0)
      shift += U - u0;
   else if(l0 > L)
      shift += l0 - L;
}

/// Leaving algorithm, ROW representation: one row or column's pair against
/// its LP bounds [l0, u0]. A fixed pair (u0 = l0) stays and counts its upper
/// shift, else its lower one; a basic entry's pair stays and counts the
/// larger side; a nonbasic one is reset where the value x allows.
void unshiftPrimalPair(double& U, double& L, double u0, double l0, double x, double tol,
                       bool basic, double& shift)
{
   if(u0 == l0)
   {
      if(U > u0)
         shift += U - u0;
      else
         shift += l0 - L;
   }
   else if(basic)
      countEitherShift(U, L, u0, l0, shift);
   else
      resetOrCount(U, L, u0, l0, x, tol, false, shift);
}

/// The unshifted dual bounds of a column in the leaving algorithm with
/// COLUMN representation (those its status set up): +inf above when it may
/// move down freely, -inf below when it may move up, else its stored
/// objective c.
void unshiftedColumnDualBounds(int status, double c, double& u0, double& l0)
{
   switch(status)
   {
   case BasisDescriptor::NONBASIC_FIXED:
   case BasisDescriptor::BASIC_EQUAL_BOUNDS:
      u0 = infinity;
      l0 = -infinity;
      break;
   case BasisDescriptor::NONBASIC_ON_LOWER:
   case BasisDescriptor::BASIC_LOWER_ONLY:
      u0 = infinity;
      l0 = c;
      break;
   case BasisDescriptor::NONBASIC_ON_UPPER:
   case BasisDescriptor::BASIC_UPPER_ONLY:
      u0 = c;
      l0 = -infinity;
      break;
   default:
      u0 = c;
      l0 = c;
      break;
   }
}

} // namespace

// Puts shifted bounds back to their unshifted values (recomputed from the LP
// and the statuses as at set-up) wherever the current value allows it, and
// recounts totalShift as the sum of the shifts that remain. Tolerance:
// entertol in ENTER, leavetol in LEAVE. Does nothing but its message while
// the working vectors are stale.
void TvnSolver::removeShifts()
{
   TVN_MSG_INFO3(messageStream << "DSHIFT07 = " << "unshifting ..." << std::endl;);
   if(!vectorsInitialized)
      return;

   totalShift = 0.0;
   double& shift = totalShift;

   if(algorithmType == ENTER)
   {
      const double tol = entertol();
      const DeltaVector<double>& values = *Fvec;
      if(representation == COLUMN)
      {
         for(int i = covectorCount() - 1; i >= 0; --i)
         {
            const PositionEntry e = entryAtPosition(*this, i);
            const double u0 = e.isRow ? -leftSide(e.number) : upperBound(e.number);
            const double l0 = e.isRow ? -rightSide(e.number) : lowerBound(e.number);
            if(u0 != l0)
               resetOrCount(UBbound[i], LBbound[i], u0, l0, values[i], tol, false, shift);
            else
               countEitherShift(UBbound[i], LBbound[i], u0, l0, shift);
         }
         for(int i = rowCount() - 1; i >= 0; --i)
         {
            if(basicInForm(*this, descriptor.rowStatuses[i]))
               continue;
            countShift(rowUpperStorage[i], rowLowerStorage[i], -leftSide(i), -rightSide(i),
                       shift);
         }
         for(int j = columnCount() - 1; j >= 0; --j)
         {
            if(basicInForm(*this, descriptor.colStatuses[j]))
               continue;
            countShift(colUpperStorage[j], colLowerStorage[j], upperBound(j), lowerBound(j),
                       shift);
         }
      }
      else
      {
         for(int i = covectorCount() - 1; i >= 0; --i)
         {
            const PositionEntry e = entryAtPosition(*this, i);
            double u0 = 0.0;
            double l0 = 0.0;
            dualBoundsForStatus(e.status, u0, l0);
            const double x = values[i];
            // Every bound left away from its unshifted value is counted, the
            // lower one of an open pair and a fixed pair's bounds that stay
            // near the value as well: a shift in force must never read as 0.
            if(UBbound[i] != LBbound[i])
               shift += std::fabs(UBbound[i] - u0) + std::fabs(LBbound[i] - l0);
            else
            {
               if(u0 - tol > x)
                  UBbound[i] = u0;
               else
                  shift += std::fabs(UBbound[i] - u0);
               if(x > l0 + tol)
                  LBbound[i] = l0;
               else
                  shift += std::fabs(l0 - LBbound[i]);
            }
         }
         // A nonbasic row or column counts its shift away from the dual
         // bounds of its status.
         const auto countNonbasicShift = [&](int rawStatus, double U, double L) {
            const VS status = static_cast<VS>(rawStatus);
            if(basicInForm(*this, status))
               return;
            double u0 = 0.0;
            double l0 = 0.0;
            dualBoundsForStatus(status, u0, l0);
            countShift(U, L, u0, l0, shift);
         };
         for(int i = rowCount() - 1; i >= 0; --i)
            countNonbasicShift(descriptor.rowStatuses[i], rowUpperStorage[i], rowLowerStorage[i]);
         for(int j = columnCount() - 1; j >= 0; --j)
            countNonbasicShift(descriptor.colStatuses[j], colUpperStorage[j], colLowerStorage[j]);
      }
      return;
   }

   const double tol = leavetol();
   if(representation == COLUMN)
   {
      // Rows are the covectors (values in CoPvec), columns the vectors (Pvec).
      const DeltaVector<double>& rowValues = *CoPvec;
      for(int i = rowCount() - 1; i >= 0; --i)
      {
         const VS status = static_cast<VS>(descriptor.rowStatuses[i]);
         double u0 = 0.0;
         double l0 = 0.0;
         dualBoundsForStatus(status, u0, l0);
         if(basicInForm(*this, status))
            countEitherShift(rowUpperStorage[i], rowLowerStorage[i], u0, l0, shift);
         else
            resetOrCount(rowUpperStorage[i], rowLowerStorage[i], u0, l0, rowValues[i], tol, true,
                         shift);
      }
      const DeltaVector<double>& colValues = *Pvec;
      for(int j = columnCount() - 1; j >= 0; --j)
      {
         const int status = descriptor.colStatuses[j];
         double u0;
         double l0;
         unshiftedColumnDualBounds(status, storedObjective(j), u0, l0);
         if(basicInForm(*this, status))
            countEitherShift(colUpperStorage[j], colLowerStorage[j], u0, l0, shift);
         else
            resetOrCount(colUpperStorage[j], colLowerStorage[j], u0, l0, colValues[j], tol, true,
                         shift);
      }
      return;
   }

   // ROW: rows are the vectors (values in Pvec), columns the covectors (CoPvec).
   const DeltaVector<double>& rowValues = *Pvec;
   for(int i = rowCount() - 1; i >= 0; --i)
      unshiftPrimalPair(rowUpperStorage[i], rowLowerStorage[i], rightSide(i), leftSide(i),
                        rowValues[i], tol, basicInForm(*this, descriptor.rowStatuses[i]), shift);
   const DeltaVector<double>& colValues = *CoPvec;
   for(int j = columnCount() - 1; j >= 0; --j)
      unshiftPrimalPair(colUpperStorage[j], colLowerStorage[j], upperBound(j), lowerBound(j),
                        colValues[j], tol, basicInForm(*this, descriptor.colStatuses[j]), shift);
}

} // namespace tarven
