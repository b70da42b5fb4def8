// Initialization and the vector life cycle: the working vectors against the
// basis matrix in all four forms, attaching the strategies once, the unit
// vectors, refactorization repairs, maxInfeas, step deltas, singular bases
// and clearProblem.

#include <gtest/gtest.h>

#include <vector>

#include "foundation/messages.h"
#include "tests/simplex/solver_test_support.h"

namespace tarven
{
namespace
{

using namespace testing_support;

// Checks how the working vectors are built, rebuilt and dropped, and what happens to the statuses
// and the strategies along the way. A solver first gets an LP and a linear solver, from loadWithLU
// or by hand, and then initialize(), factorizeBasis() or refreshVectors() computes the vectors and
// sets vectorsInitialized. Several tests spoil vectors or statuses beforehand, so that a call
// which leaves them alone fails the comparison in expectVectorsMatchBasis. The attach count in
// StrategyLog tells a first initialization from a later rebuild. Singular bases are made from an
// empty column, and there the vectors must stay marked as stale.
struct Form
{
   TvnSolver::AlgorithmType type;
   TvnSolver::Representation rep;
   TvnBasis::BasisStatus phaseStatus; // what initialize claims for the phase
};

class InitializeForms : public ::testing::TestWithParam<Form>
{
};

TEST_P(InitializeForms, VectorsSolveTheBasisSystemsAndStrategiesAttachOnce)
{
   const Form f = GetParam();
   StrategyLog log;
   CountingPricer pricer(&log);
   CountingRatioTester tester(&log);
   TvnSolver s(f.type, f.rep);
   TvnLPBase<double> lp;
   buildRandomLP(lp, 12, 17, 21);
   loadWithLU(s, lp);
   s.loadPricer(&pricer, false);
   s.loadRatioTester(&tester, false);
   // A fresh solver already holds UNKNOWN, so another value is needed to see that initialize()
   // resets the status.
   s.storedStatus = TvnSolver::OPTIMAL;

   s.initialize();
   ASSERT_TRUE(s.vectorsInitialized);
   EXPECT_EQ(s.basisStatus, f.phaseStatus);
   EXPECT_EQ(s.storedStatus, TvnSolver::UNKNOWN);
   EXPECT_EQ(s.degenerateStepCount, 0);
   EXPECT_EQ(pricer.attachedSolver(), &s);
   EXPECT_EQ(tester.attachedSolver(), &s);
   EXPECT_EQ(tester.boundTolerance(), f.type == TvnSolver::ENTER ? s.entertol() : s.leavetol());
   // The flag arrays hold one entry per position, so their size is checked. The violation lists
   // hold just the violated positions and need only enough capacity.
   EXPECT_EQ(s.coTestViolationFlags.size(), s.covectorCount());
   EXPECT_GE(s.coTestViolations.capacity(), s.covectorCount());
   if(f.type == TvnSolver::ENTER)
   {
      EXPECT_EQ(s.testViolationFlags.size(), s.vectorCount());
      EXPECT_GE(s.testViolations.capacity(), s.vectorCount());
   }
   // With a tolerance of 1e-6 and no shift the bound is 1e-6; a shift already applied is added on
   // top.
   EXPECT_EQ(s.initialShiftBound,
             (f.type == TvnSolver::ENTER ? s.entertol() : s.leavetol()) + s.totalShift);
   expectVectorsMatchBasis(s);

   // A second call rebuilds everything but attaches nothing.
   (*s.Fvec)[0] += 100.0;
   s.initialize();
   // The count is still one attach for the pricer and one for the ratio tester, both from the
   // first call.
   EXPECT_EQ(log.attaches, 2);
   expectVectorsMatchBasis(s);
}

// The phase depends on the pair, not on either half alone: entering is primal on columns and dual
// on rows, and leaving is the reverse.
INSTANTIATE_TEST_SUITE_P(
   AllForms, InitializeForms,
   ::testing::Values(Form{TvnSolver::ENTER, TvnSolver::COLUMN, TvnBasis::PRIMAL},
                     Form{TvnSolver::ENTER, TvnSolver::ROW, TvnBasis::DUAL},
                     Form{TvnSolver::LEAVE, TvnSolver::COLUMN, TvnBasis::DUAL},
                     Form{TvnSolver::LEAVE, TvnSolver::ROW, TvnBasis::PRIMAL}));

TEST(SolverUnitVectors, GrowToTheLargerDimensionAndNeverShrink)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   TvnLPBase<double> lp;
   buildRandomLP(lp, 3, 5, 4);
   loadWithLU(s, lp);
   // The larger of 3 rows and 5 columns. ASSERT protects the indexing in the loop below.
   ASSERT_EQ(s.slackUnitVectors.size(), 5);
   for(int i = 0; i < 5; ++i)
   {
      ASSERT_EQ(s.slackUnitVectors[i].size(), 1);
      EXPECT_EQ(s.slackUnitVectors[i].index(0), i);
      EXPECT_EQ(s.slackUnitVectors[i].value(0), 1.0);
   }
   // The higher index goes first: after deleting column 0 only indices 0 to 3 would be left, and 4
   // would be out of range.
   s.deleteColumn(4);
   s.deleteColumn(0);
   EXPECT_EQ(s.columnCount(), 3);
   EXPECT_EQ(s.slackUnitVectors.size(), 5);
   expectAgreesWithFreshSolver(s);
}

TEST(SolverRefactorization, StaleVectorsGetAFullInitialization)
{
   StrategyLog log;
   CountingPricer pricer(&log);
   TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
   TvnLPBase<double> lp;
   buildRandomLP(lp, 8, 11, 9);
   loadWithLU(s, lp);
   s.loadPricer(&pricer, false);
   ASSERT_FALSE(s.vectorsInitialized);
   // The problem is loaded but initialize() has not run, so the factorization has to do that work
   // as well, attaching the pricer included.
   s.factorizeBasis();
   EXPECT_TRUE(s.vectorsInitialized);
   EXPECT_EQ(pricer.attachedSolver(), &s);
   expectVectorsMatchBasis(s);
}

TEST(SolverRefactorization, LeavingVectorsAreRecomputedAfterTheFactorization)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::ROW);
   TvnLPBase<double> lp;
   buildRandomLP(lp, 9, 6, 13);
   loadWithLU(s, lp);
   s.initialize();
   ASSERT_TRUE(s.vectorsInitialized);
   // Both vectors have one entry per covector. They are spoiled while vectorsInitialized stays
   // true, so the repair must come from the refactorization itself and not from the path for stale
   // vectors.
   for(int i = 0; i < s.covectorCount(); ++i)
   {
      (*s.Fvec)[i] = 7.0;
      (*s.CoPvec)[i] = -3.0;
   }
   s.factorizeBasis();
   EXPECT_TRUE(s.vectorsInitialized);
   expectVectorsMatchBasis(s);
}

TEST(SolverRefactorization, SingularMatrixNamesTheTolerances)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   // Column 1 is empty: making it basic gives a singular basis matrix.
   buildLP(s, {{0.0, 4.0}, {0.0, 4.0}},
           {{1.0, 0.0, 5.0, {{0, 1.0}, {1, 1.0}}}, {1.0, 0.0, 5.0, {}}});
   s.loadLinearSolver(new SLUFactor(), true);
   // Two different values, so that the message would show if it swapped them.
   s.setFeasibilityTolerance(1e-7);
   s.setOptimalityTolerance(1e-8);
   // Two basic columns for two rows keep the basis the right size, so the singularity comes from
   // the empty column alone.
   BasisDescriptor d(s);
   d.rowStatuses[0] = BasisDescriptor::NONBASIC_ON_LOWER;
   d.rowStatuses[1] = BasisDescriptor::NONBASIC_ON_LOWER;
   d.colStatuses[0] = BasisDescriptor::BASIC_BOXED;
   d.colStatuses[1] = BasisDescriptor::BASIC_BOXED;
   // Stands outside the try block: loading must accept this basis, and the exception has to come
   // from the factorization.
   s.loadBasisDescriptor(d);
   try
   {
      s.factorizeBasis();
      ADD_FAILURE() << "no exception";
   }
   catch(const TvnStatusException& e)
   {
      EXPECT_EQ(e.message(), "Basis is singular (numerical troubles, feastol = 1e-07, opttol = 1e-08)");
   }
   // The status is recorded even though the call ended in an exception.
   EXPECT_EQ(s.storedStatus, TvnSolver::SINGULAR);
   EXPECT_FALSE(s.vectorsInitialized);
}

TEST(SolverInitialization, SingularBasisLeavesTheVectorsStaleAndTheStrategiesDetached)
{
   StrategyLog log;
   CountingPricer pricer(&log);
   CountingRatioTester tester(&log);
   TvnSolver s(TvnSolver::ENTER, TvnSolver::COLUMN);
   buildLP(s, {{0.0, 4.0}, {0.0, 4.0}},
           {{1.0, 0.0, 5.0, {{0, 1.0}, {1, 1.0}}}, {1.0, 0.0, 5.0, {}}});
   s.loadLinearSolver(new SLUFactor(), true);
   s.loadPricer(&pricer, false);
   s.loadRatioTester(&tester, false);
   BasisDescriptor d(s);
   d.rowStatuses[0] = BasisDescriptor::NONBASIC_ON_LOWER;
   d.rowStatuses[1] = BasisDescriptor::NONBASIC_ON_LOWER;
   s.loadBasisDescriptor(d);
   // The strategies are attached only after the basis has been factorized, so the exception leaves
   // both without a solver.
   EXPECT_THROW(s.initialize(), TvnStatusException);
   EXPECT_FALSE(s.vectorsInitialized);
   EXPECT_EQ(pricer.attachedSolver(), nullptr);
   EXPECT_EQ(tester.attachedSolver(), nullptr);

   // Already SINGULAR: initialize builds nothing.
   ASSERT_EQ(s.basisStatus, TvnBasis::SINGULAR);
   // Unlike the first call, this one has to return without throwing.
   s.initialize();
   EXPECT_FALSE(s.vectorsInitialized);
   EXPECT_EQ(log.attaches, 0);
}

TEST(SolverMaxInfeas, WorstBoundViolationOfThePhase)
{
   TvnLPBase<double> lp;
   buildRandomLP(lp, 5, 7, 17);

   TvnSolver enter(TvnSolver::ENTER, TvnSolver::COLUMN);
   loadWithLU(enter, lp);
   enter.initialize();
   // Bounds and values are set by hand, so the random LP supplies only the dimensions. At 0.5
   // within -1 to 1 nothing is violated.
   for(int p = 0; p < enter.covectorCount(); ++p)
   {
      enter.LBbound[p] = -1.0;
      enter.UBbound[p] = 1.0;
      (*enter.Fvec)[p] = 0.5;
   }
   EXPECT_EQ(enter.maxInfeas(), 0.0);
   (*enter.Fvec)[1] = 1.25;  // above by 0.25
   (*enter.Fvec)[3] = -1.5;  // below by 0.5
   // The result is the largest violation, not the sum: 0.25 and 0.5 give 0.5. These numbers are
   // exact in binary, so EXPECT_EQ is enough.
   EXPECT_EQ(enter.maxInfeas(), 0.5);

   TvnSolver leave(TvnSolver::LEAVE, TvnSolver::COLUMN);
   loadWithLU(leave, lp);
   leave.initialize();
   for(int p = 0; p < leave.covectorCount(); ++p)
   {
      (*leave.CoLbound)[p] = 0.0;
      (*leave.CoUbound)[p] = 2.0;
      (*leave.CoPvec)[p] = 1.0;
   }
   // Infinite bounds keep Pvec from contributing until one of them is lowered below.
   for(int i = 0; i < leave.vectorCount(); ++i)
   {
      (*leave.Lbound)[i] = -infinity;
      (*leave.Ubound)[i] = infinity;
      (*leave.Pvec)[i] = 3.0;
   }
   EXPECT_EQ(leave.maxInfeas(), 0.0);
   (*leave.CoPvec)[2] = 2.25; // 0.25 above
   (*leave.Ubound)[4] = 2.5;  // Pvec 0.5 above
   // When leaving, both pairs are scanned: Pvec gives 3.0 - 2.5 = 0.5, which beats 2.25 - 2.0 =
   // 0.25 from CoPvec. The next change makes CoPvec the worse one.
   EXPECT_EQ(leave.maxInfeas(), 0.5);
   (*leave.CoPvec)[0] = -0.75; // 0.75 below
   EXPECT_EQ(leave.maxInfeas(), 0.75);
}

TEST(SolverStepDeltas, ResetClearsDeltasAndExtraResults)
{
   TvnSolver s(TvnSolver::ENTER, TvnSolver::ROW);
   TvnLPBase<double> lp;
   buildRandomLP(lp, 5, 7, 19);
   loadWithLU(s, lp);
   s.initialize();
   s.Fvec->delta.setEntry(1, 2.0);
   s.Pvec->delta.setEntry(0, -1.0);
   s.CoPvec->delta.setEntry(3, 5.0);
   // All four pointers aim at this stack vector, so the reset may clear them but must not delete
   // what they point to.
   DenseVector<double> extra(3);
   s.extraSolveResult1 = &extra;
   s.extraSolveResult2 = &extra;
   s.extraCoSolveResult1 = &extra;
   s.extraCoSolveResult2 = &extra;
   s.resetStepDeltas();
   for(const DeltaVector<double>* v : {s.Fvec, s.Pvec, s.CoPvec})
   {
      // An empty index list is not enough; the values must be zero as well, for example the 2.0 at
      // position 1 of Fvec.
      EXPECT_EQ(v->delta.size(), 0);
      EXPECT_TRUE(v->delta.isIndexValid());
      for(int i = 0; i < v->delta.dim(); ++i)
         EXPECT_EQ(v->delta[i], 0.0);
   }
   EXPECT_EQ(s.extraSolveResult1, nullptr);
   EXPECT_EQ(s.extraSolveResult2, nullptr);
   EXPECT_EQ(s.extraCoSolveResult1, nullptr);
   EXPECT_EQ(s.extraCoSolveResult2, nullptr);
}

TEST(SolverRefresh, RebuildsWithoutChangingStatusesOrAttaching)
{
   StrategyLog log;
   CountingPricer pricer(&log);
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   TvnLPBase<double> lp;
   buildRandomLP(lp, 7, 10, 23);
   loadWithLU(s, lp);
   s.loadPricer(&pricer, false);
   s.initialize();
   // initialize() would replace both statuses, by the phase and by UNKNOWN, so OPTIMAL surviving
   // shows that refreshVectors() takes another path.
   s.basisStatus = TvnBasis::OPTIMAL;
   s.storedStatus = TvnSolver::OPTIMAL;
   for(int p = 0; p < s.covectorCount(); ++p)
      (*s.Fvec)[p] = 1e6;
   s.vectorsInitialized = false;
   s.refreshVectors();
   EXPECT_TRUE(s.vectorsInitialized);
   EXPECT_EQ(s.basisStatus, TvnBasis::OPTIMAL);
   EXPECT_EQ(s.storedStatus, TvnSolver::OPTIMAL);
   EXPECT_EQ(s.totalShift, 0.0);
   // Here too it differs from initialize(), which sets this bound to the tolerance plus the shift.
   EXPECT_EQ(s.initialShiftBound, 0.0);
   EXPECT_EQ(log.attaches, 1);
   expectVectorsMatchBasis(s);
}

TEST(SolverClearProblem, EmptiesEverythingAndDropsTheBasis)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   TvnLPBase<double> lp;
   buildRandomLP(lp, 6, 8, 29);
   loadWithLU(s, lp);
   // Sense and offset get values other than those expected after clearing, so that the reset is
   // visible.
   s.setSense(SENSE_MINIMIZE);
   s.setObjectiveOffset(4.0);
   s.initialize();
   s.coTestViolations.append(2);
   s.storedStatus = TvnSolver::OPTIMAL;
   s.basisStatus = TvnBasis::OPTIMAL;
   // Taken before clearing, because dualStorage must keep its length and only have its entries set
   // to zero.
   const int dualDim = s.dualStorage.dim();

   s.clearProblem();
   EXPECT_EQ(s.storedStatus, TvnSolver::UNKNOWN);
   EXPECT_EQ(s.basisStatus, TvnBasis::NO_PROBLEM);
   EXPECT_FALSE(s.vectorsInitialized);
   EXPECT_EQ(s.rowCount(), 0);
   EXPECT_EQ(s.columnCount(), 0);
   EXPECT_EQ(s.sense(), SENSE_MAXIMIZE);
   EXPECT_EQ(s.objectiveOffset(), 0.0);
   // Deleting single columns leaves this array at its size, but clearing the problem empties it.
   EXPECT_EQ(s.slackUnitVectors.size(), 0);
   EXPECT_EQ(s.coTestViolations.size(), 0);
   EXPECT_EQ(s.coTestViolationFlags.size(), 0);
   EXPECT_EQ(s.testViolationFlags.size(), 0);
   ASSERT_EQ(s.dualStorage.dim(), dualDim);
   for(int i = 0; i < dualDim; ++i)
      EXPECT_EQ(s.dualStorage[i], 0.0);
   EXPECT_EQ(s.primalStorage.step, 0.0);

   // The solver takes a new problem afterwards.
   buildSmallLP(s);
   // Only the LP is built anew; the linear solver loaded before clearProblem() has to serve for
   // this problem too.
   s.initialize();
   EXPECT_TRUE(s.vectorsInitialized);
   expectVectorsMatchBasis(s);
}

} // namespace
} // namespace tarven
