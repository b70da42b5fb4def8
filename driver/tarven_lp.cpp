// Reading and changing the floating-point LP through the driver.
//
// Every change goes to realProblem through its worker (tarven_lp_workers.cpp:
// the solver's own versions of the operations keep its basis consistent; for
// a separate LP the worker repairs the stored basis statuses), then, under
// SYNCMODE_AUTO, to the rational LP with every number converted exactly, and
// ends with invalidateSolution.

#include <string>

#include "driver/finite_numbers.h"
#include "driver/parameters.h"
#include "driver/tarven.h"
#include "foundation/exceptions.h"

namespace tarven
{

namespace
{
// A row or column number outside the LP is refused before anything is read
// or changed: the LP operations index their arrays with it unchecked. The
// readers may run in the caller's loops, so the check is one inline
// comparison and the message is built out of line.
[[noreturn]] void refuseRow(const char* operation)
{
   // The operation name is the caller's, so deleteRow reports "XDRIVE04 deleteRow: row index
   // outside the LP". The string is allocated only after a check has failed.
   throw TvnInterfaceException(std::string("XDRIVE04 ") + operation +
                               ": row index outside the LP");
}

[[noreturn]] void refuseColumn(const char* operation)
{
   throw TvnInterfaceException(std::string("XDRIVE05 ") + operation +
                               ": column index outside the LP");
}

// Accepts 0 up to rowCount() - 1, counted in the floating-point LP: with 3 rows, 0 and 2 pass
// while -1 and 3 throw. In an LP without rows every index is refused, since even 0 is not below
// the count.
inline void requireRow(const Tarven& driver, int i, const char* operation)
{
   if(i < 0 || i >= driver.realProblem->rowCount())
      refuseRow(operation);
}

inline void requireColumn(const Tarven& driver, int j, const char* operation)
{
   if(j < 0 || j >= driver.realProblem->columnCount())
      refuseColumn(operation);
}

/// A range start..end names rows or columns only when it is not empty.
inline void requireRowRange(const Tarven& driver, int start, int end, const char* operation)
{
   // Checking the two ends is enough, because the numbers between them then lie inside as well. An
   // empty range such as 0..-1 is not checked and goes on to the LP as it is, so asking for no
   // rows of an empty LP does not throw here.
   if(start <= end)
   {
      requireRow(driver, start, operation);
      requireRow(driver, end, operation);
   }
}

inline void requireColumnRange(const Tarven& driver, int start, int end, const char* operation)
{
   if(start <= end)
   {
      requireColumn(driver, start, operation);
      requireColumn(driver, end, operation);
   }
}
} // namespace

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

int Tarven::rowCount() const
{
   return realProblem->rowCount();
}

int Tarven::columnCount() const
{
   return realProblem->columnCount();
}

int Tarven::nonzeroCount() const
{
   return realProblem->nonzeroCount();
}

double Tarven::smallestAbsEntry() const
{
   return realProblem->smallestAbsEntry();
}

double Tarven::largestAbsEntry() const
{
   return realProblem->largestAbsEntry();
}

void Tarven::extractRow(int i, LPRowRecord<double>& row) const
{
   // The check comes before the copy, so a refused index leaves the caller's record untouched.
   requireRow(*this, i, "extractRow");
   realProblem->extractRow(i, row);
}

void Tarven::extractRows(int start, int end, LPRowSetBase<double>& rows) const
{
   requireRowRange(*this, start, end, "extractRows");
   realProblem->extractRows(start, end, rows);
}

const SparseVector<double>& Tarven::rowVector(int i) const
{
   requireRow(*this, i, "rowVector");
   return realProblem->rowVector(i);
}

const DenseVector<double>& Tarven::rightSideVector() const
{
   return realProblem->rightSideVector();
}

double Tarven::rightSide(int i) const
{
   requireRow(*this, i, "rightSide");
   return realProblem->rightSide(i);
}

const DenseVector<double>& Tarven::leftSideVector() const
{
   return realProblem->leftSideVector();
}

double Tarven::leftSide(int i) const
{
   requireRow(*this, i, "leftSide");
   return realProblem->leftSide(i);
}

RowKind Tarven::rowKind(int i) const
{
   requireRow(*this, i, "rowKind");
   return realProblem->rowKind(i);
}

void Tarven::extractColumn(int j, LPColRecord<double>& column) const
{
   requireColumn(*this, j, "extractColumn");
   realProblem->extractColumn(j, column);
}

void Tarven::extractColumns(int start, int end, LPColSetBase<double>& columns) const
{
   // The check treats end as a column that will be read, so its largest valid value is
   // columnCount() - 1 and not columnCount().
   requireColumnRange(*this, start, end, "extractColumns");
   realProblem->extractColumns(start, end, columns);
}

const SparseVector<double>& Tarven::columnVector(int j) const
{
   requireColumn(*this, j, "columnVector");
   return realProblem->columnVector(j);
}

const DenseVector<double>& Tarven::upperBoundVector() const
{
   return realProblem->upperBoundVector();
}

double Tarven::upperBound(int j) const
{
   requireColumn(*this, j, "upperBound");
   return realProblem->upperBound(j);
}

const DenseVector<double>& Tarven::lowerBoundVector() const
{
   return realProblem->lowerBoundVector();
}

double Tarven::lowerBound(int j) const
{
   requireColumn(*this, j, "lowerBound");
   return realProblem->lowerBound(j);
}

void Tarven::extractObjective(DenseVector<double>& objective) const
{
   realProblem->extractObjective(objective);
}

double Tarven::objective(int j) const
{
   requireColumn(*this, j, "objective");
   return realProblem->objective(j);
}

const DenseVector<double>& Tarven::storedObjectiveVector() const
{
   return realProblem->storedObjectiveVector();
}

double Tarven::storedObjective(int j) const
{
   requireColumn(*this, j, "storedObjective");
   return realProblem->storedObjective(j);
}

// ---------------------------------------------------------------------------
// The public changes: worker, mirror into the rational LP, invalidation
// ---------------------------------------------------------------------------

namespace
{
/// Under SYNCMODE_AUTO the rational LP, else null.
TvnLPBase<Rational>* mirrorOf(const Tarven& driver)
{
   // The parameter is read afresh on every call, and a change that carries numbers asks once in
   // requireMirrorable and once after the change to realProblem. Null means no mirroring: in the
   // other modes, or when the driver holds no rational LP, the change stays in the floating-point
   // LP.
   return driver.intParameterValue(SYNCMODE) == SYNCMODE_AUTO ? driver.rationalProblem : nullptr;
}

/// Under SYNCMODE_AUTO the numbers of a change go on to the rational LP,
/// which has no value for NaN or an IEEE infinity. They are refused before
/// either LP changes: their conversion would throw only after the
/// floating-point LP had taken them, leaving the two different.
template <class Numbers>
void requireMirrorable(const Tarven& driver, const Numbers& numbers, const char* operation)
{
   // The mode is tested first, so without a mirror the numbers are not scanned and go to the
   // floating-point LP as given. With one, an upper bound of 1e100 passes as a finite number,
   // while an IEEE infinity throws.
   if(mirrorOf(driver) != nullptr && !allFinite(numbers))
      throw TvnInterfaceException(std::string("XDRIVE06 ") + operation +
                                  ": value is NaN or infinite, which the rational LP cannot hold"
                                  " (no bound is +-1e100)");
}
} // namespace

void Tarven::appendRow(const LPRowRecord<double>& row)
{
   // An append names no existing row, so the values are the only thing to check. The changes below
   // that carry numbers keep the same order of steps: refuse, change the floating-point LP,
   // mirror, invalidate.
   requireMirrorable(*this, row, "appendRow");
   applyAppendRow(row);
   // The conversion keeps the exact binary value of the double and not its decimal spelling: 0.1
   // becomes 3602879701896397/36028797018963968, not 1/10. Both LPs therefore hold the same
   // numbers.
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->appendRow(LPRowRecord<Rational>(row));
   invalidateSolution();
}

void Tarven::appendRows(const LPRowSetBase<double>& rows)
{
   // The whole set is checked up front: one NaN in the last row refuses all of the rows, and
   // neither LP is left with a part of them.
   requireMirrorable(*this, rows, "appendRows");
   applyAppendRows(rows);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->appendRows(LPRowSetBase<Rational>(rows));
   invalidateSolution();
}

void Tarven::appendColumn(const LPColRecord<double>& column)
{
   requireMirrorable(*this, column, "appendColumn");
   applyAppendColumn(column);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->appendColumn(LPColRecord<Rational>(column));
   invalidateSolution();
}

void Tarven::appendColumns(const LPColSetBase<double>& columns)
{
   requireMirrorable(*this, columns, "appendColumns");
   applyAppendColumns(columns);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->appendColumns(LPColSetBase<Rational>(columns));
   invalidateSolution();
}

void Tarven::replaceRow(int i, const LPRowRecord<double>& row)
{
   // The index is tested before the values, so a call with both wrong reports the index. Both
   // tests stand before the worker, which would otherwise have replaced the row by the time the
   // mirror refused it.
   requireRow(*this, i, "replaceRow");
   requireMirrorable(*this, row, "replaceRow");
   applyReplaceRow(i, row);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->replaceRow(i, LPRowRecord<Rational>(row));
   invalidateSolution();
}

void Tarven::setLeftSideVector(const DenseVectorView<double>& lhs)
{
   // One NaN or infinite entry refuses the entire vector, so no side is changed. A missing left
   // side is given as -1e100, which is finite and converts.
   requireMirrorable(*this, lhs, "setLeftSideVector");
   applySetLeftSideVector(lhs);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setLeftSideVector(DenseVector<Rational>(lhs));
   invalidateSolution();
}

void Tarven::setLeftSide(int i, double value)
{
   requireRow(*this, i, "setLeftSide");
   requireMirrorable(*this, value, "setLeftSide");
   applySetLeftSide(i, value);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setLeftSide(i, Rational(value));
   invalidateSolution();
}

void Tarven::setRightSideVector(const DenseVectorView<double>& rhs)
{
   requireMirrorable(*this, rhs, "setRightSideVector");
   applySetRightSideVector(rhs);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setRightSideVector(DenseVector<Rational>(rhs));
   invalidateSolution();
}

void Tarven::setRightSide(int i, double value)
{
   requireRow(*this, i, "setRightSide");
   requireMirrorable(*this, value, "setRightSide");
   applySetRightSide(i, value);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setRightSide(i, Rational(value));
   invalidateSolution();
}

void Tarven::setSideVectors(const DenseVectorView<double>& lhs, const DenseVectorView<double>& rhs)
{
   // Both vectors are tested before the worker runs; were rhs tested later, its refusal would come
   // after lhs had been taken.
   requireMirrorable(*this, lhs, "setSideVectors");
   requireMirrorable(*this, rhs, "setSideVectors");
   applySetSideVectors(lhs, rhs);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setSideVectors(DenseVector<Rational>(lhs), DenseVector<Rational>(rhs));
   invalidateSolution();
}

void Tarven::setSides(int i, double lhs, double rhs)
{
   requireRow(*this, i, "setSides");
   requireMirrorable(*this, lhs, "setSides");
   requireMirrorable(*this, rhs, "setSides");
   // Both sides travel in one call: a row moving from [0, 1] to [5, 6] by setLeftSide and then
   // setRightSide would stand at [5, 1] in between, with its left side above its right.
   applySetSides(i, lhs, rhs);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setSides(i, Rational(lhs), Rational(rhs));
   invalidateSolution();
}

void Tarven::replaceColumn(int j, const LPColRecord<double>& column)
{
   requireColumn(*this, j, "replaceColumn");
   requireMirrorable(*this, column, "replaceColumn");
   applyReplaceColumn(j, column);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->replaceColumn(j, LPColRecord<Rational>(column));
   invalidateSolution();
}

void Tarven::setLowerVector(const DenseVectorView<double>& lower)
{
   requireMirrorable(*this, lower, "setLowerVector");
   applySetLowerVector(lower);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setLowerVector(DenseVector<Rational>(lower));
   invalidateSolution();
}

void Tarven::setLower(int j, double value)
{
   requireColumn(*this, j, "setLower");
   requireMirrorable(*this, value, "setLower");
   applySetLower(j, value);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setLower(j, Rational(value));
   invalidateSolution();
}

void Tarven::setUpperVector(const DenseVectorView<double>& upper)
{
   requireMirrorable(*this, upper, "setUpperVector");
   applySetUpperVector(upper);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setUpperVector(DenseVector<Rational>(upper));
   invalidateSolution();
}

void Tarven::setUpper(int j, double value)
{
   requireColumn(*this, j, "setUpper");
   requireMirrorable(*this, value, "setUpper");
   applySetUpper(j, value);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setUpper(j, Rational(value));
   invalidateSolution();
}

void Tarven::setBoundVectors(const DenseVectorView<double>& lower,
                             const DenseVectorView<double>& upper)
{
   requireMirrorable(*this, lower, "setBoundVectors");
   requireMirrorable(*this, upper, "setBoundVectors");
   applySetBoundVectors(lower, upper);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setBoundVectors(DenseVector<Rational>(lower), DenseVector<Rational>(upper));
   invalidateSolution();
}

void Tarven::setBounds(int j, double lower, double upper)
{
   requireColumn(*this, j, "setBounds");
   requireMirrorable(*this, lower, "setBounds");
   requireMirrorable(*this, upper, "setBounds");
   applySetBounds(j, lower, upper);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setBounds(j, Rational(lower), Rational(upper));
   invalidateSolution();
}

void Tarven::setObjectiveVector(const DenseVectorView<double>& objective)
{
   requireMirrorable(*this, objective, "setObjectiveVector");
   // The objective goes to realProblem directly, without a worker: a stored status says where a
   // variable rests relative to its bounds or sides, and a new cost does not move those.
   realProblem->setObjectiveVector(objective);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setObjectiveVector(DenseVector<Rational>(objective));
   invalidateSolution();
}

void Tarven::setObjective(int j, double value)
{
   requireColumn(*this, j, "setObjective");
   requireMirrorable(*this, value, "setObjective");
   realProblem->setObjective(j, value);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setObjective(j, Rational(value));
   invalidateSolution();
}

void Tarven::setEntry(int i, int j, double value)
{
   requireRow(*this, i, "setEntry");
   requireColumn(*this, j, "setEntry");
   requireMirrorable(*this, value, "setEntry");
   applySetEntry(i, j, value);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->setEntry(i, j, Rational(value));
   invalidateSolution();
}

void Tarven::deleteRow(int i)
{
   // The index is compared with the floating-point LP alone. The same number is then used on the
   // rational LP, which relies on the two having equal dimensions under SYNCMODE_AUTO.
   requireRow(*this, i, "deleteRow");
   applyDeleteRow(i);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->deleteRow(i);
   invalidateSolution();
}

// The permutation that the first removal rewrote flags the same rows (still
// negative) and names the same new numbers, so the rational LP loses the
// same rows.
void Tarven::deleteFlaggedRows(int perm[])
{
   // perm needs one entry for each row of the LP, a negative one marking a row to remove; its
   // length cannot be checked here. The worker overwrites it with the new numbers, so afterwards
   // the caller can read there where each kept row went.
   applyDeleteFlaggedRows(perm);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->deleteFlaggedRows(perm);
   invalidateSolution();
}

// Turns the list into flags and lets deleteFlaggedRows remove them together, so all indices mean
// the numbering before the removal. Order and duplicates do not matter: with 4 rows, {2, 0, 2}
// gives the flags {-1, 1, -1, 3}. An empty list removes nothing but still invalidates the
// solution.
void Tarven::deleteRows(const int list[], int n, int perm[])
{
   const int rows = realProblem->rowCount();
   // Storage is needed here only when the caller passed no array. It then has at least one
   // element, because the next line takes the address of element 0, which must exist even for an
   // LP without rows.
   GrowArray<int> temporary(perm == nullptr ? (rows > 1 ? rows : 1) : 0);
   int* flags = perm != nullptr ? perm : &temporary[0];
   // On failure flags has not been written, so the caller's array and both LPs are as they were
   // before the call.
   if(!indexListToPermutation(list, n, flags, rows))
      throw TvnInterfaceException("XDRIVE01 deleteRows: row index outside the LP");
   deleteFlaggedRows(flags);
}

// Rows start and end are both removed. The range is clipped to the LP and not refused: with 4
// rows, 2..9 removes rows 2 and 3, and 3..1 removes none.
void Tarven::deleteRowRange(int start, int end, int perm[])
{
   const int rows = realProblem->rowCount();
   GrowArray<int> temporary(perm == nullptr ? (rows > 1 ? rows : 1) : 0);
   int* flags = perm != nullptr ? perm : &temporary[0];
   rangeToPermutation(start, end, flags, rows);
   deleteFlaggedRows(flags);
}

void Tarven::deleteColumn(int j)
{
   requireColumn(*this, j, "deleteColumn");
   applyDeleteColumn(j);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->deleteColumn(j);
   invalidateSolution();
}

void Tarven::deleteFlaggedColumns(int perm[])
{
   // The columns follow the same order as the rows: the worker rewrites perm, and the rational LP
   // then gets the rewritten array, in which the removed columns are still negative.
   applyDeleteFlaggedColumns(perm);
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
      exact->deleteFlaggedColumns(perm);
   invalidateSolution();
}

// As in deleteRows, a caller who passes perm gets the new column numbers back in it; with a null
// perm they are dropped together with the temporary array.
void Tarven::deleteColumns(const int list[], int n, int perm[])
{
   const int cols = realProblem->columnCount();
   GrowArray<int> temporary(perm == nullptr ? (cols > 1 ? cols : 1) : 0);
   int* flags = perm != nullptr ? perm : &temporary[0];
   if(!indexListToPermutation(list, n, flags, cols))
      throw TvnInterfaceException("XDRIVE02 deleteColumns: column index outside the LP");
   deleteFlaggedColumns(flags);
}

void Tarven::deleteColumnRange(int start, int end, int perm[])
{
   const int cols = realProblem->columnCount();
   GrowArray<int> temporary(perm == nullptr ? (cols > 1 ? cols : 1) : 0);
   int* flags = perm != nullptr ? perm : &temporary[0];
   rangeToPermutation(start, end, flags, cols);
   deleteFlaggedColumns(flags);
}

// The LP's clearProblem resets its sense to maximize; the sense is set back
// to the parameter `objsense`, which the setter would otherwise think in force.
void Tarven::clearProblem()
{
   // A value of the parameter other than SENSE_MINIMIZE counts as maximize.
   const OptimizationSense sense = intParameterValue(OBJSENSE) == SENSE_MINIMIZE
                                      ? SENSE_MINIMIZE
                                      : SENSE_MAXIMIZE;
   realProblem->clearProblem();
   realProblem->setSense(sense);
   // A stored basis describes rows and columns that are now gone, so it must not be taken for a
   // basis of the empty LP.
   basisKnown = false;
   if(TvnLPBase<Rational>* exact = mirrorOf(*this))
   {
      exact->clearProblem();
      exact->setSense(sense);
   }
   invalidateSolution();
}

// ---------------------------------------------------------------------------
// Removal maps
// ---------------------------------------------------------------------------

bool Tarven::indexListToPermutation(const int* indices, int count, int* perm, int size)
{
   // Checked first, so that a bad index leaves perm as it was.
   if(count > 0 && indices == nullptr)
      return false;
   // All indices are tested before the first write. With size 4, {1, 4} fails at 4, and perm does
   // not even get the -1 for index 1.
   for(int k = 0; k < count; ++k)
   {
      if(indices[k] < 0 || indices[k] >= size)
         return false;
   }
   for(int i = 0; i < size; ++i)
      perm[i] = i;
   // Setting -1 twice is the same as setting it once, so duplicates need no test. With size 4 and
   // indices {1, 3} the result is {0, -1, 2, -1}; the kept entries are still the old numbers,
   // which the removal replaces by new ones.
   for(int k = 0; k < count; ++k)
      perm[indices[k]] = -1;
   return true;
}

void Tarven::rangeToPermutation(int first, int last, int* perm, int size)
{
   // Both ends are included: 1..2 with size 4 gives {0, -1, -1, 3}. Nothing is indexed by first or
   // last, so values below 0 or past size write nothing outside perm, and an inverted range yields
   // the identity.
   for(int i = 0; i < size; ++i)
      perm[i] = (i >= first && i <= last) ? -1 : i;
}

} // namespace tarven
