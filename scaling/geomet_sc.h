#ifndef TARVEN_SCALING_GEOMET_SC_H
#define TARVEN_SCALING_GEOMET_SC_H

#include "scaling/scaler.h"

namespace tarven
{

/// Geometric scaling: rows and columns are scaled alternately so that each
/// vector's smallest and largest significant absolute entries become
/// reciprocal around 1, for up to `roundLimit` rounds while the spread keeps
/// shrinking. The LP is left unscaled when its spread is already acceptable
/// or when scaling would not shrink it enough.
class TvnGeometSC : public TvnScaler
{
public:
   int roundLimit;             ///< largest number of rounds (1 or 8 in the driver)
   double requiredImprovement; ///< a round's second spread must stay at or below this times its first
   double acceptableRatio;     ///< a first spread below it is left unscaled

   /// Name "Geometric", columnsFirst false, bothSides true.
   TvnGeometSC(int rounds, double improvement, double acceptable);
   TvnGeometSC(const TvnGeometSC& other);
   /// Copies the scaler part and the three settings.
   TvnGeometSC& operator=(const TvnGeometSC& other);
   ~TvnGeometSC() override;

   /// sqrt(minAbs maxAbs): a vector's factor is 1 / the geometric mean of
   /// its smallest and largest significant entries. When the product
   /// overflows, sqrt(minAbs) sqrt(maxAbs) is used instead.
   double factorDivisor(double minAbs, double maxAbs) const override;

   TvnScaler* duplicate() const override;

   /// Rounds of a first-side and a second-side pass (the side with the
   /// smaller worst ratio first, rows on a tie), each under the other side's
   /// current unrounded factors. Round 0 stops when its first spread p0 is
   /// below acceptableRatio; a later round stops when its second spread
   /// exceeds requiredImprovement times its first. The factors are applied
   /// unless p0 < acceptableRatio or the last second spread exceeds
   /// requiredImprovement p0; then every factor is reset to 1.0 and the LP
   /// stays unchanged ("No scaling done.", level 4).
   void scaleProblem(TvnLPBase<double>& lp) override;
};

} // namespace tarven

#endif
