#pragma once

#include "platform/skeleton/PictureAtlas.h"
#include "platform/skeletondata/SkeletonPack.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

class Skeleton;
class Texture;

// A parsed skeleton pack that builds skeleton instances. Its pictures are packed into an atlas
// whose pages become textures on first draw, so parsing and building need no graphics context.
// The instances it builds keep it alive.
class SkeletonFactory : public std::enable_shared_from_this<SkeletonFactory> {
public:
    static std::shared_ptr<SkeletonFactory> create(SkeletonPack pack);
    // Throws SkeletonError, as SkeletonPack::parse.
    static std::shared_ptr<SkeletonFactory> parse(std::string name, std::vector<std::uint8_t> zip_bytes);

    SkeletonPack const& pack() const { return m_pack; }
    PictureAtlas const& atlas() const { return m_atlas; }

    // The named skeleton with instances of its child skeletons, at rest, playing nothing.
    // Throws SkeletonError for a name the pack lacks.
    std::unique_ptr<Skeleton> build(std::string_view skeleton_name);

    // The texture of an atlas page, made on first use; needs a GraphicsContext then.
    Texture const& page_texture(int page);

private:
    explicit SkeletonFactory(SkeletonPack pack);

    SkeletonPack m_pack;
    PictureAtlas m_atlas;
    std::vector<std::shared_ptr<Texture>> m_page_textures;
};

}
