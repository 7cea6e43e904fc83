#pragma once

#include "platform/ui/Control.h"

#include <memory>

class ImageProfile;

class MenuKit;

namespace vx {
class Button;
class Label;
}

// The left drawer of the root's shell: the user's profile (picture and name), then the entries
// "Edit Character" and "Language". The entries other than the profile carry the icons
// "subm_" + name + "_off" / "_on".
class SideDrawer : public vx::Control {
public:
    SideDrawer(MenuKit& kit, float width, float height);

    vx::Button& edit() const { return *m_edit; }
    vx::Button& language() const { return *m_language; }
    void update_text();

private:
    std::shared_ptr<vx::Button> make_entry(std::string const& name, float top);

    MenuKit& m_kit;
    float m_width;
    float m_row_height;
    std::shared_ptr<ImageProfile> m_picture;
    std::shared_ptr<vx::Label> m_name;
    std::shared_ptr<vx::Button> m_edit;
    std::shared_ptr<vx::Button> m_language;
};
