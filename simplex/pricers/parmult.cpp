#include "simplex/pricers/parmult.h"

#include <algorithm>

#include "simplex/solver.h"

namespace tarven
{

namespace
{
/// The pool that attach sets up: 10 x partialPricingSize places.
constexpr int poolSize = 10 * partialPricingSize;

/// (vectors + covectors) / partialPricingSize + 1: at most about 17 vectors
/// and covectors in each partition.
int partitionsFor(const TvnSolver& s)
{
   return (s.covectorCount() + s.vectorCount()) / partialPricingSize + 1;
}
} // namespace

TvnParMultPR::TvnParMultPR()
   : TvnPricer("ParMult"), candidates(), partitionCount(0), usedCandidates(0),
     wantedCandidates(0), currentPartition(0)
{
}

TvnParMultPR::TvnParMultPR(const TvnParMultPR& other)
   : TvnPricer(other), candidates(other.candidates), partitionCount(other.partitionCount),
     usedCandidates(other.usedCandidates), wantedCandidates(other.wantedCandidates),
     currentPartition(other.currentPartition)
{
}

TvnParMultPR& TvnParMultPR::operator=(const TvnParMultPR& other)
{
   if(this != &other)
   {
      TvnPricer::operator=(other);
      candidates = other.candidates;
      partitionCount = other.partitionCount;
      usedCandidates = other.usedCandidates;
      wantedCandidates = other.wantedCandidates;
      currentPartition = other.currentPartition;
   }
   return *this;
}

TvnParMultPR::~TvnParMultPR() = default;

TvnPricer* TvnParMultPR::duplicate() const
{
   return new TvnParMultPR(*this);
}

void TvnParMultPR::attachSolver(TvnSolver* s)
{
   solver = s;
   if(s == nullptr)
      return;
   partitionCount = partitionsFor(*s);
   if(candidates.capacity() < poolSize)
      candidates.setCapacity(static_cast<int>(poolSize * candidates.growthFactor), poolSize);
   else
      candidates.resize(poolSize);
   usedCandidates = std::min(usedCandidates, candidates.size());
}

void TvnParMultPR::changeAlgorithmType(TvnSolver::AlgorithmType type)
{
   if(solver != nullptr)
   {
      if(type == TvnSolver::ENTER)
      {
         usedCandidates = 0;
         solver->setPricingMode(TvnSolver::PRICE_PARTIAL);
      }
      else
         solver->setPricingMode(TvnSolver::PRICE_ALL);
   }
   currentPartition = 0;
   wantedCandidates = partialPricingSize / 2;
}

// Dense most-violated scan of the feasibility tests: positions from the
// last down to 0, the best starting at -t and replaced only by a strictly
// smaller value (equal values keep the higher position). -1 for none.
int TvnParMultPR::pickLeaving()
{
   const double t = tolerance();
   const DenseVector<double>& test = solver->theCoTest;
   int chosen = -1;
   double best = -t;
   for(int i = solver->covectorCount() - 1; i >= 0; --i)
   {
      if(test[i] < best)
      {
         best = test[i];
         chosen = i;
      }
   }
   return chosen;
}

void TvnParMultPR::addCandidate(const VectorId& id, double value)
{
   // One partition can yield more than the free room kept in the pool.
   if(usedCandidates >= candidates.size())
      candidates.resize(usedCandidates + 1);
   candidates[usedCandidates].id = id;
   candidates[usedCandidates].value = value;
   ++usedCandidates;
}

void TvnParMultPR::dropCandidate(int i)
{
   --usedCandidates;
   candidates[i] = candidates[usedCandidates];
}

// With every value kept current (PRICE_ALL): covectors from the last down
// to 0, then vectors from the last down to 0, one best value from -t that a
// strictly smaller value replaces, so equal values keep the covector and,
// within a side, the higher number.
VectorId TvnParMultPR::scanAllEntering() const
{
   const double t = tolerance();
   double best = -t;
   VectorId chosen;
   for(int i = solver->covectorCount() - 1; i >= 0; --i)
   {
      if(solver->theCoTest[i] < best)
      {
         best = solver->theCoTest[i];
         chosen = solver->covectorIdAt(i);
      }
   }
   for(int i = solver->vectorCount() - 1; i >= 0; --i)
   {
      if(solver->theTest[i] < best)
      {
         best = solver->theTest[i];
         chosen = solver->vectorIdAt(i);
      }
   }
   return chosen;
}

// Partial multiple pricing (PRICE_PARTIAL), t the tolerance, "violated"
// meaning a test value below -t:
//   1. refresh the pool: a vector's pricing and test values are computed
//      anew, a covector's test is read; no longer violated entries leave;
//   2. drop the least violated entries until partialPricingSize places are
//      free;
//   3. price partitions p = currentPartition + 1, ... (mod partitionCount):
//      vectors and covectors numbered count - p - 1, count - p - 1 -
//      partitionCount, ... down to 0; violated ones join the pool; at least
//      one and at most every partition, until wantedCandidates are pooled;
//   4. the most violated pool entry enters (it stays in the pool until the
//      refresh finds it satisfied).
VectorId TvnParMultPR::pickEntering()
{
   if(solver->pricingMode != TvnSolver::PRICE_PARTIAL)
      return scanAllEntering();

   const double t = tolerance();
   if(partitionCount <= 0)
      partitionCount = partitionsFor(*solver);
   if(currentPartition < 0 || currentPartition >= partitionCount)
      currentPartition = 0;
   const int start = currentPartition;
   const int vectors = solver->vectorCount();
   const int covectors = solver->covectorCount();
   const int rep = static_cast<int>(solver->representation);

   for(int i = usedCandidates - 1; i >= 0; --i)
   {
      const VectorId& id = candidates[i].id;
      const int k = solver->indexOf(id);
      const bool vectorKind = id.info * rep > 0;
      if(k < 0 || k >= (vectorKind ? vectors : covectors))
      {
         dropCandidate(i); // its row or column is gone
         continue;
      }
      double value;
      if(vectorKind)
      {
         solver->rebuildPvecAt(k);
         value = solver->rebuildTestAt(k);
      }
      else
         value = solver->theCoTest[k];
      candidates[i].value = value;
      if(value >= -t)
         dropCandidate(i);
   }

   while(usedCandidates > 0 && candidates.size() - usedCandidates < partialPricingSize)
   {
      int largest = 0;
      for(int i = 1; i < usedCandidates; ++i)
      {
         if(candidates[i].value > candidates[largest].value)
            largest = i;
      }
      dropCandidate(largest);
   }

   do
   {
      currentPartition = (currentPartition + 1) % partitionCount;
      const int p = currentPartition;
      for(int e = vectors - p - 1; e >= 0; e -= partitionCount)
      {
         solver->rebuildPvecAt(e);
         const double v = solver->rebuildTestAt(e);
         if(v < -t)
            addCandidate(solver->vectorIdAt(e), v);
      }
      for(int e = covectors - p - 1; e >= 0; e -= partitionCount)
      {
         const double v = solver->theCoTest[e];
         if(v < -t)
            addCandidate(solver->covectorIdAt(e), v);
      }
   } while(usedCandidates < wantedCandidates && currentPartition != start);

   if(usedCandidates == 0)
      return VectorId();

   wantedCandidates = std::min(partialPricingSize, usedCandidates + 1);
   int best = 0;
   for(int i = 1; i < usedCandidates; ++i)
   {
      if(candidates[i].value < candidates[best].value)
         best = i;
   }
   return candidates[best].id;
}

} // namespace tarven
