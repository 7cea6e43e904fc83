#pragma once

#include <filesystem>
#include <string>

// The done tab's "Save as sticker": the frame's composition as a clear sticker, still and
// animated (WebP, each within what the messengers take, with its description for screen
// readers), into the photo gallery where the device has one, else onto the desktop. The user
// is told where the stickers went, or why none could be made.
class StickerSave {
public:
    static inline std::string const STILL_FILE = "emoji_sticker.webp";
    static inline std::string const ANIMATED_FILE = "emoji_sticker_animated.webp";

    // Runs while the busy overlay is up and takes it down (on the gallery's word, if any).
    static void save();
    static std::filesystem::path desktop_folder();
};
