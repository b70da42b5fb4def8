// Reading and changing the floating-point LP through the driver.
//
// Every change goes to realProblem (the solver itself, whose own versions
// of the operations keep its basis consistent, or a separate LP whose basis
// the driver keeps as VarStatus arrays and repairs here), then, under
// SYNCMODE_AUTO, to the rational LP with every number converted exactly, and
// ends with invalidateSolution.

#include "driver/parameters.h"
#include "driver/tarven.h"
#include "foundation/exceptions.h"

namespace tarven
{

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

int Tarven::rowCount() const
{
   return realProblem->rowCount();
}

int Tarven::columnCount() const
{
   return realProblem->columnCount();
}

int Tarven::nonzeroCount() const
{
   return realProblem->nonzeroCount();
}

double Tarven::smallestAbsEntry() const
{
   return realProblem->smallestAbsEntry();
}

double Tarven::largestAbsEntry() const
{
   return realProblem->largestAbsEntry();
}

void Tarven::extractRow(int i, LPRowRecord<double>& row) const
{
   realProblem->extractRow(i, row);
}

void Tarven::extractRows(int start, int end, LPRowSetBase<double>& rows) const
{
   realProblem->extractRows(start, end, rows);
}

const SparseVector<double>& Tarven::rowVector(int i) const
{
   return realProblem->rowVector(i);
}

const DenseVector<double>& Tarven::rightSideVector() const
{
   return realProblem->rightSideVector();
}

double Tarven::rightSide(int i) const
{
   return realProblem->rightSide(i);
}

const DenseVector<double>& Tarven::leftSideVector() const
{
   return realProblem->leftSideVector();
}

double Tarven::leftSide(int i) const
{
   return realProblem->leftSide(i);
}

RowKind Tarven::rowKind(int i) const
{
   return realProblem->rowKind(i);
}

void Tarven::extractColumn(int j, LPColRecord<double>& column) const
{
   realProblem->extractColumn(j, column);
}

void Tarven::extractColumns(int start, int end, LPColSetBase<double>& columns) const
{
   realProblem->extractColumns(start, end, columns);
}

const SparseVector<double>& Tarven::columnVector(int j) const
{
   return realProblem->columnVector(j);
}

const DenseVector<double>& Tarven::upperBoundVector() const
{
   return realProblem->upperBoundVector();
}

double Tarven::upperBound(int j) const
{
   return realProblem->upperBound(j);
}

const DenseVector<double>& Tarven::lowerBoundVector() const
{
   return realProblem->lowerBoundVector();
}

double Tarven::lowerBound(int j) const
{
   return realProblem->lowerBound(j);
}

void Tarven::extractObjective(DenseVector<double>& objective) const
{
   realProblem->extractObjective(objective);
}

double Tarven::objective(int j) const
{
   return realProblem->objective(j);
}

const DenseVector<double>& Tarven::storedObjectiveVector() const
{
   return realProblem->storedObjectiveVector();
}

double Tarven::storedObjective(int j) const
{
   return realProblem->storedObjective(j);
}

// ---------------------------------------------------------------------------
// Status repair of the stored basis
// ---------------------------------------------------------------------------
//
// A lower bound or left side counts as finite when it is above -infty, an
// upper bound or right side when it is below infty (the parameter `infty`).

namespace
{

/// Status of a new nonbasic column: on its lower bound when that is finite,
/// else on its upper bound when that is finite, else at zero.
VarStatus boundsRuleStatus(double lower, double upper, double infty)
{
   if(lower > -infty)
      return ON_LOWER;
   if(upper < infty)
      return ON_UPPER;
   return ZERO;
}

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

void Tarven::applyAppendRow(const LPRowRecord<double>& row)
{
   realProblem->appendRow(row);
   if(realProblemInSolver)
      basisKnown = solverHasBasis(simplexSolver);
   else if(basisKnown)
      extendStoredStatuses(*realProblem, storedRowStatus, storedColStatus,
                           realParameterValue(INFTY));
}

void Tarven::applyAppendRows(const LPRowSetBase<double>& rows)
{
   realProblem->appendRows(rows);
   if(realProblemInSolver)
      basisKnown = solverHasBasis(simplexSolver);
   else if(basisKnown)
      extendStoredStatuses(*realProblem, storedRowStatus, storedColStatus,
                           realParameterValue(INFTY));
}

void Tarven::applyAppendColumn(const LPColRecord<double>& column)
{
   realProblem->appendColumn(column);
   if(realProblemInSolver)
      basisKnown = solverHasBasis(simplexSolver);
   else if(basisKnown)
      extendStoredStatuses(*realProblem, storedRowStatus, storedColStatus,
                           realParameterValue(INFTY));
}

void Tarven::applyAppendColumns(const LPColSetBase<double>& columns)
{
   realProblem->appendColumns(columns);
   if(realProblemInSolver)
      basisKnown = solverHasBasis(simplexSolver);
   else if(basisKnown)
      extendStoredStatuses(*realProblem, storedRowStatus, storedColStatus,
                           realParameterValue(INFTY));
}

void Tarven::applyReplaceRow(int i, const LPRowRecord<double>& row)
{
   realProblem->replaceRow(i, row);
   if(realProblemInSolver)
      basisKnown = solverHasBasis(simplexSolver);
   else if(basisKnown && i >= 0 && i < storedRowStatus.size() && storedRowStatus[i] != BASIC)
      basisKnown = false;
}

void Tarven::applySetLeftSideVector(const DenseVectorView<double>& lhs)
{
   realProblem->setLeftSideVector(lhs);
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown)
      return;
   const double infty = realParameterValue(INFTY);
   for(int i = 0; i < realProblem->rowCount() && i < storedRowStatus.size(); ++i)
   {
      const double left = realProblem->leftSide(i);
      const double right = realProblem->rightSide(i);
      applyLeftSideRule(storedRowStatus[i], left, right, infty);
      repairFixedRow(storedRowStatus[i], left, right, infty);
   }
}

void Tarven::applySetLeftSide(int i, double value)
{
   realProblem->setLeftSide(i, value);
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown || i < 0 || i >= realProblem->rowCount() || i >= storedRowStatus.size())
      return;
   const double infty = realParameterValue(INFTY);
   const double right = realProblem->rightSide(i);
   applyLeftSideRule(storedRowStatus[i], value, right, infty);
   repairFixedRow(storedRowStatus[i], realProblem->leftSide(i), right, infty);
}

void Tarven::applySetRightSideVector(const DenseVectorView<double>& rhs)
{
   realProblem->setRightSideVector(rhs);
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown)
      return;
   const double infty = realParameterValue(INFTY);
   for(int i = 0; i < realProblem->rowCount() && i < storedRowStatus.size(); ++i)
   {
      const double left = realProblem->leftSide(i);
      const double right = realProblem->rightSide(i);
      applyRightSideRule(storedRowStatus[i], left, right, infty);
      repairFixedRow(storedRowStatus[i], left, right, infty);
   }
}

void Tarven::applySetRightSide(int i, double value)
{
   realProblem->setRightSide(i, value);
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown || i < 0 || i >= realProblem->rowCount() || i >= storedRowStatus.size())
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
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown)
      return;
   const double infty = realParameterValue(INFTY);
   for(int i = 0; i < realProblem->rowCount() && i < storedRowStatus.size(); ++i)
   {
      const double left = realProblem->leftSide(i);
      const double right = realProblem->rightSide(i);
      applyTwoSidedRule(storedRowStatus[i], left, right, infty);
      repairFixedRow(storedRowStatus[i], left, right, infty);
   }
}

void Tarven::applySetSides(int i, double lhs, double rhs)
{
   realProblem->setSides(i, lhs, rhs);
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown || i < 0 || i >= realProblem->rowCount() || i >= storedRowStatus.size())
      return;
   const double infty = realParameterValue(INFTY);
   applyTwoSidedRule(storedRowStatus[i], lhs, rhs, infty);
   repairFixedRow(storedRowStatus[i], realProblem->leftSide(i), realProblem->rightSide(i),
                  infty);
}

void Tarven::applyReplaceColumn(int j, const LPColRecord<double>& column)
{
   realProblem->replaceColumn(j, column);
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown || j < 0 || j >= storedColStatus.size())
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
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown)
      return;
   const double infty = realParameterValue(INFTY);
   for(int j = 0; j < realProblem->columnCount() && j < storedColStatus.size(); ++j)
      applyLeftSideRule(storedColStatus[j], realProblem->lowerBound(j),
                        realProblem->upperBound(j), infty);
}

void Tarven::applySetLower(int j, double value)
{
   realProblem->setLower(j, value);
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown || j < 0 || j >= realProblem->columnCount() || j >= storedColStatus.size())
      return;
   applyLeftSideRule(storedColStatus[j], value, realProblem->upperBound(j),
                     realParameterValue(INFTY));
}

void Tarven::applySetUpperVector(const DenseVectorView<double>& upper)
{
   realProblem->setUpperVector(upper);
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown)
      return;
   const double infty = realParameterValue(INFTY);
   for(int j = 0; j < realProblem->columnCount() && j < storedColStatus.size(); ++j)
      applyRightSideRule(storedColStatus[j], realProblem->lowerBound(j),
                         realProblem->upperBound(j), infty);
}

void Tarven::applySetUpper(int j, double value)
{
   realProblem->setUpper(j, value);
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown || j < 0 || j >= realProblem->columnCount() || j >= storedColStatus.size())
      return;
   applyRightSideRule(storedColStatus[j], realProblem->lowerBound(j), value,
                      realParameterValue(INFTY));
}

void Tarven::applySetBoundVectors(const DenseVectorView<double>& lower,
                                  const DenseVectorView<double>& upper)
{
   realProblem->setBoundVectors(lower, upper);
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown)
      return;
   const double infty = realParameterValue(INFTY);
   for(int j = 0; j < realProblem->columnCount() && j < storedColStatus.size(); ++j)
      applyTwoSidedRule(storedColStatus[j], realProblem->lowerBound(j),
                        realProblem->upperBound(j), infty);
}

void Tarven::applySetBounds(int j, double lower, double upper)
{
   realProblem->setBounds(j, lower, upper);
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown || j < 0 || j >= realProblem->columnCount() || j >= storedColStatus.size())
      return;
   applyTwoSidedRule(storedColStatus[j], lower, upper, realParameterValue(INFTY));
}

void Tarven::applySetEntry(int i, int j, double value)
{
   const int oldRows = realProblem->rowCount();
   const int oldCols = realProblem->columnCount();
   realProblem->setEntry(i, j, value);
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown)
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
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown || i < 0 || i >= oldRows || oldRows != storedRowStatus.size())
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
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown || oldRows != storedRowStatus.size())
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
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown || j < 0 || j >= oldCols || oldCols != storedColStatus.size())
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
   if(realProblemInSolver)
   {
      basisKnown = solverHasBasis(simplexSolver);
      return;
   }
   if(!basisKnown || oldCols != storedColStatus.size())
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

// ---------------------------------------------------------------------------
// The public changes: worker, mirror into the rational LP, invalidation
// ---------------------------------------------------------------------------

namespace
{
/// Under SYNCMODE_AUTO the rational LP, else null.
TvnLPBase<Rational>* mirrorOf(const Tarven& driver)
{
   return driver.intParameterValue(SYNCMODE) == SYNCMODE_AUTO ? driver.rationalProblem : nullptr;
}
} // namespace

void Tarven::appendRow(const LPRowRecord<double>& row)
{
   applyAppendRow(row);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->appendRow(LPRowRecord<Rational>(row));
   invalidateSolution();
}

void Tarven::appendRows(const LPRowSetBase<double>& rows)
{
   applyAppendRows(rows);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->appendRows(LPRowSetBase<Rational>(rows));
   invalidateSolution();
}

void Tarven::appendColumn(const LPColRecord<double>& column)
{
   applyAppendColumn(column);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->appendColumn(LPColRecord<Rational>(column));
   invalidateSolution();
}

void Tarven::appendColumns(const LPColSetBase<double>& columns)
{
   applyAppendColumns(columns);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->appendColumns(LPColSetBase<Rational>(columns));
   invalidateSolution();
}

void Tarven::replaceRow(int i, const LPRowRecord<double>& row)
{
   applyReplaceRow(i, row);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->replaceRow(i, LPRowRecord<Rational>(row));
   invalidateSolution();
}

void Tarven::setLeftSideVector(const DenseVectorView<double>& lhs)
{
   applySetLeftSideVector(lhs);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setLeftSideVector(DenseVector<Rational>(lhs));
   invalidateSolution();
}

void Tarven::setLeftSide(int i, double value)
{
   applySetLeftSide(i, value);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setLeftSide(i, Rational(value));
   invalidateSolution();
}

void Tarven::setRightSideVector(const DenseVectorView<double>& rhs)
{
   applySetRightSideVector(rhs);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setRightSideVector(DenseVector<Rational>(rhs));
   invalidateSolution();
}

void Tarven::setRightSide(int i, double value)
{
   applySetRightSide(i, value);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setRightSide(i, Rational(value));
   invalidateSolution();
}

void Tarven::setSideVectors(const DenseVectorView<double>& lhs, const DenseVectorView<double>& rhs)
{
   applySetSideVectors(lhs, rhs);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setSideVectors(DenseVector<Rational>(lhs), DenseVector<Rational>(rhs));
   invalidateSolution();
}

void Tarven::setSides(int i, double lhs, double rhs)
{
   applySetSides(i, lhs, rhs);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setSides(i, Rational(lhs), Rational(rhs));
   invalidateSolution();
}

void Tarven::replaceColumn(int j, const LPColRecord<double>& column)
{
   applyReplaceColumn(j, column);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->replaceColumn(j, LPColRecord<Rational>(column));
   invalidateSolution();
}

void Tarven::setLowerVector(const DenseVectorView<double>& lower)
{
   applySetLowerVector(lower);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setLowerVector(DenseVector<Rational>(lower));
   invalidateSolution();
}

void Tarven::setLower(int j, double value)
{
   applySetLower(j, value);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setLower(j, Rational(value));
   invalidateSolution();
}

void Tarven::setUpperVector(const DenseVectorView<double>& upper)
{
   applySetUpperVector(upper);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setUpperVector(DenseVector<Rational>(upper));
   invalidateSolution();
}

void Tarven::setUpper(int j, double value)
{
   applySetUpper(j, value);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setUpper(j, Rational(value));
   invalidateSolution();
}

void Tarven::setBoundVectors(const DenseVectorView<double>& lower,
                             const DenseVectorView<double>& upper)
{
   applySetBoundVectors(lower, upper);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setBoundVectors(DenseVector<Rational>(lower), DenseVector<Rational>(upper));
   invalidateSolution();
}

void Tarven::setBounds(int j, double lower, double upper)
{
   applySetBounds(j, lower, upper);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setBounds(j, Rational(lower), Rational(upper));
   invalidateSolution();
}

void Tarven::setObjectiveVector(const DenseVectorView<double>& objective)
{
   realProblem->setObjectiveVector(objective);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setObjectiveVector(DenseVector<Rational>(objective));
   invalidateSolution();
}

void Tarven::setObjective(int j, double value)
{
   realProblem->setObjective(j, value);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setObjective(j, Rational(value));
   invalidateSolution();
}

void Tarven::setEntry(int i, int j, double value)
{
   applySetEntry(i, j, value);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setEntry(i, j, Rational(value));
   invalidateSolution();
}

void Tarven::deleteRow(int i)
{
   applyDeleteRow(i);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->deleteRow(i);
   invalidateSolution();
}

// The permutation that the first removal rewrote flags the same rows (still
// negative) and names the same new numbers, so the rational LP loses the
// same rows.
void Tarven::deleteFlaggedRows(int perm[])
{
   applyDeleteFlaggedRows(perm);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->deleteFlaggedRows(perm);
   invalidateSolution();
}

void Tarven::deleteRows(const int list[], int n, int perm[])
{
   const int rows = realProblem->rowCount();
   GrowArray<int> temporary(perm == nullptr ? (rows > 1 ? rows : 1) : 0);
   int* flags = perm != nullptr ? perm : &temporary[0];
   if(!indexListToPermutation(list, n, flags, rows))
      throw TvnInterfaceException("XDRIVE01 deleteRows: row index outside the LP");
   deleteFlaggedRows(flags);
}

void Tarven::deleteRowRange(int start, int end, int perm[])
{
   const int rows = realProblem->rowCount();
   GrowArray<int> temporary(perm == nullptr ? (rows > 1 ? rows : 1) : 0);
   int* flags = perm != nullptr ? perm : &temporary[0];
   rangeToPermutation(start, end, flags, rows);
   deleteFlaggedRows(flags);
}

void Tarven::deleteColumn(int j)
{
   applyDeleteColumn(j);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->deleteColumn(j);
   invalidateSolution();
}

void Tarven::deleteFlaggedColumns(int perm[])
{
   applyDeleteFlaggedColumns(perm);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->deleteFlaggedColumns(perm);
   invalidateSolution();
}

void Tarven::deleteColumns(const int list[], int n, int perm[])
{
   const int cols = realProblem->columnCount();
   GrowArray<int> temporary(perm == nullptr ? (cols > 1 ? cols : 1) : 0);
   int* flags = perm != nullptr ? perm : &temporary[0];
   if(!indexListToPermutation(list, n, flags, cols))
      throw TvnInterfaceException("XDRIVE02 deleteColumns: column index outside the LP");
   deleteFlaggedColumns(flags);
}

void Tarven::deleteColumnRange(int start, int end, int perm[])
{
   const int cols = realProblem->columnCount();
   GrowArray<int> temporary(perm == nullptr ? (cols > 1 ? cols : 1) : 0);
   int* flags = perm != nullptr ? perm : &temporary[0];
   rangeToPermutation(start, end, flags, cols);
   deleteFlaggedColumns(flags);
}

// The LP's clearProblem resets its sense to maximize; the sense is set back
// to the parameter `objsense`, which the setter would otherwise think in force.
void Tarven::clearProblem()
{
   const OptimizationSense sense = intParameterValue(OBJSENSE) == SENSE_MINIMIZE
                                      ? SENSE_MINIMIZE
                                      : SENSE_MAXIMIZE;
   realProblem->clearProblem();
   realProblem->setSense(sense);
   basisKnown = false;
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
   {
      exact->clearProblem();
      exact->setSense(sense);
   }
   invalidateSolution();
}

// ---------------------------------------------------------------------------
// Removal maps
// ---------------------------------------------------------------------------

bool Tarven::indexListToPermutation(const int* indices, int count, int* perm, int size)
{
   // Checked first, so that a bad index leaves perm as it was.
   if(count > 0 && indices == nullptr)
      return false;
   for(int k = 0; k < count; ++k)
   {
      if(indices[k] < 0 || indices[k] >= size)
         return false;
   }
   for(int i = 0; i < size; ++i)
      perm[i] = i;
   for(int k = 0; k < count; ++k)
      perm[indices[k]] = -1;
   return true;
}

void Tarven::rangeToPermutation(int first, int last, int* perm, int size)
{
   for(int i = 0; i < size; ++i)
      perm[i] = (i >= first && i <= last) ? -1 : i;
}

} // namespace tarven
