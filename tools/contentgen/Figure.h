#pragma once

#include "tools/contentgen/Body.h"
#include "tools/contentgen/Pose.h"
#include "tools/contentgen/SvgChildren.h"

#include <string>
#include <vector>

namespace vx {

// An avatar assembled from the mannequin's skin parts and equipment art, for the pictures the
// tool makes itself (emoji thumbnails, profile pictures, the sticker previews). Skeleton units,
// feet on y = 0; standing unless a pose is given. The app poses its own avatars from the
// skeleton pack.
class Figure {
public:
    explicit Figure(Body const& body)
        : m_body(body)
    {
    }

    // Items paint in the order given within each area, the areas back to front.
    std::string markup(
        SvgChildren const& skin, std::vector<SvgChildren const*> const& items, Pose const* pose = nullptr) const;

    Body const& body() const { return m_body; }

private:
    Body const& m_body;
};

}
