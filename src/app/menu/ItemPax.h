#pragma once

#include "app/menu/ItemGroupCustom.h"

#include <cstdint>
#include <memory>
#include <string>

class ImageProfile;

class MenuKit;

namespace vx {
class Label;
class Quad;
}

// A row of the friend picker: the person's profile picture in a square frame and the name. The
// entry is a social record (a friend, or the user's own profile). The frame takes the accent
// colour while the person stands in a place the current emoji uses.
class ItemPax : public ItemGroupCustom {
public:
    static constexpr std::uint32_t BACKGROUND = 0xFBF7FA;
    static constexpr std::uint32_t PRESSED = 0xE6DDE3;
    static constexpr std::uint32_t FRAME = 0xB4ADB2;
    static constexpr std::uint32_t NAME = 0x3C3441;
    // The frame of a person in a place, the picker's accent.
    static constexpr std::uint32_t ACCENT = 0xE2568F;

    explicit ItemPax(MenuKit& kit);

    // The people standing in the places the current emoji uses, by social id.
    static bool in_a_place(std::string const& social_id);

    bool framed() const;

protected:
    void initialize() override;
    void commitData() override;
    void clicked(bool down) override;

private:
    std::shared_ptr<vx::Quad> m_background;
    std::shared_ptr<vx::Quad> m_frame;
    std::shared_ptr<ImageProfile> m_picture;
    std::shared_ptr<vx::Label> m_name;
    MenuKit& m_kit;
};
