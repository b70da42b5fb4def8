#include "simplex/ratiotesters/default_rt.h"

#include "foundation/messages.h"
#include "simplex/solver.h"

namespace tarven
{

namespace
{
/// Bounds at or beyond this magnitude are infinite and never block.
constexpr double infiniteBound = infinity;

/// The smallest ratio (positive step) or the largest (non-positive step)
/// over the listed nonzeros x of `delta`, in list order, against the
/// bounds relaxed by d:
///   moving up   (x > eps for a positive step, x < -eps otherwise):
///               r = (upper - value + d) / x, when upper is finite;
///   moving down: r = (lower - value - d) / x, when lower is finite.
/// Entries with |x| <= eps do not move. Only a strictly better ratio than
/// `best` (which starts at the caller's step) is taken; equal ratios keep
/// the entry met first. Returns the list position of the winner or -1.
int scanRatios(const SemiSparseVector<double>& delta, const DenseVectorView<double>& values,
               const DenseVectorView<double>& upper, const DenseVectorView<double>& lower,
               double d, double eps, bool positive, double& best)
{
   int chosen = -1;
   for(int k = 0; k < delta.size(); ++k)
   {
      const int i = delta.index(k);
      const double x = delta[i];
      double r;
      if(positive)
      {
         if(x > eps && upper[i] < infiniteBound)
            r = (upper[i] - values[i] + d) / x;
         else if(x < -eps && lower[i] > -infiniteBound)
            r = (lower[i] - values[i] - d) / x;
         else
            continue;
         if(r < best)
         {
            best = r;
            chosen = k;
         }
      }
      else
      {
         if(x < -eps && upper[i] < infiniteBound)
            r = (upper[i] - values[i] + d) / x;
         else if(x > eps && lower[i] > -infiniteBound)
            r = (lower[i] - values[i] - d) / x;
         else
            continue;
         if(r > best)
         {
            best = r;
            chosen = k;
         }
      }
   }
   return chosen;
}

/// Whether entry x of the direction moves its variable up: x > eps for a
/// positive step, x < -eps for a non-positive one.
bool movesUp(double x, double eps, bool positive)
{
   return positive ? x > eps : x < -eps;
}
} // namespace

// Entering algorithm: u = delta of Fvec, v = Fvec, bounds UBbound / LBbound
// per basis position. The basic variables move by val x u; the first to reach
// its bound relaxed by delta leaves. The step then goes exactly to the
// unrelaxed bound, or is 0 when the variable already lies on or beyond the
// bound it moves towards (a ratio < 0 due to round-off becomes an exact 0).
int TvnDefaultRT::pickLeaving(double& val, double)
{
   SemiSparseVector<double>& u = solver->Fvec->delta;
   u.rebuildIndex();
   if(u.size() == 0)
      return -1;

   const DenseVectorView<double>& v = *solver->Fvec;
   const DenseVectorView<double>& upper = solver->UBbound;
   const DenseVectorView<double>& lower = solver->LBbound;
   const double eps = solver->epsilon();
   const bool positive = val > 0.0;

   double best = val;
   const int k = scanRatios(u, v, upper, lower, delta, eps, positive, best);
   if(k < 0)
      return -1;

   const int leave = u.index(k);
   const double x = u[leave];
   const bool up = movesUp(x, eps, positive);
   const bool atBound = up ? v[leave] >= upper[leave] : v[leave] <= lower[leave];
   if(atBound)
      val = 0.0;
   else
      val = ((up ? upper[leave] : lower[leave]) - v[leave]) / x;
   return leave;
}

// Leaving algorithm: the pricing values move by val x (delta of Pvec) per
// vector and val x (delta of CoPvec) per covector, bounded by Ubound / Lbound
// and CoUbound / CoLbound. Vectors are scanned first, so a covector wins only
// with a strictly better ratio. A winner that is basic in the current form
// cannot enter: its delta entry is dropped and the test repeated, which ends
// because every repetition removes one listed entry.
VectorId TvnDefaultRT::pickEntering(double& val, int)
{
   SemiSparseVector<double>& p = solver->Pvec->delta;
   SemiSparseVector<double>& c = solver->CoPvec->delta;
   const DenseVectorView<double>& pv = *solver->Pvec;
   const DenseVectorView<double>& cv = *solver->CoPvec;
   const DenseVectorView<double>& upper = *solver->Ubound;
   const DenseVectorView<double>& lower = *solver->Lbound;
   const DenseVectorView<double>& coUpper = *solver->CoUbound;
   const DenseVectorView<double>& coLower = *solver->CoLbound;
   const double eps = solver->epsilon();
   const bool positive = val > 0.0;

   for(;;)
   {
      p.rebuildIndex();
      c.rebuildIndex();

      double best = val;
      const int pPos = scanRatios(p, pv, upper, lower, delta, eps, positive, best);
      const int cPos = scanRatios(c, cv, coUpper, coLower, delta, eps, positive, best);

      VectorId id;
      double step = val;
      if(cPos >= 0)
      {
         const int i = c.index(cPos);
         const double x = c[i];
         id = solver->covectorIdAt(i);
         step = ((movesUp(x, eps, positive) ? coUpper[i] : coLower[i]) - cv[i]) / x;
      }
      else if(pPos >= 0)
      {
         const int i = p.index(pPos);
         const double x = p[i];
         id = solver->vectorIdAt(i);
         step = ((movesUp(x, eps, positive) ? upper[i] : lower[i]) - pv[i]) / x;
      }

      if(id.isValid() && solver->isBasicId(id))
      {
         if(cPos >= 0)
            c.clearPosition(cPos);
         else
            p.clearPosition(pPos);
         continue;
      }
      val = step;
      return id;
   }
}

TvnRatioTester* TvnDefaultRT::duplicate() const
{
   return new TvnDefaultRT(*this);
}

} // namespace tarven
