#ifndef TARVEN_FOUNDATION_DELTA_VECTOR_H
#define TARVEN_FOUNDATION_DELTA_VECTOR_H

#include "foundation/dense_vector.h"
#include "foundation/semi_sparse_vector.h"

namespace tarven
{

/// A dense vector of current values with a pending change: update() makes
/// values := values + `step` x `delta`. The solver's primal, dual and
/// pricing vectors; `delta` is semi-sparse so that the update touches only
/// its listed positions.
template <class R>
class DeltaVector : public DenseVector<R>
{
public:
   R step;
   SemiSparseVector<R> delta;

   /// Values of dimension n, all 0; step 0; delta of dimension n with
   /// zero tolerance eps.
   DeltaVector(int n, const R& eps) : DenseVector<R>(n), step(0), delta(n, eps)
   {
      this->DenseVectorView<R>::clear();
   }

   DeltaVector(const DeltaVector& source)
      : DenseVector<R>(source), step(source.step), delta(source.delta)
   {
   }

   DeltaVector& operator=(const DeltaVector& source)
   {
      if(this != &source)
      {
         step = source.step;
         delta = source.delta;
         DenseVector<R>::operator=(source);
      }
      return *this;
   }

   /// values += step x delta, over delta's listed positions from the last to
   /// the first (all positions, from the top down, when its list is invalid).
   void update()
   {
      this->DenseVectorView<R>::addScaled(step, delta);
   }

   /// Both the values and delta take dimension n; delta unlists its
   /// positions >= n and gets list room for its dense capacity + 1.
   void setDimension(int n)
   {
      DenseVector<R>::setDimension(n);
      delta.setDimension(n);
   }
};

} // namespace tarven

#endif
