/*
 * Checks what SkeletonPack::parse refuses and what it reads. The refusal tests build skeleton.json
 * text in memory, zip it with the pictures a case needs and expect a SkeletonError; where the text
 * of the error is checked, it has to name the archive or the place inside the document. The last
 * test parses the pack made from the fixture directory and compares its pictures, bones and
 * animation with known values. The archives come from the shared helpers in vx::test.
 */
#include "TestPack.h"

#include "platform/codec/ZipArchive.h"
#include "platform/skeletondata/SkeletonError.h"
#include "platform/skeletondata/SkeletonPack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vx {
namespace {

using ::testing::HasSubstr;

// Both arguments are spliced in as raw JSON, so bones has to be a whole array such as [] and
// animations a whole object. The document always declares the picture "dot", so a case that is not
// about a missing file has to put dot.png into the archive as well.
std::string one_skeleton(std::string const& bones, std::string const& animations = "{}")
{
    return R"({ "pictures": { "dot": { "file": "dot.png" } }, "skeletons": { "s": { "bones": )" + bones
        + R"(, "animations": )" + animations + " } } }";
}

// One row of the refusal table: a pack with one thing wrong and the complaint it must cause.
struct BadPack {
    char const* what;
    // Empty means that the archive gets no skeleton.json at all, not that it gets an empty one.
    std::string document;
    std::vector<test::PackFile> files;
    // A fragment of the error text, matched anywhere in it, so a row may leave out the start of
    // the path.
    char const* message;
};

// One pixel is enough for the rows whose fault lies in the document, since they only need the
// declared file to exist and decode.
std::vector<test::PackFile> dot()
{
    return { { "dot.png", test::solid_png(1, 1, 0xFFFFFF) } };
}

TEST(SkeletonPack, RefusesABadPackNamingThePlace)
{
    // Starts with a comma because it is spliced in right behind the closing brace of "s".
    std::string const with_s2 = R"(, "s2": { "bones": [] })";
    // Wraps one animation, named "go", in a document that is otherwise in order. Bone A shows a
    // picture and bone B a skeleton, so a row can aim a picture switch at either kind. The first
    // pair of braces after the animation closes the animations and "s", the last pair closes the
    // skeletons and the document.
    auto animated = [&](std::string const& animation) {
        return R"({ "pictures": { "dot": { "file": "dot.png" } }, "skeletons": { "s": { "bones": [
            { "name": "A", "picture": "dot" }, { "name": "B", "skeleton": "s2" } ],
            "animations": { "go": )"
            + animation + " } }" + with_s2 + " } }";
    };
    // Some rows sit close to a limit on purpose. The parent loop lists the harmless bone R first,
    // so the error has to point at index 1. A scale of 1e5 is refused although it lies well inside
    // the range allowed for a rotation, so the two have separate limits. Two keys both at 0.5 are
    // refused, so key times must strictly increase. The large picture breaks the limit in width
    // alone, 5000 against 4096, and its height of 1 keeps it small.
    BadPack const cases[] = {
        { "no document", "", {}, "skeleton.json: missing from the pack" },
        { "broken JSON", "{ \"skeletons\": ", dot(), "skeleton.json: not valid JSON" },
        { "no skeletons", R"({ "pictures": {} })", {}, "no \"skeletons\" table" },
        { "unknown key", one_skeleton(R"([ { "name": "A", "rotaton": 3 } ])"), dot(),
            "skeletons.s.bones[0] \"A\": unknown key \"rotaton\"" },
        { "unknown parent", one_skeleton(R"([ { "name": "A", "parent": "Z" } ])"), dot(),
            "skeletons.s.bones[0] \"A\": unknown parent \"Z\"" },
        { "own parent", one_skeleton(R"([ { "name": "A", "parent": "A" } ])"), dot(), "chain of parents is a loop" },
        { "parent loop",
            one_skeleton(R"([ { "name": "R" }, { "name": "A", "parent": "B" }, { "name": "B", "parent": "A" } ])"),
            dot(), "skeletons.s.bones[1] \"A\": its chain of parents is a loop" },
        { "second bone of a name", one_skeleton(R"([ { "name": "A" }, { "name": "A" } ])"), dot(),
            "skeletons.s.bones[1] \"A\": a second bone of that name" },
        { "unknown child skeleton", one_skeleton(R"([ { "name": "A", "skeleton": "nope" } ])"), dot(),
            "skeletons.s.bones[0] \"A\".skeleton: unknown skeleton \"nope\"" },
        { "skeleton inside itself", R"({ "skeletons": {
            "s": { "bones": [ { "name": "A", "skeleton": "t" } ] },
            "t": { "bones": [ { "name": "B" }, { "name": "C", "skeleton": "s" } ] } } })",
            {}, "contains itself through its child skeletons" },
        { "picture and skeleton", one_skeleton(R"([ { "name": "A", "picture": "dot", "skeleton": "s" } ])"), dot(),
            "either a picture or a skeleton" },
        { "unknown picture", one_skeleton(R"([ { "name": "A", "picture": "dash" } ])"), dot(),
            "skeletons.s.bones[0] \"A\".picture: unknown picture \"dash\"" },
        { "missing picture file", one_skeleton("[]"), {}, "pictures.dot: no file \"dot.png\" in the pack" },
        { "picture not a PNG", one_skeleton("[]"), { { "dot.png", { 'G', 'I', 'F', '8' } } },
            "pictures.dot: \"dot.png\" is not a PNG picture" },
        { "picture too large", one_skeleton("[]"), { { "dot.png", test::solid_png(5000, 1, 0) } },
            "5000 x 1 pixels, more than 4096" },
        { "number as text", one_skeleton(R"([ { "name": "A", "x": "3" } ])"), dot(),
            "skeletons.s.bones[0] \"A\".x: must be a number" },
        { "huge angle", one_skeleton(R"([ { "name": "A", "rotation": 1e9 } ])"), dot(),
            "\"A\".rotation: must be a number from -1e+06 to 1e+06" },
        { "huge scale", one_skeleton(R"([ { "name": "A", "scale_y": 1e5 } ])"), dot(),
            "\"A\".scale_y: must be a number" },
        { "no duration", animated(R"({ "loop": true })"), dot(), "animations.go: no \"duration\"" },
        { "negative duration", animated(R"({ "duration": -1 })"), dot(), "animations.go.duration: must be a number" },
        { "loop not a truth", animated(R"({ "duration": 1, "loop": 1 })"), dot(), "go.loop: must be true or false" },
        { "unknown bone", animated(R"({ "duration": 1, "bones": { "Z": { "x": [ { "time": 0, "value": 1 } ] } } })"),
            dot(), "animations.go.bones.Z: unknown bone \"Z\"" },
        { "unknown channel",
            animated(R"({ "duration": 1, "bones": { "A": { "alpha": [ { "time": 0, "value": 1 } ] } } })"), dot(),
            "go.bones.A: unknown channel \"alpha\"" },
        { "no keyframes", animated(R"({ "duration": 1, "bones": { "A": { "x": [] } } })"), dot(),
            "go.bones.A.x: must not be empty" },
        { "key after the end",
            animated(R"({ "duration": 1, "bones": { "A": { "x": [ { "time": 2, "value": 1 } ] } } })"), dot(),
            "go.bones.A.x[0].time: after the animation's end (1)" },
        { "keys out of order", animated(R"({ "duration": 1, "bones": { "A": { "y": [
            { "time": 0.5, "value": 1 }, { "time": 0.5, "value": 2 } ] } } })"),
            dot(), "go.bones.A.y[1].time: not later than the keyframe before" },
        { "key without value", animated(R"({ "duration": 1, "bones": { "A": { "x": [ { "time": 0 } ] } } })"), dot(),
            "go.bones.A.x[0]: no \"value\"" },
        { "unknown curve", animated(R"({ "duration": 1, "bones": { "A": { "x": [
            { "time": 0, "value": 1, "curve": "bounce" } ] } } })"),
            dot(), "x[0].curve: unknown curve \"bounce\"" },
        { "switch to unknown picture",
            animated(R"({ "duration": 1, "pictures": { "A": [ { "time": 0, "picture": "dash" } ] } })"), dot(),
            "go.pictures.A[0].picture: unknown picture \"dash\"" },
        { "switch without picture", animated(R"({ "duration": 1, "pictures": { "A": [ { "time": 0 } ] } })"), dot(),
            "go.pictures.A[0]: no \"picture\"" },
        { "switch on a skeleton bone",
            animated(R"({ "duration": 1, "pictures": { "B": [ { "time": 0, "picture": "dot" } ] } })"), dot(),
            "go.pictures.B: the bone shows a skeleton" },
    };
    // The rows are independent: each gets its own archive, and a failed expectation does not stop
    // the rows after it.
    for (auto const& bad : cases) {
        SCOPED_TRACE(bad.what);
        // zip_pack puts in a skeleton.json whatever the text is, so the row without a document has
        // to write its archive by hand. The lambda is called on the spot to give both branches the
        // same type.
        auto const bytes = bad.document.empty() ? [&] {
            std::vector<ZipArchive::NewEntry> entries;
            for (auto const& [name, content] : bad.files)
                entries.push_back({ name, content });
            // An unrelated entry gives the archive some content, so the missing document is what
            // parse has to complain about.
            entries.push_back({ "other.txt", {} });
            return ZipArchive::write(entries);
        }() : test::zip_pack(bad.document, bad.files);
        try {
            SkeletonPack::parse("bad.zip", bytes);
            // Reached only when parse returns, which means the bad pack was accepted.
            ADD_FAILURE() << "parsed";
        } catch (SkeletonError const& error) {
            // The archive's name is checked for each row, beside the row's own message, so an
            // error can be traced to the pack it came from.
            EXPECT_THAT(error.what(), HasSubstr("bad.zip"));
            EXPECT_THAT(error.what(), HasSubstr(bad.message));
        }
    }
}

TEST(SkeletonPack, RefusesBytesThatAreNoArchive)
{
    // Plain text rather than a damaged archive; the failure still has to arrive as a SkeletonError
    // and not as some error of the zip layer.
    std::vector<std::uint8_t> const bytes { 'n', 'o', 't', ' ', 'a', ' ', 'z', 'i', 'p' };
    EXPECT_THROW(SkeletonPack::parse("bad.zip", bytes), SkeletonError);
}

// The size is counted over the whole tree of child skeletons: 300 bones in "big" plus 300 times
// 300 in its children make 90300, above the limit of 65536, while the document itself lists only
// 600.
TEST(SkeletonPack, RefusesAnInstanceThatWouldGrowTooLarge)
{
    // 300 bones that each show a skeleton of 300 bones: small to write, too many to build.
    std::string bones;
    // The comma goes before each bone but the first, as JSON allows none after the last. The names
    // b0 to b299 differ because a second bone of the same name would be refused for that reason
    // instead.
    for (int i = 0; i < 300; ++i)
        bones += (i ? "," : "") + std::string(R"({ "name": "b)") + std::to_string(i) + R"(", "skeleton": "leaf" })";
    std::string leaf;
    for (int i = 0; i < 300; ++i)
        leaf += (i ? "," : "") + std::string(R"({ "name": "l)") + std::to_string(i) + R"(" })";
    std::string const document
        = R"({ "skeletons": { "big": { "bones": [)" + bones + R"(] }, "leaf": { "bones": [)" + leaf + "] } } }";
    try {
        // The document declares no pictures, so the archive needs no further files.
        SkeletonPack::parse("big.zip", test::zip_pack(document));
        ADD_FAILURE() << "parsed";
    } catch (SkeletonError const& error) {
        EXPECT_THAT(error.what(), HasSubstr("skeletons.big: its instance would hold more than 65536 bones"));
    }
}

TEST(SkeletonPack, ReadsTheFixturePack)
{
    auto const pack = SkeletonPack::parse("fixture.zip", test::fixture_pack());
    // The lookup by name gives an index into the pictures, cast here for the subscript.
    auto const& face = pack.pictures()[static_cast<std::size_t>(pack.find_picture("face_1"))];
    EXPECT_EQ(face.bitmap.width(), 10);
    // Pixels are laid out as 0xRRGGBBAA, so this is opaque green.
    EXPECT_EQ(face.bitmap.pixel(3, 3), 0x00FF00FFu);
    EXPECT_EQ(face.pivot, (Point { 5, 10 }));

    auto const& puppet = pack.skeletons()[static_cast<std::size_t>(pack.find_skeleton("puppet"))];
    // An assertion rather than an expectation, because the lines below index into the bones.
    ASSERT_EQ(puppet.bones.size(), 4u);
    EXPECT_EQ(puppet.bones[0].name, "Arm Back");
    // The first bone's parent stands after it in the list, so a parent may be declared later than
    // its child.
    EXPECT_EQ(puppet.bones[0].parent, 1);
    // A child skeleton is held as an index into the pack's skeletons, the same number the lookup
    // gives.
    EXPECT_EQ(puppet.bones[2].child, pack.find_skeleton("head"));
    // The list order is kept for the bones, and update_order is what puts the parent, bone 1,
    // ahead of bone 0.
    EXPECT_EQ(puppet.update_order.front(), 1);
    EXPECT_EQ(puppet.bones[0].rest, (BoneTransform { -4, 2, 0, 1, 1 }));

    auto const* wave = puppet.find_animation("wave");
    // Stops the test here, since the lines below read through the pointer.
    ASSERT_NE(wave, nullptr);
    EXPECT_TRUE(wave->loop);
    ASSERT_EQ(wave->tracks.size(), 1u);
    EXPECT_EQ(wave->tracks[0].channel, Animation::Channel::ROTATION);
    EXPECT_EQ(wave->tracks[0].keys[0].curve, Animation::Curve::EASE);
}

}
}
