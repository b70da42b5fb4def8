#include "simplex/pricers/devex.h"

#include "foundation/messages.h"
#include "simplex/solver.h"

namespace tarven
{

namespace
{
/// Start weight of new entries: 2.0 while entering, 1.0 while leaving.
double startWeight(const TvnSolver& s)
{
   return s.algorithmType == TvnSolver::ENTER ? 2.0 : 1.0;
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
      fillWeights(weights, 2.0);
      fillWeights(coWeights, 2.0);
   }
   else
      fillWeights(coWeights, 1.0);
   if(solver != nullptr)
      prepareShortLists(*solver, type, coTestShortList, coTestCandidates, testShortList,
                        testCandidates);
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
   return coTestPricingSide(*solver, coTestCandidates, coTestShortList);
}

PricingSide TvnDevexPR::testSide()
{
   return testPricingSide(*solver, testCandidates, testShortList);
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
   SideChoice choice;
   selectLeavingSide(*solver, coTestSide(), t, DevexScore{coWeights}, comparator,
                     denseScanSide<DevexScore>, choice);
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
   SideChoice coChoice;
   SideChoice choice;
   selectEnteringSide(*solver, coTestSide(), t, DevexScore{coWeights}, solver->coTestListPricing,
                      refined, comparator, coChoice);
   selectEnteringSide(*solver, testSide(), t, DevexScore{weights}, solver->testListPricing,
                      refined, comparator, choice);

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
