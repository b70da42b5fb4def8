// Single entering and leaving steps of the solver, driven without the solve
// loop: a small LP is loaded with a slack basis, the vectors are
// initialized, and `enter` or `leave` is called with a candidate the test
// chooses. The ratio tester is the test's own: a plain textbook ratio test,
// or scripted answers (a fixed position or id, a refusal). Each step is
// checked against independent truth: the vectors it updated against the
// vectors recomputed from the new basis, hand-computed vertices and optimal
// values, rays checked as improving recession directions and Farkas vectors
// checked as infeasibility proofs of the LP itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "foundation/exceptions.h"
#include "lu/slufactor.h"
#include "simplex/pricer.h"
#include "simplex/pricers/dantzig.h"
#include "simplex/ratiotester.h"
#include "simplex/solver.h"

namespace tarven
{
namespace
{

constexpr double INF = 1e100;
using Status = BasisDescriptor::VectorStatus;

struct RowData
{
   double lhs;
   double rhs;
};

struct ColData
{
   double objective; ///< in the user's sense
   double lower;
   double upper;
   std::vector<std::pair<int, double>> entries; ///< (row, value)
};

struct LpData
{
   OptimizationSense sense;
   std::vector<RowData> rows;
   std::vector<ColData> cols;
};

void buildLP(TvnLPBase<double>& lp, const LpData& data)
{
   lp.setSense(data.sense);
   for(const RowData& r : data.rows)
   {
      LPRowRecord<double> row;
      row.setLeftSide(r.lhs);
      row.setRightSide(r.rhs);
      lp.appendRow(row);
   }
   for(const ColData& c : data.cols)
   {
      OwnedSparseVector<double> vec(static_cast<int>(c.entries.size()) + 1);
      for(const auto& e : c.entries)
         vec.append(e.first, e.second);
      lp.appendColumn(LPColRecord<double>(c.objective, c.lower, vec, c.upper));
   }
}

/// A pricer that never picks: the tests choose the candidates.
class IdlePricer : public TvnPricer
{
public:
   IdlePricer() : TvnPricer("idle") {}
   int pickLeaving() override
   {
      return -1;
   }
   VectorId pickEntering() override
   {
      return VectorId();
   }
   TvnPricer* duplicate() const override
   {
      return new IdlePricer(*this);
   }
};

/// Ratio tester of the tests. TEXTBOOK: the smallest ratio to a finite bound
/// over the entries whose pivot exceeds 1e-7 (first one on ties), nothing
/// when no bound is reached within |val|. SCRIPTED: answers the test's
/// position or id with the test's step; REFUSE: changes val and names
/// nothing.
class StepTester : public TvnRatioTester
{
public:
   enum Mode
   {
      TEXTBOOK,
      SCRIPTED,
      REFUSE
   };
   Mode mode = TEXTBOOK;
   int scriptedPosition = -1;
   VectorId scriptedId;
   double scriptedStep = 0.0;
   int calls = 0;
   double lastEnterTest = 0.0;

   StepTester() : TvnRatioTester("step tester", 1e-9) {}

   int pickLeaving(double& val, double enterTest) override
   {
      ++calls;
      lastEnterTest = enterTest;
      if(mode == REFUSE)
      {
         val *= 0.5;
         return -1;
      }
      if(mode == SCRIPTED)
      {
         val = scriptedStep;
         return scriptedPosition;
      }
      const DeltaVector<double>& fvec = *solver->Fvec;
      double best = std::fabs(val);
      int position = -1;
      for(int i = 0; i < fvec.dim(); ++i)
      {
         const double ratio = ratioToBound(fvec[i], val > 0 ? fvec.delta[i] : -fvec.delta[i],
                                           solver->UBbound[i], solver->LBbound[i]);
         if(ratio < best)
         {
            best = ratio;
            position = i;
         }
      }
      if(position >= 0)
         val = val > 0 ? best : -best;
      return position;
   }

   VectorId pickEntering(double& val, int /*leavePosition*/) override
   {
      ++calls;
      if(mode == REFUSE)
      {
         val *= 0.5;
         return VectorId();
      }
      if(mode == SCRIPTED)
      {
         val = scriptedStep;
         return scriptedId;
      }
      double best = std::fabs(val);
      VectorId chosen;
      const DeltaVector<double>& pvec = *solver->Pvec;
      for(int i = 0; i < pvec.dim(); ++i)
      {
         const double ratio = ratioToBound(pvec[i], val > 0 ? pvec.delta[i] : -pvec.delta[i],
                                           (*solver->Ubound)[i], (*solver->Lbound)[i]);
         if(ratio < best)
         {
            best = ratio;
            chosen = solver->vectorIdAt(i);
         }
      }
      const DeltaVector<double>& copvec = *solver->CoPvec;
      for(int i = 0; i < copvec.dim(); ++i)
      {
         const double ratio =
            ratioToBound(copvec[i], val > 0 ? copvec.delta[i] : -copvec.delta[i],
                         (*solver->CoUbound)[i], (*solver->CoLbound)[i]);
         if(ratio < best)
         {
            best = ratio;
            chosen = solver->covectorIdAt(i);
         }
      }
      if(chosen.isValid())
         val = val > 0 ? best : -best;
      return chosen;
   }

   TvnRatioTester* duplicate() const override
   {
      return new StepTester(*this);
   }

private:
   /// How far value x may move at rate `rate` per unit step before it meets
   /// a finite bound; 1e100 when it never does.
   static double ratioToBound(double x, double rate, double upper, double lower)
   {
      if(rate > 1e-7 && upper < INF)
         return std::max(0.0, (upper - x) / rate);
      if(rate < -1e-7 && lower > -INF)
         return std::max(0.0, (x - lower) / -rate);
      return INF;
   }
};

/// The solver with a slack basis: rows basic, columns at their lower bound
/// when it is finite (fixed when both are equal), else at the upper one, else
/// free.
class StepFixture
{
public:
   IdlePricer pricer;
   StepTester tester;
   TvnSolver solver;

   StepFixture(const LpData& data, TvnSolver::AlgorithmType type,
               TvnSolver::Representation rep)
      : solver(type, rep, 0)
   {
      TvnLPBase<double> lp;
      buildLP(lp, data);
      solver.loadProblem(lp);
      solver.loadLinearSolver(new SLUFactor(), true);
      solver.loadPricer(&pricer, false);
      solver.loadRatioTester(&tester, false);

      BasisDescriptor d(solver);
      for(int i = 0; i < solver.rowCount(); ++i)
         d.rowStatuses[i] = solver.rowBasicStatus(i);
      for(int j = 0; j < solver.columnCount(); ++j)
      {
         const double lower = solver.lowerBound(j);
         const double upper = solver.upperBound(j);
         if(lower > -INF)
            d.colStatuses[j] = lower == upper ? BasisDescriptor::NONBASIC_FIXED
                                              : BasisDescriptor::NONBASIC_ON_LOWER;
         else if(upper < INF)
            d.colStatuses[j] = BasisDescriptor::NONBASIC_ON_UPPER;
         else
            d.colStatuses[j] = BasisDescriptor::NONBASIC_FREE;
      }
      solver.loadBasisDescriptor(d);
      solver.initialize();
      solver.resetStepDeltas();
   }

   int& colStatus(int j)
   {
      return solver.descriptor.colStatuses[j];
   }
   int& rowStatus(int i)
   {
      return solver.descriptor.rowStatuses[i];
   }
   VectorId col(int j) const
   {
      return solver.columnId(j);
   }
   VectorId row(int i) const
   {
      return solver.rowId(i);
   }
   /// The basis position that holds `id`, -1 if none.
   int positionOf(const VectorId& id) const
   {
      for(int p = 0; p < solver.basisIds.size(); ++p)
         if(solver.basisIds[p].info == id.info && solver.basisIds[p].index == id.index)
            return p;
      return -1;
   }
   /// The primal values of the columns: in COLUMN from Fvec at the basic
   /// columns and the bounds of the nonbasic ones, in ROW the values of CoPvec.
   std::vector<double> primal()
   {
      std::vector<double> x(solver.columnCount(), 0.0);
      for(int j = 0; j < solver.columnCount(); ++j)
      {
         if(solver.representation == TvnSolver::ROW)
         {
            x[j] = (*solver.CoPvec)[j];
            continue;
         }
         switch(colStatus(j))
         {
         case BasisDescriptor::NONBASIC_ON_LOWER:
         case BasisDescriptor::NONBASIC_FIXED:
            x[j] = solver.lowerBound(j);
            break;
         case BasisDescriptor::NONBASIC_ON_UPPER:
            x[j] = solver.upperBound(j);
            break;
         case BasisDescriptor::NONBASIC_FREE:
            x[j] = 0.0;
            break;
         default:
            x[j] = (*solver.Fvec)[positionOf(col(j))];
            break;
         }
      }
      return x;
   }
   /// One step of the chosen algorithm on the best candidate by the most
   /// negative test value; resets the step deltas as the solve loop does.
   /// Returns 0 when no candidate is left, 1 after a step, -1 after a claim.
   int priceAndStep()
   {
      if(solver.algorithmType == TvnSolver::ENTER)
      {
         double best = -solver.leavetol();
         VectorId chosen;
         for(int i = 0; i < solver.vectorCount(); ++i)
            if(solver.theTest[i] < best)
            {
               best = solver.theTest[i];
               chosen = solver.vectorIdAt(i);
            }
         for(int i = 0; i < solver.covectorCount(); ++i)
            if(solver.theCoTest[i] < best)
            {
               best = solver.theCoTest[i];
               chosen = solver.covectorIdAt(i);
            }
         if(!chosen.isValid())
            return 0;
         const bool ok = solver.enter(chosen);
         solver.resetStepDeltas();
         return ok ? 1 : -1;
      }
      double best = -solver.entertol();
      int position = -1;
      for(int i = 0; i < solver.covectorCount(); ++i)
         if(solver.theCoTest[i] < best)
         {
            best = solver.theCoTest[i];
            position = i;
         }
      if(position < 0)
         return 0;
      const bool ok = solver.leave(position);
      solver.resetStepDeltas();
      return ok ? 1 : -1;
   }
};

/// The vectors that a step updates agree with those recomputed from the new
/// basis: both right-hand sides rebuilt from the statuses and bound stores
/// (so bound shifts in force stay in force), Fvec and CoPvec solved afresh
/// with them, Pvec multiplied out, and the test values rebuilt (these are
/// compared by their violations, min(t, 0): a step may leave a satisfied
/// test at 0).
::testing::AssertionResult agreesWithRecomputation(TvnSolver& solver)
{
   const DenseVector<double> frhs(*solver.Frhs);
   const DenseVector<double> copvecRhs(*solver.CoPvecRhs);
   const DenseVector<double> fvec(*solver.Fvec);
   const DenseVector<double> copvec(*solver.CoPvec);
   const DenseVector<double> pvec(*solver.Pvec);
   const DenseVector<double> coTest(solver.theCoTest);
   const DenseVector<double> test(solver.theTest);
   const bool enter = solver.algorithmType == TvnSolver::ENTER;

   solver.rebuildFrhs();
   if(enter)
      solver.rebuildCoPvecRhsEnter();
   else
      solver.rebuildCoPvecRhsLeave();
   solver.solveTransposedDense(*solver.CoPvec, *solver.CoPvecRhs);
   solver.rebuildPvec();
   solver.linearSolver->solveDense(*solver.Fvec, *solver.Frhs);
   if(enter)
   {
      solver.rebuildCoTest();
      solver.rebuildTest();
   }
   else
      solver.rebuildLeaveTest();

   auto compare = [](const char* what, const DenseVector<double>& a,
                     const DenseVectorView<double>& b,
                     bool violationsOnly) -> ::testing::AssertionResult {
      for(int i = 0; i < a.dim(); ++i)
      {
         const double x = violationsOnly ? std::min(a[i], 0.0) : a[i];
         const double y = violationsOnly ? std::min(b[i], 0.0) : b[i];
         if(std::fabs(x - y) > 1e-9 * (1.0 + std::fabs(y)))
            return ::testing::AssertionFailure()
                   << what << "[" << i << "] updated " << a[i] << ", recomputed " << b[i];
      }
      return ::testing::AssertionSuccess();
   };
   auto result = compare("Frhs", frhs, *solver.Frhs, false);
   if(result)
      result = compare("CoPvecRhs", copvecRhs, *solver.CoPvecRhs, false);
   if(result)
      result = compare("Fvec", fvec, *solver.Fvec, false);
   if(result)
      result = compare("CoPvec", copvec, *solver.CoPvec, false);
   if(result && (!enter || solver.pricingMode == TvnSolver::PRICE_ALL))
      result = compare("Pvec", pvec, *solver.Pvec, false);
   if(result)
      result = compare("theCoTest", coTest, solver.theCoTest, true);
   if(result && enter)
      result = compare("theTest", test, solver.theTest, true);
   return result;
}

/// Dense copy of a sparse result vector of dimension n.
std::vector<double> densify(const SparseVector<double>& v, int n)
{
   std::vector<double> d(n, 0.0);
   for(int k = 0; k < v.size(); ++k)
      d[v.index(k)] += v.value(k);
   return d;
}

/// r is a primal ray of the LP: nonzero, inside the recession cone of the
/// bounds and rows, and improving the stored (maximizing) objective.
::testing::AssertionResult isImprovingRay(const TvnSolver& lp, const std::vector<double>& r)
{
   double norm = 0.0;
   double gain = 0.0;
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      norm = std::max(norm, std::fabs(r[j]));
      gain += lp.storedObjective(j) * r[j];
      if(lp.lowerBound(j) > -INF && r[j] < -1e-9)
         return ::testing::AssertionFailure() << "column " << j << " falls below its lower bound";
      if(lp.upperBound(j) < INF && r[j] > 1e-9)
         return ::testing::AssertionFailure() << "column " << j << " grows past its upper bound";
   }
   if(norm < 1e-9)
      return ::testing::AssertionFailure() << "the ray is zero";
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const double a = lp.rowVector(i).dot(DenseVectorView<double>(
         static_cast<int>(r.size()), const_cast<double*>(r.data())));
      if(lp.rightSide(i) < INF && a > 1e-9)
         return ::testing::AssertionFailure() << "row " << i << " activity grows past its rhs";
      if(lp.leftSide(i) > -INF && a < -1e-9)
         return ::testing::AssertionFailure() << "row " << i << " activity falls below its lhs";
   }
   if(gain <= 1e-9)
      return ::testing::AssertionFailure() << "the ray does not improve the objective: " << gain;
   return ::testing::AssertionSuccess();
}

/// y proves infeasibility: the range of y^T A x over the column bounds and
/// the range of y^T s over the row sides do not meet.
::testing::AssertionResult provesInfeasibility(const TvnSolver& lp, const std::vector<double>& y)
{
   std::vector<double> a(lp.columnCount(), 0.0);
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const SparseVector<double>& row = lp.rowVector(i);
      for(int k = 0; k < row.size(); ++k)
         a[row.index(k)] += y[i] * row.value(k);
   }
   // [activityLow, activityHigh] of a^T x; infinite ends flagged.
   double activityLow = 0.0, activityHigh = 0.0;
   bool lowInfinite = false, highInfinite = false;
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      if(std::fabs(a[j]) <= 1e-12)
         continue;
      const double atLower = lp.lowerBound(j);
      const double atUpper = lp.upperBound(j);
      const double small = a[j] > 0 ? atLower : atUpper;
      const double large = a[j] > 0 ? atUpper : atLower;
      if(std::fabs(small) >= INF)
         lowInfinite = true;
      else
         activityLow += a[j] * small;
      if(std::fabs(large) >= INF)
         highInfinite = true;
      else
         activityHigh += a[j] * large;
   }
   double sideLow = 0.0, sideHigh = 0.0;
   bool sideLowInfinite = false, sideHighInfinite = false;
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      if(std::fabs(y[i]) <= 1e-12)
         continue;
      const double small = y[i] > 0 ? lp.leftSide(i) : lp.rightSide(i);
      const double large = y[i] > 0 ? lp.rightSide(i) : lp.leftSide(i);
      if(std::fabs(small) >= INF)
         sideLowInfinite = true;
      else
         sideLow += y[i] * small;
      if(std::fabs(large) >= INF)
         sideHighInfinite = true;
      else
         sideHigh += y[i] * large;
   }
   const bool activityBelow = !highInfinite && !sideLowInfinite && activityHigh < sideLow - 1e-9;
   const bool activityAbove = !lowInfinite && !sideHighInfinite && activityLow > sideHigh + 1e-9;
   if(activityBelow || activityAbove)
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << "the activity range [" << activityLow << ", "
                                        << activityHigh << "] meets the side range [" << sideLow
                                        << ", " << sideHigh << "]";
}

// ---------------------------------------------------------------------------
// Test LPs
// ---------------------------------------------------------------------------

/// max 3x0 + 2x1, x0 + x1 <= 4, x0 + 3x1 <= 7, 0 <= x0 <= 3, x1 >= 0:
/// x0 first flips to its upper bound, optimum (3, 1) with value 11.
LpData boxedMax()
{
   return {SENSE_MAXIMIZE, {{-INF, 4.0}, {-INF, 7.0}},
           {{3.0, 0.0, 3.0, {{0, 1.0}, {1, 1.0}}}, {2.0, 0.0, INF, {{0, 1.0}, {1, 3.0}}}}};
}

/// max x0 + 2x1 with a ranged row -1 <= x0 - x1 <= 2, an equality
/// x0 + x1 + x2 = 0 with x2 free, x0 + x1 + x3 <= 3 and x3 fixed at 0:
/// optimum x = (1, 2, -3, 0) with value 5.
LpData rangedEqualityFree()
{
   return {SENSE_MAXIMIZE, {{-1.0, 2.0}, {0.0, 0.0}, {-INF, 3.0}},
           {{1.0, 0.0, INF, {{0, 1.0}, {1, 1.0}, {2, 1.0}}},
            {2.0, 0.0, INF, {{0, -1.0}, {1, 1.0}, {2, 1.0}}},
            {0.0, -INF, INF, {{1, 1.0}}},
            {5.0, 0.0, 0.0, {{2, 1.0}}}}};
}

/// max x0 + x1, x0 - x1 <= 1, x >= 0: unbounded along (1, 1).
LpData unboundedMax()
{
   return {SENSE_MAXIMIZE,
           {{-INF, 1.0}},
           {{1.0, 0.0, INF, {{0, 1.0}}}, {1.0, 0.0, INF, {{0, -1.0}}}}};
}

/// min x0 + x1, x0 + 2x1 >= 2, 3x0 + x1 >= 3, x >= 0: optimum (0.8, 0.6), 1.4.
/// The slack basis is dual feasible.
LpData coveringMin()
{
   return {SENSE_MINIMIZE, {{2.0, INF}, {3.0, INF}},
           {{1.0, 0.0, INF, {{0, 1.0}, {1, 3.0}}}, {1.0, 0.0, INF, {{0, 2.0}, {1, 1.0}}}}};
}

/// min 2x0 + 3x1 + x2 + 0x3, x0 + x1 + x2 >= 4, 1 <= x0 - x1 <= 3,
/// x2 - x3 = 1, 0 <= x0 <= 10, x1, x2, x3 >= 0: optimum 5 (x0 = 1, x2 = 3).
LpData rangedEqualityMin()
{
   return {SENSE_MINIMIZE, {{4.0, INF}, {1.0, 3.0}, {1.0, 1.0}},
           {{2.0, 0.0, 10.0, {{0, 1.0}, {1, 1.0}}},
            {3.0, 0.0, INF, {{0, 1.0}, {1, -1.0}}},
            {1.0, 0.0, INF, {{0, 1.0}, {2, 1.0}}},
            {0.0, 0.0, INF, {{2, -1.0}}}}};
}

/// min x0 + x1, x0 - x1 >= 2, x0 <= 1 (a row), x >= 0: infeasible.
LpData infeasibleMin()
{
   return {SENSE_MINIMIZE, {{2.0, INF}, {-INF, 1.0}},
           {{1.0, 0.0, INF, {{0, 1.0}, {1, 1.0}}}, {1.0, 0.0, INF, {{0, -1.0}}}}};
}

struct RunCase
{
   const char* name;
   LpData (*lp)();
   TvnSolver::AlgorithmType type;
   TvnSolver::Representation rep;
   enum
   {
      OPTIMAL,
      UNBOUNDED,
      INFEASIBLE
   } expected;
   double optimum; ///< in the user's sense
};

std::ostream& operator<<(std::ostream& out, const RunCase& c)
{
   return out << c.name;
}

class StepSequence : public ::testing::TestWithParam<RunCase>
{
};

// Repeated steps from the slack basis, each checked against the vectors
// recomputed from its new basis, end at the known optimum or at a claim
// whose ray or Farkas vector is checked on the LP itself. Primal-flavour
// runs (ENTER/COLUMN, LEAVE/ROW) start primal feasible, dual-flavour runs
// (LEAVE/COLUMN, ENTER/ROW) dual feasible.
TEST_P(StepSequence, EndsAtOptimumOrAtAValidClaim)
{
   const RunCase& c = GetParam();
   StepFixture f(c.lp(), c.type, c.rep);
   // The runs start feasible for their flavour: no bound shift in force.
   ASSERT_EQ(f.solver.shift(), 0.0);
   // A stale entry that a claim must replace.
   f.solver.primalRayVector.append(0, 42.0);
   f.solver.dualFarkasVector.append(0, 42.0);

   int outcome = 1;
   int steps = 0;
   while(outcome == 1 && steps < 50)
   {
      outcome = f.priceAndStep();
      ++steps;
      if(outcome == 1)
      {
         ASSERT_TRUE(agreesWithRecomputation(f.solver)) << "after step " << steps;
      }
   }
   ASSERT_LT(steps, 50) << "no end after 50 steps";

   switch(c.expected)
   {
   case RunCase::OPTIMAL:
   {
      ASSERT_EQ(outcome, 0);
      const std::vector<double> x = f.primal();
      double value = 0.0;
      for(int j = 0; j < f.solver.columnCount(); ++j)
      {
         value += f.solver.objective(j) * x[j];
         EXPECT_GE(x[j], f.solver.lowerBound(j) - 1e-9) << "column " << j;
         EXPECT_LE(x[j], f.solver.upperBound(j) + 1e-9) << "column " << j;
      }
      for(int i = 0; i < f.solver.rowCount(); ++i)
      {
         const double a = f.solver.rowVector(i).dot(
            DenseVectorView<double>(static_cast<int>(x.size()), const_cast<double*>(x.data())));
         EXPECT_GE(a, f.solver.leftSide(i) - 1e-9) << "row " << i;
         EXPECT_LE(a, f.solver.rightSide(i) + 1e-9) << "row " << i;
      }
      EXPECT_NEAR(value, c.optimum, 1e-9);
      break;
   }
   case RunCase::UNBOUNDED:
      ASSERT_EQ(outcome, -1);
      EXPECT_EQ(f.solver.basisStatus, TvnBasis::UNBOUNDED);
      EXPECT_TRUE(isImprovingRay(f.solver,
                                 densify(f.solver.primalRayVector, f.solver.columnCount())));
      break;
   case RunCase::INFEASIBLE:
      ASSERT_EQ(outcome, -1);
      EXPECT_EQ(f.solver.basisStatus, TvnBasis::INFEASIBLE);
      EXPECT_TRUE(provesInfeasibility(f.solver,
                                      densify(f.solver.dualFarkasVector, f.solver.rowCount())));
      break;
   }
}

INSTANTIATE_TEST_SUITE_P(
   SmallLPs, StepSequence,
   ::testing::Values(
      RunCase{"BoxedMaxEnterColumn", boxedMax, TvnSolver::ENTER, TvnSolver::COLUMN,
              RunCase::OPTIMAL, 11.0},
      RunCase{"BoxedMaxLeaveRow", boxedMax, TvnSolver::LEAVE, TvnSolver::ROW, RunCase::OPTIMAL,
              11.0},
      RunCase{"RangedEqualityFreeEnterColumn", rangedEqualityFree, TvnSolver::ENTER,
              TvnSolver::COLUMN, RunCase::OPTIMAL, 5.0},
      RunCase{"RangedEqualityFreeLeaveRow", rangedEqualityFree, TvnSolver::LEAVE,
              TvnSolver::ROW, RunCase::OPTIMAL, 5.0},
      RunCase{"UnboundedEnterColumn", unboundedMax, TvnSolver::ENTER, TvnSolver::COLUMN,
              RunCase::UNBOUNDED, 0.0},
      RunCase{"UnboundedLeaveRow", unboundedMax, TvnSolver::LEAVE, TvnSolver::ROW,
              RunCase::UNBOUNDED, 0.0},
      RunCase{"CoveringMinLeaveColumn", coveringMin, TvnSolver::LEAVE, TvnSolver::COLUMN,
              RunCase::OPTIMAL, 1.4},
      RunCase{"CoveringMinEnterRow", coveringMin, TvnSolver::ENTER, TvnSolver::ROW,
              RunCase::OPTIMAL, 1.4},
      RunCase{"RangedEqualityMinLeaveColumn", rangedEqualityMin, TvnSolver::LEAVE,
              TvnSolver::COLUMN, RunCase::OPTIMAL, 5.0},
      RunCase{"RangedEqualityMinEnterRow", rangedEqualityMin, TvnSolver::ENTER, TvnSolver::ROW,
              RunCase::OPTIMAL, 5.0},
      RunCase{"InfeasibleLeaveColumn", infeasibleMin, TvnSolver::LEAVE, TvnSolver::COLUMN,
              RunCase::INFEASIBLE, 0.0},
      RunCase{"InfeasibleEnterRow", infeasibleMin, TvnSolver::ENTER, TvnSolver::ROW,
              RunCase::INFEASIBLE, 0.0}),
   [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Entering step
// ---------------------------------------------------------------------------

// x0 in [0, 2] enters with nothing blocking within its range: it moves to
// its upper bound without an exchange; Frhs changes by -2 times its column
// and Fvec by -2 times B^-1 a_0.
TEST(EnterStep, BoxedColumnFlipsToItsUpperBound)
{
   const LpData lp{SENSE_MAXIMIZE, {{-INF, 10.0}, {-INF, 20.0}},
                   {{1.0, 0.0, 2.0, {{0, 1.0}, {1, 3.0}}}, {1.0, 0.0, INF, {{0, 1.0}}}}};
   StepFixture f(lp, TvnSolver::ENTER, TvnSolver::COLUMN);
   const DenseVector<double> frhsBefore(*f.solver.Frhs);
   const DenseVector<double> fvecBefore(*f.solver.Fvec);
   const int iterations = f.solver.iterationCount();
   const int p0 = f.positionOf(f.row(0));
   const int p1 = f.positionOf(f.row(1));

   VectorId x0 = f.col(0);
   EXPECT_TRUE(f.solver.enter(x0));

   EXPECT_EQ(f.colStatus(0), BasisDescriptor::NONBASIC_ON_UPPER);
   EXPECT_EQ(f.solver.iterationCount(), iterations);
   EXPECT_EQ(f.solver.lastPosition, -1);
   EXPECT_EQ(f.solver.lastEnteredId.index, x0.index);
   EXPECT_EQ(f.positionOf(x0), -1);
   // Rows are the covectors here: Frhs is indexed by rows.
   EXPECT_DOUBLE_EQ((*f.solver.Frhs)[0] - frhsBefore[0], -2.0 * 1.0);
   EXPECT_DOUBLE_EQ((*f.solver.Frhs)[1] - frhsBefore[1], -2.0 * 3.0);
   EXPECT_DOUBLE_EQ((*f.solver.Fvec)[p0] - fvecBefore[p0], -2.0 * 1.0);
   EXPECT_DOUBLE_EQ((*f.solver.Fvec)[p1] - fvecBefore[p1], -2.0 * 3.0);
   EXPECT_EQ(f.solver.theTest[0], 0.0);
   f.solver.resetStepDeltas();
   EXPECT_TRUE(agreesWithRecomputation(f.solver));
}

struct ClaimCase
{
   const char* name;
   int updatesSinceFactorization;
   bool claims;
};

class EnterClaim : public ::testing::TestWithParam<ClaimCase>
{
};

// After x0 has entered, x1 of max x0 + x1, x0 - x1 <= 1 has no blocking
// variable and no upper bound. Right after a factorization (or one update
// later) the step claims unboundedness with the ray (1, 1); with two updates
// it refactorizes instead and puts the candidate back.
TEST_P(EnterClaim, UnboundedColumnClaimsOrRefactorizes)
{
   const ClaimCase& c = GetParam();
   StepFixture f(unboundedMax(), TvnSolver::ENTER, TvnSolver::COLUMN);
   VectorId x0 = f.col(0);
   ASSERT_TRUE(f.solver.enter(x0));
   f.solver.resetStepDeltas();
   ASSERT_EQ(f.positionOf(x0), 0);

   f.solver.factorizeBasis();
   f.solver.updateCount = c.updatesSinceFactorization;
   f.solver.storedStatus = TvnSolver::OPTIMAL;
   VectorId x1 = f.col(1);
   const double test = f.solver.theTest[1];
   ASSERT_LT(test, 0.0);
   const int iterations = f.solver.iterationCount();

   const bool result = f.solver.enter(x1);

   EXPECT_EQ(result, !c.claims);
   EXPECT_EQ(f.colStatus(1), BasisDescriptor::NONBASIC_ON_LOWER);
   EXPECT_EQ(f.solver.iterationCount(), iterations);
   if(c.claims)
   {
      EXPECT_EQ(f.solver.basisStatus, TvnBasis::UNBOUNDED);
      EXPECT_EQ(f.solver.storedStatus, TvnSolver::UNKNOWN);
      EXPECT_DOUBLE_EQ(f.solver.theTest[1], test);
      ASSERT_EQ(f.solver.primalRayVector.size(), 2);
      const std::vector<double> ray = densify(f.solver.primalRayVector, 2);
      EXPECT_DOUBLE_EQ(ray[0], 1.0); // minus delta at x0's position, for a negative step
      EXPECT_DOUBLE_EQ(ray[1], 1.0); // the entering column
      EXPECT_TRUE(isImprovingRay(f.solver, ray));
   }
   else
   {
      EXPECT_EQ(f.solver.updateCount, 0);
      EXPECT_NE(f.solver.basisStatus, TvnBasis::UNBOUNDED);
   }
}

INSTANTIATE_TEST_SUITE_P(Updates, EnterClaim,
                         ::testing::Values(ClaimCase{"RightAfterFactorization", 0, true},
                                           ClaimCase{"OneUpdate", 1, true},
                                           ClaimCase{"TwoUpdates", 2, false}),
                         [](const ::testing::TestParamInfo<ClaimCase>& info) {
                            return std::string(info.param.name);
                         });

// A refusal is remembered with the candidate's test value and its stored
// test 0; the same refusal on the retry puts the test value back and
// forgets the candidate. The basis never changes.
TEST(EnterStep, RefusedCandidateGetsOneRetry)
{
   StepFixture f(boxedMax(), TvnSolver::ENTER, TvnSolver::COLUMN);
   f.tester.mode = StepTester::REFUSE;
   VectorId x1 = f.col(1);
   const double test = f.solver.theTest[1];
   ASSERT_LT(test, -1e-6);

   EXPECT_TRUE(f.solver.enter(x1));
   EXPECT_EQ(f.solver.instableEnterCandidate.index, x1.index);
   EXPECT_EQ(f.solver.instableEnterCandidate.info, x1.info);
   EXPECT_DOUBLE_EQ(f.solver.instableEnterTest, test);
   EXPECT_EQ(f.solver.theTest[1], 0.0);
   EXPECT_EQ(f.colStatus(1), BasisDescriptor::NONBASIC_ON_LOWER);
   EXPECT_EQ(f.positionOf(x1), -1);
   EXPECT_DOUBLE_EQ(f.tester.lastEnterTest, test);
   f.solver.resetStepDeltas();

   // The retry as the solve loop starts it.
   f.solver.instableEnterRetry = true;
   f.solver.theTest[1] = f.solver.instableEnterTest;
   EXPECT_TRUE(f.solver.enter(x1));
   EXPECT_DOUBLE_EQ(f.solver.theTest[1], test);
   EXPECT_FALSE(f.solver.instableEnterCandidate.isValid());
   EXPECT_FALSE(f.solver.instableEnterRetry);
   EXPECT_EQ(f.colStatus(1), BasisDescriptor::NONBASIC_ON_LOWER);
   EXPECT_EQ(f.positionOf(x1), -1);
}

// A candidate whose test value is not negative is put back at once: the
// ratio tester is not asked and the basis does not change.
TEST(EnterStep, CandidateWithoutImprovementIsPutBack)
{
   const LpData lp{SENSE_MAXIMIZE, {{-INF, 4.0}},
                   {{-1.0, 0.0, INF, {{0, 1.0}}}, {1.0, 0.0, INF, {{0, 1.0}}}}};
   StepFixture f(lp, TvnSolver::ENTER, TvnSolver::COLUMN);
   VectorId x0 = f.col(0);
   const double test = f.solver.theTest[0];
   ASSERT_GE(test, 0.0);

   EXPECT_TRUE(f.solver.enter(x0));
   EXPECT_EQ(f.tester.calls, 0);
   EXPECT_DOUBLE_EQ(f.solver.theTest[0], test);
   EXPECT_EQ(f.colStatus(0), BasisDescriptor::NONBASIC_ON_LOWER);
   EXPECT_EQ(f.solver.lastPosition, -1);
   EXPECT_FALSE(f.solver.lastEnteredId.isValid());
}

struct DegenerateCase
{
   const char* name;
   RowData blockingRow; ///< the only row, x0 - x1 in it
   int expectedCount;   ///< from 5
};

class EnterDegenerate : public ::testing::TestWithParam<DegenerateCase>
{
};

// x0 enters against the single row x0 - x1 (sides of the case), starting
// from a degenerate-step count of 5: a zero step against an inequality
// counts, a zero step against an equality does not, a step of 4 halves.
TEST_P(EnterDegenerate, CountFollowsTheStep)
{
   const DegenerateCase& c = GetParam();
   const LpData lp{SENSE_MAXIMIZE, {c.blockingRow},
                   {{1.0, 0.0, INF, {{0, 1.0}}}, {0.0, 0.0, INF, {{0, -1.0}}}}};
   StepFixture f(lp, TvnSolver::ENTER, TvnSolver::COLUMN);
   f.solver.degenerateStepCount = 5;
   VectorId x0 = f.col(0);
   ASSERT_TRUE(f.solver.enter(x0));
   EXPECT_EQ(f.positionOf(x0), 0);
   EXPECT_EQ(f.solver.degenerateStepCount, c.expectedCount);
   f.solver.resetStepDeltas();
   EXPECT_TRUE(agreesWithRecomputation(f.solver));
}

INSTANTIATE_TEST_SUITE_P(
   Steps, EnterDegenerate,
   ::testing::Values(DegenerateCase{"ZeroStepInequality", {-INF, 0.0}, 6},
                     DegenerateCase{"ZeroStepEquality", {0.0, 0.0}, 5},
                     DegenerateCase{"LongStep", {-INF, 4.0}, 2}),
   [](const ::testing::TestParamInfo<DegenerateCase>& info) {
      return std::string(info.param.name);
   });

// In ROW, the position of a fixed column cannot be left: the step reports
// the internal error, puts the entering row back and records no exchange.
TEST(EnterStep, FixedLeavingVariableIsAnInternalError)
{
   const LpData lp{SENSE_MINIMIZE, {{2.0, INF}},
                   {{1.0, 1.0, 1.0, {{0, 1.0}}}, {1.0, 0.0, INF, {{0, 1.0}}}}};
   StepFixture f(lp, TvnSolver::ENTER, TvnSolver::ROW);
   VectorId r0 = f.row(0);
   const int status = f.rowStatus(0);
   const double test = f.solver.theTest[0];
   ASSERT_LT(test, 0.0);
   f.tester.mode = StepTester::SCRIPTED;
   f.tester.scriptedPosition = f.positionOf(f.col(0));
   f.tester.scriptedStep = 1.0;
   ASSERT_GE(f.tester.scriptedPosition, 0);

   try
   {
      f.solver.enter(r0);
      FAIL() << "no exception";
   }
   catch(const TvnException& e)
   {
      EXPECT_EQ(e.message(), "XENTER08 This should never happen.");
   }
   EXPECT_EQ(f.rowStatus(0), status);
   EXPECT_DOUBLE_EQ(f.solver.theTest[0], test);
   EXPECT_EQ(f.solver.lastPosition, -1);
   EXPECT_EQ(f.colStatus(0), BasisDescriptor::NONBASIC_FIXED);
}

// ---------------------------------------------------------------------------
// Leaving step
// ---------------------------------------------------------------------------

// Row 0 of the infeasible LP violates its lhs. A refusal on the first try
// sets the position aside with test 0; the same refusal on the retry, right
// after a factorization, claims infeasibility with a Farkas vector taken
// from B^-T e_0 that proves it for the LP.
TEST(LeaveStep, RefusalThenRetryClaimsInfeasibility)
{
   const LpData lp{SENSE_MINIMIZE, {{2.0, INF}}, {{1.0, 0.0, INF, {{0, -1.0}}}}};
   StepFixture f(lp, TvnSolver::LEAVE, TvnSolver::COLUMN);
   const int position = f.positionOf(f.row(0));
   const double test = f.solver.theCoTest[position];
   ASSERT_LT(test, -1e-6);
   const int status = f.rowStatus(0);
   f.tester.mode = StepTester::REFUSE;

   EXPECT_TRUE(f.solver.leave(position));
   EXPECT_EQ(f.solver.instableLeavePosition, position);
   EXPECT_DOUBLE_EQ(f.solver.instableLeaveTest, test);
   EXPECT_EQ(f.solver.theCoTest[position], 0.0);
   EXPECT_EQ(f.rowStatus(0), status);
   EXPECT_EQ(f.solver.lastPosition, -1);
   f.solver.resetStepDeltas();

   f.solver.instableLeaveRetry = true;
   f.solver.theCoTest[position] = f.solver.instableLeaveTest;
   ASSERT_EQ(f.solver.updateCount, 0);
   EXPECT_FALSE(f.solver.leave(position));
   EXPECT_EQ(f.solver.basisStatus, TvnBasis::INFEASIBLE);
   EXPECT_EQ(f.solver.instableLeavePosition, -1);
   EXPECT_FALSE(f.solver.instableLeaveRetry);
   EXPECT_EQ(f.rowStatus(0), status);
   ASSERT_EQ(f.solver.dualFarkasVector.size(), 1);
   EXPECT_EQ(f.solver.dualFarkasVector.index(0), 0);
   EXPECT_DOUBLE_EQ(std::fabs(f.solver.dualFarkasVector.value(0)), 1.0);
   EXPECT_TRUE(provesInfeasibility(f.solver, densify(f.solver.dualFarkasVector, 1)));
}

// The entering column has the entry 5e-11 in the leaving row: outside a
// retry the step damps the row's test by 0.01 and changes nothing else; on
// the retry the tiny pivot is taken as proof of infeasibility.
TEST(LeaveStep, TinyPivotDampsTheTestThenClaimsOnRetry)
{
   const LpData lp{SENSE_MINIMIZE, {{2.0, INF}},
                   {{1.0, 0.0, INF, {{0, 5e-11}}}}};
   StepFixture f(lp, TvnSolver::LEAVE, TvnSolver::COLUMN);
   const int position = f.positionOf(f.row(0));
   const double test = f.solver.theCoTest[position];
   ASSERT_LT(test, -1e-6);
   const int status = f.rowStatus(0);
   f.tester.mode = StepTester::SCRIPTED;
   f.tester.scriptedId = f.col(0);
   f.tester.scriptedStep = 1.0;

   EXPECT_TRUE(f.solver.leave(position));
   EXPECT_DOUBLE_EQ(f.solver.theCoTest[position], test * 0.01);
   EXPECT_EQ(f.rowStatus(0), status);
   EXPECT_EQ(f.colStatus(0), BasisDescriptor::NONBASIC_ON_LOWER);
   EXPECT_EQ(f.solver.lastPosition, -1);
   EXPECT_EQ(f.positionOf(f.col(0)), -1);
   EXPECT_EQ(f.solver.Fvec->delta.size(), 0);
   f.solver.resetStepDeltas();

   f.solver.instableLeaveRetry = true;
   EXPECT_FALSE(f.solver.leave(position));
   EXPECT_EQ(f.solver.basisStatus, TvnBasis::INFEASIBLE);
   EXPECT_EQ(f.rowStatus(0), status);
   ASSERT_EQ(f.solver.dualFarkasVector.size(), 1);
   EXPECT_EQ(f.solver.dualFarkasVector.index(0), 0);
}

// In ROW, nothing enters for the column x1 of the unbounded LP once x0 is
// in: the claim of unboundedness fills the primal ray of this step (it
// replaces the stale content) and the ray improves the objective.
TEST(LeaveStep, RowClaimWithoutEnteringIdFillsTheRay)
{
   StepFixture f(unboundedMax(), TvnSolver::LEAVE, TvnSolver::ROW);
   f.solver.primalRayVector.setSize(0);
   f.solver.primalRayVector.append(0, -7.0);
   f.solver.storedStatus = TvnSolver::OPTIMAL;

   int outcome = 1;
   for(int steps = 0; outcome == 1 && steps < 10; ++steps)
   {
      f.solver.factorizeBasis(); // keeps the claim within reach of every step
      outcome = f.priceAndStep();
   }
   ASSERT_EQ(outcome, -1);
   EXPECT_EQ(f.solver.basisStatus, TvnBasis::UNBOUNDED);
   EXPECT_EQ(f.solver.storedStatus, TvnSolver::UNKNOWN);
   const std::vector<double> ray = densify(f.solver.primalRayVector, 2);
   EXPECT_TRUE(isImprovingRay(f.solver, ray));
   EXPECT_GT(ray[0], 0.0);
   EXPECT_GT(ray[1], 0.0);
}

struct LeaveDegenerateCase
{
   const char* name;
   double costOfX0;
   int expectedCount; ///< from 5
};

class LeaveDegenerate : public ::testing::TestWithParam<LeaveDegenerateCase>
{
};

// min c0 x0 + x1 with x0 + x1 >= 1 violated at the origin: row 0 leaves and
// x0 enters (first on ties). Its reduced cost c0 is the pricing step: 0 is
// degenerate (the count grows from 5), 1 halves the count.
TEST_P(LeaveDegenerate, CountFollowsThePricingStep)
{
   const LeaveDegenerateCase& c = GetParam();
   const LpData lp{SENSE_MINIMIZE, {{1.0, INF}, {-INF, 5.0}},
                   {{c.costOfX0, 0.0, INF, {{0, 1.0}, {1, 1.0}}},
                    {1.0, 0.0, INF, {{0, 1.0}, {1, 1.0}}}}};
   StepFixture f(lp, TvnSolver::LEAVE, TvnSolver::COLUMN);
   f.solver.degenerateStepCount = 5;
   const int position = f.positionOf(f.row(0));
   ASSERT_TRUE(f.solver.leave(position));
   EXPECT_EQ(f.positionOf(f.col(0)), position);
   EXPECT_EQ(f.solver.degenerateStepCount, c.expectedCount);
   f.solver.resetStepDeltas();
   EXPECT_TRUE(agreesWithRecomputation(f.solver));
}

INSTANTIATE_TEST_SUITE_P(Steps, LeaveDegenerate,
                         ::testing::Values(LeaveDegenerateCase{"ZeroDualStep", 0.0, 6},
                                           LeaveDegenerateCase{"UnitDualStep", 1.0, 2}),
                         [](const ::testing::TestParamInfo<LeaveDegenerateCase>& info) {
                            return std::string(info.param.name);
                         });

// A fixed column named by the ratio tester cannot enter: the message, the
// internal error, and the leaving row back at its status without exchange.
TEST(LeaveStep, FixedEnteringColumnIsAnInternalError)
{
   const LpData lp{SENSE_MINIMIZE, {{2.0, INF}},
                   {{1.0, 1.0, 1.0, {{0, 1.0}}}, {1.0, 0.0, INF, {{0, 1.0}}}}};
   StepFixture f(lp, TvnSolver::LEAVE, TvnSolver::COLUMN);
   const int position = f.positionOf(f.row(0));
   ASSERT_LT(f.solver.theCoTest[position], 0.0);
   const int status = f.rowStatus(0);
   f.tester.mode = StepTester::SCRIPTED;
   f.tester.scriptedId = f.col(0);
   f.tester.scriptedStep = 1.0;

   try
   {
      f.solver.leave(position);
      FAIL() << "no exception";
   }
   catch(const TvnException& e)
   {
      EXPECT_EQ(e.message(), "XLEAVE07 This should never happen.");
   }
   EXPECT_EQ(f.rowStatus(0), status);
   EXPECT_EQ(f.colStatus(0), BasisDescriptor::NONBASIC_FIXED);
   EXPECT_EQ(f.solver.lastPosition, -1);
   EXPECT_EQ(f.positionOf(f.row(0)), position);
}

// ---------------------------------------------------------------------------
// Whole solves on real LPs with the steps above
// ---------------------------------------------------------------------------

/// The optimal objective of `name` from the shared table of optimal values.
double referenceOptimum(const std::string& name)
{
   std::ifstream table(TARVEN_SHARED_DIR "/netlib/optimal-values.tsv");
   std::string line;
   while(std::getline(table, line))
   {
      std::istringstream fields(line);
      std::string file;
      int rows = 0, columns = 0, nonzeros = 0;
      double value = 0.0;
      if(fields >> file >> rows >> columns >> nonzeros >> value && file == name)
         return value;
   }
   ADD_FAILURE() << "no optimal value for " << name;
   return 0.0;
}

struct RealCase
{
   const char* name;
   TvnSolver::AlgorithmType type;
   TvnSolver::Representation rep;
};

std::ostream& operator<<(std::ostream& out, const RealCase& c)
{
   return out << c.name << "_" << c.type << "_" << c.rep;
}

class RealLPSolve : public ::testing::TestWithParam<RealCase>
{
};

// The solve loop with the Dantzig pricer and the plain ratio test of these
// tests reaches the reference optimum in each algorithm and representation:
// every step of a real run, with its degenerate and boxed cases, keeps the
// vectors right.
TEST_P(RealLPSolve, ReachesTheReferenceOptimum)
{
   const RealCase& c = GetParam();
   TvnDantzigPR pricer;
   StepTester tester;
   TvnSolver solver(c.type, c.rep, 0);
   const std::string file = std::string(TARVEN_SHARED_DIR "/netlib/") + c.name + ".mps.gz";
   ASSERT_TRUE(solver.loadFromFile(file.c_str(), nullptr, nullptr, nullptr));
   solver.loadLinearSolver(new SLUFactor(), true);
   solver.loadPricer(&pricer, false);
   solver.loadRatioTester(&tester, false);

   ASSERT_EQ(solver.solve(), TvnSolver::OPTIMAL);
   const double optimum = referenceOptimum(c.name);
   EXPECT_NEAR(solver.objValue(), optimum, 1e-6 * std::max(1.0, std::fabs(optimum)));
}

INSTANTIATE_TEST_SUITE_P(
   Netlib, RealLPSolve,
   ::testing::Values(RealCase{"afiro", TvnSolver::ENTER, TvnSolver::COLUMN},
                     RealCase{"afiro", TvnSolver::ENTER, TvnSolver::ROW},
                     RealCase{"afiro", TvnSolver::LEAVE, TvnSolver::COLUMN},
                     RealCase{"afiro", TvnSolver::LEAVE, TvnSolver::ROW},
                     RealCase{"sc50a", TvnSolver::ENTER, TvnSolver::COLUMN},
                     RealCase{"sc50a", TvnSolver::ENTER, TvnSolver::ROW},
                     RealCase{"sc50a", TvnSolver::LEAVE, TvnSolver::COLUMN},
                     RealCase{"sc50a", TvnSolver::LEAVE, TvnSolver::ROW}),
   [](const ::testing::TestParamInfo<RealCase>& info) {
      std::ostringstream name;
      name << info.param.name << (info.param.type == TvnSolver::ENTER ? "Enter" : "Leave")
           << (info.param.rep == TvnSolver::COLUMN ? "Column" : "Row");
      return name.str();
   });

} // namespace
} // namespace tarven
