// The leaving step of the simplex method: the pricer has chosen a basis
// position whose variable violates its bounds; the ratio tester picks the id
// that enters, and the working vectors, bounds, right-hand sides and
// feasibility tests follow the exchange. It mirrors the entering step with
// the roles of Fvec and CoPvec exchanged: the dual simplex in COLUMN, the
// primal simplex in ROW representation.
//
// Sign conventions: delta(CoPvec) = B^-T e_leavePos, delta(Pvec) the products
// of the vectors with it; the pricing values change by step x their deltas,
// the leaving variable's maximal signed step is M (+-1e100).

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

/// claim := sign x delta over delta's listed entries (cleared first, room for
/// the listed count). The indices are those of delta's space.
void fillClaimFromDelta(OwnedSparseVector<double>& claim, SemiSparseVector<double>& delta,
                        double sign)
{
   if(!delta.isIndexValid())
      delta.rebuildIndex();
   claim.setSize(0);
   claim.setCapacity(delta.size());
   for(int k = 0; k < delta.size(); ++k)
   {
      const int i = delta.index(k);
      claim.append(i, sign * delta[i]);
   }
}

} // namespace

// The values of the variable at basis position `position`: its former
// status s, id, row or column number n, the maximal signed step M
// (+-1e100, its sign the direction in which the pricing values may move) and
// the value b it takes in the right-hand side (rows with negated sides, the
// COLUMN row convention). The new nonbasic (or, in ROW, basic) status is
// written at once; a boxed variable drops the bound store it moves away from.
// Statuses that cannot leave throw TvnInternalCodeException (XLEAVE01..03).
void TvnSolver::leaveCandidateValues(int position, VectorStatus& s, VectorId& id, double& M,
                                     double& b, int& n)
{
   id = basisIds[position];
   n = numberOfId(*this, id);
   const double value = (*Fvec)[position];

   if(id.isRowId())
   {
      int& status = descriptor.rowStatuses[n];
      s = static_cast<Status>(status);
      const double lhs = leftSide(n);
      const double rhs = rightSide(n);
      switch(s)
      {
      case BasisDescriptor::BASIC_EQUAL_BOUNDS:
         status = BasisDescriptor::NONBASIC_FIXED;
         b = -rhs;
         M = LBbound[position] > value ? infinity : -infinity;
         break;
      case BasisDescriptor::BASIC_LOWER_ONLY:
         status = BasisDescriptor::NONBASIC_ON_LOWER;
         b = -lhs;
         M = -infinity;
         break;
      case BasisDescriptor::BASIC_UPPER_ONLY:
         status = BasisDescriptor::NONBASIC_ON_UPPER;
         b = -rhs;
         M = infinity;
         break;
      case BasisDescriptor::BASIC_BOXED:
         if(value > LBbound[position])
         {
            // above -lhs: the row leaves at its lhs
            status = BasisDescriptor::NONBASIC_ON_LOWER;
            b = -lhs;
            M = -infinity;
            rowLowerStorage[n] = -infinity;
         }
         else
         {
            status = BasisDescriptor::NONBASIC_ON_UPPER;
            b = -rhs;
            M = infinity;
            rowUpperStorage[n] = infinity;
         }
         break;
      case BasisDescriptor::NONBASIC_ON_LOWER:
         status = rowBasicStatus(n);
         b = 0.0;
         M = infinity;
         break;
      case BasisDescriptor::NONBASIC_ON_UPPER:
         status = rowBasicStatus(n);
         b = 0.0;
         M = -infinity;
         break;
      case BasisDescriptor::NONBASIC_FREE:
         throw TvnInternalCodeException("XLEAVE01 This should never happen.");
      default:
         throw TvnInternalCodeException("XLEAVE02 This should never happen.");
      }
   }
   else
   {
      int& status = descriptor.colStatuses[n];
      s = static_cast<Status>(status);
      const double lower = lowerBound(n);
      const double upper = upperBound(n);
      switch(s)
      {
      case BasisDescriptor::BASIC_EQUAL_BOUNDS:
         status = BasisDescriptor::NONBASIC_FIXED;
         b = upper;
         M = LBbound[position] > value ? infinity : -infinity;
         break;
      case BasisDescriptor::BASIC_LOWER_ONLY:
         status = BasisDescriptor::NONBASIC_ON_LOWER;
         b = lower;
         M = infinity;
         break;
      case BasisDescriptor::BASIC_UPPER_ONLY:
         status = BasisDescriptor::NONBASIC_ON_UPPER;
         b = upper;
         M = -infinity;
         break;
      case BasisDescriptor::BASIC_BOXED:
         if(value > UBbound[position])
         {
            status = BasisDescriptor::NONBASIC_ON_UPPER;
            b = upper;
            M = -infinity;
            colLowerStorage[n] = -infinity;
         }
         else
         {
            status = BasisDescriptor::NONBASIC_ON_LOWER;
            b = lower;
            M = infinity;
            colUpperStorage[n] = infinity;
         }
         break;
      case BasisDescriptor::NONBASIC_ON_LOWER:
         status = colBasicStatus(n);
         b = 0.0;
         M = infinity;
         break;
      case BasisDescriptor::NONBASIC_ON_UPPER:
         status = colBasicStatus(n);
         b = 0.0;
         M = -infinity;
         break;
      case BasisDescriptor::NONBASIC_FREE:
         status = colBasicStatus(n);
         if(LBbound[position] > value)
         {
            b = LBbound[position];
            M = -infinity;
         }
         else
         {
            b = UBbound[position];
            M = infinity;
         }
         break;
      default:
         throw TvnInternalCodeException("XLEAVE03 This should never happen.");
      }
   }
}

// The entering variable `enterId` (row or column n) takes its new status in
// the basis: e is the value it leaves in the right-hand side, newUpper and
// newLower the bounds of its basis position, newCoPvecRhs the bound-store
// value its CoPvecRhs entry takes. With g = direction x its entry of
// delta(Pvec) (a vector of the form) or delta(CoPvec) (a covector), g < 0
// chooses the lower side of a boxed or fixed variable. Statuses that cannot
// enter throw TvnInternalCodeException (XLEAVE04..08); a fixed variable is
// reported first at level 0 (ELEAVE54, ELEAVE56).
void TvnSolver::leavePartnerValues(double direction, const VectorId& enterId, double& e,
                                   double& newUpper, double& newLower, double& newCoPvecRhs)
{
   const int n = numberOfId(*this, enterId);
   const double g = direction
                    * (isVectorOfForm(*this, enterId) ? Pvec->delta[n] : CoPvec->delta[n]);
   e = 0.0;

   if(enterId.isRowId())
   {
      int& status = descriptor.rowStatuses[n];
      Status s = static_cast<Status>(status);
      const double lhs = leftSide(n);
      const double rhs = rightSide(n);
      if(s == BasisDescriptor::BASIC_BOXED)
         s = g < 0.0 ? BasisDescriptor::BASIC_LOWER_ONLY : BasisDescriptor::BASIC_UPPER_ONLY;
      switch(s)
      {
      case BasisDescriptor::BASIC_EQUAL_BOUNDS:
         status = BasisDescriptor::NONBASIC_FIXED;
         newUpper = infinity;
         newLower = -infinity;
         newCoPvecRhs = g < 0.0 ? rowLowerStorage[n] : rowUpperStorage[n];
         break;
      case BasisDescriptor::BASIC_LOWER_ONLY:
         status = BasisDescriptor::NONBASIC_ON_LOWER;
         newUpper = 0.0;
         newLower = -infinity;
         newCoPvecRhs = rowLowerStorage[n];
         break;
      case BasisDescriptor::BASIC_UPPER_ONLY:
         status = BasisDescriptor::NONBASIC_ON_UPPER;
         newUpper = infinity;
         newLower = 0.0;
         newCoPvecRhs = rowUpperStorage[n];
         break;
      case BasisDescriptor::NONBASIC_ON_LOWER:
         status = rowBasicStatus(n);
         newUpper = -lhs;
         newLower = -rhs;
         e = -lhs;
         if(rhs < infinity)
            rowLowerStorage[n] = rowUpperStorage[n];
         newCoPvecRhs = rowUpperStorage[n];
         break;
      case BasisDescriptor::NONBASIC_ON_UPPER:
         status = rowBasicStatus(n);
         newUpper = -lhs;
         newLower = -rhs;
         e = -rhs;
         if(lhs > -infinity)
            rowUpperStorage[n] = rowLowerStorage[n];
         newCoPvecRhs = rowLowerStorage[n];
         break;
      case BasisDescriptor::NONBASIC_FREE:
         throw TvnInternalCodeException("XLEAVE04 This should never happen.");
      case BasisDescriptor::NONBASIC_FIXED:
         TVN_MSG_ERROR(messageStream << "ELEAVE54 "
                                     << "ERROR! Tried to put a fixed row variable into the basis: "
                                     << "idx=" << n << ", lhs=" << lhs << ", rhs=" << rhs
                                     << std::endl;);
         throw TvnInternalCodeException("XLEAVE05 This should never happen.");
      default:
         throw TvnInternalCodeException("XLEAVE06 This should never happen.");
      }
   }
   else
   {
      int& status = descriptor.colStatuses[n];
      Status s = static_cast<Status>(status);
      const double lower = lowerBound(n);
      const double upper = upperBound(n);
      if(s == BasisDescriptor::BASIC_BOXED)
         s = g < 0.0 ? BasisDescriptor::BASIC_LOWER_ONLY : BasisDescriptor::BASIC_UPPER_ONLY;
      switch(s)
      {
      case BasisDescriptor::BASIC_EQUAL_BOUNDS:
         status = BasisDescriptor::NONBASIC_FIXED;
         newUpper = infinity;
         newLower = -infinity;
         newCoPvecRhs = colLowerStorage[n];
         break;
      case BasisDescriptor::BASIC_LOWER_ONLY:
         status = BasisDescriptor::NONBASIC_ON_LOWER;
         newUpper = 0.0;
         newLower = -infinity;
         newCoPvecRhs = colLowerStorage[n];
         break;
      case BasisDescriptor::BASIC_UPPER_ONLY:
         status = BasisDescriptor::NONBASIC_ON_UPPER;
         newUpper = infinity;
         newLower = 0.0;
         newCoPvecRhs = colUpperStorage[n];
         break;
      case BasisDescriptor::NONBASIC_ON_LOWER:
         status = colBasicStatus(n);
         newUpper = upper;
         newLower = lower;
         e = lower;
         if(upper < infinity)
            colUpperStorage[n] = colLowerStorage[n];
         newCoPvecRhs = colLowerStorage[n];
         break;
      case BasisDescriptor::NONBASIC_ON_UPPER:
         status = colBasicStatus(n);
         newUpper = upper;
         newLower = lower;
         e = upper;
         if(lower > -infinity)
            colLowerStorage[n] = colUpperStorage[n];
         newCoPvecRhs = colUpperStorage[n];
         break;
      case BasisDescriptor::NONBASIC_FREE:
         status = colBasicStatus(n);
         newUpper = upper;
         newLower = lower;
         newCoPvecRhs = g > 0.0 ? colUpperStorage[n] : colLowerStorage[n];
         break;
      case BasisDescriptor::NONBASIC_FIXED:
         TVN_MSG_ERROR(messageStream
                       << "ELEAVE56 "
                       << "ERROR! Tried to put a fixed column variable into the basis. "
                       << "idx=" << n << ", lower=" << lower << ", upper=" << upper << std::endl;);
         throw TvnInternalCodeException("XLEAVE07 This should never happen.");
      default:
         throw TvnInternalCodeException("XLEAVE08 This should never happen.");
      }
   }
}

// Puts a rejected leaving candidate back: a boxed variable gets the bound
// store back that leaveCandidateValues dropped (its two stores are equal in
// the leaving algorithm), then its status s.
void TvnSolver::restoreLeaveCandidate(int n, const VectorId& id, VectorStatus s)
{
   if(id.isRowId())
   {
      int& status = descriptor.rowStatuses[n];
      if(s == BasisDescriptor::BASIC_BOXED)
      {
         if(status == BasisDescriptor::NONBASIC_ON_LOWER)
            rowLowerStorage[n] = rowUpperStorage[n];
         else
            rowUpperStorage[n] = rowLowerStorage[n];
      }
      status = s;
   }
   else
   {
      int& status = descriptor.colStatuses[n];
      if(s == BasisDescriptor::BASIC_BOXED)
      {
         if(status == BasisDescriptor::NONBASIC_ON_UPPER)
            colLowerStorage[n] = colUpperStorage[n];
         else
            colUpperStorage[n] = colLowerStorage[n];
      }
      status = s;
   }
}

// One leaving step at basis position `leavePos` (contract in the file
// header):
//   - an id enters: Fvec's delta is solved (with registered extra
//     right-hand sides), and after a pivot test (|pivot| >= 1e-10) the
//     bounds of the position, Frhs, CoPvecRhs, CoPvec, Pvec, Fvec and the
//     feasibility tests are updated and the basis exchanges; true;
//   - a tiny pivot outside a retry damps theCoTest[leavePos] by 0.01, true;
//     on the retry it is taken as proof (claim, false);
//   - nothing enters and the tester refused the candidate (step changed):
//     the position is set aside once for a retry (stored test 0), true;
//   - nothing enters otherwise: with two or more updates since the last
//     factorization the basis is refactorized (true); else the claim, false.
//     When this is the StepCycleWatch::repeatLimit-th failure in a row that
//     repeats one seen before (the same step on the same basis), the solve
//     ends instead: stored status ABORT_CYCLING, which terminate() reports
//     (true);
//   - the StepCycleWatch::reversalLimit-th exchange in a row that takes back
//     the one before at the same position also ends the solve so.
// The claim: COLUMN the dual Farkas vector -sign(step) x delta(CoPvec) with
// basis status INFEASIBLE; ROW the primal ray sign(step) x delta(CoPvec)
// (indexed by columns) with basis status UNBOUNDED. Zero tolerance:
// epsilon(); degenerate steps use entertol().
bool TvnSolver::leave(int leavePos)
{
   const double eps = epsilon();
   const bool retry = instableLeaveRetry;

   SemiSparseVector<double>& coDelta = CoPvec->delta;
   if(coDelta.isIndexValid() && coDelta.size() == 0)
      solveTransposedSparse(coDelta, UnitVector(leavePos));
   computePvecDelta();

   VectorStatus s = BasisDescriptor::BASIC_NO_BOUNDS;
   VectorId id;
   double M = 0.0;
   double b = 0.0;
   int n = -1;
   leaveCandidateValues(leavePos, s, id, M, b, n);

   if(degenerateStepCount > degenerateStepLimit)
   {
      if(M > 0.0)
         perturbLeaveBoundsUp();
      else
         perturbLeaveBoundsDown();
   }

   double step = M;
   stepFlips = 0;
   VectorId enterId = ratioTester->pickEntering(step, leavePos);

   instableLeavePosition = -1;
   instableLeaveRetry = false;

   // The two claims share their vectors and status changes.
   auto claimInfeasibleOrUnbounded = [&]() {
      if(representation == COLUMN)
      {
         fillClaimFromDelta(dualFarkasVector, coDelta, step > 0.0 ? -1.0 : 1.0);
         basisStatus = TvnBasis::INFEASIBLE;
      }
      else
      {
         fillClaimFromDelta(primalRayVector, coDelta, step > 0.0 ? 1.0 : -1.0);
         basisStatus = TvnBasis::UNBOUNDED;
      }
      if(storedStatus == OPTIMAL)
         storedStatus = UNKNOWN;
      return false;
   };

   if(!enterId.isValid())
   {
      restoreLeaveCandidate(n, id, s);
      exchangeVector(-1, VectorId(), nullptr);

      if(step != M && !retry)
      {
         instableLeavePosition = leavePos;
         instableLeaveTest = theCoTest[leavePos];
         theCoTest[leavePos] = 0.0;
         return true;
      }
      if(updateCount >= 2)
      {
         // The same step failing again on a basis on which it failed
         // before: the exchanges since went round a cycle, and a further
         // refactorization would only repeat it.
         if(cycleWatch.failsAgain(step_support::failedStepFingerprint(*this, leavePos, id)))
         {
            TVN_MSG_INFO2(messageStream << "ILEAVE04 abort solving due to looping: nothing enters "
                                        << "at basis position " << leavePos
                                        << " again on a basis seen before" << std::endl;);
            storedStatus = ABORT_CYCLING;
            return true;
         }
         TVN_MSG_INFO3(messageStream << "ILEAVE01 factorization triggered in "
                                     << "leave() for feasibility test" << std::endl;);
         factorizeBasis();
         return true;
      }
      cycleWatch.clear();
      TVN_MSG_INFO3(messageStream << "ILEAVE02 unboundness/infeasiblity found "
                                  << "in leave()" << std::endl;);
      // In ROW the ray is filled here too, so that an UNBOUNDED status always
      // comes with the ray of this step.
      return claimInfeasibleOrUnbounded();
   }

   SparseVector<double>& enterVec = vectorOf(enterId);
   SemiSparseVector<double>& fvecDelta = Fvec->delta;

   // delta(Fvec) := B^-1 a_enter, with the registered extra right-hand
   // sides in the same pass; the bound flips' correction of Fvec comes back
   // in extraSolveResult2.
   bool flipsCorrected = false;
   if(extraSolveResult1 != nullptr && extraSolveResult2 != nullptr)
   {
      solveThreeForUpdate(fvecDelta, *extraSolveResult1, *extraSolveResult2, enterVec,
                          *extraSolveRhs1, *extraSolveRhs2, true);
      flipsCorrected = true;
   }
   else if(extraSolveResult1 != nullptr)
      solveTwoForUpdate(fvecDelta, *extraSolveResult1, enterVec, *extraSolveRhs1, true);
   else if(extraSolveResult2 != nullptr)
   {
      solveTwoForUpdate(fvecDelta, *extraSolveResult2, enterVec, *extraSolveRhs2, false);
      flipsCorrected = true;
   }
   else
      solveForUpdate(fvecDelta, enterVec);

   if(flipsCorrected)
   {
      *Fvec -= *extraSolveResult2;
      TVN_MSG_INFO3(messageStream << "ILBFRT02 "
                                  << "breakpoints passed / bounds flipped = " << stepFlips
                                  << std::endl;);
      totalFlips += stepFlips;
   }

   const double pivot = fvecDelta[leavePos];
   // After a singular basis a pivot small against its column is refused like
   // an unstable one: the position is set aside once and its retry, when
   // nothing else is left, takes the pivot (not after bound flips, which the
   // exchange completes).
   if(std::fabs(pivot) >= 1e-10 && stablePivots && !retry && stepFlips == 0
      && step_support::pivotUnstable(fvecDelta, pivot))
   {
      fvecDelta.clear();
      restoreLeaveCandidate(n, id, s);
      exchangeVector(-1, VectorId(), nullptr);
      instableLeavePosition = leavePos;
      instableLeaveTest = theCoTest[leavePos];
      theCoTest[leavePos] = 0.0;
      return true;
   }
   if(std::fabs(pivot) < 1e-10)
   {
      if(!retry)
      {
         fvecDelta.clear();
         restoreLeaveCandidate(n, id, s);
         exchangeVector(-1, VectorId(), nullptr);
         theCoTest[leavePos] *= 0.01;
         return true;
      }
      TVN_MSG_INFO3(messageStream << "ILEAVE03 unboundness/infeasiblity found "
                                  << "in leave()" << std::endl;);
      restoreLeaveCandidate(n, id, s);
      exchangeVector(-1, VectorId(), nullptr);
      return claimInfeasibleOrUnbounded();
   }

   // The leaving variable moves into the right-hand side at value b.
   if(std::fabs(b) > eps)
      Frhs->addScaled(-b, vectorOf(basisIds[leavePos]));

   double e = 0.0;
   double newUpper = 0.0;
   double newLower = 0.0;
   double newCoPvecRhs = 0.0;
   try
   {
      leavePartnerValues(M, enterId, e, newUpper, newLower, newCoPvecRhs);
   }
   catch(const TvnException& failure)
   {
      restoreLeaveCandidate(n, id, s);
      exchangeVector(-1, VectorId(), nullptr);
      throw TvnException(failure.message());
   }

   UBbound[leavePos] = newUpper;
   LBbound[leavePos] = newLower;
   (*CoPvecRhs)[leavePos] = newCoPvecRhs;

   // The entering variable leaves the right-hand side at value e.
   if(std::fabs(e) > eps)
      Frhs->addScaled(e, enterVec);

   CoPvec->step = step;
   Pvec->step = step;
   if(std::fabs(step) > eps)
      applyPricingUpdates();

   // x_B := x_B + theta x delta with theta chosen so that the leaving
   // variable reaches b; the position then holds the entering variable,
   // whose value moved from e by -theta.
   const double theta = -((*Fvec)[leavePos] - b) / pivot;
   Fvec->step = theta;
   Fvec->update();
   (*Fvec)[leavePos] = e - theta;

   adjustLeaveTest();

   exchangeVector(leavePos, enterId, &enterVec, &fvecDelta);

   // Degenerate: the pricing step stays within entertol although the leaving
   // variable allowed a move in its direction; counted only while the
   // position keeps a finite bound and the leaving variable is neither free
   // nor fixed.
   const double tol = entertol();
   if((M > tol && step <= tol) || (M < -tol && step >= -tol))
   {
      if((UBbound[leavePos] < infinity || LBbound[leavePos] > -infinity)
         && s != BasisDescriptor::NONBASIC_FREE && s != BasisDescriptor::BASIC_EQUAL_BOUNDS)
         ++degenerateStepCount;
   }
   else
      degenerateStepCount /= 2;

   // Taking back the exchange before at this position, over and over: the
   // two bases alternate (each often refactorized for stability) and the
   // steps between them go nowhere.
   if(cycleWatch.reverses(leavePos, enterId, id))
   {
      TVN_MSG_INFO2(messageStream << "ILEAVE05 abort solving due to looping: the exchanges at "
                                  << "basis position " << leavePos
                                  << " take each other back" << std::endl;);
      storedStatus = ABORT_CYCLING;
   }
   return true;
}

} // namespace tarven
