/*
 * Checks how a solution record hands its contents to another record, both between records of one
 * number type and between double and Rational. The flag word validParts steers each transfer: a
 * part whose bit is set is taken over with its vectors and objective value, while a part whose bit
 * is clear leaves the target's old data in place, and the flags themselves are replaced. The tests
 * start from fullRecord or from single vectors made by fill, then change entries or flags to tell
 * these cases apart.
 */
#include "driver/solution_record.h"

#include <gtest/gtest.h>

using namespace tarven;

namespace
{
// Stores base, base + 1 and so on, so fill(v, 3, 20.0) gives 20, 21, 22; with n = 0 the vector
// ends up empty.
template <class R>
void fill(DenseVector<R>& v, int n, double base)
{
   v.setDimension(n);
   for(int i = 0; i < n; ++i)
      v[i] = R(base + i);
}

// Every vector starts from its own base and the two objective values differ, so an entry that
// lands in the wrong place is noticed.
SolutionRecord<double> fullRecord()
{
   SolutionRecord<double> record;
   fill(record.primalValues, 3, 1.0);
   fill(record.slackValues, 2, 10.0);
   fill(record.unboundedRay, 3, 20.0);
   fill(record.dualValues, 2, 30.0);
   fill(record.reducedCosts, 3, 40.0);
   fill(record.farkasRay, 2, 50.0);
   record.primalObjectiveValue = 7.5;
   record.dualObjectiveValue = 7.25;
   record.validParts = 15;
   return record;
}
} // namespace

TEST(SolutionRecord, StartsEmptyWithNoPartValid)
{
   SolutionRecord<double> real;
   SolutionRecord<Rational> exact;
   EXPECT_EQ(real.validParts, 0u);
   EXPECT_EQ(exact.validParts, 0u);
   EXPECT_EQ(real.primalValues.dim(), 0);
   EXPECT_EQ(exact.farkasRay.dim(), 0);
   // Dimension and capacity are separate: a vector without entries already has room for some.
   EXPECT_GE(real.dualValues.capacity(), 4);
}

TEST(SolutionRecord, AssignmentCopiesEveryValidPart)
{
   const SolutionRecord<double> source = fullRecord();
   SolutionRecord<double> target;
   target = source;
   EXPECT_EQ(target.validParts, 15u);
   ASSERT_EQ(target.primalValues.dim(), 3);
   ASSERT_EQ(target.slackValues.dim(), 2);
   EXPECT_EQ(target.primalValues[2], 3.0);
   EXPECT_EQ(target.slackValues[1], 11.0);
   EXPECT_EQ(target.unboundedRay[0], 20.0);
   EXPECT_EQ(target.dualValues[1], 31.0);
   EXPECT_EQ(target.reducedCosts[2], 42.0);
   EXPECT_EQ(target.farkasRay[0], 50.0);
   EXPECT_EQ(target.primalObjectiveValue, 7.5);
   EXPECT_EQ(target.dualObjectiveValue, 7.25);
}

TEST(SolutionRecord, InvalidPartsOfTheSourceLeaveTheTargetsContents)
{
   // Only a Farkas ray in the source: the old primal vector stays but is invalid.
   SolutionRecord<double> target = fullRecord();
   SolutionRecord<double> source;
   fill(source.primalValues, 5, 100.0);
   fill(source.farkasRay, 4, -1.0);
   source.validParts = SolutionRecord<double>::FARKAS_RAY_VALID;
   target = source;
   EXPECT_EQ(target.validParts, static_cast<unsigned>(SolutionRecord<double>::FARKAS_RAY_VALID));
   EXPECT_FALSE(target.hasPrimal());
   EXPECT_TRUE(target.hasFarkasRay());
   ASSERT_EQ(target.primalValues.dim(), 3);
   EXPECT_EQ(target.primalValues[0], 1.0);
   // The primal objective value belongs to the primal part, so it stays together with the old
   // vector.
   EXPECT_EQ(target.primalObjectiveValue, 7.5);
   ASSERT_EQ(target.farkasRay.dim(), 4);
   EXPECT_EQ(target.farkasRay[3], 2.0);
}

TEST(SolutionRecord, ConversionToRationalIsExactAndBackRoundsTowardZero)
{
   SolutionRecord<double> real = fullRecord();
   real.primalValues[0] = 0.1; // not a short binary fraction
   real.dualObjectiveValue = -1.0 / 3.0;
   SolutionRecord<Rational> exact;
   exact.assignConverted(real);
   EXPECT_EQ(exact.validParts, 15u);
   EXPECT_TRUE(exact.primalValues[0] == Rational(0.1));
   // The conversion keeps the exact value of the double nearest to 0.1, and that value is not one
   // tenth.
   EXPECT_TRUE(exact.primalValues[0] != Rational(1) / Rational(10));
   EXPECT_TRUE(exact.dualObjectiveValue == Rational(-1.0 / 3.0));
   EXPECT_EQ(exact.reducedCosts.dim(), 3);

   // One third is not a double; the conversion back rounds toward zero.
   exact.primalValues[1] = Rational(1) / Rational(3);
   exact.primalObjectiveValue = Rational(-2) / Rational(3);
   exact.validParts = SolutionRecord<Rational>::PRIMAL_VALID | SolutionRecord<Rational>::DUAL_VALID;
   SolutionRecord<double> back;
   back.assignConverted(exact);
   EXPECT_EQ(back.validParts, 5u);
   EXPECT_EQ(back.primalValues[0], 0.1);
   EXPECT_LE(back.primalValues[1], 1.0 / 3.0);
   EXPECT_TRUE(exact.primalValues[1].isBracketingDouble(back.primalValues[1]));
   // For a negative number, rounding toward zero goes upward, so the result may not lie below
   // -2/3.
   EXPECT_GE(back.primalObjectiveValue, -2.0 / 3.0);
   // The exact record still holds a three-entry ray from the first conversion, but its bit is not
   // among the two set above.
   EXPECT_EQ(back.unboundedRay.dim(), 0);
}

TEST(SolutionRecord, DimensionsFollowTheSourceBothWays)
{
   SolutionRecord<double> target = fullRecord();
   SolutionRecord<double> smaller;
   fill(smaller.primalValues, 1, 9.0);
   fill(smaller.slackValues, 0, 0.0);
   smaller.validParts = SolutionRecord<double>::PRIMAL_VALID;
   target = smaller;
   EXPECT_EQ(target.primalValues.dim(), 1);
   EXPECT_EQ(target.slackValues.dim(), 0);
   EXPECT_EQ(target.dualValues.dim(), 2); // dual part untouched
   // Self-assignment must not resize or clear a vector before reading from it.
   target = target;
   EXPECT_EQ(target.primalValues[0], 9.0);
   const SolutionRecord<double> copy(target);
   EXPECT_EQ(copy.validParts, target.validParts);
   EXPECT_EQ(copy.primalValues[0], 9.0);
}
