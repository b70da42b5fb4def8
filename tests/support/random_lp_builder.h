#ifndef TARVEN_TESTS_SUPPORT_RANDOM_LP_BUILDER_H
#define TARVEN_TESTS_SUPPORT_RANDOM_LP_BUILDER_H

// Random sparse LPs whose outcome is known by construction, for tests that
// check a solver's answers by their certificates.
//
// Every LP is built around a witness: a point x0 inside the column bounds
// that satisfies every row exactly (checked in rational arithmetic). An
// infeasible LP adds rows that contradict each other, with the multipliers
// that prove it; an unbounded LP adds columns that open an improving ray.
// The data are doubles (what a file holds and both solve paths read); every
// proof of the construction holds exactly for these doubles.
//
// The matrix entries are log-uniform in magnitude between 1e-7 and 1e7 (copies
// scaled by a power of two reach up to 2^8 beyond), with exact and scaled
// duplicates of rows and columns, free, fixed, boxed and one-sided columns,
// and equality, ranged and one-sided rows.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "foundation/rational.h"
#include "tests/support/random_lp.h"

namespace tarven
{
namespace testsupport
{

namespace randomlp_detail
{

enum class ColumnKind
{
   FREE,
   FIXED,
   BOXED,
   LOWER,
   UPPER
};

enum class RowKind
{
   EQUAL,
   RANGED,
   GREATER,
   LESS
};

/// Builds one LP; see makeRandomLp.
class Builder
{
public:
   Builder(std::uint64_t seed, int caseIndex) : rng(seed ^ (0x5851F42D4C957F2DULL * static_cast<std::uint64_t>(caseIndex + 1)))
   {
   }

   RandomLp build(RandomLpKind kind)
   {
      lp.kind = kind;
      lp.maximize = rng.chance(0.5);
      const int totalRows = rng.integer(50, 300);
      const int addedRows = kind == RandomLpKind::INFEASIBLE ? 2 : 0;
      const int copiedRows = totalRows / rng.integer(6, 12);
      baseRows = totalRows - addedRows - copiedRows;
      const int baseColumns = static_cast<int>(baseRows * rng.uniform(0.8, 1.6));
      const int copiedColumns = baseColumns / rng.integer(6, 12);
      structuredScale = rng.chance(0.5);

      makeRows();
      makeColumns(baseColumns);
      makeEntries();
      copyColumns(copiedColumns);
      settleEqualities();
      setInequalitySides();
      copyRows(copiedRows);
      normalizeRanges();
      if(kind == RandomLpKind::FEASIBLE)
         randomCosts();
      else
         complementaryCosts();
      if(kind == RandomLpKind::INFEASIBLE)
         addContradiction();
      if(kind == RandomLpKind::UNBOUNDED)
         addRay();
      if(lp.maximize)
         for(double& c : lp.objective)
            c = -c;
      for(auto& column : lp.columns)
         std::sort(column.begin(), column.end());
      return lp;
   }

private:
   RandomSource rng;
   RandomLp lp;
   int baseRows = 0;
   bool structuredScale = false;
   std::vector<RowKind> rowKinds;
   std::vector<ColumnKind> columnKinds;
   std::vector<double> rowScale, columnScale;
   std::vector<int> pivotOfRow; ///< equality rows: the column that absorbs the rounding of b
   std::vector<std::vector<std::pair<int, double>>> rowEntries;
   std::vector<double> y0, d0; ///< duals complementary to the witness (minimization form)

   /// An entry of magnitude 1e-7..1e7: either log-uniform throughout or a
   /// product of row and column scales with a little noise (scalable).
   double coefficient(int row, int column)
   {
      double exponent;
      if(structuredScale)
         exponent = rowScale[static_cast<std::size_t>(row)] + columnScale[static_cast<std::size_t>(column)] +
                    rng.uniform(-1.0, 1.0);
      else
         exponent = rng.uniform(-7.0, 7.0);
      exponent = std::max(-7.0, std::min(7.0, exponent));
      return rng.sign() * std::pow(10.0, exponent);
   }

   /// A value of moderate size for bounds and the witness.
   double magnitude()
   {
      return rng.chance(0.2) ? 0.0 : rng.logUniform(-2.0, 3.0);
   }

   void makeRows()
   {
      for(int i = 0; i < baseRows; ++i)
      {
         const double u = rng.uniform();
         rowKinds.push_back(u < 0.2 ? RowKind::EQUAL : u < 0.4 ? RowKind::RANGED
                                                    : u < 0.7 ? RowKind::GREATER
                                                              : RowKind::LESS);
         rowScale.push_back(rng.uniform(-3.0, 3.0));
      }
      rowEntries.assign(static_cast<std::size_t>(baseRows), {});
      lp.lhs.assign(static_cast<std::size_t>(baseRows), -kRandomLpInfinity);
      lp.rhs.assign(static_cast<std::size_t>(baseRows), kRandomLpInfinity);
      pivotOfRow.assign(static_cast<std::size_t>(baseRows), -1);
   }

   void addColumn(ColumnKind kind, double low, double up, const Rational& x0)
   {
      columnKinds.push_back(kind);
      lp.lower.push_back(low);
      lp.upper.push_back(up);
      lp.witness.push_back(x0);
      lp.columns.emplace_back();
      columnScale.push_back(rng.uniform(-3.0, 3.0));
   }

   void makeColumns(int count)
   {
      for(int j = 0; j < count; ++j)
      {
         const double u = rng.uniform();
         const double a = rng.sign() * magnitude();
         const double width = rng.logUniform(-1.0, 3.0);
         const double where = rng.uniform();
         if(u < 0.12)
            addColumn(ColumnKind::FREE, -kRandomLpInfinity, kRandomLpInfinity, Rational(a));
         else if(u < 0.22)
            addColumn(ColumnKind::FIXED, a, a, Rational(a));
         else if(u < 0.57)
         {
            const double up = a + width;
            const double x0 = where < 0.3 ? a : where < 0.6 ? up : a + (up - a) * rng.uniform(0.1, 0.9);
            addColumn(ColumnKind::BOXED, a, up, Rational(std::min(up, std::max(a, x0))));
         }
         else if(u < 0.87)
            addColumn(ColumnKind::LOWER, a, kRandomLpInfinity, Rational(where < 0.5 ? a : a + width));
         else
            addColumn(ColumnKind::UPPER, -kRandomLpInfinity, a, Rational(where < 0.5 ? a : a - width));
      }
   }

   /// A column whose witness value lies well inside its bounds.
   bool isInterior(int j) const
   {
      const std::size_t k = static_cast<std::size_t>(j);
      const double x = static_cast<double>(lp.witness[k]);
      const double width = lp.upper[k] - lp.lower[k];
      if(columnKinds[k] == ColumnKind::FREE)
         return true;
      if(columnKinds[k] != ColumnKind::BOXED)
         return false;
      return x - lp.lower[k] > 0.05 * width && lp.upper[k] - x > 0.05 * width;
   }

   void makeEntries()
   {
      const int n = static_cast<int>(lp.lower.size());
      // Each equality row gets its own pivot: an interior column that no
      // other base equality row uses, so that the witness can be settled
      // row by row.
      std::vector<bool> usedAsPivot(static_cast<std::size_t>(n), false);
      std::vector<int> interior;
      for(int j = 0; j < n; ++j)
         if(isInterior(j))
            interior.push_back(j);
      for(int i = 0; i < baseRows; ++i)
      {
         if(rowKinds[static_cast<std::size_t>(i)] != RowKind::EQUAL)
            continue;
         int pivot = -1;
         for(int attempt = 0; attempt < 8 && pivot < 0 && !interior.empty(); ++attempt)
         {
            const int j = interior[static_cast<std::size_t>(rng.integer(0, static_cast<int>(interior.size()) - 1))];
            if(!usedAsPivot[static_cast<std::size_t>(j)])
               pivot = j;
         }
         if(pivot < 0)
            rowKinds[static_cast<std::size_t>(i)] = RowKind::RANGED;
         else
         {
            usedAsPivot[static_cast<std::size_t>(pivot)] = true;
            pivotOfRow[static_cast<std::size_t>(i)] = pivot;
         }
      }
      std::vector<std::vector<bool>> present(static_cast<std::size_t>(n));
      for(auto& p : present)
         p.assign(static_cast<std::size_t>(baseRows), false);
      auto put = [&](int i, int j, double value) {
         if(present[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)])
            return;
         // A pivot column stays out of the other equality rows.
         if(usedAsPivot[static_cast<std::size_t>(j)] && rowKinds[static_cast<std::size_t>(i)] == RowKind::EQUAL &&
            pivotOfRow[static_cast<std::size_t>(i)] != j)
            return;
         present[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = true;
         lp.columns[static_cast<std::size_t>(j)].emplace_back(i, value);
      };
      for(int i = 0; i < baseRows; ++i)
      {
         const int pivot = pivotOfRow[static_cast<std::size_t>(i)];
         if(pivot >= 0)
            put(i, pivot, rng.sign() * rng.logUniform(0.0, 3.0));
         put(i, rng.integer(0, n - 1), coefficient(i, 0));
      }
      for(int j = 0; j < n; ++j)
      {
         const int count = rng.integer(1, 5);
         for(int k = 0; k < count; ++k)
         {
            const int i = rng.integer(0, baseRows - 1);
            put(i, j, coefficient(i, j));
         }
      }
   }

   /// Copies of columns: exact, scaled by a power of two, or scaled by a
   /// random factor; each with its own bounds and a witness value that keeps
   /// the rows as they are (0, or the value of a fixed copy of 0).
   void copyColumns(int count)
   {
      const int n = static_cast<int>(lp.lower.size());
      for(int k = 0; k < count; ++k)
      {
         const int source = rng.integer(0, n - 1);
         const double u = rng.uniform();
         const double factor = u < 0.4 ? 1.0 : u < 0.75 ? rng.sign() * std::ldexp(1.0, rng.integer(-8, 8))
                                                     : rng.sign() * rng.logUniform(-2.0, 2.0);
         const double v = rng.uniform();
         const double width = rng.logUniform(-1.0, 3.0);
         if(v < 0.25)
            addColumn(ColumnKind::FREE, -kRandomLpInfinity, kRandomLpInfinity, Rational(0));
         else if(v < 0.4)
            addColumn(ColumnKind::FIXED, 0.0, 0.0, Rational(0));
         else if(v < 0.7)
            addColumn(ColumnKind::BOXED, rng.chance(0.5) ? 0.0 : -width, width, Rational(0));
         else if(v < 0.9)
            addColumn(ColumnKind::LOWER, 0.0, kRandomLpInfinity, Rational(0));
         else
            addColumn(ColumnKind::UPPER, -kRandomLpInfinity, 0.0, Rational(0));
         auto& target = lp.columns.back();
         for(const auto& e : lp.columns[static_cast<std::size_t>(source)])
            target.emplace_back(e.first, factor * e.second);
      }
   }

   /// Equality rows: b := the double nearest to A_i x0; the pivot's witness
   /// value absorbs the difference exactly.
   void settleEqualities()
   {
      const std::vector<Rational> ax = activitiesOfBaseRows();
      for(int i = 0; i < baseRows; ++i)
      {
         const int pivot = pivotOfRow[static_cast<std::size_t>(i)];
         if(rowKinds[static_cast<std::size_t>(i)] != RowKind::EQUAL || pivot < 0)
            continue;
         const Rational& v = ax[static_cast<std::size_t>(i)];
         const double b = roundedDown(v);
         double a = 0.0;
         for(const auto& e : lp.columns[static_cast<std::size_t>(pivot)])
            if(e.first == i)
               a = e.second;
         if(a == 0.0)
            continue;
         lp.witness[static_cast<std::size_t>(pivot)] += (Rational(b) - v) / Rational(a);
         lp.lhs[static_cast<std::size_t>(i)] = b;
         lp.rhs[static_cast<std::size_t>(i)] = b;
      }
   }

   std::vector<Rational> activitiesOfBaseRows() const
   {
      std::vector<Rational> ax(static_cast<std::size_t>(baseRows), Rational(0));
      for(std::size_t j = 0; j < lp.columns.size(); ++j)
         for(const auto& e : lp.columns[j])
            if(e.first < baseRows)
               ax[static_cast<std::size_t>(e.first)] += Rational(e.second) * lp.witness[j];
      return ax;
   }

   /// Sides of the other rows around the exact activity: tight (the side is
   /// the activity rounded outward) or with a slack relative to the row's size.
   void setSideAround(std::size_t i, RowKind kind, const Rational& v, double size)
   {
      auto slack = [&]() { return rng.chance(0.4) ? 0.0 : std::max(1.0, size) * rng.logUniform(-6.0, 0.0); };
      const double low = roundedDown(v - Rational(slack()));
      const double high = roundedUp(v + Rational(slack()));
      switch(kind)
      {
      case RowKind::GREATER:
         lp.lhs[i] = low;
         lp.rhs[i] = kRandomLpInfinity;
         break;
      case RowKind::LESS:
         lp.lhs[i] = -kRandomLpInfinity;
         lp.rhs[i] = high;
         break;
      case RowKind::RANGED:
      case RowKind::EQUAL:
      {
         // A file gives a ranged row as one side and the range, the other
         // side being their sum in double precision.
         const double range = roundedUp(Rational(high) - Rational(low));
         lp.lhs[i] = low;
         lp.rhs[i] = low + range;
         if(Rational(lp.rhs[i]) < v)
            lp.rhs[i] = std::nextafter(lp.rhs[i], std::numeric_limits<double>::infinity());
         break;
      }
      }
   }

   double rowSize(const std::vector<Rational>& x, int i) const
   {
      double size = 0.0;
      for(std::size_t j = 0; j < lp.columns.size(); ++j)
         for(const auto& e : lp.columns[j])
            if(e.first == i)
               size = std::max(size, std::fabs(e.second * static_cast<double>(x[j])));
      return size;
   }

   void setInequalitySides()
   {
      const std::vector<Rational> ax = activitiesOfBaseRows();
      for(int i = 0; i < baseRows; ++i)
      {
         const std::size_t k = static_cast<std::size_t>(i);
         if(rowKinds[k] == RowKind::EQUAL && pivotOfRow[k] >= 0)
            continue;
         setSideAround(k, rowKinds[k], ax[k], rowSize(lp.witness, i));
      }
   }

   void appendRow(const std::vector<std::pair<int, double>>& entries, double low, double high)
   {
      const int row = static_cast<int>(lp.lhs.size());
      for(const auto& e : entries)
         lp.columns[static_cast<std::size_t>(e.first)].emplace_back(row, e.second);
      lp.lhs.push_back(low);
      lp.rhs.push_back(high);
      if(!lp.range.empty())
         lp.range.push_back(0.0);
      rowKinds.push_back(RowKind::RANGED);
   }

   std::vector<std::pair<int, double>> rowOf(int i) const
   {
      std::vector<std::pair<int, double>> entries;
      for(std::size_t j = 0; j < lp.columns.size(); ++j)
         for(const auto& e : lp.columns[j])
            if(e.first == i)
               entries.emplace_back(static_cast<int>(j), e.second);
      return entries;
   }

   /// Copies of rows: exact, scaled by a power of two (sides scaled, so the
   /// copy is the same constraint), or scaled by a random factor (then an
   /// inequality with its own sides around the witness).
   void copyRows(int count)
   {
      for(int k = 0; k < count; ++k)
      {
         const int source = rng.integer(0, baseRows - 1);
         std::vector<std::pair<int, double>> entries = rowOf(source);
         const double u = rng.uniform();
         const double l = lp.lhs[static_cast<std::size_t>(source)];
         const double r = lp.rhs[static_cast<std::size_t>(source)];
         if(u < 0.7)
         {
            const double factor = u < 0.35 ? 1.0 : rng.sign() * std::ldexp(1.0, rng.integer(-8, 8));
            for(auto& e : entries)
               e.second *= factor;
            const double low = factor > 0 ? l : -r;
            const double high = factor > 0 ? r : -l;
            const double scale = std::fabs(factor);
            appendRow(entries, isInfinite(low) ? low : low * scale, isInfinite(high) ? high : high * scale);
         }
         else
         {
            const double factor = rng.sign() * rng.logUniform(-2.0, 2.0);
            Rational v(0);
            double size = 0.0;
            for(auto& e : entries)
            {
               e.second *= factor;
               v += Rational(e.second) * lp.witness[static_cast<std::size_t>(e.first)];
               size = std::max(size, std::fabs(e.second * static_cast<double>(lp.witness[static_cast<std::size_t>(e.first)])));
            }
            appendRow(entries, 0.0, 0.0);
            const double w = rng.uniform();
            setSideAround(lp.lhs.size() - 1, w < 0.4 ? RowKind::GREATER : w < 0.8 ? RowKind::LESS : RowKind::RANGED, v,
                          size);
         }
      }
   }

   /// A file gives a ranged row as its left side and the range; the right
   /// side is their sum in double precision. Choose the range so that this
   /// sum stays at or above the witness's activity.
   void normalizeRanges()
   {
      const std::vector<Rational> ax = exactActivities(lp, lp.witness);
      lp.range.assign(lp.lhs.size(), 0.0);
      for(std::size_t i = 0; i < lp.lhs.size(); ++i)
      {
         const double l = lp.lhs[i];
         if(isInfinite(l) || isInfinite(lp.rhs[i]) || l == lp.rhs[i])
            continue;
         double range = roundedUp(Rational(lp.rhs[i]) - Rational(l));
         while(Rational(l + range) < ax[i])
            range = roundedUp(Rational(std::nextafter(l + range, std::numeric_limits<double>::infinity())) - Rational(l));
         lp.range[i] = range;
         lp.rhs[i] = l + range;
      }
   }

   void randomCosts()
   {
      lp.objective.assign(lp.columns.size(), 0.0);
      for(double& c : lp.objective)
         if(rng.chance(0.7))
            c = rng.sign() * rng.logUniform(-3.0, 3.0);
   }

   /// c := A^T y0 + d0 with y0 and d0 of the signs that make x0 optimal for
   /// minimization (nonzero only on rows and columns at a side or bound of
   /// the right kind).
   void complementaryCosts()
   {
      const std::size_t m = lp.lhs.size();
      const std::vector<Rational> ax = exactActivities(lp, lp.witness);
      y0.assign(m, 0.0);
      for(std::size_t i = 0; i < m; ++i)
      {
         const double size = rng.logUniform(-3.0, 1.0);
         const bool atLow = !isInfinite(lp.lhs[i]) && ax[i] - Rational(lp.lhs[i]) <= Rational(1e-9) * absoluteValue(ax[i]);
         const bool atHigh = !isInfinite(lp.rhs[i]) && Rational(lp.rhs[i]) - ax[i] <= Rational(1e-9) * absoluteValue(ax[i]);
         if(!rng.chance(0.7))
            continue;
         if(atLow && atHigh)
            y0[i] = rng.sign() * size;
         else if(atLow)
            y0[i] = size;
         else if(atHigh)
            y0[i] = -size;
      }
      lp.objective.assign(lp.columns.size(), 0.0);
      for(std::size_t j = 0; j < lp.columns.size(); ++j)
      {
         double c = 0.0;
         for(const auto& e : lp.columns[j])
            c += e.second * y0[static_cast<std::size_t>(e.first)];
         const Rational& x = lp.witness[j];
         const bool atLow = !isInfinite(lp.lower[j]) && x == Rational(lp.lower[j]);
         const bool atHigh = !isInfinite(lp.upper[j]) && x == Rational(lp.upper[j]);
         const double size = std::max(1e-3, std::fabs(c)) * rng.logUniform(-3.0, 0.0);
         if(rng.chance(0.7))
         {
            if(atLow && atHigh)
               c += rng.sign() * size;
            else if(atLow)
               c += size;
            else if(atHigh)
               c -= size;
         }
         lp.objective[j] = c;
      }
   }

   /// Two rows that contradict each other, with the multipliers that prove it.
   void addContradiction()
   {
      const std::size_t m = lp.lhs.size();
      lp.farkas.assign(m + 2, Rational(0));
      const double gap = rng.logUniform(-9.0, -1.0);
      if(rng.chance(0.5))
      {
         // A scaled copy of a row whose sides exclude the row's own range.
         const int source = rng.integer(0, baseRows - 1);
         std::vector<std::pair<int, double>> entries = rowOf(source);
         const double factor = rng.sign() * std::ldexp(1.0, rng.integer(-8, 8));
         for(auto& e : entries)
            e.second *= factor;
         const double l = lp.lhs[static_cast<std::size_t>(source)];
         const double r = lp.rhs[static_cast<std::size_t>(source)];
         // The copy asks a x <= t (below the left side) or a x >= t (above the right side).
         const bool below = !isInfinite(l) && (isInfinite(r) || rng.chance(0.5));
         const double side = below ? l : r;
         const double t = below ? roundedDown(Rational(side) - Rational(std::max(1.0, std::fabs(side)) * gap))
                                : roundedUp(Rational(side) + Rational(std::max(1.0, std::fabs(side)) * gap));
         const double scaled = t * std::fabs(factor);
         const bool copyHasUpper = (factor > 0) == below;
         const double scaledSide = factor > 0 ? scaled : -scaled;
         appendRow(entries, copyHasUpper ? -kRandomLpInfinity : scaledSide, copyHasUpper ? scaledSide : kRandomLpInfinity);
         // y_source a x >= y_source side and y_copy (factor a) x with y_copy = -y_source / factor.
         const Rational ySource = below ? Rational(1) : Rational(-1);
         lp.farkas[static_cast<std::size_t>(source)] = ySource;
         lp.farkas[m] = -ySource / Rational(factor);
         lp.recipe = "scaled copy of row " + std::to_string(source) + " beyond its side";
         // Keep the Farkas vector's length the row count.
         lp.farkas.pop_back();
         return;
      }
      // Two new rows whose sum, over the columns with two finite bounds, cannot
      // reach the sum of their sides; on every other column they cancel exactly.
      const std::size_t n = lp.columns.size();
      std::vector<std::pair<int, double>> first, second;
      Rational zMax(0);
      const int count = rng.integer(3, 12);
      for(int k = 0; k < count; ++k)
      {
         const int j = rng.integer(0, static_cast<int>(n) - 1);
         bool dup = false;
         for(const auto& e : first)
            dup = dup || e.first == j;
         if(dup)
            continue;
         const double a = coefficient(0, j);
         first.emplace_back(j, a);
         const bool boxed = !isInfinite(lp.lower[static_cast<std::size_t>(j)]) && !isInfinite(lp.upper[static_cast<std::size_t>(j)]);
         const double b = boxed && rng.chance(0.6) ? coefficient(0, j) : -a;
         second.emplace_back(j, b);
         const Rational z = Rational(a) + Rational(b);
         if(z > 0)
            zMax += z * Rational(lp.upper[static_cast<std::size_t>(j)]);
         else if(z < 0)
            zMax += z * Rational(lp.lower[static_cast<std::size_t>(j)]);
      }
      Rational v(0);
      for(const auto& e : first)
         v += Rational(e.second) * lp.witness[static_cast<std::size_t>(e.first)];
      const double b1 = roundedDown(v);
      const Rational need = zMax - Rational(b1);
      const double b2 = roundedUp(need + Rational(std::max(1.0, std::fabs(static_cast<double>(need))) * gap));
      appendRow(first, b1, kRandomLpInfinity);
      appendRow(second, b2, kRandomLpInfinity);
      lp.farkas[m] = Rational(1);
      lp.farkas[m + 1] = Rational(1);
      lp.recipe = "two new rows whose sum exceeds its range over the bounds";
   }

   /// New columns that open an improving ray: either one column that moves
   /// rows only toward their infinite sides, or a column and its scaled
   /// copy whose difference leaves every row alone but changes the cost.
   void addRay()
   {
      const std::size_t n = lp.columns.size();
      lp.ray.assign(n + 2, Rational(0));
      if(rng.chance(0.4))
      {
         std::vector<std::pair<int, double>> entries;
         for(std::size_t i = 0; i < lp.lhs.size(); ++i)
         {
            if(!rng.chance(3.0 / static_cast<double>(lp.lhs.size())))
               continue;
            if(isInfinite(lp.rhs[i]) && !isInfinite(lp.lhs[i]))
               entries.emplace_back(static_cast<int>(i), std::fabs(coefficient(static_cast<int>(i), 0)));
            else if(isInfinite(lp.lhs[i]) && !isInfinite(lp.rhs[i]))
               entries.emplace_back(static_cast<int>(i), -std::fabs(coefficient(static_cast<int>(i), 0)));
         }
         if(rng.chance(0.5))
            addColumn(ColumnKind::FREE, -kRandomLpInfinity, kRandomLpInfinity, Rational(0));
         else
            addColumn(ColumnKind::LOWER, 0.0, kRandomLpInfinity, Rational(0));
         for(const auto& e : entries)
            lp.columns.back().emplace_back(e.first, e.second);
         lp.objective.push_back(-rng.logUniform(-6.0, 2.0));
         lp.ray[n] = Rational(1);
         lp.ray.pop_back();
         lp.recipe = "a new column moving rows toward their infinite sides";
         return;
      }
      const int source = rng.integer(0, static_cast<int>(n) - 1);
      const double factor = rng.sign() * std::ldexp(1.0, rng.integer(-8, 8));
      const double c = lp.objective[static_cast<std::size_t>(source)];
      const double delta = std::max(1e-3, std::fabs(c)) * rng.logUniform(-9.0, -1.0);
      // The ray: first column +1, the copy -1/factor, so that A r = 0 and
      // c r = c - c2 / factor = c - fl(c + delta) < 0. The first column has
      // no upper bound; the copy none on the side it moves to.
      addColumn(ColumnKind::LOWER, 0.0, kRandomLpInfinity, Rational(0));
      lp.columns.back() = lp.columns[static_cast<std::size_t>(source)];
      lp.objective.push_back(c);
      const bool copyFree = rng.chance(0.5);
      if(copyFree)
         addColumn(ColumnKind::FREE, -kRandomLpInfinity, kRandomLpInfinity, Rational(0));
      else if(factor > 0)
         addColumn(ColumnKind::UPPER, -kRandomLpInfinity, 0.0, Rational(0));
      else
         addColumn(ColumnKind::LOWER, 0.0, kRandomLpInfinity, Rational(0));
      lp.columns.back() = lp.columns[static_cast<std::size_t>(source)];
      for(auto& e : lp.columns.back())
         e.second *= factor;
      lp.objective.push_back(factor * (c + delta));
      lp.ray[n] = Rational(1);
      lp.ray[n + 1] = Rational(-1) / Rational(factor);
      lp.recipe = "a column and its copy scaled by a power of two with a cost gap";
   }
};

} // namespace randomlp_detail

/// The LP of one case of the random set `seed`: kind by case index (a
/// quarter each), sizes 50 to 300 rows.
inline RandomLp makeRandomLp(std::uint64_t seed, int caseIndex)
{
   static const RandomLpKind kinds[] = {RandomLpKind::OPTIMAL_BY_DUALS, RandomLpKind::INFEASIBLE,
                                        RandomLpKind::FEASIBLE, RandomLpKind::UNBOUNDED};
   randomlp_detail::Builder builder(seed, caseIndex);
   RandomLp lp = builder.build(kinds[caseIndex % 4]);
   if(lp.recipe.empty())
      lp.recipe = "feasible around a witness";
   return lp;
}

} // namespace testsupport
} // namespace tarven

#endif
