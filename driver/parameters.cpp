/*
 * Supplies the static description of the parameters and the starting values of a settings record.
 * Two constant tables hold one row per int and real parameter; fillTables spreads them into
 * parallel arrays subscripted by the parameter enums. The first default construction triggers that
 * step, and each default construction then copies the defaults into the new record. The name
 * lookups search the same arrays, so a record has to be constructed before they can find a
 * parameter. Copying moves values as they are, without comparing them to the ranges.
 */
#include "driver/parameters.h"

#include <climits>
#include <cstring>

namespace tarven
{

// The bool parameter has no bound arrays, since both values are acceptable.
std::string ParameterSettings::boolNames[BOOLPARAM_COUNT];
std::string ParameterSettings::boolDescriptions[BOOLPARAM_COUNT];
bool ParameterSettings::boolDefaults[BOOLPARAM_COUNT];

// Slot i of these five arrays describes one parameter: slot 9 (VERBOSITY) holds "verbosity", its
// description, default 3 and bounds 0 and 5.
std::string ParameterSettings::intNames[INTPARAM_COUNT];
std::string ParameterSettings::intDescriptions[INTPARAM_COUNT];
int ParameterSettings::intDefaults[INTPARAM_COUNT];
int ParameterSettings::intLowerBounds[INTPARAM_COUNT];
int ParameterSettings::intUpperBounds[INTPARAM_COUNT];

std::string ParameterSettings::realNames[REALPARAM_COUNT];
std::string ParameterSettings::realDescriptions[REALPARAM_COUNT];
double ParameterSettings::realDefaults[REALPARAM_COUNT];
double ParameterSettings::realLowerBounds[REALPARAM_COUNT];
double ParameterSettings::realUpperBounds[REALPARAM_COUNT];

// Constant-initialized to false and set once by fillTables; nothing resets it, so the filled
// tables last for the rest of the program.
bool ParameterSettings::tablesInitialized = false;

namespace
{
// The table rows are initialized by position. Since lower, upper and defaultValue share one type,
// swapping two of them here or in a row would still compile and silently give wrong bounds.
struct IntEntry
{
   // This decides the destination slot, not the row's position, so each index must occur exactly
   // once. A row left out would be zero-filled, with a null name that std::string cannot be
   // assigned from.
   IntParameterIndex index;
   const char* name;
   int lower;
   int upper;
   // Copied without a range check, so a row must itself keep lower <= defaultValue <= upper;
   // iterlimit's -1 sits exactly on its lower bound.
   int defaultValue;
   const char* description;
};

struct RealEntry
{
   RealParameterIndex index;
   const char* name;
   double lower;
   double upper;
   double defaultValue;
   const char* description;
};

// The table of int parameters. The settings files print every int range as
// the full int range; the ranges here are what the setters accept.
const IntEntry intTable[INTPARAM_COUNT] = {
   {OBJSENSE, "objsense", -1, 1, 1, "objective sense (-1 - minimize, +1 - maximize)"},
   {REPRESENTATION, "representation", 0, 2, 0,
    "type of computational form (0 - auto, 1 - column representation, 2 - row representation)"},
   {ALGORITHM, "algorithm", 0, 1, 1, "type of algorithm (0 - enter, 1 - leave)"},
   {FACTOR_UPDATE_TYPE, "factor_update_type", 0, 1, 1,
    "type of LU update (0 - eta update, 1 - Forrest-Tomlin update)"},
   {FACTOR_UPDATE_MAX, "factor_update_max", 0, INT_MAX, 200,
    "maximum number of LU updates without fresh factorization"},
   {ITERLIMIT, "iterlimit", -1, INT_MAX, -1, "iteration limit (-1 - no limit)"},
   {REFLIMIT, "reflimit", -1, INT_MAX, 100, "refinement limit (-1 - no limit)"},
   {STALLREFLIMIT, "stallreflimit", -1, INT_MAX, -1, "stalling refinement limit (-1 - no limit)"},
   {DISPLAYFREQ, "displayfreq", 1, INT_MAX, 200, "display frequency"},
   {VERBOSITY, "verbosity", 0, 5, 3,
    "verbosity level (0 - error, 1 - warning, 2 - debug, 3 - normal, 4 - high, 5 - full)"},
   {SIMPLIFIER, "simplifier", 0, 1, 1, "simplifier (0 - off, 1 - auto)"},
   {SCALER, "scaler", 0, 4, 2,
    "scaling (0 - off, 1 - uni-equilibrium, 2 - bi-equilibrium, 3 - geometric, 4 - iterated geometric)"},
   {STARTER, "starter", 0, 3, 0,
    "crash basis generated when starting from scratch (0 - none, 1 - weight, 2 - sum, 3 - vector)"},
   {PRICER, "pricer", 0, 5, 0,
    "pricing method (0 - auto, 1 - dantzig, 2 - parmult, 3 - devex, 4 - quicksteep, 5 - steep)"},
   {RATIOTESTER, "ratiotester", 0, 3, 2,
    "method for ratio test (0 - textbook, 1 - harris, 2 - fast, 3 - boundflipping)"},
   {SYNCMODE, "syncmode", 0, 2, 0,
    "mode for synchronizing real and rational LP (0 - store only real LP, 1 - auto, 2 - manual)"},
   {READMODE, "readmode", 0, 1, 0, "mode for reading LP files (0 - floating-point, 1 - rational)"},
   {SOLVEMODE, "solvemode", 0, 2, 1,
    "mode for iterative refinement strategy (0 - floating-point solve, 1 - auto, 2 - force iterative "
    "refinement)"},
   {CHECKMODE, "checkmode", 0, 2, 1,
    "mode for a posteriori feasibility checks (0 - floating-point check, 1 - auto, 2 - rational check)"},
   {TIMER, "timer", 0, 2, 1, "type of timer (1 - cputime, aka. usertime, 2 - wallclock time, 0 - no timing)"},
   {HYPERPRICING, "hyperpricing", 0, 2, 1, "mode for hyper sparse pricing (0 - off, 1 - auto, 2 - always)"},
};

// The table of real parameters. 0.000976562 is that decimal number, slightly
// below 2^-10, as it has always been written.
const RealEntry realTable[REALPARAM_COUNT] = {
   {FEASTOL, "feastol", 0.0, 1.0, 1e-6, "primal feasibility tolerance"},
   {OPTTOL, "opttol", 0.0, 1.0, 1e-6, "dual feasibility tolerance"},
   {EPSILON_ZERO, "epsilon_zero", 0.0, 1.0, 1e-16, "general zero tolerance"},
   {EPSILON_FACTORIZATION, "epsilon_factorization", 0.0, 1.0, 1e-20, "zero tolerance used in factorization"},
   {EPSILON_UPDATE, "epsilon_update", 0.0, 1.0, 1e-16, "zero tolerance used in update of the factorization"},
   {EPSILON_PIVOT, "epsilon_pivot", 0.0, 1.0, 1e-10, "pivot zero tolerance used in factorization"},
   {INFTY, "infty", 1e10, 1e100, 1e100, "infinity threshold"},
   {TIMELIMIT, "timelimit", 0.0, 1e100, 1e100, "time limit in seconds"},
   {OBJLIMIT_LOWER, "objlimit_lower", -1e100, 1e100, -1e100, "lower limit on objective value"},
   {OBJLIMIT_UPPER, "objlimit_upper", -1e100, 1e100, 1e100, "upper limit on objective value"},
   {FPFEASTOL, "fpfeastol", 1e-12, 1.0, 1e-6,
    "working tolerance for feasibility in floating-point solver during iterative refinement"},
   {FPOPTTOL, "fpopttol", 1e-12, 1.0, 1e-6,
    "working tolerance for optimality in floating-point solver during iterative refinement"},
   {MAXSCALEINCR, "maxscaleincr", 1.0, 1e100, 1e12, "maximum increase of scaling factors between refinements"},
   {LIFTMINVAL, "liftminval", 0.0, 0.1, 0.000976562,
    "lower threshold in lifting (nonzero matrix coefficients with smaller absolute value will be "
    "reformulated)"},
   {LIFTMAXVAL, "liftmaxval", 10.0, 1e100, 1024.0,
    "upper threshold in lifting (nonzero matrix coefficients with larger absolute value will be "
    "reformulated)"},
   {SPARSITY_THRESHOLD, "sparsity_threshold", 0.0, 1.0, 0.6,
    "sparse pricing threshold (#violations < dimension * SPARSITY_THRESHOLD activates sparse pricing)"},
};
} // namespace

void ParameterSettings::fillTables()
{
   // The bool parameter has no constant table, so another one would need its three assignments
   // written here.
   boolNames[LIFTING] = "lifting";
   boolDescriptions[LIFTING] = "should lifting be used to reduce range of nonzero matrix coefficients?";
   boolDefaults[LIFTING] = false;

   // The row {SCALER, "scaler", 0, 4, 2, ...} lands in slot 11 with lower bound 0, upper bound 4
   // and default 2.
   for(const IntEntry& entry : intTable)
   {
      intNames[entry.index] = entry.name;
      intDescriptions[entry.index] = entry.description;
      intDefaults[entry.index] = entry.defaultValue;
      intLowerBounds[entry.index] = entry.lower;
      intUpperBounds[entry.index] = entry.upper;
   }
   for(const RealEntry& entry : realTable)
   {
      realNames[entry.index] = entry.name;
      realDescriptions[entry.index] = entry.description;
      realDefaults[entry.index] = entry.defaultValue;
      realLowerBounds[entry.index] = entry.lower;
      realUpperBounds[entry.index] = entry.upper;
   }
   // Set last: if a string assignment above throws, the flag stays false and the next default
   // construction fills the tables again, overwriting the same slots.
   tablesInitialized = true;
}

ParameterSettings::ParameterSettings()
{
   // Must come before the loops, because until the tables are filled the default arrays hold only
   // zeros and false.
   if(!tablesInitialized)
      fillTables();
   for(int i = 0; i < BOOLPARAM_COUNT; ++i)
      boolValues[i] = boolDefaults[i];
   for(int i = 0; i < INTPARAM_COUNT; ++i)
      intValues[i] = intDefaults[i];
   for(int i = 0; i < REALPARAM_COUNT; ++i)
      realValues[i] = realDefaults[i];
}

// The value arrays start uninitialized, which is fine because the assignment overwrites all three
// completely.
ParameterSettings::ParameterSettings(const ParameterSettings& other)
{
   *this = other;
}

ParameterSettings& ParameterSettings::operator=(const ParameterSettings& other)
{
   // memcpy must not be given overlapping ranges, so self-assignment has to skip the copies.
   if(this != &other)
   {
      // sizeof covers the whole array only because the members are true arrays of plain values;
      // with pointers it would copy just the pointer's size.
      std::memcpy(boolValues, other.boolValues, sizeof(boolValues));
      std::memcpy(intValues, other.intValues, sizeof(intValues));
      std::memcpy(realValues, other.realValues, sizeof(realValues));
   }
   return *this;
}

bool ParameterSettings::tablesFilled()
{
   return tablesInitialized;
}

int ParameterSettings::boolIndexOf(const char* name)
{
   // Comparing a std::string with a null pointer is undefined, so null is answered as an unknown
   // name.
   if(name == nullptr)
      return -1;
   for(int i = 0; i < BOOLPARAM_COUNT; ++i)
      if(boolNames[i] == name)
         return i;
   return -1;
}

// Searches int names only: "pricer" gives 13, while "feastol" gives -1 because it is a real
// parameter.
int ParameterSettings::intIndexOf(const char* name)
{
   if(name == nullptr)
      return -1;
   for(int i = 0; i < INTPARAM_COUNT; ++i)
      if(intNames[i] == name)
         return i;
   return -1;
}

int ParameterSettings::realIndexOf(const char* name)
{
   if(name == nullptr)
      return -1;
   // Whole names are compared, case included, so "feastol" gives 0 and is not confused with
   // "fpfeastol" at 10.
   for(int i = 0; i < REALPARAM_COUNT; ++i)
      if(realNames[i] == name)
         return i;
   // Not a usable subscript; callers must test for it before indexing the tables or values.
   return -1;
}

} // namespace tarven
