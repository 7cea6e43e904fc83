/*
 * Both answers start out true, so a test sets only what should be missing; initialize() changes
 * neither answer and is merely counted, for the test to read back.
 */
#pragma once

#include "platform/net/Reachability.h"

namespace vx {

// Test double whose answers the test sets.
class FakeReachability final : public Reachability {
public:
    bool available() const override { return m_available; }
    void initialize() override { ++m_initialized; }
    bool reachable() const override { return m_reachable; }

    void set_available(bool available) { m_available = available; }
    void set_reachable(bool reachable) { m_reachable = reachable; }
    int initialized_count() const { return m_initialized; }

private:
    bool m_available { true };
    bool m_reachable { true };
    int m_initialized { 0 };
};

}
