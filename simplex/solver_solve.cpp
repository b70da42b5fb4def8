#include <cmath>
#include <limits>

#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "lu/slinsolver.h"
#include "simplex/pricer.h"
#include "simplex/ratiotester.h"
#include "simplex/solve_progress.h"
#include "simplex/solver.h"
#include "simplex/starter.h"

namespace tarven
{

namespace
{

/// The text of a singular starting basis; the basis itself reports a
/// singular matrix without a text.
const char* const singularStartText = "XINIT01 Singular basis in initialization detected.";

/// Exchanges between two stall checks of a phase.
constexpr int stallCheckPeriod = 10000;
/// Steps without an exchange (or shift ends without progress) before the
/// loop gives up as cycling.
constexpr int cycleLimit = 400;
/// Refactorizations allowed per phase when the pricer finds no candidate.
constexpr int refactorLimit = 10;
/// Phase switches caused by stalling before the solve gives up.
constexpr int stallSwitchLimit = 10;
/// Claims of unboundedness refused (made while shifted or infeasible)
/// before the solve gives up deciding feasibility.
constexpr int refusedClaimLimit = 10;

/// The locals of one solve() call that outlive a phase.
struct SolveState
{
   bool stop = false;
   bool recoveryDone = false;
   TvnSolver::AlgorithmType recoveryAlgorithm = TvnSolver::LEAVE;
   int stallSwitches = 0;
   int loopCount = 0;          ///< leaving phases ended without shift but without optimality
   double boundTolMemory = 1.0;
   double bestShift = infinity;
   int shiftStallCount = 0;
   int refusedClaims = 0;      ///< unboundedness claims sent back to decide feasibility
   /// The ray of a refused claim, kept until a primal feasible point is found
   /// (it is a direction of the LP itself, shifted bounds block the same way).
   OwnedSparseVector<double> pendingRay{8};
   bool rayAccepted = false;   ///< UNBOUNDED declared from the kept ray
   int refusedOptimal = 0;     ///< optimality claims refused at infeasible points
};

/// The basis is still being worked on (no claim, no failure).
bool isWorkingStatus(TvnBasis::BasisStatus status)
{
   return status == TvnBasis::REGULAR || status == TvnBasis::DUAL
          || status == TvnBasis::PRIMAL;
}

/// The tolerance that the singular-basis recovery tightened.
double& recoveryTolerance(TvnSolver& solver, const SolveState& state)
{
   return state.recoveryAlgorithm == TvnSolver::ENTER ? solver.enterTolerance
                                                      : solver.leaveTolerance;
}

/// Undoes the recovery's tightening before an exception or the end of the solve.
void loosenRecoveryTolerance(TvnSolver& solver, const SolveState& state)
{
   recoveryTolerance(solver, state) *= 100.0;
   solver.ratioTester->changeAlgorithmType(solver.algorithmType);
}

/// Sets the ratio tester's bound tolerance at a phase start: the phase
/// tolerance, or after a leaving phase lost its shift without optimality a
/// tolerance a hundred times tighter than the last one.
void setPhaseBoundTolerance(TvnSolver& solver, SolveState& state, double phaseTolerance)
{
   if(state.loopCount > 0)
   {
      const double base = state.boundTolMemory < phaseTolerance ? state.boundTolMemory
                                                                : phaseTolerance;
      state.boundTolMemory = base * 0.01;
      solver.ratioTester->setBoundTolerance(state.boundTolMemory);
   }
   else
   {
      state.boundTolMemory = 1.0;
      solver.ratioTester->setBoundTolerance(phaseTolerance);
   }
}

/// What to do when the pricer finds no candidate. The pricer tolerance is
/// lowered while the precision check fails (down to minPricerTol); a phase
/// with few updates since the last factorization ends as a candidate for
/// optimality, otherwise the basis is refactorized (at most refactorLimit
/// times per phase) and the pricer asked again by `repick`.
enum class NoCandidate
{
   END_OPTIMAL, ///< the phase ends, optimalCandidate true
   STOP,        ///< the factorization broke down: stop the solve
   RETRY        ///< the pricer found a candidate after a refactorization
};

template <class Rebuild, class Repick>
NoCandidate handleNoCandidate(TvnSolver& solver, SolveState& state, double minPricerTol,
                              int& refactorCount, const char* refactorText, Rebuild rebuild,
                              Repick repick)
{
   if(solver.shift() <= solver.epsilon() && isWorkingStatus(solver.basisStatus))
   {
      double newTol = minPricerTol;
      TVN_MSG_INFO2(messageStream << " --- checking feasibility and optimality\n";);
      rebuild();
      if(solver.pricer->tolerance() > minPricerTol && !solver.checkPrecision(newTol))
      {
         if(newTol < minPricerTol)
            newTol = minPricerTol;
         solver.pricer->setTolerance(newTol);
         TVN_MSG_INFO2(messageStream << " --- setting pricer tolerance to "
                                     << solver.pricer->tolerance() << std::endl;);
         // The rebuilt tests may show violations that damped or stale
         // values hid from the pricer: with nothing to refactorize it is
         // asked again, within the same limit.
         if(solver.updateCount == 0 && refactorCount < refactorLimit)
         {
            if(!repick())
               return NoCandidate::END_OPTIMAL;
            ++refactorCount;
            return NoCandidate::RETRY;
         }
      }
      else if(solver.updateCount == 0
              || (solver.iterationLimitCount > 0 && solver.updateCount <= 5))
         return NoCandidate::END_OPTIMAL;
   }

   TVN_MSG_INFO3(messageStream << refactorText << std::endl;);
   if(solver.updateCount > 0 && refactorCount < refactorLimit)
   {
      solver.factorizeBasis();
      if(solver.basisStatus < 0)
      {
         TVN_MSG_ERROR(messageStream << "Something wrong with factorization, Basis status: "
                                     << solver.basisStatus << std::endl;);
         // The broken factorization is the result of the solve, never a
         // status still RUNNING.
         solver.storedStatus = TvnSolver::SINGULAR;
         state.stop = true;
         return NoCandidate::STOP;
      }
      if(!repick())
         return NoCandidate::END_OPTIMAL;
      ++refactorCount;
      return NoCandidate::RETRY;
   }
   return NoCandidate::END_OPTIMAL;
}

/// The phase-end lines at full verbosity.
void printPhaseEnd(TvnSolver& solver, const SolveState& state, const char* finished,
                   const char* code)
{
   TVN_MSG_INFO3(messageStream << finished << solver.iterationCount() << ", value: "
                               << solver.value() << ", shift: " << solver.shift()
                               << ", epsilon: " << solver.epsilon()
                               << ", feastol: " << solver.feastol()
                               << ", opttol: " << solver.opttol() << std::endl;
                 messageStream << code << (state.stop ? 1 : 0)
                               << ", basis status: " << solver.basisStatus << " ("
                               << static_cast<int>(solver.basisStatus) << ")"
                               << ", solver status: " << solver.storedStatus << " ("
                               << static_cast<int>(solver.storedStatus) << ")" << std::endl;);
}

/// Declares the LP optimal.
void declareOptimal(TvnSolver& solver)
{
   solver.basisStatus = TvnBasis::OPTIMAL;
   solver.storedStatus = TvnSolver::OPTIMAL;
}

/// Crossed bounds make an LP infeasible whatever the basis, and the steps
/// cannot see them: a variable at one bound never looks at the other. When a
/// column's lower bound or a row's left side lies above its partner by more
/// than the feasibility tolerance, the LP is declared INFEASIBLE here. A
/// crossed row yields the one-row Farkas proof when the row alone proves it
/// (its activity over the column bounds stays below lhs or above rhs, always
/// so for an empty row); a crossed column is no statement about rows, so then
/// no proof is offered (the Farkas vector stays empty). Returns true when it
/// declared.
bool declareCrossedBoundsInfeasible(TvnSolver& solver)
{
   const double tol = solver.feastol();
   int crossedRow = -1;
   bool crossedColumn = false;
   for(int j = 0; j < solver.columnCount() && !crossedColumn; ++j)
      crossedColumn = solver.lowerBound(j) > solver.upperBound(j) + tol;
   for(int i = 0; i < solver.rowCount() && crossedRow < 0; ++i)
      if(solver.leftSide(i) > solver.rightSide(i) + tol)
         crossedRow = i;
   if(!crossedColumn && crossedRow < 0)
      return false;

   solver.dualFarkasVector.setSize(0);
   solver.primalRayVector.setSize(0);
   for(int i = crossedRow; !crossedColumn && i >= 0 && i < solver.rowCount(); ++i)
   {
      if(!(solver.leftSide(i) > solver.rightSide(i) + tol))
         continue;
      // The range of row . x over the column bounds.
      double low = 0.0;
      double high = 0.0;
      const SparseVector<double>& row = solver.rowVector(i);
      for(int k = 0; k < row.size(); ++k)
      {
         const double a = row.value(k);
         const double l = solver.lowerBound(row.index(k));
         const double u = solver.upperBound(row.index(k));
         if(a > 0.0)
         {
            low = l <= -infinity ? -infinity : low + a * l;
            high = u >= infinity ? infinity : high + a * u;
         }
         else if(a < 0.0)
         {
            low = u >= infinity ? -infinity : low + a * u;
            high = l <= -infinity ? infinity : high + a * l;
         }
         if(low <= -infinity && high >= infinity)
            break;
      }
      const double lhs = solver.leftSide(i);
      const double rhs = solver.rightSide(i);
      if(high < infinity && high < lhs - tol)
      {
         solver.dualFarkasVector.append(i, 1.0);
         break;
      }
      if(low > -infinity && low > rhs + tol)
      {
         solver.dualFarkasVector.append(i, -1.0);
         break;
      }
   }

   TVN_MSG_INFO2(messageStream << " --- crossed bounds: "
                               << (crossedColumn ? "a column's lower bound" : "a row's left side")
                               << " lies above its upper partner, the LP is infeasible"
                               << std::endl;);
   solver.basisStatus = TvnBasis::INFEASIBLE;
   solver.storedStatus = TvnSolver::UNKNOWN;
   return true;
}

/// The largest violation of the LP's own bounds and sides by the current
/// primal point, each relative to the size of what it measures: a bound
/// violation against 1 + |bound|, a row violation against 1 + the sum of
/// |a_ij x_j| over the row (rounding in the row's terms is not drift).
double relativePrimalViolation(TvnSolver& solver)
{
   DenseVector<double> x(solver.columnCount());
   solver.fetchPrimal(x);
   double worst = 0.0;
   for(int j = 0; j < solver.columnCount(); ++j)
   {
      const double l = solver.lowerBound(j);
      const double u = solver.upperBound(j);
      if(x[j] < l)
         worst = std::fmax(worst, (l - x[j]) / (1.0 + std::fabs(l)));
      else if(x[j] > u)
         worst = std::fmax(worst, (x[j] - u) / (1.0 + std::fabs(u)));
   }
   for(int i = 0; i < solver.rowCount(); ++i)
   {
      const SparseVector<double>& row = solver.rowVector(i);
      double activity = 0.0;
      double size = 0.0;
      for(int k = 0; k < row.size(); ++k)
      {
         const double term = row.value(k) * x[row.index(k)];
         activity += term;
         size += std::fabs(term);
      }
      double violation = 0.0;
      if(activity < solver.leftSide(i))
         violation = solver.leftSide(i) - activity;
      else if(activity > solver.rightSide(i))
         violation = activity - solver.rightSide(i);
      worst = std::fmax(worst, violation / (1.0 + size));
   }
   return worst;
}

/// The current primal point satisfies the LP's own bounds and sides within
/// the feasibility tolerance (relative, see relativePrimalViolation).
bool primalPointFeasible(TvnSolver& solver)
{
   return relativePrimalViolation(solver) <= solver.feastol();
}

/// `ray` (over the columns) is a direction of the LP along which the
/// objective improves: after scaling to a largest entry of 1, no entry
/// leaves a finite bound and no row activity a finite side by more than the
/// feasibility tolerance. The gain is measured on the ray as the step built
/// it, one unit of the variable that entered (or left): the unit in which
/// the pricer found the violation beyond the optimality tolerance. It must
/// exceed that tolerance and the rounding error of its sum, n * eps * (sum of
/// |terms|) for the n terms. (On the scaled ray, a ray with entries far
/// above 1, such as a column against its copy scaled by 1/32, loses its gain
/// to the scaling, and every claim from that edge is refused.)
bool rayValid(const TvnSolver& solver, const SparseVector<double>& ray)
{
   double largest = 0.0;
   for(int k = 0; k < ray.size(); ++k)
      largest = std::fmax(largest, std::fabs(ray.value(k)));
   if(largest <= 0.0)
      return false;
   const double tol = solver.feastol();
   DenseVector<double> r(solver.columnCount());
   double gain = 0.0; // the stored objective is the maximizing one
   double gainSize = 0.0;
   for(int k = 0; k < ray.size(); ++k)
   {
      const int j = ray.index(k);
      const double v = ray.value(k) / largest;
      r[j] = v;
      if((v < -tol && solver.lowerBound(j) > -infinity) || (v > tol && solver.upperBound(j) < infinity))
         return false;
      const double term = solver.storedObjectiveVector()[j] * ray.value(k);
      gain += term;
      gainSize += std::fabs(term);
   }
   for(int i = 0; i < solver.rowCount(); ++i)
   {
      const double a = solver.rowVector(i).dot(r);
      if((a < -tol && solver.leftSide(i) > -infinity) || (a > tol && solver.rightSide(i) < infinity))
         return false;
   }
   return gain > solver.opttol() &&
          gain > ray.size() * std::numeric_limits<double>::epsilon() * gainSize;
}

/// Ends the solve UNBOUNDED with `ray` at the current, primal feasible point.
void declareUnbounded(TvnSolver& solver, SolveState& state, const OwnedSparseVector<double>& ray)
{
   solver.primalRayVector = ray;
   solver.basisStatus = TvnBasis::UNBOUNDED;
   solver.storedStatus = TvnSolver::UNKNOWN;
   state.stop = true;
   state.rayAccepted = true;
}

/// An unboundedness claim is final only for a primal feasible point with no
/// shift in force and a ray that holds for the LP itself; a ray found on
/// shifted bounds says nothing about the feasibility of the LP.
bool unboundedClaimHolds(TvnSolver& solver)
{
   return solver.shift() <= solver.epsilon() && primalPointFeasible(solver)
          && rayValid(solver, solver.primalRayVector);
}

/// The dual Farkas vector y of an infeasibility claim proves it for the LP
/// itself: with y scaled to a largest entry of 1 and z = A^T y, the largest
/// value of z^T x over the bounds stays below the smallest value of y^T s
/// over the sides (entries of y below 1e-9 are left out, every side used
/// must be finite), by more than the rounding error of the two sums,
/// n * eps * (sum of |terms|) for the n terms summed. A claim made from
/// drifted vectors fails this, and so does one whose gap is only what
/// rounding leaves where y cancels nearly parallel rows with large sides.
///
/// An entry of z below 1e-9 is below what the ratio test pivots on, yet
/// against a large finite bound it may still close the gap (1e-12 times
/// 1e8 is 1e-4): every such entry whose term z_j * b_j raises the largest
/// value of z^T x is counted, with its share of the rounding error. One
/// whose term lowers it is left out, which only weakens the proof, and so
/// is one whose bound is 0. So is one within the rounding error of its own
/// sum, n * eps * sum_i |y_i a_ij| for the n rows used: its sign is not
/// fixed by the data, it is what sums that cancel in exact arithmetic leave
/// (rows and columns beside their copies), and counted against bounds near
/// 1e9 it would refuse every proof on such LPs.
///
/// An entry of z below 1e-9 whose sign asks for an infinite bound may
/// still move its column without limit: the gap must outlast every such
/// column moving as far as the largest side or bound the proof uses (at
/// least 1, at most 1/feastol, where the tolerance stops telling values
/// apart), else columns at the LP's own scale close it.
bool farkasCertifies(const TvnSolver& solver)
{
   const SparseVector<double>& y = solver.dualFarkasVector;
   double largest = 0.0;
   for(int k = 0; k < y.size(); ++k)
      largest = std::fmax(largest, std::fabs(y.value(k)));
   if(largest <= 0.0)
      return false;
   const double tiny = 1e-9;
   double beta = 0.0;
   double size = 0.0;
   double reach = 1.0; // the largest side or bound used, at least 1
   int terms = 0;
   DenseVector<double> z(solver.columnCount());
   DenseVector<double> zSize(solver.columnCount()); // sum of |y_i a_ij| of each z_j
   for(int k = 0; k < y.size(); ++k)
   {
      const int i = y.index(k);
      const double v = y.value(k) / largest;
      if(std::fabs(v) <= tiny)
         continue;
      const double side = v > 0.0 ? solver.leftSide(i) : solver.rightSide(i);
      if(std::fabs(side) >= infinity)
         return false;
      beta += v * side;
      size += std::fabs(v * side);
      reach = std::fmax(reach, std::fabs(side));
      ++terms;
      const SparseVector<double>& row = solver.rowVector(i);
      for(int e = 0; e < row.size(); ++e)
      {
         z[row.index(e)] += v * row.value(e);
         zSize[row.index(e)] += std::fabs(v * row.value(e));
      }
   }
   const double eps = std::numeric_limits<double>::epsilon();
   const int rowsUsed = terms;
   double bound = 0.0;
   double towardInfinity = 0.0; // sum of |z_j| left out for an infinite bound
   for(int j = 0; j < solver.columnCount(); ++j)
   {
      if(z[j] == 0.0)
         continue;
      const double b = z[j] > 0.0 ? solver.upperBound(j) : solver.lowerBound(j);
      if(std::fabs(b) >= infinity)
      {
         if(std::fabs(z[j]) > tiny)
            return false;
         towardInfinity += std::fabs(z[j]);
         continue;
      }
      if(std::fabs(z[j]) <= tiny &&
         (z[j] * b <= 0.0 || std::fabs(z[j]) <= rowsUsed * eps * zSize[j]))
         continue;
      bound += z[j] * b;
      size += std::fabs(z[j] * b);
      reach = std::fmax(reach, std::fabs(b));
      ++terms;
   }
   const double gap = beta - bound;
   return gap > terms * eps * size
          && gap > towardInfinity * std::fmin(reach, 1.0 / solver.feastol());
}

/// Makes `type` the solver's algorithm and brings vectors, pricer and ratio
/// tester over to it (a phase switch).
void switchAlgorithm(TvnSolver& solver, TvnSolver::AlgorithmType type)
{
   solver.setAlgorithmType(type);
   solver.initialize();
   solver.pricer->changeAlgorithmType(type);
   solver.ratioTester->changeAlgorithmType(type);
}

TvnSolver::AlgorithmType otherAlgorithm(const TvnSolver& solver)
{
   return solver.algorithmType == TvnSolver::ENTER ? TvnSolver::LEAVE : TvnSolver::ENTER;
}

/// Sends back an infeasibility claim whose Farkas vector proves nothing
/// (drifted or unstable vectors): the other algorithm goes on from the
/// present basis with fresh vectors. Too many refusals end the solve with
/// ABORT_CYCLING instead of a claim that nothing certifies.
void refuseInfeasibleClaim(TvnSolver& solver, SolveState& state)
{
   solver.dualFarkasVector.setSize(0);
   solver.basisStatus = TvnBasis::REGULAR;
   if(++state.refusedClaims > refusedClaimLimit)
   {
      TVN_MSG_INFO2(messageStream << " --- abort solving: infeasibility claimed "
                                  << state.refusedClaims << " times without a proof"
                                  << std::endl;);
      solver.storedStatus = TvnSolver::ABORT_CYCLING;
      return;
   }
   const TvnSolver::AlgorithmType other = otherAlgorithm(solver);
   TVN_MSG_INFO3(messageStream << " --- infeasibility claimed without a valid Farkas proof: "
                               << "going on with "
                               << (other == TvnSolver::ENTER ? "ENTERING" : "LEAVING")
                               << " algorithm" << std::endl;);
   solver.storedStatus = TvnSolver::RUNNING;
   state.stop = false;
   switchAlgorithm(solver, other);
}

/// Sends a refused unboundedness claim back: the other algorithm, which
/// works toward primal feasibility on the unshifted primal bounds, decides
/// whether the LP is infeasible (a Farkas proof) or feasible (then the kept
/// ray is accepted at the end of a phase, see acceptPendingRay). Too many
/// refusals end the solve with ABORT_CYCLING instead of a claim that
/// nothing certifies.
void refuseUnboundedClaim(TvnSolver& solver, SolveState& state)
{
   if(rayValid(solver, solver.primalRayVector))
      state.pendingRay = solver.primalRayVector;
   solver.primalRayVector.setSize(0);
   solver.basisStatus = TvnBasis::REGULAR;
   if(++state.refusedClaims > refusedClaimLimit)
   {
      TVN_MSG_INFO2(messageStream << " --- abort solving: unboundedness claimed "
                                  << state.refusedClaims
                                  << " times on shifted or infeasible values" << std::endl;);
      solver.storedStatus = TvnSolver::ABORT_CYCLING;
      return;
   }
   const TvnSolver::AlgorithmType other = otherAlgorithm(solver);
   TVN_MSG_INFO3(messageStream << " --- unboundedness claimed while shifted (shift "
                               << solver.shift() << ") or infeasible: deciding feasibility with "
                               << (other == TvnSolver::ENTER ? "ENTERING" : "LEAVING")
                               << " algorithm" << std::endl;);
   solver.storedStatus = TvnSolver::RUNNING;
   state.stop = false;
   switchAlgorithm(solver, other);
}

/// At the end of a phase that did not stop: a ray kept from a refused claim
/// together with a primal feasible point proves unboundedness. True when it
/// declared UNBOUNDED (the phase then ends the solve instead of switching).
bool acceptPendingRay(TvnSolver& solver, SolveState& state)
{
   if(state.pendingRay.size() == 0 || !primalPointFeasible(solver))
      return false;
   TVN_MSG_INFO3(messageStream << " --- feasible point found: the kept ray proves unboundedness"
                               << std::endl;);
   declareUnbounded(solver, state, state.pendingRay);
   return true;
}

/// The values the phase judged feasible are updated ones; after many
/// unstable steps they can drift far from the point the basis defines. An
/// optimality claim is accepted only when the primal point, measured against
/// the LP's own bounds and sides, is feasible within ten times the
/// feasibility tolerance, relative to the sizes involved (a guard against
/// drift, not a second tolerance).
/// A refused claim lets the phase switch and initialize afresh; after
/// refusedClaimLimit refusals the solve ends with ABORT_CYCLING (state.stop).
bool optimalClaimHolds(TvnSolver& solver, SolveState& state)
{
   const double violation = relativePrimalViolation(solver);
   if(violation <= 10.0 * solver.feastol())
      return true;
   ++state.refusedOptimal;
   TVN_MSG_INFO3(messageStream << " --- optimality refused: the point violates the LP by "
                               << violation << " (relative)" << std::endl;);
   if(state.refusedOptimal > refusedClaimLimit)
   {
      TVN_MSG_INFO2(messageStream << " --- abort solving: optimality claimed "
                                  << state.refusedOptimal << " times at infeasible points"
                                  << std::endl;);
      solver.storedStatus = TvnSolver::ABORT_CYCLING;
      state.stop = true;
   }
   return false;
}

/// Puts a number back into a violation list (flag 0 becomes 1).
void relistViolation(OwnedIndexSet& list, GrowArray<int>& flags, int n)
{
   if(flags[n] == 0)
   {
      list.append(n);
      flags[n] = 1;
   }
}

/// Checks in a row without progress after which a phase stalls although its
/// value still moves.
constexpr int idleCheckLimit = 3;

/// Progress of a phase as the stall check sees it: the iteration count at
/// the last check and the value and shift history (ProgressWatch).
struct StallWatch
{
   int base;
   ProgressWatch progress;

   explicit StallWatch(TvnSolver& solver)
      : base(solver.iterationCount() - 1),
        progress(solver.value(), solver.shift(), idleCheckLimit)
   {
   }
};

/// Every stallCheckPeriod iterations since the last check: a phase stalls
/// when its value and shift have both stayed, or when for idleCheckLimit
/// checks in a row the shift has not decreased and the value has only
/// oscillated within the range of the earlier checks (ProgressWatch). A
/// stalling phase switches to the other algorithm (switchMessage, at most
/// stallSwitchLimit times per solve) or aborts with ABORT_CYCLING
/// (abortMessage, state.stop); either way the result is true and the phase
/// loop ends. Otherwise the watch restarts from the present and the result
/// is false.
bool phaseStalls(TvnSolver& solver, SolveState& state, StallWatch& watch,
                 const char* switchMessage, const char* abortMessage)
{
   if((solver.iterationCount() - watch.base) % stallCheckPeriod != 0)
      return false;
   if(watch.progress.stalls(solver.value(), solver.shift(), solver.epsilon()))
   {
      if(state.stallSwitches < stallSwitchLimit)
      {
         TVN_MSG_INFO3(messageStream << " --- stalling detected - trying to recover by "
                                     << switchMessage << std::endl;);
         ++state.stallSwitches;
         return true;
      }
      TVN_MSG_INFO2(messageStream << " --- abort solving due to stalling in " << abortMessage
                                  << std::endl;);
      solver.storedStatus = TvnSolver::ABORT_CYCLING;
      state.stop = true;
      return true;
   }
   watch.base = solver.iterationCount() - 1;
   return false;
}

/// One phase of the entering algorithm. Steps until the pricer finds no
/// candidate, a stop test fires or the phase stalls; then either declares
/// optimality (true) or switches to the leaving algorithm (false).
bool runEnterPhase(TvnSolver& solver, SolveState& state)
{
   solver.instableEnterTest = 0.0;
   solver.instableEnterCandidate.invalidate();
   solver.instableEnterRetry = false;

   bool optimalCandidate = false;
   int cycleCount = 0;
   int refactorCount = 0;
   StallWatch watch(solver);
   const double minPricerTol = solver.leavetol() * 0.01;
   solver.pricer->setTolerance(solver.leavetol());
   setPhaseBoundTolerance(solver, state, solver.entertol());

   for(;;)
   {
      VectorId id = solver.pricer->pickEntering();

      if(!id.isValid() && solver.instableEnterCandidate.isValid() && solver.updateCount == 0)
      {
         TVN_MSG_INFO3(messageStream << " --- trying instable enter iteration" << std::endl;);
         id = solver.instableEnterCandidate;
         solver.instableEnterRetry = true;
         // An id of the vector kind has its test value in theTest, a
         // covector (slack) in theCoTest.
         const bool vectorKind = (solver.representation == TvnSolver::COLUMN) == id.isColId();
         const int n = id.isColId() ? solver.columnNumber(ColId(id))
                                    : solver.rowNumber(RowId(id));
         if(vectorKind)
         {
            solver.theTest[n] = solver.instableEnterTest;
            if(solver.testListPricing)
               relistViolation(solver.testViolations, solver.testViolationFlags, n);
            if(solver.hypersparseEnter)
               solver.testUpdateList.append(n);
         }
         else
         {
            solver.theCoTest[n] = solver.instableEnterTest;
            if(solver.coTestListPricing)
               relistViolation(solver.coTestViolations, solver.coTestViolationFlags, n);
            if(solver.hypersparseEnter)
               solver.coTestUpdateList.append(n);
         }
      }
      else
         solver.instableEnterRetry = false;

      if(!id.isValid())
      {
         const NoCandidate next = handleNoCandidate(
            solver, state, minPricerTol, refactorCount,
            " --- solve(enter) triggers refactorization",
            [&]() {
               solver.rebuildTest();
               solver.rebuildCoTest();
            },
            [&]() {
               id = solver.pricer->pickEntering();
               return id.isValid();
            });
         if(next == NoCandidate::END_OPTIMAL)
         {
            optimalCandidate = true;
            break;
         }
         if(next == NoCandidate::STOP)
            break;
      }

      if(solver.iterationLimitCount >= 0 && solver.iterationCount() >= solver.iterationLimitCount)
      {
         TVN_MSG_INFO2(messageStream << " --- maximum number of iterations ("
                                     << solver.iterationLimitCount << ") reached" << std::endl;);
         solver.storedStatus = TvnSolver::ABORT_ITER;
         state.stop = true;
         break;
      }

      const bool retrying = solver.instableEnterRetry;
      solver.enter(id);
      // A candidate refused again on its retry keeps its test value and the
      // pricer would pick it at once, refused and retried without end: it
      // rests until the tests are rebuilt.
      if(retrying && !solver.lastEnteredId.isValid())
      {
         const int n = id.isColId() ? solver.columnNumber(ColId(id))
                                    : solver.rowNumber(RowId(id));
         if((solver.representation == TvnSolver::COLUMN) == id.isColId())
            solver.theTest[n] = 0.0;
         else
            solver.theCoTest[n] = 0.0;
      }
      VectorId entered = solver.lastEnteredId;
      solver.pricer->updateAfterEnter(entered, solver.lastPosition);
      state.stop = solver.terminate();
      solver.resetStepDeltas();

      if(solver.lastEnteredId.isValid())
         cycleCount = 0;
      else if(++cycleCount > cycleLimit)
      {
         TVN_MSG_INFO2(messageStream << " --- abort solving due to cycling in "
                                     << "entering algorithm" << std::endl;);
         solver.storedStatus = TvnSolver::ABORT_CYCLING;
         state.stop = true;
      }

      if(solver.lastPosition >= 0)
         ++solver.enterSteps;

      if(phaseStalls(solver, state, watch, "switching to LEAVING algorithm.",
                     "entering algorithm."))
         break;

      if(state.stop)
         break;
   }

   printPhaseEnd(solver, state, " --- enter finished. iteration: ", "ISOLVE56 stop: ");

   if(state.stop)
      return false;

   if(solver.shift() <= solver.epsilon())
   {
      solver.removeShifts();
      const double v = solver.maxInfeas();
      TVN_MSG_INFO3(messageStream << " --- maxInfeas: " << v << ", shift: " << solver.shift()
                                  << ", entertol: " << solver.entertol() << std::endl;);
      if(optimalCandidate && solver.entertol() >= solver.shift() + v
         && optimalClaimHolds(solver, state))
      {
         declareOptimal(solver);
         return true;
      }
   }

   if(state.stop || acceptPendingRay(solver, state))
      return false;
   switchAlgorithm(solver, TvnSolver::LEAVE);
   return false;
}

/// One phase of the leaving algorithm, the mirror of runEnterPhase; at its
/// end it also watches the shift for cycling and looping.
bool runLeavePhase(TvnSolver& solver, SolveState& state)
{
   solver.instableLeavePosition = -1;
   solver.instableLeaveRetry = false;
   solver.instableLeaveTest = 0.0;

   bool optimalCandidate = false;
   int cycleCount = 0;
   int refactorCount = 0;
   StallWatch watch(solver);
   const double minPricerTol = solver.entertol() * 0.01;
   solver.pricer->setTolerance(solver.entertol());
   setPhaseBoundTolerance(solver, state, solver.leavetol());

   for(;;)
   {
      int p = solver.pricer->pickLeaving();

      if(p < 0 && solver.instableLeavePosition >= 0 && solver.updateCount == 0)
      {
         TVN_MSG_INFO3(messageStream << " --- trying instable leave iteration" << std::endl;);
         p = solver.instableLeavePosition;
         solver.instableLeaveRetry = true;
         solver.theCoTest[p] = solver.instableLeaveTest;
         if(solver.leaveListPricing)
         {
            relistViolation(solver.coTestViolations, solver.coTestViolationFlags, p);
            if(solver.hypersparseLeave)
               solver.coTestUpdateList.append(p);
         }
      }
      else
         solver.instableLeaveRetry = false;

      if(p < 0)
      {
         const NoCandidate next = handleNoCandidate(
            solver, state, minPricerTol, refactorCount,
            " --- solve(leave) triggers refactorization", [&]() { solver.rebuildLeaveTest(); },
            [&]() {
               p = solver.pricer->pickLeaving();
               return p >= 0;
            });
         if(next == NoCandidate::END_OPTIMAL)
         {
            optimalCandidate = true;
            break;
         }
         if(next == NoCandidate::STOP)
            break;
      }

      if(solver.iterationLimitCount >= 0 && solver.iterationCount() >= solver.iterationLimitCount)
      {
         TVN_MSG_INFO2(messageStream << " --- maximum number of iterations ("
                                     << solver.iterationLimitCount << ") reached" << std::endl;);
         solver.storedStatus = TvnSolver::ABORT_ITER;
         state.stop = true;
         break;
      }

      solver.leave(p);
      VectorId left = solver.lastLeftId;
      solver.pricer->updateAfterLeave(solver.lastPosition, left);
      state.stop = solver.terminate();
      solver.resetStepDeltas();

      if(solver.lastPosition >= 0)
         cycleCount = 0;
      else if(++cycleCount > cycleLimit)
      {
         TVN_MSG_INFO2(messageStream << " --- abort solving due to cycling in leaving algorithm"
                                     << std::endl;);
         solver.storedStatus = TvnSolver::ABORT_CYCLING;
         state.stop = true;
      }

      if(solver.lastEnteredId.isValid())
         ++solver.leaveSteps;

      if(phaseStalls(solver, state, watch, "switching to ENTERING algorithm.",
                     "leaving algorithm"))
         break;

      if(state.stop)
         break;
   }

   printPhaseEnd(solver, state, " --- leave finished. iteration: ", "ISOLVE57 stop: ");

   if(state.stop)
      return false;

   // A shift that stops decreasing over many phase ends means the two
   // algorithms hand the same infeasibility back and forth.
   if(solver.shift() < state.bestShift)
   {
      state.bestShift = solver.shift();
      state.shiftStallCount = 0;
   }
   else
      ++state.shiftStallCount;
   if(state.shiftStallCount > cycleLimit)
   {
      solver.storedStatus = TvnSolver::ABORT_CYCLING;
      throw TvnStatusException("XSOLVE13 Abort solving due to cycling");
   }
   TVN_MSG_INFO3(messageStream << " --- maxInfeas: " << solver.maxInfeas()
                               << ", shift: " << solver.shift()
                               << ", leavetol: " << solver.leavetol()
                               << ", cycle count: " << state.shiftStallCount << std::endl;);

   if(solver.shift() <= solver.epsilon())
   {
      state.shiftStallCount = 0;
      solver.removeShifts();
      const double v = solver.maxInfeas();
      TVN_MSG_INFO3(messageStream << " --- maxInfeas: " << v << ", shift: " << solver.shift()
                                  << ", leavetol: " << solver.leavetol() << std::endl;);
      if(state.loopCount > 2)
      {
         solver.storedStatus = TvnSolver::ABORT_CYCLING;
         throw TvnStatusException("XSOLVE14 Abort solving due to looping");
      }
      if(optimalCandidate && solver.leavetol() >= v + solver.shift()
         && optimalClaimHolds(solver, state))
      {
         declareOptimal(solver);
         return true;
      }
      ++state.loopCount;
   }

   if(state.stop || acceptPendingRay(solver, state))
      return false;
   switchAlgorithm(solver, TvnSolver::ENTER);
   return false;
}

} // namespace

// The simplex method: checks the loaded parts, initializes, then alternates
// entering and leaving phases until optimality or a stop. A singular basis
// inside the loop is recovered once per call: the basis of the phase's start
// is reloaded and the phase's tolerance tightened a hundredfold (restored at
// the end), and the steps refuse pivots that are small against their column
// for the rest of the call. Exceptions leaving the loop are raised again as
// TvnException with the same text.
TvnSolver::SolverStatus TvnSolver::solve()
{
   if(rowCount() == 0 && columnCount() == 0)
   {
      storedStatus = NO_PROBLEM;
      throw TvnStatusException("XSOLVE01 No Problem loaded");
   }
   if(linearSolver == nullptr)
   {
      storedStatus = NO_SOLVER;
      throw TvnStatusException("XSOLVE02 No Solver loaded");
   }
   if(pricer == nullptr)
   {
      storedStatus = NO_PRICER;
      throw TvnStatusException("XSOLVE03 No Pricer loaded");
   }
   if(ratioTester == nullptr)
   {
      storedStatus = NO_RATIOTESTER;
      throw TvnStatusException("XSOLVE04 No RatioTester loaded");
   }

   timer->clearTiming();
   timer->startTiming();
   degenerateStepCount = 0;
   exchangeCount = 0;

   if(!vectorsInitialized)
   {
      if(starter != nullptr)
         starter->buildCrashBasis(*this);
      try
      {
         initialize();
      }
      catch(const TvnStatusException&)
      {
         if(basisStatus != TvnBasis::SINGULAR)
            throw;
         // A singular starting basis is a result of the solve, not an
         // error without a text.
         TVN_MSG_WARNING(messageStream << singularStartText << std::endl;);
         vectorsInitialized = false;
      }
      if(!vectorsInitialized)
      {
         // solverStatus() now reports the basis status (SINGULAR).
         accumulatedSolveTime += timer->stopTiming();
         storedStatus = UNKNOWN;
         return solverStatus();
      }
   }

   if(!vectorsLoaded)
      attachLP(this);

   pricer->changeAlgorithmType(algorithmType);
   ratioTester->changeAlgorithmType(algorithmType);

   TVN_MSG_INFO3(messageStream << "starting value = " << value() << std::endl;
                 messageStream << "starting shift = " << shift() << std::endl;);

   if(basisStatus == TvnBasis::OPTIMAL)
   {
      if(storedStatus == OPTIMAL)
         storedStatus = UNKNOWN;
      basisStatus = TvnBasis::REGULAR;
   }

   storedStatus = RUNNING;
   SolveState state;
   state.recoveryAlgorithm = algorithmType;
   // A claim of an earlier solve proves nothing about this one.
   primalRayVector.setSize(0);
   dualFarkasVector.setSize(0);
   state.stop = terminate();
   leaveSteps = 0;
   enterSteps = 0;
   primalIterations = 0;
   stepFlips = 0;
   totalFlips = 0;
   if(!state.stop && declareCrossedBoundsInfeasible(*this))
      state.stop = true;

   BasisDescriptor savedDescriptor(descriptor);
   bool optimal = false;
   // The stable pivot rule of a recovery holds for the rest of this call only.
   struct StablePivotsOff
   {
      TvnSolver& solver;
      ~StablePivotsOff()
      {
         solver.stablePivots = false;
      }
   } stablePivotsOff{*this};
   while(!state.stop && !optimal)
   {
      try
      {
         while(!state.stop && !optimal)
         {
            savedDescriptor = descriptor;
            extraSolveResult1 = nullptr;
            extraSolveResult2 = nullptr;
            extraCoSolveResult1 = nullptr;
            extraCoSolveResult2 = nullptr;
            optimal = algorithmType == ENTER ? runEnterPhase(*this, state)
                                             : runLeavePhase(*this, state);
            if(state.stop && basisStatus == TvnBasis::UNBOUNDED && !state.rayAccepted
               && !unboundedClaimHolds(*this))
               refuseUnboundedClaim(*this, state);
            else if(state.stop && basisStatus == TvnBasis::INFEASIBLE && !farkasCertifies(*this))
               refuseInfeasibleClaim(*this, state);
         }
      }
      catch(const TvnException& failure)
      {
         if(storedStatus != SINGULAR || state.recoveryDone)
         {
            if(state.recoveryDone)
               loosenRecoveryTolerance(*this, state);
            accumulatedSolveTime += timer->stopTiming();
            throw TvnException(failure.message());
         }

         state.recoveryAlgorithm = algorithmType;
         double& tightened = recoveryTolerance(*this, state);
         tightened *= 0.01;
         // A tighter tolerance alone leaves a ratio test without a pivot
         // rule (the textbook one) to take the same tiny pivots again from
         // the same basis; from here on the steps refuse them.
         stablePivots = true;
         TVN_MSG_INFO2(messageStream << " --- basis singular: reloading basis and solving with "
                                     << "tighter ratio test tolerance " << tightened
                                     << std::endl;);
         const int iterations = iterationCount();
         try
         {
            loadBasisDescriptor(savedDescriptor);
            exchangeCount = iterations;
            initialize();
            ratioTester->changeAlgorithmType(algorithmType);
         }
         catch(const TvnException& again)
         {
            TVN_MSG_INFO2(messageStream << " --- reloaded basis singular, resetting original "
                                        << "tolerances" << std::endl;);
            tightened *= 100.0;
            ratioTester->changeAlgorithmType(algorithmType);
            accumulatedSolveTime += timer->stopTiming();
            if(basisStatus == TvnBasis::SINGULAR)
               storedStatus = SINGULAR;
            const std::string text = again.message();
            throw TvnException(text.empty() ? std::string(singularStartText) : text);
         }
         storedStatus = RUNNING;
         degenerateStepCount = 0;
         leaveSteps = 0;
         enterSteps = 0;
         state.recoveryDone = true;
         state.stop = false;
         state.stallSwitches = 0;
      }
   }

   if(state.recoveryDone)
      loosenRecoveryTolerance(*this, state);

   // An optimum whose vectors left the double range is no answer: a nan in
   // the tests hides every candidate.
   if(storedStatus == OPTIMAL && (!allFinite(*Fvec) || !allFinite(*CoPvec) || !allFinite(*Pvec)))
   {
      TVN_MSG_ERROR(messageStream << "ESOLVE29 The basis solution is not finite at the optimum: "
                                  << "the LP's values exceed the double range. Solving stopped."
                                  << std::endl;);
      basisStatus = TvnBasis::REGULAR;
      storedStatus = ERROR;
   }

   accumulatedSolveTime += timer->stopTiming();

   if(storedStatus == RUNNING)
   {
      storedStatus = ERROR;
      throw TvnStatusException("XSOLVE05 Status is still RUNNING when it shouldn't be");
   }

   TVN_MSG_INFO3(
      messageStream << "Finished solving (status=" << solverStatus()
                    << ", iters=" << iterationCount() << ", leave=" << leaveSteps
                    << ", enter=" << enterSteps << ", flips=" << totalFlips;
      if(solverStatus() == OPTIMAL) messageStream << ", objValue=" << value();
      messageStream << ")" << std::endl;);

   primalIterations = representation == COLUMN ? enterSteps : leaveSteps;
   return solverStatus();
}

} // namespace tarven
