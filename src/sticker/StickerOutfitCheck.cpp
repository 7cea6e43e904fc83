/*
 * Looks up an outfit's items in the catalogue and compares them pair by pair. It throws on the
 * first pair in which either item's type is among those the other takes off.
 */
#include "sticker/StickerOutfitCheck.h"

#include "sticker/StickerError.h"
#include "sticker/StickerOutfit.h"

#include "app/util/Assets.h"
#include "app/util/GameConfig/PlayerConfig.h"

#include <algorithm>

namespace {

// Answers for one direction only. The caller asks both ways, so a rule listed under just one of
// the two types is still found.
bool takes_off(Equip const& item, Equip const& other)
{
    auto const types = PlayerConfig::types_taken_off(item.type);
    return std::find(types.begin(), types.end(), other.type) != types.end();
}

}

void StickerOutfitCheck::check(StickerOutfit const& outfit)
{
    for (std::size_t i = 0; i < outfit.equip.size(); ++i) {
        auto const* first = Assets::eq_list.find(outfit.equip[i]);
        // Starting at i + 1 meets each pair once. An id the catalogue lacks leaves `first` null,
        // which ends this loop before it starts.
        for (std::size_t j = i + 1; first && j < outfit.equip.size(); ++j) {
            auto const* second = Assets::eq_list.find(outfit.equip[j]);
            if (!second || second->type == first->type)
                continue;
            if (takes_off(*first, *second) || takes_off(*second, *first))
                throw StickerError(outfit.source + ": the items " + std::to_string(outfit.equip[i]) + " (\""
                    + first->type + "\") and " + std::to_string(outfit.equip[j]) + " (\"" + second->type
                    + "\") cannot be worn together: the wardrobe takes one off when the other goes on");
        }
    }
}
