#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/vector/Drawing.h"
#include "platform/vector/DrawingDefinition.h"
#include "platform/vector/PackRegistry.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The drawing definition registered under exactly that name, or nullptr. The boot's is the
// app-wide pack registry; any other is for checking how a failing lookup is taken.
using DrawingLookup = std::function<std::shared_ptr<vx::DrawingDefinition const>(std::string_view name)>;

// One wearable item of the equipment catalogue, built from one object of the equipment
// configuration. A missing key gives 0 or the empty text (none); construction never fails.
// Records are read-only once built.
class Equip {
public:
    // What every known equipment type covers, which decides the fallback underwear.
    struct TypeInfo {
        std::string_view name;
        bool covers_top;
        bool covers_bottom;
    };

    // Every type the mannequin knows how to wear; any other type is owned and kept but never drawn.
    static constexpr std::array<TypeInfo, 34> TYPES { {
        { "hair", false, false },
        { "eyebrows", false, false },
        { "eyes", false, false },
        { "mouth", false, false },
        { "facial", false, false },
        { "face-other", false, false },
        { "head-cover", false, false },
        { "specs", false, false },
        { "goggles", false, false },
        { "ear", false, false },
        { "earring", false, false },
        { "hat", false, false },
        { "divinghood", false, false },
        { "top-inner", true, false },
        { "top-outer", true, false },
        { "bot-inner", false, true },
        { "bot-outer", false, true },
        { "scarf", false, false },
        { "necklace", false, false },
        { "tie", false, false },
        // A bodysuit is a whole outfit: no underwear goes over it.
        { "fullsuitereplace_inner", true, true },
        { "fullsuitereplace", true, true },
        { "divingsuit", true, true },
        { "airtank", false, false },
        { "tail", false, false },
        { "watch", false, false },
        { "hand-held", false, false },
        { "gloves", false, false },
        { "divinggloves", false, false },
        { "socks", false, false },
        { "stockings", false, false },
        { "boots", false, false },
        { "shoes", false, false },
        { "flippers", false, false },
    } };

    // The wardrobe's category tabs, in tab order.
    static constexpr std::array<std::string_view, 13> CATEGORIES {
        "hair",
        "eyebrows",
        "eyes",
        "mouth",
        "facial",
        "makeup",
        "top",
        "bottom",
        "onepiece",
        "feet",
        "accessories",
        "swimwear",
        "diving",
    };

    // Built after the picture packs are registered, since the drawing is looked up here.
    explicit Equip(nlohmann::json const& config, DrawingLookup const& drawings = vx::PackRegistry::drawing);

    std::int64_t id { 0 };
    std::string unique;
    std::string name_en_US;
    std::string name_zh_CN;
    std::string name_jp_JP;
    std::string name_th_TH;
    int sale { 1 };
    std::string type;
    std::string cat;
    int gender { 0 };
    std::int64_t minlvl { 0 };
    std::int64_t zeny { 0 };
    std::int64_t sale_zeny { 0 };
    std::int64_t sale_start { 0 };
    std::int64_t sale_end { 0 };
    std::int64_t use_filler { 0 };
    std::string filler_colour;
    std::int64_t hide_hair { 0 };
    // Both set, or both none when no drawing is registered under unique or the lookup fails;
    // the mannequin makes its own drawings from item_class, thumbnails use drawing.
    std::shared_ptr<vx::DrawingDefinition const> item_class;
    std::optional<vx::Drawing> drawing;

    // The item's name in the current language; the simplified Chinese one for traditional
    // Chinese, which the catalogue does not name, and the English one where a name is missing.
    std::string const& name() const;

    // A transparent thumbnail of the drawing at scale, centred on the drawing's origin, never
    // below one pixel a side; none without a drawing, for an empty drawing, or past Bitmap::MAX_SIDE.
    std::optional<vx::Bitmap> bitmapdata(double scale = 1) const;

    // The wardrobe category of a "cat" code and a type; empty when the item is under no tab.
    static std::string category(nlohmann::json const& cat_code, std::string_view type);
    static bool covers_top(std::string_view type);
    static bool covers_bottom(std::string_view type);

private:
    void look_up_drawing(DrawingLookup const& drawings);
};
