/*
 * Checks how the back end publishes its content: a manifest lists packs and streams with a tag for
 * each, and the files are fetched under /static. The tests read the manifest, build paths from its
 * tags and compare the replies, sometimes changing files on disk while the server keeps running.
 * Each test has its own back end through the fixture.
 */
#include "TestBackEnd.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class ResourceTest : public ::testing::Test {
protected:
    TestBackEnd server;
    // Refers into server, so it has to be declared after it.
    httplib::Client& http = server.client().http();

    nlohmann::json manifest()
    {
        auto reply = http.Get("/game/config_stream/version");
        EXPECT_TRUE(reply && reply->status == 200);
        // Without a reply this is a null value, in which later lookups find nothing, so the test
        // fails on its expectations and does not crash.
        return reply ? nlohmann::json::parse(reply->body) : nlohmann::json();
    }
    // Gives the field named by key from the entry with this id, or an empty string when no entry
    // has it.
    std::string tag(nlohmann::json const& list, std::string const& id, char const* key)
    {
        for (auto const& item : list) {
            if (item["id"] == id)
                return item[key];
        }
        return {};
    }
    int status(std::string const& path)
    {
        auto reply = http.Get(path.c_str());
        // -1 stands for no reply at all and can never equal an expected HTTP status.
        return reply ? reply->status : -1;
    }
};

TEST_F(ResourceTest, TheManifestListsEveryPackAndStreamAndServesThemUnderTheirTags)
{
    auto data = manifest()["data"];
    ASSERT_EQ(data["swf"].size(), 2u);
    ASSERT_EQ(data["stream"].size(), 4u);
    auto equip = tag(data["swf"], "equip", "path");
    ASSERT_FALSE(equip.empty());

    // A pack carries its tag in the file name, while a stream is fetched by its bare id and has
    // its tag only in the manifest.
    auto pack = http.Get(("/static/equip_" + equip + ".vxp").c_str());
    ASSERT_TRUE(pack);
    EXPECT_EQ(pack->status, 200);
    EXPECT_EQ(pack->body, "PK-fixture: equipment drawings v1\n");
    auto stream = http.Get("/static/config_stream/emoji");
    ASSERT_TRUE(stream);
    EXPECT_EQ(nlohmann::json::parse(stream->body).size(), 4u);
}

TEST_F(ResourceTest, AChangedFileGetsANewTagAndOnlyTheCurrentOneIsServed)
{
    auto before = manifest()["data"];
    server.files().write("packs/equip.vxp", "PK-fixture: equipment drawings v2, longer\n");
    server.files().write("config_stream/equip", "[]");
    auto after = manifest()["data"];

    auto old_pack = tag(before["swf"], "equip", "path");
    auto new_pack = tag(after["swf"], "equip", "path");
    EXPECT_NE(old_pack, new_pack);
    EXPECT_NE(tag(before["stream"], "equip", "version"), tag(after["stream"], "equip", "version"));
    // Files that were not touched must keep their tags.
    EXPECT_EQ(tag(before["swf"], "emoji_assets", "path"), tag(after["swf"], "emoji_assets", "path"));
    EXPECT_EQ(tag(before["stream"], "emoji", "version"), tag(after["stream"], "emoji", "version"));
    EXPECT_EQ(status("/static/equip_" + new_pack + ".vxp"), 200);
    EXPECT_EQ(status("/static/equip_" + old_pack + ".vxp"), 404);
}

TEST_F(ResourceTest, NothingOutsideTheContentFolderIsEverServed)
{
    // A file right beside the content folder, and a link inside it pointing out.
    std::ofstream(server.files().root() / "secret.txt") << "secret";
    // The link sits among the streams, where a listing that followed links would pick it up.
    std::filesystem::create_symlink(
        server.files().root() / "secret.txt", server.files().content() / "config_stream" / "linked");
    auto equip = tag(manifest()["data"]["swf"], "equip", "path");
    // Covers plain and percent-encoded climbing, the link, the bare folder, a real pack under
    // untagged names, and a valid tagged name with a climb appended. All must look like files that
    // do not exist.
    for (std::string const& path : std::vector<std::string> {
             "/static/config_stream/../../secret.txt",
             "/static/config_stream/%2e%2e/%2e%2e/secret.txt",
             "/static/config_stream/..%2f..%2fsecret.txt",
             "/static/config_stream/linked",
             "/static/config_stream/",
             "/static/packs/equip.vxp",
             "/static/equip.vxp",
             "/static/equip_" + equip + ".vxp/../../../secret.txt",
             "/static/../secret.txt",
             "/static/%2fetc%2fpasswd",
         })
        EXPECT_EQ(status(path), 404) << path;
    EXPECT_EQ(tag(manifest()["data"]["stream"], "linked", "version"), "") << "links are not listed";
}

}
