// A request body from anyone on the network: it must be refused or accepted, never crash.
#include "server/FormBody.h"
#include "server/SessionTable.h"
#include "server/SignatureCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    static vx::SessionTable sessions;
    static auto session = sessions.open(7);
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
