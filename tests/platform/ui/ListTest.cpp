/*
 * Drives List and GroupedList with simulated touches and stepped frames and checks what their
 * cells show. The fixtures put one list on the stage and run a frame, so a test starts with its
 * cells laid out. Items are references, and the checks compare addresses, not values. The list's
 * selected index changes at once, but cells follow a selection set by code at the next pass, so
 * tests call frame() before they look at cells.
 */
#include "UiTest.h"

#include "platform/ui/GroupedList.h"
#include "platform/ui/List.h"

#include <set>

namespace vx::test {
namespace {

class ListTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The vector gets its full size before items refer into it; growing it later could move
        // the elements and leave the items' addresses dangling.
        values.resize(40);
        for (int i = 0; i < 40; ++i)
            values[static_cast<std::size_t>(i)] = i;
        list = std::make_shared<List>();
        list->set_name("grid");
        // 200 x 100 with 50 x 50 cells: four to a row, two rows in view.
        list->set_size(200, 100);
        list->set_cell_size(TapRenderer::SIZE, TapRenderer::SIZE);
        list->set_item_renderer_factory([this] {
            ++made;
            return std::make_shared<TapRenderer>();
        });
        std::vector<ListItem> items;
        for (auto const& value : values)
            items.push_back(ListItem::ref(value));
        list->set_items(items);
        list->changed.connect([this] { ++changes; });
        stage->add_child(list);
        frame();
        // Drops whatever the setup itself announced, so tests count from zero.
        changes = 0;
    }

    // Finds a cell by item index, not by place on screen; null when that item has no cell in view.
    // The cast holds because the factory builds nothing but TapRenderer.
    TapRenderer* renderer_at(int index)
    {
        for (auto* renderer : list->renderers())
            if (renderer->index() == index)
                return static_cast<TapRenderer*>(renderer);
        return nullptr;
    }

    // Asks the cells, not the list, so it can lag behind selected_index() until a frame has run,
    // and leaves out a selected item that is scrolled away.
    std::vector<int> selected_renderers()
    {
        std::vector<int> out;
        for (auto* renderer : list->renderers())
            if (renderer->is_selected())
                out.push_back(renderer->index());
        return out;
    }

    // Declared before list, so it is destroyed after the list whose items point into it.
    std::vector<int> values;
    std::shared_ptr<List> list;
    int made { 0 };
    int changes { 0 };
};

TEST_F(ListTest, ShowsOnlyTheCellsInViewInTiles)
{
    ASSERT_EQ(list->renderers().size(), 8u);
    for (auto* renderer : list->renderers()) {
        EXPECT_EQ(renderer->owner(), list.get());
        EXPECT_EQ(renderer->data().get<int>(), &values[static_cast<std::size_t>(renderer->index())]);
        EXPECT_EQ(renderer->x(), static_cast<float>(renderer->index() % 4) * 50);
        EXPECT_EQ(renderer->y(), static_cast<float>(renderer->index() / 4) * 50);
        // Drawn once before the first frame, by the pass of the frame that made it.
        EXPECT_EQ(static_cast<TapRenderer*>(renderer)->updates, 1);
    }
    // 40 items in rows of 4 make 10 rows, 500 high; less the 100 in view, 400 are left to scroll.
    EXPECT_FLOAT_EQ(list->max_scroll_position(), 10 * 50 - 100);
}

TEST_F(ListTest, ATapSelectsOneEntry)
{
    // Column 1 of row 1, with four to a row: 1 * 4 + 1 = 5.
    touches->tap(Point { 75, 75 });
    EXPECT_EQ(list->selected_index(), 5);
    EXPECT_EQ(list->selected_item().get<int>(), &values[5]);
    EXPECT_EQ(changes, 1);
    touches->tap(Point { 125, 25 });
    EXPECT_EQ(list->selected_index(), 2);
    EXPECT_EQ(changes, 2);
    frame();
    EXPECT_EQ(selected_renderers(), std::vector<int> { 2 });
    // A tap on the selected cell changes nothing.
    touches->tap(Point { 125, 25 });
    EXPECT_EQ(changes, 2);
}

TEST_F(ListTest, ADragThatEndsElsewhereSelectsNothing)
{
    // Sideways, onto the next cell: no scrolling, and the cell it began on is not under it.
    touches->press({ 75, 75 });
    touches->move({ 125, 75 });
    // Cell 5 followed the touch but finds cell 6 under the release; cell 6 did not see the touch
    // begin, so neither selects.
    touches->release({ 125, 75 });
    EXPECT_EQ(list->selected_index(), -1);

    // Up the list: it scrolls, and the drag ends on the list's cover, not on a cell.
    touches->drag({ 75, 90 }, { 75, 20 }, 6, 0.6);
    EXPECT_GT(list->scroll_position(), 40);
    EXPECT_EQ(list->selected_index(), -1);
    EXPECT_EQ(changes, 0);
}

TEST_F(ListTest, RecyclesRenderersAsItScrolls)
{
    std::set<ListItemRenderer*> seen;
    // Past 0, no step of 17 lands on a row boundary, so the view cuts through three rows. At 51
    // row 1 comes first, index 4; the last step, 391, starts at row 7, index 28.
    for (float position = 0; position <= list->max_scroll_position(); position += 17) {
        list->set_scroll_position(position);
        frame();
        int first = static_cast<int>(position / 50) * 4;
        auto shown = list->renderers();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front()->index(), first);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i]->index(), first + static_cast<int>(i));
            EXPECT_EQ(shown[i]->data().get<int>(), &values[static_cast<std::size_t>(shown[i]->index())]);
            seen.insert(shown[i]);
        }
    }
    // Three rows at most are in view at once.
    EXPECT_LE(made, 12);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(made));
    // Renderers out of view are off the tree.
    int attached = 0;
    // The set holds bare pointers, so this loop relies on the list keeping cells alive after it
    // takes them off the tree.
    for (auto* renderer : seen)
        attached += renderer->stage() ? 1 : 0;
    EXPECT_EQ(attached, static_cast<int>(list->renderers().size()));
}

TEST_F(ListTest, SelectionSetByCodeFollowsOnCellsAtTheNextPass)
{
    touches->tap(Point { 25, 25 });
    list->set_selected_index(3);
    EXPECT_EQ(list->selected_index(), 3);
    // The cells follow at the list's next pass, not at once.
    EXPECT_TRUE(renderer_at(0)->is_selected());
    frame();
    EXPECT_EQ(selected_renderers(), std::vector<int> { 3 });

    struct Case {
        ListItem item;
        int index;
    };
    int stranger = 99;
    Case const cases[] = {
        { ListItem::ref(values[7]), 7 },
        { ListItem::ref(stranger), -1 },
        { ListItem {}, -1 },
    };
    for (auto const& c : cases) {
        // Starting from a selection makes an expected -1 show that an unknown or empty item clears
        // it.
        list->set_selected_index(1);
        list->set_selected_item(c.item);
        EXPECT_EQ(list->selected_index(), c.index);
        frame();
        EXPECT_EQ(selected_renderers(), c.index < 0 ? std::vector<int> {} : std::vector<int> { c.index });
    }
    // Valid indices run from 0 to 39, so 40 is the first past the end. Values outside become -1
    // and are not clamped to the nearest item.
    for (int index : { -5, 40, 1000 }) {
        list->set_selected_index(index);
        EXPECT_EQ(list->selected_index(), -1);
        EXPECT_TRUE(list->selected_item().empty());
    }

    // A scrolled-away selected cell comes back selected; refilling clears the selection.
    list->set_selected_index(1);
    // Row 6 now comes first, so items 24 to 31 are in view and item 1 has no cell.
    list->set_scroll_position(300);
    frame();
    EXPECT_EQ(selected_renderers(), std::vector<int> {});
    list->set_scroll_position(0);
    frame();
    EXPECT_EQ(selected_renderers(), std::vector<int> { 1 });
    list->set_items(list->items());
    EXPECT_EQ(list->selected_index(), -1);
}

TEST_F(ListTest, HandingACellWhatItShowsDoesNotRedrawIt)
{
    auto* cell = renderer_at(0);
    int before = cell->updates;
    list->set_items(list->items());
    // Three frames give a late or repeated redraw the chance to show up in the count.
    frame(3);
    EXPECT_EQ(cell->updates, before);
    list->set_selected_index(0);
    frame(3);
    EXPECT_EQ(cell->updates, before + 1);
}

class GroupedListTest : public UiTest {
protected:
    using Row = TapCell<GroupedListItemRenderer>;

    void SetUp() override
    {
        UiTest::SetUp();
        list = std::make_shared<GroupedList>();
        list->set_size(200, 300);
        list->set_row_height(50);
        list->set_header_height(20);
        list->set_item_renderer_factory([] { return std::make_shared<Row>(); });
        list->set_groups({ { "", { ListItem::ref(me) } }, { "Friends", { ListItem::ref(a), ListItem::ref(b) } },
            { "Others", { ListItem::ref(c) } } });
        stage->add_child(list);
        frame();
    }

    int me { 0 };
    int a { 1 };
    int b { 2 };
    int c { 3 };
    std::shared_ptr<GroupedList> list;
};

TEST_F(GroupedListTest, LaysOutHeadersAndRowsAndTellsRenderersWhereTheyAre)
{
    struct Expected {
        int layout;
        int group;
        int item;
        float y;
        int const* data;
    };
    // Headers use up layout indices too: me is 0, the first header 1, a 2, b 3, the second header
    // 4 and c 5. Heights add up alike: a starts at 50 + 20 = 70, b at 120, c at 120 + 50 + 20 =
    // 190.
    std::vector<Expected> expected { { 0, 0, 0, 0, &me }, { 2, 1, 0, 70, &a }, { 3, 1, 1, 120, &b },
        { 5, 2, 0, 190, &c } };
    auto rows = list->renderers();
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i]->layout_index(), expected[i].layout);
        EXPECT_EQ(rows[i]->group_index(), expected[i].group);
        EXPECT_EQ(rows[i]->item_index(), expected[i].item);
        EXPECT_EQ(rows[i]->y(), expected[i].y);
        EXPECT_EQ(rows[i]->data().get<int>(), expected[i].data);
        EXPECT_EQ(rows[i]->owner(), list.get());
    }
    auto headers = list->headers();
    // Three groups but two headers: the first group's row starts at 0 with nothing above it.
    ASSERT_EQ(headers.size(), 2u);
    EXPECT_EQ(headers[0]->text(), "Friends");
    EXPECT_EQ(headers[0]->y(), 50);
    EXPECT_EQ(headers[1]->text(), "Others");
}

TEST_F(GroupedListTest, ATapSelectsByGroupAndReplacingTheGroupsClearsIt)
{
    int changes = 0;
    list->changed.connect([&] { ++changes; });
    // Row b spans 120 to 170, so 145 is its middle.
    touches->tap(Point { 25, 145 });
    EXPECT_EQ(list->selected_group_index(), 1);
    EXPECT_EQ(list->selected_item_index(), 1);
    EXPECT_EQ(list->selected_item().get<int>(), &b);
    touches->tap(Point { 25, 25 });
    EXPECT_EQ(list->selected_item().get<int>(), &me);
    frame();
    int selected = 0;
    for (auto* row : list->renderers())
        selected += row->is_selected() ? 1 : 0;
    EXPECT_EQ(selected, 1);

    list->set_selected_item(ListItem::ref(c));
    EXPECT_EQ(list->selected_group_index(), 2);
    list->set_groups({ { "Friends", { ListItem::ref(a) } } });
    EXPECT_EQ(list->selected_group_index(), -1);
    EXPECT_TRUE(list->selected_item().empty());
    // Two taps, one selection by code and the clearing by set_groups() count once each.
    EXPECT_EQ(changes, 4);
    frame();
    EXPECT_EQ(list->renderers().size(), 1u);
    EXPECT_EQ(list->headers().size(), 1u);
}

}
}
