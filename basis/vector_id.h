#ifndef TARVEN_BASIS_VECTOR_ID_H
#define TARVEN_BASIS_VECTOR_ID_H

#include <ostream>

#include "foundation/keyed_set.h"

namespace tarven
{

/// Identifier of a row or a column of an LP: the key of its slot in the LP's
/// row or column set (`index`), tagged by `info` with the kind: < 0 a row,
/// > 0 a column, 0 nothing. Unlike a row or column number it stays valid
/// while other rows and columns come and go. A plain value, copied byte by
/// byte (it lives in GrowArrays).
class VectorId : public ItemKey
{
public:
   enum Kind
   {
      ROW_VECTOR = -1,
      INVALID_VECTOR = 0,
      COL_VECTOR = 1
   };

   /// The identifier that names nothing: info 0, index -1.
   VectorId() : ItemKey(0, -1) {}
   VectorId(Kind kind, int keyIndex) : ItemKey(static_cast<int>(kind), keyIndex) {}
   explicit VectorId(const ItemKey& key) : ItemKey(key) {}

   Kind kind() const
   {
      return info < 0 ? ROW_VECTOR : (info > 0 ? COL_VECTOR : INVALID_VECTOR);
   }
   bool isValid() const
   {
      return info != 0;
   }
   bool isRowId() const
   {
      return info < 0;
   }
   bool isColId() const
   {
      return info > 0;
   }
   /// Makes the identifier name nothing (info 0, index -1).
   void invalidate()
   {
      info = 0;
      index = -1;
   }
};

/// A VectorId with info -1: made from any key or identifier, it keeps the
/// index and names a row.
class RowId : public VectorId
{
public:
   RowId() : VectorId(ROW_VECTOR, -1) {}
   explicit RowId(const ItemKey& key) : VectorId(ROW_VECTOR, key.index) {}
   explicit RowId(const VectorId& id) : VectorId(ROW_VECTOR, id.index) {}
   RowId(const RowId&) = default;
   RowId& operator=(const RowId&) = default;
};

/// A VectorId with info +1: made from any key or identifier, it keeps the
/// index and names a column.
class ColId : public VectorId
{
public:
   ColId() : VectorId(COL_VECTOR, -1) {}
   explicit ColId(const ItemKey& key) : VectorId(COL_VECTOR, key.index) {}
   explicit ColId(const VectorId& id) : VectorId(COL_VECTOR, id.index) {}
   ColId(const ColId&) = default;
   ColId& operator=(const ColId&) = default;
};

/// "row ", "col " or "Invalid " by kind, the index, " (", the info, ")"; no line end.
inline std::ostream& operator<<(std::ostream& out, const VectorId& id)
{
   switch(id.kind())
   {
   case VectorId::ROW_VECTOR:
      out << "row ";
      break;
   case VectorId::COL_VECTOR:
      out << "col ";
      break;
   default:
      out << "Invalid ";
      break;
   }
   out << id.index << " (" << id.info << ")";
   return out;
}

} // namespace tarven

#endif
