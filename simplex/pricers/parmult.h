#ifndef TARVEN_SIMPLEX_PRICERS_PARMULT_H
#define TARVEN_SIMPLEX_PRICERS_PARMULT_H

#include "foundation/arrays.h"
#include "simplex/pricer.h"

namespace tarven
{

/// Sets the partition count of the partial multiple pricer ((vectors +
/// covectors) / 17 + 1), its pool size (10 x 17), the free room kept in the
/// pool (17) and the most candidates a pick tries to gather (17).
constexpr int partialPricingSize = 17;

/// Partial multiple pricer for the entering algorithm. It keeps a pool of
/// violated candidates across iterations and, instead of pricing every
/// vector, prices interleaved partitions (every partitionCount-th vector and
/// covector) until it has enough candidates; the most violated pool entry
/// enters. While it serves the entering algorithm the solver runs in
/// PRICE_PARTIAL mode and the pricer computes the pricing and test values it
/// needs itself. The leaving algorithm gets a dense most-violated scan.
class TvnParMultPR : public TvnPricer
{
public:
   GrowArray<ParMultCandidate> candidates; ///< the pool; the first usedCandidates entries are in use
   int partitionCount;                     ///< number of interleaved partitions
   int usedCandidates;                     ///< pool entries in use
   int wantedCandidates;                   ///< pool entries a pick tries to reach
   int currentPartition;                   ///< partition priced last

   TvnParMultPR();
   /// Copies name, solver, tolerance, the pool and the four counters.
   TvnParMultPR(const TvnParMultPR& other);
   TvnParMultPR& operator=(const TvnParMultPR& other);
   ~TvnParMultPR() override;

   /// Stores s; for a solver, fixes the partition count for its dimensions
   /// and sizes the pool.
   void attachSolver(TvnSolver* s) override;
   /// ENTER: empty pool and PRICE_PARTIAL; LEAVE: PRICE_ALL. Both restart at
   /// partition 0 wanting 8 candidates.
   void changeAlgorithmType(TvnSolver::AlgorithmType type) override;

   int pickLeaving() override;
   VectorId pickEntering() override;

   TvnPricer* duplicate() const override;

private:
   /// Appends (id, value) at place usedCandidates.
   void addCandidate(const VectorId& id, double value);
   /// Removes pool place i: the last used candidate moves into it.
   void dropCandidate(int i);
   /// The full most-violated scan of PRICE_ALL mode.
   VectorId scanAllEntering() const;
};

} // namespace tarven

#endif
