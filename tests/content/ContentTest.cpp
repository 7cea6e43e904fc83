/*
 * Checks the built content as a whole: the JSON streams, the drawing and picture packs, the
 * mannequin's skeleton pack and the rendered stickers have to agree with each other. A typical
 * test walks a stream's records, looks up the drawing or picture a record names, and inspects its
 * children or renders it and counts pixels. The packs are read once, on first use, and shared by
 * the tests, while streams are parsed again at each request. Many checks sit in loops, so several
 * tests also count what they examined, to fail when nothing matched.
 */
#include "platform/codec/Bitmap.h"
#include "platform/codec/Png.h"
#include "platform/skeletondata/SkeletonPack.h"
#include "platform/vector/Drawing.h"
#include "platform/vector/Pack.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The content is read from the build directory, so it has to be built before these tests run.
fs::path const CONTENT = fs::path(VX_BINARY_DIR) / "content";
constexpr char const* EXTENSION = ".vxp";

std::vector<std::uint8_t> read_bytes(fs::path const& file)
{
    // A missing file is a non-fatal failure here, because gtest's fatal checks need a function
    // that returns void. The caller then gets an empty vector.
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(in) << file;
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

json stream(std::string const& id)
{
    // Malformed or empty input makes the parser throw, which gtest reports as a failure of the
    // calling test. The id is the whole file name, without an extension.
    auto bytes = read_bytes(CONTENT / "config_stream" / id);
    return json::parse(bytes.begin(), bytes.end());
}

// Everything the app registers from its built-in packs, by name.
class Registered {
public:
    Registered()
    {
        // The order matters when two packs hold the same name: the maps are filled by assignment,
        // so the entry of the later pack replaces that of the earlier one.
        for (char const* pack : { "emoji_assets", "emojithumb", "emoticon_emoji", "equip", "equip_002",
                 "equip_emoji_face", "konbini_equip", "okinawa_avatar" }) {
            m_packs.push_back(vx::Pack::read(pack, read_bytes(CONTENT / "packs" / (std::string(pack) + EXTENSION))));
            for (auto const& [name, drawing] : m_packs.back().drawings())
                m_drawings[name] = drawing;
            for (auto const& [name, picture] : m_packs.back().pictures())
                m_pictures[name] = picture;
        }
    }

    std::shared_ptr<vx::DrawingDefinition const> drawing(std::string const& name) const
    {
        // An unknown name gives null and not a failure, so the caller has to check the result, as
        // the tests do with ASSERT_TRUE.
        auto found = m_drawings.find(name);
        return found == m_drawings.end() ? nullptr : found->second;
    }
    bool has_picture(std::string const& name) const { return m_pictures.contains(name); }
    // The static pictures: every picture entry named "NAME::png", by NAME.
    std::set<std::string> static_pictures() const
    {
        // The suffix "::png" is five characters long: "btn_tick::png" has 13, so its first 8 are
        // kept, "btn_tick". Pictures under other names, such as the ".jpg" thumbnails, are left
        // out.
        std::set<std::string> names;
        for (auto const& [name, picture] : m_pictures)
            if (name.ends_with("::png"))
                names.insert(name.substr(0, name.size() - 5));
        return names;
    }
    std::optional<vx::Bitmap> picture(std::string const& name) const
    {
        // The picture is decoded afresh on each call, so a caller that needs it more than once
        // should keep the result.
        auto found = m_pictures.find(name);
        return found == m_pictures.end() ? std::nullopt : std::optional(found->second->decode());
    }

private:
    std::vector<vx::Pack> m_packs;
    std::map<std::string, std::shared_ptr<vx::DrawingDefinition const>> m_drawings;
    std::map<std::string, std::shared_ptr<vx::Picture const>> m_pictures;
};

Registered const& registered()
{
    // Built on the first call and kept until the program ends. A pack file that can't be read is
    // therefore reported in whichever test asks first.
    static Registered const PACKS;
    return PACKS;
}

std::set<std::string> children_of(vx::Drawing const& drawing)
{
    // A set drops both the order of the children and repeated names, so the tests that use it can
    // only tell whether a name is present.
    std::set<std::string> names;
    for (auto const& child : drawing.children())
        names.insert(child.name());
    return names;
}

// The drawing children each type's dressing rule reads, and the one it cannot do without.
struct Rule {
    // The most an item may hold. A child outside this set fails the catalogue test, while a
    // missing one is accepted unless it is the child in "needs".
    std::set<std::string> reads;
    // Empty when no single child is required. The item must then still have at least one child out
    // of "reads".
    std::string needs;
};

// Unlike JACKET, this includes the two back pieces, body_top_back and body_bot_back. A jacket
// drawn with either of them fails the catalogue test.
std::set<std::string> const SHIRT { "body_top", "body_bot", "arm_front_top", "arm_front_bot", "arm_back_top",
    "arm_back_bot", "body_top_back", "body_bot_back" };
std::set<std::string> const JACKET { "body_top", "body_bot", "arm_front_top", "arm_front_bot", "arm_back_top",
    "arm_back_bot" };
std::set<std::string> const PANTS { "body_bot", "leg_front_top", "leg_front_bot", "leg_back_top", "leg_back_bot" };
std::set<std::string> const LIMBS { "arm_front_top", "arm_front_bot", "arm_back_top", "arm_back_bot" };
std::set<std::string> const FEET { "foot_front", "foot_back", "leg_front_top", "leg_front_bot", "leg_back_top",
    "leg_back_bot" };

std::set<std::string> suit()
{
    // The two sets share body_bot, so 8 shirt children and 5 trouser children make 12 names, and
    // the head makes 13.
    std::set<std::string> out = SHIRT;
    out.insert(PANTS.begin(), PANTS.end());
    out.insert("head");
    return out;
}

std::map<std::string, Rule> const& rules()
{
    // Keyed by the record's "eq_type". The catalogue test wants the same types on both sides, so a
    // rule added here also needs at least one active item of its type. The lists above are
    // complete before this table is first built, because it is built inside a test.
    static std::map<std::string, Rule> const RULES {
        { "hair", { { "head", "head_back" }, "head" } },
        { "eyebrows", { { "eyebrows_left", "eyebrows_right" }, "eyebrows_left" } },
        { "eyes", { { "eyes_left", "eyes_right" }, "eyes_left" } },
        { "mouth", { { "mouth" }, "mouth" } },
        { "facial", { { "face_marking" }, "face_marking" } },
        { "face-other", { { "head" }, "head" } },
        { "head-cover", { { "face_acc" }, "face_acc" } },
        { "specs", { { "face_acc" }, "face_acc" } },
        { "goggles", { { "face_acc" }, "face_acc" } },
        { "ear", { { "head", "head_back" }, "head" } },
        { "earring", { { "head" }, "head" } },
        { "hat", { { "head" }, "head" } },
        { "divinghood", { { "head" }, "head" } },
        { "top-inner", { SHIRT, "body_top" } },
        { "top-outer", { JACKET, "body_top" } },
        { "bot-inner", { PANTS, "body_bot" } },
        { "bot-outer", { PANTS, "body_bot" } },
        { "scarf", { { "body_top" }, "body_top" } },
        { "necklace", { { "body_top" }, "body_top" } },
        { "tie", { { "body_top" }, "body_top" } },
        { "fullsuitereplace_inner", { suit(), "body_top" } },
        { "fullsuitereplace", { suit(), "body_top" } },
        { "divingsuit", { suit(), "body_top" } },
        { "airtank", { { "body_top_back" }, "body_top_back" } },
        { "tail", { { "body_top_back", "body_bot_back" }, "" } },
        { "watch", { LIMBS, "" } },
        { "hand-held", { { "arm_front_bot" }, "arm_front_bot" } },
        { "gloves", { LIMBS, "arm_front_bot" } },
        { "divinggloves", { LIMBS, "arm_front_bot" } },
        { "socks", { FEET, "foot_front" } },
        { "stockings", { FEET, "foot_front" } },
        { "boots", { FEET, "foot_front" } },
        { "shoes", { FEET, "foot_front" } },
        { "flippers", { FEET, "foot_front" } },
    };
    return RULES;
}

bool active(json const& record)
{
    // The flag may be a string or a number: "0" and 0 both switch a record off. A record without
    // the flag counts as active.
    auto found = record.find("active");
    return found == record.end() || (*found != "0" && *found != 0);
}

json const* find_record(json const& list, std::string const& id)
{
    // The result points into the list, so the list has to outlive it. That is why callers hold the
    // stream in a named variable and don't pass a temporary. An inactive record with the id is
    // passed over, as if it were absent.
    for (auto const& record : list) {
        if (record.value("id", "") == id && active(record))
            return &record;
    }
    return nullptr;
}

TEST(Content, EveryCatalogueItemIsDrawnWithTheChildrenItsRuleReads)
{
    auto const equip = stream("equip");
    std::set<std::string> types;
    for (auto const& record : equip) {
        if (!active(record))
            continue;
        std::string const unique = record.value("unique", "");
        std::string const type = record.value("eq_type", "");
        SCOPED_TRACE(record.value("id", "") + " " + unique + " (" + type + ")");
        // Only types of active items are collected, so a type whose items have all been switched
        // off goes missing from the final comparison.
        types.insert(type);
        auto rule = rules().find(type);
        // Fatal, because the iterator is dereferenced below. It ends the whole test, so items
        // after the first one with an unknown type are not examined.
        ASSERT_NE(rule, rules().end()) << "a type no rule dresses";
        auto definition = registered().drawing(unique);
        ASSERT_TRUE(definition) << "no drawing";
        auto children = children_of(definition->make_drawing());
        // Without this check a drawing with no children would pass the loop below untested.
        ASSERT_FALSE(children.empty());
        for (auto const& child : children)
            EXPECT_TRUE(rule->second.reads.contains(child))
                << "child \"" << child << "\" is read by no part of its rule";
        if (!rule->second.needs.empty()) {
            EXPECT_TRUE(children.contains(rule->second.needs)) << "no child \"" << rule->second.needs << "\"";
        }
        EXPECT_GT(definition->make_drawing().width(), 0);
    }
    // Each collected type was found in the rules above, so equal counts mean the two sets are the
    // same.
    EXPECT_EQ(types.size(), rules().size()) << "every type is in the catalogue";
}

// Names are made of a colour and a garment; a colour that is also the material says it twice.
TEST(Content, NoItemNameSaysAWordTwice)
{
    for (auto const& record : stream("equip")) {
        std::string const name = record.value("name_en_US", "");
        std::set<std::string> words;
        std::string word;
        // The added space closes the last word, which would otherwise never be compared. Only
        // spaces separate words, so a hyphenated word counts as one. For "Red Wool red", the
        // second "red" is already in the set and the insertion fails.
        for (char c : name + " ") {
            if (c != ' ') {
                // The cast to unsigned char is needed because tolower is undefined for negative
                // values, which the bytes of non-ASCII letters can be where char is signed.
                word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                continue;
            }
            // Two spaces in a row give an empty word, which must not count as a repeated one.
            if (!word.empty()) {
                EXPECT_TRUE(words.insert(word).second) << record.value("id", "") << " \"" << name << "\"";
            }
            word.clear();
        }
    }
}

TEST(Content, TheMannequinsFixedItemsAreDressableByTheirRules)
{
    // Kept in a variable for the whole test, since the records found below are pointers into it.
    auto const equip = stream("equip");
    // The default outfits, the fallback bottoms (worn as trousers) and the fallback top (worn as a shirt).
    for (char const* id : { "10057", "10080", "10084", "10163", "10180", "10181", "10090", "10182", "10183" }) {
        auto const* record = find_record(equip, id);
        ASSERT_TRUE(record) << id;
        EXPECT_EQ(record->value("emoji_zeny", ""), "0") << id << ": the starting outfit is free";
        EXPECT_TRUE(registered().drawing(record->value("unique", ""))) << id;
    }
    // These must also have the child through which they are worn: the hip piece for the two
    // bottoms and the torso for the top.
    for (auto [id, child] : { std::pair { "10185", "body_bot" }, { "10186", "body_bot" }, { "10187", "body_top" } }) {
        auto const* record = find_record(equip, id);
        ASSERT_TRUE(record) << id;
        auto definition = registered().drawing(record->value("unique", ""));
        ASSERT_TRUE(definition) << id;
        EXPECT_TRUE(children_of(definition->make_drawing()).contains(child)) << id;
    }
}

// The mannequin puts a child's own bounds, times eight, on its bone: the art inside a child is in
// the bone's space at one eighth. The torso of the default shirt spans the skeleton's shoulders
// (about 23 units either side, 61 up from the waist bone).
TEST(Content, ChildArtSitsInItsBonesSpaceAtOneEighth)
{
    auto definition = registered().drawing("top_tee_10180");
    ASSERT_TRUE(definition);
    vx::Drawing drawing = definition->make_drawing();
    auto const* torso = drawing.child("body_top");
    ASSERT_TRUE(torso);
    // Bounds are in the child's own units, so they are multiplied by eight to compare with the
    // skeleton: a left edge at -3 gives -24. The tolerance of 1.5 skeleton units is less than 0.2
    // of a child unit. Y grows downwards, so the top edge is the negative one.
    EXPECT_NEAR(torso->bounds().x * 8, -24, 1.5);
    EXPECT_NEAR(torso->bounds().y * 8, -62, 1.5);
    EXPECT_NEAR(torso->bounds().right() * 8, 24, 1.5);
    EXPECT_NEAR(torso->bounds().bottom() * 8, 4, 1.5);
    // Placed, the whole drawing is the garment as worn, centred on the drawing's origin.
    EXPECT_NEAR(drawing.bounds().x + drawing.bounds().width / 2, 0, 0.01);
    EXPECT_NEAR(drawing.bounds().y + drawing.bounds().height / 2, 0, 0.01);
}

vx::SkeletonPack const& mannequin()
{
    // Parsed once and kept until the program ends. The bitmaps and skeletons that other helpers
    // return by reference lie inside this pack.
    static vx::SkeletonPack const PACK
        = vx::SkeletonPack::parse("mannequin", read_bytes(CONTENT / "packs" / (std::string("mannequin") + EXTENSION)));
    return PACK;
}

// A skin picture of the mannequin, with the drawing child of an item drawn in the same bone space
// on a bitmap of the same size.
struct SkinAndChild {
    // Refers to the bitmap inside the shared mannequin pack, so it stays valid after the helper
    // returns. The child's bitmap is drawn for this call and is owned here.
    vx::Bitmap const& skin;
    vx::Bitmap child;
    // Where the bone's origin lies on both, in pixels.
    vx::Point pivot;
};

SkinAndChild skin_and_child(std::string const& picture, vx::DrawingChild const& child)
{
    // A missing picture gives a negative index. The check can't stop this function, because it
    // returns a value, so the index is raised to 0 below to stay in range. The test has already
    // failed by then, and whatever is compared afterwards has no meaning.
    int const index = mannequin().find_picture(picture);
    EXPECT_GE(index, 0) << picture;
    auto const& skin = mannequin().pictures()[static_cast<std::size_t>(std::max(index, 0))];
    // Same size as the skin, so equal coordinates mean the same spot on both. The matrix scales
    // first and then moves to the pivot: a child point at (3, -2) lands 24 pixels right of the
    // pivot and 16 above it.
    vx::Bitmap drawn(skin.bitmap.width(), skin.bitmap.height());
    // Child art is the bone's space at one eighth; the skin pictures are one pixel to the unit.
    child.render(drawn, vx::Matrix::translation(skin.pivot.x, skin.pivot.y) * vx::Matrix::scaling(8, 8));
    return { skin.bitmap, std::move(drawn), skin.pivot };
}

// Trousers, shorts and suits with legs close over the crotch: their hip piece covers all of the
// skin's hip shape, so no skin shows between the legs.
TEST(Content, GarmentHipPiecesCoverTheSkinsHips)
{
    int checked = 0;
    for (auto const& record : stream("equip")) {
        if (!active(record))
            continue;
        // The check that follows is fatal and applies to each active item, not only to the
        // garments with legs, so one item without a drawing ends the test.
        auto definition = registered().drawing(record.value("unique", ""));
        ASSERT_TRUE(definition) << record.value("unique", "");
        vx::Drawing drawing = definition->make_drawing();
        auto const* hips = drawing.child("body_bot");
        // The presence of leg_front_top is what marks a garment with legs. One that has a hip
        // piece but no such leg, as a skirt might, is not held to covering the hips.
        if (!hips || !drawing.child("leg_front_top"))
            continue;
        SCOPED_TRACE(record.value("id", "") + " " + record.value("unique", ""));
        ++checked;
        auto const pictures = skin_and_child("body_bot_1", *hips);
        int uncovered = 0;
        for (int y = 0; y < pictures.skin.height(); ++y) {
            for (int x = 0; x < pictures.skin.width(); ++x) {
                // The low byte of a pixel is its alpha. Only skin that is practically opaque
                // counts (250 or more), which leaves out the soft edge of the shape, and the
                // garment has to be at least half opaque there. Skin at 255 under a garment at 100
                // is uncovered; skin at 200 is ignored.
                if ((pictures.skin.pixel(x, y) & 0xFF) >= 250 && (pictures.child.pixel(x, y) & 0xFF) < 128)
                    ++uncovered;
            }
        }
        EXPECT_EQ(uncovered, 0) << "pixels of the skin's hips show";
    }
    // Guards against passing with nothing tested, for example if the child names changed and each
    // garment were skipped.
    EXPECT_GT(checked, 10);
}

// The fist of the forearm's skin spans 30 to 42 units from the elbow. A held item starts in it and
// keeps off the forearm above the wrist: out along the arm's line, so a raised arm holds it up, or,
// for what floats, rising outside the arm, so a lowered arm holds it up.
TEST(Content, HeldItemsComeOutOfTheFist)
{
    // All three are units down the forearm from the elbow, the bone's origin. The wrist is set
    // above the start of the fist, which leaves 5 units where an item may begin without counting
    // as drawn over the forearm.
    constexpr double WRIST = 25;
    constexpr double FIST_START = 30;
    constexpr double FIST_END = 42;
    int checked = 0;
    for (auto const& record : stream("equip")) {
        if (!active(record) || record.value("eq_type", "") != "hand-held")
            continue;
        SCOPED_TRACE(record.value("id", "") + " " + record.value("unique", ""));
        ++checked;
        auto definition = registered().drawing(record.value("unique", ""));
        ASSERT_TRUE(definition);
        vx::Drawing drawing = definition->make_drawing();
        auto const* held = drawing.child("arm_front_bot");
        ASSERT_TRUE(held);
        // Together the two checks ask that the item's span overlaps the fist's. An item from 4.5
        // to 12 in its own units spans 36 to 96 and passes; one that ends at 3 reaches only 24 and
        // fails the second check.
        EXPECT_LE(held->bounds().y * 8, FIST_END) << "does not start in the fist";
        EXPECT_GE(held->bounds().bottom() * 8, FIST_START) << "does not start in the fist";
        auto const pictures = skin_and_child("arm_front_bot_1", *held);
        // The skin picture has one pixel to the unit, so the wrist's distance can be added
        // straight to the pivot's row.
        int const wrist_row = static_cast<int>(pictures.pivot.y + WRIST);
        int over_forearm = 0;
        // Only rows above the wrist are scanned, and never past the end of the picture. Below the
        // wrist the item may cover the hand freely.
        for (int y = 0; y < std::min(pictures.skin.height(), wrist_row); ++y) {
            for (int x = 0; x < pictures.skin.width(); ++x) {
                // Both must be at least half opaque, so an item that rises beside the arm, over
                // transparent pixels of the skin picture, is not counted.
                if ((pictures.skin.pixel(x, y) & 0xFF) >= 128 && (pictures.child.pixel(x, y) & 0xFF) >= 128)
                    ++over_forearm;
            }
        }
        EXPECT_EQ(over_forearm, 0) << "pixels drawn back over the forearm";
    }
    EXPECT_GT(checked, 0);
}

TEST(Content, EveryEmojiHasItsFrameWithItsPlacesThumbnailAndFixedFeatures)
{
    auto const emoji = stream("emoji");
    auto const equip = stream("equip");
    auto const template_drawing = registered().drawing("emoticon_emoji");
    ASSERT_TRUE(template_drawing);
    // One drawing serves all the emojis: goto_frame moves it, and its children must be read again
    // after each move.
    vx::Drawing frame = template_drawing->make_drawing();
    std::set<std::string> const known { "bg", "mg", "fg", "fg2", "p1", "p2", "p3", "p1_1", "p1_1_mask" };
    // Maps each fixed feature to the child its item must have. The empty string stands for the
    // eyes, where either eye will do.
    std::map<std::string, char const*> const fixed_children { { "fixed_brow", "eyebrows_left" }, { "fixed_eye", "" },
        { "fixed_mouth", "mouth" }, { "face_fixed_marking", "head" } };
    for (auto const& record : emoji) {
        std::string const id = record.value("id", "");
        SCOPED_TRACE("emoji " + id);
        ASSERT_TRUE(frame.goto_frame(record.value("frame_name", ""))) << "no frame";
        auto children = children_of(frame);
        // The count leaves out the user, so the places number one more: "0" means only p1, and "2"
        // means p1, p2 and p3. A value that isn't a number makes stoi throw and fails the test.
        int const count = std::stoi(record.value("avatar_count", "0"));
        EXPECT_TRUE(children.contains("bg"));
        // Checks both ways: a place that is missing fails, and so does one beyond the count. With
        // a count of 1, p1 and p2 must be there and p3 must not.
        for (int place = 1; place <= 3; ++place)
            EXPECT_EQ(children.contains("p" + std::to_string(place)), place <= count + 1) << "place p" << place;
        // The copy of the user and its mask come as a pair, and both are expected exactly when the
        // record names a pose for "player_1_1".
        EXPECT_EQ(children.contains("p1_1"), children.contains("p1_1_mask"));
        EXPECT_EQ(children.contains("p1_1"), !record.value("player_1_1", "").empty()) << "the copy has a pose";
        for (auto const& child : children)
            EXPECT_TRUE(known.contains(child)) << "unknown child " << child;
        EXPECT_TRUE(registered().has_picture(record.value("thumbnail", "") + ".jpg"));
        for (int place = 1; place <= count + 1; ++place)
            EXPECT_FALSE(record.value("player_" + std::to_string(place), "").empty())
                << "place " << place << " has no pose";
        for (auto const& [feature, child] : fixed_children) {
            for (char const* place : { "1", "2", "3" }) {
                // The key is put together from place and feature, for example
                // "player_2_fixed_eye". A missing field reads as "0", which means that the place
                // has no such feature.
                std::string const value = record.value(std::string("player_") + place + "_" + feature, "0");
                if (value == "0")
                    continue;
                // The value is the id of an item in the equip stream, and the item must be active:
                // switching off one that an emoji still uses fails here.
                auto const* item = find_record(equip, value);
                ASSERT_TRUE(item) << feature << " " << value;
                auto definition = registered().drawing(item->value("unique", ""));
                ASSERT_TRUE(definition) << value;
                auto drawn = children_of(definition->make_drawing());
                if (*child) {
                    EXPECT_TRUE(drawn.contains(child)) << feature << " " << value;
                } else {
                    EXPECT_TRUE(drawn.contains("eyes_left") || drawn.contains("eyes_right")) << feature << " " << value;
                }
            }
        }
    }
    for (auto const& record : emoji) {
        SCOPED_TRACE("emoji " + record.value("id", ""));
        // What a messenger files the sticker under: one to three emoji, separated by ", ".
        std::string const filed = record.value("sticker_emoji", "");
        // Counted in the loop's own step, so each piece adds one even when its checks fail.
        std::size_t count = 0;
        // The comparison includes the end, so an empty text and a trailing separator each still
        // give one empty piece, which the check below rejects. For a single piece, the next start
        // lies two past the end and the loop stops after one round.
        for (std::size_t from = 0; from <= filed.size(); ++count) {
            auto const to = std::min(filed.find(", ", from), filed.size());
            auto const one = filed.substr(from, to - from);
            EXPECT_FALSE(one.empty()) << filed;
            // In UTF-8 each byte of a character outside ASCII is 0x80 or more, so a letter, a
            // space or a comma without its space fails. So would an emoji built on a plain digit,
            // such as a keycap.
            EXPECT_TRUE(std::none_of(one.begin(), one.end(), [](unsigned char c) { return c < 0x80; })) << one;
            from = to + 2;
        }
        EXPECT_TRUE(count >= 1 && count <= 3) << filed;
    }
    auto const free_hello = find_record(emoji, "11");
    ASSERT_TRUE(free_hello);
    EXPECT_EQ(free_hello->value("emoji_zeny", ""), "0");
}

// What the layers drawn over a place cover, on the 720 x 384 canvas, with the place's feet.
struct OverPlace {
    // Holds only the layers above the place, with no avatar and no background, so its alpha tells
    // directly what would hide the avatar.
    vx::Bitmap over { EMOJI_WIDTH, EMOJI_HEIGHT };
    int feet_x { 0 };
    int feet_y { 0 };

    // Outside the canvas counts as covered: the app shows nothing there.
    bool covered(int dx, int dy) const
    {
        // Offsets are taken from the feet with y growing downwards, so a point on the body has a
        // negative dy.
        int const x = feet_x + dx;
        int const y = feet_y + dy;
        if (x < 0 || y < 0 || x >= EMOJI_WIDTH || y >= EMOJI_HEIGHT)
            return true;
        // Nearly full alpha is asked for, so a translucent effect doesn't count as hiding the
        // body.
        return (over.pixel(x, y) & 0xFF) >= 250;
    }

    static constexpr int EMOJI_WIDTH = 720;
    static constexpr int EMOJI_HEIGHT = 384;
};

// The layers over each place: the user is under "fg2" and "fg", the friends under "mg" too.
std::map<std::string, std::vector<std::string>> const& layers_over()
{
    // The keys are the endings shared by the frame's children ("p1_1") and the record's fields
    // ("player_1_1_equip_set"), so one key serves for both. The copy "1_1" has only "fg" over it.
    static std::map<std::string, std::vector<std::string>> const OVER { { "1", { "fg2", "fg" } }, { "1_1", { "fg" } },
        { "2", { "mg", "fg2", "fg" } }, { "3", { "mg", "fg2", "fg" } } };
    return OVER;
}

std::optional<OverPlace> over_place(vx::Drawing& frame, std::string const& label, std::string const& place)
{
    // This moves the caller's drawing to the label's frame and leaves it there. If the frame
    // doesn't exist, the failure is recorded and the function goes on.
    EXPECT_TRUE(frame.goto_frame(label)) << label;
    auto const* at = frame.child("p" + place);
    // A frame without this place is an ordinary case and gives no failure here. Callers decide:
    // the face test skips it, while the face-only test requires the place.
    if (!at)
        return std::nullopt;
    OverPlace out;
    auto const& layers = layers_over().at(place);
    // The layers are rendered in the order of the frame's children, not in the order listed in the
    // table, which serves only to pick them.
    for (auto const& child : frame.children()) {
        if (std::find(layers.begin(), layers.end(), child.name()) != layers.end())
            child.render(out.over,
                vx::Matrix::translation(OverPlace::EMOJI_WIDTH / 2.0, OverPlace::EMOJI_HEIGHT / 2.0)
                    * child.placement());
    }
    // The frame's origin is the middle of the canvas, so half its size is added, as in the matrix
    // above: a place at (-90, 150) has its feet at pixel (270, 342).
    out.feet_x = static_cast<int>(at->x() + OverPlace::EMOJI_WIDTH / 2.0);
    out.feet_y = static_cast<int>(at->y() + OverPlace::EMOJI_HEIGHT / 2.0);
    return out;
}

// Under a face-only place (equip set 4) the avatar wears only its face and underwear, so the
// layers drawn over that place must hide the body from the chest down.
// The mean colour of each cell of a coarse grid over the top `rows` rows, so pictures of
// different sizes compare.
constexpr int GRID_COLUMNS = 18;
// 18 columns by 9 rows with three channels give 486 numbers for a picture, whatever its size.
constexpr int GRID_ROWS = 9;

std::vector<double> grid_means(vx::Bitmap const& picture, int rows)
{
    // The order is row, column, channel, the same for each picture, so entries at the same index
    // can be compared. The rows asked for must not exceed the picture's height.
    std::vector<double> means;
    for (int row = 0; row < GRID_ROWS; ++row) {
        for (int column = 0; column < GRID_COLUMNS; ++column) {
            // Each cell begins where the one before it ends, so rounding leaves no gap or overlap.
            // A picture 720 wide has cells of 40 pixels, one of 540 has cells of 30. The picture
            // needs at least 18 columns and 9 rows, or a cell would be empty and its mean a
            // division by zero.
            int const x0 = picture.width() * column / GRID_COLUMNS;
            int const x1 = picture.width() * (column + 1) / GRID_COLUMNS;
            int const y0 = rows * row / GRID_ROWS;
            int const y1 = rows * (row + 1) / GRID_ROWS;
            // Only the first three channels are compared; alpha is left out.
            for (int channel = 0; channel < 3; ++channel) {
                double sum = 0;
                for (int y = y0; y < y1; ++y)
                    for (int x = x0; x < x1; ++x)
                        sum += picture.row(y)[x * 4 + channel];
                means.push_back(sum / ((x1 - x0) * (y1 - y0)));
            }
        }
    }
    return means;
}

double distance(std::vector<double> const& a, std::vector<double> const& b)
{
    // The result is the mean difference per number, on the 0 to 255 scale of the channels. Both
    // lists must have the same length, since the loop goes by the first, and must not be empty.
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
}

TEST(Content, EveryThumbnailIsItsEmojisSticker)
{
    // The build draws each emoji with vexamo-sticker into content_stickers; the catalogue's
    // thumbnail must be that picture above the caption band, and no other emoji's.
    constexpr int STICKER_PICTURE_ROWS = 379;
    std::map<std::string, std::vector<double>> stickers;
    std::map<std::string, std::vector<double>> thumbnails;
    for (auto const& record : stream("emoji")) {
        // The thumbnail's name ties the two pictures together: the pack has it with ".jpg", the
        // rendered sticker with ".png". It is also the key of both maps.
        std::string const name = record.value("thumbnail", "");
        SCOPED_TRACE("emoji " + record.value("id", "") + " thumbnail " + name);
        auto const thumbnail = registered().picture(name + ".jpg");
        ASSERT_TRUE(thumbnail);
        EXPECT_EQ(thumbnail->width(), 540);
        EXPECT_EQ(thumbnail->height(), 288);
        vx::Bitmap const sticker
            = vx::Png::decode(read_bytes(fs::path(VX_BINARY_DIR) / "content_stickers" / (name + ".png")));
        ASSERT_EQ(sticker.width(), 720);
        // Needed before the grid is taken, which reads this many rows. Rows further down are
        // allowed and are not compared.
        ASSERT_GE(sticker.height(), STICKER_PICTURE_ROWS);
        stickers[name] = grid_means(sticker, STICKER_PICTURE_ROWS);
        thumbnails[name] = grid_means(*thumbnail, thumbnail->height());
    }
    // A second pass, because each thumbnail is compared with all the stickers, which must have
    // been read first. Both maps were filled with the same keys, so the lookup of a thumbnail's
    // own sticker adds no entry.
    for (auto const& [name, thumbnail] : thumbnails) {
        double const own = distance(thumbnail, stickers[name]);
        EXPECT_LT(own, 3.0) << name << " differs from its sticker";
        for (auto const& [other, sticker] : stickers) {
            if (other == name)
                continue;
            // The limit follows the picture's own error: with a distance of 1.5 to its own
            // sticker, any other must be more than 3 away. This catches swapped or repeated
            // thumbnails even when two emojis look much alike.
            EXPECT_GT(distance(thumbnail, sticker), own * 2) << name << " looks like the sticker of " << other;
        }
    }
}

TEST(Content, FaceOnlyPlacesHaveTheirBodiesHidden)
{
    auto const template_drawing = registered().drawing("emoticon_emoji");
    ASSERT_TRUE(template_drawing);
    vx::Drawing frame = template_drawing->make_drawing();
    int face_only = 0;
    for (auto const& record : stream("emoji")) {
        for (auto const& [place, layers] : layers_over()) {
            // A missing field reads as "0", so only a place that asks for set 4 outright is
            // tested.
            if (record.value("player_" + place + "_equip_set", "0") != "4")
                continue;
            ++face_only;
            SCOPED_TRACE("emoji " + record.value("id", "") + " place " + place);
            auto const over = over_place(frame, record.value("frame_name", ""), place);
            // A record that gives an outfit for a place its frame doesn't have fails here instead
            // of being skipped.
            ASSERT_TRUE(over);
            // Fifteen points stand for the body: five heights from 10 to 130 units above the feet,
            // each at the middle and 18 units to either side. A gap between these points would go
            // unnoticed.
            for (int dy : { -130, -100, -70, -40, -10 }) {
                for (int dx : { -18, 0, 18 })
                    EXPECT_TRUE(over->covered(dx, dy)) << "the body shows at (" << dx << ", " << dy << ")";
            }
        }
    }
    // If no record used this outfit, the loops above would check nothing and the test would still
    // pass.
    EXPECT_GT(face_only, 0) << "the content shows the face-only outfit somewhere";
}

// Effects and props over an avatar keep clear of its face: on a standing avatar the eyes are 17
// units either side and 242 above the feet, the mouth 222 above them, the cheeks 30 out.
TEST(Content, NothingIsDrawnOverAnAvatarsFace)
{
    auto const template_drawing = registered().drawing("emoticon_emoji");
    ASSERT_TRUE(template_drawing);
    vx::Drawing frame = template_drawing->make_drawing();
    for (auto const& record : stream("emoji")) {
        // The copy of the user, "1_1", is not among these places.
        for (char const* place : { "1", "2", "3" }) {
            SCOPED_TRACE("emoji " + record.value("id", "") + " place " + place);
            auto const over = over_place(frame, record.value("frame_name", ""), place);
            if (!over)
                continue;
            int covered = 0;
            // A grid of 11 by 15 points, 4 units apart, spans the eyes and the mouth.
            for (int dy = -256; dy <= -216; dy += 4) {
                for (int dx = -28; dx <= 28; dx += 4) {
                    int const x = over->feet_x + dx;
                    int const y = over->feet_y + dy;
                    // covered() can't be used here, because it counts points outside the canvas as
                    // hidden, and a face partly off the canvas would then fail. The limit is also
                    // lower: half opaque is already too much over a face, while hiding a body
                    // takes nearly full alpha.
                    if (x >= 0 && y >= 0 && x < OverPlace::EMOJI_WIDTH && y < OverPlace::EMOJI_HEIGHT
                        && (over->over.pixel(x, y) & 0xFF) >= 128)
                        ++covered;
                }
            }
            EXPECT_EQ(covered, 0) << "points of the face under the layers over it";
        }
    }
}

// On a phone's screen the coin display covers the frame's top right, from 456 units across and
// down to 74 (in the frame's units). The night scene's "Zzz" rises beside the sleeper's head,
// clear of it.
TEST(Content, TheSleepersZzzStaysClearOfTheCoinDisplay)
{
    auto const template_drawing = registered().drawing("emoticon_emoji");
    ASSERT_TRUE(template_drawing);
    vx::Drawing frame = template_drawing->make_drawing();
    // Named so that the record found below, a pointer into it, stays valid to the end of the test.
    auto const emojis = stream("emoji");
    auto const* night = find_record(emojis, "13");
    ASSERT_TRUE(night);
    ASSERT_TRUE(frame.goto_frame(night->value("frame_name", "")));
    vx::Bitmap over(OverPlace::EMOJI_WIDTH, OverPlace::EMOJI_HEIGHT);
    // Only the "fg" layer is drawn, so the pixels counted below come from it alone.
    for (auto const& child : frame.children())
        if (child.name() == "fg")
            child.render(over,
                vx::Matrix::translation(OverPlace::EMOJI_WIDTH / 2.0, OverPlace::EMOJI_HEIGHT / 2.0)
                    * child.placement());
    int drawn = 0;
    int covered = 0;
    for (int y = 0; y < OverPlace::EMOJI_HEIGHT; ++y)
        for (int x = 0; x < OverPlace::EMOJI_WIDTH; ++x) {
            bool opaque = (over.pixel(x, y) & 0xFF) >= 128;
            drawn += opaque;
            // Canvas pixels are the frame's units counted from the top left corner, so the
            // display's limits apply without conversion. A pixel at (455, 10) or at (500, 74) is
            // just clear of it.
            covered += opaque && x >= 456 && y < 74;
        }
    // An empty layer would also have nothing under the display, so this makes sure there is
    // something to judge.
    EXPECT_GT(drawn, 100) << "the Zzz is drawn";
    EXPECT_EQ(covered, 0) << "pixels under the coin display";
}

// The far-side limbs and the neck are the skin's own tone in shade: darker, but no greyer, so on
// the lightest tones they never read as a grey limb beside a skin-coloured one.
TEST(Content, TheFarSideIsTheSkinsOwnToneInShade)
{
    // One pixel from the middle of the picture stands for the whole limb, so it has to fall on
    // plain skin and not on an outline or a transparent part.
    auto middle = [](std::string const& name) {
        int const index = mannequin().find_picture(name);
        EXPECT_GE(index, 0) << name;
        auto const& bitmap = mannequin().pictures()[static_cast<std::size_t>(std::max(index, 0))].bitmap;
        return bitmap.pixel(bitmap.width() / 2, bitmap.height() / 2);
    };
    // Lightness and saturation as HSL has them, from a pixel of the form 0xRRGGBBAA.
    struct Tone {
        double lightness;
        double saturation;
    };
    auto tone = [](std::uint32_t pixel) {
        // The shift binds tighter than the mask, so each line takes one byte. For 0xCC9966FF the
        // channels are 0.8, 0.6 and 0.4, the lightness is 0.6, the spread 0.8 and the saturation
        // 0.4 / 0.8 = 0.5.
        double const r = (pixel >> 24 & 0xFF) / 255.0;
        double const g = (pixel >> 16 & 0xFF) / 255.0;
        double const b = (pixel >> 8 & 0xFF) / 255.0;
        double const high = std::max({ r, g, b });
        double const low = std::min({ r, g, b });
        double const lightness = (high + low) / 2;
        double const spread = 1 - std::abs(2 * lightness - 1);
        // Pure black and pure white have a spread of 0. They are given a saturation of 0, which
        // avoids dividing by zero.
        return Tone { lightness, spread > 0 ? (high - low) / spread : 0 };
    };
    for (int skin = 1; skin <= 5; ++skin) {
        for (std::string part : { "arm_back_top_", "leg_back_top_" }) {
            // Takes the limb's name up to the first underscore and builds the near-side picture
            // from it: "arm_back_top_" with skin 3 gives "arm_front_top_3".
            std::string const near = part.substr(0, part.find('_')) + "_front_top_" + std::to_string(skin);
            SCOPED_TRACE(part + std::to_string(skin));
            Tone const lit = tone(middle(near));
            Tone const shaded = tone(middle(part + std::to_string(skin)));
            // With the lit side at lightness 0.80 and saturation 0.50, the far side must be darker
            // than 0.75 and more saturated than 0.45. The first margin makes the shade visible,
            // the second lets the saturation drop only slightly.
            EXPECT_LT(shaded.lightness, lit.lightness - 0.05);
            EXPECT_GT(shaded.saturation, lit.saturation - 0.05);
        }
    }
}

TEST(Content, EveryStaticPictureIsRegistered)
{
    // Names stand here without the "::png" they carry in the packs. Adding or removing such a
    // picture means changing this list as well, because an extra name fails just as a missing one
    // does.
    std::vector<std::string> const STATIC_LIST { "add_zeny_end", "add_zeny_tile", "btn_add_off", "btn_add_on",
        "btn_blue_off", "btn_blue_on", "btn_close_off", "btn_close_on", "btn_cross", "btn_done_off", "btn_done_on",
        "btn_green_off", "btn_green_on", "btn_pax_edit_off", "btn_pax_edit_on", "btn_pax_off", "btn_pax_on",
        "btn_pax_selected", "btn_red_off", "btn_red_on", "btn_subm", "btn_tick", "edit_bg", "emoji_thumb_current",
        "emoji_thumb_selected", "equip_skin_1", "equip_skin_2", "equip_skin_3", "equip_skin_4", "equip_skin_5",
        "equip_thumb_current", "equip_thumb_selected", "ico_caption_edit", "ico_change", "ico_checkbox",
        "ico_checkbox_tick", "ico_facebook", "ico_favourite_off", "ico_favourite_on", "ico_gallery", "ico_item_zeny",
        "ico_item_zeny_base", "ico_line", "ico_recent_off", "ico_recent_on", "ico_search", "ico_twitter", "ico_zeny",
        "loading_profile_pic", "popup_bg", "scrollbar", "search_bar", "subm_delete_off", "subm_delete_on",
        "subm_edit_off", "subm_edit_on", "subm_faq_off", "subm_faq_on", "subm_friends_off", "subm_friends_on",
        "subm_language_off", "subm_language_on", "subm_logout_off", "subm_logout_on", "subm_notifications_off",
        "subm_notifications_on", "tab_bot_done_off", "tab_bot_done_on", "tab_bot_emoji_off", "tab_bot_emoji_on",
        "tab_bot_equip_off", "tab_bot_equip_on", "tab_bot_off", "tab_bot_on", "tab_bot_pax_off", "tab_bot_pax_on",
        "tab_emoji_1_off", "tab_emoji_1_on", "tab_emoji_2_off", "tab_emoji_2_on", "tab_emoji_3_off", "tab_emoji_3_on",
        "tab_equip_accessories_off", "tab_equip_accessories_on", "tab_equip_base", "tab_equip_bottom_off",
        "tab_equip_bottom_on", "tab_equip_diving_off", "tab_equip_diving_on", "tab_equip_eyebrows_off",
        "tab_equip_eyebrows_on", "tab_equip_eyes_off", "tab_equip_eyes_on", "tab_equip_facial_off",
        "tab_equip_facial_on", "tab_equip_feet_off", "tab_equip_feet_on", "tab_equip_gender_female_off",
        "tab_equip_gender_female_on", "tab_equip_gender_male_off", "tab_equip_gender_male_on", "tab_equip_hair_off",
        "tab_equip_hair_on", "tab_equip_makeup_off", "tab_equip_makeup_on", "tab_equip_mouth_off", "tab_equip_mouth_on",
        "tab_equip_on", "tab_equip_onepiece_off", "tab_equip_onepiece_on", "tab_equip_skin_off", "tab_equip_skin_on",
        "tab_equip_swimwear_off", "tab_equip_swimwear_on", "tab_equip_top_off", "tab_equip_top_on", "watermark" };
    // The content holds exactly these, so the list read on iOS and the pictures read elsewhere agree.
    EXPECT_EQ(registered().static_pictures(), std::set<std::string>(STATIC_LIST.begin(), STATIC_LIST.end()));
}

TEST(Content, TheMannequinHasEveryBoneSkinAndPose)
{
    auto const& pack = mannequin();
    // The return type is written out so that a reference into the pack is returned; without it the
    // lambda would copy the skeleton. A name not found falls back to skeleton 0, after the failure
    // has been recorded.
    auto skeleton = [&](std::string const& name) -> vx::SkeletonData const& {
        int index = pack.find_skeleton(name);
        EXPECT_GE(index, 0) << name;
        return pack.skeletons()[static_cast<std::size_t>(std::max(index, 0))];
    };
    auto child_of = [&](vx::SkeletonData const& parent, std::string const& bone) -> vx::SkeletonData const& {
        int index = parent.find_bone(bone);
        EXPECT_GE(index, 0) << bone;
        // A negative child index means that the bone shows no skeleton. The test on the first
        // index avoids reading the bones at a position that doesn't exist, and both failures end
        // at skeleton 0 below.
        int child = index < 0 ? -1 : parent.bones[static_cast<std::size_t>(index)].child;
        EXPECT_GE(child, 0) << bone << " shows no skeleton";
        return pack.skeletons()[static_cast<std::size_t>(std::max(child, 0))];
    };
    auto has_animation = [](vx::SkeletonData const& data, std::string const& name) {
        for (auto const& animation : data.animations) {
            if (animation.name == name)
                return true;
        }
        return false;
    };
    auto const& avatar = skeleton("avatar");
    // Each key is a bone of the "avatar" skeleton, and its list names bones of the skeleton which
    // that bone shows. The same name, such as "Jacket", can therefore occur under several keys.
    std::map<std::string, std::vector<std::string>> const PARTS {
        { "Head", { "Ear Front", "Ear Back", "Hat", "Eye Accessory", "Earring", "Face Accessory" } },
        { "Head Back Holder", { "Head Back" } },
        { "Body Top", { "Accessory", "Scarf", "Tie", "Jacket", "Shirt" } },
        { "Body Bot", { "Jacket", "Shirt", "Skirt", "Pants", "Socks" } },
        { "Body Top Back Holders", { "Body Top Back", "Body Top Back Airtank", "Body Top Back Accessory" } },
        { "Body Bot Back Holders", { "Body Bot Back", "Body Bot Back Accessory" } },
        { "Arm Front Top", { "Accessory", "Jacket", "Sleeve", "Glove" } },
        { "Arm Front Bot", { "Accessory", "Jacket", "Sleeve", "Glove", "Sleeve Inner", "Holder" } },
        { "Arm Back Top", { "Accessory", "Jacket", "Sleeve", "Glove" } },
        { "Arm Back Bot", { "Accessory", "Jacket", "Sleeve", "Glove", "Sleeve Inner" } },
        { "Leg Front Top", { "Jacket", "Skirt", "Shoe", "Pants", "Socks" } },
        { "Leg Front Bot", { "Skirt", "Shoe", "Pants", "Socks" } },
        { "Leg Back Top", { "Jacket", "Skirt", "Shoe", "Pants", "Socks" } },
        { "Leg Back Bot", { "Skirt", "Shoe", "Pants", "Socks" } },
        { "Foot Front", { "Shoe", "Socks" } },
        { "Foot Back", { "Shoe", "Socks" } },
    };
    // Counts the listed bones as they are checked, for the comparison with the pack's own total
    // further down.
    std::size_t parts = 0;
    for (auto const& [main, bones] : PARTS) {
        auto const& child = child_of(avatar, main);
        for (auto const& bone : bones) {
            EXPECT_GE(child.find_bone(bone), 0) << main << ": " << bone;
            ++parts;
        }
    }
    // The face lies two levels down: the avatar's "Head" bone shows a skeleton whose "Face" bone
    // shows this one.
    auto const& face = child_of(child_of(avatar, "Head"), "Face");
    for (char const* bone : { "Face Facial", "Face Marking", "Left Brow", "Right Brow", "Left Eye", "Right Eye",
             "Mouth", "Hair Front", "Left Fixed Brow", "Right Fixed Brow", "Left Fixed Eye", "Right Fixed Eye",
             "Fixed Mouth", "Face Fixed Marking" }) {
        EXPECT_GE(face.find_bone(bone), 0) << bone;
        ++parts;
    }
    EXPECT_GT(face.find_bone("Face Fixed Marking"), face.find_bone("Hair Front"))
        << "an emoji's anger marks, sweat drops and gloom lines show over the fringe";
    // A bone of the avatar itself and of none of the part skeletons, so both totals below add 1
    // for it.
    EXPECT_GE(avatar.find_bone("Filler"), 0);
    // Nothing of the pack goes unlisted: the part skeletons hold exactly these bones, besides each
    // one's skin picture and the head's holder of the face.
    auto parts_of = [](vx::SkeletonData const& data) {
        return static_cast<std::size_t>(std::count_if(data.bones.begin(), data.bones.end(),
            [](auto const& bone) { return bone.name != "Skin" && bone.name != "Face"; }));
    };
    std::size_t in_pack = parts_of(face) + 1;
    for (auto const& [main, bones] : PARTS)
        in_pack += parts_of(child_of(avatar, main));
    // Each listed bone was looked up above, so equal totals mean the pack holds no others. The
    // lists have 63 bones on the body and 14 on the face, 78 with the filler. A bone added to a
    // part skeleton has to be listed here too.
    EXPECT_EQ(parts + 1, in_pack) << "the dressable and fixed parts, the filler included";

    std::map<std::string, std::string> const SKINS { { "Head", "head_" }, { "Body Top", "body_top_" },
        { "Body Bot", "body_bot_" }, { "Arm Front Top", "arm_front_top_" }, { "Arm Front Bot", "arm_front_bot_" },
        { "Arm Back Top", "arm_back_top_" }, { "Arm Back Bot", "arm_back_bot_" }, { "Leg Front Top", "leg_front_top_" },
        { "Leg Front Bot", "leg_front_bot_" }, { "Foot Front", "foot_front_" }, { "Leg Back Top", "leg_back_top_" },
        { "Leg Back Bot", "leg_back_bot_" }, { "Foot Back", "foot_back_" } };
    // The tone's number completes the animation's name, so "Head" needs "head_1" to "head_5". With
    // 13 bones and 5 tones, that makes 65 animations.
    for (auto const& [main, prefix] : SKINS) {
        for (int tone = 1; tone <= 5; ++tone)
            EXPECT_TRUE(has_animation(child_of(avatar, main), prefix + std::to_string(tone))) << main << " " << tone;
    }
    // "peace" shows a V-sign, not a fist, in every tone.
    for (int tone = 1; tone <= 5; ++tone) {
        EXPECT_TRUE(
            has_animation(child_of(avatar, "Arm Front Bot"), "arm_front_bot_" + std::to_string(tone) + "_peace"))
            << tone;
    }

    // Every pose an emoji names, and the ten every sticker set needs.
    std::set<std::string> poses { "standing", "waving", "jumping", "sitting", "running", "crying", "laughing", "angry",
        "peace", "hugging" };
    // Poses are gathered in a set first, so one that many emojis share is looked up once. Fields
    // that are missing or empty name no pose.
    for (auto const& record : stream("emoji")) {
        for (char const* key : { "player_1", "player_2", "player_3", "player_1_1" }) {
            if (auto pose = record.value(key, ""); !pose.empty())
                poses.insert(pose);
        }
    }
    for (auto const& pose : poses)
        EXPECT_TRUE(has_animation(avatar, pose)) << pose;
}

TEST(Content, EveryInterfaceTextIsTranslatedWithItsDirectives)
{
    auto count = [](std::string const& text) {
        std::size_t found = 0;
        // The search goes on two characters further, just past the directive found, so "Buy %s
        // coins for %s?" counts 2. Only "%s" is recognised.
        for (auto at = text.find("%s"); at != std::string::npos; at = text.find("%s", at + 2))
            ++found;
        return found;
    };
    std::set<std::string> keys;
    for (auto const& record : stream("txt_emoji")) {
        std::string const key = record.value("en_US", "");
        // Texts are looked up by their English wording and a later record replaces an earlier one
        // when loaded, so a repeated key would hide the first translation.
        EXPECT_TRUE(keys.insert(key).second) << "twice: " << key;
        for (char const* column : { "zh_CN", "zh_TW", "jp_JP", "th_TH" }) {
            std::string const text = record.value(column, "");
            // At run time an empty column quietly shows the English text, so a forgotten
            // translation has to be caught here.
            EXPECT_FALSE(text.empty()) << key << " " << column;
            // A translation with fewer directives would lose a value, and one with more would
            // print "undefined".
            EXPECT_EQ(count(text), count(key)) << key << " " << column;
        }
    }
    // The keys must match to the character, including the curly quotes around "%s" in one of them.
    // The first six, "Still trying..." and "Not enough storage space..." are also the boot
    // messages that initialize() holds before any stream is loaded.
    for (char const* key : { "Checking version...", "Downloading updates...", "Loading assets...",
             "Loading character data...", "Please restart Vexamo", "Internet connection failed.%sPlease retry.",
             "Login with Facebook", "Ok", "Language", "Buy", "Cancel", "Done", "Edit", "Loading... Please Standby.",
             "Welcome back!%sHow are you today?",
             "No browser could be opened.%sOpen this address in a browser to go on:", "Retry",
             "You have cancelled the invite.", "Still trying... Please Standby.",
             "Not enough storage space.%sPlease free some space and retry.", "The picture could not be saved.",
             "Coin Shop", "%s coins", "Buy %s coins for %s?", "You have bought %s coins!",
             "Your purchase is kept, and its coins will be added later.", "The store did not complete the purchase.",
             "Sign Out", "Delete Account", "Delete", "Your account could not be deleted.%sPlease retry.",
             "Create your avatar", "You can change your look later under “%s”.", "Skin tone %s" })
        EXPECT_TRUE(keys.contains(key)) << key;
}

}
