#ifndef TARVEN_SIMPLEX_PRICERS_WEIGHTED_SELECTION_H
#define TARVEN_SIMPLEX_PRICERS_WEIGHTED_SELECTION_H

// The candidate selection that the weighted pricers share: a dense scan, a
// walk over a violation list, and a short list of the best candidates that
// is rebuilt after every factorization and updated from the entries that the
// last step changed in between; the choice among these for the leaving and
// the entering algorithm; and the weight and delta housekeeping both pricers
// do alike.
//
// Vocabulary. A side is one family of test values: the covector side
// (theCoTest, ids from covectorIdAt) or the vector side (theTest, ids from
// vectorIdAt). An entry with value v is violated when v < -t for the pricer
// tolerance t (v = -t is not). A violated entry gets a positive score from
// the pricer (Devex: v^2 / w); larger scores win. Flags of the solver, per
// entry: 0 not listed, 1 in the violation list, 2 also held in a short list.

#include "foundation/arrays.h"
#include "foundation/dense_vector.h"
#include "foundation/index_set.h"
#include "foundation/semi_sparse_vector.h"
#include "foundation/sorting.h"
#include "simplex/price_records.h"
#include "simplex/pricer.h"

namespace tarven
{

/// The solver data and pricer work storage of one pricing side.
struct PricingSide
{
   const DenseVector<double>& test;          ///< the side's test values
   OwnedIndexSet& violations;                ///< numbers listed as violated
   GrowArray<int>& flags;                    ///< 0 / 1 / 2 per number, see above
   const OwnedIndexSet& updates;             ///< numbers changed by the last step
   GrowArray<PriceCandidate>& candidates;    ///< rebuild work array (the pricer's)
   OwnedIndexSet& shortList;                 ///< the pricer's short list
   int count;                                ///< numbers of the side: 0 .. count-1
};

/// The outcome of one selection: the number, its score and its weight.
/// `index` -1 means no candidate; `score` is the best so far and starts at 0.
struct SideChoice
{
   int index = -1;
   double score = 0.0;
   double weight = 0.0;
};

namespace weighted_selection_detail
{
/// Removes list position k (the last entry takes its place) and clears the
/// number's flag.
inline void unlist(OwnedIndexSet& list, GrowArray<int>& flags, int k)
{
   const int i = list.index(k);
   list.remove(k, k);
   flags[i] = 0;
}

template <class Score>
inline void offer(SideChoice& choice, const Score& score, int i, double s)
{
   if(s > choice.score)
   {
      choice.index = i;
      choice.score = s;
      choice.weight = score.weight(i);
   }
}
} // namespace weighted_selection_detail

// Each procedure below takes a Score object with
//   double operator()(int i, double v) const   the score of violated entry i
//   double weight(int i) const                 the reference weight of entry i
// and improves `choice` (strictly greater scores only).

/// Dense scan: numbers 0 .. count-1 upwards; equal scores keep the lower
/// number.
template <class Score>
void denseScanSide(const PricingSide& side, double t, const Score& score, SideChoice& choice)
{
   const DenseVector<double>& test = side.test;
   for(int i = 0; i < side.count; ++i)
   {
      const double v = test[i];
      if(v < -t)
         weighted_selection_detail::offer(choice, score, i, score(i, v));
   }
}

/// List walk: the violation list from its last entry to its first (an entry
/// moved into a visited place is not visited twice); entries no longer
/// violated leave the list with flag 0. Equal scores keep the entry met
/// first.
template <class Score>
void listWalkSide(const PricingSide& side, double t, const Score& score, SideChoice& choice)
{
   const DenseVector<double>& test = side.test;
   for(int k = side.violations.size() - 1; k >= 0; --k)
   {
      const int i = side.violations.index(k);
      const double v = test[i];
      if(v < -t)
         weighted_selection_detail::offer(choice, score, i, score(i, v));
      else
         weighted_selection_detail::unlist(side.violations, side.flags, k);
   }
}

/// Short-list rebuild. Every violated listed number becomes a candidate
/// (flag 1); stale numbers leave the violation list in the entering
/// algorithm (`entering`) and stay untouched in the leaving one, whose list
/// the solver keeps itself. The candidates are sorted partially by
/// descending score for `wanted` leading places; the first r of them (r the
/// last place the sort knows to be final: 0, 1, n-1 for a full sort of n >= 2,
/// else at least wanted-1) form the new short list with flag 2. The first
/// candidate is the side's choice.
template <class Score>
void rebuildShortListSide(const PricingSide& side, double t, const Score& score, bool entering,
                          int wanted, CandidateComparator& comparator, SideChoice& choice)
{
   GrowArray<PriceCandidate>& candidates = side.candidates;
   candidates.resize(0);
   side.shortList.clear();

   const DenseVector<double>& test = side.test;
   for(int k = side.violations.size() - 1; k >= 0; --k)
   {
      const int i = side.violations.index(k);
      const double v = test[i];
      if(v < -t)
      {
         side.flags[i] = 1;
         candidates.append(PriceCandidate{i, score(i, v)});
      }
      else if(entering)
         weighted_selection_detail::unlist(side.violations, side.flags, k);
   }

   comparator.candidates = candidates.data;
   const int sorted = partialQuickSort(candidates.data, comparator, 0, candidates.size(), wanted);
   comparator.candidates = nullptr;

   for(int k = 0; k < sorted; ++k)
   {
      const int i = candidates[k].index;
      side.shortList.append(i);
      side.flags[i] = 2;
   }
   if(sorted > 0 && candidates[0].value > choice.score)
   {
      choice.index = candidates[0].index;
      choice.score = candidates[0].value;
      choice.weight = score.weight(choice.index);
   }
}

/// Short-list update between two factorizations. The short list is scored
/// (stale numbers leave it with flag 0) and m is its smallest score (0 when
/// nothing in it is violated); then the numbers of the update list whose flag
/// is 1 join the short list (flag 2) when their score exceeds m. In the
/// entering algorithm a considered number that is no longer violated gets
/// flag 0 and is skipped; the leaving algorithm's update list holds violated
/// positions only.
template <class Score>
void updateShortListSide(const PricingSide& side, double t, const Score& score, bool entering,
                         SideChoice& choice)
{
   const DenseVector<double>& test = side.test;
   OwnedIndexSet& shortList = side.shortList;

   bool anyViolated = false;
   double smallest = 0.0;
   for(int k = shortList.size() - 1; k >= 0; --k)
   {
      const int i = shortList.index(k);
      const double v = test[i];
      if(v < -t)
      {
         const double s = score(i, v);
         weighted_selection_detail::offer(choice, score, i, s);
         if(!anyViolated || s < smallest)
            smallest = s;
         anyViolated = true;
      }
      else
         weighted_selection_detail::unlist(shortList, side.flags, k);
   }
   if(!anyViolated)
      smallest = 0.0;

   for(int k = side.updates.size() - 1; k >= 0; --k)
   {
      const int i = side.updates.index(k);
      if(side.flags[i] != 1)
         continue;
      const double v = test[i];
      if(entering && !(v < -t))
      {
         side.flags[i] = 0;
         continue;
      }
      const double s = score(i, v);
      if(s > smallest)
      {
         shortList.append(i);
         side.flags[i] = 2;
         weighted_selection_detail::offer(choice, score, i, s);
      }
   }
}

/// The covector side of solver s: theCoTest with its lists, over the
/// covectors, with the pricer's work storage.
inline PricingSide coTestPricingSide(TvnSolver& s, GrowArray<PriceCandidate>& candidates,
                                     OwnedIndexSet& shortList)
{
   return PricingSide{s.theCoTest,         s.coTestViolations,
                      s.coTestViolationFlags, s.coTestUpdateList,
                      candidates,          shortList,
                      s.covectorCount()};
}

/// The vector side of solver s: theTest with its lists, over the vectors.
inline PricingSide testPricingSide(TvnSolver& s, GrowArray<PriceCandidate>& candidates,
                                   OwnedIndexSet& shortList)
{
   return PricingSide{s.theTest,         s.testViolations,
                      s.testViolationFlags, s.testUpdateList,
                      candidates,          shortList,
                      s.vectorCount()};
}

/// A short list emptied with room for n numbers, and a candidate array with
/// room for n candidates (its size unchanged).
inline void prepareShortList(OwnedIndexSet& shortList, GrowArray<PriceCandidate>& candidates,
                             int n)
{
   shortList.clear();
   shortList.setCapacity(n);
   candidates.setCapacity(n);
}

/// The short lists a new phase of type `type` works with, prepared for the
/// solver's counts: both entering sides that use list pricing in the
/// hypersparse entering algorithm, the covector side in the hypersparse
/// leaving one with list pricing.
inline void prepareShortLists(const TvnSolver& s, TvnSolver::AlgorithmType type,
                              OwnedIndexSet& coTestShortList,
                              GrowArray<PriceCandidate>& coTestCandidates,
                              OwnedIndexSet& testShortList,
                              GrowArray<PriceCandidate>& testCandidates)
{
   if(type == TvnSolver::ENTER)
   {
      if(s.hypersparseEnter)
      {
         if(s.coTestListPricing)
            prepareShortList(coTestShortList, coTestCandidates, s.covectorCount());
         if(s.testListPricing)
            prepareShortList(testShortList, testCandidates, s.vectorCount());
      }
   }
   else if(s.leaveListPricing && s.hypersparseLeave)
      prepareShortList(coTestShortList, coTestCandidates, s.covectorCount());
}

/// w re-dimensioned to n, the entries from the old dimension on := value.
inline void growWeights(DenseVector<double>& w, int n, double value)
{
   const int old = w.dim();
   w.setDimension(n);
   for(int i = old; i < n; ++i)
      w[i] = value;
}

/// Every entry of w := value.
inline void fillWeights(DenseVector<double>& w, double value)
{
   for(int i = 0; i < w.dim(); ++i)
      w[i] = value;
}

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

/// The same in list order (from the first listed); with an invalid list for
/// every nonzero entry upwards.
template <class Visit>
void forEachListedForward(const SemiSparseVector<double>& delta, Visit visit)
{
   if(delta.isIndexValid())
   {
      for(int k = 0; k < delta.size(); ++k)
         visit(delta.index(k));
   }
   else
   {
      for(int i = 0; i < delta.dim(); ++i)
      {
         if(delta[i] != 0.0)
            visit(i);
      }
   }
}

/// The leaving selection over the covector side of solver s: with list
/// pricing the short list (updated while it holds two or more numbers and
/// the basis has been updated since the last factorization, else rebuilt)
/// in the hypersparse algorithm, the list walk otherwise; without list
/// pricing denseScan(side, t, score, choice), the pricer's own scan order.
template <class Score, class DenseScan>
void selectLeavingSide(const TvnSolver& s, const PricingSide& side, double t, const Score& score,
                       CandidateComparator& comparator, DenseScan denseScan, SideChoice& choice)
{
   if(s.hypersparseLeave)
   {
      if(s.leaveListPricing)
      {
         if(side.shortList.size() >= 2 && s.updateCount != 0)
            updateShortListSide(side, t, score, false, choice);
         else
            rebuildShortListSide(side, t, score, false, s.maxUpdates, comparator, choice);
      }
      else
         denseScan(side, t, score, choice);
   }
   else if(s.leaveListPricing)
      listWalkSide(side, t, score, choice);
   else
      denseScan(side, t, score, choice);
}

/// The entering selection over one side of solver s. The hypersparse
/// algorithm (not after a refinement) updates a short list of two or more
/// numbers once the basis has been updated and rebuilds it otherwise; the
/// list walk serves list pricing before a refinement; everything else scans
/// densely.
template <class Score>
void selectEnteringSide(const TvnSolver& s, const PricingSide& side, double t, const Score& score,
                        bool listPricing, bool refined, CandidateComparator& comparator,
                        SideChoice& choice)
{
   if(s.hypersparseEnter && !refined)
   {
      if(side.shortList.size() >= 2 && s.updateCount != 0)
      {
         if(listPricing)
            updateShortListSide(side, t, score, true, choice);
         else
            denseScanSide(side, t, score, choice);
      }
      else if(listPricing)
         rebuildShortListSide(side, t, score, true, s.maxUpdates, comparator, choice);
      else
         denseScanSide(side, t, score, choice);
   }
   else if(listPricing && !refined)
      listWalkSide(side, t, score, choice);
   else
      denseScanSide(side, t, score, choice);
}

} // namespace tarven

#endif
