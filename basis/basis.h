#ifndef TARVEN_BASIS_BASIS_H
#define TARVEN_BASIS_BASIS_H

#include <iosfwd>
#include <string>

#include "basis/basis_descriptor.h"
#include "basis/basis_lp.h"
#include "basis/vector_id.h"
#include "foundation/arrays.h"
#include "foundation/dense_vector.h"
#include "foundation/messages.h"
#include "foundation/semi_sparse_vector.h"
#include "foundation/sparse_vector.h"
#include "foundation/timer.h"
#include "lp/lpbase.h"
#include "lu/slinsolver.h"

namespace tarven
{

class NameTable;

/// The simplex basis: for every position of the basis matrix B the identifier
/// of the row or column there and a pointer to its vector, the status of every
/// row and column, and the control of the linear solver that factorizes B.
///
/// The basis is a base class of the solver, which is also the LP it describes;
/// `LP` points back at that solver, seen through the narrow interface
/// `TvnBasisLP` that the solver implements. Position p of the basis holds
/// `basisIds[p]`; in COLUMN representation a column contributes its LP column,
/// a row the unit vector of its number (its slack), in ROW representation the
/// other way round.
class TvnBasis
{
public:
   enum BasisStatus
   {
      NO_PROBLEM = -2, ///< no LP attached, or the basis was invalidated
      SINGULAR = -1,   ///< the last factorization was singular
      REGULAR = 0,
      DUAL = 1,        ///< dual feasible
      PRIMAL = 2,      ///< primal feasible
      OPTIMAL = 3,
      UNBOUNDED = 4,   ///< a primal ray was found
      INFEASIBLE = 5   ///< a dual Farkas vector was found
   };

   TvnBasisLP* LP;
   GrowArray<VectorId> basisIds;
   GrowArray<SparseVector<double>*> basisVectors;
   bool vectorsLoaded;
   SLinSolver* linearSolver;
   bool isFactorized;
   int maxUpdates;
   double nonzeroFactor;
   double fillFactor;
   int exchangeCount;
   int updateCount;
   int totalUpdates;
   Timer* timer;
   int timerType;
   int nzCount;
   int memoryAtFactorization;
   double lastFill;
   int lastNzCount;
   VectorId lastEnteredId;
   VectorId lastLeftId;
   int lastPosition;
   double minStab;
   BasisStatus basisStatus;
   BasisDescriptor descriptor;
   bool ownsLinearSolver;

   explicit TvnBasis(int timerType);
   TvnBasis(const TvnBasis& other);
   TvnBasis& operator=(const TvnBasis& other);

   // Virtual operations, in slot order.
   virtual void exchangeVector(int position, const VectorId& id, SparseVector<double>* vector,
                               SemiSparseVector<double>* eta = nullptr);
   virtual bool readBasisStream(std::istream& in, const NameTable* rowNames,
                                const NameTable* colNames);
   virtual void writeBasisStream(std::ostream& out, const NameTable* rowNames,
                                 const NameTable* colNames) const;
   virtual void printBasisVectors() const;
   virtual bool checkDescriptor(const BasisDescriptor& d) const;
   virtual void installDescriptor(const BasisDescriptor& d);
   virtual void attachLinearSolver(SLinSolver* solver, bool owns);
   virtual void attachLP(TvnBasisLP* solver);
   virtual void detachLP();
   virtual ~TvnBasis();
   virtual void factorizeBasis();

   /// The number of positions of the basis matrix: the solver's covector count.
   int basisDimension() const;

   void loadMatrixVecs();
   void resetForRepresentation();

   // Defined inline below: the solver asks for them once per listed entry
   // of its update vectors.
   BasisDescriptor::VectorStatus colBasicStatus(int j) const;
   BasisDescriptor::VectorStatus colBasicStatus(const ColId& id) const;
   BasisDescriptor::VectorStatus rowBasicStatus(int i) const;
   BasisDescriptor::VectorStatus rowBasicStatus(const RowId& id) const;

   // Solves with B; each factorizes first when no factorization is present.
   void solveTransposedSparse(SemiSparseVector<double>& x, const SparseVector<double>& b);
   void solveTransposedDense(DenseVectorView<double>& x, const DenseVectorView<double>& b);
   void solveForUpdate(SemiSparseVector<double>& x, const SparseVector<double>& b);
   void solveTwoForUpdate(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                          const SparseVector<double>& b, SemiSparseVector<double>& rhs2,
                          bool yWhereXListed);
   void solveThreeForUpdate(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                            DenseVectorView<double>& z, const SparseVector<double>& b,
                            SemiSparseVector<double>& rhs2, SemiSparseVector<double>& rhs3,
                            bool yWhereXListed);
   void solveTransposedTwo(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                           const SparseVector<double>& b, SemiSparseVector<double>& rhs2);
   void solveTransposedThree(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                             DenseVectorView<double>& z, const SparseVector<double>& b,
                             SemiSparseVector<double>& rhs2, SemiSparseVector<double>& rhs3);

   DenseVector<double>& basisTimesVector(DenseVector<double>& x);
   DenseVector<double>& vectorTimesBasis(DenseVector<double>& x);
   SemiSparseVector<double>& basisTimesVector(SemiSparseVector<double>& x,
                                              const DenseVectorView<double>& y);
   SemiSparseVector<double>& vectorTimesBasis(SemiSparseVector<double>& x,
                                              const DenseVectorView<double>& y);

   bool checkConsistency() const;
   double estimateCondition(int iterationLimit, double tolerance);
   void printBasisEntries() const;

   // Basis files and the matrix dump.
   void writeMatrixMarket(int number) const;

   // Reactions to changes of the LP (numbers are those after the change).
   void onRowsAdded(int n);
   void onColsAdded(int n);
   void onRowRemoved(int i);
   void onColRemoved(int j);
   void onRowsRemoved(int perm[]);
   void onColsRemoved(int perm[]);
   void onRowChanged(int i);
   void onColChanged(int j);
   void onElementChanged(int i, int j);
   void invalidateFactorization();
   void installSlackBasis();
   void adjustDimensions();

private:
   /// The vector that `id` contributes to B (see the class comment).
   SparseVector<double>* vectorOfId(const VectorId& id) const;
   /// Gives up the basis position of the removed row or column named by a
   /// dead key of the given kind: the last position moves into it.
   void dropDeadPosition(int kind, bool reloadVector);
   /// Makes the basis NO_PROBLEM and drops its factorization, unless it already is.
   void markNoProblem();
   void copyFrom(const TvnBasis& other);
};

/// The status a new or reset column takes: nonbasic at the bound that its
/// bounds and stored objective suggest.
BasisDescriptor::VectorStatus defaultNonbasicColStatus(int j, const TvnLPBase<double>& lp);

/// The name a basis file gives row `i`: its name in `rowNames` under the row's
/// key, or "C" and the row number.
std::string basisRowNameOrDefault(const TvnLPBase<double>& lp, int i, const NameTable* rowNames);

/// The name a basis file gives column `j`: its name in `colNames` under the
/// column's key, or "x" and the column number.
std::string basisColumnNameOrDefault(const TvnLPBase<double>& lp, int j,
                                     const NameTable* colNames);

std::ostream& operator<<(std::ostream& out, TvnBasis::BasisStatus status);

/// The basic status that bounds [lower, upper] (rows: lhs and rhs) give:
/// which of them are finite, and for two finite ones whether they are equal.
inline BasisDescriptor::VectorStatus basicStatusOfBounds(double lower, double upper)
{
   if(upper < infinity)
   {
      if(lower > -infinity)
         return lower != upper ? BasisDescriptor::BASIC_BOXED : BasisDescriptor::BASIC_EQUAL_BOUNDS;
      return BasisDescriptor::BASIC_UPPER_ONLY;
   }
   if(lower > -infinity)
      return BasisDescriptor::BASIC_LOWER_ONLY;
   return BasisDescriptor::BASIC_NO_BOUNDS;
}

inline BasisDescriptor::VectorStatus TvnBasis::colBasicStatus(int j) const
{
   return basicStatusOfBounds(LP->lowerBound(j), LP->upperBound(j));
}

inline BasisDescriptor::VectorStatus TvnBasis::colBasicStatus(const ColId& id) const
{
   return colBasicStatus(LP->columnNumber(id));
}

inline BasisDescriptor::VectorStatus TvnBasis::rowBasicStatus(int i) const
{
   return basicStatusOfBounds(LP->leftSide(i), LP->rightSide(i));
}

inline BasisDescriptor::VectorStatus TvnBasis::rowBasicStatus(const RowId& id) const
{
   return rowBasicStatus(LP->rowNumber(id));
}

} // namespace tarven

#endif
