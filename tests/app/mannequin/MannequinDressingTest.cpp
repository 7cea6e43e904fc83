/*
 * Tests how a Mannequin turns equipped items into pictures on its named bones: which child of an
 * item's drawing goes to which part, what the outfit-wide rules hide or add, and how an emoji's
 * fixed features cover the wearer's own face. The drawings are generated with a different width
 * for each child, so the size of a part's picture tells where it came from. A test empties the
 * shared item table, fills it with add_equip(), dresses a player with stand(), and calls
 * update_equip() and, where an emoji matters, setPose() before it looks at the bones. The last
 * test renders the figure and counts coloured pixels, which checks the flags against what is
 * drawn.
 */
#include "MannequinFixture.h"

#include "app/util/GameConfig/Common.h"

#include "platform/core/LogCapture.h"
#include "platform/gfx/Texture.h"

#include <array>
#include <set>
#include <utility>
#include <vector>

namespace {

// Every body-area child a drawing can have; child i is i + 1 units wide, so the width of a
// part's picture tells which child it came from.
constexpr std::array<std::string_view, 24> CHILDREN { "head", "head_back", "face_acc", "face_marking", "eyebrows_left",
    "eyebrows_right", "eyes_left", "eyes_right", "mouth", "body_top", "body_bot", "body_top_back", "body_bot_back",
    "arm_front_top", "arm_front_bot", "arm_back_top", "arm_back_bot", "leg_front_top", "leg_front_bot", "leg_back_top",
    "leg_back_bot", "foot_front", "foot_back", "neck_marker" };

// Derives the expected width from the child's place in CHILDREN: "head" is child 0 and gives 1 * 8
// = 8 pixels, "mouth" is child 8 and gives 9 * 8 = 72. An unlisted name gives -1, which no
// picture's width can equal, so a misspelt child fails the comparison.
int width_of(std::string_view child)
{
    for (std::size_t i = 0; i < CHILDREN.size(); ++i)
        if (CHILDREN[i] == child)
            return static_cast<int>(i + 1) * Mannequin::AVATAR_SCALE;
    return -1;
}

// A drawing with the named children, each a rect at (i, -i) of its own size; `offset` widens
// every child so that two items' pictures can be told apart.
std::string drawing_with(std::vector<std::string_view> const& names, int offset = 0)
{
    // The children come out in the order of CHILDREN, whatever the order of `names`, and a name
    // that is not in that list is left out without a word.
    std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg">)";
    for (std::size_t i = 0; i < CHILDREN.size(); ++i) {
        if (std::find(names.begin(), names.end(), CHILDREN[i]) == names.end())
            continue;
        // The minus sign is part of the literal, so child 0 gets "-0", which reads as 0, and the
        // later children sit ever further up and to the right. With offset 5, "mouth" is 8 + 1 + 5
        // = 14 units wide.
        text += R"(<rect id=")" + std::string(CHILDREN[i]) + R"(" x=")" + std::to_string(i) + R"(" y="-)"
            + std::to_string(i) + R"(" width=")" + std::to_string(i + 1 + offset) + R"(" height="2" fill="#3366cc"/>)";
    }
    return text + "</svg>";
}

std::string drawing_with_every_child(int offset = 0)
{
    // This includes "neck_marker", which no entry of RULES reads, so a test notices if it lands on
    // a part.
    return drawing_with({ CHILDREN.begin(), CHILDREN.end() }, offset);
}

using Pairs = std::vector<std::pair<std::string_view, std::string_view>>;

// What one item type must do: in each pair the first name is the mannequin's part and the second
// is the child of the drawing that supplies its picture.
struct RuleCase {
    std::string_view type;
    Pairs pairs;
};

// Kept as a list of its own because "top-inner" and "fullsuitereplace" share it, and because the
// test of missing drawings expects these same parts to stay hidden.
Pairs const SHIRT { { "body_top_shirt", "body_top" }, { "body_bot_shirt", "body_bot" },
    { "arm_front_top_sleeve", "arm_front_top" }, { "arm_front_bot_sleeve", "arm_front_bot" },
    { "arm_back_top_sleeve", "arm_back_top" }, { "arm_back_bot_sleeve", "arm_back_bot" },
    { "body_top_back", "body_top_back" }, { "body_bot_back", "body_bot_back" } };
// Shared by "bot-inner" and both suits. In a suit the child "body_bot" supplies two parts,
// body_bot_shirt and body_bot_pants.
Pairs const PANTS { { "body_bot_pants", "body_bot" }, { "leg_front_top_pants", "leg_front_top" },
    { "leg_front_bot_pants", "leg_front_bot" }, { "leg_back_top_pants", "leg_back_top" },
    { "leg_back_bot_pants", "leg_back_bot" } };

// Appends the lists in order and removes nothing, so a child may occur twice, once for each part
// it supplies.
Pairs joined(std::vector<Pairs> const& lists)
{
    Pairs all;
    for (auto const& list : lists)
        all.insert(all.end(), list.begin(), list.end());
    return all;
}

// Must stay below SHIRT and PANTS: objects in one source file are initialised in the order of
// their definition, and the entries copy both lists. Names of parts and children need not agree:
// "facial" puts the child "face_marking" on face_facial, while the part face_marking is supplied
// by the child "head" of a "face-other" item. The two suits differ only in the lower sleeves,
// which the inner one puts on parts of their own.
std::vector<RuleCase> const RULES {
    { "hair", { { "head_hair_front", "head" }, { "head_hair_back", "head_back" } } },
    { "hat", { { "head_hat", "head" } } },
    { "divinghood", { { "head_hat", "head" } } },
    { "specs", { { "head_eye_acc", "face_acc" } } },
    { "goggles", { { "head_eye_acc", "face_acc" } } },
    { "ear", { { "head_ear_front", "head" }, { "head_ear_back", "head_back" } } },
    { "earring", { { "head_earring", "head" } } },
    { "head-cover", { { "head_face_acc", "face_acc" } } },
    { "facial", { { "face_facial", "face_marking" } } },
    { "face-other", { { "face_marking", "head" } } },
    { "eyebrows", { { "face_left_brow", "eyebrows_left" }, { "face_right_brow", "eyebrows_right" } } },
    { "eyes", { { "face_left_eye", "eyes_left" }, { "face_right_eye", "eyes_right" } } },
    { "mouth", { { "face_mouth", "mouth" } } },
    { "necklace", { { "body_top_acc", "body_top" } } },
    { "scarf", { { "body_top_scarf", "body_top" } } },
    { "tie", { { "body_top_tie", "body_top" } } },
    { "top-inner", SHIRT },
    { "top-outer",
        { { "body_top_jacket", "body_top" }, { "body_bot_jacket", "body_bot" },
            { "arm_front_top_jacket", "arm_front_top" }, { "arm_front_bot_jacket", "arm_front_bot" },
            { "arm_back_top_jacket", "arm_back_top" }, { "arm_back_bot_jacket", "arm_back_bot" } } },
    { "bot-inner", PANTS },
    { "bot-outer",
        { { "body_bot_skirt", "body_bot" }, { "leg_front_top_skirt", "leg_front_top" },
            { "leg_back_top_skirt", "leg_back_top" }, { "leg_front_bot_skirt", "leg_front_bot" },
            { "leg_back_bot_skirt", "leg_back_bot" } } },
    { "airtank", { { "body_top_back_airtank", "body_top_back" } } },
    { "tail", { { "body_top_back_acc", "body_top_back" }, { "body_bot_back_acc", "body_bot_back" } } },
    { "gloves",
        { { "arm_front_top_glove", "arm_front_top" }, { "arm_front_bot_glove", "arm_front_bot" },
            { "arm_back_top_glove", "arm_back_top" }, { "arm_back_bot_glove", "arm_back_bot" } } },
    { "divinggloves",
        { { "arm_front_top_glove", "arm_front_top" }, { "arm_front_bot_glove", "arm_front_bot" },
            { "arm_back_top_glove", "arm_back_top" }, { "arm_back_bot_glove", "arm_back_bot" } } },
    { "watch",
        { { "arm_front_top_accessory", "arm_front_top" }, { "arm_front_bot_accessory", "arm_front_bot" },
            { "arm_back_top_accessory", "arm_back_top" }, { "arm_back_bot_accessory", "arm_back_bot" } } },
    { "hand-held", { { "arm_front_bot_holder", "arm_front_bot" } } },
    { "socks",
        { { "foot_front_socks", "foot_front" }, { "foot_back_socks", "foot_back" },
            { "leg_front_top_socks", "leg_front_top" }, { "leg_front_bot_socks", "leg_front_bot" },
            { "leg_back_top_socks", "leg_back_top" }, { "leg_back_bot_socks", "leg_back_bot" } } },
    { "stockings",
        { { "foot_front_socks", "foot_front" }, { "foot_back_socks", "foot_back" },
            { "leg_front_top_socks", "leg_front_top" }, { "leg_front_bot_socks", "leg_front_bot" },
            { "leg_back_top_socks", "leg_back_top" }, { "leg_back_bot_socks", "leg_back_bot" } } },
    { "shoes",
        { { "foot_front_shoe", "foot_front" }, { "foot_back_shoe", "foot_back" },
            { "leg_front_top_shoe", "leg_front_top" }, { "leg_front_bot_shoe", "leg_front_bot" },
            { "leg_back_top_shoe", "leg_back_top" }, { "leg_back_bot_shoe", "leg_back_bot" } } },
    { "fullsuitereplace", joined({ { { "head_hat", "head" } }, SHIRT, PANTS }) },
    { "fullsuitereplace_inner",
        joined({ { { "head_hat", "head" }, { "body_top_shirt", "body_top" }, { "body_bot_shirt", "body_bot" },
                     { "arm_front_top_sleeve", "arm_front_top" }, { "arm_front_bot_sleeve_inner", "arm_front_bot" },
                     { "arm_back_top_sleeve", "arm_back_top" }, { "arm_back_bot_sleeve_inner", "arm_back_bot" },
                     { "body_top_back", "body_top_back" }, { "body_bot_back", "body_bot_back" } },
            PANTS }) },
};

// One id serves all the rules in turn, each new item taking the place of the one before.
constexpr std::int64_t ITEM = 1;

}

TEST_F(MannequinTest, EachTypePutsTheChildrenOfItsDrawingOnItsPartsAndNothingElse)
{
    Assets::eq_list = {};
    // The wearer is male, so only the fallback bottom can join in; its drawing has no child a
    // rule reads, so it leaves every part as the item left it.
    add_equip(10185, "bot-inner", drawing_with({ "neck_marker" }));
    for (auto const& rule : RULES) {
        add_equip(ITEM, std::string(rule.type), drawing_with_every_child());
        // The mannequin "e" wears the record in slot "pe", just as "1" wears the one in "p1" in
        // the emoji tests.
        stand("pe", Common::MALE, 1, { { std::string(rule.type), ITEM } });
        // A new mannequin for each rule, so no picture from the previous type can be mistaken for
        // this one's.
        Mannequin editor("e");
        editor.update_equip();
        std::set<std::string_view> dressed;
        for (auto const& [part, child] : rule.pairs) {
            EXPECT_TRUE(shows(editor, part)) << rule.type << ": " << part;
            EXPECT_EQ(picture_width(editor, part), width_of(child)) << rule.type << ": " << part << " from " << child;
            dressed.insert(part);
        }
        for (auto const& [key, bone] : editor.bone_list())
            if (!dressed.contains(key)) {
                // A hidden bone that still holds a texture fails as well, so a picture hung on the
                // wrong part is noticed even when it does not show.
                EXPECT_FALSE(bone->visible() || bone->texture()) << rule.type << " also dressed " << key;
            }
    }
}

TEST_F(MannequinTest, APictureSitsOnItsBoneWhereTheChildSitsOnTheDrawingsOrigin)
{
    Assets::eq_list = {};
    add_equip(ITEM, "hat", drawing_with({ "head" }));
    stand("pe", Common::MALE, 1, { { "hat", ITEM } });
    Mannequin editor("e");
    editor.update_equip();
    // "head" is child 0: a rect at (0, -0) of 1 x 2 units.
    auto const* hat = editor.part("head_hat");
    EXPECT_EQ(hat->offset(), (vx::Point { 0, 0 }));
    // The rect is 2 units high and a unit is eight pixels, hence 16.
    EXPECT_EQ(hat->region().height, 16);

    add_equip(ITEM, "mouth", drawing_with({ "mouth" }));
    stand("pe", Common::MALE, 1, { { "mouth", ITEM } });
    // The same mannequin is dressed again with a new item under the same id. Positions are scaled
    // like sizes, so 8 units become 64 pixels, measured from the drawing's origin and not from the
    // rect's corner.
    editor.update_equip();
    // "mouth" is child 8: a rect at (8, -8).
    EXPECT_EQ(editor.part("face_mouth")->offset(), (vx::Point { 64, -64 }));
}

TEST_F(MannequinTest, MissingDrawingsAndChildrenAndUnknownTypes)
{
    Assets::eq_list = {};
    add_equip(1, "top-inner", "");
    // Only one of the two children that a "hair" item can supply.
    add_equip(2, "hair", drawing_with({ "head" }));
    add_equip(3, "cape", drawing_with_every_child());
    stand("pe", Common::FEMALE, 1, { { "top-inner", 1 }, { "hair", 2 }, { "cape", 3 } });
    Mannequin editor("e");
    editor.update_equip();
    // A drawing without "head_back" leaves that part as the strip left it.
    EXPECT_TRUE(shows(editor, "head_hair_front"));
    EXPECT_FALSE(shows(editor, "head_hair_back"));
    // A top without drawing still covers the top: no fallback top, and its parts stay hidden.
    for (auto const& [part, child] : SHIRT)
        EXPECT_FALSE(shows(editor, part)) << part;
    // A type outside the map is never drawn.
    int shown = 0;
    // Adding the flags counts the visible bones. The front hair is the one expected, since the top
    // has no drawing and the cape has no rule.
    for (auto const& [key, bone] : editor.bone_list())
        shown += bone->visible();
    EXPECT_EQ(shown, 1);
}

TEST_F(MannequinTest, OutfitWideRules)
{
    // One outfit and the parts worth checking in it; a part that is not listed in `expected` is
    // not checked.
    struct Case {
        char const* what;
        int gender;
        nlohmann::json outfit;
        // Part and the width of the picture it shows; 0: hidden.
        std::vector<std::pair<std::string_view, int>> expected;
    };
    Assets::eq_list = {};
    // These three ids are worn without being in any outfit. As the cases below show, 10185 is the
    // bottom a male falls back on, 10186 the bottom for gender 2, and 10187 the top for a female.
    // Their large offsets make them easy to tell from the items put on deliberately.
    add_equip(10185, "bot-inner", drawing_with_every_child(100));
    add_equip(10186, "bot-inner", drawing_with_every_child(200));
    add_equip(10187, "top-inner", drawing_with_every_child(300));
    add_equip(1, "hat", drawing_with_every_child(10), { { "hide_hair", "1" } });
    add_equip(2, "hair", drawing_with_every_child(20));
    add_equip(3, "top-inner", drawing_with_every_child(30));
    add_equip(4, "top-outer", drawing_with_every_child(40));
    add_equip(5, "divingsuit", drawing_with_every_child(50));
    add_equip(6, "bot-outer", drawing_with_every_child(60));
    add_equip(7, "fullsuitereplace_inner", drawing_with_every_child(70));
    int const W = Mannequin::AVATAR_SCALE;
    // The offset is in drawing units, so it is scaled too. "body_top" is child 9: the shirt with
    // offset 30 gives (10 + 30) * 8 = 320, the jacket with offset 40 gives 400.
    auto width = [&](std::string_view child, int offset) { return width_of(child) + offset * W; };

    // An outfit is a JSON object, and nlohmann::json keeps its keys sorted, so the order in which
    // a case writes its items has no effect. Where two items supply one part, the later type wins:
    // in the last case "top-inner" comes after "fullsuitereplace_inner", so body_top_shirt shows
    // offset 30 and not 70. The suit's inner sleeves and trouser legs are parts that neither other
    // item supplies, so they keep 70.
    std::vector<Case> const cases {
        { "a hat that hides the hair", Common::MALE, { { "hat", 1 }, { "hair", 2 } },
            { { "head_hair_front", 0 }, { "head_hair_back", 0 }, { "head_hat", width("head", 10) } } },
        { "shirt and jacket together", Common::MALE, { { "top-inner", 3 }, { "top-outer", 4 } },
            { { "body_top_shirt", width("body_top", 30) }, { "body_top_back", width("body_top_back", 30) },
                { "arm_back_bot_sleeve", width("arm_back_bot", 30) }, { "body_top_jacket", width("body_top", 40) },
                { "arm_back_bot_jacket", width("arm_back_bot", 40) }, { "body_bot_pants", width("body_bot", 100) } } },
        // Presets run in type order: "hat" is dressed after "divingsuit", so its picture shows.
        { "a suit's head under a hat", Common::FEMALE, { { "divingsuit", 5 }, { "hat", 1 } },
            { { "head_hat", width("head", 10) }, { "body_bot_shirt", width("body_bot", 50) },
                { "body_bot_pants", width("body_bot", 50) } } },
        { "a female in a skirt gets the fallback top only", Common::FEMALE, { { "bot-outer", 6 } },
            { { "body_top_shirt", width("body_top", 300) }, { "body_bot_skirt", width("body_bot", 60) },
                { "body_bot_pants", 0 } } },
        { "a male in a jacket gets the fallback bottom only", Common::MALE, { { "top-outer", 4 } },
            { { "body_bot_pants", width("body_bot", 100) }, { "body_top_shirt", 0 } } },
        { "any other gender gets the other fallback bottom", 2, { { "top-outer", 4 } },
            { { "body_bot_pants", width("body_bot", 200) }, { "body_top_shirt", 0 } } },
        { "a bodysuit alone is the whole outfit: no fallback over it", Common::FEMALE,
            { { "fullsuitereplace_inner", 7 } },
            { { "arm_front_bot_sleeve_inner", width("arm_front_bot", 70) }, { "head_hat", width("head", 70) },
                { "body_top_shirt", width("body_top", 70) }, { "arm_front_bot_sleeve", 0 },
                { "body_bot_pants", width("body_bot", 70) }, { "leg_back_bot_pants", width("leg_back_bot", 70) } } },
        { "under a top and a skirt a bodysuit keeps its inner sleeves and legs", Common::FEMALE,
            { { "fullsuitereplace_inner", 7 }, { "top-inner", 3 }, { "bot-outer", 6 } },
            { { "arm_front_bot_sleeve_inner", width("arm_front_bot", 70) }, { "body_top_shirt", width("body_top", 30) },
                { "body_bot_skirt", width("body_bot", 60) }, { "leg_back_bot_pants", width("leg_back_bot", 70) } } },
    };
    for (auto const& test : cases) {
        stand("pe", test.gender, 1, test.outfit);
        Mannequin editor("e");
        editor.update_equip();
        for (auto const& [part, expected] : test.expected) {
            // Visibility is checked for each listed part, but the width only for shown ones, as a
            // hidden part may still hold a picture.
            EXPECT_EQ(shows(editor, part), expected != 0) << test.what << ": " << part;
            if (expected != 0) {
                EXPECT_EQ(picture_width(editor, part), expected) << test.what << ": " << part;
            }
        }
        // None of these items asks for the filler, so it must stay hidden in each case.
        EXPECT_FALSE(shows(editor, "filler")) << test.what;
    }
}

TEST_F(MannequinTest, FillerTakesTheFirstUsableColour)
{
    Assets::eq_list = {};
    std::string const plain = drawing_with({ "body_top" });
    // Entries run in type order: "bot-inner", then "socks", then "top-inner".
    add_equip(1, "bot-inner", plain, { { "use_filler", "1" }, { "filler_colour", "" } });
    add_equip(2, "socks", plain, { { "use_filler", "1" }, { "filler_colour", "ff8800" } });
    add_equip(3, "top-inner", plain, { { "use_filler", "1" }, { "filler_colour", "0000ff" } });
    // "hair" sorts before "socks", so its green would be taken first if use_filler "0" were
    // ignored.
    add_equip(4, "hair", plain, { { "use_filler", "0" }, { "filler_colour", "00ff00" } });
    stand("pe", Common::MALE, 1, { { "bot-inner", 1 }, { "socks", 2 }, { "top-inner", 3 }, { "hair", 4 } });
    Mannequin editor("e");
    editor.update_equip();
    EXPECT_TRUE(shows(editor, "filler"));
    // "bot-inner" asks for the filler but names no colour, so it is passed over; "socks" comes
    // next and wins over the blue of "top-inner".
    EXPECT_EQ(editor.part("filler")->color(), 0xFF8800u);
    EXPECT_EQ(editor.part("filler")->texture(), nullptr) << "the filler keeps the pack's own picture";

    stand("pe", Common::MALE, 1, { { "bot-inner", 1 }, { "hair", 4 } });
    editor.update_equip();
    // Neither remaining item is usable, one for its empty colour and one for its "0". The
    // mannequin showed the filler a moment ago, so dressing again must also take it away.
    EXPECT_FALSE(shows(editor, "filler"));
}

TEST_F(MannequinTest, FixedFaceFeaturesCoverTheOwnFaceAndGiveItBack)
{
    Assets::eq_list = {};
    add_equip(1, "eyes", drawing_with({ "eyes_left", "eyes_right" }));
    add_equip(2, "mouth", drawing_with({ "mouth" }));
    add_equip(3, "eyebrows", drawing_with({ "eyebrows_left", "eyebrows_right" }));
    // Items 10 to 13 are the emoji's, drawn 5 units wider than the wearer's own. This one has no
    // left eye, which is what lets the own left eye stay.
    add_equip(10, "eyes", drawing_with({ "eyes_right" }, 5));
    add_equip(11, "mouth", drawing_with({ "mouth" }, 5));
    add_equip(12, "eyebrows", drawing_with({ "eyebrows_left", "eyebrows_right" }, 5));
    add_equip(13, "face-other", drawing_with({ "head" }, 5));
    add_equip(14, "mouth", "");
    stand("p1", Common::MALE, 1, { { "eyes", 1 }, { "mouth", 2 }, { "eyebrows", 3 } });
    // The emoji names its fixed features by item id, next to the pose of the place; the wearer's
    // outfit does not contain them.
    make_current_emoji("fixed",
        { { "player_1", "standing" }, { "player_1_fixed_eye", 10 }, { "player_1_fixed_mouth", 11 },
            { "player_1_fixed_brow", 12 }, { "player_1_face_fixed_marking", 13 } });
    Mannequin place("1");
    place.update_equip();
    // The fixed features are laid over the face here and not in update_equip(): for the later
    // emojis setPose() alone is called, and the face changes all the same.
    place.setPose();
    // Only the right eye is fixed: the own left eye stays.
    EXPECT_TRUE(shows(place, "face_left_eye"));
    EXPECT_FALSE(shows(place, "face_left_fixed_eye"));
    EXPECT_FALSE(shows(place, "face_right_eye"));
    // "eyes_right" is child 7, so the fixed eye is (8 + 5) * 8 = 104 pixels wide, where the own
    // one is 64.
    EXPECT_EQ(picture_width(place, "face_right_fixed_eye"), width_of("eyes_right") + 5 * Mannequin::AVATAR_SCALE);
    EXPECT_FALSE(shows(place, "face_mouth"));
    EXPECT_TRUE(shows(place, "face_fixed_mouth"));
    EXPECT_FALSE(shows(place, "face_left_brow") || shows(place, "face_right_brow"));
    EXPECT_TRUE(shows(place, "face_left_fixed_brow") && shows(place, "face_right_fixed_brow"));
    EXPECT_TRUE(shows(place, "face_fixed_marking"));

    // The next emoji has the same equip set, so nothing is re-dressed: the own features come back
    // with the pictures they held.
    make_current_emoji("plain", { { "player_1", "waving" } });
    place.setPose();
    for (auto const* key : { "face_left_eye", "face_right_eye", "face_mouth", "face_left_brow", "face_right_brow" }) {
        EXPECT_TRUE(shows(place, key)) << key;
        // Covering a feature may only hide its bone. If it dropped the picture too, the bone would
        // come back empty, because nothing hangs it again.
        EXPECT_GT(picture_width(place, key), 0) << key;
    }
    // The bones for fixed features are in a list of their own, so all of them can be checked
    // without naming each one.
    for (auto const& [key, bone] : place.fixed_bone_list())
        EXPECT_FALSE(bone->visible()) << key;

    // A fixed mouth without drawing hides only the fixed part.
    make_current_emoji("broken", { { "player_1", "waving" }, { "player_1_fixed_mouth", 14 } });
    place.setPose();
    EXPECT_TRUE(shows(place, "face_mouth"));
    EXPECT_FALSE(shows(place, "face_fixed_mouth"));
}

TEST_F(MannequinTest, AChildTooLargeToDrawCostsOnlyItsOwnPart)
{
    Assets::eq_list = {};
    // At eight pixels a unit, "head" would be 24000 pixels wide and "head_back" is 16. Both are in
    // one drawing, so the test shows that the first failing does not take the second with it.
    add_equip(1, "hair",
        R"(<svg xmlns="http://www.w3.org/2000/svg"><rect id="head" width="3000" height="2"/>)"
        R"(<rect id="head_back" width="2" height="2"/></svg>)");
    stand("pe", Common::MALE, 1, { { "hair", 1 } });
    Mannequin editor("e");
    // Must exist before update_equip(), which writes the message looked for below.
    vx::LogCapture log;
    editor.update_equip();
    EXPECT_EQ(picture_width(editor, "head_hair_front"), 0);
    EXPECT_EQ(picture_width(editor, "head_hair_back"), 16);
    // The message names the bone "Hair Front", not by its key head_hair_front.
    EXPECT_TRUE(log.contains("Mannequin 'e': bone 'Hair Front' gets no picture of 'head'"))
        << testing::PrintToString(log.lines());
}

namespace {

struct Square {
    std::string_view child;
    // Where its 16-pixel square sits in the bone's space.
    int x;
    int y;
    char const* colour;
    // Counted in drawing units of eight pixels: 2 gives a square of 16 pixels, 4 one of 32.
    int side { 2 };
};

// Art is authored at one eighth inside each child, as the content is.
std::string squares(std::vector<Square> const& list)
{
    std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg">)";
    // Half a side is side * 4, which makes x and y the centre of the square. With side 2 at x 17
    // the rect starts at 17 - 8 = 9 and is 16 wide; the scale of 0.125 makes that 2 units, and the
    // mannequin's scale of eight makes it 16 pixels again. One literal needs the longer delimiter
    // because its text contains a closing bracket followed by a quote, which would end a plain raw
    // string.
    for (auto const& square : list)
        text += R"(<g id=")" + std::string(square.child) + R"svg("><g transform="scale(0.125)"><rect x=")svg"
            + std::to_string(square.x - square.side * 4) + R"(" y=")" + std::to_string(square.y - square.side * 4)
            + R"(" width=")" + std::to_string(square.side * 8) + R"(" height=")" + std::to_string(square.side * 8)
            + R"(" fill=")" + square.colour + R"("/></g></g>)";
    return text + "</svg>";
}

// Counts the pixels whose red, green and blue are each within 6 of the wanted colour. A pixel
// blended further than that with its surroundings belongs to neither colour, so counts at edges
// may come out slightly low.
int pixels_of(vx::Bitmap const& picture, std::uint32_t rgba)
{
    auto near = [](std::uint32_t a, std::uint32_t b) {
        // Shifts 8, 16 and 24 reach blue, green and red; alpha, in the lowest byte, is not
        // compared.
        for (int shift = 8; shift < 32; shift += 8)
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 6)
                return false;
        return true;
    };
    int count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            count += near(picture.pixel(x, y), rgba);
    return count;
}

constexpr std::uint32_t RED = 0xFF0000FF;
constexpr std::uint32_t BLUE = 0x0000FFFF;

}

TEST_F(MannequinTest, WhatTheRulesShowIsWhatIsDrawn)
{
    vx::Stage stage(context());
    // With the table emptied, the fallback clothes have no entry and add no pixels to the counts.
    Assets::eq_list = {};
    add_equip(1, "hair", squares({ { "head", 0, -60, "#ff0000" }, { "head_back", -90, -60, "#ff0000" } }));
    add_equip(2, "hat", squares({ { "head", 0, -100, "#0000ff" } }), { { "hide_hair", "1" } });
    // Side 4 makes this square 32 pixels wide, so that the jacket's 16 fit inside it with red left
    // all round.
    add_equip(3, "top-inner", squares({ { "body_top", 0, -30, "#ff0000", 4 } }));
    add_equip(4, "top-outer", squares({ { "body_top", 0, -30, "#0000ff" } }));
    add_equip(5, "eyes", squares({ { "eyes_left", -17, -44, "#ff0000" }, { "eyes_right", 17, -44, "#ff0000" } }));
    add_equip(6, "eyes", squares({ { "eyes_right", 17, -44, "#0000ff" } }));
    int const square = 16 * 16;

    struct Case {
        char const* what;
        nlohmann::json outfit;
        int red;
        int blue;
    };
    // A full square is 256 pixels. The hair has two that do not overlap, so 512 red. The shirt
    // covers 32 * 32 = 1024, of which the jacket hides 256, leaving 768, or three squares.
    std::vector<Case> const cases {
        { "hair alone", { { "hair", 1 } }, 2 * square, 0 },
        { "a hat that hides the hair", { { "hair", 1 }, { "hat", 2 } }, 0, square },
        // The jacket's smaller square lies over the middle of the shirt's.
        { "shirt and jacket", { { "top-inner", 3 }, { "top-outer", 4 } }, 3 * square, square },
    };
    for (auto const& test : cases) {
        stand("pe", Common::MALE, 1, test.outfit);
        Mannequin editor("e");
        editor.update_equip();
        auto const picture = picture_of(editor, stage);
        // The 40 pixels of tolerance allow for edges but are far below the 256 of a square, so a
        // missing or extra one still fails.
        EXPECT_NEAR(pixels_of(picture, RED), test.red, 40) << test.what;
        EXPECT_NEAR(pixels_of(picture, BLUE), test.blue, 40) << test.what;
    }

    // An emoji fixing only the right eye: the own left eye still shows.
    stand("p1", Common::MALE, 1, { { "eyes", 5 } });
    // The fixed eye is drawn at the same spot as the own right eye, (17, -44), so of the two red
    // squares one is left beside one blue.
    make_current_emoji("wink", { { "player_1", "standing" }, { "player_1_fixed_eye", 6 } });
    Mannequin place("1");
    place.update_equip();
    place.setPose();
    auto const picture = picture_of(place, stage);
    EXPECT_NEAR(pixels_of(picture, RED), square, 40);
    EXPECT_NEAR(pixels_of(picture, BLUE), square, 40);
}
