/*
 * Re-encodes code points as UTF-16 and notes, for each unit, the index of the code point it came
 * from, so that an offset reported by ICU can be turned back.
 */
#include "platform/text/IcuText.h"

namespace vx {

IcuText::IcuText(std::u32string_view text)
{
    m_units.reserve(text.size());
    m_code_points.reserve(text.size() + 1);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (c < 0x10000) {
            m_units.push_back(static_cast<char16_t>(c));
            m_code_points.push_back(static_cast<int>(i));
        } else {
            c -= 0x10000;
            // U+1F600 leaves 0xF600 here and becomes 0xD83D 0xDE00, with both units mapped to one
            // index.
            m_units.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            m_units.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
            m_code_points.push_back(static_cast<int>(i));
            m_code_points.push_back(static_cast<int>(i));
        }
    }
    m_code_points.push_back(static_cast<int>(text.size()));
}

int IcuText::code_point_at(std::int32_t unit) const
{
    return m_code_points[static_cast<std::size_t>(unit)];
}

}
