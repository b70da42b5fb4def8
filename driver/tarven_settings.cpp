// Settings files and one-line settings: "<type>:<name>=<value>" lines with
// comments, written from and applied to the driver's parameters.

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <strings.h>

#include "driver/solve_statistics.h"
#include "driver/tarven.h"
#include "foundation/messages.h"
#include "lp/gzstream.h"

namespace tarven
{

namespace
{
/// Lines are read into a buffer of this size (at most 499 characters); the
/// setting strings of the command line are held to the same length.
constexpr int SETTINGS_LINE_BUFFER = 500;

/// The length the over-long-line message names.
constexpr int SETTINGS_LINE_LIMIT_TEXT = 498;

/// The version numbers written into the header line.
constexpr const char* SETTINGS_VERSION_TEXT = "2.0.1.0";

bool isBlank(char c)
{
   return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

/// End of the text, a line feed or the start of a comment.
bool isStop(char c)
{
   return c == '\0' || c == '\n' || c == '#';
}

char* skipBlanks(char* p)
{
   while(isBlank(*p))
      ++p;
   return p;
}

/// The shortest general-notation text of at least six significant digits
/// that reads back to exactly `value`. Six digits is the stream's default, so
/// the defaults print as always (1e-06, 0.000976562, 1e+100); a value such
/// as 1234567 gets the digits it needs to survive a save and a load.
std::string realText(double value)
{
   std::string text;
   for(int precision = 6; precision <= 17; ++precision)
   {
      std::ostringstream out;
      out.precision(precision);
      out << value;
      text = out.str();
      if(std::strtod(text.c_str(), nullptr) == value)
         break;
   }
   return text;
}

/// Where the messages of one parse go: a settings-file line (with its
/// number) or a setting string of the command line (without one).
struct ParseContext
{
   bool fromFile;
   int lineNumber;

   const char* prefix() const
   {
      return fromFile ? "Error parsing settings file: " : "Error parsing setting string: ";
   }

   /// " in line n.\n" or ".\n".
   void writeEnd() const
   {
      if(fromFile)
         messageStream << " in line " << lineNumber;
      messageStream << ".\n";
      messageStream.stream().flush();
   }
};

/// Bool values: "true" (any case, first four characters), "t"/"T" or a
/// base-4 reading of 1 are true; otherwise "false" (first five characters),
/// "f"/"F" or a base-5 reading of 0 are false; anything else is invalid.
bool parseBoolValue(const char* value, bool& result)
{
   if(strncasecmp(value, "true", 4) == 0 || std::strcmp(value, "t") == 0 || std::strcmp(value, "T") == 0 ||
      std::strtol(value, nullptr, 4) == 1)
   {
      result = true;
      return true;
   }
   if(strncasecmp(value, "false", 5) == 0 || std::strcmp(value, "f") == 0 || std::strcmp(value, "F") == 0 ||
      std::strtol(value, nullptr, 5) == 0)
   {
      result = false;
      return true;
   }
   return false;
}

/// A leading decimal integer; text after it is ignored. No digits, or a
/// number outside the int range, does not convert.
bool parseIntValue(const char* value, int& result)
{
   char* end = nullptr;
   errno = 0;
   const long parsed = std::strtol(value, &end, 10);
   if(end == value || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX)
      return false;
   result = static_cast<int>(parsed);
   return true;
}

/// A leading floating-point number; text after it is ignored. No number, or
/// not-a-number (which no range check would catch), does not convert.
bool parseRealValue(const char* value, double& result)
{
   char* end = nullptr;
   const double parsed = std::strtod(value, &end);
   if(end == value || std::isnan(parsed))
      return false;
   result = parsed;
   return true;
}

/// The setting syntax of one line, parsed in place: string ends are written
/// after the type, the name and the value. Reports the syntax errors; on
/// success `type`, `name` and `value` point into the line, or all are null
/// for an empty or comment line.
bool splitSetting(char* line, const ParseContext& context, char*& type, char*& name, char*& value)
{
   type = name = value = nullptr;

   char* p = skipBlanks(line);
   if(isStop(*p))
      return true;

   char* typeStart = p;
   while(!isBlank(*p) && !isStop(*p) && *p != ':')
      ++p;
   if(*p == ':')
      *p++ = '\0';
   else
   {
      // Only blanks may stand between the type and its ':'; a type that ends
      // at a stop character (end of text, line feed, comment) has no ':'.
      const bool atStop = isStop(*p);
      if(!atStop)
         *p++ = '\0';
      p = skipBlanks(p);
      if(atStop || *p != ':')
      {
         TVN_MSG_ERROR(messageStream << context.prefix() << "no ':' separating parameter type and name";
                       context.writeEnd(););
         return false;
      }
      ++p;
   }

   p = skipBlanks(p);
   if(isStop(*p))
   {
      TVN_MSG_ERROR(messageStream << context.prefix() << "no parameter name"; context.writeEnd(););
      return false;
   }
   char* nameStart = p;
   while(!isBlank(*p) && !isStop(*p) && *p != '=')
      ++p;
   if(*p == '=')
      *p++ = '\0';
   else
   {
      const bool atStop = isStop(*p);
      if(!atStop)
         *p++ = '\0';
      p = skipBlanks(p);
      if(atStop || *p != '=')
      {
         TVN_MSG_ERROR(messageStream << context.prefix() << "no '=' after parameter name"; context.writeEnd(););
         return false;
      }
      ++p;
   }

   p = skipBlanks(p);
   if(isStop(*p))
   {
      TVN_MSG_ERROR(messageStream << context.prefix() << "no parameter value"; context.writeEnd(););
      return false;
   }
   char* valueStart = p;
   while(*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\n' && *p != '#')
      ++p;
   if(*p != '\0')
   {
      // Look past the character that ended the value: only the end, a line
      // feed or a comment may follow.
      *p++ = '\0';
      p = skipBlanks(p);
      if(*p != '\0' && *p != '\n' && *p != '#')
      {
         TVN_MSG_ERROR(messageStream << context.prefix() << "additional character '" << *p
                                     << "' after parameter value";
                       context.writeEnd(););
         return false;
      }
   }

   type = typeStart;
   name = nameStart;
   value = valueStart;
   return true;
}

void reportInvalidValue(const ParseContext& context, const char* value, const char* typeName, const char* name)
{
   TVN_MSG_ERROR(messageStream << context.prefix() << "invalid value <" << value << "> for " << typeName
                               << " parameter <" << name << ">";
                 context.writeEnd(););
}

void reportUnknownName(const ParseContext& context, const char* name)
{
   TVN_MSG_ERROR(messageStream << context.prefix() << "unknown parameter name <" << name << ">";
                 context.writeEnd(););
}
/// Parses one line or setting text in place and applies it to `driver`.
bool applySetting(Tarven& driver, char* line, const ParseContext& context)
{
   char* type = nullptr;
   char* name = nullptr;
   char* value = nullptr;
   if(!splitSetting(line, context, type, name, value))
      return false;
   if(type == nullptr)
      return true; // empty or comment

   if(std::strncmp(type, "bool", 4) == 0)
   {
      const int index = ParameterSettings::boolIndexOf(name);
      if(index < 0)
      {
         reportUnknownName(context, name);
         return false;
      }
      bool parsed = false;
      if(!parseBoolValue(value, parsed) ||
         !driver.changeBoolParameter(static_cast<BoolParameterIndex>(index), parsed, false, false))
      {
         reportInvalidValue(context, value, "bool", name);
         return false;
      }
      return true;
   }
   if(std::strncmp(type, "int", 3) == 0)
   {
      const int index = ParameterSettings::intIndexOf(name);
      if(index < 0)
      {
         reportUnknownName(context, name);
         return false;
      }
      int parsed = 0;
      if(!parseIntValue(value, parsed) ||
         !driver.changeIntParameter(static_cast<IntParameterIndex>(index), parsed, false, false))
      {
         reportInvalidValue(context, value, "int", name);
         return false;
      }
      return true;
   }
   if(std::strncmp(type, "real", 4) == 0)
   {
      const int index = ParameterSettings::realIndexOf(name);
      if(index < 0)
      {
         reportUnknownName(context, name);
         return false;
      }
      double parsed = 0.0;
      if(!parseRealValue(value, parsed) ||
         !driver.changeRealParameter(static_cast<RealParameterIndex>(index), parsed, false, false))
      {
         reportInvalidValue(context, value, "real", name);
         return false;
      }
      return true;
   }
   TVN_MSG_ERROR(messageStream << context.prefix() << "invalid parameter type <" << type << "> for parameter <"
                               << name << ">";
                 context.writeEnd(););
   return false;
}
} // namespace

bool Tarven::writeSettingsFile(const char* fileName, bool onlyChanged) const
{
   if(fileName == nullptr)
      return false;
   std::ofstream file(fileName);
   if(!file.is_open())
      return false;

   const ParameterSettings& values = *parameterSettings;
   file << "# Tarven version " << SETTINGS_VERSION_TEXT << "\n";

   for(int i = 0; i < BOOLPARAM_COUNT; ++i)
   {
      if(onlyChanged && values.boolValues[i] == ParameterSettings::boolDefaults[i])
         continue;
      file << "\n";
      file << "# " << ParameterSettings::boolDescriptions[i] << "\n";
      file << "# range {true, false}, default " << (ParameterSettings::boolDefaults[i] ? "true" : "false")
           << "\n";
      file << "bool:" << ParameterSettings::boolNames[i] << " = " << (values.boolValues[i] ? "true" : "false")
           << "\n";
   }
   for(int i = 0; i < INTPARAM_COUNT; ++i)
   {
      if(onlyChanged && values.intValues[i] == ParameterSettings::intDefaults[i])
         continue;
      file << "\n";
      file << "# " << ParameterSettings::intDescriptions[i] << "\n";
      // Every int range line names the whole int range, whatever the
      // parameter's own range.
      file << "# range [" << INT_MIN << "," << INT_MAX << "], default " << ParameterSettings::intDefaults[i]
           << "\n";
      file << "int:" << ParameterSettings::intNames[i] << " = " << values.intValues[i] << "\n";
   }
   for(int i = 0; i < REALPARAM_COUNT; ++i)
   {
      if(onlyChanged && values.realValues[i] == ParameterSettings::realDefaults[i])
         continue;
      file << "\n";
      file << "# " << ParameterSettings::realDescriptions[i] << "\n";
      file << "# range [" << realText(ParameterSettings::realLowerBounds[i]) << ","
           << realText(ParameterSettings::realUpperBounds[i]) << "], default "
           << realText(ParameterSettings::realDefaults[i]) << "\n";
      file << "real:" << ParameterSettings::realNames[i] << " = " << realText(values.realValues[i]) << "\n";
   }

   // A full disk or a failed close is a failed write, not a success.
   file.flush();
   const bool written = file.good();
   file.close();
   return written && !file.fail();
}

bool Tarven::readSettingsFile(const char* fileName)
{
   Timer* clock = solveStatistics->readingClock;
   clock->startTiming();

   TVN_MSG_INFO1(messageStream << "Loading settings file <" << (fileName != nullptr ? fileName : "")
                               << "> . . .\n";);

   if(fileName == nullptr)
   {
      TVN_MSG_ERROR(messageStream << "Error opening settings file.\n";);
      clock->stopTiming();
      return false;
   }
   igzstream file(fileName);
   if(!file.good())
   {
      TVN_MSG_ERROR(messageStream << "Error opening settings file.\n";);
      clock->stopTiming();
      return false;
   }

   char line[SETTINGS_LINE_BUFFER];
   int lineNumber = 0;
   bool accepted = true;
   while(true)
   {
      ++lineNumber;
      file.getline(line, SETTINGS_LINE_BUFFER);
      const std::streamsize count = file.gcount();
      if(file.bad())
      {
         TVN_MSG_ERROR(messageStream << "Error reading settings file: line " << lineNumber << ".\n";);
         accepted = false;
         break;
      }
      if(file.fail() && !file.eof())
      {
         // The buffer filled before the line ended: the line is too long.
         TVN_MSG_ERROR(messageStream << "Error reading settings file: line " << lineNumber
                                     << " in settings file exceeds " << SETTINGS_LINE_LIMIT_TEXT
                                     << " characters.\n";);
         accepted = false;
         break;
      }
      if(file.eof() && count == 0)
         break;
      // A zero byte would cut the line short unseen; such a file is not text.
      const std::streamsize stored = file.eof() ? count : count - 1;
      if(static_cast<std::streamsize>(std::strlen(line)) != stored)
      {
         TVN_MSG_ERROR(messageStream << "Error reading settings file: line " << lineNumber << ".\n";);
         accepted = false;
         break;
      }
      if(!applySettingsLine(line, lineNumber))
      {
         accepted = false;
         break;
      }
      if(file.eof())
         break; // a last line without a line end
   }
   // A truncated or corrupt compressed file ends early; that is no clean end.
   if(accepted && file.hasReadError())
   {
      TVN_MSG_ERROR(messageStream << "Error reading settings file: line " << lineNumber << ".\n";);
      accepted = false;
   }

   clock->stopTiming();
   return accepted;
}

bool Tarven::applySettingsLine(char* line, int lineNumber)
{
   if(line == nullptr)
      return false;
   return applySetting(*this, line, ParseContext{true, lineNumber});
}

bool Tarven::applySettingString(const char* text)
{
   if(text == nullptr)
      return false;
   const ParseContext context{false, 0};
   // The text must fit a line buffer, like a settings-file line; a longer
   // one is refused before anything is copied.
   const std::size_t length = strnlen(text, SETTINGS_LINE_BUFFER);
   if(length >= static_cast<std::size_t>(SETTINGS_LINE_BUFFER))
   {
      TVN_MSG_ERROR(messageStream << context.prefix() << "setting exceeds " << SETTINGS_LINE_BUFFER - 1
                                  << " characters";
                    context.writeEnd(););
      return false;
   }
   char work[SETTINGS_LINE_BUFFER];
   std::memcpy(work, text, length);
   work[length] = '\0';
   return applySetting(*this, work, context);
}

} // namespace tarven
