// Dual reductions: bounds on the row duals and the columns' dual activity
// ranges fix dominated and weakly dominated columns.

#include <cmath>

#include "presolve/main_sm.h"
#include "presolve/presolve_support.h"
#include "presolve/post_steps.h"

namespace tarven
{

using namespace presolve_detail;

/// Bounds the duals y_i (in the stored, maximizing sign: a row with only a
/// rhs has y >= 0, only a lhs y <= 0) by the sides and by singleton columns
/// with an infinite bound, sums them into the range [dLo, dUp] of each
/// column's dual activity and compares the range with the column's maxObj c
/// (opttol relative):
/// - dUp below dLo: the dual is infeasible;
/// - c above dUp (below dLo): x_j is pushed to its upper (lower) bound in
///   every optimal solution; an infinite bound gives an improving ray;
/// - c equal to an end with a finite matching bound: some optimal solution
///   has x_j there;
/// fixed columns with more than one entry are then substituted.
/// Free rows are removed first. Returns OK, DUAL_INFEASIBLE, or the answer
/// to an improving ray.
SimplifyResult TvnMainSM::reduceByDuals(TvnLPBase<double>& lp, bool& again)
{
   int rowsRemoved = 0;
   int colsRemoved = 0;
   int nonzerosRemoved = 0;

   GrowArray<double> yLo(lp.rowCount());
   GrowArray<double> yUp(lp.rowCount());
   for(int i = lp.rowCount() - 1; i >= 0; --i)
   {
      const double lhs = lp.leftSide(i);
      const double rhs = lp.rightSide(i);
      if(isMinusInfinite(lhs) && isPlusInfinite(rhs))
      {
         TVN_MSG_INFO3(messageStream << "IMAISM43 row " << i << ": unconstrained" << std::endl;);
         recordStep(new FreeConstraintPS(lp, i));
         ++rowsRemoved;
         nonzerosRemoved += lp.rowVector(i).size();
         // The last row moves into place i and takes its dual bounds along.
         const int last = lp.rowCount() - 1;
         yLo[i] = yLo[last];
         yUp[i] = yUp[last];
         lp.deleteRow(i);
         ++statistics[STAT_FREE_ROWS];
         continue;
      }
      yLo[i] = !isMinusInfinite(lhs) ? -infinity : 0.0;
      yUp[i] = !isPlusInfinite(rhs) ? infinity : 0.0;
   }

   // A singleton column with an infinite bound is a dual constraint a y_r >= c
   // or <= c on its row alone.
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const SparseVector<double>& col = lp.columnVector(j);
      if(col.size() != 1)
         continue;
      const double a = col.value(0);
      const int r = col.index(0);
      const double D = lp.storedObjective(j) / a;
      const bool loInfinite = isMinusInfinite(lp.lowerBound(j));
      const bool upInfinite = isPlusInfinite(lp.upperBound(j));
      if(a > 0.0)
      {
         if(loInfinite && yUp[r] > D)
            yUp[r] = D;
         if(upInfinite && D > yLo[r])
            yLo[r] = D;
      }
      else if(a < 0.0)
      {
         if(loInfinite && D > yLo[r])
            yLo[r] = D;
         if(upInfinite && yUp[r] > D)
            yUp[r] = D;
      }
   }

   GrowArray<double> dLo(lp.columnCount());
   GrowArray<double> dUp(lp.columnCount());
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      const SparseVector<double>& col = lp.columnVector(j);
      double lowEnd = 0.0;
      double highEnd = 0.0;
      for(int k = 0; k < col.size() && !(lowEnd <= -infinity && highEnd >= infinity); ++k)
      {
         const double a = col.value(k);
         const int i = col.index(k);
         if(a > 0.0)
         {
            lowEnd = isMinusInfinite(yLo[i]) ? -infinity : lowEnd + a * yLo[i];
            highEnd = isPlusInfinite(yUp[i]) ? infinity : highEnd + a * yUp[i];
         }
         else if(a < 0.0)
         {
            highEnd = isMinusInfinite(yLo[i]) ? infinity : highEnd + a * yLo[i];
            lowEnd = isPlusInfinite(yUp[i]) ? -infinity : lowEnd + a * yUp[i];
         }
      }
      dLo[j] = lowEnd;
      dUp[j] = highEnd;
   }

   for(int j = lp.columnCount() - 1; j >= 0; --j)
   {
      const int length = lp.columnVector(j).size();
      if(length <= 1)
         continue;
      const double c = lp.storedObjective(j);
      const double lo = lp.lowerBound(j);
      const double up = lp.upperBound(j);

      if(relativeDifference(dUp[j], dLo[j]) <= -opttol)
      {
         TVN_MSG_INFO3(messageStream << "IMAISM46 col " << j
                                     << ": dual infeasible -> dual lhs bound=" << dLo[j]
                                     << " dual rhs bound=" << dUp[j] << std::endl;);
         return SIMPLIFY_DUAL_INFEASIBLE;
      }
      if(relativeDifference(c, dUp[j]) > opttol)
      {
         TVN_MSG_INFO3(messageStream << "IMAISM47 col " << j << ": dominated -> maxObj=" << c
                                     << " dual rhs bound=" << dUp[j];);
         if(isPlusInfinite(up))
         {
            TVN_MSG_INFO2(messageStream << " unbounded" << std::endl;);
            return improvingRayResult(lp);
         }
         TVN_MSG_INFO3(messageStream << " fixed at upper=" << up << std::endl;);
         recordStep(new FixBoundsPS(lp, j, up));
         lp.setLower(j, up);
         ++statistics[STAT_DOMINATED_COLUMNS];
      }
      else if(relativeDifference(c, dLo[j]) <= -opttol)
      {
         TVN_MSG_INFO3(messageStream << "IMAISM48 col " << j << ": dominated -> maxObj=" << c
                                     << " dual lhs bound=" << dLo[j];);
         if(isMinusInfinite(lo))
         {
            TVN_MSG_INFO2(messageStream << " unbounded" << std::endl;);
            return improvingRayResult(lp);
         }
         TVN_MSG_INFO3(messageStream << " fixed at lower=" << lo << std::endl;);
         recordStep(new FixBoundsPS(lp, j, lo));
         lp.setUpper(j, lo);
         ++statistics[STAT_DOMINATED_COLUMNS];
      }
      else if(!isPlusInfinite(up) && std::fabs(relativeDifference(c, dUp[j])) <= opttol)
      {
         TVN_MSG_INFO3(messageStream << "IMAISM49 col " << j << ": weakly dominated -> maxObj="
                                     << c << " dual rhs bound=" << dUp[j] << std::endl;);
         recordStep(new FixBoundsPS(lp, j, up));
         lp.setLower(j, up);
         ++statistics[STAT_WEAKLY_DOMINATED_COLUMNS];
      }
      else if(!isMinusInfinite(lo) && std::fabs(relativeDifference(c, dLo[j])) <= opttol)
      {
         TVN_MSG_INFO3(messageStream << "IMAISM50 col " << j << ": weakly dominated -> maxObj="
                                     << c << " dual lhs bound=" << dLo[j] << std::endl;);
         recordStep(new FixBoundsPS(lp, j, lo));
         lp.setUpper(j, lo);
         ++statistics[STAT_WEAKLY_DOMINATED_COLUMNS];
      }

      if(lp.upperBound(j) - lp.lowerBound(j) <= feastol)
      {
         substituteFixedColumn(lp, j, true);
         ++colsRemoved;
         nonzerosRemoved += length;
         lp.deleteColumn(j);
         ++statistics[STAT_FIXED_COLUMNS];
      }
   }

   if(rowsRemoved + colsRemoved > 0)
   {
      again = true;
      removedRows += rowsRemoved;
      removedColumns += colsRemoved;
      removedNonzeros += nonzerosRemoved;
      TVN_MSG_INFO2(messageStream << "Simplifier (dual) removed " << rowsRemoved << " rows, "
                                  << colsRemoved << " cols, " << nonzerosRemoved
                                  << " non-zeros" << std::endl;);
   }
   return SIMPLIFY_OK;
}

} // namespace tarven
