#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A private copy of the fixture content and an empty data folder, removed afterwards, so a test
// may change files and start from a fresh database.
class TestContent {
public:
    TestContent();
    ~TestContent();
    TestContent(TestContent const&) = delete;
    TestContent& operator=(TestContent const&) = delete;

    std::filesystem::path const& root() const { return m_root; }
    std::filesystem::path content() const { return m_root / "content"; }
    std::filesystem::path data() const { return m_root / "data"; }
    void write(std::filesystem::path const& relative, std::string const& bytes) const;
    // Replaces the social seed with demo users of these ids, so that tests can sign them in.
    void write_social_users(std::vector<std::string> const& ids) const;

private:
    std::filesystem::path m_root;
};
