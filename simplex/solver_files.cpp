#include <cstring>
#include <fstream>
#include <string>

#include "simplex/pricer.h"
#include "simplex/ratiotester.h"
#include "simplex/solver.h"

namespace tarven
{

namespace
{

/// The value of the settings parameter "pricer" for a pricer name.
const char* const pricerNumbers[] = {"Auto", "Dantzig", "ParMult", "Devex", "Steep", "SteepEx"};
/// The value of the settings parameter "ratiotester" for a ratio tester name.
const char* const ratioTesterNumbers[] = {"Default", "Harris", "Fast", "Bound Flipping"};

/// The position of `name` in `names` (exact match), -1 when absent or null.
template <int N>
int numberOfName(const char* const (&names)[N], const char* name)
{
   if(name == nullptr)
      return -1;
   for(int k = 0; k < N; ++k)
      if(std::strcmp(names[k], name) == 0)
         return k;
   return -1;
}

/// One int setting line; a strategy without a number gets a comment line
/// instead, since the settings reader wants a value after every "=".
void writeStrategyLine(std::ostream& out, const char* key, const char* kind, int number)
{
   if(number >= 0)
      out << "int:" << key << " = " << number << std::endl;
   else
      out << "# int:" << key << " not written: the " << kind
          << " in use has no settings value" << std::endl;
}

} // namespace

// The state dump under one stem: stem.set (the settings that reproduce the
// solve), stem.mps (the LP) and stem.bas (the basis). A file that cannot be
// opened ends the dump with false; the files before it stay on disk.
bool TvnSolver::saveStateFiles(const char* stem, const NameTable* rowNames,
                               const NameTable* colNames)
{
   const std::string base(stem != nullptr ? stem : "");

   {
      std::ofstream settings(base + ".set");
      if(!settings.good())
         return false;
      settings << "# Tarven version " << 2 << "." << 0 << "." << 1 << "." << 0 << std::endl
               << std::endl;
      settings << "# run Tarven as follows:" << std::endl;
      settings << "# bin/tarven --loadset=tvncheck.set --readbas=tvncheck.bas tvncheck.mps"
               << std::endl
               << std::endl;
      settings << "int:factor_update_max = " << maxUpdates << std::endl;
      writeStrategyLine(settings, "pricer", "pricer",
                        pricer != nullptr ? numberOfName(pricerNumbers, pricer->strategyName())
                                          : -1);
      writeStrategyLine(
         settings, "ratiotester", "ratio tester",
         ratioTester != nullptr ? numberOfName(ratioTesterNumbers, ratioTester->strategyName())
                                : -1);
      settings << "real:feastol = " << feastol() << std::endl;
      settings << "real:opttol = " << opttol() << std::endl;
      settings << "real:epsilon_zero = " << epsilon() << std::endl;
      settings << "real:infty = " << infinity << std::endl;
   }

   {
      std::ofstream model(base + ".mps");
      if(!model.good())
         return false;
      emitMpsFormat(model, rowNames, colNames, nullptr);
   }

   return saveBasisFile((base + ".bas").c_str(), rowNames, colNames);
}

} // namespace tarven
