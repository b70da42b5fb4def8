/*
 * Checks how parseOptions turns a command line into driver parameters and ProgramOptions fields,
 * and what printUsage writes. Rows of a table go through OptionTest::parse one at a time, each
 * with a driver of its own; the row says which argument must be refused and what must hold
 * afterwards. A second test writes a settings file and mixes --loadset with other options to pin
 * down which source wins. The parser is called in the test's own process and no problem is solved
 * here.
 */
#include <cstdio>
#include <fstream>
#include <algorithm>
#include <functional>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "app/program.h"
#include "driver/tarven.h"
#include "tests/support/captured_messages.h"

using namespace tarven;

namespace
{
struct OptionCase
{
   // Kept in command-line order, since several rows depend on which of two arguments comes first.
   std::vector<const char*> arguments; ///< after the program name
   // Compared with the whole argument as typed, so "-x5" is expected back and not just "x5" or
   // "5".
   const char* invalid;                ///< the refused argument, or null when all are valid
   // Holds after the parse; nullptr leaves it empty and only the outcome is checked. It may also
   // be set on a refused row, to show what the driver still holds.
   std::function<bool(const Tarven&, const ProgramOptions&)> effect;
};

class OptionTest : public testsupport::CapturedMessagesTest
{
protected:
   // Takes driver and options from the caller, so a test can inspect both after the call.
   ParseOutcome parse(Tarven& driver, const std::vector<const char*>& arguments, ProgramOptions& options,
                      std::string& invalid)
   {
      // Index 0 holds the program name, as in main. The vector is gone after the return, but the
      // characters belong to the caller, so a pointer kept to one of the arguments stays valid. No
      // null pointer follows the last entry: the count alone marks the end.
      std::vector<const char*> argv{"tarven"};
      argv.insert(argv.end(), arguments.begin(), arguments.end());
      return parseOptions(driver, static_cast<int>(argv.size()), argv.data(), options, invalid);
   }
};

bool intIs(const Tarven& d, IntParameterIndex i, int v)
{
   return d.intParameterValue(i) == v;
}
bool realIs(const Tarven& d, RealParameterIndex i, double v)
{
   // Exact equality is meant: the parsed text must give the same double as the literal in the
   // table.
   return d.realParameterValue(i) == v;
}
} // namespace

TEST_F(OptionTest, ShortAndLongOptionGrammar)
{
   using O = ProgramOptions;
   // Besides plain acceptance the rows fix some less obvious rules. -t drops a fraction (2.9 gives
   // 2) and refuses a number as large as 99999999999. -s looks at the first digit only, so -s12
   // means 1, and -f accepts trailing letters after a number. Repeated short options let the last
   // one win, repeated file options the first. --readmode=1 sets the sync mode to real only,
   // unless --solvemode=1 is given with it. After the LP file even a malformed -y5 is merely
   // counted as ignored.
   const OptionCase cases[] = {
      {{"-x"}, nullptr, [](const Tarven&, const O& o) { return o.printPrimal && !o.printDual; }},
      {{"-y", "-c", "-q"}, nullptr,
       [](const Tarven&, const O& o) { return o.printDual && o.checkSolution && o.printStatistics; }},
      {{"-x5"}, "-x5", nullptr},
      {{"-cq"}, "-cq", nullptr},
      {{"-t"}, "-t", nullptr},
      {{"-"}, "-", nullptr},
      {{"-z3"}, "-z3", nullptr},
      {{"--"}, "--", nullptr},
      {{"-t5"}, nullptr, [](const Tarven& d, const O&) { return realIs(d, TIMELIMIT, 5.0); }},
      {{"-t2.9"}, nullptr, [](const Tarven& d, const O&) { return realIs(d, TIMELIMIT, 2.0); }},
      {{"-tabc"}, "-tabc", [](const Tarven& d, const O&) { return realIs(d, TIMELIMIT, 1e100); }},
      {{"-t99999999999"}, "-t99999999999", nullptr},
      {{"-t-1"}, "-t-1", nullptr},
      {{"-i100"}, nullptr, [](const Tarven& d, const O&) { return intIs(d, ITERLIMIT, 100); }},
      {{"-i100", "-i-1"}, nullptr, [](const Tarven& d, const O&) { return intIs(d, ITERLIMIT, -1); }},
      {{"-i-2"}, "-i-2", nullptr},
      {{"-ix"}, "-ix", [](const Tarven& d, const O&) { return intIs(d, ITERLIMIT, -1); }},
      {{"-f1e-9"}, nullptr, [](const Tarven& d, const O&) { return realIs(d, FEASTOL, 1e-9); }},
      {{"-f1e-7abc"}, nullptr, [](const Tarven& d, const O&) { return realIs(d, FEASTOL, 1e-7); }},
      {{"-f2"}, "-f2", nullptr},
      {{"-fx"}, "-fx", [](const Tarven& d, const O&) { return realIs(d, FEASTOL, 1e-6); }},
      {{"-f1e999"}, "-f1e999", nullptr},
      {{"-fnan"}, "-fnan", nullptr},
      {{"-o1e-8"}, nullptr, [](const Tarven& d, const O&) { return realIs(d, OPTTOL, 1e-8); }},
      {{"-s0"}, nullptr, [](const Tarven& d, const O&) { return intIs(d, SIMPLIFIER, 0); }},
      {{"-s0", "-s12"}, nullptr, [](const Tarven& d, const O&) { return intIs(d, SIMPLIFIER, 1); }},
      {{"-s2"}, "-s2", nullptr},
      {{"-sx"}, "-sx", nullptr},
      {{"-g4"}, nullptr, [](const Tarven& d, const O&) { return intIs(d, SCALER, 4); }},
      {{"-g5"}, "-g5", nullptr},
      {{"-p5"}, nullptr, [](const Tarven& d, const O&) { return intIs(d, PRICER, 5); }},
      {{"-p6"}, "-p6", nullptr},
      {{"-r0"}, nullptr, [](const Tarven& d, const O&) { return intIs(d, RATIOTESTER, 0); }},
      {{"-r4"}, "-r4", nullptr},
      {{"-v5"}, nullptr, [](const Tarven& d, const O&) { return intIs(d, VERBOSITY, 5); }},
      {{"-v6"}, "-v6", nullptr},
      {{"--readbas=a.bas", "--readbas=b.bas"}, nullptr,
       [](const Tarven&, const O& o) { return o.hasReadBasis && o.readBasisFile == "a.bas"; }},
      {{"--writebas=w1.bas", "--writebas=w2.bas"}, nullptr,
       [](const Tarven&, const O& o) { return o.hasWriteBasis && o.writeBasisFile == "w1.bas"; }},
      {{"--saveset=s.set", "--diffset=d.set", "--saveset=t.set"}, nullptr,
       [](const Tarven&, const O& o) {
          // The later --saveset=t.set must not replace s.set, although another file option stands
          // between the two.
          return o.saveSettingsFile == "s.set" && o.hasDiffSettings && o.diffSettingsFile == "d.set";
       }},
      {{"--int:pricer=3"}, nullptr, [](const Tarven& d, const O&) { return intIs(d, PRICER, 3); }},
      {{"--real:feastol = 1e-8"}, nullptr, [](const Tarven& d, const O&) { return realIs(d, FEASTOL, 1e-8); }},
      {{"--bool:lifting=true"}, nullptr, [](const Tarven& d, const O&) { return d.boolParameterValue(LIFTING); }},
      {{"--int:pricer=9"}, "--int:pricer=9", nullptr},
      {{"--int:nosuch=1"}, "--int:nosuch=1", nullptr},
      {{"--verbose"}, "--verbose", nullptr},
      {{"--readmode=1"}, nullptr,
       [](const Tarven& d, const O&) { return intIs(d, READMODE, 1) && intIs(d, SYNCMODE, SYNCMODE_REAL_ONLY); }},
      {{"--readmode=1", "--solvemode=0"}, nullptr,
       [](const Tarven& d, const O&) { return intIs(d, SOLVEMODE, 0) && intIs(d, SYNCMODE, SYNCMODE_REAL_ONLY); }},
      {{"--readmode=1", "--solvemode=1"}, nullptr,
       [](const Tarven& d, const O&) { return intIs(d, SYNCMODE, SYNCMODE_AUTO); }},
      {{"--readmode=2"}, "--readmode=2", nullptr},
      {{"--solvemode="}, "--solvemode=", nullptr},
      {{"--int:syncmode=2"}, nullptr, [](const Tarven& d, const O&) { return intIs(d, SYNCMODE, SYNCMODE_MANUAL); }},
      {{"lp.mps", "-x"}, nullptr,
       [](const Tarven&, const O& o) { return o.lpFile != nullptr && std::string(o.lpFile) == "lp.mps" && !o.printPrimal && o.ignoredArguments == 1; }},
      {{"-x", "lp.mps", "-y5"}, nullptr,
       [](const Tarven&, const O& o) { return std::string(o.lpFile) == "lp.mps" && o.printPrimal && o.ignoredArguments == 1; }},
      {{"-x", "lp.mps"}, nullptr,
       [](const Tarven&, const O& o) { return std::string(o.lpFile) == "lp.mps" && o.ignoredArguments == 0; }},
      {{}, nullptr, [](const Tarven&, const O& o) { return o.lpFile == nullptr; }},
   };
   for(const OptionCase& c : cases)
   {
      std::string trace;
      for(const char* a : c.arguments)
         trace += std::string(a) + " ";
      SCOPED_TRACE(trace);
      // A fresh driver and fresh options per row keep one row's settings from satisfying or
      // spoiling the next.
      Tarven driver;
      ProgramOptions options;
      std::string invalid;
      const ParseOutcome outcome = parse(driver, c.arguments, options, invalid);
      if(c.invalid == nullptr)
         EXPECT_EQ(outcome, ParseOutcome::OK) << invalid;
      else
      {
         EXPECT_EQ(outcome, ParseOutcome::INVALID_OPTION);
         // With several arguments this also shows that the right one was blamed.
         EXPECT_EQ(invalid, c.invalid);
      }
      // Runs for refused rows too: after "-fx" the feasibility tolerance must still be 1e-6, so a
      // refused value has not been stored.
      if(c.effect)
      {
         EXPECT_TRUE(c.effect(driver, options));
      }
   }
}

TEST_F(OptionTest, LoadedSettingsAreOverriddenByTheWholeCommandLine)
{
   // The process id in the name keeps test processes running side by side from overwriting each
   // other's file.
   const std::string path = ::testing::TempDir() + "tarven_options_" + std::to_string(getpid()) + ".set";
   {
      // The inner scope closes the stream, so the text is on disk before a driver loads it.
      std::ofstream file(path);
      file << "int:verbosity = 3\nint:pricer = 1\nint:ratiotester = 0\n";
   }
   const std::string loadOption = "--loadset=" + path;
   {
      // -v5 and -r3 come before the file and still win; the file's pricer stays.
      Tarven driver;
      ProgramOptions options;
      std::string invalid;
      // An assertion that ends the test, since the checks below mean nothing after a failed parse.
      ASSERT_EQ(parse(driver, {"-v5", "--readbas=first.bas", "-r3", loadOption.c_str(), "--readbas=second.bas", "-x"},
                      options, invalid),
                ParseOutcome::OK)
         << invalid;
      EXPECT_EQ(driver.intParameterValue(VERBOSITY), 5);
      EXPECT_EQ(driver.intParameterValue(RATIOTESTER), RATIOTESTER_BOUNDFLIPPING);
      // Pricer 1 is set only in the file, so this proves that the file was really loaded and not
      // just skipped in favour of the command line.
      EXPECT_EQ(driver.intParameterValue(PRICER), PRICER_DANTZIG);
      // The first --readbas stands even though --loadset comes between it and the second.
      EXPECT_EQ(options.readBasisFile, "first.bas");
      EXPECT_TRUE(options.hasLoadSettings);
      // -x follows the file, so options on both sides of --loadset take effect.
      EXPECT_TRUE(options.printPrimal);
   }
   {
      // A second --loadset is ignored, also when its file does not exist.
      Tarven driver;
      ProgramOptions options;
      std::string invalid;
      // The next block shows that this missing path is refused when it comes first; OK here
      // therefore means that the second file was not tried.
      EXPECT_EQ(parse(driver, {loadOption.c_str(), "--loadset=/nonexistent/file.set"}, options, invalid),
                ParseOutcome::OK);
      EXPECT_EQ(options.loadSettingsFile, path);
   }
   {
      // A file that cannot be loaded makes the option invalid.
      Tarven driver;
      ProgramOptions options;
      std::string invalid;
      EXPECT_EQ(parse(driver, {"--loadset=/nonexistent/file.set"}, options, invalid), ParseOutcome::INVALID_OPTION);
      EXPECT_EQ(invalid, "--loadset=/nonexistent/file.set");
   }
   std::remove(path.c_str());
}

TEST(Usage, TextStartsWithTheProgramNameAndEndsWithAnEmptyLine)
{
   std::ostringstream out;
   printUsage(out, "./bin/tarven");
   const std::string text = out.str();
   // rfind with position 0 can match only at the very start, which makes this a prefix test.
   EXPECT_EQ(text.rfind("usage: ./bin/tarven [options] <lpfile>\n"
                        "  <lpfile>               linear program as .mps[.gz] or .lp[.gz] file\n"
                        "\n"
                        "general options:\n",
                        0),
             0u);
   // The newlines at both ends pin a whole line, so added text before or after it would fail.
   EXPECT_NE(text.find("\n  -p<value>              choose pricing (0* - auto, 1 - dantzig, 2 - parmult, 3 - devex, "
                       "4 - quicksteep, 5 - steep)\n"),
             std::string::npos);
   EXPECT_NE(text.find("\n  -c                     perform final check of optimal solution in original problem\n\n"),
             std::string::npos);
   EXPECT_EQ(text.substr(text.size() - 2), "\n\n");
   // 1 + 31 lines.
   EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 32);
}
