#ifndef TARVEN_DRIVER_SOLUTION_RECORD_H
#define TARVEN_DRIVER_SOLUTION_RECORD_H

#include "foundation/dense_vector.h"
#include "foundation/rational.h"

namespace tarven
{

/// The results of one solve: primal and dual vectors, rays and objective
/// values, each part meaningful only while its validity bit is set. A cleared
/// bit leaves the old contents in place.
template <class R>
class SolutionRecord
{
public:
   /// The validity bits of `validParts`.
   enum ValidPart
   {
      PRIMAL_VALID = 1,        ///< primalValues, slackValues, primalObjectiveValue
      UNBOUNDED_RAY_VALID = 2, ///< unboundedRay
      DUAL_VALID = 4,          ///< dualValues, reducedCosts, dualObjectiveValue
      FARKAS_RAY_VALID = 8     ///< farkasRay
   };

   DenseVector<R> primalValues; ///< one value per column
   DenseVector<R> slackValues;  ///< one row activity per row
   DenseVector<R> unboundedRay; ///< primal unbounded ray, one entry per column
   DenseVector<R> dualValues;   ///< one dual multiplier per row
   DenseVector<R> reducedCosts; ///< one reduced cost per column
   DenseVector<R> farkasRay;    ///< dual Farkas ray, one entry per row
   R primalObjectiveValue;      ///< objective of the primal solution
   R dualObjectiveValue;        ///< objective of the dual solution
   unsigned int validParts;     ///< bit set of ValidPart

   /// Six empty vectors (dimension 0, room for 4), no part valid; the
   /// objective values start at 0.
   SolutionRecord();
   SolutionRecord(const SolutionRecord& other);
   ~SolutionRecord() = default;

   /// Copies the validity bits and every member of each part valid in the
   /// source; parts invalid there are left untouched here.
   SolutionRecord& operator=(const SolutionRecord& other);

   /// The same from a record of the other number type (double to Rational
   /// exactly, Rational to double by Rational's conversion).
   template <class S>
   SolutionRecord& assignConverted(const SolutionRecord<S>& other);

   bool isValid(unsigned int part) const
   {
      return (validParts & part) != 0;
   }
   bool hasPrimal() const
   {
      return isValid(PRIMAL_VALID);
   }
   bool hasUnboundedRay() const
   {
      return isValid(UNBOUNDED_RAY_VALID);
   }
   bool hasDual() const
   {
      return isValid(DUAL_VALID);
   }
   bool hasFarkasRay() const
   {
      return isValid(FARKAS_RAY_VALID);
   }
   /// Clears every validity bit; the contents stay.
   void invalidate()
   {
      validParts = 0;
   }

private:
   template <class S>
   void copyParts(const SolutionRecord<S>& other);
};

namespace solution_detail
{
/// target := source with the source's dimension, entries converted.
template <class R, class S>
inline void copyVector(DenseVector<R>& target, const DenseVector<S>& source)
{
   if(target.dim() != source.dim())
      target.setDimension(source.dim());
   for(int i = 0; i < source.dim(); ++i)
      target[i] = static_cast<R>(source[i]);
}
} // namespace solution_detail

template <class R>
SolutionRecord<R>::SolutionRecord()
    : primalValues(0), slackValues(0), unboundedRay(0), dualValues(0), reducedCosts(0), farkasRay(0),
      primalObjectiveValue(0), dualObjectiveValue(0), validParts(0)
{
}

template <class R>
SolutionRecord<R>::SolutionRecord(const SolutionRecord& other) : SolutionRecord()
{
   copyParts(other);
}

template <class R>
SolutionRecord<R>& SolutionRecord<R>::operator=(const SolutionRecord& other)
{
   if(this != &other)
      copyParts(other);
   return *this;
}

template <class R>
template <class S>
SolutionRecord<R>& SolutionRecord<R>::assignConverted(const SolutionRecord<S>& other)
{
   if(static_cast<const void*>(this) != static_cast<const void*>(&other))
      copyParts(other);
   return *this;
}

template <class R>
template <class S>
void SolutionRecord<R>::copyParts(const SolutionRecord<S>& other)
{
   using solution_detail::copyVector;
   // Bit by bit in the order 1, 2, 4, 8: each bit is taken over and, when
   // set, the members of its part are copied.
   validParts = (validParts & ~static_cast<unsigned int>(PRIMAL_VALID)) | (other.validParts & PRIMAL_VALID);
   if(other.validParts & PRIMAL_VALID)
   {
      copyVector(primalValues, other.primalValues);
      copyVector(slackValues, other.slackValues);
      primalObjectiveValue = static_cast<R>(other.primalObjectiveValue);
   }
   validParts = (validParts & ~static_cast<unsigned int>(UNBOUNDED_RAY_VALID)) |
                (other.validParts & UNBOUNDED_RAY_VALID);
   if(other.validParts & UNBOUNDED_RAY_VALID)
      copyVector(unboundedRay, other.unboundedRay);
   validParts = (validParts & ~static_cast<unsigned int>(DUAL_VALID)) | (other.validParts & DUAL_VALID);
   if(other.validParts & DUAL_VALID)
   {
      copyVector(dualValues, other.dualValues);
      copyVector(reducedCosts, other.reducedCosts);
      dualObjectiveValue = static_cast<R>(other.dualObjectiveValue);
   }
   validParts = (validParts & ~static_cast<unsigned int>(FARKAS_RAY_VALID)) |
                (other.validParts & FARKAS_RAY_VALID);
   if(other.validParts & FARKAS_RAY_VALID)
      copyVector(farkasRay, other.farkasRay);
}

} // namespace tarven

#endif
