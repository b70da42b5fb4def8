#ifndef TARVEN_FOUNDATION_SVSET_H
#define TARVEN_FOUNDATION_SVSET_H

#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "foundation/arrays.h"
#include "foundation/keyed_set.h"
#include "foundation/linked_list.h"
#include "foundation/set_sizes.h"
#include "foundation/sparse_vector.h"

namespace tarven
{

/// A set of sparse vectors whose nonzeros share one store of Nonzero<R>
/// (the base ClassArray; its size is the store size). Each member owns a
/// contiguous block of the store, `capacity` entries long, whose first `size`
/// entries are its nonzeros. The blocks follow each other in the order of
/// `storeList` without gaps, the last one ending at the store size; only in
/// front of the first block may there be a hole. A member that must grow is
/// enlarged in place when it is last, otherwise moved to the end (its old
/// block going to its predecessor, or becoming the front hole). Vacant
/// entries are estimated incrementally; the estimate decides when the store
/// is packed rather than enlarged.
///
/// Members live in the slots of a keyed set, so they are addressed by number
/// and by stable key; the list links point into the keyed set's item array
/// and are rebased when that array moves.
template <class R>
class SVSetBase : public ClassArray<Nonzero<R>>
{
   template <class S>
   friend class SVSetBase;

public:
   /// A member vector: its block in the store and its neighbours in store order.
   class MemberVector : public SparseVector<R>
   {
   public:
      MemberVector* next;
      MemberVector* previous;

      MemberVector() : SparseVector<R>(), next(nullptr), previous(nullptr) {}

      /// Block start and length; the size is kept.
      void setBlock(Nonzero<R>* start, int capacity)
      {
         this->setStorage(start, capacity);
      }
      void setCapacity(int capacity)
      {
         this->setStorage(this->elementData(), capacity);
      }
   };

   typedef ClassArray<Nonzero<R>> Store;

protected:
   KeyedSet<MemberVector> members;
   LinkedList<MemberVector> storeList;
   int vacantEntries;
   int updatesSinceRecount;
   double keyGrowthFactor;

private:
   /// The recount happens on this many incremental changes of the estimate.
   static constexpr int RECOUNT_INTERVAL = 1000000;

   Nonzero<R>* storeEntry(int offset)
   {
      return this->data + offset;
   }

   /// Sum of the member sizes over the store list.
   std::int64_t sumOfSizes() const
   {
      std::int64_t sum = 0;
      for(const MemberVector* m = storeList.first; m != nullptr; m = storeList.next(m))
         sum += m->size();
      return sum;
   }

   void recountVacantEntries()
   {
      vacantEntries = narrowSize(static_cast<std::int64_t>(this->usedSize) - sumOfSizes());
      updatesSinceRecount = 0;
   }

   /// After the store block moved by `shift` bytes: every member's elements
   /// keep their offset, and the estimate is made exact.
   void rebaseElements(std::int64_t shift)
   {
      std::int64_t sum = 0;
      for(MemberVector* m = storeList.first; m != nullptr; m = storeList.next(m))
      {
         m->setBlock(shiftPointer(m->elementData(), shift), m->capacity());
         sum += m->size();
      }
      vacantEntries = narrowSize(static_cast<std::int64_t>(this->usedSize) - sum);
      updatesSinceRecount = 0;
   }

   /// After the key table's item array moved by `shift` bytes: the list ends
   /// and every link that is read (not the last member's next, not the first
   /// member's previous) keep their offset.
   void rebaseLinks(std::int64_t shift)
   {
      if(shift == 0 || storeList.first == nullptr)
         return;
      storeList.first = shiftPointer(storeList.first, shift);
      storeList.last = shiftPointer(storeList.last, shift);
      for(MemberVector* m = storeList.first; m != storeList.last; m = m->next)
      {
         m->next = shiftPointer(m->next, shift);
         m->next->previous = shiftPointer(m->next->previous, shift);
      }
   }

   /// Key table capacity := max(n, slots in use) with the links rebased.
   void growKeyTable(int n)
   {
      rebaseLinks(members.setCapacity(n));
   }

   /// Whether p points into this set's store block.
   bool inStore(const Nonzero<R>* p) const
   {
      const std::less<const Nonzero<R>*> before;
      return !before(p, this->data) && before(p, this->data + this->slotCapacity);
   }

   static int keyCapacityFor(int max)
   {
      return max <= 0 ? 8 : max;
   }
   static int storeCapacityFor(int max, int memMax)
   {
      if(memMax > 0)
         return memMax;
      const int n = narrowSize(8 * static_cast<std::int64_t>(keyCapacityFor(max)));
      return n < 1 ? 1 : n;
   }

   /// Copies n nonzeros from `source` (of any number type) into `target`, in order.
   template <class S>
   static void copyNonzeros(Nonzero<R>* target, const Nonzero<S>* source, int n)
   {
      for(int i = 0; i < n; ++i)
      {
         if constexpr(std::is_same<R, S>::value)
            target[i] = source[i];
         else
         {
            target[i].value = static_cast<R>(source[i].value);
            target[i].index = source[i].index;
         }
      }
   }

public:
   /// max <= 0 means 8 members, memMax <= 0 means 8 * max store entries (at
   /// least 1). The LP's row and column sets use (max, memMax, 1.1, 1.2).
   explicit SVSetBase(int max = 0, int memMax = 0, double keyGrowth = 1.1, double memFactor = 1.2)
      : Store(storeCapacityFor(max, memMax), memFactor), members(keyCapacityFor(max)), storeList(false),
        vacantEntries(0), updatesSinceRecount(0), keyGrowthFactor(keyGrowth)
   {
   }

   SVSetBase(const SVSetBase& source)
      : Store(1, 1.2), members(8), storeList(false), vacantEntries(0), updatesSinceRecount(0),
        keyGrowthFactor(source.keyGrowthFactor)
   {
      *this = source;
   }

   /// From the other number type: the source's members appended in number
   /// order, values converted (list order and holes are not reproduced).
   template <class S>
   explicit SVSetBase(const SVSetBase<S>& source)
      : Store(1, 1.2), members(8), storeList(false), vacantEntries(0), updatesSinceRecount(0),
        keyGrowthFactor(source.keyGrowthFactor)
   {
      clear(source.storeSize());
      if(source.storeSize() > 0)
         add(source);
   }

   virtual ~SVSetBase()
   {
      // Members live in the key table; the list only forgets them.
      storeList.clear(false);
   }

   /// Copies the store (holes included), the key table and the list order:
   /// every member sits at the same offset as in the source.
   /// Exchanges the whole set with `other` (store, key table, list order):
   /// members keep their addresses and their blocks, so no entry moves.
   void swapContents(SVSetBase& other) noexcept
   {
      Store::swapContents(other);
      members.swapContents(other.members);
      storeList.swapContents(other.storeList);
      std::swap(vacantEntries, other.vacantEntries);
      std::swap(updatesSinceRecount, other.updatesSinceRecount);
      std::swap(keyGrowthFactor, other.keyGrowthFactor);
   }

   SVSetBase& operator=(const SVSetBase& source)
   {
      if(this == &source)
         return *this;
      clear(source.storeSize());
      if(source.storeSize() <= 0)
         return *this;

      this->resize(source.storeSize());
      if constexpr(std::is_trivially_copyable<Nonzero<R>>::value)
         std::memcpy(static_cast<void*>(this->data), static_cast<const void*>(source.data),
                     static_cast<std::size_t>(source.storeSize()) * sizeof(Nonzero<R>));
      else
      {
         for(int i = 0; i < source.storeSize(); ++i)
            this->data[i] = source.data[i];
      }

      members = source.members;

      typedef typename KeyedSet<MemberVector>::Item Item;
      const char* sourceSlots = reinterpret_cast<const char*>(source.members.slots());
      for(const MemberVector* s = source.storeList.first; s != nullptr; s = source.storeList.next(s))
      {
         const std::ptrdiff_t slot = (reinterpret_cast<const char*>(s) - sourceSlots)
                                     / static_cast<std::ptrdiff_t>(sizeof(Item));
         MemberVector* m = &members.slots()[slot].data;
         const std::ptrdiff_t offset = s->elementData() - source.data;
         m->setBlock(storeEntry(static_cast<int>(offset)), s->capacity());
         m->setSize(s->size());
         storeList.append(m);
      }
      return *this;
   }

   // Queries.

   int num() const
   {
      return members.count();
   }
   SparseVector<R>& vector(int n)
   {
      return members.item(n);
   }
   const SparseVector<R>& vector(int n) const
   {
      return members.item(n);
   }
   /// Positions ahead of a loop over listed members at which their header
   /// and then their first elements are fetched early: the members lie
   /// anywhere in the store, and each costs two dependent loads before its
   /// first element is read.
   static constexpr int prefetchDistance = 8;
   /// The look-ahead of a loop at position k of the member numbers
   /// list[0 .. count - 1] that goes up (step 1) or down (step -1): the
   /// header of the member 2 x prefetchDistance positions on, the first
   /// elements of the one prefetchDistance positions on.
   void prefetchAhead(const int* list, int k, int count, int step) const
   {
      const int far = k + 2 * step * prefetchDistance;
      if(far >= 0 && far < count)
         __builtin_prefetch(&members.item(list[far]));
      const int near = k + step * prefetchDistance;
      if(near >= 0 && near < count)
         __builtin_prefetch(members.item(list[near]).elementData());
   }
   SparseVector<R>& vector(const ItemKey& k)
   {
      return members.item(k);
   }
   const SparseVector<R>& vector(const ItemKey& k) const
   {
      return members.item(k);
   }
   MemberVector& member(int n)
   {
      return members.item(n);
   }
   const MemberVector& member(int n) const
   {
      return members.item(n);
   }
   MemberVector& member(const ItemKey& k)
   {
      return members.item(k);
   }
   const ItemKey& key(int n) const
   {
      return members.key(n);
   }
   int number(const ItemKey& k) const
   {
      return members.number(k);
   }
   int storeSize() const
   {
      return this->usedSize;
   }
   int storeCapacity() const
   {
      return this->slotCapacity;
   }
   double storeGrowthFactor() const
   {
      return this->growthFactor;
   }
   int vectorCapacity() const
   {
      return members.capacity();
   }
   int vectorSlotsInUse() const
   {
      return members.slotsInUse();
   }
   int vacantEntriesEstimate() const
   {
      return vacantEntries;
   }
   int updatesSinceLastRecount() const
   {
      return updatesSinceRecount;
   }
   double keyGrowth() const
   {
      return keyGrowthFactor;
   }
   /// The members in the order of their blocks in the store.
   const LinkedList<MemberVector>& storeOrder() const
   {
      return storeList;
   }
   /// Offset of a member's block in the store.
   int offsetOf(const SparseVector<R>& v) const
   {
      return static_cast<int>(v.elementData() - this->data);
   }

   // Changes.

   /// Appends a copy of v as a new member; k receives its key (info 0).
   void add(ItemKey& k, const SparseVector<R>& v)
   {
      if(inStore(v.elementData()) && v.size() > 0)
      {
         // v is a view into this store, which may move or be packed below.
         const OwnedSparseVector<R> copy(v);
         add(k, copy);
         return;
      }
      if(members.count() >= members.capacity())
         setVectorCapacity(narrowGrowth(members.capacity() * keyGrowthFactor) + 9);
      MemberVector* m = createVector(v.size());
      copyNonzeros(m->elementData(), v.elementData(), v.size());
      m->setSize(v.size());
      k = members.key(members.count() - 1);
   }

   void add(const SparseVector<R>& v)
   {
      ItemKey k;
      add(k, v);
   }

   /// Appends copies of all members of source in its number order (values
   /// converted when S differs from R); room for all of them is made first.
   template <class S>
   void add(const SVSetBase<S>& source)
   {
      const int m = source.num();
      std::int64_t total = 0;
      for(int i = 0; i < m; ++i)
         total += source.vector(i).size();

      const std::int64_t needed = static_cast<std::int64_t>(m) + members.count();
      if(members.capacity() < needed)
      {
         const std::int64_t grown = m + static_cast<std::int64_t>(narrowGrowth(members.capacity() * keyGrowthFactor)) + 8;
         growKeyTable(narrowSize(grown));
      }
      ensureStoreSpace(narrowSize(total), true);

      for(int i = 0; i < m; ++i)
      {
         const int size = source.vector(i).size();
         MemberVector* v = createVector(size);
         // Re-fetched after createVector: a set may add itself.
         copyNonzeros(v->elementData(), source.vector(i).elementData(), size);
         v->setSize(size);
      }
   }

   /// A new empty member of capacity n (at least 1 in an empty store) at the
   /// end of the store and of the list.
   MemberVector* createVector(int n)
   {
      if(n < 0)
         n = 0;
      if(n <= 0 && this->usedSize == 0)
         n = 1;
      // The key table grows before the store is touched, so that a failure
      // there leaves no unowned store entries behind.
      if(members.capacity() < static_cast<std::int64_t>(members.count()) + 1)
         setVectorCapacity(narrowGrowth(members.capacity() * keyGrowthFactor) + 9);
      ensureStoreSpace(n, true);
      this->usedSize += n;

      MemberVector* m = new(members.createItem()) MemberVector();
      storeList.append(m);
      m->setBlock(storeEntry(this->usedSize - n), n);
      m->setSize(0);
      return m;
   }

   /// Gives m at least newCapacity entries: in place when m is the last
   /// block, else by moving m to the end of the store.
   void enlargeVector(MemberVector& m, int newCapacity)
   {
      if(m.capacity() >= newCapacity)
         return;
      const int s = m.size();

      if(&m == storeList.last)
      {
         ensureStoreSpace(newCapacity - m.capacity(), false);
         // A packing inside cut m down to its size, so the room made above
         // may be short of what m now needs.
         if(static_cast<std::int64_t>(this->usedSize) + newCapacity - m.capacity() > this->slotCapacity)
            ensureStoreSpace(newCapacity - m.capacity(), false);
         const int capacity = m.capacity();
         this->usedSize += newCapacity - capacity;
         updateVacantEntries(s - capacity);
      }
      else
      {
         ensureStoreSpace(newCapacity, true);
         const int q = this->usedSize;
         this->usedSize += newCapacity;
         Nonzero<R>* target = storeEntry(q);
         for(int i = 0; i < s; ++i)
            target[i] = m.element(i);
         if(&m != storeList.first)
         {
            MemberVector* predecessor = m.previous;
            predecessor->setCapacity(predecessor->capacity() + m.capacity());
         }
         updateVacantEntries(s);
         storeList.remove(&m);
         storeList.append(&m);
         m.setBlock(target, m.capacity());
      }
      m.setSize(s);
      m.setCapacity(newCapacity);
   }

   /// Removes member n; the member with the highest number takes number n.
   void remove(int n)
   {
      removeVector(member(n));
      members.removeNumber(n);
   }

   /// Removes every member n with perm[n] < 0; perm receives the new numbers
   /// of the kept members, which keep their order.
   void remove(int perm[])
   {
      for(int n = num() - 1; n >= 0; --n)
      {
         if(perm[n] < 0)
            removeVector(member(n));
      }
      members.remove(perm);
   }

   /// Unlinks m's block from the store; its key is removed separately.
   void removeVector(MemberVector& m)
   {
      if(&m == storeList.last)
      {
         this->usedSize -= m.capacity();
         updateVacantEntries(m.size() - m.capacity());
      }
      else
      {
         if(&m != storeList.first)
         {
            MemberVector* predecessor = m.previous;
            predecessor->setCapacity(predecessor->capacity() + m.capacity());
         }
         updateVacantEntries(m.size());
      }
      storeList.remove(&m);
   }

   /// No members, store size 0. A store far larger than needed is trimmed:
   /// to minNewSize when it exceeds minNewSize + 10000 (minNewSize > 0), else
   /// to 10000 when it exceeds 10000 (minNewSize <= 0).
   void clear(int minNewSize = 0)
   {
      this->usedSize = 0;
      if(minNewSize > 0)
      {
         if(this->slotCapacity > static_cast<std::int64_t>(minNewSize) + 10000)
            this->setCapacity(minNewSize, 0);
      }
      else if(this->slotCapacity > 10000)
         this->setCapacity(10000, 0);
      members.clear();
      storeList.clear(false);
      vacantEntries = 0;
      updatesSinceRecount = 0;
   }

   /// Key table capacity := max(n, slots in use); the list links are rebased.
   void setVectorCapacity(int n)
   {
      growKeyTable(n);
   }

   /// Store capacity := n (at least the store size); after a move the
   /// members' elements are rebased and the estimate made exact.
   void setStoreCapacity(int n)
   {
      const std::int64_t shift = this->setCapacity(n);
      if(shift != 0)
         rebaseElements(shift);
   }

   /// Room for n more store entries. A store that is short may first lose the
   /// last member's spare entries (shortenLast), then be packed when about a
   /// fifth of it is vacant and the vacancy covers the shortfall, and is else
   /// enlarged to max(int(capacity * growth), size + n).
   void ensureStoreSpace(int n, bool shortenLast)
   {
      if(this->slotCapacity >= static_cast<std::int64_t>(this->usedSize) + n)
         return;
      if(shortenLast && storeList.last != nullptr)
      {
         MemberVector* last = storeList.last;
         const int d = last->capacity() - last->size();
         this->usedSize -= d;
         last->setCapacity(last->size());
         updateVacantEntries(-d);
      }
      const std::int64_t shortfall = static_cast<std::int64_t>(this->usedSize) + n - this->slotCapacity;
      if(shortfall > 0 && vacantEntries >= shortfall
         && vacantEntries > (this->growthFactor - 1.0) * this->slotCapacity)
         packStore();
      const std::int64_t wanted = static_cast<std::int64_t>(this->usedSize) + n;
      if(this->slotCapacity >= wanted)
         return;
      std::int64_t c = narrowGrowth(this->slotCapacity * this->growthFactor);
      if(c < wanted)
         c = wanted;
      if constexpr(std::is_trivially_copyable<Nonzero<R>>::value
                   && std::is_trivially_destructible<Nonzero<R>>::value)
      {
         // Plain nonzeros are reallocated rather than copied into a fresh
         // block: a large store is remapped, not copied and touched anew.
         // Whether or not the block moved, the estimate is made exact, as a
         // move would make it.
         rebaseElements(this->reallocateCapacity(narrowSize(c)));
      }
      else
      {
         const std::int64_t shift = this->setCapacity(narrowSize(c));
         if(shift != 0)
            rebaseElements(shift);
      }
   }

   /// Moves all blocks to the front in list order, each cut to its size.
   void packStore()
   {
      int p = 0;
      for(MemberVector* m = storeList.first; m != nullptr; m = storeList.next(m))
      {
         Nonzero<R>* target = storeEntry(p);
         if(m->elementData() != target)
         {
            // The target never lies behind the source: a forward copy is safe.
            const Nonzero<R>* source = m->elementData();
            for(int i = 0; i < m->size(); ++i)
               target[i] = source[i];
            m->setBlock(target, m->capacity());
         }
         m->setCapacity(m->size());
         p += m->size();
      }
      this->usedSize = p;
      vacantEntries = 0;
      updatesSinceRecount = 0;
   }

   /// vacantEntries += delta, recounted exactly when it leaves 0 .. store
   /// size or on every millionth change.
   void updateVacantEntries(int delta)
   {
      vacantEntries += delta;
      ++updatesSinceRecount;
      if(vacantEntries < 0 || vacantEntries > this->usedSize || updatesSinceRecount >= RECOUNT_INTERVAL)
         recountVacantEntries();
   }
};

} // namespace tarven

#endif
