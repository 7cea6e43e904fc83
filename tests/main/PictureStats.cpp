// What the end-to-end scenarios read from a picture they cannot decode themselves (the shared
// JPEG, a screenshot): in a rectangle, how many pixels are strongly coloured and where the
// white ink begins and ends.
//     picture-stats FILE X Y WIDTH HEIGHT   ->  {"coloured": N, "ink_left": X0, "ink_right": X1}
#include "main/PictureInk.h"
#include "platform/codec/Jpeg.h"
#include "platform/codec/Png.h"

#include <exception>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::cerr << "usage: picture-stats FILE X Y WIDTH HEIGHT\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1], std::ios::binary);
        std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
        std::string path = argv[1];
        bool jpeg = path.size() > 4 && path.substr(path.size() - 4) == ".jpg";
        vx::Bitmap picture = jpeg ? vx::Jpeg::decode(bytes) : vx::Png::decode(bytes);
        auto ink = PictureInk::measure(
            picture, std::stoi(argv[2]), std::stoi(argv[3]), std::stoi(argv[4]), std::stoi(argv[5]));
        std::cout << "{\"coloured\": " << ink.coloured << ", \"ink_left\": " << ink.left
                  << ", \"ink_right\": " << ink.right << "}\n";
        return 0;
    } catch (std::exception const& failure) {
        std::cerr << "picture-stats: " << argv[1] << ": " << failure.what() << "\n";
        return 1;
    }
}
