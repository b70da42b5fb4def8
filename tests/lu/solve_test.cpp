// Every solve form of the LU linear solver against an independent dense
// reference, on a table of matrices, for both update kinds; and the list
// contract of the hyper-sparse solves.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "lu/slufactor.h"
#include "lu_test_support.h"

using namespace tarven;
using namespace lutest;

namespace
{

constexpr double residualBound = 1e-12;

std::vector<TestMatrix> solveTable()
{
   std::vector<TestMatrix> table;
   table.push_back(TestMatrix(0, "empty"));
   {
      TestMatrix m(1, "n = 1");
      m.add(0, 0, -3.5);
      table.push_back(m);
   }
   table.push_back(identityMatrix(40));
   table.push_back(permutationMatrix(37, 5));
   table.push_back(triangularMatrix(60, true, 3));
   table.push_back(triangularMatrix(60, false, 2));
   table.push_back(arrowMatrix(30));
   table.push_back(blockTriangularMatrix(5, 6));
   {
      // The entry 1e-9 has the lowest Markowitz cost of its row but fails the
      // threshold test; pivoting on it would blow the factors up by 1e9.
      TestMatrix m(2, "tiny entry 2x2");
      m.add(0, 0, 1.0);
      m.add(1, 0, 1.0);
      m.add(0, 1, 1.0);
      m.add(1, 1, 1e-9);
      table.push_back(m);
   }
   {
      TestMatrix m(3, "tiny entry 3x3");
      m.add(0, 0, 1.0);
      m.add(1, 0, 2.0);
      m.add(2, 0, 1.0);
      m.add(0, 1, 3.0);
      m.add(1, 1, 1e-9);
      m.add(0, 2, 1.0);
      m.add(2, 2, 1e-8);
      m.add(1, 2, 1.0);
      table.push_back(m);
   }
   table.push_back(randomSparseMatrix(200, 4, 1));
   table.push_back(randomSparseMatrix(250, 6, 2));
   table.push_back(randomSparseMatrix(300, 5, 3, 0.6));
   return table;
}

std::vector<double> valuesOf(const DenseVectorView<double>& v, int n)
{
   std::vector<double> out(n);
   for(int i = 0; i < n; ++i)
      out[i] = v[i];
   return out;
}

/// The list contract of a semi-sparse result with a valid list: exactly the
/// places with |x_i| > eps are listed, none twice, and nothing else is set.
void expectExactList(const SemiSparseVector<double>& x, int n, const std::string& what)
{
   ASSERT_TRUE(x.isIndexValid()) << what;
   std::set<int> listed;
   for(int k = 0; k < x.size(); ++k)
   {
      const int i = x.index(k);
      EXPECT_TRUE(listed.insert(i).second) << what << ": index " << i << " listed twice";
      EXPECT_GT(std::fabs(x[i]), x.getEpsilon()) << what << ": listed " << i << " holds " << x[i];
   }
   for(int i = 0; i < n; ++i)
   {
      if(listed.count(i) == 0)
      {
         EXPECT_EQ(x[i], 0.0) << what << ": unlisted " << i;
      }
   }
}

class SolveForms : public ::testing::TestWithParam<int>
{
};

TEST_P(SolveForms, EveryFormMeetsTheResidualBoundOnEveryMatrix)
{
   const int kind = GetParam();
   for(const TestMatrix& m : solveTable())
   {
      SCOPED_TRACE(m.name + (kind ? " (Forrest-Tomlin)" : " (eta)"));
      const int n = m.n;
      ColumnSet columns(m);
      SLUFactor lu;
      lu.updateKind = kind;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), n), SLinSolver::FACTOR_OK);
      EXPECT_GE(lu.stability(), 0.04) << "the stability limit of a first factorization";

      for(int density : {1, 3, n})
      {
         SCOPED_TRACE("right-hand side nonzeros " + std::to_string(density));
         const std::vector<double> b = randomVector(n, density, 17 + density);
         const std::vector<double> b2 = randomVector(n, density + 1, 29 + density);
         const std::vector<double> b3 = randomVector(n, n, 31 + density);
         const OwnedSparseVector<double> bs = sparseOf(b);
         const std::vector<double> reference = denseSolve(m, b);
         const std::vector<double> referenceT = denseSolve(m, b, true);

         auto checkRight = [&](const std::vector<double>& x, const std::vector<double>& rhs,
                               const std::string& what) {
            EXPECT_LT(residual(m, x, rhs), residualBound) << what;
         };
         auto checkLeft = [&](const std::vector<double>& x, const std::vector<double>& rhs,
                              const std::string& what) {
            EXPECT_LT(residualTransposed(m, x, rhs), residualBound) << what;
         };

         // Dense.
         {
            DenseVector<double> x(n), rhs(n);
            for(int i = 0; i < n; ++i)
               rhs[i] = b[i];
            lu.solveDense(x, rhs);
            checkRight(valuesOf(x, n), b, "solveDense");
            for(int i = 0; i < n; ++i)
               EXPECT_NEAR(x[i], reference[i], 1e-12 * (1.0 + normInf(reference)));
            for(int i = 0; i < n; ++i)
               ASSERT_EQ(rhs[i], b[i]) << "a dense right-hand side is not changed";
            DenseVector<double> xt(n);
            lu.solveTransposedDense(xt, rhs);
            checkLeft(valuesOf(xt, n), b, "solveTransposedDense");
            for(int i = 0; i < n; ++i)
               EXPECT_NEAR(xt[i], referenceT[i], 1e-12 * (1.0 + normInf(referenceT)));
         }
         // Sparse, no list.
         {
            SemiSparseVector<double> x(n, 1e-16);
            lu.solveSparse(x, bs);
            EXPECT_FALSE(x.isIndexValid());
            checkRight(valuesOf(x, n), b, "solveSparse");
         }
         // For update: one, two, three right-hand sides.
         {
            SemiSparseVector<double> x(n, 1e-16);
            lu.solveForUpdate(x, bs);
            expectExactList(x, n, "solveForUpdate");
            checkRight(valuesOf(x, n), b, "solveForUpdate");
            EXPECT_TRUE(lu.vectorKept);
         }
         // y needed only where x is listed: the same bits there.
         auto expectSameWhereListed = [&](const SemiSparseVector<double>& x,
                                          const DenseVector<double>& whole,
                                          const DenseVector<double>& wanted, const char* what) {
            for(int k = 0; k < x.size(); ++k)
            {
               const int i = x.index(k);
               EXPECT_EQ(wanted[i], whole[i]) << what << " at listed place " << i;
            }
         };
         {
            SemiSparseVector<double> x(n, 1e-16), rhs2(n, 1e-16);
            DenseVector<double> y(n);
            for(int i = 0; i < n; ++i)
               rhs2.setEntry(i, b2[i]);
            lu.solveTwoForUpdate(x, y, bs, rhs2, false);
            expectExactList(x, n, "solveTwoForUpdate x");
            checkRight(valuesOf(x, n), b, "solveTwoForUpdate x");
            checkRight(valuesOf(y, n), b2, "solveTwoForUpdate y");
            for(int i = 0; i < n; ++i)
               EXPECT_EQ(rhs2[i], 0.0) << "the second right-hand side is consumed";

            SemiSparseVector<double> xw(n, 1e-16), rhs2w(n, 1e-16);
            DenseVector<double> yw(n);
            for(int i = 0; i < n; ++i)
               rhs2w.setEntry(i, b2[i]);
            lu.solveTwoForUpdate(xw, yw, bs, rhs2w, true);
            EXPECT_EQ(valuesOf(xw, n), valuesOf(x, n));
            expectSameWhereListed(xw, y, yw, "solveTwoForUpdate y");
            for(int i = 0; i < n; ++i)
               EXPECT_EQ(rhs2w[i], 0.0) << "the second right-hand side is consumed";
         }
         {
            SemiSparseVector<double> x(n, 1e-16), rhs2(n, 1e-16), rhs3(n, 1e-16);
            DenseVector<double> y(n), z(n);
            for(int i = 0; i < n; ++i)
            {
               rhs2.setEntry(i, b2[i]);
               rhs3.setEntry(i, b3[i]);
            }
            lu.solveThreeForUpdate(x, y, z, bs, rhs2, rhs3, false);
            expectExactList(x, n, "solveThreeForUpdate x");
            checkRight(valuesOf(x, n), b, "solveThreeForUpdate x");
            checkRight(valuesOf(y, n), b2, "solveThreeForUpdate y");
            checkRight(valuesOf(z, n), b3, "solveThreeForUpdate z");

            SemiSparseVector<double> xw(n, 1e-16), rhs2w(n, 1e-16), rhs3w(n, 1e-16);
            DenseVector<double> yw(n), zw(n);
            for(int i = 0; i < n; ++i)
            {
               rhs2w.setEntry(i, b2[i]);
               rhs3w.setEntry(i, b3[i]);
            }
            lu.solveThreeForUpdate(xw, yw, zw, bs, rhs2w, rhs3w, true);
            expectSameWhereListed(xw, y, yw, "solveThreeForUpdate y");
            EXPECT_EQ(valuesOf(zw, n), valuesOf(z, n)) << "z is solved in full";
            for(int i = 0; i < n; ++i)
               EXPECT_EQ(rhs2w[i] + rhs3w[i], 0.0) << "the right-hand sides are consumed";
         }
         // Transposed: one, two, three right-hand sides.
         {
            SemiSparseVector<double> x(n, 1e-16);
            lu.solveTransposedSparse(x, bs);
            if(x.isIndexValid())
               expectExactList(x, n, "solveTransposedSparse");
            checkLeft(valuesOf(x, n), b, "solveTransposedSparse");
         }
         {
            SemiSparseVector<double> x(n, 1e-16), rhs2(n, 1e-16);
            DenseVector<double> y(n);
            for(int i = 0; i < n; ++i)
               rhs2.setEntry(i, b2[i]);
            lu.solveTransposedTwo(x, y, bs, rhs2);
            if(x.isIndexValid())
               expectExactList(x, n, "solveTransposedTwo x");
            checkLeft(valuesOf(x, n), b, "solveTransposedTwo x");
            checkLeft(valuesOf(y, n), b2, "solveTransposedTwo y");
            EXPECT_TRUE(rhs2.isIndexValid());
            EXPECT_EQ(rhs2.size(), 0);
         }
         {
            SemiSparseVector<double> x(n, 1e-16), rhs2(n, 1e-16), rhs3(n, 1e-16);
            DenseVector<double> y(n), z(n);
            for(int i = 0; i < n; ++i)
            {
               rhs2.setEntry(i, b2[i]);
               rhs3.setEntry(i, b3[i]);
            }
            lu.solveTransposedThree(x, y, z, bs, rhs2, rhs3);
            if(x.isIndexValid())
               expectExactList(x, n, "solveTransposedThree x");
            checkLeft(valuesOf(x, n), b, "solveTransposedThree x");
            checkLeft(valuesOf(y, n), b2, "solveTransposedThree y");
            checkLeft(valuesOf(z, n), b3, "solveTransposedThree z");
         }
         // The work vectors are left clean for the next solve.
         for(int i = 0; i < n; ++i)
         {
            ASSERT_EQ(lu.workVector[i], 0.0) << "work vector at " << i;
            ASSERT_EQ(lu.sparseWork[i], 0.0) << "sparse work vector at " << i;
         }
      }
   }
}

INSTANTIATE_TEST_SUITE_P(BothUpdateKinds, SolveForms,
                         ::testing::Values(static_cast<int>(SLUFactor::ETA_UPDATE),
                                           static_cast<int>(SLUFactor::FOREST_TOMLIN_UPDATE)));

// The core kernels that the linear solver does not call, on raw arrays.
TEST(CoreKernels, UncalledSolveFormsAgreeWithTheDenseReference)
{
   for(int kind : {0, 1})
   {
      const TestMatrix m = randomSparseMatrix(120, 4, 11);
      const int n = m.n;
      ColumnSet columns(m);
      SLUFactor lu;
      lu.updateKind = kind;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), n), SLinSolver::FACTOR_OK);
      const std::vector<double> b = randomVector(n, 3, 5);
      const std::vector<double> b2 = randomVector(n, n, 6);
      const std::vector<double> ref = denseSolve(m, b);
      const std::vector<double> ref2 = denseSolve(m, b2);
      const std::vector<double> refT = denseSolve(m, b, true);
      const std::vector<double> refT2 = denseSolve(m, b2, true);
      const double tol = 1e-11;
      auto near = [&](const std::vector<double>& x, const std::vector<double>& r, const char* what) {
         for(int i = 0; i < n; ++i)
            ASSERT_NEAR(x[i], r[i], tol * (1.0 + normInf(r))) << what << " at " << i;
      };

      std::vector<double> x(n, 0.0), y(n, 0.0), w(b), w2(b2), copy(n, 0.0);
      std::vector<int> xList(n), copyList(n);
      int copyCount = -1;
      const int count = lu.solveDenseWithCopy(x.data(), xList.data(), 1e-16, w.data(), copy.data(),
                                              &copyCount, copyList.data());
      near(x, ref, "solveDenseWithCopy");
      if(kind == 1)
      {
         std::set<int> listed(xList.begin(), xList.begin() + count);
         for(int i = 0; i < n; ++i)
            EXPECT_EQ(listed.count(i) == 1, std::fabs(x[i]) > 1e-16) << i;
      }
      EXPECT_GE(copyCount, 1);
      // The copy is L^-1 b: applying U^-1 to it gives the solution.
      {
         std::vector<double> fromCopy(n, 0.0), work = copy;
         lu.backSolveU(fromCopy.data(), work.data());
         if(kind == 0)
            lu.applyEtaColumns(fromCopy.data());
         near(fromCopy, ref, "copy of L^-1 b");
      }

      std::fill(x.begin(), x.end(), 0.0);
      w = b;
      w2 = b2;
      lu.solveDenseTwoWithCopy(x.data(), xList.data(), 1e-16, w.data(), y.data(), w2.data(),
                               nullptr, nullptr, nullptr);
      near(x, ref, "solveDenseTwoWithCopy x");
      near(y, ref2, "solveDenseTwoWithCopy y");

      w = b;
      w2 = b2;
      lu.solveDenseTwo(x.data(), w.data(), y.data(), w2.data());
      near(x, ref, "solveDenseTwo x");
      near(y, ref2, "solveDenseTwo y");

      std::fill(x.begin(), x.end(), 0.0);
      w = b;
      std::vector<int> bList;
      for(int i = 0; i < n; ++i)
         if(w[i] != 0.0)
            bList.push_back(i);
      const int bCount = static_cast<int>(bList.size());
      bList.resize(n);
      lu.solveSparseNoList(x.data(), 1e-16, w.data(), bList.data(), bCount);
      near(x, ref, "solveSparseNoList");

      std::vector<double> xt(n, 0.0), yt(n, 0.0);
      w = b;
      const int countT = lu.solveTransposedDenseFiltered(xt.data(), w.data(), xList.data(), 1e-16);
      near(xt, refT, "solveTransposedDenseFiltered");
      EXPECT_GT(countT, 0);

      std::fill(xt.begin(), xt.end(), 0.0);
      w = b;
      w2 = b2;
      EXPECT_EQ(lu.solveTransposedDenseTwo(xt.data(), w.data(), yt.data(), w2.data()), 0);
      near(xt, refT, "solveTransposedDenseTwo x");
      near(yt, refT2, "solveTransposedDenseTwo y");

      std::fill(xt.begin(), xt.end(), 0.0);
      w = b;
      for(int i = 0, k = 0; i < n; ++i)
         if(w[i] != 0.0)
            bList[k++] = i;
      lu.solveTransposedSparseNoList(1e-16, xt.data(), w.data(), bList.data(), bCount);
      near(xt, refT, "solveTransposedSparseNoList");

      // The two-heap U kernel on two listed vectors after the L part.
      std::vector<double> l1(b), l2(b2);
      lu.forwardSolveL(l1.data());
      lu.forwardSolveL(l2.data());
      std::vector<int> heap1, heap2;
      int size1 = 0, size2 = 0;
      heap1.resize(n);
      heap2.resize(n);
      for(int i = 0; i < n; ++i)
      {
         if(l1[i] != 0.0)
            heap1[size1++] = lu.stageOfRow[i];
         if(l2[i] != 0.0)
            heap2[size2++] = lu.stageOfRow[i];
      }
      std::make_heap(heap1.begin(), heap1.begin() + size1);
      std::make_heap(heap2.begin(), heap2.begin() + size2);
      std::vector<double> u1(n, 0.0), u2(n, 0.0);
      std::vector<int> list1(n), list2(n);
      int count2 = 0;
      const int count1 =
         lu.heapBackSolveUTwo(u1.data(), list1.data(), l1.data(), heap1.data(), size1, 1e-16,
                              u2.data(), list2.data(), l2.data(), heap2.data(), size2, 1e-16, &count2);
      if(kind == 0)
      {
         lu.applyEtaColumns(u1.data());
         lu.applyEtaColumns(u2.data());
      }
      near(u1, ref, "heapBackSolveUTwo x");
      near(u2, ref2, "heapBackSolveUTwo y");
      EXPECT_GT(count1, 0);
      EXPECT_GT(count2, 0);
   }
}

// Right-hand sides with nothing listed: the sparse solves return 0 and leave
// x unchanged, also with row etas that list their rows at 1e-100.
TEST(HyperSparse, EmptyRightHandSideGivesAnEmptyResult)
{
   const TestMatrix m = randomSparseMatrix(80, 3, 9);
   ColumnSet columns(m);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
   // One update so that a row eta exists.
   std::mt19937 rng(3);
   OwnedSparseVector<double> column = toSparse(dominantColumn(m.n, 0, 6, rng));
   int position = 0;
   for(int j = 0; j < m.n; ++j)
      for(const auto& e : m.columns[j])
         if(e.first == 0 && std::fabs(e.second) >= 1.0)
            position = j;
   ASSERT_EQ(lu.replaceColumn(position, column), SLinSolver::FACTOR_OK);

   std::vector<double> x(m.n, 0.0), b(m.n, 0.0);
   std::vector<int> xList(m.n), bList(m.n);
   EXPECT_EQ(lu.solveSparseForUpdate(1e-16, x.data(), xList.data(), b.data(), bList.data(), 0,
                                     nullptr, nullptr, nullptr),
             0);
   EXPECT_EQ(lu.CLUFactor::solveTransposedSparse(1e-16, x.data(), xList.data(), b.data(), bList.data(), 0), 0);
   for(int i = 0; i < m.n; ++i)
   {
      EXPECT_EQ(x[i], 0.0);
      EXPECT_EQ(b[i], 0.0);
   }
   // The L part alone lists each row eta's row with the cancellation value.
   if(lu.lVectorCount > lu.lFactorVectors)
   {
      const int count = lu.sparseForwardL(b.data(), bList.data(), 0, 1e-16);
      EXPECT_EQ(count, lu.lVectorCount - lu.lFactorVectors);
      EXPECT_EQ(b[lu.lVectorRow[lu.lFactorVectors]], 1e-100);
      for(int k = 0; k < count; ++k)
         b[bList[k]] = 0.0;
   }
}

// An exact cancellation inside the U part leaves 1e-100 in the kernel, but
// never in a listed result.
TEST(HyperSparse, ExactCancellationLeavesNoPlaceholder)
{
   // Column 2 of U cancels row 0 exactly for b = e2 + e0 * (u02 / pivot2).
   TestMatrix m(3, "cancelling");
   m.add(0, 0, 1.0);
   m.add(1, 1, 1.0);
   m.add(2, 2, 2.0);
   m.add(0, 2, 1.0);
   m.add(1, 2, 1.0);
   ColumnSet columns(m);
   for(int kind : {0, 1})
   {
      SLUFactor lu;
      lu.updateKind = kind;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), 3), SLinSolver::FACTOR_OK);
      // x = B^-1 (0.5, 0.5, 1): x2 = 0.5, then b0 = 0.5 - 0.5 = 0 exactly.
      OwnedSparseVector<double> b(3);
      b.append(0, 0.5);
      b.append(1, 0.5);
      b.append(2, 1.0);
      SemiSparseVector<double> x(3, 1e-16);
      lu.solveForUpdate(x, b);
      expectExactList(x, 3, "cancelling solve");
      EXPECT_EQ(x.size(), 1);
      EXPECT_EQ(x[2], 0.5);
      EXPECT_EQ(x[0], 0.0);
      EXPECT_EQ(x[1], 0.0);
   }
}

// The L part of a sparse right solve visits the L vectors it reaches through
// a heap when they are many; the result is the plain loop's, bit for bit.
TEST(HyperSparse, LPartOnTheHeapMatchesThePlainLoopBitForBit)
{
   const TestMatrix m = blockTriangularMatrix(60, 4);
   ColumnSet columns(m);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
   ASSERT_GT(lu.lFactorVectors, 100) << "many L vectors, so that the heap is taken";
   for(int round = 0; round < 2; ++round)
   {
      for(unsigned seed = 1; seed <= 20; ++seed)
      {
         const std::vector<double> b = randomVector(m.n, 1 + seed % 3, seed);
         std::vector<double> plain(b), heap(b), loop(b);
         std::vector<int> heapList(m.n), loopList(m.n);
         int count = 0;
         for(int i = 0; i < m.n; ++i)
            if(b[i] != 0.0)
               heapList[count++] = i;
         loopList = heapList;
         lu.forwardSolveL(plain.data());
         const int heapCount = lu.sparseForwardL(heap.data(), heapList.data(), count, 1e-16);
         int* vectorOfRow = lu.lVectorOfRow;
         lu.lVectorOfRow = nullptr; // the plain loop
         const int loopCount = lu.sparseForwardL(loop.data(), loopList.data(), count, 1e-16);
         lu.lVectorOfRow = vectorOfRow;
         std::set<int> listed(heapList.begin(), heapList.begin() + heapCount);
         EXPECT_EQ(static_cast<int>(listed.size()), heapCount) << "no row listed twice";
         EXPECT_EQ(listed, std::set<int>(loopList.begin(), loopList.begin() + loopCount));
         for(int i = 0; i < m.n; ++i)
         {
            ASSERT_EQ(heap[i], loop[i]) << "seed " << seed << " row " << i;
            EXPECT_NEAR(heap[i], plain[i], 1e-14) << "seed " << seed << " row " << i;
            if(std::fabs(plain[i]) > 1e-12)
            {
               EXPECT_EQ(listed.count(i), 1u) << "row " << i;
            }
         }
      }
      // Again with row etas behind the L vectors.
      std::mt19937 rng(4);
      for(int k = 0; k < 5; ++k)
      {
         OwnedSparseVector<double> column(3);
         column.append(4 * k, 9.0);
         column.append(4 * k + 10, 1.0);
         ASSERT_EQ(lu.replaceColumn(4 * k, column), SLinSolver::FACTOR_OK);
      }
   }
}

// Above 0.1 n listed places (plus L vectors) the transposed L part is dense
// and the result has no valid list; below it the heap kernel lists exactly.
TEST(HyperSparse, TransposedSolveTurnsDenseAboveOneTenth)
{
   const TestMatrix m = randomSparseMatrix(400, 3, 21, 0.9);
   ColumnSet columns(m);
   SLUFactor lu;
   ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK);
   const std::vector<double> sparse = randomVector(m.n, 1, 2);
   const std::vector<double> dense = randomVector(m.n, m.n, 3);
   SemiSparseVector<double> x(m.n, 1e-16);
   lu.solveTransposedSparse(x, sparseOf(dense));
   EXPECT_FALSE(x.isIndexValid());
   EXPECT_LT(residualTransposed(m, valuesOf(x, m.n), dense), residualBound);
   SemiSparseVector<double> x2(m.n, 1e-16);
   lu.solveTransposedSparse(x2, sparseOf(sparse));
   if(lu.lFactorVectors + 1 <= 0.1 * m.n)
   {
      EXPECT_TRUE(x2.isIndexValid());
      expectExactList(x2, m.n, "hyper-sparse transposed");
   }
   EXPECT_LT(residualTransposed(m, valuesOf(x2, m.n), sparse), residualBound);
}

// The dense transposed L solves visit only the rows whose row of L holds
// entries; the result must be that of the walk over every row in the order
// of lRowOrder from its end, bit for bit, on the factor, on a copy and on an
// assigned one (each of which must carry the list of those rows).
TEST(HyperSparse, DenseTransposedLMatchesTheWalkOverEveryRowBitForBit)
{
   const TestMatrix matrices[] = {randomSparseMatrix(600, 6, 71),
                                  randomSparseMatrix(1000, 8, 62), blockTriangularMatrix(30, 4)};
   for(const TestMatrix& m : matrices)
   {
      const int n = m.n;
      ColumnSet columns(m);
      SLUFactor lu;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), n), SLinSolver::FACTOR_OK) << m.name;
      ASSERT_GT(lu.lFactorVectors, 0) << m.name;
      SLUFactor copied(lu);
      SLUFactor assigned;
      assigned = lu;
      for(unsigned seed = 1; seed <= 4; ++seed)
      {
         const std::vector<double> x = randomVector(n, seed == 1 ? n : n / 3, seed);
         const std::vector<double> y = randomVector(n, n / 2, seed + 10);
         std::vector<double> refX(x), refY(y);
         for(int i = n - 1; i >= 0; --i)
         {
            const int r = lu.lRowOrder[i];
            for(std::vector<double>* v : {&refX, &refY})
            {
               const double value = (*v)[r];
               if(value != 0.0)
                  for(int e = lu.lRowStart[r]; e < lu.lRowStart[r + 1]; ++e)
                     (*v)[lu.lRowIndices[e]] -= value * lu.lRowValues[e];
            }
         }
         for(SLUFactor* factor : {&lu, &copied, &assigned})
         {
            const std::string what =
               m.name + ", seed " + std::to_string(seed) +
               (factor == &lu ? "" : factor == &copied ? ", copy" : ", assigned");
            std::vector<double> oneX(x), twoX(x), twoY(y);
            factor->transposedSolveL(oneX.data());
            factor->transposedSolveLTwo(twoX.data(), twoY.data());
            EXPECT_EQ(oneX, refX) << what;
            EXPECT_EQ(twoX, refX) << what << ", two vectors";
            EXPECT_EQ(twoY, refY) << what << ", two vectors";
         }
      }
   }
}

} // namespace

namespace
{

/// The listed transposed U solve written as a walk over every stage in order
/// with the heap kernel's rules: a stage whose column holds at most eps gives
/// nothing, a place that is 0 takes a product only above eps, an exact
/// cancellation stays nonzero. The heap visits exactly the stages this walk
/// finds nonzero, in the same order, so both give the same bits.
std::vector<int> transposedUByStages(const CLUFactor& lu, double eps, std::vector<double>& x,
                                     std::vector<double>& b)
{
   std::vector<int> rows;
   for(int s = 0; s < lu.dimension; ++s)
   {
      const int c = lu.columnAtStage[s];
      double v = b[c];
      b[c] = 0.0;
      if(!(std::fabs(v) > eps))
         continue;
      const int r = lu.rowAtStage[s];
      rows.push_back(r);
      v *= lu.inversePivots[r];
      x[r] = v;
      for(int e = lu.uRowStart[r]; e < lu.uRowStart[r] + lu.uRowLength[r]; ++e)
      {
         const int j = lu.uRowIndices[e];
         const double product = v * lu.uRowValues[e];
         if(b[j] != 0.0)
         {
            b[j] -= product;
            if(b[j] == 0.0)
               b[j] = CLUFactor::cancellationValue;
         }
         else if(std::fabs(product) > eps)
            b[j] = -product;
      }
   }
   return rows;
}

} // namespace

// The queue of the transposed U solve gives way to a walk over the remaining
// stages once it holds a large share of them. Wide upper bands make the queue
// outgrow that share after a few stages, dense right-hand sides at once, and
// single entries in sparse matrices never: in every case the result, its
// list order and the emptied b are those of the stage walk, bit for bit. The
// solves follow each other on one factor (bits left in the queue would show
// in the next one), first fresh, then after Forrest-Tomlin replacements,
// which move stages, and the arrow's long last row of U.
TEST(HyperSparse, TransposedUDenseFinishMatchesTheStageWalkBitForBit)
{
   struct Case
   {
      TestMatrix matrix;
      int count;
      double eps;
   };
   const Case cases[] = {
      {triangularMatrix(120, false, 40), 1, 1e-16},
      {triangularMatrix(120, false, 40), 2, 1e-3},
      {triangularMatrix(150, false, 8), 1, 1e-16},
      {randomSparseMatrix(500, 6, 31), 1, 1e-16},
      {randomSparseMatrix(500, 6, 32), 25, 1e-16},
      {randomSparseMatrix(500, 6, 33), 250, 1e-16},
      {randomSparseMatrix(500, 6, 34), 500, 1e-2},
      {blockTriangularMatrix(40, 5), 3, 1e-16},
      {arrowMatrix(200), 2, 1e-16},
   };
   for(const Case& c : cases)
   {
      TestMatrix m = c.matrix;
      ColumnSet columns(m);
      SLUFactor lu;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK) << m.name;
      std::mt19937 rng(static_cast<unsigned>(m.n + c.count));
      for(unsigned seed = 1; seed <= 12; ++seed)
      {
         if(seed == 7)
         {
            for(int k = 0; k < 6; ++k)
            {
               const int j = static_cast<int>(rng() % m.n);
               m.columns[j] = dominantColumn(m.n, m.columns[j][0].first, 4, rng);
               ASSERT_EQ(lu.replaceColumn(j, toSparse(m.columns[j])), SLinSolver::FACTOR_OK)
                  << m.name;
            }
         }
         const std::string what = m.name + ", " + std::to_string(c.count) + " entries, seed " +
                                  std::to_string(seed);
         const std::vector<double> b = randomVector(m.n, c.count, seed);
         std::vector<double> walkB(b), walkX(m.n, 0.0);
         const std::vector<int> walkRows = transposedUByStages(lu, c.eps, walkX, walkB);

         std::vector<double> heapB(b), heapX(m.n, 0.0);
         std::vector<int> bList(m.n), xList(m.n);
         int bCount = 0;
         for(int i = 0; i < m.n; ++i)
            if(b[i] != 0.0)
               bList[bCount++] = i;
         const std::vector<int> listOfB(bList);
         const int count = lu.heapTransposedSolveU(c.eps, heapX.data(), xList.data(), heapB.data(),
                                                   bList.data(), bCount);
         EXPECT_EQ(std::vector<int>(xList.begin(), xList.begin() + count), walkRows) << what;
         for(int i = 0; i < m.n; ++i)
         {
            ASSERT_EQ(heapX[i], walkX[i]) << what << ", row " << i;
            ASSERT_EQ(heapB[i], 0.0) << what << ", column " << i << " left in b";
         }

         std::vector<double> noListB(b), noListX(m.n, 0.0);
         std::vector<int> noListBList(listOfB);
         lu.heapTransposedSolveUNoList(c.eps, noListX.data(), noListB.data(), noListBList.data(),
                                       bCount);
         for(int i = 0; i < m.n; ++i)
            ASSERT_EQ(noListX[i], walkX[i]) << what << ", without list, row " << i;
      }
   }
}

// B^T (B^-T b) = b through the listed transposed solve at the sizes and
// densities where its U part finishes densely and its L part turns dense, on
// a fresh factorization and after Forrest-Tomlin updates; a valid result list
// holds exactly the entries above eps.
TEST(HyperSparse, TransposedSolvesAcrossTheSwitchesMeetTheResidualBound)
{
   for(int n : {200, 600, 1500})
   {
      TestMatrix m = randomSparseMatrix(n, 5, 40 + n, 0.9);
      ColumnSet columns(m);
      SLUFactor lu;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), m.n), SLinSolver::FACTOR_OK) << m.name;
      std::mt19937 rng(n);
      for(int round = 0; round < 2; ++round)
      {
         int dense = 0, listed = 0;
         for(int count : {1, 3, n / 20, n / 4, n})
         {
            for(unsigned seed = 1; seed <= 3; ++seed)
            {
               const std::string what = m.name + ", round " + std::to_string(round) + ", " +
                                        std::to_string(count) + " entries, seed " +
                                        std::to_string(seed);
               const std::vector<double> b = randomVector(n, count, seed * 7 + count);
               SemiSparseVector<double> x(n, 1e-16);
               lu.solveTransposedSparse(x, sparseOf(b));
               EXPECT_LT(residualTransposed(m, valuesOf(x, n), b), residualBound) << what;
               if(x.isIndexValid())
               {
                  ++listed;
                  expectExactList(x, n, what);
               }
               else
                  ++dense;
            }
         }
         EXPECT_GT(listed, 0) << m.name;
         EXPECT_GT(dense, 0) << m.name;
         // Replace a few columns; the matrix the residual is taken against follows.
         for(int k = 0; k < 8; ++k)
         {
            const int j = static_cast<int>(rng() % n);
            // The first entry of a column is its dominant one.
            const auto column = dominantColumn(n, m.columns[j][0].first, 4, rng);
            m.columns[j] = column;
            ASSERT_EQ(lu.replaceColumn(j, toSparse(column)), SLinSolver::FACTOR_OK) << m.name;
         }
      }
   }
}
