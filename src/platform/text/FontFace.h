#pragma once

#include <string>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct hb_font_t;

namespace vx {

// One face of a font file, opened for both FreeType (rasterising) and HarfBuzz (shaping).
// Faces are shared between sizes: callers set the size they need before each use.
class FontFace {
public:
    // Throws TextError naming the file when FreeType cannot open it.
    FontFace(FT_LibraryRec_* library, std::string path, int index);
    ~FontFace();
    FontFace(FontFace const&) = delete;
    FontFace& operator=(FontFace const&) = delete;

    std::string const& path() const { return m_path; }
    int index() const { return m_index; }
    bool has_glyph(char32_t code_point) const;

    // Sets the em size, in stage units, of both the FreeType face and the HarfBuzz font.
    void set_size(float size);
    FT_FaceRec_* ft_face() const { return m_ft_face; }
    hb_font_t* hb_font() const { return m_hb_font; }

    // Above and below the baseline at the current size, in stage units (both positive).
    float ascent() const;
    float descent() const;

private:
    std::string m_path;
    int m_index;
    FT_FaceRec_* m_ft_face { nullptr };
    hb_font_t* m_hb_font { nullptr };
    float m_size { 0 };
};

}
