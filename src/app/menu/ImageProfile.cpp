/*
 * Shows a picture found by web address inside a control, with a placeholder until the download
 * arrives. address_of digs the address out of a JSON record; set_source then chooses between
 * hiding, the shared texture cache and a download. The textures it picks go through show, which
 * invalidates the control so that update can refit the scale.
 */
#include "app/menu/ImageProfile.h"

#include "app/util/GameState.h"
#include "app/util/Services.h"
#include "platform/core/Log.h"
#include "platform/gfx/Image.h"
#include "platform/gfx/Texture.h"
#include "platform/net/ImageDownload.h"

#include <nlohmann/json.hpp>

ImageProfile::ImageProfile(std::shared_ptr<vx::Texture> placeholder)
    : m_placeholder(std::move(placeholder))
    , m_picture(std::make_shared<vx::Image>(m_placeholder))
{
    m_picture->set_visible(false);
    add_child(m_picture);
}

std::optional<std::string> ImageProfile::address_of(nlohmann::json const& record)
{
    // Presence and type are checked at each level before going deeper, so a null or oddly shaped
    // record gives no address instead of a JSON exception.
    if (!record.is_object())
        return std::nullopt;
    auto picture = record.find("picture");
    if (picture == record.end() || !picture->is_object())
        return std::nullopt;
    auto data = picture->find("data");
    if (data == picture->end() || !data->is_object())
        return std::nullopt;
    auto url = data->find("url");
    if (url == data->end() || !url->is_string())
        return std::nullopt;
    return url->get<std::string>();
}

void ImageProfile::set_source(std::optional<std::string> address)
{
    m_source = std::move(address);
    if (!m_source || m_source->empty()) {
        m_picture->set_visible(false);
        return;
    }
    m_picture->set_visible(true);
    auto cached = GameState::fb_profile_image.find(*m_source);
    if (cached != GameState::fb_profile_image.end() && cached->second) {
        show(cached->second);
        return;
    }
    show(m_placeholder);
    std::string url = *m_source;
    // Held weakly, so a pending download does not keep a removed view alive.
    std::weak_ptr<vx::DisplayObject> alive = weak_from_this();
    vx::ImageDownload::fetch(
        Services::http(), url,
        [url, alive](vx::Bitmap bitmap) {
            auto texture = vx::Texture::from_bitmap(std::move(bitmap));
            // Stored before the view is checked, so the download is not wasted when the view is
            // gone or shows another address.
            GameState::fb_profile_image[url] = texture;
            auto self = std::static_pointer_cast<ImageProfile>(alive.lock());
            if (self && self->m_source == url)
                self->show(texture);
        },
        [](std::string const& error) { vx::Log::warning("profile picture: " + error); });
}

void ImageProfile::show(std::shared_ptr<vx::Texture> texture)
{
    m_picture->set_texture(std::move(texture));
    invalidate();
}

void ImageProfile::update()
{
    float width = control_width();
    float height = control_height();
    auto const& texture = m_picture->texture();
    // Guards the divisions below. A texture 50 wide in a control 100 wide gets the scale 2.
    if (width <= 0 || height <= 0 || !texture || texture->width() <= 0 || texture->height() <= 0)
        return;
    m_picture->set_scale_x(width / texture->width());
    m_picture->set_scale_y(height / texture->height());
}
