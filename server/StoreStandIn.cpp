/*
 * Sells a coin pack by answering one form post with a signed receipt, or with a JSON error. The
 * form is parsed first, then the account name and the product are checked, and only after that are
 * the id and the time filled in and the text signed, so a refused request gets no receipt.
 */
#include "server/StoreStandIn.h"

#include "server/ContentFolder.h"
#include "server/FormBody.h"
#include "server/StoreReceipt.h"

#include "platform/codec/Tokens.h"
#include "platform/core/Log.h"

#include <nlohmann/json.hpp>

namespace vx {

static void json_reply(ServerReply& response, int status, nlohmann::json const& body)
{
    response.status = status;
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

// The catalogue and the calendar are kept by reference and must outlive this object; the key is
// its own copy.
StoreStandIn::StoreStandIn(Catalogue const& catalogue, Calendar const& calendar, std::string key)
    : m_catalogue(catalogue)
    , m_calendar(calendar)
    , m_key(std::move(key))
{
}

void StoreStandIn::install(HttpRoutes& routes)
{
    // The handler holds `this`, so the object must stay alive and in place while the routes can be
    // called.
    routes.post("/store/purchase",
        [this](ServerRequest const& request, ServerReply& response) { purchase(request, response); });
}

void StoreStandIn::purchase(ServerRequest const& request, ServerReply& response)
{
    StoreReceipt receipt;
    try {
        auto form = FormBody::parse(request.body());
        receipt.product_id = form.text("product_id", 64);
        receipt.account = form.text("account", 64);
    } catch (FormError const& error) {
        return json_reply(response, 400, { { "error", error.what() } });
    }
    if (!ContentFolder::is_plain_name(receipt.account))
        return json_reply(response, 400, { { "error", "account must be 1 to 64 of A-Z, a-z, 0-9, _, - and ." } });
    if (!m_catalogue.tables()->find_coin_pack(receipt.product_id)) {
        Log::info("store: refused: no product " + receipt.product_id);
        return json_reply(response, 404, { { "error", "no product " + receipt.product_id } });
    }
    receipt.id = Tokens::random_hex(16);
    receipt.purchased_ms = m_calendar.now_ms();
    json_reply(response, 200,
        { { "receipt_id", receipt.id }, { "product_id", receipt.product_id },
            { "receipt", receipt.signed_text(m_key) } });
}

}
