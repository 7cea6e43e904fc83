/*
 * Runs the content build's three commands and turns their outcome into an exit status. The build
 * command reads the JSON and art sources, shares one body, figure, skeleton and equipment builder
 * between the drawing steps, and writes packs, loose pictures, sheets and streams. The thumbnails
 * command works on content that is already built: it writes outfit files, has the sticker program
 * draw each emoji with two casts, then shrinks the first cast's stickers into a pack source.
 * Faults travel as exceptions up to the entry point, so a failing step ends the command and leaves
 * the files written before it.
 */
#include "tools/contentgen/ContentGen.h"

#include "tools/contentgen/Body.h"
#include "tools/contentgen/Cast.h"
#include "tools/contentgen/ContactSheet.h"
#include "tools/contentgen/ContentError.h"
#include "tools/contentgen/EmojiBuilder.h"
#include "tools/contentgen/EquipBuilder.h"
#include "tools/contentgen/Figure.h"
#include "tools/contentgen/Files.h"
#include "tools/contentgen/PackSet.h"
#include "tools/contentgen/PictureBuilder.h"
#include "tools/contentgen/Render.h"
#include "tools/contentgen/SheetLayout.h"
#include "tools/contentgen/SkeletonBuilder.h"
#include "tools/contentgen/StickerProgram.h"
#include "tools/contentgen/Thumbnail.h"
#include "tools/contentgen/WardrobeSheet.h"

#include "platform/codec/Jpeg.h"
#include "platform/codec/Png.h"

#include <functional>
#include <map>
#include <ostream>
#include <set>

namespace vx {

namespace fs = std::filesystem;

namespace {

constexpr char const* USAGE
    = "usage:\n"
      "  contentgen build SOURCE_DIR CONTENT_DIR PACKSRC_DIR\n"
      "  contentgen thumbnails SOURCE_DIR CONTENT_DIR PACKSRC_DIR STICKERS_DIR STICKER_PROGRAM\n"
      "  contentgen sheet PACKS_DIR OUT.png\n";
constexpr int PORTRAIT_SIDE = 150;
constexpr int THUMBNAIL_QUALITY = 88;
// Sticker runs side by side; each takes one core.
constexpr int STICKERS_AT_ONCE = 3;

// A figure of a "people" entry: {"skin": 1 to 5, "items": [drawing names]}.
std::string figure_of(nlohmann::json const& person, std::string const& where, Figure const& figure,
    SkeletonBuilder const& skeleton, EquipBuilder const& equip)
{
    // Holds pointers to art that the equipment builder hands out, in the order the person lists
    // the items. An unknown name stops the build instead of leaving the figure without that item.
    std::vector<SvgChildren const*> items;
    for (auto const& name : person.value("items", nlohmann::json::array())) {
        auto const* art = equip.art(name.get<std::string>());
        if (!art)
            throw ContentError(where + ": no drawing \"" + name.get<std::string>() + "\"");
        items.push_back(art);
    }
    return figure.markup(skeleton.skin(person.value("skin", 1)), items);
}

// The avatar an emoji record shows on a place, as a preview of the app's: the default person of
// the place in its pose, the fixed features of place 1's copy or the place itself instead of the
// person's own, and for equip set 4 only the face with the fallback underwear.
class StickerPeople {
public:
    // Keeps references to the people, figure, skeleton and equipment builder, so those must
    // outlive this object. The two streams are read only here, which is why the caller may pass a
    // temporary for the equipment stream. An empty people list throws from Cast.
    StickerPeople(nlohmann::json const& people, nlohmann::json const& emoji_stream, nlohmann::json const& equip_stream,
        Figure const& figure, SkeletonBuilder const& skeleton, EquipBuilder const& equip)
        : m_people(people)
        , m_cast(people.size())
        , m_figure(figure)
        , m_skeleton(skeleton)
        , m_equip(equip)
    {
        // Two lookups from one pass: drawing name to item type, and item id to drawing name. Where
        // a key repeats, the later record wins.
        for (auto const& record : equip_stream) {
            m_types[record.value("unique", "")] = record.value("eq_type", "");
            m_uniques[record.value("id", "")] = record.value("unique", "");
        }
        // An emoji's number is the count of ids seen before it; a repeated id keeps its first
        // number and uses up none. While ids are unique this equals the stream position that
        // thumbnails() counts, so the gallery and the first round of thumbnails choose the same
        // people.
        for (auto const& record : emoji_stream)
            m_emoji_index.emplace(record.value("id", ""), m_emoji_index.size());
    }

    std::string operator()(nlohmann::json const& record, std::string const& place) const
    {
        // Drops the leading letter: "p2" gives id "2", which reads "player_2_equip_set" and takes
        // slot 1. Ids other than "2" and "3" share slot 0, so a copy of place 1 shows the same
        // person as place 1.
        std::string const id = place.substr(1);
        std::string const where = "emoji " + record.value("id", "") + " place " + place;
        std::size_t const slot = id == "2" ? 1 : id == "3" ? 2 : 0;
        // The record must come from the emoji stream given to the constructor, as at() throws for
        // an id that is not in the index.
        auto const& person = m_people.at(m_cast.person(m_emoji_index.at(record.value("id", "")), slot));
        bool const face_only = record.value("player_" + id + "_equip_set", "0") == "4";
        // Feature keys use just the first character of the id, while the equip set and pose keys
        // use the whole of it. A copy of place 1 thus has its own pose but takes the fixed
        // features of place 1.
        std::string const features = "player_" + id.substr(0, 1) + "_";
        std::map<std::string, std::string> fixed;
        for (auto [key, type] : { std::pair { "fixed_brow", "eyebrows" }, { "fixed_eye", "eyes" },
                 { "fixed_mouth", "mouth" }, { "face_fixed_marking", "facial" } }) {
            // "0", also the default for a missing key, means that the emoji fixes nothing here and
            // the person's own feature stays.
            std::string const item = record.value(features + key, "0");
            if (item != "0")
                fixed[type] = unique_of(item, where);
        }
        std::vector<std::string> names;
        for (auto const& name : person.value("items", nlohmann::json::array())) {
            std::string const type = type_of(name.get<std::string>());
            // The type "facial" is not in this list, so a face-only place drops the person's own
            // marking; one fixed by the emoji is still added further down.
            bool const face = type == "hair" || type == "eyes" || type == "mouth" || type == "eyebrows";
            // A fixed feature replaces the person's item of the same type, so a place never gets
            // two mouths, for example. An item whose type is unknown has an empty type: it stays
            // on a fully dressed place and goes on a face-only one.
            if ((face_only && !face) || fixed.contains(type))
                continue;
            names.push_back(name.get<std::string>());
        }
        if (face_only) {
            bool const female = person.value("gender", 0) == 1;
            // These ids are looked up like any other, so the equipment stream has to hold them or
            // the build stops with an error naming the emoji and place.
            names.push_back(unique_of(female ? "10186" : "10185", where));
            if (female)
                names.push_back(unique_of("10187", where));
        }
        for (auto const& [type, unique] : fixed)
            names.push_back(unique);
        std::vector<SvgChildren const*> items;
        for (auto const& name : names) {
            auto const* art = m_equip.art(name);
            if (!art)
                throw ContentError(where + ": no drawing \"" + name + "\"");
            items.push_back(art);
        }
        // The pose is taken at time 0, and a record that names none stands. It is a local passed
        // by pointer, so it has to live until the markup is made.
        Pose const pose(m_figure.body(), record.value("player_" + id, "standing"), 0);
        return m_figure.markup(m_skeleton.skin(person.value("skin", 1)), items, &pose);
    }

private:
    std::string unique_of(std::string const& id, std::string const& where) const
    {
        auto found = m_uniques.find(id);
        if (found == m_uniques.end())
            throw ContentError(where + ": no item " + id + " in the equipment stream");
        return found->second;
    }

    std::string type_of(std::string const& unique) const
    {
        // An unknown name gives an empty type instead of an error; the caller's art lookup reports
        // a name that has no drawing.
        auto found = m_types.find(unique);
        return found == m_types.end() ? std::string() : found->second;
    }

    nlohmann::json const& m_people;
    Cast m_cast;
    Figure const& m_figure;
    SkeletonBuilder const& m_skeleton;
    EquipBuilder const& m_equip;
    std::map<std::string, std::string> m_types;
    std::map<std::string, std::string> m_uniques;
    std::map<std::string, std::size_t> m_emoji_index;
};

// Streams are copied as written, once they are known to be JSON lists of records.
void copy_streams(fs::path const& source, fs::path const& target)
{
    for (auto const& entry : fs::directory_iterator(source)) {
        if (entry.path().extension() != ".json")
            continue;
        // Parsed only as a check. The original text is what gets written, so key order and number
        // formats stay as they are in the source.
        auto records = Files::read_json(entry.path());
        if (!records.is_array())
            throw ContentError(entry.path().string() + ": a stream is a list of records");
        // The stem drops the extension: "emoji.json" becomes "config_stream/emoji".
        Files::write(target / "config_stream" / entry.path().stem(), Files::read_text(entry.path()));
    }
}

void write_pictures(PictureBuilder& pictures, fs::path const& list_file,
    std::function<void(std::string const&, Bitmap const&)> const& keep)
{
    auto const list = Files::read_json(list_file);
    std::size_t index = 0;
    for (auto const& entry : list.at("pictures")) {
        // The position is part of the text so that an entry without a name can still be found from
        // an error message.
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
        // The background covers x from -75 to 75 and y from -340 to -190. Moving by (75, 340) puts
        // that square on 0 to 150 both ways, exactly the portrait's size, so the rectangle, the
        // shift and PORTRAIT_SIDE must change together.
        std::string const body = "<rect x=\"-75\" y=\"-340\" width=\"150\" height=\"150\" fill=\"" + background + "\"/>"
            + "<circle cx=\"0\" cy=\"-250\" r=\"70\" fill=\"#ffffff\" fill-opacity=\"0.35\"/>"
            + figure_of(entry, where, figure, skeleton, equip);
        Bitmap bitmap = Render::draw(
            SvgChildren::document(body), where, PORTRAIT_SIDE, PORTRAIT_SIDE, Matrix::translation(75, 340));
        Files::write(target / file, Png::encode(bitmap));
    }
    // The seed goes one folder above the pictures: for "social/pictures" it lands in
    // "social/seed.json".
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
    auto const emoji_stream = Files::read_json(source / "streams" / "emoji.json");
    EmojiBuilder emoji(source / "emoji");
    emoji.build(packs, emoji_stream);
    // The people are a named local because this object refers to them for as long as the gallery
    // is being drawn.
    StickerPeople const sticker_people(
        people, emoji_stream, Files::read_json(source / "streams" / "equip.json"), figure, skeleton, equip);
    Files::write(out / "sticker_gallery.png", Png::encode(emoji.gallery(emoji_stream, sticker_people)));
    WardrobeSheet const wardrobe(figure, skeleton, equip);
    Files::write(out / "wardrobe_sheet.png",
        Png::encode(wardrobe.make(Files::read_json(source / "equip" / "sheet_people.json").at("people"),
            Files::read_json(source / "streams" / "equip.json"))));

    PictureBuilder pictures(source / "pictures");
    // These pictures go into a pack, while the built-in and desktop ones below are written as
    // loose PNG files.
    auto& assets = packs.pack("emoji_assets");
    write_pictures(pictures, source / "static" / "pictures.json", [&](std::string const& name, Bitmap const& bitmap) {
        assets.add_picture(name + "::png", "static/" + name + ".png", Png::encode(bitmap));
    });
    write_pictures(pictures, source / "builtin" / "pictures.json", [&](std::string const& name, Bitmap const& bitmap) {
        Files::write(out / "builtin" / (name + ".png"), Png::encode(bitmap));
    });
    // The desktop's menu icon, in the sizes the icon theme holds.
    write_pictures(pictures, source / "desktop" / "pictures.json", [&](std::string const& name, Bitmap const& bitmap) {
        Files::write(out / "desktop" / (name + ".png"), Png::encode(bitmap));
    });

    copy_streams(source / "streams", out);
    write_portraits(source / "social", out / "social" / "pictures", figure, skeleton, equip);
    // Comes after the equipment, the emojis and the static pictures have been added to the pack
    // set. An earlier error skips it.
    packs.finish();
    return 0;
}

// The outfit files of the thumbnails' avatars: frames.json "people" as the sticker program reads
// outfits, by item id.
std::vector<fs::path> write_outfits(fs::path const& source, fs::path const& folder)
{
    std::map<std::string, int> ids;
    // Maps drawing name to numeric id, since people list items by name and outfits need ids. An id
    // that is not a number makes stoi throw, which ends the command.
    for (auto const& record : Files::read_json(source / "streams" / "equip.json"))
        ids[record.value("unique", "")] = std::stoi(record.value("id", "0"));
    std::vector<fs::path> files;
    std::size_t index = 0;
    auto const frames = Files::read_json(source / "emoji" / "frames.json");
    for (auto const& person : frames.at("people")) {
        std::string const where = "frames.json: people[" + std::to_string(index) + "]";
        nlohmann::json equip = nlohmann::json::array();
        for (auto const& name : person.value("items", nlohmann::json::array())) {
            auto found = ids.find(name.get<std::string>());
            if (found == ids.end())
                throw ContentError(where + ": \"" + name.get<std::string>() + "\" is no item of the equipment stream");
            equip.push_back(found->second);
        }
        nlohmann::json const outfit = { { "name", person.value("name", "") }, { "gender", person.value("gender", 0) },
            { "skin", person.value("skin", 1) }, { "equip", equip } };
        // One file per person, in list order: thumbnails() uses the number from Cast as an index
        // into this vector, so skipping a person here would shift the casts.
        files.push_back(folder / ("person_" + std::to_string(index++) + ".json"));
        Files::write(files.back(), outfit.dump());
    }
    return files;
}

Bitmap read_sticker(fs::path const& file)
{
    auto const text = Files::read_text(file);
    try {
        // The span points into the text, which therefore has to stay alive during decoding. A
        // decoding error is thrown again with the file's name in front.
        return Png::decode(std::span(reinterpret_cast<std::uint8_t const*>(text.data()), text.size()));
    } catch (std::exception const& error) {
        throw ContentError(file.string() + ": " + error.what());
    }
}

// Every emoji with its thumbnail's cast and with the second round's, side by side at half size.
Bitmap cast_sheet(std::vector<StickerProgram::Job> const& jobs)
{
    SheetLayout sheet;
    // Both rounds of an emoji are neighbours in the job list, which is what puts its two casts
    // next to each other.
    for (auto const& job : jobs) {
        Bitmap const sticker = read_sticker(job.out);
        int const width = sticker.width() / 2;
        int const height = sticker.height() / 2;
        sheet.place(Thumbnail::shrink(sticker, sticker.height(), width, height), width, height);
    }
    return sheet.bitmap();
}

// Each emoji's thumbnail is its sticker as the app composes it, the people of frames.json
// dressed on its places, shrunk to the catalogue's size. A second round with other people
// makes the cast sheet, for looking the emojis over.
int thumbnails(fs::path const& source, fs::path const& content, fs::path const& packsrc, fs::path const& stickers,
    fs::path const& program)
{
    auto const outfits = write_outfits(source, stickers);
    Cast const cast(outfits.size());
    std::vector<StickerProgram::Job> jobs;
    std::vector<std::string> names;
    std::set<std::string> seen;
    std::size_t emoji = 0;
    for (auto const& record : Files::read_json(source / "streams" / "emoji.json")) {
        std::string const thumbnail = record.value("thumbnail", "");
        // Counted before the skip below, so that skipped records still move the cast on.
        // Thumbnails "a", "", "a", "b" have indexes 0 to 3, and the ones drawn are 0 and 3.
        std::size_t const index = emoji++;
        if (thumbnail.empty() || !seen.insert(thumbnail).second)
            continue;
        std::size_t const friends = std::stoul(record.value("avatar_count", "0"));
        for (std::size_t round = 0; round < Cast::ROUNDS; ++round) {
            // The first round goes straight into the stickers folder and the second into "cast_2",
            // so equal file names do not overwrite each other.
            fs::path const folder = round == 0 ? stickers : stickers / ("cast_" + std::to_string(round + 1));
            fs::create_directories(folder);
            StickerProgram::Job job { record.value("id", ""), {}, folder / (thumbnail + ".png") };
            // The count leaves out the first person: "1" fills p1 and p2, and "5" stops at p3.
            for (std::size_t place = 0; place <= friends && place < 3; ++place)
                job.outfits["p" + std::to_string(place + 1)] = outfits[cast.person(index, place, round)];
            jobs.push_back(job);
        }
        names.push_back(thumbnail);
    }
    // A failed run throws here, so no thumbnail is packed from a sticker left by an earlier run.
    StickerProgram(program).draw(content, jobs, STICKERS_AT_ONCE);

    PackSource pack(packsrc / "emojithumb");
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Each name has Cast::ROUNDS jobs in a row, first round first, so name 2 has its thumbnail
        // sticker at jobs[4]. Pushing a different number of jobs per name would pair names with
        // the wrong pictures.
        auto const bytes
            = Jpeg::encode(Thumbnail::of_sticker(read_sticker(jobs[i * Cast::ROUNDS].out)), THUMBNAIL_QUALITY);
        pack.add_picture(names[i] + ".jpg", "thumbs/" + names[i] + ".jpg", bytes);
    }
    pack.finish();
    Files::write(content / "cast_sheet.png", Png::encode(cast_sheet(jobs)));
    return 0;
}

}

// The arguments start with the command, without the program's name. Both the command and the
// number of arguments must match, otherwise the usage text is printed and the status is 2.
int ContentGen::run(std::vector<std::string> const& args, std::ostream& out, std::ostream& err)
{
    try {
        if (args.size() == 4 && args[0] == "build")
            return build(args[1], args[2], args[3]);
        if (args.size() == 6 && args[0] == "thumbnails")
            return thumbnails(args[1], args[2], args[3], args[4], args[5]);
        if (args.size() == 3 && args[0] == "sheet") {
            Files::write(args[2], Png::encode(ContactSheet::make(args[1])));
            out << "contact sheet: " << args[2] << "\n";
            return 0;
        }
        err << USAGE;
        return 2;
    } catch (std::exception const& error) {
        // Catches content errors as well as those of the JSON library and number parsing; the
        // status is 1, apart from the 2 for wrong usage.
        err << "contentgen: " << error.what() << "\n";
        return 1;
    }
}

}
