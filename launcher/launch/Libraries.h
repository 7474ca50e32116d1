#pragma once

#include <string>
#include <vector>

#include "launcher/launch/HostOs.h"
#include "launcher/meta/VersionDescriptor.h"
#include "launcher/net/DownloadSource.h"
#include "launcher/net/Endpoints.h"

// Where a library's archive lives, locally and on the servers, and the lists the command
// line needs: the class path and the folder of the unpacked native libraries.

// group/with/dots/artifact/version/artifact-version[-natives-<os>[-<bits>]].jar, the
// build's own mirror's layout for a library and its natives.
std::string LibraryRelativePath(const std::string& name, const std::string& classifier,
                                const HostOs& host);

std::string LibraryLocalPath(const std::string& gameFolder, const std::string& name,
                             const std::string& classifier, const HostOs& host);

std::string LibraryUrl(const std::string& name, const std::string& classifier,
                       const Endpoints& endpoints, const HostOs& host);

// A maven name "group:artifact:version[:classifier][@extension]" as the path of its file
// in a repository; the classifier argument, when given, replaces the name's own.
std::string MavenPath(const std::string& name, const std::string& classifier = {});

// One file a launch needs from a library, on this system.
struct LibraryFile {
    std::string fileName;  // for the download window
    std::string localPath;
    std::string sha1;  // empty: not stated
    std::int64_t size = -1;
    // The addresses to try in order; empty when the version file says the file is not
    // downloaded (it must be there already).
    std::vector<std::string> urls;
    // An archive of native libraries, unpacked into the version's natives folder (version
    // files before 1.19) instead of going on the class path.
    bool native = false;
    std::vector<std::string> extractExclude;
};

// The files of every library the version includes on this system, in the version file's
// order; a library listed twice with different classifiers gives both. The addresses come
// from the source: the build's own mirror by its layout, Mojang's and the loaders' by the
// URLs the version file names (a library without one from its maven repository).
std::vector<LibraryFile> ResolveLibraries(const VersionDescriptor& descriptor,
                                          const std::string& gameFolder, const HostOs& host,
                                          DownloadSource source, const Endpoints& endpoints);

// The folder the native archives of a version are unpacked into.
std::string NativesFolder(const std::string& gameFolder, const std::string& versionId);

// The client jar of a version inside the game folder.
std::string ClientJarPath(const std::string& gameFolder, const std::string& jarId);

// The libraries that are not native archives, each once and in order, then the client
// jar, joined by the class-path separator; paths as the command line writes them.
std::string ClassPathList(const VersionDescriptor& descriptor, const std::string& gameFolder,
                          const HostOs& host);
