// The driver's parameter getters and setters. Each setter checks a value
// against the parameter table, applies the parameter's side effects on the
// solver, the LU solver, the global tolerances and the driver's choice of
// strategy objects, and stores it. Setters answer bool and never print; the
// callers report a refusal.

#include <ostream>

#include "driver/parameters.h"
#include "driver/solve_statistics.h"
#include "driver/tarven.h"
#include "foundation/alloc.h"
#include "foundation/messages.h"
#include "foundation/timer.h"

namespace tarven
{

// ---------------------------------------------------------------------------
// Getters
// ---------------------------------------------------------------------------

bool Tarven::boolParameterValue(BoolParameterIndex index) const
{
   return parameterSettings->boolValues[index];
}

int Tarven::intParameterValue(IntParameterIndex index) const
{
   return parameterSettings->intValues[index];
}

double Tarven::realParameterValue(RealParameterIndex index) const
{
   return parameterSettings->realValues[index];
}

const ParameterSettings& Tarven::settingsRecord() const
{
   return *parameterSettings;
}

// ---------------------------------------------------------------------------
// Setters
// ---------------------------------------------------------------------------

bool Tarven::changeBoolParameter(BoolParameterIndex index, bool value, bool /*quiet*/, bool init)
{
   if(index != LIFTING)
      return false;
   if(!init && parameterSettings->boolValues[index] == value)
      return true;
   parameterSettings->boolValues[index] = value;
   return true;
}

bool Tarven::changeIntParameter(IntParameterIndex index, int value, bool /*quiet*/, bool init)
{
   if(index < 0 || index >= INTPARAM_COUNT)
      return false;

   int& stored = parameterSettings->intValues[index];
   if(!init && stored == value)
      return true;
   if(value < ParameterSettings::intLowerBounds[index]
      || value > ParameterSettings::intUpperBounds[index])
      return false;

   switch(index)
   {
   case OBJSENSE:
      if(value != SENSE_MINIMIZE && value != SENSE_MAXIMIZE)
         return false;
      realProblem->setSense(static_cast<OptimizationSense>(value));
      if(rationalProblem != nullptr)
         rationalProblem->setSense(static_cast<OptimizationSense>(value));
      invalidateSolution();
      break;

   case REPRESENTATION:
      break;

   case ALGORITHM:
      simplexSolver.setAlgorithmType(value == ALGORITHM_ENTER ? TvnSolver::ENTER
                                                              : TvnSolver::LEAVE);
      break;

   case FACTOR_UPDATE_TYPE:
      luSolver.updateKind = value == FACTOR_UPDATE_TYPE_FORREST_TOMLIN
                               ? SLUFactor::FOREST_TOMLIN_UPDATE
                               : SLUFactor::ETA_UPDATE;
      break;

   case FACTOR_UPDATE_MAX:
      // A basis with fewer than two updates between factorizations would
      // refactorize after every step.
      if(value < 2)
         return false;
      simplexSolver.maxUpdates = value;
      break;

   case ITERLIMIT:
      // -1 removes any limit that an earlier value left on the solver; each
      // simplex run sets the remainder of a finite limit again.
      simplexSolver.setIterationLimit(value);
      break;

   case REFLIMIT:
   case STALLREFLIMIT:
      break;

   case DISPLAYFREQ:
      simplexSolver.displayFrequency = value;
      break;

   case VERBOSITY:
      setGlobalVerbosity(value);
      break;

   case SIMPLIFIER:
   case SCALER:
      selectPreprocessor(index, value);
      break;

   case STARTER:
      // Only recorded: the floating-point path attaches it when it solves
      // from scratch.
      activeStarter = starterForValue(value);
      break;

   case PRICER:
      simplexSolver.loadPricer(pricerForValue(value), false);
      break;

   case RATIOTESTER:
      simplexSolver.loadRatioTester(ratioTesterForValue(value), false);
      break;

   case SYNCMODE:
      switch(value)
      {
      case SYNCMODE_REAL_ONLY:
         delete rationalProblem;
         rationalProblem = nullptr;
         break;
      case SYNCMODE_AUTO:
         // Automatic mode mirrors single changes only, so both LPs must be
         // equal when it starts; under manual mode they may have drifted.
         if(stored == SYNCMODE_REAL_ONLY || stored == SYNCMODE_MANUAL || rationalProblem == nullptr)
            rebuildRationalLP(true);
         break;
      default:
         ensureRationalLP();
         break;
      }
      break;

   case READMODE:
   case SOLVEMODE:
   case CHECKMODE:
   case HYPERPRICING:
      break;

   case TIMER:
      applyTimerType(value);
      break;

   default:
      return false;
   }

   stored = value;
   return true;
}

bool Tarven::changeRealParameter(RealParameterIndex index, double value, bool /*quiet*/, bool init)
{
   if(index < 0 || index >= REALPARAM_COUNT)
      return false;

   double& stored = parameterSettings->realValues[index];
   if(!init && stored == value)
      return true;
   // Written so that NaN, which compares false with everything, is refused.
   if(!(value >= ParameterSettings::realLowerBounds[index]
        && value <= ParameterSettings::realUpperBounds[index]))
      return false;

   switch(index)
   {
   case EPSILON_ZERO:
      setGlobalEpsilonZero(value);
      break;
   case EPSILON_FACTORIZATION:
      setGlobalEpsilonFactorization(value);
      break;
   case EPSILON_UPDATE:
      setGlobalEpsilonUpdate(value);
      break;
   case EPSILON_PIVOT:
      setGlobalEpsilonPivot(value);
      break;
   case TIMELIMIT:
      // A limit at or above infinity is no limit; a negative solver limit
      // means none. Each simplex run sets the remainder of a finite limit.
      simplexSolver.setTimeLimit(value >= realParameterValue(INFTY) ? -1.0 : value);
      break;
   default:
      break;
   }

   stored = value;
   return true;
}

bool Tarven::applySettings(const ParameterSettings& settings, bool quiet, bool init)
{
   // Every value goes through its setter, so every side effect happens and
   // a value that a setter refuses is neither stored nor reported as in force.
   // The record may be this driver's own: read each value before its setter.
   bool accepted = changeBoolParameter(LIFTING, settings.boolValues[LIFTING], quiet, init);

   for(int i = 0; i < INTPARAM_COUNT; ++i)
   {
      const int value = settings.intValues[i];
      accepted = changeIntParameter(static_cast<IntParameterIndex>(i), value, quiet, init)
                 && accepted;
   }
   for(int i = 0; i < REALPARAM_COUNT; ++i)
   {
      const double value = settings.realValues[i];
      accepted = changeRealParameter(static_cast<RealParameterIndex>(i), value, quiet, init)
                 && accepted;
   }
   return accepted;
}

void Tarven::applyDefaults()
{
   changeBoolParameter(LIFTING, ParameterSettings::boolDefaults[LIFTING], true, true);
   for(int i = 0; i < INTPARAM_COUNT; ++i)
      changeIntParameter(static_cast<IntParameterIndex>(i), ParameterSettings::intDefaults[i],
                         true, true);
   for(int i = 0; i < REALPARAM_COUNT; ++i)
      changeRealParameter(static_cast<RealParameterIndex>(i), ParameterSettings::realDefaults[i],
                          true, true);
}

// The solver's time limit is measured with the solver's own timer, the
// remainder handed to it with the solving clock; both are of one kind. A
// timer that measures nothing could never reach a limit, so "no timing"
// measures limits by wall-clock time.
void Tarven::applyTimerType(int value)
{
   const int kind = value == TIMER_NO_TIMING ? TIMER_WALLCLOCK_TIME : value;
   simplexSolver.setTimerType(kind);

   Timer*& clock = solveStatistics->solvingClock;
   if(clock == nullptr || clock->timerType() != kind)
   {
      Timer* fresh = makeTimer(kind);
      if(fresh == nullptr)
         return;
      if(clock != nullptr)
      {
         clock->~Timer();
         freeArray(clock);
      }
      clock = fresh;
   }
}

void Tarven::printChangedParameters() const
{
   std::ostream& out = messageStream.stream();
   bool written = false;

   if(parameterSettings->boolValues[LIFTING] != ParameterSettings::boolDefaults[LIFTING])
   {
      out << "bool:" << ParameterSettings::boolNames[LIFTING] << " = "
          << (parameterSettings->boolValues[LIFTING] ? "true\n" : "false\n");
      written = true;
   }
   for(int i = 0; i < INTPARAM_COUNT; ++i)
   {
      if(parameterSettings->intValues[i] != ParameterSettings::intDefaults[i])
      {
         out << "int:" << ParameterSettings::intNames[i] << " = "
             << parameterSettings->intValues[i] << "\n";
         written = true;
      }
   }
   for(int i = 0; i < REALPARAM_COUNT; ++i)
   {
      if(parameterSettings->realValues[i] != ParameterSettings::realDefaults[i])
      {
         out << "real:" << ParameterSettings::realNames[i] << " = "
             << parameterSettings->realValues[i] << "\n";
         written = true;
      }
   }
   if(written)
   {
      out << "\n";
      out.flush();
   }
}

} // namespace tarven
