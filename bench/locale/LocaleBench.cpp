/*
 * Times the printf-style Locale::s with text and number arguments, and once together with a
 * Locale::t lookup, which first gets a store and a chosen language.
 */
#include "app/util/Locale.h"
#include "app/util/Services.h"
#include "platform/store/KeyValueStore.h"

#include <benchmark/benchmark.h>

// The app's own formats: a translated message with text and number values.
static void format_login_reward(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Locale::s("You have received %s coins for logging in today!%s%s / 10", 500, "\n", 10));
}
BENCHMARK(format_login_reward);

static void translate_then_format(benchmark::State& state)
{
    vx::KeyValueStore store(":memory:");
    Services::set_store(store);
    // The store is registered before the locale is started.
    Locale::initialize();
    Locale::change("jp", false);
    for (auto _ : state)
        benchmark::DoNotOptimize(Locale::s(Locale::t("Internet connection failed.%sPlease retry."), "\n"));
    // Both are reset before the local store goes out of scope, so Services does not keep a
    // reference to it.
    Locale::reset();
    Services::reset();
}
BENCHMARK(translate_then_format);

static void format_numbers(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(Locale::s("%08.3f %+d %#x %.3e", -3.14159, 42, 255, 12345.678));
}
BENCHMARK(format_numbers);
