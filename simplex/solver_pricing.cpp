// The pricing vector Pvec and the test values the pricers choose from.
//
// Pvec[i] = v_i . CoPvec for every vector v_i. In the entering algorithm
// theTest (per vector) and theCoTest (per covector) hold the test value of
// every nonbasic entry, negative meaning a candidate to enter; in the leaving
// algorithm theCoTest holds the feasibility test of every basis position,
// negative meaning Fvec is outside its bounds there. A value counts as
// violated below minus the tolerance: leavetol for the entering tests,
// entertol for the leaving ones.
//
// Violation lists let a pricer scan only the violated entries. They are kept
// while they are short (at most sparsityThreshold of the entries); a rebuild
// that finds more switches to dense pricing for the following rebuilds.

#include <cmath>
#include <iomanip>
#include <iostream>

#include "foundation/messages.h"
#include "simplex/solver.h"
#include "simplex/solver_statuses.h"

namespace tarven
{

using namespace solver_statuses;

namespace
{

/// Full rebuilds a violation list sits out after a switch to dense pricing.
constexpr int denseRoundsAfterSwitch = 5;

/// Below this share of listed nonzeros in CoPvec's delta the delta of Pvec
/// is accumulated through those nonzeros; above it one dot product per
/// vector is cheaper.
constexpr double sparseProductShare = 0.95;

/// The feasibility test of a value x in [lower, upper]: negative by the
/// amount x lies above upper, else the distance to the lower bound.
inline double boundTest(double x, double lower, double upper)
{
   return upper < x ? upper - x : x - lower;
}

/// The feasibility test of basis position i: boundTest of Fvec[i] in
/// [LBbound[i], UBbound[i]].
inline double feasibilityTest(const TvnSolver& s, int i)
{
   return boundTest((*s.Fvec)[i], s.LBbound[i], s.UBbound[i]);
}

/// A flag array must cover every position it is indexed by.
inline void coverPositions(GrowArray<int>& flags, int n)
{
   if(flags.size() < n)
      flags.resize(n);
}

/// The bookkeeping of one full rebuild with the dense/sparse switch.
struct ListState
{
   OwnedIndexSet& list;
   GrowArray<int>& flags;
   int& denseRounds;
   bool& listPricing;
   bool hypersparse;
   int positions;
   int threshold;
   int count;

   ListState(OwnedIndexSet& l, GrowArray<int>& f, int& r, bool& s, bool hyper, int n,
             double share)
      : list(l), flags(f), denseRounds(r), listPricing(s), hypersparse(hyper), positions(n),
        threshold(static_cast<int>(n * share)), count(0)
   {
      coverPositions(flags, n);
      list.setSize(0);
   }

   /// A position that is basic in the current form: no test value.
   void basic(int i)
   {
      if(denseRounds == 0)
         flags[i] = 0;
   }

   /// Lists position i when it is violated (only while counting).
   void record(int i, double value, double tolerance)
   {
      if(denseRounds == 0)
      {
         if(value < -tolerance)
         {
            list.append(i);
            flags[i] = 1;
            ++count;
         }
         else
            flags[i] = 0;
      }
      if(count > threshold)
      {
         TVN_MSG_INFO2(messageStream << " --- using dense pricing" << std::endl;);
         denseRounds = denseRoundsAfterSwitch;
         listPricing = false;
         count = 0;
      }
   }

   /// The switch after the pass.
   void finish()
   {
      if(count == 0 && !listPricing)
      {
         if(denseRounds > 0)
            --denseRounds;
      }
      else if(count <= threshold && !listPricing)
      {
         TVN_MSG_INFO2({
            std::ostream& out = messageStream.stream();
            const std::streamsize precision = out.precision();
            out << (hypersparse ? " --- using hypersparse pricing, "
                                : " --- using sparse pricing, ");
            out << "sparsity: " << std::setw(6) << std::fixed << std::setprecision(4)
                << static_cast<double>(count) / positions << std::endl;
            out << std::scientific << std::setprecision(static_cast<int>(precision));
         });
         listPricing = true;
      }
   }
};

} // namespace

// Pvec[i] := v_i . CoPvec for every vector, last to first; its delta is left alone.
void TvnSolver::rebuildPvec()
{
   DeltaVector<double>& pricing = *Pvec;
   const DeltaVector<double>& dual = *CoPvec;
   for(int i = vectorCount() - 1; i >= 0; --i)
      pricing[i] = vectorSet->vector(i).dot(dual);
}

// Pvec[i] := v_i . CoPvec for one vector; returns it.
double TvnSolver::rebuildPvecAt(int i)
{
   const double value = vectorSet->vector(i).dot(*CoPvec);
   (*Pvec)[i] = value;
   return value;
}

// theTest[i] := the test value of vector i, 0 when it is basic in the
// current form; returns it.
double TvnSolver::rebuildTestAt(int i)
{
   const VectorStatus status = vectorStatus(*this, i);
   if(basicInForm(*this, status))
   {
      theTest[i] = 0.0;
      return 0.0;
   }
   const double value = testValueOf(i, status);
   theTest[i] = value;
   return value;
}

// Test value of vector i, p = Pvec[i]. Positive statuses occur for rows in
// ROW representation (p the row activity against [lhs, rhs]); negative ones
// for columns in COLUMN representation (c the stored objective, p - c the
// reduced cost with the sign that makes a violation negative).
double TvnSolver::testValueOf(int i, VectorStatus status) const
{
   const double p = (*Pvec)[i];
   switch(status)
   {
   case BasisDescriptor::BASIC_EQUAL_BOUNDS:
   case BasisDescriptor::BASIC_BOXED:
   {
      const double belowLower = p - leftSide(i);
      if(belowLower < 0.0)
         return belowLower;
      return rightSide(i) - p;
   }
   case BasisDescriptor::BASIC_LOWER_ONLY:
      return p - leftSide(i);
   case BasisDescriptor::BASIC_UPPER_ONLY:
      return rightSide(i) - p;
   case BasisDescriptor::NONBASIC_ON_LOWER:
      return p - storedObjective(i);
   case BasisDescriptor::NONBASIC_ON_UPPER:
      return storedObjective(i) - p;
   case BasisDescriptor::NONBASIC_FREE:
      return -std::fabs(storedObjective(i) - p);
   default:
      return 0.0;
   }
}

// Co-test value of covector i, q = CoPvec[i]. Positive statuses occur for
// columns in ROW representation (q against the column's bounds); negative
// ones for rows in COLUMN representation (q the row's dual value).
double TvnSolver::coTestValueOf(int i, VectorStatus status) const
{
   const double q = (*CoPvec)[i];
   switch(status)
   {
   case BasisDescriptor::BASIC_EQUAL_BOUNDS:
   case BasisDescriptor::BASIC_BOXED:
   {
      const double belowLower = q - lowerBound(i);
      if(belowLower < 0.0)
         return belowLower;
      return upperBound(i) - q;
   }
   case BasisDescriptor::BASIC_LOWER_ONLY:
      return q - lowerBound(i);
   case BasisDescriptor::BASIC_UPPER_ONLY:
      return upperBound(i) - q;
   case BasisDescriptor::NONBASIC_ON_LOWER:
      return -q;
   case BasisDescriptor::NONBASIC_ON_UPPER:
      return q;
   default:
      return 0.0;
   }
}

// delta(Pvec)_i = v_i . delta(CoPvec) for every vector, by the cheapest of
// three kernels: an unlisted delta goes through the product with the
// covectors that builds its list on the way; a listed sparse one through the
// sum over its nonzeros of d_j times covector j; a listed dense one through
// one dot product per vector. The result's index list is valid afterwards.
void TvnSolver::computePvecDelta()
{
   SemiSparseVector<double>& dualDelta = CoPvec->delta;
   SemiSparseVector<double>& pricingDelta = Pvec->delta;
   if(!dualDelta.isIndexValid())
   {
      // The kernel adds into the target, so it must start from zero. It
      // lists the target as it goes, which spares the scan over every vector
      // below when the product is sparse.
      pricingDelta.clear();
      pricingDelta.indexSourceAndAssignProductListed(*covectorSet, dualDelta);
   }
   else if(dualDelta.size() < sparseProductShare * dualDelta.dim())
      pricingDelta.assignProduct(*covectorSet, dualDelta);
   else
      pricingDelta.assignProduct(static_cast<const DenseVectorView<double>&>(dualDelta),
                                 *vectorSet);
   if(!pricingDelta.isIndexValid())
      pricingDelta.rebuildIndex();
}

// CoPvec += step x delta and Pvec += step x delta over the deltas' listed
// entries; with partial pricing Pvec is computed on demand and left alone.
void TvnSolver::applyPricingUpdates()
{
   CoPvec->update();
   if(pricingMode != PRICE_PARTIAL)
      Pvec->update();
}

// Entering algorithm: theTest for every vector, first to last, with the
// violation list testViolations (tolerance leavetol).
void TvnSolver::rebuildTest()
{
   const int n = vectorCount();
   theTest.setDimension(n);
   ListState state(testViolations, testViolationFlags, denseRoundsTest, testListPricing,
                   hypersparseEnter, n, sparsityThreshold);
   const double tolerance = leavetol();
   for(int i = 0; i < n; ++i)
   {
      const VectorStatus status = vectorStatus(*this, i);
      if(basicInForm(*this, status))
      {
         theTest[i] = 0.0;
         state.basic(i);
         continue;
      }
      const double value = testValueOf(i, status);
      theTest[i] = value;
      state.record(i, value, tolerance);
   }
   state.finish();
}

// Entering algorithm: theCoTest for every covector, last to first, with the
// violation list coTestViolations (tolerance leavetol).
void TvnSolver::rebuildCoTest()
{
   const int n = covectorCount();
   theCoTest.setDimension(n);
   ListState state(coTestViolations, coTestViolationFlags, denseRoundsCoTest, coTestListPricing,
                   hypersparseEnter, n, sparsityThreshold);
   const double tolerance = leavetol();
   for(int i = n - 1; i >= 0; --i)
   {
      const VectorStatus status = covectorStatus(*this, i);
      if(basicInForm(*this, status))
      {
         theCoTest[i] = 0.0;
         state.basic(i);
         continue;
      }
      const double value = coTestValueOf(i, status);
      theCoTest[i] = value;
      state.record(i, value, tolerance);
   }
   state.finish();
}

// Leaving algorithm: theCoTest := the feasibility test of every basis
// position, first to last, with the violation list coTestViolations
// (tolerance entertol).
void TvnSolver::rebuildLeaveTest()
{
   const int n = covectorCount();
   theCoTest.setDimension(n);
   ListState state(coTestViolations, coTestViolationFlags, denseRoundsLeave, leaveListPricing,
                   hypersparseLeave, n, sparsityThreshold);
   const double tolerance = entertol();
   for(int i = 0; i < n; ++i)
   {
      const double value = feasibilityTest(*this, i);
      theCoTest[i] = value;
      state.record(i, value, tolerance);
   }
   state.finish();
}

namespace
{

/// The adjustment of one entering test entry at position a (after its value
/// was recomputed): maintains the violation list while it is in force, and
/// the update list of hypersparse pricing.
inline void maintainEnterList(int a, double value, double tolerance, bool listPricing,
                              bool hypersparse, OwnedIndexSet& list, GrowArray<int>& flags,
                              OwnedIndexSet& updates)
{
   if(!listPricing)
      return;
   if(!(value < -tolerance))
   {
      flags[a] = 0;
      return;
   }
   if(flags[a] == 0)
   {
      list.append(a);
      flags[a] = 1;
   }
   if(hypersparse)
      updates.append(a);
}

} // namespace

// After an entering step: theTest at the nonzeros of Pvec's delta, last
// listed to first.
void TvnSolver::adjustTest()
{
   SemiSparseVector<double>& delta = Pvec->delta;
   if(!delta.isIndexValid())
      delta.rebuildIndex();
   testUpdateList.setSize(0);
   coverPositions(testViolationFlags, vectorCount());
   const double tolerance = leavetol();
   for(int k = delta.size() - 1; k >= 0; --k)
   {
      const int a = delta.index(k);
      const VectorStatus status = vectorStatus(*this, a);
      if(basicInForm(*this, status))
      {
         testViolationFlags[a] = 0;
         theTest[a] = 0.0;
         continue;
      }
      const double value = testValueOf(a, status);
      theTest[a] = value;
      maintainEnterList(a, value, tolerance, testListPricing, hypersparseEnter, testViolations,
                        testViolationFlags, testUpdateList);
   }
}

// After an entering step: theCoTest at the nonzeros of CoPvec's delta, last
// listed to first.
void TvnSolver::adjustCoTest()
{
   SemiSparseVector<double>& delta = CoPvec->delta;
   if(!delta.isIndexValid())
      delta.rebuildIndex();
   coTestUpdateList.setSize(0);
   coverPositions(coTestViolationFlags, covectorCount());
   const double tolerance = leavetol();
   for(int k = delta.size() - 1; k >= 0; --k)
   {
      const int a = delta.index(k);
      const VectorStatus status = covectorStatus(*this, a);
      if(basicInForm(*this, status))
      {
         coTestViolationFlags[a] = 0;
         theCoTest[a] = 0.0;
         continue;
      }
      const double value = coTestValueOf(a, status);
      theCoTest[a] = value;
      maintainEnterList(a, value, tolerance, coTestListPricing, hypersparseEnter,
                        coTestViolations, coTestViolationFlags, coTestUpdateList);
   }
}

// After a leaving step: the feasibility tests at the nonzeros of Fvec's
// delta (last listed to first) and, when the step flipped bounds, at the
// positions the flips moved Fvec by more than epsilon.
void TvnSolver::adjustLeaveTest()
{
   coTestUpdateList.setSize(0);
   coverPositions(coTestViolationFlags, covectorCount());
   SemiSparseVector<double>& delta = Fvec->delta;
   if(!delta.isIndexValid())
      delta.rebuildIndex();
   const double tolerance = entertol();
   // The arrays are read once: the list appends below would otherwise make
   // every entry reload them.
   const int* list = delta.indexArray();
   const double* x = Fvec->data();
   const double* upper = UBbound.data();
   const double* lower = LBbound.data();
   double* test = theCoTest.data();
   const bool listing = leaveListPricing;
   for(int k = delta.size() - 1; k >= 0; --k)
   {
      const int a = list[k];
      const double value = boundTest(x[a], lower[a], upper[a]);
      test[a] = value;
      if(listing && value < -tolerance)
      {
         if(coTestViolationFlags[a] == 0)
         {
            coTestViolations.append(a);
            coTestViolationFlags[a] = 1;
         }
         if(hypersparseLeave)
            coTestUpdateList.append(a);
      }
   }

   // The flips changed Fvec by the solved flip update; those positions are
   // not on the update list.
   if(stepFlips > 0 && extraSolveResult2 != nullptr)
   {
      const DenseVectorView<double>& flipUpdate = *extraSolveResult2;
      const double eps = epsilon();
      const int n = flipUpdate.dim() < covectorCount() ? flipUpdate.dim() : covectorCount();
      for(int i = 0; i < n; ++i)
      {
         if(!(std::fabs(flipUpdate[i]) > eps))
            continue;
         const double value = feasibilityTest(*this, i);
         theCoTest[i] = value;
         if(leaveListPricing && value < -tolerance && coTestViolationFlags[i] == 0)
         {
            coTestViolations.append(i);
            coTestViolationFlags[i] = 1;
         }
      }
   }
}

} // namespace tarven
