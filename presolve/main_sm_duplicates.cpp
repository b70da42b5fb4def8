// Duplicate rows and columns: partition refinement finds parallel rows
// (columns); rows are merged into the first of their class, columns into
// one column or fixed at a bound.

#include <cmath>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/sorting.h"
#include "presolve/main_sm.h"
#include "presolve/presolve_support.h"
#include "presolve/post_steps.h"

namespace tarven
{

using namespace presolve_detail;

namespace
{

/// One item of a bucket: the item and its value divided by its scale.
struct BucketEntry
{
   int item;
   double value;
};

struct ByScaledValue
{
   int operator()(const BucketEntry& a, const BucketEntry& b) const
   {
      return a.value < b.value ? -1 : (a.value > b.value ? 1 : 0);
   }
};

/// The items of every class that has at least two items and whose first
/// item has more than one nonzero, in ascending class number; each class
/// lists its items in ascending order. The items are laid out by class with
/// one counting pass, not a list per class: most classes hold one item.
/// length holds each item's number of nonzeros.
std::vector<std::vector<int>> duplicateClasses(const GrowArray<int>& classOf,
                                               const GrowArray<int>& length)
{
   const int items = classOf.size();
   std::vector<int> start(static_cast<std::size_t>(items) + 1, 0);
   for(int t = 0; t < items; ++t)
      ++start[static_cast<std::size_t>(classOf[t]) + 1];
   for(int c = 0; c < items; ++c)
      start[static_cast<std::size_t>(c) + 1] += start[static_cast<std::size_t>(c)];
   std::vector<int> byClass(static_cast<std::size_t>(items));
   std::vector<int> fill(start.begin(), start.end() - 1);
   for(int t = 0; t < items; ++t)
      byClass[static_cast<std::size_t>(fill[static_cast<std::size_t>(classOf[t])]++)] = t;

   std::vector<std::vector<int>> result;
   for(int c = 0; c < items; ++c)
   {
      const int begin = start[static_cast<std::size_t>(c)];
      const int end = start[static_cast<std::size_t>(c) + 1];
      if(end - begin < 2)
         continue;
      if(length[byClass[static_cast<std::size_t>(begin)]] > 1)
         result.emplace_back(byClass.begin() + begin, byClass.begin() + end);
   }
   return result;
}

/// True when [lo, up] contains 0 within epsilon_zero relative.
bool boundsContainZero(double lo, double up)
{
   return relativeDifference(lo, 0.0) <= epsilon_zero && relativeDifference(up, 0.0) > -epsilon_zero;
}

} // namespace

/// Partition refinement: all items start in class 0; each line (in
/// ascending order) splits every class into the items without a nonzero in
/// the line and groups of items whose values, divided by the item's scale
/// (its first nonzero met), agree. A group collects sorted values that are
/// within epsilon (relative) of the group's first value: comparing with the
/// first value, not the neighbour, keeps a chain of small differences from
/// merging values that are far apart. Class numbers run over 0 .. items-1;
/// the free list holds up to all of them.
/// A line's bucket of class c (its entries whose item was in c, in line
/// order) is a stretch of one array, found by bucketStart[c] and
/// bucketSize[c]: the buckets are laid out by class in the order in which
/// the line first meets each class, before any is split.
void TvnMainSM::refinePartition(const TvnLPBase<double>& lp, bool rows, GrowArray<int>& classOf,
                                GrowArray<double>& scale, GrowArray<int>& length) const
{
   const int items = rows ? lp.rowCount() : lp.columnCount();
   const int lines = rows ? lp.columnCount() : lp.rowCount();
   classOf.resize(items);
   scale.resize(items);
   length.resize(items);
   GrowArray<int> classSize(items);
   GrowArray<int> freeList(items);
   GrowArray<int> bucketStart(items);
   GrowArray<int> bucketSize(items);
   int freeCount = 0;
   for(int t = 0; t < items; ++t)
   {
      classOf[t] = 0;
      scale[t] = 0.0;
      length[t] = 0;
      classSize[t] = 0;
      bucketSize[t] = 0;
   }
   if(items == 0)
      return;
   classSize[0] = items;
   for(int k = 1; k < items; ++k)
      freeList[freeCount++] = k;
   int longest = 0;
   for(int line = 0; line < lines; ++line)
   {
      const int size = rows ? lp.columnVector(line).size() : lp.rowVector(line).size();
      if(size > longest)
         longest = size;
   }
   std::vector<BucketEntry> entries(static_cast<std::size_t>(longest));
   std::vector<BucketEntry> buckets(static_cast<std::size_t>(longest));
   std::vector<int> entryClass(static_cast<std::size_t>(longest));
   std::vector<int> metClasses;
   metClasses.reserve(static_cast<std::size_t>(longest));
   ByScaledValue byValue;

   auto takeClass = [&]() {
      if(freeCount == 0)
         throw TvnInternalCodeException("XMAISM15 This should never happen.");
      const int k = freeList[0];
      freeList[0] = freeList[freeCount - 1];
      --freeCount;
      return k;
   };

   for(int line = 0; line < lines; ++line)
   {
      const SparseVector<double>& v = rows ? lp.columnVector(line) : lp.rowVector(line);
      const int size = v.size();
      metClasses.clear();
      for(int n = 0; n < size; ++n)
      {
         const int t = v.index(n);
         if(scale[t] == 0.0)
            scale[t] = v.value(n);
         ++length[t];
         const int c = classOf[t];
         entries[static_cast<std::size_t>(n)] = {t, v.value(n) / scale[t]};
         entryClass[static_cast<std::size_t>(n)] = c;
         if(bucketSize[c]++ == 0)
            metClasses.push_back(c);
         if(--classSize[c] == 0)
            freeList[freeCount++] = c;
      }
      int offset = 0;
      for(const int c : metClasses)
      {
         bucketStart[c] = offset;
         offset += bucketSize[c];
         bucketSize[c] = 0;
      }
      for(int n = 0; n < size; ++n)
      {
         const int c = entryClass[static_cast<std::size_t>(n)];
         buckets[static_cast<std::size_t>(bucketStart[c] + bucketSize[c]++)]
            = entries[static_cast<std::size_t>(n)];
      }

      for(int n = 0; n < size; ++n)
      {
         const int c = classOf[v.index(n)];
         const int count = bucketSize[c];
         if(count == 0)
            continue;
         BucketEntry* b = buckets.data() + bucketStart[c];
         bucketSize[c] = 0;
         quickSortRange(b, count, byValue);
         int k = takeClass();
         double first = b[0].value;
         for(int e = 0; e < count; ++e)
         {
            if(e > 0 && std::fabs(relativeDifference(b[e].value, first)) > epsilon)
            {
               k = takeClass();
               first = b[e].value;
            }
            classOf[b[e].item] = k;
            ++classSize[k];
         }
      }
   }
}

/// Merges parallel rows: with row f = K_k row k for every row k of f's
/// class, f keeps the intersection of all scaled sides and the other rows
/// go. Singleton rows are turned into bounds first. Returns OK, INFEASIBLE
/// (merged sides cross by more than feastol), or a result of
/// eliminateEmptyRowsAndColumns.
SimplifyResult TvnMainSM::mergeDuplicateRows(TvnLPBase<double>& lp, bool& again)
{
   const SimplifyResult emptyResult = eliminateEmptyRowsAndColumns(lp);
   if(emptyResult != SIMPLIFY_OK)
      return emptyResult;

   int singletons = 0;
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const SparseVector<double>& row = lp.rowVector(i);
      if(row.size() == 1 && convertRowSingleton(lp, row, i) == SIMPLIFY_OK)
         ++singletons;
   }
   if(singletons > 0)
      TVN_MSG_INFO2(messageStream << "Simplifier duplicate rows (row singleton stage) removed "
                                  << singletons << " rows, " << singletons << " non-zeros"
                                  << std::endl;);

   if(lp.rowCount() < 2)
      return SIMPLIFY_OK;

   GrowArray<int> classOf;
   GrowArray<double> scale;
   GrowArray<int> length;
   refinePartition(lp, true, classOf, scale, length);
   const std::vector<std::vector<int>> classes = duplicateClasses(classOf, length);
   if(classes.empty())
      return SIMPLIFY_OK;

   const int m = lp.rowCount();
   GrowArray<int> perm(m);
   for(int i = 0; i < m; ++i)
      perm[i] = 0;
   for(const auto& cls : classes)
      for(std::size_t p = 1; p < cls.size(); ++p)
         perm[cls[p]] = -1;
   int next = 0;
   for(int i = 0; i < m; ++i)
      if(perm[i] >= 0)
         perm[i] = next++;

   DenseVector<double> lhsWork(lp.leftSideVector());
   DenseVector<double> rhsWork(lp.rightSideVector());
   bool sidesChanged = false;
   const GrowArray<int> noPermutation;

   for(std::size_t c = 0; c < classes.size(); ++c)
   {
      const std::vector<int>& cls = classes[c];
      const int f = cls[0];
      const int size = static_cast<int>(cls.size());
      TVN_MSG_INFO3(messageStream << "IMAISM53 " << size << " duplicate rows found" << std::endl;);
      statistics[STAT_DUPLICATE_ROWS] += size - 1;

      GrowArray<int> classRows(size);
      GrowArray<bool> eqFlags(size);
      for(int p = 0; p < size; ++p)
      {
         classRows[p] = cls[static_cast<std::size_t>(p)];
         eqFlags[p] = std::fabs(relativeDifference(lp.leftSide(classRows[p]),
                                                   lp.rightSide(classRows[p])))
                      <= 1e-6;
      }

      const double lhsF = lp.leftSide(f);
      const double rhsF = lp.rightSide(f);
      double H = lhsF;
      double h = rhsF;
      int maxLhsRow = -1;
      int minRhsRow = -1;
      for(int p = 1; p < size; ++p)
      {
         const int k = classRows[p];
         const double K = scale[f] / scale[k];
         const double lhsK = lp.leftSide(k);
         const double rhsK = lp.rightSide(k);
         double d;
         double e;
         if(K > 0.0)
         {
            d = isMinusInfinite(lhsK) ? -infinity : lhsK * K;
            e = isPlusInfinite(rhsK) ? infinity : rhsK * K;
         }
         else
         {
            d = isPlusInfinite(rhsK) ? -infinity : rhsK * K;
            e = isMinusInfinite(lhsK) ? infinity : lhsK * K;
         }
         if(d > H)
         {
            H = d;
            maxLhsRow = k;
         }
         if(e < h)
         {
            h = e;
            minRhsRow = k;
         }
      }
      const double I = std::max(lhsF, H);
      const double J = std::min(rhsF, h);
      const bool isLast = c + 1 == classes.size();
      recordStep(new DuplicateRowsPS(lp, f, maxLhsRow, minRhsRow, classRows, scale,
                                     isLast ? perm : noPermutation, eqFlags, isLast,
                                     std::fabs(relativeDifference(I, J)) <= epsilon_zero, c == 0));
      if(H > lhsF || h < rhsF)
      {
         if(relativeDifference(J, I) <= -feastol)
         {
            TVN_MSG_INFO3(messageStream << "IMAISM55 duplicate rows yield infeasible bounds:"
                                        << " lhs=" << I << " rhs=" << J << std::endl;);
            return SIMPLIFY_INFEASIBLE;
         }
         lhsWork[f] = I;
         rhsWork[f] = std::max(I, J);
         sidesChanged = true;
      }
   }

   if(sidesChanged)
      lp.setSideVectors(lhsWork, rhsWork);

   GrowArray<int> flags(m);
   int rowsRemoved = 0;
   int nonzerosRemoved = 0;
   for(int i = 0; i < m; ++i)
   {
      flags[i] = perm[i] < 0 ? -1 : 0;
      if(perm[i] < 0)
      {
         ++rowsRemoved;
         nonzerosRemoved += lp.rowVector(i).size();
      }
   }
   lp.deleteFlaggedRows(&flags[0]);

   if(rowsRemoved + nonzerosRemoved > 0)
   {
      again = true;
      removedRows += rowsRemoved;
      removedNonzeros += nonzerosRemoved;
      TVN_MSG_INFO2(messageStream << "Simplifier (duplicate rows) removed " << rowsRemoved
                                  << " rows, " << nonzerosRemoved << " non-zeros" << std::endl;);
   }
   return SIMPLIFY_OK;
}

/// Parallel columns L = N M (N = scale[L] / scale[M]): with proportional
/// objectives (O = maxObj_L - N maxObj_M within epsilon of 0) and bounds
/// containing 0 they merge into M, whose value then stands for x_M + N x_L;
/// otherwise moving along x_L = t, x_M = -N t keeps every row and changes
/// the objective by O t, so when M's bound in that direction is infinite,
/// L goes to its bound in the improving direction (an infinite one gives an
/// improving ray). Fixed columns L are substituted. Returns OK, the answer
/// to an improving ray, or a result of eliminateEmptyRowsAndColumns.
SimplifyResult TvnMainSM::mergeDuplicateColumns(TvnLPBase<double>& lp, bool& again)
{
   const SimplifyResult emptyResult = eliminateEmptyRowsAndColumns(lp);
   if(emptyResult != SIMPLIFY_OK)
      return emptyResult;
   if(lp.columnCount() < 2)
      return SIMPLIFY_OK;

   GrowArray<int> classOf;
   GrowArray<double> scale;
   GrowArray<int> length;
   refinePartition(lp, false, classOf, scale, length);
   const std::vector<std::vector<int>> classes = duplicateClasses(classOf, length);
   if(classes.empty())
      return SIMPLIFY_OK;

   const int n = lp.columnCount();
   GrowArray<int> flags(n);
   GrowArray<bool> substitute(n);
   for(int j = 0; j < n; ++j)
   {
      flags[j] = 0;
      substitute[j] = false;
   }
   const GrowArray<int> noPermutation;
   bool opened = false;

   // Every ordered pair of a class's columns still present, L against M.
   for(const std::vector<int>& cls : classes)
   {
      TVN_MSG_INFO3(messageStream << "IMAISM58 " << cls.size() << " duplicate columns found"
                                  << std::endl;);
      if(!opened)
      {
         recordStep(new DuplicateColsPS(lp, 0, 0, 1.0, noPermutation, true, false));
         opened = true;
      }
      for(std::size_t p = 0; p < cls.size(); ++p)
      {
         const int L = cls[p];
         // Once L is gone, every later pair with it is skipped: stop there.
         for(std::size_t q = 0; q < cls.size() && flags[L] >= 0; ++q)
         {
            if(p == q)
               continue;
            const int M = cls[q];
            if(flags[M] < 0)
               continue;
            const double N = scale[L] / scale[M];
            const double O = lp.storedObjective(L) - scale[L] * lp.storedObjective(M) / scale[M];
            if(std::fabs(O) <= epsilon)
            {
               if(mergeDuplicatePair(lp, L, M, N, noPermutation))
               {
                  flags[L] = -1;
                  ++statistics[STAT_DUPLICATE_COLUMNS_SUBSTITUTED];
               }
               continue;
            }
            if(fixDuplicateColumn(lp, L, M, N, O) == SweepStep::RAY)
               return improvingRayResult(lp);
            if(lp.upperBound(L) - lp.lowerBound(L) <= feastol)
            {
               flags[L] = -1;
               substitute[L] = true;
               ++statistics[STAT_DUPLICATE_COLUMNS_FIXED];
            }
         }
      }
   }

   removeMergedColumns(lp, flags, substitute, opened, again);
   return SIMPLIFY_OK;
}

/// With proportional objectives, L and M merge into M (whose value then
/// stands for x_M + N x_L) when both their bounds contain 0: M's bounds
/// widen by N times L's. False, changing nothing, when they do not.
bool TvnMainSM::mergeDuplicatePair(TvnLPBase<double>& lp, int L, int M, double N,
                                   const GrowArray<int>& noPermutation)
{
   const double loL = lp.lowerBound(L);
   const double upL = lp.upperBound(L);
   const double loM = lp.lowerBound(M);
   const double upM = lp.upperBound(M);
   if(!boundsContainZero(loL, upL) || !boundsContainZero(loM, upM))
   {
      TVN_MSG_INFO3(messageStream << "IMAISM80 not removing two duplicate columns " << L << ", "
                                  << M << " because zero not contained in their bounds"
                                  << std::endl;);
      return false;
   }
   recordStep(new DuplicateColsPS(lp, L, M, N, noPermutation, false, false));
   if(N > 0.0)
   {
      lp.setLower(M, isMinusInfinite(loM) || isMinusInfinite(loL) ? -infinity : loM + N * loL);
      lp.setUpper(M, isPlusInfinite(upM) || isPlusInfinite(upL) ? infinity : upM + N * upL);
   }
   else if(N < 0.0)
   {
      lp.setLower(M, isMinusInfinite(loM) || isPlusInfinite(upL) ? -infinity : loM + N * upL);
      lp.setUpper(M, isPlusInfinite(upM) || isMinusInfinite(loL) ? infinity : upM + N * loL);
   }
   TVN_MSG_INFO3(messageStream << "IMAISM60 two duplicate columns " << L << ", " << M
                               << " replaced by one" << std::endl;);
   return true;
}

/// Objectives not proportional (O = maxObj_L - N maxObj_M): moving along
/// x_L = t, x_M = -N t keeps every row and changes the objective by O t.
/// When M's bound against that move is infinite, L goes to its bound in the
/// improving direction: RAY when that bound is infinite, else PASSED.
TvnMainSM::SweepStep TvnMainSM::fixDuplicateColumn(TvnLPBase<double>& lp, int L, int M, double N,
                                                   double O)
{
   if(isMinusInfinite(lp.lowerBound(M)))
   {
      if(N > 0.0 && O > 0.0)
         return fixDuplicateAtBound(lp, L, M, true, "IMAISM75", "IMAISM61");
      if(N < 0.0 && O < 0.0)
         return fixDuplicateAtBound(lp, L, M, false, "IMAISM76", "IMAISM62");
   }
   else if(isPlusInfinite(lp.upperBound(M)))
   {
      if(N < 0.0 && O > 0.0)
         return fixDuplicateAtBound(lp, L, M, true, "IMAISM77", "IMAISM63");
      if(N > 0.0 && O < 0.0)
         return fixDuplicateAtBound(lp, L, M, false, "IMAISM78", "IMAISM64");
   }
   return SweepStep::PASSED;
}

/// Fixes duplicate column L at its upper (atUpper) or lower bound, with a
/// FixBoundsPS; RAY, changing nothing, when that bound is infinite. The two
/// codes head the messages of the ray and of the fix.
TvnMainSM::SweepStep TvnMainSM::fixDuplicateAtBound(TvnLPBase<double>& lp, int L, int M,
                                                    bool atUpper, const char* rayCode,
                                                    const char* fixCode)
{
   const double bound = atUpper ? lp.upperBound(L) : lp.lowerBound(L);
   if(atUpper ? isPlusInfinite(bound) : isMinusInfinite(bound))
   {
      TVN_MSG_INFO3(messageStream << rayCode << " LP unbounded" << std::endl;);
      return SweepStep::RAY;
   }
   TVN_MSG_INFO3(messageStream << fixCode << " two duplicate columns " << L << ", " << M
                               << " first one fixed at " << (atUpper ? "upper" : "lower")
                               << " bound=" << bound << std::endl;);
   recordStep(new FixBoundsPS(lp, L, bound));
   if(atUpper)
      lp.setLower(L, bound);
   else
      lp.setUpper(L, bound);
   return SweepStep::PASSED;
}

void TvnMainSM::removeMergedColumns(TvnLPBase<double>& lp, GrowArray<int>& flags,
                                    const GrowArray<bool>& substitute, bool opened, bool& again)
{
   const int n = lp.columnCount();
   for(int j = 0; j < n; ++j)
      if(substitute[j])
         substituteFixedColumn(lp, j, false);

   int colsRemoved = 0;
   int nonzerosRemoved = 0;
   for(int j = 0; j < n; ++j)
   {
      if(flags[j] < 0)
      {
         ++colsRemoved;
         nonzerosRemoved += lp.columnVector(j).size();
      }
   }
   lp.deleteFlaggedColumns(&flags[0]);
   if(opened)
      recordStep(new DuplicateColsPS(lp, 0, 0, 1.0, flags, false, true));

   if(colsRemoved > 0)
   {
      again = true;
      removedColumns += colsRemoved;
      removedNonzeros += nonzerosRemoved;
      TVN_MSG_INFO2(messageStream << "Simplifier (duplicate columns) removed " << colsRemoved
                                  << " cols, " << nonzerosRemoved << " non-zeros" << std::endl;);
   }
}

} // namespace tarven
