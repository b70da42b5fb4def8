// The command-line program: option grammar, usage text, listings, the final
// check and the run itself. main.cpp only calls runProgram.

#include "app/program.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iomanip>
#include <ios>
#include <iostream>
#include <memory>

#include "driver/tarven.h"
#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "foundation/name_table.h"
#include "foundation/rational.h"
#include "foundation/timer.h"

namespace tarven
{

namespace
{
/// Room of each of the two name tables the program builds.
constexpr int NAME_TABLE_SIZE = 10000;

/// The value of a one-digit option: the character code minus that of '0'
/// (so "12" gives 1, and a letter gives a value the setter's range refuses).
int digitValue(const char* text)
{
   // An empty text, as from "--readmode=", reads the terminating zero and gives 0 - 48 = -48 in
   // ASCII, while "3" gives 51 - 48 = 3. The cast keeps a character above 127 from counting as
   // negative where char is signed.
   return static_cast<int>(static_cast<unsigned char>(text[0])) - '0';
}

/// A leading decimal integer of the option text; false when there are no
/// digits or the number leaves the int range. Text after it is ignored
/// (so "2.9" gives 2).
bool leadingInt(const char* text, int& value)
{
   char* end = nullptr;
   // strtol sets errno on overflow but never clears it, so an ERANGE left by an earlier call would
   // make a good number look out of range.
   errno = 0;
   const long parsed = std::strtol(text, &end, 10);
   // When end still equals text, no digits were consumed ("" or "abc"). The int limits matter
   // where long is wider: 3000000000 fits a 64-bit long without ERANGE, yet not an int. On refusal
   // `value` keeps what the caller put there.
   if(end == text || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
      return false;
   value = static_cast<int>(parsed);
   return true;
}

/// A leading floating-point number; false when there is none, when it
/// overflows or when it is not a number. Text after it is ignored.
bool leadingReal(const char* text, double& value)
{
   char* end = nullptr;
   errno = 0;
   const double parsed = std::strtod(text, &end);
   // ERANGE alone is not enough, because strtod may also set it on underflow: "1e400" comes back
   // as HUGE_VAL and is refused, whereas "1e-400" is accepted as zero or a tiny number. The text
   // "inf" sets no error and goes on to the setter.
   if(end == text || std::isnan(parsed) || (errno == ERANGE && std::fabs(parsed) == HUGE_VAL))
      return false;
   value = parsed;
   return true;
}

/// When `arg` begins with "--<prefix>", the text after it.
const char* afterPrefix(const char* arg, const char* prefix)
{
   const std::size_t length = std::strlen(prefix);
   // strncmp stops at the terminating zero, so an argument shorter than the prefix just compares
   // unequal. The result points into `arg` itself: "--readbas=a.bas" gives "a.bas", and
   // "--readbas=" gives an empty text, which is not null and so still counts as a match.
   return std::strncmp(arg + 2, prefix, length) == 0 ? arg + 2 + length : nullptr;
}

/// Keeps the first occurrence of a file-name option.
void takeFileName(std::string& name, bool& taken, const char* text)
{
   // A repeated option is still valid, but its name is dropped. This also makes the second pass
   // after --loadset harmless, since it meets the same file-name options again and leaves them as
   // they are.
   if(!taken)
   {
      name = text;
      taken = true;
   }
}

/// One long option ("--..."); false when it is invalid. `restart` is set
/// when a settings file was loaded and parsing must begin again.
bool applyLongOption(Tarven& driver, const char* arg, ProgramOptions& options, bool& restart)
{
   // A bare "--" is refused here, so that it does not reach the driver as an empty setting string
   // at the end of the chain.
   if(arg[2] == '\0')
      return false;
   const char* value = nullptr;
   // Each prefix includes its "=", so "--readbas" without one matches no branch and ends up in
   // applySettingString, as does the --<type>:<name>=<val> form.
   if((value = afterPrefix(arg, "readbas=")) != nullptr)
      takeFileName(options.readBasisFile, options.hasReadBasis, value);
   else if((value = afterPrefix(arg, "writebas=")) != nullptr)
      takeFileName(options.writeBasisFile, options.hasWriteBasis, value);
   else if((value = afterPrefix(arg, "loadset=")) != nullptr)
   {
      // This flag is what makes the restart end: it is set before the file is read, so the second
      // pass finds it set, skips the same option and asks for no further restart. A second
      // --loadset naming another file is accepted without being read.
      if(!options.hasLoadSettings)
      {
         takeFileName(options.loadSettingsFile, options.hasLoadSettings, value);
         // A settings file that the driver does not accept makes the whole option invalid, so the
         // run stops with the usage text instead of going on with other parameters.
         if(!driver.readSettingsFile(options.loadSettingsFile.c_str()))
            return false;
         restart = true;
      }
   }
   else if((value = afterPrefix(arg, "saveset=")) != nullptr)
      takeFileName(options.saveSettingsFile, options.hasSaveSettings, value);
   else if((value = afterPrefix(arg, "diffset=")) != nullptr)
      takeFileName(options.diffSettingsFile, options.hasDiffSettings, value);
   else if((value = afterPrefix(arg, "readmode=")) != nullptr)
      return driver.changeIntParameter(READMODE, digitValue(value), false, false);
   else if((value = afterPrefix(arg, "solvemode=")) != nullptr)
   {
      if(!driver.changeIntParameter(SOLVEMODE, digitValue(value), false, false))
         return false;
      // Tested after the setter, so it sees the new solve mode. It can only see a reading mode
      // given earlier on the line; for "--solvemode=2 --readmode=1" the same test in
      // runWithDriver, made once parsing is over, sets the synchronization.
      if(driver.intParameterValue(READMODE) == READMODE_RATIONAL &&
         driver.intParameterValue(SOLVEMODE) != SOLVEMODE_FLOATING_POINT)
         return driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO, false, false);
   }
   else
      return driver.applySettingString(arg + 2);
   return true;
}

/// One short option ("-<letter>..."); false when it is invalid.
bool applyShortOption(Tarven& driver, const char* arg, ProgramOptions& options)
{
   const char letter = arg[1];
   const char* value = arg + 2;
   // The letters are sorted before `value` is read. For a lone "-" the letter is the terminating
   // zero and `value` points one past the end of the text, so the default branch has to return
   // before anything looks at it.
   switch(letter)
   {
   case 'c':
   case 'q':
   case 'x':
   case 'y':
      // The flags take nothing after the letter.
      if(*value != '\0')
         return false;
      if(letter == 'c')
         options.checkSolution = true;
      else if(letter == 'q')
         options.printStatistics = true;
      else if(letter == 'x')
         options.printPrimal = true;
      else
         options.printDual = true;
      return true;
   case 't':
   case 'i':
   case 'f':
   case 'o':
   case 's':
   case 'g':
   case 'p':
   case 'r':
   case 'v':
      break;
   default:
      return false; // an unknown letter, or a lone "-"
   }
   // The value must be attached to the letter: "-t10" is accepted, but "-t 10" arrives as two
   // arguments, and the first fails here.
   if(*value == '\0')
      return false;

   // Just the letters that take a value get this far, which is why the last one can be handled by
   // the default branch.
   switch(letter)
   {
   case 't':
   {
      // Whole seconds only: "-t2.9" is a limit of 2 seconds.
      int seconds = 0;
      // The && keeps the setter from being called when no number was read. The limit is a real
      // parameter, hence the conversion from whole seconds.
      return leadingInt(value, seconds) &&
             driver.changeRealParameter(TIMELIMIT, static_cast<double>(seconds), false, false);
   }
   case 'i':
   {
      int iterations = 0;
      return leadingInt(value, iterations) && driver.changeIntParameter(ITERLIMIT, iterations, false, false);
   }
   case 'f':
   {
      double tolerance = 0.0;
      // The setter has the last word: its false, for a value it does not take, makes the option
      // invalid just as unreadable text does.
      return leadingReal(value, tolerance) && driver.changeRealParameter(FEASTOL, tolerance, false, false);
   }
   case 'o':
   {
      double tolerance = 0.0;
      return leadingReal(value, tolerance) && driver.changeRealParameter(OPTTOL, tolerance, false, false);
   }
   case 's':
      // The digit is passed on unchecked here and in the four cases below; whether it is a valid
      // choice is decided by the setter's result.
      return driver.changeIntParameter(SIMPLIFIER, digitValue(value), false, false);
   case 'g':
      return driver.changeIntParameter(SCALER, digitValue(value), false, false);
   case 'p':
      return driver.changeIntParameter(PRICER, digitValue(value), false, false);
   case 'r':
      return driver.changeIntParameter(RATIOTESTER, digitValue(value), false, false);
   default: // 'v'
      return driver.changeIntParameter(VERBOSITY, digitValue(value), false, false);
   }
}

/// The part of the usage text after its first line.
const char* const usageLines[] = {
   "  <lpfile>               linear program as .mps[.gz] or .lp[.gz] file",
   "",
   "general options:",
   "  --readbas=<basfile>    read starting basis from file",
   "  --writebas=<basfile>   write terminal basis to file",
   "  --<type>:<name>=<val>  change parameter value using syntax of settings file entries",
   "  --loadset=<setfile>    load parameters from settings file (overruled by command line parameters)",
   "  --saveset=<setfile>    save parameters to settings file",
   "  --diffset=<setfile>    save modified parameters to settings file",
   "",
   "limits and tolerances:",
   "  -t<s>                  set time limit to <s> seconds",
   "  -i<n>                  set iteration limit to <n>",
   "  -f<eps>                set primal feasibility tolerance to <eps>",
   "  -o<eps>                set dual feasibility (optimality) tolerance to <eps>",
   "",
   "algorithmic settings (* indicates default):",
   "  --readmode=<value>     choose reading mode for <lpfile> (0* - floating-point, 1 - rational)",
   "  --solvemode=<value>    choose solving mode (0 - floating-point solve, 1* - auto, 2 - force iterative "
   "refinement)",
   "  -s<value>              choose simplifier/presolver (0 - off, 1* - auto)",
   "  -g<value>              choose scaling (0 - off, 1 - uni-equilibrium, 2* - bi-equilibrium, 3 - "
   "geometric, 4 - iterated geometric)",
   "  -p<value>              choose pricing (0* - auto, 1 - dantzig, 2 - parmult, 3 - devex, 4 - quicksteep, 5 "
   "- steep)",
   "  -r<value>              choose ratio tester (0 - textbook, 1 - harris, 2* - fast, 3 - boundflipping)",
   "",
   "display options:",
   "  -v<level>              set verbosity to <level> (0 - error, 3 - normal, 5 - high)",
   "  -x                     print primal solution",
   "  -y                     print dual multipliers",
   "  -q                     display detailed statistics",
   "  -c                     perform final check of optimal solution in original problem",
   "",
};

/// The j-th name of a table, or a made-up one when the table is short (an
/// LP built without names).
std::string nameOf(const NameTable& names, int j, char kind)
{
   // The decision is made for each index, so a table with fewer names than the LP has entries
   // still serves its first ones. The made-up names count from zero: index 3 with kind 'x' gives
   // "x3".
   if(j < names.num())
      return names.name(j);
   return std::string(1, kind) + std::to_string(j);
}

/// The listing of -x and -y over one vector.
void printVector(const DenseVector<double>& values, const NameTable& names, char kind, const char* header,
                 const char* closing)
{
   TVN_MSG_INFO1(messageStream << header;);
   for(int j = 0; j < values.dim(); ++j)
   {
      // An entry of exactly epsilon_zero is left out too, which is what the closing line tells the
      // reader about everything not listed.
      if(std::fabs(values[j]) > epsilon_zero)
      {
         // The width applies to the value only and has to be set again for each line, because a
         // stream drops it after one output; the precision stays until it is changed.
         TVN_MSG_INFO1(messageStream << nameOf(names, j, kind) << "\t" << std::setw(17) << std::setprecision(9)
                                     << values[j] << std::endl;);
      }
   }
   // The closing text passed in ends with an open "(within ", which the threshold and the ")."
   // complete here. The number is shown in scientific form with one decimal, after which the
   // stream is put in fixed notation with 8 decimals for the output that follows.
   TVN_MSG_INFO1(messageStream << closing << std::scientific << std::setprecision(1) << epsilon_zero
                               << std::setprecision(8) << std::fixed << ")." << std::endl;);
}

/// "<side> solution feasible|infeasible in original problem (max. violation = v).\n";
/// a violation equal to the tolerance still counts as feasible.
template <class V>
void writeCheckLine(const char* side, const V& violation, bool feasible)
{
   TVN_MSG_INFO1(messageStream << side << " solution " << (feasible ? "feasible" : "infeasible")
                               << " in original problem (max. violation = " << violation << ").\n";);
}

/// One of Tarven's violation measures (maximum, sum) of the number type.
template <class Number>
using ViolationMeasure = bool (Tarven::*)(Number&, Number&);

/// The primal line from the bound and row violations, the dual line from the
/// reduced cost and dual violations, each in the number type of the measures.
template <class Number>
void checkSolutionWith(Tarven& driver, ViolationMeasure<Number> boundViolation,
                       ViolationMeasure<Number> rowViolation,
                       ViolationMeasure<Number> reducedCostViolation,
                       ViolationMeasure<Number> dualViolation)
{
   if(!driver.primalAvailable())
      TVN_MSG_INFO1(messageStream << "No primal solution available.\n";);
   else
   {
      // The measures fill a maximum and a sum, but only the maxima enter the verdict; the sums are
      // there because the call requires them.
      Number boundMax(0), boundSum(0), rowMax(0), rowSum(0);
      if((driver.*boundViolation)(boundMax, boundSum) && (driver.*rowViolation)(rowMax, rowSum))
      {
         // The larger of the two maxima decides for both kinds. With a bound violation of 1e-9, a
         // row violation of 3e-7 and a tolerance of 1e-6, the line reports 3e-7 and says feasible.
         const Number violation = boundMax > rowMax ? boundMax : rowMax;
         writeCheckLine("Primal", violation, violation <= driver.realParameterValue(FEASTOL));
      }
      else
         TVN_MSG_INFO1(messageStream << "Could not check primal solution.\n";);
   }

   // The dual side is checked on its own, whatever came of the primal side, so one run can report
   // a primal verdict and a missing dual solution.
   if(!driver.dualAvailable())
      TVN_MSG_INFO1(messageStream << "No dual solution available.\n";);
   else
   {
      Number redcostMax(0), redcostSum(0), dualMax(0), dualSum(0);
      if((driver.*reducedCostViolation)(redcostMax, redcostSum) &&
         (driver.*dualViolation)(dualMax, dualSum))
      {
         // Same rule as on the primal side, but the result is held against OPTTOL rather than
         // FEASTOL.
         const Number violation = redcostMax > dualMax ? redcostMax : dualMax;
         writeCheckLine("Dual", violation, violation <= driver.realParameterValue(OPTTOL));
      }
      else
         TVN_MSG_INFO1(messageStream << "Could not check dual solution.\n";);
   }
}

void checkSolutionReal(Tarven& driver)
{
   checkSolutionWith<double>(driver, &Tarven::measureBoundViolation, &Tarven::measureRowViolation,
                             &Tarven::measureReducedCostViolation, &Tarven::measureDualViolation);
}

void checkSolutionRational(Tarven& driver)
{
   // These measures fill Rational values, so the maxima are compared with each other without
   // rounding to double first.
   checkSolutionWith<Rational>(driver, &Tarven::measureBoundViolationRational,
                               &Tarven::measureRowViolationRational,
                               &Tarven::measureReducedCostViolationRational,
                               &Tarven::measureDualViolationRational);
}

/// "missing input file" or "invalid option" with the usage text.
void usageError(std::ostream& usageStream, const char* programName, const char* invalidArgument)
{
   // A null argument selects the message about the missing file, so a caller reporting a bad
   // option must pass its text.
   if(invalidArgument == nullptr)
      usageStream << "missing input file\n\n";
   else
      usageStream << "invalid option \"" << invalidArgument << "\"\n\n";
   printUsage(usageStream, programName);
   // The stream may be buffered, since main clears unitbuf on std::cerr; the flush puts the text
   // out now rather than at some later write or at exit.
   usageStream.flush();
}

/// Steps of the run after the driver and the name tables exist; answers the
/// exit code. Exceptions are left to the caller.
int runWithDriver(Tarven& driver, NameTable& rowNames, NameTable& colNames, int argc, const char* const argv[],
                  std::ostream& usageStream)
{
   // A process can be started with argc 0 or a null argv[0]; the name is needed only for the usage
   // text.
   const char* programName = argc > 0 && argv[0] != nullptr ? argv[0] : "tarven";
   UserTimer readingTimer;

   // This catches only a command line with no arguments at all. Options without an LP file are
   // judged after parsing, because some of them make a complete run.
   if(argc <= 1)
   {
      usageError(usageStream, programName, nullptr);
      return 1;
   }

   ProgramOptions options;
   std::string invalidArgument;
   // Options before the offending one have already changed the driver; returning here means
   // nothing is saved or solved with that partial set.
   if(parseOptions(driver, argc, argv, options, invalidArgument) != ParseOutcome::OK)
   {
      usageError(usageStream, programName, invalidArgument.c_str());
      return 1;
   }

   // Printed after parsing, so the list reflects the settings file and the command line together.
   TVN_MSG_INFO1(driver.printChangedParameters(););
   if(options.ignoredArguments > 0)
   {
      // The ignored arguments are the last ones of argv. For "tarven -x a.lp b c", argc is 5 and
      // two are ignored, so the loop starts at 5 - 2 = 3 and prints b and c.
      TVN_MSG_WARNING({
         messageStream << "Warning: arguments after the LP file are ignored:";
         for(int i = argc - options.ignoredArguments; i < argc; ++i)
            messageStream << " " << argv[i];
         messageStream << "\n";
      });
   }

   // Writing a settings file is a complete task without an LP, so --saveset or --diffset alone is
   // enough. --loadset alone is not, and leads to the usage text.
   if(options.lpFile == nullptr && !options.hasSaveSettings && !options.hasDiffSettings)
   {
      usageError(usageStream, programName, nullptr);
      return 1;
   }

   // This must come before the adjustment of SYNCMODE further down, which could otherwise
   // overwrite a manual setting with the automatic one and hide it. It also comes before any file
   // is written or the LP is read.
   if(driver.intParameterValue(SYNCMODE) == SYNCMODE_MANUAL)
   {
      TVN_MSG_ERROR(messageStream << "Error: manual synchronization is invalid on command line.  Change "
                                     "parameter int:syncmode.\n";);
      return 1;
   }

   if(options.hasSaveSettings)
   {
      TVN_MSG_INFO1(messageStream << "Saving parameters to settings file <" << options.saveSettingsFile
                                  << "> . . .\n";);
      if(!driver.writeSettingsFile(options.saveSettingsFile.c_str(), false))
         TVN_MSG_ERROR(messageStream << "Error writing parameters to file <" << options.saveSettingsFile << ">\n";);
   }
   if(options.hasDiffSettings)
   {
      TVN_MSG_INFO1(messageStream << "Saving modified parameters to settings file <" << options.diffSettingsFile
                                  << "> . . .\n";);
      // The last argument separates the two options: true here writes only the modified
      // parameters, false above writes them without that restriction.
      if(!driver.writeSettingsFile(options.diffSettingsFile.c_str(), true))
         TVN_MSG_ERROR(messageStream << "Error writing modified parameters to file <" << options.diffSettingsFile
                                     << ">\n";);
   }

   if(options.lpFile == nullptr)
   {
      if(options.hasLoadSettings || options.hasSaveSettings || options.hasDiffSettings)
         TVN_MSG_INFO1(messageStream << "\n";);
      return 0;
   }

   // The timer covers the LP file and the basis file, not option parsing or the writing of
   // settings.
   readingTimer.startTiming();
   const bool rationalRead = driver.intParameterValue(READMODE) == READMODE_RATIONAL;
   // Repeats the rule of --solvemode now that both modes are final, so the order of the options
   // does not matter. It has to happen before the load for the mode to be in force while the
   // problem is read.
   if(rationalRead && driver.intParameterValue(SOLVEMODE) != SOLVEMODE_FLOATING_POINT)
      driver.changeIntParameter(SYNCMODE, SYNCMODE_AUTO, false, false);

   TVN_MSG_INFO1(messageStream << "Reading " << (rationalRead ? "(rational)" : "(real)") << " LP file <"
                               << options.lpFile << "> . . .\n";);
   // The same two name tables go on to the basis reading, the listings and the basis writing, so
   // that all of them use the names belonging to this LP.
   if(!driver.loadProblemFile(options.lpFile, &rowNames, &colNames, nullptr))
   {
      TVN_MSG_ERROR(messageStream << "Error while reading file <" << options.lpFile << ">.\n";);
      return 1;
   }

   // The basis can only be read after the LP, because it is loaded with the LP's name tables.
   if(options.hasReadBasis)
   {
      TVN_MSG_INFO1(messageStream << "Reading basis file <" << options.readBasisFile << "> . . . ";);
      if(!driver.loadBasisFile(options.readBasisFile.c_str(), &rowNames, &colNames))
      {
         TVN_MSG_ERROR(messageStream << "Error while reading file <" << options.readBasisFile << ">.\n";);
         return 1;
      }
   }

   readingTimer.stopTiming();
   // setprecision stays in force on a stream, so the old precision is saved and put back after the
   // two decimals of the time. The notation is not restored but set to scientific, which the later
   // output starts from.
   TVN_MSG_INFO1({
      std::ostream& stream = messageStream.stream();
      const std::streamsize precision = stream.precision();
      stream << "Reading took " << std::fixed << std::setprecision(2) << readingTimer.elapsedSeconds()
             << " seconds.\n\n";
      stream.precision(precision);
      stream << std::scientific;
   });
   TVN_MSG_INFO1(messageStream << "LP has " << driver.rowCount() << " rows " << driver.columnCount()
                               << " columns and " << driver.nonzeroCount() << " nonzeros.\n\n";);

   // No result is taken from the call. The steps below ask the driver for what they need and
   // report a missing solution or basis themselves.
   driver.solveProblem();

   // The output comes in this fixed order, whatever the order of -x, -y, -c and -q on the command
   // line. Primal values belong to columns and dual multipliers to rows, hence the different name
   // tables.
   if(options.printPrimal)
      printPrimalSolution(driver, colNames);
   if(options.printDual)
      printDualSolution(driver, rowNames);
   if(options.checkSolution)
      checkSolution(driver);
   if(options.printStatistics)
   {
      TVN_MSG_INFO1(messageStream << "Statistics\n==========\n\n";);
      driver.reportStatistics(*messageStream.streams[LEVEL_NORMAL]);
   }

   if(options.hasWriteBasis)
   {
      // Having no basis after the solve is only a warning and the run still counts as completed,
      // whereas a basis that exists but cannot be written ends it with exit code 1.
      if(driver.basisAvailable())
      {
         if(!driver.saveBasisFile(options.writeBasisFile.c_str(), &rowNames, &colNames))
         {
            TVN_MSG_ERROR(messageStream << "Error while writing file <" << options.writeBasisFile << ">.\n\n";);
            return 1;
         }
         TVN_MSG_INFO1(messageStream << "Written basis information to file <" << options.writeBasisFile
                                     << ">.\n\n";);
      }
      else
         TVN_MSG_WARNING(messageStream << "No basis information available.  Could not write file <"
                                       << options.writeBasisFile << ">\n\n";);
   }
   return 0;
}
} // namespace

ParseOutcome parseOptions(Tarven& driver, int argc, const char* const argv[], ProgramOptions& options,
                          std::string& invalidArgument)
{
   for(int i = 1; i < argc; ++i)
   {
      const char* arg = argv[i];
      // A null entry ends the parsing like a file name does and leaves lpFile null, so the caller
      // treats it as a missing LP file. For "tarven -x a.lp b c" the file is found at i = 2, and 5
      // - 1 - 2 = 2 arguments are counted as ignored.
      if(arg == nullptr || arg[0] != '-')
      {
         options.lpFile = arg;
         options.ignoredArguments = argc - 1 - i;
         break;
      }
      bool valid = false;
      bool restart = false;
      // A lone "-" has the terminating zero in this place and goes to applyShortOption, which
      // refuses it.
      if(arg[1] == '-')
         valid = applyLongOption(driver, arg, options, restart);
      else
         valid = applyShortOption(driver, arg, options);
      if(!valid)
      {
         invalidArgument = arg;
         return ParseOutcome::INVALID_OPTION;
      }
      // The loop's own increment turns the 0 into 1, so the second pass begins at the first
      // argument and not at the program name.
      if(restart)
      {
         // Every option is applied again after the settings file, so the
         // command line overrides it; the flags simply end up set again.
         i = 0;
      }
   }
   return ParseOutcome::OK;
}

void printUsage(std::ostream& out, const char* programName)
{
   out << "usage: " << (programName != nullptr ? programName : "tarven") << " "
       << "[options] <lpfile>\n";
   for(const char* line : usageLines)
      out << line << "\n";
}

bool asksForHelp(int argc, const char* const argv[])
{
   // Stops where parseOptions stops, so "tarven a.lp -h" is not a request for help. As nothing is
   // validated here, "tarven -z -h" prints the help although -z is no valid option.
   for(int i = 1; i < argc && argv[i] != nullptr && argv[i][0] == '-'; ++i)
   {
      // The whole argument must match; "-hx" is left to the parser, which refuses the letter.
      if(std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0)
         return true;
   }
   return false;
}

void printPrimalSolution(Tarven& driver, const NameTable& colNames)
{
   // The vector is given the LP's column count before the fetch, and printVector later takes its
   // range from that vector.
   DenseVector<double> primal(driver.columnCount());
   if(driver.fetchPrimal(primal))
      printVector(primal, colNames, 'x', "\nPrimal solution (name, value):\n", "All other variables are zero (within ");
   else
      TVN_MSG_INFO1(messageStream << "No primal solution available.";);
}

void printDualSolution(Tarven& driver, const NameTable& rowNames)
{
   // Sized by rows, since there is one multiplier for each row.
   DenseVector<double> dual(driver.rowCount());
   if(driver.fetchDual(dual))
      printVector(dual, rowNames, 'r', "\nDual multipliers (name, value):\n", "All other dual values are zero (within ");
   else
      TVN_MSG_INFO1(messageStream << "No dual solution available.";);
}

void checkSolution(Tarven& driver)
{
   const int checkMode = driver.intParameterValue(CHECKMODE);
   // An explicit rational check mode wins over the reading mode, which is consulted only under the
   // automatic one. The other combinations are checked in floating point.
   if(checkMode == CHECKMODE_RATIONAL ||
      (checkMode == CHECKMODE_AUTO && driver.intParameterValue(READMODE) == READMODE_RATIONAL))
      checkSolutionRational(driver);
   else
      checkSolutionReal(driver);
   TVN_MSG_INFO1(messageStream << "\n";);
}

int runProgram(int argc, const char* const argv[], std::ostream& usageStream, std::ostream& helpStream)
{
   // Decided before the driver exists, so a request for help prints the usage alone, with no
   // version line, and no option takes effect.
   if(asksForHelp(argc, argv))
   {
      printUsage(helpStream, argc > 0 ? argv[0] : nullptr);
      helpStream.flush();
      return 0;
   }
   std::unique_ptr<Tarven> driver(new Tarven());
   std::unique_ptr<NameTable> rowNames(new NameTable(NAME_TABLE_SIZE, -1, 2.0, 2.0));
   std::unique_ptr<NameTable> colNames(new NameTable(NAME_TABLE_SIZE, -1, 2.0, 2.0));
   // Shown before the command line is parsed, so a -v option has no influence on this line yet.
   driver->showVersionLine();

   // Failure is assumed until runWithDriver has returned a code of its own.
   int exitCode = 1;
   try
   {
      exitCode = runWithDriver(*driver, *rowNames, *colNames, argc, argv, usageStream);
   }
   catch(const TvnException& exception)
   {
      TVN_MSG_ERROR(messageStream << "Exception caught: " << exception.message() << "\n";);
      exitCode = 1;
   }
   catch(const std::exception& exception)
   {
      // Outside the solver's own family (a failed allocation in the standard
      // library, say): reported the same way rather than aborting the process.
      TVN_MSG_ERROR(messageStream << "Exception caught: " << exception.what() << "\n";);
      exitCode = 1;
   }
   // Reached after a normal return and after a caught exception alike, so both paths release the
   // objects here, in the reverse order of their creation, before the exit code is returned.
   colNames.reset();
   rowNames.reset();
   driver.reset();
   return exitCode;
}

} // namespace tarven
