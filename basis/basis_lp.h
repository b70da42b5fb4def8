#ifndef TARVEN_BASIS_BASIS_LP_H
#define TARVEN_BASIS_BASIS_LP_H

#include "basis/vector_id.h"
#include "foundation/sparse_vector.h"
#include "lp/lpbase.h"

namespace tarven
{

/// The LP as its basis sees it. The simplex solver is at once the LP and the
/// basis of that LP, and the basis reaches it through its `LP` pointer; of the
/// solver the basis reads only the LP itself and the three operations below,
/// so that the basis compiles without the solver class.
class TvnBasisLP : public TvnLPBase<double>
{
public:
   /// Which kind of identifier contributes its own LP vector to the basis
   /// matrix: columns in COLUMN, rows in ROW representation. The other kind
   /// contributes the unit vector of its number (a slack).
   enum Representation : int
   {
      ROW = -1,
      COLUMN = 1
   };

   /// The representation in force.
   virtual Representation basisRepresentation() const = 0;
   /// The number of basis positions: the rows in COLUMN, the columns in ROW
   /// representation.
   virtual int basisPositionCount() const = 0;
   /// The vector that `id` contributes to the basis matrix (see
   /// `Representation`). The reference stays valid until the LP changes.
   virtual SparseVector<double>& vectorOf(const VectorId& id) = 0;
};

} // namespace tarven

#endif
