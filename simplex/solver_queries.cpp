#include <string>

#include "foundation/exceptions.h"
#include "simplex/solver.h"

namespace tarven
{

namespace
{

/// Refuses a target vector with fewer than `needed` entries: the fetches
/// write by row and column number and must never write past its end.
void requireEntries(const DenseVectorView<double>& target, int needed, const char* query)
{
   if(target.dim() < needed)
      throw TvnInterfaceException(std::string("XSOLVE40 Vector passed to ") + query
                                  + " has fewer entries than the LP needs");
}

/// target[i] := source[i] for the entries both have; further entries of the
/// target stay as they are.
void copyCommonEntries(DenseVectorView<double>& target, const DenseVectorView<double>& source)
{
   const int n = target.dim() < source.dim() ? target.dim() : source.dim();
   for(int i = 0; i < n; ++i)
      target[i] = source[i];
}

/// target := 0, then the stored nonzeros of `source`.
void scatterSparse(DenseVectorView<double>& target, const SparseVector<double>& source)
{
   target.clear();
   for(int k = 0; k < source.size(); ++k)
      target[source.index(k)] = source.value(k);
}

} // namespace

// Stored status as callers see it: UNKNOWN hands over to the basis status,
// which carries the claims of unboundedness and infeasibility.
TvnSolver::SolverStatus TvnSolver::solverStatus() const
{
   if(storedStatus < ERROR || storedStatus > OPTIMAL || storedStatus == NO_PROBLEM)
      return ERROR;
   if(storedStatus != UNKNOWN)
      return storedStatus;
   switch(basisStatus)
   {
   case TvnBasis::NO_PROBLEM:
      return NO_PROBLEM;
   case TvnBasis::SINGULAR:
      return SINGULAR;
   case TvnBasis::REGULAR:
   case TvnBasis::DUAL:
   case TvnBasis::PRIMAL:
      return UNKNOWN;
   case TvnBasis::OPTIMAL:
      return OPTIMAL;
   case TvnBasis::UNBOUNDED:
      return UNBOUNDED;
   case TvnBasis::INFEASIBLE:
      return INFEASIBLE;
   }
   return ERROR;
}

// Objective value in the user's sense, without the LP's offset:
//   COLUMN:       (Fvec . CoPvecRhs + nonbasic part) x sense
//   ROW, ENTER:   (CoPvec . Frhs + nonbasic part) x sense
//   ROW, LEAVE:   (CoPvec . Frhs) x sense
// (dots over the basis positions); 1e100 while the vectors are stale.
double TvnSolver::value()
{
   if(!vectorsInitialized)
      return infinity;
   const double s = static_cast<double>(sense());
   if(representation == COLUMN)
      return (Fvec->dot(*CoPvecRhs) + nonbasicObjectivePart()) * s;
   if(algorithmType == ENTER)
      return (CoPvec->dot(*Frhs) + nonbasicObjectivePart()) * s;
   return CoPvec->dot(*Frhs) * s;
}

double TvnSolver::objValue()
{
   return value();
}

// The part of the (maximizing) objective that the variables at their bounds
// contribute, summed over the columns and then the rows, each from the last
// to the first. COLUMN form: the nonbasic columns (and in LEAVE the
// nonbasic rows) at the bound their status names; ROW form: the columns and
// rows that are basic in the LP's sense, whose bound stores carry the dual
// values of their active bounds.
double TvnSolver::nonbasicObjectivePart() const
{
   double sum = 0.0;
   const GrowArray<int>& colStatus = descriptor.colStatuses;
   const GrowArray<int>& rowStatus = descriptor.rowStatuses;

   if(representation == COLUMN)
   {
      const bool leave = algorithmType == LEAVE;
      for(int j = columnCount() - 1; j >= 0; --j)
      {
         switch(colStatus[j])
         {
         case BasisDescriptor::NONBASIC_FIXED:
            sum += leave ? storedObjective(j) * lowerBound(j)
                         : storedObjective(j) * colLowerStorage[j];
            break;
         case BasisDescriptor::NONBASIC_ON_LOWER:
            sum += leave ? colLowerStorage[j] * lowerBound(j)
                         : storedObjective(j) * colLowerStorage[j];
            break;
         case BasisDescriptor::NONBASIC_ON_UPPER:
            sum += leave ? upperBound(j) * colUpperStorage[j]
                         : storedObjective(j) * colUpperStorage[j];
            break;
         default:
            break;
         }
      }
      if(leave)
      {
         for(int i = rowCount() - 1; i >= 0; --i)
         {
            if(rowStatus[i] == BasisDescriptor::NONBASIC_ON_LOWER)
               sum += rowUpperStorage[i] * leftSide(i);
            else if(rowStatus[i] == BasisDescriptor::NONBASIC_ON_UPPER)
               sum += rowLowerStorage[i] * rightSide(i);
         }
      }
      return sum;
   }

   for(int j = columnCount() - 1; j >= 0; --j)
   {
      switch(colStatus[j])
      {
      case BasisDescriptor::BASIC_LOWER_ONLY:
         sum += lowerBound(j) * colUpperStorage[j];
         break;
      case BasisDescriptor::BASIC_UPPER_ONLY:
         sum += upperBound(j) * colLowerStorage[j];
         break;
      case BasisDescriptor::BASIC_BOXED:
         sum += upperBound(j) * colLowerStorage[j];
         sum += lowerBound(j) * colUpperStorage[j];
         break;
      default:
         break;
      }
   }
   for(int i = rowCount() - 1; i >= 0; --i)
   {
      switch(rowStatus[i])
      {
      case BasisDescriptor::BASIC_LOWER_ONLY:
         sum += leftSide(i) * rowUpperStorage[i];
         break;
      case BasisDescriptor::BASIC_UPPER_ONLY:
         sum += rowLowerStorage[i] * rightSide(i);
         break;
      case BasisDescriptor::BASIC_BOXED:
         sum += rowLowerStorage[i] * rightSide(i);
         sum += leftSide(i) * rowUpperStorage[i];
         break;
      default:
         break;
      }
   }
   return sum;
}

// x (one entry per column): ROW form x = CoPvec; COLUMN form the nonbasic
// columns at the bound their status names (free ones at 0) and, for basis
// position i holding column j, x[j] = Fvec[i].
TvnSolver::SolverStatus TvnSolver::fetchPrimal(DenseVectorView<double>& x)
{
   if(!vectorsInitialized)
   {
      if(solverStatus() == NO_PROBLEM)
         return solverStatus();
      throw TvnStatusException("XSOLVE06 Not Initialized");
   }
   requireEntries(x, columnCount(), "fetchPrimal");

   if(representation == ROW)
   {
      copyCommonEntries(x, *CoPvec);
      return solverStatus();
   }

   for(int j = 0; j < columnCount(); ++j)
   {
      switch(descriptor.colStatuses[j])
      {
      case BasisDescriptor::NONBASIC_FIXED:
      case BasisDescriptor::NONBASIC_ON_UPPER:
         x[j] = upperBound(j);
         break;
      case BasisDescriptor::NONBASIC_ON_LOWER:
         x[j] = lowerBound(j);
         break;
      case BasisDescriptor::NONBASIC_FREE:
         x[j] = 0.0;
         break;
      default:
         if(descriptor.colStatuses[j] > 0)
            break;
         throw TvnInternalCodeException("XSOLVE07 This should never happen.");
      }
   }
   for(int i = 0; i < covectorCount(); ++i)
   {
      const VectorId& id = basisIds[i];
      if(id.isColId())
         x[columnNumber(ColId(id))] = (*Fvec)[i];
   }
   return solverStatus();
}

// s (one entry per row), the row activities: ROW form s = Pvec; COLUMN form
// the nonbasic rows at the side their status names and, for basis position
// i holding row r, s[r] = -Fvec[i] (a row variable is the negated activity).
TvnSolver::SolverStatus TvnSolver::fetchSlacks(DenseVectorView<double>& s)
{
   if(!vectorsInitialized)
      throw TvnStatusException("XSOLVE11 No Problem loaded");
   requireEntries(s, rowCount(), "fetchSlacks");

   if(representation == ROW)
   {
      copyCommonEntries(s, *Pvec);
      return solverStatus();
   }

   for(int i = rowCount() - 1; i >= 0; --i)
   {
      switch(descriptor.rowStatuses[i])
      {
      case BasisDescriptor::NONBASIC_FIXED:
      case BasisDescriptor::NONBASIC_ON_UPPER:
         s[i] = rightSide(i);
         break;
      case BasisDescriptor::NONBASIC_ON_LOWER:
         s[i] = leftSide(i);
         break;
      case BasisDescriptor::NONBASIC_FREE:
         s[i] = 0.0;
         break;
      default:
         if(descriptor.rowStatuses[i] > 0)
            break;
         throw TvnInternalCodeException("XSOLVE12 This should never happen.");
      }
   }
   for(int i = covectorCount() - 1; i >= 0; --i)
   {
      const VectorId& id = basisIds[i];
      if(id.isRowId())
         s[rowNumber(RowId(id))] = -(*Fvec)[i];
   }
   return solverStatus();
}

// y (one entry per row), the dual values in the user's sense: COLUMN form
// y = CoPvec; ROW form the Fvec entries of the basis positions that hold
// rows (0 for the others); then y x sense.
TvnSolver::SolverStatus TvnSolver::fetchDual(DenseVectorView<double>& y)
{
   if(!vectorsInitialized)
   {
      if(solverStatus() == NO_PROBLEM)
         return solverStatus();
      throw TvnStatusException("XSOLVE08 No Problem loaded");
   }
   requireEntries(y, rowCount(), "fetchDual");

   if(representation == ROW)
   {
      y.clear();
      for(int i = covectorCount() - 1; i >= 0; --i)
      {
         const VectorId& id = basisIds[i];
         if(id.isRowId())
            y[rowNumber(RowId(id))] = (*Fvec)[i];
      }
   }
   else
      copyCommonEntries(y, *CoPvec);

   y *= static_cast<double>(sense());
   return solverStatus();
}

// d (one entry per column), the reduced costs in the user's sense: COLUMN
// form d = c_stored - Pvec; ROW form the Fvec entries of the basis positions
// that hold columns (0 for the others); negated when minimizing.
TvnSolver::SolverStatus TvnSolver::fetchReducedCosts(DenseVectorView<double>& d)
{
   if(!vectorsInitialized)
      throw TvnStatusException("XSOLVE09 No Problem loaded");
   requireEntries(d, columnCount(), "fetchReducedCosts");

   if(representation == ROW)
   {
      d.clear();
      for(int i = covectorCount() - 1; i >= 0; --i)
      {
         const VectorId& id = basisIds[i];
         if(id.isColId())
            d[columnNumber(ColId(id))] = (*Fvec)[i];
      }
   }
   else
   {
      const DenseVector<double>& objective = storedObjectiveVector();
      for(int j = 0; j < columnCount(); ++j)
         d[j] = objective[j] - (*Pvec)[j];
   }

   if(sense() == SENSE_MINIMIZE)
      d *= -1.0;
   return solverStatus();
}

// r (one entry per column): the primal ray of the last claim of
// unboundedness, 0 where it has no entry and everywhere without a claim.
TvnSolver::SolverStatus TvnSolver::fetchPrimalRay(DenseVectorView<double>& r)
{
   if(!vectorsInitialized)
      throw TvnStatusException("XSOLVE10 No Problem loaded");
   requireEntries(r, columnCount(), "fetchPrimalRay");
   scatterSparse(r, primalRayVector);
   return solverStatus();
}

// f (one entry per row): the dual Farkas vector of the last claim of
// infeasibility, 0 where it has no entry and everywhere without a claim.
TvnSolver::SolverStatus TvnSolver::fetchDualFarkas(DenseVectorView<double>& f)
{
   if(!vectorsInitialized)
      throw TvnStatusException("XSOLVE10 No Problem loaded");
   requireEntries(f, rowCount(), "fetchDualFarkas");
   scatterSparse(f, dualFarkasVector);
   return solverStatus();
}

bool TvnSolver::hasDualFarkas() const
{
   return solverStatus() == INFEASIBLE && dualFarkasVector.size() > 0;
}

bool TvnSolver::hasPrimalRay() const
{
   return solverStatus() == UNBOUNDED && primalRayVector.size() > 0;
}

TvnSolver::SolverStatus TvnSolver::fetchSolution(double* objective, DenseVectorView<double>* x,
                                                 DenseVectorView<double>* s,
                                                 DenseVectorView<double>* y,
                                                 DenseVectorView<double>* d)
{
   if(objective != nullptr)
      *objective = value();
   if(x != nullptr)
      fetchPrimal(*x);
   if(s != nullptr)
      fetchSlacks(*s);
   if(y != nullptr)
      fetchDual(*y);
   if(d != nullptr)
      fetchReducedCosts(*d);
   return solverStatus();
}

// The setters are the reverse of the fetches; each changes only the vector
// it names.
void TvnSolver::storePrimal(const DenseVectorView<double>& x)
{
   if(!vectorsInitialized)
      throw TvnStatusException("XSOLVE20 Not Initialized");
   if(representation == ROW)
   {
      CoPvec->setDimension(x.dim());
      copyCommonEntries(*CoPvec, x);
      return;
   }
   requireEntries(x, columnCount(), "storePrimal");
   for(int i = 0; i < covectorCount(); ++i)
   {
      const VectorId& id = basisIds[i];
      if(id.isColId())
         (*Fvec)[i] = x[columnNumber(ColId(id))];
   }
}

void TvnSolver::storeSlacks(const DenseVectorView<double>& s)
{
   if(!vectorsInitialized)
      throw TvnStatusException("XSOLVE23 Not Initialized");
   if(representation == COLUMN)
   {
      requireEntries(s, rowCount(), "storeSlacks");
      for(int i = 0; i < covectorCount(); ++i)
      {
         const VectorId& id = basisIds[i];
         if(id.isRowId())
            (*Fvec)[i] = -s[rowNumber(RowId(id))];
      }
      return;
   }
   copyCommonEntries(*Pvec, s);
}

void TvnSolver::storeDual(const DenseVectorView<double>& y)
{
   if(!vectorsInitialized)
      throw TvnStatusException("XSOLVE21 Not Initialized");
   const double s = static_cast<double>(sense());
   if(representation == ROW)
   {
      requireEntries(y, rowCount(), "storeDual");
      for(int i = 0; i < covectorCount(); ++i)
      {
         const VectorId& id = basisIds[i];
         if(id.isRowId())
            (*Fvec)[i] = s * y[rowNumber(RowId(id))];
      }
      return;
   }
   copyCommonEntries(*CoPvec, y);
   if(s < 0.0)
      *CoPvec *= -1.0;
}

void TvnSolver::storeReducedCosts(const DenseVectorView<double>& d)
{
   if(!vectorsInitialized)
      throw TvnStatusException("XSOLVE22 Not Initialized");
   if(representation == ROW)
   {
      requireEntries(d, columnCount(), "storeReducedCosts");
      const double s = sense() == SENSE_MINIMIZE ? -1.0 : 1.0;
      for(int i = 0; i < covectorCount(); ++i)
      {
         const VectorId& id = basisIds[i];
         if(id.isColId())
            (*Fvec)[i] = s * d[columnNumber(ColId(id))];
      }
      return;
   }
   requireEntries(d, columnCount(), "storeReducedCosts");
   const DenseVector<double>& objective = storedObjectiveVector();
   for(int j = 0; j < columnCount(); ++j)
      (*Pvec)[j] = sense() == SENSE_MINIMIZE ? objective[j] + d[j] : objective[j] - d[j];
}

} // namespace tarven
