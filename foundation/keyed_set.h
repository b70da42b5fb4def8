#ifndef TARVEN_FOUNDATION_KEYED_SET_H
#define TARVEN_FOUNDATION_KEYED_SET_H

#include <cstdint>
#include <cstring>
#include <utility>

#include "foundation/alloc.h"
#include "foundation/exceptions.h"
#include "foundation/set_sizes.h"

namespace tarven
{

/// Stable handle of an item of a keyed set: `index` is the item's slot,
/// `info` a tag of the key's owner (-1 row, +1 column, 0 set member).
struct ItemKey
{
   int info;
   int index;

   ItemKey() : info(0), index(-1) {}
   ItemKey(int keyInfo, int keyIndex) : info(keyInfo), index(keyIndex) {}

   bool operator==(const ItemKey& other) const
   {
      return info == other.info && index == other.index;
   }
   bool operator!=(const ItemKey& other) const
   {
      return !(*this == other);
   }
};

/// Items addressed by number (0 .. count-1, renumbered on removal) and by
/// key (the slot, stable until the item goes). Items sit in fixed slots;
/// freed slots form a list threaded through the slots' `info` fields, each
/// link written as ~slot and the list ending with ~capacity. Items are moved
/// and copied byte by byte, so T must tolerate that; an owner whose items
/// point at each other rebases those pointers after a move.
template <class T>
class KeyedSet
{
public:
   struct Item
   {
      T data;
      /// >= 0: the item's number; < 0: the next free slot as ~slot.
      int info;
   };

private:
   // A trailing underscore marks a field whose plain name is taken by its
   // accessor.
   Item* items;
   ItemKey* keys;
   int capacity_;
   int slotsInUse_;
   int count_;
   int freeHead_;

   void allocateBlocks()
   {
      items = nullptr;
      keys = nullptr;
      allocateArray(items, capacity_);
      try
      {
         allocateArray(keys, capacity_);
      }
      catch(const TvnMemoryException& e)
      {
         freeArray(items);
         throw TvnMemoryException(e.message());
      }
   }

   /// The slot whose link ends the free list, or -1 when the list is empty
   /// (then freeHead_ itself holds the end mark).
   int freeListEndSlot() const
   {
      if(freeHead_ == ~capacity_)
         return -1;
      int slot = ~freeHead_;
      while(items[slot].info != ~capacity_)
         slot = ~items[slot].info;
      return slot;
   }

public:
   explicit KeyedSet(int max = 8)
      : items(nullptr), keys(nullptr), capacity_(max <= 0 ? 8 : max), slotsInUse_(0), count_(0),
        freeHead_(~capacity_)
   {
      allocateBlocks();
   }

   KeyedSet(const KeyedSet& source)
      : items(nullptr), keys(nullptr), capacity_(source.capacity_), slotsInUse_(0), count_(0),
        freeHead_(~capacity_)
   {
      allocateBlocks();
      *this = source;
   }

   /// Exchanges the tables with `other`: items keep their addresses.
   void swapContents(KeyedSet& other) noexcept
   {
      std::swap(items, other.items);
      std::swap(keys, other.keys);
      std::swap(capacity_, other.capacity_);
      std::swap(slotsInUse_, other.slotsInUse_);
      std::swap(count_, other.count_);
      std::swap(freeHead_, other.freeHead_);
   }

   ~KeyedSet()
   {
      freeArray(items);
      freeArray(keys);
   }

   int count() const
   {
      return count_;
   }
   int capacity() const
   {
      return capacity_;
   }
   int slotsInUse() const
   {
      return slotsInUse_;
   }
   int freeHead() const
   {
      return freeHead_;
   }

   const ItemKey& key(int n) const
   {
      return keys[n];
   }
   T& item(int n)
   {
      return items[keys[n].index].data;
   }
   const T& item(int n) const
   {
      return items[keys[n].index].data;
   }
   T& item(const ItemKey& k)
   {
      return items[k.index].data;
   }
   const T& item(const ItemKey& k) const
   {
      return items[k.index].data;
   }

   /// Raw slot access for owners that walk or rebase their items.
   Item* slots()
   {
      return items;
   }
   const Item* slots() const
   {
      return items;
   }

   /// -1 for a key outside the handed-out slots; else the slot's info: the
   /// item's number while in use, a negative free-list link while free.
   int number(const ItemKey& k) const
   {
      if(k.index < 0 || k.index >= slotsInUse_)
         return -1;
      return items[k.index].info;
   }

   /// Adds an item in a free slot (most recently freed first, else the next
   /// never-used one) with number count; k.index := the slot, k.info kept.
   /// No capacity check: the caller grows the set first. The data is left as
   /// the slot held it.
   T* createItem(ItemKey& k)
   {
      int slot;
      if(freeHead_ == ~capacity_)
         slot = slotsInUse_++;
      else
      {
         slot = ~freeHead_;
         freeHead_ = items[slot].info;
      }
      k.index = slot;
      keys[count_] = k;
      items[slot].info = count_;
      ++count_;
      return &items[slot].data;
   }

   T* createItem()
   {
      ItemKey k(0, -1);
      return createItem(k);
   }

   /// Removes item n; the last item takes number n. Numbers outside
   /// 0 .. count-1 are ignored. Free slots at the top of the handed-out
   /// range are given back while they are at the front of the free list.
   void removeNumber(int n)
   {
      if(n < 0 || n >= count_)
         return;
      const int slot = keys[n].index;
      items[slot].info = freeHead_;
      freeHead_ = ~slot;
      while(freeHead_ == ~(slotsInUse_ - 1))
      {
         freeHead_ = items[slotsInUse_ - 1].info;
         --slotsInUse_;
      }
      --count_;
      if(n != count_)
      {
         keys[n] = keys[count_];
         items[keys[n].index].info = n;
      }
   }

   /// Removes every item n with perm[n] < 0 (perm has count entries); on
   /// return perm[n] is the new number of each kept item, kept items keep
   /// their order. slotsInUse does not shrink.
   void remove(int perm[])
   {
      if(count_ <= 0)
         return;
      int firstRemoved = count_;
      int next = 0;
      for(int n = 0; n < count_; ++n)
      {
         if(perm[n] < 0)
         {
            const int slot = keys[n].index;
            items[slot].info = freeHead_;
            freeHead_ = ~slot;
            if(firstRemoved == count_)
               firstRemoved = n;
         }
         else
            perm[n] = next++;
      }
      if(firstRemoved == count_)
         return;
      const int oldCount = count_;
      for(int n = firstRemoved; n < oldCount; ++n)
      {
         if(perm[n] < 0)
            --count_;
         else
         {
            keys[perm[n]] = keys[n];
            items[keys[n].index].info = perm[n];
            keys[n].index = -1;
         }
      }
   }

   /// Capacity := max(n, slotsInUse); both arrays keep their contents and the
   /// free list is re-terminated with the new ~capacity. Returns the byte
   /// shift of the item array (0 when it stayed). On a memory failure the
   /// set is unchanged.
   std::int64_t setCapacity(int n)
   {
      if(n < slotsInUse_)
         n = slotsInUse_;
      if(n == capacity_)
         return 0;
      const int endSlot = freeListEndSlot();
      Item* oldItems = items;

      if(n > capacity_)
      {
         // Keys first: a larger key array is harmless if the items then fail.
         reallocateArray(keys, n);
         reallocateArray(items, n);
      }
      else
      {
         reallocateArray(items, n);
      }
      if(endSlot < 0)
         freeHead_ = ~n;
      else
         items[endSlot].info = ~n;
      const int oldCapacity = capacity_;
      capacity_ = n;
      if(n < oldCapacity)
      {
         // A failure here leaves a key array larger than needed, which is consistent.
         reallocateArray(keys, n);
      }
      return blockShift(items, oldItems);
   }

   /// Copies slots, keys and free list of source; the free list ends with
   /// this set's ~capacity.
   KeyedSet& operator=(const KeyedSet& source)
   {
      if(this == &source)
         return *this;
      if(capacity_ < source.slotsInUse_)
         setCapacity(source.slotsInUse_ > slotsInUse_ ? source.slotsInUse_ : slotsInUse_);
      slotsInUse_ = 0;
      count_ = 0;
      freeHead_ = ~capacity_;
      if(source.slotsInUse_ > 0)
         std::memcpy(static_cast<void*>(items), static_cast<const void*>(source.items),
                     static_cast<std::size_t>(source.slotsInUse_) * sizeof(Item));
      if(source.count_ > 0)
         std::memcpy(static_cast<void*>(keys), static_cast<const void*>(source.keys),
                     static_cast<std::size_t>(source.count_) * sizeof(ItemKey));
      if(source.freeHead_ != ~source.capacity_)
      {
         freeHead_ = source.freeHead_;
         int slot = ~freeHead_;
         while(items[slot].info != ~source.capacity_)
            slot = ~items[slot].info;
         items[slot].info = ~capacity_;
      }
      count_ = source.count_;
      slotsInUse_ = source.slotsInUse_;
      return *this;
   }

   /// Forgets all items (no slots in use, empty free list); the capacity stays.
   void clear()
   {
      slotsInUse_ = 0;
      count_ = 0;
      freeHead_ = ~capacity_;
   }
};

} // namespace tarven

#endif
