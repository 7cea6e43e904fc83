#pragma once

#include "platform/ui/GroupedListItemRenderer.h"

namespace vx {
class TouchEvent;
}

// The base of the rows of the grouped friend list. Like ItemCustom it redraws through hooks and
// turns a tap into a selection, but it keeps no memory of the last selection; instead it tells
// the row when a touch goes down on it and when the followed touch ends (clicked).
class ItemGroupCustom : public vx::GroupedListItemRenderer {
public:
    int touchID { -1 };

    void set_layout_index(int index) override;
    void set_item_index(int index) override;
    void set_group_index(int index) override;
    void set_owner(vx::GroupedList* owner) override;
    void set_data(vx::ListItem data) override;
    void set_is_selected(bool selected) override;

    // Marks every ItemGroupCustom row of the same list for a redraw from its entry.
    virtual void update_buttons();

protected:
    // Subclasses call this first, then build their pictures.
    void initialize() override;
    void update() override;

    virtual void commitData() { }
    virtual void changeSelected() { }
    // True when a touch goes down on the row, false when the followed touch ends, wherever.
    virtual void clicked(bool down) { (void)down; }

    void mark_data();

private:
    void on_touch(vx::TouchEvent& event);

    bool m_data_dirty { true };
    bool m_selected_dirty { true };
};
