/*
 * Reads every gzipped test LP of two shared folders into memory and rewrites it once with LF and
 * once with CR LF line ends. Both texts go through MPSInput line by line, and the resulting
 * readings must match. The reader does not advance its own section, so the loop sets it at each
 * header; later lines are judged by it.
 */
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "lp/gzstream.h"
#include "lp/mps_input.h"

using namespace tarven;

namespace
{

// What one pass over a text produced. If the line guard runs out before ENDATA, both ended and
// failed stay false.
struct Reading
{
   std::vector<std::string> records; // the fields of every line, joined by "|"
   bool freeFormat = false;
   bool ended = false;
   bool failed = false;
};

// Walks a whole MPS text, moving the section on at every header as a reader does.
Reading readText(const std::string& text)
{
   std::istringstream in(text);
   MPSInput mps(in);
   Reading reading;
   const struct
   {
      const char* header;
      MpsSection section;
   } headers[] = {{"ROWS", SECTION_ROWS},     {"COLUMNS", SECTION_COLUMNS}, {"RHS", SECTION_RHS},
                  {"RANGES", SECTION_RANGES}, {"BOUNDS", SECTION_BOUNDS},   {"ENDATA", SECTION_ENDATA}};

   // At the end of the input fetchLine keeps returning true with null fields, so a text without
   // ENDATA would loop forever without this bound.
   for(int guard = 0; guard < 10000000; ++guard)
   {
      if(!mps.fetchLine())
      {
         reading.failed = true;
         break;
      }
      // A null field is written as "-" and the integer state is added last: " N  COST" gives
      // "-|N|COST|-|-|-|C".
      std::string record;
      for(int i = 0; i < 6; ++i)
         record += std::string(mps.field(i) == nullptr ? "-" : mps.field(i)) + "|";
      record += mps.isInteger() ? "I" : "C";
      reading.records.push_back(record);

      if(mps.field(0) != nullptr)
         for(const auto& h : headers)
            if(std::string(mps.field(0)) == h.header)
               mps.setSection(h.section);
      if(mps.section() == SECTION_ENDATA)
      {
         reading.ended = true;
         break;
      }
   }
   reading.freeFormat = mps.isFreeFormat();
   return reading;
}

std::vector<std::string> mpsFiles(const std::string& folder)
{
   std::vector<std::string> names;
   DIR* dir = opendir(folder.c_str());
   // A missing folder gives an empty list; the file count check in the test then fails.
   if(dir == nullptr)
      return names;
   while(dirent* entry = readdir(dir))
   {
      const std::string name = entry->d_name;
      // The suffix has 7 characters, and the size test keeps size() - 7 from wrapping around on
      // shorter names.
      if(name.size() > 7 && name.compare(name.size() - 7, 7, ".mps.gz") == 0)
         names.push_back(folder + "/" + name);
   }
   closedir(dir);
   // readdir promises no order, so sorting makes the sequence of files repeatable.
   std::sort(names.begin(), names.end());
   return names;
}

// Every shared test LP reads to ENDATA through the gzip stream, and its CR LF
// text gives exactly the fields (and layout) of the same text with LF ends.
TEST(MPSInputAllFiles, CrLfAndLfTextsReadAlike)
{
   std::vector<std::string> files = mpsFiles(TARVEN_SHARED_DIR "/netlib");
   const std::vector<std::string> infeasible = mpsFiles(TARVEN_SHARED_DIR "/infeasible");
   files.insert(files.end(), infeasible.begin(), infeasible.end());
   ASSERT_GT(files.size(), 80u);

   for(const std::string& file : files)
   {
      igzstream in(file.c_str());
      ASSERT_TRUE(in.good()) << file;
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

      std::string lfText;
      lfText.reserve(text.size());
      // Only a CR directly before an LF is dropped; a lone CR stays in both texts.
      for(size_t k = 0; k < text.size(); ++k)
         if(!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n'))
            lfText += text[k];
      std::string crlfText;
      crlfText.reserve(lfText.size() * 2);
      for(char c : lfText)
      {
         if(c == '\n')
            crlfText += '\r';
         crlfText += c;
      }

      const Reading lf = readText(lfText);
      const Reading crlf = readText(crlfText);
      EXPECT_FALSE(crlf.failed) << file;
      EXPECT_TRUE(crlf.ended) << file;
      EXPECT_EQ(lf.freeFormat, crlf.freeFormat) << file;
      // Comparing inside EXPECT_TRUE makes a mismatch print the file name rather than all its
      // records.
      EXPECT_TRUE(lf.records == crlf.records) << file;
   }
}

} // namespace
