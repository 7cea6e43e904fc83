#include "app/util/Assets.h"

#include "platform/skeleton/SkeletonClock.h"
#include "platform/skeleton/SkeletonFactory.h"

#include <stdexcept>

IdMap<Equip> Assets::eq_list;
std::map<std::string, Emoji, std::less<>> Assets::emoji_list;
std::string Assets::loading_text;
std::shared_ptr<vx::SkeletonFactory> Assets::mannequin_factory;
vx::SkeletonClock Assets::skeleton_clock;

static void check_list(nlohmann::json const& stream, char const* name)
{
    if (!stream.is_array())
        throw std::invalid_argument(std::string(name) + ": expected a list of records, got " + stream.type_name());
}

static bool is_active(nlohmann::json const& record)
{
    auto it = record.find("active");
    if (it == record.end())
        return true;
    if (it->is_string())
        return it->get_ref<std::string const&>() != "0";
    if (it->is_number())
        return it->get<double>() != 0;
    return true;
}

void Assets::build_eq_list(nlohmann::json const& stream, DrawingLookup const& drawings)
{
    check_list(stream, "config_stream/equip");
    IdMap<Equip> built;
    for (auto const& record : stream) {
        if (!record.is_object() || !is_active(record))
            continue;
        Equip equip(record, drawings);
        auto id = equip.id;
        built.set(id, std::move(equip));
    }
    eq_list = std::move(built);
}

void Assets::build_emoji_list(nlohmann::json const& stream)
{
    check_list(stream, "config_stream/emoji");
    std::map<std::string, Emoji, std::less<>> built;
    for (auto const& record : stream) {
        if (!record.is_object() || !is_active(record))
            continue;
        Emoji emoji(record);
        auto id = emoji.id;
        built.insert_or_assign(std::move(id), std::move(emoji));
    }
    emoji_list = std::move(built);
}

void Assets::reset()
{
    eq_list = {};
    emoji_list.clear();
    loading_text.clear();
    mannequin_factory.reset();
}
