/*
 * Stores the row and column statuses in two arrays owned by the descriptor and turns status values
 * into text. The two representation pointers refer to those member arrays, so copying must aim
 * them afresh, while resizing leaves them valid. Printing sends each stored integer through the
 * character operator, which throws on a value outside the enum.
 */
#include "basis/basis_descriptor.h"

#include "foundation/exceptions.h"
#include "foundation/messages.h"

namespace tarven
{

BasisDescriptor::BasisDescriptor()
   : rowStatuses(0), colStatuses(0), repStatuses(nullptr), coRepStatuses(nullptr)
{
}

BasisDescriptor::BasisDescriptor(const BasisDescriptor& other)
   : rowStatuses(other.rowStatuses), colStatuses(other.colStatuses), repStatuses(nullptr),
     coRepStatuses(nullptr)
{
   // Copying the pointers themselves would leave this object reading the source's arrays, and
   // dangling once the source is destroyed.
   aimPointersLike(other);
}

BasisDescriptor& BasisDescriptor::operator=(const BasisDescriptor& other)
{
   if(this != &other)
   {
      rowStatuses = other.rowStatuses;
      colStatuses = other.colStatuses;
      aimPointersLike(other);
   }
   return *this;
}

BasisDescriptor::~BasisDescriptor() = default;

// Compares addresses, not contents, to learn which of its own arrays the source treats as the
// representation's; the other array becomes the covector side.
void BasisDescriptor::aimPointersLike(const BasisDescriptor& other)
{
   if(other.repStatuses == &other.rowStatuses)
   {
      repStatuses = &rowStatuses;
      coRepStatuses = &colStatuses;
   }
   else if(other.repStatuses == &other.colStatuses)
   {
      repStatuses = &colStatuses;
      coRepStatuses = &rowStatuses;
   }
   else
   {
      // The source was never aimed (default-constructed).
      repStatuses = nullptr;
      coRepStatuses = nullptr;
   }
}

void BasisDescriptor::setDimensions(int rows, int columns)
{
   const int oldRows = rowStatuses.size();
   rowStatuses.resize(rows);
   // Runs only on growth: going from 3 to 5 rows fills entries 3 and 4, while going from 5 to 3
   // fills nothing.
   for(int i = oldRows; i < rowStatuses.size(); ++i)
      rowStatuses[i] = BASIC_NO_BOUNDS;

   const int oldColumns = colStatuses.size();
   colStatuses.resize(columns);
   for(int j = oldColumns; j < colStatuses.size(); ++j)
      colStatuses[j] = BASIC_NO_BOUNDS;
}

void BasisDescriptor::printStatuses() const
{
   std::ostream& out = *messageStream.streams[LEVEL_ERROR];
   out << "DBDESC01 column status: ";
   // The arrays hold plain ints, so without the cast this would print numbers instead of status
   // letters.
   for(int j = 0; j < colStatuses.size(); ++j)
      out << static_cast<VectorStatus>(colStatuses[j]);
   out << std::endl;
   out << "DBDESC02 row status:    ";
   for(int i = 0; i < rowStatuses.size(); ++i)
      out << static_cast<VectorStatus>(rowStatuses[i]);
   out << std::endl;
}

std::ostream& operator<<(std::ostream& out, BasisDescriptor::VectorStatus status)
{
   switch(status)
   {
   case BasisDescriptor::NONBASIC_FIXED:
      out << 'X';
      break;
   case BasisDescriptor::NONBASIC_ON_LOWER:
      out << 'L';
      break;
   case BasisDescriptor::NONBASIC_ON_UPPER:
      out << 'U';
      break;
   case BasisDescriptor::NONBASIC_FREE:
      out << 'F';
      break;
   case BasisDescriptor::BASIC_EQUAL_BOUNDS:
      out << 'f';
      break;
   case BasisDescriptor::BASIC_LOWER_ONLY:
      out << 'u';
      break;
   case BasisDescriptor::BASIC_UPPER_ONLY:
      out << 'l';
      break;
   case BasisDescriptor::BASIC_BOXED:
      out << 'x';
      break;
   case BasisDescriptor::BASIC_NO_BOUNDS:
      out << '.';
      break;
   // Zero also lands here, as no status has that value.
   default:
      out << std::endl << "Invalid status <" << static_cast<int>(status) << ">" << std::endl;
      throw TvnInternalCodeException("XTVNDE01 This should never happen.");
   }
   return out;
}

// The literals repeat the values of TvnBasis::BasisStatus and must change together with that enum.
// An unknown value gets a placeholder name rather than an exception.
const char* basisStatusName(int status)
{
   switch(status)
   {
   case -2:
      return "NO_PROBLEM";
   case -1:
      return "SINGULAR";
   case 0:
      return "REGULAR";
   case 1:
      return "DUAL";
   case 2:
      return "PRIMAL";
   case 3:
      return "OPTIMAL";
   case 4:
      return "UNBOUNDED";
   case 5:
      return "INFEASIBLE";
   default:
      return "?other?";
   }
}

} // namespace tarven
