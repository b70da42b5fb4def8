#ifndef TARVEN_DRIVER_PARAMETERS_H
#define TARVEN_DRIVER_PARAMETERS_H

#include <string>

namespace tarven
{

/// Index of the bool parameter.
enum BoolParameterIndex
{
   LIFTING = 0,
   BOOLPARAM_COUNT = 1
};

/// Indices of the int parameters, in table (and settings-file) order.
enum IntParameterIndex
{
   OBJSENSE = 0,
   REPRESENTATION = 1,
   ALGORITHM = 2,
   FACTOR_UPDATE_TYPE = 3,
   FACTOR_UPDATE_MAX = 4,
   ITERLIMIT = 5,
   REFLIMIT = 6,
   STALLREFLIMIT = 7,
   DISPLAYFREQ = 8,
   VERBOSITY = 9,
   SIMPLIFIER = 10,
   SCALER = 11,
   STARTER = 12,
   PRICER = 13,
   RATIOTESTER = 14,
   SYNCMODE = 15,
   READMODE = 16,
   SOLVEMODE = 17,
   CHECKMODE = 18,
   TIMER = 19,
   HYPERPRICING = 20,
   INTPARAM_COUNT = 21
};

/// Indices of the real parameters, in table (and settings-file) order.
enum RealParameterIndex
{
   FEASTOL = 0,
   OPTTOL = 1,
   EPSILON_ZERO = 2,
   EPSILON_FACTORIZATION = 3,
   EPSILON_UPDATE = 4,
   EPSILON_PIVOT = 5,
   INFTY = 6,
   TIMELIMIT = 7,
   OBJLIMIT_LOWER = 8,
   OBJLIMIT_UPPER = 9,
   FPFEASTOL = 10,
   FPOPTTOL = 11,
   MAXSCALEINCR = 12,
   LIFTMINVAL = 13,
   LIFTMAXVAL = 14,
   SPARSITY_THRESHOLD = 15,
   REALPARAM_COUNT = 16
};

// Named values of the enumerated int parameters (the stored numbers). The
// `timer` values are the TimerType of foundation/timer.h; `objsense` takes
// the OptimizationSense values -1 and +1.

enum RepresentationValue
{
   REPRESENTATION_AUTO = 0,
   REPRESENTATION_COLUMN = 1,
   REPRESENTATION_ROW = 2
};

enum AlgorithmValue
{
   ALGORITHM_ENTER = 0,
   ALGORITHM_LEAVE = 1
};

enum FactorUpdateTypeValue
{
   FACTOR_UPDATE_TYPE_ETA = 0,
   FACTOR_UPDATE_TYPE_FORREST_TOMLIN = 1
};

enum SimplifierValue
{
   SIMPLIFIER_OFF = 0,
   SIMPLIFIER_AUTO = 1
};

enum ScalerValue
{
   SCALER_OFF = 0,
   SCALER_UNI_EQUILIBRIUM = 1,
   SCALER_BI_EQUILIBRIUM = 2,
   SCALER_GEOMETRIC = 3,
   SCALER_ITERATED_GEOMETRIC = 4
};

enum StarterValue
{
   STARTER_NONE = 0,
   STARTER_WEIGHT = 1,
   STARTER_SUM = 2,
   STARTER_VECTOR = 3
};

enum PricerValue
{
   PRICER_AUTO = 0,
   PRICER_DANTZIG = 1,
   PRICER_PARMULT = 2,
   PRICER_DEVEX = 3,
   PRICER_QUICKSTEEP = 4,
   PRICER_STEEP = 5
};

enum RatioTesterValue
{
   RATIOTESTER_TEXTBOOK = 0,
   RATIOTESTER_HARRIS = 1,
   RATIOTESTER_FAST = 2,
   RATIOTESTER_BOUNDFLIPPING = 3
};

enum SyncModeValue
{
   SYNCMODE_REAL_ONLY = 0,
   SYNCMODE_AUTO = 1,
   SYNCMODE_MANUAL = 2
};

enum ReadModeValue
{
   READMODE_FLOATING_POINT = 0,
   READMODE_RATIONAL = 1
};

enum SolveModeValue
{
   SOLVEMODE_FLOATING_POINT = 0,
   SOLVEMODE_AUTO = 1,
   SOLVEMODE_FORCE_REFINEMENT = 2
};

enum CheckModeValue
{
   CHECKMODE_FLOATING_POINT = 0,
   CHECKMODE_AUTO = 1,
   CHECKMODE_RATIONAL = 2
};

enum HyperPricingValue
{
   HYPERPRICING_OFF = 0,
   HYPERPRICING_AUTO = 1,
   HYPERPRICING_ALWAYS = 2
};

/// The current values of the 38 parameters, with the static tables that
/// describe them (names, descriptions, defaults and accepted ranges). The
/// tables are filled once, by the first record constructed; every record
/// starts with the defaults.
class ParameterSettings
{
public:
   bool boolValues[BOOLPARAM_COUNT];
   int intValues[INTPARAM_COUNT];
   double realValues[REALPARAM_COUNT];

   static std::string boolNames[BOOLPARAM_COUNT];
   static std::string boolDescriptions[BOOLPARAM_COUNT];
   static bool boolDefaults[BOOLPARAM_COUNT];

   static std::string intNames[INTPARAM_COUNT];
   static std::string intDescriptions[INTPARAM_COUNT];
   static int intDefaults[INTPARAM_COUNT];
   static int intLowerBounds[INTPARAM_COUNT];
   static int intUpperBounds[INTPARAM_COUNT];

   static std::string realNames[REALPARAM_COUNT];
   static std::string realDescriptions[REALPARAM_COUNT];
   static double realDefaults[REALPARAM_COUNT];
   static double realLowerBounds[REALPARAM_COUNT];
   static double realUpperBounds[REALPARAM_COUNT];

   /// Fills the static tables when no record has done so yet, then copies
   /// the defaults into this record.
   ParameterSettings();
   ParameterSettings(const ParameterSettings& other);
   /// Copies the bool, the 21 ints and the 16 doubles.
   ParameterSettings& operator=(const ParameterSettings& other);

   /// Whether the static tables have been filled.
   static bool tablesFilled();

   /// The index of the parameter with exactly this name, -1 when none of
   /// that type has it.
   static int boolIndexOf(const char* name);
   static int intIndexOf(const char* name);
   static int realIndexOf(const char* name);

private:
   static bool tablesInitialized;
   static void fillTables();
};

} // namespace tarven

#endif
