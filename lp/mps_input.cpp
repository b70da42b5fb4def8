#include "lp/mps_input.h"

#include <cstdint>
#include <cstring>

#include "foundation/messages.h"

namespace tarven
{

namespace
{

/// After this many ignored-entry warnings the reader falls silent.
constexpr int IGNORED_WARNING_LIMIT = 1000;

constexpr std::uint64_t EVERY_BYTE = 0x0101010101010101u;
constexpr std::uint64_t BLANKS = 0x20u * EVERY_BYTE;
constexpr std::uint64_t HIGH_BITS = 0x80u * EVERY_BYTE;

/// Marks the zero bytes of w: the lowest set high bit is that of the first
/// zero byte (bytes above it may be marked wrongly, never one below).
inline std::uint64_t zeroBytes(std::uint64_t w)
{
   return (w - EVERY_BYTE) & ~w & HIGH_BITS;
}

/// Whether a byte of w lies below n (n at most 128).
inline bool hasByteBelow(std::uint64_t w, unsigned n)
{
   return ((w - n * EVERY_BYTE) & ~w & HIGH_BITS) != 0;
}

/// Position (0 to 7) of the byte of the lowest set high bit of a nonzero mask.
inline int firstMarked(std::uint64_t mask)
{
   return __builtin_ctzll(mask) / 8;
}

/// The eight bytes at p as one number, first byte lowest.
inline std::uint64_t eightBytes(const char* p)
{
   std::uint64_t w;
   std::memcpy(&w, p, sizeof w);
   if constexpr(__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__)
      w = __builtin_bswap64(w);
   return w;
}

/// The next blank-separated word at or after `cursor`, ended in place by a
/// zero byte; null when only blanks remain. `cursor` moves behind the word.
/// The text ends with a zero byte before `end`; eight bytes at a time are
/// read only where they lie before `end`.
char* nextWord(char*& cursor, const char* end)
{
   while(end - cursor >= 8)
   {
      const std::uint64_t other = eightBytes(cursor) ^ BLANKS;
      if(other != 0)
      {
         // The lowest nonzero byte is the first that is not a blank.
         cursor += __builtin_ctzll(other) / 8;
         break;
      }
      cursor += 8;
   }
   while(*cursor == ' ')
      ++cursor;
   if(*cursor == '\0')
      return nullptr;

   char* word = cursor;
   while(end - cursor >= 8)
   {
      const std::uint64_t w = eightBytes(cursor);
      const std::uint64_t stop = zeroBytes(w) | zeroBytes(w ^ BLANKS);
      if(stop != 0)
      {
         cursor += firstMarked(stop);
         break;
      }
      cursor += 8;
   }
   while(*cursor != '\0' && *cursor != ' ')
      ++cursor;
   if(*cursor == ' ')
   {
      *cursor = '\0';
      ++cursor;
   }
   return word;
}

/// A word that is absent or starts a "$" comment ends the record.
bool endsRecord(const char* word)
{
   return word == nullptr || word[0] == '$';
}

// The first characters are compared before the call: the marker words this
// tests for are rare, and it runs on every data line.
bool isWord(const char* word, const char* text)
{
   return word != nullptr && word[0] == text[0] && std::strcmp(word, text) == 0;
}

void copyName(char* target, const char* name)
{
   if(name == nullptr)
   {
      target[0] = '\0';
      return;
   }
   std::strncpy(target, name, MPSInput::MAX_LINE_LENGTH);
   target[MPSInput::MAX_LINE_LENGTH] = '\0';
}

const char* printable(const char* text)
{
   return text == nullptr ? "" : text;
}

} // namespace

MPSInput::MPSInput(std::istream& inputStream)
   : currentSection(SECTION_NAME), input(inputStream), linesRead(0), sense(-1), errorReported(false),
     integerMarked(false), freeFormat(false), ignoredEntries(0)
{
   // All of it defined: the word scans read whole groups of bytes, also
   // behind a line's end.
   std::memset(lineBuffer, 0, sizeof lineBuffer);
   problem[0] = '\0';
   objective[0] = '\0';
   for(const char*& f : fields)
      f = nullptr;
}

MPSInput::~MPSInput()
{
   for(const char*& f : fields)
      f = nullptr;
}

void MPSInput::setProblemName(const char* name)
{
   copyName(problem, name);
}

void MPSInput::setObjectiveName(const char* name)
{
   copyName(objective, name);
}

void MPSInput::blankFillFrom(char* buffer, int position)
{
   const int from = position < 0 ? 0 : position;
   if(from < FIXED_WIDTH)
      std::memset(buffer + from, ' ', static_cast<std::size_t>(FIXED_WIDTH - from));
   buffer[FIXED_WIDTH] = '\0';
}

void MPSInput::underscoreInnerBlanks(char* buffer, int start, int end)
{
   while(start <= end && buffer[start] == ' ')
      ++start;
   while(end >= start && buffer[end] == ' ')
      --end;
   for(int k = start; k <= end; ++k)
      if(buffer[k] == ' ')
         buffer[k] = '_';
}

// Reads up to the next LF like a getline with a 256-byte buffer, except that
// a CR just before the LF (or before the end of the input) is dropped rather
// than kept as part of the line: a CR LF text then reads exactly as the same
// text with LF ends, also for the length tests of the layout detection. The
// line never goes beyond MAX_LINE_LENGTH characters; a longer one leaves the
// stream failed.
//
// The stream's getline scans its buffer in bulk. It may store one character
// more than a line holds, which is accepted only as the CR of the line end.
int MPSInput::readLine()
{
   constexpr int room = MAX_LINE_LENGTH + 1;
   input.getline(lineBuffer, room + 1);
   const std::streamsize extracted = input.gcount();
   int length;
   if(input.fail())
   {
      // Nothing extracted (the end of the input, or a stream failed before):
      // an empty line. Otherwise the line did not fit.
      if(extracted == 0)
      {
         lineBuffer[0] = '\0';
         return 0;
      }
      lineBuffer[MAX_LINE_LENGTH] = '\0';
      return -1;
   }
   // Without the end of the input the LF was extracted too.
   length = static_cast<int>(input.eof() ? extracted : extracted - 1);
   if(length == room)
   {
      if(lineBuffer[MAX_LINE_LENGTH] != '\r')
      {
         input.setstate(std::ios_base::failbit);
         lineBuffer[MAX_LINE_LENGTH] = '\0';
         return -1;
      }
      --length;
   }
   if(length > 0 && lineBuffer[length - 1] == '\r')
      --length;
   lineBuffer[length] = '\0';
   return length;
}

void MPSInput::examineLayout(int length)
{
   char* line = lineBuffer;

   // Comment fields in the fixed layout: a "$" in column 15 or 40 after a blank.
   if(line[14] == '$' && line[13] == ' ')
      blankFillFrom(line, 14);
   else if(line[39] == '$' && line[38] == ' ')
      blankFillFrom(line, 39);

   static const int separatorColumns[] = {13, 14, 23, 24, 37, 38, 39, 48, 49, 62, 63, 64};
   bool separatorUsed = false;
   for(int column : separatorColumns)
      if(line[column - 1] != ' ')
         separatorUsed = true;

   if(separatorUsed && length >= 13)
   {
      freeFormat = true;
      return;
   }

   bool numberFieldDigit = false;
   for(int column = 25; column <= 36; ++column)
      if(line[column - 1] >= '0' && line[column - 1] <= '9')
         numberFieldDigit = true;

   if(numberFieldDigit || length < 13)
   {
      // Fixed layout: names may hold blanks, which become underscores.
      underscoreInnerBlanks(line, 4, 11);
      underscoreInnerBlanks(line, 14, 21);
      underscoreInnerBlanks(line, 39, 46);
   }
   else if(currentSection == SECTION_COLUMNS || currentSection == SECTION_RHS
           || currentSection == SECTION_RANGES || currentSection == SECTION_BOUNDS)
      freeFormat = true;
}

bool MPSInput::fetchLine()
{
   for(;;)
   {
      for(const char*& f : fields)
         f = nullptr;

      int length;
      for(;;)
      {
         length = readLine();
         if(length < 0)
         {
            TVN_MSG_ERROR(messageStream << "EMPSIN01 line " << linesRead + 1 << " is longer than "
                          << MAX_LINE_LENGTH << " characters" << std::endl;);
            return false;
         }
         if((input.fail() || input.bad()) && !input.eof())
            return false;

         ++linesRead;
         if(lineBuffer[0] != '*')
            break;
      }
      // One pass for the zero test and the blanking of tabs and line ends;
      // all four characters lie at or below CR, so most characters pass
      // with one comparison.
      for(int k = 0; k < length; ++k)
      {
         // Eight at a time while none of them is at or below CR.
         while(length - k >= 8 && !hasByteBelow(eightBytes(lineBuffer + k), '\r' + 1))
            k += 8;
         if(k >= length)
            break;
         const unsigned char c = static_cast<unsigned char>(lineBuffer[k]);
         if(c > '\r')
            continue;
         if(c == '\0')
         {
            // Names and values end at a zero byte: the line would be misread.
            TVN_MSG_ERROR(messageStream << "EMPSIN02 line " << linesRead << " holds a zero byte"
                          << std::endl;);
            return false;
         }
         if(c == '\t' || c == '\n' || c == '\r')
            lineBuffer[k] = ' ';
      }

      const char* const lineEnd = lineBuffer + sizeof lineBuffer;
      if(lineBuffer[0] != ' ')
      {
         // Section header: its first two words, nothing else.
         char* cursor = lineBuffer;
         fields[0] = nextWord(cursor, lineEnd);
         fields[1] = nextWord(cursor, lineEnd);
         return true;
      }

      if(!freeFormat)
      {
         // The layout tests look at fixed columns, so a short line is filled
         // with blanks up to column 80 for them. The words end where the line
         // did all the same: the end goes back there, and the word scans stop
         // short of the filling.
         if(length < FIXED_WIDTH)
            blankFillFrom(lineBuffer, length);
         examineLayout(length);
         if(length < FIXED_WIDTH)
            lineBuffer[length] = '\0';
      }

      char* cursor = lineBuffer + 1;

      fields[1] = nextWord(cursor, lineEnd);
      if(fields[1] == nullptr)
         return true;

      fields[2] = nextWord(cursor, lineEnd);
      if(endsRecord(fields[2]))
      {
         fields[2] = nullptr;
         return true;
      }

      const bool markerSecond = isWord(fields[2], "'MARKER'");

      fields[3] = nextWord(cursor, lineEnd);
      if(endsRecord(fields[3]))
      {
         fields[3] = nullptr;
         if(markerSecond)
            continue;
         return true;
      }

      if(markerSecond)
      {
         if(isWord(fields[3], "'INTORG'"))
            integerMarked = true;
         else if(isWord(fields[3], "'INTEND'"))
            integerMarked = false;
         else
            continue;
      }

      const bool marker = markerSecond || isWord(fields[3], "'MARKER'");

      fields[4] = nextWord(cursor, lineEnd);
      if(endsRecord(fields[4]))
      {
         fields[4] = nullptr;
         if(marker)
            continue;
         return true;
      }
      if(marker)
      {
         if(isWord(fields[4], "'INTORG'"))
            integerMarked = true;
         else if(isWord(fields[4], "'INTEND'"))
            integerMarked = false;
         else
            continue;
      }

      fields[5] = nextWord(cursor, lineEnd);
      if(endsRecord(fields[5]))
         fields[5] = nullptr;

      if(marker)
         continue;
      return true;
   }
}

void MPSInput::reportSyntaxError()
{
   TVN_MSG_ERROR(messageStream << "Syntax error in line " << linesRead << std::endl;);
   currentSection = SECTION_ENDATA;
   errorReported = true;
}

void MPSInput::warnIgnoredEntry(const char* what, const char* name, const char* what2,
                                const char* name2)
{
   if(ignoredEntries >= IGNORED_WARNING_LIMIT)
      return;

   TVN_MSG_WARNING(messageStream << "Warning: line " << linesRead << ": " << printable(what) << " \""
                   << printable(name) << "\" for " << printable(what2) << " \"" << printable(name2)
                   << "\" ignored" << std::endl;);
   ++ignoredEntries;

   if(ignoredEntries == IGNORED_WARNING_LIMIT)
      TVN_MSG_WARNING(messageStream << "Warning: This was the " << IGNORED_WARNING_LIMIT
                      << " ignored entry. No further warnings on "
                      << "ignored entries will be given." << std::endl;);
}

void MPSInput::shiftInDefaultName(const char* name, bool second)
{
   fields[5] = fields[4];
   fields[4] = fields[3];
   fields[3] = fields[2];
   if(second)
      fields[2] = name;
   else
   {
      fields[2] = fields[1];
      fields[1] = name;
   }
}

} // namespace tarven
