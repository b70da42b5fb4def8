#ifndef TARVEN_BASIS_BASIS_DESCRIPTOR_H
#define TARVEN_BASIS_BASIS_DESCRIPTOR_H

#include <ostream>

#include "foundation/arrays.h"

namespace tarven
{

class TvnSolver;

/// One status per row and per column: basic or not and, if not, at which
/// bound. Negative statuses are nonbasic, positive ones basic; none is 0.
///
/// Membership rule: with the solver's representation rep (ROW -1, COLUMN 1)
/// a row or column of status s is a vector of the basis matrix exactly when
/// s * rep > 0 (the basic ones in COLUMN, the nonbasic ones in ROW form).
class BasisDescriptor
{
public:
   enum VectorStatus
   {
      NONBASIC_FIXED = -6,     ///< 'X' lower bound == upper bound (row: lhs == rhs)
      NONBASIC_ON_LOWER = -4,  ///< 'L' at the lower bound (row: at its lhs)
      NONBASIC_ON_UPPER = -2,  ///< 'U' at the upper bound (row: at its rhs)
      NONBASIC_FREE = -1,      ///< 'F' no finite bound, value 0
      BASIC_EQUAL_BOUNDS = 1,  ///< 'f'
      BASIC_LOWER_ONLY = 2,    ///< 'u'
      BASIC_UPPER_ONLY = 4,    ///< 'l'
      BASIC_BOXED = 6,         ///< 'x'
      BASIC_NO_BOUNDS = 8      ///< '.' also the status of every new entry
   };

   GrowArray<int> rowStatuses;      ///< VectorStatus of row i at i
   GrowArray<int> colStatuses;      ///< VectorStatus of column j at j
   GrowArray<int>* repStatuses;     ///< the statuses of the representation's vectors
   GrowArray<int>* coRepStatuses;   ///< the statuses of its covectors

   /// Both arrays empty (capacity 1, growth 1.2); both pointers null until
   /// the owning basis aims them.
   BasisDescriptor();
   /// Every row and column of the solver's LP BASIC_NO_BOUNDS; repStatuses at
   /// the row array in ROW representation, else at the column array.
   /// Defined with the solver (simplex/basis_descriptor_solver.cpp).
   explicit BasisDescriptor(const TvnSolver& solver);
   /// Copies both arrays (size, capacity, growth) and aims the pointers at
   /// the copy's own arrays as the source's are aimed.
   BasisDescriptor(const BasisDescriptor& other);
   BasisDescriptor& operator=(const BasisDescriptor& other);
   ~BasisDescriptor();

   /// Sizes the arrays to (rows, columns): entries past the old size become
   /// BASIC_NO_BOUNDS, older entries keep their values, a smaller size truncates.
   void setDimensions(int rows, int columns);

   /// The column and then the row statuses as characters, on the error
   /// stream without a verbosity test.
   void printStatuses() const;

   bool checkConsistency() const
   {
      return true;
   }

private:
   /// Aims this descriptor's pointers at its own arrays the way `other`'s
   /// point at other's arrays.
   void aimPointersLike(const BasisDescriptor& other);
};

/// The status character ('X', 'L', 'U', 'F', 'f', 'u', 'l', 'x', '.'); any
/// other value writes "Invalid status <n>" between line ends and throws
/// TvnInternalCodeException "XTVNDE01 This should never happen.".
std::ostream& operator<<(std::ostream& out, BasisDescriptor::VectorStatus status);

/// The name of a basis status value: "NO_PROBLEM" (-2) .. "INFEASIBLE" (5),
/// "?other?" for any other value.
const char* basisStatusName(int status);

} // namespace tarven

#endif
