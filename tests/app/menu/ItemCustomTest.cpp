/*
 * Tests the touch and redraw behaviour that ItemCustom and ItemGroupCustom give to list cells.
 * Small subclasses write each hook call into a Journal, so a test can compare what was called, for
 * which index and in what order. Taps go through a TouchDriver into a real list, and the following
 * frame runs the redraw pass that calls the data and selection hooks. ItemCustom::current_selected
 * is static and shared between lists, so the fixture resets it before and after each test, and
 * some tests set it by hand.
 */
#include "app/menu/ItemCustom.h"
#include "app/menu/ItemGroupCustom.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"
#include "platform/ui/GroupedList.h"
#include "platform/ui/List.h"
#include "platform/ui/TouchDriver.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float CELL = 50;

// Records what the hooks saw, in order.
struct Journal {
    std::vector<std::string> lines;
    void note(std::string line) { lines.push_back(std::move(line)); }
    void clear() { lines.clear(); }
};

// Turns the hooks into lines such as "data 3" or "again 3". It keeps a reference to the journal,
// which must therefore exist for as long as hooks can still run.
class JournalCell : public ItemCustom {
public:
    explicit JournalCell(Journal& journal)
        : m_journal(journal)
    {
    }

protected:
    // The base class is initialized first. The quad fills the whole cell, so a touch at
    // centre(index) has something to land on.
    void initialize() override
    {
        ItemCustom::initialize();
        add_child(std::make_shared<vx::Quad>(CELL, CELL, 0x808080));
        set_size(CELL, CELL);
    }
    void commitData() override { m_journal.note("data " + std::to_string(index())); }
    void changeSelected() override
    {
        // The memory still holds the position selected before.
        m_journal.note("selected " + std::to_string(index()) + (is_selected() ? " on" : " off") + " was "
            + std::to_string(current_selected));
    }
    // Noted when the tapped cell already is the remembered position; the selection hook is not
    // what reports a repeat.
    void reSelected() override { m_journal.note("again " + std::to_string(index())); }

private:
    Journal& m_journal;
};

class JournalRow : public ItemGroupCustom {
public:
    explicit JournalRow(Journal& journal)
        : m_journal(journal)
    {
    }

protected:
    void initialize() override
    {
        ItemGroupCustom::initialize();
        add_child(std::make_shared<vx::Quad>(200, CELL, 0x808080));
        set_size(200, CELL);
    }
    // item_index() counts within the row's group. The grouped test has a single group, so here it
    // is also the place in the list.
    void commitData() override { m_journal.note("data " + std::to_string(item_index())); }
    void changeSelected() override
    {
        m_journal.note("selected " + std::to_string(item_index()) + (is_selected() ? " on" : " off"));
    }
    void clicked(bool down) override
    {
        m_journal.note("clicked " + std::to_string(item_index()) + (down ? " down" : " up"));
    }

private:
    Journal& m_journal;
};

struct CellBasesTest : ::testing::Test {
    vx::GraphicsContext context { vx::GraphicsOptions { 200, 300, "cell bases test", true } };
    vx::Stage stage { context };
    vx::TouchDriver touches { stage };
    // The list entries refer to these elements, so items() yields the same entries each time it is
    // called. Entries made from another vector are new ones even though the numbers in it are
    // equal.
    std::vector<int> values = std::vector<int>(12);
    Journal journal;
    std::shared_ptr<vx::List> grid = std::make_shared<vx::List>();
    int changes { 0 };

    void SetUp() override
    {
        ItemCustom::reset();
        // Four cells to a row, three rows.
        grid->set_size(200, 150);
        grid->set_cell_size(CELL, CELL);
        grid->set_item_renderer_factory([this] { return std::make_shared<JournalCell>(journal); });
        grid->set_items(items());
        // Counts the list's own notifications, which lets a test tell a real change of selection
        // from a repeated tap.
        grid->changed.connect([this] { ++changes; });
        stage.add_child(grid);
        // The first frame creates and draws the cells. Clearing the journal afterwards lets each
        // test begin with only its own lines.
        frame();
        journal.clear();
    }
    void TearDown() override { ItemCustom::reset(); }

    std::vector<vx::ListItem> items()
    {
        std::vector<vx::ListItem> out;
        // Binding by reference matters: with a copy, each entry would refer to the loop variable
        // instead of an element of values.
        for (auto const& value : values)
            out.push_back(vx::ListItem::ref(value));
        return out;
    }
    void frame() { stage.advance_frame(1.0 / 60); }
    // Middle of a cell in the four-column grid. Index 6 is column 6 % 4 = 2 and row 6 / 4 = 1,
    // which gives (125, 75).
    static vx::Point centre(int index)
    {
        return { (static_cast<float>(index % 4) + 0.5f) * CELL, (static_cast<float>(index / 4) + 0.5f) * CELL };
    }
    bool has(std::string const& line) const
    {
        return std::find(journal.lines.begin(), journal.lines.end(), line) != journal.lines.end();
    }
    // Looks a cell up by its current index and not by its place in renderers(). The downcast holds
    // because the factory makes nothing but JournalCell. An index that no cell shows gives null.
    ItemCustom* cell(int index)
    {
        for (auto* renderer : grid->renderers())
            if (renderer->index() == index)
                return static_cast<ItemCustom*>(renderer);
        return nullptr;
    }
};

}

TEST_F(CellBasesTest, AFirstDrawRunsBothHooksAndATapSelectsOnce)
{
    // The set-up's first pass drew each cell: data, then selection (off).
    grid->set_items(items());
    frame();
    EXPECT_EQ(journal.lines.size(), 0u) << "the same entries in the same places draw nothing";

    touches.tap(centre(5));
    frame();
    EXPECT_EQ(grid->selected_index(), 5);
    EXPECT_EQ(changes, 1);
    // A single line means that no other cell was redrawn: nothing was selected before, so no cell
    // had to be switched off.
    EXPECT_EQ(journal.lines, (std::vector<std::string> { "selected 5 on was -1" }));
    EXPECT_EQ(ItemCustom::current_selected, 5);

    journal.clear();
    touches.tap(centre(2));
    frame();
    ASSERT_EQ(journal.lines.size(), 2u);
    EXPECT_TRUE(has("selected 2 on was 5")) << "the newly selected cell sees the position selected before";
    // The cell drawn off runs before or after the new one, in drawing order.
    EXPECT_TRUE(has("selected 5 off was 5") || has("selected 5 off was 2"));
    EXPECT_EQ(ItemCustom::current_selected, 2);
}

TEST_F(CellBasesTest, ASecondTapOnTheRememberedCellIsARepeatWithoutANewNotification)
{
    touches.tap(centre(3));
    frame();
    journal.clear();
    changes = 0;
    touches.tap(centre(3));
    frame();
    EXPECT_EQ(journal.lines, (std::vector<std::string> { "again 3" }));
    EXPECT_EQ(changes, 0);

    // The memory is shared: a position left by another list makes a first tap a repeat too.
    journal.clear();
    // The list still has 3 selected while the memory says 7. The tap on 7 is thus a repeat for the
    // memory and a real change for the list, which gives three lines: the repeat, 7 going on and 3
    // going off.
    ItemCustom::current_selected = 7;
    touches.tap(centre(7));
    frame();
    ASSERT_EQ(journal.lines.size(), 3u);
    EXPECT_EQ(journal.lines[0], "again 7") << "the repeat is heard at the tap, before the redraw pass";
    EXPECT_TRUE(has("selected 7 on was 7"));
    EXPECT_TRUE(has("selected 3 off was 7"));
}

TEST_F(CellBasesTest, TouchesThatDoNotEndOnTheCellSelectNothing)
{
    touches.press(centre(1));
    touches.move(centre(6));
    touches.release(centre(6));
    frame();
    EXPECT_EQ(grid->selected_index(), -1) << "began on one cell, ended on another";

    // A second finger on the followed cell is ignored until the first one ends.
    vx::TouchDriver second(stage, 2);
    touches.press(centre(1));
    second.press(centre(1));
    second.release(centre(1));
    frame();
    EXPECT_EQ(grid->selected_index(), -1);
    // The first finger was still being followed, so the other finger's press and release did not
    // disturb it and this release counts as a tap.
    touches.release(centre(1));
    frame();
    EXPECT_EQ(grid->selected_index(), 1);

    // Disabled while it follows a touch: it forgets the touch.
    touches.press(centre(4));
    // The cell is enabled again before the finger lifts, so the release reaches an enabled cell.
    // It still selects nothing, because disabling cleared the touch, and the selection stays at 1
    // from the step before.
    cell(4)->set_enabled(false);
    touches.move(centre(4));
    cell(4)->set_enabled(true);
    touches.release(centre(4));
    frame();
    EXPECT_EQ(grid->selected_index(), 1);
    EXPECT_EQ(cell(4)->touchID, -1);
}

TEST_F(CellBasesTest, UpdateButtonsRedrawsEveryCellOnceAtTheNextPass)
{
    cell(0)->update_buttons();
    cell(3)->update_buttons();
    EXPECT_TRUE(journal.lines.empty()) << "marks wait for the pass";
    frame();
    // Two cells ask for a redraw, yet there are 12 lines and not 24: a request marks all the
    // cells, and a second mark before the pass adds nothing.
    EXPECT_EQ(journal.lines.size(), 12u);
    for (int index = 0; index < 12; ++index)
        EXPECT_EQ(journal.lines[static_cast<std::size_t>(index)], "data " + std::to_string(index));
}

TEST_F(CellBasesTest, ASelectionSetByTheMenuPlaysOnTheCellsWithoutARepeat)
{
    // The memory is set along with the list's selection, so the hook sees 9 as the earlier
    // position and no "again 9" is written.
    ItemCustom::current_selected = 9;
    grid->set_selected_index(9);
    frame();
    EXPECT_EQ(journal.lines, (std::vector<std::string> { "selected 9 on was 9" }));

    // A cell drawn for the first time for an entry already selected behaves as if tapped.
    journal.clear();
    grid->set_items(items());
    grid->set_selected_index(4);
    ItemCustom::current_selected = -1;
    // A second vector makes entries that the cells have not drawn. There is no frame between the
    // two set_items calls, so the pass below meets new data and the selection of 4 together.
    std::vector<int> more(12);
    std::vector<vx::ListItem> fresh;
    for (auto const& value : more)
        fresh.push_back(vx::ListItem::ref(value));
    grid->set_items(fresh);
    grid->set_selected_index(4);
    frame();
    ASSERT_FALSE(journal.lines.empty());
    EXPECT_TRUE(has("selected 4 on was -1"));
    // Drawing the selected cell has updated the memory from -1 to 4, just as a tap would have
    // done.
    EXPECT_EQ(ItemCustom::current_selected, 4);
}

TEST_F(CellBasesTest, ACellWithoutDataDropsItsMarks)
{
    auto loose = std::make_shared<JournalCell>(journal);
    stage.add_child(loose);
    frame();
    EXPECT_TRUE(journal.lines.empty());
    // The mark is set while the cell has no entry. The next pass drops it, so the entry that
    // arrives later brings a data line only.
    loose->set_is_selected(true);
    frame();
    EXPECT_TRUE(journal.lines.empty()) << "no entry, nothing drawn";
    int value = 0;
    loose->set_data(vx::ListItem::ref(value));
    frame();
    // The index is -1 because this cell was put straight on the stage and belongs to no list.
    EXPECT_EQ(journal.lines, (std::vector<std::string> { "data -1" })) << "the selection is not replayed";
}

TEST(GroupedCellBaseTest, ARowHearsEveryTouchItFollowsAndSelectsOnlyOnATap)
{
    vx::GraphicsContext context { vx::GraphicsOptions { 200, 300, "grouped cell test", true } };
    vx::Stage stage { context };
    vx::TouchDriver touches { stage };
    Journal journal;
    std::vector<int> values(4);
    auto list = std::make_shared<vx::GroupedList>();
    list->set_size(200, 300);
    list->set_row_height(CELL);
    list->set_item_renderer_factory([&journal] { return std::make_shared<JournalRow>(journal); });
    std::vector<vx::ListItem> items;
    for (auto const& value : values)
        items.push_back(vx::ListItem::ref(value));
    list->set_groups({ vx::ListGroup { {}, items } });
    stage.add_child(list);
    stage.advance_frame(1.0 / 60);
    journal.clear();

    vx::Point first { 100, CELL * 0.5f };
    vx::Point third { 100, CELL * 2.5f };
    // The finger goes down on row 0 and up over row 2. Row 0 follows the touch to its end and
    // hears both parts, row 2 hears nothing, and no row is selected.
    touches.press(first);
    touches.release(third);
    stage.advance_frame(1.0 / 60);
    EXPECT_EQ(journal.lines, (std::vector<std::string> { "clicked 0 down", "clicked 0 up" }));
    EXPECT_EQ(list->selected_item_index(), -1);

    journal.clear();
    touches.tap(third);
    stage.advance_frame(1.0 / 60);
    EXPECT_EQ(journal.lines, (std::vector<std::string> { "clicked 2 down", "clicked 2 up", "selected 2 on" }));
    EXPECT_EQ(list->selected_item_index(), 2);

    journal.clear();
    list->set_groups({ vx::ListGroup { {}, items } });
    stage.advance_frame(1.0 / 60);
    // Only lines that begin with "data" are ruled out, since rfind with position 0 can match
    // nowhere but at the start. Other lines may still appear.
    for (auto const& line : journal.lines)
        EXPECT_EQ(line.rfind("data", 0), std::string::npos) << "same entries, same places: " << line;
    journal.clear();
    static_cast<ItemGroupCustom*>(list->renderers().back())->update_buttons();
    stage.advance_frame(1.0 / 60);
    EXPECT_EQ(journal.lines.size(), 4u) << "every row redraws";
    // The stage is declared before the journal and so outlives it. Taking the list off the stage
    // lets the rows go while the journal they refer to still exists.
    list->remove_from_parent();
}
