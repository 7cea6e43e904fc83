/*
 * Turns a request for an emoji into a texture through a list of jobs passed between a background
 * thread and the main loop. picture() and prefetch() queue a job by its key; the background thread
 * reads its PNG or draws its layers and posts the result; step(), run after a frame, uploads,
 * dresses and composes piece by piece until keep() stores the texture. The job list is touched on
 * the main loop alone: background tasks carry copies and look their job up again by key. One
 * canvas, scene and set of avatars serves all jobs, so compose() has to leave them ready for the
 * next.
 */
#include "app/menu/PersonalThumbnails.h"

#include "app/Mannequin.h"
#include "app/util/Assets.h"
#include "app/util/GameConfig/Emoji.h"
#include "app/util/GameConfig/PlayerConfig.h"
#include "app/util/GameState.h"
#include "app/util/GameUtil.h"

#include "platform/codec/Digest.h"
#include "platform/codec/Png.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/gfx/ColorMatrixFilter.h"
#include "platform/gfx/Container.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/RenderTexture.h"
#include "platform/gfx/Texture.h"
#include "platform/store/AtomicFile.h"
#include "platform/vector/Drawing.h"
#include "platform/vector/DrawingChild.h"
#include "platform/vector/PackRegistry.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace {

// Bump when what a thumbnail shows for the same key changes, so old files are not used.
constexpr char const* KEY_FORMAT = "2";
constexpr std::array<std::string_view, 5> LAYERS { "bg", "mg", "fg", "fg2", "p1_1_mask" };
constexpr std::array<std::string_view, 4> PLACES { "p1", "p1_1", "p2", "p3" };
// Emojis whose file is read or layers drawn at once: each holds about a megabyte of layers.
constexpr std::size_t STARTED_AT_ONCE = 3;
// A composition that missed pictures this often draws what it misses itself: what the background
// thread drew was pushed out of the pictures' budget before it was used.
constexpr int MISSES_BEFORE_DRAWING = 2;

// A missing place, an empty id and an id the player list does not hold all come out as null, which
// subject_of() takes as nobody standing there.
std::shared_ptr<PlayerConfig const> player_in(std::string_view place)
{
    auto id = GameState::config_players.find(place);
    if (id == GameState::config_players.end() || id->second.empty())
        return nullptr;
    auto player = GameState::config_list.find(id->second);
    return player == GameState::config_list.end() ? nullptr : player->second;
}

// With id 7, gender 1, skin 2 and a preview item 31 of type "hat" this gives "7/1/2/hat=31".
// dress_next() compares the same text, so whatever changes an avatar's outfit must be in it, or
// the avatar keeps its old clothes.
std::string look_of(PlayerConfig const* player)
{
    if (!player)
        return "default";
    std::string look = player->id + "/" + std::to_string(player->gender) + "/" + std::to_string(player->skin);
    if (auto preview = player->presets.find("preview"); preview != player->presets.end())
        for (auto const& [type, id] : preview->second)
            look += "/" + type + "=" + std::to_string(id);
    return look;
}

// Puts the emoji's own settings into the key, so that an edited pose, outfit set or fixed face
// gets a new thumbnail without a new KEY_FORMAT.
std::string record_of(Emoji const& emoji)
{
    std::string text = emoji.id + "/" + emoji.frame_name + "/" + std::to_string(emoji.avatar_count);
    for (auto const* pose : { &emoji.player_1, &emoji.player_1_1, &emoji.player_2, &emoji.player_3 })
        text += "/" + *pose;
    for (auto value : { emoji.player_1_equip_set, emoji.player_1_1_equip_set, emoji.player_2_equip_set,
             emoji.player_3_equip_set, emoji.player_1_fixed_brow, emoji.player_1_fixed_eye, emoji.player_1_fixed_mouth,
             emoji.player_1_face_fixed_marking, emoji.player_2_fixed_brow, emoji.player_2_fixed_eye,
             emoji.player_2_fixed_mouth, emoji.player_2_face_fixed_marking, emoji.player_3_fixed_brow,
             emoji.player_3_fixed_eye, emoji.player_3_fixed_mouth, emoji.player_3_face_fixed_marking })
        text += "/" + std::to_string(value);
    return text;
}

std::shared_ptr<vx::ColorMatrixFilter> greyed()
{
    auto filter = std::make_shared<vx::ColorMatrixFilter>();
    filter->adjust_saturation(-1);
    filter->adjust_brightness(0.25F);
    filter->adjust_contrast(-0.4F);
    return filter;
}

// A file that cannot be opened is the ordinary case of a thumbnail not made yet, so it is answered
// with nullopt and not logged.
std::optional<std::vector<std::uint8_t>> read_file(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}

// A height of 192 on the canvas of 384 makes m_scale 0.5. The budget takes its clock from m_loop,
// which therefore has to stay declared before m_budget.
PersonalThumbnails::PersonalThumbnails(Options options)
    : m_options(std::move(options))
    , m_scale(static_cast<double>(m_options.height) / GameUtil::EMOJI_CANVAS_HEIGHT)
    , m_canvas(std::make_shared<vx::Container>())
    , m_loop(&vx::MainLoop::current())
    , m_budget(m_loop->clock(), m_options.budget)
{
    if (m_options.width <= 0 || m_options.height <= 0)
        throw std::invalid_argument("PersonalThumbnails: a thumbnail needs a size");
    m_scene = std::make_unique<EmojiScene>(*m_canvas, m_clock,
        [this](std::string const& layer, Emoji const&, vx::DrawingChild const&) { return composing_layer(layer); });
    // The avatar's own name is the place without its "p": "1_1" for "p1_1". Its pictures come from
    // m_pictures, which notes the ones it lacks for draw_missed() to collect.
    for (auto key : PLACES)
        m_avatars[std::string(key)] = std::make_unique<Mannequin>(std::string(key.substr(1)), m_clock,
            [this](vx::DrawingChild const& child, int scale) { return m_pictures.take(child, scale); });
    m_scene->seat(m_avatars);
    // Each avatar is dressed before its first composition, one per step.
    m_scene->mark_dressed();
    m_template = std::make_unique<vx::Drawing>(vx::PackRegistry::drawing("emoticon_emoji"));
    m_target = vx::RenderTexture::create(
        static_cast<float>(m_options.width), static_cast<float>(m_options.height), false, 1);
}

PersonalThumbnails::~PersonalThumbnails() = default;

// The scene calls this from inside compose(). A layer the job does not have, or a call while no
// job is being composed, gets an image without a texture, so the scene never receives null.
std::shared_ptr<vx::Image> PersonalThumbnails::composing_layer(std::string const& layer) const
{
    if (m_composing)
        if (auto found = m_composing->layers.find(layer); found != m_composing->layers.end())
            return found->second;
    return std::make_shared<vx::Image>(nullptr);
}

// An empty "p2" gives the user with `greyed` set, while "p1" and "p1_1" are never greyed. Without
// a player in "p1" the user is GameState::me.
PersonalThumbnails::Subject PersonalThumbnails::subject_of(std::string const& place) const
{
    auto own = player_in("p1");
    if (!own)
        own = GameState::me;
    if (place == "p1" || place == "p1_1")
        return { own, false };
    if (auto placed = player_in(place))
        return { placed, false };
    return { own, true };
}

std::string PersonalThumbnails::key_of(Emoji const& emoji) const
{
    std::string text = std::string(KEY_FORMAT) + "|" + Assets::content_version + "|" + std::to_string(m_options.width)
        + "x" + std::to_string(m_options.height) + "|" + record_of(emoji);
    // An avatar_count of 1 covers "p1" and "p2". "p1_1" needs no part of its own in the key, since
    // it shows the same player as "p1".
    int places = static_cast<int>(emoji.avatar_count) + 1;
    for (int slot = 1; slot <= places; ++slot) {
        auto subject = subject_of("p" + std::to_string(slot));
        text += "|" + look_of(subject.player.get()) + (subject.greyed ? "/greyed" : "");
    }
    // Outside data (names, items) must not reach a file name: the name is a digest.
    return vx::Digest::sha256_hex(text);
}

std::shared_ptr<vx::Texture> PersonalThumbnails::picture(Emoji const& emoji)
{
    auto key = key_of(emoji);
    if (auto found = m_index.find(key); found != m_index.end()) {
        // Moving the entry to the front marks it as used last, which evict() relies on. splice()
        // relinks the list node without copying it, so the iterator in m_index stays valid.
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        m_latest[emoji.id] = key;
        return found->second->texture;
    }
    want(emoji, true);
    // The thumbnail before, while the new one is made.
    if (auto latest = m_latest.find(emoji.id); latest != m_latest.end())
        if (auto found = m_index.find(latest->second); found != m_index.end())
            return found->second->texture;
    return nullptr;
}

// New jobs join the back in the order given; one already queued keeps its place.
void PersonalThumbnails::prefetch(std::vector<Emoji const*> const& emojis)
{
    for (auto const* emoji : emojis)
        if (!m_index.contains(key_of(*emoji)))
            want(*emoji, false);
}

// Keeps at most one job per key: a key already listed is moved to the front when `first` is set
// and otherwise left where it is.
void PersonalThumbnails::want(Emoji const& emoji, bool first)
{
    auto key = key_of(emoji);
    // An older look of the same emoji that is not under way is not wanted any more.
    std::erase_if(m_jobs,
        [&](Job const& job) { return job.emoji == emoji.id && job.key != key && job.stage == Job::Stage::Waiting; });
    auto job = std::find_if(m_jobs.begin(), m_jobs.end(), [&](Job const& each) { return each.key == key; });
    if (job == m_jobs.end())
        m_jobs.insert(first ? m_jobs.begin() : m_jobs.end(), Job { emoji.id, key });
    else if (first)
        m_jobs.splice(m_jobs.begin(), m_jobs, job);
    start_waiting();
    wake_up();
}

void PersonalThumbnails::wake_up() const
{
    if (wake)
        wake();
}

// Jobs that are read, drawn or composable count as well, not only those on the background thread.
// A job thus holds its place from its start until finish(), which bounds the bitmaps and layers
// alive at one time.
std::size_t PersonalThumbnails::under_way() const
{
    return static_cast<std::size_t>(
        std::count_if(m_jobs.begin(), m_jobs.end(), [](Job const& job) { return job.stage != Job::Stage::Waiting; }));
}

void PersonalThumbnails::start_waiting()
{
    for (auto& job : m_jobs) {
        if (under_way() >= STARTED_AT_ONCE)
            return;
        if (job.stage == Job::Stage::Waiting)
            load_or_draw(job);
    }
}

bool PersonalThumbnails::busy() const
{
    return !m_jobs.empty();
}

void PersonalThumbnails::advance_time(double)
{
    m_budget.frame_began();
    // Posted from inside the frame, it runs as soon as the frame is done.
    post([](PersonalThumbnails& maker) { maker.work_after_frame(); });
}

void PersonalThumbnails::work_after_frame()
{
    // When take() refuses, nothing is touched: the jobs stay listed, busy() stays true and a later
    // frame tries again.
    if (!m_budget.take())
        return;
    // Room is checked before a step and not during it, so the work can overrun by the length of
    // one step at most.
    while (m_budget.has_room() && step())
        ++m_steps;
    // Steps that finished a job have freed its place, so waiting jobs can start now.
    start_waiting();
    if (!busy())
        trim_folder();
}

// Passes over jobs that wait or are in the background, so a later job that is ready can overtake
// an earlier one. Each case that does work returns at once, because finish() and compose() may
// erase the very job the loop stands on.
bool PersonalThumbnails::step()
{
    for (auto& job : m_jobs) {
        switch (job.stage) {
        case Job::Stage::Read: {
            // The key, emoji and bitmap are taken out first, since finish() destroys the job that
            // holds them. The bitmap came from the folder, so keep() is told not to write it
            // again.
            auto key = job.key;
            auto emoji = job.emoji;
            auto bitmap = std::move(*job.read);
            finish(key);
            keep(emoji, key, std::move(bitmap), false);
            return true;
        }
        case Job::Stage::LayersDrawn:
            upload_layers(job);
            return true;
        case Job::Stage::Composable:
            // One avatar dressed, or the composition, per step: each packs and uploads a page.
            if (!dress_next(job))
                compose(job);
            return true;
        case Job::Stage::Waiting:
        case Job::Stage::Background:
            break;
        }
    }
    return false;
}

// The weak pointer is locked only when the posted call runs, so a result that arrives after the
// maker is gone is dropped. This needs the maker to be owned by a shared_ptr: otherwise
// weak_from_this() is empty and nothing posted ever runs.
void PersonalThumbnails::post(std::function<void(PersonalThumbnails&)> then)
{
    std::weak_ptr<PersonalThumbnails> self = weak_from_this();
    m_loop->post([self, then = std::move(then)] {
        if (auto maker = self.lock())
            then(*maker);
    });
}

void PersonalThumbnails::load_or_draw(Job& job)
{
    if (m_options.folder.empty()) {
        draw_layers(job);
        return;
    }
    job.stage = Job::Stage::Background;
    // The path and key are worked out here, on the main loop, and copied into the task, which must
    // not reach into the job.
    m_background.submit([this, file = file_of(job.key), key = job.key] {
        std::optional<vx::Bitmap> bitmap;
        if (auto bytes = read_file(file)) {
            try {
                bitmap = vx::Png::decode(*bytes, std::max(m_options.width, m_options.height));
                // Its time says when it was used last, for trimming the folder.
                std::error_code ignored;
                std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now(), ignored);
            } catch (std::exception const& error) {
                vx::Log::warning("PersonalThumbnails: " + file.string() + ": " + error.what() + "; drawn again");
            }
        }
        post([key, bitmap = std::move(bitmap)](PersonalThumbnails& maker) mutable {
            auto* read = maker.find_job(key);
            if (!read)
                return;
            // A missing file, one that failed to decode and one of another size all take the same
            // way on: the layers are drawn as if there had been no file.
            bool fits
                = bitmap && bitmap->width() == maker.m_options.width && bitmap->height() == maker.m_options.height;
            if (fits) {
                read->read = std::move(bitmap);
                read->stage = Job::Stage::Read;
                maker.wake_up();
            } else {
                maker.draw_layers(*read);
            }
        });
    });
}

void PersonalThumbnails::draw_layers(Job& job)
{
    auto record = Assets::emoji_list.find(job.emoji);
    if (record == Assets::emoji_list.end() || !m_template->goto_frame(record->second.frame_name)) {
        finish(job.key);
        return;
    }
    // The task gets its own list of children, because m_template is turned to another frame for
    // the next job while this one may still be drawing.
    std::vector<vx::DrawingChild> children;
    for (auto const& child : m_template->children())
        if (std::ranges::find(LAYERS, child.name()) != LAYERS.end())
            children.push_back(child);
    job.stage = Job::Stage::Background;
    m_background.submit([this, key = job.key, children = std::move(children), scale = m_scale] {
        std::map<std::string, vx::Bitmap, std::less<>> bitmaps;
        // emplace() keeps the first bitmap when two children share a name.
        for (auto const& child : children)
            bitmaps.emplace(child.name(), GameUtil::getEmojiFromDrawing(child, scale));
        post([key, bitmaps = std::move(bitmaps)](PersonalThumbnails& maker) mutable {
            if (auto* drawn = maker.find_job(key)) {
                drawn->drawn_layers = std::move(bitmaps);
                drawn->stage = Job::Stage::LayersDrawn;
                maker.wake_up();
            }
        });
    });
}

void PersonalThumbnails::upload_layers(Job& job)
{
    // The texture is told the scale its bitmap was drawn at, the same one by which compose()
    // shrinks the canvas.
    for (auto& [layer, bitmap] : job.drawn_layers)
        job.layers[layer]
            = std::make_shared<vx::Image>(vx::Texture::from_bitmap(std::move(bitmap), static_cast<float>(m_scale)));
    job.drawn_layers.clear();
    job.stage = Job::Stage::Composable;
}

// std::list leaves its nodes in place, so the pointer survives jobs being added or moved and ends
// only when this job is erased.
PersonalThumbnails::Job* PersonalThumbnails::find_job(std::string const& key)
{
    auto found = std::find_if(m_jobs.begin(), m_jobs.end(), [&](Job const& job) { return job.key == key; });
    return found == m_jobs.end() ? nullptr : &*found;
}

void PersonalThumbnails::finish(std::string const& key)
{
    std::erase_if(m_jobs, [&](Job const& job) { return job.key == key; });
}

void PersonalThumbnails::compose(Job& job)
{
    auto record = Assets::emoji_list.find(job.emoji);
    std::string emoji = job.emoji;
    std::string key = job.key;
    // An outfit or a placed player may have changed since the job was queued. The avatars would
    // then show the new look under the old key, so the job is dropped; the next picture() call
    // queues one with the right key.
    if (record == Assets::emoji_list.end() || key_of(record->second) != key) {
        finish(key);
        return;
    }
    // Ends a possible endless round: with `missed` at 0 or 1 the lacking pictures go to the
    // background thread, from 2 on they are drawn on the spot.
    m_pictures.set_drawing_missed(job.missed >= MISSES_BEFORE_DRAWING);
    // The holders are shared by all jobs, so the filter is also cleared for places that are not
    // greyed; otherwise the grey of one emoji would carry over to the next.
    for (auto const& [place, avatar] : m_avatars) {
        auto subject = subject_of(place);
        avatar->set_subject(emoji, subject.player);
        m_scene->holder(place)->set_filter(subject.greyed ? greyed() : nullptr);
    }
    // Set only around compose(), since composing_layer() reads it and the job may be erased a few
    // lines on.
    m_composing = &job;
    bool composed = m_scene->compose(record->second);
    m_composing = nullptr;
    m_pictures.set_drawing_missed(false);
    if (composed && draw_missed(job)) {
        // The pose may have dressed an avatar again without some picture: all of them are.
        m_worn.clear();
        // The job keeps its layer images, so when its pictures arrive only the dressing and
        // composing are repeated. The holders are emptied because another job may be composed in
        // between.
        for (auto name : LAYERS)
            m_scene->holder(name)->remove_children();
        return;
    }
    if (composed) {
        m_target->draw(*m_canvas, vx::Matrix::scaling(m_scale, m_scale));
        ++m_composed;
    }
    // The layers go with their job.
    for (auto name : LAYERS)
        m_scene->holder(name)->remove_children();
    // The job goes before keep() calls `ready`, so a listener that asks for pictures finds the
    // list up to date. From here `job` is gone and only the copies of its emoji and key may be
    // used. A failed composition ends here too, without a thumbnail.
    finish(key);
    if (composed)
        keep(emoji, key, m_target->read_pixels(), true);
}

bool PersonalThumbnails::draw_missed(Job& job)
{
    auto missed = m_pictures.take_missed();
    if (missed.empty())
        return false;
    ++job.missed;
    job.stage = Job::Stage::Background;
    m_background.submit([this, key = job.key, missed = std::move(missed)]() mutable {
        AvatarPictures::draw(missed);
        post([key, missed = std::move(missed)](PersonalThumbnails& maker) mutable {
            // The pictures are added before the job becomes composable, so its next try finds
            // them, and they are added even if the job is no longer listed.
            maker.m_pictures.add(std::move(missed));
            if (auto* waiting = maker.find_job(key)) {
                waiting->stage = Job::Stage::Composable;
                maker.wake_up();
            }
        });
    });
    return true;
}

// Four places with new looks take four steps when no picture is missing, and the fifth finds
// nothing to dress and composes. The avatars stay dressed between jobs, so emojis that show the
// same players skip all of this.
bool PersonalThumbnails::dress_next(Job& job)
{
    for (auto const& [place, avatar] : m_avatars) {
        auto subject = subject_of(place);
        auto look = look_of(subject.player.get());
        if (auto worn = m_worn.find(place); worn != m_worn.end() && worn->second == look)
            continue;
        // Dressing is the costly part: only a place whose player or outfit changed is dressed
        // again; the pose, the outfit set and the fixed face follow the emoji when composing.
        avatar->set_subject(job.emoji, subject.player);
        m_pictures.set_drawing_missed(job.missed >= MISSES_BEFORE_DRAWING);
        avatar->update_equip();
        m_pictures.set_drawing_missed(false);
        m_worn[place] = look;
        // The avatar lacks some pictures, so its look is forgotten and it is dressed again once
        // they are drawn.
        if (draw_missed(job))
            m_worn.erase(place);
        return true;
    }
    return false;
}

void PersonalThumbnails::keep(std::string const& emoji, std::string const& key, vx::Bitmap bitmap, bool to_disk)
{
    if (to_disk && !m_options.folder.empty()) {
        m_written = true;
        // The task takes a copy of the bitmap, because the original is moved into the texture
        // below.
        m_background.submit([file = file_of(key), folder = m_options.folder, picture = bitmap] {
            try {
                std::filesystem::create_directories(folder);
                vx::AtomicFile::write(file, vx::Png::encode(picture));
            } catch (std::exception const& error) {
                vx::Log::warning(std::string("PersonalThumbnails: not kept on disk: ") + error.what());
            }
        });
    }
    // Counts four bytes a pixel twice, for bitmap and texture: 360 by 192 makes 552,960 bytes, so
    // the default 24 MiB hold 45 thumbnails. evict() subtracts by the same formula, and the two
    // must change together or m_bytes drifts.
    std::size_t bytes = 2 * static_cast<std::size_t>(bitmap.width()) * bitmap.height() * 4;
    auto texture = vx::Texture::from_bitmap(std::move(bitmap));
    m_entries.push_front(Entry { key, texture });
    m_index[key] = m_entries.begin();
    m_latest[emoji] = key;
    m_bytes += bytes;
    evict();
    if (ready)
        ready(emoji);
}

// Drops entries from the back, the least recently used, but always leaves one, so the thumbnail
// keep() has just put in front survives even a budget smaller than itself. m_latest may still name
// a dropped key, which is why picture() looks that key up in m_index again.
void PersonalThumbnails::evict()
{
    while (m_bytes > m_options.memory_bytes && m_entries.size() > 1) {
        auto const& last = m_entries.back();
        m_bytes -= 2 * static_cast<std::size_t>(last.texture->pixel_width()) * last.texture->pixel_height() * 4;
        // `last` refers into the entry, so its key has to be used before pop_back().
        m_index.erase(last.key);
        m_entries.pop_back();
    }
}

void PersonalThumbnails::trim_folder()
{
    // Clears the flag while testing it, so a build-up that wrote nothing does not scan the folder.
    if (!std::exchange(m_written, false))
        return;
    m_background.submit([folder = m_options.folder, budget = m_options.disk_bytes] {
        struct File {
            std::filesystem::path path;
            std::filesystem::file_time_type used;
            std::uintmax_t size;
        };
        std::vector<File> files;
        try {
            for (auto const& each : std::filesystem::directory_iterator(folder)) {
                std::error_code ignored;
                // Files with another extension are neither counted nor removed.
                if (each.path().extension() == ".png" && each.is_regular_file(ignored))
                    files.push_back({ each.path(), each.last_write_time(ignored), each.file_size(ignored) });
            }
        } catch (std::filesystem::filesystem_error const& error) {
            vx::Log::warning(std::string("PersonalThumbnails: the folder is not trimmed: ") + error.what());
            return;
        }
        // Newest use first, then a running sum: files of 20, 10 and 5 MiB add up to 20, 30 and 35,
        // so with a budget of 32 the third is removed. The sum includes removed files, so
        // everything older goes as well, however small.
        std::sort(files.begin(), files.end(), [](File const& a, File const& b) { return a.used > b.used; });
        std::uintmax_t kept = 0;
        for (auto const& file : files) {
            kept += file.size;
            std::error_code ignored;
            if (kept > budget)
                std::filesystem::remove(file.path, ignored);
        }
    });
}

std::filesystem::path PersonalThumbnails::file_of(std::string const& key) const
{
    return m_options.folder / (key + ".png");
}

void PersonalThumbnails::finish_background_work()
{
    // What run_pending() runs may submit more work: a read that finds no file submits the drawing
    // of the layers, which takes a second round. The fixed count bounds the wait, and no frame is
    // begun here.
    for (int round = 0; round < 8; ++round) {
        m_background.wait_idle();
        m_loop->run_pending();
    }
}
