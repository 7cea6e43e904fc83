/*
 * Checks easing curves, tweens and delayed calls by stepping a Juggler by hand, so no real clock
 * is involved. A tween or delayed call is handed to the juggler, advance_time moves it on, and the
 * tests then read the target's properties or counters bumped by callbacks. Callbacks capture
 * locals by reference, so those locals must outlive the last advance_time.
 */
#include "platform/gfx/DelayedCall.h"
#include "platform/gfx/Juggler.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Tween.h"

#include <gtest/gtest.h>

#include <vector>

namespace vx {
namespace {

TEST(TransitionsTest, CurvesRunFromZeroToOneWithTheirShape)
{
    struct Case {
        char const* name;
        Transition transition;
        double at_quarter;
    };
    // The quarter values tell the cubic curves apart: 0.25 cubed is 0.015625, 1 - 0.75 cubed is
    // 0.578125, and 4 * 0.25 cubed is 0.0625.
    Case const cases[] = {
        { "linear", Transitions::linear, 0.25 },
        { "ease_in", Transitions::ease_in, 0.015625 },
        { "ease_out", Transitions::ease_out, 0.578125 },
        { "ease_in_out", Transitions::ease_in_out, 0.0625 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.transition(0), 0);
        EXPECT_DOUBLE_EQ(c.transition(1), 1);
        EXPECT_NEAR(c.transition(0.25), c.at_quarter, 1e-9);
    }
    EXPECT_NEAR(Transitions::ease_in_out(0.5), 0.5, 1e-9);
    // This curve overshoots its end value before settling, so setters driven by it receive values
    // beyond the target.
    EXPECT_GT(Transitions::ease_out_back(0.7), 1.0);
}

TEST(TweenTest, MovesFromTheStartValueAfterTheDelayAndCompletesOnce)
{
    Juggler juggler;
    Quad bar(10, 10);
    bar.set_y(100);
    int completions = 0;
    int starts = 0;
    juggler.tween(&bar, 0.3, Transitions::ease_out)
        .move_to(bar, 0, 40)
        .set_delay(0.1)
        .on_start([&] { ++starts; })
        .on_complete([&] {
            ++completions;
            EXPECT_FLOAT_EQ(bar.y(), 40);
        });
    juggler.advance_time(0.05);
    EXPECT_FLOAT_EQ(bar.y(), 100);
    bar.set_y(200); // the start value is read when the tween starts
    // Time is now 0.175; less the 0.1 delay that leaves 0.075, a quarter of the 0.3 duration. From
    // 200 towards 40 this gives 200 - 160 * 0.578125 = 107.5.
    juggler.advance_time(0.05 + 0.075);
    EXPECT_NEAR(bar.y(), 200 - 160 * Transitions::ease_out(0.25), 1e-3);
    // Runs well past the end, so a second completion or a tween that is never dropped would show.
    for (int i = 0; i < 10; ++i)
        juggler.advance_time(0.1);
    EXPECT_FLOAT_EQ(bar.y(), 40);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(juggler.has_tweens_of(&bar));
}

TEST(TweenTest, FrameStepsThatAddUpToTheDurationFinishIt)
{
    Juggler juggler;
    float value = 0;
    bool done = false;
    juggler.tween(&value, 0.3).animate([&] { return value; }, [&](float v) { value = v; }, 1).on_complete([&] {
        done = true;
    });
    // 0.1 has no exact binary form, so the summed steps may differ slightly from 0.3; finishing
    // must not hang on exact equality.
    for (int i = 0; i < 3; ++i)
        juggler.advance_time(0.1);
    EXPECT_TRUE(done);
    EXPECT_FLOAT_EQ(value, 1);
}

TEST(JugglerTest, RemovesTweensOfATargetAndRunsDelayedCalls)
{
    Juggler juggler;
    Quad a(1, 1);
    Quad b(1, 1);
    juggler.tween(&a, 1).fade_to(a, 0);
    juggler.tween(&a, 1).scale_to(a, 2);
    juggler.tween(&b, 1).fade_to(b, 0);
    std::vector<double> calls;
    auto call = juggler.delayed_call(0.15, [&] { calls.push_back(juggler.elapsed_time()); });
    auto cancelled = juggler.delayed_call(0.1, [&] { calls.push_back(-1); });
    juggler.remove(cancelled.get());

    juggler.remove_tweens_of(&a);
    EXPECT_FALSE(juggler.has_tweens_of(&a));
    juggler.advance_time(0.1);
    juggler.advance_time(0.1);
    EXPECT_FLOAT_EQ(a.alpha(), 1);
    EXPECT_FLOAT_EQ(a.scale_x(), 1);
    // Two steps of 0.1 in a one second tween with the default transition: 1 - 0.2 = 0.8.
    EXPECT_NEAR(b.alpha(), 0.8, 1e-6);
    // The call was due at 0.15 but runs within the second step, where elapsed_time already reads
    // 0.2, the end of that step.
    EXPECT_EQ(calls, (std::vector<double> { 0.2 }));
    EXPECT_FALSE(juggler.contains(call.get()));
}

TEST(JugglerTest, ObjectsAddedOrRemovedWhileAdvancingWaitOrStop)
{
    Juggler juggler;
    int later = 0;
    int victim = 0;
    std::shared_ptr<DelayedCall> victim_call;
    juggler.delayed_call(0, [&] {
        // Even with no delay, a call added during advance_time waits for the next one, so a
        // callback that adds calls cannot keep a single step running.
        juggler.delayed_call(0, [&] { ++later; });
        juggler.remove(victim_call.get());
    });
    victim_call = juggler.delayed_call(0, [&] { ++victim; });
    juggler.advance_time(0.01);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(victim, 0);
    juggler.advance_time(0.01);
    EXPECT_EQ(later, 1);
    EXPECT_EQ(victim, 0);
}

}
}
