#ifndef TARVEN_LU_CLUFACTOR_H
#define TARVEN_LU_CLUFACTOR_H

#include <cstdint>
#include <vector>

#include "foundation/sparse_vector.h"
#include "foundation/timer.h"
#include "lu/slinsolver.h"

namespace tarven
{

/// Node of the rings that keep the rows (columns) of a U store in the order
/// of their places in the store.
struct StoreRingNode
{
   StoreRingNode* next;
   StoreRingNode* prev;
   int index;
};

/// Node of the rings that group the active columns by their active count.
struct ColumnCountNode
{
   ColumnCountNode* next;
   ColumnCountNode* prev;
   int index;
};

/// Node of the rings that group the active rows by their length; also the
/// element of the Markowitz candidate list. The cost is 64-bit: the product of
/// two counts of a matrix with 100,000 rows does not fit an int.
struct PivotRowNode
{
   PivotRowNode* next;
   PivotRowNode* prev;
   int index;
   int position;
   std::int64_t cost;
};

/// Circular doubly linked rings through a head node.
namespace ring
{
template <class Node>
inline void makeEmpty(Node& head)
{
   head.next = &head;
   head.prev = &head;
}

template <class Node>
inline bool isEmpty(const Node& head)
{
   return head.next == &head;
}

/// Links `node` directly after `head`.
template <class Node>
inline void insertFront(Node& head, Node* node)
{
   node->next = head.next;
   node->prev = &head;
   head.next->prev = node;
   head.next = node;
}

/// Links `node` directly before `at` (at the end when `at` is the head).
template <class Node>
inline void insertBefore(Node* at, Node* node)
{
   node->next = at;
   node->prev = at->prev;
   at->prev->next = node;
   at->prev = node;
}

/// Removes `node` and joins its neighbours; a self-linked node stays as it is.
template <class Node>
inline void unlink(Node* node)
{
   node->prev->next = node->next;
   node->next->prev = node->prev;
}

template <class Node>
inline void selfLink(Node* node)
{
   node->next = node;
   node->prev = node;
}
} // namespace ring

/// Work arrays of the Markowitz elimination. The four ring arrays exist only
/// while the elimination runs.
struct FactorWork
{
   /// Set-up passes: pending singleton rows by stage; elimination: per column
   /// 1 while the column of the pivot row has not been met in the row being
   /// eliminated.
   int* workFlags;
   /// Cached max |a| of each active row; negative means unknown.
   double* rowMaxAbs;
   /// Active entries of each column: the last activeInColumn[c] of its list.
   int* activeInColumn;
   /// Pivots chosen so far: the next stage.
   int pivotCount;
   /// Loading: per column the row of its one kept element (-1: none kept,
   /// -2: several) and that element's value, so that the second pass of
   /// loadColumns reads only the columns that enter the U stores.
   int* keptRow;
   double* keptValue;
   /// Loading: the elements of the columns with several elements, copied in
   /// column order by the first pass of loadColumns (column j's from
   /// loadedStart[j] to loadedStart[j + 1]), so that the second pass reads
   /// them in one sweep instead of fetching each column from wherever the
   /// caller keeps it once more. Grown only.
   int* loadedStart;
   int* loadedRows;
   double* loadedValues;
   int loadedCapacity;
   /// Head of the candidate list of one Markowitz search.
   PivotRowNode candidates;
   ColumnCountNode* columnNodes;
   ColumnCountNode* columnCountRings;
   PivotRowNode* rowNodes;
   PivotRowNode* rowCountRings;

   FactorWork();
   ~FactorWork();
   FactorWork(const FactorWork&) = delete;
   FactorWork& operator=(const FactorWork&) = delete;

   /// rowMaxAbs, activeInColumn and workFlags to n entries; pivotCount 0.
   /// keptRow and keptValue to n entries as well, loadedStart to n + 1.
   void resize(int n);
   /// Room for `count` loaded elements, those stored kept.
   void reserveLoaded(std::int64_t count);
   /// Frees the four ring arrays.
   void releaseCountRings();
};

/// The sparse LU core: one factorization of a square matrix B of dimension n
/// with U stored by rows and by columns (without its diagonal, which is kept
/// as inverse pivots by row), L as a sequence of column etas, and the update
/// vectors of the Forrest-Tomlin or eta method behind L in the same store.
/// Stage s pivots row rowAtStage[s] against column columnAtStage[s]; right
/// hand sides of right solves are indexed by rows, their results by columns.
/// The owner sizes the arrays, chooses threshold and drop tolerance and calls
/// computeFactors; all members are open to it.
class CLUFactor
{
public:
   int status;
   int dimension;
   int factorNonzeros;
   double matrixMaxAbs;
   double factorMaxAbs;
   double rowStoreFactor;
   double columnStoreFactor;
   double lStoreFactor;

   int* rowAtStage;
   int* stageOfRow;
   int* columnAtStage;
   int* stageOfColumn;

   int lStoreSize;
   double* lValues;
   int* lIndices;
   int lVectorCapacity;
   int lFactorVectors;
   int lVectorCount;
   int* lVectorStart;
   int* lVectorRow;
   int updateKind;

   double* lRowValues;
   int* lRowIndices;
   int* lRowStart;
   int* lRowOrder;
   int* lRowStage;
   /// Factorization L vector of each row (-1: none), and heap room for the
   /// hyper-sparse L part (3 x lFactorVectors + 3 places); built with the
   /// row-wise copy.
   int* lVectorOfRow;
   int* lHeap;
   /// The rows whose row of L holds entries, in the order of lRowOrder from
   /// its end: the dense transposed L solves visit only these (the other
   /// rows change nothing). Built with the row-wise copy.
   std::vector<int> lRowsWithEntries;

   double* inversePivots;

   StoreRingNode uRowRing;
   StoreRingNode* uRowNodes;
   int uRowStoreSize;
   int uRowStoreUsed;
   double* uRowValues;
   int* uRowIndices;
   int* uRowStart;
   int* uRowLength;
   int* uRowCapacity;

   StoreRingNode uColumnRing;
   StoreRingNode* uColumnNodes;
   int uColumnStoreSize;
   int uColumnStoreUsed;
   int* uColumnIndices;
   double* uColumnValues;
   int* uColumnStart;
   int* uColumnLength;
   int* uColumnCapacity;

   double* workValues;
   Timer* factorTimer;
   int factorizations;
   FactorWork work;
   /// Work set of the sparse U and transposed L solves: bit s of word s / 64
   /// marks stage s as still to visit. All 0 between solves; sized on first
   /// use.
   std::vector<std::uint64_t> stageBits;
   /// A term of a row of U in heapBackSolveUNoListAt: the stage of its
   /// column and its place in the row store.
   struct RowTerm
   {
      int stage;
      int entry;
   };
   /// Work lists of heapBackSolveUNoListAt.
   std::vector<int> neededStages;
   std::vector<RowTerm> rowTerms;

   /// The value a sparse kernel stores where a subtraction gives exactly 0,
   /// so that the entry stays listed; the next tolerance filter removes it.
   static constexpr double cancellationValue = 1e-100;
   /// Values of `updateKind` (the wrapper's UpdateKind).
   static constexpr int etaUpdateKind = 0;
   static constexpr int forestTomlinUpdateKind = 1;

   /// Every pointer null, every count 0; the owner allocates.
   CLUFactor();
   /// Frees the FactorWork arrays only: the owner frees the factor arrays.
   ~CLUFactor();
   CLUFactor(const CLUFactor&) = delete;
   CLUFactor& operator=(const CLUFactor&) = delete;

   // ---- stores (clufactor_store.cpp) ----
   int appendLVector(int length, int row);
   void relocateRow(int row, int places);
   void relocateColumn(int column, int places);
   void relocateColumnWithValues(int column, int places);
   void compactRows();
   void compactColumns();
   void compactColumnsWithValues();
   void growLStore(int n);
   void reserveRowStore(int n);
   void reserveColumnStore(int n);
   void reserveColumnStoreWithValues(int n);
   void clearPermutations();
   void printFactors() const;

   // ---- factorization (clufactor_factor.cpp) ----
   void computeFactors(const SparseVector<double>* const* columns, double threshold,
                       double dropTolerance);
   void loadColumns(const SparseVector<double>* const* columns, double tol);
   void recordPivot(int stage, int column, int row, double value);
   void pivotSetupColumnSingletons();
   void pivotSetupRowSingletons();
   void buildCountRings();
   void releaseCountRings();
   void eliminateActive(double tol, double threshold);
   void pivotRowSingletons();
   void pivotColumnSingletons();
   int searchMarkowitzCandidates(double threshold);
   void eliminateCandidate(int row, int position, double tol);
   int eliminateRowByPivot(int q, int place, int r, int c, double pivot, double tol);
   void buildRowwiseL();
   int buildColumnValues();

   // ---- right solves (clufactor_solve.cpp) ----
   void solveDense(double* x, double* b);
   int solveSparseForUpdate(double eps, double* x, int* xList, double* b, int* bList, int bCount,
                            double* forest, int* forestCount, int* forestList);
   /// With yWhereXListed, y is needed only at the places listed in x: those
   /// get the bits of the whole solve, other places may stay 0.
   int solveTwoForUpdate(double eps, double* x, int* xList, double* b, int* bList, int bCount,
                         double* y, double eps2, double* b2, int* b2List, int b2Count,
                         double* forest, int* forestCount, int* forestList, bool yWhereXListed);
   int solveThreeForUpdate(double eps, double* x, int* xList, double* b, int* bList, int bCount,
                           double* y, double eps2, double* b2, int* b2List, int b2Count,
                           double* z, double eps3, double* b3, int* b3List, int b3Count,
                           double* forest, int* forestCount, int* forestList,
                           bool yWhereXListed);
   int solveDenseWithCopy(double* x, int* xList, double eps, double* b, double* copy,
                          int* copyCount, int* copyList);
   int solveDenseTwoWithCopy(double* x, int* xList, double eps, double* b, double* y, double* b2,
                             double* copy, int* copyCount, int* copyList);
   void solveDenseTwo(double* x, double* b, double* y, double* b2);
   void solveSparseNoList(double* x, double eps, double* b, int* bList, int bCount);

   void forwardSolveL(double* b);
   void forwardSolveLTwo(double* b, double* b2);
   int sparseForwardL(double* b, int* bList, int bCount, double eps);
   int sparseForwardLTwo(double* b, int* bList, int bCount, double eps, double* b2,
                         int* b2List, int* b2Count, double eps2);
   int sparseForwardLThree(double* b, int* bList, int bCount, double eps, double* b2,
                           int* b2List, int* b2Count, double eps2, double* b3, int* b3List,
                           int* b3Count, double eps3);
   void backSolveU(double* x, double* b);
   void backSolveUTwo(double* x, double* b, double* y, double* b2);
   int backSolveUFiltered(double* x, int* xList, double eps, double* b);
   int backSolveUTwoFiltered(double* x, int* xList, double eps, double* b, double* y,
                             double* b2);
   int heapBackSolveU(double* x, int* xList, double* b, int* heap, int size, double eps);
   int heapBackSolveUWalk(double* x, int* xList, double* b, int* heap, int size, double eps,
                          int* denseTop);
   int heapBackSolveUPair(double* x, int* xList, double* b, int* heap, int size, double eps,
                          double* y, double* b2, int* heap2, int size2, double eps2,
                          bool yWhereXListed);
   void heapBackSolveUNoList(double* x, double* b, int* heap, int size, double eps);
   void heapBackSolveUNoListAt(double* y, double* b, int* heap, int size, double eps,
                               const int* wanted, int wantedCount);
   bool wantedStagesDown(int top, double* y, double* b, double eps, const int* wanted,
                         int wantedCount);
   int heapBackSolveUTwo(double* x, int* xList, double* b, int* heap, int size, double eps,
                         double* y, int* yList, double* b2, int* heap2, int size2, double eps2,
                         int* yCount);
   void applyEtaColumns(double* x);
   void applyEtaColumnsTwo(double* x, double* y);
   void applyEtaColumnsDense(double* x, double eps);
   int sparseEtaColumns(double* x, int* xList, int count, double eps);

   /// Filter after the L part: drops |b_i| <= eps, turns bList into a max-heap
   /// of the stages kept and optionally copies the kept values; heap size.
   int filterToHeap(double eps, double* b, int* bList, int bCount, double* forest,
                    int* forestCount, int* forestList);
   /// Heap for a further right-hand side; heap size.
   int prepareHeap(double eps, double* b, int* bList, int bCount);

   // ---- transposed solves (clufactor_solve_transposed.cpp) ----
   void solveTransposedDense(double* x, double* b);
   int solveTransposedSparse(double eps, double* x, int* xList, double* b, int* bList,
                             int bCount);
   int solveTransposedTwo(double eps, double* x, int* xList, double* b, int* bList, int bCount,
                          double* y, double* b2, int* b2List, int b2Count);
   int solveTransposedThree(double eps, double* x, int* xList, double* b, int* bList,
                            int bCount, double* y, double* b2, int* b2List, int b2Count,
                            double* z, double* b3, int* b3List, int b3Count);
   int solveTransposedDenseFiltered(double* x, double* b, int* xList, double eps);
   int solveTransposedDenseTwo(double* x, double* b, double* y, double* b2);
   void solveTransposedSparseNoList(double eps, double* x, double* b, int* bList, int bCount);

   void transposedSolveU(double* x, double* b);
   void transposedSolveUTwo(double* x, double* b, double* y, double* b2);
   int heapTransposedSolveU(double eps, double* x, int* xList, double* b, int* bList,
                            int bCount);
   void heapTransposedSolveUNoList(double eps, double* x, double* b, int* bList, int bCount);
   void transposedRowEtas(double* x);
   void transposedRowEtasTwo(double* x, double* y);
   int sparseTransposedRowEtas(double eps, double* x, int* xList, int count);
   void transposedEtaColumns(double* b);
   void transposedEtaColumnsTwo(double* b, double* b2);
   int sparseTransposedEtaColumns(double eps, double* b, int* bList, int count);
   void transposedSolveL(double* x);
   void transposedSolveLTwo(double* x, double* y);
   int transposedSolveLFiltered(double* x, int* xList, double eps);
   int heapTransposedSolveL(double eps, double* x, int* xList, int count);

   // ---- updates (clufactor_update.cpp) ----
   void forestTomlinUpdate(int position, double* values, int count, int* list);
   void etaUpdate(int position, double* values, int* list, int count);
   void etaUpdateKeepVector(int position, const double* values, const int* list, int count);

private:
   void prepareFactorization();
   void storeEtaVector(int position, const double* values, const int* list, int count,
                       double* clearValues);
   void relocateInStore(bool rows, bool withValues, int item, int places);
   void compactStore(bool rows, bool withValues);
};

/// Size for a store that needs at least `needed` places and would like
/// `wanted`: `wanted` kept within the int range; a need beyond that range
/// raises TvnMemoryException.
int storeSizeFor(double wanted, std::int64_t needed);

} // namespace tarven

#endif
