/*
 * Builds a touchable pill that shows the coin balance and keeps its label in step with a number
 * held in the menu's state. count_to animates that number, and a listener run every frame turns it
 * into text, so the two meet only in the shared record. Whatever else writes the number shows up
 * at the next frame as well.
 */
#include "app/menu/CoinDisplay.h"

#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/util/TextStyles.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Juggler.h"
#include "platform/gfx/Texture.h"
#include "platform/gfx/TiledImage.h"
#include "platform/gfx/Tween.h"

#include <cmath>
#include <string>

CoinDisplay::CoinDisplay(MenuKit& kit, float width, float height)
    : m_kit(kit)
{
    set_name("btn_zeny");
    set_size(width, height);
    auto tile = m_kit.picture("add_zeny_tile");
    auto end = m_kit.picture("add_zeny_end");
    // The end piece keeps its proportions: a picture 40 wide and 80 high becomes 30 wide on a
    // display 60 high.
    float end_width = end->width() * height / end->height();
    // The tiles are scaled to the height, so the area they cover is given unscaled.
    float tile_scale = height / tile->height();
    auto tiles = std::make_shared<vx::TiledImage>(tile, (width - end_width) / tile_scale, tile->height());
    tiles->set_scale(tile_scale);
    add_child_at(tiles, 0);
    auto cap = std::make_shared<vx::Image>(end);
    cap->set_height(height);
    cap->set_width(end_width);
    cap->set_x(width - end_width);
    add_child_at(cap, 1);
    auto coin = std::make_shared<vx::Image>(m_kit.picture("ico_zeny"));
    coin->set_name("ico_zeny");
    coin->set_width(height * 1.1f);
    coin->set_height(height * 1.1f);
    coin->set_position(-height * 0.3f, -height * 0.05f);
    add_child(coin);

    set_label_style(TextStyles::label(height * 0.6f));
    set_content_align(vx::TextAlign::Right);
    set_padding(end_width * 0.6f);
    refresh();
    add_enter_frame_listener([this](vx::EnterFrameEvent const&) { refresh(); });
}

void CoinDisplay::count_to(std::int64_t balance)
{
    auto& juggler = m_kit.juggler();
    // The balance shown lives in the menu's record, which outlives this display.
    auto* display = &m_kit.state().display;
    // An earlier count still running would write the same number each frame and could finish by
    // setting the older balance.
    juggler.remove_tweens_of(display);
    juggler.tween(display, ZENY_SECONDS, vx::Transitions::ease_out)
        .animate([display] { return static_cast<float>(display->zeny); },
            [display](float value) { display->zeny = value; }, static_cast<float>(balance))
        // Exact at the end, whatever a float holds of a large balance.
        .on_complete([display, balance] { display->zeny = static_cast<double>(balance); });
}

void CoinDisplay::refresh()
{
    // Rounded to the nearest whole coin, so 1234.6 halfway through a count reads 1235; the label
    // is set only when the text differs.
    std::string text = std::to_string(std::llround(m_kit.state().display.zeny));
    if (text != label())
        set_label(std::move(text));
}
