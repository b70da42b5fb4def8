#ifndef TARVEN_FOUNDATION_HASH_TABLE_H
#define TARVEN_FOUNDATION_HASH_TABLE_H

#include <cstdint>
#include <cstring>

#include "foundation/alloc.h"
#include "foundation/arrays.h"
#include "foundation/set_sizes.h"

namespace tarven
{

/// Key equality of the hash table: plain == in general, byte-wise string
/// equality for C strings (the name table's keys point at its names).
template <class K>
inline bool hashKeysEqual(const K& a, const K& b)
{
   return a == b;
}

// A loop of its own rather than strcmp: names are short, and the call costs
// more than comparing them.
inline bool hashKeysEqual(const char* const& a, const char* const& b)
{
   const char* p = a;
   const char* q = b;
   while(*p == *q)
   {
      if(*p == '\0')
         return true;
      ++p;
      ++q;
   }
   return false;
}

/// Open-addressing hash table: slot s0 = hash(key) mod size, then every
/// probeStep slots further on, modulo the size. probeStep is coprime to the
/// table size, so a probe sequence visits every slot. Removed keys leave
/// ENTRY_RELEASED slots, which lookups pass over and insertions reuse.
template <class K, class V>
class HashTable
{
public:
   enum EntryStatus
   {
      ENTRY_FREE = 0,     ///< never used since the last rebuild: ends a lookup
      ENTRY_RELEASED = 1, ///< its key was removed: lookups pass over it
      ENTRY_USED = 2      ///< holds a key and value
   };

   struct Entry
   {
      K key;
      V value;
      int status;
   };

   typedef int (*HashFunction)(const K*);

private:
   // A trailing underscore marks a field whose plain name is taken by its
   // accessor.
   GrowArray<Entry> entries;
   int probeStep_;
   int usedCount_;
   int releasedCount_;
   HashFunction hashFunction;
   double growFactor_;

   /// hash mod the table size, in 0 .. size - 1 also for a negative hash.
   int homeSlot(int hash) const
   {
      const int n = entries.size();
      if(hash >= 0)
         return static_cast<int>(static_cast<unsigned>(hash) % static_cast<unsigned>(n));
      std::int64_t h = static_cast<std::int64_t>(hash) % n;
      if(h < 0)
         h += n;
      return static_cast<int>(h);
   }

   // (p + probeStep) mod size; the step is at most the size unless a caller
   // chose a larger one, so a subtraction mostly does.
   int nextSlot(int p) const
   {
      const std::int64_t n = entries.size();
      std::int64_t q = static_cast<std::int64_t>(p) + probeStep_;
      if(q >= n)
      {
         q -= n;
         if(q >= n)
            q %= n;
      }
      return static_cast<int>(q);
   }

   void freeAllSlots()
   {
      for(int i = 0; i < entries.size(); ++i)
         entries[i].status = ENTRY_FREE;
      usedCount_ = 0;
      releasedCount_ = 0;
   }

public:
   /// A table of `size` free slots (at least one) and the probe step for that size.
   HashTable(HashFunction hash, int size, double growFactor)
      : entries(size < 1 ? 1 : size), probeStep_(1), usedCount_(0), releasedCount_(0),
        hashFunction(hash), growFactor_(growFactor)
   {
      freeAllSlots();
      probeStep_ = computeProbeStep();
   }

   int size() const
   {
      return entries.size();
   }
   int usedCount() const
   {
      return usedCount_;
   }
   /// Slots released since the last rebuild and not reused: lookups of
   /// absent keys pass over them as over used ones.
   int releasedCount() const
   {
      return releasedCount_;
   }
   int probeStep() const
   {
      return probeStep_;
   }
   double growFactor() const
   {
      return growFactor_;
   }
   const Entry& entry(int slot) const
   {
      return entries[slot];
   }

   /// Product of the smallest primes that do not divide the table size N,
   /// as many as keep the product at most N; coprime to N. N <= 2 gives 1.
   /// Sieve of Eratosthenes over N flag bytes.
   int computeProbeStep() const
   {
      return probeStepFor(entries.size());
   }

   static int probeStepFor(int n)
   {
      if(n <= 2)
         return 1;
      char* candidate = nullptr;
      allocateArray(candidate, n);
      std::memset(candidate, 1, static_cast<std::size_t>(n));
      std::int64_t r = 1;
      for(int i = 2; i < n; ++i)
      {
         if(!candidate[i])
            continue;
         for(std::int64_t j = i; j < n; j += i)
            candidate[j] = 0;
         if(n % i != 0)
         {
            r *= i;
            if(r > n)
            {
               r /= i;
               break;
            }
         }
      }
      freeArray(candidate);
      return static_cast<int>(r);
   }

   /// The hash function's value of key.
   int hashOf(const K& key) const
   {
      return hashFunction(&key);
   }

   /// Asks the processor to load the first slot a lookup of the hash would
   /// read, so that the load overlaps with other work; changes nothing.
   void prefetchHashed(int hash) const
   {
      __builtin_prefetch(&entries[homeSlot(hash)]);
   }

   /// The slot holding key, or -1.
   int find(const K& key) const
   {
      if(usedCount_ == 0)
         return -1;
      return findHashed(key, hashOf(key));
   }

   /// find for a key whose hash (hashOf) the caller has at hand.
   int findHashed(const K& key, int hash) const
   {
      if(usedCount_ == 0)
         return -1;
      const int start = homeSlot(hash);
      if(entries[start].status == ENTRY_FREE)
         return -1;
      int p = start;
      do
      {
         const Entry& e = entries[p];
         if(e.status == ENTRY_USED && hashKeysEqual(e.key, key))
            return p;
         p = nextSlot(p);
      } while(p != start && entries[p].status != ENTRY_FREE);
      return -1;
   }

   /// Stores a pair whose key the caller knows to be absent; a full table
   /// is first rebuilt with int(usedCount * growFactor) + 1 slots.
   void add(const K& key, const V& value)
   {
      addHashed(key, value, hashOf(key));
   }

   /// add for a key whose hash (hashOf) the caller has at hand.
   void addHashed(const K& key, const V& value, int hash)
   {
      if(usedCount_ >= entries.size())
         rehash(narrowGrowth(usedCount_ * growFactor_) + 1, 0);
      int p = homeSlot(hash);
      while(entries[p].status == ENTRY_USED)
         p = nextSlot(p);
      if(entries[p].status == ENTRY_RELEASED)
         --releasedCount_;
      entries[p].key = key;
      entries[p].value = value;
      entries[p].status = ENTRY_USED;
      ++usedCount_;
   }

   /// Marks a used slot released (its key removed).
   void release(int slot)
   {
      if(slot >= 0 && slot < entries.size() && entries[slot].status == ENTRY_USED)
      {
         entries[slot].status = ENTRY_RELEASED;
         --usedCount_;
         ++releasedCount_;
      }
   }

   /// Replaces the key of every used slot by move(key), which must keep its
   /// hash and its equality to other keys (the name table moves its text
   /// block this way); the slots stay as they are.
   template <class Move>
   void moveKeys(Move move)
   {
      for(int i = 0; i < entries.size(); ++i)
         if(entries[i].status == ENTRY_USED)
            entries[i].key = move(entries[i].key);
   }

   /// Every slot free, no pairs; the size stays.
   void clear()
   {
      freeAllSlots();
   }

   /// Rebuilds the table with max(newSize, usedCount) slots (at least one)
   /// and probe step newStep, or the computed one when newStep <= 0; the
   /// used pairs are added again in the order of their old slots.
   void rehash(int newSize, int newStep)
   {
      if(newSize < usedCount_)
         newSize = usedCount_;
      if(newSize < 1)
         newSize = 1;
      // Everything that can fail comes before the table is touched.
      const int step = newStep > 0 ? newStep : probeStepFor(newSize);
      GrowArray<Entry> old(entries);
      // The hashes first, in one pass over the keys: the keys' loads do not
      // wait for each other there, as they would between the probes.
      GrowArray<int> hashes(old.size());
      for(int i = 0; i < old.size(); ++i)
         if(old[i].status == ENTRY_USED)
            hashes[i] = hashOf(old[i].key);
      entries.resize(newSize);
      freeAllSlots();
      probeStep_ = step;
      for(int i = 0; i < old.size(); ++i)
         if(old[i].status == ENTRY_USED)
            addHashed(old[i].key, old[i].value, hashes[i]);
   }
};

} // namespace tarven

#endif
