// The presolve run (the order of the passes and when it stops) and the
// undo that replays the post-solve steps.

#include <cmath>

#include "foundation/exceptions.h"
#include "presolve/main_sm.h"
#include "presolve/presolve_support.h"
#include "presolve/post_steps.h"

namespace tarven
{

using namespace presolve_detail;

namespace
{

const char* const statisticTexts[TvnMainSM::STATISTICS_COUNT] = {
   " empty rows\n",
   " free rows\n",
   " singleton rows\n",
   " forcing rows\n",
   " empty columns\n",
   " fixed columns\n",
   " free columns with zero objective\n",
   " singleton columns with zero objective\n",
   " singleton columns combined with a doubleton equation\n",
   " free singleton columns\n",
   " dominated columns\n",
   " weakly dominated columns\n",
   " duplicate rows\n",
   " duplicate columns (fixed)\n",
   " duplicate columns (substituted)\n"};

/// Rows with both sides finite (equations included) and columns with both
/// bounds finite (fixed ones included).
void countRangedAndBoxed(const TvnLPBase<double>& lp, int& ranged, int& boxed)
{
   ranged = 0;
   boxed = 0;
   for(int i = 0; i < lp.rowCount(); ++i)
      if(!isMinusInfinite(lp.leftSide(i)) && !isPlusInfinite(lp.rightSide(i)))
         ++ranged;
   for(int j = 0; j < lp.columnCount(); ++j)
      if(!isMinusInfinite(lp.lowerBound(j)) && !isPlusInfinite(lp.upperBound(j)))
         ++boxed;
}

} // namespace

SimplifyResult TvnMainSM::simplify(TvnLPBase<double>& lp, double eps, double delta)
{
   return simplify(lp, eps, delta, delta, false);
}

/// Runs trimExtremeValues once, then sweeps of the row, column, dual,
/// duplicate-row and duplicate-column passes until a sweep changes nothing
/// or a pass proves infeasibility, dual infeasibility or unboundedness.
/// The LP is reduced in place; objectiveOffset() is the constant the removed
/// columns contribute, to be added to the reduced LP's own offset by the
/// caller. Throws TvnInterfaceException for a negative tolerance.
SimplifyResult TvnMainSM::simplify(TvnLPBase<double>& lp, double eps, double feasTol,
                                   double optTol, bool keepAllBounds)
{
   sense = lp.sense();
   if(timer != nullptr)
   {
      timer->clearTiming();
      timer->startTiming();
   }
   removedRows = 0;
   removedColumns = 0;
   removedNonzeros = 0;
   removedColBounds = 0;
   removedRowBounds = 0;
   keptColBounds = 0;
   keptRowBounds = 0;
   objOffset = 0.0;
   result = SIMPLIFY_OK;

   primal.setDimension(lp.columnCount());
   redCosts.setDimension(lp.columnCount());
   slacks.setDimension(lp.rowCount());
   dual.setDimension(lp.rowCount());
   colStatus.resize(lp.columnCount());
   rowStatus.resize(lp.rowCount());

   keepBounds = keepAllBounds;
   clearSteps();
   trimmedRows.resize(0);
   trimmedCols.resize(0);
   trimmedValues.resize(0);
   restored = false;

   auto stopTimer = [this]() {
      if(timer != nullptr)
         timer->stopTiming();
   };
   if(eps < 0.0)
   {
      stopTimer();
      throw TvnInterfaceException("XMAISM30 Cannot use negative epsilon in simplify().");
   }
   if(feasTol < 0.0)
   {
      stopTimer();
      throw TvnInterfaceException("XMAISM31 Cannot use negative feastol in simplify().");
   }
   if(optTol < 0.0)
   {
      stopTimer();
      throw TvnInterfaceException("XMAISM32 Cannot use negative opttol in simplify().");
   }
   setTolerances(eps, feasTol, optTol);

   int ranged;
   int boxed;
   countRangedAndBoxed(lp, ranged, boxed);
   TVN_MSG_INFO2(messageStream << "LP has " << ranged << " ranged rows, " << boxed
                               << " boxed columns" << std::endl;);

   statistics.resize(STATISTICS_COUNT);
   for(int k = 0; k < STATISTICS_COUNT; ++k)
      statistics[k] = 0;

   try
   {
      trimExtremeValues(lp);

      bool again = true;
      while(again)
      {
         again = false;
         result = reduceRows(lp, again);
         if(result == SIMPLIFY_OK)
            result = reduceColumns(lp, again);
         if(result == SIMPLIFY_OK)
            result = reduceByDuals(lp, again);
         if(result == SIMPLIFY_OK)
            result = mergeDuplicateRows(lp, again);
         if(result == SIMPLIFY_OK)
            result = mergeDuplicateColumns(lp, again);
         if(result != SIMPLIFY_OK)
         {
            stopTimer();
            return result;
         }
      }
   }
   catch(...)
   {
      stopTimer();
      throw;
   }

   TVN_MSG_INFO1(messageStream << "Simplifier removed " << removedRows << " rows, "
                               << removedColumns << " columns, " << removedNonzeros
                               << " nonzeros, " << removedColBounds << " col bounds, "
                               << removedRowBounds << " row bounds" << std::endl;);
   if(keepBounds)
      TVN_MSG_INFO2(messageStream << "Simplifier kept " << keptColBounds << " column bounds, "
                                  << keptRowBounds << " row bounds" << std::endl;);
   TVN_MSG_INFO1(messageStream << "Reduced LP has " << lp.rowCount() << " rows "
                               << lp.columnCount() << " columns " << lp.nonzeroCount()
                               << " nonzeros" << std::endl;);
   countRangedAndBoxed(lp, ranged, boxed);
   TVN_MSG_INFO2(messageStream << "Reduced LP has " << ranged << " ranged rows, " << boxed
                               << " boxed columns" << std::endl;);

   if(lp.rowCount() == 0 && lp.columnCount() == 0)
   {
      TVN_MSG_INFO1(messageStream << "Simplifier removed all rows and columns" << std::endl;);
      result = SIMPLIFY_ALL_REMOVED;
   }

   TVN_MSG_INFO2(messageStream << "\nSimplifier performed:\n";
                 for(int k = 0; k < STATISTICS_COUNT; ++k) messageStream << statistics[k]
                                                                          << statisticTexts[k];
                 messageStream << std::endl;);
   stopTimer();
   return result;
}

/// Copies the reduced LP's solution into the leading entries of the
/// restored vectors (values within epsilon become 0; duals and reduced costs
/// turned to minimization form for a maximizing LP), replays the steps from
/// the last to the first, turns the signs back and adds the share of the
/// entries that trimExtremeValues dropped to the row activities and reduced
/// costs. Each step leaves the stack before it is deleted, so a step that
/// throws leaves no freed step behind; the exception propagates.
void TvnMainSM::undoSimplification(const DenseVector<double>& x, const DenseVector<double>& y,
                                   const DenseVector<double>& s, const DenseVector<double>& r,
                                   const int rowStatuses[], const int colStatuses[])
{
   const double signOfDuals = sense == SENSE_MAXIMIZE ? -1.0 : 1.0;
   if(x.dim() > primal.dim() || y.dim() > dual.dim() || r.dim() < x.dim() || s.dim() < y.dim())
      throw TvnInterfaceException(
         "XMAISM33 undoSimplification() got vectors that do not fit the presolved LP.");

   for(int i = 0; i < x.dim(); ++i)
   {
      primal[i] = snapToZero(x[i], epsilon);
      redCosts[i] = signOfDuals * snapToZero(r[i], epsilon);
      colStatus[i] = colStatuses[i];
   }
   for(int i = 0; i < y.dim(); ++i)
   {
      dual[i] = signOfDuals * snapToZero(y[i], epsilon);
      slacks[i] = snapToZero(s[i], epsilon);
      rowStatus[i] = rowStatuses[i];
   }

   while(postSteps.size() > 0)
   {
      PostStep* step = postSteps[postSteps.size() - 1];
      postSteps.resize(postSteps.size() - 1);
      try
      {
         step->restoreSolution(primal, dual, slacks, redCosts, &colStatus[0], &rowStatus[0]);
      }
      catch(...)
      {
         delete step;
         throw;
      }
      delete step;
   }

   if(sense == SENSE_MAXIMIZE)
   {
      for(int i = 0; i < redCosts.dim(); ++i)
         redCosts[i] = -redCosts[i];
      for(int i = 0; i < dual.dim(); ++i)
         dual[i] = -dual[i];
   }

   // Dropped entries a_ij: s_i gains a_ij x_j and r_j loses a_ij y_i, so both
   // belong to the original matrix. The duals here have the caller's sign, as
   // do the reduced costs.
   for(int k = 0; k < trimmedValues.size(); ++k)
   {
      const int i = trimmedRows[k];
      const int j = trimmedCols[k];
      if(i < slacks.dim() && j < primal.dim())
      {
         slacks[i] += trimmedValues[k] * primal[j];
         redCosts[j] -= trimmedValues[k] * dual[i];
      }
   }
   restored = true;
}

} // namespace tarven
