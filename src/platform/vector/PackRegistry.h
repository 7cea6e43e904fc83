#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/vector/Drawing.h"
#include "platform/vector/DrawingDefinition.h"
#include "platform/vector/Pack.h"
#include "platform/vector/Picture.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// The app-wide lookup of named drawings and pictures, filled pack by pack. A name registered
// again by a later pack replaces what it named before, whatever its kind: the last pack wins.
class PackRegistry {
public:
    // Reads the whole pack before registering anything, so a bad pack (PackError) leaves the
    // registry as it was.
    static void register_pack(std::string const& pack_name, std::vector<std::uint8_t> bytes);
    static void register_pack(Pack const& pack);

    // Lookups by exact name; nullptr or nothing when the name is not registered or names the
    // other kind.
    static std::shared_ptr<DrawingDefinition const> drawing(std::string_view name);
    static std::shared_ptr<Picture const> picture(std::string_view name);
    // The picture decoded; throws PackError when its data is damaged.
    static std::optional<Bitmap> picture_bitmap(std::string_view name);
    static bool contains(std::string_view name);
    // Every registered name, drawings and pictures, in byte order.
    static std::vector<std::string> names();

    static void reset();

private:
    struct Registered {
        std::shared_ptr<DrawingDefinition const> drawing;
        std::shared_ptr<Picture const> picture;
    };

    static std::map<std::string, Registered, std::less<>> s_entries;
};

}
