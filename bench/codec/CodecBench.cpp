/*
 * Times the codecs behind a signed call and a shared picture. The same sample variables feed both
 * the signing and the decoding benchmark, and inputs are built before each loop so that only the
 * codec work is measured.
 */
#include "platform/codec/Amf3.h"
#include "platform/codec/Base64.h"
#include "platform/codec/Hmac.h"
#include "platform/codec/Jpeg.h"

#include <benchmark/benchmark.h>

namespace {

// The variables of a wardrobe purchase, the largest signed call the app makes.
vx::Amf3Value signed_call_variables()
{
    return vx::Amf3Value::Object { {
        { "equip_id", 10163 },
        { "unequip", vx::Amf3Value::Array { {}, { 5012, 5013, 5020, 5021 } } },
        { "isPlayer", 1 },
        { "player_id", "123456" },
        { "session_id", "4f9c2e7a1b3d8e6f0a5c9b2d7e1f3a8c" },
    } };
}

void sign_call(benchmark::State& state)
{
    auto variables = signed_call_variables();
    std::string const secret = "9b8d100ced94b36e4c42633b60e04063";
    for (auto _ : state) {
        // The signature is taken over the Base64 text of the AMF3 bytes, not over the bytes
        // themselves, so all three steps belong to the cost of one call.
        auto hashstr = vx::Base64::encode(vx::Amf3::encode(variables));
        benchmark::DoNotOptimize(vx::Hmac::sha1_hex(secret, hashstr));
    }
}
BENCHMARK(sign_call);

void decode_call_variables(benchmark::State& state)
{
    auto bytes = vx::Amf3::encode(signed_call_variables());
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::Amf3::decode(bytes));
}
BENCHMARK(decode_call_variables);

// The shared emoji picture, 720 x 384, at the quality it is shared with.
void encode_emoji_jpeg(benchmark::State& state)
{
    // The colour changes with x and y, so the encoder does not get one flat area.
    vx::Bitmap bitmap(720, 384);
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            bitmap.set_pixel(x, y, std::uint32_t(x % 256) << 24 | std::uint32_t(y % 256) << 16 | 0x40FF);
    for (auto _ : state)
        benchmark::DoNotOptimize(vx::Jpeg::encode(bitmap, 80));
}
BENCHMARK(encode_emoji_jpeg)->Unit(benchmark::kMillisecond);

}
