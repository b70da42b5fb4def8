#ifndef TARVEN_PRESOLVE_PRESOLVE_SUPPORT_H
#define TARVEN_PRESOLVE_PRESOLVE_SUPPORT_H

// Small helpers shared by the presolver's passes and its post-solve steps;
// internal to presolve/.

#include <algorithm>
#include <cmath>

#include "basis/var_status.h"
#include "foundation/compare.h"
#include "foundation/dense_vector.h"
#include "foundation/messages.h"
#include "foundation/sparse_vector.h"
#include "lp/lpbase.h"

namespace tarven
{
namespace presolve_detail
{

/// Sides and bounds at or beyond 1e100 in absolute value are infinite; the
/// passes write infinite values as exactly -1e100 and 1e100.
inline bool isMinusInfinite(double v)
{
   return v <= -infinity;
}
inline bool isPlusInfinite(double v)
{
   return v >= infinity;
}

/// max(|a|, |b|, 1)
inline double scaleOf(double a, double b)
{
   const double larger = std::max(std::fabs(a), std::fabs(b));
   return larger > 1.0 ? larger : 1.0;
}

/// side - term computed as (side / s - term / s) * s with s = max(|side|,
/// |term|, 1), the difference snapped to exactly 0 when it is within eps of
/// 0 relative to s: removes the cancellation noise of nearly equal values.
inline double cancelledDifference(double side, double term, double eps)
{
   const double s = scaleOf(side, term);
   const double d = side / s - term / s;
   return std::fabs(d) <= eps ? 0.0 : d * s;
}

/// v, or 0 when |v| <= eps.
inline double snapToZero(double v, double eps)
{
   return std::fabs(v) <= eps ? 0.0 : v;
}

// ---------------------------------------------------------------------
// Post-solve steps
// ---------------------------------------------------------------------

/// The fixed relative tolerance of the restores' position and sign tests.
constexpr double POST_TOL = 1e-6;

/// The coefficient of column j in the minimization form of lp's objective:
/// the stored coefficient is c_j * sense (to be maximized), so its negation.
inline double minimizationObjective(const TvnLPBase<double>& lp, int j)
{
   return -lp.storedObjective(j);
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

} // namespace presolve_detail
} // namespace tarven

#endif
