#ifndef TARVEN_APP_PROGRAM_H
#define TARVEN_APP_PROGRAM_H

#include <ostream>
#include <string>

namespace tarven
{

class Tarven;
class NameTable;

/// What the command line asks for besides the parameter values, which go
/// straight into the driver.
struct ProgramOptions
{
   // The file names of the options with "=": each is taken at its first
   // occurrence only.
   std::string readBasisFile;
   std::string writeBasisFile;
   std::string loadSettingsFile;
   std::string saveSettingsFile;
   std::string diffSettingsFile;
   bool hasReadBasis = false;
   bool hasWriteBasis = false;
   bool hasLoadSettings = false;
   bool hasSaveSettings = false;
   bool hasDiffSettings = false;

   bool printPrimal = false;     ///< -x
   bool printDual = false;       ///< -y
   bool checkSolution = false;   ///< -c
   bool printStatistics = false; ///< -q

   /// The first argument that does not begin with "-", or null.
   const char* lpFile = nullptr;
   /// The number of arguments after the LP file; they are not applied.
   int ignoredArguments = 0;
};

/// The outcome of option parsing.
enum class ParseOutcome
{
   OK,            ///< every option applied
   INVALID_OPTION ///< `invalidArgument` names the offending argument
};

/// Parses argv[1..argc-1] into the driver's parameters (through its setters
/// with quiet and init false) and into `options`. Parsing stops at the first
/// argument that does not begin with "-": that is the LP file, and the
/// arguments after it are only counted. A first
/// --loadset reads its settings file and then parses the whole command line
/// again, so every option overrides the file.
ParseOutcome parseOptions(Tarven& driver, int argc, const char* const argv[], ProgramOptions& options,
                          std::string& invalidArgument);

/// The usage text, whatever the verbosity.
void printUsage(std::ostream& out, const char* programName);

/// True when an argument before the LP file is "-h" or "--help".
bool asksForHelp(int argc, const char* const argv[]);

/// The listing of -x: every column whose value exceeds epsilon_zero in
/// absolute value, with its name, at the normal message level.
void printPrimalSolution(Tarven& driver, const NameTable& colNames);
/// The listing of -y for the dual multipliers of the rows.
void printDualSolution(Tarven& driver, const NameTable& rowNames);
/// The final check of -c: primal and dual violations in the original problem
/// against feastol and opttol (a violation equal to the tolerance is
/// feasible), in floating point or, by checkmode and readmode, exactly.
void checkSolution(Tarven& driver);

/// The whole run of the program `tarven`; answers the exit code (0 after a
/// completed run or a request for help, 1 after a usage, option, file or
/// exception error). The usage and invalid-option texts go to `usageStream`,
/// the usage asked for by -h or --help alone to `helpStream`; everything
/// else through the leveled message stream.
int runProgram(int argc, const char* const argv[], std::ostream& usageStream, std::ostream& helpStream);

} // namespace tarven

#endif
