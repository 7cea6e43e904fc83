/*
 * Checks equipment records, their drawings and thumbnails, the keys that name an id, and the
 * catalogue built from all of these. A record looks up its drawing while it is constructed, so
 * tests that need one register a pack made in memory first. The catalogue tests then build the
 * Assets lists from JSON arrays and look records up by id. The registry and the lists are static,
 * so the fixtures that fill them empty them again after each test.
 */
#include "app/util/GameConfig/Equip.h"
#include "app/AppState.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"

#include "platform/core/LogCapture.h"
#include "platform/vector/Pack.h"
#include "platform/vector/PackRegistry.h"
#include "platform/vector/SvgTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using nlohmann::json;

namespace {

// How far antialiased coverage may stray from the exact area, in alpha steps.
constexpr int ALPHA_TOLERANCE = 8;

// Registers one pack with each SVG body as a drawing under its name, as the boot registers packs.
void register_drawings(std::map<std::string, std::string> const& bodies)
{
    // The pack exists only in memory: an index that names each drawing and its file, and the files
    // themselves, handed out by the reader below.
    json index { { "drawings", json::array() } };
    std::map<std::string, std::string> files;
    for (auto const& [name, body] : bodies) {
        index["drawings"].push_back({ { "name", name }, { "file", name + ".svg" } });
        files[name + ".svg"] = vx::test::svg(body);
    }
    // Added after the loop, when the index names every drawing.
    files["pack.json"] = index.dump();
    // The reader holds `files` by reference, so it is valid only until this function returns.
    vx::PackRegistry::register_pack(
        vx::Pack::read("equip", [&](std::string const& entry) -> std::optional<std::vector<std::uint8_t>> {
            auto found = files.find(entry);
            // An entry the map lacks is answered with no value, which differs from an empty file.
            if (found == files.end())
                return std::nullopt;
            return std::vector<std::uint8_t>(found->second.begin(), found->second.end());
        }));
}

// Takes the default lookup, which goes to the registered packs. The json parameter lets callers
// pass a bare brace list.
Equip make_equip(json const& config)
{
    return Equip(config);
}

// Ids, prices and flags come as numbers or as decimal texts and must read alike;
// "emoji_sale_start" and "emoji_sale_end" use one form each.
TEST(Equip, FieldsComeFromTheirKeys)
{
    auto equip = make_equip({
        { "id", "10057" },
        { "unique", "hair_01" },
        { "name_en_US", "Bob" },
        { "name_zh_CN", "波波" },
        { "name_jp_JP", "ボブ" },
        { "name_th_TH", "บ๊อบ" },
        { "sale", "1" },
        { "eq_type", "hair" },
        { "cat", "0" },
        { "gender", "female" },
        { "minlvl", "2" },
        { "emoji_zeny", "150" },
        { "emoji_sale_start", 1400000000 },
        { "emoji_sale_end", "1500000000" },
        { "use_filler", "1" },
        { "filler_colour", "ffcc00" },
        { "hide_hair", 1 },
        // Keys of the emoji configuration's naming that the equipment does not read.
        { "zeny", 999 },
        { "sale_zeny", 999 },
    });
    EXPECT_EQ(equip.id, 10057);
    EXPECT_EQ(equip.unique, "hair_01");
    EXPECT_EQ(equip.name_en_US, "Bob");
    EXPECT_EQ(equip.name_zh_CN, "波波");
    EXPECT_EQ(equip.name_jp_JP, "ボブ");
    EXPECT_EQ(equip.name_th_TH, "บ๊อบ");
    EXPECT_EQ(equip.sale, 1);
    EXPECT_EQ(equip.type, "hair");
    // The code "0" leaves the category to the type, so "hair" here comes from "eq_type".
    EXPECT_EQ(equip.cat, "hair");
    EXPECT_EQ(equip.gender, 1);
    EXPECT_EQ(equip.minlvl, 2);
    EXPECT_EQ(equip.zeny, 150);
    // The sale price takes over the ordinary 150, as the record's "sale_zeny" of 999 is not read.
    EXPECT_EQ(equip.sale_zeny, 150);
    EXPECT_EQ(equip.sale_start, 1400000000);
    EXPECT_EQ(equip.sale_end, 1500000000);
    EXPECT_EQ(equip.use_filler, 1);
    EXPECT_EQ(equip.filler_colour, "ffcc00");
    EXPECT_EQ(equip.hide_hair, 1);
}

TEST(Equip, MissingOrUnusableKeysGiveDefaults)
{
    // An empty record and one with unusable values must come out the same. "12abc" gives 0 and not
    // the 12 in front, and true does not count as 1.
    for (auto const& config :
        { json::object(), json { { "id", "abc" }, { "emoji_zeny", "12abc" }, { "minlvl", true } } }) {
        SCOPED_TRACE(config.dump());
        auto equip = make_equip(config);
        EXPECT_EQ(equip.id, 0);
        // The one default here that is neither zero nor empty: an item is for sale unless its
        // record says otherwise.
        EXPECT_EQ(equip.sale, 1);
        EXPECT_EQ(equip.zeny, 0);
        EXPECT_EQ(equip.minlvl, 0);
        EXPECT_EQ(equip.gender, 0);
        EXPECT_EQ(equip.unique, "");
        EXPECT_EQ(equip.type, "");
        EXPECT_EQ(equip.cat, "");
        EXPECT_FALSE(equip.item_class);
        EXPECT_FALSE(equip.drawing);
    }
}

// Off means the text "0" or a number equal to zero. The number 0.0 therefore switches the sale
// off, while the text "0.0", an empty text and null leave it on.
TEST(Equip, SaleIsOffOnlyForZero)
{
    struct Case {
        json sale;
        int expected;
    };
    for (auto const& [sale, expected] : std::vector<Case> { { "0", 0 }, { 0, 0 }, { 0.0, 0 }, { "1", 1 }, { 1, 1 },
             { "no", 1 }, { "0.0", 1 }, { "", 1 }, { nullptr, 1 } }) {
        SCOPED_TRACE(sale.dump());
        EXPECT_EQ(make_equip({ { "sale", sale } }).sale, expected);
    }
}

// Case counts, and a number is no code even where it equals a constant: "female" reads as 1, but
// the number 1 reads as 0.
TEST(Equip, GenderCodesAreExactTexts)
{
    struct Case {
        json gender;
        int expected;
    };
    for (auto const& [gender, expected] : std::vector<Case> { { "male", Common::MALE }, { "female", Common::FEMALE },
             { "both", Common::BOTH }, { "Both", 0 }, { "unisex", 0 }, { 1, 0 }, { 3, 0 }, { "1", 0 } }) {
        SCOPED_TRACE(gender.dump());
        EXPECT_EQ(make_equip({ { "gender", gender } }).gender, expected);
    }
}

// The code must be the exact text: "1" gives "top" whatever the type, while the number 1 and "01"
// give nothing. Only "0" goes on to the type, where "face-other" becomes "makeup" but the type
// "makeup" itself is not known.
TEST(Equip, CategoryFollowsTheCatCodeAndForFaceItemsTheType)
{
    struct Case {
        json cat;
        char const* type;
        char const* expected;
    };
    for (auto const& [cat, type, expected] :
        std::vector<Case> { { "0", "hair", "hair" }, { "0", "eyebrows", "eyebrows" }, { "0", "eyes", "eyes" },
            { "0", "mouth", "mouth" }, { "0", "facial", "facial" }, { "0", "face-other", "makeup" }, { "0", "hat", "" },
            { "0", "makeup", "" }, { "1", "hat", "top" }, { "2", "hair", "bottom" }, { "3", "", "onepiece" },
            { "4", "boots", "feet" }, { "5", "ear", "accessories" }, { "6", "top-inner", "swimwear" },
            { "7", "divingsuit", "diving" }, { 1, "top-inner", "" }, { 0, "hair", "" }, { "8", "hair", "" },
            { "01", "top-inner", "" }, { "", "hair", "" }, { nullptr, "hair", "" } }) {
        SCOPED_TRACE(cat.dump() + " " + type);
        EXPECT_EQ(make_equip({ { "cat", cat }, { "eq_type", type } }).cat, expected);
    }
    // An absent code counts like null: no category, even with a type that "0" would have accepted.
    EXPECT_EQ(make_equip({ { "eq_type", "hair" } }).cat, "");
}

// The two questions are independent: a suit answers yes to both, socks and a cape to neither.
TEST(Equip, WhatATypeCovers)
{
    struct Case {
        char const* type;
        bool top;
        bool bottom;
    };
    for (auto const& [type, top, bottom] :
        std::vector<Case> { { "top-inner", true, false }, { "top-outer", true, false }, { "bot-inner", false, true },
            { "bot-outer", false, true }, { "fullsuitereplace", true, true }, { "divingsuit", true, true },
            { "fullsuitereplace_inner", true, true }, { "socks", false, false }, { "cape", false, false } }) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Equip::covers_top(type), top);
        EXPECT_EQ(Equip::covers_bottom(type), bottom);
    }
}

// Registered drawings outlive a test, so the registry is emptied before the next one can find
// them.
class EquipDrawing : public testing::Test {
protected:
    void TearDown() override { vx::PackRegistry::reset(); }
};

TEST_F(EquipDrawing, IsLookedUpByExactUniqueNameInTheRegisteredPacks)
{
    register_drawings({ { "shirt_01", R"(<rect x="-2" y="-1" width="4" height="2" fill="red"/>)" } });

    Equip found(json { { "unique", "shirt_01" } });
    ASSERT_TRUE(found.item_class);
    // Compares pointers: the record shares the registry's definition and does not hold a copy. The
    // check on the drawing's definition below does the same.
    EXPECT_EQ(found.item_class, vx::PackRegistry::drawing("shirt_01"));
    ASSERT_TRUE(found.drawing);
    EXPECT_EQ(&found.drawing->definition(), found.item_class.get());
    EXPECT_EQ(found.drawing->bounds(), (vx::Rect { -2, -1, 4, 2 }));

    // Another case, a trailing blank and a shortened name must all miss. A miss costs only the
    // picture: price and type are still read.
    for (auto const* unique : { "Shirt_01", "shirt_01 ", "shirt_0", "" }) {
        SCOPED_TRACE(unique);
        Equip missing(json { { "unique", unique }, { "emoji_zeny", 40 }, { "eq_type", "top-inner" } });
        EXPECT_FALSE(missing.item_class);
        EXPECT_FALSE(missing.drawing);
        EXPECT_FALSE(missing.bitmapdata());
        EXPECT_EQ(missing.zeny, 40);
        EXPECT_EQ(missing.type, "top-inner");
    }
}

TEST_F(EquipDrawing, AFailingLookupLeavesNoDrawingSilently)
{
    vx::LogCapture log;
    // Passed to the constructor in place of the registry. What it throws must not get out, and the
    // price of 5 shows that the rest of the record was still read.
    DrawingLookup throwing = [](std::string_view) -> std::shared_ptr<vx::DrawingDefinition const> {
        throw std::runtime_error("pack broken");
    };
    Equip failed({ { "unique", "x" }, { "emoji_zeny", 5 } }, throwing);
    EXPECT_FALSE(failed.item_class);
    EXPECT_FALSE(failed.drawing);
    EXPECT_EQ(failed.zeny, 5);
    EXPECT_TRUE(log.lines().empty());
}

// Every pixel's coverage by the rectangle (x0, y0)-(x1, y1) of bitmap space, as alpha.
std::vector<int> expected_alpha(int width, int height, double x0, double y0, double x1, double y1)
{
    // Filled row by row, so the caller finds pixel (x, y) at y * width + x.
    std::vector<int> alpha;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The length that the pixel's span from x to x + 1 shares with the rectangle. Where
            // they do not touch the difference is negative, and max() turns it into no coverage.
            double across = std::max(0.0, std::min<double>(x + 1, x1) - std::max<double>(x, x0));
            double down = std::max(0.0, std::min<double>(y + 1, y1) - std::max<double>(y, y0));
            alpha.push_back(static_cast<int>(std::lround(255 * across * down)));
        }
    }
    return alpha;
}

// The bitmap has the scaled size cut to whole pixels, but the origin sits at half the uncut size.
// 100 x 50 at 0.25 is 25 x 12.5, which gives a bitmap of 25 x 12 with the origin at 12.5, 6.25.
// When a side is under one pixel, both grow by the same factor: 10 x 0.5 doubles to 20 x 1.
TEST_F(EquipDrawing, ThumbnailPlacesTheOriginAtTheCentreAndNeverDropsBelowOnePixel)
{
    struct Case {
        double x, y, w, h, scale;
        int bitmap_w, bitmap_h;
        double origin_x, origin_y;
    };
    for (auto const& c : std::vector<Case> { // Centred on the origin: the drawing fills the bitmap.
             { -2.5, -1.5, 5, 3, 1, 5, 3, 2.5, 1.5 }, { -1, -1, 2, 2, 2, 4, 4, 2, 2 },
             { -50, -25, 100, 50, 0.25, 25, 12, 12.5, 6.25 },
             // Cut to whole pixels from the unrounded centre.
             { -3.95, -1.95, 7.9, 3.9, 1, 7, 3, 3.95, 1.95 },
             // Thin drawings keep their ratio with the thin side at one pixel: 0.2 x 0.5
             // becomes 0.4 x 1, then 1 x 2.5.
             { -5, -0.25, 10, 0.5, 1, 20, 1, 10, 0.5 }, { -0.25, -5, 0.5, 10, 1, 1, 20, 0.5, 10 },
             { -0.1, -0.25, 0.2, 0.5, 1, 1, 2, 0.5, 1.25 },
             // Not centred on its origin: only the part right of and below the centre shows.
             { 0, 0, 4, 2, 1, 4, 2, 2, 1 } }) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.x << ", " << c.y << " scale " << c.scale);
        // The cases all use the name "item", so the previous pack has to go before the next one is
        // registered.
        vx::PackRegistry::reset();
        register_drawings({ { "item",
            "<rect x=\"" + std::to_string(c.x) + "\" y=\"" + std::to_string(c.y) + "\" width=\"" + std::to_string(c.w)
                + "\" height=\"" + std::to_string(c.h) + "\" fill=\"red\"/>" } });
        Equip equip(json { { "unique", "item" } });
        auto bitmap = equip.bitmapdata(c.scale);
        // These three stop the test at once, since the pixel loop below relies on a bitmap of
        // exactly this size.
        ASSERT_TRUE(bitmap);
        ASSERT_EQ(bitmap->width(), c.bitmap_w);
        ASSERT_EQ(bitmap->height(), c.bitmap_h);

        // The rectangle keeps the asked scale even where the bitmap grew. For 0.2 x 0.5 it spans
        // 0.4 to 0.6 across and 1 to 1.5 down in a bitmap of 1 x 2: the upper pixel stays empty
        // and the lower one is covered by 0.2 * 0.5 = 0.1, an alpha of about 26.
        auto expected = expected_alpha(c.bitmap_w, c.bitmap_h, c.origin_x + c.x * c.scale, c.origin_y + c.y * c.scale,
            c.origin_x + (c.x + c.w) * c.scale, c.origin_y + (c.y + c.h) * c.scale);
        for (int y = 0; y < c.bitmap_h; ++y) {
            for (int x = 0; x < c.bitmap_w; ++x) {
                SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
                auto pixel = bitmap->pixel(x, y);
                // A pixel holds red in its highest byte and alpha in its lowest, with green and
                // blue between them; opaque red is 0xff0000ff.
                int alpha = static_cast<int>(pixel & 0xff);
                EXPECT_NEAR(alpha, expected[static_cast<std::size_t>(y * c.bitmap_w + x)], ALPHA_TOLERANCE);
                // Premultiplied pure red: red equals alpha, no green or blue.
                EXPECT_EQ(pixel >> 24, pixel & 0xff);
                EXPECT_EQ(pixel & 0x00ffff00u, 0u);
            }
        }
    }
}

// Three reasons for no thumbnail: nothing with an area to draw, a scale of zero or below, and a
// side that comes out too long.
TEST_F(EquipDrawing, NoThumbnailForAnEmptyOrOversizedDrawing)
{
    struct Case {
        char const* body;
        double scale;
    };
    // The first body needs a raw string delimiter of its own, because the end of its translate(3
    // 4) is a bracket followed by a quote, which would close a plain one.
    for (auto const& [body, scale] : std::vector<Case> { { R"svg(<g id="marker" transform="translate(3 4)"/>)svg", 1 },
             { R"(<path d="M0 0 H10" fill="red"/>)", 1 }, { R"(<rect width="10" height="10" fill="red"/>)", 0 },
             { R"(<rect width="10" height="10" fill="red"/>)", -1 },
             { R"(<rect width="20000" height="10" fill="red"/>)", 1 },
             // 0.0001 high widens to 100000 pixels.
             { R"(<rect width="10" height="0.0001" fill="red"/>)", 1 } }) {
        SCOPED_TRACE(testing::Message() << body << " at " << scale);
        vx::PackRegistry::reset();
        register_drawings({ { "item", body } });
        Equip equip(json { { "unique", "item" } });
        // The drawing is present in each case, so a missing bitmap comes from its size or the
        // scale and not from a failed lookup.
        ASSERT_TRUE(equip.drawing);
        EXPECT_FALSE(equip.bitmapdata(scale));
    }
}

// A text names an id only in the form the integer would be printed in, which leaves one text per
// id: a leading zero, a plus sign, a blank and "-0" are all refused. A number counts if it is
// whole, so 10057.0 passes and 10057.5 does not. The text of twenty nines is beyond 64 bits and
// gives no id instead of a wrapped one.
TEST(IdKey, OnlyThePlainDecimalFormNamesAnId)
{
    struct Case {
        json key;
        std::optional<std::int64_t> expected;
    };
    for (auto const& [key, expected] :
        std::vector<Case> { { 10057, 10057 }, { "10057", 10057 }, { 10057.0, 10057 }, { "0", 0 }, { "-3", -3 },
            { "010057", std::nullopt }, { "10057.0", std::nullopt }, { " 10057", std::nullopt },
            { "+10057", std::nullopt }, { "-0", std::nullopt }, { "", std::nullopt }, { 10057.5, std::nullopt },
            { "99999999999999999999", std::nullopt }, { true, std::nullopt }, { nullptr, std::nullopt } }) {
        SCOPED_TRACE(key.dump());
        EXPECT_EQ(IdKey::of(key), expected);
    }
}

TEST(IdMap, IntegerAndDecimalTextReachTheSameEntry)
{
    IdMap<std::string> map;
    map.set(10057, "hair");
    map.set(7, "eyes");
    ASSERT_TRUE(map.find(10057));
    // Compares the addresses, so both forms reach one entry and not two equal ones.
    EXPECT_EQ(map.find("10057"), map.find(10057));
    EXPECT_TRUE(map.contains(std::string_view("7")));
    EXPECT_FALSE(map.find("010057"));
    EXPECT_FALSE(map.find(10058));
    // Setting a known id again replaces its value, which is why the size below is still 2.
    map.set(std::int64_t { 10057 }, "hat");
    EXPECT_EQ(*map.find("10057"), "hat");
    EXPECT_EQ(map.size(), 2u);
    // 7 was added second but comes first, because the keys are ordered as numbers; as texts
    // "10057" would come before "7".
    EXPECT_EQ(map.begin()->first, 7);
}

class Catalogue : public testing::Test {
protected:
    // These tests fill both the Assets lists and the pack registry, and clearing one does not
    // stand for the other.
    void TearDown() override
    {
        AppState::reset();
        vx::PackRegistry::reset();
    }
};

TEST_F(Catalogue, RecordsTakeTheirDrawingsFromTheRegisteredPacks)
{
    // The pack has to be there before the list is built, since the records fetch their drawings at
    // that point.
    register_drawings({ { "hat_01", R"(<circle r="8" fill="red"/>)" } });
    Assets::build_eq_list(json::array({
        { { "id", 10 }, { "unique", "hat_01" }, { "eq_type", "hat" } },
        { { "id", 11 }, { "unique", "hat_02" }, { "eq_type", "hat" }, { "emoji_zeny", 30 } },
    }));

    auto const* drawn = Assets::eq_list.find(10);
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->item_class, vx::PackRegistry::drawing("hat_01"));
    auto thumbnail = drawn->bitmapdata(0.5);
    ASSERT_TRUE(thumbnail);
    // A radius of 8 makes the circle 16 wide, which is 8 pixels at a scale of 0.5.
    EXPECT_EQ(thumbnail->width(), 8);
    EXPECT_EQ(thumbnail->pixel(4, 4), 0xff0000ffu);
    // The corner pixel lies outside the circle: its nearest point (1, 1) is about 4.24 from the
    // centre at (4, 4), and the scaled radius is 4.
    EXPECT_EQ(thumbnail->pixel(0, 0) & 0xff, 0u);

    // Kept with its price and type, but with nothing to draw.
    auto const* missing = Assets::eq_list.find("11");
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->item_class);
    EXPECT_FALSE(missing->bitmapdata());
    EXPECT_EQ(missing->zeny, 30);
    EXPECT_EQ(missing->type, "hat");
}

// A record is dropped for "active" of "0" or 0 and kept when the key is absent. The ids "5" and 5
// are the same, so the later price of 20 wins over 10. The text among the records is passed over
// without an error, which leaves the ids 3, 4 and 5.
TEST_F(Catalogue, KeepsActiveRecordsAndTheLaterOfTwoIds)
{
    Assets::build_eq_list(json::array({
        { { "id", 1 }, { "active", "0" } },
        { { "id", 2 }, { "active", 0 } },
        { { "id", 3 }, { "active", "1" } },
        { { "id", 4 } },
        { { "id", "5" }, { "emoji_zeny", 10 } },
        "not a record",
        { { "id", 5 }, { "emoji_zeny", 20 } },
    }));
    EXPECT_FALSE(Assets::eq_list.contains(1));
    EXPECT_FALSE(Assets::eq_list.contains(2));
    EXPECT_TRUE(Assets::eq_list.contains(3));
    EXPECT_TRUE(Assets::eq_list.contains("4"));
    ASSERT_TRUE(Assets::eq_list.find("5"));
    EXPECT_EQ(Assets::eq_list.find("5")->zeny, 20);
    EXPECT_EQ(Assets::eq_list.size(), 3u);

    // This list is keyed by text, so the id given as the number 12 has to land on the entry "12"
    // and replace it.
    Assets::build_emoji_list(json::array({
        { { "id", "11" }, { "active", "0" } },
        { { "id", "12" }, { "emoji_zeny", 1 } },
        { { "id", 12 }, { "emoji_zeny", 2 } },
    }));
    EXPECT_EQ(Assets::emoji_list.count("11"), 0u);
    ASSERT_EQ(Assets::emoji_list.count("12"), 1u);
    EXPECT_EQ(Assets::emoji_list.at("12").zeny, 2);
}

// Refusal has to come before the old list is touched, or a bad stream would empty a working
// catalogue.
TEST_F(Catalogue, AStreamThatIsNotAListIsRefusedAndLosesNothing)
{
    Assets::build_eq_list(json::array({ { { "id", 1 } } }));
    try {
        Assets::build_eq_list(json { { "id", 2 } });
        FAIL() << "accepted an object";
    } catch (std::invalid_argument const& error) {
        EXPECT_STREQ(error.what(), "config_stream/equip: expected a list of records, got object");
    }
    // Id 1 is from the first, accepted list; it is still found after the object with id 2 was
    // refused.
    EXPECT_TRUE(Assets::eq_list.contains(1));
    // A JSON text that holds two brackets, not an empty array, so it is refused like the object
    // above.
    EXPECT_THROW(Assets::build_emoji_list(json("[]")), std::invalid_argument);
}

}
