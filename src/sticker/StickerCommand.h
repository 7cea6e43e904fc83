#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// vexamo-sticker: composes one emoji with the app's own frame and avatars on a headless
// graphics context and writes the shared picture (720 × 464) as PNG or JPEG.
class StickerCommand {
public:
    // 0 when the picture is written; 1 for bad content or input (the message names the emoji,
    // item or file); 2 for a bad command line. Leaves the app's tables empty afterwards.
    static int run(std::vector<std::string> const& arguments, std::ostream& out, std::ostream& err);
};
