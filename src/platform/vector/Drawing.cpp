/*
 * Holds a place in a shared, constant definition: changing frame only changes an index, so
 * instances of one definition move independently, and drawing rasterises the root of the frame at
 * that index.
 */
#include "platform/vector/Drawing.h"

#include "platform/vector/Rasteriser.h"

namespace vx {

Drawing::Drawing(std::shared_ptr<DrawingDefinition const> definition)
    : m_definition(std::move(definition))
{
}

std::vector<std::string> Drawing::frame_labels() const
{
    std::vector<std::string> labels;
    for (auto const& f : m_definition->frames())
        labels.push_back(f.label());
    return labels;
}

// When labels repeat, the first frame wins.
bool Drawing::goto_frame(std::string_view label)
{
    auto const& frames = m_definition->frames();
    for (std::size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].label() == label) {
            m_frame = i;
            return true;
        }
    }
    return false;
}

void Drawing::render(Bitmap& target, Matrix const& to_target) const
{
    Rasteriser::render(frame().root(), target, to_target);
}

}
