#pragma once

#include "app/menu/ItemCustom.h"

#include "platform/geometry/Point.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

class Equip;
class MenuKit;
class PlayerConfig;
class PriceBadge;

namespace vx {
class Image;
class Quad;
class Texture;
}

// A cell of the wardrobe grid: the item's thumbnail (or a skin swatch), white dividers, the
// worn and trial marks, and a price badge while the item is not owned. Selecting an owned item
// wears it or takes it off; selecting another one tries it on with the buy bar raised.
class ItemEquip : public ItemCustom {
public:
    // The entry of one of the five skin tones in the "skin" category.
    struct Skin {
        std::int64_t id { 1 };
    };

    // What a cell asks of the wardrobe tab it belongs to, which makes every cell with these.
    struct Wardrobe {
        // The player of the selected place, or null.
        std::function<PlayerConfig*()> selected_player;
        std::function<bool(PlayerConfig const&, Equip const&)> is_owned;
        std::function<bool(PlayerConfig const&, Equip const&)> is_worn;
        // Wears the item of the cell at an index, or takes it off when it is worn.
        std::function<void(Equip const&, int index)> wear;
        std::function<void(std::int64_t skin)> choose_skin;
        // Back to the worn outfit, bar down, nothing selected.
        std::function<void()> withdraw;
        std::function<void(std::string const&)> show_edit_text;
    };

    static constexpr std::uint32_t PRICE_COVERED = 0x2B2430;
    static constexpr std::uint32_t PRICE_SHORT = 0xE0203A;

    ItemEquip(MenuKit& kit, Wardrobe wardrobe);

private:
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // Equipment id to its thumbnail, kept for the run and shared by every cell (not on Android,
        // where each cell owns the texture of what it shows).
        std::map<std::int64_t, std::shared_ptr<vx::Texture>> cache_texture;
        // The bare head the face items are shown on, made once from the skeleton pack, and the
        // point of it that sits on the neck.
        std::shared_ptr<vx::Texture> face;
        vx::Point face_pivot;
    };
    static State s_state;

public:
    static inline std::map<std::int64_t, std::shared_ptr<vx::Texture>>& cache_texture = s_state.cache_texture;

    // The item counts as owned for the selected player (always while a character is created).
    bool bPurchased { false };

    static void reset();

protected:
    void initialize() override;
    void commitData() override;
    void changeSelected() override;
    void reSelected() override;

private:
    void lay_out_column();
    void draw_skin(Skin const& skin);
    void draw_equip(Equip const& equip);
    void show_thumbnail(std::shared_ptr<vx::Texture> texture, float width, float height);
    // Eyes, brows, mouths and make-up are shown on a small face, in the place they take on it;
    // false when the item or the skeleton pack gives nothing to place them by.
    bool show_on_face(Equip const& equip);
    static std::shared_ptr<vx::Texture> face_picture();
    void show_marks(Equip const& equip);
    std::shared_ptr<vx::Texture> thumbnail_of(Equip const& equip, float scale);
    std::shared_ptr<vx::Texture> skin_picture(std::int64_t id);

    std::shared_ptr<vx::Image> m_face;
    std::shared_ptr<vx::Image> m_thumbnail;
    std::shared_ptr<vx::Texture> m_own_texture;
    std::shared_ptr<vx::Image> m_worn_mark;
    std::shared_ptr<vx::Image> m_trial_mark;
    std::shared_ptr<vx::Quad> m_right_divider;
    std::shared_ptr<PriceBadge> m_badge;
    MenuKit& m_kit;
    Wardrobe m_wardrobe;
};
