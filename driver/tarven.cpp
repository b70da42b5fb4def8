// The driver class: construction, copies, destruction, and the small
// operations on its members that every other part of the driver shares.

#include "driver/tarven.h"

#include "driver/parameters.h"
#include "driver/solve_statistics.h"
#include "foundation/timer.h"

namespace tarven
{

// The geometric scalers: one round for SCALER_GEOMETRIC, eight for the
// iterated variant; a round must shrink the spread to 85 % of its start, and
// a spread below 1000 is left alone.
namespace
{
constexpr int GEOMETRIC_ROUNDS = 1;
constexpr int ITERATED_GEOMETRIC_ROUNDS = 8;
constexpr double GEOMETRIC_IMPROVEMENT = 0.85;
constexpr double GEOMETRIC_ACCEPTABLE_RATIO = 1000.0;
} // namespace

// The members as both constructors begin, with the LP in the solver. Once
// this has run the object counts as built, so when a delegating constructor
// throws, the destructor releases what it allocated.
Tarven::Tarven(MembersOnly)
   : solveStatistics(nullptr), parameterSettings(nullptr),
     simplexSolver(TvnSolver::LEAVE, TvnSolver::ROW, TIMER_CPU_TIME), luSolver(),
     presolver(TIMER_CPU_TIME), uniEquilibriumScaler(false), biEquilibriumScaler(true),
     geometricScaler(GEOMETRIC_ROUNDS, GEOMETRIC_IMPROVEMENT, GEOMETRIC_ACCEPTABLE_RATIO),
     iteratedGeometricScaler(ITERATED_GEOMETRIC_ROUNDS, GEOMETRIC_IMPROVEMENT,
                             GEOMETRIC_ACCEPTABLE_RATIO),
     weightStarter(), sumStarter(), vectorStarter(), autoPricer(), dantzigPricer(),
     parMultPricer(), devexPricer(), quickSteepPricer("Steep", SIMPLE_WEIGHTS), steepPricer(),
     textbookTester(), harrisTester(), fastTester(), boundFlippingTester(), realProblem(nullptr),
     activeSimplifier(nullptr), activeScaler(nullptr), activeStarter(nullptr),
     realProblemInSolver(false), rationalProblem(nullptr), slackColumns(),
     unboundedTestLower(0), unboundedTestUpper(0), unboundedTestRightSides(0),
     feasibilityTestObjective(0), feasibilityTestRightSides(0), feasibilityTestLower(0),
     feasibilityTestUpper(0), rowsBeforeLifting(0), columnsBeforeLifting(0),
     lastStatus(TvnSolver::UNKNOWN), solveModeUsed(0), storedRowStatus(0), storedColStatus(0),
     realSolution(), rationalSolution(), basisKnown(false), realSolutionKnown(false),
     rationalSolutionKnown(false)
{
   realProblem = &simplexSolver;
   realProblemInSolver = true;
}

Tarven::Tarven() : Tarven(MembersOnly())
{
   simplexSolver.loadLinearSolver(&luSolver, false);
   solveStatistics = new SolveStatistics(TIMER_CPU_TIME);
   parameterSettings = new ParameterSettings();
   applyDefaults();
   solveModeUsed = intParameterValue(SOLVEMODE);
}

// The members are built as the default constructor builds them; the
// assignment then supplies the parameters, the strategies and the LPs.
Tarven::Tarven(const Tarven& other) : Tarven(MembersOnly())
{
   solveStatistics = new SolveStatistics(TIMER_CPU_TIME);
   parameterSettings = new ParameterSettings();
   *this = other;
}

Tarven& Tarven::operator=(const Tarven& other)
{
   if(this == &other)
      return *this;

   *parameterSettings = *other.parameterSettings;
   // The solver's assignment leaves its timer alone; the solving clock takes
   // the same kind before the readings are taken over.
   applyTimerType(intParameterValue(TIMER));
   *solveStatistics = *other.solveStatistics;

   // The solver now owns copies of the other solver's strategies and linear
   // solver; they are replaced by this driver's own members further down.
   simplexSolver = other.simplexSolver;

   luSolver = other.luSolver;
   presolver = other.presolver;
   uniEquilibriumScaler = other.uniEquilibriumScaler;
   biEquilibriumScaler = other.biEquilibriumScaler;
   geometricScaler = other.geometricScaler;
   iteratedGeometricScaler = other.iteratedGeometricScaler;
   weightStarter = other.weightStarter;
   sumStarter = other.sumStarter;
   vectorStarter = other.vectorStarter;
   autoPricer = other.autoPricer;
   dantzigPricer = other.dantzigPricer;
   parMultPricer = other.parMultPricer;
   devexPricer = other.devexPricer;
   quickSteepPricer = other.quickSteepPricer;
   steepPricer = other.steepPricer;
   textbookTester = other.textbookTester;
   harrisTester = other.harrisTester;
   fastTester = other.fastTester;
   boundFlippingTester = other.boundFlippingTester;

   // Re-attach this driver's own objects without ownership, so that the
   // setters and the statistics act on what the solver really uses. The
   // copy of the factorization is dropped; the next solve factorizes anew.
   // The owned copy is released first: attaching resets the factorization,
   // which may fail for want of memory, and the ownership flag must not
   // survive that on this driver's own member.
   simplexSolver.loadLinearSolver(nullptr, false);
   simplexSolver.loadLinearSolver(&luSolver, false);
   if(TvnPricer* pricer = pricerForValue(intParameterValue(PRICER)))
      simplexSolver.loadPricer(pricer, false);
   if(TvnRatioTester* tester = ratioTesterForValue(intParameterValue(RATIOTESTER)))
      simplexSolver.loadRatioTester(tester, false);
   TvnStarter* solverStarter = nullptr;
   if(other.simplexSolver.starter == &other.weightStarter)
      solverStarter = &weightStarter;
   else if(other.simplexSolver.starter == &other.sumStarter)
      solverStarter = &sumStarter;
   else if(other.simplexSolver.starter == &other.vectorStarter)
      solverStarter = &vectorStarter;
   simplexSolver.loadStarter(solverStarter, false);

   lastStatus = other.lastStatus;
   solveModeUsed = other.solveModeUsed;
   storedRowStatus = other.storedRowStatus;
   storedColStatus = other.storedColStatus;

   if(other.realSolutionKnown)
      realSolution = other.realSolution;
   if(other.rationalSolutionKnown)
      rationalSolution = other.rationalSolution;

   attachPreprocessors();
   const int starter = intParameterValue(STARTER);
   if(starter >= STARTER_NONE && starter <= STARTER_VECTOR)
      activeStarter = starterForValue(starter);

   if(!realProblemInSolver)
   {
      delete realProblem;
      realProblem = &simplexSolver;
      realProblemInSolver = true;
   }
   if(!other.realProblemInSolver)
   {
      realProblem = new TvnLPBase<double>(*other.realProblem);
      realProblemInSolver = false;
   }

   delete rationalProblem;
   rationalProblem = nullptr;
   if(other.rationalProblem != nullptr)
      rationalProblem = new TvnLPBase<Rational>(*other.rationalProblem);

   realSolutionKnown = other.realSolutionKnown;
   rationalSolutionKnown = other.rationalSolutionKnown;
   basisKnown = other.basisKnown;

   return *this;
}

Tarven::~Tarven()
{
   delete parameterSettings;
   parameterSettings = nullptr;
   delete solveStatistics;
   solveStatistics = nullptr;
   if(!realProblemInSolver)
      delete realProblem;
   realProblem = nullptr;
   delete rationalProblem;
   rationalProblem = nullptr;
   // The solver must not keep pointers at the strategy members, which are
   // destroyed before it.
   simplexSolver.loadStarter(nullptr, false);
}

void Tarven::attachPreprocessors()
{
   selectPreprocessor(SIMPLIFIER, intParameterValue(SIMPLIFIER));
   selectPreprocessor(SCALER, intParameterValue(SCALER));
}

void Tarven::detachPreprocessors()
{
   activeSimplifier = nullptr;
   activeScaler = nullptr;
}

void Tarven::invalidateSolution()
{
   lastStatus = TvnSolver::UNKNOWN;
   realSolution.invalidate();
   rationalSolution.invalidate();
   realSolutionKnown = false;
   rationalSolutionKnown = false;
}

void Tarven::ensureRationalLP()
{
   if(rationalProblem == nullptr)
      rationalProblem = new TvnLPBase<Rational>();
}

TvnScaler* Tarven::scalerForValue(int value)
{
   switch(value)
   {
   case SCALER_UNI_EQUILIBRIUM:
      return &uniEquilibriumScaler;
   case SCALER_BI_EQUILIBRIUM:
      return &biEquilibriumScaler;
   case SCALER_GEOMETRIC:
      return &geometricScaler;
   case SCALER_ITERATED_GEOMETRIC:
      return &iteratedGeometricScaler;
   default:
      return nullptr;
   }
}

void Tarven::selectPreprocessor(IntParameterIndex index, int value)
{
   if(index == SIMPLIFIER)
   {
      if(value == SIMPLIFIER_OFF)
         activeSimplifier = nullptr;
      else if(value == SIMPLIFIER_AUTO)
         activeSimplifier = &presolver;
   }
   else if(index == SCALER && value >= SCALER_OFF && value <= SCALER_ITERATED_GEOMETRIC)
      activeScaler = scalerForValue(value);
}

TvnStarter* Tarven::starterForValue(int value)
{
   switch(value)
   {
   case STARTER_WEIGHT:
      return &weightStarter;
   case STARTER_SUM:
      return &sumStarter;
   case STARTER_VECTOR:
      return &vectorStarter;
   default:
      return nullptr;
   }
}

TvnPricer* Tarven::pricerForValue(int value)
{
   switch(value)
   {
   case PRICER_AUTO:
      return &autoPricer;
   case PRICER_DANTZIG:
      return &dantzigPricer;
   case PRICER_PARMULT:
      return &parMultPricer;
   case PRICER_DEVEX:
      return &devexPricer;
   case PRICER_QUICKSTEEP:
      return &quickSteepPricer;
   case PRICER_STEEP:
      return &steepPricer;
   default:
      return nullptr;
   }
}

TvnRatioTester* Tarven::ratioTesterForValue(int value)
{
   switch(value)
   {
   case RATIOTESTER_TEXTBOOK:
      return &textbookTester;
   case RATIOTESTER_HARRIS:
      return &harrisTester;
   case RATIOTESTER_FAST:
      return &fastTester;
   case RATIOTESTER_BOUNDFLIPPING:
      return &boundFlippingTester;
   default:
      return nullptr;
   }
}

} // namespace tarven
