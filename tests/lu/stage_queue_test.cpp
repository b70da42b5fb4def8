// The sparse right U solves and the sparse transposed L solve, which queue
// their stages in a bit set, against plain binary-heap forms of the same
// kernels: the values they write, the order of the result list and the
// emptied work vector must agree bit for bit (for the U solves on both sides
// of the switch to the dense finish).

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "lu/slufactor.h"
#include "lu/stage_heap.h"
#include "lu_test_support.h"

using namespace tarven;
using namespace lutest;

namespace
{

/// x := U^-1 b with a max-heap of stages in `heap` (size entries): a stage
/// gives a result when |b_r / pivot_r| > eps; a place that is 0 takes a
/// product only above eps (and enters the heap), an exact cancellation stays
/// nonzero. With a list, once a result leaves more than 0.2 x its stage in
/// the heap, every stage from the heap's largest down runs without those
/// rules; without a list that test comes before every pop. Returns the
/// listed columns in order; `dense` tells whether the dense finish ran.
std::vector<int> backSolveUByHeap(const CLUFactor& lu, double eps, bool withList,
                                  std::vector<double>& x, std::vector<double>& b,
                                  std::vector<int> heap, int size, bool& dense)
{
   std::vector<int> columns;
   int denseFrom = -1;
   while(size > 0)
   {
      if(!withList && size > 0.2 * heap[0])
      {
         denseFrom = heap[0];
         break;
      }
      const int s = popStageMax(heap.data(), size);
      const int r = lu.rowAtStage[s];
      const double v = lu.inversePivots[r] * b[r];
      b[r] = 0.0;
      if(!(std::fabs(v) > eps))
         continue;
      const int c = lu.columnAtStage[s];
      x[c] = v;
      columns.push_back(c);
      for(int e = lu.uColumnStart[c]; e < lu.uColumnStart[c] + lu.uColumnLength[c]; ++e)
      {
         const int i = lu.uColumnIndices[e];
         const double product = v * lu.uColumnValues[e];
         if(b[i] != 0.0)
         {
            b[i] -= product;
            if(b[i] == 0.0)
               b[i] = CLUFactor::cancellationValue;
         }
         else if(std::fabs(product) > eps)
         {
            b[i] = -product;
            pushStageMax(heap.data(), size, lu.stageOfRow[i]);
         }
      }
      if(withList && size > 0.2 * s)
      {
         denseFrom = heap[0];
         break;
      }
   }
   dense = denseFrom >= 0;
   for(int t = denseFrom; t >= 0; --t)
   {
      const int r = lu.rowAtStage[t];
      const double v = lu.inversePivots[r] * b[r];
      b[r] = 0.0;
      if(std::fabs(v) > eps)
      {
         const int c = lu.columnAtStage[t];
         x[c] = v;
         columns.push_back(c);
         for(int e = lu.uColumnStart[c]; e < lu.uColumnStart[c] + lu.uColumnLength[c]; ++e)
            b[lu.uColumnIndices[e]] -= v * lu.uColumnValues[e];
      }
   }
   return columns;
}

/// The right-hand side as the U part receives it: places at most eps set to
/// 0, the stages of the others in a max-heap.
int heapOfStages(const CLUFactor& lu, double eps, std::vector<double>& b, std::vector<int>& heap)
{
   int size = 0;
   for(int i = 0; i < lu.dimension; ++i)
   {
      if(std::fabs(b[i]) > eps)
         pushStageMax(heap.data(), size, lu.stageOfRow[i]);
      else
         b[i] = 0.0;
   }
   return size;
}

/// x := L^-T x with a max-heap of the listed rows' stages: a row gives a
/// result when |x_r| > eps (else it is set to 0); a place that is 0 takes a
/// product only above eps (and enters the heap), an exact cancellation stays
/// nonzero. Returns the result rows as the kernel lists them: the last
/// visited first.
std::vector<int> transposedLByHeap(const CLUFactor& lu, double eps, std::vector<double>& x,
                                   const std::vector<int>& list)
{
   std::vector<int> heap(lu.dimension);
   int size = 0;
   for(const int r : list)
      if(x[r] != 0.0)
         pushStageMax(heap.data(), size, lu.lRowStage[r]);
   std::vector<int> rows;
   while(size > 0)
   {
      const int r = lu.lRowOrder[popStageMax(heap.data(), size)];
      const double v = x[r];
      if(!(std::fabs(v) > eps))
      {
         x[r] = 0.0;
         continue;
      }
      rows.push_back(r);
      for(int e = lu.lRowStart[r]; e < lu.lRowStart[r + 1]; ++e)
      {
         const int p = lu.lRowIndices[e];
         const double product = v * lu.lRowValues[e];
         if(x[p] != 0.0)
         {
            x[p] -= product;
            if(x[p] == 0.0)
               x[p] = CLUFactor::cancellationValue;
         }
         else if(std::fabs(product) > eps)
         {
            x[p] = -product;
            pushStageMax(heap.data(), size, lu.lRowStage[p]);
         }
      }
   }
   std::reverse(rows.begin(), rows.end());
   return rows;
}

} // namespace

// Wide upper bands make the heap outgrow its share after a few stages, dense
// right-hand sides at once (on mostly slack factors, where the dense finish
// meets many empty columns of U and, with the large eps, dropped results),
// the arrow's long last column of U in one stage (whose new places then never
// enter the queue), and single entries in sparse matrices never; the cases
// run on a fresh factorization and again after Forrest-Tomlin column
// replacements, which reorder the stages. Every listed form (one vector, two
// vectors in one walk, no list, no list behind the filter of further
// right-hand sides, the two solves of a step) must give the heap form's bits.
TEST(RightUSolve, QueueAndDenseFinishMatchTheBinaryHeapBitForBit)
{
   struct Case
   {
      TestMatrix matrix;
      int count;
      double eps;
   };
   const Case cases[] = {
      {triangularMatrix(130, false, 40), 1, 1e-16},
      {triangularMatrix(130, false, 40), 2, 1e-3},
      {triangularMatrix(200, false, 6), 1, 1e-16},
      {randomSparseMatrix(500, 6, 51), 1, 1e-16},
      {randomSparseMatrix(500, 6, 52), 25, 1e-16},
      {randomSparseMatrix(700, 5, 53, 0.9), 3, 1e-16},
      {randomSparseMatrix(500, 6, 54), 250, 1e-16},
      {randomSparseMatrix(500, 6, 55), 500, 1e-2},
      {randomSparseMatrix(900, 6, 56, 0.9), 150, 1e-16},
      {randomSparseMatrix(900, 6, 57, 0.9), 400, 1e-2},
      {blockTriangularMatrix(40, 5), 3, 1e-16},
      {arrowMatrix(200), 1, 1e-16},
      {arrowMatrix(200), 3, 1e-3},
   };
   int switched = 0, notSwitched = 0, restricted = 0, bothDense = 0;
   for(const Case& c : cases)
   {
      TestMatrix m = c.matrix;
      const int n = m.n;
      ColumnSet columns(m);
      SLUFactor lu;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), n), SLinSolver::FACTOR_OK) << m.name;
      std::mt19937 rng(static_cast<unsigned>(n + c.count));
      for(int round = 0; round < 2; ++round)
      {
         for(unsigned seed = 1; seed <= 6; ++seed)
         {
            const std::string what = m.name + ", " + std::to_string(c.count) + " entries, round " +
                                     std::to_string(round) + ", seed " + std::to_string(seed);
            std::vector<double> b = randomVector(n, c.count, seed);
            std::vector<int> heap(n);
            const int size = heapOfStages(lu, c.eps, b, heap);

            std::vector<double> refB(b), refX(n, 0.0);
            bool dense = false;
            const std::vector<int> ref =
               backSolveUByHeap(lu, c.eps, true, refX, refB, heap, size, dense);
            ++(dense ? switched : notSwitched);

            std::vector<double> newB(b), newX(n, 0.0);
            std::vector<int> newHeap(heap), xList(n);
            const int count =
               lu.heapBackSolveU(newX.data(), xList.data(), newB.data(), newHeap.data(), size,
                                 c.eps);
            EXPECT_EQ(std::vector<int>(xList.begin(), xList.begin() + count), ref) << what;
            for(int i = 0; i < n; ++i)
            {
               ASSERT_EQ(newX[i], refX[i]) << what << ", column " << i;
               ASSERT_EQ(newB[i], 0.0) << what << ", row " << i << " left in b";
            }

            // The same vector twice through the two-vector walk.
            std::vector<double> b1(b), b2(b), x1(n, 0.0), x2(n, 0.0);
            std::vector<int> heap1(heap), heap2(heap), list1(n), list2(n);
            int count2 = 0;
            const int count1 =
               lu.heapBackSolveUTwo(x1.data(), list1.data(), b1.data(), heap1.data(), size, c.eps,
                                    x2.data(), list2.data(), b2.data(), heap2.data(), size, c.eps,
                                    &count2);
            EXPECT_EQ(std::vector<int>(list1.begin(), list1.begin() + count1), ref) << what;
            EXPECT_EQ(std::vector<int>(list2.begin(), list2.begin() + count2), ref) << what;
            EXPECT_EQ(x1, refX) << what << ", two-vector walk";
            EXPECT_EQ(x2, refX) << what << ", two-vector walk";

            // The two solves of a step, with a second right-hand side as
            // sparse and a denser one: each vector as it comes out alone
            // (the second one at x's listed places where only those are
            // read), the dense finishes shared or not.
            for(const int otherCount : {c.count, std::min(4 * c.count + 1, n)})
            {
               std::vector<double> bY = randomVector(n, otherCount, seed + 100);
               std::vector<int> heapY(n);
               const int sizeY = heapOfStages(lu, c.eps, bY, heapY);
               std::vector<double> refYB(bY), refY(n, 0.0);
               bool yDense = false;
               backSolveUByHeap(lu, c.eps, false, refY, refYB, heapY, sizeY, yDense);
               bothDense += dense && yDense ? 1 : 0;
               for(const bool atListed : {false, true})
               {
                  std::vector<double> pairB(b), pairX(n, 0.0), pairBY(bY), pairY(n, 0.0);
                  std::vector<int> pairHeap(heap), pairHeapY(heapY), pairList(n);
                  const int pairCount = lu.heapBackSolveUPair(
                     pairX.data(), pairList.data(), pairB.data(), pairHeap.data(), size, c.eps,
                     pairY.data(), pairBY.data(), pairHeapY.data(), sizeY, c.eps, atListed);
                  const std::string pairWhat = what + ", pair with " + std::to_string(otherCount) +
                                               (atListed ? ", y at x's places" : ", y whole");
                  EXPECT_EQ(std::vector<int>(pairList.begin(), pairList.begin() + pairCount), ref)
                     << pairWhat;
                  EXPECT_EQ(pairX, refX) << pairWhat;
                  if(atListed)
                  {
                     for(int k = 0; k < pairCount; ++k)
                        ASSERT_EQ(pairY[pairList[k]], refY[pairList[k]]) << pairWhat;
                  }
                  else
                     EXPECT_EQ(pairY, refY) << pairWhat;
                  EXPECT_EQ(pairB, std::vector<double>(n, 0.0)) << pairWhat;
                  EXPECT_EQ(pairBY, std::vector<double>(n, 0.0)) << pairWhat;
               }
            }

            // Without a list, from the heap and from prepareHeap's filter.
            std::vector<double> noListB(b), noListX(n, 0.0), refNoListB(b), refNoListX(n, 0.0);
            std::vector<int> noListHeap(heap);
            backSolveUByHeap(lu, c.eps, false, refNoListX, refNoListB, heap, size, dense);
            lu.heapBackSolveUNoList(noListX.data(), noListB.data(), noListHeap.data(), size, c.eps);
            EXPECT_EQ(noListX, refNoListX) << what << ", without list";
            EXPECT_EQ(noListB, std::vector<double>(n, 0.0)) << what << ", without list";

            // Needed at a few columns only: those get the same bits.
            for(const int wantedCount : {1, 3, n / 40, n / 10, n / 3})
            {
               std::vector<int> wanted;
               for(int k = 0; k < wantedCount; ++k)
                  wanted.push_back(static_cast<int>(rng() % n));
               std::sort(wanted.begin(), wanted.end());
               wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
               std::vector<double> atB(b), atX(n, 0.0);
               std::vector<int> atHeap(heap);
               lu.heapBackSolveUNoListAt(atX.data(), atB.data(), atHeap.data(), size, c.eps,
                                         wanted.data(), static_cast<int>(wanted.size()));
               for(const int j : wanted)
                  ASSERT_EQ(atX[j], refNoListX[j]) << what << ", wanted column " << j;
               EXPECT_EQ(atB, std::vector<double>(n, 0.0)) << what << ", wanted columns";
               for(int j = 0; j < n; ++j)
               {
                  if(atX[j] != refNoListX[j])
                  {
                     ASSERT_EQ(atX[j], 0.0) << what << ", column " << j << " not wanted";
                     ++restricted;
                     break;
                  }
               }
            }

            std::vector<double> rawB = randomVector(n, c.count, seed);
            std::vector<int> rawList;
            for(int i = 0; i < n; ++i)
               if(rawB[i] != 0.0)
                  rawList.push_back(i);
            const int rawCount = static_cast<int>(rawList.size());
            rawList.resize(n);
            std::vector<double> filteredB(rawB), filteredX(n, 0.0);
            const int filteredSize =
               lu.prepareHeap(c.eps, filteredB.data(), rawList.data(), rawCount);
            std::vector<double> refFilteredB(filteredB), refFilteredX(n, 0.0);
            backSolveUByHeap(lu, c.eps, false, refFilteredX, refFilteredB, rawList, filteredSize,
                             dense);
            lu.heapBackSolveUNoList(filteredX.data(), filteredB.data(), rawList.data(),
                                    filteredSize, c.eps);
            EXPECT_EQ(filteredX, refFilteredX) << what << ", without list after prepareHeap";
            EXPECT_EQ(filteredB, std::vector<double>(n, 0.0)) << what << ", after prepareHeap";
         }
         // Replace a few columns; later solves run on the updated factor.
         for(int k = 0; k < 6; ++k)
         {
            const int j = static_cast<int>(rng() % n);
            const auto column = dominantColumn(n, m.columns[j][0].first, 4, rng);
            m.columns[j] = column;
            ASSERT_EQ(lu.replaceColumn(j, toSparse(column)), SLinSolver::FACTOR_OK) << m.name;
         }
      }
   }
   EXPECT_GT(switched, 0) << "some solves take the dense finish";
   EXPECT_GT(notSwitched, 0) << "some stay on the queue throughout";
   EXPECT_GT(restricted, 0) << "some solves for a few columns leave other columns out";
   EXPECT_GT(bothDense, 0) << "some pairs of solves share their dense finishes";
}

// From single entries to every row listed, on random sparse and block
// triangular factors, with a tolerance that drops results and one that does
// not: the queued transposed L solve gives the heap form's values and result
// order; the solves run one after another on the same factor, so bits left
// behind by one would show in the next.
TEST(TransposedLSolve, QueueMatchesTheBinaryHeapBitForBit)
{
   const TestMatrix matrices[] = {randomSparseMatrix(600, 6, 61), randomSparseMatrix(1000, 8, 62),
                                  blockTriangularMatrix(60, 4)};
   for(const TestMatrix& m : matrices)
   {
      const int n = m.n;
      ColumnSet columns(m);
      SLUFactor lu;
      ASSERT_EQ(lu.factorizeMatrix(columns.data(), n), SLinSolver::FACTOR_OK) << m.name;
      ASSERT_GT(lu.lFactorVectors, 0) << m.name;
      for(const double eps : {1e-16, 1e-2})
      {
         for(int count : {1, 4, n / 10, n})
         {
            for(unsigned seed = 1; seed <= 4; ++seed)
            {
               const std::string what = m.name + ", " + std::to_string(count) +
                                        " entries, eps " + std::to_string(eps) + ", seed " +
                                        std::to_string(seed);
               const std::vector<double> x = randomVector(n, count, seed * 13 + count);
               std::vector<int> list;
               for(int i = 0; i < n; ++i)
                  if(x[i] != 0.0)
                     list.push_back(i);
               std::vector<double> refX(x);
               const std::vector<int> ref = transposedLByHeap(lu, eps, refX, list);
               std::vector<double> newX(x);
               std::vector<int> xList(list);
               xList.resize(n);
               const int listed = static_cast<int>(list.size());
               const int results = lu.heapTransposedSolveL(eps, newX.data(), xList.data(), listed);
               EXPECT_EQ(std::vector<int>(xList.begin(), xList.begin() + results), ref) << what;
               for(int i = 0; i < n; ++i)
                  ASSERT_EQ(newX[i], refX[i]) << what << ", row " << i;
            }
         }
      }
   }
}
