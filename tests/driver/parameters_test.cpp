/*
 * Compares the static parameter tables of ParameterSettings, and the values that each record
 * carries, with expected data written out here. The enumerators serve as indices into both, so one
 * row can check name, range, default, description and name lookup for the same slot. Every test
 * constructs a record before it touches the tables, even where that record is not used again, and
 * tablesFilled() is asserted right after such a construction. The last two tests cover what
 * separate records share, the tables, and what they own, their values.
 */
#include "driver/parameters.h"

#include <climits>
#include <cstring>

#include <gtest/gtest.h>

using namespace tarven;

namespace
{
// One expected integer parameter. The index selects the slot in the static tables and in a
// record's intValues, so rows need not follow the enumerator order.
struct IntRow
{
   int index;
   const char* name;
   int lower;
   int upper;
   int defaultValue;
};

struct RealRow
{
   int index;
   const char* name;
   double lower;
   double upper;
   double defaultValue;
};

// The row count must equal INTPARAM_COUNT, so a new integer parameter needs a row here. For
// example, the VERBOSITY row demands the range 0 to 5 and the default 3.
const IntRow intRows[] = {
   {OBJSENSE, "objsense", -1, 1, 1},
   {REPRESENTATION, "representation", 0, 2, 0},
   {ALGORITHM, "algorithm", 0, 1, 1},
   {FACTOR_UPDATE_TYPE, "factor_update_type", 0, 1, 1},
   {FACTOR_UPDATE_MAX, "factor_update_max", 0, INT_MAX, 200},
   {ITERLIMIT, "iterlimit", -1, INT_MAX, -1},
   {REFLIMIT, "reflimit", -1, INT_MAX, 100},
   {STALLREFLIMIT, "stallreflimit", -1, INT_MAX, -1},
   {DISPLAYFREQ, "displayfreq", 1, INT_MAX, 200},
   {VERBOSITY, "verbosity", 0, 5, 3},
   {SIMPLIFIER, "simplifier", 0, 1, 1},
   {SCALER, "scaler", 0, 4, 2},
   {STARTER, "starter", 0, 3, 0},
   {PRICER, "pricer", 0, 5, 0},
   {RATIOTESTER, "ratiotester", 0, 3, 2},
   {SYNCMODE, "syncmode", 0, 2, 0},
   {READMODE, "readmode", 0, 1, 0},
   {SOLVEMODE, "solvemode", 0, 2, 1},
   {CHECKMODE, "checkmode", 0, 2, 1},
   {TIMER, "timer", 0, 2, 1},
   {HYPERPRICING, "hyperpricing", 0, 2, 1},
};

// These literals are compared with exact equality, so each must convert to the same double as the
// table entry. Writing 1.0/1024 (0.0009765625) for LIFTMINVAL would fail against 0.000976562.
const RealRow realRows[] = {
   {FEASTOL, "feastol", 0, 1, 1e-6},
   {OPTTOL, "opttol", 0, 1, 1e-6},
   {EPSILON_ZERO, "epsilon_zero", 0, 1, 1e-16},
   {EPSILON_FACTORIZATION, "epsilon_factorization", 0, 1, 1e-20},
   {EPSILON_UPDATE, "epsilon_update", 0, 1, 1e-16},
   {EPSILON_PIVOT, "epsilon_pivot", 0, 1, 1e-10},
   {INFTY, "infty", 1e10, 1e100, 1e100},
   {TIMELIMIT, "timelimit", 0, 1e100, 1e100},
   {OBJLIMIT_LOWER, "objlimit_lower", -1e100, 1e100, -1e100},
   {OBJLIMIT_UPPER, "objlimit_upper", -1e100, 1e100, 1e100},
   {FPFEASTOL, "fpfeastol", 1e-12, 1, 1e-6},
   {FPOPTTOL, "fpopttol", 1e-12, 1, 1e-6},
   {MAXSCALEINCR, "maxscaleincr", 1, 1e100, 1e12},
   {LIFTMINVAL, "liftminval", 0, 0.1, 0.000976562},
   {LIFTMAXVAL, "liftmaxval", 10, 1e100, 1024},
   {SPARSITY_THRESHOLD, "sparsity_threshold", 0, 1, 0.6},
};
} // namespace

TEST(ParameterTables, EveryIntParameterHasItsNameRangeAndDefault)
{
   ParameterSettings settings;
   // Stops the test before the loop when the row count differs, since a parameter without a row
   // would otherwise go unnoticed.
   ASSERT_EQ(sizeof(intRows) / sizeof(intRows[0]), static_cast<std::size_t>(INTPARAM_COUNT));
   for(const IntRow& row : intRows)
   {
      // Adds the parameter name to failure messages, which would otherwise not tell which row of
      // the loop failed.
      SCOPED_TRACE(row.name);
      EXPECT_EQ(ParameterSettings::intNames[row.index], row.name);
      EXPECT_EQ(ParameterSettings::intLowerBounds[row.index], row.lower);
      EXPECT_EQ(ParameterSettings::intUpperBounds[row.index], row.upper);
      EXPECT_EQ(ParameterSettings::intDefaults[row.index], row.defaultValue);
      EXPECT_EQ(settings.intValues[row.index], row.defaultValue);
      EXPECT_FALSE(ParameterSettings::intDescriptions[row.index].empty());
      // Closes the circle from index to name and back; if two slots shared a name, one lookup
      // would return the wrong index.
      EXPECT_EQ(ParameterSettings::intIndexOf(row.name), row.index);
   }
}

TEST(ParameterTables, EveryRealParameterHasItsNameRangeAndDefault)
{
   ParameterSettings settings;
   ASSERT_EQ(sizeof(realRows) / sizeof(realRows[0]), static_cast<std::size_t>(REALPARAM_COUNT));
   for(const RealRow& row : realRows)
   {
      SCOPED_TRACE(row.name);
      EXPECT_EQ(ParameterSettings::realNames[row.index], row.name);
      EXPECT_EQ(ParameterSettings::realLowerBounds[row.index], row.lower);
      EXPECT_EQ(ParameterSettings::realUpperBounds[row.index], row.upper);
      EXPECT_EQ(ParameterSettings::realDefaults[row.index], row.defaultValue);
      EXPECT_EQ(settings.realValues[row.index], row.defaultValue);
      EXPECT_FALSE(ParameterSettings::realDescriptions[row.index].empty());
      EXPECT_EQ(ParameterSettings::realIndexOf(row.name), row.index);
   }
   // The lower lifting threshold is the decimal 0.000976562, not 2^-10.
   EXPECT_LT(ParameterSettings::realDefaults[LIFTMINVAL], 1.0 / 1024.0);
}

TEST(ParameterTables, BoolParameterAndDescriptionTexts)
{
   ParameterSettings settings;
   EXPECT_EQ(ParameterSettings::boolNames[LIFTING], "lifting");
   EXPECT_FALSE(ParameterSettings::boolDefaults[LIFTING]);
   EXPECT_FALSE(settings.boolValues[LIFTING]);
   // Compares the full text, whereas the row loops only require that a description is not empty.
   EXPECT_EQ(ParameterSettings::boolDescriptions[LIFTING],
             "should lifting be used to reduce range of nonzero matrix coefficients?");
   EXPECT_EQ(ParameterSettings::intDescriptions[TIMER],
             "type of timer (1 - cputime, aka. usertime, 2 - wallclock time, 0 - no timing)");
   EXPECT_EQ(ParameterSettings::realDescriptions[SPARSITY_THRESHOLD],
             "sparse pricing threshold (#violations < dimension * SPARSITY_THRESHOLD activates sparse pricing)");
   EXPECT_EQ(ParameterSettings::intDescriptions[SOLVEMODE],
             "mode for iterative refinement strategy (0 - floating-point solve, 1 - auto, 2 - force iterative "
             "refinement)");
}

TEST(ParameterTables, NamesAreLookedUpExactlyAndPerType)
{
   ParameterSettings settings;
   EXPECT_EQ(ParameterSettings::boolIndexOf("lifting"), LIFTING);
   EXPECT_EQ(ParameterSettings::intIndexOf("feastol"), -1);    // a real parameter
   EXPECT_EQ(ParameterSettings::realIndexOf("verbosity"), -1); // an int parameter
   EXPECT_EQ(ParameterSettings::intIndexOf("Verbosity"), -1);
   // A prefix of a valid name must not match.
   EXPECT_EQ(ParameterSettings::intIndexOf("verbosit"), -1);
   // A null name counts as not found and must not be read as a string.
   EXPECT_EQ(ParameterSettings::intIndexOf(nullptr), -1);
}

TEST(ParameterSettingsRecord, LaterRecordsFindTheTablesFilledAndStartAtTheDefaults)
{
   ParameterSettings first;
   ASSERT_TRUE(ParameterSettings::tablesFilled());
   first.intValues[VERBOSITY] = 5;
   first.realValues[FEASTOL] = 1e-9;
   first.boolValues[LIFTING] = true;
   // Kept to show that constructing a second record leaves the name where it was, so pointers into
   // the table stay usable.
   const std::string* nameAddress = &ParameterSettings::intNames[VERBOSITY];
   ParameterSettings second;
   EXPECT_EQ(second.intValues[VERBOSITY], 3);
   EXPECT_EQ(second.realValues[FEASTOL], 1e-6);
   EXPECT_FALSE(second.boolValues[LIFTING]);
   EXPECT_EQ(&ParameterSettings::intNames[VERBOSITY], nameAddress);
   EXPECT_EQ(ParameterSettings::intNames[VERBOSITY], "verbosity");
}

TEST(ParameterSettingsRecord, AssignmentAndCopyTakeEveryValue)
{
   ParameterSettings source;
   source.boolValues[LIFTING] = true;
   // A different value per slot exposes skipped or swapped entries. The values go straight into
   // the array and may exceed the parameter's range, as 100 does for OBJSENSE.
   for(int i = 0; i < INTPARAM_COUNT; ++i)
      source.intValues[i] = 100 + i;
   // Halves such as 0.5 and 1.5 are exact in binary, so the later equality checks need no
   // tolerance.
   for(int i = 0; i < REALPARAM_COUNT; ++i)
      source.realValues[i] = 0.5 + i;
   ParameterSettings target;
   target = source;
   const ParameterSettings copy(source);
   // The cast gives both pointers one type, without which the element type of the braced list
   // could not be deduced.
   for(const ParameterSettings* record : {static_cast<const ParameterSettings*>(&target), &copy})
   {
      EXPECT_TRUE(record->boolValues[LIFTING]);
      for(int i = 0; i < INTPARAM_COUNT; ++i)
         EXPECT_EQ(record->intValues[i], 100 + i);
      for(int i = 0; i < REALPARAM_COUNT; ++i)
         EXPECT_EQ(record->realValues[i], 0.5 + i);
   }
   // Self-assignment must keep the contents, so slot 0 still holds 100.
   target = target;
   EXPECT_EQ(target.intValues[0], 100);
}
