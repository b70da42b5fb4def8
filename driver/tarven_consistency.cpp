// Diagnostic comparison of the floating-point and the rational LP.

#include "driver/tarven.h"

#include "foundation/messages.h"

namespace tarven
{

namespace
{

// Both value types are free template parameters, so one message layout serves the pairs of counts
// and the pairs of sense names alike; each type only has to be streamable. Differences of single
// entries do not come through here, because their messages also carry an index.
template <class A, class B>
void reportPair(const char* text, const A& realValue, const B& rationalValue)
{
   TVN_MSG_ERROR(messageStream << text << " Real LP: " << realValue
                               << "  Rational LP: " << rationalValue << std::endl;);
}

/// Which kind of infinity an entry can take.
enum InfinityKind
{
   INFINITE_UP,   ///< right-hand sides and upper bounds
   INFINITE_DOWN, ///< left-hand sides and lower bounds
   // entriesDiffer skips both infinity tests for this kind, so an objective coefficient has to
   // match by rounding however large it is.
   NO_INFINITY    ///< objective
};

/// True when the rational entry does not stand for the floating-point one:
/// both infinite on the same side counts as equal; otherwise the rational
/// value must round to the double.
bool entriesDiffer(double realValue, const Rational& rationalValue, InfinityKind kind, double infty)
{
   // The tolerance enters only the tests on the double; the rational value is compared with infty
   // exactly.
   const double eps = epsilon_zero;
   if(kind == INFINITE_UP)
   {
      const bool rationalInfinite = rationalValue >= infty;
      // A double equal to infty gives the difference 0, which is greater than -eps for a positive
      // eps, so it counts as infinite. With infty = 1e100, a side of 5 gives about -1e100 and
      // counts as finite.
      const bool realInfinite = realValue - infty > -eps;
      if(rationalInfinite != realInfinite)
         return true;
      // Both are infinite here, so their magnitudes no longer matter: a rational 2e100 against a
      // double 1e100 with infty = 1e100 is no difference, although the rounding test below would
      // be the wrong question to ask.
      if(rationalInfinite)
         return false;
   }
   else if(kind == INFINITE_DOWN)
   {
      const bool rationalInfinite = rationalValue <= -infty;
      // Mirror image of the upper case. Only the negative side is tested, so a lower bound of
      // +infty is not treated as infinite and goes on to the rounding test.
      const bool realInfinite = realValue + infty < eps;
      if(rationalInfinite != realInfinite)
         return true;
      if(rationalInfinite)
         return false;
   }
   // Reached when both values are finite on the tested side, and directly for NO_INFINITY.
   return !rationalValue.isBracketingDouble(realValue);
}

/// Compares two vectors of the same dimension entry by entry.
bool compareVectors(const DenseVector<double>& realVector, const DenseVector<Rational>& rationalVector,
                    InfinityKind kind, double infty, bool quiet, const char* entryText,
                    const char* summaryText)
{
   bool equal = true;
   // The bound comes from the real vector alone while the same index reads the rational one, so
   // the caller must have established equal dimensions. Two empty vectors compare as equal.
   for(int i = 0; i < realVector.dim(); ++i)
   {
      if(!entriesDiffer(realVector[i], rationalVector[i], kind, infty))
         continue;
      // The loop goes on after a difference, so that the detailed mode lists each differing entry
      // and not just the first one.
      equal = false;
      if(!quiet)
      {
         TVN_MSG_ERROR(messageStream << "Entries number " << i << entryText << " Real LP: "
                                     << realVector[i] << "  Rational LP: " << rationalVector[i]
                                     << std::endl;);
      }
   }
   // The summary replaces the entry messages, so a quiet comparison prints at most one line per
   // vector.
   if(!equal && quiet)
      TVN_MSG_ERROR(messageStream << summaryText << std::endl;);
   return equal;
}

// Every value other than SENSE_MINIMIZE is shown as MAX.
const char* senseText(int sense)
{
   return sense == SENSE_MINIMIZE ? "MIN" : "MAX";
}

} // namespace

/// Compares dimensions and sense, with checkVectors the sides, objective and
/// bounds, and with checkMatrix every matrix entry; every difference is
/// reported at level 0 (per entry, or one line per vector when quiet).
/// Without a rational LP (SYNCMODE_REAL_ONLY) there is nothing to compare:
/// that is reported and the answer is false.
bool Tarven::compareRealAndRationalLP(bool checkVectors, bool checkMatrix, bool quiet)
{
   if(rationalProblem == nullptr)
   {
      TVN_MSG_ERROR(messageStream << "There is no Rational LP to compare with the Real LP."
                                  << std::endl;);
      return false;
   }
   const TvnLPBase<double>& real = *realProblem;
   const TvnLPBase<Rational>& rational = *rationalProblem;
   // One threshold from the parameters judges the infinities of both LPs.
   const double infty = realParameterValue(INFTY);
   // Starts as true and is only ever cleared. The checks below do not return early, so one call
   // can report several independent differences.
   bool equal = true;

   // Does two jobs: it clears equal, captured by reference, and it returns whether this pair
   // matched. Callers keep that result where a later loop needs the two sizes to agree.
   auto compareCount = [&equal](const char* text, int realCount, int rationalCount) {
      if(realCount == rationalCount)
         return true;
      reportPair(text, realCount, rationalCount);
      equal = false;
      return false;
   };

   const bool rowsMatch = compareCount(
      "The number of Rows in the Real LP does not match the one in the Rational LP.",
      real.rowCount(), rational.rowCount());
   const bool columnsMatch = compareCount(
      "The number of Columns in the Real LP does not match the one in the Rational LP.",
      real.columnCount(), rational.columnCount());
   // The result is not kept, because the matrix loop looks entries up by row index and does not
   // depend on equal nonzero counts. With 3 against 4 nonzeros the answer is already false, yet
   // the entries are still compared.
   compareCount("The number of nonZeros in the Real LP does not match the one in the Rational LP.",
                real.nonzeroCount(), rational.nonzeroCount());
   const bool rhsMatch = compareCount(
      "The dimension of the right hand side vector of the Real LP does not match the one of the "
      "Rational LP.",
      real.rightSideVector().dim(), rational.rightSideVector().dim());
   const bool lhsMatch = compareCount(
      "The dimension of the left hand side vector of the Real LP does not match the one of the "
      "Rational LP.",
      real.leftSideVector().dim(), rational.leftSideVector().dim());
   const bool objectiveMatch = compareCount(
      "The dimension of the objective function vector of the Real LP does not match the one of the "
      "Rational LP.",
      real.storedObjectiveVector().dim(), rational.storedObjectiveVector().dim());
   // Handled apart from compareCount so that the message shows MIN or MAX instead of the numeric
   // sense.
   if(real.sense() != rational.sense())
   {
      reportPair("The objective function sense of the Real LP does not match the one of the "
                 "Rational LP.",
                 senseText(real.sense()), senseText(rational.sense()));
      equal = false;
   }
   const bool upperMatch = compareCount(
      "The dimension of the upper bound vector of the Real LP does not match the one of the "
      "Rational LP.",
      real.upperBoundVector().dim(), rational.upperBoundVector().dim());
   const bool lowerMatch = compareCount(
      "The dimension of the lower bound vector of the Real LP does not match the one of the "
      "Rational LP.",
      real.lowerBoundVector().dim(), rational.lowerBoundVector().dim());

   if(checkVectors)
   {
      // The short circuit matters: with different dimensions compareVectors would index one vector
      // by the length of the other. The mismatch itself has already cleared equal.
      if(rhsMatch &&
         !compareVectors(real.rightSideVector(), rational.rightSideVector(), INFINITE_UP, infty, quiet,
                         " of the right hand side vectors don't match.",
                         "The values of the right hand side vectors don't match."))
         equal = false;
      if(lhsMatch &&
         !compareVectors(real.leftSideVector(), rational.leftSideVector(), INFINITE_DOWN, infty, quiet,
                         " of the left hand side vectors don't match.",
                         "The values of the left hand side vectors don't match."))
         equal = false;
      if(objectiveMatch)
      {
         // Both in the user's sense, so that a sense difference alone does
         // not show up as different coefficients.
         DenseVector<double> realObjective(real.columnCount());
         real.extractObjective(realObjective);
         DenseVector<Rational> rationalObjective(rational.columnCount());
         rational.extractObjective(rationalObjective);
         if(!compareVectors(realObjective, rationalObjective, NO_INFINITY, infty, quiet,
                            " of the objective function vectors don't match.",
                            "The values of the objective function vectors don't match."))
            equal = false;
      }
      if(upperMatch &&
         !compareVectors(real.upperBoundVector(), rational.upperBoundVector(), INFINITE_UP, infty, quiet,
                         " of the upper bound vectors don't match.",
                         "The values of the upper bound vectors don't match."))
         equal = false;
      if(lowerMatch &&
         !compareVectors(real.lowerBoundVector(), rational.lowerBoundVector(), INFINITE_DOWN, infty,
                         quiet, " of the lower bound vectors don't match.",
                         "The values of the lower bound vectors don't match."))
         equal = false;
   }

   // Both counts must agree, since the loops take their limits from the real LP and use the same
   // indices in the rational one.
   if(checkMatrix && rowsMatch && columnsMatch)
   {
      // Kept apart from equal, so that a difference found earlier, say in a bound, does not
      // trigger the matrix summary.
      bool matrixEqual = true;
      for(int column = 0; column < real.columnCount(); ++column)
      {
         const SparseVector<double>& realColumn = real.columnVector(column);
         const SparseVector<Rational>& rationalColumn = rational.columnVector(column);
         // Runs over all rows and not just the stored nonzeros, so an entry present in only one of
         // the LPs is compared too. The price is rows times columns lookups in each LP.
         for(int row = 0; row < real.rowCount(); ++row)
         {
            const double realEntry = realColumn.valueOfIndex(row);
            const Rational rationalEntry = rationalColumn.valueOfIndex(row);
            // Matrix entries get no infinity treatment, just like the objective.
            if(rationalEntry.isBracketingDouble(realEntry))
               continue;
            matrixEqual = false;
            if(!quiet)
            {
               TVN_MSG_ERROR(messageStream << "Entries number " << row << " of column number " << column
                                           << " don't match." << " Real LP: " << realEntry
                                           << "  Rational LP: " << rationalEntry << std::endl;);
            }
         }
      }
      if(!matrixEqual)
      {
         equal = false;
         if(quiet)
            TVN_MSG_ERROR(messageStream << "The values of the matrices don't match." << std::endl;);
      }
   }
   // True means that the requested checks passed. With checkVectors and checkMatrix both false it
   // speaks only for the counts, dimensions and sense.
   return equal;
}

} // namespace tarven
