/*
 * Checks which worn items the outfit check refuses as a pair and which it lets through. The
 * fixture fills the global equipment table with fourteen made-up items, one for each type; the
 * test then passes lists of their ids and looks for a StickerError with the right message, or for
 * none.
 */
#include "sticker/StickerOutfitCheck.h"

#include "sticker/StickerError.h"
#include "sticker/StickerOutfit.h"

#include "app/AppState.h"
#include "app/util/Assets.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

class StickerOutfitCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The equipment table is global, so it is cleared both before and after a test.
        AppState::reset();
        nlohmann::json stream = nlohmann::json::array();
        for (auto const& [id, type] : std::vector<std::pair<int, char const*>> { { 1, "fullsuitereplace" },
                 { 2, "top-inner" }, { 3, "top-outer" }, { 4, "bot-outer" }, { 5, "boots" }, { 6, "shoes" },
                 { 7, "specs" }, { 8, "goggles" }, { 9, "divingsuit" }, { 10, "hair" }, { 11, "socks" },
                 { 12, "fullsuitereplace_inner" }, { 13, "hat" }, { 14, "divinghood" } })
            stream.push_back({ { "id", std::to_string(id) }, { "eq_type", type } });
        // The check needs only ids and types, so the callback can return null for whatever it is
        // asked.
        Assets::build_eq_list(stream, [](std::string_view) { return nullptr; });
    }
    void TearDown() override { AppState::reset(); }

    static StickerOutfit outfit(std::vector<std::int64_t> equip)
    {
        StickerOutfit made;
        made.source = "outfit.json";
        made.equip = std::move(equip);
        return made;
    }
};

TEST_F(StickerOutfitCheckTest, RefusesWhatTheWardrobeWouldTakeOffNamingThePair)
{
    struct Case {
        std::vector<std::int64_t> equip;
        char const* message;
    };
    // The message names the two items in the order they are worn and skips those that do not
    // clash: { 6, 11, 5 } reports 6 and 5, as the socks go with either. Items 1 and 12 show that
    // types are compared whole: "fullsuitereplace" clashes with item 2, "fullsuitereplace_inner"
    // does not.
    std::vector<Case> const refused {
        { { 10, 1, 2 },
            "outfit.json: the items 1 (\"fullsuitereplace\") and 2 (\"top-inner\") cannot be worn together" },
        { { 4, 9 }, "the items 4 (\"bot-outer\") and 9 (\"divingsuit\")" },
        { { 6, 11, 5 }, "the items 6 (\"shoes\") and 5 (\"boots\")" },
        { { 8, 7 }, "the items 8 (\"goggles\") and 7 (\"specs\")" },
        { { 14, 13 }, "the items 14 (\"divinghood\") and 13 (\"hat\")" },
    };
    for (auto const& test : refused) {
        try {
            StickerOutfitCheck::check(outfit(test.equip));
            // Reached only if nothing was thrown; an exception of another type leaves the loop and
            // fails the test as well.
            ADD_FAILURE() << "not refused: " << test.message;
        } catch (StickerError const& error) {
            EXPECT_NE(std::string(error.what()).find(test.message), std::string::npos) << error.what();
        }
    }
    // What the wardrobe lets go together; one type twice and unknown ids are the preset's to refuse.
    for (auto const& equip : std::vector<std::vector<std::int64_t>> {
             { 2, 3, 4, 5, 11, 10 }, { 12, 2, 3, 4 }, { 1, 11, 6, 7, 13 }, { 5, 5 }, { 1, 4242 } })
        EXPECT_NO_THROW(StickerOutfitCheck::check(outfit(equip))) << equip.front();
}

}
