/*
 * Keeps an interstitial advert fetched ahead: initialize sets the service up and fetches the
 * first, and the closing handler fetches the next.
 */
#include "app/util/AdMob.h"

#include "app/util/Services.h"
#include "platform/core/Settings.h"
#include "platform/device/AdvertService.h"

AdMob::State AdMob::s_state;

void AdMob::initialize()
{
    manager = &Services::adverts();
    if (manager->available()) {
        manager->set_verbose(false);
        manager->set_production(true);
        manager->set_interstitial_unit(Services::settings().advert_unit_id());
        manager->cache_interstitial();
    }
    manager->on_interstitial_closed([] { manager->cache_interstitial(); });
}

void AdMob::show()
{
    if (manager && manager->available() && manager->interstitial_loaded())
        manager->show_interstitial();
}

void AdMob::reset()
{
    // The public manager refers into this record, so it turns null and show does nothing until
    // initialize runs again.
    s_state = {};
}
