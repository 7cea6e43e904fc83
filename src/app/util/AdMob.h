#pragma once

namespace vx {
class AdvertService;
}

// Interstitial adverts: one is fetched ahead and shown after the user shared or saved an
// emoji; closing it fetches the next. A failed fetch is not repeated, so none shows after it.
class AdMob {
public:
    // The advert service; null until initialize.
    static vx::AdvertService* manager;

    static void initialize();
    // Shows the fetched interstitial, if one has loaded; never waits for one.
    static void show();

    static void reset();
};
