#include "tools/contentgen/StickerProgram.h"
#include "tools/contentgen/ContentError.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A failed or missing sticker program must stop the build, naming the emojis, rather than leave
// the thumbnails of an earlier run in place.
TEST(StickerProgram, ARunThatFailsNamesItsEmoji)
{
    struct Case {
        char const* program;
        std::vector<std::string> named;
    };
    // Runs side by side end in any order.
    for (auto const& [program, named] :
        { Case { "/bin/false", { "failed for the emoji", "11 (exit status 1)", "12 (exit status 1)" } },
            Case { "/no/such/vexamo-sticker", { "11 (cannot start it" } } }) {
        std::vector<vx::StickerProgram::Job> const jobs { { "11", { { "p1", "a.json" } }, "11.png" },
            { "12", { { "p1", "a.json" } }, "12.png" } };
        try {
            vx::StickerProgram(program).draw("content", jobs, 2);
            ADD_FAILURE() << program << " was taken for a success";
        } catch (vx::ContentError const& error) {
            for (auto const& text : named)
                EXPECT_NE(std::string(error.what()).find(text), std::string::npos) << error.what();
        }
    }
}

}
