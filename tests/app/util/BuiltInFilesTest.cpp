/*
 * Checks that the pictures needed before the packs are loaded are built in and decode as PNG.
 */
#include "app/util/BuiltInFiles.h"

#include "platform/codec/Png.h"

#include <gtest/gtest.h>

TEST(BuiltInFiles, TheProgramCarriesEveryPictureItShowsBeforeThePacks)
{
    for (auto const* name : { "loading_screen", "loading_bar_base", "loading_bar", "dialog_panel", "dialog_button_off",
             "dialog_button_on" }) {
        auto bytes = BuiltInFiles::get(name);
        ASSERT_FALSE(bytes.empty()) << name;
        EXPECT_FALSE(vx::Png::decode(bytes).empty()) << name;
    }
    // An unknown name gives empty bytes, even when it begins a real one.
    EXPECT_TRUE(BuiltInFiles::get("dialog").empty());
    EXPECT_TRUE(BuiltInFiles::get("").empty());
}
