#pragma once

#include "platform/device/RatingService.h"

namespace vx {

// The desktop has no app store: the prompt is never offered.
class UnavailableRatingService final : public RatingService {
public:
    bool available() const override { return false; }
    void initialize(Prompt) override { }
    void on_rate(std::function<void()>) override { }
    void app_launched() override { }
};

}
