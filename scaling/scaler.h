#ifndef TARVEN_SCALING_SCALER_H
#define TARVEN_SCALING_SCALER_H

#include <cstddef>
#include <iosfwd>

#include "foundation/arrays.h"
#include "foundation/dense_vector.h"
#include "foundation/svset.h"
#include "lp/lpbase.h"

namespace tarven
{

/// The scaler: multiplies row i of a floating-point LP by r_i and column j by
/// c_j so that the matrix entries come closer to 1 in magnitude, and maps
/// solution vectors of the scaled LP back to the unscaled one.
///
/// The factor arrays keep the computed factors unrounded. Everything that
/// acts on the LP or on vectors uses a factor f rounded down to a power of
/// two: with f = m 2^e, 0.5 <= m < 1 (frexp), the applied factor is 2^(e-1).
/// Scaling is done by exponent adjustment (ldexp), so it changes no mantissa
/// and is undone bit for bit (barring underflow).
///
/// The scaled LP has entries a_ij r_i c_j, finite sides lhs_i r_i and
/// rhs_i r_i, objective obj_j c_j and finite bounds lower_j / c_j and
/// upper_j / c_j. A finite side or bound never becomes infinite: before the
/// LP is changed, a factor that would carry one to 1e100 or beyond is moved
/// towards 1 by powers of two (see `applyFactors`).
///
/// A scaler never owns the LP it scales. Its factors describe the last LP it
/// scaled until the next `scaleProblem` or `resetFactors`; the back
/// conversions must use the same object.
class TvnScaler
{
public:
   const char* name;                ///< strategy name, not owned
   GrowArray<double> columnFactors; ///< one unrounded factor per column; 1.0 = unscaled
   GrowArray<double> rowFactors;    ///< one unrounded factor per row; 1.0 = unscaled
   bool columnsFirst;               ///< stored and copied; the scalers choose the order themselves
   bool bothSides;                  ///< scale rows and columns (the equilibrium scaler's second pass)

   /// Both factor arrays empty with capacity 1.
   TvnScaler(const char* strategy, bool colsFirst, bool scaleBothSides);
   /// Copies name, both factor arrays (size and values) and both flags.
   TvnScaler(const TvnScaler& other);
   TvnScaler& operator=(const TvnScaler& other);

   // Virtual operations, in slot order.

   /// Sizes columnFactors to the LP's column count and rowFactors to its row
   /// count and sets every factor to 1.0.
   virtual void resetFactors(const TvnLPBase<double>& lp);

   /// The number whose reciprocal becomes a vector's factor, given the
   /// smallest and largest significant absolute entry of the vector after the
   /// other side's factors. 1.0 here.
   virtual double factorDivisor(double minAbs, double maxAbs) const;

   /// For every member vector i of `vectors` (the row set or the column set):
   /// over its entries (index j, value a) with x = |a otherFactors[j]| >
   /// epsilon_zero (smaller ones, and stored zeros, are ignored) minAbs and
   /// maxAbs are the smallest and largest x, both 1 when none counts; then
   /// factors[i] := 1 / factorDivisor(minAbs, maxAbs), kept at 1.0 when that
   /// is not a finite positive number. `factors` must hold one entry per
   /// member. Returns the largest maxAbs / minAbs over all vectors (0 for an
   /// empty set): the spread of this side as the other side's unrounded
   /// factors leave it, measured before the new factors.
   virtual double deriveSideFactors(const SVSetBase<double>& vectors,
                                    const GrowArray<double>& otherFactors,
                                    GrowArray<double>& factors);

   /// Scales the LP in place with the applied factors: both stored copies of
   /// every matrix entry, the finite sides, the objective and the finite
   /// bounds. First every factor that would carry a finite side or bound to
   /// 1e100 or beyond in absolute value is moved towards 1 to the nearest
   /// power of two that keeps the value finite (the stored factor becomes
   /// that power of two), so no value is ever clamped and the scaling stays
   /// reversible. Indices and counts of the LP are left alone. The factor
   /// arrays must be sized to the LP (resetFactors).
   virtual void applyFactors(TvnLPBase<double>& lp);

   virtual ~TvnScaler();

   /// A copy of this scaler, owned by the caller.
   virtual TvnScaler* duplicate() const = 0;
   virtual const char* strategyName() const;
   virtual void setColumnsFirst(bool value);
   virtual void setBothSides(bool value);

   /// Computes the factors of the LP and scales it in place.
   virtual void scaleProblem(TvnLPBase<double>& lp) = 0;

   // Back conversions from the scaled LP to the unscaled one, over the
   // vector's own dimension (at most the factor count of its side; not
   // checked). Each inverts what applyFactors did to that quantity.

   /// x_j := x_j c_j (primal values).
   virtual void primalToOriginal(DenseVector<double>& x) const;
   /// s_i := s_i / r_i (row activities).
   virtual void slacksToOriginal(DenseVector<double>& s) const;
   /// y_i := y_i r_i (dual values; also dual Farkas vectors).
   virtual void dualsToOriginal(DenseVector<double>& y) const;
   /// d_j := d_j / c_j (reduced costs).
   virtual void reducedCostsToOriginal(DenseVector<double>& d) const;

   /// The smallest (largest) absolute stored factor f = m 2^e, reported as
   /// 2^e: twice the applied factor. An empty array reports the value of
   /// 1e100 (of 0) by the same rule.
   virtual double smallestColumnFactor() const;
   virtual double largestColumnFactor() const;
   virtual double smallestRowFactor() const;
   virtual double largestRowFactor() const;

   /// The largest ratio max |a| / min |a| over the columns (rows) of the LP
   /// as it is now, factors ignored; an empty vector counts 0. Stored zeros
   /// are no entries here: they would make the ratio infinite or undefined.
   virtual double worstColumnRatio(const TvnLPBase<double>& lp) const;
   virtual double worstRowRatio(const TvnLPBase<double>& lp) const;

   /// Nothing to check: true.
   virtual bool checkConsistency() const;

   /// Memory from the checked allocation helpers, so that a failed `new` of a
   /// scaler (or of its duplicate) reports and throws TvnMemoryException.
   static void* operator new(std::size_t bytes);
   static void operator delete(void* block) noexcept;

   /// The exponent k of the applied factor 2^k of a stored factor f.
   static int appliedExponent(double factor);

protected:
   /// The statistics line of the scalers at the high level (verbosity 4):
   /// the LP's smallest and largest absolute entry and the given worst
   /// column and row ratios.
   static void reportStatistics(const TvnLPBase<double>& lp, double colRatio, double rowRatio);
};

/// "<name> scaler:", then "colscale = [ f f ... ]" and "rowscale = [ ... ]",
/// each on its own line.
std::ostream& operator<<(std::ostream& out, const TvnScaler& scaler);

} // namespace tarven

#endif
