#include "foundation/name_table.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "foundation/set_sizes.h"

namespace tarven
{

namespace
{
/// Hash slots per name slot: with at most half the slots used, a lookup
/// takes a probe or two, also when the names fill their capacity.
constexpr int hashSlotsPerName = 2;
/// Used and released slots together beyond this share of the table make the
/// next add rebuild it at the same size: lookups of absent names stop only
/// at free slots, and removals would otherwise use those up.
constexpr double maxOccupiedShare = 0.75;

int hashSizeFor(int nameCapacity)
{
   return narrowSize(static_cast<std::int64_t>(hashSlotsPerName) * nameCapacity);
}
} // namespace

namespace
{
// h mod (2^28 - 1) by folding: 2^28 leaves the remainder 1, so the top four
// bits add to the low 28; the sum exceeds the modulus by less than 17.
// Inline here: the table's own lookups need no call through the pointer.
inline int hashOfName(const char* name)
{
   constexpr std::uint32_t modulus = 0x0FFFFFFFu;
   std::uint32_t h = 0;
   for(const char* p = name; *p != '\0'; ++p)
   {
      const std::int32_t c = static_cast<signed char>(*p);
      h = h * 65u + static_cast<std::uint32_t>(c - 48);
      h = (h & modulus) + (h >> 28);
      if(h >= modulus)
         h -= modulus;
   }
   return static_cast<int>(h);
}
} // namespace

int nameHash(const char* const* name)
{
   return hashOfName(*name);
}

NameTable::NameTable(int max, int memMax, double keyGrowth, double textGrowth)
   : names(max), text(nullptr), textCapacity_(0), textUsed_(0),
     hashTable(nameHash, hashSizeFor(names.capacity()), keyGrowth), keyGrowthFactor(keyGrowth),
     textGrowthFactor(textGrowth)
{
   textCapacity_ = memMax > 0 ? memMax
                   : narrowSize(8 * static_cast<std::int64_t>(names.capacity()) + 1);
   allocateArray(text, textCapacity_);
}

NameTable::~NameTable()
{
   freeArray(text);
}

bool NameTable::has(const char* s) const
{
   return hashTable.findHashed(s, hashOfName(s)) >= 0;
}

ItemKey NameTable::key(const char* s) const
{
   const int slot = hashTable.findHashed(s, hashOfName(s));
   if(slot < 0)
      return ItemKey(0, -1);
   return hashTable.entry(slot).value;
}

int NameTable::number(const char* s) const
{
   const int slot = hashTable.findHashed(s, hashOfName(s));
   if(slot < 0)
      return -1;
   return names.number(hashTable.entry(slot).value);
}

void NameTable::prefetch(const char* s) const
{
   hashTable.prefetchHashed(hashOfName(s));
}

void NameTable::add(const char* s)
{
   ItemKey k(0, -1);
   add(k, s);
}

void NameTable::add(ItemKey& k, const char* s)
{
   // One hash for the test and the insertion: it does not depend on the
   // table size, so a rebuild in between leaves it valid.
   const int hash = hashOfName(s);
   if(hashTable.findHashed(s, hash) >= 0)
      return;

   // A name that lies in this table's own block (the text of a removed name)
   // would move under us when the block is packed or reallocated.
   std::string ownCopy;
   const std::less<const char*> before;
   if(!before(s, text) && before(s, text + textCapacity_))
   {
      ownCopy = s;
      s = ownCopy.c_str();
   }

   if(names.slotsInUse() + 1 > names.capacity())
   {
      const int c = narrowGrowth(names.capacity() * keyGrowthFactor + 8.0);
      hashTable.rehash(hashSizeFor(c), 0);
      names.setCapacity(c);
   }
   else if(hashTable.usedCount() + hashTable.releasedCount() + 1
           > maxOccupiedShare * hashTable.size())
      hashTable.rehash(hashTable.size(), hashTable.probeStep());

   const std::int64_t length = static_cast<std::int64_t>(std::strlen(s));
   if(length + textUsed_ >= textCapacity_)
   {
      packText();
      if(length + textUsed_ >= textCapacity_)
         setTextCapacity(narrowSize(static_cast<std::int64_t>(narrowGrowth(textCapacity_ * textGrowthFactor))
                                    + length + 9));
   }

   const int offset = textUsed_;
   std::memcpy(text + offset, s, static_cast<std::size_t>(length) + 1);
   textUsed_ += static_cast<int>(length) + 1;

   int* item = names.createItem(k);
   *item = offset;
   hashTable.addHashed(text + offset, k, hash);
}

void NameTable::add(const NameTable& other)
{
   for(int i = 0; i < other.num(); ++i)
      add(other.name(i));
}

void NameTable::add(ItemKey keys[], const NameTable& other)
{
   for(int i = 0; i < other.num(); ++i)
      add(keys[i], other.name(i));
}

void NameTable::releaseHashSlot(int n)
{
   hashTable.release(hashTable.find(name(n)));
}

void NameTable::remove(const ItemKey& k)
{
   // An absent key (removed, or never handed out) is skipped: its slot holds
   // no offset that could be trusted.
   const int n = names.number(k);
   if(n < 0)
      return;
   releaseHashSlot(n);
   names.removeNumber(n);
}

void NameTable::remove(const char* s)
{
   const int slot = hashTable.findHashed(s, hashOfName(s));
   if(slot < 0)
      return;
   const int n = names.number(hashTable.entry(slot).value);
   hashTable.release(slot);
   names.removeNumber(n);
}

void NameTable::remove(const ItemKey keys[], int n)
{
   for(int i = 0; i < n; ++i)
      remove(keys[i]);
}

void NameTable::remove(const int nums[], int n)
{
   for(int i = 0; i < n; ++i)
   {
      const int number = nums[i];
      if(number < 0 || number >= names.count())
         continue;
      releaseHashSlot(number);
      names.removeNumber(number);
   }
}

void NameTable::remove(int perm[])
{
   for(int n = 0; n < names.count(); ++n)
      if(perm[n] < 0)
         releaseHashSlot(n);
   names.remove(perm);
}

void NameTable::clear()
{
   names.clear();
   hashTable.clear();
   textUsed_ = 0;
}

std::int64_t NameTable::setCapacity(int n)
{
   hashTable.rehash(hashSizeFor(n < names.slotsInUse() ? names.slotsInUse() : n), 0);
   return names.setCapacity(n);
}

void NameTable::rebuildHash()
{
   hashTable.clear();
   const int count = names.count();
   for(int n = 0; n < count; ++n)
      hashTable.add(text + names.item(n), names.key(n));
}

void NameTable::setTextCapacity(int n)
{
   if(n < textUsed_)
      n = textUsed_;
   // The old address as a number: the old block is gone after the move.
   const std::uintptr_t oldText = reinterpret_cast<std::uintptr_t>(text);
   reallocateArray(text, n);
   textCapacity_ = n;
   // The hash keys point into the block, which may have moved: they move
   // along with it, at the same offsets, so no name is hashed again.
   const char* const newText = text;
   hashTable.moveKeys([oldText, newText](const char* key) {
      return newText + (reinterpret_cast<std::uintptr_t>(key) - oldText);
   });
}

void NameTable::packText()
{
   // The names that already lie packed in number order from the front stay
   // where they are; when all do (nothing was removed in between), nothing
   // moves and the hash keys stay valid.
   int used = 0;
   int first = 0;
   for(; first < names.count(); ++first)
   {
      const int offset = names.item(first);
      if(offset != used)
         break;
      used += static_cast<int>(std::strlen(text + offset)) + 1;
   }
   if(first == names.count())
   {
      textUsed_ = used;
      return;
   }

   char* packed = nullptr;
   allocateArray(packed, textUsed_);
   hashTable.clear();

   used = 0;
   for(int n = 0; n < names.count(); ++n)
   {
      int& offset = names.item(n);
      const std::size_t length = std::strlen(text + offset) + 1;
      std::memcpy(packed + used, text + offset, length);
      offset = used;
      used += static_cast<int>(length);
   }
   if(used > 0)
      std::memcpy(text, packed, static_cast<std::size_t>(used));
   textUsed_ = used;
   freeArray(packed);

   rebuildHash();
}

std::ostream& operator<<(std::ostream& out, const NameTable& table)
{
   for(int n = 0; n < table.num(); ++n)
   {
      const ItemKey& k = table.key(n);
      out << n << " " << k.info << "." << k.index << "= " << table.name(n) << std::endl;
   }
   return out;
}

} // namespace tarven
