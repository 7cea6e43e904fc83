/*
 * Turns the bytes of a ZIP archive into the tables of a skeleton pack, or throws an error that
 * says where in skeleton.json the first problem lies. SkeletonPack::parse opens the archive and
 * parses the JSON, then hands the document to a SkeletonPackReader, which writes straight into the
 * pack's private vectors. The order of reading matters: pictures come before skeletons, and within
 * a skeleton bones come before animations, because names are turned into indices by searching what
 * has been read so far. Checks that span several bones or skeletons, such as loops of parents or
 * children, run once the entries they link are in place.
 */
#include "platform/skeletondata/SkeletonPack.h"

#include "platform/codec/Png.h"
#include "platform/codec/ZipArchive.h"
#include "platform/core/Json.h"
#include "platform/skeletondata/SkeletonError.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <optional>

namespace vx {

namespace {

using nlohmann::json;

// Both bounds are allowed values themselves: number() refuses only what lies below low or above
// high.
struct NumberRange {
    double low;
    double high;
};

constexpr NumberRange ANY_NUMBER { -SkeletonPack::MAX_NUMBER, SkeletonPack::MAX_NUMBER };
// Zero and negative scales are allowed, so a bone can be flattened or mirrored.
constexpr NumberRange SCALE { -SkeletonPack::MAX_SCALE, SkeletonPack::MAX_SCALE };
constexpr NumberRange TIME { 0, SkeletonPack::MAX_NUMBER };
// Zero has to stay in the range, as it is the value that means no frame rate was named.
constexpr NumberRange FRAME_RATE { 0, SkeletonPack::MAX_FRAME_RATE };

std::string in_quotes(std::string_view text)
{
    return "\"" + std::string(text) + "\"";
}

// Joins a place and a key with a dot: "skeletons" and "avatar" give "skeletons.avatar". At the top
// of the document the place is empty and the key stands alone, without a leading dot.
std::string member_path(std::string const& where, std::string_view key)
{
    return where.empty() ? std::string(key) : where + "." + std::string(key);
}

std::string item_path(std::string const& where, std::size_t index)
{
    return where + "[" + std::to_string(index) + "]";
}

// Formats for messages only, with at most six significant digits: 240 gives "240" and 1e6 gives
// "1e+06". The longest text %g makes for a double is well under 32 characters.
std::string number_text(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}

// Reads skeleton.json into a pack's tables. Every failure names the place in the document.
class SkeletonPackReader {
public:
    // The reader holds references, so the pack and the archive must outlive it. m_pictures and
    // m_skeletons are the pack's own vectors, which is why m_pack.find_picture and
    // m_pack.find_skeleton see entries as soon as they are added here.
    SkeletonPackReader(SkeletonPack& pack, ZipArchive& archive)
        : m_pack(pack)
        , m_archive(archive)
        , m_pictures(pack.m_pictures)
        , m_skeletons(pack.m_skeletons)
    {
    }

    void read(json const& document)
    {
        expect_object(document, "the document");
        check_keys(document, "", { "frame_rate", "pictures", "skeletons" });
        // A missing frame rate falls back to 0. The fallback is returned without a range check, so
        // a caller has to pass one that makes sense by itself.
        m_pack.m_frame_rate = number(document, "frame_rate", "", 0, FRAME_RATE);
        // Pictures are optional, but they must be read before the skeletons: bones and picture
        // switches store picture indices, which picture_index looks up in the finished table.
        if (auto const* table = Json::find(document, "pictures"))
            read_pictures(*table, "pictures");
        auto const* table = Json::find(document, "skeletons");
        if (!table)
            fail("", "no \"skeletons\" table");
        read_skeletons(*table, "skeletons");
    }

    // Builds messages such as "avatar.zip: skeleton.json: pictures.face: no "file"", leaving out
    // the place when it is empty. It never returns, so callers go on without an else branch, and
    // load_picture may end in a call to it without returning a value.
    [[noreturn]] void fail(std::string const& where, std::string const& problem) const
    {
        std::string text = m_pack.name() + ": " + SkeletonPack::DOCUMENT + ": ";
        if (!where.empty())
            text += where + ": ";
        throw SkeletonError(text + problem);
    }

private:
    void expect_object(json const& value, std::string const& where) const
    {
        if (!value.is_object())
            fail(where, "must be an object");
    }

    // Refusing unknown keys turns a misspelt optional key into an error; otherwise "rotatoin"
    // would be ignored and the bone would silently keep its default rotation.
    void check_keys(json const& object, std::string const& where, std::initializer_list<std::string_view> known) const
    {
        for (auto const& [key, value] : object.items()) {
            if (std::find(known.begin(), known.end(), key) == known.end())
                fail(where, "unknown key " + in_quotes(key));
        }
    }

    void check_name(std::string_view name, std::string const& where) const
    {
        if (name.empty())
            fail(where, "a name must not be empty");
    }

    void check_count(std::size_t count, std::size_t limit, std::string const& where, char const* what) const
    {
        if (count > limit)
            fail(where, std::to_string(count) + " " + what + ", more than the limit of " + std::to_string(limit));
    }

    // Reads an optional number: a missing key gives the fallback, while a value of another type or
    // out of range is an error.
    float number(
        json const& object, std::string_view key, std::string const& where, float fallback, NumberRange range) const
    {
        auto const* value = Json::find(object, key);
        if (!value)
            return fallback;
        std::string const path = member_path(where, key);
        if (!value->is_number())
            fail(path, "must be a number");
        // The range is checked on the double, before narrowing, so the cast to float cannot
        // overflow. NaN would pass both comparisons, hence the separate test for a finite value.
        double const number = value->get<double>();
        if (!std::isfinite(number) || number < range.low || number > range.high)
            fail(path, "must be a number from " + number_text(range.low) + " to " + number_text(range.high));
        return static_cast<float>(number);
    }

    // Tests for the key first, so the fallback of 0 handed to number() is never the result.
    float required_number(json const& object, std::string_view key, std::string const& where, NumberRange range) const
    {
        if (!Json::find(object, key))
            fail(where, "no " + in_quotes(key));
        return number(object, key, where, 0, range);
    }

    // A null counts as absent, so a "parent" of null makes a root bone. A caller that must tell
    // null from a missing key has to check for the key itself, as read_picture_tracks does.
    std::optional<std::string> text(json const& object, std::string_view key, std::string const& where) const
    {
        auto const* value = Json::find(object, key);
        if (!value || value->is_null())
            return std::nullopt;
        if (!value->is_string())
            fail(member_path(where, key), "must be a text");
        return value->get<std::string>();
    }

    int picture_index(std::string const& name, std::string const& where) const
    {
        int const index = m_pack.find_picture(name);
        if (index < 0)
            fail(where, "unknown picture " + in_quotes(name));
        return index;
    }

    void read_pictures(json const& table, std::string const& where)
    {
        expect_object(table, where);
        check_count(table.size(), SkeletonPack::MAX_PICTURES, where, "pictures");
        // A JSON object holds a key only once, so picture names are unique here without a check.
        // The position in this loop becomes the picture's index, which bones and picture switches
        // keep.
        for (auto const& [name, entry] : table.items()) {
            std::string const path = member_path(where, name);
            check_name(name, path);
            expect_object(entry, path);
            check_keys(entry, path, { "file", "x", "y" });
            auto const file = text(entry, "file", path);
            if (!file)
                fail(path, "no \"file\"");
            SkeletonPack::Picture picture;
            picture.name = name;
            picture.pivot = { number(entry, "x", path, 0, ANY_NUMBER), number(entry, "y", path, 0, ANY_NUMBER) };
            picture.bitmap = load_picture(*file, path);
            m_pictures.push_back(std::move(picture));
        }
    }

    // The size from the PNG header, so an oversized picture is refused before it is unpacked.
    static std::optional<std::pair<std::uint32_t, std::uint32_t>> png_size(std::vector<std::uint8_t> const& bytes)
    {
        static constexpr std::uint8_t SIGNATURE[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
        // A PNG file starts with an 8-byte signature, then the IHDR chunk: 4 bytes of length, 4 of
        // type at offset 12, then width at 16 and height at 20. The 24 bytes required here cover
        // all of these reads, so the length test must come first.
        if (bytes.size() < 24 || !std::equal(std::begin(SIGNATURE), std::end(SIGNATURE), bytes.begin())
            || !std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR"))
            return std::nullopt;
        // PNG stores numbers with the highest byte first. The bytes 0, 0, 1, 0 give 1 << 8, which
        // is 256. Widening to 32 bits before the shift keeps the top byte from landing in the sign
        // bit of an int.
        auto const word = [&](std::size_t at) {
            return std::uint32_t { bytes[at] } << 24 | std::uint32_t { bytes[at + 1] } << 16
                | std::uint32_t { bytes[at + 2] } << 8 | std::uint32_t { bytes[at + 3] };
        };
        return std::pair { word(16), word(20) };
    }

    // Checks the size in the header before decoding, so a picture over a limit never has its
    // pixels unpacked. A decoder error is rethrown with the place in the document and the file
    // name added.
    Bitmap load_picture(std::string const& file, std::string const& where)
    {
        if (!m_archive.contains(file))
            fail(where, "no file " + in_quotes(file) + " in the pack");
        try {
            auto const bytes = m_archive.read(file);
            auto const size = png_size(bytes);
            if (!size)
                fail(where, in_quotes(file) + " is not a PNG picture");
            auto const limit = static_cast<std::uint32_t>(SkeletonPack::MAX_PICTURE_SIDE);
            if (size->first > limit || size->second > limit)
                fail(where,
                    in_quotes(file) + " is " + std::to_string(size->first) + " x " + std::to_string(size->second)
                        + " pixels, more than " + std::to_string(limit) + " on a side");
            // The sum runs over all picture entries, and a file named by two entries counts twice.
            // Four pictures of 4096 x 4096 hold 4 * 16777216 = 67108864 pixels, exactly the limit,
            // and pass; one more pixel fails.
            m_total_pixels += std::uint64_t { size->first } * size->second;
            if (m_total_pixels > SkeletonPack::MAX_TOTAL_PIXELS)
                fail(where,
                    "the pictures so far hold more than " + std::to_string(SkeletonPack::MAX_TOTAL_PIXELS)
                        + " pixels together");
            return Png::decode(bytes);
        } catch (CodecError const& error) {
            fail(where, in_quotes(file) + ": " + error.what());
        }
    }

    void read_skeletons(json const& table, std::string const& where)
    {
        expect_object(table, where);
        check_count(table.size(), SkeletonPack::MAX_SKELETONS, where, "skeletons");
        // Names first: a bone may show a skeleton that the document defines further down.
        for (auto const& [name, entry] : table.items()) {
            check_name(name, member_path(where, name));
            // This pass must finish before any bone is read. It also means the vector no longer
            // grows while read_skeleton holds a reference to one of its elements.
            m_skeletons.emplace_back().name = name;
        }
        // Both loops walk the same unchanged table in the same order, so counting along pairs each
        // entry with the element that was given its name.
        std::size_t index = 0;
        for (auto const& [name, entry] : table.items())
            read_skeleton(entry, member_path(where, name), m_skeletons[index++]);
        // Runs last because it follows child indices across skeletons, and those are known only
        // when all bones have been read.
        check_child_skeletons(where);
    }

    void read_skeleton(json const& entry, std::string const& where, SkeletonData& skeleton)
    {
        expect_object(entry, where);
        check_keys(entry, where, { "bones", "animations" });
        auto const* bones = Json::find(entry, "bones");
        if (!bones)
            fail(where, "no \"bones\"");
        std::string const bones_path = member_path(where, "bones");
        if (!bones->is_array())
            fail(bones_path, "must be a list");
        check_count(bones->size(), SkeletonPack::MAX_BONES, bones_path, "bones");
        // Parent names in the order of the bones: parents[i] belongs to skeleton.bones[i], and
        // link_parents relies on that.
        std::vector<std::string> parents;
        for (std::size_t i = 0; i < bones->size(); ++i)
            parents.push_back(read_bone((*bones)[i], item_path(bones_path, i), skeleton));
        // Linking comes first because ordering walks the parent indices. Animations come after
        // both and find their bones by name in the finished list.
        link_parents(skeleton, parents, bones_path);
        order_bones(skeleton, bones_path);
        if (auto const* animations = Json::find(entry, "animations"))
            read_animations(*animations, member_path(where, "animations"), skeleton);
    }

    // Returns the parent's name, empty for a root bone; parents are linked once all bones are read.
    std::string read_bone(json const& entry, std::string const& where, SkeletonData& skeleton)
    {
        expect_object(entry, where);
        SkeletonData::BoneData bone;
        auto const name = text(entry, "name", where);
        if (!name)
            fail(where, "no \"name\"");
        // From here on messages carry the bone's name as well as its index, as in
        // "skeletons.avatar.bones[3] "Arm"".
        std::string const path = where + " " + in_quotes(*name);
        check_name(*name, path);
        check_keys(
            entry, path, { "name", "parent", "x", "y", "rotation", "scale_x", "scale_y", "picture", "skeleton" });
        // Bones come from a list, so nothing else keeps their names unique. Parents and animation
        // tracks refer to bones by name, and a duplicate would make that reference ambiguous. The
        // bone itself is not in the list yet, so it cannot match itself.
        if (skeleton.find_bone(*name) >= 0)
            fail(path, "a second bone of that name");
        bone.name = *name;
        bone.rest.x = number(entry, "x", path, 0, ANY_NUMBER);
        bone.rest.y = number(entry, "y", path, 0, ANY_NUMBER);
        bone.rest.rotation = number(entry, "rotation", path, 0, ANY_NUMBER);
        bone.rest.scale_x = number(entry, "scale_x", path, 1, SCALE);
        bone.rest.scale_y = number(entry, "scale_y", path, 1, SCALE);
        auto const picture = text(entry, "picture", path);
        auto const child = text(entry, "skeleton", path);
        if (picture && child)
            fail(path, "shows either a picture or a skeleton, not both");
        if (picture)
            bone.picture = picture_index(*picture, member_path(path, "picture"));
        if (child) {
            // Finds skeletons whose own bones are still unread, since their names are already in
            // the table. A skeleton may even name itself here; check_child_skeletons refuses that
            // later.
            bone.child = m_pack.find_skeleton(*child);
            if (bone.child < 0)
                fail(member_path(path, "skeleton"), "unknown skeleton " + in_quotes(*child));
        }
        skeleton.bones.push_back(std::move(bone));
        return text(entry, "parent", path).value_or("");
    }

    // An empty name leaves the parent at -1, a root bone. A bone may name a parent further down
    // the list, or itself; order_bones detects the latter as a loop.
    void link_parents(SkeletonData& skeleton, std::vector<std::string> const& parents, std::string const& where) const
    {
        for (std::size_t i = 0; i < parents.size(); ++i) {
            if (parents[i].empty())
                continue;
            auto& bone = skeleton.bones[i];
            bone.parent = skeleton.find_bone(parents[i]);
            if (bone.parent < 0)
                fail(item_path(where, i) + " " + in_quotes(bone.name), "unknown parent " + in_quotes(parents[i]));
        }
    }

    // Sorts bones by depth; a parent chain longer than the skeleton has bones must loop.
    void order_bones(SkeletonData& skeleton, std::string const& where) const
    {
        // The depth of a bone is the number of its ancestors: with Body as root, Arm on Body and
        // Hand on Arm, the depths are 0, 1 and 2.
        std::size_t const count = skeleton.bones.size();
        std::vector<std::size_t> depth(count, 0);
        for (std::size_t i = 0; i < count; ++i) {
            for (int up = skeleton.bones[i].parent; up >= 0; up = skeleton.bones[static_cast<std::size_t>(up)].parent) {
                // A chain without a loop has at most count - 1 ancestors, so passing count proves
                // a loop and also ends the walk, which would otherwise go on forever.
                if (++depth[i] > count)
                    fail(item_path(where, i) + " " + in_quotes(skeleton.bones[i].name),
                        "its chain of parents is a loop");
            }
        }
        skeleton.update_order.resize(count);
        for (std::size_t i = 0; i < count; ++i)
            skeleton.update_order[i] = static_cast<int>(i);
        // A parent is always one level less deep than its child, so sorting by depth puts parents
        // first. The stable sort keeps document order among bones of equal depth. Only the index
        // list is sorted; bones itself stays in drawing order.
        std::stable_sort(skeleton.update_order.begin(), skeleton.update_order.end(), [&](int left, int right) {
            return depth[static_cast<std::size_t>(left)] < depth[static_cast<std::size_t>(right)];
        });
    }

    // Refuses a skeleton that contains itself through its child skeletons, and one whose built
    // instance would hold too many bones.
    void check_child_skeletons(std::string const& where) const
    {
        // States are 0 for not visited, 1 for being counted and 2 for done, with the result then
        // kept in totals.
        std::vector<int> state(m_skeletons.size(), 0);
        std::vector<std::size_t> totals(m_skeletons.size(), 0);
        for (std::size_t i = 0; i < m_skeletons.size(); ++i)
            count_instance_bones(static_cast<int>(i), state, totals, where);
    }

    // Counts a skeleton's own bones plus those of each child, depth first. If 3 bones include two
    // that show a skeleton of 5, the total is 3 + 5 + 5 = 13: a child shown twice counts twice, as
    // each bone gets its own instance.
    std::size_t count_instance_bones(
        int index, std::vector<int>& state, std::vector<std::size_t>& totals, std::string const& where) const
    {
        auto const at = static_cast<std::size_t>(index);
        auto const& skeleton = m_skeletons[at];
        // Reusing finished totals keeps the work small when skeletons share children; nested
        // sharing could otherwise multiply the visits at each level.
        if (state[at] == 2)
            return totals[at];
        // Meeting a skeleton that is still being counted means the path of children has led back
        // to it.
        if (state[at] == 1)
            fail(member_path(where, skeleton.name), "contains itself through its child skeletons");
        state[at] = 1;
        std::size_t total = skeleton.bones.size();
        for (auto const& bone : skeleton.bones) {
            if (bone.child >= 0)
                total += count_instance_bones(bone.child, state, totals, where);
            // Checked after each child rather than at the end. A returned total is itself within
            // the limit, so the sum stays far from overflowing however many bones show large
            // children.
            if (total > SkeletonPack::MAX_INSTANCE_BONES)
                fail(member_path(where, skeleton.name),
                    "its instance would hold more than " + std::to_string(SkeletonPack::MAX_INSTANCE_BONES) + " bones");
        }
        state[at] = 2;
        totals[at] = total;
        return total;
    }

    int bone_index(SkeletonData const& skeleton, std::string const& name, std::string const& where) const
    {
        int const index = skeleton.find_bone(name);
        if (index < 0)
            fail(where, "unknown bone " + in_quotes(name));
        return index;
    }

    void read_animations(json const& table, std::string const& where, SkeletonData& skeleton)
    {
        expect_object(table, where);
        check_count(table.size(), SkeletonPack::MAX_ANIMATIONS, where, "animations");
        for (auto const& [name, entry] : table.items()) {
            std::string const path = member_path(where, name);
            check_name(name, path);
            expect_object(entry, path);
            check_keys(entry, path, { "duration", "loop", "bones", "pictures" });
            Animation animation;
            animation.name = name;
            // The duration must be set before the tracks are read, because key times are checked
            // against it. A duration of 0 is accepted and leaves room for a single key at time 0
            // in a track.
            animation.duration = required_number(entry, "duration", path, TIME);
            if (auto const* loop = Json::find(entry, "loop")) {
                if (!loop->is_boolean())
                    fail(member_path(path, "loop"), "must be true or false");
                animation.loop = loop->get<bool>();
            }
            if (auto const* bones = Json::find(entry, "bones"))
                read_tracks(*bones, member_path(path, "bones"), skeleton, animation);
            if (auto const* switches = Json::find(entry, "pictures"))
                read_picture_tracks(*switches, member_path(path, "pictures"), skeleton, animation);
            skeleton.animations.push_back(std::move(animation));
        }
    }

    void read_tracks(
        json const& table, std::string const& where, SkeletonData const& skeleton, Animation& animation) const
    {
        static std::map<std::string_view, Animation::Channel> const CHANNELS {
            { "x", Animation::Channel::X },
            { "y", Animation::Channel::Y },
            { "rotation", Animation::Channel::ROTATION },
            { "scale_x", Animation::Channel::SCALE_X },
            { "scale_y", Animation::Channel::SCALE_Y },
        };
        expect_object(table, where);
        for (auto const& [bone_name, channels] : table.items()) {
            std::string const bone_path = member_path(where, bone_name);
            int const bone = bone_index(skeleton, bone_name, bone_path);
            expect_object(channels, bone_path);
            for (auto const& [channel_name, keys] : channels.items()) {
                std::string const path = member_path(bone_path, channel_name);
                auto const channel = CHANNELS.find(channel_name);
                if (channel == CHANNELS.end())
                    fail(bone_path, "unknown channel " + in_quotes(channel_name));
                // Scale channels multiply the rest value and use the tighter scale range; the
                // other channels are added to it and may reach the general limit.
                NumberRange const range
                    = channel->second == Animation::Channel::SCALE_X || channel->second == Animation::Channel::SCALE_Y
                    ? SCALE
                    : ANY_NUMBER;
                animation.tracks.push_back({ bone, channel->second, read_keys(keys, path, animation.duration, range) });
            }
        }
    }

    // Shared by keyframes and picture switches. Refusing an empty list gives tracks the first and
    // last entry that their lookups by time count on.
    void check_list(json const& list, std::string const& where) const
    {
        if (!list.is_array())
            fail(where, "must be a list");
        if (list.empty())
            fail(where, "must not be empty");
        check_count(list.size(), SkeletonPack::MAX_KEYFRAMES, where, "keyframes");
    }

    // Returns a time within the animation and later than the one before. Times are compared as
    // floats, the way they are stored, so two that differ in the document but round to the same
    // float are refused too.
    float key_time(json const& key, std::string const& where, float duration, float previous, bool first) const
    {
        float const time = required_number(key, "time", where, TIME);
        if (time > duration)
            fail(member_path(where, "time"), "after the animation's end (" + number_text(duration) + ")");
        // The first key has no predecessor, and its caller passes 0 as previous. Without the flag
        // a first key at time 0 would be refused.
        if (!first && time <= previous)
            fail(member_path(where, "time"), "not later than the keyframe before");
        return time;
    }

    std::vector<Animation::Keyframe> read_keys(
        json const& list, std::string const& where, float duration, NumberRange range) const
    {
        check_list(list, where);
        std::vector<Animation::Keyframe> keys;
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto const& entry = list[i];
            std::string const path = item_path(where, i);
            expect_object(entry, path);
            check_keys(entry, path, { "time", "value", "curve" });
            Animation::Keyframe key;
            key.time = key_time(entry, path, duration, keys.empty() ? 0 : keys.back().time, keys.empty());
            key.value = required_number(entry, "value", path, range);
            // A missing or null curve means linear, which is also the default of Keyframe, so only
            // "ease" needs an assignment.
            auto const curve = text(entry, "curve", path).value_or("linear");
            if (curve == "ease")
                key.curve = Animation::Curve::EASE;
            else if (curve != "linear")
                fail(member_path(path, "curve"), "unknown curve " + in_quotes(curve) + " (linear or ease)");
            keys.push_back(key);
        }
        return keys;
    }

    void read_picture_tracks(
        json const& table, std::string const& where, SkeletonData const& skeleton, Animation& animation) const
    {
        expect_object(table, where);
        for (auto const& [bone_name, list] : table.items()) {
            std::string const bone_path = member_path(where, bone_name);
            Animation::PictureTrack track { bone_index(skeleton, bone_name, bone_path), {} };
            // A bone shows a picture or a child skeleton, not both; this keeps an animation from
            // giving a picture to a bone that has a child.
            if (skeleton.bones[static_cast<std::size_t>(track.bone)].child >= 0)
                fail(bone_path, "the bone shows a skeleton, it has no picture to switch");
            check_list(list, bone_path);
            for (std::size_t i = 0; i < list.size(); ++i) {
                auto const& entry = list[i];
                std::string const path = item_path(bone_path, i);
                expect_object(entry, path);
                check_keys(entry, path, { "time", "picture" });
                // text() gives the same empty result for a missing key and for null. Null is a
                // valid request to show nothing, so a missing key has to be caught here.
                if (!entry.contains("picture"))
                    fail(path, "no \"picture\" (a name, or null for none)");
                // Starts with picture -1, which stays when the document says null.
                Animation::PictureSwitch change;
                change.time = key_time(entry, path, animation.duration,
                    track.switches.empty() ? 0 : track.switches.back().time, track.switches.empty());
                if (auto const picture = text(entry, "picture", path))
                    change.picture = picture_index(*picture, member_path(path, "picture"));
                track.switches.push_back(change);
            }
            animation.picture_tracks.push_back(std::move(track));
        }
    }

    SkeletonPack& m_pack;
    ZipArchive& m_archive;
    std::vector<SkeletonPack::Picture>& m_pictures;
    std::vector<SkeletonData>& m_skeletons;
    // Pixels of the pictures accepted so far, taken from their headers; load_picture adds to it
    // before decoding.
    std::uint64_t m_total_pixels { 0 };
};

SkeletonPack SkeletonPack::parse(std::string name, std::vector<std::uint8_t> zip_bytes)
{
    SkeletonPack pack;
    // Set first, since the reader's messages begin with the pack's name. It is a copy, because the
    // name itself is moved into the archive below.
    pack.m_name = name;
    try {
        ZipArchive archive(std::move(name), std::move(zip_bytes));
        // Created before the document is looked for, so that a missing or malformed skeleton.json
        // is reported through the same fail() as errors inside it.
        SkeletonPackReader reader(pack, archive);
        if (!archive.contains(DOCUMENT))
            reader.fail("", "missing from the pack");
        auto const bytes = archive.read(DOCUMENT);
        json document;
        try {
            document = json::parse(bytes.begin(), bytes.end());
        } catch (json::parse_error const& error) {
            reader.fail("", "not valid JSON (" + std::string(error.what()) + ")");
        }
        reader.read(document);
        return pack;
    } catch (ZipError const& error) {
        throw SkeletonError(error.what());
    }
}

// Searches from the front in linear time. The limit on skeletons keeps the index well within an
// int, and names are unique as they come from the keys of one JSON object.
int SkeletonPack::find_skeleton(std::string_view skeleton_name) const
{
    for (std::size_t i = 0; i < m_skeletons.size(); ++i) {
        if (m_skeletons[i].name == skeleton_name)
            return static_cast<int>(i);
    }
    return -1;
}

// During parsing this sees only the pictures added so far, which is the full table by the time
// bones and switches ask for one.
int SkeletonPack::find_picture(std::string_view picture_name) const
{
    for (std::size_t i = 0; i < m_pictures.size(); ++i) {
        if (m_pictures[i].name == picture_name)
            return static_cast<int>(i);
    }
    return -1;
}

}
