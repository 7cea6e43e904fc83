/*
 * Renders the current emoji frame as a still and an animated WebP sticker and stores both, in the
 * device's gallery if there is one and otherwise in the desktop folder. Both stickers are encoded
 * in memory before the first is stored, so a failure in the encoding leaves no file behind. The
 * outcome goes through saved or failed, which take the busy overlay down and then tell the user.
 */
#include "app/menu/StickerSave.h"

#include "app/EmojiFrame.h"
#include "app/StickerComposition.h"
#include "app/menu/Dialog.h"
#include "app/menu/Popup.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"

#include "platform/core/Log.h"
#include "platform/device/PhotoGallery.h"
#include "platform/gfx/Stage.h"
#include "platform/media/StickerEncoder.h"
#include "platform/media/StickerFormat.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/KeyValueStore.h"
#include "platform/store/StandardDirectories.h"

#include <memory>
#include <stdexcept>
#include <system_error>

namespace {

constexpr std::string_view AREA = "data";

struct Stickers {
    vx::StickerEncoder::Result still;
    vx::StickerEncoder::Result animated;
};

// Needs a frame that is already on a stage, and throws std::logic_error otherwise; save turns that
// into the message the user sees. One composition serves both results, so they share the
// background choice, the outline and the description.
Stickers make()
{
    auto* frame = EmojiFrame::instance();
    if (!frame || !frame->stage())
        throw std::logic_error("there is no emoji frame on a stage");
    // With the outline messengers recommend for dark chats.
    StickerComposition composition(
        *frame, *frame->stage(), { .keep_background = StickerSave::keep_background(), .outline = true });
    auto const& webp = vx::StickerFormat::named("webp");
    auto description = composition.description();
    return { vx::StickerEncoder::still(composition.still(), webp, description),
        vx::StickerEncoder::animated(composition.animation(), webp, description) };
}

void saved(std::string const& where)
{
    Popup::hide();
    Dialog::show(Locale::s(Locale::t("Stickers saved to %s"), where));
}

void failed(std::string const& reason)
{
    // The log gets the reason too, since the dialog is gone once the user closes it.
    vx::Log::error("sticker: " + reason);
    Popup::hide();
    Dialog::show(Locale::s(Locale::t("The sticker could not be made: %s"), reason));
}

}

void StickerSave::save()
{
    Stickers stickers;
    try {
        stickers = make();
    } catch (std::exception const& error) {
        failed(error.what());
        return;
    }
    // The encoder lists what it altered to make a sticker fit; this goes to the log and not to the
    // user.
    for (auto const* result : { &stickers.still, &stickers.animated })
        for (auto const& change : result->changes)
            vx::Log::info("sticker: to fit, " + change);

    auto& gallery = Services::gallery();
    if (gallery.available()) {
        // Both files are in when the second reports back.
        auto left = std::make_shared<int>(2);
        // The copies of this callback share one counter, which goes from 2 to 1 on the first
        // report and to 0 on the second, whichever file is first. The counter is on the heap
        // because save has returned by the time a late report arrives.
        auto one_done = [left] {
            if (--*left == 0)
                saved(Locale::t("the gallery"));
        };
        gallery.add_file(STILL_FILE, stickers.still.bytes, "image/webp", one_done);
        gallery.add_file(ANIMATED_FILE, stickers.animated.bytes, "image/webp", one_done);
        return;
    }
    try {
        // An error in making the folder is dropped here; what decides is whether the two writes
        // below go through.
        std::error_code ignored;
        std::filesystem::create_directories(desktop_folder(), ignored);
        vx::AtomicFile::write(desktop_folder() / STILL_FILE, stickers.still.bytes);
        vx::AtomicFile::write(desktop_folder() / ANIMATED_FILE, stickers.animated.bytes);
    } catch (std::runtime_error const& error) {
        failed(error.what());
        return;
    }
    saved(desktop_folder().string());
}

bool StickerSave::keep_background()
{
    return Services::store().get(AREA, KEEP_BACKGROUND_KEY) == "1";
}

void StickerSave::set_keep_background(bool keep)
{
    Services::store().set(AREA, KEEP_BACKGROUND_KEY, keep ? "1" : "0");
}

std::filesystem::path StickerSave::desktop_folder()
{
    return Services::directories().desktop();
}
