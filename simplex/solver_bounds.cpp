// Bound vectors and right-hand sides of the solver's three solved vectors.
//
// Fvec (one value per basis position) is solved from Frhs and judged against
// UBbound/LBbound; CoPvec (one value per covector) is solved from CoPvecRhs
// and judged against CoUbound/CoLbound; Pvec (one value per vector) against
// Ubound/Lbound. The four bound stores hold primal bounds in the primal
// flavours (ENTER with COLUMN, LEAVE with ROW) and dual bounds in the dual
// ones. In COLUMN representation a row is a variable in [-rhs, -lhs].

#include <iostream>

#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "simplex/solver.h"
#include "simplex/solver_statuses.h"

namespace tarven
{

using namespace solver_statuses;

namespace
{

using VS = BasisDescriptor::VectorStatus;

/// An inconsistent basis descriptor: the coded error line at level 0, then
/// the internal-code exception.
[[noreturn]] void inconsistentBasis(const char* errorCode, const char* exceptionText)
{
   TVN_MSG_ERROR(messageStream << errorCode << " ERROR: "
                               << "inconsistent basis must not happen!" << std::endl;);
   throw TvnInternalCodeException(exceptionText);
}

} // namespace

// Primal bounds from the LP. Columns: [lower, upper]. Rows: [lhs, rhs] in ROW
// representation, [-rhs, -lhs] in COLUMN (the row stores are filled crosswise
// and then negated, so rowUpper holds -lhs and rowLower -rhs).
void TvnSolver::copyPrimalBounds()
{
   colUpperStorage = upperBoundVector();
   colLowerStorage = lowerBoundVector();
   if(representation == ROW)
   {
      rowUpperStorage = rightSideVector();
      rowLowerStorage = leftSideVector();
   }
   else
   {
      rowUpperStorage = leftSideVector();
      rowLowerStorage = rightSideVector();
      rowUpperStorage *= -1;
      rowLowerStorage *= -1;
   }
}

// The infinite dual bounds a status implies: upper := +inf for the statuses
// that may move down freely, lower := -inf for those that may move up; the
// other entries are left as the caller set them.
void TvnSolver::dualBoundsForStatus(VectorStatus status, double& upper, double& lower) const
{
   switch(status)
   {
   case BasisDescriptor::NONBASIC_FIXED:
   case BasisDescriptor::BASIC_EQUAL_BOUNDS:
      upper = infinity;
      lower = -infinity;
      break;
   case BasisDescriptor::NONBASIC_ON_LOWER:
   case BasisDescriptor::BASIC_LOWER_ONLY:
      lower = -infinity;
      break;
   case BasisDescriptor::NONBASIC_ON_UPPER:
   case BasisDescriptor::BASIC_UPPER_ONLY:
      upper = infinity;
      break;
   default:
      break;
   }
}

// Dual bounds of the dual simplex in COLUMN representation (LEAVE), from the
// current statuses. Rows: 0 for both, opened to infinity by the status.
// Columns: both := -c_j (c the stored objective), the status rule with the
// two places exchanged, then both negated, so that a column at its lower
// bound gets [c_j, +inf] and one at its upper bound [-inf, c_j].
void TvnSolver::setDualBoundsFromStatuses()
{
   const int rows = rowCount();
   const int cols = columnCount();
   rowUpperStorage.setDimension(rows);
   rowLowerStorage.setDimension(rows);
   colUpperStorage.setDimension(cols);
   colLowerStorage.setDimension(cols);

   for(int i = rows - 1; i >= 0; --i)
   {
      rowUpperStorage[i] = 0.0;
      rowLowerStorage[i] = 0.0;
      dualBoundsForStatus(static_cast<VS>(descriptor.rowStatuses[i]), rowUpperStorage[i],
                          rowLowerStorage[i]);
   }
   for(int j = cols - 1; j >= 0; --j)
   {
      colUpperStorage[j] = -storedObjective(j);
      colLowerStorage[j] = -storedObjective(j);
      dualBoundsForStatus(static_cast<VS>(descriptor.colStatuses[j]), colLowerStorage[j],
                          colUpperStorage[j]);
      colUpperStorage[j] = -colUpperStorage[j];
      colLowerStorage[j] = -colLowerStorage[j];
   }
}

// Dual bounds of the dual simplex in ROW representation (ENTER), from the
// bound type of each row and column (the basic status its bounds imply):
// 0 for both, opened to infinity by that status. No objective enters here.
void TvnSolver::setDualBoundsFromBoundTypes()
{
   const int rows = rowCount();
   const int cols = columnCount();
   rowUpperStorage.setDimension(rows);
   rowLowerStorage.setDimension(rows);
   colUpperStorage.setDimension(cols);
   colLowerStorage.setDimension(cols);

   for(int i = rows - 1; i >= 0; --i)
   {
      rowUpperStorage[i] = 0.0;
      rowLowerStorage[i] = 0.0;
      dualBoundsForStatus(rowBasicStatus(i), rowUpperStorage[i], rowLowerStorage[i]);
   }
   for(int j = cols - 1; j >= 0; --j)
   {
      colUpperStorage[j] = 0.0;
      colLowerStorage[j] = 0.0;
      dualBoundsForStatus(colBasicStatus(j), colUpperStorage[j], colLowerStorage[j]);
   }
}

namespace
{

/// Entering-algorithm bounds [lowerOut, upperOut] of a basis position whose
/// row or column has `status` and stored bounds [lower, upper]: the bound it
/// sits at is opened to infinity, any other status keeps both.
void enterBoundsOfStatus(int status, double upper, double lower, double& upperOut,
                         double& lowerOut)
{
   switch(status)
   {
   case BasisDescriptor::NONBASIC_ON_LOWER:
      upperOut = upper;
      lowerOut = -infinity;
      break;
   case BasisDescriptor::NONBASIC_ON_UPPER:
      upperOut = infinity;
      lowerOut = lower;
      break;
   default:
      upperOut = upper;
      lowerOut = lower;
      break;
   }
}

} // namespace

// Entering algorithm, position p holds row `row`: the row stores, with the
// side the row sits at opened to infinity.
void TvnSolver::fillEnterBoundsOfRow(int position, int row)
{
   enterBoundsOfStatus(descriptor.rowStatuses[row], rowUpperStorage[row], rowLowerStorage[row],
                       UBbound[position], LBbound[position]);
}

// Entering algorithm, position p holds column `column`: as for rows, from the
// column stores.
void TvnSolver::fillEnterBoundsOfColumn(int position, int column)
{
   enterBoundsOfStatus(descriptor.colStatuses[column], colUpperStorage[column],
                       colLowerStorage[column], UBbound[position], LBbound[position]);
}

// UBbound/LBbound for every basis position in the entering algorithm.
void TvnSolver::prepareEnterBasisBounds()
{
   for(int p = covectorCount() - 1; p >= 0; --p)
   {
      const VectorId& id = basisIds[p];
      if(id.isRowId())
         fillEnterBoundsOfRow(p, rowNumber(RowId(id)));
      else
         fillEnterBoundsOfColumn(p, columnNumber(ColId(id)));
   }
}

namespace
{

/// Leaving-algorithm bounds of a basis position whose row or column is
/// nonbasic: dual bounds of its status. False for a basic status.
bool leaveDualBounds(int status, double& upper, double& lower)
{
   switch(status)
   {
   case BasisDescriptor::NONBASIC_FIXED:
      upper = infinity;
      lower = -infinity;
      return true;
   case BasisDescriptor::NONBASIC_ON_LOWER:
      upper = 0.0;
      lower = -infinity;
      return true;
   case BasisDescriptor::NONBASIC_ON_UPPER:
      upper = infinity;
      lower = 0.0;
      return true;
   case BasisDescriptor::NONBASIC_FREE:
      upper = 0.0;
      lower = 0.0;
      return true;
   default:
      return false;
   }
}

} // namespace

// Leaving algorithm, position p holds row `row`: dual bounds of a nonbasic
// status, else the primal row bounds [-rhs, -lhs] read from the LP.
void TvnSolver::fillLeaveBoundsOfRow(int position, int row)
{
   if(!leaveDualBounds(descriptor.rowStatuses[row], UBbound[position], LBbound[position]))
   {
      UBbound[position] = -leftSide(row);
      LBbound[position] = -rightSide(row);
   }
}

// Leaving algorithm, position p holds column `column`: dual bounds of a
// nonbasic status, else the column's LP bounds.
void TvnSolver::fillLeaveBoundsOfColumn(int position, int column)
{
   if(!leaveDualBounds(descriptor.colStatuses[column], UBbound[position], LBbound[position]))
   {
      UBbound[position] = upperBound(column);
      LBbound[position] = lowerBound(column);
   }
}

// UBbound/LBbound for every basis position in the leaving algorithm.
void TvnSolver::prepareLeaveBasisBounds()
{
   for(int p = covectorCount() - 1; p >= 0; --p)
   {
      const VectorId& id = basisIds[p];
      if(id.isRowId())
         fillLeaveBoundsOfRow(p, rowNumber(RowId(id)));
      else
         fillLeaveBoundsOfColumn(p, columnNumber(ColId(id)));
   }
}

// Frhs for the current phase: the right-hand side from which Fvec = B^-1 Frhs
// is solved (one entry per basis position).
//   COLUMN, LEAVE: -sum of nonbasic columns times their bound, plus the side
//                  of every nonbasic row (its slack sits there).
//   COLUMN, ENTER: the same from the bound stores (vectors and covectors).
//   ROW, ENTER:    as COLUMN/ENTER plus the stored objective.
//   ROW, LEAVE:    the stored objective.
// Throws TvnInternalCodeException on a status the phase cannot have.
void TvnSolver::rebuildFrhs()
{
   if(representation == COLUMN)
   {
      if(algorithmType == LEAVE)
      {
         Frhs->clear();
         subtractNonbasicColumnsFromFrhs();
         DenseVector<double>& rhsVector = *Frhs;
         for(int i = rowCount() - 1; i >= 0; --i)
         {
            const int status = descriptor.rowStatuses[i];
            if(basicInForm(*this, status))
               continue;
            switch(status)
            {
            case BasisDescriptor::NONBASIC_FIXED:
            case BasisDescriptor::NONBASIC_ON_UPPER:
               rhsVector[i] += rightSide(i);
               break;
            case BasisDescriptor::NONBASIC_ON_LOWER:
               rhsVector[i] += leftSide(i);
               break;
            case BasisDescriptor::NONBASIC_FREE:
               break;
            default:
               inconsistentBasis("ESVECS01", "XSVECS01 This should never happen.");
            }
         }
      }
      else
      {
         Frhs->clear();
         subtractNonbasicVectorsFromFrhs(*Ubound, *Lbound);
         subtractNonbasicCovectorsFromFrhs(*CoUbound, *CoLbound);
      }
   }
   else
   {
      if(algorithmType == ENTER)
      {
         Frhs->clear();
         subtractNonbasicVectorsFromFrhs(*Ubound, *Lbound);
         subtractNonbasicCovectorsFromFrhs(*CoUbound, *CoLbound);
         DenseVector<double>& rhsVector = *Frhs;
         for(int i = rhsVector.dim() - 1; i >= 0; --i)
            rhsVector[i] += storedObjective(i);
      }
      else
      {
         // DenseVector assignment re-dimensions and ignores self-assignment.
         *Frhs = storedObjectiveVector();
      }
   }
}

// COLUMN, LEAVE: Frhs -= b_j A_j for every nonbasic column j with its bound
// b_j != 0 (upper for fixed and at-upper, lower for at-lower; free columns
// sit at 0). A sparse update over the column's nonzeros.
void TvnSolver::subtractNonbasicColumnsFromFrhs()
{
   for(int j = columnCount() - 1; j >= 0; --j)
   {
      const int status = descriptor.colStatuses[j];
      if(basicInForm(*this, status))
         continue;
      double b;
      switch(status)
      {
      case BasisDescriptor::NONBASIC_FIXED:
      case BasisDescriptor::NONBASIC_ON_UPPER:
         b = upperBound(j);
         break;
      case BasisDescriptor::NONBASIC_ON_LOWER:
         b = lowerBound(j);
         break;
      case BasisDescriptor::NONBASIC_FREE:
         continue;
      default:
         inconsistentBasis("ESVECS02", "XSVECS02 This should never happen.");
      }
      if(b != 0.0)
         Frhs->addScaled(-b, columnVector(j));
   }
}

// ENTER: Frhs -= b_i v_i for every vector i nonbasic in the current form,
// b_i taken from `first` (at-upper, basic lower-only) or `second` (fixed,
// at-lower, basic upper-only, boxed); statuses without a finite value are
// skipped. Only a nonzero b_i updates Frhs, over v_i's nonzeros.
void TvnSolver::subtractNonbasicVectorsFromFrhs(const DenseVector<double>& first,
                                                const DenseVector<double>& second)
{
   for(int i = vectorCount() - 1; i >= 0; --i)
   {
      const int status = vectorStatus(*this, i);
      if(basicInForm(*this, status))
         continue;
      double b;
      switch(status)
      {
      case BasisDescriptor::NONBASIC_ON_UPPER:
      case BasisDescriptor::BASIC_LOWER_ONLY:
         b = first[i];
         break;
      case BasisDescriptor::NONBASIC_FIXED:
      case BasisDescriptor::NONBASIC_ON_LOWER:
      case BasisDescriptor::BASIC_UPPER_ONLY:
      case BasisDescriptor::BASIC_BOXED:
         b = second[i];
         break;
      case BasisDescriptor::NONBASIC_FREE:
      case BasisDescriptor::BASIC_EQUAL_BOUNDS:
      case BasisDescriptor::BASIC_NO_BOUNDS:
         continue;
      default:
         inconsistentBasis("ESVECS03", "XSVECS04 This should never happen.");
      }
      if(b != 0.0)
         Frhs->addScaled(-b, vectorSet->vector(i));
   }
}

// ENTER: covectors are unit vectors, so a nonbasic covector i changes only
// Frhs[i]. A boxed or fixed covector whose two entries differ is warned
// about and takes `second`.
void TvnSolver::subtractNonbasicCovectorsFromFrhs(const DenseVector<double>& first,
                                                  const DenseVector<double>& second)
{
   DenseVector<double>& rhsVector = *Frhs;
   for(int i = covectorCount() - 1; i >= 0; --i)
   {
      const VS status = covectorStatus(*this, i);
      if(basicInForm(*this, status))
         continue;
      switch(status)
      {
      case BasisDescriptor::BASIC_EQUAL_BOUNDS:
      case BasisDescriptor::BASIC_NO_BOUNDS:
      case BasisDescriptor::NONBASIC_FREE:
         break;
      case BasisDescriptor::BASIC_LOWER_ONLY:
      case BasisDescriptor::NONBASIC_ON_LOWER:
         rhsVector[i] -= first[i];
         break;
      case BasisDescriptor::BASIC_UPPER_ONLY:
      case BasisDescriptor::NONBASIC_ON_UPPER:
         rhsVector[i] -= second[i];
         break;
      case BasisDescriptor::BASIC_BOXED:
      case BasisDescriptor::NONBASIC_FIXED:
         if(first[i] != second[i])
         {
            TVN_MSG_WARNING(messageStream << "WSVECS04 Frhs2[" << i << "]: " << status << " "
                                          << second[i] << " " << first[i] << " shouldn't be"
                                          << std::endl;);
         }
         rhsVector[i] -= second[i];
         break;
      default:
         inconsistentBasis("ESVECS05", "XSVECS05 This should never happen.");
      }
   }
}

// ENTER: CoPvecRhs[p] for the row or column at basis position p: the stored
// objective of a basic column, the bound or side of a nonbasic one at which
// it sits, 0 for free columns and basic rows.
void TvnSolver::rebuildCoPvecRhsEnter()
{
   DenseVector<double>& rhsVector = *CoPvecRhs;
   for(int p = covectorCount() - 1; p >= 0; --p)
   {
      const PositionEntry e = entryAtPosition(*this, p);
      const int n = e.number;
      if(!e.isRow)
      {
         if(e.status > 0)
            rhsVector[p] = storedObjective(n);
         else if(e.status == BasisDescriptor::NONBASIC_FIXED ||
                 e.status == BasisDescriptor::NONBASIC_ON_UPPER)
            rhsVector[p] = upperBound(n);
         else if(e.status == BasisDescriptor::NONBASIC_ON_LOWER)
            rhsVector[p] = lowerBound(n);
         else
            rhsVector[p] = 0.0;
      }
      else
      {
         if(e.status == BasisDescriptor::NONBASIC_FIXED ||
            e.status == BasisDescriptor::NONBASIC_ON_UPPER)
            rhsVector[p] = rightSide(n);
         else if(e.status == BasisDescriptor::NONBASIC_ON_LOWER)
            rhsVector[p] = leftSide(n);
         else
            rhsVector[p] = 0.0;
      }
   }
}

// LEAVE: CoPvecRhs[p] from the bound stores of the row or column at basis
// position p; a column without a bound to sit at takes its stored objective.
void TvnSolver::rebuildCoPvecRhsLeave()
{
   DenseVector<double>& rhsVector = *CoPvecRhs;
   for(int p = covectorCount() - 1; p >= 0; --p)
   {
      const PositionEntry e = entryAtPosition(*this, p);
      const int n = e.number;
      if(e.isRow)
      {
         switch(e.status)
         {
         case BasisDescriptor::NONBASIC_FIXED:
         case BasisDescriptor::NONBASIC_ON_UPPER:
         case BasisDescriptor::BASIC_LOWER_ONLY:
         case BasisDescriptor::BASIC_BOXED:
            rhsVector[p] = rowUpperStorage[n];
            break;
         case BasisDescriptor::NONBASIC_ON_LOWER:
         case BasisDescriptor::BASIC_UPPER_ONLY:
            rhsVector[p] = rowLowerStorage[n];
            break;
         default:
            rhsVector[p] = 0.0;
            break;
         }
      }
      else
      {
         switch(e.status)
         {
         case BasisDescriptor::NONBASIC_ON_LOWER:
         case BasisDescriptor::BASIC_LOWER_ONLY:
            rhsVector[p] = colLowerStorage[n];
            break;
         case BasisDescriptor::NONBASIC_FIXED:
         case BasisDescriptor::NONBASIC_ON_UPPER:
         case BasisDescriptor::BASIC_UPPER_ONLY:
         case BasisDescriptor::BASIC_BOXED:
         case BasisDescriptor::BASIC_NO_BOUNDS:
            rhsVector[p] = colUpperStorage[n];
            break;
         default:
            rhsVector[p] = storedObjective(n);
            break;
         }
      }
   }
}

namespace
{

/// One pass of the bound self-test over `values` against [lower, upper]
/// with allowance `excess`. Messages at level 4; after the position at which
/// three violations have been counted, the suppression line ends the pass.
void reportViolations(const DenseVectorView<double>& values, const DenseVectorView<double>& upper,
                      const DenseVectorView<double>& lower, int n, double excess,
                      const char* upperCode, const char* upperText, const char* lowerCode,
                      const char* lowerText, const char* valueName, const char* upperName,
                      const char* lowerName, const char* suppressText)
{
   int count = 0;
   for(int p = 0; p < n; ++p)
   {
      if(values[p] > upper[p] + excess)
      {
         ++count;
         TVN_MSG_INFO2(messageStream << upperCode << " " << upperText << p << " viol_max: "
                                     << excess << " " << valueName << ": " << values[p] << " "
                                     << upperName << ": " << upper[p] << std::endl;);
      }
      if(values[p] < lower[p] - excess)
      {
         ++count;
         TVN_MSG_INFO2(messageStream << lowerCode << " " << lowerText << p << " viol_max: "
                                     << excess << " " << valueName << ": " << values[p] << " "
                                     << lowerName << ": " << lower[p] << std::endl;);
      }
      if(count >= 3)
      {
         TVN_MSG_INFO2(messageStream << suppressText << std::endl;);
         return;
      }
   }
}

} // namespace

// Self-test: values outside their bounds by more than (iterations + 1) x the
// phase's tolerance are reported at level 4. ENTER checks Fvec against
// UBbound/LBbound; LEAVE checks CoPvec against CoUbound/CoLbound and then Pvec
// against Ubound/Lbound.
void TvnSolver::warnBoundViolations() const
{
   if(algorithmType == ENTER)
   {
      const double excess = (iterationCount() + 1) * entertol();
      reportViolations(*Fvec, UBbound, LBbound, covectorCount(), excess, "WBOUND01",
                       "Invalid upper enter bound ", "WBOUND02", "Invalid lower enter bound ",
                       "Fvec", "UBbound", "LBbound",
                       "WBOUND10 suppressing further warnings of type WBOUND{01,02} in this round");
   }
   else
   {
      const double excess = (iterationCount() + 1) * leavetol();
      reportViolations(*CoPvec, *CoUbound, *CoLbound, covectorCount(), excess, "WBOUND03",
                       "Invalid upper cobound ", "WBOUND04", "Invalid lower cobound ", "CoPvec",
                       "CoUbound", "CoLbound",
                       "WBOUND11 suppressing further warnings of type WBOUND{03,04} in this round");
      reportViolations(*Pvec, *Ubound, *Lbound, vectorCount(), excess, "WBOUND05",
                       "Invalid upper bound ", "WBOUND06", "Invalid lower bound ", "Pvec",
                       "Ubound", "Lbound",
                       "WBOUND12 suppressing further warnings of type WBOUND{05,06} in this round");
   }
}

} // namespace tarven
