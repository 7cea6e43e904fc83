/*
 * Keeps a row's text in a child label and lays that label out on update.
 */
#include "platform/ui/GroupHeader.h"

#include "platform/ui/Label.h"

namespace vx {

GroupHeader::GroupHeader()
    : m_label(std::make_shared<Label>())
{
    add_child(m_label);
}

std::string const& GroupHeader::text() const
{
    return m_label->text();
}

void GroupHeader::set_text(std::string text)
{
    m_label->set_text(std::move(text));
    invalidate();
}

void GroupHeader::set_background(std::shared_ptr<DisplayObject> background)
{
    if (m_background)
        remove_child(*m_background);
    m_background = std::move(background);
    if (m_background)
        add_child_at(m_background, 0);
}

void GroupHeader::update()
{
    // Height 0 lets the label follow its text, and that height is then centred: a label 20 high in
    // a row of 40 sits at y 10.
    m_label->set_size(control_width(), 0);
    m_label->set_position(0, (control_height() - m_label->control_height()) / 2);
}

}
