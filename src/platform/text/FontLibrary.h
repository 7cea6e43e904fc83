#pragma once

#include "platform/text/FontFace.h"

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct FT_LibraryRec_;
struct _FcCharSet;

namespace vx {

// The device's default sans-serif font for the current language, with fallback per cluster (a
// character with its marks, an emoji sequence): fontconfig sorts the installed fonts for
// "sans-serif" in that language, and each cluster is drawn with the first of them that has all
// of it. Emoji are drawn from the colour fonts that fontconfig sorts for "emoji", where one has
// them. Faces open on first use and stay open.
class FontLibrary {
public:
    // A face chosen for a character, and whether it must be thickened because no bold face of
    // that font exists.
    struct Choice {
        FontFace* face { nullptr };
        bool embolden { false };
    };

    // Throws TextError when fontconfig or FreeType cannot start, or no font is installed.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(FontLibrary const&) = delete;
    FontLibrary& operator=(FontLibrary const&) = delete;

    // The library every label uses.
    static FontLibrary& shared();

    // A language tag such as "en", "ja", "zh-CN", "zh-TW" or "th"; it decides which font comes
    // first (so Han characters take the Japanese, simplified or traditional forms).
    std::string const& language() const { return m_language; }
    void set_language(std::string_view tag);

    // The face for a cluster; no face when no installed font has its first character (that is
    // logged once per character).
    Choice face_for(std::u32string_view cluster, bool bold);
    // The first face of the list: the one whose metrics set an empty line.
    Choice primary(bool bold);
    // What shows in place of a cluster no font has: the first face with U+FFFD (else the primary,
    // whose missing-glyph box it draws).
    Choice replacement(bool bold);

    // Whether a cluster is shown as an emoji picture rather than as a text character.
    static bool wants_colour(std::u32string_view cluster);

private:
    struct Candidate {
        std::string path;
        int index { 0 };
        _FcCharSet* charset { nullptr };
        bool embolden { false };
    };
    struct Chain {
        std::vector<Candidate> candidates;
    };

    Chain& chain(bool bold);
    Chain make_chain(std::string const& family, bool bold, bool colour) const;
    std::optional<Choice> first_with(Chain const& fonts, std::u32string_view cluster);
    FontFace& open(Candidate const& candidate);

    FT_LibraryRec_* m_ft { nullptr };
    std::string m_language { "en" };
    std::map<std::pair<std::string, bool>, Chain> m_chains;
    std::optional<Chain> m_colour;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> m_faces;
    std::set<char32_t> m_reported;
};

}
