#include <fstream>

#include "lp/gzstream.h"
#include "simplex/solver.h"

namespace tarven
{

// Reads a basis file, plain or gzip-compressed, and installs it; false when
// the file cannot be opened (nothing changes then) or has a syntax error.
bool TvnSolver::loadBasisFile(const char* fileName, const NameTable* rowNames,
                              const NameTable* colNames)
{
   gzstream::igzstream in(fileName);
   if(!in.good())
      return false;
   // The basis always describes this solver, also after it was detached.
   LP = this;
   return readBasisStream(in, rowNames, colNames);
}

// Writes the basis file; false when the file cannot be opened for writing.
bool TvnSolver::saveBasisFile(const char* fileName, const NameTable* rowNames,
                              const NameTable* colNames)
{
   std::ofstream out(fileName);
   if(!out.good())
      return false;
   writeBasisStream(out, rowNames, colNames);
   return true;
}

} // namespace tarven
