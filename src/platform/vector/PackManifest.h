#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The index at the root of a pack, "pack.json": which entry registers under which name.
class PackManifest {
public:
    static constexpr std::string_view FILE_NAME = "pack.json";
    static constexpr std::size_t MAX_NAME_LENGTH = 256;

    struct Frame {
        std::string label;
        std::string file;
    };
    // Either one document (`file`, frames marked inside it) or one document per frame.
    struct DrawingEntry {
        std::string name;
        std::string file;
        std::vector<Frame> frames;
    };
    struct PictureEntry {
        std::string name;
        std::string file;
    };

    std::vector<DrawingEntry> drawings;
    std::vector<PictureEntry> pictures;

    // Every problem found goes to `problems`, one line each; the manifest is usable only
    // when there are none. Names must be unique across drawings and pictures.
    static PackManifest parse(std::string_view text, std::vector<std::string>& problems);
    // Every file named, in order, each once.
    std::vector<std::string> files() const;
};

}
