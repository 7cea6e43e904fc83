// Rasterising a clothing child at scale 8 and a 720 x 384 template layer, and registering a
// pack of 200 drawings; librsvg renders the same documents in the same run as the peer.
#include "platform/codec/ZipArchive.h"
#include "platform/vector/Drawing.h"
#include "platform/vector/PackRegistry.h"
#include "platform/vector/Rasteriser.h"

#include <benchmark/benchmark.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <numbers>
#include <string>

namespace {

// A sleeve-like child: a closed outline of 36 cubic curves with a gradient and a stroke.
std::string clothing_svg(int variant = 0)
{
    std::string path = "M 12 0";
    int const curves = 36;
    for (int i = 1; i <= curves; ++i) {
        double a0 = 2 * std::numbers::pi * (i - 1) / curves;
        double a1 = 2 * std::numbers::pi * i / curves;
        // The radius swings between 8 and 12 five times around the outline. The variant shifts the
        // phase of that wave, which gives the drawings of the pack different paths.
        double r = 10 + 2 * std::sin(5 * a1 + variant);
        auto point = [](double angle, double radius) {
            // Heights are stretched by 1.6, so a point at radius 12 lies at most 12 to the side
            // but up to 19.2 above or below the centre.
            return std::to_string(radius * std::cos(angle)) + " " + std::to_string(1.6 * radius * std::sin(angle));
        };
        // Both control points lie farther out than the curve's end: the first at 12.5, beyond the
        // largest radius of 12, the second 1.5 outside the end point. Each piece therefore bulges
        // outward.
        path += " C " + point(a0 + 0.05, 12.5) + " " + point(a1 - 0.05, r + 1.5) + " " + point(a1, r);
    }
    // The last curve ends at a full turn with radius 10 + 2 sin(variant). For variant 0 that is x
    // = 10, while the path began at x = 12, so closing it adds a short straight edge.
    path += " Z";
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="50" viewBox="-20 -25 40 50">)"
           R"(<defs><linearGradient id="cloth" x1="0" y1="0" x2="0" y2="1">)"
           R"(<stop offset="0" stop-color="#3a6fd8"/><stop offset="1" stop-color="#1d3a7a"/></linearGradient></defs>)"
           R"(<g id="arm_front_top" transform='translate(4 2)'><path d=")"
        + path + R"(" fill='url(#cloth)' stroke="#10204a" stroke-width="0.6" stroke-linejoin="round"/></g></svg>)";
}

// A template layer covering the canvas: a gradient sky, hills and a few shapes.
std::string layer_svg()
{
    std::string body
        = R"(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="384" viewBox="-360 -192 720 384">)"
          R"(<defs><linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">)"
          R"(<stop offset="0" stop-color="#8fd0ff"/><stop offset="1" stop-color="#fff4d0"/></linearGradient></defs>)"
          R"(<g id="bg"><rect x="-360" y="-192" width="720" height="384" fill='url(#sky)'/>)"
          R"(<path d="M-360 120 C -200 40 -100 160 0 90 S 200 40 360 110 V 192 H -360 Z" fill="#5fa85a"/>)";
    for (int i = 0; i < 12; ++i) {
        // The centres run from x = -330 to 330 and the radii cycle through 10, 14, 18 and 22. The
        // last circle reaches 330 + 22 = 352, still inside the layer's edge at 360.
        body += "<circle cx=\"" + std::to_string(-330 + i * 60) + "\" cy=\"-120\" r=\"" + std::to_string(10 + i % 4 * 4)
            + "\" fill=\"#ffffff\" opacity=\"0.8\"/>";
    }
    return body + "</g></svg>";
}

std::span<std::uint8_t const> bytes_of(std::string const& text)
{
    // The span views the string's bytes without copying them, so the string must outlive every use
    // of the span.
    return { reinterpret_cast<std::uint8_t const*>(text.data()), text.size() };
}

void ours(benchmark::State& state, std::string const& svg, char const* child, double scale)
{
    // The reset comes once, before the loop, so whatever the rasteriser keeps between calls
    // carries over from one iteration to the next.
    vx::Rasteriser::reset();
    auto drawing = vx::DrawingDefinition::from_svg(bytes_of(svg))->make_drawing();
    // The child's name must be an id in the document, since the result is dereferenced unchecked.
    // The reference points into the drawing, which therefore stays in scope for the whole loop.
    auto const& target = *drawing.child(child);
    for (auto _ : state) {
        auto bitmap = vx::Rasteriser::rasterise(target.node(), target.bounds(), scale, false);
        benchmark::DoNotOptimize(bitmap.data());
    }
    // The size is rounded down as in peer, so these counters also give the size of the surface
    // librsvg draws on.
    state.counters["width"] = std::floor(target.bounds().width * scale);
    state.counters["height"] = std::floor(target.bounds().height * scale);
}

// The same element drawn by librsvg into a bitmap of the same size.
void peer(benchmark::State& state, std::string const& svg, char const* child, double scale)
{
    // This drawing serves only to find the child's bounds, from which the surface size follows;
    // librsvg parses the same text for itself below.
    auto drawing = vx::DrawingDefinition::from_svg(bytes_of(svg))->make_drawing();
    auto const& box = drawing.child(child)->bounds();
    int width = static_cast<int>(std::floor(box.width * scale));
    int height = static_cast<int>(std::floor(box.height * scale));
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<guint8 const*>(svg.data()), svg.size(), &error);
    if (!handle) {
        state.SkipWithError("librsvg cannot read the document");
        return;
    }
    std::string id = std::string("#") + child;
    // librsvg fits the element into this viewport, so the group fills the surface wherever it
    // stood in its document.
    RsvgRectangle viewport { 0, 0, static_cast<double>(width), static_cast<double>(height) };
    for (auto _ : state) {
        // Surface and context are made and freed in every iteration, so their cost counts, just as
        // the loop in ours obtains a new bitmap each time.
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(surface);
        rsvg_handle_render_element(handle, cr, id.c_str(), &viewport, nullptr);
        cairo_destroy(cr);
        // Pending drawing has to reach the pixels before they are accessed directly.
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
        cairo_surface_destroy(surface);
    }
    g_object_unref(handle);
}

void BM_ClothingChildAtScale8_Ours(benchmark::State& state)
{
    ours(state, clothing_svg(), "arm_front_top", 8);
}

void BM_ClothingChildAtScale8_Librsvg(benchmark::State& state)
{
    peer(state, clothing_svg(), "arm_front_top", 8);
}

void BM_Layer720x384_Ours(benchmark::State& state)
{
    ours(state, layer_svg(), "bg", 1);
}

void BM_Layer720x384_Librsvg(benchmark::State& state)
{
    peer(state, layer_svg(), "bg", 1);
}

void BM_RegisterPackOf200Drawings(benchmark::State& state)
{
    std::vector<std::string> documents;
    std::string manifest = R"({ "drawings": [)";
    for (int i = 0; i < 200; ++i) {
        documents.push_back(clothing_svg(i));
        // The first entry has no comma before it. For i = 3 the text added names the drawing
        // equip_3 and the file d3.svg, which must match the entry names given to the archive
        // below.
        manifest += std::string(i ? "," : "") + R"({ "name": "equip_)" + std::to_string(i) + R"(", "file": "d)"
            + std::to_string(i) + R"(.svg" })";
    }
    manifest += "] }";
    std::vector<std::uint8_t> manifest_bytes(manifest.begin(), manifest.end());
    std::vector<vx::ZipArchive::NewEntry> entries { { "pack.json", manifest_bytes } };
    // The documents are all in place by now: bytes_of views their text, and another push_back
    // could move the strings.
    for (int i = 0; i < 200; ++i)
        entries.push_back({ "d" + std::to_string(i) + ".svg", bytes_of(documents[static_cast<std::size_t>(i)]) });
    auto const pack = vx::ZipArchive::write(entries);
    for (auto _ : state) {
        // Clearing the registry first lets every iteration register the pack under the same name
        // from an empty start; the time for clearing is part of the figure. The reset after the
        // loop leaves no pack behind for later benchmarks.
        vx::PackRegistry::reset();
        vx::PackRegistry::register_pack("equip", pack);
    }
    vx::PackRegistry::reset();
    state.counters["pack_bytes"] = static_cast<double>(pack.size());
}

}

BENCHMARK(BM_ClothingChildAtScale8_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClothingChildAtScale8_Librsvg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layer720x384_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layer720x384_Librsvg)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegisterPackOf200Drawings)->Unit(benchmark::kMillisecond);
