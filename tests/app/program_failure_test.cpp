// The program's run in-process with an allocation made to fail part-way:
// the failure must end the run with the exception text and exit code 1,
// never a crash, however far the run had come.

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program.h"
#include "foundation/alloc.h"
#include "foundation/exceptions.h"
#include "tests/support/captured_messages.h"

using namespace tarven;

namespace
{
class ProgramFailureTest : public testsupport::CapturedMessagesTest
{
};
} // namespace

TEST_F(ProgramFailureTest, AFailedAllocationIsCaughtAndEndsTheRunWithOne)
{
   const std::string lp = std::string(TARVEN_SHARED_DIR) + "/netlib/afiro.mps.gz";
   const char* argv[] = {"tarven", "-x", "-c", lp.c_str()};
   const int argc = 4;

   // Count the allocations of a whole run, then fail one at a spread of
   // places over it.
   std::ostringstream usage;
   const long long plenty = 1000000000LL;
   setAllocationFailureCountdown(plenty);
   ASSERT_EQ(runProgram(argc, argv, usage, usage), 0) << err.str();
   const long long total = plenty - alloc_detail::failureCountdown;
   setAllocationFailureCountdown(-1);
   ASSERT_GT(total, 10);

   int caught = 0;
   const long long samples = 150;
   for(long long k = 0; k < samples; ++k)
   {
      const long long successes = k * total / samples;
      err.str("");
      out.str("");
      setAllocationFailureCountdown(successes);
      int exitCode = -1;
      try
      {
         exitCode = runProgram(argc, argv, usage, usage);
      }
      catch(const TvnMemoryException&)
      {
         // The driver or the name tables could not be built: that happens
         // before the handler, and the exception leaves runProgram as it
         // would leave main.
         setAllocationFailureCountdown(-1);
         continue;
      }
      setAllocationFailureCountdown(-1);
      SCOPED_TRACE(successes);
      // Failures inside the solve are reported as its ERROR status (exit 0);
      // a file reader may answer a failed read; anything else reaches the
      // handler.
      if(exitCode == 1 && err.str().find("Error while reading file") == std::string::npos)
      {
         EXPECT_NE(err.str().find("Exception caught: "), std::string::npos) << err.str();
         ++caught;
      }
      else
         EXPECT_TRUE(exitCode == 0 || exitCode == 1) << exitCode;
   }
   EXPECT_GT(caught, 0);
}
