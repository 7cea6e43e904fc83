#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vx {

// The app's sticker renderer, run as a program of its own so that the generator links no
// display library. It draws headless, whatever display the build has.
class StickerProgram {
public:
    // One picture: the emoji, an outfit file per place ("p1" to "p3") and the PNG to write.
    struct Job {
        std::string emoji;
        std::map<std::string, std::filesystem::path> outfits;
        std::filesystem::path out;
    };

    explicit StickerProgram(std::filesystem::path program)
        : m_program(std::move(program))
    {
    }

    // Draws every job from the content folder in `at_once` runs side by side, each a batch
    // that draws its share without starting again. Throws ContentError naming the emojis of a
    // run that fails, once the runs started have ended.
    void draw(std::filesystem::path const& content, std::vector<Job> const& jobs, int at_once) const;

private:
    std::vector<std::string> arguments(std::filesystem::path const& content, std::filesystem::path const& list) const;

    std::filesystem::path m_program;
};

}
