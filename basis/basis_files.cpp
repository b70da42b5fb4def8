#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <string>

#include "basis/basis.h"
#include "foundation/messages.h"
#include "foundation/name_table.h"
#include "lp/mps_input.h"

namespace tarven
{

std::string basisRowNameOrDefault(const TvnLPBase<double>& lp, int i, const NameTable* rowNames)
{
   if(rowNames != nullptr)
   {
      const ItemKey key = lp.rowId(i);
      if(rowNames->has(key))
         return std::string(rowNames->name(key));
   }
   return "C" + std::to_string(i);
}

std::string basisColumnNameOrDefault(const TvnLPBase<double>& lp, int j,
                                     const NameTable* colNames)
{
   if(colNames != nullptr)
   {
      const ItemKey key = lp.columnId(j);
      if(colNames->has(key))
         return std::string(colNames->name(key));
   }
   return "x" + std::to_string(j);
}

// Basis file: every basic column is paired with the next nonbasic row (XU
// when that row sits at its upper side, else XL); a nonbasic column at its
// upper bound is a UL record; everything not written is implied (unpaired
// rows basic, unnamed columns nonbasic at their default bound).
void TvnBasis::writeBasisStream(std::ostream& out, const NameTable* rowNames,
                                const NameTable* colNames) const
{
   out.setf(std::ios::left);
   out << "NAME  tarven.bas" << std::endl;

   if(basisStatus == NO_PROBLEM || LP == nullptr)
   {
      out << "ENDATA" << std::endl;
      return;
   }

   const int rows = LP->rowCount();
   const int cols = LP->columnCount();
   int r = 0;

   for(int j = 0; j < cols; ++j)
   {
      const int status = descriptor.colStatuses[j];
      if(status > 0)
      {
         while(r < rows && descriptor.rowStatuses[r] >= 0)
            ++r;
         // A descriptor with more basic columns than nonbasic rows has no
         // partner row left: the column is not written, never a row past the end.
         if(r >= rows)
            continue;
         out << (descriptor.rowStatuses[r] == BasisDescriptor::NONBASIC_ON_UPPER ? " XU " : " XL ")
             << std::setw(8) << basisColumnNameOrDefault(*LP, j, colNames) << "       "
             << basisRowNameOrDefault(*LP, r, rowNames) << std::endl;
         ++r;
      }
      else if(status == BasisDescriptor::NONBASIC_ON_UPPER)
      {
         out << " UL " << basisColumnNameOrDefault(*LP, j, colNames) << std::endl;
      }
   }
   out << "ENDATA" << std::endl;
}

namespace
{

/// Fills `table` with the default names (prefix and number) of `count` items,
/// so that each name's number in the table is the item's number.
void fillDefaultNames(NameTable& table, const char* prefix, int count)
{
   for(int k = 0; k < count; ++k)
   {
      const std::string name = prefix + std::to_string(k);
      table.add(name.c_str());
   }
}

/// The number of `name` in `table` when it names an item below `count`, else -1.
int numberInRange(const NameTable& table, const char* name, int count)
{
   if(name == nullptr || !table.has(name))
      return -1;
   const int number = table.number(name);
   return (number >= 0 && number < count) ? number : -1;
}

} // namespace

// Reads a basis file into a descriptor that starts as the slack basis and
// installs it on ENDATA. Any error (no NAME line first, a missing keyword or
// name, a name the tables do not map to a row or column of this LP, an
// unknown keyword, the end of the input or a failed read before ENDATA)
// prints "Syntax error in line N" and leaves descriptor and status unchanged.
bool TvnBasis::readBasisStream(std::istream& in, const NameTable* rowNames,
                               const NameTable* colNames)
{
   if(LP == nullptr)
   {
      TVN_MSG_ERROR(messageStream << "No LP attached to the basis: basis file not read" << std::endl;);
      return false;
   }
   if(basisStatus == NO_PROBLEM)
      attachLP(LP);

   const int rows = LP->rowCount();
   const int cols = LP->columnCount();

   std::optional<NameTable> defaultRows;
   std::optional<NameTable> defaultCols;
   if(colNames == nullptr)
   {
      defaultCols.emplace(10000, -1, 2.0, 2.0);
      fillDefaultNames(*defaultCols, "x", cols);
      colNames = &*defaultCols;
   }
   if(rowNames == nullptr)
   {
      defaultRows.emplace(10000, -1, 2.0, 2.0);
      fillDefaultNames(*defaultRows, "C", rows);
      rowNames = &*defaultRows;
   }

   BasisDescriptor start(descriptor);
   start.setDimensions(rows, cols);
   for(int i = 0; i < rows; ++i)
      start.rowStatuses[i] = rowBasicStatus(i);
   for(int j = 0; j < cols; ++j)
   {
      const double lower = LP->lowerBound(j);
      const double upper = LP->upperBound(j);
      if(lower == upper)
         start.colStatuses[j] = BasisDescriptor::NONBASIC_FIXED;
      else if(lower <= -infinity && upper >= infinity)
         start.colStatuses[j] = BasisDescriptor::NONBASIC_FREE;
      else if(lower <= -infinity)
         start.colStatuses[j] = BasisDescriptor::NONBASIC_ON_UPPER;
      else
         start.colStatuses[j] = BasisDescriptor::NONBASIC_ON_LOWER;
   }

   MPSInput mps(in);
   if(!mps.fetchLine() || mps.field(0) == nullptr || std::strcmp(mps.field(0), "NAME") != 0)
   {
      mps.reportSyntaxError();
      return false;
   }

   while(true)
   {
      if(!mps.fetchLine())
         break;

      if(mps.field(0) != nullptr && std::strcmp(mps.field(0), "ENDATA") == 0)
      {
         basisStatus = REGULAR;
         installDescriptor(start);
         return true;
      }

      const char* keyword = mps.field(1);
      if(keyword == nullptr || mps.field(2) == nullptr)
         break;
      const int j = numberInRange(*colNames, mps.field(2), cols);
      if(j < 0)
         break;

      int i = -1;
      if(keyword[0] == 'X')
      {
         i = numberInRange(*rowNames, mps.field(3), rows);
         if(i < 0)
            break;
      }

      if(std::strcmp(keyword, "XU") == 0 || std::strcmp(keyword, "XL") == 0)
      {
         start.colStatuses[j] = colBasicStatus(j);
         if(LP->leftSide(i) == LP->rightSide(i))
            start.rowStatuses[i] = BasisDescriptor::NONBASIC_FIXED;
         else
            start.rowStatuses[i] = keyword[1] == 'U' ? BasisDescriptor::NONBASIC_ON_UPPER
                                                     : BasisDescriptor::NONBASIC_ON_LOWER;
      }
      else if(std::strcmp(keyword, "UL") == 0)
         start.colStatuses[j] = BasisDescriptor::NONBASIC_ON_UPPER;
      else if(std::strcmp(keyword, "LL") == 0)
         start.colStatuses[j] = BasisDescriptor::NONBASIC_ON_LOWER;
      else
         break;
   }

   mps.reportSyntaxError();
   return false;
}

// Writes B in MatrixMarket coordinate format to basis/basis<number>.mtx: a
// header, the line "dim dim nzCount", then "p+1 index+1 value" for every
// stored nonzero of the vector at position p, positions in order and each
// vector in storage order.
void TvnBasis::writeMatrixMarket(int number) const
{
   const std::string fileName = "basis/basis" + std::to_string(number) + ".mtx";
   std::cout << "printing basis matrix to file " << fileName << "\n";

   std::ofstream out(fileName.c_str());
   if(!out)
   {
      TVN_MSG_ERROR(messageStream << "Cannot open file " << fileName << std::endl;);
      return;
   }

   const int dim = basisVectors.size();
   out << "%%MatrixMarket matrix coordinate real general\n";
   out << dim << " " << dim << " " << nzCount << "\n";
   out << std::fixed << std::setprecision(13);
   for(int p = 0; p < dim; ++p)
   {
      const SparseVector<double>& column = *basisVectors[p];
      for(int k = 0; k < column.size(); ++k)
         out << p + 1 << " " << column.index(k) + 1 << " " << column.value(k) << "\n";
   }
}

} // namespace tarven
