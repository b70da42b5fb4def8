// An exact Farkas proof from the basis of a floating-point infeasibility
// claim: dual simplex steps in rational arithmetic on the feasibility
// problem of the LP in equality form, started from the solver's basis.
// An LP made infeasible by perturbations at the size of the rounding error
// (decimal data read as doubles, whose exact dependencies between rows no
// longer hold) has proofs whose entries span many orders of magnitude and
// cancel exactly; no floating-point ray comes near them, and the
// floating-point basis is off by a few pivots on entries below the
// tolerances.

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "driver/exact/extended_bounds.h"
#include "driver/tarven.h"

#include "foundation/messages.h"

namespace tarven
{

namespace
{

using SparseRow = std::map<int, Rational>;
constexpr int SIDE = -1; // key of the right side in a SparseRow

/// The most entry updates the exact solves of one search may make: the
/// elimination fills in, and on a large LP it would run far longer than any
/// refinement.
constexpr long UPDATE_BUDGET = 20000000;

/// Solves the square system of `equations` (unknowns 0..n-1, the right side
/// under key SIDE) exactly by Gauss-Jordan elimination, each pivot row kept
/// free of the other pivots' unknowns. Each entry update is taken from
/// `budget`. Answers false when it is singular or the budget runs out.
bool solveSquareSystem(std::vector<SparseRow> equations, std::vector<Rational>& solution,
                       long& budget)
{
   const int n = static_cast<int>(equations.size());
   std::map<int, SparseRow> pivotRows;
   for(SparseRow& equation : equations)
   {
      std::vector<int> hits;
      for(const auto& entry : equation)
      {
         if(entry.first != SIDE && pivotRows.count(entry.first) > 0)
            hits.push_back(entry.first);
      }
      for(const int p : hits)
      {
         const auto found = equation.find(p);
         if(found == equation.end())
            continue;
         const Rational factor = found->second;
         budget -= static_cast<long>(pivotRows[p].size());
         if(budget < 0)
            return false;
         for(const auto& entry : pivotRows[p])
         {
            Rational& value = equation[entry.first];
            value -= factor * entry.second;
            if(value == 0)
               equation.erase(entry.first);
         }
      }
      auto pivot = equation.begin();
      while(pivot != equation.end() && pivot->first == SIDE)
         ++pivot;
      if(pivot == equation.end())
         return false;
      const int unknown = pivot->first;
      const Rational divisor = pivot->second;
      for(auto& entry : equation)
         entry.second /= divisor;
      for(auto& other : pivotRows)
      {
         const auto found = other.second.find(unknown);
         if(found == other.second.end())
            continue;
         const Rational factor = found->second;
         budget -= static_cast<long>(equation.size());
         if(budget < 0)
            return false;
         for(const auto& entry : equation)
         {
            Rational& value = other.second[entry.first];
            value -= factor * entry.second;
            if(value == 0)
               other.second.erase(entry.first);
         }
      }
      pivotRows.emplace(unknown, std::move(equation));
   }
   if(static_cast<int>(pivotRows.size()) != n)
      return false;
   solution.assign(n, Rational(0));
   for(const auto& entry : pivotRows)
   {
      const auto side = entry.second.find(SIDE);
      if(entry.first < 0 || entry.first >= n)
         return false;
      if(side != entry.second.end())
         solution[entry.first] = side->second;
   }
   return true;
}

} // namespace

/// Dual simplex steps in exact arithmetic on A x - r = 0, l <= x <= u,
/// lhs <= r <= rhs (column n + i of the extended matrix is -e_i, the
/// activity of row i), all costs zero, from the basis in the statuses. Each
/// step computes the basic values exactly; a basic variable outside its
/// bounds gives the row y = e_k^T B^-1, and when no nonbasic variable can
/// move it towards its bounds, y is a Farkas ray, checked by
/// farkasRayProves and then stored in the record. A step that finds an
/// exactly feasible basis, a singular basis or an infinite bound at a
/// nonbasic status ends the search without proof, as do the step limit
/// (twice the number of rows) and the budget of exact entry updates.
/// Changes nothing unless it answers true.
bool Tarven::exactFarkasFromBasis(SolutionRecord<Rational>& solution,
                                  const GrowArray<VarStatus>& rowStatus,
                                  const GrowArray<VarStatus>& colStatus)
{
   const TvnLPBase<Rational>& rlp = *rationalProblem;
   const int m = rlp.rowCount();
   const int n = rlp.columnCount();
   if(m == 0 || rowStatus.size() != m || colStatus.size() != n)
      return false;
   const ExtendedBounds bounds(rlp, realParameterValue(INFTY));
   // The entries of column j of [A, -I].
   auto forColumn = [&](int j, auto&& visit) {
      if(j >= n)
      {
         visit(j - n, Rational(-1));
         return;
      }
      const SparseVector<Rational>& column = rlp.columnVector(j);
      for(int k = 0; k < column.size(); ++k)
      {
         if(column.value(k) != 0)
            visit(column.index(k), column.value(k));
      }
   };

   std::vector<VarStatus> status(n + m);
   std::vector<int> basis;
   for(int j = 0; j < n + m; ++j)
   {
      status[j] = j < n ? colStatus[j] : rowStatus[j - n];
      if(status[j] == BASIC)
         basis.push_back(j);
   }
   if(static_cast<int>(basis.size()) != m)
      return false;

   const int stepLimit = 2 * m;
   long budget = UPDATE_BUDGET;
   for(int step = 0; step < stepLimit; ++step)
   {
      if(limitReached())
         return false;
      // Nonbasic values and the right side -N x_N of B x_B.
      std::vector<Rational> value(n + m, Rational(0));
      std::vector<Rational> side(m, Rational(0));
      for(int j = 0; j < n + m; ++j)
      {
         switch(status[j])
         {
         case BASIC:
            continue;
         case ON_LOWER:
         case FIXED:
            if(!bounds.finiteLower(j))
               return false;
            value[j] = bounds.lower(j);
            break;
         case ON_UPPER:
            if(!bounds.finiteUpper(j))
               return false;
            value[j] = bounds.upper(j);
            break;
         default:
            break;
         }
         if(value[j] != 0)
            forColumn(j, [&](int i, const Rational& a) { side[i] -= a * value[j]; });
      }
      std::vector<SparseRow> rows(m);
      for(int k = 0; k < m; ++k)
         forColumn(basis[k], [&](int i, const Rational& a) { rows[i][k] += a; });
      for(int i = 0; i < m; ++i)
      {
         if(side[i] != 0)
            rows[i][SIDE] = side[i];
      }
      std::vector<Rational> basic;
      if(!solveSquareSystem(std::move(rows), basic, budget))
         return false;

      // The basic variable farthest outside its bounds.
      int leaving = -1;
      bool belowLower = false;
      Rational worst(0);
      for(int k = 0; k < m; ++k)
      {
         const int j = basis[k];
         if(bounds.finiteLower(j) && basic[k] < bounds.lower(j) && bounds.lower(j) - basic[k] > worst)
         {
            worst = bounds.lower(j) - basic[k];
            leaving = k;
            belowLower = true;
         }
         if(bounds.finiteUpper(j) && basic[k] > bounds.upper(j) && basic[k] - bounds.upper(j) > worst)
         {
            worst = basic[k] - bounds.upper(j);
            leaving = k;
            belowLower = false;
         }
      }
      if(leaving < 0)
         return false;

      // y^T B = e_leaving, one equation per basic column.
      std::vector<SparseRow> columns(m);
      for(int k = 0; k < m; ++k)
      {
         forColumn(basis[k], [&](int i, const Rational& a) { columns[k][i] += a; });
         if(k == leaving)
            columns[k][SIDE] = Rational(1);
      }
      std::vector<Rational> y;
      if(!solveSquareSystem(std::move(columns), y, budget))
         return false;

      // x_leaving = -sum alpha_j x_j over the nonbasic j; it must rise when
      // belowLower, fall otherwise. The entering variable moves it there.
      int entering = -1;
      Rational largest(0);
      for(int j = 0; j < n + m; ++j)
      {
         if(status[j] == BASIC || status[j] == FIXED)
            continue;
         Rational alpha(0);
         forColumn(j, [&](int i, const Rational& a) { alpha += y[i] * a; });
         if(alpha == 0)
            continue;
         const bool rises = (alpha < 0) == belowLower; // increasing x_j helps
         const bool movable = !bounds.fixed(j);
         const bool canRise = movable && status[j] != ON_UPPER;
         const bool canFall = movable && status[j] != ON_LOWER;
         if((rises && canRise) || (!rises && canFall))
         {
            if(absoluteValue(alpha) > largest)
            {
               largest = absoluteValue(alpha);
               entering = j;
            }
         }
      }
      if(entering < 0)
      {
         SolutionRecord<Rational> candidate;
         candidate.validParts = SolutionRecord<Rational>::FARKAS_RAY_VALID;
         candidate.farkasRay.setDimension(m);
         for(int sign = 1; sign >= -1; sign -= 2)
         {
            for(int i = 0; i < m; ++i)
               candidate.farkasRay[i] = sign > 0 ? y[i] : Rational(-y[i]);
            if(farkasRayProves(candidate))
            {
               TVN_MSG_INFO1(messageStream << "Exact Farkas ray from the solver's basis after "
                                           << step << " exact pivots.\n";);
               solution.farkasRay = candidate.farkasRay;
               solution.validParts = SolutionRecord<Rational>::FARKAS_RAY_VALID;
               return true;
            }
         }
         return false;
      }
      const int left = basis[leaving];
      status[left] = belowLower ? ON_LOWER : ON_UPPER;
      if(bounds.fixed(left))
         status[left] = FIXED;
      status[entering] = BASIC;
      basis[leaving] = entering;
   }
   return false;
}

} // namespace tarven
