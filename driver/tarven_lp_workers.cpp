// The workers of the floating-point LP changes: each applies its change to
// realProblem and keeps the basis bookkeeping right. Inside the solver the
// solver's own operations keep its basis; for a separate LP with a known
// basis the stored VarStatus arrays are repaired here, or the basis is
// dropped where no repair can keep it valid. The driver's public changes and
// the rational changes under SYNCMODE_AUTO both run them.

#include "driver/bounds_rule.h"
#include "driver/parameters.h"
#include "driver/tarven.h"

namespace tarven
{

// ---------------------------------------------------------------------------
// Status repair of the stored basis
// ---------------------------------------------------------------------------
//
// A lower bound or left side counts as finite when it is above -infty, an
// upper bound or right side when it is below infty (the parameter `infty`).

namespace
{

/// The left side (lower bound) became `left`; `right` is the other side.
void applyLeftSideRule(VarStatus& status, double left, double right, double infty)
{
   if(status == ON_LOWER && left <= -infty)
      status = right < infty ? ON_UPPER : ZERO;
}

/// The right side (upper bound) became `right`; `left` is the other side.
void applyRightSideRule(VarStatus& status, double left, double right, double infty)
{
   if(status == ON_UPPER && right >= infty)
      status = left > -infty ? ON_LOWER : ZERO;
}

/// Both sides (bounds) changed.
void applyTwoSidedRule(VarStatus& status, double left, double right, double infty)
{
   if(status == ON_LOWER && left <= -infty)
      status = right >= infty ? ZERO : ON_UPPER;
   else if(status == ON_UPPER && right >= infty)
      status = left <= -infty ? ZERO : ON_LOWER;
}

/// A row whose sides differ cannot rest at a fixed value: the status
/// becomes the finite side it can rest on, or zero for a free row. Columns
/// need no such repair; the solver maps FIXED of a non-fixed column itself.
void repairFixedRow(VarStatus& status, double left, double right, double infty)
{
   if(status == FIXED && left != right)
      status = left > -infty ? ON_LOWER : (right < infty ? ON_UPPER : ZERO);
}

/// Every stored row status of `lp` after a change of its side vectors:
/// `rule` for the sides that changed, then the repair of fixed rows.
template <class Rule>
void repairRowStatuses(const TvnLPBase<double>& lp, GrowArray<VarStatus>& rows, double infty,
                       Rule rule)
{
   for(int i = 0; i < lp.rowCount() && i < rows.size(); ++i)
   {
      const double left = lp.leftSide(i);
      const double right = lp.rightSide(i);
      rule(rows[i], left, right, infty);
      repairFixedRow(rows[i], left, right, infty);
   }
}

/// Every stored column status of `lp` after a change of its bound vectors.
template <class Rule>
void repairColumnStatuses(const TvnLPBase<double>& lp, GrowArray<VarStatus>& cols,
                          double infty, Rule rule)
{
   for(int j = 0; j < lp.columnCount() && j < cols.size(); ++j)
      rule(cols[j], lp.lowerBound(j), lp.upperBound(j), infty);
}

} // namespace

// Workers that change rows call this with the LP as it stands now. Rows and
// columns that the change appended (setEntry extends the LP) get BASIC and
// the bounds rule; the arrays then fit the LP again.
static void extendStoredStatuses(const TvnLPBase<double>& lp, GrowArray<VarStatus>& rows,
                                 GrowArray<VarStatus>& cols, double infty)
{
   const int oldRows = rows.size();
   if(lp.rowCount() > oldRows)
   {
      rows.resize(lp.rowCount());
      for(int i = oldRows; i < lp.rowCount(); ++i)
         rows[i] = BASIC;
   }
   const int oldCols = cols.size();
   if(lp.columnCount() > oldCols)
   {
      cols.resize(lp.columnCount());
      for(int j = oldCols; j < lp.columnCount(); ++j)
         cols[j] = boundsRuleStatus(lp.lowerBound(j), lp.upperBound(j), infty);
   }
}

// ---------------------------------------------------------------------------
// Workers: the change of realProblem and the basis bookkeeping
// ---------------------------------------------------------------------------
//
// While the LP lives in the solver, basisKnown follows the solver's basis.
// While it is separate and a basis is known, the stored statuses are
// repaired; "dropping the basis" clears basisKnown and leaves the arrays.

namespace
{
bool solverHasBasis(const TvnSolver& solver)
{
   return solver.basisStatus != TvnBasis::NO_PROBLEM;
}
} // namespace

bool Tarven::basisFollowsSolver()
{
   if(realProblemInSolver)
      basisKnown = solverHasBasis(simplexSolver);
   return realProblemInSolver;
}

void Tarven::extendStoredBasis()
{
   if(!basisFollowsSolver() && basisKnown)
      extendStoredStatuses(*realProblem, storedRowStatus, storedColStatus,
                           realParameterValue(INFTY));
}

void Tarven::applyAppendRow(const LPRowRecord<double>& row)
{
   realProblem->appendRow(row);
   extendStoredBasis();
}

void Tarven::applyAppendRows(const LPRowSetBase<double>& rows)
{
   realProblem->appendRows(rows);
   extendStoredBasis();
}

void Tarven::applyAppendColumn(const LPColRecord<double>& column)
{
   realProblem->appendColumn(column);
   extendStoredBasis();
}

void Tarven::applyAppendColumns(const LPColSetBase<double>& columns)
{
   realProblem->appendColumns(columns);
   extendStoredBasis();
}

void Tarven::applyReplaceRow(int i, const LPRowRecord<double>& row)
{
   realProblem->replaceRow(i, row);
   if(!basisFollowsSolver() && basisKnown && i >= 0 && i < storedRowStatus.size()
      && storedRowStatus[i] != BASIC)
      basisKnown = false;
}

void Tarven::applySetLeftSideVector(const DenseVectorView<double>& lhs)
{
   realProblem->setLeftSideVector(lhs);
   if(basisFollowsSolver() || !basisKnown)
      return;
   repairRowStatuses(*realProblem, storedRowStatus, realParameterValue(INFTY), applyLeftSideRule);
}

void Tarven::applySetLeftSide(int i, double value)
{
   realProblem->setLeftSide(i, value);
   if(basisFollowsSolver() || !basisKnown || i < 0
      || i >= realProblem->rowCount() || i >= storedRowStatus.size())
      return;
   const double infty = realParameterValue(INFTY);
   const double right = realProblem->rightSide(i);
   applyLeftSideRule(storedRowStatus[i], value, right, infty);
   repairFixedRow(storedRowStatus[i], realProblem->leftSide(i), right, infty);
}

void Tarven::applySetRightSideVector(const DenseVectorView<double>& rhs)
{
   realProblem->setRightSideVector(rhs);
   if(basisFollowsSolver() || !basisKnown)
      return;
   repairRowStatuses(*realProblem, storedRowStatus, realParameterValue(INFTY), applyRightSideRule);
}

void Tarven::applySetRightSide(int i, double value)
{
   realProblem->setRightSide(i, value);
   if(basisFollowsSolver() || !basisKnown || i < 0
      || i >= realProblem->rowCount() || i >= storedRowStatus.size())
      return;
   const double infty = realParameterValue(INFTY);
   const double left = realProblem->leftSide(i);
   applyRightSideRule(storedRowStatus[i], left, value, infty);
   repairFixedRow(storedRowStatus[i], left, realProblem->rightSide(i), infty);
}

void Tarven::applySetSideVectors(const DenseVectorView<double>& lhs,
                                 const DenseVectorView<double>& rhs)
{
   realProblem->setSideVectors(lhs, rhs);
   if(basisFollowsSolver() || !basisKnown)
      return;
   repairRowStatuses(*realProblem, storedRowStatus, realParameterValue(INFTY), applyTwoSidedRule);
}

void Tarven::applySetSides(int i, double lhs, double rhs)
{
   realProblem->setSides(i, lhs, rhs);
   if(basisFollowsSolver() || !basisKnown || i < 0
      || i >= realProblem->rowCount() || i >= storedRowStatus.size())
      return;
   const double infty = realParameterValue(INFTY);
   applyTwoSidedRule(storedRowStatus[i], lhs, rhs, infty);
   repairFixedRow(storedRowStatus[i], realProblem->leftSide(i), realProblem->rightSide(i),
                  infty);
}

void Tarven::applyReplaceColumn(int j, const LPColRecord<double>& column)
{
   realProblem->replaceColumn(j, column);
   if(basisFollowsSolver() || !basisKnown || j < 0 || j >= storedColStatus.size())
      return;
   if(storedColStatus[j] == BASIC)
      basisKnown = false;
   else
      applyTwoSidedRule(storedColStatus[j], column.lowerBound(), column.upperBound(),
                        realParameterValue(INFTY));
}

void Tarven::applySetLowerVector(const DenseVectorView<double>& lower)
{
   realProblem->setLowerVector(lower);
   if(basisFollowsSolver() || !basisKnown)
      return;
   repairColumnStatuses(*realProblem, storedColStatus, realParameterValue(INFTY),
                        applyLeftSideRule);
}

void Tarven::applySetLower(int j, double value)
{
   realProblem->setLower(j, value);
   if(basisFollowsSolver() || !basisKnown || j < 0
      || j >= realProblem->columnCount() || j >= storedColStatus.size())
      return;
   applyLeftSideRule(storedColStatus[j], value, realProblem->upperBound(j),
                     realParameterValue(INFTY));
}

void Tarven::applySetUpperVector(const DenseVectorView<double>& upper)
{
   realProblem->setUpperVector(upper);
   if(basisFollowsSolver() || !basisKnown)
      return;
   repairColumnStatuses(*realProblem, storedColStatus, realParameterValue(INFTY),
                        applyRightSideRule);
}

void Tarven::applySetUpper(int j, double value)
{
   realProblem->setUpper(j, value);
   if(basisFollowsSolver() || !basisKnown || j < 0
      || j >= realProblem->columnCount() || j >= storedColStatus.size())
      return;
   applyRightSideRule(storedColStatus[j], realProblem->lowerBound(j), value,
                      realParameterValue(INFTY));
}

void Tarven::applySetBoundVectors(const DenseVectorView<double>& lower,
                                  const DenseVectorView<double>& upper)
{
   realProblem->setBoundVectors(lower, upper);
   if(basisFollowsSolver() || !basisKnown)
      return;
   repairColumnStatuses(*realProblem, storedColStatus, realParameterValue(INFTY),
                        applyTwoSidedRule);
}

void Tarven::applySetBounds(int j, double lower, double upper)
{
   realProblem->setBounds(j, lower, upper);
   if(basisFollowsSolver() || !basisKnown || j < 0
      || j >= realProblem->columnCount() || j >= storedColStatus.size())
      return;
   applyTwoSidedRule(storedColStatus[j], lower, upper, realParameterValue(INFTY));
}

void Tarven::applySetEntry(int i, int j, double value)
{
   const int oldRows = realProblem->rowCount();
   const int oldCols = realProblem->columnCount();
   realProblem->setEntry(i, j, value);
   if(basisFollowsSolver() || !basisKnown)
      return;
   // An entry in a nonbasic row of a basic column changes the basis matrix.
   if(i >= 0 && i < oldRows && j >= 0 && j < oldCols && i < storedRowStatus.size()
      && j < storedColStatus.size() && storedRowStatus[i] != BASIC
      && storedColStatus[j] == BASIC)
   {
      basisKnown = false;
      return;
   }
   extendStoredStatuses(*realProblem, storedRowStatus, storedColStatus,
                        realParameterValue(INFTY));
}

void Tarven::applyDeleteRow(int i)
{
   const int oldRows = realProblem->rowCount();
   realProblem->deleteRow(i);
   if(basisFollowsSolver() || !basisKnown || i < 0
      || i >= oldRows || oldRows != storedRowStatus.size())
      return;
   // Removing a basic row keeps a basis: its slack leaves with it.
   if(storedRowStatus[i] == BASIC)
   {
      storedRowStatus[i] = storedRowStatus[oldRows - 1];
      storedRowStatus.resize(oldRows - 1);
   }
   else
      basisKnown = false;
}

void Tarven::applyDeleteFlaggedRows(int perm[])
{
   const int oldRows = realProblem->rowCount();
   realProblem->deleteFlaggedRows(perm);
   if(basisFollowsSolver() || !basisKnown || oldRows != storedRowStatus.size())
      return;
   // perm now holds each kept row's new number; new numbers never exceed
   // old ones, so moving in increasing order overwrites nothing still needed.
   for(int i = 0; i < oldRows && basisKnown; ++i)
   {
      if(perm[i] < 0)
      {
         if(storedRowStatus[i] != BASIC)
            basisKnown = false;
      }
      else if(perm[i] != i)
         storedRowStatus[perm[i]] = storedRowStatus[i];
   }
   if(basisKnown)
      storedRowStatus.resize(realProblem->rowCount());
}

void Tarven::applyDeleteColumn(int j)
{
   const int oldCols = realProblem->columnCount();
   realProblem->deleteColumn(j);
   if(basisFollowsSolver() || !basisKnown || j < 0
      || j >= oldCols || oldCols != storedColStatus.size())
      return;
   // Removing a basic column leaves a basis position without a vector.
   if(storedColStatus[j] == BASIC)
      basisKnown = false;
   else
   {
      storedColStatus[j] = storedColStatus[oldCols - 1];
      storedColStatus.resize(oldCols - 1);
   }
}

void Tarven::applyDeleteFlaggedColumns(int perm[])
{
   const int oldCols = realProblem->columnCount();
   realProblem->deleteFlaggedColumns(perm);
   if(basisFollowsSolver() || !basisKnown || oldCols != storedColStatus.size())
      return;
   for(int j = 0; j < oldCols && basisKnown; ++j)
   {
      if(perm[j] < 0)
      {
         if(storedColStatus[j] == BASIC)
            basisKnown = false;
      }
      else if(perm[j] != j)
         storedColStatus[perm[j]] = storedColStatus[j];
   }
   if(basisKnown)
      storedColStatus.resize(realProblem->columnCount());
}

} // namespace tarven
