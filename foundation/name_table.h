#ifndef TARVEN_FOUNDATION_NAME_TABLE_H
#define TARVEN_FOUNDATION_NAME_TABLE_H

#include <cstdint>
#include <ostream>

#include "foundation/hash_table.h"
#include "foundation/keyed_set.h"

namespace tarven
{

/// Hash of a zero-terminated name: h := (h * 65 + c - 48) mod 2^32 for each
/// character c read as a signed byte, then h mod 0x0FFFFFFF; below 2^28.
int nameHash(const char* const* name);

/// Names of the rows or columns of an LP, numbered in the order they were
/// added, each with a key, found by name through a hash table. All names
/// live in one text block; removal leaves the text in place until the
/// block is packed when an add runs out of room.
class NameTable
{
private:
   KeyedSet<int> names;      ///< item: offset of the name in text
   char* text;
   int textCapacity_; ///< underscore: textCapacity() is the accessor
   int textUsed_;     ///< underscore: textUsed() is the accessor
   HashTable<const char*, ItemKey> hashTable;
   double keyGrowthFactor;
   double textGrowthFactor;

   /// Releases the hash slot of name number n.
   void releaseHashSlot(int n);
   /// All hash slots free, then every name added again from number 0 up.
   void rebuildHash();

public:
   explicit NameTable(int max = 10000, int memMax = -1, double keyGrowthFactor = 2.0,
                      double textGrowthFactor = 2.0);
   ~NameTable();
   NameTable(const NameTable&) = delete;
   NameTable& operator=(const NameTable&) = delete;

   int num() const
   {
      return names.count();
   }
   const char* name(int n) const
   {
      return text + names.item(n);
   }
   const char* name(const ItemKey& k) const
   {
      return text + names.item(k);
   }
   const ItemKey& key(int n) const
   {
      return names.key(n);
   }

   bool has(const char* s) const;
   /// Whether k names a name in use; false for any index outside the slots
   /// handed out (negative, or at or beyond the slots in use).
   bool has(const ItemKey& k) const
   {
      return names.number(k) >= 0;
   }
   int number(const ItemKey& k) const
   {
      return names.number(k);
   }
   /// The key stored with s; a key with index -1 when s is absent.
   ItemKey key(const char* s) const;
   /// The number of s, -1 when s is absent.
   int number(const char* s) const;
   /// Starts loading the hash slot where a lookup of s begins, for a lookup
   /// soon after; changes nothing.
   void prefetch(const char* s) const;

   void add(const char* s);
   void add(ItemKey& k, const char* s);
   void add(const NameTable& other);
   void add(ItemKey keys[], const NameTable& other);

   void remove(const ItemKey& k);
   void remove(const char* s);
   void remove(const ItemKey keys[], int n);
   void remove(const int nums[], int n);
   void remove(int perm[]);
   void clear();

   std::int64_t setCapacity(int n);
   void setTextCapacity(int n);
   void packText();

   int capacity() const
   {
      return names.capacity();
   }
   int slotsInUse() const
   {
      return names.slotsInUse();
   }
   int textCapacity() const
   {
      return textCapacity_;
   }
   int textUsed() const
   {
      return textUsed_;
   }
   const HashTable<const char*, ItemKey>& hash() const
   {
      return hashTable;
   }
};

std::ostream& operator<<(std::ostream& out, const NameTable& table);

} // namespace tarven

#endif
