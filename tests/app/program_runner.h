#ifndef TARVEN_TESTS_APP_PROGRAM_RUNNER_H
#define TARVEN_TESTS_APP_PROGRAM_RUNNER_H

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace tarven
{
namespace testsupport
{

/// What one run of the program printed and answered.
struct ProgramRun
{
   int exitCode = -1;
   std::string out; ///< standard output
   std::string err; ///< standard error

   bool outHas(const std::string& text) const
   {
      return out.find(text) != std::string::npos;
   }
   bool errHas(const std::string& text) const
   {
      return err.find(text) != std::string::npos;
   }
};

inline std::string slurp(const std::string& path)
{
   std::ifstream file(path, std::ios::binary);
   std::stringstream buffer;
   buffer << file.rdbuf();
   return buffer.str();
}

/// Single-quoted for the shell.
inline std::string shellQuote(const std::string& text)
{
   std::string quoted = "'";
   for(char c : text)
   {
      if(c == '\'')
         quoted += "'\\''";
      else
         quoted += c;
   }
   return quoted + "'";
}

/// A fresh path in the test's temporary folder.
inline std::string scratchPath(const std::string& stem)
{
   static int counter = 0;
   return ::testing::TempDir() + "tarven_app_" + std::to_string(getpid()) + "_" + std::to_string(counter++) +
          "_" + stem;
}

/// The built program and its arguments, quoted for the shell.
inline std::string commandLine(const std::vector<std::string>& arguments)
{
   std::string command = shellQuote(TARVEN_EXE);
   for(const std::string& argument : arguments)
      command += " " + shellQuote(argument);
   return command;
}

/// Runs the built program with the arguments; standard output and standard
/// error are captured apart.
inline ProgramRun runTarven(const std::vector<std::string>& arguments)
{
   const std::string outPath = scratchPath("stdout");
   const std::string errPath = scratchPath("stderr");
   const std::string command =
      commandLine(arguments) + " >" + shellQuote(outPath) + " 2>" + shellQuote(errPath) + " </dev/null";
   ProgramRun run;
   const int status = std::system(command.c_str());
   run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
   run.out = slurp(outPath);
   run.err = slurp(errPath);
   std::remove(outPath.c_str());
   std::remove(errPath.c_str());
   return run;
}

/// Runs the built program with the arguments, standard output and standard
/// error into one file as a shell's 2>&1 puts them; returns what the file
/// holds, in its order.
inline std::string runTarvenMerged(const std::vector<std::string>& arguments)
{
   const std::string path = scratchPath("merged");
   const std::string command = commandLine(arguments) + " >" + shellQuote(path) + " 2>&1 </dev/null";
   if(std::system(command.c_str()) == -1)
      return std::string();
   std::string merged = slurp(path);
   std::remove(path.c_str());
   return merged;
}

/// The number after the first occurrence of `label` in `text`; false when
/// the label is missing or no number follows.
inline bool numberAfter(const std::string& text, const std::string& label, double& value)
{
   const std::size_t at = text.find(label);
   if(at == std::string::npos)
      return false;
   const char* start = text.c_str() + at + label.size();
   char* end = nullptr;
   value = std::strtod(start, &end);
   return end != start;
}

/// Reference values of the netlib collection: name -> (rows, objective).
struct NetlibReference
{
   int rows = 0;
   double objective = 0.0;
};

inline std::map<std::string, NetlibReference> netlibReferences()
{
   std::map<std::string, NetlibReference> references;
   std::ifstream file(std::string(TARVEN_SHARED_DIR) + "/netlib/optimal-values.tsv");
   std::string line;
   std::getline(file, line); // header
   while(std::getline(file, line))
   {
      std::istringstream fields(line);
      std::string name;
      NetlibReference reference;
      int columns = 0, nonzeros = 0;
      if(fields >> name >> reference.rows >> columns >> nonzeros >> reference.objective)
         references[name] = reference;
   }
   return references;
}

inline std::string netlibPath(const std::string& name)
{
   return std::string(TARVEN_SHARED_DIR) + "/netlib/" + name + ".mps.gz";
}

} // namespace testsupport
} // namespace tarven

#endif
