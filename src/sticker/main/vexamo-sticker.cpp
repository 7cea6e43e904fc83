/*
 * Hands the arguments after the program name to StickerCommand and returns its exit code.
 */
#include "sticker/StickerCommand.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return StickerCommand::run(arguments, std::cout, std::cerr);
}
