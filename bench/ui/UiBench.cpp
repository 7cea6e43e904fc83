/*
 * Times two UI scenes frame by frame: a scrolled grid of 200 price cells and a caption edited one
 * emoji at a time. Each scene is built and advanced by one frame before timing starts, so setup is
 * not measured. Every iteration then makes one change, advances the stage by a sixtieth of a
 * second and renders it.
 */
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"
#include "platform/ui/Label.h"
#include "platform/ui/List.h"
#include "platform/ui/TextInput.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// A grid cell like the wardrobe's: a background and a price.
class Cell : public vx::ListItemRenderer {
protected:
    void initialize() override
    {
        m_background = std::make_shared<vx::Quad>(179, 179, 0xDDDDDD);
        add_child(m_background);
        vx::TextStyle style;
        style.size = 24;
        style.bold = true;
        m_price = std::make_shared<vx::Label>("", style);
        m_price->set_position(10, 140);
        add_child(m_price);
        set_size(179, 179);
    }
    // Sets the colour in both states, so a deselected cell turns grey again; data that holds no
    // int leaves the last price text standing.
    void update() override
    {
        if (auto const* price = data().get<int>())
            m_price->set_text(std::to_string(*price));
        m_background->set_color(is_selected() ? 0xFFCC00 : 0xDDDDDD);
    }

private:
    std::shared_ptr<vx::Quad> m_background;
    std::shared_ptr<vx::Label> m_price;
};

// 200 entries in four columns on a 720 x 1280 stage, scrolled a little every frame, with each
// frame's update pass and drawing.
void scroll_grid_of_200(benchmark::State& state)
{
    vx::GraphicsContext context(vx::GraphicsOptions { 720, 1280, "bench", true });
    vx::Stage stage(context);
    std::vector<int> prices(200);
    for (std::size_t i = 0; i < prices.size(); ++i)
        prices[i] = static_cast<int>(i * 10);
    auto list = std::make_shared<vx::List>();
    list->set_size(720, 800);
    list->set_cell_size(179, 179);
    list->set_item_renderer_factory([] { return std::make_shared<Cell>(); });
    std::vector<vx::ListItem> items;
    // The loop variable is a reference, so ref() is handed the element in prices itself, not a
    // copy that ends with each pass.
    for (auto const& price : prices)
        items.push_back(vx::ListItem::ref(price));
    list->set_items(items);
    stage.add_child(list);
    stage.advance_frame(0);

    float position = 0;
    float step = 23;
    for (auto _ : state) {
        position += step;
        // The step turns round only after a limit is passed, so one frame gets a position up to 23
        // outside the range: with a maximum of 100 the positions run 92, 115, 92.
        if (position < 0 || position > list->max_scroll_position())
            step = -step;
        list->set_scroll_position(position);
        stage.advance_frame(1.0 / 60);
        stage.render();
    }
    // Read once, outside the timing; the caption benchmark reads a pixel in each iteration, so the
    // two results cover different work.
    context.read_pixels(0, 0, 1, 1);
}
BENCHMARK(scroll_grid_of_200)->Unit(benchmark::kMillisecond);

// The caption band: one character typed into a 20-character caption with emoji, Thai and Arabic
// (or taken away again, every other time), and the frame it asks for drawn.
void edit_caption_with_emoji(benchmark::State& state)
{
    vx::GraphicsContext context(vx::GraphicsOptions { 720, 1280, "bench", true });
    vx::Stage stage(context);
    auto caption = std::make_shared<vx::TextInput>();
    vx::TextStyle style;
    style.size = 26;
    style.color = 0xFFFFFF;
    style.align = vx::TextAlign::Center;
    caption->set_text_style(style);
    caption->set_background(std::make_shared<vx::Quad>(720, 85, 0x222222));
    caption->set_size(720, 85);
    // The caption has 20 characters as a user counts them, so the one typed makes 21 and stays
    // under this limit.
    caption->set_max_chars(23);
    caption->set_y(379);
    caption->set_text("🎉👨‍👩‍👧‍👦👍🏽🇯🇵 Party ครับ مرحبا");
    stage.add_child(caption);
    stage.advance_frame(0);
    stage.render();
    bool typed = false;
    for (auto _ : state) {
        if (typed)
            caption->erase_backward();
        else
            caption->insert("😀");
        typed = !typed;
        stage.advance_frame(1.0 / 60);
        stage.render();
        context.read_pixels(0, 379, 1, 1);
    }
}
BENCHMARK(edit_caption_with_emoji)->Unit(benchmark::kMillisecond);

}
