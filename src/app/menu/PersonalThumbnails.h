#pragma once

#include "app/EmojiScene.h"
#include "app/menu/AvatarPictures.h"

#include "platform/codec/Bitmap.h"
#include "platform/core/BackgroundQueue.h"
#include "platform/core/FrameBudget.h"
#include "platform/gfx/Animatable.h"
#include "platform/skeleton/SkeletonClock.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Emoji;
class PlayerConfig;

namespace vx {
class Container;
class Drawing;
class Image;
class MainLoop;
class RenderTexture;
class Texture;
}

// Each emoji drawn with the user's own avatar, for the cells of the emoji grid: the frame's own
// composition (an EmojiScene with avatars of its own, off screen) at the cell's size. The user
// stands in "p1" and its copy; "p2" and "p3" show the players placed there, or the user again,
// greyed. Everything that can be is done on a background thread: reading the files, drawing the
// template's layers and the pictures the avatars wear. The main thread only uploads and composes
// what is ready, after each frame and only in the time the frame's own work leaves (FrameBudget),
// the ones asked for last first. Thumbnails are keyed by what they show (content version, emoji,
// outfits, size), kept in memory within a byte budget and as PNG files in a folder, so a new start
// finds them; the folder is kept within its own budget, the files used least recently going first.
class PersonalThumbnails : public vx::Animatable, public std::enable_shared_from_this<PersonalThumbnails> {
public:
    static constexpr std::size_t MEMORY_BYTES = std::size_t { 24 } << 20;
    static constexpr std::size_t DISK_BYTES = std::size_t { 32 } << 20;

    struct Options {
        // The thumbnail in pixels; the canvas is scaled by height / 384.
        int width { 360 };
        int height { 192 };
        // Where the PNG files go; empty keeps nothing on disk.
        std::filesystem::path folder {};
        std::size_t memory_bytes { MEMORY_BYTES };
        std::size_t disk_bytes { DISK_BYTES };
        vx::FrameBudget::Limits budget {};
    };

    // Needs a graphics context, the template, the skeleton pack and a main loop, whose clock
    // measures the frames.
    explicit PersonalThumbnails(Options options);
    ~PersonalThumbnails() override;

    // The thumbnail of `emoji` as the players look now, or null while it is made (it is made
    // before the ones asked for earlier).
    std::shared_ptr<vx::Texture> picture(Emoji const& emoji);
    // Makes these too, after everything asked for.
    void prefetch(std::vector<Emoji const*> const& emojis);
    // Called with the emoji's id when a thumbnail asked for is ready.
    std::function<void(std::string const& emoji_id)> ready;
    // The maker has work for the next frames: it wants to be advanced again.
    std::function<void()> wake;

    // What the thumbnail of `emoji` shows, as a key: the same for the same look.
    std::string key_of(Emoji const& emoji) const;

    // A frame begins: once it is done, what it leaves of its interval goes to the main thread's
    // part of the work (posted to run after the frame).
    void advance_time(double seconds) override;
    // Done until more is asked for; `wake` is called then.
    bool is_complete() const override { return !busy(); }
    bool busy() const;
    // Bytes of the thumbnails in memory (the bitmap each keeps and its texture).
    std::size_t bytes() const { return m_bytes; }
    // Thumbnails composed (not read from a file) since the maker was made.
    std::size_t composed() const { return m_composed; }
    // Main-thread steps run (uploads and compositions), and the pictures of the avatars.
    std::size_t steps() const { return m_steps; }
    AvatarPictures const& avatar_pictures() const { return m_pictures; }
    // Tests and benches: waits for the background thread, then runs what it posted.
    void finish_background_work();

private:
    struct Subject {
        std::shared_ptr<PlayerConfig const> player;
        bool greyed { false };
    };
    struct Entry {
        std::string key;
        std::shared_ptr<vx::Texture> texture;
    };
    struct Job {
        enum class Stage {
            // Not started.
            Waiting,
            // On the background thread: its file read, its layers or its avatars' pictures drawn.
            Background,
            // Its file read: to upload.
            Read,
            // Its layers drawn: to upload.
            LayersDrawn,
            // Everything uploaded: to compose.
            Composable,
        };
        std::string emoji;
        std::string key;
        Stage stage { Stage::Waiting };
        std::optional<vx::Bitmap> read {};
        std::map<std::string, vx::Bitmap, std::less<>> drawn_layers {};
        // Layer name to its picture, once uploaded.
        std::map<std::string, std::shared_ptr<vx::Image>, std::less<>> layers {};
        // Compositions that missed pictures of the avatars.
        int missed { 0 };
    };

    Subject subject_of(std::string const& place) const;
    void want(Emoji const& emoji, bool first);
    // Starts reading or drawing the first jobs, a few at a time.
    void start_waiting();
    std::size_t under_way() const;
    void load_or_draw(Job& job);
    void draw_layers(Job& job);
    // After a frame: main-thread steps while the budget has room.
    void work_after_frame();
    // One upload or composition, the first job first; false when none is ready for one.
    bool step();
    void upload_layers(Job& job);
    void compose(Job& job);
    // The avatars' pictures the composition missed go to the background thread; true if any.
    bool draw_missed(Job& job);
    // Dresses the first avatar whose look is not the one it wears for `job`; false when none.
    bool dress_next(Job& job);
    std::shared_ptr<vx::Image> composing_layer(std::string const& layer) const;
    void keep(std::string const& emoji, std::string const& key, vx::Bitmap bitmap, bool to_disk);
    void evict();
    void finish(std::string const& key);
    // Once a build-up is done: the files beyond the disk budget, least recently used first.
    void trim_folder();
    std::filesystem::path file_of(std::string const& key) const;
    Job* find_job(std::string const& key);
    // Posts `then` to the main loop from the background thread; it runs only while the maker lives.
    void post(std::function<void(PersonalThumbnails&)> then);
    void wake_up() const;

    Options m_options;
    double m_scale;
    vx::SkeletonClock m_clock;
    std::shared_ptr<vx::Container> m_canvas;
    // Before the avatars, which dress from it.
    AvatarPictures m_pictures;
    EmojiScene::Avatars m_avatars;
    std::unique_ptr<EmojiScene> m_scene;
    // Only for reading each frame's children.
    std::unique_ptr<vx::Drawing> m_template;
    std::shared_ptr<vx::RenderTexture> m_target;
    // The job being composed, whose layers the scene takes.
    Job* m_composing { nullptr };
    // Place to the look its avatar was dressed in last.
    std::map<std::string, std::string, std::less<>> m_worn;

    // Asked for, the first first.
    std::list<Job> m_jobs;
    // Most recently used first.
    std::list<Entry> m_entries;
    std::map<std::string, std::list<Entry>::iterator, std::less<>> m_index;
    // Emoji id to the key of its newest thumbnail, shown while the next one is made.
    std::map<std::string, std::string, std::less<>> m_latest;
    vx::MainLoop* m_loop;
    vx::FrameBudget m_budget;
    std::size_t m_bytes { 0 };
    std::size_t m_composed { 0 };
    std::size_t m_steps { 0 };
    // A file was written since the folder was last trimmed.
    bool m_written { false };
    // Last: its thread ends before the rest goes.
    vx::BackgroundQueue m_background;
};
