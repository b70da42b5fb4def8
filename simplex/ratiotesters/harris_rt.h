#ifndef TARVEN_SIMPLEX_RATIOTESTERS_HARRIS_RT_H
#define TARVEN_SIMPLEX_RATIOTESTERS_HARRIS_RT_H

#include "simplex/ratiotester.h"

namespace tarven
{

/// The two-pass ratio test with bound shifting.
///
/// The first pass finds the largest step m that keeps every moving quantity
/// within its bounds relaxed by `delta`. The second pass chooses, among the
/// entries whose exact ratio does not exceed m, the one with the largest
/// pivot |delta entry|. A bound that the current value already violates by
/// more than the degenerate tolerance is first shifted onto the value (the
/// move is added to the solver's totalShift), and the test is repeated after
/// every such shift. Outcomes follow the ratio tester contract.
class TvnHarrisRT : public TvnRatioTester
{
public:
   TvnHarrisRT() : TvnRatioTester("Harris", 1e-6) {}
   /// Copies solver, name, type and delta.
   TvnHarrisRT(const TvnHarrisRT& other) : TvnRatioTester(other) {}
   TvnHarrisRT& operator=(const TvnHarrisRT& other)
   {
      TvnRatioTester::operator=(other);
      return *this;
   }

   int pickLeaving(double& val, double enterTest) override;
   VectorId pickEntering(double& val, int leavePosition) override;
   TvnRatioTester* duplicate() const override;

   /// The violation a value may show before its bound is shifted:
   /// (1 - q) max(enterTolerance, leaveTolerance) with the integer quotient
   /// q = degenerateStepCount / degenerateStepLimit. The larger tolerance
   /// below the limit, 0 up to twice the limit, negative beyond.
   double degenerateEps() const;

   /// First pass, positive step, over the `count` listed indices i of
   /// `indices` (from the last to the first): with x = update[i],
   ///   x >  epsilon, upper[i] finite: r = (upper[i] - values[i] + delta) / x
   ///   x < -epsilon, lower[i] finite: r = (lower[i] - values[i] - delta) / x
   /// and val := r whenever r < val. Only lowers val.
   void maxDelta(double& val, int count, const int* indices, const double* update,
                 const double* values, const double* lower, const double* upper,
                 double epsilon) const;
   /// First pass, negative step: x > epsilon runs towards lower[i], x <
   /// -epsilon towards upper[i] (relaxed by delta), val := r whenever r > val.
   /// Only raises val.
   void minDelta(double& val, int count, const int* indices, const double* update,
                 const double* values, const double* lower, const double* upper,
                 double epsilon) const;
};

} // namespace tarven

#endif
