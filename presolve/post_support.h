#ifndef TARVEN_PRESOLVE_POST_SUPPORT_H
#define TARVEN_PRESOLVE_POST_SUPPORT_H

// Small helpers shared by the post-solve steps; internal to presolve/.

#include <cmath>

#include "basis/var_status.h"
#include "foundation/compare.h"
#include "foundation/dense_vector.h"
#include "foundation/messages.h"
#include "lp/lpbase.h"

namespace tarven
{
namespace post_detail
{

/// The fixed relative tolerance of the restores' position and sign tests.
constexpr double POST_TOL = 1e-6;

inline bool isMinusInfinite(double v)
{
   return v <= -infinity;
}
inline bool isPlusInfinite(double v)
{
   return v >= infinity;
}

/// The coefficient of column j in the minimization form of lp's objective:
/// the stored coefficient is c_j * sense (to be maximized), so its negation.
inline double minimizationObjective(const TvnLPBase<double>& lp, int j)
{
   return -lp.storedObjective(j);
}

/// side - act computed as (side / s - act / s) * s with s = max(|side|, |act|,
/// 1), the scaled difference snapped to 0 when within epsilon_zero: removes
/// the cancellation noise of nearly equal values.
inline double cancelledDifference(double side, double act)
{
   double s = std::fabs(side) > std::fabs(act) ? std::fabs(side) : std::fabs(act);
   if(s < 1.0)
      s = 1.0;
   const double t = side / s - act / s;
   return std::fabs(t) <= epsilon_zero ? 0.0 : t * s;
}

/// Undoes the deletion of one row i of an LP whose last row was lastRow: the
/// values now at i belong to lastRow (a self-copy when i == lastRow).
inline void moveRowBack(int i, int lastRow, DenseVector<double>& y, DenseVector<double>& s,
                        int rowStatus[])
{
   s[lastRow] = s[i];
   y[lastRow] = y[i];
   rowStatus[lastRow] = rowStatus[i];
}

/// The same for column j with lastCol.
inline void moveColumnBack(int j, int lastCol, DenseVector<double>& x, DenseVector<double>& r,
                           int colStatus[])
{
   x[lastCol] = x[j];
   r[lastCol] = r[j];
   colStatus[lastCol] = colStatus[j];
}

/// obj - sum of y[l] times a over the entries (l, a) of column except row
/// `skippedRow` (-1 skips none): a reduced cost from the stored column copy.
inline double reducedCostWithout(double obj, const SparseVector<double>& column,
                                 const DenseVectorView<double>& y, int skippedRow)
{
   double red = obj;
   for(int n = 0; n < column.size(); ++n)
   {
      if(column.index(n) != skippedRow)
         red -= y[column.index(n)] * column.value(n);
   }
   return red;
}

/// The sum of a times x over the entries of row except column `skippedCol`.
inline double activityWithout(const SparseVector<double>& row, const DenseVectorView<double>& x,
                              int skippedCol)
{
   double act = 0.0;
   for(int n = 0; n < row.size(); ++n)
   {
      if(row.index(n) != skippedCol)
         act += row.value(n) * x[row.index(n)];
   }
   return act;
}

} // namespace post_detail
} // namespace tarven

#endif
