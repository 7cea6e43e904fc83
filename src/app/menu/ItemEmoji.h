#pragma once

#include "app/menu/ItemCustom.h"

#include <map>
#include <memory>
#include <string>

class Emoji;
class PersonalThumbnails;
class PriceBadge;

class MenuKit;

namespace vx {
class Button;
class Image;
class Quad;
class Texture;
}

// A cell of the emoji grid: the template's thumbnail, white dividers, the in-use and trial
// marks, the favourite heart, and a price badge while the emoji is not owned. Selecting an owned emoji applies it;
// selecting another one starts a trial with the buy bar.
class ItemEmoji : public ItemCustom {
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // Emoji id to its thumbnail, kept for the run and shared by every cell (not on Android,
        // where each cell owns the texture of what it shows).
        std::map<std::string, std::shared_ptr<vx::Texture>, std::less<>> cache_texture;
        // The user's own thumbnails, shown over the pack's once ready; null when turned off.
        std::shared_ptr<PersonalThumbnails> personal;
    };
    static State s_state;

public:
    static inline std::map<std::string, std::shared_ptr<vx::Texture>, std::less<>>& cache_texture
        = s_state.cache_texture;
    static inline std::shared_ptr<PersonalThumbnails>& personal = s_state.personal;

    explicit ItemEmoji(MenuKit& kit);

    // Owned by the user (its id, as a whole number, is in the own emoji list) or free.
    static bool is_owned(Emoji const& emoji);

    // What the cell shows now.
    bool bPurchased { false };

    // Shows the newest thumbnail of the emoji the cell shows.
    void show_thumbnail();

    static void reset();

protected:
    void initialize() override;
    void commitData() override;
    void changeSelected() override;

private:
    void show_marks();
    void make_heart(float cell_width, float cell_height);
    std::shared_ptr<vx::Texture> thumbnail_of(Emoji const& emoji);

    std::shared_ptr<vx::Image> m_thumbnail;
    std::shared_ptr<vx::Texture> m_own_texture;
    std::shared_ptr<vx::Image> m_selected_mark;
    std::shared_ptr<vx::Image> m_trial_mark;
    std::shared_ptr<vx::Quad> m_bottom_divider;
    std::shared_ptr<vx::Quad> m_right_divider;
    std::shared_ptr<PriceBadge> m_badge;
    std::shared_ptr<vx::Button> m_heart;
    MenuKit& m_kit;
};
