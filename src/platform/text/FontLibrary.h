#pragma once

#include "platform/text/FontFace.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct FT_LibraryRec_;
struct _FcCharSet;

namespace vx {

// The device's default sans-serif font for the current language, with per-character fallback:
// fontconfig sorts the installed fonts for "sans-serif" in that language, and each character is
// drawn with the first of them that has it. Faces open on first use and stay open.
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

    // The face for a character; the first face of the list when no font has it (it draws the
    // missing-glyph box).
    Choice face_for(char32_t code_point, bool bold);
    // The first face of the list: the one whose metrics set an empty line.
    Choice primary(bool bold);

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
    Chain make_chain(bool bold) const;
    FontFace& open(Candidate const& candidate);

    FT_LibraryRec_* m_ft { nullptr };
    std::string m_language { "en" };
    std::map<std::pair<std::string, bool>, Chain> m_chains;
    std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> m_faces;
};

}
