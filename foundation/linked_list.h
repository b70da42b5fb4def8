#ifndef TARVEN_FOUNDATION_LINKED_LIST_H
#define TARVEN_FOUNDATION_LINKED_LIST_H

#include <utility>

#include "foundation/alloc.h"

namespace tarven
{

/// Intrusive doubly linked list: every element carries its own links, the
/// public pointer members `previous` and `next`. The list is delimited by
/// `first` and `last` alone: the `next` link of `last` and the `previous` link
/// of `first` are never read, and unlinking an element leaves its own links
/// as they were. Owned elements were made like arrays (storage for one element
/// from allocateArray, the object constructed in it) and are destroyed and
/// released with freeArray.
template <class T>
class LinkedList
{
public:
   T* first;          ///< null when the list is empty
   T* last;           ///< null when the list is empty
   bool ownsElements; ///< the destructor frees the elements

   constexpr explicit LinkedList(bool owns = false) : first(nullptr), last(nullptr), ownsElements(owns) {}

   // Copies would share the elements' links with the original.
   LinkedList(const LinkedList&) = delete;
   LinkedList& operator=(const LinkedList&) = delete;

   /// Exchanges the lists with `other`; the elements stay where they are.
   void swapContents(LinkedList& other) noexcept
   {
      std::swap(first, other.first);
      std::swap(last, other.last);
      std::swap(ownsElements, other.ownsElements);
   }

   ~LinkedList()
   {
      clear(ownsElements);
   }

   bool isEmpty() const
   {
      return first == nullptr;
   }

   /// The element after e, null when e is last.
   T* next(const T* e) const
   {
      return e == last ? nullptr : e->next;
   }

   /// The element before e, null when e is first.
   T* previous(const T* e) const
   {
      return e == first ? nullptr : e->previous;
   }

   /// Links e in behind `last`; e's own `next` link is not written.
   void append(T* e)
   {
      if(last != nullptr)
      {
         last->next = e;
         e->previous = last;
      }
      else
         first = e;
      last = e;
   }

   /// Unlinks e, which must be in the list.
   void remove(T* e)
   {
      if(e == first)
      {
         first = (e == last) ? nullptr : e->next;
         if(first == nullptr)
            last = nullptr;
      }
      else if(e == last)
         last = e->previous;
      else
      {
         e->next->previous = e->previous;
         e->previous->next = e->next;
      }
   }

   /// Forgets every element; with freeElements each is destroyed and its
   /// storage released, the successor being found before.
   void clear(bool freeElements)
   {
      if(freeElements)
      {
         T* e = first;
         while(e != nullptr)
         {
            T* following = (e == last) ? nullptr : e->next;
            e->~T();
            freeArray(e);
            e = following;
         }
      }
      first = nullptr;
      last = nullptr;
   }
};

} // namespace tarven

#endif
