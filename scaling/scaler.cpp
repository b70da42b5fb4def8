/*
 * Provides the machinery that concrete scalers share: deriving row and column factors, applying
 * them to an LP and mapping solutions back. A scaler calls resetFactors, then deriveSideFactors
 * for one side at a time under the other side's factors, then applyFactors. Factors are stored
 * unrounded, but wherever they touch the LP or a solution they act as the power of two given by
 * appliedExponent. The same factor arrays later drive the ToOriginal methods, so they must stay as
 * applyFactors left them.
 */
#include "scaling/scaler.h"

#include <cmath>
#include <ostream>

#include "foundation/alloc.h"
#include "foundation/messages.h"

namespace tarven
{

namespace
{
/// The largest |f| (or the smallest, starting at 1e100) of a factor array,
/// f = m 2^e reported as 2^e.
double reportedExtreme(const GrowArray<double>& factors, bool largest)
{
   double extreme = largest ? 0.0 : infinity;
   for(int i = 0; i < factors.size(); ++i)
   {
      const double f = std::fabs(factors[i]);
      if(largest ? f > extreme : f < extreme)
         extreme = f;
   }
   // frexp returns a mantissa in [1/2, 1), so 0.75 is reported as 1 and 1.0 as 2, one power above
   // the exponent that appliedExponent takes. For an empty array the largest stays 0, whose
   // exponent 0 is reported as 1.
   int e = 0;
   std::frexp(extreme, &e);
   return std::ldexp(1.0, e);
}

/// The largest max |a| / min |a| over the member vectors of a set, stored
/// zeros left out; an empty vector gives 0 / 1e100 = 0.
double worstRatio(const SVSetBase<double>& vectors)
{
   double worst = 0.0;
   for(int i = 0; i < vectors.num(); ++i)
   {
      const SparseVector<double>& v = vectors.vector(i);
      double maxAbs = 0.0;
      double minAbs = infinity;
      for(int k = 0; k < v.size(); ++k)
      {
         const double x = std::fabs(v.value(k));
         if(x == 0.0)
            continue;
         if(x > maxAbs)
            maxAbs = x;
         if(x < minAbs)
            minAbs = x;
      }
      // Entries 0.5 and -4 give 8. Tiny nonzeros count here, whereas deriveSideFactors drops those
      // up to epsilon_zero, so the two can report different ratios for the same vectors.
      const double ratio = maxAbs / minAbs;
      if(ratio > worst)
         worst = ratio;
   }
   return worst;
}

/// Largest exponent k' <= k (and >= min(k, 0)) for which value 2^k' stays
/// finite, that is below 1e100 in absolute value. value itself is finite.
int exponentKeepingFinite(double value, int k)
{
   // For value 3e99 and k = 3 the products 2.4e100 and 1.2e100 are rejected and 6e99 is accepted,
   // giving 1. A k of 0 or less is returned as it is, since it cannot enlarge the value.
   while(k > 0 && !(std::fabs(std::ldexp(value, k)) < infinity))
      --k;
   return k;
}
} // namespace

TvnScaler::TvnScaler(const char* strategy, bool colsFirst, bool scaleBothSides)
   : name(strategy), columnFactors(), rowFactors(), columnsFirst(colsFirst),
     bothSides(scaleBothSides)
{
}

TvnScaler::TvnScaler(const TvnScaler& other)
   : name(other.name), columnFactors(other.columnFactors), rowFactors(other.rowFactors),
     columnsFirst(other.columnsFirst), bothSides(other.bothSides)
{
}

TvnScaler& TvnScaler::operator=(const TvnScaler& other)
{
   if(this != &other)
   {
      name = other.name;
      columnFactors = other.columnFactors;
      rowFactors = other.rowFactors;
      columnsFirst = other.columnsFirst;
      bothSides = other.bothSides;
   }
   return *this;
}

TvnScaler::~TvnScaler() = default;

// Derived scalers inherit this pair, so the objects made by their duplicate methods also live in
// allocateArray storage and have to be released through the matching operator delete.
void* TvnScaler::operator new(std::size_t bytes)
{
   char* block = nullptr;
   allocateArray(block, static_cast<int>(bytes));
   return block;
}

void TvnScaler::operator delete(void* block) noexcept
{
   char* bytes = static_cast<char*>(block);
   freeArray(bytes);
}

int TvnScaler::appliedExponent(double factor)
{
   int e = 0;
   std::frexp(factor, &e);
   return e - 1;
}

void TvnScaler::resetFactors(const TvnLPBase<double>& lp)
{
   columnFactors.resize(lp.columnCount());
   rowFactors.resize(lp.rowCount());
   for(int j = 0; j < columnFactors.size(); ++j)
      columnFactors[j] = 1.0;
   for(int i = 0; i < rowFactors.size(); ++i)
      rowFactors[i] = 1.0;
}

double TvnScaler::factorDivisor(double, double) const
{
   return 1.0;
}

// Entries 2 and 8 under other factors 1 and 0.5 count as 2 and 4, a ratio of 2; with the largest
// entry as divisor the factor is 0.25. A vector's own factor cancels out of its ratio, so the
// result describes this side under the other side's factors alone. The array factors must already
// have one element per vector, as resetFactors ensures.
double TvnScaler::deriveSideFactors(const SVSetBase<double>& vectors,
                                    const GrowArray<double>& otherFactors,
                                    GrowArray<double>& factors)
{
   double worst = 0.0;
   for(int i = 0; i < vectors.num(); ++i)
   {
      const SparseVector<double>& v = vectors.vector(i);
      bool counted = false;
      double maxAbs = 0.0;
      double minAbs = infinity;
      for(int k = 0; k < v.size(); ++k)
      {
         const double x = std::fabs(v.value(k) * otherFactors[v.index(k)]);
         // x > 0 as well: a stored zero never counts, whatever epsilon_zero is.
         if(!(x > epsilon_zero) || !(x > 0.0))
            continue;
         if(!counted || x > maxAbs)
            maxAbs = x;
         if(!counted || x < minAbs)
            minAbs = x;
         counted = true;
      }
      // A vector without significant entries is treated as a single entry of 1: its ratio is 1,
      // and the division below never sees the starting values 0 and 1e100.
      if(!counted || maxAbs == 0.0)
         minAbs = maxAbs = 1.0;

      const double f = 1.0 / factorDivisor(minAbs, maxAbs);
      // A factor of 0 or infinity (a divisor that under- or overflowed)
      // would destroy the LP; such a vector stays unscaled.
      factors[i] = (f > 0.0 && f < HUGE_VAL) ? f : 1.0;

      const double ratio = maxAbs / minAbs;
      if(ratio > worst)
         worst = ratio;
   }
   return worst;
}

// Works in two phases. First every row and column exponent is settled against the sides and
// bounds; only then are values written, because each entry needs the exponents of both its row and
// its column.
void TvnScaler::applyFactors(TvnLPBase<double>& lp)
{
   const int m = lp.rowCount();
   const int n = lp.columnCount();
   const DenseVector<double>& lhs = lp.leftSideVector();
   const DenseVector<double>& rhs = lp.rightSideVector();
   const DenseVector<double>& lower = lp.lowerBoundVector();
   const DenseVector<double>& upper = lp.upperBoundVector();

   // Applied exponents, limited so that no finite side or bound reaches 1e100:
   // a row exponent k > 0 enlarges the sides, a column exponent k < 0 the
   // bounds (they are divided by 2^k). Limiting moves k towards 0 only.
   GrowArray<int> rowExponent(m);
   GrowArray<int> colExponent(n);
   for(int i = 0; i < m; ++i)
   {
      int k = appliedExponent(rowFactors[i]);
      if(lhs[i] > -infinity)
         k = exponentKeepingFinite(lhs[i], k);
      if(rhs[i] < infinity)
         k = exponentKeepingFinite(rhs[i], k);
      // Stores the limited power back, so that the ToOriginal methods undo exactly what was
      // applied. With a right side of 6e99 and a factor of 4, k drops from 2 to 0 and the factor
      // becomes 1. An unlimited factor keeps its unrounded value, which yields the same k.
      if(k != appliedExponent(rowFactors[i]))
         rowFactors[i] = std::ldexp(1.0, k);
      rowExponent[i] = k;
   }
   for(int j = 0; j < n; ++j)
   {
      int k = appliedExponent(columnFactors[j]);
      // Bounds are multiplied by 2^-k, hence the two negations. A bound of 4e99 with factor 1/8
      // starts at -k = 3; 3.2e100 and 1.6e100 are too large, 8e99 fits, so k becomes -1 and the
      // factor 0.5.
      if(lower[j] > -infinity)
         k = -exponentKeepingFinite(lower[j], -k);
      if(upper[j] < infinity)
         k = -exponentKeepingFinite(upper[j], -k);
      if(k != appliedExponent(columnFactors[j]))
         columnFactors[j] = std::ldexp(1.0, k);
      colExponent[j] = k;
   }

   // a_ij r_i c_j as one exponent adjustment: the row copy and the column
   // copy of an entry receive the same value.
   DenseVectorView<double>& leftSides = lp.writableLeftSides();
   DenseVectorView<double>& rightSides = lp.writableRightSides();
   for(int i = 0; i < m; ++i)
   {
      SparseVector<double>& row = lp.writableRowVector(i);
      const int k = rowExponent[i];
      for(int p = 0; p < row.size(); ++p)
         row.value(p) = std::ldexp(row.value(p), k + colExponent[row.index(p)]);
      // Infinite sides are left alone: a negative k would shift 1e100 below the threshold and turn
      // a missing side into a real one.
      if(rightSides[i] < infinity)
         rightSides[i] = std::ldexp(rightSides[i], k);
      if(leftSides[i] > -infinity)
         leftSides[i] = std::ldexp(leftSides[i], k);
   }

   DenseVectorView<double>& objective = lp.writableStoredObjective();
   DenseVectorView<double>& lowerBounds = lp.writableLowerBounds();
   DenseVectorView<double>& upperBounds = lp.writableUpperBounds();
   for(int j = 0; j < n; ++j)
   {
      SparseVector<double>& column = lp.writableColumnVector(j);
      const int k = colExponent[j];
      for(int p = 0; p < column.size(); ++p)
         column.value(p) = std::ldexp(column.value(p), rowExponent[column.index(p)] + k);
      // The cost grows by 2^k while the column's variable shrinks by it, so their product, and
      // with it the objective value, is unchanged.
      objective[j] = std::ldexp(objective[j], k);
      if(upperBounds[j] < infinity)
         upperBounds[j] = std::ldexp(upperBounds[j], -k);
      if(lowerBounds[j] > -infinity)
         lowerBounds[j] = std::ldexp(lowerBounds[j], -k);
   }
}

const char* TvnScaler::strategyName() const
{
   return name;
}

void TvnScaler::setColumnsFirst(bool value)
{
   columnsFirst = value;
}

void TvnScaler::setBothSides(bool value)
{
   bothSides = value;
}

// Reverses the division of the bounds: with a column factor of 0.25, a bound of 8 became 32, and a
// scaled value of 32 maps back to 8. x may not be longer than the factor array.
void TvnScaler::primalToOriginal(DenseVector<double>& x) const
{
   for(int j = 0; j < x.dim(); ++j)
      x[j] = std::ldexp(x[j], appliedExponent(columnFactors[j]));
}

void TvnScaler::slacksToOriginal(DenseVector<double>& s) const
{
   // A row's activity was multiplied by its factor along with the entries and sides, so the
   // exponent is negated here.
   for(int i = 0; i < s.dim(); ++i)
      s[i] = std::ldexp(s[i], -appliedExponent(rowFactors[i]));
}

// Duals go the opposite way to activities: the product of dual and activity has to stay the same,
// so the row factor is multiplied in.
void TvnScaler::dualsToOriginal(DenseVector<double>& y) const
{
   for(int i = 0; i < y.dim(); ++i)
      y[i] = std::ldexp(y[i], appliedExponent(rowFactors[i]));
}

// A reduced cost carries the column factor, like the objective coefficient it starts from, so that
// factor is divided out.
void TvnScaler::reducedCostsToOriginal(DenseVector<double>& d) const
{
   for(int j = 0; j < d.dim(); ++j)
      d[j] = std::ldexp(d[j], -appliedExponent(columnFactors[j]));
}

double TvnScaler::smallestColumnFactor() const
{
   return reportedExtreme(columnFactors, false);
}

double TvnScaler::largestColumnFactor() const
{
   return reportedExtreme(columnFactors, true);
}

double TvnScaler::smallestRowFactor() const
{
   return reportedExtreme(rowFactors, false);
}

double TvnScaler::largestRowFactor() const
{
   return reportedExtreme(rowFactors, true);
}

// Reads the entries as they are stored and ignores the factor arrays, so the ratio reflects
// scaling only after applyFactors has run.
double TvnScaler::worstColumnRatio(const TvnLPBase<double>& lp) const
{
   return worstRatio(lp.columnSet());
}

double TvnScaler::worstRowRatio(const TvnLPBase<double>& lp) const
{
   return worstRatio(lp.rowSet());
}

bool TvnScaler::checkConsistency() const
{
   return true;
}

void TvnScaler::reportStatistics(const TvnLPBase<double>& lp, double colRatio, double rowRatio)
{
   TVN_MSG(LEVEL_HIGH, messageStream << "LP scaling statistics:"
                                     << " min= " << lp.smallestAbsEntry()
                                     << " max= " << lp.largestAbsEntry()
                                     << " col-ratio= " << colRatio << " row-ratio= " << rowRatio
                                     << std::endl;);
}

// Prints the factors as stored, mostly unrounded, rather than the powers of two that are applied.
std::ostream& operator<<(std::ostream& out, const TvnScaler& scaler)
{
   out << scaler.name << " scaler:" << std::endl;
   out << "colscale = [ ";
   for(int j = 0; j < scaler.columnFactors.size(); ++j)
      out << scaler.columnFactors[j] << " ";
   out << "]" << std::endl;
   out << "rowscale = [ ";
   for(int i = 0; i < scaler.rowFactors.size(); ++i)
      out << scaler.rowFactors[i] << " ";
   out << "]" << std::endl;
   return out;
}

} // namespace tarven
