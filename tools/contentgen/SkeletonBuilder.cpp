/*
 * Makes the mannequin's archive by adding skin pictures and the animations that show them to a
 * copy of the hand-written skeleton document. For each tone the skin template is expanded with
 * that tone's colours and split into children, and each child is drawn to a PNG. The document and
 * the PNGs are then zipped and parsed once as a check. The art of each tone stays in m_skins, so
 * skin() has something to return only after build().
 */
#include "tools/contentgen/SkeletonBuilder.h"

#include "tools/contentgen/ContentError.h"
#include "tools/contentgen/Files.h"
#include "tools/contentgen/Palette.h"
#include "tools/contentgen/Render.h"
#include "tools/contentgen/Template.h"

#include "platform/codec/Png.h"
#include "platform/codec/ZipArchive.h"
#include "platform/skeletondata/SkeletonError.h"
#include "platform/skeletondata/SkeletonPack.h"

namespace vx {

std::vector<std::uint8_t> SkeletonBuilder::build()
{
    nlohmann::json document = m_body.skeleton();
    auto& skeletons = document["skeletons"];
    auto const& poses = skeletons["avatar"]["animations"];
    auto const skin_template = Template::load(m_source / "skin.svg");
    auto const tones_file = m_source / "skins.json";
    auto const tones = Files::read_json(tones_file);

    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> files;
    nlohmann::json pictures = nlohmann::json::object();
    // The definitions go along with the single child because its markup may refer to gradients
    // kept there. The picture is cropped to the art, so the pivot records where the bone's origin
    // lies in it.
    auto add_picture = [&](std::string const& name, SvgChildren const& art, SvgChildren::Child const& child) {
        double pivot_x = 0;
        double pivot_y = 0;
        std::string const where = "skin picture " + name;
        Bitmap bitmap = Render::draw_fitted(
            SvgChildren::document(art.definitions() + child.markup), where, 1, &pivot_x, &pivot_y);
        std::string file = "skin/" + name + ".png";
        files.emplace_back(file, Png::encode(bitmap));
        pictures[name] = { { "file", file }, { "x", pivot_x }, { "y", pivot_y } };
    };

    for (int tone = 1; tone <= SKIN_COUNT; ++tone) {
        std::string const key = std::to_string(tone);
        std::string const where = tones_file.string() + ": tone " + key;
        // Checked first because `tones` is const, and operator[] on a const json must not be given
        // a missing key.
        if (!tones.contains(key))
            throw ContentError(where + ": missing");
        SvgChildren art
            = SvgChildren::parse(skin_template.expand(Palette::values(tones[key], where)), skin_template.name());
        for (auto const& child : art.children()) {
            // The filler is drawn once, from the first tone, and gets no animation.
            if (child.id == "filler") {
                if (tone == 1)
                    add_picture("filler", art, child);
                continue;
            }
            // Without a mark, find() gives npos and substr(0, npos) keeps the whole id as the
            // part.
            auto const mark = child.id.find(POSE_MARK);
            std::string const part = child.id.substr(0, mark);
            std::string const pose = mark == std::string::npos ? "" : child.id.substr(mark + POSE_MARK.size());
            // Without this check the operator[] below would quietly add a new skeleton under the
            // unknown name.
            if (!skeletons.contains(part))
                throw ContentError(skin_template.name() + ": child \"" + child.id + "\" names no skeleton of the pack");
            if (mark != std::string::npos && !poses.contains(pose))
                throw ContentError(skin_template.name() + ": child \"" + child.id + "\" names no pose of the avatar");
            // The tone comes last in a picture's name but before the pose in an animation's: child
            // "hand__wave" in tone 3 gives picture "hand_wave_3" and animation "hand_3_wave".
            std::string const picture = pose.empty() ? part + "_" + key : part + "_" + pose + "_" + key;
            add_picture(picture, art, child);
            std::string const animation = pose.empty() ? part + "_" + key : part + "_" + key + "_" + pose;
            // A single key at time 0 with no duration: the animation only switches the picture of
            // the bone "Skin" and holds it.
            skeletons[part]["animations"][animation] = {
                { "duration", 0 },
                { "pictures", { { "Skin", nlohmann::json::array({ { { "time", 0 }, { "picture", picture } } }) } } },
            };
        }
        // Moved only now, since the loop above still reads the children and definitions from
        // `art`.
        m_skins.emplace(tone, std::move(art));
    }
    document["pictures"] = pictures;

    std::string const text = document.dump(1);
    // The entries only view the bytes of `text` and `files`, so both must stay unchanged until the
    // archive is written.
    std::vector<ZipArchive::NewEntry> entries;
    entries.push_back(
        { SkeletonPack::DOCUMENT, std::span(reinterpret_cast<std::uint8_t const*>(text.data()), text.size()) });
    for (auto const& [file, bytes] : files)
        entries.push_back({ file, bytes });
    auto archive = ZipArchive::write(entries);
    try {
        SkeletonPack::parse("mannequin", archive);
    } catch (SkeletonError const& error) {
        throw ContentError(std::string("the skeleton pack does not read back: ") + error.what());
    }
    return archive;
}

std::string SkeletonBuilder::posed_part(std::string_view part, std::string_view pose)
{
    return std::string(part) + std::string(POSE_MARK) + std::string(pose);
}

SvgChildren const& SkeletonBuilder::skin(int tone) const
{
    auto found = m_skins.find(tone);
    if (found == m_skins.end())
        throw ContentError("no skin tone " + std::to_string(tone) + " (1 to " + std::to_string(SKIN_COUNT) + ")");
    return found->second;
}

}
