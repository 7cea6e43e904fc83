#pragma once

#include "tools/contentgen/EquipBuilder.h"
#include "tools/contentgen/Figure.h"
#include "tools/contentgen/SkeletonBuilder.h"

#include "platform/codec/Bitmap.h"

#include <nlohmann/json.hpp>

namespace vx {

// Every item of the equipment stream worn by each person of a short list, each in a pose of its
// own, for a person to look the wardrobe over: the items as they sit on bodies of other skins,
// hair and poses rather than as the wardrobe's thumbnails. A person wears only the face and hair
// of the list, the item and the fallback underwear under it, as a lone item is worn in the app.
class WardrobeSheet {
public:
    WardrobeSheet(Figure const& figure, SkeletonBuilder const& skeleton, EquipBuilder const& equip)
        : m_figure(figure)
        , m_skeleton(skeleton)
        , m_equip(equip)
    {
    }

    // `people`: [{"skin", "gender", "pose", "items": [drawing names]}]. Throws ContentError
    // naming the person or item at fault.
    Bitmap make(nlohmann::json const& people, nlohmann::json const& equip_stream) const;

private:
    Bitmap cell(nlohmann::json const& people, nlohmann::json const& item, nlohmann::json const& equip_stream) const;

    Figure const& m_figure;
    SkeletonBuilder const& m_skeleton;
    EquipBuilder const& m_equip;
};

}
