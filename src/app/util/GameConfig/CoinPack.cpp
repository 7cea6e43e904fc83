/*
 * Fills one coin pack from the three keys of a JSON record.
 */
#include "app/util/GameConfig/CoinPack.h"

#include "platform/core/Json.h"

CoinPack::CoinPack(nlohmann::json const& config)
    : product_id(vx::Json::text(config, "product_id"))
    , zeny(vx::Json::integer(config, "zeny"))
    , price(vx::Json::text(config, "price"))
{
}
