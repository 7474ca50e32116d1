#pragma once

#include <string>

#include "launcher/launch/HostOs.h"
#include "launcher/meta/VersionDescriptor.h"
#include "launcher/net/Endpoints.h"

// Where a library's archive lives, locally and on the mirror, and the two lists the
// command line needs: the class path and the folders of the unpacked native libraries.

// group/with/dots/artifact/version/artifact-version[-natives-<os>[-<bits>]].jar
std::string LibraryRelativePath(const std::string& name, const std::string& classifier,
                                const HostOs& host);

std::string LibraryLocalPath(const std::string& gameFolder, const std::string& name,
                             const std::string& classifier, const HostOs& host);

std::string LibraryUrl(const std::string& name, const std::string& classifier,
                       const Endpoints& endpoints, const HostOs& host);

// The folder a native archive is unpacked into: the archive's own folder. Empty when the
// path is too long to split.
std::string ExtractFolder(const std::string& localArchivePath);

// The client jar of a version inside the game folder, as the class path names it.
std::string ClientJarClassPath(const std::string& gameFolder, const std::string& versionId,
                               const HostOs& host);

// Every included library's archive followed by the class-path separator, then the client
// jar; each entry quoted where it needs to be.
std::string ClassPathList(const VersionDescriptor& descriptor, const std::string& gameFolder,
                          const HostOs& host);

// The folder of every included native library, each followed by the class-path separator.
std::string NativeFolderList(const VersionDescriptor& descriptor, const std::string& gameFolder,
                             const HostOs& host);
