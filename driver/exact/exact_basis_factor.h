// Exact fraction-free LU factorization of a basis matrix, for the exact
// simplex steps of the refinement (tarven_exact_basissimplex.cpp).
//
// The columns are scaled to integers (and the rows divided by their
// contents) and eliminated with integer Bareiss steps: every number of the
// factors is a minor of the scaled matrix, each step divides exactly by the
// scale the steps before left, and no greatest common divisor is taken in
// the elimination or in a solve. A solution comes out as integers over one
// common denominator (Cramer's rule: the determinant times the scales), so
// that the simplex steps need to reduce only the few values they keep.

#ifndef TARVEN_DRIVER_EXACT_EXACT_BASIS_FACTOR_H
#define TARVEN_DRIVER_EXACT_EXACT_BASIS_FACTOR_H

#include <functional>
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

/// An owned GMP integer that vectors can hold.
class Integer
{
public:
   Integer()
   {
      mpz_init(value);
   }
   Integer(const Integer& other)
   {
      mpz_init_set(value, other.value);
   }
   Integer(Integer&& other) noexcept
   {
      mpz_init(value);
      mpz_swap(value, other.value);
   }
   Integer& operator=(const Integer& other)
   {
      mpz_set(value, other.value);
      return *this;
   }
   Integer& operator=(Integer&& other) noexcept
   {
      mpz_swap(value, other.value);
      return *this;
   }
   ~Integer()
   {
      mpz_clear(value);
   }
   mpz_ptr get()
   {
      return value;
   }
   mpz_srcptr get() const
   {
      return value;
   }
   bool isZero() const
   {
      return mpz_sgn(value) == 0;
   }

private:
   mpz_t value;
};

/// A rational vector as integers over one positive common denominator:
/// entry k is numerators[k] / denominator. The numerators are integral
/// Rationals, so that the exact tests of the steps can use them directly.
struct ScaledVector
{
   std::vector<Rational> numerators;
   Rational denominator;

   /// Entry k reduced to lowest terms.
   Rational value(int k) const
   {
      return numerators[k] == 0 ? Rational(0) : numerators[k] / denominator;
   }
};

/// Exact fraction-free LU factorization of a square basis matrix B (rows
/// 0..m-1, basis positions 0..m-1), with a sparsity choice of the pivots
/// (singletons first, then the least Markowitz count); exact arithmetic
/// needs no stability test. Solves B x = b and B^T y = c.
class ExactBasisFactor
{
public:
   /// columns[k]: the entries (row, value) of the basis column at position
   /// k. False when B is singular, the budget runs out or `stop` answers
   /// true (asked every few pivots: with long numbers one factorization can
   /// outlast a time limit).
   bool factorize(int m, const std::vector<Entries>& columns, const std::function<bool()>& stop);

   /// B x = b; b by rows in, x by basis positions out.
   void solve(const std::vector<Rational>& b, ScaledVector& x) const;

   /// B^T y = c; c by basis positions in, y by rows out.
   void solveTranspose(const std::vector<Rational>& c, ScaledVector& y) const;

   /// The machine words of all numbers in the factors: a solve takes about
   /// this many word operations times the words of the vector's entries.
   long limbs() const
   {
      return limbCount;
   }

   /// The factorizations that took their kernel's elimination from an
   /// earlier one.
   long reusedKernels() const
   {
      return reuseCount;
   }

private:
   /// Elimination t (from 1): row `row` is the pivot row and its entry at
   /// `position` the pivot; `upper` its other entries (by position) and
   /// `lower` the entries of the other rows in the pivot column (by row),
   /// all as they stood after step t - 1 (in the scale of factorChain).
   struct Step
   {
      int row = 0;
      int position = 0;
      Integer pivot;
      std::vector<std::pair<int, Integer>> upper;
      std::vector<std::pair<int, Integer>> lower;
      Integer backScale; ///< |det| times factorChain after step t - 1
   };

   /// The scales of an elimination after each step (entry 0: 1 before the
   /// first): it changes only at the steps that change the values it
   /// scales; `versions` tells where, so that lifts across steps that
   /// changed nothing cost nothing.
   struct Chain
   {
      std::vector<Integer> values;
      std::vector<int> versions;
      void start();
      void keep();
      void advance(Integer value);
   };

   /// An entry of the kernel: what remains of the scaled matrix once no
   /// row and no column has a single entry.
   struct KernelCell
   {
      int row;
      int position;
      Integer value;
   };
   /// The elimination of a kernel from step `start` on, with the budget it
   /// used and the factors' scales after each of its steps.
   struct KernelRun
   {
      std::vector<KernelCell> cells;
      int start = 0;
      long budget = 0;
      std::vector<Step> steps;
      std::vector<Integer> chainValues;
      std::vector<int> chainVersions;
   };
   /// The kernels of the last few factorizations: the steps of a simplex
   /// method often exchange columns outside the kernel, and the kernel's
   /// elimination is most of a factorization's work.
   static constexpr size_t KERNELS_KEPT = 4;
   /// The most machine words of the factors one kept kernel may hold.
   static constexpr long KERNEL_WORDS_KEPT = 2000000;

   /// The machine words of the numbers of one step.
   static long wordsOf(const Step& step);
   /// Appends the steps of a kept elimination of this kernel, when its
   /// budget allows; false when none is kept.
   bool reuseKernel(const std::vector<KernelCell>& kernel, int start, long budget);
   /// Keeps the elimination from step `start` on.
   void keepKernel(std::vector<KernelCell> kernel, int start, long budget);
   /// The solves' scales, the determinant and the back substitution's
   /// scales from the steps and factorChain.
   void finishFactors();

   /// value := value * chain(to) / chain(from), exact: an entry that no
   /// step from `from` to `to` touched, brought to the state after `to`.
   static void lift(mpz_ptr value, const Chain& chain, int from, int to);
   /// The elimination applied to an integral right-hand side: by rows
   /// (values indexed by row, the steps' `lower` entries) for B x = b, by
   /// positions (the `upper` entries) for B^T y = c. kept[t - 1] receives
   /// the entry of step t's pivot row (or position) as it stood after step
   /// t - 1, in the scale of `chain`; `values` is used up.
   void eliminate(std::vector<Integer>& values, bool byRows, std::vector<Integer>& kept) const;
   /// The back substitution of B x = b (byRows) or B^T y = c on the kept
   /// entries: the solution times |det|, by positions (or rows).
   void substitute(const std::vector<Integer>& kept, bool byRows, std::vector<Integer>& solution) const;

   int dimension = 0;
   std::vector<Step> steps;
   std::vector<Integer> columnScale; ///< B times diag(columnScale) is integral
   /// The gcd of each row of that matrix, divided out; lcm over each, and
   /// the lcm of all.
   std::vector<Integer> rowScale, rowCofactor;
   Integer rowScaleLcm;
   /// Scales of the factors, of B x = b and of B^T y = c (see the source).
   Chain factorChain, lowerChain, upperChain;
   Integer determinant; ///< |det| of diag(rowScale)^-1 B diag(columnScale)
   long limbCount = 0;
   std::vector<KernelRun> kernels; ///< the most recent first
   long reuseCount = 0;
};

} // namespace exact_steps
} // namespace tarven

#endif
