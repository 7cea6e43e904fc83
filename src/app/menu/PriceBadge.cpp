/*
 * Draws a price next to a coin on a base strip and takes no touches itself. The constructor leaves
 * the label empty; show_price fills it and centres it on the strip.
 */
#include "app/menu/PriceBadge.h"

#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/util/TextStyles.h"
#include "platform/gfx/Image.h"
#include "platform/text/TextStyle.h"
#include "platform/ui/Label.h"

#include <string>

PriceBadge::PriceBadge(MenuKit& kit, float width, float cell_side, std::uint32_t colour)
    : m_base_height(cell_side / 4)
{
    set_name("price");
    auto base = std::make_shared<vx::Image>(kit.picture("ico_item_zeny_base"));
    base->set_width(width);
    base->set_height(m_base_height);
    add_child(base);
    float coin_side = cell_side / 5;
    auto coin = std::make_shared<vx::Image>(kit.picture("ico_item_zeny"));
    coin->set_width(coin_side);
    coin->set_height(coin_side);
    // With a cell side of 140 the base is 35 high and the coin 28 wide, placed at x 7 and y 3.5.
    // The coin ends at 35 and the text starts at 38.5.
    coin->set_position(m_base_height * 0.2f, (m_base_height - coin_side) / 2);
    add_child(coin);
    m_price = std::make_shared<vx::Label>(std::string(), TextStyles::price(cell_side / 7, colour));
    m_price->set_name("text");
    m_price->set_x(m_base_height * 0.3f + coin_side);
    add_child(m_price);
    set_touchable(false);
}

void PriceBadge::show_price(std::int64_t price)
{
    m_price->set_text(std::to_string(price));
    // The height comes from the new text's layout, so the text must be set first.
    m_price->set_y((m_base_height - m_price->layout().height()) / 2);
}

void PriceBadge::set_colour(std::uint32_t colour)
{
    auto style = m_price->style();
    style.color = colour;
    m_price->set_style(style);
}
