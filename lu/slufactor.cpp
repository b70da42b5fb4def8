// The LU linear solver: construction, copying, reset, the factorization with
// its threshold ladder, the stability measure, the dispatch of updates and
// the statistics text.

#include "lu/slufactor.h"

#include <cmath>
#include <iomanip>
#include <sstream>

#include "foundation/alloc.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"

namespace tarven
{

// One step up the ladder of pivot thresholds. From 0.01 the values run 0.1, 0.55, 0.775, 0.8875,
// 0.94375 and 0.99999, where the function returns its argument. Callers detect the top by seeing
// no change, so that fixed point must stay.
double nextMarkowitzThreshold(double x)
{
   const double e = epsilon_zero;
   // The comparisons carry a tolerance so that a value that is 0.1 up to rounding counts as having
   // reached 0.1: it goes on to 0.55 instead of being multiplied by ten once more.
   if(x - 0.1 < -e)
      return 10.0 * x;
   if(x - 0.9 < -e)
      return (x + 1.0) / 2.0;
   if(x - 0.999 < -e)
      return 0.99999;
   return x;
}

// ---------------------------------------------------------------- lifecycle

void SLUFactor::makeTimers()
{
   // A timer that exists is kept, so a repeated call neither leaks it nor loses its accumulated
   // time.
   if(solveTimer == nullptr)
      solveTimer = makeTimer(TIMER_CPU_TIME);
   if(factorTimer == nullptr)
      factorTimer = makeTimer(factorTimerKind);
}

void SLUFactor::freeTimers()
{
   freeArray(solveTimer);
   freeArray(factorTimer);
}

SLUFactor::SLUFactor()
   : SLinSolver(), CLUFactor(), workVector(1), sparseWork(0, epsilon_zero), vectorKept(false),
     updateKind(FOREST_TOMLIN_UPDATE), etaVector(0, epsilon_zero), forestVector(0, epsilon_zero),
     markowitzThreshold(0.01), initialThreshold(0.01), stabilityLimit(0.04), dropTolerance(0.0),
     solveTimer(nullptr), factorTimerKind(TIMER_CPU_TIME), solveCount(0),
     solveStartNanoseconds(0), solvePendingNanoseconds(0)
{
   // A constructor that throws never gets its destructor run, so what was allocated up to then has
   // to be released in the handler before the exception goes on.
   try
   {
      workVector.clear();
      // The core works on the storage of workVector through this bare pointer. It has to be
      // fetched again after each setDimension, which may move the storage.
      workValues = workVector.data();
      // Arrays for dimension 0 come first and the stores follow in resetFactorization, so even an
      // unused solver has the arrays that copyFactorization looks for in its source.
      allocateFactorArrays(0);
      makeTimers();
      resetFactorization();
   }
   catch(const TvnMemoryException& failure)
   {
      releaseFactorArrays();
      freeTimers();
      throw TvnMemoryException(failure.message());
   }
   factorizations = 0;
   solveCount = 0;
}

// The copy takes over settings, kept vectors' contents and the factorization, but starts with its
// own timers and with its counters at 0. vectorKept is false, so the first replaceColumn of the
// copy does not update from a vector that was solved for the source.
SLUFactor::SLUFactor(const SLUFactor& source)
   : SLinSolver(), CLUFactor(), workVector(1), sparseWork(0, epsilon_zero), vectorKept(false),
     updateKind(source.updateKind), etaVector(source.etaVector),
     forestVector(source.forestVector), markowitzThreshold(source.markowitzThreshold),
     initialThreshold(source.initialThreshold), stabilityLimit(source.stabilityLimit),
     dropTolerance(source.dropTolerance), solveTimer(nullptr),
     factorTimerKind(source.factorTimerKind), solveCount(0), solveStartNanoseconds(0),
     solvePendingNanoseconds(0)
{
   try
   {
      workVector.clear();
      workValues = workVector.data();
      makeTimers();
      copyFactorization(source);
   }
   catch(const TvnMemoryException& failure)
   {
      releaseFactorArrays();
      freeTimers();
      throw TvnMemoryException(failure.message());
   }
   factorizations = 0;
}

SLUFactor& SLUFactor::operator=(const SLUFactor& source)
{
   // Without this test a self-assignment would release the very arrays it is about to copy.
   if(this == &source)
      return *this;
   try
   {
      workVector.clear();
      sparseWork.clear();
      // These two vectors are assigned here because copyFactorization leaves them to its callers;
      // the copy constructor does the same in its initializer list.
      etaVector = source.etaVector;
      forestVector = source.forestVector;
      vectorKept = false;
      // copyFactorization allocates each array anew and does not free old ones, so the release
      // must come before it. If the copy then fails, the object is left cleared with dimension 0,
      // not with its former factorization.
      releaseFactorArrays();
      copyFactorization(source);
   }
   catch(const TvnMemoryException& failure)
   {
      releaseFactorArrays();
      throw TvnMemoryException(failure.message());
   }
   return *this;
}

SLUFactor::~SLUFactor()
{
   releaseFactorArrays();
   freeTimers();
}

SLinSolver* SLUFactor::duplicate() const
{
   return new SLUFactor(*this);
}

/// Frees every factor array. The status becomes FACTOR_CLEARED and the
/// dimension 0, so that the next factorizeMatrix takes the path that
/// allocates everything again; the timers and counters stay.
void SLUFactor::releaseFactorArrays()
{
   freeArray(rowAtStage);
   freeArray(stageOfRow);
   freeArray(columnAtStage);
   freeArray(stageOfColumn);
   freeArray(lValues);
   freeArray(lIndices);
   freeArray(lVectorStart);
   freeArray(lVectorRow);
   freeArray(lRowValues);
   freeArray(lRowIndices);
   freeArray(lRowStart);
   freeArray(lRowOrder);
   freeArray(lRowStage);
   freeArray(lVectorOfRow);
   freeArray(lHeap);
   lRowsWithEntries.clear();
   freeArray(inversePivots);
   freeArray(uRowNodes);
   freeArray(uRowValues);
   freeArray(uRowIndices);
   freeArray(uRowStart);
   freeArray(uRowLength);
   freeArray(uRowCapacity);
   freeArray(uColumnNodes);
   freeArray(uColumnIndices);
   freeArray(uColumnValues);
   freeArray(uColumnStart);
   freeArray(uColumnLength);
   freeArray(uColumnCapacity);
   work.releaseCountRings();
   lStoreSize = 0;
   lVectorCapacity = 0;
   lFactorVectors = 0;
   lVectorCount = 0;
   uRowStoreSize = 0;
   uRowStoreUsed = 0;
   uColumnStoreSize = 0;
   uColumnStoreUsed = 0;
   factorNonzeros = 0;
   // The qualification is needed since SLUFactor has a method of the same name, which hides the
   // core's field.
   CLUFactor::dimension = 0;
   status = FACTOR_CLEARED;
   ring::makeEmpty(uRowRing);
   uRowRing.index = 0;
   ring::makeEmpty(uColumnRing);
   uColumnRing.index = 0;
   vectorKept = false;
}

/// The arrays of dimension n and n + 1 (one entry at least each).
void SLUFactor::allocateFactorArrays(int n)
{
   reallocateArray(rowAtStage, n);
   reallocateArray(stageOfRow, n);
   reallocateArray(columnAtStage, n);
   reallocateArray(stageOfColumn, n);
   reallocateArray(inversePivots, n);
   reallocateArray(uRowNodes, n);
   reallocateArray(uColumnNodes, n);
   reallocateArray(uRowStart, n + 1);
   reallocateArray(uRowLength, n + 1);
   reallocateArray(uRowCapacity, n + 1);
   reallocateArray(uColumnStart, n + 1);
   reallocateArray(uColumnLength, n + 1);
   reallocateArray(uColumnCapacity, n + 1);
   // The arrays have n + 1 entries because the ring heads carry index n. The extra entry stands
   // for the head and stays an empty list of length 0 at place 0.
   for(int i = 0; i <= n; ++i)
   {
      uRowStart[i] = 0;
      uRowLength[i] = 0;
      uRowCapacity[i] = 0;
      uColumnStart[i] = 0;
      uColumnLength[i] = 0;
      uColumnCapacity[i] = 0;
   }
}

/// The stores back to 100 places each.
void SLUFactor::resetStores()
{
   constexpr int initialPlaces = 100;
   freeArray(lRowValues);
   freeArray(lRowIndices);
   freeArray(lRowStart);
   freeArray(lRowOrder);
   freeArray(lRowStage);
   freeArray(lVectorOfRow);
   freeArray(lHeap);
   lRowsWithEntries.clear();
   freeArray(uRowValues);
   freeArray(uRowIndices);
   freeArray(uColumnIndices);
   freeArray(uColumnValues);
   freeArray(lValues);
   freeArray(lIndices);
   freeArray(lVectorStart);
   freeArray(lVectorRow);
   // The sizes drop to 0 before the new allocations and are set only after the matching arrays
   // exist, so a failure in between never leaves a size that promises more room than there is.
   uRowStoreSize = 0;
   uColumnStoreSize = 0;
   lStoreSize = 0;
   lVectorCapacity = 0;
   // The fill counts go with the stores: a copy of a reset factorization
   // copies that many entries out of them.
   uRowStoreUsed = 0;
   uColumnStoreUsed = 0;
   allocateArray(uRowValues, initialPlaces);
   allocateArray(uRowIndices, initialPlaces);
   uRowStoreSize = initialPlaces;
   allocateArray(uColumnIndices, initialPlaces);
   uColumnStoreSize = initialPlaces;
   allocateArray(lValues, initialPlaces);
   allocateArray(lIndices, initialPlaces);
   lStoreSize = initialPlaces;
   allocateArray(lVectorStart, initialPlaces);
   allocateArray(lVectorRow, initialPlaces);
   lVectorCapacity = initialPlaces;
   // With no vectors stored, the first free place of the L store is 0. memory() and
   // copyFactorization read this entry even when lVectorCount is 0.
   lVectorStart[0] = 0;
}

// Returns to the state of a new object, apart from counters, timers, the update kind and
// initialThreshold. The dimension becomes 0, which sends a following factorizeMatrix with dim > 0
// through the branch that sizes everything; that branch calls this method itself and sets the
// dimension afterwards.
void SLUFactor::resetFactorization()
{
   try
   {
      rowStoreFactor = 5.0;
      columnStoreFactor = 5.0;
      lStoreFactor = 1.0;
      lFactorVectors = 0;
      lVectorCount = 0;
      CLUFactor::dimension = 0;
      factorNonzeros = 0;
      dropTolerance = epsilon_factorization;
      vectorKept = false;
      matrixMaxAbs = 1.0;
      factorMaxAbs = 1.0;
      // The thresholds climbed by earlier, difficult matrices are forgotten: the ladder begins
      // again at its first rung, with the stability limit it has at construction.
      markowitzThreshold = initialThreshold;
      stabilityLimit = 0.04;
      status = FACTOR_CLEARED;
      workVector.clear();
      etaVector.clear();
      sparseWork.clear();
      forestVector.clear();
      resetStores();
   }
   catch(const TvnMemoryException& failure)
   {
      releaseFactorArrays();
      throw TvnMemoryException(failure.message());
   }
}

// ---------------------------------------------------------------- queries

const char* SLUFactor::solverName() const
{
   // This is the requested update kind. The kind the present factorization was built for is
   // CLUFactor::updateKind, which follows only at the next factorizeMatrix, so the two can differ
   // in between.
   return updateKind == FOREST_TOMLIN_UPDATE ? "SLU-Forest-Tomlin" : "SLU-Eta";
}

SLinSolver::FactorStatus SLUFactor::factorStatus() const
{
   return static_cast<FactorStatus>(status);
}

int SLUFactor::memory() const
{
   if(lVectorStart == nullptr)
      return factorNonzeros;
   // lVectorStart[lVectorCount] is the end of the last L vector and thus the number of entries in
   // the L store, those appended by updates included. The size therefore grows with each stored
   // update vector.
   return factorNonzeros + lVectorStart[lVectorCount];
}

int SLUFactor::dimension() const
{
   return CLUFactor::dimension;
}

/// matrixMaxAbs / factorMaxAbs, at most 1; 0 without a valid factorization.
/// When no factor entry exceeds the matrix entries (also when both are 0, as
/// for n = 0) the factorization is perfectly stable: 1.
double SLUFactor::stability() const
{
   if(status != FACTOR_OK)
      return 0.0;
   if(factorMaxAbs <= matrixMaxAbs)
      return 1.0;
   return matrixMaxAbs / factorMaxAbs;
}

bool SLUFactor::checkConsistency() const
{
   return true;
}

int SLUFactor::factorizationCount() const
{
   return factorizations;
}

std::string SLUFactor::statisticsText() const
{
   const double factorSeconds = factorTimer != nullptr ? factorTimer->elapsedSeconds() : 0.0;
   const double solveSeconds = solveTimer != nullptr ? solveTimer->elapsedSeconds() : 0.0;
   std::ostringstream text;
   text << "Factorizations     : " << std::setw(10) << factorizationCount() << "\n";
   text << "  Time spent       : " << std::setw(10) << std::fixed << std::setprecision(2)
        << factorSeconds << "\n";
   text << "Solves             : " << std::setw(10) << solveCount << "\n";
   text << "  Time spent       : " << std::setw(10) << std::fixed << std::setprecision(2)
        << solveSeconds << "\n";
   return text.str();
}

void SLUFactor::printFactors() const
{
   CLUFactor::printFactors();
}

// ---------------------------------------------------------------- factorization

/// Factorizes the matrix with columns matrix[0 .. dim-1]. A new dimension
/// starts from a reset; otherwise a comfortably stable previous
/// factorization (stability above twice the limit) relaxes the threshold one
/// rung. A result whose stability is below the limit (a singular one has 0)
/// is factorized again with the next threshold of the ladder and half the
/// limit, until the ladder's top is reached.
SLinSolver::FactorStatus SLUFactor::factorizeMatrix(const SparseVector<double>* const* matrix,
                                                    int dim)
{
   // The old stability has to be read before anything else, as the status and the maxima it
   // depends on are overwritten below. It is 0 after a singular or cleared factorization, which
   // rules out relaxing the threshold.
   const double previous = stability();
   ring::makeEmpty(uRowRing);
   ring::makeEmpty(uColumnRing);
   vectorKept = false;
   // Here the requested update kind takes effect. Updates of this factorization go by the core's
   // copy, so a later change of the request cannot mix both kinds of vectors in one L store.
   CLUFactor::updateKind = updateKind;
   lFactorVectors = 0;
   lVectorCount = 0;

   // The dimension alone does not tell whether the arrays exist: after a release it is 0, and a
   // matrix with dim 0 would match it.
   const bool arraysMissing =
      rowAtStage == nullptr || uRowStart == nullptr || uRowValues == nullptr ||
      lVectorStart == nullptr || lValues == nullptr || uColumnIndices == nullptr;
   if(dim != CLUFactor::dimension || arraysMissing)
   {
      try
      {
         resetFactorization();
         // This must follow the reset, which sets the dimension to 0. The vectors too are sized
         // only after the reset has cleared them.
         CLUFactor::dimension = dim;
         workVector.setDimension(dim);
         workVector.clear();
         sparseWork.setDimension(dim);
         etaVector.setDimension(dim);
         forestVector.setDimension(dim);
         workValues = workVector.data();
         allocateFactorArrays(dim);
         // The sum is formed in double and in 64 bits, since dim + 1000 could overflow an int. The
         // room replaces the 100 places of the reset: one start per L vector, with about 1000 to
         // spare for those that updates append.
         const int capacity = storeSizeFor(static_cast<double>(dim) + 1000.0,
                                           static_cast<std::int64_t>(dim) + 1000);
         reallocateArray(lVectorStart, capacity);
         reallocateArray(lVectorRow, capacity);
         lVectorCapacity = capacity;
         lVectorStart[0] = 0;
         work.resize(dim);
      }
      catch(const TvnMemoryException& failure)
      {
         releaseFactorArrays();
         throw TvnMemoryException(failure.message());
      }
   }
   else if(previous > 2.0 * stabilityLimit)
   {
      // Relax to the largest rung below the current threshold (never below
      // the initial one). The walk ends at the ladder's fixed point, so a
      // threshold set above its top cannot loop for ever.
      double t = initialThreshold;
      // Example with initialThreshold 0.01 and a current threshold of 0.55: t moves from 0.01 to
      // 0.1, the next rung 0.55 is no longer below the current one, and the walk stops with 0.1. A
      // current threshold of 0.1 gives 0.01.
      for(;;)
      {
         const double next = nextMarkowitzThreshold(t);
         if(std::fabs(next - t) <= epsilon_zero || !(markowitzThreshold > next))
            break;
         t = next;
      }
      markowitzThreshold = t;
      // A relaxed threshold is held to a stricter limit than the 0.04 of a reset. The next
      // relaxation then asks for a stability above 0.16, unless refactorizations have halved the
      // limit again.
      stabilityLimit = 0.08;
   }

   // The heads get the index just past the last row and column, and the entries at that index
   // describe an empty list, so code walking a ring can look up the head like a normal node.
   uRowRing.index = dim;
   uColumnRing.index = dim;
   uRowStart[dim] = 0;
   uRowLength[dim] = 0;
   uRowCapacity[dim] = 0;
   uColumnStart[dim] = 0;
   uColumnLength[dim] = 0;
   uColumnCapacity[dim] = 0;
   // The status is set before the call because stability() returns 0 for any other value; a
   // singular result of the previous attempt must not be carried into this one.
   status = FACTOR_OK;
   computeFactors(matrix, markowitzThreshold, dropTolerance);

   // From threshold 0.01 and limit 0.04, the retries use 0.1 with limit 0.02, 0.55 with 0.01 and
   // so on up to 0.99999 with 0.000625. A singular matrix thus costs seven factorizations before
   // it is reported. Threshold and limit keep their last values for the next call with the same
   // dimension.
   while(stability() < stabilityLimit)
   {
      const double old = markowitzThreshold;
      markowitzThreshold = nextMarkowitzThreshold(old);
      // At the top of the ladder another attempt would repeat the same computation, so the last
      // result stands, even if it is below the limit or singular.
      if(std::fabs(old - markowitzThreshold) <= epsilon_zero)
         break;
      stabilityLimit *= 0.5;
      TVN_MSG_INFO3(messageStream << "ISLUFA01 refactorizing with increased Markowitz threshold: "
                    << markowitzThreshold << std::endl;);
      status = FACTOR_OK;
      computeFactors(matrix, markowitzThreshold, dropTolerance);
   }
   return factorStatus();
}

// ---------------------------------------------------------------- updates

/// Updates the factorization after column `position` was replaced by
/// `column`. A kept vector from the last for-update solve is used first;
/// else a given eta vector (B^-1 column) feeds an eta update, but only while
/// the factorization takes eta vectors: a Forrest-Tomlin factorization would
/// read it as a row eta in every later solve, so there the update is computed
/// from the column itself. An update of a factorization that is not valid
/// does nothing and returns its status.
SLinSolver::FactorStatus SLUFactor::replaceColumn(int position, const SparseVector<double>& column,
                                                  const SemiSparseVector<double>* eta)
{
   // Singularity found by an update is reported in two ways: the Forrest-Tomlin update throws, the
   // eta update only sets the status that is returned at the end. Callers have to handle both.
   if(status != FACTOR_OK)
   {
      vectorKept = false;
      return factorStatus();
   }
   try
   {
      if(vectorKept)
      {
         if(CLUFactor::updateKind == FOREST_TOMLIN_UPDATE)
         {
            forestTomlinUpdate(position, forestVector.data(), forestVector.size(),
                               forestVector.indexArray());
            // The update has set the values to 0 and may have used the index list as its heap, so
            // walking that list to clear the vector would be wrong. Declaring it empty is enough.
            forestVector.setSize(0);
            forestVector.setIndexValid(true);
         }
         else
         {
            etaUpdate(position, etaVector.data(), etaVector.indexArray(), etaVector.size());
            etaVector.clear();
         }
      }
      else if(eta != nullptr && CLUFactor::updateKind == ETA_UPDATE)
      {
         // A count of 0 makes the update scan all positions, which is what a vector without a
         // valid index list needs.
         const int count = eta->isIndexValid() ? eta->size() : 0;
         // The eta vector belongs to the caller and is const, hence the variant that does not zero
         // the places it takes.
         etaUpdateKeepVector(position, eta->data(), eta->indexArray(), count);
      }
      else if(CLUFactor::updateKind == FOREST_TOMLIN_UPDATE)
      {
         forestVector.clear();
         forestVector.assignNonzeros(column);
         // Turns the column into L^-1 a with the row etas applied, the form forestTomlinUpdate
         // expects. The solve gets only the bare values, so the list no longer matches the
         // nonzeros; the update is therefore called with count 0 and no list.
         forwardSolveL(forestVector.data());
         forestTomlinUpdate(position, forestVector.data(), 0, nullptr);
         forestVector.setSize(0);
         forestVector.setIndexValid(true);
      }
      else
      {
         // No eta vector is at hand, so B^-1 a for the old matrix is computed by a full dense
         // solve. It has to precede the update, which changes what the solves compute.
         workVector.scatter(column);
         etaVector.clear();
         CLUFactor::solveDense(etaVector.data(), workVector.data());
         etaUpdate(position, etaVector.data(), etaVector.indexArray(), 0);
         // A refused update leaves the dense solution behind.
         clearInFull(etaVector);
      }
   }
   catch(const TvnException&)
   {
      vectorKept = false;
      // A throw can leave values of the spike row behind while the list has been overwritten by
      // the heap, so the entries are cleared without using the list. Otherwise the remains would
      // enter the next solve.
      clearInFull(forestVector);
      throw;
   }
   // The kept vector is valid for one exchange only: it was solved with the matrix before this
   // update.
   vectorKept = false;
   return factorStatus();
}

// The vector is consumed and comes back empty whether or not the update was accepted. The outcome
// is found in the status alone, since nothing is returned.
void SLUFactor::applyEtaUpdate(int position, SemiSparseVector<double>& eta)
{
   const int count = eta.isIndexValid() ? eta.size() : 0;
   etaUpdate(position, eta.data(), eta.indexArray(), count);
   // Without listed places, nonzeros may stand anywhere, and a refused update leaves them all in
   // place. With a list, clearing the listed places suffices.
   if(count == 0)
      clearInFull(eta);
   else
      eta.clear();
}

void SLUFactor::clearInFull(SemiSparseVector<double>& v)
{
   // Marking the list invalid first keeps clear() from relying on it, so entries missing from a
   // stale list are reset too.
   v.setIndexValid(false);
   v.clear();
}

// ---------------------------------------------------------------- copying

/// Deep copy of the settings and the core; the rings are re-linked in the
/// source's order for a valid factorization. This object's factor arrays
/// must have been released.
void SLUFactor::copyFactorization(const SLUFactor& source)
{
   updateKind = source.updateKind;
   initialThreshold = source.initialThreshold;
   stabilityLimit = source.stabilityLimit;
   dropTolerance = source.dropTolerance;
   markowitzThreshold = source.markowitzThreshold;

   const int n = source.CLUFactor::dimension;
   // `count` entries are copied but `room` are allocated, so the copy keeps the spare places of
   // the source for later updates. Places beyond `count` are left unset.
   auto copyInts = [](int*& target, const int* from, int count, int room) {
      allocateArray(target, room);
      for(int k = 0; k < count; ++k)
         target[k] = from[k];
   };
   auto copyDoubles = [](double*& target, const double* from, int count, int room) {
      allocateArray(target, room);
      for(int k = 0; k < count; ++k)
         target[k] = from[k];
   };

   workVector.setDimension(n);
   workVector.clear();
   sparseWork.setDimension(n);
   sparseWork.clear();
   workValues = workVector.data();

   status = source.status;
   CLUFactor::dimension = n;
   factorNonzeros = source.factorNonzeros;
   matrixMaxAbs = source.matrixMaxAbs;
   factorMaxAbs = source.factorMaxAbs;
   rowStoreFactor = source.rowStoreFactor;
   columnStoreFactor = source.columnStoreFactor;
   lStoreFactor = source.lStoreFactor;

   const bool sourceHasArrays = source.rowAtStage != nullptr && source.lVectorStart != nullptr &&
                                source.uRowValues != nullptr && source.uColumnIndices != nullptr;
   if(!sourceHasArrays)
   {
      // The source lost its arrays to a memory failure: the copy starts as
      // a freshly reset object of dimension 0.
      allocateFactorArrays(0);
      // The reset overrides part of what was copied above: status, dimension, thresholds, limit
      // and drop tolerance return to their starting values, with initialThreshold taken from the
      // source.
      resetFactorization();
      return;
   }

   copyInts(rowAtStage, source.rowAtStage, n, n);
   copyInts(stageOfRow, source.stageOfRow, n, n);
   copyInts(columnAtStage, source.columnAtStage, n, n);
   copyInts(stageOfColumn, source.stageOfColumn, n, n);
   copyDoubles(inversePivots, source.inversePivots, n, n);

   uRowStoreSize = source.uRowStoreSize;
   uRowStoreUsed = source.uRowStoreUsed;
   // Entries up to the fill count are copied with their gaps, not packed, so the starts, lengths
   // and capacities below remain valid without change.
   copyDoubles(uRowValues, source.uRowValues, uRowStoreUsed, uRowStoreSize);
   copyInts(uRowIndices, source.uRowIndices, uRowStoreUsed, uRowStoreSize);
   copyInts(uRowStart, source.uRowStart, n + 1, n + 1);
   copyInts(uRowLength, source.uRowLength, n + 1, n + 1);
   copyInts(uRowCapacity, source.uRowCapacity, n + 1, n + 1);

   uColumnStoreSize = source.uColumnStoreSize;
   uColumnStoreUsed = source.uColumnStoreUsed;
   copyInts(uColumnIndices, source.uColumnIndices, uColumnStoreUsed, uColumnStoreSize);
   // The column values may be absent while the column indices exist, as after a reset, which
   // allocates only the indices.
   if(source.uColumnValues != nullptr)
      copyDoubles(uColumnValues, source.uColumnValues, uColumnStoreUsed, uColumnStoreSize);
   copyInts(uColumnStart, source.uColumnStart, n + 1, n + 1);
   copyInts(uColumnLength, source.uColumnLength, n + 1, n + 1);
   copyInts(uColumnCapacity, source.uColumnCapacity, n + 1, n + 1);

   lStoreSize = source.lStoreSize;
   lVectorCapacity = source.lVectorCapacity;
   lFactorVectors = source.lFactorVectors;
   lVectorCount = source.lVectorCount;
   CLUFactor::updateKind = source.CLUFactor::updateKind;
   // The start array has one entry more than there are vectors. With three vectors and starts 0,
   // 4, 6, 9 the last start gives nine entries to copy, and four starts go with three row numbers.
   const int lEntries = source.lVectorStart[source.lVectorCount];
   copyDoubles(lValues, source.lValues, lEntries, lStoreSize);
   copyInts(lIndices, source.lIndices, lEntries, lStoreSize);
   copyInts(lVectorStart, source.lVectorStart, lVectorCount + 1, lVectorCapacity);
   copyInts(lVectorRow, source.lVectorRow, lVectorCount, lVectorCapacity);

   if(source.lRowStart != nullptr && source.lRowValues != nullptr)
   {
      // The row-wise form of L covers only the vectors of the factorization, not those appended by
      // updates, so its length is the start of the first update vector. It gets no spare room.
      const int rowEntries = source.lVectorStart[source.lFactorVectors];
      copyDoubles(lRowValues, source.lRowValues, rowEntries, rowEntries);
      copyInts(lRowIndices, source.lRowIndices, rowEntries, rowEntries);
      copyInts(lRowStart, source.lRowStart, n + 1, n + 1);
      copyInts(lRowOrder, source.lRowOrder, n, n);
      copyInts(lRowStage, source.lRowStage, n, n);
      lRowsWithEntries = source.lRowsWithEntries;
      if(source.lVectorOfRow != nullptr)
      {
         copyInts(lVectorOfRow, source.lVectorOfRow, n, n);
         // The heap is scratch space: it needs its room in the copy, but its contents are not
         // carried over. For four factor vectors it has 15 places.
         allocateArray(lHeap, 3 * lFactorVectors + 3);
      }
   }

   // The nodes hold pointers into the source's own rings, so they cannot be copied. They are
   // allocated here and linked anew among themselves.
   allocateArray(uRowNodes, n);
   allocateArray(uColumnNodes, n);
   ring::makeEmpty(uRowRing);
   uRowRing.index = n;
   ring::makeEmpty(uColumnRing);
   uColumnRing.index = n;
   if(status == FACTOR_OK && n > 0)
   {
      // Inserting before the head appends at the tail, so a forward walk through the source
      // reproduces its order. The index serves both as row number and as place in the node array.
      // For any status but FACTOR_OK the rings stay empty.
      for(const StoreRingNode* node = source.uRowRing.next; node != &source.uRowRing;
          node = node->next)
      {
         uRowNodes[node->index].index = node->index;
         ring::insertBefore(&uRowRing, &uRowNodes[node->index]);
      }
      for(const StoreRingNode* node = source.uColumnRing.next; node != &source.uColumnRing;
          node = node->next)
      {
         uColumnNodes[node->index].index = node->index;
         ring::insertBefore(&uColumnRing, &uColumnNodes[node->index]);
      }
   }
   work.resize(n);
}

} // namespace tarven
