/*
 * Turns changes to a list row into redraws and touches into selections. The setters raise a dirty
 * flag only when a value really changes, and update() later spends the flags on the commitData()
 * and changeSelected() hooks. on_touch() follows one finger from press to release and ends in
 * set_is_selected(), whose effect reaches the hooks by the same path.
 */
#include "app/menu/ItemGroupCustom.h"

#include "platform/gfx/Stage.h"
#include "platform/gfx/TouchEvent.h"
#include "platform/ui/GroupedList.h"

void ItemGroupCustom::set_layout_index(int index)
{
    if (index == layout_index())
        return;
    GroupedListItemRenderer::set_layout_index(index);
    m_data_dirty = true;
}

void ItemGroupCustom::set_item_index(int index)
{
    if (index == item_index())
        return;
    GroupedListItemRenderer::set_item_index(index);
    m_data_dirty = true;
}

void ItemGroupCustom::set_group_index(int index)
{
    if (index == group_index())
        return;
    GroupedListItemRenderer::set_group_index(index);
    m_data_dirty = true;
}

void ItemGroupCustom::set_owner(vx::GroupedList* owner)
{
    if (owner == this->owner())
        return;
    GroupedListItemRenderer::set_owner(owner);
    m_data_dirty = true;
}

void ItemGroupCustom::set_data(vx::ListItem data)
{
    // The comparison has to come first, because data is moved into the base below.
    if (data == this->data())
        return;
    GroupedListItemRenderer::set_data(std::move(data));
    m_data_dirty = true;
}

void ItemGroupCustom::set_is_selected(bool selected)
{
    if (selected == is_selected())
        return;
    m_selected_dirty = true;
    GroupedListItemRenderer::set_is_selected(selected);
}

void ItemGroupCustom::update_buttons()
{
    if (!owner())
        return;
    for (auto* renderer : owner()->renderers())
        if (auto* row = dynamic_cast<ItemGroupCustom*>(renderer))
            row->mark_data();
}

// No base setter runs here, so the row asks for the update itself.
void ItemGroupCustom::mark_data()
{
    m_data_dirty = true;
    invalidate();
}

void ItemGroupCustom::initialize()
{
    // A tap anywhere in the cell counts, not only on its pictures.
    set_covers_size(true);
    add_touch_listener([this](vx::TouchEvent& event) { on_touch(event); });
}

void ItemGroupCustom::update()
{
    // Both flags are cleared before the hooks run, so a mark made inside a hook survives for the
    // next update.
    bool data_dirty = std::exchange(m_data_dirty, false);
    bool selected_dirty = std::exchange(m_selected_dirty, false);
    if (data().empty())
        return;
    if (data_dirty)
        commitData();
    if (selected_dirty)
        changeSelected();
}

void ItemGroupCustom::on_touch(vx::TouchEvent& event)
{
    if (!enabled()) {
        touchID = -1;
        return;
    }
    // While a touch is followed, a second finger is ignored, and only the end of the first one
    // releases the row.
    if (touchID >= 0) {
        auto touch = event.touch_with_id(touchID);
        if (!touch || touch->phase != vx::TouchPhase::Ended)
            return;
        vx::Stage* on = stage();
        vx::DisplayObject* hit = on ? on->hit_test(touch->global) : nullptr;
        // A finger lifted outside the row ends the touch without selecting.
        if (hit && contains(hit))
            set_is_selected(true);
        clicked(false);
        touchID = -1;
        return;
    }
    if (auto began = event.touch_on(*this, vx::TouchPhase::Began)) {
        clicked(true);
        touchID = began->id;
    }
}
