/*
 * Flattens groups into one table of rows and keeps renderers and headers just for the rows in
 * view. Changes to groups or heights mark the table stale, and rows() rebuilds it on next use.
 * update() picks the visible rows, has the two pools assign an object to each, and fills these
 * from the groups. Selection runs both ways: update() writes it to the renderers, and their
 * `changed` signal brings user choices back through on_renderer_changed().
 */
#include "platform/ui/GroupedList.h"

#include <algorithm>

namespace vx {

GroupedList::GroupedList()
    : ScrollContainer(ScrollDirection::Vertical)
    , m_header_factory([] { return std::make_shared<GroupHeader>(); })
{
}

void GroupedList::set_item_renderer_factory(Factory factory)
{
    // Renderers of the old factory leave the content, so the next update fills the rows from the
    // new one.
    for (auto& renderer : m_items.clear())
        content().remove_child(*renderer);
    m_factory = std::move(factory);
    invalidate();
}

void GroupedList::set_header_factory(HeaderFactory factory)
{
    for (auto& header : m_headers.clear())
        content().remove_child(*header);
    m_header_factory = std::move(factory);
    invalidate();
}

void GroupedList::set_row_height(float height)
{
    m_row_height = height;
    m_rows_stale = true;
    invalidate();
}

void GroupedList::set_header_height(float height)
{
    m_header_height = height;
    m_rows_stale = true;
    invalidate();
}

void GroupedList::set_groups(std::vector<ListGroup> groups)
{
    m_groups = std::move(groups);
    m_rows_stale = true;
    invalidate();
    // Comes after the new groups are stored, so a listener of `changed` already sees them. Nothing
    // is emitted if nothing was selected.
    set_selected_location(-1, -1);
}

ListItem GroupedList::selected_item() const
{
    if (m_selected_group < 0)
        return {};
    return m_groups[static_cast<std::size_t>(m_selected_group)].items[static_cast<std::size_t>(m_selected_item)];
}

// Both indexes become -1 if either is out of range, so the stored pair is a real entry or -1, -1.
// Renderers learn of the change in the next update.
void GroupedList::set_selected_location(int group, int item)
{
    bool inside = group >= 0 && group < static_cast<int>(m_groups.size()) && item >= 0
        && item < static_cast<int>(m_groups[static_cast<std::size_t>(group)].items.size());
    if (!inside)
        group = item = -1;
    if (group == m_selected_group && item == m_selected_item)
        return;
    m_selected_group = group;
    m_selected_item = item;
    invalidate();
    changed.emit();
}

// Takes the first match in group order, so of equal entries only the earliest can be selected this
// way. An empty item skips the search and clears the selection.
void GroupedList::set_selected_item(ListItem const& item)
{
    for (std::size_t g = 0; g < m_groups.size() && !item.empty(); ++g) {
        auto const& items = m_groups[g].items;
        auto found = std::find(items.begin(), items.end(), item);
        if (found != items.end()) {
            set_selected_location(static_cast<int>(g), static_cast<int>(found - items.begin()));
            return;
        }
    }
    set_selected_location(-1, -1);
}

std::vector<GroupedListItemRenderer*> GroupedList::renderers() const
{
    std::vector<GroupedListItemRenderer*> out;
    for (auto const& [row, renderer] : m_items.active())
        out.push_back(renderer.get());
    return out;
}

std::vector<GroupHeader*> GroupedList::headers() const
{
    std::vector<GroupHeader*> out;
    for (auto const& [row, header] : m_headers.active())
        out.push_back(header.get());
    return out;
}

// With headers 30 high and rows 50, a titled group of two entries followed by an untitled group of
// one gives tops 0, 30, 80 and 130, and a content length of 180.
std::vector<GroupedList::Row> const& GroupedList::rows()
{
    if (!m_rows_stale)
        return m_rows;
    m_rows.clear();
    float top = 0;
    for (std::size_t g = 0; g < m_groups.size(); ++g) {
        if (!m_groups[g].header.empty()) {
            m_rows.push_back({ static_cast<int>(g), -1, top, m_header_height });
            top += m_header_height;
        }
        for (std::size_t i = 0; i < m_groups[g].items.size(); ++i) {
            m_rows.push_back({ static_cast<int>(g), static_cast<int>(i), top, m_row_height });
            top += m_row_height;
        }
    }
    m_rows_stale = false;
    return m_rows;
}

float GroupedList::content_length()
{
    auto const& all = rows();
    return all.empty() ? 0 : all.back().top + all.back().height;
}

// Connecting at creation means a renderer that the pool hands out again is not connected twice.
std::shared_ptr<GroupedListItemRenderer> GroupedList::make_renderer()
{
    auto renderer = m_factory();
    renderer->changed.connect([this](ItemRenderer& changed_renderer) { on_renderer_changed(changed_renderer); });
    return renderer;
}

void GroupedList::update()
{
    ScrollContainer::update();
    auto const& all = rows();
    float top = scroll_position();
    float bottom = top + control_height();
    std::vector<int> item_rows;
    std::vector<int> header_rows;
    for (std::size_t r = 0; r < all.size(); ++r) {
        Row const& row = all[r];
        // Rows that merely touch an edge are out: for a view from 100 to 300, a row from 50 to 100
        // is skipped and one from 290 to 340 is kept.
        if (row.top + row.height <= top || row.top >= bottom)
            continue;
        (row.item < 0 ? header_rows : item_rows).push_back(static_cast<int>(r));
    }
    // Without a factory no entry can be built, but the headers still show.
    if (!m_factory)
        item_rows.clear();

    std::vector<std::shared_ptr<GroupedListItemRenderer>> released;
    std::vector<std::shared_ptr<GroupedListItemRenderer>> added;
    m_items.assign(
        item_rows, [this] { return make_renderer(); }, released, added);
    for (auto& renderer : released) {
        content().remove_child(*renderer);
        // Index -1 makes on_renderer_changed() ignore a renderer that no longer stands for a row.
        renderer->set_layout_index(-1);
        renderer->set_item_index(-1);
        renderer->set_group_index(-1);
        renderer->set_data({});
    }
    for (auto& renderer : added)
        content().add_child(renderer);
    for (auto const& [index, renderer] : m_items.active()) {
        Row const& row = all[static_cast<std::size_t>(index)];
        renderer->set_owner(this);
        renderer->set_layout_index(index);
        renderer->set_group_index(row.group);
        renderer->set_item_index(row.item);
        renderer->set_data(m_groups[static_cast<std::size_t>(row.group)].items[static_cast<std::size_t>(row.item)]);
        // Set after the indexes, because a change of the flag sends `changed` and
        // on_renderer_changed() reads the location from them.
        renderer->set_is_selected(row.group == m_selected_group && row.item == m_selected_item);
        renderer->set_position(0, row.top);
    }

    std::vector<std::shared_ptr<GroupHeader>> released_headers;
    std::vector<std::shared_ptr<GroupHeader>> added_headers;
    m_headers.assign(header_rows, m_header_factory, released_headers, added_headers);
    for (auto& header : released_headers)
        content().remove_child(*header);
    for (auto& header : added_headers)
        content().add_child(header);
    for (auto const& [index, header] : m_headers.active()) {
        Row const& row = all[static_cast<std::size_t>(index)];
        header->set_text(m_groups[static_cast<std::size_t>(row.group)].header);
        header->set_size(control_width(), row.height);
        header->set_position(0, row.top);
    }
}

// The cast holds because make_renderer() connects only GroupedListItemRenderers. Deselecting the
// current entry clears the selection; deselecting another changes nothing.
void GroupedList::on_renderer_changed(ItemRenderer& changed_renderer)
{
    auto& renderer = static_cast<GroupedListItemRenderer&>(changed_renderer);
    int group = renderer.group_index();
    int item = renderer.item_index();
    if (group < 0 || item < 0 || group >= static_cast<int>(m_groups.size())
        || item >= static_cast<int>(m_groups[static_cast<std::size_t>(group)].items.size()))
        return;
    bool is_current = group == m_selected_group && item == m_selected_item;
    if (!renderer.is_selected()) {
        if (is_current)
            set_selected_location(-1, -1);
        return;
    }
    // Stored before the others are deselected: each set_is_selected(false) comes back into this
    // method, which must no longer take the previous entry for the current one, or it would clear
    // the new selection.
    m_selected_group = group;
    m_selected_item = item;
    for (auto const& [row, other] : m_items.active())
        if (other.get() != &renderer)
            other->set_is_selected(false);
    if (!is_current) {
        invalidate();
        changed.emit();
    }
}

}
