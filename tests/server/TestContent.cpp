/*
 * Makes a temporary folder, copies the fixture content into it, lets tests overwrite files there
 * and removes it all on destruction.
 */
#include "TestContent.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

TestContent::TestContent()
{
    std::string pattern = (fs::temp_directory_path() / "vx-server-XXXXXX").string();
    // mkdtemp fills in the X's in place, so the pattern holds the real path afterwards.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    m_root = pattern;
    fs::copy(fs::path(VX_SOURCE_DIR) / "tests/fixtures/server/content", content(), fs::copy_options::recursive);
}

TestContent::~TestContent()
{
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code error;
    fs::remove_all(m_root, error);
}

void TestContent::write_social_users(std::vector<std::string> const& ids) const
{
    std::string users;
    for (auto const& id : ids)
        users += std::string(users.empty() ? "" : ", ") + R"({"id": ")" + id + R"(", "name": "User )" + id + "\"}";
    write("social/seed.json", R"({"app_id": "vexamo-desktop", "users": [)" + users + "]}");
}

void TestContent::write(fs::path const& relative, std::string const& bytes) const
{
    std::ofstream(content() / relative, std::ios::binary | std::ios::trunc) << bytes;
}
