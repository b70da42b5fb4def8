// Exact certificates of the claims "unbounded" and "infeasible" of the
// floating-point solver: an unbounded ray, or a Farkas ray of the
// feasibility problem. Each check builds an auxiliary LP that is feasible and
// bounded, solves it with the refinement loop and reads the answer off one
// extra column tau. All work on the LP in equality form (min c.x, A x = b,
// l <= x <= u).

#include <vector>

#include "driver/tarven.h"

#include "driver/solve_statistics.h"
#include "foundation/messages.h"

namespace tarven
{

namespace
{

using RationalRecord = SolutionRecord<Rational>;

DenseVector<double> toDouble(const DenseVectorView<Rational>& v)
{
   DenseVector<double> result(v.dim());
   for(int i = 0; i < v.dim(); ++i)
      result[i] = static_cast<double>(v[i]);
   return result;
}

/// Both LPs get the equations A x = sides: the rational LP exactly, the
/// solver's LP rounded.
void setEqualSides(TvnLPBase<Rational>& rlp, TvnSolver& solver,
                   const DenseVectorView<Rational>& sides)
{
   rlp.setSideVectors(sides, sides);
   const DenseVector<double> rounded(toDouble(sides));
   solver.setSideVectors(rounded, rounded);
}

/// Whether the record's primal values lie within feastol of the bounds
/// and sides of the LP in equality form, exactly. The feasibility test
/// accepts tau down to 1 - feastol, and its point, divided by tau, can then
/// miss a bound or side by about feastol times its size.
bool primalWithinTolerance(const TvnLPBase<Rational>& rlp, const RationalRecord& solution,
                           double feastol, double infty)
{
   const Rational tolerance(feastol);
   for(int j = 0; j < rlp.columnCount(); ++j)
   {
      const Rational& x = solution.primalValues[j];
      const Rational& lower = rlp.lowerBoundVector()[j];
      const Rational& upper = rlp.upperBoundVector()[j];
      if(static_cast<double>(lower) > -infty && lower - x > tolerance)
         return false;
      if(static_cast<double>(upper) < infty && x - upper > tolerance)
         return false;
   }
   for(int i = 0; i < rlp.rowCount(); ++i)
   {
      if(absoluteValue(rlp.rightSideVector()[i] - solution.slackValues[i]) > tolerance)
         return false;
   }
   return true;
}

} // namespace

/// The auxiliary LP through the refinement loop, its rounds added to
/// `refinements`; true when the loop ends at an optimum, which the
/// auxiliary LPs, feasible and bounded, must have.
bool Tarven::refineAuxiliaryLP(SolutionRecord<Rational>& solution, int& refinements)
{
   const int refinementsBefore = solveStatistics->refinementCount;
   bool primalFeasible, dualFeasible, infeasible, unbounded, stopped, refineError;
   refiningAuxiliaryLP = true;
   refineSolution(solution, false, false, 0, primalFeasible, dualFeasible, infeasible, unbounded,
                  stopped, refineError);
   refiningAuxiliaryLP = false;
   refinements += solveStatistics->refinementCount - refinementsBefore;
   return !(refineError || unbounded || infeasible || !(primalFeasible && dualFeasible));
}

/// Looks for an exact primal unbounded ray: max tau subject to A x = 0,
/// c.x + tau = 0, x in the recession cone of the bounds, 0 <= tau <= 1.
/// hasRay when tau reaches 1 (within feastol: the undo divides by tau, so
/// the ray then has c.r = -1 exactly); the record then holds only the ray.
/// error when the refinement failed or tau lies strictly between feastol
/// and 1 - feastol, which no exact optimum of this LP can give.
void Tarven::testUnboundedness(SolutionRecord<Rational>& solution, bool& hasRay, bool& error)
{
   setupUnboundednessLP();
   solution.validParts = 0;

   if(!refineAuxiliaryLP(solution, solveStatistics->unboundednessRefinementCount))
   {
      solution.validParts = 0;
      hasRay = false;
      error = true;
   }
   else
   {
      const double feastol = realParameterValue(FEASTOL);
      const Rational& tau = solution.primalValues[solution.primalValues.dim() - 1];
      const Rational nearOne = Rational(1) - Rational(feastol);
      hasRay = tau >= nearOne;
      error = tau < nearOne && tau >= feastol;
      solution.validParts &= ~static_cast<unsigned int>(RationalRecord::DUAL_VALID);
      if(!hasRay)
         solution.validParts &= ~static_cast<unsigned int>(RationalRecord::PRIMAL_VALID);
   }
   undoUnboundednessLP(solution, hasRay);
}

/// Turns the LP into the unboundedness LP (see testUnboundedness); the
/// sides and bounds are saved for the undo. The extra row c.x + tau = 0
/// also carries the objective back: its entries are the c_j.
void Tarven::setupUnboundednessLP()
{
   TVN_MSG_INFO1(messageStream << "Setting up LP to compute primal unbounded ray.\n";);
   solveStatistics->transformationClock->startTiming();
   TvnLPBase<Rational>& rlp = *rationalProblem;
   const double infty = realParameterValue(INFTY);

   unboundedTestRightSides = rlp.rightSideVector();
   unboundedTestLower = rlp.lowerBoundVector();
   unboundedTestUpper = rlp.upperBoundVector();

   const int rows = rlp.rowCount();
   DenseVector<Rational> zeroSides(rows);
   for(int i = 0; i < rows; ++i)
      zeroSides[i] = 0;
   setEqualSides(rlp, simplexSolver, zeroSides);

   const int tau = rlp.columnCount();
   OwnedSparseVector<Rational> objectiveRow(8);
   for(int j = tau - 1; j >= 0; --j)
   {
      const Rational& stored = rlp.storedObjectiveVector()[j];
      if(stored != 0)
         objectiveRow.append(j, -stored);
   }
   objectiveRow.append(tau, Rational(1));
   const LPRowRecord<Rational> extraRow(Rational(0), objectiveRow, Rational(0));
   rlp.appendRow(extraRow);
   simplexSolver.appendRow(LPRowRecord<double>(extraRow));

   const int cols = tau + 1;
   DenseVector<Rational> lower(rlp.lowerBoundVector());
   DenseVector<Rational> upper(rlp.upperBoundVector());
   DenseVector<Rational> objective(cols);
   for(int j = 0; j < tau; ++j)
   {
      objective[j] = 0;
      if(static_cast<double>(lower[j]) > -infty)
         lower[j] = 0;
      if(static_cast<double>(upper[j]) < infty)
         upper[j] = 0;
   }
   objective[tau] = -1;
   lower[tau] = 0;
   upper[tau] = 1;
   rlp.setObjectiveVector(objective);
   rlp.setBoundVectors(lower, upper);
   simplexSolver.setObjectiveVector(toDouble(objective));
   simplexSolver.setBoundVectors(toDouble(lower), toDouble(upper));

   if(basisKnown)
   {
      storedColStatus.append(ON_UPPER);
      storedRowStatus.append(BASIC);
   }
   solveStatistics->transformationClock->stopTiming();
}

/// Restores the LP from the unboundedness LP. With a ray the record keeps
/// only the ray (the primal values divided by tau, without tau) and the
/// stored basis survives when tau is nonbasic and the extra row basic;
/// without one the record is emptied and the basis forgotten.
void Tarven::undoUnboundednessLP(SolutionRecord<Rational>& solution, bool hasRay)
{
   solveStatistics->transformationClock->startTiming();
   TvnLPBase<Rational>& rlp = *rationalProblem;
   const int tau = rlp.columnCount() - 1;
   const int extraRow = rlp.rowCount() - 1;

   if(hasRay)
   {
      solution.validParts = RationalRecord::UNBOUNDED_RAY_VALID;
      const Rational tauValue = solution.primalValues[tau];
      solution.unboundedRay.setDimension(tau);
      for(int j = 0; j < tau; ++j)
      {
         solution.unboundedRay[j] = solution.primalValues[j];
         if(tauValue != 1)
            solution.unboundedRay[j] /= tauValue;
      }
      if(basisKnown && storedColStatus.size() > tau && storedRowStatus.size() > extraRow)
      {
         basisKnown = storedColStatus[tau] != BASIC && storedRowStatus[extraRow] == BASIC;
         storedColStatus.resize(tau);
         storedRowStatus.resize(extraRow);
      }
      else
         basisKnown = false;
   }
   else
   {
      solution.validParts = 0;
      basisKnown = false;
   }

   DenseVector<Rational> objective(tau + 1);
   for(int j = 0; j <= tau; ++j)
      objective[j] = 0;
   const SparseVector<Rational>& objectiveRow = rlp.rowVector(extraRow);
   for(int n = 0; n < objectiveRow.size(); ++n)
      objective[objectiveRow.index(n)] = objectiveRow.value(n);
   rlp.setObjectiveVector(objective);
   simplexSolver.setObjectiveVector(toDouble(objective));

   rlp.deleteRow(extraRow);
   simplexSolver.deleteRow(extraRow);
   rlp.deleteColumn(tau);
   simplexSolver.deleteColumn(tau);

   setEqualSides(rlp, simplexSolver, unboundedTestRightSides);
   rlp.setLowerVector(unboundedTestLower);
   rlp.setUpperVector(unboundedTestUpper);
   simplexSolver.setLowerVector(toDouble(unboundedTestLower));
   simplexSolver.setUpperVector(toDouble(unboundedTestUpper));
   solveStatistics->transformationClock->stopTiming();
}

/// Decides feasibility exactly: max tau subject to A x' + (A shift - b) tau
/// = 0 with shifted bounds that all contain 0, 0 <= tau <= 1. tau = 1 means
/// x = x' + shift is feasible; an optimum below 1 - feastol proves
/// infeasibility, and its dual values are the Farkas ray. An optimum in
/// [1 - feastol, 1) counts as feasible: calling such an LP infeasible
/// would hand out a ray that proves nothing. The undo divides x' by tau,
/// which can move the point beyond the tolerance (by about feastol times its
/// size). That is harmless when the test only refutes an infeasibility
/// claim, but a point handed out with an answer (pointIsAnswer) is checked
/// exactly as the ray is, and one that misses sends the test round again
/// with the smaller tolerances.
void Tarven::testFeasibility(SolutionRecord<Rational>& solution, bool& infeasible, bool& error,
                             bool pointIsAnswer)
{
   // The tau test alone proves nothing when the auxiliary LP was solved
   // only within the tolerances: a dual violation below opttol on a column
   // that must move far (a point of size 1e10 and more) lets tau = 0 pass as
   // optimal for a feasible LP. So every ray is checked exactly; a ray that
   // proves too little sends the test round again with tolerances smaller
   // by 1e20, and after the last round the claim is an error, never an
   // answer.
   const double feastol = realParameterValue(FEASTOL);
   const double opttol = realParameterValue(OPTTOL);
   const int rounds = 3;
   for(int round = 1;; ++round)
   {
      runFeasibilityTest(solution, infeasible, error);
      if(error)
         break;
      const char* unverified = "Farkas ray";
      if(!infeasible)
      {
         if(!pointIsAnswer || !solution.hasPrimal() ||
            primalWithinTolerance(*rationalProblem, solution, feastol, realParameterValue(INFTY)))
            break;
         unverified = "Feasible point";
      }
      else
      {
         dropFarkasEntriesOnInfiniteSides(solution);
         if(farkasRayProves(solution))
            break;
      }
      infeasible = false;
      solution.validParts = 0;
      if(round == rounds || limitReached())
      {
         TVN_MSG_INFO1(messageStream << unverified << " of the feasibility test not verified.\n";);
         error = true;
         break;
      }
      const double factor = round == 1 ? 1e-20 : 1e-40;
      TVN_MSG_INFO1(messageStream << unverified << " of the feasibility test not verified; testing "
                                     "again with tolerances scaled by "
                                  << factor << ".\n";);
      changeRealParameter(FEASTOL, feastol * factor, true);
      changeRealParameter(OPTTOL, opttol * factor, true);
   }
   changeRealParameter(FEASTOL, feastol, true);
   changeRealParameter(OPTTOL, opttol, true);
}

/// One feasibility test (see testFeasibility) without the exact check of
/// its ray.
void Tarven::runFeasibilityTest(SolutionRecord<Rational>& solution, bool& infeasible, bool& error)
{
   error = false;
   setupFeasibilityLP();
   solution.validParts = 0;

   if(!refineAuxiliaryLP(solution, solveStatistics->feasibilityRefinementCount))
   {
      solution.validParts = 0;
      infeasible = false;
      error = true;
   }
   else
   {
      const double feastol = realParameterValue(FEASTOL);
      const Rational& tau = solution.primalValues[solution.primalValues.dim() - 1];
      error = tau < -feastol || tau > Rational(1) + Rational(feastol);
      infeasible = tau < Rational(1) - Rational(feastol);
      if(infeasible)
      {
         solution.farkasRay = solution.dualValues;
         solution.validParts |= RationalRecord::FARKAS_RAY_VALID;
         solution.validParts &= ~static_cast<unsigned int>(RationalRecord::PRIMAL_VALID);
      }
      else
         solution.validParts &= ~static_cast<unsigned int>(RationalRecord::DUAL_VALID);
   }
   undoFeasibilityLP(solution, infeasible);
}

/// Turns the LP into the feasibility LP (see testFeasibility): each column
/// is shifted by l_j when l_j > 0, by u_j when u_j < 0, else not at all, so
/// that its box contains 0; objective, sides and bounds are saved.
void Tarven::setupFeasibilityLP()
{
   TVN_MSG_INFO1(messageStream << "Setting up LP to test for feasibility.\n";);
   solveStatistics->transformationClock->startTiming();
   TvnLPBase<Rational>& rlp = *rationalProblem;
   const double infty = realParameterValue(INFTY);
   const int rows = rlp.rowCount();
   const int cols = rlp.columnCount();

   feasibilityTestObjective.setDimension(cols);
   rlp.extractObjective(feasibilityTestObjective);
   feasibilityTestRightSides = rlp.rightSideVector();
   feasibilityTestLower = rlp.lowerBoundVector();
   feasibilityTestUpper = rlp.upperBoundVector();

   DenseVector<Rational> shiftedSides(rlp.rightSideVector());
   DenseVector<Rational> lower(rlp.lowerBoundVector());
   DenseVector<Rational> upper(rlp.upperBoundVector());
   for(int j = cols - 1; j >= 0; --j)
   {
      const SparseVector<Rational>& column = rlp.columnVector(j);
      if(lower[j] > 0)
      {
         for(int n = 0; n < column.size(); ++n)
            shiftedSides[column.index(n)] -= lower[j] * column.value(n);
         if(static_cast<double>(upper[j]) < infty)
            upper[j] -= lower[j];
         lower[j] = 0;
      }
      else if(upper[j] < 0)
      {
         for(int n = 0; n < column.size(); ++n)
            shiftedSides[column.index(n)] -= upper[j] * column.value(n);
         if(static_cast<double>(lower[j]) > -infty)
            lower[j] -= upper[j];
         upper[j] = 0;
      }
   }
   DenseVector<Rational> zeroObjective(cols);
   for(int j = 0; j < cols; ++j)
      zeroObjective[j] = 0;
   rlp.setObjectiveVector(zeroObjective);
   rlp.setBoundVectors(lower, upper);
   simplexSolver.setObjectiveVector(DenseVector<double>(cols));
   simplexSolver.setBoundVectors(toDouble(lower), toDouble(upper));

   OwnedSparseVector<Rational> tauColumn(8);
   for(int i = rows - 1; i >= 0; --i)
   {
      shiftedSides[i] = -shiftedSides[i];
      if(shiftedSides[i] != 0)
         tauColumn.append(i, shiftedSides[i]);
   }
   const LPColRecord<Rational> tau(Rational(-1), Rational(0), tauColumn, Rational(1));
   rlp.appendColumn(tau);
   simplexSolver.appendColumn(LPColRecord<double>(tau));

   DenseVector<Rational> zeroSides(rows);
   for(int i = 0; i < rows; ++i)
      zeroSides[i] = 0;
   setEqualSides(rlp, simplexSolver, zeroSides);

   if(basisKnown)
      storedColStatus.append(ON_UPPER);
   solveStatistics->transformationClock->stopTiming();
}

/// Restores the LP from the feasibility LP. Infeasible: the record keeps
/// only the Farkas ray and the basis is forgotten. Feasible with a primal:
/// the record keeps only the primal, x = x'/tau + shift, with its row
/// activities; the basis survives when tau is nonbasic.
void Tarven::undoFeasibilityLP(SolutionRecord<Rational>& solution, bool infeasible)
{
   solveStatistics->transformationClock->startTiming();
   TvnLPBase<Rational>& rlp = *rationalProblem;
   const int tau = rlp.columnCount() - 1;

   if(infeasible)
   {
      solution.validParts = RationalRecord::FARKAS_RAY_VALID;
      solution.farkasRay = solution.dualValues;
      basisKnown = false;
      if(storedColStatus.size() > tau)
         storedColStatus.resize(tau);
   }
   else if(!solution.hasPrimal())
      basisKnown = false;
   else
   {
      solution.validParts = RationalRecord::PRIMAL_VALID;
      const Rational tauValue = solution.primalValues[tau];
      solution.primalValues.setDimension(tau);
      for(int j = 0; j < tau; ++j)
      {
         Rational& x = solution.primalValues[j];
         if(tauValue != 1)
            x /= tauValue;
         if(feasibilityTestLower[j] > 0)
            x += feasibilityTestLower[j];
         else if(feasibilityTestUpper[j] < 0)
            x += feasibilityTestUpper[j];
      }
      if(basisKnown && storedColStatus.size() > tau)
      {
         basisKnown = storedColStatus[tau] != BASIC;
         storedColStatus.resize(tau);
      }
      else
         basisKnown = false;
   }

   DenseVector<Rational> lower(tau + 1), upper(tau + 1), objective(tau + 1);
   for(int j = 0; j < tau; ++j)
   {
      lower[j] = feasibilityTestLower[j];
      upper[j] = feasibilityTestUpper[j];
      objective[j] = feasibilityTestObjective[j];
   }
   lower[tau] = 0;
   upper[tau] = 1;
   objective[tau] = 0;
   rlp.setBoundVectors(lower, upper);
   rlp.setObjectiveVector(objective);
   simplexSolver.setBoundVectors(toDouble(lower), toDouble(upper));
   simplexSolver.setObjectiveVector(toDouble(objective));

   setEqualSides(rlp, simplexSolver, feasibilityTestRightSides);

   rlp.deleteColumn(tau);
   simplexSolver.deleteColumn(tau);

   if(solution.hasPrimal())
      rlp.computeRowActivity(solution.primalValues, solution.slackValues);
   solveStatistics->transformationClock->stopTiming();
}

} // namespace tarven
