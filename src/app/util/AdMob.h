#pragma once

namespace vx {
class AdvertService;
}

// Interstitial adverts: one is fetched ahead and shown after the user shared or saved an
// emoji; closing it fetches the next. A failed fetch is not repeated, so none shows after it.
class AdMob {
    // Every class-level member with its starting value; reset() assigns a fresh record.
    struct State {
        // The advert service; null until initialize.
        vx::AdvertService* manager { nullptr };
    };
    static State s_state;

public:
    static inline vx::AdvertService*& manager = s_state.manager;

    static void initialize();
    // Shows the fetched interstitial, if one has loaded; never waits for one.
    static void show();

    static void reset();
};
