#ifndef TARVEN_LP_MPS_INPUT_H
#define TARVEN_LP_MPS_INPUT_H

#include <istream>

namespace tarven
{

/// The sections of an MPS text in file order. SECTION_ENDATA also marks a
/// reading stopped by a syntax error.
enum MpsSection
{
   SECTION_NAME = 0,
   SECTION_OBJSEN = 1,
   SECTION_OBJNAME = 2,
   SECTION_ROWS = 3,
   SECTION_COLUMNS = 4,
   SECTION_RHS = 5,
   SECTION_RANGES = 6,
   SECTION_BOUNDS = 7,
   SECTION_ENDATA = 8
};

/// Reads a text in MPS layout line by line and cuts each line into at most
/// six fields, deciding per line between the fixed column layout and the
/// free (blank-separated) layout. Comment lines ("*" in column 1), comment
/// fields ("$") and integer marker lines are consumed here; the readers see
/// only records.
///
/// Field 0 is set only for a section header (first character not a blank):
/// the header's first word, field 1 its second. For a data line fields 1 to 5
/// are the first five words after column 1. The fields point into the line
/// buffer and are valid until the next fetchLine.
///
/// Columns count from 1. Fixed layout: name fields 5-12, 15-22, 40-47, number
/// field 25-36, separator columns 13-14, 23-24, 37-39, 48-49, 62-64.
class MPSInput
{
public:
   /// Longest line, in characters without its end (a CR LF or LF).
   static constexpr int MAX_LINE_LENGTH = 255;
   /// Width to which shorter lines are filled with blanks.
   static constexpr int FIXED_WIDTH = 80;

   explicit MPSInput(std::istream& inputStream);
   virtual ~MPSInput();
   MPSInput(const MPSInput&) = delete;
   MPSInput& operator=(const MPSInput&) = delete;

   /// Reads the next line that is neither a comment nor a marker line and
   /// splits it into fields. At the end of the input: true with all fields
   /// null, on every further call too. False only when the stream fails for
   /// another reason: in practice a line over MAX_LINE_LENGTH characters,
   /// which is reported with a message and not counted, or a data line that
   /// holds a zero byte (reported, counted).
   bool fetchLine();

   /// Field i (0 to 5) of the current line, or null.
   const char* field(int i) const
   {
      return fields[i];
   }

   MpsSection section() const
   {
      return currentSection;
   }
   int lineNumber() const
   {
      return linesRead;
   }
   int objectiveSense() const
   {
      return sense;
   }
   bool hasError() const
   {
      return errorReported;
   }
   bool isInteger() const
   {
      return integerMarked;
   }
   bool isFreeFormat() const
   {
      return freeFormat;
   }
   const char* problemName() const
   {
      return problem;
   }
   const char* objectiveName() const
   {
      return objective;
   }
   int ignoredCount() const
   {
      return ignoredEntries;
   }

   void setSection(MpsSection value)
   {
      currentSection = value;
   }
   void setObjectiveSense(int value)
   {
      sense = value;
   }
   /// Copies the name; a text over MAX_LINE_LENGTH characters is cut there.
   void setProblemName(const char* name);
   void setObjectiveName(const char* name);

   /// Writes "Syntax error in line N" at error level and stops the reading:
   /// section SECTION_ENDATA, error flag set.
   void reportSyntaxError();

   /// Warns about one entry a reader skips; at most 1000 warnings, the last
   /// followed by a closing note, then silence.
   void warnIgnoredEntry(const char* what, const char* name, const char* what2, const char* name2);

   /// Inserts a default set name for a line that leaves it out: fields 2 to 4
   /// move to 3 to 5 (field 5 is lost); with `second` the name becomes field
   /// 2, else field 1 moves to field 2 and the name becomes field 1. The
   /// pointer is stored: the text must outlive the line.
   void shiftInDefaultName(const char* name, bool second);

   /// Fills buffer[position .. 79] with blanks and ends the text after column
   /// 80; the buffer must hold at least 81 bytes.
   static void blankFillFrom(char* buffer, int position);

   /// Within the 0-based positions start .. end, turns every blank between the
   /// first and the last non-blank character into "_".
   static void underscoreInnerBlanks(char* buffer, int start, int end);

private:
   /// Reads one line into lineBuffer, dropping the LF and a CR just before it.
   /// Returns its length, or -1 when it is too long (the stream then fails).
   int readLine();

   /// Step over the layout tests for a data line of the given length while
   /// the free layout has not been detected yet.
   void examineLayout(int length);

   MpsSection currentSection;
   std::istream& input;
   int linesRead;
   int sense;
   bool errorReported;
   char lineBuffer[MAX_LINE_LENGTH + 2]; ///< room for the CR of a line of full length
   const char* fields[6];
   char problem[MAX_LINE_LENGTH + 1];
   char objective[MAX_LINE_LENGTH + 1];
   bool integerMarked;
   bool freeFormat;
   int ignoredEntries;
};

} // namespace tarven

#endif
