// Whole-LP copies between the floating-point and the rational LP: the
// explicit synchronization of SYNCMODE_MANUAL and the rebuilds that the
// other modes and the file loaders use.

#include "driver/finite_numbers.h"
#include "driver/parameters.h"
#include "driver/solve_statistics.h"
#include "driver/tarven.h"

namespace tarven
{

void Tarven::syncRealFromRational()
{
   if(intParameterValue(SYNCMODE) != SYNCMODE_MANUAL || rationalProblem == nullptr)
      return;
   rebuildRealLP(true);
}

void Tarven::syncRationalFromReal()
{
   if(intParameterValue(SYNCMODE) != SYNCMODE_MANUAL)
      return;
   rebuildRationalLP(true);
}

// The floating-point LP := the rational LP rounded (Rational's conversion to
// double). Inside the solver the LP is replaced through loadProblem, so the
// solver's vectors and basis follow it; the old basis no longer fits.
void Tarven::rebuildRealLP(bool timed)
{
   if(rationalProblem == nullptr)
      return;
   ClockRun run(timed ? solveStatistics->synchronizationClock : nullptr);

   if(realProblemInSolver)
   {
      const TvnLPBase<double> converted(*rationalProblem);
      simplexSolver.loadProblem(converted);
   }
   else
      *realProblem = *rationalProblem;
   basisKnown = false;
}

// The rational LP := the floating-point LP, every number converted exactly.
// The numbers are checked first: a conversion that fails part-way would leave
// the rational LP half-copied, or created where the mode keeps none.
void Tarven::rebuildRationalLP(bool timed)
{
   ClockRun run(timed ? solveStatistics->synchronizationClock : nullptr);
   if(!allFinite(*realProblem))
      throw TvnInterfaceException("XDRIVE07 The floating-point LP holds NaN or an infinity, which"
                                  " the rational LP cannot hold (no bound is +-1e100): the"
                                  " rational LP is left as it was");
   ensureRationalLP();
   *rationalProblem = *realProblem;
}

} // namespace tarven
