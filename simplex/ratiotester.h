#ifndef TARVEN_SIMPLEX_RATIOTESTER_H
#define TARVEN_SIMPLEX_RATIOTESTER_H

#include "basis/vector_id.h"
#include "simplex/solver.h"
#include "simplex/strategy_memory.h"

namespace tarven
{

/// The ratio tester: decides how far a step may go and which variable
/// blocks it.
///
/// pickLeaving(val, enterTest), in the entering step: on entry val is the
/// signed step that the entering variable allows by its own bounds (the basic
/// variables change by val times the delta of Fvec), enterTest the entering
/// candidate's test value. Result: a basis position >= 0 with val the step to
/// take; -1 with val unchanged when nothing blocks; -1 with val changed when
/// the candidate is refused as unstable.
///
/// pickEntering(val, leavePosition), in the leaving step: on entry val is the
/// signed step that the leaving variable allows (the pricing values change by
/// val times the deltas of Pvec and CoPvec). Result: a valid id with val the
/// step; an invalid id with val unchanged when nothing blocks; an invalid id
/// with val changed when the leaving candidate is refused as unstable.
///
/// A tester never owns the solver; it is attached when the solver initializes
/// or loads it, and detached when the solver drops its LP or basis.
class TvnRatioTester : public StrategyMemory
{
public:
   TvnSolver* solver;            ///< attached solver; null when detached; borrowed
   const char* name;             ///< never freed
   TvnSolver::AlgorithmType type;///< written only by the fast tester's changeAlgorithmType
   double delta;                 ///< bound tolerance; never below 1e-16

   /// Detached, `type` LEAVE until the fast tester sets it, delta := max(bound tolerance, 1e-16).
   TvnRatioTester(const char* strategy, double boundTol)
      : solver(nullptr), name(strategy), type(TvnSolver::LEAVE),
        delta(boundTol > 1e-16 ? boundTol : 1e-16)
   {
   }
   TvnRatioTester(const TvnRatioTester& other)
      : solver(other.solver), name(other.name), type(other.type), delta(other.delta)
   {
   }
   TvnRatioTester& operator=(const TvnRatioTester& other)
   {
      if(this != &other)
      {
         solver = other.solver;
         name = other.name;
         type = other.type;
         delta = other.delta;
      }
      return *this;
   }

   // Virtual operations, in slot order.

   virtual const char* strategyName() const
   {
      return name;
   }
   virtual void attachSolver(TvnSolver* s)
   {
      solver = s;
   }
   virtual void detachSolver()
   {
      solver = nullptr;
   }
   virtual TvnSolver* attachedSolver() const
   {
      return solver;
   }
   /// delta := d, but never below 1e-16 (also for 0 and negative d).
   virtual void setBoundTolerance(double d)
   {
      delta = d > 1e-16 ? d : 1e-16;
   }
   virtual double boundTolerance() const
   {
      return delta;
   }
   virtual int pickLeaving(double& val, double enterTest) = 0;
   virtual VectorId pickEntering(double& val, int leavePosition) = 0;
   virtual void changeAlgorithmType(TvnSolver::AlgorithmType)
   {
   }
   virtual ~TvnRatioTester()
   {
      solver = nullptr;
      name = nullptr;
   }
   /// A heap copy of the same class, owned by the caller.
   virtual TvnRatioTester* duplicate() const = 0;
};

} // namespace tarven

#endif
