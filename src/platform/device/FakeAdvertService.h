/*
 * Records what a caller asks of the advert service and leaves the timing to the test. Asking for
 * an advert is merely counted; finish_fetch() makes one loaded, showing it uses it up, and
 * close_advert() runs the stored callback.
 */
#pragma once

#include "platform/device/AdvertService.h"

namespace vx {

// Test double: the test decides when a fetch finishes and when the shown advert is closed.
class FakeAdvertService final : public AdvertService {
public:
    bool available() const override { return m_available; }
    void set_verbose(bool verbose) override { m_verbose = verbose; }
    void set_production(bool production) override { m_production = production; }
    void set_interstitial_unit(std::string unit_id) override { m_unit = std::move(unit_id); }
    // Leaves m_loaded alone, so a test can look at the state between the request and
    // finish_fetch().
    void cache_interstitial() override { ++m_fetches; }
    bool interstitial_loaded() const override { return m_loaded; }
    void show_interstitial() override
    {
        ++m_shown;
        // A shown advert is spent; the next one needs finish_fetch() again.
        m_loaded = false;
    }
    void on_interstitial_closed(std::function<void()> callback) override { m_on_closed = std::move(callback); }

    void set_available(bool available) { m_available = available; }
    void finish_fetch() { m_loaded = true; }
    void close_advert()
    {
        // Calling an empty std::function would throw, so closing with no callback registered does
        // nothing.
        if (m_on_closed)
            m_on_closed();
    }
    bool verbose() const { return m_verbose; }
    bool production() const { return m_production; }
    std::string const& unit() const { return m_unit; }
    int fetches() const { return m_fetches; }
    int shown() const { return m_shown; }

private:
    bool m_available { true };
    bool m_verbose { true };
    bool m_production { false };
    bool m_loaded { false };
    std::string m_unit;
    int m_fetches { 0 };
    int m_shown { 0 };
    std::function<void()> m_on_closed;
};

}
