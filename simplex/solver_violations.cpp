// Measures of how far the current solution is from feasibility and
// optimality: each gives the largest single violation (max) and the sum of
// all of them (sum), both reset to 0 first, and returns max.

#include <cmath>

#include "simplex/solver.h"

namespace tarven
{

namespace
{

inline void accumulate(double v, double& max, double& sum)
{
   if(v > max)
      max = v;
   sum += v;
}

} // namespace

// Row activities a_i = row_i . x of the current primal solution x against
// [lhs_i, rhs_i]: the distance to the violated side. Throws what fetchPrimal
// throws (stale vectors).
double TvnSolver::constraintViolation(double& max, double& sum)
{
   max = 0.0;
   sum = 0.0;
   DenseVector<double> x(columnCount());
   fetchPrimal(x);
   for(int i = 0; i < rowCount(); ++i)
   {
      const double a = rowVector(i).dot(x);
      double v = 0.0;
      if(a < leftSide(i))
         v = std::fabs(a - leftSide(i));
      else if(a > rightSide(i))
         v = std::fabs(a - rightSide(i));
      accumulate(v, max, sum);
   }
   return max;
}

// Primal values x_j against [lower_j, upper_j].
double TvnSolver::boundViolation(double& max, double& sum)
{
   max = 0.0;
   sum = 0.0;
   DenseVector<double> x(columnCount());
   fetchPrimal(x);
   for(int j = 0; j < columnCount(); ++j)
   {
      double v = 0.0;
      if(lowerBound(j) > x[j])
         v = std::fabs(x[j] - lowerBound(j));
      else if(x[j] > upperBound(j))
         v = std::fabs(x[j] - upperBound(j));
      accumulate(v, max, sum);
   }
   return max;
}

// |row_i . x - s_i|: the row activities recomputed from the primal solution
// against the slack values the solver reports.
double TvnSolver::slackViolation(double& max, double& sum)
{
   max = 0.0;
   sum = 0.0;
   DenseVector<double> x(columnCount());
   fetchPrimal(x);
   DenseVector<double> s(rowCount());
   fetchSlacks(s);
   for(int i = 0; i < rowCount(); ++i)
      accumulate(std::fabs(rowVector(i).dot(x) - s[i]), max, sum);
   return max;
}

// The negative test values: theCoTest and theTest in ENTER, theCoTest (the
// feasibility tests of the basis positions) in LEAVE. sum := the sum of
// their magnitudes, max := the largest magnitude.
double TvnSolver::reducedCostViolation(double& max, double& sum)
{
   max = 0.0;
   sum = 0.0;
   double minimum = 0.0;
   auto scan = [&](const DenseVector<double>& tests) {
      for(int i = 0; i < tests.dim(); ++i)
      {
         const double t = tests[i];
         if(t < 0.0)
         {
            sum -= t;
            if(t < minimum)
               minimum = t;
         }
      }
   };
   scan(theCoTest);
   if(algorithmType == ENTER)
      scan(theTest);
   max = -minimum;
   return max;
}

} // namespace tarven
