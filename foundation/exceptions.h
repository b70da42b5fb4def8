#ifndef TARVEN_FOUNDATION_EXCEPTIONS_H
#define TARVEN_FOUNDATION_EXCEPTIONS_H

#include <string>

namespace tarven
{

/// Root of the system's exception family. Deliberately not derived from
/// std::exception: handlers catch it, or a subclass, by name.
class TvnException
{
public:
   explicit TvnException(const std::string& text = "") : msg(text) {}
   TvnException(const TvnException& other) : msg(other.msg) {}
   virtual ~TvnException() {}

   /// A copy of the text; changing it leaves the exception untouched.
   virtual std::string message() const
   {
      return msg;
   }

private:
   std::string msg;
};

/// An allocation or reallocation failed.
class TvnMemoryException : public TvnException
{
public:
   explicit TvnMemoryException(const std::string& text = "") : TvnException(text) {}
   TvnMemoryException(const TvnMemoryException& other) : TvnException(other) {}
};

/// An operation needs a state the object is not in (no LP, singular basis, ...).
class TvnStatusException : public TvnException
{
public:
   explicit TvnStatusException(const std::string& text = "") : TvnException(text) {}
   TvnStatusException(const TvnStatusException& other) : TvnException(other) {}
};

/// A caller passed a value that the interface refuses.
class TvnInterfaceException : public TvnException
{
public:
   explicit TvnInterfaceException(const std::string& text = "") : TvnException(text) {}
   TvnInterfaceException(const TvnInterfaceException& other) : TvnException(other) {}
};

/// A case that cannot occur in a consistent program.
class TvnInternalCodeException : public TvnException
{
public:
   explicit TvnInternalCodeException(const std::string& text = "") : TvnException(text) {}
   TvnInternalCodeException(const TvnInternalCodeException& other) : TvnException(other) {}
};

} // namespace tarven

#endif
