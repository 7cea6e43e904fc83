/*
 * Shows a vector of items as a grid of tiles and gives renderers only to the indices in view.
 * update() derives that range from the scroll position and the cell size, has the pool assign
 * renderers to it, then writes index, data, selection and position into each. Selection flows both
 * ways: the setters change m_selected and leave the renderers to update(), while a renderer's own
 * change arrives at on_renderer_changed().
 */
#include "platform/ui/List.h"

#include <algorithm>
#include <cmath>

namespace vx {

List::List()
    : ScrollContainer(ScrollDirection::Vertical)
{
}

void List::set_item_renderer_factory(Factory factory)
{
    // clear() returns just the active renderers; the spare ones left the content when update()
    // released them.
    for (auto& renderer : m_pool.clear())
        content().remove_child(*renderer);
    m_typical.reset();
    m_typical_width = m_typical_height = 0;
    m_factory = std::move(factory);
    invalidate();
}

void List::set_cell_size(float width, float height)
{
    m_cell_width = width;
    m_cell_height = height;
    invalidate();
}

void List::set_items(std::vector<ListItem> items)
{
    m_items = std::move(items);
    // Needed on its own, because set_selected_index(-1) returns early when nothing was selected.
    invalidate();
    set_selected_index(-1);
}

void List::add_item(ListItem item)
{
    m_items.push_back(std::move(item));
    invalidate();
}

void List::remove_all()
{
    set_items({});
}

void List::set_selected_index(int index)
{
    if (index < 0 || index >= item_count())
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    invalidate();
    changed.emit();
}

ListItem List::selected_item() const
{
    return m_selected >= 0 ? m_items[static_cast<std::size_t>(m_selected)] : ListItem {};
}

void List::set_selected_item(ListItem const& item)
{
    // An empty item is not searched for, since it would equal an entry that is itself empty.
    auto found = item.empty() ? m_items.end() : std::find(m_items.begin(), m_items.end(), item);
    set_selected_index(found == m_items.end() ? -1 : static_cast<int>(found - m_items.begin()));
}

std::vector<ListItemRenderer*> List::renderers() const
{
    std::vector<ListItemRenderer*> out;
    for (auto const& [index, renderer] : m_pool.active())
        out.push_back(renderer.get());
    return out;
}

std::shared_ptr<ListItemRenderer> List::make_renderer()
{
    // The renderer built for measuring is handed out before the factory is asked for another.
    if (m_typical)
        return std::exchange(m_typical, nullptr);
    auto renderer = m_factory();
    renderer->changed.connect([this](ItemRenderer& changed_renderer) { on_renderer_changed(changed_renderer); });
    return renderer;
}

void List::measure_cell()
{
    // One explicit dimension is not enough to skip measuring, as the other still comes from the
    // typical renderer.
    if ((m_cell_width > 0 && m_cell_height > 0) || m_typical_width > 0 || !m_factory)
        return;
    m_typical = make_renderer();
    m_typical->validate();
    m_typical_width = m_typical->control_width();
    m_typical_height = m_typical->control_height();
}

int List::columns()
{
    measure_cell();
    float cell = m_cell_width > 0 ? m_cell_width : m_typical_width;
    if (cell <= 0)
        return 1;
    // The small addition keeps float rounding from costing a column: a quotient of 2.99999 gives
    // 3, not 2.
    return std::max(1, static_cast<int>(std::floor(control_width() / cell + 1e-4f)));
}

float List::content_length()
{
    // Rounds up to whole rows: 7 items in 3 columns give (7 + 2) / 3 = 3 rows.
    int rows = (item_count() + columns() - 1) / columns();
    float cell = m_cell_height > 0 ? m_cell_height : m_typical_height;
    return static_cast<float>(rows) * cell;
}

void List::update()
{
    // Runs first because it clamps the scroll position from which the visible range is computed.
    ScrollContainer::update();
    if (!m_factory)
        return;
    int per_row = columns();
    float cell_width = m_cell_width > 0 ? m_cell_width : m_typical_width;
    float cell_height = m_cell_height > 0 ? m_cell_height : m_typical_height;
    int first = 0;
    int end = 0;
    if (cell_height > 0) {
        float top = scroll_position();
        // With cells 50 high, a view of 120 and a scroll of 70, the rows run from floor(1.4) = 1
        // up to, not including, ceil(3.8) = 4. At three per row that is indices 3 to 11, cut to
        // the item count.
        int first_row = static_cast<int>(std::floor(top / cell_height));
        int end_row = static_cast<int>(std::ceil((top + control_height()) / cell_height));
        first = std::clamp(first_row * per_row, 0, item_count());
        end = std::clamp(end_row * per_row, first, item_count());
    }

    std::vector<std::shared_ptr<ListItemRenderer>> released;
    std::vector<std::shared_ptr<ListItemRenderer>> added;
    std::vector<int> shown;
    for (int index = first; index < end; ++index)
        shown.push_back(index);
    // A renderer that moves straight from one index to another is in neither list and stays
    // attached to the content.
    m_pool.assign(
        shown, [this] { return make_renderer(); }, released, added);
    for (auto& renderer : released) {
        content().remove_child(*renderer);
        // The index goes first: if clearing the data makes the renderer signal a change,
        // on_renderer_changed() ignores index -1.
        renderer->set_index(-1);
        renderer->set_data({});
    }
    for (auto& renderer : added)
        content().add_child(renderer);
    for (auto const& [index, renderer] : m_pool.active()) {
        renderer->set_owner(this);
        renderer->set_index(index);
        renderer->set_data(m_items[static_cast<std::size_t>(index)]);
        renderer->set_is_selected(index == m_selected);
        renderer->set_position(
            static_cast<float>(index % per_row) * cell_width, static_cast<float>(index / per_row) * cell_height);
    }
}

void List::on_renderer_changed(ItemRenderer& changed_renderer)
{
    auto& renderer = static_cast<ListItemRenderer&>(changed_renderer);
    int index = renderer.index();
    if (index < 0 || index >= item_count())
        return;
    if (!renderer.is_selected()) {
        if (index == m_selected)
            set_selected_index(-1);
        return;
    }
    bool is_new = index != m_selected;
    // Set before the others are deselected. If the previously selected renderer then signals, its
    // index no longer equals m_selected and is ignored; otherwise it would clear the new
    // selection.
    m_selected = index;
    for (auto const& [other_index, other] : m_pool.active())
        if (other.get() != &renderer)
            other->set_is_selected(false);
    if (is_new) {
        invalidate();
        changed.emit();
    }
}

}
