#include "simplex/pricers/steep.h"

#include <algorithm>

#include "foundation/messages.h"
#include "foundation/sparse_vector.h"
#include "simplex/solver.h"

namespace tarven
{

namespace
{
/// Best score of a selection before any candidate: every violated entry
/// qualifies.
constexpr double noScore = -1e100;

/// The unit vector of basis position r, from the solver's own set when it
/// has one that far (else `spare`, set to it).
const SparseVector<double>& unitOfPosition(const TvnSolver& s, int r, UnitVector& spare)
{
   if(r < s.slackUnitVectors.size())
      return s.slackUnitVectors[r];
   spare = UnitVector(r);
   return spare;
}

/// 1 / it for the weight floors, with an iteration count that has not
/// started yet counted as the first.
double inverseIterations(int it)
{
   return 1.0 / static_cast<double>(it > 0 ? it : 1);
}

/// Leaving score v^2 / max(w_i, t) * p_i: a weight below the tolerance
/// cannot blow a score up beyond v^2 / t.
struct LeaveScore
{
   const DenseVector<double>& w;
   const GrowArray<double>& preference;
   double t;
   double operator()(int i, double v) const
   {
      return v * v / std::max(w[i], t) * preference[i];
   }
   double weight(int i) const
   {
      return w[i];
   }
};

/// Entering score v^2 / w_i * p_i over one side.
struct EnterScore
{
   const DenseVector<double>& w;
   const GrowArray<double>& preference;
   double operator()(int i, double v) const
   {
      return v * v / w[i] * preference[i];
   }
   double weight(int i) const
   {
      return w[i];
   }
};

/// Dense leaving scan: positions from the last down to 0; a violated
/// position with a strictly greater score wins, so equal scores keep the
/// higher position.
void denseScanLeaving(const PricingSide& side, double t, const LeaveScore& score,
                      SideChoice& choice)
{
   const DenseVector<double>& test = side.test;
   for(int i = side.count - 1; i >= 0; --i)
   {
      const double v = test[i];
      if(v < -t)
      {
         const double s = score(i, v);
         if(s > choice.score)
         {
            choice.index = i;
            choice.score = s;
            choice.weight = score.weight(i);
         }
      }
   }
}

SideChoice emptyChoice()
{
   SideChoice choice;
   choice.score = noScore;
   return choice;
}
} // namespace

// ---------------------------------------------------------------------------
// Construction and copies
// ---------------------------------------------------------------------------

TvnSteepPR::TvnSteepPR(const char* strategy, SteepWeightStart start)
   : TvnPricer(strategy), weights(), coWeights(), workResult(), workVector(0, 1e-16),
     coTestCandidates(), testCandidates(), coTestShortList(8), testShortList(8),
     enteringWeight(1.0), preferenceType(0), coPreferences(), preferences(),
     positionPreferences(), weightStart(start), refined(false), tauPosition(-1)
{
}

TvnSteepPR::TvnSteepPR(const TvnSteepPR& other)
   : TvnPricer(other), weights(other.weights), coWeights(other.coWeights),
     workResult(other.workResult), workVector(other.workVector), coTestCandidates(),
     testCandidates(), coTestShortList(8), testShortList(8),
     enteringWeight(other.enteringWeight), preferenceType(other.preferenceType),
     coPreferences(other.coPreferences), preferences(other.preferences),
     positionPreferences(other.positionPreferences), weightStart(other.weightStart),
     refined(false), tauPosition(-1)
{
}

TvnSteepPR& TvnSteepPR::operator=(const TvnSteepPR& other)
{
   if(this != &other)
   {
      TvnPricer::operator=(other);
      weights = other.weights;
      coWeights = other.coWeights;
      workResult = other.workResult;
      workVector = other.workVector;
      enteringWeight = other.enteringWeight;
      preferenceType = other.preferenceType;
      coPreferences = other.coPreferences;
      preferences = other.preferences;
      positionPreferences = other.positionPreferences;
      weightStart = other.weightStart;
      tauPosition = -1;
   }
   return *this;
}

TvnSteepPR::~TvnSteepPR() = default;

TvnPricer* TvnSteepPR::duplicate() const
{
   return new TvnSteepPR(*this);
}

TvnSteepExPR::~TvnSteepExPR() = default;

TvnPricer* TvnSteepExPR::duplicate() const
{
   return new TvnSteepExPR(*this);
}

// ---------------------------------------------------------------------------
// Attachment, phases, representation
// ---------------------------------------------------------------------------

void TvnSteepPR::attachSolver(TvnSolver* s)
{
   solver = s;
   if(s == nullptr)
      return;
   const int covectors = s->covectorCount();
   workResult.clear();
   workResult.setDimension(covectors);
   workVector.clear();
   workVector.setDimension(covectors);
   positionPreferences.resize(covectors);
   coPreferences.resize(covectors);
   preferences.resize(s->vectorCount());
   preferenceType = 0;
}

void TvnSteepPR::detachSolver()
{
   // The solver must not write into this pricer's vectors once it is gone.
   if(solver != nullptr)
   {
      if(solver->extraSolveResult1 == &workResult)
         solver->extraSolveResult1 = nullptr;
      if(solver->extraSolveRhs1 == &workVector)
         solver->extraSolveRhs1 = nullptr;
      if(solver->extraCoSolveResult1 == &workResult)
         solver->extraCoSolveResult1 = nullptr;
      if(solver->extraCoSolveRhs1 == &workVector)
         solver->extraCoSolveRhs1 = nullptr;
   }
   solver = nullptr;
   preferenceType = 0;
}

double TvnSteepPR::preferenceOf(const VectorId& id) const
{
   if(!id.isValid())
      return 1.0;
   if(id.info * static_cast<int>(solver->representation) > 0)
   {
      const int n = solver->indexOf(id);
      return n >= 0 && n < preferences.size() ? preferences[n] : 1.0;
   }
   const int n = solver->indexOf(id);
   return n >= 0 && n < coPreferences.size() ? coPreferences[n] : 1.0;
}

// e = 1e-8 / (n + m + 1) keeps every multiplier within 1e-8 of 1, so that
// it only orders scores that are equal up to that relative amount. ENTER
// (e < 0) favours high covector and low vector numbers, LEAVE the opposite.
void TvnSteepPR::setupPreferences(TvnSolver::AlgorithmType type)
{
   if(static_cast<int>(type) == preferenceType)
      return;
   double e = 1e-8 / static_cast<double>(solver->vectorCount() + solver->covectorCount() + 1);
   if(type == TvnSolver::ENTER)
      e = -e;
   for(int i = 0; i < coPreferences.size(); ++i)
      coPreferences[i] = 1.0 - static_cast<double>(i) * e;
   for(int i = 0; i < preferences.size(); ++i)
      preferences[i] = 1.0 + static_cast<double>(i) * e;
   preferenceType = static_cast<int>(type);
}

// Start weights of a phase.
//   SIMPLE:   ENTER coWeights 2, weights 1; LEAVE coWeights 1.
//   COMPUTED: ENTER coWeights 1 (a slack's edge e_i has length 1 beyond
//             the unit entry itself), weights[j] = 1 + |a_j|^2, the edge
//             length on the slack basis; LEAVE coWeights[i] = |B^-T e_i|^2,
//             one transposed solve per position.
// LEAVE also records the multiplier of the variable at each position.
void TvnSteepPR::setupWeights(TvnSolver::AlgorithmType type)
{
   const int covectors = solver->covectorCount();
   if(weightStart == COMPUTED_WEIGHTS)
      TVN_MSG_INFO1(messageStream << " --- initializing steepest edge multipliers" << std::endl;);

   coWeights.setDimension(covectors);
   if(type == TvnSolver::ENTER)
   {
      const int vectors = solver->vectorCount();
      weights.setDimension(vectors);
      if(weightStart == SIMPLE_WEIGHTS)
      {
         fillWeights(coWeights, 2.0);
         fillWeights(weights, 1.0);
      }
      else
      {
         fillWeights(coWeights, 1.0);
         for(int j = 0; j < vectors; ++j)
         {
            const SparseVector<double>& a = solver->vectorSet->vector(j);
            double sum = 1.0;
            for(int k = 0; k < a.size(); ++k)
               sum += a.value(k) * a.value(k);
            weights[j] = sum;
         }
      }
      return;
   }

   if(weightStart == SIMPLE_WEIGHTS)
   {
      for(int i = covectors - 1; i >= 0; --i)
      {
         positionPreferences[i] = preferenceOf(solver->basisIds[i]);
         coWeights[i] = 1.0;
      }
      return;
   }

   SemiSparseVector<double> row(covectors, solver->epsilon());
   UnitVector spare;
   for(int i = covectors - 1; i >= 0; --i)
   {
      positionPreferences[i] = preferenceOf(solver->basisIds[i]);
      if(!solver->isFactorized)
         solver->factorizeBasis();
      solver->linearSolver->solveTransposedSparse(row, unitOfPosition(*solver, i, spare));
      coWeights[i] = row.squaredLength();
   }
}

void TvnSteepPR::changeAlgorithmType(TvnSolver::AlgorithmType type)
{
   if(solver == nullptr)
      return;
   const double eps = solver->epsilon();
   if(eps != workVector.getEpsilon())
   {
      workVector.setEpsilon(eps);
      workVector.setIndexValid(false);
   }

   const int vectors = solver->vectorCount();
   const int covectors = solver->covectorCount();
   // Multipliers set up for other counts must be computed again.
   if(preferences.size() != vectors || coPreferences.size() != covectors)
      preferenceType = 0;
   preferences.resize(vectors);
   coPreferences.resize(covectors);
   positionPreferences.resize(covectors);

   setupPreferences(type);
   setupWeights(type);

   workResult.clear();
   workResult.setDimension(covectors);
   workVector.clear();
   workVector.setDimension(covectors);
   refined = false;

   prepareShortLists(*solver, type, coTestShortList, coTestCandidates, testShortList,
                     testCandidates);
}

void TvnSteepPR::changeRepresentation(TvnSolver::Representation)
{
   if(solver == nullptr)
      return;
   const int covectors = solver->covectorCount();
   if(workResult.dim() == covectors)
      return;
   DenseVector<double> vectorWeights(weights);
   weights = coWeights;
   coWeights = vectorWeights;
   workResult.clear();
   workResult.setDimension(covectors);
}

// ---------------------------------------------------------------------------
// LP dimension changes under an attached pricer
// ---------------------------------------------------------------------------

void TvnSteepPR::vectorsAdded(int)
{
   if(solver == nullptr)
      return;
   const int vectors = solver->vectorCount();
   preferences.resize(vectors);
   if(solver->algorithmType == TvnSolver::ENTER)
      growWeights(weights, vectors, 2.0);
   else
      weights.setDimension(vectors);
   preferenceType = 0;
   setupPreferences(solver->algorithmType);
}

void TvnSteepPR::covectorsAdded(int)
{
   if(solver == nullptr)
      return;
   const int covectors = solver->covectorCount();
   const int oldPositions = positionPreferences.size();
   positionPreferences.resize(covectors);
   coPreferences.resize(covectors);
   workResult.setDimension(covectors);
   growWeights(coWeights, covectors, 1.0);
   preferenceType = 0;
   setupPreferences(solver->algorithmType);
   // New positions get the multiplier of the variable there, so that no
   // score reads an unset multiplier.
   for(int i = oldPositions; i < covectors; ++i)
      positionPreferences[i] =
         i < solver->basisIds.size() ? preferenceOf(solver->basisIds[i]) : 1.0;
}

void TvnSteepPR::vectorRemoved(int i)
{
   if(solver == nullptr)
      return;
   const int vectors = solver->vectorCount();
   if(i >= 0 && i < weights.dim() && vectors < weights.dim())
      weights[i] = weights[weights.dim() - 1];
   weights.setDimension(vectors);
   preferenceType = 0;
}

void TvnSteepPR::vectorsRemovedByPermutation(const int* perm)
{
   if(solver == nullptr)
      return;
   const int vectors = solver->vectorCount();
   if(solver->algorithmType == TvnSolver::ENTER)
   {
      for(int i = 0; i < weights.dim(); ++i)
      {
         const int target = perm[i];
         if(target >= 0 && target < weights.dim())
            weights[target] = weights[i];
      }
   }
   weights.setDimension(vectors);
   preferenceType = 0;
}

void TvnSteepPR::covectorRemoved(int i)
{
   if(solver == nullptr)
      return;
   const int covectors = solver->covectorCount();
   if(i >= 0 && i < coWeights.dim() && covectors < coWeights.dim())
      coWeights[i] = coWeights[coWeights.dim() - 1];
   coWeights.setDimension(covectors);
   preferenceType = 0;
}

void TvnSteepPR::covectorsRemovedByPermutation(const int* perm)
{
   if(solver == nullptr)
      return;
   for(int i = 0; i < coWeights.dim(); ++i)
   {
      const int target = perm[i];
      if(target >= 0 && target < coWeights.dim())
         coWeights[target] = coWeights[i];
   }
   coWeights.setDimension(solver->covectorCount());
   preferenceType = 0;
}

void TvnSteepPR::fitToSolver()
{
   if(coWeights.dim() != solver->covectorCount() || workResult.dim() != solver->covectorCount()
      || positionPreferences.size() != solver->covectorCount()
      || coPreferences.size() != solver->covectorCount())
      covectorsAdded(solver->covectorCount());
   if(preferences.size() != solver->vectorCount()
      || (solver->algorithmType == TvnSolver::ENTER && weights.dim() != solver->vectorCount()))
      vectorsAdded(solver->vectorCount());
}

// ---------------------------------------------------------------------------
// Sides
// ---------------------------------------------------------------------------

PricingSide TvnSteepPR::coTestSide()
{
   return coTestPricingSide(*solver, coTestCandidates, coTestShortList);
}

PricingSide TvnSteepPR::testSide()
{
   return testPricingSide(*solver, testCandidates, testShortList);
}

// ---------------------------------------------------------------------------
// Leaving algorithm: basis positions of theCoTest, weights coWeights.
// ---------------------------------------------------------------------------

SideChoice TvnSteepPR::selectLeaving(double t)
{
   SideChoice choice = emptyChoice();
   selectLeavingSide(*solver, coTestSide(), t, LeaveScore{coWeights, positionPreferences, t},
                     comparator, denseScanLeaving, choice);
   return choice;
}

// Selection, one refinement per phase with t / 2 over every position, then
// rho = B^-T e_r (row r of B^-1) into the delta of CoPvec for the leaving
// step, and the registration of B workResult = rho as that step's extra
// solve.
int TvnSteepPR::pickLeaving()
{
   fitToSolver();
   tauPosition = -1;
   const double t = tolerance();
   SideChoice choice = selectLeaving(t);
   if(choice.index < 0 && !refined)
   {
      refined = true;
      TVN_MSG_INFO3(messageStream << "WSTEEP03 trying refinement step.." << std::endl;);
      const double half = t * 0.5;
      choice = emptyChoice();
      denseScanLeaving(coTestSide(), half, LeaveScore{coWeights, positionPreferences, half},
                       choice);
   }
   if(choice.index < 0)
      return -1;

   const int r = choice.index;
   if(!solver->isFactorized)
      solver->factorizeBasis();
   UnitVector spare;
   SemiSparseVector<double>& rho = solver->CoPvec->delta;
   solver->linearSolver->solveTransposedSparse(rho, unitOfPosition(*solver, r, spare));
   workVector = rho;
   solver->extraSolveResult1 = &workResult;
   solver->extraSolveRhs1 = &workVector;
   tauPosition = r;
   return r;
}

// tau = B^-1 rho for the basis before the exchange at position r, when the
// step did not solve it, from the basis after it: that basis is B E with
// E = I + (alpha - e_r) e_r^T, so B^-1 = E B'^-1 and with t = B'^-1 rho,
// tau_k = t_k + alpha_k t_r (k != r); only the listed k of alpha are read.
void TvnSteepPR::solveTauAfterExchange(int r)
{
   if(!solver->isFactorized)
      solver->factorizeBasis();
   const SemiSparseVector<double>& alpha = solver->Fvec->delta;
   workResult.clear();
   solver->linearSolver->solveDense(workResult, solver->CoPvec->delta);
   const double tr = workResult[r];
   forEachListedForward(alpha, [&](int k) {
      if(k != r)
         workResult[k] += alpha[k] * tr;
   });
}

// After a leaving step at position r with alpha = B^-1 a_q (delta of Fvec,
// over positions), rho = B^-T e_r (delta of CoPvec) and tau = B^-1 rho
// (workResult), the dual edge weights w_k = |row k of B^-1|^2 of the new
// basis are
//   w_r' = g = |rho|^2 / alpha_r^2,
//   w_k' = w_k + (alpha_k g - (2 / alpha_r) tau_k) alpha_k   (listed k != r).
// A weight below 0.1 + 1/it (round-off has eaten it) is raised to that
// floor; an overflowing one becomes 1 / tolerance.
void TvnSteepPR::updateAfterLeave(int position, VectorId& leftId)
{
   // The step solved tau only when this pricer picked its position; the
   // retry of a position set aside as unstable is picked by the solver.
   const bool tauSolved = tauPosition == position;
   tauPosition = -1;
   if(!leftId.isValid())
      return;
   fitToSolver();
   const int r = position;
   if(r < 0 || r >= solver->covectorCount())
      return;

   positionPreferences[r] = preferenceOf(leftId);

   const SemiSparseVector<double>& alpha = solver->Fvec->delta;
   const SemiSparseVector<double>& rho = solver->CoPvec->delta;
   const double pivot = alpha[r];
   if(pivot == 0.0)
      return; // no exchange can have taken place on a zero pivot

   if(!tauSolved)
      solveTauAfterExchange(r);

   const double g = rho.squaredLength() * (1.0 / pivot) * (1.0 / pivot);
   const double lower = inverseIterations(solver->iterationCount()) + 0.1;
   const double twoOverPivot = 2.0 / pivot;
   const double overflow = 1.0 / tolerance();
   forEachListedForward(alpha, [&](int k) {
      const double a = alpha[k];
      double w = coWeights[k] + (a * g - twoOverPivot * workResult[k]) * a;
      if(w < lower)
         w = lower;
      else if(w >= 1e100)
         w = overflow;
      coWeights[k] = w;
   });
   coWeights[r] = g;
}

// ---------------------------------------------------------------------------
// Entering algorithm: the covector side (theCoTest, coWeights) and the
// vector side (theTest, weights).
// ---------------------------------------------------------------------------

SideChoice TvnSteepPR::selectEntering(double t, bool& covectorSide)
{
   SideChoice coChoice = emptyChoice();
   SideChoice choice = emptyChoice();
   selectEnteringSide(*solver, coTestSide(), t, EnterScore{coWeights, coPreferences},
                      solver->coTestListPricing, refined, comparator, coChoice);
   selectEnteringSide(*solver, testSide(), t, EnterScore{weights, preferences},
                      solver->testListPricing, refined, comparator, choice);

   // A covector is preferred unless the best vector scores more than 1.25
   // times as much.
   if(coChoice.index >= 0 && (choice.index < 0 || coChoice.score > 0.8 * choice.score))
   {
      covectorSide = true;
      return coChoice;
   }
   covectorSide = false;
   return choice;
}

// Selection (one refinement per phase with t / 2, after which the phase
// scans densely), then alpha = B^-1 a_q into the delta of Fvec (solved for
// the coming basis update, so the step does not solve again), gamma =
// 1 + |alpha|^2, and the registration of workResult^T B = alpha^T as the
// entering step's extra transposed solve.
VectorId TvnSteepPR::pickEntering()
{
   fitToSolver();
   const double t = tolerance();
   bool covectorSide = false;
   SideChoice choice = selectEntering(t, covectorSide);
   if(choice.index < 0 && !refined)
   {
      refined = true;
      TVN_MSG_INFO3(messageStream << "WSTEEP05 trying refinement step.." << std::endl;);
      choice = selectEntering(t * 0.5, covectorSide);
   }
   if(choice.index < 0)
      return VectorId();

   const VectorId q = covectorSide ? solver->covectorIdAt(choice.index)
                                   : solver->vectorIdAt(choice.index);
   const SparseVector<double>& a =
      q.isRowId() ? solver->vectorOf(RowId(q)) : solver->vectorOf(ColId(q));
   if(!solver->isFactorized)
      solver->factorizeBasis();
   SemiSparseVector<double>& alpha = solver->Fvec->delta;
   solver->linearSolver->solveForUpdate(alpha, a);
   workVector = alpha;
   enteringWeight = workVector.squaredLength() + 1.0;
   solver->extraCoSolveResult1 = &workResult;
   solver->extraCoSolveRhs1 = &workVector;
   return q;
}

// After an entering step that exchanged position r with alpha = B^-1 a_q
// (delta of Fvec), rho_r = B^-T e_r (delta of CoPvec, over covectors),
// delta_j = rho_r . a_j (delta of Pvec, over vectors) and w = B^-T alpha
// (workResult), the primal edge weights gamma_j = 1 + |B^-1 a_j|^2 follow
//   e = delta_j / alpha_r,
//   gamma_j' = gamma_j + e (e gamma - 2 a_j . w)
// with a_j the unit vector for a covector (a_j . w = w_j). Weights are kept
// at least 2 + 1/it; an overflowing one becomes 1 / epsilon.
void TvnSteepPR::updateAfterEnter(VectorId&, int position)
{
   if(position < 0 || position >= solver->covectorCount())
      return;
   fitToSolver();

   const double pivot = solver->Fvec->delta[position];
   if(pivot == 0.0)
      return; // no exchange can have taken place on a zero pivot
   const double c = 1.0 / pivot;
   const double lower = inverseIterations(solver->iterationCount()) + 2.0;
   const double overflow = 1.0 / solver->epsilon();
   const double gamma = enteringWeight;

   auto bounded = [&](double w) {
      if(w < lower)
         return lower;
      if(w > 1e100)
         return overflow;
      return w;
   };

   const SemiSparseVector<double>& coDelta = solver->CoPvec->delta;
   forEachListedBackward(coDelta, [&](int k) {
      const double e = c * coDelta[k];
      coWeights[k] = bounded(coWeights[k] + e * (e * gamma - 2.0 * workResult[k]));
   });

   const SemiSparseVector<double>& delta = solver->Pvec->delta;
   const auto& vectors = *solver->vectorSet;
   auto update = [&](int k) {
      const double e = c * delta[k];
      const double d = vectors.vector(k).dot(workResult);
      weights[k] = bounded(weights[k] + (e * gamma - 2.0 * d) * e);
   };
   if(!delta.isIndexValid())
   {
      forEachListedBackward(delta, update);
      return;
   }
   // The listed vectors lie anywhere in their store: each is fetched a few
   // dot products ahead.
   const int* list = delta.indexArray();
   const int count = delta.size();
   for(int p = count - 1; p >= 0; --p)
   {
      vectors.prefetchAhead(list, p, count, -1);
      update(list[p]);
   }
}

} // namespace tarven
