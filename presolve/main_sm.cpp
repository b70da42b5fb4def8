/*
 * Holds the state a presolver keeps between reducing an LP and restoring its solution: tolerances,
 * counts, restored vectors and a stack of owned post-solve steps. Passes such as reduceColumns
 * push steps through recordStep, and clearSteps frees them. Copying duplicates each step, so two
 * presolvers never share one. The accessors just read the restored members, which start out empty.
 */
#include "presolve/main_sm.h"

#include "presolve/post_steps.h"

namespace tarven
{

TvnMainSM::TvnMainSM(int timerKind)
   : TvnSimplifier("MainSM", timerKind), primal(0), slacks(0), dual(0), redCosts(0),
     colStatus(0), rowStatus(0), postSteps(0), restored(false), epsilon(0.0), feastol(0.0),
     opttol(0.0), statistics(STATISTICS_COUNT), sense(SENSE_MINIMIZE), keepBounds(false),
     result(SIMPLIFY_OK)
{
   for(int k = 0; k < STATISTICS_COUNT; ++k)
      statistics[k] = 0;
}

// The stack starts empty instead of copying the pointers: both objects would otherwise delete the
// same steps.
TvnMainSM::TvnMainSM(const TvnMainSM& other)
   : TvnSimplifier(other), primal(other.primal), slacks(other.slacks), dual(other.dual),
     redCosts(other.redCosts), colStatus(other.colStatus), rowStatus(other.rowStatus),
     postSteps(0), restored(other.restored), epsilon(other.epsilon), feastol(other.feastol),
     opttol(other.opttol), statistics(other.statistics), sense(other.sense),
     keepBounds(other.keepBounds), result(other.result), trimmedRows(other.trimmedRows),
     trimmedCols(other.trimmedCols), trimmedValues(other.trimmedValues)
{
   copyStepsFrom(other);
}

TvnMainSM& TvnMainSM::operator=(const TvnMainSM& other)
{
   // Without this test, clearSteps would destroy the very steps that are about to be copied.
   if(this == &other)
      return *this;
   TvnSimplifier::operator=(other);
   primal = other.primal;
   slacks = other.slacks;
   dual = other.dual;
   redCosts = other.redCosts;
   colStatus = other.colStatus;
   rowStatus = other.rowStatus;
   restored = other.restored;
   epsilon = other.epsilon;
   feastol = other.feastol;
   opttol = other.opttol;
   statistics = other.statistics;
   sense = other.sense;
   keepBounds = other.keepBounds;
   trimmedRows = other.trimmedRows;
   trimmedCols = other.trimmedCols;
   trimmedValues = other.trimmedValues;
   // copyStepsFrom appends, so old steps left here would sit beneath the copied ones.
   clearSteps();
   copyStepsFrom(other);
   return *this;
}

TvnMainSM::~TvnMainSM()
{
   clearSteps();
}

void TvnMainSM::recordStep(PostStep* step)
{
   // Taken over at once so that a failing append still frees the step.
   try
   {
      postSteps.append(step);
   }
   catch(...)
   {
      delete step;
      throw;
   }
}

void TvnMainSM::clearSteps()
{
   // Pop before delete: a throwing destructor must not leave a freed step behind.
   while(postSteps.size() > 0)
   {
      PostStep* step = postSteps[postSteps.size() - 1];
      postSteps.resize(postSteps.size() - 1);
      delete step;
   }
}

void TvnMainSM::copyStepsFrom(const TvnMainSM& other)
{
   for(int k = 0; k < other.postSteps.size(); ++k)
      recordStep(other.postSteps[k]->duplicate());
}

TvnSimplifier* TvnMainSM::duplicate() const
{
   return new TvnMainSM(*this);
}

// The column steps read these members rather than taking arguments, so set them before driving a
// single pass. They start at 0.0, where a column counts as fixed only if up - lo <= 0.
void TvnMainSM::setTolerances(double eps, double feasTol, double optTol)
{
   epsilon = eps;
   feastol = feasTol;
   opttol = optTol;
}

SimplifyResult TvnMainSM::simplifyResult() const
{
   return result;
}

bool TvnMainSM::solutionRestored() const
{
   return restored;
}

const DenseVector<double>& TvnMainSM::restoredPrimal() const
{
   return primal;
}

const DenseVector<double>& TvnMainSM::restoredDual() const
{
   return dual;
}

const DenseVector<double>& TvnMainSM::restoredSlacks() const
{
   return slacks;
}

const DenseVector<double>& TvnMainSM::restoredReducedCosts() const
{
   return redCosts;
}

int TvnMainSM::restoredRowStatus(int i) const
{
   return rowStatus[i];
}

int TvnMainSM::restoredColStatus(int j) const
{
   return colStatus[j];
}

// The lengths come from the restored status arrays, so the caller's arrays need at least that many
// entries.
void TvnMainSM::copyRestoredBasis(int rowStatuses[], int colStatuses[]) const
{
   for(int i = 0; i < rowStatus.size(); ++i)
      rowStatuses[i] = rowStatus[i];
   for(int j = 0; j < colStatus.size(); ++j)
      colStatuses[j] = colStatus[j];
}

SimplifyResult TvnMainSM::improvingRayResult(const TvnLPBase<double>& lp) const
{
   if(lp.rowCount() > 0)
      return SIMPLIFY_DUAL_INFEASIBLE;
   // reduceColumns sweeps from the last column down, so lower-numbered columns may not have had
   // their bounds checked yet. The test is absolute: with feastol 1e-6, bounds 3 and 2 differ by 1
   // and rule out UNBOUNDED, while a crossing of 1e-9 passes.
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      if(lp.lowerBound(j) - lp.upperBound(j) > feastol)
         return SIMPLIFY_DUAL_INFEASIBLE;
   }
   return SIMPLIFY_UNBOUNDED;
}

} // namespace tarven
