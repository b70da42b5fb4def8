#ifndef TARVEN_SIMPLEX_RATIOTESTERS_DEFAULT_RT_H
#define TARVEN_SIMPLEX_RATIOTESTERS_DEFAULT_RT_H

#include "simplex/ratiotester.h"

namespace tarven
{

/// The textbook ratio test: the first variable, in the order of the delta's
/// index list, to reach its bound relaxed by `delta` blocks the step; the
/// step then runs exactly to that variable's unrelaxed bound.
class TvnDefaultRT : public TvnRatioTester
{
public:
   TvnDefaultRT() : TvnRatioTester("Default", 1e-6) {}
   /// Copies solver, name, type and delta.
   TvnDefaultRT(const TvnDefaultRT& other) : TvnRatioTester(other) {}
   TvnDefaultRT& operator=(const TvnDefaultRT& other)
   {
      TvnRatioTester::operator=(other);
      return *this;
   }

   int pickLeaving(double& val, double enterTest) override;
   VectorId pickEntering(double& val, int leavePosition) override;
   TvnRatioTester* duplicate() const override;
};

} // namespace tarven

#endif
