/*
 * Stores added pictures and files in memory and queues the callbacks of both in one shared list,
 * which runs in the order of adding when the test calls complete_all().
 */
#pragma once

#include "platform/device/PhotoGallery.h"

#include <vector>

namespace vx {

// Test double: keeps the pictures and reports completion when the test says so.
class FakePhotoGallery final : public PhotoGallery {
public:
    bool available() const override { return true; }
    void add(Bitmap const& picture, std::function<void()> done) override
    {
        m_pictures.push_back(picture);
        m_pending.push_back(std::move(done));
    }

    struct File {
        std::string name;
        std::vector<std::uint8_t> bytes;
        std::string mime_type;
    };
    void add_file(std::string const& name, std::vector<std::uint8_t> const& bytes, std::string const& mime_type,
        std::function<void()> done) override
    {
        m_files.push_back({ name, bytes, mime_type });
        m_pending.push_back(std::move(done));
    }

    std::vector<Bitmap> const& pictures() const { return m_pictures; }
    std::vector<File> const& files() const { return m_files; }
    void complete_all()
    {
        // The list is moved out before any callback runs, so a callback that adds another picture
        // queues it for the next complete_all() instead of growing the vector being looped over.
        auto pending = std::move(m_pending);
        m_pending.clear();
        for (auto& done : pending)
            if (done)
                done();
    }

private:
    std::vector<Bitmap> m_pictures;
    std::vector<File> m_files;
    std::vector<std::function<void()>> m_pending;
};

}
