#ifndef TARVEN_PRESOLVE_MAIN_SM_H
#define TARVEN_PRESOLVE_MAIN_SM_H

#include "basis/var_status.h"
#include "foundation/arrays.h"
#include "foundation/dense_vector.h"
#include "foundation/sparse_vector.h"
#include "lp/lpbase.h"
#include "presolve/simplifier.h"

namespace tarven
{

/// The presolver: removes empty, free, singleton, forcing and duplicate rows,
/// fixed, empty, singleton, dominated and duplicate columns of a floating-point
/// LP in place, recording one post-solve step per reduction; undoSimplification
/// replays the steps last to first to restore a solution and basis of the
/// original LP.
class TvnMainSM : public TvnSimplifier
{
public:
   // The post-solve steps (declared in presolve/post_steps.h).
   class PostStep;
   class FreeConstraintPS;
   class EmptyConstraintPS;
   class RowSingletonPS;
   class ForceConstraintPS;
   class FixVariablePS;
   class FixBoundsPS;
   class FreeZeroObjVariablePS;
   class ZeroObjColSingletonPS;
   class FreeColSingletonPS;
   class DoubletonEquationPS;
   class DuplicateRowsPS;
   class DuplicateColsPS;

   /// The reduction kinds counted in `statistics`, by their index there.
   enum Statistic : int
   {
      STAT_EMPTY_ROWS = 0,
      STAT_FREE_ROWS = 1,
      STAT_SINGLETON_ROWS = 2,
      STAT_FORCING_ROWS = 3,
      STAT_EMPTY_COLUMNS = 4,
      STAT_FIXED_COLUMNS = 5,
      STAT_FREE_ZERO_OBJ_COLUMNS = 6,
      STAT_ZERO_OBJ_SINGLETON_COLUMNS = 7,
      STAT_DOUBLETON_SINGLETON_COLUMNS = 8, ///< singleton columns in a doubleton equation
      STAT_FREE_SINGLETON_COLUMNS = 9,
      STAT_DOMINATED_COLUMNS = 10,
      STAT_WEAKLY_DOMINATED_COLUMNS = 11,
      STAT_DUPLICATE_ROWS = 12,
      STAT_DUPLICATE_COLUMNS_FIXED = 13,
      STAT_DUPLICATE_COLUMNS_SUBSTITUTED = 14
   };
   /// Number of reduction kinds counted in `statistics`.
   static constexpr int STATISTICS_COUNT = STAT_DUPLICATE_COLUMNS_SUBSTITUTED + 1;

   DenseVector<double> primal;     ///< restored primal values, one per original column
   DenseVector<double> slacks;     ///< restored row activities, one per original row
   DenseVector<double> dual;       ///< restored duals, one per original row
   DenseVector<double> redCosts;   ///< restored reduced costs, one per original column
   GrowArray<int> colStatus;       ///< restored VarStatus per column
   GrowArray<int> rowStatus;       ///< restored VarStatus per row
   GrowArray<PostStep*> postSteps; ///< owned steps in the order recorded
   bool restored;                  ///< true after undoSimplification, false after simplify
   double epsilon;                 ///< zero tolerance of the last simplify
   double feastol;                 ///< feasibility tolerance of the last simplify
   double opttol;                  ///< optimality tolerance of the last simplify
   GrowArray<int> statistics;      ///< reduction counts by kind
   int sense;                      ///< the LP's OptimizationSense when simplify started
   bool keepBounds;                ///< keepBounds argument of the last simplify
   SimplifyResult result;          ///< result of the last simplify

   explicit TvnMainSM(int timerKind = TIMER_CPU_TIME);
   /// Copies the restored data, tolerances and statistics and duplicates every
   /// step in stack order; `result` is not copied by assignment.
   TvnMainSM(const TvnMainSM& other);
   TvnMainSM& operator=(const TvnMainSM& other);
   ~TvnMainSM() override;

   TvnSimplifier* duplicate() const override;
   SimplifyResult simplify(TvnLPBase<double>& lp, double eps, double feasTol, double optTol,
                           bool keepAllBounds) override;
   SimplifyResult simplify(TvnLPBase<double>& lp, double eps, double delta) override;
   void undoSimplification(const DenseVector<double>& x, const DenseVector<double>& y,
                           const DenseVector<double>& s, const DenseVector<double>& r,
                           const int rowStatuses[], const int colStatuses[]) override;
   SimplifyResult simplifyResult() const override;
   bool solutionRestored() const override;
   const DenseVector<double>& restoredPrimal() const override;
   const DenseVector<double>& restoredDual() const override;
   const DenseVector<double>& restoredSlacks() const override;
   const DenseVector<double>& restoredReducedCosts() const override;
   int restoredRowStatus(int i) const override;
   int restoredColStatus(int j) const override;
   void copyRestoredBasis(int rowStatuses[], int colStatuses[]) const override;

   // The passes; each is used by simplify and kept public so that tests can
   // drive one reduction at a time on a presolver whose tolerances are set
   // (setTolerances).

   /// Sets epsilon, feastol and opttol without running simplify.
   void setTolerances(double eps, double feasTol, double optTol);
   void trimExtremeValues(TvnLPBase<double>& lp);
   SimplifyResult eliminateEmptyRowsAndColumns(TvnLPBase<double>& lp);
   SimplifyResult convertRowSingleton(TvnLPBase<double>& lp, const SparseVector<double>& row,
                                      int& i);
   void substituteFixedColumn(TvnLPBase<double>& lp, int j, bool correctIndex);
   SimplifyResult reduceRows(TvnLPBase<double>& lp, bool& again);
   SimplifyResult reduceColumns(TvnLPBase<double>& lp, bool& again);
   SimplifyResult reduceByDuals(TvnLPBase<double>& lp, bool& again);
   SimplifyResult mergeDuplicateRows(TvnLPBase<double>& lp, bool& again);
   SimplifyResult mergeDuplicateColumns(TvnLPBase<double>& lp, bool& again);

   /// Matrix entries that trimExtremeValues dropped, by original row and
   /// column number: the undo adds their share back to the restored row
   /// activities and reduced costs, so that those match the original matrix.
   GrowArray<int> trimmedRows;
   GrowArray<int> trimmedCols;
   GrowArray<double> trimmedValues;

private:
   /// What a step of a sweep over the rows or columns did with the row or
   /// column in hand.
   enum class SweepStep
   {
      PASSED,     ///< it does not apply, or changed bounds only: the next step looks
      DONE,       ///< the row or column is finished (mostly: removed): on to the next
      INFEASIBLE, ///< the LP is infeasible: the pass returns SIMPLIFY_INFEASIBLE
      RAY         ///< an improving ray: the pass returns improvingRayResult
   };
   /// What one sweep removed and kept, for its closing message and the totals.
   struct SweepCounts
   {
      int rows = 0;
      int columns = 0;
      int nonzeros = 0;
      int colBounds = 0;
      int rowBounds = 0;
      int colBoundsKept = 0;
      int rowBoundsKept = 0;
   };
   /// The activity range of a row (presolve/main_sm_rows.cpp).
   struct ActivityBounds;
   static ActivityBounds activityBounds(const TvnLPBase<double>& lp,
                                        const SparseVector<double>& row);

   // The steps of reduceColumns, in the order the sweep tries them on column j
   // (presolve/main_sm_columns.cpp).
   SweepStep rejectCrossedBounds(const TvnLPBase<double>& lp, int j) const;
   SweepStep removeEmptyColumn(TvnLPBase<double>& lp, int j, SweepCounts& counts);
   SweepStep fixUnconstrainedColumn(TvnLPBase<double>& lp, int j);
   SweepStep removeFreeZeroObjColumn(TvnLPBase<double>& lp, int j, SweepCounts& counts);
   SweepStep removeFixedColumn(TvnLPBase<double>& lp, int j, SweepCounts& counts);
   SweepStep removeZeroObjSingleton(TvnLPBase<double>& lp, int j, SweepCounts& counts);
   SweepStep freeByDoubletonEquation(TvnLPBase<double>& lp, int j, SweepCounts& counts);
   SweepStep removeFreeSingleton(TvnLPBase<double>& lp, int j, SweepCounts& counts);

   // The steps of reduceRows on row i with sides lhs, rhs and activity
   // bounds b, in sweep order (presolve/main_sm_rows.cpp).
   void dropImpliedColumnBounds(TvnLPBase<double>& lp, int i, double lhs, double rhs,
                                ActivityBounds& b, SweepCounts& counts);
   bool lhsImpliesBound(const TvnLPBase<double>& lp, int i, int j, double a, double lhs,
                        const ActivityBounds& b) const;
   bool rhsImpliesBound(const TvnLPBase<double>& lp, int i, int j, double a, double rhs,
                        const ActivityBounds& b) const;
   void dropRedundantSides(TvnLPBase<double>& lp, int i, double& lhs, double& rhs,
                           const ActivityBounds& b, SweepCounts& counts);
   bool rowIsInfeasible(int i, double lhs, double rhs, const ActivityBounds& b) const;
   void removeFreeRow(TvnLPBase<double>& lp, int i, SweepCounts& counts);
   void removeForcingRow(TvnLPBase<double>& lp, int i, double lhs, double rhs,
                         const ActivityBounds& b, SweepCounts& counts);

   // The steps of mergeDuplicateColumns on a pair of parallel columns
   // L = N M (presolve/main_sm_duplicates.cpp).
   bool mergeDuplicatePair(TvnLPBase<double>& lp, int L, int M, double N,
                           const GrowArray<int>& noPermutation);
   SweepStep fixDuplicateColumn(TvnLPBase<double>& lp, int L, int M, double N, double O);
   SweepStep fixDuplicateAtBound(TvnLPBase<double>& lp, int L, int M, bool atUpper,
                                 const char* rayCode, const char* fixCode);
   /// Deletes the columns flagged by the class steps (substituting the fixed
   /// ones first), closes the recorded duplicate-column frame when one was
   /// opened, and adds the counts.
   void removeMergedColumns(TvnLPBase<double>& lp, GrowArray<int>& flags,
                            const GrowArray<bool>& substitute, bool opened, bool& again);

   /// Appends an owned step to the stack.
   void recordStep(PostStep* step);
   /// Deletes every step and empties the stack.
   void clearSteps();
   /// Copies every step of `other` in stack order (the own stack must be empty).
   void copyStepsFrom(const TvnMainSM& other);
   /// Removes empty row i with sides lhs, rhs (recorded as an
   /// EmptyConstraintPS, counted in STAT_EMPTY_ROWS) after the caller's message
   /// head; false, changing nothing, when its activity 0 violates a side.
   bool removeEmptyRow(TvnLPBase<double>& lp, int i, double lhs, double rhs);
   /// Records a FixBoundsPS and a FixVariablePS for empty column j fixed at
   /// its best bound; false when the objective improves without bound.
   bool fixEmptyColumn(TvnLPBase<double>& lp, int j);
   /// The answer to an improving ray found by a pass: UNBOUNDED only when the
   /// remaining LP is known to be feasible (no rows left, no crossed bounds),
   /// else DUAL_INFEASIBLE, which leaves the decision to a solve.
   SimplifyResult improvingRayResult(const TvnLPBase<double>& lp) const;
   /// Classes of parallel items: items are the LP's rows when `rows` is true
   /// (lines: columns), else its columns (lines: rows). classOf receives each
   /// item's class number, scale its first nonzero met in the scan and
   /// length its number of nonzeros (the entries met).
   void refinePartition(const TvnLPBase<double>& lp, bool rows, GrowArray<int>& classOf,
                        GrowArray<double>& scale, GrowArray<int>& length) const;
};

} // namespace tarven

#endif
