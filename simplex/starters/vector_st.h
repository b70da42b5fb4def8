#ifndef TARVEN_SIMPLEX_STARTERS_VECTOR_ST_H
#define TARVEN_SIMPLEX_STARTERS_VECTOR_ST_H

#include "foundation/dense_vector.h"
#include "simplex/starters/weight_st.h"

namespace tarven
{

/// The vector starter: the crash construction of the weight starter with
/// weights taken from a stored primal point, which prefer for the basis the
/// rows and columns that lie far from their bounds there. Without a primal
/// point of the column dimension it weighs as the weight starter.
class TvnVectorST : public TvnWeightST
{
public:
   enum StartVectorKind
   {
      NO_START_VECTOR = 0,
      PRIMAL_START_VECTOR = 1,
      DUAL_START_VECTOR = 2 ///< no weighting exists for it; treated as no vector
   };

   StartVectorKind startVectorKind;
   DenseVector<double> startVector; ///< the stored point, one entry per column

   TvnVectorST() : TvnVectorST("Vector") {}
   TvnVectorST(const TvnVectorST& other) = default;
   TvnVectorST& operator=(const TvnVectorST& other);
   ~TvnVectorST() override = default;

   TvnStarter* duplicate() const override;

   /// With a primal start vector x of the column dimension: weights from the
   /// distances of x and of the row activities to their bounds (below);
   /// otherwise the weight starter's rule.
   void computeWeights(TvnSolver& solver) override;

protected:
   explicit TvnVectorST(const char* strategy)
      : TvnWeightST(strategy), startVectorKind(NO_START_VECTOR), startVector()
   {
   }
};

} // namespace tarven

#endif
