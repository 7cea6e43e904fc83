#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace vx {

class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PlayerRow {
    std::int64_t id { 0 };
    // 0 for a player's own account; else the player who made this avatar for a friend.
    std::int64_t owner_id { 0 };
    std::string portal;
    std::string portal_id;
    std::string name;
    std::string portal_name;
    std::string email;
    std::string device_id;
    std::int64_t gender { 0 };
    std::int64_t skin { 1 };
    std::int64_t zeny { 0 };
    std::string status;
    std::int64_t rated { 0 };
    std::int64_t login_day { -1 };
    std::int64_t login_streak { 0 };
    std::int64_t created_day { 0 };
};

struct WardrobeRow {
    std::int64_t id { 0 };
    std::int64_t equip_id { 0 };
    std::int64_t status { 1 };
};

struct EmojiRow {
    std::int64_t emoji_id { 0 };
    std::int64_t day { 0 };
};

// The first answer to a paying call that carried a request id, kept to answer its repeats.
struct PaidReply {
    // What the call asked for, to tell a repeat from another call under the same id.
    std::string call;
    // The answer's envelope as sent.
    std::string reply;
    // Wall-clock time of the first answer.
    std::int64_t created_ms { 0 };
};

// A store receipt the game server has paid out: it never pays again, and its first answer is
// kept for the repeats.
struct RedeemedReceipt {
    std::string receipt_id;
    std::int64_t player_id { 0 };
    std::string product_id;
    std::int64_t zeny { 0 };
    // The answer's data as sent.
    std::string reply;
    std::int64_t redeemed_ms { 0 };
};

// The storage primitives the game rules are written in. Everything done through one
// transaction is committed together or not at all.
class StorageTransaction {
public:
    virtual ~StorageTransaction() = default;

    virtual std::optional<PlayerRow> player(std::int64_t id) = 0;
    // A player's own account by social id.
    virtual std::optional<std::int64_t> find_player(std::string const& portal, std::string const& portal_id) = 0;
    virtual std::optional<std::int64_t> find_friend_avatar(std::int64_t owner_id, std::string const& portal_id) = 0;
    virtual std::int64_t count_friend_avatars(std::int64_t owner_id, std::int64_t day) = 0;
    virtual std::int64_t insert_player(PlayerRow const& player) = 0;
    virtual void update_player(PlayerRow const& player) = 0;
    // The avatars a player made for friends.
    virtual std::vector<std::int64_t> friend_avatars(std::int64_t owner_id) = 0;
    // The player's row and every row that hangs off it: wardrobe, emojis, game session, kept answers.
    virtual void delete_player(std::int64_t id) = 0;

    virtual std::vector<WardrobeRow> wardrobe(std::int64_t player_id) = 0;
    virtual std::int64_t insert_wardrobe(std::int64_t player_id, std::int64_t equip_id, std::int64_t status) = 0;
    virtual void set_wardrobe_status(std::int64_t row_id, std::int64_t status) = 0;

    virtual std::vector<EmojiRow> emoji(std::int64_t player_id) = 0;
    virtual void insert_emoji(std::int64_t player_id, std::int64_t emoji_id, std::int64_t day) = 0;

    // One open game session per player: a new one replaces the player's previous one.
    virtual void replace_session(std::string const& session_id, std::int64_t player_id) = 0;
    virtual std::optional<std::int64_t> session_player(std::string const& session_id) = 0;

    // Short-lived grants of the social stand-in, by kind ("code", "token", ...) and key, with a
    // body the stand-in reads; gone once expired (expires_ms <= now_ms). Each is counted against
    // its owner (a user, a client address), whose own entries alone make room for it.
    virtual void put_ticket(std::string const& kind, std::string const& key, std::string const& owner,
        std::string const& body, std::int64_t expires_ms)
        = 0;
    virtual std::optional<std::string> ticket(std::string const& kind, std::string const& key, std::int64_t now_ms) = 0;
    // The ticket's body, removing it: of two calls taking one ticket, only one gets it.
    virtual std::optional<std::string> take_ticket(std::string const& kind, std::string const& key, std::int64_t now_ms)
        = 0;
    virtual std::int64_t count_tickets(std::string const& kind, std::string const& owner) = 0;
    virtual void drop_soonest_ticket(std::string const& kind, std::string const& owner) = 0;
    virtual void forget_expired_tickets(std::int64_t now_ms) = 0;
    // Every ticket of the kind whose owner begins with owner_prefix.
    virtual void drop_tickets(std::string const& kind, std::string const& owner_prefix) = 0;

    virtual std::optional<PaidReply> paid_reply(std::int64_t player_id, std::string const& request_id) = 0;
    // Look first: a reply kept under the id already is an error (or, raced, a conflict to retry).
    virtual void put_paid_reply(std::int64_t player_id, std::string const& request_id, PaidReply const& reply) = 0;
    virtual void forget_paid_replies(std::int64_t before_ms) = 0;

    virtual std::optional<RedeemedReceipt> redeemed_receipt(std::string const& receipt_id) = 0;
    // Look first: a receipt redeemed already is an error (or, raced, a conflict to retry).
    virtual void put_redeemed_receipt(RedeemedReceipt const& receipt) = 0;
};

// The back end's store: SQLite in the data folder, or PostgreSQL shared by several processes.
class Storage {
public:
    // Both databases carry the same schema, step by step: version n has the same tables,
    // columns and constraints in each. Version 4 added the redeemed store receipts.
    static constexpr int SCHEMA_VERSION = 5;

    virtual ~Storage() = default;

    virtual int schema_version() = 0;

    // Runs work in one transaction: committed when it returns, rolled back when it throws. Work
    // may run more than once (a database may ask for a conflicting transaction to be retried),
    // so it must not change anything outside the transaction.
    template<typename Work> auto read(Work&& work) { return run(false, std::forward<Work>(work)); }
    template<typename Work> auto write(Work&& work) { return run(true, std::forward<Work>(work)); }

protected:
    virtual void transaction(bool writes, std::function<void(StorageTransaction&)> const& work) = 0;

private:
    template<typename Work> auto run(bool writes, Work&& work)
    {
        using Result = std::invoke_result_t<Work, StorageTransaction&>;
        if constexpr (std::is_void_v<Result>) {
            transaction(writes, work);
        } else {
            std::optional<Result> result;
            transaction(writes, [&](StorageTransaction& tx) { result = work(tx); });
            return std::move(*result);
        }
    }
};

}
