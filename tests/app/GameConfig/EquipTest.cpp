#include "FakeDrawing.h"

#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/Equip.h"

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

Equip make_equip(json const& config)
{
    return Equip(config, nullptr);
}

TEST(Equip, FieldsComeFromTheirKeys)
{
    auto equip = make_equip({
        { "id", "10057" }, { "unique", "hair_01" }, { "name_en_US", "Bob" }, { "name_zh_CN", "波波" },
        { "name_jp_JP", "ボブ" }, { "name_th_TH", "บ๊อบ" }, { "sale", "1" }, { "eq_type", "hair" },
        { "cat", "0" }, { "gender", "female" }, { "minlvl", "2" }, { "emoji_zeny", "150" },
        { "emoji_sale_start", 1400000000 }, { "emoji_sale_end", "1500000000" }, { "use_filler", "1" },
        { "filler_colour", "ffcc00" }, { "hide_hair", 1 },
        // Keys of the emoji configuration's naming that the equipment does not read.
        { "zeny", 999 }, { "sale_zeny", 999 },
    });
    EXPECT_EQ(equip.id, 10057);
    EXPECT_EQ(equip.unique, "hair_01");
    EXPECT_EQ(equip.name_en_US, "Bob");
    EXPECT_EQ(equip.name_zh_CN, "波波");
    EXPECT_EQ(equip.name_jp_JP, "ボブ");
    EXPECT_EQ(equip.name_th_TH, "บ๊อบ");
    EXPECT_EQ(equip.sale, 1);
    EXPECT_EQ(equip.type, "hair");
    EXPECT_EQ(equip.cat, "hair");
    EXPECT_EQ(equip.gender, 1);
    EXPECT_EQ(equip.minlvl, 2);
    EXPECT_EQ(equip.zeny, 150);
    EXPECT_EQ(equip.sale_zeny, 150);
    EXPECT_EQ(equip.sale_start, 1400000000);
    EXPECT_EQ(equip.sale_end, 1500000000);
    EXPECT_EQ(equip.use_filler, 1);
    EXPECT_EQ(equip.filler_colour, "ffcc00");
    EXPECT_EQ(equip.hide_hair, 1);
}

TEST(Equip, MissingOrUnusableKeysGiveDefaults)
{
    for (auto const& config : { json::object(), json { { "id", "abc" }, { "emoji_zeny", "12abc" }, { "minlvl", true } } }) {
        SCOPED_TRACE(config.dump());
        auto equip = make_equip(config);
        EXPECT_EQ(equip.id, 0);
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

TEST(Equip, SaleIsOffOnlyForZero)
{
    struct Case {
        json sale;
        int expected;
    };
    for (auto const& [sale, expected] : std::vector<Case> {
             { "0", 0 }, { 0, 0 }, { 0.0, 0 }, { "1", 1 }, { 1, 1 }, { "no", 1 }, { "0.0", 1 }, { "", 1 }, { nullptr, 1 } }) {
        SCOPED_TRACE(sale.dump());
        EXPECT_EQ(make_equip({ { "sale", sale } }).sale, expected);
    }
}

TEST(Equip, GenderCodesAreExactTexts)
{
    struct Case {
        json gender;
        int expected;
    };
    for (auto const& [gender, expected] : std::vector<Case> {
             { "male", Common::MALE }, { "female", Common::FEMALE }, { "both", Common::BOTH },
             { "Both", 0 }, { "unisex", 0 }, { 1, 0 }, { 3, 0 }, { "1", 0 } }) {
        SCOPED_TRACE(gender.dump());
        EXPECT_EQ(make_equip({ { "gender", gender } }).gender, expected);
    }
}

TEST(Equip, CategoryFollowsTheCatCodeAndForFaceItemsTheType)
{
    struct Case {
        json cat;
        char const* type;
        char const* expected;
    };
    for (auto const& [cat, type, expected] : std::vector<Case> {
             { "0", "hair", "hair" }, { "0", "eyebrows", "eyebrows" }, { "0", "eyes", "eyes" },
             { "0", "mouth", "mouth" }, { "0", "facial", "facial" }, { "0", "face-other", "makeup" },
             { "0", "hat", "" }, { "0", "makeup", "" }, { "1", "hat", "top" }, { "2", "hair", "bottom" },
             { "3", "", "onepiece" }, { "4", "boots", "feet" }, { "5", "ear", "accessories" },
             { "6", "top-inner", "swimwear" }, { "7", "divingsuit", "diving" }, { 1, "top-inner", "" },
             { 0, "hair", "" }, { "8", "hair", "" }, { "01", "top-inner", "" }, { "", "hair", "" },
             { nullptr, "hair", "" } }) {
        SCOPED_TRACE(cat.dump() + " " + type);
        EXPECT_EQ(make_equip({ { "cat", cat }, { "eq_type", type } }).cat, expected);
    }
    EXPECT_EQ(make_equip({ { "eq_type", "hair" } }).cat, "");
}

TEST(Equip, WhatATypeCovers)
{
    struct Case {
        char const* type;
        bool top;
        bool bottom;
    };
    for (auto const& [type, top, bottom] : std::vector<Case> {
             { "top-inner", true, false }, { "top-outer", true, false }, { "bot-inner", false, true },
             { "bot-outer", false, true }, { "fullsuitereplace", true, true }, { "divingsuit", true, true },
             { "fullsuitereplace_inner", false, false }, { "socks", false, false }, { "cape", false, false } }) {
        SCOPED_TRACE(type);
        EXPECT_EQ(Equip::covers_top(type), top);
        EXPECT_EQ(Equip::covers_bottom(type), bottom);
    }
}

TEST(Equip, DrawingIsLookedUpByExactUniqueName)
{
    auto definition = std::make_shared<FakeItemClass>(4, 2);
    std::vector<std::string> asked;
    DrawingLookup packs = [&](std::string const& name) -> std::shared_ptr<ItemClass const> {
        asked.push_back(name);
        return name == "shirt_01" ? definition : nullptr;
    };

    Equip found({ { "unique", "shirt_01" } }, packs);
    EXPECT_EQ(found.item_class, definition);
    ASSERT_TRUE(found.drawing);
    EXPECT_EQ(found.drawing->width(), 4);

    Equip missing({ { "unique", "Shirt_01" } }, packs);
    EXPECT_FALSE(missing.item_class);
    EXPECT_FALSE(missing.drawing);
    EXPECT_FALSE(missing.bitmapdata());
    EXPECT_EQ(asked, (std::vector<std::string> { "shirt_01", "Shirt_01" }));
}

TEST(Equip, AFailingLookupOrAnEmptyDefinitionLeavesNoDrawing)
{
    DrawingLookup throwing = [](std::string const&) -> std::shared_ptr<ItemClass const> {
        throw std::runtime_error("pack broken");
    };
    Equip failed({ { "unique", "x" }, { "emoji_zeny", 5 } }, throwing);
    EXPECT_FALSE(failed.item_class);
    EXPECT_FALSE(failed.drawing);
    EXPECT_EQ(failed.zeny, 5);

    DrawingLookup hollow = [](std::string const&) { return std::make_shared<FakeItemClass>(-1, -1); };
    Equip empty({ { "unique", "x" } }, hollow);
    EXPECT_FALSE(empty.item_class);
    EXPECT_FALSE(empty.drawing);
}

TEST(Equip, ThumbnailSizeNeverDropsBelowOnePixel)
{
    struct Case {
        double w, h, scale;
        int bitmap_w, bitmap_h;
        double origin_x, origin_y;
    };
    for (auto const& c : std::vector<Case> {
             { 10, 0.5, 1, 20, 1, 10, 0.5 },
             { 0.5, 10, 1, 1, 20, 0.5, 10 },
             // Height first: 0.2 x 0.5 becomes 0.4 x 1, then 1 x 2.5.
             { 0.2, 0.5, 1, 1, 2, 0.5, 1.25 },
             { 5, 3, 1, 5, 3, 2.5, 1.5 },
             { 100, 50, 0.25, 25, 12, 12.5, 6.25 },
             { 7.9, 3.9, 1, 7, 3, 3.95, 1.95 } }) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.scale);
        auto definition = std::make_shared<FakeItemClass>(c.w, c.h);
        Equip equip({ { "unique", "x" } }, [&](std::string const&) { return definition; });
        auto bitmap = equip.bitmapdata(c.scale);
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->width(), c.bitmap_w);
        EXPECT_EQ(bitmap->height(), c.bitmap_h);
        ASSERT_TRUE(*definition->last_call);
        EXPECT_DOUBLE_EQ((*definition->last_call)->scale, c.scale);
        EXPECT_DOUBLE_EQ((*definition->last_call)->origin_x, c.origin_x);
        EXPECT_DOUBLE_EQ((*definition->last_call)->origin_y, c.origin_y);
        // Transparent but for the origin pixel the drawing put there.
        int painted = 0;
        for (int y = 0; y < bitmap->height(); ++y)
            for (int x = 0; x < bitmap->width(); ++x)
                painted += bitmap->pixel(x, y) != 0;
        EXPECT_EQ(painted, 1);
        EXPECT_EQ(bitmap->pixel(static_cast<int>(c.origin_x), static_cast<int>(c.origin_y)), 0xff0000ffu);
    }
}

TEST(Equip, NoThumbnailForAnEmptyOrOversizedDrawing)
{
    for (auto [w, h, scale] : { std::tuple { 0.0, 10.0, 1.0 }, { 10.0, 0.0, 1.0 }, { 10.0, 10.0, 0.0 },
             { 20000.0, 10.0, 1.0 }, { 10.0, 0.0001, 1.0 } }) {
        SCOPED_TRACE(testing::Message() << w << " x " << h << " at " << scale);
        auto definition = std::make_shared<FakeItemClass>(w, h);
        Equip equip({ { "unique", "x" } }, [&](std::string const&) { return definition; });
        ASSERT_TRUE(equip.drawing);
        EXPECT_FALSE(equip.bitmapdata(scale));
    }
}

TEST(IdKey, OnlyThePlainDecimalFormNamesAnId)
{
    struct Case {
        json key;
        std::optional<std::int64_t> expected;
    };
    for (auto const& [key, expected] : std::vector<Case> {
             { 10057, 10057 }, { "10057", 10057 }, { 10057.0, 10057 }, { "0", 0 }, { "-3", -3 },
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
    EXPECT_EQ(map.find("10057"), map.find(10057));
    EXPECT_TRUE(map.contains(std::string_view("7")));
    EXPECT_FALSE(map.find("010057"));
    EXPECT_FALSE(map.find(10058));
    map.set(std::int64_t { 10057 }, "hat");
    EXPECT_EQ(*map.find("10057"), "hat");
    EXPECT_EQ(map.size(), 2u);
    EXPECT_EQ(map.begin()->first, 7);
}

class Catalogue : public testing::Test {
protected:
    void TearDown() override { Assets::reset(); }
};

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
                          }),
        nullptr);
    EXPECT_FALSE(Assets::eq_list.contains(1));
    EXPECT_FALSE(Assets::eq_list.contains(2));
    EXPECT_TRUE(Assets::eq_list.contains(3));
    EXPECT_TRUE(Assets::eq_list.contains("4"));
    ASSERT_TRUE(Assets::eq_list.find("5"));
    EXPECT_EQ(Assets::eq_list.find("5")->zeny, 20);
    EXPECT_EQ(Assets::eq_list.size(), 3u);

    Assets::build_emoji_list(json::array({
        { { "id", "11" }, { "active", "0" } },
        { { "id", "12" }, { "emoji_zeny", 1 } },
        { { "id", 12 }, { "emoji_zeny", 2 } },
    }));
    EXPECT_EQ(Assets::emoji_list.count("11"), 0u);
    ASSERT_EQ(Assets::emoji_list.count("12"), 1u);
    EXPECT_EQ(Assets::emoji_list.at("12").zeny, 2);
}

TEST_F(Catalogue, AStreamThatIsNotAListIsRefusedAndLosesNothing)
{
    Assets::build_eq_list(json::array({ { { "id", 1 } } }), nullptr);
    try {
        Assets::build_eq_list(json { { "id", 2 } }, nullptr);
        FAIL() << "accepted an object";
    } catch (std::invalid_argument const& error) {
        EXPECT_STREQ(error.what(), "config_stream/equip: expected a list of records, got object");
    }
    EXPECT_TRUE(Assets::eq_list.contains(1));
    EXPECT_THROW(Assets::build_emoji_list(json("[]")), std::invalid_argument);
}

}
