/*
 * Builds a wearable item from its JSON record and answers for its name, wardrobe tab, body
 * coverage and thumbnail. The constructor reads the plain fields first, because the category
 * depends on the type and the drawing is looked up by the unique name. Thumbnails are rendered
 * anew on each call from the drawing found at construction, and coverage comes from the fixed
 * TYPES table.
 */
#include "app/util/GameConfig/Equip.h"

#include "app/util/Locale.h"
#include "platform/core/Json.h"

#include <algorithm>

using vx::Json;

// Only the text "0" or a number equal to zero gives 0. A missing key and any other value, such as
// "00" or false, give 1.
static int sale_flag(nlohmann::json const& config)
{
    auto const* sale = Json::find(config, "sale");
    if (!sale)
        return 1;
    bool is_zero = (sale->is_string() && sale->get_ref<std::string const&>() == "0")
        || (sale->is_number() && sale->get<double>() == 0);
    return is_zero ? 0 : 1;
}

// The results are the values of Common::MALE, FEMALE and BOTH. Anything but the exact texts
// "female" and "both", a number included, counts as 0.
static int gender_code(nlohmann::json const& config)
{
    auto const* gender = Json::find(config, "gender");
    if (!gender || !gender->is_string())
        return 0;
    auto const& text = gender->get_ref<std::string const&>();
    if (text == "female")
        return 1;
    if (text == "both")
        return 3;
    return 0;
}

// sale_zeny copies zeny, which works because the class declares zeny first and members are
// initialised in declaration order.
Equip::Equip(nlohmann::json const& config, DrawingLookup const& drawings)
    : id(Json::integer(config, "id"))
    , unique(Json::text(config, "unique"))
    , name_en_US(Json::text(config, "name_en_US"))
    , name_zh_CN(Json::text(config, "name_zh_CN"))
    , name_jp_JP(Json::text(config, "name_jp_JP"))
    , name_th_TH(Json::text(config, "name_th_TH"))
    , sale(sale_flag(config))
    , type(Json::text(config, "eq_type"))
    , gender(gender_code(config))
    , minlvl(Json::integer(config, "minlvl"))
    , zeny(Json::integer(config, "emoji_zeny"))
    , sale_zeny(zeny)
    , sale_start(Json::integer(config, "emoji_sale_start"))
    , sale_end(Json::integer(config, "emoji_sale_end"))
    , use_filler(Json::integer(config, "use_filler"))
    , filler_colour(Json::text(config, "filler_colour"))
    , hide_hair(Json::integer(config, "hide_hair"))
{
    auto const* cat_code = Json::find(config, "cat");
    if (cat_code)
        cat = category(*cat_code, type);
    look_up_drawing(drawings);
}

void Equip::look_up_drawing(DrawingLookup const& drawings)
{
    // An item whose drawing is missing, or whose lookup fails, stays in the catalogue without
    // a picture, unreported. Only errors are caught: anything else is a fault of ours.
    try {
        // An empty lookup function ends up in the handler as well, as calling it throws
        // std::bad_function_call.
        auto definition = drawings(unique);
        if (!definition)
            return;
        drawing = definition->make_drawing();
        // Set last, so that a throw from make_drawing() leaves both members unset.
        item_class = std::move(definition);
    } catch (std::exception const&) {
    }
}

std::string const& Equip::name() const
{
    auto const& language = Locale::current_language;
    // English is the starting choice, so "en" and unknown languages need no branch.
    std::string const* named = &name_en_US;
    if (language == "cn" || language == "tw")
        named = &name_zh_CN;
    else if (language == "jp")
        named = &name_jp_JP;
    else if (language == "th")
        named = &name_th_TH;
    return named->empty() ? name_en_US : *named;
}

std::optional<vx::Bitmap> Equip::bitmapdata(double scale) const
{
    if (!drawing)
        return std::nullopt;
    double w = drawing->width() * scale;
    double h = drawing->height() * scale;
    // Written as a negation so that NaN is turned away too, along with a zero or negative scale.
    if (!(w > 0 && h > 0))
        return std::nullopt;
    // Thin drawings still get one pixel; the height is settled first, keeping the ratio.
    if (h < 1) {
        w = w / h;
        h = 1;
    }
    if (w < 1) {
        // This only makes the height larger, so it stays at least 1. A size of 0.2 by 0.5 becomes
        // 0.4 by 1 above and 1 by 2.5 here.
        h = h / w;
        w = 1;
    }
    // Checked after the enlarging, which can push a long thin drawing past the limit, and before
    // the casts to int.
    if (!(w <= vx::Bitmap::MAX_SIDE && h <= vx::Bitmap::MAX_SIDE))
        return std::nullopt;
    vx::Bitmap bitmap(static_cast<int>(w), static_cast<int>(h));
    // The picture keeps the requested scale even where the sides were raised to one pixel; only
    // the canvas grew.
    drawing->render(bitmap, vx::Matrix::translation(w / 2, h / 2) * vx::Matrix::scaling(scale, scale));
    return bitmap;
}

std::string Equip::category(nlohmann::json const& cat_code, std::string_view type)
{
    if (!cat_code.is_string())
        return {};
    auto const& code = cat_code.get_ref<std::string const&>();
    // Code "0" covers the face and hair, where the type itself names the tab; "face-other" is the
    // exception.
    if (code == "0") {
        if (type == "face-other")
            return "makeup";
        for (std::string_view face : { "hair", "eyebrows", "eyes", "mouth", "facial" })
            if (type == face)
                return std::string(face);
        return {};
    }
    static constexpr std::array<std::string_view, 7> BY_CODE {
        "top",
        "bottom",
        "onepiece",
        "feet",
        "accessories",
        "swimwear",
        "diving",
    };
    // "3" gives index 2, "onepiece". The length test comes first, so an empty code is never
    // indexed and "12" does not pass as "1".
    if (code.size() == 1 && code[0] >= '1' && code[0] <= '7')
        return std::string(BY_CODE[static_cast<std::size_t>(code[0] - '1')]);
    return {};
}

// The result points into the static table and stays valid; an unknown type gives nullptr, which
// both callers read as covering nothing.
static Equip::TypeInfo const* type_info(std::string_view type)
{
    auto it = std::find_if(
        Equip::TYPES.begin(), Equip::TYPES.end(), [type](Equip::TypeInfo const& info) { return info.name == type; });
    return it == Equip::TYPES.end() ? nullptr : &*it;
}

bool Equip::covers_top(std::string_view type)
{
    auto const* info = type_info(type);
    return info && info->covers_top;
}

bool Equip::covers_bottom(std::string_view type)
{
    auto const* info = type_info(type);
    return info && info->covers_bottom;
}
