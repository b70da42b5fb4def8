/*
 * Checks that gzstreambuf and the streams built on it read plain and gzip files alike, and that
 * the buffer also writes gzip. The fixture makes a temporary folder, fills it by ofstream or
 * directly by zlib, and removes what was registered through path. Expected content thus comes from
 * outside the classes under test, apart from the one test that writes through the buffer and reads
 * the result back. Other tests pin down refill sizes, put-back depth, refused open modes, release
 * of file descriptors and the behaviour on damaged data.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "lp/gzstream.h"

using namespace tarven;

namespace
{

// A private temporary folder with helpers to write plain and gzip files.
class GzipFiles : public ::testing::Test
{
protected:
   std::string folder;

   void SetUp() override
   {
      // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
      // not a string literal.
      char pattern[] = "/tmp/tarven-gzstream-XXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      folder = pattern;
   }

   void TearDown() override
   {
      // rmdir removes only an empty folder, so the files go first. A file created without going
      // through path would keep the folder on disk.
      for(const std::string& name : created)
         std::remove(name.c_str());
      rmdir(folder.c_str());
   }

   std::string path(const std::string& name)
   {
      const std::string full = folder + "/" + name;
      // Recorded before the file exists, so a test that fails halfway through writing still gets
      // its file removed.
      created.push_back(full);
      return full;
   }

   std::string writePlain(const std::string& name, const std::string& content)
   {
      const std::string full = path(name);
      std::ofstream out(full, std::ios::binary);
      out << content;
      return full;
   }

   std::string writeGzip(const std::string& name, const std::string& content)
   {
      const std::string full = path(name);
      gzFile file = gzopen(full.c_str(), "wb");
      EXPECT_NE(file, nullptr);
      // With no content, gzclose alone still writes the header and trailer of a valid, empty gzip
      // file.
      if(!content.empty())
      {
         EXPECT_EQ(gzwrite(file, content.data(), static_cast<unsigned>(content.size())),
                   static_cast<int>(content.size()));
      }
      EXPECT_EQ(gzclose(file), Z_OK);
      return full;
   }

private:
   std::vector<std::string> created;
};

// Builds repeatable text of exactly the given length. The line counter makes misplaced blocks show
// up, and tabs, carriage returns and trailing characters reveal any translation or skipping of
// white space.
std::string sampleText(int length)
{
   std::string text;
   for(int k = 0; text.size() < static_cast<size_t>(length); ++k)
   {
      text += "line " + std::to_string(k) + "\twith\r\ncontent ";
      // Runs through the printable characters from the space (k = 0) to 'y' (k = 89), then starts
      // over.
      text += static_cast<char>(' ' + k % 90);
      text += '\n';
   }
   text.resize(static_cast<size_t>(length));
   return text;
}

// Takes characters straight from the stream buffer, so white space is kept. The stream's own state
// flags are not touched, which is why callers that check eof() call get() first.
std::string readAll(std::istream& in)
{
   return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sizes of the successive refills of the buffer, read off as the number
// of characters available right after each refill.
std::vector<int> refillSizes(gzstreambuf& buffer)
{
   std::vector<int> sizes;
   // sgetc refills an empty buffer without consuming anything, so in_avail then shows the whole
   // refill. Consuming exactly that many characters forces the next sgetc to refill again.
   while(buffer.sgetc() != std::char_traits<char>::eof())
   {
      const int available = static_cast<int>(buffer.in_avail());
      sizes.push_back(available);
      for(int k = 0; k < available; ++k)
         buffer.sbumpc();
   }
   return sizes;
}

int openDescriptors()
{
   int count = 0;
   DIR* dir = opendir("/proc/self/fd");
   if(dir == nullptr)
      return -1;
   // The count includes the "." and ".." entries and the descriptor opendir itself holds. That
   // surplus is the same in each call, so only differences between two counts mean anything.
   while(readdir(dir) != nullptr)
      ++count;
   closedir(dir);
   return count;
}

TEST_F(GzipFiles, PlainAndCompressedGiveTheSameCharacters)
{
   // 298, 299 and 300 surround the refill size of 299 characters; 70001 needs well over two
   // hundred refills.
   for(int length : {1, 298, 299, 300, 5000, 70001})
   {
      const std::string text = sampleText(length);
      const std::string name = "sample" + std::to_string(length);
      igzstream plain(writePlain(name + ".txt", text).c_str());
      igzstream compressed(writeGzip(name + ".gz", text).c_str());
      ASSERT_TRUE(plain.good());
      ASSERT_TRUE(compressed.good());
      EXPECT_EQ(readAll(plain), text) << length;
      EXPECT_EQ(readAll(compressed), text) << length;
   }
}

TEST_F(GzipFiles, LinesReadThroughTheStream)
{
   const std::string text = "NAME   T\r\nROWS\r\n N  COST\r\nENDATA";
   igzstream in(writeGzip("lines.gz", text).c_str());
   std::vector<std::string> lines;
   std::string line;
   while(std::getline(in, line))
      lines.push_back(line);
   // getline strips only the newline, so the carriage returns stay for the caller to handle. The
   // last line is delivered although no newline ends it.
   EXPECT_EQ(lines, (std::vector<std::string>{"NAME   T\r", "ROWS\r", " N  COST\r", "ENDATA"}));
   EXPECT_TRUE(in.eof());
}

TEST_F(GzipFiles, MissingFileIsNotGoodAndReadsNothing)
{
   igzstream in((folder + "/no-such-file.mps").c_str());
   EXPECT_FALSE(in.good());
   EXPECT_TRUE(in.bad());
   EXPECT_FALSE(in.is_open());
   EXPECT_EQ(in.get(), std::char_traits<char>::eof());
}

TEST_F(GzipFiles, ThousandBytesComeInFourReads)
{
   const std::string text = sampleText(1000);
   for(const std::string& name : {writePlain("k.txt", text), writeGzip("k.gz", text)})
   {
      gzstreambuf buffer;
      ASSERT_NE(buffer.open(name.c_str(), std::ios_base::in), nullptr);
      // 3 * 299 = 897 characters leave 103 for the last read.
      EXPECT_EQ(refillSizes(buffer), (std::vector<int>{299, 299, 299, 103})) << name;
      EXPECT_EQ(buffer.sgetc(), std::char_traits<char>::eof());
      EXPECT_EQ(buffer.sbumpc(), std::char_traits<char>::eof());
   }
}

// Four characters of put-back survive a refill: after 300 characters (the
// 300th from the second read) five can be put back, a sixth cannot.
TEST_F(GzipFiles, PutBackAcrossARefill)
{
   const std::string text = sampleText(1000);
   gzstreambuf buffer;
   ASSERT_NE(buffer.open(writeGzip("p.gz", text).c_str(), std::ios_base::in), nullptr);
   // sbumpc returns the character as an unsigned value, so the text is cast the same way before
   // comparing.
   for(int k = 0; k < 300; ++k)
      ASSERT_EQ(buffer.sbumpc(), static_cast<unsigned char>(text[k]));

   // The first read held indices 0 to 298. Indices 295 to 298 were carried over in front of index
   // 299, which makes five steps back possible; the sixth would need index 294.
   for(int k = 299; k >= 295; --k)
      ASSERT_EQ(buffer.sungetc(), static_cast<unsigned char>(text[k])) << k;
   EXPECT_EQ(buffer.sungetc(), std::char_traits<char>::eof()) << "a sixth put-back fails";

   // Reading on from index 295 must run through the put-back characters into the rest of the
   // buffer with nothing lost or repeated.
   for(int k = 295; k < 1000; ++k)
      ASSERT_EQ(buffer.sbumpc(), static_cast<unsigned char>(text[k])) << k;
   EXPECT_EQ(buffer.sbumpc(), std::char_traits<char>::eof());
}

TEST_F(GzipFiles, PeekAndPutBackOfTheFirstCharacter)
{
   igzstream in(writeGzip("first.gz", "*comment\n").c_str());
   const int first = in.get();
   EXPECT_EQ(first, '*');
   in.putback(static_cast<char>(first));
   EXPECT_TRUE(in.good());
   EXPECT_EQ(readAll(in), "*comment\n");
}

TEST_F(GzipFiles, RefusedModes)
{
   const std::string name = writePlain("modes.txt", "abc");
   // Besides the mixed, appending and at-end modes, binary alone is refused: it names neither
   // reading nor writing.
   const std::ios_base::openmode refused[] = {
      std::ios_base::in | std::ios_base::out,
      std::ios_base::in | std::ios_base::app,
      std::ios_base::out | std::ios_base::app,
      std::ios_base::in | std::ios_base::ate,
      std::ios_base::binary,
   };
   for(std::ios_base::openmode mode : refused)
   {
      gzstreambuf buffer;
      EXPECT_EQ(buffer.open(name.c_str(), mode), nullptr);
      EXPECT_FALSE(buffer.is_open());

      // The buffer reports a refused mode as a null pointer; the stream constructor has to turn
      // that into the bad state.
      igzstream in(name.c_str(), mode);
      EXPECT_TRUE(in.bad());
   }

   gzstreambuf buffer;
   ASSERT_NE(buffer.open(name.c_str(), std::ios_base::in), nullptr);
   // A refused second open must leave the first file open and at its position, hence the 'a' read
   // next.
   EXPECT_EQ(buffer.open(name.c_str(), std::ios_base::in), nullptr) << "already open";
   EXPECT_TRUE(buffer.is_open());
   EXPECT_EQ(buffer.sbumpc(), 'a');
   EXPECT_EQ(buffer.close(), &buffer);
   EXPECT_EQ(buffer.close(), nullptr) << "not open any more";
}

TEST_F(GzipFiles, DestroyingAnOpenStreamClosesItsFile)
{
   const std::string name = writeGzip("d.gz", sampleText(2000));
   // Counted after writeGzip has closed its file, so the only later change comes from the streams
   // under test.
   const int before = openDescriptors();
   ASSERT_GT(before, 0);
   {
      igzstream in(name.c_str());
      in.get();
      EXPECT_EQ(openDescriptors(), before + 1);
   }
   EXPECT_EQ(openDescriptors(), before);

   gzstreambase base(name.c_str(), std::ios_base::in);
   EXPECT_TRUE(base.is_open());
   base.close();
   EXPECT_FALSE(base.is_open());
   EXPECT_FALSE(base.bad());
   EXPECT_EQ(openDescriptors(), before);
}

TEST_F(GzipFiles, EmptyFilesEndAtOnce)
{
   for(const std::string& name : {writePlain("e.txt", ""), writeGzip("e.gz", "")})
   {
      igzstream in(name.c_str());
      ASSERT_TRUE(in.good());
      EXPECT_EQ(in.get(), std::char_traits<char>::eof());
      EXPECT_TRUE(in.eof());
   }
}

// A broken compressed stream ends as end of file, after at most the
// characters that decompressed correctly.
TEST_F(GzipFiles, TruncatedAndCorruptDataEndTheStream)
{
   std::string text;
   // Plain arithmetic gives the same letters in every run, and the k / 13 term shifts the pattern
   // so that it does not simply repeat every 26 characters.
   for(int k = 0; k < 40000; ++k)
      text += static_cast<char>('a' + (k * 7919 + k / 13) % 26);
   const std::string full = writeGzip("t.gz", text);
   std::string bytes;
   {
      std::ifstream raw(full, std::ios::binary);
      bytes = readAll(raw);
   }
   // The size also protects the loop below: size() - 10 is unsigned and would wrap for a shorter
   // file.
   ASSERT_GT(bytes.size(), 100u);

   std::string corrupt = bytes;
   // Starting at 30 and stopping before the last 10 bytes leaves the gzip header and the 8-byte
   // trailer intact, so the damage lies in the compressed data. XOR with a nonzero value is
   // certain to change each chosen byte.
   for(size_t k = 30; k < corrupt.size() - 10; k += 7)
      corrupt[k] = static_cast<char>(corrupt[k] ^ 0x5a);

   // The 12-byte piece holds little more than the 10-byte gzip header.
   const std::string broken[] = {bytes.substr(0, bytes.size() / 2), bytes.substr(0, 12), corrupt};
   int n = 0;
   for(const std::string& data : broken)
   {
      igzstream in(writePlain("broken" + std::to_string(n++) + ".gz", data).c_str());
      ASSERT_TRUE(in.good());
      const std::string got = readAll(in);
      EXPECT_LT(got.size(), text.size());
      // Only the two truncated files must yield an exact prefix. Changed bytes may still decode,
      // to other characters, before zlib detects an error, so for the third file only the length
      // is limited.
      if(&data != &broken[2])
      {
         EXPECT_EQ(got, text.substr(0, got.size())) << "a truncated stream delivers a prefix";
      }
      EXPECT_EQ(in.get(), std::char_traits<char>::eof());
      EXPECT_TRUE(in.eof());
   }
}

TEST_F(GzipFiles, WritesCompressedFiles)
{
   const std::string text = sampleText(5000);
   const std::string name = path("w.gz");
   {
      gzstreambuf buffer;
      ASSERT_NE(buffer.open(name.c_str(), std::ios_base::out), nullptr);
      std::ostream out(&buffer);
      out << text.substr(0, 1234);
      // Flushing in the middle checks that output continues correctly afterwards, with the two
      // parts reading back as one text.
      out.flush();
      out << text.substr(1234);
      EXPECT_TRUE(out.good());
      // Closing completes the gzip data, so it must come before the file is read below.
      EXPECT_EQ(buffer.close(), &buffer);
   }

   std::ifstream raw(name, std::ios::binary);
   const std::string bytes = readAll(raw);
   ASSERT_GE(bytes.size(), 2u);
   // 0x1f 0x8b opens every gzip file. Checking the raw bytes matters because reading back through
   // igzstream would also succeed on uncompressed output.
   EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x1f);
   EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0x8b);

   igzstream in(name.c_str());
   EXPECT_EQ(readAll(in), text);

   gzstreambuf reader;
   ASSERT_NE(reader.open(name.c_str(), std::ios_base::in), nullptr);
   std::ostream wrongWay(&reader);
   wrongWay << "x" << std::flush;
   EXPECT_TRUE(wrongWay.bad()) << "a reading buffer refuses output";
}

TEST(GzipStream, ReadsARealCompressedLp)
{
   const char* name = TARVEN_SHARED_DIR "/netlib/afiro.mps.gz";
   gzFile file = gzopen(name, "rb");
   ASSERT_NE(file, nullptr) << name;
   std::string expected;
   char chunk[4096];
   int count;
   // gzread gives 0 at the end and -1 on an error, and both end the loop. The size check below
   // then keeps two empty results from passing as equal.
   while((count = gzread(file, chunk, sizeof(chunk))) > 0)
      expected.append(chunk, static_cast<size_t>(count));
   gzclose(file);
   ASSERT_GT(expected.size(), 1000u);

   igzstream in(name);
   ASSERT_TRUE(in.good());
   const std::string got = readAll(in);
   EXPECT_EQ(got, expected);
   EXPECT_EQ(got.compare(0, 4, "NAME"), 0);
}

} // namespace
