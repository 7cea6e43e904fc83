#pragma once

#include "platform/skeleton/SkeletonFactory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vx::test {

using PackFile = std::pair<std::string, std::vector<std::uint8_t>>;

// A pack archive of this skeleton.json and these further files.
std::vector<std::uint8_t> zip_pack(std::string const& document, std::vector<PackFile> const& files = {});
// The pack whose sources are in tests/fixtures/skeleton.
std::vector<std::uint8_t> fixture_pack();
std::shared_ptr<SkeletonFactory> factory_of(std::string const& document, std::vector<PackFile> const& files = {});
// A PNG of one opaque colour 0xRRGGBB.
std::vector<std::uint8_t> solid_png(int width, int height, std::uint32_t rgb);

}
