#pragma once

#include <functional>
#include <string>

namespace vx {

// The store's rate-this-app prompt. The service decides from its own counts when to show it.
class RatingService {
public:
    struct Prompt {
        std::string android_package_id;
        std::string ios_app_id;
        int days_until_prompt { 1 };
        int days_before_reminding { 1 };
        std::string title;
        std::string message;
        std::string rate_label;
        std::string decline_label;
        std::string later_label;
    };

    virtual ~RatingService() = default;
    virtual bool available() const = 0;
    virtual void initialize(Prompt prompt) = 0;
    // Called when the user chooses to rate.
    virtual void on_rate(std::function<void()> callback) = 0;
    virtual void app_launched() = 0;
};

}
