/*
 * Checks how a touch finds its target in the display tree and how its events travel from there.
 * The fixture lays two quads of equal size over each other in a panel, so one point can hit either
 * of them depending on their flags. Touches are injected straight into the stage, or pushed as SDL
 * events and picked up by process_events, and listeners log what reaches them.
 */
#include "GfxTestSupport.h"

#include "platform/gfx/Quad.h"

#include <SDL2/SDL.h>

#include <vector>

namespace vx::test {
namespace {

class TouchTest : public GfxTest {
protected:
    void SetUp() override
    {
        GfxTest::SetUp();
        panel = std::make_shared<Container>();
        panel->set_name("panel");
        panel->set_position(10, 10);
        button = std::make_shared<Quad>(20, 10);
        button->set_name("button");
        cover = std::make_shared<Quad>(20, 10);
        cover->set_name("cover");
        // Children added later lie on top, so the cover hides the button. Both span (10, 10) to
        // (30, 20) on the stage, as the panel is placed at (10, 10).
        panel->add_child(button);
        panel->add_child(cover);
        stage->add_child(panel);
    }

    // Records "listener: target phase" for each touch the listener sees on itself.
    void record(DisplayObject& object)
    {
        object.add_touch_listener([this, &object](TouchEvent& event) {
            // touches_on also yields touches whose target is a descendant, which is how the panel
            // logs a touch on the button. The phase is logged as its number: 0 began, 1 moved, 2
            // stationary, 3 ended.
            for (auto const& touch : event.touches_on(object))
                log.push_back(
                    object.name() + ": " + touch.target->name() + " " + std::to_string(static_cast<int>(touch.phase)));
        });
    }

    std::shared_ptr<Container> panel;
    std::shared_ptr<Quad> button;
    std::shared_ptr<Quad> cover;
    std::vector<std::string> log;
};

TEST_F(TouchTest, HitsTheTopmostTouchableObjectAndBubbles)
{
    EXPECT_EQ(stage->hit_test({ 15, 15 }), cover.get());
    cover->set_touchable(false);
    EXPECT_EQ(stage->hit_test({ 15, 15 }), button.get());
    // The cover is visible but still untouchable, so it stays out of the test. With the button
    // hidden as well, the hit falls through to the stage and not to the panel, which has no area
    // of its own.
    cover->set_visible(true);
    button->set_visible(false);
    EXPECT_EQ(stage->hit_test({ 15, 15 }), stage.get());

    button->set_visible(true);
    record(*button);
    record(*panel);
    stage->inject_touch(0, TouchPhase::Began, { 15, 15 });
    // The target hears the event first, then its parent.
    EXPECT_EQ(log, (std::vector<std::string> { "button: button 0", "panel: button 0" }));
}

TEST_F(TouchTest, ClipRectanglesAndUntouchableContainersStopHits)
{
    // The rectangle is in the panel's own space and leaves (10, 10) to (15, 15) on the stage. The
    // point (20, 12) is over both quads but outside that, so it misses them.
    panel->set_clip_rect(Rect { 0, 0, 5, 5 });
    EXPECT_EQ(stage->hit_test({ 12, 12 }), cover.get());
    EXPECT_EQ(stage->hit_test({ 20, 12 }), stage.get());
    // An untouchable container takes its whole subtree out of the hit test.
    panel->set_touchable(false);
    EXPECT_EQ(stage->hit_test({ 12, 12 }), stage.get());
}

TEST_F(TouchTest, ATouchKeepsItsTargetAndOthersAreStationary)
{
    cover->set_touchable(false);
    record(*button);
    stage->inject_touch(0, TouchPhase::Began, { 12, 12 });
    // This point is far outside the button, yet the event still goes there, because the target is
    // settled when the touch begins.
    stage->inject_touch(0, TouchPhase::Moved, { 50, 40 });
    // The second touch lands on the bare stage. The button still hears of its own first touch, now
    // as stationary.
    stage->inject_touch(1, TouchPhase::Began, { 60, 45 });
    stage->inject_touch(0, TouchPhase::Ended, { 50, 40 });
    stage->inject_touch(0, TouchPhase::Moved, { 12, 12 }); // a mouse moving with no button down
    // There is no fifth entry: the move after the end belongs to no running touch.
    EXPECT_EQ(log,
        (std::vector<std::string> { "button: button 0", "button: button 1", "button: button 2", "button: button 3" }));

    std::optional<Touch> seen;
    button->add_touch_listener([&](TouchEvent& event) { seen = event.touch_with_id(1); });
    // Touch 1 began elsewhere and has not ended, so the event for the new touch carries it along
    // as stationary.
    stage->inject_touch(2, TouchPhase::Began, { 12, 12 });
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->phase, TouchPhase::Stationary);
}

TEST_F(TouchTest, LocationsAreInTheAskedSpaceAndStopPropagationEndsBubbling)
{
    Point local;
    Point previous;
    button->add_touch_listener([&](TouchEvent& event) {
        if (auto touch = event.touch_on(*button, TouchPhase::Moved)) {
            local = touch->location_in(*button);
            previous = touch->previous_location_in(*button);
        }
        event.stop_propagation();
    });
    record(*panel);
    cover->set_touchable(false);
    stage->inject_touch(0, TouchPhase::Began, { 12, 12 });
    stage->inject_touch(0, TouchPhase::Moved, { 14, 17 });
    // The button's origin is (10, 10) on the stage, so (14, 17) becomes (4, 7) and the earlier
    // (12, 12) becomes (2, 2).
    EXPECT_EQ(local, (Point { 4, 7 }));
    EXPECT_EQ(previous, (Point { 2, 2 }));
    EXPECT_TRUE(log.empty());
}

TEST_F(TouchTest, ATargetThatWentAwayGetsNoMoreEvents)
{
    int calls = 0;
    cover->add_touch_listener([&](TouchEvent&) { ++calls; });
    stage->inject_touch(0, TouchPhase::Began, { 12, 12 });
    panel->remove_child(*cover);
    // Drops the fixture's reference after the panel's, in the middle of a touch. The end of that
    // touch must not reach the cover, so the count stays at the one call for its beginning.
    cover.reset();
    stage->inject_touch(0, TouchPhase::Ended, { 12, 12 });
    EXPECT_EQ(calls, 1);
}

TEST_F(TouchTest, MouseAndFingerInputBecomeTouches)
{
    cover->set_touchable(false);
    std::vector<std::pair<int, TouchPhase>> seen;
    button->add_touch_listener([&](TouchEvent& event) {
        for (auto const& touch : event.touches())
            if (touch.phase != TouchPhase::Stationary)
                seen.emplace_back(touch.id, touch.phase);
    });
    // SDL copies the event into its queue, so the address of a parameter is enough and the
    // variables can be changed and pushed again.
    auto push = [](SDL_Event event) { SDL_PushEvent(&event); };
    SDL_Event down {};
    down.button = { SDL_MOUSEBUTTONDOWN, 0, 0, 0, SDL_BUTTON_LEFT, SDL_PRESSED, 1, 0, 12, 12 };
    push(down);
    SDL_Event motion {};
    motion.motion = { SDL_MOUSEMOTION, 0, 0, 0, SDL_BUTTON_LMASK, 20, 14, 8, 2 };
    push(motion);
    SDL_Event copied = down; // SDL's mouse copy of a finger is not a second touch
    copied.button.which = SDL_TOUCH_MOUSEID;
    push(copied);
    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    up.button.state = SDL_RELEASED;
    push(up);
    SDL_Event finger {};
    // SDL gives finger positions as fractions of the window, so 15 / WIDTH lands on x = 15. Finger
    // 7 is expected as touch 1, since the mouse is touch 0.
    finger.tfinger = { SDL_FINGERDOWN, 0, 1, 7, 15.0f / WIDTH, 15.0f / HEIGHT, 0, 0, 1, 0 };
    push(finger);
    finger.tfinger.type = SDL_FINGERUP;
    push(finger);

    stage->process_events();
    EXPECT_EQ(seen,
        (std::vector<std::pair<int, TouchPhase>> { { 0, TouchPhase::Began }, { 0, TouchPhase::Moved },
            { 0, TouchPhase::Ended }, { 1, TouchPhase::Began }, { 1, TouchPhase::Ended } }));
}

}
}
