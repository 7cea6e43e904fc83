/*
 * Checks how a profile picture moves between placeholder, cached texture and downloaded texture
 * when its address changes while a download is still under way. The reply for the first address is
 * queued, the view is switched to a second address that is already in GameState::fb_profile_image,
 * and only then does settle() let the late reply in. The late picture must go into the cache
 * without replacing the one on show.
 */
#include "../network/AppServices.h"

#include "app/menu/ImageProfile.h"
#include "platform/codec/Png.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Texture.h"

#include <gtest/gtest.h>

namespace {

std::string png_of(std::uint32_t rgba)
{
    vx::Bitmap bitmap(4, 4);
    bitmap.fill(rgba);
    auto bytes = vx::Png::encode(bitmap);
    return { bytes.begin(), bytes.end() };
}

// Relies on the picture being the profile's first child. The cast to a reference throws
// std::bad_cast if that child is something else.
vx::Image& picture_of(ImageProfile& profile)
{
    return dynamic_cast<vx::Image&>(*profile.child_at(0));
}

}

TEST(ImageProfileTest, ShowsTheCachedPictureAndNeverALateOneForAnotherAddress)
{
    AppServices app;
    vx::Bitmap grey(8, 8);
    grey.fill(0x808080FF);
    auto placeholder = vx::Texture::from_bitmap(std::move(grey));
    auto profile = std::make_shared<ImageProfile>(placeholder);
    profile->set_size(40, 40);
    app.stage.add_child(profile);

    std::string const first = "http://127.0.0.1:9/a.png";
    std::string const second = "http://127.0.0.1:9/b.png";
    auto cached = vx::Texture::from_bitmap([] {
        vx::Bitmap blue(4, 4);
        blue.fill(0x0000FFFF);
        return blue;
    }());
    // The cache is filled by hand under the second address and no reply is queued for it, so this
    // texture can only come from the cache.
    GameState::fb_profile_image[second] = cached;
    app.http.queue(first, vx::HttpResult::reply(200, png_of(0xFF0000FF)));

    profile->set_source(first);
    EXPECT_EQ(picture_of(*profile).texture(), placeholder) << "the placeholder while it loads";
    profile->set_source(second);
    EXPECT_EQ(picture_of(*profile).texture(), cached);
    app.settle();
    app.stage.advance_frame(1.0 / 60);
    EXPECT_EQ(picture_of(*profile).texture(), cached) << "the first address's picture came late";
    ASSERT_TRUE(GameState::fb_profile_image.contains(first)) << "but it is kept for the next view";
    EXPECT_EQ(app.http.count(second), 0u) << "a cached picture is not fetched again";
    // The cached bitmap is 4 pixels wide and the profile was set to 40, so the picture is
    // stretched and does not keep its own size.
    EXPECT_FLOAT_EQ(picture_of(*profile).width(), 40) << "the picture fills the area";

    profile->set_source(std::nullopt);
    EXPECT_FALSE(picture_of(*profile).visible());
    // The picture must become visible again and show the cached texture at once, with no settle()
    // in between.
    profile->set_source(first);
    EXPECT_TRUE(picture_of(*profile).visible());
    EXPECT_EQ(picture_of(*profile).texture(), GameState::fb_profile_image.at(first));
    profile->remove_from_parent();
}
