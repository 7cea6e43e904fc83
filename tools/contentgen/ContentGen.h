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
//                              into CONTENT_DIR/packs
//   sheet PACKS_DIR OUT.png    the contact sheet of the built packs
class ContentGen {
public:
    static int run(std::vector<std::string> const& args, std::ostream& out, std::ostream& err);
};

}
