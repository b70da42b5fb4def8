// The basis descriptor: statuses of rows and columns and their printout.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "basis/basis.h"
#include "basis/basis_descriptor.h"
#include "foundation/exceptions.h"

namespace tarven
{
namespace
{

using Status = BasisDescriptor::VectorStatus;

// An empty descriptor already has capacity 1 in both arrays. Its two pointers stay null until
// someone aims them, and the consistency check accepts that state.
TEST(BasisDescriptor, DefaultIsEmptyAndUnaimed)
{
   const BasisDescriptor d;
   EXPECT_EQ(d.rowStatuses.size(), 0);
   EXPECT_EQ(d.colStatuses.size(), 0);
   EXPECT_EQ(d.rowStatuses.capacity(), 1);
   EXPECT_EQ(d.colStatuses.capacity(), 1);
   EXPECT_EQ(d.rowStatuses.growthFactor, 1.2);
   EXPECT_EQ(d.repStatuses, nullptr);
   EXPECT_EQ(d.coRepStatuses, nullptr);
   EXPECT_TRUE(d.checkConsistency());
}

// Goes through growing, shrinking and growing again, since entries past a reduced size may still
// lie in memory with their old values.
TEST(BasisDescriptor, SetDimensionsFillsOnlyNewEntries)
{
   BasisDescriptor d;
   d.setDimensions(3, 2);
   ASSERT_EQ(d.rowStatuses.size(), 3);
   ASSERT_EQ(d.colStatuses.size(), 2);
   for(int i = 0; i < 3; ++i)
      EXPECT_EQ(d.rowStatuses[i], BasisDescriptor::BASIC_NO_BOUNDS);
   for(int j = 0; j < 2; ++j)
      EXPECT_EQ(d.colStatuses[j], BasisDescriptor::BASIC_NO_BOUNDS);

   d.rowStatuses[0] = BasisDescriptor::NONBASIC_ON_LOWER;
   d.rowStatuses[2] = BasisDescriptor::NONBASIC_FIXED;
   d.colStatuses[0] = BasisDescriptor::NONBASIC_ON_UPPER;
   d.colStatuses[1] = BasisDescriptor::NONBASIC_FREE;
   d.setDimensions(1, 1);
   EXPECT_EQ(d.rowStatuses.size(), 1);
   EXPECT_EQ(d.rowStatuses[0], BasisDescriptor::NONBASIC_ON_LOWER);
   EXPECT_EQ(d.colStatuses[0], BasisDescriptor::NONBASIC_ON_UPPER);

   // Growing again never brings back the earlier values.
   d.setDimensions(3, 30);
   // Row 0 survived both changes of size. Row 2 held NONBASIC_FIXED before the cut to one row and
   // must come back as BASIC_NO_BOUNDS, as must column 1.
   EXPECT_EQ(d.rowStatuses[0], BasisDescriptor::NONBASIC_ON_LOWER);
   EXPECT_EQ(d.rowStatuses[2], BasisDescriptor::BASIC_NO_BOUNDS);
   EXPECT_EQ(d.colStatuses[1], BasisDescriptor::BASIC_NO_BOUNDS);
   EXPECT_EQ(d.colStatuses[29], BasisDescriptor::BASIC_NO_BOUNDS);
   EXPECT_GE(d.colStatuses.capacity(), 30);
}

// repStatuses and coRepStatuses point into the descriptor itself. Copying them member by member
// would leave the copy pointing at the source's arrays, which may be gone before it.
TEST(BasisDescriptor, CopiesAndAssignmentsAimAtTheirOwnArrays)
{
   BasisDescriptor rowForm;
   rowForm.setDimensions(2, 3);
   rowForm.repStatuses = &rowForm.rowStatuses;
   rowForm.coRepStatuses = &rowForm.colStatuses;
   rowForm.colStatuses[1] = BasisDescriptor::BASIC_BOXED;

   const BasisDescriptor copy(rowForm);
   EXPECT_EQ(copy.repStatuses, &copy.rowStatuses);
   EXPECT_EQ(copy.coRepStatuses, &copy.colStatuses);
   EXPECT_EQ(copy.colStatuses.size(), 3);
   EXPECT_EQ(copy.colStatuses[1], BasisDescriptor::BASIC_BOXED);
   EXPECT_EQ(copy.colStatuses.capacity(), rowForm.colStatuses.capacity());

   // Aimed the other way round from the source, to show that assignment takes over which array
   // each pointer means, yet points at the target's own arrays.
   BasisDescriptor columnForm;
   columnForm.repStatuses = &columnForm.colStatuses;
   columnForm.coRepStatuses = &columnForm.rowStatuses;
   columnForm = copy;
   EXPECT_EQ(columnForm.repStatuses, &columnForm.rowStatuses);
   EXPECT_EQ(columnForm.coRepStatuses, &columnForm.colStatuses);
   EXPECT_EQ(columnForm.rowStatuses.size(), 2);
   EXPECT_EQ(columnForm.colStatuses[1], BasisDescriptor::BASIC_BOXED);

   // Self-assignment must keep both the sizes and the aim.
   columnForm = columnForm;
   EXPECT_EQ(columnForm.repStatuses, &columnForm.rowStatuses);
   EXPECT_EQ(columnForm.colStatuses.size(), 3);
}

TEST(BasisDescriptor, StatusCharactersAndNames)
{
   struct Case
   {
      Status status;
      char printed;
   };
   // Nonbasic statuses print as capitals, basic ones as small letters or a dot. BASIC_LOWER_ONLY
   // prints 'u' and BASIC_UPPER_ONLY 'l', the reverse of what their names suggest.
   const Case cases[] = {
      {BasisDescriptor::NONBASIC_FIXED, 'X'},     {BasisDescriptor::NONBASIC_ON_LOWER, 'L'},
      {BasisDescriptor::NONBASIC_ON_UPPER, 'U'},  {BasisDescriptor::NONBASIC_FREE, 'F'},
      {BasisDescriptor::BASIC_EQUAL_BOUNDS, 'f'}, {BasisDescriptor::BASIC_LOWER_ONLY, 'u'},
      {BasisDescriptor::BASIC_UPPER_ONLY, 'l'},   {BasisDescriptor::BASIC_BOXED, 'x'},
      {BasisDescriptor::BASIC_NO_BOUNDS, '.'},
   };
   for(const Case& c : cases)
   {
      std::ostringstream out;
      out << c.status;
      EXPECT_EQ(out.str(), std::string(1, c.printed));
   }

   const char* names[] = {"NO_PROBLEM", "SINGULAR", "REGULAR", "DUAL", "PRIMAL",
                          "OPTIMAL", "UNBOUNDED", "INFEASIBLE"};
   // The statuses start at -2, so adding 2 gives the index: -2 reads names[0] and 5 reads
   // names[7].
   for(int status = -2; status <= 5; ++status)
      EXPECT_STREQ(basisStatusName(status), names[status + 2]);
   for(int status : {7, -3, 100})
      EXPECT_STREQ(basisStatusName(status), "?other?");
   // Ties the enumerator to the last number used in the loop above.
   EXPECT_EQ(static_cast<int>(TvnBasis::INFEASIBLE), 5);
}

TEST(BasisDescriptor, AnInvalidStatusIsReportedAndThrown)
{
   for(int value : {3, 0, -3, 9})
   {
      std::ostringstream out;
      try
      {
         // The operator writes its message first and throws afterwards, so the text can still be
         // checked after the catch.
         out << static_cast<Status>(value);
         // Reached only when nothing was thrown.
         ADD_FAILURE() << "no exception for " << value;
      }
      catch(const TvnInternalCodeException& e)
      {
         EXPECT_EQ(e.message(), "XTVNDE01 This should never happen.");
      }
      EXPECT_EQ(out.str(), "\nInvalid status <" + std::to_string(value) + ">\n");
   }
}

TEST(BasisDescriptor, PrintsColumnsThenRowsOnTheErrorStream)
{
   BasisDescriptor d;
   d.setDimensions(2, 3);
   d.colStatuses[0] = BasisDescriptor::NONBASIC_ON_LOWER;
   d.rowStatuses[1] = BasisDescriptor::NONBASIC_FIXED;
   std::ostringstream captured;
   // messageStream outlives this test, while captured is a local. The old stream is put back
   // before the test ends, so that later error messages do not go to a destroyed stream.
   std::ostream* saved = messageStream.streams[LEVEL_ERROR];
   messageStream.routeLevel(LEVEL_ERROR, captured);
   d.printStatuses();
   messageStream.routeLevel(LEVEL_ERROR, *saved);
   // Entries that were never set print as dots: three columns give "L..", two rows give ".X".
   EXPECT_EQ(captured.str(), "DBDESC01 column status: L..\nDBDESC02 row status:    .X\n");
}

} // namespace
} // namespace tarven
