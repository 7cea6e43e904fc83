// vexamo-sticker as a whole process, side by side with rsvg-convert drawing an equivalent
// composed SVG (the emoji's frame, the skin and every worn item of each avatar and the caption
// in one document), in one run:
//   still   one still WebP sticker against one rsvg-convert run (goal: no slower);
//   batch   every emoji of the content as stickers in one --batch run against one rsvg-convert
//           run per emoji (goal: three times faster);
//   moving  one animated WebP and one WebM sticker on two cores, pinned with taskset to
//           VX_BENCH_CORES (default "2,3") (goal: under a second each).
// Medians of several runs, wall time, with the load average each was measured at. Mesa's
// shader cache works as it does for a user.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

fs::path const BUILD = VX_BINARY_DIR;
fs::path const SOURCE = VX_SOURCE_DIR;
fs::path const CONTENT = BUILD / "content";
fs::path const PROGRAM = BUILD / "src/sticker/vexamo-sticker";
fs::path const OUTFITS = SOURCE / "docs/stickers";
char const* const PLACES[] = { "ren.json", "aiko.json", "mio.json" };
constexpr int RUNS = 7;

std::string slurp(fs::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

nlohmann::json json_of(fs::path const& file)
{
    return nlohmann::json::parse(slurp(file));
}

double seconds_of(std::string const& command)
{
    auto start = std::chrono::steady_clock::now();
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
        std::fprintf(stderr, "bench_sticker: failed: %s\n", command.c_str());
        std::exit(1);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The one-minute load average: other programs share the machine.
std::string load()
{
    std::ifstream in("/proc/loadavg");
    std::string first;
    in >> first;
    return first.empty() ? "?" : first;
}

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// A drawing's SVG document, without its XML declaration, to nest in another.
std::string nested(fs::path const& file, double x, double y)
{
    auto text = slurp(file);
    if (auto declaration = text.find("?>"); text.rfind("<?xml", 0) == 0 && declaration != std::string::npos)
        text = text.substr(declaration + 2);
    std::ostringstream out;
    out << "<g transform=\"translate(" << x << " " << y << ")\">" << text << "</g>\n";
    return out.str();
}

// Drawing name to its SVG file among the pack sources.
std::map<std::string, fs::path> drawing_files()
{
    std::map<std::string, fs::path> files;
    for (auto const& pack : fs::directory_iterator(BUILD / "content_packsrc")) {
        auto listing = pack.path() / "pack.json";
        if (!fs::exists(listing))
            continue;
        for (auto const& drawing : json_of(listing).value("drawings", nlohmann::json::array()))
            if (drawing.contains("file"))
                files[drawing.at("name").get<std::string>()] = pack.path() / drawing.at("file").get<std::string>();
    }
    return files;
}

// Everything the sticker draws, as one document.
std::string composed_svg(std::string const& emoji, int places, std::map<std::string, fs::path> const& files,
    std::map<std::int64_t, std::string> const& uniques)
{
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"720\" height=\"464\">\n";
    svg << nested(BUILD / "content_packsrc/emoticon_emoji/frames" / ("emoji_" + emoji + ".svg"), 0, 0);
    for (int place = 0; place < places; ++place) {
        double x = 200 + place * 160;
        svg << nested(SOURCE / "content/mannequin/skin.svg", x, 360);
        for (auto const& id : json_of(OUTFITS / PLACES[place]).at("equip")) {
            auto unique = uniques.find(id.get<std::int64_t>());
            if (unique == uniques.end())
                continue;
            if (auto file = files.find(unique->second); file != files.end())
                svg << nested(file->second, x, 360);
        }
    }
    svg << "<rect y=\"379\" width=\"720\" height=\"85\" fill=\"#222\"/><text x=\"360\" y=\"430\" font-size=\"26\" "
           "text-anchor=\"middle\" fill=\"#fff\" font-family=\"sans-serif\">Caption of the emoji</text></svg>\n";
    return svg.str();
}

std::string sticker_command(std::string const& emoji, int places, std::string const& extra, fs::path const& out)
{
    std::string command = PROGRAM.string() + " --content " + CONTENT.string() + " --emoji " + emoji;
    for (int place = 0; place < places; ++place)
        command += " --p" + std::to_string(place + 1) + " " + (OUTFITS / PLACES[place]).string();
    return command + " --transparent " + extra + " --out " + out.string();
}

}

int main()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    unsetenv("MESA_SHADER_CACHE_DISABLE");
    char const* cores = std::getenv("VX_BENCH_CORES");
    std::string const pinned = std::string("taskset -c ") + (cores ? cores : "2,3") + " ";
    auto work = fs::temp_directory_path() / "vx_bench_sticker";
    fs::remove_all(work);
    fs::create_directories(work);
    auto files = drawing_files();
    std::map<std::int64_t, std::string> uniques;
    for (auto const& item : json_of(CONTENT / "config_stream/equip"))
        uniques[std::stoll(item.at("id").get<std::string>())] = item.at("unique").get<std::string>();
    std::vector<std::pair<std::string, int>> emojis;
    for (auto const& emoji : json_of(CONTENT / "config_stream/emoji"))
        emojis.emplace_back(
            emoji.at("id").get<std::string>(), std::stoi(emoji.at("avatar_count").get<std::string>()) + 1);
    for (auto const& [id, places] : emojis)
        std::ofstream(work / (id + ".svg")) << composed_svg(id, places, files, uniques);
    auto rsvg = [&](std::string const& id) {
        return "rsvg-convert " + (work / (id + ".svg")).string() + " -o " + (work / (id + "_rsvg.png")).string();
    };

    std::vector<double> ours;
    std::vector<double> theirs;
    for (int run = 0; run < RUNS; ++run) {
        ours.push_back(seconds_of(sticker_command("43", 2, "--format webp", work / "43.webp")));
        theirs.push_back(seconds_of(rsvg("43")));
    }
    std::printf("still sticker (emoji 43)      vexamo-sticker %7.1f ms   rsvg-convert %7.1f ms   ratio %.2f (goal <= 1)"
                "   load %s\n",
        median(ours) * 1e3, median(theirs) * 1e3, median(ours) / median(theirs), load().c_str());

    auto list = nlohmann::json::array();
    for (auto const& [id, places] : emojis) {
        nlohmann::json entry { { "emoji", id }, { "out", (work / (id + ".webp")).string() } };
        for (int place = 1; place < places; ++place)
            entry["p" + std::to_string(place + 1)] = (OUTFITS / PLACES[place]).string();
        list.push_back(entry);
    }
    std::ofstream(work / "batch.json") << list.dump();
    std::string batch = PROGRAM.string() + " --content " + CONTENT.string() + " --batch "
        + (work / "batch.json").string() + " --p1 " + (OUTFITS / PLACES[0]).string() + " --format webp --transparent";
    std::vector<double> batch_ours;
    std::vector<double> batch_theirs;
    for (int run = 0; run < 3; ++run) {
        batch_ours.push_back(seconds_of(batch));
        double total = 0;
        for (auto const& [id, places] : emojis)
            total += seconds_of(rsvg(id));
        batch_theirs.push_back(total);
    }
    std::printf("batch of %zu                   vexamo-sticker %7.1f ms   rsvg-convert %7.1f ms   %.2f times faster"
                " (goal >= 3)   load %s\n",
        emojis.size(), median(batch_ours) * 1e3, median(batch_theirs) * 1e3, median(batch_theirs) / median(batch_ours),
        load().c_str());

    for (auto const& [format, file] : { std::pair { "webp", "26_animated.webp" }, std::pair { "webm", "26.webm" } }) {
        std::vector<double> times;
        for (int run = 0; run < 3; ++run)
            times.push_back(seconds_of(pinned
                + sticker_command("26", 1, std::string("--format ") + format + " --animated --outline", work / file)));
        std::printf("animated %s (emoji 26, 0.9 s) vexamo-sticker %7.1f ms on cores %s (goal < 1000)   load %s\n",
            format, median(times) * 1e3, cores ? cores : "2,3", load().c_str());
    }
    fs::remove_all(work);
    return 0;
}
