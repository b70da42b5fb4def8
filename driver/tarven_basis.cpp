// Basis access: statuses, installing and forgetting a basis, condition
// estimates and solves with the basis matrix of the floating-point LP.
//
// The basis matrix B of the LP (m rows) has one column per basis position
// in the order of fetchBasisIndices: column j of A for a basic column j, the
// unit vector e_i for the slack of a basic row i. In COLUMN representation
// this is the solver's own basis matrix. In ROW representation the solver
// factorizes instead the n x n matrix R whose positions hold the rows a_i
// of the active (LP-nonbasic) rows and the unit vectors e_j of the
// LP-nonbasic columns; every service below is B's, computed through R.

#include <ostream>

#include "driver/bounds_rule.h"
#include "driver/parameters.h"
#include "driver/tarven.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "foundation/semi_sparse_vector.h"
#include "foundation/sparse_vector.h"

namespace tarven
{

namespace
{

/// The basis of `solver` factorized by the basis itself (not the solver's
/// override, which would also set up the simplex vectors). A basis left
/// singular by an earlier attempt is factorized again, so that a solve never
/// runs on a singular factorization; a singular basis throws.
void ensureFactorized(TvnSolver& solver)
{
   if(!solver.isFactorized || solver.basisStatus == TvnBasis::SINGULAR)
      solver.TvnBasis::factorizeBasis();
}

/// Position p of the solver's basis holds a row (its row number) or not (-1).
int rowAtPosition(const TvnSolver& solver, int p)
{
   const VectorId& id = solver.basisIds[p];
   if(id.info >= 0)
      return -1;
   return solver.rowNumber(RowId(id));
}

/// COLUMN representation: row k of B^-1 (`transposed`) or column k, the m
/// entries into `coefficients`.
void solveWithUnitVector(TvnSolver& solver, int k, bool transposed, int m, double* coefficients)
{
   SemiSparseVector<double> x(m, epsilon_zero);
   if(transposed)
      solver.linearSolver->solveTransposedSparse(x, UnitVector(k));
   else
      solver.linearSolver->solveSparse(x, UnitVector(k));
   for(int i = 0; i < m; ++i)
      coefficients[i] = x[i];
}

} // namespace

bool Tarven::basisAvailable() const
{
   return basisKnown;
}

int Tarven::basisState()
{
   if(!basisKnown)
      return TvnBasis::NO_PROBLEM;
   switch(lastStatus)
   {
   case TvnSolver::OPTIMAL:
      return TvnBasis::OPTIMAL;
   case TvnSolver::UNBOUNDED:
      return TvnBasis::UNBOUNDED;
   case TvnSolver::INFEASIBLE:
      return TvnBasis::INFEASIBLE;
   default:
      break;
   }
   if(primalAvailable())
      return TvnBasis::PRIMAL;
   if(dualAvailable())
      return TvnBasis::DUAL;
   return TvnBasis::REGULAR;
}

VarStatus Tarven::basisRowStatus(int i) const
{
   if(!basisKnown || i < 0 || i >= realProblem->rowCount())
      return BASIC;
   if(realProblemInSolver)
      return simplexSolver.rowVarStatus(i);
   if(i >= storedRowStatus.size())
      return BASIC;
   return storedRowStatus[i];
}

VarStatus Tarven::basisColumnStatus(int j) const
{
   if(j < 0 || j >= realProblem->columnCount())
      return ZERO;
   if(basisKnown)
   {
      if(realProblemInSolver)
         return simplexSolver.colVarStatus(j);
      if(j < storedColStatus.size())
         return storedColStatus[j];
   }
   return boundsRuleStatus(realProblem->lowerBound(j), realProblem->upperBound(j),
                           realParameterValue(INFTY));
}

void Tarven::fetchBasis(VarStatus* rows, VarStatus* columns)
{
   const int m = realProblem->rowCount();
   const int n = realProblem->columnCount();
   if(basisKnown && realProblemInSolver)
   {
      simplexSolver.exportVarStatuses(rows, columns);
      return;
   }
   if(basisKnown && storedRowStatus.size() == m && storedColStatus.size() == n)
   {
      for(int i = 0; i < m; ++i)
         rows[i] = storedRowStatus[i];
      for(int j = 0; j < n; ++j)
         columns[j] = storedColStatus[j];
      return;
   }
   // The slack basis.
   const double infty = realParameterValue(INFTY);
   for(int i = 0; i < m; ++i)
      rows[i] = BASIC;
   for(int j = 0; j < n; ++j)
      columns[j] = boundsRuleStatus(realProblem->lowerBound(j), realProblem->upperBound(j), infty);
}

void Tarven::fetchBasisIndices(int* indices)
{
   const int m = realProblem->rowCount();
   const int n = realProblem->columnCount();

   if(!basisKnown)
   {
      for(int i = 0; i < m; ++i)
         indices[i] = -1 - i;
      return;
   }

   if(realProblemInSolver && simplexSolver.representation == TvnSolver::COLUMN)
   {
      // Position p of the basis holds column j (written j) or the slack of
      // row i (written -1-i).
      for(int p = 0; p < m; ++p)
      {
         const VectorId& id = simplexSolver.basisIds[p];
         indices[p] = id.info > 0 ? simplexSolver.columnNumber(ColId(id))
                                  : -1 - simplexSolver.rowNumber(RowId(id));
      }
      return;
   }

   // ROW representation, or the stored statuses: LP-basic rows in increasing
   // order, then LP-basic columns. A positive descriptor status is basic in
   // the LP's own (column) sense, whatever the representation.
   int k = 0;
   if(realProblemInSolver)
   {
      for(int i = 0; i < m; ++i)
         if(simplexSolver.descriptor.rowStatuses[i] > 0)
            indices[k++] = -1 - i;
      for(int j = 0; j < n; ++j)
         if(simplexSolver.descriptor.colStatuses[j] > 0)
            indices[k++] = j;
      return;
   }
   for(int i = 0; i < m && i < storedRowStatus.size(); ++i)
      if(storedRowStatus[i] == BASIC)
         indices[k++] = -1 - i;
   for(int j = 0; j < n && j < storedColStatus.size(); ++j)
      if(storedColStatus[j] == BASIC)
         indices[k++] = j;
}

void Tarven::setBasis(const VarStatus* rows, const VarStatus* columns)
{
   if(realProblemInSolver)
   {
      simplexSolver.importVarStatuses(rows, columns);
      basisKnown = simplexSolver.basisStatus != TvnBasis::NO_PROBLEM;
      return;
   }
   const int m = realProblem->rowCount();
   const int n = realProblem->columnCount();
   storedRowStatus.resize(m);
   storedColStatus.resize(n);
   for(int i = 0; i < m; ++i)
      storedRowStatus[i] = rows[i];
   for(int j = 0; j < n; ++j)
      storedColStatus[j] = columns[j];
   basisKnown = true;
}

void Tarven::clearBasis()
{
   if(realProblemInSolver)
      simplexSolver.discardBasis();
   basisKnown = false;
}

// ---------------------------------------------------------------------------
// Condition estimates
// ---------------------------------------------------------------------------

// Power iterations on the factorized basis (see TvnBasis::estimateCondition):
// the quick estimate stops after 20 iterations or a relative change of 1e-6,
// the thorough one after 1000 iterations or 1e-9.
bool Tarven::quickConditionEstimate(double& estimate)
{
   loadRealLPIntoSolver();
   if(simplexSolver.basisStatus == TvnBasis::NO_PROBLEM)
      return false;
   estimate = simplexSolver.estimateCondition(20, 1e-6);
   return true;
}

bool Tarven::thoroughConditionEstimate(double& estimate)
{
   loadRealLPIntoSolver();
   if(simplexSolver.basisStatus == TvnBasis::NO_PROBLEM)
      return false;
   estimate = simplexSolver.estimateCondition(1000, 1e-9);
   return true;
}

// ---------------------------------------------------------------------------
// Solves with the basis matrix
// ---------------------------------------------------------------------------

// Row r of B^-1: the vector w over the rows with w^T B = e_r^T.
//
// COLUMN: one transposed solve with e_r.
// ROW: with k the LP variable at position r, w is 1 at row -1-k when k is a
// slack and 0 at the other LP-basic rows; its entries at the active rows
// solve R x = b with b = e_k for a column k and b = -a_(-1-k) for a slack
// (x at the unit positions of R is free and dropped).
bool Tarven::basisInverseRow(int r, double* coefficients)
{
   if(!basisKnown || r < 0 || r >= realProblem->rowCount())
      return false;
   loadRealLPIntoSolver();
   if(!basisKnown)
      return false;

   const int m = realProblem->rowCount();
   try
   {
      ensureFactorized(simplexSolver);
      if(simplexSolver.representation == TvnSolver::COLUMN)
      {
         solveWithUnitVector(simplexSolver, r, true, m, coefficients);
         return true;
      }

      GrowArray<int> indices(m > 0 ? m : 1);
      fetchBasisIndices(&indices[0]);
      const int k = indices[r];
      const int n = realProblem->columnCount();

      SemiSparseVector<double> x(n, epsilon_zero);
      if(k < 0)
      {
         OwnedSparseVector<double> b(realProblem->rowVector(-1 - k));
         for(int e = 0; e < b.size(); ++e)
            b.value(e) = -b.value(e);
         simplexSolver.linearSolver->solveSparse(x, b);
      }
      else
         simplexSolver.linearSolver->solveSparse(x, UnitVector(k));

      for(int i = 0; i < m; ++i)
         coefficients[i] = 0.0;
      for(int p = 0; p < n; ++p)
      {
         const int row = rowAtPosition(simplexSolver, p);
         if(row >= 0)
            coefficients[row] = x[p];
      }
      if(k < 0)
         coefficients[-1 - k] = 1.0;
      return true;
   }
   catch(const TvnException& exception)
   {
      TVN_MSG_ERROR(messageStream << "Caught exception <" << exception.message()
                    << "> while computing basis inverse row.\n";);
      return false;
   }
}

// Column c of B^-1: v = B^-1 e_c, one entry per basis position.
//
// COLUMN: one solve with e_c. ROW: the solve of basisInverseTimesVector with
// the right-hand side e_c.
bool Tarven::basisInverseColumn(int c, double* coefficients)
{
   if(!basisKnown || c < 0 || c >= realProblem->rowCount())
      return false;
   loadRealLPIntoSolver();
   if(!basisKnown)
      return false;

   const int m = realProblem->rowCount();
   try
   {
      ensureFactorized(simplexSolver);
      if(simplexSolver.representation == TvnSolver::COLUMN)
      {
         solveWithUnitVector(simplexSolver, c, false, m, coefficients);
         return true;
      }
   }
   catch(const TvnException& exception)
   {
      TVN_MSG_ERROR(messageStream << "Caught exception <" << exception.message()
                    << "> while computing basis inverse row.\n";);
      return false;
   }

   DenseVector<double> unit(m);
   for(int i = 0; i < m; ++i)
      unit[i] = 0.0;
   unit[c] = 1.0;
   return basisInverseTimesVector(unit.data(), coefficients);
}

// solution := B^-1 rhs, one entry per basis position.
//
// COLUMN: one dense solve. ROW: B x = rhs says a_i^T z = rhs_i at the active
// rows i and z_j = 0 at the LP-nonbasic columns j, for the vector z over the
// columns that holds x at the basic columns; that is R^T z = b with b_p =
// rhs_i at the position p of row i and 0 at the unit positions. A basic slack
// then takes the rest of its row: s_i = rhs_i - a_i^T z.
bool Tarven::basisInverseTimesVector(const double* rhs, double* solution)
{
   if(!basisKnown)
      return false;
   loadRealLPIntoSolver();
   if(!basisKnown)
      return false;

   const int m = realProblem->rowCount();
   try
   {
      ensureFactorized(simplexSolver);
      if(simplexSolver.representation == TvnSolver::COLUMN)
      {
         DenseVector<double> b(m);
         for(int i = 0; i < m; ++i)
            b[i] = rhs[i];
         DenseVector<double> x(m);
         simplexSolver.linearSolver->solveDense(x, b);
         for(int i = 0; i < m; ++i)
            solution[i] = x[i];
         return true;
      }

      const int n = realProblem->columnCount();
      OwnedSparseVector<double> b(n > 0 ? n : 1);
      for(int p = 0; p < n; ++p)
      {
         const int row = rowAtPosition(simplexSolver, p);
         if(row >= 0 && rhs[row] != 0.0)
            b.add(p, rhs[row]);
      }
      SemiSparseVector<double> z(n, epsilon_zero);
      simplexSolver.linearSolver->solveTransposedSparse(z, b);

      GrowArray<int> indices(m > 0 ? m : 1);
      fetchBasisIndices(&indices[0]);
      for(int i = 0; i < m; ++i)
      {
         const int k = indices[i];
         if(k >= 0)
            solution[i] = z[k];
         else
         {
            const SparseVector<double>& row = realProblem->rowVector(-1 - k);
            double activity = 0.0;
            for(int e = 0; e < row.size(); ++e)
               activity += row.valueAt(e) * z[row.index(e)];
            solution[i] = rhs[-1 - k] - activity;
         }
      }
      return true;
   }
   catch(const TvnException& exception)
   {
      TVN_MSG_ERROR(messageStream << "Caught exception <" << exception.message()
                    << "> while solving with basis matrix.\n";);
      return false;
   }
}

} // namespace tarven
