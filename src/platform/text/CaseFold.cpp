/*
 * Folds through ICU's UTF-16 strings and returns UTF-8, so that contains() is a plain byte search;
 * UTF-8 lets a whole character match only at a character boundary.
 */
#include "platform/text/CaseFold.h"

#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace vx {

std::string CaseFold::fold(std::string_view text)
{
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.foldCase(U_FOLD_CASE_DEFAULT);
    std::string folded;
    unicode.toUTF8String(folded);
    return folded;
}

bool CaseFold::contains(std::string_view text, std::string_view part)
{
    if (part.empty())
        return true;
    return fold(text).find(fold(part)) != std::string::npos;
}

}
