#pragma once

#include "platform/ui/ItemRenderer.h"

namespace vx {

class List;

// A renderer of a List: also told its position in the list's data and its list.
class ListItemRenderer : public ItemRenderer {
public:
    int index() const { return m_index; }
    virtual void set_index(int index);
    List* owner() const { return m_owner; }
    virtual void set_owner(List* owner);

private:
    int m_index { -1 };
    List* m_owner { nullptr };
};

}
