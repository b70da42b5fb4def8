/*
 * Computes factors meant to bring the largest entry of each scaled row or column to about 1, then
 * multiplies them into the LP. scaleProblem picks the order of the sides, the inherited
 * deriveSideFactors finds each vector's extremes and asks factorDivisor for the divisor, and
 * applyFactors rounds the factors to powers of two before writing.
 */
#include "scaling/equili_sc.h"

#include <ostream>

#include "foundation/messages.h"

namespace tarven
{

TvnEquiliSC::TvnEquiliSC(bool scaleBothSides)
   : TvnScaler(nameFor(scaleBothSides), false, scaleBothSides)
{
}

TvnEquiliSC::TvnEquiliSC(const TvnEquiliSC& other) : TvnScaler(other) {}

TvnEquiliSC& TvnEquiliSC::operator=(const TvnEquiliSC& other)
{
   if(this != &other)
      TvnScaler::operator=(other);
   return *this;
}

TvnEquiliSC::~TvnEquiliSC() = default;

const char* TvnEquiliSC::nameFor(bool scaleBothSides)
{
   return scaleBothSides ? "bi-Equilibrium" : "uni-Equilibrium";
}

// A largest entry of 10 gives the factor 0.1, which applyFactors rounds down to 1/16 if no side or
// bound limits it, leaving 0.625.
double TvnEquiliSC::factorDivisor(double, double maxAbs) const
{
   return maxAbs;
}

TvnScaler* TvnEquiliSC::duplicate() const
{
   return new TvnEquiliSC(*this);
}

void TvnEquiliSC::scaleProblem(TvnLPBase<double>& lp)
{
   TVN_MSG(LEVEL_NORMAL, messageStream << "Equilibrium scaling LP" << std::endl;);

   // The factors are derived from a read-only view; only applyFactors writes
   // the LP, through its in-place value accessors.
   const TvnLPBase<double>& view = lp;
   // Has to precede both passes: the first one multiplies by the other side's factors, which must
   // be 1 and match the LP's current size.
   resetFactors(lp);
   const double colRatio = worstColumnRatio(lp);
   const double rowRatio = worstRowRatio(lp);
   reportStatistics(lp, colRatio, rowRatio);

   if(colRatio < rowRatio)
   {
      deriveSideFactors(view.columnSet(), rowFactors, columnFactors);
      if(bothSides)
         deriveSideFactors(view.rowSet(), columnFactors, rowFactors);
   }
   else
   {
      deriveSideFactors(view.rowSet(), columnFactors, rowFactors);
      if(bothSides)
         deriveSideFactors(view.columnSet(), rowFactors, columnFactors);
   }

   applyFactors(lp);

   TVN_MSG(LEVEL_FULL, messageStream << "Row scaling min= " << smallestRowFactor()
                                     << " max= " << largestRowFactor() << std::endl
                                     << "\tCol scaling min= " << smallestColumnFactor()
                                     << " max= " << largestColumnFactor() << std::endl;);
   if(verbosity >= LEVEL_HIGH)
      reportStatistics(lp, worstColumnRatio(lp), worstRowRatio(lp));
}

} // namespace tarven
