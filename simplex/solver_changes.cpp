/*
 * Carries edits of the linear program through to the solver's basis and solved vectors. Bound,
 * side and matrix setters first write the LP base class, because the status helpers read bounds
 * and sides back from it. While basisStatus is not NO_PROBLEM, bound and side edits then correct
 * the statuses in descriptor, whereas matrix edits, additions and removals are passed on to the
 * basis hooks. Changes that affect the solved vectors end in invalidateVectors, and removals also
 * lower storedStatus and basisStatus to what still holds for the smaller LP.
 */
#include <cmath>

#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "simplex/solver.h"

namespace tarven
{

namespace
{

// The sign is ignored, so callers can use one test for lower and upper bounds alike.
bool isInfinite(double x)
{
   return std::fabs(x) >= infinity;
}

// The nonbasic status after one bound (side) moved to `newValue` while the
// other stays `other`. `movedSide` is the status of sitting on the moved bound
// (NONBASIC_ON_LOWER for a lower bound or left side), `otherSide` the status of
// sitting on the other one. An unknown status throws `fault`.
void adjustNonbasicStatus(int& status, double newValue, double other, int movedSide,
                          int otherSide, const char* fault)
{
   // A fixed entry had two equal bounds. When one moves away, the entry stays on the other, so its
   // value does not jump: fixed at [2, 2] with the lower bound moved to 0 becomes
   // NONBASIC_ON_UPPER, still at 2.
   if(status == BasisDescriptor::NONBASIC_FIXED)
   {
      if(newValue != other)
         status = otherSide;
   }
   else if(status == movedSide)
   {
      // The entry sits on the bound that moved. If that bound is now infinite it needs another
      // place: the other bound when finite, otherwise free. A finite move keeps the status, and
      // the entry travels with its bound, unless the two bounds now meet.
      if(isInfinite(newValue))
         status = isInfinite(other) ? BasisDescriptor::NONBASIC_FREE : otherSide;
      else if(newValue == other)
         status = BasisDescriptor::NONBASIC_FIXED;
   }
   else if(status == otherSide)
   {
      // The entry sits on the bound that did not move, so even an infinite new value leaves it in
      // place. Only two coinciding bounds change the status.
      if(newValue == other)
         status = BasisDescriptor::NONBASIC_FIXED;
   }
   else if(status == BasisDescriptor::NONBASIC_FREE)
   {
      // A free entry has no bound to sit on, so the first finite one claims it. An infinite new
      // value leaves it free.
      if(!isInfinite(newValue))
         status = movedSide;
   }
   else
      throw TvnInternalCodeException(fault);
}

} // namespace

// ---------------------------------------------------------------------------
// Descriptor entries after a bound or side change. `status` is the entry,
// `newValue` the changed bound (side), `other` the other bound (side) of the
// same column (row); the LP already holds both. Values at or beyond +-1e100
// are infinite. A basic entry takes the basic status of its column (row).
// ---------------------------------------------------------------------------

void TvnSolver::adjustStatusForNewLower(int& status, double newValue, double other, int j)
{
   // Positive codes are the basic statuses. They are derived afresh from the column's bounds in
   // the LP, which is why the LP must be written before this call; newValue and other are not used
   // on this path.
   if(status > 0)
      status = colBasicStatus(j);
   else
      adjustNonbasicStatus(status, newValue, other, BasisDescriptor::NONBASIC_ON_LOWER,
                           BasisDescriptor::NONBASIC_ON_UPPER,
                           "XCHANG01 This should never happen.");
}

// Mirror image of the lower-bound case: here NONBASIC_ON_UPPER is the side that moved.
void TvnSolver::adjustStatusForNewUpper(int& status, double newValue, double other, int j)
{
   if(status > 0)
      status = colBasicStatus(j);
   else
      adjustNonbasicStatus(status, newValue, other, BasisDescriptor::NONBASIC_ON_UPPER,
                           BasisDescriptor::NONBASIC_ON_LOWER,
                           "XCHANG02 This should never happen.");
}

// A left side plays the part of a lower bound, so a nonbasic row at its left side has status
// NONBASIC_ON_LOWER.
void TvnSolver::adjustStatusForNewLeftSide(int& status, double newValue, double other, int i)
{
   if(status > 0)
      status = rowBasicStatus(i);
   else
      adjustNonbasicStatus(status, newValue, other, BasisDescriptor::NONBASIC_ON_LOWER,
                           BasisDescriptor::NONBASIC_ON_UPPER,
                           "XCHANG03 This should never happen.");
}

// A right side plays the part of an upper bound, with NONBASIC_ON_UPPER as the moved side.
void TvnSolver::adjustStatusForNewRightSide(int& status, double newValue, double other, int i)
{
   if(status > 0)
      status = rowBasicStatus(i);
   else
      adjustNonbasicStatus(status, newValue, other, BasisDescriptor::NONBASIC_ON_UPPER,
                           BasisDescriptor::NONBASIC_ON_LOWER,
                           "XCHANG04 This should never happen.");
}

// ---------------------------------------------------------------------------
// Objective and sense: no status changes, the vectors always go stale.
// ---------------------------------------------------------------------------

void TvnSolver::setObjective(int j, const double& value)
{
   // The objective is stored in maximization form: under SENSE_MINIMIZE a coefficient of 3 is
   // stored as -3, under maximization as 3. Writing value unconverted would reverse the goal for
   // this column.
   const double stored = sense() == SENSE_MINIMIZE ? -value : value;
   writableStoredObjective()[j] = stored;
   // Frhs in ROW representation and CoPvecRhs are built from the stored objective, so vectors
   // solved from them no longer match.
   invalidateVectors();
}

void TvnSolver::setObjectiveVector(const DenseVectorView<double>& objective)
{
   TvnLPBase<double>::setObjectiveVector(objective);
   invalidateVectors();
}

void TvnSolver::setSense(OptimizationSense newSense)
{
   TvnLPBase<double>::setSense(newSense);
   invalidateVectors();
}

// ---------------------------------------------------------------------------
// Bounds and sides: the descriptor follows while a basis exists.
// ---------------------------------------------------------------------------

void TvnSolver::setLower(int j, const double& value)
{
   // The value is copied because the reference may point at the very bound that the base call
   // overwrites.
   const double newLower = value;
   // An unchanged bound returns early, which keeps the solved vectors valid. The side setters
   // below have no such shortcut.
   if(newLower == lowerBound(j))
      return;
   TvnLPBase<double>::setLower(j, newLower);
   if(basisStatus != TvnBasis::NO_PROBLEM)
   {
      adjustStatusForNewLower(descriptor.colStatuses[j], newLower, upperBound(j), j);
      invalidateVectors();
   }
}

void TvnSolver::setUpper(int j, const double& value)
{
   const double newUpper = value;
   if(newUpper == upperBound(j))
      return;
   TvnLPBase<double>::setUpper(j, newUpper);
   if(basisStatus != TvnBasis::NO_PROBLEM)
   {
      adjustStatusForNewUpper(descriptor.colStatuses[j], newUpper, lowerBound(j), j);
      invalidateVectors();
   }
}

void TvnSolver::setLowerVector(const DenseVectorView<double>& lower)
{
   TvnLPBase<double>::setLowerVector(lower);
   if(basisStatus != TvnBasis::NO_PROBLEM)
   {
      // The new values are read back from the LP, and every column is visited, including those
      // whose bound did not change.
      for(int j = 0; j < columnCount(); ++j)
         adjustStatusForNewLower(descriptor.colStatuses[j], lowerBound(j), upperBound(j), j);
      invalidateVectors();
   }
}

void TvnSolver::setUpperVector(const DenseVectorView<double>& upper)
{
   TvnLPBase<double>::setUpperVector(upper);
   if(basisStatus != TvnBasis::NO_PROBLEM)
   {
      for(int j = 0; j < columnCount(); ++j)
         adjustStatusForNewUpper(descriptor.colStatuses[j], upperBound(j), lowerBound(j), j);
      invalidateVectors();
   }
}

void TvnSolver::setBounds(int j, const double& lower, const double& upper)
{
   // Both values are copied before the first call, since either reference may point into storage
   // that setLower changes.
   const double newLower = lower;
   const double newUpper = upper;
   // The lower bound is adjusted against the old upper bound, and setUpper then corrects the
   // result. For a column at its lower bound, [1, 5] changed to [5, 8] gives NONBASIC_FIXED after
   // the first call and NONBASIC_ON_LOWER after the second.
   setLower(j, newLower);
   setUpper(j, newUpper);
}

void TvnSolver::setBoundVectors(const DenseVectorView<double>& lower,
                                const DenseVectorView<double>& upper)
{
   // Two full passes, with the first judged against the old upper bounds. A free column given [2,
   // 2] becomes NONBASIC_ON_LOWER in the first pass and NONBASIC_FIXED in the second.
   setLowerVector(lower);
   setUpperVector(upper);
}

void TvnSolver::setLeftSide(int i, const double& value)
{
   const double newLhs = value;
   TvnLPBase<double>::setLeftSide(i, newLhs);
   if(basisStatus != TvnBasis::NO_PROBLEM)
   {
      adjustStatusForNewLeftSide(descriptor.rowStatuses[i], newLhs, rightSide(i), i);
      invalidateVectors();
   }
}

void TvnSolver::setRightSide(int i, const double& value)
{
   const double newRhs = value;
   TvnLPBase<double>::setRightSide(i, newRhs);
   if(basisStatus != TvnBasis::NO_PROBLEM)
   {
      adjustStatusForNewRightSide(descriptor.rowStatuses[i], newRhs, leftSide(i), i);
      invalidateVectors();
   }
}

void TvnSolver::setLeftSideVector(const DenseVectorView<double>& lhs)
{
   TvnLPBase<double>::setLeftSideVector(lhs);
   if(basisStatus != TvnBasis::NO_PROBLEM)
   {
      for(int i = 0; i < rowCount(); ++i)
         adjustStatusForNewLeftSide(descriptor.rowStatuses[i], leftSide(i), rightSide(i), i);
      invalidateVectors();
   }
}

void TvnSolver::setRightSideVector(const DenseVectorView<double>& rhs)
{
   TvnLPBase<double>::setRightSideVector(rhs);
   if(basisStatus != TvnBasis::NO_PROBLEM)
   {
      for(int i = 0; i < rowCount(); ++i)
         adjustStatusForNewRightSide(descriptor.rowStatuses[i], rightSide(i), leftSide(i), i);
      invalidateVectors();
   }
}

void TvnSolver::setSides(int i, const double& lhs, const double& rhs)
{
   const double newLhs = lhs;
   const double newRhs = rhs;
   // Unlike setBounds, both sides reach the LP before any status is touched, so both adjustments
   // and rowBasicStatus see the final pair.
   TvnLPBase<double>::setLeftSide(i, newLhs);
   TvnLPBase<double>::setRightSide(i, newRhs);
   if(basisStatus != TvnBasis::NO_PROBLEM)
   {
      // Two steps are needed because each handles one moved side. A fixed row [2, 2] changed to
      // [1, infinity] first becomes NONBASIC_ON_UPPER, and the second step, finding the right side
      // infinite, moves it to NONBASIC_ON_LOWER.
      adjustStatusForNewLeftSide(descriptor.rowStatuses[i], newLhs, newRhs, i);
      adjustStatusForNewRightSide(descriptor.rowStatuses[i], newRhs, newLhs, i);
      invalidateVectors();
   }
}

void TvnSolver::setSideVectors(const DenseVectorView<double>& lhs,
                               const DenseVectorView<double>& rhs)
{
   TvnLPBase<double>::setLeftSideVector(lhs);
   TvnLPBase<double>::setRightSideVector(rhs);
   if(basisStatus != TvnBasis::NO_PROBLEM)
   {
      for(int i = rowCount() - 1; i >= 0; --i)
      {
         // Both vectors are already in the LP, so the pair of steps works on final sides, as in
         // setSides.
         adjustStatusForNewLeftSide(descriptor.rowStatuses[i], leftSide(i), rightSide(i), i);
         adjustStatusForNewRightSide(descriptor.rowStatuses[i], rightSide(i), leftSide(i), i);
      }
      invalidateVectors();
   }
}

// ---------------------------------------------------------------------------
// Matrix changes: the basis reloads, refactorizes or falls back to the slack basis.
// ---------------------------------------------------------------------------

void TvnSolver::replaceRow(int i, const LPRowRecord<double>& row)
{
   TvnLPBase<double>::replaceRow(i, row);
   // The vectors go stale whether or not a basis exists; only the basis hook depends on one.
   invalidateVectors();
   if(basisStatus != TvnBasis::NO_PROBLEM)
      onRowChanged(i);
}

void TvnSolver::replaceColumn(int j, const LPColRecord<double>& column)
{
   TvnLPBase<double>::replaceColumn(j, column);
   invalidateVectors();
   if(basisStatus != TvnBasis::NO_PROBLEM)
      onColChanged(j);
}

void TvnSolver::setEntry(int i, int j, const double& value)
{
   TvnLPBase<double>::setEntry(i, j, value);
   invalidateVectors();
   if(basisStatus != TvnBasis::NO_PROBLEM)
      onElementChanged(i, j);
}

// New rows and columns: the unit vectors (and, while in use, the working
// vectors) are sized first, so that the basis finds a slack vector for every
// new row or column when it loads its vectors.
void TvnSolver::onRowsAppended(int n)
{
   // An empty addition leaves the vectors valid and the basis untouched.
   if(n < 1)
      return;
   invalidateVectors();
   resizeVectors();
   if(basisStatus != TvnBasis::NO_PROBLEM)
      onRowsAdded(n);
}

void TvnSolver::onColumnsAppended(int n)
{
   if(n < 1)
      return;
   invalidateVectors();
   resizeVectors();
   if(basisStatus != TvnBasis::NO_PROBLEM)
      onColsAdded(n);
}

// ---------------------------------------------------------------------------
// Removals
// ---------------------------------------------------------------------------

void TvnSolver::moveStatusAfterRowRemoval(bool basisExisted)
{
   if(!basisExisted)
      return;
   // The optimum was found for the LP before the removal, so it can no longer be claimed.
   if(storedStatus == OPTIMAL)
      storedStatus = UNKNOWN;
   switch(basisStatus)
   {
   // Dropping a row only relaxes the primal problem. Primal feasibility survives, but dual
   // feasibility and a finding of infeasibility may have depended on that row. Hence OPTIMAL keeps
   // just its primal half, while PRIMAL and UNBOUNDED pass through unchanged.
   case TvnBasis::DUAL:
   case TvnBasis::INFEASIBLE:
      basisStatus = TvnBasis::REGULAR;
      break;
   case TvnBasis::OPTIMAL:
      basisStatus = TvnBasis::PRIMAL;
      break;
   default:
      break;
   }
}

void TvnSolver::moveStatusAfterColumnRemoval(bool basisExisted)
{
   if(!basisExisted)
      return;
   if(storedStatus == OPTIMAL)
      storedStatus = UNKNOWN;
   switch(basisStatus)
   {
   // The dual counterpart: dropping a column drops a dual constraint, so OPTIMAL keeps its dual
   // half, while PRIMAL and UNBOUNDED may have relied on the lost column and fall back to REGULAR.
   case TvnBasis::PRIMAL:
   case TvnBasis::UNBOUNDED:
      basisStatus = TvnBasis::REGULAR;
      break;
   case TvnBasis::OPTIMAL:
      basisStatus = TvnBasis::DUAL;
      break;
   default:
      break;
   }
}

void TvnSolver::eraseRow(int i)
{
   TvnLPBase<double>::eraseRow(i);
   invalidateVectors();
   // Recorded before the hook runs, so that the later status step does not depend on whether the
   // hook changes basisStatus.
   const bool basisExists = basisStatus != TvnBasis::NO_PROBLEM;
   if(basisExists)
      onRowRemoved(i);
   // Runs after the hook, so it lowers whatever basisStatus the hook left behind.
   moveStatusAfterRowRemoval(basisExists);
}

void TvnSolver::eraseFlaggedRows(int perm[])
{
   // The same array goes to the base removal and then to onRowsRemoved, which therefore sees it as
   // the base call left it.
   TvnLPBase<double>::eraseFlaggedRows(perm);
   invalidateVectors();
   const bool basisExists = basisStatus != TvnBasis::NO_PROBLEM;
   if(basisExists)
      onRowsRemoved(perm);
   moveStatusAfterRowRemoval(basisExists);
}

void TvnSolver::eraseColumn(int j)
{
   TvnLPBase<double>::eraseColumn(j);
   invalidateVectors();
   const bool basisExists = basisStatus != TvnBasis::NO_PROBLEM;
   if(basisExists)
      onColRemoved(j);
   moveStatusAfterColumnRemoval(basisExists);
}

void TvnSolver::eraseFlaggedColumns(int perm[])
{
   // As with rows, perm passes through the base removal before the basis hook reads it, so these
   // calls must keep their order.
   TvnLPBase<double>::eraseFlaggedColumns(perm);
   invalidateVectors();
   const bool basisExists = basisStatus != TvnBasis::NO_PROBLEM;
   if(basisExists)
      onColsRemoved(perm);
   moveStatusAfterColumnRemoval(basisExists);
}

} // namespace tarven
