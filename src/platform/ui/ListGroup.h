#pragma once

#include "platform/ui/ListItem.h"

#include <string>
#include <vector>

namespace vx {

// A group of a GroupedList: its header text (empty: no header row) and its entries.
struct ListGroup {
    std::string header;
    std::vector<ListItem> items;
};

}
