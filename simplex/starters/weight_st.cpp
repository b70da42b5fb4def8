#include "simplex/starters/weight_st.h"

#include <cmath>

#include "foundation/messages.h"
#include "foundation/sorting.h"
#include "foundation/sparse_vector.h"
#include "simplex/solver.h"

namespace tarven
{

namespace
{

/// A bound or side is finite below 1e100 in absolute value.
inline bool isFinite(double v)
{
   return std::fabs(v) < infinity;
}

/// Orders row or column numbers by increasing weight.
struct WeightOrder
{
   const GrowArray<double>* weights;

   int operator()(int a, int b) const
   {
      const double wa = (*weights)[a];
      const double wb = (*weights)[b];
      return wa < wb ? -1 : (wb < wa ? 1 : 0);
   }
};

/// The numbers 0 .. weights.size()-1 in `order`, sorted by increasing weight
/// (the order among equal weights is the sort's own).
void sortByWeight(GrowArray<int>& order, const GrowArray<double>& weights)
{
   const int n = weights.size();
   order.resize(n);
   for(int i = 0; i < n; ++i)
      order[i] = i;
   WeightOrder compare{&weights};
   quickSortRange(order.data, n, compare);
}

/// The sparse vector of `id` in the basis matrix of the solver's current
/// representation: its LP column (COLUMN) or LP row (ROW) for an id of the
/// vector kind, else the unit vector of its number (a slack), held in `unit`.
const SparseVector<double>& basisVectorOf(const TvnSolver& solver, const VectorId& id,
                                          UnitVector& unit)
{
   const bool columnForm = solver.representation == TvnSolver::COLUMN;
   if(id.isColId())
   {
      const int j = solver.columnNumber(ColId(id));
      if(columnForm)
         return solver.columnVector(j);
      unit = UnitVector(j);
      return unit;
   }
   const int i = solver.rowNumber(RowId(id));
   if(!columnForm)
      return solver.rowVector(i);
   unit = UnitVector(i);
   return unit;
}

/// The nonzero count of covector k: row k in COLUMN, column k in ROW.
inline int covectorNonzeros(const TvnSolver& solver, int k)
{
   return solver.representation == TvnSolver::COLUMN ? solver.rowVector(k).size()
                                                      : solver.columnVector(k).size();
}

} // namespace

TvnWeightST::TvnWeightST(const char* strategy)
   : TvnStarter(strategy), forbidden(), weight(nullptr), coWeight(nullptr), rowWeights(),
     colWeights(), rowRight(), colUp()
{
}

TvnWeightST::TvnWeightST(const TvnWeightST& other)
   : TvnStarter(other), forbidden(other.forbidden), weight(nullptr), coWeight(nullptr),
     rowWeights(other.rowWeights), colWeights(other.colWeights), rowRight(other.rowRight),
     colUp(other.colUp)
{
   aimWeightsLike(other);
}

TvnWeightST& TvnWeightST::operator=(const TvnWeightST& other)
{
   if(this != &other)
   {
      TvnStarter::operator=(other);
      forbidden = other.forbidden;
      rowWeights = other.rowWeights;
      colWeights = other.colWeights;
      rowRight = other.rowRight;
      colUp = other.colUp;
      aimWeightsLike(other);
   }
   return *this;
}

void TvnWeightST::aimWeightsLike(const TvnWeightST& other)
{
   const auto aim = [this, &other](const GrowArray<double>* source) -> GrowArray<double>* {
      if(source == &other.rowWeights)
         return &rowWeights;
      if(source == &other.colWeights)
         return &colWeights;
      return nullptr;
   };
   weight = aim(other.weight);
   coWeight = aim(other.coWeight);
}

TvnStarter* TvnWeightST::duplicate() const
{
   return new TvnWeightST(*this);
}

// Greedy crash basis. The list is walked from the most preferred entry
// (first in COLUMN, where the chosen vectors become basic; last in ROW, where
// the chosen rows and column slacks enter the basis matrix as nonbasic
// entries). A vector is taken when it has a pivot position p that no chosen
// vector covers: the chosen vectors then have no significant entry in the
// later pivot positions, so the basis matrix is triangular up to entries
// below 1e-6 of each vector's largest one.
//
// free counts the positions still at 0 (plus the pivot just taken while it
// is being processed): when a pivot leaves none, no further vector can find
// a position and the walk stops. Positions without a pivot (forbidden < 2)
// are filled with their slacks, which keeps the count of basis vectors at
// the basis dimension.
void TvnWeightST::buildCrashBasis(TvnSolver& solver)
{
   const int rows = solver.rowCount();
   const int cols = solver.columnCount();
   const int dim = solver.covectorCount();
   const bool columnForm = solver.representation == TvnSolver::COLUMN;

   forbidden.resize(dim);
   rowWeights.resize(rows);
   rowRight.resize(rows);
   colWeights.resize(cols);
   colUp.resize(cols);
   weight = columnForm ? &colWeights : &rowWeights;
   coWeight = columnForm ? &rowWeights : &colWeights;
   computeWeights(solver);

   BasisDescriptor descriptor(solver);
   GrowArray<VectorId> list;
   buildPreferenceList(list, solver, rowWeights, colWeights);
   for(int i = 0; i < dim; ++i)
      forbidden[i] = 0;
   int free = dim;

   // A chosen id is basic in COLUMN and nonbasic in ROW; a passed one the reverse.
   const auto takeChosen = [&](const VectorId& id) {
      if(columnForm)
         setBasicStatus(descriptor, solver, id);
      else
         setNonbasicStatus(descriptor, solver, id);
   };
   const auto takePassed = [&](const VectorId& id) {
      if(columnForm)
         setNonbasicStatus(descriptor, solver, id);
      else
         setBasicStatus(descriptor, solver, id);
   };

   const int total = list.size();
   const int step = columnForm ? 1 : -1;
   int n = columnForm ? 0 : total - 1;
   UnitVector unit;

   for(; n >= 0 && n < total; n += step)
   {
      const VectorId id = list[n];
      const SparseVector<double>& v = basisVectorOf(solver, id, unit);
      const double vmax = v.maxAbsValue();
      int pivot = -1;

      if(v.size() == 1)
      {
         const int k = v.index(0);
         if(forbidden[k] != 2)
         {
            pivot = k;
            if(forbidden[k] == 1)
               ++free;
         }
      }
      else
      {
         // Among the positions that no chosen vector covers and whose entry
         // is not negligible, the one whose covector has the fewest nonzeros
         // (least fill for later vectors); a covector with as many nonzeros
         // as the LP has rows is never chosen. Scanned from the last stored
         // nonzero, the first met wins a tie.
         int fewest = rows;
         for(int e = v.size() - 1; e >= 0; --e)
         {
            const int k = v.index(e);
            if(forbidden[k] != 0 || !(std::fabs(v.value(e)) > 0.001 * vmax))
               continue;
            const int count = covectorNonzeros(solver, k);
            if(count < fewest)
            {
               fewest = count;
               pivot = k;
            }
         }
      }

      if(pivot < 0)
      {
         takePassed(id);
         continue;
      }

      forbidden[pivot] = 2;
      takeChosen(id);
      for(int e = v.size() - 1; e >= 0; --e)
      {
         const int k = v.index(e);
         if(forbidden[k] == 0 && std::fabs(v.value(e)) > 1e-6 * vmax)
         {
            forbidden[k] = 1;
            --free;
         }
      }
      if(free == 1)
      {
         n += step;
         break;
      }
      --free;
   }

   // Entries not visited after an early end.
   for(; n >= 0 && n < total; n += step)
      takePassed(list[n]);

   // Slacks for the positions that got no pivot.
   for(int i = 0; i < dim; ++i)
   {
      if(forbidden[i] >= 2)
         continue;
      if(columnForm)
         setBasicStatus(descriptor, solver, solver.rowId(i));
      else
         setNonbasicStatus(descriptor, solver, solver.columnId(i));
   }

   solver.loadBasisDescriptor(descriptor);
}

// Two sorted number lists merged by weight: the next row is taken only when
// the next column weighs strictly more, so a column wins a tie.
void TvnWeightST::buildPreferenceList(GrowArray<VectorId>& list, const TvnSolver& solver,
                                      const GrowArray<double>& rowWeightArray,
                                      const GrowArray<double>& colWeightArray) const
{
   const int rows = rowWeightArray.size();
   const int cols = colWeightArray.size();
   GrowArray<int> rowOrder;
   GrowArray<int> colOrder;
   sortByWeight(rowOrder, rowWeightArray);
   sortByWeight(colOrder, colWeightArray);

   list.resize(rows + cols);
   int r = 0;
   int c = 0;
   int n = 0;
   while(r < rows && c < cols)
   {
      if(colWeightArray[colOrder[c]] > rowWeightArray[rowOrder[r]])
         list[n++] = solver.rowId(rowOrder[r++]);
      else
         list[n++] = solver.columnId(colOrder[c++]);
   }
   while(r < rows)
      list[n++] = solver.rowId(rowOrder[r++]);
   while(c < cols)
      list[n++] = solver.columnId(colOrder[c++]);
}

void TvnWeightST::setNonbasicStatus(BasisDescriptor& descriptor, const TvnSolver& solver,
                                    const VectorId& id) const
{
   const double eps = solver.epsilon();
   if(id.isRowId())
   {
      const int i = solver.rowNumber(RowId(id));
      const double lhs = solver.leftSide(i);
      const double rhs = solver.rightSide(i);
      int status;
      if(!isFinite(rhs))
         status = isFinite(lhs) ? BasisDescriptor::NONBASIC_ON_LOWER
                                : BasisDescriptor::NONBASIC_FREE;
      else if(!isFinite(lhs))
         status = BasisDescriptor::NONBASIC_ON_UPPER;
      else if(lhs >= rhs - eps)
         status = BasisDescriptor::NONBASIC_FIXED;
      else
         status = rowRight[i] ? BasisDescriptor::NONBASIC_ON_UPPER
                              : BasisDescriptor::NONBASIC_ON_LOWER;
      descriptor.rowStatuses[i] = status;
      return;
   }

   const int j = solver.columnNumber(ColId(id));
   const double lower = solver.lowerBound(j);
   const double upper = solver.upperBound(j);
   int status;
   if(!isFinite(upper))
      status = isFinite(lower) ? BasisDescriptor::NONBASIC_ON_LOWER
                               : BasisDescriptor::NONBASIC_FREE;
   else if(!isFinite(lower))
      status = BasisDescriptor::NONBASIC_ON_UPPER;
   else if(lower >= upper - eps)
      status = BasisDescriptor::NONBASIC_FIXED;
   else
      status = colUp[j] ? BasisDescriptor::NONBASIC_ON_UPPER : BasisDescriptor::NONBASIC_ON_LOWER;
   descriptor.colStatuses[j] = status;
}

void TvnWeightST::setBasicStatus(BasisDescriptor& descriptor, const TvnSolver& solver,
                                 const VectorId& id) const
{
   if(id.isRowId())
   {
      const int i = solver.rowNumber(RowId(id));
      descriptor.rowStatuses[i] = solver.rowBasicStatus(i);
   }
   else
   {
      const int j = solver.columnNumber(ColId(id));
      descriptor.colStatuses[j] = solver.colBasicStatus(j);
   }
}

// Preference weights from bounds, objective and sparsity; a smaller weight
// is preferred. With c_j the stored (maximizing) objective, n_j the nonzeros
// of column j, s = max(1, |finite bounds and sides|), cmax = max |c_j| and
// "fixed" meaning |lower - upper| < eps (eps = the solver's zero tolerance):
//
// Rule A (representation x algorithm <= 0: the primal flavour). g = 0.01/s,
// f = 1/cmax, t_j = (n_j - 1) g 1e-4, o_j = f c_j and o_i = f (row i . c).
// Free entries are preferred, fixed ones avoided (columns 1e5, rows 1e4); a
// bounded entry is preferred when its objective pushes it away from the
// bound it would rest on. colUp / rowRight name the bound a nonbasic entry
// should rest on.
//
// Rule B (product > 0: the dual flavour). f = 1/s, w = 0.001/cmax,
// t_j = w/m (n_j - 1) (m rows), m_j = w c_j: narrow boxes and fixed rows are
// preferred for the basis matrix of the dual algorithm.
//
// An all-zero objective (cmax = 0) leaves every objective term 0, so cmax is
// taken as 1 there; an LP without rows takes m as 1. Every weight is finite.
void TvnWeightST::computeWeights(TvnSolver& solver)
{
   const int rows = solver.rowCount();
   const int cols = solver.columnCount();
   const double eps = solver.epsilon();
   const DenseVector<double>& c = solver.storedObjectiveVector();

   double s = 1.0;
   double cmax = 0.0;
   for(int j = cols - 1; j >= 0; --j)
   {
      const double lower = solver.lowerBound(j);
      const double upper = solver.upperBound(j);
      if(isFinite(lower))
         s = std::fmax(s, std::fabs(lower));
      if(isFinite(upper))
         s = std::fmax(s, std::fabs(upper));
      cmax = std::fmax(cmax, std::fabs(c[j]));
   }
   for(int i = rows - 1; i >= 0; --i)
   {
      const double lhs = solver.leftSide(i);
      const double rhs = solver.rightSide(i);
      if(isFinite(lhs))
         s = std::fmax(s, std::fabs(lhs));
      if(isFinite(rhs))
         s = std::fmax(s, std::fabs(rhs));
   }
   if(cmax == 0.0)
      cmax = 1.0;

   const int product = static_cast<int>(solver.representation)
                       * static_cast<int>(solver.algorithmType);

   if(product <= 0)
   {
      const double g = 0.01 / s;
      const double f = 1.0 / cmax;

      for(int j = cols - 1; j >= 0; --j)
      {
         const double lower = solver.lowerBound(j);
         const double upper = solver.upperBound(j);
         const double t = (solver.columnVector(j).size() - 1) * g * 1e-4;
         const double o = f * c[j];
         double w;
         bool up = false;
         if(isFinite(upper) && std::fabs(lower - upper) < eps)
            w = std::fabs(o) + t + 1e5;
         else if(isFinite(upper) && isFinite(lower))
         {
            if(o > 0.0)
            {
               w = o + 1.0 - upper * g + t;
               up = true;
            }
            else
               w = 1.0 - o + lower * g + t;
         }
         else if(isFinite(upper))
         {
            w = -upper * g + o + t;
            up = true;
         }
         else if(isFinite(lower))
            w = -o + lower * g + t;
         else
            w = t - 1e4 - std::fabs(o);
         colWeights[j] = w;
         colUp[j] = up;
      }

      for(int i = rows - 1; i >= 0; --i)
      {
         const double lhs = solver.leftSide(i);
         const double rhs = solver.rightSide(i);
         const double o = f * solver.rowVector(i).dot(c);
         double w;
         bool right = false;
         if(isFinite(rhs) && std::fabs(lhs - rhs) < eps)
            w = std::fabs(o) + 1e4;
         else if(isFinite(rhs) && isFinite(lhs))
         {
            if(o > 0.0)
            {
               w = o - rhs * g;
               right = true;
            }
            else
               w = -o + lhs * g;
         }
         else if(isFinite(rhs))
         {
            w = -rhs * g + o;
            right = true;
         }
         else if(isFinite(lhs))
            w = lhs * g - o;
         else
            w = -1e5 - std::fabs(o);
         rowWeights[i] = w;
         rowRight[i] = right;
      }
      return;
   }

   const double f = 1.0 / s;
   const double scale = 0.001 / cmax;
   const double perRow = scale / (rows > 0 ? rows : 1);

   for(int j = cols - 1; j >= 0; --j)
   {
      const double lower = solver.lowerBound(j);
      const double upper = solver.upperBound(j);
      const double t = perRow * (solver.columnVector(j).size() - 1);
      const double m = scale * c[j];
      double w;
      bool up = false;
      if(isFinite(upper) && std::fabs(lower - upper) < eps)
         w = std::fabs(m) + t + 1e5;
      else if(isFinite(upper) && isFinite(lower))
      {
         w = lower * f + 10.0 - upper * f + t;
         if(std::fabs(lower * f) > std::fabs(upper * f))
         {
            w += m;
            up = true;
         }
         else
            w -= m;
      }
      else if(isFinite(upper))
      {
         w = 10.0 - upper * f + m + t;
         up = true;
      }
      else if(isFinite(lower))
         w = lower * f + 10.0 + t - m;
      else
         w = t - 1e4 - std::fabs(m);
      colWeights[j] = w;
      colUp[j] = up;
   }

   for(int i = rows - 1; i >= 0; --i)
   {
      const double lhs = solver.leftSide(i);
      const double rhs = solver.rightSide(i);
      double w;
      bool right = false;
      if(std::fabs(lhs - rhs) < eps)
         w = 0.0;
      else if(isFinite(rhs) && isFinite(lhs))
      {
         w = lhs * f - rhs * f;
         right = std::fabs(lhs * f) > std::fabs(rhs * f);
      }
      else if(isFinite(rhs))
      {
         w = -rhs * f;
         right = true;
      }
      else if(isFinite(lhs))
         w = lhs * f;
      else
         w = -1e5;
      rowWeights[i] = w;
      rowRight[i] = right;
   }
}

} // namespace tarven
