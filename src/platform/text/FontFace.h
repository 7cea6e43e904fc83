#pragma once

#include "platform/codec/Bitmap.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct hb_font_t;

namespace vx {

// One face of a font file, opened for both FreeType (rasterising) and HarfBuzz (shaping).
// Faces are shared between sizes: callers set the size they need before each use.
// A colour face (a bitmap emoji font such as Noto Color Emoji) has pictures at one fixed size;
// they are scaled to the size asked for and kept.
class FontFace {
public:
    // A colour glyph scaled to a size: its picture and where its top-left corner lies from the
    // pen on the baseline, in whole pixels.
    struct Picture {
        Bitmap bitmap;
        int left { 0 };
        int top { 0 };
    };

    // Throws TextError naming the file when FreeType cannot open it.
    FontFace(FT_LibraryRec_* library, std::string path, int index);
    ~FontFace();
    FontFace(FontFace const&) = delete;
    FontFace& operator=(FontFace const&) = delete;

    std::string const& path() const { return m_path; }
    int index() const { return m_index; }
    bool has_glyph(char32_t code_point) const;
    bool is_colour() const;

    // Sets the em size, in stage units, of both the FreeType face and the HarfBuzz font.
    void set_size(float size);
    FT_FaceRec_* ft_face() const { return m_ft_face; }
    hb_font_t* hb_font() const { return m_hb_font; }

    // Above and below the baseline at the current size, in stage units (both positive).
    float ascent() const;
    float descent() const;

    // A colour face's glyph at an em size; null when the glyph has no picture.
    Picture const* picture(std::uint32_t glyph, float size);

    // Pictures kept per face before the oldest are let go (all of them at once: a caption uses
    // a few dozen).
    static constexpr std::size_t MAX_PICTURES = 512;

private:
    Picture draw_picture(std::uint32_t glyph, float size) const;

    std::string m_path;
    int m_index;
    FT_FaceRec_* m_ft_face { nullptr };
    hb_font_t* m_hb_font { nullptr };
    float m_size { 0 };
    // Keyed by glyph and the size in 64ths.
    std::map<std::pair<std::uint32_t, long>, Picture> m_pictures;
};

}
