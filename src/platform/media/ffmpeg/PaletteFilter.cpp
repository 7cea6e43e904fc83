/*
 * Runs a clip through an FFmpeg filter graph that derives one palette from all frames and then
 * maps each frame onto it. The graph is built and configured first, then every frame is pushed in,
 * the end is signalled, and only then are results read. Any failing step throws, and the owning
 * pointers release what was made so far.
 */
#include "platform/media/ffmpeg/PaletteFilter.h"

#include "platform/media/MediaError.h"
#include "platform/media/ffmpeg/AvStatus.h"

extern "C" {
#include <libavfilter/avfilter.h>
#include <libavfilter/buffersink.h>
#include <libavfilter/buffersrc.h>
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

#include <cstring>
#include <string>

namespace vx {

namespace {

// The graph owns its filter contexts, so freeing it also frees the source and sink held as raw
// pointers.
struct GraphFree {
    void operator()(AVFilterGraph* graph) const { avfilter_graph_free(&graph); }
};

void check(int status, std::string const& step)
{
    AvStatus::check(status, "palette: " + step);
}

PaletteFilter::Frame rgba_frame(Bitmap const& bitmap, std::int64_t pts)
{
    PaletteFilter::Frame frame(av_frame_alloc());
    if (!frame)
        throw MediaError("palette: out of memory");
    frame->format = AV_PIX_FMT_RGBA;
    frame->width = bitmap.width();
    frame->height = bitmap.height();
    frame->pts = pts;
    check(av_frame_get_buffer(frame.get(), 0), "frame buffer");
    auto straight = bitmap.straight_rgba();
    // Rows are copied one by one because FFmpeg may pad its rows: a row of 400 bytes can sit in a
    // longer linesize.
    for (int y = 0; y < bitmap.height(); ++y)
        std::memcpy(frame->data[0] + static_cast<std::ptrdiff_t>(y) * frame->linesize[0],
            straight.data() + static_cast<std::size_t>(y) * bitmap.stride(), static_cast<std::size_t>(bitmap.stride()));
    return frame;
}

}

void PaletteFilter::FrameFree::operator()(AVFrame* frame) const
{
    av_frame_free(&frame);
}

std::vector<PaletteFilter::Frame> PaletteFilter::quantise(Clip const& clip, int colours)
{
    if (clip.frames.empty())
        throw MediaError("palette: no frames");
    // The upper bound is what a one-byte pixel index can address.
    if (colours < 4 || colours > 256)
        throw MediaError("palette: " + std::to_string(colours) + " colours; 4 to 256 can be made");
    std::unique_ptr<AVFilterGraph, GraphFree> graph(avfilter_graph_alloc());
    if (!graph)
        throw MediaError("palette: out of memory");
    // Has to be set before any filter is added to the graph.
    graph->nb_threads = 1;
    auto const& first = clip.frames.front();
    // The graph is set up for the first frame's size. A tick lasts one frame, so at 25 frames a
    // second pts 5 means 0.2 s.
    std::string source_arguments = "video_size=" + std::to_string(first.width()) + "x" + std::to_string(first.height())
        + ":pix_fmt=" + std::to_string(AV_PIX_FMT_RGBA) + ":time_base=1/" + std::to_string(clip.frames_per_second)
        + ":pixel_aspect=1/1";
    AVFilterContext* source = nullptr;
    AVFilterContext* sink = nullptr;
    check(avfilter_graph_create_filter(
              &source, avfilter_get_by_name("buffer"), "in", source_arguments.c_str(), nullptr, graph.get()),
        "source");
    check(avfilter_graph_create_filter(&sink, avfilter_get_by_name("buffersink"), "out", nullptr, nullptr, graph.get()),
        "sink");
    // One entry is kept for transparency, the rest come from every frame's colours.
    std::string description = "split[a][b];[a]palettegen=max_colors=" + std::to_string(colours - 1)
        + ":reserve_transparent=1:stats_mode=full[p];[b][p]paletteuse=dither=bayer:bayer_scale=3:alpha_threshold=128";
    // The names are seen from outside the graph: "outputs" is the source's open end, feeding the
    // label "in", and "inputs" is the sink's, fed by "out".
    AVFilterInOut* outputs = avfilter_inout_alloc();
    AVFilterInOut* inputs = avfilter_inout_alloc();
    // avfilter_inout_free() releases the names too, so they must come from FFmpeg's allocator.
    outputs->name = av_strdup("in");
    outputs->filter_ctx = source;
    inputs->name = av_strdup("out");
    inputs->filter_ctx = sink;
    int parsed = avfilter_graph_parse_ptr(graph.get(), description.c_str(), &inputs, &outputs, nullptr);
    // Both lists are freed before the status is checked, so a failed parse does not leak them.
    avfilter_inout_free(&inputs);
    avfilter_inout_free(&outputs);
    check(parsed, "graph");
    check(avfilter_graph_config(graph.get(), nullptr), "graph set-up");

    for (std::size_t i = 0; i < clip.frames.size(); ++i) {
        auto frame = rgba_frame(clip.frames[i], static_cast<std::int64_t>(i));
        check(av_buffersrc_add_frame(source, frame.get()), "frame " + std::to_string(i));
    }
    // With stats_mode=full the palette is ready only once the input has ended, so nothing can be
    // read before this.
    check(av_buffersrc_add_frame(source, nullptr), "end of frames");
    std::vector<Frame> reduced;
    while (true) {
        Frame frame(av_frame_alloc());
        int status = av_buffersink_get_frame(sink, frame.get());
        if (status == AVERROR_EOF)
            break;
        // After the end was signalled only a frame or AVERROR_EOF is expected; any other status
        // throws.
        check(status, "output");
        reduced.push_back(std::move(frame));
    }
    if (reduced.size() != clip.frames.size())
        throw MediaError("palette: " + std::to_string(clip.frames.size()) + " frames went in, "
            + std::to_string(reduced.size()) + " came out");
    return reduced;
}

}
