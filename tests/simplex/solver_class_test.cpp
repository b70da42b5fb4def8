// The solver class: construction values, printers, the role pointers of both
// representations, the accessors the strategies call back, ownership of the
// strategies through copies, assignment and destruction, and the base
// behaviour of the strategy interfaces.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "foundation/messages.h"
#include "tests/simplex/solver_test_support.h"

namespace tarven
{
namespace
{

using namespace testing_support;

// Builds small solvers and reads their fields directly to pin down the state they start in, the
// storage their role pointers select and who deletes the strategies they hold. The start state is
// checked through FreshSolver once per algorithm and representation pair, and the printers through
// printed(), which streams a value into a string. The ownership and copy tests hand the solver
// counting strategies that report to a StrategyLog, so deletions and duplicates can be read after
// a scope has closed. A log must therefore outlive the strategies that write to it. The last tests
// call strategies without any solve, once with a forced allocation failure.
template <class T>
std::string printed(T value)
{
   std::ostringstream out;
   out << value;
   return out.str();
}

struct Form
{
   TvnSolver::AlgorithmType type;
   TvnSolver::Representation rep;
};

class FreshSolver : public ::testing::TestWithParam<Form>
{
};

TEST_P(FreshSolver, StartsEmptyWithDefaultSettings)
{
   const Form f = GetParam();
   TvnSolver s(f.type, f.rep);
   EXPECT_EQ(s.vectorCount(), 0);
   EXPECT_EQ(s.covectorCount(), 0);
   EXPECT_EQ(s.shift(), 0.0);
   EXPECT_EQ(s.entertol(), 1e-6);
   EXPECT_EQ(s.leavetol(), 1e-6);
   EXPECT_EQ(s.iterationLimit(), -1);
   EXPECT_EQ(s.timeLimit(), 1e100);
   EXPECT_EQ(s.objectiveLimit(), 1e100);
   EXPECT_EQ(s.storedStatus, TvnSolver::UNKNOWN);
   EXPECT_EQ(s.basisStatus, TvnBasis::NO_PROBLEM);
   EXPECT_EQ(s.algorithmType, f.type);
   EXPECT_EQ(s.representation, f.rep);
   EXPECT_EQ(s.pricingMode, TvnSolver::PRICE_ALL);
   EXPECT_FALSE(s.vectorsInitialized);
   EXPECT_EQ(s.pricer, nullptr);
   EXPECT_EQ(s.ratioTester, nullptr);
   EXPECT_EQ(s.starter, nullptr);
   EXPECT_EQ(s.maxUpdates, 180);
   EXPECT_EQ(s.degenerateStepLimit, 100);
   EXPECT_EQ(s.displayFrequency, 200);
   EXPECT_EQ(s.sparsityThreshold, 0.6);
   EXPECT_EQ(s.instableLeavePosition, -1);
   EXPECT_FALSE(s.instableEnterCandidate.isValid());
   EXPECT_EQ(s.epsilon(), epsilon_zero);
   // The solver derives from its LP class, so the LP pointer holds the solver's own address. A
   // copy has to set it anew, which the copy test checks.
   EXPECT_EQ(s.LP, &s);
   EXPECT_EQ(s.slackUnitVectors.size(), 0);
   // Capacity, not size: the lists have room for 8 entries before any problem is loaded.
   EXPECT_EQ(s.coTestUpdateList.capacity(), 8);
   EXPECT_EQ(s.testUpdateList.capacity(), 8);
   // ASSERT rather than EXPECT, because the next check dereferences the pointer.
   ASSERT_NE(s.timer, nullptr);
   EXPECT_EQ(s.timer->timerType(), 1);
}

INSTANTIATE_TEST_SUITE_P(AllForms, FreshSolver,
                         ::testing::Values(Form{TvnSolver::ENTER, TvnSolver::COLUMN},
                                           Form{TvnSolver::ENTER, TvnSolver::ROW},
                                           Form{TvnSolver::LEAVE, TvnSolver::COLUMN},
                                           Form{TvnSolver::LEAVE, TvnSolver::ROW}));

TEST(SolverPrinters, WriteTheNamesAndMarkOtherValues)
{
   // The named values run from -13 to 3 without a gap. The last two rows, 4 and -14, lie one step
   // beyond either end and must give the marker instead of a name.
   const struct
   {
      int value;
      const char* name;
   } statuses[] = {{-13, "ERROR"},       {-12, "NO_RATIOTESTER"}, {-11, "NO_PRICER"},
                   {-10, "NO_SOLVER"},   {-9, "NOT_INIT"},        {-8, "ABORT_CYCLING"},
                   {-7, "ABORT_TIME"},   {-6, "ABORT_ITER"},      {-5, "ABORT_VALUE"},
                   {-4, "SINGULAR"},     {-3, "NO_PROBLEM"},      {-2, "REGULAR"},
                   {-1, "RUNNING"},      {0, "UNKNOWN"},          {1, "OPTIMAL"},
                   {2, "UNBOUNDED"},     {3, "INFEASIBLE"},       {4, "?other?"},
                   {-14, "?other?"}};
   for(const auto& c : statuses)
      EXPECT_EQ(printed(static_cast<TvnSolver::SolverStatus>(c.value)), c.name) << c.value;

   // The position in this array is the numeric value of the enumerator, so reordering VarStatus
   // breaks the test. Value 6 is one past the last name and has its own marker, "?invalid?", not
   // the "?other?" of the other printers.
   const char* varNames[] = {"ON_UPPER", "ON_LOWER", "FIXED", "ZERO", "BASIC", "UNDEFINED",
                             "?invalid?"};
   for(int v = 0; v <= 6; ++v)
      EXPECT_EQ(printed(static_cast<TvnSolver::VarStatus>(v)), varNames[v]) << v;

   EXPECT_EQ(printed(TvnSolver::ENTER), "ENTER");
   EXPECT_EQ(printed(TvnSolver::LEAVE), "LEAVE");
   EXPECT_EQ(printed(static_cast<TvnSolver::AlgorithmType>(0)), "?other?");
   EXPECT_EQ(printed(TvnSolver::ROW), "ROW");
   EXPECT_EQ(printed(TvnSolver::COLUMN), "COLUMN");
   EXPECT_EQ(printed(static_cast<TvnSolver::Representation>(2)), "?other?");
}

// The checks compare addresses, not contents: each role pointer must aim at a member of this same
// solver, and the switch must re-aim it. Unequal row and column counts make a missed swap show up
// in the counts too.
TEST(SolverRoles, RepresentationSwitchSwapsStorageAndTolerances)
{
   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   buildSmallLP(s); // 3 rows, 4 columns
   s.setFeasibilityTolerance(1e-7); // enterTolerance in COLUMN
   s.setOptimalityTolerance(1e-8);  // leaveTolerance in COLUMN

   EXPECT_EQ(s.vectorSet, &s.columnSet());
   EXPECT_EQ(s.covectorSet, &s.rowSet());
   EXPECT_EQ(s.Frhs, &s.primalRhsStorage);
   EXPECT_EQ(s.Fvec, &s.primalStorage);
   EXPECT_EQ(s.CoPvecRhs, &s.dualRhsStorage);
   EXPECT_EQ(s.CoPvec, &s.dualStorage);
   EXPECT_EQ(s.Pvec, &s.pricingStorage);
   // Rows are the covectors in COLUMN, so rowPricingVec follows CoPvec and colPricingVec follows
   // Pvec. ROW swaps these two, while Pvec itself stays on pricingStorage in both forms.
   EXPECT_EQ(s.rowPricingVec, s.CoPvec);
   EXPECT_EQ(s.colPricingVec, s.Pvec);
   EXPECT_EQ(s.Ubound, &s.colUpperStorage);
   EXPECT_EQ(s.CoLbound, &s.rowLowerStorage);
   EXPECT_EQ(s.vectorCount(), 4);
   EXPECT_EQ(s.covectorCount(), 3);
   EXPECT_EQ(s.feastol(), 1e-7);
   EXPECT_EQ(s.opttol(), 1e-8);

   // The LP is already loaded, so the switch has to work on a filled solver: the counts go from 4
   // vectors and 3 covectors to 3 and 4.
   s.setRepresentation(TvnSolver::ROW);
   EXPECT_EQ(s.vectorSet, &s.rowSet());
   EXPECT_EQ(s.covectorSet, &s.columnSet());
   EXPECT_EQ(s.Frhs, &s.dualRhsStorage);
   EXPECT_EQ(s.Fvec, &s.dualStorage);
   EXPECT_EQ(s.CoPvecRhs, &s.primalRhsStorage);
   EXPECT_EQ(s.CoPvec, &s.primalStorage);
   EXPECT_EQ(s.Pvec, &s.pricingStorage);
   EXPECT_EQ(s.rowPricingVec, s.Pvec);
   EXPECT_EQ(s.colPricingVec, s.CoPvec);
   EXPECT_EQ(s.Ubound, &s.rowUpperStorage);
   EXPECT_EQ(s.Lbound, &s.rowLowerStorage);
   EXPECT_EQ(s.CoUbound, &s.colUpperStorage);
   EXPECT_EQ(s.CoLbound, &s.colLowerStorage);
   EXPECT_EQ(s.vectorCount(), 3);
   EXPECT_EQ(s.covectorCount(), 4);
   // entertol and leavetol keep their values; feastol and opttol trade them.
   EXPECT_EQ(s.entertol(), 1e-7);
   EXPECT_EQ(s.leavetol(), 1e-8);
   EXPECT_EQ(s.feastol(), 1e-8);
   EXPECT_EQ(s.opttol(), 1e-7);
}

TEST(SolverAccessors, IdsBasicnessAndVectorsInBothRepresentations)
{
   for(TvnSolver::Representation rep : {TvnSolver::COLUMN, TvnSolver::ROW})
   {
      SCOPED_TRACE(rep == TvnSolver::COLUMN ? "COLUMN" : "ROW");
      TvnSolver s(TvnSolver::LEAVE, rep);
      TvnLPBase<double> lp;
      buildSmallLP(lp);
      loadWithLU(s, lp);

      for(int i = 0; i < s.vectorCount(); ++i)
      {
         // Row ids and column ids can carry the same number, so the kind is checked along with the
         // round trip through indexOf.
         const VectorId id = s.vectorIdAt(i);
         EXPECT_EQ(id.isRowId(), rep == TvnSolver::ROW);
         EXPECT_EQ(s.indexOf(id), i);
         // A vector of the representation's own kind is its LP vector.
         const SparseVector<double>& own =
            rep == TvnSolver::ROW ? s.rowVector(i) : s.columnVector(i);
         // Equal addresses show that vectorOf returns a reference to the LP's own vector and not
         // to a copy.
         EXPECT_EQ(&s.vectorOf(id), &own);
      }
      for(int i = 0; i < s.covectorCount(); ++i)
      {
         const VectorId id = s.covectorIdAt(i);
         EXPECT_EQ(id.isColId(), rep == TvnSolver::ROW);
         EXPECT_EQ(s.indexOf(id), i);
         // A covector stands for a slack: the unit vector of its number.
         const SparseVector<double>& unit = s.vectorOf(id);
         // Stops here if the vector has no entry, since the next lines read entry 0. For covector
         // 2 the vector is a single 1.0 at index 2.
         ASSERT_EQ(unit.size(), 1);
         EXPECT_EQ(unit.index(0), i);
         EXPECT_EQ(unit.value(0), 1.0);
      }
      // The slack basis: in COLUMN the rows are basic, in ROW the columns
      // are nonbasic (their statuses negative), i.e. basic in the row form.
      for(int p = 0; p < s.covectorCount(); ++p)
         EXPECT_TRUE(s.isBasicId(s.basisIds[p]));
      // The covectors fill the basis, so no vector of the representation's own kind may count as
      // basic: in COLUMN the 3 rows are basic and the 4 columns are not.
      for(int i = 0; i < s.vectorCount(); ++i)
         EXPECT_FALSE(s.isBasicId(s.vectorIdAt(i)));
      EXPECT_EQ(s.iterationCount(), s.exchangeCount);
   }
}

TEST(SolverOwnership, DestroyingDeletesOnlyOwnedStrategiesExactlyOnce)
{
   // Separate logs keep a wrong deletion of the borrowed pricer from being hidden in the count of
   // the owned strategies.
   StrategyLog borrowedLog;
   StrategyLog ownedLog;
   CountingPricer borrowed(&borrowedLog);
   {
      // The inner scope makes the solver's destructor run before the counts are read.
      TvnSolver s(TvnSolver::LEAVE, TvnSolver::ROW);
      s.loadPricer(&borrowed, false);
      s.loadRatioTester(new CountingRatioTester(&ownedLog), true);
      s.loadStarter(new CountingStarter(&ownedLog), true);
   }
   EXPECT_EQ(borrowedLog.destroyed, 0);
   EXPECT_STREQ(borrowed.strategyName(), "Counting"); // still usable
   EXPECT_EQ(ownedLog.destroyed, 2);

   StrategyLog log;
   {
      TvnSolver s(TvnSolver::LEAVE, TvnSolver::ROW);
      s.loadPricer(new CountingPricer(&log), true);
      // Replacing an owned pricer deletes it; loading the same one again keeps it.
      TvnPricer* second = new CountingPricer(&log);
      s.loadPricer(second, true);
      EXPECT_EQ(log.destroyed, 1);
      // Deleting the old pricer without comparing it to the new one would leave the solver with a
      // dangling pointer here. The count stays at 1 until the solver's end deletes the second
      // pricer.
      s.loadPricer(second, true);
      EXPECT_EQ(log.destroyed, 1);
      EXPECT_EQ(s.pricer, second);
   }
   EXPECT_EQ(log.destroyed, 2);

   // Deleting through either base destroys the whole solver.
   StrategyLog baseLog;
   // The delete goes through the base pointer, so it reaches the pricer only if the base
   // destructor is virtual. The cast down is needed just for loadPricer.
   TvnLPBase<double>* asLP = new TvnSolver(TvnSolver::LEAVE, TvnSolver::ROW);
   static_cast<TvnSolver*>(asLP)->loadPricer(new CountingPricer(&baseLog), true);
   delete asLP;
   EXPECT_EQ(baseLog.destroyed, 1);
   TvnBasis* asBasis = new TvnSolver(TvnSolver::LEAVE, TvnSolver::ROW);
   static_cast<TvnSolver*>(asBasis)->loadPricer(new CountingPricer(&baseLog), true);
   delete asBasis;
   EXPECT_EQ(baseLog.destroyed, 2);
}

TEST(SolverCopies, CopyAndAssignmentDuplicateStrategiesAndReaimEverything)
{
   StrategyLog log;
   // The source borrows these three stack objects, so the deletions counted below come from
   // duplicates alone.
   CountingPricer pricer(&log);
   CountingRatioTester tester(&log);
   CountingStarter starter(&log);
   TvnLPBase<double> lp;
   buildSmallLP(lp);

   TvnSolver source(TvnSolver::LEAVE, TvnSolver::COLUMN);
   loadWithLU(source, lp);
   source.loadPricer(&pricer, false);
   source.loadRatioTester(&tester, false);
   source.loadStarter(&starter, false);
   source.setIterationLimit(17);
   source.setBothTolerances(1e-5);

   // Runs for the copy constructor and for assignment alike. A failing ASSERT in here returns from
   // the lambda only, and the calling test goes on.
   auto expectOwnCopy = [&](TvnSolver& copy) {
      EXPECT_EQ(copy.LP, &copy);
      EXPECT_EQ(copy.vectorSet, &copy.columnSet());
      EXPECT_EQ(copy.covectorSet, &copy.rowSet());
      EXPECT_EQ(copy.Fvec, &copy.primalStorage);
      EXPECT_EQ(copy.CoPvecRhs, &copy.dualRhsStorage);
      EXPECT_EQ(copy.CoUbound, &copy.rowUpperStorage);
      ASSERT_NE(copy.pricer, nullptr);
      EXPECT_NE(copy.pricer, &pricer);
      // Ownership is not copied from the source: the source borrows its pricer, yet the copy made
      // its duplicate itself and so must delete it.
      EXPECT_TRUE(copy.ownsPricer);
      // The duplicate is attached to the copy even though the source's own pricer was never
      // attached to any solver.
      EXPECT_EQ(copy.pricer->attachedSolver(), &copy);
      ASSERT_NE(copy.ratioTester, nullptr);
      EXPECT_NE(copy.ratioTester, &tester);
      EXPECT_TRUE(copy.ownsRatioTester);
      EXPECT_EQ(copy.ratioTester->attachedSolver(), &copy);
      ASSERT_NE(copy.starter, nullptr);
      EXPECT_NE(copy.starter, &starter);
      EXPECT_TRUE(copy.ownsStarter);
      EXPECT_EQ(copy.iterationLimit(), 17);
      EXPECT_EQ(copy.entertol(), 1e-5);
      EXPECT_NE(copy.timer, source.timer);
      EXPECT_EQ(copy.rowCount(), 3);
      EXPECT_EQ(copy.columnCount(), 4);
      // Basis vectors point into the copy, never into the source.
      ASSERT_TRUE(copy.vectorsLoaded);
      for(int p = 0; p < copy.covectorCount(); ++p)
         EXPECT_EQ(copy.basisVectors[p], &copy.vectorOf(copy.basisIds[p])) << p;
      // The source keeps its own strategies.
      EXPECT_EQ(source.pricer, &pricer);
      EXPECT_FALSE(source.ownsPricer);
   };

   {
      TvnSolver copy(source);
      expectOwnCopy(copy);
      // One duplicate each for the pricer, the ratio tester and the starter.
      EXPECT_EQ(log.duplicates, 3);
      expectConsistent(copy);
   }
   EXPECT_EQ(log.destroyed, 3);

   {
      // Starts in the opposite algorithm and representation, so the assignment has to overwrite
      // both and re-aim the role pointers.
      TvnSolver target(TvnSolver::ENTER, TvnSolver::ROW);
      // Declared after target and so destroyed before it. That works because the assignment has by
      // then deleted the one pricer that points to this log.
      StrategyLog targetLog;
      target.loadPricer(new CountingPricer(&targetLog), true);
      target = source;
      EXPECT_EQ(targetLog.destroyed, 1); // its own owned pricer went first
      expectOwnCopy(target);
      EXPECT_EQ(target.algorithmType, TvnSolver::LEAVE);
      EXPECT_EQ(target.representation, TvnSolver::COLUMN);
      expectConsistent(target);

      // Self-assignment changes nothing.
      TvnPricer* before = target.pricer;
      const int duplicates = log.duplicates;
      TvnSolver& alias = target;
      // Deleting the owned pricer first and then duplicating the source's would read a deleted
      // object here, as both are the same.
      target = alias;
      EXPECT_EQ(target.pricer, before);
      EXPECT_EQ(log.duplicates, duplicates);
      EXPECT_EQ(target.iterationLimit(), 17);
   }
   // Three duplicates died with the first copy and three more with target.
   EXPECT_EQ(log.destroyed, 6);
   EXPECT_EQ(pricer.attachedSolver(), nullptr); // never attached: vectors not initialized
}

TEST(StrategyInterfaces, BaseBehaviour)
{
   StrategyLog log;
   CountingPricer pricer(&log);
   EXPECT_EQ(pricer.attachedSolver(), nullptr);
   EXPECT_EQ(pricer.tolerance(), 0.0);
   EXPECT_TRUE(pricer.checkConsistency());
   pricer.setTolerance(1e-4);
   EXPECT_EQ(pricer.tolerance(), 1e-4);

   CountingRatioTester tester(&log);
   // Values below 1e-16, zero and negative ones included, are raised to 1e-16. The limit itself
   // and anything larger, such as 1e-9, are stored as given.
   const struct
   {
      double given;
      double stored;
   } tolerances[] = {{0.0, 1e-16}, {-1.0, 1e-16}, {1e-20, 1e-16}, {1e-16, 1e-16}, {1e-9, 1e-9}};
   for(const auto& c : tolerances)
   {
      tester.setBoundTolerance(c.given);
      EXPECT_EQ(tester.boundTolerance(), c.stored) << c.given;
   }

   TvnSolver s(TvnSolver::LEAVE, TvnSolver::COLUMN);
   tester.attachSolver(&s);
   TvnRatioTester* copy = tester.duplicate();
   // A duplicate keeps the solver pointer of its original, so a solver that takes one over has to
   // attach it to itself, as the copies above do. The caller owns the duplicate and deletes it.
   EXPECT_EQ(copy->attachedSolver(), &s);
   EXPECT_STREQ(copy->strategyName(), "CountingRT");
   delete copy;
   pricer.attachSolver(&s);
   TvnPricer* pricerCopy = pricer.duplicate();
   EXPECT_EQ(pricerCopy->attachedSolver(), &s);
   EXPECT_EQ(pricerCopy->tolerance(), 1e-4);
   EXPECT_EQ(pricerCopy->comparator.candidates, nullptr);
   delete pricerCopy;

   // Larger values first.
   CandidateComparator compare;
   PriceCandidate a{0, 3.0};
   PriceCandidate b{1, 1.0};
   // The sign works as in a three-way comparison: 3.0 against 1.0 gives a negative result, which
   // puts a before b.
   EXPECT_LT(compare(a, b), 0.0);
   EXPECT_GT(compare(b, a), 0.0);
}

TEST(StrategyInterfaces, FailedAllocationOfADuplicateThrowsTheMemoryException)
{
   StrategyLog log;
   CountingPricer pricer(&log);
   // Set only once the pricer exists, so that the failure hits the allocation inside duplicate().
   setAllocationFailureCountdown(0);
   // EXPECT_THROW lets the test go on after a miss, so the reset below still runs. The delete is
   // reached only if nothing was thrown.
   EXPECT_THROW(
      {
         TvnPricer* p = pricer.duplicate();
         delete p;
      },
      TvnMemoryException);
   // The countdown belongs to no object that would restore it, so it is switched off by hand
   // before other code allocates.
   setAllocationFailureCountdown(-1);
}

} // namespace
} // namespace tarven
