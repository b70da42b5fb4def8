// Reads every netlib LP (gzip-compressed MPS) into TvnLPBase<double> and into
// TvnLPBase<Rational> and prints the wall-clock time per file and in total.
//
//    bench_read_netlib [folder]    (default: the shared netlib folder)
//
// Each file is read `repeats` times per number type and the fastest read is
// reported, so that a cold file cache or a busy moment does not show.

#include <dirent.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/messages.h"
#include "foundation/name_table.h"
#include "foundation/rational.h"
#include "lp/lpbase.h"

namespace
{

constexpr int repeats = 3;

template <class R>
double fastestRead(const std::string& path, int& rows, int& columns, int& nonzeros, bool& ok)
{
   double best = 1e100;
   for(int r = 0; r < repeats; ++r)
   {
      tarven::TvnLPBase<R> lp;
      tarven::NameTable rowNames;
      tarven::NameTable colNames;
      const auto start = std::chrono::steady_clock::now();
      ok = lp.loadFromFile(path.c_str(), &rowNames, &colNames);
      const double seconds =
         std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      best = std::min(best, seconds);
      rows = lp.rowCount();
      columns = lp.columnCount();
      nonzeros = lp.nonzeroCount();
   }
   return best;
}

} // namespace

int main(int argc, char** argv)
{
   tarven::verbosity = 0;
   const std::string folder = argc > 1 ? argv[1] : std::string(TARVEN_SHARED_DIR) + "/netlib";
   std::vector<std::string> files;
   if(DIR* dir = opendir(folder.c_str()))
   {
      while(dirent* entry = readdir(dir))
      {
         const std::string name = entry->d_name;
         // The length test comes first because size() - 7 is unsigned and would wrap around for
         // shorter names; it also drops a file called just ".mps.gz". For "afiro.mps.gz", 12
         // characters long, the comparison starts at index 5.
         if(name.size() > 7 && name.compare(name.size() - 7, 7, ".mps.gz") == 0)
            files.push_back(name);
      }
      closedir(dir);
   }
   if(files.empty())
   {
      std::fprintf(stderr, "no .mps.gz files in %s\n", folder.c_str());
      return 1;
   }
   // readdir returns entries in no particular order; sorting keeps the tables of two runs
   // comparable.
   std::sort(files.begin(), files.end());

   std::printf("%-12s %7s %7s %8s %12s %12s\n", "file", "rows", "columns", "nonzeros", "double [ms]",
               "Rational [ms]");
   double totalDouble = 0.0;
   double totalRational = 0.0;
   int failures = 0;
   for(const std::string& name : files)
   {
      const std::string path = folder + "/" + name;
      int rows = 0;
      int columns = 0;
      int nonzeros = 0;
      bool okDouble = false;
      bool okRational = false;
      const double real = fastestRead<double>(path, rows, columns, nonzeros, okDouble);
      // Reuses the size variables, so the printed sizes are those of the Rational read.
      const double exact = fastestRead<tarven::Rational>(path, rows, columns, nonzeros, okRational);
      totalDouble += real;
      totalRational += exact;
      // A file counts as one failure even when both number types fail. Its times still enter the
      // totals.
      if(!okDouble || !okRational)
         ++failures;
      // Cutting seven characters is valid because the folder scan kept only longer names ending in
      // the suffix. Seconds are multiplied by 1000 for the millisecond columns.
      std::printf("%-12s %7d %7d %8d %12.2f %12.2f%s\n", name.substr(0, name.size() - 7).c_str(), rows,
                  columns, nonzeros, 1000.0 * real, 1000.0 * exact,
                  okDouble && okRational ? "" : "  READ FAILED");
   }
   std::printf("%-12s %7s %7s %8s %12.2f %12.2f\n", "total", "", "", "", 1000.0 * totalDouble,
               1000.0 * totalRational);
   std::printf("%zu files, %d failed reads, fastest of %d reads each\n", files.size(), failures,
               repeats);
   // One failed read is enough for exit code 1, so a calling script can notice it without parsing
   // the table.
   return failures == 0 ? 0 : 1;
}
