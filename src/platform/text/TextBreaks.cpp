/*
 * Finds where a text may be divided by running an ICU break iterator over a UTF-16 copy and
 * mapping each boundary back to a code point index. Iterators are opened on first need and kept
 * per thread, so later calls only hand them a new text. The public functions then adjust the ends
 * of the list: the cluster list gains a leading 0, and the line list loses the text's end.
 */
#include "platform/text/TextBreaks.h"

#include "platform/text/IcuText.h"
#include "platform/text/TextError.h"
#include "platform/text/Utf8.h"

#include <unicode/ubrk.h>

#include <map>
#include <memory>

namespace vx {

namespace {

struct CloseBreaks {
    void operator()(UBreakIterator* iterator) const { ubrk_close(iterator); }
};
using Iterator = std::unique_ptr<UBreakIterator, CloseBreaks>;

// Opening an iterator loads its rules and dictionaries, so each kind and language is opened
// once per thread and kept.
UBreakIterator* iterator(UBreakIteratorType type, std::string const& language)
{
    thread_local std::map<std::pair<int, std::string>, Iterator> opened;
    auto& kept = opened[{ static_cast<int>(type), language }];
    if (!kept) {
        UErrorCode status = U_ZERO_ERROR;
        kept.reset(ubrk_open(type, language.c_str(), nullptr, 0, &status));
        if (U_FAILURE(status))
            throw TextError("ICU cannot open its break rules for \"" + language + "\": " + u_errorName(status));
    }
    return kept.get();
}

// Every boundary after the start, in code points.
std::vector<int> boundaries(UBreakIterator* breaks, std::u32string_view text)
{
    std::vector<int> out;
    IcuText units(text);
    UErrorCode status = U_ZERO_ERROR;
    // ICU reads the units in place, so `units` must live until the last ubrk_next().
    ubrk_setText(breaks, reinterpret_cast<UChar const*>(units.data()), units.size(), &status);
    if (U_FAILURE(status))
        throw TextError(std::string("ICU cannot take a text to break: ") + u_errorName(status));
    for (std::int32_t at = ubrk_following(breaks, 0); at != UBRK_DONE; at = ubrk_next(breaks))
        out.push_back(units.code_point_at(at));
    return out;
}

}

std::vector<int> TextBreaks::graphemes(std::u32string_view text)
{
    std::vector<int> out { 0 };
    if (text.empty())
        return out;
    auto rest = boundaries(iterator(UBRK_CHARACTER, ""), text);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

int TextBreaks::grapheme_count(std::string_view utf8)
{
    // Two clusters give three entries; an empty text gives { 0 } and so a count of 0.
    return static_cast<int>(graphemes(Utf8::decode(utf8)).size()) - 1;
}

std::vector<int> TextBreaks::line_breaks(std::u32string_view text, std::string const& language)
{
    if (text.size() < 2)
        return {};
    auto out = boundaries(iterator(UBRK_LINE, language), text);
    if (!out.empty() && out.back() == static_cast<int>(text.size()))
        out.pop_back();
    return out;
}

}
