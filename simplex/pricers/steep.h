#ifndef TARVEN_SIMPLEX_PRICERS_STEEP_H
#define TARVEN_SIMPLEX_PRICERS_STEEP_H

#include "foundation/arrays.h"
#include "foundation/dense_vector.h"
#include "foundation/index_set.h"
#include "foundation/semi_sparse_vector.h"
#include "simplex/price_records.h"
#include "simplex/pricer.h"
#include "simplex/pricers/weighted_selection.h"

namespace tarven
{

/// How the steepest-edge weights start a phase.
enum SteepWeightStart
{
   COMPUTED_WEIGHTS = 0, ///< the exact squared edge lengths (one solve per basis position when leaving)
   SIMPLE_WEIGHTS = 1    ///< 1 or 2, refined by the updates
};

/// Steepest-edge pricer. A violated test value v (v < -t) scores
///   leaving, basis position i:   v^2 / max(coWeights[i], t) * positionPreferences[i]
///   entering, covector i:        v^2 / coWeights[i] * coPreferences[i]
///   entering, vector i:          v^2 / weights[i] * preferences[i]
/// where the weights track the squared length of the candidate's edge:
///   leaving:  coWeights[i] = |row i of B^-1|^2 (the dual edge),
///   entering: weights[j] = 1 + |B^-1 a_j|^2 (the primal edge of vector j),
/// and the preference multipliers differ from 1 by less than 1e-8 so that
/// equal scores are ordered by a fixed rule instead of by scan order.
///
/// After each selection the pricer computes the step's update column itself
/// (rho = B^-T e_r into the delta of CoPvec when leaving, alpha = B^-1 a_q
/// into the delta of Fvec when entering) and registers one extra solve with
/// the solver, whose result `workResult` feeds the exact weight update:
///   leaving:  workResult = B^-1 rho,
///   entering: workResult = B^-T alpha.
///
/// The candidate selection (dense scan, list walk, short lists, refinement)
/// is the shared one of weighted_selection.h.
class TvnSteepPR : public TvnPricer
{
public:
   DenseVector<double> weights;                ///< one per vector
   DenseVector<double> coWeights;              ///< one per covector; per basis position when leaving
   DenseVector<double> workResult;             ///< covector count; result of the registered extra solve
   SemiSparseVector<double> workVector;        ///< the update column of the last selection; rhs of the extra solve
   GrowArray<PriceCandidate> coTestCandidates; ///< covector-side rebuild work array
   GrowArray<PriceCandidate> testCandidates;   ///< vector-side rebuild work array
   OwnedIndexSet coTestShortList;              ///< covector numbers in the short list (flag 2)
   OwnedIndexSet testShortList;                ///< vector numbers in the short list (flag 2)
   double enteringWeight;                      ///< gamma = 1 + |alpha|^2 of the last entering selection
   int preferenceType;                         ///< algorithm the multipliers were set up for; 0 none
   GrowArray<double> coPreferences;            ///< one multiplier per covector
   GrowArray<double> preferences;              ///< one multiplier per vector
   GrowArray<double> positionPreferences;      ///< per basis position: the multiplier recorded for it
   SteepWeightStart weightStart;
   bool refined;                               ///< the phase took its refinement step
   int tauPosition;                            ///< position whose leaving step solves workResult = B^-1 rho; -1 none

   explicit TvnSteepPR(const char* strategy = "Steep", SteepWeightStart start = SIMPLE_WEIGHTS);
   /// Copies name, solver, tolerance, the weight and work vectors, the
   /// entering weight, the multipliers and the weight start; candidate
   /// arrays and short lists start empty, the comparator null, refined false.
   TvnSteepPR(const TvnSteepPR& other);
   /// Assigns the fields that the copy constructor copies.
   TvnSteepPR& operator=(const TvnSteepPR& other);
   ~TvnSteepPR() override;

   /// Stores s; for a solver, sizes the work vectors and multiplier arrays to
   /// its counts and marks the multipliers as not set up.
   void attachSolver(TvnSolver* s) override;
   /// Drops the solver (and a registration of this pricer's work vectors
   /// that the solver still holds); the multipliers need a new set-up.
   void detachSolver() override;
   /// Starts a phase: multipliers (unless set up for this type), start
   /// weights, cleared work vectors, refinement allowed again.
   void changeAlgorithmType(TvnSolver::AlgorithmType type) override;
   /// When the covector count changed with the representation, the weights
   /// of the vectors and the covectors exchange their roles.
   void changeRepresentation(TvnSolver::Representation rep) override;

   int pickLeaving() override;
   void updateAfterLeave(int position, VectorId& leftId) override;
   VectorId pickEntering() override;
   void updateAfterEnter(VectorId& enteredId, int position) override;

   void vectorsAdded(int count) override;
   void covectorsAdded(int count) override;
   void vectorRemoved(int i) override;
   void vectorsRemovedByPermutation(const int* perm) override;
   void covectorRemoved(int i) override;
   void covectorsRemovedByPermutation(const int* perm) override;

   bool checkConsistency() const override
   {
      return true;
   }

   TvnPricer* duplicate() const override;

   /// The multipliers for `type` (nothing when already set up for it):
   /// with e = 1e-8 / (vectors + covectors + 1), negated for ENTER,
   /// coPreferences[i] = 1 - i e and preferences[i] = 1 + i e.
   void setupPreferences(TvnSolver::AlgorithmType type);
   /// The start weights of a phase of `type` (see weightStart).
   void setupWeights(TvnSolver::AlgorithmType type);
   /// The multiplier of a row or column of the solver's LP.
   double preferenceOf(const VectorId& id) const;

private:
   PricingSide coTestSide();
   PricingSide testSide();
   /// Gives the weights and multipliers the solver's current counts when an
   /// LP change under the attached pricer left them behind.
   void fitToSolver();
   /// One leaving selection with tolerance t, without refinement.
   SideChoice selectLeaving(double t);
   /// One entering selection over both sides with tolerance t: the covector
   /// (>= 0) or vector number and which side it belongs to.
   SideChoice selectEntering(double t, bool& covectorSide);
   /// workResult := B^-1 rho of the basis before the exchange at position r
   /// (at the places listed in the delta of Fvec), from the basis after it.
   void solveTauAfterExchange(int r);
};

/// The steepest-edge pricer whose weights start at their exact values.
class TvnSteepExPR : public TvnSteepPR
{
public:
   TvnSteepExPR() : TvnSteepPR("SteepEx", COMPUTED_WEIGHTS) {}
   TvnSteepExPR(const TvnSteepExPR& other) : TvnSteepPR(other) {}
   TvnSteepExPR& operator=(const TvnSteepExPR& other)
   {
      TvnSteepPR::operator=(other);
      return *this;
   }
   ~TvnSteepExPR() override;

   TvnPricer* duplicate() const override;
};

} // namespace tarven

#endif
