#pragma once

#include "platform/gfx/Container.h"

#include <memory>
#include <vector>

namespace vx {

class Quad;

// The layer above the whole interface that holds pop-ups, stacked in the order they were
// added. Under each modal pop-up an invisible cover as large as the layer takes every touch,
// so nothing below it can be touched. Keep the layer the topmost child of the stage.
class PopUpLayer : public Container {
public:
    PopUpLayer(float width, float height);

    // Adding one that is already there brings it to the top. `centre` places it in the middle.
    void add_pop_up(std::shared_ptr<DisplayObject> pop_up, bool modal = true, bool centre = false);
    // Does nothing for an object that is not a pop-up here.
    void remove_pop_up(DisplayObject& pop_up);
    bool is_pop_up(DisplayObject const& object) const;
    int pop_up_count() const { return static_cast<int>(m_entries.size()); }
    bool has_modal() const;

private:
    struct Entry {
        std::shared_ptr<DisplayObject> pop_up;
        std::shared_ptr<Quad> cover;
    };

    float m_width;
    float m_height;
    std::vector<Entry> m_entries;
};

}
