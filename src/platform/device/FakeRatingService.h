/*
 * Keeps the latest prompt settings and rate callback and counts launches, without showing
 * anything; choose_rate() plays the part of the user.
 */
#pragma once

#include "platform/device/RatingService.h"

#include <optional>

namespace vx {

// Test double: available, remembers the prompt, and lets the test choose "rate".
class FakeRatingService final : public RatingService {
public:
    bool available() const override { return m_available; }
    void initialize(Prompt prompt) override { m_prompt = std::move(prompt); }
    void on_rate(std::function<void()> callback) override { m_on_rate = std::move(callback); }
    void app_launched() override { ++m_launches; }

    void set_available(bool available) { m_available = available; }
    std::optional<Prompt> const& prompt() const { return m_prompt; }
    int launches() const { return m_launches; }
    void choose_rate()
    {
        // Does nothing until on_rate() has stored a callback.
        if (m_on_rate)
            m_on_rate();
    }

private:
    bool m_available { true };
    // Empty until initialize() runs, so a test can tell a missing call from a Prompt with default
    // values.
    std::optional<Prompt> m_prompt;
    std::function<void()> m_on_rate;
    int m_launches { 0 };
};

}
