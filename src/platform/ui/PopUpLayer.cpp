/*
 * Stacks pop-ups as children of one layer, while m_entries records which cover belongs to which
 * pop-up. Adding a modal one pushes a transparent full-size quad and then the pop-up, so the quad
 * lies over all earlier pop-ups but under its own. Removing takes both out together.
 */
#include "platform/ui/PopUpLayer.h"

#include "platform/gfx/Quad.h"
#include "platform/ui/Control.h"

#include <algorithm>
#include <stdexcept>

namespace vx {

PopUpLayer::PopUpLayer(float width, float height)
    : m_width(width)
    , m_height(height)
{
    set_name("pop_ups");
}

void PopUpLayer::add_pop_up(std::shared_ptr<DisplayObject> pop_up, bool modal, bool centre)
{
    if (!pop_up)
        throw std::invalid_argument("PopUpLayer: null pop-up");
    // Also drops the old cover, so adding a pop-up again can change whether it is modal. The
    // by-value pointer keeps the object alive meanwhile.
    remove_pop_up(*pop_up);
    Entry entry { pop_up, nullptr };
    if (modal) {
        entry.cover = std::make_shared<Quad>(m_width, m_height, 0x000000);
        entry.cover->set_alpha(0);
        entry.cover->set_name("modal_cover");
        add_child(entry.cover);
    }
    add_child(pop_up);
    if (centre) {
        auto* control = dynamic_cast<Control*>(pop_up.get());
        float width = control ? control->control_width() : pop_up->width();
        float height = control ? control->control_height() : pop_up->height();
        pop_up->set_position((m_width - width) / 2, (m_height - height) / 2);
    }
    m_entries.push_back(std::move(entry));
}

void PopUpLayer::remove_pop_up(DisplayObject& pop_up)
{
    auto found = std::find_if(
        m_entries.begin(), m_entries.end(), [&](Entry const& entry) { return entry.pop_up.get() == &pop_up; });
    if (found == m_entries.end())
        return;
    if (found->cover)
        remove_child(*found->cover);
    // Comes before the erase, since the entry may hold the last reference to pop_up.
    remove_child(pop_up);
    m_entries.erase(found);
}

bool PopUpLayer::is_pop_up(DisplayObject const& object) const
{
    return std::any_of(
        m_entries.begin(), m_entries.end(), [&](Entry const& entry) { return entry.pop_up.get() == &object; });
}

bool PopUpLayer::has_modal() const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [](Entry const& entry) { return entry.cover != nullptr; });
}

}
