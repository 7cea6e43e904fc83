/*
 * Checks how the emoji frame composes a picture from cached layers, dressed avatars, a masked
 * copy, a caption and a watermark. The tests put players into places with stand(), choose an emoji
 * with show(), and then compare either the display tree or rendered pixels. capture() gives the
 * background part, screen() what is displayed, and draw_alone() a single object. The frame's
 * mannequins, caption, icon and watermark are static, as is the game state it reads, so a test
 * that builds a second frame has to reset them first.
 */
#include "FrameFixture.h"

#include "app/Mannequin.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/GameUtil.h"
#include "app/util/Locale.h"
#include "app/util/custom/PixelMaskDisplayObject.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/TiledImage.h"
#include "platform/gfx/Touch.h"
#include "platform/skeleton/Bone.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TreeSearch.h"
#include "platform/vector/Drawing.h"
#include "platform/vector/PackRegistry.h"

#include <string>
#include <vector>

namespace {

// The sailor-suit girl of the sample thumbnails, and a boy in a hoodie.
std::vector<std::int64_t> const GIRL { 10012, 10020, 10084, 10080, 10070, 10183, 10139, 10144 };
// These are equipment ids. A preset holds one id per equipment type, so tests that fill one look
// each id's type up in Assets::eq_list.
std::vector<std::int64_t> const BOY { 10006, 10057, 10023, 10026, 10071, 10085, 10142 };

// The names come in child order, which is drawing order: the first is at the back and the last in
// front.
std::vector<std::string> names_of(vx::Container const& container)
{
    std::vector<std::string> names;
    for (auto const& child : container.children())
        names.push_back(child->name());
    return names;
}

// The result points into a drawing that the next call replaces, so a caller must finish with one
// child before asking for another. Going to the emoji's frame first matters, because the children
// belong to the frame being shown.
vx::DrawingChild const& template_child(std::string const& emoji_id, std::string_view name)
{
    static std::unique_ptr<vx::Drawing> drawing;
    drawing = std::make_unique<vx::Drawing>(vx::PackRegistry::drawing("emoticon_emoji"));
    drawing->goto_frame(Assets::emoji_list.at(emoji_id).frame_name);
    auto const* child = drawing->child(name);
    // A missing child throws with the emoji's id and the child's name, so a wrong id in a test is
    // reported instead of dereferencing null.
    if (!child)
        throw std::invalid_argument(emoji_id + " has no " + std::string(name));
    return *child;
}

// Gives the position of the avatar's display within its holder, not on the stage.
vx::Point position_of(Mannequin const& avatar)
{
    return { avatar.display()->x(), avatar.display()->y() };
}

}

TEST_F(FrameTest, HoldsTheLayersAndPlacesInTheirStackingOrderWithTheIconOutsideTheCapturedPart)
{
    EXPECT_EQ(names_of(*frame),
        (std::vector<std::string> { "background", "ico_caption_edit", "hint_p1", "hint_p2", "hint_p3" }));
    EXPECT_EQ(names_of(*frame->background),
        (std::vector<std::string> { "bg", "p3", "p2", "mg", "p1", "fg2", "p1_1", "fg", "caption", "watermark" }));
    // The mask has a holder like the layers do, but it only lends its shape to p1_1 and so has no
    // parent.
    EXPECT_EQ(frame->holder("p1_1_mask")->parent(), nullptr) << "the mask shape is never shown itself";
    EXPECT_NE(dynamic_cast<PixelMaskDisplayObject*>(frame->holder("p1_1")), nullptr);
    for (auto const* name : { "bg", "mg", "fg", "fg2", "p1_1" })
        EXPECT_FALSE(frame->holder(name)->touchable()) << name;
    for (auto const* name : { "p1", "p2", "p3" })
        EXPECT_TRUE(frame->holder(name)->touchable()) << name;
    EXPECT_FALSE(EmojiFrame::ico_caption_edit->touchable());
    EXPECT_FALSE(EmojiFrame::watermark->touchable());
    // Each holder has exactly one child, the display of the mannequin with the same key, so
    // showing or hiding the holder does the same to the avatar.
    for (auto const* key : { "p1", "p1_1", "p2", "p3" }) {
        auto const& held = frame->holder(key)->children();
        ASSERT_EQ(held.size(), 1u) << key;
        EXPECT_EQ(held[0], EmojiFrame::mannequin.at(key)->display()) << key;
    }

    // The canvas is the picture and the caption band together: 379 + 85 = 464. The watermark
    // further down covers just the upper 379.
    EXPECT_EQ(frame->background->clip_rect(), (vx::Rect { 0, 0, 720, 464 }));
    auto& caption = *EmojiFrame::caption;
    EXPECT_EQ(caption.bounds(), (vx::Rect { 0, 379, 720, 85 }));
    EXPECT_EQ(caption.max_chars(), 23);
    // The icon's scale is a display property, in single precision: its box is compared at that precision.
    vx::Rect const icon = EmojiFrame::ico_caption_edit->bounds();
    // The icon is half as high as the band, 85 / 2 = 42.5, and centred in it: 400.25 + 21.25 =
    // 421.5, which is also 379 + 42.5.
    EXPECT_FLOAT_EQ(icon.x, 656.25f);
    EXPECT_FLOAT_EQ(icon.y, 400.25f);
    EXPECT_FLOAT_EQ(icon.width, 42.5f);
    EXPECT_FLOAT_EQ(icon.height, 42.5f);
    EXPECT_FALSE(EmojiFrame::watermark->visible());
    EXPECT_FLOAT_EQ(EmojiFrame::watermark->alpha(), 0.14f);
    EXPECT_EQ(EmojiFrame::watermark->bounds(), (vx::Rect { 0, 0, 720, 379 }));
    EXPECT_EQ(GameState::emoji_frame, frame.get());
    EXPECT_EQ(caption.text(), "") << "no emoji is current at the start";
}

TEST_F(FrameTest, ShowsOnlyThePlacesOfTheEmojiAtTheTemplatesPositions)
{
    // Emoji 51 uses all three places and has no masked copy. Starting with it means that the
    // emojis shown next must hide places that were visible.
    show("51");
    for (auto const* key : { "p1", "p2", "p3" }) {
        EXPECT_TRUE(frame->holder(key)->visible()) << key;
        auto const& place = template_child("51", key);
        // Template positions are shifted by 360 and 192 to become canvas positions, so a child at
        // x = 0 stands at 360, the middle of the 720 wide canvas.
        EXPECT_EQ(position_of(*EmojiFrame::mannequin.at(key)),
            (vx::Point { static_cast<float>(place.x() + 360), static_cast<float>(place.y() + 192) }))
            << key;
    }
    EXPECT_FALSE(frame->holder("p1_1")->visible());

    show("11");
    EXPECT_TRUE(frame->holder("p1")->visible());
    for (auto const* key : { "p2", "p3", "p1_1" })
        EXPECT_FALSE(frame->holder(key)->visible()) << key;

    show("41");
    EXPECT_TRUE(frame->holder("p2")->visible());
    EXPECT_FALSE(frame->holder("p3")->visible());
    auto const& place = template_child("41", "p2");
    EXPECT_EQ(position_of(*EmojiFrame::mannequin.at("p2")),
        (vx::Point { static_cast<float>(place.x() + 360), static_cast<float>(place.y() + 192) }));

    // Composing moves the avatars by one frame's step for each child of the template's frame.
    // The other avatar is on a clock of its own, advanced by hand the same steps: the skeleton's
    // frame rate rounds both alike.
    Mannequin moved("e");
    // This one is driven by the local clock, while the other is moved by the frame when it
    // composes. Both start the same animation, so equal times at the end mean equal steps.
    Mannequin kept("e");
    vx::SkeletonClock clock;
    clock.add(kept.skeleton());
    ASSERT_TRUE(moved.skeleton().play("waving"));
    ASSERT_TRUE(kept.skeleton().play("waving"));
    vx::Drawing drawing(vx::PackRegistry::drawing("emoticon_emoji"));
    drawing.goto_frame(Assets::emoji_list.at("51").frame_name);
    show("51");
    // One step for each child, whatever its kind, since that is how far composing this emoji moves
    // the avatars. A single advance of the summed time could round differently.
    for (std::size_t child = 0; child < drawing.children().size(); ++child)
        clock.advance(EmojiFrame::FRAME_STEP);
    EXPECT_NEAR(moved.skeleton().time(), kept.skeleton().time(), 1e-9);
}

TEST_F(FrameTest, TheFirstEmojiShowsItsAvatarsDressedWhateverItsEquipSet)
{
    stand("p1", "Aiko", 1, 1, GIRL);
    // Guards the premise: with an equip set of 0 the emoji brings no outfit of its own, so the
    // clothes have to come from the player.
    ASSERT_EQ(Assets::emoji_list.at("27").player_1_equip_set, 0);
    show("27");
    auto const& user = *EmojiFrame::mannequin.at("p1");
    for (auto const* part : { "head_hair_front", "body_top_shirt" }) {
        ASSERT_NE(user.part(part), nullptr) << part;
        EXPECT_TRUE(user.part(part)->visible() && user.part(part)->texture())
            << part << ": the user's own outfit, not the bare skeleton";
    }
}

TEST_F(FrameTest, ARevisitedEmojiReusesItsCachedLayersAndComposesTheSamePicture)
{
    stand("p1", "Aiko", 1, 1, GIRL);
    show("12");
    // The address of the layer's image is kept, because an identical picture alone would not show
    // whether it was reused or made again.
    auto const* first_bg = frame->holder("bg")->child_at(0).get();
    auto before = capture();
    auto pictures = frame->layer_cache().size();

    show("43");
    // Just the two new layers are added. Going back to 12 afterwards must leave the count
    // unchanged.
    EXPECT_EQ(frame->layer_cache().size(), pictures + 2) << "43 has a bottom and a top layer";
    show("12");
    EXPECT_EQ(frame->layer_cache().size(), pictures + 2) << "nothing made again";
    EXPECT_EQ(frame->holder("bg")->child_at(0).get(), first_bg);
    EXPECT_EQ(differing_pixels(capture(), before), 0);
}

TEST_F(FrameTest, EveryEmojiOfTheSampleContentComposesWithinTheCacheBudget)
{
    stand("p1", "Aiko", 1, 1, GIRL);
    stand("p2", "Ren", 0, 3, BOY);
    std::size_t most = 0;
    // The second round comes back to emojis whose layers may have been dropped during the first,
    // so making them again is covered as well.
    for (int round = 0; round < 2; ++round)
        for (auto const& [id, emoji] : Assets::emoji_list) {
            show(id);
            // A new bottom layer replaces the previous one. Without that the holder would collect
            // one child per emoji shown.
            EXPECT_EQ(frame->holder("bg")->num_children(), 1) << id;
            most = std::max(most, frame->layer_cache().bytes());
        }
    EXPECT_LE(most, EmojiFrame::LAYER_CACHE_BYTES);
    EXPECT_GT(most, EmojiFrame::LAYER_CACHE_BYTES / 2) << "the browse fills the cache, so the bound is what holds it";
}

TEST_F(FrameTest, ASmallCacheStillComposesEvictedEmojisTheSameWay)
{
    // Room for the pictures of about two emojis only.
    frame.reset();
    // The stage shares ownership of the frame, so it has to let go too before the static state is
    // reset and a new frame is built.
    stage->remove_children();
    EmojiFrame::reset();
    Mannequin::reset();
    // The budget is in bytes: four pictures of 720 by 384 at four bytes a pixel, 4,423,680 in all.
    frame = std::make_shared<EmojiFrame>(pictures(), 4 * 720 * 384 * 4);
    stage->add_child(frame);
    stand("p1", "Aiko", 1, 1, GIRL);

    show("12");
    auto before = capture();
    for (auto const* id : { "13", "14", "16", "17" }) {
        show(id);
        // Checked after each emoji, because the limit has to hold all along and not just at the
        // end.
        EXPECT_LE(frame->layer_cache().bytes(), frame->layer_cache().budget()) << id;
    }
    // Confirms that the bottom layer of 12 was really evicted. Otherwise the comparison below
    // would only test the cache again.
    EXPECT_FALSE(frame->layer_cache().contains("bg", "12"));
    show("12");
    EXPECT_EQ(differing_pixels(capture(), before), 0);
}

TEST_F(FrameTest, TheSecondMaskedCopyIsSeenThroughItsOwnMaskOnly)
{
    stand("p1", "Aiko", 1, 1, GIRL);
    // Both emojis have a masked copy. Showing 26 first gives the frame an older mask that must not
    // remain in use for 31.
    show("26");
    show("31");
    // Each mask is turned into a bitmap before the next template_child call, which replaces the
    // drawing the child belongs to.
    auto mask = GameUtil::getEmojiFromDrawing(template_child("31", "p1_1_mask"));
    auto other_mask = GameUtil::getEmojiFromDrawing(template_child("26", "p1_1_mask"));
    auto copy = draw_alone(*frame->holder("p1_1"));

    int seen = 0;
    int seen_outside = 0;
    int inside_other_only = 0;
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x) {
            // The lowest byte of a pixel is its alpha, in the copy and in both masks.
            auto alpha = copy.pixel(x, y) & 0xFF;
            auto allowed = mask.pixel(x, y) & 0xFF;
            if (alpha > 0)
                ++seen;
            // A margin of 3 allows for rounding when the mask is applied. Where the mask is 0, an
            // alpha of 3 passes and 4 counts as outside.
            if (alpha > allowed + 3)
                ++seen_outside;
            if ((other_mask.pixel(x, y) & 0xFF) > 0 && allowed == 0)
                ++inside_other_only;
        }
    EXPECT_GT(seen, 500) << "the copy shows";
    EXPECT_EQ(seen_outside, 0);
    EXPECT_GT(inside_other_only, 0) << "the two masks differ, so the test can tell them apart";
}

TEST_F(FrameTest, ChangingThePlayerOfTheFirstPlaceRedrawsTheKeptCopy)
{
    auto& user = stand("p1", "Aiko", 1, 1, GIRL);
    show("26");
    auto copy = draw_alone(*frame->holder("p1_1"));

    // The copy keeps its picture until the frame says the user changed.
    user.presets["preview"] = PlayerConfig::Preset {};
    for (auto equip_id : BOY)
        user.presets["preview"][Assets::eq_list.find(equip_id)->type] = equip_id;
    // Dressing the copy's mannequin alone changes nothing on screen, as the masked object goes on
    // showing the picture it drew earlier.
    EmojiFrame::mannequin.at("p1_1")->update_equip();
    EXPECT_EQ(differing_pixels(draw_alone(*frame->holder("p1_1")), copy), 0);

    // Updating p1 through the frame also refreshes p1_1, which shows the same player.
    frame->update_equip("p1");
    EXPECT_GT(differing_pixels(draw_alone(*frame->holder("p1_1")), copy), 100);
}

TEST_F(FrameTest, TheCaptionFollowsTheLanguageAndTheEmojiOverWhatWasTyped)
{
    stand("p1", "Aiko", 1, 1, GIRL);
    show("26");
    auto& caption = *EmojiFrame::caption;
    EXPECT_EQ(caption.text(), "Looking good, Aiko!");

    // Typed text lasts until the language or the emoji changes. Both cases are tried, each with a
    // fresh text so that the replacement can be seen.
    caption.set_text("typed by hand");
    Locale::change("jp");
    EXPECT_EQ(caption.text(), Assets::emoji_list.at("26").get_caption());
    EXPECT_NE(caption.text(), "typed by hand");

    Locale::change("en");
    caption.set_text("typed again");
    show("11");
    EXPECT_EQ(caption.text(), "Hello!");

    Locale::change("tw");
    EXPECT_EQ(caption.text(), "你好！") << "the traditional Chinese caption";
    Locale::change("de");
    EXPECT_EQ(caption.text(), "") << "no caption in this language";

    // A place no one fills: a stand-in, never the placeholder, and a hint over the place. The
    // names follow a change of place, and only that replaces what was typed.
    Locale::change("en");
    auto& hint = *dynamic_cast<vx::Label*>(vx::TreeSearch::find(*frame, "hint_p2"));
    // Emoji 41 names two players but only p1 is filled, so the caption has an ellipsis in place of
    // the second name and the hint shows over p2.
    show("41");
    EXPECT_EQ(caption.text(), "Aiko and \u2026, best friends!");
    EXPECT_TRUE(hint.visible());
    EXPECT_EQ(hint.text(), "Tap to add a friend");
    EXPECT_FALSE(vx::TreeSearch::find(*frame, "hint_p1")->visible());
    caption.set_text("typed by hand");
    // Updating a place whose player is still the same, or still absent, leaves the names as they
    // were, so the typed text survives.
    frame->update_equip("p1");
    frame->update_equip("p2");
    EXPECT_EQ(caption.text(), "typed by hand");
    stand("p2", "Ben", 0, 1, BOY);
    frame->update_equip("p2");
    EXPECT_EQ(caption.text(), "Aiko and Ben, best friends!");
    EXPECT_FALSE(hint.visible());
    // Emptying the place counts as a change of names too: the ellipsis returns and so does the
    // hint.
    GameState::config_players.erase("p2");
    frame->update_equip("p2");
    EXPECT_EQ(caption.text(), "Aiko and \u2026, best friends!");
    EXPECT_TRUE(hint.visible());
}

TEST_F(FrameTest, TypingInTheCaptionStopsAtTwentyThreeCharacters)
{
    show("11");
    auto& caption = *EmojiFrame::caption;
    caption.set_text("");
    // Of the 26 letters the first 23 fit, a to w. The rest of the insert is cut off and the part
    // that fits is kept.
    caption.insert("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(caption.text(), "abcdefghijklmnopqrstuvw");
    caption.set_text("");
    caption.insert("こんにちは、今日はいい天気ですね。散歩に行きましょうか");
    EXPECT_EQ(caption.text(), "こんにちは、今日はいい天気ですね。散歩に行きま");
    // Characters as people see them: a Thai syllable's marks and an emoji's skin tone are part of
    // it, so 23 of them are far more than 23 code points.
    std::string thai = "ครับ ขอบคุณมากครับ สวัสดีค่ะ"; // 22 characters, 28 code points
    caption.set_text("");
    // The text has 22 characters, so there is room for one more: the consonant goes in and the
    // vowel after it, a character of its own, does not.
    caption.insert(thai + "นะ");
    EXPECT_EQ(caption.text(), thai + "น");
    std::string thumbs;
    for (int i = 0; i < 24; ++i)
        thumbs += "👍🏽";
    caption.set_text("");
    caption.insert(thumbs);
    // All 24 thumbs take the same number of bytes, so size / 24 is one of them and the expected
    // text is 23 whole ones, with no skin tone split off.
    EXPECT_EQ(caption.text(), thumbs.substr(0, thumbs.size() / 24 * 23));
    EXPECT_TRUE(caption.full());
}

TEST_F(FrameTest, TheBuyPreviewCoversThePictureButNotTheBandAndLocksTheCaption)
{
    stand("p1", "Aiko", 1, 1, GIRL);
    show("13");
    auto plain = capture();

    auto const white = EmojiFrame::caption->text_style().color;
    EmojiFrame::display_watermark(true);
    EXPECT_FALSE(EmojiFrame::caption->enabled());
    EXPECT_FALSE(EmojiFrame::ico_caption_edit->visible());
    EXPECT_EQ(white, 0xFFFFFFu);
    EXPECT_EQ(EmojiFrame::caption->text_style().color, 0x999999u) << "grey while locked";
    auto previewed = capture();
    vx::Rect picture { 0, 0, 720, 379 };
    // This strip lies inside the band, which starts at 379, but above the caption's letters. Their
    // colour changes with the lock, so they would count as differences.
    vx::Rect band_clear_of_text { 0, 380, 720, 15 };
    // At least an eighth of the picture must change: 720 * 379 / 8 is 34,110 pixels.
    EXPECT_GT(differing_pixels(previewed, plain, 4, &picture), 720 * 379 / 8);
    EXPECT_EQ(differing_pixels(previewed, plain, 2, &band_clear_of_text), 0);

    // A tap is a touch that begins and ends at one point. The caption's focus afterwards tells
    // whether it could be edited.
    auto tap_caption = [&](vx::Point at) {
        stage->inject_touch(0, vx::TouchPhase::Began, at);
        stage->inject_touch(0, vx::TouchPhase::Ended, at);
        return EmojiFrame::caption->has_focus();
    };
    EXPECT_FALSE(tap_caption({ 360, 420 })) << "a locked caption cannot be edited";

    // Turning the preview off has to bring back the colour, the editing, the icon and the exact
    // picture from before.
    EmojiFrame::display_watermark(false);
    EXPECT_EQ(EmojiFrame::caption->text_style().color, white);
    EXPECT_TRUE(EmojiFrame::caption->enabled());
    EXPECT_TRUE(EmojiFrame::ico_caption_edit->visible());
    EXPECT_EQ(differing_pixels(capture(), plain), 0);
    // The point is the middle of the icon. The icon is not touchable, so the touch reaches the
    // caption beneath it.
    EXPECT_TRUE(tap_caption({ 677, 421 })) << "a tap on the icon goes through to the caption";
    EmojiFrame::caption->clear_focus();
}

TEST_F(FrameTest, ACaptureOfTheBackgroundNeverHoldsTheEditIcon)
{
    show("11");
    // The whole pixels inside the icon's box, which runs from 656.25 to 698.75 across and from
    // 400.25 to 442.75 down. Partly covered edge pixels stay out of the comparison.
    vx::Rect icon { 657, 401, 41, 41 };
    auto on_screen = screen();
    auto captured = capture();
    // On screen the icon stands on the band; in the capture the band is bare there.
    auto bare = [&](vx::Bitmap const& like) {
        vx::Bitmap band(like.width(), like.height());
        // The sample at (700, 460) is inside the band, just right of the icon and below it, so it
        // gives the band's plain colour.
        band.fill(captured.pixel(700, 460));
        return band;
    };
    EXPECT_GT(differing_pixels(on_screen, bare(on_screen), 8, &icon), 100);
    EXPECT_EQ(differing_pixels(captured, bare(captured), 2, &icon), 0);
}

TEST_F(FrameTest, TheEditAvatarAndAMissingEmojiChangeNothing)
{
    stand("p1", "Aiko", 1, 1, GIRL);
    frame->update_equip("p1");
    EXPECT_EQ(EmojiFrame::caption->text(), "") << "no emoji: nothing composed";

    show("41");
    auto before = capture();
    auto& user = *GameState::me;
    // The preview outfit is changed first, so that the call for "pe" happens with different
    // clothes at hand and still must not alter the picture.
    for (auto equip_id : BOY)
        user.presets["preview"][Assets::eq_list.find(equip_id)->type] = equip_id;
    frame->update_equip("pe");
    EXPECT_EQ(differing_pixels(capture(), before), 0);

    // An id that is not in the list leaves the last composed picture standing instead of clearing
    // it.
    GameState::curr_emoji = "no such emoji";
    frame->update_emoji();
    EXPECT_EQ(differing_pixels(capture(), before), 0);
}

TEST_F(FrameTest, AfterALostContextTheFrameShowsTheSamePicture)
{
    stand("p1", "Aiko", 1, 1, GIRL);
    show("31");
    auto before = screen();
    // What was uploaded to the old context is gone with it, so the layers, the avatars and the
    // masked copy of 31 all have to be drawn again.
    context().recreate();
    EXPECT_EQ(differing_pixels(screen(), before, 2), 0);
}

TEST_F(FrameTest, FitsTheWholeCanvasIntoTheScreenAtTheTop)
{
    // The smaller ratio decides: 1080 / 720 = 1.5 against 1920 / 464, about 4.1. The height
    // becomes 464 * 1.5 = 696.
    frame->fit_show_all(1080, 1920);
    EXPECT_FLOAT_EQ(frame->scale_x(), 1.5f);
    EXPECT_EQ(frame->bounds(), (vx::Rect { 0, 0, 1080, 696 }));
    // Here the height decides, 232 / 464 = 0.5. The frame is then 360 wide and is centred across:
    // (720 - 360) / 2 = 180.
    frame->fit_show_all(720, 232);
    EXPECT_FLOAT_EQ(frame->scale_x(), 0.5f);
    EXPECT_FLOAT_EQ(frame->x(), 180);
}

TEST_F(FrameTest, TouchesPassThroughTheLayersToTheAvatars)
{
    stand("p1", "Aiko", 1, 1, GIRL);
    std::vector<std::string> picked;
    std::vector<std::string> edited;
    Mannequin::touch_actions.pick_friend = [&](std::string const& slot) { picked.push_back(slot); };
    Mannequin::touch_actions.edit_player = [&](std::string const& slot) { edited.push_back(slot); };
    show("41");
    stage->advance_frame(0);
    auto tap_above_feet = [&](std::string const& key) {
        // An avatar's position is at its feet and y grows downwards, so subtracting 120 aims at
        // the body.
        auto feet = position_of(*EmojiFrame::mannequin.at(key));
        vx::Point body { feet.x, feet.y - 120 };
        stage->inject_touch(0, vx::TouchPhase::Began, body);
        stage->inject_touch(0, vx::TouchPhase::Ended, body);
    };
    // Only p1 has a player, so the two taps take different paths, and each list must hold just its
    // own slot.
    tap_above_feet("p2");
    tap_above_feet("p1");
    EXPECT_EQ(picked, (std::vector<std::string> { "p2" })) << "an empty place opens the friend picker";
    EXPECT_EQ(edited, (std::vector<std::string> { "p1" })) << "a place with a player opens the wardrobe";
}
