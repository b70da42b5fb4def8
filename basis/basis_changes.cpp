#include <iostream>

#include "basis/basis.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"

namespace tarven
{

// A new or reset column is nonbasic at the bound nearest to what the stored
// (maximizing) objective c favours: the finite bound when only one exists,
// the lower one for c < 0, the upper one for c > 0, and for c = 0 the bound
// nearer to zero (lower when u > -l).
BasisDescriptor::VectorStatus defaultNonbasicColStatus(int j, const TvnLPBase<double>& lp)
{
   const double lower = lp.lowerBound(j);
   const double upper = lp.upperBound(j);
   const bool lowerFinite = lower > -infinity;
   const bool upperFinite = upper < infinity;

   if(!upperFinite)
      return lowerFinite ? BasisDescriptor::NONBASIC_ON_LOWER : BasisDescriptor::NONBASIC_FREE;
   if(!lowerFinite)
      return BasisDescriptor::NONBASIC_ON_UPPER;
   if(lower == upper)
      return BasisDescriptor::NONBASIC_FIXED;

   const double c = lp.storedObjective(j);
   if(c < 0.0)
      return BasisDescriptor::NONBASIC_ON_LOWER;
   if(c > 0.0)
      return BasisDescriptor::NONBASIC_ON_UPPER;
   return upper > -lower ? BasisDescriptor::NONBASIC_ON_LOWER : BasisDescriptor::NONBASIC_ON_UPPER;
}

void TvnBasis::invalidateFactorization()
{
   TVN_MSG_INFO3(messageStream << "ICHBAS09 explicit invalidation of factorization" << std::endl;);
   isFactorized = false;
   vectorsLoaded = false;
}

void TvnBasis::markNoProblem()
{
   if(basisStatus != NO_PROBLEM)
   {
      basisStatus = NO_PROBLEM;
      invalidateFactorization();
   }
}

// Fits the descriptor to the LP's rows and columns and the position arrays to
// the covector count. Positions that come into being hold no identifier and
// no vector until a descriptor or the slack basis fills them.
void TvnBasis::adjustDimensions()
{
   descriptor.setDimensions(LP->rowCount(), LP->columnCount());

   const int dim = basisDimension();
   const int old = basisIds.size();
   if(dim != old)
   {
      TVN_MSG_INFO3(messageStream << "ICHBAS02 basis redimensioning invalidates factorization"
                    << std::endl;);
      basisIds.resize(dim);
      basisVectors.resize(dim);
      for(int p = old; p < dim; ++p)
      {
         basisIds[p] = VectorId();
         basisVectors[p] = nullptr;
      }
      vectorsLoaded = false;
      isFactorized = false;
   }
}

// Slack basis: every row basic (its slack in the basis matrix), every column
// nonbasic at its default bound. Position p holds row p in COLUMN and column
// p in ROW representation.
void TvnBasis::installSlackBasis()
{
   if(basisIds.size() != basisDimension())
      adjustDimensions();

   const int rows = LP->rowCount();
   const int cols = LP->columnCount();
   for(int i = 0; i < rows; ++i)
      descriptor.rowStatuses[i] = rowBasicStatus(i);
   for(int j = 0; j < cols; ++j)
      descriptor.colStatuses[j] = defaultNonbasicColStatus(j, *LP);

   if(LP->basisRepresentation() == TvnBasisLP::COLUMN)
   {
      for(int i = 0; i < rows; ++i)
         basisIds[i] = RowId(LP->rowId(i));
   }
   else
   {
      for(int j = 0; j < cols; ++j)
         basisIds[j] = ColId(LP->columnId(j));
   }

   if(basisStatus != NO_PROBLEM && vectorsLoaded)
      loadMatrixVecs();
   basisStatus = REGULAR;
}

void TvnBasis::onRowsAdded(int n)
{
   if(n <= 0)
      return;

   adjustDimensions();
   const int rows = LP->rowCount();
   const bool columnRep = LP->basisRepresentation() == TvnBasisLP::COLUMN;
   for(int i = rows - n; i < rows; ++i)
   {
      descriptor.rowStatuses[i] = rowBasicStatus(i);
      if(columnRep)
         basisIds[i] = RowId(LP->rowId(i));
   }

   if(basisStatus != NO_PROBLEM && vectorsLoaded)
      loadMatrixVecs();

   switch(basisStatus)
   {
   case PRIMAL:
   case UNBOUNDED:
      basisStatus = REGULAR;
      break;
   case OPTIMAL:
   case INFEASIBLE:
      basisStatus = DUAL;
      break;
   case NO_PROBLEM:
   case SINGULAR:
   case REGULAR:
   case DUAL:
      break;
   default:
      TVN_MSG_ERROR(messageStream << "ECHBAS04 Unknown basis status!" << std::endl;);
      throw TvnInternalCodeException("XCHBAS01 This should never happen.");
   }
}

void TvnBasis::onColsAdded(int n)
{
   if(n <= 0)
      return;

   adjustDimensions();
   const int cols = LP->columnCount();
   const bool rowRep = LP->basisRepresentation() == TvnBasisLP::ROW;
   for(int j = cols - n; j < cols; ++j)
   {
      descriptor.colStatuses[j] = defaultNonbasicColStatus(j, *LP);
      if(rowRep)
         basisIds[j] = ColId(LP->columnId(j));
   }

   if(basisStatus != NO_PROBLEM && vectorsLoaded)
      loadMatrixVecs();

   switch(basisStatus)
   {
   case DUAL:
   case INFEASIBLE:
      basisStatus = REGULAR;
      break;
   case OPTIMAL:
   case UNBOUNDED:
      basisStatus = PRIMAL;
      break;
   case NO_PROBLEM:
   case SINGULAR:
   case REGULAR:
   case PRIMAL:
      break;
   default:
      TVN_MSG_ERROR(messageStream << "ECHBAS08 Unknown basis status!" << std::endl;);
      throw TvnInternalCodeException("XCHBAS02 This should never happen.");
   }
}

// The basis position of a removed slack: scanned from the last position down
// for the identifier of `kind` whose key no longer names a row (column) of the
// LP; the last position's identifier moves into it.
void TvnBasis::dropDeadPosition(int kind, bool reloadVector)
{
   const int last = basisIds.size() - 1;
   for(int p = last; p >= 0; --p)
   {
      const VectorId& id = basisIds[p];
      bool dead = false;
      if(kind < 0)
         dead = id.info < 0 && LP->rowNumber(RowId(id)) < 0;
      else
         dead = id.info > 0 && LP->columnNumber(ColId(id)) < 0;
      if(dead)
      {
         basisIds[p] = basisIds[last];
         if(p != last && reloadVector)
            basisVectors[p] = vectorOfId(basisIds[p]);
         return;
      }
   }
}

void TvnBasis::onRowRemoved(int i)
{
   const int status = descriptor.rowStatuses[i];

   if(LP->basisRepresentation() == TvnBasisLP::ROW)
   {
      if(status < 0)
      {
         markNoProblem();
         isFactorized = false;
      }
   }
   else
   {
      isFactorized = false;
      if(status > 0)
      {
         if(basisStatus != NO_PROBLEM && vectorsLoaded)
            dropDeadPosition(-1, true);
      }
      else
         markNoProblem();
   }

   descriptor.rowStatuses[i] = descriptor.rowStatuses[LP->rowCount()];
   adjustDimensions();
}

void TvnBasis::onColRemoved(int j)
{
   const int status = descriptor.colStatuses[j];

   if(LP->basisRepresentation() == TvnBasisLP::COLUMN)
   {
      if(status > 0)
         markNoProblem();
   }
   else
   {
      isFactorized = false;
      if(status < 0)
      {
         if(basisStatus != NO_PROBLEM)
            dropDeadPosition(+1, vectorsLoaded);
      }
      else
         markNoProblem();
   }

   descriptor.colStatuses[j] = descriptor.colStatuses[LP->columnCount()];
   adjustDimensions();
}

// perm[k] is the new number of old row k, negative for a removed row. Kept
// statuses move down in increasing k, so no status is overwritten before it
// is read.
void TvnBasis::onRowsRemoved(int perm[])
{
   const int oldRows = descriptor.rowStatuses.size();
   const bool rowRep = LP->basisRepresentation() == TvnBasisLP::ROW;

   if(!rowRep)
   {
      isFactorized = false;
      vectorsLoaded = false;
   }
   for(int k = 0; k < oldRows; ++k)
   {
      const int status = descriptor.rowStatuses[k];
      if(perm[k] >= 0)
         descriptor.rowStatuses[perm[k]] = status;
      else if(rowRep && status < 0)
      {
         markNoProblem();
         vectorsLoaded = false;
         isFactorized = false;
      }
      else if(!rowRep && status <= 0)
         markNoProblem();
   }
   adjustDimensions();
}

void TvnBasis::onColsRemoved(int perm[])
{
   const int oldCols = descriptor.colStatuses.size();
   const bool rowRep = LP->basisRepresentation() == TvnBasisLP::ROW;

   if(rowRep)
   {
      vectorsLoaded = false;
      isFactorized = false;
   }
   for(int k = 0; k < oldCols; ++k)
   {
      const int status = descriptor.colStatuses[k];
      if(perm[k] >= 0)
         descriptor.colStatuses[perm[k]] = status;
      else if(!rowRep && status > 0)
         markNoProblem();
      else if(rowRep && status >= 0)
         markNoProblem();
   }
   adjustDimensions();
}

void TvnBasis::onRowChanged(int)
{
   invalidateFactorization();
   installSlackBasis();
}

void TvnBasis::onColChanged(int)
{
   invalidateFactorization();
   installSlackBasis();
}

void TvnBasis::onElementChanged(int, int)
{
   invalidateFactorization();
   installSlackBasis();
}

} // namespace tarven
