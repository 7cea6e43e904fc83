/*
 * Sets up and takes down what one run shares: the app's tables, the graphics context, the stage
 * and the emoji frame. The tables are cleared before the content is loaded, and the frame is made
 * from that content, so the order of the constructor's steps matters.
 */
#include "sticker/StickerSession.h"

#include "sticker/StickerContent.h"

#include "app/AppState.h"
#include "app/EmojiFrame.h"
#include "app/util/GameConfig/Common.h"

#include "platform/core/ScopeGuard.h"
#include "platform/gfx/GraphicsContext.h"
#include "platform/gfx/Stage.h"
#include "platform/vector/PackRegistry.h"

namespace {

void clear_tables()
{
    AppState::reset();
    vx::PackRegistry::reset();
}

}

StickerSession::StickerSession(std::filesystem::path const& content)
    : m_content(content)
{
    m_context = std::make_unique<vx::GraphicsContext>(
        vx::GraphicsOptions { EmojiFrame::EMOJI_WIDTH, STAGE_HEIGHT, "vexamo-sticker", true });
    m_stage = std::make_unique<vx::Stage>(*m_context);
    clear_tables();
    // The destructor does not run when the constructor throws, so until it is dismissed this guard
    // empties the tables.
    vx::ScopeGuard on_failure([] { clear_tables(); });
    Common::os = Common::WINDOWS;
    StickerContent::load(content);
    m_frame = std::make_shared<EmojiFrame>(StickerContent::frame_pictures());
    m_stage->add_child(m_frame);
    on_failure.dismiss();
}

StickerSession::~StickerSession()
{
    // The frame is taken off the stage and let go before the tables are emptied under it.
    m_stage->remove_children();
    m_frame.reset();
    clear_tables();
}
