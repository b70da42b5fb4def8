// The descriptor made for a solver's LP. It lives with the solver rather than
// with the rest of the descriptor (basis/basis_descriptor.cpp), so that the
// basis layer compiles without the solver class.

#include "basis/basis_descriptor.h"
#include "simplex/solver.h"

namespace tarven
{

BasisDescriptor::BasisDescriptor(const TvnSolver& solver)
   : rowStatuses(0), colStatuses(0), repStatuses(nullptr), coRepStatuses(nullptr)
{
   setDimensions(solver.rowCount(), solver.columnCount());
   if(solver.representation == TvnSolver::ROW)
   {
      repStatuses = &rowStatuses;
      coRepStatuses = &colStatuses;
   }
   else
   {
      repStatuses = &colStatuses;
      coRepStatuses = &rowStatuses;
   }
}

} // namespace tarven
