// The command-line program `tarven`: everything is in runProgram, where the
// tests reach it.

#include <cstdio>
#include <iostream>

#include "app/program.h"

int main(int argc, char* argv[])
{
   // Standard error a line at a time: unbuffered, each piece of a message was
   // a system call of its own, twelve per warning line (a file with a
   // thousand warnings spent a third of its reading on them). std::cerr stays
   // tied to std::cout, so standard output is flushed before anything goes to
   // standard error, and the two still meet in one file in the order they
   // were written.
   std::setvbuf(stderr, nullptr, _IOLBF, BUFSIZ);
   std::cerr.unsetf(std::ios_base::unitbuf);
   return tarven::runProgram(argc, argv, std::cerr, std::cout);
}
