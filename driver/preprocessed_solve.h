#ifndef TARVEN_DRIVER_PREPROCESSED_SOLVE_H
#define TARVEN_DRIVER_PREPROCESSED_SOLVE_H

// One solve of the LP a simplex solver holds, framed by presolve and scaling.
// The method: the presolver reduces the solver's LP in place, the scaler
// scales what is left, the caller's simplex run solves that working LP; after
// an optimal run the solution is unscaled (x_j c_j, s_i / r_i, y_i r_i,
// d_j / c_j) and the post-solve steps are replayed backwards, which gives the
// solution and a basis of the LP as it was before the presolve. Both the
// floating-point path and the floating-point solves inside the exact solve
// run their passes through it, each with its own tolerances and its own
// handling of the statuses; putting the original LP back into the solver is
// theirs too.

#include <functional>

#include "basis/var_status.h"
#include "foundation/arrays.h"
#include "foundation/dense_vector.h"
#include "presolve/simplifier.h"
#include "scaling/scaler.h"
#include "simplex/solver.h"

namespace tarven
{

class Timer;

/// The preprocessing of one solve and the presolve's tolerances.
struct PreprocessedSolveSettings
{
   PreprocessedSolveSettings() = default;
   /// The preprocessors and the presolve's tolerances; the rest as below.
   PreprocessedSolveSettings(TvnSimplifier* simplifierToUse, TvnScaler* scalerToUse,
                             double zeroTolerance, double feasibilityTolerance,
                             double optimalityTolerance)
      : simplifier(simplifierToUse), scaler(scalerToUse), epsilon(zeroTolerance),
        feastol(feasibilityTolerance), opttol(optimalityTolerance)
   {
   }

   TvnSimplifier* simplifier = nullptr; ///< null: no presolve; never owned
   TvnScaler* scaler = nullptr;         ///< null: no scaling; never owned
   double epsilon = 0.0;                ///< the presolve's zero tolerance
   double feastol = 0.0;                ///< the presolve's feasibility tolerance
   double opttol = 0.0;                 ///< the presolve's optimality tolerance
   /// The solver's objective offset becomes the presolve's (the objective
   /// constant of the removed columns), so the reduced LP reports the
   /// objective value of the original one.
   bool takeObjectiveOffset = false;
   /// After scaling, the solver's vectors and factorization are dropped: the
   /// scaler writes the LP's stores directly, behind the solver's back.
   bool refreshAfterScaling = false;
   /// When set, this clock is stopped once the presolve is done, so that
   /// scaling and the simplex run are not counted on it. It may have been
   /// started before (the caller's own preparations count as presolve).
   Timer* presolveClock = nullptr;
};

/// One presolved and scaled solve of the solver's LP; an object lives for
/// one solve, since the presolver and the scaler keep what they need to map
/// the solution back only until their next use.
class PreprocessedSolve
{
public:
   /// The simplex run on the working LP; answers its status.
   using SimplexRun = std::function<int()>;

   PreprocessedSolve(TvnSolver& solver, const PreprocessedSolveSettings& settings);

   /// True when a presolver or a scaler changes the solver's LP.
   bool preprocessed() const;

   /// Presolves the solver's LP in place with the settings' tolerances and
   /// keepBounds off, then, when the presolve left an LP to solve
   /// (SIMPLIFY_OK), scales it and calls `runSimplex` on it. Answers the
   /// presolve's result (SIMPLIFY_OK without presolver); the run's status is
   /// then runStatus(). Exceptions of the presolver, the scaler and the run
   /// pass through.
   SimplifyResult solve(const SimplexRun& runSimplex);

   /// The status `runSimplex` answered; TvnSolver::UNKNOWN when the presolve
   /// decided the LP without a run.
   int runStatus() const;

   /// After an optimal solve (a run that ended OPTIMAL, or a presolve that
   /// removed everything): the basis of the LP as solve() found it into
   /// rowStatus and colStatus, resized to its row and column counts.
   /// With a presolver: the working LP's primal values, slacks, duals and
   /// reduced costs are unscaled and handed with its basis to
   /// TvnSimplifier::undoSimplification; rowStatus and colStatus first
   /// receive the working LP's basis (not when everything was removed) and
   /// keep it when the undo throws. Without: the solver's basis as it is
   /// (scaling keeps the dimensions and does not change a basis). When
   /// `primal` and `dual` are given, they receive the restored primal values
   /// and duals (without a presolver the solver's own, unscaled, into
   /// vectors with room for the solver's column and row counts). The
   /// solver is left alone; exceptions of the fetches and of the undo pass
   /// through.
   void restore(GrowArray<VarStatus>& rowStatus, GrowArray<VarStatus>& colStatus,
                DenseVector<double>* primal = nullptr, DenseVector<double>* dual = nullptr) const;

private:
   void restorePresolved(GrowArray<VarStatus>& rowStatus, GrowArray<VarStatus>& colStatus,
                         DenseVector<double>* primal, DenseVector<double>* dual) const;

   TvnSolver& solver;
   PreprocessedSolveSettings settings;
   SimplifyResult presolveResult = SIMPLIFY_OK;
   int simplexStatus = TvnSolver::UNKNOWN;
   int originalRows = 0;    ///< the solver's LP as solve() found it
   int originalColumns = 0;
};

} // namespace tarven

#endif
