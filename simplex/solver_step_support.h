#ifndef TARVEN_SIMPLEX_SOLVER_STEP_SUPPORT_H
#define TARVEN_SIMPLEX_SOLVER_STEP_SUPPORT_H

#include <cmath>
#include <cstdint>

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

/// A pivot `pivot` of the update column `delta` (B^-1 times the entering
/// vector) that would make the basis nearly singular: below 1e-5, or below
/// 1e-8 of the largest entry when that exceeds 1000. Only consulted while
/// TvnSolver::stablePivots is set.
inline bool pivotUnstable(const SemiSparseVector<double>& delta, double pivot)
{
   double largest = 0.0;
   if(delta.isIndexValid())
   {
      for(int k = 0; k < delta.size(); ++k)
         largest = std::fmax(largest, std::fabs(delta[delta.index(k)]));
   }
   else
   {
      for(int i = 0; i < delta.dim(); ++i)
         largest = std::fmax(largest, std::fabs(delta[i]));
   }
   const double threshold = largest > 1000.0 ? largest * 1e-8 : 1e-5;
   return std::fabs(pivot) < threshold;
}

/// A fingerprint of a failed step: the basis (the id at every position and
/// the status of every row and column), the step's basis position (-1 for
/// an entering step) and its variable. Equal steps on equal bases give equal
/// fingerprints; others collide only by chance (64-bit mixing).
inline std::uint64_t failedStepFingerprint(const TvnSolver& solver, int position,
                                           const VectorId& id)
{
   auto mix = [](std::uint64_t h, std::int64_t v) {
      h ^= static_cast<std::uint64_t>(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
      return h;
   };
   std::uint64_t h = mix(mix(mix(0, position), id.info), id.index);
   for(int p = 0; p < solver.basisIds.size(); ++p)
      h = mix(mix(h, solver.basisIds[p].info), solver.basisIds[p].index);
   for(int i = 0; i < solver.rowCount(); ++i)
      h = mix(h, solver.descriptor.rowStatuses[i]);
   for(int j = 0; j < solver.columnCount(); ++j)
      h = mix(h, solver.descriptor.colStatuses[j]);
   return h;
}

} // namespace step_support
} // namespace tarven

#endif
