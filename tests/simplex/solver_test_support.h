#ifndef TARVEN_TESTS_SIMPLEX_SOLVER_TEST_SUPPORT_H
#define TARVEN_TESTS_SIMPLEX_SOLVER_TEST_SUPPORT_H

// Shared fixtures of the solver-frame tests: strategies that count what the
// solver asks of them, solvers loaded with small LPs, and a check of the
// working vectors against the basis matrix recomputed from the LP alone.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lu/slufactor.h"
#include "simplex/pricer.h"
#include "simplex/ratiotester.h"
#include "simplex/solver.h"
#include "simplex/starter.h"
#include "tests/simplex/basis_test_support.h"

namespace tarven
{
namespace testing_support
{

/// What a counting strategy reports into; shared by an object and its duplicates.
struct StrategyLog
{
   int attaches = 0;
   int detaches = 0;
   int destroyed = 0;
   int duplicates = 0;
   int representationChanges = 0;
   TvnSolver::Representation lastRepresentation = TvnSolver::COLUMN;
};

class CountingPricer : public TvnPricer
{
public:
   StrategyLog* log;

   explicit CountingPricer(StrategyLog* l) : TvnPricer("Counting"), log(l) {}
   CountingPricer(const CountingPricer& other) : TvnPricer(other), log(other.log) {}

   void attachSolver(TvnSolver* s) override
   {
      ++log->attaches;
      TvnPricer::attachSolver(s);
   }
   void detachSolver() override
   {
      ++log->detaches;
      TvnPricer::detachSolver();
   }
   void changeRepresentation(TvnSolver::Representation rep) override
   {
      ++log->representationChanges;
      log->lastRepresentation = rep;
   }
   int pickLeaving() override
   {
      return -1;
   }
   VectorId pickEntering() override
   {
      return VectorId();
   }
   ~CountingPricer() override
   {
      ++log->destroyed;
   }
   TvnPricer* duplicate() const override
   {
      ++log->duplicates;
      return new CountingPricer(*this);
   }
};

class CountingRatioTester : public TvnRatioTester
{
public:
   StrategyLog* log;

   explicit CountingRatioTester(StrategyLog* l) : TvnRatioTester("CountingRT", 1e-6), log(l) {}
   CountingRatioTester(const CountingRatioTester& other) : TvnRatioTester(other), log(other.log) {}

   void attachSolver(TvnSolver* s) override
   {
      ++log->attaches;
      TvnRatioTester::attachSolver(s);
   }
   void detachSolver() override
   {
      ++log->detaches;
      TvnRatioTester::detachSolver();
   }
   int pickLeaving(double&, double) override
   {
      return -1;
   }
   VectorId pickEntering(double&, int) override
   {
      return VectorId();
   }
   ~CountingRatioTester() override
   {
      ++log->destroyed;
   }
   TvnRatioTester* duplicate() const override
   {
      ++log->duplicates;
      return new CountingRatioTester(*this);
   }
};

class CountingStarter : public TvnStarter
{
public:
   StrategyLog* log;

   explicit CountingStarter(StrategyLog* l) : TvnStarter("CountingST"), log(l) {}
   CountingStarter(const CountingStarter& other) : TvnStarter(other), log(other.log) {}

   ~CountingStarter() override
   {
      ++log->destroyed;
   }
   TvnStarter* duplicate() const override
   {
      ++log->duplicates;
      return new CountingStarter(*this);
   }
   void buildCrashBasis(TvnSolver&) override {}
};

/// Loads `lp` into `s` and gives it an owned LU solver.
inline void loadWithLU(TvnSolver& s, const TvnLPBase<double>& lp)
{
   s.loadLinearSolver(new SLUFactor(), true);
   s.loadProblem(lp);
}

/// The dense basis matrix of `s`, column p for basis position p.
inline std::vector<std::vector<double>> denseBasis(const TvnSolver& s)
{
   std::vector<std::vector<double>> B;
   for(int p = 0; p < s.covectorCount(); ++p)
      B.push_back(denseBasisColumn(s, s.basisIds[p]));
   return B;
}

/// The initialized working vectors of `s` against the LP: every dimension as
/// the role table says, B Fvec = Frhs, CoPvec^T B = CoPvecRhs and
/// Pvec[i] = vector i . CoPvec, with B recomputed from the LP.
inline void expectVectorsMatchBasis(const TvnSolver& s, double tol = 1e-9)
{
   const int dim = s.covectorCount();
   const int vecs = s.vectorCount();
   ASSERT_TRUE(s.vectorsInitialized);
   ASSERT_EQ(s.Fvec->dim(), dim);
   ASSERT_EQ(s.Frhs->dim(), dim);
   ASSERT_EQ(s.CoPvec->dim(), dim);
   ASSERT_EQ(s.CoPvecRhs->dim(), dim);
   ASSERT_EQ(s.UBbound.dim(), dim);
   ASSERT_EQ(s.LBbound.dim(), dim);
   ASSERT_EQ(s.theCoTest.dim(), dim);
   ASSERT_EQ(s.Pvec->dim(), vecs);
   ASSERT_EQ(s.theTest.dim(), vecs);
   ASSERT_EQ(s.rowUpperStorage.dim(), s.rowCount());
   ASSERT_EQ(s.colLowerStorage.dim(), s.columnCount());

   const auto B = denseBasis(s);
   double scale = 1.0;
   for(int p = 0; p < dim; ++p)
      scale = std::fmax(scale, std::fabs((*s.Fvec)[p]) + std::fabs((*s.CoPvec)[p]));
   for(int i = 0; i < dim; ++i)
   {
      double sum = 0.0;
      for(int p = 0; p < dim; ++p)
         sum += B[p][i] * (*s.Fvec)[p];
      EXPECT_NEAR(sum, (*s.Frhs)[i], tol * scale) << "row " << i << " of B Fvec";
   }
   for(int p = 0; p < dim; ++p)
   {
      double sum = 0.0;
      for(int i = 0; i < dim; ++i)
         sum += (*s.CoPvec)[i] * B[p][i];
      EXPECT_NEAR(sum, (*s.CoPvecRhs)[p], tol * scale) << "entry " << p << " of CoPvec^T B";
   }
   for(int i = 0; i < vecs; ++i)
   {
      const SparseVector<double>& v = s.vectorSet->vector(i);
      double sum = 0.0;
      for(int k = 0; k < v.size(); ++k)
         sum += v.value(k) * (*s.CoPvec)[v.index(k)];
      EXPECT_NEAR((*s.Pvec)[i], sum, tol * scale) << "Pvec entry " << i;
   }
}

/// Dense copies of a vector's entries, for comparisons between solvers.
inline std::vector<double> entriesOf(const DenseVectorView<double>& v)
{
   std::vector<double> out;
   for(int i = 0; i < v.dim(); ++i)
      out.push_back(v[i]);
   return out;
}

inline void expectSameEntries(const DenseVectorView<double>& a, const DenseVectorView<double>& b,
                              const char* what, double tol = 1e-9)
{
   ASSERT_EQ(a.dim(), b.dim()) << what;
   for(int i = 0; i < a.dim(); ++i)
      EXPECT_NEAR(a[i], b[i], tol * (1.0 + std::fabs(b[i]))) << what << " entry " << i;
}

/// `s` initialized against a solver built from scratch: the same LP (copied
/// through the LP part), the same descriptor, representation and algorithm.
/// Basis, factorization and every working vector must agree.
inline void expectAgreesWithFreshSolver(TvnSolver& s)
{
   s.initialize();
   ASSERT_TRUE(s.vectorsInitialized);
   expectConsistent(s);
   expectVectorsMatchBasis(s);

   TvnSolver fresh(s.algorithmType, s.representation);
   loadWithLU(fresh, static_cast<const TvnLPBase<double>&>(s));
   fresh.loadBasisDescriptor(s.descriptor);
   fresh.initialize();
   ASSERT_TRUE(fresh.vectorsInitialized);
   for(int i = 0; i < s.rowCount(); ++i)
      EXPECT_EQ(fresh.descriptor.rowStatuses[i], s.descriptor.rowStatuses[i]) << "row " << i;
   for(int j = 0; j < s.columnCount(); ++j)
      EXPECT_EQ(fresh.descriptor.colStatuses[j], s.descriptor.colStatuses[j]) << "column " << j;
   // Covector- and vector-indexed vectors compare entry by entry.
   expectSameEntries(*s.CoPvec, *fresh.CoPvec, "CoPvec");
   expectSameEntries(*s.Pvec, *fresh.Pvec, "Pvec");
   expectSameEntries(*s.Frhs, *fresh.Frhs, "Frhs");
   // Position-indexed ones compare by the id at the position: after LP
   // changes the positions may hold the same ids in another order.
   const int dim = s.covectorCount();
   ASSERT_EQ(fresh.covectorCount(), dim);
   for(int p = 0; p < dim; ++p)
   {
      int q = -1;
      for(int k = 0; k < dim; ++k)
      {
         if(fresh.basisIds[k].info == s.basisIds[p].info
            && numberOf(fresh, fresh.basisIds[k]) == numberOf(s, s.basisIds[p]))
            q = k;
      }
      ASSERT_GE(q, 0) << "position " << p << " has no twin in the fresh solver";
      EXPECT_NEAR((*s.Fvec)[p], (*fresh.Fvec)[q], 1e-9 * (1.0 + std::fabs((*fresh.Fvec)[q])))
         << "Fvec at position " << p;
      // Bound shifts are drawn in position order, so the bounds agree
      // exactly only while neither solver shifted.
      if(s.totalShift == 0.0 && fresh.totalShift == 0.0)
      {
         EXPECT_EQ(s.UBbound[p], fresh.UBbound[q]) << "UBbound at position " << p;
         EXPECT_EQ(s.LBbound[p], fresh.LBbound[q]) << "LBbound at position " << p;
      }
      EXPECT_NEAR((*s.CoPvecRhs)[p], (*fresh.CoPvecRhs)[q],
                  1e-9 * (1.0 + std::fabs((*fresh.CoPvecRhs)[q])))
         << "CoPvecRhs at position " << p;
   }
}

} // namespace testing_support
} // namespace tarven

#endif
