/*
 * Checks that listeners hear only real changes of a state that starts out active, and that one
 * listener can remove another during a notification.
 */
#include "platform/gfx/Activation.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ActivationTest, TellsEachChangeOnceAndDropsRepeatsAndRemovedListeners)
{
    vx::Activation activation;
    std::string heard;
    auto away = activation.on_deactivate([&] { heard += "away "; });
    activation.on_activate([&] { heard += "back "; });

    activation.activate(); // already active
    activation.deactivate();
    activation.deactivate();
    EXPECT_FALSE(activation.active());
    activation.activate();
    EXPECT_EQ(heard, "away back ");

    activation.remove(away);
    activation.deactivate();
    activation.activate();
    EXPECT_EQ(heard, "away back back ");
}

TEST(ActivationTest, AListenerMayRemoveAnotherWhileBeingTold)
{
    vx::Activation activation;
    int second_calls = 0;
    vx::ListenerId second = 0;
    // The lambda is registered before the other id exists, so it captures second by reference and
    // reads it when deactivate runs. Registered first, it is told first and removes its neighbour
    // in time.
    activation.on_deactivate([&] { activation.remove(second); });
    second = activation.on_deactivate([&] { ++second_calls; });
    activation.deactivate();
    EXPECT_EQ(second_calls, 0);
}

}
