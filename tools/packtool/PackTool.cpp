/*
 * Builds, lists, checks, draws and measures packs from the command line. PackTool::run picks the
 * command by the first argument and turns a std::exception thrown by it into a message on err and
 * exit status 1, so the helpers report failure by throwing. A pack comes either from an archive
 * loaded whole by read_file or from a source folder through the reader that folder_reader makes.
 * render and bounds share options and find_target, so the same arguments select the same frame or
 * child in both. Output files go through write_file only once all their bytes are in memory.
 */
#include "tools/packtool/PackTool.h"

#include "platform/codec/Png.h"
#include "platform/codec/ZipArchive.h"
#include "platform/vector/Drawing.h"
#include "platform/vector/Pack.h"
#include "platform/vector/PackError.h"
#include "platform/vector/Rasteriser.h"

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <ostream>
#include <stdexcept>

namespace vx {

namespace {

namespace fs = std::filesystem;

// Thrown for a mistake in the command line or a failed step; becomes one line and exit status 1.
class ToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

constexpr char const* USAGE = "usage:\n"
                              "  packtool build SRC_DIR OUT\n"
                              "  packtool list PACK\n"
                              "  packtool check PACK|SRC_DIR\n"
                              "  packtool render PACK NAME [--frame LABEL] [--child NAME] [--scale S] --out FILE.png\n"
                              "  packtool bounds PACK NAME [--frame LABEL] [--child NAME]\n";

// The size is compared with the limit before the buffer is allocated, so an oversized file costs
// no memory. A file that fails to open, or that shrinks after it was measured, makes the read fail
// and throws.
std::vector<std::uint8_t> read_file(fs::path const& path, std::uintmax_t limit)
{
    std::error_code error;
    auto size = fs::file_size(path, error);
    if (error)
        throw ToolError(path.string() + ": cannot read (" + error.message() + ")");
    if (size > limit)
        throw ToolError(
            path.string() + ": " + std::to_string(size) + " bytes, over the limit of " + std::to_string(limit));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        throw ToolError(path.string() + ": cannot read");
    return bytes;
}

void write_file(fs::path const& path, std::vector<std::uint8_t> const& bytes)
{
    // Written beside the target and renamed, so a failed run never leaves half a file.
    fs::path temporary = path;
    // += extends the file name itself, so a.png becomes a.png.partial in the same folder, and the
    // rename stays within one file system.
    temporary += ".partial";
    {
        // The enclosing block closes the stream before the rename, since Windows can refuse to
        // rename a file that is still open.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Flushing here brings out errors held back by buffering, such as a full disk, before the
        // target is replaced. A failed open is caught here too.
        if (!out.flush())
            throw ToolError(path.string() + ": cannot write");
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        fs::remove(temporary, error);
        throw ToolError(path.string() + ": cannot write (" + error.message() + ")");
    }
}

// Reads a pack source folder the way a pack's archive is read, under the same limits.
Pack::EntryReader folder_reader(fs::path const& folder)
{
    // The folder is captured by value, so the reader may outlive the path it was made from. A
    // missing file gives nullopt and leaves the decision to the caller, while a refused name or an
    // unreadable or oversized file throws.
    return [folder](std::string const& entry) -> std::optional<std::vector<std::uint8_t>> {
        // The name must be checked before the join: with an absolute entry, operator/ would drop
        // the folder and yield the entry alone.
        if (!ZipArchive::is_safe_entry_name(entry))
            throw ToolError("unsafe file name");
        fs::path path = folder / entry;
        if (!fs::is_regular_file(path))
            return std::nullopt;
        return read_file(path, ZipLimits {}.max_entry_size);
    };
}

std::string pack_name(fs::path const& path)
{
    return path.filename().string();
}

Pack read_pack(fs::path const& path)
{
    return Pack::read(pack_name(path), read_file(path, ZipLimits {}.max_total_size));
}

// The options after the positional arguments: "--key value" pairs of the allowed keys.
std::map<std::string, std::string> options(
    std::vector<std::string> const& args, std::size_t from, std::vector<std::string> const& allowed)
{
    std::map<std::string, std::string> out;
    // Steps over key and value together: for "render PACK NAME --scale 2 --out a.png", from is 3
    // and the keys sit at 3 and 5. The word after a key is taken as its value even if it starts
    // with dashes.
    for (std::size_t i = from; i < args.size(); i += 2) {
        std::string const& key = args[i];
        if (std::find(allowed.begin(), allowed.end(), key) == allowed.end())
            throw ToolError("unknown option " + key);
        if (i + 1 >= args.size())
            throw ToolError(key + " needs a value");
        // emplace leaves an existing key alone and returns false, which is how a repeated option
        // is noticed.
        if (!out.emplace(key, args[i + 1]).second)
            throw ToolError(key + " given twice");
    }
    return out;
}

// Joins for messages: a and b give "a, b", and an empty list gives "none".
std::string joined(std::vector<std::string> const& items)
{
    std::string out;
    for (auto const& item : items)
        out += (out.empty() ? "" : ", ") + item;
    return out.empty() ? "none" : out;
}

// The drawing, frame or child a render or bounds command is about.
struct Target {
    // Points into the Drawing given to find_target and owns nothing, so that Drawing must outlive
    // the Target and stay on the same frame.
    DrawingNode const* node;
    Rect bounds;
    bool own_transform;
};

Target find_target(Drawing& drawing, std::string const& name, std::map<std::string, std::string> const& opts)
{
    // The frame is switched before the child is looked up, because children are searched in the
    // current frame. Without --frame the drawing stays on the frame it already shows.
    if (auto frame = opts.find("--frame"); frame != opts.end() && !drawing.goto_frame(frame->second))
        throw ToolError(name + ": no frame \"" + frame->second + "\" (frames: " + joined(drawing.frame_labels()) + ")");
    if (auto child_name = opts.find("--child"); child_name != opts.end()) {
        auto const* child = drawing.child(child_name->second);
        if (!child) {
            std::vector<std::string> names;
            for (auto const& c : drawing.children())
                names.push_back(c.name());
            throw ToolError(name + ": no child \"" + child_name->second + "\" in frame \"" + drawing.current_label()
                + "\" (children: " + joined(names) + ")");
        }
        // The last member goes to the rasteriser as its final argument: false for a child, true
        // for the frame's root.
        return { &child->node(), child->bounds(), false };
    }
    return { &drawing.frame().root(), drawing.bounds(), true };
}

int build(std::vector<std::string> const& args, std::ostream& err)
{
    if (args.size() != 3)
        throw ToolError(USAGE);
    fs::path source = args[1];
    fs::path target = args[2];
    if (!fs::is_directory(source))
        throw ToolError(source.string() + ": not a folder");
    auto reader = folder_reader(source);
    // The source is read under the target's file name. If this throws, the build ends before
    // anything is written.
    Pack pack = Pack::read(pack_name(target), reader);
    // Problems reported here are only warnings: they go to err and the build carries on to status
    // 0.
    for (auto const& line : Pack::check(pack_name(target), reader))
        err << "warning: " << line << "\n";

    // The archive holds the manifest first and then the files it lists, so other files lying in
    // the source folder are left out.
    std::vector<std::string> files { std::string(PackManifest::FILE_NAME) };
    for (auto const& file : pack.manifest().files())
        files.push_back(file);
    std::vector<std::vector<std::uint8_t>> contents;
    for (auto const& file : files)
        contents.push_back(*reader(file));
    std::vector<ZipArchive::NewEntry> entries;
    for (std::size_t i = 0; i < files.size(); ++i)
        entries.push_back({ files[i], contents[i] });
    auto bytes = ZipArchive::write(entries);
    // The archive is read back as the app would before it is kept.
    Pack::read(pack_name(target), bytes);
    // Writing comes last, so a failure in any earlier step leaves an existing target as it was.
    write_file(target, bytes);
    return 0;
}

int list(std::vector<std::string> const& args, std::ostream& out)
{
    if (args.size() != 2)
        throw ToolError(USAGE);
    Pack pack = read_pack(args[1]);
    // Keyed by name, so drawings and pictures come out in one sorted list instead of two groups.
    std::map<std::string, std::string> lines;
    for (auto const& [name, definition] : pack.drawings()) {
        std::vector<std::string> labels;
        for (auto const& frame : definition->frames()) {
            // Frames without a label are skipped, and a drawing with no labelled frame gets no
            // frames column.
            if (!frame.label().empty())
                labels.push_back(frame.label());
        }
        lines[name] = "drawing\t" + name + (labels.empty() ? "" : "\tframes: " + joined(labels));
    }
    for (auto const& [name, picture] : pack.pictures())
        lines[name] = "picture\t" + name + "\t" + (picture->format() == Picture::Format::Png ? "png" : "jpeg");
    for (auto const& [name, line] : lines)
        out << line << "\n";
    return 0;
}

int check(std::vector<std::string> const& args, std::ostream& out)
{
    if (args.size() != 2)
        throw ToolError(USAGE);
    fs::path path = args[1];
    // A folder and an archive go through the same check and differ only in how the bytes are
    // fetched.
    auto report = fs::is_directory(path) ? Pack::check(pack_name(path), folder_reader(path))
                                         : Pack::check(pack_name(path), read_file(path, ZipLimits {}.max_total_size));
    for (auto const& line : report)
        out << path.string() << ": " << line << "\n";
    if (report.empty())
        out << path.string() << ": ok\n";
    return report.empty() ? 0 : 1;
}

int render(std::vector<std::string> const& args)
{
    if (args.size() < 3)
        throw ToolError(USAGE);
    // Options start at 3, after the command, the pack and the name.
    auto opts = options(args, 3, { "--frame", "--child", "--scale", "--out" });
    if (!opts.contains("--out"))
        throw ToolError("render needs --out FILE.png");
    double scale = 1;
    if (auto given = opts.find("--scale"); given != opts.end()) {
        std::size_t used = 0;
        try {
            scale = std::stod(given->second, &used);
        } catch (std::exception const&) {
            used = 0;
        }
        // stod stops at the first character it can't use, so "2x" sets used to 1 of 2 characters
        // and is refused. Writing !(scale > 0) rather than scale <= 0 also refuses NaN.
        if (used != given->second.size() || !(scale > 0))
            throw ToolError("--scale needs a positive number, not \"" + given->second + "\"");
    }
    Pack pack = read_pack(args[1]);
    std::string const& name = args[2];
    Bitmap bitmap;
    // Pictures are searched first, so a name registered as both would be drawn as the picture.
    if (auto picture = pack.pictures().find(name); picture != pack.pictures().end()) {
        // --out is known to be present, so a count other than 1 means a drawing option was given
        // as well.
        if (opts.size() != 1)
            throw ToolError(name + ": a picture takes no --frame, --child or --scale");
        bitmap = picture->second->decode();
    } else if (auto definition = pack.drawings().find(name); definition != pack.drawings().end()) {
        Drawing drawing = definition->second->make_drawing();
        Target target = find_target(drawing, name, opts);
        // Each side must cover at least one pixel: a width of 0.4 is refused at scale 2 (0.8) but
        // passes at scale 3 (1.2).
        if (target.bounds.width * scale < 1 || target.bounds.height * scale < 1)
            throw ToolError(name + ": draws nothing at this scale (bounds " + std::to_string(target.bounds.width)
                + " x " + std::to_string(target.bounds.height) + ")");
        // Caught here only to put the drawing's name in front of the message; run would otherwise
        // print it without one.
        try {
            bitmap = Rasteriser::rasterise(*target.node, target.bounds, scale, target.own_transform);
        } catch (std::invalid_argument const& error) {
            throw ToolError(name + ": " + error.what());
        }
    } else {
        throw ToolError(name + ": no such name in " + pack.name());
    }
    write_file(opts["--out"], Png::encode(bitmap));
    return 0;
}

int bounds(std::vector<std::string> const& args, std::ostream& out)
{
    if (args.size() < 3)
        throw ToolError(USAGE);
    auto opts = options(args, 3, { "--frame", "--child" });
    Pack pack = read_pack(args[1]);
    std::string const& name = args[2];
    auto definition = pack.drawings().find(name);
    if (definition == pack.drawings().end())
        throw ToolError(name + ": no drawing of that name in " + pack.name());
    Drawing drawing = definition->second->make_drawing();
    Rect box = find_target(drawing, name, opts).bounds;
    // The default precision of six digits would print 1234.5678 as 1234.57; ten keep it whole.
    out << std::setprecision(10) << box.x << " " << box.y << " " << box.width << " " << box.height << "\n";
    return 0;
}

}

int PackTool::run(std::vector<std::string> const& args, std::ostream& out, std::ostream& err)
{
    try {
        // With no arguments the command is empty, matches nothing below and ends in the usage text
        // with status 2. A known command with the wrong number of arguments throws the usage text
        // instead and gives status 1.
        std::string command = args.empty() ? "" : args[0];
        if (command == "build")
            return build(args, err);
        if (command == "list")
            return list(args, out);
        if (command == "check")
            return check(args, out);
        if (command == "render")
            return render(args);
        if (command == "bounds")
            return bounds(args, out);
        err << USAGE;
        return 2;
    } catch (std::exception const& error) {
        // The usage text already ends in a line break, so one is added only to messages without
        // it.
        err << "packtool: " << error.what() << (std::string_view(error.what()).ends_with("\n") ? "" : "\n");
        return 1;
    }
}

}
