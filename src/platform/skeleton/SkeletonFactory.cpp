#include "platform/skeleton/SkeletonFactory.h"

#include "platform/gfx/Texture.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonError.h"

namespace vx {

SkeletonFactory::SkeletonFactory(SkeletonPack pack)
    : m_pack(std::move(pack))
    , m_textures(m_pack.pictures().size())
{
}

std::shared_ptr<SkeletonFactory> SkeletonFactory::create(SkeletonPack pack)
{
    return std::shared_ptr<SkeletonFactory>(new SkeletonFactory(std::move(pack)));
}

std::shared_ptr<SkeletonFactory> SkeletonFactory::parse(std::string name, std::vector<std::uint8_t> zip_bytes)
{
    return create(SkeletonPack::parse(std::move(name), std::move(zip_bytes)));
}

std::unique_ptr<Skeleton> SkeletonFactory::build(std::string_view skeleton_name)
{
    int const index = m_pack.find_skeleton(skeleton_name);
    if (index < 0)
        throw SkeletonError(m_pack.name() + ": no skeleton \"" + std::string(skeleton_name) + "\"");
    return std::make_unique<Skeleton>(shared_from_this(), index);
}

Texture const& SkeletonFactory::texture(int picture)
{
    auto& texture = m_textures[static_cast<std::size_t>(picture)];
    if (!texture)
        texture = Texture::from_bitmap(m_pack.pictures()[static_cast<std::size_t>(picture)].bitmap);
    return *texture;
}

}
