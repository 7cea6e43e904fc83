#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vx {

// The content build's commands; each returns the process exit status.
//   build SOURCE_DIR CONTENT_DIR PACKSRC_DIR
//                              the back end's content folder (streams, the skeleton pack, the
//                              social seed, and the app's built-in pictures in "builtin") and one
//                              source folder per picture pack, for packtool to build
//                              into CONTENT_DIR/packs, all but the thumbnails' "emojithumb"
//   thumbnails SOURCE_DIR CONTENT_DIR PACKSRC_DIR STICKERS_DIR STICKER_PROGRAM
//                              the source of "emojithumb": each emoji drawn by the sticker
//                              program from the built CONTENT_DIR into STICKERS_DIR, shrunk
//                              to the catalogue's thumbnail size
//   sheet PACKS_DIR OUT.png    the contact sheet of the built packs
class ContentGen {
public:
    static int run(std::vector<std::string> const& args, std::ostream& out, std::ostream& err);
};

}
