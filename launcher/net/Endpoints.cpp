/*
 * Builds the addresses the launcher requests by joining a stored host or base to a fixed path. The
 * host members of Endpoints hold a bare host, to which the methods add the scheme, while the bases
 * in GameSources and AccountServices are joined as they stand and so must carry their own. The
 * appended paths begin with a slash, so no host or base should end in one. Version ids and index
 * ids pass through PercentEncode before they enter a path. The version manifest is the one address
 * here with fallbacks, which CandidateUrls supplies.
 */
#include "launcher/net/Endpoints.h"

#include <cstdio>

#include "launcher/net/DownloadSource.h"

GameSources GameSources::BuiltIn() {
    // Values are matched to members by position, and they are alike in type, so a swapped pair
    // would still compile and send requests to the wrong host.
    return {VORLANE_MOJANG_META_URL, VORLANE_MOJANG_DATA_URL,      VORLANE_MOJANG_LAUNCHER_URL,
            VORLANE_MOJANG_LAUNCHERMETA_URL, VORLANE_LIBRARIES_URL, VORLANE_RESOURCES_URL,
            VORLANE_BMCLAPI_URL,         VORLANE_FABRIC_META_URL, VORLANE_FABRIC_MAVEN_URL,
            VORLANE_QUILT_META_URL,      VORLANE_QUILT_MAVEN_URL, VORLANE_FORGE_MAVEN_URL,
            VORLANE_NEOFORGE_MAVEN_URL};
}

AccountServices AccountServices::BuiltIn() {
    return {VORLANE_MICROSOFT_LOGIN_URL,     VORLANE_XBOX_USER_URL,
            VORLANE_XSTS_URL,                VORLANE_MINECRAFT_SERVICES_URL,
            VORLANE_AUTHLIB_INJECTOR_URL,    VORLANE_MICROSOFT_CLIENT_ID};
}

std::string AccountServices::DeviceCodeUrl() const {
    return microsoftLogin + "/consumers/oauth2/v2.0/devicecode";
}
std::string AccountServices::TokenUrl() const {
    return microsoftLogin + "/consumers/oauth2/v2.0/token";
}
std::string AccountServices::XboxUserUrl() const { return xboxUser + "/user/authenticate"; }
std::string AccountServices::XstsUrl() const { return xsts + "/xsts/authorize"; }
std::string AccountServices::MinecraftLoginUrl() const {
    return minecraftServices + "/authentication/login_with_xbox";
}
std::string AccountServices::EntitlementsUrl() const {
    return minecraftServices + "/entitlements/mcstore";
}
std::string AccountServices::ProfileUrl() const { return minecraftServices + "/minecraft/profile"; }

Endpoints Endpoints::BuiltIn() {
    return {VORLANE_MIRROR_HOST,  VORLANE_DOWNLOAD_HOST,    VORLANE_AUTH_HOST,
            VORLANE_STATS_HOST,   VORLANE_CLIENT_SITE_HOST, VORLANE_STATS_SITE_ID};
}

std::string Endpoints::MirrorBaseUrl() const { return "http://" + mirrorHost; }
std::string Endpoints::LibrariesUrl() const { return MirrorBaseUrl() + "/libs/"; }
std::string Endpoints::AssetObjectsUrl() const { return MirrorBaseUrl() + "/objects/"; }
std::string Endpoints::LauncherVersionUrl() const {
    return "http://" + downloadHost + "/launcher/version.txt";
}
std::string Endpoints::ModCatalogueUrl() const { return "http://" + downloadHost + "/allmod/"; }
std::string Endpoints::AuthenticateUrl() const { return "https://" + authHost + "/authenticate"; }
std::string Endpoints::ClientSiteUrl() const { return "http://" + clientSiteHost; }
std::string Endpoints::StatisticsPrefix() const {
    return "http://" + statsHost + "/wapstat.php?siteid=" + statsSiteId + "&r=" +
           PercentEncode(ClientSiteUrl()) + "%2F";
}

std::string Endpoints::VersionManifestUrl() const {
    return MirrorBaseUrl() + "/versions/versions.json";
}
std::vector<std::string> Endpoints::VersionManifestUrls(DownloadSource source) const {
    // The mirror keeps its manifest under its own path, and CandidateUrls would answer kMirror
    // with the official address, so this case has to be settled first.
    if (source == DownloadSource::kMirror) {
        return {VersionManifestUrl()};
    }
    return CandidateUrls(OfficialVersionManifestUrl(), source, *this);
}
std::string Endpoints::OfficialVersionManifestUrl() const {
    // Starting with sources.meta is what lets BmclapiUrl recognise the address and exchange that
    // prefix for the mirror's.
    return sources.meta + "/mc/game/version_manifest_v2.json";
}
std::string Endpoints::JavaRuntimeIndexUrl() const {
    return sources.meta +
           "/v1/products/java-runtime/2ec0cc96c44e5a76b9c8b7c39df7210883d12871/all.json";
}
std::string Endpoints::VersionDescriptorUrl(const std::string& versionId) const {
    // Ids may hold blanks and other characters a URL must not.
    const std::string id = PercentEncode(versionId);
    return MirrorBaseUrl() + "/versions/" + id + "/" + id + ".json";
}
std::string Endpoints::ClientJarUrl(const std::string& versionId) const {
    const std::string id = PercentEncode(versionId);
    return MirrorBaseUrl() + "/versions/" + id + "/" + id + ".jar";
}
std::string Endpoints::AssetIndexUrl(const std::string& indexId) const {
    return MirrorBaseUrl() + "/indexes/" + PercentEncode(indexId) + ".json";
}
std::string Endpoints::LegacyAssetsUrl() const {
    return MirrorBaseUrl() + "/" + kLegacyAssetsArchive;
}
std::string Endpoints::AssetObjectUrl(const std::string& hash) const {
    // Objects are grouped in folders named by the first two characters of their hash: "ab12cd"
    // gives "/objects/ab/ab12cd".
    return AssetObjectsUrl() + hash.substr(0, 2) + "/" + hash;
}
std::string Endpoints::StatisticsUrl(const std::string& event) const {
    return StatisticsPrefix() + event + "&rnd=12345";
}

std::string Endpoints::LauncherPackageUrl(const std::string& version) const {
    return "http://" + mirrorHost + "/launcher/quillrun-" + version + ".zip";
}
std::string Endpoints::JavaRuntimeArchiveUrl(int bitness) const {
    return "http://" + mirrorHost +
           (bitness == 64 ? "/java/jre-linux-x64.zip" : "/java/jre-linux-i586.zip");
}

// Works byte by byte, so a UTF-8 character becomes several escapes. Slash and percent are escaped
// too: the result stays one path segment, and encoding twice changes it ("a b" gives "a%20b", then
// "a%2520b").
std::string PercentEncode(const std::string& text) {
    std::string out;
    for (const char c : text) {
        // Where char is signed, byte C3 would otherwise widen to FFFFFFC3 and be cut to "%FF" by
        // the buffer.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // Room for the percent sign, two hex digits and the terminating null.
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            out += escaped;
        }
    }
    return out;
}
