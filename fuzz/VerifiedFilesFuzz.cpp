// The game folder's record of verified files on any text ("$GAME", "$SIZE", "$MTIME" and
// "$CTIME" stand for the game folder and the client jar's stamp, so an input can name the
// file as it is on disk). Whatever the record says, a file of another size is never taken
// as verified, and what the record is saved as reads back to the same answers.
#include <sys/stat.h>

#include <cstdint>

#include "common/FileHash.h"
#include "common/FileUtil.h"
#include "fuzz/FuzzSupport.h"
#include "launcher/launch/VerifiedFiles.h"
#include "platform/FileSystem.h"

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string game = ScratchFolder() + "verified/.minecraft";
    const std::string client = game + "/versions/1.21.11/1.21.11.jar";
    const std::string library = game + "/libraries/a/b/1/b-1.jar";
    platform::RemoveAll(game);
    for (const auto& [path, content] : {std::pair{client, std::string("client")},
                                        std::pair{library, std::string("library")}}) {
        MakeDirectories(path);
        platform::WriteFileAtomic(path, content);
    }
    struct stat status {};
    Require(::stat(client.c_str(), &status) == 0, "the client jar is there");
    const auto nanoseconds = [](const timespec& time) {
        return std::to_string(std::int64_t(time.tv_sec) * 1000000000 + time.tv_nsec);
    };
    std::string record(AsText(data, size));
    ReplaceAll(record, "$GAME", game);
    ReplaceAll(record, "$SIZE", std::to_string(status.st_size));
    ReplaceAll(record, "$MTIME", nanoseconds(status.st_mtim));
    ReplaceAll(record, "$CTIME", nanoseconds(status.st_ctim));
    platform::WriteFileAtomic(game + "/.verified-files", record, 0644);

    const std::string clientSha1 = FileSha1(client);
    const std::string librarySha1 = FileSha1(library);
    bool answers[3];
    {
        VerifiedFiles verified(game);
        Require(!verified.Holds(client, clientSha1, 7) && !verified.Holds(library, "", 8),
                "a file of another size is never verified");
        Require(verified.Holds(client, "", 6), "a file of its size with no digest stated is there");
        answers[0] = verified.Holds(client, clientSha1, 6);
        answers[1] = verified.Holds(library, librarySha1, -1);
        answers[2] = verified.Holds(game + "/missing.jar", "", -1);
        Require(!answers[2], "a missing file is never verified");
        verified.Save();
    }
    VerifiedFiles again(game);
    Require(again.Holds(client, clientSha1, 6) == answers[0] &&
                again.Holds(library, librarySha1, -1) == answers[1],
            "a saved record reads back to the same answers");
    return 0;
}
