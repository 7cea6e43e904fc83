/*
 * Holds a pack, its atlas and a texture slot per atlas page, and makes skeleton instances that
 * share ownership of it. build() resolves the name to a pack index and passes the factory itself
 * along, which is why the factory must be held by a shared_ptr. A page's slot stays empty until
 * page_texture() is first asked for it, and later calls reuse the texture.
 */
#include "platform/skeleton/SkeletonFactory.h"

#include "platform/gfx/Texture.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeletondata/SkeletonError.h"

namespace vx {

namespace {

std::vector<Bitmap const*> bitmaps_of(SkeletonPack const& pack)
{
    std::vector<Bitmap const*> bitmaps;
    for (auto const& picture : pack.pictures())
        bitmaps.push_back(&picture.bitmap);
    return bitmaps;
}

}

// The members are set up in declaration order, which matters: the atlas reads the bitmaps inside
// m_pack, not those of the moved-from argument.
SkeletonFactory::SkeletonFactory(SkeletonPack pack)
    : m_pack(std::move(pack))
    , m_atlas(bitmaps_of(m_pack))
    , m_page_textures(m_atlas.pages().size())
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

Texture const& SkeletonFactory::page_texture(int page)
{
    auto& texture = m_page_textures[static_cast<std::size_t>(page)];
    if (!texture)
        texture = Texture::from_bitmap(m_atlas.pages()[static_cast<std::size_t>(page)]);
    return *texture;
}

}
