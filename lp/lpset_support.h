#ifndef TARVEN_LP_LPSET_SUPPORT_H
#define TARVEN_LP_LPSET_SUPPORT_H

#include "foundation/sparse_vector.h"
#include "foundation/svset.h"

namespace tarven
{
namespace lpset_support
{

/// A source whose store holds nothing but which has (empty) members is copied
/// by the sparse-vector set as a set without members, while the extension
/// vectors (sides, bounds, objective) keep one entry per source member: empty
/// members are put back until `set` has `wanted` of them.
template <class R>
void restoreEmptyMembers(SVSetBase<R>& set, int wanted)
{
   const OwnedSparseVector<R> empty(1);
   while(set.num() < wanted)
      set.add(empty);
}

/// After the flagged members of a set of `oldCount` were removed by perm:
/// the entry of every kept member i moves to its new number perm[i] in each
/// of the extension vectors, in the order given. Kept members only move down,
/// so no entry is overwritten before it moves.
template <class... Vectors>
void compactFlagged(const int perm[], int oldCount, Vectors&... vectors)
{
   for(int i = 0; i < oldCount; ++i)
   {
      if(perm[i] >= 0 && perm[i] != i)
         ((vectors[perm[i]] = vectors[i]), ...);
   }
}

} // namespace lpset_support
} // namespace tarven

#endif
