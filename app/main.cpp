// The command-line program `tarven`: everything is in runProgram, where the
// tests reach it.

#include <iostream>

#include "app/program.h"

int main(int argc, char* argv[])
{
   return tarven::runProgram(argc, argv, std::cerr, std::cout);
}
