// One solve of the solver's LP framed by presolve and scaling: presolve in
// place, scale what is left, the caller's simplex run, and after an optimum
// the way back, unscaling and then the post-solve steps in reverse order,
// to the solution and basis of the LP before the presolve.

#include "driver/preprocessed_solve.h"

#include <vector>

#include "foundation/timer.h"

namespace tarven
{

PreprocessedSolve::PreprocessedSolve(TvnSolver& solverToUse, const PreprocessedSolveSettings& chosen)
   : solver(solverToUse), settings(chosen)
{
}

bool PreprocessedSolve::preprocessed() const
{
   return settings.simplifier != nullptr || settings.scaler != nullptr;
}

int PreprocessedSolve::runStatus() const
{
   return simplexStatus;
}

SimplifyResult PreprocessedSolve::solve(const SimplexRun& runSimplex)
{
   originalRows = solver.rowCount();
   originalColumns = solver.columnCount();
   simplexStatus = TvnSolver::UNKNOWN;

   presolveResult = SIMPLIFY_OK;
   if(settings.simplifier != nullptr)
   {
      presolveResult = settings.simplifier->simplify(solver, settings.epsilon, settings.feastol,
                                                     settings.opttol, false);
      if(settings.takeObjectiveOffset)
         solver.setObjectiveOffset(settings.simplifier->objectiveOffset());
   }
   if(settings.presolveClock != nullptr)
      settings.presolveClock->stopTiming();

   if(presolveResult != SIMPLIFY_OK)
      return presolveResult;

   if(settings.scaler != nullptr)
   {
      settings.scaler->scaleProblem(solver);
      if(settings.refreshAfterScaling)
      {
         // The next solve factorizes the scaled matrix afresh.
         solver.invalidateVectors();
         const BasisDescriptor current(solver.descriptor);
         solver.loadBasisDescriptor(current);
      }
   }
   simplexStatus = runSimplex();
   return presolveResult;
}

void PreprocessedSolve::restore(GrowArray<VarStatus>& rowStatus, GrowArray<VarStatus>& colStatus,
                                DenseVector<double>* primal, DenseVector<double>* dual) const
{
   if(settings.simplifier != nullptr)
   {
      restorePresolved(rowStatus, colStatus, primal, dual);
      return;
   }
   if(primal != nullptr)
      solver.fetchPrimal(*primal);
   if(dual != nullptr)
      solver.fetchDual(*dual);
   if(settings.scaler != nullptr)
   {
      if(primal != nullptr)
         settings.scaler->primalToOriginal(*primal);
      if(dual != nullptr)
         settings.scaler->dualsToOriginal(*dual);
   }
   rowStatus.resize(solver.rowCount());
   colStatus.resize(solver.columnCount());
   solver.exportVarStatuses(rowStatus.data, colStatus.data);
}

// x, s, y, d of the working LP; x_j c_j, s_i / r_i, y_i r_i, d_j / c_j of the
// reduced LP before scaling; the undo maps those and the basis of the reduced
// LP (reduced numbering, row i and column j as the solver counts them) to
// the numbering of the LP before presolve.
void PreprocessedSolve::restorePresolved(GrowArray<VarStatus>& rowStatus,
                                         GrowArray<VarStatus>& colStatus,
                                         DenseVector<double>* primal,
                                         DenseVector<double>* dual) const
{
   TvnSimplifier& simplifier = *settings.simplifier;
   const bool allRemoved = presolveResult == SIMPLIFY_ALL_REMOVED;
   const int reducedRows = allRemoved ? 0 : solver.rowCount();
   const int reducedColumns = allRemoved ? 0 : solver.columnCount();
   DenseVector<double> x(reducedColumns);
   DenseVector<double> s(reducedRows);
   DenseVector<double> y(reducedRows);
   DenseVector<double> d(reducedColumns);
   // The presolver passes statuses as plain ints; at least one entry each,
   // so that the arrays have an address.
   std::vector<int> reducedRowStatus(static_cast<std::size_t>(reducedRows > 0 ? reducedRows : 1));
   std::vector<int> reducedColStatus(static_cast<std::size_t>(reducedColumns > 0 ? reducedColumns : 1));
   if(!allRemoved)
   {
      solver.fetchPrimal(x);
      solver.fetchSlacks(s);
      solver.fetchDual(y);
      solver.fetchReducedCosts(d);
      if(settings.scaler != nullptr)
      {
         settings.scaler->primalToOriginal(x);
         settings.scaler->slacksToOriginal(s);
         settings.scaler->dualsToOriginal(y);
         settings.scaler->reducedCostsToOriginal(d);
      }
      rowStatus.resize(reducedRows);
      colStatus.resize(reducedColumns);
      solver.exportVarStatuses(rowStatus.data, colStatus.data);
      for(int i = 0; i < reducedRows; ++i)
         reducedRowStatus[static_cast<std::size_t>(i)] = rowStatus[i];
      for(int j = 0; j < reducedColumns; ++j)
         reducedColStatus[static_cast<std::size_t>(j)] = colStatus[j];
   }
   simplifier.undoSimplification(x, y, s, d, reducedRowStatus.data(), reducedColStatus.data());

   std::vector<int> fullRowStatus(static_cast<std::size_t>(originalRows > 0 ? originalRows : 1));
   std::vector<int> fullColStatus(static_cast<std::size_t>(originalColumns > 0 ? originalColumns : 1));
   simplifier.copyRestoredBasis(fullRowStatus.data(), fullColStatus.data());
   rowStatus.resize(originalRows);
   colStatus.resize(originalColumns);
   for(int i = 0; i < originalRows; ++i)
      rowStatus[i] = static_cast<VarStatus>(fullRowStatus[static_cast<std::size_t>(i)]);
   for(int j = 0; j < originalColumns; ++j)
      colStatus[j] = static_cast<VarStatus>(fullColStatus[static_cast<std::size_t>(j)]);

   if(primal != nullptr)
      *primal = simplifier.restoredPrimal();
   if(dual != nullptr)
      *dual = simplifier.restoredDual();
}

} // namespace tarven
