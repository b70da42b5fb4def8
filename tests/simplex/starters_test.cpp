// The crash starters: their weights on a hand-computed LP under both rules,
// the preference list, the crash bases they choose on small LPs (checked by
// hand), the validity of every descriptor they produce (one basic entry per
// row, statuses allowed by the bounds, a factorizable basis matrix), the
// projected start point of the sum starter, copies, and full solves with a
// starter attached, on small LPs and on Netlib files against their
// reference optimum.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "simplex/starters/sum_st.h"
#include "simplex/starters/vector_st.h"
#include "simplex/starters/weight_st.h"
#include "tests/simplex/solve_test_support.h"
#include "tests/simplex/solver_test_support.h"

namespace tarven
{
namespace
{

using solvetest::LpCase;
using solvetest::SolveSetup;
using BD = BasisDescriptor;

constexpr double inf = infinity;

// ---------------------------------------------------------------------------
// Fixtures
// ---------------------------------------------------------------------------

/// A solver that keeps a copy of every descriptor loaded into it, so that
/// the statuses a starter builds are seen before the basis normalizes them.
class CapturingSolver : public TvnSolver
{
public:
   BasisDescriptor captured;
   int loads = 0;

   CapturingSolver(AlgorithmType type, Representation rep) : TvnSolver(type, rep, 1) {}

   void loadBasisDescriptor(const BasisDescriptor& d) override
   {
      captured = d;
      ++loads;
      TvnSolver::loadBasisDescriptor(d);
   }
};

/// A capturing solver with its LU solver, pricer and ratio tester; the
/// solver is declared last so that it goes first.
struct CrashRig
{
   SLUFactor lu;
   TvnDevexPR pricer;
   TvnFastRT tester;
   CapturingSolver solver;

   CrashRig(TvnSolver::AlgorithmType type, TvnSolver::Representation rep,
            const TvnLPBase<double>& lp)
      : solver(type, rep)
   {
      solver.loadLinearSolver(&lu, false);
      solver.loadPricer(&pricer, false);
      solver.loadRatioTester(&tester, false);
      solver.loadProblem(lp);
   }
};

enum class StarterKind
{
   WEIGHT,
   SUM,
   VECTOR
};

const char* starterName(StarterKind kind)
{
   switch(kind)
   {
   case StarterKind::WEIGHT:
      return "Weight";
   case StarterKind::SUM:
      return "Sum";
   default:
      return "Vector";
   }
}

std::unique_ptr<TvnWeightST> makeStarter(StarterKind kind)
{
   switch(kind)
   {
   case StarterKind::WEIGHT:
      return std::unique_ptr<TvnWeightST>(new TvnWeightST());
   case StarterKind::SUM:
      return std::unique_ptr<TvnWeightST>(new TvnSumST());
   default:
      return std::unique_ptr<TvnWeightST>(new TvnVectorST());
   }
}

const char* formName(TvnSolver::AlgorithmType type, TvnSolver::Representation rep)
{
   if(type == TvnSolver::ENTER)
      return rep == TvnSolver::COLUMN ? "ENTER_COLUMN" : "ENTER_ROW";
   return rep == TvnSolver::COLUMN ? "LEAVE_COLUMN" : "LEAVE_ROW";
}

struct Form
{
   TvnSolver::AlgorithmType type;
   TvnSolver::Representation rep;
};

const Form allForms[] = {{TvnSolver::ENTER, TvnSolver::COLUMN},
                         {TvnSolver::LEAVE, TvnSolver::COLUMN},
                         {TvnSolver::ENTER, TvnSolver::ROW},
                         {TvnSolver::LEAVE, TvnSolver::ROW}};

/// The LP of the hand-computed weights (maximize; s = 10, cmax = 4, five
/// rows). Optimum 40 at x = (2, 1, -8, 5, -2, any).
const LpCase weightsLp = {
   "weights_lp",
   SENSE_MAXIMIZE,
   {{2, 2, 1}, {0, 4, 2}, {-8, 2, -1}, {-inf, 5, 4}, {-2, inf, -4}, {-inf, inf, 0}},
   {{3, {{0, 1}, {1, 1}}, 3},
    {-10, {{1, 1}, {2, 1}}, 5},
    {-inf, {{2, 1}, {3, 1}}, 6},
    {-1, {{4, 1}, {0, 1}}, inf},
    {-inf, {{5, 2}, {2, -1}}, inf}},
   TvnSolver::OPTIMAL,
   40};

/// The same LP minimizing the negated objective: the stored objective, and
/// so every weight, is the same.
LpCase negatedWeightsLp()
{
   LpCase c = weightsLp;
   c.name = "weights_lp_negated";
   c.sense = SENSE_MINIMIZE;
   for(auto& col : c.columns)
      col.objective = -col.objective;
   c.optimum = -40;
   return c;
}

struct ExpectedWeights
{
   std::vector<double> columns;
   std::vector<bool> up;
   std::vector<double> rows;
   std::vector<bool> right;
};

// Rule A: g = 0.01 / 10, f = 1 / 4, t_j = (n_j - 1) 1e-7, n = (2, 2, 3, 1, 1, 1);
// row objectives o_i = f (row i . c) = (0.75, 0.25, 0.75, -0.75, 0.25).
const ExpectedWeights ruleA = {
   {100000.2500001, 1.4960001, 1.2420002, 0.995, 0.998, -10000.0},
   {false, true, false, true, false, false},
   {10000.75, 0.245, 0.744, 0.749, -100000.25},
   {false, true, true, false, false}};

// Rule B: f = 1 / 10, w = 0.001 / 4, t_j = w / 5 (n_j - 1), m_j = w c_j.
const ExpectedWeights ruleB = {
   {100000.0003, 9.59955, 8.99985, 9.501, 9.801, -10000.0},
   {false, false, true, true, false, false},
   {0.0, -1.5, -0.6, -0.1, -100000.0},
   {false, true, true, false, false}};

void expectWeights(const TvnWeightST& st, const ExpectedWeights& expected)
{
   ASSERT_EQ(st.colWeights.size(), static_cast<int>(expected.columns.size()));
   ASSERT_EQ(st.rowWeights.size(), static_cast<int>(expected.rows.size()));
   for(int j = 0; j < st.colWeights.size(); ++j)
   {
      EXPECT_NEAR(st.colWeights[j], expected.columns[j],
                  1e-12 * (1.0 + std::fabs(expected.columns[j])))
         << "column " << j;
      EXPECT_EQ(st.colUp[j], expected.up[j]) << "colUp " << j;
   }
   for(int i = 0; i < st.rowWeights.size(); ++i)
   {
      EXPECT_NEAR(st.rowWeights[i], expected.rows[i], 1e-12 * (1.0 + std::fabs(expected.rows[i])))
         << "row " << i;
      EXPECT_EQ(st.rowRight[i], expected.right[i]) << "rowRight " << i;
   }
}

/// A descriptor row by row and column by column, for readable failures.
void expectStatuses(const BasisDescriptor& d, const std::vector<int>& rows,
                    const std::vector<int>& cols)
{
   ASSERT_EQ(d.rowStatuses.size(), static_cast<int>(rows.size()));
   ASSERT_EQ(d.colStatuses.size(), static_cast<int>(cols.size()));
   for(int i = 0; i < d.rowStatuses.size(); ++i)
      EXPECT_EQ(d.rowStatuses[i], rows[i]) << "row " << i;
   for(int j = 0; j < d.colStatuses.size(); ++j)
      EXPECT_EQ(d.colStatuses[j], cols[j]) << "column " << j;
}

/// A crash descriptor is valid when it has exactly one basic entry per row
/// (whatever the representation), every basic entry carries the status its
/// bounds imply and every nonbasic one rests on a finite bound of its own.
::testing::AssertionResult isValidCrashDescriptor(const TvnSolver& s, const BasisDescriptor& d)
{
   std::ostringstream failure;
   if(d.rowStatuses.size() != s.rowCount() || d.colStatuses.size() != s.columnCount())
      return ::testing::AssertionFailure() << "descriptor has the wrong dimensions";
   int basic = 0;
   const auto check = [&](const char* kind, int n, int status, double lower, double upper,
                          int impliedBasic) {
      const bool lowerFinite = std::fabs(lower) < inf;
      const bool upperFinite = std::fabs(upper) < inf;
      bool ok = true;
      switch(status)
      {
      case BD::NONBASIC_FREE:
         ok = !lowerFinite && !upperFinite;
         break;
      case BD::NONBASIC_ON_LOWER:
         ok = lowerFinite;
         break;
      case BD::NONBASIC_ON_UPPER:
         ok = upperFinite;
         break;
      case BD::NONBASIC_FIXED:
         ok = lowerFinite && upperFinite && lower >= upper - s.epsilon();
         break;
      default:
         ok = status > 0 && status == impliedBasic;
         ++basic;
      }
      if(!ok)
         failure << " " << kind << " " << n << " has status " << status << ";";
   };
   for(int i = 0; i < s.rowCount(); ++i)
      check("row", i, d.rowStatuses[i], s.leftSide(i), s.rightSide(i), s.rowBasicStatus(i));
   for(int j = 0; j < s.columnCount(); ++j)
      check("column", j, d.colStatuses[j], s.lowerBound(j), s.upperBound(j), s.colBasicStatus(j));
   if(basic != s.rowCount())
      failure << " " << basic << " basic entries for " << s.rowCount() << " rows;";
   if(failure.str().empty())
      return ::testing::AssertionSuccess();
   return ::testing::AssertionFailure() << failure.str();
}

/// Rows and columns of the LP of a small table, built and loaded.
struct BuiltLp
{
   TvnLPBase<double> lp;
   explicit BuiltLp(const LpCase& c)
   {
      solvetest::buildLp(lp, c);
   }
};

// ---------------------------------------------------------------------------
// Weights
// ---------------------------------------------------------------------------

struct RuleCase
{
   Form form;
   const ExpectedWeights* expected;
};

class WeightRules : public ::testing::TestWithParam<RuleCase>
{
};

TEST_P(WeightRules, HandComputedWeightsAndRestingSides)
{
   const RuleCase& param = GetParam();
   for(const LpCase& c : {weightsLp, negatedWeightsLp()})
   {
      SCOPED_TRACE(c.name);
      BuiltLp built(c);
      CrashRig rig(param.form.type, param.form.rep, built.lp);
      TvnWeightST st;
      st.buildCrashBasis(rig.solver);
      expectWeights(st, *param.expected);
      if(param.form.rep == TvnSolver::COLUMN)
      {
         EXPECT_EQ(st.weight, &st.colWeights);
         EXPECT_EQ(st.coWeight, &st.rowWeights);
      }
      else
      {
         EXPECT_EQ(st.weight, &st.rowWeights);
         EXPECT_EQ(st.coWeight, &st.colWeights);
      }
   }
}

INSTANTIATE_TEST_SUITE_P(Forms, WeightRules,
                         ::testing::Values(RuleCase{allForms[0], &ruleA},
                                           RuleCase{allForms[1], &ruleB},
                                           RuleCase{allForms[2], &ruleB},
                                           RuleCase{allForms[3], &ruleA}),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                            return std::string(formName(info.param.form.type, info.param.form.rep));
                         });

TEST(WeightStarter, ZeroObjectiveAndMissingRowsGiveFiniteWeights)
{
   const std::vector<LpCase> cases = {
      {"zero_objective", SENSE_MINIMIZE, {{0, 1, 0}, {-inf, inf, 0}, {3, 3, 0}},
       {{1, {{0, 1}, {1, 1}}, 4}, {-inf, {{1, 1}, {2, 1}}, inf}}, TvnSolver::OPTIMAL, 0},
      {"no_rows", SENSE_MINIMIZE, {{1, 3, 1}, {0, 4, -1}, {-inf, 2, 0}}, {}, TvnSolver::OPTIMAL,
       -3},
   };
   for(const LpCase& c : cases)
      for(const Form& form : allForms)
      {
         SCOPED_TRACE(std::string(c.name) + " " + formName(form.type, form.rep));
         BuiltLp built(c);
         CrashRig rig(form.type, form.rep, built.lp);
         TvnWeightST st;
         st.buildCrashBasis(rig.solver);
         for(int j = 0; j < st.colWeights.size(); ++j)
            EXPECT_TRUE(std::isfinite(st.colWeights[j])) << "column " << j;
         for(int i = 0; i < st.rowWeights.size(); ++i)
            EXPECT_TRUE(std::isfinite(st.rowWeights[i])) << "row " << i;
         EXPECT_TRUE(isValidCrashDescriptor(rig.solver, rig.solver.captured));
      }
}

TEST(WeightStarter, PreferenceListMergesByWeightAndAColumnWinsATie)
{
   const LpCase c = {"two_by_two", SENSE_MINIMIZE, {{0, inf, 1}, {0, inf, 1}},
                     {{1, {{0, 1}}, inf}, {1, {{1, 1}}, inf}}, TvnSolver::OPTIMAL, 2};
   BuiltLp built(c);
   CrashRig rig(TvnSolver::ENTER, TvnSolver::COLUMN, built.lp);
   TvnWeightST st;

   struct Case
   {
      std::vector<double> rows;
      std::vector<double> cols;
      std::vector<std::pair<int, int>> order; ///< (info, number)
   };
   const std::vector<Case> cases = {
      // rows 1, 3 and columns 3, 0: c1 (0), r0 (1), c0 (3 ties r1: column first), r1
      {{1, 3}, {3, 0}, {{1, 1}, {-1, 0}, {1, 0}, {-1, 1}}},
      // every row lighter than every column
      {{-5, -4}, {2, 1}, {{-1, 0}, {-1, 1}, {1, 1}, {1, 0}}},
      // equal weights everywhere: both columns before both rows
      {{7, 7}, {7, 7}, {{1, -1}, {1, -1}, {-1, -1}, {-1, -1}}},
   };
   for(const Case& k : cases)
   {
      GrowArray<double> rowW(2);
      GrowArray<double> colW(2);
      for(int n = 0; n < 2; ++n)
      {
         rowW[n] = k.rows[n];
         colW[n] = k.cols[n];
      }
      GrowArray<VectorId> list;
      st.buildPreferenceList(list, rig.solver, rowW, colW);
      ASSERT_EQ(list.size(), 4);
      for(int n = 0; n < 4; ++n)
      {
         EXPECT_EQ(list[n].info, k.order[n].first) << "entry " << n;
         if(k.order[n].second >= 0)
         {
            const int number = list[n].isRowId() ? rig.solver.rowNumber(RowId(list[n]))
                                                 : rig.solver.columnNumber(ColId(list[n]));
            EXPECT_EQ(number, k.order[n].second) << "entry " << n;
         }
      }
   }
}

// ---------------------------------------------------------------------------
// Crash bases chosen on small LPs (hand-checked)
// ---------------------------------------------------------------------------

struct CrashCase
{
   const char* name;
   Form form;
   LpCase lp;
   std::vector<int> rows; ///< expected row statuses
   std::vector<int> cols; ///< expected column statuses
};

std::vector<CrashCase> crashCases()
{
   const Form enterColumn = allForms[0];
   const Form leaveRow = allForms[3];
   return {
      // Unit columns in weight order x0 (c 4), x1 (c 3), x2, x3; fixed rows
      // last. x0 takes position 0, x1 (a second singleton on position 0)
      // stays nonbasic, x2 and x3 take positions 1 and 2: no position is
      // left free, so the walk ends and the rows stay nonbasic.
      {"unit_columns", enterColumn,
       {"unit_columns", SENSE_MAXIMIZE, {{0, inf, 4}, {0, inf, 3}, {0, inf, 2}, {0, inf, 1}},
        {{1, {{0, 1}, {1, 1}}, 1}, {1, {{2, 1}}, 1}, {1, {{3, 1}}, 1}}, TvnSolver::OPTIMAL, 0},
       {BD::NONBASIC_FIXED, BD::NONBASIC_FIXED, BD::NONBASIC_FIXED},
       {BD::BASIC_LOWER_ONLY, BD::NONBASIC_ON_LOWER, BD::BASIC_LOWER_ONLY, BD::BASIC_LOWER_ONLY}},
      // x0 = (1, 1e-4, 2) over rows 0..2 goes first. Its entry in row 1 (the
      // sparsest row) is below 0.001 of its largest and cannot pivot; of
      // rows 0 (2 nonzeros) and 2 (3 nonzeros) the sparser row 0 is the
      // pivot, rows 1 and 2 become covered. x1 = (row 0, row 3) pivots on
      // row 3, the last free position: the walk ends, x2 and x3 stay
      // nonbasic and the covered rows 1 and 2 get their slacks.
      {"sparsest_row_pivot", enterColumn,
       {"sparsest_row_pivot", SENSE_MAXIMIZE, {{0, inf, 4}, {0, inf, 3}, {0, inf, 2}, {0, inf, 1}},
        {{2, {{0, 1}, {1, 1}}, 2},
         {1, {{0, 1e-4}}, 1},
         {3, {{0, 2}, {2, 1}, {3, 1}}, 3},
         {5, {{1, 1}, {2, 1}}, 5}},
        TvnSolver::OPTIMAL, 0},
       {BD::NONBASIC_FIXED, BD::BASIC_EQUAL_BOUNDS, BD::BASIC_EQUAL_BOUNDS, BD::NONBASIC_FIXED},
       {BD::BASIC_LOWER_ONLY, BD::BASIC_LOWER_ONLY, BD::NONBASIC_ON_LOWER, BD::NONBASIC_ON_LOWER}},
      // x0 over rows 0 and 1, each with one nonzero: equal counts, the entry
      // scanned first (the last stored, row 1) is the pivot; row 0 is
      // covered, no free position is left, and row 0 gets its slack.
      {"tie_goes_to_last_stored", enterColumn,
       {"tie_goes_to_last_stored", SENSE_MAXIMIZE, {{0, inf, 1}},
        {{-inf, {{0, 1}}, 4}, {-inf, {{0, 1}}, 6}}, TvnSolver::OPTIMAL, 4},
       {BD::BASIC_UPPER_ONLY, BD::NONBASIC_ON_UPPER},
       {BD::BASIC_LOWER_ONLY}},
      // Both rows hold both columns: a row with as many nonzeros as the LP
      // has rows is never a pivot, the columns stay nonbasic and the slack
      // basis remains.
      {"dense_rows_never_pivot", enterColumn,
       {"dense_rows_never_pivot", SENSE_MAXIMIZE, {{0, inf, 1}, {0, inf, 2}},
        {{-inf, {{0, 1}, {1, 1}}, 4}, {-inf, {{0, 1}, {1, 3}}, 6}}, TvnSolver::OPTIMAL, 4},
       {BD::BASIC_UPPER_ONLY, BD::BASIC_UPPER_ONLY},
       {BD::NONBASIC_ON_LOWER, BD::NONBASIC_ON_LOWER}},
      // ROW with LEAVE (rule A, s = 4): list x1, x0, r1, r0, walked from the
      // end. Row 0 = (x0, x1) pivots on column 1 (one nonzero, against two
      // in column 0) and becomes nonbasic on its right side; column 0 is
      // covered, no free position is left: r1 and the columns stay basic,
      // then column 0 gets its slack (nonbasic on its lower bound).
      {"row_form", leaveRow,
       {"row_form", SENSE_MAXIMIZE, {{0, inf, 1}, {0, inf, 1}},
        {{-inf, {{0, 1}, {1, 1}}, 4}, {-inf, {{0, 1}}, 3}}, TvnSolver::OPTIMAL, 4},
       {BD::NONBASIC_ON_UPPER, BD::BASIC_UPPER_ONLY},
       {BD::NONBASIC_ON_LOWER, BD::BASIC_LOWER_ONLY}},
   };
}

class CrashBasis : public ::testing::TestWithParam<CrashCase>
{
};

TEST_P(CrashBasis, HandCheckedStatusesAndAFactorizableBasis)
{
   const CrashCase& param = GetParam();
   BuiltLp built(param.lp);
   CrashRig rig(param.form.type, param.form.rep, built.lp);
   TvnWeightST st;
   st.buildCrashBasis(rig.solver);

   ASSERT_EQ(rig.solver.loads, 1);
   expectStatuses(rig.solver.captured, param.rows, param.cols);
   EXPECT_TRUE(isValidCrashDescriptor(rig.solver, rig.solver.captured));
   rig.solver.initialize();
   EXPECT_TRUE(rig.solver.vectorsInitialized);
   EXPECT_NE(rig.solver.basisStatus, TvnBasis::SINGULAR);
   testing_support::expectVectorsMatchBasis(rig.solver);
}

INSTANTIATE_TEST_SUITE_P(SmallLps, CrashBasis, ::testing::ValuesIn(crashCases()),
                         [](const ::testing::TestParamInfo<CrashCase>& info) {
                            return std::string(info.param.name);
                         });

TEST(WeightStarter, SortedStorageIsAssumedByTheTieCase)
{
   // The tie case relies on rows being stored in append order in a column.
   const LpCase c = crashCases()[2].lp;
   BuiltLp built(c);
   ASSERT_EQ(built.lp.columnVector(0).size(), 2);
   EXPECT_EQ(built.lp.columnVector(0).index(0), 0);
   EXPECT_EQ(built.lp.columnVector(0).index(1), 1);
}

// ---------------------------------------------------------------------------
// Every starter, every form: valid descriptors on small and real LPs
// ---------------------------------------------------------------------------

std::vector<LpCase> smallLps()
{
   return {
      weightsLp,
      {"textbook_max", SENSE_MAXIMIZE, {{0, inf, 3}, {0, inf, 5}},
       {{-inf, {{0, 1}}, 4}, {-inf, {{1, 2}}, 12}, {-inf, {{0, 3}, {1, 2}}, 18}},
       TvnSolver::OPTIMAL, 36},
      {"covering_min", SENSE_MINIMIZE, {{0, inf, 2}, {0, inf, 3}},
       {{4, {{0, 1}, {1, 1}}, inf}, {6, {{0, 1}, {1, 3}}, inf}}, TvnSolver::OPTIMAL, 9},
      {"free_columns", SENSE_MINIMIZE, {{-inf, inf, 1}, {-inf, inf, 0}},
       {{1, {{0, 1}, {1, -1}}, inf}, {3, {{0, 1}, {1, 1}}, inf}}, TvnSolver::OPTIMAL, 2},
      {"ranged_equality", SENSE_MINIMIZE, {{0, inf, -1}, {0, inf, -1}},
       {{1, {{0, 1}, {1, 2}}, 4}, {1, {{0, 1}, {1, -1}}, 1}}, TvnSolver::OPTIMAL, -3},
      {"boxed_binding", SENSE_MAXIMIZE, {{0, 1, 2}, {0, 2, 3}, {0, 5, 1}},
       {{-inf, {{0, 1}, {1, 1}, {2, 1}}, 4}}, TvnSolver::OPTIMAL, 9},
      {"fixed_column", SENSE_MINIMIZE, {{0, 2, 1}, {0, inf, 2}, {2, 2, 1}},
       {{3, {{0, 1}, {1, 1}}, inf}, {-inf, {{1, 1}, {2, 1}}, 10}}, TvnSolver::OPTIMAL, 6},
      {"negative_boxes", SENSE_MAXIMIZE, {{-3, -1, -1}, {-5, 2, -1}},
       {{-4, {{0, 1}, {1, 1}}, inf}, {-inf, {{0, 1}, {1, -1}}, 3}}, TvnSolver::OPTIMAL, 4},
      {"transport", SENSE_MINIMIZE,
       {{0, inf, 4}, {0, inf, 6}, {0, inf, 9}, {0, inf, 5}, {0, inf, 3}, {0, inf, 8}},
       {{-inf, {{0, 1}, {1, 1}, {2, 1}}, 30},
        {-inf, {{3, 1}, {4, 1}, {5, 1}}, 40},
        {20, {{0, 1}, {3, 1}}, 20},
        {25, {{1, 1}, {4, 1}}, 25},
        {15, {{2, 1}, {5, 1}}, 15}},
       TvnSolver::OPTIMAL, 275},
      {"zero_objective", SENSE_MINIMIZE, {{0, 1, 0}, {-inf, inf, 0}, {3, 3, 0}},
       {{1, {{0, 1}, {1, 1}}, 4}, {-inf, {{1, 1}, {2, 1}}, inf}}, TvnSolver::OPTIMAL, 0},
   };
}

using solvetest::netlibPath;

/// The reference optimum of a Netlib file from optimal-values.tsv.
double netlibOptimum(const std::string& name)
{
   double optimum = 0.0;
   if(!solvetest::netlibOptimum(name, optimum))
      ADD_FAILURE() << "no reference value for " << name;
   return optimum;
}

struct ValidityParam
{
   StarterKind starter;
   Form form;
};

std::vector<ValidityParam> validityParams()
{
   std::vector<ValidityParam> params;
   for(StarterKind kind : {StarterKind::WEIGHT, StarterKind::SUM, StarterKind::VECTOR})
      for(const Form& form : allForms)
         params.push_back({kind, form});
   return params;
}

std::string validityName(const ::testing::TestParamInfo<ValidityParam>& info)
{
   return std::string(starterName(info.param.starter)) + "_"
          + formName(info.param.form.type, info.param.form.rep);
}

class CrashValidity : public ::testing::TestWithParam<ValidityParam>
{
protected:
   /// Builds a crash basis on `lp` and checks the descriptor and the basis.
   void checkOn(const TvnLPBase<double>& lp, bool denseCheck)
   {
      const ValidityParam& param = GetParam();
      CrashRig rig(param.form.type, param.form.rep, lp);
      auto st = makeStarter(param.starter);
      st->buildCrashBasis(rig.solver);
      ASSERT_EQ(rig.solver.loads, 1);
      EXPECT_TRUE(isValidCrashDescriptor(rig.solver, rig.solver.captured));
      EXPECT_EQ(st->forbidden.size(), rig.solver.covectorCount());
      rig.solver.initialize();
      ASSERT_TRUE(rig.solver.vectorsInitialized);
      EXPECT_NE(rig.solver.basisStatus, TvnBasis::SINGULAR);
      if(denseCheck)
         testing_support::expectVectorsMatchBasis(rig.solver, 1e-8);
   }
};

TEST_P(CrashValidity, SmallLps)
{
   for(const LpCase& c : smallLps())
   {
      SCOPED_TRACE(c.name);
      BuiltLp built(c);
      checkOn(built.lp, true);
   }
}

TEST_P(CrashValidity, NetlibFiles)
{
   for(const char* name : {"afiro", "sc50a", "adlittle", "blend", "share2b"})
   {
      SCOPED_TRACE(name);
      TvnLPBase<double> lp;
      ASSERT_TRUE(lp.loadFromFile(netlibPath(name).c_str()));
      checkOn(lp, true);
   }
}

INSTANTIATE_TEST_SUITE_P(AllStarters, CrashValidity, ::testing::ValuesIn(validityParams()),
                         validityName);

// ---------------------------------------------------------------------------
// Vector and sum starters
// ---------------------------------------------------------------------------

// Row x0 + x1 >= 4 with x0 in [0, 1], x1 in [0, 10], maximizing x0 + 2 x1.
const LpCase projectionLp = {"projection", SENSE_MAXIMIZE, {{0, 1, 1}, {0, 10, 2}},
                             {{4, {{0, 1}, {1, 1}}, inf}}, TvnSolver::OPTIMAL, 21};

TEST(SumStarter, ProjectsAndClampsThirteenTimes)
{
   // The first step asks for (2, 2); x0 is clamped to 1 and every later pass
   // halves the remaining gap of the row: x1 = 3 - 2^-12 after pass 12.
   // The same point comes from the row written as -x0 - x1 <= -4.
   LpCase negated = projectionLp;
   negated.rows = {{-inf, {{0, -1}, {1, -1}}, -4}};
   for(const LpCase& c : {projectionLp, negated})
   {
      BuiltLp built(c);
      CrashRig rig(TvnSolver::ENTER, TvnSolver::COLUMN, built.lp);
      TvnSumST st;
      st.buildCrashBasis(rig.solver);
      ASSERT_EQ(st.startVectorKind, TvnVectorST::PRIMAL_START_VECTOR);
      ASSERT_EQ(st.startVector.dim(), 2);
      EXPECT_EQ(st.startVector[0], 1.0);
      EXPECT_EQ(st.startVector[1], 3.0 - std::ldexp(1.0, -12));
   }
}

TEST(SumStarter, StartPointStaysWithinTheBounds)
{
   struct Case
   {
      LpCase lp;
      std::vector<double> expected; ///< empty: only the bounds are checked
   };
   const std::vector<Case> cases = {
      // the row asks for negative values: both columns clamp to 0
      {{"push_below", SENSE_MINIMIZE, {{0, 1, 1}, {0, 1, 1}}, {{-inf, {{0, 1}, {1, 1}}, -3}},
        TvnSolver::INFEASIBLE, 0},
       {0.0, 0.0}},
      // 2 x0 = 10 asks for x0 = 5: clamped to its upper bound 1 every pass
      {{"push_above", SENSE_MINIMIZE, {{0, 1, 1}}, {{10, {{0, 2}}, 10}}, TvnSolver::INFEASIBLE, 0},
       {1.0}},
      // crossing bounds: the lower one wins
      {{"crossed", SENSE_MINIMIZE, {{2, 1, 1}}, {{-inf, {{0, 1}}, 0}}, TvnSolver::INFEASIBLE, 0},
       {2.0}},
      // an empty row and a feasible point: x stays 0
      {{"empty_row", SENSE_MINIMIZE, {{0, 1, 1}}, {{3, {}, 5}, {-inf, {{0, 1}}, 1}},
        TvnSolver::INFEASIBLE, 0},
       {0.0}},
      // competing rows over boxed and free columns
      {{"competing", SENSE_MINIMIZE, {{0, 1, 1}, {-inf, inf, 0}, {-2, 0, 1}},
        {{5, {{0, 1}, {1, 1}, {2, 1}}, inf},
         {-inf, {{0, 3}, {2, -1}}, -7},
         {-1, {{1, 1}, {2, 4}}, 1}},
        TvnSolver::OPTIMAL, 0},
       {}},
   };
   for(const Case& k : cases)
   {
      SCOPED_TRACE(k.lp.name);
      BuiltLp built(k.lp);
      CrashRig rig(TvnSolver::LEAVE, TvnSolver::COLUMN, built.lp);
      TvnSumST st;
      st.buildCrashBasis(rig.solver);
      ASSERT_EQ(st.startVector.dim(), built.lp.columnCount());
      for(int j = 0; j < built.lp.columnCount(); ++j)
      {
         const double lower = built.lp.lowerBound(j), upper = built.lp.upperBound(j);
         const double v = st.startVector[j];
         EXPECT_TRUE(std::isfinite(v)) << "x" << j;
         if(lower <= upper)
         {
            EXPECT_GE(v, lower) << "x" << j;
            EXPECT_LE(v, upper) << "x" << j;
         }
         if(!k.expected.empty())
         {
            EXPECT_EQ(v, k.expected[j]) << "x" << j;
         }
      }
      EXPECT_TRUE(isValidCrashDescriptor(rig.solver, rig.solver.captured));
   }
}

TEST(SumStarter, WeighsByTheDistancesOfItsPoint)
{
   // x = (1, 3 - 2^-12), eps = 1e-16, d = 1e-12, c = (1, 2):
   //   x0: u = 0 <= l = 1: weight e - u = 1e-12, rests on its upper bound;
   //   x1: u = 10 - x1 > l = x1: weight -x1 - 2e-12, on its lower bound;
   //   row 0: a = 4 - 2^-12, u = 1e100 - a > l = -2^-12:
   //          weight 2^-12 - 2 eps - 3 d, on its left side.
   BuiltLp built(projectionLp);
   CrashRig rig(TvnSolver::ENTER, TvnSolver::COLUMN, built.lp);
   TvnSumST st;
   st.buildCrashBasis(rig.solver);
   const double x1 = 3.0 - std::ldexp(1.0, -12);
   const ExpectedWeights expected = {{1e-12, -x1 - 2e-12},
                                     {true, false},
                                     {std::ldexp(1.0, -12) - 2e-16 - 3e-12},
                                     {false}};
   expectWeights(st, expected);
}

TEST(VectorStarter, StoredPointDecidesTheWeights)
{
   // Row x0 + x1 <= 4 at x = (1, 3): a = 4, u = 0, l = 4 + 1e100: the
   // right-hand side is nearer: weight r d - (2 eps + 0) with r = 3, on its
   // right side. x0 = 1 at its upper bound, x1 = 3 inside [0, 10].
   LpCase c = projectionLp;
   c.rows = {{-inf, {{0, 1}, {1, 1}}, 4}};
   BuiltLp built(c);
   CrashRig rig(TvnSolver::LEAVE, TvnSolver::ROW, built.lp);
   TvnVectorST st;
   st.startVectorKind = TvnVectorST::PRIMAL_START_VECTOR;
   st.startVector.setDimension(2);
   st.startVector[0] = 1.0;
   st.startVector[1] = 3.0;
   st.buildCrashBasis(rig.solver);
   const ExpectedWeights expected = {{1e-12, -3.0 - 2e-12}, {true, false}, {3e-12 - 2e-16}, {true}};
   expectWeights(st, expected);
   EXPECT_TRUE(isValidCrashDescriptor(rig.solver, rig.solver.captured));
}

TEST(VectorStarter, WithoutAFittingPointWeighsAsTheWeightStarter)
{
   struct Case
   {
      TvnVectorST::StartVectorKind kind;
      int dimension;
   };
   const Case cases[] = {{TvnVectorST::NO_START_VECTOR, 0},
                         {TvnVectorST::PRIMAL_START_VECTOR, 5},
                         {TvnVectorST::PRIMAL_START_VECTOR, 7},
                         {TvnVectorST::DUAL_START_VECTOR, 6}};
   for(const Case& k : cases)
   {
      SCOPED_TRACE(k.dimension);
      BuiltLp built(weightsLp);
      CrashRig rig(TvnSolver::ENTER, TvnSolver::COLUMN, built.lp);
      TvnVectorST st;
      EXPECT_EQ(st.startVectorKind, TvnVectorST::NO_START_VECTOR);
      st.startVectorKind = k.kind;
      st.startVector.setDimension(k.dimension);
      st.buildCrashBasis(rig.solver);
      expectWeights(st, ruleA);
   }
}

// ---------------------------------------------------------------------------
// Names, copies and duplicates
// ---------------------------------------------------------------------------

TEST(Starters, NamesAndDuplicatesKeepTheirClass)
{
   TvnWeightST weight;
   TvnVectorST vector;
   TvnSumST sum;
   EXPECT_STREQ(weight.strategyName(), "Weight");
   EXPECT_STREQ(vector.strategyName(), "Vector");
   EXPECT_STREQ(sum.strategyName(), "Sum");
   EXPECT_TRUE(weight.checkConsistency());

   std::unique_ptr<TvnStarter> w(weight.duplicate());
   std::unique_ptr<TvnStarter> v(vector.duplicate());
   std::unique_ptr<TvnStarter> s(sum.duplicate());
   EXPECT_STREQ(w->strategyName(), "Weight");
   EXPECT_STREQ(v->strategyName(), "Vector");
   EXPECT_STREQ(s->strategyName(), "Sum");
   EXPECT_EQ(dynamic_cast<TvnVectorST*>(w.get()), nullptr);
   EXPECT_NE(dynamic_cast<TvnVectorST*>(v.get()), nullptr);
   EXPECT_EQ(dynamic_cast<TvnSumST*>(v.get()), nullptr);
   EXPECT_NE(dynamic_cast<TvnSumST*>(s.get()), nullptr);
}

TEST(Starters, CopiesOwnTheirArraysAndPointAtThem)
{
   BuiltLp built(projectionLp);
   CrashRig rig(TvnSolver::LEAVE, TvnSolver::ROW, built.lp);
   TvnSumST sum;
   sum.buildCrashBasis(rig.solver);
   ASSERT_EQ(sum.weight, &sum.rowWeights);

   const auto expectSameState = [&](const TvnSumST& copy) {
      EXPECT_EQ(copy.weight, &copy.rowWeights);
      EXPECT_EQ(copy.coWeight, &copy.colWeights);
      ASSERT_EQ(copy.colWeights.size(), sum.colWeights.size());
      for(int j = 0; j < sum.colWeights.size(); ++j)
      {
         EXPECT_EQ(copy.colWeights[j], sum.colWeights[j]);
         EXPECT_EQ(copy.colUp[j], sum.colUp[j]);
      }
      ASSERT_EQ(copy.rowWeights.size(), sum.rowWeights.size());
      for(int i = 0; i < sum.rowWeights.size(); ++i)
      {
         EXPECT_EQ(copy.rowWeights[i], sum.rowWeights[i]);
         EXPECT_EQ(copy.rowRight[i], sum.rowRight[i]);
      }
      ASSERT_EQ(copy.forbidden.size(), sum.forbidden.size());
      EXPECT_EQ(copy.startVectorKind, TvnVectorST::PRIMAL_START_VECTOR);
      ASSERT_EQ(copy.startVector.dim(), 2);
      EXPECT_EQ(copy.startVector[1], sum.startVector[1]);
   };

   std::unique_ptr<TvnStarter> duplicate(sum.duplicate());
   expectSameState(*dynamic_cast<TvnSumST*>(duplicate.get()));

   TvnSumST assigned;
   EXPECT_EQ(assigned.weight, nullptr);
   assigned = sum;
   expectSameState(assigned);
   assigned = assigned;
   expectSameState(assigned);

   // A fresh copy of a starter that never ran has no weight arrays to aim at.
   TvnWeightST fresh;
   TvnWeightST freshCopy(fresh);
   EXPECT_EQ(freshCopy.weight, nullptr);
   EXPECT_EQ(freshCopy.coWeight, nullptr);
}

// ---------------------------------------------------------------------------
// Full solves with a starter attached
// ---------------------------------------------------------------------------

struct SolveParam
{
   StarterKind starter;
   SolveSetup setup;
};

std::vector<SolveParam> solveParams()
{
   std::vector<SolveParam> params;
   for(StarterKind kind : {StarterKind::WEIGHT, StarterKind::SUM, StarterKind::VECTOR})
      for(const SolveSetup& setup : solvetest::allSetups())
         params.push_back({kind, setup});
   return params;
}

std::string solveName(const ::testing::TestParamInfo<SolveParam>& info)
{
   return std::string(starterName(info.param.starter)) + "_"
          + solvetest::setupName(info.param.setup);
}

class StarterSolve : public ::testing::TestWithParam<SolveParam>
{
};

TEST_P(StarterSolve, SmallLpsReachTheirCertifiedOptimum)
{
   const SolveParam& param = GetParam();
   for(const LpCase& c : smallLps())
   {
      SCOPED_TRACE(c.name);
      TvnLPBase<double> lp;
      solvetest::buildLp(lp, c);
      auto st = makeStarter(param.starter);
      solvetest::SolverRig rig(param.setup);
      rig.solver.loadStarter(st.get(), false);
      rig.solver.loadProblem(lp);
      const solvetest::SolveResult r = solvetest::solveAndFetch(rig.solver);
      ASSERT_EQ(r.status, TvnSolver::OPTIMAL);
      EXPECT_TRUE(solvetest::satisfiesOptimality(lp, r, 1e-7, &c.optimum));
   }
}

TEST_P(StarterSolve, StarterRunsOnlyWhileTheVectorsAreStale)
{
   const SolveParam& param = GetParam();
   TvnLPBase<double> lp;
   solvetest::buildLp(lp, weightsLp);
   SLUFactor lu;
   TvnDantzigPR pricer;
   TvnDefaultRT tester;
   CapturingSolver solver(param.setup.algorithm, param.setup.representation);
   solver.loadLinearSolver(&lu, false);
   solver.loadPricer(&pricer, false);
   solver.loadRatioTester(&tester, false);
   auto st = makeStarter(param.starter);
   solver.loadStarter(st.get(), false);
   solver.loadProblem(lp);

   ASSERT_EQ(solver.solve(), TvnSolver::OPTIMAL);
   EXPECT_EQ(solver.loads, 1);
   EXPECT_NEAR(solver.objValue(), 40.0, 1e-9);
   ASSERT_EQ(solver.solve(), TvnSolver::OPTIMAL);
   EXPECT_EQ(solver.loads, 1) << "a solve with current vectors runs no starter";
}

INSTANTIATE_TEST_SUITE_P(AllStarters, StarterSolve, ::testing::ValuesIn(solveParams()), solveName);

struct NetlibParam
{
   StarterKind starter;
   const char* file;
};

std::vector<NetlibParam> netlibParams()
{
   std::vector<NetlibParam> params;
   for(StarterKind kind : {StarterKind::WEIGHT, StarterKind::SUM, StarterKind::VECTOR})
      for(const char* file : {"afiro", "sc50a", "sc50b", "adlittle", "blend", "share2b", "sc105",
                               "kb2", "recipe", "stocfor1", "scagr7", "boeing1", "bore3d", "agg"})
         params.push_back({kind, file});
   return params;
}

class StarterNetlib : public ::testing::TestWithParam<NetlibParam>
{
};

TEST_P(StarterNetlib, OptimalAtTheReferenceValue)
{
   const NetlibParam& param = GetParam();
   TvnLPBase<double> lp;
   ASSERT_TRUE(lp.loadFromFile(netlibPath(param.file).c_str()));
   const double optimum = netlibOptimum(param.file);

   // Both algorithms in the representation that suits the LP's shape, so
   // both weight rules build the start.
   const TvnSolver::Representation rep =
      lp.rowCount() > lp.columnCount() ? TvnSolver::ROW : TvnSolver::COLUMN;
   const SolveSetup setups[] = {
      {TvnSolver::LEAVE, rep, solvetest::PricerKind::DEVEX, solvetest::TesterKind::FAST},
      {TvnSolver::ENTER, rep, solvetest::PricerKind::DEVEX, solvetest::TesterKind::FAST}};
   for(const SolveSetup& setup : setups)
   {
      SCOPED_TRACE(solvetest::setupName(setup));
      auto st = makeStarter(param.starter);
      solvetest::SolverRig rig(setup);
      rig.solver.loadStarter(st.get(), false);
      rig.solver.loadProblem(lp);
      const solvetest::SolveResult r = solvetest::solveAndFetch(rig.solver);
      RecordProperty(std::string("iterations_") + solvetest::setupName(setup), r.iterations);
      ASSERT_EQ(r.status, TvnSolver::OPTIMAL) << param.file << " after " << r.iterations
                                              << " iterations";
      const double objective = r.objective + lp.objectiveOffset();
      EXPECT_LE(std::fabs(objective - optimum) / std::fmax(1.0, std::fabs(optimum)), 1e-6)
         << param.file << ": " << objective << " against " << optimum;
   }
}

INSTANTIATE_TEST_SUITE_P(Files, StarterNetlib, ::testing::ValuesIn(netlibParams()),
                         [](const ::testing::TestParamInfo<NetlibParam>& info) {
                            return std::string(starterName(info.param.starter)) + "_"
                                   + info.param.file;
                         });

} // namespace
} // namespace tarven
