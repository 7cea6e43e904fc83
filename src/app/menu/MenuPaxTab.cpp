/*
 * Lets the user fill an emoji's places with people and open the wardrobe for one of them. A tapped
 * place becomes the selected player, and the picker then lists the user and the friends who match
 * the search. A chosen person with the app is stored through GameState::get_player_config, whose
 * replies move the menu on; a friend without it gets an invite. The controls live in the
 * class-level s_state, so replies test its kit before they touch anything. The constructor must
 * set that kit first, since each builder reaches sizes and pictures through it.
 */
#include "app/menu/MenuPaxTab.h"

#include "app/EmojiFrame.h"
#include "app/menu/Dialog.h"
#include "app/menu/ImageProfile.h"
#include "app/menu/ItemPax.h"
#include "app/menu/MenuKit.h"
#include "app/menu/MenuState.h"
#include "app/menu/PopUpScreen.h"
#include "app/menu/Popup.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/Locale.h"
#include "app/util/TextStyles.h"
#include "app/util/custom/PixelMaskDisplayObject.h"
#include "app/util/network/NetworkData.h"
#include "platform/core/Json.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Texture.h"
#include "platform/text/CaseFold.h"
#include "platform/ui/Button.h"
#include "platform/ui/GroupHeader.h"
#include "platform/ui/GroupedList.h"
#include "platform/ui/Label.h"
#include "platform/ui/SimpleScrollBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include <algorithm>

namespace {

// These keys name the places throughout: in s_state.places, in the button maps of MenuState and in
// GameState's player maps. Their order matches CENTRES, which is read by the same index.
std::string const PLACES[] = { "p1", "p2", "p3" };
// Fractions of the stage width where the middle of each place button falls. With a width of 400
// the buttons are 100 wide and start at 30, 150 and 270, which leaves 20 between neighbours.
constexpr float CENTRES[] = { 0.2f, 0.5f, 0.8f };
constexpr std::uint32_t PROMPT = 0x9A949A;

// A header row on a white band; the band is lower than the row, so groups stand apart.
class PaxHeader : public vx::GroupHeader {
public:
    // For a row height of 120 and a band of 80, the band starts at 20 and leaves 20 of the row
    // uncovered above and below it.
    PaxHeader(float width, float height, float band)
    {
        set_size(width, height);
        // The band sits in the middle of the row, behind the title.
        auto white = std::make_shared<vx::Quad>(width, band, 0xFFFFFF);
        white->set_y((height - band) / 2);
        set_background(white);
        label().set_style(TextStyles::heading(height / 4, MenuPaxTab::NAME));
        label().set_size(width, 0);
    }
};

// A record without the "installed" field counts as not installed, so that friend is listed among
// the others and gets an invite when chosen.
bool is_installed(nlohmann::json const& record)
{
    auto const* installed = vx::Json::find(record, "installed");
    return installed && vx::Json::truth(*installed);
}

// Takes the pointers by value so that it can reorder them without touching the friend map. Friends
// with equal names keep the order in which they were collected, because the sort is stable.
std::vector<vx::ListItem> sorted_by_name(std::vector<nlohmann::json const*> people)
{
    // Character codes decide, so capitals come before small letters.
    std::stable_sort(people.begin(), people.end(),
        [](auto const* a, auto const* b) { return vx::Json::text(*a, "name") < vx::Json::text(*b, "name"); });
    std::vector<vx::ListItem> items;
    for (auto const* person : people)
        items.push_back(vx::ListItem::ref(*person));
    return items;
}

}

MenuPaxTab::State MenuPaxTab::s_state;

MenuPaxTab::MenuPaxTab(MenuKit& menu_kit, vx::PopUpLayer& pop_ups)
    : m_panel(std::make_shared<vx::Control>())
{
    // This has to come before everything below: kit() throws while the pointer is null, and the
    // sizes, the pictures and the shared state are all reached through it.
    s_state.kit = &menu_kit;
    m_panel->set_name("panel_pax");
    m_panel->set_size(kit().width(), kit().panel_height());
    m_panel->set_y(kit().frame_height());
    m_panel->add_child(std::make_shared<vx::Quad>(kit().width(), kit().panel_height(), PANEL));
    m_panel->set_visible(false);
    make_places();
    make_picker(pop_ups);
    // Comes last because it writes into the picker title, the search field, the place labels and
    // the "nobody" controls, which the two builders above create.
    update_text();
}

void MenuPaxTab::make_places()
{
    float width = kit().width();
    float side = width / 4;
    float middle = kit().panel_height() / 2;
    auto places = std::make_shared<vx::Control>();
    places->set_name("places");
    auto edits = std::make_shared<vx::Control>();
    edits->set_name("edit");
    m_panel->add_child(places);
    m_panel->add_child(edits);
    // Within a place the order of adding matters: the button lies lowest, then the clipped
    // picture, then the change mark and the texts, so that the picture does not cover the mark.
    for (int i = 0; i < 3; ++i) {
        std::string const& key = PLACES[i];
        Place place;
        float left = width * CENTRES[i] - side / 2;
        float top = middle - side / 2;

        place.button = std::make_shared<vx::Button>();
        place.button->set_name(key);
        place.button->set_skin(vx::ButtonState::Up, kit().picture("btn_pax_on"));
        place.button->set_skin(vx::ButtonState::Disabled, kit().picture("btn_pax_off"));
        place.button->set_size(side, side);
        place.button->set_position(left, top);
        // The key is captured by copy, so the handler keeps its own string after this loop step
        // has ended.
        place.button->triggered.connect([key] { pick_for(key); });
        places->add_child(place.button);

        // The picture is a tenth smaller than the button and centred on it, so the button's edge
        // stays visible as a frame. For a side of 100 the picture is 90 wide, set in by 5.
        float inner = side * 0.9f;
        place.picture = std::make_shared<ImageProfile>(kit().picture("loading_profile_pic"));
        place.picture->set_name("picture_" + key);
        place.picture->set_size(inner, inner);
        places->add_child(rounded(place.picture, inner, left + (side - inner) / 2, top + (side - inner) / 2));

        place.mark = std::make_shared<vx::Image>(kit().picture("ico_change"));
        float mark = side / 4;
        place.mark->set_width(mark);
        // The height follows the texture's proportions: a mark 25 wide from a 50 by 40 picture
        // becomes 20 high.
        place.mark->set_height(mark * place.mark->texture()->height() / place.mark->texture()->width());
        place.mark->set_position(left, top);
        place.mark->set_touchable(false);
        place.mark->set_visible(false);
        places->add_child(place.mark);

        float name_size = side / 7;
        place.name = std::make_shared<vx::Label>(std::string(), TextStyles::heading(name_size, NAME));
        place.name->set_name("name_" + key);
        place.name->set_size(side * 1.15f, 0);
        // The label is 15% wider than the button, so it moves left by half of that, 7.5%, to stay
        // centred over it.
        place.name->set_position(left - side * 0.075f, top - name_size * 1.6f);
        places->add_child(place.name);

        place.hint = std::make_shared<vx::Label>(std::string(), TextStyles::frame_hint(side / 8));
        place.hint->set_name("hint_" + key);
        place.hint->set_size(side * 0.9f, 0);
        place.hint->set_touchable(false);
        place.hint->set_visible(false);
        places->add_child(place.hint);

        auto edit_skin = kit().picture("btn_pax_edit_off");
        float edit_width = side * 0.75f;
        float edit_height = edit_width * edit_skin->height() / edit_skin->width();
        place.edit = std::make_shared<vx::Button>();
        place.edit->set_name(key);
        place.edit->set_skin(vx::ButtonState::Up, edit_skin);
        place.edit->set_skin(vx::ButtonState::Down, kit().picture("btn_pax_edit_on"));
        place.edit->set_label_style(TextStyles::label(edit_height * 0.45f));
        place.edit->set_size(edit_width, edit_height);
        place.edit->set_position(left + (side - edit_width) / 2, top + side + side * 0.08f);
        place.edit->set_visible(false);
        // The player is changed before the tab is switched, so the selection is already made when
        // the wardrobe tab opens.
        place.edit->triggered.connect([key] {
            kit().change_current_player(key);
            kit().state().tab_bot->set_selected_index(MenuKit::TAB_EQUIP);
        });
        edits->add_child(place.edit);

        // The shared maps take their pointers before the record is moved into s_state; after the
        // move the local `place` no longer holds its controls.
        kit().state().pax_button[key] = place.button;
        kit().state().pax_edit_button[key] = place.edit;
        s_state.places[key] = std::move(place);
        // Looks the place up by key, so it works only once the record is in the map. Every place
        // starts empty and disabled until update_pax_buttons() fills it.
        clear(key);
    }
}

void MenuPaxTab::make_picker(vx::PopUpLayer& pop_ups)
{
    float width = kit().width();
    float height = kit().height();
    s_state.picker = std::make_unique<PopUpScreen>(pop_ups, "pax_container", width, height);
    auto& picker = s_state.picker->view();
    picker.add_child(std::make_shared<vx::Quad>(width, height, PopUpScreen::GROUND));

    auto close = std::make_shared<vx::Button>();
    close->set_name("btn_close");
    close->set_skin(vx::ButtonState::Up, kit().picture("btn_close_off"));
    close->set_skin(vx::ButtonState::Down, kit().picture("btn_close_on"));
    close->triggered.connect([] { close_picker(); });
    float header = s_state.picker->add_header(std::make_shared<vx::Label>(), close);

    float bar_width = width * 0.9f;
    float bar_height = height * 0.06f;
    // A quarter of the bar's height is left free above the bar, and the list below starts 1.25 bar
    // heights down, which leaves the same gap. With a stage height of 1000 the bar is 60 high,
    // starts 15 under the header and the list starts 90 under it.
    float bar_top = header + bar_height * 0.25f;
    auto bar = std::make_shared<vx::Image>(kit().picture("search_bar"));
    bar->set_width(bar_width);
    bar->set_height(bar_height);
    bar->set_position((width - bar_width) / 2, bar_top);
    bar->set_touchable(false);
    picker.add_child(bar);
    auto icon = std::make_shared<vx::Image>(kit().picture("ico_search"));
    float icon_side = bar_height * 0.55f;
    icon->set_width(icon_side);
    icon->set_height(icon_side);
    icon->set_position(bar->x() + bar_height * 0.3f, bar_top + (bar_height - icon_side) / 2);
    icon->set_touchable(false);
    picker.add_child(icon);

    auto search = std::make_shared<vx::TextInput>();
    search->set_name("pax_search");
    search->set_text_style(TextStyles::body(bar_height * 0.4f, NAME));
    search->set_prompt_style(TextStyles::body(bar_height * 0.4f, PROMPT));
    float field_left = icon->x() + icon_side + bar_height * 0.25f;
    // The field takes what is left of the bar between the icon and a right margin of 0.3 bar
    // heights. For a bar 360 wide and 60 high starting at x 20, the icon runs from 38 to 71, the
    // field starts at 86 and is 276 wide.
    search->set_size(bar->x() + bar_width - field_left - bar_height * 0.3f, bar_height);
    search->set_position(field_left, bar_top);
    search->changed.connect([] { update_pax_list(); });
    picker.add_child(search);
    kit().state().pax_search = search;
    // Has to be set before make_list(), which adds the list and the "nobody" notice to this
    // container.
    kit().state().pax_container = s_state.picker->shared_view();

    make_list(bar_top + bar_height * 1.25f);
}

void MenuPaxTab::make_list(float top)
{
    float width = kit().width();
    float height = kit().height() - top;
    auto list = std::make_shared<vx::GroupedList>();
    list->set_name("pax_list");
    list->set_size(width, height);
    list->set_y(top);
    list->set_row_height(kit().height() / 12);
    list->set_header_height(height / 8);
    // The kit is looked up when a row is made, not when the list is built.
    list->set_item_renderer_factory([] { return std::make_shared<ItemPax>(kit()); });
    // The row height given here must equal the one passed to set_header_height(), and the band
    // takes two thirds of it.
    list->set_header_factory([width, height] { return std::make_shared<PaxHeader>(width, height / 8, height / 12); });
    if (auto bar = kit().make_scroll_bar())
        list->set_scroll_bar(bar);
    list->changed.connect([] { chosen(); });
    kit().state().pax_container->add_child(list);
    kit().state().pax_list = list;
    // Added after the list so that the notice lies over it.
    make_nobody_found(top);
}

void MenuPaxTab::make_nobody_found(float top)
{
    float width = kit().width();
    float row = kit().height() / 12;
    auto nobody = std::make_shared<vx::Control>();
    nobody->set_name("nobody");
    nobody->set_size(width, row * 2.5f);
    nobody->set_y(top + row * 0.5f);
    s_state.nobody_text = std::make_shared<vx::Label>(std::string(), TextStyles::heading(row / 4, NAME));
    s_state.nobody_text->set_name("text");
    s_state.nobody_text->set_size(width, 0);
    nobody->add_child(s_state.nobody_text);

    float button_width = width * 0.5f;
    float button_height = row * 0.8f;
    // The button gets no skin of its own, so this quad of the same size and position serves as its
    // ground. It is not touchable, and the button added after it receives the tap.
    auto ground = std::make_shared<vx::Quad>(button_width, button_height, ItemPax::ACCENT);
    ground->set_position((width - button_width) / 2, row);
    ground->set_touchable(false);
    nobody->add_child(ground);
    auto clear = std::make_shared<vx::Button>();
    clear->set_name("btn_clear_search");
    clear->set_label_style(TextStyles::heading(button_height * 0.4f));
    clear->set_size(button_width, button_height);
    clear->set_position(ground->x(), ground->y());
    clear->triggered.connect([] { kit().state().pax_search->set_text({}); });
    nobody->add_child(clear);
    s_state.clear_search = clear;

    nobody->set_visible(false);
    kit().state().pax_container->add_child(nobody);
    s_state.nobody = nobody;
}

void MenuPaxTab::update_text()
{
    s_state.picker->set_title(Locale::t("Select a Friend"));
    kit().state().pax_search->set_prompt(Locale::t("Search for Friend"));
    for (auto const& [key, place] : s_state.places) {
        place.edit->set_label(Locale::t("Edit"));
        place.hint->set_text(Locale::t("Tap to add a friend"));
        auto const& button = *place.button;
        // Done after the text is set, because the centring uses the height of the laid-out text,
        // which can differ between languages.
        place.hint->set_position(button.x() + (button.explicit_width() - place.hint->explicit_width()) / 2,
            button.y() + (button.explicit_height() - place.hint->layout().height()) / 2);
    }
    s_state.nobody_text->set_text(Locale::t("No friend matches your search."));
    s_state.clear_search->set_label(Locale::t("Clear search"));
}

// Matches the places to the current emoji. The avatar_count read here is one less than the number
// of places in use: 0 uses p1, 1 uses p1 and p2, 2 uses all three. Another count, an unknown emoji
// or a menu without places leaves the buttons as they are.
void MenuPaxTab::update_pax_buttons()
{
    if (s_state.places.empty() || GameState::curr_emoji.empty())
        return;
    auto emoji = Assets::emoji_list.find(GameState::curr_emoji);
    if (emoji == Assets::emoji_list.end())
        return;
    auto has_player = [](std::string const& place) { return GameState::player_at(place) != nullptr; };
    switch (emoji->second.avatar_count) {
    case 0:
        fill("p1");
        clear("p2");
        clear("p3");
        // The selection must not stay on a place this emoji does not have, or the picker and the
        // wardrobe would act on a hidden player.
        if (kit().state().current_selected_player != "p1")
            kit().change_current_player("p1");
        break;
    case 1:
        fill("p1");
        fill("p2");
        clear("p3");
        // When p3 drops out, the selection falls back to p2 if someone stands there and otherwise
        // to p1. A selection of p1 or p2 is kept.
        if (kit().state().current_selected_player == "p3")
            kit().change_current_player(has_player("p2") ? "p2" : "p1");
        break;
    case 2:
        fill("p1");
        fill("p2");
        fill("p3");
        break;
    default:
        break;
    }
}

std::shared_ptr<vx::DisplayObject> MenuPaxTab::rounded(
    std::shared_ptr<ImageProfile> const& picture, float side, float x, float y)
{
    // Square profile pictures take the rounded shape of the place button they lie on.
    auto clip = std::make_shared<PixelMaskDisplayObject>();
    clip->set_name("clip");
    // The place button's own skin is the mask, scaled to the picture's side, so the corners of
    // both keep the same proportions.
    auto shape = std::make_shared<vx::Image>(kit().picture("btn_pax_on"));
    shape->set_width(side);
    shape->set_height(side);
    clip->set_mask(shape);
    clip->add_child(picture);
    clip->set_position(x, y);
    // The button under it takes the touch.
    clip->set_touchable(false);
    return clip;
}

// The pointer leads into the map and holds until reset() replaces the record. An unknown key gives
// null, which fill() and clear() treat as nothing to do.
MenuPaxTab::Place* MenuPaxTab::place_named(std::string const& key)
{
    auto found = s_state.places.find(key);
    return found == s_state.places.end() ? nullptr : &found->second;
}

void MenuPaxTab::fill(std::string const& key)
{
    auto* place = place_named(key);
    if (!place)
        return;
    auto const* player = GameState::player_at(key);
    if (player) {
        // Stays empty when the player is neither the user nor in the friend list; the name is
        // still shown then, because it comes from the player's own config.
        std::optional<std::string> address;
        if (GameState::fb_me.is_object() && player->portal_id == vx::Json::text(GameState::fb_me, "id")) {
            address = ImageProfile::address_of(GameState::fb_me);
        } else {
            auto friend_record = GameState::fb_friend_list.find(player->portal_id);
            if (friend_record != GameState::fb_friend_list.end())
                address = ImageProfile::address_of(friend_record->second);
        }
        place->picture->set_source(address);
        place->picture->set_visible(true);
        place->name->set_text(player->portal_name);
        place->mark->set_visible(true);
        place->edit->set_enabled(true);
        place->edit->set_visible(true);
    } else {
        clear(key);
    }
    // The place being dressed stands out; the others keep the plain button.
    place->edit->set_skin(vx::ButtonState::Up,
        kit().picture(key == kit().state().current_selected_player ? "btn_pax_selected" : "btn_pax_edit_off"));
    // Must follow clear(), which disables the button and hides the hint. An empty place the emoji
    // uses still has to accept a tap to open the picker.
    place->button->set_enabled(true);
    place->hint->set_visible(!player);
}

// Shuts a place completely, with neither a tap nor a hint. That is the final state for places the
// emoji lacks, while fill() uses it as a first step for empty ones.
void MenuPaxTab::clear(std::string const& key)
{
    auto* place = place_named(key);
    if (!place)
        return;
    place->button->set_enabled(false);
    place->picture->set_source(std::nullopt);
    place->name->set_text({});
    place->mark->set_visible(false);
    place->edit->set_enabled(false);
    place->edit->set_visible(false);
    place->hint->set_visible(false);
}

void MenuPaxTab::pick_for(std::string const& place)
{
    if (!s_state.picker)
        return;
    // Notes the place that place_person() will fill. It is written directly, and
    // change_current_player() is called only once the person's config has arrived.
    kit().state().current_selected_player = place;
    kit().state().pax_search->set_text({});
    // Refreshes explicitly so that the list is current on opening even if the search field was
    // already empty.
    update_pax_list();
    s_state.picker->show();
}

void MenuPaxTab::close_picker()
{
    if (!s_state.picker)
        return;
    kit().state().pax_search->clear_focus();
    s_state.picker->hide();
}

// Rebuilds the groups from the friend map and the search text: the user first under an empty
// title, then friends with the app, then the rest. A group without matches is left out, title
// included.
void MenuPaxTab::update_pax_list()
{
    if (!kit().state().pax_list)
        return;
    std::string const& search = kit().state().pax_search->text();
    std::vector<nlohmann::json const*> with_app;
    std::vector<nlohmann::json const*> others;
    for (auto const& [id, record] : GameState::fb_friend_list) {
        if (!vx::CaseFold::contains(vx::Json::text(record, "name"), search))
            continue;
        (is_installed(record) ? with_app : others).push_back(&record);
    }
    std::vector<vx::ListGroup> groups;
    if (GameState::me && GameState::fb_me.is_object() && vx::CaseFold::contains(GameState::me->portal_name, search))
        groups.push_back({ {}, { vx::ListItem::ref(GameState::fb_me) } });
    if (!with_app.empty())
        groups.push_back({ Locale::t("Friends with Vexamo"), sorted_by_name(std::move(with_app)) });
    if (!others.empty())
        groups.push_back({ Locale::t("Other Friends"), sorted_by_name(std::move(others)) });
    // Reads `groups` before the next line moves it away. An empty list with an empty search shows
    // no notice, since then no search is to blame.
    s_state.nobody->set_visible(groups.empty() && !search.empty());
    kit().state().pax_list->set_groups(std::move(groups));
    // Lays the list out at once, so that the loop below sees the rows of the new groups.
    kit().state().pax_list->validate();
    for (auto* row : kit().state().pax_list->renderers())
        if (auto* pax = dynamic_cast<ItemPax*>(row)) {
            pax->update_buttons();
            break;
        }
}

void MenuPaxTab::chosen()
{
    auto item = kit().state().pax_list->selected_item();
    auto const* record = item.get<nlohmann::json>();
    if (!record)
        return;
    // The user's row is recognised by the address of its record, not by id. It is placed directly,
    // whatever its "installed" field says.
    bool own = record == &GameState::fb_me;
    if (own || is_installed(*record))
        place_person(*record);
    else
        invite(vx::Json::text(*record, "id"));
}

// Puts the person into the selected place and first removes them from any other. If someone at p2
// is chosen for p1, the p2 entries go from both player maps and the frame redraws p2 before the
// config for p1 is requested. Someone already at the chosen place skips that step, but the config
// is still requested.
void MenuPaxTab::place_person(nlohmann::json const& record)
{
    std::string id = vx::Json::text(record, "id");
    std::string place = kit().state().current_selected_player;
    auto here = GameState::config_fb_players.find(place);
    if (here == GameState::config_fb_players.end() || here->second != id) {
        // A person stands in one place at most.
        for (auto const& other : PLACES) {
            // The loop walks the fixed keys, not the map, so erasing an entry does not disturb it.
            auto there = GameState::config_fb_players.find(other);
            if (other == place || there == GameState::config_fb_players.end() || there->second != id)
                continue;
            GameState::config_fb_players.erase(there);
            GameState::config_players.erase(other);
            if (auto* frame = EmojiFrame::instance())
                frame->update_equip(other);
        }
    }
    Popup::show(Locale::t("Loading... Please Standby."));
    GameState::get_player_config(
        id, place,
        [place] {
            // The reply may arrive after reset(), when kit() would throw, so each of the three
            // callbacks tests the pointer first.
            if (!s_state.kit)
                return;
            // The frame shows who now stands there, whether or not the wardrobe redraws it too.
            if (auto* frame = EmojiFrame::instance())
                frame->update_equip(place);
            // Uses the captured place, because the shared selection may have changed while the
            // request was running.
            kit().change_current_player(place);
            close_picker();
            Popup::hide();
        },
        [info = record] {
            if (!s_state.kit)
                return;
            // Works on a copy of the record made when the request was sent, so it does not depend
            // on the friend list staying unchanged until the reply.
            kit().new_character_mode(info);
            close_picker();
            Popup::hide();
        },
        [] {
            if (!s_state.kit)
                return;
            close_picker();
            Popup::hide();
        });
}

// Both outcomes end in a dialog, the second with the error text as received, unless the menu has
// gone in the meantime.
void MenuPaxTab::invite(std::string const& friend_id)
{
    NetworkData::facebook_request(
        friend_id,
        [] {
            if (s_state.kit)
                Dialog::show(Locale::t("You have sent an invite to your friend!"));
        },
        [](std::string const& error) {
            if (s_state.kit)
                Dialog::show(error);
        });
}

void MenuPaxTab::reset()
{
    // Drops the kit pointer together with the controls and the picker. From then on kit() throws,
    // and late replies return at their first test.
    s_state = {};
}

MenuKit& MenuPaxTab::kit()
{
    return MenuKit::required(s_state.kit, "MenuPaxTab");
}
