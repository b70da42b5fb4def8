/*
 * Holds the state common to presolve strategies: a strategy name it does not own, a timer it does
 * own, the reduction counters and the objective constant of removed columns. Copying and
 * assignment carry over the counts and the constant but leave each object with a separate timer,
 * which its destructor releases. The remaining operations are defaults, to be overridden by a
 * strategy that can map a solution back.
 */
#include "presolve/simplifier.h"

#include "foundation/alloc.h"

namespace tarven
{

TvnSimplifier::TvnSimplifier(const char* strategy, int timerKind)
   : name(strategy), timer(makeTimer(timerKind)), timerType(timerKind), removedRows(0),
     removedColumns(0), removedNonzeros(0), removedColBounds(0), removedRowBounds(0),
     keptColBounds(0), keptRowBounds(0), objOffset(0.0)
{
}

TvnSimplifier::TvnSimplifier(const TvnSimplifier& other)
   : name(other.name), timer(makeTimer(other.timerType)), timerType(other.timerType),
     removedRows(other.removedRows), removedColumns(other.removedColumns),
     removedNonzeros(other.removedNonzeros), removedColBounds(other.removedColBounds),
     removedRowBounds(other.removedRowBounds), keptColBounds(other.keptColBounds),
     keptRowBounds(other.keptRowBounds), objOffset(other.objOffset)
{
}

TvnSimplifier& TvnSimplifier::operator=(const TvnSimplifier& other)
{
   if(this != &other)
   {
      // A presolver never shares its timer: make a fresh one of the copied type.
      if(timerType != other.timerType)
      {
         // The replacement is made before the old timer is released, so an exception from
         // makeTimer would leave this object unchanged. When both types agree the block is
         // skipped, and the target keeps its own timer with whatever that has measured.
         Timer* fresh = makeTimer(other.timerType);
         freeArray(timer);
         timer = fresh;
      }
      name = other.name;
      timerType = other.timerType;
      removedRows = other.removedRows;
      removedColumns = other.removedColumns;
      removedNonzeros = other.removedNonzeros;
      removedColBounds = other.removedColBounds;
      removedRowBounds = other.removedRowBounds;
      keptColBounds = other.keptColBounds;
      keptRowBounds = other.keptRowBounds;
      objOffset = other.objOffset;
   }
   return *this;
}

TvnSimplifier::~TvnSimplifier()
{
   // makeTimer's storage comes from allocateArray and needs no destructor work.
   freeArray(timer);
}

const char* TvnSimplifier::strategyName() const
{
   return name;
}

double TvnSimplifier::timeSpent() const
{
   // makeTimer answers null for an unknown timer type: nothing was measured.
   return timer != nullptr ? timer->elapsedSeconds() : 0.0;
}

void TvnSimplifier::undoSimplification(const DenseVector<double>&, const DenseVector<double>&,
                                       const DenseVector<double>&, const DenseVector<double>&,
                                       const int[], const int[])
{
}

bool TvnSimplifier::solutionRestored() const
{
   return false;
}

double TvnSimplifier::objectiveOffset() const
{
   return objOffset;
}

// Accumulates: two removed columns worth 3 and -1 leave the constant 2 above its earlier value.
void TvnSimplifier::addToObjectiveOffset(double value)
{
   objOffset += value;
}

bool TvnSimplifier::checkConsistency() const
{
   return true;
}

} // namespace tarven
