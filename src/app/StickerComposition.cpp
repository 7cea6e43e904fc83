/*
 * Draws the emoji frame's own display tree into the stage's back buffer and reads it back as a
 * still or as the frames of a clip. Both ways put a Look on the frame first, measure what is
 * drawn, then draw again, scaled to fit a square. The avatars, the caption and the skeleton clock
 * are shared with the live app, so the Look restores what it changed when it ends, while the clock
 * stays advanced after a clip.
 */
#include "app/StickerComposition.h"

#include "app/EmojiFrame.h"
#include "app/Mannequin.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"

#include "platform/gfx/Stage.h"
#include "platform/skeleton/Skeleton.h"
#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeletondata/Animation.h"
#include "platform/ui/TextInput.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// The order here is also the order of the names in description().
constexpr char const* PLACES[] = { "p1", "p2", "p3" };
// The trim is measured at half size: a quarter of the pixels to read, and two pixels of slack
// for what the smaller picture rounds away.
constexpr double MEASURE_SCALE = 0.5;
constexpr int MEASURE_SLACK = 2;

// A place without a holder counts as not shown.
bool shown(EmojiFrame const& frame, char const* place)
{
    auto const* holder = frame.holder(place);
    return holder && holder->visible();
}

}

StickerComposition::StickerComposition(EmojiFrame& frame, vx::Stage& stage, Options options)
    : m_frame(frame)
    , m_stage(stage)
    , m_options(options)
{
    if (stage.stage_width() < SIDE || stage.stage_height() < SIDE)
        throw std::invalid_argument("StickerComposition: the stage is " + std::to_string(int(stage.stage_width()))
            + " x " + std::to_string(int(stage.stage_height())) + "; a sticker needs 512 x 512 of it");
}

// The initialisers record the present state before the body changes it; the destructor depends on
// that.
StickerComposition::Look::Look(StickerComposition& owner)
    : m_owner(owner)
    , m_backdrop_shown(owner.m_frame.holder("bg")->visible())
    , m_band_shown(EmojiFrame::caption->child_at(0)->visible())
    , m_style(EmojiFrame::caption->text_style())
{
    auto& caption = *EmojiFrame::caption;
    // Keeping the background never reveals a backdrop that was hidden already.
    owner.m_frame.holder("bg")->set_visible(m_backdrop_shown && owner.m_options.keep_background);
    caption.child_at(0)->set_visible(false);
    auto dark = m_style;
    dark.color = CAPTION_COLOUR;
    caption.set_text_style(dark);
    // The caption draws its text anew in the next frame's update; a sticker cannot wait for it.
    owner.m_stage.advance_frame(0);
}

StickerComposition::Look::~Look()
{
    m_owner.m_frame.holder("bg")->set_visible(m_backdrop_shown);
    EmojiFrame::caption->child_at(0)->set_visible(m_band_shown);
    EmojiFrame::caption->set_text_style(m_style);
}

vx::Bitmap StickerComposition::draw(double scale, double x, double y, int width, int height)
{
    auto transform = vx::Matrix::translation(static_cast<float>(x), static_cast<float>(y))
        * vx::Matrix::scaling(static_cast<float>(scale), static_cast<float>(scale));
    m_stage.draw_to_back_buffer(*m_frame.background, transform, 1, 0x00000000);
    return m_stage.read_back_buffer(0, 0, width, height);
}

// Converts the half-size measurement back to canvas units and widens it by the slack, but never
// past the canvas. A small area with x 10 and width 20 becomes left 20 - 2 = 18 and right 60 + 2 =
// 62, so 44 wide if the canvas reaches that far.
vx::StickerCanvas::Area StickerComposition::drawn_area()
{
    int width = static_cast<int>(std::ceil(EmojiFrame::EMOJI_WIDTH * MEASURE_SCALE));
    int height = static_cast<int>(std::ceil(EmojiFrame::CANVAS_HEIGHT * MEASURE_SCALE));
    auto small = vx::StickerCanvas::drawn_area(draw(MEASURE_SCALE, 0, 0, width, height));
    // An empty area is returned before the slack is added; otherwise it would gain a size and
    // in_square() could not refuse it.
    if (small.empty())
        return small;
    int left = std::max(0, static_cast<int>(small.x / MEASURE_SCALE) - MEASURE_SLACK);
    int top = std::max(0, static_cast<int>(small.y / MEASURE_SCALE) - MEASURE_SLACK);
    int right = std::min(
        EmojiFrame::EMOJI_WIDTH, static_cast<int>(std::ceil((small.x + small.width) / MEASURE_SCALE)) + MEASURE_SLACK);
    int bottom = std::min(static_cast<int>(EmojiFrame::CANVAS_HEIGHT),
        static_cast<int>(std::ceil((small.y + small.height) / MEASURE_SCALE)) + MEASURE_SLACK);
    return { left, top, right - left, bottom - top };
}

vx::Bitmap StickerComposition::in_square(vx::StickerCanvas::Area const& area, int side)
{
    if (area.empty())
        throw std::invalid_argument("StickerComposition: the emoji frame draws nothing to make a sticker of");
    // Whole-number division scales the margin: a side of 96 gets 16 * 96 / 512 = 3.
    auto place = vx::StickerCanvas::fit(area, side, MARGIN * side / SIDE);
    auto picture = draw(place.scale, place.x, place.y, side, side);
    if (m_options.outline)
        vx::StickerCanvas::add_outline(picture, std::max(1, OUTLINE * side / SIDE));
    return picture;
}

vx::Bitmap StickerComposition::still(int side)
{
    // The upper limit is the size the constructor made sure the stage has.
    if (side <= 0 || side > SIDE)
        throw std::invalid_argument(
            "StickerComposition: a side of " + std::to_string(side) + "; 1 to 512 can be drawn");
    // Must live until the square is drawn, as both measuring and drawing need the altered frame.
    Look look(*this);
    return in_square(drawn_area(), side);
}

// Gives 0 when no avatar shown has an animation.
double StickerComposition::pose_seconds() const
{
    double longest = 0;
    for (auto const* place : PLACES) {
        auto found = EmojiFrame::mannequin.find(place);
        if (!shown(m_frame, place) || found == EmojiFrame::mannequin.end())
            continue;
        if (auto const* pose = found->second->skeleton().animation())
            longest = std::max(longest, static_cast<double>(pose->duration));
    }
    return longest;
}

// Needs a mannequin for every place shown, since at() throws for a missing one.
void StickerComposition::restart_poses()
{
    for (auto const* place : PLACES)
        if (shown(m_frame, place))
            EmojiFrame::mannequin.at(place)->setPose();
}

vx::Clip StickerComposition::animation()
{
    Look look(*this);
    restart_poses();
    // A pose of 1.25 seconds gives 37.5, rounded to 38 frames; without a pose there is still one
    // frame.
    int count = std::max(1, static_cast<int>(std::lround(pose_seconds() * FRAMES_PER_SECOND)));
    double step = 1.0 / FRAMES_PER_SECOND;
    // The trim holds every frame: one pass to measure, one to draw.
    vx::StickerCanvas::Area area;
    for (int i = 0; i < count; ++i) {
        // One common area for all frames keeps scale and position steady, so the figure does not
        // jump as its outline changes.
        area = area.joined(drawn_area());
        Assets::skeleton_clock.advance(step);
    }
    // The second pass must start from the same pose as the first, or it would draw frames the trim
    // was not measured for.
    restart_poses();
    vx::Clip clip;
    clip.frames_per_second = FRAMES_PER_SECOND;
    for (int i = 0; i < count; ++i) {
        clip.frames.push_back(in_square(area));
        Assets::skeleton_clock.advance(step);
    }
    return clip;
}

std::string StickerComposition::description() const
{
    std::string names;
    for (auto const* place : PLACES) {
        if (!shown(m_frame, place))
            continue;
        // A place without a player, a config or a name is left out rather than named blank.
        auto player = GameState::config_players.find(place);
        if (player == GameState::config_players.end())
            continue;
        auto config = GameState::config_list.find(player->second);
        if (config == GameState::config_list.end() || !config->second || config->second->name.empty())
            continue;
        names += (names.empty() ? "" : ", ") + config->second->name;
    }
    auto caption = EmojiFrame::caption ? EmojiFrame::caption->text() : std::string();
    // Brackets are used only when there are both a caption and names; otherwise the one that
    // exists stands alone.
    if (names.empty())
        return caption;
    return caption.empty() ? names : caption + " (" + names + ")";
}
