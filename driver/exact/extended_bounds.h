// The bounds of the columns of [A, -I] of the rational LP in equality form
// (A x - s = 0, lhs <= s <= rhs): column j < n is a column of A with its
// bounds, column n + i the logical of row i with the row's sides.

#ifndef TARVEN_DRIVER_EXACT_EXTENDED_BOUNDS_H
#define TARVEN_DRIVER_EXACT_EXTENDED_BOUNDS_H

#include "foundation/rational.h"
#include "lp/lpbase.h"

namespace tarven
{

class ExtendedBounds
{
public:
   /// Bounds whose double value reaches `infinity` count as infinite.
   ExtendedBounds(const TvnLPBase<Rational>& lp, double infinity)
      : rlp(lp), columns(lp.columnCount()), infty(infinity)
   {
   }

   const Rational& lower(int j) const
   {
      return j < columns ? rlp.lowerBoundVector()[j] : rlp.leftSideVector()[j - columns];
   }
   const Rational& upper(int j) const
   {
      return j < columns ? rlp.upperBoundVector()[j] : rlp.rightSideVector()[j - columns];
   }
   bool finiteLower(int j) const
   {
      return static_cast<double>(lower(j)) > -infty;
   }
   bool finiteUpper(int j) const
   {
      return static_cast<double>(upper(j)) < infty;
   }
   /// Both bounds finite and equal.
   bool fixed(int j) const
   {
      return finiteLower(j) && finiteUpper(j) && lower(j) == upper(j);
   }

private:
   const TvnLPBase<Rational>& rlp;
   int columns;
   double infty;
};

} // namespace tarven

#endif
