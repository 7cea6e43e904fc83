#pragma once

#include <utility>

namespace vx {

// Runs a restore when the scope ends, whether it is left by return or by an exception, unless
// dismissed first: the undo of a change that must not outlive the block.
//
// The restore may throw when the scope ends normally, and the exception reaches the caller as if
// the restore had been called by hand. A restore that throws while an exception is already
// leaving the scope ends the program, so restores are kept to steps that fail only on a broken
// invariant (popping a state, ending a pass that was begun, a rollback).
template<typename Restore> class ScopeGuard {
public:
    explicit ScopeGuard(Restore restore)
        : m_restore(std::move(restore))
    {
    }
    ~ScopeGuard() noexcept(false)
    {
        if (m_armed)
            m_restore();
    }
    ScopeGuard(ScopeGuard const&) = delete;
    ScopeGuard& operator=(ScopeGuard const&) = delete;

    // For a restore that only a failure needs: the block got through, keep what it did.
    void dismiss() { m_armed = false; }

private:
    Restore m_restore;
    bool m_armed { true };
};

}
