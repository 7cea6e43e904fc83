#pragma once

#include "platform/ui/Control.h"

#include <memory>

namespace vx {

class Quad;

// A content with a drawer at its left, under it: opening slides the content right by the
// drawer's width and uncovers the drawer. There is no opening gesture: the drawer moves only
// when the code opens, closes or toggles it. While it is open, a tap on the content closes it.
class Drawers : public Control {
public:
    explicit Drawers(std::shared_ptr<DisplayObject> content);
    ~Drawers() override;

    DisplayObject& content() const { return *m_content; }
    void set_left_drawer(std::shared_ptr<DisplayObject> drawer, float width);
    DisplayObject* left_drawer() const { return m_drawer.get(); }

    // Open, or on its way to open.
    bool is_left_drawer_open() const { return m_open; }
    // Over `seconds` of frame time (at once off the stage or for 0).
    void open_left_drawer(double seconds);
    void close_left_drawer(double seconds);
    void toggle_left_drawer(double seconds);

protected:
    void update() override;

private:
    void move_to(float openness, double seconds);
    void apply();

    std::shared_ptr<DisplayObject> m_content;
    std::shared_ptr<DisplayObject> m_drawer;
    std::shared_ptr<Quad> m_closer;
    float m_width { 0 };
    // 0 closed, 1 open.
    float m_openness { 0 };
    bool m_open { false };
    double m_last_seconds { 0 };
};

}
