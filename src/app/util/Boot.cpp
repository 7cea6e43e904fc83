/*
 * Takes the app from a bare stage to a loaded player. The manifest decides which cached files are
 * stale, the fetch queue reads or downloads the items, the content step builds the tables and
 * pictures, and the sign-in leads to the player and the final callback. m_load_count holds the
 * work still open, and the step that brings it to zero starts the next stage. Cached items that
 * prove unusable are fetched afresh and rejoin that count. Late callbacks check that the boot
 * still exists, and m_phase tells them whether it is still going.
 */
#include "app/util/Boot.h"

#include "app/Startup.h"
#include "app/menu/Dialog.h"
#include "app/menu/DialogBrowser.h"
#include "app/util/AdMob.h"
#include "app/util/Assets.h"
#include "app/util/Debug.h"
#include "app/util/GameConfig/Common.h"
#include "app/util/GameState.h"
#include "app/util/GameUtil.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"
#include "app/util/TextStyles.h"
#include "app/util/custom/PixelMaskDisplayObject.h"
#include "app/util/network/CoinPurchase.h"
#include "app/util/network/NetworkData.h"
#include "app/util/network/StillTrying.h"
#include "platform/core/Log.h"
#include "platform/core/MainLoop.h"
#include "platform/core/Settings.h"
#include "platform/gfx/GpuWarmUp.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Quad.h"
#include "platform/gfx/Stage.h"
#include "platform/gfx/Texture.h"
#include "platform/net/FetchQueue.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/RetryPolicy.h"
#include "platform/skeleton/SkeletonFactory.h"
#include "platform/store/AtomicFile.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopUpLayer.h"
#include "platform/ui/ProgressBar.h"
#include "platform/vector/PackRegistry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <system_error>

Boot* Boot::s_instance = nullptr;

namespace {

std::string const STREAM_PREFIX = "config_stream/";
std::string const STREAM_EQUIP = "config_stream/equip";
std::string const STREAM_EMOJI = "config_stream/emoji";
std::string const STREAM_TEXT = "config_stream/txt_emoji";
// Optional: content without it sells no coins.
std::string const STREAM_COIN_PACK = "config_stream/coin_pack";
constexpr std::uint32_t STATUS_BAND = 0x7A3F63;

// A pack or stream id only ever names one file directly inside its folder.
bool plain_id(std::string const& id)
{
    // The length 3 is needed because the list contains a NUL character, at which a plain C string
    // would end. "equip" passes; an empty id, "..", and "a/b" do not.
    return !id.empty() && id != "." && id != ".." && id.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::string const& pack_extension()
{
    return Services::settings().pack_extension();
}

std::filesystem::path built_in_pack(std::string const& id)
{
    return Assets::app_folder / "assets" / "content" / (id + pack_extension());
}

std::vector<std::uint8_t> read_file(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    // The stream buffer iterators read raw bytes, so nothing that looks like white space is
    // skipped.
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// A version value as the store keeps it: texts as they are, numbers as written.
std::string version_text(nlohmann::json const& value)
{
    // The text "12" and the number 12 both become "12", so a manifest that switches between the
    // two does not make a cached file stale.
    return value.is_string() ? value.get<std::string>() : value.dump();
}

void remove_file(std::filesystem::path const& path)
{
    std::error_code error;
    // Removing a file that does not exist is no error here, so a first run with an empty cache
    // logs nothing.
    std::filesystem::remove(path, error);
    if (error)
        vx::Log::warning("Boot: cannot delete " + path.string() + ": " + error.message());
}

}

// The bar may be null while the rest is there: it is dropped when the sign-in has to be asked for.
struct Boot::Screen {
    std::shared_ptr<vx::Container> root;
    std::shared_ptr<vx::Image> picture;
    std::shared_ptr<vx::ProgressBar> bar;
    std::shared_ptr<vx::Quad> band;
    std::shared_ptr<vx::Label> status;
};

// Callbacks hold a weak pointer to m_alive and ask whether it can still be locked. What they test
// is that the flag exists, not its value, so it has to go together with the boot.
Boot::Boot(vx::Stage& boot_stage, Callback callback)
    : m_asset_complete_callback(std::move(callback))
    , m_alive(std::make_shared<bool>(true))
{
    if (s_instance)
        throw std::logic_error("Boot: the boot runs once per run");
    s_instance = this;
    // Set before everything below, which takes its sizes from this stage and puts its controls on
    // it.
    Assets::stage = &boot_stage;
    float width = Assets::stage->stage_width();
    float height = Assets::stage->stage_height();
    Assets::pop_ups = std::make_shared<vx::PopUpLayer>(width, height);
    Assets::pop_ups->set_name("pop_ups");
    Assets::stage->add_child(Assets::pop_ups);
    Dialog::create(*Assets::pop_ups, width, height);
    DialogBrowser::create(*Assets::pop_ups, width, height);
    AdMob::initialize();
    Locale::initialize();
    show_boot_screen();
    Assets::loading_text = Locale::t("Checking version...");
    // The handler may be called after the boot is over, hence the check on m_alive. In the Failed
    // phase it stays quiet, so the request to restart is not overwritten.
    StillTrying::set_handler([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock() && m_phase != Phase::Done && m_phase != Phase::Failed)
            Assets::loading_text = StillTrying::text();
    });
    request_version(1);

    // The services take a share in the count of their own, because they may be ready before or
    // after the content. The content step waits for both.
    ++m_load_count;
    NetworkData::init_services([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock())
            load_check();
    });
}

Boot::~Boot()
{
    *m_alive = false;
    // Pending items are dropped before the members that their callbacks use go away.
    if (m_fetch_queue)
        m_fetch_queue->clear();
    if (m_screen)
        m_screen->root->remove_from_parent();
    if (s_instance == this)
        s_instance = nullptr;
}

void Boot::show_boot_screen()
{
    float width = Assets::stage->stage_width();
    float height = Assets::stage->stage_height();
    // Sizes are laid out for a screen 720 by 1280. At 1080 by 1920 the unit is 1.5, so the bar is
    // 600 wide at x 240 and y 1170, and the status line has its middle at 1302.
    float unit = width / 720;
    m_screen = std::make_unique<Screen>();
    auto& screen = *m_screen;
    screen.root = std::make_shared<vx::Container>();
    screen.root->set_name("boot");

    screen.picture = std::make_shared<vx::Image>(GameUtil::built_in_picture_texture("loading_screen"));
    screen.picture->set_name("loading_screen");
    screen.picture->set_width(width);
    screen.picture->set_height(height);
    screen.root->add_child(screen.picture);

    screen.bar = std::make_shared<vx::ProgressBar>(
        GameUtil::built_in_picture_texture("loading_bar_base"), GameUtil::built_in_picture_texture("loading_bar"));
    screen.bar->set_name("loading_bar");
    screen.bar->set_size(400 * unit, 16 * unit);
    screen.bar->set_position((width - 400 * unit) / 2, 780.0f / 1280 * height);
    screen.root->add_child(screen.bar);

    // A deep band under the white status line gives it its contrast; it shows only with a text,
    // so the sign-in's screen has no empty band across it.
    float line_middle = 868.0f / 1280 * height;
    float band_height = 76 * unit;
    screen.band = std::make_shared<vx::Quad>(width, band_height, STATUS_BAND);
    screen.band->set_name("loading_band");
    screen.band->set_alpha(0.82f);
    screen.band->set_y(line_middle - band_height / 2);
    screen.band->set_visible(false);
    screen.band->set_touchable(false);
    screen.root->add_child(screen.band);

    screen.status = std::make_shared<vx::Label>(std::string(), TextStyles::heading(30 * unit));
    screen.status->set_name("loading_text");
    screen.status->set_size(width, 0);
    screen.status->set_touchable(false);
    screen.root->add_child(screen.status);

    // The status line follows loading_text, which the sign-in and the server link write too.
    screen.root->add_enter_frame_listener([this, line_middle](vx::EnterFrameEvent const&) {
        auto& status = *m_screen->status;
        // Setting the text only when it differs avoids a new layout in every frame. The band
        // follows the same change, so clearing loading_text hides it.
        if (status.text() != Assets::loading_text) {
            status.set_text(Assets::loading_text);
            m_screen->band->set_visible(!Assets::loading_text.empty());
        }
        // Centred by the laid-out text, which is there before the label first draws.
        status.set_y(line_middle - status.layout().height() / 2);
    });

    // The loading picture shown before the stage existed gives way to this copy of it.
    Startup::loading_screen.reset();
    // The pop-up layer is the last child when the boot starts. Inserting just before it keeps
    // message dialogs above the boot screen.
    Assets::stage->add_child_at(screen.root, Assets::stage->num_children() - 1);
}

void Boot::request_version(int attempt)
{
    Debug::load_start("Version");
    auto url = Common::SERVER_URL + "config_stream/version";
    Services::http().send(vx::RetryPolicy::bounded(vx::HttpRequest::get(url)),
        [this, attempt, alive = std::weak_ptr<bool>(m_alive), watch = StillTrying::watch()](
            vx::HttpResult result) mutable {
            // Ends the watch as soon as an answer is there, even a failed one; a further attempt
            // starts a watch of its own.
            watch.reset();
            if (!alive.lock())
                return;
            if (!result.ok()) {
                vx::Log::warning("Boot: manifest attempt " + std::to_string(attempt)
                    + " failed: " + (result.replied ? "status " + std::to_string(result.status) : result.error));
                // Attempts count from 1, so MANIFEST_ATTEMPTS is the total and not the number of
                // repeats. After the last one the boot fails with the connection message.
                if (attempt < MANIFEST_ATTEMPTS)
                    return request_version(attempt + 1);
                return fail("the manifest did not answer", true);
            }
            Debug::load_stop("Version");
            guarded("the manifest", [&] { read_manifest(result.body); });
        });
}

// Compares the manifest's versions with those in the store and deletes each cached file whose
// version differs. load_queue then needs no version check: a file that is still there is current,
// a missing one is downloaded. Malformed JSON or a missing field throws, and the caller's guard
// turns that into a failed boot.
void Boot::read_manifest(std::string const& body)
{
    auto manifest = nlohmann::json::parse(body);
    auto const& data = manifest.at("data");
    auto& store = Services::store();
    if (Common::os == Common::ANDROID) {
        for (auto const& pack : data.at("swf")) {
            auto id = pack.at("id").get<std::string>();
            auto path = pack.at("path").get<std::string>();
            m_pack_list[id] = path;
            // An id that is no plain file name is kept in the list but never used to delete
            // anything; load_queue finds it there and stops the boot.
            if (!plain_id(id))
                continue;
            if (store.get("version", id) != path)
                remove_file(Assets::cache_folder / (id + pack_extension()));
        }
    }
    for (auto const& stream : data.at("stream")) {
        auto key = STREAM_PREFIX + stream.at("id").get<std::string>();
        auto version = version_text(stream.at("version"));
        m_stream_list[key] = version;
        if (!plain_id(key.substr(STREAM_PREFIX.size())))
            continue;
        if (store.get("version", key) != version)
            remove_file(Assets::cache_folder / key);
    }
    Assets::content_version = content_version();
    // Checked before anything is fetched, so an incomplete manifest fails here and not halfway
    // through the content step. The coin packs are not among these streams because content may do
    // without them.
    for (auto const& needed : { STREAM_EQUIP, STREAM_EMOJI, STREAM_TEXT })
        if (!m_stream_list.contains(needed))
            throw std::runtime_error("it lists no stream \"" + needed + "\"");
    // On other platforms the skeleton pack is read from the app's folder, so the manifest need not
    // list it.
    if (Common::os == Common::ANDROID && !m_pack_list.contains(Assets::MANNEQUIN))
        throw std::runtime_error("it lists no pack \"" + Assets::MANNEQUIN + "\"");
    load_queue();
}

std::string Boot::content_version() const
{
    std::string text;
    // Each item adds a piece such as "config_stream/equip=7;", so a changed version, or an added
    // or removed item, changes the whole text.
    for (auto const& [key, version] : m_stream_list)
        text += key + "=" + version + ";";
    for (auto const& [id, path] : m_pack_list)
        text += id + "=" + path + ";";
    if (Common::os != Common::ANDROID) {
        // The built-in packs come with the program: their size and time stand for their version.
        for (std::string id : Assets::built_in_pack_list) {
            std::error_code size_error;
            std::error_code time_error;
            auto file = built_in_pack(id);
            auto size = std::filesystem::file_size(file, size_error);
            auto time = std::filesystem::last_write_time(file, time_error).time_since_epoch().count();
            // A pack whose size or time cannot be read counts as 0 instead of stopping the boot.
            text
                += id + "=" + std::to_string(size_error ? 0 : size) + "/" + std::to_string(time_error ? 0 : time) + ";";
        }
    }
    return text;
}

// Queues every pack and stream, from the cache where the file is still there and from the server
// otherwise. Packs come from the manifest on Android and from the app's folder elsewhere; streams
// come from the manifest on every platform. The manifest must have been read first, since it has
// removed the stale files by then.
void Boot::load_queue()
{
    m_phase = Phase::Loading;
    m_fetch_queue = std::make_unique<vx::FetchQueue>(Services::loop(), Services::http());
    auto& queue = *m_fetch_queue;
    bool update = false;
    auto alive = std::weak_ptr<bool>(m_alive);
    auto const& extension = pack_extension();
    // A cached item goes on only while it is still the file that was stored.
    auto from_cache = [&](std::string const& name, std::string const& key, std::function<void()> next) {
        // Notes the item as one from the cache, which is what later lets reload drop it and fetch
        // it again.
        m_cached_items.read_from_cache(name, key, Assets::cache_folder / name);
        queue.add_file(name, Assets::cache_folder / name, on_fetched([this, name, key, next] {
            if (intact(name, key))
                next();
        }));
    };
    if (Common::os == Common::ANDROID) {
        for (auto const& [id, path] : m_pack_list) {
            // Returning here leaves the queue unstarted, so a bad id stops the boot before a
            // single item is fetched.
            if (!plain_id(id))
                return fail("the pack id \"" + id + "\" is not a plain file name", true);
            auto name = id + extension;
            if (std::filesystem::exists(Assets::cache_folder / name)) {
                from_cache(name, id, [this, id] { parse_pack(id); });
            } else {
                update = true;
                queue.add_download(name, download_url(name), on_fetched([this, name] { store_item(name, true); }));
            }
        }
    } else {
        for (std::string id : Assets::built_in_pack_list)
            queue.add_file(id + extension, built_in_pack(id), on_fetched([this, id] { parse_pack(id); }));
    }
    for (auto const& [key, version] : m_stream_list) {
        if (!plain_id(key.substr(STREAM_PREFIX.size())))
            return fail("the stream key \"" + key + "\" is not a plain file name", true);
        if (std::filesystem::exists(Assets::cache_folder / key)) {
            from_cache(key, key, [this] { load_check(); });
        } else {
            update = true;
            queue.add_download(key, download_url(key), on_fetched([this, key] { store_item(key, false); }));
        }
    }
    // One missing file is enough for the download text; the other text stands for a run where
    // everything is on the device.
    Assets::loading_text = Locale::t(update ? "Downloading updates..." : "Loading assets...");
    queue.on_progress([this](double fraction) {
        // The fraction is capped at MAX_PROGRESS because the content step and the player still
        // follow when the queue is done. The bar can be gone by then, hence the check.
        if (m_screen && m_screen->bar)
            m_screen->bar->set_value(static_cast<float>(std::min(fraction, MAX_PROGRESS)));
    });
    queue.on_failure([this, alive](std::string const& id, std::string const& error) {
        if (alive.lock())
            fail("the content item \"" + id + "\" failed: " + error, true);
    });
    queue.start();
    // Every queued item owes one load_check. Adding to the count keeps the share of the services,
    // which may still be open.
    m_load_count += static_cast<int>(queue.size());
    m_bulk_started = true;
    Debug::load_start("Queue");
}

// Each completion first checks that the boot is still there and still going.
std::function<void(std::string const&)> Boot::on_fetched(std::function<void()> next)
{
    // `next` runs inside guarded, so a throw while an item is stored or parsed ends in a failed
    // boot and does not escape into the queue.
    return [this, alive = std::weak_ptr<bool>(m_alive), next = std::move(next)](std::string const&) {
        if (alive.lock() && m_phase != Phase::Failed)
            guarded("a content item", next);
    };
}

// Streams are named by their key; a pack's name is its id and the pack extension.
std::string Boot::download_url(std::string const& name) const
{
    // A pack name cannot start with the prefix, because the prefix contains a slash and plain_id
    // has ruled that out for pack ids.
    if (name.starts_with(STREAM_PREFIX))
        return Common::SERVER_STATIC_URL + name;
    auto id = name.substr(0, name.size() - pack_extension().size());
    // If the extension were ".bin", the name "equip.bin" with the manifest path "v3" would give
    // "equip_v3.bin" below the static address.
    return Common::SERVER_STATIC_URL + id + "_" + m_pack_list.at(id) + pack_extension();
}

bool Boot::intact(std::string const& name, std::string const& key)
{
    if (CachedItems::intact(Services::store(), key, *m_fetch_queue->content(name)))
        return true;
    vx::Log::warning("Boot: the cached " + name + " is not the file that was stored; fetching it again");
    // The item's share in the count stays open here: the refetched copy ends in store_item, which
    // leads on to load_check in place of the skipped `next`.
    reload(name);
    return false;
}

// Drops an item read from the cache and fetches it again; false when it cannot be (it was fetched
// fresh in this boot already), so its failure stands.
bool Boot::reload(std::string const& name)
{
    // The drop has to succeed before anything is fetched, since it is what keeps a bad item from
    // being fetched over and over.
    if (!m_cached_items.drop(name, Services::store()))
        return false;
    bool pack = !name.starts_with(STREAM_PREFIX);
    m_fetch_queue->refetch(name, download_url(name), on_fetched([this, name, pack] { store_item(name, pack); }));
    return true;
}

// A stream read from the cache that cannot be used is fetched again, and the content step runs
// anew once it is there.
bool Boot::read_stream(std::string const& key, std::function<void(nlohmann::json const&)> const& use)
{
    try {
        // Both the parsing and `use` are inside the try, so a stream of the wrong shape is treated
        // like one that is not JSON.
        use(stream_json(key));
        return true;
    } catch (std::exception const& error) {
        if (!reload(key))
            throw;
        vx::Log::warning("Boot: the cached " + key + " cannot be read (" + error.what() + "); fetching it again");
        m_phase = Phase::Loading;
        // The stream's first load_check has already been counted, so the refetch needs a new
        // share. When it arrives the count returns to zero and load_content starts over.
        ++m_load_count;
        return false;
    }
}

void Boot::store_item(std::string const& id, bool pack)
{
    auto const& bytes = *m_fetch_queue->content(id);
    // Written whole or not at all; its record and version come after it, so a file without them
    // is known to be unfinished.
    vx::AtomicFile::write(Assets::cache_folder / id, bytes);
    auto& store = Services::store();
    // Stream names are already their keys, while packs are recorded under their id, without the
    // extension. The version stored below must have the form that read_manifest compares: the path
    // for a pack, the version text for a stream.
    auto key = pack ? id.substr(0, id.size() - pack_extension().size()) : id;
    CachedItems::record(store, key, bytes);
    store.set("version", key, pack ? m_pack_list.at(key) : m_stream_list.at(key));
    // Both ways end in one load_check, for a pack after it has been registered.
    if (pack)
        parse_pack(key);
    else
        load_check();
}

void Boot::parse_pack(std::string const& id)
{
    // The skeleton pack is read by the content step, not registered with the pictures.
    if (id != Assets::MANNEQUIN) {
        try {
            vx::PackRegistry::register_pack(id, item_bytes(id + pack_extension()));
        } catch (std::exception const& error) {
            // If the item was a cached one, this returns without load_check, because the fresh
            // copy will come through here again and settle the same share.
            if (!reload(id + pack_extension()))
                throw;
            vx::Log::warning(
                "Boot: the cached pack " + id + " cannot be read (" + error.what() + "); fetching it again");
            return;
        }
    }
    load_check();
}

// Settles one share of the count. The services may report before the manifest has been read, when
// the count can reach zero with nothing queued; m_bulk_started keeps the content step from
// starting then, and also guards the use of the queue, which does not exist yet.
void Boot::load_check()
{
    --m_load_count;
    if (m_bulk_started && m_fetch_queue->all_fetched())
        Debug::load_stop("Queue");
    if (m_load_count == 0 && m_bulk_started)
        load_content();
}

// Builds the tables, then the skeleton and the pictures. It can run more than once, since each
// refetched item leads back to its start; the tables and the picture map are replaced as a whole,
// so a repeat leaves no old entries in them.
void Boot::load_content()
{
    m_phase = Phase::Content;
    Debug::load_start("JSON");
    // The chain stops at the first stream that has to be fetched again, and the whole step then
    // returns without going on to the pictures.
    if (!read_stream(STREAM_EQUIP, [](nlohmann::json const& stream) { Assets::build_eq_list(stream); })
        || !read_stream(STREAM_EMOJI, [](nlohmann::json const& stream) { Assets::build_emoji_list(stream); })
        || !read_stream(STREAM_TEXT, [](nlohmann::json const& stream) { Locale::loaded(stream); }))
        return;
    if (m_stream_list.contains(STREAM_COIN_PACK)
        && !read_stream(STREAM_COIN_PACK, [](nlohmann::json const& stream) { Assets::build_coin_pack_list(stream); }))
        return;
    Debug::load_stop("JSON");
    Debug::load_start("Initialize");

    // The count is zero on entry. It goes to 1 for the skeleton and to 2 for the static pictures;
    // load_complete below brings it back to 1, and the posted task brings it to 0, which starts
    // the sign-in.
    ++m_load_count;
    auto skeleton = Common::os == Common::ANDROID ? item_bytes(Assets::MANNEQUIN + pack_extension())
                                                  : read_file(built_in_pack(Assets::MANNEQUIN));
    // Parsing waits for a later turn of the loop, by which time the boot may have failed or gone.
    // The bytes are moved into the task, so it does not depend on the queue's copy.
    Services::loop().post([this, alive = std::weak_ptr<bool>(m_alive), skeleton = std::move(skeleton)]() mutable {
        if (!alive.lock() || m_phase == Phase::Failed)
            return;
        guarded("the skeleton pack", [&] {
            try {
                Assets::mannequin_factory = vx::SkeletonFactory::parse(Assets::MANNEQUIN, std::move(skeleton));
            } catch (std::exception const& error) {
                // Android's comes from the cache; its fresh copy takes this step's place in the count.
                if (Common::os != Common::ANDROID || !reload(Assets::MANNEQUIN + pack_extension()))
                    throw;
                vx::Log::warning(std::string("Boot: the cached skeleton pack cannot be read (") + error.what()
                    + "); fetching it again");
                m_phase = Phase::Loading;
                return;
            }
            load_complete();
        });
    });

    ++m_load_count;
    load_static();
    load_complete();
}

void Boot::load_static()
{
    Debug::load_start("Static");
    // Starts from an empty map because the content step may run again after a refetch.
    Assets::static_pictures = {};
    std::vector<std::string> names;
    if (Common::os == Common::IOS) {
        names = Assets::static_list;
    } else {
        // Elsewhere than on iOS the names come from the registered packs, so all packs must be
        // registered by now. load_check sees to that, as a pack settles its share after its
        // registration.
        for (auto& name : vx::PackRegistry::names())
            if (name.ends_with(":png"))
                names.push_back(std::move(name));
    }
    for (auto const& name : names) {
        auto texture = GameUtil::pack_picture_texture(name);
        if (!texture) {
            vx::Log::warning("Boot: no static picture \"" + name + "\" in the loaded packs");
            continue;
        }
        // "btn_tick::png" is filed as "btn_tick". A picture that is missing is logged above and
        // left out, so it is noticed by whoever looks it up.
        Assets::static_pictures[name.substr(0, name.find(':'))] = std::move(texture);
    }
    Debug::load_stop("Static");
    // Comes last because the scroll bar takes its thumb from the pictures loaded above.
    Dialog::initialize(Assets::scrollbar_vertical());
}

void Boot::load_complete()
{
    // Called once for the skeleton and once for the pictures; whichever finishes last goes on to
    // the sign-in.
    if (--m_load_count != 0)
        return;
    m_phase = Phase::SignIn;
    NetworkData::facebook_init([this, alive = std::weak_ptr<bool>(m_alive)](bool signed_in) {
        if (alive.lock())
            on_facebook_init(signed_in);
    });
    // After the sign-in is asked for, so that its round trip runs meanwhile.
    warm_up_drawing(*Assets::stage);
}

void Boot::warm_up_drawing(vx::Stage& stage)
{
    // The warm-up below is given these modes by name, so they are registered first.
    PixelMaskDisplayObject::register_blend_modes();
    // Besides "normal", the masked layers' modes are the only ones drawn.
    std::string_view const modes[]
        = { PixelMaskDisplayObject::MASK_MODE_NORMAL, PixelMaskDisplayObject::MASK_MODE_INVERTED };
    vx::GpuWarmUp::run(stage, modes);
}

void Boot::on_facebook_init(bool signed_in)
{
    // An answer can arrive after the boot has failed or finished; acting on it would restart the
    // player load or touch a screen that is gone.
    if (m_phase == Phase::Failed || m_phase == Phase::Done)
        return;
    if (signed_in) {
        m_phase = Phase::Player;
        // Coins bought before and not yet paid are paid first, so the player loads with them.
        CoinPurchase::complete_pending([](std::int64_t) {},
            [this, alive = std::weak_ptr<bool>(m_alive)] {
                if (!alive.lock())
                    return;
                // `alive` is handed on and tested again, because the boot can go away between the
                // purchases and the loaded player.
                GameState::initialize([this, alive] {
                    if (alive.lock())
                        all_complete();
                });
            });
        return;
    }
    m_phase = Phase::SignIn;
    // A second unsuccessful answer finds the bar already gone, hence the check. Clearing the text
    // also hides the band, through the frame listener.
    if (m_screen->bar) {
        m_screen->bar->remove_from_parent();
        m_screen->bar.reset();
    }
    Assets::loading_text.clear();
    show_login_button();
}

void Boot::show_login_button()
{
    // The button stays up after a failed or cancelled sign-in, so a further answer must not add a
    // second one.
    if (Assets::btn_login_facebook)
        return;
    float width = Assets::stage->stage_width();
    float unit = width / 720;
    auto button = std::make_shared<vx::Button>();
    button->set_name("login_facebook");
    button->set_skin(
        vx::ButtonState::Up, static_picture(Assets::static_pictures, "btn_done_off", "the sign-in button"));
    button->set_skin(
        vx::ButtonState::Down, static_picture(Assets::static_pictures, "btn_done_on", "the sign-in button"));
    button->set_skin_color(SOCIAL_BLUE);
    button->set_icon(
        vx::ButtonState::Up, static_picture(Assets::static_pictures, "ico_facebook", "the sign-in button"));
    button->set_icon_size(60 * unit, 60 * unit);
    button->set_label(Locale::t("Login with Facebook"));
    button->set_label_style(TextStyles::label(30 * unit));
    button->set_gap(16 * unit);
    float button_width = 480 * unit;
    float button_height = 96 * unit;
    button->set_size(button_width, button_height);
    // On a stage 1080 wide the unit is 1.5 and the button 720 wide, which puts it at x 180.
    button->set_position((width - button_width) / 2, Assets::stage->stage_height() * 0.82f);
    button->triggered.connect([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (alive.lock())
            on_facebook_login_clicked();
    });
    // Held in Assets as well as by the screen, so all_complete has to release it; otherwise the
    // check at the top would keep a later sign-in without a button.
    Assets::btn_login_facebook = button;
    m_screen->root->add_child(button);
}

void Boot::on_facebook_login_clicked()
{
    // The native service reports a session on its own; the desktop's web sign-in answers here.
    NetworkData::facebook_login([this, alive = std::weak_ptr<bool>(m_alive)](bool signed_in) {
        if (alive.lock())
            on_facebook_init(signed_in);
    });
}

// Does nothing before the first boot has finished. The content stays loaded, so just the screen is
// built anew, and the way on through the player ends in all_complete and its callback once more.
void Boot::sign_in_again()
{
    if (m_phase != Phase::Done)
        return;
    show_boot_screen();
    // The phase must leave Done before the call below, which would otherwise return at once.
    m_phase = Phase::SignIn;
    on_facebook_init(false);
}

void Boot::all_complete()
{
    Debug::load_stop("Initialize");
    // A sign-in again has no queue: the content was loaded the first time.
    if (m_fetch_queue)
        m_fetch_queue->clear();
    m_fetch_queue.reset();
    m_screen->root->remove_from_parent();
    // The screen's frame listener reads m_screen, so the root is taken off the stage and disposed
    // of before m_screen is released.
    m_screen->root->dispose();
    m_screen.reset();
    Assets::btn_login_facebook.reset();
    // Set before the callback, so that code run from it already finds the boot finished and can
    // call sign_in_again.
    m_phase = Phase::Done;
    m_asset_complete_callback();
}

// Stops the boot for good: the phase makes late completions return early, and clearing the queue
// drops what is left. `connection` adds the dialog about the network; without it the status line
// alone asks for a restart.
void Boot::fail(std::string const& reason, bool connection)
{
    vx::Log::error("Boot: the boot stops: " + reason);
    m_phase = Phase::Failed;
    if (m_fetch_queue)
        m_fetch_queue->clear();
    Assets::loading_text = Locale::t("Please restart Vexamo");
    if (connection)
        Dialog::show(Locale::s(Locale::t("Internet connection failed.%sPlease retry."), "\n"));
}

void Boot::guarded(std::string const& what, std::function<void()> const& step)
{
    try {
        step();
    } catch (vx::FileWriteError const& error) {
        fail(what + ": " + error.what(), false);
        if (error.full())
            Dialog::show(Locale::s(Locale::t("Not enough storage space.%sPlease free some space and retry."), "\n"));
    } catch (std::exception const& error) {
        fail(what + ": " + error.what(), false);
    }
}

std::vector<std::uint8_t> Boot::item_bytes(std::string const& id) const
{
    // The result is a copy, so the caller may keep or move it after the queue has been cleared. An
    // item that was never fetched throws instead of giving empty bytes.
    auto const* bytes = m_fetch_queue ? m_fetch_queue->content(id) : nullptr;
    if (!bytes)
        throw std::runtime_error("the item \"" + id + "\" was not fetched");
    return { bytes->begin(), bytes->end() };
}

nlohmann::json Boot::stream_json(std::string const& key) const
{
    auto const* bytes = m_fetch_queue->content(key);
    if (!bytes)
        throw std::runtime_error("the stream \"" + key + "\" was not fetched");
    try {
        return nlohmann::json::parse(*bytes);
    } catch (nlohmann::json::exception const& error) {
        // Names the stream in the error, which the parser's own message cannot do. read_stream
        // catches it and tries a fresh copy if this one came from the cache.
        throw std::runtime_error(key + " is not valid JSON: " + error.what());
    }
}
