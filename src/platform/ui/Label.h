#pragma once

#include "platform/text/TextLayout.h"
#include "platform/text/TextStyle.h"
#include "platform/ui/Control.h"

#include <memory>
#include <optional>
#include <string>

namespace vx {

class Image;
class Texture;

// A text in the device's default sans-serif font. With an explicit width the text aligns (and,
// if its style wraps, wraps) in that width; without one the label is as large as its text.
// The picture of the text is made again only when the text, the style or the width changes.
class Label : public Control {
public:
    explicit Label(std::string text = {}, TextStyle style = {});

    std::string const& text() const { return m_text; }
    void set_text(std::string text);
    TextStyle const& style() const { return m_style; }
    void set_style(TextStyle style);

    // The text as laid out for the current text, style and width (measuring needs no frame).
    TextLayout const& layout();
    // The picture shown, null while the text draws nothing.
    std::shared_ptr<Texture> const& texture() const { return m_texture; }

protected:
    void update() override;
    float natural_width() override;
    float natural_height() override;

private:
    struct Key {
        std::string text;
        TextStyle style;
        float width;
        bool operator==(Key const&) const = default;
    };
    Key key() const { return { m_text, m_style, explicit_width() }; }

    std::string m_text;
    TextStyle m_style;
    std::optional<Key> m_laid_out;
    TextLayout m_layout;
    std::optional<Key> m_drawn;
    std::shared_ptr<Texture> m_texture;
    std::shared_ptr<Image> m_image;
};

}
