/*
 * Draws one entry of a four-column wardrobe grid, either a skin or a piece of equipment, and
 * passes taps on to m_wardrobe and the kit. commitData sends the entry to draw_skin or draw_equip,
 * which settle bPurchased before the marks, the badge and the selection hooks rely on it. Face
 * items are laid over a bare head by show_on_face, and when that is not possible they are drawn
 * alone like other equipment. Owned items are worn on selection; others start a trial, which a
 * second tap withdraws.
 */
#include "app/menu/ItemEquip.h"

#include "app/Mannequin.h"
#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/menu/PriceBadge.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameConfig/Equip.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "platform/core/Log.h"
#include "platform/gfx/GeneratedTexture.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Texture.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/vector/PackRegistry.h"

#include <algorithm>

namespace {

constexpr std::uint32_t DIVIDER = 0xFFFFFF;
// The marks leave the dividers free, except in the last column, which has no right divider.
constexpr float MARK_SHARE = 0.98f;
// The longer side of a drawing fills this share of the cell: 120 in a cell of 160.
constexpr float THUMBNAIL_SHARE = 0.75f;
// The skin picture of the bare head, whose face the face items are shown on.
constexpr std::string_view FACE = "head_1";

// Goes by exact category names; an item of another category is drawn without the head.
bool is_face_item(Equip const& equip)
{
    return equip.cat == "eyebrows" || equip.cat == "eyes" || equip.cat == "mouth" || equip.cat == "facial"
        || equip.cat == "makeup";
}

}

ItemEquip::State ItemEquip::s_state;

ItemEquip::ItemEquip(MenuKit& kit, Wardrobe wardrobe)
    : m_kit(kit)
    , m_wardrobe(std::move(wardrobe))
{
}

void ItemEquip::reset()
{
    s_state = {};
}

void ItemEquip::initialize()
{
    ItemCustom::initialize();
    // Four cells share a row, each one unit narrower than a quarter of the kit's width: 159 for a
    // width of 640.
    float side = m_kit.width() / 4 - 1;
    float divider = side / 60;
    set_size(side, side);

    // Added before the thumbnail, so that a face item lies over the head. The picture given here
    // is replaced by show_on_face before the image is made visible.
    m_face = std::make_shared<vx::Image>(m_kit.picture("equip_thumb_current"));
    m_face->set_name("face");
    m_face->set_visible(false);
    add_child(m_face);

    // A stand-in until a thumbnail is drawn, so the cell has a picture object to retexture.
    m_thumbnail = std::make_shared<vx::Image>(m_kit.picture("equip_thumb_current"));
    m_thumbnail->set_name("thumbnail");
    m_thumbnail->set_visible(false);
    add_child(m_thumbnail);

    auto bottom_divider = std::make_shared<vx::Quad>(side, divider, DIVIDER);
    bottom_divider->set_y(side - divider);
    add_child(bottom_divider);
    m_right_divider = std::make_shared<vx::Quad>(divider, side, DIVIDER);
    m_right_divider->set_x(side - divider);
    add_child(m_right_divider);

    m_worn_mark = std::make_shared<vx::Image>(m_kit.picture("equip_thumb_selected"));
    m_worn_mark->set_name("selected");
    m_trial_mark = std::make_shared<vx::Image>(m_kit.picture("equip_thumb_current"));
    m_trial_mark->set_name("current");
    for (auto const& mark : { m_worn_mark, m_trial_mark }) {
        mark->set_visible(false);
        add_child(mark);
    }

    float badge_width = side * 0.9f;
    m_badge = std::make_shared<PriceBadge>(m_kit, badge_width, side, PRICE_COVERED);
    // Centred across the cell, with its base resting on the bottom divider.
    m_badge->set_position((side - badge_width) / 2, side - divider - m_badge->base_height());
    add_child(m_badge);
}

void ItemEquip::lay_out_column()
{
    float side = explicit_width();
    // Positions 3, 7 and 11 end a row. In other columns a cell of 120 has a divider of 2 and marks
    // of 117.6, which just clear it.
    bool last_column = (index() + 1) % 4 == 0;
    float mark = last_column ? side : side * MARK_SHARE;
    for (auto const& each : { m_worn_mark, m_trial_mark }) {
        each->set_width(mark);
        each->set_height(mark);
    }
    m_right_divider->set_visible(!last_column);
}

void ItemEquip::commitData()
{
    lay_out_column();
    // The entry answers for the type it holds and gives null for the other, so an entry of neither
    // type gets its layout and nothing more.
    if (auto const* skin = data().get<Skin>())
        draw_skin(*skin);
    else if (auto const* equip = data().get<Equip>())
        draw_equip(*equip);
}

void ItemEquip::draw_skin(Skin const& skin)
{
    set_name(std::to_string(skin.id));
    // Skins are never for sale here, which also makes reSelected ignore them.
    bPurchased = true;
    m_badge->set_visible(false);
    m_trial_mark->set_visible(false);
    auto* player = m_wardrobe.selected_player();
    m_worn_mark->set_visible(player && player->skin == skin.id);
    auto texture = skin_picture(skin.id);
    if (!texture) {
        m_thumbnail->set_visible(false);
        return;
    }
    float side = explicit_height();
    // The skin fills the cell's height and keeps its proportions: a texture of 100 by 200 in a
    // cell of 160 becomes 80 wide. The lower bound of 1 keeps a zero height from dividing.
    float width = side * static_cast<float>(texture->width()) / std::max(1.0f, static_cast<float>(texture->height()));
    show_thumbnail(std::move(texture), width, side);
}

std::shared_ptr<vx::Texture> ItemEquip::skin_picture(std::int64_t id)
{
    std::string name = "equip_skin_" + std::to_string(id);
    if (Common::os != Common::ANDROID)
        return m_kit.picture(name);
    // On Android the cell owns what it shows and makes it again on every redraw.
    m_own_texture.reset();
    // A name without a bitmap leaves the texture null, and draw_skin then hides the thumbnail.
    if (auto bitmap = vx::PackRegistry::picture_bitmap(name + "::png"))
        m_own_texture = vx::Texture::from_bitmap(std::move(*bitmap));
    return m_own_texture;
}

void ItemEquip::draw_equip(Equip const& equip)
{
    set_name(std::to_string(equip.id));
    auto* player = m_wardrobe.selected_player();
    // Without a selected player nothing counts as owned, and is_owned is not asked.
    bPurchased = player && m_wardrobe.is_owned(*player, equip);

    float side = explicit_width();
    // Hidden first because show_on_face shows it again only on success; a reused cell would
    // otherwise keep the head of its former item.
    m_face->set_visible(false);
    if (!(is_face_item(equip) && show_on_face(equip))) {
        std::shared_ptr<vx::Texture> texture;
        if (equip.drawing && equip.drawing->width() > 0 && equip.drawing->height() > 0) {
            // The tighter side decides: a drawing of 200 by 100 in a cell of 160 allows 0.6 and
            // 1.2, so 0.6 is taken and the result is 120 by 60.
            double scale = std::min(
                THUMBNAIL_SHARE * side / equip.drawing->width(), THUMBNAIL_SHARE * side / equip.drawing->height());
            texture = thumbnail_of(equip, static_cast<float>(scale));
        }
        if (texture) {
            float width = static_cast<float>(texture->width());
            float height = static_cast<float>(texture->height());
            show_thumbnail(std::move(texture), width, height);
        } else {
            m_thumbnail->set_visible(false);
        }
    }

    show_marks(equip);
    // Nothing to pay for what is owned or free.
    bool priced = !bPurchased && equip.zeny > 0;
    m_badge->set_visible(priced);
    if (priced) {
        // Needs a user record with enough zeny: 500 covers a price of 300, while no record at all
        // gives the colour for short funds.
        m_badge->set_colour(GameState::me && GameState::me->zeny >= equip.zeny ? PRICE_COVERED : PRICE_SHORT);
        m_badge->show_price(equip.zeny);
    }
}

void ItemEquip::show_thumbnail(std::shared_ptr<vx::Texture> texture, float width, float height)
{
    float side = explicit_width();
    m_thumbnail->set_texture(std::move(texture));
    m_thumbnail->set_width(width);
    m_thumbnail->set_height(height);
    m_thumbnail->set_position((side - width) / 2, (side - height) / 2);
    m_thumbnail->set_visible(true);
}

// Returns false before touching either image, so draw_equip can still draw the item alone. On
// success it has placed both the head and the item, to one common scale.
bool ItemEquip::show_on_face(Equip const& equip)
{
    auto face = face_picture();
    if (!face || !equip.drawing || equip.drawing->children().empty() || equip.drawing->width() <= 0)
        return false;
    // The face children are drawn in the neck's space at one eighth, placed where the neck sits
    // in the drawing; the head picture is one pixel to the unit with the neck at its pivot.
    auto const& neck = equip.drawing->children().front();
    constexpr double EIGHTH = 1.0 / Mannequin::AVATAR_SCALE;
    // Example: a neck at (10, 20), a pivot of (80, 160) and a picture of 160 by 160 give a head at
    // (0, 0) that is 20 by 20 in the drawing's units.
    vx::Rect head { neck.x() - s_state.face_pivot.x * EIGHTH, neck.y() - s_state.face_pivot.y * EIGHTH,
        face->width() * EIGHTH, face->height() * EIGHTH };
    // The scale is taken from head and item together, so an item reaching beyond the head shrinks
    // both instead of leaving its share of the cell. A union of 20 by 25 in a cell of 160 gives
    // 120 / 25 = 4.8.
    vx::Rect both = head.united(equip.drawing->bounds());
    float side = explicit_width();
    auto scale = static_cast<float>(THUMBNAIL_SHARE * side / std::max(both.width, both.height));
    auto texture = thumbnail_of(equip, scale);
    if (!texture)
        return false;
    // Where the drawing's origin falls in the cell.
    float origin_x = (side - static_cast<float>(both.width) * scale) / 2 - static_cast<float>(both.x) * scale;
    // The union's own offset is taken off because it need not start at the origin: with y -5,
    // height 25 and scale 4.8 in a cell of 160, the margin is 20 and the origin lies at 20 + 24 =
    // 44.
    float origin_y = (side - static_cast<float>(both.height) * scale) / 2 - static_cast<float>(both.y) * scale;
    // The pointer is given away here; the size needed below was already taken into head.
    m_face->set_texture(std::move(face));
    m_face->set_position(origin_x + static_cast<float>(head.x) * scale, origin_y + static_cast<float>(head.y) * scale);
    m_face->set_width(static_cast<float>(head.width) * scale);
    m_face->set_height(static_cast<float>(head.height) * scale);
    m_face->set_visible(true);
    // The thumbnail is centred on the drawing's origin.
    float width = static_cast<float>(texture->width());
    float height = static_cast<float>(texture->height());
    show_thumbnail(std::move(texture), width, height);
    // Must follow show_thumbnail, which centres the picture in the cell and would undo this
    // position.
    m_thumbnail->set_position(origin_x - width / 2, origin_y - height / 2);
    return true;
}

std::shared_ptr<vx::Texture> ItemEquip::face_picture()
{
    // One head texture serves all cells. While the factory or the picture is missing the result
    // stays null, and the next call tries again.
    if (!s_state.face && Assets::mannequin_factory) {
        auto const& pack = Assets::mannequin_factory->pack();
        int index = pack.find_picture(FACE);
        if (index >= 0) {
            auto const& picture = pack.pictures()[static_cast<std::size_t>(index)];
            s_state.face = vx::Texture::from_bitmap(picture.bitmap);
            s_state.face_pivot = picture.pivot;
        }
    }
    return s_state.face;
}

// The cache goes by the item's id and not by the scale, so a cached texture keeps the scale it was
// first drawn at.
std::shared_ptr<vx::Texture> ItemEquip::thumbnail_of(Equip const& equip, float scale)
{
    bool own_texture = Common::os == Common::ANDROID;
    if (!own_texture) {
        auto cached = cache_texture.find(equip.id);
        if (cached != cache_texture.end())
            return cached->second;
    }
    std::shared_ptr<vx::Texture> texture;
    try {
        // Drawn again after a lost context rather than kept twice in memory.
        if (auto bitmap = equip.bitmapdata(scale))
            texture = vx::GeneratedTexture::create(*bitmap, [id = equip.id, scale] {
                // The callback may run long after this call, so it holds the id and looks the item
                // up again instead of keeping a reference. An item that is gone, or has no bitmap,
                // yields an empty one.
                auto const* item = Assets::eq_list.find(id);
                return item ? item->bitmapdata(scale).value_or(vx::Bitmap()) : vx::Bitmap();
            });
    } catch (std::exception const& error) {
        vx::Log::warning("equipment " + std::to_string(equip.id) + ": thumbnail: " + error.what());
    }
    if (own_texture) {
        // The texture shown before goes with this redraw.
        m_own_texture = texture;
        return texture;
    }
    // A failed drawing is not cached, so the next redraw tries again.
    if (texture)
        cache_texture[equip.id] = texture;
    return texture;
}

void ItemEquip::changeSelected()
{
    if (auto const* skin = data().get<Skin>()) {
        // Losing the selection needs no action for a skin; its worn mark is set by draw_skin.
        if (is_selected())
            m_wardrobe.choose_skin(skin->id);
        return;
    }
    auto const* equip = data().get<Equip>();
    if (!equip)
        return;
    // Remembered because the selection may be taken back below, after which is_selected() no
    // longer tells that this call acted. Taking it back marks the cell again, and this test keeps
    // that second run from wearing the item twice.
    bool handled = is_selected();
    if (handled) {
        if (bPurchased) {
            m_wardrobe.wear(*equip, index());
            // In the editor the cell stays selected until the server has answered.
            if (!m_kit.state().bEditMode)
                set_is_selected(false);
        } else {
            // Still the position selected before: going from cell 4 to cell 6 opens the buy bar,
            // while another tap on 6 leads to reSelected.
            if (current_selected != index())
                m_kit.show_equip_buy(*equip);
            current_selected = index();
        }
    }
    show_marks(*equip);
    // In create mode a worn item has normally given up its selection by now, so the remembered
    // flag lets its name appear all the same.
    if (is_selected() || (handled && m_kit.state().bCreateMode))
        m_wardrobe.show_edit_text(equip->name());
}

void ItemEquip::reSelected()
{
    // Only an item on trial can be withdrawn; owned items and skins stop here.
    if (bPurchased || !data().get<Equip>())
        return;
    m_wardrobe.withdraw();
}

void ItemEquip::show_marks(Equip const& equip)
{
    auto* player = m_wardrobe.selected_player();
    bool worn = player && m_wardrobe.is_worn(*player, equip);
    // The two marks exclude each other through the selection. A selected item that is worn, or
    // owned but not worn, shows neither.
    m_worn_mark->set_visible(!is_selected() && worn);
    m_trial_mark->set_visible(is_selected() && !worn && !bPurchased);
}
