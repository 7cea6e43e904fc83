/*
 * Picks the font face that draws a cluster of code points, from lists that fontconfig sorts by
 * preference. face_for tries the colour list for emoji, then the letters' list for the current
 * language and weight, then a font that has at least the first code point. make_chain builds a
 * list once and the library keeps it; FontFace objects are opened only when chosen and shared by
 * all lists. The lists own references to fontconfig charsets, which the destructor gives back.
 */
#include "platform/text/FontLibrary.h"

#include "platform/core/Log.h"
#include "platform/text/TextError.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <unicode/uchar.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace vx {

FontLibrary::FontLibrary()
{
    if (!FcInit())
        throw TextError("fontconfig could not load its configuration");
    // fontconfig's configuration lives until FcFini; free it at exit so leak checks stay clean.
    static bool const finish_at_exit = std::atexit(FcFini) == 0;
    (void)finish_at_exit;
    if (FT_Error error = FT_Init_FreeType(&m_ft))
        throw TextError("FreeType could not start (error " + std::to_string(error) + ")");
}

FontLibrary::~FontLibrary()
{
    for (auto& [key, chain] : m_chains)
        for (auto& candidate : chain.candidates)
            FcCharSetDestroy(candidate.charset);
    if (m_colour)
        for (auto& candidate : m_colour->candidates)
            FcCharSetDestroy(candidate.charset);
    // The faces must go first: FT_Done_FreeType frees every face still open, and ~FontFace would
    // then release it a second time.
    m_faces.clear();
    FT_Done_FreeType(m_ft);
}

FontLibrary& FontLibrary::shared()
{
    static FontLibrary library;
    return library;
}

void FontLibrary::set_language(std::string_view tag)
{
    // Lists are keyed by language, so the letters' list for the new tag is built at its first use
    // and the earlier ones stay.
    m_language = tag;
}

FontLibrary::Choice FontLibrary::face_for(std::u32string_view cluster, bool bold)
{
    if (cluster.empty())
        return primary(bold);
    if (wants_colour(cluster)) {
        // Built for the first cluster that wants colour, then kept. If no colour font covers the
        // cluster, the letters' fonts below get their turn.
        if (!m_colour)
            m_colour = make_chain("emoji", false, true);
        if (auto choice = first_with(*m_colour, cluster))
            return *choice;
    }
    Chain& fonts = chain(bold);
    if (auto choice = first_with(fonts, cluster))
        return *choice;
    // No font has all of it: the first one with its base draws what it has.
    for (auto const& candidate : fonts.candidates)
        if (FcCharSetHasChar(candidate.charset, cluster.front()))
            return { &open(candidate), candidate.embolden };
    // Insertion succeeds only the first time, so each missing code point is logged once however
    // often it is drawn.
    if (m_reported.insert(cluster.front()).second) {
        char code[16];
        std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cluster.front()));
        Log::warning(std::string("text: no installed font has ") + code + "; it shows as U+FFFD");
    }
    return {};
}

FontLibrary::Choice FontLibrary::replacement(bool bold)
{
    if (auto choice = first_with(chain(bold), U"\uFFFD"))
        return *choice;
    return primary(bold);
}

// Needs a cluster that is not empty, which face_for has checked. The text selector is searched for
// first, so U+FE0E wins over any other sign: U+2764 alone is a picture, U+2764 U+FE0E is text.
bool FontLibrary::wants_colour(std::u32string_view cluster)
{
    // A text or an emoji variation selector, a keycap or a skin tone settles it.
    for (char32_t c : cluster)
        if (c == U'\uFE0E')
            return false;
    for (char32_t c : cluster)
        if (c == U'\uFE0F' || c == U'\u20E3' || (c >= 0x1F3FB && c <= 0x1F3FF))
            return true;
    auto base = static_cast<UChar32>(cluster.front());
    if (u_hasBinaryProperty(base, UCHAR_EMOJI_PRESENTATION))
        return true;
    // Pictographs that Unicode shows as text by default (❤, ☀, ✌) are pictures on every phone;
    // the older symbols below them (©, ®, ™, arrows) stay letters unless asked for.
    return base >= 0x2300 && u_hasBinaryProperty(base, UCHAR_EXTENDED_PICTOGRAPHIC);
}

std::optional<FontLibrary::Choice> FontLibrary::first_with(Chain const& fonts, std::u32string_view cluster)
{
    for (auto const& candidate : fonts.candidates) {
        bool all = std::all_of(cluster.begin(), cluster.end(), [&](char32_t c) {
            // Joiners and variation selectors draw nothing themselves, so a font that lacks U+200D
            // can still take an emoji sequence.
            return FcCharSetHasChar(candidate.charset, c)
                || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
        });
        if (all)
            return Choice { &open(candidate), candidate.embolden };
    }
    return std::nullopt;
}

FontLibrary::Choice FontLibrary::primary(bool bold)
{
    // front() is valid because make_chain throws rather than return an empty list for letters.
    Candidate const& first = chain(bold).candidates.front();
    return { &open(first), first.embolden };
}

FontLibrary::Chain& FontLibrary::chain(bool bold)
{
    auto key = std::make_pair(m_language, bold);
    auto found = m_chains.find(key);
    if (found == m_chains.end())
        found = m_chains.emplace(key, make_chain("sans-serif", bold, false)).first;
    return found->second;
}

FontLibrary::Chain FontLibrary::make_chain(std::string const& family, bool bold, bool colour) const
{
    // fontconfig spells language tags in lower case ("zh-cn").
    std::string language = m_language;
    std::transform(language.begin(), language.end(), language.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const*>(family.c_str()));
    if (colour)
        FcPatternAddBool(pattern, FC_COLOR, FcTrue);
    if (!language.empty())
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<FcChar8 const*>(language.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // FcFontSort expects both substitutions first: the configuration's rules add the user's
    // preferred families, then defaults fill in what the pattern leaves open.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    // The FcTrue asks for trimming: fonts that add no characters to those sorted before them are
    // left out.
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result);
    FcPatternDestroy(pattern);

    Chain chain;
    for (int i = 0; sorted && i < sorted->nfont; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcChar8* file = nullptr;
        FcCharSet* charset = nullptr;
        FcBool scalable = FcFalse;
        FcBool color = FcFalse;
        int index = 0;
        int weight = FC_WEIGHT_REGULAR;
        if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch
            || FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch)
            continue;
        // Letters are drawn as coverage, so only outline fonts make letters; colour fonts make
        // emoji, at whatever size their pictures come in.
        bool is_colour = FcPatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color;
        if (is_colour != colour)
            continue;
        // A font that does not say whether it is scalable is kept; only an explicit "no" drops it.
        if (!colour && FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
            continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        // The charset belongs to the pattern, which FcFontSetDestroy releases below, so the
        // candidate takes its own reference. Emboldening is for a bold request met by a lighter
        // font: regular gets it, demibold and heavier do not, and a font that states no weight
        // counts as regular.
        chain.candidates.push_back({ reinterpret_cast<char const*>(file), index, FcCharSetCopy(charset),
            bold && weight < FC_WEIGHT_DEMIBOLD });
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    // Without a colour font emoji fall back to the letters' fonts.
    if (chain.candidates.empty() && !colour)
        throw TextError("fontconfig finds no scalable sans-serif font for language \"" + m_language + "\"");
    return chain;
}

FontFace& FontLibrary::open(Candidate const& candidate)
{
    // The key has no weight or language, so regular and bold text may share one FontFace;
    // emboldening therefore travels in the Choice, not in the face. If the file cannot be opened,
    // FontFace throws before anything is stored.
    auto key = std::make_pair(candidate.path, candidate.index);
    auto found = m_faces.find(key);
    if (found == m_faces.end())
        found = m_faces.emplace(key, std::make_unique<FontFace>(m_ft, candidate.path, candidate.index)).first;
    return *found->second;
}

}
