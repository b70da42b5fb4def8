#ifndef TARVEN_SIMPLEX_PRICERS_DANTZIG_H
#define TARVEN_SIMPLEX_PRICERS_DANTZIG_H

#include "simplex/pricer.h"

namespace tarven
{

/// The most-violated-candidate pricer: the entry with the most negative test
/// value below -t wins, t being the pricing tolerance. It keeps no state
/// between calls.
class TvnDantzigPR : public TvnPricer
{
public:
   TvnDantzigPR() : TvnPricer("Dantzig") {}
   /// Copies name, solver and tolerance; still attached to the same solver.
   TvnDantzigPR(const TvnDantzigPR& other) : TvnPricer(other) {}
   TvnDantzigPR& operator=(const TvnDantzigPR& other)
   {
      TvnPricer::operator=(other);
      return *this;
   }

   /// The basis position with the most negative feasibility test theCoTest[i]
   /// < -t, or -1. With leave list pricing only the positions listed in
   /// coTestViolations are read (stale ones leave the list); otherwise all
   /// positions from the highest down, so equal values keep the higher one.
   int pickLeaving() override;

   /// The most violated vector (theTest) when any vector is violated, else
   /// the most violated covector (theCoTest), else the invalid id. Each side
   /// reads its violation list when its list pricing is on.
   VectorId pickEntering() override;

   TvnPricer* duplicate() const override;
};

} // namespace tarven

#endif
