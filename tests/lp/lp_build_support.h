/*
 * Fills LPs with columns and rows, either given one by one or drawn at random. addColumn and
 * addRow pack plain values into a record and append it; randomLp draws bounds, sides and
 * coefficients and goes through both. It appends its columns before its rows, so row entries refer
 * to columns that exist, and adds a name right after each column or row, so table and LP positions
 * agree when all start out empty. One generator supplies all the draws, so an added or dropped
 * draw shifts the values after it.
 */
#ifndef TARVEN_TESTS_LP_LP_BUILD_SUPPORT_H
#define TARVEN_TESTS_LP_LP_BUILD_SUPPORT_H

// Building small and random LPs for the writer tests.

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "foundation/name_table.h"
#include "foundation/rational.h"
#include "lp/lpbase.h"

namespace tarven
{
namespace lptest
{

template <class R>
void addColumn(TvnLPBase<R>& lp, const R& lower, const R& upper, const R& objective)
{
   LPColRecord<R> column;
   column.setLowerBound(lower);
   column.setUpperBound(upper);
   column.setObjective(objective);
   lp.appendColumn(column);
}

template <class R>
void addRow(TvnLPBase<R>& lp, const R& lhs, const std::vector<std::pair<int, R>>& entries,
            const R& rhs)
{
   LPRowRecord<R> row(static_cast<int>(entries.size()));
   row.setLeftSide(lhs);
   row.setRightSide(rhs);
   for(const auto& e : entries)
      row.rowVector().append(e.first, e.second);
   lp.appendRow(row);
}

/// A random value with all 53 bits in use, of magnitude 1e-12 to 1e12.
inline double awkwardDouble(std::mt19937& random)
{
   std::uniform_real_distribution<double> mantissa(1.0, 10.0);
   std::uniform_int_distribution<int> exponent(-12, 12);
   std::bernoulli_distribution negative(0.4);
   const double v = mantissa(random) * std::pow(10.0, exponent(random));
   return negative(random) ? -v : v;
}

// The pointer serves only to choose the overload for the number type; it is not read, so randomLp
// can pass null.
inline Rational awkwardValue(std::mt19937& random, Rational*)
{
   std::uniform_int_distribution<int> numerator(-100000, 100000);
   std::uniform_int_distribution<int> denominator(1, 997);
   int p = numerator(random);
   // A zero numerator becomes 1, so a drawn rational coefficient is not zero.
   if(p == 0)
      p = 1;
   return Rational(p) / Rational(denominator(random));
}

inline double awkwardValue(std::mt19937& random, double*)
{
   return awkwardDouble(random);
}

/// A random LP of every row kind (at most, at least, equality, ranged, free)
/// and every bound kind, with names in both tables; seeded, so reproducible.
template <class R>
void randomLp(TvnLPBase<R>& lp, NameTable& rows, NameTable& cols, unsigned seed, int m, int n)
{
   std::mt19937 random(seed);
   std::uniform_int_distribution<int> kind(0, 5);
   std::bernoulli_distribution dense(0.3);
   const auto value = [&]() { return awkwardValue(random, static_cast<R*>(nullptr)); };
   for(int j = 0; j < n; ++j)
   {
      R lower = R(0);
      R upper = R(infinity);
      switch(kind(random))
      {
      case 0:
         break;
      case 1:
         lower = value();
         upper = lower + R(7);
         break;
      case 2:
         lower = R(-infinity);
         break;
      case 3:
         lower = R(-infinity);
         upper = value();
         break;
      case 4:
         lower = value();
         upper = lower;
         break;
      default:
         lower = value();
         break;
      }
      // Columns 0, 3, 6 and so on get a zero objective, and no value is drawn for them.
      addColumn(lp, lower, upper, j % 3 == 0 ? R(0) : value());
      cols.add(("col" + std::to_string(j) + "_" + std::to_string(seed)).c_str());
   }
   lp.setSense(SENSE_MINIMIZE);
   for(int i = 0; i < m; ++i)
   {
      std::vector<std::pair<int, R>> entries;
      for(int j = 0; j < n; ++j)
         if(dense(random))
            entries.emplace_back(j, value());
      R lhs = value();
      R rhs = lhs;
      switch(kind(random))
      {
      case 0:
         rhs = R(infinity);
         break;
      case 1:
         lhs = R(-infinity);
         break;
      case 2:
         // The product may be negative: lhs 2 and product -6 give rhs -4, and the swap makes the
         // range [-4, 2]. A product lost in rounding leaves equal sides, and the row then becomes
         // an at-least row.
         rhs = lhs + value() * value();
         if(rhs < lhs)
            std::swap(lhs, rhs);
         if(lhs == rhs)
            rhs = R(infinity);
         break;
      case 3:
         lhs = R(-infinity);
         rhs = R(infinity);
         break;
      // Kinds 4 and 5 keep both sides equal, so equality rows are twice as likely as any other
      // kind.
      default:
         break;
      }
      addRow(lp, lhs, entries, rhs);
      rows.add(("row" + std::to_string(i)).c_str());
   }
}

} // namespace lptest
} // namespace tarven

#endif
