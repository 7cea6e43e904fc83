/*
 * Asks ICU for the embedding levels of a paragraph and turns a line's levels into its visual
 * order. Text is UTF-32 here but UTF-16 in ICU, so IcuText converts it and maps each unit back to
 * its code point. Both methods skip ICU when everything runs left to right.
 */
#include "platform/text/Bidi.h"

#include "platform/text/IcuText.h"
#include "platform/text/TextError.h"

#include <unicode/ubidi.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <memory>
#include <numeric>

namespace vx {

namespace {

struct CloseBidi {
    void operator()(UBiDi* bidi) const { ubidi_close(bidi); }
};

bool is_right_to_left(char32_t c)
{
    switch (u_charDirection(static_cast<UChar32>(c))) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_RIGHT_TO_LEFT_ISOLATE:
        return true;
    default:
        return false;
    }
}

}

Bidi::Paragraph Bidi::paragraph(std::u32string_view text)
{
    Paragraph out;
    out.levels.assign(text.size(), 0);
    // Most texts have nothing right to left: their levels are all 0 without asking ICU.
    if (std::none_of(text.begin(), text.end(), is_right_to_left))
        return out;
    IcuText units(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, CloseBidi> bidi(ubidi_openSized(units.size(), 0, &status));
    // ICU calls do nothing once status holds a failure, so one check after the last of them covers
    // all three.
    ubidi_setPara(
        bidi.get(), reinterpret_cast<UChar const*>(units.data()), units.size(), UBIDI_DEFAULT_LTR, nullptr, &status);
    UBiDiLevel const* levels = U_SUCCESS(status) ? ubidi_getLevels(bidi.get(), &status) : nullptr;
    if (U_FAILURE(status))
        throw TextError(std::string("ICU cannot order a text's directions: ") + u_errorName(status));
    out.level = ubidi_getParaLevel(bidi.get());
    // Both halves of a surrogate pair map to the same code point and write the same level, so
    // levels keeps one entry per code point.
    for (std::int32_t unit = 0; unit < units.size(); ++unit)
        out.levels[static_cast<std::size_t>(units.code_point_at(unit))] = levels[unit];
    return out;
}

std::vector<int> Bidi::visual_order(std::vector<std::uint8_t> const& levels)
{
    std::vector<int> order(levels.size());
    if (std::all_of(levels.begin(), levels.end(), [](std::uint8_t level) { return level == 0; })) {
        std::iota(order.begin(), order.end(), 0);
        return order;
    }
    // Levels 0 1 1 0 give the order 0 2 1 3: the right-to-left run is reversed in place.
    ubidi_reorderVisual(levels.data(), static_cast<std::int32_t>(levels.size()), order.data());
    return order;
}

}
