/*
 * Alternates between rows and columns, each time dividing a vector by the geometric mean of its
 * extremes, until the spread of entry sizes stops falling fast enough. The inherited
 * deriveSideFactors does each half round through factorDivisor and returns the worst max/min ratio
 * of that side. The rounds change only the factor arrays, so the LP is written once, by
 * applyFactors, or not at all.
 */
#include "scaling/geomet_sc.h"

#include <cmath>
#include <ostream>

#include "foundation/messages.h"

namespace tarven
{

TvnGeometSC::TvnGeometSC(int rounds, double improvement, double acceptable)
   : TvnScaler("Geometric", false, true), roundLimit(rounds), requiredImprovement(improvement),
     acceptableRatio(acceptable)
{
}

TvnGeometSC::TvnGeometSC(const TvnGeometSC& other)
   : TvnScaler(other), roundLimit(other.roundLimit),
     requiredImprovement(other.requiredImprovement), acceptableRatio(other.acceptableRatio)
{
}

TvnGeometSC& TvnGeometSC::operator=(const TvnGeometSC& other)
{
   if(this != &other)
   {
      TvnScaler::operator=(other);
      roundLimit = other.roundLimit;
      requiredImprovement = other.requiredImprovement;
      acceptableRatio = other.acceptableRatio;
   }
   return *this;
}

TvnGeometSC::~TvnGeometSC() = default;

double TvnGeometSC::factorDivisor(double minAbs, double maxAbs) const
{
   // Entries 4 and 100 give sqrt(400) = 20, so the factor 0.05 turns them into 0.2 and 5.
   const double product = minAbs * maxAbs;
   if(product < HUGE_VAL)
      return std::sqrt(product);
   return std::sqrt(minAbs) * std::sqrt(maxAbs);
}

TvnScaler* TvnGeometSC::duplicate() const
{
   return new TvnGeometSC(*this);
}

void TvnGeometSC::scaleProblem(TvnLPBase<double>& lp)
{
   TVN_MSG(LEVEL_NORMAL, messageStream << "Geometric scaling LP" << std::endl;);

   // The factors are derived from a read-only view; only applyFactors writes
   // the LP, through its in-place value accessors.
   const TvnLPBase<double>& view = lp;
   resetFactors(lp);
   const double colRatio = worstColumnRatio(lp);
   const double rowRatio = worstRowRatio(lp);
   reportStatistics(lp, colRatio, rowRatio);

   // Fixed for all rounds, because a change of order would swap what first and second measure in
   // the tests below.
   const bool columnsLead = colRatio < rowRatio;
   double p0 = 0.0;
   double last = 0.0;
   for(int round = 0; round < roundLimit; ++round)
   {
      double first = 0.0;
      double second = 0.0;
      if(columnsLead)
      {
         first = deriveSideFactors(view.columnSet(), rowFactors, columnFactors);
         second = deriveSideFactors(view.rowSet(), columnFactors, rowFactors);
      }
      else
      {
         first = deriveSideFactors(view.rowSet(), columnFactors, rowFactors);
         second = deriveSideFactors(view.columnSet(), rowFactors, columnFactors);
      }
      TVN_MSG(LEVEL_FULL, messageStream << "Geometric scaling round " << round
                                        << " col-ratio= " << (columnsLead ? first : second)
                                        << " row-ratio= " << (columnsLead ? second : first)
                                        << std::endl;);
      last = second;
      // Round 0 is judged only by its starting spread; a later round compares its own two halves.
      // With requiredImprovement 0.85, a first of 100 and a second of 90 end the loop, since 90 >
      // 85, and that round's factors stay in place.
      if(round == 0)
      {
         p0 = first;
         if(p0 < acceptableRatio)
            break;
      }
      else if(second > requiredImprovement * first)
         break;
   }

   // Compares the end of the run with its start: at 0.85, a p0 of 1000 needs a last of at most
   // 850. With a roundLimit of 0 both values stay 0, so a positive acceptableRatio leads here.
   if(p0 < acceptableRatio || last > requiredImprovement * p0)
   {
      // The LP has not been touched; only the factors go back to 1.
      resetFactors(lp);
      TVN_MSG(LEVEL_HIGH, messageStream << "No scaling done." << std::endl;);
      return;
   }

   applyFactors(lp);
   TVN_MSG(LEVEL_FULL, messageStream << "Row scaling min= " << smallestRowFactor()
                                     << " max= " << largestRowFactor() << std::endl
                                     << "IGEOSC06 Col scaling min= " << smallestColumnFactor()
                                     << " max= " << largestColumnFactor() << std::endl;);
   if(verbosity >= LEVEL_HIGH)
      reportStatistics(lp, worstColumnRatio(lp), worstRowRatio(lp));
}

} // namespace tarven
