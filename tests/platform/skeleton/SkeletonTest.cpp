/*
 * Builds skeletons from two small JSON packs and checks bone placement, keyframe sampling, bone
 * search and the clock that drives them. A test gets a factory from the pack text, builds a
 * skeleton by name, may start an animation with play and move time with advance, then reads poses
 * or world transforms. Time is moved on the skeleton itself in the first tests and through
 * SkeletonClock in the last ones. The expected numbers are worked out from CHAIN and NESTED, so a
 * change to either pack shifts them.
 */
#include "TestPack.h"

#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeletondata/Animation.h"

#include <gtest/gtest.h>

namespace vx {
namespace {

// Drawing order puts the hand first, so layout must not follow the list order.
constexpr char const* CHAIN = R"({
  "skeletons": { "chain": {
    "bones": [
      { "name": "Hand", "parent": "Forearm", "x": 1 },
      { "name": "Shoulder", "x": 10, "rotation": 90 },
      { "name": "Forearm", "parent": "Shoulder", "x": 5, "scale_x": 2 }
    ],
    "animations": {
      "move": { "duration": 1, "loop": true, "bones": {
        "Shoulder": {
          "x": [ { "time": 0, "value": 0 }, { "time": 1, "value": 10 } ],
          "rotation": [ { "time": 0, "value": 0, "curve": "ease" }, { "time": 1, "value": 90 } ]
        },
        "Forearm": { "scale_x": [ { "time": 0, "value": 1 }, { "time": 1, "value": 3 } ] }
      } },
      "once": { "duration": 1, "bones": {
        "Shoulder": { "x": [ { "time": 0, "value": 0 }, { "time": 1, "value": 10 } ] }
      } },
      "late": { "duration": 2, "bones": {
        "Shoulder": { "x": [ { "time": 1, "value": 4 }, { "time": 1.5, "value": 6 } ] }
      } }
    }
  } }
})";

// The tolerance absorbs float rounding, since a turn by 90 degrees does not give an exact zero
// cosine.
void expect_point(Point actual, Point expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
}

TEST(Skeleton, ChainPlacesEachBoneThroughItsParents)
{
    auto chain = test::factory_of(CHAIN)->build("chain");
    Bone& shoulder = *chain->find_bone("Shoulder");
    Bone& forearm = *chain->find_bone("Forearm");
    Bone& hand = *chain->find_bone("Hand");
    EXPECT_EQ(hand.parent(), &forearm);
    EXPECT_EQ(shoulder.parent(), nullptr);

    expect_point(shoulder.world().apply(Point { 0, 0 }), { 10, 0 });
    // The shoulder's 90 degree turn sends the forearm's x of 5 to +y, giving (10, 5). The
    // forearm's scale doubles the hand's x of 1 before that turn, so the hand lies at 5 + 2 = 7.
    expect_point(forearm.world().apply(Point { 0, 0 }), { 10, 5 });
    expect_point(hand.world().apply(Point { 0, 0 }), { 10, 7 });
    // The hand's x axis is stretched by the forearm and turned by the shoulder; its y axis only turned.
    expect_point(hand.world().apply(Point { 1, 0 }), { 10, 9 });
    // (0, 1) in the hand is (1, 1) in the forearm and, stretched and offset, (7, 1) in the
    // shoulder. The turn makes that (-1, 7), which lands at (9, 7).
    expect_point(hand.world().apply(Point { 0, 1 }), { 9, 7 });
}

struct SampleCase {
    char const* animation;
    double seconds;
    float shoulder_x;
    float shoulder_rotation;
    float forearm_scale_x;
};

TEST(Skeleton, SamplesKeyframesRelativeToRest)
{
    // The curve t * t * (3 - 2t) at t = 0.25 is 0.15625, so the turn has gone 14.0625 of its 90
    // degrees. At t = 0.5 it is exactly one half, which is why that row has a plain 135.
    float const eased_quarter = 0.25f * 0.25f * (3 - 2 * 0.25f);
    // Keys change the rest pose instead of replacing it: x and rotation are added, scale is
    // multiplied. At 0.25 the x key is 2.5, giving 10 + 2.5, and the scale key is 1.5, giving 2 *
    // 1.5 = 3.
    SampleCase const cases[] = {
        { "move", 0, 10, 90, 2 },
        { "move", 0.25, 12.5f, 90 + 90 * eased_quarter, 2 * 1.5f },
        { "move", 0.5, 15, 135, 4 },
        // The end of a loop is its start again.
        { "move", 1, 10, 90, 2 },
        { "move", 2.25, 12.5f, 90 + 90 * eased_quarter, 2 * 1.5f },
        // Without loop the last pose holds.
        { "once", 0.5, 15, 90, 2 },
        { "once", 1, 20, 90, 2 },
        { "once", 7, 20, 90, 2 },
        // Before the first key its value holds; after the last, the last.
        { "late", 0.5, 14, 90, 2 },
        { "late", 1.25, 15, 90, 2 },
        { "late", 1.75, 16, 90, 2 },
    };
    auto factory = test::factory_of(CHAIN);
    for (auto const& sample : cases) {
        SCOPED_TRACE(std::string(sample.animation) + " at " + std::to_string(sample.seconds));
        auto chain = factory->build("chain");
        ASSERT_TRUE(chain->play(sample.animation));
        chain->advance(sample.seconds);
        auto const& shoulder = chain->find_bone("Shoulder")->pose();
        EXPECT_NEAR(shoulder.x, sample.shoulder_x, 1e-4f);
        EXPECT_NEAR(shoulder.rotation, sample.shoulder_rotation, 1e-3f);
        EXPECT_NEAR(chain->find_bone("Forearm")->pose().scale_x, sample.forearm_scale_x, 1e-4f);
    }
}

TEST(Skeleton, SmallStepsAddUpToOneLargeStep)
{
    auto factory = test::factory_of(CHAIN);
    auto stepped = factory->build("chain");
    auto jumped = factory->build("chain");
    stepped->play("move");
    jumped->play("move");
    // 70 steps of 1/60 s pass the end of the one second loop, so the time wraps and keeps its
    // remainder: 70/60 - 1 = 10/60. The summed steps carry rounding, hence the tolerance below.
    for (int i = 0; i < 70; ++i)
        stepped->advance(1.0 / 60);
    jumped->advance(70.0 / 60);
    EXPECT_NEAR(stepped->time(), 10.0 / 60, 1e-9);
    EXPECT_NEAR(stepped->find_bone("Shoulder")->pose().x, jumped->find_bone("Shoulder")->pose().x, 1e-4f);
}

TEST(Skeleton, UnknownAnimationLeavesThePose)
{
    auto chain = test::factory_of(CHAIN)->build("chain");
    EXPECT_EQ(chain->animation(), nullptr);
    EXPECT_EQ(chain->find_bone("Shoulder")->pose().x, 10);

    chain->play("move");
    chain->advance(0.5);
    EXPECT_FALSE(chain->play("dance"));
    EXPECT_EQ(chain->animation()->name, "move");
    EXPECT_EQ(chain->time(), 0.5);
    EXPECT_NEAR(chain->find_bone("Shoulder")->pose().x, 15, 1e-4f);

    // Playing again starts over.
    EXPECT_TRUE(chain->play("move"));
    // No advance comes between, so play itself has to pose the bones at time 0; otherwise x would
    // still be 15.
    EXPECT_NEAR(chain->find_bone("Shoulder")->pose().x, 10, 1e-4f);
}

constexpr char const* NESTED = R"({
  "skeletons": {
    "root": { "bones": [
      { "name": "Hat" },
      { "name": "Head", "skeleton": "head", "y": -10 },
      { "name": "Body", "skeleton": "body" }
    ] },
    "head": {
      "bones": [ { "name": "Hat" }, { "name": "Face", "skeleton": "face" } ],
      "animations": { "nod": { "duration": 1, "bones": {
        "Hat": { "y": [ { "time": 0, "value": 0 }, { "time": 1, "value": 4 } ] } } } }
    },
    "face": { "bones": [ { "name": "Eye" }, { "name": "Hat" } ] },
    "body": { "bones": [ { "name": "Eye" } ] }
  }
})";

TEST(Skeleton, FindsBonesInChildSkeletonsNearestFirst)
{
    auto root = test::factory_of(NESTED)->build("root");
    EXPECT_EQ(&root->find_bone("Hat")->skeleton(), root.get());
    EXPECT_EQ(root->find_bone("Eye"), nullptr);

    // The Eye in body is one level down and the one in face is two, yet face's is expected: Head
    // stands before Body in the bone list, and its branch is searched to the bottom first.
    Bone* eye = root->find_bone("Eye", Skeleton::Search::DEEP);
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->skeleton().name(), "face");

    Bone* face = root->find_bone("Face", Skeleton::Search::DEEP);
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->child(), nullptr);
    EXPECT_EQ(face->child()->name(), "face");
    EXPECT_EQ(face->child(), &eye->skeleton());
    EXPECT_EQ(root->find_bone("Hat")->child(), nullptr);
}

TEST(Skeleton, ChildSkeletonPlaysItsOwnAnimations)
{
    auto root = test::factory_of(NESTED)->build("root");
    Skeleton& head = *root->find_bone("Head")->child();
    // Names are looked up in the skeleton asked, not in its children, so root does not find "nod"
    // though head has it.
    EXPECT_FALSE(root->play("nod"));
    EXPECT_TRUE(head.play("nod"));
    EXPECT_EQ(root->animation(), nullptr);

    // Advancing the root moves its child skeletons too.
    root->advance(0.5);
    EXPECT_NEAR(head.find_bone("Hat")->pose().y, 2, 1e-4f);
    // A child skeleton's bones lie in its own space; the display places it on its bone.
    expect_point(head.find_bone("Hat")->world().apply(Point { 0, 0 }), { 0, 2 });
}

TEST(SkeletonClock, MovesOnlyTheSkeletonsAddedToIt)
{
    auto factory = test::factory_of(CHAIN);
    auto on_clock = factory->build("chain");
    auto off_clock = factory->build("chain");
    on_clock->play("move");
    off_clock->play("move");

    SkeletonClock clock;
    clock.add(*on_clock);
    // Adding twice must count once: a second entry would bring the time to 0.5 after one advance
    // of 0.25.
    clock.add(*on_clock);
    clock.advance(0.25);
    EXPECT_EQ(on_clock->time(), 0.25);
    EXPECT_EQ(off_clock->time(), 0);
    EXPECT_NEAR(on_clock->find_bone("Shoulder")->pose().x, 12.5f, 1e-4f);

    SkeletonClock other;
    // A skeleton is on one clock at a time. Adding it here takes it off the first, whose next
    // advance must leave its time at 0.25.
    other.add(*on_clock);
    EXPECT_FALSE(clock.contains(*on_clock));
    clock.advance(0.25);
    EXPECT_EQ(on_clock->time(), 0.25);

    // A skeleton that is gone leaves its clock.
    on_clock.reset();
    // No value is checked here; the advance must get through without reaching for the destroyed
    // skeleton.
    other.advance(0.25);
}

TEST(SkeletonClock, AdvancesChildSkeletons)
{
    auto root = test::factory_of(NESTED)->build("root");
    Skeleton& head = *root->find_bone("Head")->child();
    head.play("nod");
    SkeletonClock clock;
    clock.add(*root);
    clock.advance(0.25);
    clock.advance(0.25);
    EXPECT_EQ(head.time(), 0.5);
}

TEST(SkeletonClock, APackFrameRateMovesWholeFramesAndTellsWhenTheNextIsDue)
{
    std::string document = CHAIN;
    document.insert(1, R"("frame_rate": 20, )");
    auto factory = test::factory_of(document);
    auto skeleton = factory->build("chain");
    SkeletonClock clock;
    clock.add(*skeleton);
    EXPECT_EQ(clock.seconds_to_next_pose(*skeleton), std::nullopt) << "standing at rest";

    skeleton->play("move");
    EXPECT_NEAR(clock.seconds_to_next_pose(*skeleton).value(), 0.05, 1e-9);
    // Display frames of 1/60 s: the pose moves at every third, by a whole frame of 1/20 s.
    std::vector<double> times;
    for (int i = 0; i < 6; ++i) {
        clock.advance(1.0 / 60);
        times.push_back(skeleton->time());
    }
    // Three steps of 1/60 s fill a frame of 1/20 s, so the time stays 0 for two steps, is 0.05
    // from the third and 0.1 from the sixth. The summed steps may round to either side of 0.05 and
    // must still count as a full frame.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(times[i], i < 2 ? 0.0 : i < 5 ? 0.05 : 0.1, 1e-9) << "after " << i + 1 << " frames";
    EXPECT_NEAR(clock.seconds_to_next_pose(*skeleton).value(), 0.05, 1e-6);
    clock.advance(0.01);
    EXPECT_NEAR(clock.seconds_to_next_pose(*skeleton).value(), 0.04, 1e-6);
    // A long step keeps time; what is left over counts towards the next frame.
    clock.advance(0.34);
    // 0.01 s was already waiting, so 0.35 s are due, which is seven whole frames: 0.1 + 0.35 =
    // 0.45 with nothing left over.
    EXPECT_NEAR(skeleton->time(), 0.45, 1e-6);
    EXPECT_NEAR(clock.seconds_to_next_pose(*skeleton).value(), 0.05, 1e-6);

    // Played to its end, an animation that does not loop asks for no more frames.
    skeleton->play("once");
    clock.advance(2);
    EXPECT_EQ(clock.seconds_to_next_pose(*skeleton), std::nullopt);
    // Without a rate every advance is a new pose.
    auto free = test::factory_of(CHAIN)->build("chain");
    // This skeleton shares the clock with the one at 20 frames per second, so the rate goes with
    // the skeleton's pack and not with the clock.
    clock.add(*free);
    free->play("move");
    EXPECT_EQ(clock.seconds_to_next_pose(*free), 0.0);
}

}
}
