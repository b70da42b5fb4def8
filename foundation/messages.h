#ifndef TARVEN_FOUNDATION_MESSAGES_H
#define TARVEN_FOUNDATION_MESSAGES_H

#include <ostream>

namespace tarven
{

/// Message levels; a message of level L is written only when verbosity >= L.
enum VerbosityLevel
{
   LEVEL_ERROR = 0,
   LEVEL_WARNING = 1,
   LEVEL_DEBUG = 2,
   LEVEL_NORMAL = 3,
   LEVEL_HIGH = 4,
   LEVEL_FULL = 5
};

/// The leveled message stream: levels 0 and 1 go to standard error, 2 to 5 to
/// standard output. It keeps no formatting state of its own.
class TvnOut
{
public:
   int currentLevel;
   std::ostream** streams;

   TvnOut();
   virtual ~TvnOut();
   TvnOut(const TvnOut&) = delete;
   TvnOut& operator=(const TvnOut&) = delete;

   virtual void selectLevel(const VerbosityLevel& level)
   {
      currentLevel = level;
   }
   virtual void routeLevel(const VerbosityLevel& level, std::ostream& stream)
   {
      streams[level] = &stream;
   }

   /// The standard stream of the current level.
   std::ostream& stream() const
   {
      return *streams[currentLevel];
   }

   template <class T>
   TvnOut& operator<<(const T& item)
   {
      stream() << item;
      return *this;
   }
   TvnOut& operator<<(std::ostream& (*manip)(std::ostream&))
   {
      manip(stream());
      return *this;
   }
   TvnOut& operator<<(std::ios_base& (*manip)(std::ios_base&))
   {
      manip(stream());
      return *this;
   }
};

extern TvnOut messageStream;
extern int verbosity;
extern double epsilon_zero;
extern double epsilon_factorization;
extern double epsilon_update;
extern double epsilon_pivot;

void setGlobalVerbosity(int value);
void setGlobalEpsilonZero(double value);
void setGlobalEpsilonFactorization(double value);
void setGlobalEpsilonUpdate(double value);
void setGlobalEpsilonPivot(double value);

/// Reports an inconsistency found by a self-check at error level; always false.
bool reportInconsistency(const char* name, const char* file, int line);

/// Infinity of bounds and sides: values at or beyond it in absolute value are infinite.
constexpr double infinity = 1e100;

} // namespace tarven

/// Writes a message at level `level`: the statements in the remaining
/// arguments run only when verbosity >= level, with the stream switched to
/// that level; the former level is restored afterwards. Write the pieces as
/// `TVN_MSG(LEVEL_WARNING, tarven::messageStream << "W..." << std::endl;)`.
#define TVN_MSG(level, ...)                                                    \
   do                                                                          \
   {                                                                           \
      if(::tarven::verbosity >= (level))                                       \
      {                                                                        \
         const int tvnSavedLevel_ = ::tarven::messageStream.currentLevel;      \
         ::tarven::messageStream.currentLevel = (level);                       \
         __VA_ARGS__;                                                          \
         ::tarven::messageStream.currentLevel = tvnSavedLevel_;                \
      }                                                                        \
   } while(false)

#define TVN_MSG_ERROR(...) TVN_MSG(::tarven::LEVEL_ERROR, __VA_ARGS__)
#define TVN_MSG_WARNING(...) TVN_MSG(::tarven::LEVEL_WARNING, __VA_ARGS__)
#define TVN_MSG_DEBUG(...) TVN_MSG(::tarven::LEVEL_DEBUG, __VA_ARGS__)
#define TVN_MSG_INFO1(...) TVN_MSG(::tarven::LEVEL_NORMAL, __VA_ARGS__)
#define TVN_MSG_INFO2(...) TVN_MSG(::tarven::LEVEL_HIGH, __VA_ARGS__)
#define TVN_MSG_INFO3(...) TVN_MSG(::tarven::LEVEL_FULL, __VA_ARGS__)

#endif
