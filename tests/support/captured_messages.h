#ifndef TARVEN_TESTS_SUPPORT_CAPTURED_MESSAGES_H
#define TARVEN_TESTS_SUPPORT_CAPTURED_MESSAGES_H

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

#include "foundation/alloc.h"
#include "foundation/messages.h"

namespace tarven
{
namespace testsupport
{

/// Fixture base: for each test the error and warning levels write into `err`,
/// the debug to full levels into `out`. Teardown puts the streams and the
/// verbosity back and switches the allocation failure countdown off.
class CapturedMessagesTest : public ::testing::Test
{
protected:
   std::ostringstream err, out;
   std::ostream* saved[6];
   int savedVerbosity = 0;

   void SetUp() override
   {
      for(int i = 0; i < 6; ++i)
         saved[i] = messageStream.streams[i];
      messageStream.routeLevel(LEVEL_ERROR, err);
      messageStream.routeLevel(LEVEL_WARNING, err);
      for(int i = LEVEL_DEBUG; i <= LEVEL_FULL; ++i)
         messageStream.routeLevel(VerbosityLevel(i), out);
      savedVerbosity = verbosity;
   }
   void TearDown() override
   {
      for(int i = 0; i < 6; ++i)
         messageStream.streams[i] = saved[i];
      setGlobalVerbosity(savedVerbosity);
      setAllocationFailureCountdown(-1);
   }
};

} // namespace testsupport
} // namespace tarven

#endif
