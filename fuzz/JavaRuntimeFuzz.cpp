// Mojang's Java runtimes and what the launcher remembers of installed ones, on any text.
// The input's first byte chooses the reader: the runtime index, a runtime's file manifest
// (then installed from files that are all there), the launcher's java-runtimes.json (where
// "$JAVA" stands for the runtime the lookup asks about), or a runtime's property listing.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>

#include "fuzz/FuzzSupport.h"
#include "launcher/java/JavaFactsCache.h"
#include "launcher/java/RuntimeInstall.h"
#include "launcher/meta/DescriptorNames.h"
#include "launcher/net/DownloadSource.h"
#include "launcher/net/Endpoints.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "common/FileUtil.h"

namespace {

constexpr const char* kEmptySha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";

bool Printable(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}

void CheckIndex(const std::string& text) {
    for (const char* platform : {"linux", "linux-i386", "gamecore"}) {
        for (const char* component : {"java-runtime-delta", "jre-legacy"}) {
            const auto found = FindRuntimeManifest(text, platform, component);
            if (found) {
                Require(!found->url.empty(), "a runtime's manifest has an address");
            }
        }
    }
}

// Whether the link at path (relative to root) leads, read as text, to a place in root.
bool LinkStaysInside(const std::string& root, const std::string& path, const std::string& target) {
    if (target.empty() || target.front() == '/') {
        return false;
    }
    const std::string folder = std::filesystem::path(root + path).parent_path().string();
    return platform::IsPathInside(folder + "/" + target, root);
}

void CheckManifest(const std::string& text) {
    std::string failure;
    const auto files = ParseRuntimeManifest(text, failure);
    if (!files) {
        Require(!failure.empty(), "a refused manifest says why");
        return;
    }
    const std::string root = ScratchFolder() + "runtime/";
    platform::RemoveAll(root);
    platform::CreateFolder(root);
    RuntimeInstall install(root, "java-runtime-delta");
    for (const RuntimeFile& file : *files) {
        Require(IsSafeRelativePath(file.path), "every entry stays below the runtime's folder");
        if (file.kind == RuntimeFile::Kind::kLink) {
            Require(LinkStaysInside(install.StageFolder(), file.path, file.target),
                    "every link leads to a place in the runtime's folder");
        }
    }
    const Endpoints endpoints{"mirror.test", "dl.test", "auth.test", "stat.test", "site.test", "1"};
    for (const DownloadEntry& entry : install.MissingFiles(*files, DownloadSource::kAutomatic, endpoints)) {
        Require(platform::IsPathInside(entry.path, install.StageFolder()),
                "every download lands in the stage folder");
    }
    // The files whose content is empty are as good as fetched; the install places the rest.
    for (const RuntimeFile& file : *files) {
        if (file.kind == RuntimeFile::Kind::kFile && file.sha1 == kEmptySha1 && file.size <= 0) {
            MakeDirectories(install.StageFolder() + file.path);
            platform::WriteFileAtomic(install.StageFolder() + file.path, "");
        }
    }
    if (!install.Finish(*files, failure)) {
        Require(!failure.empty(), "a failed install says why");
        Require(!platform::PathExists(install.StageFolder()), "a failed install leaves no stage");
    }
    std::error_code error;
    const std::string realRoot = std::filesystem::canonical(root, error).string();
    ForEachPathBelow(root, [&](const std::string& path) {
        Require(platform::IsPathInside(path, root), "nothing written outside the runtime root");
        std::error_code unresolved;
        const auto real = std::filesystem::canonical(path, unresolved);
        Require(unresolved || platform::IsPathInside(real.string(), realRoot),
                "every installed link leads into the runtime root");
    });
}

void CheckFactsCache(std::string text) {
    const std::string folder = ScratchFolder() + "facts/";
    const std::string java = folder + "jdk/bin/java";
    platform::RemoveAll(folder);
    MakeDirectories(java);
    // Not executable: a lookup that is not answered from the file asks a runtime that
    // cannot start, so no process runs.
    platform::WriteFileAtomic(java, "java", 0644);
    const timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
    ::utimensat(AT_FDCWD, java.c_str(), times, 0);
    for (std::size_t at = text.find("$JAVA"); at != std::string::npos; at = text.find("$JAVA", at)) {
        text.replace(at, 5, java);
        at += java.size();
    }
    platform::WriteFileAtomic(folder + "java-runtimes.json", text, 0644);
    JavaFactsCache cache(folder);
    const auto facts = cache.FactsOf(java);
    if (facts) {
        Require(!facts->version.empty() && facts->version.size() <= 64 && Printable(facts->version),
                "a remembered version is a short printable text");
    }
    cache.FactsOf(folder + "missing/bin/java");
    cache.Save();
}

void CheckProperties(const std::string& text) {
    const auto facts = ParseJavaProperties(text);
    if (facts) {
        Require(!facts->version.empty() && Printable(facts->version) && Printable(facts->architecture),
                "a runtime's facts are printable texts");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string text(AsText(data + 1, size - 1));
    switch (data[0] % 4) {
        case 0:
            CheckIndex(text);
            break;
        case 1:
            CheckManifest(text);
            break;
        case 2:
            CheckFactsCache(text);
            break;
        default:
            CheckProperties(text);
            break;
    }
    return 0;
}
