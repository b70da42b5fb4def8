#include "simplex/pricers/devex.h"

#include "foundation/messages.h"
#include "simplex/solver.h"

namespace tarven
{

namespace
{
/// Calls visit(i) for every listed position i of `delta`, from the last
/// listed to the first; with an invalid list for every nonzero entry, from
/// the top position down.
template <class Visit>
void forEachListedBackward(const SemiSparseVector<double>& delta, Visit visit)
{
   if(delta.isIndexValid())
   {
      for(int k = delta.size() - 1; k >= 0; --k)
         visit(delta.index(k));
   }
   else
   {
      for(int i = delta.dim() - 1; i >= 0; --i)
      {
         if(delta[i] != 0.0)
            visit(i);
      }
   }
}

/// Start weight of new entries: 2.0 while entering, 1.0 while leaving.
double startWeight(const TvnSolver& s)
{
   return s.algorithmType == TvnSolver::ENTER ? 2.0 : 1.0;
}

/// w := the given dimension, entries from `from` on set to `value`.
void growWeights(DenseVector<double>& w, int dimension, double value)
{
   const int old = w.dim();
   w.setDimension(dimension);
   for(int i = old; i < dimension; ++i)
      w[i] = value;
}

/// A short list emptied with room for n numbers, and a candidate array
/// with room for n candidates (its size unchanged).
void prepareShortList(OwnedIndexSet& shortList, GrowArray<PriceCandidate>& candidates, int n)
{
   shortList.clear();
   shortList.setCapacity(n);
   candidates.setCapacity(n);
}
} // namespace

TvnDevexPR::TvnDevexPR()
   : TvnPricer("Devex"), lastWeight(1.0), weights(), coWeights(), coTestCandidates(),
     testCandidates(), coTestShortList(8), testShortList(8), refined(false)
{
}

TvnDevexPR::TvnDevexPR(const TvnDevexPR& other)
   : TvnPricer(other), lastWeight(other.lastWeight), weights(other.weights),
     coWeights(other.coWeights), coTestCandidates(), testCandidates(), coTestShortList(8),
     testShortList(8), refined(false)
{
}

TvnDevexPR& TvnDevexPR::operator=(const TvnDevexPR& other)
{
   if(this != &other)
   {
      TvnPricer::operator=(other);
      lastWeight = other.lastWeight;
      weights = other.weights;
      coWeights = other.coWeights;
   }
   return *this;
}

TvnDevexPR::~TvnDevexPR() = default;

TvnPricer* TvnDevexPR::duplicate() const
{
   return new TvnDevexPR(*this);
}

void TvnDevexPR::attachSolver(TvnSolver* s)
{
   solver = s;
   if(s != nullptr)
      changeRepresentation(s->representation);
}

void TvnDevexPR::changeAlgorithmType(TvnSolver::AlgorithmType type)
{
   initializeWeights(type);
   refined = false;
}

void TvnDevexPR::changeRepresentation(TvnSolver::Representation)
{
   if(solver == nullptr)
      return;
   vectorsAdded(solver->vectorCount());
   covectorsAdded(solver->covectorCount());
}

void TvnDevexPR::vectorsAdded(int)
{
   if(solver != nullptr)
      growWeights(weights, solver->vectorCount(), startWeight(*solver));
}

void TvnDevexPR::covectorsAdded(int)
{
   if(solver != nullptr)
      growWeights(coWeights, solver->covectorCount(), startWeight(*solver));
}

void TvnDevexPR::initializeWeights(TvnSolver::AlgorithmType type)
{
   if(type == TvnSolver::ENTER)
   {
      for(int i = 0; i < weights.dim(); ++i)
         weights[i] = 2.0;
      for(int i = 0; i < coWeights.dim(); ++i)
         coWeights[i] = 2.0;
      if(solver != nullptr && solver->hypersparseEnter)
      {
         if(solver->coTestListPricing)
            prepareShortList(coTestShortList, coTestCandidates, solver->covectorCount());
         if(solver->testListPricing)
            prepareShortList(testShortList, testCandidates, solver->vectorCount());
      }
   }
   else
   {
      for(int i = 0; i < coWeights.dim(); ++i)
         coWeights[i] = 1.0;
      if(solver != nullptr && solver->leaveListPricing && solver->hypersparseLeave)
         prepareShortList(coTestShortList, coTestCandidates, solver->covectorCount());
   }
}

void TvnDevexPR::fitWeightsToSolver()
{
   if(weights.dim() != solver->vectorCount())
      vectorsAdded(solver->vectorCount());
   if(coWeights.dim() != solver->covectorCount())
      covectorsAdded(solver->covectorCount());
}

PricingSide TvnDevexPR::coTestSide()
{
   return PricingSide{solver->theCoTest,         solver->coTestViolations,
                      solver->coTestViolationFlags, solver->coTestUpdateList,
                      coTestCandidates,          coTestShortList,
                      solver->covectorCount()};
}

PricingSide TvnDevexPR::testSide()
{
   return PricingSide{solver->theTest,         solver->testViolations,
                      solver->testViolationFlags, solver->testUpdateList,
                      testCandidates,          testShortList,
                      solver->vectorCount()};
}

void TvnDevexPR::reportRefinement()
{
   TVN_MSG_INFO3(messageStream << "WDEVEX02 trying refinement step.." << std::endl;);
}

// ---------------------------------------------------------------------------
// Leaving algorithm: positions of theCoTest (feasibility tests), weights in
// coWeights.
// ---------------------------------------------------------------------------

SideChoice TvnDevexPR::selectLeaving(double t)
{
   const PricingSide side = coTestSide();
   const DevexScore score{coWeights};
   SideChoice choice;
   if(solver->hypersparseLeave)
   {
      if(solver->leaveListPricing)
      {
         if(coTestShortList.size() >= 2 && solver->updateCount != 0)
            updateShortListSide(side, t, score, false, choice);
         else
            rebuildShortListSide(side, t, score, false, solver->maxUpdates, comparator, choice);
      }
      else
         denseScanSide(side, t, score, choice);
   }
   else if(solver->leaveListPricing)
      listWalkSide(side, t, score, choice);
   else
      denseScanSide(side, t, score, choice);
   return choice;
}

int TvnDevexPR::pickLeaving()
{
   fitWeightsToSolver();
   const double t = tolerance();
   SideChoice choice = selectLeaving(t);
   if(choice.index < 0 && !refined)
   {
      // One retry per phase with half the tolerance, on every position.
      refined = true;
      reportRefinement();
      choice = SideChoice();
      denseScanSide(coTestSide(), t * 0.5, DevexScore{coWeights}, choice);
   }
   if(choice.index >= 0)
      lastWeight = choice.weight;
   return choice.index;
}

// After a leaving step at basis position r with pivot alpha_r (alpha the
// delta of Fvec, rho the delta of CoPvec, both over basis positions):
//   g = |rho|^2 / alpha_r^2,   w_k += alpha_k^2 g for listed k,   w_r = g.
// g is the weight of the leaving row of the new basis inverse, rho scaled by
// 1 / alpha_r; every other row k of the inverse gains alpha_k / alpha_r of it.
void TvnDevexPR::updateAfterLeave(int position, VectorId& leftId)
{
   if(!leftId.isValid())
      return;
   fitWeightsToSolver();
   if(position < 0 || position >= coWeights.dim())
      return;

   const SemiSparseVector<double>& alpha = solver->Fvec->delta;
   const SemiSparseVector<double>& rho = solver->CoPvec->delta;
   const double pivot = alpha[position];
   if(pivot == 0.0)
      return; // no exchange can have taken place on a zero pivot

   const double g = rho.squaredLength() * (1.0 / pivot) * (1.0 / pivot);
   forEachListedBackward(alpha, [&](int k) { coWeights[k] += alpha[k] * alpha[k] * g; });
   coWeights[position] = g;
}

// ---------------------------------------------------------------------------
// Entering algorithm: the covector side (theCoTest, coWeights) and the vector
// side (theTest, weights).
// ---------------------------------------------------------------------------

VectorId TvnDevexPR::selectEntering(double t)
{
   const bool hyper = solver->hypersparseEnter && !refined;
   const int updates = solver->updateCount;
   const int wanted = solver->maxUpdates;

   auto selectSide = [&](const PricingSide& side, const DenseVector<double>& w, bool listPricing,
                         SideChoice& choice) {
      const DevexScore score{w};
      if(hyper)
      {
         if(side.shortList.size() >= 2 && updates != 0)
         {
            if(listPricing)
               updateShortListSide(side, t, score, true, choice);
            else
               denseScanSide(side, t, score, choice);
         }
         else if(listPricing)
            rebuildShortListSide(side, t, score, true, wanted, comparator, choice);
         else
            denseScanSide(side, t, score, choice);
      }
      else if(listPricing && !refined)
         listWalkSide(side, t, score, choice);
      else
         denseScanSide(side, t, score, choice);
   };

   SideChoice coChoice;
   SideChoice choice;
   selectSide(coTestSide(), coWeights, solver->coTestListPricing, coChoice);
   selectSide(testSide(), weights, solver->testListPricing, choice);

   // A covector is preferred unless the best vector scores more than 1.25
   // times as much.
   if(coChoice.index >= 0 && (choice.index < 0 || coChoice.score > 0.8 * choice.score))
   {
      lastWeight = coChoice.weight;
      return solver->covectorIdAt(coChoice.index);
   }
   if(choice.index >= 0)
   {
      lastWeight = choice.weight;
      return solver->vectorIdAt(choice.index);
   }
   return VectorId();
}

VectorId TvnDevexPR::pickEntering()
{
   fitWeightsToSolver();
   const double t = tolerance();
   VectorId id = selectEntering(t);
   if(!id.isValid() && !refined)
   {
      // One retry per phase with half the tolerance; from now on until the
      // next phase every entering selection scans densely.
      refined = true;
      reportRefinement();
      id = selectEntering(t * 0.5);
   }
   return id;
}

// After an entering step that exchanged basis position r with pivot alpha_r
// (alpha the delta of Fvec) and the entering candidate's weight w_q
// (lastWeight): f = w_q / alpha_r^2, and every weight of an entry k with a
// change d_k in the delta of CoPvec (covectors) or of Pvec (vectors) grows
// by d_k^2 f. A weight at most 1 or beyond 1e6 has lost touch with the edge
// lengths: all weights start again at 2.0.
void TvnDevexPR::updateAfterEnter(VectorId&, int position)
{
   if(position < 0 || position >= solver->covectorCount())
      return;
   fitWeightsToSolver();

   const double pivot = solver->Fvec->delta[position];
   if(pivot == 0.0)
      return; // no exchange can have taken place on a zero pivot
   const double f = (1.0 / pivot) * (1.0 / pivot) * lastWeight;

   auto grow = [&](const SemiSparseVector<double>& d, DenseVector<double>& w) {
      bool reset = false;
      forEachListedBackward(d, [&](int k) {
         if(reset)
            return;
         const double updated = w[k] + (d[k] * f) * d[k];
         w[k] = updated;
         if(updated <= 1.0 || updated > 1e6)
            reset = true;
      });
      return reset;
   };

   if(grow(solver->CoPvec->delta, coWeights) || grow(solver->Pvec->delta, weights))
      initializeWeights(TvnSolver::ENTER);
}

} // namespace tarven
