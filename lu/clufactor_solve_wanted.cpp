// The right U solve without a result list, whole or for a few wanted places.
// The second vector of a leaving step is read only where the step's column
// has nonzeros; a dense right-hand side sends the whole solve over every
// stage and along every long column of U, although those few places depend
// on a small set of stages only.

#include <cmath>
#include <cstring>

#include "foundation/sorting.h"
#include "lu/clufactor.h"
#include "lu/stage_heap.h"
#include "lu/u_stage_kernels.h"

namespace tarven
{

namespace
{
/// Above these shares of the dimension in wanted places, dependent stages
/// or row entries read while collecting them, the solve by rows (a few
/// loads, a sort and a subtraction per entry) would cost about what the
/// dense finish does: at least one load per stage and the whole of every
/// column it meets, which on a basis with a few long columns of U is many
/// times the dimension.
constexpr double wantedShare = 0.25;
constexpr double dependentStageShare = 0.3;
constexpr double dependentEntryShare = 1.0;

/// Orders terms by falling stage (stages of one row are distinct).
struct FallingStage
{
   int operator()(const CLUFactor::RowTerm& a, const CLUFactor::RowTerm& b) const
   {
      return b.stage - a.stage;
   }
};

/// The walk of heapBackSolveUNoList with its dense finish from a stage
/// `top` down to stage 0 left to finish(top).
template <class Finish>
void backSolveUNoListWalk(CLUFactor& lu, double* x, double* b, int* heap, int size, double eps,
                          Finish finish)
{
   if(size > 0 && size > 0.2 * heap[0])
   {
      finish(heap[0]);
      return;
   }
   StageQueue queue(stageBitsFor(lu.stageBits, lu.dimension));
   for(int k = 0; k < size; ++k)
      queue.push(heap[k]);
   int* waiting = heap;
   int waitingCount = 0;
   auto wait = [&](int i) { waiting[waitingCount++] = i; };
   while(queue.size() > 0)
   {
      const int s = queue.largest();
      if(queue.size() > 0.2 * s)
      {
         queue.clear();
         finish(s);
         return;
      }
      queue.popLargest();
      waitingCount = 0;
      heapStage(lu, s, x, b, eps, wait);
      if(queue.size() + waitingCount > 0.2 * (s - 1))
      {
         queue.clear();
         finish(s - 1);
         return;
      }
      for(int k = 0; k < waitingCount; ++k)
         queue.push(lu.stageOfRow[waiting[k]]);
   }
}
} // namespace

/// heapBackSolveU without a result list; the switch to the dense finish is
/// tested before every pop. New places wait as in heapBackSolveU: when they
/// and the queue hold more than 0.2 x the stage below the current one, the
/// test before the next pop would switch in any case (its stage lies at or
/// below that one), and the dense finish starts there at once.
void CLUFactor::heapBackSolveUNoList(double* x, double* b, int* heap, int size, double eps)
{
   backSolveUNoListWalk(*this, x, b, heap, size, eps, [&](int top) {
      denseStagesDown(*this, top, 0, x, nullptr, 0, b, eps);
   });
}

/// heapBackSolveUNoList when y is read only at the `wantedCount` columns of
/// `wanted`: the same walk, and its dense finish for those columns alone
/// (wantedStagesDown) where that is the cheaper. The wanted places get the
/// bits of the whole solve, other places may stay 0; b is left 0.
void CLUFactor::heapBackSolveUNoListAt(double* y, double* b, int* heap, int size, double eps,
                                       const int* wanted, int wantedCount)
{
   backSolveUNoListWalk(*this, y, b, heap, size, eps, [&](int top) {
      if(!wantedStagesDown(top, y, b, eps, wanted, wantedCount))
         denseStagesDown(*this, top, 0, y, nullptr, 0, b, eps);
   });
}

/// The two right U solves of a step, x listed and y (read only at x's listed
/// places when yWhereXListed, Forrest-Tomlin factors): x's walk first. When
/// it stays sparse, y is solved as heapBackSolveUNoListAt (or NoList) does;
/// when it turns dense, x will list too many places for the finish by rows
/// to pay off, so y's walk follows and the two dense finishes run as one
/// over the stages both have left (each alone above the other's top).
/// Every value is what the two solves give one after the other. Returns
/// x's count.
int CLUFactor::heapBackSolveUPair(double* x, int* xList, double* b, int* heap, int size,
                                  double eps, double* y, double* b2, int* heap2, int size2,
                                  double eps2, bool yWhereXListed)
{
   int xTop = -1;
   int xCount = heapBackSolveUWalk(x, xList, b, heap, size, eps, &xTop);
   if(xTop < 0)
   {
      if(yWhereXListed && updateKind == forestTomlinUpdateKind)
         heapBackSolveUNoListAt(y, b2, heap2, size2, eps2, xList, xCount);
      else
         heapBackSolveUNoList(y, b2, heap2, size2, eps2);
      return xCount;
   }
   int yTop = -1;
   backSolveUNoListWalk(*this, y, b2, heap2, size2, eps2, [&](int top) { yTop = top; });
   if(yTop < 0)
      return denseStagesDown(*this, xTop, 0, x, xList, xCount, b, eps);
   const int common = xTop < yTop ? xTop : yTop;
   if(xTop > common)
      xCount = denseStagesDown(*this, xTop, common + 1, x, xList, xCount, b, eps);
   if(yTop > common)
      denseStagesDown(*this, yTop, common + 1, y, nullptr, 0, b2, eps2);
   return denseStagesDownTwo(*this, common, x, xList, xCount, b, eps, y, b2, eps2);
}

/// The dense finish of heapBackSolveUNoList from stage `top` down, for the
/// wanted columns only. The stages at or below top that they depend on are
/// collected (a stage depends on the stages of the entries of its row of
/// U, transitively) and solved by rows, highest first:
/// y_c = (b_r - sum u_rj y_j) / pivot_r over the terms from the finish's
/// own stages, subtracted in falling stage order: the order in which the
/// finish subtracts them from b_r, and only the y_j it writes. The stages
/// above top have subtracted theirs already. Returns false, having changed
/// nothing, when the wanted places or the dependent stages are too many;
/// else b is left 0.
bool CLUFactor::wantedStagesDown(int top, double* y, double* b, double eps, const int* wanted,
                                 int wantedCount)
{
   const int n = dimension;
   if(wantedCount > wantedShare * n)
      return false;
   std::uint64_t* bits = stageBitsFor(stageBits, n);
   std::vector<int>& needed = neededStages;
   needed.clear();
   auto need = [&](int s) {
      const std::uint64_t bit = std::uint64_t(1) << (s & 63);
      if(s <= top && (bits[s >> 6] & bit) == 0)
      {
         bits[s >> 6] |= bit;
         needed.push_back(s);
      }
   };
   for(int k = 0; k < wantedCount; ++k)
      need(stageOfColumn[wanted[k]]);
   const double stageLimit = dependentStageShare * n;
   const double entryLimit = dependentEntryShare * n;
   double entries = 0.0;
   for(std::size_t next = 0; next < needed.size(); ++next)
   {
      const int r = rowAtStage[needed[next]];
      const int begin = uRowStart[r];
      const int end = begin + uRowLength[r];
      entries += end - begin;
      if(entries > entryLimit || static_cast<double>(needed.size()) > stageLimit)
      {
         for(const int s : needed)
            bits[s >> 6] = 0;
         return false;
      }
      for(int e = begin; e < end; ++e)
         need(stageOfColumn[uRowIndices[e]]);
   }

   std::vector<RowTerm>& terms = rowTerms;
   std::size_t left = needed.size();
   for(int w = top >> 6; w >= 0 && left > 0; --w)
   {
      std::uint64_t word = bits[w];
      bits[w] = 0;
      while(word != 0)
      {
         const int high = 63 - __builtin_clzll(word);
         word &= ~(std::uint64_t(1) << high);
         --left;
         const int s = (w << 6) + high;
         const int r = rowAtStage[s];
         terms.clear();
         const int begin = uRowStart[r];
         const int end = begin + uRowLength[r];
         for(int e = begin; e < end; ++e)
         {
            const int j = uRowIndices[e];
            const int stage = stageOfColumn[j];
            if(stage <= top && y[j] != 0.0)
               terms.push_back(RowTerm{stage, e});
         }
         FallingStage falling;
         quickSortRange(terms.data(), static_cast<int>(terms.size()), falling);
         double value = b[r];
         for(const RowTerm& term : terms)
            value -= y[uRowIndices[term.entry]] * uRowValues[term.entry];
         if(value == 0.0)
            continue;
         const double v = inversePivots[r] * value;
         if(std::fabs(v) > eps)
            y[columnAtStage[s]] = v;
      }
   }
   std::memset(b, 0, static_cast<std::size_t>(n) * sizeof(double));
   return true;
}

} // namespace tarven
