#ifndef TARVEN_SCALING_EQUILI_SC_H
#define TARVEN_SCALING_EQUILI_SC_H

#include "scaling/scaler.h"

namespace tarven
{

/// Equilibrium scaling: every vector of a side is divided by its largest
/// absolute entry (after the other side's factors), so that entry becomes
/// about 1 (between 1/2 and 1 once the factor is rounded to a power of two).
/// The uni form scales one side, the bi form both.
class TvnEquiliSC : public TvnScaler
{
public:
   /// "bi-Equilibrium" when scaleBothSides, else "uni-Equilibrium";
   /// columnsFirst false.
   explicit TvnEquiliSC(bool scaleBothSides);
   TvnEquiliSC(const TvnEquiliSC& other);
   TvnEquiliSC& operator=(const TvnEquiliSC& other);
   ~TvnEquiliSC() override;

   /// The strategy name of the form: "bi-Equilibrium" or "uni-Equilibrium".
   static const char* nameFor(bool scaleBothSides);

   /// maxAbs: a vector's factor is 1 / its largest significant entry.
   double factorDivisor(double minAbs, double maxAbs) const override;

   TvnScaler* duplicate() const override;

   /// The side with the smaller worst ratio (rows on a tie) is scaled first;
   /// the bi form then scales the other side under the first side's
   /// unrounded factors. The factors are applied to the LP in place.
   /// Messages: "Equilibrium scaling LP" (level 3), the statistics before and
   /// after (level 4), the factor ranges (level 5).
   void scaleProblem(TvnLPBase<double>& lp) override;
};

} // namespace tarven

#endif
