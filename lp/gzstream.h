#ifndef TARVEN_LP_GZSTREAM_H
#define TARVEN_LP_GZSTREAM_H

#include <istream>
#include <streambuf>

#include <zlib.h>

namespace tarven
{

/// A stream buffer over one zlib gzip file, read or written (one direction
/// per opening). zlib passes a file that is not in gzip format through
/// unchanged, so plain files read the same way.
///
/// Layout of `buffer`: as get area, bytes 0..3 keep up to four characters for
/// putting back across a refill and bytes 4..302 receive each read (299
/// bytes); as put area, bytes 0..301, with byte 302 spare for the character
/// that overflow stores before writing.
class gzstreambuf : public std::streambuf
{
public:
   static constexpr int BUFFER_SIZE = 303;
   static constexpr int PUTBACK_SIZE = 4;
   static constexpr int READ_SIZE = BUFFER_SIZE - PUTBACK_SIZE;
   static constexpr int PUT_AREA_SIZE = BUFFER_SIZE - 1;

   gzstreambuf();
   ~gzstreambuf() override;
   gzstreambuf(const gzstreambuf&) = delete;
   gzstreambuf& operator=(const gzstreambuf&) = delete;

   bool is_open() const
   {
      return opened;
   }

   /// A read met corrupt or truncated compressed data (the reader then saw an
   /// early end of the text).
   bool hasReadError() const
   {
      return readError;
   }

   /// Opens `name` for reading (mode with in) or writing (mode with out).
   /// Null when already open, when the mode holds ate or app or both in and
   /// out (or neither), or when zlib cannot open the file; else this buffer.
   gzstreambuf* open(const char* name, std::ios_base::openmode openMode);

   /// Writes pending output and closes the file; null when not open or when
   /// zlib's close reports an error, else this buffer.
   gzstreambuf* close();

protected:
   int_type underflow() override;
   int_type overflow(int_type c) override;
   int sync() override;

private:
   /// Writes the put area start .. put pointer with one gzip write: the count
   /// written, -1 when fewer bytes were written.
   int writePending();

   gzFile file;
   char buffer[BUFFER_SIZE];
   bool opened;
   bool readError;
   std::ios_base::openmode mode;
};

/// The stream base part that holds and attaches a gzstreambuf.
class gzstreambase : virtual public std::ios
{
public:
   gzstreambase();
   gzstreambase(const char* name, std::ios_base::openmode openMode);
   ~gzstreambase() override;

   /// Opens the buffer; badbit is added when that fails.
   void open(const char* name, std::ios_base::openmode openMode);
   /// Closes an open buffer; badbit is added when the close fails.
   void close();

   bool is_open() const
   {
      return buf.is_open();
   }

   /// See gzstreambuf::hasReadError.
   bool hasReadError() const
   {
      return buf.hasReadError();
   }

protected:
   gzstreambuf buf;
};

/// Input stream over a gzip-compressed or plain file. When the file cannot be
/// opened the stream is not good right after construction.
class igzstream : public gzstreambase, public std::istream
{
public:
   explicit igzstream(const char* name, std::ios_base::openmode openMode = std::ios_base::in);
};

} // namespace tarven

/// The stream classes under their traditional namespace.
namespace gzstream
{
using tarven::gzstreambase;
using tarven::gzstreambuf;
using tarven::igzstream;
} // namespace gzstream

#endif
