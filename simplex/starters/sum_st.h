#ifndef TARVEN_SIMPLEX_STARTERS_SUM_ST_H
#define TARVEN_SIMPLEX_STARTERS_SUM_ST_H

#include "simplex/starters/vector_st.h"

namespace tarven
{

/// The sum starter: computes an approximate primal point by thirteen passes
/// of simultaneous row projections, each followed by clamping to the column
/// bounds, stores it as the primal start vector and weighs as the vector
/// starter.
class TvnSumST : public TvnVectorST
{
public:
   TvnSumST() : TvnVectorST("Sum") {}
   TvnSumST(const TvnSumST& other) = default;
   TvnSumST& operator=(const TvnSumST& other)
   {
      TvnVectorST::operator=(other);
      return *this;
   }
   ~TvnSumST() override = default;

   TvnStarter* duplicate() const override;

   /// Builds the point, stores it (PRIMAL_START_VECTOR) and applies the
   /// vector starter's rule.
   void computeWeights(TvnSolver& solver) override;
};

} // namespace tarven

#endif
