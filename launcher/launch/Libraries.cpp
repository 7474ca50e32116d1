#include "launcher/launch/Libraries.h"

#include "common/FileUtil.h"
#include "platform/CommandLine.h"
#include "platform/Text.h"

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

std::string LibraryUrl(const std::string& name, const std::string& classifier,
                       const Endpoints& endpoints, const HostOs& host) {
    return endpoints.LibrariesUrl() + LibraryRelativePath(name, classifier, host);
}

std::string ExtractFolder(const std::string& localArchivePath) {
    const auto parts = SplitPath(localArchivePath);
    return parts ? parts->folder : std::string();
}

std::string ClientJarClassPath(const std::string& gameFolder, const std::string& versionId,
                               const HostOs& host) {
    const std::string separator(1, host.separator);
    return host.CommandLinePath(gameFolder + separator + "versions" + separator + versionId +
                                separator + versionId + ".jar");
}

std::string ClassPathList(const VersionDescriptor& descriptor, const std::string& gameFolder,
                          const HostOs& host) {
    std::string list;
    for (const LibraryEntry& library : descriptor.libraries) {
        if (host.Includes(library)) {
            const std::string path =
                LibraryLocalPath(gameFolder, library.name, host.Classifier(library), host);
            list += platform::QuoteArgument(host.CommandLinePath(path)) + host.classPathSeparator;
        }
    }
    return list + platform::QuoteArgument(ClientJarClassPath(gameFolder, descriptor.id, host));
}

std::string NativeFolderList(const VersionDescriptor& descriptor, const std::string& gameFolder,
                             const HostOs& host) {
    std::string list;
    for (const LibraryEntry& library : descriptor.libraries) {
        const std::string classifier = host.Classifier(library);
        if (classifier.empty() || !host.Includes(library)) {
            continue;
        }
        const std::string folder =
            ExtractFolder(LibraryLocalPath(gameFolder, library.name, classifier, host));
        if (!folder.empty()) {
            list += platform::QuoteArgument(host.CommandLinePath(folder)) + host.classPathSeparator;
        }
    }
    return list;
}
