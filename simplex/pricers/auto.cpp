/*
 * Delegates pricing to one of two embedded pricers, selected by the solver's iteration count.
 * Attachment, tolerance and representation changes go to both, so either can take over at any
 * time, while phase changes, picks and updates reach just the one that activePricer points to. The
 * switch is tested only at the start of a pick, so the update after a step lands on the pricer
 * that made the choice.
 */
#include "simplex/pricers/auto.h"

#include "foundation/messages.h"
#include "simplex/solver.h"

namespace tarven
{

TvnAutoPR::TvnAutoPR()
   : TvnPricer("Auto"), steepFromIteration(10000), activePricer(nullptr), devex(),
     steep("Steep", SIMPLE_WEIGHTS)
{
   activePricer = &devex;
}

TvnAutoPR::TvnAutoPR(const TvnAutoPR& other)
   : TvnPricer(other), steepFromIteration(other.steepFromIteration), activePricer(nullptr),
     devex(other.devex), steep(other.steep)
{
   // activePricer points into its own object, so copying the pointer would leave it aimed at a
   // member of the source.
   activePricer = other.activePricer == &other.steep ? static_cast<TvnPricer*>(&steep)
                                                     : static_cast<TvnPricer*>(&devex);
}

TvnAutoPR& TvnAutoPR::operator=(const TvnAutoPR& other)
{
   if(this != &other)
   {
      TvnPricer::operator=(other);
      steepFromIteration = other.steepFromIteration;
      devex = other.devex;
      steep = other.steep;
      activePricer = other.activePricer == &other.steep ? static_cast<TvnPricer*>(&steep)
                                                        : static_cast<TvnPricer*>(&devex);
   }
   return *this;
}

TvnAutoPR::~TvnAutoPR() = default;

TvnPricer* TvnAutoPR::duplicate() const
{
   return new TvnAutoPR(*this);
}

void TvnAutoPR::attachSolver(TvnSolver* s)
{
   steep.attachSolver(s);
   devex.attachSolver(s);
   solver = s;
   // Both inner pricers hold the solver by now, which Devex needs to prepare its short lists when
   // the phase starts.
   if(s != nullptr)
      changeAlgorithmType(s->algorithmType);
}

void TvnAutoPR::detachSolver()
{
   steep.detachSolver();
   devex.detachSolver();
   solver = nullptr;
}

void TvnAutoPR::setTolerance(double t)
{
   steep.setTolerance(t);
   devex.setTolerance(t);
   pricingTolerance = t;
}

void TvnAutoPR::changeAlgorithmType(TvnSolver::AlgorithmType type)
{
   activePricer->changeAlgorithmType(type);
}

void TvnAutoPR::changeRepresentation(TvnSolver::Representation rep)
{
   steep.changeRepresentation(rep);
   devex.changeRepresentation(rep);
}

// Steepest edge from iteration steepFromIteration of the solve on, Devex
// before it (every solve restarts the count at 0, and with it Devex).
void TvnAutoPR::switchIfNeeded(TvnSolver::AlgorithmType type)
{
   const int it = solver->iterationCount();
   bool switched = false;
   // With the default 10000, iteration 9999 still uses Devex and 10000 switches.
   if(activePricer == &devex && it >= steepFromIteration)
   {
      activePricer = &steep;
      // The inactive pricer missed earlier phase changes, so its phase starts here, before its
      // first pick.
      steep.changeAlgorithmType(type);
      switched = true;
   }
   else if(activePricer == &steep && it < steepFromIteration)
   {
      activePricer = &devex;
      devex.changeAlgorithmType(type);
      switched = true;
   }
   if(switched)
      TVN_MSG_INFO1(messageStream << " --- active pricer: " << activePricer->strategyName()
                                  << std::endl;);
}

int TvnAutoPR::pickLeaving()
{
   switchIfNeeded(TvnSolver::LEAVE);
   return activePricer->pickLeaving();
}

void TvnAutoPR::updateAfterLeave(int position, VectorId& leftId)
{
   activePricer->updateAfterLeave(position, leftId);
}

VectorId TvnAutoPR::pickEntering()
{
   switchIfNeeded(TvnSolver::ENTER);
   return activePricer->pickEntering();
}

void TvnAutoPR::updateAfterEnter(VectorId& enteredId, int position)
{
   // Devex scales this update by the lastWeight stored in its own pickEntering, so both calls must
   // reach the same pricer.
   activePricer->updateAfterEnter(enteredId, position);
}

} // namespace tarven
