#include "app/AppRoot.h"

#include "app/util/GameConfig/Common.h"
#include "app/util/Locale.h"
#include "app/util/Services.h"
#include "platform/store/KeyValueStore.h"

#include <string>

namespace {

std::string language_for_device(std::string_view device_language)
{
    if (device_language == "ja")
        return "jp";
    if (device_language == "zh-CN")
        return "cn";
    if (device_language == "zh-TW")
        return "tw";
    return "en";
}

}

void AppRoot::set_platform(std::string_view os_description)
{
    Common::os = Common::detect_os(os_description);
}

void AppRoot::choose_language(std::string_view device_language)
{
    auto saved = Services::store().get("data", "language");
    Locale::change(saved && !saved->empty() ? *saved : language_for_device(device_language), false);
}
