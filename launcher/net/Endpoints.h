#pragma once

#include <string>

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
