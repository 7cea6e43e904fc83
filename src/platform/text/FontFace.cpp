/*
 * Opens one font face for FreeType and HarfBuzz together and keeps both at the same size, counted
 * in 64ths of a unit. Outline glyphs are left to callers through the two handles, after set_size.
 * Colour glyphs go through picture, which takes its own size, has draw_picture scale the face's
 * bitmap with cairo, and caches the result.
 */
#include "platform/text/FontFace.h"

#include "platform/text/TextError.h"

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <cstring>

namespace vx {

FontFace::FontFace(FT_LibraryRec_* library, std::string path, int index)
    : m_path(std::move(path))
    , m_index(index)
{
    // A throw here skips the destructor, but FreeType has made no face and HarfBuzz has not been
    // touched yet, so nothing is left to free.
    if (FT_Error error = FT_New_Face(library, m_path.c_str(), index, &m_ft_face))
        throw TextError("cannot open font " + m_path + " face " + std::to_string(index) + " (FreeType error "
            + std::to_string(error) + ")");
    // A bitmap-only face draws at one of its strikes; the largest scales down best.
    if (!FT_IS_SCALABLE(m_ft_face) && m_ft_face->num_fixed_sizes > 0) {
        int largest = 0;
        for (int i = 1; i < m_ft_face->num_fixed_sizes; ++i)
            if (m_ft_face->available_sizes[i].y_ppem > m_ft_face->available_sizes[largest].y_ppem)
                largest = i;
        FT_Select_Size(m_ft_face, largest);
    }
    // The HarfBuzz face takes its own reference on the FreeType face, and the font takes one on
    // the HarfBuzz face. That is why the local face is released at once and the destructor still
    // calls FT_Done_Face for the first reference.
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

bool FontFace::is_colour() const
{
    return FT_HAS_COLOR(m_ft_face);
}

void FontFace::set_size(float size)
{
    // Faces are shared between sizes, so this is called before each use; a repeated size costs
    // nothing.
    if (size == m_size)
        return;
    m_size = size;
    // FreeType's 26.6 format: size 12.5 becomes 800. At 72 dpi a point is a pixel, so the em is
    // 12.5 pixels, and a width of 0 means "same as the height".
    auto units = static_cast<FT_F26Dot6>(std::lround(size * 64));
    // HarfBuzz measures from the font's tables at any size; FreeType only rasterises outlines
    // at a size, a bitmap face keeps its strike.
    if (FT_IS_SCALABLE(m_ft_face))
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
    // HarfBuzz gives the descender as negative below the baseline; the sign is turned to make it
    // positive.
    return static_cast<float>(-extents.descender) / 64.0f;
}

FontFace::Picture const* FontFace::picture(std::uint32_t glyph, float size)
{
    // Sizes that round to the same 64th share a picture: 20 and 20.005 are both 1280.
    auto key = std::make_pair(glyph, std::lround(size * 64));
    auto found = m_pictures.find(key);
    if (found == m_pictures.end()) {
        // Clearing frees every picture handed out before, so a returned pointer must not be kept
        // across a later call. Inserting alone does not move the map's entries.
        if (m_pictures.size() >= MAX_PICTURES)
            m_pictures.clear();
        found = m_pictures.emplace(key, draw_picture(glyph, size)).first;
    }
    // A glyph without a picture is cached as an empty bitmap, so it is not loaded again at each
    // call.
    return found->second.bitmap.empty() ? nullptr : &found->second;
}

FontFace::Picture FontFace::draw_picture(std::uint32_t glyph, float size) const
{
    if (FT_Load_Glyph(m_ft_face, glyph, FT_LOAD_COLOR) || m_ft_face->glyph->format != FT_GLYPH_FORMAT_BITMAP)
        return {};
    FT_Bitmap const& strike = m_ft_face->glyph->bitmap;
    if (strike.pixel_mode != FT_PIXEL_MODE_BGRA || strike.width == 0 || strike.rows == 0)
        return {};
    double ppem = m_ft_face->size->metrics.y_ppem > 0 ? m_ft_face->size->metrics.y_ppem : 1;
    double scale = size / ppem;
    double left = m_ft_face->glyph->bitmap_left * scale;
    double top = m_ft_face->glyph->bitmap_top * scale;
    // The box grows outwards to whole pixels. FreeType's top counts upwards and y0 downwards: at
    // scale 0.25, a top of 90 and 100 rows give 22.5 and 25, so y0 is -23 and the height 3 + 23 =
    // 26.
    int x0 = static_cast<int>(std::floor(left));
    int y0 = static_cast<int>(std::floor(-top));
    int width = static_cast<int>(std::ceil(left + strike.width * scale)) - x0;
    int height = static_cast<int>(std::ceil(-top + strike.rows * scale)) - y0;
    if (width <= 0 || height <= 0 || width > Bitmap::MAX_SIDE || height > Bitmap::MAX_SIDE)
        return {};

    // FreeType's BGRA is premultiplied, which is cairo's ARGB32 on a little-endian machine; cairo
    // scales it down with a proper filter rather than by picking pixels.
    cairo_surface_t* source = cairo_image_surface_create_for_data(strike.buffer, CAIRO_FORMAT_ARGB32,
        static_cast<int>(strike.width), static_cast<int>(strike.rows), strike.pitch);
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(target);
    // Puts back the fraction that rounding took off: in the example above, -22.5 + 23 moves the
    // picture down half a pixel.
    cairo_translate(cr, left - x0, -top - y0);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(source);
    cairo_surface_flush(target);

    Picture out { Bitmap(width, height), x0, y0 };
    unsigned char const* data = cairo_image_surface_get_data(target);
    int stride = cairo_image_surface_get_stride(target);
    for (int y = 0; y < height; ++y) {
        std::uint32_t const* in
            = reinterpret_cast<std::uint32_t const*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::uint8_t* row = out.bitmap.row(y);
        for (int x = 0; x < width; ++x, row += 4) {
            // Reorders to R, G, B, A bytes: 0x80402010 becomes 40 20 10 80. The colours stay
            // premultiplied.
            std::uint32_t argb = in[x];
            row[0] = static_cast<std::uint8_t>(argb >> 16);
            row[1] = static_cast<std::uint8_t>(argb >> 8);
            row[2] = static_cast<std::uint8_t>(argb);
            row[3] = static_cast<std::uint8_t>(argb >> 24);
        }
    }
    cairo_surface_destroy(target);
    return out;
}

}
