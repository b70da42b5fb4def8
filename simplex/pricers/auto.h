#ifndef TARVEN_SIMPLEX_PRICERS_AUTO_H
#define TARVEN_SIMPLEX_PRICERS_AUTO_H

#include "simplex/pricer.h"
#include "simplex/pricers/devex.h"
#include "simplex/pricers/steep.h"

namespace tarven
{

/// The automatic pricer: Devex for the first steepFromIteration iterations
/// of a solve, where its cheap updates pay off, steepest edge (simple start
/// weights) from then on, where its fewer iterations do. Every request goes
/// to the active inner pricer; the inactive one keeps its weights, receives
/// no updates and starts a fresh phase when it becomes active.
class TvnAutoPR : public TvnPricer
{
public:
   int steepFromIteration;   ///< 10000: from this iteration count on steepest edge is active
   TvnPricer* activePricer;  ///< devex or steep, never null
   TvnDevexPR devex;
   TvnSteepPR steep;

   TvnAutoPR();
   /// Copies the switch point and both inner pricers; the copy's active
   /// pricer is its own inner pricer of the source's active kind.
   TvnAutoPR(const TvnAutoPR& other);
   TvnAutoPR& operator=(const TvnAutoPR& other);
   ~TvnAutoPR() override;

   /// Attaches both inner pricers, then starts a phase of the solver's
   /// algorithm on the active one.
   void attachSolver(TvnSolver* s) override;
   void detachSolver() override;
   void setTolerance(double t) override;
   void changeAlgorithmType(TvnSolver::AlgorithmType type) override;
   void changeRepresentation(TvnSolver::Representation rep) override;

   int pickLeaving() override;
   void updateAfterLeave(int position, VectorId& leftId) override;
   VectorId pickEntering() override;
   void updateAfterEnter(VectorId& enteredId, int position) override;

   TvnPricer* duplicate() const override;

private:
   /// Activates the pricer that the iteration count calls for; a newly
   /// active one starts a phase of `type`.
   void switchIfNeeded(TvnSolver::AlgorithmType type);
};

} // namespace tarven

#endif
