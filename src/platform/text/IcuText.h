#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vx {

// A text in ICU's UTF-16, with the way back to the code point indexes the layout counts in.
class IcuText {
public:
    explicit IcuText(std::u32string_view text);

    char16_t const* data() const { return m_units.data(); }
    std::int32_t size() const { return static_cast<std::int32_t>(m_units.size()); }
    // The code point that UTF-16 unit `unit` belongs to; the text's length for the end.
    int code_point_at(std::int32_t unit) const;

private:
    std::u16string m_units;
    // Per unit, and one past the end.
    std::vector<int> m_code_points;
};

}
