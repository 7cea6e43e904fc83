/*
 * Edits one line of text: SDL text and key events reach the focused field through a static watch,
 * and edits go through replace(), which updates the text, the label and the caret before it sends
 * `changed`. The text is kept as UTF-8, but the anchor and the caret are code point indices, which
 * select() holds on grapheme boundaries. set_focus() and clear_focus() attach and detach the
 * watch, SDL's text input and a stage listener together, with s_focused naming the owner. update()
 * lays out the label, scrolls it to the caret and only then places the selection and the caret
 * mark.
 */
#include "platform/ui/TextInput.h"

#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"
#include "platform/text/TextBreaks.h"
#include "platform/text/Utf8.h"
#include "platform/ui/Label.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {

// Over the text's colour, so the selected letters still read.
constexpr float SELECTION_ALPHA = 0.35f;

}

// The watch is registered without user data and finds its field here, so at most one field can
// have the focus.
TextInput* TextInput::s_focused = nullptr;

TextInput::TextInput()
    : m_view(std::make_shared<Container>())
    , m_label(std::make_shared<Label>())
    , m_prompt_label(std::make_shared<Label>())
    , m_selection(std::make_shared<Container>())
    , m_caret_mark(std::make_shared<Quad>(1, 1, 0x000000))
{
    TextStyle prompt;
    prompt.color = 0x999999;
    m_prompt_label->set_style(prompt);
    // The order is the stacking: the selection marks lie under the letters and the caret above
    // them.
    m_view->add_child(m_prompt_label);
    m_view->add_child(m_selection);
    m_view->add_child(m_label);
    m_selection->set_touchable(false);
    m_view->add_child(m_caret_mark);
    m_caret_mark->set_name("caret");
    m_caret_mark->set_visible(false);
    m_caret_mark->set_touchable(false);
    set_covers_size(true);
    add_child(m_view);
    add_touch_listener([this](TouchEvent& event) { on_touch(event); });
}

TextInput::~TextInput()
{
    // Otherwise s_focused and the stage listener would still lead to the destroyed field.
    clear_focus();
}

// Puts the caret at the end. The limit of set_max_chars() is not applied here; insert() is what
// keeps to it.
void TextInput::set_text(std::string text)
{
    auto code_points = Utf8::decode(text);
    int end = static_cast<int>(code_points.size());
    replace(std::move(code_points), end);
}

void TextInput::set_prompt(std::string prompt)
{
    m_prompt = std::move(prompt);
    m_prompt_label->set_text(m_prompt);
    invalidate();
}

TextStyle const& TextInput::text_style() const
{
    return m_label->style();
}

void TextInput::set_text_style(TextStyle style)
{
    m_label->set_style(style);
    invalidate();
}

void TextInput::set_prompt_style(TextStyle style)
{
    m_prompt_label->set_style(style);
    invalidate();
}

// 0 or less means no limit. Text already longer than a new limit stays as it is; the update is for
// the caret's colour, which depends on full().
void TextInput::set_max_chars(int count)
{
    m_max_chars = std::max(0, count);
    invalidate();
}

bool TextInput::full() const
{
    // Counts graphemes, not code points, so an emoji with its skin tone is one character.
    return m_max_chars > 0 && TextBreaks::grapheme_count(m_text) >= m_max_chars;
}

void TextInput::set_background(std::shared_ptr<DisplayObject> background)
{
    if (m_background)
        remove_child(*m_background);
    m_background = std::move(background);
    // Index 0 puts it behind m_view, which holds the text.
    if (m_background)
        add_child_at(m_background, 0);
    invalidate();
}

bool TextInput::has_focus() const
{
    return s_focused == this;
}

TextInput* TextInput::focused()
{
    return s_focused;
}

void TextInput::set_focus()
{
    if (has_focus() || !enabled())
        return;
    // The old field must let go before s_focused changes, because clear_focus() does nothing for a
    // field that is not the focused one. Its stage listener would then stay attached.
    if (s_focused)
        s_focused->clear_focus();
    s_focused = this;
    // Stage reads the SDL queue itself; a watch sees the text and key events on the way in. It
    // is there only while a field has the focus, so it never outlives the SDL that holds it.
    SDL_AddEventWatch(&TextInput::handle_sdl_event, nullptr);
    SDL_StartTextInput();
    // A touch that begins anywhere but here ends the editing.
    if (Stage* on = stage()) {
        // Remembered because the listener has to come off this same stage, and stage() may answer
        // differently by then.
        m_stage_listened = on;
        m_stage_listener = on->add_touch_listener([this](TouchEvent& event) {
            for (auto const& touch : event.touches())
                if (touch.phase == TouchPhase::Began && !(touch.target && contains(touch.target)))
                    clear_focus();
        });
    }
    // Collapses a selection left from earlier editing to its caret.
    set_caret(m_caret);
    invalidate();
}

void TextInput::clear_focus()
{
    if (!has_focus())
        return;
    // From here has_focus() is false, so a repeated call, as from two outside touches in one
    // event, returns at once.
    s_focused = nullptr;
    SDL_DelEventWatch(&TextInput::handle_sdl_event, nullptr);
    SDL_StopTextInput();
    if (m_stage_listened) {
        m_stage_listened->remove_listener(m_stage_listener);
        m_stage_listened = nullptr;
    }
    invalidate();
}

int TextInput::length() const
{
    return Utf8::length(m_text);
}

int TextInput::boundary_at(int index) const
{
    // Takes the last boundary not beyond the index. With boundaries 0, 1, 3, 4 (a letter, an emoji
    // of two code points, a letter), index 2 gives 1 and index 3 stays 3.
    auto bounds = TextBreaks::graphemes(Utf8::decode(m_text));
    auto after = std::upper_bound(bounds.begin(), bounds.end(), index);
    return after == bounds.begin() ? 0 : *(after - 1);
}

void TextInput::set_caret(int index)
{
    select(index, index);
}

void TextInput::select(int anchor, int caret)
{
    // Both ends are clamped and then moved down to a boundary, so cutting a selection cannot split
    // a grapheme.
    m_anchor = boundary_at(std::clamp(anchor, 0, length()));
    m_caret = boundary_at(std::clamp(caret, 0, length()));
    invalidate();
}

void TextInput::move_caret(int direction, bool extend)
{
    if (!extend && m_anchor != m_caret) {
        // A step without Shift closes the selection on the side it goes to.
        auto const& layout = m_label->layout();
        // Indices follow the text's order, but the arrows follow the screen. In right-to-left text
        // the start of the selection lies on the right, so a step to the left goes to its end.
        bool start_is_left = layout.caret_x(selection_start()) <= layout.caret_x(selection_end());
        set_caret((direction > 0) == start_is_left ? selection_end() : selection_start());
        return;
    }
    int caret = m_label->layout().visual_neighbour(m_caret, direction);
    select(extend ? m_anchor : caret, caret);
}

void TextInput::replace(std::u32string text, int caret)
{
    std::string encoded = Utf8::encode(text);
    bool different = encoded != m_text;
    // The text is stored before set_caret(), since select() clamps and aligns against m_text, and
    // `changed` comes last so that its callbacks see the finished state. The caret is set even
    // when the text stays the same.
    m_text = std::move(encoded);
    m_label->set_text(m_text);
    set_caret(caret);
    if (different)
        changed.emit();
}

// Works on the caller's decoded copy and returns the index where the cut was made, which is where
// new text goes or the caret lands. With nothing selected it removes nothing.
int TextInput::cut_selection(std::u32string& text) const
{
    auto first = static_cast<std::size_t>(selection_start());
    text.erase(first, static_cast<std::size_t>(selection_end()) - first);
    return selection_start();
}

void TextInput::insert(std::string_view utf8)
{
    std::u32string typed;
    // One line: line feeds and other control characters are not text here.
    for (char32_t c : Utf8::decode(utf8))
        if (c >= 0x20 && c != 0x7F)
            typed.push_back(c);
    // Only this copy is cut until replace() runs, so input that is filtered out or does not fit
    // leaves the text and the selection alone.
    auto current = Utf8::decode(m_text);
    int at = cut_selection(current);
    auto with = [&](std::size_t typed_length) {
        std::u32string text = current;
        text.insert(static_cast<std::size_t>(at), typed, 0, typed_length);
        return text;
    };
    if (m_max_chars > 0) {
        // The most of the typed characters, whole, that keeps within the limit. A character can
        // join the one before it (a skin tone after its emoji) and then takes no room.
        auto bounds = TextBreaks::graphemes(typed);
        // Halves the range of boundaries in `typed`: `fits` is known to fit, or is 0 for nothing
        // typed, and `above` is too many. With a limit of 5, "abcd" and typed "xyz", the search
        // starts with 0 and 4; 2 makes six characters and is too many, 1 makes five and fits, so
        // "x" goes in.
        std::size_t fits = 0;
        std::size_t above = bounds.size();
        while (fits + 1 < above) {
            std::size_t middle = (fits + above) / 2;
            auto length = static_cast<std::size_t>(bounds[middle]);
            if (static_cast<int>(TextBreaks::graphemes(with(length)).size()) - 1 <= m_max_chars)
                fits = middle;
            else
                above = middle;
        }
        typed.resize(static_cast<std::size_t>(bounds[fits]));
    }
    if (typed.empty())
        return;
    replace(with(typed.size()), at + static_cast<int>(typed.size()));
}

void TextInput::erase_backward()
{
    auto current = Utf8::decode(m_text);
    if (m_anchor != m_caret) {
        int at = cut_selection(current);
        replace(std::move(current), at);
        return;
    }
    if (m_caret == 0)
        return;
    // The index before the caret may lie inside a grapheme; its boundary is where the whole
    // character starts. With boundaries 0, 1, 3 and the caret at 3, code points 1 and 2 go
    // together.
    int from = boundary_at(m_caret - 1);
    current.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(m_caret - from));
    replace(std::move(current), from);
}

void TextInput::erase_forward()
{
    auto current = Utf8::decode(m_text);
    if (m_anchor != m_caret) {
        int at = cut_selection(current);
        replace(std::move(current), at);
        return;
    }
    auto bounds = TextBreaks::graphemes(current);
    // The first boundary beyond the caret ends the character to remove; at the end of the text
    // there is none.
    auto next = std::upper_bound(bounds.begin(), bounds.end(), m_caret);
    if (next == bounds.end())
        return;
    current.erase(static_cast<std::size_t>(m_caret), static_cast<std::size_t>(*next - m_caret));
    replace(std::move(current), m_caret);
}

int TextInput::handle_sdl_event(void*, SDL_Event* event)
{
    // Kept in a local because clear_focus() below resets s_focused while the field is still
    // needed.
    TextInput* input = s_focused;
    if (!input || !input->enabled())
        return 0;
    if (event->type == SDL_TEXTINPUT) {
        input->insert(event->text.text);
    } else if (event->type == SDL_KEYDOWN) {
        bool shift = (event->key.keysym.mod & KMOD_SHIFT) != 0;
        switch (event->key.keysym.sym) {
        case SDLK_BACKSPACE:
            input->erase_backward();
            break;
        case SDLK_DELETE:
            input->erase_forward();
            break;
        case SDLK_LEFT:
            input->move_caret(-1, shift);
            break;
        case SDLK_RIGHT:
            input->move_caret(1, shift);
            break;
        case SDLK_HOME:
            // With Shift the anchor stays and only the caret goes to the start; without it both
            // do, which closes the selection.
            input->select(shift ? input->m_anchor : 0, 0);
            break;
        case SDLK_END:
            input->select(shift ? input->m_anchor : input->length(), input->length());
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // The focus is given up before the signal, so a callback that gives it to another
            // field is not undone.
            input->clear_focus();
            input->entered.emit();
            break;
        default:
            break;
        }
    }
    // SDL ignores what an event watch returns, so the event reaches the queue either way.
    return 0;
}

void TextInput::on_touch(TouchEvent& event)
{
    if (!enabled()) {
        m_touch = -1;
        return;
    }
    if (m_touch < 0) {
        if (auto began = event.touch_on(*this, TouchPhase::Began))
            m_touch = began->id;
        return;
    }
    auto touch = event.touch_with_id(m_touch);
    if (!touch || touch->phase != TouchPhase::Ended)
        return;
    m_touch = -1;
    Stage* on = stage();
    // The release counts as a tap only when the stage finds this field, or something inside it, at
    // that point. A finger that slid off, or another object lying over the field there, leaves the
    // focus unchanged.
    DisplayObject* hit = on ? on->hit_test(touch->global) : nullptr;
    if (!hit || !contains(hit))
        return;
    set_focus();
    // Taken in the label's own coordinates, which already include the shift by m_offset.
    Point local = touch->location_in(*m_label);
    set_caret(m_label->layout().index_at(local.x, local.y));
}

void TextInput::update()
{
    float width = control_width();
    float height = control_height();
    if (m_background) {
        m_background->set_scale(1);
        m_background->set_width(width);
        m_background->set_height(height);
    }
    m_view->set_clip_rect(Rect { 0, 0, width, height });

    // A text wider than the field is laid out from the left and scrolled to keep the caret
    // in view; a shorter one keeps its style's alignment in the field's width.
    m_label->set_size(0, 0);
    // The label has just been given no width of its own, so this is the text's natural width and
    // not the one from the last update.
    bool overflows = m_label->layout().width() > width;
    m_label->set_size(overflows ? 0 : width, 0);
    auto const& layout = m_label->layout();
    float text_height = layout.height();
    float caret_x = layout.caret_x(m_caret);
    // Grows with the font: size 16 gives 1, size 24 rounds 1.5 up to 2, and small sizes stay at 1.
    float caret_width = std::max(1.0f, std::round(m_label->style().size / 16));
    // Scrolls by the least that shows the caret. In a width of 100 with a caret 1 wide, a caret at
    // 130 gives an offset of 31; moving it back to 20 then gives 20, and positions in between
    // leave the offset alone.
    if (!overflows)
        m_offset = 0;
    else if (caret_x - m_offset > width - caret_width)
        m_offset = caret_x - width + caret_width;
    else if (caret_x < m_offset)
        m_offset = caret_x;
    float top = (height - text_height) / 2;
    m_label->set_position(-m_offset, top);

    m_prompt_label->set_size(width, 0);
    m_prompt_label->set_visible(m_text.empty());
    m_prompt_label->set_position(0, (height - m_prompt_label->control_height()) / 2);

    // Needs the m_offset settled above, since the marks are placed beside the label and not inside
    // it.
    place_selection(top, text_height);
    m_caret_mark->set_visible(has_focus());
    m_caret_mark->set_color(full() ? FULL_CARET_COLOUR : m_label->style().color);
    m_caret_mark->set_size(caret_width, text_height);
    // A text that just fills the field has its last caret position at the right edge, where the
    // clip would hide the mark; the minimum keeps it inside.
    m_caret_mark->set_position(std::min(caret_x - m_offset, width - caret_width), top);
}

void TextInput::place_selection(float top, float height)
{
    m_selection->remove_children();
    if (m_anchor == m_caret)
        return;
    // One selection can cover several separate stretches when text directions mix, so each span
    // gets its own mark.
    for (auto const& span : m_label->layout().spans(selection_start(), selection_end())) {
        auto mark = std::make_shared<Quad>(span.right - span.left, height, m_label->style().color);
        mark->set_alpha(SELECTION_ALPHA);
        mark->set_position(span.left - m_offset, top);
        m_selection->add_child(mark);
    }
}

float TextInput::natural_height()
{
    return m_label->control_height();
}

void TextInput::enabled_changed()
{
    // Without this a disabled field would hold the focus while handle_sdl_event() drops its input.
    if (!enabled())
        clear_focus();
}

}
