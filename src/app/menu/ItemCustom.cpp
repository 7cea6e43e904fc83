/*
 * Collects changes in two dirty flags and acts on them in update, while on_touch follows one
 * finger from press to release and turns it into a selection. The setters ignore a value that is
 * already set, so an unchanged cell is not redrawn. A tap therefore reaches changeSelected through
 * set_is_selected and the next update, not directly.
 */
#include "app/menu/ItemCustom.h"

#include "platform/gfx/Stage.h"
#include "platform/gfx/TouchEvent.h"
#include "platform/ui/List.h"

ItemCustom::State ItemCustom::s_state;

void ItemCustom::set_index(int index)
{
    if (index == this->index())
        return;
    ListItemRenderer::set_index(index);
    m_data_dirty = true;
}

void ItemCustom::set_owner(vx::List* owner)
{
    if (owner == this->owner())
        return;
    ListItemRenderer::set_owner(owner);
    m_data_dirty = true;
}

void ItemCustom::set_data(vx::ListItem data)
{
    if (data == this->data())
        return;
    ListItemRenderer::set_data(std::move(data));
    m_data_dirty = true;
}

void ItemCustom::set_is_selected(bool selected)
{
    if (selected == is_selected())
        return;
    // Marked before the base tells the list, which may change other cells at once.
    m_selected_dirty = true;
    ListItemRenderer::set_is_selected(selected);
}

void ItemCustom::update_buttons()
{
    if (!owner())
        return;
    for (auto* renderer : owner()->renderers())
        if (auto* cell = dynamic_cast<ItemCustom*>(renderer))
            cell->mark_data();
}

void ItemCustom::mark_data()
{
    m_data_dirty = true;
    invalidate();
}

void ItemCustom::reset()
{
    // Assigns into the same object, so the public reference current_selected stays bound to it.
    s_state = {};
}

void ItemCustom::initialize()
{
    // A tap anywhere in the cell counts, not only on its pictures.
    set_covers_size(true);
    add_touch_listener([this](vx::TouchEvent& event) { on_touch(event); });
}

void ItemCustom::update()
{
    // Both flags are cleared before the hooks run, so a mark set inside a hook, as by
    // update_buttons, survives for the next update.
    bool data_dirty = std::exchange(m_data_dirty, false);
    bool selected_dirty = std::exchange(m_selected_dirty, false);
    if (data().empty())
        return;
    // The entry is committed first, so changeSelected finds the cell's state already matching its
    // data.
    if (data_dirty)
        commitData();
    if (selected_dirty) {
        changeSelected();
        // Written after the hook, so that it still sees the position selected before.
        if (is_selected())
            current_selected = index();
    }
}

void ItemCustom::on_touch(vx::TouchEvent& event)
{
    if (!enabled()) {
        touchID = -1;
        return;
    }
    // While a finger is followed, other touches are ignored. The release counts only if it lands
    // on the cell or something inside it, so sliding off cancels the tap.
    if (touchID >= 0) {
        auto touch = event.touch_with_id(touchID);
        if (!touch || touch->phase != vx::TouchPhase::Ended)
            return;
        vx::Stage* on = stage();
        vx::DisplayObject* hit = on ? on->hit_test(touch->global) : nullptr;
        if (hit && contains(hit)) {
            // Compares positions instead of asking is_selected, so a cell whose selection was
            // taken back still counts as tapped again.
            if (index() == current_selected)
                reSelected();
            set_is_selected(true);
        }
        touchID = -1;
        return;
    }
    if (auto began = event.touch_on(*this, vx::TouchPhase::Began))
        touchID = began->id;
}
