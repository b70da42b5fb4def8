// Exact tests of the claims "unbounded" and "infeasible" of the floating-point
// solver: each builds an auxiliary LP that is feasible and bounded, solves it
// with the refinement loop and reads the answer off one extra column tau.
// All work on the LP in equality form (min c.x, A x = b, l <= x <= u).

#include <algorithm>
#include <cmath>
#include <vector>

#include "driver/tarven.h"

#include "driver/solve_statistics.h"
#include "foundation/messages.h"

namespace tarven
{

namespace
{

using RationalRecord = SolutionRecord<Rational>;

enum class FarkasOutcome
{
   VERIFIED,
   VERIFIED_AFTER_REMOVAL,
   BOX,
   TOO_WEAK_1,
   TOO_WEAK_2,
   TOO_WEAK_3,
   VANISHES
};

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

} // namespace

/// The auxiliary LP through the refinement loop, its rounds added to
/// `refinements`; true when the loop ends at an optimum, which the
/// auxiliary LPs, feasible and bounded, must have.
bool Tarven::refineAuxiliaryLP(SolutionRecord<Rational>& solution, int& refinements)
{
   const int refinementsBefore = solveStatistics->refinementCount;
   bool primalFeasible, dualFeasible, infeasible, unbounded, stopped, refineError;
   refineSolution(solution, false, false, 0, primalFeasible, dualFeasible, infeasible, unbounded,
                  stopped, refineError);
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
/// [1 - feastol, 1) counts as feasible: the undo divides x' by tau, which
/// gives a point of the LP within the tolerance; calling such an LP
/// infeasible would hand out a ray that proves nothing.
void Tarven::testFeasibility(SolutionRecord<Rational>& solution, bool& infeasible, bool& error)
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
      if(error || !infeasible)
         break;
      dropFarkasEntriesOnInfiniteSides(solution);
      if(farkasRayProves(solution))
         break;
      infeasible = false;
      solution.validParts = 0;
      if(round == rounds || limitReached())
      {
         TVN_MSG_INFO1(messageStream << "Farkas ray of the feasibility test not verified.\n";);
         error = true;
         break;
      }
      const double factor = round == 1 ? 1e-20 : 1e-40;
      TVN_MSG_INFO1(messageStream << "Farkas ray of the feasibility test not verified; testing "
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

namespace
{

/// Checks a Farkas ray y exactly. With z = y^T A and beta the least value
/// the sides allow for y^T A x, infeasibility is proved when the largest
/// value of z.x over the bounds stays below beta (VERIFIED). Otherwise it
/// looks for a radius S such that no feasible point has all components
/// below S in absolute value, moving the columns whose bounds decide the sum
/// out of it one by one (BOX, S in `radius`). The accessors give the bounds
/// and sides to check against; `cols` columns count.
template <class Lower, class Upper, class Left, class Right>
FarkasOutcome examineFarkasRay(const TvnLPBase<Rational>& rlp, const DenseVector<Rational>& y,
                               int cols, double infty, Lower lowerOf, Upper upperOf, Left leftOf,
                               Right rightOf, Rational& radius)
{
   const int rows = rlp.rowCount();
   auto lowerFinite = [&](int j) { return static_cast<double>(lowerOf(j)) > -infty; };
   auto upperFinite = [&](int j) { return static_cast<double>(upperOf(j)) < infty; };

   // z = y^T A over the counted columns, exact zeros dropped.
   std::vector<Rational> dense(cols > 0 ? cols : 1, Rational(0));
   Rational beta(0);
   for(int i = 0; i < rows && i < y.dim(); ++i)
   {
      if(y[i] == 0)
         continue;
      const SparseVector<Rational>& row = rlp.rowVector(i);
      for(int n = 0; n < row.size(); ++n)
      {
         if(row.index(n) < cols)
            dense[row.index(n)] += y[i] * row.value(n);
      }
      beta += y[i] * (y[i] > 0 ? leftOf(i) : rightOf(i));
   }
   std::vector<std::pair<int, Rational>> z;
   for(int j = 0; j < cols; ++j)
   {
      if(dense[j] != 0)
         z.emplace_back(j, dense[j]);
   }

   Rational maxActivity(0);
   bool boundsFinite = true;
   for(const auto& entry : z)
   {
      const int j = entry.first;
      if(entry.second > 0)
      {
         boundsFinite = boundsFinite && upperFinite(j);
         maxActivity += entry.second * upperOf(j);
      }
      else
      {
         boundsFinite = boundsFinite && lowerFinite(j);
         maxActivity += entry.second * lowerOf(j);
      }
   }
   if(boundsFinite && maxActivity < beta)
      return FarkasOutcome::VERIFIED;

   if(beta < 0)
   {
      for(int j = 0; j < cols; ++j)
      {
         const Rational bound = lowerOf(j) > 0 ? lowerOf(j) : upperOf(j);
         if(lowerOf(j) > 0 || upperOf(j) < 0)
         {
            bool found = false;
            for(auto& entry : z)
            {
               if(entry.first == j)
               {
                  entry.second -= beta / bound;
                  found = true;
                  break;
               }
            }
            if(!found)
               z.emplace_back(j, -(beta / bound));
            beta = 0;
            break;
         }
      }
   }
   if(beta < 0)
      return FarkasOutcome::TOO_WEAK_1;

   Rational weight(0);
   for(const auto& entry : z)
      weight += absoluteValue(entry.second);
   // y^T A = 0 and beta = 0: the ray says nothing, and S = beta / H has no
   // value.
   if(weight == 0)
      return FarkasOutcome::VANISHES;
   radius = beta / weight;

   bool changed = true;
   while(changed)
   {
      changed = false;
      std::size_t n = 0;
      while(n < z.size())
      {
         const int j = z[n].first;
         const Rational value = z[n].second;
         bool removed = false;
         if(value < 0 && lowerFinite(j) && lowerOf(j) > -radius)
         {
            beta -= value * lowerOf(j);
            weight += value;
            removed = true;
         }
         else if(value > 0 && upperFinite(j) && upperOf(j) < radius)
         {
            beta -= value * upperOf(j);
            weight -= value;
            removed = true;
         }
         else if(value == 0)
         {
            z[n] = z.back();
            z.pop_back();
            continue;
         }
         if(!removed)
         {
            ++n;
            continue;
         }
         z[n] = z.back();
         z.pop_back();
         if(weight == 0 && beta == 0)
            return FarkasOutcome::TOO_WEAK_2;
         if(weight == 0)
            return FarkasOutcome::VERIFIED_AFTER_REMOVAL;
         radius = beta / weight;
         changed = true;
      }
   }
   return radius > 0 ? FarkasOutcome::BOX : FarkasOutcome::TOO_WEAK_3;
}

} // namespace

/// The exact check of the record's Farkas ray (see examineFarkasRay), with
/// its messages. Answers true when the proof was verified or a box
/// computed. With usesFeasibilityLP the bounds and sides are those saved by
/// the feasibility test and tau is left out.
bool Tarven::computeFarkasBox(const SolutionRecord<Rational>& solution, bool usesFeasibilityLP)
{
   const TvnLPBase<Rational>& rlp = *rationalProblem;
   Rational radius(0);
   const int cols = usesFeasibilityLP ? rlp.columnCount() - 1 : rlp.columnCount();
   const FarkasOutcome outcome = examineFarkasRay(
      rlp, solution.farkasRay, cols, realParameterValue(INFTY),
      [&](int j) -> const Rational& {
         return usesFeasibilityLP ? feasibilityTestLower[j] : rlp.lowerBoundVector()[j];
      },
      [&](int j) -> const Rational& {
         return usesFeasibilityLP ? feasibilityTestUpper[j] : rlp.upperBoundVector()[j];
      },
      [&](int i) -> const Rational& {
         return usesFeasibilityLP ? feasibilityTestRightSides[i] : rlp.leftSideVector()[i];
      },
      [&](int i) -> const Rational& {
         return usesFeasibilityLP ? feasibilityTestRightSides[i] : rlp.rightSideVector()[i];
      },
      radius);
   switch(outcome)
   {
   case FarkasOutcome::VERIFIED:
      TVN_MSG_INFO1(messageStream << "Farkas infeasibility proof verified exactly. (1)\n";);
      return true;
   case FarkasOutcome::VERIFIED_AFTER_REMOVAL:
      TVN_MSG_INFO1(messageStream << "Farkas infeasibility proof verified exactly. (2)\n";);
      return true;
   case FarkasOutcome::BOX:
      TVN_MSG_INFO1({
         const std::streamsize precision = messageStream.stream().precision(20);
         messageStream << "Computed Farkas box: provably no feasible solutions with components "
                          "less than "
                       << static_cast<double>(radius) << " in absolute value.\n";
         messageStream.stream().precision(precision);
      });
      return true;
   case FarkasOutcome::TOO_WEAK_1:
      TVN_MSG_INFO1(messageStream << "Approximate Farkas proof to weak.  Could not compute Farkas box. (1)\n";);
      return false;
   case FarkasOutcome::TOO_WEAK_2:
      TVN_MSG_INFO1(messageStream << "Approximate Farkas proof to weak.  Could not compute Farkas box. (2)\n";);
      return false;
   case FarkasOutcome::VANISHES:
      TVN_MSG_INFO1(messageStream << "Farkas ray vanishes on the matrix and the sides.  Could not "
                                     "compute Farkas box.\n";);
      return false;
   default:
      TVN_MSG_INFO1(messageStream << "Approximate Farkas proof to weak.  Could not compute Farkas box. (3)\n";);
      return false;
   }
}

/// The Farkas ray of the record proves the LP in equality form infeasible:
/// exactly, or for every point whose structural components lie within 1e30
/// in absolute value. For the box, an infinite bound of a structural column
/// becomes +-1e30 and one of a slack column +-1e30 times the sum of the
/// absolute entries of its row, the most its row activity can reach there;
/// the proof holds when the largest value of (y^T A) x over these bounds
/// stays below y^T b.
bool Tarven::farkasRayProves(const SolutionRecord<Rational>& solution)
{
   const TvnLPBase<Rational>& rlp = *rationalProblem;
   const double infty = realParameterValue(INFTY);
   Rational radius(0);
   const FarkasOutcome outcome = examineFarkasRay(
      rlp, solution.farkasRay, rlp.columnCount(), infty,
      [&](int j) -> const Rational& { return rlp.lowerBoundVector()[j]; },
      [&](int j) -> const Rational& { return rlp.upperBoundVector()[j]; },
      [&](int i) -> const Rational& { return rlp.leftSideVector()[i]; },
      [&](int i) -> const Rational& { return rlp.rightSideVector()[i]; }, radius);
   if(outcome == FarkasOutcome::VERIFIED || outcome == FarkasOutcome::VERIFIED_AFTER_REMOVAL)
   {
      TVN_MSG_INFO1(messageStream << "Farkas infeasibility proof verified exactly.\n";);
      return true;
   }

   const Rational boxRadius(1e30);
   const int cols = rlp.columnCount();
   std::vector<Rational> reach(cols, boxRadius);
   for(int k = 0; k < slackColumns.num(); ++k)
   {
      const int column = firstSlackColumn + k;
      if(column >= cols)
         continue;
      const SparseVector<Rational>& row = rlp.rowVector(slackColumns.vector(k).index(0));
      Rational sum(0);
      for(int n = 0; n < row.size(); ++n)
      {
         if(row.index(n) != column)
            sum += absoluteValue(row.value(n));
      }
      reach[column] = sum * boxRadius;
   }
   DenseVector<Rational> z(cols);
   rlp.computeColumnActivity(solution.farkasRay, z);
   Rational beta(0);
   const DenseVector<Rational>& y = solution.farkasRay;
   for(int i = 0; i < rlp.rowCount() && i < y.dim(); ++i)
   {
      if(y[i] != 0)
         beta += y[i] * (y[i] > 0 ? rlp.leftSideVector()[i] : rlp.rightSideVector()[i]);
   }
   Rational maxActivity(0);
   for(int j = 0; j < cols; ++j)
   {
      if(z[j] == 0)
         continue;
      const Rational& bound = z[j] > 0 ? rlp.upperBoundVector()[j] : rlp.lowerBoundVector()[j];
      const bool finite = z[j] > 0 ? static_cast<double>(bound) < infty
                                   : static_cast<double>(bound) > -infty;
      if(finite)
         maxActivity += z[j] * bound;
      else
         maxActivity += absoluteValue(z[j]) * reach[j];
   }
   if(maxActivity < beta)
   {
      TVN_MSG_INFO1(messageStream << "Farkas infeasibility proof verified for all points with "
                                     "components less than 1e30 in absolute value.\n";);
      return true;
   }
   return false;
}

/// The simplest fraction p/q with q <= 2^20 within 2^-40 (relative) of v,
/// from the continued fraction of v; v itself when there is none. A
/// floating-point Farkas ray whose exact form has small denominators (a
/// combination of rows with entries such as 1 and -1/2) becomes that form.
Rational simpleFractionNear(double v)
{
   const double limit = 1048576.0;
   const double tolerance = std::ldexp(std::fabs(v) > 1.0 ? std::fabs(v) : 1.0, -40);
   double h0 = 0.0, h1 = 1.0, k0 = 1.0, k1 = 0.0;
   double rest = v;
   for(int step = 0; step < 64; ++step)
   {
      const double a = std::floor(rest);
      const double h = a * h1 + h0;
      const double k = a * k1 + k0;
      if(k > limit || std::fabs(h) > 9007199254740992.0)
         break;
      h0 = h1;
      h1 = h;
      k0 = k1;
      k1 = k;
      if(std::fabs(v - h / k) <= tolerance)
         return Rational(h) / Rational(k);
      const double fraction = rest - a;
      if(fraction == 0.0)
         break;
      rest = 1.0 / fraction;
   }
   return Rational(v);
}

/// The Farkas ray that the floating-point solver handed to the record, as
/// it is and with its entries replaced by simple fractions near them (after
/// scaling its largest entry to 1), checked exactly; the first form that
/// proves the LP in equality form infeasible becomes the record's ray. A
/// ray that proves infeasibility is a proof whatever its origin; on LPs
/// whose infeasibility rests on exactly dependent rows with inconsistent
/// sides (often the case for decimal data read as doubles) it is the only
/// proof in reach, since the feasibility LP is as degenerate as the LP.
bool Tarven::solverFarkasRayProves(SolutionRecord<Rational>& solution)
{
   if(!solution.hasFarkasRay())
      return false;
   RationalRecord candidate;
   candidate.validParts = RationalRecord::FARKAS_RAY_VALID;
   candidate.farkasRay = solution.farkasRay;
   dropFarkasEntriesOnInfiniteSides(candidate);
   bool proved = farkasRayProves(candidate);
   if(!proved)
   {
      const DenseVector<Rational>& y = solution.farkasRay;
      double largest = 0.0;
      for(int i = 0; i < y.dim(); ++i)
         largest = std::max(largest, std::fabs(static_cast<double>(y[i])));
      if(largest > 0.0 && std::isfinite(largest))
      {
         for(int i = 0; i < y.dim(); ++i)
            candidate.farkasRay[i] = simpleFractionNear(static_cast<double>(y[i]) / largest);
         dropFarkasEntriesOnInfiniteSides(candidate);
         proved = farkasRayProves(candidate);
      }
   }
   if(proved)
   {
      solution.farkasRay = candidate.farkasRay;
      solution.validParts = RationalRecord::FARKAS_RAY_VALID;
   }
   return proved;
}

/// In the equality form the slack column of row i has the single entry 1,
/// so its entry of y^T A is y_i, and the proof needs the slack's upper bound
/// for y_i > 0 and its lower bound for y_i < 0. A floating-point ray often
/// carries tiny entries of the wrong sign on rows whose needed side is
/// infinite; such an entry only spoils the proof, so it is set to 0.
void Tarven::dropFarkasEntriesOnInfiniteSides(SolutionRecord<Rational>& solution)
{
   const TvnLPBase<Rational>& rlp = *rationalProblem;
   const double infty = realParameterValue(INFTY);
   DenseVector<Rational>& y = solution.farkasRay;
   int dropped = 0;
   for(int k = 0; k < slackColumns.num(); ++k)
   {
      const int column = firstSlackColumn + k;
      const int row = slackColumns.vector(k).index(0);
      if(column >= rlp.columnCount() || row >= y.dim() || y[row] == 0)
         continue;
      const bool needsUpper = y[row] > 0;
      const double bound = static_cast<double>(needsUpper ? rlp.upperBoundVector()[column]
                                                          : rlp.lowerBoundVector()[column]);
      if((needsUpper && bound >= infty) || (!needsUpper && bound <= -infty))
      {
         y[row] = 0;
         ++dropped;
      }
   }
   if(dropped > 0)
      TVN_MSG_INFO2(messageStream << "Dropped " << dropped
                                  << " Farkas ray entries of rows without the side they need.\n";);
}

} // namespace tarven
