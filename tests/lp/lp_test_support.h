#ifndef TARVEN_TESTS_LP_LP_TEST_SUPPORT_H
#define TARVEN_TESTS_LP_LP_TEST_SUPPORT_H

// Checks and builders shared by the tests of the LP class.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lp/lpbase.h"

namespace tarven
{
namespace lptest
{

/// The matrix as a map (row, column) -> value, read from the rows.
template <class R>
std::map<std::pair<int, int>, R> entriesByRows(const TvnLPBase<R>& lp)
{
   std::map<std::pair<int, int>, R> entries;
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const SparseVector<R>& row = lp.rowVector(i);
      for(int k = 0; k < row.size(); ++k)
         entries[{i, row.index(k)}] = row.value(k);
   }
   return entries;
}

/// Every entry once in its row and once in its column with the same value,
/// indices in range, every extension vector of the right dimension.
template <class R>
::testing::AssertionResult isConsistent(const TvnLPBase<R>& lp)
{
   const int m = lp.rowCount();
   const int n = lp.columnCount();
   if(lp.leftSideVector().dim() != m || lp.rightSideVector().dim() != m)
      return ::testing::AssertionFailure() << "side vectors do not have the row count";
   if(lp.lowerBoundVector().dim() != n || lp.upperBoundVector().dim() != n
      || lp.storedObjectiveVector().dim() != n)
      return ::testing::AssertionFailure() << "column vectors do not have the column count";

   std::map<std::pair<int, int>, R> fromRows;
   int rowEntries = 0;
   for(int i = 0; i < m; ++i)
   {
      const SparseVector<R>& row = lp.rowVector(i);
      for(int k = 0; k < row.size(); ++k)
      {
         const int j = row.index(k);
         if(j < 0 || j >= n)
            return ::testing::AssertionFailure() << "row " << i << " names column " << j;
         if(!fromRows.emplace(std::make_pair(i, j), row.value(k)).second)
            return ::testing::AssertionFailure() << "row " << i << " holds column " << j << " twice";
         ++rowEntries;
      }
   }
   int columnEntries = 0;
   for(int j = 0; j < n; ++j)
   {
      const SparseVector<R>& column = lp.columnVector(j);
      for(int k = 0; k < column.size(); ++k)
      {
         const int i = column.index(k);
         if(i < 0 || i >= m)
            return ::testing::AssertionFailure() << "column " << j << " names row " << i;
         auto found = fromRows.find({i, j});
         if(found == fromRows.end())
            return ::testing::AssertionFailure() << "entry (" << i << ", " << j
                                                 << ") is in its column only";
         if(!(found->second == column.value(k)))
            return ::testing::AssertionFailure() << "entry (" << i << ", " << j
                                                 << ") differs between row and column";
         ++columnEntries;
      }
   }
   if(rowEntries != columnEntries)
      return ::testing::AssertionFailure() << rowEntries << " entries in rows, " << columnEntries
                                           << " in columns";
   if(lp.nonzeroCount() != columnEntries)
      return ::testing::AssertionFailure() << "nonzeroCount " << lp.nonzeroCount();
   for(int i = 0; i < m; ++i)
   {
      if(lp.rowNumber(lp.rowId(i)) != i)
         return ::testing::AssertionFailure() << "id of row " << i << " does not map back";
   }
   for(int j = 0; j < n; ++j)
   {
      if(lp.columnNumber(lp.columnId(j)) != j)
         return ::testing::AssertionFailure() << "id of column " << j << " does not map back";
   }
   return ::testing::AssertionSuccess();
}

/// A sparse vector from (index, value) pairs in the given order.
template <class R>
OwnedSparseVector<R> sparse(const std::vector<std::pair<int, double>>& entries)
{
   OwnedSparseVector<R> v(static_cast<int>(entries.size()));
   for(const auto& e : entries)
      v.append(e.first, R(e.second));
   return v;
}

/// The (index, value) pairs of a vector in storage order.
template <class R>
std::vector<std::pair<int, double>> pairsOf(const SparseVector<R>& v)
{
   std::vector<std::pair<int, double>> result;
   for(int k = 0; k < v.size(); ++k)
      result.emplace_back(v.index(k), static_cast<double>(v.value(k)));
   return result;
}

/// A dense vector of R from doubles.
template <class R>
DenseVector<R> dense(const std::vector<double>& values)
{
   DenseVector<R> v(static_cast<int>(values.size()));
   for(int i = 0; i < static_cast<int>(values.size()); ++i)
      v[i] = R(values[i]);
   return v;
}

/// The LP
///    row 0:  1 <= 2 x0 + 3 x1          <= 10
///    row 1: -1e100 <= 4 x1 - 1 x2      <= 5
///    row 2:  2 <= 5 x0 + 6 x2          <= 1e100
///    bounds x0 in [0, 4], x1 in [-1, 1e100], x2 in [-1e100, 1e100]
///    objective (user's sense) 1 x0 - 2 x1 + 0.5 x2, built through appendRow.
template <class R>
void buildSmall(TvnLPBase<R>& lp, OptimizationSense sense)
{
   lp.setSense(sense);
   lp.appendColumn(LPColRecord<R>(R(1), R(0), sparse<R>({}), R(4)));
   lp.appendColumn(LPColRecord<R>(R(-2), R(-1), sparse<R>({}), R(infinity)));
   lp.appendColumn(LPColRecord<R>(R(0.5), R(-infinity), sparse<R>({}), R(infinity)));
   lp.appendRow(LPRowRecord<R>(R(1), sparse<R>({{0, 2}, {1, 3}}), R(10)));
   lp.appendRow(LPRowRecord<R>(R(-infinity), sparse<R>({{1, 4}, {2, -1}}), R(5)));
   lp.appendRow(LPRowRecord<R>(R(2), sparse<R>({{0, 5}, {2, 6}}), R(infinity)));
}

} // namespace lptest
} // namespace tarven

#endif
