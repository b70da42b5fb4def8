// The descriptor made for a solver's LP. Apart from the rest of the
// descriptor, so that code using descriptors alone does not pull in the solver.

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
