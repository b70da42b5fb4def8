#ifndef TARVEN_SIMPLEX_PRICERS_DEVEX_H
#define TARVEN_SIMPLEX_PRICERS_DEVEX_H

#include "foundation/arrays.h"
#include "foundation/dense_vector.h"
#include "foundation/index_set.h"
#include "simplex/price_records.h"
#include "simplex/pricer.h"
#include "simplex/pricers/weighted_selection.h"

namespace tarven
{

/// Reference-weight pricer: a violated test value v (v < -t) scores v^2 / w,
/// w approximating the squared length of the candidate's edge; the largest
/// score wins. One weight per vector (`weights`) and one per covector, in the
/// leaving algorithm per basis position (`coWeights`); both are updated after
/// every step from the change vectors that the step leaves in the solver.
///
/// The entering algorithm starts every weight at 2.0, the leaving algorithm
/// every covector weight at 1.0 (the vector weights keep their values). With
/// hypersparse pricing the pricer keeps short lists of the best candidates
/// between two factorizations (see weighted_selection.h).
class TvnDevexPR : public TvnPricer
{
public:
   double lastWeight;                          ///< weight of the last candidate returned
   DenseVector<double> weights;                ///< one per vector
   DenseVector<double> coWeights;              ///< one per covector / basis position
   GrowArray<PriceCandidate> coTestCandidates; ///< covector-side rebuild work array
   GrowArray<PriceCandidate> testCandidates;   ///< vector-side rebuild work array
   OwnedIndexSet coTestShortList;              ///< covector numbers in the short list (flag 2)
   OwnedIndexSet testShortList;                ///< vector numbers in the short list (flag 2)
   bool refined;                               ///< the phase took its refinement step

   TvnDevexPR();
   /// Copies name, solver, tolerance, lastWeight and both weight vectors; the
   /// candidate arrays and short lists start empty, the comparator null.
   TvnDevexPR(const TvnDevexPR& other);
   /// Assigns name, solver, tolerance, lastWeight and both weight vectors.
   TvnDevexPR& operator=(const TvnDevexPR& other);
   ~TvnDevexPR() override;

   /// Stores the solver, then sizes the weights for its representation.
   void attachSolver(TvnSolver* s) override;
   /// Starts the phase: initializeWeights(type), refinement allowed again.
   void changeAlgorithmType(TvnSolver::AlgorithmType type) override;
   /// While attached: weights for the solver's vector and covector counts.
   void changeRepresentation(TvnSolver::Representation rep) override;

   int pickLeaving() override;
   void updateAfterLeave(int position, VectorId& leftId) override;
   VectorId pickEntering() override;
   void updateAfterEnter(VectorId& enteredId, int position) override;

   /// `weights` takes the solver's vector count; new entries start at 2.0 in
   /// the entering algorithm, 1.0 in the leaving one.
   void vectorsAdded(int count) override;
   /// The same for `coWeights` and the covector count.
   void covectorsAdded(int count) override;

   bool checkConsistency() const override
   {
      return true;
   }

   TvnPricer* duplicate() const override;

   /// ENTER: every weight 2.0, and with hypersparse entering pricing the
   /// short lists and candidate arrays of the list-priced sides get room for
   /// their side. LEAVE: every covector weight 1.0 (vector weights kept), and
   /// the covector short list prepared when leave list pricing and
   /// hypersparse leave pricing are both on.
   void initializeWeights(TvnSolver::AlgorithmType type);

private:
   /// Score v^2 / w over one weight vector.
   struct DevexScore
   {
      const DenseVector<double>& w;
      double operator()(int i, double v) const
      {
         return v * v / w[i];
      }
      double weight(int i) const
      {
         return w[i];
      }
   };

   PricingSide coTestSide();
   PricingSide testSide();
   /// Gives the weight vectors the solver's current counts when an LP change
   /// under the attached pricer left them behind, so no pick reads past them.
   void fitWeightsToSolver();
   /// One leaving selection with tolerance t, without refinement.
   SideChoice selectLeaving(double t);
   /// One entering selection over both sides with tolerance t.
   VectorId selectEntering(double t);
   /// Writes the refinement message at full verbosity.
   static void reportRefinement();
};

} // namespace tarven

#endif
