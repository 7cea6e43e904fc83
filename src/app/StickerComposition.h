#pragma once

#include "platform/codec/Bitmap.h"
#include "platform/media/Clip.h"
#include "platform/media/StickerCanvas.h"
#include "platform/text/TextStyle.h"

#include <string>

class EmojiFrame;

namespace vx {
class Stage;
}

// A sticker of what the emoji frame shows: its own display tree drawn again without the scene's
// backdrop (the "bg" layer, unless kept) and without the caption band (the caption's text is
// drawn dark, so it reads on a light chat), trimmed to what is drawn and fitted into a clear
// 512 × 512 square with a margin, with an optional white outline for dark chats. The frame is
// left exactly as it was shown.
class StickerComposition {
public:
    static constexpr int SIDE = 512;
    static constexpr int MARGIN = 16;
    static constexpr int OUTLINE = 8;
    static constexpr int FRAMES_PER_SECOND = 30;
    static constexpr std::uint32_t CAPTION_COLOUR = 0x222222;

    struct Options {
        bool keep_background { false };
        bool outline { false };
    };

    // The stage must be at least 512 × 512 (its back buffer is drawn into).
    StickerComposition(EmojiFrame& frame, vx::Stage& stage, Options options);

    // At another side (a pack's tray icon), margin and outline shrink with it.
    vx::Bitmap still(int side = SIDE);
    // The avatars' poses from their start, once through the longest of them, at 30 frames a
    // second; the clock of the avatars ends one loop on. The masked copy stays as the frame
    // keeps it, still.
    vx::Clip animation();
    // The longest pose of the avatars shown, in seconds.
    double pose_seconds() const;

    // For screen readers: the caption and who is in it ("Hello! (Aiko, Ben)").
    std::string description() const;

private:
    // The frame as a sticker shows it, while it lives: no backdrop unless kept, no caption
    // band, the caption's text dark. Then the frame is as it was.
    class Look {
    public:
        explicit Look(StickerComposition& owner);
        ~Look();
        Look(Look const&) = delete;
        Look& operator=(Look const&) = delete;

    private:
        StickerComposition& m_owner;
        bool m_backdrop_shown;
        bool m_band_shown;
        vx::TextStyle m_style;
    };

    vx::Bitmap draw(double scale, double x, double y, int width, int height);
    // What the frame draws now, in canvas units.
    vx::StickerCanvas::Area drawn_area();
    vx::Bitmap in_square(vx::StickerCanvas::Area const& area, int side = SIDE);
    void restart_poses();

    EmojiFrame& m_frame;
    vx::Stage& m_stage;
    Options m_options;
};
