#pragma once

#include "sticker/StickerQueue.h"

#include "platform/media/StickerEncoder.h"

#include <iosfwd>
#include <string>
#include <vector>

class Emoji;
class StickerSession;
struct StickerOptions;

// vexamo-sticker: composes emojis with the app's own frame and avatars on a headless graphics
// context and writes the shared picture (720 × 464, PNG or JPEG), a messenger's sticker (a
// 512 × 512 square, still or animated), many of them in one run, or a whole sticker pack.
class StickerCommand {
public:
    // 0 when everything is written; 1 for bad content or input (the message names the emoji,
    // item or file); 2 for a bad command line. Leaves the app's tables empty afterwards.
    static int run(std::vector<std::string> const& arguments, std::ostream& out, std::ostream& err);

    // Puts the job's outfits in their places and composes its emoji on the session's frame.
    static Emoji const& compose(StickerSession& session, StickerOptions const& job, std::ostream& err);
    // Composes and draws one picture or sticker; what is left (encoding it, off the frame) is
    // the work returned.
    static StickerQueue::Work draw(StickerSession& session, StickerOptions const& job, std::ostream& err);
    // The sticker of what the frame shows now, as the job's format asks; StickerError when a
    // messenger would refuse it.
    static vx::StickerEncoder::Result encode(StickerSession& session, StickerOptions const& job);
    // "512 x 512, 45 frames, 1.5 s, 80.2 KB; to fit: quality 90 → 70".
    static std::string summary(vx::StickerEncoder::Result const& sticker);
};
