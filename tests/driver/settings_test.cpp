/*
 * Exercises the driver's parameters in their text form: a single setting string, a single numbered
 * file line, and whole files written and read back. The fixture gives each test a fresh driver,
 * captured message streams and a list of files to delete afterwards. Tests usually clear the error
 * stream, make one call, then compare both the complete message and the parameter values, so a
 * refused input must report exactly one text and leave the old value in place. Within a test the
 * driver is shared, so later checks build on values set by earlier ones.
 */
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include "driver/tarven.h"
#include "tests/support/captured_messages.h"

using namespace tarven;

namespace
{
// The process id keeps test processes that run side by side apart. Within one process the same
// stem always gives the same path; nothing is created or registered for removal.
std::string tempPath(const std::string& stem)
{
   return ::testing::TempDir() + "tarven_settings_" + stem + "_" + std::to_string(getpid());
}

// Binary mode and the string's own length keep the bytes as given, which the tests with "\r\n"
// line ends and with a zero byte rely on.
void writeText(const std::string& path, const std::string& text)
{
   std::ofstream file(path, std::ios::binary);
   file << text;
}

// Reads the raw bytes, so a gzip file comes back still compressed. A file that cannot be opened
// gives an empty string rather than a failure.
std::string readText(const std::string& path)
{
   std::ifstream file(path, std::ios::binary);
   std::stringstream buffer;
   buffer << file.rdbuf();
   return buffer.str();
}

// Returns void because ASSERT_NE needs that. A failed assertion leaves only this helper; the
// calling test goes on and fails later on the absent file.
void writeGzip(const std::string& path, const std::string& text)
{
   gzFile file = gzopen(path.c_str(), "wb");
   ASSERT_NE(file, nullptr);
   gzwrite(file, text.data(), static_cast<unsigned>(text.size()));
   gzclose(file);
}

/// The setting lines ("<type>:<name> = <value>") of a written file.
std::vector<std::string> settingLines(const std::string& text)
{
   std::vector<std::string> lines;
   std::istringstream in(text);
   std::string line;
   while(std::getline(in, line))
      if(!line.empty() && line[0] != '#')
         lines.push_back(line);
   return lines;
}

// Shared setup for the tests. The streams err and out that the tests read come from the base
// class, not from here.
class SettingsTest : public testsupport::CapturedMessagesTest
{
protected:
   // Held by pointer so that its lifetime can be fitted between the base class's set-up and
   // tear-down.
   std::unique_ptr<Tarven> driver;
   std::vector<std::string> files;

   void SetUp() override
   {
      // The base class is set up before the driver exists and torn down after the driver is gone;
      // keep this nesting when adding steps.
      CapturedMessagesTest::SetUp();
      driver.reset(new Tarven());
   }
   void TearDown() override
   {
      driver.reset();
      // The result of remove is ignored, so a path that was registered but never written does no
      // harm.
      for(const std::string& f : files)
         std::remove(f.c_str());
      CapturedMessagesTest::TearDown();
   }
   // Registers the path before the file exists, so it is removed even if the test stops early.
   // Returning a copy matters: a later push_back may move the vector's strings, which would
   // invalidate a reference.
   std::string file(const std::string& stem)
   {
      files.push_back(tempPath(stem));
      return files.back();
   }
   int intValue(IntParameterIndex i) const
   {
      return driver->intParameterValue(i);
   }
   double realValue(RealParameterIndex i) const
   {
      return driver->realParameterValue(i);
   }
};

// A std::string rather than a literal, so that + can join it to the literals in the table.
const std::string STRING_ERROR = "Error parsing setting string: ";

// One setting string with its expected result, message and effect on the driver.
struct GrammarCase
{
   const char* text;
   bool accepted;
   std::string message;                       ///< the exact error text ("" when none)
   // May be null, in which case only the return value and the message are checked.
   std::function<bool(const Tarven&)> effect; ///< holds after the text was applied
};

bool verbosityIs(const Tarven& d, int v)
{
   return d.intParameterValue(VERBOSITY) == v;
}
} // namespace

TEST_F(SettingsTest, SettingStringGrammar)
{
   // The order matters, since one driver takes all the rows. For example "verbosity=3#" sets 3,
   // and the refused "verbosity=5#note" after it must still find 3. Names are looked up per type
   // and by exact case: feastol is unknown as an int, and Feastol is unknown as a real.
   // 99999999999 is refused because it exceeds the largest 32-bit int, 2147483647.
   const GrammarCase cases[] = {
      {"int:verbosity=5", true, "", [](const Tarven& d) { return verbosityIs(d, 5); }},
      {"int : verbosity = 4", true, "", [](const Tarven& d) { return verbosityIs(d, 4); }},
      {" \t int:verbosity = 2 \t# a comment", true, "", [](const Tarven& d) { return verbosityIs(d, 2); }},
      {"int:verbosity=3#", true, "", [](const Tarven& d) { return verbosityIs(d, 3); }},
      {"int:verbosity=5#note", false, STRING_ERROR + "additional character 'n' after parameter value.\n",
       [](const Tarven& d) { return verbosityIs(d, 3); }},
      {"int:verbosity = 1 x", false, STRING_ERROR + "additional character 'x' after parameter value.\n",
       nullptr},
      {"int:verbosity = 4x", true, "", [](const Tarven& d) { return verbosityIs(d, 4); }},
      {"int:verbosity = 7", false, STRING_ERROR + "invalid value <7> for int parameter <verbosity>.\n",
       [](const Tarven& d) { return verbosityIs(d, 4); }},
      {"integer:iterlimit = 10", true, "", [](const Tarven& d) { return d.intParameterValue(ITERLIMIT) == 10; }},
      {"i:iterlimit = 11", false, STRING_ERROR + "invalid parameter type <i> for parameter <iterlimit>.\n",
       [](const Tarven& d) { return d.intParameterValue(ITERLIMIT) == 10; }},
      {"int:iterlimit = 99999999999", false,
       STRING_ERROR + "invalid value <99999999999> for int parameter <iterlimit>.\n", nullptr},
      {"int:iterlimit = x1", false, STRING_ERROR + "invalid value <x1> for int parameter <iterlimit>.\n",
       nullptr},
      {"int:feastol = 1", false, STRING_ERROR + "unknown parameter name <feastol>.\n", nullptr},
      {"real:Feastol = 1", false, STRING_ERROR + "unknown parameter name <Feastol>.\n", nullptr},
      {"int:factor_update_max = 1", false,
       STRING_ERROR + "invalid value <1> for int parameter <factor_update_max>.\n", nullptr},
      {"bool:lifting = True", true, "", [](const Tarven& d) { return d.boolParameterValue(LIFTING); }},
      {"bool:lifting = yes", true, "", [](const Tarven& d) { return !d.boolParameterValue(LIFTING); }},
      {"bool:lifting = 1", true, "", [](const Tarven& d) { return d.boolParameterValue(LIFTING); }},
      {"bool:lifting = 7", true, "", [](const Tarven& d) { return !d.boolParameterValue(LIFTING); }},
      {"bool:lifting = T", true, "", [](const Tarven& d) { return d.boolParameterValue(LIFTING); }},
      {"bool:lifting = FALSE", true, "", [](const Tarven& d) { return !d.boolParameterValue(LIFTING); }},
      {"bool:lifting = 2", false, STRING_ERROR + "invalid value <2> for bool parameter <lifting>.\n", nullptr},
      {"real:feastol = 1e-9", true, "", [](const Tarven& d) { return d.realParameterValue(FEASTOL) == 1e-9; }},
      {"real:feastol = 2", false, STRING_ERROR + "invalid value <2> for real parameter <feastol>.\n",
       [](const Tarven& d) { return d.realParameterValue(FEASTOL) == 1e-9; }},
      {"real:feastol = nan", false, STRING_ERROR + "invalid value <nan> for real parameter <feastol>.\n",
       nullptr},
      {"real:feastol = abc", false, STRING_ERROR + "invalid value <abc> for real parameter <feastol>.\n",
       nullptr},
      {"real:infty = 1e10", true, "", [](const Tarven& d) { return d.realParameterValue(INFTY) == 1e10; }},
      {"", true, "", nullptr},
      {"   \t ", true, "", nullptr},
      {"  # only a comment", true, "", nullptr},
      {"int", false, STRING_ERROR + "no ':' separating parameter type and name.\n", nullptr},
      {"int verbosity=1", false, STRING_ERROR + "no ':' separating parameter type and name.\n", nullptr},
      {"int#:verbosity=1", false, STRING_ERROR + "no ':' separating parameter type and name.\n", nullptr},
      {"int:", false, STRING_ERROR + "no parameter name.\n", nullptr},
      {"int:  # x", false, STRING_ERROR + "no parameter name.\n", nullptr},
      {"int:verbosity", false, STRING_ERROR + "no '=' after parameter name.\n", nullptr},
      {"int:verbosity 5", false, STRING_ERROR + "no '=' after parameter name.\n", nullptr},
      {"int:verbosity#=5", false, STRING_ERROR + "no '=' after parameter name.\n", nullptr},
      {"int:verbosity=", false, STRING_ERROR + "no parameter value.\n", nullptr},
      {"int:verbosity =  # none", false, STRING_ERROR + "no parameter value.\n", nullptr},
      {":verbosity=1", false, STRING_ERROR + "invalid parameter type <> for parameter <verbosity>.\n", nullptr},
   };
   for(const GrammarCase& c : cases)
   {
      SCOPED_TRACE(c.text);
      // Without this, a message from an earlier row would still be in the stream and break the
      // exact comparison.
      err.str("");
      EXPECT_EQ(driver->applySettingString(c.text), c.accepted);
      // Accepted rows carry an empty message, so this also proves that success prints nothing.
      EXPECT_EQ(err.str(), c.message);
      if(c.effect)
      {
         EXPECT_TRUE(c.effect(*driver));
      }
   }
   // A null string is refused with false; its message is not checked.
   EXPECT_FALSE(driver->applySettingString(nullptr));
}

TEST_F(SettingsTest, OverLongSettingStringsAreRefusedWithoutCopying)
{
   // 499 characters fit the work buffer; 500 and far more are refused.
   std::string fits = "int:verbosity = 5 #";
   // The setting with its '#' takes 19 characters, so 480 fillers bring it to 499. They sit in the
   // comment and cannot affect the value.
   fits.append(499 - fits.size(), 'x');
   ASSERT_EQ(fits.size(), 499u);
   EXPECT_TRUE(driver->applySettingString(fits.c_str()));
   EXPECT_EQ(intValue(VERBOSITY), 5);

   // 500 is the first refused length; 100000 lies far past any small margin.
   for(std::size_t length : {500u, 501u, 100000u})
   {
      // The setting itself is complete within the first 17 characters. Code that cut the text to
      // fit instead of refusing it would set verbosity to 2, which the final check against 5 would
      // reveal.
      std::string tooLong = "int:verbosity = 2 #";
      tooLong.append(length - tooLong.size(), 'y');
      err.str("");
      EXPECT_FALSE(driver->applySettingString(tooLong.c_str()));
      EXPECT_EQ(err.str(), STRING_ERROR + "setting exceeds 499 characters.\n");
      EXPECT_EQ(intValue(VERBOSITY), 5);
   }
}

// Covers the grammar errors again through the file-line entry point, whose messages have another
// prefix and end with the line number.
TEST_F(SettingsTest, FileLineMessagesNameTheLine)
{
   struct LineCase
   {
      const char* line;
      std::string message;
   };
   const std::string prefix = "Error parsing settings file: ";
   const LineCase cases[] = {
      {"int verbosity = 3", prefix + "no ':' separating parameter type and name in line 7.\n"},
      {"int:", prefix + "no parameter name in line 7.\n"},
      {"int:verbosity", prefix + "no '=' after parameter name in line 7.\n"},
      {"int:verbosity =", prefix + "no parameter value in line 7.\n"},
      {"int:verbosity = 3 z", prefix + "additional character 'z' after parameter value in line 7.\n"},
      {"int:nosuch = 3", prefix + "unknown parameter name <nosuch> in line 7.\n"},
      {"bool:lifting = 3", prefix + "invalid value <3> for bool parameter <lifting> in line 7.\n"},
      {"int:pricer = 6", prefix + "invalid value <6> for int parameter <pricer> in line 7.\n"},
      {"real:opttol = -1", prefix + "invalid value <-1> for real parameter <opttol> in line 7.\n"},
      {"float:opttol = 1", prefix + "invalid parameter type <float> for parameter <opttol> in line 7.\n"},
   };
   for(const LineCase& c : cases)
   {
      SCOPED_TRACE(c.line);
      // applySettingsLine is given a writable buffer, not the literal. The + 1 copies the
      // terminating zero, without which the parser would run past the vector.
      std::vector<char> line(c.line, c.line + std::strlen(c.line) + 1);
      err.str("");
      // The 7 is an arbitrary line number; it only has to reappear in the message.
      EXPECT_FALSE(driver->applySettingsLine(line.data(), 7));
      EXPECT_EQ(err.str(), c.message);
   }
   // A char array for the same reason, with the line end left on to show that it does not become
   // part of the value. -1 differs from the default of 1, so the change is visible.
   char accepted[] = "int:objsense = -1\n";
   EXPECT_TRUE(driver->applySettingsLine(accepted, 1));
   EXPECT_EQ(intValue(OBJSENSE), -1);
}

TEST_F(SettingsTest, WrittenFileHasTheHeaderDescriptionsRangesAndDefaults)
{
   const std::string path = file("all.set");
   // With false as second argument all parameters are written, even those at their default.
   ASSERT_TRUE(driver->writeSettingsFile(path.c_str(), false));
   const std::string text = readText(path);
   // rfind with start position 0 can match only at the very beginning, so this is a "starts with"
   // test. It fixes the version line, the blank lines between entries and bool parameters coming
   // before int ones.
   EXPECT_EQ(text.rfind("# Tarven version 2.0.1.0\n"
                        "\n"
                        "# should lifting be used to reduce range of nonzero matrix coefficients?\n"
                        "# range {true, false}, default false\n"
                        "bool:lifting = false\n"
                        "\n"
                        "# objective sense (-1 - minimize, +1 - maximize)\n"
                        "# range [-2147483648,2147483647], default 1\n"
                        "int:objsense = 1\n",
                        0),
             0u)
      << text;
   // The leading newline ties the description to the start of a line.
   EXPECT_NE(text.find("\n# primal feasibility tolerance\n# range [0,1], default 1e-06\nreal:feastol = 1e-06\n"),
             std::string::npos);
   EXPECT_NE(text.find("# range [0,0.1], default 0.000976562\nreal:liftminval = 0.000976562\n"),
             std::string::npos);
   EXPECT_NE(text.find("# range [1e+10,1e+100], default 1e+100\nreal:infty = 1e+100\n"), std::string::npos);
   // Counts the settings of all three types together, so adding or removing a parameter means
   // changing this number.
   EXPECT_EQ(settingLines(text).size(), 38u);
   EXPECT_EQ(err.str(), "");
}

TEST_F(SettingsTest, SaveThenLoadGivesTheSameParameters)
{
   ASSERT_TRUE(driver->changeBoolParameter(LIFTING, true));
   ASSERT_TRUE(driver->changeIntParameter(ITERLIMIT, 1234567));
   ASSERT_TRUE(driver->changeIntParameter(PRICER, PRICER_DEVEX));
   ASSERT_TRUE(driver->changeIntParameter(OBJSENSE, -1));
   // Seven digits: printed with six it would become 1.23457e+06 and read back as 1234570.
   ASSERT_TRUE(driver->changeRealParameter(TIMELIMIT, 1234567.0));
   ASSERT_TRUE(driver->changeRealParameter(FEASTOL, 1.0 / 3.0 * 1e-6));
   // The sum is a double slightly above 0.3. A short "0.3" in the file would read back as a
   // different number, so the writer has to give enough digits.
   ASSERT_TRUE(driver->changeRealParameter(OBJLIMIT_UPPER, 0.1 + 0.2));
   ASSERT_TRUE(driver->changeRealParameter(SPARSITY_THRESHOLD, 0.123456789));
   const std::string path = file("roundtrip.set");
   ASSERT_TRUE(driver->writeSettingsFile(path.c_str(), false));

   // A second driver starts from the defaults, so matching values can only have come from the
   // file.
   Tarven loaded;
   ASSERT_TRUE(loaded.readSettingsFile(path.c_str()));
   // Of the bool parameters just this one is compared; the int and real ones are covered in full
   // by the loops.
   EXPECT_EQ(loaded.boolParameterValue(LIFTING), true);
   for(int i = 0; i < INTPARAM_COUNT; ++i)
      EXPECT_EQ(loaded.intParameterValue(IntParameterIndex(i)), intValue(IntParameterIndex(i)))
         << ParameterSettings::intNames[i];
   // Exact equality on purpose: a tolerance would hide digits lost in writing.
   for(int i = 0; i < REALPARAM_COUNT; ++i)
      EXPECT_EQ(loaded.realParameterValue(RealParameterIndex(i)), realValue(RealParameterIndex(i)))
         << ParameterSettings::realNames[i];
   EXPECT_NE(out.str().find("Loading settings file <" + path + "> . . .\n"), std::string::npos);
}

TEST_F(SettingsTest, ChangedOnlyFileHoldsJustTheChangedParameters)
{
   const std::string unchanged = file("nothing.set");
   ASSERT_TRUE(driver->writeSettingsFile(unchanged.c_str(), true));
   // With nothing changed only the version line remains, without even a blank line after it.
   EXPECT_EQ(readText(unchanged), "# Tarven version 2.0.1.0\n");

   ASSERT_TRUE(driver->changeIntParameter(SCALER, SCALER_GEOMETRIC));
   ASSERT_TRUE(driver->changeRealParameter(OPTTOL, 1e-8));
   // Calling the setter does not count as a change. What is written depends on whether the value
   // differs from the default, so ratiotester must be missing from the file.
   ASSERT_TRUE(driver->changeIntParameter(RATIOTESTER, RATIOTESTER_FAST)); // the default again
   const std::string changed = file("changed.set");
   ASSERT_TRUE(driver->writeSettingsFile(changed.c_str(), true));
   // Comparing the whole list also rules out extra entries and fixes that int settings come before
   // real ones.
   EXPECT_EQ(settingLines(readText(changed)), (std::vector<std::string>{"int:scaler = 3", "real:opttol = 1e-08"}));

   Tarven loaded;
   ASSERT_TRUE(loaded.readSettingsFile(changed.c_str()));
   EXPECT_EQ(loaded.intParameterValue(SCALER), SCALER_GEOMETRIC);
   EXPECT_EQ(loaded.realParameterValue(OPTTOL), 1e-8);
   // The file does not mention pricer, so reading it must leave the default alone.
   EXPECT_EQ(loaded.intParameterValue(PRICER), PRICER_AUTO);
}

TEST_F(SettingsTest, ReaderAcceptsCommentsBlankLinesGzipAndAnUnterminatedLastLine)
{
   const std::string comments = file("comments.set");
   // Four kinds of line without a setting: a comment, an empty line, one of spaces only, and an
   // indented comment with a "\r\n" end.
   writeText(comments, "# nothing here\n\n   \n\t# indented comment\r\n");
   ASSERT_TRUE(driver->readSettingsFile(comments.c_str()));
   EXPECT_EQ(intValue(VERBOSITY), 3);
   EXPECT_EQ(err.str(), "");

   const std::string unterminated = file("unterminated.set");
   // The '\r' must not count as an additional character after 17, and the last line must apply
   // although no newline follows it.
   writeText(unterminated, "int:displayfreq = 17\r\nint:iterlimit = 5");
   ASSERT_TRUE(driver->readSettingsFile(unterminated.c_str()));
   EXPECT_EQ(intValue(DISPLAYFREQ), 17);
   EXPECT_EQ(intValue(ITERLIMIT), 5);

   const std::string compressed = file("compressed.set.gz");
   writeGzip(compressed, "# compressed\nint:representation = 2\nreal:epsilon_pivot = 1e-9\n");
   // The same call reads plain and compressed files; the caller does not say which it is.
   ASSERT_TRUE(driver->readSettingsFile(compressed.c_str()));
   EXPECT_EQ(intValue(REPRESENTATION), 2);
   EXPECT_EQ(realValue(EPSILON_PIVOT), 1e-9);
}

TEST_F(SettingsTest, ARefusedLineStopsTheReadAndEarlierLinesStay)
{
   const std::string path = file("refused.set");
   writeText(path, "int:iterlimit = 10\nint:displayfreq = 20\nint:verbosity = 9\nint:pricer = 3\n");
   EXPECT_FALSE(driver->readSettingsFile(path.c_str()));
   EXPECT_EQ(intValue(ITERLIMIT), 10);
   EXPECT_EQ(intValue(DISPLAYFREQ), 20);
   EXPECT_EQ(intValue(PRICER), PRICER_AUTO);
   EXPECT_EQ(err.str(), "Error parsing settings file: invalid value <9> for int parameter <verbosity> in line 3.\n");
}

TEST_F(SettingsTest, LinesOfMoreThan499CharactersEndTheRead)
{
   std::string fits = "int:iterlimit = 77 #";
   // The text before the fillers is 20 characters, so 479 are added. The line end is not counted
   // in the 499.
   fits.append(499 - fits.size(), 'c');
   const std::string okPath = file("long_ok.set");
   // The full-length line appears twice, so a newline left over from the first would disturb the
   // reading of the second.
   writeText(okPath, fits + "\n" + fits + "\n");
   ASSERT_TRUE(driver->readSettingsFile(okPath.c_str()));
   EXPECT_EQ(intValue(ITERLIMIT), 77);

   const std::string longPath = file("long_bad.set");
   writeText(longPath, "int:displayfreq = 9\n" + fits + "c\nint:pricer = 3\n");
   err.str("");
   EXPECT_FALSE(driver->readSettingsFile(longPath.c_str()));
   EXPECT_EQ(err.str(), "Error reading settings file: line 2 in settings file exceeds 498 characters.\n");
   EXPECT_EQ(intValue(DISPLAYFREQ), 9);
   EXPECT_EQ(intValue(PRICER), PRICER_AUTO);

   // A far longer line, and one without any line end, are refused the same way.
   const std::string hugePath = file("long_huge.set");
   // Spaces alone would pass as a blank line if the reader took them in pieces, so only the length
   // can cause the refusal.
   writeText(hugePath, std::string(100000, ' '));
   err.str("");
   EXPECT_FALSE(driver->readSettingsFile(hugePath.c_str()));
   EXPECT_EQ(err.str(), "Error reading settings file: line 1 in settings file exceeds 498 characters.\n");
}

TEST_F(SettingsTest, MissingTruncatedAndUnwritableFilesFail)
{
   // Uses tempPath directly, since there will be no file to remove. The stream needs no clearing
   // as this is the first call of the test.
   EXPECT_FALSE(driver->readSettingsFile(tempPath("does_not_exist").c_str()));
   EXPECT_EQ(err.str(), "Error opening settings file.\n");

   // A compressed file cut short: the lines before the cut may apply, but
   // the read as a whole fails.
   std::string text;
   for(int i = 0; i < 400; ++i)
      text += "# padding line " + std::to_string(i) + " of a long compressed settings file\n";
   // Placed after 400 comment lines so that it falls beyond the cut; iterlimit must therefore
   // still be -1 afterwards.
   text += "int:iterlimit = 3\n";
   const std::string whole = file("whole.set.gz");
   writeGzip(whole, text);
   const std::string compressed = readText(whole);
   const std::string cut = file("cut.set.gz");
   // Half of the compressed bytes: the start is a valid gzip file, and the data ends before the
   // stream is complete.
   writeText(cut, compressed.substr(0, compressed.size() / 2));
   err.str("");
   EXPECT_FALSE(driver->readSettingsFile(cut.c_str()));
   // Only the beginning is compared, because the line at which the data runs out depends on how
   // the text was compressed.
   EXPECT_EQ(err.str().rfind("Error reading settings file: line ", 0), 0u) << err.str();
   EXPECT_EQ(intValue(ITERLIMIT), -1);

   // A zero byte inside a line is no text: the line is refused, not cut short.
   const std::string zero = file("zero.set");
   // The explicit length is needed because the string constructor would otherwise stop at the zero
   // byte. The three lines take 20, 26 and 15 bytes, 61 in total; change the number along with the
   // text.
   writeText(zero, std::string("int:displayfreq = 5\nint:verbosity = 4\0garbage\nint:pricer = 3\n", 61));
   err.str("");
   EXPECT_FALSE(driver->readSettingsFile(zero.c_str()));
   EXPECT_EQ(err.str(), "Error reading settings file: line 2.\n");
   EXPECT_EQ(intValue(DISPLAYFREQ), 5);
   // Still the default 3: the readable part before the zero byte, which would set 4, must not be
   // applied.
   EXPECT_EQ(intValue(VERBOSITY), 3);

   // The parent directory does not exist, so the file cannot be opened for writing.
   EXPECT_FALSE(driver->writeSettingsFile((tempPath("no_dir") + "/x.set").c_str(), false));
   // On Linux this device opens normally but fails writes as if the disk were full, so the failure
   // shows only once data is written out. The check skips systems that lack it.
   if(access("/dev/full", W_OK) == 0)
   {
      EXPECT_FALSE(driver->writeSettingsFile("/dev/full", false));
   }
   EXPECT_FALSE(driver->writeSettingsFile(nullptr, false));
}
