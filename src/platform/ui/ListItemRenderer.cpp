/*
 * Stores a renderer's index and owning list, invalidating it only when one of them really changes.
 */
#include "platform/ui/ListItemRenderer.h"

namespace vx {

void ListItemRenderer::set_index(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    invalidate();
}

void ListItemRenderer::set_owner(List* owner)
{
    if (owner == m_owner)
        return;
    m_owner = owner;
    invalidate();
}

}
