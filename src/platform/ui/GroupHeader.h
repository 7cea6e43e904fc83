#pragma once

#include "platform/ui/Control.h"

#include <memory>
#include <string>

namespace vx {

class Label;

// The header row of a group: an optional background under a label that is as wide as the row
// and centred in its height. Style it through label() and set_background().
class GroupHeader : public Control {
public:
    GroupHeader();

    std::string const& text() const;
    virtual void set_text(std::string text);
    Label& label() { return *m_label; }
    // Placed at the top-left; the header does not size it.
    void set_background(std::shared_ptr<DisplayObject> background);

protected:
    void update() override;

private:
    std::shared_ptr<DisplayObject> m_background;
    std::shared_ptr<Label> m_label;
};

}
