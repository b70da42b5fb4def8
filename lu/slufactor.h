#ifndef TARVEN_LU_SLUFACTOR_H
#define TARVEN_LU_SLUFACTOR_H

#include <string>

#include "foundation/dense_vector.h"
#include "foundation/semi_sparse_vector.h"
#include "foundation/sparse_vector.h"
#include "foundation/timer.h"
#include "lu/clufactor.h"
#include "lu/slinsolver.h"

namespace tarven
{

/// Next rung of the Markowitz threshold ladder: 10x below 0.1, (x + 1) / 2
/// below 0.9, 0.99999 below 0.999, else x itself (the fixed point). From 0.01
/// it reads 0.01, 0.1, 0.55, 0.775, 0.8875, 0.94375, 0.99999: loose first for
/// sparsity, then ever closer to partial pivoting by rows.
double nextMarkowitzThreshold(double x);

/// The LU linear solver: a control layer over the LU core that chooses the
/// pivot threshold (a ladder driven by the stability measure), keeps the
/// vector the next update needs and dispatches updates to the Forrest-Tomlin
/// or the eta method. It owns the work vectors and two timers.
class SLUFactor : public SLinSolver, public CLUFactor
{
public:
   enum UpdateKind
   {
      ETA_UPDATE = 0,          ///< product form: one eta column per exchange
      FOREST_TOMLIN_UPDATE = 1 ///< Forrest-Tomlin update of U (default)
   };

   DenseVector<double> workVector;
   SemiSparseVector<double> sparseWork;
   bool vectorKept;
   int updateKind;
   SemiSparseVector<double> etaVector;
   SemiSparseVector<double> forestVector;
   double markowitzThreshold;
   double initialThreshold;
   double stabilityLimit;
   double dropTolerance;
   Timer* solveTimer;
   int factorTimerKind;
   int solveCount;
   /// Reading of the steady clock at the start of the running solve, and the
   /// measured nanoseconds not yet a whole tick of the solve timer.
   std::int64_t solveStartNanoseconds;
   std::int64_t solvePendingNanoseconds;

   SLUFactor();
   SLUFactor(const SLUFactor& source);
   SLUFactor& operator=(const SLUFactor& source);
   ~SLUFactor() override;

   // ---- SLinSolver ----
   const char* solverName() const override;
   FactorStatus factorStatus() const override;
   void resetFactorization() override;
   int memory() const override;
   int dimension() const override;
   FactorStatus factorizeMatrix(const SparseVector<double>* const* matrix, int dim) override;
   double stability() const override;
   std::string statisticsText() const override;
   FactorStatus replaceColumn(int position, const SparseVector<double>& column,
                              const SemiSparseVector<double>* eta = nullptr) override;
   bool checkConsistency() const override;
   int factorizationCount() const override;
   void solveSparse(SemiSparseVector<double>& x, const SparseVector<double>& b) override;
   void solveDense(DenseVectorView<double>& x, const DenseVectorView<double>& b) override;
   void solveForUpdate(SemiSparseVector<double>& x, const SparseVector<double>& b) override;
   void solveTwoForUpdate(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                          const SparseVector<double>& b, SemiSparseVector<double>& rhs2,
                          bool yWhereXListed) override;
   void solveThreeForUpdate(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                            DenseVectorView<double>& z, const SparseVector<double>& b,
                            SemiSparseVector<double>& rhs2, SemiSparseVector<double>& rhs3,
                            bool yWhereXListed) override;
   void solveTransposedThree(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                             DenseVectorView<double>& z, const SparseVector<double>& b,
                             SemiSparseVector<double>& rhs2,
                             SemiSparseVector<double>& rhs3) override;
   void solveTransposedTwo(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                           const SparseVector<double>& b,
                           SemiSparseVector<double>& rhs2) override;
   void solveTransposedSparse(SemiSparseVector<double>& x,
                              const SparseVector<double>& b) override;
   void solveTransposedDense(DenseVectorView<double>& x,
                             const DenseVectorView<double>& b) override;
   SLinSolver* duplicate() const override;

   // ---- own operations ----
   /// Frees every array of the core and nulls the pointers; the object stays
   /// usable (timers and counters are kept) and the next factorization
   /// allocates anew.
   void releaseFactorArrays();
   /// Deep copy of the settings and the core of `source` into this object,
   /// whose factor arrays must be released.
   void copyFactorization(const SLUFactor& source);
   void printFactors() const;
   /// Eta update with the values and list of `eta`, which is left empty
   /// with a valid list.
   void applyEtaUpdate(int position, SemiSparseVector<double>& eta);

private:
   void allocateFactorArrays(int n);
   void resetStores();
   void startSolve();
   void stopSolve();
   void requireFactorization() const;
   void fitResult(SemiSparseVector<double>& x) const;
   void loadDenseWork(const DenseVectorView<double>& b);
   void loadSparseWork(const SparseVector<double>& b);
   int listedCount(SemiSparseVector<double>& v) const;
   void clearInFull(SemiSparseVector<double>& v);
   void makeTimers();
   void freeTimers();
};

} // namespace tarven

#endif
