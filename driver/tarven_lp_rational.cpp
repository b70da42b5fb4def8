// Reading and changing the rational LP through the driver; the twin of
// tarven_lp.cpp.
//
// Changes do nothing at all under SYNCMODE_REAL_ONLY; under SYNCMODE_AUTO
// the same change, converted to double, goes through the floating-point
// worker (which repairs the stored basis); under SYNCMODE_MANUAL only the
// rational LP changes. Every change that happens invalidates the solution.

#include <string>
#include <vector>

#include "driver/tarven.h"

#include "foundation/exceptions.h"

namespace tarven
{

namespace
{

// Gives the floating-point side a copy with one entry for each entry of v. Values such as 1/3 have
// no exact double, so under SYNCMODE_AUTO the two LPs can differ by this rounding. The result is a
// temporary that lasts until the call it is passed to returns.
DenseVector<double> rounded(const DenseVectorView<Rational>& v)
{
   DenseVector<double> result(v.dim());
   for(int i = 0; i < v.dim(); ++i)
      result[i] = static_cast<double>(v[i]);
   return result;
}

/// The caller's permutation array, or `local` sized for `size` entries when
/// the caller passed none.
int* permutationOrLocal(int perm[], int size, std::vector<int>& local)
{
   if(perm != nullptr)
      return perm;
   // data() of an empty vector may be null, so even an LP without rows gets one entry. The
   // returned pointer belongs to local, which therefore has to outlive the removal; the callers
   // declare it in their own frame.
   local.resize(size > 0 ? size : 1);
   return local.data();
}

/// The rational LP for a reader of its data. Under SYNCMODE_REAL_ONLY there
/// may be none: then there is nothing to refer to or copy, which is the
/// caller's error and not a read through a null pointer.
const TvnLPBase<Rational>& existingLP(const TvnLPBase<Rational>* lp)
{
   if(lp == nullptr)
      throw TvnInterfaceException("XDRIVE03 There is no rational LP to read");
   return *lp;
}

// A row or column number outside the rational LP is refused before
// anything is read or changed: the LP operations index their arrays with it
// unchecked. One inline comparison, the message built out of line.
[[noreturn]] void refuseRationalRow(const char* operation)
{
   throw TvnInterfaceException(std::string("XEXACT03 ") + operation +
                               ": row index outside the rational LP");
}

[[noreturn]] void refuseRationalColumn(const char* operation)
{
   throw TvnInterfaceException(std::string("XEXACT04 ") + operation +
                               ": column index outside the rational LP");
}

// Takes the LP itself and not the driver, so the caller must already know that there is one. The
// limit is the rational LP's own count, which under SYNCMODE_MANUAL can differ from the
// floating-point one.
inline void requireRationalRow(const TvnLPBase<Rational>& lp, int i, const char* operation)
{
   if(i < 0 || i >= lp.rowCount())
      refuseRationalRow(operation);
}

inline void requireRationalColumn(const TvnLPBase<Rational>& lp, int j, const char* operation)
{
   if(j < 0 || j >= lp.columnCount())
      refuseRationalColumn(operation);
}

/// A range start..end names rows or columns only when it is not empty.
inline void requireRationalRowRange(const TvnLPBase<Rational>& lp, int start, int end,
                                    const char* operation)
{
   // With 4 rows, 1..3 passes and 1..4 throws; 0..-1 counts as empty and passes even for an LP
   // without rows.
   if(start <= end)
   {
      requireRationalRow(lp, start, operation);
      requireRationalRow(lp, end, operation);
   }
}

inline void requireRationalColumnRange(const TvnLPBase<Rational>& lp, int start, int end,
                                       const char* operation)
{
   if(start <= end)
   {
      requireRationalColumn(lp, start, operation);
      requireRationalColumn(lp, end, operation);
   }
}
} // namespace

// ---------------------------------------------------------------------------
// Reading the rational LP. Without one the counts and extremes answer as for
// an empty LP; the readers of rows, columns and vectors throw.
// ---------------------------------------------------------------------------

int Tarven::rowCountRational() const
{
   return rationalProblem == nullptr ? 0 : rationalProblem->rowCount();
}

int Tarven::columnCountRational() const
{
   return rationalProblem == nullptr ? 0 : rationalProblem->columnCount();
}

int Tarven::nonzeroCountRational() const
{
   return rationalProblem == nullptr ? 0 : rationalProblem->nonzeroCount();
}

Rational Tarven::smallestAbsEntryRational() const
{
   // The smallest of no values is infinity, the neutral start of a minimum: an ordinary entry
   // compared with it is the smaller one.
   return rationalProblem == nullptr ? Rational(infinity) : rationalProblem->smallestAbsEntry();
}

Rational Tarven::largestAbsEntryRational() const
{
   // Absolute values are not below 0, so 0 is the matching answer for the largest of no entries.
   return rationalProblem == nullptr ? Rational(0) : rationalProblem->largestAbsEntry();
}

void Tarven::extractRowRational(int i, LPRowRecord<Rational>& row) const
{
   // The existence test has to come first, since the index check reads the count from the LP.
   // Without a rational LP the error is XDRIVE03 whatever the index; XEXACT03 means that the LP
   // exists but has no such row.
   const TvnLPBase<Rational>& lp = existingLP(rationalProblem);
   requireRationalRow(lp, i, "extractRowRational");
   lp.extractRow(i, row);
}

void Tarven::extractRowsRational(int start, int end, LPRowSetBase<Rational>& rows) const
{
   const TvnLPBase<Rational>& lp = existingLP(rationalProblem);
   requireRationalRowRange(lp, start, end, "extractRowsRational");
   lp.extractRows(start, end, rows);
}

const SparseVector<Rational>& Tarven::rowVectorRational(int i) const
{
   const TvnLPBase<Rational>& lp = existingLP(rationalProblem);
   requireRationalRow(lp, i, "rowVectorRational");
   return lp.rowVector(i);
}

const DenseVector<Rational>& Tarven::rightSideVectorRational() const
{
   return existingLP(rationalProblem).rightSideVector();
}

Rational Tarven::rightSideRational(int i) const
{
   const TvnLPBase<Rational>& lp = existingLP(rationalProblem);
   requireRationalRow(lp, i, "rightSideRational");
   return lp.rightSide(i);
}

const DenseVector<Rational>& Tarven::leftSideVectorRational() const
{
   return existingLP(rationalProblem).leftSideVector();
}

Rational Tarven::leftSideRational(int i) const
{
   const TvnLPBase<Rational>& lp = existingLP(rationalProblem);
   requireRationalRow(lp, i, "leftSideRational");
   return lp.leftSide(i);
}

RowKind Tarven::rowKindRational(int i) const
{
   const TvnLPBase<Rational>& lp = existingLP(rationalProblem);
   requireRationalRow(lp, i, "rowKindRational");
   return lp.rowKind(i);
}

void Tarven::extractColumnRational(int j, LPColRecord<Rational>& column) const
{
   const TvnLPBase<Rational>& lp = existingLP(rationalProblem);
   requireRationalColumn(lp, j, "extractColumnRational");
   lp.extractColumn(j, column);
}

void Tarven::extractColumnsRational(int start, int end, LPColSetBase<Rational>& columns) const
{
   const TvnLPBase<Rational>& lp = existingLP(rationalProblem);
   requireRationalColumnRange(lp, start, end, "extractColumnsRational");
   lp.extractColumns(start, end, columns);
}

const SparseVector<Rational>& Tarven::columnVectorRational(int j) const
{
   const TvnLPBase<Rational>& lp = existingLP(rationalProblem);
   requireRationalColumn(lp, j, "columnVectorRational");
   return lp.columnVector(j);
}

const DenseVector<Rational>& Tarven::upperBoundVectorRational() const
{
   return existingLP(rationalProblem).upperBoundVector();
}

Rational Tarven::upperBoundRational(int j) const
{
   const TvnLPBase<Rational>& lp = existingLP(rationalProblem);
   requireRationalColumn(lp, j, "upperBoundRational");
   return lp.upperBound(j);
}

const DenseVector<Rational>& Tarven::lowerBoundVectorRational() const
{
   return existingLP(rationalProblem).lowerBoundVector();
}

Rational Tarven::lowerBoundRational(int j) const
{
   const TvnLPBase<Rational>& lp = existingLP(rationalProblem);
   requireRationalColumn(lp, j, "lowerBoundRational");
   return lp.lowerBound(j);
}

void Tarven::extractObjectiveRational(DenseVector<Rational>& objective) const
{
   existingLP(rationalProblem).extractObjective(objective);
}

Rational Tarven::objectiveRational(int j) const
{
   const TvnLPBase<Rational>& lp = existingLP(rationalProblem);
   requireRationalColumn(lp, j, "objectiveRational");
   return lp.objective(j);
}

const DenseVector<Rational>& Tarven::storedObjectiveVectorRational() const
{
   return existingLP(rationalProblem).storedObjectiveVector();
}

Rational Tarven::storedObjectiveRational(int j) const
{
   const TvnLPBase<Rational>& lp = existingLP(rationalProblem);
   requireRationalColumn(lp, j, "storedObjectiveRational");
   return lp.storedObjective(j);
}

// ---------------------------------------------------------------------------
// Changing the rational LP
// ---------------------------------------------------------------------------

template <class RationalChange, class RealChange>
void Tarven::changeRationalLP(RationalChange&& changeRational, RealChange&& changeReal)
{
   // Read once, so that the two tests below work with the same mode.
   const int mode = intParameterValue(SYNCMODE);
   // Leaves before either callable runs. In this mode there may be no rational LP, and the index
   // checks inside the callables are skipped too: a wrong index then goes unreported, and the
   // solution is not invalidated.
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   // The rational LP goes first because its callable also holds the index check, where there is
   // one: when that throws, the floating-point change and the invalidation are both skipped. The
   // callables dereference rationalProblem without a test, so every mode but SYNCMODE_REAL_ONLY
   // must come with a rational LP.
   changeRational();
   // The same index goes to the floating-point LP without another check here, which relies on the
   // two LPs having equal dimensions under SYNCMODE_AUTO.
   if(mode == SYNCMODE_AUTO)
      changeReal();
   invalidateSolution();
}

void Tarven::appendRowRational(const LPRowRecord<Rational>& row)
{
   // The conversion to double stands inside the second callable, so under SYNCMODE_MANUAL it is
   // not carried out. Both callables run before changeRationalLP returns, so capturing the
   // parameters by reference is enough.
   changeRationalLP([&] { rationalProblem->appendRow(row); },
                    [&] { applyAppendRow(LPRowRecord<double>(row)); });
}

void Tarven::appendRowsRational(const LPRowSetBase<Rational>& rows)
{
   changeRationalLP([&] { rationalProblem->appendRows(rows); },
                    [&] { applyAppendRows(LPRowSetBase<double>(rows)); });
}

void Tarven::appendColumnRational(const LPColRecord<Rational>& column)
{
   changeRationalLP([&] { rationalProblem->appendColumn(column); },
                    [&] { applyAppendColumn(LPColRecord<double>(column)); });
}

void Tarven::appendColumnsRational(const LPColSetBase<Rational>& columns)
{
   changeRationalLP([&] { rationalProblem->appendColumns(columns); },
                    [&] { applyAppendColumns(LPColSetBase<double>(columns)); });
}

void Tarven::replaceRowRational(int i, const LPRowRecord<Rational>& row)
{
   changeRationalLP(
      [&] {
         // The check sits inside the callable and not ahead of changeRationalLP, because
         // *rationalProblem may be read only after the mode test has ruled out SYNCMODE_REAL_ONLY.
         // It comes before replaceRow, so a refused index changes nothing.
         requireRationalRow(*rationalProblem, i, "replaceRowRational");
         rationalProblem->replaceRow(i, row);
      },
      [&] { applyReplaceRow(i, LPRowRecord<double>(row)); });
}

void Tarven::setLeftSideVectorRational(const DenseVectorView<Rational>& lhs)
{
   changeRationalLP([&] { rationalProblem->setLeftSideVector(lhs); },
                    [&] { applySetLeftSideVector(rounded(lhs)); });
}

void Tarven::setLeftSideRational(int i, const Rational& value)
{
   changeRationalLP(
      [&] {
         requireRationalRow(*rationalProblem, i, "setLeftSideRational");
         rationalProblem->setLeftSide(i, value);
      },
      [&] { applySetLeftSide(i, static_cast<double>(value)); });
}

void Tarven::setRightSideVectorRational(const DenseVectorView<Rational>& rhs)
{
   changeRationalLP([&] { rationalProblem->setRightSideVector(rhs); },
                    [&] { applySetRightSideVector(rounded(rhs)); });
}

void Tarven::setRightSideRational(int i, const Rational& value)
{
   changeRationalLP(
      [&] {
         requireRationalRow(*rationalProblem, i, "setRightSideRational");
         rationalProblem->setRightSide(i, value);
      },
      [&] { applySetRightSide(i, static_cast<double>(value)); });
}

void Tarven::setSideVectorsRational(const DenseVectorView<Rational>& lhs,
                                    const DenseVectorView<Rational>& rhs)
{
   changeRationalLP([&] { rationalProblem->setSideVectors(lhs, rhs); },
                    [&] { applySetSideVectors(rounded(lhs), rounded(rhs)); });
}

void Tarven::setSidesRational(int i, const Rational& lhs, const Rational& rhs)
{
   // Different rationals can round to the same double: the sides 1 and 1 + 10^-30 can both become
   // 1, and the row is then a range in the rational LP but an equation in the floating-point LP.
   changeRationalLP(
      [&] {
         requireRationalRow(*rationalProblem, i, "setSidesRational");
         rationalProblem->setSides(i, lhs, rhs);
      },
      [&] { applySetSides(i, static_cast<double>(lhs), static_cast<double>(rhs)); });
}

void Tarven::replaceColumnRational(int j, const LPColRecord<Rational>& column)
{
   changeRationalLP(
      [&] {
         // With 4 columns in the rational LP, j = 4 throws here, and neither LP is changed.
         requireRationalColumn(*rationalProblem, j, "replaceColumnRational");
         rationalProblem->replaceColumn(j, column);
      },
      [&] { applyReplaceColumn(j, LPColRecord<double>(column)); });
}

void Tarven::setLowerVectorRational(const DenseVectorView<Rational>& lower)
{
   changeRationalLP([&] { rationalProblem->setLowerVector(lower); },
                    [&] { applySetLowerVector(rounded(lower)); });
}

void Tarven::setLowerRational(int j, const Rational& value)
{
   changeRationalLP(
      [&] {
         requireRationalColumn(*rationalProblem, j, "setLowerRational");
         rationalProblem->setLower(j, value);
      },
      [&] { applySetLower(j, static_cast<double>(value)); });
}

void Tarven::setUpperVectorRational(const DenseVectorView<Rational>& upper)
{
   changeRationalLP([&] { rationalProblem->setUpperVector(upper); },
                    [&] { applySetUpperVector(rounded(upper)); });
}

void Tarven::setUpperRational(int j, const Rational& value)
{
   changeRationalLP(
      [&] {
         requireRationalColumn(*rationalProblem, j, "setUpperRational");
         rationalProblem->setUpper(j, value);
      },
      [&] { applySetUpper(j, static_cast<double>(value)); });
}

void Tarven::setBoundVectorsRational(const DenseVectorView<Rational>& lower,
                                     const DenseVectorView<Rational>& upper)
{
   // The pair is set in one change per LP. Setting the lower bounds first and the upper ones
   // afterwards would take a column that moves from [0, 1] to [5, 6] through [5, 1].
   changeRationalLP([&] { rationalProblem->setBoundVectors(lower, upper); },
                    [&] { applySetBoundVectors(rounded(lower), rounded(upper)); });
}

void Tarven::setBoundsRational(int j, const Rational& lower, const Rational& upper)
{
   // Two bounds that lie closer together than doubles can show may become equal in the
   // floating-point LP, which then has a fixed column where the rational LP still leaves it room.
   changeRationalLP(
      [&] {
         requireRationalColumn(*rationalProblem, j, "setBoundsRational");
         rationalProblem->setBounds(j, lower, upper);
      },
      [&] { applySetBounds(j, static_cast<double>(lower), static_cast<double>(upper)); });
}

// The objective changes have no worker: they touch no basis status.

void Tarven::setObjectiveVectorRational(const DenseVectorView<Rational>& objective)
{
   changeRationalLP([&] { rationalProblem->setObjectiveVector(objective); },
                    [&] { realProblem->setObjectiveVector(rounded(objective)); });
}

void Tarven::setObjectiveRational(int j, const Rational& value)
{
   changeRationalLP(
      [&] {
         requireRationalColumn(*rationalProblem, j, "setObjectiveRational");
         rationalProblem->setObjective(j, value);
      },
      [&] { realProblem->setObjective(j, static_cast<double>(value)); });
}

void Tarven::setEntryRational(int i, int j, const Rational& value)
{
   changeRationalLP(
      [&] {
         // Both indices are tested before the entry is written. When both are wrong, the row is
         // the one reported.
         requireRationalRow(*rationalProblem, i, "setEntryRational");
         requireRationalColumn(*rationalProblem, j, "setEntryRational");
         rationalProblem->setEntry(i, j, value);
      },
      [&] { applySetEntry(i, j, static_cast<double>(value)); });
}

void Tarven::deleteRowRational(int i)
{
   changeRationalLP(
      [&] {
         requireRationalRow(*rationalProblem, i, "deleteRowRational");
         rationalProblem->deleteRow(i);
      },
      [&] { applyDeleteRow(i); });
}

// The floating-point removal gets the permutation as the rational removal
// rewrote it: its negative entries remove the same rows.

void Tarven::deleteFlaggedRowsRational(int perm[])
{
   // Here the rational LP rewrites perm first, the reverse of deleteFlaggedRows. perm must have an
   // entry for each of its rows. Under SYNCMODE_REAL_ONLY the array comes back as it was passed.
   changeRationalLP([&] { rationalProblem->deleteFlaggedRows(perm); },
                    [&] { applyDeleteFlaggedRows(perm); });
}

void Tarven::deleteColumnRational(int j)
{
   changeRationalLP(
      [&] {
         requireRationalColumn(*rationalProblem, j, "deleteColumnRational");
         rationalProblem->deleteColumn(j);
      },
      [&] { applyDeleteColumn(j); });
}

void Tarven::deleteFlaggedColumnsRational(int perm[])
{
   // The two callables share one array, so their order counts: the floating-point removal reads
   // what the rational one left in it, negative for a removed column.
   changeRationalLP([&] { rationalProblem->deleteFlaggedColumns(perm); },
                    [&] { applyDeleteFlaggedColumns(perm); });
}

/// Removes the listed rows. An index outside the rational LP throws
/// TvnInterfaceException before anything changes.
void Tarven::deleteRowsRational(const int list[], int n, int perm[])
{
   // changeRationalLP would stop in this mode anyway, but the next step already reads
   // rationalProblem, which may be null here. A caller's perm is then left unwritten.
   if(intParameterValue(SYNCMODE) == SYNCMODE_REAL_ONLY)
      return;
   // The size comes from the rational LP, so a caller's perm must have room for that many entries,
   // also under SYNCMODE_MANUAL when the floating-point LP has another count.
   const int size = rationalProblem->rowCount();
   // Stays empty when the caller passed perm; otherwise it holds the flags until the function
   // ends, after the removal has used them.
   std::vector<int> local;
   perm = permutationOrLocal(perm, size, local);
   // With 3 rows, the list {0, 2} makes perm {-1, 1, -1}, while {0, 3} returns false with perm
   // unwritten and nothing removed.
   if(!indexListToPermutation(list, n, perm, size))
      throw TvnInterfaceException("XEXACT01 Row index out of range in a rational row removal");
   deleteFlaggedRowsRational(perm);
}

void Tarven::deleteRowRangeRational(int start, int end, int perm[])
{
   if(intParameterValue(SYNCMODE) == SYNCMODE_REAL_ONLY)
      return;
   const int size = rationalProblem->rowCount();
   std::vector<int> local;
   perm = permutationOrLocal(perm, size, local);
   // The range is clipped to the LP and includes both ends: with 5 rows, 3..8 gives {0, 1, 2, -1,
   // -1}. A range that misses the LP gives the identity, and the removal then takes no row but
   // still invalidates the solution.
   rangeToPermutation(start, end, perm, size);
   deleteFlaggedRowsRational(perm);
}

/// Removes the listed columns; a bad index throws as for the rows.
void Tarven::deleteColumnsRational(const int list[], int n, int perm[])
{
   if(intParameterValue(SYNCMODE) == SYNCMODE_REAL_ONLY)
      return;
   const int size = rationalProblem->columnCount();
   std::vector<int> local;
   perm = permutationOrLocal(perm, size, local);
   if(!indexListToPermutation(list, n, perm, size))
      throw TvnInterfaceException("XEXACT02 Column index out of range in a rational column removal");
   deleteFlaggedColumnsRational(perm);
}

void Tarven::deleteColumnRangeRational(int start, int end, int perm[])
{
   // The mode has to be tested before the column count is read through rationalProblem.
   if(intParameterValue(SYNCMODE) == SYNCMODE_REAL_ONLY)
      return;
   const int size = rationalProblem->columnCount();
   std::vector<int> local;
   perm = permutationOrLocal(perm, size, local);
   // With 3 columns, 0..0 gives {-1, 1, 2}, while 2..0 is empty and leaves {0, 1, 2}.
   rangeToPermutation(start, end, perm, size);
   deleteFlaggedColumnsRational(perm);
}

void Tarven::clearProblemRational()
{
   changeRationalLP([&] { rationalProblem->clearProblem(); },
                    [&] {
                       realProblem->clearProblem();
                       // The basis is forgotten together with the floating-point LP it belongs to.
                       // Under SYNCMODE_MANUAL that LP keeps its rows and columns, and the flag is
                       // not touched.
                       basisKnown = false;
                    });
}

} // namespace tarven
