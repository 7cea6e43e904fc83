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
// "Edit Character", "Language", "Sign Out" and "Delete Account". The entries other than the
// profile carry the icons "subm_" + name + "_off" / "_on".
class SideDrawer : public vx::Control {
public:
    // The question the deletion asks first; a line break for %s.
    static constexpr char const* DELETE_QUESTION
        = "Delete your account?%sYour character, coins, wardrobe and emojis and the avatars you made for friends "
          "are deleted for good. Your friends keep the avatars they made of you.";
    static constexpr char const* DELETE_FAILED = "Your account could not be deleted.%sPlease retry.";

    SideDrawer(MenuKit& kit, float width, float height);

    vx::Button& edit() const { return *m_edit; }
    vx::Button& language() const { return *m_language; }
    void update_text();

private:
    std::shared_ptr<vx::Button> make_entry(std::string const& name, float top);
    void sign_out();
    // Asks first; the deletion itself waits behind the busy overlay.
    void ask_to_delete();
    static void delete_account(MenuKit& kit);

    MenuKit& m_kit;
    float m_width;
    float m_row_height;
    std::shared_ptr<ImageProfile> m_picture;
    std::shared_ptr<vx::Label> m_name;
    std::shared_ptr<vx::Button> m_edit;
    std::shared_ptr<vx::Button> m_language;
    std::shared_ptr<vx::Button> m_sign_out;
    std::shared_ptr<vx::Button> m_delete;
};
