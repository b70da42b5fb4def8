#ifndef TARVEN_SIMPLEX_STARTERS_WEIGHT_ST_H
#define TARVEN_SIMPLEX_STARTERS_WEIGHT_ST_H

#include "basis/basis_descriptor.h"
#include "basis/vector_id.h"
#include "foundation/arrays.h"
#include "simplex/starter.h"

namespace tarven
{

/// The weight starter: every row and column gets a preference weight from
/// its bounds, its objective coefficient and its nonzero count; the rows and
/// columns, sorted by weight, are then taken greedily into a nonsingular,
/// roughly triangular crash basis.
///
/// The crash construction (buildCrashBasis) is shared by all starters
/// derived from this class; they differ only in computeWeights.
class TvnWeightST : public TvnStarter
{
public:
   /// Per basis position: 0 free, 1 covered by a chosen vector (it holds a
   /// significant nonzero of it), 2 pivot of a chosen vector.
   GrowArray<int> forbidden;
   /// The vector weights and the covector weights: colWeights and rowWeights
   /// in COLUMN, the other way round in ROW; set by buildCrashBasis (null
   /// before the first call).
   GrowArray<double>* weight;
   GrowArray<double>* coWeight;
   GrowArray<double> rowWeights; ///< one weight per row
   GrowArray<double> colWeights; ///< one weight per column
   GrowArray<bool> rowRight;     ///< a nonbasic row should rest on its right-hand side
   GrowArray<bool> colUp;        ///< a nonbasic column should rest on its upper bound

   TvnWeightST() : TvnWeightST("Weight") {}
   /// Copies every array and aims weight / coWeight at its own arrays the
   /// way the source's are aimed.
   TvnWeightST(const TvnWeightST& other);
   TvnWeightST& operator=(const TvnWeightST& other);
   ~TvnWeightST() override = default;

   TvnStarter* duplicate() const override;

   /// Builds a descriptor for the solver's LP from the preference list and
   /// loads it with the solver's loadBasisDescriptor. The solver's
   /// representation and algorithm type choose the weights (computeWeights)
   /// and the direction of the list walk.
   void buildCrashBasis(TvnSolver& solver) override;

   /// Fills rowWeights, colWeights, rowRight and colUp (sized by the caller
   /// to the rows and columns of the solver's LP).
   virtual void computeWeights(TvnSolver& solver);

   /// All rows and columns as ids, in the order of increasing weight; on a
   /// tie between the next row and the next column the column comes first.
   /// `list` is sized to rows + columns.
   void buildPreferenceList(GrowArray<VectorId>& list, const TvnSolver& solver,
                            const GrowArray<double>& rowWeightArray,
                            const GrowArray<double>& colWeightArray) const;

   /// Sets the descriptor entry of row or column `id` to the nonbasic status
   /// that its sides or bounds allow (free, on the one finite side, fixed,
   /// or on the side chosen by rowRight / colUp).
   void setNonbasicStatus(BasisDescriptor& descriptor, const TvnSolver& solver,
                          const VectorId& id) const;
   /// Sets the descriptor entry of row or column `id` to the basic status
   /// that its sides or bounds imply.
   void setBasicStatus(BasisDescriptor& descriptor, const TvnSolver& solver,
                       const VectorId& id) const;

protected:
   explicit TvnWeightST(const char* strategy);

private:
   /// Aims weight / coWeight at this object's arrays as other's are aimed
   /// at other's.
   void aimWeightsLike(const TvnWeightST& other);
};

} // namespace tarven

#endif
