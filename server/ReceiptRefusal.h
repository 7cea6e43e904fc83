#pragma once

#include "server/GameRefusal.h"

namespace vx {

// A store receipt that can never be redeemed (forged, altered, someone else's, no coin pack):
// the refusal says so, so that the app stops offering it again.
class ReceiptRefusal : public GameRefusal {
public:
    using GameRefusal::GameRefusal;
};

}
