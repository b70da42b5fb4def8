// What the program prints for small LP files and options: each case lists
// the lines that must appear on standard output and standard error, and the
// texts that must not.

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/program.h"
#include "tests/app/program_runner.h"

using namespace tarven;
using testsupport::ProgramRun;
using testsupport::runTarven;
using testsupport::scratchPath;

namespace
{
/// Small LP files by name; written once per test run.
struct Files
{
   // A test may also add a path that the program itself writes, to have it removed with the
   // others.
   std::vector<std::string> paths;

   // The path is recorded before the file is opened, so even a partly written file is removed
   // later. The stream closes on return, so the text is complete before the program is started on
   // it.
   std::string write(const std::string& stem, const std::string& text)
   {
      paths.push_back(scratchPath(stem));
      std::ofstream file(paths.back(), std::ios::binary);
      file << text;
      return paths.back();
   }
   // Runs also when a fatal assertion leaves the test early. The result of remove is ignored, so a
   // path that was never created does no harm.
   ~Files()
   {
      for(const std::string& path : paths)
         std::remove(path.c_str());
   }
};

// An empty list checks nothing. expectCase requires exit code 0, so a run that must fail does not
// belong in such a table.
struct MessageCase
{
   const char* title;
   std::vector<std::string> arguments;
   std::vector<std::string> outLines; ///< whole lines of standard output
   std::vector<std::string> errLines; ///< whole lines of standard error
   // Matched as a substring, unlike the two lists above: "-0.0" also catches "-0.00000000e+00".
   std::vector<std::string> absent;   ///< texts on neither stream
};

/// True when `line` is one whole line of `text`.
bool hasLine(const std::string& text, const std::string& line)
{
   // The newline put before the text lets its first line match, and the one after the line rules
   // out longer lines: "ab" is not found in "abc\n". The last line of the text counts only if it
   // ends in a newline. A `line` with newlines inside matches several neighbouring lines, which
   // the test of the merged streams uses.
   const std::string framed = "\n" + line + "\n";
   return ("\n" + text).find(framed) != std::string::npos;
}

void expectCase(const MessageCase& c)
{
   SCOPED_TRACE(c.title);
   const ProgramRun run = runTarven(c.arguments);
   // Infeasible and unbounded problems count as solved, so they too must end with 0.
   EXPECT_EQ(run.exitCode, 0) << run.err;
   for(const std::string& line : c.outLines)
      EXPECT_TRUE(hasLine(run.out, line)) << "missing on stdout: " << line << "\n" << run.out;
   for(const std::string& line : c.errLines)
      EXPECT_TRUE(hasLine(run.err, line)) << "missing on stderr: " << line << "\n" << run.err;
   // Both streams are searched, so an unwanted text is found wherever it was written.
   for(const std::string& text : c.absent)
   {
      EXPECT_FALSE(run.outHas(text)) << "on stdout: " << text << "\n" << run.out;
      EXPECT_FALSE(run.errHas(text)) << "on stderr: " << text << "\n" << run.err;
   }
}

/// text with the figure of "Reading took <figure> seconds" replaced by T: a
/// slow machine may take longer than the 0.00 of a small file.
std::string maskReadingTime(std::string text)
{
   const std::string label = "Reading took ";
   // Only the first occurrence is masked, enough for a run that reads one LP file.
   const std::size_t at = text.find(label);
   if(at == std::string::npos)
      return text;
   const std::size_t from = at + label.size();
   const std::size_t to = text.find(" seconds", from);
   // Without the closing word the text stays as it is, and the comparison then fails showing the
   // real output. Otherwise "Reading took 0.01 seconds." becomes "Reading took T seconds."
   if(to != std::string::npos)
      text.replace(from, to - from, "T");
   return text;
}

// Only the label: each case appends its value to make a whole line. The std::string around it is
// needed there, as two character pointers cannot be added.
const char* const OBJECTIVE = "Objective value     : ";
// Already a whole line, so it is used as it stands.
const char* const OPTIMAL = "Tarven status       : problem is solved [optimal]";
} // namespace

TEST(ProgramMessages, HelpPrintsTheUsageAloneAndExitsWithZero)
{
   // The expected text comes from printUsage itself, with the executable's path as program name,
   // so a change of the usage text needs no change here.
   std::ostringstream usage;
   printUsage(usage, TARVEN_EXE);
   // Help must win over other options before it, an LP file name after it and verbosity 0, and
   // nothing may reach standard error.
   const std::vector<std::vector<std::string>> requests = {{"--help"}, {"-h"}, {"-x", "-h", "lp.mps"},
                                                           {"-v0", "--help"}};
   for(const std::vector<std::string>& arguments : requests)
   {
      SCOPED_TRACE(arguments.front());
      const ProgramRun run = runTarven(arguments);
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.out, usage.str());
      EXPECT_EQ(run.err, "");
   }
   // After the LP file "-h" is no request: it is ignored like any argument there.
   const ProgramRun late = runTarven({scratchPath("missing.lp"), "-h"});
   // The file is never written, so the run ends with 1 for want of an LP file; exit code 0 would
   // mean that the late -h had been obeyed.
   EXPECT_EQ(late.exitCode, 1);
   EXPECT_FALSE(late.outHas("usage: "));
}

// Each small file is built so that a wrongly read constant, bound or integer mark shows in the
// objective value or in the count of the notice.
TEST(ProgramMessages, ReadingNoticesAndPrintedValues)
{
   Files files;
   // x is at most 2, and Binary limits y to 1, so the optimum is 3 and the row limit 3.5 is not
   // reached; without the binary bound it would be 3.5, and with the constant 13. y stands in both
   // integer sections but is counted once, giving 2 integer columns.
   const std::string integerLp = files.write("integer.lp", "Maximize\n"
                                                           " obj: x + y + 10\n"
                                                           "Subject To\n"
                                                           " c: x + y <= 3.5\n"
                                                           "Bounds\n"
                                                           " x <= 2\n"
                                                           "General\n"
                                                           " x y\n"
                                                           "Binary\n"
                                                           " y\n"
                                                           "End\n");
   const std::string oneIntegerLp =
      files.write("one.lp", "Minimize\n obj: x\n - 2.5\nSubject To\n c: x + y >= 1\nGenerals\n y\nEnd\n");
   // The warning must show the constant as the fraction 1/3, not as a rounded decimal.
   const std::string fractionLp =
      files.write("fraction.lp", "Minimize\n obj: x + 1/3\nSubject To\n c: x >= 1\nEnd\n");
   const std::string zeroConstantLp =
      files.write("zeroconst.lp", "Minimize\n obj: x + 0\nSubject To\n c: x >= 1\nEnd\n");
   const std::string integerMps = files.write("integer.mps", "NAME t\n"
                                                             "ROWS\n"
                                                             " N obj\n"
                                                             " L c1\n"
                                                             "COLUMNS\n"
                                                             "    MARKER  'MARKER'  'INTORG'\n"
                                                             "    x  obj  -1  c1  1\n"
                                                             "    MARKER  'MARKER'  'INTEND'\n"
                                                             "    y  obj  -1  c1  1\n"
                                                             "    z  obj  -1  c1  1\n"
                                                             "RHS\n"
                                                             "    rhs  obj  10  c1  3.5\n"
                                                             "BOUNDS\n"
                                                             " UP bnd x 4\n"
                                                             " BV bnd x\n"
                                                             " UI bnd y 3\n"
                                                             " UP bnd z 0\n"
                                                             "ENDATA\n");
   // Its optimum is exactly 0, which suits the cases about the sign of zero, and it gives the
   // reader nothing to warn about.
   const std::string zeroLp = files.write("zero.lp", "Minimize\n obj: x\nSubject To\n c: x >= 0\nEnd\n");
   // The sum x + y cannot be at least 5 and at most 3 at once. The next file has the same rows but
   // maximizes, so that the sign of the reported infinity can be compared.
   const std::string infeasibleMin =
      files.write("infmin.lp", "Minimize\n obj: x + y\nSubject To\n low: x + y >= 5\n high: x + y <= 3\nEnd\n");
   const std::string infeasibleMax =
      files.write("infmax.lp", "Maximize\n obj: x + y\nSubject To\n low: x + y >= 5\n high: x + y <= 3\nEnd\n");
   // Raising x and y together keeps x - y at 0, so the objective grows without limit. The file
   // after it minimizes the negated sum and is unbounded the same way.
   const std::string unboundedMax = files.write("unbmax.lp", "Maximize\n obj: x + y\nSubject To\n c1: x - y <= 1\nEnd\n");
   const std::string unboundedMin =
      files.write("unbmin.lp", "Minimize\n obj: - x - y\nSubject To\n c1: x - y <= 1\nEnd\n");

   // The plural wording, joined to a message code and a count in the cases; the case with one
   // integer column spells out its own text.
   const std::string relaxation = "integer columns read as continuous: solving the LP relaxation";
   // Infinite objectives are expected as 1e100 with a sign: an infeasible minimization gives plus
   // and an unbounded one minus, and maximization swaps the two. The sign of zero is tested along
   // several solution paths. The case with -x and -y after the file also requires the headings of
   // both value lists to be absent, since a warning alone would not prove that the options had no
   // effect.
   const std::vector<MessageCase> cases = {
      {"LP integer sections, floating-point read",
       {integerLp},
       {std::string(OBJECTIVE) + "3.00000000e+00"},
       {"WLPFRD14 Warning: 2 " + relaxation, "WLPFRD13 Warning: In line 2: objective constant 10 ignored"},
       {}},
      {"LP integer sections, rational read and exact solve",
       {"--readmode=1", "--solvemode=2", integerLp},
       {std::string(OBJECTIVE) + "3.00000000e+00"},
       {"WLPFRD14 Warning: 2 " + relaxation, "WLPFRD13 Warning: In line 2: objective constant 10 ignored"},
       {}},
      {"one integer column, a constant on its own line",
       {oneIntegerLp},
       {std::string(OBJECTIVE) + "0.00000000e+00"},
       {"WLPFRD14 Warning: 1 integer column read as continuous: solving the LP relaxation",
        "WLPFRD13 Warning: In line 3: objective constant -2.5 ignored"},
       {}},
      {"a fraction constant, rational read",
       {"--readmode=1", fractionLp},
       {std::string(OBJECTIVE) + "1.00000000e+00"},
       {"WLPFRD13 Warning: In line 2: objective constant 1/3 ignored"},
       {"integer column"}},
      {"a zero constant loses nothing", {zeroConstantLp}, {OPTIMAL}, {}, {"objective constant", "integer column"}},
      {"MPS integer marker and bounds, floating-point read",
       {integerMps},
       {std::string(OBJECTIVE) + "-3.50000000e+00"},
       {"WMPSRD09 Warning: 2 " + relaxation, "Warning: line 12: RHS \"rhs\" for row \"obj\" ignored"},
       {}},
      {"MPS integer marker and bounds, rational read",
       {"--readmode=1", integerMps},
       {std::string(OBJECTIVE) + "-3.50000000e+00"},
       {"WMPSRD09 Warning: 2 " + relaxation},
       {}},
      {"no integer columns, no notice", {zeroLp}, {OPTIMAL}, {}, {"integer column", "objective constant"}},
      {"arguments after the LP file are named and not applied",
       {zeroLp, "-x", "-y"},
       {OPTIMAL},
       {"Warning: arguments after the LP file are ignored: -x -y"},
       {"Primal solution (name, value)", "Dual multipliers (name, value)"}},
      {"a zero objective has no sign", {zeroLp}, {std::string(OBJECTIVE) + "0.00000000e+00"}, {}, {"-0.0"}},
      {"a zero objective has no sign without presolve and scaling",
       {"-s0", "-g0", "-q", zeroLp},
       {std::string(OBJECTIVE) + "0.00000000e+00", "  Value             : 0.00000000e+00"},
       {},
       {"-0.0"}},
      {"a zero objective has no sign after an exact solve",
       {"--solvemode=2", zeroLp},
       {std::string(OBJECTIVE) + "0.00000000e+00"},
       {},
       {"-0.0"}},
      {"infeasible minimization: +infinity",
       {infeasibleMin},
       {"Tarven status       : problem is solved [infeasible]", std::string(OBJECTIVE) + "1.00000000e+100"},
       {},
       {}},
      {"infeasible maximization: -infinity",
       {"--solvemode=2", infeasibleMax},
       {"Tarven status       : problem is solved [infeasible]", std::string(OBJECTIVE) + "-1.00000000e+100"},
       {},
       {}},
      {"unbounded maximization: +infinity",
       {unboundedMax},
       {"Tarven status       : problem is solved [unbounded]", std::string(OBJECTIVE) + "1.00000000e+100"},
       {},
       {}},
      {"unbounded minimization: -infinity",
       {"--readmode=1", "--solvemode=2", unboundedMin},
       {"Tarven status       : problem is solved [unbounded]", std::string(OBJECTIVE) + "-1.00000000e+100"},
       {},
       {}},
   };
   for(const MessageCase& c : cases)
      expectCase(c);
}

// Warnings and errors go to standard error, the rest to standard output;
// sent to one file, the lines keep the order in which they were written, and
// no line of one stream is broken by the other.
TEST(ProgramMessages, BothStreamsInOneFileKeepTheirOrder)
{
   Files files;
   const std::string warned = files.write("warned.mps", "NAME t\n"
                                                        "ROWS\n"
                                                        " N obj\n"
                                                        " N other\n"
                                                        " L c1\n"
                                                        "COLUMNS\n"
                                                        "    x  obj  -1  other  2\n"
                                                        "    x  c1  1\n"
                                                        "    y  other  1  c1  1\n"
                                                        "RHS\n"
                                                        "    rhs  c1  4  other 3\n"
                                                        "ENDATA\n");
   const std::string broken = files.write("broken.mps", "NAME t\n"
                                                        "ROWS\n"
                                                        " N obj\n"
                                                        " L c1\n"
                                                        "COLUMNS\n"
                                                        "    x  obj  -1  c1  zz\n"
                                                        "ENDATA\n");
   struct OrderCase
   {
      const char* title;
      std::string path;
      // The reading time is written as T here, to match the masked output.
      std::vector<std::string> lines; ///< whole lines, in this order, next to each other
   };
   // In both cases lines of the two streams take turns. Output still held in a buffer when a
   // warning is written would land after it and break the sequence.
   const std::vector<OrderCase> cases = {
      {"warnings while reading",
       warned,
       {"Reading (real) LP file <" + warned + "> . . .", "Warning: line 7: Column \"x\" for row \"other\" ignored",
        "Warning: line 9: Column \"y\" for row \"other\" ignored",
        "Warning: line 11: RHS \"rhs\" for row \"other\" ignored", "Reading took T seconds."}},
      {"an error that ends the run",
       broken,
       {"Reading (real) LP file <" + broken + "> . . .", "EMPSRD02 Value \"zz\" in line 6 is not a finite number",
        "Syntax error in line 6", "Error while reading file <" + broken + ">."}},
   };
   for(const OrderCase& c : cases)
   {
      SCOPED_TRACE(c.title);
      // Only the figure is masked; the words around it must still match. When reading fails and no
      // such line is printed, the text comes back unchanged.
      const std::string merged = maskReadingTime(testsupport::runTarvenMerged({c.path}));
      std::string block;
      for(const std::string& line : c.lines)
         block += line + "\n";
      // hasLine adds the final newline itself, so the block's last one is cut off. Searching for
      // the block as one piece requires the lines to be adjacent as well as in order.
      EXPECT_TRUE(hasLine(merged, block.substr(0, block.size() - 1))) << merged;
   }
}

TEST(ProgramMessages, SolveModeAndStartingBasisChooseThePath)
{
   Files files;
   // The optimum is 6 chairs and 4 tables with profit 38, where wood (6 + 8 = 14) and sales (6 - 4
   // = 2) are both tight. It lies away from the origin, so a run with 0 iterations must have
   // started from the saved basis.
   const std::string lp = files.write("production.lp", "Maximize\n"
                                                       " profit: 3 chairs + 5 tables\n"
                                                       "Subject To\n"
                                                       " wood:   chairs + 2 tables <= 14\n"
                                                       " labour: 3 chairs - tables >= 0\n"
                                                       " sales:  chairs - tables <= 2\n"
                                                       "Bounds\n"
                                                       " 0 <= chairs <= 10\n"
                                                       "End\n");
   // The program writes this file, not Files::write, so its path is added by hand for removal.
   const std::string basis = scratchPath("production.bas");
   files.paths.push_back(basis);
   // Fatal on failure: without a written basis the case that reads it could not test anything.
   ASSERT_EQ(runTarven({"--writebas=" + basis, lp}).exitCode, 0);

   // This line is what tells the two paths apart: present when the exact solve was chosen, absent
   // when the run stayed in floating point.
   const std::string exact = "Initial floating-point solve . . .";
   // Only the start of the line. One case adds the counts to get a whole line; as an absent text
   // the start is enough, whatever the counts would be.
   const std::string presolve = "Simplifier removed ";
   const std::string scaling = "Equilibrium scaling LP";
   // The cases with 1e-9 and 5e-10 stand on either side of the limit and show that 1e-9 itself
   // still solves in floating point. An explicit solve mode 0 overrides even 1e-10. The last case
   // runs the same LP without a basis, so the missing scaling line in the case before it can be
   // put down to the basis and not to the problem.
   const std::vector<MessageCase> cases = {
      {"rational read alone solves in floating point",
       {"--readmode=1", lp},
       {OPTIMAL, presolve + "0 rows, 0 columns, 0 nonzeros, 0 col bounds, 0 row bounds"},
       {},
       {exact}},
      {"feastol at 1e-9 stays in floating point", {"-f1e-9", lp}, {OPTIMAL}, {}, {exact}},
      {"feastol below 1e-9 solves exactly", {"-f5e-10", lp}, {OPTIMAL, exact}, {}, {}},
      {"opttol below 1e-9 solves exactly", {"-o5e-10", lp}, {OPTIMAL, exact}, {}, {}},
      {"solve mode 0 keeps floating point whatever the tolerances",
       {"--solvemode=0", "-f1e-10", lp},
       {OPTIMAL},
       {},
       {exact}},
      {"a starting basis skips presolve and scaling",
       {"--readbas=" + basis, lp},
       {OPTIMAL, "Iterations          : 0"},
       {},
       {presolve, scaling}},
      {"without a basis presolve and scaling run", {lp}, {OPTIMAL, scaling}, {}, {}},
   };
   for(const MessageCase& c : cases)
      expectCase(c);
}
