/*
 * Builds, copies, assigns and destroys the solver object, and prints its enums as text. The solver
 * is its own LP and its own basis, so each way of building or assigning one sets LP to this. The
 * algorithm works through role pointers into the solver's own storages, which aimRolePointers
 * picks by representation. Copying and assigning follow one order: plain state first, then the
 * role pointers, then duplicated strategies attached to the new owner, because attaching may read
 * the state and pointers set before it. Ownership flags decide which strategies are deleted on
 * assignment and destruction.
 */
#include "simplex/solver.h"

#include <iostream>

#include "foundation/alloc.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "simplex/pricer.h"
#include "simplex/ratiotester.h"
#include "simplex/starter.h"

namespace tarven
{

namespace
{

/// Destroys and releases a timer made by makeTimer.
void releaseSolverTimer(Timer*& t)
{
   // A constructor that fails before makeTimer returns leaves the pointer null, and the copy
   // constructor's cleanup passes it here in that state.
   if(t != nullptr)
   {
      // The destructor is called by hand because the memory is given back separately by freeArray;
      // it has to run while that memory is still held.
      t->~Timer();
      freeArray(t);
   }
}

/// Deletes an owned strategy; in any case the solver then holds none.
template <class Strategy>
void releaseStrategy(Strategy*& strategy, bool& owned)
{
   // A strategy that is not owned belongs to someone else and is only forgotten here, never
   // deleted.
   if(owned)
      delete strategy;
   // Null pointer and cleared flag together make a second release a no-op, and they leave a valid
   // empty state if the duplication that follows in operator= throws.
   strategy = nullptr;
   owned = false;
}

} // namespace

// A new solver holds no pricer, ratio tester or starter and owns none, and its status is UNKNOWN.
// Every raw pointer starts null, since the body fills in only the timer, LP and what
// applyRepresentation sets.
TvnSolver::TvnSolver(AlgorithmType type, Representation rep, int timerKind)
   : TvnBasisLP(), TvnBasis(1), algorithmType(type), pricingMode(PRICE_ALL),
     representation(rep), timer(nullptr), timerType(timerKind), accumulatedSolveTime(0.0),
     iterationLimitCount(-1), timeLimitSeconds(infinity), timeCheckSkip(0), timeCheckCalls(0),
     objectiveLimitValue(infinity), storedStatus(UNKNOWN), enterTolerance(1e-6),
     leaveTolerance(1e-6), totalShift(0.0), initialShiftBound(0.0), degenerateStepLimit(100),
     degenerateStepCount(0), vectorsInitialized(false), extraSolveResult1(nullptr),
     extraSolveRhs1(nullptr), extraSolveResult2(nullptr), extraSolveRhs2(nullptr),
     extraCoSolveResult1(nullptr), extraCoSolveRhs1(nullptr), extraCoSolveResult2(nullptr),
     extraCoSolveRhs2(nullptr), ownsPricer(false), ownsRatioTester(false), ownsStarter(false),
     instableLeavePosition(-1), instableLeaveRetry(false), instableLeaveTest(0.0),
     instableEnterCandidate(), instableEnterRetry(false), instableEnterTest(0.0),
     displayFrequency(200), sparsityThreshold(0.6), slackUnitVectors(0), vectorSet(nullptr),
     covectorSet(nullptr), primalRhsStorage(0), primalStorage(0, epsilon_zero),
     dualRhsStorage(0), dualStorage(0, epsilon_zero), pricingStorage(0, epsilon_zero),
     rowUpperStorage(0), rowLowerStorage(0), colUpperStorage(0), colLowerStorage(0), UBbound(0),
     LBbound(0), Frhs(nullptr), Fvec(nullptr), CoPvecRhs(nullptr), CoPvec(nullptr), Pvec(nullptr),
     rowPricingVec(nullptr), colPricingVec(nullptr), Ubound(nullptr), Lbound(nullptr),
     CoUbound(nullptr), CoLbound(nullptr), theCoTest(0), theTest(0), primalRayVector(8),
     dualFarkasVector(8), leaveSteps(0), enterSteps(0), primalIterations(0), stepFlips(0),
     totalFlips(0), pricer(nullptr), ratioTester(nullptr), starter(nullptr),
     coTestViolations(0), testViolations(0), coTestUpdateList(8), testUpdateList(8),
     coTestViolationFlags(0), testViolationFlags(0), leaveListPricing(false),
     coTestListPricing(false), testListPricing(false), hypersparseLeave(false),
     hypersparseEnter(false), denseRoundsLeave(0), denseRoundsCoTest(0), denseRoundsTest(0)
{
   timer = makeTimer(timerType);
   setBothTolerances(1e-6);
   LP = this;
   // The vector sets and role pointers are null up to this call, so nothing before it in the body
   // may go through Fvec, CoPvec, Pvec or the bound pointers.
   applyRepresentation(rep);
}

// Everything is copied except the four extra result pointers (null), the
// update lists (empty) and the timer (a new one of the same type). The
// strategies are duplicated and owned; the basis vectors and role pointers
// are re-aimed at this copy's own storage.
TvnSolver::TvnSolver(const TvnSolver& other)
   : TvnBasisLP(other), TvnBasis(other), algorithmType(other.algorithmType),
     pricingMode(other.pricingMode), representation(other.representation), timer(nullptr),
     timerType(other.timerType), accumulatedSolveTime(other.accumulatedSolveTime),
     iterationLimitCount(other.iterationLimitCount), timeLimitSeconds(other.timeLimitSeconds),
     timeCheckSkip(other.timeCheckSkip), timeCheckCalls(other.timeCheckCalls),
     objectiveLimitValue(other.objectiveLimitValue), storedStatus(other.storedStatus),
     enterTolerance(other.enterTolerance), leaveTolerance(other.leaveTolerance),
     totalShift(other.totalShift), initialShiftBound(other.initialShiftBound),
     degenerateStepLimit(other.degenerateStepLimit),
     degenerateStepCount(other.degenerateStepCount),
     vectorsInitialized(other.vectorsInitialized), extraSolveResult1(nullptr),
     extraSolveRhs1(other.extraSolveRhs1), extraSolveResult2(nullptr),
     extraSolveRhs2(other.extraSolveRhs2), extraCoSolveResult1(nullptr),
     extraCoSolveRhs1(other.extraCoSolveRhs1), extraCoSolveResult2(nullptr),
     extraCoSolveRhs2(other.extraCoSolveRhs2), ownsPricer(false), ownsRatioTester(false),
     ownsStarter(false), instableLeavePosition(other.instableLeavePosition),
     instableLeaveRetry(other.instableLeaveRetry), instableLeaveTest(other.instableLeaveTest),
     instableEnterCandidate(other.instableEnterCandidate),
     instableEnterRetry(other.instableEnterRetry), instableEnterTest(other.instableEnterTest),
     displayFrequency(other.displayFrequency), sparsityThreshold(other.sparsityThreshold),
     slackUnitVectors(other.slackUnitVectors), vectorSet(nullptr), covectorSet(nullptr),
     primalRhsStorage(other.primalRhsStorage), primalStorage(other.primalStorage),
     dualRhsStorage(other.dualRhsStorage), dualStorage(other.dualStorage),
     pricingStorage(other.pricingStorage), rowUpperStorage(other.rowUpperStorage),
     rowLowerStorage(other.rowLowerStorage), colUpperStorage(other.colUpperStorage),
     colLowerStorage(other.colLowerStorage), UBbound(other.UBbound), LBbound(other.LBbound),
     Frhs(nullptr), Fvec(nullptr), CoPvecRhs(nullptr), CoPvec(nullptr), Pvec(nullptr),
     rowPricingVec(nullptr), colPricingVec(nullptr), Ubound(nullptr), Lbound(nullptr),
     CoUbound(nullptr), CoLbound(nullptr), theCoTest(other.theCoTest), theTest(other.theTest),
     primalRayVector(other.primalRayVector), dualFarkasVector(other.dualFarkasVector),
     leaveSteps(other.leaveSteps), enterSteps(other.enterSteps),
     primalIterations(other.primalIterations), stepFlips(other.stepFlips),
     totalFlips(other.totalFlips), pricer(nullptr), ratioTester(nullptr), starter(nullptr),
     coTestViolations(other.coTestViolations), testViolations(other.testViolations),
     coTestUpdateList(8), testUpdateList(8), coTestViolationFlags(other.coTestViolationFlags),
     testViolationFlags(other.testViolationFlags), leaveListPricing(other.leaveListPricing),
     coTestListPricing(other.coTestListPricing), testListPricing(other.testListPricing),
     hypersparseLeave(other.hypersparseLeave), hypersparseEnter(other.hypersparseEnter),
     denseRoundsLeave(other.denseRoundsLeave), denseRoundsCoTest(other.denseRoundsCoTest),
     denseRoundsTest(other.denseRoundsTest)
{
   LP = this;
   // Must precede the strategy calls below: attachSolver receives this object and may follow its
   // role pointers, which are still null here.
   aimRolePointers();
   try
   {
      timer = makeTimer(timerType);
      if(other.pricer != nullptr)
      {
         // The pointer is stored before anything else can throw, so the handler below finds the
         // duplicate and deletes it.
         pricer = other.pricer->duplicate();
         ownsPricer = true;
         pricer->detachSolver();
         pricer->attachSolver(this);
      }
      if(other.ratioTester != nullptr)
      {
         ratioTester = other.ratioTester->duplicate();
         ownsRatioTester = true;
         // A duplicated tester copies the solver pointer too and so still refers to the source;
         // detaching and attaching moves it to this solver. Without that its picks would read and
         // shift the bounds of the source.
         ratioTester->detachSolver();
         ratioTester->attachSolver(this);
      }
      if(other.starter != nullptr)
      {
         starter = other.starter->duplicate();
         ownsStarter = true;
      }
   }
   catch(...)
   {
      // The destructor body does not run for a partly built object.
      delete pricer;
      // No ownership flag is consulted: in this constructor each non-null strategy is a duplicate
      // made above, and deleting a null pointer does nothing, so the cleanup fits whichever step
      // failed.
      delete ratioTester;
      delete starter;
      releaseSolverTimer(timer);
      // The bases and the members are already complete at this point, so the language destroys
      // them as the exception leaves the constructor.
      throw;
   }
}

// Replaces the state and the strategies but keeps this object's own timer and timerType. The
// strategies of rhs are duplicated rather than shared, so either solver may be destroyed first.
TvnSolver& TvnSolver::operator=(const TvnSolver& rhs)
{
   // Without this test, self-assignment would release the strategies below and then find
   // rhs.pricer, rhs.ratioTester and rhs.starter null, leaving the solver with none.
   if(this == &rhs)
      return *this;

   // The bases come first: aimRolePointers later needs the new row and column sets, the basis ids
   // and the vectorsLoaded flag.
   TvnBasisLP::operator=(rhs);
   TvnBasis::operator=(rhs);

   algorithmType = rhs.algorithmType;
   pricingMode = rhs.pricingMode;
   // Has to be set before aimRolePointers, which chooses every role pointer by it.
   representation = rhs.representation;
   iterationLimitCount = rhs.iterationLimitCount;
   timeLimitSeconds = rhs.timeLimitSeconds;
   objectiveLimitValue = rhs.objectiveLimitValue;
   storedStatus = rhs.storedStatus;
   enterTolerance = rhs.enterTolerance;
   leaveTolerance = rhs.leaveTolerance;
   // totalShift is the sum of the moves the ratio testers made to the bounds, so it is only
   // meaningful together with the shifted bound storages copied below.
   totalShift = rhs.totalShift;
   initialShiftBound = rhs.initialShiftBound;
   // Limit and count together set the Harris tester's shift tolerance. With a limit of 100, a
   // count of 250 and both tolerances at 1e-6, the quotient is 2 and the tolerance (1 - 2) x 1e-6
   // = -1e-6; with a count of 0 it would be +1e-6, so the copy would shift other bounds than its
   // source.
   degenerateStepLimit = rhs.degenerateStepLimit;
   degenerateStepCount = rhs.degenerateStepCount;
   vectorsInitialized = rhs.vectorsInitialized;
   instableLeavePosition = rhs.instableLeavePosition;
   instableLeaveRetry = rhs.instableLeaveRetry;
   instableEnterCandidate = rhs.instableEnterCandidate;
   instableEnterRetry = rhs.instableEnterRetry;
   displayFrequency = rhs.displayFrequency;
   sparsityThreshold = rhs.sparsityThreshold;
   slackUnitVectors = rhs.slackUnitVectors;
   // The storages are copied by content and stay at their addresses inside this object, so role
   // pointers into them remain valid; they need new targets only because the representation may
   // have changed.
   primalRhsStorage = rhs.primalRhsStorage;
   primalStorage = rhs.primalStorage;
   dualRhsStorage = rhs.dualRhsStorage;
   dualStorage = rhs.dualStorage;
   pricingStorage = rhs.pricingStorage;
   rowUpperStorage = rhs.rowUpperStorage;
   rowLowerStorage = rhs.rowLowerStorage;
   colUpperStorage = rhs.colUpperStorage;
   colLowerStorage = rhs.colLowerStorage;
   UBbound = rhs.UBbound;
   LBbound = rhs.LBbound;
   theCoTest = rhs.theCoTest;
   theTest = rhs.theTest;
   primalRayVector = rhs.primalRayVector;
   dualFarkasVector = rhs.dualFarkasVector;
   leaveSteps = rhs.leaveSteps;
   enterSteps = rhs.enterSteps;
   accumulatedSolveTime = rhs.accumulatedSolveTime;
   coTestViolations = rhs.coTestViolations;
   testViolations = rhs.testViolations;
   coTestViolationFlags = rhs.coTestViolationFlags;
   testViolationFlags = rhs.testViolationFlags;
   leaveListPricing = rhs.leaveListPricing;
   coTestListPricing = rhs.coTestListPricing;
   testListPricing = rhs.testListPricing;
   hypersparseLeave = rhs.hypersparseLeave;
   hypersparseEnter = rhs.hypersparseEnter;
   denseRoundsLeave = rhs.denseRoundsLeave;
   denseRoundsCoTest = rhs.denseRoundsCoTest;
   denseRoundsTest = rhs.denseRoundsTest;

   // The basis assignment may have brought over the LP pointer of rhs; the basis must work on this
   // object's LP instead.
   LP = this;
   aimRolePointers();

   // The old strategies go only now, after all plain state is in place, and before the pointers
   // are overwritten, which would lose the owned ones.
   releaseStrategy(pricer, ownsPricer);
   releaseStrategy(ratioTester, ownsRatioTester);
   releaseStrategy(starter, ownsStarter);

   if(rhs.pricer != nullptr)
   {
      pricer = rhs.pricer->duplicate();
      // Ownership is recorded before attachSolver, so if attaching throws, the destructor still
      // deletes the duplicate.
      ownsPricer = true;
      pricer->attachSolver(this);
   }
   if(rhs.ratioTester != nullptr)
   {
      ratioTester = rhs.ratioTester->duplicate();
      ownsRatioTester = true;
      // Attaching comes after algorithmType and the role pointers are set, because a tester such
      // as TvnFastRT sets itself up for the solver's algorithm type at this moment.
      ratioTester->attachSolver(this);
   }
   if(rhs.starter != nullptr)
   {
      starter = rhs.starter->duplicate();
      ownsStarter = true;
   }
   return *this;
}

// The strategies are released in the body, while the members and bases of the solver still exist;
// those are destroyed only after the body ends.
TvnSolver::~TvnSolver()
{
   releaseStrategy(pricer, ownsPricer);
   releaseStrategy(ratioTester, ownsRatioTester);
   releaseStrategy(starter, ownsStarter);
   releaseSolverTimer(timer);
}

// Re-aims vectorSet, covectorSet and the role pointers by the current
// representation (without any of applyRepresentation's side effects) and, when
// the basis has its vectors loaded, every basis vector at this object's own
// LP vectors and unit vectors: a copied basis still points at the source's.
void TvnSolver::aimRolePointers()
{
   // Both sets live in the LP base of this object, so their addresses hold for as long as the
   // solver does.
   SVSetBase<double>* rows = &rowSet();
   SVSetBase<double>* cols = &columnSet();
   if(representation == COLUMN)
   {
      // Pvec, Ubound and Lbound are indexed like vectorSet, CoPvec, CoUbound and CoLbound like
      // covectorSet, and the pairs must be switched together. For an LP with 3 rows and 5 columns,
      // COLUMN gives 5 vectors and 3 covectors, ROW gives 3 vectors and 5 covectors.
      vectorSet = cols;
      covectorSet = rows;
      Frhs = &primalRhsStorage;
      Fvec = &primalStorage;
      CoPvecRhs = &dualRhsStorage;
      CoPvec = &dualStorage;
      Pvec = &pricingStorage;
      // These two aliases let code ask for prices by row or column whatever the representation:
      // here the rows are the covectors, so their values are in CoPvec.
      rowPricingVec = CoPvec;
      colPricingVec = Pvec;
      Ubound = &colUpperStorage;
      Lbound = &colLowerStorage;
      CoUbound = &rowUpperStorage;
      CoLbound = &rowLowerStorage;
   }
   else
   {
      // The mirror of the branch above: primal and dual storages trade places, as do the row and
      // column bounds. pricingStorage serves as Pvec in both cases.
      vectorSet = rows;
      covectorSet = cols;
      Frhs = &dualRhsStorage;
      Fvec = &dualStorage;
      CoPvecRhs = &primalRhsStorage;
      CoPvec = &primalStorage;
      Pvec = &pricingStorage;
      rowPricingVec = Pvec;
      colPricingVec = CoPvec;
      // UBbound and LBbound have no counterpart here: they are members used directly, by basis
      // position, in either representation.
      Ubound = &rowUpperStorage;
      Lbound = &rowLowerStorage;
      CoUbound = &colUpperStorage;
      CoLbound = &colLowerStorage;
   }

   // Without loaded vectors the basis has no pointers that could refer to another solver, so there
   // is nothing to re-aim.
   if(vectorsLoaded)
   {
      // The ids carry over between solvers while the addresses do not, so each pointer is looked
      // up again from its id. A position without a valid id gets null instead of keeping a pointer
      // into the source.
      for(int p = basisVectors.size() - 1; p >= 0; --p)
         basisVectors[p] = basisIds[p].isValid() ? &vectorOf(basisIds[p]) : nullptr;
   }
}

bool TvnSolver::checkConsistency() const
{
   return true;
}

// Prints the enumerator's own name. The switch has no default label, so compilers can warn when a
// new status is not handled here.
std::ostream& operator<<(std::ostream& out, TvnSolver::SolverStatus status)
{
   switch(status)
   {
   case TvnSolver::ERROR:
      return out << "ERROR";
   case TvnSolver::NO_RATIOTESTER:
      return out << "NO_RATIOTESTER";
   case TvnSolver::NO_PRICER:
      return out << "NO_PRICER";
   case TvnSolver::NO_SOLVER:
      return out << "NO_SOLVER";
   case TvnSolver::NOT_INIT:
      return out << "NOT_INIT";
   case TvnSolver::ABORT_CYCLING:
      return out << "ABORT_CYCLING";
   case TvnSolver::ABORT_TIME:
      return out << "ABORT_TIME";
   case TvnSolver::ABORT_ITER:
      return out << "ABORT_ITER";
   case TvnSolver::ABORT_VALUE:
      return out << "ABORT_VALUE";
   case TvnSolver::SINGULAR:
      return out << "SINGULAR";
   case TvnSolver::NO_PROBLEM:
      return out << "NO_PROBLEM";
   case TvnSolver::REGULAR:
      return out << "REGULAR";
   case TvnSolver::RUNNING:
      return out << "RUNNING";
   case TvnSolver::UNKNOWN:
      return out << "UNKNOWN";
   case TvnSolver::OPTIMAL:
      return out << "OPTIMAL";
   case TvnSolver::UNBOUNDED:
      return out << "UNBOUNDED";
   case TvnSolver::INFEASIBLE:
      return out << "INFEASIBLE";
   }
   // Reached only by a value that matches none of the cases, such as an integer cast to the enum;
   // the stream still gets some text.
   return out << "?other?";
}

std::ostream& operator<<(std::ostream& out, TvnSolver::AlgorithmType type)
{
   switch(type)
   {
   case TvnSolver::ENTER:
      return out << "ENTER";
   case TvnSolver::LEAVE:
      return out << "LEAVE";
   }
   // As for the status, a value outside the two cases prints this marker instead of nothing.
   return out << "?other?";
}

std::ostream& operator<<(std::ostream& out, TvnSolver::Representation rep)
{
   switch(rep)
   {
   case TvnSolver::ROW:
      return out << "ROW";
   case TvnSolver::COLUMN:
      return out << "COLUMN";
   }
   return out << "?other?";
}

} // namespace tarven
