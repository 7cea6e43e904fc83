/*
 * Stores a renderer's place in its grouped list, marking it for an update only when a value
 * differs.
 */
#include "platform/ui/GroupedListItemRenderer.h"

namespace vx {

namespace {

// Returns whether the field changed, so rewriting the same row costs no update.
template<typename T> bool change(T& field, T value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

}

void GroupedListItemRenderer::set_layout_index(int index)
{
    if (change(m_layout_index, index))
        invalidate();
}

void GroupedListItemRenderer::set_item_index(int index)
{
    if (change(m_item_index, index))
        invalidate();
}

void GroupedListItemRenderer::set_group_index(int index)
{
    if (change(m_group_index, index))
        invalidate();
}

void GroupedListItemRenderer::set_owner(GroupedList* owner)
{
    if (change(m_owner, owner))
        invalidate();
}

}
