#pragma once

#include "platform/text/TextStyle.h"
#include "platform/ui/Control.h"
#include "platform/ui/Signal.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

union SDL_Event;

namespace vx {

class Label;
class Quad;

// A one-line text field: a prompt while empty, a caret while focused, typing and editing
// through SDL text input and keys (Backspace, Delete, Left, Right, Home, End, with Shift to
// select; Return ends the editing). Left and Right move the caret as the text looks, also
// through right-to-left runs. The limit counts user-perceived characters (an emoji with its skin
// tone, a Thai syllable: one each), not code points or bytes, and holds for what the user types:
// input past it is cut between characters, and while the field is full its caret turns
// FULL_CARET_COLOUR. Backspace and Delete take a whole character. One field has the focus at a
// time; a tap on the field gives it the focus, a touch anywhere else takes it away.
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
    // The text holds max_chars characters (or more, when set so).
    bool full() const;
    // Drawn under the text, sized to the field.
    void set_background(std::shared_ptr<DisplayObject> background);

    bool has_focus() const;
    void set_focus();
    void clear_focus();
    static TextInput* focused();

    // What typing does at the caret; typing and erasing take the selection first.
    void insert(std::string_view utf8);
    void erase_backward();
    void erase_forward();
    // Code point indexes; the caret is one end of the selection, the anchor the other (the same
    // when nothing is selected). Both stand between characters.
    int caret() const { return m_caret; }
    void set_caret(int index);
    int selection_start() const { return std::min(m_anchor, m_caret); }
    int selection_end() const { return std::max(m_anchor, m_caret); }
    void select(int anchor, int caret);
    // One step right (`direction` > 0) or left as the text looks; `extend` keeps the anchor.
    void move_caret(int direction, bool extend);

    static constexpr std::uint32_t FULL_CARET_COLOUR = 0xFF4D4D;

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
    // Removes the selection from `text`, giving where the caret goes.
    int cut_selection(std::u32string& text) const;
    void place_selection(float top, float height);
    int length() const;
    // The nearest character boundary at or before `index`.
    int boundary_at(int index) const;

    std::string m_text;
    std::string m_prompt;
    int m_max_chars { 0 };
    int m_caret { 0 };
    int m_anchor { 0 };
    int m_touch { -1 };
    float m_offset { 0 };
    std::shared_ptr<DisplayObject> m_background;
    std::shared_ptr<Container> m_view;
    std::shared_ptr<Label> m_label;
    std::shared_ptr<Label> m_prompt_label;
    std::shared_ptr<Container> m_selection;
    std::shared_ptr<Quad> m_caret_mark;
    ListenerId m_stage_listener { 0 };
    DisplayObject* m_stage_listened { nullptr };

    static TextInput* s_focused;
};

}
