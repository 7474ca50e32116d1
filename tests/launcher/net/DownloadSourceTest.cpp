/*
 * Checks which addresses a download is tried at. An official address becomes its BMCLAPI twin by
 * swapping the base it starts with, and the chosen source then decides whether the official
 * address, the twin or both are returned, and in what order. The version list goes through the
 * same choice, with the mirror host as a further source. The last test converts each source to its
 * setting word and back.
 */
#include <gtest/gtest.h>

#include "launcher/net/DownloadSource.h"
#include "launcher/net/Endpoints.h"

namespace {

// Mojang's real hosts, as a build without settings has them.
Endpoints RealHosts() {
    Endpoints endpoints;
    // Filled by position: the order here must follow the order of the members, because strings in
    // the wrong places would still compile. The last one is the BMCLAPI base that the expected
    // twins start with.
    endpoints.sources = {"https://piston-meta.mojang.com",    "https://piston-data.mojang.com",
                         "https://launcher.mojang.com",       "https://launchermeta.mojang.com",
                         "https://libraries.minecraft.net",   "https://resources.download.minecraft.net",
                         "https://bmclapi2.bangbang93.com"};
    endpoints.sources.fabricMeta = "https://meta.fabricmc.net";
    endpoints.sources.fabricMaven = "https://maven.fabricmc.net";
    endpoints.sources.quiltMeta = "https://meta.quiltmc.org";
    endpoints.sources.quiltMaven = "https://maven.quiltmc.org/repository/release";
    endpoints.sources.forgeMaven = "https://maven.minecraftforge.net";
    // The base includes /releases, which belongs to the official address only:
    // /releases/net/neoforged/... becomes /maven/net/neoforged/... in the twin, so the whole base
    // is replaced and not just the host.
    endpoints.sources.neoforgeMaven = "https://maven.neoforged.net/releases";
    return endpoints;
}

// Each case pairs an official address with its twin, and an empty twin means there is none. The
// piston and launcher hosts keep their path, while libraries and the copied mavens move under
// /maven, assets under /assets and Fabric's service under /fabric-meta. A host must match to its
// end: libraries.minecraft.net.example.org begins like a known base but gets no twin.
TEST(DownloadSourceTest, EveryKindOfMojangFileHasItsBmclapiTwin) {
    // URLs as real version files and the version list name them.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://piston-meta.mojang.com/mc/game/version_manifest_v2.json",
         "https://bmclapi2.bangbang93.com/mc/game/version_manifest_v2.json"},
        {"https://piston-meta.mojang.com/v1/packages/2b4c8354b1edac9f9e31a53518cb8416dcb18722/1.21.4-rc2.json",
         "https://bmclapi2.bangbang93.com/v1/packages/2b4c8354b1edac9f9e31a53518cb8416dcb18722/1.21.4-rc2.json"},
        {"https://piston-data.mojang.com/v1/objects/ba2df812c2d12e0219c489c4cd9a5e1f0760f5bd/client.jar",
         "https://bmclapi2.bangbang93.com/v1/objects/ba2df812c2d12e0219c489c4cd9a5e1f0760f5bd/client.jar"},
        {"https://launchermeta.mojang.com/v1/packages/3c6eabc1f3b6b03329c91816f0be1229820b4d83/29.json",
         "https://bmclapi2.bangbang93.com/v1/packages/3c6eabc1f3b6b03329c91816f0be1229820b4d83/29.json"},
        {"https://launcher.mojang.com/v1/objects/0f275bc1547d01fa5f56ba34bdc87d981ee12daf/client.jar",
         "https://bmclapi2.bangbang93.com/v1/objects/0f275bc1547d01fa5f56ba34bdc87d981ee12daf/client.jar"},
        {"https://libraries.minecraft.net/org/lwjgl/lwjgl/3.3.3/lwjgl-3.3.3-natives-linux.jar",
         "https://bmclapi2.bangbang93.com/maven/org/lwjgl/lwjgl/3.3.3/lwjgl-3.3.3-natives-linux.jar"},
        {"https://resources.download.minecraft.net/bd/bdf48ef6b5d0d23bbb02e17d04865216179f510a",
         "https://bmclapi2.bangbang93.com/assets/bd/bdf48ef6b5d0d23bbb02e17d04865216179f510a"},
        // The loaders' services and mavens that BMCLAPI keeps a copy of.
        {"https://meta.fabricmc.net/v2/versions/loader/1.21.11/0.19.3/profile/json",
         "https://bmclapi2.bangbang93.com/fabric-meta/v2/versions/loader/1.21.11/0.19.3/profile/json"},
        {"https://maven.fabricmc.net/net/fabricmc/fabric-loader/0.16.9/fabric-loader-0.16.9.jar",
         "https://bmclapi2.bangbang93.com/maven/net/fabricmc/fabric-loader/0.16.9/fabric-loader-0.16.9.jar"},
        {"https://maven.minecraftforge.net/net/minecraftforge/forge/1.20.1-47.4.10/"
         "forge-1.20.1-47.4.10-installer.jar",
         "https://bmclapi2.bangbang93.com/maven/net/minecraftforge/forge/1.20.1-47.4.10/"
         "forge-1.20.1-47.4.10-installer.jar"},
        {"https://maven.neoforged.net/releases/net/neoforged/neoforge/21.1.77/neoforge-21.1.77-installer.jar",
         "https://bmclapi2.bangbang93.com/maven/net/neoforged/neoforge/21.1.77/neoforge-21.1.77-installer.jar"},
        // Not Mojang's nor a copied loader's: Quilt's maven, and a host that only starts like
        // Mojang's.
        {"https://maven.quiltmc.org/repository/release/org/quiltmc/quilt-loader/0.30.2/quilt-loader-0.30.2.jar", ""},
        {"https://libraries.minecraft.net.example.org/x.jar", ""},
    };
    const Endpoints endpoints = RealHosts();
    for (const auto& [official, twin] : cases) {
        EXPECT_EQ(BmclapiUrl(official, endpoints), twin) << official;
        // Automatic lists the official address first and the twin second. Without a twin the list
        // has one entry, not an empty second one.
        const std::vector<std::string> automatic =
            twin.empty() ? std::vector<std::string>{official} : std::vector{official, twin};
        EXPECT_EQ(CandidateUrls(official, DownloadSource::kAutomatic, endpoints), automatic);
        EXPECT_EQ(CandidateUrls(official, DownloadSource::kOfficial, endpoints),
                  std::vector{official});
        // With BMCLAPI chosen, a file without a twin still gets its official address, so the Quilt
        // loader has one candidate and not none.
        EXPECT_EQ(CandidateUrls(official, DownloadSource::kBmclapi, endpoints),
                  std::vector{twin.empty() ? official : twin});
    }
}

TEST(DownloadSourceTest, VersionListPerSource) {
    Endpoints endpoints = RealHosts();
    endpoints.mirrorHost = "mirror.test";
    EXPECT_EQ(endpoints.VersionManifestUrls(DownloadSource::kMirror),
              std::vector<std::string>{"http://mirror.test/versions/versions.json"});
    // The mirror is left out of the automatic list even though its host is set. The extra
    // parentheses keep the macro from reading the commas inside the braces as further arguments.
    EXPECT_EQ(endpoints.VersionManifestUrls(DownloadSource::kAutomatic),
              (std::vector<std::string>{
                  "https://piston-meta.mojang.com/mc/game/version_manifest_v2.json",
                  "https://bmclapi2.bangbang93.com/mc/game/version_manifest_v2.json"}));
}

TEST(DownloadSourceTest, SettingWordsRoundTripAndUnknownIsAutomatic) {
    for (const DownloadSource source : AllDownloadSources()) {
        // Fails if two sources share a word, since one of them would then come back as the other.
        EXPECT_EQ(DownloadSourceFromSetting(DownloadSourceSetting(source)), source);
        EXPECT_FALSE(DownloadSourceLabel(source).empty());
    }
    // Words are taken as they stand: "Official" with its capital and "mirror " with its trailing
    // blank both fall back to automatic.
    for (const char* word : {"", "Official", "mirror ", "nonsense"}) {
        EXPECT_EQ(DownloadSourceFromSetting(word), DownloadSource::kAutomatic) << word;
    }
}

}  // namespace
