#pragma once

#include <string>
#include <vector>

enum class DownloadSource;

// Mojang's servers and the BMCLAPI mirror, each as a base URL: scheme, host and, for a
// test's loopback server, a path. The real ones are build settings like the hosts below.
struct GameSources {
    std::string meta;          // version list, version files, asset indexes
    std::string data;          // client jars, log configurations
    std::string launcher;      // the same kinds of files in version files before 2022
    std::string launcherMeta;  // version files and indexes before 2022
    std::string libraries;
    std::string resources;     // asset objects
    std::string bmclapi;
    // The mod loaders' services and maven repositories.
    std::string fabricMeta{};
    std::string fabricMaven{};
    std::string quiltMeta{};
    std::string quiltMaven{};
    std::string forgeMaven{};
    std::string neoforgeMaven{};

    static GameSources BuiltIn();
};

// The services of account logins, each as a base URL (scheme, host and, for a test's
// loopback server, a path): Microsoft's sign-in, Xbox Live's user and XSTS services,
// Minecraft's services and authlib-injector's downloads; and the OAuth client id this
// build registered with Microsoft, empty when it has none (no Microsoft login then).
struct AccountServices {
    std::string microsoftLogin;
    std::string xboxUser;
    std::string xsts;
    std::string minecraftServices;
    std::string authlibInjector;
    std::string microsoftClientId;

    static AccountServices BuiltIn();

    std::string DeviceCodeUrl() const;
    std::string TokenUrl() const;
    std::string XboxUserUrl() const;
    std::string XstsUrl() const;
    std::string MinecraftLoginUrl() const;
    std::string EntitlementsUrl() const;
    std::string ProfileUrl() const;
};

// Every remote address of the launcher and the updater. The hosts are build settings;
// tests hand in loopback hosts ("127.0.0.1:port"). Paths, file names and query keys are
// fixed here and nowhere else.
struct Endpoints {
    std::string mirrorHost;
    std::string downloadHost;
    std::string authHost;
    std::string statsHost;
    std::string clientSiteHost;
    std::string statsSiteId;
    GameSources sources = GameSources::BuiltIn();
    AccountServices accounts = AccountServices::BuiltIn();

    // The hosts this build was configured with.
    static Endpoints BuiltIn();

    std::string MirrorBaseUrl() const;
    std::string LibrariesUrl() const;
    std::string AssetObjectsUrl() const;
    std::string LauncherVersionUrl() const;
    std::string ModCatalogueUrl() const;
    std::string AuthenticateUrl() const;
    std::string ClientSiteUrl() const;
    std::string StatisticsPrefix() const;

    std::string VersionManifestUrl() const;
    // Where the source's version list is, in the order to try.
    std::vector<std::string> VersionManifestUrls(DownloadSource source) const;
    // Mojang's list of versions; BMCLAPI serves it under the same path.
    std::string OfficialVersionManifestUrl() const;
    // Mojang's index of the Java runtimes it publishes for each system.
    std::string JavaRuntimeIndexUrl() const;
    std::string VersionDescriptorUrl(const std::string& versionId) const;
    std::string ClientJarUrl(const std::string& versionId) const;
    std::string AssetIndexUrl(const std::string& indexId) const;
    std::string LegacyAssetsUrl() const;
    std::string AssetObjectUrl(const std::string& hash) const;
    std::string StatisticsUrl(const std::string& event) const;

    std::string LauncherPackageUrl(const std::string& version) const;
    // The Java runtime for Linux: a ZIP archive of a runtime folder, 64 or 32 bits.
    std::string JavaRuntimeArchiveUrl(int bitness) const;
};

inline constexpr const char* kLauncherVersion = "0.1.3";
inline constexpr const char* kLegacyAssetsArchive = "legacy.zip";

// Percent-encodes every byte outside the unreserved URL characters.
std::string PercentEncode(const std::string& text);
