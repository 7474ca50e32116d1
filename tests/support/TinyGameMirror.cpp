/*
 * Fills a loopback server's folder with the files of one small game version and writes launcher
 * settings that download from such a mirror. The constructor compiles the game first, then writes
 * the version list, the descriptor, the jars and the asset objects with their index.
 */
#include "tests/support/TinyGameMirror.h"

#include "common/FileHash.h"
#include "common/FileUtil.h"
#include "launcher/store/CLauncherConfig.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TinyGameClasses.h"
#include "tests/support/ZipWriter.h"

TinyGameMirror::TinyGameMirror(const LoopbackServer& server) {
    const TinyGameClasses classes;
    error_ = classes.Error();
    if (!error_.empty()) {
        // After a failed compile the mirror gets no files at all, so callers check Error() first.
        return;
    }
    const TempFolder& mirror = server.Mirror();
    const auto zip = [&](const std::string& relative,
                         const std::vector<std::pair<std::string, std::string>>& items) {
        const std::string path = mirror.Path() + relative;
        MakeDirectories(path);
        WriteZip(path, items);
    };
    mirror.Write("versions/versions.json",
                 R"({"versions":[{"id":"t0","type":"release"},{"id":"t1","type":"release"}]})");
    mirror.Write("versions/t1/t1.json", R"({
  "id": "t1", "assets": "demo", "mainClass": "Main",
  "minecraftArguments": "--username ${auth_player_name} --gameDir ${game_directory} --assetsDir ${assets_root} --assetIndex ${assets_index_name} --uuid ${auth_uuid} --accessToken ${auth_access_token} --userProperties ${user_properties} --userType ${user_type}",
  "libraries": [
    {"name": "org.demo:demo:1.0"},
    {"name": "org.demo:demo-natives:1.0", "natives": {"linux": "natives-linux"}}
  ]})");
    zip("versions/t1/t1.jar", {{"Main.class", classes.MainClass()}});
    zip("libs/org/demo/demo/1.0/demo-1.0.jar", {{"demo/Library.class", classes.LibraryClass()}});
    // The name ends in natives-linux, the classifier that the descriptor gives for "linux".
    zip("libs/org/demo/demo-natives/1.0/demo-natives-1.0-natives-linux.jar",
        {{"libdemo.so", "stands in for a native library"}});
    std::string index = R"({"objects":{)";
    for (const std::string content : {"sound one", "texture two"}) {
        // An object is named by the SHA-1 of its content and lies in a folder named by the first
        // two digits, where the index's hash leads.
        const std::string hash = TextSha1(content);
        mirror.Write("objects/" + hash.substr(0, 2) + "/" + hash, content);
        // Only the first entry follows a '{', so only the second gets a comma before it.
        index += (index.back() == '{' ? "" : ",") + std::string("\"") + content +
                 "\":{\"hash\":\"" + hash + "\",\"size\":" + std::to_string(content.size()) + "}";
    }
    mirror.Write("indexes/demo.json", index + "}}");
}

bool TinyGameMirror::PrepareSettings(const std::string& programFolder) {
    CLauncherConfig settings(programFolder);
    settings.Load();
    // Links are followed to the real java binary; if that fails, the link's own path is used.
    settings.SetJavaPath(platform::RealPath("/usr/bin/java").value_or("/usr/bin/java"));
    settings.SetGamePath(programFolder + ".minecraft/");
    settings.SetIsShowCmd("true");
    settings.SetIsAutoMallocMemory("false");
    settings.SetJVMMemoryMin("32");
    settings.SetJVMMemoryMax("128");
    // This mirror is laid out as the build's own.
    settings.SetDownloadSource(DownloadSource::kMirror);
    return settings.Save();
}
