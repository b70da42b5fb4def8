#ifndef TARVEN_DRIVER_TARVEN_H
#define TARVEN_DRIVER_TARVEN_H

#include <iosfwd>
#include <string>
#include <vector>

#include "basis/var_status.h"
#include "driver/parameters.h"
#include "driver/solution_record.h"
#include "foundation/arrays.h"
#include "foundation/dense_vector.h"
#include "foundation/rational.h"
#include "foundation/sparse_vector.h"
#include "lp/lpbase.h"
#include "lp/lpcol.h"
#include "lp/lpcolset.h"
#include "lp/lprow.h"
#include "lp/lprowset.h"
#include "lu/slufactor.h"
#include "presolve/main_sm.h"
#include "presolve/simplifier.h"
#include "scaling/equili_sc.h"
#include "scaling/geomet_sc.h"
#include "scaling/scaler.h"
#include "simplex/pricers/auto.h"
#include "simplex/pricers/dantzig.h"
#include "simplex/pricers/devex.h"
#include "simplex/pricers/parmult.h"
#include "simplex/pricers/steep.h"
#include "simplex/ratiotesters/bound_flipping_rt.h"
#include "simplex/ratiotesters/default_rt.h"
#include "simplex/ratiotesters/fast_rt.h"
#include "simplex/ratiotesters/harris_rt.h"
#include "simplex/solver.h"
#include "simplex/starter.h"
#include "simplex/starters/sum_st.h"
#include "simplex/starters/vector_st.h"
#include "simplex/starters/weight_st.h"

namespace tarven
{

class NameTable;
class OwnedIndexSet;
class PreprocessedSolve;
class SolveStatistics;

/// The source revision text of the build ("unknown" in this system).
const char* buildRevisionHash();

/// The driver: one object owns every part of the solver for its lifetime
/// (the simplex solver with its LU solver, the presolver, the scalers,
/// starters, pricers and ratio testers, the floating-point and the rational
/// LP, the stored basis, the two solution records, the parameters and the
/// statistics) and offers the programmatic interface of the system.
///
/// The floating-point LP has two homes: inside `simplexSolver` (then
/// `realProblemInSolver` is set, `realProblem` points at the solver and the
/// basis lives in the solver's basis) or as a separate LP owned by the
/// driver while the solver works on a presolved or scaled copy (then the
/// basis, when known, is kept in `storedRowStatus` and `storedColStatus`).
/// A separate LP and the rational LP are made with `new` and released with
/// `delete`.
///
/// The operations are spread over files by concern: construction and copies
/// (tarven.cpp), parameter setters (tarven_setters.cpp), settings files
/// (tarven_settings.cpp), LP access and changes (tarven_lp.cpp, with the
/// basis repair in tarven_lp_workers.cpp, and its rational twin
/// tarven_lp_rational.cpp), LP synchronization (tarven_sync.cpp), basis
/// access (tarven_basis.cpp), the floating-point solve (tarven_solve.cpp,
/// each pass through preprocessed_solve.cpp), result queries
/// (tarven_results.cpp and tarven_results_rational.cpp), reports
/// (tarven_report.cpp), LP, basis and snapshot files (tarven_files.cpp) and
/// the exact solve (exact/tarven_exact_*.cpp, its floating-point solves in
/// exact/tarven_exact_fpsolve.cpp, each through preprocessed_solve.cpp).
///
/// The data members are public for inspection (tests, tools); change them
/// only through the operations, which keep the invariants above.
class Tarven
{
public:
   /// The status the driver adds to TvnSolver::SolverStatus: presolve proved
   /// the LP dual infeasible, so it is infeasible or unbounded.
   enum : int
   {
      INFEASIBLE_OR_UNBOUNDED = 4
   };

   // ---------------------------------------------------------------------
   // Members, in declaration order (construction runs in this order)
   // ---------------------------------------------------------------------

   SolveStatistics* solveStatistics;       ///< owned; clocks of processor time
   ParameterSettings* parameterSettings;   ///< owned; the 38 parameter values
   TvnSolver simplexSolver;                ///< also the floating-point LP while realProblemInSolver
   SLUFactor luSolver;                     ///< attached to simplexSolver without ownership
   TvnMainSM presolver;
   TvnEquiliSC uniEquilibriumScaler;       ///< SCALER_UNI_EQUILIBRIUM
   TvnEquiliSC biEquilibriumScaler;        ///< SCALER_BI_EQUILIBRIUM
   TvnGeometSC geometricScaler;            ///< SCALER_GEOMETRIC: one round
   TvnGeometSC iteratedGeometricScaler;    ///< SCALER_ITERATED_GEOMETRIC: eight rounds
   TvnWeightST weightStarter;              ///< STARTER_WEIGHT
   TvnSumST sumStarter;                    ///< STARTER_SUM
   TvnVectorST vectorStarter;              ///< STARTER_VECTOR
   TvnAutoPR autoPricer;                   ///< PRICER_AUTO
   TvnDantzigPR dantzigPricer;             ///< PRICER_DANTZIG
   TvnParMultPR parMultPricer;             ///< PRICER_PARMULT
   TvnDevexPR devexPricer;                 ///< PRICER_DEVEX
   TvnSteepPR quickSteepPricer;            ///< PRICER_QUICKSTEEP: simple initial weights
   TvnSteepExPR steepPricer;               ///< PRICER_STEEP: computed initial weights
   TvnDefaultRT textbookTester;            ///< RATIOTESTER_TEXTBOOK
   TvnHarrisRT harrisTester;               ///< RATIOTESTER_HARRIS
   TvnFastRT fastTester;                   ///< RATIOTESTER_FAST
   TvnBoundFlippingRT boundFlippingTester; ///< RATIOTESTER_BOUNDFLIPPING
   TvnLPBase<double>* realProblem;         ///< &simplexSolver, or a separate LP owned here
   TvnSimplifier* activeSimplifier;        ///< &presolver or null; never owned
   TvnScaler* activeScaler;                ///< one of the four scalers or null; never owned
   /// One of the three starters or null; never owned. The floating-point
   /// path attaches it to the solver (without ownership) when it solves
   /// from scratch, i.e. without a known basis.
   TvnStarter* activeStarter;
   bool realProblemInSolver;               ///< realProblem == &simplexSolver
   TvnLPBase<Rational>* rationalProblem;   ///< owned; null while no rational LP exists
   LPColSetBase<Rational> slackColumns;    ///< slack columns of the rational equality form
   DenseVector<Rational> unboundedTestLower;       ///< bounds saved by the unboundedness test
   DenseVector<Rational> unboundedTestUpper;
   DenseVector<Rational> unboundedTestRightSides;
   DenseVector<Rational> feasibilityTestObjective; ///< user's sense; saved by the feasibility test
   DenseVector<Rational> feasibilityTestRightSides;
   DenseVector<Rational> feasibilityTestLower;
   DenseVector<Rational> feasibilityTestUpper;
   int rowsBeforeLifting;                  ///< set by the lifting before any use
   int columnsBeforeLifting;
   int lastStatus;                         ///< a TvnSolver::SolverStatus or INFEASIBLE_OR_UNBOUNDED
   int solveModeUsed;                      ///< 0 after a floating-point solve, 2 after a rational one
   GrowArray<VarStatus> storedRowStatus;   ///< one per row while the LP is separate and basisKnown
   GrowArray<VarStatus> storedColStatus;   ///< one per column, likewise
   SolutionRecord<double> realSolution;
   SolutionRecord<Rational> rationalSolution;
   bool basisKnown;                        ///< a basis of the floating-point LP is available
   bool realSolutionKnown;                 ///< realSolution belongs to the current LPs
   bool rationalSolutionKnown;             ///< rationalSolution belongs to the current LPs

   // ---------------------------------------------------------------------
   // Construction, copies (tarven.cpp)
   // ---------------------------------------------------------------------

   /// An empty LP in the solver, no rational LP, no basis, no solution,
   /// status UNKNOWN, every parameter at its default with its side effects.
   Tarven();
   /// Builds its own members, then assigns from `other`.
   Tarven(const Tarven& other);
   /// Takes over parameters, statistics, LPs, solutions and the basis; the
   /// solver is then re-attached to this driver's own LU solver, pricer and
   /// ratio tester (without ownership), so the setters act on what it uses.
   Tarven& operator=(const Tarven& other);
   virtual ~Tarven();

   /// activeSimplifier and activeScaler from the parameters `simplifier` and
   /// `scaler`; a value outside their ranges leaves the pointer alone.
   void attachPreprocessors();
   /// activeSimplifier := activeScaler := null.
   void detachPreprocessors();
   /// lastStatus := UNKNOWN, every validity bit of both records cleared,
   /// both solution flags false; basisKnown stays.
   void invalidateSolution();
   /// Creates an empty rational LP when there is none.
   void ensureRationalLP();

   // ---------------------------------------------------------------------
   // Parameters: getters and setters (tarven_setters.cpp)
   // ---------------------------------------------------------------------

   bool boolParameterValue(BoolParameterIndex index) const;
   int intParameterValue(IntParameterIndex index) const;
   double realParameterValue(RealParameterIndex index) const;
   const ParameterSettings& settingsRecord() const;

   /// Each setter checks the value against the parameter table, applies the
   /// parameter's side effects and stores it; true when the value is now in
   /// force. They never print. `quiet` is not used; `init` (constructor and
   /// applySettings with init) repeats the side effects of an unchanged value.
   bool changeBoolParameter(BoolParameterIndex index, bool value, bool quiet = false,
                            bool init = false);
   bool changeIntParameter(IntParameterIndex index, int value, bool quiet = false,
                           bool init = false);
   bool changeRealParameter(RealParameterIndex index, double value, bool quiet = false,
                            bool init = false);
   /// Passes every value of `settings` through its setter; true when all
   /// were accepted.
   bool applySettings(const ParameterSettings& settings, bool quiet = false, bool init = false);
   /// The parameters that differ from their defaults, on the current level's stream.
   void printChangedParameters() const;

   // ---------------------------------------------------------------------
   // Settings files (tarven_settings.cpp)
   // ---------------------------------------------------------------------

   bool writeSettingsFile(const char* fileName, bool onlyChanged = false) const;
   bool readSettingsFile(const char* fileName);
   /// Parses one line in place (writes string ends into it) and applies it.
   bool applySettingsLine(char* line, int lineNumber);
   /// The same grammar for one setting text (the command line).
   bool applySettingString(const char* text);

   // ---------------------------------------------------------------------
   // Reading the floating-point LP (tarven_lp.cpp). A row or column number
   // outside the LP throws TvnInterfaceException, as does a range with one.
   // ---------------------------------------------------------------------

   int rowCount() const;
   int columnCount() const;
   int nonzeroCount() const;
   double smallestAbsEntry() const;
   double largestAbsEntry() const;
   void extractRow(int i, LPRowRecord<double>& row) const;
   void extractRows(int start, int end, LPRowSetBase<double>& rows) const;
   const SparseVector<double>& rowVector(int i) const;
   const DenseVector<double>& rightSideVector() const;
   double rightSide(int i) const;
   const DenseVector<double>& leftSideVector() const;
   double leftSide(int i) const;
   RowKind rowKind(int i) const;
   void extractColumn(int j, LPColRecord<double>& column) const;
   void extractColumns(int start, int end, LPColSetBase<double>& columns) const;
   const SparseVector<double>& columnVector(int j) const;
   const DenseVector<double>& upperBoundVector() const;
   double upperBound(int j) const;
   const DenseVector<double>& lowerBoundVector() const;
   double lowerBound(int j) const;
   /// The objective in the user's sense; `objective` needs one entry per column.
   void extractObjective(DenseVector<double>& objective) const;
   double objective(int j) const;
   const DenseVector<double>& storedObjectiveVector() const;
   double storedObjective(int j) const;

   // ---------------------------------------------------------------------
   // Changing the floating-point LP (tarven_lp.cpp). Each change keeps the
   // stored basis consistent, reaches the rational LP under SYNCMODE_AUTO
   // and invalidates the solution. Under SYNCMODE_AUTO a NaN or an IEEE
   // infinity among the numbers of a change throws TvnInterfaceException
   // before either LP changes.
   // ---------------------------------------------------------------------

   void appendRow(const LPRowRecord<double>& row);
   void appendRows(const LPRowSetBase<double>& rows);
   void appendColumn(const LPColRecord<double>& column);
   void appendColumns(const LPColSetBase<double>& columns);
   void replaceRow(int i, const LPRowRecord<double>& row);
   void setLeftSideVector(const DenseVectorView<double>& lhs);
   void setLeftSide(int i, double value);
   void setRightSideVector(const DenseVectorView<double>& rhs);
   void setRightSide(int i, double value);
   void setSideVectors(const DenseVectorView<double>& lhs, const DenseVectorView<double>& rhs);
   void setSides(int i, double lhs, double rhs);
   void replaceColumn(int j, const LPColRecord<double>& column);
   void setLowerVector(const DenseVectorView<double>& lower);
   void setLower(int j, double value);
   void setUpperVector(const DenseVectorView<double>& upper);
   void setUpper(int j, double value);
   void setBoundVectors(const DenseVectorView<double>& lower, const DenseVectorView<double>& upper);
   void setBounds(int j, double lower, double upper);
   /// The objective in the user's sense.
   void setObjectiveVector(const DenseVectorView<double>& objective);
   void setObjective(int j, double value);
   void setEntry(int i, int j, double value);
   /// Removes row i; the last row takes its number.
   void deleteRow(int i);
   /// Removes every row i with perm[i] < 0; perm[i] receives each kept row's
   /// new number.
   void deleteFlaggedRows(int perm[]);
   /// Removes the listed rows; an index outside the LP throws
   /// TvnInterfaceException before anything changes. `perm`, when given,
   /// has one entry per row and receives the renumbering.
   void deleteRows(const int list[], int n, int perm[] = nullptr);
   void deleteRowRange(int start, int end, int perm[] = nullptr);
   void deleteColumn(int j);
   void deleteFlaggedColumns(int perm[]);
   void deleteColumns(const int list[], int n, int perm[] = nullptr);
   void deleteColumnRange(int start, int end, int perm[] = nullptr);
   /// Empties the LP (and the rational LP under SYNCMODE_AUTO); forgets the basis.
   void clearProblem();

   /// perm := the identity over `size` places, then -1 at every listed
   /// index. False, with perm unchanged, when an index lies outside
   /// 0 .. size-1.
   static bool indexListToPermutation(const int* indices, int count, int* perm, int size);
   /// perm[i] := -1 for first <= i <= last, i elsewhere, over `size` places.
   static void rangeToPermutation(int first, int last, int* perm, int size);

   // ---------------------------------------------------------------------
   // LP synchronization (tarven_sync.cpp)
   // ---------------------------------------------------------------------

   /// Under SYNCMODE_MANUAL: the floating-point LP := the converted rational
   /// LP, and the basis is forgotten. Otherwise nothing.
   void syncRealFromRational();
   /// Under SYNCMODE_MANUAL: the rational LP := the exact floating-point LP.
   void syncRationalFromReal();

   // ---------------------------------------------------------------------
   // Floating-point solve (tarven_solve.cpp, the simplex run in tarven_run.cpp;
   // presolve, scaling and their undoing in preprocessed_solve.cpp)
   // ---------------------------------------------------------------------

   /// The one solve operation: the floating-point path or the exact solve,
   /// by `solvemode` and the tolerances. Returns lastStatus.
   int solveProblem();
   void solveInFloatingPoint();
   /// The answer for an LP without rows and columns (both paths).
   void solveEmptyProblem(bool floatingPoint);
   /// One pass; true when a pass on the original LP is to follow.
   bool presolveScaleAndRun(bool usePreprocessing);
   bool assessRealResult(SimplifyResult result, const PreprocessedSolve& pass);
   void restoreOriginalBasis(const PreprocessedSolve& pass);
   /// One simplex run on whatever LP the solver holds. The retry on a
   /// scaled copy and the two retries after it are left out inside
   /// refinement, whose own ladder of scale and tolerance changes answers
   /// such runs better.
   void runRealSimplex(bool retryScaledCopy = true);
   /// One simplex call with the remaining iteration and time limits, counted
   /// in the statistics; false when it ended in a singular basis or by cycling.
   bool solveCountingRun(bool fromBasis);
   /// A retry of runRealSimplex: a scaled copy, then the LP from the basis
   /// that run ended in; the tolerances are those the run was given. False
   /// as solveCountingRun for the run on the LP.
   bool retryOnScaledCopy(TvnSolver::AlgorithmType algorithm, double feastol, double opttol);
   void captureRealSolution();
   /// Makes sure the solver holds the floating-point LP (and a known basis).
   void loadRealLPIntoSolver();
   /// The exact path of solveProblem, chosen by `solvemode` 2 or by
   /// tolerances below 1e-9 under `solvemode` 1.
   void solveExactPath();

   // ---------------------------------------------------------------------
   // Basis access (tarven_basis.cpp)
   // ---------------------------------------------------------------------

   bool basisAvailable() const;
   /// A TvnBasis::BasisStatus.
   int basisState();
   VarStatus basisRowStatus(int i) const;
   VarStatus basisColumnStatus(int j) const;
   /// rows and columns with room for every row and column.
   void fetchBasis(VarStatus* rows, VarStatus* columns);
   /// One entry per basis position: column j as j, the slack of row i as -1-i.
   void fetchBasisIndices(int* indices);
   void setBasis(const VarStatus* rows, const VarStatus* columns);
   void clearBasis();
   bool quickConditionEstimate(double& estimate);
   bool thoroughConditionEstimate(double& estimate);
   /// Row r of B^-1; coefficients has one entry per row.
   bool basisInverseRow(int r, double* coefficients);
   /// Column c of B^-1; coefficients has one entry per row.
   bool basisInverseColumn(int c, double* coefficients);
   /// solution := B^-1 rhs, both with one entry per row.
   bool basisInverseTimesVector(const double* rhs, double* solution);

   // ---------------------------------------------------------------------
   // Result queries (tarven_results.cpp)
   // ---------------------------------------------------------------------

   int solveStatus() const;
   bool primalAvailable() const;
   bool unboundedRayAvailable() const;
   bool dualAvailable() const;
   bool farkasRayAvailable() const;
   double objectiveValue();
   bool fetchPrimal(DenseVector<double>& x);
   bool fetchSlacks(DenseVector<double>& s);
   bool fetchUnboundedRay(DenseVector<double>& ray);
   bool fetchDual(DenseVector<double>& y);
   bool fetchReducedCosts(DenseVector<double>& d);
   bool fetchFarkasRay(DenseVector<double>& farkas);
   bool measureBoundViolation(double& maxViolation, double& sumViolation);
   bool measureRowViolation(double& maxViolation, double& sumViolation);
   bool measureReducedCostViolation(double& maxViolation, double& sumViolation);
   bool measureDualViolation(double& maxViolation, double& sumViolation);
   int iterationCount() const;
   double solvingTime() const;

   // ---------------------------------------------------------------------
   // Reports and status texts (tarven_report.cpp)
   // ---------------------------------------------------------------------

   std::ostream& reportStatusLine(std::ostream& out, int status) const;
   void showVersionLine() const;
   void reportSummary(std::ostream& out);
   void reportStatistics(std::ostream& out);
   void reportSolutionQuality(std::ostream& out);
   void reportTimingStatistics(std::ostream& out);
   std::string statisticsText() const;
   const char* activeStarterName() const;
   const char* activeSimplifierName() const;
   const char* activeScalerName() const;
   const char* activePricerName() const;
   const char* activeRatioTesterName() const;

   // ---------------------------------------------------------------------
   // LP, basis and snapshot files (tarven_files.cpp)
   // ---------------------------------------------------------------------

   /// loadProblemFileRational under READMODE_RATIONAL, else loadProblemFileReal.
   bool loadProblemFile(const char* fileName, NameTable* rowNames = nullptr,
                        NameTable* colNames = nullptr, OwnedIndexSet* integerColumns = nullptr);
   /// Reads an MPS or LP-format file into the floating-point LP; forgets the
   /// basis and solution and resets the statistics.
   bool loadProblemFileReal(const char* fileName, NameTable* rowNames = nullptr,
                            NameTable* colNames = nullptr,
                            OwnedIndexSet* integerColumns = nullptr);
   /// Reads the file into the rational LP (built with the exact solve).
   bool loadProblemFileRational(const char* fileName, NameTable* rowNames = nullptr,
                                NameTable* colNames = nullptr,
                                OwnedIndexSet* integerColumns = nullptr);
   bool saveProblemFile(const char* fileName, const NameTable* rowNames = nullptr,
                        const NameTable* colNames = nullptr,
                        const OwnedIndexSet* integerColumns = nullptr) const;
   bool saveProblemFileRational(const char* fileName, const NameTable* rowNames = nullptr,
                                const NameTable* colNames = nullptr,
                                const OwnedIndexSet* integerColumns = nullptr) const;
   bool loadBasisFile(const char* fileName, const NameTable* rowNames = nullptr,
                      const NameTable* colNames = nullptr);
   bool saveBasisFile(const char* fileName, const NameTable* rowNames = nullptr,
                      const NameTable* colNames = nullptr);
   void saveSnapshot(const char* baseName, const NameTable* rowNames = nullptr,
                     const NameTable* colNames = nullptr);
   void saveSnapshotRational(const char* baseName, const NameTable* rowNames = nullptr,
                             const NameTable* colNames = nullptr);

   // ---------------------------------------------------------------------
   // Exact solve by iterative refinement (exact/tarven_exact_*.cpp)
   // Rational twins of the LP readers and changes (names ending in
   // `Rational`), rational queries and measures, the consistency check of
   // the two LPs, and the private helpers of the exact solve.
   // ---------------------------------------------------------------------

   // Reading the rational LP (tarven_lp_rational.cpp). Without one the
   // counts answer as for an empty LP and the readers of its data throw; so
   // does a row or column number outside it.
   int rowCountRational() const;
   int columnCountRational() const;
   int nonzeroCountRational() const;
   Rational smallestAbsEntryRational() const;
   Rational largestAbsEntryRational() const;
   void extractRowRational(int i, LPRowRecord<Rational>& row) const;
   void extractRowsRational(int start, int end, LPRowSetBase<Rational>& rows) const;
   const SparseVector<Rational>& rowVectorRational(int i) const;
   const DenseVector<Rational>& rightSideVectorRational() const;
   Rational rightSideRational(int i) const;
   const DenseVector<Rational>& leftSideVectorRational() const;
   Rational leftSideRational(int i) const;
   RowKind rowKindRational(int i) const;
   void extractColumnRational(int j, LPColRecord<Rational>& column) const;
   void extractColumnsRational(int start, int end, LPColSetBase<Rational>& columns) const;
   const SparseVector<Rational>& columnVectorRational(int j) const;
   const DenseVector<Rational>& upperBoundVectorRational() const;
   Rational upperBoundRational(int j) const;
   const DenseVector<Rational>& lowerBoundVectorRational() const;
   Rational lowerBoundRational(int j) const;
   void extractObjectiveRational(DenseVector<Rational>& objective) const;
   Rational objectiveRational(int j) const;
   const DenseVector<Rational>& storedObjectiveVectorRational() const;
   Rational storedObjectiveRational(int j) const;

   // Changing the rational LP (tarven_lp_rational.cpp). Nothing happens under
   // SYNCMODE_REAL_ONLY; under SYNCMODE_AUTO the floating-point LP gets the
   // converted change (with its basis repair); every change invalidates
   // the solution.
   void appendRowRational(const LPRowRecord<Rational>& row);
   void appendRowsRational(const LPRowSetBase<Rational>& rows);
   void appendColumnRational(const LPColRecord<Rational>& column);
   void appendColumnsRational(const LPColSetBase<Rational>& columns);
   void replaceRowRational(int i, const LPRowRecord<Rational>& row);
   void setLeftSideVectorRational(const DenseVectorView<Rational>& lhs);
   void setLeftSideRational(int i, const Rational& value);
   void setRightSideVectorRational(const DenseVectorView<Rational>& rhs);
   void setRightSideRational(int i, const Rational& value);
   void setSideVectorsRational(const DenseVectorView<Rational>& lhs,
                               const DenseVectorView<Rational>& rhs);
   void setSidesRational(int i, const Rational& lhs, const Rational& rhs);
   void replaceColumnRational(int j, const LPColRecord<Rational>& column);
   void setLowerVectorRational(const DenseVectorView<Rational>& lower);
   void setLowerRational(int j, const Rational& value);
   void setUpperVectorRational(const DenseVectorView<Rational>& upper);
   void setUpperRational(int j, const Rational& value);
   void setBoundVectorsRational(const DenseVectorView<Rational>& lower,
                                const DenseVectorView<Rational>& upper);
   void setBoundsRational(int j, const Rational& lower, const Rational& upper);
   /// The objective in the user's sense.
   void setObjectiveVectorRational(const DenseVectorView<Rational>& objective);
   void setObjectiveRational(int j, const Rational& value);
   void setEntryRational(int i, int j, const Rational& value);
   void deleteRowRational(int i);
   void deleteFlaggedRowsRational(int perm[]);
   void deleteRowsRational(const int list[], int n, int perm[] = nullptr);
   void deleteRowRangeRational(int start, int end, int perm[] = nullptr);
   void deleteColumnRational(int j);
   void deleteFlaggedColumnsRational(int perm[]);
   void deleteColumnsRational(const int list[], int n, int perm[] = nullptr);
   void deleteColumnRangeRational(int start, int end, int perm[] = nullptr);
   void clearProblemRational();

   // Exact result queries (tarven_results_rational.cpp).
   Rational objectiveValueRational();
   bool fetchPrimalRational(DenseVector<Rational>& x);
   bool fetchSlacksRational(DenseVector<Rational>& s);
   bool fetchUnboundedRayRational(DenseVector<Rational>& ray);
   bool fetchDualRational(DenseVector<Rational>& y);
   bool fetchReducedCostsRational(DenseVector<Rational>& d);
   bool fetchFarkasRayRational(DenseVector<Rational>& farkas);
   bool measureBoundViolationRational(Rational& maxViolation, Rational& sumViolation);
   bool measureRowViolationRational(Rational& maxViolation, Rational& sumViolation);
   bool measureReducedCostViolationRational(Rational& maxViolation, Rational& sumViolation);
   bool measureDualViolationRational(Rational& maxViolation, Rational& sumViolation);

   /// Compares the two LPs and reports every difference at level 0; true
   /// when none was found (tarven_consistency.cpp); false without a rational LP.
   bool compareRealAndRationalLP(bool checkVectors, bool checkMatrix, bool quiet);

   // The exact solve (exact/tarven_exact_solve.cpp). solveExactly is the exact
   // path of solveProblem: it prepares the rational LP by `syncmode` and
   // runs solveWithRefinement.
   void solveExactly();
   void solveWithRefinement();

   // Building blocks of the exact solve; public so that tests reach them.
   // Rational LP transformations (exact/tarven_exact_transform.cpp).
   void transformToEqualityForm();
   void undoEqualityForm(SolutionRecord<Rational>& solution);
   void liftCoefficients();
   void projectLiftedSolution(SolutionRecord<Rational>& solution);
   // The refinement loop (exact/tarven_exact_refine.cpp).
   void refineSolution(SolutionRecord<Rational>& solution, bool acceptUnbounded,
                       bool acceptInfeasible, int minRounds, bool& primalFeasible,
                       bool& dualFeasible, bool& infeasible, bool& unbounded, bool& stopped,
                       bool& error);
   void recomputeRefinedSolution(SolutionRecord<Rational>& solution);
   // Certificates of unboundedness and infeasibility
   // (exact/tarven_exact_certificates.cpp).
   void testUnboundedness(SolutionRecord<Rational>& solution, bool& hasRay, bool& error);
   void testFeasibility(SolutionRecord<Rational>& solution, bool& infeasible, bool& error,
                        bool pointIsAnswer = false);
   bool refineAuxiliaryLP(SolutionRecord<Rational>& solution, int& refinements);
   void setupUnboundednessLP();
   void undoUnboundednessLP(SolutionRecord<Rational>& solution, bool hasRay);
   void setupFeasibilityLP();
   void undoFeasibilityLP(SolutionRecord<Rational>& solution, bool infeasible);
   /// Checks the record's Farkas ray exactly and looks for a box around the
   /// origin without feasible points; messages only. The answer: the ray
   /// was verified or a box computed (false: the ray proves too little).
   bool computeFarkasBox(const SolutionRecord<Rational>& solution, bool usesFeasibilityLP);
   /// One feasibility test without the exact check of its ray.
   void runFeasibilityTest(SolutionRecord<Rational>& solution, bool& infeasible, bool& error);
   /// The record's Farkas ray proves the LP in equality form infeasible,
   /// exactly or for every point inside the box of radius 1e30.
   bool farkasRayProves(const SolutionRecord<Rational>& solution);
   /// The floating-point solver's Farkas ray in the record, as it is or
   /// rounded to simple fractions, proves infeasibility exactly (it then
   /// becomes the record's only part).
   bool solverFarkasRayProves(SolutionRecord<Rational>& solution);
   /// Exact dual simplex steps from the basis of a floating-point
   /// infeasibility claim to an exact Farkas ray (then the record's only
   /// part); false when none is found within the step limit.
   bool exactFarkasFromBasis(SolutionRecord<Rational>& solution,
                             const GrowArray<VarStatus>& rowStatus,
                             const GrowArray<VarStatus>& colStatus);
   /// The most rows of an LP that gets exact simplex steps: exact
   /// factorizations of larger bases take far longer than the refinement.
   static constexpr int largestExactStepRows = 1000;
   /// Exact primal simplex steps from the stored basis (see
   /// exact/tarven_exact_basissimplex.cpp): OPTIMAL with the exact optimum
   /// in the record and its basis stored, UNBOUNDED with an exactly feasible
   /// point and an exact ray in the record, UNKNOWN without change.
   /// INFEASIBLE with an exact Farkas ray (the record's only part) when the
   /// sum of infeasibilities cannot fall. effortBudget bounds the work of
   /// the exact solves (0: the default, about ten seconds).
   int exactSimplexFromBasis(SolutionRecord<Rational>& solution, int stepLimit,
                             long effortBudget = 0);
   /// The last resort of the exact solve when refinement and tests end
   /// without an answer: exact simplex steps on the LP in equality form
   /// (see exact/tarven_exact_solve.cpp).
   int solveByExactSteps();
   /// The record's primal values are exactly feasible and its unbounded ray
   /// an exact ray of the LP in equality form (A r = 0, in the recession
   /// cone of the bounds, c.r < 0).
   bool exactUnboundedProofHolds(const SolutionRecord<Rational>& solution) const;
   /// Sets to 0 the Farkas ray entries whose sign needs an infinite side.
   void dropFarkasEntriesOnInfiniteSides(SolutionRecord<Rational>& solution);
   // Floating-point solves inside the refinement (exact/tarven_exact_fpsolve.cpp).
   enum ExactLimit
   {
      LIMIT_NONE = 0,
      LIMIT_TIME,
      LIMIT_ITERATIONS,
      LIMIT_REFINEMENTS,
      LIMIT_STALLING_REFINEMENTS
   };
   ExactLimit reachedLimit() const;
   bool limitReached() const;
   int solveRealForRefinement(bool fromScratch, DenseVector<double>& primal,
                              DenseVector<double>& dual, GrowArray<VarStatus>& rowStatus,
                              GrowArray<VarStatus>& colStatus);
   int solveRealWithFallbacks(bool acceptUnbounded, bool acceptInfeasible,
                              DenseVector<double>& primal, DenseVector<double>& dual,
                              GrowArray<VarStatus>& rowStatus, GrowArray<VarStatus>& colStatus);

   /// One matrix entry that the lifting moved, with its original value.
   struct LiftedEntry
   {
      int row;
      int column;
      Rational value;
   };
   /// The entries moved by the last lifting, in the order of the moves.
   std::vector<LiftedEntry> liftedEntries;
   /// The column of the first slack of the equality form (set by it).
   int firstSlackColumn = 0;
   /// Set by the refinement loop when a correction could no longer be
   /// represented in double precision (a violation below the range of the
   /// scale factors); the exact solve then ends as at a reached limit.
   bool refinementPrecisionExhausted = false;
   /// Set by the refinement loop when exact simplex steps ended it with an
   /// exactly feasible point and an exact unbounded ray in its record.
   bool exactUnboundedProof = false;
   /// Set while the refinement loop solves an auxiliary LP of the
   /// unboundedness or feasibility test.
   bool refiningAuxiliaryLP = false;
   /// The statuses of [A, -I] where exact simplex steps stopped short, one
   /// entry for each size of LP (the LP and its auxiliary LPs): later steps
   /// on an LP of that size go on from there.
   std::vector<std::vector<VarStatus>> exactReachedStatus;
   /// Whether exact steps on the rational LP as it is stopped short.
   bool exactStepsPending() const;
   /// In the stored basis, a row with a slack column whose own logical is
   /// basic while the slack is not trades places with its slack.
   void preferSlacksInBasis();
   /// The stored statuses into the solver when they fit its LP; true when
   /// the solver then holds a basis.
   bool importStoredBasis();

private:
   /// Builds the members only (tarven.cpp); both constructors delegate here.
   struct MembersOnly
   {
   };
   explicit Tarven(MembersOnly);

   // The strategy member that a parameter value selects (tarven.cpp); null
   // for "none" and for a value outside the parameter's range.
   TvnScaler* scalerForValue(int value);
   /// The one map from the values of `simplifier` and `scaler` to
   /// activeSimplifier and activeScaler; `index` names which, and a value
   /// outside the parameter's range leaves the pointer alone.
   void selectPreprocessor(IntParameterIndex index, int value);
   TvnStarter* starterForValue(int value);
   TvnPricer* pricerForValue(int value);
   TvnRatioTester* ratioTesterForValue(int value);
   /// Every default through its setter with init set (the constructor's last step).
   void applyDefaults();
   /// The solver's timer and the solving clock (the clock of the time
   /// limits) of the kind that the `timer` value asks for; "no timing" keeps
   /// honouring time limits by wall-clock time.
   void applyTimerType(int value);

   // ---------------------------------------------------------------------
   // Workers of the floating-point LP changes (tarven_lp_workers.cpp):
   // each applies its change to realProblem and repairs the stored basis;
   // the rational changes under SYNCMODE_AUTO call them too.
   // ---------------------------------------------------------------------

   /// While the LP lives in the solver, basisKnown follows the solver's
   /// basis and the answer is true; the stored statuses then need no repair.
   bool basisFollowsSolver();
   /// After an append: the solver's basis, or the stored statuses extended
   /// to the grown LP when a basis is known.
   void extendStoredBasis();

   void applyAppendRow(const LPRowRecord<double>& row);
   void applyAppendRows(const LPRowSetBase<double>& rows);
   void applyAppendColumn(const LPColRecord<double>& column);
   void applyAppendColumns(const LPColSetBase<double>& columns);
   void applyReplaceRow(int i, const LPRowRecord<double>& row);
   void applySetLeftSideVector(const DenseVectorView<double>& lhs);
   void applySetLeftSide(int i, double value);
   void applySetRightSideVector(const DenseVectorView<double>& rhs);
   void applySetRightSide(int i, double value);
   void applySetSideVectors(const DenseVectorView<double>& lhs,
                            const DenseVectorView<double>& rhs);
   void applySetSides(int i, double lhs, double rhs);
   void applyReplaceColumn(int j, const LPColRecord<double>& column);
   void applySetLowerVector(const DenseVectorView<double>& lower);
   void applySetLower(int j, double value);
   void applySetUpperVector(const DenseVectorView<double>& upper);
   void applySetUpper(int j, double value);
   void applySetBoundVectors(const DenseVectorView<double>& lower,
                             const DenseVectorView<double>& upper);
   void applySetBounds(int j, double lower, double upper);
   void applySetEntry(int i, int j, double value);
   void applyDeleteRow(int i);
   void applyDeleteFlaggedRows(int perm[]);
   void applyDeleteColumn(int j);
   void applyDeleteFlaggedColumns(int perm[]);

   /// The frame of every rational LP change (tarven_lp_rational.cpp): nothing
   /// under SYNCMODE_REAL_ONLY; otherwise `changeRational`, then under
   /// SYNCMODE_AUTO `changeReal`, then the solution is invalidated.
   template <class RationalChange, class RealChange>
   void changeRationalLP(RationalChange&& changeRational, RealChange&& changeReal);

   // Whole-LP copies between the number types (tarven_sync.cpp); the
   // synchronization clock runs when `timed` is set.
   void rebuildRealLP(bool timed);
   void rebuildRationalLP(bool timed);

   // The steps of refineSolution (exact/tarven_exact_refine.cpp), in their
   // order; Refinement holds the loop's working data.
   struct Refinement;
   bool solveFirstRefinementLP(Refinement& r);
   void measureRefinementViolations(Refinement& r);
   bool refinementStops(Refinement& r);
   void chooseRefinementScales(Refinement& r);
   void loadCorrectionLP(Refinement& r, const Rational& primalFactor, const Rational& dualFactor);
   void solveCorrectionLP(Refinement& r);
   void applyCorrection(Refinement& r);
   void recordRefinementOutcome(Refinement& r, bool rayFromBasis);
   bool finishRefinementExactly(Refinement& r);

   // Conversion of the other record on demand: ensureRealSolution with the
   // result queries (tarven_results.cpp), ensureRationalSolution with the
   // exact queries (tarven_results_rational.cpp).
   void ensureRealSolution();
   void ensureRationalSolution();
   /// The frame of the rational fetches (tarven_results_rational.cpp).
   template <class Part>
   bool fetchRationalPart(bool available, bool overRows, DenseVector<Rational>& target, Part part);
};

} // namespace tarven

#endif
