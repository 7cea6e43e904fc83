#pragma once

#include "platform/text/TextStyle.h"
#include "platform/ui/Control.h"
#include "platform/ui/Signal.h"

#include <memory>
#include <string>
#include <string_view>

union SDL_Event;

namespace vx {

class Label;
class Quad;

// A one-line text field: a prompt while empty, a caret while focused, typing and editing
// through SDL text input and keys (Backspace, Delete, Left, Right, Home, End; Return ends the
// editing). The limit counts characters (code points), not bytes, and holds for what the user
// types: input past it is cut at the limit. One field has the focus at a time; a tap on the
// field gives it the focus, a touch anywhere else takes it away.
class TextInput : public Control {
public:
    TextInput();
    ~TextInput() override;

    std::string const& text() const { return m_text; }
    // Sets the text as given (the limit is for typing) and puts the caret at its end.
    void set_text(std::string text);
    std::string const& prompt() const { return m_prompt; }
    void set_prompt(std::string prompt);
    TextStyle const& text_style() const;
    void set_text_style(TextStyle style);
    void set_prompt_style(TextStyle style);
    // 0: no limit.
    int max_chars() const { return m_max_chars; }
    void set_max_chars(int count);
    // Drawn under the text, sized to the field.
    void set_background(std::shared_ptr<DisplayObject> background);

    bool has_focus() const;
    void set_focus();
    void clear_focus();
    static TextInput* focused();

    // What typing does at the caret.
    void insert(std::string_view utf8);
    void erase_backward();
    void erase_forward();
    int caret() const { return m_caret; }
    void set_caret(int index);

    // The text changed, by the user or by set_text.
    Signal<> changed;
    // Return was pressed.
    Signal<> entered;

protected:
    void update() override;
    float natural_height() override;
    void enabled_changed() override;

private:
    static int handle_sdl_event(void* user, SDL_Event* event);
    void on_touch(TouchEvent& event);
    void replace(std::u32string text, int caret);
    int length() const;

    std::string m_text;
    std::string m_prompt;
    int m_max_chars { 0 };
    int m_caret { 0 };
    int m_touch { -1 };
    float m_offset { 0 };
    std::shared_ptr<DisplayObject> m_background;
    std::shared_ptr<Container> m_view;
    std::shared_ptr<Label> m_label;
    std::shared_ptr<Label> m_prompt_label;
    std::shared_ptr<Quad> m_caret_mark;
    ListenerId m_stage_listener { 0 };
    DisplayObject* m_stage_listened { nullptr };

    static TextInput* s_focused;
    static bool s_watching;
};

}
