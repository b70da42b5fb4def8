#include <sstream>
#include <string>

#include "foundation/alloc.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "simplex/pricer.h"
#include "simplex/ratiotester.h"
#include "simplex/solver.h"
#include "simplex/starter.h"

namespace tarven
{

// ---------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------

void TvnSolver::loadProblem(const TvnLPBase<double>& lp)
{
   // Loading the solver's own LP part: clearProblem would empty the source.
   if(&lp == static_cast<const TvnLPBase<double>*>(this))
   {
      const TvnLPBase<double> copy(lp);
      loadProblem(copy);
      return;
   }

   prepareLoad();
   TvnLPBase<double>::operator=(lp);
   finishLoad();
}

void TvnSolver::takeProblem(TvnLPBase<double>& lp)
{
   if(&lp == static_cast<TvnLPBase<double>*>(this))
      return;
   prepareLoad();
   TvnLPBase<double>::swapContents(lp);
   finishLoad();
}

// Everything of a load before the LP itself arrives: the old LP and its
// working vectors go, the basis, pricer and ratio tester let go of them.
void TvnSolver::prepareLoad()
{
   clearProblem();
   invalidateVectors();
   detachLP();
   accumulatedSolveTime = 0.0;
   timeCheckSkip = 0;
   timeCheckCalls = 0;
   if(pricer != nullptr)
      pricer->detachSolver();
   if(ratioTester != nullptr)
      ratioTester->detachSolver();
}

// After the LP has arrived: working vectors sized to it, the basis on it.
void TvnSolver::finishLoad()
{
   resizeVectors();
   attachLP(this);
}

void TvnSolver::loadLinearSolver(SLinSolver* s, bool owns)
{
   attachLinearSolver(s, owns);
}

// An owned pricer is deleted when another one takes its place. Loading the
// very pricer that is loaded already keeps the object (only the ownership
// flag is taken over), so the solver never holds a deleted pointer.
void TvnSolver::loadPricer(TvnPricer* p, bool owns)
{
   if(ownsPricer && pricer != nullptr && pricer != p)
   {
      delete pricer;
      pricer = nullptr;
   }

   if(p != nullptr && p != pricer)
   {
      pricingMode = PRICE_ALL;
      if(vectorsInitialized && algorithmType == ENTER)
      {
         rebuildPvec();
         rebuildCoTest();
         rebuildTest();
      }
      if(vectorsInitialized)
         p->attachSolver(this);
      else
         p->detachSolver();
   }

   if(pricer != nullptr && pricer != p)
      pricer->detachSolver();

   ownsPricer = owns;
   pricer = p;
}

void TvnSolver::loadRatioTester(TvnRatioTester* t, bool owns)
{
   if(ownsRatioTester && ratioTester != nullptr && ratioTester != t)
   {
      delete ratioTester;
      ratioTester = nullptr;
   }

   if(t != nullptr && t != ratioTester)
   {
      if(vectorsInitialized)
         t->attachSolver(this);
      else
         t->detachSolver();
   }

   if(ratioTester != nullptr && ratioTester != t)
      ratioTester->detachSolver();

   ownsRatioTester = owns;
   ratioTester = t;
}

void TvnSolver::loadStarter(TvnStarter* s, bool owns)
{
   if(ownsStarter && starter != nullptr && starter != s)
      delete starter;
   starter = s;
   ownsStarter = owns;
}

void TvnSolver::loadBasisDescriptor(const BasisDescriptor& d)
{
   invalidateVectors();
   if(basisStatus == TvnBasis::NO_PROBLEM)
      attachLP(this);
   installDescriptor(d);
   if(storedStatus == OPTIMAL)
      storedStatus = UNKNOWN;
   basisStatus = TvnBasis::REGULAR;
}

void TvnSolver::discardBasis()
{
   invalidateVectors();
   detachLP();
   LP = this;
   if(pricer != nullptr)
      pricer->detachSolver();
   if(ratioTester != nullptr)
      ratioTester->detachSolver();
}

bool TvnSolver::parseAnyFormat(std::istream& in, NameTable* rowNames, NameTable* colNames,
                               OwnedIndexSet* integerColumns)
{
   if(vectorsInitialized)
   {
      clearProblem();
      invalidateVectors();
      if(pricer != nullptr)
         pricer->detachSolver();
      if(ratioTester != nullptr)
         ratioTester->detachSolver();
   }
   detachLP();
   if(!TvnLPBase<double>::parseAnyFormat(in, rowNames, colNames, integerColumns))
      return false;
   LP = this;
   return true;
}

// ---------------------------------------------------------------------------
// Switching
// ---------------------------------------------------------------------------

void TvnSolver::setRepresentation(Representation rep)
{
   if(rep != representation)
      applyRepresentation(rep);
}

// In COLUMN the vectors are the columns, Fvec holds the primal values of the
// basic variables and CoPvec the duals; in ROW the roles swap. Storing the
// tolerances again through their setters keeps entertol() and leavetol()
// while feastol() and opttol() exchange their values.
void TvnSolver::applyRepresentation(Representation rep)
{
   const double enter = enterTolerance;
   const double leave = leaveTolerance;

   representation = rep;
   aimRolePointers();
   invalidateVectors();
   resizeVectors();

   if(rep == COLUMN)
   {
      setFeasibilityTolerance(enter);
      setOptimalityTolerance(leave);
   }
   else
   {
      setFeasibilityTolerance(leave);
      setOptimalityTolerance(enter);
   }

   resetForRepresentation();
   if(basisStatus != TvnBasis::NO_PROBLEM)
      installDescriptor(descriptor);

   if(pricer != nullptr && pricer->attachedSolver() == this)
      pricer->changeRepresentation(rep);
}

void TvnSolver::setAlgorithmType(AlgorithmType type)
{
   if(type == algorithmType)
      return;
   algorithmType = type;
   invalidateVectors();
   TVN_MSG_INFO3(messageStream << "Switching to " << (type == LEAVE ? "leaving" : "entering")
                 << " algorithm" << std::endl;);
}

void TvnSolver::setPricingMode(PricingMode mode)
{
   pricingMode = mode;
   if(vectorsInitialized && algorithmType == ENTER)
   {
      rebuildPvec();
      rebuildCoTest();
      rebuildTest();
   }
}

void TvnSolver::setTimerType(int type)
{
   if(timer == nullptr || timer->timerType() != type)
   {
      if(timer != nullptr)
      {
         timer->~Timer();
         freeArray(timer);
      }
      timer = makeTimer(type);
   }
   timerType = type;
}

// ---------------------------------------------------------------------------
// Tolerances, hypersparse pricing, limits
// ---------------------------------------------------------------------------

void TvnSolver::setFeasibilityTolerance(double d)
{
   if(!(d > 0.0))
      throw TvnInterfaceException("XSOLVE30 Cannot set feastol less than or equal to zero.");
   if(representation == COLUMN)
      enterTolerance = d;
   else
      leaveTolerance = d;
}

void TvnSolver::setOptimalityTolerance(double d)
{
   if(!(d > 0.0))
      throw TvnInterfaceException("XSOLVE31 Cannot set opttol less than or equal to zero.");
   if(representation == COLUMN)
      leaveTolerance = d;
   else
      enterTolerance = d;
}

void TvnSolver::setBothTolerances(double d)
{
   if(!(d > 0.0))
      throw TvnInterfaceException("XSOLVE32 Cannot set delta less than or equal to zero.");
   enterTolerance = d;
   leaveTolerance = d;
}

void TvnSolver::setHypersparsePricing(bool on)
{
   hypersparseLeave = on;
   hypersparseEnter = on;
   if(on)
   {
      coTestUpdateList.setCapacity(covectorCount());
      testUpdateList.setCapacity(vectorCount());
   }
}

void TvnSolver::setTimeLimit(double seconds)
{
   timeLimitSeconds = seconds < 0.0 ? infinity : seconds;
}

double TvnSolver::timeLimit() const
{
   return timeLimitSeconds;
}

void TvnSolver::setIterationLimit(int n)
{
   iterationLimitCount = n < 0 ? -1 : n;
}

int TvnSolver::iterationLimit() const
{
   return iterationLimitCount;
}

void TvnSolver::setObjectiveLimit(double v)
{
   objectiveLimitValue = v;
}

double TvnSolver::objectiveLimit() const
{
   return objectiveLimitValue;
}

// ---------------------------------------------------------------------------
// VarStatus conversion
// ---------------------------------------------------------------------------

namespace
{

/// A nonbasic status never rests on an infinite bound: a status at a bound
/// that does not exist moves to the finite one, or to NONBASIC_FREE when
/// neither exists. `lower`/`upper` are the lower and upper bound (rows: lhs
/// and rhs).
BasisDescriptor::VectorStatus ontoFiniteBound(BasisDescriptor::VectorStatus s, double lower,
                                              double upper)
{
   const bool lowerFinite = lower > -infinity;
   const bool upperFinite = upper < infinity;
   if(s == BasisDescriptor::NONBASIC_ON_UPPER && !upperFinite)
      return lowerFinite ? BasisDescriptor::NONBASIC_ON_LOWER : BasisDescriptor::NONBASIC_FREE;
   if(s == BasisDescriptor::NONBASIC_ON_LOWER && !lowerFinite)
      return upperFinite ? BasisDescriptor::NONBASIC_ON_UPPER : BasisDescriptor::NONBASIC_FREE;
   return s;
}

/// The nonbasic status of a row or column with bounds [lower, upper] for
/// ON_UPPER, ON_LOWER and ZERO; FIXED is handled by the callers.
BasisDescriptor::VectorStatus nonbasicFromVarStatus(TvnSolver::VarStatus v, double lower,
                                                    double upper)
{
   switch(v)
   {
   case ON_UPPER:
      if(upper > lower)
         return ontoFiniteBound(BasisDescriptor::NONBASIC_ON_UPPER, lower, upper);
      return BasisDescriptor::NONBASIC_FIXED;
   case ON_LOWER:
      if(upper > lower)
         return ontoFiniteBound(BasisDescriptor::NONBASIC_ON_LOWER, lower, upper);
      return BasisDescriptor::NONBASIC_FIXED;
   default: // ZERO
      if(lower <= -infinity && upper >= infinity)
         return BasisDescriptor::NONBASIC_FREE;
      if(lower != upper)
         return lower > -infinity ? BasisDescriptor::NONBASIC_ON_LOWER
                                  : BasisDescriptor::NONBASIC_ON_UPPER;
      return BasisDescriptor::NONBASIC_FIXED;
   }
}

/// Whether a row or column with bounds [lower, upper] (rows: lhs and rhs) can
/// take status v; a BASIC status also counts into `basic`.
bool varStatusFits(TvnSolver::VarStatus v, double lower, double upper, int& basic)
{
   switch(v)
   {
   case BASIC:
      ++basic;
      return true;
   case FIXED:
      return lower == upper;
   case ON_UPPER:
      return !(upper >= infinity);
   case ON_LOWER:
      return !(lower <= -infinity);
   case ZERO:
      return true;
   default:
      return false;
   }
}

/// The text that the status printer writes for s; the printer throws on a
/// value outside its table, after which the text so far is kept.
std::string statusText(int s)
{
   std::ostringstream text;
   try
   {
      text << static_cast<BasisDescriptor::VectorStatus>(s);
   }
   catch(const TvnException&)
   {
   }
   std::string result = text.str();
   while(!result.empty() && (result.front() == '\n' || result.front() == '\r'))
      result.erase(result.begin());
   while(!result.empty() && (result.back() == '\n' || result.back() == '\r'))
      result.pop_back();
   return result;
}

} // namespace

TvnSolver::VarStatus TvnSolver::varStatusFromVectorStatus(VectorStatus s) const
{
   if(static_cast<int>(s) > 0)
      return BASIC;
   switch(s)
   {
   case BasisDescriptor::NONBASIC_FIXED:
      return FIXED;
   case BasisDescriptor::NONBASIC_ON_LOWER:
      return ON_LOWER;
   case BasisDescriptor::NONBASIC_ON_UPPER:
      return ON_UPPER;
   case BasisDescriptor::NONBASIC_FREE:
      return ZERO;
   default:
      break;
   }
   TVN_MSG_ERROR(messageStream << "ESOLVE26 ERROR: unknown basis status (" << statusText(s)
                 << ")" << std::endl;);
   throw TvnInternalCodeException("XSOLVE22 This should never happen.");
}

TvnSolver::VectorStatus TvnSolver::rowVectorStatusFromVarStatus(int i, VarStatus v) const
{
   const double lhs = leftSide(i);
   const double rhs = rightSide(i);
   switch(v)
   {
   case ON_UPPER:
   case ON_LOWER:
   case ZERO:
      return nonbasicFromVarStatus(v, lhs, rhs);
   case FIXED:
      return BasisDescriptor::NONBASIC_FIXED;
   case BASIC:
      return rowBasicStatus(i);
   default:
      break;
   }
   TVN_MSG_ERROR(messageStream << "ESOLVE27 ERROR: unknown VarStatus (" << static_cast<int>(v)
                 << ")" << std::endl;);
   throw TvnInternalCodeException("XSOLVE23 This should never happen.");
}

TvnSolver::VectorStatus TvnSolver::colVectorStatusFromVarStatus(int j, VarStatus v) const
{
   const double lower = lowerBound(j);
   const double upper = upperBound(j);
   switch(v)
   {
   case ON_UPPER:
   case ON_LOWER:
   case ZERO:
      return nonbasicFromVarStatus(v, lower, upper);
   case FIXED:
      if(lower != upper)
      {
         const VectorStatus s = storedObjective(j) > 0.0 ? BasisDescriptor::NONBASIC_ON_UPPER
                                                          : BasisDescriptor::NONBASIC_ON_LOWER;
         return ontoFiniteBound(s, lower, upper);
      }
      return BasisDescriptor::NONBASIC_FIXED;
   case BASIC:
      return colBasicStatus(j);
   default:
      break;
   }
   TVN_MSG_ERROR(messageStream << "ESOLVE28 ERROR: unknown VarStatus (" << static_cast<int>(v)
                 << ")" << std::endl;);
   throw TvnInternalCodeException("XSOLVE24 This should never happen.");
}

TvnSolver::VarStatus TvnSolver::rowVarStatus(int i) const
{
   return varStatusFromVectorStatus(static_cast<VectorStatus>(descriptor.rowStatuses[i]));
}

TvnSolver::VarStatus TvnSolver::colVarStatus(int j) const
{
   return varStatusFromVectorStatus(static_cast<VectorStatus>(descriptor.colStatuses[j]));
}

TvnSolver::SolverStatus TvnSolver::exportVarStatuses(VarStatus* rows, VarStatus* cols)
{
   if(cols != nullptr)
   {
      for(int j = 0; j < columnCount(); ++j)
         cols[j] = colVarStatus(j);
   }
   if(rows != nullptr)
   {
      for(int i = 0; i < rowCount(); ++i)
         rows[i] = rowVarStatus(i);
   }
   return solverStatus();
}

void TvnSolver::importVarStatuses(const VarStatus* rows, const VarStatus* cols)
{
   if(rows == nullptr || cols == nullptr)
      throw TvnInterfaceException("XSOLVE25 importVarStatuses needs a row and a column array");

   if(basisStatus == TvnBasis::NO_PROBLEM)
      attachLP(this);

   // Every entry is converted into a copy first, so that an unknown status
   // leaves the basis as it was.
   BasisDescriptor d(descriptor);
   d.setDimensions(rowCount(), columnCount());
   for(int i = 0; i < rowCount(); ++i)
      d.rowStatuses[i] = rowVectorStatusFromVarStatus(i, rows[i]);
   for(int j = 0; j < columnCount(); ++j)
      d.colStatuses[j] = colVectorStatusFromVarStatus(j, cols[j]);
   loadBasisDescriptor(d);
}

// A basis of the LP has exactly one basic entry per row, whatever the
// representation: the count is compared with the rows.
bool TvnSolver::checkVarStatuses(GrowArray<VarStatus> rows, GrowArray<VarStatus> cols) const
{
   if(rows.size() != rowCount() || cols.size() != columnCount())
      return false;

   int basic = 0;
   for(int i = 0; i < rows.size(); ++i)
   {
      if(!varStatusFits(rows[i], leftSide(i), rightSide(i), basic))
         return false;
   }
   for(int j = 0; j < cols.size(); ++j)
   {
      if(!varStatusFits(cols[j], lowerBound(j), upperBound(j), basic))
         return false;
   }
   return basic == rowCount();
}

} // namespace tarven
