#include "simplex/starters/sum_st.h"

#include "simplex/solver.h"

namespace tarven
{

namespace
{
/// Number of projection passes; each is followed by clamping to the bounds.
constexpr int projectionPasses = 13;
} // namespace

TvnStarter* TvnSumST::duplicate() const
{
   return new TvnSumST(*this);
}

// Approximate primal point x over the columns, from x = 0:
//   q_i = sum of the squares of row i's nonzeros;
//   d = sum over rows violated at x of ((side_i - a_i) / q_i) row_i, with
//       a_i = row_i . x and side_i the violated side (lhs when a_i < lhs_i,
//       else rhs when a_i > rhs_i): every violated row's own projection
//       step, all taken from the same x and added up;
//   13 times: x += d, then x_j := max(min(x_j, upper_j), lower_j) (the lower
//       bound wins when they cross), and d recomputed after every pass but
//       the last.
// An empty row (q_i = 0) contributes no direction and is skipped. The point
// becomes the primal start vector of the vector rule.
void TvnSumST::computeWeights(TvnSolver& solver)
{
   const int rows = solver.rowCount();
   const int cols = solver.columnCount();

   DenseVector<double> squares(rows);
   for(int i = rows - 1; i >= 0; --i)
   {
      const SparseVector<double>& row = solver.rowVector(i);
      double q = 0.0;
      for(int k = row.size() - 1; k >= 0; --k)
         q += row.value(k) * row.value(k);
      squares[i] = q;
   }

   // A dimensioned vector leaves its double entries unset: start both at 0.
   DenseVector<double> x(cols);
   DenseVector<double> d(cols);
   x.clear();
   d.clear();
   for(int i = rows - 1; i >= 0; --i)
   {
      if(squares[i] == 0.0)
         continue;
      const SparseVector<double>& row = solver.rowVector(i);
      const double lhs = solver.leftSide(i);
      const double rhs = solver.rightSide(i);
      if(lhs > 0.0)
         d.addScaled(lhs / squares[i], row);
      else if(rhs < 0.0)
         d.addScaled(rhs / squares[i], row);
   }

   for(int pass = 0; pass < projectionPasses; ++pass)
   {
      x += d;
      for(int j = cols - 1; j >= 0; --j)
      {
         double v = x[j];
         const double upper = solver.upperBound(j);
         const double lower = solver.lowerBound(j);
         if(v > upper)
            v = upper;
         if(v < lower)
            v = lower;
         x[j] = v;
      }
      if(pass == projectionPasses - 1)
         break;

      d.clear();
      for(int i = rows - 1; i >= 0; --i)
      {
         if(squares[i] == 0.0)
            continue;
         const SparseVector<double>& row = solver.rowVector(i);
         const double a = row.dot(x);
         const double lhs = solver.leftSide(i);
         const double rhs = solver.rightSide(i);
         if(a < lhs)
            d.addScaled((lhs - a) / squares[i], row);
         else if(a > rhs)
            d.addScaled((rhs - a) / squares[i], row);
      }
   }

   startVector.setDimension(cols);
   startVector = x;
   startVectorKind = PRIMAL_START_VECTOR;
   TvnVectorST::computeWeights(solver);
}

} // namespace tarven
