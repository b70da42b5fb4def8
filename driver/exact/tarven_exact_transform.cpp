// The transformations that frame the exact solve: equality form, lifting of
// extreme matrix coefficients, and their undo. Every change goes to the
// rational LP and, converted to double, to the solver's LP, so that the two
// stay entry for entry the same LP while the refinement runs.

#include "driver/tarven.h"

#include "driver/solve_statistics.h"
#include "foundation/messages.h"

namespace tarven
{

namespace
{

/// A row status seen from the row's slack column s = -a.x: the row at its
/// right side has its slack at the lower bound -rhs, and the other way round.
VarStatus slackStatusOfRow(VarStatus rowStatus)
{
   if(rowStatus == ON_UPPER)
      return ON_LOWER;
   if(rowStatus == ON_LOWER)
      return ON_UPPER;
   return rowStatus;
}

} // namespace

/// Makes every row an equation and the objective a minimization.
///
/// A maximization of c.x becomes the minimization of -c.x (the stored
/// objective keeps its numbers). Each row i with lhs_i != rhs_i (exact
/// comparison in the rational LP) gets a slack column s_i with objective 0,
/// bounds [-rhs_i, -lhs_i] and the single entry 1 in row i, and the sides
/// 0 = a_i.x + s_i. The slack columns are kept in `slackColumns`, in row
/// order, for the undo. A known basis gets one status per slack column and
/// the row becomes FIXED.
void Tarven::transformToEqualityForm()
{
   solveStatistics->transformationClock->startTiming();
   TvnLPBase<Rational>& rlp = *rationalProblem;

   if(intParameterValue(OBJSENSE) == SENSE_MAXIMIZE)
   {
      DenseVector<Rational> negated(rlp.storedObjectiveVector());
      negated *= -1;
      rlp.setObjectiveVector(negated);
      rlp.setSense(SENSE_MINIMIZE);

      DenseVector<double> negatedReal(simplexSolver.storedObjectiveVector());
      negatedReal *= -1.0;
      simplexSolver.setObjectiveVector(negatedReal);
      simplexSolver.setSense(SENSE_MINIMIZE);
   }

   slackColumns.clearAll();
   firstSlackColumn = rlp.columnCount();
   for(int i = 0; i < rlp.rowCount(); ++i)
   {
      const Rational lhs = rlp.leftSide(i);
      const Rational rhs = rlp.rightSide(i);
      if(lhs == rhs)
         continue;
      OwnedSparseVector<Rational> unit(1);
      unit.add(i, Rational(1));
      slackColumns.appendValues(Rational(0), -rhs, unit, -lhs);
      rlp.setSides(i, Rational(0), Rational(0));
      simplexSolver.setSides(i, 0.0, 0.0);
   }

   const int added = slackColumns.num();
   if(added > 0)
   {
      rlp.appendColumns(slackColumns);
      simplexSolver.appendColumns(LPColSetBase<double>(slackColumns));
   }

   if(basisKnown)
   {
      for(int k = 0; k < added; ++k)
      {
         const int i = slackColumns.vector(k).index(0);
         storedColStatus.append(slackStatusOfRow(storedRowStatus[i]));
         storedRowStatus[i] = FIXED;
      }
   }

   solveStatistics->transformationClock->stopTiming();
   if(added > 0)
      TVN_MSG_INFO1(messageStream << "Added " << added
                                  << " slack columns to transform rows to equality form.\n";);
}

/// Undoes transformToEqualityForm on the LP, the solution and the stored
/// basis, and then copies bounds, sides and objective of the rational LP
/// into the solver's LP (which also removes what the correction LPs left).
///
/// Solution: the slack values leave the row activities (a.x = (a.x + s) - s)
/// and the primal, ray and reduced-cost vectors are cut to the structural
/// columns. For a maximization the objective values, the dual values and
/// the reduced costs change sign: the minimization of -c.x has the duals
/// of -c, the user's LP those of c. The Farkas ray proves infeasibility of
/// the constraints alone and keeps its meaning.
void Tarven::undoEqualityForm(SolutionRecord<Rational>& solution)
{
   solveStatistics->transformationClock->startTiming();
   TvnLPBase<Rational>& rlp = *rationalProblem;
   const int slackCount = slackColumns.num();
   const int structural = rlp.columnCount() - slackCount;

   if(solution.hasPrimal())
   {
      for(int k = 0; k < slackCount; ++k)
      {
         const int i = slackColumns.vector(k).index(0);
         solution.slackValues[i] -= solution.primalValues[structural + k];
      }
      solution.primalValues.setDimension(structural);
   }
   if(solution.hasUnboundedRay())
      solution.unboundedRay.setDimension(structural);
   if(solution.hasDual())
      solution.reducedCosts.setDimension(structural);

   if(basisKnown)
   {
      for(int k = 0; k < slackCount; ++k)
      {
         const int i = slackColumns.vector(k).index(0);
         if(storedRowStatus[i] == FIXED)
            storedRowStatus[i] = slackStatusOfRow(storedColStatus[structural + k]);
      }
      storedColStatus.resize(structural);
   }

   for(int k = 0; k < slackCount; ++k)
   {
      const int i = slackColumns.vector(k).index(0);
      rlp.setSides(i, -slackColumns.upperBound(k), -slackColumns.lowerBound(k));
   }

   if(slackCount > 0)
   {
      rlp.deleteColumnRange(structural, rlp.columnCount() - 1);
      simplexSolver.deleteColumnRange(structural, simplexSolver.columnCount() - 1);
   }

   if(intParameterValue(OBJSENSE) == SENSE_MAXIMIZE)
   {
      DenseVector<Rational> stored(rlp.storedObjectiveVector());
      rlp.setObjectiveVector(stored);
      rlp.setSense(SENSE_MAXIMIZE);
      simplexSolver.setSense(SENSE_MAXIMIZE);
      solution.primalObjectiveValue *= -1;
      solution.dualObjectiveValue *= -1;
      if(solution.hasDual())
      {
         solution.dualValues *= -1;
         solution.reducedCosts *= -1;
      }
   }

   // Bounds, objective and sides of the solver's LP from the rational LP.
   DenseVector<double> lower(rlp.lowerBoundVector());
   DenseVector<double> upper(rlp.upperBoundVector());
   DenseVector<Rational> objectiveRational(rlp.columnCount());
   rlp.extractObjective(objectiveRational);
   DenseVector<double> objective(objectiveRational);
   DenseVector<double> lhs(rlp.leftSideVector());
   DenseVector<double> rhs(rlp.rightSideVector());
   simplexSolver.setBoundVectors(lower, upper);
   simplexSolver.setObjectiveVector(objective);
   simplexSolver.setSideVectors(lhs, rhs);

   solveStatistics->transformationClock->stopTiming();
}

/// Moves matrix entries with |a| > liftmaxval, then those with
/// |a| < liftminval, to lifting columns: for a column j with such entries a
/// free column k and the row F x_j - y_k = 0 are added (y_k = F x_j), and
/// every moved entry a of (i, j) becomes a/F at (i, k). Columns added by a
/// pass are visited by it as well, so an entry still out of range after one
/// division is lifted again. Every moved entry is recorded in
/// `liftedEntries`, so that projectLiftedSolution puts it back.
void Tarven::liftCoefficients()
{
   solveStatistics->transformationClock->startTiming();
   TvnLPBase<Rational>& rlp = *rationalProblem;
   rowsBeforeLifting = rlp.rowCount();
   columnsBeforeLifting = rlp.columnCount();
   liftedEntries.clear();
   const double infty = realParameterValue(INFTY);

   for(int pass = 0; pass < 2; ++pass)
   {
      const bool largePass = pass == 0;
      const Rational factor(realParameterValue(largePass ? LIFTMAXVAL : LIFTMINVAL));
      if(!largePass && factor == 0)
         continue; // no entry lies below a threshold of 0
      for(int j = 0; j < rlp.columnCount(); ++j)
      {
         const OwnedSparseVector<Rational> column(rlp.columnVector(j));
         int k = -1;
         for(int n = column.size() - 1; n >= 0; --n)
         {
            const Rational magnitude = absoluteValue(column.value(n));
            if(largePass ? !(magnitude > factor) : !(magnitude < factor))
               continue;
            if(k < 0)
            {
               k = rlp.columnCount();
               OwnedSparseVector<Rational> tie(2);
               tie.add(j, factor);
               tie.add(k, Rational(-1));
               rlp.appendRow(LPRowRecord<Rational>(Rational(0), tie, Rational(0)));
               simplexSolver.appendRow(LPRowRecord<double>(LPRowRecord<Rational>(Rational(0), tie, Rational(0))));
               rlp.setBounds(k, Rational(-infty), Rational(infty));
               simplexSolver.setBounds(k, -infty, infty);
            }
            const int i = column.index(n);
            const Rational moved = column.value(n) / factor;
            liftedEntries.push_back(LiftedEntry{i, j, column.value(n)});
            rlp.setEntry(i, j, Rational(0));
            simplexSolver.setEntry(i, j, 0.0);
            rlp.setEntry(i, k, moved);
            simplexSolver.setEntry(i, k, static_cast<double>(moved));
         }
      }
   }

   const int addedColumns = rlp.columnCount() - columnsBeforeLifting;
   const int addedRows = rlp.rowCount() - rowsBeforeLifting;
   if(basisKnown)
   {
      for(int k = 0; k < addedColumns; ++k)
         storedColStatus.append(BASIC);
      for(int r = 0; r < addedRows; ++r)
         storedRowStatus.append(FIXED);
   }

   solveStatistics->transformationClock->stopTiming();
   if(addedColumns > 0 || addedRows > 0)
      TVN_MSG_INFO1(messageStream << "Added " << addedColumns << " columns and " << addedRows
                                  << " rows to reduce large matrix coefficients\n.";);
}

/// Removes the lifting columns and rows again after putting every moved
/// entry back (in reverse order of the moves, so that chains unwind), and
/// cuts the solution and a known basis to the LP before the lifting. The
/// dual solution is dropped when a lifting column's reduced cost, scaled by
/// liftmaxval, exceeds opttol; the basis when a lifting column is nonbasic
/// or a lifting row basic (then it is no basis of the original LP).
void Tarven::projectLiftedSolution(SolutionRecord<Rational>& solution)
{
   solveStatistics->transformationClock->startTiming();
   TvnLPBase<Rational>& rlp = *rationalProblem;
   const int keptColumns = columnsBeforeLifting;
   const int keptRows = rowsBeforeLifting;
   const Rational liftMax(realParameterValue(LIFTMAXVAL));
   const double opttol = realParameterValue(OPTTOL);

   if(solution.hasDual())
   {
      for(int k = keptColumns; k < rlp.columnCount() && solution.hasDual(); ++k)
      {
         if(absoluteValue(liftMax * solution.reducedCosts[k]) > opttol)
         {
            TVN_MSG_INFO1(messageStream << "Warning: lost dual solution during project phase.\n";);
            solution.validParts &= ~static_cast<unsigned int>(SolutionRecord<Rational>::DUAL_VALID);
         }
      }
   }

   if(basisKnown)
   {
      for(int k = keptColumns; k < rlp.columnCount() && basisKnown; ++k)
      {
         if(storedColStatus[k] != BASIC)
         {
            TVN_MSG_INFO1(messageStream << "Warning: lost basis during project phase because of "
                                           "nonbasic lifting column.\n";);
            basisKnown = false;
         }
      }
      for(int r = keptRows; r < rlp.rowCount() && basisKnown; ++r)
      {
         if(storedRowStatus[r] == BASIC)
         {
            TVN_MSG_INFO1(messageStream << "Warning: lost basis during project phase because of "
                                           "basic lifting row.\n";);
            basisKnown = false;
         }
      }
   }

   for(std::size_t m = liftedEntries.size(); m-- > 0;)
   {
      const LiftedEntry& entry = liftedEntries[m];
      rlp.setEntry(entry.row, entry.column, entry.value);
      simplexSolver.setEntry(entry.row, entry.column, static_cast<double>(entry.value));
   }
   liftedEntries.clear();

   if(rlp.columnCount() > keptColumns)
      rlp.deleteColumnRange(keptColumns, rlp.columnCount() - 1);
   if(rlp.rowCount() > keptRows)
      rlp.deleteRowRange(keptRows, rlp.rowCount() - 1);
   if(simplexSolver.columnCount() > keptColumns)
      simplexSolver.deleteColumnRange(keptColumns, simplexSolver.columnCount() - 1);
   if(simplexSolver.rowCount() > keptRows)
      simplexSolver.deleteRowRange(keptRows, simplexSolver.rowCount() - 1);

   if(solution.hasPrimal())
   {
      // The activities of the lifted rows mix in the lifting columns; those
      // of the restored LP follow from x exactly.
      solution.primalValues.setDimension(keptColumns);
      solution.slackValues.setDimension(keptRows);
      rlp.computeRowActivity(solution.primalValues, solution.slackValues);
   }
   if(solution.hasUnboundedRay())
      solution.unboundedRay.setDimension(keptColumns);
   if(solution.hasDual())
   {
      solution.reducedCosts.setDimension(keptColumns);
      solution.dualValues.setDimension(keptRows);
   }
   if(solution.hasFarkasRay())
      solution.farkasRay.setDimension(keptRows);

   if(basisKnown)
   {
      storedColStatus.resize(keptColumns);
      storedRowStatus.resize(keptRows);
   }

   solveStatistics->transformationClock->stopTiming();
}

} // namespace tarven
