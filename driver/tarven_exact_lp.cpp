// Changes of the rational LP made through the driver. Under
// SYNCMODE_REAL_ONLY they do nothing at all; under SYNCMODE_AUTO the same
// change, converted to double, goes through the floating-point worker (which
// repairs the stored basis); under SYNCMODE_MANUAL only the rational LP
// changes. Every change that happens invalidates the solution.

#include <vector>

#include "driver/tarven.h"

#include "foundation/exceptions.h"

namespace tarven
{

namespace
{

// Converts entry by entry into a new vector of the same dimension; an empty view gives an empty
// vector. The conversion can lose precision: 1/3 has no exact double, so the floating-point LP
// then holds only a nearby value.
DenseVector<double> rounded(const DenseVectorView<Rational>& v)
{
   DenseVector<double> result(v.dim());
   for(int i = 0; i < v.dim(); ++i)
      result[i] = static_cast<double>(v[i]);
   return result;
}

} // namespace

// The pattern of the changes below: leave under SYNCMODE_REAL_ONLY, change the rational LP, repeat
// the change in double under SYNCMODE_AUTO, then invalidate the solution.
void Tarven::appendRowRational(const LPRowRecord<Rational>& row)
{
   // Read once, so that the early return and the synchronisation test act on the same value.
   const int mode = intParameterValue(SYNCMODE);
   // Has to come before the first use of rationalProblem, which can be null when only the
   // floating-point LP is kept.
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->appendRow(row);
   if(mode == SYNCMODE_AUTO)
      applyAppendRow(LPRowRecord<double>(row));
   // Stands outside the test for SYNCMODE_AUTO, so a change made under SYNCMODE_MANUAL drops the
   // solution as well.
   invalidateSolution();
}

// The set is handed over whole, so the worker and the invalidation each run once for the block
// instead of once per row.
void Tarven::appendRowsRational(const LPRowSetBase<Rational>& rows)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->appendRows(rows);
   if(mode == SYNCMODE_AUTO)
      applyAppendRows(LPRowSetBase<double>(rows));
   invalidateSolution();
}

void Tarven::appendColumnRational(const LPColRecord<Rational>& column)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->appendColumn(column);
   // The record is converted to double as a whole, so bounds, objective and entries reach the
   // worker together.
   if(mode == SYNCMODE_AUTO)
      applyAppendColumn(LPColRecord<double>(column));
   invalidateSolution();
}

void Tarven::appendColumnsRational(const LPColSetBase<Rational>& columns)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->appendColumns(columns);
   if(mode == SYNCMODE_AUTO)
      applyAppendColumns(LPColSetBase<double>(columns));
   invalidateSolution();
}

// The index is not checked here and is used unchanged in both LPs. Under SYNCMODE_AUTO this relies
// on row i meaning the same row in each of them.
void Tarven::replaceRowRational(int i, const LPRowRecord<Rational>& row)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->replaceRow(i, row);
   if(mode == SYNCMODE_AUTO)
      applyReplaceRow(i, LPRowRecord<double>(row));
   invalidateSolution();
}

// The length of lhs is not checked here; rounded keeps it, so both LPs receive vectors of the same
// dimension.
void Tarven::setLeftSideVectorRational(const DenseVectorView<Rational>& lhs)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setLeftSideVector(lhs);
   if(mode == SYNCMODE_AUTO)
      applySetLeftSideVector(rounded(lhs));
   invalidateSolution();
}

void Tarven::setLeftSideRational(int i, const Rational& value)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setLeftSide(i, value);
   // The rational LP keeps the exact value while the worker gets only its double conversion.
   if(mode == SYNCMODE_AUTO)
      applySetLeftSide(i, static_cast<double>(value));
   invalidateSolution();
}

void Tarven::setRightSideVectorRational(const DenseVectorView<Rational>& rhs)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setRightSideVector(rhs);
   if(mode == SYNCMODE_AUTO)
      applySetRightSideVector(rounded(rhs));
   invalidateSolution();
}

void Tarven::setRightSideRational(int i, const Rational& value)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setRightSide(i, value);
   if(mode == SYNCMODE_AUTO)
      applySetRightSide(i, static_cast<double>(value));
   invalidateSolution();
}

// Replaces both sides in one step, so neither LP passes through a mix of old and new values.
// Moving a row from [1, 2] to [5, 6] by the single setters, left side first, would pass through
// the contradictory [5, 2].
void Tarven::setSideVectorsRational(const DenseVectorView<Rational>& lhs,
                                    const DenseVectorView<Rational>& rhs)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setSideVectors(lhs, rhs);
   if(mode == SYNCMODE_AUTO)
      applySetSideVectors(rounded(lhs), rounded(rhs));
   invalidateSolution();
}

void Tarven::setSidesRational(int i, const Rational& lhs, const Rational& rhs)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setSides(i, lhs, rhs);
   // One worker call with both sides, so the basis repair sees the final pair and runs once.
   if(mode == SYNCMODE_AUTO)
      applySetSides(i, static_cast<double>(lhs), static_cast<double>(rhs));
   invalidateSolution();
}

// Like replaceRowRational, this uses the same index in both LPs without a check of its own.
void Tarven::replaceColumnRational(int j, const LPColRecord<Rational>& column)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->replaceColumn(j, column);
   if(mode == SYNCMODE_AUTO)
      applyReplaceColumn(j, LPColRecord<double>(column));
   invalidateSolution();
}

void Tarven::setLowerVectorRational(const DenseVectorView<Rational>& lower)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setLowerVector(lower);
   if(mode == SYNCMODE_AUTO)
      applySetLowerVector(rounded(lower));
   invalidateSolution();
}

void Tarven::setLowerRational(int j, const Rational& value)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setLower(j, value);
   if(mode == SYNCMODE_AUTO)
      applySetLower(j, static_cast<double>(value));
   invalidateSolution();
}

void Tarven::setUpperVectorRational(const DenseVectorView<Rational>& upper)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setUpperVector(upper);
   if(mode == SYNCMODE_AUTO)
      applySetUpperVector(rounded(upper));
   invalidateSolution();
}

void Tarven::setUpperRational(int j, const Rational& value)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setUpper(j, value);
   if(mode == SYNCMODE_AUTO)
      applySetUpper(j, static_cast<double>(value));
   invalidateSolution();
}

// Both bound vectors change together, for the same reason as in setSideVectorsRational: no column
// is seen with one old and one new bound.
void Tarven::setBoundVectorsRational(const DenseVectorView<Rational>& lower,
                                     const DenseVectorView<Rational>& upper)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setBoundVectors(lower, upper);
   if(mode == SYNCMODE_AUTO)
      applySetBoundVectors(rounded(lower), rounded(upper));
   invalidateSolution();
}

void Tarven::setBoundsRational(int j, const Rational& lower, const Rational& upper)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setBounds(j, lower, upper);
   // The bounds are converted separately, so two distinct rationals that are very close can become
   // the same double and look like a fixed column in the floating-point LP.
   if(mode == SYNCMODE_AUTO)
      applySetBounds(j, static_cast<double>(lower), static_cast<double>(upper));
   invalidateSolution();
}

// The objective changes have no worker: they touch no basis status.

void Tarven::setObjectiveVectorRational(const DenseVectorView<Rational>& objective)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setObjectiveVector(objective);
   // Writes to realProblem directly, but the invalidation below is still needed: a solution that
   // was optimal for the old objective need not be optimal for the new one.
   if(mode == SYNCMODE_AUTO)
      realProblem->setObjectiveVector(rounded(objective));
   invalidateSolution();
}

void Tarven::setObjectiveRational(int j, const Rational& value)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setObjective(j, value);
   if(mode == SYNCMODE_AUTO)
      realProblem->setObjective(j, static_cast<double>(value));
   invalidateSolution();
}

// Unlike an objective coefficient, a matrix entry can belong to the basis matrix, so this change
// goes through a worker.
void Tarven::setEntryRational(int i, int j, const Rational& value)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->setEntry(i, j, value);
   if(mode == SYNCMODE_AUTO)
      applySetEntry(i, j, static_cast<double>(value));
   invalidateSolution();
}

void Tarven::deleteRowRational(int i)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->deleteRow(i);
   // The same number is removed from both LPs, so their rows must be numbered alike before the
   // call.
   if(mode == SYNCMODE_AUTO)
      applyDeleteRow(i);
   invalidateSolution();
}

// The floating-point removal gets the permutation as the rational removal
// rewrote it: its negative entries remove the same rows.

void Tarven::deleteFlaggedRowsRational(int perm[])
{
   // The list and range removals of rows end here too. The array is used for input and output:
   // negative entries mark the rows to remove, and the caller gets it back as rewritten by the
   // removals.
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->deleteFlaggedRows(perm);
   if(mode == SYNCMODE_AUTO)
      applyDeleteFlaggedRows(perm);
   invalidateSolution();
}

void Tarven::deleteColumnRational(int j)
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->deleteColumn(j);
   if(mode == SYNCMODE_AUTO)
      applyDeleteColumn(j);
   invalidateSolution();
}

// The column counterpart, with the same double use of perm; the rational removal must run first,
// as its rewritten array feeds the worker.
void Tarven::deleteFlaggedColumnsRational(int perm[])
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->deleteFlaggedColumns(perm);
   if(mode == SYNCMODE_AUTO)
      applyDeleteFlaggedColumns(perm);
   invalidateSolution();
}

/// Removes the listed rows. An index outside the rational LP throws
/// TvnInterfaceException before anything changes.
void Tarven::deleteRowsRational(const int list[], int n, int perm[])
{
   // Tested here although deleteFlaggedRowsRational tests it again, because the row count below
   // already needs the rational LP. In this mode the list is not looked at, so a bad index does
   // not throw.
   if(intParameterValue(SYNCMODE) == SYNCMODE_REAL_ONLY)
      return;
   const int size = rationalProblem->rowCount();
   // Owns the scratch permutation when the caller passes none. It is declared outside the block
   // because perm points into it until the function ends.
   std::vector<int> local;
   if(perm == nullptr)
   {
      // At least one element, so that an empty LP still yields a valid pointer instead of a
      // possibly null data().
      local.resize(size > 0 ? size : 1);
      perm = local.data();
   }
   if(!indexListToPermutation(list, n, perm, size))
      throw TvnInterfaceException("XEXACT01 Row index out of range in a rational row removal");
   // Does the synchronisation and the invalidation, so neither is repeated here.
   deleteFlaggedRowsRational(perm);
}

// Turns the range into a permutation and then takes the same path as a list of rows. No failure is
// reported for the range here, unlike a bad index in deleteRowsRational. A perm supplied by the
// caller needs room for one entry per row of the rational LP.
void Tarven::deleteRowRangeRational(int start, int end, int perm[])
{
   if(intParameterValue(SYNCMODE) == SYNCMODE_REAL_ONLY)
      return;
   const int size = rationalProblem->rowCount();
   std::vector<int> local;
   if(perm == nullptr)
   {
      local.resize(size > 0 ? size : 1);
      perm = local.data();
   }
   rangeToPermutation(start, end, perm, size);
   deleteFlaggedRowsRational(perm);
}

/// Removes the listed columns; a bad index throws as for the rows.
void Tarven::deleteColumnsRational(const int list[], int n, int perm[])
{
   if(intParameterValue(SYNCMODE) == SYNCMODE_REAL_ONLY)
      return;
   // The permutation covers the columns of the rational LP, so a perm from the caller must hold at
   // least this many entries.
   const int size = rationalProblem->columnCount();
   std::vector<int> local;
   if(perm == nullptr)
   {
      local.resize(size > 0 ? size : 1);
      perm = local.data();
   }
   if(!indexListToPermutation(list, n, perm, size))
      throw TvnInterfaceException("XEXACT02 Column index out of range in a rational column removal");
   deleteFlaggedColumnsRational(perm);
}

// The column counterpart of deleteRowRangeRational; start and end are passed on unchanged.
void Tarven::deleteColumnRangeRational(int start, int end, int perm[])
{
   if(intParameterValue(SYNCMODE) == SYNCMODE_REAL_ONLY)
      return;
   const int size = rationalProblem->columnCount();
   std::vector<int> local;
   if(perm == nullptr)
   {
      local.resize(size > 0 ? size : 1);
      perm = local.data();
   }
   rangeToPermutation(start, end, perm, size);
   deleteFlaggedColumnsRational(perm);
}

void Tarven::clearProblemRational()
{
   const int mode = intParameterValue(SYNCMODE);
   if(mode == SYNCMODE_REAL_ONLY)
      return;
   rationalProblem->clearProblem();
   if(mode == SYNCMODE_AUTO)
   {
      // Clears the LP directly instead of through a worker, so no basis repair takes place.
      realProblem->clearProblem();
      // Has to be dropped by hand, since the known basis described rows and columns that are now
      // gone. Under SYNCMODE_MANUAL it stays, because the floating-point LP is untouched.
      basisKnown = false;
   }
   invalidateSolution();
}

} // namespace tarven
