#ifndef TARVEN_SIMPLEX_SOLVER_H
#define TARVEN_SIMPLEX_SOLVER_H

#include <iosfwd>

#include "basis/basis.h"
#include "basis/basis_descriptor.h"
#include "basis/var_status.h"
#include "basis/vector_id.h"
#include "foundation/arrays.h"
#include "foundation/delta_vector.h"
#include "foundation/dense_vector.h"
#include "foundation/index_set.h"
#include "foundation/semi_sparse_vector.h"
#include "foundation/sparse_vector.h"
#include "foundation/svset.h"
#include "foundation/timer.h"
#include "lp/lpbase.h"
#include "simplex/step_cycle_watch.h"

namespace tarven
{

class NameTable;
class OwnedIndexSet;
class SLinSolver;
class TvnPricer;
class TvnRatioTester;
class TvnStarter;

/// The revised simplex solver in double precision. One object is at once the
/// LP it solves and the simplex basis of that LP; the basis' `LP` pointer
/// always points back at the solver itself, as the `TvnBasisLP` (the LP and
/// the three answers the basis needs of the solver) that the solver is.
///
/// Vectors and covectors: in COLUMN representation the vectors are the LP's
/// columns and the covectors its rows, in ROW representation the reverse. The
/// basis has one position per covector. An id of the vector kind contributes
/// its own LP vector to the basis matrix, an id of the covector kind the unit
/// vector of its number (a slack).
///
/// Role pointers (re-aimed by applyRepresentation):
///
///   pointer            COLUMN               ROW                  dimension
///   Frhs               primalRhsStorage     dualRhsStorage       covectors
///   Fvec               primalStorage        dualStorage          covectors
///   CoPvecRhs          dualRhsStorage       primalRhsStorage     covectors
///   CoPvec             dualStorage          primalStorage        covectors
///   Pvec               pricingStorage       pricingStorage       vectors
///   rowPricingVec      CoPvec               Pvec                 rows
///   colPricingVec      Pvec                 CoPvec               columns
///   Ubound / Lbound    colUpper / colLower  rowUpper / rowLower  vectors
///   CoUbound/CoLbound  rowUpper / rowLower  colUpper / colLower  covectors
///
/// theTest has one entry per vector; theCoTest, UBbound and LBbound one per
/// covector (basis position).
///
/// The operations are spread over several files, one per concern: this class
/// declaration, construction and accessors (solver.cpp), the basis services
/// (solver_basis_services.cpp), loading and settings (solver_load.cpp), the
/// vector life cycle (solver_init.cpp), LP change reactions
/// (solver_changes.cpp), bounds (solver_bounds.cpp), pricing vectors
/// (solver_pricing.cpp), shifting (solver_shift.cpp), violations
/// (solver_violations.cpp), the steps (solver_enter.cpp, solver_leave.cpp),
/// the solve loop (solver_solve.cpp), queries (solver_queries.cpp) and files
/// (solver_files.cpp).
class TvnSolver : public TvnBasisLP, public TvnBasis
{
public:
   enum SolverStatus : int
   {
      ERROR = -13,
      NO_RATIOTESTER = -12,
      NO_PRICER = -11,
      NO_SOLVER = -10,
      NOT_INIT = -9,
      ABORT_CYCLING = -8,
      ABORT_TIME = -7,
      ABORT_ITER = -6,
      ABORT_VALUE = -5,
      SINGULAR = -4,
      NO_PROBLEM = -3,
      REGULAR = -2,
      RUNNING = -1,
      UNKNOWN = 0,
      OPTIMAL = 1,
      UNBOUNDED = 2,
      INFEASIBLE = 3
   };

   /// The status by which bases pass between the solver and its callers.
   using VarStatus = tarven::VarStatus;

   enum AlgorithmType : int
   {
      ENTER = -1,
      LEAVE = 1
   };

   // Representation (ROW, COLUMN) is TvnBasisLP's: the basis reads it too.

   enum PricingMode : int
   {
      PRICE_ALL = 0,     ///< the entering algorithm keeps all pricing and test values current
      PRICE_PARTIAL = 1  ///< they are computed on demand
   };

   using VectorStatus = BasisDescriptor::VectorStatus;

   // ---------------------------------------------------------------------
   // Members, in declaration order
   // ---------------------------------------------------------------------

   AlgorithmType algorithmType;
   PricingMode pricingMode;
   Representation representation;
   Timer* timer;                   ///< owned; measures the current solve
   int timerType;
   double accumulatedSolveTime;    ///< seconds of all solves since the last loadProblem
   int iterationLimitCount;        ///< -1: none
   double timeLimitSeconds;        ///< 1e100: none
   int timeCheckSkip;
   int timeCheckCalls;
   double objectiveLimitValue;     ///< 1e100: none
   SolverStatus storedStatus;
   double enterTolerance;
   double leaveTolerance;
   double totalShift;              ///< sum of the bound shifts in force
   double initialShiftBound;
   int degenerateStepLimit;
   int degenerateStepCount;
   bool vectorsInitialized;        ///< the working vectors belong to the current basis and LP
   // Extra solves registered by a strategy for one step (borrowed). A
   // leaving step solves extraSolveResult1 only as far as its strategy reads
   // it: at the places listed in the step's delta of Fvec.
   DenseVectorView<double>* extraSolveResult1;
   SemiSparseVector<double>* extraSolveRhs1;
   DenseVectorView<double>* extraSolveResult2;
   SemiSparseVector<double>* extraSolveRhs2;
   DenseVectorView<double>* extraCoSolveResult1;
   SemiSparseVector<double>* extraCoSolveRhs1;
   DenseVectorView<double>* extraCoSolveResult2;
   SemiSparseVector<double>* extraCoSolveRhs2;
   bool ownsPricer;
   bool ownsRatioTester;
   bool ownsStarter;
   int instableLeavePosition;
   bool instableLeaveRetry;
   double instableLeaveTest;
   VectorId instableEnterCandidate;
   bool instableEnterRetry;
   double instableEnterTest;
   int displayFrequency;
   double sparsityThreshold;
   ExactArray<UnitVector> slackUnitVectors; ///< entry i: 1.0 at index i; never shrinks
   SVSetBase<double>* vectorSet;
   SVSetBase<double>* covectorSet;
   DenseVector<double> primalRhsStorage;
   DeltaVector<double> primalStorage;
   DenseVector<double> dualRhsStorage;
   DeltaVector<double> dualStorage;
   DeltaVector<double> pricingStorage;
   DenseVector<double> rowUpperStorage;
   DenseVector<double> rowLowerStorage;
   DenseVector<double> colUpperStorage;
   DenseVector<double> colLowerStorage;
   DenseVector<double> UBbound;    ///< upper bound of each basis position for Fvec
   DenseVector<double> LBbound;    ///< lower bound of each basis position for Fvec
   DenseVector<double>* Frhs;
   DeltaVector<double>* Fvec;
   DenseVector<double>* CoPvecRhs;
   DeltaVector<double>* CoPvec;
   DeltaVector<double>* Pvec;
   DeltaVector<double>* rowPricingVec;
   DeltaVector<double>* colPricingVec;
   DenseVector<double>* Ubound;
   DenseVector<double>* Lbound;
   DenseVector<double>* CoUbound;
   DenseVector<double>* CoLbound;
   DenseVector<double> theCoTest;
   DenseVector<double> theTest;
   OwnedSparseVector<double> primalRayVector;
   OwnedSparseVector<double> dualFarkasVector;
   int leaveSteps;
   int enterSteps;
   int primalIterations;
   int stepFlips;
   int totalFlips;
   TvnPricer* pricer;
   TvnRatioTester* ratioTester;
   TvnStarter* starter;
   OwnedIndexSet coTestViolations;
   OwnedIndexSet testViolations;
   OwnedIndexSet coTestUpdateList;
   OwnedIndexSet testUpdateList;
   GrowArray<int> coTestViolationFlags; ///< 0 not listed, 1 in coTestViolations, 2 in a pricer's short list
   GrowArray<int> testViolationFlags;
   bool leaveListPricing;
   bool coTestListPricing;
   bool testListPricing;
   bool hypersparseLeave;
   bool hypersparseEnter;
   int denseRoundsLeave;
   int denseRoundsCoTest;
   int denseRoundsTest;
   /// Set by the solve loop after a singular basis, for the rest of that
   /// solve: the steps then refuse a pivot that is small against the largest
   /// entry of its column (see step_support::pivotUnstable), so that the
   /// retry does not walk into the same singular basis again.
   bool stablePivots = false;
   /// The steps' watch for cycles; a step that sees one ends the solve
   /// ABORT_CYCLING.
   StepCycleWatch cycleWatch;

   // ---------------------------------------------------------------------
   // Construction, copies (solver.cpp)
   // ---------------------------------------------------------------------

   TvnSolver(AlgorithmType type, Representation rep, int timerKind = 1);
   TvnSolver(const TvnSolver& other);
   TvnSolver& operator=(const TvnSolver& other);
   ~TvnSolver() override;

   bool checkConsistency() const;

   /// As loadProblem, but the LP comes over by an exchange, not a copy: the
   /// solver ends up with lp's content and lp with the solver's emptied LP.
   /// For an LP that is dropped right after (solver_load.cpp).
   void takeProblem(TvnLPBase<double>& lp);

   // ---------------------------------------------------------------------
   // The solver's own virtual operations, in slot order
   // ---------------------------------------------------------------------

   // solve loop (solver_solve.cpp)
   virtual bool checkPrecision(double& newPricerTolerance);

   // loading (solver_load.cpp)
   virtual void loadProblem(const TvnLPBase<double>& lp);
   virtual void loadLinearSolver(SLinSolver* s, bool owns);
   virtual void loadPricer(TvnPricer* p, bool owns);
   virtual void loadRatioTester(TvnRatioTester* t, bool owns);
   virtual void loadStarter(TvnStarter* s, bool owns);
   virtual void loadBasisDescriptor(const BasisDescriptor& d);
   virtual void discardBasis();

   // basis and state files: loadBasisFile and saveBasisFile live in
   // solver_basis_services.cpp (the basis tests need them), saveStateFiles in
   // solver_files.cpp
   virtual bool loadBasisFile(const char* fileName, const NameTable* rowNames,
                              const NameTable* colNames);
   virtual bool saveBasisFile(const char* fileName, const NameTable* rowNames,
                              const NameTable* colNames);
   virtual bool saveStateFiles(const char* stem, const NameTable* rowNames,
                               const NameTable* colNames);

   // solve loop (solver_solve.cpp)
   virtual SolverStatus solve();

   // queries (solver_queries.cpp)
   virtual double value();
   virtual SolverStatus fetchPrimal(DenseVectorView<double>& x);
   virtual SolverStatus fetchSlacks(DenseVectorView<double>& s);
   virtual SolverStatus fetchDual(DenseVectorView<double>& y);
   virtual SolverStatus fetchReducedCosts(DenseVectorView<double>& d);
   virtual SolverStatus fetchPrimalRay(DenseVectorView<double>& r);
   virtual SolverStatus fetchDualFarkas(DenseVectorView<double>& f);

   // solve loop (solver_solve.cpp)
   virtual bool terminate();

   /// The sum of all bound shifts in force.
   virtual double shift() const
   {
      return totalShift;
   }

   // shifting (solver_shift.cpp)
   virtual void removeShifts();

   // violations (solver_violations.cpp): max and sum are set to 0 first;
   // the result is max
   virtual double constraintViolation(double& max, double& sum);
   virtual double boundViolation(double& max, double& sum);
   virtual double slackViolation(double& max, double& sum);
   virtual double reducedCostViolation(double& max, double& sum);

   // vector life cycle (solver_init.cpp)
   virtual double maxInfeas() const;
   virtual void initialize();
   virtual void invalidateVectors();
   virtual void refreshVectors();
   virtual void resizeVectors();

   // bounds and right-hand sides (solver_bounds.cpp)
   virtual void subtractNonbasicColumnsFromFrhs();
   virtual void subtractNonbasicVectorsFromFrhs(const DenseVector<double>& first,
                                                const DenseVector<double>& second);
   virtual void rebuildCoPvecRhsEnter();
   virtual void rebuildCoPvecRhsLeave();

   /// Dispatches on the kind of `id` (negative info: a row). The reference
   /// stays valid until the LP or the unit vectors change. Only ids of rows
   /// and columns of the current LP may be passed.
   SparseVector<double>& vectorOf(const VectorId& id) override
   {
      if(id.info < 0)
         return vectorOf(RowId(id));
      return vectorOf(ColId(id));
   }

   // leaving step (solver_leave.cpp)
   virtual void leaveCandidateValues(int position, VectorStatus& s, VectorId& id, double& M,
                                     double& b, int& n);
   virtual void leavePartnerValues(double direction, const VectorId& enterId, double& e,
                                   double& newUpper, double& newLower, double& newCoPvecRhs);

   // entering step (solver_enter.cpp)
   virtual void enterCandidateValues(const VectorId& id, double& t, double& u, double& l,
                                     double& v, double& m, double& p, VectorStatus& s,
                                     double& r);
   virtual void enterPartnerValues(int position, double direction, double& leaveValue);
   virtual void applyBoundFlip(const VectorId& id, VectorStatus oldStatus, double amount,
                               const SparseVector<double>& vector);
   virtual void restoreEnterCandidate(const VectorId& id, double testValue, VectorStatus status);

   // leaving step (solver_leave.cpp)
   virtual void restoreLeaveCandidate(int n, const VectorId& id, VectorStatus s);

   // pricing vectors (solver_pricing.cpp)
   virtual void computePvecDelta();
   virtual void applyPricingUpdates();

   // vector life cycle (solver_init.cpp)
   virtual void resetStepDeltas();

   // perturbation (solver_shift.cpp)
   virtual void perturbEnterBoundsDown();
   virtual void perturbEnterBoundsUp();
   virtual double perturbLeaveBoundsDown();
   virtual double perturbLeaveBoundsUp();

   // bounds (solver_bounds.cpp)
   virtual void prepareEnterBasisBounds();
   virtual void prepareLeaveBasisBounds();

   // limits (solver_load.cpp)
   virtual void setTimeLimit(double seconds);
   virtual double timeLimit() const;
   virtual void setIterationLimit(int n);
   virtual int iterationLimit() const;
   virtual void setObjectiveLimit(double v);
   virtual double objectiveLimit() const;

   // queries (solver_queries.cpp)
   virtual double objValue();

   // ---------------------------------------------------------------------
   // Overrides of the LP's virtual operations
   // ---------------------------------------------------------------------

   // vector life cycle (solver_init.cpp)
   void clearProblem() override;
   // loading (solver_load.cpp)
   bool parseAnyFormat(std::istream& in, NameTable* rowNames = nullptr,
                       NameTable* colNames = nullptr,
                       OwnedIndexSet* integerColumns = nullptr) override;

   // LP changes (solver_changes.cpp)
   void setObjective(int j, const double& value) override;
   void setObjectiveVector(const DenseVectorView<double>& objective) override;
   void setLower(int j, const double& value) override;
   void setLowerVector(const DenseVectorView<double>& lower) override;
   void setUpper(int j, const double& value) override;
   void setUpperVector(const DenseVectorView<double>& upper) override;
   void setBounds(int j, const double& lower, const double& upper) override;
   void setBoundVectors(const DenseVectorView<double>& lower,
                        const DenseVectorView<double>& upper) override;
   void setLeftSide(int i, const double& value) override;
   void setLeftSideVector(const DenseVectorView<double>& lhs) override;
   void setRightSide(int i, const double& value) override;
   void setRightSideVector(const DenseVectorView<double>& rhs) override;
   void setSides(int i, const double& lhs, const double& rhs) override;
   void setSideVectors(const DenseVectorView<double>& lhs,
                       const DenseVectorView<double>& rhs) override;
   void replaceRow(int i, const LPRowRecord<double>& row) override;
   void replaceColumn(int j, const LPColRecord<double>& column) override;
   void setEntry(int i, int j, const double& value) override;
   void setSense(OptimizationSense newSense) override;
   void eraseRow(int i) override;
   void eraseFlaggedRows(int perm[]) override;
   void eraseColumn(int j) override;
   void eraseFlaggedColumns(int perm[]) override;

protected:
   void onRowsAppended(int n) override;
   void onColumnsAppended(int n) override;

public:
   // ---------------------------------------------------------------------
   // Override of the basis' refactorization (solver_init.cpp)
   // ---------------------------------------------------------------------

   void factorizeBasis() override;

   // ---------------------------------------------------------------------
   // Accessors (constant, no side effects)
   // ---------------------------------------------------------------------

   int vectorCount() const
   {
      return vectorSet->num();
   }
   int covectorCount() const
   {
      return covectorSet->num();
   }
   Representation basisRepresentation() const override
   {
      return representation;
   }
   int basisPositionCount() const override
   {
      return covectorCount();
   }
   /// The id of the i-th vector: row i in ROW, column i in COLUMN.
   VectorId vectorIdAt(int i) const
   {
      if(representation == ROW)
         return RowId(rowId(i));
      return ColId(columnId(i));
   }
   /// The id of the i-th covector: column i in ROW, row i in COLUMN.
   VectorId covectorIdAt(int i) const
   {
      if(representation == ROW)
         return ColId(columnId(i));
      return RowId(rowId(i));
   }
   /// Basic in the current form: status times representation positive.
   bool isBasicId(const VectorId& id) const
   {
      const int status = id.info < 0 ? descriptor.rowStatuses[rowNumber(RowId(id))]
                                     : descriptor.colStatuses[columnNumber(ColId(id))];
      return status * representation > 0;
   }
   /// The row `id` in the basis matrix: its LP row in ROW, the unit vector of
   /// its number in COLUMN representation.
   SparseVector<double>& vectorOf(const RowId& id)
   {
      const int i = rowNumber(id);
      if(representation == ROW)
         return vectorSet->vector(i);
      return slackUnitVectors[i];
   }
   /// The column `id` in the basis matrix: its LP column in COLUMN, the unit
   /// vector of its number in ROW representation.
   SparseVector<double>& vectorOf(const ColId& id)
   {
      const int j = columnNumber(id);
      if(representation == COLUMN)
         return vectorSet->vector(j);
      return slackUnitVectors[j];
   }
   /// The iteration count of the current solve (the basis' exchange count).
   int iterationCount() const
   {
      return exchangeCount;
   }
   /// The zero tolerance of the update vectors.
   double epsilon() const
   {
      return primalStorage.delta.getEpsilon();
   }
   double entertol() const
   {
      return enterTolerance;
   }
   double leavetol() const
   {
      return leaveTolerance;
   }
   /// The feasibility tolerance: the entering tolerance in COLUMN, the
   /// leaving one in ROW representation.
   double feastol() const
   {
      return representation == COLUMN ? enterTolerance : leaveTolerance;
   }
   /// The optimality tolerance: the other one.
   double opttol() const
   {
      return representation == COLUMN ? leaveTolerance : enterTolerance;
   }

   // ---------------------------------------------------------------------
   // Switching and settings (solver_load.cpp)
   // ---------------------------------------------------------------------

   void setRepresentation(Representation rep);
   void applyRepresentation(Representation rep);
   void setAlgorithmType(AlgorithmType type);
   void setPricingMode(PricingMode mode);
   void setTimerType(int type);
   void setFeasibilityTolerance(double d);
   void setOptimalityTolerance(double d);
   void setBothTolerances(double d);
   void setHypersparsePricing(bool on);

   // Bases as VarStatus arrays.
   VarStatus varStatusFromVectorStatus(VectorStatus s) const;
   VectorStatus rowVectorStatusFromVarStatus(int i, VarStatus v) const;
   VectorStatus colVectorStatusFromVarStatus(int j, VarStatus v) const;
   VarStatus rowVarStatus(int i) const;
   VarStatus colVarStatus(int j) const;
   /// Fills cols (when not null) and then rows (when not null); returns solverStatus().
   SolverStatus exportVarStatuses(VarStatus* rows, VarStatus* cols);
   /// Both arrays required, one entry per row and per column.
   void importVarStatuses(const VarStatus* rows, const VarStatus* cols);
   bool checkVarStatuses(GrowArray<VarStatus> rows, GrowArray<VarStatus> cols) const;

   // ---------------------------------------------------------------------
   // Solve loop (solver_solve.cpp)
   // ---------------------------------------------------------------------

   bool checkTimeLimit(bool force);
   void resetTimeCheck();
   void testVecs();

   // ---------------------------------------------------------------------
   // Status and solution queries (solver_queries.cpp)
   // ---------------------------------------------------------------------

   SolverStatus solverStatus() const;
   /// The last solve ended INFEASIBLE with a dual Farkas vector to fetch.
   /// False when the cause cannot be put as a proof over the rows (crossed
   /// column bounds): fetchDualFarkas then gives the zero vector.
   bool hasDualFarkas() const;
   /// The last solve ended UNBOUNDED with a primal ray to fetch.
   bool hasPrimalRay() const;
   SolverStatus fetchSolution(double* value, DenseVectorView<double>* x,
                              DenseVectorView<double>* s, DenseVectorView<double>* y,
                              DenseVectorView<double>* d);
   void storePrimal(const DenseVectorView<double>& x);
   void storeSlacks(const DenseVectorView<double>& s);
   void storeDual(const DenseVectorView<double>& y);
   void storeReducedCosts(const DenseVectorView<double>& d);
   double nonbasicObjectivePart() const;

   // ---------------------------------------------------------------------
   // Bounds and right-hand sides (solver_bounds.cpp)
   // ---------------------------------------------------------------------

   void copyPrimalBounds();
   void setDualBoundsFromStatuses();
   void setDualBoundsFromBoundTypes();
   void dualBoundsForStatus(VectorStatus status, double& upper, double& lower) const;
   void fillEnterBoundsOfRow(int position, int row);
   void fillEnterBoundsOfColumn(int position, int column);
   void fillLeaveBoundsOfRow(int position, int row);
   void fillLeaveBoundsOfColumn(int position, int column);
   void rebuildFrhs();
   void subtractNonbasicCovectorsFromFrhs(const DenseVector<double>& first,
                                          const DenseVector<double>& second);
   void warnBoundViolations() const;

   // ---------------------------------------------------------------------
   // Pricing and test vectors (solver_pricing.cpp)
   // ---------------------------------------------------------------------

   void rebuildPvec();
   double rebuildPvecAt(int i);
   double rebuildTestAt(int i);
   double testValueOf(int i, VectorStatus status) const;
   double coTestValueOf(int i, VectorStatus status) const;
   void rebuildTest();
   void rebuildCoTest();
   void rebuildLeaveTest();
   void adjustTest();
   void adjustCoTest();
   void adjustLeaveTest();

   // ---------------------------------------------------------------------
   // Steps (solver_enter.cpp, solver_leave.cpp)
   // ---------------------------------------------------------------------

   /// One entering step; false only after a claim of unboundedness or infeasibility.
   bool enter(VectorId& enterId);
   /// One leaving step; false only after a claim of unboundedness or infeasibility.
   bool leave(int leavePos);

   // ---------------------------------------------------------------------
   // Bound shifting (solver_shift.cpp)
   // ---------------------------------------------------------------------

   void shiftViolatedFvecBounds();
   void shiftViolatedPricingBounds();

   // perturbation work routines (solver_shift.cpp): over the listed nonzeros
   // of `update`'s delta, from the last listed minus `start` down, stepping
   // by `stride`. The first two add their moves to totalShift, the status
   // forms return the sum of their moves.
   void perturbBoundsDown(const DeltaVector<double>& update, DenseVector<double>& lower,
                          DenseVector<double>& upper, double eps, double tol, int start,
                          int stride);
   void perturbBoundsUp(const DeltaVector<double>& update, DenseVector<double>& lower,
                        DenseVector<double>& upper, double eps, double tol, int start,
                        int stride);
   double perturbStatusBoundsDown(const DeltaVector<double>& update, DenseVector<double>& lower,
                                  DenseVector<double>& upper, double eps, double tol,
                                  const GrowArray<int>& statuses, int start, int stride);
   double perturbStatusBoundsUp(const DeltaVector<double>& update, DenseVector<double>& lower,
                                DenseVector<double>& upper, double eps, double tol,
                                const GrowArray<int>& statuses, int start, int stride);

   // ---------------------------------------------------------------------
   // Reactions to bound and side changes (solver_changes.cpp)
   // ---------------------------------------------------------------------

   /// The new status of an entry whose lower bound (upper bound, left or
   /// right side) became `newValue` while the other one is `other`.
   void adjustStatusForNewLower(int& status, double newValue, double other, int j);
   void adjustStatusForNewUpper(int& status, double newValue, double other, int j);
   void adjustStatusForNewLeftSide(int& status, double newValue, double other, int i);
   void adjustStatusForNewRightSide(int& status, double newValue, double other, int i);

private:
   /// Aims vectorSet, covectorSet, the role pointers and the loaded basis
   /// vectors at this object's own storage by the current representation
   /// (solver.cpp).
   void aimRolePointers();
   /// Basis and stored status after rows were removed: the dual claims fall.
   void moveStatusAfterRowRemoval(bool basisExisted);
   /// Basis and stored status after columns were removed: the primal claims fall.
   void moveStatusAfterColumnRemoval(bool basisExisted);
   /// The parts of loadProblem and takeProblem before and after the LP
   /// arrives (solver_load.cpp).
   void prepareLoad();
   void finishLoad();
};

/// The value's name in capitals; any other value "?other?". No line end.
std::ostream& operator<<(std::ostream& out, TvnSolver::SolverStatus status);
/// "ENTER", "LEAVE"; any other value "?other?".
std::ostream& operator<<(std::ostream& out, TvnSolver::AlgorithmType type);
/// "ROW", "COLUMN"; any other value "?other?".
std::ostream& operator<<(std::ostream& out, TvnSolver::Representation rep);

} // namespace tarven

#endif
