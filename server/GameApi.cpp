/*
 * Runs the game's calls against storage and answers with a JSON envelope holding a status and
 * either data or an error. call() finds the path in ENDPOINTS, parses the form, takes the player
 * id from the signature where the row asks for one, and runs the handler. Plain handlers open
 * their own transaction; paying ones run inside the transaction of paid_call(), which also keeps
 * the answer under the caller's request_id. Helpers refuse by throwing, and call() turns the
 * exception into the envelope. A handler that needs the catalogue takes one snapshot, so prices
 * and types cannot shift midway.
 */
#include "server/GameApi.h"

#include "server/ContentFolder.h"
#include "server/GameRefusal.h"
#include "server/ReceiptRefusal.h"
#include "server/StoreReceipt.h"

#include "platform/codec/Digest.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace vx {

namespace {

using Tables = Catalogue::Tables;

constexpr std::int64_t OWNED = 1;
constexpr std::int64_t WORN = 2;
// The app marks the starting rows of a friend's new avatar so; they count as worn.
constexpr std::int64_t WORN_STARTING = 3;
// 2^53 - 1 = 9007199254740991, the top of the range in which a double holds integers exactly, so
// an id survives a JSON reader that uses doubles.
constexpr std::int64_t ID_MAX = (std::int64_t(1) << 53) - 1;
constexpr std::int64_t BOTH = 3;
constexpr std::array<std::string_view, 4> FACE_TYPES { "hair", "eyebrows", "eyes", "mouth" };
constexpr char const* PORTAL = "facebook";
// An account starts as pending in create_player_data() and turns to player in
// update_player_data(), which refuses a second run on that ground; get_friend_data() passes over
// pending accounts.
constexpr char const* PENDING = "pending";
constexpr char const* PLAYER = "player";

bool is_worn(WardrobeRow const& row)
{
    return row.status == WORN || row.status == WORN_STARTING;
}

// Returns a reference into the form, so it is valid only while the form lives.
std::string const& portal_id(FormBody const& form, std::string const& name)
{
    auto const& id = form.text(name, 64);
    if (!ContentFolder::is_plain_name(id))
        throw FormError("form variable \"" + name + "\" is not a social id");
    return id;
}

std::int64_t gender_of(std::string const& portal_gender)
{
    return portal_gender == "female" ? 1 : 0;
}

std::span<std::int64_t const> default_outfit(std::int64_t gender)
{
    if (gender == 1)
        return GameApi::DEFAULT_FEMALE_EQUIP;
    return GameApi::DEFAULT_MALE_EQUIP;
}

bool is_default(std::int64_t gender, std::int64_t equip_id)
{
    auto outfit = default_outfit(gender);
    return std::find(outfit.begin(), outfit.end(), equip_id) != outfit.end();
}

// What a new avatar may be made with at no cost: the face items the creation screen offers.
bool is_free_face_item(Catalogue::Equip const& equip)
{
    return equip.on_sale && equip.minlvl == 0
        && std::find(FACE_TYPES.begin(), FACE_TYPES.end(), equip.type) != FACE_TYPES.end();
}

// An id the catalogue lacks gives an empty type, which wear() reads as "no type", so that unknown
// items do not push each other off.
std::string type_of(Tables const& tables, std::int64_t equip_id)
{
    auto const* equip = tables.find_equip(equip_id);
    return equip ? equip->type : std::string();
}

// An outfit chosen on the creation screen: known items, one per type, each allowed.
template<typename Allowed>
void check_outfit(Tables const& tables, std::vector<std::int64_t> const& outfit, Allowed allowed)
{
    std::set<std::string> types;
    for (auto id : outfit) {
        auto const* equip = tables.find_equip(id);
        if (!equip)
            throw GameRefusal("equipment " + std::to_string(id) + " is not in the catalogue");
        // insert() reports false when the type was there before, so the same id listed twice is
        // refused here too.
        if (!types.insert(equip->type).second)
            throw GameRefusal("the outfit holds two items of type \"" + equip->type + "\"");
        if (!allowed(*equip))
            throw GameRefusal("equipment " + std::to_string(id) + " cannot be chosen for a new avatar");
    }
}

// An item the avatar's gender may wear.
bool fits(Catalogue::Equip const& equip, std::int64_t gender)
{
    return equip.gender == gender || equip.gender == BOTH;
}

// The face items can be changed but never taken off, so every avatar wears one of each.
void check_face(Tables const& tables, std::vector<std::int64_t> const& outfit)
{
    for (auto type : FACE_TYPES) {
        // The result of find_equip() is dereferenced at once, so check_outfit() must have passed
        // the same outfit against the same tables first.
        bool worn
            = std::any_of(outfit.begin(), outfit.end(), [&](auto id) { return tables.find_equip(id)->type == type; });
        if (!worn)
            throw GameRefusal("the outfit has no " + std::string(type));
    }
}

// Gives a copy of the row: changes to it count only once the caller passes it to
// tx.update_player().
PlayerRow require_player(StorageTransaction& tx, std::int64_t id)
{
    auto player = tx.player(id);
    if (!player)
        throw GameRefusal("no such player");
    return *player;
}

// Ownership check and lookup in one: rows holds the calling player's wardrobe, so an id outside it
// is refused. The reference points into rows and may dangle once the vector grows.
WardrobeRow& own_row(std::vector<WardrobeRow>& rows, std::int64_t row_id)
{
    auto it = std::find_if(rows.begin(), rows.end(), [&](auto const& row) { return row.id == row_id; });
    if (it == rows.end())
        throw GameRefusal("wardrobe row " + std::to_string(row_id) + " is not this player's");
    return *it;
}

// Writes to storage only on a real change and updates the copy in rows as well, so later steps of
// the same call see the new status.
void set_status(StorageTransaction& tx, WardrobeRow& row, std::int64_t status)
{
    if (row.status != status)
        tx.set_wardrobe_status(row.id, status);
    row.status = status;
}

// Puts the row on, taking off whatever else of its type is worn: one worn item per type.
void wear(StorageTransaction& tx, Tables const& tables, std::vector<WardrobeRow>& rows, WardrobeRow& chosen)
{
    auto type = type_of(tables, chosen.equip_id);
    for (auto& row : rows) {
        // With hair row 3 worn and hair row 7 chosen, row 3 goes to 1 and row 7 to 2. A chosen
        // item of unknown type takes nothing off.
        if (row.id != chosen.id && is_worn(row) && !type.empty() && type_of(tables, row.equip_id) == type)
            set_status(tx, row, OWNED);
    }
    set_status(tx, chosen, WORN);
}

// Checks every listed row before changing any, so a bad id leaves the wardrobe as it was.
void take_off(StorageTransaction& tx, std::vector<WardrobeRow>& rows, std::vector<std::int64_t> const& row_ids)
{
    for (auto id : row_ids)
        own_row(rows, id);
    for (auto id : row_ids)
        set_status(tx, own_row(rows, id), OWNED);
}

// Inserts without checking, so the outfit must have been checked or come from known_defaults().
void give_outfit(StorageTransaction& tx, std::int64_t player_id, std::vector<std::int64_t> const& outfit)
{
    for (auto id : outfit)
        tx.insert_wardrobe(player_id, id, WORN);
}

// Leaves out defaults the catalogue does not list at the moment, so a missing item shortens the
// outfit instead of failing the call.
std::vector<std::int64_t> known_defaults(Tables const& tables, std::int64_t gender)
{
    std::vector<std::int64_t> outfit;
    for (auto id : default_outfit(gender)) {
        if (tables.find_equip(id))
            outfit.push_back(id);
    }
    return outfit;
}

nlohmann::json wardrobe_json(std::vector<WardrobeRow> const& rows)
{
    auto list = nlohmann::json::array();
    for (auto const& row : rows)
        list.push_back({ { "player_wardrobe_id", row.id }, { "equip_id", row.equip_id }, { "status", row.status } });
    return list;
}

nlohmann::json player_json(StorageTransaction& tx, PlayerRow const& player, std::int64_t today)
{
    auto emoji = tx.emoji(player.id);
    auto bought_today = std::count_if(emoji.begin(), emoji.end(), [&](auto const& row) { return row.day == today; });
    auto emoji_list = nlohmann::json::array();
    for (auto const& row : emoji)
        emoji_list.push_back({ { "emoji_id", row.emoji_id } });
    // player_id goes out as text while gender, skin and zeny stay numbers. The wardrobe is read
    // from tx below, so changes made earlier in the same transaction show.
    nlohmann::json data = {
        { "player_id", std::to_string(player.id) },
        { "portal_id", player.portal_id },
        { "name", player.name },
        { "portal_name", player.portal_name },
        { "gender", player.gender },
        { "skin", player.skin },
        { "zeny", player.zeny },
        { "status", player.status },
        { "rated", player.rated },
        { "daily_emoji_count", bought_today },
    };
    return { { "player_data", data }, { "player_wardrobe", wardrobe_json(tx.wardrobe(player.id)) },
        { "player_emoji", emoji_list } };
}

// Lowers the balance in the caller's copy only; update_player() must follow. A price equal to the
// balance passes: 100 coins less 100 leaves 0, while 99 coins are refused.
void spend(PlayerRow& player, std::int64_t price)
{
    if (player.zeny < price)
        throw GameRefusal("balance too low: " + std::to_string(player.zeny) + " coins, price " + std::to_string(price));
    player.zeny -= price;
}

nlohmann::json refusal(std::string const& reason)
{
    return { { "status", false }, { "error", reason } };
}

nlohmann::json success(nlohmann::json data)
{
    return { { "status", true }, { "data", std::move(data) } };
}

// The app's idempotency key of a paying call; none when the caller sent none.
std::optional<std::string> request_id_of(FormBody const& form)
{
    if (!form.has("request_id"))
        return std::nullopt;
    auto const& id = form.text("request_id", GameApi::MAX_REQUEST_ID);
    bool plain = !id.empty()
        && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
    if (!plain)
        throw FormError("form variable \"request_id\" must be 1 to 64 of A-Z, a-z, 0-9, _ and -");
    return id;
}

// What a call asked for, whatever session signed it: a repeat of it has the same.
std::string call_of(std::string_view endpoint, FormBody const& form)
{
    // A copy, so that the form keeps its signing fields. Both the map and the JSON object are
    // sorted by name, so the digest does not depend on the order names had in the body; values
    // sharing a name keep theirs, and a different order there makes a different call.
    auto variables = form.variables();
    for (auto const* signing : { "session_id", "hashstr", "hash" })
        variables.erase(signing);
    return Digest::sha256_hex(nlohmann::json { { "endpoint", endpoint }, { "variables", variables } }.dump());
}

// The kept answer, when the repeat asks for what the first call did.
nlohmann::json repeated(PaidReply const& kept, PaidReply const& now, std::string const& request_id)
{
    // Without this check, a key reused for a different purchase would get the old answer and look
    // paid.
    if (kept.call != now.call)
        throw FormError("request_id " + request_id + " was used for another call");
    return nlohmann::json::parse(kept.reply);
}

void keep(StorageTransaction& tx, std::int64_t player_id, std::string const& request_id, PaidReply reply,
    nlohmann::json const& envelope)
{
    // The cut-off is this call's own time less REPLY_LIFETIME_MS, so old answers are cleared as
    // new ones come in.
    tx.forget_paid_replies(reply.created_ms - GameApi::REPLY_LIFETIME_MS);
    // Bytes that are not UTF-8 become replacement characters; the default handler of dump() would
    // throw and fail the transaction after the work was done.
    reply.reply = envelope.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    tx.put_paid_reply(player_id, request_id, reply);
}

}

// Each row names a path, whether a signature is needed, and one handler: the plain one, or nullptr
// followed by the paying one. The three unsigned paths get player id 0 and prove the caller by
// access_token in their handlers.
std::array<GameApi::Endpoint, 15> const GameApi::ENDPOINTS { {
    { "game/start_session", false, &GameApi::start_session },
    { "player/check_player_exists", false, &GameApi::check_player_exists },
    { "player/create_new_data", false, &GameApi::create_player_data },
    { "player/get_player_data", true, &GameApi::get_player_data },
    { "player_friend/get_friend_data", true, &GameApi::get_friend_data },
    { "player/update_player_data", true, &GameApi::update_player_data },
    { "player_friend/create_new_data", true, nullptr, &GameApi::create_friend_data },
    { "player/change_gender", true, &GameApi::change_gender },
    { "player_wardrobe/buy_wardrobe", true, nullptr, &GameApi::buy_wardrobe },
    { "player_wardrobe/equip_wardrobe", true, &GameApi::equip_wardrobe },
    { "player_wardrobe/change_skin", true, &GameApi::change_skin },
    { "player_emoji/buy_emoji", true, nullptr, &GameApi::buy_emoji },
    { "player/rating_zeny", true, nullptr, &GameApi::rating_zeny },
    { "player_zeny/redeem_receipt", true, &GameApi::redeem_receipt },
    { "player/delete_player_data", true, &GameApi::delete_player_data },
} };

GameApi::GameApi(Storage& storage, Catalogue const& catalogue, SessionTable& sessions, Calendar const& calendar,
    SocialGraph& social, std::string store_key)
    : m_storage(storage)
    , m_catalogue(catalogue)
    , m_sessions(sessions)
    , m_calendar(calendar)
    , m_social(social)
    , m_signatures(sessions)
    , m_store_key(std::move(store_key))
{
}

bool GameApi::is_endpoint(std::string_view endpoint)
{
    return std::any_of(ENDPOINTS.begin(), ENDPOINTS.end(), [&](auto const& e) { return e.path == endpoint; });
}

nlohmann::json GameApi::call(std::string_view endpoint, std::string_view body)
{
    auto it = std::find_if(ENDPOINTS.begin(), ENDPOINTS.end(), [&](auto const& e) { return e.path == endpoint; });
    if (it == ENDPOINTS.end())
        return refusal("unknown endpoint");
    std::string where(endpoint);
    try {
        auto form = FormBody::parse(body);
        // For signed calls the acting player is the one verify() returns, and the handlers get
        // that id as an argument instead of reading it from the form.
        std::int64_t player_id = it->is_signed ? m_signatures.verify(form) : 0;
        if (it->paid)
            return paid_call(*it, form, player_id);
        return success((this->*(it->handler))(form, player_id));
    } catch (FormError const& error) {
        Log::info(where + ": refused: " + error.what());
        return refusal(error.what());
    } catch (SignatureError const& error) {
        Log::info(where + ": refused: " + error.what());
        return refusal(error.what());
    } catch (ReceiptRefusal const& error) {
        Log::info(where + ": refused: " + error.what());
        auto envelope = refusal(error.what());
        // Marks a refusal of the receipt itself. An unlisted product is thrown as GameRefusal in
        // redeem_receipt() and comes without this flag, as the same receipt may still be paid
        // later.
        envelope["receipt_refused"] = true;
        return envelope;
    } catch (GameRefusal const& error) {
        Log::info(where + ": refused: " + error.what());
        return refusal(error.what());
    } catch (std::exception const& error) {
        // Failures not meant for the player end here: the cause goes to the log and the client
        // gets a fixed text. This handler has to stay last, since it would also catch derived
        // types such as FormError.
        Log::error(where + ": failed: " + error.what());
        return refusal("internal error");
    }
}

std::string GameApi::signed_in_user(FormBody const& form)
{
    auto user = m_social.user_of(form.text("access_token", 256));
    if (!user)
        throw GameRefusal("access_token is not a valid social sign-in");
    return *user;
}

// Pays at most once per player and request_id while the answer is kept. The first run stores its
// envelope beside the changes, a repeat gets that envelope back, and a repeat with other variables
// is refused as a form error. Without a key the handler simply runs.
nlohmann::json GameApi::paid_call(Endpoint const& endpoint, FormBody const& form, std::int64_t player_id)
{
    auto request_id = request_id_of(form);
    auto run = [&](StorageTransaction& tx) { return success((this->*(endpoint.paid))(form, player_id, tx)); };
    if (!request_id)
        return m_storage.write(run);
    PaidReply first { call_of(endpoint.path, form), {}, m_calendar.now_ms() };
    try {
        return m_storage.write([&](StorageTransaction& tx) {
            // Looking up, paying and keeping the answer share one transaction, so coins are not
            // spent without a stored answer for the repeat.
            if (auto kept = tx.paid_reply(player_id, *request_id))
                return repeated(*kept, first, *request_id);
            auto envelope = run(tx);
            keep(tx, player_id, *request_id, first, envelope);
            return envelope;
        });
    } catch (GameRefusal const& error) {
        // A refusal changed nothing, and its repeat is refused the same, even once the refusal's
        // cause is gone: what the app was told stays true.
        auto answer = m_storage.write([&](StorageTransaction& tx) -> std::optional<nlohmann::json> {
            // Looked up again because another call with the same key may have stored an answer
            // between the two transactions; that answer then wins.
            if (auto kept = tx.paid_reply(player_id, *request_id))
                return repeated(*kept, first, *request_id);
            // Only a GameRefusal is kept; after a form or internal error the same key can be tried
            // again.
            keep(tx, player_id, *request_id, first, refusal(error.what()));
            return std::nullopt;
        });
        if (answer)
            return *answer;
        // Rethrown so that call() logs the refusal and builds the same envelope that was just
        // kept.
        throw;
    }
}

// Whoever knows a player id or a social id must not act for that player: each of these calls
// stands only with a social sign-in of the user it is about.
static void require_same_user(std::string const& signed_in, std::string const& portal_id)
{
    if (signed_in != portal_id)
        throw GameRefusal("access_token belongs to another social user");
}

nlohmann::json GameApi::start_session(FormBody const& form, std::int64_t)
{
    auto player_id = form.integer("player_id", 1, ID_MAX);
    auto user = signed_in_user(form);
    auto today = m_calendar.today();
    // The reward and the session are committed together: a failed grant leaves no session behind.
    return m_storage.write([&](StorageTransaction& tx) -> nlohmann::json {
        auto player = require_player(tx, player_id);
        // A row with an owner is an avatar made for a friend and carries that friend's social id,
        // so require_same_user() alone would let the friend sign in as it. The text matches the
        // one for an unknown id, so the answer does not tell them apart.
        if (player.owner_id != 0)
            throw GameRefusal("no such player");
        require_same_user(user, player.portal_id);
        std::int64_t reward = 0;
        if (player.login_day != today) {
            // Days are consecutive numbers: a streak of 3 last counted on day 100 becomes 4 on day
            // 101, but starts again at 1 on day 102. The streak itself goes on growing past
            // LOGIN_STREAK_CAP; the cap limits just the reward.
            player.login_streak = player.login_day == today - 1 ? player.login_streak + 1 : 1;
            player.login_day = today;
            reward = LOGIN_REWARD_STEP * std::min(player.login_streak, LOGIN_STREAK_CAP);
            player.zeny += reward;
            tx.update_player(player);
        }
        auto session = m_sessions.open(tx, player_id);
        return { { "session_id", session.id }, { "hash_secret", session.secret }, { "login_reward", reward } };
    });
}

nlohmann::json GameApi::check_player_exists(FormBody const& form, std::int64_t)
{
    if (form.text("portal", 32) != PORTAL)
        throw FormError("form variable \"portal\" must be \"facebook\"");
    auto const& id = portal_id(form, "portal_id");
    require_same_user(signed_in_user(form), id);
    auto found = m_storage.read([&](StorageTransaction& tx) { return tx.find_player(PORTAL, id); });
    // Finding no player is a success with the text "-1", not a refusal.
    return found ? std::to_string(*found) : "-1";
}

nlohmann::json GameApi::create_player_data(FormBody const& form, std::int64_t)
{
    PlayerRow player;
    player.portal = PORTAL;
    player.portal_id = portal_id(form, "portal_id");
    require_same_user(signed_in_user(form), player.portal_id);
    player.name = form.text("player_name", 128);
    player.portal_name = player.name;
    player.device_id = form.text("device_id", 128);
    player.email = form.text("portal_email", 254);
    player.gender = gender_of(form.text("portal_gender", 32));
    player.zeny = STARTING_ZENY;
    player.status = PENDING;
    player.created_day = m_calendar.today();
    auto tables = m_catalogue.tables();
    auto id = m_storage.write([&](StorageTransaction& tx) {
        // Asked twice for the same social id, the player that exists is the answer.
        if (auto existing = tx.find_player(PORTAL, player.portal_id))
            return *existing;
        auto created = tx.insert_player(player);
        give_outfit(tx, created, known_defaults(*tables, player.gender));
        return created;
    });
    return std::to_string(id);
}

nlohmann::json GameApi::get_player_data(FormBody const&, std::int64_t player_id)
{
    auto today = m_calendar.today();
    return m_storage.read(
        [&](StorageTransaction& tx) { return player_json(tx, require_player(tx, player_id), today); });
}

nlohmann::json GameApi::get_friend_data(FormBody const& form, std::int64_t player_id)
{
    auto const& friend_id = portal_id(form, "friend_id");
    auto today = m_calendar.today();
    return m_storage.read([&](StorageTransaction& tx) -> nlohmann::json {
        // The friend's own avatar, once made, wins over one made for them.
        if (auto own = tx.find_player(PORTAL, friend_id)) {
            auto player = require_player(tx, *own);
            // A pending account has no finished avatar yet, so the search goes on to the one this
            // player made.
            if (player.status == PLAYER)
                return player_json(tx, player, today);
        }
        if (auto avatar = tx.find_friend_avatar(player_id, friend_id))
            return player_json(tx, require_player(tx, *avatar), today);
        // Null data with a true status tells the app that there is no avatar yet.
        return nullptr;
    });
}

nlohmann::json GameApi::update_player_data(FormBody const& form, std::int64_t player_id)
{
    auto device_id = form.text("device_id", 128);
    auto email = form.text("portal_email", 254);
    auto skin = form.integer("player_skin", 1, 5);
    auto outfit = form.integer_list("player_equip", 1, ID_MAX, MAX_LIST);
    auto tables = m_catalogue.tables();
    m_storage.write([&](StorageTransaction& tx) {
        auto player = require_player(tx, player_id);
        // The status makes this a one-time step: it ends as player below, so free face items
        // cannot be taken again through this call.
        if (player.status != PENDING)
            throw GameRefusal("the first avatar has been made already");
        auto rows = tx.wardrobe(player_id);
        auto owned = [&](std::int64_t id) {
            return std::any_of(rows.begin(), rows.end(), [&](auto const& row) { return row.equip_id == id; });
        };
        check_outfit(*tables, outfit, [&](auto const& equip) { return owned(equip.id) || is_free_face_item(equip); });
        for (auto& row : rows) {
            bool chosen = std::find(outfit.begin(), outfit.end(), row.equip_id) != outfit.end();
            // Rows with items 10 and 11 and an outfit of 10 and 40 give: 10 worn, 11 merely owned,
            // and 40 inserted as worn by the loop below.
            set_status(tx, row, chosen ? WORN : OWNED);
        }
        for (auto id : outfit) {
            if (!owned(id))
                tx.insert_wardrobe(player_id, id, WORN);
        }
        player.device_id = device_id;
        player.email = email;
        player.skin = skin;
        player.status = PLAYER;
        tx.update_player(player);
    });
    return nullptr;
}

// Runs inside paid_call()'s transaction. The form, outfit and friendship are checked before the
// first insert. The avatar is a player row whose owner_id is the maker, and it starts as player,
// since its outfit is chosen in the same call.
nlohmann::json GameApi::create_friend_data(FormBody const& form, std::int64_t player_id, StorageTransaction& tx)
{
    PlayerRow avatar;
    avatar.owner_id = player_id;
    avatar.portal = PORTAL;
    avatar.portal_id = portal_id(form, "portal_id");
    avatar.name = form.text("player_name", 128);
    avatar.portal_name = avatar.name;
    avatar.device_id = form.text("device_id", 128);
    avatar.email = form.text("portal_email", 254);
    avatar.gender = gender_of(form.text("portal_gender", 32));
    avatar.skin = form.integer("player_skin", 1, 5);
    avatar.status = PLAYER;
    avatar.created_day = m_calendar.today();
    auto outfit = form.integer_list("player_equip", 1, ID_MAX, MAX_LIST);
    auto tables = m_catalogue.tables();
    check_outfit(*tables, outfit, [&](auto const& equip) {
        // A friend's avatar owns nothing yet, so the choice is limited to the gender's defaults
        // and free face items, and either must also suit that gender or both.
        return (is_default(avatar.gender, equip.id) || is_free_face_item(equip)) && fits(equip, avatar.gender);
    });
    check_face(*tables, outfit);
    auto owner = require_player(tx, player_id);
    if (avatar.portal_id == owner.portal_id)
        throw GameRefusal("a friend's avatar cannot be made for oneself");
    if (!m_social.is_friend(owner.portal_id, avatar.portal_id))
        throw GameRefusal("social user " + avatar.portal_id + " is not a friend");
    if (tx.find_friend_avatar(player_id, avatar.portal_id))
        throw GameRefusal("an avatar for this friend exists already");
    auto id = tx.insert_player(avatar);
    give_outfit(tx, id, outfit);
    // Counted after the insert, so the new avatar is included: the day's first gives 1. Past the
    // rewarded number the avatar is still made, but pays nothing.
    auto count = tx.count_friend_avatars(player_id, avatar.created_day);
    if (count <= FRIEND_AVATARS_REWARDED_PER_DAY) {
        owner.zeny += FRIEND_AVATAR_REWARD;
        tx.update_player(owner);
    }
    return { { "id", std::to_string(id) }, { "daily_create_count", count } };
}

nlohmann::json GameApi::change_gender(FormBody const&, std::int64_t player_id)
{
    auto tables = m_catalogue.tables();
    auto today = m_calendar.today();
    return m_storage.write([&](StorageTransaction& tx) {
        auto player = require_player(tx, player_id);
        player.gender = player.gender == 1 ? 0 : 1;
        tx.update_player(player);
        auto rows = tx.wardrobe(player_id);
        // Worn items of the other gender come off; the new gender's defaults fill the free types.
        std::set<std::string> covered;
        for (auto& row : rows) {
            if (!is_worn(row))
                continue;
            auto const* equip = tables->find_equip(row.equip_id);
            // An item missing from the catalogue has no known gender and stays on; gender 3 suits
            // both.
            if (equip && equip->gender != player.gender && equip->gender != 3)
                set_status(tx, row, OWNED);
            else
                covered.insert(type_of(*tables, row.equip_id));
        }
        for (auto id : known_defaults(*tables, player.gender)) {
            // insert() fails for a type that is still worn, and also records the types filled
            // here, so two defaults of one type cannot both go on. Hair for both genders stays on,
            // for instance, and keeps the default hair out.
            if (!covered.insert(type_of(*tables, id)).second)
                continue;
            // A default the player owns already is put back on; a new row is inserted only when
            // there is none, which avoids a second row for the same item.
            auto it = std::find_if(rows.begin(), rows.end(), [&](auto const& row) { return row.equip_id == id; });
            if (it == rows.end())
                tx.insert_wardrobe(player_id, id, WORN);
            else
                set_status(tx, *it, WORN);
        }
        return player_json(tx, player, today);
    });
}

nlohmann::json GameApi::buy_wardrobe(FormBody const& form, std::int64_t player_id, StorageTransaction& tx)
{
    auto equip_id = form.integer("equip_id", 1, ID_MAX);
    auto for_player = form.integer("isPlayer", 0, 1) == 1;
    auto unequip = form.integer_list("unequip", 1, ID_MAX, MAX_LIST);
    if (!for_player && !unequip.empty())
        throw FormError("form variable \"unequip\" must be empty when buying for a friend");
    auto tables = m_catalogue.tables();
    auto const* equip = tables->find_equip(equip_id);
    if (!equip)
        throw GameRefusal("equipment " + std::to_string(equip_id) + " is not in the catalogue");
    if (!equip->on_sale)
        throw GameRefusal("equipment " + std::to_string(equip_id) + " is not on sale");
    auto player = require_player(tx, player_id);
    auto rows = tx.wardrobe(player_id);
    if (std::any_of(rows.begin(), rows.end(), [&](auto const& row) { return row.equip_id == equip_id; }))
        throw GameRefusal("equipment " + std::to_string(equip_id) + " is owned already");
    spend(player, equip->price);
    tx.update_player(player);
    // A bad unequip id is found after the balance has been written, so the sale counts on the
    // transaction being undone when this throws.
    take_off(tx, rows, unequip);
    // Starts as owned even when it will be worn, so that wear() makes the change and takes off the
    // old item of the same type.
    WardrobeRow bought { tx.insert_wardrobe(player_id, equip_id, OWNED), equip_id, OWNED };
    // Added before wear() gets rows.back(): the reference must point into the vector that wear()
    // walks, and growing the vector later could break it.
    rows.push_back(bought);
    // Bought for a friend, the item joins the user's wardrobe without being worn by the user.
    if (for_player)
        wear(tx, *tables, rows, rows.back());
    return wardrobe_json({ rows.back() }).front();
}

nlohmann::json GameApi::equip_wardrobe(FormBody const& form, std::int64_t player_id)
{
    // 0 stands for no row to put on, so a call can just take items off.
    auto row_id = form.integer("player_wardrobe_id", 0, ID_MAX);
    auto unequip = form.integer_list("unequip", 1, ID_MAX, MAX_LIST);
    auto tables = m_catalogue.tables();
    m_storage.write([&](StorageTransaction& tx) {
        auto rows = tx.wardrobe(player_id);
        if (row_id != 0)
            own_row(rows, row_id);
        // Taking off comes first: a row named both in player_wardrobe_id and in unequip ends up
        // worn.
        take_off(tx, rows, unequip);
        if (row_id != 0)
            wear(tx, *tables, rows, own_row(rows, row_id));
    });
    return nullptr;
}

nlohmann::json GameApi::change_skin(FormBody const& form, std::int64_t player_id)
{
    auto skin = form.integer("skin_id", 1, 5);
    m_storage.write([&](StorageTransaction& tx) {
        auto player = require_player(tx, player_id);
        player.skin = skin;
        tx.update_player(player);
    });
    return nullptr;
}

nlohmann::json GameApi::buy_emoji(FormBody const& form, std::int64_t player_id, StorageTransaction& tx)
{
    auto emoji_id = form.integer("emoji_id", 0, ID_MAX);
    auto tables = m_catalogue.tables();
    auto const* emoji = tables->find_emoji(emoji_id);
    if (!emoji)
        throw GameRefusal("emoji " + std::to_string(emoji_id) + " is not in the catalogue");
    // A free emoji is refused so that it gets no row and does not count towards the day's
    // purchases.
    if (emoji->price == 0)
        throw GameRefusal("emoji " + std::to_string(emoji_id) + " is free");
    auto player = require_player(tx, player_id);
    auto owned = tx.emoji(player_id);
    if (std::any_of(owned.begin(), owned.end(), [&](auto const& row) { return row.emoji_id == emoji_id; }))
        throw GameRefusal("emoji " + std::to_string(emoji_id) + " is owned already");
    spend(player, emoji->price);
    tx.update_player(player);
    tx.insert_emoji(player_id, emoji_id, m_calendar.today());
    return nullptr;
}

nlohmann::json GameApi::rating_zeny(FormBody const&, std::int64_t player_id, StorageTransaction& tx)
{
    auto player = require_player(tx, player_id);
    if (player.rated == 1)
        throw GameRefusal("the rating reward has been paid already");
    // The flag and the coins go out in one row update, so the reward is paid once per player
    // whatever request_id a later call brings.
    player.rated = 1;
    player.zeny += RATING_REWARD;
    tx.update_player(player);
    return nullptr;
}

// The receipt is its own idempotency key: it pays once, and its repeats get the first answer.
nlohmann::json GameApi::redeem_receipt(FormBody const& form, std::int64_t player_id)
{
    auto receipt = StoreReceipt::read(form.text("receipt", StoreReceipt::MAX_BYTES), m_store_key);
    // Ids are compared as decimal text. This comes before the lookup of kept answers, so another
    // player's receipt does not give out its answer.
    if (receipt.account != std::to_string(player_id))
        throw ReceiptRefusal("receipt: sold to another player");
    auto tables = m_catalogue.tables();
    auto now = m_calendar.now_ms();
    return m_storage.write([&](StorageTransaction& tx) -> nlohmann::json {
        // Comes before the catalogue lookup, so a repeat gets its first answer even when the
        // product has since left the stream.
        if (auto kept = tx.redeemed_receipt(receipt.id))
            return nlohmann::json::parse(kept->reply);
        // Not final: the user paid for it, and the product may be sold again once the stream has it.
        auto const* pack = tables->find_coin_pack(receipt.product_id);
        if (!pack)
            throw GameRefusal("receipt: product " + receipt.product_id + " is not a coin pack");
        auto player = require_player(tx, player_id);
        player.zeny += pack->zeny;
        tx.update_player(player);
        nlohmann::json data { { "receipt_id", receipt.id }, { "product_id", pack->product_id },
            { "zeny", pack->zeny } };
        // The credit and this record share the transaction. The dumped data is what a repeat
        // parses and returns, so it holds the coins paid then, not the pack's current value.
        tx.put_redeemed_receipt({ receipt.id, player_id, pack->product_id, pack->zeny, data.dump(), now });
        return data;
    });
}

// Avatars other players made for this user are theirs and stay.
nlohmann::json GameApi::delete_player_data(FormBody const&, std::int64_t player_id)
{
    // The social id is carried out of the transaction because the row holding it is gone by the
    // time forget_user() needs it.
    auto portal_id = m_storage.write([&](StorageTransaction& tx) {
        auto player = require_player(tx, player_id);
        for (auto avatar : tx.friend_avatars(player_id))
            tx.delete_player(avatar);
        tx.delete_player(player_id);
        return player.portal_id;
    });
    // The social network is another service: once the account is gone, a grant left there is no
    // reason to tell the user it is not; the tokens lapse on their own within hours.
    try {
        // Called after the local deletion, so a failure here is logged and the call still
        // succeeds.
        m_social.forget_user(portal_id);
    } catch (std::exception const& error) {
        Log::error(std::string("player/delete_player_data: the social grants stay: ") + error.what());
    }
    return nullptr;
}

}
