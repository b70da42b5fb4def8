#include <cmath>

#include "basis/basis.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"

namespace tarven
{

// Each solve wrapper factorizes with this class's own factorizeBasis (not the
// solver's override) when no factorization is present, so a singular basis
// reaches the caller as TvnStatusException.

void TvnBasis::solveTransposedSparse(SemiSparseVector<double>& x, const SparseVector<double>& b)
{
   if(!isFactorized)
      TvnBasis::factorizeBasis();
   linearSolver->solveTransposedSparse(x, b);
}

void TvnBasis::solveTransposedDense(DenseVectorView<double>& x, const DenseVectorView<double>& b)
{
   if(!isFactorized)
      TvnBasis::factorizeBasis();
   linearSolver->solveTransposedDense(x, b);
}

void TvnBasis::solveForUpdate(SemiSparseVector<double>& x, const SparseVector<double>& b)
{
   if(!isFactorized)
      TvnBasis::factorizeBasis();
   linearSolver->solveForUpdate(x, b);
}

void TvnBasis::solveTwoForUpdate(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                                 const SparseVector<double>& b, SemiSparseVector<double>& rhs2,
                                 bool yWhereXListed)
{
   if(!isFactorized)
      TvnBasis::factorizeBasis();
   linearSolver->solveTwoForUpdate(x, y, b, rhs2, yWhereXListed);
}

void TvnBasis::solveThreeForUpdate(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                                   DenseVectorView<double>& z, const SparseVector<double>& b,
                                   SemiSparseVector<double>& rhs2, SemiSparseVector<double>& rhs3,
                                   bool yWhereXListed)
{
   if(!isFactorized)
      TvnBasis::factorizeBasis();
   linearSolver->solveThreeForUpdate(x, y, z, b, rhs2, rhs3, yWhereXListed);
}

void TvnBasis::solveTransposedTwo(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                                  const SparseVector<double>& b, SemiSparseVector<double>& rhs2)
{
   if(!isFactorized)
      TvnBasis::factorizeBasis();
   linearSolver->solveTransposedTwo(x, y, b, rhs2);
}

void TvnBasis::solveTransposedThree(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                                    DenseVectorView<double>& z, const SparseVector<double>& b,
                                    SemiSparseVector<double>& rhs2, SemiSparseVector<double>& rhs3)
{
   if(!isFactorized)
      TvnBasis::factorizeBasis();
   linearSolver->solveTransposedThree(x, y, z, b, rhs2, rhs3);
}

// x := B x, with column p of B the vector at position p: x_new = sum over p
// (last to first) of x_old[p] * B_p.
DenseVector<double>& TvnBasis::basisTimesVector(DenseVector<double>& x)
{
   DenseVector<double> copy(x);
   if(!vectorsLoaded)
      installDescriptor(descriptor);
   x.clear();
   for(int p = basisVectors.size() - 1; p >= 0; --p)
   {
      if(copy[p] != 0.0)
         x.addScaled(copy[p], *basisVectors[p]);
   }
   return x;
}

// x := x^T B: entry p becomes B_p . x_old, summed over B_p's nonzeros in
// storage order.
DenseVector<double>& TvnBasis::vectorTimesBasis(DenseVector<double>& x)
{
   DenseVector<double> copy(x);
   if(!vectorsLoaded)
      installDescriptor(descriptor);
   for(int p = basisVectors.size() - 1; p >= 0; --p)
      x[p] = basisVectors[p]->dot(copy);
   return x;
}

// x := B y for a semi-sparse x: x cleared, then y_p * B_p added for every
// nonzero y_p.
SemiSparseVector<double>& TvnBasis::basisTimesVector(SemiSparseVector<double>& x,
                                                     const DenseVectorView<double>& y)
{
   if(!vectorsLoaded)
      installDescriptor(descriptor);
   x.clear();
   for(int p = basisVectors.size() - 1; p >= 0; --p)
   {
      if(y[p] != 0.0)
         x.addScaled(y[p], *basisVectors[p]);
   }
   return x;
}

// x_p := B_p . y for every position p, entry by entry so that x's nonzero
// list stays valid.
SemiSparseVector<double>& TvnBasis::vectorTimesBasis(SemiSparseVector<double>& x,
                                                     const DenseVectorView<double>& y)
{
   if(!vectorsLoaded)
      installDescriptor(descriptor);
   for(int p = basisVectors.size() - 1; p >= 0; --p)
      x.setEntry(p, basisVectors[p]->dot(y));
   return x;
}

bool TvnBasis::checkConsistency() const
{
   return true;
}

namespace
{

double euclideanNorm(const DenseVectorView<double>& v)
{
   double sum = 0.0;
   for(int i = 0; i < v.dim(); ++i)
      sum += v[i] * v[i];
   return std::sqrt(sum);
}

} // namespace

// Estimate of cond(B) = ||B|| * ||B^-1|| in the Euclidean norm, both norms by
// power iteration from the vector with every entry 1/n: for ||B|| on B^T B
// (y = B x, x = B^T y), for ||B^-1|| on (B B^T)^-1 with the linear solver's
// dense solves. Each iteration stops when the norm changes by less than
// `tolerance` relative to it, or after `iterationLimit` rounds. Factorizes
// first when no factorization is present. Returns 0 for a SINGULAR or
// NO_PROBLEM basis (also one found singular here) and for an empty matrix.
double TvnBasis::estimateCondition(int iterationLimit, double tolerance)
{
   if(basisStatus < 0 || LP == nullptr)
      return 0.0;

   if(!vectorsLoaded)
      installDescriptor(descriptor);

   const int n = basisDimension();
   if(n <= 0)
      return 0.0;

   if(!isFactorized)
   {
      try
      {
         TvnBasis::factorizeBasis();
      }
      catch(const TvnStatusException&)
      {
         return 0.0;
      }
   }
   if(basisStatus < 0)
      return 0.0;

   SemiSparseVector<double> x(n, epsilon_zero);
   SemiSparseVector<double> y(n, epsilon_zero);
   const double start = 1.0 / double(n);

   // ||B||
   for(int i = 0; i < n; ++i)
      x.setEntry(i, start);
   double previous = start;
   double normB = 0.0;
   for(int iteration = 0; iteration < iterationLimit; ++iteration)
   {
      y.clear();
      for(int p = 0; p < n; ++p)
      {
         if(x[p] != 0.0)
            y.addScaled(x[p], *basisVectors[p]);
      }
      normB = euclideanNorm(y);
      if(normB * tolerance > std::fabs(normB - previous))
         break;
      for(int p = 0; p < n; ++p)
         x.setEntry(p, basisVectors[p]->dot(y));
      const double normX = euclideanNorm(x);
      if(normX > 0.0)
      {
         for(int p = 0; p < n; ++p)
            x.setEntry(p, x[p] / normX);
      }
      previous = normB;
   }

   // ||B^-1||
   DenseVector<double> u(n);
   DenseVector<double> v(n);
   for(int i = 0; i < n; ++i)
   {
      u[i] = start;
      v[i] = start;
   }
   previous = start;
   double normInverse = 0.0;
   for(int iteration = 0; iteration < iterationLimit; ++iteration)
   {
      linearSolver->solveDense(u, v);
      normInverse = euclideanNorm(u);
      if(normInverse * tolerance > std::fabs(normInverse - previous))
         break;
      linearSolver->solveTransposedDense(v, u);
      const double normV = euclideanNorm(v);
      if(normV > 0.0)
      {
         for(int i = 0; i < n; ++i)
            v[i] /= normV;
      }
      previous = normInverse;
   }

   return normB * normInverse;
}

} // namespace tarven
