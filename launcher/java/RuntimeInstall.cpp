/*
 * Turns a runtime index and its file manifest into an installed runtime folder.
 * FindRuntimeManifest picks the manifest's address and digest, and ParseRuntimeManifest converts
 * its JSON into a checked list of files, folders and links. RuntimeInstall goes through that list
 * twice: MissingFiles yields the downloads still needed, and Finish, called once they are on disk,
 * checks digests, sets modes, places links and renames the stage folder. Links are judged three
 * times: by their text, through the manifest's other links, and as they lie on disk.
 */
#include "launcher/java/RuntimeInstall.h"

#include <sys/stat.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "common/FileUtil.h"
#include "launcher/launch/HostOs.h"
#include "launcher/launch/VerifiedFiles.h"
#include "launcher/meta/DescriptorNames.h"
#include "launcher/meta/JsonFields.h"
#include "launcher/net/Endpoints.h"
#include "platform/FileSystem.h"

namespace {

constexpr const char* kVerifiedRecord = ".verified-files";
// The kernel gives up on a path after 40 links; a way longer than this cap is a loop that
// the system follows to no file at all.
constexpr int kMaxLinksFollowed = 256;

// A link's target by the link's path below the runtime's folder; nothing when that path is
// no link.
using LinkLookup = std::function<std::optional<std::string>(const std::string&)>;

// The steps of a "/"-separated path with "." and ".." applied; nothing when ".." would
// climb above the start or a step is empty.
std::optional<std::vector<std::string_view>> Steps(std::string_view path) {
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    // The loop still runs when start equals the size, so an empty path or one ending in "/"
    // produces an empty step and is refused. "a/./b/../c" comes out as a, c.
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) {
            end = path.size();
        }
        const std::string_view step = path.substr(start, end - start);
        if (step.empty()) {
            return std::nullopt;
        }
        if (step == "..") {
            if (steps.empty()) {
                return std::nullopt;
            }
            steps.pop_back();
        } else if (step != ".") {
            steps.push_back(step);
        }
        start = end + 1;
    }
    return steps;
}

// Whether a link at path with this target points inside the runtime's folder.
bool TargetStaysInside(const std::string& path, const std::string& target) {
    // Finish hands the target to symlink as a C string, which ends at the first NUL, so a target
    // holding one would be placed as a different text from the one checked here.
    if (target.empty() || target.front() == '/' || target.find('\\') != std::string::npos ||
        target.find('\0') != std::string::npos) {
        return false;
    }
    const std::size_t slash = path.rfind('/');
    // A target counts from the folder that holds the link: "lib/a" with target "../b" is checked
    // as "lib/../b", which leaves b, while "../../b" climbs too far and is refused.
    const std::string from = slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
    // The steps are views into from, so from has to live as long as they are used.
    const auto steps = Steps(from);
    return steps && !steps->empty();
}

// Whether the link at path, followed the way the system follows it (through every link its
// target passes, each one's ".." taken from where that link points), ends inside the runtime's
// folder. A target can look inside by its text and still leave: "a/b/c/u -> ../.." makes
// "a/b/c/u/../../../../x" climb three folders above the runtime. Like the text check, the
// way may not climb above the folder at any point nor end at the folder itself. A loop of
// links leads nowhere and is left as it is.
bool ResolvesInside(const std::string& path, const LinkLookup& linkTarget) {
    // resolved holds the folders walked so far with every link in them already replaced; pending
    // holds the steps still to take, the next one in front.
    std::vector<std::string> resolved;
    std::deque<std::string> pending;
    const auto prepend = [&](const std::string& text) {
        std::deque<std::string> steps;
        std::size_t start = 0;
        for (std::size_t slash = text.find('/'); ; slash = text.find('/', start)) {
            // Without a further slash the length is npos - start, which substr cuts down to the
            // rest of the text.
            steps.push_back(text.substr(start, slash - start));
            if (slash == std::string::npos) {
                break;
            }
            start = slash + 1;
        }
        pending.insert(pending.begin(), steps.begin(), steps.end());
    };
    prepend(path);
    int followed = 0;
    while (!pending.empty()) {
        const std::string step = std::move(pending.front());
        pending.pop_front();
        // Doubled and trailing slashes are skipped as the system skips them, whereas Steps refuses
        // them.
        if (step.empty() || step == ".") {
            continue;
        }
        if (step == "..") {
            if (resolved.empty()) {
                return false;
            }
            resolved.pop_back();
            continue;
        }
        resolved.push_back(step);
        std::string walked;
        for (const std::string& part : resolved) {
            walked += (walked.empty() ? "" : "/") + part;
        }
        const std::optional<std::string> target = linkTarget(walked);
        // Something that is no link, or is not there at all, stays in resolved as an ordinary
        // step.
        if (!target) {
            continue;
        }
        // Links are counted, not steps. For "a -> b" and "b -> a" the 257th link met ends the
        // walk.
        if (++followed > kMaxLinksFollowed) {
            return true;
        }
        if (target->empty() || target->front() == '/') {
            return false;
        }
        // The link's own name comes off first, because its target counts from the folder holding
        // it. For "a/l" with target "../b", resolved goes from a, l to a, the ".." then empties
        // it, and b is what remains.
        resolved.pop_back();
        prepend(*target);
    }
    return !resolved.empty();
}

// Whether one of the path's folders is a link of the list.
bool BelowLink(const std::string& path, const std::map<std::string, std::string>& links) {
    // Only the folders in front of each "/" are looked up, "a" and "a/b" for "a/b/c", so a link
    // entry does not match itself.
    for (std::size_t slash = path.find('/'); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
        if (links.count(path.substr(0, slash)) != 0) {
            return true;
        }
    }
    return false;
}

// Forty hex digits are the written form of a SHA-1 digest; either letter case passes.
bool IsHexDigest(const std::string& text) {
    return text.size() == 40 && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// Links are collected first and removed afterwards, since it is unspecified whether a directory
// iterator notices entries deleted during its walk. The iterator does not descend into linked
// folders by default, and remove deletes the link rather than what it points to. If the folder
// does not exist, error is set and nothing happens.
void RemoveLinksBelow(const std::string& folder) {
    std::error_code error;
    std::vector<std::filesystem::path> links;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_symlink(error)) {
            links.push_back(it->path());
        }
    }
    for (const auto& link : links) {
        std::filesystem::remove(link, error);
    }
}

}  // namespace

// FindRuntimeManifest returns nothing for the empty key given to other systems.
std::string RuntimePlatform(const HostOs& host) {
    if (host.name != "linux") {
        return {};
    }
    if (host.arch == "x86_64") {
        return "linux";
    }
    if (host.arch == "x86") {
        return "linux-i386";
    }
    return {};
}

// With no "/" in the allowed set the name stays a single folder. Refusing a leading dot rules out
// "." and ".." and also names shaped like a stage folder.
bool IsSafeComponentName(std::string_view component) {
    return !component.empty() && component.size() <= 64 && component.front() != '.' &&
           component.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-_.") ==
               std::string_view::npos;
}

std::optional<RuntimeManifestRef> FindRuntimeManifest(std::string_view index,
                                                      const std::string& platform,
                                                      const std::string& component) {
    using namespace json_fields;
    const std::optional<Json::Value> root = Parse(index);
    if (!root || !root->isObject() || platform.empty() || component.empty()) {
        return std::nullopt;
    }
    // A JsonTypeError from one entry ends the whole search with nothing; the entries after it are
    // not tried.
    try {
        const Json::Value& runtimes = Array(Object(*root, platform), component);
        for (Json::ArrayIndex i = 0; i < runtimes.size(); ++i) {
            const Json::Value& manifest = Object(ObjectElement(runtimes, i), "manifest");
            RuntimeManifestRef ref{Text(manifest, "url"), Text(manifest, "sha1"),
                                   Int(manifest, "size"),
                                   Text(Object(runtimes[i], "version"), "name")};
            // The first entry with an address, a well-formed digest and a positive size wins, and
            // incomplete ones before it are passed over.
            if (!ref.url.empty() && IsHexDigest(ref.sha1) && ref.size > 0) {
                return ref;
            }
        }
    } catch (const JsonTypeError&) {
    }
    return std::nullopt;
}

std::optional<std::vector<RuntimeFile>> ParseRuntimeManifest(std::string_view manifest,
                                                             std::string& failure) {
    using namespace json_fields;
    const std::optional<Json::Value> root = Parse(manifest);
    // Reading a missing member of a const Json::Value gives null, so a manifest without "files" is
    // refused here too.
    if (!root || !root->isObject() || !(*root)["files"].isObject()) {
        failure = "文件清单无法读取";
        return std::nullopt;
    }
    std::vector<RuntimeFile> files;
    std::map<std::string, std::string> links;  // path -> target
    std::set<std::string> seen;
    try {
        const Json::Value& entries = (*root)["files"];
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            const std::string path = it.name();
            const Json::Value& entry = *it;
            if (!entry.isObject() || !IsSafeRelativePath(path) || !seen.insert(path).second) {
                failure = "文件清单中有不安全的路径: " + path;
                return std::nullopt;
            }
            RuntimeFile file;
            file.path = path;
            const std::string type = Text(entry, "type");
            if (type == "directory") {
                file.kind = RuntimeFile::Kind::kDirectory;
            } else if (type == "link") {
                file.kind = RuntimeFile::Kind::kLink;
                file.target = Text(entry, "target");
                if (!TargetStaysInside(path, file.target)) {
                    failure = "文件清单中的链接指向运行环境之外: " + path;
                    return std::nullopt;
                }
                links.emplace(path, file.target);
            } else if (type == "file") {
                const Json::Value& raw = Object(Object(entry, "downloads"), "raw");
                file.url = Text(raw, "url");
                file.sha1 = Text(raw, "sha1");
                file.size = Int(raw, "size");
                file.executable = Text(entry, "executable") == "true";
                // Size 0 is allowed, as a runtime may contain empty files; the manifest itself
                // must have a size above 0.
                if (file.url.empty() || !IsHexDigest(file.sha1) || file.size < 0) {
                    failure = "文件清单中的文件没有完整的下载信息: " + path;
                    return std::nullopt;
                }
            } else {
                failure = "文件清单中有未知类型的条目: " + path;
                return std::nullopt;
            }
            files.push_back(std::move(file));
        }
    } catch (const JsonTypeError&) {
        failure = "文件清单无法读取";
        return std::nullopt;
    }
    const LinkLookup manifestLink = [&](const std::string& path) -> std::optional<std::string> {
        const auto link = links.find(path);
        return link == links.end() ? std::nullopt : std::optional<std::string>(link->second);
    };
    // This second pass needs the complete link map: a link "a" with target "b/c" can only be
    // followed correctly once it is known whether "b" is a link as well.
    for (const RuntimeFile& file : files) {
        // A file written to a path below a link would land wherever that link points, not at the
        // place its path names.
        if (BelowLink(file.path, links)) {
            failure = "文件清单中的条目位于链接之下: " + file.path;
            return std::nullopt;
        }
        // Refused here, before anything is fetched, as well as once the links are in place.
        if (file.kind == RuntimeFile::Kind::kLink && !ResolvesInside(file.path, manifestLink)) {
            failure = "文件清单中的链接指向运行环境之外: " + file.path;
            return std::nullopt;
        }
    }
    return files;
}

// runtimeRoot has to end in "/", because the names are joined to it directly: "/r/" and "c" give
// "/r/.c.partial/" and "/r/c/". Members are initialized in the order the class declares them, so
// component is moved from only after both folder names have been built.
RuntimeInstall::RuntimeInstall(std::string runtimeRoot, std::string component)
    : stage_(runtimeRoot + "." + component + ".partial/"),
      final_(runtimeRoot + component + "/"),
      component_(std::move(component)) {}

std::string RuntimeInstall::ManifestPath() const {
    return stage_ + ".manifest.json";
}

DownloadList RuntimeInstall::MissingFiles(const std::vector<RuntimeFile>& files,
                                          DownloadSource source, const Endpoints& endpoints) {
    // Has to come before the Holds checks, so that a leftover link cannot stand in for a file of
    // the runtime.
    RemoveLinksBelow(stage_);
    VerifiedFiles verified(stage_);
    DownloadList list;
    for (const RuntimeFile& file : files) {
        // Folders and links need no download; Finish creates them from the same list.
        if (file.kind != RuntimeFile::Kind::kFile ||
            verified.Holds(stage_ + file.path, file.sha1, file.size)) {
            continue;
        }
        std::vector<std::string> urls = CandidateUrls(file.url, source, endpoints);
        DownloadEntry entry;
        entry.name = component_ + "/" + file.path;
        entry.path = stage_ + file.path;
        // CandidateUrls must give at least one address, as front() and begin() + 1 need a
        // non-empty list. The first is the main address and the others become fallbacks in their
        // order.
        entry.url = urls.front();
        entry.fallbackUrls.assign(urls.begin() + 1, urls.end());
        entry.sha1 = file.sha1;
        entry.size = file.size;
        list.push_back(std::move(entry));
    }
    verified.Save();
    return list;
}

bool RuntimeInstall::Finish(const std::vector<RuntimeFile>& files, std::string& failure) {
    // Every failure below goes through here and discards the downloaded files too, so the next
    // attempt starts from an empty stage.
    const auto fail = [&](const std::string& reason) {
        failure = reason;
        platform::RemoveAll(stage_);
        return false;
    };
    VerifiedFiles verified(stage_);
    // The entries may come in any order: ParseRuntimeManifest refuses entries below a link, so
    // none of these paths runs through a link placed earlier in the loop.
    for (const RuntimeFile& file : files) {
        const std::string path = stage_ + file.path;
        switch (file.kind) {
            case RuntimeFile::Kind::kDirectory:
                // The added "/" makes the entry itself one of the folders to create. The link case
                // passes its path without it, so that only the parent folders are made and the
                // link's name stays free.
                if (!MakeDirectories(path + "/")) {
                    return fail("无法创建文件夹 " + file.path);
                }
                break;
            case RuntimeFile::Kind::kFile:
                // chmod sets the mode exactly, independent of the process's umask, which would
                // apply to a newly created file.
                if (!verified.Holds(path, file.sha1, file.size) ||
                    ::chmod(path.c_str(), file.executable ? 0755 : 0644) != 0) {
                    return fail("文件不完整: " + file.path);
                }
                break;
            case RuntimeFile::Kind::kLink:
                // symlink fails when the name is already taken, so whatever is there goes first.
                platform::RemoveAll(path);
                if (!MakeDirectories(path) || ::symlink(file.target.c_str(), path.c_str()) != 0) {
                    return fail("无法创建链接 " + file.path);
                }
                break;
        }
    }
    // Where a link leads is decided by what is on disk once every link is there, whatever
    // order they were placed in: each is followed through the stage folder as it now is.
    const LinkLookup placedLink = [&](const std::string& path) -> std::optional<std::string> {
        std::error_code error;
        const std::filesystem::path link = stage_ + path;
        // symlink_status describes the link itself, where status would describe what it points to.
        // On an error the path counts as no link.
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(link, error))) {
            return std::nullopt;
        }
        // A link that cannot be read gives an empty target, which is refused.
        return std::filesystem::read_symlink(link, error).string();
    };
    for (const RuntimeFile& file : files) {
        if (file.kind == RuntimeFile::Kind::kLink && !ResolvesInside(file.path, placedLink)) {
            return fail("文件清单中的链接指向运行环境之外: " + file.path);
        }
    }
    // Both files serve only the install and would otherwise be renamed along into the finished
    // runtime.
    platform::RemoveAll(stage_ + kVerifiedRecord);
    platform::RemoveAll(ManifestPath());
    // Checked after the links are placed, since bin/java may itself be one of them.
    if (!platform::PathExists(stage_ + "bin/java")) {
        return fail("运行环境中没有 bin/java");
    }
    const std::string stage = stage_.substr(0, stage_.size() - 1);
    const std::string target = final_.substr(0, final_.size() - 1);
    // An earlier runtime is given up only after all checks have passed. It has to go before the
    // rename, because Linux does not rename a folder over one that still has entries.
    platform::RemoveAll(target);
    if (!platform::RenamePath(stage, target)) {
        return fail("无法移动到 " + final_);
    }
    return true;
}
