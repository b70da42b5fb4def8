// Fraction-free LU factorization of a basis matrix (see exact_basis_factor.h).
//
// Bareiss elimination: a step with pivot p and pivot row u turns every
// entry of a row i with the entry f in the pivot column into
// (p a_ij - f u_j) / c, where c, the scale of the elimination before the
// step, divides exactly, and p becomes the scale after it. The scale is the
// determinant of the pivot block, so that every entry is a minor of the
// scaled matrix -- of the pivot block of the steps that changed the entries
// only: a step whose pivot column has no other entry (the pivot row is not
// subtracted anywhere) or whose pivot row has no other entry (subtracting
// it changes no remaining entry) changes nothing and may come last in the
// elimination order, and so its pivot never enters the numbers of the
// others. With sparse bases most steps are of these kinds, and their pivots
// would otherwise multiply into every later number.
//
// A right-hand side is a further column (B x = b) or row (B^T y = c): its
// own scale also grows at the steps that subtract a pivot row from it,
// always by the quotient p / c of the factors' scales (the pivot of the
// step in Gaussian elimination), and its updates read (p v_i - f beta) / c.
//
// Entries that a step would only rescale are left alone: each remembers the
// last step that changed it, and the scaling of the steps skipped is applied
// at once (a lift) when it is next needed. So a step touches only the
// entries it changes, as the rational elimination does.

#include "driver/exact/exact_basis_factor.h"

#include <algorithm>
#include <set>

namespace tarven
{
namespace exact_steps
{

namespace
{

/// An entry of the matrix under elimination: its value as it stood after
/// step `version`, in the scale of the elimination then.
struct Cell
{
   int position;
   Integer value;
   int version;
};

/// An integral Rational from an integer.
void setRational(Rational& target, mpz_srcptr value)
{
   mpq_set_z(target.mpq(), value);
}

/// The least common multiple of the denominators of the values.
template <class Values>
void commonDenominator(const Values& values, mpz_ptr lcm)
{
   mpz_set_ui(lcm, 1);
   for(const auto& value : values)
   {
      mpz_srcptr denominator = mpq_denref(value.mpq());
      if(mpz_cmp_ui(denominator, 1) != 0)
         mpz_lcm(lcm, lcm, denominator);
   }
}

/// values := the rationals times their common denominator `scale`.
void scaleToIntegers(const std::vector<Rational>& rationals, std::vector<Integer>& values, mpz_ptr scale)
{
   commonDenominator(rationals, scale);
   values.assign(rationals.size(), Integer());
   for(size_t i = 0; i < rationals.size(); ++i)
   {
      if(rationals[i] == 0)
         continue;
      mpz_divexact(values[i].get(), scale, mpq_denref(rationals[i].mpq()));
      mpz_mul(values[i].get(), values[i].get(), mpq_numref(rationals[i].mpq()));
   }
}

/// x_k = numerators_k / (determinant * scale), both positive.
void finish(const std::vector<Integer>& numerators, mpz_srcptr determinant, mpz_srcptr scale, ScaledVector& x)
{
   const size_t size = numerators.size();
   x.numerators.resize(size);
   for(size_t k = 0; k < size; ++k)
      setRational(x.numerators[k], numerators[k].get());
   Integer denominator;
   mpz_mul(denominator.get(), determinant, scale);
   setRational(x.denominator, denominator.get());
}

} // namespace

void ExactBasisFactor::Chain::start()
{
   values.assign(1, Integer());
   mpz_set_ui(values[0].get(), 1);
   versions.assign(1, 0);
}

void ExactBasisFactor::Chain::keep()
{
   values.push_back(values.back());
   versions.push_back(versions.back());
}

void ExactBasisFactor::Chain::advance(Integer value)
{
   values.push_back(std::move(value));
   versions.push_back(versions.back() + 1);
}

void ExactBasisFactor::lift(mpz_ptr value, const Chain& chain, int from, int to)
{
   if(chain.versions[from] == chain.versions[to] || mpz_sgn(value) == 0)
      return;
   mpz_mul(value, value, chain.values[to].get());
   if(chain.versions[from] > 0)
      mpz_divexact(value, value, chain.values[from].get());
}

bool ExactBasisFactor::factorize(int m, const std::vector<Entries>& columns, const std::function<bool()>& stop)
{
   dimension = m;
   steps.clear();
   factorChain.start();
   lowerChain.start();
   upperChain.start();
   mpz_set_ui(determinant.get(), 1);
   columnScale.assign(m, Integer());
   // The scaled matrix by rows, each entry with the last step that touched it.
   std::vector<std::vector<Cell>> rows(m);
   std::vector<std::set<int>> rowsOfPosition(m);
   Integer scratch;
   std::vector<Rational> values;
   for(int k = 0; k < m; ++k)
   {
      values.clear();
      for(const auto& entry : columns[k])
         values.push_back(entry.second);
      commonDenominator(values, columnScale[k].get());
      for(const auto& entry : columns[k])
      {
         if(entry.second == 0)
            continue;
         Integer value;
         mpz_divexact(value.get(), columnScale[k].get(), mpq_denref(entry.second.mpq()));
         mpz_mul(value.get(), value.get(), mpq_numref(entry.second.mpq()));
         rows[entry.first].push_back(Cell{k, std::move(value), 0});
         rowsOfPosition[k].insert(entry.first);
      }
   }
   // Each row divided by the gcd of its entries: smaller minors throughout.
   rowScale.assign(m, Integer());
   rowCofactor.assign(m, Integer());
   mpz_set_ui(rowScaleLcm.get(), 1);
   for(int i = 0; i < m; ++i)
   {
      mpz_ptr g = rowScale[i].get();
      for(const Cell& entry : rows[i])
         mpz_gcd(g, g, entry.value.get());
      if(mpz_sgn(g) == 0)
         mpz_set_ui(g, 1);
      if(mpz_cmp_ui(g, 1) != 0)
      {
         for(Cell& entry : rows[i])
            mpz_divexact(entry.value.get(), entry.value.get(), g);
         mpz_lcm(rowScaleLcm.get(), rowScaleLcm.get(), g);
      }
   }
   for(int i = 0; i < m; ++i)
      mpz_divexact(rowCofactor[i].get(), rowScaleLcm.get(), rowScale[i].get());
   std::vector<bool> done(m, false), pivoted(m, false);
   std::vector<int> slot(m, -1);
   long budget = FACTOR_BUDGET;
   // Where the kernel starts (0 before), its cells then, and the budget used
   // before it.
   int kernelStart = 0;
   long budgetAtKernel = 0;
   std::vector<KernelCell> kernel;
   for(int t = 1; t <= m; ++t)
   {
      if(t % 16 == 0 && stop())
         return false;
      // Markowitz's choice: the entry with the fewest other entries in
      // its row times its column; singletons of either kind cost nothing
      // and change no other entry.
      int position = -1;
      int pivotRow = -1;
      size_t cheapest = 0;
      // Singletons first, found without the full search.
      for(int k = 0; k < m && position < 0; ++k)
      {
         if(done[k])
            continue;
         if(rowsOfPosition[k].empty())
            return false;
         if(rowsOfPosition[k].size() == 1)
         {
            position = k;
            pivotRow = *rowsOfPosition[k].begin();
         }
      }
      for(int i = 0; i < m && position < 0; ++i)
      {
         if(!pivoted[i] && rows[i].size() == 1)
         {
            position = rows[i][0].position;
            pivotRow = i;
         }
      }
      // No singletons left: what remains is the kernel, untouched so far
      // (every step before only set aside a row or a column). The same
      // kernel as in a recent factorization is eliminated the same way.
      if(position < 0 && kernelStart == 0)
      {
         for(int i = 0; i < m; ++i)
         {
            if(pivoted[i])
               continue;
            for(const Cell& entry : rows[i])
               kernel.push_back(KernelCell{i, entry.position, entry.value});
         }
         if(reuseKernel(kernel, t, budget))
         {
            finishFactors();
            return true;
         }
         kernelStart = t;
         budgetAtKernel = FACTOR_BUDGET - budget;
      }
      for(int k = 0; k < m && !(position >= 0 && cheapest == 0); ++k)
      {
         if(done[k])
            continue;
         if(rowsOfPosition[k].empty())
            return false;
         const size_t others = rowsOfPosition[k].size() - 1;
         for(const int i : rowsOfPosition[k])
         {
            const size_t cost = others * (rows[i].size() - 1);
            if(position < 0 || cost < cheapest)
            {
               position = k;
               pivotRow = i;
               cheapest = cost;
               if(cost == 0)
                  break;
            }
         }
      }
      pivoted[pivotRow] = true;
      Step step;
      step.row = pivotRow;
      step.position = position;
      for(Cell& entry : rows[pivotRow])
      {
         lift(entry.value.get(), factorChain, entry.version, t - 1);
         rowsOfPosition[entry.position].erase(pivotRow);
         if(entry.position == position)
            step.pivot = std::move(entry.value);
         else
            step.upper.emplace_back(entry.position, std::move(entry.value));
      }
      rows[pivotRow].clear();
      mpz_srcptr pivot = step.pivot.get();
      mpz_srcptr previous = factorChain.values[t - 1].get();
      const bool previousIsOne = factorChain.versions[t - 1] == 0;
      // Only with entries on both sides does the step change the others.
      const bool changes = !step.upper.empty() && rowsOfPosition[position].size() > 0;
      const std::vector<int> others(rowsOfPosition[position].begin(), rowsOfPosition[position].end());
      for(const int i : others)
      {
         std::vector<Cell>& row = rows[i];
         budget -= static_cast<long>(row.size() + step.upper.size());
         if(budget < 0)
            return false;
         Integer factor;
         for(size_t e = 0; e < row.size(); ++e)
            slot[row[e].position] = static_cast<int>(e);
         Cell& head = row[slot[position]];
         factor = std::move(head.value);
         lift(factor.get(), factorChain, head.version, t - 1);
         // Entries under the pivot row: (p a - f u) / c, a lifted to the
         // state after step t - 1 first. The others would only scale by
         // p / c: they keep their step and are lifted when next used.
         for(const auto& entry : step.upper)
         {
            const int at = slot[entry.first];
            if(at < 0)
            {
               Integer value;
               mpz_mul(value.get(), factor.get(), entry.second.get());
               mpz_neg(value.get(), value.get());
               if(!previousIsOne)
                  mpz_divexact(value.get(), value.get(), previous);
               slot[entry.first] = -2;
               row.push_back(Cell{entry.first, std::move(value), t});
               rowsOfPosition[entry.first].insert(i);
               continue;
            }
            Cell& cell = row[at];
            mpz_ptr value = cell.value.get();
            lift(value, factorChain, cell.version, t - 1);
            mpz_mul(value, value, pivot);
            mpz_mul(scratch.get(), factor.get(), entry.second.get());
            mpz_sub(value, value, scratch.get());
            if(!previousIsOne)
               mpz_divexact(value, value, previous);
            cell.version = t;
            slot[entry.first] = -2;
         }
         size_t kept = 0;
         for(size_t e = 0; e < row.size(); ++e)
         {
            const int j = row[e].position;
            slot[j] = -1;
            if(j == position || row[e].value.isZero())
            {
               rowsOfPosition[j].erase(i);
               continue;
            }
            if(kept != e)
               row[kept] = std::move(row[e]);
            ++kept;
         }
         row.resize(kept);
         step.lower.emplace_back(i, std::move(factor));
      }
      rowsOfPosition[position].clear();
      done[position] = true;
      if(changes)
         factorChain.advance(step.pivot);
      else
         factorChain.keep();
      steps.push_back(std::move(step));
   }
   if(kernelStart > 0)
      keepKernel(std::move(kernel), kernelStart, FACTOR_BUDGET - budgetAtKernel - budget);
   finishFactors();
   return true;
}

long ExactBasisFactor::wordsOf(const Step& step)
{
   long words = static_cast<long>(mpz_size(step.pivot.get()));
   for(const auto& entry : step.upper)
      words += static_cast<long>(mpz_size(entry.second.get()));
   for(const auto& entry : step.lower)
      words += static_cast<long>(mpz_size(entry.second.get()));
   return words;
}

bool ExactBasisFactor::reuseKernel(const std::vector<KernelCell>& kernel, int start, long budget)
{
   for(size_t c = 0; c < kernels.size(); ++c)
   {
      const KernelRun& run = kernels[c];
      if(run.start != start || run.cells.size() != kernel.size())
         continue;
      bool same = true;
      for(size_t e = 0; e < kernel.size() && same; ++e)
      {
         same = run.cells[e].row == kernel[e].row && run.cells[e].position == kernel[e].position &&
                mpz_cmp(run.cells[e].value.get(), kernel[e].value.get()) == 0;
      }
      if(!same)
         continue;
      if(run.budget > budget)
         return false;
      steps.insert(steps.end(), run.steps.begin(), run.steps.end());
      for(size_t t = 0; t < run.chainValues.size(); ++t)
      {
         factorChain.values.push_back(run.chainValues[t]);
         factorChain.versions.push_back(run.chainVersions[t]);
      }
      ++reuseCount;
      // The most recent first.
      std::rotate(kernels.begin(), kernels.begin() + static_cast<long>(c), kernels.begin() + static_cast<long>(c) + 1);
      return true;
   }
   return false;
}

void ExactBasisFactor::keepKernel(std::vector<KernelCell> kernel, int start, long budget)
{
   // A kernel too long to keep a few copies of is eliminated afresh.
   long words = 0;
   for(auto step = steps.begin() + (start - 1); step != steps.end(); ++step)
      words += wordsOf(*step);
   if(words > KERNEL_WORDS_KEPT)
      return;
   KernelRun run;
   run.cells = std::move(kernel);
   run.start = start;
   run.budget = budget;
   run.steps.assign(steps.begin() + (start - 1), steps.end());
   for(size_t t = static_cast<size_t>(start); t < factorChain.values.size(); ++t)
   {
      run.chainValues.push_back(factorChain.values[t]);
      run.chainVersions.push_back(factorChain.versions[t]);
   }
   kernels.insert(kernels.begin(), std::move(run));
   if(kernels.size() > KERNELS_KEPT)
      kernels.pop_back();
}

void ExactBasisFactor::finishFactors()
{
   const int m = dimension;
   // The scales after each step; the determinant gains the step's pivot in
   // Gaussian elimination, p / c.
   mpz_set_ui(determinant.get(), 1);
   for(int t = 1; t <= m; ++t)
   {
      const Step& step = steps[t - 1];
      mpz_srcptr pivot = step.pivot.get();
      mpz_srcptr previous = factorChain.values[t - 1].get();
      const bool previousIsOne = factorChain.versions[t - 1] == 0;
      auto grown = [&](const Chain& chain) {
         Integer value;
         mpz_mul(value.get(), chain.values[t - 1].get(), pivot);
         if(!previousIsOne)
            mpz_divexact(value.get(), value.get(), previous);
         return value;
      };
      if(step.lower.empty())
         lowerChain.keep();
      else
         lowerChain.advance(grown(lowerChain));
      if(step.upper.empty())
         upperChain.keep();
      else
         upperChain.advance(grown(upperChain));
      mpz_mul(determinant.get(), determinant.get(), pivot);
      if(!previousIsOne)
         mpz_divexact(determinant.get(), determinant.get(), previous);
   }
   mpz_abs(determinant.get(), determinant.get());
   limbCount = 0;
   for(int t = 1; t <= m; ++t)
   {
      Step& step = steps[t - 1];
      mpz_mul(step.backScale.get(), determinant.get(), factorChain.values[t - 1].get());
      limbCount += wordsOf(step);
   }
}

void ExactBasisFactor::eliminate(std::vector<Integer>& values, bool byRows, std::vector<Integer>& kept) const
{
   const int m = dimension;
   const Chain& chain = byRows ? lowerChain : upperChain;
   std::vector<int> touched(m, 0);
   Integer scratch;
   kept.assign(m, Integer());
   for(int t = 1; t <= m; ++t)
   {
      const Step& step = steps[t - 1];
      const int index = byRows ? step.row : step.position;
      lift(values[index].get(), chain, touched[index], t - 1);
      mpz_swap(kept[t - 1].get(), values[index].get());
      mpz_srcptr head = kept[t - 1].get();
      if(mpz_sgn(head) == 0)
         continue;
      const bool previousIsOne = factorChain.versions[t - 1] == 0;
      mpz_srcptr previous = factorChain.values[t - 1].get();
      for(const auto& entry : byRows ? step.lower : step.upper)
      {
         mpz_ptr value = values[entry.first].get();
         lift(value, chain, touched[entry.first], t - 1);
         mpz_mul(value, value, step.pivot.get());
         mpz_mul(scratch.get(), entry.second.get(), head);
         mpz_sub(value, value, scratch.get());
         if(!previousIsOne)
            mpz_divexact(value, value, previous);
         touched[entry.first] = t;
      }
   }
}

void ExactBasisFactor::substitute(const std::vector<Integer>& kept, bool byRows, std::vector<Integer>& solution) const
{
   // With X = |det| x integral (Cramer's rule), step t's equation times
   // |det| and the factors' scale c reads p X_t = |det| c beta / s -
   // sum u_j X_j, beta the kept entry in its own scale s; each division is
   // exact because its quotient is an integer.
   const int m = dimension;
   const Chain& chain = byRows ? lowerChain : upperChain;
   solution.assign(m, Integer());
   Integer sum;
   for(int t = m; t >= 1; --t)
   {
      const Step& step = steps[t - 1];
      mpz_srcptr head = kept[t - 1].get();
      if(mpz_sgn(head) == 0)
         mpz_set_ui(sum.get(), 0);
      else
      {
         mpz_mul(sum.get(), step.backScale.get(), head);
         if(chain.versions[t - 1] > 0)
            mpz_divexact(sum.get(), sum.get(), chain.values[t - 1].get());
      }
      for(const auto& entry : byRows ? step.upper : step.lower)
      {
         if(!solution[entry.first].isZero())
            mpz_submul(sum.get(), entry.second.get(), solution[entry.first].get());
      }
      if(mpz_sgn(sum.get()) != 0)
         mpz_divexact(solution[byRows ? step.position : step.row].get(), sum.get(), step.pivot.get());
   }
}

void ExactBasisFactor::solve(const std::vector<Rational>& b, ScaledVector& x) const
{
   // (diag(rowScale)^-1 B diag(columnScale)) z = diag(rowScale)^-1 b.
   std::vector<Rational> scaled(b);
   Rational factor;
   for(int i = 0; i < dimension; ++i)
   {
      if(scaled[i] != 0 && mpz_cmp_ui(rowScale[i].get(), 1) != 0)
      {
         setRational(factor, rowScale[i].get());
         scaled[i] /= factor;
      }
   }
   Integer scale;
   std::vector<Integer> values, kept, solution;
   scaleToIntegers(scaled, values, scale.get());
   eliminate(values, true, kept);
   substitute(kept, true, solution);
   // x = diag(columnScale) times the solution of the scaled matrix.
   for(int k = 0; k < dimension; ++k)
   {
      if(!solution[k].isZero())
         mpz_mul(solution[k].get(), solution[k].get(), columnScale[k].get());
   }
   finish(solution, determinant.get(), scale.get(), x);
}

void ExactBasisFactor::solveTranspose(const std::vector<Rational>& c, ScaledVector& y) const
{
   // (diag(rowScale)^-1 B diag(columnScale))^T w = diag(columnScale) c,
   // and y = diag(rowScale)^-1 w.
   std::vector<Rational> scaled(dimension, Rational(0));
   Rational factor;
   for(int k = 0; k < dimension; ++k)
   {
      if(c[k] == 0)
         continue;
      setRational(factor, columnScale[k].get());
      scaled[k] = c[k] * factor;
   }
   Integer scale;
   std::vector<Integer> values, kept, solution;
   scaleToIntegers(scaled, values, scale.get());
   eliminate(values, false, kept);
   substitute(kept, false, solution);
   // y = diag(rowScale)^-1 w, over the common denominator lcm(rowScale).
   for(int i = 0; i < dimension; ++i)
   {
      if(!solution[i].isZero() && mpz_cmp_ui(rowCofactor[i].get(), 1) != 0)
         mpz_mul(solution[i].get(), solution[i].get(), rowCofactor[i].get());
   }
   mpz_mul(scale.get(), scale.get(), rowScaleLcm.get());
   finish(solution, determinant.get(), scale.get(), y);
}

} // namespace exact_steps
} // namespace tarven
