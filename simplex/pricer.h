#ifndef TARVEN_SIMPLEX_PRICER_H
#define TARVEN_SIMPLEX_PRICER_H

#include "basis/vector_id.h"
#include "simplex/price_records.h"
#include "simplex/solver.h"
#include "simplex/strategy_memory.h"

namespace tarven
{

/// Orders PriceCandidate arrays so that larger values come first:
/// compare(a, b) < 0 when a.value > b.value. `candidates` is aimed by the
/// caller at the array being sorted.
struct CandidateComparator
{
   const PriceCandidate* candidates = nullptr;

   double operator()(const PriceCandidate& a, const PriceCandidate& b) const
   {
      return b.value - a.value;
   }
};

/// Candidate of the partial multiple pricer: an id with its pricing value.
struct ParMultCandidate
{
   VectorId id;
   double value;
};

/// The pricer: chooses the entering variable (entering algorithm) or the
/// leaving basis position (leaving algorithm) of every iteration.
///
/// Contract with the solver: attachSolver when the solver initializes its
/// vectors or loads the pricer into an initialized solver; detachSolver when
/// an LP is loaded or read, when the pricer is replaced and when the basis is
/// discarded; changeRepresentation on a representation switch while this
/// pricer is attached to that solver; changeAlgorithmType at the start of a
/// solve and after every switch of algorithm (a pricer resets its phase state
/// there); setTolerance at the start of each phase; pickEntering or
/// pickLeaving in every iteration, followed after the step by
/// updateAfterEnter(lastEnteredId, lastPosition) or
/// updateAfterLeave(lastPosition, lastLeftId). The dimension-change
/// notifications serve callers that change the LP under an attached pricer;
/// the solver calls none of them.
///
/// A pricer never owns the solver. It changes the solver's state only where
/// its own class says so (violation lists and flags, the pricing mode, work
/// vectors and extra solves).
class TvnPricer : public StrategyMemory
{
public:
   const char* name;         ///< strategy name, not owned
   TvnSolver* solver;        ///< attached solver; null while detached; not owned
   double pricingTolerance;  ///< pricing tolerance, read by tolerance(); 0 after construction
   CandidateComparator comparator; ///< null array after construction and in every copy

   explicit TvnPricer(const char* strategy)
      : name(strategy), solver(nullptr), pricingTolerance(0.0), comparator()
   {
   }
   /// Copies name, solver and tolerance; the comparator starts without array.
   TvnPricer(const TvnPricer& other)
      : name(other.name), solver(other.solver), pricingTolerance(other.pricingTolerance),
        comparator()
   {
   }
   TvnPricer& operator=(const TvnPricer& other)
   {
      if(this != &other)
      {
         name = other.name;
         solver = other.solver;
         pricingTolerance = other.pricingTolerance;
      }
      return *this;
   }

   // Virtual operations, in slot order.

   virtual const char* strategyName() const
   {
      return name;
   }
   virtual void attachSolver(TvnSolver* s)
   {
      solver = s;
   }
   virtual void detachSolver()
   {
      solver = nullptr;
   }
   virtual TvnSolver* attachedSolver() const
   {
      return solver;
   }
   virtual double tolerance() const
   {
      return pricingTolerance;
   }
   virtual void setTolerance(double t)
   {
      pricingTolerance = t;
   }
   virtual void changeAlgorithmType(TvnSolver::AlgorithmType)
   {
   }
   virtual void changeRepresentation(TvnSolver::Representation)
   {
   }
   /// The leaving basis position, or -1 for none.
   virtual int pickLeaving() = 0;
   virtual void updateAfterLeave(int /*position*/, VectorId& /*leftId*/)
   {
   }
   /// The entering id, or an invalid id for none.
   virtual VectorId pickEntering() = 0;
   virtual void updateAfterEnter(VectorId& /*enteredId*/, int /*position*/)
   {
   }
   virtual void vectorsAdded(int /*count*/)
   {
   }
   virtual void covectorsAdded(int /*count*/)
   {
   }
   virtual void vectorRemoved(int /*i*/)
   {
   }
   /// perm[i]: the new number of old entry i, or -1 when it was removed.
   virtual void vectorsRemovedByPermutation(const int* /*perm*/)
   {
   }
   virtual void covectorRemoved(int /*i*/)
   {
   }
   virtual void covectorsRemovedByPermutation(const int* /*perm*/)
   {
   }
   virtual bool checkConsistency() const
   {
      return true;
   }
   virtual ~TvnPricer()
   {
      name = nullptr;
      solver = nullptr;
   }
   /// A heap copy of the same class, owned by the caller, still attached to
   /// the same solver.
   virtual TvnPricer* duplicate() const = 0;
};

} // namespace tarven

#endif
