#ifndef TARVEN_SIMPLEX_PRICERS_WEIGHTED_SELECTION_H
#define TARVEN_SIMPLEX_PRICERS_WEIGHTED_SELECTION_H

// The candidate selection that the weighted pricers share: a dense scan, a
// walk over a violation list, and a short list of the best candidates that
// is rebuilt after every factorization and updated from the entries that the
// last step changed in between.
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

} // namespace tarven

#endif
