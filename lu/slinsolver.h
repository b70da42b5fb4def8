#ifndef TARVEN_LU_SLINSOLVER_H
#define TARVEN_LU_SLINSOLVER_H

#include <string>

namespace tarven
{

template <class R>
class DenseVectorView;
template <class R>
class SparseVector;
template <class R>
class SemiSparseVector;

/// The linear solver of the basis: factorizes the basis matrix B, solves with
/// B and its transpose, and follows the exchange of one column by an update.
/// Right solves take row-indexed right-hand sides and give results by basis
/// position; transposed solves the other way round.
class SLinSolver
{
public:
   enum FactorStatus
   {
      FACTOR_OK = 0,       ///< a valid factorization
      FACTOR_SINGULAR = 2, ///< the matrix was found singular
      FACTOR_CLEARED = 4   ///< nothing factorized
   };

   /// "SLU-Forest-Tomlin" or "SLU-Eta" for the LU solver.
   virtual const char* solverName() const = 0;
   virtual FactorStatus factorStatus() const = 0;
   /// Forgets everything: status FACTOR_CLEARED, dimension 0.
   virtual void resetFactorization() = 0;
   /// Size of the factorization in nonzeros.
   virtual int memory() const = 0;
   virtual int dimension() const = 0;
   /// Factorizes the matrix whose column i is *matrix[i], i < dim.
   virtual FactorStatus factorizeMatrix(const SparseVector<double>* const* matrix, int dim) = 0;
   /// 0 unless FACTOR_OK; else in (0, 1], 1 for a perfectly stable factorization.
   virtual double stability() const = 0;
   virtual std::string statisticsText() const = 0;
   /// Updates the factorization after column `position` was replaced by
   /// `column`; `eta`, when given, is B^-1 column for the old B.
   virtual FactorStatus replaceColumn(int position, const SparseVector<double>& column,
                                      const SemiSparseVector<double>* eta = nullptr) = 0;
   virtual bool checkConsistency() const = 0;
   virtual int factorizationCount() const = 0;

   /// x := B^-1 b.
   virtual void solveSparse(SemiSparseVector<double>& x, const SparseVector<double>& b) = 0;
   /// x := B^-1 b.
   virtual void solveDense(DenseVectorView<double>& x, const DenseVectorView<double>& b) = 0;
   /// x := B^-1 b, keeping what the next replaceColumn needs.
   virtual void solveForUpdate(SemiSparseVector<double>& x, const SparseVector<double>& b) = 0;
   /// As solveForUpdate for x, and y := B^-1 rhs2 (rhs2 is consumed). With
   /// yWhereXListed the caller reads y only at the places listed in x: those
   /// hold the same values as without it, other places may be left 0.
   virtual void solveTwoForUpdate(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                                  const SparseVector<double>& b, SemiSparseVector<double>& rhs2,
                                  bool yWhereXListed) = 0;
   /// As solveTwoForUpdate, and z := B^-1 rhs3 (rhs3 is consumed).
   virtual void solveThreeForUpdate(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                                    DenseVectorView<double>& z, const SparseVector<double>& b,
                                    SemiSparseVector<double>& rhs2, SemiSparseVector<double>& rhs3,
                                    bool yWhereXListed) = 0;
   /// x^T B = b^T, y^T B = rhs2^T, z^T B = rhs3^T.
   virtual void solveTransposedThree(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                                     DenseVectorView<double>& z, const SparseVector<double>& b,
                                     SemiSparseVector<double>& rhs2,
                                     SemiSparseVector<double>& rhs3) = 0;
   /// x^T B = b^T, y^T B = rhs2^T.
   virtual void solveTransposedTwo(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                                   const SparseVector<double>& b,
                                   SemiSparseVector<double>& rhs2) = 0;
   /// x^T B = b^T.
   virtual void solveTransposedSparse(SemiSparseVector<double>& x,
                                      const SparseVector<double>& b) = 0;
   /// x^T B = b^T.
   virtual void solveTransposedDense(DenseVectorView<double>& x,
                                     const DenseVectorView<double>& b) = 0;

   virtual ~SLinSolver() {}
   /// A heap copy made by the copy constructor; the caller owns it.
   virtual SLinSolver* duplicate() const = 0;
};

} // namespace tarven

#endif
