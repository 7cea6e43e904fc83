/*
 * Draws a friend's row from a social record and colours its frame by whether that person stands in
 * the current emoji. initialize() builds the pictures once, commitData() refills them for each new
 * entry, and clicked() tints the background during a touch.
 */
#include "app/menu/ItemPax.h"

#include "app/menu/ImageProfile.h"
#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/TextStyles.h"
#include "platform/core/Json.h"
#include "platform/gfx/Quad.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

// With an avatar_count of 1 the loop checks p1 and p2; an unknown emoji leaves -1, which is
// clamped to 0, so p1 alone is checked. An empty id matches nobody, even a player without a
// portal_id.
bool ItemPax::in_a_place(std::string const& social_id)
{
    std::int64_t friends = -1;
    auto emoji = Assets::emoji_list.find(GameState::curr_emoji);
    if (emoji != Assets::emoji_list.end())
        friends = emoji->second.avatar_count;
    // "p1" counts with every emoji, "p2" from two people on, "p3" from three.
    for (std::int64_t place = 1; place <= std::max<std::int64_t>(friends, 0) + 1 && place <= 3; ++place) {
        auto const* player = GameState::player_at("p" + std::to_string(place));
        if (player && !social_id.empty() && player->portal_id == social_id)
            return true;
    }
    return false;
}

ItemPax::ItemPax(MenuKit& kit)
    : m_kit(kit)
{
}

bool ItemPax::framed() const
{
    return m_frame && m_frame->color() == ACCENT;
}

void ItemPax::initialize()
{
    ItemGroupCustom::initialize();
    float width = m_kit.width();
    float height = m_kit.height() / 12;
    set_size(width, height);
    m_background = std::make_shared<vx::Quad>(width, height, BACKGROUND);
    add_child(m_background);
    // For a row 100 high the frame is 85 wide with a margin of 7.5, so it starts at x 15 and the
    // name at x 115.
    float side = height * 0.85f;
    float margin = (height - side) / 2;
    m_frame = std::make_shared<vx::Quad>(side, side, FRAME);
    m_frame->set_position(margin * 2, margin);
    add_child(m_frame);
    float inner = side * 0.9f;
    m_picture = std::make_shared<ImageProfile>(m_kit.picture("loading_profile_pic"));
    m_picture->set_name("picture");
    m_picture->set_size(inner, inner);
    m_picture->set_position(m_frame->x() + (side - inner) / 2, margin + (side - inner) / 2);
    add_child(m_picture);
    m_name = std::make_shared<vx::Label>(std::string(), TextStyles::body(height / 4, NAME));
    m_name->set_name("name");
    float left = m_frame->x() + side + margin * 2;
    m_name->set_size(width - left - margin, 0);
    m_name->set_x(left);
    add_child(m_name);
}

void ItemPax::commitData()
{
    auto const* record = data().get<nlohmann::json>();
    if (!record || !record->is_object())
        return;
    // Named by the person's id, so the control channel finds the row.
    set_name(vx::Json::text(*record, "id"));
    m_name->set_text(record->value("name", std::string()));
    // The label can be centred only after its text is set, since its height comes from the layout.
    m_name->set_y((m_background->height() - m_name->layout().height()) / 2);
    m_picture->set_source(ImageProfile::address_of(*record));
    // The colour is worked out here alone, so after a change of places the rows need
    // update_buttons() to show it.
    m_frame->set_color(in_a_place(record->value("id", std::string())) ? ACCENT : FRAME);
}

void ItemPax::clicked(bool down)
{
    m_background->set_color(down ? PRESSED : BACKGROUND);
}
