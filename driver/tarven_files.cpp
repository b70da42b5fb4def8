// The driver's files: LP files read into and written from the LP of either
// number type (loadProblemFile picks the floating-point or the exact reader
// by READMODE), basis files (through the solver, or written here from the
// stored statuses while the LP is kept apart from the solver) and state
// snapshots.
//
// Every writer renders its text in memory first and then writes it in one
// go; it answers false when the file cannot be opened or written completely
// (a full disk, a device that refuses the data), and removes a regular file
// it could not finish, so that no half-written file is left behind.

#include "driver/tarven.h"

#include <sys/stat.h>

#include <cstdio>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

#include "driver/solve_statistics.h"
#include "foundation/messages.h"
#include "foundation/name_table.h"

namespace tarven
{

namespace
{

bool isRegularFile(const char* fileName)
{
   struct stat info;
   return ::stat(fileName, &info) == 0 && S_ISREG(info.st_mode);
}

/// Writes `text` as the whole content of the file; false when the file
/// cannot be opened or any byte of it cannot be written.
bool writeWholeFile(const char* fileName, const std::string& text)
{
   if(fileName == nullptr || *fileName == '\0')
      return false;
   std::FILE* file = std::fopen(fileName, "wb");
   if(file == nullptr)
      return false;
   bool complete = std::fwrite(text.data(), 1, text.size(), file) == text.size();
   complete = std::fflush(file) == 0 && complete;
   complete = std::ferror(file) == 0 && complete;
   complete = std::fclose(file) == 0 && complete;
   if(!complete && isRegularFile(fileName))
      std::remove(fileName);
   return complete;
}

bool namesMpsFile(const char* fileName)
{
   const std::string name(fileName);
   return name.size() > 4 && name.compare(name.size() - 4, 4, ".mps") == 0;
}

/// False, with a message, when the LP has a row whose finite left side
/// exceeds its finite right side: MPS expresses two sides as a range, and a
/// negative range reads back with the sides swapped, so such an infeasible
/// row would come back as a feasible one.
template <class R>
bool mpsHoldsEveryRow(const TvnLPBase<R>& lp)
{
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const R& lhs = lp.leftSide(i);
      const R& rhs = lp.rightSide(i);
      if(lhs > -infinity && rhs < infinity && lhs > rhs)
      {
         TVN_MSG_ERROR(messageStream << "EDRVFL01 Row " << i
                       << " has a left side above its right side, which the MPS format "
                          "cannot hold: no file written\n";);
         return false;
      }
   }
   return true;
}

/// Writes the LP as the whole file: MPS format when the name ends in ".mps"
/// (refused, with nothing written, when the LP has a row MPS cannot hold),
/// LP format otherwise. False when nothing or not all of it was written.
template <class R>
bool writeProblem(const TvnLPBase<R>& lp, const char* fileName, const NameTable* rowNames,
                  const NameTable* colNames, const OwnedIndexSet* integerColumns)
{
   if(fileName == nullptr)
      return false;
   std::ostringstream text;
   if(namesMpsFile(fileName))
   {
      if(!mpsHoldsEveryRow(lp))
         return false;
      lp.emitMpsFormat(text, rowNames, colNames, integerColumns);
   }
   else
      lp.emitLpFormat(text, rowNames, colNames, integerColumns);
   return writeWholeFile(fileName, text.str());
}

/// Name of entry n in the table when the table holds that number, else the
/// prefix followed by n.
std::string entryName(const NameTable* names, int n, char prefix)
{
   if(names != nullptr && n >= 0 && n < names->num())
      return names->name(n);
   return prefix + std::to_string(n);
}

} // namespace

bool Tarven::loadProblemFile(const char* fileName, NameTable* rowNames, NameTable* colNames,
                             OwnedIndexSet* integerColumns)
{
   if(intParameterValue(READMODE) == READMODE_RATIONAL)
      return loadProblemFileRational(fileName, rowNames, colNames, integerColumns);
   return loadProblemFileReal(fileName, rowNames, colNames, integerColumns);
}

bool Tarven::loadProblemFileReal(const char* fileName, NameTable* rowNames, NameTable* colNames,
                                 OwnedIndexSet* integerColumns)
{
   solveStatistics->resetAll();
   invalidateSolution();
   basisKnown = false;

   bool success = false;
   {
      ClockRun run(solveStatistics->readingClock);
      success = realProblem->loadFromFile(fileName, rowNames, colNames, integerColumns);
      // The parameter follows the file's sense (its setter gives the
      // rational LP the same sense); the constant term is not kept.
      changeIntParameter(OBJSENSE,
                         realProblem->sense() == SENSE_MAXIMIZE ? SENSE_MAXIMIZE : SENSE_MINIMIZE,
                         true, true);
      realProblem->setObjectiveOffset(0.0);
   }

   if(!success)
      clearProblem();
   else if(intParameterValue(SYNCMODE) == SYNCMODE_AUTO)
      rebuildRationalLP(true);

   return success;
}

/// Reads the file exactly (decimals and fractions as Rationals). Under
/// SYNCMODE_AUTO the floating-point LP becomes the rounded copy; under
/// SYNCMODE_REAL_ONLY too, and the rational LP is dropped again; under
/// SYNCMODE_MANUAL the floating-point LP keeps its contents.
bool Tarven::loadProblemFileRational(const char* fileName, NameTable* rowNames,
                                     NameTable* colNames, OwnedIndexSet* integerColumns)
{
   solveStatistics->resetAll();
   solveStatistics->readingClock->startTiming();
   invalidateSolution();
   basisKnown = false;
   ensureRationalLP();

   const bool success = rationalProblem->loadFromFile(fileName, rowNames, colNames, integerColumns);
   changeIntParameter(OBJSENSE,
                      rationalProblem->sense() == SENSE_MAXIMIZE ? SENSE_MAXIMIZE : SENSE_MINIMIZE,
                      true, true);
   rationalProblem->setObjectiveOffset(Rational(0));
   solveStatistics->readingClock->stopTiming();

   if(!success)
   {
      clearProblemRational();
      return false;
   }

   const int syncMode = intParameterValue(SYNCMODE);
   if(syncMode == SYNCMODE_AUTO)
      rebuildRealLP(true);
   else if(syncMode == SYNCMODE_REAL_ONLY)
   {
      rebuildRealLP(true);
      delete rationalProblem;
      rationalProblem = nullptr;
   }
   return true;
}

bool Tarven::saveProblemFile(const char* fileName, const NameTable* rowNames,
                             const NameTable* colNames, const OwnedIndexSet* integerColumns) const
{
   return writeProblem(*realProblem, fileName, rowNames, colNames, integerColumns);
}

bool Tarven::saveProblemFileRational(const char* fileName, const NameTable* rowNames,
                                     const NameTable* colNames,
                                     const OwnedIndexSet* integerColumns) const
{
   // Under real-only synchronization no rational LP is kept.
   if(intParameterValue(SYNCMODE) == SYNCMODE_REAL_ONLY || rationalProblem == nullptr)
      return false;
   return writeProblem(*rationalProblem, fileName, rowNames, colNames, integerColumns);
}

bool Tarven::loadBasisFile(const char* fileName, const NameTable* rowNames,
                           const NameTable* colNames)
{
   solveStatistics->readingClock->startTiming();
   // The file replaces any stored statuses, so they are not loaded.
   if(!realProblemInSolver)
   {
      simplexSolver.loadProblem(*realProblem);
      delete realProblem;
      realProblem = &simplexSolver;
      realProblemInSolver = true;
   }
   basisKnown = simplexSolver.loadBasisFile(fileName, rowNames, colNames);
   solveStatistics->readingClock->stopTiming();
   return basisKnown;
}

// Basis file records from the stored statuses (MPS basis style):
//   " XU " / " XL " column row : a basic column paired with the next
//                                 nonbasic row (XU when that row is at its
//                                 upper side)
//   " UL " column              : a nonbasic column at its upper bound
// Columns at their lower bound, fixed or zero need no record. Should the
// statuses hold more basic columns than nonbasic rows (no valid basis does),
// the surplus basic columns get no record (a reader takes them as nonbasic
// at their default bound): no row is ever paired twice and the file stays
// readable.
bool Tarven::saveBasisFile(const char* fileName, const NameTable* rowNames,
                           const NameTable* colNames)
{
   if(fileName == nullptr)
      return false;
   std::ostringstream text;
   if(realProblemInSolver)
   {
      simplexSolver.writeBasisStream(text, rowNames, colNames);
      return writeWholeFile(fileName, text.str());
   }

   text << "NAME  " << fileName << "\n";
   if(basisKnown)
   {
      text << std::left;
      const int rows = storedRowStatus.size();
      const int columns = storedColStatus.size();
      int row = 0;
      for(int j = 0; j < columns; ++j)
      {
         const VarStatus status = storedColStatus[j];
         if(status == BASIC)
         {
            while(row < rows && storedRowStatus[row] == BASIC)
               ++row;
            const std::string column = entryName(colNames, j, 'x');
            if(row < rows)
            {
               text << (storedRowStatus[row] == ON_UPPER ? " XU " : " XL ") << std::setw(8)
                    << column << "       " << entryName(rowNames, row, 'C') << "\n";
               ++row;
            }
         }
         else if(status == ON_UPPER)
            text << " UL " << std::setw(8) << entryName(colNames, j, 'x') << "\n";
      }
   }
   text << "ENDATA\n";
   return writeWholeFile(fileName, text.str());
}

void Tarven::saveSnapshot(const char* baseName, const NameTable* rowNames,
                          const NameTable* colNames)
{
   const std::string base(baseName != nullptr ? baseName : "");
   writeSettingsFile((base + ".set").c_str(), false);
   writeProblem(*realProblem, (base + ".mps").c_str(), rowNames, colNames, nullptr);
   saveBasisFile((base + ".bas").c_str(), rowNames, colNames);
}

void Tarven::saveSnapshotRational(const char* baseName, const NameTable* rowNames,
                                  const NameTable* colNames)
{
   const std::string base(baseName != nullptr ? baseName : "");
   writeSettingsFile((base + ".set").c_str(), false);
   if(intParameterValue(SYNCMODE) != SYNCMODE_REAL_ONLY && rationalProblem != nullptr)
      writeProblem(*rationalProblem, (base + ".mps").c_str(), rowNames, colNames, nullptr);
   saveBasisFile((base + ".bas").c_str(), rowNames, colNames);
}

} // namespace tarven
