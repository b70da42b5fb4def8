#ifndef TARVEN_TESTS_SUPPORT_TEMPORARY_FILES_H
#define TARVEN_TESTS_SUPPORT_TEMPORARY_FILES_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace tarven
{
namespace testsupport
{

/// Every temporary path handed out, removed when the test process ends (the
/// files the tests and the driver write there are not wanted afterwards).
inline std::vector<std::string>& temporaryPaths()
{
   static struct Paths
   {
      std::vector<std::string> list;
      ~Paths()
      {
         for(const std::string& path : list)
            std::remove(path.c_str());
      }
   } paths;
   return paths.list;
}

/// A path in the test's temporary folder, unique to this process (ctest runs
/// the tests of one file side by side, each in its own process), removed at
/// the end of the process.
inline std::string temporaryPath(const std::string& prefix, const std::string& name)
{
   const std::string path = ::testing::TempDir() + prefix + std::to_string(::getpid()) + "_" + name;
   temporaryPaths().push_back(path);
   return path;
}

} // namespace testsupport
} // namespace tarven

#endif
