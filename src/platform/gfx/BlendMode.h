#pragma once

#include <string>
#include <string_view>

namespace vx {

// The GL blend factors a mode may use, as source and destination weights.
enum class BlendFactor {
    Zero,
    One,
    SrcColor,
    OneMinusSrcColor,
    SrcAlpha,
    OneMinusSrcAlpha,
    DstColor,
    OneMinusDstColor,
    DstAlpha,
    OneMinusDstAlpha,
};

// Blend modes registered by name: result = src * source_factor + dst * destination_factor,
// on premultiplied colours. Built in: "normal", "add", "multiply", "screen", "erase", "none".
// "auto" on a display object means "as its parent draws".
class BlendMode {
public:
    static constexpr std::string_view AUTO = "auto";
    static constexpr std::string_view NORMAL = "normal";
    static constexpr std::string_view ADD = "add";
    static constexpr std::string_view MULTIPLY = "multiply";
    static constexpr std::string_view SCREEN = "screen";
    static constexpr std::string_view ERASE = "erase";
    static constexpr std::string_view NONE = "none";

    std::string const& name() const { return m_name; }
    BlendFactor source() const { return m_source; }
    BlendFactor destination() const { return m_destination; }

    // Registering a name again replaces its factors.
    static void register_mode(std::string_view name, BlendFactor source, BlendFactor destination);
    // Throws std::invalid_argument naming the mode when it is not registered.
    static BlendMode const& get(std::string_view name);
    static bool exists(std::string_view name);

    BlendMode(std::string name, BlendFactor source, BlendFactor destination);

private:
    std::string m_name;
    BlendFactor m_source;
    BlendFactor m_destination;
};

}
