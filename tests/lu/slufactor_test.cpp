// The linear-solver interface of the LU solver: state of a new object, names
// and statistics, the pairing of for-update solves with replaceColumn,
// copies, and the guards around solves.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "foundation/alloc.h"
#include "foundation/messages.h"
#include "lu/slufactor.h"
#include "lu_test_support.h"

using namespace tarven;
using namespace lutest;

namespace
{

// Runs one counted solveDense on b, copying into and out of the library's vector type. Since each
// call adds one to the solve counter, tests that check the counter must include these calls. b
// must hold at least n entries.
std::vector<double> solveWith(SLUFactor& lu, int n, const std::vector<double>& b)
{
   DenseVector<double> x(n), rhs(n);
   for(int i = 0; i < n; ++i)
      rhs[i] = b[i];
   lu.solveDense(x, rhs);
   std::vector<double> out(n);
   for(int i = 0; i < n; ++i)
      out[i] = x[i];
   return out;
}

// Largest absolute difference between two vectors, 0 when a is empty. The walk follows the length
// of a, so b must be at least as long. Callers compare the result with exactly 0.0 where both
// solves have to do identical arithmetic.
double gap(const std::vector<double>& a, const std::vector<double>& b)
{
   double worst = 0.0;
   for(size_t i = 0; i < a.size(); ++i)
      worst = std::max(worst, std::fabs(a[i] - b[i]));
   return worst;
}

TEST(SLUFactorState, NewObject)
{
   SLUFactor lu;
   EXPECT_EQ(lu.factorStatus(), SLinSolver::FACTOR_CLEARED);
   EXPECT_EQ(lu.dimension(), 0);
   EXPECT_EQ(lu.stability(), 0.0);
   // The name is derived from updateKind at the time of the call, so changing the field below
   // changes the name without a factorization.
   EXPECT_STREQ(lu.solverName(), "SLU-Forest-Tomlin");
   lu.updateKind = SLUFactor::ETA_UPDATE;
   EXPECT_STREQ(lu.solverName(), "SLU-Eta");
   // The whole text is compared, so column widths and spacing are part of what is tested.
   EXPECT_EQ(lu.statisticsText(), "Factorizations     :          0\n"
                                  "  Time spent       :       0.00\n"
                                  "Solves             :          0\n"
                                  "  Time spent       :       0.00\n");
   EXPECT_TRUE(lu.checkConsistency());
   EXPECT_EQ(lu.memory(), 0);
   EXPECT_DOUBLE_EQ(lu.markowitzThreshold, 0.01);
   EXPECT_DOUBLE_EQ(lu.stabilityLimit, 0.04);
   EXPECT_EQ(lu.dropTolerance, epsilon_factorization);
   EXPECT_EQ(lu.uRowStoreSize, 100);
   EXPECT_EQ(lu.lVectorCapacity, 100);
}

TEST(SLUFactorState, CountersMemoryAndReset)
{
   // With B = I, solving for the entering column gives back that column, so the eta vector has
   // exactly its two entries and the memory count goes from 6 to 8.
   const TestMatrix m = identityMatrix(6);
   ColumnSet columns(m);
   SLUFactor lu;
   lu.updateKind = SLUFactor::ETA_UPDATE;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), 6), SLinSolver::FACTOR_OK);
   EXPECT_EQ(lu.memory(), 6);
   EXPECT_EQ(lu.lVectorCapacity, 6 + 1000);
   OwnedSparseVector<double> column(3);
   column.append(2, 2.0);
   column.append(4, 1.0);
   // No for-update solve came before, so replaceColumn has to solve with the column itself. The
   // three solves counted below therefore come from the loop alone.
   ASSERT_EQ(lu.replaceColumn(2, column), SLinSolver::FACTOR_OK);
   EXPECT_EQ(lu.memory(), 6 + 2) << "one eta vector of two entries";
   for(int k = 0; k < 3; ++k)
      solveWith(lu, 6, randomVector(6, 6, k));
   const std::string text = lu.statisticsText();
   EXPECT_NE(text.find("Factorizations     :          1\n"), std::string::npos) << text;
   EXPECT_NE(text.find("Solves             :          3\n"), std::string::npos)
      << "the solve inside replaceColumn is not one of the counted slots: " << text;
   lu.resetFactorization();
   EXPECT_EQ(lu.factorStatus(), SLinSolver::FACTOR_CLEARED);
   EXPECT_EQ(lu.dimension(), 0);
   EXPECT_EQ(lu.memory(), 0);
   EXPECT_EQ(lu.factorizationCount(), 1) << "the counter survives a reset";
}

// The solve timer stays a processor-time timer but receives the time spent
// inside the solves from a clock read without a system call: its total lies
// between a share of the time around the solves and that time, a cleared
// timer starts again from 0, and another kind of timer is run as before.
TEST(SLUFactorState, SolveTimerHoldsTheTimeSpentInSolves)
{
   const TestMatrix m = randomSparseMatrix(800, 5, 3);
   ColumnSet columns(m);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
   ASSERT_EQ(lu.solveTimer->timerType(), TIMER_CPU_TIME);
   const std::vector<double> b = randomVector(m.n, m.n, 9);
   DenseVector<double> rhs(m.n);
   for(int i = 0; i < m.n; ++i)
      rhs[i] = b[i];
   DenseVector<double> x(m.n);
   // This clock also covers the loop and call overhead, which the solve timer does not see. That
   // is why the timer may not exceed it, while half of it serves as a lower bound with room for
   // the overhead.
   const auto start = std::chrono::steady_clock::now();
   for(int k = 0; k < 2000; ++k)
      lu.solveDense(x, rhs);
   const double around =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
   const double measured = lu.solveTimer->elapsedSeconds();
   EXPECT_GT(measured, 0.5 * around) << "around the solves: " << around;
   EXPECT_LE(measured, around);
   EXPECT_EQ(lu.solveCount, 2000);

   lu.solveTimer->clearTiming();
   EXPECT_EQ(lu.solveTimer->elapsedSeconds(), 0.0);
   for(int k = 0; k < 200; ++k)
      lu.solveDense(x, rhs);
   EXPECT_GT(lu.solveTimer->elapsedSeconds(), 0.0);

   // The old timer is freed by hand because overwriting the pointer would lose it.
   freeArray(lu.solveTimer);
   lu.solveTimer = makeTimer(TIMER_WALLCLOCK_TIME);
   lu.solveDense(x, rhs);
   EXPECT_EQ(lu.solveTimer->timerType(), TIMER_WALLCLOCK_TIME);
   // The cast is valid because the timer was just made as a wall-clock timer. The halted status
   // shows that the solve stops the timer as well as starting it.
   EXPECT_EQ(static_cast<WallclockTimer*>(lu.solveTimer)->status, TIMER_HALTED);
}

// replaceColumn right after a for-update solve uses the kept vector and
// ignores its column; the next replaceColumn works from its column again.
TEST(SLUFactorPairing, KeptVectorWinsOverTheColumnArgument)
{
   // 0 is the eta update and 1 the Forrest-Tomlin update.
   for(int kind : {0, 1})
   {
      TestMatrix m = randomSparseMatrix(40, 3, 13);
      ColumnSet columns(m);
      SLUFactor lu;
      lu.updateKind = kind;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
      int position = 0, row = 0;
      // Finds the row of the dominant entry, which has absolute value at least 1 and below 2. The
      // other entries stay within half of it divided by their count, hence below 1: with a
      // dominant 1.6 and two extra entries, each is at most 0.4.
      for(const auto& e : m.columns[0])
         if(std::fabs(e.second) >= 1.0)
            row = e.first;
      std::mt19937 rng(5);
      // Placing the new dominant entry in the same row keeps the changed matrix well away from
      // singular.
      const auto entering = dominantColumn(m.n, row, 4, rng);
      const OwnedSparseVector<double> a = toSparse(entering);
      SemiSparseVector<double> x(m.n, 1e-16);
      lu.solveForUpdate(x, a);
      // A dense solve in between leaves the kept vector alone.
      solveWith(lu, m.n, randomVector(m.n, m.n, 1));
      // Column 1 is a telling wrong argument: if it were used, positions 0 and 1 would hold the
      // same column and the matrix would be singular.
      const OwnedSparseVector<double> ignored = toSparse(m.columns[1]);
      ASSERT_EQ(lu.replaceColumn(position, ignored), SLinSolver::FACTOR_OK);
      // The model matrix gets the column of the for-update solve, not the one passed to
      // replaceColumn, so the fresh factorization below is the reference for the kept vector.
      m.columns[position] = entering;
      ColumnSet after(m);
      SLUFactor fresh;
      ASSERT_EQ(fresh.factorizeMatrix(after.data(), m.n), SLinSolver::FACTOR_OK);
      const std::vector<double> b = randomVector(m.n, m.n, 2);
      EXPECT_LT(gap(solveWith(lu, m.n, b), solveWith(fresh, m.n, b)), 1e-12);

      // A second replaceColumn without a new for-update solve uses its column.
      const auto second = dominantColumn(m.n, row, 4, rng);
      // The first replacement used up the kept vector. If it were used again here, the result
      // would match the first entering column and not this one.
      ASSERT_EQ(lu.replaceColumn(position, toSparse(second)), SLinSolver::FACTOR_OK);
      m.columns[position] = second;
      ColumnSet after2(m);
      ASSERT_EQ(fresh.factorizeMatrix(after2.data(), m.n), SLinSolver::FACTOR_OK);
      EXPECT_LT(gap(solveWith(lu, m.n, b), solveWith(fresh, m.n, b)), 1e-12);
   }
}

TEST(SLUFactorCopies, DuplicateCopyAndAssignmentSolveAlike)
{
   for(int kind : {0, 1})
   {
      TestMatrix m = randomSparseMatrix(50, 4, 3);
      ColumnSet columns(m);
      SLUFactor lu;
      lu.updateKind = kind;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
      std::mt19937 rng(9);
      // Five updates come first so that the copies below must carry the update data as well as the
      // original factors.
      for(int k = 0; k < 5; ++k)
      {
         int row = 0;
         for(const auto& e : m.columns[k])
            if(std::fabs(e.second) >= 1.0)
               row = e.first;
         const auto column = dominantColumn(m.n, row, 4, rng);
         ASSERT_EQ(lu.replaceColumn(k, toSparse(column)), SLinSolver::FACTOR_OK);
         m.columns[k] = column;
      }
      const std::vector<double> b = randomVector(m.n, m.n, 4);
      const std::vector<double> x = solveWith(lu, m.n, b);
      EXPECT_LT(residual(m, x, b), 1e-11);

      // The caller owns the duplicate, which comes back as a base-class pointer. The reference
      // cast throws if its dynamic type is not SLUFactor.
      std::unique_ptr<SLinSolver> duplicate(lu.duplicate());
      SLUFactor& copy = dynamic_cast<SLUFactor&>(*duplicate);
      EXPECT_EQ(copy.factorizationCount(), 0) << "a copy starts its own counters";
      EXPECT_EQ(copy.updateKind, kind);
      EXPECT_NE(copy.solveTimer, lu.solveTimer);
      // An exact 0 is required: a copy holding the same factors runs the same operations in the
      // same order, so not even rounding may differ.
      EXPECT_EQ(gap(solveWith(copy, m.n, b), x), 0.0);

      SLUFactor assigned;
      assigned = lu;
      EXPECT_EQ(gap(solveWith(assigned, m.n, b), x), 0.0);
      // Self-assignment must not release the arrays it is about to copy from.
      assigned = assigned;
      EXPECT_EQ(gap(solveWith(assigned, m.n, b), x), 0.0);

      // The copies update on their own; the original is unchanged.
      int row = 0;
      // Column 9 was not among the replaced columns 0 to 4, so its dominant row is still that of
      // the generator.
      for(const auto& e : m.columns[9])
         if(std::fabs(e.second) >= 1.0)
            row = e.first;
      const auto column = dominantColumn(m.n, row, 4, rng);
      SemiSparseVector<double> w(m.n, 1e-16);
      copy.solveForUpdate(w, toSparse(column));
      ASSERT_EQ(copy.replaceColumn(9, toSparse(column)), SLinSolver::FACTOR_OK);
      // If the copy shared factor storage with the original, its update would show up here.
      EXPECT_EQ(gap(solveWith(lu, m.n, b), x), 0.0);
      // The change goes into a separate matrix because m still describes the original solver.
      TestMatrix changed = m;
      changed.columns[9] = column;
      EXPECT_LT(residual(changed, solveWith(copy, m.n, b), b), 1e-11);
   }
}

TEST(SLUFactorGuards, SolvesNeedAValidFactorization)
{
   SLUFactor lu;
   DenseVector<double> x(3), b(3);
   b.clear();
   EXPECT_THROW(lu.solveDense(x, b), TvnStatusException);
   // Only entry (0, 0) is set, so row 1 and column 1 are empty and no second pivot exists.
   TestMatrix m(2);
   m.add(0, 0, 1.0);
   ColumnSet columns(m);
   std::ostringstream err;
   // The expected warning is caught in a local stream. The saved pointer must be put back before
   // that stream goes out of scope, and the check in between is an EXPECT, which does not leave
   // the test early.
   std::ostream* saved = messageStream.streams[LEVEL_WARNING];
   messageStream.routeLevel(LEVEL_WARNING, err);
   EXPECT_EQ(lu.factorizeMatrix(columns.data(), 2), SLinSolver::FACTOR_SINGULAR);
   messageStream.streams[LEVEL_WARNING] = saved;
   SemiSparseVector<double> xs(2, 1e-16);
   OwnedSparseVector<double> bs(1);
   bs.append(0, 1.0);
   EXPECT_THROW(lu.solveForUpdate(xs, bs), TvnStatusException);
   EXPECT_THROW(lu.solveTransposedSparse(xs, bs), TvnStatusException);
}

// Result vectors of a smaller dimension are enlarged instead of overrun.
TEST(SLUFactorGuards, SmallResultVectorsAreFittedToTheDimension)
{
   const TestMatrix m = randomSparseMatrix(30, 3, 2);
   ColumnSet columns(m);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
   // Dimension 3 against a system of 30, so the solve has to enlarge x before writing its result.
   SemiSparseVector<double> x(3, 1e-16);
   // Four draws of a position, which may coincide, so b has at most four nonzeros.
   const std::vector<double> b = randomVector(m.n, 4, 1);
   lu.solveForUpdate(x, sparseOf(b));
   // A failure must end the test here, since the loop below reads x up to m.n.
   ASSERT_GE(x.dim(), m.n);
   std::vector<double> xv(m.n);
   for(int i = 0; i < m.n; ++i)
      xv[i] = x[i];
   EXPECT_LT(residual(m, xv, b), 1e-12);
}

TEST(SLUFactorEta, ApplyEtaUpdateLeavesTheVectorEmpty)
{
   const TestMatrix m = identityMatrix(5);
   ColumnSet columns(m);
   SLUFactor lu;
   lu.updateKind = SLUFactor::ETA_UPDATE;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), 5), SLinSolver::FACTOR_OK);
   SemiSparseVector<double> eta(5, 1e-16);
   // Because B is the identity, the vector B^-1 a expected by the update equals the entering
   // column a itself.
   eta.setEntry(1, 2.0);
   eta.setEntry(3, -1.0);
   lu.applyEtaUpdate(1, eta);
   EXPECT_TRUE(eta.isIndexValid());
   EXPECT_EQ(eta.size(), 0);
   for(int i = 0; i < 5; ++i)
      EXPECT_EQ(eta[i], 0.0);
   // B is now I with column 1 = 2 e1 - e3.
   TestMatrix changed = identityMatrix(5);
   // Solving by hand gives x1 = b1 / 2 and x3 = b3 + x1, with the other entries equal to b.
   changed.columns[1] = {{1, 2.0}, {3, -1.0}};
   const std::vector<double> b = randomVector(5, 5, 8);
   EXPECT_LT(residual(changed, solveWith(lu, 5, b), b), 1e-15);
}

TEST(SLUFactorDebug, PrintFactorsWritesDiagonalUAndL)
{
   // The matrix has rows (2, 1) and (1, 3). With a first pivot on the diagonal, the entry left in
   // U is 1 whichever diagonal element is taken, so its value can be checked exactly.
   TestMatrix m(2);
   m.add(0, 0, 2.0);
   m.add(1, 0, 1.0);
   m.add(0, 1, 1.0);
   m.add(1, 1, 3.0);
   ColumnSet columns(m);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), 2), SLinSolver::FACTOR_OK);
   std::ostringstream err;
   std::ostream* saved = messageStream.streams[LEVEL_ERROR];
   // Stream and verbosity are global, so both are saved here and restored before the checks, whose
   // failures would otherwise leave them changed for later tests.
   const int savedVerbosity = verbosity;
   messageStream.routeLevel(LEVEL_ERROR, err);
   setGlobalVerbosity(0);
   lu.printFactors();
   messageStream.streams[LEVEL_ERROR] = saved;
   setGlobalVerbosity(savedVerbosity);
   const std::string text = err.str();
   // Only the labels and indices are checked for the pivots and for L, leaving their values and
   // number format open.
   EXPECT_NE(text.find("DCLUFA01 diag[1]: [1] = "), std::string::npos) << text;
   EXPECT_NE(text.find("DCLUFA02   u[1]: [0] = 1\n"), std::string::npos) << text;
   EXPECT_NE(text.find("DCLUFA03 l[1]\n"), std::string::npos) << text;
   EXPECT_NE(text.find("DCLUFA04   l[0]:  [0] = "), std::string::npos) << text;
}

} // namespace
