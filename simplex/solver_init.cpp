#include <sstream>

#include "foundation/exceptions.h"
#include "foundation/messages.h"
#include "lu/slinsolver.h"
#include "simplex/pricer.h"
#include "simplex/ratiotester.h"
#include "simplex/solver.h"

namespace tarven
{

namespace
{

/// violation := max(violation, v - upper, lower - v) over entries 0 .. n-1 of
/// values against [lower, upper]; 0 when every value lies within its bounds.
double worstViolation(const DenseVectorView<double>& values, const DenseVectorView<double>& lower,
                      const DenseVectorView<double>& upper, int n, double violation)
{
   for(int i = 0; i < n; ++i)
   {
      const double v = values[i];
      if(v - upper[i] > violation)
         violation = v - upper[i];
      if(lower[i] - v > violation)
         violation = lower[i] - v;
   }
   return violation;
}

/// Sizes a flag array to n entries, growing its capacity by its factor when short.
void sizeFlags(GrowArray<int>& flags, int n)
{
   if(flags.capacity() < n)
      flags.setCapacity(static_cast<int>(n * flags.growthFactor), n);
   else
      flags.resize(n);
}

} // namespace

// Builds the working vectors for the current phase (representation and
// algorithm): bound stores, basis-position bounds, both right-hand sides, a
// factorization, CoPvec = B^-T CoPvecRhs, Pvec, Frhs, Fvec = B^-1 Frhs, the
// initial bound shifts and the test vectors. The strategies are attached when
// the vectors go from stale to valid. A basis that is SINGULAR on entry is
// left alone: the vectors stay stale.
void TvnSolver::initialize()
{
   if(!vectorsInitialized)
   {
      // resizeVectors fits the working vectors only while the flag is set.
      vectorsInitialized = true;
      resizeVectors();
      if(basisStatus == TvnBasis::NO_PROBLEM || LP != this)
         attachLP(this);
      vectorsInitialized = false;
   }

   if(!vectorsLoaded)
      installDescriptor(descriptor);

   if(basisStatus == TvnBasis::SINGULAR)
      return;

   degenerateStepCount = 0;
   if(storedStatus == OPTIMAL)
      storedStatus = UNKNOWN;

   if(algorithmType == ENTER)
   {
      if(representation == COLUMN)
      {
         copyPrimalBounds();
         basisStatus = TvnBasis::PRIMAL;
      }
      else
      {
         setDualBoundsFromBoundTypes();
         basisStatus = TvnBasis::DUAL;
      }
      prepareEnterBasisBounds();
      rebuildCoPvecRhsEnter();
      coTestViolations.setCapacity(covectorCount());
      testViolations.setCapacity(vectorCount());
      sizeFlags(coTestViolationFlags, covectorCount());
      sizeFlags(testViolationFlags, vectorCount());
      if(ratioTester != nullptr)
         ratioTester->setBoundTolerance(entertol());
   }
   else
   {
      if(representation == ROW)
      {
         copyPrimalBounds();
         basisStatus = TvnBasis::PRIMAL;
      }
      else
      {
         setDualBoundsFromStatuses();
         basisStatus = TvnBasis::DUAL;
      }
      prepareLeaveBasisBounds();
      rebuildCoPvecRhsLeave();
      coTestViolations.setCapacity(covectorCount());
      sizeFlags(coTestViolationFlags, covectorCount());
      if(ratioTester != nullptr)
         ratioTester->setBoundTolerance(leavetol());
   }

   if(!isFactorized)
   {
      TvnBasis::factorizeBasis();
      if(basisStatus < 0)
         throw TvnStatusException("XINIT01 Singular basis in initialization detected.");
   }

   solveTransposedDense(*CoPvec, *CoPvecRhs);
   rebuildPvec();
   rebuildFrhs();
   if(!isFactorized)
      TvnBasis::factorizeBasis();
   linearSolver->solveDense(*Fvec, *Frhs);

   totalShift = 0.0;
   if(algorithmType == ENTER)
   {
      shiftViolatedFvecBounds();
      initialShiftBound = entertol() + totalShift;
      rebuildCoTest();
      rebuildTest();
   }
   else
   {
      shiftViolatedPricingBounds();
      initialShiftBound = leavetol() + totalShift;
      rebuildLeaveTest();
   }

   if(!vectorsInitialized)
   {
      if(pricer != nullptr)
         pricer->attachSolver(this);
      if(ratioTester != nullptr)
         ratioTester->attachSolver(this);
      vectorsInitialized = true;
   }
}

void TvnSolver::invalidateVectors()
{
   vectorsInitialized = false;
}

// Rebuilds the vectors of the current phase without the checks of
// initialize: no status changes, no list sizing, no shifts, no attaching.
void TvnSolver::refreshVectors()
{
   vectorsInitialized = true;
   if(algorithmType == ENTER)
   {
      if(representation == COLUMN)
         copyPrimalBounds();
      else
         setDualBoundsFromBoundTypes();
      prepareEnterBasisBounds();
      rebuildCoPvecRhsEnter();
   }
   else
   {
      if(representation == ROW)
         copyPrimalBounds();
      else
         setDualBoundsFromStatuses();
      prepareLeaveBasisBounds();
      rebuildCoPvecRhsLeave();
   }

   if(!isFactorized)
      TvnBasis::factorizeBasis();
   solveTransposedDense(*CoPvec, *CoPvecRhs);
   rebuildPvec();
   rebuildFrhs();
   if(!isFactorized)
      TvnBasis::factorizeBasis();
   linearSolver->solveDense(*Fvec, *Frhs);

   totalShift = 0.0;
   initialShiftBound = 0.0;
   if(algorithmType == LEAVE)
      rebuildLeaveTest();
   else
   {
      rebuildCoTest();
      rebuildTest();
   }
}

// slackUnitVectors gets max(rows, columns) entries, entry i the unit vector at
// index i; it never shrinks. Growing it moves its block, so basis positions
// that hold a unit vector are re-aimed at the new block (same values: the
// factorization stays valid). The working vectors are fitted to the LP only
// while they are in use; new entries are 0.
void TvnSolver::resizeVectors()
{
   const int rows = rowCount();
   const int cols = columnCount();
   const int n = rows > cols ? rows : cols;
   if(slackUnitVectors.size() < n)
   {
      slackUnitVectors.resize(n);
      for(int i = 0; i < n; ++i)
         slackUnitVectors[i] = UnitVector(i);

      if(vectorsLoaded && LP == this)
      {
         for(int p = basisVectors.size() - 1; p >= 0; --p)
         {
            const VectorId& id = basisIds[p];
            if(!id.isValid())
               continue;
            const bool isRow = id.isRowId();
            const int number = isRow ? rowNumber(RowId(id)) : columnNumber(ColId(id));
            if(number < 0 || number >= (isRow ? rows : cols))
               continue;
            const bool ownKind = isRow == (representation == ROW);
            if(!ownKind)
               basisVectors[p] = &slackUnitVectors[number];
         }
      }
   }

   if(vectorsInitialized)
   {
      const int covectors = covectorCount();
      const int vectors = vectorCount();
      Frhs->setDimension(covectors);
      Fvec->setDimension(covectors);
      CoPvecRhs->setDimension(covectors);
      CoPvec->setDimension(covectors);
      theCoTest.setDimension(covectors);
      UBbound.setDimension(covectors);
      LBbound.setDimension(covectors);
      Pvec->setDimension(vectors);
      theTest.setDimension(vectors);
      rowUpperStorage.setDimension(rows);
      rowLowerStorage.setDimension(rows);
      colUpperStorage.setDimension(cols);
      colLowerStorage.setDimension(cols);
   }
}

// Every factorization reaches this override. A singular matrix becomes the
// stored status SINGULAR and an exception naming the tolerances. Stale
// vectors are built from scratch; valid ones are repaired for the new
// factorization (in ENTER only the test values, which drift in the updates).
void TvnSolver::factorizeBasis()
{
   TVN_MSG_INFO3(messageStream << " --- refactorizing basis matrix" << std::endl;);
   try
   {
      TvnBasis::factorizeBasis();
   }
   catch(const TvnStatusException&)
   {
      storedStatus = SINGULAR;
      std::ostringstream text;
      text << "Basis is singular (numerical troubles, feastol = " << feastol()
           << ", opttol = " << opttol() << ")";
      throw TvnStatusException(text.str());
   }

   if(!vectorsInitialized)
   {
      initialize();
      return;
   }

   if(basisStatus < 0)
      return;
   if(algorithmType == LEAVE)
   {
      rebuildFrhs();
      linearSolver->solveDense(*Fvec, *Frhs);
      linearSolver->solveTransposedDense(*CoPvec, *CoPvecRhs);
      rebuildLeaveTest();
   }
   else
   {
      rebuildCoTest();
      if(pricingMode == PRICE_ALL)
         rebuildTest();
   }
}

void TvnSolver::resetStepDeltas()
{
   Fvec->delta.clear();
   Pvec->delta.clear();
   CoPvec->delta.clear();
   extraSolveResult1 = nullptr;
   extraSolveResult2 = nullptr;
   extraCoSolveResult1 = nullptr;
   extraCoSolveResult2 = nullptr;
}

// The largest bound violation of the current phase (a value v above u
// violates by v - u, below l by l - v), 0 when there is none.
// ENTER: Fvec against [LBbound, UBbound] over the basis positions.
// LEAVE: CoPvec against [CoLbound, CoUbound] over the basis positions and
// Pvec against [Lbound, Ubound] over the vectors.
double TvnSolver::maxInfeas() const
{
   double violation = 0.0;
   if(algorithmType == ENTER)
      return worstViolation(*Fvec, LBbound, UBbound, covectorCount(), violation);
   violation = worstViolation(*CoPvec, *CoLbound, *CoUbound, covectorCount(), violation);
   return worstViolation(*Pvec, *Lbound, *Ubound, vectorCount(), violation);
}

// Empties the LP and every working vector (dimensions kept); the basis goes
// back to NO_PROBLEM.
void TvnSolver::clearProblem()
{
   slackUnitVectors.resize(0);

   dualRhsStorage.clear();
   dualStorage.clear();
   dualStorage.delta.clear();
   dualStorage.step = 0.0;
   primalRhsStorage.clear();
   primalStorage.clear();
   primalStorage.delta.clear();
   primalStorage.step = 0.0;
   pricingStorage.clear();
   pricingStorage.delta.clear();
   pricingStorage.step = 0.0;
   rowUpperStorage.clear();
   rowLowerStorage.clear();
   colUpperStorage.clear();
   colLowerStorage.clear();
   theTest.clear();
   theCoTest.clear();

   invalidateVectors();
   TvnLPBase<double>::clearProblem();

   if(storedStatus == OPTIMAL)
      storedStatus = UNKNOWN;
   if(basisStatus != TvnBasis::NO_PROBLEM)
   {
      basisStatus = TvnBasis::NO_PROBLEM;
      invalidateFactorization();
   }
   // The unit vectors are gone: no basis position may keep pointing at them.
   vectorsLoaded = false;
   if(LP != nullptr)
      adjustDimensions();

   coTestViolations.clear();
   testViolations.clear();
   coTestViolationFlags.resize(0);
   testViolationFlags.resize(0);
}

} // namespace tarven
