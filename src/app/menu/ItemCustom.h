#pragma once

#include "platform/ui/ListItemRenderer.h"

namespace vx {
class TouchEvent;
}

// The base of the cells of the tiled lists (the emoji grid, the wardrobe grid). It turns a tap
// into a selection and redraws through hooks, once per frame at most: a new entry, position or
// list marks "data" (commitData), a change of selection marks "selected" (changeSelected).
// Every ItemCustom list shares one memory of the position selected last, so that a second tap
// on the same cell can be told apart (reSelected).
class ItemCustom : public vx::ListItemRenderer {
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // Position of the cell selected last in any ItemCustom list; -1 for none.
        int current_selected { -1 };
    };
    static State s_state;

public:
    static inline int& current_selected = s_state.current_selected;

    int touchID { -1 };

    void set_index(int index) override;
    void set_owner(vx::List* owner) override;
    void set_data(vx::ListItem data) override;
    void set_is_selected(bool selected) override;

    // Marks every ItemCustom cell of the same list for a redraw from its entry.
    virtual void update_buttons();

    static void reset();

protected:
    // Subclasses call this first, then build their pictures.
    void initialize() override;
    void update() override;

    virtual void commitData() { }
    virtual void changeSelected() { }
    // Tapped while its position equals current_selected.
    virtual void reSelected() { }

    void mark_data();

private:
    void on_touch(vx::TouchEvent& event);

    bool m_data_dirty { true };
    bool m_selected_dirty { true };
};
