// The four violation measures (largest single violation and sum) on a
// hand-built primal point whose violations are known.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exceptions.h"
#include "tests/simplex/solver_vectors_support.h"

namespace tarven
{
namespace
{

using namespace vectors_support;
using Solver = TvnSolver;

// Rows [1, 2], [1, 2], (-inf, 0], each with one column: column 0 fixed at
// 2.5 (row 0 activity 2.5: 0.5 above its rhs), column 1 at its lower bound
// 1.5 (row 1 activity 1.5: inside), column 2 basic in [0, 1] with value
// -0.75 (0.75 below its lower bound; row 2 activity -0.75: inside).
// Basis positions: row 0, row 1, column 2; row 2 at its rhs 0.
std::unique_ptr<TvnSolver> violatedPoint()
{
   const TvnLPBase<double> lp =
      makeLP({{1.0, 2.0}, {1.0, 2.0}, {-INF, 0.0}},
             {{0.0, 2.5, 2.5, {{0, 1.0}}}, {0.0, 1.5, 4.0, {{1, 1.0}}}, {0.0, 0.0, 1.0, {{2, 1.0}}}});
   auto s = makeSolver(lp, Solver::ENTER, Solver::COLUMN,
                       {BasisDescriptor::BASIC_NO_BOUNDS, BasisDescriptor::BASIC_NO_BOUNDS,
                        BasisDescriptor::NONBASIC_ON_UPPER},
                       {BasisDescriptor::NONBASIC_FIXED, BasisDescriptor::NONBASIC_ON_LOWER,
                        BasisDescriptor::BASIC_NO_BOUNDS});
   EXPECT_TRUE(s->basisIds[0].isRowId());
   EXPECT_TRUE(s->basisIds[1].isRowId());
   EXPECT_TRUE(s->basisIds[2].isColId());
   (*s->Fvec)[0] = -2.5;  // row 0's variable: minus its activity
   (*s->Fvec)[1] = -1.0;  // row 1's variable, 0.5 off its activity 1.5
   (*s->Fvec)[2] = -0.75; // column 2
   return s;
}

TEST(SolverViolations, ConstraintBoundAndSlackViolationsOfAKnownPoint)
{
   auto s = violatedPoint();
   double max = 7.0;
   double sum = 7.0;
   EXPECT_EQ(s->constraintViolation(max, sum), 0.5);
   EXPECT_EQ(max, 0.5);
   EXPECT_EQ(sum, 0.5);

   EXPECT_EQ(s->boundViolation(max, sum), 0.75);
   EXPECT_EQ(max, 0.75);
   EXPECT_EQ(sum, 0.75);

   // row 1: |1.5 - 1.0|; row 2: |-0.75 - 0| (the nonbasic row reports its rhs)
   EXPECT_EQ(s->slackViolation(max, sum), 0.75);
   EXPECT_EQ(max, 0.75);
   EXPECT_EQ(sum, 1.25);
}

TEST(SolverViolations, WithoutRowsTheRowMeasuresAreZero)
{
   auto s = makeSolver(makeLP({}, {{1.0, 0.0, 1.0, {}}}), Solver::ENTER, Solver::COLUMN);
   double max = 3.0;
   double sum = 3.0;
   EXPECT_EQ(s->constraintViolation(max, sum), 0.0);
   EXPECT_EQ(max, 0.0);
   EXPECT_EQ(sum, 0.0);
   max = sum = 3.0;
   EXPECT_EQ(s->slackViolation(max, sum), 0.0);
   EXPECT_EQ(max, 0.0);
   EXPECT_EQ(sum, 0.0);
}

TEST(SolverViolations, StaleVectorsRaiseTheQueryFailureAfterTheReset)
{
   auto s = violatedPoint();
   s->vectorsInitialized = false;
   double max = 3.0;
   double sum = 3.0;
   EXPECT_THROW(s->slackViolation(max, sum), TvnStatusException);
   EXPECT_EQ(max, 0.0);
   EXPECT_EQ(sum, 0.0);
}

// Negative test values: both test vectors in ENTER, only the feasibility
// tests (theCoTest) in LEAVE.
TEST(SolverViolations, ReducedCostViolationSumsTheNegativeTests)
{
   auto s = violatedPoint();
   s->theCoTest[0] = -3.0;
   s->theCoTest[1] = 0.0;
   s->theCoTest[2] = 2.0;
   s->theTest[0] = -1.0;
   s->theTest[1] = 5.0;
   s->theTest[2] = -0.5;
   double max = 0.0;
   double sum = 0.0;
   EXPECT_EQ(s->reducedCostViolation(max, sum), 3.0);
   EXPECT_EQ(max, 3.0);
   EXPECT_EQ(sum, 4.5);

   s->algorithmType = Solver::LEAVE;
   EXPECT_EQ(s->reducedCostViolation(max, sum), 3.0);
   EXPECT_EQ(sum, 3.0);

   for(int i = 0; i < 3; ++i)
      s->theCoTest[i] = 1.0;
   EXPECT_EQ(s->reducedCostViolation(max, sum), 0.0);
   EXPECT_EQ(sum, 0.0);
}

} // namespace
} // namespace tarven
