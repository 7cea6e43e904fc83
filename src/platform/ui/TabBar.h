#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/Signal.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vx {

class Button;

// A row of tabs, one per item, of which one is selected (-1: none, only while there are no
// items). Each tab is a Button named and labelled after its item, shown Selected while chosen;
// the initializer gives each new tab its skins and icons. Tapping a tab selects it.
class TabBar : public Control {
public:
    using Initializer = std::function<void(Button& tab, int index)>;

    TabBar();

    std::vector<std::string> const& items() const { return m_items; }
    // New tabs; the first is selected and `changed` is sent, since the selected item is new.
    void set_items(std::vector<std::string> items);
    void set_tab_initializer(Initializer initializer);
    // 0 shares the bar's width among the tabs.
    void set_tab_width(float width);

    int selected_index() const { return m_selected; }
    // An index outside the items selects nothing.
    void set_selected_index(int index);
    Button* tab_at(int index) const;

    Signal<> changed;

protected:
    void update() override;
    float natural_width() override;
    float natural_height() override;
    void enabled_changed() override;

private:
    std::vector<std::string> m_items;
    std::vector<std::shared_ptr<Button>> m_tabs;
    Initializer m_initializer;
    float m_tab_width { 0 };
    int m_selected { -1 };
};

}
