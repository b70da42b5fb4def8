#ifndef TARVEN_TESTS_SUPPORT_NETLIB_FILES_H
#define TARVEN_TESTS_SUPPORT_NETLIB_FILES_H

// The test LP collections in TARVEN_SHARED_DIR: the Netlib files with their
// sizes and reference optima (netlib/optimal-values.tsv) and the names of
// the infeasible files (infeasible/*.mps.gz).

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tarven
{
namespace testsupport
{

struct NetlibFile
{
   std::string name;
   int rows;
   int columns;
   double optimum;
};

/// The rows of optimal-values.tsv in file order, the header skipped.
inline std::vector<NetlibFile> netlibFiles()
{
   std::vector<NetlibFile> files;
   std::ifstream in(TARVEN_SHARED_DIR "/netlib/optimal-values.tsv");
   std::string line;
   std::getline(in, line); // header
   while(std::getline(in, line))
   {
      std::istringstream fields(line);
      NetlibFile f;
      int nonzeros = 0;
      if(fields >> f.name >> f.rows >> f.columns >> nonzeros >> f.optimum)
         files.push_back(f);
   }
   return files;
}

/// The infeasible files by name without ".mps.gz", sorted.
inline std::vector<std::string> infeasibleFiles()
{
   std::vector<std::string> names;
   if(DIR* dir = opendir(TARVEN_SHARED_DIR "/infeasible"))
   {
      while(dirent* entry = readdir(dir))
      {
         const std::string name = entry->d_name;
         const std::string suffix = ".mps.gz";
         if(name.size() > suffix.size()
            && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name.substr(0, name.size() - suffix.size()));
      }
      closedir(dir);
   }
   std::sort(names.begin(), names.end());
   return names;
}

} // namespace testsupport
} // namespace tarven

#endif
