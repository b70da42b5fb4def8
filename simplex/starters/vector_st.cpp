#include "simplex/starters/vector_st.h"

#include "simplex/solver.h"

namespace tarven
{

TvnVectorST& TvnVectorST::operator=(const TvnVectorST& other)
{
   if(this != &other)
   {
      TvnWeightST::operator=(other);
      startVectorKind = other.startVectorKind;
      startVector = other.startVector;
   }
   return *this;
}

TvnStarter* TvnVectorST::duplicate() const
{
   return new TvnVectorST(*this);
}

// Weights from a primal point x (one entry per column); a smaller weight is
// preferred for the basis. With d = 1e4 eps (eps = the solver's zero
// tolerance) and c the stored objective:
//   column j: u = upper_j - x_j, l = x_j - lower_j, e = d c_j;
//             u > l: weight -l - e, rests on its lower bound when nonbasic;
//             else   weight e - u, rests on its upper bound;
//   row i:    a = row_i . x, u = rhs_i - a, l = a - lhs_i, k = nonzeros of
//             row i, r = row_i . c;
//             u > l: weight -l - k eps - r d, rests on its left side;
//             else   weight r d - (k eps + u), rests on its right side.
// So the entries farthest from their nearer bound come first; the objective
// and the row length only break near-ties. Infinite bounds (1e100) make the
// distances huge but finite.
void TvnVectorST::computeWeights(TvnSolver& solver)
{
   const int cols = solver.columnCount();
   if(startVectorKind != PRIMAL_START_VECTOR || startVector.dim() != cols)
   {
      TvnWeightST::computeWeights(solver);
      return;
   }

   const int rows = solver.rowCount();
   const double eps = solver.epsilon();
   const double d = 1e4 * eps;
   const DenseVector<double>& c = solver.storedObjectiveVector();
   const DenseVector<double>& x = startVector;

   for(int j = cols - 1; j >= 0; --j)
   {
      const double u = solver.upperBound(j) - x[j];
      const double l = x[j] - solver.lowerBound(j);
      const double e = d * c[j];
      if(u > l)
      {
         colWeights[j] = -l - e;
         colUp[j] = false;
      }
      else
      {
         colWeights[j] = e - u;
         colUp[j] = true;
      }
   }

   for(int i = rows - 1; i >= 0; --i)
   {
      const SparseVector<double>& row = solver.rowVector(i);
      const double a = row.dot(x);
      const double u = solver.rightSide(i) - a;
      const double l = a - solver.leftSide(i);
      const double k = row.size();
      const double r = row.dot(c);
      if(u > l)
      {
         rowWeights[i] = -l - k * eps - r * d;
         rowRight[i] = false;
      }
      else
      {
         rowWeights[i] = r * d - (k * eps + u);
         rowRight[i] = true;
      }
   }
}

} // namespace tarven
