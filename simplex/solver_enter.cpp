// The entering step of the simplex method: the pricer has chosen a nonbasic
// id; the ratio tester picks the basis position that leaves, and the working
// vectors, bounds, right-hand sides and tests follow the exchange. The same
// code is the primal simplex in COLUMN and the dual simplex in ROW
// representation.
//
// Sign conventions used throughout: the entering variable changes by m (its
// own range, signed), the step handed to the ratio tester is -m, and the
// values at the basis positions change by step x delta(Fvec), with
// delta(Fvec) = B^-1 a_q for the entering vector a_q.

#include <cmath>

#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "simplex/ratiotester.h"
#include "simplex/solver.h"
#include "simplex/solver_step_support.h"

namespace tarven
{

namespace
{

using Status = BasisDescriptor::VectorStatus;
using step_support::isVectorOfForm;
using step_support::numberOfId;

/// The basic status a nonbasic entering variable takes from its new range
/// [l, u]: one-sided when the bound it does not sit on is infinite, else
/// equal bounds or boxed.
Status basicStatusFromRange(bool oneSided, Status oneSidedStatus, double l, double u)
{
   if(oneSided)
      return oneSidedStatus;
   if(std::fabs(l - u) <= epsilon_zero)
      return BasisDescriptor::BASIC_EQUAL_BOUNDS;
   return BasisDescriptor::BASIC_BOXED;
}

/// The values of a basic entering candidate (status s, one of the BASIC_*
/// statuses) with sides [low, high], bound stores lowerStore / upperStore
/// and pricing value p: it becomes nonbasic at the side p has passed (high
/// when p > high, else low; a boxed one by the same rule), with the range
/// [l, u], value v, maximal change m, right-hand side r and new status as
/// enterCandidateValues describes. Returns false, touching nothing, for
/// every other status.
bool basicCandidateValues(Status s, double p, double low, double high, double lowerStore,
                          double upperStore, double& u, double& l, double& v, double& m,
                          double& r, int& status)
{
   if(s == BasisDescriptor::BASIC_BOXED)
      s = p > high ? BasisDescriptor::BASIC_UPPER_ONLY : BasisDescriptor::BASIC_LOWER_ONLY;
   switch(s)
   {
   case BasisDescriptor::BASIC_EQUAL_BOUNDS:
      u = infinity;
      l = -infinity;
      v = 0.0;
      m = p > high ? infinity : -infinity;
      r = high;
      status = BasisDescriptor::NONBASIC_FIXED;
      return true;
   case BasisDescriptor::BASIC_LOWER_ONLY:
      u = upperStore;
      l = -infinity;
      v = u;
      m = -infinity;
      r = low;
      status = BasisDescriptor::NONBASIC_ON_LOWER;
      return true;
   case BasisDescriptor::BASIC_UPPER_ONLY:
      u = infinity;
      l = lowerStore;
      v = l;
      m = infinity;
      r = high;
      status = BasisDescriptor::NONBASIC_ON_UPPER;
      return true;
   default:
      return false;
   }
}

} // namespace

// The entering candidate's values (row or column number n; vector or
// covector by the representation):
//   t  test value: fresh (Pvec[n] and theTest[n] recomputed) for a vector,
//      the stored theCoTest[n] for a covector; the stored test then := 0;
//   u, l  the range the variable takes as a basic variable (bound stores);
//   v  its present value in the right-hand side; m  its maximal signed
//   change (+-1e100: unbounded); p  its pricing value (Pvec for a vector,
//   CoPvec for a covector); r  the new CoPvecRhs entry of its position.
// The status becomes the new basic status at once. Statuses that cannot
// enter throw TvnInternalCodeException (XENTER01..03).
void TvnSolver::enterCandidateValues(const VectorId& id, double& t, double& u, double& l,
                                     double& v, double& m, double& p, VectorStatus& s, double& r)
{
   const int n = numberOfId(*this, id);
   const bool isVector = isVectorOfForm(*this, id);

   if(isVector)
   {
      rebuildPvecAt(n);
      t = rebuildTestAt(n);
      theTest[n] = 0.0;
      p = (*Pvec)[n];
   }
   else
   {
      t = theCoTest[n];
      theCoTest[n] = 0.0;
      p = (*CoPvec)[n];
   }

   if(id.isRowId())
   {
      int& status = descriptor.rowStatuses[n];
      s = static_cast<Status>(status);
      const double lhs = leftSide(n);
      const double rhs = rightSide(n);
      if(basicCandidateValues(s, p, lhs, rhs, rowLowerStorage[n], rowUpperStorage[n], u, l, v, m,
                              r, status))
         return;
      switch(s)
      {
      case BasisDescriptor::NONBASIC_ON_LOWER:
         // COLUMN rows are variables in [-rhs, -lhs]: at lhs means at u.
         u = rowUpperStorage[n];
         l = rowLowerStorage[n];
         v = u;
         m = l - u;
         r = 0.0;
         status = basicStatusFromRange(l <= -infinity, BasisDescriptor::BASIC_LOWER_ONLY, l, u);
         break;
      case BasisDescriptor::NONBASIC_ON_UPPER:
         u = rowUpperStorage[n];
         l = rowLowerStorage[n];
         v = l;
         m = u - l;
         r = 0.0;
         status = basicStatusFromRange(u >= infinity, BasisDescriptor::BASIC_UPPER_ONLY, l, u);
         break;
      case BasisDescriptor::NONBASIC_FREE:
         throw TvnInternalCodeException("XENTER02 This should never happen.");
      default:
         throw TvnInternalCodeException("XENTER03 This should never happen.");
      }
   }
   else
   {
      int& status = descriptor.colStatuses[n];
      s = static_cast<Status>(status);
      const double lower = lowerBound(n);
      const double upper = upperBound(n);
      const double objective = storedObjective(n);
      if(basicCandidateValues(s, p, lower, upper, colLowerStorage[n], colUpperStorage[n], u, l, v,
                              m, r, status))
         return;
      switch(s)
      {
      case BasisDescriptor::NONBASIC_ON_LOWER:
         u = colUpperStorage[n];
         l = colLowerStorage[n];
         v = l;
         m = u - l;
         r = objective;
         status = basicStatusFromRange(u >= infinity, BasisDescriptor::BASIC_LOWER_ONLY, l, u);
         break;
      case BasisDescriptor::NONBASIC_ON_UPPER:
         u = colUpperStorage[n];
         l = colLowerStorage[n];
         v = u;
         m = l - u;
         r = objective;
         status = basicStatusFromRange(l <= -infinity, BasisDescriptor::BASIC_UPPER_ONLY, l, u);
         break;
      case BasisDescriptor::NONBASIC_FREE:
         u = colUpperStorage[n];
         l = colLowerStorage[n];
         v = 0.0;
         m = objective - p > 0.0 ? infinity : -infinity;
         r = objective;
         status = BasisDescriptor::BASIC_NO_BOUNDS;
         break;
      default:
         throw TvnInternalCodeException("XENTER01 This should never happen.");
      }
   }
}

// The variable leaving at basis position `position` (row or column n)
// becomes nonbasic at the bound that the step drives it to. With
// g = direction x delta(Fvec)[position] the basic value moves by -g: g > 0
// hits LBbound, g < 0 UBbound (for rows the opposite sides, since COLUMN rows
// carry negated sides). leaveValue is that bound, also written into the
// named bound store. Statuses that cannot leave throw
// TvnInternalCodeException (XENTER04..09).
void TvnSolver::enterPartnerValues(int position, double direction, double& leaveValue)
{
   const VectorId id = basisIds[position];
   const int n = numberOfId(*this, id);
   const double g = direction * Fvec->delta[position];
   const double upperAtPosition = UBbound[position];
   const double lowerAtPosition = LBbound[position];

   if(id.isRowId())
   {
      int& status = descriptor.rowStatuses[n];
      Status s = static_cast<Status>(status);
      if(s == BasisDescriptor::BASIC_BOXED)
         s = g < 0.0 ? BasisDescriptor::BASIC_LOWER_ONLY : BasisDescriptor::BASIC_UPPER_ONLY;
      switch(s)
      {
      case BasisDescriptor::BASIC_EQUAL_BOUNDS:
         leaveValue = g < 0.0 ? upperAtPosition : lowerAtPosition;
         rowUpperStorage[n] = leaveValue;
         rowLowerStorage[n] = leaveValue;
         status = BasisDescriptor::NONBASIC_FIXED;
         break;
      case BasisDescriptor::BASIC_LOWER_ONLY:
         leaveValue = upperAtPosition;
         rowUpperStorage[n] = leaveValue;
         status = BasisDescriptor::NONBASIC_ON_LOWER;
         break;
      case BasisDescriptor::BASIC_UPPER_ONLY:
         leaveValue = lowerAtPosition;
         rowLowerStorage[n] = leaveValue;
         status = BasisDescriptor::NONBASIC_ON_UPPER;
         break;
      case BasisDescriptor::BASIC_NO_BOUNDS:
         throw TvnInternalCodeException("XENTER06 This should never happen.");
      case BasisDescriptor::NONBASIC_ON_LOWER:
         leaveValue = upperAtPosition;
         rowUpperStorage[n] = leaveValue;
         status = rowBasicStatus(n);
         break;
      case BasisDescriptor::NONBASIC_ON_UPPER:
         leaveValue = lowerAtPosition;
         rowLowerStorage[n] = leaveValue;
         status = rowBasicStatus(n);
         break;
      case BasisDescriptor::NONBASIC_FREE:
         throw TvnInternalCodeException("XENTER05 This should never happen.");
      case BasisDescriptor::NONBASIC_FIXED:
         throw TvnInternalCodeException("XENTER04 This should never happen.");
      default:
         throw TvnInternalCodeException("XENTER07 This should never happen.");
      }
   }
   else
   {
      int& status = descriptor.colStatuses[n];
      Status s = static_cast<Status>(status);
      if(s == BasisDescriptor::BASIC_BOXED || s == BasisDescriptor::BASIC_NO_BOUNDS)
         s = g < 0.0 ? BasisDescriptor::BASIC_UPPER_ONLY : BasisDescriptor::BASIC_LOWER_ONLY;
      switch(s)
      {
      case BasisDescriptor::BASIC_EQUAL_BOUNDS:
         leaveValue = g > 0.0 ? lowerAtPosition : upperAtPosition;
         colUpperStorage[n] = leaveValue;
         colLowerStorage[n] = leaveValue;
         status = BasisDescriptor::NONBASIC_FIXED;
         break;
      case BasisDescriptor::BASIC_LOWER_ONLY:
         leaveValue = lowerAtPosition;
         colLowerStorage[n] = leaveValue;
         status = BasisDescriptor::NONBASIC_ON_LOWER;
         break;
      case BasisDescriptor::BASIC_UPPER_ONLY:
         leaveValue = upperAtPosition;
         colUpperStorage[n] = leaveValue;
         status = BasisDescriptor::NONBASIC_ON_UPPER;
         break;
      case BasisDescriptor::NONBASIC_ON_LOWER:
         leaveValue = upperAtPosition;
         colUpperStorage[n] = leaveValue;
         status = colBasicStatus(n);
         break;
      case BasisDescriptor::NONBASIC_ON_UPPER:
         leaveValue = lowerAtPosition;
         colLowerStorage[n] = leaveValue;
         status = colBasicStatus(n);
         break;
      case BasisDescriptor::NONBASIC_FREE:
         if(g <= 0.0)
         {
            leaveValue = upperAtPosition;
            colUpperStorage[n] = leaveValue;
         }
         else
         {
            leaveValue = lowerAtPosition;
            colLowerStorage[n] = leaveValue;
         }
         status = BasisDescriptor::BASIC_NO_BOUNDS;
         break;
      case BasisDescriptor::NONBASIC_FIXED:
         throw TvnInternalCodeException("XENTER08 This should never happen.");
      default:
         throw TvnInternalCodeException("XENTER09 This should never happen.");
      }
   }
}

// Moves the nonbasic `id` to its other bound by `amount` (the signed step,
// minus the change of its value): Frhs := Frhs + amount x its vector (a
// covector is a unit vector, so only Frhs[n] changes). Its stored test
// value and violation flag become 0.
void TvnSolver::applyBoundFlip(const VectorId& id, VectorStatus oldStatus, double amount,
                               const SparseVector<double>& vector)
{
   const int n = numberOfId(*this, id);
   int& status = id.isRowId() ? descriptor.rowStatuses[n] : descriptor.colStatuses[n];
   status = oldStatus == BasisDescriptor::NONBASIC_ON_UPPER ? BasisDescriptor::NONBASIC_ON_LOWER
                                                            : BasisDescriptor::NONBASIC_ON_UPPER;
   if(isVectorOfForm(*this, id))
   {
      Frhs->addScaled(amount, vector);
      theTest[n] = 0.0;
      testViolationFlags[n] = 0;
   }
   else
   {
      (*Frhs)[n] += amount;
      theCoTest[n] = 0.0;
      coTestViolationFlags[n] = 0;
   }
}

// Puts a rejected candidate back: its stored test value and its status.
void TvnSolver::restoreEnterCandidate(const VectorId& id, double testValue, VectorStatus status)
{
   const int n = numberOfId(*this, id);
   if(isVectorOfForm(*this, id))
      theTest[n] = testValue;
   else
      theCoTest[n] = testValue;
   if(id.isRowId())
      descriptor.rowStatuses[n] = status;
   else
      descriptor.colStatuses[n] = status;
}

// One entering step for `enterId` (contract in the file header):
//   - a candidate whose test t is not below -epsilon is put back, true;
//   - a blocking position: CoPvec, Pvec, Fvec, the bounds of the position,
//     Frhs and the tests are updated and the basis exchanges, true;
//   - nothing blocks within a finite range: the entering variable flips to
//     its other bound without an exchange, true;
//   - the ratio tester refuses the candidate (step changed, no position): it
//     is set aside once for a retry (stored test 0), true;
//   - nothing blocks an infinite step: with two or more updates since the
//     last factorization the basis is refactorized (true); otherwise the
//     claim: a primal ray (COLUMN, UNBOUNDED) or a dual Farkas vector (ROW,
//     INFEASIBLE) built from delta(Fvec), false. When this is the
//     StepCycleWatch::repeatLimit-th failure in a row that repeats one seen
//     before (the same candidate on the same basis), the solve ends instead:
//     stored status ABORT_CYCLING, which terminate() reports (true).
// Zero tolerance: the solver's epsilon(); the degenerate-step test uses
// entertol().
bool TvnSolver::enter(VectorId& enterId)
{
   const double eps = epsilon();
   SparseVector<double>& enterVec = vectorOf(enterId);
   const bool retry = instableEnterRetry;

   double t = 0.0, u = 0.0, l = 0.0, v = 0.0, m = 0.0, p = 0.0, r = 0.0;
   VectorStatus s = BasisDescriptor::BASIC_NO_BOUNDS;
   enterCandidateValues(enterId, t, u, l, v, m, p, s, r);

   // Puts the candidate back with test value w; the basis records an empty
   // exchange.
   auto reject = [&](double w) {
      restoreEnterCandidate(enterId, w, s);
      exchangeVector(-1, VectorId(), nullptr);
      return true;
   };

   if(t > -eps)
      return reject(t);

   SemiSparseVector<double>& fvecDelta = Fvec->delta;
   if(fvecDelta.isIndexValid() && fvecDelta.size() == 0)
      solveForUpdate(fvecDelta, enterVec);

   if(degenerateStepCount > degenerateStepLimit)
   {
      if(-m > 0.0)
         perturbEnterBoundsUp();
      else
         perturbEnterBoundsDown();
   }

   double step = -m;
   stepFlips = 0;
   const int leavePos = ratioTester->pickLeaving(step, t);

   instableEnterTest = 0.0;
   instableEnterCandidate.invalidate();
   instableEnterRetry = false;

   // After a singular basis a tiny pivot is refused like an unstable
   // candidate, so that it is tried again only when nothing else is left
   // (the retry takes it; not after bound flips, which the exchange
   // completes).
   const bool unstablePivot = leavePos >= 0 && stablePivots && !retry && stepFlips == 0
                              && step_support::pivotUnstable(fvecDelta, fvecDelta[leavePos]);

   if(leavePos >= 0 && !unstablePivot)
   {
      // Degenerate: the step stays below the tolerance while the leaving
      // position has a true range and the entering variable is neither free
      // nor fixed.
      if(std::fabs(step) < entertol())
      {
         if(UBbound[leavePos] != LBbound[leavePos] && s != BasisDescriptor::NONBASIC_FREE
            && s != BasisDescriptor::BASIC_EQUAL_BOUNDS)
            ++degenerateStepCount;
      }
      else
         degenerateStepCount /= 2;

      // delta(CoPvec) := B^-T e_leavePos, with the registered extra
      // right-hand sides in the same pass. The flips' correction of CoPvec
      // comes back in extraCoSolveResult2.
      SemiSparseVector<double>& coDelta = CoPvec->delta;
      const UnitVector unit(leavePos);
      if(extraCoSolveResult1 != nullptr && extraCoSolveResult2 != nullptr)
      {
         solveTransposedThree(coDelta, *extraCoSolveResult1, *extraCoSolveResult2, unit,
                              *extraCoSolveRhs1, *extraCoSolveRhs2);
         *CoPvec -= *extraCoSolveResult2;
      }
      else if(extraCoSolveResult2 != nullptr)
      {
         solveTransposedTwo(coDelta, *extraCoSolveResult2, unit, *extraCoSolveRhs2);
         *CoPvec -= *extraCoSolveResult2;
      }
      else if(extraCoSolveResult1 != nullptr)
         solveTransposedTwo(coDelta, *extraCoSolveResult1, unit, *extraCoSolveRhs1);
      else
         solveTransposedSparse(coDelta, unit);

      if(stepFlips > 0)
      {
         // Pvec follows the flips: Pvec -= x_i x covector i for the nonzero
         // entries x_i of the flip correction.
         if(extraCoSolveResult2 != nullptr)
         {
            const DenseVectorView<double>& correction = *extraCoSolveResult2;
            for(int i = correction.dim() - 1; i >= 0; --i)
            {
               const double x = correction[i];
               if(std::fabs(x) > eps)
                  Pvec->addScaled(-x, covectorSet->vector(i));
            }
         }
         const int n = numberOfId(*this, enterId);
         p = isVectorOfForm(*this, enterId) ? (*Pvec)[n] : (*CoPvec)[n];
         TVN_MSG_INFO3(messageStream << "IEBFRT02 "
                                     << "breakpoints passed / bounds flipped = " << stepFlips
                                     << std::endl;);
         totalFlips += stepFlips;
      }

      // The entering variable takes the position: its CoPvec value moves
      // from p to r.
      (*CoPvecRhs)[leavePos] = r;
      CoPvec->step = (r - p) / fvecDelta[leavePos];
      if(std::fabs(CoPvec->step) > eps)
      {
         if(pricingMode == PRICE_ALL)
         {
            Pvec->step = CoPvec->step;
            computePvecDelta();
         }
         applyPricingUpdates();
      }

      double leaveValue = 0.0;
      try
      {
         enterPartnerValues(leavePos, m, leaveValue);
      }
      catch(const TvnException& failure)
      {
         restoreEnterCandidate(enterId, t, s);
         exchangeVector(-1, VectorId(), nullptr);
         throw TvnException(failure.message());
      }

      UBbound[leavePos] = u;
      LBbound[leavePos] = l;

      adjustCoTest();
      if(pricingMode == PRICE_ALL)
         adjustTest();

      // x_B := x_B + step x delta; the position now holds the entering
      // variable, whose value moved from v by -step.
      Fvec->step = step;
      Fvec->update();
      (*Fvec)[leavePos] = v - step;

      if(std::fabs(leaveValue) > eps)
         Frhs->addScaled(-leaveValue, vectorOf(basisIds[leavePos]));
      if(std::fabs(v) > eps)
         Frhs->addScaled(v, enterVec);

      exchangeVector(leavePos, enterId, &enterVec, &fvecDelta);
      return true;
   }

   if(step != -m || unstablePivot)
   {
      // Refused as unstable: remembered for one retry, unless this is it.
      if(retry)
         return reject(t);
      instableEnterCandidate = enterId;
      instableEnterTest = t;
      return reject(0.0);
   }

   if(std::fabs(step) < infinity)
   {
      // Bound flip: nothing blocks before the entering variable reaches its
      // other bound.
      exchangeVector(-1, enterId, &enterVec, nullptr);
      Fvec->step = step;
      Fvec->update();
      applyBoundFlip(enterId, s, step, enterVec);
      return true;
   }

   restoreEnterCandidate(enterId, t, s);
   exchangeVector(-1, VectorId(), nullptr);

   if(updateCount >= 2)
   {
      // The same candidate failing again on a basis on which it failed
      // before: the exchanges since went round a cycle, and a further
      // refactorization would only repeat it.
      if(cycleWatch.failsAgain(step_support::failedStepFingerprint(*this, -1, enterId)))
      {
         TVN_MSG_INFO2(messageStream << "IENTER03 abort solving due to looping: nothing leaves "
                                     << "for " << enterId << " again on a basis seen before"
                                     << std::endl;);
         storedStatus = ABORT_CYCLING;
         return true;
      }
      TVN_MSG_INFO3(messageStream << "IENTER01 factorization triggered in "
                                  << "enter() for feasibility test" << std::endl;);
      factorizeBasis();
      return true;
   }
   cycleWatch.clear();

   TVN_MSG_INFO3(messageStream << "IENTER02 unboundness/infeasiblity found in "
                               << "enter()" << std::endl;);

   // The claim. The step moves x_B by step x delta and the entering variable
   // by -step, without limit. COLUMN: the primal ray sign x delta on the basic
   // columns and -sign on an entering column, sign +1 for a positive step.
   // ROW: the dual Farkas vector on the rows, with the opposite sign.
   const bool rowForm = representation == ROW;
   OwnedSparseVector<double>& claim = rowForm ? dualFarkasVector : primalRayVector;
   double sign = step > 0.0 ? 1.0 : -1.0;
   if(rowForm)
      sign = -sign;

   if(!fvecDelta.isIndexValid())
      fvecDelta.rebuildIndex();
   claim.setSize(0);
   claim.setCapacity(fvecDelta.size() + 1);
   for(int k = 0; k < fvecDelta.size(); ++k)
   {
      const int position = fvecDelta.index(k);
      const VectorId& basic = basisIds[position];
      if(rowForm ? basic.isRowId() : basic.isColId())
         claim.append(numberOfId(*this, basic), sign * fvecDelta[position]);
   }
   if(rowForm ? enterId.isRowId() : enterId.isColId())
      claim.append(numberOfId(*this, enterId), -sign);

   basisStatus = rowForm ? TvnBasis::INFEASIBLE : TvnBasis::UNBOUNDED;
   if(storedStatus == OPTIMAL)
      storedStatus = UNKNOWN;
   return false;
}

} // namespace tarven
