#pragma once

#include <filesystem>
#include <string>

// The done tab's "Save as sticker": the frame's composition as a sticker, still and animated
// (WebP, each within what the messengers take, with its description for screen readers), with
// the scene's backdrop left out unless the user keeps it, into the photo gallery where the
// device has one, else onto the desktop. The user is told where the stickers went, or why none
// could be made.
class StickerSave {
public:
    static inline std::string const STILL_FILE = "emoji_sticker.webp";
    static inline std::string const ANIMATED_FILE = "emoji_sticker_animated.webp";
    // In the store's area "data": "1" keeps the backdrop; anything else, or nothing, leaves it out.
    static inline std::string const KEEP_BACKGROUND_KEY = "sticker_keep_background";

    static bool keep_background();
    static void set_keep_background(bool keep);

    // Runs while the busy overlay is up and takes it down (on the gallery's word, if any).
    static void save();
    static std::filesystem::path desktop_folder();
};
