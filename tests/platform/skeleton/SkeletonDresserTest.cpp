/*
 * Dresses skeletons in vector drawings and checks which pictures are drawn, how they share one
 * page with the pack pictures on show, and when they are released. An Outfit collects steps, each
 * aimed at a bone through a BonePath; SkeletonDresser::dress() applies them to one skeleton, with
 * a worker pool and a drawing function supplied by the test. The first fixture uses a small puppet
 * and coloured squares, and notes each child that is drawn. The second loads the sample packs,
 * dresses a whole avatar and compares the results across pools, or checks the order in which
 * pictures are packed.
 */
#include "TestPack.h"

#include "platform/core/LogCapture.h"
#include "platform/core/WorkerPool.h"
#include "platform/gfx/GfxTestSupport.h"
#include "platform/skeleton/BonePath.h"
#include "platform/skeleton/Outfit.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonDisplay.h"
#include "platform/skeleton/SkeletonDresser.h"
#include "platform/skeletondata/SkeletonError.h"
#include "platform/vector/DrawingChild.h"
#include "platform/vector/DrawingDefinition.h"
#include "platform/vector/Pack.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

namespace vx::test {
namespace {

std::shared_ptr<DrawingDefinition const> svg(std::string const& text)
{
    return DrawingDefinition::from_svg({ reinterpret_cast<std::uint8_t const*>(text.data()), text.size() });
}

// The child at `scale`, its bounds' top-left on the origin.
Bitmap rasterise(DrawingChild const& child, int scale)
{
    // Sizes are rounded up so that a fraction of a pixel at the right or bottom edge is kept: a
    // width of 1.3 at scale 4 is 5.2, which takes 6 pixels.
    auto const& bounds = child.bounds();
    Bitmap bitmap(
        static_cast<int>(std::ceil(bounds.width * scale)), static_cast<int>(std::ceil(bounds.height * scale)));
    // The point is scaled first and then moved, so the offset is in scaled pixels: a left edge at
    // 2.5 lands on 10 at scale 4 and is moved back by 10.
    child.render(bitmap, Matrix::translation(-bounds.x * scale, -bounds.y * scale) * Matrix::scaling(scale, scale));
    return bitmap;
}

// Two one-unit squares and one that draws nothing, dressed at 4: 4 x 4 pictures.
auto const SWATCHES = svg(R"(<svg xmlns="http://www.w3.org/2000/svg">)"
                          R"(<rect id="red" width="1" height="1" fill="#ff0000"/>)"
                          R"(<rect id="blue" width="1" height="1" fill="#0000ff"/>)"
                          R"(<g id="empty"/></svg>)");

// The name must be one of the ids above, as the result is dereferenced unchecked. The reference
// stays valid because SWATCHES lives as long as the program.
DrawingChild const& swatch(std::string_view name)
{
    return *SWATCHES->frames().front().child(name);
}

// The fixture puppet (see SkeletonDisplayTest) with a dresser that notes what it draws.
class SkeletonDresserTest : public GfxTest {
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        factory = SkeletonFactory::parse("fixture.zip", fixture_pack());
        puppet = factory->build("puppet");
        stage->add_child(puppet->display());
        // The drawing function may be called from several pool threads at once, so the set of
        // names is guarded. The lock ends before the drawing starts, which lets pictures be drawn
        // side by side.
        dresser.emplace(*puppet, "puppet", [this](DrawingChild const& child, int scale) {
            {
                std::lock_guard lock(mutex);
                drawn.insert(child.name());
            }
            // Checked after the name is noted, so a failed attempt also shows up in drawn. A test
            // sets failing before it calls dress(), so the threads only read it.
            if (child.name() == failing)
                throw std::runtime_error("too large");
            return rasterise(child, scale);
        });
    }
    void TearDown() override
    {
        // The dresser takes its pictures off the puppet's bones when it goes, so it must go while
        // the puppet still exists, and both before the base class takes down the graphics.
        dresser.reset();
        puppet.reset();
        GfxTest::TearDown();
    }

    // The deep search also finds bones of child skeletons, such as "Eye" in the head. The name
    // must exist, since the result is dereferenced.
    Bone& bone(std::string_view name) { return *puppet->find_bone(name, Skeleton::Search::DEEP); }
    BonePath path(std::string_view name) { return BonePath::of(*puppet, bone(name)); }
    int picture(std::string_view name) const { return factory->pack().find_picture(name); }

    std::shared_ptr<SkeletonFactory> factory;
    std::unique_ptr<Skeleton> puppet;
    std::optional<SkeletonDresser> dresser;
    WorkerPool pool { 2 };
    std::mutex mutex;
    std::set<std::string> drawn;
    std::string failing;
};

TEST_F(SkeletonDresserTest, BonePathsNameTheSameBoneInEverySkeletonOfThePack)
{
    auto other = factory->build("puppet");
    auto const eye = path("Eye");
    EXPECT_EQ(eye.in(*puppet), &bone("Eye"));
    EXPECT_EQ(eye.in(*other), other->find_bone("Eye", Skeleton::Search::DEEP));
    // The head skeleton on its own has no third bone to go down.
    auto head = factory->build("head");
    EXPECT_EQ(eye.in(*head), nullptr);
    // This "Eye" belongs to the separate head, not to the one inside the puppet, so there is no
    // way to it from the puppet and the path is empty. An empty path in turn finds no bone.
    EXPECT_TRUE(BonePath::of(*puppet, *head->find_bone("Eye")).empty());
    EXPECT_EQ(BonePath().in(*puppet), nullptr);
}

TEST_F(SkeletonDresserTest, StepsApplyInOrderAndOnlyABonesLastPictureIsDrawn)
{
    Outfit outfit(4);
    // Replaced by the next step before anything is drawn, so "blue" must not appear in drawn.
    outfit.dress(path("Body"), SWATCHES, swatch("blue"));
    outfit.dress(path("Body"), SWATCHES, swatch("red"));
    outfit.hide(path("Arm Back"));
    outfit.show(path("Arm Back"));
    outfit.hide(path("Eye"));
    outfit.tint(path("Arm Front"), 0x80FF80);
    dresser->dress(outfit, pool);

    EXPECT_EQ(drawn, std::set<std::string> { "red" });
    EXPECT_TRUE(bone("Arm Back").visible());
    EXPECT_FALSE(bone("Eye").visible());
    EXPECT_TRUE(bone("Arm Front").visible());
    EXPECT_EQ(bone("Arm Front").color(), 0x80FF80u);
    // The picture and the pack pictures shown share one page.
    ASSERT_NE(bone("Body").texture(), nullptr);
    EXPECT_EQ(bone("Body").texture().get(), puppet->picture_page());
    // One unit at scale 4.
    EXPECT_EQ(bone("Body").region().width, 4);
    // Pack pictures that some bone shows have a place on the page; the others have none and give
    // null.
    EXPECT_NE(puppet->picture_uv(picture("arm")), nullptr);
    EXPECT_NE(puppet->picture_uv(picture("face_1")), nullptr);
    EXPECT_EQ(puppet->picture_uv(picture("body")), nullptr) << "the body shows the square instead";
    // The square lies on the body's origin (24, 20).
    auto const shown = frame();
    // Neither arm covers this pixel: the back arm ends at x 22 and the front arm starts at x 26.
    EXPECT_TRUE(pixel_near(shown, 25, 21, 0xFF0000FF));
    EXPECT_TRUE(pixel_near(shown, 21, 12, 0x00FF00FF)) << "the face, from the page";
}

TEST_F(SkeletonDresserTest, ABoneKeepsItsPictureUntilDressedAgainAndThePageFollowsWhatIsShown)
{
    Outfit red(4);
    red.dress(path("Body"), SWATCHES, swatch("red"));
    dresser->dress(red, pool);
    // Holding the pointer keeps the object alive, so the test can ask below whether the dresser
    // released the page and did not merely drop it.
    std::shared_ptr<Texture> const first_page = bone("Body").texture();

    // The head changes its picture by animation: an outfit that only shows a bone packs again.
    puppet->find_bone("Head")->child()->play("skin_2");
    Outfit show(4);
    show.show(path("Eye"));
    // Emptied so that the next check sees the drawings of the following dressing alone.
    drawn.clear();
    dresser->dress(show, pool);
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(first_page->released());
    EXPECT_EQ(bone("Body").region().width, 4) << "kept from the dressing before";
    EXPECT_EQ(bone("Body").texture().get(), puppet->picture_page());
    // The page now holds the face that skin_2 shows, and the one it replaced has lost its place.
    EXPECT_NE(puppet->picture_uv(picture("face_2")), nullptr);
    EXPECT_EQ(puppet->picture_uv(picture("face_1")), nullptr);

    // Dressed again, a bone wears the picture drawn before; a child that draws nothing leaves none.
    dresser->dress(red, pool);
    // Body is dressed in the same child at the same scale, so the picture from the first dressing
    // is used again.
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(bone("Body").region().width, 4);
    Outfit empty(4);
    // The group has no shapes, so the bone loses its red square and gets no texture, but it is not
    // hidden.
    empty.dress(path("Body"), SWATCHES, swatch("empty"));
    dresser->dress(empty, pool);
    EXPECT_EQ(bone("Body").texture(), nullptr);
    EXPECT_TRUE(bone("Body").visible());
}

TEST_F(SkeletonDresserTest, APictureIsDrawnAgainOnlyAtAnotherScaleOrOnceThreeStripsPassedWithoutIt)
{
    Outfit red(4);
    red.dress(path("Body"), SWATCHES, swatch("red"));
    red.dress(path("Eye"), SWATCHES, swatch("blue"));
    dresser->dress(red, pool);
    auto const first = frame();

    // The way an avatar goes to a new pose: stripped, dressed, stripped again and dressed.
    for (int strip = 0; strip < 2; ++strip)
        dresser->strip();
    drawn.clear();
    dresser->dress(red, pool);
    EXPECT_TRUE(drawn.empty());
    EXPECT_EQ(frame(), first);

    // A kept picture serves one scale: "red" exists at 4 but has to be drawn anew at 8, where one
    // unit is 8 pixels wide.
    Outfit larger(8);
    larger.dress(path("Body"), SWATCHES, swatch("red"));
    dresser->dress(larger, pool);
    EXPECT_EQ(drawn, std::set<std::string> { "red" });
    EXPECT_EQ(bone("Body").region().width, 8);

    // The third strip in a row lets go of the pictures made at scale 4, so both are drawn again
    // and must look as they did at first.
    for (int strip = 0; strip < 3; ++strip)
        dresser->strip();
    drawn.clear();
    dresser->dress(red, pool);
    EXPECT_EQ(drawn, (std::set<std::string> { "red", "blue" }));
    EXPECT_EQ(frame(), first);
}

TEST_F(SkeletonDresserTest, AChildThatCannotBeDrawnCostsOnlyItsOwnBone)
{
    // The drawing function throws for this child. The dresser has to catch that, log it with the
    // skeleton's label, the bone and the child, and go on with the other bones.
    failing = "blue";
    Outfit outfit(4);
    outfit.dress(path("Arm Back"), SWATCHES, swatch("blue"));
    outfit.dress(path("Body"), SWATCHES, swatch("red"));
    LogCapture log;
    dresser->dress(outfit, pool);
    EXPECT_EQ(bone("Arm Back").texture(), nullptr);
    // A bone without its picture is left visible, not hidden.
    EXPECT_TRUE(bone("Arm Back").visible());
    EXPECT_NE(bone("Body").texture(), nullptr);
    EXPECT_TRUE(log.contains("puppet: bone 'Arm Back' gets no picture of 'blue': too large"))
        << testing::PrintToString(log.lines());
}

TEST_F(SkeletonDresserTest, AnOutfitForBonesTheSkeletonLacksChangesNothing)
{
    auto head = factory->build("head");
    SkeletonDresser head_dresser(*head, "head", rasterise);
    Outfit outfit(4);
    // This first step is valid on the head and would hide the face. Finding the face visible
    // afterwards shows that the paths are checked before any step is applied.
    outfit.hide(BonePath::of(*head, *head->find_bone("Face")));
    // The path is made from the puppet, whose front arm has no counterpart in the head skeleton.
    outfit.dress(path("Arm Front"), SWATCHES, swatch("red"));
    try {
        head_dresser.dress(outfit, pool);
        FAIL() << "no error";
    } catch (SkeletonError const& error) {
        EXPECT_EQ(std::string(error.what()),
            "head: step 2 of the outfit names a bone that the skeleton 'head' does not have");
    }
    EXPECT_TRUE(head->find_bone("Face")->visible());
    EXPECT_EQ(head->picture_page(), nullptr);
    // A scale of zero is refused when the outfit is made, before any dressing.
    EXPECT_THROW(Outfit(0), std::invalid_argument);
}

TEST_F(SkeletonDresserTest, StrippingAndGoingReleaseEveryPictureAndThePage)
{
    // Counted after SetUp, so what the fixture itself holds is part of the baseline.
    std::size_t const before = context->resource_count();
    Outfit outfit(4);
    outfit.dress(path("Body"), SWATCHES, swatch("red"));
    outfit.dress(path("Eye"), SWATCHES, swatch("blue"));
    dresser->dress(outfit, pool);
    // Two bones are dressed but one resource is added, because both pictures lie on the same page.
    EXPECT_EQ(context->resource_count(), before + 1);
    dresser->strip();
    EXPECT_EQ(context->resource_count(), before);
    EXPECT_EQ(bone("Body").texture(), nullptr);
    EXPECT_EQ(bone("Eye").texture(), nullptr);
    EXPECT_EQ(puppet->picture_page(), nullptr);
    EXPECT_TRUE(bone("Eye").visible()) << "what is shown is not the dresser's to change";

    dresser->dress(outfit, pool);
    // Destroying a dresser that is still in use must clear the bones and free the page just as
    // strip() does.
    dresser.reset();
    EXPECT_EQ(context->resource_count(), before);
    EXPECT_EQ(bone("Body").texture(), nullptr);
}

// The sample content as the build makes it: the avatar's skeleton pack and the equipment packs.
std::vector<std::uint8_t> sample(std::string const& pack)
{
    auto const file = std::filesystem::path(VX_BINARY_DIR) / "content" / "packs" / (pack + ".vxp");
    std::ifstream in(file, std::ios::binary);
    // Without this, an unreadable file would come back as an empty pack and fail later without its
    // name.
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// A bone of the avatar: `main`, a bone of the root, and `bone` in the child skeleton it shows
// ("Face" is the head's); an empty `bone` is `main` itself.
struct Place {
    // The key into the fixture's drawings; child is then looked up in that drawing's first frame.
    std::string_view drawing;
    std::string_view child;
    std::string_view main;
    std::string_view bone;
};

// Children of a full outfit on the bones the app puts them on, the front hair in the face.
constexpr Place OUTFIT[] {
    { "hair_long_10090", "head", "Face", "Hair Front" },
    { "hair_long_10090", "head_back", "Head Back Holder", "Head Back" },
    { "eyes_round_10057", "eyes_left", "Face", "Left Eye" },
    { "eyes_round_10057", "eyes_right", "Face", "Right Eye" },
    { "mouth_smile_10080", "mouth", "Face", "Mouth" },
    { "top_blouse_10182", "body_top", "Body Top", "Shirt" },
    { "top_blouse_10182", "arm_front_top", "Arm Front Top", "Sleeve" },
    { "top_blouse_10182", "arm_back_top", "Arm Back Top", "Sleeve" },
    { "outer_cardigan_10078", "body_top", "Body Top", "Jacket" },
    { "outer_cardigan_10078", "arm_front_bot", "Arm Front Bot", "Jacket" },
    { "skirt_pleated_10183", "body_bot", "Body Bot", "Skirt" },
    { "top_blouse_10182", "body_bot", "Body Bot", "Shirt" },
    { "shoes_loafer_10144", "foot_front", "Foot Front", "Shoe" },
    { "shoes_loafer_10144", "foot_back", "Foot Back", "Shoe" },
    { "held_balloon_10132", "arm_front_bot", "Arm Front Bot", "Holder" },
};

// Dresses the avatar from the built sample packs on a graphics context of its own, so that whole
// rendered pictures can be compared byte by byte.
class SkeletonDresserSampleTest : public ::testing::Test {
protected:
    static constexpr int WIDTH = 260;
    static constexpr int HEIGHT = 360;

    void SetUp() override
    {
        context = std::make_unique<GraphicsContext>(GraphicsOptions { WIDTH, HEIGHT, "outfit", true });
        stage = std::make_unique<Stage>(*context);
        factory = SkeletonFactory::parse("mannequin", sample("mannequin"));
        for (char const* name : { "equip", "equip_002", "konbini_equip", "okinawa_avatar" }) {
            auto const pack = Pack::read(name, sample(name));
            // Inserting into a map keeps the entry already there, so if two packs share a drawing
            // name the earlier pack in the list wins. The shared pointers keep the drawings alive
            // after the pack is gone.
            drawings.insert(pack.drawings().begin(), pack.drawings().end());
        }
    }
    void TearDown() override
    {
        // The stage was built on the context, so it goes first.
        stage.reset();
        context.reset();
    }

    // The outfit on a skeleton of its own, posed and drawn, with the dresser's page made on a pool
    // of `workers`.
    Bitmap dressed(Outfit const& outfit, int workers)
    {
        // A new skeleton and a new dresser for each call, so no picture kept from an earlier call
        // can hide a difference. The dresser is declared after the avatar and therefore destroyed
        // before it.
        auto avatar = factory->build("avatar");
        SkeletonDresser dresser(*avatar, "avatar", rasterise);
        WorkerPool pool(workers);
        dresser.dress(outfit, pool);
        // The same pose, moment and position for each call, so that the outfit and the pool are
        // all that can change the pixels.
        avatar->play("peace");
        avatar->advance(0.25);
        avatar->display()->set_x(WIDTH / 2.0F);
        avatar->display()->set_y(HEIGHT - 15.0F);
        stage->add_child(avatar->display());
        stage->render();
        auto picture = stage->read_back_buffer(0, 0, WIDTH, HEIGHT);
        // The stage outlives this call; without the removal, the next picture would still have
        // this display on it.
        stage->remove_child(*avatar->display());
        return picture;
    }

    Outfit outfit()
    {
        // Used just to look up bones. The paths made from it are later followed in other avatars
        // built from the same pack, so it need not outlive this method.
        auto model = factory->build("avatar");
        Outfit made(8);
        for (auto const& place : OUTFIT) {
            auto const& drawing = drawings.at(std::string(place.drawing));
            // "Face" is not a bone of the root but of the head's child skeleton, so it takes one
            // step more: for "Hair Front" the way is Head, its child, Face, its child, Hair Front.
            auto* main = place.main == "Face" ? model->find_bone("Head")->child()->find_bone("Face")
                                              : model->find_bone(place.main);
            auto* bone = main->child()->find_bone(place.bone);
            auto const* child = drawing->frames().front().child(place.child);
            // Stops at a row that does not match the packs and names it, so that the pictures are
            // not compared with a piece missing.
            if (!bone || !child)
                throw std::logic_error(
                    std::string(place.drawing) + ": no bone or child for " + std::string(place.child));
            made.dress(BonePath::of(*model, *bone), drawing, *child);
        }
        made.tint(BonePath::of(*model, *model->find_bone("Filler")), 0xF0C0A0);
        return made;
    }

    std::unique_ptr<GraphicsContext> context;
    std::unique_ptr<Stage> stage;
    std::shared_ptr<SkeletonFactory> factory;
    std::map<std::string, std::shared_ptr<DrawingDefinition const>> drawings;
};

bool same_pixels(Bitmap const& left, Bitmap const& right)
{
    // The sizes are compared first, because std::equal reads as many bytes from the right as the
    // left has. At four bytes a pixel, 260 x 360 makes 374,400 bytes.
    return left.width() == right.width() && left.height() == right.height()
        && std::equal(left.data(), left.data() + left.width() * left.height() * 4, right.data());
}

TEST_F(SkeletonDresserSampleTest, AnOutfitDrawsTheSamePixelsOnEveryPoolAndEverySkeleton)
{
    auto const made = outfit();
    // With three workers, drawings may finish in a different order on each run. Equal pixels show
    // that this order does not reach the page or the picture.
    auto const alone = dressed(made, 0);
    auto const shared = dressed(made, 3);
    EXPECT_TRUE(same_pixels(alone, shared));
    // The outfit is drawn: many pixels differ from the skeleton's own.
    auto const bare = dressed(Outfit(8), 0);
    int changed = 0;
    for (int y = 0; y < HEIGHT; ++y)
        for (int x = 0; x < WIDTH; ++x)
            changed += bare.pixel(x, y) != shared.pixel(x, y);
    // Guards against two equal pictures that are equal because nothing was put on. The picture has
    // 93,600 pixels, so this asks for a little over three percent.
    EXPECT_GT(changed, 3000);
}

// Goes depth first in bone order. A bone with a child skeleton is not collected itself; the
// child's bones take its place. The pointers are valid while the skeleton lives.
void collect_leaves(Skeleton& skeleton, std::vector<Bone*>& leaves)
{
    for (auto& bone : skeleton.bones()) {
        if (bone.child())
            collect_leaves(*bone.child(), leaves);
        else
            leaves.push_back(&bone);
    }
}

TEST_F(SkeletonDresserSampleTest, PicturesOfOneSizePackInBoneOrderWhereverTheBonesLieInMemory)
{
    auto avatar = factory->build("avatar");
    std::vector<Bone*> leaves;
    collect_leaves(*avatar, leaves);
    // Collected in path order; the child skeletons' bones do not lie in that order in memory, or
    // this would prove nothing.
    ASSERT_FALSE(std::is_sorted(leaves.begin(), leaves.end(), std::less<Bone*>()));

    // Each leaf gets a picture of 8 x 8, so size cannot decide the order of packing and the tie
    // has to be broken by the order of the bones.
    Outfit squares(8);
    for (auto* bone : leaves)
        squares.dress(BonePath::of(*avatar, *bone), SWATCHES, swatch("red"));
    SkeletonDresser dresser(*avatar, "avatar", rasterise);
    WorkerPool pool(2);
    dresser.dress(squares, pool);
    // Shelves fill left to right, top to bottom.
    auto const before = [](Bone const* l, Bone const* r) {
        // Compares the row first and then the place within it: a region at x 16, y 0 comes before
        // one at x 0, y 8.
        return std::pair(l->region().y, l->region().x) < std::pair(r->region().y, r->region().x);
    };
    EXPECT_TRUE(std::is_sorted(leaves.begin(), leaves.end(), before));
}

}
}
