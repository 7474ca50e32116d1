/*
 * Installs Fabric through InstallLoader from a profile and jars served on loopback, and checks
 * that the version file appears only when the whole install has worked. SetUp rewrites the fixture
 * profile so that its libraries point at the loopback server and have checksums that fit the small
 * jars there. Tests then change what the server gives, a wrong digest or a bad profile, and look
 * at the reason and the files left behind.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include "common/FileHash.h"
#include "launcher/launch/Libraries.h"
#include "launcher/loader/LoaderInstall.h"
#include "launcher/loader/MetaProfileInstaller.h"
#include "launcher/meta/JsonFields.h"
#include "launcher/meta/VersionDescriptor.h"
#include "platform/FileSystem.h"
#include "tests/support/Fixtures.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"

namespace {

// Must equal the "id" in the fixture profile, since the version file is looked for under this
// name.
constexpr const char* kProfileId = "fabric-loader-0.19.3-1.21.11";

// Fabric's real profile for 1.21.11 served from loopback: each library is a small jar of
// its own served from the fabric maven (official layout) and BMCLAPI's copy; the first
// states its SHA-1 in the profile, the second has a ".sha1" beside it, the rest neither.
class MetaProfileInstallerTest : public ::testing::Test {
protected:
    // Fills the server before any install: for each library a jar under both sources, and last the
    // profile, whose text is final only after the loop.
    void SetUp() override {
        endpoints_ = server_.MakeEndpoints();
        context_.gamePath = game_.Path() + "game";
        context_.endpoints = endpoints_;
        context_.source = DownloadSource::kOfficial;
        context_.retry.tries = 1;
        context_.retry.firstPause = std::chrono::milliseconds(1);
        Json::Value profile =
            json_fields::Parse(ReadFixture("versions/fabric-loader-0.19.3-1.21.11.json")).value();
        Json::Value& libraries = profile["libraries"];
        for (Json::ArrayIndex i = 0; i < libraries.size(); ++i) {
            Json::Value& library = libraries[i];
            const std::string name = library["name"].asString();
            const std::string jar = "jar of " + name;
            // The values in the fixture belong to the real jars and would not match the small ones
            // served here.
            for (const char* stated : {"md5", "sha1", "sha256", "sha512", "size"}) {
                library.removeMember(stated);
            }
            // The profile names Fabric's maven; here that is the loopback's.
            library["url"] = endpoints_.sources.fabricMaven + "/";
            const std::string path = MavenPath(name);
            server_.Mirror().Write("official/fabric-maven/" + path, jar);
            server_.Mirror().Write("bmclapi/maven/" + path, jar);
            // Library 0 is pinned in the profile and library 1 through a ".sha1" file. The
            // checksum test counts on this order when it pairs sha1Path_ with paths_[1].
            if (i == 0) {
                library["sha1"] = TextSha1(jar);
            } else if (i == 1) {
                sha1Path_ = "official/fabric-maven/" + path + ".sha1";
                server_.Mirror().Write(sha1Path_, TextSha1(jar) + "  " + name + "\n");
            }
            paths_.push_back(path);
        }
        Json::StreamWriterBuilder writer;
        writer["indentation"] = "";
        // Kept as text because the installed version file must equal the served profile byte for
        // byte.
        profileText_ = Json::writeString(writer, profile);
        Serve(profileText_);
    }

    // Replaces the profile on both sources, so a test gets the same text whichever one it installs
    // from.
    void Serve(const std::string& text) {
        const std::string path = "/v2/versions/loader/1.21.11/0.19.3/profile/json";
        server_.Mirror().Write("official/fabric-meta" + path, text);
        server_.Mirror().Write("bmclapi/fabric-meta" + path, text);
    }

    std::optional<std::string> Install(std::string& failure) {
        return InstallLoader({LoaderKind::kFabric, "1.21.11", "0.19.3"}, context_, failure);
    }

    bool VersionFileWritten() const {
        return platform::PathExists(VersionDescriptorPath(context_.gamePath, kProfileId));
    }

    LoopbackServer server_;
    Endpoints endpoints_;
    TempFolder game_;
    LoaderInstallContext context_;
    std::string profileText_;
    std::string sha1Path_;
    std::vector<std::string> paths_;
};

TEST_F(MetaProfileInstallerTest, WritesTheProfileOnceItsLibrariesAreInPlace) {
    // Each source installs into a new folder, so the second run cannot pass on files the first one
    // left.
    for (const DownloadSource source : {DownloadSource::kOfficial, DownloadSource::kBmclapi}) {
        TempFolder game;
        context_.gamePath = game.Path() + "game";
        context_.source = source;
        std::string failure;
        ASSERT_EQ(Install(failure).value_or(failure), kProfileId);
        EXPECT_EQ(platform::ReadFile(VersionDescriptorPath(context_.gamePath, kProfileId)),
                  profileText_);
        for (const std::string& path : paths_) {
            EXPECT_TRUE(platform::PathExists(context_.gamePath + "/libraries/" + path)) << path;
        }
    }
    // Counted over both runs: the official one asks for the ".sha1" once, and the BMCLAPI one does
    // not turn to Fabric's maven for it.
    EXPECT_EQ(server_.GetCount("/" + sha1Path_), 1);
}

TEST_F(MetaProfileInstallerTest, ALibraryThatDoesNotMatchItsChecksumLeavesNoVersion) {
    // Forty characters of hex, the form of a real SHA-1, so it is the comparison with the jar that
    // fails and not the reading of the digest.
    server_.Mirror().Write(sha1Path_, std::string(40, 'a'));
    std::string failure;
    EXPECT_FALSE(Install(failure).has_value());
    // The reason must name the jar, which is the part of its path after the last slash.
    EXPECT_NE(failure.find(paths_[1].substr(paths_[1].rfind('/') + 1)), std::string::npos) << failure;
    EXPECT_FALSE(VersionFileWritten());
    EXPECT_FALSE(platform::PathExists(context_.gamePath + "/libraries/" + paths_[1]));
}

TEST_F(MetaProfileInstallerTest, HostileOrBrokenProfilesAreRefusedWithAReason) {
    // A good library entry for the profiles whose fault lies elsewhere: one for another game
    // version and one whose id climbs out of the versions folder.
    const std::string lib = "{\"name\":\"net.fabricmc:fabric-loader:0.19.3\",\"url\":\"" +
                            endpoints_.sources.fabricMaven + "/\"}";
    const std::vector<std::string> profiles = {
        "not json at all",
        "{\"id\":\"" + std::string(kProfileId) + "\",\"inheritsFrom\":\"1.20.1\",\"libraries\":[" + lib + "]}",
        "{\"id\":\"../../escape\",\"inheritsFrom\":\"1.21.11\",\"libraries\":[" + lib + "]}",
        "{\"id\":\"" + std::string(kProfileId) +
            "\",\"inheritsFrom\":\"1.21.11\",\"libraries\":[{\"name\":\"net.example:../../../evil:1\",\"url\":\"" +
            endpoints_.sources.fabricMaven + "/\"}]}",
        "{\"id\":\"" + std::string(kProfileId) + "\",\"inheritsFrom\":\"1.21.11\",\"libraries\":{}}",
    };
    // These installs share one game folder, so the check for the version file also covers what
    // earlier rounds may have left.
    for (const std::string& text : profiles) {
        Serve(text);
        std::string failure;
        EXPECT_FALSE(Install(failure).has_value()) << text;
        EXPECT_FALSE(failure.empty()) << text;
        EXPECT_FALSE(VersionFileWritten()) << text;
        EXPECT_FALSE(platform::PathExists(game_.Path() + "evil")) << text;
    }
    // A profile far larger than any version file is not read as one.
    server_.SendEndless("/official/fabric-meta/v2/versions/loader/1.21.11/0.19.3/profile/json");
    std::string failure;
    // The endless answer has to be cut off by the installer itself, and what was read up to then
    // must not become a version file.
    EXPECT_FALSE(Install(failure).has_value());
    EXPECT_FALSE(VersionFileWritten());
}

}  // namespace
