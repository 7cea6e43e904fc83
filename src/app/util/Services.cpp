#include "app/util/Services.h"

#include <stdexcept>

vx::MainLoop* Services::s_loop = nullptr;
vx::KeyValueStore* Services::s_store = nullptr;

vx::MainLoop& Services::loop()
{
    if (!s_loop)
        throw std::logic_error("Services::loop: no main loop has been set");
    return *s_loop;
}

vx::KeyValueStore& Services::store()
{
    if (!s_store)
        throw std::logic_error("Services::store: no key-value store has been set");
    return *s_store;
}

void Services::set_loop(vx::MainLoop& loop) { s_loop = &loop; }

void Services::set_store(vx::KeyValueStore& store) { s_store = &store; }

void Services::reset()
{
    s_loop = nullptr;
    s_store = nullptr;
}
