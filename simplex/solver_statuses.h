#ifndef TARVEN_SIMPLEX_SOLVER_STATUSES_H
#define TARVEN_SIMPLEX_SOLVER_STATUSES_H

// Status look-ups shared by the solver's vector routines. They read the
// descriptor's row and column arrays by the solver's representation rather
// than through the descriptor's role pointers, which a descriptor copied from
// an unattached one may leave null.

#include "simplex/solver.h"

namespace tarven
{
namespace solver_statuses
{

/// Descriptor status of vector i: column i in COLUMN, row i in ROW.
inline BasisDescriptor::VectorStatus vectorStatus(const TvnSolver& s, int i)
{
   const int status = s.representation == TvnSolver::COLUMN ? s.descriptor.colStatuses[i]
                                                            : s.descriptor.rowStatuses[i];
   return static_cast<BasisDescriptor::VectorStatus>(status);
}

/// Descriptor status of covector i: row i in COLUMN, column i in ROW.
inline BasisDescriptor::VectorStatus covectorStatus(const TvnSolver& s, int i)
{
   const int status = s.representation == TvnSolver::COLUMN ? s.descriptor.rowStatuses[i]
                                                            : s.descriptor.colStatuses[i];
   return static_cast<BasisDescriptor::VectorStatus>(status);
}

/// A status is basic in the current form when status x representation > 0:
/// in ROW representation the LP-nonbasic rows and columns are the basic ones.
inline bool basicInForm(const TvnSolver& s, int status)
{
   return status * static_cast<int>(s.representation) > 0;
}

/// The row or column at basis position p: its number and its status.
struct PositionEntry
{
   bool isRow;
   int number;
   BasisDescriptor::VectorStatus status;
};

inline PositionEntry entryAtPosition(const TvnSolver& s, int p)
{
   const VectorId& id = s.basisIds[p];
   PositionEntry e;
   e.isRow = id.isRowId();
   if(e.isRow)
   {
      e.number = s.rowNumber(RowId(id));
      e.status = static_cast<BasisDescriptor::VectorStatus>(s.descriptor.rowStatuses[e.number]);
   }
   else
   {
      e.number = s.columnNumber(ColId(id));
      e.status = static_cast<BasisDescriptor::VectorStatus>(s.descriptor.colStatuses[e.number]);
   }
   return e;
}

} // namespace solver_statuses
} // namespace tarven

#endif
