#include "tools/contentgen/ContentGen.h"

#include "tools/contentgen/Body.h"
#include "tools/contentgen/ContactSheet.h"
#include "tools/contentgen/ContentError.h"
#include "tools/contentgen/EmojiBuilder.h"
#include "tools/contentgen/EquipBuilder.h"
#include "tools/contentgen/Figure.h"
#include "tools/contentgen/Files.h"
#include "tools/contentgen/PackSet.h"
#include "tools/contentgen/PictureBuilder.h"
#include "tools/contentgen/Render.h"
#include "tools/contentgen/SkeletonBuilder.h"

#include "platform/codec/Png.h"

#include <functional>
#include <ostream>

namespace vx {

namespace fs = std::filesystem;

namespace {

constexpr char const* USAGE = "usage:\n"
                              "  contentgen build SOURCE_DIR CONTENT_DIR PACKSRC_DIR\n"
                              "  contentgen sheet PACKS_DIR OUT.png\n";
constexpr int PORTRAIT_SIDE = 150;

// A figure of a "people" entry: {"skin": 1 to 5, "items": [drawing names]}.
std::string figure_of(nlohmann::json const& person, std::string const& where, Figure const& figure,
    SkeletonBuilder const& skeleton, EquipBuilder const& equip)
{
    std::vector<SvgChildren const*> items;
    for (auto const& name : person.value("items", nlohmann::json::array())) {
        auto const* art = equip.art(name.get<std::string>());
        if (!art)
            throw ContentError(where + ": no drawing \"" + name.get<std::string>() + "\"");
        items.push_back(art);
    }
    return figure.markup(skeleton.skin(person.value("skin", 1)), items);
}

// Streams are copied as written, once they are known to be JSON lists of records.
void copy_streams(fs::path const& source, fs::path const& target)
{
    for (auto const& entry : fs::directory_iterator(source)) {
        if (entry.path().extension() != ".json")
            continue;
        auto records = Files::read_json(entry.path());
        if (!records.is_array())
            throw ContentError(entry.path().string() + ": a stream is a list of records");
        Files::write(target / "config_stream" / entry.path().stem(), Files::read_text(entry.path()));
    }
}

void write_pictures(PictureBuilder& pictures, fs::path const& list_file,
    std::function<void(std::string const&, Bitmap const&)> const& keep)
{
    auto const list = Files::read_json(list_file);
    std::size_t index = 0;
    for (auto const& entry : list.at("pictures")) {
        std::string const where
            = list_file.string() + ": pictures[" + std::to_string(index++) + "] " + entry.value("name", "");
        keep(entry.value("name", ""), pictures.draw(entry, where));
    }
}

void write_portraits(fs::path const& source, fs::path const& target, Figure const& figure,
    SkeletonBuilder const& skeleton, EquipBuilder const& equip)
{
    auto const list_file = source / "portraits.json";
    auto const list = Files::read_json(list_file);
    for (auto const& entry : list.at("portraits")) {
        std::string const file = entry.value("file", "");
        std::string const where = list_file.string() + ": " + file;
        std::string const background = entry.value("background", "#ffffff");
        std::string const body = "<rect x=\"-75\" y=\"-340\" width=\"150\" height=\"150\" fill=\"" + background + "\"/>"
            + "<circle cx=\"0\" cy=\"-250\" r=\"70\" fill=\"#ffffff\" fill-opacity=\"0.35\"/>"
            + figure_of(entry, where, figure, skeleton, equip);
        Bitmap bitmap = Render::draw(
            SvgChildren::document(body), where, PORTRAIT_SIDE, PORTRAIT_SIDE, Affine::translation(75, 340));
        Files::write(target / file, Png::encode(bitmap));
    }
    Files::write(target.parent_path() / "seed.json", Files::read_text(source / "seed.json"));
}

int build(fs::path const& source, fs::path const& out, fs::path const& packsrc)
{
    PackSet packs(packsrc);
    Body const body = Body::load(source / "mannequin" / "skeleton.json");
    Figure const figure(body);

    SkeletonBuilder skeleton(body, source / "mannequin");
    Files::write(out / "packs" / "mannequin.vxp", skeleton.build());

    EquipBuilder equip(body, source / "equip");
    equip.build(packs);

    auto const frames = Files::read_json(source / "emoji" / "frames.json");
    auto const people = frames.at("people");
    EmojiBuilder emoji(source / "emoji");
    emoji.build(packs, Files::read_json(source / "streams" / "emoji.json"), [&](std::size_t index) {
        return figure_of(
            people.at(index), "frames.json: people[" + std::to_string(index) + "]", figure, skeleton, equip);
    });

    PictureBuilder pictures(source / "pictures");
    auto& assets = packs.pack("emoji_assets");
    write_pictures(pictures, source / "static" / "pictures.json", [&](std::string const& name, Bitmap const& bitmap) {
        assets.add_picture(name + "::png", "static/" + name + ".png", Png::encode(bitmap));
    });
    write_pictures(pictures, source / "builtin" / "pictures.json", [&](std::string const& name, Bitmap const& bitmap) {
        Files::write(out / "builtin" / (name + ".png"), Png::encode(bitmap));
    });

    copy_streams(source / "streams", out);
    write_portraits(source / "social", out / "social" / "pictures", figure, skeleton, equip);
    packs.finish();
    return 0;
}

}

int ContentGen::run(std::vector<std::string> const& args, std::ostream& out, std::ostream& err)
{
    try {
        if (args.size() == 4 && args[0] == "build")
            return build(args[1], args[2], args[3]);
        if (args.size() == 3 && args[0] == "sheet") {
            Files::write(args[2], Png::encode(ContactSheet::make(args[1])));
            out << "contact sheet: " << args[2] << "\n";
            return 0;
        }
        err << USAGE;
        return 2;
    } catch (std::exception const& error) {
        err << "contentgen: " << error.what() << "\n";
        return 1;
    }
}

}
