/*
 * Opens one font face in FreeType, builds a HarfBuzz font on it, and keeps both at the same scale
 * so that shaping and rasterising agree.
 */
#include "platform/text/FontFace.h"

#include "platform/text/TextError.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>

namespace vx {

FontFace::FontFace(FT_LibraryRec_* library, std::string path, int index)
    : m_path(std::move(path))
    , m_index(index)
{
    if (FT_Error error = FT_New_Face(library, m_path.c_str(), index, &m_ft_face))
        throw TextError("cannot open font " + m_path + " face " + std::to_string(index) + " (FreeType error "
            + std::to_string(error) + ")");
    // The HarfBuzz face takes its own reference to the FreeType face, and the font one to the
    // HarfBuzz face, so the local reference can be dropped.
    hb_face_t* face = hb_ft_face_create_referenced(m_ft_face);
    m_hb_font = hb_font_create(face);
    hb_face_destroy(face);
}

FontFace::~FontFace()
{
    hb_font_destroy(m_hb_font);
    FT_Done_Face(m_ft_face);
}

bool FontFace::has_glyph(char32_t code_point) const
{
    return FT_Get_Char_Index(m_ft_face, code_point) != 0;
}

void FontFace::set_size(float size)
{
    if (size == m_size)
        return;
    m_size = size;
    // Both libraries get 26.6 fixed point: 12.5 becomes 800. At 72 dpi a point is one pixel, so no
    // further scaling applies.
    auto units = static_cast<FT_F26Dot6>(std::lround(size * 64));
    FT_Set_Char_Size(m_ft_face, 0, units, 72, 72);
    hb_font_set_scale(m_hb_font, static_cast<int>(units), static_cast<int>(units));
}

float FontFace::ascent() const
{
    hb_font_extents_t extents {};
    hb_font_get_h_extents(m_hb_font, &extents);
    return static_cast<float>(extents.ascender) / 64.0f;
}

float FontFace::descent() const
{
    hb_font_extents_t extents {};
    hb_font_get_h_extents(m_hb_font, &extents);
    // HarfBuzz gives the descender as negative below the baseline: -256 becomes 4.
    return static_cast<float>(-extents.descender) / 64.0f;
}

}
