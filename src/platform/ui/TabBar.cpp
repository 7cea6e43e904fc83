/*
 * Keeps one button per item and a single selected index. Taps and callers both change the
 * selection through set_selected_index(), which stores it, invalidates and then signals; update()
 * later turns the index and the tab width into each button's state, size and place.
 */
#include "platform/ui/TabBar.h"

#include "platform/ui/Button.h"

#include <algorithm>

namespace vx {

TabBar::TabBar() = default;

// Rebuilds the whole row. The signal goes out last, so listeners already see the new items, tabs
// and selection, even when the index is 0 as before.
void TabBar::set_items(std::vector<std::string> items)
{
    for (auto& tab : m_tabs)
        remove_child(*tab);
    m_tabs.clear();
    m_items = std::move(items);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        auto tab = std::make_shared<Button>();
        tab->set_name(m_items[i]);
        tab->set_label(m_items[i]);
        tab->set_enabled(enabled());
        int index = static_cast<int>(i);
        tab->triggered.connect([this, index] { set_selected_index(index); });
        // Runs after the name, label and enabled state are set, so the initializer can read or
        // override them.
        if (m_initializer)
            m_initializer(*tab, index);
        add_child(tab);
        m_tabs.push_back(std::move(tab));
    }
    m_selected = m_items.empty() ? -1 : 0;
    invalidate();
    changed.emit();
}

// Also runs over tabs that already exist, so it may be set before or after the items. An empty
// function is stored but not called.
void TabBar::set_tab_initializer(Initializer initializer)
{
    m_initializer = std::move(initializer);
    for (std::size_t i = 0; i < m_tabs.size() && m_initializer; ++i)
        m_initializer(*m_tabs[i], static_cast<int>(i));
}

void TabBar::set_tab_width(float width)
{
    m_tab_width = width;
    invalidate();
}

void TabBar::set_selected_index(int index)
{
    if (index < 0 || index >= static_cast<int>(m_tabs.size()))
        index = -1;
    if (index == m_selected)
        return;
    m_selected = index;
    invalidate();
    changed.emit();
}

Button* TabBar::tab_at(int index) const
{
    return index >= 0 && index < static_cast<int>(m_tabs.size()) ? m_tabs[static_cast<std::size_t>(index)].get()
                                                                 : nullptr;
}

void TabBar::update()
{
    float count = static_cast<float>(m_tabs.size());
    // With no fixed width, a bar 300 wide with 3 tabs gives each 100, at 0, 100 and 200. The count
    // check avoids dividing by zero when there are no tabs.
    float width = m_tab_width > 0 ? m_tab_width : (count > 0 ? control_width() / count : 0);
    float height = control_height();
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        auto& tab = *m_tabs[i];
        tab.set_selected(static_cast<int>(i) == m_selected);
        tab.set_size(width, height);
        tab.set_position(static_cast<float>(i) * width, 0);
    }
}

float TabBar::natural_width()
{
    return m_tab_width * static_cast<float>(m_tabs.size());
}

float TabBar::natural_height()
{
    float height = 0;
    for (auto& tab : m_tabs)
        height = std::max(height, tab->control_height());
    return height;
}

void TabBar::enabled_changed()
{
    for (auto& tab : m_tabs)
        tab->set_enabled(enabled());
}

}
