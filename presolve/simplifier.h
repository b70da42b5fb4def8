#ifndef TARVEN_PRESOLVE_SIMPLIFIER_H
#define TARVEN_PRESOLVE_SIMPLIFIER_H

#include "foundation/dense_vector.h"
#include "foundation/timer.h"
#include "lp/lpbase.h"

namespace tarven
{

/// Result of a presolve run and of each of its passes.
enum SimplifyResult : int
{
   SIMPLIFY_OK = 0,              ///< reductions done; the reduced LP is to be solved
   SIMPLIFY_INFEASIBLE = 1,      ///< a pass proved the LP primal infeasible
   SIMPLIFY_DUAL_INFEASIBLE = 2, ///< a pass proved the LP dual infeasible (an improving ray)
   SIMPLIFY_UNBOUNDED = 3,       ///< a pass proved the LP feasible and unbounded
   SIMPLIFY_ALL_REMOVED = 4      ///< every row and column was removed
};

/// The presolver interface: reduces a floating-point LP in place and later
/// maps a solution and basis of the reduced LP back to the original LP.
class TvnSimplifier
{
public:
   const char* name;     ///< strategy name, not owned
   Timer* timer;         ///< owned; measures simplify
   int timerType;        ///< the TimerType the timer was made with
   int removedRows;      ///< rows removed by the current simplify
   int removedColumns;   ///< columns removed
   int removedNonzeros;  ///< matrix entries removed
   int removedColBounds; ///< column bounds removed or changed
   int removedRowBounds; ///< row sides removed or changed
   int keptColBounds;    ///< redundant column bounds kept (keepBounds)
   int keptRowBounds;    ///< redundant row sides kept (keepBounds)
   double objOffset;     ///< objective constant of removed columns, user's sense

   TvnSimplifier(const char* strategy, int timerKind);
   /// Copies every member; the copy gets a timer of its own of the same type.
   TvnSimplifier(const TvnSimplifier& other);
   TvnSimplifier& operator=(const TvnSimplifier& other);

   // Virtual operations, in slot order.

   virtual ~TvnSimplifier();
   virtual TvnSimplifier* duplicate() const = 0;
   virtual const char* strategyName() const;
   /// Seconds spent in simplify, read from the timer.
   virtual double timeSpent() const;
   virtual SimplifyResult simplify(TvnLPBase<double>& lp, double epsilon, double feastol,
                                   double opttol, bool keepBounds) = 0;
   virtual SimplifyResult simplify(TvnLPBase<double>& lp, double epsilon, double delta) = 0;
   /// x, y, s, r: primal values, duals, row activities and reduced costs of the
   /// reduced LP; rowStatus and colStatus its VarStatus values.
   virtual void undoSimplification(const DenseVector<double>& x, const DenseVector<double>& y,
                                   const DenseVector<double>& s, const DenseVector<double>& r,
                                   const int rowStatus[], const int colStatus[]);
   virtual SimplifyResult simplifyResult() const = 0;
   virtual bool solutionRestored() const;
   virtual const DenseVector<double>& restoredPrimal() const = 0;
   virtual const DenseVector<double>& restoredDual() const = 0;
   virtual const DenseVector<double>& restoredSlacks() const = 0;
   virtual const DenseVector<double>& restoredReducedCosts() const = 0;
   virtual int restoredRowStatus(int i) const = 0;
   virtual int restoredColStatus(int j) const = 0;
   virtual void copyRestoredBasis(int rowStatus[], int colStatus[]) const = 0;
   /// The objective constant of the removed columns, in the user's sense.
   /// The reduced LP's objective is its own offset plus this value: callers
   /// add it to the LP's offset, never replace that offset with it.
   virtual double objectiveOffset() const;
   virtual void addToObjectiveOffset(double value);
   virtual bool checkConsistency() const;
};

} // namespace tarven

#endif
