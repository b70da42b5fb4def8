// The driver's printed reports: version line, status line, the summary after
// a solve, the statistics and solution-quality reports, and the names of the
// active strategies.

#include "driver/tarven.h"

#include <gmp.h>

#include <iomanip>
#include <ostream>
#include <sstream>

#include "driver/solve_statistics.h"
#include "foundation/messages.h"

namespace tarven
{

namespace
{

// Printed only by showVersionLine, joined with dots: 2, 0 and 1 appear as "2.0.1".
constexpr int versionMajor = 2;
constexpr int versionMinor = 0;
constexpr int versionPatch = 1;

// Maps a status code to a fixed text. The result is a string literal, so it stays valid for the
// whole run and the caller must not free it.
const char* statusText(int status)
{
   // The switch works on a plain int because its labels come from two classes, TvnSolver and
   // Tarven. Their values must stay distinct: two labels with the same value would not compile.
   switch(status)
   {
   case TvnSolver::OPTIMAL:
      return "problem is solved [optimal]";
   case TvnSolver::UNBOUNDED:
      return "problem is solved [unbounded]";
   case TvnSolver::INFEASIBLE:
      return "problem is solved [infeasible]";
   case Tarven::INFEASIBLE_OR_UNBOUNDED:
      return "problem is solved [infeasible or unbounded]";
   case TvnSolver::ERROR:
      return "error [unspecified]";
   case TvnSolver::NO_RATIOTESTER:
      return "error [no ratiotester loaded]";
   case TvnSolver::NO_PRICER:
      return "error [no pricer loaded]";
   case TvnSolver::NO_SOLVER:
      return "error [no linear solver loaded]";
   case TvnSolver::NOT_INIT:
      return "error [not initialized]";
   case TvnSolver::ABORT_CYCLING:
      return "solving aborted [cycling]";
   case TvnSolver::ABORT_TIME:
      return "solving aborted [time limit reached]";
   case TvnSolver::ABORT_ITER:
      return "solving aborted [iteration limit reached]";
   case TvnSolver::ABORT_VALUE:
      return "solving aborted [objective limit reached]";
   case TvnSolver::SINGULAR:
      return "basis is singular";
   case TvnSolver::NO_PROBLEM:
      return "no problem loaded";
   case TvnSolver::REGULAR:
      return "basis is regular";
   // Any code without a label of its own ends here, so the caller gets a printable text and not a
   // null pointer.
   default:
      return "unknown";
   }
}

/// The value with a zero of either sign as +0: an objective of -0 (the sense
/// times a zero) would print as "-0.00000000e+00".
double unsignedZero(double value)
{
   // -0.0 == 0.0 is true, so both zeros take the literal's positive sign. Every other value, NaN
   // included, passes through unchanged.
   return value == 0.0 ? 0.0 : value;
}

/// A double with 20 significant digits in default notation: enough to print
/// every double exactly as it reads back.
std::string exactDoubleText(double value)
{
   // A stream of its own keeps the result independent of the notation and precision set on the
   // report's stream, and leaves those settings alone. Default notation drops trailing zeros: 0.5
   // prints as "0.5", while 0.1 prints as "0.10000000000000000555".
   std::ostringstream text;
   text << std::setprecision(20) << value;
   return text.str();
}

/// One violation line: the label, then "max / sum", or "- / -" when the
/// measurement failed.
void writeViolationLine(std::ostream& out, const char* label, bool measured, double maxViolation,
                        double sumViolation)
{
   out << label;
   // After a failed measurement the two numbers are ignored, so stale or initial values are not
   // shown as results.
   if(measured)
      out << exactDoubleText(maxViolation) << " / " << exactDoubleText(sumViolation) << "\n";
   else
      out << "- / -\n";
}

} // namespace

const char* buildRevisionHash()
{
   // A constant, so the version line ends in "[githash: unknown]".
   return "unknown";
}

// The status is a parameter, not read from lastStatus, so a caller can print any code. Returning
// the stream allows further output to be chained.
std::ostream& Tarven::reportStatusLine(std::ostream& out, int status) const
{
   out << "Tarven status       : " << statusText(status) << "\n";
   return out;
}

// The multiple-precision library is named by the version text it reports at
// run time, so the line names the library actually linked.
void Tarven::showVersionLine() const
{
   // The line goes to messageStream through the message macro, whereas the report methods write to
   // a stream the caller passes in.
   TVN_MSG_INFO1(messageStream << "Tarven version " << versionMajor << "." << versionMinor << "."
                               << versionPatch << " [mode: optimized]"
                               << " [precision: " << static_cast<int>(sizeof(double)) << " byte]"
                               << " [rational: GMP " << gmp_version << "]"
                               << " [githash: " << buildRevisionHash() << "]\n";);
}

void Tarven::reportSummary(std::ostream& out)
{
   reportStatusLine(out, lastStatus);
   // Fixed notation with two decimals: 3.14159 seconds prints as 3.14. Both settings stay on the
   // caller's stream.
   out << "Solving time (sec)  : " << std::fixed << std::setprecision(2)
       << solveStatistics->solvingClock->elapsedSeconds() << "\n";
   out << "Iterations          : " << solveStatistics->iterationCount << "\n";
   // An objective of 1234.5 prints as 1.23450000e+03. The closing std::fixed ends scientific
   // notation, but the precision remains 8 on the caller's stream.
   out << "Objective value     : " << std::scientific << std::setprecision(8)
       << unsignedZero(objectiveValue()) << std::fixed << "\n";
}

void Tarven::reportStatistics(std::ostream& out)
{
   // Sets the precision only; the notation is whatever the caller's stream already has.
   out << std::setprecision(2);
   reportStatusLine(out, lastStatus);
   out << "Original problem    : \n";
   // Under READMODE_RATIONAL the file went into the rational LP; when that
   // LP no longer exists (real-only synchronization) the floating-point LP
   // holds the file.
   if(intParameterValue(READMODE) == READMODE_RATIONAL && rationalProblem != nullptr)
      rationalProblem->printModelStatistics(out);
   else
      realProblem->printModelStatistics(out);
   out << "Objective sense     : "
       << (intParameterValue(OBJSENSE) == SENSE_MINIMIZE ? "minimize\n" : "maximize\n");
   reportSolutionQuality(out);
   solveStatistics->writeReport(out);
}

// Two independent choices: solveModeUsed selects how the objective is shown, the check and read
// modes select how violations are measured. A floating-point solve can therefore be reported with
// rational violations.
void Tarven::reportSolutionQuality(std::ostream& out)
{
   if(solveModeUsed == 0)
   {
      // These settings outlast the block. The violation lines below do not depend on them, since
      // exactDoubleText formats in its own stream.
      out << std::scientific << std::setprecision(8);
      out << "Solution (real)     : \n"
          << "  Value             : " << unsignedZero(objectiveValue()) << "\n";
   }
   else if(solveModeUsed == 2)
   {
      out << "Solution (rational) : \n"
          << "  Objective value   : " << formatRational(objectiveValueRational(), true) << "\n";
   }
   else
   {
      // Any solveModeUsed other than 0 or 2 has no objective to show, so a dash stands in and
      // neither objective method is called.
      out << "Solution            : \n"
          << "  Objective value   : -\n";
   }

   // CHECKMODE_AUTO follows the read mode, not the mode the solve used: with READMODE_RATIONAL it
   // selects the exact measures even when solveModeUsed is 0.
   const int checkMode = intParameterValue(CHECKMODE);
   if(checkMode == CHECKMODE_RATIONAL ||
      (checkMode == CHECKMODE_AUTO && intParameterValue(READMODE) == READMODE_RATIONAL))
   {
      // The exact measures, each converted to double for the line.
      Rational maxViolation(0);
      // One pair of variables serves all four measurements, so each line must be written before
      // the next measurement runs.
      Rational sumViolation(0);
      out << "Violation (rational): \n";
      // Measuring is a separate statement on purpose: C++ does not fix the order in which
      // arguments are evaluated, so a call inside the argument list could come after the
      // conversions and print old values.
      bool measured = measureBoundViolationRational(maxViolation, sumViolation);
      writeViolationLine(out, "  Max/sum bound     : ", measured, static_cast<double>(maxViolation),
                         static_cast<double>(sumViolation));
      measured = measureRowViolationRational(maxViolation, sumViolation);
      writeViolationLine(out, "  Max/sum row       : ", measured, static_cast<double>(maxViolation),
                         static_cast<double>(sumViolation));
      measured = measureReducedCostViolationRational(maxViolation, sumViolation);
      writeViolationLine(out, "  Max/sum redcost   : ", measured, static_cast<double>(maxViolation),
                         static_cast<double>(sumViolation));
      measured = measureDualViolationRational(maxViolation, sumViolation);
      writeViolationLine(out, "  Max/sum dual      : ", measured, static_cast<double>(maxViolation),
                         static_cast<double>(sumViolation));
      // Only one violation block is printed; the floating-point measures below are skipped.
      return;
   }

   double maxViolation = 0.0;
   double sumViolation = 0.0;
   out << "Violations (real)   : \n";
   // Same pattern as the rational block: measure first, then print, reusing the pair.
   bool measured = measureBoundViolation(maxViolation, sumViolation);
   writeViolationLine(out, "  Max/sum bound     : ", measured, maxViolation, sumViolation);
   measured = measureRowViolation(maxViolation, sumViolation);
   writeViolationLine(out, "  Max/sum row       : ", measured, maxViolation, sumViolation);
   measured = measureReducedCostViolation(maxViolation, sumViolation);
   writeViolationLine(out, "  Max/sum redcost   : ", measured, maxViolation, sumViolation);
   measured = measureDualViolation(maxViolation, sumViolation);
   writeViolationLine(out, "  Max/sum dual      : ", measured, maxViolation, sumViolation);
}

void Tarven::reportTimingStatistics(std::ostream& out)
{
   // The same call that closes reportStatistics, without the model, objective and violation parts,
   // so no violation is measured here.
   solveStatistics->writeReport(out);
}

std::string Tarven::statisticsText() const
{
   std::ostringstream text;
   text << "Factorizations     : " << std::setw(10) << solveStatistics->luFactorizationCount << "\n";
   // std::setw applies to the next item only and is repeated for each value, while fixed notation
   // and precision 2 persist for the later times. Thus 3.14159 fills ten columns as "      3.14";
   // a longer value widens its column and is not cut.
   text << "  Time spent       : " << std::setw(10) << std::fixed << std::setprecision(2)
        << solveStatistics->luFactorSeconds << "\n";
   text << "Solves             : " << std::setw(10) << solveStatistics->luSolveCount << "\n";
   text << "  Time spent       : " << std::setw(10) << solveStatistics->luSolveSeconds << "\n";
   text << "Solution time      : " << std::setw(10) << solveStatistics->solvingClock->elapsedSeconds()
        << "\n";
   text << "Iterations         : " << std::setw(10) << solveStatistics->iterationCount << "\n";
   return text.str();
}

const char* Tarven::activeStarterName() const
{
   // With no starter set the name is "none", so callers can print the result without a null check.
   return activeStarter != nullptr ? activeStarter->strategyName() : "none";
}

const char* Tarven::activeSimplifierName() const
{
   return activeSimplifier != nullptr ? activeSimplifier->strategyName() : "none";
}

const char* Tarven::activeScalerName() const
{
   return activeScaler != nullptr ? activeScaler->strategyName() : "none";
}

const char* Tarven::activePricerName() const
{
   // The pricer is looked up in simplexSolver, not in a driver member as for the three strategies
   // above, so the name is that of the pricer the solver holds now.
   return simplexSolver.pricer != nullptr ? simplexSolver.pricer->strategyName() : "none";
}

const char* Tarven::activeRatioTesterName() const
{
   return simplexSolver.ratioTester != nullptr ? simplexSolver.ratioTester->strategyName()
                                               : "none";
}

} // namespace tarven
