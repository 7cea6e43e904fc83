/*
 * Passes the arguments after the program name to ContentGen::run and returns its result.
 */
#include "tools/contentgen/ContentGen.h"

#include <iostream>

int main(int argc, char** argv)
{
    return vx::ContentGen::run({ argv + 1, argv + argc }, std::cout, std::cerr);
}
