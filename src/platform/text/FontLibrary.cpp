/*
 * Chooses a font face for each character from a fallback list that fontconfig sorts by language
 * and weight. face_for() and primary() ask chain() for the list, which make_chain() builds on
 * first use, and then open() loads the chosen face through FreeType. Lists and faces are cached
 * until the library is destroyed, so returned face pointers stay valid until then.
 */
#include "platform/text/FontLibrary.h"

#include "platform/text/TextError.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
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
    // Each candidate owns the charset reference taken in make_chain().
    for (auto& [key, chain] : m_chains)
        for (auto& candidate : chain.candidates)
            FcCharSetDestroy(candidate.charset);
    // Faces release their FreeType handles on destruction, so they must go before the FreeType
    // library does.
    m_faces.clear();
    FT_Done_FreeType(m_ft);
}

FontLibrary& FontLibrary::shared()
{
    // The constructor registers FcFini before this object's own destructor is registered, and exit
    // runs them in reverse, so the charsets are released first.
    static FontLibrary library;
    return library;
}

void FontLibrary::set_language(std::string_view tag)
{
    m_language = tag;
}

FontLibrary::Choice FontLibrary::face_for(char32_t code_point, bool bold)
{
    Chain& fonts = chain(bold);
    // Coverage is tested on fontconfig's charset, so fonts that are passed over are not opened.
    for (auto const& candidate : fonts.candidates)
        if (FcCharSetHasChar(candidate.charset, code_point))
            return { &open(candidate), candidate.embolden };
    return primary(bold);
}

FontLibrary::Choice FontLibrary::primary(bool bold)
{
    // front() relies on make_chain() throwing rather than returning an empty list.
    Candidate const& first = chain(bold).candidates.front();
    return { &open(first), first.embolden };
}

FontLibrary::Chain& FontLibrary::chain(bool bold)
{
    // Lists for an earlier language stay cached, so switching back does not sort the fonts again.
    auto key = std::make_pair(m_language, bold);
    auto found = m_chains.find(key);
    if (found == m_chains.end())
        found = m_chains.emplace(key, make_chain(bold)).first;
    return found->second;
}

FontLibrary::Chain FontLibrary::make_chain(bool bold) const
{
    // fontconfig spells language tags in lower case ("zh-cn").
    std::string language = m_language;
    std::transform(language.begin(), language.end(), language.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<FcChar8 const*>("sans-serif"));
    if (!language.empty())
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<FcChar8 const*>(language.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    // The configuration's rules and the default values must be filled in before FcFontSort matches
    // the pattern.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);

    FcResult result = FcResultNoMatch;
    // FcTrue trims fonts that add no characters beyond those of the fonts before them.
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
        // Bitmap and colour fonts cannot be drawn as coverage; leave them out.
        if (FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) == FcResultMatch && !scalable)
            continue;
        if (FcPatternGetBool(font, FC_COLOR, 0, &color) == FcResultMatch && color)
            continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
        // The path is copied and the charset gets its own reference because both belong to the
        // font set destroyed below. Asked for bold, a regular font is marked for thickening, while
        // a demibold one is used as it is.
        chain.candidates.push_back({ reinterpret_cast<char const*>(file), index, FcCharSetCopy(charset),
            bold && weight < FC_WEIGHT_DEMIBOLD });
    }
    if (sorted)
        FcFontSetDestroy(sorted);
    if (chain.candidates.empty())
        throw TextError("fontconfig finds no scalable sans-serif font for language \"" + m_language + "\"");
    return chain;
}

FontFace& FontLibrary::open(Candidate const& candidate)
{
    // The index is part of the key because one collection file can hold several faces. Regular and
    // bold lists may share a face, which is why embolden travels in Choice.
    auto key = std::make_pair(candidate.path, candidate.index);
    auto found = m_faces.find(key);
    if (found == m_faces.end())
        found = m_faces.emplace(key, std::make_unique<FontFace>(m_ft, candidate.path, candidate.index)).first;
    return *found->second;
}

}
