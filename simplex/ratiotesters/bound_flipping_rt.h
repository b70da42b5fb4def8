#ifndef TARVEN_SIMPLEX_RATIOTESTERS_BOUND_FLIPPING_RT_H
#define TARVEN_SIMPLEX_RATIOTESTERS_BOUND_FLIPPING_RT_H

#include "foundation/arrays.h"
#include "foundation/dense_vector.h"
#include "foundation/semi_sparse_vector.h"
#include "simplex/price_records.h"
#include "simplex/ratiotesters/fast_rt.h"

namespace tarven
{

/// The more stable blocking breakpoint of a long step in ROW: among
/// breakpoints[from .. count-1] the candidates are those whose exact bound
/// distance (the value without the bound tolerance, from delta, values and
/// the bounds at the breakpoint's index) is at most bpValue and whose pivot
/// |delta| exceeds moststable. Returns the position of the first candidate
/// of the largest pivot in ascending order of value, with moststable raised
/// to that pivot; -1, moststable unchanged, when there is none. Breakpoints
/// up to `sorted` are in order; breakpoints of equal value are ordered as
/// the on-demand partialQuickSort in chunks of 4 (which then advances
/// `sorted`) puts them, so the choice equals that of a scan over all of them
/// in that order. Breakpoints after the chosen one may stay unsorted.
int stableFlipBreakpoint(FlipBreakpoint* breakpoints, int from, int count, int& sorted,
                         double& moststable, double bpValue, const double* delta,
                         const double* values, const double* lower, const double* upper,
                         double max);

/// The long-step ratio test of the dual simplex flavour (pickLeaving in ROW,
/// pickEntering in COLUMN representation).
///
/// Every moving quantity that reaches a bound gives a breakpoint: the step
/// at which it gets there. The breakpoints are passed in ascending order as
/// long as the slope of the objective along the step stays positive; each
/// passed breakpoint belongs to a boxed nonbasic variable that is flipped to
/// its other bound instead of blocking the step. The flips change a
/// right-hand side; that change is registered with the solver, which solves
/// it together with the step's own solve. Everywhere else, and while the
/// flip potential is used up, the fast test decides.
class TvnBoundFlippingRT : public TvnFastRT
{
public:
   bool enableBoundFlips;                   ///< long steps allowed; always true
   double flipPotential;                    ///< budget for long steps; reset to 1 every 100 steps
   int relaxCount;                          ///< relaxations since the last successful long-step pick
   GrowArray<FlipBreakpoint> breakpoints;   ///< 10 entries after construction
   SemiSparseVector<double> flipRhsUpdate;  ///< right-hand side change of the flips
   DenseVector<double> flipSolution;        ///< the solved change, filled by the step's solve

   TvnBoundFlippingRT();
   /// Copies the members of the fast test (scanningCovectors false); the
   /// long-step members start fresh, as after construction.
   TvnBoundFlippingRT(const TvnBoundFlippingRT& other);
   /// As the copy constructor, keeping this object's work memory.
   TvnBoundFlippingRT& operator=(const TvnBoundFlippingRT& other);
   ~TvnBoundFlippingRT() override;

   int pickLeaving(double& val, double enterTest) override;
   VectorId pickEntering(double& val, int leavePosition) override;
   TvnRatioTester* duplicate() const override;

   /// Appends the breakpoints of one vector for a positive step: for each of
   /// the `listed` indices i of `list`, with x = delta[i], v = values[i],
   /// e = epsilon and cd = currentDelta,
   ///   x >  e, upper[i] finite: r = cd / x when v >= upper[i], else (upper[i] - v + cd) / x
   ///   x < -e, lower[i] finite: r = -cd / x when v <= lower[i], else (lower[i] - v - cd) / x
   /// stored as (r, i, origin) at position count (count += 1). minPos is kept
   /// at the smallest stored value. The array doubles its size when full.
   void collectBreakpointsMax(int& count, int& minPos, const int* list, int listed,
                              const double* delta, const double* values, const double* upper,
                              const double* lower, BreakpointOrigin origin);
   /// The same for a negative step, the step stored as a positive distance:
   ///   x >  e, lower[i] finite: r = cd / x when v <= lower[i], else (cd - (lower[i] - v)) / x
   ///   x < -e, upper[i] finite: r = -(cd / x) when v >= upper[i], else -((upper[i] - v + cd) / x)
   void collectBreakpointsMin(int& count, int& minPos, const int* list, int listed,
                              const double* delta, const double* values, const double* upper,
                              const double* lower, BreakpointOrigin origin);

   /// Takes basis position `index` as the blocking one when its pivot
   /// |delta[index]| reaches stab: leave := index and val := (B - values) /
   /// delta with B the bound it moves towards (upper when delta x max > 0).
   /// A step backwards beyond degeneps becomes 0 with B shifted onto the
   /// value; equal bounds give the step 0 with both on the value (shifts add
   /// to totalShift). False when the pivot is below stab.
   bool getLeaveData(double& val, int& leave, int index, double stab, double degeneps,
                     const double* delta, const double* values, double* lower, double* upper,
                     double max);
   /// The same for an entering vector (its Pvec value first recomputed from
   /// the LP) or covector; enterId := its id.
   bool getEnterData(double& val, VectorId& enterId, int index, double stab, double degeneps,
                     const double* delta, double* values, double* lower, double* upper,
                     bool covector, double max);

   /// Flips the variables of the first usedBp breakpoints to their other
   /// bounds (statuses and bound vectors), collects the change of the
   /// right-hand side in flipRhsUpdate, subtracts it from the right-hand side
   /// (CoPvecRhs in ROW, Frhs in COLUMN) and registers flipRhsUpdate and
   /// flipSolution as the step's extra solve. usedBp returns the flips done.
   void flipAndUpdate(int& usedBp);

private:
   /// The bound vectors and values of a breakpoint's origin.
   struct OriginData
   {
      double* delta;
      double* values;
      double* lower;
      double* upper;
   };
   OriginData originData(int origin);
   /// In the leaving algorithm: a breakpoint whose vector or covector is
   /// basic cannot enter; it is dropped (index -1) and its delta entry
   /// cleared. True when dropped.
   bool dropIfBasic(FlipBreakpoint& bp);
};

} // namespace tarven

#endif
