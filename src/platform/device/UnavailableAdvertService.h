/*
 * Reports that no advert exists and ignores every request; a closed callback is dropped and never
 * runs, so callers must not wait for it.
 */
#pragma once

#include "platform/device/AdvertService.h"

namespace vx {

// The desktop has no advert network.
class UnavailableAdvertService final : public AdvertService {
public:
    bool available() const override { return false; }
    void set_verbose(bool) override { }
    void set_production(bool) override { }
    void set_interstitial_unit(std::string) override { }
    void cache_interstitial() override { }
    bool interstitial_loaded() const override { return false; }
    void show_interstitial() override { }
    void on_interstitial_closed(std::function<void()>) override { }
};

}
