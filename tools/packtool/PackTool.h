#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace vx {

// The pack tool's commands; each returns the process exit status.
//   build SRC_DIR OUT       checks the source and writes the pack
//   list PACK               one line per registered name
//   check PACK|SRC_DIR      one line per problem; non-zero when there is any
//   render PACK NAME [--frame LABEL] [--child NAME] [--scale S] --out FILE.png
//   bounds PACK NAME [--frame LABEL] [--child NAME]   prints "x y width height"
// render and bounds measure and draw exactly as the app's runtime does.
class PackTool {
public:
    static int run(std::vector<std::string> const& args, std::ostream& out, std::ostream& err);
};

}
