/*
 * Records dressing steps in call order and checks only the scale; no bone or drawing is changed
 * here.
 */
#include "platform/skeleton/Outfit.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace vx {

Outfit::Outfit(int scale)
    : m_scale(scale)
{
    if (scale <= 0)
        throw std::invalid_argument("Outfit: the scale must be positive, not " + std::to_string(scale));
}

void Outfit::dress(BonePath bone, std::shared_ptr<DrawingDefinition const> drawing, DrawingChild const& child)
{
    // The child is kept as a plain pointer, so the drawing that holds it is stored beside it to
    // keep it alive.
    m_steps.push_back({ Step::Kind::Dress, std::move(bone), std::move(drawing), &child });
}

void Outfit::hide(BonePath bone)
{
    m_steps.push_back({ Step::Kind::Hide, std::move(bone) });
}

void Outfit::show(BonePath bone)
{
    m_steps.push_back({ Step::Kind::Show, std::move(bone) });
}

void Outfit::tint(BonePath bone, std::uint32_t colour)
{
    m_steps.push_back({ Step::Kind::Tint, std::move(bone), nullptr, nullptr, colour });
}

}
