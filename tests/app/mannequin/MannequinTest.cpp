/*
 * Checks dressed avatars by reading back what they hold: the visible pictures on the bones, the
 * skin animation each main part plays, the filter on the display and the number of resources the
 * graphics context counts. A test puts a player record in a slot and makes an emoji current,
 * builds a Mannequin under a short id, then calls update_equip or setPose and compares. Records,
 * current emoji, skeleton clock and touch actions are program-wide state and are not passed to the
 * avatar, so the order of these steps decides what it wears. The last test also compares rendered
 * bitmaps byte by byte.
 */
#include "MannequinFixture.h"

#include "app/util/GameConfig/Common.h"
#include "app/util/GameUtil.h"

#include "platform/codec/Png.h"
#include "platform/gfx/ColorMatrixFilter.h"
#include "platform/gfx/Container.h"
#include "platform/gfx/Painter.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/skeletondata/Animation.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <vector>

namespace {

// Every main part with a skin, by the prefix of its skin animations.
std::vector<std::pair<std::string, std::string>> const SKINNED { { "Head", "head_" }, { "Body Top", "body_top_" },
    { "Body Bot", "body_bot_" }, { "Arm Front Top", "arm_front_top_" }, { "Arm Front Bot", "arm_front_bot_" },
    { "Arm Back Top", "arm_back_top_" }, { "Arm Back Bot", "arm_back_bot_" }, { "Leg Front Top", "leg_front_top_" },
    { "Leg Front Bot", "leg_front_bot_" }, { "Foot Front", "foot_front_" }, { "Leg Back Top", "leg_back_top_" },
    { "Leg Back Bot", "leg_back_bot_" }, { "Foot Back", "foot_back_" } };

// A main part without a child skeleton and one whose skeleton plays nothing both give the empty
// string, so a comparison with an expected name reports a mismatch instead of dereferencing null.
std::string playing(Mannequin const& mannequin, std::string const& main_bone)
{
    auto const* skeleton = mannequin.main_bone_list().at(main_bone)->child();
    return skeleton && skeleton->animation() ? skeleton->animation()->name : "";
}

// A bone counts when it is visible and also has a texture; a hidden bone that kept its texture
// adds 0. The bones of fixed_bone_list are not looked at, so a test that cares about them has to
// walk that list itself.
int shown_pictures(Mannequin const& mannequin)
{
    int count = 0;
    for (auto const& [key, bone] : mannequin.bone_list())
        count += bone->visible() && bone->texture() != nullptr;
    return count;
}

// A full outfit of the sample content.
nlohmann::json const OUTFIT { { "hair", 10090 }, { "eyes", 10057 }, { "mouth", 10080 }, { "eyebrows", 10084 },
    { "top-inner", 10182 }, { "top-outer", 10078 }, { "bot-outer", 10183 }, { "shoes", 10144 }, { "socks", 10139 },
    { "earring", 10047 }, { "hand-held", 10132 } };

}

TEST_F(MannequinTest, BuildsEveryPartOfTheSkeletonPack)
{
    // The constructor takes the short id, "2". The slot is that id with a "p" in front, while
    // find() takes the short id again and has to return this very object.
    Mannequin place("2");
    EXPECT_EQ(place.main_bone_list().size(), 17u);
    EXPECT_EQ(place.bone_list().size(), 72u);
    EXPECT_EQ(place.fixed_bone_list().size(), 6u);
    EXPECT_EQ(place.bone_list().at("head_hair_front")->name(), "Hair Front");
    // The key begins with "head" but the bone lives in the skeleton nested under the "Face" main
    // bone; comparing addresses proves it is the same skeleton and not an equal one.
    EXPECT_EQ(&place.bone_list().at("head_hair_front")->skeleton(), place.main_bone_list().at("Face")->child());
    EXPECT_EQ(place.slot(), "p2");
    EXPECT_EQ(Mannequin::find("2"), &place);
    EXPECT_TRUE(Assets::skeleton_clock.contains(place.skeleton()));
    // No emoji is current yet: the avatar stays as the pack draws it.
    EXPECT_EQ(place.display()->filter(), nullptr);
    EXPECT_EQ(shown_pictures(place), 0);
}

TEST_F(MannequinTest, AnEmptySlotWearsTheDarkenedDefaultOutfitAndTheCopyTakesTheGenderOfPlaceOne)
{
    // Has to come before the avatars are built. Nothing calls update_equip ahead of the first
    // checks, so it is the constructor that dresses them, and it does so only with an emoji
    // current; the test above shows a bare avatar without one.
    make_current_emoji("e1", { { "player_1", "standing" }, { "player_2", "waving" } });
    Mannequin place_1("1");
    Mannequin copy("1_1");
    Mannequin place_2("2");
    for (auto* mannequin : { &place_1, &place_2 }) {
        ASSERT_NE(mannequin->display()->filter(), nullptr) << mannequin->id();
        // Built with the same two adjustments as the avatar's filter is expected to hold and
        // compared without a tolerance, so a change of either amount shows up here.
        vx::ColorMatrixFilter expected;
        expected.adjust_brightness(-0.5F);
        expected.adjust_contrast(-0.5F);
        EXPECT_EQ(mannequin->display()->filter()->values(), expected.values());
        EXPECT_TRUE(shows(*mannequin, "head_hair_front")) << mannequin->id();
        EXPECT_TRUE(shows(*mannequin, "body_top_shirt")) << mannequin->id();
    }
    EXPECT_EQ(copy.display()->filter(), nullptr);
    // Place 1 is dressed first in each round because the copy takes over the gender place 1 has at
    // that moment. One equal round could be luck: if the two were drawn independently and evenly,
    // eight equal rounds would come up once in 256 runs.
    for (int round = 0; round < 8; ++round) {
        place_1.update_equip();
        copy.update_equip();
        EXPECT_EQ(copy.gender(), place_1.gender());
        // The female default wears a skirt, the male one trousers.
        EXPECT_EQ(shows(copy, "body_bot_skirt"), copy.gender() == Common::FEMALE);
        EXPECT_EQ(shows(copy, "body_bot_pants"), copy.gender() == Common::MALE);
    }

    // Once the slot has a player the darkening goes.
    stand("p2", Common::MALE, 2, OUTFIT);
    // The new record alone does not redraw the avatar; this call makes it look at its slot again.
    place_2.update_equip();
    EXPECT_EQ(place_2.display()->filter(), nullptr);
}

// The editor has the id "e" and reads slot "pe". With skin 4 the part "Head" has to play "head_4",
// and so on through the prefixes in SKINNED.
TEST_F(MannequinTest, SkinsPlayOnEveryMainPartAndAStripReturnsThemToOne)
{
    stand("pe", Common::FEMALE, 4, OUTFIT);
    Mannequin editor("e");
    editor.update_equip();
    for (auto const& [bone, prefix] : SKINNED)
        EXPECT_EQ(playing(editor, bone), prefix + "4") << bone;
    // A strip does not leave the parts without an animation: each goes back to its skin 1, so the
    // bare body is still drawn in a defined skin.
    editor.strip_clothes_and_features();
    for (auto const& [bone, prefix] : SKINNED)
        EXPECT_EQ(playing(editor, bone), prefix + "1") << bone;
    // The avatar is still stripped here, so change_skin has to work without an outfit. The loop
    // runs from "foot_back_1" to "foot_back_5".
    for (int skin = 1; skin <= 5; ++skin) {
        editor.change_skin(skin);
        EXPECT_EQ(playing(editor, "Foot Back"), "foot_back_" + std::to_string(skin));
    }
}

TEST_F(MannequinTest, StrippingAndRedressingReleaseEveryPicture)
{
    // Taken before the avatar exists, so that each later count differs from it by the avatar's own
    // pages alone.
    std::size_t const before = context().resource_count();
    stand("pe", Common::FEMALE, 3, OUTFIT);
    {
        // The inner block ends the avatar's life before the final count; without it the destructor
        // would run after the check.
        Mannequin editor("e");
        editor.update_equip();
        // Every part's picture and the skin pictures shown are on one page.
        std::set<vx::Texture const*> pages;
        for (auto const& [key, bone] : editor.bone_list())
            if (bone->texture())
                pages.insert(bone->texture().get());
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(editor.skeleton().picture_page(), *pages.begin());
        EXPECT_GT(shown_pictures(editor), 20);
        // Keeps a handle on the first page's texture, so that released() can still be asked once
        // the avatar has moved on to another page.
        auto const page = editor.part("head_hair_front")->texture();
        EXPECT_EQ(context().resource_count(), before + 1);

        // If each re-dress left its old page behind, the count would be before + 6 after these
        // five rounds.
        for (int round = 0; round < 5; ++round)
            editor.update_equip();
        EXPECT_EQ(context().resource_count(), before + 1) << "a re-dress replaces its page";
        EXPECT_TRUE(page->released());

        editor.strip_clothes_and_features();
        EXPECT_EQ(shown_pictures(editor), 0);
        // Stricter than shown_pictures, which would also give 0 for a hidden bone that still holds
        // its texture.
        for (auto const& [key, bone] : editor.bone_list())
            EXPECT_FALSE(bone->visible() || bone->texture()) << key;
        for (auto const& [key, bone] : editor.fixed_bone_list())
            EXPECT_FALSE(bone->visible() || bone->texture()) << key;
        EXPECT_EQ(editor.skeleton().picture_page(), nullptr);
        EXPECT_EQ(context().resource_count(), before);

        // Dresses the avatar once more so that its destructor has a page to give back. After the
        // strip the count is already down to `before`, and the last check would prove nothing.
        editor.update_equip();
    }
    EXPECT_EQ(context().resource_count(), before) << "a mannequin releases its page when it goes";
}

TEST_F(MannequinTest, AFaceOnlyPlaceWearsTheFaceAndUnderwearUntilTheSetChanges)
{
    stand("p2", Common::FEMALE, 1, OUTFIT);
    // The set number belongs to a place of the emoji, not to the player: "player_2_equip_set" is
    // read by the avatar with the id "2".
    make_current_emoji("face", { { "player_2", "standing" }, { "player_2_equip_set", 4 } });
    Mannequin place("2");
    place.update_equip();
    place.setPose();
    EXPECT_EQ(place.preset(), 4);
    for (auto const* key : { "head_hair_front", "face_left_eye", "face_mouth", "face_left_brow" })
        EXPECT_TRUE(shows(place, key)) << key;
    // The fallback underwear of a female: the tank top and the bikini bottom.
    EXPECT_TRUE(shows(place, "body_top_shirt"));
    EXPECT_TRUE(shows(place, "body_bot_pants"));
    // The record wears an item for each of these, so it is set 4 that keeps them off and not a gap
    // in the outfit.
    for (auto const* key :
        { "body_top_jacket", "body_bot_skirt", "foot_front_shoe", "head_earring", "arm_front_bot_holder" })
        EXPECT_FALSE(shows(place, key)) << key;

    // The editor ignores the emoji's sets, the first place's among them, which its id would read.
    make_current_emoji("face_all", { { "player_1_equip_set", 4 }, { "player_2_equip_set", 4 } });
    stand("pe", Common::FEMALE, 1, OUTFIT);
    Mannequin editor("e");
    editor.update_equip();
    EXPECT_TRUE(shows(editor, "body_top_jacket"));

    make_current_emoji("full", { { "player_2", "waving" } });
    // This emoji names no set for the second place, so the preset falls from 4 to 0. That change
    // makes setPose dress the avatar again without a call to update_equip.
    place.setPose();
    EXPECT_EQ(place.preset(), 0);
    EXPECT_EQ(place.skeleton().animation()->name, "waving");
    for (auto const* key :
        { "body_top_jacket", "body_bot_skirt", "foot_front_shoe", "head_earring", "arm_front_bot_holder" })
        EXPECT_TRUE(shows(place, key)) << key;
    EXPECT_FALSE(shows(place, "body_bot_pants")) << "a skirt covers the bottom";
}

TEST_F(MannequinTest, APoseWithTheSameSetKeepsThePictures)
{
    stand("p1", Common::MALE, 5, OUTFIT);
    make_current_emoji("a", { { "player_1", "standing" }, { "player_1_equip_set", 1 } });
    Mannequin place("1");
    place.setPose();
    // The texture stands for the page: if the second setPose dressed the avatar again, the hair
    // would sit on a new texture and the comparison below would fail.
    auto const hair = place.part("head_hair_front")->texture();
    ASSERT_NE(hair, nullptr) << "a set other than the starting 0 dresses the place";
    EXPECT_EQ(playing(place, "Head"), "head_5");
    make_current_emoji("b", { { "player_1", "cheering" }, { "player_1_equip_set", 1 } });
    place.setPose();
    EXPECT_EQ(place.part("head_hair_front")->texture(), hair);
    EXPECT_EQ(place.skeleton().animation()->name, "cheering");
}

TEST_F(MannequinTest, APoseWithAHandSignOfItsOwnShowsItInTheSkinOfTheAvatar)
{
    stand("p1", Common::MALE, 3, OUTFIT);
    make_current_emoji("v", { { "player_1", "peace" }, { "player_2", "peace" }, { "player_1_equip_set", 1 } });
    Mannequin place("1");
    place.setPose();
    // The name is prefix, skin, then pose: "arm_front_bot_" + "3" + "_peace". A part whose
    // skeleton has no such animation plays the plain name, as the back arm does.
    EXPECT_EQ(playing(place, "Arm Front Bot"), "arm_front_bot_3_peace");
    EXPECT_EQ(playing(place, "Arm Back Bot"), "arm_back_bot_3") << "a part without a sign of its own";

    // A re-dress strips to skin 1 and plays the player's skin again: the sign stays.
    stand("p1", Common::MALE, 5, OUTFIT);
    // No setPose follows, so the re-dress itself has to remember the pose and pick the sign for
    // skin 5.
    place.update_equip();
    EXPECT_EQ(playing(place, "Arm Front Bot"), "arm_front_bot_5_peace");

    make_current_emoji("w", { { "player_1", "waving" }, { "player_1_equip_set", 1 } });
    // The set is still 1, so nothing is dressed again; the pose change alone has to drop the sign
    // while skin 5 stays.
    place.setPose();
    EXPECT_EQ(playing(place, "Arm Front Bot"), "arm_front_bot_5");

    make_current_emoji("v", { { "player_1", "peace" }, { "player_2", "peace" } });
    Mannequin empty("2");
    // No player stands in "p2" in this test, so the avatar has the default look with skin 1.
    empty.setPose();
    EXPECT_EQ(playing(empty, "Arm Front Bot"), "arm_front_bot_1_peace") << "the default look signs too";

    stand("pe", Common::MALE, 4, OUTFIT);
    Mannequin editor("e");
    editor.update_equip();
    editor.setPose();
    EXPECT_EQ(playing(editor, "Arm Front Bot"), "arm_front_bot_4") << "the editor never poses";
}

TEST_F(MannequinTest, ATouchOnAPlaceEditsItsPlayerOrPicksAFriend)
{
    vx::Stage stage(context());
    std::vector<std::string> calls;
    Mannequin::touch_actions.edit_player = [&](std::string const& slot) { calls.push_back("edit " + slot); };
    Mannequin::touch_actions.pick_friend = [&](std::string const& slot) { calls.push_back("pick " + slot); };
    make_current_emoji("e1", { { "player_1", "standing" } });
    Mannequin place_2("2");
    Mannequin place_3("3");
    Mannequin editor("e");
    stand("p2", Common::MALE, 1, OUTFIT);
    place_2.update_equip();
    // Place 2 has a player, place 3 has none and the editor is no place at all. The comparison
    // after the loop expects exactly two calls, so a touch on the editor must add nothing.
    for (auto* mannequin : { &place_2, &place_3, &editor }) {
        stage.add_child(mannequin->display());
        mannequin->display()->set_x(150);
        mannequin->display()->set_y(350);
        // Read after the avatar has been moved to (150, 350), since the touch is aimed at the
        // middle of where it stands now.
        auto const centre = mannequin->display()->bounds();
        vx::Point const point { centre.x + centre.width / 2, centre.y + centre.height / 2 };
        stage.inject_touch(0, vx::TouchPhase::Began, point);
        stage.inject_touch(0, vx::TouchPhase::Ended, point);
        // The three avatars take the same spot in turn; one left on the stage could catch the next
        // one's touch.
        stage.remove_child(*mannequin->display());
    }
    EXPECT_EQ(calls, (std::vector<std::string> { "edit p2", "pick p3" }));

    // A reset forgets the actions; what the menu sets afterwards is what a touch runs.
    Mannequin::reset();
    EXPECT_FALSE(Mannequin::touch_actions.edit_player);
    EXPECT_FALSE(Mannequin::touch_actions.pick_friend);
    Mannequin::touch_actions.pick_friend = [&](std::string const& slot) { calls.push_back("again " + slot); };
    stage.add_child(place_3.display());
    auto const centre = place_3.display()->bounds();
    // Only the Began phase is sent, and the action is already expected: it runs when the finger
    // goes down, not when it lifts.
    stage.inject_touch(0, vx::TouchPhase::Began, { centre.x + centre.width / 2, centre.y + centre.height / 2 });
    EXPECT_EQ(calls.back(), "again p3");
}

TEST_F(MannequinTest, RedressesDrawTheSamePixelsInParallelAloneAndAfterALostContext)
{
    vx::Stage stage(context());
    stand("p1", Common::FEMALE, 2, OUTFIT);
    make_current_emoji("e1", { { "player_1", "peace" }, { "player_1_fixed_mouth", 10308 } });
    Mannequin place("1");
    std::vector<vx::Bitmap> pictures;
    // 0 workers and 3 workers have to draw the same picture. Both rounds take the same steps in
    // the same order, and the clock moves by 0.25 only after the pose is set.
    for (int workers : { 0, 3 }) {
        Mannequin::set_workers(workers);
        place.update_equip();
        place.setPose();
        Assets::skeleton_clock.advance(0.25);
        pictures.push_back(picture_of(place, stage));
    }
    ASSERT_EQ(pictures[0].width(), pictures[1].width());
    // A lost context brings the page back from its own copy.
    context().recreate();
    auto const restored = picture_of(place, stage);
    // This form of std::equal reads as many bytes from the second picture as from the first, so
    // both must have the same size: 260 x 360 pixels at 4 bytes are 374400 bytes.
    EXPECT_TRUE(std::equal(
        pictures[1].data(), pictures[1].data() + pictures[1].width() * pictures[1].height() * 4, restored.data()));

    // The whole dressed avatar is one batch after the ground's.
    auto& painter = context().painter();
    stage.add_child(place.display());
    // Set to zero right before the render, or the draws made for the earlier pictures would be
    // counted too.
    painter.reset_draw_calls();
    stage.render();
    EXPECT_EQ(painter.draw_calls(), 1);
    stage.remove_child(*place.display());
    EXPECT_TRUE(std::equal(
        pictures[0].data(), pictures[0].data() + pictures[0].width() * pictures[0].height() * 4, pictures[1].data()));

    // Kept for a look: a dressed, posed avatar.
    auto const file = std::filesystem::path(VX_BINARY_DIR) / "mannequin_dressed.png";
    auto const png = vx::Png::encode(pictures[1]);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<char const*>(png.data()), static_cast<std::streamsize>(png.size()));
    // Something of the avatar is drawn over the white ground.
    int coloured = 0;
    for (int y = 0; y < pictures[1].height(); ++y)
        for (int x = 0; x < pictures[1].width(); ++x)
            coloured += pictures[1].pixel(x, y) != 0xFFFFFFFF;
    // An empty picture would pass the comparisons above, as two blank bitmaps are equal. 5000 of
    // the 93600 pixels is a little over 5 percent.
    EXPECT_GT(coloured, 5000);
}
