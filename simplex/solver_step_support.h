#ifndef TARVEN_SIMPLEX_SOLVER_STEP_SUPPORT_H
#define TARVEN_SIMPLEX_SOLVER_STEP_SUPPORT_H

#include "simplex/solver.h"

namespace tarven
{
namespace step_support
{

/// The row or column number that `id` names in the solver's LP.
inline int numberOfId(const TvnSolver& solver, const VectorId& id)
{
   return id.isRowId() ? solver.rowNumber(RowId(id)) : solver.columnNumber(ColId(id));
}

/// True when `id` is a vector of the solver's current form (a row in ROW, a
/// column in COLUMN representation); otherwise it names a covector, whose
/// basis-matrix vector is a unit vector.
inline bool isVectorOfForm(const TvnSolver& solver, const VectorId& id)
{
   return id.isRowId() ? solver.representation == TvnSolver::ROW
                       : solver.representation == TvnSolver::COLUMN;
}

} // namespace step_support
} // namespace tarven

#endif
