#ifndef TARVEN_SIMPLEX_RATIOTESTERS_FAST_RT_H
#define TARVEN_SIMPLEX_RATIOTESTERS_FAST_RT_H

#include "foundation/delta_vector.h"
#include "foundation/dense_vector.h"
#include "simplex/ratiotester.h"

namespace tarven
{

/// The fast ratio test with adaptive tolerances.
///
/// A first pass finds the largest step that the bounds relaxed by
/// `currentDelta` allow. When the pivot of the blocking entry is small
/// against the largest pivot seen, a second pass picks the most stable entry
/// that blocks within that step. When none qualifies the tester relaxes its
/// tolerances (smaller minimum pivot, wider bound relaxation) and tries once
/// more; every successful pick tightens them again. A chosen variable that
/// would move backwards beyond its bound gets that bound shifted onto its
/// value (recorded in the solver's totalShift), which makes the step 0.
///
/// Outcomes follow the ratio tester contract. A refusal (a blocking entry
/// exists but no pivot is stable enough) always sets val to `refusedStep`,
/// which differs from every step the caller can pass when a refusal is
/// possible (|val| > 1e-10), so the caller never reads it as "nothing blocks"
/// and never flips the entering variable past a blocking one.
class TvnFastRT : public TvnRatioTester
{
public:
   /// Minimum pivot on the retry of a candidate refused as unstable.
   static constexpr double LOWSTAB = 1e-10;
   /// The step a refusal reports: 0, while refusals occur only for steps of
   /// size above 1e-10.
   static constexpr double refusedStep = 0.0;

   double minStability;     ///< smallest pivot the second pass accepts (scaled, see minStabilityFor)
   double epsilon;          ///< zero tolerance of the delta entries; 1e-10 at every pick
   double currentDelta;     ///< current bound relaxation; starts at delta
   bool scanningCovectors;  ///< a pass over CoPvec (true) or Pvec (false) is running

   TvnFastRT();
   /// Copies solver, name, type, delta, minStability, epsilon and
   /// currentDelta; scanningCovectors starts false.
   TvnFastRT(const TvnFastRT& other);
   TvnFastRT& operator=(const TvnFastRT& other);

   /// Stores the solver and sets up for its algorithm type.
   void attachSolver(TvnSolver* s) override;
   /// type := t; minStability := 1e-5; currentDelta := delta.
   void changeAlgorithmType(TvnSolver::AlgorithmType t) override;
   /// delta := currentDelta := max(d, 1e-16).
   void setBoundTolerance(double d) override;
   /// The current bound relaxation.
   double boundTolerance() const override;

   int pickLeaving(double& val, double enterTest) override;
   VectorId pickEntering(double& val, int leavePosition) override;
   TvnRatioTester* duplicate() const override;

   // Tolerance steps.
   /// epsilon := 1e-10.
   void resetTolerances();
   /// minStability x 0.95; currentDelta + 3e-5.
   void relaxTolerances();
   /// currentDelta back towards delta (by 1e-5, and 2e-5 more above 1e-4),
   /// minStability back towards 1e-5 (divided by 0.9, twice below 1e-6).
   void tightenTolerances();
   /// minStability, scaled up by maxabs / 1000 once the largest pivot
   /// reaches 1000.
   double minStabilityFor(double maxabs) const;

   // Passes over the listed nonzeros of update.delta (list positions from
   // `start` on, stepping by `incr`), with the values of `update` and the
   // bounds `lower` / `upper`.
   /// First pass, positive step: the entry whose relaxed bound allows the
   /// smallest step below val. val is lowered to that step, maxabs raised to
   /// the largest |delta| seen. Returns the entry or -1.
   int maxDelta(double& val, double& maxabs, DeltaVector<double>& update,
                const DenseVectorView<double>& lower, const DenseVectorView<double>& upper,
                int start = 0, int incr = 1);
   /// First pass, negative step (the mirror; val is raised).
   int minDelta(double& val, double& maxabs, DeltaVector<double>& update,
                const DenseVectorView<double>& lower, const DenseVectorView<double>& upper,
                int start = 0, int incr = 1);
   /// Second pass, positive step (stab >= 0): among entries with
   /// |delta| > stab whose unrelaxed ratio is at most max, the last one with a
   /// larger pivot than every earlier choice (stab grows with each). Returns
   /// it or -1; when none, best is the largest ratio beyond max and bestDelta
   /// that entry's distance to the bound it moves towards.
   int maxSelect(double& sel, double& stab, double& best, double& bestDelta, double max,
                 DeltaVector<double>& update, const DenseVectorView<double>& lower,
                 const DenseVectorView<double>& upper, int start = 0, int incr = 1);
   /// Second pass, negative step (the mirror: best is the smallest ratio).
   int minSelect(double& sel, double& stab, double& best, double& bestDelta, double max,
                 DeltaVector<double>& update, const DenseVectorView<double>& lower,
                 const DenseVectorView<double>& upper, int start = 0, int incr = 1);
   /// How a pass tells the entries it skips (see passArrays).
   enum SkipRule
   {
      skipNone,       ///< no entry is skipped
      skipPositive,   ///< status > 0 skips; the statuses cover every position
      skipNegative,   ///< status < 0 skips; the statuses cover every position
      skipBelowCount  ///< i < statusCount and status x sign > 0 skips
   };
   /// The arrays a pass over one vector reads, taken out of their
   /// containers once per pass.
   struct PassArrays
   {
      const int* list;     ///< listed positions of the delta
      int size;            ///< their number
      const double* delta; ///< delta values
      const double* value; ///< current values
      const double* lower;
      const double* upper;
      const int* statuses; ///< null: no entry is skipped
      int statusCount;     ///< entries at or beyond it are not skipped
      int sign;            ///< a status s skips its entry when s x sign > 0
      SkipRule skip;       ///< the same rule, reduced to the test it needs
   };

   /// Final check of pickLeaving for a positive step; true when the pick must
   /// be retried (no position chosen).
   bool maxShortLeave(double& sel, int leave, double maxabs);
   /// The same for a negative step.
   bool minShortLeave(double& sel, int leave, double maxabs);
   /// Final check of pickEntering for a positive step: the exact step to the
   /// candidate's bound; true when the pick must be retried (no candidate, or
   /// it is basic: its delta entry is then cleared).
   bool maxReEnter(double& sel, double maxabs, const VectorId& id, int nr);
   /// The same for a negative step.
   bool minReEnter(double& sel, double maxabs, const VectorId& id, int nr);

protected:
   /// For derived testers: the name, delta 1e-6, set up as after construction.
   explicit TvnFastRT(const char* strategy);

private:
   /// Makes update.delta's index list valid for a pass: with an invalid
   /// list every entry is visited in index order, entries with |x| <= epsilon
   /// are set to 0 and the others listed.
   void listNonzeros(DeltaVector<double>& update) const;
   /// Lists update.delta's nonzeros and gathers the arrays a pass reads. In
   /// the leaving algorithm the entries of basic vectors (covectors while
   /// scanningCovectors) in the pricing vectors cannot enter and are skipped;
   /// basis positions never are.
   PassArrays passArrays(DeltaVector<double>& update, const DenseVectorView<double>& lower,
                         const DenseVectorView<double>& upper) const;
   /// Whether `id` names a covector of the solver's current representation.
   bool isCovectorId(const VectorId& id) const;
   /// The shared tail of maxReEnter / minReEnter.
   bool reEnter(double& sel, double maxabs, const VectorId& id, int nr, bool positive);
};

} // namespace tarven

#endif
