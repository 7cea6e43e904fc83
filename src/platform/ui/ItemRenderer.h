#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/Signal.h"

namespace vx {

// What the list and the grouped list hand each renderer: the entry it shows and whether that
// entry is selected. Setting a value it already holds does nothing; a new value is stored and
// marks the renderer for an update in the next frame. A change of `is_selected` also sends
// `changed`, on which the owning list makes the entry its selection (true) or clears it (false).
// Subclasses override the setters to note what changed, calling these first.
class ItemRenderer : public Control {
public:
    ListItem const& data() const { return m_data; }
    virtual void set_data(ListItem data);
    bool is_selected() const { return m_selected; }
    virtual void set_is_selected(bool selected);

    Signal<ItemRenderer&> changed;

private:
    ListItem m_data;
    bool m_selected { false };
};

}
