#ifndef TARVEN_LP_LP_FILE_SUPPORT_H
#define TARVEN_LP_LP_FILE_SUPPORT_H

// Helpers shared by the LP file readers and writers: the local name tables a
// reader makes when the caller gives none, and the names the writers use.

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "foundation/alloc.h"
#include "foundation/index_set.h"
#include "foundation/messages.h"
#include "foundation/name_table.h"

namespace tarven
{
namespace lpfile
{

/// A name table for one reading, made like an array (storage from
/// allocateArray, the object constructed in it) with the sizes every table of
/// the system uses: 10000 names, text block from the name count, growth 2.0.
inline NameTable* makeLocalNameTable()
{
   NameTable* table = nullptr;
   allocateArray(table, 1);
   try
   {
      new(table) NameTable(10000, -1, 2.0, 2.0);
   }
   catch(...)
   {
      freeArray(table);
      throw;
   }
   return table;
}

inline void releaseLocalNameTable(NameTable*& table)
{
   if(table == nullptr)
      return;
   table->~NameTable();
   freeArray(table);
   table = nullptr;
}

/// Owns the name tables a reader made for itself; given tables are borrowed.
class ReaderNameTables
{
public:
   ReaderNameTables(NameTable* givenRows, NameTable* givenColumns)
   {
      if(givenColumns == nullptr)
         columns = localColumns = makeLocalNameTable();
      else
         columns = givenColumns;
      if(givenRows == nullptr)
      {
         try
         {
            rows = localRows = makeLocalNameTable();
         }
         catch(...)
         {
            releaseLocalNameTable(localColumns);
            throw;
         }
      }
      else
         rows = givenRows;
   }
   ~ReaderNameTables()
   {
      releaseLocalNameTable(localRows);
      releaseLocalNameTable(localColumns);
   }
   ReaderNameTables(const ReaderNameTables&) = delete;
   ReaderNameTables& operator=(const ReaderNameTables&) = delete;

   NameTable& rowTable()
   {
      return *rows;
   }
   NameTable& columnTable()
   {
      return *columns;
   }

private:
   NameTable* rows = nullptr;
   NameTable* columns = nullptr;
   NameTable* localRows = nullptr;
   NameTable* localColumns = nullptr;
};

/// The reader's notice that the file declared integer columns (the entries
/// integers[from..size), repeats counted once): the LP keeps no integrality,
/// so what gets solved is the LP relaxation. Silent when there are none.
inline void warnIntegerColumnsRead(const IndexSet& integers, int from, int columnCount,
                                   const char* code)
{
   std::vector<char> seen(static_cast<std::size_t>(columnCount > 0 ? columnCount : 0), 0);
   int distinct = 0;
   for(int k = from; k < integers.size(); ++k)
   {
      const int j = integers.index(k);
      if(j >= 0 && j < columnCount && seen[static_cast<std::size_t>(j)] == 0)
      {
         seen[static_cast<std::size_t>(j)] = 1;
         ++distinct;
      }
   }
   if(distinct > 0)
      TVN_MSG_WARNING(messageStream << code << " Warning: " << distinct
                      << (distinct == 1 ? " integer column" : " integer columns")
                      << " read as continuous: solving the LP relaxation" << std::endl;);
}

/// The name a writer gives to row or column `number`: the table's name for
/// its key when that name is one the format can hold (nameFits), otherwise
/// the default name prefix + number, made unique against the table's names
/// by a suffix "_k". `replaced` tells that a name of the table was dropped.
template <class NameFits>
std::string writerName(const NameTable* table, const ItemKey& key, const char* prefix, int number,
                       NameFits nameFits, bool& replaced)
{
   replaced = false;
   if(table != nullptr && table->has(key))
   {
      const char* name = table->name(key);
      if(nameFits(name))
         return std::string(name);
      replaced = true;
   }
   std::string candidate = std::string(prefix) + std::to_string(number);
   if(table != nullptr && table->has(candidate.c_str()))
   {
      const std::string base = candidate;
      for(int k = 1; table->has(candidate.c_str()); ++k)
         candidate = base + "_" + std::to_string(k);
   }
   return candidate;
}

} // namespace lpfile
} // namespace tarven

#endif
