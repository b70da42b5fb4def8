#include <fstream>
#include <sstream>

#include "lp/gzstream.h"
#include "simplex/solver.h"

namespace tarven
{

// Reads a basis file, plain or gzip-compressed, and installs it; false when
// the file cannot be opened or is truncated or corrupt (nothing changes
// then) or has a syntax error. The whole file is read before the basis is
// parsed: the reader stops at ENDATA, and only the end of the stream lets
// zlib check a compressed file's trailer.
bool TvnSolver::loadBasisFile(const char* fileName, const NameTable* rowNames,
                              const NameTable* colNames)
{
   gzstream::igzstream in(fileName);
   if(!in.good())
      return false;
   std::ostringstream whole;
   whole << in.rdbuf();
   if(in.hasReadError())
   {
      TVN_MSG_ERROR(messageStream << "Basis file \"" << fileName << "\" is truncated or corrupt"
                                  << std::endl;);
      return false;
   }
   std::istringstream text(whole.str());
   // The basis always describes this solver, also after it was detached.
   LP = this;
   return readBasisStream(text, rowNames, colNames);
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
