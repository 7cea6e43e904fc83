/*
 * Builds the whole menu screen in its constructor and takes it down again in its destructor, with
 * helpers to step frames, tap by path, find widgets and compare pictures. The app keeps much of
 * its state in statics, so the constructor clears them, sets the services, loads the content,
 * builds the widgets and then taps its way to the done tab, in that order. Because those statics
 * are shared, one screen must be destroyed before the next is built. Files the app writes go under
 * a temporary folder of the screen's own, which is deleted with it.
 */
#pragma once

#include "MenuFixture.h"
#include "SampleContent.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/menu/MenuDoneTab.h"
#include "app/menu/Popup.h"
#include "platform/codec/Jpeg.h"
#include "platform/codec/Png.h"
#include "platform/device/FakeLinkOpener.h"
#include "platform/device/FakePhotoGallery.h"
#include "platform/device/UnavailablePhotoGallery.h"
#include "platform/gfx/Image.h"
#include "platform/store/StandardDirectories.h"
#include "platform/ui/Button.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/TextInput.h"
#include "platform/vector/PackRegistry.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

// The menu and the emoji frame on the sample content, on the done tab with emoji 15 composed:
// the screen a share starts from. The loop, HTTP client and social service are the test's, so
// the same screen runs on doubles or against the real back end.
class ShareScreen {
public:
    // Screenshots go to the build directory rather than to folder, so they outlast the screen.
    static inline std::filesystem::path const SHOTS = std::filesystem::path(VX_BINARY_DIR) / "screenshots";

    ShareScreen(vx::MainLoop& loop, vx::HttpTransport& http, vx::SocialService& social, int width, int height,
        std::string const& os, bool has_gallery = false)
        : m_width(static_cast<float>(width))
        , m_height(static_cast<float>(height))
        , folder(std::filesystem::temp_directory_path() / ("vx-share-" + vx_unique()))
        , context(vx::GraphicsOptions { width, height, "share test", true })
        , stage(context)
        , layer(std::make_shared<vx::PopUpLayer>(m_width, m_height))
        , touches(stage)
    {
        // Statics left by an earlier screen are cleared before the services are set, since
        // clearing afterwards would drop the new ones.
        AppServices::clean();
        Menu::reset();
        Mannequin::reset();
        EmojiFrame::reset();
        vx::PackRegistry::reset();
        std::filesystem::create_directories(folder);
        // The configured directories all lie under folder, so a test can look there for what the
        // app wrote.
        settings = settings.with("documents_dir", (folder / "Documents").string())
                       .with("desktop_dir", (folder / "Desktop").string())
                       .with("cache_dir", (folder / "cache").string())
                       .with("data_dir", (folder / "data").string())
                       .with("app_dir", (folder / "app").string());
        // The lookup answers null for any name, which keeps the machine's own environment out of
        // the resolved directories.
        directories = vx::StandardDirectories::resolve(
            settings, [](char const*) -> char const* { return nullptr; }, folder);
        Services::set_loop(loop);
        Services::set_store(store);
        Services::set_http(http);
        Services::set_reachability(reachability);
        Services::set_social(social);
        Services::set_device(device);
        Services::set_rating(rating);
        Services::set_adverts(adverts);
        Services::set_settings(settings);
        Services::set_links(links);
        // The cast gives both branches the common base type, without which the conditional would
        // not compile.
        Services::set_gallery(has_gallery ? static_cast<vx::PhotoGallery&>(gallery) : no_gallery);
        Services::set_directories(directories);
        // The platform is set before the menu is built, because the done tab's buttons depend on
        // it.
        Common::os = os;
        Locale::initialize();
        AdMob::initialize();
        adverts.finish_fetch();

        // The order matters: the textures come from the packs load() registers, and the outfit is
        // looked up in the catalogue it builds.
        SampleContent::load();
        pictures = SampleContent::static_pictures();
        SampleContent::stand_user_in_outfit();

        stage.add_child(layer);
        Dialog::create(*layer, m_width, m_height);
        group = std::make_shared<vx::Control>();
        group->set_size(m_width, m_height);
        drawers = std::make_shared<vx::Drawers>(group);
        // Index 0 puts the drawers beneath the pop-up layer added above, so pop-ups and dialogs
        // cover the menu.
        stage.add_child_at(drawers, 0);
        frame = std::make_shared<EmojiFrame>(pictures);
        frame->fit_show_all(m_width, m_height);
        group->add_child(frame);
        // The scroll bar factory captures this and reads pictures when it is called, so the screen
        // must outlive the menu's use of it.
        menu = std::make_shared<Menu>(Menu::Needs { m_width, m_height, *layer, stage.juggler(), *drawers, pictures,
            [this] { return std::make_shared<vx::SimpleScrollBar>(pictures.at("scrollbar")); } });
        group->add_child(menu);
        frames(2);
        Dialog::close();
        // Emoji 15 stands in the third row, which the shortest screen shows only in part.
        Menu::emoji_list->set_scroll_position(static_cast<float>(m_width) / 2 * 288 / 540);
        frames(1);
        tap("emoji_list/15");
        frame->update_equip();
        // The welcome strip slides off the tabs first.
        frames(30);
        tap("tab_bot/done");
        frames(30);
    }
    // The body runs while the members still exist, so the statics are reset before the doubles,
    // the stage and the graphics context go away.
    ~ShareScreen()
    {
        drawers->remove_from_parent();
        Menu::reset();
        ItemEmoji::reset();
        group.reset();
        frame.reset();
        EmojiFrame::reset();
        Mannequin::reset();
        vx::PackRegistry::reset();
        AppServices::clean();
        std::error_code error;
        // The overload with an error code does not throw on a failed removal, which would end the
        // program from inside a destructor.
        std::filesystem::remove_all(folder, error);
    }
    ShareScreen(ShareScreen const&) = delete;
    ShareScreen& operator=(ShareScreen const&) = delete;

    // Steps the stage by sixtieths of a second, so frames(30) is half a second of animation. The
    // loop handed to the constructor is not run here.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            stage.advance_frame(1.0 / 60);
    }
    // The frame after the touch lets the stage react before the caller looks at it.
    void tap(std::string_view path)
    {
        touches.tap(path);
        frames(1);
    }
    // Returns null both when the path leads nowhere and when the object there is not a T.
    template<typename T = vx::DisplayObject> T* find(std::string_view path)
    {
        return dynamic_cast<T*>(vx::TreeSearch::find(stage, path));
    }
    void shoot(std::string const& name)
    {
        // The directory is made first because an output stream does not create missing parents.
        std::filesystem::create_directories(SHOTS);
        stage.render();
        write(SHOTS / name,
            vx::Png::encode(stage.read_back_buffer(0, 0, static_cast<int>(m_width), static_cast<int>(m_height))));
    }
    static void write(std::filesystem::path const& file, std::vector<std::uint8_t> const& bytes)
    {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static vx::Bitmap read_jpeg(std::filesystem::path const& file)
    {
        std::ifstream in(file, std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return vx::Jpeg::decode(bytes);
    }
    // The mean of the largest channel difference per pixel, over the whole picture.
    static double mean_difference(vx::Bitmap const& a, vx::Bitmap const& b)
    {
        // A pixel whose channels differ by 3, 0 and 5 adds 5 to the sum. The size is taken from a,
        // so b must be at least as large.
        double sum = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                auto p = a.pixel(x, y);
                auto q = b.pixel(x, y);
                int most = 0;
                // The shifts 8, 16 and 24 pick the three colour channels. The lowest byte is alpha
                // and is left out.
                for (int shift = 8; shift < 32; shift += 8)
                    most = std::max(
                        most, std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((q >> shift) & 0xFF)));
                sum += most;
            }
        // Widening the width first keeps the product from overflowing an int.
        return sum / (static_cast<double>(a.width()) * a.height());
    }

private:
    // The process id separates test programs running side by side, and the counter separates the
    // screens within one program.
    static std::string vx_unique()
    {
        static int count = 0;
        return std::to_string(::getpid()) + "-" + std::to_string(++count);
    }
    // Declared ahead of layer, whose initializer reads both sizes.
    float m_width;
    float m_height;

public:
    std::filesystem::path folder;
    vx::KeyValueStore store { ":memory:" };
    vx::FakeReachability reachability;
    vx::FakeDeviceInfo device;
    vx::FakeRatingService rating;
    vx::FakeAdvertService adverts;
    vx::Settings settings;
    vx::StandardDirectories directories;
    vx::FakeLinkOpener links;
    vx::FakePhotoGallery gallery;
    vx::UnavailablePhotoGallery no_gallery;
    // Members are built in declaration order and destroyed in reverse. The stage therefore comes
    // after its context and the touch driver after its stage, while the doubles above outlive the
    // widgets below.
    vx::GraphicsContext context;
    vx::Stage stage;
    std::shared_ptr<vx::PopUpLayer> layer;
    vx::TouchDriver touches;
    StaticPictures pictures;
    std::shared_ptr<vx::Control> group;
    std::shared_ptr<vx::Drawers> drawers;
    std::shared_ptr<EmojiFrame> frame;
    std::shared_ptr<Menu> menu;
};
