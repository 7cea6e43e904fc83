/*
 * Drives a message dialog, a busy overlay and a language page through their static functions on a
 * headless stage, then reads back their text, stacking and ticks. The fixture builds its own
 * clock, loop, in-memory store, stage and pop-up layer for each test, and creates the three
 * pop-ups on that one layer. Tests show or tap something, usually run a frame, and then check the
 * result. State behind the static functions is shared, so AppState is reset both before and after
 * each test.
 */
#include "app/AppState.h"
#include "app/menu/Dialog.h"
#include "app/menu/DialogLanguage.h"
#include "app/menu/Popup.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"
#include "app/util/network/StillTrying.h"
#include "platform/codec/Bitmap.h"
#include "platform/core/MainLoop.h"
#include "platform/core/ManualClock.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopUpLayer.h"
#include "platform/ui/ScrollContainer.h"
#include "platform/ui/TouchDriver.h"
#include "platform/ui/TreeSearch.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

std::shared_ptr<vx::Texture> solid(std::uint32_t rgba)
{
    vx::Bitmap bitmap(16, 16);
    bitmap.fill(rgba);
    return vx::Texture::from_bitmap(std::move(bitmap));
}

// The three pop-ups on a headless stage, with a store for the language choice.
struct DialogsTest : ::testing::Test {
    static constexpr int WIDTH = 360;
    static constexpr int HEIGHT = 640;

    // Members are built in declaration order and later ones take earlier ones by reference: the
    // loop needs the clock, the stage needs the context, and the touch driver needs the stage.
    // Keep this order.
    vx::ManualClock clock;
    vx::MainLoop loop { clock };
    vx::KeyValueStore store { ":memory:" };
    vx::GraphicsContext context { vx::GraphicsOptions { WIDTH, HEIGHT, "dialogs test", true } };
    vx::Stage stage { context };
    std::shared_ptr<vx::PopUpLayer> layer = std::make_shared<vx::PopUpLayer>(WIDTH, HEIGHT);
    vx::TouchDriver touches { stage };
    StaticPictures pictures;

    void SetUp() override
    {
        AppState::reset();
        Services::set_loop(loop);
        Services::set_store(store);
        Locale::initialize();
        stage.add_child(layer);
        // The pictures must be in the map before the pop-ups are created, because Popup::create
        // throws when one it needs is missing.
        for (auto const* name :
            { "popup_bg", "btn_close_off", "btn_close_on", "btn_done_off", "btn_done_on", "ico_checkbox" })
            pictures[name] = solid(0x808080FF);
        // This is a separate texture object, so ticked() can tell it from the plain checkbox by
        // comparing pointers; the colour plays no part.
        pictures["ico_checkbox_tick"] = solid(0x00FF00FF);
        Dialog::create(*layer, WIDTH, HEIGHT);
        Popup::create(*layer, WIDTH, HEIGHT, pictures);
        DialogLanguage::create(*layer, WIDTH, HEIGHT, pictures);
    }
    void TearDown() override { AppState::reset(); }

    void frame() { stage.advance_frame(1.0 / 60); }

    // A path that finds nothing and an object of the wrong type both give a null cast, so both
    // throw and fail the test instead of returning a bad reference.
    template<typename T> T& part(vx::DisplayObject* root, std::string_view path)
    {
        auto* found = dynamic_cast<T*>(vx::TreeSearch::find(*root, path));
        if (!found)
            throw std::runtime_error("no " + std::string(path));
        return *found;
    }
    // The index among the layer's children, where a higher one was placed later. A pop-up that is
    // not on the layer gives -1 and so compares below every one that is.
    int depth(vx::DisplayObject* pop_up) const
    {
        auto const& children = layer->children();
        for (std::size_t i = 0; i < children.size(); ++i)
            if (children[i].get() == pop_up)
                return static_cast<int>(i);
        return -1;
    }
    // The first image child of the button decides the answer, so an image added ahead of the
    // checkbox would change the result.
    bool ticked(std::string_view code)
    {
        auto& button = part<vx::Button>(DialogLanguage::view(), code);
        for (auto const& child : button.children())
            if (auto const* image = dynamic_cast<vx::Image const*>(child.get()))
                return image->texture() == pictures.at("ico_checkbox_tick");
        return false;
    }
};

}

TEST_F(DialogsTest, AShortMessageIsCentredAndALongOneStartsAtTheTopAndScrolls)
{
    Dialog::show("Short.");
    frame();
    auto& area = part<vx::ScrollContainer>(Dialog::view(), "content");
    auto& message = part<vx::Label>(Dialog::view(), "message");
    EXPECT_GT(message.y(), 0);
    // Equal gaps above and below mean twice the top gap plus the text height fills the area: a
    // text 40 high in an area of 200 sits at 80, and 80 * 2 + 40 = 200. The tolerance of 1 allows
    // for rounding.
    EXPECT_NEAR(message.y() * 2 + message.layout().height(), area.explicit_height(), 1);

    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "A long message that goes on and on. ";
    // The area and message references from the first show are read again below, so the dialog has
    // to keep the same objects between messages.
    Dialog::show(text);
    frame();
    EXPECT_EQ(message.y(), 0);
    EXPECT_GT(area.max_scroll_position(), 0) << "the user scrolls to read the rest";
    EXPECT_EQ(area.scroll_position(), 0);
}

TEST_F(DialogsTest, ASecondMessageReplacesTheFirstAndOneOkClosesIt)
{
    Dialog::show("First");
    Dialog::show("Second");
    frame();
    EXPECT_EQ(Dialog::content(), "Second");
    EXPECT_EQ(layer->pop_up_count(), 1);
    touches.tap("dialog/ok");
    frame();
    EXPECT_FALSE(Dialog::is_shown());
}

TEST_F(DialogsTest, AMessageOverTheBusyOverlayClosesAndLeavesTheOverlay)
{
    Popup::hide();
    EXPECT_FALSE(Popup::is_shown()) << "hiding what is not shown does nothing";
    Popup::show("Loading... Please Standby.");
    Popup::show("Uploading to Facebook...");
    EXPECT_EQ(layer->pop_up_count(), 1) << "showing again only changes the text";
    EXPECT_EQ(Popup::text(), "Uploading to Facebook...");

    Dialog::show("Internet connection failed.\nPlease retry.");
    frame();
    EXPECT_GT(depth(Dialog::view()), depth(Popup::view()));
    Popup::show("Loading... Please Standby.");
    EXPECT_GT(depth(Dialog::view()), depth(Popup::view())) << "showing again does not raise the overlay";
    EXPECT_EQ(layer->pop_up_count(), 2);
    touches.tap("dialog/ok");
    frame();
    EXPECT_FALSE(Dialog::is_shown());
    EXPECT_TRUE(Popup::is_shown());
    Popup::hide();
    EXPECT_EQ(layer->pop_up_count(), 0);
}

TEST_F(DialogsTest, TheBusyOverlaySaysItIsStillTryingWhenACallWaitsLong)
{
    // The result is kept in a local so that it lives while the clock moves. It is still in scope
    // during the second wait as well.
    auto idle = StillTrying::watch();
    loop.advance(StillTrying::AFTER);
    EXPECT_FALSE(Popup::is_shown()) << "nothing is put up when nothing waits on screen";

    Locale::change("jp", false);
    Popup::show(Locale::t("Loading... Please Standby."));
    auto waiting = StillTrying::watch();
    loop.advance(StillTrying::AFTER);
    EXPECT_EQ(Popup::text(), "接続を再試行しています…しばらくお待ちください。");
    EXPECT_EQ(layer->pop_up_count(), 1);
    Popup::hide();
}

TEST_F(DialogsTest, ChoosingALanguageRelabelsTheOpenDialogsAndMovesTheTick)
{
    Locale::loaded(nlohmann::json::array(
        { { { "en_US", "Language" }, { "jp_JP", "言語" } }, { { "en_US", "Ok" }, { "jp_JP", "はい" } } }));
    Dialog::show("Hello");
    DialogLanguage::show();
    frame();
    EXPECT_TRUE(ticked("en"));
    EXPECT_FALSE(ticked("jp"));
    EXPECT_GT(depth(DialogLanguage::view()), depth(Dialog::view()));

    touches.tap("dialog_language/jp");
    frame();
    EXPECT_EQ(Locale::current_language, "jp");
    EXPECT_EQ(store.get("data", "language"), "jp");
    EXPECT_TRUE(DialogLanguage::is_shown()) << "the page stays open";
    EXPECT_EQ(part<vx::Label>(DialogLanguage::view(), "title").text(), "言語");
    EXPECT_EQ(part<vx::Button>(Dialog::view(), "ok").label(), "はい");
    EXPECT_TRUE(ticked("jp"));
    EXPECT_FALSE(ticked("en"));
    for (auto const& choice : DialogLanguage::LANGUAGES)
        EXPECT_EQ(part<vx::Button>(DialogLanguage::view(), choice.code).label(), choice.label);

    // The store already holds "jp" here, so without a different value a tap that wrote nothing
    // would pass unnoticed.
    store.set("data", "language", "changed behind its back");
    touches.tap("dialog_language/jp");
    frame();
    EXPECT_EQ(store.get("data", "language"), "jp") << "the same choice is stored again";
    EXPECT_TRUE(ticked("jp"));

    // The language changes without a tap while the page is open, and the page is then shown again
    // before its ticks are read.
    Locale::change("th");
    DialogLanguage::show();
    frame();
    for (auto const& choice : DialogLanguage::LANGUAGES)
        EXPECT_FALSE(ticked(choice.code)) << "Thai is not on the page";
    touches.tap("dialog_language/close");
    frame();
    EXPECT_FALSE(DialogLanguage::is_shown());
    EXPECT_TRUE(Dialog::is_shown());
}

TEST_F(DialogsTest, AMissingStaticPictureIsNamed)
{
    // With an empty map, the error must name the background picture. An exception of another type
    // is not caught here and fails the test.
    StaticPictures none;
    try {
        Popup::create(*layer, WIDTH, HEIGHT, none);
        FAIL() << "no error";
    } catch (std::invalid_argument const& error) {
        EXPECT_STREQ(error.what(), "Popup: the static picture \"popup_bg\" is missing");
    }
}
