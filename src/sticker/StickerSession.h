#pragma once

#include <filesystem>
#include <memory>

class EmojiFrame;

namespace vx {
class GraphicsContext;
class Stage;
}

// What one run of the sticker program makes once and uses for every sticker it draws: the
// headless graphics context and stage, the content in the app's tables and the app's emoji
// frame. The tables are empty again when it ends, however it ends.
class StickerSession {
public:
    // 512 × 512 of back buffer for a sticker, 720 × 464 for the shared picture.
    static constexpr int STAGE_HEIGHT = 512;

    // Throws StickerError naming a missing or damaged content file.
    explicit StickerSession(std::filesystem::path const& content);
    ~StickerSession();
    StickerSession(StickerSession const&) = delete;
    StickerSession& operator=(StickerSession const&) = delete;

    std::filesystem::path const& content() const { return m_content; }
    EmojiFrame& frame() const { return *m_frame; }
    vx::Stage& stage() const { return *m_stage; }

private:
    std::filesystem::path m_content;
    std::unique_ptr<vx::GraphicsContext> m_context;
    std::unique_ptr<vx::Stage> m_stage;
    std::shared_ptr<EmojiFrame> m_frame;
};
