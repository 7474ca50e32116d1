/*
 * Installs a loader from a ready-made profile: the address is built from the choice, the text is
 * fetched, and the parsed profile decides which libraries to fetch and which id is installed.
 * Parsing and the game version check come before any library is fetched, and the version file is
 * written after the libraries. Once an address delivers a text of acceptable size, that text alone
 * decides the outcome; the remaining addresses serve only for failed or oversized downloads.
 */
#include "launcher/loader/MetaProfileInstaller.h"

#include <map>

#include "launcher/launch/Libraries.h"
#include "launcher/loader/LoaderFiles.h"
#include "launcher/meta/JsonFields.h"
#include "launcher/meta/VersionDescriptor.h"
#include "launcher/net/HttpTransfer.h"
#include "launcher/net/TransferLimits.h"

namespace {

// The build's own mirror has no loader files: its choice means the loaders' own hosts.
DownloadSource LoaderSource(DownloadSource source) {
    return source == DownloadSource::kMirror ? DownloadSource::kOfficial : source;
}

// Newer profiles state each library's SHA-1 and size beside its name (outside
// "downloads", where the launch does not look); keyed by the library's file path.
std::map<std::string, std::pair<std::string, std::int64_t>> StatedChecksums(
    const std::string& text, const std::string& libraryFolder) {
    using namespace json_fields;
    std::map<std::string, std::pair<std::string, std::int64_t>> stated;
    const auto root = Parse(text);
    if (!root || !root->isObject()) {
        return stated;
    }
    try {
        const Json::Value& libraries = Array(*root, "libraries");
        for (Json::ArrayIndex i = 0; i < libraries.size(); ++i) {
            const Json::Value& library = ObjectElement(libraries, i);
            const std::string sha1 = Text(library, "sha1");
            // A size that is not stated becomes -1 and does not prevent the SHA-1 from being used.
            const std::int64_t size = library["size"].isNull() ? -1 : Int(library, "size");
            if (!sha1.empty()) {
                // The key has to be spelled exactly like LibraryFile::localPath, because
                // InstallMetaProfileText looks it up by that string.
                stated[libraryFolder + "/" + MavenPath(Text(library, "name"))] = {sha1, size};
            }
        }
    } catch (const JsonTypeError&) {
        // The version file check that follows reports the file as unreadable.
    }
    return stated;
}

}  // namespace

std::string MetaProfileUrl(const LoaderChoice& choice, const Endpoints& endpoints) {
    const std::string path = "/versions/loader/" + PercentEncode(choice.gameVersion) + "/" +
                             PercentEncode(choice.loaderVersion) + "/profile/json";
    if (choice.kind == LoaderKind::kFabric) {
        return endpoints.sources.fabricMeta + "/v2" + path;
    }
    if (choice.kind == LoaderKind::kQuilt) {
        return endpoints.sources.quiltMeta + "/v3" + path;
    }
    return {};
}

std::optional<std::string> InstallMetaProfileText(const LoaderChoice& choice,
                                                  const std::string& text,
                                                  const LoaderInstallContext& context,
                                                  std::string& failure) {
    VersionDescriptor profile;
    std::string reason;
    if (!ParseVersionDescriptor(text, profile, &reason)) {
        failure = std::string(LoaderName(choice.kind)) + " 的版本文件无效: " + reason +
                  "。请稍后再试或换一个下载源。";
        return std::nullopt;
    }
    // The installed version starts on top of the game version it inherits from, so a profile for a
    // different one is refused even if it is otherwise valid.
    if (profile.inheritsFrom != choice.gameVersion) {
        failure = std::string(LoaderName(choice.kind)) + " 的版本文件不属于游戏版本 " +
                  choice.gameVersion + "。";
        return std::nullopt;
    }
    const std::string libraryFolder = context.gamePath + "/libraries";
    const auto stated = StatedChecksums(text, libraryFolder);
    std::vector<LibraryFile> files = ResolveLibraries(
        profile, context.gamePath, context.host, LoaderSource(context.source), context.endpoints);
    for (LibraryFile& file : files) {
        const auto checksum = stated.find(file.localPath);
        // Only gaps are filled: a SHA-1 that ResolveLibraries already found is kept together with
        // its size.
        if (file.sha1.empty() && checksum != stated.end()) {
            file.sha1 = checksum->second.first;
            file.size = checksum->second.second;
        }
    }
    // The order matters: || stops at a failed library fetch, so no version file is written for a
    // loader whose libraries are incomplete. The profile is saved under its own id and as the
    // fetched text, not rebuilt from the parsed fields.
    if (!FetchLoaderLibraries(std::move(files), context, failure) ||
        !WriteLoaderVersionFile(context.gamePath, profile.id, choice.gameVersion, text, failure)) {
        return std::nullopt;
    }
    return profile.id;
}

std::optional<std::string> InstallMetaProfile(const LoaderChoice& choice,
                                              const LoaderInstallContext& context,
                                              std::string& failure) {
    const std::string url = MetaProfileUrl(choice, context.endpoints);
    // Set in advance as the reason for every path that ends without a usable download; later steps
    // replace it with a more exact one.
    failure = std::string(LoaderName(choice.kind)) +
              " 的版本文件无法下载，请检查网络连接后再试，或在设置中换一个下载源。";
    if (url.empty()) {
        return std::nullopt;
    }
    // One byte above the limit, so that a text of maxBytes or more is recognised below and refused
    // instead of being parsed while possibly cut off.
    const std::size_t capacity = std::size_t(transfer_limits::kVersionFile.maxBytes) + 1;
    for (const std::string& candidate :
         CandidateUrls(url, LoaderSource(context.source), context.endpoints)) {
        std::string text;
        if (context.cancel != nullptr && context.cancel->load() != 0) {
            failure = kLoaderInstallCancelled;
            return std::nullopt;
        }
        if (!FetchToBuffer(text, capacity, candidate, transfer_limits::kVersionFile.totalTime,
                           context.cancel)) {
            continue;
        }
        if (text.size() + 1 >= capacity) {
            failure = std::string(LoaderName(choice.kind)) + " 的版本文件过大，不是有效的版本文件。";
            continue;
        }
        // Returns on failure too: an invalid profile or a failed library fetch does not lead to
        // the next address.
        return InstallMetaProfileText(choice, text, context, failure);
    }
    return std::nullopt;
}
