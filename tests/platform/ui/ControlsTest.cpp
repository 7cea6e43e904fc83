/*
 * Drives the UI controls as a user would: tests build controls, put them on the shared stage, then
 * send touches, wheel turns or SDL events and check state, signals, positions or drawn pixels.
 * Control passes from the simulated input through the stage to the control under test, whose
 * signals bump counters captured by reference. The order of steps matters, since time moves only
 * when a test runs frames or advances them, and pixels are read back only after a render.
 */
#include "UiTest.h"

#include "platform/gfx/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawers.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopUpLayer.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/SimpleScrollBar.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/TreeSearch.h"

#include <SDL.h>

#include <cstring>

namespace vx::test {
namespace {

class ControlsTest : public UiTest {
protected:
    // The result belongs to no parent yet, so the caller adds it to the stage. At 60 by 40, a
    // button placed at (10, 10) covers x 10 to 70 and y 10 to 50, which is what the touch points
    // in the tests rely on.
    std::shared_ptr<Button> button(std::string name, float x, float y)
    {
        auto made = std::make_shared<Button>();
        made->set_name(std::move(name));
        made->set_skin(ButtonState::Up, solid(4, 4, 0x0000FFFF));
        made->set_skin(ButtonState::Down, solid(4, 4, 0xFF0000FF));
        made->set_size(60, 40);
        made->set_position(x, y);
        return made;
    }
};

TEST_F(ControlsTest, AButtonTriggersOnlyWhenTheTouchEndsOverIt)
{
    auto ok = button("ok", 10, 10);
    int triggered = 0;
    ok->triggered.connect([&] { ++triggered; });
    stage->add_child(ok);
    frame();

    touches->press({ 20, 20 });
    EXPECT_EQ(ok->state(), ButtonState::Down);
    // (200, 200) is outside the button, so it springs back to Up while the finger is still down,
    // and the release there must not count.
    touches->move({ 200, 200 });
    EXPECT_EQ(ok->state(), ButtonState::Up);
    touches->release({ 200, 200 });
    EXPECT_EQ(triggered, 0);

    touches->tap(*ok);
    EXPECT_EQ(triggered, 1);

    // Disabling has to change the state at once, without a frame, and the tap after it leaves the
    // count at 1.
    ok->set_enabled(false);
    EXPECT_EQ(ok->state(), ButtonState::Disabled);
    touches->tap(*ok);
    EXPECT_EQ(triggered, 1);
}

TEST_F(ControlsTest, ButtonStatesBorrowPicturesTheyLack)
{
    auto up = solid(2, 2, 0x000000FF);
    auto down = solid(2, 2, 0x111111FF);
    auto selected = solid(2, 2, 0x222222FF);
    auto tab = std::make_shared<Button>();
    tab->set_skin(ButtonState::Up, up);
    tab->set_icon(ButtonState::Down, down);
    tab->set_icon(ButtonState::SelectedUp, selected);
    tab->set_size(40, 40);
    tab->set_position(0, 0);
    stage->add_child(tab);
    frame();
    // Gives the picture of the first visible Image child, or null when none shows. The Up skin
    // must therefore not appear as an Image child, or the first check below would find it. The raw
    // pointer serves only to compare identity with the pictures held above.
    auto icon_of = [&]() -> Texture* {
        for (auto const& child : tab->children())
            if (auto* image = dynamic_cast<Image*>(child.get()); image && image->visible())
                return image->texture().get();
        return nullptr;
    };
    // Up has no icon of its own and must not borrow the one meant for Down.
    EXPECT_EQ(icon_of(), nullptr);
    touches->press({ 5, 5 });
    frame();
    EXPECT_EQ(icon_of(), down.get());
    touches->release({ 5, 5 });
    tab->set_selected(true);
    frame();
    EXPECT_EQ(icon_of(), selected.get());
    touches->press({ 5, 5 });
    frame();
    // Selected and down: the selected picture first.
    EXPECT_EQ(icon_of(), selected.get());
}

TEST_F(ControlsTest, TabBarSelectsByTapAndReportsNewItems)
{
    auto tabs = std::make_shared<TabBar>();
    tabs->set_size(200, 40);
    int changes = 0;
    tabs->changed.connect([&] { ++changes; });
    int initialized = 0;
    // Set before the items, so that it runs for the tabs they create: four items, four calls.
    tabs->set_tab_initializer([&](Button& tab, int) {
        ++initialized;
        tab.set_skin(ButtonState::SelectedUp, solid(2, 2, 0xFFFFFFFF));
    });
    // Going from no items to some selects the first tab and reports one change.
    tabs->set_items({ "emoji", "pax", "equip", "done" });
    EXPECT_EQ(tabs->selected_index(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(initialized, 4);
    stage->add_child(tabs);
    frame();

    // Four tabs share a width of 200, so each is 50 wide and x = 125 falls in the third, index 2.
    touches->tap(Point { 125, 20 });
    EXPECT_EQ(tabs->selected_index(), 2);
    frame();
    EXPECT_TRUE(tabs->tab_at(2)->selected());
    EXPECT_FALSE(tabs->tab_at(0)->selected());
    // A tab can be found by its item's text, which serves as its name.
    EXPECT_EQ(TreeSearch::find(*stage, "equip"), tabs->tab_at(2));

    tabs->set_enabled(false);
    // x = 25 is over tab 0, so an enabled bar would have changed its selection here.
    touches->tap(Point { 25, 20 });
    EXPECT_EQ(tabs->selected_index(), 2);

    // An index past the last tab clears the selection to -1; it is not clamped to 3.
    tabs->set_selected_index(7);
    EXPECT_EQ(tabs->selected_index(), -1);
    // The same first index after new items is still a change: the selected item is another.
    changes = 0;
    // The first call moves the index from -1 to 0 and the second leaves it at 0, yet both must
    // report.
    tabs->set_items({ "1", "2", "3" });
    tabs->set_items({ "1", "2", "3" });
    EXPECT_EQ(changes, 2);
    tabs->set_items({});
    EXPECT_EQ(tabs->selected_index(), -1);
}

TEST_F(ControlsTest, TheModalLayerBlocksTouchesBelowAndStacksInOrder)
{
    auto below = button("below", 10, 10);
    int triggered = 0;
    below->triggered.connect([&] { ++triggered; });
    stage->add_child(below);
    // Added after the button and as large as the stage, so the layer lies over everything added
    // before it.
    auto layer = std::make_shared<PopUpLayer>(WIDTH, HEIGHT);
    stage->add_child(layer);

    auto busy = button("busy", 100, 100);
    auto message = button("message", 100, 200);
    int message_taps = 0;
    message->triggered.connect([&] { ++message_taps; });
    // The pop-up at (100, 100) does not overlap the button, which ends at (70, 50). What stops the
    // tap is the layer's blocking, not a control in the way.
    layer->add_pop_up(busy);
    frame();
    touches->tap(*below);
    EXPECT_EQ(triggered, 0);

    layer->add_pop_up(message);
    EXPECT_GT(layer->child_index(*message), layer->child_index(*busy));
    frame();
    touches->tap(*message);
    EXPECT_EQ(message_taps, 1);
    // Taking away the upper pop-up leaves the lower one in place, so the layer must go on
    // blocking.
    layer->remove_pop_up(*message);
    EXPECT_TRUE(layer->is_pop_up(*busy));
    touches->tap(*below);
    EXPECT_EQ(triggered, 0);

    layer->remove_pop_up(*busy);
    // The second removal finds the pop-up already gone. The layer must still end up without a
    // modal and let touches through again.
    layer->remove_pop_up(*busy);
    EXPECT_FALSE(layer->has_modal());
    touches->tap(*below);
    EXPECT_EQ(triggered, 1);
}

TEST_F(ControlsTest, TextInputStopsAtItsLimitInCharacters)
{
    auto input = std::make_shared<TextInput>();
    input->set_size(200, 40);
    input->set_max_chars(5);
    int changes = 0;
    input->changed.connect([&] { ++changes; });
    stage->add_child(input);

    // Nine characters are typed against a limit of five: the first five stay and the caret ends
    // behind them.
    input->insert("日本語テキスト入力");
    EXPECT_EQ(input->text(), "日本語テキ");
    EXPECT_EQ(input->caret(), 5);
    // An insert of which nothing fits leaves the text alone and reports no change, so the count
    // stays at 1.
    input->insert("あ");
    EXPECT_EQ(input->text(), "日本語テキ");
    EXPECT_EQ(changes, 1);

    // The caret counts characters from 0, so at 1 a backward erase takes the first one. That
    // leaves four of five and the caret at 0, with room for just one more.
    input->set_caret(1);
    input->erase_backward();
    EXPECT_EQ(input->text(), "本語テキ");
    input->insert("ภา\nษา");
    // Only what fits, and no line feeds.
    EXPECT_EQ(input->text(), "ภ本語テキ");
    // A forward erase takes the character behind the caret, and the caret stays at 1.
    input->erase_forward();
    EXPECT_EQ(input->text(), "ภ語テキ");
    EXPECT_EQ(input->caret(), 1);
    frame();
}

TEST_F(ControlsTest, TextInputCountsWholeCharactersAndShowsWhenItIsFull)
{
    auto input = std::make_shared<TextInput>();
    input->set_size(200, 40);
    stage->add_child(input);
    struct Case {
        int limit;
        char const* typed;
        char const* kept;
    };
    Case const cases[] = {
        // A Thai word is three characters, not four code points.
        { 3, "ครับผม", "ครับ" },
        // Skin tones, flags, families and keycaps are one character each.
        { 3, "👍🏽🇯🇵👨‍👩‍👧‍👦1️⃣", "👍🏽🇯🇵👨‍👩‍👧‍👦" },
        // Cut between characters, never inside one.
        { 2, "aก้b", "aก้" },
    };
    for (auto const& c : cases) {
        // The field is reused, so it is emptied before the next limit applies and nothing carries
        // over from the case before.
        input->set_text("");
        input->set_max_chars(c.limit);
        input->insert(c.typed);
        EXPECT_EQ(input->text(), c.kept) << c.typed;
        EXPECT_TRUE(input->full()) << c.typed;
    }

    // A skin tone typed after its emoji joins it, so a full field still takes it.
    input->set_max_chars(2);
    input->set_text("");
    // These two characters reach the limit of 2. The skin tone still leaves two, while the "b"
    // further down would be a third.
    input->insert("a👍");
    input->insert("🏽");
    EXPECT_EQ(input->text(), "a👍🏽");
    input->insert("b");
    EXPECT_EQ(input->text(), "a👍🏽");

    // While full and focused the caret shows it; with room again it takes the text's colour.
    input->set_focus();
    frame();
    auto* caret = dynamic_cast<Quad*>(TreeSearch::find(*input, "caret"));
    ASSERT_NE(caret, nullptr);
    // A hidden caret gives 0xFFFFFFFF instead of its own colour, so the check for 0x000000 passes
    // only while the caret is really showing.
    auto caret_colour = [&] { return caret->visible() ? caret->color() : 0xFFFFFFFFu; };
    EXPECT_EQ(caret_colour(), TextInput::FULL_CARET_COLOUR);
    // One character of two is left afterwards, so the field is no longer full and the caret's
    // colour has to change back.
    input->erase_backward();
    EXPECT_EQ(input->text(), "a") << "Backspace takes the emoji with its skin tone";
    frame();
    EXPECT_EQ(caret_colour(), 0x000000u);
    input->clear_focus();
}

TEST_F(ControlsTest, TextInputMovesAndSelectsAsTheTextLooks)
{
    auto input = std::make_shared<TextInput>();
    input->set_size(220, 40);
    stage->add_child(input);
    // "abc " then a Hebrew word: shown "abc גבא", its first letter at the right.
    input->set_text("abc אבג");
    frame();
    // Indexes follow the stored order: the space is 3, the Hebrew letters are 4, 5 and 6, and the
    // end is 7. A step to the right on screen therefore lowers the index inside the word. It stops
    // at 4, the word's right edge, where the last two of the six steps change nothing.
    input->set_caret(3);
    std::vector<int> carets;
    for (int step = 0; step < 6; ++step) {
        input->move_caret(1, false);
        carets.push_back(input->caret());
    }
    // Past the space the caret enters the Hebrew word at its left end, its last letter.
    EXPECT_EQ(carets, (std::vector<int> { 7, 6, 5, 4, 4, 4 }));

    // Shift steps select what they pass over; typing replaces it.
    input->set_caret(7);
    // From 7, at the word's left edge, two steps right pass letters 6 and 5. The caret moves to a
    // lower index, yet the selection is still reported with its smaller end first, 5 to 7.
    input->move_caret(1, true);
    input->move_caret(1, true);
    EXPECT_EQ(input->selection_start(), 5);
    EXPECT_EQ(input->selection_end(), 7);
    input->insert("ד");
    EXPECT_EQ(input->text(), "abc אד");
    input->select(0, 2);
    // With a selection, the erase takes just the selected "ab" and not the character after it.
    input->erase_forward();
    EXPECT_EQ(input->text(), "c אד");
    // A step without Shift closes a selection on its side.
    input->select(0, 1);
    input->move_caret(-1, false);
    EXPECT_EQ(input->caret(), 0);
    EXPECT_EQ(input->selection_start(), input->selection_end());
    frame();
}

TEST_F(ControlsTest, TextInputTakesTypingThroughSdlWhileFocused)
{
    auto input = std::make_shared<TextInput>();
    input->set_size(200, 40);
    input->set_prompt("Search for Friend");
    stage->add_child(input);
    // Queues a text event as SDL would for typed text. SDL_PushEvent copies the event, so the
    // local may go out of scope. The text buffer has a fixed size and a longer text would be cut,
    // so keep the strings short.
    auto type = [](char const* text) {
        SDL_Event event {};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, text, sizeof(event.text.text) - 1);
        SDL_PushEvent(&event);
    };
    auto key = [](SDL_Keycode code) {
        SDL_Event event {};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = code;
        SDL_PushEvent(&event);
    };
    frame();
    // The field has no focus yet, so this text must not reach it.
    type("ignored");
    EXPECT_EQ(input->text(), "");

    touches->tap(*input);
    EXPECT_TRUE(input->has_focus());
    // No frame or process_events() call stands between these pushes and the check, so the text
    // must already show them when it is read.
    type("中文");
    type("ok");
    // The caret steps from 4 to 3, and Backspace then takes the "o" before it.
    key(SDLK_LEFT);
    key(SDLK_BACKSPACE);
    EXPECT_EQ(input->text(), "中文k");
    key(SDLK_HOME);
    key(SDLK_DELETE);
    EXPECT_EQ(input->text(), "文k");
    int entered = 0;
    input->entered.connect([&] { ++entered; });
    // Return reports the entry once and also gives up the focus, which is why the field is tapped
    // again below.
    key(SDLK_RETURN);
    EXPECT_EQ(entered, 1);
    EXPECT_FALSE(input->has_focus());

    touches->tap(*input);
    touches->tap(Point { 100, 300 });
    EXPECT_FALSE(input->has_focus());
    stage->process_events();
}

TEST_F(ControlsTest, ScrollContainerCoastsAndStopsAtOnce)
{
    auto scroller = std::make_shared<ScrollContainer>();
    scroller->set_size(200, 200);
    // Content of 2000 in a view of 200 leaves 1800 to scroll, the range used in the thumb sums
    // below.
    scroller->content().add_child(std::make_shared<Quad>(200, 2000));
    scroller->set_scroll_bar(std::make_shared<SimpleScrollBar>(solid(2, 2, 0xFFFFFFFF)));
    stage->add_child(scroller);
    frame();

    // The finger goes up 140 in four steps of 35. The short duration of 0.1 leaves enough speed to
    // coast, unlike the 2.0 of the slow drag at the end.
    touches->drag({ 100, 180 }, { 100, 40 }, 4, 0.1);
    float released = scroller->scroll_position();
    // The content follows the finger from where the move passed the threshold (the first step).
    EXPECT_NEAR(released, 140 - 35, 1);
    EXPECT_TRUE(scroller->coasting());
    frame(5);
    EXPECT_GT(scroller->scroll_position(), released + 10);
    float coasted = scroller->scroll_position();
    // Five more frames must not move the list at all, so stopping has to drop the remaining speed
    // and not just damp it.
    scroller->stop_scrolling();
    frame(5);
    EXPECT_FLOAT_EQ(scroller->scroll_position(), coasted);
    EXPECT_FALSE(scroller->coasting());

    // The bar's thumb follows: a tenth of the track long, down by the scrolled share.
    auto thumb = scroller->scroll_bar()->thumb_rect();
    // The track is 200 long and a tenth of the content is in view, so the thumb is 20 long and has
    // 180 to travel. Scrolled by 180 of 1800, for example, it would sit at 18.
    EXPECT_NEAR(thumb.height, 20, 0.5);
    EXPECT_NEAR(thumb.y, 180 * coasted / 1800, 0.5);

    // A coast runs out by itself and never passes the end.
    touches->drag({ 100, 190 }, { 100, 10 }, 3, 0.05);
    // Enough frames for the coast to run out against the end at 1800.
    frame(600);
    EXPECT_FALSE(scroller->coasting());
    EXPECT_FLOAT_EQ(scroller->scroll_position(), scroller->max_scroll_position());

    scroller->scroll_to_start();
    EXPECT_EQ(scroller->scroll_position(), 0);
    // A slow drag ends where it is.
    touches->drag({ 100, 150 }, { 100, 100 }, 10, 2.0);
    EXPECT_FALSE(scroller->coasting());
}

TEST_F(ControlsTest, TheWheelScrollsTheListUnderItAndPassesOnAtItsEnd)
{
    // A horizontal strip inside a vertical list, both longer than their views.
    auto outer = std::make_shared<ScrollContainer>();
    outer->set_size(200, 200);
    outer->content().add_child(std::make_shared<Quad>(200, 1000));
    auto strip = std::make_shared<ScrollContainer>(ScrollDirection::Horizontal);
    strip->set_size(200, 50);
    // The strip can scroll by 500 - 200 = 300 and the list by 1000 - 200 = 800.
    strip->content().add_child(std::make_shared<Quad>(500, 50));
    outer->content().add_child(strip);
    stage->add_child(outer);
    frame();

    // Turning towards the user goes on down the list; a fifth of the view per notch.
    stage->inject_wheel({ 100, 150 }, 0, -2);
    EXPECT_FLOAT_EQ(outer->scroll_position(), 80);
    // Over the strip, which has moved up by as much, a plain turn scrolls the strip.
    outer->set_scroll_position(0);
    frame();
    stage->inject_wheel({ 100, 20 }, 0, -1);
    EXPECT_FLOAT_EQ(strip->scroll_position(), 40);
    EXPECT_FLOAT_EQ(outer->scroll_position(), 0);
    // At the strip's start a turn back goes on to the list, which is at its start too: nothing.
    strip->set_scroll_position(0);
    stage->inject_wheel({ 100, 20 }, 0, 1);
    EXPECT_FLOAT_EQ(outer->scroll_position(), 0);
    // Past the strip's end the turn moves the list instead.
    strip->set_scroll_position(strip->max_scroll_position());
    // The strip stays at its limit of 300 and the whole notch of 40 goes to the list.
    stage->inject_wheel({ 100, 20 }, 0, -1);
    EXPECT_FLOAT_EQ(strip->scroll_position(), 300);
    EXPECT_FLOAT_EQ(outer->scroll_position(), 40);
    // A disabled list lets the turn pass.
    outer->set_enabled(false);
    stage->inject_wheel({ 100, 150 }, 0, -1);
    EXPECT_FLOAT_EQ(outer->scroll_position(), 40);
}

TEST_F(ControlsTest, DrawersOpenCloseAndToggleOverTime)
{
    auto content = std::make_shared<Quad>(WIDTH, HEIGHT, 0x404040);
    auto menu = std::make_shared<Quad>(200, HEIGHT, 0xFFFFFF);
    auto drawers = std::make_shared<Drawers>(content);
    drawers->set_size(WIDTH, HEIGHT);
    drawers->set_left_drawer(menu, 200);
    stage->add_child(drawers);
    frame();
    EXPECT_FALSE(menu->visible());

    drawers->open_left_drawer(0.25);
    EXPECT_TRUE(drawers->is_left_drawer_open());
    // Half of the 0.25 has passed. The check only asks for somewhere between closed and open, so
    // it holds for any easing that stays between the two.
    stage->advance_frame(0.125);
    EXPECT_GT(content->x(), 0);
    EXPECT_LT(content->x(), 200);
    EXPECT_TRUE(menu->visible());
    stage->advance_frame(0.125);
    EXPECT_FLOAT_EQ(content->x(), 200);

    // A tap on the content closes it.
    touches->tap(Point { 220, 100 });
    stage->advance_frame(0.25);
    EXPECT_FALSE(drawers->is_left_drawer_open());
    EXPECT_FLOAT_EQ(content->x(), 0);
    EXPECT_FALSE(menu->visible());

    // A duration of 0 takes effect within the call, with no frame in between.
    drawers->toggle_left_drawer(0);
    EXPECT_FLOAT_EQ(content->x(), 200);
    drawers->toggle_left_drawer(0);
    EXPECT_FLOAT_EQ(content->x(), 0);
}

TEST_F(ControlsTest, ControlsAreFoundByNameAndPath)
{
    auto panel = std::make_shared<Control>();
    panel->set_name("pax");
    // Both buttons share a name on purpose: a plain search must give the one added first, and only
    // the path tells them apart.
    auto place = button("p1", 0, 0);
    auto edit = button("p1", 0, 50);
    auto edits = std::make_shared<Control>();
    edits->set_name("edit");
    edits->add_child(edit);
    panel->add_child(place);
    panel->add_child(edits);
    stage->add_child(panel);
    EXPECT_EQ(TreeSearch::find(*stage, "p1"), place.get());
    EXPECT_EQ(TreeSearch::find(*stage, "pax/edit/p1"), edit.get());
    EXPECT_EQ(TreeSearch::find(*stage, "pax/nothing"), nullptr);
    EXPECT_EQ(TreeSearch::find_all(*stage, "p1").size(), 2u);
    // Tapping an unknown name throws, so a misspelt name in a test cannot pass as a tap that did
    // nothing.
    EXPECT_THROW(touches->tap("missing"), std::invalid_argument);
}

TEST_F(ControlsTest, ALabelRemakesItsPictureOnlyWhenItsTextOrStyleChanges)
{
    TextStyle style;
    style.size = 24;
    style.color = 0xFFFFFF;
    auto label = std::make_shared<Label>("Ok", style);
    stage->add_child(label);
    frame();
    auto first = label->texture();
    ASSERT_TRUE(first);
    // Setting the same text again and moving the label must both keep the picture.
    label->set_text("Ok");
    label->set_position(30, 40);
    frame();
    EXPECT_EQ(label->texture(), first);
    label->set_text("Cancel");
    frame();
    EXPECT_NE(label->texture(), first);
    auto second = label->texture();
    style.bold = true;
    label->set_style(style);
    frame();
    EXPECT_NE(label->texture(), second);

    // And it draws: white glyph pixels on the black stage.
    stage->render();
    // Reads just the label's own area, from the position set above, with its size cut down to
    // whole pixels.
    Bitmap shot = stage->read_back_buffer(
        30, 40, static_cast<int>(label->control_width()), static_cast<int>(label->control_height()));
    // The top byte of a pixel is its red part, enough to tell white from black. The bound is loose
    // because the exact number of lit pixels depends on the font.
    int lit = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            lit += (shot.pixel(x, y) >> 24) > 200 ? 1 : 0;
    EXPECT_GT(lit, 30);
}

TEST_F(ControlsTest, ProgressBarFillsItsShare)
{
    auto bar = std::make_shared<ProgressBar>(solid(4, 4, 0x000000FF), solid(4, 4, 0x00FF00FF));
    bar->set_size(100, 10);
    // A value above 1 is clamped to 1.
    bar->set_value(1.5f);
    EXPECT_EQ(bar->value(), 1);
    // A quarter of 100 fills x 0 to 25, so the pixel at 10 shows the second picture and the one at
    // 50 the first. The shift by 8 drops the alpha byte before comparing.
    bar->set_value(0.25f);
    stage->add_child(bar);
    frame();
    stage->render();
    Bitmap shot = stage->read_back_buffer(0, 0, 100, 10);
    EXPECT_EQ(shot.pixel(10, 5) >> 8, 0x00FF00u);
    EXPECT_EQ(shot.pixel(50, 5) >> 8, 0x000000u);
}

}
}
