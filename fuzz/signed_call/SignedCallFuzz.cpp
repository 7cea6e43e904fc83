// A request body from anyone on the network: it must be refused or accepted, never crash.
#include "server/FormBody.h"
#include "server/SessionTable.h"
#include "server/SignatureCheck.h"
#include "server/SqliteStorage.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // One known session in a store of its own, so signed bodies can also match.
    static vx::SqliteStorage storage(":memory:");
    static vx::SessionTable sessions(storage, "fuzz session key");
    static auto session = storage.write([](vx::StorageTransaction& tx) {
        vx::PlayerRow player;
        player.portal = "facebook";
        player.portal_id = "100001";
        player.status = "player";
        return sessions.open(tx, tx.insert_player(player));
    });
    (void)session;
    std::string_view body(reinterpret_cast<char const*>(data), size);
    try {
        auto form = vx::FormBody::parse(body);
        try {
            vx::SignatureCheck(sessions).verify(form);
        } catch (vx::SignatureError const&) {
        }
        try {
            form.integer_list("unequip", 0, 1'000'000'000, 64);
            form.text("player_name");
        } catch (vx::FormError const&) {
        }
    } catch (vx::FormError const&) {
    }
    return 0;
}
