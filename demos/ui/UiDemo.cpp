// One screen with every control of the kit. With a display it opens a window; without one (or
// with --screenshot PATH) it draws one frame headless and writes it as a PNG.

#include "platform/codec/Png.h"
#include "platform/core/MainLoop.h"
#include "platform/core/SystemClock.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"
#include "platform/text/FontLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/GroupedList.h"
#include "platform/ui/Label.h"
#include "platform/ui/List.h"
#include "platform/ui/PopUpLayer.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/SimpleScrollBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

using namespace vx;

namespace {

constexpr int WIDTH = 720;
constexpr int HEIGHT = 1280;

// A rounded panel of one colour, drawn here since the demo has no picture packs.
std::shared_ptr<Texture> panel(std::uint32_t rgb, int size = 24, float radius = 8)
{
    // The pixels are computed in place, with smooth corners. A radius of half the size gives a
    // full disc, which the icon of the buy button uses.
    Bitmap bitmap(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // dx and dy tell how far a pixel's centre reaches into a corner zone and are 0 along
            // the straight part. For size 24 and radius 8, x = 0 and x = 23 both give 7.5, x = 7
            // gives 0.5, and x = 8 to 15 give 0.
            float dx = std::max({ radius - static_cast<float>(x) - 0.5f,
                static_cast<float>(x) + 0.5f - (static_cast<float>(size) - radius), 0.0f });
            float dy = std::max({ radius - static_cast<float>(y) - 0.5f,
                static_cast<float>(y) + 0.5f - (static_cast<float>(size) - radius), 0.0f });
            // Coverage fades across about one pixel at the arc. The corner pixel lies 10.6 away,
            // which gives -2.1 and so 0; the middle of an edge gives 8 - 7.5 + 0.5 = 1.
            float coverage = std::clamp(radius - std::hypot(dx, dy) + 0.5f, 0.0f, 1.0f);
            auto a = static_cast<std::uint32_t>(std::lround(coverage * 255));
            // Takes one byte of the 0xRRGGBB colour and multiplies it by alpha, because the bitmap
            // holds premultiplied pixels with alpha in the lowest byte. A channel of 255 at alpha
            // 128 becomes 128.
            auto channel = [&](int shift) { return (((rgb >> shift) & 0xFF) * a / 255) & 0xFF; };
            bitmap.set_pixel(x, y, (channel(16) << 24) | (channel(8) << 16) | (channel(0) << 8) | a);
        }
    return Texture::from_bitmap(std::move(bitmap));
}

TextStyle style(float size, std::uint32_t color, bool bold = false, TextAlign align = TextAlign::Left)
{
    TextStyle made;
    made.size = size;
    made.color = color;
    made.bold = bold;
    made.align = align;
    return made;
}

std::shared_ptr<Button> button(std::string name, std::string label, std::uint32_t up, std::uint32_t down)
{
    auto made = std::make_shared<Button>();
    made->set_name(std::move(name));
    made->set_skin(ButtonState::Up, panel(up));
    made->set_skin(ButtonState::Down, panel(down));
    // The panel is 24 pixels wide with corners of radius 8, so this rectangle is its middle third.
    // The corners keep their shape when the button is larger than the picture.
    made->set_skin_slices(Rect { 8, 8, 8, 8 });
    made->set_label(std::move(label));
    made->set_label_style(style(28, 0xFFFFFF, true));
    return made;
}

class PriceCell : public ListItemRenderer {
protected:
    void initialize() override
    {
        // Cells are 180 apart in the grid and 179 in size, which leaves a line of one point
        // between them.
        m_background = std::make_shared<Quad>(WIDTH / 4.0f - 1, WIDTH / 4.0f - 1, 0xF2F2F2);
        m_price = std::make_shared<Label>("", style(24, 0x333333, true));
        // Centring needs a width to work in, so the label gets that of the whole cell.
        m_price->set_size(WIDTH / 4.0f - 1, 0);
        m_price->set_style(style(24, 0x333333, true, TextAlign::Center));
        m_price->set_position(0, 70);
        add_child(m_background);
        add_child(m_price);
        set_size(WIDTH / 4.0f - 1, WIDTH / 4.0f - 1);
        // A touch that ends on the cell selects it. The handler only sets the state; the colour
        // follows in update.
        add_touch_listener([this](TouchEvent& event) {
            if (event.touch_on(*this, TouchPhase::Ended))
                set_is_selected(true);
        });
    }
    void update() override
    {
        if (auto const* price = data().get<int>())
            m_price->set_text(*price == 0 ? "Free" : std::to_string(*price));
        // Both colours are set here, not just the selected one, since the list reuses cells and
        // this one may have shown a selected entry before.
        m_background->set_color(is_selected() ? 0xFFD966 : 0xF2F2F2);
    }

private:
    std::shared_ptr<Quad> m_background;
    std::shared_ptr<Label> m_price;
};

class NameRow : public GroupedListItemRenderer {
protected:
    void initialize() override
    {
        m_name = std::make_shared<Label>("", style(24, 0x222222));
        m_name->set_position(20, 12);
        // The background goes in before the name, so the text is drawn on top.
        add_child(std::make_shared<Quad>(WIDTH / 2.0f, 52, 0xFAFAFA));
        add_child(m_name);
        set_size(WIDTH / 2.0f, 52);
    }
    void update() override
    {
        if (auto const* name = data().get<std::string>())
            m_name->set_text(*name);
    }

private:
    std::shared_ptr<Label> m_name;
};

// Holds what the screen needs after build has returned. List items refer to elements of prices and
// names, and handlers capture this, so neither vector may be resized afterwards and the object
// must not be moved or copied in its place.
struct Demo {
    std::vector<int> prices;
    std::vector<std::string> names { "Aiko", "Bunma", "คุณสมชาย", "陳小明", "Emma", "李華", "Yuki" };
    std::shared_ptr<Drawers> drawers;
    std::shared_ptr<PopUpLayer> pop_ups;
    std::shared_ptr<ProgressBar> progress;

    // Puts the screen together from the back to the front: the controls go into one screen, the
    // drawers wrap it, and the dialog lies on a layer above. It is meant for a single call, as a
    // second one would append to prices and could move elements that list items refer to.
    void build(Stage& stage)
    {
        auto screen = std::make_shared<Control>();
        screen->set_name("screen");
        screen->add_child(std::make_shared<Quad>(WIDTH, HEIGHT, 0xE8EEF4));

        TextStyle title = style(44, 0x1F3B57, true, TextAlign::Center);
        title.effect = { TextEffect::Kind::Glow, 0xFFFFFF, 4 };
        auto heading = std::make_shared<Label>("Vexamo 絵文字 · ภาษาไทย · 中文", title);
        heading->set_size(WIDTH, 0);
        heading->set_position(0, 24);
        screen->add_child(heading);

        auto menu = button("menu", "Menu", 0x5B7C99, 0x3E5A73);
        menu->set_size(140, 64);
        menu->set_position(20, 100);
        // The drawers do not exist yet at this point. The handler reaches them through this when
        // the button is pressed, by which time build has set the member.
        menu->triggered.connect([this] { drawers->toggle_left_drawer(0.25); });
        screen->add_child(menu);

        auto ok = button("ok", "Buy", 0x3BA55C, 0x2D7F47);
        ok->set_icon(ButtonState::Up, panel(0xFFD000, 28, 14));
        ok->set_gap(12);
        ok->set_size(220, 64);
        ok->set_position(180, 100);
        screen->add_child(ok);

        auto cancel = button("cancel", "Cancel", 0xD9534F, 0xA94442);
        cancel->set_size(220, 64);
        cancel->set_position(420, 100);
        // The disabled state has a skin of its own, which button() does not supply.
        cancel->set_enabled(false);
        cancel->set_skin(ButtonState::Disabled, panel(0xBBBBBB));
        screen->add_child(cancel);

        auto search = std::make_shared<TextInput>();
        search->set_name("search");
        search->set_size(680, 56);
        search->set_position(20, 184);
        search->set_background(std::make_shared<Quad>(680, 56, 0xFFFFFF));
        search->set_text_style(style(26, 0x222222));
        search->set_prompt("Search for Friend");
        search->set_prompt_style(style(26, 0x999999));
        // The limit is in place before the text is set; the sample text has five characters and
        // fits.
        search->set_max_chars(23);
        search->set_text("友達を探す");
        screen->add_child(search);

        auto tabs = std::make_shared<TabBar>();
        tabs->set_name("tabs");
        tabs->set_size(680, 64);
        tabs->set_position(20, 260);
        // Given before the items, so that the tabs made for them receive these skins. The
        // selection comes last because it needs the tabs; counted from zero, 2 is "equip".
        tabs->set_tab_initializer([](Button& tab, int) {
            tab.set_skin(ButtonState::Up, panel(0xC9D6E3));
            tab.set_skin(ButtonState::SelectedUp, panel(0x1F3B57));
            tab.set_skin_slices(Rect { 8, 8, 8, 8 });
            tab.set_label_style(style(26, 0xFFFFFF, true));
        });
        tabs->set_items({ "emoji", "pax", "equip", "done" });
        tabs->set_selected_index(2);
        screen->add_child(tabs);

        progress = std::make_shared<ProgressBar>(panel(0xC9D6E3), panel(0x3BA55C));
        progress->set_slices(Rect { 8, 8, 8, 8 }, Rect { 8, 8, 8, 8 });
        progress->set_size(680, 24);
        progress->set_position(20, 340);
        progress->set_value(0.62f);
        screen->add_child(progress);

        // Every seventh price is 0 and appears as "Free": entries 0, 7, 14 and so on. Entry 8
        // costs 240. The vector is complete before the items refer to it, since growing it could
        // move its elements.
        for (int i = 0; i < 200; ++i)
            prices.push_back(i % 7 == 0 ? 0 : i * 30);
        auto grid = std::make_shared<List>();
        grid->set_name("grid");
        grid->set_size(WIDTH, 540);
        grid->set_position(0, 380);
        // Four cells of 180 fill the width and three rows fill the height of 540, so the 200
        // entries make 50 rows with plenty to scroll.
        grid->set_cell_size(WIDTH / 4.0f, WIDTH / 4.0f);
        grid->set_item_renderer_factory([] { return std::make_shared<PriceCell>(); });
        auto bar = std::make_shared<SimpleScrollBar>(panel(0x1F3B57, 8, 3));
        bar->set_thumb_width(WIDTH / 100.0f);
        bar->set_padding(WIDTH / 100.0f);
        // The thumb's picture is 8 pixels high: 3 for each rounded end and 2 rows between them.
        // Only those two rows stretch along the bar's length, so the ends stay round.
        bar->set_thumb_slices(Rect { 0, 3, 8, 2 });
        grid->set_scroll_bar(bar);
        std::vector<ListItem> items;
        for (auto const& price : prices)
            items.push_back(ListItem::ref(price));
        grid->set_items(items);
        // Entry 5 is the second cell of the second row, with the price 150. Scrolling by 60 cuts
        // off the top third of the first row but leaves the selected cell in view.
        grid->set_selected_index(5);
        grid->set_scroll_position(60);
        screen->add_child(grid);

        auto friends = std::make_shared<GroupedList>();
        friends->set_name("friends");
        // Seven rows of 52 make 364 even without headers, more than the height of 340, so this
        // list scrolls too.
        friends->set_size(WIDTH / 2.0f, 340);
        friends->set_position(WIDTH / 2.0f, 930);
        friends->set_row_height(52);
        friends->set_header_height(40);
        friends->set_item_renderer_factory([] { return std::make_shared<NameRow>(); });
        friends->set_header_factory([] {
            // Each call makes a new header with its own background, since a display object can sit
            // in only one parent.
            auto header = std::make_shared<GroupHeader>();
            header->set_background(std::make_shared<Quad>(WIDTH / 2.0f, 40, 0xFFFFFF));
            header->label().set_style(style(22, 0x333333, true, TextAlign::Center));
            return header;
        });
        // The three groups take one, three and three of the seven names, by reference. The first
        // group has no title.
        friends->set_groups({ { "", { ListItem::ref(names[0]) } },
            { "Friends with Vexamo", { ListItem::ref(names[1]), ListItem::ref(names[2]), ListItem::ref(names[3]) } },
            { "Other Friends", { ListItem::ref(names[4]), ListItem::ref(names[5]), ListItem::ref(names[6]) } } });
        screen->add_child(friends);

        auto note = std::make_shared<Label>("Lists recycle their cells; the drawer opens from the menu button; the "
                                            "dialog on the pop-up layer takes every touch.",
            style(22, 0x444444));
        // The style helper has no setting for wrapping, so the label's style is copied, changed
        // and set again. The text then breaks at a width of 320, which leaves 20 free on either
        // side of the left half.
        TextStyle wrapped = note->style();
        wrapped.wrap = true;
        note->set_style(wrapped);
        note->set_size(WIDTH / 2.0f - 40, 0);
        note->set_position(20, 940);
        screen->add_child(note);

        auto side = std::make_shared<Control>();
        side->set_name("side");
        // At 0.85 of the width the drawer is 612 wide, so 108 points of the screen stay visible
        // beside it when it is open.
        side->add_child(std::make_shared<Quad>(WIDTH * 0.85f, HEIGHT, 0x2B3A4A));
        auto language = button("language", "Language", 0x2B3A4A, 0x1C2733);
        language->set_size(WIDTH * 0.85f, 80);
        language->set_content_align(TextAlign::Left);
        language->set_padding(24);
        language->set_position(0, 120);
        side->add_child(language);

        // The screen reaches the stage through the drawers and is not added to it directly. The
        // pop-up layer is added afterwards, so it lies over an open drawer as well.
        drawers = std::make_shared<Drawers>(screen);
        drawers->set_size(WIDTH, HEIGHT);
        drawers->set_left_drawer(side, WIDTH * 0.85f);
        stage.add_child(drawers);

        pop_ups = std::make_shared<PopUpLayer>(WIDTH, HEIGHT);
        stage.add_child(pop_ups);
        auto dialog = std::make_shared<Control>();
        dialog->set_name("dialog");
        // Covers the whole screen and is added first, so it dims everything behind the dialog
        // while box, message and button are drawn over it.
        auto shade = std::make_shared<Quad>(WIDTH, HEIGHT, 0x000000);
        shade->set_alpha(0.4f);
        dialog->add_child(shade);
        // A button serves as a plain box here for its sliced skin; disabled, it does not react to
        // touches itself.
        auto box = std::make_shared<Button>();
        box->set_skin(ButtonState::Up, panel(0xFFFFFF));
        box->set_skin_slices(Rect { 8, 8, 8, 8 });
        box->set_size(WIDTH * 0.85f, 260);
        // The box is 612 wide and starts at 54, so it sits in the middle with 54 on the right as
        // well. The message, narrower at 504, starts at 108 and is centred in the same way.
        box->set_position(WIDTH * 0.075f, 420);
        box->set_enabled(false);
        dialog->add_child(box);
        auto message = std::make_shared<Label>(
            "You have received 150 coins for logging in today!\n3 / 10", style(28, 0x222222, true, TextAlign::Center));
        TextStyle message_style = message->style();
        message_style.wrap = true;
        message->set_style(message_style);
        message->set_size(WIDTH * 0.7f, 0);
        message->set_position(WIDTH * 0.15f, 450);
        dialog->add_child(message);
        auto close = button("ok", "Ok", 0x5B7C99, 0x3E5A73);
        close->set_size(200, 64);
        close->set_position((WIDTH - 200) / 2.0f, 590);
        // The handler keeps a plain pointer to the dialog. The dialog owns this button and the
        // button its handler, so a shared pointer would close a circle and the dialog would never
        // be freed.
        close->triggered.connect([this, shown = dialog.get()] { pop_ups->remove_pop_up(*shown); });
        dialog->add_child(close);
        pop_ups->add_pop_up(dialog);
    }
};

}

int main(int argc, char** argv)
{
    std::string screenshot;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--screenshot")
            screenshot = argv[i + 1];
    // X11 and Wayland announce a display through these variables. With neither set, a default file
    // name is filled in, so from here on a name in screenshot means that one frame is drawn
    // without a window.
    bool has_display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (screenshot.empty() && !has_display)
        screenshot = "ui_demo.png";

    try {
        GraphicsContext context(GraphicsOptions { WIDTH, HEIGHT, "Vexamo controls", !screenshot.empty() });
        Stage stage(context);
        stage.set_color(0x000000);
        Demo demo;
        demo.build(stage);

        if (!screenshot.empty()) {
            // A few update passes let the controls set themselves up and lay out before the single
            // drawing.
            for (int i = 0; i < 3; ++i)
                stage.advance_frame(1.0 / 60);
            stage.render();
            auto bytes = Png::encode(stage.read_back_buffer(0, 0, WIDTH, HEIGHT));
            std::ofstream out(screenshot, std::ios::binary);
            out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            // One test covers both steps, as a file that could not be opened leaves the stream in
            // its failed state.
            if (!out) {
                std::fprintf(stderr, "ui_demo: cannot write %s\n", screenshot.c_str());
                return 1;
            }
            std::printf("ui_demo: wrote %s\n", screenshot.c_str());
            return 0;
        }
        SystemClock clock;
        MainLoop loop(clock);
        // The stage takes its frames from the loop from here on, and run returns when the loop
        // ends.
        stage.start(loop);
        loop.run();
    } catch (std::exception const& error) {
        std::fprintf(stderr, "ui_demo: %s\n", error.what());
        return 1;
    }
    return 0;
}
