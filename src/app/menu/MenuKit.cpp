/*
 * Turns a part's kit pointer into a reference, or throws on null.
 */
#include "app/menu/MenuKit.h"

#include <stdexcept>
#include <string>

MenuKit& MenuKit::required(MenuKit* kit, char const* part)
{
    if (!kit)
        throw std::logic_error(std::string(part) + ": there is no menu");
    return *kit;
}
