#pragma once

namespace vx {
class KeyValueStore;
class MainLoop;
}

// Where the app's code finds the platform services that the process set up. Each is set
// once at start (or by a test fixture) and lives longer than everything that uses it.
class Services {
public:
    // The loop's clock is the app's clock.
    static vx::MainLoop& loop();
    static vx::KeyValueStore& store();

    static void set_loop(vx::MainLoop& loop);
    static void set_store(vx::KeyValueStore& store);
    static void reset();

private:
    static vx::MainLoop* s_loop;
    static vx::KeyValueStore* s_store;
};
