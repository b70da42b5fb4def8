#include <gtest/gtest.h>

#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "lp/gzstream.h"
#include "lp/mps_input.h"

using namespace tarven;

namespace
{

// Fields 0 to 5 of the current line, "-" for a null field.
std::vector<std::string> fieldsOf(const MPSInput& mps)
{
   std::vector<std::string> result;
   for(int i = 0; i < 6; ++i)
      result.push_back(mps.field(i) == nullptr ? "-" : mps.field(i));
   return result;
}

using Fields = std::vector<std::string>;

// A line with the given texts starting at the given (1-based) columns.
std::string columns(std::initializer_list<std::pair<int, const char*>> pieces)
{
   std::string line;
   for(const auto& piece : pieces)
   {
      if(line.size() < static_cast<size_t>(piece.first - 1))
         line.resize(static_cast<size_t>(piece.first - 1), ' ');
      line.replace(static_cast<size_t>(piece.first - 1), std::string(piece.second).size(), piece.second);
   }
   return line;
}

// Routes the error and warning levels into a string for the fixture's life.
class CapturedMessages : public ::testing::Test
{
protected:
   std::ostringstream err;
   std::ostream* saved[2] = {nullptr, nullptr};
   int savedVerbosity = 0;

   void SetUp() override
   {
      saved[0] = messageStream.streams[LEVEL_ERROR];
      saved[1] = messageStream.streams[LEVEL_WARNING];
      messageStream.routeLevel(LEVEL_ERROR, err);
      messageStream.routeLevel(LEVEL_WARNING, err);
      savedVerbosity = verbosity;
      setGlobalVerbosity(LEVEL_WARNING);
   }
   void TearDown() override
   {
      messageStream.streams[LEVEL_ERROR] = saved[0];
      messageStream.streams[LEVEL_WARNING] = saved[1];
      setGlobalVerbosity(savedVerbosity);
   }
};

// One line read in a given section from a fresh reader.
TEST(MPSInputLine, FieldsOfSingleLines)
{
   const struct
   {
      std::string line;
      MpsSection section;
      Fields expected;
      bool freeAfter;
   } cases[] = {
      {"", SECTION_ROWS, {"-", "-", "-", "-", "-", "-"}, false},
      {"        \t   ", SECTION_COLUMNS, {"-", "-", "-", "-", "-", "-"}, false},
      {"NAME\tTEST", SECTION_NAME, {"NAME", "TEST", "-", "-", "-", "-"}, false},
      {"NAME          FORPLAN  (FORPLAN1)", SECTION_NAME, {"NAME", "FORPLAN", "-", "-", "-", "-"}, false},
      {"ROWS", SECTION_NAME, {"ROWS", "-", "-", "-", "-", "-"}, false},
      // A header is never examined for comments or layout.
      {"RANGES  $x 1 2", SECTION_COLUMNS, {"RANGES", "$x", "-", "-", "-", "-"}, false},
      // A line starting with a tab is a data line.
      {"\tE\tR1", SECTION_ROWS, {"-", "E", "R1", "-", "-", "-"}, false},
      // Fixed layout, line shorter than 13: names keep their blanks as "_".
      {" E  MY ROW", SECTION_ROWS, {"-", "E", "MY_ROW", "-", "-", "-"}, false},
      // Padded to 13 or more in ROWS: the blank separates two words.
      {" E  MY ROW   ", SECTION_ROWS, {"-", "E", "MY", "ROW", "-", "-"}, false},
      // The same in COLUMNS switches to the free layout.
      {" E  MY ROW   ", SECTION_COLUMNS, {"-", "E", "MY", "ROW", "-", "-"}, true},
      // A digit in the number field keeps the fixed layout, names with blanks.
      {columns({{5, "X 1"}, {15, "COST"}, {25, "1.5"}, {40, "LIM 1"}, {50, "-2"}}), SECTION_COLUMNS,
       {"-", "X_1", "COST", "1.5", "LIM_1", "-2"}, false},
      // A separator column in use means free layout.
      {"    X1 R1 7 R2 8", SECTION_COLUMNS, {"-", "X1", "R1", "7", "R2", "8"}, true},
      {columns({{2, "UP"}, {5, "BND"}, {13, "X"}, {25, "4"}}), SECTION_BOUNDS, {"-", "UP", "BND", "X", "4", "-"}, true},
      // Fixed-layout comment fields.
      // (No digit is left in columns 25-36, so in COLUMNS the layout turns free.)
      {columns({{5, "X1"}, {15, "$ a comment"}}), SECTION_COLUMNS, {"-", "X1", "-", "-", "-", "-"}, true},
      {columns({{2, "N"}, {5, "COST"}, {15, "$ a 1 comment"}}), SECTION_ROWS, {"-", "N", "COST", "-", "-", "-"}, false},
      {columns({{5, "X1"}, {15, "R1"}, {25, "1"}, {40, "$ note 7"}}), SECTION_COLUMNS,
       {"-", "X1", "R1", "1", "-", "-"}, false},
      // "$" as the first word is a name, not a comment.
      {"  $X R1  ", SECTION_ROWS, {"-", "$X", "R1", "-", "-", "-"}, false},
      // A "*" beyond column 1 is ordinary text.
      {" N  CO*ST", SECTION_ROWS, {"-", "N", "CO*ST", "-", "-", "-"}, false},
      // Only five words are taken.
      {"    A B 1 C 2 D 3", SECTION_COLUMNS, {"-", "A", "B", "1", "C", "2"}, true},
   };

   for(const auto& c : cases)
   {
      std::istringstream text(c.line + "\n");
      MPSInput mps(text);
      mps.setSection(c.section);
      ASSERT_TRUE(mps.fetchLine()) << c.line;
      EXPECT_EQ(fieldsOf(mps), c.expected) << "'" << c.line << "'";
      EXPECT_EQ(mps.isFreeFormat(), c.freeAfter) << "'" << c.line << "'";
      EXPECT_EQ(mps.lineNumber(), 1);
   }
}

// Free-layout lines of random words and blank runs, long and short ones in
// turn (a short line leaves the text of a longer one behind its end): the
// fields are the first five words, wherever they start or end. Some blanks
// are tabs.
TEST(MPSInputText, RandomWordsAndBlankRuns)
{
   std::mt19937 random(7);
   const auto blanks = [&random](std::string& line, unsigned count) {
      for(unsigned k = 0; k < count; ++k)
         line += random() % 4 == 0 ? '\t' : ' ';
   };
   std::string text = "    X1 R1 7 R2 8\n";
   std::vector<Fields> expected;
   for(int line = 0; line < 3000; ++line)
   {
      std::string current = " ";
      Fields fields = {"-", "-", "-", "-", "-", "-"};
      const int words = static_cast<int>(random() % 8);
      const int longest = line % 2 == 0 ? 30 : 4;
      for(int w = 0; w < words; ++w)
      {
         blanks(current, random() % longest);
         std::string word;
         const int length = 1 + static_cast<int>(random() % longest);
         for(int k = 0; k < length; ++k)
            word += static_cast<char>('A' + random() % 26);
         if(current.size() + word.size() > 250)
            break;
         current += word;
         if(w < 5)
            fields[static_cast<std::size_t>(w + 1)] = word;
         current += ' ';
      }
      blanks(current, random() % longest);
      if(current.size() > 255)
         current.resize(255);
      text += current + "\n";
      expected.push_back(fields);
   }
   std::istringstream input(text);
   MPSInput mps(input);
   mps.setSection(SECTION_COLUMNS);
   ASSERT_TRUE(mps.fetchLine());
   ASSERT_TRUE(mps.isFreeFormat());
   for(const Fields& fields : expected)
   {
      ASSERT_TRUE(mps.fetchLine());
      ASSERT_EQ(fieldsOf(mps), fields) << "line " << mps.lineNumber();
   }
}

// Lines read one after the other, the layout carried from line to line.
TEST(MPSInputText, FreeLayoutCommentsAndMarkers)
{
   const std::string text = "* a comment line, counted\n"
                            "NAME          TEST\n"
                            "COLUMNS\n"
                            "    MARK0001  'MARKER'                 'INTORG'\n"
                            " X1 R1 5 $ note\n"
                            "    X2  R1  1   R2 $3\n"
                            "    M2  'MARKER'  'INTEND'\n"
                            "    X3  R1  2\n"
                            "    M3  'MARKER'  'SOMETHING'\n"
                            "    X4  R1  3\n"
                            "    M4  'MARKER'\n"
                            "    M5  X9  'MARKER'  'INTORG'\n"
                            "    X5  R2  4\n"
                            "ENDATA\n";
   std::istringstream in(text);
   MPSInput mps(in);

   const struct
   {
      Fields fields;
      int line;
      bool integer;
      bool freeFormat;
   } expected[] = {
      {{"NAME", "TEST", "-", "-", "-", "-"}, 2, false, false},
      {{"COLUMNS", "-", "-", "-", "-", "-"}, 3, false, false},
      // The fixed-column marker (no digit in columns 25-36) switched to free layout.
      {{"-", "X1", "R1", "5", "-", "-"}, 5, true, true},
      {{"-", "X2", "R1", "1", "R2", "-"}, 6, true, true},
      {{"-", "X3", "R1", "2", "-", "-"}, 8, false, true},
      {{"-", "X4", "R1", "3", "-", "-"}, 10, false, true},
      // Field 3 'MARKER' makes a marker line too; its field 4 switches.
      {{"-", "X5", "R2", "4", "-", "-"}, 13, true, true},
      {{"ENDATA", "-", "-", "-", "-", "-"}, 14, true, true},
   };

   for(const auto& e : expected)
   {
      ASSERT_TRUE(mps.fetchLine());
      if(e.line == 5)
         mps.setSection(SECTION_COLUMNS);
      EXPECT_EQ(fieldsOf(mps), e.fields) << "line " << e.line;
      EXPECT_EQ(mps.lineNumber(), e.line);
      EXPECT_EQ(mps.isInteger(), e.integer) << "line " << e.line;
      EXPECT_EQ(mps.isFreeFormat(), e.freeFormat) << "line " << e.line;
   }

   // The end of the input: true with all fields null, counted, on every call.
   for(int call = 1; call <= 3; ++call)
   {
      ASSERT_TRUE(mps.fetchLine());
      EXPECT_EQ(fieldsOf(mps), (Fields{"-", "-", "-", "-", "-", "-"}));
      EXPECT_EQ(mps.lineNumber(), 14 + call);
   }
}

TEST(MPSInputText, FixedMarkerSwitchesOnlyInDataSections)
{
   const std::string marker = "    MARK0001  'MARKER'                 'INTORG'\n";
   for(MpsSection section : {SECTION_ROWS, SECTION_COLUMNS})
   {
      std::istringstream in(marker + "    X1        R1        1\n");
      MPSInput mps(in);
      mps.setSection(section);
      ASSERT_TRUE(mps.fetchLine());
      EXPECT_EQ(fieldsOf(mps), (Fields{"-", "X1", "R1", "1", "-", "-"}));
      EXPECT_TRUE(mps.isInteger());
      EXPECT_EQ(mps.isFreeFormat(), section == SECTION_COLUMNS);
   }
}

TEST(MPSInputText, LastLineWithoutLineEnd)
{
   std::istringstream in(" N  COST\r\n E  ROW 1");
   MPSInput mps(in);
   mps.setSection(SECTION_ROWS);
   ASSERT_TRUE(mps.fetchLine());
   EXPECT_EQ(fieldsOf(mps), (Fields{"-", "N", "COST", "-", "-", "-"}));
   ASSERT_TRUE(mps.fetchLine());
   EXPECT_EQ(fieldsOf(mps), (Fields{"-", "E", "ROW_1", "-", "-", "-"}));
   ASSERT_TRUE(mps.fetchLine());
   EXPECT_EQ(fieldsOf(mps), (Fields{"-", "-", "-", "-", "-", "-"}));
   EXPECT_EQ(mps.lineNumber(), 3);
}

// A CR before the LF is dropped: the layout tests judge a CR LF text exactly
// as the same text with LF ends. (Kept as a blank it would make the 12
// characters of " E  DEDO3 1R" count 13 and split the name.)
TEST(MPSInputText, CarriageReturnLineEndsReadAsLineFeeds)
{
   const std::vector<std::string> lines = {
      "NAME          CRLF",
      "ROWS",
      " N  OB1PNW20",
      " E  DEDO3 1R",
      " L  BR   1 1",
      " E  MY ROW",
      "COLUMNS",
      "    DEDO3 11  OB1PNW20        .02466   DEDO3 1R           -1.",
      "    DEDO3 12  DEDO3 1R           -1.",
      "RHS",
      "    RHS       BR   1 1          100.",
      "ENDATA",
   };
   std::string lf;
   std::string crlf;
   for(const std::string& line : lines)
   {
      lf += line + "\n";
      crlf += line + "\r\n";
   }

   std::istringstream lfIn(lf);
   std::istringstream crlfIn(crlf);
   MPSInput lfReader(lfIn);
   MPSInput crlfReader(crlfIn);
   std::vector<Fields> lfFields;
   std::vector<Fields> crlfFields;

   for(MPSInput* mps : {&lfReader, &crlfReader})
   {
      std::vector<Fields>& out = mps == &lfReader ? lfFields : crlfFields;
      for(size_t k = 0; k < lines.size(); ++k)
      {
         ASSERT_TRUE(mps->fetchLine());
         if(mps->field(0) != nullptr)
         {
            const std::string header = mps->field(0);
            if(header == "ROWS")
               mps->setSection(SECTION_ROWS);
            else if(header == "COLUMNS")
               mps->setSection(SECTION_COLUMNS);
            else if(header == "RHS")
               mps->setSection(SECTION_RHS);
         }
         out.push_back(fieldsOf(*mps));
      }
      EXPECT_FALSE(mps->isFreeFormat());
   }

   EXPECT_EQ(lfFields, crlfFields);
   EXPECT_EQ(crlfFields[3], (Fields{"-", "E", "DEDO3_1R", "-", "-", "-"}));
   EXPECT_EQ(crlfFields[4], (Fields{"-", "L", "BR___1_1", "-", "-", "-"}));
   EXPECT_EQ(crlfFields[7], (Fields{"-", "DEDO3_11", "OB1PNW20", ".02466", "DEDO3_1R", "-1."}));
   EXPECT_EQ(crlfFields[10], (Fields{"-", "RHS", "BR___1_1", "100.", "-", "-"}));
}

// Lines over 255 characters give a clear error and false, never an overflow;
// a CR LF end does not count toward the limit.
TEST_F(CapturedMessages, LineLengthLimit)
{
   const std::string exact = " " + std::string(254, 'x');
   const struct
   {
      std::string line;
      bool read;
   } cases[] = {
      {exact, true},
      {exact + "\r", true},
      {exact + "y", false},
      {"*" + std::string(255, 'c'), false}, // a comment line is limited too
      {std::string(5000, 'z'), false},
      {std::string(255, 'h') + "\r", true},
   };

   for(const auto& c : cases)
   {
      err.str("");
      std::istringstream in(" N  COST\n" + c.line + "\n E  R2\n");
      MPSInput mps(in);
      mps.setSection(SECTION_ROWS);
      ASSERT_TRUE(mps.fetchLine());
      EXPECT_EQ(mps.fetchLine(), c.read) << c.line.size();
      if(c.read)
      {
         EXPECT_EQ(mps.lineNumber(), 2);
         // The one word of the line: a header's field 0 or a data line's field 1.
         const bool header = c.line[0] != ' ';
         std::string word = c.line.substr(header ? 0 : 1);
         if(word.back() == '\r')
            word.pop_back();
         EXPECT_EQ(mps.field(header ? 0 : 1), word);
         ASSERT_TRUE(mps.fetchLine());
         EXPECT_EQ(fieldsOf(mps), (Fields{"-", "E", "R2", "-", "-", "-"}));
         EXPECT_EQ(err.str(), "");
      }
      else
      {
         EXPECT_EQ(mps.lineNumber(), 1) << "the over-long line is not counted";
         EXPECT_EQ(err.str(), "EMPSIN01 line 2 is longer than 255 characters\n");
         EXPECT_FALSE(mps.fetchLine()) << "the failed stream stays failed";
         mps.reportSyntaxError();
         EXPECT_TRUE(mps.hasError());
      }
   }
}

TEST_F(CapturedMessages, SyntaxErrorStopsTheReading)
{
   std::istringstream in("NAME X\nROWS\n");
   MPSInput mps(in);
   ASSERT_TRUE(mps.fetchLine());
   ASSERT_TRUE(mps.fetchLine());
   mps.setSection(SECTION_ROWS);
   EXPECT_FALSE(mps.hasError());
   mps.reportSyntaxError();
   EXPECT_EQ(err.str(), "Syntax error in line 2\n");
   EXPECT_EQ(mps.section(), SECTION_ENDATA);
   EXPECT_TRUE(mps.hasError());

   err.str("");
   setGlobalVerbosity(-1);
   MPSInput quiet(in);
   quiet.reportSyntaxError();
   EXPECT_EQ(err.str(), "");
   EXPECT_TRUE(quiet.hasError());
}

TEST_F(CapturedMessages, IgnoredEntryWarningsStopAfterAThousand)
{
   std::istringstream in("");
   MPSInput mps(in);
   mps.warnIgnoredEntry("bound", "B1", "column", "X9");
   EXPECT_EQ(err.str(), "Warning: line 0: bound \"B1\" for column \"X9\" ignored\n");

   for(int k = 2; k <= 999; ++k)
      mps.warnIgnoredEntry("entry", "E", "row", "R");
   EXPECT_EQ(mps.ignoredCount(), 999);
   err.str("");
   mps.warnIgnoredEntry("entry", "LAST", "row", "R");
   EXPECT_EQ(err.str(), "Warning: line 0: entry \"LAST\" for row \"R\" ignored\n"
                        "Warning: This was the 1000 ignored entry. No further warnings on "
                        "ignored entries will be given.\n");
   err.str("");
   mps.warnIgnoredEntry("entry", "MORE", "row", "R");
   EXPECT_EQ(err.str(), "");
   EXPECT_EQ(mps.ignoredCount(), 1000);

   // Below warning level nothing is written, but the entries are counted.
   setGlobalVerbosity(LEVEL_ERROR);
   MPSInput quiet(in);
   quiet.warnIgnoredEntry("entry", nullptr, "row", "R");
   EXPECT_EQ(err.str(), "");
   EXPECT_EQ(quiet.ignoredCount(), 1);
}

TEST(MPSInputNames, ShiftInDefaultName)
{
   const struct
   {
      std::string line;
      const char* name;
      bool second;
      Fields expected;
   } cases[] = {
      {columns({{15, "R1"}, {25, "5"}}), "_RHS_", false, {"-", "_RHS_", "R1", "5", "-", "-"}},
      {columns({{2, "UP"}, {15, "X1"}, {25, "4"}}), "_BND_", true, {"-", "UP", "_BND_", "X1", "4", "-"}},
      {"    A B 1 C 2", "_X_", false, {"-", "_X_", "A", "B", "1", "C"}}, // field 5 is lost
   };
   for(const auto& c : cases)
   {
      std::istringstream in(c.line + "\n");
      MPSInput mps(in);
      ASSERT_TRUE(mps.fetchLine());
      mps.shiftInDefaultName(c.name, c.second);
      EXPECT_EQ(fieldsOf(mps), c.expected) << c.line;
      EXPECT_EQ(mps.field(c.second ? 2 : 1), c.name) << "the pointer itself is stored";
   }
}

TEST(MPSInputNames, StateSettersAndLongNames)
{
   std::istringstream in("");
   MPSInput mps(in);
   EXPECT_EQ(mps.section(), SECTION_NAME);
   EXPECT_EQ(mps.objectiveSense(), -1);
   EXPECT_STREQ(mps.problemName(), "");
   EXPECT_STREQ(mps.objectiveName(), "");
   EXPECT_EQ(mps.lineNumber(), 0);
   EXPECT_FALSE(mps.hasError() || mps.isInteger() || mps.isFreeFormat());

   mps.setSection(SECTION_BOUNDS);
   mps.setObjectiveSense(1);
   mps.setProblemName("AFIRO");
   mps.setObjectiveName("COST");
   EXPECT_EQ(mps.section(), SECTION_BOUNDS);
   EXPECT_EQ(mps.objectiveSense(), 1);
   EXPECT_STREQ(mps.problemName(), "AFIRO");
   EXPECT_STREQ(mps.objectiveName(), "COST");

   const std::string tooLong(400, 'n');
   mps.setProblemName(tooLong.c_str());
   EXPECT_EQ(std::string(mps.problemName()), tooLong.substr(0, 255));
}

TEST(MPSInputHelpers, BlankFillAndUnderscores)
{
   char buffer[256];
   std::fill(buffer, buffer + 256, 'q');
   MPSInput::blankFillFrom(buffer, 3);
   EXPECT_EQ(std::string(buffer), "qqq" + std::string(77, ' '));

   const struct
   {
      std::string text;
      int start, end;
      std::string expected;
   } cases[] = {
      {"  A B  C  ", 0, 9, "  A_B__C  "},
      {"  A B  C  ", 3, 6, "  A B  C  "},   // only blanks and ends inside
      {"XA B C", 1, 3, "XA_B C"},
      {"        ", 0, 7, "        "},
      {"AB", 0, 1, "AB"},
   };
   for(const auto& c : cases)
   {
      std::string text = c.text;
      MPSInput::underscoreInnerBlanks(&text[0], c.start, c.end);
      EXPECT_EQ(text, c.expected) << "'" << c.text << "' " << c.start << ".." << c.end;
   }
}

// forplan, a fixed-layout file with blanks inside names and CR LF ends, read
// through the gzip stream: every ROWS record has type and name only, all names
// differ, and the text never switches to the free layout.
TEST(MPSInputRealFile, ForplanStaysFixedLayout)
{
   igzstream in(TARVEN_SHARED_DIR "/netlib/forplan.mps.gz");
   ASSERT_TRUE(in.good());
   MPSInput mps(in);
   std::set<std::string> rowNames;
   int rowRecords = 0;
   int columnRecords = 0;
   bool ended = false;

   while(!ended)
   {
      ASSERT_TRUE(mps.fetchLine());
      if(mps.field(0) != nullptr)
      {
         const std::string header = mps.field(0);
         if(header == "ROWS")
            mps.setSection(SECTION_ROWS);
         else if(header == "COLUMNS")
            mps.setSection(SECTION_COLUMNS);
         else if(header == "RHS")
            mps.setSection(SECTION_RHS);
         else if(header == "RANGES")
            mps.setSection(SECTION_RANGES);
         else if(header == "BOUNDS")
            mps.setSection(SECTION_BOUNDS);
         else if(header == "ENDATA")
            ended = true;
         continue;
      }
      ASSERT_NE(mps.field(1), nullptr) << "line " << mps.lineNumber();
      if(mps.section() == SECTION_ROWS)
      {
         ++rowRecords;
         ASSERT_NE(mps.field(2), nullptr);
         EXPECT_EQ(mps.field(3), nullptr) << "line " << mps.lineNumber();
         EXPECT_TRUE(rowNames.insert(mps.field(2)).second) << "duplicate " << mps.field(2);
      }
      else if(mps.section() == SECTION_COLUMNS)
      {
         ++columnRecords;
         ASSERT_NE(mps.field(3), nullptr) << "line " << mps.lineNumber();
         EXPECT_EQ(rowNames.count(mps.field(2)), 1u) << "line " << mps.lineNumber();
         if(mps.field(4) != nullptr)
         {
            EXPECT_EQ(rowNames.count(mps.field(4)), 1u) << "line " << mps.lineNumber();
         }
      }
   }

   EXPECT_EQ(rowRecords, 162); // 161 constraints and the objective
   EXPECT_GT(columnRecords, 421);
   EXPECT_FALSE(mps.isFreeFormat());
   EXPECT_TRUE(rowNames.count("DEDO3_1R") == 1);
}

} // namespace
