/*
 * Holds the program-wide message stream, verbosity and tolerances; the setters overwrite these
 * globals, and the message macros test the verbosity before they touch the stream.
 */
#include "foundation/messages.h"

#include <iostream>

#include "foundation/alloc.h"

namespace tarven
{

namespace alloc_detail
{
long long failureCountdown = -1;
}

int verbosity = 1;
double epsilon_zero = 1e-16;
double epsilon_factorization = 1e-20;
double epsilon_update = 1e-16;
double epsilon_pivot = 1e-10;

TvnOut::TvnOut() : currentLevel(LEVEL_ERROR), streams(nullptr)
{
   // One entry for each level 0 to 5, so a level indexes the array directly.
   allocateArray(streams, 6);
   streams[LEVEL_ERROR] = &std::cerr;
   streams[LEVEL_WARNING] = &std::cerr;
   for(int level = LEVEL_DEBUG; level <= LEVEL_FULL; ++level)
      streams[level] = &std::cout;
}

TvnOut::~TvnOut()
{
   // Frees only the pointer array; the streams it points to are not owned.
   freeArray(streams);
}

// Constructed after the standard streams: <iostream> above sets them up first.
TvnOut messageStream;

void setGlobalVerbosity(int value)
{
   verbosity = value;
}

void setGlobalEpsilonZero(double value)
{
   epsilon_zero = value;
}

void setGlobalEpsilonFactorization(double value)
{
   epsilon_factorization = value;
}

void setGlobalEpsilonUpdate(double value)
{
   epsilon_update = value;
}

void setGlobalEpsilonPivot(double value)
{
   epsilon_pivot = value;
}

bool reportInconsistency(const char* name, const char* file, int line)
{
   // The error level is 0, so a negative verbosity silences even this report, while the result
   // stays false.
   TVN_MSG_ERROR(messageStream << file << "(" << line << ") " << "Inconsistency detected in "
                 << name << std::endl;);
   return false;
}

} // namespace tarven
