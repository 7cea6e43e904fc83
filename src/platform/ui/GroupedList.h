#pragma once

#include "platform/ui/GroupHeader.h"
#include "platform/ui/GroupedListItemRenderer.h"
#include "platform/ui/ListGroup.h"
#include "platform/ui/RendererPool.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/Signal.h"

#include <functional>
#include <memory>
#include <vector>

namespace vx {

// A vertically scrolling list of groups: each group's header row (when its header is not empty)
// and then one full-width row per entry. Rows in view have renderers, reused as the list
// scrolls or is refilled; at most one entry is selected, by group and position in the group.
class GroupedList : public ScrollContainer {
public:
    using Factory = std::function<std::shared_ptr<GroupedListItemRenderer>()>;
    using HeaderFactory = std::function<std::shared_ptr<GroupHeader>()>;

    GroupedList();

    void set_item_renderer_factory(Factory factory);
    // By default plain GroupHeaders.
    void set_header_factory(HeaderFactory factory);
    void set_row_height(float height);
    void set_header_height(float height);

    std::vector<ListGroup> const& groups() const { return m_groups; }
    // Replaces the whole content and clears the selection.
    void set_groups(std::vector<ListGroup> groups);

    int selected_group_index() const { return m_selected_group; }
    int selected_item_index() const { return m_selected_item; }
    ListItem selected_item() const;
    // A location outside the groups selects nothing.
    void set_selected_location(int group, int item);
    // An entry that is in no group selects nothing.
    void set_selected_item(ListItem const& item);

    std::vector<GroupedListItemRenderer*> renderers() const;
    std::vector<GroupHeader*> headers() const;

    Signal<> changed;

protected:
    void update() override;
    float content_length() override;

private:
    struct Row {
        int group;
        // -1 for the group's header.
        int item;
        float top;
        float height;
    };

    std::vector<Row> const& rows();
    std::shared_ptr<GroupedListItemRenderer> make_renderer();
    void on_renderer_changed(ItemRenderer& renderer);

    Factory m_factory;
    HeaderFactory m_header_factory;
    float m_row_height { 0 };
    float m_header_height { 0 };
    std::vector<ListGroup> m_groups;
    std::vector<Row> m_rows;
    bool m_rows_stale { true };
    int m_selected_group { -1 };
    int m_selected_item { -1 };
    RendererPool<GroupedListItemRenderer> m_items;
    RendererPool<GroupHeader> m_headers;
};

}
