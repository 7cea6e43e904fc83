/*
 * Stores a renderer's entry and selected flag, ignoring repeated values.
 */
#include "platform/ui/ItemRenderer.h"

namespace vx {

void ItemRenderer::set_data(ListItem data)
{
    if (data == m_data)
        return;
    m_data = std::move(data);
    invalidate();
}

void ItemRenderer::set_is_selected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    invalidate();
    // Sent last, so listeners read the new flag.
    changed.emit(*this);
}

}
