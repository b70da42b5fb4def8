#ifndef TARVEN_PRESOLVE_POST_STEPS_H
#define TARVEN_PRESOLVE_POST_STEPS_H

// The post-solve steps of the presolver. Each reduction that removes, fixes
// or merges rows or columns records one step, built from the LP as it is at
// that moment (before the deletion the step describes). After the reduced LP
// is solved, the presolver calls restoreSolution on the steps from the last
// recorded to the first; each puts back the primal values, duals, row
// activities, reduced costs and statuses of what its reduction removed.
//
// Conventions shared by every step:
// - The six arguments of restoreSolution have the dimensions of the LP
//   before presolving; the reduced LP's values fill their leading entries.
// - Duals y and reduced costs r are in minimization form: for a maximizing
//   LP the presolver negates them before the first step and after the last.
//   Every objective coefficient a step stores is of the minimization form
//   (c_j for a minimizing LP, -c_j for a maximizing one).
// - Deleting row i moves the LP's last row into place i. A step that removed
//   row i stores oldLastRow = nRows - 1 and its restore first copies the
//   values at i back to oldLastRow. Columns likewise.
// - Restored duals and reduced costs use the step's own copies of rows and
//   columns, never the current LP, which no longer holds them.

#include <vector>

#include "basis/var_status.h"
#include "foundation/arrays.h"
#include "foundation/dense_vector.h"
#include "foundation/sparse_vector.h"
#include "lp/lpbase.h"
#include "presolve/main_sm.h"

namespace tarven
{

/// Base of every post-solve step.
class TvnMainSM::PostStep
{
public:
   /// `stepName` is a static text, the class name without its "PS" ending.
   PostStep(const char* stepName, int cols, int rows);
   PostStep(const PostStep& other) = default;
   PostStep& operator=(const PostStep& other) = delete;
   virtual ~PostStep();

   virtual const char* stepName() const;
   /// A heap copy made by the copy constructor, owned by the caller.
   virtual PostStep* duplicate() const = 0;
   /// x primal values and r reduced costs per column, y duals and s row
   /// activities per row, and the VarStatus of each column and row.
   virtual void restoreSolution(DenseVector<double>& x, DenseVector<double>& y,
                                DenseVector<double>& s, DenseVector<double>& r, int colStatus[],
                                int rowStatus[]) const = 0;
   /// True when the first nRows row statuses and the first nCols column
   /// statuses hold exactly nRows BASIC entries; false too when an array is
   /// shorter than that.
   virtual bool basisSizeMatches(GrowArray<int> rowStatuses, GrowArray<int> colStatuses) const;

   /// Columns and rows of the LP when the step was built.
   int columnCount() const
   {
      return nCols;
   }
   int rowCount() const
   {
      return nRows;
   }

protected:
   const char* name;
   int nCols;
   int nRows;
};

// ---------------------------------------------------------------------------
// Row steps
// ---------------------------------------------------------------------------

/// Row i had both sides infinite and was removed.
class TvnMainSM::FreeConstraintPS : public TvnMainSM::PostStep
{
public:
   FreeConstraintPS(const TvnLPBase<double>& lp, int i);
   PostStep* duplicate() const override;
   void restoreSolution(DenseVector<double>& x, DenseVector<double>& y, DenseVector<double>& s,
                        DenseVector<double>& r, int colStatus[], int rowStatus[]) const override;

private:
   int row;
   int oldLastRow;
   OwnedSparseVector<double> rowVector;
};

/// Row i had no nonzeros and was removed.
class TvnMainSM::EmptyConstraintPS : public TvnMainSM::PostStep
{
public:
   /// For row i of lp (oldLastRow := the LP's last row).
   EmptyConstraintPS(const TvnLPBase<double>& lp, int i);
   /// For row i of an LP whose last row is oldLastRow and with cols columns.
   EmptyConstraintPS(int i, int lastRow, int cols = 0);
   PostStep* duplicate() const override;
   void restoreSolution(DenseVector<double>& x, DenseVector<double>& y, DenseVector<double>& s,
                        DenseVector<double>& r, int colStatus[], int rowStatus[]) const override;

private:
   int row;
   int oldLastRow;
};

/// Row i held only column j and became bounds of j. Built after the
/// column's bounds were tightened (newLower, newUpper), with the bounds
/// before this reduction (oldLower, oldUpper). The two flags say which bound
/// the row set; the restore relies on them to tell a nonbasic column on the
/// row's bound from one on its own.
class TvnMainSM::RowSingletonPS : public TvnMainSM::PostStep
{
public:
   RowSingletonPS(const TvnLPBase<double>& lp, int i, int j, bool lowerWasTightened,
                  bool upperWasTightened, double lowerNow, double upperNow, double lowerBefore,
                  double upperBefore);
   PostStep* duplicate() const override;
   void restoreSolution(DenseVector<double>& x, DenseVector<double>& y, DenseVector<double>& s,
                        DenseVector<double>& r, int colStatus[], int rowStatus[]) const override;

private:
   int row;
   int oldLastRow;
   int col;
   double lhs;
   double rhs;
   bool lowerTightened;
   bool upperTightened;
   bool maxSense;
   double obj;
   OwnedSparseVector<double> colVector;
   double newLower;
   double newUpper;
   double oldLower;
   double oldUpper;
};

/// Row i forced every column onto the bound where the row is largest (the
/// lhs forces) or smallest (the rhs forces). Built after the columns were
/// fixed; per row entry, in the row's stored order: whether the column's
/// bounds differed before the fixing, and those bounds.
class TvnMainSM::ForceConstraintPS : public TvnMainSM::PostStep
{
public:
   ForceConstraintPS(const TvnLPBase<double>& lp, int i, bool lhsIsForcing,
                     const GrowArray<bool>& fixedFlags, const GrowArray<double>& lowersBefore,
                     const GrowArray<double>& uppersBefore);
   PostStep* duplicate() const override;
   void restoreSolution(DenseVector<double>& x, DenseVector<double>& y, DenseVector<double>& s,
                        DenseVector<double>& r, int colStatus[], int rowStatus[]) const override;

private:
   int row;
   int oldLastRow;
   double forcingSide;
   OwnedSparseVector<double> rowVector;
   GrowArray<double> costs;
   GrowArray<bool> fixedHere;
   std::vector<OwnedSparseVector<double>> columns;
   bool lhsForces;
   bool maxSense;
   GrowArray<double> oldLowers;
   GrowArray<double> oldUppers;
   double lhs;
   double rhs;
};

// ---------------------------------------------------------------------------
// Column steps
// ---------------------------------------------------------------------------

/// Column j was fixed at `value` and removed (or is removed later with a
/// flagged set when correctIndex is false). The constructor adds c_j times
/// value (user's sense) to the presolver's objective offset.
class TvnMainSM::FixVariablePS : public TvnMainSM::PostStep
{
public:
   FixVariablePS(const TvnLPBase<double>& lp, TvnSimplifier& presolver, int j, double fixedValue,
                 bool moveIndex);
   PostStep* duplicate() const override;
   void restoreSolution(DenseVector<double>& x, DenseVector<double>& y, DenseVector<double>& s,
                        DenseVector<double>& r, int colStatus[], int rowStatus[]) const override;

private:
   int col;
   int oldLastCol;
   double value;
   double obj;
   double lower;
   double upper;
   bool correctIndex;
   OwnedSparseVector<double> colVector;
};

/// The status column j takes back after it was fixed at `value`. Throws
/// TvnInternalCodeException when value lies on neither bound of a column
/// that is not free.
class TvnMainSM::FixBoundsPS : public TvnMainSM::PostStep
{
public:
   FixBoundsPS(const TvnLPBase<double>& lp, int j, double value);
   PostStep* duplicate() const override;
   void restoreSolution(DenseVector<double>& x, DenseVector<double>& y, DenseVector<double>& s,
                        DenseVector<double>& r, int colStatus[], int rowStatus[]) const override;

private:
   int col;
   int status;
};

/// Column j had zero objective and no row limited it downwards (belowCase,
/// its lower bound infinite) or upwards (its upper bound infinite); it was
/// removed together with every row it touches. `sortedColumn` is column j
/// with its entries in ascending row order.
class TvnMainSM::FreeZeroObjVariablePS : public TvnMainSM::PostStep
{
public:
   FreeZeroObjVariablePS(const TvnLPBase<double>& lp, int j, bool isBelowCase,
                         const SparseVector<double>& sortedColumn);
   PostStep* duplicate() const override;
   void restoreSolution(DenseVector<double>& x, DenseVector<double>& y, DenseVector<double>& s,
                        DenseVector<double>& r, int colStatus[], int rowStatus[]) const override;

private:
   int col;
   int oldLastCol;
   int oldLastRow;
   double bound;
   OwnedSparseVector<double> colVector;
   GrowArray<double> rowSides;
   std::vector<OwnedSparseVector<double>> rows;
   bool belowCase;
};

/// Singleton column j of row i with zero objective, removed while the row
/// stays with its sides widened. Built before the sides change.
class TvnMainSM::ZeroObjColSingletonPS : public TvnMainSM::PostStep
{
public:
   ZeroObjColSingletonPS(const TvnLPBase<double>& lp, TvnSimplifier& presolver, int j, int i);
   PostStep* duplicate() const override;
   void restoreSolution(DenseVector<double>& x, DenseVector<double>& y, DenseVector<double>& s,
                        DenseVector<double>& r, int colStatus[], int rowStatus[]) const override;

private:
   int col;
   int row;
   int oldLastCol;
   double lhs;
   double rhs;
   double lower;
   double upper;
   OwnedSparseVector<double> rowVector;
};

/// Free singleton column j removed with its row i, whose activity takes the
/// value `slackValue`. The constructor adds c_j / a_ij times slackValue
/// (user's sense) to the presolver's objective offset.
class TvnMainSM::FreeColSingletonPS : public TvnMainSM::PostStep
{
public:
   FreeColSingletonPS(const TvnLPBase<double>& lp, TvnSimplifier& presolver, int j, int i,
                      double slackValue);
   PostStep* duplicate() const override;
   void restoreSolution(DenseVector<double>& x, DenseVector<double>& y, DenseVector<double>& s,
                        DenseVector<double>& r, int colStatus[], int rowStatus[]) const override;

private:
   int col;
   int row;
   int oldLastCol;
   int oldLastRow;
   double obj;
   double side;
   bool onLhs;
   bool eqCons;
   OwnedSparseVector<double> rowVector;
};

/// Singleton column j substituted through the equation row i with the
/// other column k: a_ij x_j + a_ik x_k = b. Built after the bounds of k were
/// tightened (from lowerBefore, upperBefore) and before those of j are
/// removed.
class TvnMainSM::DoubletonEquationPS : public TvnMainSM::PostStep
{
public:
   DoubletonEquationPS(const TvnLPBase<double>& lp, int j, int k, int i, double lowerBefore,
                       double upperBefore);
   PostStep* duplicate() const override;
   void restoreSolution(DenseVector<double>& x, DenseVector<double>& y, DenseVector<double>& s,
                        DenseVector<double>& r, int colStatus[], int rowStatus[]) const override;

private:
   int col;
   int otherCol;
   int row;
   bool maxSense;
   bool colFixed;
   double obj;
   double otherObj;
   double coefficient;
   bool strictLo;
   bool strictUp;
   double newLower;
   double newUpper;
   double oldLower;
   double oldUpper;
   double colLower;
   double colUpper;
   double lhs;
   double rhs;
   OwnedSparseVector<double> otherColVector;
};

// ---------------------------------------------------------------------------
// Duplicate-row and duplicate-column steps
// ---------------------------------------------------------------------------

/// A class of parallel rows merged into its first row f. `classRows` lists
/// the class in ascending row order (f first), `scale` is the pass's scale
/// array indexed by row (row f = scale[f] / scale[k] times row k),
/// `permutation` the pass's row deletion (new number or -1, indexed by the
/// numbers before it; empty unless isLastClass) and `equationFlags` one
/// flag per class row in class order (the row was an equation).
class TvnMainSM::DuplicateRowsPS : public TvnMainSM::PostStep
{
public:
   DuplicateRowsPS(const TvnLPBase<double>& lp, int f, int lhsSourceRow, int rhsSourceRow,
                   const GrowArray<int>& classRows, const GrowArray<double>& scale,
                   const GrowArray<int>& permutation, const GrowArray<bool>& equationFlags,
                   bool isLastClass, bool mergedIsEquality, bool isFirstClass);
   PostStep* duplicate() const override;
   void restoreSolution(DenseVector<double>& x, DenseVector<double>& y, DenseVector<double>& s,
                        DenseVector<double>& r, int colStatus[], int rowStatus[]) const override;

private:
   int row;
   int maxLhsRow;
   int minRhsRow;
   bool maxSense;
   bool isFirst;
   bool isLast;
   bool isEquality;
   int colCount;
   OwnedSparseVector<double> scales;
   GrowArray<int> rowIndices;
   GrowArray<int> perm;
   GrowArray<bool> eqFlags;
};

/// One record of a duplicate-column pass: the opening record (nothing to
/// undo), a merged pair (column L = N times column M merged into M, built
/// before M's bounds change) or the closing record carrying the pass's
/// column deletion `permutation` (empty for the other records).
class TvnMainSM::DuplicateColsPS : public TvnMainSM::PostStep
{
public:
   DuplicateColsPS(const TvnLPBase<double>& lp, int L, int M, double N,
                   const GrowArray<int>& permutation, bool opens, bool closes);
   PostStep* duplicate() const override;
   /// Throws TvnInternalCodeException (XMAISM05, 06, 08, 09) when the merged
   /// value cannot be split between the two columns.
   void restoreSolution(DenseVector<double>& x, DenseVector<double>& y, DenseVector<double>& s,
                        DenseVector<double>& r, int colStatus[], int rowStatus[]) const override;

private:
   int col;
   int keptCol;
   double lowerL;
   double upperL;
   double lowerM;
   double upperM;
   double scale;
   bool opening;
   bool closing;
   GrowArray<int> perm;
};

} // namespace tarven

#endif
