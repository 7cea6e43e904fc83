#pragma once

#include <functional>
#include <string>

namespace vx {

// Full-screen interstitial adverts, fetched ahead of showing.
class AdvertService {
public:
    virtual ~AdvertService() = default;
    virtual bool available() const = 0;
    virtual void set_verbose(bool verbose) = 0;
    // Production serves real adverts; otherwise test adverts.
    virtual void set_production(bool production) = 0;
    virtual void set_interstitial_unit(std::string unit_id) = 0;
    virtual void cache_interstitial() = 0;
    virtual bool interstitial_loaded() const = 0;
    virtual void show_interstitial() = 0;
    virtual void on_interstitial_closed(std::function<void()> callback) = 0;
};

}
