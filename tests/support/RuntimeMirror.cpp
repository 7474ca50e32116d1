/*
 * Builds a runtime's file manifest in manifest_ while placing the files it names under the
 * loopback server's folder, in both layouts. AddFolder walks a folder and passes files to AddFile,
 * which hashes and links them and records their entries. Publish then serves the manifest as it
 * stands at that moment, with an index pointing at it, so entries changed later need another
 * Publish.
 */
#include "tests/support/RuntimeMirror.h"

#include <json/writer.h>

#include <algorithm>
#include <filesystem>

#include "common/FileHash.h"
#include "launcher/net/Endpoints.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"

namespace fs = std::filesystem;

namespace {

// The path part of a URL on the loopback server ("/official/meta/...").
std::string PathOf(const std::string& url) {
    const std::size_t scheme = url.find("://");
    return url.substr(url.find('/', scheme + 3));
}

void Serve(const LoopbackServer& server, const std::string& path, const std::string& content) {
    server.Mirror().Write(path.substr(1), content);
    // The path must contain "/v1/", or substr throws: "/official/meta/v1/packages/x" becomes
    // "/bmclapi/v1/packages/x".
    const std::string bmclapi = "/bmclapi" + path.substr(path.find("/v1/"));
    server.Mirror().Write(bmclapi.substr(1), content);
}

void ServeLink(const LoopbackServer& server, const std::string& path, const std::string& target) {
    const std::string bmclapi = "/bmclapi" + path.substr(path.find("/v1/"));
    for (const std::string& served : {path, bmclapi}) {
        const fs::path link = server.Mirror().Path() + served.substr(1);
        fs::create_directories(link.parent_path());
        std::error_code ignored;
        // Entries with equal content and file name share one path, so the link may exist already;
        // the earlier one then stays.
        fs::create_symlink(target, link, ignored);
    }
}

}  // namespace

RuntimeMirror::RuntimeMirror(const LoopbackServer& server) : server_(server) {
    manifest_["files"] = Json::Value(Json::objectValue);
}

void RuntimeMirror::AddFolder(const std::string& folder, const std::vector<std::string>& names) {
    const fs::path root = fs::canonical(folder);
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string relative = fs::relative(it->path(), root).generic_string();
        // "lib/security/policy" gives "lib"; a name without a slash is its own top level.
        const std::string top = relative.substr(0, relative.find('/'));
        if (!names.empty() && std::find(names.begin(), names.end(), top) == names.end()) {
            if (it->is_directory() && !it->is_symlink()) {
                // Everything below a skipped folder has the same top-level name, so the walk need
                // not enter it.
                it.disable_recursion_pending();
            }
            continue;
        }
        // This inserts a null member at once, so a branch that does not fill it removes it, and
        // entry must not be used after that.
        Json::Value& entry = Files()[relative];
        if (it->is_symlink()) {
            const fs::path target = fs::read_symlink(it->path());
            const fs::path resolved = fs::weakly_canonical(it->path().parent_path() / target);
            // A runtime's package may link to parts of another one that is not installed.
            if (!fs::exists(resolved)) {
                Files().removeMember(relative);
                continue;
            }
            const std::string inside = fs::relative(resolved, root).generic_string();
            if (target.is_relative() && inside.rfind("..", 0) != 0) {
                entry["type"] = "link";
                entry["target"] = target.generic_string();
            } else {
                Files().removeMember(relative);
                AddFile(relative, resolved.string(), false);
            }
        } else if (it->is_directory()) {
            entry["type"] = "directory";
        } else {
            Files().removeMember(relative);
            const auto permissions = fs::status(it->path()).permissions();
            AddFile(relative, it->path().string(),
                    (permissions & fs::perms::owner_exec) != fs::perms::none);
        }
    }
}

// The source must be absolute, because a relative link target would be looked up from the link's
// own folder; AddFolder builds it on the canonical root. For a name without a slash, rfind gives
// npos and adding 1 wraps to 0, which keeps the whole name.
void RuntimeMirror::AddFile(const std::string& relative, const std::string& source,
                            bool executable) {
    const std::string sha1 = FileSha1(source);
    const std::string name = relative.substr(relative.rfind('/') + 1);
    const std::string url = server_.MakeEndpoints().sources.launcher + "/v1/objects/" + sha1 + "/" + name;
    ServeLink(server_, PathOf(url), source);
    Json::Value& entry = Files()[relative];
    entry["type"] = "file";
    entry["executable"] = executable;
    Json::Value& raw = entry["downloads"]["raw"];
    raw["sha1"] = sha1;
    raw["size"] = Json::Int64(fs::file_size(source));
    raw["url"] = url;
}

std::string RuntimeMirror::Publish(const std::string& platform, const std::string& component,
                                   const std::string& versionName) {
    const Endpoints endpoints = server_.MakeEndpoints();
    const std::string manifest = Json::writeString(Json::StreamWriterBuilder(), manifest_);
    // The hash and size must come from the very string that is served, and the hash is also part
    // of its path.
    const std::string sha1 = TextSha1(manifest);
    const std::string url = endpoints.sources.meta + "/v1/packages/" + sha1 + "/manifest.json";
    Serve(server_, PathOf(url), manifest);
    Json::Value index(Json::objectValue);
    for (const char* system : {"gamecore", "linux", "linux-i386", "mac-os", "windows-x64"}) {
        index[system]["java-runtime-delta"] = Json::Value(Json::arrayValue);
        index[system]["jre-legacy"] = Json::Value(Json::arrayValue);
    }
    Json::Value runtime;
    runtime["availability"]["group"] = 7419;
    runtime["availability"]["progress"] = 100;
    runtime["manifest"]["sha1"] = sha1;
    runtime["manifest"]["size"] = Json::Int64(manifest.size());
    runtime["manifest"]["url"] = url;
    runtime["version"]["name"] = versionName;
    runtime["version"]["released"] = "2025-05-19T08:30:12+00:00";
    // Replaces the empty list made above, or adds the platform if it is not among those. The index
    // is built afresh in each call, so it names one runtime only.
    index[platform][component] = Json::Value(Json::arrayValue);
    index[platform][component].append(runtime);
    Serve(server_, PathOf(endpoints.JavaRuntimeIndexUrl()),
          Json::writeString(Json::StreamWriterBuilder(), index));
    return PathOf(url);
}

void RuntimeMirror::ReplaceServedFile(const std::string& relative,
                                      const std::string& content) const {
    const std::string path = ServedPath(relative);
    const std::string bmclapi = "/bmclapi" + path.substr(path.find("/v1/"));
    for (const std::string& served : {path, bmclapi}) {
        // The served paths are links, and writing through one would overwrite the source file, so
        // they go first. The manifest keeps the old sha1 and size.
        fs::remove(server_.Mirror().Path() + served.substr(1));
    }
    Serve(server_, path, content);
}

int RuntimeMirror::FileCount() const {
    int count = 0;
    for (const Json::Value& entry : manifest_["files"]) {
        count += entry["type"] == "file" ? 1 : 0;
    }
    return count;
}

// Adds up the sizes recorded in the manifest, so content swapped in by ReplaceServedFile does not
// change the sum.
long long RuntimeMirror::Bytes() const {
    long long bytes = 0;
    for (const Json::Value& entry : manifest_["files"]) {
        bytes += entry["type"] == "file" ? entry["downloads"]["raw"]["size"].asInt64() : 0;
    }
    return bytes;
}

// A name without a url, such as a folder or an unknown entry, reads as an empty string, and substr
// in PathOf then throws std::out_of_range.
std::string RuntimeMirror::ServedPath(const std::string& relative) const {
    return PathOf(manifest_["files"][relative]["downloads"]["raw"]["url"].asString());
}
