// Exact LU factorization of a basis matrix in rational arithmetic, for the
// exact simplex steps of the refinement (tarven_exact_basissimplex.cpp).

#ifndef TARVEN_DRIVER_EXACT_EXACT_BASIS_FACTOR_H
#define TARVEN_DRIVER_EXACT_EXACT_BASIS_FACTOR_H

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "foundation/rational.h"

namespace tarven
{
namespace exact_steps
{

using Entries = std::vector<std::pair<int, Rational>>;

/// The most entry updates one factorization may make: the elimination fills
/// in, and on a large basis it would run far longer than any refinement.
constexpr long FACTOR_BUDGET = 4000000;

/// The machine words of the numerator and the denominator.
inline long limbsOf(const Rational& value)
{
   return static_cast<long>(mpz_size(mpq_numref(value.mpq())) + mpz_size(mpq_denref(value.mpq())));
}

/// a -= f * b, without temporaries.
inline void subtractProduct(Rational& a, const Rational& f, const Rational& b, mpq_t scratch)
{
   mpq_mul(scratch, f.mpq(), b.mpq());
   mpq_sub(a.mpq(), a.mpq(), scratch);
}

/// Exact LU factorization of a square basis matrix B (rows 0..m-1, basis
/// positions 0..m-1) by Gaussian elimination with a sparsity choice of the
/// pivots (fewest entries in the column, then in the row); exact arithmetic
/// needs no stability test. Solves B x = b and B^T y = c.
class ExactBasisFactor
{
public:
   ExactBasisFactor()
   {
      mpq_init(scratch);
   }
   ~ExactBasisFactor()
   {
      mpq_clear(scratch);
   }
   ExactBasisFactor(const ExactBasisFactor&) = delete;
   ExactBasisFactor& operator=(const ExactBasisFactor&) = delete;

   /// columns[k]: the entries (row, value) of the basis column at position
   /// k. False when B is singular, the budget runs out or `stop` answers
   /// true (asked every few pivots: with long numbers one factorization can
   /// outlast a time limit).
   template <class Stop>
   bool factorize(int m, const std::vector<Entries>& columns, Stop&& stop)
   {
      steps.clear();
      std::vector<std::map<int, Rational>> rows(m);
      std::vector<std::set<int>> rowsOfPosition(m);
      for(int k = 0; k < m; ++k)
      {
         for(const auto& entry : columns[k])
         {
            rows[entry.first][k] = entry.second;
            rowsOfPosition[k].insert(entry.first);
         }
      }
      std::vector<bool> done(m, false);
      long budget = FACTOR_BUDGET;
      for(int s = 0; s < m; ++s)
      {
         if(s % 16 == 15 && stop())
            return false;
         int position = -1;
         for(int k = 0; k < m; ++k)
         {
            if(done[k])
               continue;
            if(rowsOfPosition[k].empty())
               return false;
            if(position < 0 || rowsOfPosition[k].size() < rowsOfPosition[position].size())
               position = k;
         }
         int pivotRow = -1;
         for(const int i : rowsOfPosition[position])
         {
            if(pivotRow < 0 || rows[i].size() < rows[pivotRow].size())
               pivotRow = i;
         }
         Step step;
         step.row = pivotRow;
         step.position = position;
         step.pivot = rows[pivotRow][position];
         for(const auto& entry : rows[pivotRow])
         {
            rowsOfPosition[entry.first].erase(pivotRow);
            if(entry.first != position)
               step.upper.emplace_back(entry.first, entry.second);
         }
         const std::vector<int> others(rowsOfPosition[position].begin(), rowsOfPosition[position].end());
         for(const int i : others)
         {
            Rational factor = rows[i][position] / step.pivot;
            rows[i].erase(position);
            budget -= static_cast<long>(step.upper.size()) + 1;
            if(budget < 0)
               return false;
            for(const auto& entry : step.upper)
            {
               auto found = rows[i].find(entry.first);
               if(found == rows[i].end())
               {
                  Rational value(0);
                  subtractProduct(value, factor, entry.second, scratch);
                  rows[i].emplace(entry.first, std::move(value));
                  rowsOfPosition[entry.first].insert(i);
               }
               else
               {
                  subtractProduct(found->second, factor, entry.second, scratch);
                  if(found->second == 0)
                  {
                     rows[i].erase(found);
                     rowsOfPosition[entry.first].erase(i);
                  }
               }
            }
            step.lower.emplace_back(i, std::move(factor));
         }
         rowsOfPosition[position].clear();
         rows[pivotRow].clear();
         done[position] = true;
         steps.push_back(std::move(step));
      }
      limbCount = 0;
      for(const Step& step : steps)
      {
         limbCount += limbsOf(step.pivot);
         for(const auto& entry : step.upper)
            limbCount += limbsOf(entry.second);
         for(const auto& entry : step.lower)
            limbCount += limbsOf(entry.second);
      }
      return true;
   }

   /// B x = b; b by rows in, x by basis positions out.
   void solve(std::vector<Rational>& values) const
   {
      for(const Step& step : steps)
      {
         const Rational& pivotValue = values[step.row];
         if(pivotValue == 0)
            continue;
         for(const auto& entry : step.lower)
            subtractProduct(values[entry.first], entry.second, pivotValue, scratch);
      }
      std::vector<Rational> x(values.size(), Rational(0));
      for(auto s = steps.rbegin(); s != steps.rend(); ++s)
      {
         Rational value = values[s->row];
         for(const auto& entry : s->upper)
         {
            if(x[entry.first] != 0)
               subtractProduct(value, entry.second, x[entry.first], scratch);
         }
         if(value != 0)
            value /= s->pivot;
         x[s->position] = std::move(value);
      }
      values.swap(x);
   }

   /// B^T y = c; c by basis positions in, y by rows out.
   void solveTranspose(std::vector<Rational>& values) const
   {
      std::vector<Rational> w(values.size(), Rational(0));
      for(const Step& step : steps)
      {
         Rational value = values[step.position];
         if(value == 0)
            continue;
         value /= step.pivot;
         for(const auto& entry : step.upper)
            subtractProduct(values[entry.first], entry.second, value, scratch);
         w[step.row] = std::move(value);
      }
      for(auto s = steps.rbegin(); s != steps.rend(); ++s)
      {
         for(const auto& entry : s->lower)
         {
            if(w[entry.first] != 0)
               subtractProduct(w[s->row], entry.second, w[entry.first], scratch);
         }
      }
      values.swap(w);
   }

   /// The machine words of all numbers in the factors: a solve takes about
   /// this many word operations times the words of the vector's entries.
   long limbs() const
   {
      return limbCount;
   }

private:
   /// One elimination: row `row` is the pivot row, its entry at `position`
   /// the pivot, `upper` its other entries (by position), `lower` the
   /// factors (row, factor) by which it was taken from the other rows.
   struct Step
   {
      int row = 0;
      int position = 0;
      Rational pivot;
      Entries upper;
      Entries lower;
   };
   std::vector<Step> steps;
   long limbCount = 0;
   mutable mpq_t scratch;
};

} // namespace exact_steps
} // namespace tarven

#endif
