#pragma once

#include "platform/gfx/Container.h"

namespace vx {

// The base of the kit's controls: a container with a name (for finding it in the tree), an
// enabled state and a size it lays itself out in. Changes are not applied at once: they mark
// the control, and a marked control that is on a stage updates once in the next frame, before
// anything is drawn (parents before their children). validate() applies them now.
class Control : public Container {
public:
    Control();
    ~Control() override;

    bool enabled() const { return m_enabled; }
    void set_enabled(bool value);

    // A side of 0 follows the control's content.
    void set_size(float width, float height);
    float explicit_width() const { return m_width; }
    float explicit_height() const { return m_height; }
    // The size the control lays out in: the explicit one, else its content's.
    float control_width() { return m_width > 0 ? m_width : natural_width(); }
    float control_height() { return m_height > 0 ? m_height : natural_height(); }

    // A control that covers its size takes touches anywhere in it, not only on its pictures.
    DisplayObject* hit_test(Point local) override;

    bool invalid() const { return m_invalid; }
    // Marks the control for an update in the next frame; owners call it when what the control
    // shows changed behind its back (children added to a scrolled content, for one).
    void invalidate();
    // Runs initialize() the first time and update() when something changed since the last time.
    void validate();

protected:
    // Once, before the first update.
    virtual void initialize() { }
    // Lays the control out and redraws what changed.
    virtual void update() { }
    virtual float natural_width() { return 0; }
    virtual float natural_height() { return 0; }
    virtual void enabled_changed() { }
    // Buttons, fields and scrolled views cover their size; plain groups only their children.
    void set_covers_size(bool covers) { m_covers_size = covers; }

private:
    bool m_enabled { true };
    bool m_invalid { false };
    bool m_initialized { false };
    bool m_covers_size { false };
    float m_width { 0 };
    float m_height { 0 };
    ListenerId m_frame_listener { 0 };
};

}
