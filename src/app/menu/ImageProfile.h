#pragma once

#include "platform/ui/Control.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>

namespace vx {
class Image;
class Texture;
}

// A profile picture from the social network, by address. Downloaded pictures are kept for the
// run in GameState::fb_profile_image and shared by every view; until one arrives the
// placeholder shows. The picture always fills the size given with set_size.
class ImageProfile : public vx::Control {
public:
    explicit ImageProfile(std::shared_ptr<vx::Texture> placeholder);

    // The picture address of a social record ("picture"."data"."url"), if it has one.
    static std::optional<std::string> address_of(nlohmann::json const& record);

    std::optional<std::string> const& source() const { return m_source; }
    // No address hides the picture. A download that completes after the source moved on to
    // another address is kept in the cache but not shown here.
    void set_source(std::optional<std::string> address);

protected:
    void update() override;

private:
    void show(std::shared_ptr<vx::Texture> texture);

    std::shared_ptr<vx::Texture> m_placeholder;
    std::shared_ptr<vx::Image> m_picture;
    std::optional<std::string> m_source;
};
