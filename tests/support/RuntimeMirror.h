#pragma once

#include <json/value.h>

#include <string>
#include <vector>

class LoopbackServer;

// A Java runtime served on a loopback server the way Mojang serves its runtimes, at the
// paths LoopbackServer::MakeEndpoints() gives Mojang's hosts: the index at the path
// Endpoints::JavaRuntimeIndexUrl() names below /official/meta, the file manifest at
// /official/meta/v1/packages/<sha1>/manifest.json and each file at
// /official/launcher/v1/objects/<sha1>/<name>; and again in BMCLAPI's layout below
// /bmclapi (the same paths without the host part). The runtime is made from a folder: a
// real runtime of this machine, or files a test wrote. Its files are served through links
// to them, so a real runtime is not copied.
class RuntimeMirror {
public:
    explicit RuntimeMirror(const LoopbackServer& server);

    // Adds the folder's entries below these top-level names (all when none are given): its
    // folders, its files (executable bits as they are) and the links that stay inside it;
    // a link that leaves it is served as the file it points at.
    void AddFolder(const std::string& folder, const std::vector<std::string>& names = {});

    // The manifest's "files" object, for a test that wants a hostile entry.
    Json::Value& Files() { return manifest_["files"]; }

    // Serves the manifest and an index that names it for this platform and component (the
    // other platforms of the index list nothing). Returns the manifest's served path.
    std::string Publish(const std::string& platform, const std::string& component,
                        const std::string& versionName);

    // Serves other content for the manifest entry's file, in both layouts (the file it was
    // made from stays as it is).
    void ReplaceServedFile(const std::string& relative, const std::string& content) const;

    // Where the manifest entry's file is served in Mojang's layout.
    std::string ServedPath(const std::string& relative) const;

    // The number of file entries and their bytes.
    int FileCount() const;
    long long Bytes() const;

private:
    void AddFile(const std::string& relative, const std::string& source, bool executable);

    const LoopbackServer& server_;
    Json::Value manifest_;
};
