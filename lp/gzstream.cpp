#include "lp/gzstream.h"

#include <cstring>

namespace tarven
{

gzstreambuf::gzstreambuf()
   : file(nullptr), opened(false), readError(false), mode(std::ios_base::in)
{
   setp(buffer, buffer + PUT_AREA_SIZE);
   setg(buffer + PUTBACK_SIZE, buffer + PUTBACK_SIZE, buffer + PUTBACK_SIZE);
}

gzstreambuf::~gzstreambuf()
{
   if(opened)
   {
      sync();
      opened = false;
      gzclose(file);
   }
}

gzstreambuf* gzstreambuf::open(const char* name, std::ios_base::openmode openMode)
{
   if(opened)
      return nullptr;

   mode = openMode;

   const bool reading = (mode & std::ios_base::in) != 0;
   const bool writing = (mode & std::ios_base::out) != 0;
   if((mode & std::ios_base::ate) != 0 || (mode & std::ios_base::app) != 0 || reading == writing)
      return nullptr;

   file = gzopen(name, reading ? "rb" : "wb");
   if(file == nullptr)
      return nullptr;

   opened = true;
   return this;
}

gzstreambuf* gzstreambuf::close()
{
   if(!opened)
      return nullptr;

   sync();
   opened = false;
   const int result = gzclose(file);
   file = nullptr;
   return result == Z_OK ? this : nullptr;
}

// Refills the read area with one gzip read of up to 299 bytes, keeping the
// (up to) four characters before the current position for putting back. At
// the end of the data or on a read error the pointers stay and EOF results;
// a read error is also remembered (hasReadError).
gzstreambuf::int_type gzstreambuf::underflow()
{
   if(gptr() != nullptr && gptr() < egptr())
      return traits_type::to_int_type(*gptr());

   if((mode & std::ios_base::in) == 0 || !opened)
      return traits_type::eof();

   int putBack = static_cast<int>(gptr() - eback());
   if(putBack > PUTBACK_SIZE)
      putBack = PUTBACK_SIZE;
   std::memmove(buffer + (PUTBACK_SIZE - putBack), gptr() - putBack, static_cast<size_t>(putBack));

   const int count = gzread(file, buffer + PUTBACK_SIZE, static_cast<unsigned>(READ_SIZE));
   if(count <= 0)
   {
      // A plain end leaves zlib's error state at Z_OK; a truncated stream
      // (Z_BUF_ERROR) or corrupt data do not, and must not pass for an end.
      int error = Z_OK;
      gzerror(file, &error);
      if(count < 0 || error != Z_OK)
         readError = true;
      return traits_type::eof();
   }

   setg(buffer + (PUTBACK_SIZE - putBack), buffer + PUTBACK_SIZE, buffer + PUTBACK_SIZE + count);
   return traits_type::to_int_type(*gptr());
}

gzstreambuf::int_type gzstreambuf::overflow(int_type c)
{
   if((mode & std::ios_base::out) == 0 || !opened)
      return traits_type::eof();

   if(!traits_type::eq_int_type(c, traits_type::eof()))
   {
      // The put area ends one byte before the buffer does: room for c.
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
   }
   if(writePending() == -1)
      return traits_type::eof();
   return traits_type::not_eof(c);
}

int gzstreambuf::sync()
{
   if(pptr() != nullptr && pptr() > pbase())
   {
      if(writePending() == -1)
         return -1;
   }
   return 0;
}

int gzstreambuf::writePending()
{
   const int count = static_cast<int>(pptr() - pbase());
   if(!opened || gzwrite(file, pbase(), static_cast<unsigned>(count)) != count)
      return -1;
   pbump(-count);
   return count;
}

gzstreambase::gzstreambase()
{
   init(&buf);
}

gzstreambase::gzstreambase(const char* name, std::ios_base::openmode openMode)
{
   init(&buf);
   open(name, openMode);
}

gzstreambase::~gzstreambase()
{
   buf.close();
}

void gzstreambase::open(const char* name, std::ios_base::openmode openMode)
{
   if(buf.open(name, openMode) == nullptr)
      clear(rdstate() | std::ios_base::badbit);
}

void gzstreambase::close()
{
   if(buf.is_open() && buf.close() == nullptr)
      clear(rdstate() | std::ios_base::badbit);
}

// The input-stream part resets the stream state when it attaches the buffer,
// so the file is opened only after it: a failed open stays visible.
igzstream::igzstream(const char* name, std::ios_base::openmode openMode)
   : gzstreambase(), std::istream(&buf)
{
   open(name, openMode);
}

} // namespace tarven
