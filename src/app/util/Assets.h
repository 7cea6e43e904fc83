#pragma once

#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameConfig/Equip.h"
#include "app/util/GameConfig/IdMap.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>

namespace vx {
class SkeletonClock;
class SkeletonFactory;
}

// The content tables the boot builds once, after the picture packs are loaded.
class Assets {
public:
    // Equipment id (integer or decimal text) to its record.
    static IdMap<Equip> eq_list;
    // Emoji id to its record.
    static std::map<std::string, Emoji, std::less<>> emoji_list;
    // The text of the boot screen's status line; the sign-in and the server link write into it.
    static std::string loading_text;
    // The parsed skeleton pack every avatar's skeleton "avatar" is built from; null until loaded.
    static std::shared_ptr<vx::SkeletonFactory> mannequin_factory;
    // The one clock that moves every avatar skeleton; the root advances it each frame.
    static vx::SkeletonClock skeleton_clock;

    // Fill the tables from the parsed equipment and emoji streams, each a list of records:
    // a record whose "active" is "0" (or the number zero) is left out, one without "active" is
    // kept, and a later record with the same id replaces the earlier. A stream that is not a
    // list throws std::invalid_argument and leaves the table as it was; entries of the list
    // that are not objects are no records and are skipped.
    // The equipment drawings are looked up in the registered packs unless drawings says otherwise.
    static void build_eq_list(nlohmann::json const& stream, DrawingLookup const& drawings = vx::PackRegistry::drawing);
    static void build_emoji_list(nlohmann::json const& stream);

    static void reset();
};
