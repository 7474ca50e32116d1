/*
 * Turns the libraries of a version descriptor into concrete files with a local path, addresses,
 * checksum and size, and builds the class path from them. ResolveLibraries drops entries that do
 * not suit the host, then passes the others to FileOf, which uses LibraryRelativePath for the
 * mirror and otherwise the version file's own path or MavenPath. ClassPathList runs the same
 * resolution and keeps the files not marked native, so a change to the filtering alters the file
 * list and the class path together.
 */
#include "launcher/launch/Libraries.h"

#include <set>

#include "common/FileUtil.h"
#include "platform/Text.h"

namespace {

// Parts the name leaves out stay empty, except the extension, which is jar unless an '@' gives
// another.
struct MavenName {
    std::string group;
    std::string artifact;
    std::string version;
    std::string classifier;
    std::string extension = "jar";
};

// The extension is cut off before the split at the colons, so it cannot stick to the last part:
// "g:a:1.0:natives@zip" gives classifier "natives" and extension "zip".
MavenName SplitMavenName(const std::string& name) {
    MavenName maven;
    std::string coordinates = name;
    const std::size_t at = coordinates.rfind('@');
    if (at != std::string::npos) {
        maven.extension = coordinates.substr(at + 1);
        coordinates.resize(at);
    }
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t colon; (colon = coordinates.find(':', start)) != std::string::npos;
         start = colon + 1) {
        parts.push_back(coordinates.substr(start, colon - start));
    }
    parts.push_back(coordinates.substr(start));
    // Pads a short name with empty strings, so the four reads below stay in range; "g:a:1.0" gets
    // an empty classifier. Parts beyond the fourth are kept here but not read.
    parts.resize(std::max<std::size_t>(parts.size(), 4));
    maven.group = parts[0];
    maven.artifact = parts[1];
    maven.version = parts[2];
    maven.classifier = parts[3];
    return maven;
}

// The word of a classifier that names a machine ("natives-windows-arm64",
// "linux-aarch_64"), against the machine this runs on: netty and LWJGL list the jars of
// every machine under one system's rules.
bool FitsMachine(const std::string& classifier, const std::string& arch) {
    static const std::set<std::string> kMachines{"x86",   "i386",    "x86_64",   "x64",
                                                 "amd64", "arm64",   "aarch64",  "aarch_64",
                                                 "arm32", "armhf",   "ppc64le",  "riscv64"};
    // One machine goes by several spellings, so the host's own name is widened to its aliases. An
    // arch outside these families matches only its exact spelling.
    std::set<std::string> own{arch};
    if (arch == "x86_64") {
        own = {"x86_64", "x64", "amd64"};
    } else if (arch == "x86") {
        own = {"x86", "i386"};
    } else if (arch == "aarch64" || arch == "arm64") {
        own = {"arm64", "aarch64", "aarch_64"};
    }
    bool namesMachine = false;
    std::size_t start = 0;
    // Words are split at '-' only, which keeps "x86_64" and "aarch_64" whole. At the last word
    // find returns npos, which min caps to the length; start then passes the end and the loop
    // stops. An empty classifier gives one empty word.
    while (start <= classifier.size()) {
        const std::size_t dash = std::min(classifier.find('-', start), classifier.size());
        const std::string word = classifier.substr(start, dash - start);
        if (own.count(word) != 0) {
            return true;
        }
        namesMachine = namesMachine || kMachines.count(word) != 0;
        start = dash + 1;
    }
    // A classifier that names no machine fits them all. On x86_64, "natives-windows" is accepted
    // here, while "natives-windows-arm64" is refused because arm64 is a known machine but not this
    // one.
    return !namesMachine;
}

std::string WithSlash(std::string base) {
    if (!base.empty() && base.back() != '/') {
        base += '/';
    }
    return base;
}

std::string FileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The classifier's own text does not enter the path: it only decides whether the natives suffix is
// added and, through "${arch}", whether the bitness follows. With host name "windows" and bitness
// 64, "g.h:a:1.0" and "natives-windows-${arch}" give "g/h/a/1.0/a-1.0-natives-windows-64.jar".
std::string LibraryRelativePath(const std::string& name, const std::string& classifier,
                                const HostOs& host) {
    std::string group;
    std::string artifact;
    std::string version;
    const std::size_t first = name.find(':');
    if (first != std::string::npos) {
        group = name.substr(0, first);
        const std::size_t second = name.find(':', first + 1);
        if (second != std::string::npos) {
            artifact = name.substr(first + 1, second - first - 1);
            version = name.substr(second + 1);
        }
    }
    std::string suffix;
    if (!classifier.empty()) {
        suffix = "-natives-" + host.name;
        if (classifier.find("${arch}") != std::string::npos) {
            suffix += "-" + std::to_string(host.bitness);
        }
    }
    return platform::ReplaceAll(group, ".", "/") + "/" + artifact + "/" + version + "/" + artifact +
           "-" + version + suffix + ".jar";
}

std::string LibraryLocalPath(const std::string& gameFolder, const std::string& name,
                             const std::string& classifier, const HostOs& host) {
    return gameFolder + "/libraries/" + LibraryRelativePath(name, classifier, host);
}

// No slash is inserted between the two parts, so LibrariesUrl has to end with one.
std::string LibraryUrl(const std::string& name, const std::string& classifier,
                       const Endpoints& endpoints, const HostOs& host) {
    return endpoints.LibrariesUrl() + LibraryRelativePath(name, classifier, host);
}

std::string MavenPath(const std::string& name, const std::string& classifier) {
    MavenName maven = SplitMavenName(name);
    if (!classifier.empty()) {
        maven.classifier = classifier;
    }
    std::string file = maven.artifact + "-" + maven.version;
    if (!maven.classifier.empty()) {
        file += "-" + maven.classifier;
    }
    // Dots become folders in the group alone; the version keeps its own: "g.h:a:1.0:natives-linux"
    // gives "g/h/a/1.0/a-1.0-natives-linux.jar".
    return platform::ReplaceAll(maven.group, ".", "/") + "/" + maven.artifact + "/" +
           maven.version + "/" + file + "." + maven.extension;
}

namespace {

// The file of one library for the classifier (empty: its plain jar; else its natives),
// with the addresses the source gives it.
LibraryFile FileOf(const LibraryEntry& library, const std::string& classifier,
                   const std::string& gameFolder, const HostOs& host, DownloadSource source,
                   const Endpoints& endpoints) {
    LibraryFile file;
    FileDownload download = library.artifact;
    if (!classifier.empty()) {
        const auto listed = library.classifiers.find(classifier);
        // A classifier the library does not list must not fall back to the plain jar's path,
        // address and checksum, so an empty entry takes their place.
        download = listed != library.classifiers.end() ? listed->second : FileDownload{};
        file.native = true;
        file.extractExclude = library.extractExclude;
    }
    if (source == DownloadSource::kMirror) {
        file.localPath = LibraryLocalPath(gameFolder, library.name, classifier, host);
        file.urls = {LibraryUrl(library.name, classifier, endpoints, host)};
    } else {
        const std::string relative =
            download.path.empty() ? MavenPath(library.name, classifier) : download.path;
        // An address is settled in order: the one the version file states, then the library's
        // maven repository if the download is not marked present. A download that is present
        // without an address, or a library whose url is given but empty, leaves urls empty.
        file.localPath = gameFolder + "/libraries/" + relative;
        if (!download.url.empty()) {
            file.urls = CandidateUrls(download.url, source, endpoints);
        } else if (!download.present && !(library.hasUrl && library.url.empty())) {
            // No "downloads": the file is in the maven repository the library names, or in
            // Mojang's.
            const std::string base =
                library.hasUrl ? WithSlash(library.url) : WithSlash(endpoints.sources.libraries);
            file.urls = CandidateUrls(base + relative, source, endpoints);
        }
    }
    // Checksum and size come from the version file whichever source was chosen, so a file from the
    // mirror is described by the same values.
    file.sha1 = download.sha1;
    file.size = download.size;
    file.fileName = FileNameOf(file.localPath);
    return file;
}

}  // namespace

std::vector<LibraryFile> ResolveLibraries(const VersionDescriptor& descriptor,
                                          const std::string& gameFolder, const HostOs& host,
                                          DownloadSource source, const Endpoints& endpoints) {
    std::vector<LibraryFile> files;
    for (const LibraryEntry& library : descriptor.libraries) {
        // Both tests are needed: the host's rules judge the entry as a whole, while FitsMachine
        // reads the classifier written inside the name.
        if (!host.Includes(library) ||
            !FitsMachine(SplitMavenName(library.name).classifier, host.arch)) {
            continue;
        }
        const std::string classifier = host.Classifier(library);
        if (!classifier.empty() && library.artifact.present && source != DownloadSource::kMirror) {
            // A library that names both its jar and its natives (1.12.2's lwjgl-platform)
            // needs both: the jar goes on the class path.
            files.push_back(FileOf(library, "", gameFolder, host, source, endpoints));
        }
        // Gives the natives when there is a classifier and the plain jar when it is empty. In the
        // two-file case above, the jar therefore comes before its natives.
        files.push_back(FileOf(library, classifier, gameFolder, host, source, endpoints));
    }
    return files;
}

std::string NativesFolder(const std::string& gameFolder, const std::string& versionId) {
    return gameFolder + "/versions/" + versionId + "/natives";
}

std::string ClientJarPath(const std::string& gameFolder, const std::string& jarId) {
    return gameFolder + "/versions/" + jarId + "/" + jarId + ".jar";
}

std::string ClassPathList(const VersionDescriptor& descriptor, const std::string& gameFolder,
                          const HostOs& host) {
    std::string list;
    std::set<std::string> listed;
    // The paths do not depend on where the files come from.
    for (const LibraryFile& file : ResolveLibraries(descriptor, gameFolder, host,
                                                    DownloadSource::kOfficial, Endpoints{})) {
        // Native archives are left out, and the set drops a repeated path while the list keeps
        // first-seen order: A, B, A becomes A, B. Each entry brings its own trailing separator, so
        // the client jar can be appended directly.
        if (!file.native && listed.insert(file.localPath).second) {
            list += host.CommandLinePath(file.localPath) + host.classPathSeparator;
        }
    }
    // A descriptor that names no jar uses its own id, for both the folder and the file name of the
    // client jar.
    const std::string& jar = descriptor.jar.empty() ? descriptor.id : descriptor.jar;
    return list + host.CommandLinePath(ClientJarPath(gameFolder, jar));
}
