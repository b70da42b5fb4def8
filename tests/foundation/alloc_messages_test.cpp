/*
 * Exercises the raw array allocation helpers, the exception types, the leveled message stream and
 * the global tolerances. The fixture's two string streams receive the messages, with levels 0 and
 * 1 in err and 2 to 5 in out, so a test sets the verbosity, triggers an action and compares text.
 * Out-of-memory cases are produced by arming a countdown before the allocation that is meant to
 * fail. Verbosity, countdown and tolerances are global state, so each step depends on the settings
 * made before it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "foundation/alloc.h"
#include "foundation/messages.h"
#include "tests/support/captured_messages.h"

using namespace tarven;

namespace
{

// Levels 0 to 5 go into string streams for the lifetime of the fixture.
class CapturedMessages : public testsupport::CapturedMessagesTest
{
};

} // namespace

TEST_F(CapturedMessages, ZeroElementsGiveOneUsableElement)
{
   int* p = nullptr;
   allocateArray(p, 0);
   ASSERT_NE(p, nullptr);
   p[0] = 7;
   reallocateArray(p, 0);
   ASSERT_NE(p, nullptr);
   EXPECT_EQ(p[0], 7);
   freeArray(p);
   EXPECT_EQ(p, nullptr);
   freeArray(p); // harmless on null
   EXPECT_EQ(p, nullptr);
}

TEST_F(CapturedMessages, ReallocateKeepsContentsAndGrows)
{
   double* p = nullptr;
   reallocateArray(p, 3); // null pointer: plain allocation
   for(int i = 0; i < 3; ++i)
      p[i] = i + 0.5;
   reallocateArray(p, 1000);
   for(int i = 0; i < 3; ++i)
      EXPECT_EQ(p[i], i + 0.5);
   freeArray(p);
}

TEST_F(CapturedMessages, FailedAllocationReportsAndThrows)
{
   struct Case
   {
      int verbosity;
      bool messageExpected;
   };
   const Case cases[] = {{3, true}, {0, true}, {-1, false}};

   for(const Case& c : cases)
   {
      // The stream accumulates text, so without this reset a message of the previous case would be
      // compared again.
      err.str("");
      setGlobalVerbosity(c.verbosity);
      // A countdown of 0 makes the very next allocation fail. It has to be armed in each pass
      // because one failure uses it up.
      setAllocationFailureCountdown(0);
      // The junk non-null start value proves that the failing call itself sets the pointer to
      // null.
      double* p = reinterpret_cast<double*>(0x1);
      try
      {
         allocateArray(p, 10);
         FAIL() << "no exception";
      }
      catch(const TvnMemoryException& e)
      {
         EXPECT_EQ(e.message(), "XMALLC01 malloc: Could not allocate enough memory");
      }
      EXPECT_EQ(p, nullptr);
      // Ten doubles of 8 bytes give the 80 in the text. Verbosity -1 silences the message, but the
      // exception is thrown regardless.
      EXPECT_EQ(err.str(), c.messageExpected
                ? "EMALLC01 malloc: Out of memory - cannot allocate 80 bytes\n" : "");
   }
}

TEST_F(CapturedMessages, FailedReallocationKeepsOldBlock)
{
   int* p = nullptr;
   allocateArray(p, 4);
   for(int i = 0; i < 4; ++i)
      p[i] = 10 + i;
   int* before = p;
   setGlobalVerbosity(0);
   setAllocationFailureCountdown(0);
   // Asks for 1048576 ints of 4 bytes, which is 4194304 bytes. Unlike a failed allocateArray, a
   // failed reallocation must leave the pointer alone, or the old block would leak.
   EXPECT_THROW(reallocateArray(p, 1 << 20), TvnMemoryException);
   EXPECT_EQ(p, before);
   for(int i = 0; i < 4; ++i)
      EXPECT_EQ(p[i], 10 + i);
   EXPECT_NE(err.str().find("EMALLC02 realloc: Out of memory - cannot allocate 4194304 bytes"),
             std::string::npos);
   freeArray(p);
}

TEST_F(CapturedMessages, CountdownLetsEarlierAllocationsSucceed)
{
   setGlobalVerbosity(-1);
   // Two allocations pass, for a and b, and the third one throws.
   setAllocationFailureCountdown(2);
   int* a = nullptr;
   int* b = nullptr;
   int* c = nullptr;
   allocateArray(a, 1);
   allocateArray(b, 1);
   EXPECT_THROW(allocateArray(c, 1), TvnMemoryException);
   allocateArray(c, 1); // the injection fires once
   freeArray(a);
   freeArray(b);
   freeArray(c);
}

TEST(Exceptions, MessageIsACopyAndSubclassesCatchAsBase)
{
   TvnStatusException e("XSOLVE10 No Problem loaded");
   std::string text = e.message();
   text[0] = 'Y';
   EXPECT_EQ(e.message(), "XSOLVE10 No Problem loaded");

   try
   {
      throw TvnInternalCodeException("XBASIS01 This should never happen.");
   }
   catch(const TvnException& base)
   {
      EXPECT_EQ(base.message(), "XBASIS01 This should never happen.");
   }
}

TEST_F(CapturedMessages, LevelsRouteAndFilter)
{
   const char* texts[6] = {"e", "w", "d", "n", "h", "f"};
   for(int v = 0; v <= 5; ++v)
   {
      err.str("");
      out.str("");
      setGlobalVerbosity(v);
      for(int level = 0; level <= 5; ++level)
         TVN_MSG(level, messageStream << texts[level]);
      std::string expectErr, expectOut;
      // At verbosity 3, for example, err must hold "ew" and out must hold "dn".
      for(int level = 0; level <= v; ++level)
         (level <= 1 ? expectErr : expectOut) += texts[level];
      EXPECT_EQ(err.str(), expectErr) << "verbosity " << v;
      EXPECT_EQ(out.str(), expectOut) << "verbosity " << v;
      EXPECT_EQ(messageStream.currentLevel, 0);
   }
}

TEST_F(CapturedMessages, SuppressedMessageDoesNotEvaluatePieces)
{
   setGlobalVerbosity(3);
   int evaluated = 0;
   // The increment counts evaluations: the macro has to test the level before it touches its
   // argument.
   TVN_MSG_INFO2(messageStream << ++evaluated);
   EXPECT_EQ(evaluated, 0);
   TVN_MSG_INFO1(messageStream << ++evaluated);
   EXPECT_EQ(evaluated, 1);
}

TEST_F(CapturedMessages, NestedMessageRestoresOuterLevel)
{
   setGlobalVerbosity(5);
   // If the inner message did not put the outer level back, "c" would land in err behind "b".
   TVN_MSG_INFO1(messageStream << "a"; TVN_MSG_ERROR(messageStream << "b");
                 messageStream << "c");
   EXPECT_EQ(out.str(), "ac");
   EXPECT_EQ(err.str(), "b");
}

TEST_F(CapturedMessages, ReportInconsistency)
{
   setGlobalVerbosity(0);
   EXPECT_FALSE(reportInconsistency("thing", "file.cpp", 42));
   EXPECT_EQ(err.str(), "file.cpp(42) Inconsistency detected in thing\n");
   setGlobalVerbosity(-1);
   err.str("");
   EXPECT_FALSE(reportInconsistency("thing", "file.cpp", 42));
   EXPECT_EQ(err.str(), "");
}

TEST(GlobalTolerances, DefaultsAndSetters)
{
   EXPECT_EQ(epsilon_zero, 1e-16);
   EXPECT_EQ(epsilon_factorization, 1e-20);
   EXPECT_EQ(epsilon_update, 1e-16);
   EXPECT_EQ(epsilon_pivot, 1e-10);
   setGlobalEpsilonPivot(0.0);
   EXPECT_EQ(epsilon_pivot, 0.0);
   // The tolerance is global, so the default is put back for tests that run later in the same
   // process.
   setGlobalEpsilonPivot(1e-10);
}
