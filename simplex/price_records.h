#ifndef TARVEN_SIMPLEX_PRICE_RECORDS_H
#define TARVEN_SIMPLEX_PRICE_RECORDS_H

namespace tarven
{

/// Entry of the candidate lists of the Devex and steepest-edge pricers; the
/// lists are sorted by descending `value`.
struct PriceCandidate
{
   int index;    ///< the candidate's position in the solver's vectors
   double value; ///< its pricing value
};

/// Where a breakpoint of the bound-flipping ratio test comes from.
enum BreakpointOrigin
{
   FVEC = -1,  ///< a basis position of the primal basic values
   PVEC = 0,   ///< a vector of the pricing values
   COPVEC = 1  ///< a covector of the dual pricing values
};

/// Entry of the breakpoint list of the bound-flipping ratio tester; the list
/// is sorted by ascending `value`.
struct FlipBreakpoint
{
   double value; ///< the step length at which a bound is reached
   int index;    ///< the vector's position
   int origin;   ///< a BreakpointOrigin
};

} // namespace tarven

#endif
