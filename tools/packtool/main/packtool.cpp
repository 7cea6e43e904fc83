/*
 * Passes the arguments after the program name to PackTool::run and returns its status.
 */
#include "tools/packtool/PackTool.h"

#include <iostream>

int main(int argc, char** argv)
{
    return vx::PackTool::run({ argv + 1, argv + argc }, std::cout, std::cerr);
}
