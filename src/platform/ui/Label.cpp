/*
 * Turns a string and a style into a picture shown by one child image. Two caches keyed by text,
 * style and explicit width guard the two costly steps: layout() measures on demand, and update()
 * renders from that layout. The setters only store the new value and invalidate, so the picture
 * follows at the next update.
 */
#include "platform/ui/Label.h"

#include "platform/gfx/Image.h"
#include "platform/gfx/Texture.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/TextRenderer.h"

namespace vx {

Label::Label(std::string text, TextStyle style)
    : m_text(std::move(text))
    , m_style(style)
{
    // Text passes touches to what it labels.
    set_touchable(false);
}

void Label::set_text(std::string text)
{
    if (text == m_text)
        return;
    m_text = std::move(text);
    invalidate();
}

void Label::set_style(TextStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    invalidate();
}

TextLayout const& Label::layout()
{
    Key current = key();
    if (m_laid_out != current) {
        m_layout = TextLayout::make(m_text, m_style, current.width, FontLibrary::shared());
        m_laid_out = std::move(current);
    }
    return m_layout;
}

void Label::update()
{
    Key current = key();
    if (m_drawn == current)
        return;
    TextImage image = TextRenderer::render(layout(), m_style);
    m_drawn = std::move(current);
    // Text that draws nothing hides the image but keeps it for reuse. m_drawn is already set, so
    // the same text is not rendered again.
    if (image.bitmap.empty()) {
        m_texture.reset();
        if (m_image)
            m_image->set_visible(false);
        return;
    }
    m_texture = Texture::from_bitmap(std::move(image.bitmap));
    if (!m_image) {
        m_image = std::make_shared<Image>(m_texture);
        add_child(m_image);
    } else {
        m_image->set_texture(m_texture);
    }
    m_image->set_visible(true);
    m_image->set_position(image.left, image.top);
}

float Label::natural_width()
{
    return layout().width();
}

float Label::natural_height()
{
    return layout().height();
}

}
