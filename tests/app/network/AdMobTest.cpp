/*
 * Drives the advert wrapper against a fake advert service. One advert is held ready at a time: a
 * show does nothing until its fetch has finished, and closing the advert starts the next fetch.
 */
#include "AppServices.h"

#include <gtest/gtest.h>

TEST(AdMobTest, OneAdvertIsFetchedAheadAndTheNextOnlyAfterItCloses)
{
    AppServices app;
    AdMob::initialize();
    EXPECT_FALSE(app.adverts.verbose());
    EXPECT_TRUE(app.adverts.production());
    EXPECT_EQ(app.adverts.unit(), app.settings.advert_unit_id());
    EXPECT_EQ(app.adverts.fetches(), 1);

    AdMob::show();
    EXPECT_EQ(app.adverts.shown(), 0) << "still fetching";
    app.adverts.finish_fetch();
    AdMob::show();
    EXPECT_EQ(app.adverts.shown(), 1);
    app.adverts.close_advert();
    EXPECT_EQ(app.adverts.fetches(), 2);
    AdMob::show();
    EXPECT_EQ(app.adverts.shown(), 1) << "the next one has not loaded yet";
}

TEST(AdMobTest, WithoutAnAdvertServiceNothingHappens)
{
    AppServices app;
    // Comes before initialize(), so a show must also do no harm when nothing has been set up yet.
    AdMob::show();
    app.adverts.set_available(false);
    app.adverts.finish_fetch();
    AdMob::initialize();
    AdMob::show();
    EXPECT_EQ(app.adverts.fetches(), 0);
    EXPECT_EQ(app.adverts.shown(), 0);
}
