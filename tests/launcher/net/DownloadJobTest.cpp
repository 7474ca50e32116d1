#include <gtest/gtest.h>

#include <condition_variable>

#include "common/CurlHandle.h"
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
    void DownloadProgress(int received, int total) override {
        const std::lock_guard lock(mutex_);
        progress_.emplace_back(received, total);
    }
    void DownloadFile(const std::string& name, int size) override {
        Add("FILE " + name + " " + std::to_string(size));
    }
    void DownloadSpeed(int) override { Add("SPEED"); }
    void DownloadFailed(const std::string& reason) override { Add("FAILED " + reason); }
    void DownloadFinished(int result) override {
        Add("FINISHED " + std::to_string(result));
        const std::lock_guard lock(mutex_);
        result_ = result;
        finished_.notify_all();
    }

    int WaitForResult() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return result_ != 0; });
        return result_;
    }
    // Blocks until a failure has been reported.
    void WaitForFailure() {
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return failures_ > 0; });
    }
    // The events of the given kinds, in order.
    std::vector<std::string> Events(const std::vector<std::string>& kinds) {
        const std::lock_guard lock(mutex_);
        std::vector<std::string> chosen;
        for (const std::string& event : events_) {
            for (const std::string& kind : kinds) {
                if (event.rfind(kind + " ", 0) == 0) {
                    chosen.push_back(event);
                }
            }
        }
        return chosen;
    }
    std::vector<std::pair<int, int>> Progress() {
        const std::lock_guard lock(mutex_);
        return progress_;
    }

private:
    void Add(const std::string& event) {
        const std::lock_guard lock(mutex_);
        events_.push_back(event);
        if (event.rfind("FAILED", 0) == 0) {
            ++failures_;
            finished_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable finished_;
    std::vector<std::string> events_;
    std::vector<std::pair<int, int>> progress_;
    int failures_ = 0;
    int result_ = 0;
};

class DownloadJobTest : public ::testing::Test {
protected:
    DownloadEntry Entry(const std::string& name, const std::string& content) {
        server_.Mirror().Write("files/" + name, content);
        return {name, local_.Path() + "game/" + name, Url("/files/" + name), false, "", "", ""};
    }
    std::string Url(const std::string& path) const { return "http://" + server_.HttpHost() + path; }

    int Run(const DownloadList& entries, Recorder& recorder) {
        DownloadJob job(entries, recorder);
        job.SetFirstRetryPause(std::chrono::milliseconds(10));
        job.Start();
        return recorder.WaitForResult();
    }

    LoopbackServer server_;
    TempFolder local_;
};

std::string Pattern(std::size_t size, unsigned seed) {
    std::string text(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        text[i] = char((i * 131 + seed) % 251);
    }
    return text;
}

TEST_F(DownloadJobTest, FetchesEveryEntryInOrder) {
    const DownloadList entries = {Entry("a.jar", Pattern(5000, 1)), Entry("b.jar", Pattern(300000, 2)),
                                  Entry("c.jar", "")};
    Recorder recorder;
    EXPECT_EQ(Run(entries, recorder), 1);
    EXPECT_EQ(recorder.Events({"INDEX", "FILE", "FAILED", "FINISHED"}),
              (std::vector<std::string>{"INDEX 1/3", "FILE a.jar 5000", "INDEX 2/3", "FILE b.jar 300000",
                                        "INDEX 3/3", "FILE c.jar 0", "FINISHED 1"}));
    EXPECT_EQ(platform::ReadFile(entries[0].path), Pattern(5000, 1));
    EXPECT_EQ(platform::ReadFile(entries[1].path), Pattern(300000, 2));
    EXPECT_FALSE(platform::PathExists(entries[1].path + ".tmp"));
    EXPECT_EQ(server_.GetCount("/files/c.jar"), 0) << "an empty file is complete as it is";
    EXPECT_EQ(platform::ReadFile(entries[2].path), "");
    EXPECT_EQ(recorder.Progress().back(), std::make_pair(292, 292));
}

TEST_F(DownloadJobTest, ResumesAfterADroppedConnectionForEveryDropPoint) {
    // Each of the first two requests ends after dropAt bytes of its body.
    const std::string content = Pattern(200000, 3);
    for (const std::size_t dropAt : {std::size_t(1), std::size_t(16384), std::size_t(65000),
                                     std::size_t(99000)}) {
        const DownloadList entries = {Entry("lib.jar", content)};
        platform::RemoveAll(entries[0].path);
        server_.DropAfter("/files/lib.jar", dropAt, 2);
        Recorder recorder;
        EXPECT_EQ(Run(entries, recorder), 1) << dropAt;
        EXPECT_EQ(platform::ReadFile(entries[0].path), content) << dropAt;
        EXPECT_EQ(recorder.Events({"INDEX"}).size(), 3u) << "two failed attempts, one success";
        EXPECT_EQ(recorder.Events({"FAILED"}).size(), 2u);
    }
}

TEST_F(DownloadJobTest, ResumedProgressCountsThePartialFile) {
    const std::string content = Pattern(1000 * 1024, 4);
    const DownloadList entries = {Entry("big.jar", content)};
    local_.Write("game/big.jar.tmp", content.substr(0, 300 * 1024));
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
    const DownloadList entries = {Entry("done.jar", content), Entry("long.jar", content)};
    local_.Write("game/done.jar.tmp", content);
    local_.Write("game/long.jar.tmp", content + "garbage past the end");
    Recorder recorder;
    EXPECT_EQ(Run(entries, recorder), 1);
    EXPECT_EQ(server_.GetCount("/files/done.jar"), 0);
    EXPECT_EQ(platform::ReadFile(entries[0].path), content);
    EXPECT_EQ(platform::ReadFile(entries[1].path), content);
    EXPECT_TRUE(recorder.Events({"FAILED"}).empty());
}

TEST_F(DownloadJobTest, NoContentLengthIsFetched) {
    const DownloadList entries = {Entry("chunked.jar", Pattern(70000, 6))};
    server_.SendNoContentLength("/files/chunked.jar");
    Recorder recorder;
    EXPECT_EQ(Run(entries, recorder), 1);
    EXPECT_EQ(recorder.Events({"FILE"}), std::vector<std::string>{"FILE chunked.jar -1"});
    EXPECT_EQ(platform::ReadFile(entries[0].path), Pattern(70000, 6));
}

TEST_F(DownloadJobTest, ErrorStatusIsAFailureThatIsRetriedUntilCancel) {
    const DownloadList entries = {Entry("gone.jar", "content")};
    server_.SendErrorStatus("/files/gone.jar", 404, "<html>Not Found</html>");
    Recorder recorder;
    DownloadJob job(entries, recorder);
    job.SetFirstRetryPause(std::chrono::milliseconds(10));
    job.Start();
    recorder.WaitForFailure();
    job.Cancel();
    EXPECT_EQ(recorder.WaitForResult(), 2);
    EXPECT_EQ(recorder.Events({"FAILED"}).front(), "FAILED 服务器返回错误 404");
    EXPECT_FALSE(platform::PathExists(entries[0].path));
}

TEST_F(DownloadJobTest, CancelEndsAStalledTransfer) {
    const DownloadList entries = {Entry("stall.jar", "x")};
    server_.Stall("/files/stall.jar");
    Recorder recorder;
    DownloadJob job(entries, recorder);
    job.Start();
    while (server_.GetCount("/files/stall.jar") == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    job.Cancel();
    EXPECT_EQ(recorder.WaitForResult(), 2);
    EXPECT_FALSE(platform::PathExists(entries[0].path));
}

TEST_F(DownloadJobTest, ContentWithTheWrongHashIsDiscarded) {
    DownloadEntry asset = Entry("object", "damaged content");
    asset.sha1 = "da39a3ee5e6b4b0d3255bfef95601890afd80709";
    DownloadEntry good = Entry("good", "");
    good.sha1 = "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709";  // SHA-1 of nothing
    Recorder wrong;
    DownloadJob job({asset}, wrong);
    job.SetFirstRetryPause(std::chrono::milliseconds(10));
    job.Start();
    wrong.WaitForFailure();
    job.Cancel();
    EXPECT_EQ(wrong.WaitForResult(), 2);
    EXPECT_EQ(wrong.Events({"FAILED"}).front(), "FAILED 文件校验失败: object");
    EXPECT_FALSE(platform::PathExists(asset.path));
    EXPECT_FALSE(platform::PathExists(asset.path + ".tmp"));

    Recorder right;
    EXPECT_EQ(Run({good}, right), 1);
    EXPECT_TRUE(platform::PathExists(good.path));
}

TEST_F(DownloadJobTest, ArchivesAreUnpackedIntoTheirFolder) {
    TempFolder build;
    WriteZip(build.Path() + "one.jar", {{"one.so", "1"}, {"META-INF/MANIFEST.MF", "m"}});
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

}  // namespace
