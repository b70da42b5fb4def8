// The solve slots of the LU linear solver: each copies or scatters its
// right-hand side into the solver's own work vectors (a sparse b is never
// changed), prepares the result vectors, calls the core kernel and sets the
// result's nonzero list as the kernel left it.

#include <chrono>
#include <ctime>

#include "foundation/exceptions.h"
#include "lu/slufactor.h"

namespace tarven
{

namespace
{

/// A vector the kernels consumed (a right-hand side or the sparse work
/// vector): its values are 0 and its list array held their heap, so it is
/// left empty with a valid list.
void markConsumed(SemiSparseVector<double>& v)
{
   v.setSize(0);
   v.setIndexValid(true);
}

/// Where a for-update kernel leaves the partly solved column: the emptied
/// forest vector under Forrest-Tomlin updates, nowhere (null) under eta
/// updates; `count` receives the number of its listed places.
struct ForestTarget
{
   double* values = nullptr;
   int* indices = nullptr;
   int count = 0;
};

ForestTarget prepareForest(bool forestTomlin, SemiSparseVector<double>& forestVector)
{
   ForestTarget target;
   if(forestTomlin)
   {
      forestVector.clear();
      target.values = forestVector.data();
      target.indices = forestVector.indexArray();
   }
   return target;
}

/// x := the kernel's `count` listed places, and the vector the next
/// replaceColumn uses: the forest vector of `target`, or a copy of x in
/// etaVector without a forest.
void keepForUpdate(const ForestTarget& target, int count, SemiSparseVector<double>& x,
                   SemiSparseVector<double>& forestVector, SemiSparseVector<double>& etaVector)
{
   x.setSize(count);
   x.setIndexValid(true);
   if(target.values != nullptr)
   {
      forestVector.setSize(target.count);
      forestVector.setIndexValid(true);
   }
   else
      etaVector.indexSourceAndAssign(x);
}
} // namespace

namespace
{
std::int64_t steadyNanoseconds()
{
   return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr std::int64_t nanosecondsPerTick = 1000000000 / CLOCKS_PER_SEC;
static_assert(nanosecondsPerTick > 0, "clock() ticks finer than a nanosecond");
} // namespace

// A solve takes microseconds; reading the processor clock twice per solve
// would be two system calls. The solve timer therefore receives the time
// spent in solves as read from the steady clock (no system call), in whole
// ticks; the remainder waits for the next solve.
void SLUFactor::startSolve()
{
   if(solveTimer != nullptr)
   {
      if(solveTimer->timerType() == TIMER_CPU_TIME)
         solveStartNanoseconds = steadyNanoseconds();
      else
         solveTimer->startTiming();
   }
   ++solveCount;
}

void SLUFactor::stopSolve()
{
   if(solveTimer == nullptr)
      return;
   if(solveTimer->timerType() != TIMER_CPU_TIME)
   {
      solveTimer->stopTiming();
      return;
   }
   solvePendingNanoseconds += steadyNanoseconds() - solveStartNanoseconds;
   const std::int64_t ticks = solvePendingNanoseconds / nanosecondsPerTick;
   if(ticks > 0)
   {
      static_cast<UserTimer*>(solveTimer)->addTicks(ticks);
      solvePendingNanoseconds -= ticks * nanosecondsPerTick;
   }
}

/// The kernels read the factors everywhere; without a valid factorization
/// they would read half-built or missing stores.
void SLUFactor::requireFactorization() const
{
   if(status != FACTOR_OK)
      throw TvnStatusException("XSLUFA01 solve without a valid factorization");
}

/// A semi-sparse result or work vector must hold n values and room for n
/// listed places: the kernels write both without checks.
void SLUFactor::fitResult(SemiSparseVector<double>& x) const
{
   const int n = CLUFactor::dimension;
   if(x.dim() < n || x.listCapacity() < n)
      x.setDimension(x.dim() > n ? x.dim() : n);
}

/// workVector := b over the first n entries; workVector keeps dimension n so
/// that the core's pointer at its values stays valid.
void SLUFactor::loadDenseWork(const DenseVectorView<double>& b)
{
   if(b.data() == workVector.data())
      return;
   const int n = CLUFactor::dimension;
   const int count = b.dim() < n ? b.dim() : n;
   double* w = workVector.data();
   for(int i = 0; i < count; ++i)
      w[i] = b[i];
}

/// sparseWork := b with its list (sparseWork is 0 between solves).
void SLUFactor::loadSparseWork(const SparseVector<double>& b)
{
   sparseWork.clear();
   sparseWork.assignNonzeros(b);
}

/// The count of v's list, built first when it is not valid.
int SLUFactor::listedCount(SemiSparseVector<double>& v) const
{
   if(!v.isIndexValid())
      v.rebuildIndex();
   return v.size();
}

void SLUFactor::solveDense(DenseVectorView<double>& x, const DenseVectorView<double>& b)
{
   requireFactorization();
   startSolve();
   loadDenseWork(b);
   CLUFactor::solveDense(x.data(), workVector.data());
   stopSolve();
}

void SLUFactor::solveSparse(SemiSparseVector<double>& x, const SparseVector<double>& b)
{
   requireFactorization();
   startSolve();
   fitResult(x);
   workVector.scatter(b);
   x.clear();
   x.setIndexValid(false);
   CLUFactor::solveDense(x.data(), workVector.data());
   stopSolve();
}

/// x := B^-1 b through the hyper-sparse kernels; keeps the partly solved
/// column (Forrest-Tomlin) or the solution (eta) for the next replaceColumn.
void SLUFactor::solveForUpdate(SemiSparseVector<double>& x, const SparseVector<double>& b)
{
   requireFactorization();
   startSolve();
   fitResult(x);
   x.clear();
   loadSparseWork(b);
   const double eps = x.getEpsilon();
   if(CLUFactor::updateKind == FOREST_TOMLIN_UPDATE)
   {
      forestVector.clear();
      int forestCount = 0;
      const int count = solveSparseForUpdate(eps, x.data(), x.indexArray(), sparseWork.data(),
                                             sparseWork.indexArray(), sparseWork.size(),
                                             forestVector.data(), &forestCount,
                                             forestVector.indexArray());
      x.setSize(count);
      x.setIndexValid(true);
      forestVector.setSize(forestCount);
      forestVector.setIndexValid(true);
   }
   else
   {
      const int count = solveSparseForUpdate(eps, x.data(), x.indexArray(), sparseWork.data(),
                                             sparseWork.indexArray(), sparseWork.size(),
                                             nullptr, nullptr, nullptr);
      // The kernel's list holds exactly the places above eps.
      x.setSize(count);
      x.setIndexValid(true);
      etaVector.indexSourceAndAssign(x);
   }
   markConsumed(sparseWork);
   vectorKept = true;
   stopSolve();
}

void SLUFactor::solveTwoForUpdate(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                                  const SparseVector<double>& b, SemiSparseVector<double>& rhs2,
                                  bool yWhereXListed)
{
   requireFactorization();
   startSolve();
   fitResult(x);
   fitResult(rhs2);
   const int count2 = listedCount(rhs2);
   x.clear();
   y.clear();
   vectorKept = true;
   loadSparseWork(b);
   const double eps = x.getEpsilon();
   ForestTarget forest =
      prepareForest(CLUFactor::updateKind == FOREST_TOMLIN_UPDATE, forestVector);
   const int count = CLUFactor::solveTwoForUpdate(
      eps, x.data(), x.indexArray(), sparseWork.data(), sparseWork.indexArray(), sparseWork.size(),
      y.data(), rhs2.getEpsilon(), rhs2.data(), rhs2.indexArray(), count2, forest.values,
      &forest.count, forest.indices, yWhereXListed);
   keepForUpdate(forest, count, x, forestVector, etaVector);
   markConsumed(rhs2);
   markConsumed(sparseWork);
   stopSolve();
}

void SLUFactor::solveThreeForUpdate(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                                    DenseVectorView<double>& z, const SparseVector<double>& b,
                                    SemiSparseVector<double>& rhs2,
                                    SemiSparseVector<double>& rhs3, bool yWhereXListed)
{
   requireFactorization();
   startSolve();
   fitResult(x);
   fitResult(rhs2);
   fitResult(rhs3);
   const int count2 = listedCount(rhs2);
   const int count3 = listedCount(rhs3);
   x.clear();
   y.clear();
   z.clear();
   vectorKept = true;
   loadSparseWork(b);
   const double eps = x.getEpsilon();
   ForestTarget forest =
      prepareForest(CLUFactor::updateKind == FOREST_TOMLIN_UPDATE, forestVector);
   const int count = CLUFactor::solveThreeForUpdate(
      eps, x.data(), x.indexArray(), sparseWork.data(), sparseWork.indexArray(), sparseWork.size(),
      y.data(), rhs2.getEpsilon(), rhs2.data(), rhs2.indexArray(), count2, z.data(),
      rhs3.getEpsilon(), rhs3.data(), rhs3.indexArray(), count3, forest.values,
      &forest.count, forest.indices, yWhereXListed);
   keepForUpdate(forest, count, x, forestVector, etaVector);
   markConsumed(rhs2);
   markConsumed(rhs3);
   markConsumed(sparseWork);
   stopSolve();
}

void SLUFactor::solveTransposedSparse(SemiSparseVector<double>& x, const SparseVector<double>& b)
{
   requireFactorization();
   startSolve();
   fitResult(x);
   loadSparseWork(b);
   x.clear();
   const int count = CLUFactor::solveTransposedSparse(x.getEpsilon(), x.data(), x.indexArray(),
                                                      sparseWork.data(), sparseWork.indexArray(),
                                                      sparseWork.size());
   x.setSize(count);
   x.setIndexValid(count > 0);
   markConsumed(sparseWork);
   stopSolve();
}

void SLUFactor::solveTransposedTwo(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                                   const SparseVector<double>& b, SemiSparseVector<double>& rhs2)
{
   requireFactorization();
   startSolve();
   fitResult(x);
   fitResult(rhs2);
   const int count2 = listedCount(rhs2);
   x.clear();
   y.clear();
   loadSparseWork(b);
   const int count = CLUFactor::solveTransposedTwo(
      x.getEpsilon(), x.data(), x.indexArray(), sparseWork.data(), sparseWork.indexArray(),
      sparseWork.size(), y.data(), rhs2.data(), rhs2.indexArray(), count2);
   x.setSize(count);
   x.setIndexValid(count > 0);
   markConsumed(rhs2);
   markConsumed(sparseWork);
   stopSolve();
}

void SLUFactor::solveTransposedThree(SemiSparseVector<double>& x, DenseVectorView<double>& y,
                                     DenseVectorView<double>& z, const SparseVector<double>& b,
                                     SemiSparseVector<double>& rhs2,
                                     SemiSparseVector<double>& rhs3)
{
   requireFactorization();
   startSolve();
   fitResult(x);
   fitResult(rhs2);
   fitResult(rhs3);
   const int count2 = listedCount(rhs2);
   const int count3 = listedCount(rhs3);
   x.clear();
   y.clear();
   z.clear();
   loadSparseWork(b);
   const int count = CLUFactor::solveTransposedThree(
      x.getEpsilon(), x.data(), x.indexArray(), sparseWork.data(), sparseWork.indexArray(),
      sparseWork.size(), y.data(), rhs2.data(), rhs2.indexArray(), count2, z.data(), rhs3.data(),
      rhs3.indexArray(), count3);
   x.setSize(count);
   x.setIndexValid(count > 0);
   markConsumed(rhs2);
   markConsumed(rhs3);
   markConsumed(sparseWork);
   stopSolve();
}

void SLUFactor::solveTransposedDense(DenseVectorView<double>& x, const DenseVectorView<double>& b)
{
   requireFactorization();
   startSolve();
   loadDenseWork(b);
   x.clear();
   CLUFactor::solveTransposedDense(x.data(), workVector.data());
   stopSolve();
}

} // namespace tarven
