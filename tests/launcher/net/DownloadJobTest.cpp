/*
 * Runs real download jobs against a loopback HTTP server that can be told to misbehave, and
 * compares the reported events, the files on disk and the requests the server counted. Entry puts
 * content on the server and returns the matching list entry, Run starts a job and waits for its
 * end, and Recorder collects the reports under a lock for the test thread to read. Tests that
 * cancel or change more settings build the job themselves, after the recorder it reports to. A
 * target is filled through a ".tmp" file beside it, which many of the checks look at.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <functional>

#include <unistd.h>

#include "common/CurlHandle.h"
#include "common/FileUtil.h"
#include "launcher/net/DownloadJob.h"
#include "launcher/net/DownloadReceiver.h"
#include "platform/FileSystem.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/ZipWriter.h"

namespace {

// Records every report as "KIND a b" in arrival order.
class Recorder : public DownloadReceiver {
public:
    void DownloadIndex(int index, int count) override {
        Add("INDEX " + std::to_string(index) + "/" + std::to_string(count));
    }
    // Progress and byte reports go into lists of their own, so they do not appear among the events
    // that tests compare as text.
    void DownloadProgress(int received, int total) override {
        const std::lock_guard lock(mutex_);
        progress_.emplace_back(received, total);
    }
    void DownloadFile(const std::string& name, int size) override {
        Add("FILE " + name + " " + std::to_string(size));
    }
    void DownloadBytes(std::int64_t received, std::int64_t total) override {
        const std::lock_guard lock(mutex_);
        bytes_.emplace_back(received, total);
        // Keeps the highest count seen, so a waiting test cannot miss a threshold that was passed.
        // The condition variable is shared with the wait for the result, and each waiter checks
        // its own condition again after waking.
        received_ = std::max(received_, received);
        finished_.notify_all();
    }
    void DownloadSpeed(int) override { Add("SPEED"); }
    void DownloadFailed(const std::string&, const std::string& reason) override {
        Add("FAILED " + reason);
    }
    void DownloadRetrying(int attempt, int tries) override {
        Add("RETRY " + std::to_string(attempt) + "/" + std::to_string(tries));
    }
    void DownloadFinished(int result, const std::vector<FailedDownload>& failed) override {
        // Add takes the same non-recursive mutex, so it has to run before the lock below or the
        // thread would block itself. It also means that the FINISHED event is already listed when
        // WaitForResult returns.
        Add("FINISHED " + std::to_string(result));
        const std::lock_guard lock(mutex_);
        result_ = result;
        failed_ = failed;
        finished_.notify_all();
    }

    // The run's result; -1 when it did not end within two minutes.
    int WaitForResult() {
        std::unique_lock lock(mutex_);
        // Zero stands for "not finished yet", so this works only because the results a run ends
        // with are not zero. The stored result stays set, and a later call returns it at once.
        if (!finished_.wait_for(lock, std::chrono::minutes(2), [this] { return result_ != 0; })) {
            return -1;
        }
        return result_;
    }
    // Waits until the run has received this many bytes in all; false when it did not
    // within two minutes.
    bool WaitForReceived(std::int64_t bytes) {
        std::unique_lock lock(mutex_);
        return finished_.wait_for(lock, std::chrono::minutes(2),
                                  [&] { return received_ >= bytes; });
    }
    // The events of the given kinds, in order.
    std::vector<std::string> Events(const std::vector<std::string>& kinds) {
        const std::lock_guard lock(mutex_);
        std::vector<std::string> chosen;
        // Going through the events on the outside keeps their arrival order even when several
        // kinds are asked for.
        for (const std::string& event : events_) {
            for (const std::string& kind : kinds) {
                // The added space makes the kind match as a whole word at the start of the event.
                if (event.rfind(kind + " ", 0) == 0) {
                    chosen.push_back(event);
                }
            }
        }
        return chosen;
    }
    std::vector<std::string> FailedNames() {
        const std::lock_guard lock(mutex_);
        std::vector<std::string> names;
        for (const FailedDownload& each : failed_) {
            names.push_back(each.name);
        }
        return names;
    }
    std::vector<FailedDownload> Failed() {
        const std::lock_guard lock(mutex_);
        return failed_;
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> Bytes() {
        const std::lock_guard lock(mutex_);
        return bytes_;
    }
    std::vector<std::pair<int, int>> Progress() {
        const std::lock_guard lock(mutex_);
        return progress_;
    }

private:
    void Add(const std::string& event) {
        const std::lock_guard lock(mutex_);
        events_.push_back(event);
    }

    std::mutex mutex_;
    std::condition_variable finished_;
    std::vector<std::string> events_;
    std::vector<std::pair<int, int>> progress_;
    std::vector<std::pair<std::int64_t, std::int64_t>> bytes_;
    std::vector<FailedDownload> failed_;
    std::int64_t received_ = 0;
    int result_ = 0;
};

// The number of attempts per file that Run allows unless a test passes its own; several expected
// failure counts derive from it.
constexpr int kTries = 3;

class DownloadJobTest : public ::testing::Test {
protected:
    // The limits are set through a free function and not on a job, so the hour or the single
    // second one test chooses would otherwise stay in force for the tests after it.
    void TearDown() override { SetRequestTimeLimits({}); }

    // Declares neither a size nor a hash; tests that need them set the fields on the returned
    // entry. Calling it again with the same name replaces the content on the server.
    DownloadEntry Entry(const std::string& name, const std::string& content) {
        server_.Mirror().Write("files/" + name, content);
        return {name, local_.Path() + "game/" + name, Url("/files/" + name), false, "", "", ""};
    }
    std::string Url(const std::string& path) const { return "http://" + server_.HttpHost() + path; }

    int Run(const DownloadList& entries, Recorder& recorder, int tries = kTries) {
        DownloadJob job(entries, recorder);
        // One millisecond between attempts keeps the retries from slowing the tests.
        job.SetRetryPolicy({tries, std::chrono::milliseconds(1)});
        job.Start();
        // The result is fetched before the job goes out of scope, so by the time Run returns, the
        // job is destroyed and the test can inspect files and reports undisturbed.
        return recorder.WaitForResult();
    }

    LoopbackServer server_;
    TempFolder local_;
};

// Makes content in which misplaced bytes show. The values repeat only every 251 bytes, a prime, so
// a block shifted by a common buffer size differs: 16384 leaves a remainder of 69. With seed 1 the
// first bytes are 1, 132 and 12 (263 - 251). Different seeds below 251 give different content,
// which reveals files that were swapped.
std::string Pattern(std::size_t size, unsigned seed) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        text[i] = char((i * 131 + seed) % 251);
    }
    return text;
}

TEST_F(DownloadJobTest, FetchesEveryEntry) {
    const DownloadList entries = {Entry("a.bin", Pattern(5000, 1)),
                                  Entry("b.bin", Pattern(300000, 2)), Entry("c.bin", "")};
    Recorder recorder;
    EXPECT_EQ(Run(entries, recorder), 1);
    // The index counts the entries done; the file shown is one in flight, with its size.
    const auto index = recorder.Events({"INDEX"});
    ASSERT_GE(index.size(), 2u);
    EXPECT_EQ(index.front(), "INDEX 0/3");
    EXPECT_EQ(index.back(), "INDEX 3/3");
    // Comparing as text is enough while the counts have one digit; with ten or more files "10"
    // would sort before "9".
    EXPECT_TRUE(std::is_sorted(index.begin(), index.end()));
    const auto files = recorder.Events({"FILE"});
    ASSERT_FALSE(files.empty());
    const std::vector<std::string> known = {"FILE a.bin 5000", "FILE b.bin 300000", "FILE c.bin 0"};
    // Which of the files in flight gets shown depends on timing, so the test accepts any subset
    // but no other name or size.
    for (const std::string& file : files) {
        EXPECT_NE(std::find(known.begin(), known.end(), file), known.end()) << file;
    }
    EXPECT_EQ(recorder.Events({"FAILED", "FINISHED"}), std::vector<std::string>{"FINISHED 1"});
    EXPECT_EQ(platform::ReadFile(entries[0].path), Pattern(5000, 1));
    EXPECT_EQ(platform::ReadFile(entries[1].path), Pattern(300000, 2));
    EXPECT_FALSE(platform::PathExists(entries[1].path + ".tmp"));
    EXPECT_EQ(server_.GetCount("/files/c.bin"), 1) << "only the file's own answer says it is empty";
    EXPECT_EQ(platform::ReadFile(entries[2].path), "");
    // The bar ends full for the last file shown.
    const auto progress = recorder.Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().first, progress.back().second);
    // The list declares no size: the run's total is unknown until every answer has
    // announced its file's, or brought it whole.
    const auto bytes = recorder.Bytes();
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes.front(), std::make_pair(std::int64_t(0), std::int64_t(-1)));
    // 5000 + 300000 + 0 bytes.
    EXPECT_EQ(bytes.back(), std::make_pair(std::int64_t(305000), std::int64_t(305000)));
}

// With every size declared the run knows its total, and what a partial file already holds
// counts from the start.
TEST_F(DownloadJobTest, TheRunsBytesAddUpToTheDeclaredSizes) {
    DownloadList entries = {Entry("a.bin", Pattern(5000, 1)), Entry("b.bin", Pattern(300000, 2))};
    entries[0].size = 5000;
    entries[1].size = 300000;
    // A partial file has the target's name with ".tmp" added. These 100000 bytes belong to the
    // 305000 in total and must not be counted a second time.
    local_.Write("game/b.bin.tmp", Pattern(300000, 2).substr(0, 100000));
    Recorder recorder;
    EXPECT_EQ(Run(entries, recorder), 1);
    const auto bytes = recorder.Bytes();
    ASSERT_FALSE(bytes.empty());
    for (const auto& [received, total] : bytes) {
        EXPECT_EQ(total, 305000);
        EXPECT_LE(received, total);
    }
    // Pairs compare by their first member and then by the second; as the total is constant, this
    // says that the received count never goes back.
    EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end()));
    EXPECT_EQ(bytes.back().first, 305000);
}

TEST_F(DownloadJobTest, ResumesAfterADroppedConnectionForEveryDropPoint) {
    // Each of the first two requests ends after dropAt bytes of its body.
    const std::string content = Pattern(200000, 3);
    // Two drops at the largest point deliver 198000 of the 200000 bytes, so even there the third
    // attempt has something left to fetch.
    for (const std::size_t dropAt : {std::size_t(1), std::size_t(16384), std::size_t(65000),
                                     std::size_t(99000)}) {
        const DownloadList entries = {Entry("lib.bin", content)};
        // All rounds use one name. A file left by the previous round would satisfy the content
        // check without any download.
        platform::RemoveAll(entries[0].path);
        server_.DropAfter("/files/lib.bin", dropAt, 2);
        Recorder recorder;
        EXPECT_EQ(Run(entries, recorder), 1) << dropAt;
        EXPECT_EQ(platform::ReadFile(entries[0].path), content) << dropAt;
        EXPECT_EQ(recorder.Events({"FAILED"}).size(), 2u) << "two failed attempts, one success";
        // The window says a retry is coming, and which of the tries it is.
        EXPECT_EQ(recorder.Events({"RETRY"}), (std::vector<std::string>{"RETRY 2/3", "RETRY 3/3"}))
            << dropAt;
    }
}

TEST_F(DownloadJobTest, ResumedProgressCountsThePartialFile) {
    const std::string content = Pattern(1000 * 1024, 4);
    const DownloadList entries = {Entry("big.bin", content)};
    // Progress is reported in units of 1024 bytes: the partial file makes 300 of 1000 before the
    // first new byte arrives.
    local_.Write("game/big.bin.tmp", content.substr(0, 300 * 1024));
    Recorder recorder;
    EXPECT_EQ(Run(entries, recorder), 1);
    EXPECT_EQ(platform::ReadFile(entries[0].path), content);
    const auto progress = recorder.Progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_GE(progress.front().first, 300);
    EXPECT_EQ(progress.front().second, 1000);
    EXPECT_EQ(progress.back(), std::make_pair(1000, 1000));
}

TEST_F(DownloadJobTest, PartialFilesThatAreCompleteOrTooLong) {
    const std::string content = Pattern(4000, 5);
    const DownloadList entries = {Entry("done.bin", content), Entry("long.bin", content)};
    // One partial file holds exactly the 4000 bytes, the other 20 more. Neither may cost a failed
    // attempt, although no range starting at its end can be served.
    local_.Write("game/done.bin.tmp", content);
    local_.Write("game/long.bin.tmp", content + "garbage past the end");
    Recorder recorder;
    EXPECT_EQ(Run(entries, recorder), 1);
    // Only the request for the bytes past the partial file, which the server refuses.
    EXPECT_EQ(server_.GetCount("/files/done.bin"), 1);
    EXPECT_EQ(server_.LastRange("/files/done.bin"), "bytes=4000-");
    EXPECT_EQ(platform::ReadFile(entries[0].path), content);
    EXPECT_EQ(platform::ReadFile(entries[1].path), content);
    EXPECT_TRUE(recorder.Events({"FAILED"}).empty());
}

TEST_F(DownloadJobTest, NoContentLengthIsFetched) {
    const DownloadList entries = {Entry("chunked.bin", Pattern(70000, 6))};
    server_.SendNoContentLength("/files/chunked.bin");
    Recorder recorder;
    EXPECT_EQ(Run(entries, recorder), 1);
    // Without an announced length the file is shown with size -1.
    EXPECT_EQ(recorder.Events({"FILE"}), std::vector<std::string>{"FILE chunked.bin -1"});
    // Its size is known once it is whole.
    EXPECT_EQ(recorder.Bytes().back(), std::make_pair(std::int64_t(70000), std::int64_t(70000)));
    EXPECT_EQ(platform::ReadFile(entries[0].path), Pattern(70000, 6));
}

TEST_F(DownloadJobTest, MisbehavingServersStillDeliverTheFile) {
    TempFolder build;
    // The jar cases need a real archive, because a finished .jar is checked as one; a redirect's
    // HTML page saved in its place would be found out.
    WriteZip(build.Path() + "lib.jar", {{"a.class", Pattern(100000, 7)}});
    const std::string jar = *platform::ReadFile(build.Path() + "lib.jar");
    const std::string content = Pattern(200000, 8);
    struct Case {
        const char* what;
        std::string name;
        std::string content;
        std::function<void(LoopbackServer&, const std::string& path)> misbehave;
        std::string partial;   // what the partial file holds before the run
        // This must stay below kTries. In the second case the drop after 70000 bytes fails the
        // first attempt, the whole file sent in place of the remainder fails the second, and the
        // third starts from nothing.
        std::size_t failures;  // attempts that fail on the way
    };
    const std::vector<Case> cases = {
        {"a redirect with a body of its own", "moved.jar", jar,
         [&](LoopbackServer& server, const std::string& path) {
             server.Mirror().Write("elsewhere/moved.jar", jar);
             server.SendRedirect(path, "/elsewhere/moved.jar", "<html>302 Found</html>");
         },
         "", 0},
        // The dropped attempt, then the one whose whole-file answer cannot be appended.
        {"Range ignored after a dropped connection", "ranged.bin", content,
         [](LoopbackServer& server, const std::string& path) {
             server.DropAfter(path, 70000, 1);
             server.IgnoreRange(path);
         },
         "", 2},
        {"a HEAD length longer than the body, with a complete partial file", "long.bin", content,
         [&](LoopbackServer& server, const std::string& path) {
             server.AnnounceLength(path, content.size() + 100);
         },
         content, 0},
        {"Range ignored, with a complete partial file and a longer HEAD length", "whole.bin", content,
         [&](LoopbackServer& server, const std::string& path) {
             server.AnnounceLength(path, content.size() + 100);
             server.IgnoreRange(path);
         }, content, 0},
        {"a HEAD length of 0 for a file that is not empty", "zero.jar", jar,
         [](LoopbackServer& server, const std::string& path) { server.AnnounceLength(path, 0); },
         "", 0},
    };
    for (const Case& test : cases) {
        const DownloadList entries = {Entry(test.name, test.content)};
        test.misbehave(server_, "/files/" + test.name);
        if (!test.partial.empty()) {
            // Written after Entry has chosen the path and before the run, which then takes it for
            // the remains of an earlier download.
            local_.Write("game/" + test.name + ".tmp", test.partial);
        }
        Recorder recorder;
        EXPECT_EQ(Run(entries, recorder), kDownloadComplete) << test.what;
        EXPECT_EQ(platform::ReadFile(entries[0].path), test.content) << test.what;
        // The partial file has to be gone in each case, including those where it was complete from
        // the start.
        EXPECT_FALSE(platform::PathExists(entries[0].path + ".tmp")) << test.what;
        EXPECT_EQ(recorder.Events({"FAILED"}).size(), test.failures) << test.what;
    }
}

TEST_F(DownloadJobTest, BadEntriesAreGivenUpAndTheRestStillDownloads) {
    TempFolder build;
    WriteZip(build.Path() + "good.jar", {{"a.class", Pattern(50000, 9)}});
    const std::string jar = *platform::ReadFile(build.Path() + "good.jar");
    // The entries are listed in the order in which the failures are expected below. The good one
    // comes last, so that the loop over the others can stop one short of the end.
    DownloadList entries = {Entry("missing.jar", jar),
                            Entry("no-target.jar", jar),
                            Entry("loop.jar", jar),
                            Entry("captive.jar", jar),
                            Entry("truncated.jar", jar.substr(0, jar.size() - 30)),
                            Entry("corrupt.zip", jar),
                            Entry("occupied.bin", "x"),
                            Entry("good.jar", jar)};
    // A game folder that ends with a separator doubles it in the paths below it; the
    // player never reads the doubled form.
    entries[6].path = local_.Path() + "game//occupied.bin";
    server_.SendErrorStatus("/files/missing.jar", 404, "<html>Not Found</html>");
    server_.SendRedirect("/files/no-target.jar", "", "<html>302 without a target</html>");
    server_.SendRedirect("/files/loop.jar", "/files/loop.jar", "<html>around</html>");
    // A login page arrives with status 200, so only the check of the archive itself can tell that
    // it is not the file.
    server_.SendErrorStatus("/files/captive.jar", 200, "<html>Please log in to the hotspot</html>");
    std::string corrupt = jar;
    // The local header takes 30 bytes and the name "a.class" 7 more, which puts offset 80 beyond
    // both. The archive's index stays intact, so only reading the item through uncovers the
    // damage.
    corrupt[80] ^= 0x55;  // inside the item's compressed data
    server_.Mirror().Write("files/corrupt.zip", corrupt);
    // A folder where the file must go makes the final move fail.
    local_.Write("game/occupied.bin/inside", "");

    Recorder recorder;
    EXPECT_EQ(Run(entries, recorder), kDownloadIncomplete);
    // Each file given up is named with why, in the launcher's words.
    EXPECT_EQ(recorder.Failed(),
              (std::vector<FailedDownload>{
                  {"missing.jar", "服务器返回错误 404"},
                  {"no-target.jar", "服务器返回错误 302"},
                  {"loop.jar", "服务器重定向次数过多"},
                  {"captive.jar", "文件已损坏"},
                  {"truncated.jar", "文件已损坏"},
                  {"corrupt.zip", "文件已损坏"},
                  {"occupied.bin", "无法写入文件 " + local_.Path() + "game/occupied.bin"},
              }));
    // Each of the seven bad entries uses up its three tries, which makes 21 events.
    EXPECT_EQ(recorder.Events({"FAILED"}).size(), 7u * kTries);
    EXPECT_NE(recorder.Bytes().back().second, -1) << "files given up leave no total unknown";
    for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
        // This asks for a size and not for existence, because occupied.bin does exist, as a
        // folder, and a folder yields no size here.
        EXPECT_FALSE(platform::FileSize(entries[i].path)) << entries[i].name;
    }
    EXPECT_EQ(platform::ReadFile(entries.back().path), jar);
    EXPECT_EQ(platform::ListFolder(local_.Path() + "game"),
              (std::vector<std::string>{"good.jar", "occupied.bin", "occupied.bin.tmp"}))
        << "no partial file is left behind but the complete one that could not be moved";
}

TEST_F(DownloadJobTest, CancelEndsAStalledRequest) {
    const std::vector<std::pair<std::string, std::function<void(LoopbackServer&, const std::string&)>>>
        stalls = {
            // a GET that stops after its headers
            {"stalled-body.bin", [](LoopbackServer& server, const std::string& path) { server.Stall(path); }},
            {"silent.bin", [](LoopbackServer& server, const std::string& path) { server.NeverAnswer(path); }},
        };
    // Long enough that only the cancel can end the requests.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    for (const auto& [what, stall] : stalls) {
        const DownloadList entries = {Entry(what, "x")};
        stall(server_, "/files/" + what);
        Recorder recorder;
        DownloadJob job(entries, recorder);
        job.Start();
        // Cancelling earlier could end the job before its request was sent, and the test would
        // prove nothing about a stalled one.
        ASSERT_TRUE(server_.WaitForRequests("/files/" + what, 1)) << what;
        job.Cancel();
        EXPECT_EQ(recorder.WaitForResult(), kDownloadCancelled) << what;
        EXPECT_FALSE(platform::PathExists(entries[0].path)) << what;
    }
}

TEST_F(DownloadJobTest, ASilentServerIsGivenUpWithoutACancel) {
    // Only the silent entry runs under the short limit, so a busy machine cannot make a
    // healthy request look silent.
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::seconds(1)});
    const DownloadList entries = {Entry("silent.bin", "x")};
    server_.NeverAnswer("/files/silent.bin");
    Recorder recorder;
    // With a single try there is exactly one failure event to compare.
    EXPECT_EQ(Run(entries, recorder, 1), kDownloadIncomplete);
    EXPECT_EQ(recorder.FailedNames(), std::vector<std::string>{"silent.bin"});
    EXPECT_EQ(recorder.Events({"FAILED"}), std::vector<std::string>{"FAILED 连接超时"});
}

TEST_F(DownloadJobTest, ContentWithTheWrongHashIsDiscarded) {
    DownloadEntry asset = Entry("object", "damaged content");
    // Both entries carry the same digest, here in lower case and below in upper case, so the
    // comparison has to ignore the case of the letters.
    asset.sha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
    DownloadEntry good = Entry("good", "");
    good.sha1 = "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709";  // SHA-1 of nothing
    Recorder recorder;
    EXPECT_EQ(Run({asset, good}, recorder), kDownloadIncomplete);
    // The wrong content fails on each try and is fetched anew, so only the first of the events is
    // compared.
    EXPECT_EQ(recorder.Events({"FAILED"}).front(), "FAILED 文件校验失败");
    EXPECT_EQ(recorder.FailedNames(), std::vector<std::string>{"object"});
    EXPECT_FALSE(platform::PathExists(asset.path));
    EXPECT_FALSE(platform::PathExists(asset.path + ".tmp"));
    EXPECT_TRUE(platform::PathExists(good.path));
}

TEST_F(DownloadJobTest, ArchivesAreUnpackedIntoTheirFolder) {
    TempFolder build;
    WriteZip(build.Path() + "one.jar", {{"one.so", "1"}, {"META-INF/MANIFEST.MF", "m"}});
    // Taken literally, the second name would climb from game/natives/ to the top of the temporary
    // folder. Its leading ".." parts must be dropped, so that the item lands in the extract folder
    // like the others.
    WriteZip(build.Path() + "two.jar", {{"two.so", "2"}, {"../../outside.so", "3"}});
    DownloadList entries;
    for (const char* name : {"one.jar", "two.jar"}) {
        DownloadEntry entry = Entry(name, *platform::ReadFile(build.Path() + name));
        entry.path = local_.Path() + "game/natives/" + name;
        entry.extract = true;
        entry.archivePath = entry.path;
        entry.extractFolder = local_.Path() + "game/natives/";
        entries.push_back(entry);
    }
    Recorder recorder;
    {
        DownloadJob job(entries, recorder);
        job.Start();
        EXPECT_EQ(recorder.WaitForResult(), 1);
        EXPECT_TRUE(job.ExtractDone().IsSet());
    }
    EXPECT_EQ(platform::ReadFile(local_.Path() + "game/natives/one.so"), "1");
    EXPECT_EQ(platform::ReadFile(local_.Path() + "game/natives/two.so"), "2");
    EXPECT_EQ(platform::ReadFile(local_.Path() + "game/natives/outside.so"), "3");
    EXPECT_FALSE(platform::PathExists(local_.Path() + "outside.so"));
}

TEST_F(DownloadJobTest, AnArchiveThatCannotBeUnpackedIsGivenUpAndRemoved) {
    TempFolder build;
    WriteZip(build.Path() + "blocked.jar", {{"blocked.so", "1"}});
    WriteZip(build.Path() + "good.jar", {{"good.so", "2"}});
    DownloadList entries;
    for (const char* name : {"blocked.jar", "good.jar"}) {
        DownloadEntry entry = Entry(name, *platform::ReadFile(build.Path() + name));
        entry.path = local_.Path() + "game/natives/" + name;
        entry.extract = true;
        entry.archivePath = entry.path;
        // Each archive gets a folder of its own here, so that blocking one leaves the other free
        // to unpack.
        entry.extractFolder = local_.Path() + "game/natives/" + name + ".d/";
        entries.push_back(entry);
    }
    // A file where the item's folder must be created fails the unpacking, even for root.
    local_.Write("game/natives/blocked.jar.d", "");

    Recorder recorder;
    EXPECT_EQ(Run(entries, recorder), kDownloadIncomplete);
    EXPECT_EQ(recorder.FailedNames(), std::vector<std::string>{"blocked.jar"});
    // One event although three tries are allowed: an archive that arrived whole but cannot be
    // unpacked is not fetched again within the run.
    EXPECT_EQ(recorder.Events({"FAILED"}), std::vector<std::string>{"FAILED 文件解压失败"});
    EXPECT_FALSE(platform::PathExists(entries[0].path)) << "the next launch fetches it again";
    EXPECT_EQ(platform::ReadFile(entries[1].extractFolder + "good.so"), "2");
    EXPECT_TRUE(platform::PathExists(entries[1].path));
}

TEST_F(DownloadJobTest, EntriesWithOneTargetRunOneAfterTheOther) {
    // Both would otherwise append to one partial file at the same time.
    const std::string content = Pattern(300000, 10);
    DownloadEntry first = Entry("same.bin", content);
    DownloadEntry second = first;
    // The extra "./" names the same file with different text, so comparing the paths as plain
    // strings would not notice the clash.
    second.path = local_.Path() + "game/./same.bin";
    Recorder recorder;
    EXPECT_EQ(Run({first, second, Entry("other.bin", "x")}, recorder), kDownloadComplete);
    EXPECT_EQ(platform::ReadFile(first.path), content);
    EXPECT_TRUE(recorder.Events({"FAILED"}).empty());
    // Both entries are really fetched; the second is put off, not dropped as a duplicate.
    EXPECT_EQ(server_.GetCount("/files/same.bin"), 2);
}

TEST_F(DownloadJobTest, CancelWithEveryTransferInFlightLeavesResumableFiles) {
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    DownloadList entries;
    // Two more files than may run at once, so that some are still waiting when the cancel comes.
    for (int i = 0; i < DownloadJob::kMaxTransfers + 2; ++i) {
        const std::string name = "part" + std::to_string(i) + ".bin";
        entries.push_back(Entry(name, Pattern(200000, unsigned(i))));
        server_.Stall("/files/" + name, 50000);
    }
    {
        Recorder recorder;
        DownloadJob job(entries, recorder);
        job.Start();
        ASSERT_TRUE(server_.WaitForStalls(DownloadJob::kMaxTransfers));
        job.Cancel();
        // Only the cancel can end the stalled requests.
        EXPECT_EQ(recorder.WaitForResult(), kDownloadCancelled);
    }
    // Transfers start in list order, which makes this the first entry that had to wait for a free
    // place.
    EXPECT_EQ(server_.GetCount("/files/part" + std::to_string(DownloadJob::kMaxTransfers) + ".bin"), 0)
        << "no more than " << DownloadJob::kMaxTransfers << " at once";
    std::vector<std::size_t> partialLengths;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_FALSE(platform::PathExists(entries[i].path));
        // The length is not fixed: the cancel can come before all of the 50000 bytes are written.
        // What is there must be the exact start of the file, and an entry that never began has
        // nothing.
        const std::string partial = platform::ReadFile(entries[i].path + ".tmp").value_or("");
        EXPECT_TRUE(partial == Pattern(200000, unsigned(i)).substr(0, partial.size())) << i;
        partialLengths.push_back(partial.size());
        // Lifts the stall; otherwise the second run would hang at the same point.
        server_.Behave("/files/" + entries[i].name);
    }
    Recorder again;
    EXPECT_EQ(Run(entries, again), kDownloadComplete);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_TRUE(platform::ReadFile(entries[i].path) == Pattern(200000, unsigned(i))) << i;
        // The second run must ask for just the remainder. With 50000 bytes kept the header reads
        // "bytes=50000-"; an entry without a partial file sends no range.
        EXPECT_EQ(server_.LastRange("/files/" + entries[i].name),
                  partialLengths[i] > 0 ? "bytes=" + std::to_string(partialLengths[i]) + "-" : "")
            << i;
    }
}

TEST_F(DownloadJobTest, AServerThatAllowsTwoConnectionsDeliversEveryFile) {
    server_.LimitConnections(2);
    DownloadList entries;
    for (int i = 0; i < 24; ++i) {
        entries.push_back(Entry("f" + std::to_string(i) + ".bin", Pattern(30000, unsigned(i))));
    }
    // One try each: being turned away is not a failed attempt.
    Recorder recorder;
    EXPECT_EQ(Run(entries, recorder, 1), kDownloadComplete);
    EXPECT_EQ(recorder.Events({"FAILED"}), std::vector<std::string>{});
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_TRUE(platform::ReadFile(entries[i].path) == Pattern(30000, unsigned(i))) << i;
    }
    // Without this the test would also pass for a job that never went beyond two connections and
    // so was never refused.
    EXPECT_GT(server_.TurnedAwayRequests(), 0) << "the job opened more connections than allowed";
}

TEST_F(DownloadJobTest, TransfersAtOnceRiseAgainAfterTheServerWasBusy) {
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    // Each busy answer lowers the transfers at once by one, so seven bring them down to
    // one; the files that go through next must bring them back up, or the stalled files
    // at the end never all run at once (more files than the busy phase can use up).
    const int busyAnswers = DownloadJob::kMaxTransfers - 1;
    DownloadList entries = {Entry("busy.bin", "x")};
    server_.SendErrorStatus("/files/busy.bin", 503, "busy", busyAnswers);
    for (int i = 0; i < 100; ++i) {
        entries.push_back(Entry("f" + std::to_string(i) + ".bin", Pattern(1000, unsigned(i))));
    }
    for (int i = 0; i < DownloadJob::kMaxTransfers; ++i) {
        const std::string name = "stall" + std::to_string(i) + ".bin";
        entries.push_back(Entry(name, "x"));
        server_.Stall("/files/" + name);
    }
    Recorder recorder;
    DownloadJob job(entries, recorder);
    job.SetRetryPolicy({1, std::chrono::milliseconds(1)});
    job.Start();
    // A stalled request never ends by itself, so the full number can be reached only if that many
    // transfers run at the same moment.
    ASSERT_TRUE(server_.WaitForStalls(DownloadJob::kMaxTransfers));
    job.Cancel();
    EXPECT_EQ(recorder.WaitForResult(), kDownloadCancelled);
    EXPECT_EQ(recorder.Events({"FAILED"}), std::vector<std::string>{});
    // The busy answers plus the request that brought the file. The policy allows one try, so a
    // busy answer does not use one up.
    EXPECT_EQ(server_.GetCount("/files/busy.bin"), busyAnswers + 1);
    EXPECT_EQ(platform::ReadFile(entries[0].path), "x");
}

// What a file may bring: its declared size where its list names one, else the limit of its
// kind. A longer body (endless or not), or a shorter one than declared, fails every try and
// leaves no more than the limit on disk.
TEST_F(DownloadJobTest, BodiesBeyondTheirLimitAreRefused) {
    // The sizes and limits in the cases lie one byte to either side of these 5000 bytes, or
    // exactly on them, so that a check that is off by one shows.
    const std::string content = Pattern(5000, 3);
    struct Case {
        const char* what;
        // A size of -1 means that the list declares none, and sizeLimit takes over.
        std::int64_t size;
        std::int64_t sizeLimit;
        std::function<void(LoopbackServer&, const std::string& path)> misbehave;
        bool ok;
    };
    const auto endless = [](LoopbackServer& server, const std::string& path) {
        server.SendEndless(path);
    };
    const auto plain = [](LoopbackServer&, const std::string&) {};
    const auto unannounced = [](LoopbackServer& server, const std::string& path) {
        server.SendNoContentLength(path);
    };
    const std::vector<Case> cases = {
        {"an endless body for a declared size", 1233, transfer_limits::kUndeclaredGameFile, endless,
         false},
        {"an endless body with no declared size", -1, 300000, endless, false},
        {"a body longer than declared", 4999, transfer_limits::kUndeclaredGameFile, plain, false},
        {"a body longer than declared, without a length", 4999,
         transfer_limits::kUndeclaredGameFile, unannounced, false},
        {"a body shorter than declared", 5001, transfer_limits::kUndeclaredGameFile, plain, false},
        {"a body longer than its kind's limit", -1, 4999, unannounced, false},
        {"the declared size", 5000, transfer_limits::kUndeclaredGameFile, unannounced, true},
        {"at its kind's limit", -1, 5000, plain, true},
    };
    int round = 0;
    for (const Case& test : cases) {
        // A new name for each case keeps the server settings and files of the earlier ones out of
        // it.
        const std::string name = "limited" + std::to_string(++round) + ".bin";
        DownloadList entries = {Entry(name, content)};
        entries[0].size = test.size;
        entries[0].sizeLimit = test.sizeLimit;
        test.misbehave(server_, "/files/" + name);
        Recorder recorder;
        EXPECT_EQ(Run(entries, recorder, 2), test.ok ? kDownloadComplete : kDownloadIncomplete)
            << test.what;
        EXPECT_EQ(platform::ReadFile(entries[0].path).has_value(), test.ok) << test.what;
        // A file that is absent counts as 0 bytes. MaxBytes is the bound that was in force for
        // this entry, and even an endless body may not push the partial file past it.
        EXPECT_LE(platform::FileSize(entries[0].path + ".tmp").value_or(0),
                  std::uint64_t(entries[0].MaxBytes()))
            << test.what;
    }
}

// A partial file is kept for the next try only as the start of a file of known length: the
// bytes of a body without an end go when the transfer does, and a full disk is told as such
// and leaves nothing behind.
TEST_F(DownloadJobTest, OnlyPartialFilesOfAKnownLengthAreKept) {
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    {
        const DownloadList entries = {Entry("endless.bin", "x")};
        server_.SendEndless("/files/endless.bin");
        Recorder recorder;
        DownloadJob job(entries, recorder);
        job.Start();
        // Waits for the first MiB, so that there surely were bytes to throw away when the cancel
        // came.
        ASSERT_TRUE(recorder.WaitForReceived(1 << 20));
        job.Cancel();
        EXPECT_EQ(recorder.WaitForResult(), kDownloadCancelled);
        EXPECT_FALSE(platform::PathExists(entries[0].path + ".tmp"));
    }
    {
        const DownloadList entries = {Entry("declared.bin", Pattern(200000, 7))};
        server_.Stall("/files/declared.bin", 50000);
        Recorder recorder;
        DownloadJob job(entries, recorder);
        job.Start();
        // The server stops after exactly this many bytes, so once they are counted the length of
        // the partial file is certain and can be compared exactly.
        ASSERT_TRUE(recorder.WaitForReceived(50000));
        job.Cancel();
        EXPECT_EQ(recorder.WaitForResult(), kDownloadCancelled);
        EXPECT_EQ(platform::FileSize(entries[0].path + ".tmp"), 50000u);
    }
    {
        // Every write to /dev/full fails as on a full disk.
        const DownloadList entries = {Entry("full.bin", Pattern(200000, 8))};
        // The folder has to exist before a link can be made in it. The link takes the partial
        // file's place, so the job's own writes end up at the device.
        MakeDirectories(entries[0].path);
        ASSERT_EQ(::symlink("/dev/full", (entries[0].path + ".tmp").c_str()), 0);
        Recorder recorder;
        EXPECT_EQ(Run(entries, recorder, 1), kDownloadIncomplete);
        const std::vector<FailedDownload> failed = recorder.Failed();
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_NE(failed[0].reason.find("磁盘空间不足"), std::string::npos) << failed[0].reason;
        // The device itself exists, so a link left behind would be seen here.
        EXPECT_FALSE(platform::PathExists(entries[0].path + ".tmp"));
    }
}

// A server that sends a byte now and then never goes silent; the overall limit of an
// attempt ends it all the same.
TEST_F(DownloadJobTest, ATrickleIsEndedByTheAttemptTimeLimit) {
    SetRequestTimeLimits({std::chrono::seconds(10), std::chrono::hours(1)});
    DownloadList entries = {Entry("trickle.bin", Pattern(1000, 4))};
    // At this pace 300 milliseconds let through about 15 of the 1000 bytes, so the file cannot
    // finish in time. The silence limit of an hour plays no part.
    server_.Trickle("/files/trickle.bin", std::chrono::milliseconds(20));
    Recorder recorder;
    DownloadJob job(entries, recorder);
    job.SetRetryPolicy({1, std::chrono::milliseconds(1)});
    job.SetAttemptTimeLimit(std::chrono::milliseconds(300));
    job.Start();
    EXPECT_EQ(recorder.WaitForResult(), kDownloadIncomplete);
    EXPECT_EQ(recorder.Events({"FAILED"}), std::vector<std::string>{"FAILED 连接超时"});
}

// A busy mirror is left alone for its Retry-After (up to a limit) or a doubling pause, for
// every file it serves at once; after a few busy answers in a row its files are given up,
// instead of a few requests for each file.
TEST_F(DownloadJobTest, ABusyServerIsLeftAloneAndThenGivenUp) {
    struct Case {
        // The value the server sends. With 86400 seconds it asks for a whole day, and the job's
        // own limit of 2 seconds must win, which the text shown to the player confirms.
        const char* retryAfter;
        std::chrono::milliseconds longestBusyPause;
        const char* pauseShown;
    };
    const std::vector<Case> cases = {
        {"1", std::chrono::seconds(60), "1 秒后重试"},
        {"86400", std::chrono::seconds(2), "2 秒后重试"},
        {"", std::chrono::seconds(60), "1 秒后重试"},
    };
    int round = 0;
    for (const Case& test : cases) {
        DownloadList entries;
        for (int i = 0; i < 20; ++i) {
            // The counter runs on across the cases, so the request counts below include no
            // requests from an earlier case.
            const std::string name = "busy" + std::to_string(++round) + ".bin";
            entries.push_back(Entry(name, "x"));
            server_.SendBusy("/files/" + name, test.retryAfter);
        }
        Recorder recorder;
        DownloadJob job(entries, recorder);
        job.SetRetryPolicy({kTries, std::chrono::milliseconds(1), test.longestBusyPause});
        job.Start();
        EXPECT_EQ(recorder.WaitForResult(), kDownloadIncomplete) << test.retryAfter;
        // Files that were never asked for are given up as well, since they depend on the same busy
        // server.
        EXPECT_EQ(recorder.FailedNames().size(), entries.size()) << test.retryAfter;
        EXPECT_NE(recorder.Failed().back().reason.find("服务器繁忙"), std::string::npos)
            << recorder.Failed().back().reason;
        int requests = 0;
        for (const DownloadEntry& entry : entries) {
            // Cuts the scheme and host off the address, because the server counts by path.
            requests += server_.GetCount(entry.url.substr(entry.url.find("/files/")));
        }
        // The first transfers at once, then one request per busy pause.
        EXPECT_LE(requests, DownloadJob::kMaxTransfers + kTries) << test.retryAfter;
        const auto failed = recorder.Events({"FAILED"});
        ASSERT_FALSE(failed.empty()) << test.retryAfter;
        EXPECT_NE(failed.front().find(test.pauseShown), std::string::npos)
            << test.retryAfter << ": " << failed.front();
    }
}

// A native archive that unpacks to more than its limit is refused before it is put in
// place, and nothing of it is unpacked.
TEST_F(DownloadJobTest, AnArchiveBeyondItsUnpackLimitIsGivenUp) {
    TempFolder build;
    // Two MiB of zero bytes compress to very little, so the download itself is small and only the
    // unpacked size is excessive.
    WriteZip(build.Path() + "bomb.jar", {{"bomb.so", std::string(2 << 20, '\0')}});
    DownloadEntry entry = Entry("bomb.jar", *platform::ReadFile(build.Path() + "bomb.jar"));
    entry.path = local_.Path() + "game/natives/bomb.jar";
    entry.extract = true;
    entry.archivePath = entry.path;
    entry.extractFolder = local_.Path() + "game/natives/";
    Recorder recorder;
    DownloadJob job({entry}, recorder);
    job.SetRetryPolicy({1, std::chrono::milliseconds(1)});
    // The 2 MiB item is over the first limit of 1 MiB but under the second of 4 MiB, so the first
    // one alone causes the refusal.
    job.SetUnpackLimits(1 << 20, 4 << 20);
    job.Start();
    EXPECT_EQ(recorder.WaitForResult(), kDownloadIncomplete);
    EXPECT_EQ(recorder.Events({"FAILED"}), std::vector<std::string>{"FAILED 文件已损坏"});
    // The archive's own path lies in the extract folder too, so an empty listing rules out the
    // archive, its partial file and any unpacked item at once.
    EXPECT_EQ(platform::ListFolder(entry.extractFolder), std::vector<std::string>{});
}

}  // namespace
