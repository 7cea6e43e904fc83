/*
 * A bone stores its index and what was set on it, and looks up name, parent, pose and world matrix
 * in its skeleton on each call. The skeleton must therefore outlive the bone and stay at the same
 * address.
 */
#include "platform/skeleton/Bone.h"

#include "platform/gfx/Texture.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeletondata/SkeletonData.h"

namespace vx {

Bone::Bone(Skeleton& skeleton, int index, std::unique_ptr<Skeleton> child)
    : m_skeleton(&skeleton)
    , m_index(index)
    , m_child(std::move(child))
{
}

// Defined here, where Skeleton is a complete type, as deleting the child requires.
Bone::~Bone() = default;
Bone::Bone(Bone&&) noexcept = default;
Bone& Bone::operator=(Bone&&) noexcept = default;

std::string const& Bone::name() const
{
    return m_skeleton->data().bones[static_cast<std::size_t>(m_index)].name;
}

Bone* Bone::parent() const
{
    int const parent = m_skeleton->data().bones[static_cast<std::size_t>(m_index)].parent;
    return parent < 0 ? nullptr : &m_skeleton->bones()[static_cast<std::size_t>(parent)];
}

BoneTransform const& Bone::pose() const
{
    return m_skeleton->pose(m_index);
}

Matrix const& Bone::world() const
{
    return m_skeleton->world(m_index);
}

int Bone::picture() const
{
    return m_skeleton->picture(m_index);
}

void Bone::set_texture(std::shared_ptr<Texture> texture, Point offset, std::optional<Rect> region)
{
    m_texture = std::move(texture);
    m_offset = offset;
    // Without a texture the region is empty even if one was passed. A 64 by 32 texture without a
    // region gives 0, 0, 64, 32.
    if (!m_texture)
        m_region = {};
    else if (region)
        m_region = *region;
    else
        m_region
            = { 0, 0, static_cast<float>(m_texture->pixel_width()), static_cast<float>(m_texture->pixel_height()) };
}

void Bone::clear_texture()
{
    m_texture.reset();
    m_offset = {};
    m_region = {};
}

}
