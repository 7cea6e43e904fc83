#pragma once

#include "platform/ui/ListItem.h"
#include "platform/ui/ListItemRenderer.h"
#include "platform/ui/RendererPool.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/Signal.h"

#include <functional>
#include <memory>
#include <vector>

namespace vx {

// A vertically scrolling list of flat data laid out in tiles: cells of a fixed size fill rows
// from left to right, as many to a row as the width holds. Only the cells in view have
// renderers; they come from the factory and are reused as the list scrolls or is refilled.
// At most one entry is selected; -1 / an empty item mean none.
class List : public ScrollContainer {
public:
    using Factory = std::function<std::shared_ptr<ListItemRenderer>()>;

    List();

    void set_item_renderer_factory(Factory factory);
    // 0 takes the size of the first renderer made, after its initialize().
    void set_cell_size(float width, float height);

    std::vector<ListItem> const& items() const { return m_items; }
    int item_count() const { return static_cast<int>(m_items.size()); }
    // Replacing or removing the entries clears the selection.
    void set_items(std::vector<ListItem> items);
    void add_item(ListItem item);
    void remove_all();

    int selected_index() const { return m_selected; }
    // An index outside the data selects nothing.
    void set_selected_index(int index);
    ListItem selected_item() const;
    // An entry that is not in the data selects nothing.
    void set_selected_item(ListItem const& item);

    // The renderers that show entries now, by index.
    std::vector<ListItemRenderer*> renderers() const;

    // The selection changed, by a renderer or by the setters.
    Signal<> changed;

protected:
    void update() override;
    float content_length() override;

private:
    std::shared_ptr<ListItemRenderer> make_renderer();
    void measure_cell();
    int columns();
    void on_renderer_changed(ItemRenderer& renderer);

    Factory m_factory;
    std::vector<ListItem> m_items;
    int m_selected { -1 };
    float m_cell_width { 0 };
    float m_cell_height { 0 };
    float m_typical_width { 0 };
    float m_typical_height { 0 };
    std::shared_ptr<ListItemRenderer> m_typical;
    RendererPool<ListItemRenderer> m_pool;
};

}
