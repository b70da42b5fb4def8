#include "basis/basis.h"

#include <iostream>

#include "foundation/alloc.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"

namespace tarven
{

namespace
{

/// Destroys and releases a timer made by makeTimer.
void releaseTimer(Timer*& t)
{
   if(t != nullptr)
   {
      t->~Timer();
      freeArray(t);
   }
}

/// Whether descriptor entry `status` fits a row or column with bounds
/// [lower, upper] (rows: lhs and rhs) whose bounds give `basicStatus`: a
/// nonbasic status must sit at a bound that exists (and also counts into
/// `nonbasic`), any other status must be `basicStatus`.
bool descriptorEntryFits(int status, double lower, double upper, int basicStatus, int& nonbasic)
{
   switch(status)
   {
   case BasisDescriptor::NONBASIC_FIXED:
      if(lower != upper)
         return false;
      break;
   case BasisDescriptor::NONBASIC_ON_UPPER:
      if(upper >= infinity)
         return false;
      break;
   case BasisDescriptor::NONBASIC_ON_LOWER:
      if(lower <= -infinity)
         return false;
      break;
   case BasisDescriptor::NONBASIC_FREE:
      break;
   default:
      return status == basicStatus;
   }
   ++nonbasic;
   return true;
}

} // namespace

TvnBasis::TvnBasis(int type)
   : LP(nullptr), basisIds(0), basisVectors(0), vectorsLoaded(false), linearSolver(nullptr),
     isFactorized(false), maxUpdates(180), nonzeroFactor(10.0), fillFactor(5.0),
     exchangeCount(0), updateCount(0), totalUpdates(0), timer(nullptr), timerType(type),
     nzCount(1), memoryAtFactorization(0), lastFill(0.0), lastNzCount(0),
     lastEnteredId(), lastLeftId(), lastPosition(0), minStab(0.0), basisStatus(NO_PROBLEM),
     descriptor(), ownsLinearSolver(false)
{
   timer = makeTimer(timerType);
}

TvnBasis::TvnBasis(const TvnBasis& other)
   : LP(nullptr), basisIds(0), basisVectors(0), vectorsLoaded(false), linearSolver(nullptr),
     isFactorized(false), maxUpdates(180), nonzeroFactor(10.0), fillFactor(5.0),
     exchangeCount(0), updateCount(0), totalUpdates(0), timer(nullptr),
     timerType(other.timerType), nzCount(1), memoryAtFactorization(0), lastFill(0.0),
     lastNzCount(0), lastEnteredId(), lastLeftId(), lastPosition(0), minStab(0.0),
     basisStatus(NO_PROBLEM), descriptor(), ownsLinearSolver(false)
{
   timer = makeTimer(timerType);
   try
   {
      copyFrom(other);
   }
   catch(const TvnMemoryException&)
   {
      releaseTimer(timer);
      throw;
   }
}

TvnBasis& TvnBasis::operator=(const TvnBasis& other)
{
   if(this != &other)
   {
      if(ownsLinearSolver && linearSolver != nullptr)
         delete linearSolver;
      linearSolver = nullptr;
      ownsLinearSolver = false;
      copyFrom(other);
   }
   return *this;
}

// Copies everything but the timer, updateCount, totalUpdates and
// memoryAtFactorization; the linear solver is duplicated and owned.
void TvnBasis::copyFrom(const TvnBasis& other)
{
   LP = other.LP;
   basisIds = other.basisIds;
   basisVectors = other.basisVectors;
   vectorsLoaded = other.vectorsLoaded;
   isFactorized = other.isFactorized;
   maxUpdates = other.maxUpdates;
   nonzeroFactor = other.nonzeroFactor;
   fillFactor = other.fillFactor;
   exchangeCount = other.exchangeCount;
   nzCount = other.nzCount;
   lastFill = other.lastFill;
   lastNzCount = other.lastNzCount;
   lastEnteredId = other.lastEnteredId;
   lastLeftId = other.lastLeftId;
   lastPosition = other.lastPosition;
   minStab = other.minStab;
   basisStatus = other.basisStatus;
   descriptor = other.descriptor;
   if(other.linearSolver != nullptr)
   {
      linearSolver = other.linearSolver->duplicate();
      ownsLinearSolver = true;
   }
   else
   {
      linearSolver = nullptr;
      ownsLinearSolver = false;
   }
}

TvnBasis::~TvnBasis()
{
   if(ownsLinearSolver && linearSolver != nullptr)
      delete linearSolver;
   linearSolver = nullptr;
   releaseTimer(timer);
}

int TvnBasis::basisDimension() const
{
   return LP->basisPositionCount();
}

SparseVector<double>* TvnBasis::vectorOfId(const VectorId& id) const
{
   return &LP->vectorOf(id);
}

// Puts `id` with `vector` at `position` and keeps the factorization current:
// an update of the linear solver, or a refactorization through the virtual
// slot when the factorization has grown (memory > lastFill * nzCount), the
// basis got denser (nzCount > lastNzCount), too many updates were made, or
// the update lost stability (stability < minStab).
void TvnBasis::exchangeVector(int position, const VectorId& id, SparseVector<double>* vector,
                              SemiSparseVector<double>* eta)
{
   lastPosition = position;
   lastEnteredId = id;

   if(!id.isValid() || position < 0)
   {
      lastLeftId = id;
      return;
   }

   const SparseVector<double>* leaving = basisVectors[position];
   nzCount += vector->size() - (leaving != nullptr ? leaving->size() : 0);
   basisVectors[position] = vector;
   lastLeftId = basisIds[position];
   basisIds[position] = id;
   ++exchangeCount;
   ++updateCount;

   if(!isFactorized)
   {
      factorizeBasis();
      return;
   }

   const int memory = linearSolver->memory();
   if(double(memory) > lastFill * double(nzCount))
   {
      TVN_MSG_INFO3(messageStream << "IBASIS04 fill factor triggers refactorization"
                    << " memory= " << memory << " nzCount= " << nzCount
                    << " lastFill= " << lastFill << std::endl;);
      factorizeBasis();
      return;
   }
   if(nzCount > lastNzCount)
   {
      TVN_MSG_INFO3(messageStream << "IBASIS05 nonzero factor triggers refactorization"
                    << " nzCount= " << nzCount << " lastNzCount= " << lastNzCount
                    << " nonzeroFactor= " << nonzeroFactor << std::endl;);
      factorizeBasis();
      return;
   }
   if(updateCount >= maxUpdates)
   {
      TVN_MSG_INFO3(messageStream << "IBASIS06 update count triggers refactorization"
                    << " updateCount= " << updateCount << " maxUpdates= " << maxUpdates
                    << std::endl;);
      factorizeBasis();
      return;
   }

   try
   {
      linearSolver->replaceColumn(position, *vector, eta);
      ++totalUpdates;
   }
   catch(...)
   {
      TVN_MSG_INFO3(messageStream << "IBASIS13 problems updating factorization; refactorizing basis"
                    << std::endl;);
      // The new vector already stands at `position`, so the fresh factorization
      // contains it: applying the update once more would exchange it twice.
      try
      {
         factorizeBasis();
      }
      catch(const TvnException& retryFailure)
      {
         TVN_MSG_INFO3(messageStream
                       << "IBASIS14 problems updating factorization; invalidating factorization"
                       << std::endl;);
         isFactorized = false;
         throw TvnException(retryFailure.message());
      }
   }

   const double stability = linearSolver->stability();
   if(linearSolver->factorStatus() != SLinSolver::FACTOR_OK || minStab > stability)
   {
      TVN_MSG_INFO3(messageStream << "IBASIS07 stability triggers refactorization"
                    << " stability= " << stability << " minStab= " << minStab << std::endl;);
      factorizeBasis();
   }
}

// Factorizes B (the vectors at positions 0 .. dim-1, dim = covector count).
// A regular factorization sets minStab from its stability s: s scaled by
// 0.001, then 0.01, then 0.1 while it stays above 1e-4, 1e-5 and 1e-6, so
// that an update is accepted unless it loses about six orders of stability.
// Throws TvnStatusException (empty text) on a singular matrix.
void TvnBasis::factorizeBasis()
{
   // Refused before anything changes: a missing part is no singular basis.
   if(LP == nullptr)
      throw TvnInterfaceException("No LP attached to the basis");
   if(linearSolver == nullptr)
      throw TvnInterfaceException("No linear solver attached to the basis");

   if(!vectorsLoaded)
      installDescriptor(descriptor);

   updateCount = 0;
   const int dim = basisDimension();
   const SLinSolver::FactorStatus status = linearSolver->factorizeMatrix(&basisVectors[0], dim);

   if(status == SLinSolver::FACTOR_OK)
   {
      if(basisStatus == SINGULAR)
         basisStatus = REGULAR;
      minStab = linearSolver->stability();
      if(minStab > 1e-4)
         minStab *= 0.001;
      if(minStab > 1e-5)
         minStab *= 0.01;
      if(minStab > 1e-6)
         minStab *= 0.1;
   }
   else if(status == SLinSolver::FACTOR_SINGULAR)
   {
      basisStatus = SINGULAR;
   }
   else
   {
      TVN_MSG_ERROR(messageStream << "EBASIS08 error: unknown status of factorization.\n";);
      throw TvnInternalCodeException("XBASIS01 This should never happen.");
   }

   const int memory = linearSolver->memory();
   const int nonzeros = nzCount > 1 ? nzCount : 1;
   memoryAtFactorization = memory;
   lastFill = double(memory) * fillFactor / double(nonzeros);
   lastNzCount = int(double(nonzeros) * nonzeroFactor);
   isFactorized = true;

   if(basisStatus == SINGULAR)
      throw TvnStatusException("");
}

void TvnBasis::loadMatrixVecs()
{
   TVN_MSG_INFO3(messageStream << "IBASIS01 loadMatrixVecs() invalidates factorization"
                 << std::endl;);
   nzCount = 0;
   for(int p = basisVectors.size() - 1; p >= 0; --p)
   {
      basisVectors[p] = vectorOfId(basisIds[p]);
      nzCount += basisVectors[p]->size();
   }
   vectorsLoaded = true;
   isFactorized = false;
   if(linearSolver != nullptr)
      linearSolver->resetFactorization();
}

// Makes `d` the current basis. Statuses are normalized against the bounds:
// basic ones to the status the bounds give, NONBASIC_FIXED on a row or
// column whose bounds differ to a bound that exists. The rows and columns in
// the basis matrix (status x representation > 0) fill the positions in
// number order, rows first; a descriptor whose count of them differs from the
// dimension is replaced by the slack basis.
void TvnBasis::installDescriptor(const BasisDescriptor& d)
{
   TVN_MSG_INFO3(messageStream << "IBASIS02 loading of Basis invalidates factorization"
                 << std::endl;);

   lastEnteredId = VectorId();
   lastLeftId = VectorId();
   lastPosition = -1;
   exchangeCount = 0;
   updateCount = 0;

   if(&d != &descriptor)
   {
      descriptor = d;
      if(LP != nullptr)
         resetForRepresentation();
   }
   if(LP == nullptr)
   {
      vectorsLoaded = false;
      isFactorized = false;
      return;
   }

   const int rep = LP->basisRepresentation();
   const int dim = basisDimension();
   const int rows = LP->rowCount();
   const int cols = LP->columnCount();
   // The own descriptor is read in place: it must fit the LP first.
   if(descriptor.rowStatuses.size() != rows || descriptor.colStatuses.size() != cols ||
      basisIds.size() != dim)
      adjustDimensions();
   nzCount = 0;
   int b = 0;
   int inMatrix = 0;

   for(int i = 0; i < rows; ++i)
   {
      int& status = descriptor.rowStatuses[i];
      if(status >= 0)
         status = rowBasicStatus(i);
      else if(status == BasisDescriptor::NONBASIC_FIXED && LP->leftSide(i) != LP->rightSide(i))
      {
         if(LP->leftSide(i) > -infinity)
            status = BasisDescriptor::NONBASIC_ON_LOWER;
         else if(LP->rightSide(i) < infinity)
            status = BasisDescriptor::NONBASIC_ON_UPPER;
         else
            status = BasisDescriptor::NONBASIC_FREE;
      }
      if(status * rep > 0)
      {
         ++inMatrix;
         if(b < dim)
         {
            basisIds[b] = RowId(LP->rowId(i));
            basisVectors[b] = vectorOfId(basisIds[b]);
            nzCount += basisVectors[b]->size();
            ++b;
         }
      }
   }

   for(int j = 0; j < cols; ++j)
   {
      int& status = descriptor.colStatuses[j];
      if(status >= 0)
         status = colBasicStatus(j);
      else if(status == BasisDescriptor::NONBASIC_FIXED && LP->lowerBound(j) != LP->upperBound(j))
      {
         const bool lowerFinite = LP->lowerBound(j) > -infinity;
         const bool upperFinite = LP->upperBound(j) < infinity;
         if(!lowerFinite && !upperFinite)
            status = BasisDescriptor::NONBASIC_FREE;
         else if(!upperFinite)
            status = BasisDescriptor::NONBASIC_ON_LOWER;
         else if(!lowerFinite)
            status = BasisDescriptor::NONBASIC_ON_UPPER;
         else
            status = LP->storedObjective(j) < 0 ? BasisDescriptor::NONBASIC_ON_LOWER
                                                : BasisDescriptor::NONBASIC_ON_UPPER;
      }
      if(status * rep > 0)
      {
         ++inMatrix;
         if(b < dim)
         {
            basisIds[b] = ColId(LP->columnId(j));
            basisVectors[b] = vectorOfId(basisIds[b]);
            nzCount += basisVectors[b]->size();
            ++b;
         }
      }
   }

   if(inMatrix != dim)
   {
      // The slack basis replaces a descriptor that does not fit; its vectors
      // are loaded here in every case, so no position keeps a vector of the
      // rejected descriptor.
      installSlackBasis();
      loadMatrixVecs();
   }

   vectorsLoaded = true;
   isFactorized = false;
   if(linearSolver != nullptr)
      linearSolver->resetFactorization();
}

// True when `d` has one entry per row and column of the LP, every nonbasic
// entry sits at a bound that exists, every basic entry is the status the
// bounds give, and exactly as many entries are nonbasic as there are columns.
bool TvnBasis::checkDescriptor(const BasisDescriptor& d) const
{
   if(LP == nullptr)
      return false;
   const int rows = LP->rowCount();
   const int cols = LP->columnCount();
   if(d.rowStatuses.size() != rows || d.colStatuses.size() != cols)
      return false;

   int nonbasic = 0;
   for(int i = rows - 1; i >= 0; --i)
   {
      if(!descriptorEntryFits(d.rowStatuses[i], LP->leftSide(i), LP->rightSide(i),
                              rowBasicStatus(i), nonbasic))
         return false;
   }
   for(int j = cols - 1; j >= 0; --j)
   {
      if(!descriptorEntryFits(d.colStatuses[j], LP->lowerBound(j), LP->upperBound(j),
                              colBasicStatus(j), nonbasic))
         return false;
   }
   return nonbasic == cols;
}

void TvnBasis::attachLinearSolver(SLinSolver* solver, bool owns)
{
   TVN_MSG_INFO3(messageStream << "IBASIS03 loading of Solver invalidates factorization"
                 << std::endl;);
   if(ownsLinearSolver && linearSolver != nullptr && linearSolver != solver)
      delete linearSolver;
   // Ownership is settled before the reset, which may throw for lack of memory:
   // a caller's solver must never be left marked as ours.
   linearSolver = solver;
   ownsLinearSolver = owns;
   isFactorized = false;
   if(linearSolver != nullptr)
      linearSolver->resetFactorization();
}

void TvnBasis::attachLP(TvnBasisLP* solver)
{
   LP = solver;
   resetForRepresentation();
   onRowsAdded(LP->rowCount());
   onColsAdded(LP->columnCount());
   basisStatus = REGULAR;
   installDescriptor(descriptor);
}

void TvnBasis::detachLP()
{
   LP = nullptr;
   if(basisStatus != NO_PROBLEM)
   {
      basisStatus = NO_PROBLEM;
      invalidateFactorization();
   }
}

void TvnBasis::resetForRepresentation()
{
   adjustDimensions();
   minStab = 0.0;
   if(LP->basisRepresentation() == TvnBasisLP::ROW)
   {
      descriptor.repStatuses = &descriptor.rowStatuses;
      descriptor.coRepStatuses = &descriptor.colStatuses;
   }
   else
   {
      descriptor.repStatuses = &descriptor.colStatuses;
      descriptor.coRepStatuses = &descriptor.rowStatuses;
   }
}

std::ostream& operator<<(std::ostream& out, TvnBasis::BasisStatus status)
{
   return out << basisStatusName(status);
}

void TvnBasis::printBasisVectors() const
{
   std::ostream& out = messageStream.stream();
   for(int p = 0; p < basisVectors.size(); ++p)
      out << "C" << p << "=" << *basisVectors[p] << std::endl;
}

void TvnBasis::printBasisEntries() const
{
   const int savedLevel = messageStream.currentLevel;
   messageStream.currentLevel = LEVEL_DEBUG;
   std::ostream& out = messageStream.stream();
   const int rep = LP->basisRepresentation();

   out << "DBASIS09 Basis entries:";
   int count = 0;
   for(int i = 0; i < LP->rowCount(); ++i)
   {
      if(descriptor.rowStatuses[i] * rep > 0)
      {
         if(count % 10 == 0)
            out << std::endl << "DBASIS10 ";
         out << "\tR" << i;
         ++count;
      }
   }
   for(int j = 0; j < LP->columnCount(); ++j)
   {
      if(descriptor.colStatuses[j] * rep > 0)
      {
         if(count % 10 == 0)
            out << std::endl << "DBASIS11 ";
         out << "\tC" << j;
         ++count;
      }
   }
   out << std::endl;
   messageStream.currentLevel = savedLevel;
}

} // namespace tarven
