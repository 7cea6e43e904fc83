#pragma once

#include "platform/ui/ItemRenderer.h"

namespace vx {

class GroupedList;

// A renderer of a GroupedList: also told its row among all rows (headers included), its
// position in its group, its group's position and its list.
class GroupedListItemRenderer : public ItemRenderer {
public:
    int layout_index() const { return m_layout_index; }
    virtual void set_layout_index(int index);
    int item_index() const { return m_item_index; }
    virtual void set_item_index(int index);
    int group_index() const { return m_group_index; }
    virtual void set_group_index(int index);
    GroupedList* owner() const { return m_owner; }
    virtual void set_owner(GroupedList* owner);

private:
    int m_layout_index { -1 };
    int m_item_index { -1 };
    int m_group_index { -1 };
    GroupedList* m_owner { nullptr };
};

}
